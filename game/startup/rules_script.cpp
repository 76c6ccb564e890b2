/*
 * Reads a rules script and carries out its statement lines as they come: block and action lines
 * become records in gRuleConditions, while other keywords write into the game's rule tables.
 * LoadRulesScript installs ParseScriptLine as the reader's line handler, and that picks the work
 * by token 0. gRuleBlockStack links a record to the block open at that point, so it must be reset
 * together with the record list, as NewScript does. A script without that line adds to the records
 * already there.
 */
#include "game/startup/rules_script.h"

#include <cstring>

#include "engine/files.h"
#include "engine/script_file.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/startup/game_data.h"
#include "game/records/records.h"
#include "game/startup/region_map.h"
#include "game/startup/rule_conditions.h"
#include "game/records/unit_types.h"

RuleBlockStack gRuleBlockStack;

namespace {

int32_t Number(ScriptFile* sf, int n) { return GetTokenNumber(sf, n); }

bool Is(const char16_t* keyword, const char16_t* name) { return WideCompare(keyword, name) == 0; }

// The record's values from tokens 1 .. 8.
void AddLineValues(ScriptFile* sf) {
  // Values go to the current record, so this must follow a successful AddRuleRecord. "If 2 17 0 3"
  // stores condition type 2, area 17, player 0 and operator 3; tokens past the eighth are dropped.
  for (int i = 1; i < sf->tokenCount && i <= static_cast<int>(RULE_VALUES); ++i) AddRuleValue(Number(sf, i));
}

void OwnedBy(int32_t index, uint32_t block) {
  if (index >= 0) gRuleConditions.records[static_cast<size_t>(index)].owningBlock = block;
}

void IfLine(ScriptFile* sf) {
  RuleBlockStack& b = gRuleBlockStack;
  const int32_t index = AddRuleRecord(RULE_IF);
  if (index < 0) return;
  AddLineValues(sf);
  // Taken after AddRuleRecord, because growing the list can move the records.
  RuleRecord& record = gRuleConditions.records[static_cast<size_t>(index)];
  // The owner is read before this block is pushed, while the enclosing block is still on top.
  if (b.depth > 0) record.owningBlock = b.stack[b.depth - 1];
  // The counter is raised first, so ids begin at 1 and 0 stays free for the top level.
  record.blockId = ++b.counter;
  b.current = b.counter;
  if (b.depth < RULE_BLOCK_DEPTH) b.stack[b.depth++] = b.counter;
}

void ElseIfLine(ScriptFile* sf) {
  RuleBlockStack& b = gRuleBlockStack;
  if (b.depth == 0) return;  // no If to continue: dropped
  const int32_t index = AddRuleRecord(RULE_ELSE_IF);
  if (index < 0) return;
  AddLineValues(sf);
  RuleRecord& record = gRuleConditions.records[static_cast<size_t>(index)];
  record.blockId = ++b.counter;
  b.current = b.counter;
  // The branch takes the place of its predecessor: after an If with id 1, the ElseIf gets id 2 and
  // the stack goes from [1] to empty to [2]. In between, the top is the enclosing block, which
  // becomes the owner.
  --b.depth;
  if (b.depth > 0) record.owningBlock = b.stack[b.depth - 1];
  if (b.depth < RULE_BLOCK_DEPTH) b.stack[b.depth++] = b.counter;
}

void EndIfLine() {
  RuleBlockStack& b = gRuleBlockStack;
  if (b.depth == 0 || gRuleConditions.count == 0) return;  // no open If: dropped
  const int32_t index = AddRuleRecord(RULE_END_IF);
  if (index < 0) return;
  --b.depth;
  // Later actions belong to the enclosing block again. At top level that is 0, whose actions
  // EvaluateRuleConditions passes over.
  b.current = b.depth > 0 ? b.stack[b.depth - 1] : 0;
  OwnedBy(index, b.current);
}

void ActionLine(ScriptFile* sf, uint32_t kind) {
  const int32_t index = AddRuleRecord(kind);
  if (index < 0) return;
  AddLineValues(sf);
  OwnedBy(index, gRuleBlockStack.current);
}

void NewScriptLine() {
  // Records and block ids must restart together: new ids count from 1 again and would share truth
  // entries with old records.
  ClearRuleRecords();
  std::memset(&gRuleBlockStack, 0, sizeof gRuleBlockStack);
}

void VictoryLine(ScriptFile* sf) {
  const int32_t side = Number(sf, 1);
  VictoryRules& rules = gVictoryRules;
  if (side < 1 || side > 6 || rules.count >= 16) return;
  const uint32_t k = rules.count;
  std::memset(rules.values[k], 0, sizeof rules.values[k]);
  rules.sides[k] = static_cast<uint16_t>(side);
  // Tokens 2 .. 9 become values 0 .. 7. The count rises after the row is filled.
  for (int i = 0; i < 8; ++i) rules.values[k][i] = Number(sf, 2 + i);
  ++rules.count;
}

void VictoryAreaLine(ScriptFile* sf) {
  const int32_t area = Number(sf, 1);
  if (area < 0 || static_cast<uint32_t>(area) >= gAreaCount || area >= static_cast<int32_t>(AREA_SLOTS)) return;
  gVictoryAreaTable[area][0] = static_cast<uint16_t>(Number(sf, 2));
}

void ResourceReductionLine(ScriptFile* sf) {
  const int32_t player = Number(sf, 1);
  if (player < 1 || player > 6) return;
  for (ResourceReduction& entry : gResourceReductionTable.entries) {
    // Player 0 marks a free entry, which is why the line's player must be 1 .. 6. When the table
    // is full the line has no effect.
    if (entry.player != 0) continue;
    entry = {static_cast<uint32_t>(player), static_cast<uint32_t>(Number(sf, 2)), Number(sf, 3)};
    return;
  }
}

void UnitImageVariantLine(ScriptFile* sf) {
  const int32_t p = Number(sf, 1);
  const int32_t t = Number(sf, 2);
  const int32_t a = Number(sf, 3);
  const int32_t bValue = Number(sf, 4);
  const int32_t d = Number(sf, 5);
  const int32_t e = Number(sf, 6);
  const int32_t c = Number(sf, 7);
  // p and t index the table below. Attribute a must be at least 1 because 0 in attribute1 marks a
  // free rule.
  if (p < 1 || p > 6 || t < 1 || t > 21 || a < 1 || a > 16 || c < 0 || c > 13 || d >= 17) return;
  UnitImageVariantRules& rules = gUnitImageVariantTable.rules[p][t];
  for (int k = 0; k < 20; ++k) {
    if (rules.attribute1[k] != 0) continue;
    // Rules fill up to 20 places in script order. The picture state comes from token 7, after both
    // attribute and level pairs.
    rules.attribute1[k] = a;
    rules.level1[k] = bValue;
    rules.pictureState[k] = c;
    rules.attribute2[k] = d;
    rules.level2[k] = e;
    return;
  }
}

void MapCoordinatesLine(ScriptFile* sf) {
  char16_t name[SCRIPT_TEXT_MAX];
  GetTokenText(sf, 1, name, SCRIPT_TEXT_MAX);
  // An empty name would make LoadRegionLocations fall back to the scenario's or the default file,
  // so the line is ignored instead.
  if (name[0] == 0) return;
  LoadRegionLocations(name);
}

}  // namespace

