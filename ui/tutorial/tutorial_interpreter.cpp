/*
 * Steps a scripted tutorial along while the game runs, and paints its message box. UpdateTutorial
 * is the regular entry: it loads a script whose name is waiting in gTutorialFileName, else moves
 * gTutorialScript through its states. State 1 waits out a pause before the next step, 2 shows a
 * step and waits for the player, 3 is a step whose time has run out, 4 is a step that cannot start
 * yet and is tried again, and 0 is off. Player actions arrive through gClickRecord, gKeyCode,
 * gSelection and the counting functions, which feed gTutorialActionCount.
 */
#include "ui/tutorial/tutorial_interpreter.h"

#include <algorithm>
#include <string>

#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/media.h"
#include "engine/menu_buttons.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/script_file.h"
#include "engine/text_draw.h"
#include "engine/engine_dx9.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "platform/clock.h"
#include "rules/combat/battle_driver.h"
#include "rules/combat/combat_hooks.h"
#include "rules/movement/map_picking.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/message_log.h"
#include "ui/frame/key_commands.h"
#include "ui/frame/popup_art.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_view.h"
#include "ui/screens/repair_screen.h"
#include "ui/tutorial/tutorial_script.h"

// Actions of the wanted kind done in the current step; set back to 0 when a step starts.
int32_t gTutorialActionCount = 0;

