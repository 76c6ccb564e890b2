/*
 * Stores the rule records of a scenario, evaluates their If blocks for one player and runs the
 * actions of the blocks that hold; it also keeps combat groups and lists of texts found by three
 * keys. Records must be added in script order, because evaluation follows nesting by walking them
 * from first to last. EvaluateRuleConditions makes two passes, one that settles the truth of the
 * blocks and one that calls gRuleActionHooks, so no action can influence a condition of the same
 * run. Both kinds of list grow in fixed steps and track count and capacity beside the vector.
 */
#include "game/startup/rule_conditions.h"

#include <algorithm>

#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "game/records/unit_record.h"
#include "game/records/unit_types.h"

RuleConditionList gRuleConditions;
uint32_t gCombatGroups[COMBAT_GROUP_TYPES];
KeyedTextList gLiveTextList;

namespace {

void NoResearch(uint32_t, int32_t, int32_t, int32_t) {}
void NoAiBuild(uint32_t, int32_t, int32_t, const int32_t*, int32_t) {}
// Functions that do nothing let EvaluateRuleConditions call through the hooks without a null test
// before real ones are installed.
constexpr RuleActionHooks kStandIns = {NoResearch, NoAiBuild};

// A player parameter: 0 stands for the player the rules run for.
uint32_t OrPlayer(int32_t value, uint32_t player) { return value == 0 ? player : static_cast<uint32_t>(value); }

int64_t UnitsInPlay(uint32_t player, int32_t type, int32_t factor) {
  // A bad player or type counts as 0 units, so the comparison still takes place. A negative player
  // value arrives here as a huge unsigned number and fails the first test.
  if (player >= PLAYER_COUNT || type < 0 || type >= static_cast<int32_t>(UNIT_TYPE_SLOTS)) return 0;
  return static_cast<int64_t>(gAiUnitTally[player][type]) * factor;
}

}  // namespace

RuleActionHooks gRuleActionHooks = kStandIns;
void ResetRuleActionHooks() { gRuleActionHooks = kStandIns; }

int32_t AddRuleRecord(uint32_t kind) {
  RuleConditionList& list = gRuleConditions;
  if (list.count >= list.capacity) {
    // Growth from 199000 to 200000 still passes; the next step would need 201000 and gives -1. The
    // resize may move the records, so references taken before this call must not be used after it.
    if (list.capacity + RULE_GROWTH > RULE_RECORD_LIMIT) return -1;
    list.capacity += RULE_GROWTH;
    list.records.resize(static_cast<size_t>(list.capacity));
  }
  RuleRecord& record = list.records[static_cast<size_t>(list.count)];
  // Values a line leaves out therefore read as 0, which OrPlayer takes as the player the rules run
  // for.
  record = RuleRecord{};
  record.kind = kind;
  list.current = list.count;
  return list.count++;
}

uint32_t AddRuleValue(int32_t value) {
  RuleConditionList& list = gRuleConditions;
  if (list.current < 0 || list.current >= list.count) return 0;
  RuleRecord& record = list.records[static_cast<size_t>(list.current)];
  if (record.valueCount >= RULE_VALUES) return 0;
  record.values[record.valueCount++] = value;
  return record.valueCount;
}

void ClearRuleRecords() {
  RuleConditionList& list = gRuleConditions;
  list.count = 0;
  // With no current record, AddRuleValue refuses values until the next AddRuleRecord.
  list.current = -1;
  std::fill(list.records.begin(), list.records.end(), RuleRecord{});
}

