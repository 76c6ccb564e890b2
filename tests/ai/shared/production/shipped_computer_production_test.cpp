// A new game of the 1939 scenario with the program's own hook installation
// (rules, interface, computer opponent, as the program starts) and every
// side left to the computer plays ten turns: every computer side builds and
// researches in its production phase, and what it builds shows among the
// production summary's units under construction.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/production/build_lists.h"
#include "ai/shared/production/computer_production.h"
#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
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
#include "tests/game/game_fixture.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "tools/scencheck/scencheck.h"
#include "ui/frame/ui_hooks.h"

namespace {

class ShippedComputerProduction : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    gGameHooks.RefillUnitDice = RefillUnitDice;
  }

  // A new game of the 1939 scenario (list entry 0) with every side left to
  // the computer.
  bool Start1939() { return StartGame(0); }
};

// The production summary's count of the player's units under construction
// (every area).
int32_t SummaryUnitsUnderConstruction(uint32_t player) {
  int32_t n = 0;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& r = gUnits[id];
    if (IsLiveUnit(id) && r.owner == player && IsMapArea(r.buildArea) && r.area == 0 &&
        static_cast<int32_t>(r.buildRemaining) > 0) {
      ++n;
    }
  }
  return n;
}

int64_t ResearchPointsHeld(uint32_t player) {
  int64_t sum = 0;
  for (uint32_t t = 1; t < UNIT_FREE_SLOT; ++t) {
    for (uint32_t a = 1; a < ATTRIBUTE_COUNT; ++a) sum += gUnitTypes[t].sets[UNIT_SET_RESEARCH + player][a];
  }
  return sum;
}

TEST_F(ShippedComputerProduction, EveryComputerSideBuildsAndResearchesInTenTurns) {
  InstallRulesHooks();
  InstallInterfaceServices();
  InstallAiServices();
  ASSERT_TRUE(Start1939());
  const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
  gPrefs.words[PREF_MESSAGE_DELAY] = 2000;

  std::map<uint32_t, std::set<uint32_t>> builtIn;       // player: turns it built in
  std::map<uint32_t, std::set<uint32_t>> researchedIn;  // player: turns it researched in
  int32_t buildingBefore = 0;
  int64_t researchBefore = 0;
  int productionPasses = 0;
  for (int step = 0; step < 40000 && gTurn <= 10 && gPhase != PHASE_GAME_OVER && !HasFatalFailure(); ++step) {
    const uint32_t player = gCurrentPlayer;
    const uint32_t phase = gPhase;
    if (phase == PHASE_PRODUCTION && gAiTurnState[0] == 1) {
      buildingBefore = SummaryUnitsUnderConstruction(player);
      researchBefore = ResearchPointsHeld(player);
    }
    UpdateGamePhase();
    if (phase == PHASE_PRODUCTION) ++productionPasses;
    if (phase == PHASE_PRODUCTION && gPhase == PHASE_PRODUCTION_END) {
      if (SummaryUnitsUnderConstruction(player) > buildingBefore) builtIn[player].insert(gTurn);
      if (ResearchPointsHeld(player) > researchBefore) researchedIn[player].insert(gTurn);
      for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) {
        EXPECT_LE(gBuiltCount[player][t], 12000u) << "player " << player << " type " << t;
      }
    }
  }
  gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
  EXPECT_GT(gTurn, 10u) << "ten turns were played";
  EXPECT_GT(productionPasses, 0);
  // Japan and China are at war from the start and build up to their last
  // points; Japan's research comes from its side's own plan, China's plan
  // orders none.
  for (uint32_t p = PLAYER_GER; p <= PLAYER_CHI; ++p) {
    EXPECT_GE(builtIn[p].size(), 8u) << "player " << p << " built in too few turns";
    if (p != PLAYER_CHI) {
      EXPECT_GE(researchedIn[p].size(), 5u) << "player " << p << " researched in too few turns";
    }
    std::string turns;
    for (uint32_t t : builtIn[p]) turns += " " + std::to_string(t);
    std::string research;
    for (uint32_t t : researchedIn[p]) research += " " + std::to_string(t);
    std::printf("player %u built in turns%s; researched in turns%s\n", p, turns.c_str(), research.c_str());
  }
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (IsLiveUnit(id)) {
      ASSERT_LT(gUnits[id].owner, PLAYER_COUNT);
    }
  }
}

