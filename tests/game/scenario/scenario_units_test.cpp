// The unit-type, production and research keywords of the scenario files.

#include <functional>
#include <string>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "tests/game/scenario_fixture.h"

namespace {

// The lines are parsed as one text, so a case can set up state in one line and use it in the next.
// The function is called only after that, and the label names the case when it fails.
struct FieldCase {
  const char* what;
  std::string lines;
  std::function<int64_t()> actual;
  int64_t expected;
};

class ScenarioUnits : public ScenarioTest {
 protected:
  // Every case starts from cleared tables, so their order does not matter and none can lean on
  // values from another.
  void RunCases(const std::vector<FieldCase>& cases) {
    for (const FieldCase& c : cases) {
      SCOPED_TRACE(c.what);
      ClearGameTables();
      gAreaCount = 20;
      for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
        // Filled with 2 because the BUILD_RESTRICT cases write 0 and 1: a 2 that is still there
        // shows that the line was refused, which a table of zeros could not show.
        for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) gBuildRestrict[n][t] = 2;
      }
      Parse(c.lines);
      EXPECT_EQ(c.actual(), c.expected);
    }
  }
};

// One array holds several kinds of rows for a type, and the cases show where each goes. UNIT sets
// use their own number, up to 6. RESEARCH for player p goes to row 7 + p, so player 2 writes row
// 9. Capability set s goes to row 14 + s, so set 3 writes row 17, and unit limits go to row 64.
// This is why set 7, player 7 and capability set 50 have to be refused: they would land on rows 7,
// 14 and 64, which belong to the next kind.
int32_t Set(uint32_t type, uint32_t set, uint32_t attribute) { return gUnitTypes[type].sets[set][attribute]; }

