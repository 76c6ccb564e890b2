// A new game of the 1939 scenario with the program's own hook installation
// (rules, interface, computer opponent) and every side left to the computer:
// each side's movement phase runs through AiTakeTurn and its side script
// (the stand-ins until the side plans land), ends, and hands on to
// production; the records stay whole and no unit is left at sea without a
// ship.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/production/build_lists.h"
#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game/save/political_event.h"
#include "game/save/save_game.h"
#include "game/startup/load_progress.h"
#include "game/startup/preferences.h"
#include "game/startup/rule_conditions.h"
#include "game/state/hooks.h"
#include "game/state/new_game.h"
#include "rules/combat/combat_services.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tools/scencheck/scencheck.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

using shipped_game::kDat;

class ShippedComputerPhase : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    gGameHooks.RefillUnitDice = RefillUnitDice;
  }

  // A new game of the 1939 scenario (list entry 0) with every side left to
  // the computer.
  bool Start1939() { return StartGame(0); }
};

TEST_F(ShippedComputerPhase, EverySidesMovementPhaseEndsThroughTheComputerOpponent) {
  InstallRulesHooks();
  InstallInterfaceServices();
  InstallAiServices();
  ASSERT_EQ(gAiHooks.AiTakeTurn(PLAYER_NEU, gAiTurnState), 0u) << "the computer opponent's entry is installed";
  ASSERT_GE(gScenarioCount, 1u);
  ASSERT_EQ(std::string(gScenarioFiles[0], gScenarioFiles[0] + WideLength(gScenarioFiles[0])), "regions39.txt");
  ASSERT_TRUE(Start1939());
  // No window shows the event messages here: with the default message
  // delay they still hold no wait.
  const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
  gPrefs.words[PREF_MESSAGE_DELAY] = 2000;

  // The players whose movement phase handed on to production, in order, and
  // the passes each took.
  std::vector<uint32_t> ended;
  std::vector<std::pair<uint32_t, uint32_t>> at{{gCurrentPlayer, gPhase}};
  int passes = 0;
  for (int step = 0; step < 2000 && gTurn == 1 && gPhase != PHASE_GAME_OVER && !HasFatalFailure(); ++step) {
    const uint32_t player = gCurrentPlayer;
    const uint32_t phase = gPhase;
    UpdateGamePhase();
    if (phase == PHASE_MOVEMENT) ++passes;
    if (phase == PHASE_MOVEMENT && gPhase == PHASE_PRODUCTION_START && gCurrentPlayer == player) {
      ended.push_back(player);
      EXPECT_EQ(gAiTurnState[0], 0u) << "player " << player;
    }
  }
  EXPECT_EQ(ended, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(gTurn, 2u) << "the game turn went round";
  EXPECT_LE(passes, 10) << "each stand-in script ends its phase on its first pass";
  gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;

  // The frame's head assigned the theatres on turn 1; the clean-up left no
  // land or supply unit at sea without a ship of its owner.
  EXPECT_EQ(gAreas[290].theatre, 6);
  EXPECT_EQ(gAreas[1].theatre, 2);
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsLiveUnit(id) || !IsMapArea(u.area) || gAreas[u.area].kind != AREA_KIND_SEA) continue;
    if (u.owner < PLAYER_GER || u.owner > PLAYER_CHI || u.type < UNIT_INFANTRY || u.type > UNIT_SUPPLY) continue;
    int32_t ships = 0;
    for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_SUBMARINE_FLEET; ++t) ships += gAreas[u.area].unitCount[t][u.owner];
    EXPECT_GT(ships, 0) << "unit " << id << " of player " << u.owner << " at sea in area " << u.area;
  }
}

// The shipped scenario's build and research lines reach the computer
// opponent's lists whole, and a new game replaces what the last one left.
TEST_F(ShippedComputerPhase, TheShippedBuildAndResearchLinesFillTheLists) {
  InstallAiServices();
  AddAiBuildEntry(PLAYER_GER, UNIT_INFANTRY, AI_BUILD_ORDER);  // left from an earlier game
  ResetGameState();
  ASSERT_TRUE(Start1939());
  uint32_t buildLines = 0;
  uint32_t researchLines = 0;
  std::ifstream in(kDat / "ai39.txt");
  for (std::string line; std::getline(in, line);) {
    buildLines += line.rfind("AI_BUILD", 0) == 0 ? 1 : 0;
    researchLines += line.rfind("AI_RESEARCH", 0) == 0 ? 1 : 0;
  }
  ASSERT_GT(buildLines, 0u);
  EXPECT_EQ(gAiBuildList.count, buildLines);
  EXPECT_EQ(gAiResearchList.count, researchLines);
  EXPECT_EQ(gAiBuildList.records[0].player, PLAYER_GER);
  gYear = 1942;
  EXPECT_TRUE(AiBuildRestricted(PLAYER_GER, UNIT_CARRIER_FLEET, 0)) << "no German carriers before 1943";
  EXPECT_FALSE(AiBuildRestricted(PLAYER_GER, UNIT_HEAVY_FLEET, 0));
  ResetGameState();
  EXPECT_EQ(gAiBuildList.count, 0u);
}

}  // namespace
