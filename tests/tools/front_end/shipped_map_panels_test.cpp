// The map's panels in the whole program on the data set the build generates:
// a new game of the 1939 scenario is started from the main menu; in
// Germany's movement phase German infantry stands in Western Poland, the
// mouse goes over the area and the combat control window opens beside it,
// and its general attack orders the attack; the game bar opens the region
// information screen, which is sorted by a heading; a unit is taken in hand
// and the move-mode panel's strategic button is pressed. Screenshots
// (front_end_artifacts/panels_*.png) are kept to be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/list_widget.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/map_geometry.h"
#include "game/startup/region_map.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "platform/clock.h"
#include "platform/input_inject.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "ui/frame/interface_frame.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/ui_hooks.h"
#include "ui/front_end/main_menu.h"
#include "ui/map/combat_window.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_view.h"
#include "ui/map/move_mode_panel.h"
#include "ui/map/region_info.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr uint32_t kGiveUpMs = 400000;
constexpr uint32_t kEasternGermany = 67;
constexpr uint32_t kWesternPoland = 68;

using window_driver::ClickValue;
using window_driver::Shown;

struct Attack {
  uint32_t area, attacker, defender, kind;
};

struct Script {
  int step = 0;
  uint32_t started = 0;
  uint32_t waitUntil = 0;
  std::string failure;
  std::vector<Attack> attacks;
  void (*attackArea)(uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
  int32_t windowLeft = 0;
  int32_t labelX = 0;
  int32_t regionLines = 0;
  int32_t alliedLines = 0;
  uint32_t modeAfterClick = 99;
  uint32_t areaWhileHeld = 99;
  std::u16string forecast;  // the general attack's help text
  std::u16string hoverShown;  // the tooltip drawn while the mouse rests on it
  std::u16string areaHover;   // the map's text about the area under the mouse
  int32_t estimate[3] = {-1, -1, -1};  // result, attacker and defender losses asked directly
};
Script gScript;
fs::path gArtifacts;

void Shoot(const std::string& name) {
  window_driver::SavePng(window_driver::Frame(), gArtifacts / "front_end_artifacts", "panels_" + name);
}

void RecordAttack(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind) {
  gScript.attacks.push_back({area, attacker, defender, kind});
  gScript.attackArea(area, attacker, defender, kind);
}

void Fail(const std::string& why) {
  gScript.failure = why;
  gScript.step = 99;
  gRunning = 0;
}

int32_t ScriptStep() {
  const uint32_t now = PlatformMilliseconds();
  if (gScript.started == 0) {
    gScript.started = now;
    PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED);
  }
  if (gScript.step >= 99) return 0;
  if (now - gScript.started > kGiveUpMs) {
    Fail("the script stopped at step " + std::to_string(gScript.step));
    return 0;
  }
  if (static_cast<int32_t>(now - gScript.waitUntil) < 0) return 0;
  gScript.waitUntil = now + 100;
  // The battle may ask its questions (a retreat, a bombardment): yes.
  if (Shown(SCREEN_YES_NO)) {
    ClickValue(&gYesNoList, YES_NO_YES);
    return 0;
  }
  switch (gScript.step) {
    case 0:
      if (Shown(SCREEN_LANGUAGE)) {
        PlatformInjectKey(VK_ESCAPE, true);
        PlatformInjectKey(VK_ESCAPE, false);
      } else if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_MESSAGE_POPUP) && ClickValue(&gMainMenuList, MENU_START)) {
        gScript.step = 1;
      }
      break;
    case 1: {
      if (!Shown(SCREEN_GAME_BAR) || gPhase != PHASE_MOVEMENT || gCurrentPlayer != PLAYER_GER ||
          Shown(SCREEN_MESSAGE_POPUP)) {
        break;
      }
      gScript.attackArea = gGameHooks.AttackArea;
      gGameHooks.AttackArea = RecordAttack;
      CreateUnits(UNIT_INFANTRY, PLAYER_GER, PlayerHomeNation(PLAYER_GER), kWesternPoland, false, true, 0);
      CreateUnits(UNIT_INFANTRY, PLAYER_GER, PlayerHomeNation(PLAYER_GER), kWesternPoland, false, true, 0);
      MarkAllAreasDirty();
      CenterViewOnRegion(kWesternPoland, 1, -1);
      int32_t x = 0, y = 0;
      const RegionLocation& at = gRegionLocations[kWesternPoland];
      MapToScreen(SCREEN_MAP, at.labelX, at.labelY, &x, &y);
      gScript.labelX = x;
      PlatformInjectMouseMove(x, y + 10);
      gScript.step = 2;
      break;
    }
    case 2:
      if (gCombatControlArea == kWesternPoland && Shown(SCREEN_COMBAT_CONTROL)) {
        Rect r{};
        GetScreenRect(FindScreen(SCREEN_COMBAT_CONTROL), &r);
        gScript.windowLeft = r.left;
        char16_t main[HOVER_TEXT_CHARACTERS] = {}, second[HOVER_TEXT_CHARACTERS] = {};
        FindHelpText(FindScreen(SCREEN_COMBAT_CONTROL), ATTACK_GENERAL, main, second);
        gScript.forecast = main;
        gScript.areaHover = gHoverMainText;
        gScript.estimate[0] = gAiHooks.EstimateCombat(PLAYER_GER, kWesternPoland, &gScript.estimate[2],
                                                      &gScript.estimate[1], 0, 0, nullptr, 0);
        Shoot("combat_window");
        // The mouse rests on the general attack: its forecast shows.
        int32_t x = 0, y = 0;
        if (window_driver::FindValue(&gCombatControlList, ATTACK_GENERAL, &x, &y)) {
          PlatformInjectMouseMove(x, y);
          gScript.waitUntil = now + 1500;
          gScript.step = 20;
        }
      }
      break;
    case 20:
      gScript.hoverShown = gHoverShownText;
      Shoot("combat_forecast");
      if (ClickValue(&gCombatControlList, ATTACK_GENERAL)) gScript.step = 3;
      break;
    case 3:
      if (!gScript.attacks.empty() && ClickValue(&gGameBarList, BAR_REGION_INFO)) gScript.step = 4;
      break;
    case 4:
      // A click on the bar while the battle's report is up is not taken.
      if (!Shown(SCREEN_REGION_INFO)) {
        ClickValue(&gGameBarList, BAR_REGION_INFO);
        break;
      }
      {
        gScript.regionLines = GetListRowCount(&gRegionInfoList) / REGION_INFO_COLUMNS;
        Shoot("region_info");
        if (ClickValue(&gRegionInfoHeaderList, 4)) gScript.step = 5;
      }
      break;
    case 5:
      if (GetListOpenGroup(&gRegionInfoList) == 4) {
        Shoot("region_info_by_output");
        if (ClickValue(&gRegionInfoHeaderList, REGION_FILTER_VALUE + static_cast<int32_t>(PLAYER_UN))) gScript.step = 51;
      }
      break;
    case 51:
      if (gRegionOwnerFilter[PLAYER_UN] != 0) {
        gScript.alliedLines = GetListRowCount(&gRegionInfoList) / REGION_INFO_COLUMNS;
        Shoot("region_info_with_allies");
        if (ClickValue(&gGameBarList, BAR_MAP)) gScript.step = 6;
      }
      break;
    case 6: {
      if (Shown(SCREEN_REGION_INFO)) break;
      const uint32_t unit = FindPlayerUnit(UNIT_INFANTRY, PLAYER_GER, kEasternGermany);
      if (unit == 0) {
        Fail("no German infantry in Eastern Germany");
        break;
      }
      CenterViewOnRegion(kEasternGermany, 1, -1);
      PickUpUnit(unit, true);
      gScript.areaWhileHeld = gCombatControlArea;
      // The second unit box opens the panel with a held unit.
      if (!Shown(SCREEN_MOVE_MODE)) ShowScreen(SCREEN_MOVE_MODE);
      RedrawScreens(0, 1);
      gScript.step = 7;
      break;
    }
    case 7:
      Shoot("move_mode_panel");
      if (ClickValue(&gMoveModeList, MOVE_MODE_STRATEGIC_ROW)) gScript.step = 8;
      break;
    case 8:
      gScript.modeAfterClick = gMoveModeChoice;
      Shoot("move_mode_strategic");
      DropHeldUnit(gSelection.heldArea, true);
      gScript.step = 99;
      gRunning = 0;
      break;
    default:
      break;
  }
  return 0;
}

