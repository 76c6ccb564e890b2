// Japan's front steps in games of the shipped scenarios with the program's
// own hook installation (rules, interface, computer opponent, side plans):
// each step runs inside Japan's movement phase in a script of the side
// frame, as the turn script calls it, and the fixed tables of these steps
// are checked against the shipped map.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/japanese/japanese_offensive.h"
#include "ai/sides/japanese/japanese_opening.h"
#include "ai/sides/japanese/japanese_southern_front.h"
#include "ai/sides/side_services.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/combat/battle_driver.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

using Counts = std::array<std::array<int32_t, UNIT_TYPE_SLOTS>, AREA_SLOTS>;

Counts JapaneseCounts() {
  RecomputeAreaStatus(0);
  Counts c{};
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) c[a][t] = gAreas[a].unitCount[t][PLAYER_JAP];
  }
  return c;
}

// The step under test, and what it did.
void (*gStep)() = nullptr;
int gStepRuns = 0;
std::vector<std::string> gAttacks;

void CountedAttack(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind) {
  gAttacks.push_back(std::to_string(area) + " " + std::to_string(attacker) + " " + std::to_string(defender) + " " +
                     std::to_string(kind));
  AttackArea(area, attacker, defender, kind);
}

AiStepEnd StepUnderTest(uint32_t, uint32_t*) {
  ++gStepRuns;
  if (gStep != nullptr) gStep();
  return AiStepEnd::Next;
}

constexpr AiSideStepFn kSteps[] = {StepUnderTest};
constexpr AiSideStepFn kTail[] = {AiEndPassSideStep};
constexpr AiSideScript kScript = {PLAYER_JAP, AI_HOME_JAPAN, AiJapanBeforeHead, AiJapanHeadGlobals,
                                  kSteps,     std::size(kSteps), kTail,          std::size(kTail)};

void ScriptWithTheStep(uint32_t state[10]) { AiRunSideScript(kScript, state); }

class ShippedJapaneseFronts : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    gGameHooks.RefillUnitDice = RefillUnitDice;
  }
  void TearDown() override {
    ResetJapaneseChinaOperations();
    ResetJapaneseSouthernOperations();
    ResetJapaneseOffensiveOperations();
    gStep = nullptr;
    ShippedGameFixture::TearDown();
  }
  void InstallTheProgram() {
    InstallRulesHooks();
    InstallInterfaceServices();
    InstallAiServices();
    InstallSidePlanServices();
    InstallSideScriptServices();
    gAiSidePlans.JapaneseTurnScript = ScriptWithTheStep;
    gJapaneseChinaOperations.AttackArea = CountedAttack;
    gJapaneseSouthernOperations.AttackArea = CountedAttack;
    gJapaneseOffensiveOperations.AttackArea = CountedAttack;
    gStepRuns = 0;
    gAttacks.clear();
  }
  // Plays from the start until Japan's first movement phase has handed
  // on; `before` is taken as that phase begins.
  bool PlayJapansFirstMovement(Counts& before) {
    const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
    gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
    bool began = false;
    bool ended = false;
    for (int step = 0; step < 4000 && gPhase != PHASE_GAME_OVER && !HasFatalFailure(); ++step) {
      const uint32_t phase = gPhase;
      if (!began && gCurrentPlayer == PLAYER_JAP && phase == PHASE_MOVEMENT) {
        before = JapaneseCounts();
        began = true;
      }
      UpdateGamePhase();
      if (began && phase == PHASE_MOVEMENT && !(gCurrentPlayer == PLAYER_JAP && gPhase == PHASE_MOVEMENT)) {
        ended = true;
        break;
      }
    }
    gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
    return ended;
  }
};

TEST_F(ShippedJapaneseFronts, TheFirstTurnOf1939AttacksArea196AndMovesTheFleetAndSupply) {
  InstallTheProgram();
  gStep = JapaneseOpening1939;
  ASSERT_TRUE(StartGame(0));
  ASSERT_EQ(gAreas[196].owner, PLAYER_CHI);
  Counts before;
  ASSERT_TRUE(PlayJapansFirstMovement(before));
  ASSERT_EQ(gYear, 1939u);
  ASSERT_EQ(gTurn, 1u);
  EXPECT_EQ(gStepRuns, 1) << "one pass ran the step";
  const Counts after = JapaneseCounts();
  const auto delta = [&](uint32_t area, uint32_t type) { return after[area][type] - before[area][type]; };
  // The air attack does not take 196; the land attack that follows the
  // moves of rows 14-21 does.
  EXPECT_EQ(gAttacks, (std::vector<std::string>{"196 2 5 0", "196 2 5 0"}));
  EXPECT_EQ(gAreas[196].owner, PLAYER_JAP);
  EXPECT_GT(after[196][UNIT_INFANTRY], 0);
  EXPECT_EQ(delta(213, UNIT_HEAVY_FLEET), std::min(3, before[209][UNIT_HEAVY_FLEET]));
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    if (!IsMapArea(a) || gAreas[a].kind == AREA_KIND_SEA || gAreas[a].owner == PLAYER_JAP) continue;
    EXPECT_LE(after[a][UNIT_SUPPLY], 0) << "no Japanese supply left in area " << a;
  }
}

