// The map's panels through the real window, with the program's own hooks:
// the move-mode panel's buttons and keys, the combat control window opening
// over an area where Germany can attack and ordering the attack, the region
// information screen opened from the game bar with its filters and sort, the
// bar's zoom and lend-lease buttons, and a network client's end of phase
// that the host never answers. Screenshots go to ui_artifacts/.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_dx9.h"
#include "engine/list_widget.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/save/battle_state.h"
#include "game/startup/art_file.h"
#include "game/startup/map_geometry.h"
#include "game/startup/region_map.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "ai/shared/estimate/combat_estimate.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/map_picking.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/step_cost.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/phase_machine.h"
#include "tests/ui/screens/economy_screen_fixture.h"
#include "ui/battle/combat_report.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/combat_window.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_paint.h"
#include "ui/map/move_mode_panel.h"
#include "ui/map/move_paths.h"
#include "ui/map/region_info.h"
#include "ui/map/unit_boxes.h"
#include "ui/replay/replay_log.h"
#include "ui/screens/lend_lease.h"
#include "ui/screens/production_screen.h"
#include "ui/screens/research_screen.h"

namespace {

constexpr uint32_t kBerlin = 1, kRuhr = 2, kNorthSea = 3, kLondon = 4;

struct AttackCall {
  uint32_t area, attacker, defender, kind;
};
std::vector<AttackCall> gAttacks;
void (*gRealAttack)(uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;

class MapPanelsTest : public EconomyScreenTest {
 protected:
  void SetUp() override {
    EconomyScreenTest::SetUp();
    gPhase = PHASE_MOVEMENT;
    gAttacks.clear();
    keptGameHooks_ = gGameHooks;
    // The attacks ordered are noted and fought by the combat rules.
    gRealAttack = gGameHooks.AttackArea;
    gGameHooks.AttackArea = [](uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind) {
      gAttacks.push_back({area, attacker, defender, kind});
      gRealAttack(area, attacker, defender, kind);
    };
    // Where the areas lie on the map: four blocks of the pick grid, each
    // with its label point in the middle, the main view at the map's corner.
    std::memset(gRegionPickGrid, 0, sizeof gRegionPickGrid);
    for (uint32_t a = 1; a <= 4; ++a) {
      const int32_t left = 60 + 200 * static_cast<int32_t>(a - 1);
      for (int32_t x = left; x < left + 160; x += PICK_GRID_CELL) {
        for (int32_t y = 200; y < 400; y += PICK_GRID_CELL) {
          gRegionPickGrid[(x / PICK_GRID_CELL) * PICK_GRID_ROWS + y / PICK_GRID_CELL] = static_cast<uint16_t>(a);
        }
      }
      gRegionLocations[a] = {left + 80, 300, left + 80, 300};
    }
    const uint32_t order[PLAYER_COUNT] = {1, 2, 3, 4, 5, 6, 0};
    std::memcpy(gPlayerOrder, order, sizeof order);
    gMapViews[0] = {0, 0};
    gMapZoom = 4000;
    gCurrentMapView = 0;
    ShowScreen(SCREEN_MAP);
    ShowScreen(SCREEN_GAME_BAR);
    RefreshScreen(SCREEN_GAME_BAR, false);
    RedrawScreens(0, 1);
  }

  void TearDown() override {
    if (gSelection.heldUnit != 0) DropHeldUnit(gSelection.heldArea, false);
    for (int32_t id : {SCREEN_MOVE_MODE, SCREEN_COMBAT_CONTROL, SCREEN_REGION_INFO, SCREEN_LEND_LEASE}) {
      if (IsScreenShown(id)) SetScreenLayerById(id, 0);
    }
    gMoveGroupMode = 0;
    gSupplyMode = 0;
    gNetGameActive = 0;
    gNetHost = 0;
    gNetState = 0;
    ResetMoveModePanel();
    ResetCombatControl();
    ResetRegionInfo();
    ResetLendLeasePopup();
    ResetResearchScreens();
    ResetProductionScreen();
    DestroyListWidget(&gGameBarList);
    gGameHooks = keptGameHooks_;
    EconomyScreenTest::TearDown();
  }
  GameHooks keptGameHooks_{};

  // The point of the window over the area's label.
  static void LabelPoint(uint32_t area, int32_t* x, int32_t* y) {
    ASSERT_TRUE(MapToScreen(SCREEN_MAP, gRegionLocations[area].labelX, gRegionLocations[area].labelY, x, y));
  }
  void HoverOver(uint32_t area) {
    int32_t x = 0, y = 0;
    LabelPoint(area, &x, &y);
    ASSERT_TRUE(PlatformInjectMouseMove(x, y));
    Frames(3);
  }
  static ListRow* Row(ListWidget* w, int32_t value) { return RowOf(w, value); }
  static int32_t StateOf(ListWidget* w, int32_t value) {
    const ListRow* r = RowOf(w, value);
    return r != nullptr ? r->state : -1;
  }
  uint32_t Unit(uint32_t type, uint32_t player, uint32_t area) {
    const uint32_t u = CreateUnits(type, player, PlayerHomeNation(player), area, false, true, 0);
    EXPECT_NE(u, 0u);
    return u;
  }
  void Hold(uint32_t unit) {
    ASSERT_EQ(PickUpUnit(unit, false), unit);
    ShowCombatControlIfHidden();
    if (!IsScreenShown(SCREEN_MOVE_MODE)) ShowScreen(SCREEN_MOVE_MODE);
    RefreshScreen(SCREEN_MOVE_MODE, false);
    RedrawScreens(0, 1);
  }
  static void ShowCombatControlIfHidden() {}
  static Rect ScreenRect(int32_t id) {
    Rect r{};
    GetScreenRect(FindScreen(id), &r);
    return r;
  }
};

// --- the move-mode panel ------------------------------------------------------

TEST_F(MapPanelsTest, ModeButtonsAndTheSpaceBarChooseHowTheHeldUnitMoves) {
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, kBerlin);
  gMoveModeChoice = 1;
  Hold(infantry);
  EXPECT_EQ(gMoveModeChoice, 0u) << "every pick-up starts in automatic mode";
  ASSERT_TRUE(IsScreenShown(SCREEN_MOVE_MODE));
  const Rect panel = ScreenRect(SCREEN_MOVE_MODE);
  EXPECT_EQ(panel.right, gScreenWidth) << "at the right edge";
  EXPECT_EQ(StateOf(&gMoveModeList, MOVE_MODE_AUTOMATIC), 2);
  EXPECT_EQ(StateOf(&gMoveModeList, MOVE_MODE_STRATEGIC_ROW), 0);
  EXPECT_EQ(PathModeForUnit(infantry), 7u);
  SaveScreenshot("move_mode_panel");

  ClickOn(SCREEN_MOVE_MODE, MOVE_MODE_STRATEGIC_ROW);
  EXPECT_EQ(gMoveModeChoice, 1u);
  EXPECT_EQ(StateOf(&gMoveModeList, MOVE_MODE_STRATEGIC_ROW), 2);
  EXPECT_EQ(PathModeForUnit(infantry), 5u) << "the move test's path mode follows the panel";
  // The space bar takes the mode that is not lit, both ways.
  TypeKey(VK_SPACE, u" ");
  Frames(3);
  EXPECT_EQ(gMoveModeChoice, 0u);
  TypeKey(VK_SPACE, u" ");
  Frames(3);
  EXPECT_EQ(gMoveModeChoice, 1u);
}

// The panel's art is loaded on the first pick-up; when cutting its button
// frames makes the texture table grow, the frames after the growth are cut
// from the sheet's real width (the table that held it is gone by then).
TEST_F(MapPanelsTest, ThePanelsButtonFramesAreCutWhenTheirCuttingGrowsTheTextureTable) {
  // The sheet and the two pictures before it take three slots; the first
  // row of 20 frames then crosses the table's end.
  while (gEngine.textureCount != gEngine.textureCapacity - 12) {
    ASSERT_GT(CreateBlankTexture(2, 2, 0, 0, TEXTURE_POOL_MANAGED), 0);
  }
  const int32_t capacity = gEngine.textureCapacity;
  Hold(Unit(UNIT_INFANTRY, PLAYER_GER, kBerlin));
  ASSERT_GT(gEngine.textureCapacity, capacity) << "the table grew while the frames were cut";
  const TextureRecord* sheet = TextureRecordOf(-42002);
  ASSERT_NE(sheet, nullptr);
  for (uint32_t k = 0; k < 10; ++k) {
    const TextureRecord* frame = TextureRecordOf(-static_cast<int32_t>(42030 + k));
    ASSERT_NE(frame, nullptr) << "tall frame " << k;
    const int32_t perRow = sheet->width / 44;
    const int32_t i = static_cast<int32_t>(k);
    EXPECT_EQ(frame->sourceRect.left, i % perRow * 44) << "tall frame " << k;
    EXPECT_EQ(frame->sourceRect.top, 152 + i / perRow * 44) << "tall frame " << k;
  }
  EXPECT_GE(StateOf(&gMoveModeList, MOVE_MODE_UNDO), 0) << "the panel was built";
}

TEST_F(MapPanelsTest, TheGroupButtonSwitchesGroupModeAndStaysLitWhileOn) {
  Hold(Unit(UNIT_INFANTRY, PLAYER_GER, kBerlin));
  ClickOn(SCREEN_MOVE_MODE, MOVE_MODE_GROUP);
  EXPECT_EQ(gMoveGroupMode, 1u);
  EXPECT_EQ(StateOf(&gMoveModeList, MOVE_MODE_GROUP), 2);
  RefreshScreen(SCREEN_MOVE_MODE, false);
  EXPECT_EQ(StateOf(&gMoveModeList, MOVE_MODE_GROUP), 2) << "a rebuild keeps it lit";
  ClickOn(SCREEN_MOVE_MODE, MOVE_MODE_GROUP);
  EXPECT_EQ(gMoveGroupMode, 0u);
  EXPECT_NE(StateOf(&gMoveModeList, MOVE_MODE_GROUP), 2);
}

TEST_F(MapPanelsTest, SupplyButtonPaysFromTheBankOrSwitchesSupplyModeWithSupplyUnits) {
  // Banked supplies: the button supplies the unit at once, from the bank.
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;
  gBankedSupply[PLAYER_GER] = 20;
  SetTypeValue(UNIT_INFANTRY, ATTR_SUPPLY_USE, 1);
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, kBerlin);
  gUnits[infantry].supplied = 0;
  Hold(infantry);
  ASSERT_LT(StateOf(&gMoveModeList, MOVE_MODE_SUPPLY), 4) << "an unsupplied unit can be supplied";
  ClickOn(SCREEN_MOVE_MODE, MOVE_MODE_SUPPLY);
  EXPECT_LT(gBankedSupply[PLAYER_GER], 20u);
  EXPECT_GT(gUnits[infantry].supplied, 0);
  EXPECT_EQ(gSupplyMode, 0);
  DropHeldUnit(gSelection.heldArea, false);