namespace {

// SetTutorialRowFilter adds at most nine pairs, seven fixed and two for the step, and then the end
// pair. The array has room for ten and the end, so further pairs need a larger number here.
constexpr int32_t kFilterPairs = 10;
constexpr int32_t kMessageFont = 4;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kPointerColour = 0xFFF00000;
constexpr int32_t kBoxTop = 247;

int32_t gFilter[kFilterPairs * 2 + 2];
// The signed difference stays right when the millisecond counter wraps: with a deadline of
// 0xFFFFFFF0 and a clock of 0x10 it is 32, so the deadline is past. The two times must lie less
// than 2^31 ms apart.
bool Past(uint32_t deadline) { return static_cast<int32_t>(PlatformMilliseconds() - deadline) >= 0; }

bool Running() {
  const TutorialScript& s = gTutorialScript;
  // A failed lookup leaves currentIndex at -1 cast to unsigned, a huge number, so the last test
  // also turns away a step that was not found.
  return s.state != 0 && s.currentId > 0 && s.capacity > 0 && s.currentIndex < static_cast<uint32_t>(s.count);
}

void RedrawAll() { RedrawScreens(0, 1); }

// The current step when it is of the kind and asks for the unit type.
const TutorialStep* CountedStep(int32_t kind, uint32_t unitType) {
  if (!Running()) return nullptr;
  const TutorialStep* step = CurrentTutorialStep();
  if (step == nullptr || step->kind != kind || static_cast<uint32_t>(step->unitType) != unitType) return nullptr;
  return step;
}

// Between steps: the step with the id is shown once the delay is over.
void GoToStep(int32_t id, uint32_t deadline) {
  TutorialScript& s = gTutorialScript;
  s.deadline = deadline;
  // The current step stays in place until AdvanceTutorial takes up nextId, so this can be called
  // while the step is still being read.
  s.state = 1;
  s.nextId = id;
}

void StepDone(const TutorialStep& step, bool redraw) {
  // A negative pause counts as none.
  GoToStep(step.nextId, PlatformMilliseconds() + static_cast<uint32_t>(std::max(step.pauseMs, 0)));
  if (redraw) RedrawAll();
}

bool StepRowClicked(const TutorialStep& step) {
  // A value of 0 means no click is waiting. The row must match in both value and screen, as the
  // same value can occur on several screens.
  return gClickRecord.value != 0 && gClickRecord.value == step.buttonValue && gClickRecord.id == step.buttonScreen;
}

void EndTutorial() {
  ClearTutorial();  // the row filter goes with the steps
  RedrawAll();
}

void AdvanceWaitingStep(TutorialStep& step) {
  TutorialScript& s = gTutorialScript;
  // The step's key finishes it whatever its kind, so it is tested before the kinds.
  if (gKeyCode != 0 && step.key != 0 && gKeyCode == step.key) {
    StepDone(step, false);
    PumpMessages();
    return;
  }
  switch (step.kind) {
    case TUT_BUTTON: {
      // With the right-click flag a right click on any row with a value will do; without it the
      // click must hit the step's own row.
      const bool clicked = (step.flags & TUT_FLAG_RIGHT_CLICK) == 0 ? StepRowClicked(step)
                                                                    : gClickRecord.value != 0 && gClickRecord.right != 0;
      // The step also counts as done when its screen is hidden or its row is gone, since the
      // player could no longer click it.
      if (clicked || !IsScreenShown(step.buttonScreen) || FindRowOfScreen(step.buttonScreen, step.buttonValue, nullptr) < 0) {
        // The click is used up here, so that it cannot finish the next step too.
        gClickRecord.value = 0;
        gTutorialActionCount = 0;
        StepDone(step, true);
        return;
      }
      break;
    }
    case TUT_SELECT_AREA:
      // Holding some unit from the area is enough; its type does not matter.
      if (gSelection.heldUnit != 0 && gSelection.heldArea == static_cast<uint32_t>(step.area)) {
        s.highlightArea = 0;
        StepDone(step, true);
        return;
      }
      break;
    case TUT_SELECT_TYPE: {
      const uint32_t held = gSelection.heldUnit;
      // The slot number is checked before gUnits is read. Closing the second unit box also ends
      // the step, as there is then no chip left to choose.
      if ((held != 0 && held < UNIT_SLOTS && gUnits[held].type == static_cast<uint32_t>(step.unitType)) ||
          !IsScreenShown(SCREEN_UNIT_BOX_2)) {
        StepDone(step, true);
        return;
      }
      break;
    }
    case TUT_PICK_UP: case TUT_REPAIR: case TUT_MOVE_TYPE:
      // The count comes from the TutorialCount functions. Doing more than needed also passes, and
      // a step that needs 0 is done at the first check.
      if (gTutorialActionCount >= step.actionsNeeded) {
        gTutorialActionCount = 0;
        StepDone(step, true);
        return;
      }
      break;
    case TUT_CLEAR_HAND:
      if (gSelection.heldUnit == 0) {
        StepDone(step, true);
        // Once the hand is empty, the view and the combat control screen are moved to a battle
        // waiting for the current player, if there is one.
        const uint32_t area = FindPendingCombatArea(gCurrentPlayer);
        if (area >= 1) {
          CenterViewOnRegion(area, 1, -1);
          gCombatControlArea = area;
          if (IsScreenShown(SCREEN_COMBAT_CONTROL)) RefreshScreen(SCREEN_COMBAT_CONTROL, true);
        }
        return;
      }
      break;
    case TUT_MESSAGE:
      ClearTutorial();
      return;
    default:
      break;
  }
  // When the shown time is over the message disappears, because painting needs state 2.
  if (Past(s.deadline)) {
    s.state = 3;
    RedrawAll();
  }
}

void AdvanceTimedOutStep(TutorialStep& step) {
  // In this state a button step is finished by a click on its own row; a hidden screen or a
  // missing row no longer counts.
  if (step.kind == TUT_BUTTON && StepRowClicked(step)) {
    StepDone(step, false);
    gClickRecord.value = 0;
  } else if (step.kind == TUT_MESSAGE) {
    ClearTutorial();
  }
}

// Branches on who owns an area. c[0] must be 0, c[1] picks the comparison, c[2] is the area, c[3]
// the value to compare with, and c[4] and c[5] are the steps for true and false. Both targets must
// exist, even the one not taken.
void RunCondition(const TutorialStep& step) {
  const int32_t* c = step.condition;
  const bool targets = FindTutorialStep(c[4], false) >= 0 && FindTutorialStep(c[5], false) >= 0;
  if (!targets || c[0] != 0 || !IsMapArea(static_cast<uint32_t>(c[2]))) {
    // Bad data is written to the message log with all six numbers, and the tutorial ends instead
    // of reading an area outside the map.
    AddMessage(u"Tutorial Error: If then data failure");
    AddMessage(u"@1200@Tutorial is stoppping.");
    std::u16string text = u"Data for var is :";
    for (int k = 0; k < 6; ++k) {
      char16_t number[24];
      FormatN(24, number, u"%d, ", c[k]);
      text += number;
    }
    AddMessage(text.c_str());
    ClearTutorial();
    return;
  }
  const int32_t owner = static_cast<int32_t>(gAreas[c[2]].owner);
  const int32_t v = c[3];
  bool holds = false;
  // The sign gives the direction: negative codes ask for more, positive for less, and 1 in size
  // includes equality. With c[1] = -1 and c[3] = 3, owner 4 holds and owner 2 does not. Other
  // codes test for equality.
  switch (c[1]) {
    case -2: holds = owner > v; break;
    case -1: holds = owner >= v; break;
    case 1: holds = owner <= v; break;
    case 2: holds = owner < v; break;
    default: holds = owner == v; break;
  }
  GoToStep(holds ? c[4] : c[5], 0);
}

// The centre of a row in window pixels.
bool RowCentre(int32_t screenId, int32_t value, int32_t* x, int32_t* y) {
  ListWidget* widget = nullptr;
  const int32_t row = FindRowOfScreen(screenId, value, &widget);
  Rect r{};
  if (row < 0 || widget == nullptr || !GetRowRect(widget, row, &r)) return false;
  // Row rectangles are relative to the widget, whose rectangle is in its
  // screen's own coordinates (the window's, less the screen's layout origin).
  const bool fixed = (widget->rows[row].extra & ROW_EXTRA_FIXED) != 0;
  // With an origin of 0, a widget at 100, a row from 20 to 60 and a scroll of 10, x is 100 + 40 -
  // 10 = 130; a fixed row does not scroll and gives 140.
  int32_t ox = 0, oy = 0;
  GetScreenOrigin(widget->screen, &ox, &oy);
  *x = ox + widget->outer.left + (r.left + r.right) / 2 - (fixed ? 0 : widget->scrollX);
  *y = oy + widget->outer.top + (r.top + r.bottom) / 2 - (fixed ? 0 : widget->scrollY);
  return true;
}

// The area's label point on the main map view, in window pixels.
bool AreaLabelPoint(int32_t area, int32_t* x, int32_t* y) {
  // Checked against the map and against the table's own size, since the area comes from the
  // script.
  if (!IsMapArea(static_cast<uint32_t>(area)) || area >= static_cast<int32_t>(REGION_LOCATION_SLOTS)) return false;
  const RegionLocation& at = gRegionLocations[area];
  int32_t sx = 0, sy = 0;
  if (!MapToScreen(SCREEN_MAP, at.labelX, at.labelY, &sx, &sy)) return false;
  Rect screen{};
  // Adds the map screen's corner to turn its own coordinates into window pixels.
  if (GetScreenRect(FindScreen(SCREEN_MAP), &screen)) {
    sx += screen.left;
    sy += screen.top;
  }
  *x = sx;
  *y = sy;
  return true;
}

// The repair screen's button of the current player's first unit of the
// step's type in the step's area.
bool RepairRowPoint(const TutorialStep& step, int32_t* x, int32_t* y) {
  if (!IsMapArea(static_cast<uint32_t>(step.area)) || step.unitType <= 0) return false;
  // The repair button's value is built from the unit's number, so the unit has to be found before
  // its row can be.
  const uint32_t unit =
      NextUnitInArea(0, static_cast<uint32_t>(step.area), gCurrentPlayer, static_cast<uint32_t>(step.unitType));
  return unit != 0 && RowCentre(SCREEN_REPAIR, REPAIR_BUTTON_FIRST + static_cast<int32_t>(unit), x, y);
}

bool CarriesUnits(uint32_t unit) {
  return unit < UNIT_SLOTS && gUnits[unit].link[1].container == 0 && gUnits[unit].link[1].next != 0;
}

// The second unit box's chip of the step's type: the first that carries
// nothing, else the last of the type.
bool UnitBoxChipPoint(const TutorialStep& step, int32_t* x, int32_t* y) {
  const UnitBoxRecord& box = gUnitBoxes[1];
  int32_t chosen = -1;
  // Bounded by the array as well as by the count.
  for (int32_t i = 0; i < box.chipCount && i < UNIT_BOX_CHIPS; ++i) {
    const uint32_t unit = box.unit[i];
    if (unit == 0 || unit >= UNIT_SLOTS || gUnits[unit].type != static_cast<uint32_t>(step.unitType)) continue;
    chosen = i;
    // Stops at the first empty unit; while the ones found carry something, the later one replaces
    // the earlier.
    if (!CarriesUnits(unit)) break;
  }
  if (chosen < 0) return false;
  *x = box.position[chosen].x + 10;
  *y = box.position[chosen].y + 10;
  return true;
}

// Finds what the pointer line should aim at, and returns false when there is nothing to aim at. A
// repair step aims at the button while the repair screen is open and at the unit's chip before
// that, so the repair screen must be tested first.
bool TargetPoint(const TutorialStep& step, int32_t* x, int32_t* y) {
  if (step.kind == TUT_BUTTON) return RowCentre(step.buttonScreen, step.buttonValue, x, y);
  if (step.kind == TUT_SELECT_AREA || step.kind == TUT_MOVE_TYPE) return AreaLabelPoint(step.area, x, y);
  if (step.kind == TUT_REPAIR && IsScreenShown(SCREEN_REPAIR)) return RepairRowPoint(step, x, y);
  if (IsScreenShown(SCREEN_UNIT_BOX_2) && (step.kind == TUT_SELECT_TYPE || step.kind == TUT_PICK_UP || step.kind == TUT_REPAIR)) {
    return UnitBoxChipPoint(step, x, y);
  }
  return false;
}

}  // namespace