TEST(ShippedMapPanels, AttackFromTheCombatWindowRegionScreenAndMoveModePanelInTheWholeProgram) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  gArtifacts = fs::current_path();
  const int code = window_driver::RunScriptedGame(kDat, "ostravo_map_panels", ScriptStep);

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gScript.failure.empty()) << gScript.failure;
  ASSERT_EQ(gScript.attacks.size(), 1u);
  EXPECT_EQ(gScript.attacks[0].area, kWesternPoland);
  EXPECT_EQ(gScript.attacks[0].attacker, PLAYER_GER);
  EXPECT_EQ(gScript.attacks[0].defender, PLAYER_UN) << "Poland is the Western Allies'";
  EXPECT_EQ(gScript.attacks[0].kind, 0u);
  EXPECT_EQ(gScript.windowLeft, gScript.labelX - 4 + 50) << "beside the area's label";
  // The window's forecast is the estimate's: the attack of three infantry on
  // Poland's defenders costs both sides something and may succeed or not.
  EXPECT_GE(gScript.estimate[0], 0);
  EXPECT_LE(gScript.estimate[0], 100);
  EXPECT_GT(gScript.estimate[1] + gScript.estimate[2], 0) << "the battle is fought in the forecast";
  char16_t expected[200];
  FormatN(200, expected, u"Projected attacker losses %.2g, ~ Projected defender losses %.2g. ~ Probability of success %d.",
          gScript.estimate[1] / 100.0, gScript.estimate[2] / 100.0, gScript.estimate[0]);
  EXPECT_NE(gScript.forecast.find(expected), std::u16string::npos)
      << std::string(gScript.forecast.begin(), gScript.forecast.end());
  EXPECT_NE(gScript.areaHover.find(u"Probability of success"), std::u16string::npos)
      << std::string(gScript.areaHover.begin(), gScript.areaHover.end());
  EXPECT_NE(gScript.hoverShown.find(u"Probability of success"), std::u16string::npos)
      << std::string(gScript.hoverShown.begin(), gScript.hoverShown.end());
  EXPECT_GE(gScript.regionLines, 3) << "Germany's areas and the totals";
  EXPECT_GT(gScript.alliedLines, gScript.regionLines + 10) << "the Western Allies' areas join them";
  EXPECT_EQ(gScript.areaWhileHeld, 0u) << "picking a unit up closes the combat window";
  EXPECT_EQ(gScript.modeAfterClick, 1u);
  ResetGameHooks();
}

}  // namespace
