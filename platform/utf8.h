#pragma once
// Conversions between the program's UTF-16 text and the UTF-8 that the
// system and the outside libraries speak.

#include <cstdint>
#include <string>
#include <string_view>

// Appends one code point as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// UTF-16 (terminated) to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(const char16_t* text);

// UTF-8 to code points. Each byte that does not start a well-formed sequence
// (stray continuation bytes, cut or overlong sequences, surrogates, values
// beyond U+10FFFF) gives `malformed`, or nothing when `malformed` is 0.
std::u32string DecodeUtf8(std::string_view text, char32_t malformed = 0xFFFD);

// UTF-8 to UTF-16 (code points beyond the 16-bit range as surrogate pairs),
// with malformed bytes handled as DecodeUtf8 does.
std::u16string Utf8ToUtf16(std::string_view text, char32_t malformed = 0xFFFD);
