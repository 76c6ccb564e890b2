// The regroup pass and the base choice on a small map with the rules' own
// movement: who stays, who leaves and where to, the filters, the emptying of
// transports and carriers, the convoy-route mark, the fallbacks of a ship
// that cannot sail, and the bases each side chooses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/shared/front/regroup.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/threat/threat_measures.h"
#include "game/records/unit_slots.h"
#include "rules/economy/research.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_execution.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Drives AiReturnUnits over a short row of seas between two ports, and AiChooseReturnArea directly
// for the choice of bases. Fresh resets the hooks and the counters below and builds the map; a
// test then adds ships, wants and filters, and Pass refreshes counts and distances before the
// regroup runs, so whatever a test changes has to be in place before Pass. ReturnBases keeps that
// map, fills in the other area numbers and skips the pass itself. The file-scope variables carry
// answers into the hooks and call counts out of them.
int gEstimates = 0;
// The answer to every estimate that goes through the hook. Fresh sets it to 0, meaning no threat;
// the post-war base test raises it to 50 to make area 80 threatened.
int32_t gEstimateWin = 0;
int32_t CountedEstimate(uint32_t, uint32_t, int32_t* dealt, int32_t* taken, uint32_t, int32_t, const uint32_t*,
                        int32_t) {
  ++gEstimates;
  *dealt = 0;
  *taken = 0;
  return gEstimateWin;
}

int gCoreAttacks = 0;
bool gCoreClear = false;
// Takes the place of the German core attacks: it attacks nothing, counts the request and answers
// with gCoreClear whether the core is clear.
bool CountedCoreAttacks() {
  ++gCoreAttacks;
  return gCoreClear;
}

// The regrouping player's home port 5 on sea 20; seas 20 - 21 - 22 - 23 -
// 24 in a row; its port 30 (the focus and return area) on sea 24; sea 40
// beside 21, where enemies may lurk. Ships sail 6.
class Regroup : public GarrisonMap {
 protected:
  void SetUp() override { Fresh(PLAYER_UN); }
  // The map afresh for the regrouping player.
  void Fresh(uint32_t player) {
    // The order matters: the base fixture and ResetAiHooks clear what earlier rows or tests left,
    // and only then are this file's hooks installed, since a later reset would drop them again.
    GarrisonMap::SetUp();
    ResetAiHooks();
    gEstimates = 0;
    gEstimateWin = 0;
    gCoreAttacks = 0;
    gCoreClear = false;
    gAiHooks.EstimateCombat = CountedEstimate;
    gAiSidePlans.GermanClearCoreAreas = CountedCoreAttacks;
    Build(player);
  }
  void TearDown() override {
    // The hooks are global, so they are reset here to keep the counting functions from answering
    // in other tests.
    ResetAiHooks();
    GarrisonMap::TearDown();
  }

