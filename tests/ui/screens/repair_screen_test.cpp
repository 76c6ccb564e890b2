// The repair screen through the real window: opened from the game bar, it
// lists Germany's damaged installations; a repair button pays the repair
// supply (from the bank, or by taking supply units) and takes one damage step
// off the unit; a button is disabled without the supplies or outside the
// movement and production phases; the list sorts by area, type and nation,
// a second click on a key reversing it, and keeps its scroll position.

#include "ui/screens/repair_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/list_widget.h"
#include "engine/script_file.h"
#include "engine/screens.h"
#include "game/records/unit_slots.h"
#include "rules/movement/supply_spending.h"
#include "tests/ui/screens/economy_screen_fixture.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/game_bar.h"
#include "ui/tutorial/tutorial_interpreter.h"
#include "ui/tutorial/tutorial_script.h"
#include "platform/clock.h"
#include "platform/render.h"

namespace {

class RepairScreenTest : public EconomyScreenTest {
 protected:
  void SetUp() override {
    EconomyScreenTest::SetUp();
    gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;
    gBankedSupply[PLAYER_GER] = 12;
    factory_ = FirstUnit(UNIT_FACTORY, 1);
    rail_ = FirstUnit(UNIT_RAIL_LINE, 2);
    ASSERT_NE(factory_, 0u);
    ASSERT_NE(rail_, 0u);
    gUnits[factory_].damage = 2;
    gUnits[rail_].damage = 1;
    ShowScreen(SCREEN_MAP);
    ShowScreen(SCREEN_GAME_BAR);
    RefreshScreen(SCREEN_GAME_BAR, false);
    RedrawScreens(0, 1);
  }
  void TearDown() override {
    if (IsScreenShown(SCREEN_REPAIR)) SetScreenLayerById(SCREEN_REPAIR, 0);
    ResetRepairScreen();
    DestroyListWidget(&gGameBarList);
    UiTest::TearDown();
  }

  static uint32_t FirstUnit(uint32_t type, uint32_t area) {
    for (uint32_t u = 1; u < gUnitCount && u < UNIT_SLOTS; ++u) {
      if (IsLiveUnit(u) && gUnits[u].type == type && gUnits[u].area == area && gUnits[u].owner == PLAYER_GER) return u;
    }
    return 0;
  }
  void Open() {
    ClickOn(SCREEN_GAME_BAR, BAR_REPAIR);
    ASSERT_TRUE(IsScreenShown(SCREEN_REPAIR));
  }
  static std::u16string TextOf(const ListRow* row) {
    std::u16string text;
    for (int32_t c = 0; row != nullptr && c < row->cellCount; ++c) {
      if (row->cells[c].text != nullptr) text += row->cells[c].text;
    }
    return text;
  }
  static const ListRow* Button(uint32_t unit) { return RowOf(&gRepairList, REPAIR_BUTTON_FIRST + int32_t(unit)); }
  // The listed units, top to bottom (by their area-name rows).
  static std::vector<uint32_t> Order() {
    std::vector<std::pair<int32_t, uint32_t>> rows;
    for (int32_t r = 0; r < GetListRowCount(&gRepairList); ++r) {
      const ListRow* row = GetListRow(&gRepairList, r);
      if (row != nullptr && row->value > REPAIR_AREA_FIRST) {
        rows.push_back({row->posY, static_cast<uint32_t>(row->value - REPAIR_AREA_FIRST)});
      }
    }
    std::sort(rows.begin(), rows.end());
    std::vector<uint32_t> order;
    for (const auto& r : rows) order.push_back(r.second);
    return order;
  }

