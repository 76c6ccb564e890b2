// The Western Allied Pacific walkers on a new game of the 1939 scenario
// with the program's own hook installation (rules, interface, computer
// opponent, side plans, Western Allied plan), moved on to the years of the
// island war: their tables against the shipped map, and each walker's run
// moving only Western Allied units and entering no land of a side at peace.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/landing/sea_invasion.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/pacific/invasion_routes.h"
#include "ai/westernallies/pacific/pacific_advance.h"
#include "ai/westernallies/pacific/pacific_campaign.h"
#include "ai/westernallies/pacific/pacific_ops.h"
#include "ai/westernallies/pacific/pacific_tables.h"
#include "ai/westernallies/wa_services.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/unit_record.h"
#include "game/records/records.h"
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

class ShippedPacific : public shipped_game::ShippedGameFixture {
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
    ResetWaPacificOps();
    ASSERT_TRUE(StartGame(0));
    gPrefs.words[PREF_MESSAGE_DELAY] = 0;
    gPhase = PHASE_MOVEMENT;
    gCurrentPlayer = PLAYER_UN;
    RecomputeAreaStatus(0);
    gAiWorkState = AiWorkState{};
  }
  // The island war under way: Japan and the United States at war.
  void AtWarWithJapan(uint32_t year) {
    gYear = year;
    gMonth = 10;
    gTurn = 8;
    gNations[2].atWar[PLAYER_UN] = 1;
    gNations[10].atWar[PLAYER_JAP] = 1;
    units_.assign(gUnits, gUnits + UNIT_SLOTS);
    areas_.assign(gAreas, gAreas + AREA_SLOTS);
  }
  // Other sides' units may only leave the map in battle; a Western Allied
  // unit that moved stands in a sea area, in our own or an ally's land, or
  // in Japanese land (the enemy), never in that of a side at peace with us.
  void ExpectOnlyWesternAlliedMovesAgainstJapan() const {
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      const UnitRecord& was = units_[id];
      const UnitRecord& u = gUnits[id];
      if (u.area == was.area) continue;
      if (was.owner != PLAYER_UN) {
        EXPECT_EQ(u.area, 0u) << "unit " << id << " of player " << was.owner << " moved";
        continue;
      }
      if (!IsMapArea(u.area) || IsSeaArea(u.area)) continue;
      const uint32_t owner = gAreas[u.area].owner;
      EXPECT_TRUE(owner == PLAYER_UN || owner == PLAYER_CHI || owner == PLAYER_JAP)
          << "unit " << id << " entered area " << u.area << " of player " << owner;
    }
    for (uint32_t a = 1; a < AreaLimit(); ++a) {
      if (!IsLandArea(a) || gAreas[a].owner == areas_[a].owner) continue;
      EXPECT_TRUE(areas_[a].owner == PLAYER_JAP && gAreas[a].owner == PLAYER_UN) << "area " << a;
    }
  }

  int32_t MovedUnits() const {
    int32_t n = 0;
    for (uint32_t id = 1; id < UnitLimit(); ++id) n += units_[id].owner == PLAYER_UN && gUnits[id].area != units_[id].area;
    return n;
  }

  std::vector<UnitRecord> units_;
  std::vector<AreaRecord> areas_;
};

TEST_F(ShippedPacific, EachRowsSeaLiesBesideItsObjectiveOnTheShippedMap) {
  const auto beside = [](uint32_t a, uint32_t b) {
    for (int16_t n : gAreas[a].neighbours) {
      if (n == 0) break;
      if (static_cast<uint32_t>(n) == b) return true;
    }
    return false;
  };
  for (const WaIslandRoute* route : {&kWaIslandRoute1943, &kWaIslandRoute1944}) {
    for (uint32_t r = 0; r < route->objectives.count; ++r) {
      ASSERT_TRUE(WaRowUsable(*route, r)) << route->objectives.name << " row " << r;
      const uint32_t land = route->objectives.ids[r];
      const uint32_t sea = route->seas.ids[r];
      // Rows 0 and 1 name 285's approaches from 295; from row 2 on the sea
      // of a row lies beside its objective (the approach sea is where the
      // landing's naval path starts and need not touch it).
      if (r >= 2) {
        EXPECT_TRUE(beside(land, sea)) << route->objectives.name << " row " << r;
      }
    }
  }
  for (uint32_t k = 0; k < kWaObjectiveChain.lands.count; ++k) {
    EXPECT_TRUE(beside(kWaObjectiveChain.lands.ids[k], kWaObjectiveChain.seas.ids[k])) << "chain index " << k;
  }
}

TEST_F(ShippedPacific, TheWalkersRunWithTheInstalledOperations) {
  EXPECT_EQ(gWaPacificOps.AiSeaOperation, &AiSeaOperation);
  AtWarWithJapan(1943);
  uint32_t state[10] = {};
  const uint32_t objective = WaPacificInvasions1943();
  EXPECT_TRUE(objective == 209 || IsLandArea(objective)) << objective;
  EXPECT_EQ(WaPacificReinforcement(state), 0u);
  ExpectOnlyWesternAlliedMovesAgainstJapan();
  EXPECT_EQ(gAiNationFilter, 10u);
  EXPECT_EQ(gAiReturnArea, 295u);
  EXPECT_GE(MovedUnits(), 1) << "the build-up at 285 at least";
  EXPECT_GE(gAreas[285].unitCount[UNIT_SUPPLY][PLAYER_UN], areas_[285].unitCount[UNIT_SUPPLY][PLAYER_UN]);
  EXPECT_TRUE(gAiJointTargets[0] == 0 || IsSeaArea(gAiJointTargets[0])) << gAiJointTargets[0];
}

TEST_F(ShippedPacific, TheCampaignFrom1944LeavesASeaAsTheFirstJointTarget) {
  AtWarWithJapan(1944);
  uint32_t state[10] = {};
  EXPECT_EQ(WaPacificCampaign(state), 0u);
  // Run twice a turn from 1944: the second run starts from the first's state.
  EXPECT_EQ(WaPacificReinforcement(state), 0u);
  ExpectOnlyWesternAlliedMovesAgainstJapan();
  EXPECT_EQ(gAiTheatreFilter, 0u);
  EXPECT_GE(MovedUnits(), 1);
  EXPECT_TRUE(gAiJointTargets[0] == 0 || IsSeaArea(gAiJointTargets[0])) << gAiJointTargets[0];
  EXPECT_TRUE(gAiJointTargets[1] == 0 || gAreas[gAiJointTargets[1]].owner == PLAYER_UN) << gAiJointTargets[1];
}

}  // namespace
