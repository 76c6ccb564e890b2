#include "ai/shared/landing/landing_preparation.h"

#include <algorithm>

#include "ai/shared/attack/air_strikes.h"
#include "ai/shared/attack/land_attack.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/theatres/theatres.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "rules/economy/research.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_check.h"
#include "rules/movement/path_search.h"
#include "rules/movement/transport.h"
#include "rules/turn/main_loop.h"

namespace {

constexpr uint32_t kAreaFactorTwo = 209;
constexpr int32_t kTrialNeed = 5;
constexpr int32_t kConvoyReach = 30;
constexpr int32_t kCapacityPerNeed = 5;
constexpr int32_t kCapacityFloor = 4;
constexpr int32_t kAirDefenceMargin = 50;
constexpr int32_t kShortHopTransports = 99;
constexpr int32_t kLiftPerDefender = 15;

bool Player(uint32_t p) { return p >= 1 && p < PLAYER_COUNT; }
int32_t C(uint32_t type, uint32_t player, uint32_t area) { return AiUnitCountOf(area, player, type); }

// The landing is off: 0, after the target was struck from the air.
uint32_t StrikeInstead(uint32_t target, uint32_t player) {
  AiAirStrikeOnArea(target, player);
  return 0;
}

void CancelConvoy(uint32_t player, uint32_t from, uint32_t to) {
  CancelPlannedMoves(player, from, to, nullptr);
  gAnimationCount = 0;
}

// The lift the defenders in the target ask for, in transport fleets.
int32_t TransportsNeeded(uint32_t target, uint32_t defender, int32_t level) {
  return AiCountLandCombat(target, defender) * kLiftPerDefender / level;
}

// The transports are brought over a short hop: into the embarkation sea
// area and, when that is not the landing sea area, half of them on into it.
uint32_t ShortHop(uint32_t target, uint32_t player, uint32_t defender, uint32_t embark, uint32_t landing) {
  const int32_t level = GetUnitLevel(player, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY);
  if (level < 1) return 0;  // transports that carry nothing make no landing
  AiGatherInRings(embark, player, UNIT_TRANSPORT_FLEET, kShortHopTransports);
  int32_t gathered = C(UNIT_TRANSPORT_FLEET, player, embark);
  if (embark != landing) gathered /= 2;
  if (gathered < TransportsNeeded(target, defender, level)) {
    AiTakeBackMoves(embark, player, 1);
    return 0;
  }
  if (embark == landing) return landing;
  AiGatherInRings(landing, player, UNIT_TRANSPORT_FLEET, std::max(1, gathered / 2));
  return landing;
}

// The need of the landing in weighted land units.
int32_t LandingNeed(uint32_t target, uint32_t player, uint32_t defender) {
  AiFillReachLandAir(target, player, defender);
  const bool special = target == kAreaFactorTwo;
  const int32_t defence = special ? AiCountLandCombat(target, defender) : AiLandWeightPlusReach(target, defender);
  const int32_t base = defence + 3 * C(UNIT_ARTILLERY, defender, target) + AiHomelandValue(target, defender) + 1;
  return base * (special ? 2 : 3);
}

// The convoy's capacity for the need: what the transports already in the
// landing sea area bring is subtracted while nothing of theirs is used.
int32_t ConvoyCapacity(uint32_t landing, uint32_t player, int32_t need) {
  int32_t capacity = need * kCapacityPerNeed;
  const AreaRecord& a = gAreas[landing];
  if (a.transportUsed[player] == 0 && a.amphibiousUsed[player] == 0) {
    capacity -= GetUnitLevel(player, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY) *
                C(UNIT_TRANSPORT_FLEET, player, landing);
  }
  return std::max(capacity, kCapacityFloor) + 1;
}

// The convoy trial, the force and the need; false when the landing is off.
bool PrepareByConvoy(uint32_t target, uint32_t player, uint32_t defender, uint32_t embark, uint32_t landing,
                     uint32_t staging) {
  if (MoveTransportsBySea(player, embark, landing, kTrialNeed, false, kConvoyReach, false, &gAiConvoyUnitList) < 0) {
    CancelConvoy(player, embark, landing);
    return false;
  }
  const int32_t force = AiEmbarkableForce(landing, staging, player);
  CancelPlannedMoves(player, embark, landing, nullptr);
  const int32_t need = LandingNeed(target, player, defender);
  AiFillNearReachOfType(landing, player, UNIT_INFANTRY);
  if (force <= need) {
    AiMassAtStaging(target, staging, player);
    return true;
  }
  const int32_t capacity = ConvoyCapacity(landing, player, need);
  if (MoveTransportsBySea(player, embark, landing, capacity, true, kConvoyReach, false, &gAiConvoyUnitList) < 1) {
    CancelConvoy(player, embark, landing);
    return false;
  }
  gAiConvoyPlayer = player;
  gAiConvoyFrom = embark;
  gAiAuxSeaArea = landing;
  gAiConvoyCapacity = static_cast<uint32_t>(capacity);
  gAiConvoyNeed = static_cast<uint32_t>(need);
  AiMoveTypeIntoSea(landing, 0, player, UNIT_TRANSPORT_FLEET, need);
  return true;
}

// The fleets the player has in the landing sea area can hold it against
// what the defender brings.
bool LandingHolds(uint32_t landing, uint32_t player, uint32_t defender) {
  if (AiCountSurfaceWarships(landing, player) < 1) return true;
  const int32_t airDivisor = player == PLAYER_JAP ? 2 : 1;
  return 2 * AiSeaPower(landing, player) >= AiSeaPowerReach(landing, defender) &&
         AiAntiAirPower(landing, player) + kAirDefenceMargin >= AiAirSeaPowerReach(landing, defender) / airDivisor;
}

}  // namespace

