#pragma once
// Calls from the game state into the parts of the program that sit above it.
//
// The game-state layer may include only platform/, engine/ and game/, but its
// unit operations must tell the rules, the interface and network play what
// they did (a unit was destroyed, moved, repaired; an area needs redrawing).
// Each such call goes through one function pointer of gGameHooks. A pointer
// starts out at a stand-in with the least behaviour the owning subsystem
// promises when it has nothing to do (no network game, no replay recording,
// no screen, no tutorial): mostly nothing at all. The owning subsystem
// installs its own function at start-up, for example
//     gGameHooks.NetSyncUnit = NetSyncUnit;
// A pointer is never null while the game runs: ResetGameHooks() puts every
// stand-in back, and an installer that wants to remove its function does the
// same.
//
// Operations of this subsystem that are specified with other game-state
// records (area status, supply reservations) are reached the same way until
// they are built, so that the unit operations run today.

#include <cstdint>

struct UnitDice;

struct GameHooks {
  // Network play. Outside a network game every sender returns at once.
  void (*NetSyncUnit)(uint32_t unit);                          // send the unit's image
  void (*NetSendUnitDestroyed)(uint32_t unit, int32_t fromNetwork);
  void (*NetSendUnitMove)(uint32_t unit, uint32_t area);

  // Interface. Without a replay log recording, a map view, a tutorial or an
  // editor, these do nothing.
  void (*RecordReplayLogMove)(uint32_t unit, uint32_t fromArea, uint32_t toArea);
  void (*RecordReplayLogUnitGone)(uint32_t unit);
  void (*MarkAreaForRedraw)(uint32_t area);                    // redraw mark 2 of the area's display record
  void (*TutorialCountRepair)(uint32_t unitType);              // the running tutorial's repair counter
  void (*HideAttackPanel)();                                   // on picking up a unit
  void (*ClearPathDisplayMode)();                              // on picking up a unit
  void (*RefreshAfterPickUp)(uint32_t unit, bool refresh);     // unit boxes, reachable areas, redraw
  void (*RefreshAfterDrop)(bool refresh);                      // unit box and redraw
  bool (*EditModeActive)();                                    // the editor's edit mode is on
  uint32_t (*AreaUnderMouse)();                                // area under the mouse in the current map view

  // Rules.
  void (*RefillUnitDice)(UnitDice& dice);                      // a fresh pool for a new unit slot
  void (*CheckCarriedOnEnter)(uint32_t unit, uint32_t area);   // unload a carried unit that may not stay aboard
  bool (*AssignTransport)(uint32_t unit, uint32_t area, bool keepCarrier);
  void (*InvalidateUnitPath)(uint32_t unit);                   // forget the unit's kept path
  // The current battle's tallies for a destroyed cargo unit: its player's
  // destroyed count for the type rises by count, and its damaged count falls
  // by count when it was damaged.
  void (*CountBattleCargoLoss)(uint32_t player, uint32_t type, bool wasDamaged, uint32_t count);

  // Game state specified elsewhere in this subsystem.
  void (*RecomputeAreaStatus)(uint32_t area);                  // 0 = all areas
  void (*UndoPendingSupplyMoves)();                            // the held unit's pending supply moves

  // Engine.
  void (*PlaySoundEntry)(int32_t category, int32_t kind, int32_t variant, int32_t volume, int32_t flags);
  uint32_t (*Milliseconds)();                                  // the millisecond clock
};

extern GameHooks gGameHooks;

// Puts every stand-in back.
void ResetGameHooks();
