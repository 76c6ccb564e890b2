// The path search: mode choice, early refusal, partial routes, ties, kept
// paths, and the cost table against a plain shortest-path search over the
// same step prices on random maps.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "../movement_fixture.h"
#include "game/state/state_queries.h"

namespace {

// 1 - 2 - 3 - 4 and 1 - 5 - 6 - 4: two routes of three steps (Germany).
// 7 a sea beside 1, 8 a sea beside 7 and 3. 4 lists 9, 9 does not list 4.
class PathTest : public MovementMap {
 protected:
  // The link from 4 to 9 is entered on one side only, to test that a step needs both areas to list
  // each other. All areas are made visible to Germany because a kept path is not reused for a
  // destination out of sight.
  void SetUp() override {
    MovementMap::SetUp();
    for (uint32_t a : {1u, 2u, 3u, 4u, 5u, 6u, 9u}) Area(a, PLAYER_GER, 2);
    Area(7, PLAYER_NONE, AREA_KIND_SEA);
    Area(8, PLAYER_NONE, AREA_KIND_SEA);
    Link(1, 2);
    Link(2, 3);
    Link(3, 4);
    Link(1, 5);
    Link(5, 6);
    Link(6, 4);
    Link(1, 7, 3);
    Link(7, 8);
    Link(8, 3, 3);
    AddNeighbour(4, 9, 0);
    for (uint32_t a = 1; a <= 9; ++a) gAreas[a].visibleTo[PLAYER_GER] = 1;
  }

  // Turns the recorded steps into the list of areas passed, start included: three steps give four
  // areas, and a path without steps gives an empty list.
  static std::vector<uint32_t> Route(const UnitPath& path) {
    std::vector<uint32_t> out;
    if (path.steps.count > 0) out.push_back(path.steps.from[0]);
    for (int32_t s = 0; s < path.steps.count; ++s) out.push_back(path.steps.to[s]);
    return out;
  }
};

TEST_F(PathTest, NoRouteBetweenAnAreaAndItselfOrAreaZero) {
  UnitPath path;
  EXPECT_EQ(FindPath(0, 3, 1, 1, &path, 0), 0);
  EXPECT_EQ(FindPath(0, 3, 0, 4, &path, 0), 0);
  EXPECT_EQ(FindPath(0, 3, 1, 0, &path, 0), 0);
  EXPECT_EQ(FindPath(0, 0, 1, 9, &path, 0), 0) << "listed by 4 only";
  // A node value of -1 marks an area the search did not reach, and the same number in budgetLeft
  // goes with the missing route.
  EXPECT_EQ(path.nodes[9].value, -1);
  EXPECT_EQ(path.steps.budgetLeft, -1);
}

// With unit 0 there are no moves to count, so the search runs on a budget of 1000. A node holds
// what is left on arrival: three steps at 1 each leave 997 in area 4.
TEST_F(PathTest, AUnitlessSearchPricesEveryStep) {
  UnitPath path;
  ASSERT_EQ(FindPath(0, 3, 1, 4, &path, 0), 3);
  EXPECT_EQ(path.budget, 1000u);
  EXPECT_EQ(path.mode, 3u);
  EXPECT_EQ(path.nodes[1].value, 1000);
  EXPECT_EQ(path.nodes[4].value, 997);
  EXPECT_EQ(path.steps.budgetLeft, 997);
  EXPECT_EQ(path.furthest, 4u);
  EXPECT_EQ(path.steps.start, 1);
  EXPECT_EQ(path.steps.destination, 4);
  for (int32_t s = 0; s < 3; ++s) {
    EXPECT_EQ(path.steps.cost[s], 1);
    EXPECT_EQ(path.steps.toll[s], 0);
    EXPECT_EQ(path.steps.mode[s], 3);
  }
  EXPECT_EQ(KeptUnitPathCount(), 0u) << "only units keep their paths";
}

// The unit has 4 - 2 = 2 moves left and area 4 is three steps away. Without the partial flag the
// search is turned down before it begins; with it the full route comes back, and furthest tells
// how far the moves carry.
TEST_F(PathTest, ADestinationBeyondTheMovesIsRefusedUnlessAPartialRouteIsAsked) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  gUnits[unit].movementUsed = 2;  // Speed 4: two moves left
  UnitPath path;
  EXPECT_EQ(FindPath(unit, 3, 1, 4, &path, 0), 0);
  EXPECT_EQ(path.steps.budgetLeft, PATH_BEYOND_MOVES);
  // A search that runs puts the full budget into the start node, so a 0 here shows that the table
  // was never filled.
  EXPECT_EQ(path.nodes[1].value, 0) << "no search was made";

