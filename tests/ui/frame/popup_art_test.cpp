/*
 * Checks the pop-up frame, the digits drawn from the icon set, the difficulty names, the cutting
 * of the control button sheet and the dropping of map texts in other languages. The drawing tests
 * write small single-colour pictures, draw into a cleared back buffer and read single pixels back,
 * so a colour tells which piece ended up on top. The loaders keep their results in globals such as
 * gPopupFrameArt, gDigitMetrics and gControlButtonSheet, and several tests call them first without
 * the files and then with them.
 */
#include "ui/frame/popup_art.h"

#include <gtest/gtest.h>

#include "engine/picture_sets.h"
#include "engine/textures.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "tests/ui/ui_fixture.h"

namespace {

// One colour per frame piece, in the frame's order.
constexpr uint32_t kPiece[9] = {
    0xFF102030u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
    0xFF00FFFFu, 0xFFFF8000u, 0xFF8000FFu, 0xFF808080u,
};
// Same order as kPiece: the background, then clockwise from the top-left corner. Odd indices are
// therefore corners and even ones from 2 on are edges, which FrameArt uses to pick the sizes.
constexpr const char* kFiles[9] = {"popup_bg.bmp", "popup_tl.tga", "popup_t.tga",  "popup_tr.tga", "popup_r.tga",
                                   "popup_br.tga", "popup_b.tga",  "popup_bl.tga", "popup_l.tga"};

class PopupArtTest : public UiTest {
 protected:
  // Background 8 x 8, corners 6 x 6, edges 4 x 4.
  void FrameArt() {
    for (int i = 0; i < 9; ++i) {
      const int size = i == 0 ? 8 : (i % 2 == 1 ? 6 : 4);
      WriteSolid(kFiles[i], kPiece[i], size, size);
    }
  }
  // DrawPopupFrame grows the rectangle in place, so after the call the caller's r holds the outer
  // frame.
  void Draw(Rect* r) {
    ClearBackBuffer(kBlack);
    gClipRect = Rect{0, 0, kUiWidth, kUiHeight};
    DrawPopupFrame(r);
  }
};

TEST_F(PopupArtTest, FramePiecesLandWhereTheyBelong) {
  FrameArt();
  // Grown by 10 on each side this becomes 90..170 by 90..140, with right and bottom exclusive. The
  // right corners therefore cover columns 164..169 and the right edge 166..169.
  Rect r{100, 100, 160, 130};
  Draw(&r);
  EXPECT_EQ(r.left, 90);
  EXPECT_EQ(r.top, 90);
  EXPECT_EQ(r.right, 170);
  EXPECT_EQ(r.bottom, 140);
  struct Probe {
    int32_t x, y;
    int piece;
  } probes[] = {
      {90, 90, 1},   {95, 95, 1},   {169, 90, 3},  {164, 95, 3},  {169, 139, 5}, {90, 139, 7},
      {130, 90, 2},  {130, 93, 2},  {169, 115, 4}, {166, 115, 4}, {130, 139, 6}, {90, 115, 8},
      {130, 115, 0}, {100, 100, 0}, {160, 130, 0},
  };
  for (const Probe& p : probes) EXPECT_EQ(Pixel(p.x, p.y), kPiece[p.piece]) << p.x << "," << p.y;
  EXPECT_EQ(Pixel(89, 89), kBlack);
  EXPECT_EQ(Pixel(170, 115), kBlack) << "nothing right of the grown rectangle";
  EXPECT_EQ(Pixel(130, 140), kBlack) << "nothing below it";
}

TEST_F(PopupArtTest, EmptyRectangleGivesATwentyPixelSquareWithTheLaterCornersOnTop) {
  FrameArt();
  // Growing by 10 gives 40..60 both ways. The corners take 40..45 and 54..59, which leaves the
  // background visible at 48.
  Rect r{50, 50, 50, 50};
  Draw(&r);
  EXPECT_EQ(r.right - r.left, 20);
  EXPECT_EQ(r.bottom - r.top, 20);
  EXPECT_EQ(Pixel(40, 40), kPiece[1]);
  EXPECT_EQ(Pixel(59, 40), kPiece[3]);
  EXPECT_EQ(Pixel(59, 59), kPiece[5]);
  EXPECT_EQ(Pixel(40, 59), kPiece[7]);
  EXPECT_EQ(Pixel(48, 48), kPiece[0]) << "the background between the corners";
  EXPECT_EQ(Pixel(60, 50), kBlack);

  // Narrower than two corners: top-right covers top-left, bottom-left covers
  // bottom-right.
  Rect narrow{200, 200, 190, 200};  // 10 wide after growing
  // The grown rectangle runs from 190 to 200 across and from 190 to 210 down. Left corners cover
  // columns 190..195 and right corners 194..199, so they share columns 194 and 195.
  Draw(&narrow);
  EXPECT_EQ(Pixel(190, 190), kPiece[1]) << "only the top-left corner reaches its first columns";
  EXPECT_EQ(Pixel(196, 190), kPiece[3]) << "the top-right corner is drawn after it";
  EXPECT_EQ(Pixel(190, 209), kPiece[7]) << "the bottom-left corner is drawn last";
  EXPECT_EQ(Pixel(199, 209), kPiece[5]);
}

TEST_F(PopupArtTest, MissingPicturesFillTheFrameBlackAndAreTriedAgain) {
  // White instead of Draw's black, so that the black fill can be told from the untouched buffer.
  ClearBackBuffer(kWhite);
  gClipRect = Rect{0, 0, kUiWidth, kUiHeight};
  Rect r{20, 20, 40, 30};
  DrawPopupFrame(&r);
  EXPECT_EQ(Pixel(10, 10), kBlack);
  EXPECT_EQ(Pixel(49, 39), kBlack);
  EXPECT_EQ(Pixel(50, 40), kWhite);
  EXPECT_LT(gPopupFrameArt[0], 1);
  FrameArt();
  // A fresh rectangle is needed because the first call has already grown r; passing r again would
  // grow it by another 10 on each side.
  Rect again{20, 20, 40, 30};
  Draw(&again);
  EXPECT_GT(gPopupFrameArt[0], 0) << "the next call loads them";
  EXPECT_EQ(Pixel(10, 10), kPiece[1]);
}

// --- digits ---

class DigitsTest : public UiTest {
 protected:
  // The pop-up icon set: 20 tiles of 20 x 20; digit d of style 0 is white
  // ink of columns 2 .. 2 + w(d) - 1 and rows 4 .. 15, style 1 red.
  static int32_t Ink(int32_t d) { return 3 + d % 3; }
  void IconSet() {
    const int32_t w = 400, h = 20;
    std::vector<uint32_t> px(static_cast<size_t>(w * h), kMagenta);
    for (int32_t tile = 0; tile < 20; ++tile) {
      for (int32_t y = 4; y < 16; ++y) {
        // Ink widths differ by digit: 3 columns for 0, 4 for 1, 5 for 2, then 3 again for 3.
        // Layout by a fixed tile width would fail the column checks.
        for (int32_t x = 2; x < 2 + Ink(tile % 10); ++x) {
          px[static_cast<size_t>(y * w + tile * 20 + x)] = tile < 10 ? kWhite : kRed;
        }
      }
    }
    const int32_t set = LoadArt("gui/popupicons.tga", px, w, h, 52000, kMagenta);
    // A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_GT(set, 0);
    ASSERT_EQ(MakeSubTextureGrid(set, 20, 20, 20, 1, 0, 0, POPUP_ICON_FIRST_ID, 0, 0), 20);
  }
  void Draw(int32_t x, int32_t y, int32_t value, int32_t style, int32_t align) {
    ClearBackBuffer(kBlack);
    DrawDigits(x, y, value, style, align, nullptr);
  }
  // The columns of row y that hold ink, from x0 to x1.
  std::string Columns(int32_t x0, int32_t x1, int32_t y) {
    // One character per column: a dot for black, a hash for any other colour, so red ink counts as
    // well.
    std::string s;
    for (int32_t x = x0; x <= x1; ++x) s += Pixel(x, y) == kBlack ? '.' : '#';
    return s;
  }
};

TEST_F(DigitsTest, NumbersAreLaidOutByTheMeasuredInk) {
  IconSet();
  // "10": 1 is four columns wide, 0 three; advance = width + 1.
  Draw(50, 100, 10, 0, 0);
  EXPECT_EQ(Columns(49, 58, 100), ".####.###.") << "align 0 starts at x with a one-pixel gap";
  EXPECT_EQ(Pixel(50, 99), kBlack) << "the first ink row lands on y";
  EXPECT_EQ(Pixel(50, 111), kWhite);
  EXPECT_EQ(Pixel(50, 112), kBlack);
  // The left bound is the first ink column and the right bound is one past the last: digit 1 has
  // ink in columns 2..5, so 2 and 6.
  EXPECT_EQ(gDigitMetrics[1].left, 2);
  EXPECT_EQ(gDigitMetrics[1].right, 6);
  EXPECT_EQ(gDigitMetrics[1].top, 4);

  // For 10 the advances are 5 and 4, so W is 9. Align 1 starts at 100 - 9 = 91 and packs the
  // digits into 91..97. Align 2 puts the 1 at 100 + 0 - 9 / 2 = 96 and the 0 at 100 + 5 - 10 / 2 =
  // 100, which fills 96..102.
  struct Case {
    int32_t value, align;
    const char* ink;  // columns 88 .. 102
  } cases[] = {
      {10, 1, "...#######....."},   // W = 9: ends just left of 100, no gap
      {10, 2, "........#######"},   // centred on 100: digit k at off(k) - (W + k) / 2
      {0, 0, "............###"},
      {-5, 0, "............###"},  // zero or below draws the digit 0
      {10, 3, "..............."},   // unknown alignment: nothing
  };
  for (const Case& c : cases) {
    Draw(100, 100, c.value, 0, c.align);
    EXPECT_EQ(Columns(88, 102, 100), c.ink) << c.value << " align " << c.align;
  }

  // Style 1 draws the second row of tiles with style 0's widths.
  Draw(50, 100, 7, 1, 0);
  EXPECT_EQ(Pixel(50, 100), kRed);
}

TEST_F(DigitsTest, WithoutTheIconSetNothingIsDrawn) {
  Draw(50, 100, 42, 0, 0);
  EXPECT_EQ(Columns(40, 70, 100), std::string(31, '.'));
  // The flag stays 0 without the set, so missing art is not taken for measured digits.
  EXPECT_EQ(gDigitsMeasured, 0);
}

// --- small helpers ---

TEST_F(UiTest, DifficultyNamesByLevel) {
  // Level n from 0 to 4 uses text 602 + n, so 2 gives 604. Values outside that range, including
  // -1, fall back to the custom text 601.
  struct Case {
    int32_t level;
    const char16_t* name;
  } cases[] = {{-1, u"@601@CUSTOM"}, {0, u"@602@EASY"}, {2, u"@604@CHALLENGING"}, {4, u"@606@IMPOSSIBLE"},
               {5, u"@601@CUSTOM"},  {-2, u"@601@CUSTOM"}};
  for (const Case& c : cases) {
    gPlayers[0].words[11] = c.level;
    EXPECT_EQ(std::u16string(DifficultyName()), c.name) << c.level;
  }
  // While the main menu is up the set-up records count.
  gPlayerSetup[0].words[11] = 1;
  // The two records hold different levels, so the name shows which one was read.
  gPlayers[0].words[11] = 3;
  ShowScreen(SCREEN_MAIN_MENU);
  EXPECT_EQ(std::u16string(DifficultyName()), u"@603@NORMAL");
  // gPlayers is global, so the level is put back for later tests.
  gPlayers[0].words[11] = 0;
}

TEST_F(UiTest, ControlButtonSheetIsCutOnceIntoItsCells) {
  LoadStrategicMapButtons();
  EXPECT_EQ(gControlButtonSheet, 0) << "missing sheet: nothing cut";
  EXPECT_EQ(gControlButtonFirst, 0);
  ResetPopupArt();
  Solid("gui/StrategicMapButton.bmp", kBlue, 320, 350);
  LoadStrategicMapButtons();
  ASSERT_GT(gControlButtonSheet, 0);
  EXPECT_EQ(gControlButtonFirst, FindTexture(53010));
  EXPECT_GT(FindTexture(53044), 0);
  EXPECT_EQ(gPlayerBannerFirst, FindTexture(53100));
  const TextureRecord* banner = TextureRecordOf(FindTexture(53105));
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->sourceRect.left, 250);
  EXPECT_EQ(banner->sourceRect.top, 250);
  // Remembered to show that a further call keeps the loaded sheet instead of loading it again.
  const int32_t sheet = gControlButtonSheet;
  LoadStrategicMapButtons();
  EXPECT_EQ(gControlButtonSheet, sheet);
}
}  // namespace