bool TutorialRunning() { return Running(); }

void SetTutorialRowFilter(int32_t stepIndex) {
  const TutorialScript& s = gTutorialScript;
  int32_t n = 0;
  // Writes one pair of screen index and row value. Screen 0 is passed on as 0 without a lookup,
  // and a screen that is not found adds no pair.
  auto add = [&n](int32_t screenId, int32_t value) {
    const int32_t index = screenId == 0 ? 0 : FindScreen(screenId);
    if (screenId != 0 && index < 0) return;
    gFilter[n++] = index;
    gFilter[n++] = value;
  };
  add(0, EXIT_BUTTON_VALUE);
  add(SCREEN_YES_NO, 0);
  add(SCREEN_DEBUG_OVERLAY, KEY_STOP_TUTORIAL);
  add(SCREEN_EVENT_POPUP, 1);
  add(SCREEN_COMBAT_REPORT, 1);
  add(SCREEN_DEBUG_OVERLAY, KEY_CONSOLE);
  add(SCREEN_DEBUG_OVERLAY, KEY_CONSOLE_DISPLAY);
  // An index outside the script leaves just the fixed pairs.
  if (s.steps != nullptr && stepIndex >= 0 && stepIndex < s.count) {
    const TutorialStep& step = s.steps[stepIndex];
    if (step.buttonScreen > 0 && FindScreen(step.buttonScreen) >= 0) add(step.buttonScreen, step.buttonValue);
    if (step.kind == TUT_REPAIR) add(SCREEN_REPAIR, 0);
  }
  // The pair -1, 0 marks the end. The array lives at file scope, so it outlasts this call.
  gFilter[n++] = -1;
  gFilter[n] = 0;
  SetRowFilter(gFilter);
}

