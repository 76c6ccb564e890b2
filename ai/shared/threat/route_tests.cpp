/*
 * Chooses where a move goes next. The land and sea neighbour functions return the area itself when
 * it already is of the wanted kind, and otherwise hand a filter and a distance to Nearest, which
 * keeps the closest match. AiStratPathExists runs the route search instead, and AiFindPortForShip
 * walks the area table with move checks. The helpers index the area table unchecked, so the public
 * functions test their areas before using them.
 */
#include "ai/shared/threat/route_tests.h"

#include <memory>

#include "ai/shared/moves/group_moves.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_check.h"
#include "rules/movement/path_search.h"
#include "rules/movement/step_cost.h"

namespace {

constexpr int32_t kNoBest = 999;

// The Western Allies' fixed ways to sea: land area -> sea area.
struct FixedWay {
  uint32_t from;
  uint32_t to;
};
// These pairs win over any distance and are returned without a look at enemy air bases, even from
// AiSafeSeaNeighbourToward.
constexpr FixedWay kWesternAlliedWays[] = {{25, 26}, {63, 26}, {24, 21}};

bool IsSea(uint32_t area) { return gAreas[area].kind == AREA_KIND_SEA; }

// Of the area's neighbours that pass the filter, the one with the smallest
// distance (first of equals); 0 when none passes.
template <typename Filter, typename Distance>
uint32_t Nearest(uint32_t area, Filter filter, Distance distance) {
  const AreaRecord& a = gAreas[area];
  uint32_t best = 0;
  int32_t bestDistance = 0;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int16_t n = a.neighbours[k];
    if (n <= 0 || !IsMapArea(static_cast<uint32_t>(n))) continue;
    const uint32_t id = static_cast<uint32_t>(n);
    if (!filter(id)) continue;
    const int32_t d = distance(id);
    // The first match is taken whatever its distance, so a neighbour at 999 or more can still win;
    // distances 7, 4, 4 give the second.
    if (best == 0 || d < bestDistance) {
      best = id;
      bestDistance = d;
    }
  }
  return best;
}

// The first neighbour that passes the filter; 0 when none.
template <typename Filter>
uint32_t First(uint32_t area, Filter filter) {
  return Nearest(area, filter, [](uint32_t) { return 0; });
}

uint32_t FixedWayOf(uint32_t area, uint32_t player) {
  if (player != PLAYER_UN) return 0;
  for (const FixedWay& w : kWesternAlliedWays) {
    if (w.from == area) return w.to;
  }
  return 0;
}

int32_t Air(uint32_t a, uint32_t b) { return AreaDistance(a, b, 1, 1, 0); }

}  // namespace

uint32_t AiLandNeighbourToward(uint32_t area, uint32_t destination, uint32_t) {
  if (!IsMapArea(area)) return 0;
  if (!IsSea(area)) return area;
  return Nearest(area, [](uint32_t n) { return !IsSea(n); }, [&](uint32_t n) { return Air(n, destination); });
}

uint32_t AiSeaNeighbourToward(uint32_t area, uint32_t destination, uint32_t player) {
  if (!IsMapArea(area)) return 0;
  if (IsSea(area)) return area;
  if (const uint32_t fixed = FixedWayOf(area, player)) return fixed;
  return Nearest(area, IsSea, [&](uint32_t n) { return Air(n, destination); });
}

uint32_t AiSeaNeighbourBySea(uint32_t area, uint32_t destination, uint32_t player) {
  if (!IsMapArea(area)) return 0;
  if (IsSea(area)) return area;
  const uint32_t found =
      destination == area
          ? First(area, IsSea)
          : Nearest(area, IsSea, [&](uint32_t n) { return AreaDistance(n, destination, AI_MODE_NAVAL, 1, 0); });
  // Nearest and First give 0 only when there is no sea neighbour at all, so the fallback can add
  // nothing but a fixed way of the Western Allies.
  return found != 0 ? found : AiSeaNeighbourToward(area, destination, player);
}

uint32_t AiSafeSeaNeighbourToward(uint32_t area, uint32_t destination, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area)) return 0;
  if (IsSea(area)) return area;
  if (const uint32_t fixed = FixedWayOf(area, player)) return fixed;
  // Looks outward from the sea area: a base counts when it joins n over a coast connection. With
  // enemy 0 no base is found and every sea neighbour passes.
  auto safe = [&](uint32_t n) { return IsSea(n) && AiCoastalAirBase(n, enemy) == 0; };
  if (destination == area) return First(area, safe);
  return Nearest(area, safe, [&](uint32_t n) { return Air(n, destination); });
}

uint32_t AiGridNeighbourToward(uint32_t area, uint32_t destination, uint32_t player) {
  if (!IsMapArea(area) || !IsMapArea(destination) || player < 1 || player >= PLAYER_COUNT) return 0;
  auto onGrid = [&](uint32_t n) {
    return !IsSea(n) && gAreas[n].owner == player && SharedResourceGrid(player, n, destination) > 0;
  };
  return Nearest(area, onGrid, [&](uint32_t n) { return AreaDistance(n, destination, AI_MODE_LAND, 1, 0); });
}

bool AiStratPathExists(uint32_t player, uint32_t from, uint32_t to) {
  if (!IsMapArea(from) || !IsMapArea(to) || player < 1 || player >= PLAYER_COUNT) return false;
  // A land destination must belong to the player; a sea area is let through whoever its owner is.
  if (!IsSea(to) && gAreas[to].owner != player) return false;
  const auto path = std::make_unique<UnitPath>();
  return FindPlayerRoute(player, AI_MODE_STRATEGIC, from, to, path.get(), MOVE_FLAG_ANY_CAPACITY) > 0;
}

uint32_t AiFindPortForShip(uint32_t unit, uint32_t destination) {
  if (!IsLiveUnit(unit)) return destination;
  const UnitRecord& u = gUnits[unit];
  if (!IsMapArea(u.area) || !IsMapArea(destination)) return destination;
  const uint32_t owner = u.owner;
  const int32_t ownDistance = AreaDistance(u.area, destination, AI_MODE_NAVAL, 1, 0);
  const bool fresh = u.movementUsed == 0 && u.transportUsed == 0;
  uint32_t result = destination;
  int32_t best = kNoBest;
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) {
    // Not a search for the nearest: the scan ends once an accepted place lies no farther from the
    // destination than the ship itself. With ownDistance 5, accepted places at 8 and then 4 end it
    // at 4. Until then each accepted place replaces the one before, even a nearer one, and with
    // none the destination is returned. An ownDistance of 999 or more ends the scan at once.
    if (ownDistance >= best) break;  // nothing more is tried
    if (a == u.area) continue;
    const AreaRecord& r = gAreas[a];
    const bool place = IsSea(a) || (r.owner == owner && r.portCount > 0);
    if (!place || SharedResourceGrid(owner, a, destination) <= 0) continue;
    // A ship with both movementUsed and transportUsed at 0 may take an adjacent place without the
    // full move check.
    bool accepted = fresh && AreasAdjacent(u.area, a);
    if (!accepted) {
      int32_t mode = static_cast<int32_t>(AI_MODE_NAVAL);
      accepted = CanMoveUnit(unit, u.area, a, &mode, nullptr, nullptr, AI_MOVE_FLAGS, nullptr);
    }
    if (accepted) {
      result = a;
      best = AreaDistance(a, destination, AI_MODE_NAVAL, 1, 0);
    }
  }
  return result;
}