  void Build(uint32_t player) {
    player_ = player;
    Area(5, player, 2);
    Area(30, player, 2);
    for (uint32_t s = 20; s <= 24; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      if (s > 20) Link(s - 1, s);
    }
    Area(40, PLAYER_NONE, AREA_KIND_SEA);
    Link(21, 40);
    Link(5, 20, 5);
    Link(30, 24, 5);
    SetPorts(5, {20});
    SetPorts(30, {24});
    // Speed 6 is just enough for the whole row: from port 5 the way 20, 21, 22, 23, 24, 30 takes
    // six moves. The tests of reach depend on this, so a longer row or a lower speed changes their
    // results.
    for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_SUBMARINE_FLEET; ++t) SetTypeValue(t, ATTR_SPEED, 6);
    SetTypeValue(UNIT_SUBMARINE_FLEET, ATTR_TORPEDO_ATTACK, 2);
    // Equal ship attack on all three sides makes the strength ratio a plain count of fleets: five
    // enemy fleets against one are five times as strong.
    for (uint32_t p : {PLAYER_GER, PLAYER_JAP, PLAYER_UN}) SetUnitLevel(p, UNIT_HEAVY_FLEET, ATTR_SHIP_ATTACK, 2);
    // The return message is built from these two names, and the announcement test searches for
    // them.
    WideCopyN(gAreas[30].name, AREA_NAME_CHARS, u"Harbour");
    WideCopyN(gUnitTypeNames[UNIT_HEAVY_FLEET], 32, u"Heavy Fleet");
    gCurrentPlayer = player;
    gYear = 1942;
    // Focus and return area are the same port by default, so a ship that leaves ends in 30
    // whichever of the two is used. Tests that need to tell them apart set them separately.
    gAiFocusArea = 30;
    gAiReturnArea = 30;
  }

  // A ship of the regrouping player in the sea area, its home port 5, in
  // supply.
  uint32_t Ship(uint32_t type, uint32_t area, uint32_t nation = 0) {
    const uint32_t id = Unit(type, player_, area);
    gUnits[id].homeArea = 5;
    gUnits[id].supplied = 1;
    gUnits[id].fueled = 1;
    if (nation != 0) gUnits[id].nation = nation;
    return id;
  }

  // Units were placed and areas linked directly in the records, so the area counts are rebuilt and
  // stored distances dropped first; otherwise the pass would work from the map as it was before.
  void Pass() {
    Recount();
    ClearAllAreaDistances();
    AiReturnUnits(player_);
  }

  uint32_t player_ = PLAYER_UN;
};

TEST_F(Regroup, WhoStaysAndWhoLeaves) {
  struct Case {
    const char* name;
    uint32_t player;
    int32_t want;           // the sea area's want of heavy fleets
    int32_t supplied;       // the fleet's supply state
    uint32_t enemyFleets;   // the first enemy's heavy fleets next door
    uint32_t expectedArea;  // where the fleet ends
  };
  // Neighbouring rows differ in one input to show where a decision turns. With want 1, four enemy
  // fleets leave the Western Allied fleet in 21 and five send it to 30, while German and Japanese
  // fleets stay against five. Lack of supply drives off the wanted Japanese fleet but not the
  // German one.
  const Case cases[] = {
      {"a spare fleet sails to the focus", PLAYER_UN, 0, 1, 0, 30},
      {"a wanted fleet that is not outmatched stays", PLAYER_UN, 1, 1, 0, 21},
      {"a wanted fleet more than four times outmatched leaves", PLAYER_UN, 1, 1, 5, 30},
      {"four times outmatched is not more than four times", PLAYER_UN, 1, 1, 4, 21},
      {"a wanted German fleet stays though outmatched", PLAYER_GER, 1, 1, 5, 21},
      {"a wanted German fleet stays though out of supply", PLAYER_GER, 1, 0, 0, 21},
      {"a wanted Japanese fleet stays though outmatched", PLAYER_JAP, 1, 1, 5, 21},
      {"a wanted Japanese fleet out of supply leaves", PLAYER_JAP, 1, 0, 0, 30},
      {"a spare German fleet sails", PLAYER_GER, 0, 1, 0, 30},
  };
  for (const Case& c : cases) {
    // Each row gets a new map, since the fleets, enemies and wants of the row before would change
    // the ratio.
    Fresh(c.player);
    // The enemy fleets stand in sea 40, next to the fleet's sea 21 but not in it, so being
    // outmatched is judged from a neighbouring sea.
    const uint32_t enemy = c.player == PLAYER_UN ? PLAYER_GER : PLAYER_UN;
    for (uint32_t k = 0; k < c.enemyFleets; ++k) Unit(UNIT_HEAVY_FLEET, enemy, 40);
    const uint32_t fleet = Ship(UNIT_HEAVY_FLEET, 21);
    gUnits[fleet].supplied = c.supplied;
    W(21, UNIT_HEAVY_FLEET) = c.want;
    W(21, UNIT_TRANSPORT_FLEET) = 3;
    Pass();
    EXPECT_EQ(gUnits[fleet].area, c.expectedArea) << c.name;
    // Only the Western Allied fleet that leaves because it is outmatched takes the wants down with
    // it: heavy fleets from 1 to 0, transports from 3 to 1. The Japanese fleet that leaves for
    // lack of supply keeps both wants.
    const bool lowered = c.player == PLAYER_UN && c.enemyFleets == 5;
    EXPECT_EQ(W(21, UNIT_HEAVY_FLEET), lowered ? 0 : c.want) << c.name;
    EXPECT_EQ(W(21, UNIT_TRANSPORT_FLEET), lowered ? 1 : 3) << c.name << ": the transport want";
  }
}

