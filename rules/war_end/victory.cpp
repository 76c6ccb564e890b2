/*
 * Turns map holdings and unit reach into victory points for each player and side, tests the
 * scenario's entries against them and scores the end of the game. ComputeVictoryPoints groups the
 * units first, then sums the players into their sides and applies the level adjustments.
 * CheckVictory runs that computation, takes the first entry it accepts and sets level, winner and
 * scores. VictoryEntryMet and VictoryLevelFor compute no points, so they answer from the totals
 * the last computation left.
 */
#include "rules/war_end/victory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/media.h"
#include "game/records/area_record.h"
#include "game/state/area_status.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "rules/economy/economy_util.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/startup.h"
#include "rules/war_end/surrender.h"
#include "rules/war_end/victory_hooks.h"

bool gPointsVictoryReached = false;

namespace {

constexpr uint32_t kSides = PLAYER_COUNT;
constexpr uint32_t kJapanThreatArea = 263;

// The four parts of gVictoryPointTotals.
int32_t& Highest(uint32_t side) { return gVictoryPointTotals[0 * kSides + side]; }
int32_t& Adjustment(uint32_t side) { return gVictoryPointTotals[1 * kSides + side]; }
int32_t& PlayerStrategic(uint32_t player) { return gVictoryPointTotals[2 * kSides + player]; }
int32_t& SideStrategic(uint32_t side) { return gVictoryPointTotals[3 * kSides + side]; }

using economy::Clamp32;

// Units that may threaten a victory area, merged by area, combat class and
// speed: the threat test depends on nothing else, so each group is tested
// once. Air units are taken only where they count: a carrier airgroup
// aboard a unit, or any air unit standing in a land area.
struct ThreatGroup {
  uint32_t area;
  uint32_t combatClass;
  int32_t speed;
  int32_t next;   // the next group of the same area, -1 at the end
  int64_t units;  // the multiplicities added up
};

// Groups are appended at count and chained per area from head. Resetting those two is enough,
// since stale groups are overwritten before a chain reaches them. Each unit adds at most one
// group, hence the UNIT_SLOTS entries.
struct ThreatGroups {
  ThreatGroup groups[UNIT_SLOTS];
  uint32_t count;
  int32_t head[AREA_SLOTS];  // the first group of each area, -1 none
};

ThreatGroups gThreatGroups[PLAYER_COUNT];

void AddToGroup(ThreatGroups& g, uint32_t area, uint32_t combatClass, int32_t speed, int64_t units) {
  // An area id past the table shares chain 0, so the search must compare the area as well as class
  // and speed.
  const uint32_t slot = area < AREA_SLOTS ? area : 0;
  for (int32_t i = g.head[slot]; i >= 0; i = g.groups[i].next) {
    ThreatGroup& t = g.groups[i];
    if (t.area == area && t.combatClass == combatClass && t.speed == speed) {
      t.units += units;
      return;
    }
  }
  const int32_t index = static_cast<int32_t>(g.count++);
  g.groups[index] = ThreatGroup{area, combatClass, speed, g.head[slot], units};
  g.head[slot] = index;
}

void CollectThreatGroups() {
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    gThreatGroups[p].count = 0;
    std::fill_n(gThreatGroups[p].head, AREA_SLOTS, -1);
  }
  for (uint32_t u = 1; u < economy::UnitEnd(); ++u) {
    const uint32_t owner = gUnits[u].owner;
    if (owner < 1 || owner >= PLAYER_COUNT || !IsLiveUnit(u)) continue;
    const uint32_t area = gUnits[u].area;
    const uint32_t combatClass = UnitCombatClass(u, 0);
    if (combatClass == COMBAT_CLASS_AIR) {
      const bool carried = gUnits[u].type == UNIT_CARRIER_AIRGROUP && CarrierOf(u) != 0;
      if (!carried && !IsLandArea(area)) continue;
    }
    AddToGroup(gThreatGroups[owner], area, combatClass, GetUnitAttribute(u, ATTR_SPEED), UnitMultiplicity(u));
  }
}

