/*
 * Measures the forces and installations that computer production plans with, as a resumable run
 * over global totals. The stage and the next unit or area travel in the caller's words, so the
 * caller passes the returned words back in until the stage is 0. Units are summed first, because
 * the area stage reads the finished own and enemy strengths and factory counts. The totals are
 * meaningful only once the run is done, and a fresh start wipes them.
 */
#include "ai/shared/production/tallies.h"

#include <algorithm>
#include <cstring>

#include "ai/shared/production/computer_production.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/economy/resources.h"
#include "rules/movement/area_distance.h"

namespace {

constexpr uint32_t kStageClear = 1;
constexpr uint32_t kStageUnits = 2;
constexpr uint32_t kStageAreas = 3;

void AddCount(uint32_t& sum, int64_t value) {
  sum = static_cast<uint32_t>(std::clamp<int64_t>(int64_t{sum} + value, 0, UINT32_MAX));
}

void ClearTallies() {
  std::memset(gAiAreaTally, 0, sizeof gAiAreaTally);
  std::memset(gAiUnitTally, 0, sizeof gAiUnitTally);
  std::memset(gAiUnitTallyUnfrozen, 0, sizeof gAiUnitTallyUnfrozen);
  std::memset(gBuiltCount, 0, sizeof gBuiltCount);
  gAiSupplyReserve = 0;
}

uint16_t InstallationValue(uint32_t type) {
  switch (type) {
    case UNIT_FACTORY: return 3;
    case UNIT_RESOURCE: return 2;
    case UNIT_RAIL_LINE: return 1;
    default: return 0;
  }
}

void TallyUnit(uint32_t player, uint32_t id) {
  const UnitRecord& u = gUnits[id];
  const uint32_t type = u.type;
  // Type and owner become array indices below, so empty slots and out-of-range values must leave
  // here.
  if (type < 1 || type >= UNIT_FREE_SLOT || u.owner >= PLAYER_COUNT) return;
  const int32_t m = UnitMultiplicity(id);
  // Units under construction count only for the producing player, with slot 0 as the sum over
  // types, and add no strength to an area.
  if (u.buildRemaining != 0) {
    if (u.owner != player) return;
    AddCount(gBuiltCount[player][type], m);
    AddCount(gBuiltCount[player][0], m);
    return;
  }
  const bool onMap = IsMapArea(u.area);
  const bool isolatedSupply = type == UNIT_SUPPLY && onMap && AreaIsolatedFor(u.area, player);
  if (!isolatedSupply) {
    AddCount(gAiUnitTally[u.owner][type], m);
    // A unit off the map has no area that could be frozen; testing that first also keeps its area
    // number from indexing gAreas.
    if (!onMap || gAreas[u.area].frozen == 0) AddCount(gAiUnitTallyUnfrozen[u.owner][type], m);
  }
  // Slot 0 here sums only fighting units, unlike slot 0 of gBuiltCount, which takes all types.
  if (type != UNIT_SUPPLY && UnitCombatClass(id, 0) != COMBAT_CLASS_NONFIGHTING) {
    AddCount(gAiUnitTally[u.owner][0], m);
  }
  if (!onMap) return;
  AiAreaTally& t = gAiAreaTally[u.area];
  if (u.owner == player) {
    AddSaturated(t.own, AiMaxAttack(id));
    if (type == UNIT_FACTORY && u.damage == 0) AddSaturated(t.factories, 1);
  } else if (SameSide(u.owner, player)) {
    AddSaturated(t.allied, AiMaxAttack(id));
  } else {
    AddSaturated(t.enemy, AiMaxAttack(id));
  }
  AddSaturated(t.installation, InstallationValue(type));
}

// Between the unit and the area stage: population and ports, and the spare
// production of the player's factory areas.
void TallyAreaValues(uint32_t player) {
  const uint32_t areas = std::min(gAreaCount, AREA_SLOTS);
  for (uint32_t a = 1; a < areas; ++a) {
    AiAreaTally& t = gAiAreaTally[a];
    const AreaRecord& r = gAreas[a];
    AddSaturated(t.installation, r.population);
    if (r.portCount > 0) AddSaturated(t.installation, 2);
    if (r.owner != player || t.factories == 0) continue;
    int32_t used = 0;
    const int32_t production = SumAreaProduction(player, a, &used, AreaFlagNation(a)) - used;
    int32_t resourceUsed = 0;
    const int32_t resources =
        CountResourcePoints(static_cast<int32_t>(player), static_cast<int32_t>(a), &resourceUsed, 0, true, false) -
        resourceUsed;
    // The scarcer of the two sets the limit: production 5 with resources 3 gives 3, and a negative
    // remainder gives 0.
    t.spare = std::max(0, std::min(production, resources));
  }
}

void TallyArea(uint32_t player, uint32_t a) {
  const AreaRecord& r = gAreas[a];
  AiAreaTally& t = gAiAreaTally[a];
  // Counted before the return below, so an area with partisans raises the reserve even where the
  // player has no strength.
  if (r.partisans > 0 && r.owner == player) ++gAiSupplyReserve;
  if (t.own == 0) return;
  const uint32_t areas = std::min(gAreaCount, AREA_SLOTS);
  for (uint32_t b = 1; b < areas; ++b) {
    // An area without enemy strength adds nothing: its distance is not asked.
    if (b == a || gAiAreaTally[b].enemy == 0) continue;
    if (AreaDistance(a, b, 0, 1, 0) == 1) AddSaturated(t.enemyAdjacent, gAiAreaTally[b].enemy);
  }
  for (int16_t n : r.neighbours) {
    if (n <= 0) break;
    if (IsSeaArea(static_cast<uint32_t>(n))) {
      t.coastal = 1;
      break;
    }
  }
}

}  // namespace

