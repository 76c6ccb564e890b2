/*
 * Prices research, limits how much may be bought and turns held points into levels. Levels and
 * points per player sit in gUnitTypes; points not yet assigned to an attribute sit in
 * gResearchPointPool by area. BuildResearchPoint fills that pool, buyers ask ResearchStepLimit
 * before they add points to an attribute, and ResearchPhase later compares those points with the
 * cost. gResearchAdjust carries the steps bought in between, which the limit takes into account.
 */
#include "rules/economy/research.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/picture_sets.h"
#include "engine/printf.h"
#include "engine/random.h"
#include "engine/textures.h"
#include "game/records/area_record.h"
#include "game/startup/map_geometry.h"
#include "game/records/records.h"
#include "game/records/research_tables.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "rules/economy/economy_hooks.h"
#include "rules/economy/economy_util.h"
#include "rules/turn/message_log.h"
#include "rules/hooks/net_hooks.h"
#include "rules/economy/resources.h"


namespace {

constexpr int32_t kDefaultCostPercent = 100;
constexpr uint32_t kAttributeIconSet = 81001;

bool ValidEntry(uint32_t player, uint32_t type, uint32_t attribute) {
  return player < PLAYER_COUNT && type < UNIT_TYPE_SLOTS && attribute < ATTRIBUTE_COUNT;
}

int32_t AttributeIcon(uint32_t attribute) {
  switch (attribute) {
    case ATTR_AIR_ATTACK: return 3;
    case ATTR_SHIP_ATTACK: return 4;
    case ATTR_SUBMARINE_ATTACK: return 5;
    case ATTR_LAND_ATTACK: return 6;
    case ATTR_TORPEDO_ATTACK: return 7;
    case ATTR_EVASION: return 2;
    case ATTR_AMPHIBIOUS_CAPACITY: return 1;
    default: return 0;
  }
}

// The cost with the unit count already known.
int32_t CostWithUnits(uint32_t player, uint32_t type, uint32_t attribute, int64_t units, int32_t* above,
                      int32_t* remainder) {
  if (!ValidEntry(player, type, attribute)) return RESEARCH_IMPOSSIBLE;
  // The reference writes the default back into gResearchCost, so pricing an entry of 0 changes the
  // table for later readers.
  int16_t& percent = gResearchCost[type][attribute];
  if (percent == 0) percent = kDefaultCostPercent;
  int64_t c = percent;
  const int64_t base = gResearchBase[type][attribute];
  if (base == 0) return RESEARCH_IMPOSSIBLE;
  // A level below the base leaves the cost alone, but above still reports it as a negative number,
  // which ResearchStepLimit has a case for.
  const int64_t levels = GetUnitLevel(player, type, attribute) - base;
  if (levels > 0) c += 100 * levels;
  if (above != nullptr) *above = Clamp32(levels);
  // Works in hundredths: five times the percentage, plus a fifth of it per unit, plus 99 to round
  // up. With c 130 and 3 units, z is 650 + 78 + 99 = 827, giving cost 8 and remainder 27.
  const int64_t z = 5 * c + (c * units) / 5 + 99;
  const int64_t cost = z / 100;
  if (remainder != nullptr) *remainder = Clamp32(z - 100 * cost);
  return Clamp32(cost);
}

bool DateInWindow(const TechLimitEntry& e) {
  return economy::CompareDate(e.firstYear, e.firstMonth) >= 0 && economy::CompareDate(e.lastYear, e.lastMonth) <= 0;
}

bool AtWarWith(uint32_t nation, uint32_t player) {
  return nation < NATION_SLOTS && player < PLAYER_COUNT && gNations[nation].atWar[player] != 0;
}

void ReportAdvance(uint32_t player, uint32_t type, uint32_t attribute, int32_t level) {
  char16_t line[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, line, u"%d", level);
  const uint32_t chip = PairChipTexture(player, 0, 0, 0);
  const auto picture = static_cast<uint32_t>(
      LookupUnitPicture(static_cast<int32_t>(player), static_cast<int32_t>(type), 0, 0));
  const auto icon = static_cast<uint32_t>(
      TextureInSet(FindTexture(kAttributeIconSet), AttributeIcon(attribute)));
  const int32_t entry = AddReportMessage(line, player);
  if (entry >= 0) {
    SetMessageValue(entry, 0, chip);
    SetMessageValue(entry, 1, picture);
    SetMessageValue(entry, 2, icon);
  }
  gNetHooks.NetSendLogLine(line, 0);
  gNetHooks.NetSendLogIcon(0, chip, player);
  gNetHooks.NetSendLogIcon(1, picture, player);
  gNetHooks.NetSendLogIcon(2, icon, player);
  char16_t log[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, log, u"Tech: %s %s is now %d", gUnitTypeNames[type], gAttributeNames[attribute],
          GetUnitLevel(player, type, attribute));
  AddLogLine(log);
}

}  // namespace

