#pragma once
// Loading a scenario: the scenario keyword file with the files it includes,
// the area data file and the scenario's tutorial.
//
// A keyword file is 8-bit text read line by line (lines of at most 1534
// characters, empty lines skipped); each line is split into fields at "," and
// "/" and its first field names a keyword. The keywords of every family are
// looked up in one list; a line that names no keyword, or whose keyword's
// conditions are not met, is ignored. DATA lines define names for numbers;
// INCLUDE reads another keyword file in place, with the names known so far,
// and the names it defines are known after it.

#include <cstdint>

#include "game/scenario/scenario_keywords.h"

// INCLUDE files may nest this deep below the scenario file.
inline constexpr int32_t SCENARIO_INCLUDE_DEPTH = 16;
// An INCLUDE name of this many characters or more is ignored.
inline constexpr int32_t SCENARIO_INCLUDE_NAME_MAX = 128;
// Keyword files larger than this are not read.
inline constexpr int64_t SCENARIO_FILE_LIMIT = 64 << 20;

// Parses one keyword file held in memory. table, when given, is copied in at
// the start and the (possibly longer) table is copied back at the end;
// without one the file starts with an empty table. A size below 1 parses
// nothing.
void ParseScenarioData(const uint8_t* buffer, int32_t size, SymbolTable* table);

// Reads and parses an included keyword file with the table: the name in
// lower case (the language variant of "ostravonations.txt" when the player
// chose a language and that file exists), from the data folder. A name that
// is absolute or has a ".." component, a file that is already being read, or
// one nested deeper than SCENARIO_INCLUDE_DEPTH is not read: it is reported
// with the includer's file, line and fields (includer may be null) and false
// is returned. A file that cannot be read stops the program. True when the
// file was parsed.
bool LoadIncludeFile(const char16_t* name, SymbolTable* table, const ScenarioLine* includer = nullptr);

// Loads the scenario chosen in gSelectedScenario into the cleared game state:
// the scenario file, the area data file and the tutorial name. False, with
// "Error: Unable to load %s" in the message pop-up, when the scenario file or
// the area data file cannot be read.
bool LoadScenario();

// Parses an area data file held in memory: its PORT, NOT_NARROWS and DATA
// lines (fields at "," only, names of its own).
void ParseAreaData(const uint8_t* buffer, int32_t size);

