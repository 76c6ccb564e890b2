// The turn replay and the war's history in a new game of the first scenario
// (1939), on the data set the build generates, through the real window:
// Germany's movement phase records a move, an attack (its marker, the
// defenders lost, its result), the capture of the attacked area and the
// move into it. The replay screen is opened from the game bar and stepped
// with its own buttons; after each step the owners and unit counts it shows
// must be those the map held after the same event. The game is then saved
// and loaded and the loaded log played back the same way. Last, a few
// player turns of history are recorded and the strategic map plays them
// back. Screenshots go to front_end_artifacts/replay_*.png.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/list_widget.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/save/save_game.h"
#include "game/startup/map_geometry.h"
#include "game/startup/region_map.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "platform/clock.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/tools/front_end/window_driver.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/frame/ui_hooks.h"
#include "ui/front_end/main_menu.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_paint.h"
#include "ui/map/strategic_map.h"
#include "ui/replay/replay_log.h"
#include "ui/replay/replay_screen.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;
// Milliseconds counted from the first call of ScriptStep, so 400 seconds for the whole run, not
// for one step.
constexpr uint32_t kGiveUpMs = 400000;

fs::path gArtifacts;

using window_driver::ClickValue;
using window_driver::Frame;
using window_driver::Shown;

void Shoot(const std::string& name) { window_driver::SavePng(Frame(), gArtifacts / "front_end_artifacts", name); }

using Key = std::tuple<uint32_t, uint32_t, uint32_t>;  // area, owner, type

// What the map holds for the areas the turn touched.
struct Picture {
  // Holds an explicit zero for each owner 0 to 6 and type 1 to 21 in a touched area, 147 entries
  // an area, so a unit that has left is compared as 0 instead of being missed.
  std::map<Key, uint32_t> counts;
  std::map<uint32_t, uint32_t> owners;
};

// State that outlives one call of ScriptStep. The steps write it while the game runs and the test
// body reads it after the loop has ended, so the checks there judge what was noted here. Several
// defaults are chosen so that a step never reached fails its check.
struct Script {
  // Runs from 0 to 13, with 41 between 4 and 5; 99 means finished or failed, and ScriptStep then
  // does nothing more.
  int step = 0;
  uint32_t started = 0;
  uint32_t waitUntil = 0;
  std::string failure;
  // In the order from, to, target, base. The last two steps rely on areas[0] being the area the
  // first move started in.
  std::vector<uint32_t> areas;      // touched by the recorded turn
  std::vector<Picture> pictures;    // before the first event, then after each
  int32_t firstFrame = 0;           // the frame of pictures[0]
  size_t next = 0;                  // the picture the next step must show
  std::vector<std::string> mismatches;
  int32_t stepsCompared = 0;
  int32_t loadedCompared = 0;
  bool replayClosed = false;
  uint32_t capturedArea = 0;
  int32_t historyEnd = 0;
  // Differs from historyEnd's initial 0, so a playback that was never seen to stop cannot compare
  // equal to it.
  int32_t historyShownAtStop = -1;
  bool historyModeAtStop = false;
  bool tintFollowed = false;
  bool backOnMap = false;
  int32_t viewBeforeClick = 0;
  int32_t viewAfterClick = 0;
  bool jumpMapShown = false;
  bool strategicMapsBuiltAtStart[STRATEGIC_VIEWS] = {};
  bool playedToTheEnd = false;
  int32_t sliderX = 0;
  bool tintOfTaken[STRATEGIC_VIEWS] = {};
  // First index the view, second the area: 0 for the one taken in step 12, 1 for the one that
  // keeps its owner.
  uint32_t texelBefore[STRATEGIC_VIEWS][2] = {};
  uint32_t texelAfter[STRATEGIC_VIEWS][2] = {};
};
Script gScript;