  ASSERT_EQ(FindPath(unit, 3, 1, 4, &path, MOVE_FLAG_PARTIAL), 3);
  // Two moves less three steps. A negative rest on a route that was found means it is longer than
  // the moves allow.
  EXPECT_EQ(path.steps.budgetLeft, -1);
  EXPECT_EQ(path.budget, 2u);
  const std::vector<uint32_t> route = Route(path);
  ASSERT_EQ(route.size(), 4u);
  // Both routes to 4 are equally long, so the expected area, 3 or 6, is taken from the route
  // actually returned.
  EXPECT_EQ(path.furthest, route[2]) << "the last area reached with two moves";
}

// The computer opponent's strategic move is searched as a strategic move: the
// strategic budget, not the unit's moves left.
TEST_F(PathTest, TheComputersStrategicMoveHasTheStrategicBudget) {
  // One move left would not cover the three steps to 4, so a search on the unit's own moves would
  // be refused. Success with a budget of 1000 shows which budget was used.
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  gUnits[unit].movementUsed = 3;  // Speed 4: one move left
  UnitPath strategic, computer;
  const int32_t steps = FindPath(unit, MOVE_MODE_STRATEGIC, 1, 4, &strategic, 0);
  EXPECT_EQ(FindPath(unit, MOVE_MODE_AI_STRATEGIC, 1, 4, &computer, 0), steps);
  EXPECT_EQ(computer.budget, strategic.budget);
  EXPECT_EQ(computer.budget, 1000u);
  EXPECT_EQ(computer.steps.budgetLeft, strategic.steps.budgetLeft);
  EXPECT_EQ(Route(computer), Route(strategic));
}

// Mode 7 leaves the choice to the search. With two moves left, 4 is too far and gives mode 5,
// while 3 is near enough for mode 3. Asking for a partial route also keeps the unit's own mode,
// since the distance then no longer rules it out.
TEST_F(PathTest, TheModeOfTheSearch) {
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  gUnits[infantry].movementUsed = 2;
  UnitPath path;
  FindPath(infantry, 7, 1, 4, &path, 0);
  EXPECT_EQ(path.mode, 5u) << "beyond its moves: strategic";
  FindPath(infantry, 7, 1, 3, &path, 0);
  EXPECT_EQ(path.mode, 3u) << "within its moves: its own mode";
  FindPath(infantry, 7, 1, 4, &path, MOVE_FLAG_PARTIAL);
  EXPECT_EQ(path.mode, 3u);

  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 7);
  FindPath(fleet, 7, 7, 8, &path, 0);
  EXPECT_EQ(path.mode, 2u);
  FindPath(fleet, 5, 7, 8, &path, 0);
  EXPECT_EQ(path.mode, 2u) << "a fleet always searches as a fleet";

  // Movement is given back so that distance plays no part; from here on the recorded last step
  // decides. Strategic once means strategic again, even though mode 3 is asked for.
  gUnits[infantry].movementUsed = 0;
  gUnits[infantry].moveSteps = 1;
  gUnits[infantry].stepKind[0] = 5;
  FindPath(infantry, 3, 1, 2, &path, 0);
  EXPECT_EQ(path.mode, 5u) << "its last step was strategic";
  // The plan and partial flags together set the last step aside, and the mode asked for is used.
  FindPath(infantry, 3, 1, 2, &path, MOVE_FLAG_PLAN | MOVE_FLAG_PARTIAL);
  EXPECT_EQ(path.mode, 3u);
  gUnits[infantry].stepKind[0] = 3;
  FindPath(infantry, 1, 1, 2, &path, 0);
  EXPECT_EQ(path.mode, 3u) << "it has moved: its own mode";
}

