// Gathering and deployment on a small map with the rules' own movement:
// counts of units that really moved, nothing for fewer than one unit, the
// last transport kept, wants raised, rings nearest first, the inland rule,
// the theatre rewrite of the player's own units only, and the gathering's
// spare rule by distance.

#include <gtest/gtest.h>

#include <string>

#include "ai/shared/gather/gather.h"
#include "ai/shared/threat/threat_measures.h"
#include "game/records/unit_slots.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// German land 1 - 2 - 3 - 4 - 5 - 6 - 7; sea 20 beside 1, seas 21, 22 and
// 23 in a row behind it; German island 30 beside sea 23 only.
class Gathering : public GarrisonMap {
 protected:
  // Area 1 gets its port entry for sea 20 by hand, while area 3 has none and serves as the inland
  // area. The island 30 is four seas away from the mainland, out of reach over land. All areas
  // share theatre 2, so a test that needs a theatre change sets another value itself. The two
  // names are there for the test of the movement message.
  void SetUp() override {
    GarrisonMap::SetUp();
    for (uint32_t a = 1; a <= 7; ++a) {
      Area(a, PLAYER_GER, 2);
      gAreas[a].theatre = 2;
      if (a > 1) Link(a - 1, a);
    }
    for (uint32_t s = 20; s <= 23; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      gAreas[s].theatre = 2;
      if (s > 20) Link(s - 1, s);
    }
    Link(1, 20, 5);
    Area(30, PLAYER_GER, 2);
    Link(30, 23, 5);
    gAreas[1].portCount = 1;
    gAreas[1].ports[0] = 20;
    SetTypeValue(UNIT_FIGHTER, ATTR_SPEED, 8);
    SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SPEED, 6);
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_SPEED, 6);
    SetTypeValue(UNIT_INFANTRY, ATTR_SPEED, 4);
    WideCopyN(gAreas[20].name, AREA_NAME_CHARS, u"North Sea");
    WideCopyN(gUnitTypeNames[UNIT_HEAVY_FLEET], 32, u"Heavy Fleet");
  }
};

// The ships start in 22, two steps from 20. Keeping the last transport limits the count even when
// more are asked for: of three transports with five asked for, two go. Other ships have no such
// reserve, so three heavy fleets give the two asked for.
TEST_F(Gathering, DispatchKeepsTheLastTransportAndCountsWhatMoved) {
  struct Case {
    const char* name;
    uint32_t type;
    uint32_t ships;
    int32_t asked;
    int32_t moved;
  };
  const Case cases[] = {
      {"one transport in its area stays", UNIT_TRANSPORT_FLEET, 1, 2, 0},
      {"of two transports one goes, the last stays", UNIT_TRANSPORT_FLEET, 2, 2, 1},
      {"of three transports two go", UNIT_TRANSPORT_FLEET, 3, 5, 2},
      {"as many as asked", UNIT_HEAVY_FLEET, 3, 2, 2},
      {"asked for none, none goes", UNIT_HEAVY_FLEET, 3, 0, 0},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    Units(c.type, PLAYER_GER, 22, c.ships);
    Recount();
    // Emptied for each case so that the size below counts this case's ships, one message for each
    // ship that moved.
    gAiMessages.clear();
    EXPECT_EQ(AiDispatchShips(20, PLAYER_GER, c.type, c.asked), c.moved) << c.name;
    EXPECT_EQ(Here(20, PLAYER_GER, c.type), c.moved) << c.name;
    EXPECT_EQ(gAiMessages.size(), static_cast<size_t>(c.moved)) << c.name;
  }
}

TEST_F(Gathering, ShipMovesAreAnnounced) {
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 21);
  Recount();
  ASSERT_EQ(AiDispatchShips(20, PLAYER_GER, UNIT_HEAVY_FLEET, 1), 1);
  ASSERT_EQ(gAiMessages.size(), 1u);
  // Copies the message element by element, which is enough for the plain letters of these names.
  // The search then looks for the phrase anywhere, so text around it does not matter.
  const std::string text(gAiMessages[0].begin(), gAiMessages[0].end());
  EXPECT_NE(text.find("Heavy Fleet moving to North Sea"), std::string::npos) << text;
}

