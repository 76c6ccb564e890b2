/*
 * Converts text between UTF-16 and UTF-8 in both directions, with one code point as the step
 * between them. Going out, surrogate pairs are joined and AppendUtf8 writes the bytes; coming in,
 * DecodeUtf8 does the checking and Utf8ToUtf16 only splits what it returns.
 */
#include "platform/utf8.h"

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Utf16ToUtf8(const char16_t* text) {
  std::string out;
  if (!text) return out;
  for (const char16_t* p = text; *p; ++p) {
    char32_t c = *p;
    // Reading p[1] stays inside the text: at the last unit it is the terminator, which fails the
    // low surrogate test.
    if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
      ++p;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::u32string DecodeUtf8(std::string_view text, char32_t malformed) {
  static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
    char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
    if (extra > 0 && ok) {
      for (int k = 1; k <= extra; ++k) {
        unsigned char t = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if ((t & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        c = (c << 6) | (t & 0x3F);
      }
      // The minimum rejects overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
      // reach.
      if (ok && (c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))) ok = false;
    }
    if (!ok) {
      if (malformed) out += malformed;
      // Only one byte is skipped, so good text after a broken lead survives: E2 41 gives
      // `malformed`, then 'A'.
      ++i;
      continue;
    }
    out += c;
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text, char32_t malformed) {
  std::u16string out;
  for (char32_t c : DecodeUtf8(text, malformed)) {
    if (c >= 0x10000) {
      // 0x1F600 leaves 0xF600, which splits into D83D and DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}
