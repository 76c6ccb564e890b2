// A hot-seat game played through the window from the main menu on the data
// set the build generates: the 1939 scenario with Germany and the Soviet
// Union played by people and the other sides by the computer. Germany takes
// its infantry in its east in hand with the mouse, moves it into Western
// Poland, orders the attack from the combat control window until the area is
// won, and ends its phases; the Soviet Union moves a unit and ends its
// phases; the turn passes to the next; the game is saved from the game bar,
// loaded again from the main menu and played on. Screenshots go to
// front_end_artifacts/hot_seat_*.png.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/list_widget.h"
#include "engine/screens.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/map_geometry.h"
#include "game/startup/region_map.h"
#include "game/state/state_queries.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/input_inject.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/map_picking.h"
#include "rules/movement/move_check.h"
#include "rules/movement/transport.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/ui_hooks.h"
#include "ui/front_end/main_menu.h"
#include "ui/front_end/save_load.h"
#include "ui/map/combat_window.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_input.h"
#include "ui/map/map_paint.h"
#include "ui/map/map_view.h"
#include "ui/map/move_paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr uint32_t kGiveUpMs = 400000;  // generous: the sanitizer build is slow
// Area numbers in the data set's 1939 scenario, used as indexes into gAreas. The steps and the
// final checks depend on them, so a renumbered map needs new values here.
constexpr uint32_t kEasternGermany = 67;
constexpr uint32_t kWesternPoland = 68;
// kGermanHover gives up once this many attacks were ordered and the area is still not German.
constexpr int kMaxAttacks = 6;
const char16_t kSaveName[] = u"Hot seat";

using window_driver::ChipPoint;
using window_driver::Click;
using window_driver::ClickValue;
using window_driver::PointInArea;
using window_driver::Shown;

// The steps run in the order listed, with two ways back: kGermanHover, kGermanHoverBack and
// kGermanAttack repeat until Western Poland is won, and kSovietDrop returns to kSovietPickUp when
// the unit in hand has nowhere to go.
enum class Step {
  kMenu,
  kGermanPickUp,
  kGermanDrop,
  kGermanMoved,
  kGermanHover,
  kGermanHoverBack,
  kGermanAttack,
  kGermanEnd,
  kSovietPickUp,
  kSovietDrop,
  kSovietMoved,
  kSovietEnd,
  kSave,
  kSaved,
  kMenuAgain,
  kLoadScreen,
  kChosen,
  kLoaded,
  kGoOn,
  kDone,
};

// The steps write here while the game runs, and the test reads it once RunGame has returned.
// Values noted in one step are compared with those of a later one, such as savedTurn with
// loadedTurn.
struct Script {
  Step step = Step::kMenu;
  uint32_t started = 0;
  // Milliseconds on the platform clock; ScriptStep does nothing before this time, so that injected
  // input can arrive first.
  uint32_t waitUntil = 0;
  std::string failure;
  std::vector<std::string> reached;
  // The last point picked on the map. It outlives its step: kGermanMoved right-clicks where
  // kGermanDrop clicked, and kGermanHoverBack returns to the point kGermanHover left.
  int32_t x = 0, y = 0;
  bool typed = false;
  uint32_t startTurn = 0;
  uint32_t germansInPoland = 0;
  uint32_t polandOwnerBefore = 0;
  int attacks = 0;
  bool combatWindowShown = false;
  uint32_t polandOwnerAfterAttack = 0;
  std::vector<uint32_t> germanPhasesEnded;
  // An index into the list SovietAreas() builds, not an area number. It is kept between tries so
  // that an area that failed is not tried again.
  size_t nextSovietArea = 0;
  uint32_t sovietUnit = 0;
  uint32_t sovietFrom = 0;
  uint32_t sovietTarget = 0;
  uint32_t sovietArea = 0;
  uint32_t turnAfterSoviet = 0;
  uint32_t playerAfterSoviet = 0;
  uint32_t savedTurn = 0;
  uint32_t savedPlayer = 0;
  uint32_t loadedTurn = 0;
  uint32_t loadedPlayer = 0;
  uint32_t loadedPolandOwner = 0;
  uint32_t loadedSovietArea = 0;
  uint32_t phaseAfterGoingOn = 0;
};
Script gScript;
fs::path gArtifacts;
// The text-input screen's own draw function, kept so that the replacement can still draw the box.
ScreenDrawFn gPaintTextInput = nullptr;