// The hook reports two interceptors for any step that touches the guarded area. Prices do not
// change, so both routes still cost 3 and the choice falls to the walk back from the destination.
TEST_F(PathTest, AmongEqualRoutesTheWalkBackPrefersFewerInterceptors) {
  static uint32_t guarded;
  gMovementHooks.MoveStep = [](uint32_t, uint32_t, uint32_t from, uint32_t to, uint32_t, bool, bool, bool,
                               bool) -> uint32_t { return from == guarded || to == guarded ? 2 : 0; };
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  UnitPath path;
  // Guarding first one route and then the other shows that the choice follows the interceptors,
  // since a fixed preference for one route would fail one of the two rounds.
  for (uint32_t g : {3u, 6u}) {
    guarded = g;
    ASSERT_EQ(FindPath(unit, 3, 1, 4, &path, 0), 3);
    const std::vector<uint32_t> route = Route(path);
    EXPECT_EQ(route, (g == 3 ? std::vector<uint32_t>{1, 5, 6, 4} : std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(path.steps.interceptors, 0);
  }
  guarded = 4;  // both routes end under fire
  // With 4 guarded, the last step of either route meets the same two interceptors, so the total is
  // 2 and all of it lies on step index 2.
  ASSERT_EQ(FindPath(unit, 3, 1, 4, &path, 0), 3);
  EXPECT_EQ(path.steps.interceptors, 2);
  EXPECT_EQ(path.steps.stepInterceptors[2], 2);
}

// The hook runs in the middle of a search and starts another one. The outer search must come out
// as if nothing had happened, so its route and its whole table are compared with those of a search
// made without the hook.
TEST_F(PathTest, TheInterceptionTestMaySearchAPathItself) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  UnitPath plain;
  ASSERT_EQ(FindPath(unit, 3, 1, 4, &plain, MOVE_FLAG_AVOID_INTERCEPT), 3);
  // Without this the second search could take the table kept from the first, and the hook might
  // not be called.
  InvalidateUnitPath(unit);
  static uint32_t nested;
  nested = 0;
  gMovementHooks.MoveStep = [](uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, bool, bool, bool, bool) -> uint32_t {
    static UnitPath inner;
    // The inner search runs the other way, from 4 to 1, without a unit and without the flag for
    // avoiding interception. Counting its full results proves that it really worked while nested.
    if (FindPath(0, 0, 4, 1, &inner, 0) == 3) ++nested;
    return 0;
  };
  UnitPath path;
  ASSERT_EQ(FindPath(unit, 3, 1, 4, &path, MOVE_FLAG_AVOID_INTERCEPT), 3);
  EXPECT_GT(nested, 0u);
  EXPECT_EQ(Route(path), Route(plain));
  for (uint32_t a = 1; a <= 9; ++a) EXPECT_EQ(path.nodes[a].value, plain.nodes[a].value) << a;
}

// The table and the route are treated differently: a kept table is taken as it is, while the steps
// along the route are priced at the moment of the call. Changing the map without dropping the
// table brings the two apart.
TEST_F(PathTest, AKeptCostTableIsReusedForTheSameSearch) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  UnitPath path;
  ASSERT_EQ(FindPath(unit, 3, 1, 4, &path, 0), 3);
  EXPECT_TRUE(HasKeptUnitPath(unit));
  for (uint32_t a : {2u, 3u, 5u, 6u}) gAreas[a].moveCost = 5;  // the map changed
  ASSERT_EQ(FindPath(unit, 3, 1, 4, &path, 0), 3);
  EXPECT_EQ(path.nodes[4].value, 997) << "the kept table";
  // The route now costs 7 instead of 3, and 4 - 7 leaves -3.
  EXPECT_EQ(path.steps.budgetLeft, 4 - 1 - 5 - 1) << "the route is priced anew";

  InvalidateUnitPath(unit);
  EXPECT_FALSE(HasKeptUnitPath(unit));
  // After the table is dropped the new prices show: 1000 - 7 = 993. The partial flag is needed
  // because 7 exceeds the unit's four moves.
  EXPECT_EQ(FindPath(unit, 3, 1, 4, &path, MOVE_FLAG_PARTIAL), 3);
  EXPECT_EQ(path.nodes[4].value, 993);
  // A destination out of sight is searched again.
  gAreas[4].visibleTo[PLAYER_GER] = 0;
  // Prices go back to 1 while the kept table still says 993, so the 997 below can only come from a
  // new search.
  for (uint32_t a : {2u, 3u, 5u, 6u}) gAreas[a].moveCost = 1;
  EXPECT_EQ(FindPath(unit, 3, 1, 4, &path, MOVE_FLAG_PARTIAL), 3);
  EXPECT_EQ(path.nodes[4].value, 997);
  // The area recount forgets every kept path.
  InstallMovementHooks();
  RecomputeAreaStatus(0);
  EXPECT_EQ(KeptUnitPathCount(), 0u);
}