  // Supply units on the map: the button only switches the supply mode.
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 0;
  for (int i = 0; i < 3; ++i) Unit(UNIT_SUPPLY, PLAYER_GER, kBerlin);
  const uint32_t second = Unit(UNIT_INFANTRY, PLAYER_GER, kBerlin);
  gUnits[second].supplied = 0;
  Hold(second);
  ASSERT_LT(StateOf(&gMoveModeList, MOVE_MODE_SUPPLY), 4);
  const int32_t supplyUnits = CountUnits(PLAYER_GER, kBerlin, UNIT_SUPPLY);
  ClickOn(SCREEN_MOVE_MODE, MOVE_MODE_SUPPLY);
  EXPECT_EQ(gSupplyMode, 1);
  EXPECT_EQ(StateOf(&gMoveModeList, MOVE_MODE_SUPPLY), 2) << "lit while supply mode is on";
  EXPECT_EQ(CountUnits(PLAYER_GER, kBerlin, UNIT_SUPPLY), supplyUnits) << "nothing is spent by the button";
  ClickOn(SCREEN_MOVE_MODE, MOVE_MODE_SUPPLY);
  EXPECT_EQ(gSupplyMode, 0);
}

TEST_F(MapPanelsTest, KamikazeRowOnlyForAirUnitsOfAPlayerWithTheRight) {
  gKamikazePlayer.flag[PLAYER_GER] = 1;
  gKamikazePlayer.value[PLAYER_GER] = static_cast<int32_t>(gYear);
  Hold(Unit(UNIT_INFANTRY, PLAYER_GER, kBerlin));
  const int32_t plainHeight = ScreenRect(SCREEN_MOVE_MODE).bottom - ScreenRect(SCREEN_MOVE_MODE).top;
  EXPECT_EQ(Row(&gMoveModeList, MOVE_MODE_KAMIKAZE), nullptr) << "a land unit";
  DropHeldUnit(gSelection.heldArea, false);

  const uint32_t fighter = Unit(UNIT_FIGHTER, PLAYER_GER, kBerlin);
  Hold(fighter);
  ASSERT_NE(Row(&gMoveModeList, MOVE_MODE_KAMIKAZE), nullptr);
  EXPECT_GT(ScreenRect(SCREEN_MOVE_MODE).bottom - ScreenRect(SCREEN_MOVE_MODE).top, plainHeight);
  SaveScreenshot("move_mode_panel_kamikaze");
  ClickOn(SCREEN_MOVE_MODE, MOVE_MODE_KAMIKAZE);
  EXPECT_NE(gUnits[gSelection.heldUnit].kamikaze, 0);
  EXPECT_EQ(StateOf(&gMoveModeList, MOVE_MODE_KAMIKAZE), 2);
  DropHeldUnit(gSelection.heldArea, false);

  // Before the first kamikaze year nothing is offered.
  gKamikazePlayer.value[PLAYER_GER] = static_cast<int32_t>(gYear) + 1;
  Hold(fighter);
  EXPECT_EQ(Row(&gMoveModeList, MOVE_MODE_KAMIKAZE), nullptr);
}

