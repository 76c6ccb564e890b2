/*
 * Runs the Western Allied computer turn as ordered lists of steps, one script for the war against
 * the Axis and one against the Soviet Union, both handed to AiRunSideScript. The steps call their
 * operations through gWaScriptOps and pass settings on in globals: the posture, the return and
 * focus areas, the nation and theatre filters and the joint targets. A setting therefore has to be
 * written before the operation that reads it, and the order of the calls is part of the plan. The
 * operations defined here set the posture, spend on espionage, hold or cancel builds, add garrison
 * wants and choose the regroup focus.
 */
#include "ai/westernallies/script/wa_turn_script.h"

#include <iterator>

#include "ai/shared/frame/turn_entry.h"
#include "ai/shared/front/front_pass.h"
#include "ai/shared/front/regroup.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/landing/amphibious_assault.h"
#include "ai/shared/landing/sea_invasion.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/naval/submarine_war.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/production/computer_production.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/scratch/turn_scratch.h"
#include "ai/shared/sea/naval_strike.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/theatres/theatres.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/westernallies/bases/axis_fleets.h"
#include "ai/westernallies/bases/ferry_moves.h"
#include "ai/westernallies/bases/fleet_bases.h"
#include "ai/westernallies/bases/pacific_deployment.h"
#include "ai/westernallies/convoys/convoy_plan.h"
#include "ai/westernallies/convoys/transport_upkeep.h"
#include "ai/westernallies/europe/germany_campaign.h"
#include "ai/westernallies/europe/invasions.h"
#include "ai/westernallies/land/front_steps.h"
#include "ai/westernallies/land/land_steps.h"
#include "ai/westernallies/fleet/fleet_control.h"
#include "ai/westernallies/landing/landing_plan.h"
#include "ai/westernallies/naval/naval_campaign.h"
#include "ai/westernallies/pacific/forward_moves.h"
#include "ai/westernallies/pacific/invasion_routes.h"
#include "ai/westernallies/pacific/joint_target_shipment.h"
#include "ai/westernallies/pacific/pacific_advance.h"
#include "ai/westernallies/pacific/pacific_campaign.h"
#include "ai/westernallies/raids/convoy_raid.h"
#include "ai/westernallies/soviet/war_vs_soviet.h"
#include "ai/westernallies/supply/supply_shipments.h"
#include "ai/westernallies/support/campaign_before_1944.h"
#include "ai/westernallies/support/europe_support.h"
#include "ai/westernallies/support/pre_vichy.h"
#include "ai/westernallies/wa_counts.h"
#include "engine/random.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/state_queries.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/supply_spending.h"
#include "rules/war_end/surrender.h"