TEST_F(Regroup, ReturningShipsAreAnnouncedAndSuppliedForTheJourney) {
  const uint32_t fleet = Ship(UNIT_HEAVY_FLEET, 21);
  gUnits[fleet].supplied = 0;
  gUnits[fleet].fueled = 0;
  Pass();
  ASSERT_EQ(gUnits[fleet].area, 30u);
  EXPECT_EQ(gUnits[fleet].supplied, 1) << "a Western Allied ship that leaves is supplied";
  EXPECT_EQ(gUnits[fleet].fueled, 1);
  // An assertion, not an expectation, because the next line reads the first message and must not
  // run on an empty list.
  ASSERT_EQ(gAiMessages.size(), 1u);
  const std::string text(gAiMessages[0].begin(), gAiMessages[0].end());
  EXPECT_NE(text.find("Heavy Fleet returning to Harbour"), std::string::npos) << text;
}

TEST_F(Regroup, NationFilter37MovesTheOtherWesternAlliesAndEveryTransport) {
  // The two fleets differ only in nation, 10 and 9, so the filter alone decides between them. The
  // transport shares nation 10 with the fleet that is held back, so its move can only come from
  // its type.
  const uint32_t american = Ship(UNIT_HEAVY_FLEET, 21, 10);
  const uint32_t british = Ship(UNIT_HEAVY_FLEET, 21, 9);
  const uint32_t americanTransport = Ship(UNIT_TRANSPORT_FLEET, 22, 10);
  gAiNationFilter = 37;
  Pass();
  EXPECT_EQ(gUnits[american].area, 21u) << "the United States' fleet is filtered out";
  EXPECT_EQ(gUnits[british].area, 30u);
  EXPECT_EQ(gUnits[americanTransport].area, 30u) << "transports are handled whatever their nation";
  EXPECT_EQ(gUnits[americanTransport].convoyRoute, 1u) << "and marked as dealt with";
}

TEST_F(Regroup, TheaterFilterTakesOnlyShipsInAreasOfTheTheatre) {
  // Only the areas get a theatre here; the ships' own theatre field is not set, so the result
  // depends on where each ship stands.
  gAreas[21].theatre = 2;
  gAreas[22].theatre = 3;
  const uint32_t inTheatre = Ship(UNIT_HEAVY_FLEET, 21);
  const uint32_t outside = Ship(UNIT_HEAVY_FLEET, 22);
  gAiTheatreFilter = 2;
  Pass();
  EXPECT_EQ(gUnits[inTheatre].area, 30u);
  EXPECT_EQ(gUnits[outside].area, 22u);
}

TEST_F(Regroup, AMarkedTransportIsLeftToLaterPasses) {
  const uint32_t transport = Ship(UNIT_TRANSPORT_FLEET, 21);
  Pass();
  ASSERT_EQ(gUnits[transport].area, 30u);
  ASSERT_EQ(gUnits[transport].convoyRoute, 1u);
  // Both targets change so that the transport would have a reason to leave 30; that it stays shows
  // the effect of the mark set by the first pass.
  gAiFocusArea = 0;
  gAiReturnArea = 5;
  Pass();
  EXPECT_EQ(gUnits[transport].area, 30u) << "a second pass of the same turn leaves it";
}

