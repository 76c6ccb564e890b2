#include "ai/shared/naval/carrier_strike.h"

#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/theatres/theatres.h"
#include "ai/shared/threat/route_tests.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/state/state_queries.h"
#include "rules/movement/transport.h"

namespace {

constexpr int32_t kConvoyCapacity = 5;
constexpr int32_t kConvoyCallDistance = 12;
constexpr int32_t kSupplySent = 10;

bool HasPort(uint32_t area) { return gAreas[area].portCount > 0; }
bool IsSea(uint32_t area) { return gAreas[area].kind == 1; }

// The sea area a convoy to the area ends in: a sea area itself; a port's
// own sea (the sea beside it nearest the start when it names none); else
// the sea beside the area nearest the start.
uint32_t ConvoyEnd(uint32_t area, uint32_t start, uint32_t player) {
  if (IsSea(area)) return area;
  if (HasPort(area)) {
    const uint32_t portSea = AiPortSeaArea(area);
    if (IsMapArea(portSea) && IsSea(portSea)) return portSea;
  }
  return AiSeaNeighbourToward(area, start, player);
}

// Lays a convoy of the small capacity from start to end and releases it
// again: whether one can get through.
bool ConvoyGetsThrough(uint32_t player, uint32_t start, uint32_t end) {
  if (!IsMapArea(start) || !IsMapArea(end)) return false;  // no convoy, and no clearing of every route
  const int32_t r = MoveTransportsBySea(player, start, end, kConvoyCapacity, false, kConvoyCallDistance, false, nullptr);
  ClearConvoyRoutes(player, end, start);  // the key of the route start -> end
  return r >= 1;
}

bool MaySendSupply(uint32_t area, uint32_t player) {
  if (gAiReturnArea < 1) return false;
  const uint32_t owner = gAreas[area].owner;
  return owner == player || (player == PLAYER_UN && (owner == PLAYER_SOV || owner == PLAYER_CHI));
}

}  // namespace

void AiCarrierStrike(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || player < 1 || player >= PLAYER_COUNT) return;
  const uint32_t home = IsMapArea(gAiReturnArea) ? gAiReturnArea : 0;
  const uint32_t start = home != 0 ? AiSeaNeighbourToward(home, home, player) : 0;
  const bool port = !IsSea(area) && HasPort(area);
  const uint32_t gatherArea = port ? area : AiSeaNeighbourToward(area, start, player);
  const uint32_t end = port ? ConvoyEnd(area, start, player) : gatherArea;
  if (!ConvoyGetsThrough(player, start, end)) return;

  gAiFocusArea = area;
  AiGatherInRings(gatherArea, player, UNIT_CARRIER_FLEET, 4);
  AiGatherInRings(gatherArea, player, UNIT_HEAVY_FLEET, 4);
  AiGatherInRings(gatherArea, player, UNIT_LIGHT_FLEET, 4);
  AiGatherInRings(gatherArea, player, UNIT_HEAVY_BOMBER, 2);
  AiGatherInRings(gatherArea, player, UNIT_TACTICAL_BOMBER, 2);
  if (MaySendSupply(area, player)) AiSendUnits(area, gAiReturnArea, player, UNIT_SUPPLY, kSupplySent);

  SetAiGarrisonWant(area, UNIT_ARTILLERY, 1);
  SetAiGarrisonWant(area, UNIT_FLAK, 1);
  SetAiGarrisonWant(area, UNIT_INFANTRY, 4);
  SetAiGarrisonWant(area, UNIT_TACTICAL_BOMBER, 2);
  SetAiGarrisonWant(area, UNIT_HEAVY_BOMBER, 2);
  SetAiGarrisonWant(area, UNIT_SUPPLY, 50);
  if (!port) {
    gAiFocusArea = gatherArea;
    return;
  }
  SetAiGarrisonWant(area, UNIT_CARRIER_FLEET, 4);
  SetAiGarrisonWant(area, UNIT_HEAVY_FLEET, 4);
  SetAiGarrisonWant(area, UNIT_LIGHT_FLEET, 4);
}
