// The Soviet front passes, garrison steps, reinforcement moves and
// build-ups on the shipped scenarios with the program's own hook
// installation (rules, interface, computer opponent, side plans): each step
// is called at the start of the Soviet Union's first movement phase, as its
// turn scripts call them, after the turn scratch is cleared. The steps end,
// take nothing from another player but by conquest, and leave no Soviet
// unit in land the Soviet Union does not hold once the end pass has run.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/scratch/turn_scratch.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/side_services.h"
#include "ai/sides/soviet/soviet_fronts.h"
#include "ai/sides/soviet/soviet_moves.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "game/startup/preferences.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/politics/war_readiness.h"
#include "rules/war_end/surrender.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

struct Snapshot {
  std::array<std::array<int32_t, UNIT_TYPE_SLOTS>, AREA_SLOTS> soviet{};
  std::array<uint32_t, AREA_SLOTS> owner{};
};

Snapshot Take() {
  RecomputeAreaStatus(0);
  Snapshot s;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    s.owner[a] = gAreas[a].owner;
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) s.soviet[a][t] = gAreas[a].unitCount[t][PLAYER_SOV];
  }
  return s;
}

class ShippedSovietSteps : public shipped_game::ShippedGameFixture {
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
  // Plays the game from its start to the beginning of the Soviet Union's
  // first movement phase, before its script runs.
  bool PlayToTheSovietMovementPhase() {
    for (int step = 0; step < 4000 && gPhase != PHASE_GAME_OVER && !HasFatalFailure(); ++step) {
      if (gCurrentPlayer == PLAYER_SOV && gPhase == PHASE_MOVEMENT) return true;
      UpdateGamePhase();
    }
    return false;
  }
  void StartAt(uint32_t scenario) {
    InstallTheProgram();
    ASSERT_TRUE(StartGame(scenario));
    keptDelay_ = gPrefs.words[PREF_MESSAGE_DELAY];
    gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
    ASSERT_TRUE(PlayToTheSovietMovementPhase());
    AiCheckPlanTablesOnce();
    AiClearTurnScratch();
    before_ = Take();
  }
  // The end pass, then the checks every step must meet.
  void EndAndCheck() {
    AiEndOfTurnCleanup(PLAYER_SOV);
    gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay_;
    after_ = Take();
    for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
      if (after_.owner[a] != before_.owner[a]) {
        EXPECT_EQ(after_.owner[a], PLAYER_SOV) << "area " << a;
      }
      if (after_.owner[a] == PLAYER_SOV || !IsMapArea(a) || gAreas[a].kind == AREA_KIND_SEA) continue;
      for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_SUPPLY; ++t) {
        EXPECT_EQ(after_.soviet[a][t], 0) << "Soviet units of type " << t << " in " << a;
      }
    }
  }
  int32_t Moved() const {
    int32_t moved = 0;
    for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
      for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_SUPPLY; ++t) moved += std::abs(after_.soviet[a][t] - before_.soviet[a][t]);
    }
    return moved;
  }

  uint32_t keptDelay_ = 0;
  Snapshot before_;
  Snapshot after_;
};

// Spring 1940 with the Soviet Union brought into the war by the rules'
// own entry at the turn change (as it comes in 1944 at the latest; the
// European Soviet areas thaw), so that the passes meet the German front.
TEST_F(ShippedSovietSteps, TheStepsAgainstTheAxisInSpring1940) {
  StartAt(1);
  ASSERT_EQ(gYear, 1940u);
  gYear = 1944;
  CheckWarEntry(PLAYER_SOV);
  gYear = 1940;
  ASSERT_NE(gNations[8].atWar[PLAYER_GER], 0);
  ASSERT_EQ(gAreas[114].frozen, 0);
  before_ = Take();
  SovietHomeDefence();
  SovietCoreGarrisons();
  SovietHold113To115();
  for (int32_t pass = 1; pass <= 4; ++pass) SovietWesternFrontPass(pass);
  EXPECT_EQ(SovietMainMoves(gAiTurnState), 0);
  SovietWestBuildUp();
  SovietShiftTo364();
  SovietGuardAgainstWa();
  EXPECT_EQ(gAiGarrisonTable[100].words[UNIT_INFANTRY], 5);
  EndAndCheck();
  EXPECT_GT(Moved(), 0) << "the main moves moved Soviet units along their pairs";
}

TEST_F(ShippedSovietSteps, TheStepsAgainstTheAlliesIn1946) {
  StartAt(2);
  ASSERT_EQ(gYear, 1946u);
  ASSERT_EQ(gTurn, 1u);
  SovietPostwarWestFront();
  // 364 is tripled whatever the battle for 66 gave.
  EXPECT_EQ(gAiGarrisonTable[364].words[0], 3);
  for (int32_t pass = 1; pass <= 4; ++pass) SovietFrontPassVsWa(pass);
  SovietShiftTo364VsWa();
  SovietBuildUpVsWa();
  SovietPostwarCoastDefence();
  SovietGuardAgainstWa();
  SovietCoreGarrisons();
  EXPECT_EQ(SovietFarEastBuildUp(gAiTurnState), 0);
  EndAndCheck();
  EXPECT_GT(Moved(), 0);
}

// The Soviet tables fit the shipped map: every id of its lists is a land
// area, and the factory refuges are areas of the map.
TEST_F(ShippedSovietSteps, TheSovietTablesHoldAgainstTheShippedMap) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  std::vector<std::string> found;
  for (const AiPlanTableFault& f : AiCheckPlanTables()) {
    if (f.table.rfind("Soviet", 0) != 0 || f.table == "Soviet defence chain") continue;
    found.push_back(f.table + " " + std::to_string(f.id) + ": " + f.what);
  }
  EXPECT_TRUE(found.empty()) << found.front();
  // 324, not the Australian 342, stands between 89 and 88 in the first
  // passes' lists: the three are neighbours on the map.
  EXPECT_TRUE(AreasAdjacent(89, 324));
  EXPECT_TRUE(AreasAdjacent(324, 88));
  EXPECT_EQ(gAreas[304].kind, AREA_KIND_SEA) << "304 is a sea: the eastern shuttle tests 307, its destination";
}

}  // namespace
