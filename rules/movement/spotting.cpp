/*
 * Works out which areas players see and tells whether the report player has just uncovered an
 * enemy. UpdateSpotting first restores visibility from spyRevealed if asked, then lets each area
 * in range that passes SpotsFrom reveal itself, its neighbours and what lies within its air reach.
 * Reveal writes for the whole side, so one player's update also changes allies and areas outside
 * the requested range.
 */
#include "rules/movement/spotting.h"

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/step_cost.h"

namespace {

// The first unit in the area that is not the report player's is of another side.
bool ShowsEnemy(uint32_t area, uint32_t reportPlayer) {
  UnitWalk walk;
  InitUnitWalk(walk);
  const uint32_t other = NextAreaUnit(walk, area, 0, -static_cast<int32_t>(reportPlayer), 0);
  return other != 0 && !SameSide(gUnits[other].owner, reportPlayer);
}

// Every player of p's side that does not see the area yet sees it now.
bool Reveal(uint32_t area, uint32_t p, uint32_t reportPlayer) {
  bool enemy = false;
  AreaRecord& a = gAreas[area];
  for (uint32_t q = 1; q < PLAYER_COUNT; ++q) {
    // Areas already seen are skipped, so an enemy is reported only when its area becomes visible.
    if (!SameSide(q, p) || a.visibleTo[q] != 0) continue;
    a.visibleTo[q] = 1;
    // A later reset copies this 2 into visibleTo, so the area starts out visible while the mark
    // stays.
    if (a.spyRevealed[q] == 0) a.spyRevealed[q] = 2;
    if (q == reportPlayer && reportPlayer != 0 && ShowsEnemy(area, reportPlayer)) enemy = true;
  }
  return enemy;
}

bool SpotsFrom(uint32_t a, uint32_t p) {
  const AreaRecord& r = gAreas[a];
  return r.unitCount[0][p] >= 1 || (IsLandArea(a) && SameSide(r.owner, p));
}

bool SpotAround(uint32_t a, uint32_t p, uint32_t reportPlayer) {
  bool enemy = Reveal(a, p, reportPlayer);
  const AreaRecord& r = gAreas[a];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const uint32_t n = static_cast<uint32_t>(static_cast<uint16_t>(r.neighbours[k]));
    if (n == 0) break;
    // Reveal stands left of the || so that it still runs once an enemy has been found.
    if (IsMapArea(n)) enemy = Reveal(n, p, reportPlayer) || enemy;
  }
  const uint32_t reach = r.airReach[p];
  if (reach == 0) return enemy;
  for (uint32_t b = 1; b < gAreaCount && b < AREA_SLOTS; ++b) {
    int32_t d = AreaDistance(a, b, MOVE_MODE_AIR, 1, 0);
    // A linked area at distance 2 counts as 1, so a reach of 1 covers it.
    if (d == 2 && NeighbourIndex(a, b, false) >= 0) d = 1;
    if (d >= 0 && static_cast<uint32_t>(d) <= reach) enemy = Reveal(b, p, reportPlayer) || enemy;
  }
  return enemy;
}

}  // namespace

bool UpdateSpotting(uint32_t player, uint32_t area, bool reset, uint32_t reportPlayer) {
  // Without fog for the report player, a single player's update changes nothing, not even by
  // reset; player 0, meaning all players, still runs.
  if (player != 0 && PlayerOptionWord(reportPlayer, OPTION_FOG_OF_WAR) == 0) return false;
  if (player >= PLAYER_COUNT || (area != 0 && !IsMapArea(area))) return false;
  const uint32_t firstPlayer = player != 0 ? player : 1;
  const uint32_t lastPlayer = player != 0 ? player : PLAYER_COUNT - 1;
  const uint32_t firstArea = area != 0 ? area : 1;
  const uint32_t areas = gAreaCount < AREA_SLOTS ? gAreaCount : AREA_SLOTS;
  // No map (no areas) spots nothing: the last area is then 0, before the first.
  const uint32_t lastArea = area != 0 ? area : (areas > 0 ? areas - 1 : 0);
  // The reset finishes before any revealing, since Reveal also marks other areas and allies, whose
  // fresh marks a combined loop would overwrite.
  if (reset) {
    for (uint32_t p = firstPlayer; p <= lastPlayer; ++p) {
      for (uint32_t a = firstArea; a <= lastArea; ++a) {
        gAreas[a].visibleTo[p] = static_cast<uint8_t>(gAreas[a].spyRevealed[p] & 0xFF);
      }
    }
  }
  bool enemy = false;
  for (uint32_t p = firstPlayer; p <= lastPlayer; ++p) {
    for (uint32_t a = firstArea; a <= lastArea; ++a) {
      if (SpotsFrom(a, p)) enemy = SpotAround(a, p, reportPlayer) || enemy;
    }
  }
  return enemy;
}
