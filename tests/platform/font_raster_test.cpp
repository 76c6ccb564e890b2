/*
 * Checks the font functions: resolving Windows face names through fontconfig, measuring text,
 * listing glyph coverage and drawing into a 32-bit bitmap. The fixture points fontconfig at a
 * configuration from the test data, which makes exact file names and pixel widths repeatable.
 * Faces opened through Open() are kept in a list and closed in TearDown before the font system
 * shuts down. One test leaves the fixture out to see what the machine's own configuration gives.
 */
#include "platform/font_raster.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Every test but the one about the system configuration runs under the
// pinned configuration: the Liberation fonts only.
class FontTest : public ::testing::Test {
 protected:
  // The variable has to be set before the reload, which is when the configuration is read again.
  void SetUp() override {
    setenv("FONTCONFIG_FILE", OSTRAVO_TEST_DATA "/fonts.conf", 1);
    ASSERT_TRUE(PlatformReloadFontConfig());
  }
  // Faces are closed first, while the font system they came from is still up. Unsetting the
  // variable keeps the pinned configuration from reaching later tests.
  void TearDown() override {
    for (PlatformFontFace* f : fonts_) PlatformCloseFont(f);
    PlatformShutdownFonts();
    unsetenv("FONTCONFIG_FILE");
  }
  // The face belongs to the fixture, so a test must not close it itself. A failed open records a
  // failure but still returns null, so callers assert before they go on.
  PlatformFontFace* Open(const char16_t* name, int32_t height, int32_t weight = 400, bool italic = false) {
    PlatformFontFace* f = PlatformOpenFont(name, height, weight, italic);
    EXPECT_NE(f, nullptr);
    if (f) fonts_.push_back(f);
    return f;
  }
  // The width starts at -1, so a call that fails without writing cannot pass for an empty text of
  // width 0.
  static int32_t Width(PlatformFontFace* f, const std::u16string& text) {
    int32_t w = -1, h = -1;
    EXPECT_TRUE(PlatformFontTextExtent(f, text.data(), static_cast<int32_t>(text.size()), &w, &h));
    return w;
  }

 private:
  std::vector<PlatformFontFace*> fonts_;
};

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

TEST_F(FontTest, FaceNamesResolveToTheInstalledFonts) {
  struct Case {
    const char16_t* name;
    int32_t weight;
    bool italic;
    const char* family;
    const char* file;
  };
  // Weight and italic choose the file within a family. A face that is not installed and an empty
  // name both end at the regular serif.
  const Case cases[] = {
      {u"Times New Roman", 400, false, "Liberation Serif", "LiberationSerif-Regular.ttf"},
      {u"Times New Roman", 700, false, "Liberation Serif", "LiberationSerif-Bold.ttf"},
      {u"Times New Roman", 400, true, "Liberation Serif", "LiberationSerif-Italic.ttf"},
      {u"Georgia", 400, false, "Liberation Serif", "LiberationSerif-Regular.ttf"},  // serif fallback
      {u"", 400, false, "Liberation Serif", "LiberationSerif-Regular.ttf"},
  };
  for (const Case& c : cases) {
    PlatformResolvedFace face{};
    ASSERT_TRUE(PlatformResolveFontFace(c.name, c.weight, c.italic, &face));
    EXPECT_STREQ(face.family, c.family);
    EXPECT_TRUE(EndsWith(face.file, c.file)) << face.file;
  }
}

// Depends on the fonts installed on the machine. Georgia may map to different families there, so
// only the word Serif in the name is required.
TEST(FontSystemConfig, TimesNewRomanIsLiberationSerifAndGeorgiaASerif) {
  unsetenv("FONTCONFIG_FILE");
  ASSERT_TRUE(PlatformReloadFontConfig());
  PlatformResolvedFace face{};
  ASSERT_TRUE(PlatformResolveFontFace(u"Times New Roman", 400, false, &face));
  EXPECT_STREQ(face.family, "Liberation Serif");
  ASSERT_TRUE(PlatformResolveFontFace(u"Georgia", 400, false, &face));
  EXPECT_NE(std::string(face.family).find("Serif"), std::string::npos) << face.family;
  PlatformShutdownFonts();
}