void Shoot(const std::string& name) {
  window_driver::SavePng(window_driver::Frame(), gArtifacts / "front_end_artifacts", "hot_seat_" + name);
}

// Only the first reason is kept, since later failures tend to follow from it. Clearing gRunning
// lets RunGame return, so the test reports the reason instead of hanging. It returns nothing,
// which lets RunStep write "return Fail(...)".
void Fail(const std::string& why) {
  if (gScript.failure.empty()) gScript.failure = why;
  gScript.step = Step::kDone;
  gRunning = 0;
}

// The wait is counted from the clock as it stands now, not from the start of the step, because a
// step may have spent time drawing and saving a screenshot.
void Advance(Step next, const char* name) {
  gScript.step = next;
  gScript.reached.emplace_back(name);
  gScript.waitUntil = PlatformMilliseconds() + 100;
}

// The save prompt takes the name and Enter, once.
void PaintTextInputAndAnswer(int32_t index, int32_t level) {
  if (gPaintTextInput != nullptr) gPaintTextInput(index, level);
  // The time limit is checked here as well as in ScriptStep, because the pump does not run while
  // the prompt waits. Taking the screen's layer away ends that wait.
  if (PlatformMilliseconds() - gScript.started > kGiveUpMs) {
    Fail("a prompt was never answered");
    SetScreenLayerById(SCREEN_TEXT_INPUT, 0);
    return;
  }
  // kSave moves on to kSaved as soon as it has clicked for a new game, so the prompt is drawn with
  // kSaved already set. The typed flag keeps later redraws from entering the name again.
  if (gScript.typed || gScript.step != Step::kSaved) return;
  gScript.typed = true;
  PlatformInjectText(kSaveName);
  PlatformInjectKey(VK_RETURN, true);
  PlatformInjectKey(VK_RETURN, false);
}

uint32_t CountOwn(uint32_t player, uint32_t area) {
  return static_cast<uint32_t>(CountUnits(static_cast<int32_t>(player), area, 0));
}

// The Soviet land areas with Soviet units, in unit order.
std::vector<uint32_t> SovietAreas() {
  std::vector<uint32_t> areas;
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    // Carried units are left out: the script looks for units it can pick up by their own area's
    // chip.
    if (!IsLiveUnit(u) || gUnits[u].owner != PLAYER_SOV || CarrierOf(u) != 0) continue;
    const uint32_t a = gUnits[u].area;
    // The area number is checked against 0 and gAreaCount before it is used as an index.
    if (a == 0 || a >= gAreaCount || gAreas[a].owner != PLAYER_SOV || gAreas[a].kind == AREA_KIND_SEA) continue;
    // Each area is listed once, where its first unit stands in the order: units in areas 90, 85
    // and 90 give 90, 85.
    if (std::find(areas.begin(), areas.end(), a) == areas.end()) areas.push_back(a);
  }
  return areas;
}

// The next of those areas, from index *next on, whose chip shows in the
// middle of the main map, and the chip's point.
bool NextSovietChip(size_t* next, uint32_t* from, int32_t* x, int32_t* y) {
  const std::vector<uint32_t> areas = SovietAreas();
  for (; *next < areas.size(); ++*next) {
    const uint32_t a = areas[*next];
    CenterViewOnRegion(a, 0, 0);
    MarkAllAreasDirty();
    window_driver::Frame();  // the chips are laid out as they are drawn
    if (ChipPoint(a, x, y)) {
      *from = a;
      // The index moves past the area that is returned, so the next call starts with the one after
      // it. With *next at 1, no chip for entry 1 and one for entry 2, *from is entry 2 and *next
      // becomes 3.
      ++*next;
      return true;
    }
  }
  return false;
}

