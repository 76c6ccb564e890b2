/*
 * Turns the lines of a tutorial file into the step array in gTutorialScript and gives access to
 * the running step. ParseTutorialScript takes one line at a time: TutorialNew makes the array,
 * TutId selects a step through gTutorialParseStep, and the keyword lines after it fill that step.
 * Once the lines are read, FinishTutorialScript numbers and chains the steps, and StartTutorial
 * then makes the first one current. TutorialNew has to come before TutId, since FindTutorialStep
 * adds nothing while there is no array.
 */
#include "ui/tutorial/tutorial_script.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>

#include "engine/grow_array.h"
#include "engine/list_widget.h"
#include "engine/script_file.h"
#include "engine/screens.h"
#include "engine/wide.h"
#include "game/records/records.h"
#include "ui/frame/screen_ids.h"

TutorialScript gTutorialScript{};
// An index rather than a pointer, because the array can move when RoomForStep enlarges it.
int32_t gTutorialParseStep = -1;

namespace {

constexpr int32_t kFirstSteps = 64;

// Ids that fail this test bypass the index, so several steps can carry TUTORIAL_NO_ID at once
// until FinishTutorialScript numbers them.
bool IsLookedUp(int32_t id) { return id != 0 && id != TUTORIAL_NO_ID && id != TUTORIAL_END_ID; }

// Where each id's step is, so that a file of many steps reads in linear
// time. An entry is only a hint: it counts when that step still has the id
// and lies among those in use.
std::unordered_map<int32_t, int32_t> gStepIndex;

int32_t IndexedStep(int32_t id) {
  const TutorialScript& s = gTutorialScript;
  const auto it = gStepIndex.find(id);
  if (it == gStepIndex.end()) return -1;
  const int32_t index = it->second;
  // The hint can be stale: BeginStep may lower the count and a later step may then take the same
  // index, so both range and id are checked.
  return index >= 0 && index < s.count && s.steps[index].id == id ? index : -1;
}

// One more entry at the end of the steps, up to the declared limit.
bool RoomForStep() {
  TutorialScript& s = gTutorialScript;
  if (s.count < s.capacity) return true;
  if (s.count >= s.limit) return false;
  // Every entry moves along: those past the count may still own a message.
  return GrowArray(s.steps, s.capacity, s.capacity, std::min(s.capacity * 2, s.limit), 0);
}

void ReportLine(ScriptFile* sf, const char16_t* text) { ReportScriptError(sf, 0, text); }

TutorialStep* ParseStep(ScriptFile* sf) {
  TutorialScript& s = gTutorialScript;
  // The index is -1 after TutorialNew, TutStop or a TutId that failed, so stray keyword lines are
  // reported instead of changing some other step.
  if (gTutorialParseStep < 0 || gTutorialParseStep >= s.capacity || s.steps == nullptr) {
    ReportLine(sf, u"Tutorial step line without a step");
    return nullptr;
  }
  return &s.steps[gTutorialParseStep];
}

void BeginStep(ScriptFile* sf) {
  // A bare TutId leaves the numbering to FinishTutorialScript.
  const int32_t id = sf->tokenCount == 2 ? GetTokenNumber(sf, 1) : TUTORIAL_NO_ID;
  if (id != TUTORIAL_NO_ID && (id < 1 || id > TUTORIAL_LAST_ID)) {
    // Deselects the previous step, or the lines that follow the bad id would overwrite it.
    gTutorialParseStep = -1;
    ReportLine(sf, u"Tutorial step id out of range");
    return;
  }
  gTutorialParseStep = FindTutorialStep(id, true);
  if (gTutorialParseStep < 0) return;
  TutorialStep& step = gTutorialScript.steps[gTutorialParseStep];
  // Changes nothing for a step just appended. A repeated id goes back to its earlier step and
  // drops those after it: with ids 5, 6, 7 read, another TutId 5 leaves a count of 1.
  gTutorialScript.count = gTutorialParseStep + 1;
  step.id = id;
  // Zero would not do here: FinishTutorialScript chains only steps that hold this marker.
  step.nextId = TUTORIAL_NO_ID;
  step.kind = TUT_MESSAGE;
}

// Takes effect as the line is read and is not stored in a step. A player out of range is ignored
// without a report.
void SetPlayerControl(ScriptFile* sf) {
  const int32_t player = GetTokenNumber(sf, 1);
  const int32_t value = GetTokenNumber(sf, 2);
  if (player < 0 || player >= static_cast<int32_t>(PLAYER_COUNT)) return;
  gPlayers[player].words[OPTION_COMPUTER_CONTROLLED] = value;
  gPlayers[player].words[OPTION_COMPUTER_PRODUCTION] = value;
}

// The message is kept at its own length, whatever the longest allowed.
void SetMessage(ScriptFile* sf, TutorialStep& step) {
  static char16_t buffer[TUTORIAL_MESSAGE_CHARS + 1];
  const int32_t length = std::max(GetTokenText(sf, 1, buffer, TUTORIAL_MESSAGE_CHARS + 1), 0);
  char16_t* text = new (std::nothrow) char16_t[static_cast<size_t>(length) + 1];
  // Out of memory, the step keeps the message it had.
  if (text == nullptr) return;
  std::copy(buffer, buffer + length, text);
  text[length] = 0;
  // A second TutMsg replaces the first, and a reused entry may still own an older text.
  delete[] step.message;
  step.message = text;
}

// One step keyword: false when the token count is not accepted.
bool ParseStepKeyword(ScriptFile* sf, const char16_t* keyword) {
  const int32_t n = sf->tokenCount;
  struct Entry {
    const char16_t* name;
    int32_t minTokens, maxTokens;
  };
  // Token counts include the keyword itself, so TutMoveTypeTo with 4 tokens carries three values.
  static constexpr Entry kEntries[] = {
      {u"TutIfData", 7, 7},  {u"TutFlag", 2, 2},      {u"TutRepair", 3, 3},    {u"TutButton", 3, 3},
      {u"TutTimes", 3, 3},   {u"TutNext", 1, 2},      {u"TutMap", 2, 2},       {u"TutClearHand", 1, 9999},
      {u"TutUnitBox", 2, 2}, {u"TutMoveTypeTo", 4, 4}, {u"TutPickUp", 2, 2},   {u"TutNextKey", 2, 2},
      {u"TutMsg", 2, 2},
  };
  const Entry* entry = nullptr;
  for (const Entry& e : kEntries) {
    if (WideCompare(keyword, e.name) == 0) entry = &e;
  }
  if (entry == nullptr || n < entry->minTokens || n > entry->maxTokens) return false;
  TutorialStep* step = ParseStep(sf);
  // True although nothing was stored: ParseStep has already reported the line, and false would
  // make the caller report it again.
  if (step == nullptr) return true;
  auto number = [sf](int k) { return GetTokenNumber(sf, k); };
  const std::u16string_view name = entry->name;
  if (name == u"TutIfData") {
    for (int k = 0; k < 6; ++k) step->condition[k] = number(k + 1);
    step->kind = TUT_CONDITION;
  } else if (name == u"TutFlag") {
    // Flags add up over several lines: TutFlag 1 and then TutFlag 4 give 5. The kind, by contrast,
    // is that of the last keyword that sets one.
    step->flags |= number(1);
  } else if (name == u"TutRepair") {
    step->area = number(1);
    step->unitType = number(2);
    step->actionsNeeded = 1;
    step->kind = TUT_REPAIR;
  } else if (name == u"TutButton") {
    step->buttonValue = number(1);
    step->buttonScreen = number(2);
    step->kind = TUT_BUTTON;
  } else if (name == u"TutTimes") {
    step->shownMs = number(1);
    step->pauseMs = number(2);
  } else if (name == u"TutNext") {
    step->nextId = n == 2 ? number(1) : TUTORIAL_NO_ID;
  } else if (name == u"TutMap") {
    step->area = number(1);
    step->kind = TUT_SELECT_AREA;
  } else if (name == u"TutClearHand") {
    step->kind = TUT_CLEAR_HAND;
  } else if (name == u"TutUnitBox") {
    step->unitType = number(1);
    step->kind = TUT_SELECT_TYPE;
  } else if (name == u"TutMoveTypeTo") {
    // The order is type, count, area: "TutMoveTypeTo 3 2 17" asks for 2 moves of type 3 into area
    // 17.
    step->unitType = number(1);
    step->actionsNeeded = number(2);
    step->area = number(3);
    step->kind = TUT_MOVE_TYPE;
  } else if (name == u"TutPickUp") {
    step->unitType = number(1);
    step->actionsNeeded = 1;
    step->kind = TUT_PICK_UP;
  } else if (name == u"TutNextKey") {
    step->key = GetTokenChar(sf, 1, 0);
  } else if (name == u"TutMsg") {
    SetMessage(sf, *step);
  }
  return true;
}

}  // namespace

