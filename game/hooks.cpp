#include "game/hooks.h"

#include "game/unit_record.h"
#include "game/unit_slots.h"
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

// Without the supply rules there is nothing to undo; the pending list is
// emptied all the same.
void EmptyPendingSupplyMoves() {
  gSelection.supplyMoveCount = 0;
}

void NoSound(int32_t, int32_t, int32_t, int32_t, int32_t) {}

constexpr GameHooks kStandIns = {
    NoUnit,                   // NetSyncUnit
    NoUnitDestroyed,          // NetSendUnitDestroyed
    NoUnitMove,               // NetSendUnitMove
    NoReplayMove,             // RecordReplayLogMove
    NoUnit,                   // RecordReplayLogUnitGone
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
    NoBattleTally,            // CountBattleCargoLoss
    NoUnit,                   // RecomputeAreaStatus
    EmptyPendingSupplyMoves,  // UndoPendingSupplyMoves
    NoSound,                  // PlaySoundEntry
    PlatformMilliseconds,     // Milliseconds
};

}  // namespace

GameHooks gGameHooks = kStandIns;

void ResetGameHooks() {
  gGameHooks = kStandIns;
}
