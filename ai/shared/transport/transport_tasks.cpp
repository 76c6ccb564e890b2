/*
 * Books the transport fleets that the computer player's plans compete for, and finds fleets when a
 * plan is short of them. A reservation marks both the unit and its area. Releasing works from the
 * area entries back to the units standing there, one area per call, so callers repeat it until
 * they have enough. Collecting goes from the cheapest source to the dearest: fleets already
 * present, idle ones in ports, those in nearby rings, and last those reserved for other tasks. The
 * remaining functions clear convoy routes, retry a convoy with a smaller need and pick a sea area
 * for a route.
 */
#include "ai/shared/transport/transport_tasks.h"

#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/route_tests.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr int32_t kNeverReleased = 99;
constexpr uint32_t kTopPriority = 20;
constexpr uint32_t kReleasePasses = 20;
constexpr uint32_t kPortTask = 2;
constexpr uint32_t kLandingTask = 8;
constexpr uint32_t kPostwarTask = 5;
constexpr int32_t kLastPrewarYear = 1947;
// Exclusive limit: a sea area 12 steps away still qualifies, one at 13 does not.
constexpr int32_t kUsableSeaSteps = 13;

bool Sea(uint32_t area) { return gAreas[area].kind == AREA_KIND_SEA; }
bool Player(uint32_t player) { return player >= 1 && player < PLAYER_COUNT; }
int32_t Transports(uint32_t area, uint32_t player) { return AiUnitCountOf(area, player, UNIT_TRANSPORT_FLEET); }
int32_t NavalDistance(uint32_t a, uint32_t b) { return AreaDistance(a, b, 2, 1, 0); }
bool PlacedTransportOf(uint32_t unit, uint32_t player) {
  const UnitRecord& u = gUnits[unit];
  return u.type == UNIT_TRANSPORT_FLEET && u.owner == player && IsMapArea(u.area);
}

// The first of the player's transports in the area not already held for the
// task (one held for another task may be taken); 0 when none.
uint32_t TransportToReserve(uint32_t area, uint32_t player, uint32_t task) {
  uint32_t list[AI_PASS_UNITS];
  const uint32_t listed = UnitsInArea(area, list, AI_PASS_UNITS, player, UNIT_TRANSPORT_FLEET);
  for (uint32_t i = 0; i < listed; ++i) {
    if (AiUnitTaskOf(list[i]) != task) return list[i];
  }
  return 0;
}

// Frees the task's units standing in the area; the number freed.
int32_t FreeTaskUnitsIn(uint32_t area, uint32_t task) {
  int32_t freed = 0;
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    // The unit's present area counts, so a unit of the task that has since moved elsewhere keeps
    // its reservation.
    if (gAiUnitTask[unit] != task || gUnits[unit].area != area) continue;
    gAiUnitTask[unit] = 0;
    ++freed;
  }
  return freed;
}

// Frees the reservations of the task and places the freed Western Allied
// transports straight into the target, pass after pass, while short.
int32_t PlaceReleased(uint32_t target, uint32_t task, int32_t remainder) {
  int32_t placed = 0;
  // Each pass frees one area and asks only for what is still missing: with a remainder of 3 and 2
  // placed from the first area, the second is asked for 1.
  for (uint32_t pass = 0; pass < kReleasePasses && placed < remainder; ++pass) {
    const uint32_t released = AiReleaseTaskTransports(task);
    if (released == 0) break;
    const int32_t n = AiPlaceUnits(target, released, PLAYER_UN, UNIT_TRANSPORT_FLEET, remainder - placed);
    // Stopping here leaves the task's remaining areas reserved instead of freeing fleets that are
    // not being placed.
    if (n < 1) break;
    placed += n;
  }
  return placed;
}

}  // namespace

uint32_t AiTransportTaskPriority(int32_t priority) {
  // Must be tested before the upper clamp, which would turn 99 into 20. So 98 gives 20, 99 gives 0
  // and -5 gives 1.
  if (priority >= kNeverReleased) return 0;
  if (priority < 1) return 1;
  return priority > static_cast<int32_t>(kTopPriority) ? kTopPriority : static_cast<uint32_t>(priority);
}

bool AiReserveTransport(uint32_t area, uint32_t player, uint32_t task, int32_t priority) {
  if (!IsMapArea(area) || !Player(player) || task == 0) return false;
  const int32_t c = Transports(area, player);
  // Runs before the early return below, so repeated requests count too: with 3 fleets and a want
  // of 1, successive calls raise it to 2, then 3, and then leave it.
  if (AiGarrisonWant(area, UNIT_TRANSPORT_FLEET) < c) {
    SetAiGarrisonWant(area, UNIT_TRANSPORT_FLEET, AiGarrisonWant(area, UNIT_TRANSPORT_FLEET) + 1);
  }
  AiTransportTask& entry = gAiTransportTasks[area];
  // The area keeps its first task: a later request, even for another task, succeeds here without
  // marking a further unit.
  if (entry.task > 0 && c > 0) return true;
  const uint32_t unit = TransportToReserve(area, player, task);
  if (unit == 0) return false;
  gUnits[unit].convoyRoute = AI_CONVOY_RESERVED;
  gAiUnitTask[unit] = task;
  if (entry.task == 0) entry = AiTransportTask{task, AiTransportTaskPriority(priority)};
  return true;
}