TEST_F(Regroup, ATransportAtSeaLandsItsCargoFirst) {
  const uint32_t transport = Ship(UNIT_TRANSPORT_FLEET, 20);
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_UN, 5);
  // The move is made outside Pass, so the counts have to be refreshed here for the rules to find
  // the transport in sea 20.
  Recount();
  ASSERT_TRUE(MoveUnit(infantry, 5, 20, 0, AI_MOVE_FLAGS, 0)) << "embarks on the transport";
  ASSERT_EQ(gUnits[infantry].area, 20u);
  Pass();
  EXPECT_EQ(gUnits[infantry].area, 5u) << "taken back to its home area";
  // Only the cargo's landing is fixed by this test; for the transport it is enough that it is
  // still on the map, as area 0 means removed.
  EXPECT_NE(gUnits[transport].area, 0u);
}

TEST_F(Regroup, EmptyCarriersAreBasedDirectly) {
  struct Case {
    const char* name;
    uint32_t from;
    uint32_t returnArea;
    uint32_t focus;
    uint32_t expected;
  };
  // Sea 50 is 13 naval steps from port 5 (as from its sea 20) by a chain
  // 20 - 60 .. 71 - 50.
  const Case cases[] = {
      {"near the return area: into it", 21, 5, 30, 5},
      {"12 steps from the return area: into it", 71, 5, 30, 5},
      {"13 steps from the return area: into the focus", 50, 5, 30, 30},
  };
  for (const Case& c : cases) {
    Fresh(PLAYER_UN);
    // Seas 60 to 71 are twelve links from sea 20, and sea 50 is the thirteenth, one on each side
    // of the limit. At speed 6 neither ship could sail that far in one turn, so arriving in port 5
    // or 30 shows that the carrier was placed and not moved.
    uint32_t previous = 20;
    for (uint32_t s = 60; s <= 71; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      Link(previous, s);
      previous = s;
    }
    Area(50, PLAYER_NONE, AREA_KIND_SEA);
    Link(previous, 50);
    const uint32_t carrier = Ship(UNIT_CARRIER_FLEET, c.from);
    gAiReturnArea = c.returnArea;
    gAiFocusArea = c.focus;
    Pass();
    EXPECT_EQ(gUnits[carrier].area, c.expected) << c.name;
    EXPECT_TRUE(gAiMessages.empty()) << c.name << ": a placement shows nothing";
  }
}

// A ship whose destination lies beyond its reach: the move check fails.
TEST_F(Regroup, AShipThatCannotSailGoesHomeWhenHomeIsWithinReach) {
  struct Case {
    const char* name;
    uint32_t type;
    uint32_t expected;
  };
  const Case cases[] = {
      {"a heavy fleet is put back into its home port", UNIT_HEAVY_FLEET, 5},
      {"a submarine never is", UNIT_SUBMARINE_FLEET, 21},
  };
  for (const Case& c : cases) {
    Fresh(PLAYER_UN);
    // The focus lies far beyond the ship's reach: a second chain 24 - 80 ..
    // 89 - 90 with the port 91.
    uint32_t previous = 24;
    for (uint32_t s = 80; s <= 90; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      Link(previous, s);
      previous = s;
    }
    Area(91, PLAYER_UN, 2);
    Link(91, 90, 5);
    SetPorts(91, {90});
    // From 21 the way to 91 takes 15 moves: 22 to 24, the eleven seas 80 to 90, then the port.
    // That is far beyond speed 6, while home port 5 is two moves away by sea 20.
    gAiFocusArea = 91;
    gAiReturnArea = 91;
    const uint32_t ship = Ship(c.type, 21);
    gUnits[ship].torpedoes = 2;
    Pass();
    EXPECT_EQ(gUnits[ship].area, c.expected) << c.name;
  }
}

