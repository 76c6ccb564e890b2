#include "engine/text_draw.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/fonts.h"
#include "engine/gdi_fonts.h"
#include "platform/font_raster.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/engine/test_font.h"

namespace {

// The fixed-width test font: every character 4 pixels wide.
class WrapTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    ASSERT_EQ(AddFixedWidthTestFont(root_), 0);
    ASSERT_EQ(CharacterWidth(u'a'), 4);
    ASSERT_EQ(CharacterWidth(u' '), 4);
  }
  std::vector<std::u16string> Wrap(const char16_t* text, int32_t width) {
    std::vector<WrapLine> lines(WRAP_MAX_LINES);
    int32_t n = WrapText(text, lines.data(), width);
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < n; ++i) out.emplace_back(lines[static_cast<size_t>(i)]);
    return out;
  }
};

using Lines = std::vector<std::u16string>;

// Rasterised fonts under the pinned font configuration (the Liberation
// fonts only).
class RasterFontTest : public GfxTest {
 protected:
  void SetUp() override {
    setenv("FONTCONFIG_FILE", OSTRAVO_TEST_DATA "/fonts.conf", 1);
    ASSERT_TRUE(PlatformReloadFontConfig());
    GfxTest::SetUp();
  }
  void TearDown() override {
    GfxTest::TearDown();
    PlatformSetMaxTextureSizeForTesting(0);
    PlatformShutdownFonts();
    unsetenv("FONTCONFIG_FILE");
  }
  // The number of pixels in the rectangle that are not black.
  int32_t Ink(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    std::vector<uint32_t> px(static_cast<size_t>((right - left) * (bottom - top)));
    PlatformRect r{left, top, right, bottom};
    EXPECT_TRUE(PlatformReadBackBuffer(&r, px.data(), (right - left) * 4));
    int32_t ink = 0;
    for (uint32_t p : px) ink += (p & 0xFFFFFF) != 0;
    return ink;
  }
  // Width of a text as the typeface itself measures it.
  static int32_t FaceWidth(const char16_t* face, int32_t pointSize, const std::u16string& text) {
    PlatformFontFace* f = PlatformOpenFont(face, PlatformFontPixelHeight(pointSize), 400, false);
    EXPECT_NE(f, nullptr);
    int32_t w = 0, h = 0;
    if (f) PlatformFontTextExtent(f, text.data(), static_cast<int32_t>(text.size()), &w, &h);
    PlatformCloseFont(f);
    return w;
  }
};

}  // namespace

TEST_F(WrapTest, LinesBreakAfterTheLastWordBeforeASpace) {
  EXPECT_EQ(Wrap(u"abc ~ def", 200), (Lines{u"abc", u"def"}));  // spaces do not start a line
  EXPECT_EQ(Wrap(u"all of it fits", 200), (Lines{u"all of it fits"}));
  EXPECT_EQ(Wrap(u"one two three", 32), (Lines{u"one two", u"three"}));
  // The space that passes the width is not the break: the one before it is.
  EXPECT_EQ(Wrap(u"one two three", 30), (Lines{u"one", u"two", u"three"}));
  // A word wider than the width is cut into single characters.
  EXPECT_EQ(Wrap(u"abcdef", 10), (Lines{u"a", u"b", u"c", u"d", u"ef"}));
  // A character wider than the whole width still gets a line of its own.
  EXPECT_EQ(Wrap(u"ab", 2), (Lines{u"a", u"b"}));
  EXPECT_EQ(Wrap(u"~abc", 200), (Lines{u"abc"}));  // a "~" at the very start adds no width
  // A forced break keeps every word before it, with or without blanks around it.
  EXPECT_EQ(Wrap(u"abc~def", 200), (Lines{u"abc", u"def"}));
  EXPECT_EQ(Wrap(u"abc de~f", 200), (Lines{u"abc de", u"f"}));
  EXPECT_EQ(Wrap(u"one two three~four", 32), (Lines{u"one two", u"three", u"four"}));
  // A word wider than the box after a wrapped line is cut without an empty line.
  EXPECT_EQ(Wrap(u"ab cdefghij", 16), (Lines{u"ab", u"c", u"d", u"e", u"f", u"ghij"}));
  EXPECT_TRUE(Wrap(u"", 100).empty());
  EXPECT_TRUE(Wrap(nullptr, 100).empty());
}