void AddSaturated(uint16_t& sum, int64_t value) {
  sum = static_cast<uint16_t>(std::clamp<int64_t>(int64_t{sum} + value, 0, UINT16_MAX));
}

AiTurnWords AiTallyForces(uint32_t player, AiTurnWords words) {
  return AiTallyForcesInPasses(player, words, AI_TALLY_UNITS_PER_PASS, AI_TALLY_AREAS_PER_PASS);
}

AiTurnWords AiTallyForcesInPasses(uint32_t player, AiTurnWords words, uint32_t unitsPerPass, uint32_t areasPerPass) {
  // A pass size of 0 would return at the same unit or area forever, so 1 is the least.
  unitsPerPass = std::max<uint32_t>(unitsPerPass, 1);
  areasPerPass = std::max<uint32_t>(areasPerPass, 1);
  uint32_t& stage = words.words[AI_PROD_WORD_STAGE];
  uint32_t& next = words.words[AI_PROD_WORD_NEXT];
  if (player >= PLAYER_COUNT || stage < kStageClear || stage > kStageAreas) {
    stage = 0;
    return words;
  }
  if (stage == kStageClear) {
    ClearTallies();
    stage = kStageUnits;
    next = 1;
  }
  if (stage == kStageUnits) {
    const uint32_t limit = UnitLimit();
    uint32_t examined = 0;
    uint32_t id = std::max<uint32_t>(next, 1);
    for (; id < limit; ++id) {
      // Tested before the unit is examined, so next names the first one not yet counted: a pass of
      // 3000 from unit 1 resumes at 3001.
      if (examined == unitsPerPass) {
        next = id;
        return words;
      }
      ++examined;
      TallyUnit(player, id);
    }
    // Runs once, after the last unit, because it skips areas whose factory count is still 0.
    TallyAreaValues(player);
    stage = kStageAreas;
    next = 1;
    // The area stage starts on the next pass.
    return words;
  }
  const uint32_t areas = std::min(gAreaCount, AREA_SLOTS);
  uint32_t examined = 0;
  for (uint32_t a = std::max<uint32_t>(next, 1); a < areas; ++a) {
    if (examined == areasPerPass) {
      next = a;
      return words;
    }
    ++examined;
    TallyArea(player, a);
  }
  stage = 0;
  next = 0;
  // Only the finishing pass gets here, so the banked supply is added once per run.
  if (PlayerBanksSupply(player)) AddCount(gAiUnitTally[player][UNIT_SUPPLY], gBankedSupply[player]);
  return words;
}