// The want rises by the number asked for, not by the number that arrived: 1 + 2 = 3 with no ship
// available, then 3 + 1 = 4 when one comes.
TEST_F(Gathering, GatherShipsRaisesTheWantEvenWhenNothingMoves) {
  W(20, UNIT_HEAVY_FLEET) = 1;
  EXPECT_EQ(AiGatherShips(20, PLAYER_GER, UNIT_HEAVY_FLEET, 2), 0);
  EXPECT_EQ(W(20, UNIT_HEAVY_FLEET), 3);
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 21);
  Recount();
  EXPECT_EQ(AiGatherShips(20, PLAYER_GER, UNIT_HEAVY_FLEET, 1), 1);
  EXPECT_EQ(W(20, UNIT_HEAVY_FLEET), 4);
  EXPECT_EQ(AiGatherShips(20, PLAYER_GER, UNIT_HEAVY_FLEET, 0), 0);
  EXPECT_EQ(W(20, UNIT_HEAVY_FLEET), 4) << "asked for none: no want either";
}

// The Soviet fighter and the German infantry already in 20 must not count toward the one fighter
// asked for, or nothing would be sent. The farther fighter is created first, so taking units in
// order of creation would pick the wrong one.
TEST_F(Gathering, DeployTakesTheNearestFirstAndCountsOnlyThePlayersOwnType) {
  const uint32_t far = Unit(UNIT_FIGHTER, PLAYER_GER, 6);   // air distance 6 from sea 20
  const uint32_t near = Unit(UNIT_FIGHTER, PLAYER_GER, 2);  // 2
  Unit(UNIT_FIGHTER, PLAYER_SOV, 20);                       // another player's, already there
  Unit(UNIT_INFANTRY, PLAYER_GER, 20);                      // another type, already there
  Recount();
  EXPECT_EQ(AiDeployToSeaArea(20, PLAYER_GER, UNIT_FIGHTER, 1), 1);
  EXPECT_EQ(gUnits[near].area, 20u);
  EXPECT_EQ(gUnits[far].area, 6u);
  EXPECT_EQ(W(20, UNIT_FIGHTER), 1) << "raised once, for the one that arrived";

  // Clears the want left by the first call, so that the bounds below apply to the second call
  // alone. It asks for three, but one fighter is left to come.
  gAiWorkState = AiWorkState{};
  EXPECT_EQ(AiDeployToSeaArea(20, PLAYER_GER, UNIT_FIGHTER, 3), 1);
  EXPECT_EQ(gUnits[far].area, 20u);
  EXPECT_LE(W(20, UNIT_FIGHTER), 3) << "the player's fighter already there counts toward the want, at most n";
  EXPECT_GE(W(20, UNIT_FIGHTER), 1);

  EXPECT_EQ(AiDeployToSeaArea(3, PLAYER_GER, UNIT_FIGHTER, 1), 0) << "a land area without a port";
  EXPECT_EQ(AiDeployToSeaArea(20, PLAYER_GER, UNIT_FIGHTER, 0), 0);
}

// Area 3 has land neighbours only. The two infantry in 5 stand two steps away and still do not
// come, while the fighter in 6, farther off, does.
TEST_F(Gathering, RingsBringOnlyAirToAnInlandArea) {
  Units(UNIT_INFANTRY, PLAYER_GER, 5, 2);
  const uint32_t fighter = Unit(UNIT_FIGHTER, PLAYER_GER, 6);
  Recount();
  EXPECT_EQ(AiGatherInRings(3, PLAYER_GER, UNIT_INFANTRY, 2), 0);
  EXPECT_EQ(AiGatherInRings(3, PLAYER_GER, UNIT_FIGHTER, 0), 0) << "asked for none";
  EXPECT_EQ(gUnits[fighter].area, 6u);
  EXPECT_EQ(AiGatherInRings(3, PLAYER_GER, UNIT_FIGHTER, 2), 1);
  EXPECT_EQ(gUnits[fighter].area, 3u);
}

