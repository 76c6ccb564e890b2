#pragma once
// The Western Allies' movement scripts: the war against the Axis and the war
// against the Soviet Union that may follow it, with the small steps that
// belong to the Western Allied turn as a whole: the posture byte, espionage
// purchases, the 1939 build holds, the cancelling of builds that cannot be
// finished in time, the fixed garrison wants and the focus of each return
// pass.
//
// Both scripts run in the side frame (ai/shared/plans/side_frame.h): the
// head resets every steering global and both joint targets before any step
// reads them, then the steps run in their fixed order and the closing
// sequence follows. No step stops early, so a phase is one pass.

#include <cstdint>

// The turn scripts (gAiSidePlans.WaTurnScript and WaTurnScriptVsSoviet).
void WaTurnScript(uint32_t state[10]);
void WaTurnScriptVsSoviet(uint32_t state[10]);

// gAiPosture[4]: 99 once Germany is out; else gTurn / 2 (+ 30 while the
// United States fight Japan) while Germany holds 63, 65 and 66 and either it
// is 1943 or earlier or Germany also holds 62 and 72; else gTurn / 2 + 70.
// The low 8 bits of the value.
void WaSetPosture();
// Security, spies and signals intelligence bought with supplies where the
// enemies (Germany and Japan; the Soviet Union in the post-war game) are
// ahead. A purchase that cannot be paid pays nothing and buys nothing.
void WaEspionageSpending();
// 1939, turns 1 and 2: carriers and heavy bombers under construction in 24
// and 25 held. From 1940: the plan's own build holds released (a freeze of
// another rule stays).
void WaHoldBuilds1939();
// Builds that cannot be finished before the victory date are cancelled with
// their refund paid into the build area.
void WaCancelBuilds();
// The wants of 76, 80, 50 and 85 while Germany is in the war and 73 is not
// ours, doubled while the Soviet Union is at peace with Germany.
void WaFixedGarrisonWants();
// The steering of the next return pass for the theatre (6, 2, 4, 5 or 0).
void WaSetRegroupFocus(uint32_t theatre);

// The operations the scripts call, in one table so that a test can record
// their order. ResetWaScriptOperations() puts the program's own back.
struct WaScriptOps {
  // This script's own steps.
  void (*WaSetPosture)();
  void (*WaEspionageSpending)();
  void (*WaHoldBuilds1939)();
  void (*WaCancelBuilds)();
  void (*WaFixedGarrisonWants)();
  void (*WaSetRegroupFocus)(uint32_t theatre);
  // The Western Allied plan's steps.
  void (*WaConvoyPlan)();
  void (*WaPreVichyCampaign)();
  void (*WaGuardAreas24And25)();
  void (*WaCampaignBefore1944)();
  void (*WaNavalCampaignVsGermany)();
  void (*WaTransportShuffle)();
  void (*WaShipToAreaGroup)();
  void (*WaFleetControl)();
  uint32_t (*WaPacificInvasions1944)();
  void (*WaInvadeArea73)();
  void (*WaInvadeArea62)();
  void (*WaPacificWithdrawal)();
  void (*WaPacificDeployment)();
  void (*WaInvadeAreas63And65)();
  uint32_t (*WaPacificInvasions1943)();
  void (*WaCarrierRaid)(uint32_t player, uint32_t enemy);
  void (*WaShipToJointTarget)();
  void (*WaInvadeAreas58And57)();
  void (*WaAirDefenceArea25)();
  uint32_t (*WaPacificCampaign)(uint32_t state[10]);
  void (*WaGuardAgainstSoviet)();
  void (*WaGatherTransportsAt158)();
  void (*WaAttackArea56)();
  void (*WaAttackArea46)();
  void (*WaTransferPairs)();
  void (*WaAttacks56And58)();
  void (*WaSupplyToFront)();
  void (*WaLandingPlan)();
  uint32_t (*WaPacificReinforcement)(uint32_t state[10]);
  void (*WaForwardMoves)();
  void (*WaTheatre5Routes)();
  void (*WaForwardMovesTheatre5)();
  void (*WaHeavyBomberMoves)();
  bool (*WaHoldsNoGermanCoreArea)();
  void (*WaSubmarineDeployment)();
  void (*WaFleetsToBases)();
  void (*WaLateRoutes)();
  void (*WaTransportUpkeep)();
  void (*WaSupplyDistribution)();
  // The land, front and campaign steps.
  void (*WaInvasionBuildUp)();
  void (*WaDefendAgainstJapan)();
  void (*WaReinforceFrontAreas)();
  void (*WaOperations46)();
  void (*WaInvasionOfGermany)();
  void (*WaAttackArea127)();
  int32_t (*WaFrontSteps)(uint32_t* state);
  void (*WaPacificPush)();
  // The war against the Soviet Union.
  void (*WaPostwarRedeployment)();
  void (*WaPostwarOperations)();
  int32_t (*WaSovietFarEastStrength)();
  void (*WaGuardFarEastAreas)();
  void (*WaCarrierRaidsVsEnemy)(uint32_t enemy);
  void (*WaPostwarAttacks)();
  void (*WaPostwarArea46)();
  void (*WaPostwarDefence)();
  void (*WaFrontPassVsSoviet)(uint32_t mode);
  int32_t (*WaFleetMovesEast)();
  int32_t (*WaFleetMovesWest)();
  // The shared operations.
  void (*AiInitUnitTheatresWesternAllies)();
  int32_t (*AiSendUnits)(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
  uint8_t (*AiClearSeaArea)(uint32_t sea, uint32_t player, uint32_t enemy);
  void (*AiSeaOperation)(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t returnArea);
  void (*AiSeaOperationPostwar)(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2,
                                uint32_t returnArea);
  void (*AiAttackAndConsolidate)(uint32_t area, uint32_t player);
  void (*AiFrontPass)(uint32_t player, uint32_t enemy, uint32_t mode);
  void (*AiStrikeEnemyPlayer)(uint32_t player, uint32_t enemy);
  bool (*AiAmphibiousAssault)(uint32_t sea, uint32_t base, uint32_t player, uint32_t enemy);
  void (*AiReloadCarriers)(uint32_t player);
  void (*AiReturnUnits)(uint32_t player);
  void (*AiReinforceJointTarget)();
  void (*AiSpreadSubmarines)(uint32_t player);
  void (*AiRepairPass)(uint32_t player);
  void (*AiEndOfTurnCleanup)(uint32_t player);
  int32_t (*SpendSupplies)(uint32_t player, int32_t amount, uint32_t area, int32_t mode);
};
extern WaScriptOps gWaScriptOps;
void ResetWaScriptOperations();

// Registers the scripts' fixed ids for the check against the map.
void WaRegisterScriptTables();
