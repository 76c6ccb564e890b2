#include "ai/westernallies/raids/convoy_raid.h"

#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/westernallies/raids/carrier_raid.h"
#include "ai/westernallies/wa_counts.h"
#include "game/records/area_record.h"
#include "game/state/state_queries.h"
#include "rules/combat/battle_driver.h"
#include "rules/movement/area_distance.h"

using wa::Units;

namespace {

constexpr uint32_t kPasses = 2;

int32_t Transports(uint32_t area, uint32_t enemy) { return Units(area, enemy, UNIT_TRANSPORT_FLEET); }

// A convoy of the enemy at sea with fewer than k warships and no air cover.
// The open sea belongs to nobody on the map, so a sea held by nobody counts
// as well as one the enemy holds.
bool UndefendedConvoy(uint32_t area, uint32_t enemy, int32_t k) {
  if (!IsSeaArea(area) || Transports(area, enemy) < 1) return false;
  if (wa::Own(area) != enemy && wa::Own(area) != PLAYER_NONE) return false;
  const int32_t warships = Units(area, enemy, UNIT_CARRIER_FLEET) + Units(area, enemy, UNIT_HEAVY_FLEET) +
                           Units(area, enemy, UNIT_LIGHT_FLEET);
  if (warships >= k) return false;
  return Units(area, enemy, UNIT_FIGHTER) + Units(area, enemy, UNIT_CARRIER_AIRGROUP) < 1;
}

// Carriers into the launch sea, one airgroup at a time into the convoy's
// area and an attack; the rounds are capped and end once an attack sank no
// transport.
void RaidConvoy(uint32_t area, uint32_t player, uint32_t enemy) {
  const uint32_t sea = WaRaidLaunchSea(area, gAiReturnArea, enemy);
  if (sea < 1) return;
  AiFillReachAll(sea, player);
  if (AiReach(sea, player, UNIT_CARRIER_FLEET) < 1) return;
  for (int32_t round = 0; round < kWaCarrierRaidRounds; ++round) {
    if (AiDispatchShips(sea, player, UNIT_CARRIER_FLEET, 1) < 1) return;
    if (AiSendUnits(area, sea, player, UNIT_CARRIER_AIRGROUP, 1) < 1) {
      AiTakeBackMoves(sea, player, 0);
      return;
    }
    const int32_t before = Transports(area, enemy);
    AttackArea(area, player, enemy, 0);
    const int32_t after = Transports(area, enemy);
    if (after < 1 || after >= before) return;
  }
}

}  // namespace

uint32_t WaRaidLaunchSea(uint32_t area, uint32_t toward, uint32_t enemy) {
  if (!IsMapArea(area)) return 0;
  const AreaRecord& a = gAreas[area];
  uint32_t best = 0;
  int32_t bestDistance = 0;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && a.neighbours[k] > 0; ++k) {
    const auto n = static_cast<uint32_t>(a.neighbours[k]);
    if (n == area || !IsSeaArea(n) || AiCoastalAirBase(n, enemy) != 0) continue;
    if (!IsMapArea(toward)) return n;
    const int32_t d = AreaDistance(n, toward, 1, 1, 0);
    if (best == 0 || d < bestDistance) {
      best = n;
      bestDistance = d;
    }
  }
  return best;
}

void WaCarrierRaid(uint32_t player, uint32_t enemy) {
  if (player < 1 || player >= PLAYER_COUNT || enemy < 1 || enemy >= PLAYER_COUNT || player == enemy) return;
  for (uint32_t k = 1; k <= kPasses; ++k) {
    const uint32_t limit = AreaLimit();
    for (uint32_t area = 1; area < limit; ++area) {
      if (UndefendedConvoy(area, enemy, static_cast<int32_t>(k))) RaidConvoy(area, player, enemy);
    }
  }
}