TEST_F(MapPanelsTest, TheUndoButtonTakesTheHeldUnitsMoveBack) {
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, kBerlin);
  Hold(infantry);
  EXPECT_EQ(StateOf(&gMoveModeList, MOVE_MODE_UNDO), 4) << "nothing to take back yet";
  DropHeldUnit(gSelection.heldArea, false);
  ASSERT_TRUE(MoveUnit(infantry, kBerlin, kRuhr, MOVE_MODE_LAND, 0, 0));
  ASSERT_EQ(gUnits[infantry].area, kRuhr);
  Hold(infantry);
  ASSERT_LT(StateOf(&gMoveModeList, MOVE_MODE_UNDO), 4);
  ClickOn(SCREEN_MOVE_MODE, MOVE_MODE_UNDO);
  EXPECT_EQ(gUnits[infantry].area, kBerlin);
  EXPECT_EQ(gSelection.heldUnit, 0u) << "no other infantry waits in the Ruhr";
  uint32_t list[64];
  const uint32_t n = UnitsInArea(kBerlin, list, 64, PLAYER_GER, UNIT_INFANTRY);
  EXPECT_NE(std::find(list, list + n, infantry), list + n) << "back in Berlin's list of units";
}

// --- the combat control window ------------------------------------------------

TEST_F(MapPanelsTest, HoverOpensTheWindowWhereGermanyCanAttackAndTheRowsOrderTheAttack) {
  HoverOver(kLondon);
  EXPECT_EQ(gCombatControlArea, 0u) << "no German unit in London yet";
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, kLondon);
  Unit(UNIT_HEAVY_BOMBER, PLAYER_GER, kLondon);
  const uint32_t fighter = Unit(UNIT_FIGHTER, PLAYER_UN, kLondon);
  EXPECT_EQ(AreaBattleMarker(kLondon), 2u);
  EXPECT_EQ(AreaBattleMarker(kBerlin), 0u) << "no enemy in Berlin";
  HoverOver(kBerlin);
  EXPECT_EQ(gCombatControlArea, 0u);
  HoverOver(kLondon);
  ASSERT_EQ(gCombatControlArea, kLondon);
  ASSERT_TRUE(IsScreenShown(SCREEN_COMBAT_CONTROL));
  int32_t x = 0, y = 0;
  LabelPoint(kLondon, &x, &y);
  const Rect window = ScreenRect(SCREEN_COMBAT_CONTROL);
  EXPECT_EQ(window.left, x - 4 + 50) << "50 pixels right of the label point";
  EXPECT_GT(window.right - window.left, 80) << "the size of its background";
  // Per-type rules: a general attack on land, an airfield strike against
  // the enemy fighter; London's factory is a target, its rail and
  // resources are not there.
  EXPECT_LT(StateOf(&gCombatControlList, ATTACK_GENERAL), 4);
  EXPECT_LT(StateOf(&gCombatControlList, ATTACK_AIRFIELD), 4);
  EXPECT_LT(StateOf(&gCombatControlList, ATTACK_FACTORIES), 4);
  EXPECT_EQ(StateOf(&gCombatControlList, ATTACK_RAIL), 4);
  EXPECT_EQ(StateOf(&gCombatControlList, ATTACK_RESOURCES), 4);
  // Without the computer opponent's forecast the help names the attack.
  ClearHoverTexts();
  int32_t hx = 0, hy = 0;
  ASSERT_TRUE(FindRowPoint(ATTACK_GENERAL, &hx, &hy, FindScreen(SCREEN_COMBAT_CONTROL), 2));
  ASSERT_TRUE(PlatformInjectMouseMove(hx, hy));
  Frames(3);
  EXPECT_EQ(std::u16string(gHoverMainText).rfind(u"Conduct general attack.", 0), 0u)
      << std::string(gHoverMainText, gHoverMainText + WideLength(gHoverMainText));
  SaveScreenshot("combat_control_window");

  // The general attack is fought by the combat rules: someone is hit.
  const auto fought = [](uint32_t u) { return !IsLiveUnit(u) || gUnits[u].area != kLondon || gUnits[u].damage > 0; };
  ClickOn(SCREEN_COMBAT_CONTROL, ATTACK_GENERAL);
  ASSERT_EQ(gAttacks.size(), 1u);
  EXPECT_EQ(gAttacks[0].area, kLondon);
  EXPECT_EQ(gAttacks[0].attacker, PLAYER_GER);
  EXPECT_EQ(gAttacks[0].defender, PLAYER_UN);
  EXPECT_EQ(gAttacks[0].kind, 0u);
  EXPECT_TRUE(fought(infantry) || fought(fighter)) << "no unit of the battle was touched";
  EXPECT_EQ(gCombatControlArea != 0, AreaBattleMarker(kLondon) != 0) << "the window follows what is left to fight";
  // The person reads the battle's report and closes it before the next order.
  if (GetScreenLayerById(SCREEN_COMBAT_REPORT) > 0) CloseCombatReportButton(0);
  // An air strike on the airfield, with a bomber against a fighter.
  Unit(UNIT_HEAVY_BOMBER, PLAYER_GER, kLondon);
  if (!IsLiveUnit(fighter) || gUnits[fighter].area != kLondon) Unit(UNIT_FIGHTER, PLAYER_UN, kLondon);
  ShowCombatControl(kLondon);
  ClickOn(SCREEN_COMBAT_CONTROL, ATTACK_AIRFIELD);
  ASSERT_EQ(gAttacks.size(), 2u);
  EXPECT_EQ(gAttacks[1].kind, 3u);
  EXPECT_EQ(gAttacks[1].defender, PLAYER_UN);
  if (GetScreenLayerById(SCREEN_COMBAT_REPORT) > 0) CloseCombatReportButton(0);

  // Picking a unit up hides the window; the close button closes it.
  Unit(UNIT_INFANTRY, PLAYER_GER, kLondon);
  Unit(UNIT_INFANTRY, PLAYER_UN, kLondon);
  ShowCombatControl(kLondon);
  Hold(Unit(UNIT_INFANTRY, PLAYER_GER, kBerlin));
  EXPECT_EQ(gCombatControlArea, 0u);
  EXPECT_GT(ScreenRect(SCREEN_COMBAT_CONTROL).left, gScreenWidth) << "out of sight while a unit is held";
  DropHeldUnit(gSelection.heldArea, false);
  HoverOver(kLondon);
  ASSERT_EQ(gCombatControlArea, kLondon);
  ClickOn(SCREEN_COMBAT_CONTROL, COMBAT_CONTROL_CLOSE);
  EXPECT_EQ(gCombatControlArea, 0u);
}

