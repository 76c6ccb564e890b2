/*
 * Binds the operations table of the Western Allied land steps to the real functions and answers
 * whether an enemy, or the owner of an area, is at war with them. Callers go through gWaLandOps,
 * so an entry replaced there takes effect at the next call. Some entries are themselves plan steps
 * that call back through the same table, such as WaStep1943 and WaPacificPush.
 */
#include "ai/westernallies/land/land_ops.h"

#include "ai/shared/assault/assault.h"
#include "ai/shared/attack/air_strikes.h"
#include "ai/shared/front/front_pass.h"
#include "ai/shared/landing/landing_preparation.h"
#include "ai/shared/naval/carrier_strike.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/sea/naval_strike.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/transport/transfers.h"
#include "ai/westernallies/bases/axis_fleets.h"
#include "ai/westernallies/convoys/convoy_plan.h"
#include "ai/westernallies/convoys/transport_upkeep.h"
#include "ai/westernallies/europe/invasions.h"
#include "ai/westernallies/land/land_steps.h"
#include "ai/westernallies/landing/landing_plan.h"
#include "ai/westernallies/support/europe_support.h"
#include "ai/westernallies/wa_counts.h"
#include "game/records/records.h"
#include "game/state/area_status.h"
#include "rules/war_end/surrender.h"

namespace {

WaLandOps Defaults() {
  // Value-initialised, so an operation added to the struct but not assigned here stays null, and
  // calling it would be undefined behaviour.
  WaLandOps ops{};
  ops.AiAssault = AiAssault;
  ops.AiAssaultAreaFar = AiAssaultAreaFar;
  ops.AiAirborneAssault = AiAirborneAssault;
  ops.AiAttackFromStaging = AiAttackFromStaging;
  ops.AiAttackAndConsolidate = AiAttackAndConsolidate;
  ops.AiStrikeEnemyPlayer = AiStrikeEnemyPlayer;
  ops.AiStrikeEnemyFleet = AiStrikeEnemyFleet;
  ops.AiFightInArea = AiFightInArea;
  ops.AiCarrierStrike = AiCarrierStrike;
  ops.UpdateFrozenStatus = UpdateFrozenStatus;
  ops.UpdateSupplyNetwork = UpdateSupplyNetwork;
  ops.AiFillGarrisonInTheatre = AiFillGarrisonInTheatre;
  ops.AiCoastalThreatWants = AiCoastalThreatWants;
  ops.AiFillReachLandAir = AiFillReachLandAir;
  ops.AiAmphibiousMove = AiAmphibiousMove;
  ops.WaAssaultFromSea = WaAssaultFromSea;
  ops.WaPrepareInvasionForce1945 = WaPrepareInvasionForce1945;
  ops.WaReleasePacificTransports = WaReleasePacificTransports;
  ops.WaAttackPair = WaAttackPair;
  ops.WaAirDefenceArea25 = WaAirDefenceArea25;
  ops.WaAttack72And73 = WaAttack72And73;
  ops.WaConvoysTo25And99 = WaConvoysTo25And99;
  ops.WaPacificPush = WaPacificPush;
  ops.WaStep1943 = WaStep1943;
  ops.WaAxisFleetsReach81 = WaAxisFleetsReach81;
  ops.AiHasAdjacentLandForces = AiHasAdjacentLandForces;
  ops.AiFleetSeaPowerReach = AiFleetSeaPowerReach;
  ops.AiCountLandAround = AiCountLandAround;
  ops.AiLandPower = AiLandPower;
  ops.AiAirLandPower = AiAirLandPower;
  ops.AiLandPowerReach = AiLandPowerReach;
  ops.AiAirLandPowerReach = AiAirLandPowerReach;
  ops.AiLandAirPower = AiLandAirPower;
  ops.AiLandAirPowerReach = AiLandAirPowerReach;
  return ops;
}

}  // namespace

WaLandOps gWaLandOps = Defaults();

// Replaces the whole table, so every scripted entry is dropped at once, not just the last one set.
void ResetWaLandOps() { gWaLandOps = Defaults(); }

// Germany and Japan are nations 1 and 2 as well as players 1 and 2.
bool WaAtWarWith(uint32_t enemy) {
  // The player number is used below as an index into gNations, which is valid only for these two.
  // Any other owner, neutral or Soviet, counts as not at war.
  if (enemy != PLAYER_GER && enemy != PLAYER_JAP) return false;
  return gNations[enemy].atWar[PLAYER_UN] != 0;
}

// Both tests must hold: the nations are at war, and AiAtWarOver agrees for this particular area.
// For a Soviet area the first already fails, so the second is not asked.
bool WaEnemyAreaAtWar(uint32_t area) {
  const uint32_t owner = wa::Own(area);
  return WaAtWarWith(owner) && AiAtWarOver(area, PLAYER_UN, owner);
}
