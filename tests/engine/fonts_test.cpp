#include "engine/fonts.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/text_draw.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/engine/test_font.h"

namespace {

// Digits, "A".."C" and "_" with ink 2 + code % 4 wide; "_" only in the
// lower rows 6 .. 8, every other glyph in rows 2 .. 8.
TestGlyph SampleGlyph(uint32_t code) {
  if (code == u'_') return TestGlyph{2 + static_cast<int32_t>(code % 4), 6, 8};
  bool inked = (code >= u'0' && code <= u'9') || (code >= u'A' && code <= u'C');
  return inked ? TestGlyph{2 + static_cast<int32_t>(code % 4), 2, 8} : TestGlyph{0, 0, 0};
}

class BitmapFontTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    font_ = AddTestBitmapFont(root_, "fonts/sample.tga", 0, 32, 95, SampleGlyph);
    ASSERT_EQ(font_, 0);
  }
  int32_t font_ = -1;
};

}  // namespace

TEST_F(BitmapFontTest, GlyphsShareTheFontsInkBand) {
  const BitmapFont* f = gFontRecords[font_].bitmap;
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->firstCode, 0u);
  EXPECT_EQ(f->colour, kWhite);
  EXPECT_EQ(f->glyphs[u'0'].advance, 2);
  EXPECT_EQ(f->glyphs[u'1'].advance, 3);
  EXPECT_EQ(f->glyphs[u'C'].advance, 5);
  EXPECT_EQ(f->glyphs[u' '].advance, 3);  // the space takes the advance of "1"
  EXPECT_EQ(f->glyphs[u'D'].advance, 0);  // no ink: no glyph
  EXPECT_EQ(f->widestGlyph, 5);
  EXPECT_EQ(f->inkHeight, 7);
  // All glyphs start at the band's top row and end below its last row.
  const BitmapGlyph& zero = f->glyphs[u'0'];
  const BitmapGlyph& low = f->glyphs[u'_'];
  const int32_t zeroCellTop = 1 * kTestCellHeight, lowCellTop = 3 * kTestCellHeight;
  EXPECT_EQ(zero.source.top - zeroCellTop, 2);
  EXPECT_EQ(low.source.top - lowCellTop, 2);
  EXPECT_EQ(zero.source.bottom - zeroCellTop, 9);
  EXPECT_EQ(low.source.bottom - lowCellTop, 9);
  EXPECT_EQ(zero.source.left, (u'0' - 32) % 16 * kTestCellWidth + 1);

  EXPECT_EQ(TextWidth(u"01", -1), 3 + 4);
  EXPECT_EQ(TextWidth(nullptr, -1), 5);
  EXPECT_EQ(TextWidth(u"\u0141", -1), 1);  // beyond 256 glyphs: glyph 0, which has none
  EXPECT_EQ(TextWidth(u"01", 7), 0);       // no such font
  EXPECT_EQ(TextExtent(u"A", -1), 7);
  EXPECT_EQ(TextExtent(u"_", -1), 3);
  EXPECT_EQ(TextExtent(u"_A", -1), 7);
  EXPECT_EQ(TextExtent(u"", -1), 0);
  EXPECT_EQ(TextExtent(nullptr, -1), 7);

  // Drawn: "_" sits on the same bottom line as "0".
  Clear(kBlack);
  DrawTextAt(100, 50, u"0_", nullptr);
  EXPECT_EQ(Pixel(100, 50), kWhite);
  EXPECT_EQ(Pixel(101, 56), kWhite);
  EXPECT_EQ(Pixel(100, 57), kBlack);
  EXPECT_EQ(Pixel(102, 53), kBlack);  // "_" has no ink up here
  EXPECT_EQ(Pixel(102, 54), kWhite);
  EXPECT_EQ(Pixel(106, 56), kWhite);
  EXPECT_EQ(Pixel(107, 56), kBlack);
  EXPECT_EQ(gTextCursorX, 100 + TextWidth(u"0_", -1));
  EXPECT_EQ(gTextCursorY, 50);
}

TEST_F(BitmapFontTest, TheTableKeepsOneCurrentAndOneRememberedFont) {
  int32_t second = AddTestBitmapFont(root_, "fonts/second.tga", 32, 48, 57, SampleGlyph);
  ASSERT_EQ(second, 1);
  EXPECT_EQ(CurrentFont(), font_);  // the first font added stays current
  SetFontId(font_, 11);
  SetFontId(second, 22);
  SetFontTag(second, 5);
  EXPECT_EQ(GetFontTag(second), 5u);
  EXPECT_EQ(GetFontTag(99), 0u);

  EXPECT_EQ(SelectFont(33, true), -1);
  EXPECT_EQ(CurrentFont(), font_);
  EXPECT_EQ(SelectFont(22, false), second);
  EXPECT_EQ(CurrentFont(), font_);
  EXPECT_EQ(SelectFont(22, true), second);
  EXPECT_EQ(CurrentFont(), second);
  PopFont();
  EXPECT_EQ(CurrentFont(), font_);

  PushFont(second);
  PushFont(font_);
  PopFont();
  EXPECT_EQ(CurrentFont(), second);  // one remembered font only
  PopFont();
  EXPECT_EQ(CurrentFont(), second);

  // A font whose first code is 32: glyphs are filed under code - 32, and
  // codes below it measure as its glyph 0.
  EXPECT_EQ(gFontRecords[second].bitmap->glyphs[u'0' - 32].advance, SampleGlyph(u'0').width);
  EXPECT_EQ(gFontRecords[second].bitmap->glyphs[u'9' - 32].advance, SampleGlyph(u'9').width);
  EXPECT_EQ(gFontRecords[second].bitmap->glyphs[u'9'].advance, 0);
  EXPECT_EQ(TextWidth(u"0", second), gFontRecords[second].bitmap->glyphs[16].advance + 1);
  EXPECT_EQ(TextWidth(u"\x10", second), gFontRecords[second].bitmap->glyphs[0].advance + 1);

  // A freed record is used again.
  ResetFontRecord(&gFontRecords[second]);
  EXPECT_EQ(SelectFont(22, false), -1);
  EXPECT_EQ(AddTestBitmapFont(root_, "fonts/third.tga", 0, 48, 57, SampleGlyph), second);
}