// Returns the lowest-numbered Soviet land area the unit in hand may move to and that has a point
// to click in the present view, or 0 if there is none. A unit must be in hand, because
// HeldMoveVerdict judges that one.
uint32_t FindSovietTarget() {
  for (uint32_t a = 1; a < gAreaCount; ++a) {
    if (a == gSelection.heldArea || gAreas[a].owner != PLAYER_SOV || gAreas[a].kind == AREA_KIND_SEA) continue;
    const MoveVerdict v = HeldMoveVerdict(a);
    int32_t x = 0, y = 0;
    // A negative cost or a take-back is no move. A verdict that comes with a text counts only when
    // the text has this one colour.
    const bool legal = v.cost >= 0 && !v.takeBack && (v.text == nullptr || v.colour == 0xFF00F000u);
    if (legal && PointInArea(a, &x, &y)) return a;
  }
  return 0;
}

// True when the map and the game bar can take a click: no animation is running, no popup is in the
// way and the bar is up.
bool Calm() {
  return gAnimationCount == 0 && !Shown(SCREEN_MESSAGE_POPUP) && !Shown(SCREEN_EVENT_POPUP) && Shown(SCREEN_GAME_BAR);
}

// Ends the phases of the current person until `done` holds.
bool EndPhasesUntil(bool done, std::vector<uint32_t>* ended) {
  // The caller works out the condition anew for each call. One call clicks at most once and then
  // returns false, so success is seen only on a later call, after the game has dealt with the
  // click.
  if (done) return true;
  if (!Calm() || (gPhase != PHASE_MOVEMENT && gPhase != PHASE_PRODUCTION)) return false;
  // The player number is checked before it indexes gPlayers. While the computer plays a side, the
  // script only waits.
  if (gCurrentPlayer >= PLAYER_COUNT || gPlayers[gCurrentPlayer].words[OPTION_COMPUTER_CONTROLLED] != 0) return false;
  if (gSelection.heldUnit != 0) return false;
  if (ClickValue(&gGameBarList, BAR_END_PHASE) && ended != nullptr) ended->push_back(gPhase);
  return false;
}