// Sea 41 beside sea 20, one step further from the focus than the home port.
TEST_F(Regroup, AShipThatSailedAwayFromTheFocusIsTakenBackFirst) {
  Area(41, PLAYER_NONE, AREA_KIND_SEA);
  Link(20, 41);
  const uint32_t fleet = Ship(UNIT_HEAVY_FLEET, 5);
  Recount();
  ClearAllAreaDistances();
  ASSERT_TRUE(MoveUnit(fleet, 5, 41, AI_MODE_NAVAL, AI_MOVE_FLAGS, 0));
  // Confirms the starting point of the test: 20 and 41 cost one move each and leave 4. The way
  // from 41 to 30 needs six, so the fleet can reach the focus only if this move is undone first.
  ASSERT_EQ(gUnits[fleet].movementUsed, 2u);
  Pass();
  // Taken back, it has its whole reach for the way to the focus; from sea
  // 41, with 2 of its 6 spent, it would only have been put back home.
  EXPECT_EQ(gUnits[fleet].area, 30u);
}

TEST_F(Regroup, WesternAlliedCarriersInTheTwoHomeWatersGoToSea20WhateverTheFilter) {
  Area(357, PLAYER_NONE, AREA_KIND_SEA);
  Link(357, 20);
  const uint32_t carrier = Ship(UNIT_CARRIER_FLEET, 357, 10);
  const uint32_t airgroup = Unit(UNIT_CARRIER_AIRGROUP, PLAYER_UN, 357);
  // The loaded airgroup keeps the carrier out of the direct placement of empty carriers, which
  // shows no message; the one message expected below is that of a real voyage.
  LoadOnto(carrier, airgroup);
  // This filter holds back a fleet of nation 10 in the test above, yet the carrier of nation 10
  // leaves here, and for sea 20 instead of the focus 30.
  gAiNationFilter = 37;
  Pass();
  EXPECT_EQ(gUnits[carrier].area, 20u);
  EXPECT_EQ(gAiMessages.size(), 1u);
}

TEST_F(Regroup, NothingMovesWithoutAFocus) {
  Area(31, PLAYER_UN, 2);  // inland: no sea neighbour to put to sea from
  const uint32_t fleet = Ship(UNIT_HEAVY_FLEET, 21);
  gAiFocusArea = 31;
  // The return area is set inland too, so no reachable second target is left that could move the
  // fleet.
  gAiReturnArea = 31;
  Pass();
  EXPECT_EQ(gUnits[fleet].area, 21u);
  EXPECT_EQ(gAiFocusArea, 0u) << "an inland focus without a sea neighbour is no focus";
}

// --- The bases -------------------------------------------------------------

// Every area the base tables name, as sea areas owned by nobody unless a
// case gives them an owner; the unit stands in `from`.
class ReturnBases : public Regroup {
 protected:
  void SetUp() override {
    Regroup::SetUp();
    // Areas that Build already made have a kind and are kept as they are. The others become
    // unowned areas of kind 2 without links, so a base has an owner or a path only where a test
    // gives it one.
    for (uint32_t a = 1; a <= 380; ++a) {
      if (gAreas[a].kind == 0 && gAreas[a].owner == 0) Area(a, PLAYER_NONE, 2);
    }
  }
  // Returns d when no rule applies. 999 lies outside the areas 1 to 380 set up here, so it cannot
  // be confused with a chosen base. The conditions are new in every call, so no answer is carried
  // from one call to the next.
  uint32_t Choose(uint32_t player, uint32_t unit, uint32_t from, uint32_t d = 999) {
    AiReturnConditions c;
    return AiChooseReturnArea(player, d, from, unit, c);
  }
};

