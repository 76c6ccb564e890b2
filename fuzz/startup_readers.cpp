// Feeds arbitrary bytes through the start-up readers: the first byte picks
// the art description, the game data file, the rules script (which is then
// evaluated for every player) or the region location file; the rest is the
// file. No data folder exists, so no picture loads and a fatal stop returns.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/files.h"
#include "engine/picture_sets.h"
#include "engine/script_file.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/startup/art_file.h"
#include "game/startup/game_data.h"
#include "game/records/records.h"
#include "game/startup/region_map.h"
#include "game/startup/rule_conditions.h"
#include "game/startup/rules_script.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"

namespace {

void NoStop(const char16_t*) {}
int32_t NoMessage(const char16_t*) { return 0; }

void RunStatements(ScriptHandler handler, const uint8_t* data, size_t size) {
  const std::u16string text = DecodeText(data, static_cast<int>(size));
  ScriptFile sf;
  SetScriptLineHandler(&sf, handler);
  SetScriptErrorHandler(&sf, ReportEngTextError);
  RunScriptText(&sf, text.c_str(), static_cast<int>(text.size()));
  FreeScriptFile(&sf);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  WideCopyN(gInstallFolder, 512, u"/nonexistent-fuzz-install");
  gScenarioHooks.FatalStop = NoStop;
  gScenarioHooks.AddMessage = NoMessage;
  gAreaCount = 200;
  const uint8_t* body = data + 1;
  const size_t length = size - 1;
  switch (data[0] % 4) {
    case 0:
      ParseArtData(body, static_cast<int32_t>(length), nullptr);
      break;
    case 1:
      RunStatements(ParseGameDataLine, body, length);
      RunStatements(ParseScenarioListLine, body, length);
      break;
    case 2:
      RunStatements(ParseScriptLine, body, length);
      for (uint32_t player = 0; player <= 7; ++player) EvaluateRuleConditions(player, nullptr);
      break;
    default:
      ParseRegionLocations(body, static_cast<int32_t>(length));
      break;
  }
  ClearArtTables();
  ClearGameDataTables();
  ClearRuleRecords();
  std::memset(&gRuleBlockStack, 0, sizeof gRuleBlockStack);
  DestroyPictureTables();
  return 0;
}