namespace {

using wa::Own;
using wa::W;

constexpr uint32_t kWa = PLAYER_UN;
// WaSetPosture stores this value once Germany is out, and PostureEnded tests for it or more. The
// ordinary posture, half the turn number plus 70, also comes to 99 at turn 58.
constexpr uint8_t kGermanyOutPosture = 99;
constexpr uint32_t kRichSupplyTally = 150;
constexpr uint32_t kFleetSeaArea = 27;
// Start value of the nearest-sea search in LandingSeaFor; a sea at this distance or farther is not
// chosen.
constexpr uint32_t kNoDistance = 999;

// --- Fixed ids ---------------------------------------------------------------

constexpr uint16_t kPostureCore[] = {63, 65, 66};
constexpr uint16_t kPostureLate[] = {62, 72};
constexpr uint16_t kHoldAreas[] = {24, 25};
constexpr uint16_t kWantAreas[] = {76, 80, 50, 85};
constexpr uint16_t kFocusLand[] = {25, 65, 63, 56, 80, 159, 158, 285, 295, 24, 58, 66, 73, 127, 318};
constexpr uint16_t kFocusSeas[] = {23, 26, 20, 21, 81, 143, 27, 284, 288};
constexpr uint16_t kEuropeSeaOps[] = {66, 72, 53, 51, 50, 63, 62};
constexpr uint16_t kPostwarSeaChain[] = {357, 358, 96, 345};
constexpr uint16_t kPostwarFarEast[] = {201, 308, 212, 295};
constexpr uint16_t kPostwarFarEastSeas[] = {210, 211};

#define WA_LIST(name, ids, kind) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), kind}
// These lists put the script's fixed ids before the plan-table check. Only kHoldAreas and
// kPostwarSeaChain are also walked by code here; the other ids stand again as literals in the
// functions below, so a change to an id has to be made in both places.
const AiPlanIdList kTables[] = {
    WA_LIST("Western Allied posture areas", kPostureCore, AiIdKind::Land),
    WA_LIST("Western Allied late posture areas", kPostureLate, AiIdKind::Land),
    WA_LIST("Western Allied 1939 build holds", kHoldAreas, AiIdKind::Land),
    WA_LIST("Western Allied fixed garrison wants", kWantAreas, AiIdKind::Land),
    WA_LIST("Western Allied regroup focus land", kFocusLand, AiIdKind::Land),
    WA_LIST("Western Allied regroup focus seas", kFocusSeas, AiIdKind::Sea),
    WA_LIST("Western Allied sea operation targets", kEuropeSeaOps, AiIdKind::Land),
    WA_LIST("Western Allied post-war sea chain", kPostwarSeaChain, AiIdKind::Sea),
    WA_LIST("Western Allied post-war Far East targets", kPostwarFarEast, AiIdKind::Land),
    WA_LIST("Western Allied post-war Far East seas", kPostwarFarEastSeas, AiIdKind::Sea),
};
#undef WA_LIST

struct FixedWant {
  uint16_t area;
  uint8_t type;
  uint8_t count;
};
// Base counts; WaFixedGarrisonWants adds them once or twice over to the wants already set.
constexpr FixedWant kFixedWants[] = {
    {76, UNIT_MILITIA, 1},          {76, UNIT_ARTILLERY, 1}, {76, UNIT_FIGHTER, 1},
    {76, UNIT_TACTICAL_BOMBER, 1},  {76, UNIT_FLAK, 1},      {80, UNIT_INFANTRY, 4},
    {80, UNIT_MILITIA, 4},          {80, UNIT_ARTILLERY, 1}, {80, UNIT_TACTICAL_BOMBER, 1},
    {50, UNIT_TACTICAL_BOMBER, 4},  {50, UNIT_FIGHTER, 2},   {85, UNIT_MILITIA, 1},
};

// The entries are matched to the members of WaScriptOps by position. Two entries of the same
// signature can change places without a compile error, so a new operation must go in at the same
// place in the struct and here.
constexpr WaScriptOps kOperations = {
    WaSetPosture,
    WaEspionageSpending,
    WaHoldBuilds1939,
    WaCancelBuilds,
    WaFixedGarrisonWants,
    WaSetRegroupFocus,
    WaConvoyPlan,
    WaPreVichyCampaign,
    WaGuardAreas24And25,
    WaCampaignBefore1944,
    WaNavalCampaignVsGermany,
    WaTransportShuffle,
    WaShipToAreaGroup,
    WaFleetControl,
    WaPacificInvasions1944,
    WaInvadeArea73,
    WaInvadeArea62,
    WaPacificWithdrawal,
    WaPacificDeployment,
    WaInvadeAreas63And65,
    WaPacificInvasions1943,
    WaCarrierRaid,
    WaShipToJointTarget,
    WaInvadeAreas58And57,
    WaAirDefenceArea25,
    WaPacificCampaign,
    WaGuardAgainstSoviet,
    WaGatherTransportsAt158,
    WaAttackArea56,
    WaAttackArea46,
    WaTransferPairs,
    WaAttacks56And58,
    WaSupplyToFront,
    WaLandingPlan,
    WaPacificReinforcement,
    WaForwardMoves,
    WaTheatre5Routes,
    WaForwardMovesTheatre5,
    WaHeavyBomberMoves,
    WaHoldsNoGermanCoreArea,
    WaSubmarineDeployment,
    WaFleetsToBases,
    WaLateRoutes,
    WaTransportUpkeep,
    WaSupplyDistribution,
    WaInvasionBuildUp,
    WaDefendAgainstJapan,
    WaReinforceFrontAreas,
    WaOperations46,
    WaInvasionOfGermany,
    WaAttackArea127,
    WaFrontSteps,
    WaPacificPush,
    WaPostwarRedeployment,
    WaPostwarOperations,
    WaSovietFarEastStrength,
    WaGuardFarEastAreas,
    WaCarrierRaidsVsEnemy,
    WaPostwarAttacks,
    WaPostwarArea46,
    WaPostwarDefence,
    WaFrontPassVsSoviet,
    WaFleetMovesEast,
    WaFleetMovesWest,
    AiInitUnitTheatresWesternAllies,
    AiSendUnits,
    AiClearSeaArea,
    AiSeaOperation,
    AiSeaOperationPostwar,
    AiAttackAndConsolidate,
    AiFrontPass,
    AiStrikeEnemyPlayer,
    AiAmphibiousAssault,
    AiReloadCarriers,
    AiReturnUnits,
    AiReinforceJointTarget,
    AiSpreadSubmarines,
    AiRepairPass,
    AiEndOfTurnCleanup,
    SpendSupplies,
};

// Returns the live table by reference, so an entry replaced in gWaScriptOps takes effect at the
// next call.
const WaScriptOps& Ops() { return gWaScriptOps; }

// --- Small questions -----------------------------------------------------------

bool Ours(uint32_t area) { return Own(area) == kWa; }
bool German(uint32_t area) { return Own(area) == PLAYER_GER; }
// The map test comes first, so an id off the map gives false before its kind is asked.
bool Sea(uint32_t area) { return IsMapArea(area) && IsSeaArea(area); }
// The row is a nation and the column a player; the two kinds of number are not interchangeable,
// which is why NationOf exists.
bool NationAtWar(uint32_t nation, uint32_t player) { return gNations[nation].atWar[player] != 0; }
bool GermanyOut() { return IsPlayerOut(PLAYER_GER) != 0; }
bool SovietWar() { return NationAtWar(AI_NATION_SOVIET, kWa); }
bool PostureEnded() { return gAiPosture[kWa] >= kGermanyOutPosture; }

// The nation that stands for the enemy player in the at-war table.
uint32_t NationOf(uint32_t player) {
  switch (player) {
    case PLAYER_GER:
      return AI_NATION_GERMANY;
    case PLAYER_JAP:
      return AI_NATION_JAPAN;
    case PLAYER_SOV:
      return AI_NATION_SOVIET;
    default:
      // 0 stands for no nation, and AtWarWith turns it into false without reading the table.
      return 0;
  }
}
bool AtWarWith(uint32_t enemy) {
  const uint32_t nation = NationOf(enemy);
  return nation != 0 && NationAtWar(nation, kWa);
}

// An area of a side at war with us.
bool EnemyArea(uint32_t area) {
  const uint32_t owner = Own(area);
  return owner != kWa && AiAtWarOver(area, kWa, owner);
}

// The shared operations, only against a side at war with us.
void SeaOperation(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t returnArea) {
  // The owner is read at the call, so a target that an earlier operation of the same turn has
  // already taken is passed over.
  if (EnemyArea(target)) Ops().AiSeaOperation(target, staging, sea1, sea2, returnArea);
}
void SeaOperationPostwar(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t returnArea) {
  if (EnemyArea(target)) Ops().AiSeaOperationPostwar(target, staging, sea1, sea2, returnArea);
}
bool ClearSea(uint32_t sea, uint32_t enemy) {
  // False means either no war with that enemy or a sea that was not cleared; callers treat the two
  // alike.
  return AtWarWith(enemy) && Ops().AiClearSeaArea(sea, kWa, enemy) != 0;
}
void FrontPass(uint32_t enemy, uint32_t mode) {
  if (AtWarWith(enemy)) Ops().AiFrontPass(kWa, enemy, mode);
}

// --- The war script -----------------------------------------------------------------

AiStepEnd SetUpStep(uint32_t, uint32_t*) {
  // The posture comes first because later steps branch on it, through PostureEnded and in
  // WaSetRegroupFocus.
  Ops().WaSetPosture();
  Ops().AiInitUnitTheatresWesternAllies();
  Ops().WaHoldBuilds1939();
  // Put back to the default on each run of this step; FocusAtlantic and FocusTheatre5 are among
  // the later users of the Atlantic settings, and FocusAtlantic reads this variable.
  gWaFleetSeaArea = kFleetSeaArea;
  SetAiGarrisonWant(85, UNIT_MILITIA, 1);
  Ops().AiSendUnits(85, 127, kWa, UNIT_MILITIA, 1);
  Ops().WaEspionageSpending();
  Ops().WaConvoyPlan();
  return AiStepEnd::Next;
}

AiStepEnd EuropeBefore1944Step(uint32_t, uint32_t*) {
  if (gVichyCreated == 0) Ops().WaPreVichyCampaign();
  // Only this block depends on the year; the fleet control, build-up and Pacific calls after it
  // run in every year.
  if (gYear <= 1943) {
    Ops().WaGuardAreas24And25();
    Ops().WaCampaignBefore1944();
    if (Ours(61)) Ops().WaNavalCampaignVsGermany();
    Ops().WaTransportShuffle();
    Ops().WaShipToAreaGroup();
  }
  Ops().WaFleetControl();
  Ops().WaInvasionBuildUp();
  Ops().WaPacificInvasions1944();
  return AiStepEnd::Next;
}

AiStepEnd InvasionsStep(uint32_t, uint32_t*) {
  // The condition itself carries out the clearing. Sea 59 is tried only when 74 was not cleared,
  // so this branch starts at most one of the two invasions.
  if (ClearSea(74, PLAYER_GER)) {
    Ops().WaInvadeArea73();
  } else if (ClearSea(59, PLAYER_GER)) {
    Ops().WaInvadeArea62();
  }
  if (IsPlayerOut(PLAYER_JAP) != 0) {
    Ops().WaPacificWithdrawal();
  } else {
    Ops().WaPacificDeployment();
  }
  Ops().WaInvadeAreas63And65();
  Ops().WaPacificInvasions1943();
  Ops().WaDefendAgainstJapan();
  // This call does not depend on the result for sea 74, unlike the one at the head of the step.
  Ops().WaInvadeArea73();
  if (gYear >= 1944 && Ours(63)) Ops().WaPacificInvasions1944();
  return AiStepEnd::Next;
}

AiStepEnd SeaOperationsStep(uint32_t, uint32_t*) {
  // Must be set before the raid: the convoy raid measures from this area when it picks the sea its
  // carriers launch from, so they sail from the safe sea nearest 295.
  gAiReturnArea = 295;
  Ops().WaCarrierRaid(kWa, PLAYER_JAP);
  // The arguments are target, staging area, two seas and return area: here 66 from 25 by way of
  // 357 and 23, returning to 318.
  SeaOperation(66, 25, 357, 23, 318);
  if (gYear >= 1944) Ops().WaShipToJointTarget();
  if (NationAtWar(AI_NATION_ITALY, kWa) && !Ours(63)) SeaOperation(72, 56, 59, 371, 318);
  Ops().WaInvadeArea62();
  Ops().WaInvadeAreas58And57();
  // These three landings all stage from 56 and wait for both conditions: gVichyCreated is set and
  // the United States is at war with Germany.
  if (gVichyCreated != 0 && NationAtWar(AI_NATION_US, PLAYER_GER)) {
    SeaOperation(53, 56, 27, 27, 318);
    SeaOperation(51, 56, 371, 371, 318);
    SeaOperation(50, 56, 59, 371, 318);
  }
  Ops().WaAirDefenceArea25();
  Ops().WaReinforceFrontAreas();
  return AiStepEnd::Next;
}

AiStepEnd PacificCampaignStep(uint32_t, uint32_t* state) {
  if (gYear >= 1944) Ops().WaPacificCampaign(state);
  return AiStepEnd::Next;
}

AiStepEnd MediterraneanStep(uint32_t, uint32_t*) {
  Ops().WaGuardAgainstSoviet();
  Ops().WaGatherTransportsAt158();
  Ops().WaOperations46();
  Ops().WaAttackArea56();
  Ops().WaAttackArea46();
  Ops().WaTransferPairs();
  if (gYear <= 1943) Ops().WaAttacks56And58();
  // The clearing is ordered only while German transport fleets lie in 23; its result is not needed
  // here.
  if (wa::Units(23, PLAYER_GER, UNIT_TRANSPORT_FLEET) > 0) ClearSea(23, PLAYER_GER);
  if (!Ours(285) && EnemyArea(285)) Ops().AiAttackAndConsolidate(285, kWa);
  Ops().WaReinforceFrontAreas();
  Ops().WaFleetControl();
  Ops().WaSupplyToFront();
  Ops().WaShipToJointTarget();
  Ops().WaPacificWithdrawal();
  return AiStepEnd::Next;
}

AiStepEnd LateFirstBlockStep(uint32_t, uint32_t* state) {
  // Word 0 is 0 here on every pass (no step of this script stops).
  if (state[0] == 0 && gYear >= 1944) Ops().WaPacificInvasions1944();
  Ops().WaInvasionOfGermany();
  Ops().WaAttackArea127();
  if (state[0] != 0) return AiStepEnd::Next;
  // Replaces the 295 set in SeaOperationsStep, so the calls that follow work with 25 as the return
  // area and 21 as the focus.
  gAiReturnArea = 25;
  gAiFocusArea = 21;
  // The landing plan and the forward moves need a foothold in 63 or 65, or a month before April.
  // The Pacific reinforcement runs either way, but between the two when they run.
  if (Ours(63) || Ours(65) || gMonth < 4) {
    Ops().WaLandingPlan();
    Ops().WaPacificReinforcement(state);
    Ops().WaForwardMoves();
  } else {
    Ops().WaPacificReinforcement(state);
  }
  Ops().WaFixedGarrisonWants();
  Ops().WaAttacks56And58();
  return AiStepEnd::Next;
}

AiStepEnd SecondBlockStep(uint32_t, uint32_t* state) {
  // Up to 1943 the shipment goes before the landing plan; from 1944 the landing plan goes first.
  // With a posture of 99 or more from 1944 on, all three calls are left out.
  if (gYear <= 1943) {
    Ops().WaShipToAreaGroup();
    Ops().WaLandingPlan();
    Ops().WaTheatre5Routes();
  } else if (!PostureEnded()) {
    Ops().WaLandingPlan();
    Ops().WaShipToAreaGroup();
    Ops().WaTheatre5Routes();
  }
  Ops().WaForwardMovesTheatre5();
  Ops().WaFrontSteps(state);
  Ops().WaHeavyBomberMoves();
  // The tests run from left to right, so the core-area question is asked only from April on, in
  // 1944 or later.
  if (gYear >= 1944 && gMonth >= 4 && Ops().WaHoldsNoGermanCoreArea()) Ops().WaInvadeAreas63And65();
  Ops().WaPacificPush();
  if (gVichyCreated != 0) {
    // Both enemies get a mode before the next mode starts: Germany 1, Japan 1, Germany 2 and so
    // on. FrontPass drops the calls for an enemy not at war with us.
    for (uint32_t mode = 1; mode <= 3; ++mode) {
      FrontPass(PLAYER_GER, mode);
      FrontPass(PLAYER_JAP, mode);
    }
  }
  if (gYear >= 1944) Ops().WaPacificInvasions1944();
  Ops().WaSubmarineDeployment();
  Ops().WaFleetsToBases();
  Ops().WaFleetControl();
  Ops().WaLateRoutes();
  return AiStepEnd::Next;
}

// --- The war script's closing sequence ----------------------------------------------

AiStepEnd ReloadStep(uint32_t, uint32_t*) {
  Ops().AiReloadCarriers(kWa);
  return AiStepEnd::Next;
}

AiStepEnd ReturnPassesStep(uint32_t, uint32_t*) {
  // Theatre 6 goes first because FocusPacific settles the joint targets, which
  // AiReinforceJointTarget works on right after the units return.
  Ops().WaSetRegroupFocus(6);
  Ops().AiReturnUnits(kWa);
  Ops().AiReinforceJointTarget();
  // Each pass sets its own theatre filter and focus before the return; calling AiReturnUnits twice
  // without the setting between would repeat the same pass.
  for (uint32_t theatre : {2u, 4u, 5u}) {
    Ops().WaSetRegroupFocus(theatre);
    Ops().AiReturnUnits(kWa);
  }
  Ops().WaSetRegroupFocus(0);
  // Set by hand because the path for theatre 0 writes no nation filter. Without this line the pass
  // would use whatever an earlier one left.
  gAiNationFilter = AI_NATION_BRITAIN;
  Ops().AiReturnUnits(kWa);
  return AiStepEnd::Next;
}

AiStepEnd WarEndPassStep(uint32_t, uint32_t*) {
  Ops().AiSpreadSubmarines(kWa);
  Ops().WaTransportUpkeep();
  // Second convoy plan of the turn, after the transport upkeep; the first was made in SetUpStep.
  Ops().WaConvoyPlan();
  Ops().AiRepairPass(kWa);
  Ops().AiEndOfTurnCleanup(kWa);
  Ops().WaCancelBuilds();
  Ops().WaSupplyDistribution();
  return AiStepEnd::Next;
}

// --- The script against the Soviet Union -------------------------------------------

AiStepEnd PostwarSetUpStep(uint32_t, uint32_t*) {
  Ops().AiInitUnitTheatresWesternAllies();
  Ops().WaEspionageSpending();
  Ops().WaPostwarRedeployment();
  // The first turn's redeployment closes its own turn.
  return gTurn == 1 ? AiStepEnd::Return : AiStepEnd::Next;
}

AiStepEnd PostwarOperationsStep(uint32_t, uint32_t*) {
  Ops().WaConvoyPlan();
  Ops().WaPostwarOperations();
  // The draw is made on every turn, before the year is looked at.
  const int32_t r = RandomBelow(gRandom, 6) + 3;
  // The strength is asked only from 1948 on. Both landings stage from 212 and return to 295, one
  // by way of 210 and the other by way of 211.
  if (gYear >= 1948 && Ops().WaSovietFarEastStrength() < r) {
    SeaOperationPostwar(201, 212, 210, 210, 295);
    SeaOperationPostwar(308, 212, 211, 211, 295);
  }
  Ops().WaGuardFarEastAreas();
  Ops().WaCarrierRaidsVsEnemy(PLAYER_SOV);
  if (gYear <= 1947) Ops().WaPostwarAttacks();
  Ops().WaShipToJointTarget();
  SeaOperation(63, 25, 26, 26, 318);
  SeaOperation(62, 50, 59, 59, 318);
  Ops().WaPostwarArea46();
  Ops().WaPostwarDefence();
  // Four modes here, through the operation made for this enemy; the shared front pass in
  // PostwarSeasStep follows with three.
  for (uint32_t mode = 1; mode <= 4; ++mode) Ops().WaFrontPassVsSoviet(mode);
  return AiStepEnd::Next;
}

AiStepEnd PostwarSeasStep(uint32_t, uint32_t*) {
  for (uint32_t sea : kPostwarSeaChain) {
    // The chain is cleared in order and stops at the first failure: if 358 is not cleared, 96 and
    // 345 are not tried. Without a war against the Soviet Union it stops at 357.
    if (!ClearSea(sea, PLAYER_SOV)) break;
  }
  if (AtWarWith(PLAYER_SOV)) Ops().AiStrikeEnemyPlayer(kWa, PLAYER_SOV);
  for (uint32_t mode = 1; mode <= 3; ++mode) FrontPass(PLAYER_SOV, mode);
  return AiStepEnd::Next;
}

AiStepEnd PostwarTailStep(uint32_t, uint32_t*) {
  Ops().AiReloadCarriers(kWa);
  Ops().WaFleetMovesEast();
  Ops().WaFleetMovesWest();
  // Clears any nation filter left from before, so this return is not tied to one nation.
  gAiNationFilter = 0;
  Ops().AiReturnUnits(kWa);
  Ops().AiSpreadSubmarines(kWa);
  Ops().AiRepairPass(kWa);
  Ops().AiEndOfTurnCleanup(kWa);
  return AiStepEnd::Next;
}

// The array order is the order of the turn. SetUpStep has to stay first, since it writes the
// posture and the fleet sea area that later steps read.
constexpr AiSideStepFn kWarSteps[] = {
    SetUpStep,           EuropeBefore1944Step, InvasionsStep,  SeaOperationsStep,
    PacificCampaignStep, MediterraneanStep,    LateFirstBlockStep, SecondBlockStep,
};
// Carriers are reloaded before the return passes, and the clean-up and supply distribution come
// after them.
constexpr AiSideStepFn kWarTail[] = {ReloadStep, ReturnPassesStep, WarEndPassStep};
constexpr AiSideStepFn kPostwarSteps[] = {PostwarSetUpStep, PostwarOperationsStep, PostwarSeasStep};
constexpr AiSideStepFn kPostwarTail[] = {PostwarTailStep};

// Does only the clean-up, for the player it is given and not for kWa.
void WarEndPass(uint32_t player) { Ops().AiEndOfTurnCleanup(player); }

// Filled by position: player, home, two unused slots, then steps and tail each with their count,
// and last the end pass. Each count must be taken from the array named before it.
constexpr AiSideScript kWarScript = {kWa,      AI_HOME_WESTERN_ALLIES, nullptr,  nullptr,
                                     kWarSteps, std::size(kWarSteps),  kWarTail, std::size(kWarTail),
                                     WarEndPass};
constexpr AiSideScript kPostwarScript = {kWa,           AI_HOME_WESTERN_ALLIES,  nullptr,      nullptr,
                                         kPostwarSteps, std::size(kPostwarSteps), kPostwarTail,
                                         std::size(kPostwarTail), WarEndPass};

// --- Espionage ---------------------------------------------------------------------------

bool Buy(int32_t cost) { return Ops().SpendSupplies(kWa, cost, 0, 1) < 1; }

// Raises the level by one for each purchase that goes through; a refused one does not end the
// loop. The extra purchases of a rich side cost 5 whatever the first ones cost: for spies that is
// 1 at 3 and 4 at 5, or 23 in all.
void BuyLevels(uint32_t& level, int32_t firstCost, int32_t firstCount, int32_t richCount, bool rich) {
  for (int32_t i = 0; i < firstCount; ++i) level += Buy(firstCost) ? 1 : 0;
  if (!rich) return;
  for (int32_t i = 0; i < richCount; ++i) level += Buy(5) ? 1 : 0;
}

// --- Regroup focus -------------------------------------------------------------------------

// The sea area from which a landing on the land target goes in; 0 when the
// target has no sea neighbour.
uint32_t LandingSeaFor(uint32_t target) {
  // A sea target is its own landing sea, so callers can pass either kind of area.
  if (Sea(target)) return target;
  // Fixed choices for these targets, taken before any distance is measured.
  if (target == 25 || target == 63) return 26;
  if (target == 24) return 21;
  if (!IsMapArea(target)) return 0;
  uint32_t best = 0;
  int32_t bestDistance = static_cast<int32_t>(kNoDistance);
  for (int16_t slot : gAreas[target].neighbours) {
    if (slot <= 0) break;  // the list ends at its first 0 (or a missing -1)
    const uint32_t n = static_cast<uint32_t>(slot);
    if (!Sea(n)) continue;
    // Distances are measured to 295 itself, so for this target the first sea neighbour is taken
    // without measuring.
    if (target == 295) return n;
    const int32_t d = AreaDistance(n, 295, 1, 1, 0);
    // The strict comparison keeps the first of equally near seas.
    if (d < bestDistance) {
      best = n;
      bestDistance = d;
    }
  }
  return best;
}

void SetJointTargets(uint32_t sea, uint32_t land) {
  gAiJointTargets[0] = sea;
  gAiJointTargets[1] = land;
}

bool AssaultFrom(uint32_t sea, uint32_t land) {
  // Area 0 means no target, so an unset pair counts as a failed assault and no operation is
  // called.
  if (sea < 1 || land < 1 || !AtWarWith(PLAYER_JAP)) return false;
  return Ops().AiAmphibiousAssault(sea, land, kWa, PLAYER_JAP);
}

// Works down a list of choices: the targets already set, then 284 with 285, then 288 with 295. The
// first two are kept only if the assault from them succeeds; the last is taken without one and
// needs only that 295 is ours.
void FocusPacific() {
  gAiNationFilter = GermanyOut() ? 0 : AI_NATION_US;
  uint32_t t1 = gAiJointTargets[0];
  const uint32_t t2 = gAiJointTargets[1];
  // A first target that is not a sea area counts as unset.
  if (t1 >= 1 && !Sea(t1)) t1 = 0;
  // With only the land target known, its landing sea fills the gap: for a target of 295 that is
  // its first sea neighbour.
  if (t1 < 1 && t2 >= 1) t1 = LandingSeaFor(t2);
  gAiJointTargets[0] = t1;
  // The pair is emptied on failure, which is what lets the fallbacks below run; they test the
  // first target for 0.
  if (!AssaultFrom(t1, t2)) SetJointTargets(0, 0);
  if (gAiJointTargets[0] < 1 && Ours(285) && AssaultFrom(284, 285)) SetJointTargets(284, 285);
  if (gAiJointTargets[0] < 1 && Ours(295)) SetJointTargets(288, 295);
  // Stays 0 when the assaults failed and 295 is not ours.
  gAiFocusArea = gAiJointTargets[0];
  if (Ours(295)) gAiReturnArea = 295;
}

void FocusAtlantic() {
  // With 25 and a foothold in 65 or 63 the focus is the sea on that side, 23 for 65 and 26 for 63;
  // when both are held, 65 decides.
  if (Ours(25) && (Ours(65) || Ours(63))) {
    gAiNationFilter = AI_NATION_BRITAIN;
    gAiFocusArea = Ours(65) ? 23 : 26;
    if (Ours(56)) {
      // The fleet wants go to the sea set in SetUpStep unless another step has moved it, and only
      // while 56 is ours.
      SetAiGarrisonWant(gWaFleetSeaArea, UNIT_HEAVY_FLEET, 2);
      SetAiGarrisonWant(gWaFleetSeaArea, UNIT_LIGHT_FLEET, 2);
    }
    return;
  }
  gAiNationFilter = AI_NATION_BRITAIN;
  // The draw is made whenever 56 is ours, before the supply count is read.
  if (Ours(56)) {
    const bool chosen = RandomFromOne(gRandom, 6) < 3;
    // Needs at least 10 supply units in 56 as well as the draw; otherwise the choice falls through
    // to the line at the end.
    if (chosen && W(56, UNIT_SUPPLY) > 9) {
      gAiFocusArea = gWaFleetSeaArea;
      return;
    }
  }
  gAiFocusArea = Ours(25) ? 20 : 318;
}

void FocusTheatre5() {
  gAiNationFilter = AI_NATION_BRITAIN;
  // The first case that holds wins, from 80 outward to 27, which needs no condition.
  if (Ours(80)) {
    gAiFocusArea = 81;
  } else if (Ours(159) && !WaAxisFleetsReach81()) {
    gAiFocusArea = 143;
  } else if (Ours(158) && AiBordersForeignLand(158, kWa) == 0) {
    gAiFocusArea = 158;
  } else {
    gAiFocusArea = 27;
  }
}

// Writes only the focus area. The nation filter stays as it was, so a caller that needs one must
// set it afterwards, as ReturnPassesStep does.
void FocusOther() {
  if (Ours(56) && Own(58) == PLAYER_NEU && German(66) && gYear <= 1943) {
    gAiFocusArea = 21;
  } else if (Ours(25) && Ours(65)) {
    gAiFocusArea = 23;
  } else if (Ours(25) && !GermanyOut()) {
    gAiFocusArea = 20;
  } else {
    // Here the first joint target is used, which may be 0 if FocusPacific found none.
    gAiFocusArea = gAiJointTargets[0];
  }
}

}  // namespace

