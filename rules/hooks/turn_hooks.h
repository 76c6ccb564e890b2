#pragma once
// The calls of the start-up, the main loop and the phase machine into
// game-state functions and rules that live in other parts of the program
// (the start-up data load, preferences, saved games, state queries, supply,
// economy, victory, politics, war readiness, espionage, surrender). Each is a
// function pointer of gTurnHooks holding a stand-in with the least behaviour
// its owner promises; the owner installs its own function when it lands, for
// example
//     gTurnHooks.ResourcePhase = ResourcePhase;
// A pointer is never null: ResetTurnHooks() puts every stand-in back.

#include <cstdint>

struct TurnHooks {
  // --- start-up data ---
  // The whole start-up load behind its progress bar (the game state's own).
  // The preference words and the player set-up records are the game state's
  // gPrefs and gPlayerSetup (game/startup/preferences.h).
  void (*LoadStartupData)();

  // --- saved games and data-file checks ---
  // Saves the game under the name in the save folder; true when written
  // (the game state's SaveGame).
  bool (*SaveGame)(const char16_t* name);
  // Above 0 when the data files differ from the ones the game started with
  // (the game state's RecheckDataFiles).
  int32_t (*RecheckDataFiles)();
  // Re-rolls one die slot and returns the roll. Stand-in: nothing, 0.
  int32_t (*RollDieSlot)(uint32_t slot);

  // --- state queries, area status and supply (the game state's own) ---
  int32_t (*ConnectedResourcePool)(uint32_t player);
  void (*UpdateSupplyNetwork)(uint32_t player);
  void (*CleanUpAreasAfterMoves)(uint32_t player);
  void (*CollectAreaResources)(uint32_t player);
  void (*DeliverSupplyHelp)(uint32_t player);
  void (*ApplyResourceReduction)(uint32_t player);
  void (*ConsumeReservedSupply)();
  // Non-zero when the player is out of the game (the turn it left).
  // Stand-in: gPlayerOut of the player, 0 for player 0.
  uint32_t (*IsPlayerOut)(uint32_t player);
  // The player's infantry, militia, airborne and armor in the area (types
  // 5-8), without units whose creation flag is set (the war-readiness
  // garrison count).
  int32_t (*CountLandUnits)(uint32_t player, uint32_t area);

  // --- economy and upkeep ---
  void (*PartisanPhase)(uint32_t player);
  void (*TransferForeignSupplyUnits)(uint32_t player);
  void (*ResetAreaFactoryPoints)(uint32_t player);
  void (*ResourcePhase)(uint32_t player);
  void (*RefillPopulationPools)(uint32_t player);
  void (*ResearchPhase)(uint32_t player);
  void (*ProductionPhase)(uint32_t player);
  void (*CancelBuildsWithoutFactory)();
  void (*ClearResearchAdjust)();                         // the 782 bytes of gResearchAdjust
  void (*ApplyFactoryMultipliers)();
  void (*UpdateAreaPools)();
  void (*UnitUpkeep)(uint32_t player, int32_t atProductionStart);
  void (*ResetUnitsForTurn)(uint32_t player);             // the turn-start reset (rules/turn/turn_reset.h)
  void (*CoverSupplyDeficits)(uint32_t player);
  void (*AiRedistributeSupply)(uint32_t player);

  // --- victory and surrender ---
  void (*ComputeVictoryPoints)();
  bool (*CheckVictory)(int32_t atTurnEnd);               // stand-in: no victory
  void (*CheckPlayerSurrender)(uint32_t player);
  void (*EvaluateFrozenAreas)();
  void (*ClearAtomicSurrenderMark)(uint32_t player);     // gAtomicSurrender [player]

  // --- politics, war readiness and espionage ---
  void (*PoliticalPhase)();
  bool (*TechnologyBreakthroughs)();                      // true when one happened
  void (*RecordSovietBorderForces)();
  void (*SovietBorderBuildup)();
  void (*SovietAreaHandover)();
  int32_t (*SovietWarReadinessLevel)(int32_t factoryMultiplierWord);
  int32_t (*UsWarReadinessLevel)(int32_t factoryMultiplierWord);
  bool (*HasAtomicBomb)(uint32_t player);                              // stand-in: false
  void (*JoinWesternAlliance)();
  void (*OfferAllianceAdmission)();
  void (*AdmitNationToAlliance)(uint32_t nation, uint32_t player, bool forced);
  void (*SpiesStealData)(uint32_t player);
  void (*SpiesStealTechnology)(uint32_t player);
  void (*SignalsSecurity)(uint32_t player);
  bool (*ChangeSovietWarReadiness)(int32_t code, int32_t fixed, int32_t die, int32_t nation, const char16_t* text);
  bool (*ChangeUsWarReadiness)(int32_t code, int32_t fixed, int32_t die, int32_t nation, const char16_t* text);
  void (*SovietEntersWar)();
  void (*UsEntersWar)();
  void (*CheckWarEntry)(uint32_t player);
  // The frozen strategic-move allowance for the year.
  int32_t (*FrozenStratMove)(uint32_t player, uint32_t year, bool apply);
  void (*ScheduledWarDeclarations)(uint32_t player);
  void (*WarRuleDeclarations)(uint32_t player);
  void (*IntelligenceRolls)(uint32_t player, int32_t mode);
  // Spotting and fog of war; the result tells whether new enemies were seen.
  int32_t (*UpdateSpotting)(uint32_t area, uint32_t player, int32_t all, uint32_t viewer);

  // --- movement (for the economy; rules/movement/) ---
  // The strategic-capacity test of the area for the player (demand -1: any
  // capacity at all) under the move flags.
  bool (*CanEnterArea)(uint32_t area, uint32_t player, int32_t demand, uint32_t flags);
  // A unit-less path of the player from one area to another exists in the
  // movement mode under the move flags.
  bool (*FindPathWithin)(uint32_t player, uint32_t from, uint32_t to, uint32_t mode, uint32_t flags);
  // The unit may stand in the area by itself. Stand-in: false (it stays
  // where it is).
  bool (*CanUnitEnterArea)(uint32_t area, uint32_t unit, uint32_t combatClass, int32_t flags, int32_t extra);

  // --- combat ---
  // The player's air units return to their carriers or bases (turn start):
  // combat's RebasePlayerAirUnits.
  void (*RebasePlayerAirUnits)(uint32_t player);
};

extern TurnHooks gTurnHooks;

// Puts every stand-in back.
void ResetTurnHooks();
