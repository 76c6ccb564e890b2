// A new game of the 1939 scenario with the program's own hook installation
// (rules, interface, computer opponent) and every side left to the
// computer: the production phases of the first turn run the sides' plans.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <utility>
#include <string>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/frame/side_plans.h"
#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/research_tables.h"
#include "game/records/unit_types.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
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
#include "rules/economy/research.h"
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
#include "tests/tools/game/shipped_game_fixture.h"
#include "tools/scencheck/scencheck.h"
#include "ui/frame/ui_hooks.h"

namespace {


class ShippedScriptedProduction : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    gGameHooks.RefillUnitDice = RefillUnitDice;
    keptDelay_ = gPrefs.words[PREF_MESSAGE_DELAY];
  }
  void TearDown() override {
    gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay_;
    ShippedGameFixture::TearDown();
  }

  // A new game of the 1939 scenario (list entry 0) with every side left to
  // the computer.
  bool Start1939() {
    const bool ok = StartGame(0);
    gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
    return ok;
  }

  // Runs the main loop until the player's production phase of this turn
  // has ended.
  void RunThroughProductionOf(uint32_t player) {
    for (int step = 0; step < 4000 && gPhase != PHASE_GAME_OVER && !HasFatalFailure(); ++step) {
      const uint32_t current = gCurrentPlayer;
      const uint32_t phase = gPhase;
      UpdateGamePhase();
      if (current == player && phase == PHASE_PRODUCTION_END) return;
    }
    ADD_FAILURE() << "player " << player << "'s production did not end";
  }

  // The player's units under construction of the type built in the area.
  static int32_t Building(uint32_t player, uint32_t type, uint32_t area) {
    int32_t n = 0;
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      const UnitRecord& u = gUnits[id];
      if (IsLiveUnit(id) && u.owner == player && u.type == type && u.area == 0 && u.buildArea == area) ++n;
    }
    return n;
  }

  uint32_t keptDelay_ = 0;
};

TEST_F(ShippedScriptedProduction, FirstTurnProductionRunsEachSidesOpening) {
  InstallRulesHooks();
  InstallInterfaceServices();
  InstallAiServices();
  ASSERT_TRUE(Start1939());
  ASSERT_EQ(gYear, 1939u);
  ASSERT_EQ(gTurn, 1u);
  // Germany opens with research only: infantry, armor and submarine evasion
  // are on no research list of the scenario, so only the plan buys them.
  const std::pair<uint32_t, uint32_t> germanResearch[] = {
      {UNIT_INFANTRY, ATTR_EVASION}, {UNIT_ARMOR, ATTR_EVASION}, {UNIT_SUBMARINE_FLEET, ATTR_EVASION}};
  for (const auto& [type, attribute] : germanResearch) {
    EXPECT_EQ(GetResearchPoints(PLAYER_GER, type, attribute), 0) << type << "/" << attribute;
  }
  RunThroughProductionOf(PLAYER_GER);
  for (const auto& [type, attribute] : germanResearch) {
    EXPECT_GT(GetResearchPoints(PLAYER_GER, type, attribute), 0) << type << "/" << attribute;
  }
  // The other sides' named builds are started in their production phase:
  // the Western Allies' infantry in three areas at once, which the generic
  // wants (the best area each time) would not spread so.
  struct Opening {
    uint32_t player;
    std::vector<std::pair<uint32_t, uint32_t>> builds;  // type, area
  } openings[] = {
      {PLAYER_JAP, {{UNIT_INFANTRY, 209}}},
      {PLAYER_SOV, {{UNIT_INFANTRY, 108}}},
      {PLAYER_UN, {{UNIT_INFANTRY, 25}, {UNIT_INFANTRY, 158}, {UNIT_INFANTRY, 230}}},
      {PLAYER_CHI, {{UNIT_FLAK, 344}}},
  };
  for (const Opening& o : openings) {
    std::vector<int32_t> before;
    for (const auto& [type, area] : o.builds) before.push_back(Building(o.player, type, area));
    RunThroughProductionOf(o.player);
    for (size_t k = 0; k < o.builds.size(); ++k) {
      EXPECT_GT(Building(o.player, o.builds[k].first, o.builds[k].second), before[k])
          << "player " << o.player << " type " << o.builds[k].first << " at " << o.builds[k].second;
    }
  }
}

}  // namespace
