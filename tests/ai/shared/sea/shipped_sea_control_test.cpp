// Transport tasks and sea control on a new game of the 1939 scenario with
// the program's own hook installation (rules, interface, computer opponent),
// during the Western Allied movement phase.

#include <gtest/gtest.h>

#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/transport/transport_tasks.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

// Runs the computer opponent's transport and sea-clearing calls on a full game, so the expected
// values are read from the state at run time instead of from a hand-built map. The fixture starts
// the scenario, then forces the player, phase and AI work state. Both tests move units first and
// read area counts afterwards, so RecomputeAreaStatus has to run in between.
class ShippedSeaControl : public shipped_game::ShippedGameFixture {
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
    ASSERT_TRUE(StartGame(0));
    keptDelay_ = gPrefs.words[PREF_MESSAGE_DELAY];
    gPrefs.words[PREF_MESSAGE_DELAY] = 0;
    gCurrentPlayer = PLAYER_UN;
    gPhase = PHASE_MOVEMENT;
    // Nothing an earlier test left in the AI work state may reach this one; TearDown resets it
    // again for the next.
    gAiWorkState = AiWorkState{};
    RecomputeAreaStatus(0);
  }
  void TearDown() override {
    gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay_;
    gAiWorkState = AiWorkState{};
    ShippedGameFixture::TearDown();
  }

  // Lists fleets in ascending slot order, starting at 1. The area check drops fleets that are off
  // the map, so callers may index gAreas with a listed fleet's area.
  static std::vector<uint32_t> WaTransports() {
    std::vector<uint32_t> out;
    for (uint32_t u = 1; u < UnitLimit(); ++u) {
      const UnitRecord& r = gUnits[u];
      if (r.type == UNIT_TRANSPORT_FLEET && r.owner == PLAYER_UN && IsMapArea(r.area)) out.push_back(u);
    }
    return out;
  }
  static int32_t Transports(uint32_t area) { return gAreas[area].unitCount[UNIT_TRANSPORT_FLEET][PLAYER_UN]; }

  uint32_t keptDelay_ = 0;
};

TEST_F(ShippedSeaControl, ReservedTransportsStayWhileACollectionGathersTheRest) {
  const std::vector<uint32_t> fleets = WaTransports();
  ASSERT_GE(fleets.size(), 3u);
  const uint32_t home = gUnits[fleets[0]].area;
  ASSERT_TRUE(AiReserveTransport(home, PLAYER_UN, 3, 99));
  uint32_t held = 0;
  // The reservation reports only success, so the fleet it took is found by its task number, 3.
  for (uint32_t u : fleets) held = gAiUnitTask[u] == 3 ? u : held;
  ASSERT_NE(held, 0u);
  EXPECT_EQ(gAiTransportTasks[home].priority, 0u);

  // The collection point: the sea area off the port of a fleet elsewhere.
  uint32_t target = 0;
  // The first match in slot order wins. With home left out, a reserved fleet that was collected by
  // mistake would have to move, and the area check below would show it.
  for (uint32_t u : fleets) {
    const uint32_t a = gUnits[u].area;
    if (target == 0 && a != home && gAreas[a].portCount > 0) target = gAreas[a].ports[0];
  }
  ASSERT_NE(target, 0u);
  ASSERT_EQ(gAreas[target].kind, AREA_KIND_SEA);
  const int32_t before = Transports(target);
  // The answer is the total standing in the area, not the number added: with 2 fleets there
  // already, 6 are asked for and an answer from 2 to 6 passes.
  const int32_t got = AiCollectTransports(target, before + 4);
  RecomputeAreaStatus(0);
  EXPECT_GE(got, before);
  EXPECT_LE(got, before + 4);
  EXPECT_EQ(Transports(target), got) << "every fleet counted stands in the target";
  EXPECT_EQ(gUnits[held].area, home) << "a reservation never released stays";
  EXPECT_EQ(gAiUnitTask[held], 3u);

  // A convoy from the target to itself with the fleets gathered there.
  const int32_t answer = AiConvoyRouteRetry(PLAYER_UN, target, target, 1, false, 12, 1);
  EXPECT_EQ(answer, Transports(target) > 0 ? 1 : 0);
}

TEST_F(ShippedSeaControl, ClearingTheSeasAroundTheGermanFleetAnswersWhatIsLeft) {
  // The German ships lie in port at the start: two of each port put to sea.
  for (uint32_t port = 1; port < AreaLimit(); ++port) {
    if (gAreas[port].kind == AREA_KIND_SEA || gAreas[port].portCount == 0) continue;
    int32_t out = 0;
    for (uint32_t u = 1; u < UnitLimit() && out < 2; ++u) {
      const UnitRecord& r = gUnits[u];
      // The range test relies on the fleet types being numbered consecutively from carrier to
      // submarine.
      if (r.owner != PLAYER_GER || r.area != port || r.type < UNIT_CARRIER_FLEET || r.type > UNIT_SUBMARINE_FLEET) {
        continue;
      }
      PlaceUnit(u, gAreas[port].ports[0], true, false);
      ++out;
    }
  }
  RecomputeAreaStatus(0);
  int32_t tried = 0;
  for (uint32_t sea = 1; sea < AreaLimit() && tried < 3; ++sea) {
    if (gAreas[sea].kind != AREA_KIND_SEA || AiCountFleets(sea, PLAYER_GER) < 1) continue;
    ++tried;
    // The filter is a global, so it is set on each pass and must still be 10 after the call.
    gAiNationFilter = 10;
    const uint8_t clear = AiClearSeaArea(sea, PLAYER_UN, PLAYER_GER);
    RecomputeAreaStatus(0);
    // The expected answer comes from what the attack left behind. Transports are in none of the
    // three counts, so a sea where only German transports remain must answer 1.
    const bool holds = AiCountSurfaceWarships(sea, PLAYER_GER) > 0 || AiCountAir(sea, PLAYER_GER) > 0 ||
                       AiCountReadySubmarines(sea, PLAYER_GER) > 0;
    EXPECT_EQ(clear, holds ? 0 : 1) << "sea area " << sea;
    EXPECT_EQ(gAiNationFilter, 10u);
  }
  EXPECT_GT(tried, 0) << "the German fleet is at sea in 1939";
  // A sea with a zero German count in each type slot from 1 up must answer clear; one such sea is
  // enough, hence the break.
  for (uint32_t sea = 1; sea < AreaLimit(); ++sea) {
    if (gAreas[sea].kind != AREA_KIND_SEA) continue;
    bool any = false;
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) any = any || gAreas[sea].unitCount[t][PLAYER_GER] > 0;
    if (any) continue;
    EXPECT_EQ(AiClearSeaArea(sea, PLAYER_UN, PLAYER_GER), 1) << "sea area " << sea << " holds no German unit";
    break;
  }
}

}  // namespace