// The threat points of the player's units against victory area a.
int32_t ThreatPoints(uint32_t player, uint32_t a) {
  // The area's row read as int16: [0] the value of holding it, [1] the combat class that can
  // threaten it, [3] the most points the threat can give, [4] an area whose ownership by the
  // player ends the threat.
  const int16_t* entry = reinterpret_cast<const int16_t*>(gVictoryAreaTable[a]);
  const int32_t cap = entry[3];
  const int32_t target = entry[4];
  if (cap <= 0) return 0;
  if (target >= 0 && target < static_cast<int32_t>(AREA_SLOTS) && gAreas[target].owner == player) return 0;
  const uint32_t mode = static_cast<uint16_t>(entry[1]);
  const ThreatGroups& g = gThreatGroups[player];
  int64_t n = 0;
  // Stopping at the cap spares the remaining distance calls. With a cap of 5, groups of 3 and 4
  // units in reach add up to 7 and give 5.
  for (uint32_t i = 0; i < g.count && n < cap; ++i) {
    const ThreatGroup& t = g.groups[i];
    if (t.combatClass != mode) continue;
    int32_t d = 0;
    if (t.area == a) {
      d = 0;
    } else if (t.area == 0 || t.area >= gAreaCount || a >= gAreaCount) {
      d = 9999;
    } else {
      d = gVictoryHooks.AreaDistance(t.area, a, mode, 1);
    }
    if (d <= t.speed) n += t.units;
  }
  return static_cast<int32_t>(std::min<int64_t>(n, cap));
}

// Whether an area of owner o counts as held for player p.
bool AreaCountsFor(uint32_t p, uint32_t o, uint32_t nation) {
  if (o == p) return true;
  if (o != PLAYER_NEU) return false;
  const uint32_t leaning = nation < NATION_SLOTS ? gNeutralStatus.leaning[nation] : 3;
  const uint32_t side = gAllyList[p];
  return (side == 1 && leaning <= 2) || (side == 2 && leaning >= 4);
}

// Adds up one player's points and passes them on to its side, so the totals must be zeroed before
// the first call. Areas isolated for the player give no factory or resource points, but an owned
// one still gives its victory value. With factories 10 and 2 neutral, resources 7 and 1 neutral,
// and 5 strategic points, the result is min(8, 12) + 5 = 13.
void ComputePlayerPoints(uint32_t p) {
  UpdateSupplyNetwork(p);
  int64_t strategic = 0;
  int64_t factories = 0;
  int64_t resources = 0;
  int64_t neutralFactories = 0;
  int64_t neutralResources = 0;
  for (uint32_t a = 1; a < economy::AreaEnd(); ++a) {
    const AreaRecord& area = gAreas[a];
    if (area.kind == AREA_KIND_SEA) continue;
    // Threat is taken before the ownership test, because areas held by others can be threatened
    // too.
    const int32_t threat = ThreatPoints(p, a);
    strategic += threat;
    PlayerStrategic(p) += threat;
    if (threat > 0 && a == kJapanThreatArea && p == PLAYER_JAP) gInterfaceHooks.TriggerEventVideo(5, 230, 0);

    const uint32_t o = area.owner;
    if (!AreaCountsFor(p, o, area.nation)) continue;
    if (!AreaIsolatedFor(a, p)) {
      const int32_t negArea = -static_cast<int32_t>(a);
      if (o == p) {
        factories += gVictoryHooks.CountFactoryPoints(p, a, nullptr, 0, 0);
        resources += gVictoryHooks.CountResourcePoints(p, negArea, nullptr, 0, 0, 0);
      } else {
        neutralFactories += gVictoryHooks.CountFactoryPoints(PLAYER_NEU, a, nullptr, 0, 0);
        neutralResources += gVictoryHooks.CountResourcePoints(PLAYER_NEU, negArea, nullptr, 0, 0, 0);
      }
    }
    if (o == p) {
      const int32_t value = static_cast<int16_t>(gVictoryAreaTable[a][0]);
      strategic += value;
      PlayerStrategic(p) += value;
    }
  }
  const int64_t points = gVictoryByStrat != 0
                             ? PlayerStrategic(p)
                             : std::min(resources + neutralResources, factories + neutralFactories) + strategic;
  gPlayerVictoryPoints[p] = static_cast<uint32_t>(Clamp32(points));
  const uint32_t side = gAllyList[p];
  if (side < kSides) {
    gSideVictoryPoints[side] += gPlayerVictoryPoints[p];
    SideStrategic(side) += PlayerStrategic(p);
  }
}

