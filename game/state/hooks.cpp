#include "game/state/hooks.h"

#include "game/state/area_status.h"
#include "game/state/supply.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "platform/clock.h"

namespace {

void NoUnit(uint32_t) {}
void NoUnitDestroyed(uint32_t, int32_t) {}
void NoUnitMove(uint32_t, uint32_t) {}
void NoReplayMove(uint32_t, uint32_t, uint32_t) {}
void NoAction() {}
void NoRefreshAfterPickUp(uint32_t, bool) {}
void NoRefreshAfterDrop(bool) {}
bool NotInEditMode() { return false; }
uint32_t NoAreaUnderMouse() { return 0; }

// Without the rules' generator the pool starts empty: every die is then drawn
// from the generator itself, which is what an empty pool means.
void EmptyUnitDice(UnitDice& dice) {
  dice.count = 0;
  dice.next = 0;
}

void NoCarriedCheck(uint32_t, uint32_t) {}
bool NoTransportAssigned(uint32_t, uint32_t, bool) { return false; }
void NoBattleTally(uint32_t, uint32_t, bool, uint32_t) {}

void NoSound(int32_t, int32_t, int32_t, int32_t, int32_t) {}
void NoAreaAmount(uint32_t, int32_t) {}
bool NotReachable(uint32_t, uint32_t, uint32_t) { return false; }
bool NoCombatPending(uint32_t, uint32_t) { return false; }
void NoAttack(uint32_t, uint32_t, uint32_t, uint32_t) {}
void NoReplayUnitInArea(uint32_t, uint32_t) {}
void NoReplayOwnerChange(uint32_t, uint32_t, uint32_t) {}
int32_t NoPathDisplayMode() { return 0; }
bool NoCtrlKey() { return false; }

constexpr GameHooks kStandIns = {
    NoUnit,                   // NetSyncUnit
    NoUnitDestroyed,          // NetSendUnitDestroyed
    NoUnitMove,               // NetSendUnitMove
    NoReplayMove,             // RecordReplayLogMove
    NoUnit,                   // RecordReplayLogUnitGone
    NoReplayUnitInArea,       // RecordReplayLogEvent3
    NoReplayOwnerChange,      // RecordReplayLogEvent8
    NoUnit,                   // RecordReplayLogBattle
    NoUnit,                   // MarkAreaForRedraw
    NoUnit,                   // TutorialCountRepair
    NoAction,                 // HideAttackPanel
    NoAction,                 // ClearPathDisplayMode
    NoRefreshAfterPickUp,     // RefreshAfterPickUp
    NoRefreshAfterDrop,       // RefreshAfterDrop
    NotInEditMode,            // EditModeActive
    NoAreaUnderMouse,         // AreaUnderMouse
    EmptyUnitDice,            // RefillUnitDice
    NoCarriedCheck,           // CheckCarriedOnEnter
    NoTransportAssigned,      // AssignTransport
    NoUnit,                   // InvalidateUnitPath
    NoAction,                 // ClearMovementCaches
    NoBattleTally,            // CountBattleCargoLoss
    RecomputeAreaStatus,      // RecomputeAreaStatus
    RecountPlacedUnit,        // RecountPlacedUnit
    UndoPendingSupplyMoves,   // UndoPendingSupplyMoves
    NoSound,                  // PlaySoundEntry
    PlatformMilliseconds,     // Milliseconds
    NoAction,                 // ResetReplayTimeIndex
    NoAction,                 // EvaluateFrozenAreas
    NoAction,                 // ApplyFactoryMultipliers
    NoAreaAmount,             // TakeResourcesForArea
    NotReachable,             // CanReachNeighbourOf
    NoCombatPending,          // IsCombatPending
    NoAttack,                 // AttackArea
    NoUnit,                   // UndoUnitMove
    NoPathDisplayMode,        // PathDisplayMode
    NoCtrlKey,                // CtrlKeyDown
};

}  // namespace

GameHooks gGameHooks = kStandIns;

void ResetGameHooks() {
  gGameHooks = kStandIns;
}
