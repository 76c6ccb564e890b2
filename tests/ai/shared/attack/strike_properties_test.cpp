// A property of the strikes, the land attack and the landing preparation,
// over random small maps with the rules' own movement and battles and a
// random (but fixed per map) combat estimate: only the acting player's units
// are moved, the one-shot strike settings are cleared, and the operations
// end.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ai/shared/attack/air_strikes.h"
#include "ai/shared/attack/land_attack.h"
#include "ai/shared/landing/landing_preparation.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/ai_hooks.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Plays forty random maps, each with one of five attack operations, and compares every live unit's
// area with a snapshot taken just before. The combat estimate is replaced by a stub that returns
// the numbers in gAnswer and counts its calls in gEstimates; both are globals because the stub is
// a captureless lambda. One seeded generator feeds map, answer and strike mode in turn, so adding,
// removing or reordering a draw changes all that follows. Build has to finish before the snapshot,
// and the snapshot before the operation.
struct Answer {
  int32_t win, dealt, taken;
};
Answer gAnswer{};
int32_t gEstimates = 0;

// German port 1 on sea 20 and German 5 beside it; the Soviet target 2 on sea
// 20 and Soviet 4 beside it; seas 20 - 21 - 22; a Western Allied port 6 on
// sea 21.
class StrikeProperties : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    ResetAiHooks();
    ResetCombatHooks();
    // Every question within one trial gets the same answer, whatever the area or units asked
    // about.
    gAiHooks.EstimateCombat = [](uint32_t, uint32_t, int32_t* d, int32_t* a, uint32_t, int32_t, const uint32_t*,
                                 int32_t) {
      ++gEstimates;
      *d = gAnswer.dealt;
      *a = gAnswer.taken;
      return gAnswer.win;
    };
  }
  void TearDown() override {
    ResetAiHooks();
    ResetCombatHooks();
    GarrisonMap::TearDown();
  }
  // The generator comes by reference so that each map continues the sequence; a copy would build
  // the same map forty times.
  void Build(std::mt19937& rng) {
    ClearGameTables();
    SetUp();
    gCurrentPlayer = PLAYER_GER;
    Area(1, PLAYER_GER, 2);
    Area(5, PLAYER_GER, 2);
    Area(2, PLAYER_SOV, 2);
    Area(4, PLAYER_SOV, 2);
    Area(6, PLAYER_UN, 2);
    // Nation 8 ties the Soviet side together: these areas, the units made by Place and the war
    // flag against Germany all use it.
    for (uint32_t a : {2u, 4u}) gAreas[a].nation = 8;
    for (uint32_t s = 20; s <= 22; ++s) Area(s, PLAYER_NONE, AREA_KIND_SEA);
    Link(20, 21);
    Link(21, 22);
    Link(1, 20, 5);
    Link(2, 20, 5);
    Link(6, 21, 5);
    Link(1, 5);
    Link(2, 4);
    Link(5, 2);
    for (uint32_t a : {1u, 6u}) {
      gAreas[a].portCount = 1;
      gAreas[a].ports[0] = a == 1 ? 20 : 21;
    }
    gNations[8].atWar[PLAYER_GER] = 1;
    gNations[1].atWar[PLAYER_SOV] = 1;
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 4);
    // The remainder is 0 to 7, so speeds run from 1 to 8 and no type is left without movement.
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) SetTypeValue(t, ATTR_SPEED, 1 + static_cast<int32_t>(rng() % 8));
    // The standard fixes the output of mt19937 but not that of this distribution, so another
    // standard library may build different maps from the same seed.
    std::uniform_int_distribution<int> count(0, 3);
    const uint32_t landTypes[] = {UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER, UNIT_FIGHTER, UNIT_INFANTRY,
                                  UNIT_MILITIA,         UNIT_ARMOR,        UNIT_ARTILLERY, UNIT_FLAK,
                                  UNIT_AIRBORNE,        UNIT_SUPPLY,       UNIT_RAIL_LINE, UNIT_FACTORY};
    for (uint32_t a : {1u, 5u, 2u, 4u, 6u}) {
      for (uint32_t t : landTypes) {
        // The count is drawn once per type and area, and a draw of 0 leaves that type out, so
        // areas with gaps in their forces are covered too.
        for (int i = count(rng); i > 0; --i) Place(t, gAreas[a].owner, a);
      }
    }
    const uint32_t seaTypes[] = {UNIT_TRANSPORT_FLEET, UNIT_LIGHT_FLEET, UNIT_HEAVY_FLEET, UNIT_SUBMARINE_FLEET};
    for (uint32_t s = 20; s <= 22; ++s) {
      for (uint32_t t : seaTypes) {
        // The owner is drawn for each ship, about one in three Soviet, so a single sea can hold
        // both sides.
        for (int i = count(rng); i > 0; --i) Place(t, rng() % 3 == 0 ? PLAYER_SOV : PLAYER_GER, s);
      }
    }
    // Braces evaluate their values from left to right, which keeps the three draws in a fixed
    // order. The win value spans 0 to 100, the two losses 0 to 799.
    gAnswer = Answer{static_cast<int32_t>(rng() % 101), static_cast<int32_t>(rng() % 800),
                     static_cast<int32_t>(rng() % 800)};
    gAiReturnArea = 1;
    // About half of the maps have no staging area, so both cases are met.
    gAiStagingArea = rng() % 2 == 0 ? 1 : 0;
    Recount();
  }
  static void Place(uint32_t type, uint32_t owner, uint32_t area) {
    const uint32_t u = Unit(type, owner, area);
    if (owner == PLAYER_SOV) gUnits[u].nation = 8;
  }
};

