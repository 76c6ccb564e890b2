#pragma once
// The lend-lease pop-up (screen 29): a player who banks its supplies (plays
// without Advanced Supply) gives supplies from its bank to up to two allies.
// The plus and minus buttons and the typed amounts collect what waits to be
// given; the execute button carries it out, the cancel button drops it.
// Amounts left waiting when the pop-up is closed another way show again at
// the next opening. What is given per ally and turn is capped (50 across a
// rail border, 10 across any other border).

#include <cstdint>

#include "game/records/ids.h"

struct ListWidget;

extern ListWidget gLendLeaseList;
extern int32_t gLendLeaseLimit[PLAYER_COUNT];       // recomputed at every build
extern uint32_t gLendLeasePending[PLAYER_COUNT];    // waiting to be given
extern uint32_t gLendLeaseRecipient[PLAYER_COUNT];  // 1 for every ally found

// Row values.
inline constexpr int32_t LEND_LEASE_EXECUTE = 2;
inline constexpr int32_t LEND_LEASE_GIVER_BANK = 10;
inline constexpr int32_t LEND_LEASE_LEFT_BANK = 11;
inline constexpr int32_t LEND_LEASE_RIGHT_BANK = 12;
// Plus for player p: 100 + 10 p; minus: 101 + 10 p.
inline constexpr int32_t LendLeasePlusValue(uint32_t p) { return 100 + 10 * static_cast<int32_t>(p); }
inline constexpr int32_t LendLeaseMinusValue(uint32_t p) { return 101 + 10 * static_cast<int32_t>(p); }

// Screen callbacks.
void BuildLendLeasePopup(int32_t screen);
void PaintLendLeasePopup(int32_t screen, int32_t level);
void CloseLendLeasePopup(int32_t screen);
// Row callbacks.
void StepLendLease(int32_t value);
void EnterLendLeaseAmount(int32_t value);
void CancelLendLease(int32_t value);
void ExecuteLendLease(int32_t value);
// The game bar's lend-lease button.
void OpenLendLeaseFromBar(int32_t value);

// Fills screen 29's callbacks.
void InstallLendLeasePopup();
// Frees the list, forgets the background and clears the pending gives
// (exit and tests).
void ResetLendLeasePopup();