// The tinted picture's texel at the area's label point.
uint32_t TexelAt(int32_t v, uint32_t area) {
  // Turns the label point from map units into a point of the drawn picture, as TexelHitTest
  // expects, and gives 0 when the test misses.
  const StrategicMapView& view = gStrategicViews[v];
  // The product is made in 64 bits before dividing, so large maps do not overflow. A labelX of
  // 2000 with a scaleX of 1000 gives 500, to which the view's scroll is added.
  const int32_t x = static_cast<int32_t>(int64_t{gRegionLocations[area].labelX} * view.scaleX / 4000) + view.scroll;
  // A top row of 999999 or more counts as not set, and nothing is then taken off labelY.
  const int32_t top = gMapTopRow < 999999 ? gMapTopRow : 0;
  const int32_t y = static_cast<int32_t>(int64_t{gRegionLocations[area].labelY - top} * view.scaleY / 4000);
  uint32_t colour = 0;
  return TexelHitTest(view.drawn, x, y, &colour) ? colour : 0;
}

Picture LivePicture() {
  Picture p;
  for (uint32_t a : gScript.areas) {
    p.owners[a] = gAreas[a].owner;
    for (uint32_t owner = 0; owner < 7; ++owner) {
      // The zeros also decide what is counted below: a unit whose area, owner or type has no entry
      // here is passed over.
      for (uint32_t type = 1; type <= 21; ++type) p.counts[{a, owner, type}] = 0;
    }
  }
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    if (!UnitCanAct(u)) continue;
    const Key k{gUnits[u].area, gUnits[u].owner, gUnits[u].type};
    // One unit record can stand for several units, so its multiplicity is added and not 1.
    if (p.counts.count(k) != 0) p.counts[k] += static_cast<uint32_t>(UnitMultiplicity(u));
  }
  return p;
}

Picture ReplayPicture() {
  // Only the keys of the live picture are wanted; the two loops below replace each count and owner
  // with what the replay log shows at its current frame.
  Picture p = LivePicture();
  for (auto& [k, n] : p.counts) n = GetReplayLogUnitCount(std::get<0>(k), std::get<1>(k), std::get<2>(k));
  for (auto& [a, o] : p.owners) o = GetReplayLogAreaOwner(a);
  return p;
}

void Compare(size_t picture, const std::string& where) {
  // Both pictures take their keys from gScript.areas, which stays as it is once the first picture
  // is taken; that is why the at() below finds each key.
  const Picture want = gScript.pictures[picture];
  const Picture got = ReplayPicture();
  // Differences are collected instead of ending the run, so one pass reports them together and the
  // later steps still happen.
  if (got.owners != want.owners) gScript.mismatches.push_back(where + ": owners");
  for (const auto& [k, n] : want.counts) {
    if (got.counts.at(k) != n) {
      gScript.mismatches.push_back(where + ": area " + std::to_string(std::get<0>(k)) + " owner " +
                                   std::to_string(std::get<1>(k)) + " type " + std::to_string(std::get<2>(k)) +
                                   " shows " + std::to_string(got.counts.at(k)) + ", was " + std::to_string(n));
    }
  }
}

bool LandCombatUnit(uint32_t u) {
  return UnitCanAct(u) && gUnits[u].type >= 5 && gUnits[u].type <= 10 && gUnits[u].owner == PLAYER_GER;
}

uint32_t FirstUnitOf(uint32_t area, bool (*want)(uint32_t), uint32_t skip = 0) {
  // Unit numbers start at 1, which leaves 0 free to mean both "skip nobody" in the argument and
  // "none found" in the result.
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    if (u != skip && gUnits[u].area == area && want(u)) return u;
  }
  return 0;
}

bool Defender(uint32_t u) { return UnitCanAct(u) && gUnits[u].owner != PLAYER_GER; }

