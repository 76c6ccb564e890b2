// The Western Allied steps on a new game of the 1939 scenario with the
// program's own hook installation (rules, interface, computer opponent, side
// plans, Western Allied plan), in the Western Allied movement phase.

#include <gtest/gtest.h>

#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/westernallies/bases/axis_fleets.h"
#include "ai/westernallies/bases/ferry_moves.h"
#include "ai/westernallies/bases/fleet_bases.h"
#include "ai/westernallies/bases/pacific_deployment.h"
#include "ai/westernallies/convoys/convoy_plan.h"
#include "ai/westernallies/fleet/fleet_control.h"
#include "ai/westernallies/pacific/forward_moves.h"
#include "ai/westernallies/pacific/joint_target_shipment.h"
#include "ai/westernallies/pacific/sea_balance.h"
#include "ai/westernallies/raids/convoy_raid.h"
#include "ai/westernallies/raids/carrier_raid.h"
#include "ai/westernallies/supply/supply_shipments.h"
#include "ai/westernallies/wa_services.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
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

TEST_F(ShippedWesternAllies, TheFleetBaseAndPacificTablesFitTheMap) {
  // The installation registered them; every id is of its kind.
  for (const AiPlanTableFault& f : AiCheckPlanTables()) {
    EXPECT_EQ(f.table.rfind("Western Allied", 0), std::string::npos)
        << f.table << " row " << f.row << " id " << f.id << ": " << f.what;
  }
}

TEST_F(ShippedWesternAllies, SurplusSubmarinesGoToABaseThoughTheirKindIsNotTheFleets) {
  // The base step picks ships by their Type of unit (3 for the fleets);
  // submarines are of kind 4 in the shipped data and go all the same.
  // A British submarine in the Western Approaches, which want none.
  const uint32_t sub = AllocUnit(PLAYER_UN, UNIT_SUBMARINE_FLEET);
  ASSERT_NE(sub, 0u);
  gUnits[sub].nation = 37;
  PlaceUnit(sub, 21, true, false);
  RecomputeAreaStatus(0);
  units_.assign(gUnits, gUnits + UNIT_SLOTS);
  ASSERT_NE(GetUnitAttribute(sub, ATTR_TYPE_OF_UNIT), 3);
  const uint32_t from = gUnits[sub].area;
  for (uint32_t t = 1; t < AI_GARRISON_WORDS; ++t) gAiGarrisonTable[from].words[t] = 0;
  gYear = 1944;
  gAiJointTargets[0] = 25;
  WaFleetsToBases();
  EXPECT_NE(gUnits[sub].area, from);
  ExpectOnlyWesternAlliedMoves();
}

TEST_F(ShippedWesternAllies, FleetControlRunsThreeTimesInATurnAndKeepsTheRules) {
  // The first turn's order: the convoy plan reserves the lanes, fleet
  // control runs twice, then the base steps and fleet control once more.
  gWaFleetSeaArea = 27;
  WaConvoyPlan();
  WaFleetControl();
  const uint32_t first = gWaFleetSeaArea;
  WaFleetControl();
  WaHeavyBomberMoves();
  WaSubmarineDeployment();
  WaFleetsToBases();
  WaFleetControl();
  ExpectOnlyWesternAlliedMoves();
  EXPECT_EQ(gAiIgnoreTheatre, 0);
  const auto rank = [](uint32_t a) {
    for (uint32_t i = 0; i < 4; ++i) {
      if (kWaFleetChain[i] == a) return static_cast<int32_t>(i);
    }
    return -1;
  };
  ASSERT_GE(rank(first), 0) << first;
  EXPECT_GE(rank(gWaFleetSeaArea), rank(first)) << "the fleet area only moves forward";
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    for (uint32_t t = 1; t < AI_GARRISON_WORDS; ++t) EXPECT_GE(gAiGarrisonTable[a].words[t], 0) << a << " " << t;
  }
  EXPECT_EQ(gAiFocusArea, 285u) << "the default joint target before the war with Japan";
  // No ship stands in a land area without a port.
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsLiveUnit(id) || u.owner != PLAYER_UN || u.type < UNIT_CARRIER_FLEET || u.type > UNIT_SUBMARINE_FLEET) continue;
    if (!IsMapArea(u.area) || IsSeaArea(u.area)) continue;
    EXPECT_GE(gAreas[u.area].portCount, 1u) << "unit " << id << " in " << u.area;
  }
}

TEST_F(ShippedWesternAllies, ThePacificStepsMoveOnlyWesternAlliedUnits) {
  // Later in the war, with Japan at war with the Western Allies.
  gYear = 1943;
  gTurn = 8;
  gNations[2].atWar[PLAYER_UN] = 1;
  gNations[10].atWar[PLAYER_JAP] = 1;
  WaPacificSeaBalance();
  WaPacificDeployment();
  WaForwardMoves();
  WaForwardMovesTheatre5();
  WaTheatre5Routes();
  WaGatherAt295();
  WaShipToJointTarget();
  WaCarrierRaid(PLAYER_UN, PLAYER_JAP);
  WaPacificWithdrawal();
  ExpectOnlyWesternAlliedMoves();
  EXPECT_EQ(gAiNationFilter, 10u);
  EXPECT_EQ(gAiTheatreFilter, 6u);
  EXPECT_TRUE(gAiFocusArea == 285 || gAiFocusArea == 295) << gAiFocusArea;
}

}  // namespace
