// The need computation of the wanted-garrison table on a small map: the
// levels and wants an enemy's reach gives, the once-a-turn rule, which areas
// want a garrison at all, the scalings, the landing guard, the staging
// choice and the two transport measures.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "ai/shared/garrison/garrison_needs.h"
#include "rules/economy/research.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Checks the need computation by building maps of a few areas by hand, calling one function at a
// time and comparing words of a row of the wanted-garrison table. Word 0 of a row is its level and
// the other words are indexed by unit type, which is why the bare numbers in the case tables are
// types. Units go in first, then Recount() brings the areas' counts up to date, then the function
// under test runs. Everything lives in global tables, so a loop over cases either rebuilds the map
// or clears gAiWorkState before each case; otherwise wants and levels of one case would leak into
// the next.
struct TypeCount {
  uint32_t type;
  int32_t n;
};

// German 1 - German 2 - Soviet 3: the Soviet units in 3 stand two land
// steps from 1, within their Speed of 4, and not next to it.
class GarrisonNeeds : public GarrisonMap {
 protected:
  // Places no units, so each test adds just the forces it weighs. Tests that loop over cases call
  // this again by hand after ClearGameTables(), so it has to build the whole map from nothing each
  // time.
  void SetUp() override {
    GarrisonMap::SetUp();
    Area(1, PLAYER_GER, 2);
    Area(2, PLAYER_GER, 2);
    Area(3, PLAYER_SOV, 2);
    Link(1, 2);
    Link(2, 3);
    SetTypeValue(UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
  }
  // Enemy units of the type that reach area 1, and the reach they give.
  static void InReach(uint32_t type, int32_t n) {
    Units(type, PLAYER_SOV, 3, static_cast<uint32_t>(n));
    // The reach is written by hand next to the units, so a test decides exactly what the
    // computation reads. Repeated calls add up: 4 infantry followed by 10 more leave a reach of
    // 14. The sum is cast to 16 bits and must stay within that range.
    gAreas[1].aiReach[type][PLAYER_SOV] = static_cast<int16_t>(gAreas[1].aiReach[type][PLAYER_SOV] + n);
  }
};

// The numbers follow from halving with truncation: a reach of 8 infantry is a threat of 4 and
// wants 4, while 10 is a threat of 5, which passes 4 and so wants 5 + 1 = 6 along with the other
// extras. Five artillery in reach give 5 / 2 = 2. Armor in reach brings the extras early: 4 / 2 +
// 1 = 3, and 3 + 1 = 4 infantry.
TEST_F(GarrisonNeeds, WantsFollowTheEnemysReachAndThePlayersStrength) {
  struct Case {
    const char* name;
    std::vector<TypeCount> reach;  // enemy units reaching area 1
    std::vector<TypeCount> own;    // German units in area 1 besides one infantry
    std::vector<TypeCount> wants;  // expected words of area 1's row
  };
  const Case cases[] = {
      {"no threat: one militia, supply for what stands there", {}, {},
       {{0, 1}, {5, 0}, {6, 1}, {4, 0}, {10, 0}, {11, 1}}},
      {"four fighters and no bombers: the fighters alone", {{4, 4}}, {}, {{4, 4}, {10, 1}, {3, 0}}},
      {"land threat of exactly 4 without armor: no extras", {{5, 8}}, {},
       {{5, 4}, {9, 0}, {8, 0}, {7, 0}}},
      {"land threat of 5: one more of infantry, artillery, armor, airborne", {{5, 10}}, {},
       {{5, 6}, {9, 1}, {8, 1}, {7, 1}, {4, 0}}},
      {"land threat 3 with armor in reach: the extras", {{5, 4}, {8, 1}}, {}, {{5, 4}, {9, 1}, {8, 1}, {7, 1}}},
      {"threat 5 with air and own fighters: bombers too", {{5, 10}, {4, 1}}, {{4, 1}},
       {{4, 2}, {10, 2}, {2, 2}, {3, 1}, {11, 2}}},
      {"bombers over two installations", {{3, 1}, {4, 1}}, {{18, 2}}, {{4, 2}, {10, 1}}},
      {"militia reach counts a third", {{6, 6}}, {}, {{5, 1}}},
      {"artillery reach halved", {{9, 5}}, {}, {{9, 2}}},
      {"airborne units want heavy bombers", {}, {{7, 2}}, {{3, 2}, {11, 3}}},
  };
  // The rebuild must also leave area 1's row at level 0. A level of 1 left by the previous case
  // would make the computation skip the row, and the old wants would be compared instead.
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    // This unit stands in area 1 in each case and explains the supply wants in word 11: 1 for it
    // alone, 2 with one fighter beside it, 3 with two airborne units beside it.
    Unit(UNIT_INFANTRY, PLAYER_GER, 1);
    for (const TypeCount& r : c.reach) InReach(r.type, r.n);
    for (const TypeCount& o : c.own) Units(o.type, PLAYER_GER, 1, static_cast<uint32_t>(o.n));
    Recount();
    AiComputeGarrisonNeeds(1, PLAYER_GER, PLAYER_SOV);
    // Compares just the words a case lists; a word left out of the table is not checked for that
    // case.
    for (const TypeCount& w : c.wants) EXPECT_EQ(W(1, w.type), w.n) << c.name << ", word " << w.type;
  }
}

