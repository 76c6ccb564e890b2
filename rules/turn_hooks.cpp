#include "rules/turn_hooks.h"

#include "engine/files.h"
#include "game/area_record.h"
#include "game/ids.h"
#include "game/records.h"

namespace {

uint32_t gStandInPrefs[200];
PlayerRecord gStandInPlayerSetup[PLAYER_COUNT];

uint32_t* StandInPreferenceWords() { return gStandInPrefs; }
PlayerRecord* StandInPlayerSetup() { return gStandInPlayerSetup; }

// The two files as raw images, read only when the preference file is exactly
// 800 bytes; otherwise both records stay as they are (the defaults are the
// owner's).
void ReadPreferenceImages(bool readFiles) {
  uint32_t* prefs = gTurnHooks.PreferenceWords();
  PlayerRecord* setup = gTurnHooks.PlayerSetup();
  char16_t path[PATH_CHARACTERS];
  if (readFiles && BuildPath(path, PATH_CHARACTERS, 5, u"vunpref.dat") && GetFileSizeByName(path) == 800 &&
      ReadWholeFile(path, prefs, true, 800) != nullptr && BuildPath(path, PATH_CHARACTERS, 5, u"vungame.dat") &&
      GetFileSizeByName(path) == 1400) {
    ReadWholeFile(path, setup, true, 1400);
  }
}

void StandInStartupData() { gTurnHooks.LoadPreferences(true); }

bool NoSave(const char16_t*) { return false; }
int32_t NoMismatch() { return 0; }
int32_t NoDieSlot(uint32_t) { return 0; }
int32_t NoPool(uint32_t) { return 0; }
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

int32_t LandUnitsByCounts(uint32_t player, uint32_t area) {
  if (area >= AREA_SLOTS || player >= PLAYER_COUNT) return 0;
  int32_t sum = 0;
  for (uint32_t type = UNIT_INFANTRY; type <= UNIT_FLAK; ++type) sum += gAreas[area].unitCount[type][player];
  return sum;
}

constexpr TurnHooks kStandIns = {
    StandInStartupData,      // LoadStartupData
    ReadPreferenceImages,    // LoadPreferences
    StandInPreferenceWords,  // PreferenceWords
    StandInPlayerSetup,      // PlayerSetup
    NoSave,                  // SaveGame
    NoMismatch,              // RecheckDataFiles
    NoDieSlot,               // RollDieSlot
    NoPool,                  // ConnectedResourcePool
    NoPlayerStep,            // UpdateSupplyNetwork
    NoPlayerStep,            // CleanUpAreasAfterMoves
    NoPlayerStep,            // CollectAreaResources
    NoPlayerStep,            // DeliverSupplyHelp
    NoPlayerStep,            // ApplyResourceReduction
    NoStep,                  // ConsumeReservedSupply
    PlayerOutMark,           // IsPlayerOut
    LandUnitsByCounts,       // CountLandUnits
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
