// The naval strike on a new game of the 1939 scenario with the program's own
// hook installation (rules, interface, computer opponent, the real combat
// estimate): the Western Allied sweep against Germany around the sea area
// holding most German fleets, once some of them have put to sea.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/sea/naval_strike.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/combat/combat_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

std::vector<uint32_t> gAttacked;
void (*gCue)(uint32_t, uint32_t, uint32_t) = nullptr;

class ShippedNavalStrike : public shipped_game::ShippedGameFixture {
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
    gAiWorkState = AiWorkState{};
    RecomputeAreaStatus(0);
    gAttacked.clear();
    gCue = gCombatHooks.NetSendCombatCue;
    gCombatHooks.NetSendCombatCue = [](uint32_t area, uint32_t attacker, uint32_t defender) {
      gAttacked.push_back(area);
      gCue(area, attacker, defender);
    };
  }
  void TearDown() override {
    gCombatHooks.NetSendCombatCue = gCue;
    gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay_;
    gAiWorkState = AiWorkState{};
    ShippedGameFixture::TearDown();
  }
  static int32_t GermanFleets(uint32_t area) { return AiCountFleets(area, PLAYER_GER); }
  // The German ships lie in port at the start: two of each port put to sea.
  static void PutToSea() {
    for (uint32_t port = 1; port < AreaLimit(); ++port) {
      if (gAreas[port].kind == AREA_KIND_SEA || gAreas[port].portCount == 0) continue;
      int32_t out = 0;
      for (uint32_t u = 1; u < UnitLimit() && out < 2; ++u) {
        const UnitRecord& r = gUnits[u];
        if (r.owner != PLAYER_GER || r.area != port || r.type < UNIT_CARRIER_FLEET || r.type > UNIT_SUBMARINE_FLEET) {
          continue;
        }
        PlaceUnit(u, gAreas[port].ports[0], true, false);
        ++out;
      }
    }
    RecomputeAreaStatus(0);
  }
  // The sea area with the most German fleets.
  static uint32_t GermanFleetBase() {
    uint32_t best = 0;
    for (uint32_t a = 1; a < AreaLimit(); ++a) {
      if (gAreas[a].kind == AREA_KIND_SEA && GermanFleets(a) > (best == 0 ? 0 : GermanFleets(best))) best = a;
    }
    return best;
  }

  uint32_t keptDelay_ = 0;
};

// What the sweep leaves: every unit's place, owner and damage.
struct Outcome {
  std::vector<uint32_t> attacked;
  std::vector<uint64_t> units;
  bool operator==(const Outcome&) const = default;
};
Outcome Observe() {
  Outcome o{gAttacked, {}};
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    const UnitRecord& r = gUnits[u];
    o.units.push_back(static_cast<uint64_t>(r.area) << 40 | static_cast<uint64_t>(r.owner) << 32 | r.hitValue);
  }
  return o;
}

TEST_F(ShippedNavalStrike, TheSweepEndsStrikesOnlyTargetsAndPlaysTheSameTwice) {
  PutToSea();
  const uint32_t base = GermanFleetBase();
  ASSERT_NE(base, 0u);
  gAiFocusArea = base;
  // Where German surface ships or aircraft stood before the sweep.
  std::map<uint32_t, bool> targets;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    targets[a] = AiCountAir(a, PLAYER_GER) + AiCountSurfaceWarships(a, PLAYER_GER) +
                     gAreas[a].unitCount[UNIT_TRANSPORT_FLEET][PLAYER_GER] + AiCountFleets(a, PLAYER_GER) >
                 0;
  }
  // The same game state twice: the second run starts from a copy of the first.
  auto units = std::make_unique<UnitRecord[]>(UNIT_SLOTS);
  auto areas = std::make_unique<AreaRecord[]>(AREA_SLOTS);
  std::memcpy(units.get(), gUnits, sizeof(UnitRecord) * UNIT_SLOTS);
  std::memcpy(areas.get(), gAreas, sizeof(AreaRecord) * AREA_SLOTS);
  const MersenneTwister random = gRandom;
  const uint32_t unitCount = gUnitCount;

  AiStrikeEnemyPlayer(PLAYER_UN, PLAYER_GER);
  const Outcome first = Observe();
  EXPECT_FALSE(first.attacked.empty()) << "the German fleet at sea is struck";
  for (uint32_t a : first.attacked) EXPECT_TRUE(targets[a]) << "area " << a << " held no German unit at sea";

  std::memcpy(gUnits, units.get(), sizeof(UnitRecord) * UNIT_SLOTS);
  std::memcpy(gAreas, areas.get(), sizeof(AreaRecord) * AREA_SLOTS);
  gRandom = random;
  gUnitCount = unitCount;
  gAiWorkState = AiWorkState{};
  gAiFocusArea = base;
  gAttacked.clear();
  RecomputeAreaStatus(0);
  AiStrikeEnemyPlayer(PLAYER_UN, PLAYER_GER);
  EXPECT_EQ(Observe(), first) << "the same state gives the same sweep";
}

}  // namespace