TEST_F(MapPanelsTest, EndingThePhaseWithACombatPendingOpensTheWindowThere) {
  Unit(UNIT_INFANTRY, PLAYER_GER, kLondon);
  Unit(UNIT_INFANTRY, PLAYER_UN, kLondon);
  gGameHooks.IsCombatPending = [](uint32_t player, uint32_t area) { return player == PLAYER_GER && area == kLondon; };
  gAnswers = {YES_NO_YES};
  ClickOn(SCREEN_GAME_BAR, BAR_END_PHASE);
  EXPECT_EQ(gPhase, PHASE_MOVEMENT) << "the combat blocks the end of the phase";
  EXPECT_NE(std::u16string(gPopupText).find(u"Combat required in London"), std::u16string::npos);
  ASSERT_EQ(gCombatControlArea, kLondon);
  ASSERT_TRUE(IsScreenShown(SCREEN_COMBAT_CONTROL));
  EXPECT_LT(ScreenRect(SCREEN_COMBAT_CONTROL).left, gScreenWidth);
  ClickOn(SCREEN_COMBAT_CONTROL, ATTACK_GENERAL);
  ASSERT_EQ(gAttacks.size(), 1u);
  EXPECT_EQ(gAttacks[0].area, kLondon);
}

TEST_F(MapPanelsTest, NoAttackWithoutAnEnemyOrOutsideTheMovementPhase) {
  Unit(UNIT_INFANTRY, PLAYER_GER, kLondon);
  Unit(UNIT_INFANTRY, PLAYER_UN, kLondon);
  ShowCombatControl(kLondon);
  gPhase = PHASE_PRODUCTION;
  OrderAttack(ATTACK_GENERAL);
  EXPECT_TRUE(gAttacks.empty()) << "outside the movement phase";
  gPhase = PHASE_MOVEMENT;
  ShowCombatControl(kRuhr);
  OrderAttack(ATTACK_GENERAL);
  EXPECT_TRUE(gAttacks.empty()) << "Germany's own area";
  // A network client sends the order to the host instead and waits.
  gNetGameActive = 1;
  gNetHost = 0;
  static uint32_t sentType = 0;
  static std::vector<uint32_t> payload;
  gNetHooks.SendToAll = [](uint32_t type, uint32_t, const void* data, uint32_t size) {
    sentType = type;
    payload.assign(static_cast<const uint32_t*>(data), static_cast<const uint32_t*>(data) + size / 4);
    return true;
  };
  ShowCombatControl(kLondon);
  OrderAttack(ATTACK_PORT);
  EXPECT_TRUE(gAttacks.empty());
  EXPECT_EQ(sentType, 21u);
  ASSERT_EQ(payload.size(), 5u);
  EXPECT_EQ(payload[0], PLAYER_GER);
  EXPECT_EQ(payload[1], PLAYER_UN);
  EXPECT_EQ(payload[2], kLondon);
  EXPECT_EQ(payload[3], 1u);
  EXPECT_EQ(gNetState, 4u);
  ResetNetHooks();
}