// The second call sees a reach of 14 infantry and 3 fighters. A fresh computation would find a
// land threat of 14 / 2 = 7 instead of 2, so an unchanged row shows that level 1 stops the work.
TEST_F(GarrisonNeeds, ARowIsComputedOncePerTurn) {
  InReach(UNIT_INFANTRY, 4);
  AiComputeGarrisonNeeds(1, PLAYER_GER, PLAYER_SOV);
  // This must be a copy. A reference would follow the table, and the comparison below would hold
  // whatever the second call did.
  const AiGarrisonRow first = gAiGarrisonTable[1];
  InReach(UNIT_INFANTRY, 10);
  InReach(UNIT_FIGHTER, 3);
  AiComputeGarrisonNeeds(1, PLAYER_GER, PLAYER_SOV);
  EXPECT_EQ(std::memcmp(&first, &gAiGarrisonTable[1], sizeof first), 0);
  EXPECT_EQ(W(1, 0), 1);
}

// With enemy 0, using the enemy's number directly as a column would read the 10 placed in column 0
// and want 5 infantry. The row must still be computed, with level 1, but without a threat.
TEST_F(GarrisonNeeds, NoEnemyGivesNoThreat) {
  Units(UNIT_INFANTRY, PLAYER_SOV, 3, 10);
  gAreas[1].aiReach[UNIT_INFANTRY][0] = 10;  // the all-players column is no enemy's
  AiComputeGarrisonNeeds(1, PLAYER_GER, 0);
  EXPECT_EQ(W(1, 0), 1);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 0);
}

