// The production summary through the real window: after a production phase
// its totals and factory-area entries come from the records, sorting by a
// key twice reverses the order, the inset zoom keeps its bounds and a new
// build resets it, and the nation filter is the production screen's.

#include "ui/screens/production_summary.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/list_widget.h"
#include "engine/screens.h"
#include "rules/economy/production.h"
#include "tests/ui/screens/economy_screen_fixture.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_parts.h"
#include "game/startup/art_file.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_paint.h"
#include "ui/screens/production_screen.h"

namespace {

// Drives the production summary through simulated clicks and checks the rows, zoom and pixels that
// result. The fixture fills the shared game records, runs a production phase and shows the map and
// game bar, so each test starts with two factory areas, 1 (Berlin) and 2 (the Ruhr), and opens the
// summary itself. Tests then read the summary's list widgets back by row value, with the helpers
// turning rows into text or into an order of areas. Since records, textures and widgets are
// globals, teardown has to clear what a test leaves.
class ProductionSummaryTest : public EconomyScreenTest {
 protected:
  void SetUp() override {
    EconomyScreenTest::SetUp();
    // A second factory area, the Ruhr, and two infantry ordered in Berlin,
    // then the production phase pays for them.
    CreateUnits(18, PLAYER_GER, 1, 2, false, true, 0);
    gAreas[2].population = 2;
    RecomputeAreaStatus(0);
    for (int i = 0; i < 2; ++i) CreateUnits(UNIT_INFANTRY, PLAYER_GER, 1, 1, true, false, 0);
    RecomputeAreaStatus(0);
    ProductionPhase(PLAYER_GER);
    // Area status is derived from the units, so it is recomputed after each change: the phase
    // reads the new orders and the screen reads the phase's result.
    RecomputeAreaStatus(0);
    // Starts the nation filter at 0, so that the later click on nation 1 shows as a change.
    gProductionNation[PLAYER_GER] = 0;
    ShowScreen(SCREEN_MAP);
    ShowScreen(SCREEN_GAME_BAR);
    RedrawScreens(0, 1);
  }
  void TearDown() override {
    // A test may end with the summary still open; it is hidden before its state is reset.
    if (IsScreenShown(SCREEN_PRODUCTION_SUMMARY)) SetScreenLayerById(SCREEN_PRODUCTION_SUMMARY, 0);
    ResetProductionSummary();
    ResetProductionScreen();
    gAreaImageTextures[1] = gAreaImageTextures[2] = 0;
    DestroyListWidget(&gGameBarList);
    UiTest::TearDown();
  }
  // Joins the texts of a row's cells. A null row gives an empty string, so a missing row fails the
  // comparison instead of crashing the test.
  static std::u16string TextOf(const ListRow* row) {
    std::u16string text;
    for (int32_t c = 0; row != nullptr && c < row->cellCount; ++c) {
      if (row->cells[c].text != nullptr) text += row->cells[c].text;
    }
    return text;
  }
  // The areas of the entries, top to bottom (by their name rows).
  static std::vector<uint32_t> Order() {
    // Pairs of vertical position and area id: sorting them gives the order on screen, whatever
    // order the widget stores its rows in.
    std::vector<std::pair<int32_t, uint32_t>> rows;
    for (int32_t r = 0; r < GetListRowCount(&gSummaryAreas); ++r) {
      const ListRow* row = GetListRow(&gSummaryAreas, r);
      // The strict bounds accept areas 1 to 499 and leave out the entries' other rows, whose
      // values lie outside this band.
      if (row != nullptr && row->value > SUMMARY_AREA_NAME_FIRST && row->value < SUMMARY_AREA_NAME_FIRST + 500) {
        rows.push_back({row->posY, static_cast<uint32_t>(row->value - SUMMARY_AREA_NAME_FIRST)});
      }
    }
    std::sort(rows.begin(), rows.end());
    std::vector<uint32_t> order;
    for (const auto& r : rows) order.push_back(r.second);
    return order;
  }
};

TEST_F(ProductionSummaryTest, AfterAProductionPhaseItListsTheFactoryAreasWithTheirConstructions) {
  ClickOn(SCREEN_GAME_BAR, BAR_PRODUCTION_SUMMARY);
  ASSERT_TRUE(IsScreenShown(SCREEN_PRODUCTION_SUMMARY));
  EXPECT_TRUE(IsScreenShown(SCREEN_MAP_INSET)) << "with its inset map";
  EXPECT_EQ(Order(), (std::vector<uint32_t>{1, 2})) << "Berlin and the Ruhr, in id order";
  // A row's value is a base plus the area id: 2000000 + 1 is Berlin's construction count, 1000000
  // + 1 its output and 3000000 + 1 its detail row.
  const ListRow* building = RowOf(&gSummaryAreas, 2000000 + 1);
  ASSERT_NE(building, nullptr);
  EXPECT_EQ(TextOf(building), u"2") << "two infantry under construction in Berlin";
  EXPECT_EQ(TextOf(RowOf(&gSummaryAreas, 2000000 + 2)), u"0");
  const ListRow* output = RowOf(&gSummaryAreas, 1000000 + 1);
  ASSERT_NE(output, nullptr);
  // Builds the expected text from one digit, which holds only while the area has 0 to 9 factory
  // points.
  EXPECT_EQ(TextOf(output), std::u16string(1, static_cast<char16_t>(u'0' + CountFactoryPoints(PLAYER_GER, 1, nullptr, 0, false))));
  const ListRow* detail = RowOf(&gSummaryAreas, 3000000 + 1);
  ASSERT_NE(detail, nullptr);
  EXPECT_NE(TextOf(detail).find(u"2"), std::u16string::npos) << "an infantry chip with its count";
  // Each row's own help: the sort keys' texts are not the areas' (the name
  // rows' values stand apart from the controls').
  const int32_t screen = FindScreen(SCREEN_PRODUCTION_SUMMARY);
  char16_t help[HELP_TEXT_CHARACTERS] = {}, second[HELP_TEXT_CHARACTERS] = {};
  FindHelpText(screen, SUMMARY_SORT_NATION, help, second);
  EXPECT_NE(std::u16string(help).find(u"Sort key by nationality"), std::u16string::npos);
  EXPECT_EQ(std::u16string(help).find(u"Center map"), std::u16string::npos);
  FindHelpText(screen, SUMMARY_AREA_NAME_FIRST + 1, help, second);
  EXPECT_NE(std::u16string(help).find(u"Berlin"), std::u16string::npos);
  const ListRow* centres = RowOf(&gSummaryControls, SUMMARY_CENTRES);
  ASSERT_NE(centres, nullptr);
  EXPECT_EQ(TextOf(centres), u"2+0=2") << "Berlin's two resource centres";
  RedrawScreens(0, 1);
  SaveScreenshot("production_summary");
}

TEST_F(ProductionSummaryTest, SortingTwiceReversesAndTheZoomStaysInItsBounds) {
  SwitchToScreen(SCREEN_PRODUCTION_SUMMARY, 1);
  ClickOn(SCREEN_PRODUCTION_SUMMARY, SUMMARY_SORT_BUILDING);
  const std::vector<uint32_t> first = Order();
  ClickOn(SCREEN_PRODUCTION_SUMMARY, SUMMARY_SORT_BUILDING);
  const std::vector<uint32_t> second = Order();
  // Guards the indexing of both entries below.
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(second, (std::vector<uint32_t>{first[1], first[0]}));
  EXPECT_EQ(first, (std::vector<uint32_t>{2, 1})) << "ascending: the Ruhr with nothing under construction first";
  RedrawScreens(0, 1);
  SaveScreenshot("production_summary_sorted");

  // The zoom opens at 1400 and gains 400 a click: 1800 up to 3400, then 3800 is cut to 3600, and
  // the seventh click must leave it there.
  const uint32_t expected[] = {1800, 2200, 2600, 3000, 3400, 3600, 3600};
  for (uint32_t zoom : expected) {
    ClickOn(SCREEN_PRODUCTION_SUMMARY, SUMMARY_ZOOM_IN);
    EXPECT_EQ(gInsetZoom, zoom);
  }
  ClickOn(SCREEN_PRODUCTION_SUMMARY, SUMMARY_SORT_AREA);
  EXPECT_EQ(gInsetZoom, 1400u) << "a new build resets the zoom";
  // One step of 400 down from 1400 already reaches 1000; the further clicks must not go below it.
  for (int i = 0; i < 3; ++i) ClickOn(SCREEN_PRODUCTION_SUMMARY, SUMMARY_ZOOM_OUT);
  EXPECT_EQ(gInsetZoom, 1000u);
}

TEST_F(ProductionSummaryTest, TheNationFilterIsTheProductionScreensAndClosingTakesTheInset) {
  SwitchToScreen(SCREEN_PRODUCTION_SUMMARY, 1);
  ASSERT_NE(RowOf(&gSummaryControls, SUMMARY_NATION_FIRST + 1), nullptr);
  // Chosen before the filter is clicked, to show that the click changes the nation without
  // clearing the area.
  gProductionArea[PLAYER_GER] = 1;
  ClickOn(SCREEN_PRODUCTION_SUMMARY, SUMMARY_NATION_FIRST + 1);
  EXPECT_EQ(gProductionNation[PLAYER_GER], 1u);
  EXPECT_EQ(gProductionArea[PLAYER_GER], 1u) << "the shown area stays";
  EXPECT_EQ(Order().size(), 2u);
  SwitchToScreen(SCREEN_MAP, 1);
  EXPECT_FALSE(IsScreenShown(SCREEN_MAP_INSET));
}

TEST_F(ProductionSummaryTest, EachFactoryAreaShowsItsSilhouetteInItsOwnersColourFittedToItsBox) {
  struct Case {
    uint32_t area;
    int32_t w, h;
    int32_t shownW, shownH;  // fitted into 65 x 50
  };
  // The smaller ratio decides the fit. Area 1 is bound by width: 65/130 = 0.5 against 50/80 =
  // 0.625, giving 65 x 40. Area 2 is bound by height: 50/100 = 0.5, giving 20 x 50.
  const Case cases[] = {{1, 130, 80, 65, 40}, {2, 40, 100, 20, 50}};
  for (const Case& c : cases) {
    // The picture starts filled with the key colour that LoadArt is given below; a white ellipse
    // is then drawn over it, touching all four edges, so its middle is sure to be opaque.
    std::vector<uint32_t> px(static_cast<size_t>(c.w * c.h), 0xFFFF00FFu);
    for (int32_t y = 0; y < c.h; ++y) {
      for (int32_t x = 0; x < c.w; ++x) {
        const double dx = (x + 0.5) / c.w - 0.5, dy = (y + 0.5) / c.h - 0.5;
        if (dx * dx + dy * dy < 0.25) px[static_cast<size_t>(y * c.w + x)] = 0xFFFFFFFFu;
      }
    }
    gAreaImageTextures[c.area] =
        LoadArt("map/region00" + std::to_string(c.area) + ".tga", px, c.w, c.h, 1000 + c.area, 0xFFFF00FFu);
    // A texture id above zero also matters later, where the silhouette's cell is found by
    // comparing ids.
    ASSERT_GT(gAreaImageTextures[c.area], 0);
  }
  // Germany's map colour (the art file's, which this fixture does not read).
  gPlayerColours[PLAYER_GER].colours[0] = 0xFF6E7F9Au;
  ClickOn(SCREEN_GAME_BAR, BAR_PRODUCTION_SUMMARY);
  ASSERT_TRUE(IsScreenShown(SCREEN_PRODUCTION_SUMMARY));
  RedrawScreens(0, 1);
  std::vector<uint32_t> frame(static_cast<size_t>(width_ * height_));
  // The pitch is four bytes a pixel without padding, so pixel (x, y) is at y * width_ + x.
  ASSERT_TRUE(PlatformReadBackBuffer(nullptr, frame.data(), width_ * 4));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    const ListRow* name = RowOf(&gSummaryAreas, SUMMARY_AREA_NAME_FIRST + int32_t(c.area));
    ASSERT_NE(name, nullptr);
    const ListCell* silhouette = nullptr;
    for (int32_t k = 0; k < name->cellCount; ++k) {
      if (name->cells[k].picture == gAreaImageTextures[c.area]) silhouette = &name->cells[k];
    }
    ASSERT_NE(silhouette, nullptr) << "the area's region picture beside its name";
    EXPECT_EQ(silhouette->pictureColour, GetAreaFillColor(c.area, false));
    EXPECT_NE(silhouette->pictureColour, 0xFFFFFFFFu) << "Germany's colour, not the picture's white";
    // A scale of 4000 is full size: a ratio of 0.5 is 2000, and 130 * 2000 / 4000 = 65. The
    // tolerance of 1 allows for rounding.
    EXPECT_NEAR(c.w * silhouette->scale / 4000.0, c.shownW, 1.0);
    EXPECT_NEAR(c.h * silhouette->scale / 4000.0, c.shownH, 1.0);
    // Centred in the 65 x 50 box at x 290 of the entry's line.
    const int32_t left = name->posX + silhouette->x, top = name->posY + silhouette->y;
    // Area 2 leaves 65 - 20 = 45 to share, so its left margin is 22 or 23, hence the tolerance.
    EXPECT_NEAR(left - 290, (65 - c.shownW) / 2, 1);
    // The box is 50 high and centred on the row's posY, so its top is 25 above; area 1 sits (50 -
    // 40) / 2 = 5 below that.
    EXPECT_EQ(top - (name->posY - 25), (50 - c.shownH) / 2);
    // Drawn: the middle of the silhouette shows the owner's colour.
    const int32_t cx = gSummaryAreas.outer.left + left + c.shownW / 2;
    const int32_t cy = gSummaryAreas.outer.top + top + c.shownH / 2;
    // The mask drops the alpha byte, leaving the colour set above.
    EXPECT_EQ(frame[static_cast<size_t>(cy * width_ + cx)] & 0xFFFFFFu, 0x6E7F9Au);
  }
  gPlayerColours[PLAYER_GER].colours[0] = 0;
  // Clicking the silhouette, part of the name's row, centres the inset on
  // the area.
  const ListRow* ruhr = RowOf(&gSummaryAreas, SUMMARY_AREA_NAME_FIRST + 2);
  // Cell 1 holds the silhouette; 10 and 25 are half of its 20 x 50, so the click lands in its
  // middle.
  const int32_t x = gSummaryAreas.outer.left + ruhr->posX + ruhr->cells[1].x + 10;
  const int32_t y = gSummaryAreas.outer.top + ruhr->posY + ruhr->cells[1].y + 25;
  // Confirms the point belongs to the area list, so that a wrong position is not mistaken for a
  // click without effect.
  ASSERT_EQ(ListWidgetHitTest(x, y, false, false, 0, false).widget, &gSummaryAreas);
  Click(x, y);
  Frames(3);
  EXPECT_EQ(gLastClickedArea, 2u);
  RedrawScreens(0, 1);
  SaveScreenshot("production_summary_silhouettes");
}

}  // namespace
