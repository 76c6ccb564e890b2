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
// Two operations of this subsystem (the area status recount and the undo of
// pending supply moves) are reached the same way by the unit operations; their
// entries hold the real functions, and a test may put a recorder in place.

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
  // The rest of the turn replay's record, called by the combat and capture
  // rules: a unit appears in an area for its owner (created at once, or taken
  // over with a captured area), an area changes owner, a battle (its area as
  // a marker first, then 0 for the result once it is resolved).
  void (*RecordReplayLogEvent3)(uint32_t unit, uint32_t area);
  void (*RecordReplayLogEvent8)(uint32_t area, uint32_t newOwner, uint32_t previousOwner);
  void (*RecordReplayLogBattle)(uint32_t area);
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
  // Forget every kept unit path and cached area distance: a new game, a
  // load, a change of scenario. Stand-in: nothing kept, nothing to forget.
  void (*ClearMovementCaches)();
  // The current battle's tallies for a destroyed cargo unit: its player's
  // destroyed count for the type rises by count, and its damaged count falls
  // by count when it was damaged.
  void (*CountBattleCargoLoss)(uint32_t player, uint32_t type, bool wasDamaged, uint32_t count);

  // Game state of this subsystem, called by the unit operations. These hold
  // the real functions (game/state/area_status.h, game/state/supply.h); a test may put a
  // recorder in their place.
  void (*RecomputeAreaStatus)(uint32_t area);                  // 0 = all areas
  void (*RecountPlacedUnit)(uint32_t unit);                    // after a unit came onto the map
  void (*UndoPendingSupplyMoves)();                            // the held unit's pending supply moves

  // Engine. The rules' start-up installs the sound table's player (stand-in:
  // silence); the clock is the platform's.
  void (*PlaySoundEntry)(int32_t category, int32_t kind, int32_t variant, int32_t volume, int32_t flags);
  uint32_t (*Milliseconds)();                                  // the millisecond clock

  // Replay and history recorder (rules). Stand-in: nothing recorded.
  void (*ResetReplayTimeIndex)();                              // the recorder's time index to 0

  // Surrender and economy rules. Stand-ins: nothing frozen, multipliers kept
  // as the scenario set them, no resources moved, no area reachable.
  void (*EvaluateFrozenAreas)();
  void (*ApplyFactoryMultipliers)();
  void (*TakeResourcesForArea)(uint32_t area, int32_t n);      // draw n points from the area's grid
  bool (*CanReachNeighbourOf)(uint32_t player, uint32_t from, uint32_t area);

  // Combat rules. Stand-ins: no combat is pending, no attack is carried out.
  bool (*IsCombatPending)(uint32_t player, uint32_t area);
  void (*AttackArea)(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind);

  // Movement rules. Stand-in: nothing to undo.
  void (*UndoUnitMove)(uint32_t unit);

  // Interface: how unit paths are shown. Stand-ins: display mode 0, no Ctrl.
  int32_t (*PathDisplayMode)();
  bool (*CtrlKeyDown)();
};

extern GameHooks gGameHooks;

// Puts every stand-in back.
void ResetGameHooks();
