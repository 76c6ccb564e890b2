#pragma once
// Calls from the scenario loaders into parts of the program that are not part
// of the scenario files: the play-by-e-mail data-file checks, the region
// location file, the message pop-up, the event message list, the movement
// distance cache, the computer opponent's build and research lists and the
// fatal stop. Each is a function pointer of gScenarioHooks that starts at a
// stand-in with the least behaviour its owner promises; the owner installs its
// own function at start-up. ResetScenarioHooks() puts every stand-in back.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct ScriptFile;

struct ScenarioHooks {
  // Records a keyword file that was read for the data-file checks of a
  // play-by-e-mail or network game: the name read and the bytes parsed.
  // Starts at RecordDataFile (game/save/pbem.h).
  void (*RecordDataFile)(const char16_t* name, const uint8_t* bytes, size_t size);
  // Reads the region location file (the name, or the scenario's or the
  // default file when null); nonzero when a file was read. Holds
  // LoadRegionLocations (region_map.h).
  int32_t (*LoadRegionLocations)(const char16_t* name);
  // Shows a message in the message pop-up and waits for it. Stand-in: the
  // text is dropped (there is no screen).
  void (*ShowMessagePopup)(const char16_t* text);
  // Appends a line to the event message list; the new entry's index, -1 when
  // the list cannot grow. Stand-in: no list, -1 (the rules install theirs).
  int32_t (*AddMessage)(const char16_t* text);
  // Marks every cached distance of a movement mode from and to the area as
  // not computed. Stand-in: nothing (no cache).
  void (*ClearAreaDistances)(uint32_t mode, uint32_t area);
  // The computer opponent's build list: appends an entry with values 0 and
  // returns its index, -1 when the list cannot grow; then the entry's eight
  // values are set. Stand-ins: -1 (no computer opponent keeps a list).
  int32_t (*AddAiBuildEntry)(uint16_t player, uint32_t unitType, uint32_t kind);
  void (*SetAiBuildValues)(int32_t entry, const uint16_t values[8]);
  // The computer opponent's research list: appends an entry (index or -1) and
  // adds a condition to an entry (at most four are kept). Stand-ins: -1 and
  // nothing.
  int32_t (*AddAiResearchEntry)(uint16_t a, uint16_t b, uint32_t c, uint32_t d, uint16_t e, uint16_t f);
  void (*AddAiResearchCondition)(int32_t entry, uint16_t player, uint32_t c1, uint32_t c2, uint16_t c3);
  // Line handler for the statements of the scenario's rules script
  // (INCLUDE_NEW). Holds ParseScriptLine (rules_script.h).
  void (*RulesScriptLine)(ScriptFile* sf);
  // Stops the program with a message (a keyword file that must exist is
  // missing). Stand-in: the engine's fatal error. When an installed function
  // returns, the loader goes on without the file.
  void (*FatalStop)(const char16_t* text);
};

extern ScenarioHooks gScenarioHooks;

// Puts every stand-in back.
void ResetScenarioHooks();
