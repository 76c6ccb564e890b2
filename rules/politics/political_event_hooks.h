#pragma once
// The calls the politics rules make into parts of the program that live
// elsewhere: the event message list, the message pop-up, the surrender
// state, placing a newly made unit, the move check, the combat rules' retreat
// of beaten units, the change of an area's owner, the computer opponent's
// direct placement of units, repair, supply spending and the networked
// question. Unit counts are the game state's own queries
// (game/state/state_queries.h).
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
  // The player's beaten units in the area retreat or are destroyed (supply,
  // installations and, unless allowSea, submarines at sea stay): combat's
  // DestroySurroundedUnits.
  void (*DestroySurroundedUnits)(uint32_t area, uint32_t player, bool allowSea);
  // An area the unit may retreat to from the area, 0 when none: combat's
  // ChooseRetreatArea.
  uint32_t (*ChooseRetreatArea)(uint32_t unit, uint32_t area, int32_t unused, bool allowFrozen, bool allowSea);
  // Hands the area to a new owner (with restore, its nation's controller
  // too). The combat rules' ChangeAreaOwner (rules/combat/capture.h).
  void (*ChangeAreaOwner)(uint32_t area, uint32_t owner, bool restore);
  // Places up to n free units of the player and type standing in area from
  // directly into area to; how many it placed. Stand-in: the player's units
  // of the type that are neither carried nor carrying, in id order.
  int32_t (*AiPlaceUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  // The damaged units leave the map for repair. The combat rules'
  // SendDamagedUnitsToRepair (rules/combat/repair.h).
  void (*SendDamagedUnitsToRepair)();
  // Pays n supplies of the player from its bank or its supply units on the
  // map; the shortfall (0 = paid). The movement rules' SpendSupplies
  // (rules/movement/supply_spending.h).
  int32_t (*SpendSupplies)(uint32_t player, int32_t n, uint32_t area, int32_t flag);
  // The yes/no question of the side to move, asked on the machine that
  // controls it; non-zero for yes. Stand-in: the local question.
  int32_t (*AskYesNoNetworked)(const char16_t* text);
};

extern PoliticalEventHooks gPoliticalEventHooks;

// Puts every stand-in back.
void ResetPoliticalEventHooks();
