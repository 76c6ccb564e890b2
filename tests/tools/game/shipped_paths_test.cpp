// The path search and the distance cache on the 1939 game, with the
// program's own hook installation, against the searches as they stood
// before they were made fast (tests/rules/movement/reference_search.h):
// random units, modes, flags and destinations give the same routes (ties
// included), budgets and cost tables; a route-only search gives the same
// route and the same budgets along it; random asks give the same
// distances through owner changes and changes of player, with at most one
// search per start area and mode block.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/political_event.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game/state/hooks.h"
#include "game/state/new_game.h"
#include "game/state/state_queries.h"
#include "game/startup/load_progress.h"
#include "game/startup/preferences.h"
#include "game/startup/rule_conditions.h"
#include "game/save/save_game.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/path_search.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"
#include "tests/rules/movement/reference_search.h"
#include "tools/scencheck/scencheck.h"
#include "tests/tools/game/shipped_game_fixture.h"

namespace {

// Plays a started game against two yardsticks, a reference search and a reference distance cache,
// and counts searches through DistanceSearchCount. The tests begin with Start1939, which drives
// the phase machine to the movement phase, then ask the same question of both sides and compare.
// Routes go through ExpectSameRoute and cost tables through ExpectSameTable, which rests on
// SameNode. The tests share the game's globals (gCurrentPlayer, gAreas) and the kept paths and
// distances, so clearing calls stand between asks that must not answer from an earlier result, and
// changed globals are put back at the end.
class ShippedPaths : public shipped_game::ShippedGameFixture {
 protected:
  void SetUp() override {
    ShippedGameFixture::SetUp();
    InstallRulesHooks();
  }

  // The 1939 game as the main menu starts it, every side left to the
  // computer, at the German movement phase.
  bool Start1939() {
    if (!StartGame(0)) return false;
    // The cap of 200 updates makes a phase machine that never reaches movement fail the caller's
    // assertion instead of hanging the test.
    for (int step = 0; step < 200 && gPhase != PHASE_MOVEMENT; ++step) UpdateGamePhase();
    return gPhase == PHASE_MOVEMENT;
  }

