// Germany's first movement phase in a new game of the 1939 scenario, with
// the program's own hook installation (rules, interface, computer opponent,
// side plans) and every side left to the computer: units from 67 and 69
// enter 68 before the one attack on it, and the phase ends in one pass; the
// same for the spring 1940 game, before and after Vichy. The German tables
// hold against the shipped map.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/german/german_step_ops.h"
#include "ai/sides/german/german_turn_script.h"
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

struct Seen {
  std::vector<std::string> events;
  int passes = 0;
  int into68From67 = 0;
  int into68From69 = 0;
  int sends = 0;
};
Seen gSeen;
GermanStepOps gReal;
AiTurnScriptFn gRealScript = nullptr;

int32_t WatchedSend(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n) {
  const int32_t moved = gReal.AiSendUnits(to, from, player, type, n);
  ++gSeen.sends;
  if (to == 68 && from == 67) gSeen.into68From67 += moved;
  if (to == 68 && from == 69) gSeen.into68From69 += moved;
  if (to == 68 && moved > 0) gSeen.events.push_back("enter " + std::to_string(from));
  return moved;
}

void WatchedAttack(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind) {
  gSeen.events.push_back("attack " + std::to_string(area));
  gReal.AttackArea(area, attacker, defender, kind);
}

void WatchedScript(uint32_t state[10]) {
  ++gSeen.passes;
  gRealScript(state);
}

class ShippedGermanTurn : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    gGameHooks.RefillUnitDice = RefillUnitDice;
  }
  void TearDown() override {
    ResetGermanStepOps();
    ShippedGameFixture::TearDown();
  }
  void InstallTheProgram() {
    InstallRulesHooks();
    InstallInterfaceServices();
    InstallAiServices();
    InstallSidePlanServices();
    InstallSideScriptServices();
  }
  // Watches the real operations: each call goes on to them.
  static void Watch() {
    gSeen = Seen{};
    gReal = gGermanStepOps;
    gGermanStepOps.AiSendUnits = WatchedSend;
    gGermanStepOps.AttackArea = WatchedAttack;
    gRealScript = gAiSidePlans.GermanTurnScript;
    gAiSidePlans.GermanTurnScript = WatchedScript;
  }
  bool PlayToGermanysFirstMovementEnd() {
    bool began = false;
    for (int step = 0; step < 4000 && gPhase != PHASE_GAME_OVER && !HasFatalFailure(); ++step) {
      const uint32_t phase = gPhase;
      if (gCurrentPlayer == PLAYER_GER && phase == PHASE_MOVEMENT) began = true;
      UpdateGamePhase();
      if (began && phase == PHASE_MOVEMENT && gCurrentPlayer == PLAYER_GER && gPhase != PHASE_MOVEMENT) return true;
    }
    return false;
  }
};

TEST_F(ShippedGermanTurn, UnitsEnter68From67And69BeforeOneAttackAndThePhaseEndsInOnePass) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  ASSERT_EQ(gAiSidePlans.GermanTurnScript, &GermanTurnScript) << "the program installs the German script";
  Watch();
  const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
  gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
  ASSERT_TRUE(PlayToGermanysFirstMovementEnd());
  gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
  EXPECT_EQ(gYear, 1939u);
  EXPECT_EQ(gTurn, 1u);
  EXPECT_EQ(gSeen.passes, 1) << "one call ends the phase";
  EXPECT_EQ(gAiTurnState[0], 0u);
  EXPECT_GT(gSeen.into68From67, 0);
  EXPECT_GT(gSeen.into68From69, 0);
  std::vector<std::string> at68;
  for (const std::string& e : gSeen.events) {
    if (e.rfind("enter", 0) == 0 || e == "attack 68") at68.push_back(e);
  }
  ASSERT_FALSE(at68.empty());
  EXPECT_EQ(at68.back(), "attack 68") << "every unit entered before the attack";
  EXPECT_EQ(std::count(at68.begin(), at68.end(), std::string("attack 68")), 1);
}

// The spring 1940 game, as it stands and with Vichy set up at its start (so
// that the whole script runs: the post-Vichy campaign, the western campaign,
// sea control, the naval war, strikes and the closing return passes), with
// the program's operations: the phase ends in one pass and leaves no German
// unit in land it does not hold.
TEST_F(ShippedGermanTurn, ASpring1940PhaseEndsInOnePassAndClean) {
  int sends[2] = {};
  for (const bool vichy : {false, true}) {
    SCOPED_TRACE(vichy ? "with Vichy" : "before Vichy");
    InstallTheProgram();
    ASSERT_TRUE(StartGame(1));
    if (vichy) gVichyCreated = 1;
    Watch();
    const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
    gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
    ASSERT_TRUE(PlayToGermanysFirstMovementEnd());
    gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
    ASSERT_EQ(gYear, 1940u);
    sends[vichy ? 1 : 0] = gSeen.sends;
    EXPECT_EQ(gSeen.passes, 1);
    EXPECT_EQ(gAiTurnState[0], 0u);
    RecomputeAreaStatus(0);
    for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
      if (!IsMapArea(a) || gAreas[a].kind == AREA_KIND_SEA || gAreas[a].owner == PLAYER_GER) continue;
      for (uint32_t t = UNIT_TACTICAL_BOMBER; t <= UNIT_SUPPLY; ++t) {
        EXPECT_EQ(gAreas[a].unitCount[t][PLAYER_GER], 0) << "area " << a << " type " << t;
      }
    }
    ResetGermanStepOps();
  }
  EXPECT_GT(sends[1], sends[0]) << "with Vichy the later steps send units too";
}

// The German tables against the shipped map, as the check at the start of
// a game sees them.
TEST_F(ShippedGermanTurn, TheGermanTablesHoldAgainstTheShippedMap) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  std::vector<std::string> found;
  for (const AiPlanTableFault& f : AiCheckPlanTables()) {
    if (f.table.rfind("German", 0) != 0 || f.table.find("defence chain") != std::string::npos) continue;
    found.push_back(f.table + " " + std::to_string(f.id) + ": " + f.what);
  }
  EXPECT_EQ(found, std::vector<std::string>{});
}

}  // namespace
