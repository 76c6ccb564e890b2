// The garrison fills on a small map with the rules' own movement: what a
// fill takes (the spare rule, the distance limit, the supply slots), when
// it fills nothing, the type orders of the fills, the owner fill's early
// end, and the partisan fill's wants.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/moves/group_moves.h"
#include "rules/movement/area_distance.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// German land 1 - 2 - 3 - 4 - 5 (theatre 2); sea 20 beside 1 and sea 21
// beside 20; Soviet land 9 beside 5.
class GarrisonFills : public GarrisonMap {
 protected:
  // Runs after the base fixture's own setup and holds no state of its own, so the table-driven
  // tests can call it again for each row once they have emptied the tables with ClearGameTables.
  // The fixtures derived from this one build on areas 1 to 5, 9, 20 and 21 and must call it first.
  void SetUp() override {
    GarrisonMap::SetUp();
    // Linking each area to the one before it makes a chain, so the number of land steps is the
    // difference of the ids: from 3 to 1 is two steps, from 4 to 1 three. The distance rows below
    // count on that.
    for (uint32_t a = 1; a <= 5; ++a) {
      Area(a, PLAYER_GER, 2);
      gAreas[a].theatre = 2;
      if (a > 1) Link(a - 1, a);
    }
    Area(9, PLAYER_SOV, 2);
    Link(5, 9);
    Area(20, PLAYER_NONE, AREA_KIND_SEA);
    Area(21, PLAYER_NONE, AREA_KIND_SEA);
    Link(1, 20, 5);
    Link(20, 21);
    SetTypeValue(UNIT_SUPPLY, ATTR_CLASS, 2);  // as the shipped unit types have it
    SetTypeValue(UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
  }

  // The types of the units that moved, in the order they first moved.
  static std::vector<uint32_t> MovedTypes() {
    // Repeats are dropped by unit id, not by type, so a unit moved in several steps counts once
    // while two units of the same type give two entries. Types are looked up in gUnits at the time
    // of the call, so call this before the tables are cleared.
    std::vector<uint32_t> seen;
    std::vector<uint32_t> types;
    for (uint32_t u : gHookLog.moved) {
      if (std::find(seen.begin(), seen.end(), u) != seen.end()) continue;
      seen.push_back(u);
      types.push_back(gUnits[u].type);
    }
    return types;
  }
};

// Each row sets a want and a stock in area 1, a want and a stock in one source area, and a
// distance limit, then counts what one fill brings in. A source can spare only what it holds above
// its own want.
TEST_F(GarrisonFills, FillGarrisonTakesSpareUnitsWithinTheLimit) {
  struct Case {
    const char* name;
    uint32_t type;
    int32_t want;            // in area 1
    int32_t present;         // already in area 1
    uint32_t source;         // where the candidates stand
    int32_t sourceUnits;
    int32_t sourceWant;
    int32_t limit;
    bool banked;
    int32_t arrived;
  };
  // In the fourth row area 2 holds 3 infantry and wants 2, so one is spare and area 1 gets 1
  // although it wants 2. In the supply rows area 1 wants 5 and six stand in area 2: a limit of 2
  // lets all 5 arrive, a limit of 30 only 2.
  const Case cases[] = {
      {"a met want moves nothing", UNIT_INFANTRY, 1, 1, 2, 3, 0, 2, false, 0},
      {"a want of 0 moves nothing", UNIT_INFANTRY, 0, 0, 2, 3, 0, 2, false, 0},
      {"a source at exactly its want gives nothing", UNIT_INFANTRY, 2, 0, 2, 2, 2, 2, false, 0},
      {"a source one above its want gives one", UNIT_INFANTRY, 2, 0, 2, 3, 2, 2, false, 1},
      {"two land steps within a limit of 2", UNIT_INFANTRY, 1, 0, 3, 1, 0, 2, false, 1},
      {"three land steps beyond a limit of 2", UNIT_INFANTRY, 1, 0, 4, 1, 0, 2, false, 0},
      {"supply: one through the first slot, the rest through the second", UNIT_SUPPLY, 5, 0, 2, 6, 0, 2, false, 5},
      {"supply with a limit of exactly 30: one per slot", UNIT_SUPPLY, 5, 0, 2, 6, 0, 30, false, 2},
      {"no supply moves while the player banks it", UNIT_SUPPLY, 5, 0, 2, 6, 0, 2, true, 0},
  };
  for (const Case& c : cases) {
    // The test framework has already run SetUp once, so the tables are emptied first; otherwise
    // units and wants of the previous row would count in this one.
    ClearGameTables();
    SetUp();
    gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = c.banked ? 1 : 0;
    Units(c.type, PLAYER_GER, 1, static_cast<uint32_t>(c.present));
    Units(c.type, PLAYER_GER, c.source, static_cast<uint32_t>(c.sourceUnits));
    // The count is 0 for the infantry rows, because an extra infantry in area 1 would count toward
    // the very want under test.
    Units(UNIT_INFANTRY, PLAYER_GER, 1, c.type == UNIT_SUPPLY ? 1 : 0);  // supply goes where forces stand
    for (uint32_t a : {1u, 2u, 3u}) Unit(UNIT_RAIL_LINE, PLAYER_GER, a);  // strategic moves ride the rails
    W(1, c.type) = c.want;
    W(c.source, c.type) = c.sourceWant;
    Recount();
    AiFillGarrison(1, PLAYER_GER, 0, c.limit);
    // Units placed in area 1 beforehand are subtracted, so the first row reads 1 - 1 = 0 arrivals.
    EXPECT_EQ(Here(1, PLAYER_GER, c.type) - c.present, c.arrived) << c.name;
  }
}

// The refusals here come from the state of the target area. Each row leaves one unit free to move
// and a want it cannot satisfy, so a result of 0 means that the area itself was refused.
TEST_F(GarrisonFills, FillsLeaveFrozenForeignAndContestedAreasAlone) {
  struct Case {
    const char* name;
    uint32_t area;
    uint32_t type;
    uint32_t enemy;
    bool enemyFleet;
    bool frozen;
    int32_t arrived;
  };
  const Case cases[] = {
      {"own land", 1, UNIT_INFANTRY, PLAYER_SOV, false, false, 1},
      {"own land, frozen", 1, UNIT_INFANTRY, PLAYER_SOV, false, true, 0},
      {"foreign land", 9, UNIT_INFANTRY, PLAYER_SOV, false, false, 0},
      {"a sea without enemy fleets", 20, UNIT_HEAVY_FLEET, PLAYER_SOV, false, false, 1},
      {"a sea holding an enemy fleet", 20, UNIT_HEAVY_FLEET, PLAYER_SOV, true, false, 0},
      {"no enemy: the player's own fleets are no enemy's", 20, UNIT_HEAVY_FLEET, 0, true, false, 1},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    // The source is always next to the target: sea 21 for sea 20, area 5 for area 9, area 2 for
    // area 1. With a limit of 2, distance cannot be what stops a unit.
    const uint32_t source = c.type == UNIT_HEAVY_FLEET ? 21 : (c.area == 9 ? 5 : 2);
    Unit(c.type, PLAYER_GER, source);
    // The fleet goes into sea 20. With enemy 0 it belongs to the German player, which sets up the
    // last row: a fleet is present, but it is not hostile.
    if (c.enemyFleet) Unit(UNIT_HEAVY_FLEET, c.enemy == 0 ? PLAYER_GER : PLAYER_SOV, 20);
    gAreas[c.area].frozen = c.frozen ? 1 : 0;
    W(c.area, c.type) = 5;
    Recount();
    // In the last row a German fleet already stands in sea 20, so the count goes from 1 to 2 and
    // only the difference of 1 is an arrival.
    const int32_t before = Here(c.area, PLAYER_GER, c.type);
    AiFillGarrison(c.area, PLAYER_GER, c.enemy, 2);
    EXPECT_EQ(Here(c.area, PLAYER_GER, c.type) - before, c.arrived) << c.name;
  }
}

// Each lambda captures nothing, so it converts to a plain function pointer, and it fixes the
// arguments of its fill. One unit of each listed type waits in area 2 and area 1 wants one of
// each, so the order of moves shows the order in which the fill goes through the types.
TEST_F(GarrisonFills, EachFillWalksItsOwnTypeOrder) {
  struct Case {
    const char* name;
    void (*fill)();
    std::vector<uint32_t> order;
  };
  const Case cases[] = {
      {"fill: supply first, then airborne, armor, infantry, artillery, air",
       [] { AiFillGarrison(1, PLAYER_GER, 0, 2); },
       {UNIT_SUPPLY, UNIT_ARMOR, UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_FIGHTER}},
      {"any distance: the same order", [] { AiFillGarrisonAnyDistance(1, PLAYER_GER, 0); },
       {UNIT_SUPPLY, UNIT_ARMOR, UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_FIGHTER}},
      {"by convoy: air first", [] { AiFillGarrisonByConvoy(1, PLAYER_GER, 0, 2); },
       {UNIT_FIGHTER, UNIT_SUPPLY, UNIT_ARMOR, UNIT_INFANTRY, UNIT_ARTILLERY}},
      {"in the theatre: supply first", [] { AiFillGarrisonInTheatre(1, PLAYER_GER, 2); },
       {UNIT_SUPPLY, UNIT_ARMOR, UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_FIGHTER}},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    Unit(UNIT_MILITIA, PLAYER_GER, 1);  // forces already there: supply may come
    // Created against the order, so that id order shows nothing.
    for (uint32_t t : {UNIT_FIGHTER, UNIT_ARTILLERY, UNIT_INFANTRY, UNIT_ARMOR, UNIT_SUPPLY}) {
      Unit(t, PLAYER_GER, 2);
      W(1, t) = 1;
    }
    Recount();
    // Must come before the fill: MovedTypes looks logged ids up in the current gUnits, so ids left
    // from an earlier row would add entries that this fill did not cause.
    gHookLog.moved.clear();
    c.fill();
    EXPECT_EQ(MovedTypes(), c.order) << c.name;
  }
}

// This fill takes no player argument and works for gCurrentPlayer. One call serves a single short
// type, so several calls are needed to fill an area that is short of several.
TEST_F(GarrisonFills, OwnerFillEndsAtTheFirstTypeItMeets) {
  gCurrentPlayer = PLAYER_GER;
  Unit(UNIT_INFANTRY, PLAYER_GER, 2);
  Units(UNIT_ARMOR, PLAYER_GER, 2, 2);
  Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 21);
  Want(1, {{UNIT_INFANTRY, 1}, {UNIT_ARMOR, 2}, {UNIT_TRANSPORT_FLEET, 1}});
  Recount();
  AiFillOwnerGarrison(1, 2);
  EXPECT_EQ(Here(1, PLAYER_GER, UNIT_INFANTRY), 1);
  EXPECT_EQ(Here(1, PLAYER_GER, UNIT_ARMOR), 0) << "the pass ended when infantry was met";