// kOperations is a compile-time constant, and the working copy can be changed entry by entry while
// the constant keeps the defaults for the reset.
WaScriptOps gWaScriptOps = kOperations;

void ResetWaScriptOperations() { gWaScriptOps = kOperations; }

void WaRegisterScriptTables() {
  // The loop takes references, so the address registered is that of the element in kTables and not
  // of a copy that ends with the loop.
  for (const AiPlanIdList& list : kTables) AiRegisterPlanIdList(&list);
}

void WaTurnScript(uint32_t state[10]) { AiRunSideScript(kWarScript, state); }

void WaTurnScriptVsSoviet(uint32_t state[10]) { AiRunSideScript(kPostwarScript, state); }

void WaSetPosture() {
  const uint32_t h = gTurn / 2;
  // Turn 10 gives 5 + 70 = 75. While Germany holds the areas tested below, the same turn gives 35
  // if the United States is at war with Japan and 5 if not.
  uint32_t posture = h + 70;
  if (GermanyOut()) {
    posture = kGermanyOutPosture;
  } else if (German(63) && German(65) && German(66) && (gYear <= 1943 || (German(62) && German(72)))) {
    posture = NationAtWar(AI_NATION_US, PLAYER_JAP) ? h + 30 : h;
  }
  // The stored value has eight bits, so the mask keeps the low byte.
  gAiPosture[kWa] = static_cast<uint8_t>(posture & 0xFFu);
}

