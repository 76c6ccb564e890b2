#pragma once
// Calls from the interface frame into interface screens that are built
// elsewhere (the turn replay, the unit chips, the chat window, the
// production queries of the end-of-production warning) and the frame pump
// through which every modal wait of the frame steps. Each is a function
// pointer of gUiHooks holding a stand-in with the least behaviour its owner
// promises; the owner installs its own function at start-up, for example
//     gUiHooks.StopReplayPlayback = StopReplayPlayback;
// A pointer is never null: ResetUiHooks() puts every stand-in back.

#include <cstdint>

struct UiHooks {
  // One idle step of the frame pump with the waiting caller's code. Holds
  // the rules' PumpFrame.
  void (*PumpFrame)(int32_t callerCode);
  // The turn replay: stop its playback; whether the replay is being shown;
  // record a text event. Hold the replay log's own functions.
  void (*StopReplayPlayback)();
  bool (*IsReplayShowing)();
  void (*RecordReplayText)(const char16_t* text);
  // Marks the unit-chip layout of an area for recomputation. Stand-in:
  // nothing.
  void (*MarkChipLayout)(uint32_t area);
  // The chat window's two new-line flags and its scroll to the newest line.
  // Stand-in: nothing.
  void (*ChatLineAdded)();
  // The end-of-production warnings: the player's resource and factory points
  // of an area not used yet, and the research points the player holds. Hold
  // the economy screens' counts from the economy rules.
  int32_t (*ResourcePointsLeft)(uint32_t area, uint32_t player);
  int32_t (*FactoryPointsLeft)(uint32_t area, uint32_t player);
  int32_t (*ResearchPointsHeld)(uint32_t player);
  // Whether the player is a person (its movement is not computer-controlled):
  // the records' PlayerIsPerson.
  bool (*IsPersonPlayer)(uint32_t player);
};

extern UiHooks gUiHooks;

void ResetUiHooks();

// Installs the interface's services into the hook tables of the lower
// layers (the rules' interface hooks and screen callbacks, scenario
// loading, political events, the start-up load).
// Called before the start-up registers the screens.
void InstallInterfaceServices();