// None of the four infantry is the type being gathered, yet the player's own two get a new theatre
// when the fleet sails to 20. The target's theatre is 3: the unit of nation 1 takes 3 and the unit
// of nation 3 takes 4. The other two have the same nations under other owners, so a rewrite by
// nation alone would show.
TEST_F(Gathering, RingsRewriteOnlyThePlayersOwnUnitsTheatres) {
  gAreas[20].theatre = 3;
  const uint32_t italian = Unit(UNIT_INFANTRY, PLAYER_GER, 4);
  gUnits[italian].nation = 3;
  const uint32_t german = Unit(UNIT_INFANTRY, PLAYER_GER, 5);
  gUnits[german].nation = 1;
  const uint32_t otherItalian = Unit(UNIT_INFANTRY, PLAYER_JAP, 5);
  gUnits[otherItalian].nation = 3;
  const uint32_t otherGerman = Unit(UNIT_INFANTRY, PLAYER_SOV, 5);
  gUnits[otherGerman].nation = 1;
  // All four start in theatre 2, which is neither of the results expected for the player's units,
  // so both a change and its absence can be seen.
  for (uint32_t u : {italian, german, otherItalian, otherGerman}) gUnits[u].theatre = 2;
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 22);
  Recount();
  EXPECT_EQ(AiGatherInRings(20, PLAYER_GER, UNIT_HEAVY_FLEET, 1), 1);
  EXPECT_EQ(gUnits[italian].theatre, 4);
  EXPECT_EQ(gUnits[german].theatre, 3);
  EXPECT_EQ(gUnits[otherItalian].theatre, 2);
  EXPECT_EQ(gUnits[otherGerman].theatre, 2);
}

// The source holds one infantry. With a want of 0 it is spare and goes; with a want of 1 it stays
// at a limit of 25 but is taken at 30. The target's want becomes 1 in all three cases, even when
// nothing moves.
TEST_F(Gathering, GatherUnitsTakesAtItsWantOnlyFromFar) {
  struct Case {
    const char* name;
    int32_t limit;
    int32_t sourceWant;
    int32_t moved;
  };
  const Case cases[] = {
      {"a spare unit within 25", 25, 0, 1},
      {"a unit its area wants, within 25: stays", 25, 1, 0},
      {"a unit its area wants, from a limit of 30", 30, 1, 1},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    for (uint32_t a = 1; a <= 3; ++a) Unit(UNIT_RAIL_LINE, PLAYER_GER, a);
    const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 3);
    // A theatre that no area on the map has, so that it can become 2 just by following the move.
    gUnits[infantry].theatre = 5;
    W(3, UNIT_INFANTRY) = c.sourceWant;
    Recount();
    EXPECT_EQ(AiGatherUnits(1, UNIT_INFANTRY, PLAYER_GER, 0, 1, c.limit), c.moved) << c.name;
    EXPECT_EQ(W(1, UNIT_INFANTRY), 1) << c.name;
    EXPECT_EQ(gUnits[infantry].area, c.moved == 1 ? 1u : 3u) << c.name;
    EXPECT_EQ(gUnits[infantry].theatre, c.moved == 1 ? 2 : 5) << c.name << ": the theatre follows a move";
  }
}

// Two are asked for and two exist, but the one on the island cannot get through. The result is the
// single arrival, while the want still rises by the full 2.
TEST_F(Gathering, GatherUnitsCountsOnlyMovesThatSucceeded) {
  Unit(UNIT_INFANTRY, PLAYER_GER, 30);  // on the island: no way over land, no transport
  const uint32_t reachable = Unit(UNIT_INFANTRY, PLAYER_GER, 3);
  Recount();
  EXPECT_EQ(AiGatherUnits(1, UNIT_INFANTRY, PLAYER_GER, 0, 2, 25), 1);
  EXPECT_EQ(gUnits[reachable].area, 1u);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 2);
  EXPECT_EQ(AiGatherUnits(1, UNIT_INFANTRY, PLAYER_GER, 0, 0, 25), 0);
  EXPECT_EQ(W(1, UNIT_INFANTRY), 2) << "asked for none: the want stays";
}

}  // namespace