  // Infantry now stands at its want of 1, so this call passes over it and reaches armor, bringing
  // both units from area 2.
  AiFillOwnerGarrison(1, 2);
  EXPECT_EQ(Here(1, PLAYER_GER, UNIT_ARMOR), 2) << "armor is the first short type now";
  EXPECT_EQ(Here(1, PLAYER_GER, UNIT_TRANSPORT_FLEET), 0) << "never transports";

  // Area 1 is still German while the Soviet player is current. The want of 2 and the infantry in
  // area 3 create a real shortage with a unit at hand, so only ownership can explain that nothing
  // moves.
  gCurrentPlayer = PLAYER_SOV;
  Unit(UNIT_INFANTRY, PLAYER_GER, 3);
  W(1, UNIT_INFANTRY) = 2;
  Recount();
  AiFillOwnerGarrison(1, 2);
  EXPECT_EQ(Here(1, PLAYER_GER, UNIT_INFANTRY), 1) << "only the current player's own area";
}

// The partisan level of 3 drives both wants. A militia want of 1 is below it and becomes 1 + 3 =
// 4, but only the two militia in area 2 exist, so 2 arrive. A want of 5 is left alone and nobody
// moves, although area 1 has no militia. The supply want ends at 3 in both rows.
TEST_F(GarrisonFills, PartisanAreasWantMilitiaAndSupplyByTheirLevel) {
  struct Case {
    const char* name;
    int32_t militiaWant;
    int32_t militiaArrived;
    int32_t militiaWantAfter;
    int32_t supplyWantAfter;
  };
  const Case cases[] = {
      {"a militia want below the level: the level added and filled", 1, 2, 4, 3},
      {"a militia want of 5 against level 3 stays", 5, 0, 5, 3},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    gAreas[1].population = 2;
    gAreas[1].nation = 5;
    gAreas[1].partisans = 3;
    gNations[5].atWar[PLAYER_GER] = 1;
    Units(UNIT_MILITIA, PLAYER_GER, 2, 2);
    W(1, UNIT_MILITIA) = c.militiaWant;
    Recount();
    uint32_t state[10] = {5, 400, 0, 0, 0, 0, 0, 0, 3, 7};  // another step's resume point
    EXPECT_EQ(AiGarrisonPartisanAreas(PLAYER_GER, state), 0);
    EXPECT_EQ(Here(1, PLAYER_GER, UNIT_MILITIA), c.militiaArrived) << c.name;
    EXPECT_EQ(W(1, UNIT_MILITIA), c.militiaWantAfter) << c.name;
    EXPECT_EQ(W(1, UNIT_SUPPLY), c.supplyWantAfter) << c.name;
    EXPECT_EQ(state[0], 5u) << c.name << ": the other step's resume point stays";
    EXPECT_EQ(state[1], 400u) << c.name;
  }
}