TEST_F(BitmapFontTest, ColourChangesAndShadows) {
  EXPECT_EQ(GetFontColour(), kWhite);
  SetFontColour(0xFFFF8000u);
  EXPECT_EQ(GetFontColour(), 0xFFFF8000u);
  RestoreFontColour();
  EXPECT_EQ(GetFontColour(), kWhite);
  SetFontColour(-1, kGreen);
  EXPECT_EQ(GetFontColour(), kGreen);
  SetFontColour(0, kWhite);

  SetBitmapFontLayout(kBlue, 1, 1, 0xA0A0A0);
  Clear(kBlack);
  DrawTextAt(100, 50, u"0", nullptr);
  EXPECT_EQ(Pixel(100, 50), kWhite);
  EXPECT_EQ(Pixel(102, 57), kBlue);  // the shadow, one pixel right and down

  SetFontColour(0xFFFFFF90u);  // darker than the threshold in blue
  Clear(kBlack);
  DrawTextAt(100, 50, u"0", nullptr);
  EXPECT_EQ(Pixel(100, 50), 0xFFFFFF90u);
  EXPECT_EQ(Pixel(102, 57), kBlack);

  // Glyph offsets move one glyph.
  SetFontColour(kWhite);
  SetFontGlyphEntry(font_, u'0', 3, 1);
  Clear(kBlack);
  DrawFontText(100, 50, u"0", 0, 0);
  EXPECT_EQ(Pixel(100, 50), kBlack);
  EXPECT_EQ(Pixel(103, 51), kWhite);
}

TEST_F(BitmapFontTest, TextClipsToItsRectangle) {
  Clear(kBlack);
  Rect clip{0, 0, 101, 240};
  DrawTextAt(100, 50, u"00", &clip);
  EXPECT_EQ(Pixel(100, 50), kWhite);
  EXPECT_EQ(Pixel(101, 50), kBlack);
  EXPECT_EQ(Pixel(102, 50), kBlack);
  EXPECT_EQ(Pixel(103, 50), kBlack);
  // The formatting front end draws through the same path.
  Clear(kBlack);
  PrintTextAt(10, 20, u"%d", 10);
  EXPECT_EQ(Pixel(10, 20), kWhite);  // "1"
  EXPECT_EQ(Pixel(13, 20), kWhite);  // "0" right after its advance of 3
  EXPECT_EQ(gTextCursorX, 10 + TextWidth(u"10", -1));
}

TEST_F(BitmapFontTest, CellGroupsBeyondThePictureHoldNoGlyphs) {
  // Cells far outside the picture (their positions would not even fit 32
  // bits) and before it give empty glyphs; the font is still made.
  const FontCellGroup groups[] = {{u'A', 0x40000000, 0, 1}, {u'B', 0, 0x40000000, 1}, {u'C', -3, -2, 1},
                                  {u'0', 1, 1, 1}};
  int32_t font = AddBitmapFont(u"fonts/sample.tga", 0, kTestCellWidth, kTestCellHeight, kTestCellsPerRow,
                               groups, 4);
  ASSERT_GE(font, 0);
  const BitmapFont* f = gFontRecords[font].bitmap;
  EXPECT_EQ(f->glyphs[u'A'].advance, 0);
  EXPECT_EQ(f->glyphs[u'B'].advance, 0);
  EXPECT_EQ(f->glyphs[u'C'].advance, 0);
  EXPECT_EQ(f->glyphs[u'0'].advance, SampleGlyph(u'1').width);  // the cell of "1"
}

TEST(BitmapFontFailures, MissingPicturesAndFullTables) {
  EXPECT_EQ(AddBitmapFont(u"no such font.tga", 0, 8, 8, 16, nullptr, 0), -1);
  EXPECT_EQ(gEngine.fontCount, 0);
  EXPECT_EQ(CurrentFont(), -1);
  EXPECT_EQ(TextWidth(u"abc", -1), 0);
  EXPECT_EQ(TextExtent(nullptr, -1), 0);
  EXPECT_EQ(GetFontColour(), 0u);
  DestroyEngine(&gEngine);
}
