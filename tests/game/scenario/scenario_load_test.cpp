// Loading a scenario: the scenario file and its language variant, the area
// data file, the tutorial name, and the area data file's own lines.

#include <string>
#include <vector>

#include "engine/script_file.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "tests/game/scenario_fixture.h"

namespace {

class ScenarioLoad : public ScenarioTest {
 protected:
  void SetUp() override {
    ScenarioTest::SetUp();
    std::memset(gScenarioFiles, 0, sizeof gScenarioFiles);
    WideCopyN(gScenarioFiles[2], SCENARIO_FILE_CHARS, u"ostravoRegions39.txt");
    gSelectedScenario = 2;
    gScenarioId = 3;
  }

  static void ParseArea(const std::string& text) {
    ParseAreaData(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
  }
};

TEST_F(ScenarioLoad, AMissingScenarioFileIsShownAndTheLoadFails) {
  EXPECT_FALSE(LoadScenario());
  EXPECT_EQ(gScenarioLog.popups, (std::vector<std::u16string>{u"Error: Unable to load " + DataFilePath("ostravoRegions39.txt")}));
  EXPECT_TRUE(gScenarioLog.recorded.empty());  // a file that was not read is not checked

  gScenarioLog.popups.clear();
  gSelectedScenario = 100;  // outside the list
  EXPECT_FALSE(LoadScenario());
  EXPECT_EQ(gScenarioLog.popups.size(), 1u);

  gScenarioLog.popups.clear();
  gSelectedScenario = 2;
  WideCopyN(gScenarioFiles[2], SCENARIO_FILE_CHARS, u"..\\outside.txt");
  Write("../outside.txt", "REGION,5,Outside\n");
  EXPECT_FALSE(LoadScenario());
  EXPECT_EQ(gScenarioLog.popups, (std::vector<std::u16string>{u"Error: Unable to load ..\\outside.txt"}));
  EXPECT_EQ(gAreas[5].name[0], 0);
}

TEST_F(ScenarioLoad, AMissingAreaDataFileIsShownAndTheLoadFails) {
  Write("ostravoregions39.txt", "REGION,5,Berlin,1,3,2\n");
  EXPECT_FALSE(LoadScenario());
  EXPECT_EQ(gScenarioLog.popups, (std::vector<std::u16string>{u"Error: Unable to load " + DataFilePath("ostravoareadata.txt")}));
  EXPECT_EQ(std::u16string(gAreas[5].name), u"Berlin");  // the scenario file was read

  gScenarioLog.popups.clear();
  Write("ostravoregions39.txt", "AREADATA_FILE,myareas.txt\n");
  Write("ostravoareadata.txt", "PORT,5,6\n");
  EXPECT_FALSE(LoadScenario());
  EXPECT_EQ(gScenarioLog.popups, (std::vector<std::u16string>{u"Error: Unable to load " + DataFilePath("myareas.txt")}));
}

TEST_F(ScenarioLoad, ALoadReadsTheScenarioTheAreaDataAndTheTutorialName) {
  Write("ostravoregions39.txt", "DATA,BERLIN,5\nINCLUDE,units.txt\nREGION,BERLIN,Berlin,1,3,2\nUNIT,INF,4\nAREADATA_FILE,areas39.txt\n");
  Write("units.txt", "DATA,INF,5\nUNIT,INF,1\nUNITDATA,13,3\n");
  Write("areas39.txt", "PORT,BERLIN,6\nDATA,BERLIN,7\nPORT,BERLIN,6\n");
  Write("ostravoscenario.txt", "Scenario(2, \"ostravoregions39.txt\", \"1939\")\nScenarioTutorial(4, \"tut4.txt\")\nScenarioTutorial(3, \"tut3.txt\")\n");
  WideCopyN(gTutorialFileName, 67, u"left over");
  ASSERT_TRUE(LoadScenario());
  EXPECT_TRUE(gScenarioLog.popups.empty());
  EXPECT_EQ(gAreas[5].initialUnits[5], 4);
  EXPECT_EQ(gUnitTypes[5].sets[1][13], 3);
  EXPECT_EQ(gAreas[7].portCount, 1u);  // scenario names are not known in the area data file
  EXPECT_EQ(gAreas[0].portCount, 0u);
  EXPECT_EQ(std::u16string(gTutorialFileName), u"tut3.txt");
  EXPECT_EQ(gScenarioLog.recorded, (std::vector<std::u16string>{u"ostravoRegions39.txt", u"units.txt"}));

  ClearGameTables();
  gScenarioId = 9;  // no tutorial for this scenario: the name is emptied
  ASSERT_TRUE(LoadScenario());
  EXPECT_EQ(gTutorialFileName[0], 0);
}

TEST_F(ScenarioLoad, TheLanguageVariantsOfTheScenarioAndTheList) {
  Write("ostravoregions39.txt", "REGION,5,Berlin\n");
  Write("regions39Lang02.txt", "REGION,5,Berlino\n");
  Write("ostravoareadata.txt", "NOT_NARROWS,5,1\n");
  Write("ostravoscenario.txt", "ScenarioTutorial(3, \"tut.txt\")\n");
  Write("ostravoscenarioLang02.txt", "ScenarioTutorial(3, \"tutLang02.txt\")\n");
  gScenarioLog.language = 2;
  ASSERT_TRUE(LoadScenario());
  EXPECT_EQ(std::u16string(gAreas[5].name), u"Berlino");
  EXPECT_EQ(std::u16string(gTutorialFileName), u"tutLang02.txt");
  // The file checked is the one that was read.
  EXPECT_EQ(gScenarioLog.recorded, (std::vector<std::u16string>{u"regions39Lang02.txt"}));

  gScenarioLog.language = 5;  // neither variant exists
  ASSERT_TRUE(LoadScenario());
  EXPECT_EQ(std::u16string(gAreas[5].name), u"Berlin");
  EXPECT_EQ(std::u16string(gTutorialFileName), u"tut.txt");

  gScenarioLog.language = 2;  // a name without "regions" has no variant
  Write("campaign.txt", "REGION,5,Campaign\n");
  WideCopyN(gScenarioFiles[2], SCENARIO_FILE_CHARS, u"campaign.txt");
  ASSERT_TRUE(LoadScenario());
  EXPECT_EQ(std::u16string(gAreas[5].name), u"Campaign");
}

void ReadScenarioNumber(ScriptFile* sf) { GetTokenNumber(sf, 1); }

TEST_F(ScenarioLoad, TheDataFileErrorReportShowsTheLineAsWritten) {
  const std::string longName(60, 'f');
  Write("list.txt", "Label(L, 5)\nScenario($NONE, \"" + longName + "\", $L)\n");
  ScriptFile reader;
  SetScriptLineHandler(&reader, ReadScenarioNumber);
  SetScriptErrorHandler(&reader, ReportEngTextError);
  LoadScriptFile(&reader, u"list.txt", false);
  FreeScriptFile(&reader);
  // Labels stand unsubstituted and a long token is cut to 50 characters.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"EngText Error: File:list.txt,", "Line: 2", "Error:$NONE,",
                                                  "Param 0: Scenario,", "Param 1: $NONE,",
                                                  "Param 2: " + longName.substr(0, 50) + ",", "Param 3: $L,", " "}));
}