TEST_F(WrapTest, AtMostFiftyLines) {
  std::u16string text;
  for (int i = 0; i < 60; ++i) text += u"ab ~ ";
  text += u"end";
  Lines lines = Wrap(text.c_str(), 500);
  ASSERT_EQ(lines.size(), 50u);
  EXPECT_EQ(lines[49], u"ab");
}

TEST_F(WrapTest, CentredTextAndTheTextCursor) {
  Clear(kBlack);
  DrawTextCentred(100, 40, 140, 60, u"%s", u"ab");  // 8 wide, 8 high
  EXPECT_EQ(gTextCursorX, (100 + 140 - 8) / 2 + 8);
  EXPECT_EQ(gTextCursorY, (40 + 60 - 8) / 2);
  EXPECT_EQ(Pixel(116, 46), kWhite);
  DrawTextCentred(-7, -9, 0, 0, u"x");  // negative: an absolute position
  EXPECT_EQ(gTextCursorY, 9);
  EXPECT_EQ(gTextCursorX, 7 + 4);
  EXPECT_EQ(Pixel(8, 10), kWhite);

  Clear(kBlack);
  Rect clip{0, 0, 118, 240};
  DrawTextCentredClipped(100, 40, 140, 60, &clip, u"%d%d", 1, 2);
  EXPECT_EQ(Pixel(117, 47), kWhite);
  EXPECT_EQ(Pixel(121, 47), kBlack);
  EXPECT_EQ(gTextCursorX, 116 + 8);
}

