// The Western Allied war against the Soviet Union on a new game of the 1946
// scenario with the program's own hook installation: the first turn's
// redeployment, then every step of a later turn, each ending with only
// Western Allied units moved and only Soviet land taken.

#include <gtest/gtest.h>

#include "ai/westernallies/soviet/war_vs_soviet.h"
#include "tests/ai/westernallies/support/shipped_support_fixture.h"

namespace {

using wa_shipped::ShippedSupport;

constexpr uint32_t kSovietNation = 8;

class ShippedWarVsSoviet : public ShippedSupport {
 protected:
  void SetUp() override {
    ShippedSupport::SetUp();
    Start(2);
  }
};

TEST_F(ShippedWarVsSoviet, TheGameIsThePostWarOne) {
  EXPECT_EQ(gYear, 1946u);
  EXPECT_EQ(gTurn, 1u);
  EXPECT_NE(gNations[kSovietNation].atWar[PLAYER_UN], 0) << "the Western Allies play their war against the Soviets";
  for (const AiPlanTableFault& f : AiCheckPlanTables()) {
    EXPECT_EQ(f.table.rfind("Western Allied", 0), std::string::npos)
        << f.table << " row " << f.row << " id " << f.id << ": " << f.what;
  }
}

TEST_F(ShippedWarVsSoviet, TheFirstTurnsRedeployment) {
  WaPostwarRedeployment();
  ExpectOnlyWesternAlliedMoves(false);
  ExpectOnlyEnemyLandTaken(PLAYER_SOV);
  int32_t moved = 0;
  for (uint32_t id = 1; id < UnitLimit(); ++id) moved += units_[id].owner == PLAYER_UN && gUnits[id].area != units_[id].area;
  EXPECT_GT(moved, 0) << "the redeployment moves the Western Allies";
}

TEST_F(ShippedWarVsSoviet, EveryStepOfALaterTurn) {
  gTurn = 2;
  gVictoryPointTotals[2 * PLAYER_COUNT + PLAYER_SOV] = 25;  // the operation list runs
  WaPostwarRedeployment();
  for (uint32_t id = 1; id < UnitLimit(); ++id) EXPECT_EQ(gUnits[id].area, units_[id].area) << "turn 2: no redeployment";
  WaGuardAgainstSoviet();
  WaPostwarDefence();
  WaGuardFarEastAreas();
  EXPECT_GE(WaSovietFarEastStrength(), 0);
  WaCarrierRaidsVsEnemy(PLAYER_SOV);
  WaPostwarAttacks();
  EXPECT_EQ(gAiStrikeMode, 0u);
  for (uint32_t mode : {1u, 2u, 3u, 4u}) WaFrontPassVsSoviet(mode);
  WaPostwarArea46();
  WaPostwarOperations();
  WaFleetMovesWest();
  WaFleetMovesEast();
  ExpectOnlyWesternAlliedMoves(false);
  ExpectOnlyEnemyLandTaken(PLAYER_SOV);
}

}  // namespace