// A route-only search keeps only part of the cost table: a later search for
// the whole table does not take it.
TEST_F(PathTest, AWholeTableSearchDoesNotTakeARouteOnlyTable) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  UnitPath path;
  ASSERT_EQ(FindRoute(unit, 3, 1, 4, &path, 0), 3);
  EXPECT_TRUE(HasKeptUnitPath(unit));
  for (uint32_t a : {2u, 3u, 5u, 6u}) gAreas[a].moveCost = 5;  // the map changed
  // The route-only table would still say 997. A new search finds a price of 7 against four moves
  // and so returns no route, yet it fills the table.
  EXPECT_EQ(FindPath(unit, 3, 1, 4, &path, 0), 0) << "searched afresh: too far now";
  EXPECT_EQ(path.nodes[4].value, 993);
  EXPECT_EQ(FindRoute(unit, 3, 1, 4, &path, 0), 0) << "the whole table it kept";
  EXPECT_EQ(path.nodes[4].value, 993);
}

TEST_F(PathTest, TheCostTableAlone) {
  const uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  UnitPath path;
  // A return of 0 is no failure under this flag: the table is filled, but no route is walked back
  // and nothing is kept for the unit.
  EXPECT_EQ(FindPath(unit, 3, 1, 4, &path, MOVE_FLAG_COSTS_ONLY), 0);
  EXPECT_EQ(path.nodes[4].value, 997);
  EXPECT_EQ(path.steps.count, 0);
  EXPECT_FALSE(HasKeptUnitPath(unit));

  PathNode nodes[PATH_AREAS];
  ComputePathCosts(0, 1, 4, nodes, 3, 0);
  EXPECT_EQ(nodes[3].value, 998);
  PathSteps steps;
  uint32_t furthest = 0;
  // Works on a finished table and walks back from 3 to 1. The two steps cost 2 on a budget of 1,
  // so the rest is -1 and the route is refused; with the partial flag the same route is returned
  // and furthest is 2, where the one move ends.
  EXPECT_EQ(TryPathStep(0, nodes, &steps, 1, 3, 3, 1, 0, &furthest), 0) << "two steps on a budget of one";
  EXPECT_EQ(steps.budgetLeft, -1);
  EXPECT_EQ(TryPathStep(0, nodes, &steps, 1, 3, 3, 1, MOVE_FLAG_PARTIAL, &furthest), 2);
  EXPECT_EQ(steps.budgetLeft, -1);
  EXPECT_EQ(furthest, 2u);
}

TEST_F(PathTest, OnlyOwnAreasUnderTheOwnAreasFlag) {
  // One area on each of the two routes changes hands, so neither stays open under the flag. The
  // search without the flag comes first and shows that the areas can still be crossed.
  gAreas[2].owner = PLAYER_UN;
  gAreas[6].owner = PLAYER_UN;
  UnitPath path;
  EXPECT_EQ(FindPath(0, 0, 1, 4, &path, 0), 3);
  EXPECT_EQ(FindPath(0, 0, 1, 4, &path, MOVE_FLAG_OWN_AREAS), 0);
  EXPECT_EQ(path.nodes[3].value, -1);
}