// A demand of 4 lifts the supply want of area 3, which had none set, to 4. The want of 5 in area
// 20 must not be cut to its demand of 2.
TEST_F(GarrisonFills, TheatreFillsRaiseSupplyToTheDemand) {
  gAreas[3].supplyDemand = 4;
  gAreas[20].supplyDemand = 2;
  W(20, UNIT_SUPPLY) = 5;
  EXPECT_EQ(AiFillTheatreGarrisons(PLAYER_GER, 2), 0);
  EXPECT_EQ(W(3, UNIT_SUPPLY), 4);
  EXPECT_EQ(W(20, UNIT_SUPPLY), 5);
}

}  // namespace

namespace {

// The same empty area 5 is filled three times, beside Soviet infantry in area 9. Only the enemy
// argument and then the militia change, which separates the two conditions that together hold
// supply back.
TEST_F(GarrisonFills, NoSupplyIntoAnEmptyAreaNextToTheEnemy) {
  Units(UNIT_SUPPLY, PLAYER_GER, 4, 2);
  Unit(UNIT_INFANTRY, PLAYER_SOV, 9);
  W(5, UNIT_SUPPLY) = 1;
  Recount();
  AiFillGarrison(5, PLAYER_GER, PLAYER_SOV, 2);
  EXPECT_EQ(Here(5, PLAYER_GER, UNIT_SUPPLY), 0);
  AiFillGarrison(5, PLAYER_GER, 0, 2);
  EXPECT_EQ(Here(5, PLAYER_GER, UNIT_SUPPLY), 1) << "no enemy: nothing next to it";
  // The call before this one met the want of 1, so the want is raised to make the area short
  // again; without that, the next fill would have nothing to bring whatever the rule said.
  W(5, UNIT_SUPPLY) = 2;
  Unit(UNIT_MILITIA, PLAYER_GER, 5);
  Recount();
  AiFillGarrison(5, PLAYER_GER, PLAYER_SOV, 2);
  EXPECT_EQ(Here(5, PLAYER_GER, UNIT_SUPPLY), 2) << "forces stand there now";
}

// The three calls share one stock and depend on their order. Area 4 starts with two infantry and
// no want: the fill of area 3 leaves both, the fill of area 5 takes one, and the fill of area 2
// takes the other.
TEST_F(GarrisonFills, OwnerFillWantsDoubleOnAForeignBorderAndTakesNothingFromOne) {
  gCurrentPlayer = PLAYER_GER;
  Unit(UNIT_INFANTRY, PLAYER_GER, 5);
  Unit(UNIT_INFANTRY, PLAYER_GER, 3);
  Units(UNIT_INFANTRY, PLAYER_GER, 4, 2);
  Want(5, {{UNIT_INFANTRY, 1}});
  Want(3, {{UNIT_INFANTRY, 1}});
  Recount();
  // Had the want been doubled here too, area 3 would be one short and would draw from area 4,
  // which has units to spare.
  AiFillOwnerGarrison(3, 2);
  EXPECT_EQ(Here(3, PLAYER_GER, UNIT_INFANTRY), 1) << "met, and no foreign border";
  AiFillOwnerGarrison(5, 2);
  EXPECT_EQ(Here(5, PLAYER_GER, UNIT_INFANTRY), 2) << "beside Soviet 9: twice the want, one from 4";
  // A want of 5 is more than can be supplied, so the single arrival shows which sources refused.
  // Area 5 now holds 2 against a plain want of 1 and still gives nothing, because its border
  // doubles what it keeps.
  W(2, UNIT_INFANTRY) = 5;
  Recount();
  AiFillOwnerGarrison(2, 2);
  EXPECT_EQ(Here(2, PLAYER_GER, UNIT_INFANTRY), 1)
      << "the last spare one from 4; none from 3 at its want, none from 5 on the border";
  EXPECT_EQ(Here(5, PLAYER_GER, UNIT_INFANTRY), 2);
}

// Target 1 faces four Soviet infantry in 6, next to it; German infantry and
// armor wait in 2.
class Reinforce : public GarrisonFills {
 protected:
  // The Recount at the end covers the units placed here, so a test that adds no units can call the
  // function under test straight away.
  void SetUp() override {
    GarrisonFills::SetUp();
    Area(6, PLAYER_SOV, 2);
    Link(1, 6);
    Units(UNIT_INFANTRY, PLAYER_SOV, 6, 4);
    Units(UNIT_INFANTRY, PLAYER_GER, 2, 2);
    Unit(UNIT_ARMOR, PLAYER_GER, 2);
    Recount();
  }
};

// All rows use the same forces and vary only the named enemy and the garrison requirement of area
// 2. With a requirement of 0 both infantry go to area 1; with 5 neither does.
TEST_F(Reinforce, SendsWhatTheEnemysReachCallsForFromAreasThatCanSpareIt) {
  struct Case {
    const char* name;
    uint32_t enemy;
    int32_t garrisonReq;  // of area 2
    int32_t infantry;
    int32_t armor;
  };
  const Case cases[] = {
      {"infantry against infantry; no armor in reach, no armor", PLAYER_SOV, 0, 2, 0},
      {"units their garrison rule holds stay", PLAYER_SOV, 5, 0, 0},
      {"no enemy, nothing", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    gAreas[2].garrisonReq = c.garrisonReq;
    AiReinforceThreatenedArea(1, PLAYER_GER, c.enemy, 5);
    // Checked in every row, including those where nothing moves, so the needs must be written even
    // when no enemy is named.
    EXPECT_EQ(W(1, 0), 1) << c.name << ": the needs are computed first";
    EXPECT_EQ(Here(1, PLAYER_GER, UNIT_INFANTRY), c.infantry) << c.name;
    EXPECT_EQ(Here(1, PLAYER_GER, UNIT_ARMOR), c.armor) << c.name;
  }
}

}  // namespace

namespace {

// German port 1 on sea 20, German island 30 (rails on it and the mainland)
// on sea 21: an inland area has no sea to be shipped to.
class ConvoyFill : public GarrisonFills {
 protected:
  // By sea the way from the island is 30 - 21 - 20 - 1, and both ends have a port on their own
  // sea. The base setup has to run first because it creates area 1 and the two seas.
  void SetUp() override {
    GarrisonFills::SetUp();
    Area(30, PLAYER_GER, 2);
    gAreas[30].theatre = 2;
    Link(30, 21, 5);
    SetPorts(30, {21});
    SetPorts(1, {20});
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_SPEED, 6);
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 4);
  }
};

