// The garrison needs, fills and gatherings on a new game of the 1939
// scenario with the program's own hook installation (rules, interface,
// computer opponent), during the German movement phase.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/shared/tables/ai_tables.h"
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
#include "game/state/area_status.h"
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

// Runs the garrison and gathering code on a real new game, loaded from the scenario data beside
// this map file, instead of on a hand-made map. The fixture points the install folder at that
// data, installs the hooks, starts the scenario and hands the turn to Germany with an empty AI
// work state. Since the starting position comes from data, the tests check properties: who may
// move, where units end up and which rows are filled. Most do this by copying a global table,
// calling one function and comparing the table with the copy. The hooks and game tables are
// global, so teardown has to undo what setup installed.
const fs::path kDat = OSTRAVO_MAP_DAT;

class ShippedGarrison : public ::testing::Test {
 protected:
  // The order matters. The install folder is set before the scenario list is read, old hooks are
  // reset before new ones go in, and the hooks are in place before the game starts. If the start
  // fails, ASSERT_TRUE leaves this method and the test body is skipped, but TearDown() still runs
  // and puts the folder back.
  void SetUp() override {
    WideCopyN(savedInstall_, FOLDER_NAME_CHARACTERS, gInstallFolder);
    // The u16string is a temporary that lives until the end of this statement, so its c_str() has
    // to be copied here and cannot be kept in a pointer.
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, fs::absolute(kDat).parent_path().u16string().c_str());
    ResetAll();
    gScenarioHooks.AddMessage = AddMessage;
    gPoliticalEventHooks.AddMessage = AddMessage;
    gGameHooks.RefillUnitDice = RefillUnitDice;
    InitReplayRecorder();
    gRunning = 1;
    std::memset(gScenarioFiles, 0, sizeof gScenarioFiles);
    gScenarioCount = 0;
    LoadScenarioList();
    InstallRulesHooks();
    InstallInterfaceServices();
    InstallAiServices();
    ASSERT_TRUE(Start1939());
    gPrefs.words[PREF_MESSAGE_DELAY] = 0;
    gCurrentPlayer = PLAYER_GER;
    gPhase = PHASE_MOVEMENT;
    // Each test must start with no row at level 1, since the needs computation skips rows already
    // computed this turn.
    gAiWorkState = AiWorkState{};
  }
  void TearDown() override {
    ClearMessages();
    FreeReplayRecorder();
    ResetAll();
    ResetCombatServiceHooks();
    ResetSaveHooks();
    ResetLoadProgressHooks();
    ResetRuleActionHooks();
    gAiWorkState = AiWorkState{};
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, savedInstall_);
  }
  // Used before installing and again at teardown, so that no test sees hooks of the one before. A
  // further group of hooks installed in SetUp() needs its reset here or in TearDown().
  static void ResetAll() {
    ResetGameHooks();
    ResetScenarioHooks();
    ResetPoliticalEventHooks();
    ResetTurnHooks();
    ResetInterfaceHooks();
    ResetAiHooks();
    ResetNetHooks();
    ResetAiSidePlans();
    ResetAiGarrisonHooks();
  }

  // Clears the game's tables itself because they keep the state of the previous test. Returns what
  // NewGame() reports, which SetUp() turns into a fatal failure when it is false.
  static bool Start1939() {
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
    gAreaCount = scencheck::MapAreaCount(kDat);
    std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
    SetDefaultPlayerSetup();
    std::memcpy(gPlayers, gPlayerSetup, sizeof gPlayerSetup);
    // Has to follow the copy from gPlayerSetup, which would overwrite these flags. The range
    // includes both ends, so the neutral player is computer-controlled too.
    for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
    std::vector<scencheck::Problem> problems;
    for (const scencheck::ListedScenario& s : scencheck::ReadScenarioList(kDat, &problems).scenarios) {
      if (s.index != 0) continue;
      // Takes the play order of scenario 0, the one selected below. The copy stops at the shorter
      // of the list and PLAYER_COUNT, and entries beyond a short list keep the 0 from the memset
      // above.
      for (size_t i = 0; i < s.order.size() && i < PLAYER_COUNT; ++i) gPlayerOrder[i] = static_cast<uint32_t>(s.order[i]);
    }
    gSelectedScenario = 0;
    return NewGame();
  }

  char16_t savedInstall_[FOLDER_NAME_CHARACTERS] = {};
};

// Checks both directions: Soviet land areas with forces that want a garrison must have a row, and
// each row that was filled must belong to a Soviet land area. The second call then has to leave
// the whole work state as it was.
TEST_F(ShippedGarrison, NeedsCoverThePlayersAreasOnceAndNoOneElses) {
  gCurrentPlayer = PLAYER_SOV;
  AiComputeAllGarrisonNeeds(PLAYER_SOV, PLAYER_GER);
  uint32_t computed = 0;
  uint32_t ports = 0;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    const AreaRecord& r = gAreas[a];
    const AiGarrisonRow& row = gAiGarrisonTable[a];
    bool forces = false;
    for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_SUBMARINE_FLEET; ++t) {
      // Supply is left out because an area holding nothing but supply does not count as holding
      // forces.
      forces = forces || (t != UNIT_SUPPLY && r.unitCount[t][PLAYER_SOV] > 0);
    }
    if (r.owner == PLAYER_SOV && r.kind != AREA_KIND_SEA && forces && AiAreaWantsGarrison(a)) {
      EXPECT_EQ(row.words[0], 1) << "area " << a << " holds Soviet forces";
      ports += r.portCount > 0 && row.words[0] == 1 ? 1 : 0;
    }
    if (row.words[0] == 0) continue;
    ++computed;
    EXPECT_EQ(r.owner, PLAYER_SOV) << "area " << a;
    EXPECT_NE(r.kind, AREA_KIND_SEA) << "area " << a;
    EXPECT_EQ(row.words[0], 1) << "area " << a;
    for (uint32_t t = 1; t < AI_GARRISON_WORDS; ++t) EXPECT_GE(row.words[t], 0) << "area " << a << " type " << t;
  }
  // A minimum that keeps the checks in the loop from passing just because no row was filled.
  EXPECT_GT(computed, 10u);
  EXPECT_GT(ports, 0u) << "ports, whose first neighbour is their sea, are computed too";
  auto before = std::make_unique<AiWorkState>(gAiWorkState);
  AiComputeAllGarrisonNeeds(PLAYER_SOV, PLAYER_GER);
  EXPECT_EQ(std::memcmp(before.get(), &gAiWorkState, sizeof gAiWorkState), 0) << "once a turn";
}

