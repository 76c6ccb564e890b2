// Feeds arbitrary bytes to the interface's readers of outside text: an event
// video's name as a peer sends it, and the typed answers of the number
// prompts. A peer's name is queued only when it is one of the local video
// table's names, and the number readers never leave the 32-bit range.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/wide.h"
#include "game/startup/game_data.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/music_video.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (gVideoTable.count == 0) {
    gVideoTable.count = 2;
    WideCopyN(gVideoTable.entries[0].file, VIDEO_FILE_CHARS, u"pearl.wmv");
    WideCopyN(gVideoTable.entries[1].file, VIDEO_FILE_CHARS, u"paris.wmv");
  }
  gPendingEventVideo[0] = 0;
  const bool queued = ReceiveEventVideo(data, static_cast<int32_t>(size > 1u << 20 ? 1u << 20 : size));
  if (queued != (gPendingEventVideo[0] != 0)) std::abort();
  if (queued && WideCompare(gPendingEventVideo, u"pearl.wmv") != 0 && WideCompare(gPendingEventVideo, u"paris.wmv") != 0) {
    std::abort();
  }

  std::u16string text(size / 2, u'\0');
  std::memcpy(text.data(), data, text.size() * 2);
  text = text.c_str();
  const int32_t value = ParseIntegerAnswer(text.c_str());
  // A value read back must be the decimal text it came from.
  if (value != 0) {
    std::u16string digits;
    for (char16_t c : text) {
      if ((c >= u'0' && c <= u'9') || c == u'-') digits.push_back(c);
    }
    while (digits.size() > 1 && (digits[0] == u'0' || (digits[0] == u'-' && digits[1] == u'0'))) {
      digits.erase(digits[0] == u'-' ? 1 : 0, 1);
    }
    const std::string expected = std::to_string(value);
    if (digits != std::u16string(expected.begin(), expected.end())) std::abort();
  }
  ParseHexAnswer(text.c_str());
  return 0;
}