// Germany's turn: a move between German areas, then an attack on a foreign
// land area next to German units and its capture. The combat rules record
// the battle pair and the owner change through these same hooks.
void RecordTurn() {
  // Zero means not found yet for each of these; the search goes on until both a mover and a target
  // are set or the areas run out.
  uint32_t from = 0, to = 0, mover = 0, target = 0, attacker = 0, base = 0;
  for (uint32_t a = 1; a < gAreaCount && (mover == 0 || target == 0); ++a) {
    if (gAreas[a].owner != PLAYER_GER || gAreas[a].kind == AREA_KIND_SEA) continue;
    const uint32_t u = FirstUnitOf(a, LandCombatUnit);
    if (u == 0) continue;
    for (int16_t n : gAreas[a].neighbours) {
      // The neighbour list ends at its first entry that is not positive.
      if (n <= 0) break;
      const uint32_t b = static_cast<uint32_t>(n);
      if (gAreas[b].kind == AREA_KIND_SEA) continue;
      if (mover == 0 && gAreas[b].owner == PLAYER_GER) {
        // Handed over by pointer, so each neighbour is tried with a fresh value.
        int32_t mode = 7;
        if (CanMoveUnit(u, a, b, &mode, nullptr, nullptr, 0, nullptr)) {
          from = a, to = b, mover = u;
          break;
        }
      }
      if (target == 0 && gAreas[b].owner != PLAYER_GER && gAreas[b].owner != 0 && FirstUnitOf(b, Defender) != 0) {
        // Gives 0 when the area has no suitable unit besides the mover; the target then stays
        // unset and the search goes on.
        const uint32_t v = FirstUnitOf(a, LandCombatUnit, mover);
        if (v != 0) target = b, attacker = v, base = a;
      }
    }
  }
  if (mover == 0 || target == 0) {
    gScript.failure = "no German move and attack found";
    return;
  }
  // Must be set before the first LivePicture, which looks only at these areas.
  gScript.areas = {from, to, target, base};
  gScript.capturedArea = target;
  // The index of the last event already in the log. With 5 events there it is 4, the turn's first
  // event gets index 5, and so pictures[i] belongs to frame firstFrame + i.
  gScript.firstFrame = gReplayLog.head.count - 1;
  gScript.pictures.push_back(LivePicture());
  const auto remember = [] { gScript.pictures.push_back(LivePicture()); };
  const int32_t before = gReplayLog.head.count;
  // If the move is refused or leaves no event, the unit is placed directly, so that the turn still
  // has a move to replay.
  if (!MoveUnit(mover, from, to, 7, 0, 0) || gReplayLog.head.count == before) {
    PlaceUnit(mover, to, true, false);
  }
  // One picture per event the move left (a move records one event per step).
  for (int32_t i = before; i < gReplayLog.head.count; ++i) remember();
  gGameHooks.RecordReplayLogBattle(target);
  // The battle marker changes no owner or count, but it is a frame of its own and needs its
  // picture to keep the numbering in step.
  remember();
  // The search starts afresh after each loss and ends when it returns 0, so the loop depends on
  // DeleteUnit making the unit fail Defender.
  while (const uint32_t d = FirstUnitOf(target, Defender)) {
    DeleteUnit(d, true, true);
    remember();
  }
  gGameHooks.RecordReplayLogBattle(0);
  remember();
  // Read before the owner is overwritten, because the event carries both the new and the previous
  // owner.
  const uint32_t previous = gAreas[target].owner;
  gAreas[target].owner = PLAYER_GER;
  gGameHooks.RecordReplayLogEvent8(target, PLAYER_GER, previous);
  remember();
  PlaceUnit(attacker, target, true, false);
  remember();
  // Guards the pairing of frames and pictures. With firstFrame 4 and 8 pictures the log must hold
  // 12 events; one change that logs two events or none would shift the comparisons after it.
  if (gReplayLog.head.count - gScript.firstFrame != static_cast<int32_t>(gScript.pictures.size())) {
    gScript.failure = "the log holds " + std::to_string(gReplayLog.head.count - gScript.firstFrame - 1) +
                      " events for " + std::to_string(gScript.pictures.size() - 1) + " changes";
  }
}

// Two more player turns of history in which the captured area changes hands.
void RecordHistory() {
  const uint32_t area = gScript.capturedArea;
  const uint32_t owners[] = {PLAYER_SOV, PLAYER_GER};
  const uint32_t players[] = {PLAYER_JAP, PLAYER_SOV};
  for (int32_t k = 0; k < 2; ++k) {
    // The turn start is recorded before the owner change that belongs to it: first Japan's turn
    // with the area going to the Soviet Union, then the Soviet turn with it going back to Germany.
    RecordTurnStartHistory(players[k]);
    ReplayAppendEvent(area, owners[k], 0);
  }
  // Agrees with the last owner appended above, so the live map and the end of the history show the
  // same.
  gAreas[area].owner = PLAYER_GER;
  // Taken after the last append; the playback is expected to stop at exactly this time.
  gScript.historyEnd = static_cast<int32_t>(ReplayGetTime());
}