void WaEspionageSpending() {
  const bool postwar = SovietWar();
  // Against the Soviet Union both enemies are the same player, so the tests on the second repeat
  // the first. Spies and signals are compared with the first enemy only.
  const uint32_t e1 = postwar ? PLAYER_SOV : PLAYER_GER;
  const uint32_t e2 = postwar ? PLAYER_SOV : PLAYER_JAP;
  // Read once before any spending, so the purchases below do not change whether the side counts as
  // rich.
  const bool rich = gAiUnitTally[kWa][UNIT_SUPPLY] > kRichSupplyTally;
  const uint32_t security = gSecurity[kWa];
  // The divisions round down: with a security of 10, enemy spies count as a danger from 4 and
  // enemy signals from 6.
  const bool exposed = gSpies[e1][kWa] > security / 3 || gSpies[e2][kWa] > security / 3 ||
                       gSigint[e1] > security / 2 || gSigint[e2] > security / 2;
  const bool spiesBehind = gSpies[kWa][e1] < gSecurity[e1] / 2;
  const bool sigintBehind = gSigint[kWa] < gSecurity[e1];
  // Security is bought first, so it has the first call on the supplies when they do not cover
  // everything.
  if (exposed) BuyLevels(gSecurity[kWa], 5, 2, 4, rich);
  if (spiesBehind) BuyLevels(gSpies[kWa][e1], 3, 1, 4, rich);
  if (sigintBehind) BuyLevels(gSigint[kWa], 3, 2, 6, rich);
}

