#include "ai/westernallies/raids/carrier_raid.h"

#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/theatres/theatres.h"
#include "ai/shared/threat/route_tests.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "rules/combat/battle_driver.h"

namespace {

// The raids sail toward the Pacific base; the sea neighbour of the target
// nearest it is where the carriers launch.
constexpr uint32_t kRaidBearing = 317;

int32_t Count(uint32_t area, uint32_t player, uint32_t type) { return gAreas[area].unitCount[type][player]; }

bool LightlyDefended(uint32_t area, uint32_t enemy) {
  if (!IsMapArea(area) || enemy < 1 || enemy >= PLAYER_COUNT) return false;
  if (gAreas[area].owner != enemy || AiAreaIsCoastal(area) < 1) return false;
  if (AiCountLand(area, enemy) < 1) return false;
  if (Count(area, enemy, UNIT_FLAK) >= 2) return false;
  return Count(area, enemy, UNIT_CARRIER_AIRGROUP) + Count(area, enemy, UNIT_FIGHTER) < 1;
}

// A carrier and an escort in the sea area; false (and every move into it
// taken back) when either is missing.
bool SailCarrierGroup(uint32_t sea) {
  const int32_t carriers = AiDispatchShips(sea, PLAYER_UN, UNIT_CARRIER_FLEET, 1);
  int32_t escorts = AiDispatchShips(sea, PLAYER_UN, UNIT_HEAVY_FLEET, 1);
  if (carriers >= 1 && escorts < 1) escorts = AiDispatchShips(sea, PLAYER_UN, UNIT_LIGHT_FLEET, 1);
  if (carriers >= 1 && escorts >= 1) return true;
  AiTakeBackMoves(sea, PLAYER_UN, 0);
  return false;
}

}  // namespace

void WaCarrierRaidFromSea(uint32_t area, uint32_t enemy) {
  if (!IsMapArea(area) || enemy < 1 || enemy >= PLAYER_COUNT) return;
  const uint32_t sea = AiSeaNeighbourToward(area, kRaidBearing, PLAYER_UN);
  // Only a sea area beside the target launches the raid, never the target.
  if (sea == area || !IsMapArea(sea) || !IsSeaArea(sea) || !AreasAdjacent(area, sea)) return;
  AiFillReachAll(sea, PLAYER_UN);
  if (AiReach(sea, PLAYER_UN, UNIT_CARRIER_FLEET) < 1) return;
  if (AiReach(sea, PLAYER_UN, UNIT_HEAVY_FLEET) + AiReach(sea, PLAYER_UN, UNIT_LIGHT_FLEET) < 1) return;
  for (int32_t round = 0; round < kWaCarrierRaidRounds; ++round) {
    if (!SailCarrierGroup(sea)) return;
    if (AiSendUnits(area, sea, PLAYER_UN, UNIT_CARRIER_AIRGROUP, 1) < 1) {
      AiTakeBackMoves(sea, PLAYER_UN, 0);
      return;
    }
    const int32_t before = AiCountLand(area, enemy);
    AttackArea(area, PLAYER_UN, enemy, 0);
    const int32_t after = AiCountLand(area, enemy);
    if (after < 1 || after >= before) return;
  }
}

void WaCarrierAirRaid(uint32_t area, uint32_t enemy) {
  if (!LightlyDefended(area, enemy)) return;
  WaCarrierRaidFromSea(area, enemy);
}