TEST_F(MapPanelsTest, TheForecastFillsTheHelpTextsAndGatesAGeneralAttackAtSea) {
  Unit(UNIT_LIGHT_FLEET, PLAYER_GER, kNorthSea);
  Unit(UNIT_LIGHT_FLEET, PLAYER_UN, kNorthSea);
  ASSERT_EQ(AreaBattleMarker(kNorthSea), 2u);
  // Without a forecast a battle at sea can still be ordered.
  ShowCombatControl(kNorthSea);
  EXPECT_LT(StateOf(&gCombatControlList, ATTACK_GENERAL), 4);
  EXPECT_EQ(StateOf(&gCombatControlList, ATTACK_AIRFIELD), 4) << "no airfield at sea";
  static int32_t result = 0;
  gAiHooks.EstimateCombat = [](uint32_t, uint32_t, int32_t* defender, int32_t* attacker, uint32_t, int32_t,
                               const uint32_t*, int32_t) {
    *defender = result > 0 ? 150 : 0;
    *attacker = result > 0 ? 50 : 0;
    return result;
  };
  result = 0;
  RefreshScreen(SCREEN_COMBAT_CONTROL, false);
  ASSERT_TRUE(gGameHooks.IsCombatPending(PLAYER_GER, kNorthSea)) << "the two fleets must fight";
  EXPECT_LT(StateOf(&gCombatControlList, ATTACK_GENERAL), 4) << "a battle the rules call for, whatever the forecast";
  // Where the rules call for no battle at sea the forecast decides.
  gGameHooks.IsCombatPending = [](uint32_t, uint32_t) { return false; };
  RefreshScreen(SCREEN_COMBAT_CONTROL, false);
  EXPECT_EQ(StateOf(&gCombatControlList, ATTACK_GENERAL), 4) << "the forecast sees no battle";
  result = 60;
  RefreshScreen(SCREEN_COMBAT_CONTROL, false);
  EXPECT_LT(StateOf(&gCombatControlList, ATTACK_GENERAL), 4);
  char16_t main[HOVER_TEXT_CHARACTERS] = {}, second[HOVER_TEXT_CHARACTERS] = {};
  FindHelpText(FindScreen(SCREEN_COMBAT_CONTROL), ATTACK_GENERAL, main, second);
  const std::u16string help(main);
  EXPECT_NE(help.find(u"Projected attacker losses 0.5"), std::u16string::npos);
  EXPECT_NE(help.find(u"Projected defender losses 1.5"), std::u16string::npos);
  EXPECT_NE(help.find(u"Probability of success 60"), std::u16string::npos);
  // The mouse coming onto the row asks the forecast again.
  result = 80;
  int32_t x = 0, y = 0;
  ASSERT_TRUE(FindRowPoint(ATTACK_GENERAL, &x, &y, FindScreen(SCREEN_COMBAT_CONTROL), 2));
  ASSERT_TRUE(PlatformInjectMouseMove(x, y));
  Frames(3);
  FindHelpText(FindScreen(SCREEN_COMBAT_CONTROL), ATTACK_GENERAL, main, second);
  EXPECT_NE(std::u16string(main).find(u"Probability of success 80"), std::u16string::npos);
  ResetAiHooks();
}