namespace {

// The dropped rows have a text key and a language of 1 or 3, while 0 is asked for. A language of
// -1 belongs to no language and is kept.
TEST_F(UiTest, ChangingLanguageDropsOnlyOtherLanguagesMapTexts) {
  struct Entry {
    const char16_t* name;
    int32_t textKey, language;
    bool kept;
  } entries[] = {
      {u"plain art", 0, 0, true},   {u"text of 0", 1, 0, true},  {u"text of 1", 2, 1, false},
      {u"text of 3", 3, 3, false},  {u"no language", 4, -1, true},
  };
  std::vector<int32_t> slots;
  for (const Entry& e : entries) {
    const int32_t slot = AddPictureSet(e.name, 10, 20);
    ASSERT_GT(slot, 0);
    // The running slot count gives each set its own file name.
    gPictureSets.sets[slot].textures[0] = Solid("set" + std::to_string(slots.size()) + ".tga", kRed, 4, 4);
    gPictureSets.sets[slot].textKey = e.textKey;
    gPictureSets.sets[slot].language = e.language;
    slots.push_back(slot);
  }
  DropOtherLanguageMapArt(0);
  for (size_t i = 0; i < slots.size(); ++i) {
    const PictureSet& set = gPictureSets.sets[slots[i]];
    // An empty name marks a dropped set. slots[i] belongs to entries[i], because both are filled
    // in the same order.
    EXPECT_EQ(set.name[0] != 0, entries[i].kept) << i;
  }
  // gPictureSets is global, so the sets that were kept must be removed here too.
  for (int32_t slot : slots) ClearPictureSet(slot);
}

}  // namespace
