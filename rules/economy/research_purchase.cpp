/*
 * Spends research points on attributes, counts what a player has in production, and works out what
 * may be lent to allies. BuyResearch is the path that changes state: it takes points already held
 * and, when these run out, has ResearchPointArea choose an area and BuildResearchPoint make one
 * there. The tally and the lend-lease limits only fill the caller's buffers.
 */
#include "rules/economy/research_purchase.h"

#include <algorithm>
#include <cstring>

#include "game/records/area_record.h"
#include "game/state/area_status.h"
#include "game/records/records.h"
#include "game/records/research_tables.h"
#include "game/state/state_queries.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "rules/economy/economy_util.h"
#include "rules/economy/research.h"

using economy::AreaEnd;
using economy::BuildRemaining;
using economy::UnitEnd;

uint32_t gLendLeaseGiven[PLAYER_COUNT];

namespace {

constexpr uint32_t kRailLimit = 50;
constexpr uint32_t kBorderLimit = 10;

// The player's area best placed to build a research point: both its spare
// factory points and its spare resources above the bests so far.
uint32_t ResearchPointArea(uint32_t player, int64_t start) {
  // An area must beat the best so far in both figures, and equal ones lose to the lower id. After
  // an area with 5 spare factory points and 1 spare resource, one with 3 and 4 is passed over.
  // Units being built there are subtracted from both figures first.
  int64_t bestFactory = start;
  int64_t bestResources = start;
  uint32_t best = 0;
  const uint32_t end = AreaEnd();
  for (uint32_t a = 1; a < end; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.owner != player) continue;
    const int64_t factory = int64_t{r.factoryPoints} - r.unitsBuilding - r.factoryPointsUsed;
    const int64_t resources = int64_t{r.resPool} - r.unitsBuilding;
    if (factory <= 0 || factory <= bestFactory || resources <= bestResources) continue;
    if (BuildRestriction(a, player, UNIT_RESEARCH_POINT) <= 0) continue;
    if (gNoPopNoResearch != 0 && r.population < 1) continue;
    bestFactory = factory;
    bestResources = resources;
    best = a;
  }
  return best;
}

}  // namespace

int32_t BuyResearch(uint32_t player, int32_t unitType, int32_t attribute, int32_t steps) {
  if (player >= PLAYER_COUNT || unitType < 1 || unitType >= static_cast<int32_t>(UNIT_TYPE_SLOTS) ||
      attribute < 0 || attribute >= static_cast<int32_t>(ATTRIBUTE_COUNT)) {
    return steps;
  }
  const auto type = static_cast<uint32_t>(unitType);
  const auto attr = static_cast<uint32_t>(attribute);
  // The limit is read once, before any step counts against it. With steps 5, a limit of 3 and only
  // 2 points to be had, the result is 3 not bought.
  const int32_t wanted = std::min(steps, ResearchStepLimit(player, type, attr));
  if (wanted < 1) return steps;
  int32_t bought = 0;
  bool builtOne = false;
  for (int32_t i = 0; i < wanted; ++i) {
    // An amount of 0 serves as a question about the points held; the call with 1 below takes one.
    if (SpendResearchPoints(player, 0, 0, 0) <= 0) {
      // The first try in a call starts from -99, which lets in an area with no spare resources of
      // its own, since BuildResearchPoint can draw one from the grid. Later tries need at least
      // one spare resource in the area.
      const uint32_t area = ResearchPointArea(player, builtOne ? 0 : -99);
      if (area != 0) BuildResearchPoint(player, area);
      builtOne = true;
      if (SpendResearchPoints(player, 0, 0, 0) <= 0) break;
    }
    SpendResearchPoints(player, 1, 0, 0);
    ++bought;
    SetResearchPoints(player, type, attr, economy::Clamp32(int64_t{GetResearchPoints(player, type, attr)} + 1));
    int16_t& adjust = gResearchAdjust[type][attr];
    if (adjust < INT16_MAX) ++adjust;
  }
  return steps - bought;
}

void BuyResearchByRule(uint32_t player, int32_t unitType, int32_t attribute, int32_t steps) {
  BuyResearch(player, unitType, attribute, steps);
}

uint32_t TallyProductionQueue(uint32_t area, uint32_t player, uint32_t remainingFilter, ProductionTally* out,
                              uint32_t flagNation) {
  if (out == nullptr) return 0;
  // Cleared before the player check, so a bad player still leaves an empty tally.
  std::memset(out, 0, sizeof *out);
  out->player = player;
  out->area = area;
  out->remainingFilter = remainingFilter;
  if (player >= PLAYER_COUNT) return 0;
  if (remainingFilter == 1) {
    const int32_t held = SpendResearchPoints(player, 0, area, flagNation);
    if (held > 0) {
      // However many points are held, they add 1 to the total: 4 points and 2 matching units give
      // a total of 3.
      ++out->total;
      out->counts[UNIT_RESEARCH_POINT] = static_cast<uint32_t>(held);
    }
  }
  const uint32_t end = UnitEnd();
  for (uint32_t id = 1; id < end; ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsLiveUnit(id) || u.owner != player || u.area != 0 || u.buildArea == 0) continue;
    if (area != 0 && u.buildArea != area) continue;
    if (remainingFilter != 0 && BuildRemaining(u) != static_cast<int32_t>(remainingFilter)) continue;
    if (flagNation != 0 && AreaFlagNation(u.buildArea) != flagNation) continue;
    ++(u.frozen != 0 ? out->frozen : out->counts)[u.type];
    ++out->total;
  }
  return out->total;
}

// Entries are only ever raised, so the caller must fill the array with starting values first.
int32_t LendLeaseLimits(uint32_t limits[PLAYER_COUNT]) {
  if (limits == nullptr) return 0;
  const uint32_t current = gCurrentPlayer;
  if (current >= PLAYER_COUNT) return 0;
  const uint32_t end = AreaEnd();
  for (uint32_t a = 1; a < end; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.kind != AREA_KIND_SEA && r.owner != current) continue;
    if (AreaIsolatedFor(a, current)) continue;
    const bool strategic = r.transportCapacity[current] > 0;
    for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
      const int32_t id = r.neighbours[k];
      if (id <= 0) break;
      const auto n = static_cast<uint32_t>(id);
      if (!IsMapArea(n)) continue;
      const AreaRecord& next = gAreas[n];
      if (next.frozen != 0 && next.owner == PLAYER_SOV) break;
      if (next.kind == AREA_KIND_SEA || next.owner == current) continue;
      const uint32_t ally = next.owner;
      if (ally < 1 || ally >= PLAYER_COUNT || !SameSide(ally, current) || PlayerKeepsSupplyUnits(ally)) continue;
      // What was already given is compared, not subtracted: an ally given 12 gets nothing from a
      // plain border but still 50 across a rail border.
      if (strategic && gLendLeaseGiven[ally] < kRailLimit && FindPlayerUnit(UNIT_RAIL_LINE, ally, n) != 0) {
        limits[ally] = std::max(limits[ally], kRailLimit);
      } else if (gLendLeaseGiven[ally] < kBorderLimit && limits[ally] < kBorderLimit) {
        limits[ally] = kBorderLimit;
      }
    }
  }
  return 0;
}

bool AreaHasOwnFactory(uint32_t player, uint32_t area) {
  return IsMapArea(area) && gAreas[area].owner == player && FindPlayerUnit(UNIT_FACTORY, player, area) != 0;
}