// With the computer opponent's estimate installed the window shows its
// figures: a person's two heavy fleets against a light fleet at sea, the
// help text of the general attack and of a strike in the estimate's numbers.
TEST_F(MapPanelsTest, TheWindowShowsTheEstimatesOwnFigures) {
  SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SHIP_ATTACK, 30);
  SetTypeValue(UNIT_HEAVY_FLEET, ATTR_RANGE, 3);
  SetTypeValue(UNIT_LIGHT_FLEET, ATTR_EVASION, 1);
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, kNorthSea);
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, kNorthSea);
  Unit(UNIT_LIGHT_FLEET, PLAYER_UN, kNorthSea);
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 0;
  InstallCombatEstimate();
  ShowCombatControl(kNorthSea);
  int32_t defender = 0;
  int32_t attacker = 0;
  gEstimateStrikeMode = 0;
  const int32_t result = gAiHooks.EstimateCombat(PLAYER_GER, kNorthSea, &defender, &attacker, 0, 0, nullptr, 0);
  ASSERT_GE(result, 0);
  EXPECT_GT(defender, 0) << "the heavy fleets hit the light one in the forecast";
  char16_t main[HOVER_TEXT_CHARACTERS] = {}, second[HOVER_TEXT_CHARACTERS] = {};
  FindHelpText(FindScreen(SCREEN_COMBAT_CONTROL), ATTACK_GENERAL, main, second);
  char16_t expected[200];
  FormatN(200, expected, u"Projected attacker losses %.2g, ~ Projected defender losses %.2g. ~ Probability of success %d.",
          attacker / 100.0, defender / 100.0, result);
  EXPECT_NE(std::u16string(main).find(expected), std::u16string::npos);
  EXPECT_LT(StateOf(&gCombatControlList, ATTACK_GENERAL), 4) << "the forecast sees a battle";
  ResetAiHooks();
}

// A battle won: when the battle's end rebuilds the window (as the driver
// does before its report shows) nothing is left to order there, so the
// window closes instead of standing open with every button disabled; a
// disabled button's help says why it is disabled.
TEST_F(MapPanelsTest, TheWindowClosesWhenABattleLeavesNothingToOrder) {
  // A British raid into Berlin is fought off.
  Unit(UNIT_INFANTRY, PLAYER_GER, kBerlin);
  static uint32_t raider = 0;
  raider = Unit(UNIT_INFANTRY, PLAYER_UN, kBerlin);
  static uint32_t areaWhileReported = 99;
  gGameHooks.AttackArea = [](uint32_t area, uint32_t, uint32_t, uint32_t) {
    DeleteUnit(raider, true, true);
    gGameHooks.RecomputeAreaStatus(area);
    RefreshScreen(SCREEN_COMBAT_CONTROL, true);
    areaWhileReported = gCombatControlArea;
  };
  ShowCombatControl(kBerlin);
  ASSERT_LT(StateOf(&gCombatControlList, ATTACK_GENERAL), 4);
  char16_t main[HOVER_TEXT_CHARACTERS] = {}, second[HOVER_TEXT_CHARACTERS] = {};
  FindHelpText(FindScreen(SCREEN_COMBAT_CONTROL), ATTACK_PORT, main, second);
  EXPECT_NE(std::u16string(main).find(u"need your own air units"), std::u16string::npos);
  OrderAttack(ATTACK_GENERAL);
  EXPECT_EQ(areaWhileReported, 0u) << "closed as soon as the battle has ended";
  EXPECT_EQ(gCombatControlArea, 0u);
  EXPECT_GE(ScreenRect(SCREEN_COMBAT_CONTROL).left, gScreenWidth) << "out of sight";
}

