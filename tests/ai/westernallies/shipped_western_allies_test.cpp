// The Western Allied steps on a new game of the 1939 scenario with the
// program's own hook installation (rules, interface, computer opponent, side
// plans, Western Allied plan), in the Western Allied movement phase.

#include <gtest/gtest.h>

#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/convoys/convoy_plan.h"
#include "ai/westernallies/raids/carrier_raid.h"
#include "ai/westernallies/supply/supply_shipments.h"
#include "ai/westernallies/wa_services.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

class ShippedWesternAllies : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    gGameHooks.RefillUnitDice = RefillUnitDice;
  }
  void SetUp() override {
    ShippedGameFixture::SetUp();
    InstallRulesHooks();
    InstallInterfaceServices();
    InstallAiServices();
    InstallSidePlanServices();
    InstallWesternAlliedServices();
    ASSERT_TRUE(StartGame(0));
    gPrefs.words[PREF_MESSAGE_DELAY] = 0;
    gPhase = PHASE_MOVEMENT;
    gCurrentPlayer = PLAYER_UN;
    RecomputeAreaStatus(0);
    gAiWorkState = AiWorkState{};
    units_.assign(gUnits, gUnits + UNIT_SLOTS);
    areas_.assign(gAreas, gAreas + AREA_SLOTS);
  }

  // Only Western Allied units went anywhere (another side's unit may only
  // leave the map in battle), and no land area changed hands.
  void ExpectOnlyWesternAlliedMoves() const {
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (gUnits[id].area == units_[id].area || units_[id].owner == PLAYER_UN) continue;
      EXPECT_EQ(gUnits[id].area, 0u) << "unit " << id << " of player " << units_[id].owner << " moved";
    }
    for (uint32_t a = 1; a < AreaLimit(); ++a) {
      if (!IsLandArea(a)) continue;
      EXPECT_EQ(gAreas[a].owner, areas_[a].owner) << "area " << a;
    }
  }

  std::vector<UnitRecord> units_;
  std::vector<AreaRecord> areas_;
};

TEST_F(ShippedWesternAllies, TheCarrierRaidIsTheInstalledOne) {
  EXPECT_EQ(gAiSidePlans.WaCarrierAirRaid, &WaCarrierAirRaid);
  // German 66 is no lightly held coast at the start: nothing sails.
  gAiSidePlans.WaCarrierAirRaid(66, PLAYER_GER);
  ExpectOnlyWesternAlliedMoves();
  for (uint32_t id = 1; id < UnitLimit(); ++id) EXPECT_EQ(gUnits[id].area, units_[id].area) << id;
}

TEST_F(ShippedWesternAllies, TheConvoyPlanHoldsEveryLaneSeaWithItsOwnTransports) {
  WaConvoyPlan();
  ExpectOnlyWesternAlliedMoves();
  uint32_t held = 0;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    const AiTransportTask task = gAiTransportTasks[a];
    if (task.task == 0) continue;
    ++held;
    EXPECT_TRUE(IsSeaArea(a)) << a;
    EXPECT_LE(task.task, 11u) << a;
    uint32_t own = 0;
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      const UnitRecord& u = gUnits[id];
      if (IsLiveUnit(id) && u.area == a && u.owner == PLAYER_UN && u.type == UNIT_TRANSPORT_FLEET &&
          gAiUnitTask[id] == task.task) {
        ++own;
      }
    }
    EXPECT_GE(own, 1u) << "area " << a << " task " << task.task;
  }
  EXPECT_GE(held, 1u) << "the Atlantic lanes hold seas from the first turn";
  // The first pair of lane 5 is the home waters off area 25.
  EXPECT_EQ(gAiTransportTasks[21].task, 5u);
  EXPECT_EQ(gAiTransportTasks[21].priority, 1u);
}

TEST_F(ShippedWesternAllies, SupplyShipmentsKeepEverySupplyUnitAndHandNoneToAnEnemy) {
  const auto supply = [] {
    int32_t n = 0;
    for (uint32_t id = 1; id < UnitLimit(); ++id) n += IsLiveUnit(id) && gUnits[id].type == UNIT_SUPPLY;
    return n;
  };
  const int32_t before = supply();
  WaSupplyToFront();
  WaSupplyDistribution();
  WaSupplyToChina();
  WaSupplyToSoviet();
  ExpectOnlyWesternAlliedMoves();
  EXPECT_EQ(supply(), before);
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsLiveUnit(id) || u.type != UNIT_SUPPLY || units_[id].owner != PLAYER_UN || u.owner == PLAYER_UN) continue;
    EXPECT_TRUE(u.owner == PLAYER_CHI || u.owner == PLAYER_SOV) << "unit " << id << " went to player " << u.owner;
  }
}

}  // namespace