void RunTutorialStep() {
  TutorialScript& s = gTutorialScript;
  const int32_t index = FindTutorialStep(s.currentId, false);
  s.currentIndex = static_cast<uint32_t>(index);
  // The old filter is lifted before the early returns below, so a step that has to wait or
  // branches does not leave the previous step's rows in force.
  SetRowFilter(nullptr);
  if (index < 0 || index >= s.count) {
    s.state = 0;
    return;
  }
  TutorialStep& step = s.steps[index];
  // Flags of 0 do not overwrite: the last flags set stay in s.flags, where TutorialBattleOutcome
  // reads them, until another step sets its own or they are cleared.
  if (step.flags != 0) s.flags = static_cast<uint32_t>(step.flags);
  if (IsVideoPlaying()) {
    // State 4 makes AdvanceTutorial call this function again at each update, so the step starts
    // once the video is over.
    s.state = 4;
    return;
  }
  // A condition has no message or wait of its own; it merely picks the next step.
  if (step.kind == TUT_CONDITION) {
    RunCondition(step);
    return;
  }
  if (step.kind == TUT_BUTTON && step.buttonScreen > 0 && !IsScreenShown(step.buttonScreen)) {
    // If the preferences switch off the combat report delay or the animation, the step for that
    // screen is passed over rather than waited for. In other cases the step waits until its screen
    // opens.
    if ((step.buttonScreen == SCREEN_COMBAT_REPORT && PreferenceWord(PREF_COMBAT_REPORT_DELAY) == 0) ||
        (step.buttonScreen == SCREEN_COMBAT_ANIMATION && PreferenceWord(PREF_COMBAT_ANIMATION) == 0)) {
      s.state = 1;
      s.nextId = step.nextId;
    } else {
      s.state = 4;
    }
    return;
  }
  SetTutorialRowFilter(index);
  // The time starts here, when the step is really shown, and not while it was held up in state 4.
  s.deadline = PlatformMilliseconds() + static_cast<uint32_t>(std::max(step.shownMs, 0));
  s.state = 2;
  // Drops a click made before the step began, which could otherwise finish it at once.
  gClickRecord.value = 0;
  gTutorialActionCount = 0;
  if (step.kind == TUT_SELECT_AREA || step.kind == TUT_MOVE_TYPE) {
    if (IsMapArea(static_cast<uint32_t>(step.area))) CenterViewOnRegion(static_cast<uint32_t>(step.area), 1, -1);
    s.highlightArea = step.area;
  }
}