TEST_F(FontTest, WidthsOfKnownTextsAreStable) {
  // Liberation Serif is metric-compatible with Times New Roman: these are
  // its hinted advances at 16 and 21 pixels (12 and 16 points).
  PlatformFontFace* f16 = Open(u"Times New Roman", 16);
  PlatformFontFace* f21 = Open(u"Times New Roman", 21);
  PlatformFontFace* bold = Open(u"Times New Roman", 16, 700);
  ASSERT_TRUE(f16 && f21 && bold);
  EXPECT_EQ(Width(f16, u"Hello, world"), 80);
  EXPECT_EQ(Width(f16, u"End movement phase"), 136);
  EXPECT_EQ(Width(f21, u"Exit the game?"), 126);
  EXPECT_EQ(Width(bold, u"Hello, world"), 83);
  EXPECT_EQ(Width(f16, u""), 0);
  // A text is as wide as its characters one by one.
  std::u16string text = u"Production";
  // Holds only while advances are whole pixels and no kerning is applied between letters. Code
  // that adds up single characters then agrees with the measured text.
  int32_t sum = 0;
  for (char16_t c : text) sum += Width(f16, std::u16string(1, c));
  EXPECT_EQ(Width(f16, text), sum);

  PlatformFontMetrics m{};
  ASSERT_TRUE(PlatformGetFontMetrics(f16, &m));
  // The cell is 15 + 4 = 19 pixels high for a face opened at 16, so line spacing must come from
  // the metrics and not from the requested height.
  EXPECT_EQ(m.height, m.ascent + m.descent);
  EXPECT_EQ(m.ascent, 15);  // the Windows ascent and descent, rounded up
  EXPECT_EQ(m.descent, 4);
  int32_t w = 0, h = 0;
  ASSERT_TRUE(PlatformFontTextExtent(f16, u"x", 1, &w, &h));
  EXPECT_EQ(h, m.height);
}

// Points times 96 / 72, rounded to the nearest pixel: 11 points give 14.67 and so 15, while 16
// points give 21.33 and so 21.
TEST(FontSizes, PointSizesBecomePixelsAtNinetySixDotsAnInch) {
  EXPECT_EQ(PlatformFontPixelHeight(12), 16);
  EXPECT_EQ(PlatformFontPixelHeight(16), 21);  // 21.33
  EXPECT_EQ(PlatformFontPixelHeight(11), 15);  // 14.67
  EXPECT_EQ(PlatformFontPixelHeight(9), 12);
  EXPECT_EQ(PlatformFontPixelHeight(0), 0);
}

TEST_F(FontTest, GlyphCoverageAndRanges) {
  PlatformFontFace* f = Open(u"Times New Roman", 16);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(PlatformFontHasGlyph(f, u'A'));
  EXPECT_TRUE(PlatformFontHasGlyph(f, u'\u00E9'));
  EXPECT_TRUE(PlatformFontHasGlyph(f, u'\u0416'));  // Cyrillic
  EXPECT_FALSE(PlatformFontHasGlyph(f, u'\u4E00'));  // no CJK in Liberation
  // The first call, without a buffer, returns the number of ranges; the second fills a buffer of
  // that size.
  int32_t count = PlatformFontUnicodeRanges(f, nullptr, 0);
  ASSERT_GT(count, 0);
  std::vector<PlatformCharRange> ranges(static_cast<size_t>(count));
  ASSERT_EQ(PlatformFontUnicodeRanges(f, ranges.data(), count), count);
  bool asciiInOneRun = false;
  uint32_t previousEnd = 0;
  for (const PlatformCharRange& r : ranges) {
    // Ranges come in ascending order and do not overlap: each starts at or after the end of the
    // one before.
    EXPECT_GE(r.first, previousEnd);
    EXPECT_GT(r.count, 0u);
    previousEnd = r.first + r.count;
    // True when one range covers everything from the space (0x20) to the tilde (0x7E).
    if (r.first <= 0x20 && r.first + r.count > 0x7E) asciiInOneRun = true;
  }
  EXPECT_TRUE(asciiInOneRun);
  EXPECT_LE(previousEnd, 0x10000u);
  EXPECT_EQ(PlatformFontUnicodeRanges(nullptr, nullptr, 0), -1);
}

