/*
 * Fills the table of function pointers through which turn rules can be called, and holds the live
 * copy of it. A constant table names one function for each slot: mostly the rule functions from
 * the included headers, one small adapter that casts the player to a signed number, and three
 * placeholders with fixed results. The live table starts as a copy of the constant one and can be
 * changed slot by slot at run time; the reset copies the constant table over it again. Code that
 * calls through the live table therefore gets whatever was last stored there.
 */
#include "rules/hooks/turn_hooks.h"

#include "rules/combat/battle_outcome.h"

#include "engine/files.h"
#include "game/state/area_status.h"
#include "game/state/new_game.h"
#include "game/save/pbem.h"
#include "game/startup/preferences.h"
#include "game/save/save_game.h"
#include "game/startup/startup_data.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "rules/combat/partisans.h"
#include "rules/economy/factory_multipliers.h"
#include "rules/economy/production.h"
#include "rules/economy/research.h"
#include "rules/economy/resources.h"
#include "rules/economy/upkeep.h"
#include "rules/movement/path_search.h"
#include "rules/movement/step_cost.h"
#include "rules/turn/turn_reset.h"
#include "rules/politics/alliances.h"
#include "rules/politics/breakthroughs.h"
#include "rules/politics/espionage.h"
#include "rules/politics/political_phase.h"
#include "rules/politics/war_readiness.h"
#include "game/records/unit_types.h"
#include "rules/war_end/intelligence.h"
#include "rules/war_end/surrender.h"
#include "rules/war_end/victory.h"
#include "rules/war_end/war_declarations.h"

namespace {

// Infantry, militia, airborne and armor, without the units the rules made.
int32_t LandUnitsOf(uint32_t player, uint32_t area) { return CountLandUnits(static_cast<int32_t>(player), area); }

// Fills the CoverSupplyDeficits slot, so a call through that slot returns at once and changes
// nothing. The slot still holds a callable function, and callers need no null test.
void NoPlayerStep(uint32_t) {}
// Fills the UpdateSpotting slot: whatever the arguments, the result is 0 and no state is touched.
// The parameters are unnamed because only their types matter, to match the slot's signature.
int32_t NoSpotting(uint32_t, uint32_t, int32_t, uint32_t) { return 0; }
// Fills the CanUnitEnterArea slot and refuses every unit. The CanEnterArea slot is separate and
// holds a real rule function, so the two can give different answers for the same area.
bool NoStanding(uint32_t, uint32_t, uint32_t, int32_t, int32_t) { return false; }


// Entries are matched to slots by position alone, so their order must follow the member order of
// TurnHooks. The comment at the end of an entry names its slot, which can differ from the
// function: PlayerOutTurn sits in the slot IsPlayerOut. The compiler doesn't read those comments,
// and two swapped entries with the same signature would still compile, so a new slot needs its
// entry at the same place here.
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
    PartisanPhase,           // PartisanPhase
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
    ResetUnitsForTurn,       // ResetUnitsForTurn
    NoPlayerStep,            // CoverSupplyDeficits
    AiRedistributeSupply,    // AiRedistributeSupply
    ComputeVictoryPoints,    // ComputeVictoryPoints
    CheckVictory,            // CheckVictory
    CheckPlayerSurrender,    // CheckPlayerSurrender
    EvaluateFrozenAreas,     // EvaluateFrozenAreas
    ClearAtomicSurrenderMark,  // ClearAtomicSurrenderMark
    PoliticalPhase,          // PoliticalPhase
    TechnologyBreakthroughs,  // TechnologyBreakthroughs
    RecordSovietBorderForces,  // RecordSovietBorderForces
    SovietBorderBuildup,     // SovietBorderBuildup
    SovietAreaHandover,      // SovietAreaHandover
    SovietWarReadinessLevel,  // SovietWarReadinessLevel
    UsWarReadinessLevel,     // UsWarReadinessLevel
    HasAtomicBomb,           // HasAtomicBomb
    JoinWesternAlliance,     // JoinWesternAlliance
    OfferAllianceAdmission,  // OfferAllianceAdmission
    AdmitNationToAlliance,   // AdmitNationToAlliance
    SpiesStealData,          // SpiesStealData
    SpiesStealTechnology,    // SpiesStealTechnology
    SignalsSecurity,         // SignalsSecurity
    ChangeSovietWarReadiness,  // ChangeSovietWarReadiness
    ChangeUsWarReadiness,    // ChangeUsWarReadiness
    SovietEntersWar,         // SovietEntersWar
    UsEntersWar,             // UsEntersWar
    CheckWarEntry,           // CheckWarEntry
    FrozenStratMove,         // FrozenStratMove
    ScheduledWarDeclarations,  // ScheduledWarDeclarations
    WarRuleDeclarations,     // WarRuleDeclarations
    IntelligenceRolls,       // IntelligenceRolls
    NoSpotting,              // UpdateSpotting
    CanEnterArea,            // CanEnterArea
    FindPathWithin,          // FindPathWithin
    NoStanding,              // CanUnitEnterArea
    RebasePlayerAirUnits,    // RebasePlayerAirUnits (combat's own)
};

}  // namespace

// A separate, writable copy: storing another function in a slot here leaves kStandIns as it was,
// which is what lets the reset work.
TurnHooks gTurnHooks = kStandIns;

// Overwrites the whole table, so every replaced slot is undone at once, not just the latest. The
// table is assigned in place, so references to it stay valid, but a function pointer copied out of
// it earlier keeps its old target.
void ResetTurnHooks() { gTurnHooks = kStandIns; }
