// The unit-type, production and research keywords of the scenario files.

#include <algorithm>
#include <cstdint>

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/scenario/scenario_families.h"
#include "game/scenario/scenario_family_fields.h"
#include "game/scenario/scenario_hooks.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"

namespace {

// The data lines accept types up to 22, which includes the free slot, while PIPE and the evasion
// report stop at the last buildable type, 21.
constexpr int32_t kLastDefinedType = static_cast<int32_t>(UNIT_FREE_SLOT);      // 22
constexpr int32_t kLastBuildableType = static_cast<int32_t>(UNIT_RESEARCH_POINT);  // 21
constexpr int32_t kAttributes = static_cast<int32_t>(ATTRIBUTE_COUNT);
constexpr int32_t kInstantRulesMax = 60;
constexpr int32_t kNoUnitsLimit = 999;

bool IsDefinedType(int32_t type) { return InRange(type, 1, kLastDefinedType); }
bool IsAttribute(int32_t attribute) { return InRange(attribute, 0, kAttributes - 1); }
bool IsPlayer(int32_t player) { return InRange(player, 0, static_cast<int32_t>(PLAYER_COUNT) - 1); }
bool IsActivePlayer(int32_t player) { return InRange(player, 1, static_cast<int32_t>(PLAYER_COUNT) - 1); }

// Runs fn(first, second) for each complete pair of fields from field `from`
// on; fields past `last` do not start a pair.
template <class Fn>
void ForEachPair(const ScenarioLine& line, int from, Fn fn, int last = SCENARIO_FIELD_MAX) {
  // A pair needs both fields on the line. With six fields and from 1, fields 1 and 2 and fields 3
  // and 4 make pairs, and field 5 is left over and ignored.
  for (int i = from; i + 1 < line.count && i <= last; i += 2) fn(line.Value(i), line.Value(i + 1));
}

// Returns a reference so that callers can write through it. It checks nothing itself: type, set
// and attribute must be in range before the call.
int32_t& TypeAttribute(int32_t type, int32_t set, int32_t attribute) {
  return gUnitTypes[type].sets[set][attribute];
}

// --- Unit-type table -----------------------------------------------------------

void UnitTypeLine(ScenarioLine& line) {
  // Stores the type and set unchecked; the data lines that follow test them. This keeps a bad UNIT
  // line from letting its data run into the previous unit.
  line.state->currentUnitType = line.Value(1);
  line.state->currentAttributeSet = line.Value(2);
}

// Needs a UNIT line earlier in the same file, because the state starts with type 0 and set 0, and
// both are refused. Each pair is an attribute and its value.
void UnitDataLine(ScenarioLine& line) {
  const int32_t type = line.state->currentUnitType;
  const int32_t set = line.state->currentAttributeSet;
  if (!IsDefinedType(type) || !InRange(set, 1, 6)) return;
  // Collected over the whole line, so a line with several low values is reported once.
  bool belowOne = false;
  ForEachPair(line, 1, [&](int32_t attribute, int32_t value) {
    if (IsAttribute(attribute)) TypeAttribute(type, set, attribute) = value;
    belowOne = belowOne || ((attribute == ATTR_EVASION || attribute == ATTR_DURABILITY) && value < 1);
  });
  // Combat counts such a value as 1; the scenario's author is told.
  if (belowOne && type <= kLastBuildableType) ReportBadLine(line, u"Evasion and Durability below 1 count as 1");
}

void CapabilityUnitLine(ScenarioLine& line) {
  line.state->currentUnitType = line.Value(1);
  // With set 0, UNITDATA lines are ignored until the next UNIT line, so ordinary data cannot land
  // in the unit being given offsets.
  line.state->currentAttributeSet = 0;
}

// Changes the set and keeps the unit type, so one unit can be followed by several sets.
void CapabilitySetLine(ScenarioLine& line) {
  line.state->currentCapabilitySet = line.Value(1);
  line.state->currentAttributeSet = 0;
}

void CapabilityDataLine(ScenarioLine& line) {
  const int32_t type = line.state->currentUnitType;
  const int32_t capabilitySet = line.state->currentCapabilitySet;
  // Capability set 0 is refused, so a UNIT_CAPABILITY_OFFSET_SET line must come first in the file.
  if (!IsDefinedType(type) || !InRange(capabilitySet, 1, static_cast<int32_t>(CAPABILITY_SETS) - 1)) return;
  ForEachPair(line, 1, [&](int32_t attribute, int32_t value) {
    if (!IsAttribute(attribute)) return;
    TypeAttribute(type, static_cast<int32_t>(UNIT_SET_CAPABILITY) + capabilitySet, attribute) = value;
    int32_t& lowest = CapabilityMinimumOffset(static_cast<uint32_t>(type), static_cast<uint32_t>(capabilitySet));
    // One minimum is kept per type and capability set, across all attributes. If it stands at 0,
    // offsets of 3, -2 and 1 leave it at -2.
    lowest = std::min(lowest, value);
  });
}

void CapabilityLimitLine(ScenarioLine& line) {
  const int32_t type = line.state->currentUnitType;
  // Cleared before the type is checked, so UNITDATA lines are shut off even when this line is
  // refused. The limits belong to the type as a whole, not to a capability set.
  line.state->currentAttributeSet = 0;
  if (!IsDefinedType(type)) return;
  ForEachPair(line, 1, [&](int32_t attribute, int32_t value) {
    if (IsAttribute(attribute)) TypeAttribute(type, static_cast<int32_t>(UNIT_SET_LIMIT), attribute) = value;
  });
}

// Uses the type of the last unit line but no attribute set; the values go to gResearchBase, cut to
// 16 bits, and not into the unit-type sets.
void UnitBaseLine(ScenarioLine& line) {
  const int32_t type = line.state->currentUnitType;
  if (!IsDefinedType(type)) return;
  ForEachPair(line, 1, [&](int32_t attribute, int32_t value) {
    if (IsAttribute(attribute)) gResearchBase[type][attribute] = static_cast<uint16_t>(value);
  });
}

void ResearchLine(ScenarioLine& line) {
  const int32_t player = line.Value(1);
  const int32_t type = line.Value(2);
  const int32_t attribute = line.Value(3);
  if (!IsPlayer(player) || !IsDefinedType(type) || !IsAttribute(attribute)) return;
  // Each player has a set of its own, found by adding the player number to the first research set,
  // so the level of one player does not touch another's.
  TypeAttribute(type, static_cast<int32_t>(UNIT_SET_RESEARCH) + player, attribute) = line.Value(4);
}

void NationCapabilitySetLine(ScenarioLine& line) {
  const int32_t nation = line.Value(1);
  // Without the field-count test a line lacking the set would store 0 for the nation.
  if (line.count < 3 || !InRange(nation, 0, static_cast<int32_t>(NATION_SLOTS) - 1)) return;
  gNationCapabilitySet[nation] = static_cast<int16_t>(line.Value(2));
}

// --- Production rules ------------------------------------------------------------

void BuildRestrictLine(ScenarioLine& line) {
  const int32_t nation = line.Value(1);
  // Four fields are the least that hold one complete pair after the nation.
  if (line.count < 4 || !InRange(nation, 1, static_cast<int32_t>(NATION_SLOTS) - 1)) return;
  // Pairs start at fields 2, 4 and so on up to 62, which with field 63 uses up the 64 fields a
  // line can have: 31 pairs at most.
  ForEachPair(
      line, 2,
      [&](int32_t type, int32_t value) {
        if (IsDefinedType(type)) gBuildRestrict[nation][type] = static_cast<uint16_t>(value);
      },
      62);
}

void TechLimitLine(ScenarioLine& line) {
  auto field = [&line](int i) { return static_cast<uint16_t>(line.Value(i)); };
  // Each line adds an entry of eight values in field order; fields missing from the line are
  // stored as 0.
  AddTechLimitEntry(TechLimitEntry{field(1), field(2), field(3), field(4), field(5), field(6), field(7), field(8)});
}

void TechWsLimitLine(ScenarioLine& line) {
  for (int k = 0; k < 3; ++k) gTechWsLimit[k] = static_cast<int16_t>(line.Value(1 + k));
}

void StratMoveLimitLine(ScenarioLine& line) {
  const int32_t index = line.Value(1);
  if (line.count < 4 || !InRange(index, 0, 6)) return;
  // Up to four pairs of year and allowance. STRAT_MOVE_LIMIT,1,1939,4,1942,6 fills pairs 0 and 1
  // of index 1; the third would need field 7, so it and the fourth keep their values.
  for (int k = 0; k < 4 && 2 * k + 3 < line.count; ++k) {
    gStratMoveLimit.years[index][k] = line.Value(2 * k + 2);
    gStratMoveLimit.allowances[index][k] = line.Value(2 * k + 3);
  }
}

// The word to set is fixed when the table below is built, so each transport keyword gets its own
// action with the plain signature the table needs.
template <uint32_t Word>
void TransportRuleLine(ScenarioLine& line) {
  gTransportRules[Word] = line.Value(1);
}

void CriticalHitRateLine(ScenarioLine& line) { gCriticalHitRate = line.Value(1); }

void KamikazeLine(ScenarioLine& line) {
  ForEachPair(line, 1, [](int32_t type, int32_t value) {
    if (IsDefinedType(type)) gKamikazeByType[type] = value;
  });
}

void KamikazePlayerLine(ScenarioLine& line) {
  ForEachPair(line, 1, [](int32_t player, int32_t value) {
    if (!IsActivePlayer(player)) return;
    // The flag tells a player who was given the value 0 from one who was never named.
    gKamikazePlayer.flag[player] = 1;
    gKamikazePlayer.value[player] = value;
  });
}

void AtomicBombLine(ScenarioLine& line) {
  for (int k = 0; k < 3; ++k) gAtomicBombRule[k] = line.Value(1 + k);
}

// The cap is b x 10000 plus the remainder of a divided by 10000 (with a's
// sign); the sum wraps like the 32-bit word it is stored in.
void ResourceCapLine(ScenarioLine& line) {
  const int32_t player = line.Value(1);
  if (!IsActivePlayer(player)) return;
  // RES_CAP,2,12345,3 gives player 2 a cap of 3 x 10000 + 2345 = 32345. The sum is formed in 64
  // bits so that the product cannot overflow before it is cut.
  const int64_t a = line.Value(2);
  const int64_t b = line.Value(3);
  gResourceCap[player] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(b * 10000 + a % 10000)));
}