// A side whose Computer Production option is off is left to the production
// screen: its production phase waits for a person and the tally never runs
// for it (Germany moves first in 1939: no tally has run before).
TEST_F(ShippedComputerProduction, ASideWithoutComputerProductionIsNotTallied) {
  InstallRulesHooks();
  InstallInterfaceServices();
  InstallAiServices();
  ASSERT_TRUE(Start1939());
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_PRODUCTION] = 0;
  const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
  gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
  int waits = 0;
  for (int step = 0; step < 400 && !HasFatalFailure(); ++step) {
    if (gPhase == PHASE_PRODUCTION && gCurrentPlayer == PLAYER_GER && ++waits > 5) break;
    UpdateGamePhase();
  }
  gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
  ASSERT_EQ(gPhase, PHASE_PRODUCTION);
  ASSERT_EQ(gCurrentPlayer, PLAYER_GER);
  EXPECT_EQ(gAiTurnState[0], 1u) << "the stages wait where the phase start put them";
  uint32_t tallied = 0;
  for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) tallied += gAiUnitTally[PLAYER_GER][t];
  EXPECT_EQ(tallied, 0u);
}

// A game saved between two passes of the tally goes on from the stored unit
// or area after a load and ends with the tallies of the game that was not
// saved.
TEST_F(ShippedComputerProduction, ATallySavedBetweenPassesEndsAsItWouldHave) {
  InstallRulesHooks();
  InstallInterfaceServices();
  InstallAiServices();
  ASSERT_TRUE(Start1939());
  const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
  gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
  for (int step = 0; step < 400 && !(gPhase == PHASE_PRODUCTION && gAiTurnState[0] == 3 && gAiTurnState[1] > 1);
       ++step) {
    UpdateGamePhase();
  }
  ASSERT_EQ(gPhase, PHASE_PRODUCTION);
  ASSERT_EQ(gAiTurnState[0], 3u) << "the area stage stopped between two passes";
  const uint32_t player = gCurrentPlayer;
  const uint32_t nextArea = gAiTurnState[1];
  ASSERT_GT(nextArea, 1u);

  char16_t install[FOLDER_NAME_CHARACTERS];
  WideCopyN(install, FOLDER_NAME_CHARACTERS, gInstallFolder);
  TempInstallFolder folder("tally_save_", {"dat/save"});
  ASSERT_TRUE(SaveGame(u"tally")) << static_cast<int>(gLastSaveLoadError);
  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, install);

  auto finishTally = [] {
    for (int pass = 0; pass < 100 && gAiTurnState[0] != 4; ++pass) UpdateGamePhase();
    std::vector<uint8_t> bytes;
    auto add = [&](const void* p, size_t n) {
      bytes.insert(bytes.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
    };
    add(gAiUnitTally, sizeof gAiUnitTally);
    add(gAiUnitTallyUnfrozen, sizeof gAiUnitTallyUnfrozen);
    add(gBuiltCount, sizeof gBuiltCount);
    add(gAiAreaTally, sizeof gAiAreaTally);
    add(&gAiSupplyReserve, sizeof gAiSupplyReserve);
    return bytes;
  };
  const std::vector<uint8_t> unbroken = finishTally();
  ASSERT_EQ(gAiTurnState[0], 4u);

  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, folder.Root().u16string().c_str());
  ASSERT_TRUE(LoadGame(u"tally", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, install);
  EXPECT_EQ(gCurrentPlayer, player);
  EXPECT_EQ(gPhase, PHASE_PRODUCTION);
  EXPECT_EQ(gAiTurnState[0], 3u);
  EXPECT_EQ(gAiTurnState[1], nextArea);
  EXPECT_EQ(finishTally(), unbroken);
  gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
}

}  // namespace
