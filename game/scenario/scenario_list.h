#pragma once
// The scenario list (the scenarios a new game can load and their titles),
// the tutorial pass over the scenario list file, the language preference the
// data loaders read, and the error report of the data files.

#include <cstdint>
#include <string>
#include <vector>

struct ScriptFile;

inline constexpr uint32_t SCENARIO_LIST_MAX = 100;
inline constexpr uint32_t SCENARIO_FILE_CHARS = 32;    // 31 characters and the terminator
inline constexpr uint32_t SCENARIO_TITLE_CHARS = 64;   // 63 characters and the terminator

// Filled by the scenario list file; not saved.
extern char16_t gScenarioFiles[SCENARIO_LIST_MAX][SCENARIO_FILE_CHARS];
extern char16_t gScenarioTitles[SCENARIO_LIST_MAX][SCENARIO_TITLE_CHARS];
extern uint32_t gScenarioCount;
// The entry of gScenarioFiles a new game loads.
extern uint32_t gSelectedScenario;

// The language the player chose: 0 for the default language, else the
// number of the language whose "Lang%2.2d" files are read first.
inline constexpr int32_t PREF_LANGUAGE = 44;
int32_t LanguagePreference();

// Reads the statement file base + "Lang%2.2d.txt" of the language when one is
// chosen (language 1 or more), else (or when that yields no line)
// base + ".txt", with the reader's handlers. The line count of the file read.
int LoadLanguageScriptFile(ScriptFile* reader, const char16_t* base, int32_t language);

// Line handler of the tutorial pass over the scenario list file: a
// ScenarioTutorial line (scenario id, file) for the scenario just loaded
// (gScenarioId) names gTutorialFileName.
void ParseTutorialLine(ScriptFile* sf);

// The error report of the data files, as lines of the event message list:
// "EngText Error: File:%s,", "Line: %d", "Error:%s,", one "Param %d: %s,"
// per item of the offending line (at most 50 characters each), and a line
// holding one blank.
void ReportDataFileError(const char16_t* fileName, int32_t lineNumber, const char16_t* error,
                         const std::vector<std::u16string>& params);

// Error handler of the statement-file reader for the game's data files: the
// report above with the reader's file, line, error text and tokens.
void ReportEngTextError(ScriptFile* sf);

// Line handler of the scenario list file: a Scenario line (number 0 .. 99,
// file, title) fills entry number of gScenarioFiles and gScenarioTitles and
// raises gScenarioCount past it; ScenarioText lines are left to the main menu.
void ParseScenarioListLine(ScriptFile* sf);

// Reads the scenario list: the language variant "ostravoscenarioLang%2.2d.txt"
// first when a language is chosen, else (or when that yields no line)
// "ostravoscenario.txt". No line at all stops the program with
// "Error: Can't load ostravoscenario.txt !!!".
void LoadScenarioList();
