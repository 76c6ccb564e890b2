#pragma once
// The set-up shared by the tests that play the game's own scenarios as the
// program does: the build's dat folder as the install folder, every hook
// table back at its stand-ins around each test, the scenario list read as
// the main menu reads it, and a new game started as the main menu starts one
// with every side left to the computer. A test installs the services it
// plays with (rules, interface, computer opponent) in InstallHooks() or in
// its body.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "ai/shared/frame/side_plans.h"
#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/records.h"
#include "game/records/research_tables.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/political_event.h"
#include "game/save/save_game.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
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
#include "tools/scencheck/scencheck.h"

namespace shipped_game {

namespace fs = std::filesystem;

inline const fs::path kDat = OSTRAVO_MAP_DAT;

// Every hook table these tests install into, back at its stand-ins.
inline void ResetEveryHookTable() {
  ResetGameHooks();
  ResetScenarioHooks();
  ResetPoliticalEventHooks();
  ResetTurnHooks();
  ResetInterfaceHooks();
  ResetAiHooks();
  ResetNetHooks();
  ResetSaveHooks();
  ResetLoadProgressHooks();
  ResetRuleActionHooks();
  ResetCombatServiceHooks();
  ResetAiSidePlans();
}

// The tables a finished game leaves behind, cleared as for a fresh start.
inline void ClearGame() {
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(&gTurnState, 0, sizeof gTurnState);
  std::memset(gUnits, 0, sizeof gUnits);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gNations, 0, sizeof gNations);
  std::memset(gNationNames, 0, sizeof gNationNames);
  std::memset(gPlayerStates, 0, sizeof gPlayerStates);
  std::memset(gUnitTypes, 0, sizeof gUnitTypes);  // they hold each player's research points
  std::memset(gResearchAdjust, 0, sizeof gResearchAdjust);
  std::memset(gPlayerOrder, 0, sizeof gPlayerOrder);
  std::memset(&gSelection, 0, sizeof gSelection);
  ClearPoliticalEvents();
  ClearMessages();
  gUnitCount = 0;
  gUnitFreeHead = 0;
  gUnitListDamageCount = 0;
  gPopMultiplier = 1;
}

// The scenario list as the checker reads it: file and player order of each entry.
inline std::vector<scencheck::ListedScenario> ListedScenarios() {
  std::vector<scencheck::Problem> problems;
  return scencheck::ReadScenarioList(kDat, &problems).scenarios;
}

// The default set-up records with every side left to the computer (its moves
// and its production), supply on the map or banked.
inline void SetEverySideToTheComputer(bool advancedSupply) {
  std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
  SetDefaultPlayerSetup();
  std::memcpy(gPlayers, gPlayerSetup, sizeof gPlayerSetup);
  for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) {
    gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
    gPlayers[p].words[OPTION_COMPUTER_PRODUCTION] = 1;
    gPlayers[p].words[OPTION_ADVANCED_SUPPLY] = advancedSupply ? 1 : 0;
    gPlayerAutoFlag[p] = 1;
  }
}

// The player order of list entry `index`.
inline void SetListedPlayerOrder(const std::vector<scencheck::ListedScenario>& listed, uint32_t index) {
  for (const scencheck::ListedScenario& s : listed) {
    if (s.index != static_cast<int32_t>(index)) continue;
    for (size_t i = 0; i < s.order.size() && i < PLAYER_COUNT; ++i) gPlayerOrder[i] = static_cast<uint32_t>(s.order[i]);
  }
}

class ShippedGameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    WideCopyN(savedInstall_, FOLDER_NAME_CHARACTERS, gInstallFolder);
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, fs::absolute(kDat).parent_path().u16string().c_str());
    ResetEveryHookTable();
    InstallHooks();
    InitReplayRecorder();
    gRunning = 1;
    std::memset(gScenarioFiles, 0, sizeof gScenarioFiles);
    gScenarioCount = 0;
    LoadScenarioList();
    listed_ = ListedScenarios();
  }

  void TearDown() override {
    ClearMessages();
    FreeReplayRecorder();
    ResetEveryHookTable();
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, savedInstall_);
  }

  // What the test plays with, installed before the scenario list is read.
  // By default what start-up installs for the event list.
  virtual void InstallHooks() {
    gScenarioHooks.AddMessage = AddMessage;
    gPoliticalEventHooks.AddMessage = AddMessage;
  }

  // A new game of list entry `index` as the main menu starts it, every side
  // left to the computer, in the entry's player order, at the turn start of
  // the first side.
  bool StartGame(uint32_t index, bool advancedSupply = true) {
    ClearGame();
    gAreaCount = scencheck::MapAreaCount(kDat);
    SetEverySideToTheComputer(advancedSupply);
    SetListedPlayerOrder(listed_, index);
    gSelectedScenario = index;
    const bool ok = NewGame();
    gCurrentPlayer = PlayerInOrder(0);
    gPhase = PHASE_TURN_START;
    return ok;
  }

  std::vector<scencheck::ListedScenario> listed_;
  char16_t savedInstall_[FOLDER_NAME_CHARACTERS] = {};
};

}  // namespace shipped_game