TEST_F(PathTest, TheNearestSeaNeighbour) {
  uint32_t best = 0;
  UnitPath path;
  // The result is what is left of 1000 after the way to the sea area found: 8 lies beside 3 and is
  // one step from 7.
  EXPECT_EQ(BestSeaNeighbour(7, 3, &best, &path), 999);
  EXPECT_EQ(best, 8u);
  EXPECT_EQ(path.steps.count, 1);
  best = 0;
  // The caller's area number is left alone when there is nothing to find, and the path may be
  // null.
  EXPECT_EQ(BestSeaNeighbour(7, 2, &best, nullptr), -1) << "no sea beside it";
  EXPECT_EQ(best, 0u);
}

TEST_F(PathTest, AUnitlessSearchForAPlayerIsPricedForThatPlayer) {
  // Capacity is given to Germany alone while another player is current. The search for Germany
  // succeeds, the plain one priced for the current player fails, and so does the one for Japan.
  for (uint32_t a = 1; a <= 6; ++a) gAreas[a].transportCapacity[PLAYER_GER] = 1;
  gCurrentPlayer = PLAYER_UN;
  EXPECT_TRUE(FindPathWithin(PLAYER_GER, 1, 4, 5, 0x300));
  UnitPath path;
  EXPECT_EQ(FindPath(0, 5, 1, 4, &path, 0x300), 0) << "priced for the Western Allies";
  EXPECT_FALSE(FindPathWithin(PLAYER_JAP, 1, 4, 5, 0x300));
}

// Random maps: the cost table holds 1000 minus the cheapest price of every
// area reached, as a plain shortest-path search over the same step prices
// finds it, and the route is a chain of cheapest steps.
TEST(PathSearchRandomMaps, TheCostTableMatchesAPlainShortestPathSearch) {
  // The fixed seed makes the forty maps the same on each run, so a failure can be found again from
  // the map number in its trace.
  std::mt19937 random(26);
  for (int map = 0; map < 40; ++map) {
    // This test has no fixture, so it clears the tables, hooks, distances and kept paths itself;
    // anything left from the previous map would spoil the comparison.
    ClearGameTables();
    ResetMovementHooks();
    ResetGameHooks();
    InstallUnitTypes();
    SetStandardSides();
    ClearAllAreaDistances();
    ClearUnitPaths();
    gCurrentPlayer = PLAYER_GER;
    const uint32_t n = 20 + random() % 60;
    // Area numbers start at 1, so the count is one more than the number of areas.
    gAreaCount = n + 1;
    for (uint32_t a = 1; a <= n; ++a) {
      const uint32_t kind = random() % 6 == 0 ? AREA_KIND_SEA : 2 + random() % 4;
      MakeArea(a, random() % 5 == 0 ? PLAYER_UN : PLAYER_GER, kind);
      gAreas[a].moveCost = 1 + random() % 3;
    }
    const uint16_t kinds[] = {0, 0, 3, 4, 5, 6, 7, 1};
    for (uint32_t i = 0; i < n * 2; ++i) {
      const uint32_t a = 1 + random() % n;
      const uint32_t b = 1 + random() % n;
      if (a == b || AreasAdjacent(a, b)) continue;
      const uint16_t kind = kinds[random() % 8];
      if (random() % 10 == 0) {
        AddNeighbour(a, b, kind);  // one way only
      } else {
        Link(a, b, kind);
      }
    }
    const uint32_t unit = AllocUnit(PLAYER_GER, UNIT_ARMOR);
    gUnits[unit].nation = 1;
    PlaceUnit(unit, 1, true, false);
    gUnits[unit].homeArea = 1;
    SetTypeValue(UNIT_ARMOR, ATTR_SPEED, 900);

    for (const uint32_t mode : {0u, 1u, 3u}) {
      for (const uint32_t who : {0u, unit}) {
        // The destination lies between 2 and n and is never the start, for which no route exists.
        const uint32_t to = 2 + random() % (n - 1);
        SCOPED_TRACE(testing::Message() << "map " << map << " mode " << mode << " unit " << who << " to " << to);
        // The plain search.
        std::vector<int32_t> dist(n + 1, INT32_MAX);
        std::vector<bool> done(n + 1, false);
        dist[1] = 0;
        // Takes the nearest area not yet done by scanning them all, and ends when none that can be
        // reached is left. With at most 79 areas the simple scan is fast enough and easy to trust
        // as a yardstick.
        for (;;) {
          uint32_t best = 0;
          for (uint32_t a = 1; a <= n; ++a) {
            if (!done[a] && dist[a] != INT32_MAX && (best == 0 || dist[a] < dist[best])) best = a;
          }
          if (best == 0) break;
          done[best] = true;
          for (uint32_t k = 0; k < AREA_NEIGHBOURS && gAreas[best].neighbours[k] != 0; ++k) {
            const auto b = static_cast<uint32_t>(gAreas[best].neighbours[k]);
            // A one-way link is skipped, as in the search under test: the neighbour must list this
            // area too.
            if (!AreasAdjacent(b, best)) continue;
            const int32_t link = static_cast<int32_t>(k);
            const int32_t toll = EvaluateStep(who, mode, best, b, link, 0).second;
            const int32_t cost = StepCost(who, mode, to, best, b, link, 0, 0).cost;
            // A toll or a cost at the limit means that the step cannot be made, so it must not
            // enter the sum.
            if (toll >= STEP_LIMIT || cost >= STEP_LIMIT) continue;
            if (dist[best] + toll + cost < dist[b]) dist[b] = dist[best] + toll + cost;
          }
        }
        UnitPath path;
        const int32_t steps = FindPath(who, mode, 1, to, &path, MOVE_FLAG_PARTIAL);
        int32_t mismatches = 0;
        for (uint32_t a = 1; a <= n; ++a) {
          // An area at distance 12 should hold 988, and one at exactly 1000 holds 0. Anything
          // dearer, or never reached, holds -1.
          const int32_t expected = dist[a] <= 1000 ? 1000 - dist[a] : -1;
          // At most four mismatches are reported for a search, so one broken table does not flood
          // the output.
          if (path.nodes[a].value != expected && ++mismatches < 5) {
            ADD_FAILURE() << "area " << a << ": " << path.nodes[a].value << " for " << expected;
          }
        }
        // Random links may leave the destination cut off or too dear; then no route is the right
        // answer and there are no steps to follow.
        if (dist[to] > 1000) {
          EXPECT_EQ(steps, 0);
          continue;
        }
        ASSERT_GT(steps, 0);
        int32_t total = 0;
        uint32_t at = 1;
        for (int32_t s = 0; s < steps; ++s) {
          EXPECT_EQ(path.steps.from[s], at);
          const uint32_t next = path.steps.to[s];
          const int32_t price = path.steps.toll[s] + path.steps.cost[s];
          // The route need not equal one found by the plain search, because several may be equally
          // cheap. It is enough that each step's price is exactly the difference between the
          // distances at its two ends.
          EXPECT_EQ(dist[at] + price, dist[next]) << "step " << s << " is a cheapest step";
          total += price;
          at = next;
        }
        EXPECT_EQ(at, to);
        EXPECT_EQ(total, dist[to]);
      }
    }
  }
  ResetGameHooks();
  ClearUnitPaths();
}