// Called by ScriptStep at most about every 100 ms. A case whose screen or phase has not come yet
// returns without a change and is tried again, so a step that never gets its turn ends at the time
// limit.
void RunStep() {
  Script& s = gScript;
  switch (s.step) {
    case Step::kMenu:
      if (Shown(SCREEN_LANGUAGE)) {
        PlatformInjectKey(VK_ESCAPE, true);
        PlatformInjectKey(VK_ESCAPE, false);
      } else if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_MESSAGE_POPUP)) {
        // Each side's button in the menu switches it between person and computer.
        for (uint32_t p : {PLAYER_GER, PLAYER_SOV}) {
          // One click per call, then the setup is read again on the next. A side already set to a
          // person is left alone, because another click would hand it back to the computer.
          if (gPlayerSetup[p].words[OPTION_COMPUTER_CONTROLLED] != 0) {
            ClickValue(&gMainMenuList, static_cast<int32_t>(p));
            return;
          }
        }
        Shoot("menu");
        if (ClickValue(&gMainMenuList, MENU_START)) Advance(Step::kGermanPickUp, "the menu");
      }
      return;
    case Step::kGermanPickUp:
      if (!Calm() || gPhase != PHASE_MOVEMENT || gCurrentPlayer != PLAYER_GER) return;
      s.startTurn = gTurn;
      s.polandOwnerBefore = gAreas[kWesternPoland].owner;
      gMapDisplayMode = 2;
      // The view is centred, marked dirty and drawn before ChipPoint is asked, since it finds
      // chips where the last drawing put them.
      CenterViewOnRegion(kEasternGermany, 0, 0);
      MarkAllAreasDirty();
      window_driver::Frame();
      if (!ChipPoint(kEasternGermany, &s.x, &s.y, UNIT_INFANTRY)) return Fail("no German infantry chip in Eastern Germany");
      Click(s.x, s.y);
      Advance(Step::kGermanDrop, "Germany's movement phase");
      return;
    case Step::kGermanDrop:
      if (gSelection.heldUnit == 0) return Fail("the click on the infantry took nothing in hand");
      if (!PointInArea(kWesternPoland, &s.x, &s.y)) return Fail("Western Poland is not on the screen");
      Shoot("german_infantry_held");
      // With Shift the whole chip goes.
      PlatformInjectKey(VK_SHIFT, true);
      Click(s.x, s.y);
      Advance(Step::kGermanMoved, "the infantry in hand");
      return;
    case Step::kGermanMoved:
      // Shift stayed down from the step before, so that it was still pressed when the game handled
      // the click. It is released here so that the clicks that follow are plain ones.
      PlatformInjectKey(VK_SHIFT, false);
      if (gSelection.heldUnit != 0) Click(s.x, s.y, VK_RBUTTON);
      s.germansInPoland = CountOwn(PLAYER_GER, kWesternPoland);
      Shoot("german_move_into_poland");
      if (s.germansInPoland == 0) return Fail("no German unit reached Western Poland");
      Advance(Step::kGermanHover, "the move into Poland");
      return;
    case Step::kGermanHover:
      if (!Calm()) return;
      // Ownership is tested before the attack limit, so a sixth attack that wins the area still
      // counts as a win.
      if (gAreas[kWesternPoland].owner == PLAYER_GER) {
        s.polandOwnerAfterAttack = gAreas[kWesternPoland].owner;
        Shoot("poland_won");
        Advance(Step::kGermanEnd, "Western Poland won");
        return;
      }
      if (s.attacks >= kMaxAttacks) return Fail("Western Poland was not won");
      if (!PointInArea(kWesternPoland, &s.x, &s.y)) return Fail("Western Poland is off the screen");
      // Away and back: the window follows the mouse onto the area.
      PlatformInjectMouseMove(s.x + 40, s.y + 40);
      Advance(Step::kGermanHoverBack, "the mouse away from Poland");
      return;
    case Step::kGermanHoverBack:
      PlatformInjectMouseMove(s.x, s.y);
      Advance(Step::kGermanAttack, "the hover over Poland");
      return;
    case Step::kGermanAttack:
      if (gCombatControlArea != kWesternPoland || !Shown(SCREEN_COMBAT_CONTROL)) {
        return Fail("the combat control window did not open over Western Poland (held " +
                    std::to_string(gSelection.heldUnit) + ", marker " + std::to_string(AreaBattleMarker(kWesternPoland)) +
                    ", hover " + std::to_string(gHoverArea) + ", window area " + std::to_string(gCombatControlArea) + ")");
      }
      s.combatWindowShown = true;
      if (s.attacks == 0) Shoot("combat_window");
      if (!ClickValue(&gCombatControlList, ATTACK_GENERAL)) return Fail("no general attack row");
      ++s.attacks;
      Advance(Step::kGermanHover, "an attack ordered");
      return;
    case Step::kGermanEnd:
      if (EndPhasesUntil(gCurrentPlayer == PLAYER_SOV && gPhase == PHASE_MOVEMENT && Calm(), &s.germanPhasesEnded)) {
        Advance(Step::kSovietPickUp, "Germany's phases ended");
      }
      return;
    case Step::kSovietPickUp: {
      if (!Calm()) return;
      if (!NextSovietChip(&s.nextSovietArea, &s.sovietFrom, &s.x, &s.y)) {
        return Fail("no Soviet unit that can move (" + std::to_string(s.nextSovietArea) + " areas tried)");
      }
      Click(s.x, s.y);
      Advance(Step::kSovietDrop, "the Soviet movement phase");
      return;
    }
    case Step::kSovietDrop:
      if (gSelection.heldUnit == 0) return Fail("the Soviet click took nothing in hand");
      // The unit's number is kept, not only its area, so that the same unit can be looked up after
      // the move and again after the load.
      s.sovietUnit = gSelection.heldUnit;
      s.sovietTarget = FindSovietTarget();
      // When there is no target, PointInArea is not called and s.x and s.y still hold the chip's
      // point, so the right click below falls there.
      if (s.sovietTarget == 0 || !PointInArea(s.sovietTarget, &s.x, &s.y)) {
        // Units in the areas the peace still holds cannot move: put it down
        // and try the next area.
        Click(s.x, s.y, VK_RBUTTON);
        // Set directly rather than through Advance, as nothing new was reached. ScriptStep has
        // already set the wait, and nextSovietArea already points past this area.
        s.step = Step::kSovietPickUp;
        return;
      }
      Click(s.x, s.y);
      Advance(Step::kSovietMoved, "the Soviet unit in hand");
      return;
    case Step::kSovietMoved:
      if (gSelection.heldUnit != 0) Click(s.x, s.y, VK_RBUTTON);
      s.sovietArea = gUnits[s.sovietUnit].area;
      Shoot("soviet_move");
      Advance(Step::kSovietEnd, "the Soviet move");
      return;
    case Step::kSovietEnd:
      // The turn must have moved on as well as the player. The Soviet phases are not recorded,
      // hence the null pointer.
      if (EndPhasesUntil(gTurn > s.startTurn && gCurrentPlayer == PLAYER_GER && gPhase == PHASE_MOVEMENT && Calm(),
                         nullptr)) {
        s.turnAfterSoviet = gTurn;
        s.playerAfterSoviet = gCurrentPlayer;
        Shoot("next_turn");
        Advance(Step::kSave, "the next turn");
      }
      return;
    case Step::kSave:
      // This step takes two calls or more: one clicks the bar's save button, a later one finds the
      // save screen open. The screen is looked for first so that the bar is not clicked again
      // behind it.
      if (Shown(SCREEN_SAVE)) {
        s.savedTurn = gTurn;
        s.savedPlayer = gCurrentPlayer;
        if (ClickValue(&gSaveLoadButtons, SAVE_NEW_GAME)) Advance(Step::kSaved, "the save screen");
      } else if (Calm()) {
        ClickValue(&gGameBarList, BAR_SAVE);
      }
      return;
    case Step::kSaved:
      // Waits until the name was entered and the save screen has closed. If leaving raises a
      // yes-or-no question, ScriptStep answers it.
      if (!Shown(SCREEN_SAVE) && Calm() && ClickValue(&gGameBarList, EXIT_BUTTON_VALUE)) {
        Advance(Step::kMenuAgain, "saved");
      }
      return;
    case Step::kMenuAgain:
      if (Shown(SCREEN_MAIN_MENU) && !Shown(SCREEN_GAME_BAR) && ClickValue(&gMainMenuList, MENU_SAVED_GAMES)) {
        Advance(Step::kLoadScreen, "back in the menu");
      }
      return;
    case Step::kLoadScreen:
      if (Shown(SCREEN_LOAD) && ClickValue(&gSaveListWidget, SAVE_ROW)) Advance(Step::kChosen, "the load screen");
      return;
    case Step::kChosen:
      if (Shown(SCREEN_LOAD) && ClickValue(&gSaveLoadButtons, LOAD_GAME)) Advance(Step::kLoaded, "the game chosen");
      return;
    case Step::kLoaded:
      if (Shown(SCREEN_MAIN_MENU) || Shown(SCREEN_LOAD) || !Calm()) return;
      s.loadedTurn = gTurn;
      s.loadedPlayer = gCurrentPlayer;
      s.loadedPolandOwner = gAreas[kWesternPoland].owner;
      s.loadedSovietArea = gUnits[s.sovietUnit].area;
      Shoot("loaded");
      // If the button cannot be clicked yet, the step stays here and the next call notes the same
      // loaded values again.
      if (ClickValue(&gGameBarList, BAR_END_PHASE)) Advance(Step::kGoOn, "loaded");
      return;
    case Step::kGoOn:
      // Until the loaded player's movement phase is over there is nothing to note. The first phase
      // or player after it shows that the loaded game runs on.
      if (gPhase == PHASE_MOVEMENT && gCurrentPlayer == s.loadedPlayer) return;
      s.phaseAfterGoingOn = gPhase;
      Shoot("played_on");
      s.step = Step::kDone;
      gRunning = 0;
      return;
    case Step::kDone:
      return;
  }
}