  uint32_t factory_ = 0;
  uint32_t rail_ = 0;
};

TEST_F(RepairScreenTest, ARepairFromTheGameBarPaysTheBankAndTakesOffOneDamageStep) {
  Open();
  EXPECT_EQ(Order(), (std::vector<uint32_t>{factory_, rail_})) << "the damaged units in id order";
  EXPECT_EQ(TextOf(RowOf(&gRepairControls, REPAIR_SUPPLIES)), u"12");
  ASSERT_NE(Button(factory_), nullptr);
  EXPECT_LT(Button(factory_)->state, 4);
  RedrawScreens(0, 1);
  SaveScreenshot("repair_screen");

  ClickOn(SCREEN_REPAIR, REPAIR_BUTTON_FIRST + int32_t(factory_));
  EXPECT_EQ(gUnits[factory_].damage, 1);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 12u - SUPPLY_REPAIR_COST);
  EXPECT_EQ(std::u16string(gPopupText), u"Factory is repaired");
  EXPECT_EQ(TextOf(RowOf(&gRepairControls, REPAIR_SUPPLIES)), u"7") << "the list is rebuilt with the bank";

  // The rail line's last damage step: it leaves the list.
  ClickOn(SCREEN_REPAIR, REPAIR_BUTTON_FIRST + int32_t(rail_));
  EXPECT_EQ(gUnits[rail_].damage, 0);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 2u);
  EXPECT_EQ(Order(), (std::vector<uint32_t>{factory_}));

  // Two points left: the button is disabled and says why; nothing is paid.
  ASSERT_NE(Button(factory_), nullptr);
  EXPECT_EQ(Button(factory_)->state, 4);
  int32_t x = 0, y = 0;
  EXPECT_FALSE(FindRowPoint(REPAIR_BUTTON_FIRST + int32_t(factory_), &x, &y, FindScreen(SCREEN_REPAIR), 2))
      << "a disabled button takes no click";
  RepairListedUnit(REPAIR_BUTTON_FIRST + int32_t(factory_));
  EXPECT_EQ(gUnits[factory_].damage, 1);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 2u);
  RedrawScreens(0, 1);
  SaveScreenshot("repair_screen_short_of_supplies");
}

TEST_F(RepairScreenTest, WithoutBankedSupplyARepairTakesFiveSupplyUnits) {
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 0;
  CreateUnits(UNIT_SUPPLY, PLAYER_GER, 1, 1, false, true, 0);
  const uint32_t supply = FirstUnit(UNIT_SUPPLY, 1);
  ASSERT_NE(supply, 0u);
  gUnits[supply].multiplicity = 6;
  RecomputeAreaStatus(0);
  Open();
  EXPECT_EQ(TextOf(RowOf(&gRepairControls, REPAIR_SUPPLIES)), u"6");
  ClickOn(SCREEN_REPAIR, REPAIR_BUTTON_FIRST + int32_t(factory_));
  EXPECT_EQ(gUnits[factory_].damage, 1);
  EXPECT_EQ(TextOf(RowOf(&gRepairControls, REPAIR_SUPPLIES)), u"1") << "five of the six are taken for the repair";
  ASSERT_NE(Button(rail_), nullptr);
  EXPECT_EQ(Button(rail_)->state, 4) << "one supply unit does not pay a repair";
}

TEST_F(RepairScreenTest, OutsideMovementAndProductionEveryButtonIsDisabled) {
  for (uint32_t phase : {3u, 5u}) {
    SCOPED_TRACE(phase);
    gPhase = phase;
    SwitchToScreen(SCREEN_REPAIR, 1);
    ASSERT_NE(Button(factory_), nullptr);
    EXPECT_EQ(Button(factory_)->state, 4);
    EXPECT_EQ(Button(rail_)->state, 4);
    RepairListedUnit(REPAIR_BUTTON_FIRST + int32_t(factory_));
    EXPECT_EQ(gUnits[factory_].damage, 2);
    EXPECT_EQ(gBankedSupply[PLAYER_GER], 12u);
  }
  gPhase = 2;
  RefreshScreen(SCREEN_REPAIR, false);
  EXPECT_LT(Button(factory_)->state, 4) << "the movement phase repairs";
}