namespace {

// A long tutorial file lets a frame through after this many statements;
// the tutorial itself waits until the whole file is read.
constexpr int32_t kTutorialLinesPerFrame = 2000;
constexpr int32_t kTutorialPumpCode = SCREEN_TUTORIAL_MESSAGE;
// Set for the whole load, because PumpFrame can lead back into UpdateTutorial. The file name is
// still waiting then, so without this flag the load would start again inside itself.
bool gLoadingTutorial = false;
int32_t gLinesSinceFrame = 0;

void ParseTutorialLineAndLetFramesThrough(ScriptFile* sf) {
  ParseTutorialScript(sf);
  // Counts the lines handed over by the reader, so one frame is let through per 2000 lines.
  if (++gLinesSinceFrame < kTutorialLinesPerFrame) return;
  gLinesSinceFrame = 0;
  gUiHooks.PumpFrame(kTutorialPumpCode);
}

void LoadPendingTutorial() {
  ClearTutorial();
  gLoadingTutorial = true;
  gLinesSinceFrame = 0;
  ScriptFile reader;
  SetScriptLineHandler(&reader, ParseTutorialLineAndLetFramesThrough);
  SetScriptErrorHandler(&reader, ReportEngTextError);
  bool loaded = false;
  const int32_t language = LanguagePreference();
  char16_t name[SCRIPT_TEXT_MAX];
  WideCopyN(name, SCRIPT_TEXT_MAX, gTutorialFileName);
  // The language number goes in at the first dot: intro.txt in language 3 becomes introLang03.txt.
  // A name without a dot has no language version tried.
  if (language > 0) {
    char16_t* dot = name;
    while (*dot != 0 && *dot != u'.') ++dot;
    if (*dot == u'.') {
      *dot = 0;
      char16_t languageName[SCRIPT_TEXT_MAX];
      FormatN(SCRIPT_TEXT_MAX, languageName, u"%sLang%2.2d.txt", name, language);
      loaded = LoadScriptFile(&reader, languageName, false) > 0 && gTutorialScript.count > 0;
    }
  }
  if (!loaded) {
    // Removes whatever the language file left before the plain file is read, so that steps of the
    // two do not mix.
    ClearTutorial();
    loaded = LoadScriptFile(&reader, gTutorialFileName, false) > 0 && gTutorialScript.count > 0;
  }
  FreeScriptFile(&reader);
  if (loaded) {
    FinishTutorialScript();
    StartTutorial();
    if (gScreenManager != nullptr && FindScreen(SCREEN_TUTORIAL_MESSAGE) >= 0) {
      ShowScreenAndRedraw(SCREEN_TUTORIAL_MESSAGE);
    }
  } else if (gTutorialScript.count == 0) {
    ClearTutorial();
  }
  // The name is the request to load, so it is cleared whether or not loading worked; otherwise the
  // next update would load again.
  std::fill(std::begin(gTutorialFileName), std::end(gTutorialFileName), u'\0');
  gLoadingTutorial = false;
}

void AdvanceTutorial() {
  // A waiting file is loaded in whatever phase the game is; the phase test applies to stepping
  // alone.
  if (gTutorialFileName[0] != 0) {
    LoadPendingTutorial();
    return;
  }
  if (gPhase != 2 && gPhase != 4) return;
  TutorialScript& s = gTutorialScript;
  // When a computer-controlled player is the current one, a tutorial under way is cleared rather
  // than paused.
  if (PlayerOptionWord(gCurrentPlayer, OPTION_COMPUTER_CONTROLLED) != 0) {
    if (s.state != 0 || s.steps != nullptr) ClearTutorial();
    s.flags = 0;
    return;
  }
  if (!Running()) return;
  switch (s.state) {
    case 1:
      if (!Past(s.deadline)) return;
      // Only now does the next step become the current one. An id that is not above 0 or is not in
      // the script ends the tutorial.
      s.currentId = s.nextId;
      s.highlightArea = 0;
      if (s.currentId > 0 && FindTutorialStep(s.currentId, false) >= 0) {
        RunTutorialStep();
        RedrawAll();
      } else {
        EndTutorial();
      }
      return;
    case 2: {
      AdvanceWaitingStep(s.steps[s.currentIndex]);
      return;
    }
    case 3:
      AdvanceTimedOutStep(s.steps[s.currentIndex]);
      return;
    case 4:
      RunTutorialStep();
      return;
    default:
      return;
  }
}

}  // namespace