// --- Dates ------------------------------------------------------------------

bool DateBefore(int32_t year, int32_t month) { return economy::CompareDate(year, month) < 0; }

bool OptionOn(uint32_t word) { return gPlayers[0].words[word] != 0; }

int64_t SidePoints(const uint32_t* points, uint32_t side) { return side < kSides ? points[side] : 0; }

// Codes are group * 1000 + area: 2045 puts area 45 in group 2. Holding every area of just one
// group is enough. Ids off the map are passed over, so a group made only of them never counts, and
// a code of 0 belongs to no group.
bool AllHeldBySide(const int32_t* codes, uint32_t side) {
  for (int32_t g = 1; g <= 9; ++g) {
    bool any = false;
    bool all = true;
    for (int32_t k = 0; k < 5; ++k) {
      const int32_t code = codes[k];
      if (code / 1000 != g) continue;
      const int32_t area = code % 1000;
      if (area < 0 || static_cast<uint32_t>(area) >= gAreaCount || area >= static_cast<int32_t>(AREA_SLOTS)) continue;
      any = true;
      const uint32_t owner = gAreas[area].owner;
      if (owner >= PLAYER_COUNT || gAllyList[owner] != side) all = false;
    }
    if (any && all) return true;
  }
  return false;
}

// All conditions must hold: a positive value names a player who must be out, a negative one gives
// the last month allowed, and 0 asks nothing. -194506 splits into 1945 and 6, so it still holds in
// June 1945 and fails from July.
bool PlayersOutByDate(const int32_t* values) {
  for (int32_t k = 2; k <= 7; ++k) {
    const int32_t v = values[k];
    if (v > 0 && IsPlayerOut(static_cast<uint32_t>(v)) == 0) return false;
    if (v < 0) {
      const int64_t date = -static_cast<int64_t>(v);
      const int64_t year = date / 100;
      const int64_t month = date % 100;
      if (economy::CompareDate(year, month) > 0) return false;
    }
  }
  return true;
}

// Some player of the side has the level and at least one unit of the type.
bool SideHasTechnology(uint32_t side, uint32_t type, uint32_t attribute, int32_t level) {
  for (uint32_t q = 1; q < PLAYER_COUNT; ++q) {
    if (gAllyList[q] != side) continue;
    if (UnitTypeLevel(q, type, attribute) >= level && CountUnits(static_cast<int32_t>(q), 0, type) >= 1) return true;
  }
  return false;
}

// Tests one entry for its side s against the opponent o; the type in p[1] decides what the other
// values mean. Ratios are compared by multiplying in 64 bits, so no division rounds them.
bool EntryMet(uint32_t e, bool atTurnEnd, const uint32_t* points) {
  const uint32_t s = gVictoryRules.sides[e];
  if (s != 1 && s != 2) return false;
  const uint32_t o = s == 1 ? 2 : 1;
  const int32_t* p = gVictoryRules.values[e];
  const int64_t mine = SidePoints(points, s);
  const int64_t theirs = SidePoints(points, o);
  const bool postWar = gAllyList[PLAYER_SOV] == 1;
  switch (p[1]) {
    case 0:
      if (OptionOn(OPTION_NO_AUTO_VICTORY) || mine < p[2]) return false;
      return p[3] == 0 || postWar || AllHeldBySide(p + 3, s);
    case 1:
      return PlayersOutByDate(p);
    case 2: {
      if (OptionOn(OPTION_NO_AUTO_VICTORY)) return false;
      // p[2] is a percentage: at 150, against 200 points, the side needs more than 300. It must
      // also have the technology while its opponent does not.
      if (!(mine * 100 > theirs * p[2])) return false;
      if (p[6] != 0 && !DateBefore(p[6], p[7])) return false;
      if (p[3] < 1 || p[3] > static_cast<int32_t>(UNIT_RESEARCH_POINT)) return false;
      if (p[4] < 0 || p[4] >= static_cast<int32_t>(ATTRIBUTE_COUNT)) return false;
      const uint32_t type = static_cast<uint32_t>(p[3]);
      const uint32_t attribute = static_cast<uint32_t>(p[4]);
      return SideHasTechnology(s, type, attribute, p[5]) && !SideHasTechnology(o, type, attribute, p[5]);
    }
    case 3:
      // From the given month on an equal ratio is enough; type 4 covers the months before its date
      // and asks for a strictly greater one.
      if (OptionOn(OPTION_NO_END_DATE) || !atTurnEnd || DateBefore(p[2], p[3])) return false;
      return mine * 100 >= theirs * p[4];
    case 4:
      if (OptionOn(OPTION_NO_END_DATE) || !atTurnEnd || !DateBefore(p[2], p[3])) return false;
      return mine * 100 > theirs * p[4];
    case 6: {
      if (OptionOn(OPTION_NO_END_DATE) || !atTurnEnd || mine < p[3]) return false;
      // p[2] is year * 100 + month with a sign: 194506 means from June 1945 on, -194506 up to and
      // including June 1945, and 0 sets no date.
      const int64_t year = std::abs(static_cast<int64_t>(p[2] / 100));
      const int64_t month = std::abs(static_cast<int64_t>(p[2] % 100));
      if (year == 0) return true;
      if (p[2] < 0) return economy::CompareDate(year, month) <= 0;
      return economy::CompareDate(year, month) >= 0;
    }
    default:  // 5 adjusts levels; other types are never met
      return false;
  }
}

