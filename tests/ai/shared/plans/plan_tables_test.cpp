// The fixed tables of the side plans against the map: ids off the map or of
// the wrong kind, chains with cycles, gaps between links, sea areas and
// second links, the walk that ends on a cycle, and the check that runs again
// for a different map.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/shared/plans/plan_tables.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

// Land 1 - 2 - 3 in a row, land 4 with a port on sea 10, sea 10 beside 3.
class PlanTables : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    // The registry outlives a single test, so lists left in it by another one would add their
    // faults to this one's.
    AiClearPlanTableRegistry();
    for (uint32_t a = 1; a <= 4; ++a) Area(a, PLAYER_GER, 2);
    Area(10, PLAYER_NONE, AREA_KIND_SEA);
    Link(1, 2);
    Link(2, 3);
    Link(3, 10);
    Link(4, 10, 5);
    gAreas[4].portCount = 1;
    gAreas[4].ports[0] = 10;
  }
  void TearDown() override {
    AiClearPlanTableRegistry();
    AiMap::TearDown();
  }
  // Each fault becomes one string, the row, the id and the text, so a whole list can be compared
  // at once and a failure prints readably.
  static std::vector<std::string> Faults(const std::vector<AiPlanTableFault>& faults) {
    std::vector<std::string> out;
    for (const AiPlanTableFault& f : faults) out.push_back(std::to_string(f.row) + ":" + std::to_string(f.id) + " " + f.what);
    return out;
  }
};

TEST_F(PlanTables, EachIdMustBeOnTheMapAndOfItsKind) {
  struct Case {
    AiIdKind kind;
    std::vector<std::string> faults;  // for the ids 1, 4, 10, 0, 11, 499
  };
  // The strings begin with the row in the list. An id off the map gets that one fault whatever the
  // kind asked for, so 0, 11 and 499 appear in each case and are never also called the wrong kind.
  const Case cases[] = {
      {AiIdKind::Any, {"3:0 not an area of the map", "4:11 not an area of the map", "5:499 not an area of the map"}},
      {AiIdKind::Land, {"2:10 not a land area", "3:0 not an area of the map", "4:11 not an area of the map",
                        "5:499 not an area of the map"}},
      {AiIdKind::Sea, {"0:1 not a sea area", "1:4 not a sea area", "3:0 not an area of the map",
                       "4:11 not an area of the map", "5:499 not an area of the map"}},
      {AiIdKind::Port, {"0:1 not a land area with a port", "2:10 not a land area with a port",
                        "3:0 not an area of the map", "4:11 not an area of the map", "5:499 not an area of the map"}},
      {AiIdKind::SeaOrPort, {"0:1 neither a sea area nor a port", "3:0 not an area of the map",
                             "4:11 not an area of the map", "5:499 not an area of the map"}},
  };
  static constexpr uint16_t kIds[] = {1, 4, 10, 0, 11, 499};
  for (const Case& c : cases) {
    const AiPlanIdList list{"test", kIds, 6, c.kind};
    std::vector<AiPlanTableFault> faults;
    AiCheckIdList(list, faults);
    EXPECT_EQ(Faults(faults), c.faults) << static_cast<int>(c.kind);
    for (uint32_t row = 0; row < 6; ++row) {
      bool faulty = false;
      for (const AiPlanTableFault& f : faults) faulty = faulty || f.row == row;
      // The usable test must agree with the check row by row: a row is usable exactly when the
      // check found no fault in it.
      EXPECT_EQ(AiPlanIdUsable(list, row), !faulty) << row;
    }
    EXPECT_FALSE(AiPlanIdUsable(list, 6)) << "past the end";
  }
}

TEST_F(PlanTables, AChainMustEndJoinNeighboursStayOnLandAndLinkEachAreaOnce) {
  struct Case {
    const char* name;
    std::vector<AiPlanLink> links;
    std::vector<std::string> faults;
  };
  // The cycle is reported once, at the row the walk starts from: 1, 2, 3 and then 2 again. A
  // second link from the same area is still checked for its other faults, so the last case gives
  // two for row 1.
  const Case cases[] = {
      {"a sound chain 1 > 2 > 3", {{1, 2}, {2, 3}}, {}},
      {"a cycle", {{1, 2}, {2, 3}, {3, 2}}, {"0:1 the walk from here comes back to 2"}},
      {"not neighbours", {{1, 3}}, {"0:3 not a neighbour of 1"}},
      {"a sea area", {{3, 10}}, {"0:10 a sea area in a land chain"}},
      {"off the map", {{1, 250}}, {"0:250 not an area of the map"}},
      {"a second link from 1", {{1, 2}, {1, 3}}, {"1:1 a second link from the same area", "1:3 not a neighbour of 1"}},
  };
  for (const Case& c : cases) {
    const AiPlanChain chain{"chain", c.links.data(), static_cast<uint32_t>(c.links.size()), true};
    std::vector<AiPlanTableFault> faults;
    AiCheckChain(chain, faults);
    EXPECT_EQ(Faults(faults), c.faults) << c.name;
  }
}

TEST_F(PlanTables, AWalkEndsAtAnAreaWithoutALinkOrOneAlreadyVisited) {
  static constexpr AiPlanLink kCycle[] = {{1, 2}, {2, 3}, {3, 1}};
  const AiPlanChain chain{"cycle", kCycle, 3, true};
  AiChainWalk walk(chain);
  std::vector<uint32_t> path;
  // Next(1) gives 2 and Next(2) gives 3; the link from 3 leads to 1, already visited, so Next(3)
  // gives 0. The limit of 10 keeps a walk that fails to stop from hanging the test.
  for (uint32_t a = 1; a != 0 && path.size() < 10; a = walk.Next(a)) path.push_back(a);
  EXPECT_EQ(path, (std::vector<uint32_t>{1, 2, 3}));
  // The plain lookup remembers no visits, so it still gives 1 for area 3; 0 means that the area
  // has no link.
  EXPECT_EQ(AiChainLink(chain, 3), 1u);
  EXPECT_EQ(AiChainLink(chain, 4), 0u);
}

TEST_F(PlanTables, TheCheckAtTheGamesStartRunsAgainForAnotherMap) {
  static constexpr uint16_t kIds[] = {4, 10};
  const AiPlanIdList ports{"ports", kIds, 2, AiIdKind::Port};
  AiRegisterPlanIdList(&ports);
  // The same list is registered a second time, yet the fault of area 10 must appear once.
  AiRegisterPlanIdList(&ports);
  AiCheckPlanTablesOnce();
  ASSERT_EQ(Faults(AiPlanTableFaults()), (std::vector<std::string>{"1:10 not a land area with a port"}));
  gAreas[4].portCount = 0;  // another map: 4 has no port
  // The map has changed since the last check, so it must run again, and the new faults replace the
  // old ones; otherwise 10 would be listed twice.
  AiCheckPlanTablesOnce();
  EXPECT_EQ(Faults(AiPlanTableFaults()),
            (std::vector<std::string>{"0:4 not a land area with a port", "1:10 not a land area with a port"}));
}

}  // namespace