// UNITDATA and the capability lines write to a type and set chosen by earlier lines. Choosing a
// capability set, a capability unit or a limit drops the set chosen by UNIT, so a UNITDATA after
// it stores nothing until a new UNIT line. In lists of pairs a bad id, such as attribute 17 or
// type 23, skips its own pair and reading goes on with the next one. A last pair without its value
// is ignored.
TEST_F(ScenarioUnits, EachKeywordFillsItsField) {
  // Many cases fold several fields into one number. TECH_WS_LIMIT gives 4 * 10000 + 100 * 100 + 25
  // = 50025, STRAT_MOVE_LIMIT gives 1941 * 100 + 5 * 10 + 3 = 194153, and MOBILIZE reads nation 3,
  // attacker 1 and militia 4 as 314. RES_CAP really stores a packed number: the last four digits
  // of the first value plus 10000 times the second, so 12345 and 2 give 2345 + 20000 = 22345. A
  // negative first value is taken off instead, 20000 - 2345 = 17655.
  RunCases({
      {"UNITDATA pairs", "UNIT,5,2\nUNITDATA,0,7,13,4\n", [] { return Set(5, 2, 0) * 100 + Set(5, 2, 13); }, 704},
      {"UNITDATA incomplete last pair", "UNIT,5,2\nUNITDATA,1,7,13\n", [] { return Set(5, 2, 1) * 100 + Set(5, 2, 13); }, 700},
      {"UNITDATA attribute 17 skipped", "UNIT,5,2\nUNITDATA,17,7,2,3\n", [] { return Set(5, 3, 0) * 10 + Set(5, 2, 2); }, 3},
      {"UNITDATA before any UNIT", "UNITDATA,0,7\n", [] { return Set(0, 0, 0); }, 0},
      {"UNITDATA with set 7", "UNIT,5,7\nUNITDATA,0,7\n", [] { return Set(5, 7, 0); }, 0},
      {"UNITDATA with type 23", "UNIT,23,1\nUNITDATA,0,7\n", [] { return Set(0, 1, 0); }, 0},
      {"UNITDATA type 22", "UNIT,22,6\nUNITDATA,16,5\n", [] { return Set(22, 6, 16); }, 5},
      {"capability offset", "UNIT_CAPABILITY_OFFSET_UNIT,5\nUNIT_CAPABILITY_OFFSET_SET,3\nUNIT_CAPABILITY_OFFSET_UNIT_DATA,4,-2,6,1\n",
       [] { return Set(5, 17, 4) * 10 + Set(5, 17, 6); }, -19},
      {"capability lowest offset", "UNIT_CAPABILITY_OFFSET_UNIT,5\nUNIT_CAPABILITY_OFFSET_SET,3\nUNIT_CAPABILITY_OFFSET_UNIT_DATA,4,-2,6,1,7,-5,8,-1\n",
       [] { return CapabilityMinimumOffset(5, 3); }, -5},
      {"capability set 50", "UNIT_CAPABILITY_OFFSET_UNIT,5\nUNIT_CAPABILITY_OFFSET_SET,50\nUNIT_CAPABILITY_OFFSET_UNIT_DATA,4,-2\n",
       [] { return Set(5, 64, 4); }, 0},
      {"capability set resets the set", "UNIT,5,2\nUNIT_CAPABILITY_OFFSET_SET,3\nUNITDATA,0,9\n", [] { return Set(5, 2, 0); }, 0},
      {"capability unit resets the set", "UNIT,5,2\nUNIT_CAPABILITY_OFFSET_UNIT,6\nUNITDATA,0,9\n", [] { return Set(6, 2, 0) + Set(5, 2, 0); }, 0},
      {"capability limit", "UNIT_CAPABILITY_OFFSET_UNIT,5\nUNIT_CAPABILITY_OFFSET_UNIT_LIMIT,4,-5\n", [] { return Set(5, 64, 4); }, -5},
      {"limit resets the set", "UNIT,5,2\nUNIT_CAPABILITY_OFFSET_UNIT_LIMIT,4,-5\nUNITDATA,0,9\n", [] { return Set(5, 2, 0); }, 0},
      {"UNITBASE", "UNIT,5,1\nUNITBASE,4,12,9,3\n", [] { return gResearchBase[5][4] * 100 + gResearchBase[5][9]; }, 1203},
      {"RESEARCH", "RESEARCH,2,5,4,77\n", [] { return Set(5, 9, 4); }, 77},
      {"RESEARCH player 0", "RESEARCH,0,5,4,77\n", [] { return Set(5, 7, 4); }, 77},
      {"RESEARCH player 7", "RESEARCH,7,5,4,77\n", [] { return Set(5, 14, 4); }, 0},
      {"NATION_UNIT_CAPABILITY_SET", "NATION_UNIT_CAPABILITY_SET,3,7\n", [] { return gNationCapabilitySet[3]; }, 7},
      {"NATION_UNIT_CAPABILITY_SET needs three fields", "NATION_UNIT_CAPABILITY_SET,3\n", [] { return gNationCapabilitySet[3]; }, 0},
      {"BUILD_RESTRICT", "BUILD_RESTRICT,3,5,1,8,0\n", [] { return gBuildRestrict[3][5] * 10 + gBuildRestrict[3][8]; }, 10},
      {"BUILD_RESTRICT type 23 skipped", "BUILD_RESTRICT,3,23,1,8,0\n", [] { return gBuildRestrict[3][8]; }, 0},
      {"BUILD_RESTRICT nation 50", "BUILD_RESTRICT,50,5,1,8,0\n", [] { return gBuildRestrict[49][5]; }, 2},
      {"BUILD_RESTRICT three fields", "BUILD_RESTRICT,3,5\n", [] { return gBuildRestrict[3][5]; }, 2},
      {"TECH_LIMIT", "TECH_LIMIT,3,1940,1,1942,6,2,4,5\n",
       [] { const TechLimitEntry& e = gTechLimitTable.entries[1]; return e.limit * 10000 + e.lastYear * 1 + e.nationB * 100000; }, 530000 + 1942},
      {"TECH_WS_LIMIT", "TECH_WS_LIMIT,4,100,25\n", [] { return gTechWsLimit[0] * 10000 + gTechWsLimit[1] * 100 + gTechWsLimit[2]; }, 50025},
      {"STRAT_MOVE_LIMIT", "STRAT_MOVE_LIMIT,2,1940,3,1941,5\n",
       [] { return gStratMoveLimit.years[2][1] * 100 + gStratMoveLimit.allowances[2][1] * 10 + gStratMoveLimit.allowances[2][0]; }, 194153},
      {"STRAT_MOVE_LIMIT index 7", "STRAT_MOVE_LIMIT,7,1940,3,1941,5\n", [] { return gStratMoveLimit.years[6][0]; }, 0},
      {"TRANSPORT_PENALTY_2MP", "TRANSPORT_PENALTY_2MP,3\n", [] { return gTransportRules[TRANSPORT_PENALTY_2MP]; }, 3},
      {"TRANSPORT_PENALTY_HOSTILE", "TRANSPORT_PENALTY_HOSTILE,4\n", [] { return gTransportRules[TRANSPORT_PENALTY_HOSTILE]; }, 4},
      {"TRANSPORT_BONUS_PORT1", "TRANSPORT_BONUS_PORT1,5\n", [] { return gTransportRules[TRANSPORT_BONUS_PORT1]; }, 5},
      {"TRANSPORT_BONUS_PORT2", "TRANSPORT_BONUS_PORT2,6\n", [] { return gTransportRules[TRANSPORT_BONUS_PORT2]; }, 6},
      {"CRITICAL_HIT_RATE", "CRITICAL_HIT_RATE,15\n", [] { return gCriticalHitRate; }, 15},
      {"KAMIKAZE", "KAMIKAZE,1,5,23,9,4,2\n", [] { return gKamikazeByType[1] * 10 + gKamikazeByType[4]; }, 52},
      {"KAMIKAZE_PLAYER", "KAMIKAZE_PLAYER,2,50,7,1\n", [] { return gKamikazePlayer.flag[2] * 100 + gKamikazePlayer.value[2]; }, 150},
      {"KAMIKAZE_PLAYER player 0", "KAMIKAZE_PLAYER,0,50\n", [] { return gKamikazePlayer.flag[0]; }, 0},
      {"ABOMB", "ABOMB,3,4,10\n", [] { return gAtomicBombRule[0] * 1000 + gAtomicBombRule[1] * 100 + gAtomicBombRule[2]; }, 3410},
      {"RES_CAP", "RES_CAP,2,12345,2\n", [] { return gResourceCap[2]; }, 22345},
      {"RES_CAP negative a", "RES_CAP,2,-12345,2\n", [] { return gResourceCap[2]; }, 17655},
      {"RES_CAP player 7", "RES_CAP,7,1,2\n", [] { return gResourceCap[0]; }, 0},
      {"NO_POP_NO_RESEARCH", "NO_POP_NO_RESEARCH,5\n", [] { return gNoPopNoResearch; }, 1},
      {"NO_POP_NO_RESEARCH off", "NO_POP_NO_RESEARCH,5\nNO_POP_NO_RESEARCH,0\n", [] { return gNoPopNoResearch; }, 0},
      {"SLOW_PROD", "SLOW_PROD,3,4\n", [] { return gSlowProd.value[3] * 10 + gSlowProd.counter[3]; }, 40},
      {"MOBILIZE", "MOBILIZE,2,3,4,1\n", [] { const MobilizeRule r = GetMobilizeRule(2); return r.nation * 100 + r.attacker * 10 + r.militiaPerPopulation; }, 314},
      {"MOBILIZE player 0", "MOBILIZE,0,3,4,1\n", [] { return GetMobilizeRule(0).nation; }, 0},
  });
}

