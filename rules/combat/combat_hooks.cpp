#include "rules/combat/combat_hooks.h"

namespace {

void NoConsequences(uint32_t, uint32_t, int32_t) {}
void NoResponse(uint32_t, uint32_t, uint32_t, int32_t) {}
void NoLeaning(uint32_t, uint32_t, uint32_t) {}
void NoSurrender(uint32_t, uint32_t) {}
void NoArea(uint32_t) {}
void NoAction() {}
void NoReport(bool) {}
uint32_t NoTutorial() { return 0; }
void NoCue(uint32_t, uint32_t, uint32_t) {}
void NoSound(int32_t, int32_t, int32_t, int32_t) {}
void NoMoveAnimation(uint32_t, uint32_t, uint32_t, int32_t, int32_t) {}

constexpr CombatHooks kStandIns = {
    NoConsequences,   // ApplyAttackConsequences
    NoResponse,       // NeutralInvasionResponse
    NoLeaning,        // NeutralLeaningAfterBattle
    NoSurrender,      // CheckCountrySurrender
    NoArea,           // RecordReplayLogBattle
    NoArea,           // ShowBattleUnitBox
    NoAction,         // RefreshCombatControl
    NoArea,           // StartBattleAnimation
    NoReport,         // ShowCombatReport
    NoAction,         // ShowCombatAnimation
    NoAction,         // ShowEventMessages
    NoTutorial,       // TutorialBattleOutcome
    NoAction,         // ClearTutorialBattleOutcome
    NoAction,         // MarkAllAreasDirty
    NoCue,            // NetSendCombatCue
    NoAction,         // NetSendBattleBlock
    NoSound,          // NetSendCombatSound
    NoMoveAnimation,  // NetSendMoveAnimation
    NoAction,         // NetSendPoliticalBlock
    NoAction,         // NetRequestUnitsFromController
};

}  // namespace

CombatHooks gCombatHooks = kStandIns;

void ResetCombatHooks() { gCombatHooks = kStandIns; }