namespace {

// Gatherings that weigh threats, with the estimate answering a fixed win
// rate: German 1 - 2 - 3 - 4 - 5 - 6 - 7, Soviet 9 beside 5 and Soviet 10
// beside 9.
class ThreatGathering : public Gathering {
 protected:
  static inline int32_t winRate = 0;
  // The hooks are reset first, so that the fixed estimate is the one hook that differs from the
  // default. winRate is static because the lambda has no capture. It keeps its value between
  // tests, so each test sets it before the first call that estimates.
  void SetUp() override {
    Gathering::SetUp();
    Area(9, PLAYER_SOV, 2);
    Area(10, PLAYER_SOV, 2);
    Link(5, 9);
    Link(9, 10);
    ResetAiHooks();
    gAiHooks.EstimateCombat = [](uint32_t, uint32_t, int32_t* d, int32_t* a, uint32_t, int32_t, const uint32_t*,
                                 int32_t) {
      *d = 0;
      *a = 0;
      return winRate;
    };
  }
  void TearDown() override {
    ResetAiHooks();
    Gathering::TearDown();
  }
};

// Areas 5 and 3 hold exactly what they want, so neither has a spare unit and the limit of 27
// decides. With a win rate of 100, area 5 keeps its three because of the armor near it, while area
// 3 gives its one.
TEST_F(ThreatGathering, FromTwentySixToTwentyNineOnlySafeAreasGiveWhatTheyWant) {
  winRate = 100;
  Units(UNIT_INFANTRY, PLAYER_GER, 5, 3);   // beside Soviet 9, where enemy armor stands next door
  const uint32_t safe = Unit(UNIT_INFANTRY, PLAYER_GER, 3);
  Unit(UNIT_INFANTRY, PLAYER_GER, 9);       // a German foothold in 9, gravely threatened
  Units(UNIT_ARMOR, PLAYER_SOV, 10, 2);
  W(5, UNIT_INFANTRY) = 3;
  W(3, UNIT_INFANTRY) = 1;
  Recount();
  // The counter keeps running across calls, so the test takes a difference instead of an absolute
  // number.
  const uint64_t before = AiAttackPotentialEstimates();
  EXPECT_EQ(AiGatherUnits(1, UNIT_INFANTRY, PLAYER_GER, PLAYER_SOV, 4, 27), 1);
  EXPECT_EQ(gUnits[safe].area, 1u);
  EXPECT_EQ(Here(5, PLAYER_GER, UNIT_INFANTRY), 3) << "armor near: they stay";
  EXPECT_EQ(AiAttackPotentialEstimates() - before, 1u) << "the three candidates in 5 share one estimate";

  // Removes the want raised by the first call. At a limit of 30 three more units come, although
  // the win rate is still 100 and the armor has not moved.
  W(1, UNIT_INFANTRY) = 0;
  EXPECT_EQ(AiGatherUnits(1, UNIT_INFANTRY, PLAYER_GER, PLAYER_SOV, 4, 30), 3) << "from 30 nothing is weighed";
}

// The first half stays just under the bound: a potential of 5 is handed back as the result,
// nothing moves, and the marker of 7 survives in the reach. The second half raises the win rate to
// 50 and puts a real enemy beside area 1, so that the reach is counted anew and becomes 1.
TEST_F(ThreatGathering, DefendersAreGatheredOnlyAgainstAPotentialOfSix) {
  const int32_t marker = 7;
  gAreas[1].aiReach[UNIT_INFANTRY][PLAYER_SOV] = static_cast<int16_t>(marker);
  // Three are at hand but two are taken in the end, so the number is set by the threat and not by
  // a shortage of units.
  Units(UNIT_INFANTRY, PLAYER_GER, 2, 3);
  W(1, UNIT_INFANTRY) = 3;
  Recount();
  winRate = 5;
  EXPECT_EQ(AiGatherDefenders(1, PLAYER_GER, PLAYER_SOV), 5);
  EXPECT_EQ(gAreas[1].aiReach[UNIT_INFANTRY][PLAYER_SOV], marker) << "the reach is not refilled";
  EXPECT_EQ(Here(1, PLAYER_GER, UNIT_INFANTRY), 0);

  winRate = 50;
  Area(11, PLAYER_SOV, 2);
  Link(1, 11);
  Unit(UNIT_INFANTRY, PLAYER_SOV, 11);
  Recount();
  // Threat (2 x one Soviet infantry in reach) / 2 = 1: two defenders outweigh it half again.
  EXPECT_EQ(AiGatherDefenders(1, PLAYER_GER, PLAYER_SOV), 1);
  EXPECT_EQ(Here(1, PLAYER_GER, UNIT_INFANTRY), 2);
  EXPECT_EQ(gAreas[1].aiReach[UNIT_INFANTRY][PLAYER_SOV], 1) << "the reach was refilled";
}

}  // namespace