uint32_t AiReleaseTaskTransports(uint32_t task) {
  if (task == 0) return 0;
  // The counter is unsigned, so the loop has to end at 1; a test for p >= 0 would never fail.
  for (uint32_t p = kTopPriority; p >= 1; --p) {
    for (uint32_t area = 1; area < AREA_SLOTS; ++area) {
      AiTransportTask& entry = gAiTransportTasks[area];
      if (entry.task != task || entry.priority != p) continue;
      const int32_t freed = FreeTaskUnitsIn(area, task);
      // Cleared even when no unit was freed, so the next call does not meet this entry again and
      // carries on with the ones left.
      entry = AiTransportTask{};
      if (freed > 0) return area;
    }
  }
  return 0;
}

int32_t AiPullTransports(uint32_t target, uint32_t player, int32_t n) {
  if (!IsMapArea(target) || !Player(player) || n < 1) return 0;
  int32_t sent = 0;
  for (uint32_t area = 1; area < AreaLimit() && sent < n; ++area) {
    if (Sea(area) || gAreas[area].owner != player || Transports(area, player) < 1) continue;
    sent += AiSendUnits(target, area, player, UNIT_TRANSPORT_FLEET, n - sent);
  }
  return sent;
}

int32_t AiCollectTransports(uint32_t target, int32_t n) {
  if (!IsMapArea(target)) return 0;
  int32_t total = Transports(target, PLAYER_UN);
  // The count is not capped: with 7 fleets present and n at 4 the answer is 7, and no reservation
  // is touched.
  if (total >= n) return total;
  total += AiPullTransports(target, PLAYER_UN, n - total);
  if (total < n && (Sea(target) || gAreas[target].portCount > 0)) {
    total += AiGatherInRings(target, PLAYER_UN, UNIT_TRANSPORT_FLEET, n - total);
  }
  // The reservations given up for a collection: the port lists first, then
  // the landings (after 1947 the post-war task takes their place), and the
  // post-war task once Germany is out.
  if (total < n) total += PlaceReleased(target, kPortTask, n - total);
  const uint32_t second = static_cast<int32_t>(gYear) > kLastPrewarYear ? kPostwarTask : kLandingTask;
  if (total < n) total += PlaceReleased(target, second, n - total);
  // After 1947 this is a second round for the same task, with a fresh allowance of passes.
  if (total < n && IsPlayerOut(PLAYER_GER) != 0) total += PlaceReleased(target, kPostwarTask, n - total);
  return total;
}

void AiReleaseTransportsNear(uint32_t player, uint32_t area, int32_t distance) {
  if (!Player(player) || !IsMapArea(area)) return;
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    // Units off the map are skipped before the distance is measured, as they have no area to
    // measure from.
    if (PlacedTransportOf(unit, player) && NavalDistance(gUnits[unit].area, area) <= distance) {
      gUnits[unit].convoyRoute = 0;
    }
  }
}

void AiReleaseAllTransports(uint32_t player) {
  if (!Player(player)) return;
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    // Unlike the release by distance, this also covers fleets that are not placed on the map.
    if (gUnits[unit].type == UNIT_TRANSPORT_FLEET && gUnits[unit].owner == player) gUnits[unit].convoyRoute = 0;
  }
}

int32_t AiConvoyRouteRetry(uint32_t player, uint32_t from, uint32_t to, int32_t need, bool returnLeg,
                           int32_t maxDistance, int32_t floor) {
  const int32_t first = MoveTransportsBySea(player, from, to, need, returnLeg, maxDistance, false, &gAiConvoyUnitList);
  if (first >= 0) return first;
  // A negative answer is the shortage, so adding it to the need gives what was found: need 10 and
  // answer -4 make 6, retried with a floor of 5 but not with 7. The wider type keeps the sum from
  // overflowing.
  const int64_t found = static_cast<int64_t>(need) + first;
  if (found < floor || found < 1) return first;
  return MoveTransportsBySea(player, from, to, static_cast<int32_t>(found), false, maxDistance, false,
                             &gAiConvoyUnitList);
}

uint32_t AiNearestUsableSeaArea(uint32_t from, uint32_t to, uint32_t player) {
  if (!IsMapArea(from) || !IsMapArea(to) || !Player(player)) return 0;
  if (!Sea(to)) to = AiSeaNeighbourToward(to, from, player);
  // The destination is already a sea area by now if it could be replaced, so the start is resolved
  // toward that one and not the original land area.
  if (!Sea(from)) from = AiSeaNeighbourToward(from, to, player);
  // Checked again because the neighbour lookups may have replaced either end.
  if (!IsMapArea(to) || !IsMapArea(from)) return 0;
  uint32_t best = 0;
  int32_t nearest = kUsableSeaSteps;
  for (uint32_t sea = 1; sea < AreaLimit(); ++sea) {
    if (!Sea(sea) || SharedResourceGrid(player, sea, to) <= 0) continue;
    const int32_t d = NavalDistance(from, sea);
    // The strict comparison lets the lower area id win a tie.
    if (d < nearest) {
      nearest = d;
      best = sea;
    }
  }
  return best;
}
