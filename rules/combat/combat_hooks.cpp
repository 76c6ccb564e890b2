/*
 * Fills the table of function pointers through which combat reaches politics, screens, tutorial
 * and network; the first four entries lead to the real capture rules, the rest do nothing until
 * replaced.
 */
#include "rules/combat/combat_hooks.h"

#include "rules/combat/capture.h"

namespace {

// The hook passes an int32_t flag where the rule takes a bool, so the pointer types differ and
// this adapter converts: 0 gives false, 1 or 2 gives true.
void AttackConsequences(uint32_t area, uint32_t attacker, int32_t skipInstant) {
  ApplyAttackConsequences(area, attacker, skipInstant != 0);
}
void InvasionResponse(uint32_t nation, uint32_t attacker, uint32_t area, int32_t estimate) {
  NeutralInvasionResponse(nation, attacker, area, estimate != 0);
}
void NoArea(uint32_t) {}
void NoAction() {}
void NoUnitRequest(uint32_t, const uint32_t*) {}
void NoReport(bool) {}
uint32_t NoTutorial() { return 0; }
void NoCue(uint32_t, uint32_t, uint32_t) {}
void NoSound(int32_t, int32_t, int32_t, int32_t) {}

// Entries are positional and must follow the member order of CombatHooks; swapping two of the same
// signature, such as two NoAction slots, still compiles.
constexpr CombatHooks kStandIns = {
    AttackConsequences,         // ApplyAttackConsequences (capture.h)
    InvasionResponse,           // NeutralInvasionResponse (capture.h)
    NeutralLeaningAfterBattle,  // NeutralLeaningAfterBattle (capture.h)
    CheckCountrySurrender,      // CheckCountrySurrender (capture.h)
    NoArea,           // ShowBattleUnitBox
    NoArea,           // StartBattleAnimation
    NoReport,         // ShowCombatReport
    NoAction,         // ShowCombatAnimation
    NoAction,         // ShowEventMessages
    NoTutorial,       // TutorialBattleOutcome
    NoAction,         // ClearTutorialBattleOutcome
    NoCue,            // NetSendCombatCue
    NoAction,         // NetSendBattleBlock
    NoSound,          // NetSendCombatSound
    NoAction,         // NetSendPoliticalBlock
    NoUnitRequest,    // NetRequestUnitsFromController
};

}  // namespace

CombatHooks gCombatHooks = kStandIns;

// Overwrites the whole table, so functions installed earlier must be installed again afterwards.
void ResetCombatHooks() { gCombatHooks = kStandIns; }
