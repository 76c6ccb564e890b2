#pragma once
// The rules script a scenario names with INCLUDE_NEW: statement lines that
// build the conditional rules, assign combat groups and set the combat,
// repair, video, victory, live-text, player-order, resource-reduction,
// unit-picture and map-coordinate settings. It is read when the scenario
// loads and again after every saved game is loaded.

#include <cstdint>

struct ScriptFile;

// The block structure while a script is read: nesting depth, the stack of
// open block ids, the last block id handed out and the current block (0 =
// top level). NewScript resets it.
inline constexpr uint32_t RULE_BLOCK_DEPTH = 32;
struct RuleBlockStack {
  uint32_t depth;
  uint32_t stack[RULE_BLOCK_DEPTH];
  uint32_t counter;
  uint32_t current;
};
extern RuleBlockStack gRuleBlockStack;

// The line handler of rules scripts.
void ParseScriptLine(ScriptFile* sf);

// Reads a rules script of the data folder with ParseScriptLine (after a
// saved game is loaded, clearLiveTexts empties gLiveTextList first). A name
// that leaves the data folders is not read. The number of lines read.
int32_t LoadRulesScript(const char16_t* name, bool clearLiveTexts);