TEST_F(StrikeProperties, OnlyTheActingPlayersUnitsMove) {
  std::mt19937 rng(20260);
  int32_t plannedTrials = 0;  // trials that got as far as an estimate, so that the property is not empty
  for (int trial = 0; trial < 40; ++trial) {
    Build(rng);
    std::vector<uint32_t> before(UNIT_SLOTS);
    std::vector<uint32_t> owner(UNIT_SLOTS);
    for (uint32_t u = 0; u < UNIT_SLOTS; ++u) {
      before[u] = gUnits[u].area;
      owner[u] = gUnits[u].owner;
    }
    // Five of the six possible values are not 0, so the later check for a cleared mode has
    // something to detect.
    gAiStrikeMode = rng() % 6;
    gEstimates = 0;
    switch (trial % 5) {
      case 0:
        AiStrikeEnemyFleet(20, PLAYER_GER, PLAYER_SOV);
        break;
      case 1:
        AiAirStrikeChinaFront(2, PLAYER_GER);
        break;
      case 2:
        AiAirStrikeOnArea(2, PLAYER_GER);
        break;
      case 3:
        // The inner call runs first, and its result becomes the third argument of the plan, where
        // the default case passes sea 20 directly.
        AiPlanAttack(2, PLAYER_GER, AiAttackFromStaging(2, PLAYER_GER, PLAYER_SOV, 20));
        break;
      default:
        gAiLandingSea = 21;
        AiPlanAttack(2, PLAYER_GER, 20);
        break;
    }
    if (trial % 5 == 1 || trial % 5 == 2) {
      EXPECT_EQ(gAiStrikeMode, 0u) << trial;
      EXPECT_EQ(gAiStratBombing, 0) << trial;
    }
    EXPECT_EQ(gEstimateStrikeMode, 0u) << trial;
    for (uint32_t u = 1; u < UnitLimit(); ++u) {
      // A slot whose owner differs from the snapshot is passed over, as its change of area cannot
      // be put down to a move by the earlier owner. Units now in area 0 are left out as well.
      if (!IsLiveUnit(u) || gUnits[u].area == before[u] || gUnits[u].area == 0 || owner[u] != gUnits[u].owner) {
        continue;
      }
      EXPECT_EQ(gUnits[u].owner, PLAYER_GER) << "trial " << trial << ": unit " << u << " of type " << gUnits[u].type
                                             << " moved " << before[u] << " -> " << gUnits[u].area;
    }
    plannedTrials += gEstimates > 0 ? 1 : 0;
  }
  // Each operation gets 8 of the 40 trials, so two of them alone reach at most 16; passing takes
  // estimates from at least three.
  EXPECT_GE(plannedTrials, 20);
}

}  // namespace
