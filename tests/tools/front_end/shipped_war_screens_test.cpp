// The forces, political and war-end screens of a new game of the first
// scenario (1939) in the real window, on the data set the build generates:
// the game is started from the main menu as a person would; in Germany's
// movement phase the game bar opens the military forces screen, its SIGINT
// page, the political status and from it the political events; then the
// war ends by points at the Western Allies' turn end, the victory screen
// shows, and playing on leads back to the map. Every screen is saved as a
// screenshot (front_end_artifacts/war_*.png) to be looked at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/list_widget.h"
#include "engine/screens.h"
#include "game/records/records.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/war_end/victory.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/front_end/main_menu.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/game_bar.h"
#include "ui/screens/military_forces.h"
#include "ui/screens/political_events.h"
#include "ui/screens/political_status.h"
#include "ui/screens/victory_screen.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr uint32_t kGiveUpMs = 400000;

fs::path gArtifacts;

using window_driver::ClickValue;
using window_driver::Frame;
using window_driver::Shown;

struct Script {
  int step = 0;
  uint32_t started = 0;
  uint32_t waitUntil = 0;
  std::string failure;
  std::vector<std::string> shots;
  int32_t forcesRows = 0;
  int32_t sigintRows = 0;
  int32_t nationRows = 0;
  int32_t eventRows = 0;
  bool victoryShown = false;
  uint32_t phaseAfterContinuing = 0;
  bool mapAfterContinuing = false;
  uint32_t continued = 0;
};
Script gScript;

void Shoot(const std::string& name) {
  window_driver::SavePng(Frame(), gArtifacts / "front_end_artifacts", name);
  gScript.shots.push_back(name);
}

void Fail(const std::string& why) {
  gScript.failure = why;
  gScript.step = 99;
  gRunning = 0;
}

// The war ends by points when the Western Allies end their turn.
void EndTheWar() {
  gVictoryRules.count = 1;
  gVictoryRules.sides[0] = 2;
  std::memset(gVictoryRules.values[0], 0, sizeof gVictoryRules.values[0]);
  gVictoryRules.values[0][0] = 2;  // substantive
  gPlayers[PLAYER_NONE].words[OPTION_NO_AUTO_VICTORY] = 0;
  gCurrentPlayer = PLAYER_UN;
  gPhase = PHASE_NEXT_PLAYER;
}

int32_t ScriptStep() {
  const uint32_t now = PlatformMilliseconds();
  if (gScript.started == 0) {
    gScript.started = now;
    PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED);
  }
  if (gScript.step >= 20) return 0;
  if (now - gScript.started > kGiveUpMs) {
    Fail("the script stopped at step " + std::to_string(gScript.step));
    return 0;
  }
  if (static_cast<int32_t>(now - gScript.waitUntil) < 0) return 0;
  gScript.waitUntil = now + 150;
  switch (gScript.step) {
    case 0:
      if (Shown(SCREEN_LANGUAGE)) {
        PlatformInjectKey(VK_ESCAPE, true);
        PlatformInjectKey(VK_ESCAPE, false);
      } else if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_MESSAGE_POPUP) && ClickValue(&gMainMenuList, MENU_START)) {
        gScript.step = 1;
      }
      break;
    case 1:
      if (Shown(SCREEN_GAME_BAR) && gPhase == PHASE_MOVEMENT && gCurrentPlayer == PLAYER_GER &&
          !Shown(SCREEN_MESSAGE_POPUP) && !Shown(SCREEN_EVENT_POPUP) && ClickValue(&gGameBarList, BAR_FORCES)) {
        gScript.step = 2;
      }
      break;
    case 2:
      if (!Shown(SCREEN_MILITARY_FORCES)) break;
      gScript.forcesRows = GetListRowCount(&gForcesTableList);
      Shoot("war_forces");
      if (!ClickValue(&gForcesControlList, FORCES_PAGE_LOSSES)) Fail("no losses page button");
      gScript.step = 3;
      break;
    case 3:
      Shoot("war_forces_losses");
      if (!ClickValue(&gForcesControlList, FORCES_PAGE_SIGINT)) Fail("no SIGINT page button");
      gScript.step = 4;
      break;
    case 4:
      if (!Shown(SCREEN_SIGINT)) break;
      gScript.sigintRows = GetListRowCount(&gForcesControlList);
      Shoot("war_sigint");
      if (!ClickValue(&gGameBarList, BAR_POLITICAL)) Fail("no political button on the bar");
      gScript.step = 5;
      break;
    case 5:
      if (!Shown(SCREEN_POLITICAL_STATUS)) break;
      gScript.nationRows = GetListRowCount(&gPoliticalNationList);
      Shoot("war_political_status");
      if (!ClickValue(&gPoliticalHeaderList, POLITICAL_EVENTS_BUTTON)) Fail("no events button");
      gScript.step = 6;
      break;
    case 6:
      if (!Shown(SCREEN_POLITICAL_EVENTS)) break;
      gScript.eventRows = GetListRowCount(&gPoliticalEventsList);
      Shoot("war_political_events");
      if (!ClickValue(&gGameBarList, BAR_MAP)) Fail("no map button on the bar");
      gScript.step = 7;
      break;
    case 7:
      if (!Shown(SCREEN_MAP) || Shown(SCREEN_POLITICAL_EVENTS)) break;
      EndTheWar();
      gScript.step = 8;
      break;
    case 8:
      if (!Shown(SCREEN_VICTORY)) break;
      gScript.victoryShown = true;
      Shoot("war_victory");
      if (!ClickValue(&gVictoryList, EXIT_BUTTON_VALUE)) Fail("no exit on the victory screen");
      gScript.step = 9;
      break;
    case 9:
      // The question whether to play on: yes.
      if (!Shown(SCREEN_YES_NO)) break;
      Shoot("war_continue_question");
      if (!ClickValue(&gYesNoList, YES_NO_YES)) Fail("no yes button");
      gScript.step = 10;
      break;
    case 10:
      if (Shown(SCREEN_YES_NO) || Shown(SCREEN_VICTORY)) break;
      gScript.phaseAfterContinuing = gPhase;
      gScript.mapAfterContinuing = Shown(SCREEN_MAP);
      gScript.continued = gGameContinued;
      gScript.step = 20;
      gRunning = 0;
      break;
    default:
      break;
  }
  return 0;
}

TEST(ShippedWarScreens, ForcesPoliticsAndTheEndOfTheWarShowInTheWindow) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  gArtifacts = fs::current_path();
  const int code = window_driver::RunScriptedGame(kDat, "ostravo_war_screens", ScriptStep);

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gScript.failure.empty()) << gScript.failure;
  // Five sides of sixteen unit types, a picture and two numbers each.
  EXPECT_GE(gScript.forcesRows, 5 * 16 * 2);
  EXPECT_GT(gScript.sigintRows, 20);
  EXPECT_GT(gScript.nationRows, 20);
  EXPECT_GT(gScript.eventRows, 5);
  EXPECT_TRUE(gScript.victoryShown);
  EXPECT_TRUE(gScript.mapAfterContinuing);
  EXPECT_NE(gScript.phaseAfterContinuing, static_cast<uint32_t>(PHASE_GAME_OVER)) << "play goes on";
  EXPECT_EQ(gScript.continued, 1u);
}

}  // namespace