TEST_F(ReturnBases, TheBasesOfEachSide) {
  struct Case {
    const char* name;
    uint32_t player;
    uint32_t type;
    uint32_t nation;
    uint32_t from;
    int32_t year;
    std::vector<std::pair<uint32_t, uint32_t>> owners;  // area, owner
    uint8_t japanesePosture;
    // What the core attack hook answers; it matters only in rows where Germany holds both 56 and
    // 58.
    bool coreClear;
    uint32_t expected;
  };
  // The rows also fix which rule comes first. With 56 and 58 held and the core clear the Italian
  // ship gets 371; with the core not clear the choice falls through to 72 and 73 and gives 74.
  // Posture 80 in 1941 still keeps Japan at 213, while 79 releases it to the default.
  const Case cases[] = {
      {"Japan: the Western Allies hold 212", PLAYER_JAP, UNIT_HEAVY_FLEET, 2, 1, 1942, {{212, PLAYER_UN}}, 0, false, 210},
      {"Japan before 1941", PLAYER_JAP, UNIT_HEAVY_FLEET, 2, 1, 1940, {}, 0, false, 213},
      {"Japan in 1941, posture 80", PLAYER_JAP, UNIT_HEAVY_FLEET, 2, 1, 1941, {}, 80, false, 213},
      {"Japan in 1941, posture 79", PLAYER_JAP, UNIT_HEAVY_FLEET, 2, 1, 1941, {}, 79, false, 999},
      {"Japan from 1942", PLAYER_JAP, UNIT_HEAVY_FLEET, 2, 1, 1942, {}, 99, false, 999},
      {"Germany: 56 and 58 held and the core clear, an Italian ship", PLAYER_GER, UNIT_HEAVY_FLEET, 3, 1, 1942,
       {{56, PLAYER_GER}, {58, PLAYER_GER}}, 0, true, 371},
      {"Germany: 56 and 58 held and the core clear, a German ship in 333", PLAYER_GER, UNIT_HEAVY_FLEET, 1, 333,
       1942, {{56, PLAYER_GER}, {58, PLAYER_GER}}, 0, true, 371},
      {"Germany: the core not clear, 72 and 73 held", PLAYER_GER, UNIT_HEAVY_FLEET, 3, 1, 1942,
       {{56, PLAYER_GER}, {58, PLAYER_GER}, {72, PLAYER_GER}, {73, PLAYER_GER}}, 0, false, 74},
      {"Germany: 72 and 73 held, a ship in 371", PLAYER_GER, UNIT_HEAVY_FLEET, 1, 371, 1942,
       {{72, PLAYER_GER}, {73, PLAYER_GER}}, 0, false, 74},
      {"Germany: only 73 held before 1942", PLAYER_GER, UNIT_HEAVY_FLEET, 1, 59, 1941, {{73, PLAYER_GER}}, 0, false,
       72},
      {"Germany: only 73 held from 1942, 66 held", PLAYER_GER, UNIT_HEAVY_FLEET, 1, 59, 1942,
       {{73, PLAYER_GER}, {66, PLAYER_GER}}, 0, false, 96},
      {"Germany: 66 held, an Italian ship at home elsewhere", PLAYER_GER, UNIT_HEAVY_FLEET, 3, 1, 1942,
       {{66, PLAYER_GER}}, 0, false, 999},
      {"Western Allies: Japanese carriers threaten 284 before 1942", PLAYER_UN, UNIT_HEAVY_FLEET, 9, 1, 1941, {}, 0,
       false, 295},
      {"Western Allies: a transport is not sent to 295", PLAYER_UN, UNIT_TRANSPORT_FLEET, 9, 1, 1941, {}, 0, false,
       999},
      {"Western Allies: from 77 while 80 is theirs and 73 German", PLAYER_UN, UNIT_HEAVY_FLEET, 9, 77, 1942,
       {{80, PLAYER_UN}, {73, PLAYER_GER}}, 0, false, 80},
      {"Western Allies: a carrier from 77 is not", PLAYER_UN, UNIT_CARRIER_FLEET, 9, 77, 1942,
       {{80, PLAYER_UN}, {73, PLAYER_GER}}, 0, false, 999},
      {"Western Allies: 56 theirs, a ship in 74", PLAYER_UN, UNIT_HEAVY_FLEET, 9, 74, 1942, {{56, PLAYER_UN}}, 0,
       false, 371},
  };
  for (const Case& c : cases) {
    gYear = c.year;
    // The map is shared by all rows, so ownership from the row before, and that of ports 5 and 30
    // from Build, is wiped before the row's own list is applied.
    for (uint32_t a = 1; a <= 380; ++a) gAreas[a].owner = PLAYER_NONE;
    for (auto [area, owner] : c.owners) gAreas[area].owner = owner;
    gAiPosture[PLAYER_JAP] = c.japanesePosture;
    gCoreClear = c.coreClear;
    // Japan's reach into 284 is cleared for every type and then given to carrier airgroups only
    // before 1942, so a threat from an earlier row cannot leak into the later years.
    for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) gAreas[284].aiReach[t][PLAYER_JAP] = 0;
    if (c.year < 1942) gAreas[284].aiReach[UNIT_CARRIER_AIRGROUP][PLAYER_JAP] = 2;
    const uint32_t unit = Unit(c.type, c.player, c.from);
    gUnits[unit].nation = c.nation;
    EXPECT_EQ(Choose(c.player, unit, c.from), c.expected) << c.name;
  }
}