void Fail(const std::string& why) {
  // The caller may pass gScript.failure itself, as step 1 does; assigning a string to itself
  // leaves it unchanged.
  gScript.failure = why;
  gScript.step = 99;
  gRunning = 0;
}

int32_t ScriptStep() {
  // Called again and again while the game runs, so no case may block: one whose condition is not
  // met breaks out and is tried again on a later pass, until the time limit ends the run.
  const uint32_t now = PlatformMilliseconds();
  if (gScript.started == 0) {
    gScript.started = now;
    PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED);
  }
  if (gScript.step >= 99) return 0;
  if (now - gScript.started > kGiveUpMs) {
    Fail("gave up at step " + std::to_string(gScript.step));
    return 0;
  }
  // The signed difference keeps working when the millisecond counter wraps. At 1000 with waitUntil
  // 1100 it is -100, and the pass is skipped.
  if (static_cast<int32_t>(now - gScript.waitUntil) < 0) return 0;
  // Set before the switch, so a case that needs longer can overwrite it with its own delay.
  gScript.waitUntil = now + 100;
  if (Shown(SCREEN_COMBAT_REPORT)) SetScreenLayerById(SCREEN_COMBAT_REPORT, 0);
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
          !Shown(SCREEN_MESSAGE_POPUP)) {
        // Noted before RecordTurn changes the map, so it tells whether the pictures were already
        // there when the game started.
        for (int32_t v = 0; v < STRATEGIC_VIEWS; ++v) gScript.strategicMapsBuiltAtStart[v] = gStrategicViews[v].loaded;
        RecordTurn();
        // Fail returns nothing, so the comma operator supplies the 0 that this function must
        // return.
        if (!gScript.failure.empty()) return Fail(gScript.failure), 0;
        if (ClickValue(&gGameBarList, BAR_REPLAY)) gScript.step = 2;
      }
      break;
    case 2:
      if (!Shown(SCREEN_REPLAY)) break;
      Shoot("replay_opened");
      // Go to the frame before the turn's first event without presenting,
      // as the slider does, then step with the button.
      GoToReplayLogFrame(gScript.firstFrame);
      if (gReplayLog.head.frame != gScript.firstFrame) return Fail("the replay did not go to the turn's start"), 0;
      Compare(0, "the turn's start");
      gScript.next = 1;
      if (ClickValue(&gReplayList, REPLAY_STEP_FORWARD)) gScript.step = 3;
      break;
    case 3: {
      if (Shown(SCREEN_MESSAGE_POPUP)) break;
      // With firstFrame 4 and next 3 the log must stand at frame 7 before the comparison means
      // anything.
      const int32_t want = gScript.firstFrame + static_cast<int32_t>(gScript.next);
      if (gReplayLog.head.frame != want) break;  // the click is still on its way
      Compare(gScript.next, "step " + std::to_string(gScript.next));
      ++gScript.stepsCompared;
      // The marker that closes the battle is logged with area 0, so only the opening one is
      // photographed.
      if (ReplayLogEventAt(want)->kind == REPLAY_BATTLE && ReplayLogEventAt(want)->area > 0) Shoot("replay_battle");
      if (++gScript.next < gScript.pictures.size()) {
        ClickValue(&gReplayList, REPLAY_STEP_FORWARD);
      } else {
        Shoot("replay_end");
        // Back one step with the step-back button.
        if (ClickValue(&gReplayList, REPLAY_STEP_BACK)) gScript.step = 4;
      }
      break;
    }
    case 4:
      // The last picture is at firstFrame + size - 1, hence the 2 here: with firstFrame 4 and 8
      // pictures the end is frame 11 and one step back is frame 10.
      if (gReplayLog.head.frame != gScript.firstFrame + static_cast<int32_t>(gScript.pictures.size()) - 2) break;
      Compare(gScript.pictures.size() - 2, "one step back");
      // Play: the main loop's playback runs to the last event and stops.
      if (ClickValue(&gReplayList, REPLAY_BUTTON_PLAY)) gScript.step = 41;
      break;
    case 41:
      // Both conditions are needed. Just after the click the playback may still read as stopped,
      // but the log then stands one frame short of the end.
      if (gReplayPlayMode != REPLAY_STOPPED || gReplayLog.head.frame != gReplayLog.head.count - 1) break;
      gScript.playedToTheEnd = true;
      Compare(gScript.pictures.size() - 1, "played to the end");
      // sliderX keeps its 0 if the slider's row is not found.
      if (const ListRow* knob = GetListRow(&gReplayList, FindRowByValue(&gReplayList, REPLAY_SLIDER_ROW))) {
        gScript.sliderX = knob->posX;
      }
      if (ClickValue(&gReplayList, EXIT_BUTTON_VALUE)) gScript.step = 5;
      break;
    case 5: {
      if (Shown(SCREEN_REPLAY)) break;
      gScript.replayClosed = gReplayScreenOpen == 0;
      if (!SaveGame(u"replay_check")) return Fail("the game could not be saved"), 0;
      const int32_t count = gReplayLog.head.count;
      // Emptied first, so that what is compared below can only have come from the saved file.
      ClearReplayLog();
      if (!LoadGame(u"replay_check", false, nullptr, false)) return Fail("the saved game could not be loaded"), 0;
      if (gReplayLog.head.count != count) return Fail("the loaded log has another event count"), 0;
      RewindReplayLog();
      for (size_t i = 0; i < gScript.pictures.size(); ++i) {
        GoToReplayLogFrame(gScript.firstFrame + static_cast<int32_t>(i));
        Compare(i, "loaded, frame " + std::to_string(gScript.firstFrame + static_cast<int32_t>(i)));
        ++gScript.loadedCompared;
      }
      // Added after the save and load, so these turns are not part of the saved game.
      RecordHistory();
      if (ClickValue(&gGameBarList, BAR_STRATEGIC_MAP)) gScript.step = 6;
      break;
    }
    case 6:
      if (!Shown(SCREEN_STRATEGIC_MAP)) break;
      Shoot("replay_strategic_map");
      HistoryControl(HISTORY_SWITCH);
      HistoryControl(HISTORY_TO_START);
      gScript.waitUntil = now + 300;  // the tint follows one colour a pass
      gScript.step = 7;
      break;
    case 7:
      Shoot("replay_history_start");
      if (ClickValue(&gStrategicMapList, HISTORY_PLAY)) gScript.step = 8;
      break;
    case 8:
      // A shownTime of 0 is the history's start; without that test a playback that has not begun
      // yet would pass for one that has finished.
      if (gHistoryPlaying != 0 || gReplayRecorder.shownTime == 0) break;
      gScript.historyShownAtStop = gReplayRecorder.shownTime;
      gScript.historyModeAtStop = gHistoryMode != 0;
      gScript.waitUntil = now + 300;  // a few tint passes
      gScript.step = 9;
      break;
    case 9: {
      const uint32_t area = gScript.capturedArea;
      // The colour is asked for with true here, while the history is shown, and with false in step
      // 13, for the live owner.
      gScript.tintFollowed = gStrategicViews[1].tint[area] == GetAreaFillColor(area, true);
      Shoot("replay_history_end");
      // A left click on the right half of the picture centres the map there.
      gScript.viewBeforeClick = gMapViews[0].x;
      // Three quarters across lies in the right half, and the height is 50 plus half the
      // picture's. A screen 1024 wide and a picture 600 high give the point 768, 350.
      const int32_t x = gScreenWidth * 3 / 4, y = 50 + PictureHeight(gStrategicViews[1].drawn) / 2;
      PlatformInjectMouseMove(x, y);
      PlatformInjectMouseButton(VK_LBUTTON, true, x, y);
      PlatformInjectMouseButton(VK_LBUTTON, false, x, y);
      gScript.step = 10;
      break;
    }
    case 10:
      // The click itself has to close the strategic map; the view is read only after that.
      if (Shown(SCREEN_STRATEGIC_MAP)) break;
      gScript.backOnMap = Shown(SCREEN_MAP);
      gScript.viewAfterClick = gMapViews[0].x;
      Shoot("replay_after_strategic_click");
      if (ClickValue(&gGameBarList, BAR_RADAR_MAP)) gScript.step = 11;
      break;
    case 11: {
      if (!Shown(SCREEN_JUMP_MAP)) break;
      gScript.jumpMapShown = true;
      gScript.waitUntil = now + 300;  // its first tint
      gScript.step = 12;
      break;
    }
    case 12: {
      // A capture in the live game: both strategic pictures follow it.
      const uint32_t taken = gScript.areas[0], kept = gScript.capturedArea;
      for (int32_t v = 0; v < STRATEGIC_VIEWS; ++v) {
        gScript.texelBefore[v][0] = TexelAt(v, taken);
        gScript.texelBefore[v][1] = TexelAt(v, kept);
      }
      // The texels above have to be read before this, since the wait that follows gives the tint
      // time to change.
      gAreas[taken].owner = PLAYER_SOV;
      MarkAllAreasDirty();
      gScript.waitUntil = now + 300;
      gScript.step = 13;
      break;
    }
    case 13: {
      const uint32_t taken = gScript.areas[0], kept = gScript.capturedArea;
      for (int32_t v = 0; v < STRATEGIC_VIEWS; ++v) {
        gScript.tintOfTaken[v] = gStrategicViews[v].tint[taken] == GetAreaFillColor(taken, false);
        gScript.texelAfter[v][0] = TexelAt(v, taken);
        gScript.texelAfter[v][1] = TexelAt(v, kept);
      }
      Shoot("replay_jump_map_after_capture");
      // The normal end: the same as Fail, but with the failure text left empty.
      gScript.step = 99;
      gRunning = 0;
      break;
    }
    default: break;
  }
  return 0;
}

