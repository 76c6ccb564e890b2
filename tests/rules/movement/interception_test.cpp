// Interception on a move step, with a combat that lets every unit intercept
// and records who fired at whom.

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "../movement_fixture.h"
#include "game/state/state_queries.h"
#include "rules/movement/interception.h"
#include "rules/movement/move_execution.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"

namespace {

// Who fired at whom, the firing unit first. It lies outside the fixture because the combat hook
// captures nothing.
std::vector<std::pair<uint32_t, uint32_t>> gFired;

// Sea 10 - 11 - 12 in a row; Soviet land 20 on the coast of 10 and 11;
// German land 1 on the coast of 10; 30 - 31 German land across a strait
// guarded by Soviet land 32 beside both.
class InterceptionTest : public MovementMap {
 protected:
  void SetUp() override {
    MovementMap::SetUp();
    for (uint32_t a : {10u, 11u, 12u}) Area(a, PLAYER_NONE, AREA_KIND_SEA);
    Area(1, PLAYER_GER, 2);
    Area(20, PLAYER_SOV, 2);
    Link(10, 11);
    Link(11, 12);
    Link(1, 10, 3);
    Link(20, 10, 3);
    Link(20, 11, 3);
    Area(30, PLAYER_GER, 2);
    Area(31, PLAYER_GER, 2);
    Area(32, PLAYER_SOV, 2);
    Link(30, 31, 2);
    Link(30, 32);
    Link(31, 32);
    // Every area starts out seen by Germany, so fog hides a step only where a test clears this
    // itself.
    for (uint32_t a = 1; a <= 32; ++a) gAreas[a].visibleTo[PLAYER_GER] = 1;
    gNations[9].atWar[PLAYER_GER] = 1;
    gPhase = PHASE_MOVEMENT;
    gFired.clear();
    // Combat refuses nobody, so the counts the fixture's tests expect come from the movement rules
    // alone: area, base, fog, strait and the kind of unit.
    gMovementHooks.CanIntercept = [](uint32_t, int32_t, uint32_t, uint32_t, uint32_t) { return true; };
    gMovementHooks.OpportunityCombat = [](uint32_t e, uint32_t t, uint32_t, uint32_t, uint32_t, uint32_t, bool) {
      gFired.emplace_back(e, t);
    };
    gNoAirOpportunityFire = 0;
    gNoOpportunityFire = 0;
  }
  void TearDown() override {
    gNoAirOpportunityFire = 0;
    MovementMap::TearDown();
  }
  // The unit is created for the Western Allies to get nation 9, the nation set at war with Germany
  // above, and then handed to the Soviet player. Its base is the area it stands in, since a
  // fighter away from its base does not intercept.
  static uint32_t Soviet(uint32_t type, uint32_t area) {
    const uint32_t id = Unit(type, PLAYER_UN, area);  // nation 9
    gUnits[id].owner = PLAYER_SOV;
    gUnits[id].baseArea = area;
    return id;
  }
};

TEST_F(InterceptionTest, AFleetPassingAnAirBaseIsInterceptedUnlessAirOpportunityFireIsOff) {
  const uint32_t fighter = Soviet(UNIT_FIGHTER, 20);
  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 10);
  // A step from 10 to 11 on the way to 12. The result is the number of interceptors, which are
  // left in gInterceptors. The first flag makes them fire, the second applies fog, and the third
  // looks only at what lies ahead.
  EXPECT_EQ(MoveStep(fleet, 12, 10, 11, MOVE_MODE_NAVAL, false, false, false, true), 1u);
  EXPECT_EQ(gInterceptors[0], fighter);
  EXPECT_TRUE(gFired.empty()) << "a test fires nothing";
  EXPECT_EQ(MoveStep(fleet, 12, 10, 11, MOVE_MODE_NAVAL, true, false, false, true), 1u);
  EXPECT_EQ(gFired, (std::vector<std::pair<uint32_t, uint32_t>>{{fighter, fleet}}));
  gNoAirOpportunityFire = 1;
  EXPECT_EQ(MoveStep(fleet, 12, 10, 11, MOVE_MODE_NAVAL, false, false, false, true), 0u);
  gNoAirOpportunityFire = 0;
  // The fighter still stands in 20 beside the route; only its base has moved.
  gUnits[fighter].baseArea = 1;
  EXPECT_EQ(MoveStep(fleet, 12, 10, 11, MOVE_MODE_NAVAL, false, false, false, true), 0u) << "away from its base";
}

