#include "engine/printf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/language.h"

namespace {

constexpr char16_t SENTINEL = u'#';

// Formats with FormatWide into a buffer of exactly n characters followed by
// sentinels, and checks that the terminator lies inside the n characters and
// nothing beyond them was written.
std::u16string Format(int32_t n, const char16_t* format, const std::vector<FormatArg>& args) {
  std::vector<char16_t> out(static_cast<size_t>(n) + 8, SENTINEL);
  FormatWide(n, out.data(), format,
             FormatArgs{args.data(), static_cast<int32_t>(args.size()), 0});
  size_t length = 0;
  while (length < static_cast<size_t>(n) && out[length] != 0) {
    ++length;
  }
  EXPECT_LT(length, static_cast<size_t>(n)) << "no terminator inside the buffer";
  for (size_t i = static_cast<size_t>(n); i < out.size(); ++i) {
    EXPECT_EQ(out[i], SENTINEL) << "written beyond the buffer at " << i;
  }
  return std::u16string(out.data(), length);
}

struct Case {
  const char16_t* format;
  std::vector<FormatArg> args;
  const char16_t* expected;
};

void RunCases(const std::vector<Case>& cases, int32_t n = FORMAT_BUFFER_SIZE) {
  for (const Case& c : cases) {
    EXPECT_EQ(Format(n, c.format, c.args), c.expected) << "format: " << ::testing::PrintToString(c.format);
  }
}

class PrintfTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearLanguageTable(gLanguageTable); }
  void TearDown() override { ClearLanguageTable(gLanguageTable); }
};

TEST_F(PrintfTest, Conversions) {
  RunCases({
      {u"%d", {42}, u"42"},
      {u"%i", {-7}, u"-7"},
      {u"%u", {-1}, u"-1"},  // %u is signed as well
      {u"%d", {INT32_MIN}, u"-2147483648"},
      {u"%+d", {5}, u"+5"},
      {u"%+d", {-5}, u"-5"},
      {u"%+d", {0}, u"+0"},
      {u"%x", {300}, u"0x12c"},
      {u"%X", {300}, u"0x12C"},
      {u"%x", {0}, u"0x0"},
      {u"%x", {-1}, u"0xffffffff"},
      {u"%c", {u'A'}, u"A"},
      {u"%C", {0x10042}, u"B"},  // low 16 bits
      {u"%s", {u"abc"}, u"abc"},
      {u"%S", {u"abc"}, u"abc"},
      {u"[%s]", {nullptr}, u"[]"},
      {u"a%db%sc%xd", {1, u"two", 3}, u"a1btwoc0x3d"},
      {u"no conversions", {}, u"no conversions"},
      {u"", {}, u""},
  });
}

TEST_F(PrintfTest, PercentAndIgnoredSpecs) {
  RunCases({
      {u"100%%", {}, u"100%"},
      {u"%%d", {5}, u"%d"},
      {u"50%", {}, u"50%"},  // a lone "%" at the end stays literal
      {u"%", {}, u"%"},
      {u"%d %5", {3}, u"3 %5"},
      {u"%7@", {}, u""},
      {u"x%7@y%d", {3}, u"xy3"},  // %7@ consumes no argument
      {u"%3@%s", {u"a"}, u"a"},
  });
}

TEST_F(PrintfTest, InvalidFormatsPrintLiterally) {
  RunCases({
      {u"%d %ld", {1, 2}, u"%d %ld"},
      {u"%o", {8}, u"%o"},
      {u"%p", {8}, u"%p"},
      {u"%n", {8}, u"%n"},
      {u"%F", {1.0}, u"%F"},
      {u"%a", {1.0}, u"%a"},
      {u"%*d", {3, 4}, u"%*d"},
      {u"%hd", {3}, u"%hd"},
      {u"%#x", {3}, u"%#x"},
      {u"%y", {3}, u"%y"},         // above 120
      {u"%\u00e9", {3}, u"%\u00e9"},  // above 120
      {u"%\td", {3}, u"%\td"},     // below 32
      {u"%d and %q later", {3}, u"%d and %q later"},
  });
}

