/*
 * Checks the switch from a finished war to a post-war game between the Soviet Union and the
 * Western Allies. SetUp points the global install folder at a temporary directory and gives China
 * land, units and wars that the switch must undo. Each test then calls StartPostWarGame and reads
 * the global tables, the log of sent records or the replay recorder. A rules file or the network
 * flags must be set up before that call, since they change what it does.
 */
#include "rules/war_end/post_war.h"

#include <gtest/gtest.h>

#include "rules/turn/replay_recorder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "tests/rules/end_of_war_fixture.h"
#include "engine/files.h"
#include "engine/wide.h"

namespace {

class PostWarTest : public EndOfWarMap {
 protected:
  void SetUp() override {
    EndOfWarMap::SetUp();
    // The random suffix keeps test processes running at the same time from sharing, and deleting,
    // one directory.
    root = std::filesystem::temp_directory_path() / ("post_war_test_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(root / "dat");
    // The install folder is a global that outlives the test, so its old value is kept here for
    // TearDown to put back.
    WideCopyN(savedInstall, 512, gInstallFolder);
    WideCopyN(gInstallFolder, 512, root.u16string().c_str());
    // China holds Scotland (6) with a unit in the field and one being built.
    gAreas[6].owner = PLAYER_CHI;
    chinese = Make(UNIT_INFANTRY, PLAYER_CHI, 6, 13);
    building = Make(UNIT_ARMOR, PLAYER_CHI, 6, 13);
    gUnits[building].buildArea = 6;
    // A unit still under construction has to change owner along with the one in the field.
    gUnits[building].buildRemaining = 3;
    gNationPlayer[13] = PLAYER_CHI;
    gNations[13].controller = PLAYER_CHI;
    gNations[13].atWar[PLAYER_GER] = 1;
    gNations[13].atWar[PLAYER_JAP] = 1;
    gNations[13].hostile = 1;
    gNations[9].originalController = PLAYER_UN;
    gNations[18].controller = PLAYER_NEU;
    // The two leanings start on either side of 3, at 1 and 6, and both must end at 3.
    gNeutralStatus.leaning[18] = 1;
    gNeutralStatus.leaning[13] = 6;
    for (uint32_t i = 0; i < 6; ++i) gPlayerOrder[i] = i + 1;
    // A leftover count of 3 shows that the switch empties the old victory rules even when there is
    // no file to replace them.
    gVictoryRules.count = 3;
  }

  void TearDown() override {
    WideCopyN(gInstallFolder, 512, savedInstall);
    std::filesystem::remove_all(root);
    EndOfWarMap::TearDown();
  }

  // Has to run before StartPostWarGame. Binary mode writes the line ends exactly as given on every
  // platform.
  void WriteRules(const std::string& text) {
    std::ofstream out(root / "dat" / "ostravopostwar.txt", std::ios::binary);
    out << text;
  }

  std::filesystem::path root;
  char16_t savedInstall[512] = {};
  uint32_t chinese = 0;
  uint32_t building = 0;
};

TEST_F(PostWarTest, TheSwitchSetsTheTwoCampsAgainstEachOther) {
  StartPostWarGame();
  // SetUp filled six places with 1 to 6, so the zeros prove that the old entries behind the three
  // remaining players are cleared.
  EXPECT_EQ(std::vector<uint32_t>(gPlayerOrder, gPlayerOrder + 7),
            (std::vector<uint32_t>{PLAYER_SOV, PLAYER_UN, PLAYER_NEU, 0, 0, 0, 0}));
  EXPECT_EQ(NextPlayer(PLAYER_SOV, 0), PLAYER_UN);
  EXPECT_EQ(NextPlayer(PLAYER_UN, 0), PLAYER_NEU);
  EXPECT_EQ(gAllyList[PLAYER_SOV], 1);
  EXPECT_EQ(gAllyList[PLAYER_CHI], 3);
  EXPECT_FALSE(SameSide(PLAYER_SOV, PLAYER_UN));
  // Without the rules file there are no victory entries.
  EXPECT_EQ(gVictoryRules.count, 0u);
  // China's forces and land go to Neutral, the unit being built too.
  EXPECT_EQ(gAreas[6].owner, PLAYER_NEU);
  EXPECT_EQ(gUnits[chinese].owner, PLAYER_NEU);
  EXPECT_EQ(gUnits[building].owner, PLAYER_NEU);
  EXPECT_EQ(std::vector<uint8_t>(gNations[13].atWar, gNations[13].atWar + 7), std::vector<uint8_t>(7, 0));
  EXPECT_EQ(gNations[13].hostile, 0);
  EXPECT_EQ(gNeutralStatus.leaning[13], 3u);
  // The Western Allies' nations are at war with the Soviet Union and back.
  EXPECT_EQ(gNations[9].atWar[PLAYER_SOV], 1);
  EXPECT_EQ(gNations[8].atWar[PLAYER_UN], 1);
  // Nation 1 is the counterpart to nation 9: the switch must not put every nation at war with the
  // Soviet Union.
  EXPECT_EQ(gNations[1].atWar[PLAYER_SOV], 0);
  EXPECT_EQ(gNations[9].originalController, 0u);
  EXPECT_EQ(gNeutralStatus.leaning[18], 3u);
  // Outside a network game nothing is sent.
  EXPECT_TRUE(gEndLog.unitsSent.empty());
  EXPECT_EQ(gEndLog.blocksSent, 0u);
}

TEST_F(PostWarTest, ThePostWarRulesFileSetsTheNewRules) {
  WriteRules("Victory(1, 2, 0, 50, 0)\nVictoryByStrat(1)\n");
  StartPostWarGame();
  ASSERT_EQ(gVictoryRules.count, 1u);
  EXPECT_EQ(gVictoryRules.sides[0], 1);
  // The 50 is the fourth argument of the Victory line and lands at index 2 of the first rule's
  // values.
  EXPECT_EQ(gVictoryRules.values[0][2], 50);
  EXPECT_EQ(gVictoryByStrat, 1);
}

TEST_F(PostWarTest, InANetworkGameTheChangedRecordsAreSent) {
  gNetGameActive = 1;
  gNetHost = 1;
  StartPostWarGame();
  // Units and nations are only searched for, so other records may be sent as well, while the area
  // list must be exactly area 6.
  for (uint32_t u : {chinese, building}) {
    EXPECT_NE(std::find(gEndLog.unitsSent.begin(), gEndLog.unitsSent.end(), u), gEndLog.unitsSent.end()) << u;
  }
  EXPECT_EQ(gEndLog.areasSent, std::vector<uint32_t>{6});
  for (uint32_t n : {8u, 9u, 13u}) {
    EXPECT_NE(std::find(gEndLog.nationsSent.begin(), gEndLog.nationsSent.end(), n), gEndLog.nationsSent.end()) << n;
  }
  EXPECT_EQ(gEndLog.blocksSent, 1u);
}

}  // namespace

namespace {

TEST_F(PostWarTest, ChinasAreasGoingToNeutralAreRecordedInTheHistory) {
  InitReplayRecorder();
  // The turn-start history is recorded while China still owns area 6, so Neutral can only show up
  // there if the switch records the change itself.
  RecordTurnStartHistory(PLAYER_SOV);
  StartPostWarGame();
  // Seeking to the largest 16-bit position frees the test from knowing how many entries the switch
  // adds.
  ReplaySeek(INT16_MAX, false);
  EXPECT_EQ(gReplayRecorder.shownOwner[6], PLAYER_NEU);
  FreeReplayRecorder();
}

}  // namespace