uint32_t VictoryEntryCount() { return std::min<uint32_t>(gVictoryRules.count, 16); }

}  // namespace

void ComputeVictoryPoints() {
  // Highest is not cleared here: it carries each side's best total from one computation to the
  // next.
  for (uint32_t i = 1; i < kSides; ++i) {
    gPlayerVictoryPoints[i] = 0;
    gSideVictoryPoints[i] = 0;
    Adjustment(i) = 0;
    PlayerStrategic(i) = 0;
    SideStrategic(i) = 0;
  }
  // Players of no side (0) are summed there afresh each time too: the sums
  // would otherwise grow with every computation.
  gSideVictoryPoints[0] = 0;
  SideStrategic(0) = 0;
  CollectThreatGroups();
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) ComputePlayerPoints(p);
  for (uint32_t side = 1; side < kSides; ++side) {
    // The floor of 1 keeps the percentage tests from comparing zeros: with 0 points on both sides,
    // a type 3 entry would pass at any percentage.
    if (gSideVictoryPoints[side] < 1) gSideVictoryPoints[side] = 1;
    if (Highest(side) < static_cast<int64_t>(gSideVictoryPoints[side])) {
      Highest(side) = Clamp32(gSideVictoryPoints[side]);
    }
  }
  // Type 5 entries test the highest totals, so this pass has to follow their update. p[4] is the
  // side adjusted and indexes the totals, hence its range test.
  for (uint32_t e = 0; e < VictoryEntryCount(); ++e) {
    const int32_t* p = gVictoryRules.values[e];
    if (p[1] != 5) continue;
    if (p[4] < 0 || p[4] >= static_cast<int32_t>(kSides)) continue;
    const uint32_t k = static_cast<uint32_t>(p[4]);
    if (p[2] > 0 && Highest(k) > p[3]) Adjustment(k) = Clamp32(static_cast<int64_t>(Adjustment(k)) + p[5]);
    if (p[2] < 0 && Highest(k) < p[3]) Adjustment(k) = p[5];
  }
}

bool VictoryEntryMet(uint32_t entry, bool atTurnEnd) {
  if (entry >= VictoryEntryCount()) return false;
  return EntryMet(entry, atTurnEnd, gSideVictoryPoints);
}

// A side's own adjustment raises the level and those of the other sides lower it. Base 1 with own
// 2 and another side's 1 gives 2; base 3 with own 1 gives 4, cut to 3.
int32_t VictoryLevelFor(uint32_t entry) {
  if (entry >= 16) return 0;
  const uint32_t s = gVictoryRules.sides[entry];
  int64_t level = gVictoryRules.values[entry][0];
  for (uint32_t side = 1; side < kSides; ++side) {
    if (side == s) level += Adjustment(side);
    else level -= Adjustment(side);
  }
  return static_cast<int32_t>(std::clamp<int64_t>(level, 0, 3));
}