TEST_F(PrintfTest, WidthAndPrecision) {
  RunCases({
      {u"%5s", {u"ab"}, u"   ab"},
      {u"%-5s", {u"ab"}, u"ab   "},
      {u"%-5d", {7}, u"    7"},  // "-" and "0" do nothing for numbers
      {u"%05d", {7}, u"    7"},
      {u"%5.1d", {7}, u"0"},  // padded to "00007", then cut
      {u"%2.2d", {5}, u"05"},
      {u"%2.2d", {123}, u"12"},
      {u"%4.4d", {12}, u"0012"},
      {u"%.3s", {u"abcdef"}, u"abc"},
      {u"%8.3s", {u"abcdef"}, u"  a"},  // width first, then the cut
      {u"%-8.3s", {u"abcdef"}, u"abc"},
      {u"%3c", {u'A'}, u"  A"},
      {u"%5x", {1}, u"  0x1"},
      {u"%5.5x", {1}, u"000x1"},
      {u"%2d", {12345}, u"12345"},
      {u"%3d", {}, u"   "},  // missing argument: empty text, width applies
      {u"%-3s|", {}, u"   |"},
      {u"% d", {5}, u"5"},   // the space flag changes nothing
      {u"%+ d", {5}, u"5"},  // the last flag wins
      {u"% +d", {5}, u"+5"},
      {u"%5%", {}, u"     5%"},  // "%%" ends at its first "%"
  });
}

TEST_F(PrintfTest, Doubles) {
  RunCases({
      {u"%.2f", {3.14159}, u"3.14"},
      {u"%.2f", {3.0}, u"3.00"},
      {u"%.2f", {0.05}, u"0.05"},
      {u"%.2f", {0.0}, u"0.00"},
      {u"%.2f", {0.001}, u"0.00"},
      {u"%.2f", {12.5}, u"12.50"},
      {u"%.2f", {2.999}, u"2.99"},  // cut, never rounded
      {u"%f", {2.0}, u"2."},
      {u"%f", {0.0}, u"0.0"},
      {u"%f", {0.5}, u"0.5"},
      {u"%f", {0.1}, u"0.1"},
      {u"%f", {0.05}, u"0.05"},
      {u"%f", {0.001234}, u"0.001234"},
      {u"%f", {1e-5}, u"0.00001"},
      {u"%f", {-2.5}, u"-2.5"},
      {u"%.1f", {-0.05}, u"-0.0"},
      {u"%f", {3.14159265358979}, u"3.141592654"},  // 10 significant digits
      {u"%f", {0.0999999999999}, u"0.1"},
      {u"%f", {123456789.0}, u"123456789."},
      {u"%f", {1e9}, u"1000000000."},
      {u"%f", {1e12}, u"1.e+012"},
      {u"%f", {1.5e12}, u"1.5e+012"},
      {u"%e|%E|%g|%G", {0.5, 0.5, 0.5, 0.5}, u"0.5|0.5|0.5|0.5"},
      {u"%.3f", {2.5f}, u"2.500"},
      {u"%6.2f", {3.0}, u"00003.00"},  // zero padding, then the fraction
      {u"%8f", {1.5}, u"     1.5"},
  });
}

TEST_F(PrintfTest, MissingAndMismatchedArguments) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  RunCases({
      {u"[%s|%d|%c|%x|%f]", {}, u"[||||]"},
      {u"%d %d", {1}, u"1 "},
      {u"%.2f", {}, u".00"},  // the empty text still gets its fraction
      {u"%s", {5}, u""},
      {u"%s", {2.5}, u""},
      {u"%d", {u"abc"}, u"0"},
      {u"%x", {u"abc"}, u"0x0"},
      {u"%c", {u"abc"}, u""},
      {u"%f", {u"abc"}, u"0.0"},
      {u"%f", {2}, u"2."},
      {u"%.2f", {3}, u"3.00"},
      {u"%d", {2.9}, u"2"},
      {u"%d", {-2.9}, u"-2"},
      {u"%d", {1e20}, u"2147483647"},
      {u"%d", {nan}, u"0"},
      {u"%d", {4294967296LL + 5}, u"5"},  // low 32 bits
      {u"%u", {4000000000u}, u"-294967296"},
      {u"%d %d", {true, static_cast<short>(-3)}, u"1 -3"},
  });
}

