// The area data file: the ports and NOT_NARROWS values of the map areas.
// Lines are split at "," only (a slash is an ordinary character) into at
// most ten fields, and a keyword is found anywhere in the first field.

#include <memory>
#include <string_view>

#include "engine/text_lines.h"
#include "game/records/area_record.h"
#include "game/scenario/scenario.h"
#include "game/scenario/scenario_family_fields.h"
#include "game/scenario/scenario_hooks.h"

namespace {

constexpr int kAreaDataFields = 10;
constexpr uint32_t kPortDistanceMode = 2;

void PortLine(const ScenarioLine& line) {
  const int32_t id = line.Value(1);
  const int32_t port = line.Value(2);
  // The port area is an area id that movement looks up: one outside the
  // table is not stored.
  if (!IsAreaId(id) || !IsAreaId(port)) return;
  AreaRecord& area = gAreas[id];
  if (area.portCount >= AREA_PORTS) return;
  area.ports[area.portCount] = static_cast<uint16_t>(port);
  ++area.portCount;
  gScenarioHooks.ClearAreaDistances(kPortDistanceMode, static_cast<uint32_t>(id));
}

void NotNarrowsLine(const ScenarioLine& line) {
  const int32_t id = line.Value(1);
  if (IsAreaId(id)) gAreas[id].notNarrows = static_cast<uint16_t>(line.Value(2));
}

}  // namespace

void ParseAreaData(const uint8_t* buffer, int32_t size) {
  if (buffer == nullptr || size <= 0) return;
  auto symbols = std::make_unique<SymbolTable>();
  ScenarioParseState state;
  ScenarioLine line;
  line.symbols = symbols.get();
  line.state = &state;
  char16_t text[SCENARIO_LINE_MAX + 1];
  int position = 0;
  while (position < size) {
    const int length = ReadTextLine(text, SCENARIO_LINE_MAX + 1, buffer, size, &position, 0);
    state.readPosition = position;
    ++line.lineNumber;
    if (length <= 0) continue;
    SplitScenarioLine(text, length, &line, u",", kAreaDataFields);
    const std::u16string_view keyword(line.starts[0], static_cast<size_t>(line.lengths[0]));
    if (keyword.find(u"DATA") != std::u16string_view::npos) {
      AddSymbol(line.symbols, line.Text(1).c_str(), line.Number(2));
      continue;
    }
    if (keyword.find(u"PORT") != std::u16string_view::npos) PortLine(line);
    if (keyword.find(u"NOT_NARROWS") != std::u16string_view::npos) NotNarrowsLine(line);
  }
}
