#pragma once
// The scenario checker: loads a scenario of a dat folder the way a new game
// does (LoadScenario), reads its keyword files again line by line, and lists
// what would make the rules or the computer opponent misbehave: ids that are
// not on the map, nations without a controller, build entries that name no
// unit type, units standing in another side's area without a war, tables the
// rules read as zero left unset, and areas that the computer opponent's dated
// openings expect to hold certain forces on the first turn. Every problem
// names the file and line it comes from, as the data-file error report does.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace scencheck {

struct Problem {
  std::string file;   // the keyword file (as included), or the scenario list
  int32_t line = 0;   // 1-based; 0 when no single line is at fault
  std::string error;
  std::vector<std::string> fields;  // the offending line's fields
};

// An area the computer opponent's openings or the rules expect to hold at
// least this many units of a type, of this owner, on the first turn of the
// scenario with this SCEN_ID (for supply: counts of the UNIT line, 5 supply
// points each).
struct ExpectedForce {
  uint32_t scenarioId;
  uint32_t area;
  uint32_t owner;
  uint32_t type;
  uint32_t atLeast;
  const char* why;
};
std::span<const ExpectedForce> ExpectedForces();

// An area the rules expect to have this owner and nation at the start of the
// scenario with this SCEN_ID (nation 0: any).
struct ExpectedOwner {
  uint32_t scenarioId;
  uint32_t area;
  uint32_t owner;
  uint32_t nation;
  const char* why;
};
std::span<const ExpectedOwner> ExpectedOwners();

// The areas where the computer's production plans build fleets: each needs a port.
std::span<const uint32_t> FleetProductionAreas();

// Starting units of a type in an area after a load: regular, veteran and
// elite together (the UNIT line's counts).
uint32_t StartingUnits(uint32_t area, uint32_t type);

struct ScenarioReport {
  bool loaded = false;        // LoadScenario succeeded without a reader error
  uint32_t scenarioId = 0;    // SCEN_ID as loaded
  std::vector<Problem> problems;
};

// Wide text as ASCII, '?' for every other character.
std::string Narrow(const std::u16string& s);

// One more than the highest area id with a region picture in the art
// description of the map of datDir (at most AREA_SLOTS): the areas the
// start-up load sets up.
uint32_t MapAreaCount(const std::filesystem::path& datDir);

// Clears the game state, points the data folder at datDir (a folder named
// "dat"), takes the map size from its art description of the map, and loads
// the scenario file named as in the scenario list. The loaded records stay
// in place for the caller to read; the scenario hooks are put back.
bool LoadForCheck(const std::filesystem::path& datDir, const std::string& scenarioFile, ScenarioReport* report);

// Loads and checks one scenario.
ScenarioReport CheckScenario(const std::filesystem::path& datDir, const std::string& scenarioFile);

// One entry of the scenario list file.
struct ListedScenario {
  int32_t index = -1;
  std::string file;
  std::string title;
  bool hasText = false;
  std::vector<int32_t> order;
  int32_t line = 0;
};
struct ScenarioList {
  std::vector<ListedScenario> scenarios;
  struct Tutorial {
    int32_t scenarioId;
    std::string file;
    int32_t line;
  };
  std::vector<Tutorial> tutorials;
};

// Reads "ostravoscenario.txt" of the dat folder and checks its entries;
// problems are appended.
ScenarioList ReadScenarioList(const std::filesystem::path& datDir, std::vector<Problem>* problems);

// Checks the scenario list and every scenario it names, with the checks that
// span scenarios (each SCEN_ID used once, each tutorial tied to a scenario of
// its own). The problems of all of them.
std::vector<Problem> CheckDataFolder(const std::filesystem::path& datDir);

// The problem in the form of the data-file error report, one text per line.
std::vector<std::string> FormatProblem(const Problem& problem);

}  // namespace scencheck