TEST_F(RepairScreenTest, SortingByAKeyTwiceReversesItAndANewKeyStartsAscending) {
  // A resource of Japan's nation in Berlin: three types and two nations.
  const uint32_t resource = FirstUnit(UNIT_RESOURCE, 1);
  ASSERT_NE(resource, 0u);
  gUnits[resource].damage = 1;
  gUnits[resource].nation = 2;
  Open();
  ASSERT_EQ(Order(), (std::vector<uint32_t>{factory_, resource, rail_}));
  ClickOn(SCREEN_REPAIR, REPAIR_SORT_NATION);
  const std::vector<uint32_t> byNation = Order();
  EXPECT_EQ(byNation.back(), resource) << "nation 2 after nation 1";
  EXPECT_EQ(RowOf(&gRepairControls, REPAIR_SORT_NATION)->state, 2) << "the present key is shown pressed";
  ClickOn(SCREEN_REPAIR, REPAIR_SORT_NATION);
  EXPECT_EQ(Order().front(), resource) << "a second click reverses the order";
  ClickOn(SCREEN_REPAIR, REPAIR_SORT_TYPE);
  EXPECT_EQ(Order(), (std::vector<uint32_t>{rail_, factory_, resource})) << "rail line 17, factory 18, resource 19";
  ClickOn(SCREEN_REPAIR, REPAIR_SORT_AREA);
  const std::vector<uint32_t> byArea = Order();
  EXPECT_EQ(byArea.back(), rail_) << "Berlin before the Ruhr";
  // The sort holds when the screen is closed and opened again.
  SwitchToScreen(SCREEN_MAP, 1);
  Open();
  EXPECT_EQ(Order(), byArea);
  // The rows of an entry move together: the button stays on its unit's line.
  const ListRow* name = RowOf(&gRepairList, REPAIR_AREA_FIRST + int32_t(rail_));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(Button(rail_)->posY / 50, name->posY / 50);
  RedrawScreens(0, 1);
  SaveScreenshot("repair_screen_sorted");
}

TEST_F(RepairScreenTest, ARepairKeepsTheListsScrollPosition) {
  // Enough damaged rail lines in Berlin for the list to scroll.
  for (int i = 0; i < 14; ++i) CreateUnits(UNIT_RAIL_LINE, PLAYER_GER, 1, 1, false, true, 0);
  for (uint32_t u = 1; u < gUnitCount && u < UNIT_SLOTS; ++u) {
    if (IsLiveUnit(u) && gUnits[u].type == UNIT_RAIL_LINE && gUnits[u].owner == PLAYER_GER) gUnits[u].damage = 1;
  }
  gBankedSupply[PLAYER_GER] = 100;
  Open();
  // The scroll bar wears the interface art's parts.
  EXPECT_EQ(gRepairList.barPictures.upArrow, FindTexture(58001));
  EXPECT_EQ(gRepairList.barPictures.thumb, FindTexture(58003));
  EXPECT_GT(gRepairList.barPictures.thumb, 0);
  ScrollList(&gRepairList, 0, 200);
  const int32_t scrolled = GetListScrollValue(&gRepairList);
  ASSERT_GT(scrolled, 0);
  RedrawScreens(0, 1);
  // The first button in view.
  uint32_t unit = 0;
  for (uint32_t u : Order()) {
    int32_t x = 0, y = 0;
    if (FindRowPoint(REPAIR_BUTTON_FIRST + int32_t(u), &x, &y, FindScreen(SCREEN_REPAIR), 2)) {
      unit = u;
      break;
    }
  }
  ASSERT_NE(unit, 0u);
  ClickOn(SCREEN_REPAIR, REPAIR_BUTTON_FIRST + int32_t(unit));
  EXPECT_EQ(gUnits[unit].damage, 0);
  EXPECT_EQ(GetListScrollValue(&gRepairList), scrolled);
  EXPECT_EQ(gRepairScroll, uint32_t(scrolled));
  RedrawScreens(0, 1);
  SaveScreenshot("repair_screen_scrolled");
}

