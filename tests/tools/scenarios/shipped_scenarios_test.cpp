// The game's own scenarios, loaded from the dat folder of the build the way a
// new game loads them, and the scenario checker's faults shown on small
// changes to them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "game/records/area_record.h"
#include "game/save/political_event.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_types.h"
#include "tools/scencheck/scencheck.h"

namespace {

namespace fs = std::filesystem;

// Checks the scenario data through scencheck from two sides. The shipped folder must give no
// problems, and once LoadForCheck has filled the global records (areas, nations, units, events)
// they must hold the expected starting position, so every look at those globals comes after a
// load. The fault tests work on a temporary copy of the text files: they append or rewrite lines,
// run the checker again and match the text, and often the file and line, of the problems it
// returns.
const fs::path kDat = OSTRAVO_MAP_DAT;

// One problem can format to several lines. The joined text serves as failure message and is also
// what some tests search when the order of the problems does not matter.
std::string Describe(const std::vector<scencheck::Problem>& problems) {
  std::string out;
  for (const scencheck::Problem& p : problems) {
    for (const std::string& line : scencheck::FormatProblem(p)) out += line + "\n";
  }
  return out;
}

// Problems met while reading the list are dropped here, so callers see only the file names, in the
// order of the list.
std::vector<std::string> ListedFiles() {
  std::vector<scencheck::Problem> problems;
  std::vector<std::string> files;
  for (const scencheck::ListedScenario& s : scencheck::ReadScenarioList(kDat, &problems).scenarios) files.push_back(s.file);
  return files;
}

TEST(ShippedScenarios, TheListAndEveryScenarioPassTheChecker) {
  const std::vector<scencheck::Problem> problems = scencheck::CheckDataFolder(kDat);
  EXPECT_TRUE(problems.empty()) << Describe(problems);
  // Names and order must match exactly. This also guards the next test, whose loop over the same
  // list would pass without checking anything if the list came back empty.
  EXPECT_EQ(ListedFiles(), (std::vector<std::string>{"regions39.txt", "regions40.txt", "regions46.txt", "regionstu.txt"}));
}

TEST(ShippedScenarios, EachLoadsWithoutADataFileErrorAndKeepsItsForcesWhereTheScriptsExpectThem) {
  for (const std::string& file : ListedFiles()) {
    SCOPED_TRACE(file);
    scencheck::ScenarioReport report;
    // Fatal on failure, because everything below reads the globals this load fills.
    ASSERT_TRUE(scencheck::LoadForCheck(kDat, file, &report)) << Describe(report.problems);
    int expected = 0;
    for (const scencheck::ExpectedForce& e : scencheck::ExpectedForces()) {
      // The table holds rows for several scenarios; gScenarioId, read after the load, picks those
      // of the file just loaded.
      if (e.scenarioId != gScenarioId) continue;
      ++expected;
      EXPECT_EQ(gAreas[e.area].owner, e.owner) << "area " << e.area << ": " << e.why;
      EXPECT_GE(scencheck::StartingUnits(e.area, e.type), e.atLeast) << "area " << e.area << " type " << e.type << ": " << e.why;
    }
    for (const scencheck::ExpectedOwner& e : scencheck::ExpectedOwners()) {
      if (e.scenarioId != gScenarioId) continue;
      EXPECT_EQ(gAreas[e.area].owner, e.owner) << "area " << e.area << ": " << e.why;
      EXPECT_EQ(gAreas[e.area].nation, e.nation) << "area " << e.area << ": " << e.why;
    }
    // Counts only the force rows that matched. A scenario id that no row carries would otherwise
    // skip every check above and still pass.
    EXPECT_GT(expected, 5) << "every scenario has openings to check";
  }
}

// The July 1939 campaign read back from the records: calendar, sides, the state
// of war, the frozen powers, the economy and the slips.
TEST(ShippedScenarios, TheJuly1939CampaignStartsAtWarWithTheNeutralPowersFrozen) {
  scencheck::ScenarioReport report;
  ASSERT_TRUE(scencheck::LoadForCheck(kDat, "regions39.txt", &report)) << Describe(report.problems);
  EXPECT_EQ(gScenarioId, 1u);
  EXPECT_EQ(gMonth, 7u);
  EXPECT_EQ(gYear, 1939u);
  EXPECT_EQ(gNationCount, 42u);

  // Sides: the Axis 1, 2 against the Allies 3, 4, 5; Neutral on none.
  const uint32_t sides[7] = {0, 1, 1, 2, 2, 2, 0};
  for (uint32_t p = 0; p < 7; ++p) EXPECT_EQ(gAllyList[p], sides[p]) << "player " << p;
  EXPECT_EQ(gNations[10].controller, 4u);
  EXPECT_EQ(gNations[21].controller, 0u) << "Vichy France is not in play yet";

  // At war: Germany with the European Allies, Japan with China; not the two frozen powers.
  for (uint32_t nation : {37u, 11u, 9u, 38u, 18u}) EXPECT_EQ(gNations[nation].atWar[1], 1) << "nation " << nation;
  EXPECT_EQ(gNations[1].atWar[4], 1);
  EXPECT_EQ(gNations[2].atWar[5], 1);
  EXPECT_EQ(gNations[13].atWar[2], 1);
  EXPECT_EQ(gNations[8].hostile, 0);
  EXPECT_EQ(gNations[10].hostile, 0);
  EXPECT_EQ(gNations[2].atWar[4], 0) << "Japan and the Western Allies start at peace";
  for (uint32_t key : {317u, 114u, 124u, 201u}) EXPECT_GE(gAreas[key].frozenCount, 2) << "frozen group key " << key;
  EXPECT_EQ(gAreas[97].frozenCount, 0) << "neutral areas are never frozen";

  // Every factory produces: Germany 2 per factory, the others at least 1.
  for (uint32_t nation : {1u, 2u, 8u, 10u, 13u, 37u}) EXPECT_GE(gNations[nation].facMultCount, 1) << "nation " << nation;
  uint32_t germanFactories = 0;
  // Starts at 1 because area 0 is not a place on the map, as the VIC_AREA_VALUE fault case below
  // also relies on.
  for (uint32_t a = 1; a < gAreaCount; ++a) {
    if (gAreas[a].owner == 1) germanFactories += scencheck::StartingUnits(a, 18);
  }
  EXPECT_EQ(germanFactories, 10u);

  // The slips: German capital ships and bombers under construction, on hold, in 66.
  int germanPipe = 0;
  // A unit counts as a slip only while buildRemaining is above 0 and its build area is 66. The
  // exact total of 4 catches a lost slip, which the frozen check inside the loop would never see.
  for (uint32_t u = 1; u < UNIT_SLOTS; ++u) {
    const UnitRecord& unit = gUnits[u];
    if (unit.owner == 1 && unit.buildArea == 66 && unit.buildRemaining > 0) {
      ++germanPipe;
      EXPECT_EQ(unit.frozen, 1);
    }
  }
  EXPECT_EQ(germanPipe, 4);

  // The atomic bomb is heavy bomber land attack 9, which nobody has yet.
  for (uint32_t p = 1; p <= 6; ++p) EXPECT_LT(gUnitTypes[3].sets[p][4], 9) << "side " << p;
  EXPECT_EQ(gGameState.atomicBombRule[2], 9);

  // The political events the rules name by id.
  bool italy = false, spain = false;
  for (const PoliticalEvent& event : gPoliticalEvents) {
    EXPECT_NE(event.id, 99) << "99 is the atomic bomb's video";
    if (event.id == 1) italy = event.nation == 3;
    if (event.id == 9) spain = event.nation == 17;
  }
  EXPECT_TRUE(italy);
  EXPECT_TRUE(spain);
}

// --- The checker's faults ----------------------------------------------------

class CheckerFaults : public ::testing::Test {
 protected:
  // The random number keeps test processes running side by side out of each other's folders. Only
  // text files directly in the dat folder are copied, so a fault test can overwrite them without
  // touching the shipped ones.
  void SetUp() override {
    dat_ = fs::temp_directory_path() / ("scencheck_" + std::to_string(std::random_device{}())) / "dat";
    fs::create_directories(dat_);
    for (const auto& entry : fs::directory_iterator(kDat)) {
      if (entry.path().extension() == ".txt") fs::copy_file(entry.path(), dat_ / entry.path().filename());
    }
  }
  // dat_ ends in "/dat", so the numbered folder above it is the one to remove; deleting dat_ alone
  // would leave that behind.
  void TearDown() override { fs::remove_all(dat_.parent_path()); }