TEST_F(ShippedGarrison, AFillTakesOnlyTheMoversSpareUnits) {
  AiComputeAllGarrisonNeeds(PLAYER_GER, PLAYER_SOV);
  const uint32_t target = 66;
  ASSERT_EQ(gAreas[target].owner, PLAYER_GER);
  // Adds three to each want on top of the computed ones, so that the target is short of units and
  // the fill has a reason to move some.
  for (uint32_t t : {UNIT_INFANTRY, UNIT_ARMOR, UNIT_FIGHTER, UNIT_ARTILLERY}) {
    gAiGarrisonTable[target].words[t] += 3;
  }
  auto before = std::make_unique<UnitRecord[]>(UNIT_SLOTS);
  std::memcpy(before.get(), gUnits, sizeof gUnits);
  AiFillGarrison(target, PLAYER_GER, PLAYER_SOV, 6);
  uint32_t moved = 0;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (before[id].area == gUnits[id].area) continue;
    ++moved;
    EXPECT_EQ(gUnits[id].owner, PLAYER_GER) << "unit " << id;
    EXPECT_EQ(gUnits[id].area, target) << "unit " << id;
    EXPECT_EQ(gUnits[id].theatre, gAreas[target].theatre) << "unit " << id;
    const uint32_t from = before[id].area;
    // Compares the source after all moves with its want. An area with three infantry and a want of
    // 2 may give one; giving two would leave 1 and fail here.
    EXPECT_GE(gAreas[from].unitCount[gUnits[id].type][PLAYER_GER], gAiGarrisonTable[from].words[gUnits[id].type])
        << "unit " << id << " left area " << from << " below its want";
  }
  EXPECT_GT(moved, 0u);
}

TEST_F(ShippedGarrison, GatheringCountsWhatArrived) {
  const uint32_t target = 66;
  // Read by value before the call, because the count itself changes as units arrive.
  const int32_t present = gAreas[target].unitCount[UNIT_INFANTRY][PLAYER_GER];
  const int32_t moved = AiGatherUnits(target, UNIT_INFANTRY, PLAYER_GER, PLAYER_SOV, 3, 30);
  EXPECT_GE(moved, 1);
  EXPECT_LE(moved, 3);
  EXPECT_EQ(gAreas[target].unitCount[UNIT_INFANTRY][PLAYER_GER], present + moved);
  // The needs were not computed in this test, so the want starts at 0 and becomes the 3 asked for,
  // however many units came.
  EXPECT_EQ(gAiGarrisonTable[target].words[UNIT_INFANTRY], 3);
}

}  // namespace

namespace {

// Poland's defence against the German attack of September 1939: the
// defenders gathered are the defender's own, into the area, and the
// estimates leave the game as it was otherwise.
TEST_F(ShippedGarrison, DefendersGatherAgainstTheGermanThreat) {
  // Zero means that no front was found, as area ids start at 1. The outer loop stops as soon as
  // this is set, so the test uses the lowest-numbered area that qualifies.
  uint32_t front = 0;
  for (uint32_t a = 1; a < AreaLimit() && front == 0; ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.kind == AREA_KIND_SEA || r.owner < PLAYER_JAP || r.owner > PLAYER_CHI) continue;
    for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
      const int32_t n = r.neighbours[k];
      // The id is tested before it is used as an index, and the attack estimate comes last, so it
      // is made just for areas that really have a German neighbour. The bound of 6 matters because
      // AiGatherDefenders() gathers nothing below it.
      if (n > 0 && IsMapArea(static_cast<uint32_t>(n)) && gAreas[n].owner == PLAYER_GER &&
          AiAttackPotential(a, PLAYER_GER, 1) >= 6) {
        front = a;
        break;
      }
    }
  }
  ASSERT_NE(front, 0u) << "Germany threatens a neighbour";
  const uint32_t defender = gAreas[front].owner;
  // The defender, not Germany, must be the player on turn while its units are gathered. The check
  // after the call makes sure that the estimates have not left another player there.
  gCurrentPlayer = defender;
  AiComputeGarrisonNeeds(front, defender, PLAYER_GER);
  auto before = std::make_unique<UnitRecord[]>(UNIT_SLOTS);
  std::memcpy(before.get(), gUnits, sizeof gUnits);
  const int32_t result = AiGatherDefenders(front, defender, PLAYER_GER);
  EXPECT_GE(result, 1);
  EXPECT_LE(result, 100);
  EXPECT_EQ(gCurrentPlayer, defender);
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (before[id].area == gUnits[id].area) continue;
    EXPECT_EQ(gUnits[id].owner, defender) << "unit " << id;
    EXPECT_EQ(gUnits[id].area, front) << "unit " << id;
  }
}

}  // namespace