// A path through a map on which the cost table holds far more than 500
// queue entries at once (BuildQueueStressMap): the route runs along the
// spine and is the cheapest.
TEST_F(PathTest, ASearchThatNeedsMoreThanFiveHundredQueueEntries) {
  const uint32_t last = BuildQueueStressMap();
  UnitPath path;
  const int32_t steps = FindPath(0, 3, 1, last, &path, 0);
  // Guards the test itself: if the map no longer filled the queue this far, the checks below would
  // prove little.
  EXPECT_GT(LastPathQueuePeak(), 500u);
  // The division drops the remainder before the multiplication: a last area of 33 would give 32 /
  // 16 * 5 + 4 = 14 links. At a price of 1 per link the same number is also the expected cost.
  const int32_t spineLinks = static_cast<int32_t>((last - 1) / 16 * 5 + 4);
  ASSERT_EQ(steps, spineLinks);
  int32_t total = 0;
  for (int32_t s = 0; s < steps; ++s) total += path.steps.cost[s];
  EXPECT_EQ(total, spineLinks);
  EXPECT_EQ(1000 - path.nodes[last].value, total);
  // An area off the cheapest line is checked too: 14 spent leaves 986.
  EXPECT_EQ(path.nodes[7].value, 1000 - 4 - 10);
}

}  // namespace