  // The 1939 scenario with extra lines at the end of its AI file (after the areas).
  std::vector<scencheck::Problem> CheckWithExtra(const std::string& extra) {
    // The stream is a temporary, closed at the end of this statement, so the lines are on disk
    // before the checker opens the file. Calls add up: a second call appends after the first one's
    // lines unless the file is restored.
    std::ofstream(dat_ / "ai39.txt", std::ios::app) << extra;
    return scencheck::CheckScenario(dat_, "regions39.txt").problems;
  }

  // Gives the number of the last line, so text appended afterwards starts at the result + 1. That
  // holds only while the file ends in a newline; otherwise the first appended text would join the
  // last line.
  static int LinesOf(const fs::path& file) {
    std::ifstream in(file);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }

  fs::path dat_;
};

TEST_F(CheckerFaults, EachFaultIsReportedAtItsFileAndLine) {
  struct Case {
    std::string line;
    std::string error;
  };
  // Each case pairs faulty input with a part of the message it must cause. Type 25 lies outside
  // 1-21, for example, and " ARM" with its leading space shows that names are not trimmed. The
  // REGION case has two lines, with the fault expected at the first.
  const Case cases[] = {
      {"AI_BUILD,PLAYER_GER,25,1,2,0,0,0,66,0,0", "is not a unit type 1-21"},
      {"AI_RESEARCH,PLAYER_GER,60,0,6,ARM,17", "is not an attribute"},
      {"PIPE,PLAYER_GER,BB,25,3", "not owned by its player"},
      {"PIPE,PLAYER_GER,INF,69,3", "has no factory"},
      {"SUPPLY_HELP,PLAYER_GER,0,10,66,498", "area 498 is not on the map"},
      {"VIC_AREA_VALUE,0,5", "area 0 is not on the map"},
      {"HOSTILE,47,PLAYER_GER", "nation 47 is not in play"},
      {"SURRENDER,PLAYER_GER,7,66,1", "is not a player 1-6"},
      {"AI_BUILD,PLAYER_GER,ARMOUR,1,2,0,0,0,66,0,0", "\"ARMOUR\" is neither a number nor a name"},
      {"AI_BUILD,PLAYER_GER, ARM,1,2,0,0,0,66,0,0", "\" ARM\" is neither a number nor a name"},
      {"BUILD_RESTRICT,1,5,1", "a build allowance is 0"},
      {"SURENDER,1,4,66,1", "Unknown keyword"},
      {"EVENT,5,1", "only the technology flags 81-88"},
      {"EVENT_POLI,99,3,0,1,The bomb", "Event id 99"},
      {"SUPPLY_HELP,PLAYER_GER,0,10,25", "None of the supply help areas is the player's"},
      {"FACMULT,10,3,0", "Readiness raises the factory multiplier"},
      {"REGION,69,East Prussia,1,1,5\nREGION,0", "reopened with another name or kind"},
      {"PLAYER_LIST,PLAYER_NEU,22,14", "Only the generic neutral (22) belongs on Neutral's list"},
  };
  const int base = LinesOf(dat_ / "ai39.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // CheckWithExtra appends, so the file is restored for each case. Without this the second case
    // would find the first one's line at base + 1 and its own at base + 2.
    fs::copy_file(kDat / "ai39.txt", dat_ / "ai39.txt", fs::copy_options::overwrite_existing);
    const std::vector<scencheck::Problem> problems = CheckWithExtra(c.line + "\n");
    ASSERT_FALSE(problems.empty());
    bool found = false;
    for (const scencheck::Problem& p : problems) {
      found = found || p.error.find(c.error) != std::string::npos;
      // One bad line may raise several problems. Only one has to carry the expected text, but all
      // of them must point at the appended line.
      EXPECT_EQ(p.file, "ai39.txt") << Describe(problems);
      EXPECT_EQ(p.line, base + 1) << Describe(problems);
    }
    EXPECT_TRUE(found) << Describe(problems);
  }
}

TEST_F(CheckerFaults, UnitsAwayFromWhereTheScriptsExpectThemAndUnitsAtSeaAreReported) {
  // Eastern Germany's army moved out, a tank left in the Baltic, Japanese troops in a Soviet area.
  const std::vector<scencheck::Problem> problems =
      CheckWithExtra("REGION,67,Eastern Germany,1,1,2\nUNIT,INF,2\nREGION,96,Baltic Sea,1,0,1\nUNIT,ARM,1\n"
                     "REGION,0\n");
  ASSERT_EQ(problems.size(), 2u) << Describe(problems);
  // Counted in the shipped file, since the copy already has the five extra lines. Area 67 is
  // opened at base + 1 and area 96 at base + 3, with a UNIT line after each.
  const int base = LinesOf(kDat / "ai39.txt");
  for (const scencheck::Problem& p : problems) {
    EXPECT_EQ(p.file, "ai39.txt") << "reported at the REGION line that last opened the area";
    // The message tells which of the two problems this is, so the test does not depend on their
    // order.
    if (p.error.find("Area 67 needs at least 8 units of type 5") != std::string::npos) {
      EXPECT_EQ(p.line, base + 1);
    } else {
      EXPECT_NE(p.error.find("Area 96 is a sea area"), std::string::npos) << p.error;
      EXPECT_EQ(p.line, base + 3);
    }
  }
}

TEST_F(CheckerFaults, APlayerHoldingNoKeyAreaOfASurrenderGroupIsReported) {
  // A second group made only of Shanghai, which Japan holds: China would give up at once.
  const std::vector<scencheck::Problem> problems = CheckWithExtra("SURRENDER,PLAYER_CHI,PLAYER_JAP,344,1,347,2\n");
  ASSERT_EQ(problems.size(), 1u) << Describe(problems);
  EXPECT_NE(problems[0].error.find("Player 5 holds no key area of surrender group 2"), std::string::npos) << problems[0].error;
}

TEST_F(CheckerFaults, AnAreaOfAnotherSideWithoutAWarIsReported) {
  // A Japanese garrison in a Soviet area (nation 8) while Japan and the Soviet Union are at peace.
  const std::vector<scencheck::Problem> problems =
      CheckWithExtra("REGION,381,Chukotka,2,8,3\nUNIT,INF,1\nREGION,0\n");
  ASSERT_EQ(problems.size(), 1u) << Describe(problems);
  EXPECT_NE(problems[0].error.find("without a war"), std::string::npos) << problems[0].error;
}

TEST_F(CheckerFaults, TablesLeftAtZeroAndAMissingIncludeAreReported) {
  std::string text;
  {
    // The inner block closes the reader before the same file is truncated for writing below. The
    // text keeps every line except the one that includes the readiness tables.
    std::ifstream in(dat_ / "regions39.txt");
    for (std::string line; std::getline(in, line);) {
      if (line != "INCLUDE,readiness.txt") text += line + "\n";
    }
  }
  std::ofstream(dat_ / "regions39.txt", std::ios::trunc) << text << "INCLUDE,nosuchfile.txt\n";
  const std::vector<scencheck::Problem> problems = scencheck::CheckScenario(dat_, "regions39.txt").problems;
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems[0].error.find("Fatal can't load"), std::string::npos) << Describe(problems);

