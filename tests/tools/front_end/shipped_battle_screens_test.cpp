// A battle ordered by a person in a new game of the first scenario (1939),
// in the real window on the data set the build generates: German infantry,
// armour and artillery from Eastern Germany attack Western Poland. With the
// combat animation on, the animation screen plays the battle to its closing
// text and is left with Escape; the combat report shows, and its button opens
// the battle information screen. The same battle fought again from the same
// saved state with the animation off gives the same dice and leaves the game's
// generator where the animated one left it. Screenshots go to
// front_end_artifacts/battle_*.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/animations.h"
#include "engine/list_widget.h"
#include "engine/random.h"
#include "engine/screens.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "game/save/battle_state.h"
#include "game/save/save_game.h"
#include "game/startup/preferences.h"
#include "game/state/state_queries.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "rules/combat/battle_display.h"
#include "rules/combat/battle_driver.h"
#include "rules/movement/map_picking.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/battle/battle_info.h"
#include "ui/battle/combat_animation.h"
#include "ui/battle/combat_report.h"
#include "ui/front_end/main_menu.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/game_bar.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr uint32_t kGiveUpMs = 400000;
constexpr uint32_t kEasternGermany = 67;
constexpr uint32_t kWesternPoland = 68;

fs::path gArtifacts;

using window_driver::ClickValue;
using window_driver::Frame;
using window_driver::Shown;

struct Fought {
  MersenneTwister after;
  std::vector<uint8_t> dice;
  int32_t events = 0;
};

struct Script {
  int step = 0;
  uint32_t started = 0;
  uint32_t waitUntil = 0;
  std::string failure;
  bool inBattle = false;
  bool midShot = false;
  uint32_t firstSeen = 0;
  bool animationShown = false;
  bool animationReachedEnd = false;
  int32_t chips = 0;
  uint32_t backdrop = 0;
  bool reportShown = false;
  int32_t reportDamagedRows = 0, reportDestroyedRows = 0;
  bool infoShown = false;
  int32_t infoShotRows = 0;
  uint32_t battleBoxArea = 0;   // the third unit box's area while the battle ran
  int32_t battleBoxChips = 0;
  bool battleBoxLeftUp = false;  // still shown once the attack returned
  Fought animated, plain;
};
Script gScript;

void Shoot(const std::string& name) { window_driver::SavePng(Frame(), gArtifacts / "front_end_artifacts", name); }

void Fail(const std::string& why) {
  gScript.failure = why;
  gScript.step = 99;
  gRunning = 0;
}

void PressEscape() {
  PlatformInjectKey(VK_ESCAPE, true);
  PlatformInjectKey(VK_ESCAPE, false);
}

// The German field army of Eastern Germany steps into Western Poland.
int32_t MoveIntoPoland() {
  int32_t moved = 0;
  for (uint32_t u = 1; u < gUnitCount && u < UNIT_SLOTS; ++u) {
    UnitRecord& r = gUnits[u];
    if (!IsLiveUnit(u) || r.owner != PLAYER_GER || UnitArea(u) != kEasternGermany) continue;
    if (r.type != UNIT_INFANTRY && r.type != UNIT_ARMOR && r.type != UNIT_ARTILLERY) continue;
    PlaceUnit(u, kWesternPoland, false, true);
    r.stepFrom[0] = static_cast<uint16_t>(kEasternGermany);
    r.stepTo[0] = static_cast<uint16_t>(kWesternPoland);
    r.moveSteps = 1;
    ++moved;
  }
  return moved;
}

bool Fight(int32_t animation, Fought* out) {
  if (!LoadGame(u"battle_before", false, nullptr, false)) return false;
  gPrefs.words[PREF_COMBAT_ANIMATION] = static_cast<uint32_t>(animation);
  if (MoveIntoPoland() < 4) return false;
  gScript.inBattle = true;
  AttackArea(kWesternPoland, PLAYER_GER, gAreas[kWesternPoland].owner, 0);
  gScript.inBattle = false;
  if (Shown(SCREEN_UNIT_BOX_3)) gScript.battleBoxLeftUp = true;
  out->after = gRandom;
  out->events = BattleEventCount(gBattle);
  for (int32_t i = 0; i < out->events; ++i) {
    out->dice.insert(out->dice.end(), gBattle.events[i].dice, gBattle.events[i].dice + COMBAT_EVENT_DICE);
  }
  return true;
}