// The neighbour cases turn on a margin: three hostile against one friendly is refused, three
// against two is accepted, and the neutral neighbour counts on the friendly side. Factories weigh
// like friendly neighbours: against three hostile ones, two are enough and one is not. Area 88 is
// refused by its id, since both its neighbours are German.
TEST_F(GarrisonNeeds, WhichAreasWantAGarrison) {
  struct Case {
    const char* name;
    uint32_t id;
    uint32_t owner;
    std::vector<uint32_t> neighbourOwners;
    int32_t factories;
    uint32_t month;
    bool wants;
  };
  const Case cases[] = {
      {"German area 88", 88, PLAYER_GER, {PLAYER_GER, PLAYER_GER}, 0, 4, false},
      {"three hostile, one friendly", 10, PLAYER_GER, {PLAYER_UN, PLAYER_SOV, PLAYER_UN, PLAYER_GER}, 0, 4, false},
      {"three hostile, two friendly", 10, PLAYER_GER,
       {PLAYER_UN, PLAYER_SOV, PLAYER_UN, PLAYER_GER, PLAYER_NEU}, 0, 4, true},
      {"one hostile, one friendly", 10, PLAYER_GER, {PLAYER_SOV, PLAYER_GER}, 0, 4, true},
      {"two factories outweigh the neighbours", 10, PLAYER_GER, {PLAYER_UN, PLAYER_SOV, PLAYER_UN}, 2, 4, true},
      {"one factory does not", 10, PLAYER_GER, {PLAYER_UN, PLAYER_SOV, PLAYER_UN}, 1, 4, false},
      {"Western Allied areas always", 10, PLAYER_UN, {PLAYER_GER, PLAYER_GER, PLAYER_GER}, 0, 4, true},
      {"Soviet hostile neighbours are German", 10, PLAYER_SOV, {PLAYER_GER, PLAYER_JAP, PLAYER_UN}, 0, 4, false},
      {"Soviet areas in the autumn of the winter year", 10, PLAYER_SOV, {PLAYER_GER, PLAYER_JAP, PLAYER_GER}, 0, 9,
       true},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    // Makes the current year the winter year in all cases, so that the month alone separates the
    // autumn case, month 9, from the others in month 4.
    gWinter = static_cast<uint16_t>(gYear);
    gMonth = c.month;
    Area(c.id, c.owner, 2);
    // Neighbours are numbered from 20 to stay clear of the tested ids 10 and 88. After the loop n
    // is the next free id, which the sea area then takes.
    uint32_t n = 20;
    for (uint32_t owner : c.neighbourOwners) {
      Area(n, owner, 2);
      Link(c.id, n++);
    }
    Area(n, PLAYER_NONE, AREA_KIND_SEA);  // a sea neighbour is neither
    Link(c.id, n);
    Units(UNIT_FACTORY, c.owner, c.id, static_cast<uint32_t>(c.factories));
    Recount();
    EXPECT_EQ(AiAreaWantsGarrison(c.id), c.wants) << c.name;
    AiComputeGarrisonNeeds(c.id, c.owner, PLAYER_SOV);
    EXPECT_EQ(W(c.id, 0), c.wants ? 1 : 0) << c.name << ": a row is computed only where wanted";
  }
}

// The level decides the factor. Doubling acts on levels 0 and 1 and leaves 2, so a second doubling
// does nothing. Raising ends at level 3: from 0 it multiplies by three, from 1 or 2 by one and a
// half with the fraction dropped (3 gives 4, 5 gives 7, 1 stays 1), and from 3 it does nothing.
// Tripling the air wants neither reads as a raise nor changes the level.
TEST_F(GarrisonNeeds, ScalingsLeaveSupplyAloneAndRespectTheLevel) {
  struct Case {
    const char* name;
    void (*scale)(uint32_t);
    int32_t level;
    int32_t infantry;
    int32_t fighters;
    int32_t levelAfter;
    int32_t infantryAfter;
    int32_t fightersAfter;
  };
  const Case cases[] = {
      {"double a computed row", AiDoubleGarrisonWant, 1, 3, 1, 2, 6, 2},
      {"double a doubled row: nothing", AiDoubleGarrisonWant, 2, 3, 1, 2, 3, 1},
      {"double a row of fixed wants: marked doubled", AiDoubleGarrisonWant, 0, 3, 1, 2, 6, 2},
      {"raise a row of fixed wants: x3", AiTripleGarrisonWant, 0, 3, 1, 3, 9, 3},
      {"raise a computed row: x1.5", AiTripleGarrisonWant, 1, 3, 1, 3, 4, 1},
      {"raise a doubled row: x1.5", AiTripleGarrisonWant, 2, 5, 2, 3, 7, 3},
      {"raise a raised row: nothing", AiTripleGarrisonWant, 3, 3, 1, 3, 3, 1},
      {"triple the air wants only", AiTripleAirWant, 1, 3, 2, 1, 3, 6},
  };
  for (const Case& c : cases) {
    gAiWorkState = AiWorkState{};
    // The supply want of 5 is set in each case so that a scaling that touched it would show, as
    // 10, 15 or 7.
    Want(1, {{0, c.level}, {UNIT_INFANTRY, c.infantry}, {UNIT_FIGHTER, c.fighters}, {UNIT_SUPPLY, 5}});
    c.scale(1);
    EXPECT_EQ(W(1, 0), c.levelAfter) << c.name;
    EXPECT_EQ(W(1, UNIT_INFANTRY), c.infantryAfter) << c.name;
    EXPECT_EQ(W(1, UNIT_FIGHTER), c.fightersAfter) << c.name;
    EXPECT_EQ(W(1, UNIT_SUPPLY), 5) << c.name;
  }
}

