#pragma once
// Germany's movement script: the spine of the German plan. A fixed order of
// steps chosen by the year, by whether Vichy stands, by the war with the
// Soviet Union, by who holds a handful of areas and by Germany's posture
// byte; the home emergency jumps straight to the closing sequence, and 1939
// and 1940 before Vichy end with the end pass alone. It keeps no state and
// ends the phase in one call.

#include <cstdint>

// The script (word 0 of the state stays 0).
void GermanTurnScript(uint32_t state[10]);

// From 1942: the garrisons of 66 and 67 against their enemies, the attacks
// on 64, 65 and 63 while they are not German, and the small garrisons of
// the western areas from April.
void GermanHomeDefence();
// From 1942: the garrisons of the core areas and of 97 and 56.
void GermanCoreGarrisons();
// Security, spies against the Western Allies and signals intelligence,
// bought while they fall behind the enemies' (more when rich in supply).
void GermanEspionageSpending();
// Every German fighter and carrier airgroup flies in theatre 2.
void GermanAssignAirTheatre();
// While the Soviet Union fights Germany: the core areas cleared first, then
// forces sent from a fixed list of areas into the threatened western area
// until they outweigh the Western Allies around it.
void GermanReinforceWest();
// Strikes on the Western Allies (and on the Soviet Union at war) from 66,
// then the Italian strikes from 371 or 72; 0.
int32_t GermanStrikes(uint32_t state[10]);
// German units under construction that cannot be finished before the
// victory date (and heavy and carrier fleets with more than 4 turns left)
// are cancelled, half their paid cost refunded to their build area.
void GermanCancelBuilds();

// The steps the script calls and the operations it calls that neither the
// German step table nor the plan's own table holds, in one table so that a
// test can record their order. ResetGermanScriptSteps() puts the defaults back.
struct GermanScriptSteps {
  void (*GermanHomeDefence)();
  void (*GermanCoreGarrisons)();
  void (*GermanEspionageSpending)();
  void (*GermanAssignAirTheatre)();
  void (*GermanReinforceWest)();
  int32_t (*GermanStrikes)(uint32_t state[10]);
  void (*GermanCancelBuilds)();
  int32_t (*GermanGatherToArea)(uint32_t area);
  void (*GermanOpening1939)();
  void (*GermanOpeningWest)();
  void (*GermanAttack63And64)();
  void (*GermanPostVichyCampaign)();
  void (*GermanOperations73)();
  int32_t (*GermanStrikeAndAssault)(int32_t mode, uint32_t state[10]);
  void (*GermanNavalWar)(uint32_t stage);
  void (*GermanWesternDefence)();
  void (*GermanSeaControl)();
  void (*GermanCoastalDefence)();
  void (*GermanFleetDeployment)();
  void (*GermanFleetTo371)();
  void (*GermanFleetTo74)();
  void (*GermanFleetAirCover)();
  void (*GermanEasternFrontPass)(int32_t mode);
  void (*GermanEastSeaAndDefence)();
  void (*GermanEastAttacks)();
  void (*GermanWestCampaign)();
  void (*GermanInvadeArea25)();
  void (*GermanInvadeArea24)();
  void (*GermanArmourMoves)();
  void (*AiSpreadSubmarines)(uint32_t player);
  void (*AiRepairPass)(uint32_t player);
  int32_t (*AiGarrisonPartisanAreas)(uint32_t player, const uint32_t state[10]);
  void (*AiFrontPass)(uint32_t player, uint32_t enemy, uint32_t mode);
  void (*AiReturnUnits)(uint32_t player);
  void (*AiReloadCarriers)(uint32_t player);
  void (*AiEndOfTurnCleanup)(uint32_t player);
};
extern GermanScriptSteps gGermanScriptSteps;
void ResetGermanScriptSteps();

// Registers the script's fixed lists for the check against the map.
void RegisterGermanTurnScriptTables();