// --- region information -------------------------------------------------------

// The areas listed, top to bottom, by their name cells.
std::vector<std::u16string> ListedNames() {
  std::vector<std::pair<int32_t, std::u16string>> lines;
  for (int32_t r = 1; r < GetListRowCount(&gRegionInfoList); r += REGION_INFO_COLUMNS) {
    const ListRow* row = GetListRow(&gRegionInfoList, r);
    if (row == nullptr || row->cellCount == 0 || row->cells[0].text == nullptr) continue;
    lines.emplace_back(row->posY, row->cells[0].text);
  }
  std::sort(lines.begin(), lines.end());
  std::vector<std::u16string> names;
  for (auto& l : lines) names.push_back(l.second);
  return names;
}

TEST_F(MapPanelsTest, RegionScreenFromTheBarFiltersByOwnerAndSortsByColumn) {
  Unit(UNIT_INFANTRY, PLAYER_GER, kNorthSea);
  gCurrentPlayer = PLAYER_GER;
  ClickOn(SCREEN_GAME_BAR, BAR_REGION_INFO);
  ASSERT_TRUE(IsScreenShown(SCREEN_REGION_INFO));
  EXPECT_EQ(gRegionOwnerFilter[PLAYER_GER], 1);
  // Germany's two land areas and the totals; the North Sea never.
  EXPECT_EQ(ListedNames(), (std::vector<std::u16string>{u"Berlin", u"Ruhr", u"TOTAL"}));
  SaveScreenshot("region_info_germany");

  ClickOn(SCREEN_REGION_INFO, REGION_FILTER_VALUE + static_cast<int32_t>(PLAYER_UN));
  EXPECT_EQ(ListedNames(), (std::vector<std::u16string>{u"Berlin", u"Ruhr", u"London", u"TOTAL"}));
  // By name, then the same heading again: the order turns round; the totals
  // stay last.
  ClickOn(SCREEN_REGION_INFO, 2);
  const std::vector<std::u16string> first = ListedNames();
  ClickOn(SCREEN_REGION_INFO, 2);
  const std::vector<std::u16string> second = ListedNames();
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first.back(), u"TOTAL");
  EXPECT_EQ(second.back(), u"TOTAL");
  EXPECT_EQ(std::vector<std::u16string>(first.rbegin() + 1, first.rend()),
            std::vector<std::u16string>(second.begin(), second.end() - 1));
  EXPECT_EQ(StateOf(&gRegionInfoHeaderList, 2), 2) << "the sort column is lit";
  SaveScreenshot("region_info_sorted");

  // The filters outlast the screen and a change of player.
  ClickOn(SCREEN_GAME_BAR, BAR_MAP);
  gCurrentPlayer = PLAYER_UN;
  ClickOn(SCREEN_GAME_BAR, BAR_REGION_INFO);
  EXPECT_EQ(ListedNames().size(), 4u);
  // Every filter off: only the totals.
  ClickOn(SCREEN_REGION_INFO, REGION_FILTER_VALUE + static_cast<int32_t>(PLAYER_UN));
  ClickOn(SCREEN_REGION_INFO, REGION_FILTER_VALUE + static_cast<int32_t>(PLAYER_GER));
  EXPECT_EQ(ListedNames(), (std::vector<std::u16string>{u"TOTAL"}));
}