void NoPopNoResearchLine(ScenarioLine& line) { gNoPopNoResearch = line.Value(1) != 0 ? 1 : 0; }

void SlowProdLine(ScenarioLine& line) {
  const int32_t player = line.Value(1);
  if (!IsActivePlayer(player)) return;
  gSlowProd.value[player] = line.Value(2);
  // The counter goes back to 0 with each line, so a new value does not inherit the count of an old
  // one.
  gSlowProd.counter[player] = 0;
}

// Every area of the rule's nation gets an instant-unit pool of its
// population times the rule's units.
void MakeInstantUnitsLine(ScenarioLine& line) {
  InstantUnitRule rule{};
  rule.player = line.Value(1);
  rule.nation = line.Value(2);
  rule.unitsPerPopulation = line.Value(3);
  rule.attacker = line.Value(4);
  rule.unitType = line.Value(5);
  rule.unitsRemaining = line.Value(6);
  // A sixth value that is missing, 0 or negative becomes 999, and the pools below are computed
  // with that number.
  if (rule.unitsRemaining < 1) rule.unitsRemaining = kNoUnitsLimit;
  // A refused rule leaves the areas untouched as well, since the pools are set after this test.
  if (!IsPlayer(rule.player) || gInstantUnitRules.count >= static_cast<uint32_t>(kInstantRulesMax)) return;
  gInstantUnitRules.entries[gInstantUnitRules.count++] = rule;
  // The pools are computed at once from the areas as they stand, so the areas' nations and
  // populations must be set before this line is read. Area 0 is skipped.
  const uint32_t end = std::min<uint32_t>(gAreaCount, AREA_SLOTS);
  for (uint32_t a = 1; a < end; ++a) {
    if (gAreas[a].nation != static_cast<uint32_t>(rule.nation)) continue;
    // A population of 4 with 10 units gives a pool of 40. The product is formed in 64 bits and
    // held to the 32-bit range, and it replaces any pool set by an earlier rule.
    const int64_t pool = static_cast<int64_t>(gAreas[a].population) * rule.unitsRemaining;
    gAreas[a].instantUnitPool = static_cast<int32_t>(std::clamp<int64_t>(pool, INT32_MIN, INT32_MAX));
  }
}