bool CheckVictory(int32_t atTurnEnd) {
  ComputeVictoryPoints();
  uint32_t points[kSides];
  std::memcpy(points, gSideVictoryPoints, sizeof points);
  const bool postWar = gAllyList[PLAYER_SOV] == 1;
  const bool atEnd = atTurnEnd != 0;
  int32_t met = -1;
  for (uint32_t e = 0; e < VictoryEntryCount() && met < 0; ++e) {
    if (!EntryMet(e, atEnd, points)) continue;
    const uint32_t s = gVictoryRules.sides[e];
    const bool currentOnSide = gCurrentPlayer < PLAYER_COUNT && gAllyList[gCurrentPlayer] == s;
    // While the Soviet Union is on side 1 before 1949, a met entry is held back at the end of a
    // game turn or when the current player is on the winning side. Later entries are still tested.
    if (postWar && gYear < 1949 && (atEnd || currentOnSide)) {
      gPointsVictoryReached = false;
      continue;
    }
    met = static_cast<int32_t>(e);
    if (gVictoryRules.values[e][1] == 0) gPointsVictoryReached = true;
  }
  if (met < 0) return false;

  const uint32_t e = static_cast<uint32_t>(met);
  const uint32_t s = gVictoryRules.sides[e];
  MarkAllAreasDirty();
  const int32_t level = VictoryLevelFor(e);
  gVictoryLevel = static_cast<uint32_t>(level);
  gInterfaceHooks.TriggerEventVideo(2, level > 0 ? static_cast<int32_t>(s) : 0, 0);
  if (gInterfaceHooks.PlayPendingEventVideo() >= 0) {
    while (IsVideoPlaying() && gRunning != 0) PumpFrame(2);
  }
  // SideScore reads gWinningSide and gVictoryLevel, so both must be set before the scores are
  // taken.
  gWinningSide = s;
  gFinalScore[0] = static_cast<uint32_t>(SideScore(1));
  gFinalScore[1] = static_cast<uint32_t>(SideScore(2));
  return true;
}

int32_t SideScore(uint32_t s) {
  int64_t score = 0;
  if (s == gWinningSide) {
    // Level 2 in turn 30 gives 50 * (60 - 30) = 1500; after turn 60 the same level takes points
    // away.
    score = 50 * (20 * (static_cast<int64_t>(gVictoryLevel) + 1) - static_cast<int64_t>(gTurn));
  }
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) {
    const int64_t difficulty = gPlayers[p].words[OPTION_DIFFICULTY];
    const int64_t help = gPlayers[p].words[OPTION_SUPPLY_HELP];
    int64_t total = 0;
    const bool onSide = gAllyList[p] == s;
    for (uint32_t t = 1; t <= 16; ++t) {
      const int64_t cost = gUnitTypes[t].sets[p][ATTR_COST];
      const int64_t lost = gLossCount[p][t];
      const int64_t repaired = gRepairCount[p][t];
      // An own loss or repair costs half of what the same one brings when another player suffers
      // it. With cost 10, 3 lost and 2 repaired, an own player adds -20 and another player 40.
      if (onSide) total -= lost * cost / 2 + repaired * cost / 4;
      else total += repaired * cost / 2 + lost * cost;
    }
    if (!onSide) {
      // Difficulty shifts the weight by tenths: at 2, another player's total of 40 counts 48 and
      // an own total of -20 counts -16.
      score += (difficulty + 10) * total / 10 + 2 * help;
      continue;
    }
    score += (10 - difficulty) * total / 10 - 2 * help;
    score += 5 * (static_cast<int64_t>(CountUnits(static_cast<int32_t>(p), 0, UNIT_FACTORY)) +
                  CountUnits(static_cast<int32_t>(p), 0, UNIT_RESOURCE));
    for (uint32_t a = 1; a < economy::AreaEnd(); ++a) {
      if (gAreas[a].owner == p && gAreas[a].kind != AREA_KIND_SEA) score += 10;
    }
  }
  return Clamp32(score);
}