TEST_F(RasterFontTest, WidthsOfKnownTextsAreStable) {
  int32_t times = AddGdiFont(12, 0, u"Times New Roman", 0);
  int32_t georgia = AddGdiFont(12, 0, u"Georgia", 0);
  int32_t bold = AddGdiFont(12, FONT_STYLE_BOLD, u"Times New Roman", 0);
  ASSERT_EQ(times, 0);
  ASSERT_EQ(georgia, 1);
  ASSERT_EQ(bold, 2);
  struct Case {
    const char16_t* text;
    int32_t width;
  };
  const Case cases[] = {
      {u"Hello", 35}, {u"End movement phase", 136}, {u"Exit the game?", 94}, {u"1942", 32}, {u"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextWidth(c.text, times), c.width) << std::string(c.text, c.text + WideLength(c.text));
    EXPECT_EQ(TextWidth(c.text, times), FaceWidth(u"Times New Roman", 12, c.text));
    EXPECT_EQ(TextWidth(c.text, georgia), c.width);  // both resolve to Liberation Serif
  }
  EXPECT_GT(TextWidth(u"mmmm", bold), TextWidth(u"mmmm", times));
  EXPECT_EQ(TextWidth(u"ab\ncdef", times), TextWidth(u"cdef", times));  // the widest line
  RasterFont* f = gFontRecords[times].raster;
  EXPECT_EQ(f->pageWidth, 512);
  EXPECT_EQ(f->spacing, (f->tallestGlyph * 3 + 9) / 10);
  EXPECT_EQ(TextExtent(u"x", times), f->tallestGlyph);
  EXPECT_EQ(TextExtent(nullptr, times), f->tallestGlyph);
  const int32_t widest = TextWidth(nullptr, times);  // measured on first ask
  EXPECT_EQ(widest, f->widestGlyph);
  EXPECT_GE(widest, TextWidth(u"W", times));
  int32_t w = 0, h = 0;
  MeasureRasterText(f, u"a\nb", &w, &h);
  EXPECT_EQ(h, 2 * f->tallestGlyph);
  // A character the typeface lacks measures nothing.
  EXPECT_EQ(TextWidth(u"\u4E00", times), 0);
  EXPECT_EQ(TextWidth(u"a\u4E00b", times), TextWidth(u"ab", times));
}

TEST_F(RasterFontTest, TextIsDrawnInTheFontsColourAndClipped) {
  ASSERT_EQ(AddGdiFont(12, 0, u"Times New Roman", 0), 0);
  int32_t w = TextWidth(u"HHHH", -1), h = TextExtent(nullptr, -1);
  Clear(kBlack);
  DrawTextAt(20, 30, u"HHHH", nullptr);
  EXPECT_GT(Ink(20, 30, 20 + w, 30 + h), 40);
  EXPECT_EQ(Ink(0, 0, kWidth, 30), 0);
  EXPECT_EQ(Ink(20 + w + 2, 0, kWidth, kHeight), 0);
  EXPECT_EQ(gTextCursorX, 20 + w);

  // The font's colour, and a colour change.
  SetFontColour(kRed);
  Clear(kBlack);
  DrawTextAt(20, 30, u"H", nullptr);
  bool red = false, other = false;
  for (int32_t y = 30; y < 30 + h; ++y) {
    for (int32_t x = 20; x < 20 + w; ++x) {
      uint32_t p = Pixel(x, y);
      if ((p & 0xFFFFFF) == 0) continue;
      red |= p == kRed;
      other |= (p & 0x00FFFF) != 0;
    }
  }
  EXPECT_TRUE(red);
  EXPECT_FALSE(other);
  RestoreFontColour();

  // Clipped to the rectangle given.
  Clear(kBlack);
  Rect clip{20, 30, 20 + w / 2, 30 + h};
  DrawTextAt(20, 30, u"HHHH", &clip);
  EXPECT_GT(Ink(20, 30, 20 + w / 2, 30 + h), 10);
  EXPECT_EQ(Ink(20 + w / 2, 0, kWidth, kHeight), 0);

  // A character the typeface lacks draws nothing.
  Clear(kBlack);
  DrawTextAt(20, 30, u"\u4E00", nullptr);
  EXPECT_EQ(Ink(0, 0, kWidth, kHeight), 0);

  // A long text (many glyph batches of the original) is drawn to its end.
  std::u16string longText(60, u'i');
  Clear(kBlack);
  DrawTextAt(0, 100, longText.c_str(), nullptr);
  int32_t longWidth = TextWidth(longText.c_str(), -1);
  ASSERT_LT(longWidth, kWidth);
  EXPECT_GT(Ink(longWidth - TextWidth(u"i", -1), 100, longWidth, 100 + h), 0);
}

TEST_F(RasterFontTest, SmallPagesSplitTheGlyphs) {
  PlatformSetMaxTextureSizeForTesting(128);
  ASSERT_EQ(AddGdiFont(12, 0, u"Times New Roman", 0), 0);
  const RasterFont* f = gFontRecords[0].raster;
  EXPECT_EQ(f->pageWidth, 128);
  EXPECT_EQ(f->pageHeight, 128);
  EXPECT_EQ(f->pageCount, 1) << "glyphs are drawn as texts need them";
  // Latin, then enough Cyrillic to fill pages: "A" and a Cyrillic letter on
  // different pages.
  std::u16string many = u"A";
  for (char16_t c = u'\u0417'; c < u'\u04FF'; ++c) many += c;
  many += u'\u0416';
  TextWidth(many.c_str(), -1);
  EXPECT_GT(f->pageCount, 2);
  EXPECT_NE(f->glyphPages[u'A'], f->glyphPages[u'\u0416']);
  int32_t a = TextWidth(u"A", -1), zhe = TextWidth(u"\u0416", -1), h = TextExtent(nullptr, -1);
  EXPECT_GT(zhe, 0);
  Clear(kBlack);
  DrawTextAt(10, 10, u"A\u0416", nullptr);  // both pages are drawn
  EXPECT_GT(Ink(10, 10, 10 + a, 10 + h), 5);
  EXPECT_GT(Ink(10 + a, 10, 10 + a + zhe, 10 + h), 5);
  EXPECT_EQ(TextWidth(u"Hello", -1), 35);  // the same widths on any page size
}

TEST_F(RasterFontTest, FontsSurviveADeviceReset) {
  ASSERT_EQ(AddGdiFont(12, 0, u"Times New Roman", 0), 0);
  PlatformSimulateDeviceLoss(0);
  PresentFrame(nullptr);  // finds the loss
  PresentFrame(nullptr);  // resets
  ASSERT_EQ(gEngine.deviceLost, 0);
  int32_t w = TextWidth(u"HH", -1), h = TextExtent(nullptr, -1);
  Clear(kBlack);
  DrawTextAt(20, 30, u"HH", nullptr);
  EXPECT_GT(Ink(20, 30, 20 + w, 30 + h), 10);
}

TEST(RasterFontNoDevice, NeedsTheDevice) {
  EXPECT_EQ(AddGdiFont(12, 0, u"Times New Roman", 0), -1);
  EXPECT_EQ(gEngine.fontCount, 0);
  DestroyEngine(&gEngine);
  PlatformShutdownFonts();
}
