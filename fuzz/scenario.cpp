// Arbitrary bytes through the scenario keyword parser and the area data
// parser. The data folder holds a few keyword files that include each other
// (a cycle among them), so INCLUDE lines are read, refused and reported; an
// INCLUDE of a missing file is recorded instead of stopping the program.
// Nothing may write outside the tables, and every count stays in its bounds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/scenario/scenario.h"
#include "game/scenario/scenario_hooks.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

bool SetUpDataFolder() {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "fuzz_scenario_data";
  std::filesystem::create_directories(root / "dat");
  WriteFile(root / "dat" / "a.txt", "DATA,A,5\nREGION,A,Alpha,1,2,3\nINCLUDE,b.txt\nUNIT,A,2\n");
  WriteFile(root / "dat" / "b.txt", "DATA,B,7\nINCLUDE,a.txt\nUNIT,B,1\nUNITDATA,0,4\n");
  WriteFile(root / "dat" / "ostravonations.txt", "DATA,GER,1\n");
  WriteFile(root / "dat" / "rules.txt", "Rule(1)\n");
  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, root.u16string().c_str());
  return true;
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void ResetState() {
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gUnitTypes, 0, sizeof gUnitTypes);
  if (gUnitCount > 0) std::memset(gUnits, 0, sizeof(UnitRecord) * std::min<uint32_t>(gUnitCount, UNIT_SLOTS));
  gUnitCount = 0;
  gUnitFreeHead = 0;
  gAreaCount = AREA_SLOTS;
  gPopMultiplier = 2;
  ResetGameHooks();
  ResetScenarioHooks();
  gScenarioHooks.FatalStop = [](const char16_t*) {};
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gUnitTypes[t].sets[p][ATTR_COST] = 3;
  }
}

void CheckState() {
  for (uint32_t a = 0; a < AREA_SLOTS; ++a) {
    const AreaRecord& area = gAreas[a];
    Check(area.frozenCount >= 0 && area.frozenCount <= static_cast<int16_t>(AREA_FROZEN_CONDITIONS));
    Check(area.portCount <= AREA_PORTS);
    Check(area.garrisonRule[6] <= 13);
    Check(area.name[AREA_NAME_CHARS - 1] == 0);
    Check(WideLength(area.popupText) < static_cast<int32_t>(AREA_POPUP_CHARS) - 1);
    for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) Check(area.initialUnits[t] >= 0 && area.initialUnits[t] <= 9999);
  }
  Check(gInstantUnitRules.count <= 60);
  Check(gTechLimitTable.count <= TECH_LIMIT_MAX);
  Check(gAreaDataFileName[511] == 0 && gRegionLocFileName[511] == 0 && gRulesScriptPath[511] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = SetUpDataFolder();
  (void)ready;
  if (size > (1u << 18)) return 0;
  ResetState();
  SymbolTable table;
  ParseScenarioData(data, static_cast<int32_t>(size), &table);
  Check(table.count <= SCENARIO_SYMBOL_MAX);
  ParseAreaData(data, static_cast<int32_t>(size));
  CheckState();
  return 0;
}