TEST_F(MapPanelsTest, PartisansShowOnlyInOccupiedAreas) {
  gAreas[kBerlin].partisans = 3;
  gAreas[kBerlin].population = 4;
  const uint32_t nation = gAreas[kBerlin].nation;
  ClickOn(SCREEN_GAME_BAR, BAR_REGION_INFO);
  const ListRow* cell = GetListRow(&gRegionInfoList, REGION_INFO_COLUMNS - 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(std::u16string(cell->cells[0].text), u"0") << "not at war with its owner";
  gNations[nation].atWar[PLAYER_GER] = 1;
  RefreshScreen(SCREEN_REGION_INFO, false);
  cell = GetListRow(&gRegionInfoList, REGION_INFO_COLUMNS - 1);
  EXPECT_EQ(std::u16string(cell->cells[0].text), u"3/4");
  gNations[nation].atWar[PLAYER_GER] = 0;
}

// --- the game bar's zoom and lend-lease ------------------------------------

TEST_F(MapPanelsTest, BarZoomStepsTheZoomAndLendLeaseOpensThePopUp) {
  const int32_t levels[ART_ZOOM_LEVELS] = {4000, 3000, 2000, 1400};
  std::memcpy(gZoomLevels, levels, sizeof levels);
  ClickOn(SCREEN_GAME_BAR, BAR_ZOOM);
  EXPECT_EQ(gMapZoom, 3000);
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;  // banks its supplies
  RefreshScreen(SCREEN_GAME_BAR, false);
  ClickOn(SCREEN_GAME_BAR, BAR_LEND_LEASE);
  EXPECT_TRUE(IsScreenShown(SCREEN_LEND_LEASE));
  EXPECT_EQ(StateOf(&gGameBarList, BAR_LEND_LEASE), 2) << "lit while it is up";
  gMapZoom = 4000;
}

// --- a network client's end of phase ------------------------------------------

TEST_F(MapPanelsTest, AClientWhoseHostNeverAnswersGoesOnWithItsPhase) {
  gNetGameActive = 1;
  gNetHost = 0;
  const uint32_t kept = gHostAnswerTimeoutMs;
  gHostAnswerTimeoutMs = 50;
  gAnswers = {YES_NO_YES};
  ClickOn(SCREEN_GAME_BAR, BAR_END_PHASE);
  gHostAnswerTimeoutMs = kept;
  EXPECT_EQ(gPhase, PHASE_MOVEMENT);
  EXPECT_EQ(gNetState, 0u);
  EXPECT_NE(std::u16string(gPopupText).find(u"host did not answer"), std::u16string::npos);
  // The bar takes clicks again: a second end of phase asks again.
  gNetGameActive = 0;
  gAnswers = {YES_NO_NO};
  gQuestions.clear();
  ClickOn(SCREEN_GAME_BAR, BAR_END_PHASE);
  EXPECT_EQ(gQuestions.size(), 1u);
}

// The frame pump found the host gone and left the game while the client
// waited: the wait ends and nothing more goes to the host.
TEST_F(MapPanelsTest, AClientThatLeftWhileWaitingSendsNoEndOfPhase) {
  gNetGameActive = 1;
  gNetHost = 0;
  static std::vector<uint32_t> sent;
  sent.clear();
  gNetHooks.SendToAll = [](uint32_t type, uint32_t, const void*, uint32_t) {
    sent.push_back(type);
    return true;
  };
  static void (*pump)(int32_t);
  pump = gUiHooks.PumpFrame;
  gUiHooks.PumpFrame = [](int32_t caller) {
    if (gNetState == 5) {  // the end-of-phase wait for the host
      gNetGameActive = 0;  // as leaving the game does
      gNetState = 0;
    }
    pump(caller);
  };
  gAnswers = {YES_NO_YES};
  ClickOn(SCREEN_GAME_BAR, BAR_END_PHASE);
  gUiHooks.PumpFrame = pump;
  EXPECT_EQ(gNetState, 0u);
  EXPECT_TRUE(sent.empty());
  ResetNetHooks();
}

}  // namespace

// --- the unit boxes beside the panels -------------------------------------------

namespace {

int32_t BoxCount(int32_t box, uint32_t owner, uint32_t type) {
  int32_t n = 0;
  for (int32_t k = 0; k < gUnitBoxes[box].chipCount; ++k) {
    if (gUnitBoxes[box].owner[k] == owner && gUnitBoxes[box].type[k] == type) n += gUnitBoxes[box].count[k];
  }
  return n;
}

TEST_F(MapPanelsTest, TheThirdBoxShowsTheBattleOnDisplayAndTheReplaysCountsWhileItIsShown) {
  Unit(UNIT_INFANTRY, PLAYER_GER, kLondon);
  const uint32_t second = Unit(UNIT_INFANTRY, PLAYER_GER, kLondon);
  Unit(UNIT_INFANTRY, PLAYER_UN, kLondon);
  gBattleDisplayArea = kLondon;
  ShowScreen(SCREEN_UNIT_BOX_3);
  EXPECT_EQ(BoxCount(2, PLAYER_GER, UNIT_INFANTRY), 2);
  EXPECT_EQ(BoxCount(2, PLAYER_UN, UNIT_INFANTRY), 1);
  // The replay shows London as the log holds it, not as it stands now.
  ClearReplayLog();
  TakeReplayLogSnapshot(REPLAY_PLAYBACK_SLOT);
  DeleteUnit(second, true, false);
  gReplayScreenOpen = 1;
  RefreshScreen(SCREEN_UNIT_BOX_3, false);
  const int32_t replayed = BoxCount(2, PLAYER_GER, UNIT_INFANTRY);
  gReplayScreenOpen = 0;
  EXPECT_EQ(replayed, 2) << "the logged count";
  RefreshScreen(SCREEN_UNIT_BOX_3, false);
  EXPECT_EQ(BoxCount(2, PLAYER_GER, UNIT_INFANTRY), 1) << "the units now";
  SetScreenLayerById(SCREEN_UNIT_BOX_3, 0);
  gBattleDisplayArea = 0;
  ClearReplayLog();
}

}  // namespace
