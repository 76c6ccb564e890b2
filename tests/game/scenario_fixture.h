/*
 * Turns the outward calls of scenario loading into entries of one global log that a test reads
 * afterwards. InstallScenarioHooks empties the log and points the hooks at it, and ScenarioTest
 * does this before each test. A test then writes files or hands text to Parse and compares the log
 * and the game tables with what it expects. Hooks and log are global, so TearDown has to put the
 * hooks back.
 */
#pragma once
// Scenario-file tests: a cleared game state, recording scenario hooks, a
// language preference the test chooses and a temporary install folder whose
// "dat" folder the test writes keyword files into.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/game_queries.h"
#include "engine/wide.h"
#include "game/scenario/scenario.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game_fixture.h"

struct ScenarioHookLog {
  std::vector<std::u16string> recorded;     // RecordDataFile
  std::vector<std::u16string> regionLocs;   // LoadRegionLocations
  std::vector<std::u16string> popups;       // ShowMessagePopup
  std::vector<std::u16string> fatals;       // FatalStop
  std::vector<uint32_t> clearedDistances;   // ClearAreaDistances (mode x 1000 + area)
  // Created by AddAiBuildEntry with empty values; they stay empty unless SetAiBuildValues is
  // called for the entry.
  struct AiBuild {
    uint16_t player;
    uint32_t type;
    uint32_t kind;
    std::vector<uint16_t> values;
  };
  std::vector<AiBuild> aiBuild;
  struct AiResearch {
    std::vector<uint32_t> fields;           // a, b, c, d, e, f
    std::vector<std::vector<uint32_t>> conditions;
  };
  std::vector<AiResearch> aiResearch;
  // Read at the time of each preference query, so a test can change it after SetUp without
  // installing the hooks again.
  int32_t language = 0;
  std::vector<std::u16string> messages;
};

inline ScenarioHookLog gScenarioLog;

// Widens byte by byte without decoding UTF-8, so it suits ASCII text only.
inline std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }
inline std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

inline void InstallScenarioHooks() {
  // Resetting first keeps a replacement from an earlier test out of the hooks that are not set
  // below.
  ResetScenarioHooks();
  gScenarioLog = ScenarioHookLog{};
  gScenarioHooks.AddMessage = [](const char16_t* t) -> int32_t {
    // A null text is logged as an empty string, since a string cannot be built from a null
    // pointer.
    gScenarioLog.messages.emplace_back(t != nullptr ? t : u"");
    return static_cast<int32_t>(gScenarioLog.messages.size() - 1);
  };
  gScenarioHooks.RecordDataFile = [](const char16_t* n, const uint8_t*, size_t) { gScenarioLog.recorded.emplace_back(n); };
  gScenarioHooks.LoadRegionLocations = [](const char16_t* n) -> int32_t {
    gScenarioLog.regionLocs.emplace_back(n != nullptr ? n : u"(default)");
    return 1;
  };
  gScenarioHooks.ShowMessagePopup = [](const char16_t* t) { gScenarioLog.popups.emplace_back(t); };
  // Returns to the caller instead of stopping, so the code after a fatal error still runs in a
  // test.
  gScenarioHooks.FatalStop = [](const char16_t* t) { gScenarioLog.fatals.emplace_back(t); };
  gScenarioHooks.ClearAreaDistances = [](uint32_t mode, uint32_t area) {
    // Packs both numbers into one: mode 2 with area 15 gives 2015. This stays unambiguous while
    // areas are below 1000.
    gScenarioLog.clearedDistances.push_back(mode * 1000 + area);
  };
  gScenarioHooks.AddAiBuildEntry = [](uint16_t player, uint32_t type, uint32_t kind) -> int32_t {
    gScenarioLog.aiBuild.push_back({player, type, kind, {}});
    // The index serves as the entry handle, so the first entry is 0 and SetAiBuildValues can use
    // it directly as a subscript.
    return static_cast<int32_t>(gScenarioLog.aiBuild.size() - 1);
  };
  gScenarioHooks.SetAiBuildValues = [](int32_t entry, const uint16_t values[8]) {
    // The array parameter is really a pointer, so the length of 8 has to be given here. The entry
    // must be one that AddAiBuildEntry returned.
    gScenarioLog.aiBuild[static_cast<size_t>(entry)].values.assign(values, values + 8);
  };
  gScenarioHooks.AddAiResearchEntry = [](uint16_t a, uint16_t b, uint32_t c, uint32_t d, uint16_t e,
                                         uint16_t f) -> int32_t {
    gScenarioLog.aiResearch.push_back({{a, b, c, d, e, f}, {}});
    return static_cast<int32_t>(gScenarioLog.aiResearch.size() - 1);
  };
  gScenarioHooks.AddAiResearchCondition = [](int32_t entry, uint16_t player, uint32_t c1, uint32_t c2, uint16_t c3) {
    gScenarioLog.aiResearch[static_cast<size_t>(entry)].conditions.push_back({player, c1, c2, c3});
  };
  ResetGameQueries();
  // Set after ResetGameQueries, which would otherwise undo it. Only the language is replaced;
  // other words keep their default.
  gGameQueries.PreferenceWord = [](int32_t word) {
    return word == PREF_LANGUAGE ? gScenarioLog.language : DefaultPreferenceWord(word);
  };
}

class ScenarioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGameTables();
    InstallRecordingHooks();
    InstallScenarioHooks();
    gPopMultiplier = 1;
    gAreaCount = 20;
    install.emplace("scenario_test_", std::initializer_list<std::filesystem::path>{"dat"});
    root = install->Root();
  }

  void TearDown() override {
    install.reset();
    ResetScenarioHooks();
    ResetGameQueries();
    ResetGameHooks();
  }

  void Write(const std::string& name, const std::string& bytes) {
    // Binary mode keeps line endings exactly as the test wrote them, and the stream closes on
    // return, so the file is complete before it is loaded.
    std::ofstream out(root / "dat" / name, std::ios::binary);
    out << bytes;
  }

  // Parses straight from memory, with the length passed explicitly and no file involved.
  static void Parse(const std::string& text, SymbolTable* table = nullptr) {
    ParseScenarioData(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), table);
  }

  // The path the loaders build for a file of the data folder.
  static std::u16string DataFilePath(const std::string& name) {
    char16_t path[PATH_CHARACTERS] = {};
    // The temporary from U16 lives until the end of this statement, long enough for BuildPath to
    // read it.
    BuildPath(path, PATH_CHARACTERS, FOLDER_DATA, u"%s", U16(name).c_str());
    return path;
  }

  static std::vector<std::string> Messages() {
    std::vector<std::string> out;
    for (const std::u16string& line : gScenarioLog.messages) out.push_back(Narrow(line));
    return out;
  }

  std::optional<TempInstallFolder> install;
  std::filesystem::path root;
};