TEST_F(ReturnBases, TheGermanCoreAttacksRunOncePerPassAndOnlyWhenAsked) {
  gAreas[56].owner = PLAYER_GER;
  gAreas[58].owner = PLAYER_GER;
  const uint32_t a = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 1);
  const uint32_t b = Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 2);
  // One conditions object stands for one pass: it keeps the answer of the first call, so the
  // second ship does not start the attacks again.
  AiReturnConditions conditions;
  AiChooseReturnArea(PLAYER_GER, 999, 1, a, conditions);
  AiChooseReturnArea(PLAYER_GER, 999, 2, b, conditions);
  EXPECT_EQ(gCoreAttacks, 1);
  gAreas[58].owner = PLAYER_SOV;
  // New conditions hold no stored answer, so the unchanged count shows that the loss of 58
  // prevents the request, not the memory of the earlier one.
  AiReturnConditions fresh;
  AiChooseReturnArea(PLAYER_GER, 999, 1, a, fresh);
  EXPECT_EQ(gCoreAttacks, 1) << "not while 58 is lost";
}

TEST_F(ReturnBases, UnitedStatesShipsFollowTheChainOfPacificBases) {
  // 27 - 21 - 320 - 314 - 288 - 284 six sea steps apart; the ship stands at
  // one of them. Each rule takes a stop within 10 whose next stop lies more
  // than 10 away, so a ship at one stop is sent on to the next but one.
  auto chain = [](std::vector<uint32_t> stops) {
    // Filler seas are numbered from 400, above the 380 areas already set up. Five stretches of
    // five seas use 400 to 424, and each stretch makes six steps between two stops.
    uint32_t next = 400;
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
      uint32_t previous = stops[i];
      for (int k = 0; k < 5; ++k) {
        Area(next, PLAYER_NONE, AREA_KIND_SEA);
        Link(previous, next);
        previous = next++;
      }
      Link(previous, stops[i + 1]);
    }
  };
  // SetUp made most of these stops kind 2; they have to become sea before the chain can serve as a
  // naval path.
  for (uint32_t a : {27u, 21u, 320u, 314u, 288u, 284u, 53u}) gAreas[a].kind = AREA_KIND_SEA;
  chain({27, 21, 320, 314, 288, 284});
  gYear = 1943;
  gAreas[53].owner = PLAYER_UN;
  struct Case {
    uint32_t from;
    uint32_t expected;
  };
  // Within 10 of a stop and more than 10 from the next stop's next.
  const Case cases[] = {{27, 27}, {21, 320}, {320, 314}, {314, 288}, {288, 999}, {284, 999}};
  // From 21, stop 320 is 6 steps away and 314 is 12, so 320 is chosen. From 288 the last stop 284
  // is 6 away but has no next stop, which leaves the default. From 27 the answer is 27 itself as
  // long as 53 is Western Allied.
  for (const Case& c : cases) {
    const uint32_t ship = Unit(UNIT_HEAVY_FLEET, PLAYER_UN, c.from);
    gUnits[ship].nation = 10;
    ClearAllAreaDistances();
    EXPECT_EQ(Choose(PLAYER_UN, ship, c.from), c.expected) << "from " << c.from;
    gUnits[ship].nation = 9;
    EXPECT_EQ(Choose(PLAYER_UN, ship, c.from), 999u) << "another nation's ship from " << c.from;
  }
  const uint32_t ship = Unit(UNIT_HEAVY_FLEET, PLAYER_UN, 27);
  gUnits[ship].nation = 10;
  gAreas[53].owner = PLAYER_NONE;
  EXPECT_EQ(Choose(PLAYER_UN, ship, 27), 21u) << "without 53 the chain starts at 21";
  gAiJointTargets[0] = 320;
  EXPECT_EQ(Choose(PLAYER_UN, ship, 21), 320u) << "the joint target first";
  // The joint target is cleared first, as it would come before the chain. The last argument
  // replaces the default 999 by 81, which has no link on this map.
  gAiJointTargets[0] = 0;
  EXPECT_EQ(Choose(PLAYER_UN, ship, 21, 81), 27u) << "bound for 81 from more than 6 away";
}