TEST_F(InterceptionTest, FogHidesUnseenStepsAndAnAttackerLeavesItsBattleFreely) {
  Soviet(UNIT_FIGHTER, 20);
  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 10);
  gAreas[10].visibleTo[PLAYER_GER] = 0;
  gAreas[11].visibleTo[PLAYER_GER] = 0;
  // Both ends of the step are unseen, so with the fog flag the fighter goes unreported; the next
  // call drops the flag and finds it.
  EXPECT_EQ(MoveStep(fleet, 12, 10, 11, MOVE_MODE_NAVAL, false, true, false, true), 0u);
  EXPECT_EQ(MoveStep(fleet, 12, 10, 11, MOVE_MODE_NAVAL, false, false, false, true), 1u);

  const uint32_t enemyFleet = Soviet(UNIT_LIGHT_FLEET, 11);
  gUnits[fleet].homeArea = 1;
  PlaceUnit(fleet, 11, true, false);
  EXPECT_EQ(MoveStep(fleet, 12, 11, 12, MOVE_MODE_NAVAL, false, false, true, true), 0u) << "ahead only";
  // At least one, because the fighter in 20 also borders 11 and may count beside the enemy fleet.
  // The fleet in the same sea must come first in the list.
  EXPECT_GE(MoveStep(fleet, 12, 11, 12, MOVE_MODE_NAVAL, false, false, false, true), 1u);
  EXPECT_EQ(gInterceptors[0], enemyFleet);
  // The mark names the area the step starts from, which frees the fleet from the enemy fleet and
  // the fighter alike.
  gUnits[fleet].attackedFrom = 11;
  EXPECT_EQ(MoveStep(fleet, 12, 11, 12, MOVE_MODE_NAVAL, false, false, false, true), 0u);
}

TEST_F(InterceptionTest, ASubmarineIsInterceptedOnlyFromTheAir) {
  const uint32_t sub = Unit(UNIT_SUBMARINE_FLEET, PLAYER_GER, 11);
  gUnits[sub].homeArea = 1;
  Soviet(UNIT_LIGHT_FLEET, 11);
  EXPECT_EQ(MoveStep(sub, 12, 11, 12, MOVE_MODE_NAVAL, false, false, false, true), 0u);
  const uint32_t group = Soviet(UNIT_CARRIER_AIRGROUP, 11);
  // The count is 1 with both enemy units in the sea, so the light fleet is still left out and only
  // the air group counts.
  EXPECT_EQ(MoveStep(sub, 12, 11, 12, MOVE_MODE_NAVAL, false, false, false, true), 1u);
  EXPECT_EQ(gInterceptors[0], group);
}

TEST_F(InterceptionTest, ArtilleryGuardsAStraitUnlessItsNarrowsEntryNamesAnEnd) {
  const uint32_t gun = Soviet(UNIT_ARTILLERY, 32);
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 30);
  gUnits[infantry].homeArea = 1;
  EXPECT_EQ(MoveStep(infantry, 31, 30, 31, MOVE_MODE_LAND, false, false, false, true), 1u);
  EXPECT_EQ(gInterceptors[0], gun);
  // Area 32 borders both ends of the strait, but its entry now names 31, an end of this very step,
  // so the gun no longer guards it.
  gAreas[32].notNarrows = 31;
  EXPECT_EQ(MoveStep(infantry, 31, 30, 31, MOVE_MODE_LAND, false, false, false, true), 0u);
}

TEST_F(InterceptionTest, AMoveRunsTheStepTwiceAndWithoutCombatNothingIntercepts) {
  Soviet(UNIT_FIGHTER, 20);
  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 10);
  gUnits[fleet].homeArea = 1;
  ASSERT_TRUE(MoveUnit(fleet, 10, 11, MOVE_MODE_NAVAL, 0, 0));
  // One fighter gives two entries because the move runs the step twice. A change to the number of
  // runs would change how often combat is called.
  EXPECT_EQ(gFired.size(), 2u) << "a quiet run, then the one with display";
  ResetMovementHooks();
  gFired.clear();
  // The fighter in 20 also borders 11 and is still there; resetting the hooks is what brings the
  // count to zero.
  EXPECT_EQ(MoveStep(fleet, 12, 11, 12, MOVE_MODE_NAVAL, false, false, false, true), 0u);
}