void MobilizeLine(ScenarioLine& line) {
  const int32_t player = line.Value(1);
  if (!IsActivePlayer(player)) return;
  // The rule takes its values in the order of fields 2, 4 and 3, so the last two are swapped
  // compared with the line.
  SetMobilizeRule(static_cast<uint32_t>(player), MobilizeRule{line.Value(2), line.Value(4), line.Value(3)});
}

// PIPE: one unit under construction in the area, with the turns still to
// build (the area and turns are plain numbers).
void PipeLine(ScenarioLine& line) {
  const int32_t player = line.Value(1);
  const int32_t type = line.Value(2);
  const int32_t area = line.Number(3);
  const int32_t turns = line.Number(4);
  // The area must be known to be in range before the call below reads its nation from gAreas.
  if (player <= 0 || !InRange(type, 1, kLastBuildableType) || !InRange(area, 1, static_cast<int32_t>(AREA_SLOTS) - 1)) {
    return;
  }
  const uint32_t unit = CreateUnits(static_cast<uint32_t>(type), static_cast<uint32_t>(player), gAreas[area].nation,
                                    static_cast<uint32_t>(area), true, false, 0);
  // Slot 0 and numbers past the table are not usable units, so nothing is written for them.
  if (unit == 0 || unit >= UNIT_SLOTS) return;
  gUnits[unit].buildRemaining = static_cast<uint32_t>(turns);
  gUnits[unit].frozen = 1;
}