TEST_F(FontTest, DrawsWhiteTextIntoAThirtyTwoBitBitmap) {
  PlatformFontFace* f = Open(u"Times New Roman", 21);
  ASSERT_NE(f, nullptr);
  const int32_t w = 64, h = 32;
  // A background that is neither black, white nor grey, so that a changed pixel stands out from an
  // untouched one.
  std::vector<uint32_t> pixels(static_cast<size_t>(w * h), 0x00ABCDEFu);
  PlatformBitmap32 bitmap{pixels.data(), w, h, w * 4};
  int32_t cx = 0, cy = 0;
  ASSERT_TRUE(PlatformFontTextExtent(f, u"I", 1, &cx, &cy));
  // Opaque drawing fills the whole cell, from (4, 2) and cx by cy pixels in size, with the
  // background colour 0 before the ink shows on it.
  ASSERT_TRUE(PlatformFontDrawText(f, u"I", 1, 4, 2, 0x00FFFFFFu, 0, true, bitmap));
  uint32_t brightest = 0;
  int32_t inkLeft = w, inkRight = -1;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t p = pixels[static_cast<size_t>(y * w + x)];
      bool inCell = x >= 4 && x < 4 + cx && y >= 2 && y < 2 + cy;
      if (!inCell) {
        EXPECT_EQ(p, 0x00ABCDEFu) << x << "," << y;  // outside the cell nothing changes
        continue;
      }
      EXPECT_EQ(p >> 24, 0u);                     // alpha byte 0, as GDI leaves it
      // Equal channels also rule out subpixel smoothing, which would leave coloured edges.
      EXPECT_EQ(p & 0xFF, (p >> 8) & 0xFF);       // grey: white text on black
      EXPECT_EQ(p & 0xFF, (p >> 16) & 0xFF);
      brightest = std::max(brightest, p & 0xFF);
      if ((p & 0xFF) > 0x80) {
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
      }
    }
  }
  EXPECT_EQ(brightest, 0xFFu);  // the stem of the I is solid
  // Strictly greater, so bright ink must span at least two columns.
  EXPECT_GT(inkRight, inkLeft);
  // Without opaque, only ink changes pixels.
  std::fill(pixels.begin(), pixels.end(), 0x00102030u);
  // The same call with opaque off. The corner pixel (4, 2) has index 2 * 64 + 4 = 132 and lies
  // inside the cell but carries no ink, so it keeps the new background.
  ASSERT_TRUE(PlatformFontDrawText(f, u"I", 1, 4, 2, 0x00FFFFFFu, 0, false, bitmap));
  EXPECT_EQ(pixels[static_cast<size_t>(2 * w + 4)], 0x00102030u);  // the cell's top-left corner
}

TEST_F(FontTest, BadArgumentsFail) {
  // Heights of 0 and 5000 pixels are both refused with null.
  EXPECT_EQ(PlatformOpenFont(u"Times New Roman", 0, 400, false), nullptr);
  EXPECT_EQ(PlatformOpenFont(u"Times New Roman", 5000, 400, false), nullptr);
  int32_t w;
  EXPECT_FALSE(PlatformFontTextExtent(nullptr, u"a", 1, &w, nullptr));
  PlatformBitmap32 none{nullptr, 0, 0, 0};
  PlatformFontFace* f = Open(u"Georgia", 12);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(PlatformFontDrawText(f, u"a", 1, 0, 0, 0xFFFFFF, 0, true, none));
  PlatformCloseFont(nullptr);
}
