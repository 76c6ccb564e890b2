// Feeds arbitrary bytes through the statement reader: decoding, statements,
// tokens, the directives and every token getter.
#include <cstddef>
#include <cstdint>

#include "engine/files.h"
#include "engine/language.h"
#include "engine/script_file.h"
#include "engine/wide.h"

namespace {

// The index runs from -1 to tokenCount inclusive, so with 3 tokens the getters are asked for -1 to
// 3, one step outside the list at each end.
void ReadEverything(ScriptFile* sf) {
  char16_t buffer[SCRIPT_TOKEN_LIMIT + 1];
  char16_t small[4];
  for (int k = -1; k <= sf->tokenCount; ++k) {
    GetTokenText(sf, k, buffer, SCRIPT_TOKEN_LIMIT + 1);
    GetTokenText(sf, k, small, 4);
    // A capacity of 1 has room for a terminator only, the tightest non-empty buffer.
    GetTokenText(sf, k, buffer, 1);
    GetTokenNumber(sf, k);
    GetTokenHex(sf, k);
    GetTokenChar(sf, k, 0);
    GetTokenChar(sf, k, 5);
  }
}

void IgnoreError(ScriptFile* sf) {
  char16_t buffer[SCRIPT_TEXT_MAX];
  GetTokenText(sf, sf->errorCode, buffer, SCRIPT_TEXT_MAX);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The cap of 1048576 bytes also keeps the casts of size to int in range.
  if (size > 1 << 20) return 0;
  WideCopyN(gInstallFolder, 512, u"/nonexistent-fuzz-install");
  std::u16string text = DecodeText(data, static_cast<int>(size));
  ScriptFile sf;
  SetScriptLineHandler(&sf, ReadEverything);
  SetScriptErrorHandler(&sf, IgnoreError);
  RunScriptText(&sf, text.data(), static_cast<int>(text.size()));
  char16_t label[8] = u"A";
  GetLabelText(&sf, label, 8);
  // This table is global and outlives the call, so entries left here would carry over into the
  // next input.
  ClearLanguageTable(gLanguageTable);
  return 0;
}