void WaHoldBuilds1939() {
  if (gYear > 1939) {
    // From 1940 on the holds are released on each call, whatever the turn.
    WaReleaseBuildHolds();
    return;
  }
  if (gTurn != 1 && gTurn != 2) return;
  for (uint32_t area : kHoldAreas) {
    WaHoldBuilds(area, UNIT_CARRIER_FLEET, 1);
    WaHoldBuilds(area, UNIT_HEAVY_BOMBER, 1);
  }
}

void WaCancelBuilds() {
  // Signed and 64 bits wide, like the counter below, so a date already past can be compared
  // without wrapping round.
  const int64_t s = AiSeasonsToVictoryDate();
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.owner != kWa || u.buildRemaining == 0 || !AiUnitUnderConstruction(id)) continue;
    const int64_t counter = u.buildRemaining;
    const bool bigShip = u.type == UNIT_HEAVY_FLEET || u.type == UNIT_CARRIER_FLEET;
    // The general limit is half the seasons left, rounded down: with 7 left it is 3, so a build
    // with 4 to go is cancelled. With 1 or fewer left, nothing still under construction is kept.
    const bool cancel = (counter > 4 && s < 9 && bigShip) || counter > s / 2;
    if (!cancel) continue;
    const uint32_t area = u.buildArea;
    // Only the refund depends on a valid build area; the unit is deleted either way.
    if (IsMapArea(area)) {
      // The refund is worked out while the unit record still exists, and the area record is sent
      // after its pool has changed, so the other side of the hook gets the new amount.
      const int32_t refund = BuildRefund(id);
      if (refund > 0) gAreas[area].resPool += static_cast<uint32_t>(refund);
      gNetHooks.NetSendAreaRecord(-1, area, 0);
    }
    DeleteUnit(id, false, true);
  }
}

