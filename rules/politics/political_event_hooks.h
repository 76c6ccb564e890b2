#pragma once
// The calls the political-event rules make into parts of the program that
// live elsewhere: the event message list, the message pop-up, the
// surrender state, placing a newly made unit and the move check. Unit counts
// are the game state's own queries (game/state/state_queries.h).
// Each is a function pointer of gPoliticalEventHooks; the owning part
// installs its own function at start-up, for example
//     gPoliticalEventHooks.CanMoveUnit = CanMoveUnit;
// Until then each holds a stand-in with the least behaviour its owner
// promises. A pointer is never null: ResetPoliticalEventHooks() puts every
// stand-in back.

#include <cstdint>

struct UnitPath;

struct PoliticalEventHooks {
  // Appends a copy of the text to the event message list; the new entry's
  // index, or -1 when the list cannot take it. The rules' own AddMessage.
  int32_t (*AddMessage)(const char16_t* text);
  // Shows a message in the message pop-up and waits for it. Stand-in: nothing.
  void (*ShowMessagePopup)(const char16_t* text);
  // Non-zero when the player is out of the game: 0 for player 0, else the
  // player's surrender mark.
  uint8_t (*IsPlayerOut)(uint32_t player);
  // Puts a unit made under construction on the map in its build area.
  void (*PlaceBuiltUnit)(uint32_t unit);
  // Whether the unit could move from one area to the other in the mode (in:
  // requested, out: mode of the first step) under the flags. budgetLeft,
  // interceptorTotal and path may be null. Stand-in: no move is known to be
  // possible (budget left -999).
  bool (*CanMoveUnit)(uint32_t unit, uint32_t from, uint32_t to, int32_t* mode, int32_t* budgetLeft,
                      int32_t* interceptorTotal, uint32_t flags, UnitPath* path);
};

extern PoliticalEventHooks gPoliticalEventHooks;

// Puts every stand-in back.
void ResetPoliticalEventHooks();