void UpdateTutorial() {
  // The frames a long file lets through while it is read do not step it.
  if (gLoadingTutorial) return;
  AdvanceTutorial();
  // The frame pump keeps redrawing while the map highlights the step's area.
  gScreenTimers.tutorialPointer = gTutorialScript.highlightArea;
}

void JumpToTutorialStep(int32_t id) {
  // Just notes the target; the change itself is made by a later update through state 1, and
  // nothing happens when no tutorial runs.
  if (Running()) GoToStep(id, 0);
}

// Counts when the current step asks for this type and names this very area. The game reports its
// moves freely and the test is made here.
void TutorialCountMove(uint32_t unitType, uint32_t area) {
  const TutorialStep* step = CountedStep(TUT_MOVE_TYPE, unitType);
  if (step != nullptr && static_cast<uint32_t>(step->area) == area) ++gTutorialActionCount;
}

void TutorialCountPickUp(uint32_t unitType) {
  if (CountedStep(TUT_PICK_UP, unitType) != nullptr) ++gTutorialActionCount;
}

void TutorialCountRepair(uint32_t unitType) {
  if (CountedStep(TUT_REPAIR, unitType) != nullptr) ++gTutorialActionCount;
}

// Gives 0 without a tutorial, so leftover flags cannot sway a battle.
uint32_t TutorialBattleOutcome() { return gTutorialScript.state != 0 ? gTutorialScript.flags : 0; }

void ClearTutorialBattleOutcome() { gTutorialScript.flags = 0; }

void OpenTutorialMessage(int32_t screen) {
  SetCurrentScreen(screen);
  DeleteButtons(0, screen);
}

void ClearScreenButtons(int32_t screen) { DeleteButtons(0, screen); }

