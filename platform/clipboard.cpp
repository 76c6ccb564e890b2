// The clipboard's text through SDL, converted between UTF-8 and UTF-16.
#include "platform/clipboard.h"

#include "platform/input_internal.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

int32_t PlatformGetClipboardText(char16_t* out, int32_t capacity) {
  bool writable = out && capacity > 0;
  if (writable) out[0] = 0;
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return -1;
  char* utf8 = SDL_GetClipboardText();  // "" when there is none or it cannot be read
  if (!utf8) return -1;
  std::u16string text = InputUtf8ToUtf16(utf8, std::strlen(utf8));
  SDL_free(utf8);
  if (text.empty()) return -1;
  if (writable) {
    size_t count = std::min(text.size(), static_cast<size_t>(capacity) - 1);
    // Keep a surrogate pair whole.
    if (count > 0 && count < text.size() && text[count - 1] >= 0xD800 && text[count - 1] <= 0xDBFF) --count;
    std::copy_n(text.data(), count, out);
    out[count] = 0;
  }
  return static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX));
}

bool PlatformSetClipboardText(const char16_t* text) {
  if (!text || !SDL_WasInit(SDL_INIT_VIDEO)) return false;
  return SDL_SetClipboardText(InputUtf16ToUtf8(text).c_str()) == 0;
}