  // Units standing on the map.
  static std::vector<uint32_t> UnitsOnTheMap() {
    std::vector<uint32_t> out;
    // Clamped to the slot table's size, so a count above UNIT_SLOTS cannot lead the loop past it.
    const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
    for (uint32_t id = 2; id < limit; ++id) {
      if (IsLiveUnit(id) && IsMapArea(UnitArea(id))) out.push_back(id);
    }
    return out;
  }
};

// Non-fatal expectations throughout, so one differing route reports all its differing fields
// together. The cost table is not looked at here; ExpectSameTable does that.
void ExpectSameRoute(const UnitPath& got, const UnitPath& want) {
  EXPECT_EQ(got.mode, want.mode);
  EXPECT_EQ(got.unit, want.unit);
  EXPECT_EQ(got.from, want.from);
  EXPECT_EQ(got.to, want.to);
  EXPECT_EQ(got.budget, want.budget);
  EXPECT_EQ(got.flags, want.flags);
  EXPECT_EQ(got.furthest, want.furthest);
  const PathSteps& g = got.steps;
  const PathSteps& w = want.steps;
  EXPECT_EQ(g.count, w.count);
  EXPECT_EQ(g.start, w.start);
  EXPECT_EQ(g.destination, w.destination);
  EXPECT_EQ(g.budgetLeft, w.budgetLeft);
  EXPECT_EQ(g.interceptors, w.interceptors);
  // The whole step table: arrays past the route stay cleared alike.
  EXPECT_EQ(std::memcmp(g.from, w.from, sizeof g.from), 0) << "route areas";
  EXPECT_EQ(std::memcmp(g.to, w.to, sizeof g.to), 0) << "route areas";
  EXPECT_EQ(std::memcmp(g.stepInterceptors, w.stepInterceptors, sizeof g.stepInterceptors), 0);
  EXPECT_EQ(std::memcmp(g.toll, w.toll, sizeof g.toll), 0) << "tolls";
  EXPECT_EQ(std::memcmp(g.cost, w.cost, sizeof g.cost), 0) << "costs";
  EXPECT_EQ(std::memcmp(g.mode, w.mode, sizeof g.mode), 0) << "step modes";
}

bool SameNode(const PathNode& a, const PathNode& b) {
  if (a.value != b.value || a.count != b.count) return false;
  // Only the first `count` predecessors are compared, in order, so ties must be kept in the same
  // order too; entries beyond the count may differ. The second bound keeps the loop inside the
  // array should a count exceed it.
  for (int32_t i = 0; i < a.count && i < static_cast<int32_t>(PATH_MAX_PREDECESSORS); ++i) {
    if (a.predecessors[i] != b.predecessors[i]) return false;
  }
  return true;
}

// The whole table, or with `settledOnly` the areas reached with at least the
// destination's budget (the others unreached).
void ExpectSameTable(const UnitPath& got, const UnitPath& want, bool settledOnly) {
  // The floor is the reference's value at the destination, or -1 when the whole table counts or
  // the destination lies outside it. An unreached destination holds -1 as well, and the whole
  // table is then compared. With a destination value of 3, an area worth 5 or 3 must match in
  // full, while one worth 2 must read -1 in `got`.
  const int32_t floor = settledOnly && want.to < PATH_AREAS ? want.nodes[want.to].value : -1;
  int32_t wrong = 0;
  for (uint32_t a = 0; a < PATH_AREAS; ++a) {
    const PathNode& w = want.nodes[a];
    const bool kept = floor < 0 || w.value >= floor;
    const bool same = kept ? SameNode(got.nodes[a], w) : got.nodes[a].value == -1;
    // `wrong` goes up only on a mismatch, and only the first three per table are printed, so a
    // badly wrong table does not flood the log.
    if (!same && ++wrong <= 3) {
      ADD_FAILURE() << "area " << a << ": value " << got.nodes[a].value << " (" << got.nodes[a].count
                    << " predecessors) for " << w.value << " (" << w.count << ")";
    }
  }
}

TEST_F(ShippedPaths, RandomSearchesMatchTheReference) {
  ASSERT_TRUE(Start1939());
  const std::vector<uint32_t> units = UnitsOnTheMap();
  // Also keeps the modulo by units.size() below from dividing by zero.
  ASSERT_GT(units.size(), 200u);
  const uint32_t limit = AreaLimit();
  const uint32_t modes[] = {MOVE_MODE_ANY, MOVE_MODE_AIR, MOVE_MODE_NAVAL, MOVE_MODE_LAND, MOVE_MODE_STRATEGIC,
                            MOVE_MODE_AUTO};
  const uint32_t flagSets[] = {0,
                               MOVE_FLAG_PLAN,
                               MOVE_FLAG_PARTIAL,
                               MOVE_FLAG_OWN_AREAS,
                               MOVE_FLAG_PLAN | MOVE_FLAG_PARTIAL,
                               MOVE_FLAG_AVOID_INTERCEPT,
                               MOVE_FLAG_AVOID_INTERCEPT | MOVE_FLAG_PARTIAL,
                               MOVE_FLAG_FORCE_STRATEGIC | MOVE_FLAG_NEUTRAL_RAIL,
                               MOVE_FLAG_COSTS_ONLY};
  // A fixed seed makes the trials repeatable, so a trial number in a failure message can be
  // reached again. Adding or removing a draw shifts the trials after it.
  std::mt19937 random(1939);
  static UnitPath want;
  static UnitPath whole;
  static UnitPath route;
  int routes = 0;
  int refused = 0;
  std::set<uint32_t> modesWithRoutes;
  for (int trial = 0; trial < 2000; ++trial) {
    // Units of every player; one search in eight is unit-less.
    const uint32_t unit = random() % 8 == 0 ? 0 : units[random() % units.size()];
    // A unit starts from where it stands. The unit-less draw gives 1 to limit - 1, so area 0 is
    // not picked: with a limit of 100, 1 to 99.
    const uint32_t from = unit != 0 ? UnitArea(unit) : 1 + random() % (limit - 1);
    // Half the destinations near the start, for routes within the moves.
    uint32_t to = 1 + random() % (limit - 1);
    if (random() % 2 == 0 && IsMapArea(from)) {
      uint32_t at = from;
      // Walks one to three hops through the first four neighbour entries. An empty or off-map
      // entry leaves the walk where it is, so the destination can also be the start itself.
      for (int hop = 1 + random() % 3; hop > 0; --hop) {
        const int16_t n = gAreas[at].neighbours[random() % 4];
        if (n > 0 && IsMapArea(static_cast<uint32_t>(n))) at = static_cast<uint32_t>(n);
      }
      to = at;
    }
    const uint32_t mode = modes[random() % std::size(modes)];
    const uint32_t flags = flagSets[random() % std::size(flagSets)];
    // Set before the reference runs, so that both searches see the same current player. Unit-less
    // searches are made as Germany.
    gCurrentPlayer = unit != 0 && random() % 2 == 0 ? gUnits[unit].owner : PLAYER_GER;
    SCOPED_TRACE(testing::Message() << "trial " << trial << ": unit " << unit << " (type "
                                    << (unit != 0 ? gUnits[unit].type : 0) << ") " << from << " -> " << to
                                    << " mode " << mode << " flags " << flags << " player " << gCurrentPlayer);
    const int32_t expected = reference::FindPath(unit, mode, from, to, &want, flags);
    // Drops the unit's kept table so that FindPath has to search for itself.
    InvalidateUnitPath(unit);
    ASSERT_EQ(FindPath(unit, mode, from, to, &whole, flags), expected);
    ExpectSameRoute(whole, want);
    ExpectSameTable(whole, want, false);
    // Without this, FindRoute could answer from the table FindPath has just left, and its own
    // search would go untested.
    InvalidateUnitPath(unit);
    ASSERT_EQ(FindRoute(unit, mode, from, to, &route, flags), expected);
    ExpectSameRoute(route, want);
    // A route-only search is held to the table only down to the destination's budget; with
    // MOVE_FLAG_COSTS_ONLY the table itself is the result, so all of it must match.
    ExpectSameTable(route, want, (flags & MOVE_FLAG_COSTS_ONLY) == 0);
    // The same search again takes the unit's kept table.
    ASSERT_EQ(FindRoute(unit, mode, from, to, &route, flags), expected);
    ExpectSameRoute(route, want);
    InvalidateUnitPath(unit);
    if (expected > 0) {
      ++routes;
      // Records the mode the search settled on, not the one asked for.
      modesWithRoutes.insert(want.mode);
    }
    if (want.steps.budgetLeft == PATH_BEYOND_MOVES) ++refused;
  }
  gCurrentPlayer = PLAYER_GER;
  // The sample holds real routes of every kind and early refusals.
  EXPECT_GT(routes, 400);
  EXPECT_GT(refused, 30);
  // MOVE_MODE_AUTO is among the modes asked but not in this set: a route found under it must carry
  // one of the other modes.
  EXPECT_EQ(modesWithRoutes, (std::set<uint32_t>{MOVE_MODE_ANY, MOVE_MODE_AIR, MOVE_MODE_NAVAL, MOVE_MODE_LAND,
                                                 MOVE_MODE_STRATEGIC}));
}

TEST_F(ShippedPaths, RandomDistancesMatchTheReferenceThroughOwnerChanges) {
  ASSERT_TRUE(Start1939());
  const uint32_t limit = AreaLimit();
  std::vector<uint32_t> land;
  for (uint32_t a = 1; a < limit; ++a) {
    if (IsLandArea(a) && gAreas[a].kind != AREA_KIND_SPECIAL) land.push_back(a);
  }
  ASSERT_GT(land.size(), 100u);
  // A copy of the owners, because the asks below write to gAreas directly and the map must be put
  // back afterwards.
  std::vector<uint32_t> owners(limit);
  for (uint32_t a = 1; a < limit; ++a) owners[a] = gAreas[a].owner;

  std::mt19937 random(41);
  std::vector<uint32_t> starts;
  // Three asks in four start from one of these 40 areas, about 22500 of 30000 or some 560 per
  // start, so most of them can meet distances already kept.
  for (int i = 0; i < 40; ++i) starts.push_back(1 + random() % (limit - 1));
  const uint32_t modes[] = {0, 1, 2, 3, 4, 5, 6, 7};
  const uint32_t players[] = {PLAYER_GER, PLAYER_UN, PLAYER_SOV, PLAYER_JAP};
  // Starts the program's cache as empty as the newly built reference cache.
  ClearAllAreaDistances();
  reference::DistanceCache want;
  int wrong = 0;
  // Stops after five wrong answers, since one stale entry can spoil many later asks.
  for (int ask = 0; ask < 30000 && wrong < 5; ++ask) {
    // True at asks 2499, 4999 and so on up to 29999, twelve times in a full run.
    if (ask % 2500 == 2499) {
      // An area taken by another player.
      const uint32_t area = land[random() % land.size()];
      // The new owner is written first, then both caches are told; a cache left untold could go on
      // giving distances from before the change.
      gAreas[area].owner = players[random() % std::size(players)];
      ClearDistancesAfterOwnerChange(area);
      want.AfterOwnerChange(area);
    }
    // No clearing call follows a change of player: AreaDistance must give the right answer for the
    // new player unaided.
    if (ask % 4000 == 3999) gCurrentPlayer = players[random() % std::size(players)];
    // The modulo by limit + 1 brings in 0 and the limit itself, so both sides are also asked about
    // numbers just outside the 1 to limit - 1 range.
    const uint32_t a = random() % 4 != 0 ? starts[random() % starts.size()] : random() % (limit + 1);
    const uint32_t b = random() % 3 != 0 ? land[random() % land.size()] : random() % (limit + 1);
    const uint32_t mode = modes[random() % std::size(modes)];
    const int32_t adjacency = static_cast<int32_t>(random() % 2);
    // About one ask in fifty passes the recompute flag, mixing forced answers with kept ones.
    const int32_t recompute = random() % 50 == 0 ? 1 : 0;
    const int32_t expected = want.Distance(a, b, mode, adjacency, recompute);
    const int32_t got = AreaDistance(a, b, mode, adjacency, recompute);
    if (got != expected) {
      ++wrong;
      ADD_FAILURE() << "ask " << ask << ": " << a << " -> " << b << " mode " << mode << " player " << gCurrentPlayer
                    << ": " << got << " for " << expected;
    }
  }
  for (uint32_t a = 1; a < limit; ++a) gAreas[a].owner = owners[a];
  gCurrentPlayer = PLAYER_GER;
  // Needed after the owners are put back by plain writes, as the kept distances may still reflect
  // the changed map.
  ClearAllAreaDistances();
}

TEST_F(ShippedPaths, ATurnOfDistanceAsksSearchesEachStartOncePerBlock) {
  ASSERT_TRUE(Start1939());
  const uint32_t limit = AreaLimit();
  std::vector<uint32_t> land;
  for (uint32_t a = 1; a < limit; ++a) {
    if (IsLandArea(a)) land.push_back(a);
  }
  // Distances kept from earlier asks would lower the search counts measured below.
  ClearAllAreaDistances();
  const std::vector<uint32_t> starts(land.begin(), land.begin() + 30);
  for (uint32_t mode : {0u, 1u, 2u, 3u}) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    // The test works with the difference from this reading, so searches made earlier do not
    // matter.
    const uint64_t before = DistanceSearchCount();
    for (uint32_t a : starts) {
      // The distances are thrown away; asking for every area from one start shows whether a single
      // search serves them all.
      for (uint32_t b = 1; b < limit; ++b) AreaDistance(a, b, mode, 0, 0);
    }
    // Exactly 30 for each mode. Nothing is cleared between modes, so a mode that reused another's
    // distances would fall short, and a repeated search would go over.
    EXPECT_EQ(DistanceSearchCount() - before, starts.size()) << "one search per start";
  }
  // Strategic distances: one search toward land of another side, one toward the rest.
  const uint64_t before = DistanceSearchCount();
  for (uint32_t a : starts) {
    for (uint32_t b = 1; b < limit; ++b) AreaDistance(a, b, MOVE_MODE_STRATEGIC, 0, 0);
  }
  // With 30 starts the count must be 31 to 60: no start may average more than two searches, and at
  // least one must need its second.
  EXPECT_LE(DistanceSearchCount() - before, 2 * starts.size());
  EXPECT_GT(DistanceSearchCount() - before, starts.size());
  ClearAllAreaDistances();
}

}  // namespace