TEST(ShippedReplay, AGermanTurnIsReplayedStepByStepSavedLoadedAndTheHistoryPlaysOnTheStrategicMap) {
  ASSERT_TRUE(fs::exists(kDat / "ostravoscenario.txt")) << "the build makes the data set first";
  gArtifacts = fs::current_path();
  const int code = window_driver::RunScriptedGame(kDat, "ostravo_replay", ScriptStep);

  EXPECT_EQ(code, 0);
  EXPECT_TRUE(gScript.failure.empty()) << gScript.failure;
  // The start, the battle marker, at least one defender lost, the result, the capture and the move
  // in already make 6, without the first move.
  EXPECT_GE(gScript.pictures.size(), 6u);
  // One less than the pictures, because the first is compared before any step; the loaded log is
  // compared from that first picture on.
  EXPECT_EQ(gScript.stepsCompared, static_cast<int32_t>(gScript.pictures.size()) - 1);
  EXPECT_EQ(gScript.loadedCompared, static_cast<int32_t>(gScript.pictures.size()));
  for (const std::string& m : gScript.mismatches) ADD_FAILURE() << m;
  EXPECT_TRUE(gScript.playedToTheEnd);
  // firstFrame plus the number of pictures is the log's event count, so the knob stands at last
  // index / count of its range: with firstFrame 4 and 8 pictures, 11/12. The product comes before
  // the integer division, which would otherwise give 0.
  EXPECT_EQ(gScript.sliderX, REPLAY_SLIDER_LEFT + REPLAY_SLIDER_RANGE * (gScript.firstFrame + static_cast<int32_t>(
                                                                             gScript.pictures.size()) - 1) /
                                                   (gScript.firstFrame + static_cast<int32_t>(gScript.pictures.size())))
      << "the slider follows the playback";
  EXPECT_TRUE(gScript.replayClosed);
  EXPECT_EQ(gScript.historyShownAtStop, gScript.historyEnd) << "playing stops at the last recorded turn";
  EXPECT_TRUE(gScript.historyModeAtStop);
  EXPECT_TRUE(gScript.tintFollowed) << "the strategic map's tint follows the history's owner";
  EXPECT_TRUE(gScript.backOnMap);
  EXPECT_NE(gScript.viewAfterClick, gScript.viewBeforeClick);
  EXPECT_TRUE(gScript.jumpMapShown) << "the game bar's radar button opens the pop-up";
  for (int32_t v = 0; v < STRATEGIC_VIEWS; ++v) {
    EXPECT_TRUE(gScript.strategicMapsBuiltAtStart[v]) << "view " << v << " is built as the game starts";
    EXPECT_TRUE(gScript.tintOfTaken[v]) << "view " << v;
    EXPECT_NE(gScript.texelAfter[v][0], gScript.texelBefore[v][0]) << "view " << v << ": the taken area's tint";
    EXPECT_EQ(gScript.texelAfter[v][1], gScript.texelBefore[v][1]) << "view " << v << ": another area's tint";
  }
}

}  // namespace