// Want() does not set word 0, so the row starts as one of fixed wants. The first doubling turns 3
// into 6 and marks the row, and the next two calls must not make it 12 or 24. The armor and
// artillery wants are chosen so that twice their value passes the 32-bit limits on either side.
TEST_F(GarrisonNeeds, AFixedRowIsDoubledOnceAndProductsSaturate) {
  Want(1, {{UNIT_INFANTRY, 3}, {UNIT_ARMOR, INT32_MAX / 2 + 5}, {UNIT_ARTILLERY, INT32_MIN / 2 - 5}});
  AiDoubleGarrisonWant(1);
  AiDoubleGarrisonWant(1);
  AiDoubleGarrisonWant(1);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 6);
  EXPECT_EQ(W(1, UNIT_ARMOR), INT32_MAX);
  EXPECT_EQ(W(1, UNIT_ARTILLERY), INT32_MIN);
  // Back to level 0, so that the next call multiplies by three and not by one and a half.
  // INT32_MAX / 3 + 1 is the smallest want whose triple no longer fits: 715827883 x 3 =
  // 2147483649.
  W(1, 0) = 0;
  W(1, UNIT_ARMOR) = INT32_MAX / 3 + 1;
  AiTripleGarrisonWant(1);
  EXPECT_EQ(W(1, UNIT_ARMOR), INT32_MAX);
}

TEST_F(GarrisonNeeds, LandingThreatAndGuard) {
  Area(30, PLAYER_NONE, AREA_KIND_SEA);
  // Sea 30 touches area 1 and not area 2, which gives the case without a sea neighbour.
  Link(1, 30);
  struct Case {
    const char* name;
    uint32_t area;
    uint32_t enemy;
    int32_t level;
    bool threatened;
  };
  const Case cases[] = {
      {"Western Allies with level 4 beside the sea", 1, PLAYER_UN, 4, true},
      {"level 3 cannot land", 1, PLAYER_UN, 3, false},
      {"only the Western Allies land", 1, PLAYER_SOV, 6, false},
      {"no sea neighbour", 2, PLAYER_UN, 6, false},
  };
  for (const Case& c : cases) {
    // The map stays as it is between cases; clearing the work state is enough to remove the
    // militia, artillery and flak wants that a guarded case leaves behind.
    gAiWorkState = AiWorkState{};
    // The level is given to the Western Allies even when the enemy of the case is the Soviet
    // Union, so that refusal comes from who the enemy is and not from a lack of landing capacity.
    gUnitTypes[UNIT_TRANSPORT_FLEET].sets[PLAYER_UN][ATTR_AMPHIBIOUS_CAPACITY] = c.level;
    EXPECT_EQ(AiLandingThreatened(c.area, PLAYER_GER, c.enemy), c.threatened) << c.name;
    Want(c.area, {{UNIT_INFANTRY, 1}, {UNIT_FIGHTER, 2}});
    // Called in the unthreatened cases too: the guard itself has to leave such a row alone. Where
    // it acts, it lifts wants to a minimum instead of adding to them. With level 4 the infantry
    // want goes from 1 to 4 / 2 = 2, while the fighter want of 2 stays.
    AiGuardAgainstLanding(c.area, c.enemy);
    const bool guarded = c.threatened;
    EXPECT_EQ(W(c.area, UNIT_INFANTRY), guarded ? c.level / 2 : 1) << c.name;
    EXPECT_EQ(W(c.area, UNIT_MILITIA), guarded ? c.level / 2 : 0) << c.name;
    EXPECT_EQ(W(c.area, UNIT_ARTILLERY), guarded ? 1 : 0) << c.name;
    EXPECT_EQ(W(c.area, UNIT_FLAK), guarded ? 1 : 0) << c.name;
    EXPECT_EQ(W(c.area, UNIT_FIGHTER), 2) << c.name << ": a higher want stays";
  }
}

