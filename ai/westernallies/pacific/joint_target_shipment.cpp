/*
 * Moves the strongest Allied force of the Pacific theatre by sea to the area where the next
 * operations gather. WaShipToJointTarget settles the destination, then takes the source from
 * WaPickStagingArea, which runs BestOf over the area table once or twice with different filters. A
 * convoy route has to be laid between both ends before the old wants along it are cleared and the
 * units transferred, and each failed check returns before that transfer.
 */
#include "ai/westernallies/pacific/joint_target_shipment.h"

#include <initializer_list>

#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/shared/transport/transfers.h"
#include "ai/shared/transport/transport_tasks.h"
#include "ai/westernallies/convoys/laid_route.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t kPacificTheatre = 6;
constexpr uint32_t kHomeBase = 295;
constexpr uint32_t kDefaultTarget = 285;

int32_t W(uint32_t area, uint32_t type) { return gAreas[area].unitCount[type][PLAYER_UN]; }

bool Excluded(uint32_t area) {
  if (area == gAiJointTargets[1]) return true;
  for (uint32_t kept : {285u, 212u, 216u, 243u, 241u, 253u, 283u}) {
    if (area == kept) return true;
  }
  return false;
}

// One land unit decides at once without touching the random stream; the draw against supply
// happens just for areas with aircraft and no land units.
bool HoldsForce(uint32_t area) {
  for (uint32_t t : {UNIT_INFANTRY, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_FLAK}) {
    if (W(area, t) >= 1) return true;
  }
  int32_t air = 0;
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FIGHTER; ++t) air += W(area, t);
  return air >= 1 && W(area, UNIT_SUPPLY) < RandomFromOne(gRandom, 20);
}

// The candidate test draws once per area with aircraft only, so each pass
// tests each area once, in area order.
bool Candidate(uint32_t area) {
  const AreaRecord& a = gAreas[area];
  if (Excluded(area) || a.theatre != kPacificTheatre || a.owner != PLAYER_UN) return false;
  return HoldsForce(area);
}

// The comparison is strict, so equal powers keep the lower area number and an area of power 0 is
// not returned.
uint32_t BestOf(bool firstPass) {
  uint32_t best = 0;
  int32_t bestPower = 0;
  for (uint32_t area = 1; area < AreaLimit(); ++area) {
    if (!Candidate(area)) continue;
    if (firstPass ? SharedResourceGrid(PLAYER_UN, area, kHomeBase) >= 1 : gAreas[area].unitCount[UNIT_FACTORY][0] >= 1) {
      continue;
    }
    const int32_t power = AiLandAirPower(area, PLAYER_UN);
    if (power > bestPower) {
      best = area;
      bestPower = power;
    }
  }
  return best;
}

}  // namespace

uint32_t WaPickStagingArea() {
  const uint32_t found = BestOf(true);
  return found >= 1 ? found : BestOf(false);
}

void WaShipToJointTarget() {
  if (gYear < 1944) return;
  uint32_t target = kDefaultTarget;
  const uint32_t second = gAiJointTargets[1];
  // In 1944 with Germany still fighting this is false, so the force goes to 285 even when the
  // second joint target is valid and on the grid.
  const bool late = IsPlayerOut(PLAYER_GER) != 0 || (gYear >= 1945 && IsPlayerOut(PLAYER_JAP) == 0);
  if (IsMapArea(second) && SharedResourceGrid(PLAYER_UN, second, kHomeBase) > 0 && late) target = second;
  const uint32_t base = WaPickStagingArea();
  if (base < 1) return;
  const uint32_t sea = AiSeaNeighbourToward(base, kHomeBase, PLAYER_UN);
  const int32_t load = AiLandTransportLoad(base, PLAYER_UN);
  const uint32_t from = AiNearestUsableSeaArea(base, target, PLAYER_UN);
  // A route needs both its ends: clearing from area 0 would clear the
  // transport wants of every area.
  if (from < 1 || sea < 1) return;
  if (AiConvoyRouteRetry(PLAYER_UN, from, sea, load, false, 15, 4) <= 0) return;
  WaClearLaidRoute(from, sea);
  AiTransferForces(PLAYER_UN, base, target);
}
