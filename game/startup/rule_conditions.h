#pragma once
// Three small containers filled by the data files: the conditional rules of
// a scenario's rules script (If / ElseIf / EndIf blocks with ResearchNow,
// AiBuildUnit and Debug actions) with their evaluation, the combat group of
// each unit type, and lists of texts found by three integer keys (the live
// help texts of the screens).

#include <cstdint>
#include <string>
#include <vector>

// --- Rule conditions ---------------------------------------------------------

enum RuleKind : uint32_t {
  RULE_IF = 0,
  RULE_ELSE_IF = 1,
  RULE_END_IF = 2,
  RULE_RESEARCH_NOW = 3,
  RULE_AI_BUILD_UNIT = 4,
  RULE_DEBUG = 5,
};

inline constexpr uint32_t RULE_VALUES = 8;
inline constexpr int32_t RULE_LEVELS = 32;           // nesting levels kept
inline constexpr int32_t RULE_GROWTH = 1000;         // records added at a time
inline constexpr int32_t RULE_RECORD_LIMIT = 200000; // the list grows no further

struct RuleRecord {
  uint32_t kind;
  uint32_t valueCount;   // at most RULE_VALUES
  uint32_t blockId;      // If and ElseIf
  uint32_t owningBlock;  // the block whose truth governs the record; 0 = top level
  int32_t values[RULE_VALUES];  // If / ElseIf: condition type, then its parameters
};
static_assert(sizeof(RuleRecord) == 48);

struct RuleConditionList {
  int32_t capacity = 0;
  int32_t count = 0;
  int32_t current = -1;  // the record values are added to; -1 = none
  std::vector<RuleRecord> records;  // capacity entries
};
extern RuleConditionList gRuleConditions;

// Appends a zeroed record of the kind and makes it current; its index, -1
// when the list cannot grow.
int32_t AddRuleRecord(uint32_t kind);
// Appends a value to the current record; the new value count, 0 when it
// holds RULE_VALUES already or there is none.
uint32_t AddRuleValue(int32_t value);
// Count 0 and every record zeroed (the capacity stays).
void ClearRuleRecords();

// Evaluates the blocks for the player and runs the actions of the blocks that
// hold (extra: the eleven words handed to the computer opponent's build
// call; null for zeros). Returns 0.
int32_t EvaluateRuleConditions(uint32_t player, const int32_t* extra);
// The condition of If / ElseIf record i for the player.
bool EvaluateRuleCondition(int32_t record, uint32_t player);

// The actions of the rules: buying research and the computer opponent's
// build order, which live above the game state. Stand-ins: nothing.
inline constexpr int32_t RULE_EXTRA_VALUES = 11;
struct RuleActionHooks {
  void (*BuyResearch)(uint32_t player, int32_t unitType, int32_t attribute, int32_t steps);
  void (*AiBuildUnit)(uint32_t player, int32_t unitType, int32_t count, const int32_t* extra, int32_t area);
};
extern RuleActionHooks gRuleActionHooks;
void ResetRuleActionHooks();

// --- Combat groups -----------------------------------------------------------

inline constexpr uint32_t COMBAT_GROUP_TYPES = 23;
extern uint32_t gCombatGroups[COMBAT_GROUP_TYPES];  // 0 = none
// Ignored for unit types 23 and above.
void SetCombatGroup(uint32_t unitType, uint32_t group);
// True when both are unit ids in use whose types share a group above 0.
bool SameCombatGroup(uint32_t unitA, uint32_t unitB);

// --- Keyed texts ---------------------------------------------------------

inline constexpr int32_t KEYED_TEXT_GROWTH = 100;
inline constexpr int32_t KEYED_TEXT_LIMIT = 100000;

struct KeyedText {
  int32_t keys[3];
  std::u16string text;
};
struct KeyedTextList {
  int32_t count = 0;
  int32_t capacity = 0;
  std::vector<KeyedText> entries;
};
// The live help texts: keys screen id, button id, part (0 help, 1 second).
extern KeyedTextList gLiveTextList;

// The new entry's index; -1 without a text or when the list cannot grow.
int32_t AddKeyedText(KeyedTextList& list, int32_t k1, int32_t k2, int32_t k3, const char16_t* text);
// The first entry with all three keys, or -1.
int32_t FindKeyedText(const KeyedTextList& list, int32_t k1, int32_t k2, int32_t k3);
// Copies entry index's text into buffer (limit characters with the
// terminator) when its length is 1 .. limit - 1: returns index; otherwise
// empties the buffer and returns -1.
int32_t CopyKeyedText(const KeyedTextList& list, int32_t index, char16_t* buffer, int32_t limit);
void ClearKeyedTexts(KeyedTextList& list);