TEST_F(ScenarioUnits, TechLimitsStopAtTheTableSize) {
  std::string lines;
  // Each line's limit equals its number and the first line fills entry 1, so the last entry kept
  // must hold a limit equal to its own index.
  for (int i = 1; i <= 11; ++i) lines += "TECH_LIMIT," + std::to_string(i) + ",1940,1,1945,1,1,2,3\n";
  // The STRAT_MOVE_LIMIT line has to be read first: its values are then in place when the
  // TECH_LIMIT lines run past their table, and an overrun would change them.
  Parse("STRAT_MOVE_LIMIT,0,1,2,3,4,5,6,7,8\n" + lines);
  EXPECT_EQ(TechLimitCount(), TECH_LIMIT_MAX);
  EXPECT_EQ(gTechLimitTable.entries[TECH_LIMIT_MAX].limit, TECH_LIMIT_MAX);
  EXPECT_EQ(gStratMoveLimit.years[0][0], 1);  // the table after it is untouched
  EXPECT_EQ(gStratMoveLimit.allowances[0][3], 8);
}

TEST_F(ScenarioUnits, InstantUnitsSetThePoolsOfTheNation) {
  // Two areas belong to nation 4 and one to nation 5, so the pools show that only the areas of the
  // named nation are touched.
  gAreas[3].nation = 4;
  gAreas[3].population = 6;
  gAreas[4].nation = 4;
  gAreas[4].population = 2;
  gAreas[5].nation = 5;
  gAreas[5].population = 9;
  // The fields are player, nation, units per population, attacker, unit type and units remaining.
  // A last field of 0 is stored as 999. The pool of an area is its population times the units per
  // population times the units remaining, here 6 * 1 * 999 = 5994 for area 3.
  Parse("MAKE_INSTA_UNITS,0,4,1,3,6,0\n");
  ASSERT_EQ(gInstantUnitRules.count, 1u);
  const InstantUnitRule& rule = gInstantUnitRules.entries[0];
  EXPECT_EQ(rule.player, 0);
  EXPECT_EQ(rule.nation, 4);
  EXPECT_EQ(rule.unitType, 6);
  EXPECT_EQ(rule.unitsPerPopulation, 1);
  EXPECT_EQ(rule.attacker, 3);
  EXPECT_EQ(rule.unitsRemaining, 999);
  EXPECT_EQ(gAreas[3].instantUnitPool, 6 * 999);
  EXPECT_EQ(gAreas[4].instantUnitPool, 2 * 999);
  EXPECT_EQ(gAreas[5].instantUnitPool, 0);
  // The first line gives 6 * 1 * 2 = 12. The second has player 7 and is refused as a whole: it
  // adds no rule, and it does not raise the pool to 6 * 1 * 5 = 30.
  Parse("MAKE_INSTA_UNITS,1,4,1,3,6,2\nMAKE_INSTA_UNITS,7,4,1,3,6,5\n");
  EXPECT_EQ(gInstantUnitRules.count, 2u);
  EXPECT_EQ(gAreas[3].instantUnitPool, 12);  // a later rule overwrites the pools
  std::string many;
  // Two rules exist already, so seventy more would make 72. The list stops at 60.
  for (int i = 0; i < 70; ++i) many += "MAKE_INSTA_UNITS,1,5,1,0,6,1\n";
  Parse(many);
  EXPECT_EQ(gInstantUnitRules.count, 60u);
}

