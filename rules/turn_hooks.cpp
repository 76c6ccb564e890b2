#include "rules/turn_hooks.h"

#include "engine/files.h"
#include "game/area_status.h"
#include "game/new_game.h"
#include "game/preferences.h"
#include "game/startup_data.h"
#include "game/state_queries.h"
#include "game/supply.h"
#include "game/area_record.h"
#include "game/ids.h"
#include "game/records.h"

namespace {

uint32_t* PreferenceWordsOfGame() { return gPrefs.words; }
PlayerRecord* PlayerSetupOfGame() { return gPlayerSetup; }

int32_t LandUnitsOf(uint32_t player, uint32_t area) { return AiCountLand(area, player); }

bool NoSave(const char16_t*) { return false; }
int32_t NoMismatch() { return 0; }
void NoPlayerStep(uint32_t) {}
void NoStep() {}
void NoUpkeep(uint32_t, int32_t) {}
bool NoVictory(int32_t) { return false; }
int32_t NoLevel(int32_t) { return 0; }
bool NoBomb(uint32_t) { return false; }
void NoAdmission(uint32_t, uint32_t, bool) {}
bool NoReadinessChange(int32_t, int32_t, int32_t, int32_t, const char16_t*) { return false; }
int32_t NoAllowance(uint32_t, uint32_t, bool) { return 0; }
void NoRolls(uint32_t, int32_t) {}
int32_t NoSpotting(uint32_t, uint32_t, int32_t, uint32_t) { return 0; }

uint32_t PlayerOutMark(uint32_t player) {
  if (player == 0 || player >= PLAYER_COUNT) return 0;
  return gPlayerOut[player];
}


constexpr TurnHooks kStandIns = {
    LoadStartupData,         // LoadStartupData
    LoadPreferences,         // LoadPreferences
    PreferenceWordsOfGame,   // PreferenceWords
    PlayerSetupOfGame,       // PlayerSetup
    NoSave,                  // SaveGame
    NoMismatch,              // RecheckDataFiles
    RollDieSlot,             // RollDieSlot
    ConnectedResourcePool,   // ConnectedResourcePool
    UpdateSupplyNetwork,     // UpdateSupplyNetwork
    CleanUpAreasAfterMoves,  // CleanUpAreasAfterMoves
    CollectAreaResources,    // CollectAreaResources
    DeliverSupplyHelp,       // DeliverSupplyHelp
    ApplyResourceReduction,  // ApplyResourceReduction
    ConsumeReservedSupply,   // ConsumeReservedSupply
    PlayerOutMark,           // IsPlayerOut
    LandUnitsOf,             // CountLandUnits
    NoPlayerStep,            // PartisanPhase
    NoPlayerStep,            // TransferForeignSupplyUnits
    NoPlayerStep,            // ResetAreaFactoryPoints
    NoPlayerStep,            // ResourcePhase
    NoPlayerStep,            // RefillPopulationPools
    NoPlayerStep,            // ResearchPhase
    NoPlayerStep,            // ProductionPhase
    NoStep,                  // CancelBuildsWithoutFactory
    NoStep,                  // ClearResearchAdjust
    NoStep,                  // ApplyFactoryMultipliers
    NoStep,                  // UpdateAreaPools
    NoUpkeep,                // UnitUpkeep
    NoPlayerStep,            // ResetUnitsForTurn
    NoPlayerStep,            // CoverSupplyDeficits
    NoPlayerStep,            // AiRedistributeSupply
    NoStep,                  // ComputeVictoryPoints
    NoVictory,               // CheckVictory
    NoPlayerStep,            // CheckPlayerSurrender
    NoStep,                  // EvaluateFrozenAreas
    NoPlayerStep,            // ClearAtomicSurrenderMark
    NoStep,                  // PoliticalPhase
    NoStep,                  // TechnologyBreakthroughs
    NoStep,                  // RecordSovietBorderForces
    NoStep,                  // SovietBorderBuildup
    NoStep,                  // SovietAreaHandover
    NoLevel,                 // SovietWarReadinessLevel
    NoLevel,                 // UsWarReadinessLevel
    NoBomb,                  // HasAtomicBomb
    NoStep,                  // JoinWesternAlliance
    NoStep,                  // OfferAllianceAdmission
    NoAdmission,             // AdmitNationToAlliance
    NoPlayerStep,            // SpiesStealData
    NoPlayerStep,            // SpiesStealTechnology
    NoPlayerStep,            // SignalsSecurity
    NoReadinessChange,       // ChangeSovietWarReadiness
    NoReadinessChange,       // ChangeUsWarReadiness
    NoStep,                  // SovietEntersWar
    NoStep,                  // UsEntersWar
    NoPlayerStep,            // CheckWarEntry
    NoAllowance,             // FrozenStratMove
    NoPlayerStep,            // ScheduledWarDeclarations
    NoPlayerStep,            // WarRuleDeclarations
    NoRolls,                 // IntelligenceRolls
    NoSpotting,              // UpdateSpotting
};

}  // namespace

TurnHooks gTurnHooks = kStandIns;

void ResetTurnHooks() { gTurnHooks = kStandIns; }