// Random maps crowded with units of both sides: inside a search's memo
// scope every link's test run finds the same interceptors in the same order
// as a run that scans the areas afresh, and the searches choose the same
// routes.
TEST(InterceptionMemo, TestRunsAndSearchesFindWhatAFreshScanFinds) {
  // A fixed seed, and plain remainders instead of library distributions, give the same maps on
  // every run, so a failing map number can be repeated. Adding or moving a draw changes everything
  // drawn after it.
  std::mt19937 random(31);
  struct Found {
    uint32_t count;
    std::vector<uint32_t> first;
    bool operator==(const Found&) const = default;
  };
  // Copies at most ten interceptors but keeps the full count: with 25 found, the first ten are
  // compared in order and the rest only by number.
  auto record = [](uint32_t count) {
    return Found{count, std::vector<uint32_t>(gInterceptors, gInterceptors + (count < 10 ? count : 10))};
  };
  for (int map = 0; map < 25; ++map) {
    ClearGameTables();
    ResetMovementHooks();
    ResetGameHooks();
    InstallUnitTypes();
    SetStandardSides();
    // Distances and paths kept from the previous map would otherwise answer for this one, whose
    // areas reuse the same numbers.
    ClearAllAreaDistances();
    ClearUnitPaths();
    gCurrentPlayer = PLAYER_GER;
    gNations[1].atWar[PLAYER_SOV] = 1;
    gNations[9].atWar[PLAYER_GER] = 1;
    const uint32_t n = 15 + random() % 30;
    // Areas are numbered from 1 to n, so the count includes the unused 0.
    gAreaCount = n + 1;
    for (uint32_t a = 1; a <= n; ++a) {
      const bool sea = random() % 3 == 0;
      MakeArea(a, sea ? PLAYER_NONE : (random() % 3 == 0 ? PLAYER_SOV : PLAYER_GER), sea ? AREA_KIND_SEA : 2);
      gAreas[a].visibleTo[PLAYER_GER] = random() % 4 != 0 ? 1 : 0;
      if (random() % 5 == 0) gAreas[a].notNarrows = static_cast<uint16_t>(1 + random() % n);
    }
    const uint16_t kinds[] = {0, 0, 2, 3, 3, 5, 7};
    for (uint32_t i = 0; i < n * 3; ++i) {
      const uint32_t a = 1 + random() % n;
      const uint32_t b = 1 + random() % n;
      // Draws that pair an area with itself or repeat a link are dropped, so a map has at most 3n
      // links.
      if (a != b && !AreasAdjacent(a, b)) Link(a, b, kinds[random() % 7]);
    }
    const uint32_t types[] = {UNIT_FIGHTER, UNIT_TACTICAL_BOMBER, UNIT_ARTILLERY, UNIT_INFANTRY, UNIT_HEAVY_FLEET,
                              UNIT_SUBMARINE_FLEET, UNIT_TRANSPORT_FLEET, UNIT_SUPPLY, UNIT_CARRIER_FLEET};
    for (uint32_t i = 0; i < 6 * n; ++i) {
      const uint32_t owner = random() % 2 == 0 ? PLAYER_SOV : PLAYER_GER;
      const uint32_t area = 1 + random() % n;
      const uint32_t id = AllocUnit(owner, types[random() % 9]);
      gUnits[id].nation = owner == PLAYER_SOV ? 9 : 1;
      PlaceUnit(id, area, true, false);
      gUnits[id].homeArea = area;
      // About a third of the units get a random base, so many stand away from it and the base rule
      // is exercised too.
      gUnits[id].baseArea = random() % 3 != 0 ? area : 1 + random() % n;
    }
    // The answer depends only on the arguments, never on earlier calls; otherwise a remembered
    // result and a fresh scan could differ rightly. Unit 4 in area 3 with mode 2 gives 28 + 3 + 2
    // = 33, divisible by 3, so it is refused.
    gMovementHooks.CanIntercept = [](uint32_t e, int32_t, uint32_t area, uint32_t mode, uint32_t) {
      return (e * 7 + area + mode) % 3 != 0;
    };
    gPlayers[PLAYER_GER].words[OPTION_FOG_OF_WAR] = random() % 2;
    for (uint32_t type : {UNIT_HEAVY_FLEET, UNIT_FIGHTER, UNIT_INFANTRY}) SetTypeValue(type, ATTR_SPEED, 900);

    // Entry 0 is no unit: the link runs include it as a mover, while placing and path searching
    // skip it.
    const uint32_t movers[] = {0, AllocUnit(PLAYER_GER, UNIT_HEAVY_FLEET), AllocUnit(PLAYER_GER, UNIT_FIGHTER),
                               AllocUnit(PLAYER_GER, UNIT_INFANTRY)};
    for (uint32_t m = 1; m < 4; ++m) {
      gUnits[movers[m]].nation = 1;
      PlaceUnit(movers[m], 1 + random() % n, true, false);
    }
    struct Query {
      uint32_t mover, mode, destination;
      bool fog, ahead;
    };
    std::vector<Query> queries;
    // Four movers by four modes give 16 queries, each with its own destination and flags.
    for (const uint32_t mover : movers) {
      for (const uint32_t mode : {1u, 2u, 3u, 5u}) {
        queries.push_back({mover, mode, static_cast<uint32_t>(1 + random() % n), random() % 2 == 0, random() % 4 == 0});
      }
    }
    // Every link for every query, one query after another (so that one
    // scope sees movers and modes change).
    auto everyLink = [&] {
      std::vector<Found> out;
      for (const Query& q : queries) {
        for (uint32_t a = 1; a <= n; ++a) {
          // A neighbour list ends at its first 0 or when all its slots are used.
          for (uint32_t k = 0; k < AREA_NEIGHBOURS && gAreas[a].neighbours[k] != 0; ++k) {
            const auto b = static_cast<uint32_t>(gAreas[a].neighbours[k]);
            // The false asks for a test run that fires nothing, so the passes leave the units as
            // they were and can be compared.
            out.push_back(record(MoveStep(q.mover, q.destination, a, b, q.mode, false, q.fog, q.ahead, true)));
          }
        }
      }
      return out;
    };
    SCOPED_TRACE(testing::Message() << "map " << map);
    // The reference pass runs with the memo off, so every step scans the areas itself.
    SetInterceptorMemoEnabled(false);
    const std::vector<Found> fresh = everyLink();
    SetInterceptorMemoEnabled(true);
    {
      // The memo is used within this scope. The first pass may fill it and the second must get the
      // same answers from it; nothing may move a unit or change an area between them.
      const InterceptorMemoScope scope;
      EXPECT_EQ(everyLink(), fresh);
      EXPECT_EQ(everyLink(), fresh) << "answered from the memo";
    }
    for (const Query& q : queries) {
      if (q.mover == 0) continue;
      SCOPED_TRACE(testing::Message() << "mover " << q.mover << " mode " << q.mode);
      const uint32_t from = UnitArea(q.mover);
      static UnitPath plain;
      static UnitPath memoised;
      SetInterceptorMemoEnabled(false);
      // A path kept from an earlier search would be handed back without searching, so it is
      // dropped before both searches; without the second drop the memo would not be tested.
      InvalidateUnitPath(q.mover);
      const int32_t steps = FindPath(q.mover, q.mode, from, q.destination, &plain, MOVE_FLAG_AVOID_INTERCEPT);
      // The search also leaves its last interceptors in the globals, and these must agree as well
      // as the route.
      const Found plainLast = record(gInterceptorCount);
      SetInterceptorMemoEnabled(true);
      InvalidateUnitPath(q.mover);
      EXPECT_EQ(FindPath(q.mover, q.mode, from, q.destination, &memoised, MOVE_FLAG_AVOID_INTERCEPT), steps);
      EXPECT_EQ(std::memcmp(&plain.steps, &memoised.steps, sizeof plain.steps), 0);
      // Compares the whole node array, including entries past the route's end. That works because
      // both paths are static, start zeroed and go through the same searches in the same order.
      EXPECT_EQ(std::memcmp(plain.nodes, memoised.nodes, sizeof plain.nodes), 0);
      EXPECT_EQ(record(gInterceptorCount), plainLast);
    }
  }
  // The switch is global and outlives this test, so it is left on.
  SetInterceptorMemoEnabled(true);
  ResetMovementHooks();
}

}  // namespace