int32_t GetUnitLevel(uint32_t player, uint32_t type, uint32_t attribute) {
  return UnitTypeLevel(player, type, attribute);
}

void SetUnitLevel(uint32_t player, uint32_t type, uint32_t attribute, int32_t value) {
  if (!ValidEntry(player, type, attribute)) return;
  gUnitTypes[type].sets[UNIT_SET_LEVEL + player][attribute] = value;
}

int32_t GetResearchPoints(uint32_t player, uint32_t type, uint32_t attribute) {
  if (!ValidEntry(player, type, attribute)) return 0;
  return gUnitTypes[type].sets[UNIT_SET_RESEARCH + player][attribute];
}

void SetResearchPoints(uint32_t player, uint32_t type, uint32_t attribute, int32_t value) {
  if (!ValidEntry(player, type, attribute)) return;
  gUnitTypes[type].sets[UNIT_SET_RESEARCH + player][attribute] = value;
}

int32_t ResearchCost(uint32_t player, uint32_t type, uint32_t attribute, int32_t* above, int32_t* remainder) {
  if (!ValidEntry(player, type, attribute)) return RESEARCH_IMPOSSIBLE;
  return CostWithUnits(player, type, attribute, CountPlayerUnitsOfType(player, type), above, remainder);
}

// Works out a ceiling k for the whole production, then takes off the steps already bought. With 1
// level above the start, a cost of 10, 6 points of which 2 are new, and the plain rule: held is 4,
// k is min(6, 10, 7) = 6, and 4 more may be bought. The result can be zero or negative.
int32_t ResearchStepLimit(uint32_t player, uint32_t type, uint32_t attribute) {
  if (!ValidEntry(player, type, attribute)) return 0;
  int32_t above32 = 0;
  const int64_t cost = ResearchCost(player, type, attribute, &above32, nullptr);
  if (cost >= RESEARCH_IMPOSSIBLE) return 0;
  const int64_t above = above32;
  const bool heavyBomberException =
      type == UNIT_HEAVY_BOMBER && (attribute == ATTR_LAND_ATTACK || attribute == ATTR_EVASION);
  int64_t k = 0;
  int64_t m = 0;
  // From gTechWsLimit[0] levels up, the table replaces the plain rule of 3 per level; the heavy
  // bomber's land attack and evasion stay on the plain rule.
  if (above >= gTechWsLimit[0] && !heavyBomberException) {
    k = int64_t{gTechWsLimit[2]} * above + gTechWsLimit[1];
    m = above + 1;
  } else if (above < 0) {
    k = 3;
    m = 1;
  } else {
    k = 3 * above + 3;
    m = above + 1;
  }
  const int64_t adjust = gResearchAdjust[type][attribute];
  // Points held before this production's purchases. Buying raises points and adjust together, so
  // this figure stays put from step to step.
  const int64_t held = int64_t{GetResearchPoints(player, type, attribute)} - adjust;
  k = std::min({k, (held + 1) * m, cost - held + 1});
  const uint32_t entries = TechLimitCount();
  // Entries count from 1. The lowest cap among open windows wins whatever the order, and an entry
  // is ignored while its player is at war with either nation.
  for (uint32_t i = 1; i <= entries; ++i) {
    const TechLimitEntry& e = gTechLimitTable.entries[i];
    if (AtWarWith(e.nationA, e.player) || AtWarWith(e.nationB, e.player)) continue;
    if (k > e.limit && DateInWindow(e)) k = e.limit;
  }
  return Clamp32(k - adjust);
}