TEST_F(GarrisonNeeds, SetGarrisonFromThreatHalvesTheMilitiaWant) {
  InReach(UNIT_INFANTRY, 4);
  InReach(UNIT_MILITIA, 4);
  InReach(UNIT_ARTILLERY, 3);
  Want(1, {{UNIT_INFANTRY, 1}, {UNIT_MILITIA, 9}});
  AiSetGarrisonFromThreat(1, PLAYER_GER, PLAYER_SOV);
  // T = 4/2 + 4 = 6, N = 4; 1 + 9/2 = 5 is not below N.
  EXPECT_EQ(W(1, UNIT_INFANTRY), 1);
  EXPECT_EQ(W(1, UNIT_MILITIA), 0);
  EXPECT_EQ(W(1, UNIT_ARTILLERY), 1);
  // Works on the row the first call left, so the two calls differ. The militia want is now 0, so 1
  // + 0 / 2 = 1 falls below N = 4 and the infantry want is raised to 4.
  AiSetGarrisonFromThreat(1, PLAYER_GER, PLAYER_SOV);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 4);
  EXPECT_EQ(W(1, UNIT_MILITIA), 2);
}

// Sea 30; German coast 31 (frozen), 32 and 33 beside it, 63 (never a
// staging area) too; the target 40 (Soviet, beside the sea) holds three
// Soviet infantry.
class StagingChoice : public GarrisonMap {
 protected:
  // The nine infantry in 31 and in 63 make those areas stronger than the target, so they can drop
  // out just for being frozen or barred, not for being weak. The return area 33 stands for home,
  // one step from 32, and the target's three infantry are the strength that 33 must exceed.
  void SetUp() override {
    GarrisonMap::SetUp();
    Area(30, PLAYER_NONE, AREA_KIND_SEA);
    for (uint32_t a : {31u, 32u, 33u, 63u}) {
      Area(a, PLAYER_GER, 2);
      Link(a, 30);
    }
    Link(32, 33);
    Area(40, PLAYER_SOV, 2);
    Link(40, 30);
    gAreas[31].frozen = 1;
    Units(UNIT_INFANTRY, PLAYER_SOV, 40, 3);
    Units(UNIT_INFANTRY, PLAYER_GER, 31, 9);
    Units(UNIT_INFANTRY, PLAYER_GER, 63, 9);
    gAiReturnArea = 33;
    Recount();
  }
};

// Both 32 and 33 border sea 30, so the distance to the sea does not decide. Area 33 wins with 4
// against the target's 3 and against the 1 in 32. A strength of 3 merely equals the target's, and
// 4 is below the 5 in 32, so both of these fall back to 32.
TEST_F(StagingChoice, ThePlayersNearestQuietAreaOrAStrongerOneNearerHome) {
  struct Case {
    const char* name;
    uint32_t own32;
    uint32_t own33;
    uint32_t expected;
  };
  const Case cases[] = {
      {"33 as near, nearer home and stronger than the target", 1, 4, 33},
      {"33 not stronger than the target", 1, 3, 32},
      {"33 weaker than 32", 5, 4, 32},
  };
  // The rebuild must also clear gAiStagingArea, because a choice that stands is kept: without
  // that, the 33 of the first case would answer the other two.
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    Units(UNIT_INFANTRY, PLAYER_GER, 32, c.own32);
    Units(UNIT_INFANTRY, PLAYER_GER, 33, c.own33);
    // SetUp() has already counted once, but before the units of this case existed.
    Recount();
    EXPECT_EQ(AiChooseStagingArea(30, 40, PLAYER_GER, PLAYER_SOV), c.expected) << c.name;
    EXPECT_EQ(gAiStagingArea, c.expected) << c.name;
    EXPECT_EQ(W(c.expected, UNIT_INFANTRY), 3) << c.name;
    EXPECT_EQ(W(c.expected, UNIT_FLAK), 1) << c.name;
    EXPECT_EQ(W(c.expected, UNIT_FIGHTER), 1) << c.name;
  }
}