void PaintTutorialMessage(int32_t screen, int32_t) {
  const TutorialScript& s = gTutorialScript;
  if (s.state != 2) return;
  const TutorialStep* step = CurrentTutorialStep();
  if (step == nullptr || step->message == nullptr || step->message[0] == 0) return;
  // The message is held back while the row it speaks of is not on its screen.
  if (step->buttonValue != 0 && FindRowOfScreen(step->buttonScreen, step->buttonValue, nullptr) < 0) return;
  int32_t tx = 0, ty = 0;
  // A point at 0, 0 counts as no target.
  const bool target = TargetPoint(*step, &tx, &ty) && (tx > 0 || ty >= 1);

  SetCurrentScreen(screen);
  PushFont(kMessageFont);
  SetFontColour(kWhite);
  // Static to keep the line table off the stack; it is filled anew at each paint.
  static WrapLine lines[WRAP_MAX_LINES];
  const int32_t count = std::min<int32_t>(WrapText(step->message, lines, gScreenWidth / 4), WRAP_MAX_LINES);
  int32_t w = 0;
  for (int32_t i = 0; i < count; ++i) w = std::max(w, TextWidth(lines[i], -1));
  const int32_t fh = TextExtent(nullptr, -1);
  Rect screenRect{};
  GetScreenRect(FindScreen(SCREEN_TUTORIAL_MESSAGE), &screenRect);
  const int32_t screenWidth = screenRect.right > screenRect.left ? screenRect.right - screenRect.left : gScreenWidth;
  // The box hugs the right side unless flagged: on a screen 1024 wide a text 250 wide starts at
  // 1024 - 250 - 100 = 674, with the flag at 100.
  const int32_t left = (step->flags & TUT_FLAG_BOX_LEFT) != 0 ? 100 : screenWidth - w - 100;
  // Three lines of height 16 end the box at 254 + 17 x 3 = 305; a key prompt adds 34 and makes it
  // 339.
  Rect frame{left - 3, kBoxTop, left + w + 4, 254 + (fh + 1) * count};
  if (step->key > 0) frame.bottom += 2 * fh + 2;

  if (step->kind != TUT_MESSAGE && step->kind != TUT_CLEAR_HAND && target) {
    // The line leaves from the top corner for a target higher than the box and from the bottom
    // corner otherwise. It is drawn before the frame, and twice, one pixel apart, for thickness.
    const int32_t cornerY = ty < kBoxTop ? frame.top : frame.bottom;
    DrawLine(tx - screenRect.left, ty - screenRect.top, frame.left, cornerY, kPointerColour, nullptr);
    DrawLine(tx - screenRect.left + 1, ty - screenRect.top, frame.left + 1, cornerY, kPointerColour, nullptr);
  }
  Rect popup = frame;
  DrawPopupFrame(&popup);
  SetFontColour(kWhite);
  for (int32_t i = 0; i < count; ++i) DrawTextAt(left, 250 + (fh + 1) * i, lines[i], nullptr);
  if (step->key > 0) {
    char16_t text[FORMAT_BUFFER_SIZE];
    if (step->key == 32) {
      FormatN(FORMAT_BUFFER_SIZE, text, u"@1201@Press spacebar to continue");
    } else {
      FormatN(FORMAT_BUFFER_SIZE, text, u"@1202@Press %c to continue", step->key);
    }
    // Leaves one line free under the message: after three lines of height 16 the prompt stands at
    // 250 + 17 x 4 = 318.
    DrawTextAt(left, 250 + (fh + 1) * (count + 1), text, nullptr);
  }
  // Matches the PushFont above; the early returns all come before that push, so the font stack
  // stays balanced.
  PopFont();
}

// Joins the tutorial to its screen and to the game's hooks, through which the rules reach it.
void InstallTutorial() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_TUTORIAL_MESSAGE];
  set.OnDraw = PaintTutorialMessage;
  set.OnOpen = OpenTutorialMessage;
  set.OnClose = ClearScreenButtons;
  gInterfaceHooks.UpdateTutorial = UpdateTutorial;
  gGameHooks.TutorialCountRepair = TutorialCountRepair;
  gCombatHooks.TutorialBattleOutcome = TutorialBattleOutcome;
  gCombatHooks.ClearTutorialBattleOutcome = ClearTutorialBattleOutcome;
}
