#pragma once
// Runs scenario keyword lines through the family tables the way the parser
// does: each line is split, given the file's parse state and symbol table,
// and handed to the action of the first entry whose keyword matches.

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>

#include "game/save/political_event.h"
#include "game/scenario/scenario_keywords.h"
#include "game_fixture.h"

// The action of the keyword in the family; null when the family lacks it.
inline ScenarioKeywordAction FindKeywordAction(std::span<const ScenarioKeyword> family, const std::u16string& keyword) {
  for (const ScenarioKeyword& k : family) {
    if (keyword == k.keyword) return k.action;
  }
  return nullptr;
}

class ScenarioFamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGameTables();
    ClearPoliticalEvents();
    gAreaCount = 500;
  }
  void TearDown() override { ClearPoliticalEvents(); }

  // Runs one line of a file; false when no keyword of the family matched.
  bool Run(std::span<const ScenarioKeyword> family, const std::u16string& text) {
    ScenarioLine line;
    SplitScenarioLine(text.c_str(), static_cast<int>(text.size()), &line);
    line.symbols = &symbols;
    line.state = &state;
    for (const ScenarioKeyword& k : family) {
      if (line.Is(k.keyword)) {
        if (k.needsRegion && state.currentRegion <= 0) continue;
        k.action(line);
        return true;
      }
    }
    return false;
  }

  void RunAll(std::span<const ScenarioKeyword> family, std::initializer_list<std::u16string> lines) {
    for (const std::u16string& l : lines) EXPECT_TRUE(Run(family, l)) << std::string(l.begin(), l.end());
  }

  // A new file: fresh parse state, the same symbols.
  void NewFile() { state = ScenarioParseState{}; }

  SymbolTable symbols;
  ScenarioParseState state;
};