void ParseTutorialScript(ScriptFile* sf) {
  if (sf == nullptr || sf->tokenCount < 1) return;
  char16_t keyword[32] = {};
  GetTokenText(sf, 0, keyword, 32, true);
  const int32_t n = sf->tokenCount;
  if (keyword[0] != u'T') {
    ReportLine(sf, u"Unknown tutorial keyword");
    return;
  }
  if (WideCompare(keyword, u"TutorialNew") == 0 && n == 2) {
    AllocTutorialSteps(GetTokenNumber(sf, 1));
    gTutorialParseStep = -1;
  } else if (WideCompare(keyword, u"TutId") == 0 && (n == 1 || n == 2)) {
    BeginStep(sf);
  } else if (WideCompare(keyword, u"TutStop") == 0) {
    ClearTutorial();
  } else if (WideCompare(keyword, u"TutPlayerControl") == 0 && n == 3) {
    SetPlayerControl(sf);
  } else if (!ParseStepKeyword(sf, keyword)) {
    // Also reached by TutorialNew, TutId and TutPlayerControl with a wrong token count, as
    // kEntries does not hold them.
    ReportLine(sf, u"Unknown tutorial keyword or wrong number of fields");
  }
}

int32_t FindTutorialStep(int32_t id, bool create) {
  TutorialScript& s = gTutorialScript;
  if (s.steps == nullptr) return -1;
  if (IsLookedUp(id)) {
    const int32_t found = IndexedStep(id);
    if (found >= 0) return found;
  }
  // Id 0 is never given a step. The room check comes last because it may enlarge the array.
  if (!create || id == 0 || !RoomForStep()) return -1;
  const int32_t index = s.count++;
  s.steps[index].id = id;
  if (IsLookedUp(id)) gStepIndex[id] = index;
  return index;
}