// Area 31 is frozen and a fresh search would pass it over, so getting it back shows that an
// earlier choice is not examined again. Calling twice is not neutral, though: the flak want grows
// by one with each call.
TEST_F(StagingChoice, AChosenAreaIsKeptAndNoAreaMeansNothingWritten) {
  gAiStagingArea = 31;
  EXPECT_EQ(AiChooseStagingArea(30, 40, PLAYER_GER, PLAYER_SOV), 31u);
  EXPECT_EQ(W(31, UNIT_INFANTRY), 3);
  EXPECT_EQ(W(32, UNIT_INFANTRY) + W(33, UNIT_INFANTRY), 0);
  AiChooseStagingArea(30, 40, PLAYER_GER, PLAYER_SOV);
  EXPECT_EQ(W(31, UNIT_FLAK), 2) << "each call adds its flak and fighter";

  gAiWorkState = AiWorkState{};
  gAiReturnArea = 0;  // nothing lies within 18 of no area
  EXPECT_EQ(AiChooseStagingArea(30, 40, PLAYER_GER, PLAYER_SOV), 0u);
  EXPECT_EQ(gAiStagingArea, 0u);
  // Compares the whole garrison part of the work state with a fresh one, so a want written to any
  // row would show, not just one in the areas of this map.
  const AiWorkState empty{};
  EXPECT_EQ(std::memcmp(&empty.garrison, &gAiWorkState.garrison, sizeof empty.garrison), 0);
}

// With a lift of 3 per transport, two transports carry 6; two infantry take 1 each and an armor
// takes 2, which leaves 2. The three supply units take nothing and the Soviet transport adds
// nothing. In the last case 3 - 2 x 2 - 1 = -2, so the balance may go below zero.
TEST_F(GarrisonNeeds, AmphibiousBalanceMeasuresWithoutChangingAUnit) {
  Area(30, PLAYER_NONE, AREA_KIND_SEA);
  Link(1, 30);
  SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 3);
  SetTypeValue(UNIT_SUPPLY, ATTR_TRANSPORT_CAPACITY, 1);
  struct Case {
    const char* name;
    std::vector<TypeCount> german;
    std::vector<TypeCount> soviet;
    int32_t balance;
  };
  const Case cases[] = {
      {"empty sea", {}, {}, 0},
      {"two transports less two infantry and an armor", {{15, 2}, {5, 2}, {8, 1}, {11, 3}}, {{15, 1}}, 2},
      {"more to lift than lift", {{15, 1}, {8, 2}, {5, 1}}, {}, -2},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    Area(30, PLAYER_NONE, AREA_KIND_SEA);
    Link(1, 30);
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 3);
    SetTypeValue(UNIT_SUPPLY, ATTR_TRANSPORT_CAPACITY, 1);
    for (const TypeCount& g : c.german) Units(g.type, PLAYER_GER, 30, static_cast<uint32_t>(g.n));
    for (const TypeCount& s : c.soviet) Units(s.type, PLAYER_SOV, 30, static_cast<uint32_t>(s.n));
    const uint32_t elsewhere = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 1);
    gUnits[elsewhere].amphibiousUsed = 2;
    // Gives each unit a used amount that is not zero, so that a measurement that reset the field
    // and forgot to restore it would be noticed. The balance must also ignore these marks:
    // deducting the 1 used on each of the two transports would leave 0 instead of 2.
    for (uint32_t id = 1; id < UnitLimit(); ++id) gUnits[id].amphibiousUsed += 1;
    auto before = std::make_unique<UnitRecord[]>(UNIT_SLOTS);
    std::memcpy(before.get(), gUnits, sizeof gUnits);
    EXPECT_EQ(AiAmphibiousBalance(30, PLAYER_GER), c.balance) << c.name;
    EXPECT_EQ(std::memcmp(before.get(), gUnits, sizeof gUnits), 0) << c.name << ": no unit changed";
  }
}

