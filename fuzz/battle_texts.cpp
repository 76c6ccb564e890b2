// A battle record of any bytes, as a saved game or a replay's battle copy
// brings it back: the texts the battle information screen and the combat
// report make of it (every shot's help with its modifier blocks, cut to
// several capacities, and the report's line), and each side's nation. Texts
// must end within their buffers whatever the counts, ids and modifiers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engine/wide.h"
#include "game/records/records.h"
#include "game/save/battle_state.h"
#include "ui/battle/battle_info.h"
#include "ui/battle/battle_summary.h"
#include "ui/battle/combat_report.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The text in out ends within capacity characters.
void CheckEnds(const char16_t* out, int32_t capacity) {
  int32_t n = 0;
  while (n < capacity && out[n] != 0) ++n;
  Check(n < capacity);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > sizeof(BattleState) + 16) return 0;
  // The first byte picks capacities; the rest is the record, zero beyond.
  const uint8_t pick = data[0];
  std::memset(&gBattle, 0, sizeof gBattle);
  std::memcpy(&gBattle, data + 1, std::min(size - 1, sizeof gBattle));

  static char16_t out[4 * BATTLE_INFO_CHARS];
  const int32_t capacities[] = {1, 2 + pick % 64, 1000, BATTLE_INFO_CHARS};
  const int32_t events = gBattle.eventCount;
  for (int32_t i = -1; i <= events + 1 && i < 300; ++i) {
    const int32_t capacity = capacities[static_cast<size_t>(i + 1 + pick) % std::size(capacities)];
    FormatShotHelp(i, out, capacity);
    CheckEnds(out, capacity);
    FormatCombatMods(i, out);
    CheckEnds(out, BATTLE_INFO_CHARS);
    FormatFiringDiceMods(i, out);
    CheckEnds(out, BATTLE_INFO_CHARS);
    FormatEvasionMods(i, out);
    CheckEnds(out, BATTLE_INFO_CHARS);
  }
  for (const int32_t capacity : capacities) {
    FormatCombatReportLine(out, capacity);
    CheckEnds(out, capacity);
  }
  for (uint32_t player = 0; player <= PLAYER_COUNT; ++player) Check(SideNation(gBattle, player) < 50);
  return 0;
}