namespace {

// What counts is pairs: area 21 has three carriers but one airgroup, which makes one, and 23 has
// two of each, which makes two. So 23 wins although 21 lies right beside the target. A player
// without carriers gets 0, meaning no base.
TEST_F(Gathering, TheBestCarrierBaseHasTheMostCarriersWithAirgroups) {
  Units(UNIT_CARRIER_FLEET, PLAYER_GER, 21, 3);  // three carriers, one airgroup
  Unit(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 21);
  Units(UNIT_CARRIER_FLEET, PLAYER_GER, 23, 2);  // two of each
  Units(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 23, 2);
  Units(UNIT_CARRIER_FLEET, PLAYER_SOV, 22, 4);  // another player's
  Units(UNIT_CARRIER_AIRGROUP, PLAYER_SOV, 22, 4);
  Recount();
  EXPECT_EQ(AiBestCarrierBase(20, PLAYER_GER), 23u);
  EXPECT_EQ(AiBestCarrierBase(20, PLAYER_JAP), 0u);
}

TEST_F(Gathering, UnitsGoToSeaFromWithinTheirRangeAndFromSeasAboveTheirWant) {
  const uint32_t near = Unit(UNIT_FIGHTER, PLAYER_GER, 1);
  const uint32_t far = Unit(UNIT_FIGHTER, PLAYER_GER, 7);
  // Sets the Speed one below the distance from 7 to 20, so the far fighter is just out of range
  // while the near one, beside the sea, is well within it. Working it out from the map keeps the
  // test valid if distances change.
  SetTypeValue(UNIT_FIGHTER, ATTR_SPEED, AreaDistance(7, 20, 1, 1, 0) - 1);
  const uint32_t kept = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 22);
  const uint32_t spare = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 21);
  Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 21);
  // Area 22 holds one fleet and wants one, so it has none to give. Area 21 holds two and wants
  // one, so one may leave. Although five are asked for, one sails.
  W(22, UNIT_HEAVY_FLEET) = 1;
  W(21, UNIT_HEAVY_FLEET) = 1;
  Recount();
  EXPECT_EQ(AiMoveTypeIntoSea(3, 0, PLAYER_GER, UNIT_FIGHTER, 5), 0) << "only into a sea area";
  EXPECT_EQ(AiMoveTypeIntoSea(20, 0, PLAYER_GER, UNIT_FIGHTER, 5), 1);
  EXPECT_EQ(gUnits[near].area, 20u);
  EXPECT_EQ(gUnits[far].area, 7u);
  EXPECT_EQ(AiMoveTypeIntoSea(20, 0, PLAYER_GER, UNIT_HEAVY_FLEET, 5), 1);
  EXPECT_EQ(gUnits[kept].area, 22u) << "its sea wants it";
  EXPECT_EQ(gUnits[spare].area, 20u) << "the first of two where one is wanted";
}

}  // namespace

namespace {

// The airgroup starts aboard the carrier and ends in another area: it goes into 20, while the
// carrier stops in the sea area that the call itself chose. The result counts the airgroup and not
// the carrier, so it is 1 although two units moved.
TEST_F(Gathering, ACarrierSailsBesideTheTargetAndItsAirgroupFliesIn) {
  // The shared setup gives carriers no Speed, so this test has to do it for the carrier to sail
  // from 22.
  SetTypeValue(UNIT_CARRIER_FLEET, ATTR_SPEED, 6);
  const uint32_t carrier = Unit(UNIT_CARRIER_FLEET, PLAYER_GER, 22);
  const uint32_t airgroup = Unit(UNIT_CARRIER_AIRGROUP, PLAYER_GER, 22);
  LoadOnto(carrier, airgroup);
  gAiFocusArea = 20;
  Recount();
  EXPECT_EQ(AiCarrierAirStrike(20, PLAYER_GER, PLAYER_SOV, 0), 0) << "asked for none";
  EXPECT_EQ(AiCarrierAirStrike(20, PLAYER_GER, PLAYER_SOV, 2), 1);
  EXPECT_EQ(gUnits[airgroup].area, 20u);
  // Compares with gAiAuxSeaArea instead of a fixed id. The rule under test is that the carrier
  // stands where the call decided and that this place borders the target.
  EXPECT_EQ(gUnits[carrier].area, gAiAuxSeaArea);
  EXPECT_TRUE(AreasAdjacent(gAiAuxSeaArea, 20)) << gAiAuxSeaArea;
}

}  // namespace