TEST_F(ScenarioLoad, AreaDataPortsAndNarrows) {
  std::string ports;
  for (int i = 1; i <= 14; ++i) ports += "PORT," + std::to_string(i + 20) + ",5\n";
  ParseArea(ports);
  EXPECT_EQ(gAreas[5].portCount, 0u);  // each line names its own area
  for (int i = 1; i <= 14; ++i) ParseArea("PORT,5," + std::to_string(i + 20) + "\n");
  EXPECT_EQ(gAreas[5].portCount, 13u);
  EXPECT_EQ(gAreas[5].ports[12], 33);
  ParseArea("PORTS,6,9\nPORT,6,0\nPORT,0,9\nPORT,500,9\nPORT,6,500\nXNOT_NARROWSY,6,4\nNOT_NARROWS,500,4\nPORT/NOT_NARROWS,7,8\n"
            "DATA,SEA,12\nPORT,6,SEA\nPORT,6/2,3\nport,6,4\n");
  EXPECT_EQ(gAreas[6].portCount, 3u);
  EXPECT_EQ(gAreas[6].ports[0], 9);
  EXPECT_EQ(gAreas[6].ports[1], 12);
  EXPECT_EQ(gAreas[6].ports[2], 3);    // "6/2" is one field: 6
  EXPECT_EQ(gAreas[6].notNarrows, 4);
  EXPECT_EQ(gAreas[7].portCount, 1u);  // PORT and NOT_NARROWS on one line
  EXPECT_EQ(gAreas[7].notNarrows, 8);
  EXPECT_EQ(gAreas[0].portCount, 0u);
  // Every accepted port clears the area's cached sea distances (mode 2).
  EXPECT_EQ(gScenarioLog.clearedDistances.size(), 14u + 13u + 4u);
  EXPECT_EQ(gScenarioLog.clearedDistances.back(), 2006u);
  ParseArea("DATA,SEA,12\n");
  ParseArea("PORT,8,SEA\n");  // names do not outlive their file
  EXPECT_EQ(gAreas[8].portCount, 0u);
}

}  // namespace