// Japan's nations and the Western Allies' at war with each other, as a
// declaration puts them.
void JapanAndTheWesternAlliesAtWar() {
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
    if (gNationPlayer[n] == PLAYER_JAP) gNations[n].atWar[PLAYER_UN] = 1;
    if (gNationPlayer[n] == PLAYER_UN) gNations[n].atWar[PLAYER_JAP] = 1;
  }
}

void MainlandSteps() {
  JapaneseChinaFront(1);
  JapaneseOffensiveVsChina(gAiTurnState);
  JapaneseMovesTo1943();
}

void PacificWarSteps() {
  JapaneseAttackFromNeighbours();
  JapaneseReinforce193();
  JapaneseSouthernFrontPass(1);
  JapaneseOffensiveVsWa();
  JapanesePerimeterPass(2);
  JapaneseReinforceVsWa();
}

// Every attack a step ordered went to an area that was not Japan's, of a
// player at war with it; after the end pass no Japanese land unit stands in
// land Japan does not hold.
void ExpectCleanAttacksAndNoStrandedUnits(const Counts& after) {
  for (const std::string& a : gAttacks) {
    EXPECT_EQ(a.find(" 2 2 "), std::string::npos) << "an attack on Japan itself: " << a;
  }
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    if (!IsMapArea(a) || gAreas[a].kind == AREA_KIND_SEA || gAreas[a].owner == PLAYER_JAP) continue;
    for (uint32_t t = UNIT_INFANTRY; t <= UNIT_SUPPLY; ++t) EXPECT_LE(after[a][t], 0) << "area " << a << " type " << t;
  }
}

// The spring 1940 game: the China front, the offensive against China and
// the long chain in Japan's first movement phase, with the program's own
// operations; the phase ends and leaves nothing stranded.
TEST_F(ShippedJapaneseFronts, TheMainlandStepsOfASpring1940Turn) {
  InstallTheProgram();
  gStep = MainlandSteps;
  ASSERT_TRUE(StartGame(1));
  Counts before;
  ASSERT_TRUE(PlayJapansFirstMovement(before));
  ASSERT_EQ(gYear, 1940u);
  EXPECT_EQ(gStepRuns, 1);
  EXPECT_EQ(gAiTurnState[0], 0u);
  EXPECT_EQ(gAiStagingArea, 209u);
  const Counts after = JapaneseCounts();
  ExpectCleanAttacksAndNoStrandedUnits(after);
  int32_t moved = 0;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    for (uint32_t t = 1; t <= UNIT_SUPPLY; ++t) moved += std::abs(after[a][t] - before[a][t]);
  }
  EXPECT_GT(moved, 0) << "Japan moved";
  if (gAreas[199].owner == PLAYER_JAP) {
    EXPECT_EQ(gAiGarrisonTable[199].words[UNIT_MILITIA], static_cast<int32_t>(gAreas[199].population));
  }
}

// The same game with Japan and the Western Allies at war from the start:
// the island attacks, the southern front, the offensive and the perimeter
// run with the program's operations, and the phase ends.
TEST_F(ShippedJapaneseFronts, ThePacificWarStepsInAGameAtWarWithTheWesternAllies) {
  InstallTheProgram();
  gStep = PacificWarSteps;
  ASSERT_TRUE(StartGame(1));
  JapanAndTheWesternAlliesAtWar();
  Counts before;
  ASSERT_TRUE(PlayJapansFirstMovement(before));
  EXPECT_EQ(gStepRuns, 1);
  EXPECT_EQ(gAiTurnState[0], 0u);
  EXPECT_EQ(gAiReturnArea, 209u);
  // The joint pair was re-chosen (Japan holds 212) and the focus follows
  // it; the walk left a base of its route as the staging area.
  EXPECT_EQ(gAiJointTargets[0], 211u);
  EXPECT_EQ(gAiJointTargets[1], 212u);
  EXPECT_EQ(gAiFocusArea, 211u);
  const std::vector<uint32_t> routeTargets(kJapaneseRouteTargets.ids, kJapaneseRouteTargets.ids + kJapaneseRouteTargets.count);
  EXPECT_NE(std::find(routeTargets.begin(), routeTargets.end(), gAiStagingArea), routeTargets.end()) << gAiStagingArea;
  ExpectCleanAttacksAndNoStrandedUnits(JapaneseCounts());
}

// The tables of these steps against the shipped map, as the check at the
// start of a game sees them.
TEST_F(ShippedJapaneseFronts, TheFixedTablesHoldAgainstTheShippedMap) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  std::vector<std::string> found;
  for (const AiPlanTableFault& f : AiCheckPlanTables()) {
    if (f.table.rfind("Japanese", 0) != 0) continue;
    found.push_back(f.table + " " + std::to_string(f.id) + ": " + f.what);
  }
  EXPECT_EQ(found, std::vector<std::string>{});
}

}  // namespace