// --- Computer opponent lists ---------------------------------------------------------

void StoreAiBuildValues(int32_t entry, const ScenarioLine& line, int first) {
  // A negative entry means that none was added, so there is nothing to attach the values to.
  if (entry < 0) return;
  uint16_t values[8];
  // Eight values are read from field first on; those past the end of the line become 0.
  for (int k = 0; k < 8; ++k) values[k] = static_cast<uint16_t>(line.Value(first + k));
  gScenarioHooks.SetAiBuildValues(entry, values);
}

// Passes a fixed 6 where AI_BUILD_RESTRICT reads field 3, so the eight values start one field
// earlier here, at field 3 instead of 4.
void AiBuildLine(ScenarioLine& line) {
  const int32_t entry = gScenarioHooks.AddAiBuildEntry(static_cast<uint16_t>(line.Value(1)),
                                                       static_cast<uint32_t>(line.Value(2)), 6);
  StoreAiBuildValues(entry, line, 3);
}

void AiBuildRestrictLine(ScenarioLine& line) {
  const int32_t entry = gScenarioHooks.AddAiBuildEntry(static_cast<uint16_t>(line.Value(1)),
                                                       static_cast<uint32_t>(line.Value(2)),
                                                       static_cast<uint32_t>(line.Value(3)));
  StoreAiBuildValues(entry, line, 4);
}

constexpr int kAiResearchConditions = 4;

