// The Western Allied land, front and campaign steps on a new game of the
// 1939 scenario with the program's own hook installation and the default
// operations, in the Western Allied movement phase: the lists fit the map,
// the installed operations are the real ones, and each step ends, moves
// only Western Allied units and takes land only from Germany.

#include <gtest/gtest.h>

#include "ai/westernallies/europe/germany_campaign.h"
#include "ai/westernallies/land/front_steps.h"
#include "ai/westernallies/land/land_ops.h"
#include "ai/westernallies/land/land_steps.h"
#include "ai/westernallies/landing/landing_plan.h"
#include "tests/ai/westernallies/support/shipped_support_fixture.h"

namespace {

class ShippedLand : public wa_shipped::ShippedSupport {
 protected:
  void TearDown() override {
    ResetWaLandOps();
    ShippedSupport::TearDown();
  }
};

TEST_F(ShippedLand, TheListsFitTheMap) {
  Start(0);
  for (const AiPlanTableFault& f : AiCheckPlanTables()) {
    EXPECT_EQ(f.table.rfind("Western Allied", 0), std::string::npos)
        << f.table << " row " << f.row << " id " << f.id << ": " << f.what;
  }
  for (uint32_t s : {23u, 26u, 59u, 77u, 81u, 130u, 143u, 206u, 240u, 252u, 357u, 372u}) {
    EXPECT_TRUE(IsSeaArea(s)) << s;
  }
  for (uint32_t a : {46u, 62u, 63u, 64u, 65u, 66u, 80u, 127u, 157u, 209u, 212u, 241u, 243u, 253u, 318u}) {
    EXPECT_TRUE(IsLandArea(a)) << a;
  }
}

TEST_F(ShippedLand, TheStepsRunWithTheInstalledOperations) {
  Start(0);
  EXPECT_EQ(gWaLandOps.WaAssaultFromSea, &WaAssaultFromSea);
  EXPECT_EQ(gWaLandOps.WaStep1943, &WaStep1943);
  EXPECT_EQ(gWaLandOps.WaPacificPush, &WaPacificPush);
  uint32_t* state = gAiTurnState;
  EXPECT_EQ(WaFrontSteps(state), 0);
  WaDefendAgainstJapan();
  WaOperations46();
  WaAttackArea127();
  ExpectOnlyWesternAlliedMoves();
  ExpectOnlyGermanLandTaken();
}

TEST_F(ShippedLand, TheCampaignIntoGermanyIn1943) {
  Start(0);
  gYear = 1943;
  // The bridgehead at 63 in Western Allied hands, as after a landing.
  gAreas[63].owner = PLAYER_UN;
  areas_[63].owner = PLAYER_UN;
  RecomputeAreaStatus(0);
  WaInvasionOfGermany();
  WaInvasionBuildUp();
  ExpectOnlyWesternAlliedMoves();
  ExpectOnlyGermanLandTaken();
}

}  // namespace