// Area 3 wants one infantry and has no sea beside it, while the island holds one that is free to
// go. The fill must leave the unit, the transport's route and the transport wants as they were.
TEST_F(ConvoyFill, AnInlandTargetCallsNoConvoyAndKeepsEveryRoute) {
  for (uint32_t a : {30u, 1u, 2u, 3u}) Unit(UNIT_RAIL_LINE, PLAYER_GER, a);
  const uint32_t islander = Unit(UNIT_INFANTRY, PLAYER_GER, 30);
  const uint32_t busy = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 20);
  // The route packs two area ids into one number, the first times 1000 plus the second, here
  // 21020. Setting it beforehand lets the test see whether the fill overwrites or clears a route
  // already in use.
  gUnits[busy].convoyRoute = 21 * 1000 + 20;
  // Transport wants are given values other than 0 in a sea and in an inland area, so that a fill
  // that raised or reset either would be noticed.
  W(20, UNIT_TRANSPORT_FLEET) = 1;
  W(4, UNIT_TRANSPORT_FLEET) = 2;
  W(3, UNIT_INFANTRY) = 1;
  Recount();
  AiFillGarrisonByConvoy(3, PLAYER_GER, 0, 30);
  // Uses the same bound of 30 as the fill, which proves that distance did not rule the islander
  // out. Without this the checks below could pass merely because the unit was too far away.
  ASSERT_LE(AreaDistance(30, 3, AI_MODE_STRATEGIC, 1, 0), 30) << "the islander is a candidate";
  EXPECT_EQ(gUnits[islander].area, 30u);
  EXPECT_EQ(gUnits[busy].convoyRoute, 21u * 1000 + 20);
  EXPECT_EQ(W(20, UNIT_TRANSPORT_FLEET), 1);
  EXPECT_EQ(W(4, UNIT_TRANSPORT_FLEET), 2);
}

}  // namespace
