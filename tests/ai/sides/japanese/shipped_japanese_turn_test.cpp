// Japan's turn script in games of the shipped scenarios with the program's
// own hook installation (rules, interface, computer opponent, side plans)
// and every side left to the computer. The installed operations are only
// watched (each call is counted, then passed on): Japan's first movement
// phase of 1939 is the opening with its two attacks on 196, one draw of the
// main generator and one end pass; a spring 1940 turn runs the whole script
// with both draws and ends clean, at peace and at war with the Western
// Allies (every attack then goes to an enemy's area).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/japanese/japanese_offensive.h"
#include "ai/sides/japanese/japanese_opening.h"
#include "ai/sides/japanese/japanese_operations.h"
#include "ai/sides/japanese/japanese_plan.h"
#include "ai/sides/japanese/japanese_southern_front.h"
#include "ai/sides/side_services.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/politics/war_readiness.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

struct Watched {
  JapaneseOperations installed{};
  void (*installedAttack)(uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
  std::vector<std::string> attacksOn196;
  std::vector<std::string> attacksOnNonEnemies;  // area, owner and defender of each
  int attacks = 0;
  int draws = 0;
  int endPasses = 0;
  int scriptRuns = 0;
};
Watched gWatched;

void WatchedAttack(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind) {
  ++gWatched.attacks;
  const uint32_t owner = gAreas[area].owner;
  const bool atSea = gAreas[area].kind == AREA_KIND_SEA;
  // The prepared first blow may open the war on the Western Allies.
  const bool atWar =
      defender < PLAYER_COUNT && (gNations[AI_NATION_JAPAN].atWar[defender] != 0 || defender == PLAYER_UN);
  const bool enemy = defender != PLAYER_JAP && atWar && (atSea || owner == defender);
  if (!enemy) {
    gWatched.attacksOnNonEnemies.push_back(std::to_string(area) + " " + std::to_string(owner) + " " +
                                           std::to_string(defender));
  }
  if (area == 196) {
    gWatched.attacksOn196.push_back(std::to_string(attacker) + " " + std::to_string(defender) + " " +
                                    std::to_string(kind));
  }
  gWatched.installedAttack(area, attacker, defender, kind);
}

int32_t WatchedDraw(int32_t n) {
  ++gWatched.draws;
  return gWatched.installed.RandomBelow(n);
}

void WatchedEndPass(uint32_t player) {
  ++gWatched.endPasses;
  gWatched.installed.AiEndOfTurnCleanup(player);
}

void WatchedScript(uint32_t state[10]) {
  ++gWatched.scriptRuns;
  JapaneseTurnScript(state);
}

class ShippedJapaneseTurn : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    gGameHooks.RefillUnitDice = RefillUnitDice;
  }
  void TearDown() override {
    ResetJapaneseOperations();
    ResetJapaneseChinaOperations();
    ResetJapaneseSouthernOperations();
    ResetJapaneseOffensiveOperations();
    ShippedGameFixture::TearDown();
  }
  void InstallTheProgram() {
    InstallRulesHooks();
    InstallInterfaceServices();
    InstallAiServices();
    InstallSidePlanServices();
    InstallSideScriptServices();
    ASSERT_TRUE(gAiSidePlans.JapaneseTurnScript == JapaneseTurnScript) << "the script is installed, no stand-in";
    gWatched = Watched{};
    gWatched.installed = gJapaneseOperations;
    gWatched.installedAttack = gJapaneseChinaOperations.AttackArea;
    gJapaneseChinaOperations.AttackArea = WatchedAttack;
    gJapaneseSouthernOperations.AttackArea = WatchedAttack;
    gJapaneseOffensiveOperations.AttackArea = WatchedAttack;
    gJapaneseOperations.AttackArea = WatchedAttack;
    gJapaneseOperations.RandomBelow = WatchedDraw;
    gJapaneseOperations.AiEndOfTurnCleanup = WatchedEndPass;
    gAiSidePlans.JapaneseTurnScript = WatchedScript;
  }
  // Plays from the start until Japan's first movement phase has handed on.
  bool PlayJapansFirstMovement() {
    const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
    gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
    bool began = false;
    bool ended = false;
    for (int step = 0; step < 4000 && gPhase != PHASE_GAME_OVER && !HasFatalFailure(); ++step) {
      const uint32_t phase = gPhase;
      if (gCurrentPlayer == PLAYER_JAP && phase == PHASE_MOVEMENT) began = true;
      UpdateGamePhase();
      if (began && phase == PHASE_MOVEMENT && !(gCurrentPlayer == PLAYER_JAP && gPhase == PHASE_MOVEMENT)) {
        ended = true;
        break;
      }
    }
    gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
    return ended;
  }
  // No Japanese land or air unit is left in land Japan does not hold.
  static void ExpectNoneStrandedAbroad() {
    RecomputeAreaStatus(0);
    for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
      if (!IsMapArea(a) || gAreas[a].kind == AREA_KIND_SEA || gAreas[a].owner == PLAYER_JAP) continue;
      for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_SUPPLY; ++t) {
        EXPECT_LE(gAreas[a].unitCount[t][PLAYER_JAP], 0) << "area " << a << " type " << t;
      }
    }
  }
};