int32_t AllocTutorialSteps(int32_t n) {
  // Comes before the range check, so a refused count still discards the old steps.
  FreeTutorialSteps();
  TutorialScript& s = gTutorialScript;
  s.count = 0;
  s.capacity = 0;
  s.limit = 0;
  if (n <= 0 || n > TUTORIAL_MAX_STEPS) return 0;
  // A file that declares many steps pays for those it really holds.
  const int32_t first = std::min(n, kFirstSteps);
  // The parentheses zero the entries, which gives each a null message that FreeTutorialSteps can
  // delete.
  s.steps = new (std::nothrow) TutorialStep[static_cast<size_t>(first)]();
  if (s.steps == nullptr) return 0;
  s.capacity = first;
  s.limit = n;
  return n;
}

void FreeTutorialSteps() {
  SetRowFilter(nullptr);
  TutorialScript& s = gTutorialScript;
  if (s.steps != nullptr) {
    // Runs to the capacity, not the count, because entries dropped by a repeated TutId can still
    // own a message.
    for (int32_t i = 0; i < s.capacity; ++i) delete[] s.steps[i].message;
    delete[] s.steps;
  }
  // Count, capacity and limit are left as they were; AllocTutorialSteps and ClearTutorial reset
  // them right after.
  s.steps = nullptr;
  gStepIndex.clear();
}

void ClearTutorial() {
  FreeTutorialSteps();
  TutorialScript& s = gTutorialScript;
  s.count = 0;
  s.capacity = 0;
  s.limit = 0;
  s.currentIndex = 0;
  s.currentId = 0;
  s.highlightArea = 0;
  s.state = 0;
  s.flags = 0;
  gTutorialParseStep = -1;
  if (gScreenManager != nullptr && FindScreen(SCREEN_TUTORIAL_MESSAGE) >= 0) {
    SetScreenLayerById(SCREEN_TUTORIAL_MESSAGE, 0);
  }
}

void FinishTutorialScript() {
  TutorialScript& s = gTutorialScript;
  if (s.steps == nullptr) return;
  int32_t highest = 0;
  for (int32_t i = 0; i < s.count; ++i) {
    if (s.steps[i].id != TUTORIAL_NO_ID) highest = std::max(highest, s.steps[i].id);
  }
  // Ids read from the file are at most TUTORIAL_LAST_ID, so these stay
  // below TUTORIAL_END_ID.
  highest = std::min(highest, TUTORIAL_LAST_ID);
  for (int32_t i = 0; i < s.count; ++i) {
    // Numbers go out in file order above the highest id given: 10, none, 5, none becomes 10, 11,
    // 5, 12.
    if (s.steps[i].id == TUTORIAL_NO_ID) s.steps[i].id = ++highest;
  }
  // The first step with an id is the one found, as the file gave them.
  gStepIndex.clear();
  gStepIndex.reserve(static_cast<size_t>(s.count));
  // Runs backwards so that, of steps sharing an id, the earliest is written last and stays in the
  // index.
  for (int32_t i = s.count - 1; i >= 0; --i) {
    if (IsLookedUp(s.steps[i].id)) gStepIndex[s.steps[i].id] = i;
  }
  // Needs the numbering above, since it copies the following step's id. The last step has no
  // follower and keeps TUTORIAL_NO_ID unless the file named a next step.
  for (int32_t i = 0; i + 1 < s.count; ++i) {
    if (s.steps[i].nextId == TUTORIAL_NO_ID) s.steps[i].nextId = s.steps[i + 1].id;
  }
}

void StartTutorial() {
  TutorialScript& s = gTutorialScript;
  if (s.steps == nullptr || s.count <= 0) return;
  // Copies the first step's id, so FinishTutorialScript must have numbered it by now.
  s.currentId = s.steps[0].id;
  s.nextId = s.steps[0].id;
  s.currentIndex = 0;
  s.state = 1;
  s.deadline = 0;
}

TutorialStep* CurrentTutorialStep() {
  TutorialScript& s = gTutorialScript;
  // The index is unsigned, so -1 turns into 4294967295 and this one comparison rejects it too.
  if (s.steps == nullptr || s.currentIndex >= static_cast<uint32_t>(s.count)) return nullptr;
  return &s.steps[s.currentIndex];
}
