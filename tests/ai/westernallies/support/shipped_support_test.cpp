// The Western Allied support and campaign steps on new games of the 1939 and
// 1940 scenarios with the program's own hook installation (rules,
// interface, computer opponent, side plans, Western Allied plan) and the
// default operations, in the Western Allied movement phase: each step ends,
// moves only Western Allied units, takes no land from a side at peace, and
// the first turn's construction holds freeze and release only the plan's
// own units.

#include <gtest/gtest.h>

#include "ai/westernallies/support/campaign_before_1944.h"
#include "ai/westernallies/support/europe_support.h"
#include "ai/westernallies/support/pre_vichy.h"
#include "tests/ai/westernallies/support/shipped_support_fixture.h"

namespace {

using wa_shipped::ShippedSupport;

TEST_F(ShippedSupport, TheSupportTablesFitTheMap) {
  Start(0);
  for (const AiPlanTableFault& f : AiCheckPlanTables()) {
    EXPECT_EQ(f.table.rfind("Western Allied", 0), std::string::npos)
        << f.table << " row " << f.row << " id " << f.id << ": " << f.what;
  }
  // The sea areas the steps fight for are seas of the map, their bases land.
  for (uint32_t s : {21u, 23u, 26u, 27u, 59u, 74u, 77u, 81u, 357u, 371u}) EXPECT_TRUE(IsSeaArea(s)) << s;
  for (uint32_t a : {24u, 25u, 45u, 46u, 56u, 58u, 61u, 63u, 64u, 65u, 76u, 80u}) EXPECT_TRUE(IsLandArea(a)) << a;
}

TEST_F(ShippedSupport, TheFirstTurnOf1939) {
  Start(0);
  ASSERT_EQ(gYear, 1939u);
  ASSERT_EQ(gTurn, 1u);
  // The production phase's orders: bombers at 293 and 64, a heavy bomber at
  // 25, and a late unit of the scenario held at 25.
  const auto building = [](uint32_t type, uint32_t area, uint32_t remaining) {
    const uint32_t id = AllocUnit(PLAYER_UN, type);
    gUnits[id].nation = 37;
    gUnits[id].buildArea = area;
    gUnits[id].buildRemaining = remaining;
    return id;
  };
  const uint32_t bomber = building(UNIT_TACTICAL_BOMBER, 293, 3);
  const uint32_t cancelled = building(UNIT_TACTICAL_BOMBER, 64, 3);
  const uint32_t heavyBomber = building(UNIT_HEAVY_BOMBER, 25, 5);
  const uint32_t late = building(UNIT_INFANTRY, 25, 4);
  gUnits[late].frozen = 1;
  units_.assign(gUnits, gUnits + UNIT_SLOTS);
  WaPreVichyCampaign();
  EXPECT_EQ(gUnits[bomber].frozen, kWaBuildHoldMark);
  EXPECT_EQ(gUnits[heavyBomber].frozen, kWaBuildHoldMark);
  EXPECT_FALSE(IsLiveUnit(cancelled) && gUnits[cancelled].buildArea == 64) << "the bomber at 64 is cancelled";
  ExpectOnlyWesternAlliedMoves();
  ExpectOnlyGermanLandTaken();
  uint32_t held = 0;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsLiveUnit(id) || u.owner != PLAYER_UN) continue;
    // No tactical bomber is left under construction in 64, nor a heavy fleet in 63.
    EXPECT_FALSE(u.buildArea == 64 && u.type == UNIT_TACTICAL_BOMBER && u.buildRemaining >= 1) << id;
    EXPECT_FALSE(u.buildArea == 63 && u.type == UNIT_HEAVY_FLEET && u.buildRemaining >= 1) << id;
    if (u.frozen == kWaBuildHoldMark) {
      ++held;
      EXPECT_EQ(units_[id].frozen, 0) << id;
      EXPECT_GE(u.buildRemaining, 1u) << id;
    }
  }
  // Turn 2: the plan's holds go, the carriers and heavy bombers of 24 and
  // 25 stay held; a scenario's own freezes are never touched.
  gTurn = 2;
  WaFirstTurnHolds();
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsLiveUnit(id) || u.owner != PLAYER_UN) continue;
    if (u.frozen == kWaBuildHoldMark) {
      EXPECT_TRUE(WaHeldBy1939CarrierHold(id)) << id;
    }
    if (units_[id].frozen != 0) {
      EXPECT_EQ(u.frozen, units_[id].frozen) << id;
    }
  }
  gTurn = 3;
  WaFirstTurnHolds();
  for (uint32_t id = 1; id < UnitLimit(); ++id) EXPECT_NE(gUnits[id].frozen, kWaBuildHoldMark) << id;
  EXPECT_EQ(held, 2u);
  EXPECT_EQ(gUnits[late].frozen, 1);
  EXPECT_EQ(gUnits[bomber].frozen, 0);
}