// Stands in for the network's received count, which the frame pump asks for. It returns 0 on every
// path, so the game sees nothing received.
int32_t ScriptStep() {
  const uint32_t now = PlatformMilliseconds();
  if (gScript.started == 0) {
    gScript.started = now;
    ScreenRecord* input = ScreenAt(FindScreen(SCREEN_TEXT_INPUT));
    // The comparison keeps the replacement from being stored as the original, which would make it
    // call itself without end.
    if (input != nullptr && input->OnDraw != PaintTextInputAndAnswer) {
      gPaintTextInput = input->OnDraw;
      input->OnDraw = PaintTextInputAndAnswer;
    }
    PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED);
  }
  if (gScript.step == Step::kDone) return 0;
  if (now - gScript.started > kGiveUpMs) {
    Fail("the script stopped after " + (gScript.reached.empty() ? std::string("nothing") : gScript.reached.back()) +
         " in phase " + std::to_string(gPhase) + " of player " + std::to_string(gCurrentPlayer));
    return 0;
  }
  // The signed difference stays right when the millisecond counter wraps around. With waitUntil at
  // 5100, a call at 5050 gives -50 and waits, and one at 5100 gives 0 and goes on.
  if (static_cast<int32_t>(now - gScript.waitUntil) < 0) return 0;
  // Set before the question and the step are handled, so that actions which do not go through
  // Advance are spaced out too.
  gScript.waitUntil = now + 100;
  if (Shown(SCREEN_YES_NO)) {  // "Exit this phase?" and the like: yes
    ClickValue(&gYesNoList, YES_NO_YES);
    return 0;
  }
  RunStep();
  return 0;
}

