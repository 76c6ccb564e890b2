#pragma once
// Calls from the interface frame into parts of the program that are built
// elsewhere: the frame pump and the main loop's redraw flag (rules), the game
// bar, the turn replay and the chip layouts (other interface screens), and
// network play. Each is a function pointer of gInterfaceHooks holding a
// stand-in with the least behaviour its owner promises; the owner installs
// its own function at start-up, for example
//     gInterfaceHooks.PumpFrame = PumpFrame;
// A pointer is never null: ResetInterfaceHooks() puts every stand-in back.

#include <cstdint>

struct InterfaceHooks {
  // One idle step of the frame pump with the caller's code (0 the main loop,
  // every modal wait a code of its own). Stand-in: drains the window
  // messages, dispatches the frame's input to the screens, redraws when the
  // redraw flag is set and waits 10 ms.
  void (*PumpFrame)(int32_t callerCode);
  // The caller code of the last PumpFrame call. Stand-in: the code the
  // stand-in pump was last called with, 0 outside it.
  int32_t (*PumpCallerCode)();
  // Asks the main loop for a redraw of every screen. Stand-in: sets
  // gInterfaceRedrawWanted, which the stand-in pump honours.
  void (*RequestRedraw)();
  // The game bar's buttons follow the current screens. Stand-in: nothing.
  void (*UpdateGameBarButtons)(int32_t a, int32_t b);
  // The turn replay: stop its playback; whether the replay is being shown;
  // record a text event. Stand-ins: nothing, false, nothing.
  void (*StopReplayPlayback)();
  bool (*IsReplayShowing)();
  void (*RecordReplayText)(const char16_t* text);
  // Marks the unit-chip layout of an area for recomputation. Stand-in:
  // nothing.
  void (*MarkChipLayout)(uint32_t area);
  // Network play: a game runs; this machine is its host; the network state
  // (5 = waiting for the host's answer); send a guaranteed message to all
  // peers; the chat window's new-line flags and refresh. Stand-ins: no
  // network game.
  bool (*NetGameActive)();
  bool (*IsNetHost)();
  int32_t (*NetState)();
  bool (*SendToAll)(int32_t type, int32_t subtype, const void* data, int32_t size);
  void (*ChatLineAdded)();
  // The end-of-production warnings: the player's resource and factory points
  // of an area not used yet, and the research points the player holds.
  // Stand-ins: the area's counts less their used parts; no research points.
  int32_t (*ResourcePointsLeft)(uint32_t area, uint32_t player);
  int32_t (*FactoryPointsLeft)(uint32_t area, uint32_t player);
  int32_t (*ResearchPointsHeld)(uint32_t player);
  // Whether the player is a person (its movement is not computer-controlled).
  // Stand-in: the player's option word 0 is 0.
  bool (*IsPersonPlayer)(uint32_t player);
};

extern InterfaceHooks gInterfaceHooks;
// Set by the stand-in RequestRedraw.
extern uint8_t gInterfaceRedrawWanted;

void ResetInterfaceHooks();

// Installs the interface's services into the hook tables of the lower
// layers (scenario loading, political events, start-up load, the engine's
// click and cursor hooks).
void InstallInterfaceServices();
