/*
 * Checks conversion between UTF-16 and UTF-8 in two forms. ToNarrow and ToWide write into buffers
 * kept inside a StringConverter, one per direction, so a returned pointer is good only until the
 * next call in that direction. WideToNarrow and NarrowToWide take a limit and write to the
 * caller's array, or allocate a block when given null.
 */
#include "engine/string_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// In C++20 a u8 literal has type char8_t, which std::string does not accept, so the bytes are
// viewed as char.
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

TEST(StringConvert, RoundTripsThroughUtf8) {
  struct Case {
    std::u16string wide;
    std::string narrow;
  } cases[] = {
      {u"", ""},
      {u"Berlin", "Berlin"},
      {u"Größe", Utf8(u8"Größe")},
      {u"Москва", Utf8(u8"Москва")},
      {u"東京", Utf8(u8"東京")},
      {u"ok \U0001F600", Utf8(u8"ok \U0001F600")},  // a surrogate pair
  };
  StringConverter converter;
  for (const Case& c : cases) {
    const char* narrow = ToNarrow(converter, c.wide.c_str());
    ASSERT_NE(narrow, nullptr);
    EXPECT_EQ(narrow, c.narrow);
    const char16_t* wide = ToWide(converter, c.narrow.c_str());
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide), c.wide);
  }
  EXPECT_EQ(ToNarrow(converter, nullptr), nullptr);
  EXPECT_EQ(ToWide(converter, nullptr), nullptr);
}

TEST(StringConvert, MalformedTextBecomesReplacementCharacters) {
  StringConverter converter;
  // 0xD800 is a high surrogate with no low one after it, and 0xDC00 a low one with no high one
  // before it.
  const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
  // The literal is split before "b" because b is a hex digit and would be read as part of the \xBD
  // escape.
  EXPECT_EQ(std::string(ToNarrow(converter, lone)), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  struct Case {
    const char* narrow;
    std::u16string wide;
  } cases[] = {
      {"x\xFFy", u"x\uFFFDy"},
      {"end\xC3", u"end\uFFFD"},           // cut short by the terminator
      {"\xC0\xAF", u"\uFFFD\uFFFD"},       // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
  };
  // Each rejected byte gives its own U+FFFD, so the three bytes ED A0 80 give three of them.
  for (const Case& c : cases) EXPECT_EQ(std::u16string(ToWide(converter, c.narrow)), c.wide);
}

TEST(StringConvert, RefusesTextsOf1024CharactersOrMore) {
  StringConverter converter;
  std::u16string wide(1023, u'ж');
  const char* narrow = ToNarrow(converter, wide.c_str());
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(std::string(narrow).size(), 2046u);  // two bytes per character
  // The input here is the converter's own narrow buffer, which works because ToWide writes to the
  // other one.
  ASSERT_NE(ToWide(converter, narrow), nullptr);  // 1023 characters in 2046 bytes
  EXPECT_EQ(std::u16string(converter.wideBuffer), wide);

  wide += u'ж';
  EXPECT_EQ(ToNarrow(converter, wide.c_str()), nullptr);
  std::string longNarrow;
  for (int i = 0; i < 1024; ++i) longNarrow += Utf8(u8"ж");
  EXPECT_EQ(ToWide(converter, longNarrow.c_str()), nullptr);
  EXPECT_EQ(ToWide(converter, std::string(1024, 'a').c_str()), nullptr);
}

TEST(StringConvert, BuffersAreReusedWhileLongEnough) {
  StringConverter converter;
  char* first = ToNarrow(converter, u"abcdef");
  // Growth takes the bytes needed plus 8, and the terminator has to fit in that total.
  EXPECT_EQ(converter.narrowCapacity, 6u + 8);
  EXPECT_EQ(ToNarrow(converter, u"abcdefghijklm"), first);  // 13 bytes and terminator fit 14
  EXPECT_EQ(converter.narrowCapacity, 14u);
  ToNarrow(converter, u"abcdefghijklmn");  // 14 bytes do not
  EXPECT_EQ(converter.narrowCapacity, 14u + 8);
  EXPECT_STREQ(converter.narrowBuffer, "abcdefghijklmn");
  ToNarrow(converter, u"Ä");
  EXPECT_EQ(converter.narrowCapacity, 22u);

  char16_t* wide = ToWide(converter, Utf8(u8"日本").c_str());  // 6 bytes, 2 units
  // This capacity counts UTF-16 units, not input bytes: 2 + 8 = 10, just enough for nine digits
  // and the terminator below.
  EXPECT_EQ(converter.wideCapacity, 2u + 8);
  EXPECT_EQ(ToWide(converter, "123456789"), wide);
}

TEST(StringConvert, BoundedConversionsKeepCharactersWhole) {
  char narrow[8];
  // The limit leaves out the terminator: with 4, "Grö" fills four bytes and the zero goes in a
  // fifth.
  EXPECT_STREQ(WideToNarrow(u"Größe", narrow, 3), "Gr");  // "ö" needs two more bytes than fit
  EXPECT_STREQ(WideToNarrow(u"Größe", narrow, 4), Utf8(u8"Grö").c_str());
  EXPECT_STREQ(WideToNarrow(nullptr, narrow, 4), "");
  char16_t wide[8];
  EXPECT_EQ(std::u16string(NarrowToWide(Utf8(u8"a\U0001F600").c_str(), wide, 2)), u"a");
  EXPECT_EQ(std::u16string(NarrowToWide(Utf8(u8"a\U0001F600").c_str(), wide, 3)), u"a\U0001F600");
  EXPECT_EQ(std::u16string(NarrowToWide("abcdef", wide, 4)), u"abcd");
  EXPECT_EQ(std::u16string(NarrowToWide(nullptr, wide, 4)), u"");

  // With a null destination the result is a new block that the caller must release with free.
  char16_t* made = NarrowToWide("Paris", nullptr, 5);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(std::u16string(made), u"Paris");
  std::free(made);
  char* madeNarrow = WideToNarrow(u"Rome and more", nullptr, 4);
  ASSERT_NE(madeNarrow, nullptr);
  EXPECT_STREQ(madeNarrow, "Rome");
  std::free(madeNarrow);
}

}  // namespace
