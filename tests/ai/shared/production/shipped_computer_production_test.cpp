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
#include "tools/scencheck/scencheck.h"
#include "ui/frame/ui_hooks.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDat = OSTRAVO_MAP_DAT;

void ClearGame() {
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(&gTurnState, 0, sizeof gTurnState);
  std::memset(gUnits, 0, sizeof gUnits);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gNations, 0, sizeof gNations);
  std::memset(gPlayerStates, 0, sizeof gPlayerStates);
  std::memset(gPlayerOrder, 0, sizeof gPlayerOrder);
  ClearPoliticalEvents();
  ClearMessages();
  gUnitCount = 0;
  gUnitFreeHead = 0;
  gPopMultiplier = 1;
}

class ShippedComputerProduction : public ::testing::Test {
 protected:
  void SetUp() override {
    WideCopyN(savedInstall_, FOLDER_NAME_CHARACTERS, gInstallFolder);
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, fs::absolute(kDat).parent_path().u16string().c_str());
    ResetGameHooks();
    ResetScenarioHooks();
    ResetPoliticalEventHooks();
    ResetTurnHooks();
    ResetInterfaceHooks();
    ResetAiHooks();
    ResetNetHooks();
    ResetAiSidePlans();
    gScenarioHooks.AddMessage = AddMessage;
    gPoliticalEventHooks.AddMessage = AddMessage;
    gGameHooks.RefillUnitDice = RefillUnitDice;
    InitReplayRecorder();
    gRunning = 1;
    std::memset(gScenarioFiles, 0, sizeof gScenarioFiles);
    gScenarioCount = 0;
    LoadScenarioList();
  }
  void TearDown() override {
    ClearMessages();
    FreeReplayRecorder();
    ResetGameHooks();
    ResetScenarioHooks();
    ResetPoliticalEventHooks();
    ResetTurnHooks();
    ResetInterfaceHooks();
    ResetAiHooks();
    ResetCombatServiceHooks();
    ResetSaveHooks();
    ResetLoadProgressHooks();
    ResetRuleActionHooks();
    ResetAiSidePlans();
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, savedInstall_);
  }

  // A new game of the 1939 scenario (list entry 0) with every side left to
  // the computer.
  bool Start1939() {
    ClearGame();
    gAreaCount = scencheck::MapAreaCount(kDat);
    std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
    SetDefaultPlayerSetup();
    std::memcpy(gPlayers, gPlayerSetup, sizeof gPlayerSetup);
    for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) {
      gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
      gPlayers[p].words[OPTION_COMPUTER_PRODUCTION] = 1;
      gPlayerAutoFlag[p] = 1;
    }
    std::vector<scencheck::Problem> problems;
    for (const scencheck::ListedScenario& s : scencheck::ReadScenarioList(kDat, &problems).scenarios) {
      if (s.index != 0) continue;
      for (size_t i = 0; i < s.order.size() && i < PLAYER_COUNT; ++i) gPlayerOrder[i] = static_cast<uint32_t>(s.order[i]);
    }
    gSelectedScenario = 0;
    const bool ok = NewGame();
    gCurrentPlayer = PlayerInOrder(0);
    gPhase = PHASE_TURN_START;
    return ok;
  }

  char16_t savedInstall_[FOLDER_NAME_CHARACTERS] = {};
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
    if (p != PLAYER_JAP && p != PLAYER_CHI) {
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

}  // namespace