void AiResearchLine(ScenarioLine& line) {
  if (line.Value(1) <= 0) return;
  auto u16 = [&line](int i) { return static_cast<uint16_t>(line.Value(i)); };
  auto u32 = [&line](int i) { return static_cast<uint32_t>(line.Value(i)); };
  // The hook takes fields 5 and 6 ahead of 3 and 4, so the arguments do not follow the order of
  // the line.
  const int32_t entry = gScenarioHooks.AddAiResearchEntry(u16(1), u16(2), u32(5), u32(6), u16(3), u16(4));
  if (entry < 0 || line.count <= 7) return;
  int conditions = 0;
  // Conditions are groups of four fields starting at 7, 11, 15 and 19; anything after the fourth
  // group is ignored.
  for (int g = 7; g < line.count; g += 4) {
    if (conditions >= kAiResearchConditions) return;
    const int32_t player = line.Value(g);
    // A player outside the active range ends the list: conditions already added stay and later
    // groups are not read.
    if (!IsActivePlayer(player)) return;
    gScenarioHooks.AddAiResearchCondition(entry, static_cast<uint16_t>(player), u32(g + 1), u32(g + 2), u16(g + 3));
    ++conditions;
  }
}

// Ties the unit, production and research keywords to their actions. None of them depends on a
// current region; the data lines rely instead on the unit type and sets kept in the parse state.
constexpr ScenarioKeyword kUnitKeywords[] = {
    {u"AI_BUILD", AiBuildLine, false},
    {u"AI_BUILD_RESTRICT", AiBuildRestrictLine, false},
    {u"KAMIKAZE_PLAYER", KamikazePlayerLine, false},
    {u"KAMIKAZE", KamikazeLine, false},
    {u"AI_RESEARCH", AiResearchLine, false},
    {u"UNIT", UnitTypeLine, false},
    {u"UNITDATA", UnitDataLine, false},
    {u"UNIT_CAPABILITY_OFFSET_UNIT", CapabilityUnitLine, false},
    {u"UNIT_CAPABILITY_OFFSET_SET", CapabilitySetLine, false},
    {u"UNIT_CAPABILITY_OFFSET_UNIT_DATA", CapabilityDataLine, false},
    {u"UNIT_CAPABILITY_OFFSET_UNIT_LIMIT", CapabilityLimitLine, false},
    {u"CRITICAL_HIT_RATE", CriticalHitRateLine, false},
    {u"UNITBASE", UnitBaseLine, false},
    {u"RESEARCH", ResearchLine, false},
    {u"TECH_LIMIT", TechLimitLine, false},
    {u"TECH_WS_LIMIT", TechWsLimitLine, false},
    {u"STRAT_MOVE_LIMIT", StratMoveLimitLine, false},
    {u"TRANSPORT_PENALTY_2MP", TransportRuleLine<TRANSPORT_PENALTY_2MP>, false},
    {u"TRANSPORT_PENALTY_HOSTILE", TransportRuleLine<TRANSPORT_PENALTY_HOSTILE>, false},
    {u"TRANSPORT_BONUS_PORT1", TransportRuleLine<TRANSPORT_BONUS_PORT1>, false},
    {u"TRANSPORT_BONUS_PORT2", TransportRuleLine<TRANSPORT_BONUS_PORT2>, false},
    {u"MAKE_INSTA_UNITS", MakeInstantUnitsLine, false},
    {u"MOBILIZE", MobilizeLine, false},
    {u"BUILD_RESTRICT", BuildRestrictLine, false},
    {u"NO_POP_NO_RESEARCH", NoPopNoResearchLine, false},
    {u"PIPE", PipeLine, false},
    {u"RES_CAP", ResourceCapLine, false},
    {u"ABOMB", AtomicBombLine, false},
    {u"SLOW_PROD", SlowProdLine, false},
    {u"NATION_UNIT_CAPABILITY_SET", NationCapabilitySetLine, false},
};

}  // namespace

std::span<const ScenarioKeyword> UnitKeywords() { return kUnitKeywords; }
