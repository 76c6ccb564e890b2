// The German plan's sea, front and campaign steps on the shipped 1939
// scenario with the program's own hook installation (rules, interface,
// computer opponent, side plans), every side left to the computer: the
// steps' fixed ids fit the shipped map, and run at the start of Germany's
// first movement phase they end, move German units only into areas
// Germany may stand in, and leave the steering they promise.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/german/german_fronts.h"
#include "ai/sides/german/german_sea_control.h"
#include "ai/sides/german/german_west_campaign.h"
#include "ai/sides/side_services.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

struct Snapshot {
  std::array<std::array<int32_t, UNIT_TYPE_SLOTS>, AREA_SLOTS> german{};
  std::array<uint32_t, AREA_SLOTS> owner{};
};

Snapshot Take() {
  RecomputeAreaStatus(0);
  Snapshot s;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    s.owner[a] = gAreas[a].owner;
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) s.german[a][t] = gAreas[a].unitCount[t][PLAYER_GER];
  }
  return s;
}

// German land and air units (types 1-11) standing in land Germany does not hold.
int32_t StrandedGermans(const Snapshot& s) {
  int32_t n = 0;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    if (!IsMapArea(a) || gAreas[a].kind == AREA_KIND_SEA || s.owner[a] == PLAYER_GER) continue;
    for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_SUPPLY; ++t) n += s.german[a][t];
  }
  return n;
}

class ShippedGermanSteps : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    gGameHooks.RefillUnitDice = RefillUnitDice;
  }
  void InstallTheProgram() {
    InstallRulesHooks();
    InstallInterfaceServices();
    InstallAiServices();
    InstallSidePlanServices();
    InstallSideScriptServices();
  }
  // Plays the game from its start to the beginning of Germany's first
  // movement phase (its script not yet run), then runs the German head.
  bool PlayToGermanMovement() {
    for (int step = 0; step < 4000 && gPhase != PHASE_GAME_OVER && !HasFatalFailure(); ++step) {
      if (gCurrentPlayer == PLAYER_GER && gPhase == PHASE_MOVEMENT) {
        uint32_t state[10] = {};
        if (!AiGermanBeforeHead(state)) return false;
        AiSideHead(AI_HOME_GERMANY);
        AiGermanHeadGlobals();
        return true;
      }
      UpdateGamePhase();
    }
    return false;
  }
  void SetUp() override {
    ShippedGameFixture::SetUp();
    keptDelay_ = gPrefs.words[PREF_MESSAGE_DELAY];
    gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
  }
  void TearDown() override {
    gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay_;
    ShippedGameFixture::TearDown();
  }
  uint32_t keptDelay_ = 0;
};

TEST_F(ShippedGermanSteps, TheStepsIdsFitTheShippedMap) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  std::vector<std::string> found;
  for (const AiPlanTableFault& f : AiCheckPlanTables()) {
    if (f.table.rfind("German", 0) != 0 || f.table.find("defence chain") != std::string::npos) continue;
    found.push_back(f.table + " " + std::to_string(f.id) + ": " + f.what);
  }
  EXPECT_EQ(found, std::vector<std::string>{});
}

TEST_F(ShippedGermanSteps, SeaControlAndFleetDeploymentIn1939) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  ASSERT_TRUE(PlayToGermanMovement());
  ASSERT_EQ(gYear, 1939u);
  const Snapshot before = Take();
  GermanSeaControl();
  GermanFleetDeployment();
  GermanCoastalDefence();
  const Snapshot after = Take();
  EXPECT_EQ(gAiNationFilter, AI_NATION_GERMANY) << "the fleet deployment's filter";
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    if (gAreas[a].kind == AREA_KIND_SEA) continue;
    EXPECT_EQ(after.owner[a], before.owner[a]) << "area " << a;
  }
  EXPECT_LE(StrandedGermans(after), StrandedGermans(before));
  // The Soviet Union holds 103 before 1943: the Baltic block sends warships
  // into 96 from the German ports.
  ASSERT_EQ(gAreas[103].owner, PLAYER_SOV);
  const int32_t warshipsIn96 = after.german[96][UNIT_HEAVY_FLEET] + after.german[96][UNIT_LIGHT_FLEET];
  EXPECT_GT(warshipsIn96, before.german[96][UNIT_HEAVY_FLEET] + before.german[96][UNIT_LIGHT_FLEET]);
  EXPECT_EQ(gAiGarrisonTable[96].words[UNIT_TRANSPORT_FLEET], 1) << "the Baltic station";
}

// Before the war with the Soviet Union the fronts take nothing from it: the
// eastern passes and blows are refused by the rules of war; with 63 in
// Western Allied hands the western defence does nothing and the
// south-eastern walk is the fleet deployment alone.
TEST_F(ShippedGermanSteps, TheFrontsIn1939TakeNothingFromTheSovietUnion) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  ASSERT_TRUE(PlayToGermanMovement());
  ASSERT_EQ(gNations[AI_NATION_GERMANY].atWar[PLAYER_SOV], 0);
  const Snapshot before = Take();
  GermanWesternDefence();
  for (int32_t mode = 1; mode <= 5; ++mode) GermanEasternFrontPass(mode);
  GermanEastAttacks();
  GermanEastSeaAndDefence();
  const Snapshot after = Take();
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    if (before.owner[a] != PLAYER_SOV) continue;
    EXPECT_EQ(after.owner[a], PLAYER_SOV) << "area " << a;
  }
  EXPECT_LE(StrandedGermans(after), StrandedGermans(before));
  EXPECT_EQ(gAiGarrisonTable[100].words[UNIT_INFANTRY], 5) << "every front pass wants 5 infantry in 100";
  ASSERT_EQ(gAreas[63].owner, PLAYER_UN) << "the western defence and the south-eastern walk wait for 63";
}

// The spring 1940 game: the western campaign and both invasions run with the
// program's operations in Germany's first movement phase and end, taking
// nothing from the Soviet Union and leaving no German unit in land it does
// not hold.
TEST_F(ShippedGermanSteps, TheWesternCampaignAndInvasionsInSpring1940) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(1));
  ASSERT_TRUE(PlayToGermanMovement());
  ASSERT_EQ(gYear, 1940u);
  const Snapshot before = Take();
  GermanWestCampaign();
  GermanInvadeArea25();
  GermanInvadeArea24();
  const Snapshot after = Take();
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    if (before.owner[a] != PLAYER_SOV) continue;
    EXPECT_EQ(after.owner[a], PLAYER_SOV) << "area " << a;
  }
  EXPECT_LE(StrandedGermans(after), StrandedGermans(before));
  // 65 is neutral in this game: the campaign is the two assault passes,
  // which take Western Allied areas of the list and nothing else.
  ASSERT_NE(before.owner[65], PLAYER_GER);
  int32_t moved = 0;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_SUBMARINE_FLEET; ++t) {
      moved += std::abs(after.german[a][t] - before.german[a][t]);
    }
    if (after.owner[a] == PLAYER_GER && before.owner[a] != PLAYER_GER) {
      EXPECT_EQ(before.owner[a], PLAYER_UN) << "area " << a;
    }
  }
  EXPECT_GT(moved, 0);
  EXPECT_EQ(gAiGarrisonTable[72].words[UNIT_INFANTRY], 0) << "no want table";
}

}  // namespace