void ParseScriptLine(ScriptFile* sf) {
  if (sf == nullptr || sf->tokenCount < 1) return;
  char16_t keyword[64];
  GetTokenText(sf, 0, keyword, 64, true);
  // Whole keywords are compared, so "Victory" does not catch "VictoryArea". A line with an unknown
  // keyword changes nothing.
  if (Is(keyword, u"NewScript")) NewScriptLine();
  else if (Is(keyword, u"If")) IfLine(sf);
  else if (Is(keyword, u"ElseIf")) ElseIfLine(sf);
  else if (Is(keyword, u"EndIf")) EndIfLine();
  else if (Is(keyword, u"ResearchNow")) ActionLine(sf, RULE_RESEARCH_NOW);
  else if (Is(keyword, u"AiBuildUnit")) ActionLine(sf, RULE_AI_BUILD_UNIT);
  else if (Is(keyword, u"Debug")) ActionLine(sf, RULE_DEBUG);
  else if (Is(keyword, u"CombatGroup")) {
    const int32_t type = Number(sf, 1);
    if (type >= 0 && type < static_cast<int32_t>(COMBAT_GROUP_TYPES)) SetCombatGroup(static_cast<uint32_t>(type), static_cast<uint32_t>(Number(sf, 2)));
  } else if (Is(keyword, u"BombardSuppressionRule")) {
    // Word w takes token kFields[w]: token 3 goes to word 0 and token 1 to word 2, while tokens 5
    // .. 9 keep their order.
    static constexpr int kFields[9] = {3, 4, 1, 2, 5, 6, 7, 8, 9};
    for (int w = 0; w < 9; ++w) gBombardSuppressionRule[w] = Number(sf, kFields[w]);
  } else if (Is(keyword, u"CombatRules")) {
    // Tokens 5 .. 7 fill words 0 .. 2, and tokens 1 .. 4 fill words 3 .. 6.
    static constexpr int kFields[7] = {5, 6, 7, 1, 2, 3, 4};
    for (int w = 0; w < 7; ++w) gCombatRules[w] = Number(sf, kFields[w]);
  } else if (Is(keyword, u"ResourceRules")) {
    // The low byte alone is kept, so 300 is stored as 44.
    gRepairDelayLimit = static_cast<int16_t>(Number(sf, 1) & 0xFF);
  } else if (Is(keyword, u"NoVideo")) {
    gVideoTable.count = 0;
  } else if (Is(keyword, u"VictoryConditionClear")) {
    gVictoryRules.count = 0;
  } else if (Is(keyword, u"Victory")) {
    VictoryLine(sf);
  } else if (Is(keyword, u"VictoryByStrat")) {
    gVictoryByStrat = static_cast<uint8_t>(Number(sf, 1) & 0xFF);
  } else if (Is(keyword, u"VictoryArea")) {
    VictoryAreaLine(sf);
  } else if (Is(keyword, u"VictoryPointsClear")) {
    std::memset(gVictoryAreaTable, 0, sizeof gVictoryAreaTable);
    std::memset(gVictoryPointTotals, 0, sizeof gVictoryPointTotals);
    gVictoryByStrat = 0;
  } else if (Is(keyword, u"LiveTextExtraTime") || Is(keyword, u"LiveText")) {
    ParseLiveTextLine(sf);
  } else if (Is(keyword, u"PlayerOrder")) {
    // Checked before the memset, so an invalid line leaves the existing order in place.
    if (PlayerOrderLineValid(sf)) {
      std::memset(gPlayerOrder, 0, sizeof gPlayerOrder);
      ParsePlayerOrderLine(sf);
    }
  } else if (Is(keyword, u"ResourceReduction")) {
    ResourceReductionLine(sf);
  } else if (Is(keyword, u"UnitImageVarient")) {
    UnitImageVariantLine(sf);
  } else if (Is(keyword, u"MapCoordinates")) {
    MapCoordinatesLine(sf);
  }
}

int32_t LoadRulesScript(const char16_t* name, bool clearLiveTexts) {
  if (name == nullptr || name[0] == 0 || !IsDataRelativeName(name)) return 0;
  // Comes after the name test, so a refused name does not cost the live texts already loaded.
  if (clearLiveTexts) ClearKeyedTexts(gLiveTextList);
  ScriptFile reader;
  // The handler must be in place before the load, which passes it the lines.
  SetScriptLineHandler(&reader, ParseScriptLine);
  const int lines = LoadScriptFile(&reader, name, false);
  FreeScriptFile(&reader);
  return lines;
}
