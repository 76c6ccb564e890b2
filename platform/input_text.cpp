// Text conversions between the device's UTF-8 and the program's UTF-16.
#include <cstring>

#include "platform/input_internal.h"
#include "platform/utf8.h"

// Typed text: malformed bytes are dropped, and the text ends at a terminator.
std::u16string InputUtf8ToUtf16(const char* text, size_t size) {
  if (!text) return std::u16string();
  const void* end = std::memchr(text, 0, size);
  size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - text) : size;
  return Utf8ToUtf16(std::string_view(text, length), 0);
}

std::string InputUtf16ToUtf8(const char16_t* text) { return Utf16ToUtf8(text); }
