/*
 * Converts between UTF-16 and UTF-8 one code point at a time: a Next function decodes and advances
 * the pointer, a Put function encodes. ToNarrow and ToWide walk the text first to add up the exact
 * size, then again to write into a buffer that Reserve has made large enough. NarrowToWide and
 * WideToNarrow skip the measuring and cut the text at the caller's limit.
 */
#include "engine/string_convert.h"

#include <cstdlib>
#include <new>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Reads one character from UTF-16 text; an unpaired surrogate gives U+FFFD.
char32_t NextFromWide(const char16_t*& p) {
  char32_t c = *p++;
  // A high surrogate may be the last unit; *p is then the terminator, which fails the range test.
  // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
  if (c >= 0xD800 && c < 0xDC00 && *p >= 0xDC00 && *p < 0xE000) {
    return 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
  }
  return c >= 0xD800 && c < 0xE000 ? kReplacement : c;
}

// Reads one character from UTF-8 text; a byte that does not start a valid
// sequence gives U+FFFD and is skipped alone.
char32_t NextFromNarrow(const char*& p) {
  const unsigned char* s = reinterpret_cast<const unsigned char*>(p);
  unsigned char b = s[0];
  int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra <= 0) {
    ++p;
    return extra == 0 ? b : kReplacement;
  }
  char32_t c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((s[k] & 0xC0) != 0x80) {  // also stops at the terminator
      // Only the lead byte is passed, so the next call looks at the rest afresh: E2 82 before the
      // terminator gives two U+FFFD.
      ++p;
      return kReplacement;
    }
    c = (c << 6) | (s[k] & 0x3F);
  }
  // Smallest value allowed for each length. Without it the overlong form C0 80 would decode to 0
  // and put a terminator inside the output.
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  if (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
    ++p;
    return kReplacement;
  }
  p += extra + 1;
  return c;
}

// Must agree with what PutUtf8 writes, because ToNarrow sizes its buffer from these lengths.
size_t Utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }
size_t Utf16Length(char32_t c) { return c < 0x10000 ? 1 : 2; }

char* PutUtf8(char* out, char32_t c) {
  switch (Utf8Length(c)) {
    case 1:
      *out++ = static_cast<char>(c);
      break;
    case 2:
      *out++ = static_cast<char>(0xC0 | (c >> 6));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
      break;
    case 3:
      *out++ = static_cast<char>(0xE0 | (c >> 12));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
      break;
    default:
      *out++ = static_cast<char>(0xF0 | (c >> 18));
      *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
      break;
  }
  return out;
}

char16_t* PutUtf16(char16_t* out, char32_t c) {
  if (c < 0x10000) {
    *out++ = static_cast<char16_t>(c);
  } else {
    // The remaining 20 bits split into two halves of 10: 0x1F600 leaves 0xF600, giving D83D and
    // DE00.
    c -= 0x10000;
    *out++ = static_cast<char16_t>(0xD800 + (c >> 10));
    *out++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
  return out;
}

// Writes the converted text into out (room for `room` units, terminator
// extra) and terminates it.
void ConvertToNarrow(const char16_t* wide, char* out, size_t room) {
  char* end = out;
  for (const char16_t* p = wide; *p;) {
    char32_t c = NextFromWide(p);
    // Stops at the first character that does not fit, even if a later, shorter one would. end
    // never passes out + room, so the subtraction cannot wrap.
    if (Utf8Length(c) > room - static_cast<size_t>(end - out)) break;
    end = PutUtf8(end, c);
  }
  *end = '\0';
}

void ConvertToWide(const char* narrow, char16_t* out, size_t room) {
  char16_t* end = out;
  for (const char* p = narrow; *p;) {
    char32_t c = NextFromNarrow(p);
    if (Utf16Length(c) > room - static_cast<size_t>(end - out)) break;
    end = PutUtf16(end, c);
  }
  *end = u'\0';
}

// Makes sure the buffer holds `needed` units plus the terminator; a short
// one is replaced by one of needed + 8.
template <class Char>
bool Reserve(Char*& buffer, uint32_t& capacity, size_t needed) {
  // Strictly greater, to leave a place for the terminator. Old content is not carried over, as the
  // caller rewrites the whole text.
  if (buffer && capacity > needed) return true;
  Char* grown = new (std::nothrow) Char[needed + 8];
  if (!grown) return false;
  delete[] buffer;
  buffer = grown;
  capacity = static_cast<uint32_t>(needed + 8);
  return true;
}

}  // namespace

StringConverter::~StringConverter() {
  delete[] narrowBuffer;
  delete[] wideBuffer;
}

char* ToNarrow(StringConverter& converter, const char16_t* wide) {
  if (!wide) return nullptr;
  size_t units = 0;
  while (wide[units]) {
    if (++units >= CONVERT_MAX_CHARACTERS) return nullptr;
  }
  size_t bytes = 0;
  for (const char16_t* p = wide; *p;) bytes += Utf8Length(NextFromWide(p));
  if (!Reserve(converter.narrowBuffer, converter.narrowCapacity, bytes)) return nullptr;
  ConvertToNarrow(wide, converter.narrowBuffer, bytes);
  return converter.narrowBuffer;
}

char16_t* ToWide(StringConverter& converter, const char* narrow) {
  if (!narrow) return nullptr;
  size_t characters = 0;
  size_t units = 0;
  for (const char* p = narrow; *p;) {
    // Counts code points, not units, so 1023 characters that need surrogate pairs still pass and
    // take 2046 units.
    if (++characters >= CONVERT_MAX_CHARACTERS) return nullptr;
    units += Utf16Length(NextFromNarrow(p));
  }
  if (!Reserve(converter.wideBuffer, converter.wideCapacity, units)) return nullptr;
  ConvertToWide(narrow, converter.wideBuffer, units);
  return converter.wideBuffer;
}

// A given buffer must have room for n + 1 units, since the terminator comes on top of n.
char16_t* NarrowToWide(const char* narrow, char16_t* buffer, size_t n) {
  if (!buffer) {
    // Keeps (n + 1) * sizeof(char16_t) from wrapping round to a small allocation.
    if (n > SIZE_MAX / sizeof(char16_t) - 1) return nullptr;
    buffer = static_cast<char16_t*>(std::malloc((n + 1) * sizeof(char16_t)));
    if (!buffer) return nullptr;
  }
  if (!narrow) {
    buffer[0] = u'\0';
    return buffer;
  }
  ConvertToWide(narrow, buffer, n);
  return buffer;
}

char* WideToNarrow(const char16_t* wide, char* buffer, size_t n) {
  if (!buffer) {
    if (n == SIZE_MAX) return nullptr;
    buffer = static_cast<char*>(std::malloc(n + 1));
    if (!buffer) return nullptr;
  }
  if (!wide) {
    buffer[0] = '\0';
    return buffer;
  }
  ConvertToNarrow(wide, buffer, n);
  return buffer;
}