// Two infantry at 1 each and one armor at 2 make 4. The supply unit, the fighter, the Soviet armor
// in the same area and the German armor next door must add nothing.
TEST_F(GarrisonNeeds, LandTransportLoadCountsLandUnitsButSupply) {
  SetTypeValue(UNIT_SUPPLY, ATTR_TRANSPORT_CAPACITY, 1);
  Units(UNIT_INFANTRY, PLAYER_GER, 1, 2);
  Unit(UNIT_ARMOR, PLAYER_GER, 1);
  Unit(UNIT_SUPPLY, PLAYER_GER, 1);
  Unit(UNIT_FIGHTER, PLAYER_GER, 1);
  Unit(UNIT_ARMOR, PLAYER_SOV, 1);
  Unit(UNIT_ARMOR, PLAYER_GER, 2);
  EXPECT_EQ(AiLandTransportLoad(1, PLAYER_GER), 4);
  EXPECT_EQ(AiLandTransportLoad(3, PLAYER_GER), 0);
}

}  // namespace

namespace {

// German 10 - 11 - 12 - 13, Soviet 19 beside 13, German island 14 beside
// sea 30 only, German port 15 on sea 30 beside 10.
class AllGarrisonNeeds : public GarrisonMap {
 protected:
  // Each area tests one reason for or against a row: forces in 10, value in 11 and 12, a border
  // with the enemy in 13. Area 14 has infantry but no land neighbour. Area 15 must have its sea
  // linked before its land, because a check that looked at the first neighbour alone would take it
  // for an island.
  void SetUp() override {
    GarrisonMap::SetUp();
    for (uint32_t a = 10; a <= 14; ++a) Area(a, PLAYER_GER, 2);
    Area(19, PLAYER_SOV, 2);
    Area(30, PLAYER_NONE, AREA_KIND_SEA);
    Link(10, 11);
    Link(11, 12);
    Link(12, 13);
    Link(13, 19);
    Link(14, 30, 5);
    Area(15, PLAYER_GER, 2);
    Link(15, 30, 5);  // a port: its sea first
    Link(15, 10);
    Unit(UNIT_INFANTRY, PLAYER_GER, 15);
    Unit(UNIT_INFANTRY, PLAYER_GER, 10);
    Unit(UNIT_FACTORY, PLAYER_GER, 11);
    Units(UNIT_POPULATION, PLAYER_GER, 12, 2);
    Unit(UNIT_INFANTRY, PLAYER_GER, 14);
  }
};

TEST_F(AllGarrisonNeeds, ComputesTheAreasThatHoldForcesOrValueOrFaceTheEnemy) {
  AiComputeAllGarrisonNeeds(PLAYER_GER, PLAYER_SOV);
  struct Case {
    const char* name;
    uint32_t area;
    int32_t level;
  };
  const Case cases[] = {
      {"holds infantry", 10, 1},
      {"a factory is worth 5", 11, 1},
      {"two population units are worth only 2", 12, 0},
      {"empty and poor, but it borders the enemy", 13, 1},
      {"no land neighbour", 14, 0},
      {"a port that lists its sea first", 15, 1},
      {"the enemy's own area", 19, 0},
      {"a sea area", 30, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(W(c.area, 0), c.level) << c.name;
  EXPECT_EQ(W(13, UNIT_INFANTRY), 1) << "bordering the enemy wants one infantry";
}

// German 1 with German neighbours 2 (next to Soviet forces in 3) and 4
// (quiet, on the coast of sea 30), and Soviet 5.
class FrontWants : public GarrisonMap {
 protected:
  // Area 3 holds a Soviet and a Western Allied infantry but belongs to the Soviet Union, so the
  // same border reads differently depending on which enemy is asked about.
  void SetUp() override {
    GarrisonMap::SetUp();
    Area(1, PLAYER_GER, 2);
    Area(2, PLAYER_GER, 2);
    Area(3, PLAYER_SOV, 2);
    Area(4, PLAYER_GER, 2);
    Area(5, PLAYER_SOV, 2);
    Area(30, PLAYER_NONE, AREA_KIND_SEA);
    Link(1, 2);
    Link(2, 3);
    Link(1, 4);
    Link(1, 5);
    Link(4, 30);
    Link(1, 30);
    Unit(UNIT_INFANTRY, PLAYER_SOV, 3);
    Unit(UNIT_INFANTRY, PLAYER_UN, 3);
    for (uint32_t a : {2u, 4u, 5u}) Want(a, {{0, 1}, {UNIT_INFANTRY, 7}, {UNIT_MILITIA, 2}});
    Recount();
  }
};

// Against the Soviet Union area 2 is recomputed and area 4 loses its level and infantry want.
// Against the Western Allies area 2 is quiet, since their infantry stands on land they do not own,
// while area 4 gets the landing guard: 4 / 2 = 2 infantry.
TEST_F(FrontWants, ThreatenedNeighboursAreRecomputedAndQuietOnesCleared) {
  // Static, so that the lambda below can record calls without a capture. It outlives a run of the
  // test and is therefore emptied first.
  static std::vector<uint32_t> coastal;
  coastal.clear();
  gAiSidePlans.AiCoastalThreatWants = [](uint32_t area, uint32_t, uint32_t) { coastal.push_back(area); };
  gUnitTypes[UNIT_TRANSPORT_FLEET].sets[PLAYER_UN][ATTR_AMPHIBIOUS_CAPACITY] = 4;
  struct Case {
    const char* name;
    uint32_t enemy;
    int32_t level2;     // area 2: next to the enemy's land forces
    int32_t level4;     // area 4: on the coast
    int32_t infantry4;
    std::vector<uint32_t> coastal;
  };
  const Case cases[] = {
      {"against the Soviet Union: the coast is quiet", PLAYER_SOV, 1, 0, 0, {}},
      {"against the Western Allies: their forces stand in a Soviet area; the coast may see a landing", PLAYER_UN, 0,
       0, 2, {4}},
  };
  for (const Case& c : cases) {
    // Puts the starting wants back before each case, since the call under test changes them. Flak
    // is set to 0 explicitly because the landing guard raises it.
    for (uint32_t a : {2u, 4u, 5u}) Want(a, {{0, 1}, {UNIT_INFANTRY, 7}, {UNIT_MILITIA, 2}, {UNIT_FLAK, 0}});
    coastal.clear();
    AiSetFrontWants(1, PLAYER_GER, c.enemy);
    EXPECT_EQ(W(2, 0), c.level2) << c.name;
    EXPECT_EQ(W(2, UNIT_MILITIA), 2) << c.name << ": the militia want is kept";
    EXPECT_EQ(W(4, 0), c.level4) << c.name;
    EXPECT_EQ(W(4, UNIT_INFANTRY), c.infantry4) << c.name;
    EXPECT_EQ(W(4, UNIT_MILITIA), 2) << c.name;
    EXPECT_EQ(W(5, UNIT_INFANTRY), 7) << c.name << ": another owner's area is left alone";
    EXPECT_EQ(coastal, c.coastal) << c.name;
  }
}

// With 5 infantry against the target's 3 and the single one in 32, area 33 would win on strength
// and on nearness to home. The link to Soviet area 41 is what rules it out, although no unit
// stands there.
TEST_F(StagingChoice, AnAreaBorderingForeignLandIsNoStagingArea) {
  Area(41, PLAYER_SOV, 2);
  Link(33, 41);
  Units(UNIT_INFANTRY, PLAYER_GER, 33, 5);
  Unit(UNIT_INFANTRY, PLAYER_GER, 32);
  Recount();
  EXPECT_EQ(AiChooseStagingArea(30, 40, PLAYER_GER, PLAYER_SOV), 32u);
}

}  // namespace