TEST_F(ScenarioUnits, PipeStartsAUnitUnderConstruction) {
  InstallUnitTypes();
  // PIPE names no nation. The unit takes it from the area it is built in, which is why 9 is
  // expected below.
  gAreas[7].nation = 9;
  // Only the first PIPE line builds a unit. The others fail on the area written as a name, player
  // 0, type 22 and area 500. ARMOR shows that the type field, unlike the area, does accept a DATA
  // name.
  Parse("DATA,ARMOR,8\nDATA,SEVEN,7\nPIPE,1,ARMOR,7,5\nPIPE,1,ARMOR,SEVEN,3\nPIPE,0,5,7,3\nPIPE,1,22,7,3\nPIPE,1,5,500,3\n");
  uint32_t built = 0;
  // The checks run for every live unit, so a unit wrongly built by one of the refused lines would
  // fail here as well as in the count. Without the count the loop would also pass with no unit at
  // all.
  for (uint32_t id = 1; id < gUnitCount; ++id) {
    if (!IsLiveUnit(id)) continue;
    ++built;
    EXPECT_EQ(gUnits[id].type, UNIT_ARMOR);
    EXPECT_EQ(gUnits[id].owner, PLAYER_GER);
    EXPECT_EQ(gUnits[id].nation, 9u);
    EXPECT_EQ(gUnits[id].buildArea, 7u);
    EXPECT_EQ(gUnits[id].buildRemaining, 5u);
    EXPECT_EQ(gUnits[id].frozen, 1);
  }
  EXPECT_EQ(built, 1u);  // the area of PIPE is a plain number: SEVEN reads as 0
}