TEST_F(PrintfTest, OutputLimit) {
  // A conversion that would reach n characters is left out whole; later
  // text still follows when it fits.
  EXPECT_EQ(Format(5, u"abc%d", {123}), u"abc");
  EXPECT_EQ(Format(5, u"abc%d", {1}), u"abc1");
  EXPECT_EQ(Format(5, u"ab%dcd", {1}), u"ab1");
  EXPECT_EQ(Format(5, u"%d%d%d", {12, 345, 6}), u"126");
  EXPECT_EQ(Format(10, u"%s", {u"a long text of twenty"}), u"");
  EXPECT_EQ(Format(1, u"abc%d", {1}), u"");
  EXPECT_EQ(Format(1, u"", {}), u"");
  // A literal run longer than the buffer is cut at the limit.
  EXPECT_EQ(Format(4, u"abcdefg%d", {1}), u"abc");
  // An invalid format is taken whole only when it is shorter than n.
  EXPECT_EQ(Format(7, u"%d %ld", {}), u"%d %ld");
  EXPECT_EQ(Format(6, u"%d %ld", {}), u"");
  // A fraction is extended only while the text stays below n.
  EXPECT_EQ(Format(7, u"%.4f", {3.0}), u"3.0000");
  EXPECT_EQ(Format(6, u"%.4f", {3.0}), u"3.");
  // Huge widths and precisions cost nothing and never overrun.
  EXPECT_EQ(Format(FORMAT_BUFFER_SIZE, u"%999999999d|", {5}), u"|");
  EXPECT_EQ(Format(FORMAT_BUFFER_SIZE, u"%99999999999.2s|", {u"abc"}), u"  |");
  EXPECT_EQ(Format(FORMAT_BUFFER_SIZE, u"%.999999999f", {1.5}), u"1.5");
  EXPECT_EQ(Format(20, u"%25s|", {u"abc"}), u"|");
}

TEST_F(PrintfTest, LongFormats) {
  const std::u16string limit(FORMAT_BUFFER_SIZE, u'x');
  EXPECT_EQ(Format(FORMAT_BUFFER_SIZE, limit.c_str(), {}), u"");
  EXPECT_EQ(ParseFormatSpecs(limit.c_str(), nullptr), -1);

  const std::u16string justBelow = u"%d" + std::u16string(FORMAT_BUFFER_SIZE - 3, u'y');
  EXPECT_EQ(Format(FORMAT_BUFFER_SIZE, justBelow.c_str(), {7}),
            u"7" + std::u16string(FORMAT_BUFFER_SIZE - 3, u'y'));

  // A 1536-character format with conversions is not parsed: taken whole when
  // the output has room for it, else empty.
  const std::u16string withSpecs = u"%d" + std::u16string(FORMAT_BUFFER_SIZE - 2, u'z');
  EXPECT_EQ(Format(FORMAT_BUFFER_SIZE, withSpecs.c_str(), {7}), u"");
  EXPECT_EQ(Format(FORMAT_BUFFER_SIZE + 1, withSpecs.c_str(), {7}), withSpecs);

  // Only the first 49 conversions count; the rest is literal text.
  std::u16string fifty;
  std::vector<FormatArg> args;
  std::u16string expected;
  for (int i = 0; i < 50; ++i) {
    fifty += u"%d";
    args.emplace_back(i % 10);
    if (i < 49) {
      expected += static_cast<char16_t>(u'0' + i % 10);
    }
  }
  EXPECT_EQ(Format(FORMAT_BUFFER_SIZE, fifty.c_str(), args), expected + u"%d");
}

TEST_F(PrintfTest, ParseFormatSpecsFields) {
  FormatSpec specs[MAX_FORMAT_SPECS];
  ASSERT_EQ(ParseFormatSpecs(u"ab%-5.2d%%x%.05f%7@% +s", specs), 5);
  const int32_t expected[5][7] = {
      // kind, ordinal, flag, width, precision, start, end
      {FORMAT_KIND_INTEGER, 0, FORMAT_FLAG_MINUS, 5, 2, 2, 7},
      {FORMAT_KIND_PERCENT, 1, FORMAT_FLAG_NONE, 0, 0, 8, 8},
      {FORMAT_KIND_FLOAT, 2, FORMAT_FLAG_ZERO, 0, 5, 11, 15},
      {FORMAT_KIND_IGNORED, 3, FORMAT_FLAG_NONE, 7, 0, 16, 18},
      {FORMAT_KIND_STRING, 4, FORMAT_FLAG_PLUS, 0, 0, 19, 22},
  };
  for (int i = 0; i < 5; ++i) {
    const FormatSpec& s = specs[i];
    const int32_t actual[7] = {s.kind, s.ordinal, s.flag, s.width, s.precision, s.start, s.end};
    for (int f = 0; f < 7; ++f) {
      EXPECT_EQ(actual[f], expected[i][f]) << "spec " << i << " field " << f;
    }
  }
  EXPECT_EQ(ParseFormatSpecs(nullptr, specs), 0);
  EXPECT_EQ(ParseFormatSpecs(u"", specs), 0);
  EXPECT_EQ(ParseFormatSpecs(u"plain", specs), 0);
  EXPECT_EQ(ParseFormatSpecs(u"%d %ld", specs), 0);
  EXPECT_EQ(ParseFormatSpecs(u"%d %5", specs), 1);
  EXPECT_EQ(ParseFormatSpecs(u"%cX%CX%eX%EX%gX%GX%iX%uX%SX%X", specs), 10);
}

