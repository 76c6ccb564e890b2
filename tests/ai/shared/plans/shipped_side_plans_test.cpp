// The side plans' shared functions in a new game of the 1939 scenario with
// the program's own hook installation: the fixed tables checked against the
// generated map when the first computer movement phase starts, the shared
// call-backs installed, and the submarine war and the spreading of boats
// played on the opening position.

#include <gtest/gtest.h>


#include <string>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/naval/submarine_war.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/plans/side_plan_services.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/movement/area_distance.h"
#include "ai/shared/moves/group_moves.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

class ShippedSidePlans : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    gGameHooks.RefillUnitDice = RefillUnitDice;
  }
  void SetUp() override {
    ShippedGameFixture::SetUp();
    AiClearPlanTableRegistry();
    InstallRulesHooks();
    InstallInterfaceServices();
    InstallAiServices();
    InstallSidePlanServices();
    keptDelay_ = gPrefs.words[PREF_MESSAGE_DELAY];
    gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
  }
  void TearDown() override {
    gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay_;
    AiClearPlanTableRegistry();
    ShippedGameFixture::TearDown();
  }
  static std::vector<std::string> Faults(const std::vector<AiPlanTableFault>& faults) {
    std::vector<std::string> out;
    for (const AiPlanTableFault& f : faults) out.push_back(f.table + " " + std::to_string(f.id) + ": " + f.what);
    return out;
  }
  static int32_t Boats(uint32_t player) {
    int32_t n = 0;
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      const UnitRecord& u = gUnits[id];
      if (IsLiveUnit(id) && u.type == UNIT_SUBMARINE_FLEET && u.owner == player && IsMapArea(u.area)) n += u.multiplicity > 0 ? u.multiplicity : 1;
    }
    return n;
  }
  uint32_t keptDelay_ = 0;
};

TEST_F(ShippedSidePlans, TheTablesAreCheckedWhenTheFirstComputerPhaseStartsAndTheCallBacksAreInstalled) {
  EXPECT_EQ(gAiSidePlans.GermanClearCoreAreas, &GermanClearCoreAreas);
  EXPECT_EQ(gAiSidePlans.AiCoastalThreatWants, &AiCoastalThreatWants);
  EXPECT_EQ(gAiSidePlans.AiClearWantsKeepMilitia, &AiClearWantsKeepMilitia);
  ASSERT_TRUE(StartGame(0));
  EXPECT_EQ(Faults(AiCheckPlanTables()), std::vector<std::string>{}) << "the side plans' tables fit the shipped map";
  // A table that cannot fit, to see the check run at the start of the first
  // side's movement phase, as the phase machine runs it.
  static constexpr uint16_t kSeaAsLand[] = {74};
  static const AiPlanIdList kProbe{"probe", kSeaAsLand, 1, AiIdKind::Land};
  AiRegisterPlanIdList(&kProbe);
  EXPECT_TRUE(AiPlanTableFaults().empty());
  for (int step = 0; step < 200 && gPhase != PHASE_PRODUCTION_START && !HasFatalFailure(); ++step) UpdateGamePhase();
  EXPECT_EQ(Faults(AiPlanTableFaults()), std::vector<std::string>{"probe 74: not a land area"});
}

// The opening position with a Western Allied convoy put in the nearest sea
// of the war's list around 66 and boats in 66: the boats sail against it,
// the war ends, and every boat stays on the map in a sea or a port.
TEST_F(ShippedSidePlans, TheSubmarineWarSailsAgainstAConvoyNearTheGermanCoast) {
  ASSERT_TRUE(StartGame(0));
  gCurrentPlayer = PLAYER_GER;
  gPhase = PHASE_MOVEMENT;
  uint32_t target = 0;
  int32_t nearest = 9999;
  for (uint32_t i = 0; i < 10; ++i) {
    const uint32_t t = kNavalWarTargetsC.ids[i];
    const int32_t d = AreaDistance(66, t, AI_MODE_NAVAL, 1, 1);
    if (d < nearest) {
      nearest = d;
      target = t;
    }
  }
  for (int i = 0; i < 3; ++i) PlaceUnit(AllocUnit(PLAYER_GER, UNIT_SUBMARINE_FLEET), 66, true, false);
  for (int i = 0; i < 2; ++i) PlaceUnit(AllocUnit(PLAYER_UN, UNIT_TRANSPORT_FLEET), target, true, false);
  RecomputeAreaStatus(0);
  const int32_t german = Boats(PLAYER_GER);
  for (const uint32_t stage : {1u, 2u, 3u}) GermanNavalWar(stage);
  AiSpreadSubmarines(PLAYER_GER);
  RecomputeAreaStatus(0);
  EXPECT_LE(Boats(PLAYER_GER), german) << "no boat made out of nothing";
  EXPECT_LT(gAreas[66].unitCount[UNIT_SUBMARINE_FLEET][PLAYER_GER], 3) << "boats sailed out of 66";
  int32_t sailed = 0;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (IsLiveUnit(id) && gUnits[id].type == UNIT_SUBMARINE_FLEET && gUnits[id].owner == PLAYER_GER) sailed += gUnits[id].movementUsed > 0;
  }
  EXPECT_GE(sailed, 1);
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsLiveUnit(id) || u.type != UNIT_SUBMARINE_FLEET || !IsMapArea(u.area)) continue;
    const AreaRecord& a = gAreas[u.area];
    EXPECT_TRUE(a.kind == AREA_KIND_SEA || a.portCount > 0) << "boat " << id << " in area " << u.area;
  }
}

}  // namespace
