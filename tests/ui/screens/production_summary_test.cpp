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
#include "ui/map/game_bar.h"
#include "ui/screens/production_screen.h"

namespace {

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
    RecomputeAreaStatus(0);
    gProductionNation[PLAYER_GER] = 0;
    ShowScreen(SCREEN_MAP);
    ShowScreen(SCREEN_GAME_BAR);
    RedrawScreens(0, 1);
  }
  void TearDown() override {
    if (IsScreenShown(SCREEN_PRODUCTION_SUMMARY)) SetScreenLayerById(SCREEN_PRODUCTION_SUMMARY, 0);
    ResetProductionSummary();
    ResetProductionScreen();
    DestroyListWidget(&gGameBarList);
    UiTest::TearDown();
  }
  static std::u16string TextOf(const ListRow* row) {
    std::u16string text;
    for (int32_t c = 0; row != nullptr && c < row->cellCount; ++c) {
      if (row->cells[c].text != nullptr) text += row->cells[c].text;
    }
    return text;
  }
  // The areas of the entries, top to bottom (by their name rows).
  static std::vector<uint32_t> Order() {
    std::vector<std::pair<int32_t, uint32_t>> rows;
    for (int32_t r = 0; r < GetListRowCount(&gSummaryAreas); ++r) {
      const ListRow* row = GetListRow(&gSummaryAreas, r);
      if (row != nullptr && row->value >= 1 && row->value < 500) rows.push_back({row->posY, static_cast<uint32_t>(row->value)});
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
  const ListRow* building = RowOf(&gSummaryAreas, 2000000 + 1);
  ASSERT_NE(building, nullptr);
  EXPECT_EQ(TextOf(building), u"2") << "two infantry under construction in Berlin";
  EXPECT_EQ(TextOf(RowOf(&gSummaryAreas, 2000000 + 2)), u"0");
  const ListRow* output = RowOf(&gSummaryAreas, 1000000 + 1);
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(TextOf(output), std::u16string(1, static_cast<char16_t>(u'0' + CountFactoryPoints(PLAYER_GER, 1, nullptr, 0, false))));
  const ListRow* detail = RowOf(&gSummaryAreas, 3000000 + 1);
  ASSERT_NE(detail, nullptr);
  EXPECT_NE(TextOf(detail).find(u"2"), std::u16string::npos) << "an infantry chip with its count";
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
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(second, (std::vector<uint32_t>{first[1], first[0]}));
  EXPECT_EQ(first, (std::vector<uint32_t>{2, 1})) << "ascending: the Ruhr with nothing under construction first";
  RedrawScreens(0, 1);
  SaveScreenshot("production_summary_sorted");

  const uint32_t expected[] = {1800, 2200, 2600, 3000, 3400, 3600, 3600};
  for (uint32_t zoom : expected) {
    ClickOn(SCREEN_PRODUCTION_SUMMARY, SUMMARY_ZOOM_IN);
    EXPECT_EQ(gInsetZoom, zoom);
  }
  ClickOn(SCREEN_PRODUCTION_SUMMARY, SUMMARY_SORT_AREA);
  EXPECT_EQ(gInsetZoom, 1400u) << "a new build resets the zoom";
  for (int i = 0; i < 3; ++i) ClickOn(SCREEN_PRODUCTION_SUMMARY, SUMMARY_ZOOM_OUT);
  EXPECT_EQ(gInsetZoom, 1000u);
}

TEST_F(ProductionSummaryTest, TheNationFilterIsTheProductionScreensAndClosingTakesTheInset) {
  SwitchToScreen(SCREEN_PRODUCTION_SUMMARY, 1);
  ASSERT_NE(RowOf(&gSummaryControls, SUMMARY_NATION_FIRST + 1), nullptr);
  gProductionArea[PLAYER_GER] = 1;
  ClickOn(SCREEN_PRODUCTION_SUMMARY, SUMMARY_NATION_FIRST + 1);
  EXPECT_EQ(gProductionNation[PLAYER_GER], 1u);
  EXPECT_EQ(gProductionArea[PLAYER_GER], 1u) << "the shown area stays";
  EXPECT_EQ(Order().size(), 2u);
  SwitchToScreen(SCREEN_MAP, 1);
  EXPECT_FALSE(IsScreenShown(SCREEN_MAP_INSET));
}

}  // namespace
