// The area keywords of the scenario files.

#include <functional>
#include <string>
#include <vector>

#include "engine/language.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "tests/game/scenario_fixture.h"

namespace {

// One row of the keyword table: script text and a way to read back what it did. The reader runs
// after the parse, and its 64-bit result lets a row pack several small fields into one decimal
// number, as in 4 * 10000 + 6 * 100 + 7 = 40607 for three neighbours.
struct FieldCase {
  const char* what;
  std::string lines;
  std::function<int64_t()> actual;
  int64_t expected;
};

class ScenarioAreas : public ScenarioTest {
 protected:
  // Gives every row a fresh start, so the rows do not depend on their order. With 20 areas, id 20
  // is the first one beyond the map, and the multiplier of 3 turns POP,7 into a population of 21.
  // A wrong value is reported under the row's label and the later rows still run.
  void RunCases(const std::vector<FieldCase>& cases) {
    for (const FieldCase& c : cases) {
      SCOPED_TRACE(c.what);
      // Many rows read area 5, so the values of the row before must go: the row with a leading
      // blank expects owner 0, not the 1 stored earlier.
      ClearGameTables();
      gAreaCount = 20;
      gPopMultiplier = 3;
      Parse(c.lines);
      EXPECT_EQ(c.actual(), c.expected);
    }
  }
};

std::u16string Name(uint32_t area) { return gAreas[area].name; }
std::u16string Popup(uint32_t area) { return gAreas[area].popupText; }

// Opens area 5 for keywords such as FORT and UNIT, which carry no area id and write to the region
// opened last.
constexpr char kRegion5[] = "REGION,5,Berlin,1,3,2\n";

TEST_F(ScenarioAreas, EachKeywordFillsItsField) {
  AreaRecord& a = gAreas[5];
  // UNIT packs its counts as first + 100 * second + 1000 * third, so 3,2,1 gives 1203. Each count
  // is limited before packing: 150,12,3 becomes 99 + 900 + 3000 = 3999, and negative counts become
  // 0.
  RunCases({
      {"REGION owner", kRegion5, [&] { return a.owner; }, 1},
      {"REGION nation", kRegion5, [&] { return a.nation; }, 3},
      {"REGION kind", kRegion5, [&] { return a.kind; }, 2},
      {"REGION node", kRegion5, [&] { return a.node.id * 10 + a.node.kind; }, 50},
      {"REGION with blanks", "REGION, 5, Berlin, 1, 3, 2\n", [&] { return a.owner * 100 + a.kind; }, 102},
      {"keyword with trailing blanks", "REGION  ,5,Berlin,1,3,2\nFORT \t,4\n", [&] { return a.owner * 10 + a.fort; }, 14},
      {"keyword with a leading blank", " REGION,5,Berlin,1,3,2\n", [&] { return a.owner; }, 0},
      {"REGION id 0", "REGION,0,Nowhere,1,1,1\n", [&] { return gAreas[0].owner; }, 0},
      {"REGION id 500", "REGION,500,Beyond,1,1,1\nFORT,4\n", [&] { return a.fort; }, 0},
      {"CONNECT", std::string(kRegion5) + "CONNECT,4,6,7\n", [&] { return a.neighbours[0] * 10000 + a.neighbours[1] * 100 + a.neighbours[2]; }, 40607},
      {"CONNECT keeps slots not named", std::string(kRegion5) + "CONNECT,1,2,3\nCONNECT,9\n", [&] { return a.neighbours[0] * 10 + a.neighbours[1]; }, 92},
      {"CONNECT thirteen", std::string(kRegion5) + "CONNECT,1,2,3,4,5,6,7,8,9,10,11,12,13,14\n", [&] { return a.neighbours[12]; }, 13},
      {"CONNECT id outside the table", std::string(kRegion5) + "CONNECT,4,700,-2\n", [&] { return a.neighbours[0] + a.neighbours[1] + a.neighbours[2]; }, 4},
      {"SIDE", std::string(kRegion5) + "SIDE,1,2,3\n", [&] { return a.sideKinds[0] * 100 + a.sideKinds[1] * 10 + a.sideKinds[2]; }, 123},
      {"UNIT_EXPLICIT_NATION", std::string(kRegion5) + "UNIT_EXPLICIT_NATION,7,2\n", [&] { return a.explicitNation * 10 + a.explicitNationCount; }, 72},
      {"UNIT counts packed", std::string(kRegion5) + "UNIT,5,3,2,1\n", [&] { return a.initialUnits[5]; }, 1203},
      {"UNIT counts capped", std::string(kRegion5) + "UNIT,5,150,12,3\n", [&] { return a.initialUnits[5]; }, 3999},
      {"UNIT negative counts", std::string(kRegion5) + "UNIT,5,-4,-1,0\n", [&] { return a.initialUnits[5]; }, 0},
      {"UNIT later line replaces", std::string(kRegion5) + "UNIT,8,4\nUNIT,8,2\n", [&] { return a.initialUnits[8]; }, 2},
      {"UNIT needs three fields", std::string(kRegion5) + "UNIT,5\n", [&] { return a.initialUnits[5]; }, 0},
      {"UNIT type 22", std::string(kRegion5) + "UNIT,22,1\n", [&] { return a.initialUnits[22]; }, 1},
      {"UNIT type 23", std::string(kRegion5) + "UNIT,23,1\n", [&] { return a.initialUnits[0]; }, 0},
      {"UNIT damaged resources", std::string(kRegion5) + "UNIT,19,9,0,0,1,2,3,4\n", [&] { return a.damagedResources[0] * 1000 + a.damagedResources[1] * 100 + a.damagedResources[2] * 10 + a.damagedResources[3]; }, 1234},
      {"MOVECOST", std::string(kRegion5) + "MOVECOST,3\n", [&] { return a.moveCost; }, 3},
      {"FORT", std::string(kRegion5) + "FORT,2\n", [&] { return a.fort; }, 2},
      {"POP multiplied", std::string(kRegion5) + "POP,7\n", [&] { return a.population; }, 21},
      {"POPPOOL", "POPPOOL,5,40\n", [&] { return a.popPool; }, 40},
      {"POPPOOL beyond the map", "POPPOOL,20,40\n", [&] { return gAreas[20].popPool; }, 0},
      {"RESPOOL", "RESPOOL,5,12\n", [&] { return a.resPool; }, 12},
      {"AT_WAR", "AT_WAR,5\n", [&] { return a.atWar; }, 1},
      {"AT_WAR beyond the table", "AT_WAR,500\n", [&] { return gAreas[0].atWar; }, 0},
      {"AREA", "AREA,5,3\n", [&] { return a.atWar * 10 + a.warFlags[3]; }, 11},
      {"AREA player 7", "AREA,5,7\n", [&] { return a.atWar; }, 0},
      {"VIC_AREA_VALUE", "VIC_AREA_VALUE,5,25\n", [&] { return gVictoryAreaTable[5][0]; }, 25},
      {"VIC_AREA_VALUE beyond the map", "VIC_AREA_VALUE,20,25\n", [&] { return gVictoryAreaTable[20][0]; }, 0},
      {"VIC_AREA_MOVETYPE", "VIC_AREA_MOVETYPE,5,1,2,3,4\n", [&] { return gVictoryAreaTable[5][1] * 1000 + gVictoryAreaTable[5][2] * 100 + gVictoryAreaTable[5][3] * 10 + gVictoryAreaTable[5][4]; }, 1234},
  });
}

TEST_F(ScenarioAreas, RegionNamesAndPopupTexts) {
  // Pop-up lines of one region are joined with nothing between them. Each takes the rest of its
  // line as it stands, so commas, slashes and the leading blank survive; "%%" turns into "%",
  // while %d and %s stay plain text.
  Parse("REGIONPOPUP,before any region\nREGION,5,Berlin,1,3,2\nREGIONPOPUP,Capital, of/the Reich\nREGIONPOPUP, 100%% sure %d %s\n");
  EXPECT_EQ(Name(5), u"Berlin");
  EXPECT_EQ(Popup(5), u"Capital, of/the Reich 100% sure %d %s");
  Parse("REGION, 5, Berlin\nUNIT,5,1\n");
  EXPECT_EQ(Name(5), u" Berlin");       // renamed; the pop-up emptied
  EXPECT_EQ(Popup(5), u"");
  // The short REGION line has no owner field; it reads as 0 and replaces the 1 from the first
  // parse.
  EXPECT_EQ(gAreas[5].owner, 0u);
  EXPECT_EQ(gAreas[5].initialUnits[5], 1);
  // Names are cut, not refused: 80 letters leave 65.
  Parse("REGION,6," + std::string(80, 'n') + "\n");
  EXPECT_EQ(Name(6), std::u16string(65, u'n'));
}

TEST_F(ScenarioAreas, PopupTextsResolveTextIdsAndStopShortOfTheBuffer) {
  AddLanguageText(gLanguageTable, u"Hauptstadt", 0, 4321, false);
  // The text after the second @ is the fallback. Id 4321 is in the table, so its text replaces
  // "Capital"; 4322 is not, so " city" is used.
  Parse("REGION,5,B\nREGIONPOPUP,@4321@Capital\nREGIONPOPUP,@4322@ city\n");
  EXPECT_EQ(Popup(5), u"Hauptstadt city");
  // The table is global and must not keep the entry. Area 5 still shows "Hauptstadt" further down,
  // as the pop-up holds resolved text and not the id.
  ClearLanguageTable(gLanguageTable);

  // A line is read up to 1534 characters: 1522 of them after "REGIONPOPUP,".
  Parse("REGION,7,C\nREGIONPOPUP," + std::string(2000, 'p') + "\nFORT,9\n");
  EXPECT_EQ(Popup(7).size(), 1522u);
  // The unread tail of an overlong line is dropped up to its line break, so FORT is still seen as
  // a keyword of its own.
  EXPECT_EQ(gAreas[7].fort, 9u);
  Parse("REGIONPOPUP," + std::string(12, 'q') + "\n");  // no region: ignored
  EXPECT_EQ(Popup(7), std::u16string(1522, u'p'));
  EXPECT_EQ(Popup(5), u"Hauptstadt city");
  // Opening area 7 again empties its pop-up. Then 1522 + 12 = 1534 characters fit, and the line
  // with the single "3" is dropped.
  Parse("REGION,7,C\nREGIONPOPUP," + std::string(1522, 'p') + "\nREGIONPOPUP,123456789012\nREGIONPOPUP,3\n");
  EXPECT_EQ(Popup(7).size(), 1534u);  // one more character would reach 1535
}

TEST_F(ScenarioAreas, UnitMeansStartUnitsOnlyWhileARegionIsCurrent) {
  // Without a region, UNIT,5,2 selects set 2 of type 5 and UNITDATA,1,9 writes its slot 1. Once
  // REGION,5 is open, the same UNIT line means two start units there. REGION,600 closes the
  // region, so UNIT,6,3 selects a set again.
  Parse("UNIT,5,2\nUNITDATA,1,9\nREGION,5,B\nUNIT,5,2\nREGION,600\nUNIT,6,3\nUNITDATA,1,4\n");
  EXPECT_EQ(gUnitTypes[5].sets[2][1], 9);
  EXPECT_EQ(gAreas[5].initialUnits[5], 2);
  EXPECT_EQ(gUnitTypes[6].sets[3][1], 4);   // REGION 600 left no current region
  EXPECT_EQ(gAreas[5].initialUnits[6], 0);
}

TEST_F(ScenarioAreas, FrozenConditionsByKind) {
  gAreaCount = 6;
  // Player 1 gets areas 1 to 3 and player 2 gets 4 and 5, so a line for all of one player's areas
  // can be told from one for every area.
  for (uint32_t id = 1; id < 6; ++id) gAreas[id].owner = id < 4 ? 1 : 2;
  gAreas[2].kind = AREA_KIND_SEA;
  Parse(
      "FROZEN,1,1,7\n"
      "FROZEN,1,1\n"                // kind 1 needs four fields
      "FROZEN,1,2,3,4\n"            // kind 2 with two values
      "FROZEN,1,2,3,4,5,6\n"        // and with four
      "FROZEN,1,8,9,1\n"            // kind 8: the extra value only
      "FROZEN,1,8,9,1,2,3,4\n"      // and with four values
      "FROZEN,1,1,5\n"              // the area is full now: ignored
      "FROZEN,3,9,1,2\n"
      "FROZEN,3,12,1,1\n"           // kind 12 does not exist
      "FROZEN,4,11,2,5,6\n");       // player 2's land areas: 4 and 5
  const AreaRecord& a = gAreas[1];
  // Of the seven lines for area 1, the one with three fields and the one arriving when the area is
  // full add nothing. The checks below index into the list, so a wrong count ends the test here.
  ASSERT_EQ(a.frozenCount, 5);
  EXPECT_EQ(a.frozenConditions[0].kind, 1);
  EXPECT_EQ(a.frozenConditions[0].values[0], 7);
  EXPECT_EQ(a.frozenConditions[1].kind, 2);
  EXPECT_EQ(a.frozenConditions[1].values[1], 4);
  EXPECT_EQ(a.frozenConditions[1].values[2], 0);
  EXPECT_EQ(a.frozenConditions[2].values[3], 6);
  EXPECT_EQ(a.frozenConditions[3].kind, 8);
  EXPECT_EQ(a.frozenConditions[3].extra, 9);
  // A single value after the extra one is not enough to be stored.
  EXPECT_EQ(a.frozenConditions[3].values[0], 0);
  EXPECT_EQ(a.frozenConditions[4].values[3], 4);
  EXPECT_EQ(gAreas[3].frozenCount, 1);
  // Kind 9 has no extra value: its first number already goes to slot 0, so the 2 is in slot 1.
  EXPECT_EQ(gAreas[3].frozenConditions[0].values[1], 2);
  EXPECT_EQ(gAreas[3].frozenConditions[0].values[2], 0);
  // Kind 11 is not stored as such. Its first number names a player, and each land area of that
  // player receives a kind 2 condition with the remaining values 5 and 6.
  for (uint32_t id : {4u, 5u}) {
    ASSERT_EQ(gAreas[id].frozenCount, 1) << id;
    EXPECT_EQ(gAreas[id].frozenConditions[0].kind, 2);
    EXPECT_EQ(gAreas[id].frozenConditions[0].values[0], 5);
    EXPECT_EQ(gAreas[id].frozenConditions[0].values[1], 6);
  }
  // Kind 10 for area 0 reaches every area with room; area 1 is full.
  Parse("FROZEN,0,10,8,9\n");
  EXPECT_EQ(gAreas[1].frozenCount, 5);
  // Area 2 is sea and had no condition yet, so kind 10 does not skip sea areas.
  EXPECT_EQ(gAreas[2].frozenCount, 1);
  EXPECT_EQ(gAreas[4].frozenConditions[1].kind, 10);
  EXPECT_EQ(gAreas[4].frozenConditions[1].values[1], 9);
  EXPECT_EQ(gAreas[0].frozenCount, 0);
  // An area of five conditions takes no line of any kind, also as the
  // named area of kind 11.
  gAreas[2].frozenCount = 5;
  Parse("FROZEN,2,11,2,1,1\nFROZEN,2,10,1,1\n");
  EXPECT_EQ(gAreas[4].frozenCount, 2);
  // Kind 10 for every area is refused when area 0 itself holds five.
  gAreas[0].frozenCount = 5;
  Parse("FROZEN,0,10,1,1\n");
  EXPECT_EQ(gAreas[4].frozenCount, 2);
}

TEST_F(ScenarioAreas, GarrisonRulesListValuesUpToThirteenAndStopAtE) {
  std::string listed;
  for (int i = 1; i <= 20; ++i) listed += "," + std::to_string(100 + i);
  // The header fields are not stored in line order: the fourth and fifth, 4 and 1, end up together
  // in word 22, and the last two, 8 and 9, go behind the list in words 20 and 21.
  Parse("WR_GARRISON,5,2,3,4,1,6,7,8,9" + listed + "\n");
  const uint32_t* rule = gAreas[5].garrisonRule;
  EXPECT_EQ(rule[0], 5u);
  EXPECT_EQ(rule[1], 2u);
  EXPECT_EQ(rule[2], 3u);
  EXPECT_EQ(rule[3], 6u);
  EXPECT_EQ(rule[4], 0u);
  EXPECT_EQ(rule[5], 7u);
  // Word 6 counts the list entries kept. Twenty are given but only words 7 to 19 hold them, so 101
  // to 113 stay.
  EXPECT_EQ(rule[6], 13u);
  EXPECT_EQ(rule[7], 101u);
  EXPECT_EQ(rule[19], 113u);
  EXPECT_EQ(rule[20], 8u);
  EXPECT_EQ(rule[21], 9u);
  // The 4 gains 1000 because the field after it is not zero; in the second rule that field is 0
  // and the word stays 4.
  EXPECT_EQ(rule[22], 1004u);

  // The list stops at " end" despite the blank, so 13 is not taken. The second line for area 6
  // adds 14 behind 11 and 12.
  Parse("WR_GARRISON,6,0,0,4,0,0,0,0,0,11,12, end,13\nWR_GARRISON,6,0,0,4,0,0,0,0,0,14\nWR_GARRISON,500,1\n");
  const uint32_t* second = gAreas[6].garrisonRule;
  EXPECT_EQ(second[22], 4u);
  EXPECT_EQ(second[6], 3u);  // a new line appends to the list
  EXPECT_EQ(second[7], 11u);
  EXPECT_EQ(second[8], 12u);
  EXPECT_EQ(second[9], 14u);
}

TEST_F(ScenarioAreas, DataNamesStandForNumbersAndIncludedNamesAreKnownAfterTheInclude) {
  Write("names.txt", "DATA,BERLIN,5\nDATA,GER,1\nFORT,9\nREGION,BERLIN,Berlin,GER,LATE\n");
  Parse("DATA,LATE,4\nINCLUDE,names.txt\nREGION,BERLIN,Berlin,GER,3\nPOP,12x\nMOVECOST,x12\nDATA,AFTER,2\n");
  // The include's FORT line found no region: each file starts afresh.
  EXPECT_EQ(gAreas[5].fort, 0u);
  EXPECT_EQ(gAreas[5].owner, 1u);
  // The included REGION line could not give 3, so this value shows that the outer line found area
  // 5 through BERLIN, a name defined inside the include.
  EXPECT_EQ(gAreas[5].nation, 3u);
  EXPECT_EQ(gAreas[5].population, 12u);  // leading digits
  EXPECT_EQ(gAreas[5].moveCost, 0u);     // an undefined name
  Write("late.txt", "REGION,6,L,AFTER\n");
  // AFTER was also defined in the parse before. The 0 for area 6 shows that names do not carry
  // over from one parse to the next.
  Parse("INCLUDE,late.txt\nDATA,AFTER,2\n");
  EXPECT_EQ(gAreas[6].owner, 0u);        // defined after the include line
}

}  // namespace