void BuildResearchPoint(uint32_t player, uint32_t area) {
  if (player >= PLAYER_COUNT || !IsMapArea(area)) return;
  AreaRecord& a = gAreas[area];
  // Returns silently here, or below when no resource can be drawn to the area, so the caller must
  // look at the pool to learn whether a point was made.
  if (a.owner != player || UnusedFactoryPoints(area) <= 0) return;
  if (a.resPool < 1) TakeResourcesForArea(area, 1);
  if (a.resPool == 0) return;
  economy::AddToCount(a.resourcePointsUsed, 1);
  --a.resPool;
  // Returning minus one marks a factory point as used.
  ReturnFactoryPoints(area, -1);
  int16_t& held = gResearchPointPool[player][area];
  if (held < INT16_MAX) ++held;
  int32_t& spare = gAiAreaTally[area].spare;
  if (spare > 0) --spare;
}

void ResearchPhase(uint32_t player) {
  if (player >= PLAYER_COUNT) return;
  // The unit counts do not change during the phase: count them once.
  std::array<int32_t, UNIT_TYPE_SLOTS> units{};
  CountPlayerUnitsByType(player, &units);
  for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) {
    for (uint32_t a = 1; a < ATTRIBUTE_COUNT; ++a) {
      if (a == ATTR_COST) continue;
      int32_t chance = 0;
      const int64_t cost = CostWithUnits(player, t, a, units[t], nullptr, &chance);
      int64_t points = GetResearchPoints(player, t, a);
      // Only a draw above the remainder gives a free point: with remainder 27 a draw of 28 does
      // and 27 does not. The point lives in the local count, so it is lost unless the level is
      // reached now.
      if (chance > 0 && RandomFromOne(gRandom, 100) > chance) ++points;
      if (points < cost) continue;
      const int32_t level = Clamp32(int64_t{GetUnitLevel(player, t, a)} + 1);
      // The raw record goes up by one instead of receiving level, because GetUnitLevel can include
      // the transport bonus and storing that would make it permanent.
      int32_t& stored = gUnitTypes[t].sets[UNIT_SET_LEVEL + player][a];
      stored = Clamp32(int64_t{stored} + 1);
      SetResearchPoints(player, t, a, Clamp32(points - cost));
      // Airborne units are pulled up to the infantry's new level when behind, and their own held
      // points are dropped.
      if (t == UNIT_INFANTRY && GetUnitLevel(player, UNIT_AIRBORNE, a) < level) {
        SetUnitLevel(player, UNIT_AIRBORNE, a, level);
        SetResearchPoints(player, UNIT_AIRBORNE, a, 0);
      }
      uint8_t& advances = gResearchAdvances[player][t][a];
      if (advances < UINT8_MAX) ++advances;
      gAiResearchGoal[player][t][a] = 0;
      ReportAdvance(player, t, a, level);
    }
  }
  if (gNetGameActive && gNetHost) gNetHooks.SendToAll(NET_MSG_UNIT_TYPES, 0, gUnitTypes, sizeof gUnitTypes);
}

// The table has no player index, so steps left from one player would be taken off the next
// player's limit.
void ClearResearchAdjust() { std::memset(gResearchAdjust, 0, sizeof gResearchAdjust); }
