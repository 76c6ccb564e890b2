// The AI theatres of the built-in lists, the turn-1 unit theatres of each
// side and the four area predicates.

#include <gtest/gtest.h>

#include <array>

#include "ai/shared/theatres/theatres.h"
#include "tests/ai/shared/ai_map_fixture.h"

namespace {

class Theatres : public AiMap {};

TEST_F(Theatres, TheListsGiveEachTheatreItsAreasAndLeaveOthersAlone) {
  gAreaCount = AREA_SLOTS;
  gAreas[7].theatre = 0;
  gAreas[400].theatre = 5;  // named in no list: kept
  AssignAiTheatres();
  std::array<int, AI_THEATRES + 1> count{};
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    if (a != 400) ++count[gAreas[a].theatre];
  }
  EXPECT_EQ(count[1], 9);
  EXPECT_EQ(count[2], 48);
  EXPECT_EQ(count[3], 45);
  EXPECT_EQ(count[4], 36);
  EXPECT_EQ(count[5], 40);
  EXPECT_EQ(count[6], 124);
  // Ids in two lists end with the later one.
  EXPECT_EQ(gAreas[290].theatre, 6);
  EXPECT_EQ(gAreas[173].theatre, 6);
  EXPECT_EQ(gAreas[78].theatre, 4);
  EXPECT_EQ(gAreas[7].theatre, 0);
  EXPECT_EQ(gAreas[400].theatre, 5);
  // A second run changes nothing.
  AreaRecord before = gAreas[291];
  AssignAiTheatres();
  EXPECT_EQ(gAreas[291].theatre, before.theatre);
}

TEST_F(Theatres, EachSidesTurnOneInitialisationSetsOnlyItsOwnUnits) {
  Area(2, PLAYER_GER, 2);
  Area(291, PLAYER_UN, AREA_KIND_SEA);
  Area(8, PLAYER_JAP, 2);  // no theatre
  gAreas[2].theatre = 2;
  gAreas[291].theatre = 1;
  gTurn = 1;
  struct Case {
    const char* name;
    uint32_t type, owner, nation, area;
    void (*init)();
    uint8_t theatre;
  };
  const Case cases[] = {
      {"Italian heavy fleet", UNIT_HEAVY_FLEET, PLAYER_GER, 3, 2, AiInitUnitTheatresGermany, 4},
      {"Italian infantry", UNIT_INFANTRY, PLAYER_GER, 3, 2, AiInitUnitTheatresGermany, 2},
      {"German fleet", UNIT_HEAVY_FLEET, PLAYER_GER, 1, 2, AiInitUnitTheatresGermany, 2},
      {"German unit in an area without theatre", UNIT_INFANTRY, PLAYER_GER, 1, 8, AiInitUnitTheatresGermany, 2},
      {"Japanese unit in an area without theatre", UNIT_INFANTRY, PLAYER_JAP, 2, 8, AiInitUnitTheatresJapan, 6},
      {"US carrier in theatre 1", UNIT_CARRIER_FLEET, PLAYER_UN, 10, 291, AiInitUnitTheatresWesternAllies, 6},
      {"British carrier in theatre 1", UNIT_CARRIER_FLEET, PLAYER_UN, 9, 291, AiInitUnitTheatresWesternAllies, 1},
      {"US transport in theatre 1", UNIT_TRANSPORT_FLEET, PLAYER_UN, 10, 291, AiInitUnitTheatresWesternAllies, 1},
      {"Western Allied unit in an area without theatre", UNIT_INFANTRY, PLAYER_UN, 9, 8,
       AiInitUnitTheatresWesternAllies, 2},
  };
  for (const Case& c : cases) {
    const uint32_t u = Unit(c.type, c.owner, c.area);
    gUnits[u].nation = c.nation;
    const uint32_t other = Unit(UNIT_INFANTRY, c.owner == PLAYER_JAP ? PLAYER_GER : PLAYER_JAP, c.area);
    gUnits[other].theatre = 9;
    c.init();
    EXPECT_EQ(gUnits[u].theatre, c.theatre) << c.name;
    EXPECT_EQ(gUnits[other].theatre, 9) << c.name << ": another player's unit is left alone";
    gTurn = 2;
    gUnits[u].theatre = 9;
    c.init();
    EXPECT_EQ(gUnits[u].theatre, 9) << c.name << ": nothing after turn 1";
    gTurn = 1;
  }
}

TEST_F(Theatres, UnitsInATheatreAreCountedAsRecords) {
  Area(2, PLAYER_GER, 2);
  Area(3, PLAYER_GER, 2);
  gAreas[2].theatre = 2;
  gAreas[3].theatre = 3;
  const uint32_t stack = Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  gUnits[stack].multiplicity = 4;
  Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  Unit(UNIT_INFANTRY, PLAYER_GER, 3);
  Unit(UNIT_ARMOR, PLAYER_GER, 2);
  Unit(UNIT_INFANTRY, PLAYER_JAP, 2);
  EXPECT_EQ(AiCountUnitsInTheatre(PLAYER_GER, UNIT_INFANTRY, 2), 2);
  EXPECT_EQ(AiCountUnitsInTheatre(PLAYER_GER, UNIT_INFANTRY, 3), 1);
  EXPECT_EQ(AiCountUnitsInTheatre(PLAYER_GER, UNIT_INFANTRY, 6), 0);
}

// Land 1 - 2 - 3 and sea 10, 11: area 1's first link is its port (kind 5) on
// sea 10, then land 2; area 2 has land 1 first, then sea 11; area 3 is
// inland; area 4 an island on sea 11 only.
TEST_F(Theatres, AreaPredicates) {
  for (uint32_t a : {1u, 2u, 3u, 4u}) Area(a, PLAYER_GER, 2);
  Area(10, PLAYER_NONE, AREA_KIND_SEA);
  Area(11, PLAYER_NONE, AREA_KIND_SEA);
  Link(1, 10, 5);
  Link(1, 2);
  Link(2, 11);
  Link(2, 3);
  Link(4, 11);
  Link(10, 11);
  struct Case {
    uint32_t area;
    int32_t noLandNeighbour, coastal;
    uint32_t port, nearestSeaTo11;
  };
  const Case cases[] = {
      {1, 1, 1, 10, 10},  // the port slot comes before its land neighbour
      {2, 0, 1, 0, 11},
      {3, 0, 0, 0, 0},    // inland
      {4, 1, 1, 0, 11},   // an island
      {10, 1, 0, 1, 11},  // a sea area: its first link is the port of 1
      {0, 0, 0, 0, 0},    // no area
      {600, 0, 0, 0, 0},  // outside the table
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AiAreaHasNoLandNeighbour(c.area), c.noLandNeighbour) << c.area;
    EXPECT_EQ(AiAreaIsCoastal(c.area), c.coastal) << c.area;
    EXPECT_EQ(AiPortSeaArea(c.area), c.port) << c.area;
    EXPECT_EQ(AiNearestSeaNeighbour(c.area, 11), c.nearestSeaTo11) << c.area;
  }
  EXPECT_EQ(AiNearestSeaNeighbour(2, 0), 0u) << "no reference: every distance is out of range";
}

}  // namespace
