// The research screen and its allocation pop-up through the real window:
// the grid's cells from the research tables, buying a step and giving it
// back (the factory point returns to its area), buying with Shift held until
// the purchase bound, the pop-up's close control, and the disabled grid
// outside the production phase.

#include "ui/screens/research_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/list_widget.h"
#include "engine/screens.h"
#include "game/records/research_tables.h"
#include "rules/economy/research.h"
#include "rules/economy/research_purchase.h"
#include "tests/ui/screens/economy_screen_fixture.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_parts.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/game_bar.h"
#include "ui/screens/production_screen.h"

namespace {

constexpr int32_t kInfantryRow = 0;  // the grid's first line
constexpr int32_t kLandAttackColumn = 6;

class ResearchScreenTest : public EconomyScreenTest {
 protected:
  void SetUp() override {
    EconomyScreenTest::SetUp();
    // Infantry: Land attack 3 at the start of the scenario, 2 points gathered.
    SetTypeValue(UNIT_INFANTRY, ATTR_LAND_ATTACK, 3);
    gResearchBase[UNIT_INFANTRY][ATTR_LAND_ATTACK] = 3;
    SetResearchPoints(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
    ClearResearchAdjust();
    // The world-standard bound of the shipped scenarios (this small one has
    // none): research far ahead of the world standard is slowed.
    gTechWsLimit[0] = 4;
    gTechWsLimit[1] = 2;
    gTechWsLimit[2] = 1;
    ShowScreen(SCREEN_MAP);
    ShowScreen(SCREEN_GAME_BAR);
    RedrawScreens(0, 1);
  }
  void TearDown() override {
    for (int32_t id : {SCREEN_RESEARCH_ALLOCATION, SCREEN_RESEARCH}) {
      if (IsScreenShown(id)) SetScreenLayerById(id, 0);
    }
    ResetResearchScreens();
    ResetProductionScreen();
    DestroyListWidget(&gGameBarList);
    UiTest::TearDown();
  }
  static int32_t Cell() { return ResearchCellValue(kInfantryRow, UNIT_INFANTRY, ATTR_LAND_ATTACK); }
  static std::u16string TextOf(const ListRow* row) {
    std::u16string text;
    for (int32_t c = 0; row != nullptr && c < row->cellCount; ++c) {
      if (row->cells[c].text != nullptr) text += row->cells[c].text;
    }
    return text;
  }
  static int32_t Gathered() { return GetResearchPoints(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK); }
};

TEST_F(ResearchScreenTest, ACellOpensThePopUpWhichBuysAStepAndGivesItBack) {
  ClickOn(SCREEN_GAME_BAR, BAR_RESEARCH);
  ASSERT_TRUE(IsScreenShown(SCREEN_RESEARCH));
  const int32_t cost = ResearchCost(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, nullptr, nullptr);
  ASSERT_LT(cost, RESEARCH_IMPOSSIBLE);
  const ListRow* cell = RowOf(&gResearchGridList, Cell());
  ASSERT_NE(cell, nullptr);
  const std::string costText = std::to_string(cost);
  EXPECT_EQ(TextOf(cell), u"3 (2/" + std::u16string(costText.begin(), costText.end()) + u")");
  EXPECT_EQ(cell->posX, 213 + 90 * kLandAttackColumn);
  EXPECT_EQ(RowOf(&gResearchGridList, ResearchCellValue(kInfantryRow, UNIT_INFANTRY, ATTR_AIR_ATTACK)), nullptr)
      << "no cell for an attribute the type does not have";
  RedrawScreens(0, 1);
  SaveScreenshot("research_screen");

  ClickOn(SCREEN_RESEARCH, Cell());
  ASSERT_TRUE(IsScreenShown(SCREEN_RESEARCH_ALLOCATION));
  EXPECT_EQ(gSelectedResearchType, static_cast<uint32_t>(UNIT_INFANTRY));
  EXPECT_EQ(gSelectedResearchAttribute, static_cast<uint32_t>(ATTR_LAND_ATTACK));
  EXPECT_EQ(RowOf(&gResearchGridList, Cell())->state & 2, 2) << "the chosen cell is lit";
  SaveScreenshot("research_allocation");

  const int32_t factories = gUiHooks.FactoryPointsLeft(1, PLAYER_GER);
  const int32_t buyable = ResearchPointsBuyable(PLAYER_GER);
  ASSERT_GE(buyable, 1);
  ClickOn(SCREEN_RESEARCH_ALLOCATION, RESEARCH_INCREASE);
  EXPECT_EQ(gResearchAdjust[UNIT_INFANTRY][ATTR_LAND_ATTACK], 1);
  EXPECT_EQ(Gathered(), 3);
  EXPECT_EQ(gUiHooks.FactoryPointsLeft(1, PLAYER_GER), factories - 1) << "the step was built from Berlin's factory";
  EXPECT_EQ(ResearchPointsBuyable(PLAYER_GER), buyable - 1);
  EXPECT_EQ(TextOf(RowOf(&gResearchAllocationList, 11)), u"1") << "the pop-up shows the step bought";
  ASSERT_NE(RowOf(&gResearchGridList, RESEARCH_BEAKER_ROW), nullptr) << "the bubbling beaker of research bought";
  RedrawScreens(0, 1);
  SaveScreenshot("research_bought");

  ClickOn(SCREEN_RESEARCH_ALLOCATION, RESEARCH_DECREASE);
  EXPECT_EQ(gResearchAdjust[UNIT_INFANTRY][ATTR_LAND_ATTACK], 0);
  EXPECT_EQ(Gathered(), 2);
  EXPECT_EQ(gUiHooks.FactoryPointsLeft(1, PLAYER_GER), factories) << "the factory point is back in Berlin";
  // A decrease with nothing bought changes nothing.
  ClickOn(SCREEN_RESEARCH_ALLOCATION, RESEARCH_DECREASE);
  EXPECT_EQ(Gathered(), 2);

  // The close control has its picture from the start and closes the pop-up.
  ClickOn(SCREEN_RESEARCH_ALLOCATION, RESEARCH_CLOSE);
  EXPECT_FALSE(IsScreenShown(SCREEN_RESEARCH_ALLOCATION));
  EXPECT_TRUE(IsScreenShown(SCREEN_RESEARCH));
}

TEST_F(ResearchScreenTest, WithShiftHeldStepsAreBoughtUntilTheBound) {
  SwitchToScreen(SCREEN_RESEARCH, 1);
  ClickOn(SCREEN_RESEARCH, Cell());
  const int32_t bound = ResearchStepLimit(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK);
  const int32_t buyable = ResearchPointsBuyable(PLAYER_GER);
  ASSERT_TRUE(PlatformInjectKey(VK_SHIFT, true));
  Frames(2);
  ClickOn(SCREEN_RESEARCH_ALLOCATION, RESEARCH_INCREASE);
  const int32_t bought = gResearchAdjust[UNIT_INFANTRY][ATTR_LAND_ATTACK];
  EXPECT_GE(bought, 1);
  EXPECT_EQ(bought, std::min(bound, buyable)) << "as many as the bound and the factories allow";
  EXPECT_EQ(BuyResearch(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, 1), 1) << "no further step can be bought";
  // Shift held gives every step back at once.
  ClickOn(SCREEN_RESEARCH_ALLOCATION, RESEARCH_DECREASE);
  ASSERT_TRUE(PlatformInjectKey(VK_SHIFT, false));
  Frames(2);
  EXPECT_EQ(gResearchAdjust[UNIT_INFANTRY][ATTR_LAND_ATTACK], 0);
  EXPECT_EQ(Gathered(), 2);
  EXPECT_EQ(ResearchPointsBuyable(PLAYER_GER), buyable);
}

TEST_F(ResearchScreenTest, OutsideTheProductionPhaseEveryCellIsDisabled) {
  gPhase = 2;
  SwitchToScreen(SCREEN_RESEARCH, 1);
  const ListRow* cell = RowOf(&gResearchGridList, Cell());
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->state, 4);
  int32_t x = 0, y = 0;
  EXPECT_FALSE(FindRowPoint(Cell(), &x, &y, FindScreen(SCREEN_RESEARCH), 2)) << "a disabled cell takes no click";
}

}  // namespace