TEST_F(ShippedJapaneseTurn, TheFirstMovementPhaseOf1939IsTheOpeningOneDrawAndOneEndPass) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  ASSERT_EQ(gAreas[196].owner, PLAYER_CHI);
  ASSERT_TRUE(PlayJapansFirstMovement());
  ASSERT_EQ(gYear, 1939u);
  ASSERT_EQ(gTurn, 1u);
  EXPECT_EQ(gWatched.scriptRuns, 1) << "one call ends the phase";
  EXPECT_EQ(gAiTurnState[0], 0u);
  EXPECT_EQ(gWatched.attacksOn196, (std::vector<std::string>{"2 5 0", "2 5 0"}));
  EXPECT_EQ(gAreas[196].owner, PLAYER_JAP);
  EXPECT_EQ(gWatched.draws, 1);
  EXPECT_EQ(gWatched.endPasses, 1);
  EXPECT_EQ(gAiNationFilter, AI_NATION_JAPAN);
  EXPECT_EQ(gAiFocusArea, 211u);
  EXPECT_EQ(gAiJointTargets[1], 212u);
  EXPECT_TRUE(gWatched.attacksOnNonEnemies.empty());
  ExpectNoneStrandedAbroad();
}

TEST_F(ShippedJapaneseTurn, ASpring1940TurnRunsTheWholeScriptAndEndsClean) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(1));
  ASSERT_TRUE(PlayJapansFirstMovement());
  ASSERT_EQ(gYear, 1940u);
  ASSERT_EQ(gNations[AI_NATION_JAPAN].atWar[PLAYER_UN], 0);
  EXPECT_EQ(gWatched.scriptRuns, 1);
  EXPECT_EQ(gAiTurnState[0], 0u);
  EXPECT_EQ(gWatched.draws, 2) << "both draws of a full turn";
  EXPECT_EQ(gWatched.endPasses, 1);
  EXPECT_GE(gAiGarrisonTable[200].words[UNIT_INFANTRY], 3) << "Manchuria's infantry, raised by its garrison needs";
  const uint8_t posture = gAiPosture[PLAYER_JAP];
  EXPECT_TRUE(posture <= 10 || posture == 12 || posture == 50 || posture >= 99) << int{posture};
  EXPECT_TRUE(gWatched.attacksOnNonEnemies.empty());
  ExpectNoneStrandedAbroad();
}

// The same game once the United States have entered the war (the rules'
// own war entry at the readiness threshold): the war steps run, the turn
// still ends in one call with both draws and one end pass, and no attack
// went to an area of Japan or of a side it is not at war with.
TEST_F(ShippedJapaneseTurn, ASpring1940TurnAtWarWithTheWesternAllies) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(1));
  gWarReadinessUS[0] = gWarReadinessRules.usa[1];
  UsEntersWar();
  ASSERT_NE(gNations[AI_NATION_JAPAN].atWar[PLAYER_UN], 0);
  ASSERT_TRUE(PlayJapansFirstMovement());
  ASSERT_EQ(gYear, 1940u);
  EXPECT_EQ(gWatched.scriptRuns, 1);
  EXPECT_EQ(gAiTurnState[0], 0u);
  EXPECT_EQ(gWatched.draws, 2);
  EXPECT_EQ(gWatched.endPasses, 1);
  EXPECT_EQ(gAiTheatreFilter, 0u) << "set to 6 around one strike only";
  EXPECT_EQ(gAiReturnArea, 209u);
  EXPECT_GE(gWatched.attacks, 1) << "the attack on 197 at least";
  EXPECT_TRUE(gWatched.attacksOnNonEnemies.empty()) << gWatched.attacksOnNonEnemies.front();
  ExpectNoneStrandedAbroad();
}


// The whole war from the July 1939 game with every side at the computer:
// each of Japan's movement phases is one call of its script with one end
// pass, leaves no Japanese unit in land Japan does not hold, and every
// attack of the Japanese steps goes to an enemy. (Fewer game turns under
// the sanitizers.)
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kLastYear = 1940;
#else
constexpr uint32_t kLastYear = 1945;
#endif

TEST_F(ShippedJapaneseTurn, JapanIsPlayedThroughTheWholeWar) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
  gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
  int phases = 0;
  bool atWarSeen = false;
  for (long step = 0; step < 1000000 && gPhase != PHASE_GAME_OVER && gYear <= kLastYear && !HasFatalFailure();
       ++step) {
    const bool japansMovement = gCurrentPlayer == PLAYER_JAP && gPhase == PHASE_MOVEMENT;
    UpdateGamePhase();
    if (!japansMovement || (gCurrentPlayer == PLAYER_JAP && gPhase == PHASE_MOVEMENT)) continue;
    ++phases;
    atWarSeen = atWarSeen || gNations[AI_NATION_JAPAN].atWar[PLAYER_UN] != 0;
    ASSERT_EQ(gWatched.scriptRuns, phases) << gYear << "/" << gMonth << ": one call a phase";
    ASSERT_EQ(gWatched.endPasses, phases) << gYear << "/" << gMonth << ": one end pass a phase";
    ExpectNoneStrandedAbroad();
    if (HasFailure()) break;
  }
  gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
  EXPECT_GE(phases, static_cast<int>(4 * (kLastYear - 1939)));
  if (kLastYear >= 1942) {
    EXPECT_TRUE(atWarSeen) << "the Pacific war began";
  }
  EXPECT_TRUE(gWatched.attacksOnNonEnemies.empty()) << gWatched.attacksOnNonEnemies.front();
}

}  // namespace
