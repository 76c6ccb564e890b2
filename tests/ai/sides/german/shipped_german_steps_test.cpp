// The German plan's sea, front and campaign steps on the shipped 1939
// scenario with the program's own hook installation (rules, interface,
// computer opponent, side plans), every side left to the computer: the
// steps' fixed ids fit the shipped map, and run at the start of Germany's
// first movement phase they end, move German units only into areas
// Germany may stand in, and leave the steering they promise.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/german/german_sea_control.h"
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

}  // namespace
