// The production screen through the real window: building a unit takes its
// cost and lists it in its pipeline box, disbanding asks and refunds, the
// right button holds a unit, the overview and the area keys, and the
// disabled controls outside the production phase.

#include "ui/screens/production_screen.h"

#include <gtest/gtest.h>

#include "engine/list_widget.h"
#include "engine/screens.h"
#include "game/state/state_queries.h"
#include "rules/economy/research.h"
#include "rules/economy/resources.h"
#include "ui/frame/screen_parts.h"
#include "tests/ui/screens/economy_screen_fixture.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/game_bar.h"

namespace {

// Drives Germany's production screen by clicking rows by their value and checks both the rows and
// the game state behind them: factory points, resource pools and units under construction. SetUp
// selects Berlin, area 1, with no nation filter; area 0 stands for the overview. Yes/no questions
// are answered by the base fixture's pump step, which takes the next entry of gAnswers and notes
// the text in gQuestions, so an answer must be queued before the click that asks. A row state of 4
// means disabled.
class ProductionScreenTest : public EconomyScreenTest {
 protected:
  void SetUp() override {
    EconomyScreenTest::SetUp();
    gProductionArea[PLAYER_GER] = 1;
    gProductionNation[PLAYER_GER] = 0;
  }
  void TearDown() override {
    if (IsScreenShown(SCREEN_PRODUCTION)) SetScreenLayerById(SCREEN_PRODUCTION, 0);
    ResetProductionScreen();
    DestroyListWidget(&gGameBarList);
    UiTest::TearDown();
  }
  void Open() {
    SwitchToScreen(SCREEN_PRODUCTION, 1);
    ASSERT_TRUE(IsScreenShown(SCREEN_PRODUCTION));
  }
  // Counts what is left in Berlin, so the number falls when a build commits a point and rises when
  // the build is given back.
  static int32_t FreeFactoryPoints() { return gUiHooks.FactoryPointsLeft(1, PLAYER_GER); }
  // An arrow key held until the screen has acted on it once, then let go
  // (a held arrow key repeats, as it does for a person).
  void PressArrow(uint32_t key) {
    // Either value may change, depending on the arrow: left and right step the nation filter, down
    // steps the area.
    const uint32_t nation = gProductionNation[PLAYER_GER], area = gProductionArea[PLAYER_GER];
    ASSERT_TRUE(PlatformInjectKey(key, true));
    // The key is let go as soon as one of them changes, since a longer hold would repeat and step
    // twice. An arrow that changes nothing ends the wait after 30 frames.
    for (int32_t i = 0; i < 30 && nation == gProductionNation[PLAYER_GER] && area == gProductionArea[PLAYER_GER]; ++i) {
      Frames(1);
    }
    ASSERT_TRUE(PlatformInjectKey(key, false));
    // Lets the screen see the release before a test presses the next arrow.
    Frames(2);
  }
  // Boxes count from 1 but their lists from 0, so box 1 is gProductionBoxLists[0]. The hold flag
  // is part of the row's value: a held chip is not found with onHold false, and the result is then
  // null.
  static ListRow* Chip(int32_t box, uint32_t type, bool onHold) {
    return RowOf(&gProductionBoxLists[box - 1], ProductionChipValue(box, type, onHold));
  }
};

TEST_F(ProductionScreenTest, BuildingAUnitTakesItsCostAndListsItInItsBox) {
  Open();
  SaveScreenshot("production_before");
  // Read before the build, as the later check is relative to it.
  const int32_t factories = FreeFactoryPoints();
  ASSERT_GE(factories, 1) << "Berlin has a factory " << gAreas[1].owner << " fp " << gAreas[1].factoryPoints << " used " << gAreas[1].factoryPointsUsed << " n18 " << CountUnits(0, 1, 18) << " cf " << CountFactoryPoints(1, 1, nullptr, 0, false) << " mult " << gNations[1].factoryMultiplier << " units " << gUnitCount << " kind " << gAreas[1].kind << " gAreaCount " << gAreaCount;
  ListRow* infantry = RowOf(&gProductionList, PROD_BUILD_FIRST + UNIT_INFANTRY);
  ASSERT_NE(infantry, nullptr);
  ASSERT_LT(infantry->state, 4) << "Berlin may build infantry";

  ClickOn(SCREEN_PRODUCTION, PROD_BUILD_FIRST + UNIT_INFANTRY);
  EXPECT_EQ(UnitsUnderConstruction(PLAYER_GER, UNIT_INFANTRY), 1);
  EXPECT_EQ(FreeFactoryPoints(), factories - 1) << "the first turn's factory point is committed";
  // The Cost in turns is also the box number: a unit of Cost 3 would stand in box 3.
  const int32_t cost = GetUnitLevel(PLAYER_GER, UNIT_INFANTRY, ATTR_COST);
  ListRow* chip = Chip(cost, UNIT_INFANTRY, false);
  ASSERT_NE(chip, nullptr) << "listed in the box of its Cost in turns";
  // The count may stand in any cell of the chip, so all of them are searched for a text that is
  // exactly 1.
  bool countShown = false;
  for (int32_t c = 0; c < chip->cellCount; ++c) {
    if (chip->cells[c].text != nullptr && std::u16string(chip->cells[c].text) == u"1") countShown = true;
  }
  EXPECT_TRUE(countShown);
  RedrawScreens(0, 1);
  SaveScreenshot("production_built");

  // The right button holds it, and the held chip takes its place.
  ClickOn(SCREEN_PRODUCTION, Chip(cost, UNIT_INFANTRY, false)->value, true);
  // From here on the chip must be looked up as held, because its value has changed.
  ASSERT_NE(Chip(cost, UNIT_INFANTRY, true), nullptr);
  EXPECT_EQ(Chip(cost, UNIT_INFANTRY, false), nullptr);

  // Disbanding a unit of Cost above 1 asks first; no keeps it, yes refunds.
  const uint32_t pool = gAreas[1].resPool;
  // With no answer queued the pump step says no, so the yes further down has to be queued, while
  // this no only spells out the default.
  gAnswers = {YES_NO_NO};
  ClickOn(SCREEN_PRODUCTION, ProductionChipValue(cost, UNIT_INFANTRY, true));
  ASSERT_EQ(gQuestions.size(), 1u);
  EXPECT_EQ(gQuestions[0], u"Disband Infantry Y/N?");
  EXPECT_EQ(UnitsUnderConstruction(PLAYER_GER, UNIT_INFANTRY), 1);
  gAnswers = {YES_NO_YES};
  ClickOn(SCREEN_PRODUCTION, ProductionChipValue(cost, UNIT_INFANTRY, true));
  EXPECT_EQ(UnitsUnderConstruction(PLAYER_GER, UNIT_INFANTRY), 0);
  // The pool was read after the infantry had been paid for, so giving the unit back must not leave
  // less than that.
  EXPECT_GE(gAreas[1].resPool, pool);
  EXPECT_EQ(Chip(cost, UNIT_INFANTRY, true), nullptr);
}

TEST_F(ProductionScreenTest, AResearchPointIsBuiltAndGivenBackWithoutAQuestion) {
  Open();
  const int32_t factories = FreeFactoryPoints();
  // Type 21 is the research point. It is counted in gResearchPointPool and not looked for among
  // the units under construction.
  ClickOn(SCREEN_PRODUCTION, PROD_BUILD_FIRST + 21);
  EXPECT_EQ(gResearchPointPool[PLAYER_GER][1], 1);
  EXPECT_EQ(gUiHooks.ResearchPointsHeld(PLAYER_GER), 1);
  ASSERT_NE(Chip(1, 21, false), nullptr) << "held research points stand in box 1";
  ClickOn(SCREEN_PRODUCTION, ProductionChipValue(1, 21, false));
  // The infantry's disbanding asks because its Cost is above 1; a point in box 1 goes back at
  // once.
  EXPECT_TRUE(gQuestions.empty());
  EXPECT_EQ(gResearchPointPool[PLAYER_GER][1], 0);
  EXPECT_EQ(FreeFactoryPoints(), factories);
}

TEST_F(ProductionScreenTest, TheTitleSwitchesToTheOverviewWhereNothingCanBeBuilt) {
  Open();
  ClickOn(SCREEN_PRODUCTION, PROD_TITLE);
  // Area 0 is the overview. The area left behind is kept in gLastProductionArea, and the second
  // click on the title returns to it.
  EXPECT_EQ(gProductionArea[PLAYER_GER], 0u);
  EXPECT_EQ(gLastProductionArea, 1u);
  EXPECT_EQ(RowOf(&gProductionList, PROD_BUILD_FIRST + UNIT_INFANTRY)->state, 4);
  RedrawScreens(0, 1);
  SaveScreenshot("production_overview");
  ClickOn(SCREEN_PRODUCTION, PROD_TITLE);
  EXPECT_EQ(gProductionArea[PLAYER_GER], 1u) << "back to the area shown before";
}

TEST_F(ProductionScreenTest, TheAreaButtonsHaveTheirOwnKeysAndOutsideProductionAllIsDisabled) {
  Open();
  const ListRow* previous = RowOf(&gProductionList, PROD_PREVIOUS_AREA);
  const ListRow* next = RowOf(&gProductionList, PROD_NEXT_AREA);
  ASSERT_NE(previous, nullptr);
  ASSERT_NE(next, nullptr);
  // A button row's data holds its key, so the two area buttons must differ here.
  EXPECT_EQ(previous->data, ',');
  EXPECT_NE(next->data, previous->data);
  // Berlin is Germany's only factory area: stepping comes back to it.
  ClickOn(SCREEN_PRODUCTION, PROD_NEXT_AREA);
  EXPECT_EQ(gProductionArea[PLAYER_GER], 1u);

  // The phase changes while the screen is already open, so the rows show it only after the refresh
  // below.
  gPhase = 2;
  // Read before the refresh, because the preview works on the pools themselves and has to restore
  // them.
  const uint32_t pool = gAreas[1].resPool;
  RefreshScreen(SCREEN_PRODUCTION, false);
  RedrawScreens(0, 1);
  EXPECT_EQ(gAreas[1].resPool, pool) << "the movement-phase preview puts the pools back";
  // The casts give the list a single element type, without which the loop over a braced list would
  // not compile.
  for (uint32_t type : {static_cast<uint32_t>(UNIT_INFANTRY), static_cast<uint32_t>(UNIT_ARMOR), 21u}) {
    EXPECT_EQ(RowOf(&gProductionList, PROD_BUILD_FIRST + static_cast<int32_t>(type))->state, 4) << type;
  }
  EXPECT_EQ(RowOf(&gProductionList, PROD_BUILD_ALL_SUPPLIES)->state, 4);
  SaveScreenshot("production_movement_phase");
}

TEST_F(ProductionScreenTest, ANationButtonFiltersTheOverviewAndTheArrowKeysCycleThroughTheFilters) {
  Open();
  // A nation button's value is the first one plus the nation's number, and Germany is 1.
  const int32_t germany = PROD_NATION_FIRST + 1;
  ASSERT_NE(RowOf(&gProductionList, germany), nullptr) << "Germany's factories give it a button";
  ClickOn(SCREEN_PRODUCTION, germany);
  EXPECT_EQ(gProductionNation[PLAYER_GER], 1u);
  EXPECT_EQ(gProductionArea[PLAYER_GER], 0u) << "the overview of the nation";
  // The state is tested as a bit, so other bits set on the button do not matter.
  EXPECT_EQ(RowOf(&gProductionList, germany)->state & 2, 2) << "its button is selected";
  RedrawScreens(0, 1);
  SaveScreenshot("production_nation_overview");

  // Right arrow: past the last button the filter goes off, then on again.
  PressArrow(VK_RIGHT);
  // Germany's is the only nation button in this game, so the cycle has just two stops, 0 and 1,
  // and either arrow moves to the other.
  EXPECT_EQ(gProductionNation[PLAYER_GER], 0u);
  PressArrow(VK_RIGHT);
  EXPECT_EQ(gProductionNation[PLAYER_GER], 1u);
  PressArrow(VK_LEFT);
  EXPECT_EQ(gProductionNation[PLAYER_GER], 0u);
  // Down steps to the first area of the player.
  PressArrow(VK_DOWN);
  // Starts from the overview, area 0, which the nation button had selected.
  EXPECT_EQ(gProductionArea[PLAYER_GER], 1u);
}

// The other tests open the screen with SwitchToScreen; this one needs the map and the game bar
// shown and drawn first, so that there is a button to click.
TEST_F(ProductionScreenTest, TheGameBarOpensIt) {
  ShowScreen(SCREEN_MAP);
  ShowScreen(SCREEN_GAME_BAR);
  RedrawScreens(0, 1);
  ClickOn(SCREEN_GAME_BAR, BAR_PRODUCTION);
  EXPECT_TRUE(IsScreenShown(SCREEN_PRODUCTION));
  // A build row shows that the screen's list was filled as well as the screen shown.
  EXPECT_NE(RowOf(&gProductionList, PROD_BUILD_FIRST + UNIT_INFANTRY), nullptr);
}

}  // namespace
