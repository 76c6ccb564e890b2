// The reach fills and the threat measures on a new game of the shipped 1939
// scenario with the program's own hook installation (rules and computer
// opponent): fills repeat to the same table, count no more units than the
// player has, the fleet fill leaves the enemy's counts only where the
// player's fleets are, and the attack potential answers the same within and
// without its cache and gives the player on the move back.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/threat/threat_measures.h"
#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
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

namespace {

namespace fs = std::filesystem;

class ShippedReach : public ::testing::Test {
 protected:
  void SetUp() override {
    WideCopyN(savedInstall_, FOLDER_NAME_CHARACTERS, gInstallFolder);
    ResetHooks();
    InstallRulesHooks();
    InstallAiServices();
  }
  void TearDown() override {
    ClearMessages();
    FreeReplayRecorder();
    ResetHooks();
    ResetCombatServiceHooks();
    ResetSaveHooks();
    ResetLoadProgressHooks();
    ResetRuleActionHooks();
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, savedInstall_);
  }
  static void ResetHooks() {
    ResetGameHooks();
    ResetScenarioHooks();
    ResetPoliticalEventHooks();
    ResetTurnHooks();
    ResetInterfaceHooks();
    ResetAiHooks();
    ResetNetHooks();
    ResetAiSidePlans();
  }

  // A new July 1939 game, every side at the computer's controls.
  static bool Start1939() {
    std::memset(&gGameState, 0, sizeof gGameState);
    std::memset(&gTurnState, 0, sizeof gTurnState);
    std::memset(gUnits, 0, sizeof gUnits);
    std::memset(gAreas, 0, sizeof gAreas);
    std::memset(gNations, 0, sizeof gNations);
    std::memset(gPlayerStates, 0, sizeof gPlayerStates);
    ClearPoliticalEvents();
    ClearMessages();
    InitReplayRecorder();
    gUnitCount = 0;
    gUnitFreeHead = 0;
    gPopMultiplier = 1;
    const fs::path dat = OSTRAVO_MAP_DAT;
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, fs::absolute(dat).parent_path().u16string().c_str());
    gScenarioHooks.AddMessage = AddMessage;
    gPoliticalEventHooks.AddMessage = AddMessage;
    std::memset(gScenarioFiles, 0, sizeof gScenarioFiles);
    gScenarioCount = 0;
    LoadScenarioList();
    if (gScenarioCount == 0) return false;
    gAreaCount = AREA_SLOTS;
    std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
    SetDefaultPlayerSetup();
    std::memcpy(gPlayers, gPlayerSetup, sizeof gPlayerSetup);
    for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
    const uint32_t order[] = {1, 2, 3, 4, 5, 6, 0};
    std::memcpy(gPlayerOrder, order, sizeof gPlayerOrder);
    gSelectedScenario = 0;
    if (!NewGame()) return false;
    gCurrentPlayer = PLAYER_GER;
    gPhase = PHASE_MOVEMENT;
    return true;
  }

  // The German land area holding the most German land units.
  static uint32_t BusiestGermanArea() {
    uint32_t best = 0;
    int32_t most = 0;
    for (uint32_t a = 1; a < AreaLimit(); ++a) {
      if (gAreas[a].owner != PLAYER_GER || gAreas[a].kind == AREA_KIND_SEA) continue;
      const int32_t n = AiCountLand(a, PLAYER_GER);
      if (n > most) {
        most = n;
        best = a;
      }
    }
    return best;
  }

  static int32_t ColumnSum(uint32_t area, uint32_t player) {
    int32_t n = 0;
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) n += gAreas[area].aiReach[t][player];
    return n;
  }

  char16_t savedInstall_[FOLDER_NAME_CHARACTERS] = {};
};

TEST_F(ShippedReach, FillsAndThreatMeasuresOnThe1939Game) {
  ASSERT_TRUE(Start1939()) << "the 1939 scenario in the build's dat folder";
  ASSERT_NE(gAiHooks.EstimateCombat, nullptr) << "the opponent's estimate is installed";
  const uint32_t home = BusiestGermanArea();
  ASSERT_NE(home, 0u);
  int32_t germanUnits = 0;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (IsLiveUnit(id) && gUnits[id].owner == PLAYER_GER) germanUnits += UnitMultiplicity(id);
  }

  // Each fill twice: the same table; never more than the player's units.
  using Fill = void (*)(uint32_t, uint32_t);
  const Fill fills[] = {
      [](uint32_t a, uint32_t p) { AiFillReachLandAir(a, 0, p); }, AiFillReachAll, AiFillSeaReach,
      AiRefillReachColumn,
      [](uint32_t a, uint32_t p) { AiFillNearReachOfType(a, p, UNIT_INFANTRY); },
      [](uint32_t a, uint32_t p) { AiFillReachOfType(a, p, UNIT_FIGHTER); },
  };
  for (const Fill fill : fills) {
    fill(home, PLAYER_GER);
    int16_t once[UNIT_TYPE_SLOTS][PLAYER_COUNT];
    std::memcpy(once, gAreas[home].aiReach, sizeof once);
    fill(home, PLAYER_GER);
    EXPECT_EQ(std::memcmp(once, gAreas[home].aiReach, sizeof once), 0);
    EXPECT_LE(ColumnSum(home, PLAYER_GER), 2 * germanUnits);  // a loaded carrier counts twice
  }
  AiFillReachLandAir(home, 0, PLAYER_GER);
  EXPECT_GT(gAreas[home].aiReach[UNIT_INFANTRY][PLAYER_GER], 0) << "German infantry can reach area " << home;

  // The fleet fill: the enemy's entries at sea only where the player's
  // fleets are; in 1939 those are in ports, where they are counted too.
  AiFillReachAtFleets(PLAYER_GER, PLAYER_UN);
  int32_t counted = 0;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    const int32_t n = ColumnSum(a, PLAYER_UN);
    if (AiCountFleets(a, PLAYER_GER) > 0) counted += n;
    if (gAreas[a].kind == AREA_KIND_SEA && n > 0) {
      EXPECT_GT(AiCountFleets(a, PLAYER_GER), 0) << "area " << a;
    }
  }
  EXPECT_GT(counted, 0) << "Western Allied ships and aircraft reach some German fleet";

  // The attack potential: a percentage, the same with the cache, the player
  // on the move given back.
  const int32_t soviet = AiAttackPotential(home, PLAYER_SOV, 1);
  const int32_t allied = AiAttackPotential(home, PLAYER_UN, 1);
  EXPECT_GE(soviet, 0);
  EXPECT_LE(soviet, 100);
  EXPECT_EQ(gCurrentPlayer, PLAYER_GER);
  {
    AiAttackPotentialScope scope;
    const uint64_t before = AiAttackPotentialEstimates();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(AiAttackPotential(home, PLAYER_SOV, 1), soviet);
      EXPECT_EQ(AiAttackPotential(home, PLAYER_UN, 1), allied);
      EXPECT_EQ(AiUnderThreat(home, 0, PLAYER_UN), allied > 4);
    }
    EXPECT_EQ(AiAttackPotentialEstimates() - before, 2u);
  }
  EXPECT_EQ(gCurrentPlayer, PLAYER_GER);
}

}  // namespace