void WaFixedGarrisonWants() {
  const bool sovietGermanWar = NationAtWar(AI_NATION_SOVIET, PLAYER_GER);
  // No fixed wants once Germany is out or 73 is ours, nor from 1942 on while the Soviet Union and
  // Germany are at war.
  if (GermanyOut() || Ours(73) || (sovietGermanWar && gYear >= 1942)) return;
  const int32_t factor = sovietGermanWar ? 1 : 2;
  for (const FixedWant& w : kFixedWants) {
    // Adds to the want instead of replacing it, so each further call in a turn would raise it
    // again. Infantry in 80 rises by 8 before a Soviet-German war and by 4 during one.
    SetAiGarrisonWant(w.area, w.type, AiGarrisonWant(w.area, w.type) + factor * w.count);
  }
}

void WaSetRegroupFocus(uint32_t theatre) {
  // Written before the posture test, so the filter is right even when the focus is decided early.
  gAiTheatreFilter = theatre;
  // From a posture of 99 on, all theatres share the first joint target as focus, and the nation
  // filter is left as it was.
  if (gAiPosture[kWa] > 98) {
    gAiFocusArea = gAiJointTargets[0];
    return;
  }
  switch (theatre) {
    case 2:
      FocusAtlantic();
      return;
    case 4:
      gAiNationFilter = AI_NATION_BRITAIN;
      // Without 25 the focus is 318; with it, 23 when 65 is also ours and 20 when not.
      gAiFocusArea = !Ours(25) ? 318 : (Ours(65) ? 23 : 20);
      return;
    case 6:
      FocusPacific();
      return;
    case 5:
      FocusTheatre5();
      return;
    default:
      FocusOther();
      return;
  }
}