TEST_F(ShippedSupport, TheEuropeStepsOfAFirstTurn) {
  for (uint32_t index : {0u, 1u}) {
    Start(index);
    WaGuardAreas24And25();
    EXPECT_EQ(AiGarrisonWant(25, UNIT_FLAK), 1) << index;
    WaCampaignBefore1944();
    WaShipToAreaGroup();
    WaAirDefenceArea25();
    WaAttackArea46();
    WaTransferPairs();
    WaAttacks56And58();
    WaAttackPair(80, 81, 46);
    ExpectOnlyWesternAlliedMoves();
    ExpectOnlyGermanLandTaken();
  }
}

TEST_F(ShippedSupport, ThePullBackOf1940) {
  Start(1);
  ASSERT_EQ(gYear, 1940u);
  // Germany's attack on the front is taken as overwhelming.
  gWaSupportOps.AiAttackPotential = [](uint32_t, uint32_t, int32_t) { return 99; };
  WaPreVichyCampaign();
  ExpectOnlyWesternAlliedMoves();
  ExpectOnlyGermanLandTaken();
  // With 65 neutral the front is filled again after the evacuation.
  EXPECT_EQ(AiGarrisonWant(63, UNIT_INFANTRY), static_cast<int32_t>(gTurn) + 4);
  EXPECT_EQ(AiGarrisonWant(64, UNIT_MILITIA), 3);
}

TEST_F(ShippedSupport, TheEvacuationGoesTo25AndBringsNobodyIntoFrance) {
  Start(1);
  // A British corps on the French front (the scenario has only French units there).
  std::vector<uint32_t> british;
  for (uint32_t type : {UNIT_INFANTRY, UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_FIGHTER}) {
    const uint32_t id = AllocUnit(PLAYER_UN, type);
    ASSERT_NE(id, 0u);
    gUnits[id].nation = 37;
    PlaceUnit(id, 63, true, true);
    british.push_back(id);
  }
  RecomputeAreaStatus(0);
  units_.assign(gUnits, gUnits + UNIT_SLOTS);
  WaEvacuateFrance();
  ExpectOnlyWesternAlliedMoves();
  int32_t evacuated = 0;
  for (uint32_t id : british) {
    EXPECT_TRUE(gUnits[id].area == 25 || gUnits[id].area == 63) << id << " went to " << gUnits[id].area;
    evacuated += gUnits[id].area == 25 ? 1 : 0;
  }
  EXPECT_GE(evacuated, 1) << "the fighter at least flies home";
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsLiveUnit(id) || u.owner != PLAYER_UN || u.area == units_[id].area || !IsLandArea(u.area)) continue;
    EXPECT_NE(gAreas[u.area].nation, 11u) << "unit " << id << " moved into a French area";
    if (units_[id].area == 63 || units_[id].area == 64) {
      EXPECT_NE(u.nation, 11u) << "French unit " << id << " moved";
    }
  }
}

}  // namespace