// After the war: the Western Allies' list of bases by naval path, 56 and 80
// only while the Soviet Union does not threaten 80.
TEST_F(ReturnBases, PostWarBasesByNavalPath) {
  gNations[8].atWar[PLAYER_UN] = 1;
  for (uint32_t a : {56u, 81u, 317u, 79u}) gAreas[a].kind = AREA_KIND_SEA;
  gAreas[80].owner = PLAYER_UN;
  gAreas[80].kind = 2;
  // Area 79 ends as Soviet land beside 80, and its infantry gives the Soviet Union something to
  // threaten 80 with; how great the threat is comes from the estimate hook.
  Area(79, PLAYER_SOV, 2);
  Link(79, 80);
  Unit(UNIT_INFANTRY, PLAYER_SOV, 79);  // able to reach 80
  Link(56, 81);
  Recount();
  struct Case {
    const char* name;
    int32_t threat;
    uint32_t expected;
  };
  const Case cases[] = {
      {"80 unthreatened: 56, the first base it has a path to", 0, 56},
      {"80 threatened: past 56 to 81", 50, 81},
  };
  for (const Case& c : cases) {
    gEstimateWin = c.threat;
    gAiFocusArea = 30;
    // The attack potential is cached, so without this the second row would still see the 0 of the
    // first instead of 50, and 56 would be chosen again.
    AiClearAttackPotentialCache();
    const uint32_t ship = Unit(UNIT_HEAVY_FLEET, PLAYER_UN, 56);
    ClearAllAreaDistances();
    EXPECT_EQ(Choose(PLAYER_UN, ship, 56), c.expected) << c.name;
    EXPECT_EQ(gAiFocusArea, c.expected) << c.name << ": the base becomes the focus";
  }
  // Area 200 has no links, so none of the bases has a naval path from it.
  const uint32_t stranded = Unit(UNIT_HEAVY_FLEET, PLAYER_UN, 200);
  gAiFocusArea = 30;
  EXPECT_EQ(Choose(PLAYER_UN, stranded, 200), 999u) << "no path anywhere: the default, the focus kept";
  EXPECT_EQ(gAiFocusArea, 30u);
  const uint32_t reserved = Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 200);
  // The answer is the ship's own area 200, not the default 999 that the fleet in the same place
  // received.
  gAiUnitTask[reserved] = 3;
  EXPECT_EQ(Choose(PLAYER_UN, reserved, 200), 200u) << "a reserved transport stays where it is";
}

}  // namespace
