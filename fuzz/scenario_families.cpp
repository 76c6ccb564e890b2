// Feeds arbitrary keyword lines to the side, political event and war keyword
// families, then evaluates every event that was built: no line may write
// outside its table, and the evaluation must stay inside the tables whatever
// ids the lines gave.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "game/save/political_event.h"
#include "game/records/records.h"
#include "game/scenario/scenario_keywords.h"
#include "rules/politics/political_events.h"

namespace {

std::vector<ScenarioKeyword> AllKeywords() {
  std::vector<ScenarioKeyword> all;
  for (auto family : {SideKeywords(), PoliticalEventKeywords(), WarKeywords()}) all.insert(all.end(), family.begin(), family.end());
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static const std::vector<ScenarioKeyword> keywords = AllKeywords();
  static SymbolTable symbols;
  if (symbols.count == 0) {
    AddSymbol(&symbols, u"GER", 1);
    AddSymbol(&symbols, u"BIG", 2147483647);
    AddSymbol(&symbols, u"NEG", -2147483647 - 1);
  }
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(gNations, 0, sizeof gNations);
  std::memset(gPlayerStates, 0, sizeof gPlayerStates);
  std::memset(gNationNames, 0, sizeof gNationNames);
  ClearPoliticalEvents();

  ScenarioParseState state;
  size_t pos = 0;
  while (pos < size) {
    // The first byte of a line picks the keyword; the bytes up to the next
    // line break are its fields.
    const ScenarioKeyword& k = keywords[data[pos] % keywords.size()];
    ++pos;
    std::u16string text = k.keyword;
    text += u',';
    while (pos < size && data[pos] != '\n') text += static_cast<char16_t>(data[pos++]);
    ++pos;
    ScenarioLine line;
    SplitScenarioLine(text.c_str(), static_cast<int>(text.size()), &line);
    line.symbols = &symbols;
    line.state = &state;
    if (!line.Is(k.keyword)) continue;
    k.action(line);
  }

  for (PoliticalEvent& event : gPoliticalEvents) {
    CheckEventPrerequisites(gPoliticalEvents, event, (event.id & 1) != 0, true);
    char16_t formula[EVENT_FORMULA_CHARS] = {};
    int32_t probability = 0;
    int32_t increments = 0;
    EventProbability(gPoliticalEvents, event, &probability, &increments, formula);
  }
  ClearPoliticalEvents();
  return 0;
}