bool EvaluateRuleCondition(int32_t index, uint32_t player) {
  const RuleConditionList& list = gRuleConditions;
  if (list.count <= 0 || index < 0 || index >= list.count) return false;
  const int32_t* v = list.records[static_cast<size_t>(index)].values;
  switch (v[0]) {
    // The player must match exactly here; 0 does not stand for the running player. Values 0, 2,
    // 1942, 5 hold for player 2 when gYear is 1942 and gTurn is 5.
    case 0:
      return static_cast<uint32_t>(v[1]) == player && v[2] == static_cast<int32_t>(gYear) &&
             v[3] == static_cast<int32_t>(gTurn);
    case 1:
      return static_cast<uint32_t>(v[1]) == player && v[2] >= 0 && v[2] < static_cast<int32_t>(NATION_SLOTS) &&
             player < PLAYER_COUNT && gNations[v[2]].atWar[player] != 0;
    case 2: {
      if (v[1] < 0 || v[1] >= static_cast<int32_t>(AREA_SLOTS)) return false;
      return CompareByOperator(gAreas[v[1]].owner, OrPlayer(v[2], player), v[3]);
    }
    // Values 3, 0, 4, 1, op, 2, 4, 2 compare the running player's units of type 4 with twice those
    // of player 2: 10 against 4 units compares 10 with 8.
    case 3:
      return CompareByOperator(UnitsInPlay(OrPlayer(v[1], player), v[2], v[3]),
                               UnitsInPlay(OrPlayer(v[5], player), v[6], v[7]), v[4]);
    // Both comparisons must hold: the year against v[2], then the unit level against v[7]. Here
    // the operator comes before its operand, unlike in types 2 and 5.
    case 4:
      return CompareByOperator(gYear, v[2], v[1]) &&
             CompareByOperator(
                 UnitTypeLevel(OrPlayer(v[3], player), static_cast<uint32_t>(v[4]), static_cast<uint32_t>(v[5])), v[7],
                 v[6]);
    case 5: {
      const uint32_t p = OrPlayer(v[1], player);
      if (p >= PLAYER_COUNT || v[2] < 0 || v[2] >= static_cast<int32_t>(PLAYER_OPTION_WORDS)) return false;
      return CompareByOperator(gPlayers[p].words[v[2]], v[4], v[3]);
    }
    default:
      return false;
  }
}

int32_t EvaluateRuleConditions(uint32_t player, const int32_t* extra) {
  RuleConditionList& list = gRuleConditions;
  const int32_t zeros[RULE_EXTRA_VALUES] = {};
  if (extra == nullptr) extra = zeros;
  uint32_t highest = 0;
  for (int32_t i = 0; i < list.count; ++i) highest = std::max(highest, list.records[static_cast<size_t>(i)].blockId);
  std::vector<uint8_t> truth(static_cast<size_t>(highest) + 1, 0);
  // The truth of the open block at each nesting level.
  uint8_t levelTruth[RULE_LEVELS] = {};
  int32_t level = 0;
  // Tells an ElseIf whether an earlier branch of its chain held. With If false and ElseIf true,
  // the If leaves it false, the ElseIf is tested and sets it, and a further ElseIf is skipped.
  bool running = true;

  // Opens a branch at the current level with its truth.
  auto openBranch = [&](const RuleRecord& record, int32_t index) {
    // A block inside a false block is false without its condition being evaluated.
    const bool enclosing = level == 0 || levelTruth[level - 1] != 0;
    const bool holds = enclosing && EvaluateRuleCondition(index, player);
    levelTruth[level] = holds ? 1 : 0;
    truth[record.blockId] = holds ? 1 : 0;
    ++level;
    running = holds;
  };

  for (int32_t i = 0; i < list.count; ++i) {
    const RuleRecord& record = list.records[static_cast<size_t>(i)];
    switch (record.kind) {
      case RULE_IF:
        if (level >= RULE_LEVELS) break;
        openBranch(record, i);
        break;
      case RULE_ELSE_IF:
        // An earlier branch of the chain held, or there is no open block.
        if (running || level >= RULE_LEVELS || level <= 0) break;
        // Steps back to the level of the branch it replaces, so openBranch looks at the enclosing
        // block and not at the failed sibling.
        --level;
        openBranch(record, i);
        break;
      case RULE_END_IF:
        if (level <= 0) break;  // no open block: the level never goes below 0
        --level;
        // The enclosing block's truth comes back, so an ElseIf of the outer chain sees the right
        // state after an inner block closes.
        running = level <= 0 || levelTruth[level - 1] != 0;
        break;
      default:
        break;
    }
  }

  for (int32_t i = 0; i < list.count; ++i) {
    const RuleRecord& record = list.records[static_cast<size_t>(i)];
    // Actions outside a block have owner 0 and do not run. The test against highest keeps the
    // index inside truth.
    if (record.owningBlock == 0 || record.owningBlock > highest || truth[record.owningBlock] == 0) continue;
    const int32_t* v = record.values;
    if (record.kind == RULE_RESEARCH_NOW) {
      // ResearchNow names its player in the first value, 0 for the running one; AiBuildUnit acts
      // for the running player.
      gRuleActionHooks.BuyResearch(v[0] != 0 ? static_cast<uint32_t>(v[0]) : player, v[1], v[2], v[3]);
    } else if (record.kind == RULE_AI_BUILD_UNIT) {
      gRuleActionHooks.AiBuildUnit(player, v[0], v[1], extra, v[2]);
    }
  }
  return 0;
}

