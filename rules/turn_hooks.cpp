/*
 * Holds the table of functions through which the turn code reaches its rules. The constant table
 * pairs real implementations with do-nothing functions, and the global table starts as a copy of
 * it. Entries in the global copy can be replaced while the program runs, and resetting copies the
 * constant over it again.
 */
#include "rules/turn_hooks.h"

#include "engine/files.h"
#include "game/area_status.h"
#include "game/new_game.h"
#include "game/pbem.h"
#include "game/preferences.h"
#include "game/save_game.h"
#include "game/startup_data.h"
#include "game/state_queries.h"
#include "game/supply.h"
#include "game/area_record.h"
#include "game/ids.h"
#include "game/records.h"
#include "rules/factory_multipliers.h"
#include "rules/production.h"
#include "rules/research.h"
#include "rules/resources.h"
#include "rules/upkeep.h"
#include "game/unit_types.h"
#include "rules/intelligence.h"
#include "rules/surrender.h"
#include "rules/victory.h"
#include "rules/war_declarations.h"

namespace {

// The hook passes player then area while AiCountLand takes area then player. Both are uint32_t, so
// a direct swap of the two would compile and count the wrong thing.
int32_t LandUnitsOf(uint32_t player, uint32_t area) { return AiCountLand(area, player); }

// One empty function serves every hook of its signature, so callers can call through the table
// without testing for null.
void NoPlayerStep(uint32_t) {}
void NoStep() {}
int32_t NoLevel(int32_t) { return 0; }
void NoAdmission(uint32_t, uint32_t, bool) {}
// The answers of these functions are the neutral ones: false for a change, an entry or a path, and
// 0 for a level, an allowance or a spotting result.
bool NoReadinessChange(int32_t, int32_t, int32_t, int32_t, const char16_t*) { return false; }
int32_t NoAllowance(uint32_t, uint32_t, bool) { return 0; }
int32_t NoSpotting(uint32_t, uint32_t, int32_t, uint32_t) { return 0; }
bool NoEntry(uint32_t, uint32_t, int32_t, uint32_t) { return false; }
bool NoPath(uint32_t, uint32_t, uint32_t, uint32_t, int32_t) { return false; }
bool NoStanding(uint32_t, uint32_t, uint32_t, int32_t, int32_t) { return false; }


// Entries are matched to members by position alone; the trailing names are not checked by the
// compiler. Two neighbours with the same signature can be swapped without an error, so a change to
// the order in TurnHooks must be repeated here. A member added at the end without an entry is null
// unless it has a default of its own. The entry for IsPlayerOut is PlayerOutTurn, so that hook
// yields a turn number, with 0 meaning still in play.
constexpr TurnHooks kStandIns = {
    LoadStartupData,         // LoadStartupData
    SaveGame,                // SaveGame
    RecheckDataFiles,        // RecheckDataFiles
    RollDieSlot,             // RollDieSlot
    ConnectedResourcePool,   // ConnectedResourcePool
    UpdateSupplyNetwork,     // UpdateSupplyNetwork
    CleanUpAreasAfterMoves,  // CleanUpAreasAfterMoves
    CollectAreaResources,    // CollectAreaResources
    DeliverSupplyHelp,       // DeliverSupplyHelp
    ApplyResourceReduction,  // ApplyResourceReduction
    ConsumeReservedSupply,   // ConsumeReservedSupply
    PlayerOutTurn,           // IsPlayerOut
    LandUnitsOf,             // CountLandUnits
    NoPlayerStep,            // PartisanPhase
    TransferForeignSupplyUnits,  // TransferForeignSupplyUnits
    ResetAreaFactoryPoints,  // ResetAreaFactoryPoints
    ResourcePhase,           // ResourcePhase
    RefillPopulationPools,   // RefillPopulationPools
    ResearchPhase,           // ResearchPhase
    ProductionPhase,         // ProductionPhase
    CancelBuildsWithoutFactory,  // CancelBuildsWithoutFactory
    ClearResearchAdjust,     // ClearResearchAdjust
    ApplyFactoryMultipliers,  // ApplyFactoryMultipliers
    UpdateAreaPools,         // UpdateAreaPools
    RunUnitUpkeep,           // UnitUpkeep
    NoPlayerStep,            // ResetUnitsForTurn
    NoPlayerStep,            // CoverSupplyDeficits
    AiRedistributeSupply,    // AiRedistributeSupply
    ComputeVictoryPoints,    // ComputeVictoryPoints
    CheckVictory,            // CheckVictory
    CheckPlayerSurrender,    // CheckPlayerSurrender
    EvaluateFrozenAreas,     // EvaluateFrozenAreas
    ClearAtomicSurrenderMark,  // ClearAtomicSurrenderMark
    NoStep,                  // PoliticalPhase
    NoStep,                  // TechnologyBreakthroughs
    NoStep,                  // RecordSovietBorderForces
    NoStep,                  // SovietBorderBuildup
    NoStep,                  // SovietAreaHandover
    NoLevel,                 // SovietWarReadinessLevel
    NoLevel,                 // UsWarReadinessLevel
    HasAtomicBomb,           // HasAtomicBomb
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
    ScheduledWarDeclarations,  // ScheduledWarDeclarations
    WarRuleDeclarations,     // WarRuleDeclarations
    IntelligenceRolls,       // IntelligenceRolls
    NoSpotting,              // UpdateSpotting
    NoEntry,                 // CanEnterArea
    NoPath,                  // FindPathWithin
    NoStanding,              // CanUnitEnterArea
};

}  // namespace

// Copied from a constant expression, so the table is filled before any dynamic initialiser runs.
TurnHooks gTurnHooks = kStandIns;

// Replaces the whole table, so every hook installed since the start is lost and must be installed
// again; until then ResetUnitsForTurn, for one, does nothing.
void ResetTurnHooks() { gTurnHooks = kStandIns; }