  // Written again without the bad include. A failed include is fatal, so the tables left at zero
  // are looked for in a second run that can load.
  std::ofstream(dat_ / "regions39.txt", std::ios::trunc) << text;
  const std::string all = Describe(scencheck::CheckScenario(dat_, "regions39.txt").problems);
  EXPECT_NE(all.find("No WAR_READINESS_USA line"), std::string::npos) << all;
  EXPECT_NE(all.find("war mark T1 must lie above 32"), std::string::npos) << all;
}

TEST_F(CheckerFaults, ResearchBasesOnFixedAttributesAndMissingOnResearchedOnesAreReported) {
  // Infantry range made researchable; the submarine's evasion (the snorkel) made fixed.
  const std::string all = Describe(CheckWithExtra("UNIT,INF,1\nUNITBASE,7,1\nUNIT,SUB,1\nUNITBASE,8,0\n"));
  EXPECT_NE(all.find("Unit type 5 has a research base for attribute 7"), std::string::npos) << all;
  EXPECT_NE(all.find("Unit type 16 attribute 8 has no research base"), std::string::npos) << all;
}

TEST_F(CheckerFaults, TheTutorialScriptIsChecked) {
  std::ofstream(dat_ / "ostravotutorial.txt", std::ios::trunc)
      << "// a tutorial\nTutMsg(\"too early\")\nTutorialNew(2)\nTutId(1)\nTutMap(67, 68)\nTutNext(7)\n"
      << "TutId(2)\nTutId(3)\nTutWait(1)\nTutId(4)\nTutMsg(\"nothing to do\")\n";
  const std::vector<scencheck::Problem> all = scencheck::CheckDataFolder(dat_);
  std::vector<std::pair<int, std::string>> found;
  // The whole folder is checked, scenarios included, so only the tutorial's problems are kept for
  // the comparison.
  for (const scencheck::Problem& p : all) {
    if (p.file == "ostravotutorial.txt") found.push_back({p.line, p.error});
  }
  const std::vector<std::pair<int, std::string>> expected = {
      {2, "TutMsg before the first TutId"},
      {5, "Wrong number of fields for TutMap"},
      {8, "More steps than TutorialNew makes room for"},
      {9, "Unknown tutorial keyword"},
      {10, "More steps than TutorialNew makes room for"},
      {10, "The step shows a message but asks for nothing: the tutorial ends there at once"},
      {6, "Step 7 does not exist"},
  };
  EXPECT_EQ(found, expected) << Describe(all);
}

TEST_F(CheckerFaults, TheScenarioListIsChecked) {
  // Scenario 0 has an order ending in 5 where Neutral, 6, is required. Scenario 1 has a file name
  // without "regions", player 1 twice in its order and no text line.
  std::ofstream(dat_ / "ostravoscenario.txt", std::ios::trunc)
      << "Scenario(0, \"regions39.txt\", \"One\")\nScenarioText(0, \"x\")\nScenarioPlayerOrder(0, 1, 2, 3, 4, 5)\n"
      << "Scenario(1, \"other39.txt\", \"Two\")\nScenarioPlayerOrder(1, 1, 1, 6)\n";
  std::vector<scencheck::Problem> problems;
  scencheck::ReadScenarioList(dat_, &problems);
  std::string all = Describe(problems);
  EXPECT_NE(all.find("must end with Neutral"), std::string::npos) << all;
  EXPECT_NE(all.find("holds \"regions\""), std::string::npos) << all;
  EXPECT_NE(all.find("names a player twice"), std::string::npos) << all;
  EXPECT_NE(all.find("Scenario 1 has no ScenarioText"), std::string::npos) << all;
}

}  // namespace