TEST_F(RepairScreenTest, TheDamageIconCountsAtMostTwoStepsAndAResourcesStages) {
  struct Case {
    uint32_t type;
    int32_t damage;
    uint8_t owed, initial;
    int16_t limit;
    int32_t icon;
  };
  const Case cases[] = {
      {UNIT_FACTORY, 1, 0, 0, 2, 21},  {UNIT_FACTORY, 5, 0, 0, 2, 22},  {UNIT_RAIL_LINE, 2, 0, 0, 2, 22},
      {UNIT_RESOURCE, 1, 0, 0, 2, 21},  // no stages: counted as any unit
      {UNIT_RESOURCE, 1, 3, 3, 2, 42},  // no stage done yet
      {UNIT_RESOURCE, 1, 2, 3, 2, 40},  // one done, below the limit
      {UNIT_RESOURCE, 1, 1, 3, 2, 38},  // two done: at the limit
      {UNIT_FACTORY, 1, 2, 3, 2, 21},   // stages count only for resources
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.damage << " " << int(c.owed) << "/" << int(c.initial));
    gUnits[factory_].type = c.type;
    gUnits[factory_].damage = c.damage;
    gUnits[factory_].repairDelay = c.owed;
    gUnits[factory_].repairDelayInitial = c.initial;
    gRepairDelayLimit = c.limit;
    EXPECT_EQ(RepairDamageIcon(factory_), c.icon);
  }
}

// A tutorial repair step: its pointer ends on the repair button of the
// player's unit of the step's type in the step's area, and the repair made
// with that button completes the step.
TEST_F(RepairScreenTest, ATutorialRepairStepPointsAtTheButtonAndIsDoneByTheRepair) {
  const std::u16string script =
      u"TutorialNew(2)\nTutId(1)\nTutMsg(\"Repair the factory.\")\nTutRepair(1, 18)\nTutTimes(60000, 0)\n"
      u"TutId(2)\nTutMsg(\"Done.\")\nTutMap(2)\nTutTimes(60000, 0)\n";
  ScriptFile reader;
  SetScriptLineHandler(&reader, ParseTutorialScript);
  RunScriptText(&reader, script.c_str(), static_cast<int>(script.size()));
  FreeScriptFile(&reader);
  FinishTutorialScript();
  StartTutorial();
  ShowScreen(SCREEN_TUTORIAL_MESSAGE);
  Open();
  for (int i = 0; i < 3 && gTutorialScript.state != 2; ++i) UpdateTutorial();
  ASSERT_EQ(gTutorialScript.state, 2);
  ASSERT_EQ(gTutorialScript.currentId, 1);
  RedrawScreens(0, 1);
  SaveScreenshot("tutorial_repair_step");

  // The pointer's red lines touch the factory's button.
  std::vector<uint32_t> px(static_cast<size_t>(width_ * height_));
  ASSERT_TRUE(PlatformReadBackBuffer(nullptr, px.data(), width_ * 4));
  int32_t red = 0, onButton = 0;
  for (int32_t y = 0; y < height_; ++y) {
    for (int32_t x = 0; x < width_; ++x) {
      if ((px[static_cast<size_t>(y * width_ + x)] & 0xFFFFFFu) != 0xF00000u) continue;
      ++red;
      const ListHit hit = ListWidgetHitTest(x, y, false, false, 0, false);
      if (hit.widget == &gRepairList && hit.value == REPAIR_BUTTON_FIRST + int32_t(factory_)) ++onButton;
    }
  }
  EXPECT_GT(red, 20);
  EXPECT_GT(onButton, 0);

  // The rail line is no factory: its repair does not count.
  ClickOn(SCREEN_REPAIR, REPAIR_BUTTON_FIRST + int32_t(rail_));
  UpdateTutorial();
  EXPECT_EQ(gTutorialScript.state, 2);
  EXPECT_EQ(gTutorialScript.currentId, 1);
  ClickOn(SCREEN_REPAIR, REPAIR_BUTTON_FIRST + int32_t(factory_));
  EXPECT_EQ(gUnits[factory_].damage, 1);
  for (int i = 0; i < 3 && gTutorialScript.currentId != 2; ++i) UpdateTutorial();
  EXPECT_EQ(gTutorialScript.currentId, 2) << "the repair completed the step";
  ClearTutorial();
}

}  // namespace