TEST_F(ScenarioUnits, ComputerOpponentLists) {
  // AI_BUILD takes player, type and eight values, so the 9 is dropped, and the entry arrives as
  // kind 6. AI_BUILD_RESTRICT has its kind in the third field, here 4, and missing values become
  // 0. After its six fields AI_RESEARCH takes conditions of four fields each, the first of them a
  // player.
  Parse("AI_BUILD,2,5,1,2,3,4,5,6,7,8,9\nAI_BUILD_RESTRICT,3,8,4,10,11\n"
        "AI_RESEARCH,1,2,3,4,5,6\nAI_RESEARCH,1,2,3,4,5,6,1,7,8,9,2,10,11,12\n"
        "AI_RESEARCH,0,2,3,4,5,6\nAI_RESEARCH,1,2,3,4,5,6,1,7,8,9,8,1,1,1,2,1,1,1\n"
        "AI_RESEARCH,1,2,3,4,5,6,1,1,1,1,2,2,2,2,3,3,3,3,4,4,4,4,5,5,5,5\n");
  ASSERT_EQ(gScenarioLog.aiBuild.size(), 2u);
  EXPECT_EQ(gScenarioLog.aiBuild[0].player, 2);
  EXPECT_EQ(gScenarioLog.aiBuild[0].type, 5u);
  EXPECT_EQ(gScenarioLog.aiBuild[0].kind, 6u);
  EXPECT_EQ(gScenarioLog.aiBuild[0].values, (std::vector<uint16_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(gScenarioLog.aiBuild[1].kind, 4u);
  EXPECT_EQ(gScenarioLog.aiBuild[1].values, (std::vector<uint16_t>{10, 11, 0, 0, 0, 0, 0, 0}));

  ASSERT_EQ(gScenarioLog.aiResearch.size(), 4u);  // field 1 of 0: no entry
  // The hook receives the last two pairs the other way round: 1,2,3,4,5,6 in the line arrives as
  // 1,2,5,6,3,4.
  EXPECT_EQ(gScenarioLog.aiResearch[0].fields, (std::vector<uint32_t>{1, 2, 5, 6, 3, 4}));
  EXPECT_TRUE(gScenarioLog.aiResearch[0].conditions.empty());
  ASSERT_EQ(gScenarioLog.aiResearch[1].conditions.size(), 2u);
  EXPECT_EQ(gScenarioLog.aiResearch[1].conditions[1], (std::vector<uint32_t>{2, 10, 11, 12}));
  // The condition after the bad one, 2,1,1,1, would be valid by itself, but unlike the pair lists
  // above, a bad player here ends the reading. The entry keeps the one condition before it.
  EXPECT_EQ(gScenarioLog.aiResearch[2].conditions.size(), 1u);  // player 8 ends the line
  EXPECT_EQ(gScenarioLog.aiResearch[3].conditions.size(), 4u);  // at most four

  // Without a computer opponent keeping the lists nothing is stored.
  ResetScenarioHooks();
  // Nothing is compared after the hooks are reset. The lines only have to run to the end with no
  // one taking the entries.
  Parse("AI_BUILD,2,5,1\nAI_RESEARCH,1,2,3,4,5,6,1,7,8,9\n");
}

}  // namespace

namespace {

// Combat takes an Evasion or Durability below 1 as 1; such data is reported
// where it is read.
TEST_F(ScenarioUnits, EvasionOrDurabilityBelowOneIsReported) {
  // The attributes concerned are 8 and 10. The values 3 and 2 pass, while the 0 for type 5 and the
  // -1 for type 6 are each reported, which makes two.
  Parse("UNIT,5,2\nUNITDATA,8,3,10,2\nUNITDATA,10,0\nUNIT,6,1\nUNITDATA,8,-1\n");
  EXPECT_EQ(Set(5, 2, 10), 0);  // kept as written
  int reports = 0;
  // A report spans several lines and only its first begins with this text, so counting those lines
  // counts the reports. The search is held to position 0, which makes it a test of the line's
  // beginning.
  for (const std::string& line : Messages()) reports += line.rfind("EngText Error", 0) == 0 ? 1 : 0;
  EXPECT_EQ(reports, 2);
}

}  // namespace