TEST(ShippedHotSeat, TwoPeoplePlayATurnOfThe1939ScenarioSaveLoadAndGoOn) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Taken as a full path before the folder changes, so the screenshots land where the test was
  // started and not in the install folder, which is deleted at the end.
  gArtifacts = fs::current_path();
  const fs::path install = window_driver::MakeInstallFolder(kDat, "ostravo_hot_seat");
  fs::current_path(install);

  InstallInterfaceServices();
  // The hook has to be in place before RunGame, which returns only after the script has cleared
  // gRunning.
  gNetHooks.GetReceivedCount = ScriptStep;
  IgnoreLeaksOfTheSystemLibraries(true);
  const int code = RunGame({});
  IgnoreLeaksOfTheSystemLibraries(false);
  fs::current_path(gArtifacts);

  const Script& s = gScript;
  std::string path;
  for (const std::string& r : s.reached) path += r + " / ";
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(s.failure.empty()) << s.failure << " (reached: " << path << ")";
  EXPECT_NE(s.polandOwnerBefore, static_cast<uint32_t>(PLAYER_GER)) << "Poland is an enemy's at the start";
  // More than one unit shows that Shift moved the whole chip; a plain click moving a single unit
  // would fail here.
  EXPECT_GT(s.germansInPoland, 1u) << "the whole chip moved in";
  EXPECT_TRUE(s.combatWindowShown);
  EXPECT_GE(s.attacks, 1);
  EXPECT_EQ(s.polandOwnerAfterAttack, static_cast<uint32_t>(PLAYER_GER));
  EXPECT_FALSE(s.germanPhasesEnded.empty());
  EXPECT_EQ(s.sovietArea, s.sovietTarget) << "the Soviet unit moved";
  EXPECT_NE(s.sovietArea, s.sovietFrom);
  EXPECT_EQ(s.turnAfterSoviet, s.startTurn + 1);
  EXPECT_EQ(s.playerAfterSoviet, static_cast<uint32_t>(PLAYER_GER));
  EXPECT_TRUE(fs::exists(install / "dat" / "save" / "Hot seat.sav"));
  EXPECT_EQ(s.loadedTurn, s.savedTurn);
  EXPECT_EQ(s.loadedPlayer, s.savedPlayer);
  EXPECT_EQ(s.loadedPolandOwner, static_cast<uint32_t>(PLAYER_GER)) << "the conquest was saved";
  EXPECT_EQ(s.loadedSovietArea, s.sovietTarget);
  EXPECT_NE(s.phaseAfterGoingOn, 0u) << "play went on after the load";
  // Takes ScriptStep out of the hooks so that a later test in the same process does not run this
  // script.
  ResetNetHooks();
  std::error_code ignored;
  // The overload with an error code does not throw, so a folder that cannot be removed does not
  // fail the test.
  fs::remove_all(install, ignored);
}

}  // namespace