TEST_F(PrintfTest, NullPointers) {
  char16_t out[8] = u"keep";
  FormatWide(8, nullptr, u"%d", FormatArgs{});  // nothing happens
  FormatWide(0, out, u"%d", FormatArgs{});
  EXPECT_EQ(std::u16string(out), u"keep");
  FormatN(8, out, nullptr, 1);  // FormatN with no format leaves out alone
  FormatToBuffer(nullptr, u"%d", 1);
  EXPECT_EQ(std::u16string(out), u"keep");
  FormatWide(8, out, nullptr, FormatArgs{});  // FormatWide empties it
  EXPECT_EQ(std::u16string(out), u"");
}

TEST_F(PrintfTest, VariadicEntryPoints) {
  char16_t out[FORMAT_BUFFER_SIZE];
  FormatToBuffer(out, u"%s has %d units (%.1f%%)", u"Berlin", 12, 37.5);
  EXPECT_EQ(std::u16string(out), u"Berlin has 12 units (37.5%)");
  FormatToBuffer(out, u"no arguments");
  EXPECT_EQ(std::u16string(out), u"no arguments");
  char16_t small[6];
  FormatN(6, small, u"%d-%d", 12, 34);
  EXPECT_EQ(std::u16string(small), u"12-34");
  FormatN(5, small, u"%d-%d", 12, 34);
  EXPECT_EQ(std::u16string(small), u"12-");

  const FormatArg list[] = {3, u"x"};
  FormatV(out, u"%d%s", FormatArgs{list, 2, 0});
  EXPECT_EQ(std::u16string(out), u"3x");
}

TEST_F(PrintfTest, ArgumentsMayAliasTheOutput) {
  char16_t out[FORMAT_BUFFER_SIZE] = u"abc";
  FormatToBuffer(out, u"%s!%s", out, out);
  EXPECT_EQ(std::u16string(out), u"abc!abc");
  FormatToBuffer(out, out);
  EXPECT_EQ(std::u16string(out), u"abc!abc");
  FormatToBuffer(out, out + 4, 0);
  EXPECT_EQ(std::u16string(out), u"abc");
}

TEST_F(PrintfTest, DrawHelpersFormatIntoTheSharedBuffer) {
  const Rect clip{0, 0, 100, 20};
  DrawTextFormat(5, 6, &clip, u"%d/%d", 3, 4);
  EXPECT_EQ(std::u16string(gFormatBuffer), u"3/4");
  PrintTextAt(5, 6, u"[%s]", gFormatBuffer);
  EXPECT_EQ(std::u16string(gFormatBuffer), u"[3/4]");
}

}  // namespace

namespace {

// A string given as LiteralText is printed as it stands, even when it reads
// like a numbered text; the same string given plainly is translated.
TEST_F(PrintfTest, ALiteralStringIsNeverTranslated) {
  char16_t out[FORMAT_BUFFER_SIZE];
  FormatToBuffer(out, u"[%s]", u"@858@Default");
  EXPECT_EQ(std::u16string(out), u"[Default]");
  FormatToBuffer(out, u"[%s]", LiteralText{u"@858@Default"});
  EXPECT_EQ(std::u16string(out), u"[@858@Default]");
  FormatToBuffer(out, u"[%5s|%.3s]", LiteralText{u"@1@"}, LiteralText{u"@12@x"});
  EXPECT_EQ(std::u16string(out), u"[  @1@|@12]");
  FormatToBuffer(out, u"[%s]", LiteralText{nullptr});
  EXPECT_EQ(std::u16string(out), u"[]");
  FormatToBuffer(out, u"[%d]", LiteralText{u"5"});
  EXPECT_EQ(std::u16string(out), u"[0]");
}

}  // namespace