// Called from the frame pump inside the battle's own wait.
void DuringBattle() {
  if (Shown(SCREEN_UNIT_BOX_3) && gBattleDisplay != 0) {
    gScript.battleBoxArea = gBattleDisplayArea;
    gScript.battleBoxChips = std::max(gScript.battleBoxChips, gUnitBoxes[2].chipCount);
  }
  if (!Shown(SCREEN_COMBAT_ANIMATION)) return;
  gScript.animationShown = true;
  gScript.chips = gBattleLayout.chipCount;
  gScript.backdrop = gCombatBackdropKind;
  const uint32_t clock = gAnimationClock();
  if (gScript.firstSeen == 0) gScript.firstSeen = clock;
  if (!gScript.midShot && clock - gScript.firstSeen > 2500) {
    Shoot("battle_animation_mid");  // a moment into the battle: shots and effects on the field
    gScript.midShot = true;
  }
  if (gCombatAnimationEndTime != 0 && static_cast<int32_t>(clock - gCombatAnimationEndTime) > 600) {
    gScript.animationReachedEnd = true;
    Shoot("battle_animation_end");
    PressEscape();
  }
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
  if (gScript.inBattle) {
    DuringBattle();
    return 0;
  }
  if (static_cast<int32_t>(now - gScript.waitUntil) < 0) return 0;
  gScript.waitUntil = now + 150;
  switch (gScript.step) {
    case 0:
      if (Shown(SCREEN_LANGUAGE)) {
        PressEscape();
      } else if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_MESSAGE_POPUP) && ClickValue(&gMainMenuList, MENU_START)) {
        gScript.step = 1;
      }
      break;
    case 1:
      if (!Shown(SCREEN_GAME_BAR) || gPhase != PHASE_MOVEMENT || gCurrentPlayer != PLAYER_GER ||
          Shown(SCREEN_MESSAGE_POPUP) || Shown(SCREEN_EVENT_POPUP)) {
        break;
      }
      if (!SaveGame(u"battle_before")) return Fail("the game was not saved"), 0;
      gScript.step = 2;
      break;
    case 2:
      if (!Fight(100, &gScript.animated)) return Fail("the animated battle was not fought"), 0;
      gScript.step = 3;
      break;
    case 3:
      if (!Shown(SCREEN_COMBAT_REPORT)) return Fail("no combat report after the battle"), 0;
      gScript.reportShown = true;
      gScript.reportDamagedRows = GetListRowCount(&gCombatReportDamaged);
      gScript.reportDestroyedRows = GetListRowCount(&gCombatReportDestroyed);
      Shoot("battle_report");
      if (!ClickValue(&gCombatReportList, COMBAT_REPORT_INFO)) return Fail("no battle information button"), 0;
      gScript.step = 4;
      break;
    case 4:
      if (!Shown(SCREEN_BATTLE_INFO)) break;
      gScript.infoShown = true;
      gScript.infoShotRows = GetListRowCount(&gBattleInfoShots);
      Shoot("battle_info");
      if (!ClickValue(&gGameBarList, BAR_MAP)) return Fail("no map button on the bar"), 0;
      gScript.step = 5;
      break;
    case 5:
      if (Shown(SCREEN_BATTLE_INFO)) break;
      if (Shown(SCREEN_COMBAT_REPORT)) CloseCombatReportButton(0);
      if (!Fight(0, &gScript.plain)) return Fail("the plain battle was not fought"), 0;
      gScript.step = 20;
      gRunning = 0;
      break;
    default:
      break;
  }
  return 0;
}

TEST(ShippedBattleScreens, APersonsAttackIsAnimatedReportedAndExplainedWithoutMovingTheDice) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  gArtifacts = fs::current_path();
  const int code = window_driver::RunScriptedGame(kDat, "ostravo_battle_screens", ScriptStep);

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gScript.failure.empty()) << gScript.failure;
  EXPECT_TRUE(gScript.animationShown);
  // The third unit box shows the battle's units while it is fought.
  EXPECT_EQ(gScript.battleBoxArea, kWesternPoland);
  EXPECT_GT(gScript.battleBoxChips, 1);
  EXPECT_FALSE(gScript.battleBoxLeftUp);
  EXPECT_TRUE(gScript.animationReachedEnd) << "the animation plays to its closing text";
  EXPECT_GE(gScript.chips, 5);
  EXPECT_EQ(gScript.backdrop, 2u) << "a land battle in September: the normal backdrop";
  EXPECT_TRUE(gScript.reportShown);
  EXPECT_GT(gScript.reportDamagedRows + gScript.reportDestroyedRows, 0);
  EXPECT_TRUE(gScript.infoShown);
  EXPECT_GT(gScript.infoShotRows, gScript.animated.events) << "one row per shot after the units that took part";
  // Watching the battle changed nothing that follows it.
  ASSERT_GT(gScript.animated.events, 0);
  EXPECT_EQ(gScript.animated.events, gScript.plain.events);
  EXPECT_EQ(gScript.animated.dice, gScript.plain.dice);
  EXPECT_EQ(std::memcmp(&gScript.animated.after, &gScript.plain.after, sizeof(MersenneTwister)), 0)
      << "the game's generator ends where it ends without the animation";
}

}  // namespace
