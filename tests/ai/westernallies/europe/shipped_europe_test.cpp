// The landing plan, the invasions of Europe and the naval campaign against
// Germany on a new game of the 1939 scenario with the program's own hook
// installation (rules, interface, computer opponent, side plans, Western
// Allied plan), in the Western Allied movement phase: their tables against
// the shipped map, and the steps with the shared operations they install.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/shared/attack/land_attack.h"
#include "ai/shared/frame/ai_services.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/transport/transfers.h"
#include "ai/westernallies/europe/europe_operations.h"
#include "ai/westernallies/europe/invasions.h"
#include "ai/westernallies/landing/landing_plan.h"
#include "ai/westernallies/naval/naval_campaign.h"
#include "ai/westernallies/wa_services.h"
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

class ShippedEurope : public shipped_game::ShippedGameFixture {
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
    owners_.clear();
    for (uint32_t a = 0; a < AREA_SLOTS; ++a) owners_.push_back(gAreas[a].owner);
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
      EXPECT_EQ(gAreas[a].owner, owners_[a]) << "area " << a;
    }
  }
  int32_t WesternAlliedUnitsMoved() const {
    int32_t n = 0;
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (units_[id].owner == PLAYER_UN && gUnits[id].area != units_[id].area) ++n;
    }
    return n;
  }

  std::vector<UnitRecord> units_;
  std::vector<uint32_t> owners_;
};

TEST_F(ShippedEurope, TheTablesFitTheShippedMap) {
  for (const AiPlanTableFault& f : AiCheckPlanTables()) {
    EXPECT_EQ(f.table.find("Western Allied landing"), std::string::npos) << f.table << " row " << f.row << ": " << f.what;
    EXPECT_EQ(f.table.find("Western Allied reinforcements"), std::string::npos)
        << f.table << " row " << f.row << ": " << f.what;
    EXPECT_EQ(f.table.find("Western Allied convoy sources"), std::string::npos) << f.table << ": " << f.what;
  }
  // Every landing sea lies beside its route's target.
  const WaRouteTable& t = kWaLandingRoutes;
  for (uint32_t row = 0; row < kWaLandingRouteCount; ++row) {
    EXPECT_TRUE(AreasAdjacent(t.destinations.ids[row], t.seas.ids[row]))
        << "route " << row + 1 << ": sea " << t.seas.ids[row] << " is not beside " << t.destinations.ids[row];
  }
  // Spain's three landing seas of the table are all on its coasts; the
  // ships for southern France land over 59, since 74 does not touch it.
  for (uint32_t sea : {59u, 26u, 27u}) EXPECT_TRUE(AreasAdjacent(58, sea)) << sea;
  EXPECT_TRUE(AreasAdjacent(62, 59));
  EXPECT_FALSE(AreasAdjacent(62, 74));
}

TEST_F(ShippedEurope, TheStepsUseTheSharedOperations) {
  EXPECT_EQ(gWaEuropeOperations.AiAmphibiousMove, &AiAmphibiousMove);
  EXPECT_EQ(gWaEuropeOperations.AiPlanAttack, &AiPlanAttack);
  EXPECT_EQ(gWaEuropeOperations.MoveTransportsBySea, &MoveTransportsBySea);
}

TEST_F(ShippedEurope, In1939NothingSailsAndItalyAtPeaceIsLeftAlone) {
  ASSERT_EQ(gNations[3].atWar[PLAYER_UN], 0) << "Italy is at peace at the start";
  WaLandingPlan();
  WaInvadeArea73();
  WaAttack72And73();
  EXPECT_EQ(WesternAlliedUnitsMoved(), 0);
  // The Mediterranean campaign from Gibraltar attacks no Italian coast.
  WaNavalCampaignVsGermany();
  ExpectOnlyWesternAlliedMoves();
  EXPECT_EQ(gAreas[72].owner, owners_[72]);
}

TEST_F(ShippedEurope, The1941SeaBridgeMovesOnlyOurForcesBetweenOurAreas) {
  gYear = 1941;
  WaLandingPlan();
  EXPECT_GT(WesternAlliedUnitsMoved(), 0) << "France, Tunisia and England are ours: forces cross";
  ExpectOnlyWesternAlliedMoves();
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (units_[id].owner != PLAYER_UN || gUnits[id].area == units_[id].area || gUnits[id].area == 0) continue;
    const uint32_t to = gUnits[id].area;
    EXPECT_TRUE(IsSeaArea(to) || gAreas[to].owner == PLAYER_UN) << "unit " << id << " went to " << to;
  }
  // Every invasion step, run on this map in 1941, keeps to the same rule.
  WaInvadeAreas58And57();
  WaInvadeArea62();
  WaInvadeAreas63And65();
  WaAttackArea56();
  ExpectOnlyWesternAlliedMoves();
}

}  // namespace
