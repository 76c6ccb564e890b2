#pragma once
// The tutorial script: the steps read from a scenario's tutorial file, each
// saying what to tell the player, what to point at, what the player must do
// to go on and which step follows. The interpreter (tutorial_interpreter.h)
// walks them while the game runs. Main thread only.

#include <cstdint>

struct ScriptFile;

// Step ids that are never looked up: a jump to one of them ends the tutorial.
inline constexpr int32_t TUTORIAL_NO_ID = -999999;
inline constexpr int32_t TUTORIAL_END_ID = 10000000;
inline constexpr int32_t TUTORIAL_MESSAGE_CHARS = 3072;
// The most steps a tutorial may declare, and the highest id a file may give
// a step: the steps numbered after it still stay below TUTORIAL_END_ID.
inline constexpr int32_t TUTORIAL_MAX_STEPS = 100000;
inline constexpr int32_t TUTORIAL_LAST_ID = TUTORIAL_END_ID - TUTORIAL_MAX_STEPS - 1;

// Step kinds.
enum TutorialKind : int32_t {
  TUT_MESSAGE = 0,      // message only: reaching it while waiting ends the tutorial
  TUT_BUTTON = 1,       // press a button
  TUT_SELECT_AREA = 2,  // pick up a unit in an area
  TUT_SELECT_TYPE = 3,  // pick up a unit of a type
  TUT_MOVE_TYPE = 4,    // move units of a type into an area
  TUT_CLEAR_HAND = 5,   // put the held unit down
  TUT_PICK_UP = 6,      // pick up a unit of a type in the unit box
  TUT_CONDITION = 7,    // branch on the owner of an area
  TUT_REPAIR = 8,       // repair a unit of a type
};

// Step flags.
inline constexpr int32_t TUT_FLAG_ATTACKER_WINS = 1;
inline constexpr int32_t TUT_FLAG_RIGHT_CLICK = 2;
inline constexpr int32_t TUT_FLAG_BOX_LEFT = 4;
inline constexpr int32_t TUT_FLAG_ATTACKER_LOSES = 8;

struct TutorialStep {
  int32_t id;            // TUTORIAL_NO_ID = not yet numbered
  int32_t flags;
  int32_t buttonValue;   // row value of the button
  int32_t buttonScreen;  // screen id of the button
  int32_t unused[2];
  int32_t area;
  int32_t unitType;
  int32_t pauseMs;       // after the step is done
  int32_t nextId;        // TUTORIAL_NO_ID = the step that follows in the file
  int32_t shownMs;       // how long the message stays up
  int32_t actionsNeeded;
  int32_t condition[6];  // data kind, comparison, area, value, step if true, step if false
  int32_t kind;
  char16_t* message;     // owned, or null
  int32_t key;           // character that moves on; 32 = space, 0 none
};

struct TutorialScript {
  int32_t count;
  int32_t capacity;       // entries of steps; they grow with the file up to limit
  int32_t limit;          // the steps the file declared
  uint32_t currentIndex;  // -1 when none
  int32_t currentId;
  uint32_t deadline;      // millisecond clock value the current state waits for
  int32_t highlightArea;  // 0 none
  int32_t nextId;
  int32_t state;          // 0 idle .. 4 held
  TutorialStep* steps;    // capacity entries, zeroed past those used
  uint32_t flags;         // flags of the last step that had any
};

extern TutorialScript gTutorialScript;
// The index of the step the parser is filling; -1 before the first TutId.
extern int32_t gTutorialParseStep;

// Line handler of a tutorial file.
void ParseTutorialScript(ScriptFile* sf);
// Index of the step with the id; with create, appends a step with that id
// when there is none and room is left. -1 otherwise.
int32_t FindTutorialStep(int32_t id, bool create);
// Room for n steps (1 .. TUTORIAL_MAX_STEPS, else none), taken as the file's
// steps arrive; returns n, or 0.
int32_t AllocTutorialSteps(int32_t n);
void FreeTutorialSteps();
// Frees the steps and makes the tutorial idle; hides the message box.
void ClearTutorial();
// Numbers the steps without ids and chains the steps without a next id.
void FinishTutorialScript();
void StartTutorial();
// The running tutorial's step (null when none is current).
TutorialStep* CurrentTutorialStep();