void SetCombatGroup(uint32_t unitType, uint32_t group) {
  if (unitType < COMBAT_GROUP_TYPES) gCombatGroups[unitType] = group;
}

bool SameCombatGroup(uint32_t unitA, uint32_t unitB) {
  auto groupOf = [](uint32_t unit, bool* valid) -> uint32_t {
    *valid = unit >= 1 && unit < gUnitCount && unit < UNIT_SLOTS;
    if (!*valid) return 0;
    const uint32_t type = gUnits[unit].type;
    return type < COMBAT_GROUP_TYPES ? gCombatGroups[type] : 0;
  };
  bool validA = false;
  bool validB = false;
  const uint32_t a = groupOf(unitA, &validA);
  const uint32_t b = groupOf(unitB, &validB);
  // An invalid unitA needs no test of its own, since its group is 0. Two types without a group do
  // not match.
  return validB && a > 0 && a == b;
}

int32_t AddKeyedText(KeyedTextList& list, int32_t k1, int32_t k2, int32_t k3, const char16_t* text) {
  if (text == nullptr) return -1;
  if (list.count >= list.capacity) {
    if (list.capacity + KEYED_TEXT_GROWTH > KEYED_TEXT_LIMIT) return -1;
    list.capacity += KEYED_TEXT_GROWTH;
    list.entries.resize(static_cast<size_t>(list.capacity));
  }
  // Duplicate keys are kept, and FindKeyedText returns the earliest entry, so a later duplicate
  // does not replace it.
  list.entries[static_cast<size_t>(list.count)] = KeyedText{{k1, k2, k3}, text};
  return list.count++;
}

int32_t FindKeyedText(const KeyedTextList& list, int32_t k1, int32_t k2, int32_t k3) {
  for (int32_t i = 0; i < list.count; ++i) {
    const int32_t* keys = list.entries[static_cast<size_t>(i)].keys;
    if (keys[0] == k1 && keys[1] == k2 && keys[2] == k3) return i;
  }
  return -1;
}

int32_t CopyKeyedText(const KeyedTextList& list, int32_t index, char16_t* buffer, int32_t limit) {
  if (index >= 0 && index < list.count && buffer != nullptr) {
    const std::u16string& text = list.entries[static_cast<size_t>(index)].text;
    // With limit 64, a text of 63 characters fits beside its terminator; one of 64 is refused, not
    // cut.
    if (!text.empty() && static_cast<int64_t>(text.size()) < limit) {
      WideCopyN(buffer, limit, text.c_str());
      return index;
    }
  }
  if (buffer != nullptr && limit > 0) buffer[0] = 0;
  return -1;
}

void ClearKeyedTexts(KeyedTextList& list) {
  list.entries.clear();
  list.entries.shrink_to_fit();
  list.count = 0;
  // Capacity must fall to 0 with the entries: otherwise AddKeyedText would skip its resize and
  // write into an empty vector.
  list.capacity = 0;
}