void AiClearGarrisonRow(uint32_t area) {
  if (area >= AREA_SLOTS) return;
  gAiGarrisonTable[area] = AiGarrisonRow{};
}

uint32_t AiAttackFromStaging(uint32_t target, uint32_t player, uint32_t defender, uint32_t reference) {
  if (!IsMapArea(target) || !Player(player) || !Player(defender) || !IsMapArea(reference)) return 0;
  if (C(UNIT_TACTICAL_BOMBER, defender, target) + C(UNIT_CARRIER_AIRGROUP, defender, target) +
          C(UNIT_HEAVY_BOMBER, defender, target) >
      0) {
    return 0;
  }
  const uint32_t start = IsSeaArea(reference) ? reference : AiNearestSeaNeighbour(reference, target);
  gAiConvoyFrom = 0;

  uint32_t landing = 0;
  bool pathFound = true;
  if (start != 0 && AreaDistance(start, target, 1, 1, 0) < 2) {
    landing = start;
  } else if (start != 0) {
    pathFound = BestSeaNeighbour(start, target, &landing, nullptr) > 0;
  }
  if (landing != 0) AiFillReachAll(landing, player);
  if (landing == 0 || AiClearSeaArea(landing, player, defender) != 1) return StrikeInstead(target, player);
  if (AiCountSurfaceWarships(target, defender) > AiCountSurfaceWarshipsReach(landing, player) &&
      AreaHasPortTo(target, landing)) {
    return StrikeInstead(target, player);
  }
  if (!pathFound) return 0;
  // The spare lift there is a measure only: the rules' lift bookkeeping is
  // left as it stands.
  const uint32_t staging = AiChooseStagingArea(landing, target, player, defender);
  if (staging == 0) return 0;

  const uint32_t embark = AiSeaNeighbourBySea(staging, target, player);
  if (embark == 0) return 0;
  if (embark != landing && !AiSeaApproachSafe(embark, player, defender)) return 0;
  gAiLandingSea = embark;
  if (embark == landing || AreasAdjacent(embark, landing)) return ShortHop(target, player, defender, embark, landing);

  if (!PrepareByConvoy(target, player, defender, embark, landing, staging)) return 0;
  if (LandingHolds(landing, player, defender)) return landing;
  AiTakeBackMoves(landing, player, 1);
  if (gAiConvoyFrom > 0) {
    CancelPlannedMoves(gAiConvoyPlayer, gAiConvoyFrom, gAiAuxSeaArea, nullptr);
    gAiConvoyFrom = 0;
  }
  gAnimationCount = 0;
  AiClearGarrisonRow(landing);
  return 0;
}
