// The supply shipments on a small map with the rules' own moves: the
// shipment's passes, message and stop; the front chain's shares; the runs to
// China and the Soviet Union and their hand-overs.

#include <gtest/gtest.h>

#include "ai/westernallies/supply/supply_shipments.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Runs the supply shipments on tiny hand-built maps and checks where the units stand and who owns
// them afterwards. Each test lays out areas and links, places units, calls Recount so that the
// counts match the records, and then makes one planner call. The derived fixtures add the fixed
// areas of the Soviet runs on top of this one. SetUp can be called again inside a test, which is
// how the table tests start each row from a fresh map.
class SupplyShipments : public GarrisonMap {
 protected:
  // The base SetUp must run first, since the lines after it adjust the state it leaves. Area
  // supply is off here, so a source keeps nothing back unless a test sets the option.
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    SetTypeValue(UNIT_SUPPLY, ATTR_SPEED, 6);
    SetTypeValue(UNIT_SUPPLY, ATTR_CLASS, 2);  // supply goes by land here
    SetTypeValue(UNIT_INFANTRY, ATTR_SPEED, 6);
    gPlayers[PLAYER_UN].words[OPTION_AREA_SUPPLY] = 0;
    gAllyList[PLAYER_SOV] = gAllyList[PLAYER_UN];  // the Soviet Union fighting beside the West
    gYear = 1942;
  }
  // Land areas owned by the player, linked in a row.
  static void Row(std::initializer_list<uint32_t> areas, uint32_t owner) {
    // 0 means that there is no previous area yet, so the first area gets no link and area 0 cannot
    // be part of a row.
    uint32_t previous = 0;
    for (uint32_t a : areas) {
      Area(a, owner, 2);
      if (previous != 0) Link(previous, a);
      previous = a;
    }
  }
  // Counts from the unit records themselves rather than from the tallies, so it is right after a
  // move without another Recount. The owner is part of the match, which lets a test tell supply
  // handed over from supply that only arrived.
  static int32_t SupplyOf(uint32_t area, uint32_t owner) {
    int32_t n = 0;
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      const UnitRecord& u = gUnits[id];
      if (IsLiveUnit(id) && u.type == UNIT_SUPPLY && u.area == area && u.owner == owner) ++n;
    }
    return n;
  }
};

// Ten are asked for and four stand in area 1, but one has a task, so three move. The result is
// false although the request was not met in full; true is the answer in the test below where the
// source has no spare supply left. The moved units also take over theatre 5 from area 2.
TEST_F(SupplyShipments, AShipmentMovesWhatItCanAndReportsOnce) {
  Row({1, 2}, PLAYER_UN);
  gAreas[2].theatre = 5;
  const std::vector<uint32_t> supply = Units(UNIT_SUPPLY, PLAYER_UN, 1, 4);
  gAiUnitTask[supply[3]] = 7;  // reserved for a transport task
  Recount();
  EXPECT_FALSE(WaShipSupply(1, 2, 10, PLAYER_UN));
  EXPECT_EQ(SupplyOf(2, PLAYER_UN), 3);
  EXPECT_EQ(gUnits[supply[3]].area, 1u) << "a reserved unit stays";
  EXPECT_EQ(gUnits[supply[0]].theatre, 5u);
  ASSERT_EQ(gAiMessages.size(), 1u);
  // With 10 asked for, the number in the message is 10 + 1 = 11, although only three units arrive.
  EXPECT_NE(gAiMessages[0].find(u"(11)"), std::u16string::npos) << "the count before the first unit, plus 1";
}

TEST_F(SupplyShipments, AShipmentThatCannotMoveTriesOneMorePassAndNoMessage) {
  Row({1}, PLAYER_UN);
  Area(3, PLAYER_UN, 2);  // not linked
  Units(UNIT_SUPPLY, PLAYER_UN, 1, 2);
  Recount();
  EXPECT_FALSE(WaShipSupply(1, 3, 5, PLAYER_UN));
  EXPECT_EQ(SupplyOf(1, PLAYER_UN), 2);
  EXPECT_TRUE(gAiMessages.empty());
}

// Of three supply units two must stay beside the infantry, so 3 - 2 = 1 moves, and the shipment
// then ends with true.
TEST_F(SupplyShipments, ASourceWithoutSpareSupplyStopsTheShipment) {
  Row({1, 2}, PLAYER_UN);
  gPlayers[PLAYER_UN].words[OPTION_AREA_SUPPLY] = 2;  // two stay beside combat units
  Unit(UNIT_INFANTRY, PLAYER_UN, 1);
  Units(UNIT_SUPPLY, PLAYER_UN, 1, 3);
  Recount();
  EXPECT_TRUE(WaShipSupply(1, 2, 10, PLAYER_UN));
  EXPECT_EQ(SupplyOf(2, PLAYER_UN), 1);
}

// The surplus figures fit two for each supply unit less the combat units. For pair 7 that is 4 * 2
// - 1 = 7, and half of it rounds down to 3. For pair 14 it is 3 * 2 - 0 = 6, whose half of 3 is
// cut to the need of 2. The last row repeats the first with 58 German and must move nothing.
TEST_F(SupplyShipments, TheFrontChainSharesHalfToArea55AndCapsTheReturnPairs) {
  struct Case {
    const char* name;
    uint32_t owner58;
    uint32_t a, b;             // supplied, supplying
    int32_t bSupply, bCombat;  // in b
    int32_t aCombat;           // in a, no supply there
    int32_t expected;          // supply units in a afterwards
  };
  const Case cases[] = {
      {"pair 7: half of 53's surplus of 7", PLAYER_NEU, 55, 53, 4, 1, 4, 3},
      {"pair 14: 48's surplus of 6, capped at 80's need of 2", PLAYER_NEU, 80, 48, 3, 0, 2, 2},
      {"nothing while 58 is not neutral", PLAYER_GER, 55, 53, 4, 1, 4, 0},
  };
  for (const Case& c : cases) {
    // Units and owners of the previous row would otherwise add to this one's counts.
    SetUp();
    Row({c.a, c.b}, PLAYER_UN);
    Area(58, c.owner58, 2);
    Area(318, PLAYER_UN, 2);
    Units(UNIT_SUPPLY, PLAYER_UN, c.b, c.bSupply);
    Units(UNIT_INFANTRY, PLAYER_UN, c.b, c.bCombat);
    Units(UNIT_INFANTRY, PLAYER_UN, c.a, c.aCombat);
    Recount();
    WaSupplyToFront();
    EXPECT_EQ(SupplyOf(c.a, PLAYER_UN), c.expected) << c.name;
  }
}

// Three infantry wait in 48. In 1943 without a German-Soviet war they stay; the year 1944 alone or
// the war alone, even in 1942, sends all three on to 356.
TEST_F(SupplyShipments, ForcesArePushedForwardOnlyFrom1944OrWhileGermanyFightsTheSoviets) {
  struct Case {
    int32_t year;
    bool germanSovietWar;
    int32_t pushed;  // infantry in 356 afterwards
  };
  const Case cases[] = {{1943, false, 0}, {1944, false, 3}, {1942, true, 3}};
  for (const Case& c : cases) {
    SetUp();
    gYear = c.year;
    gNations[1].atWar[PLAYER_SOV] = c.germanSovietWar ? 1 : 0;
    Row({80, 48, 356}, PLAYER_UN);  // pair 1 (48 from 80) pushes 48 on to 356
    Area(58, PLAYER_NEU, 2);
    Units(UNIT_INFANTRY, PLAYER_UN, 48, 3);
    Units(UNIT_SUPPLY, PLAYER_UN, 48, 2);
    Recount();
    WaSupplyToFront();
    // Brings the counts up to date after the moves, before Here is asked about 356.
    Recount();
    EXPECT_EQ(Here(356, PLAYER_UN, UNIT_INFANTRY), c.pushed) << c.year;
  }
}

// Of the 12 units in 170 ten cross to 169 and two stay behind. The ten must count as Chinese, with
// none left there under the sender's flag.
TEST_F(SupplyShipments, SupplyToChinaBecomesChinese) {
  Area(170, PLAYER_UN, 2);
  Area(169, PLAYER_CHI, 2);
  Link(170, 169);
  Units(UNIT_SUPPLY, PLAYER_UN, 170, 12);
  Recount();
  WaSupplyToChina();
  EXPECT_EQ(SupplyOf(169, PLAYER_CHI), 10);
  EXPECT_EQ(SupplyOf(169, PLAYER_UN), 0);
  EXPECT_EQ(SupplyOf(170, PLAYER_UN), 2);
}

// The option is set for China, the receiver, and not for the sender; it alone keeps the three
// units at home.
TEST_F(SupplyShipments, NoSupplyToChinaUnderItsAdvancedSupply) {
  Area(170, PLAYER_UN, 2);
  Area(169, PLAYER_CHI, 2);
  Link(170, 169);
  Units(UNIT_SUPPLY, PLAYER_UN, 170, 3);
  gPlayers[PLAYER_CHI].words[OPTION_ADVANCED_SUPPLY] = 1;
  Recount();
  WaSupplyToChina();
  EXPECT_EQ(SupplyOf(170, PLAYER_UN), 3);
}

// 127 - 364 - 119 and 364 - 307.
class SovietSupply : public SupplyShipments {
 protected:
  // Only 127 and 364 belong to the West, so supply has to pass through 364 before it can reach 119
  // or 307.
  void SetUp() override {
    SupplyShipments::SetUp();
    Area(127, PLAYER_UN, 2);
    Area(364, PLAYER_UN, 2);
    Area(119, PLAYER_SOV, 2);
    Area(307, PLAYER_SOV, 2);
    Link(127, 364);
    Link(364, 119);
    Link(364, 307);
  }
};

TEST_F(SovietSupply, AWesternHubPassesSupplyOnToBothSovietAreas) {
  Units(UNIT_SUPPLY, PLAYER_UN, 127, 6);
  Recount();
  WaSupplyToSoviet();
  // The three counts add up to the six units sent, so none is lost and none stays in 127. How they
  // are split is left open, apart from at least one reaching 119.
  EXPECT_EQ(SupplyOf(119, PLAYER_SOV) + SupplyOf(307, PLAYER_SOV) + SupplyOf(364, PLAYER_UN), 6);
  EXPECT_GE(SupplyOf(119, PLAYER_SOV), 1);
  EXPECT_EQ(SupplyOf(119, PLAYER_UN) + SupplyOf(307, PLAYER_UN), 0) << "handed over";
}

TEST_F(SovietSupply, ASovietHubGetsTheSupplyAndTheLaterLegsWait) {
  // With the hub Soviet the four units change owner on arrival there. The legs from 364 to 119 and
  // 307 then find no Western supply to carry.
  gAreas[364].owner = PLAYER_SOV;
  Units(UNIT_SUPPLY, PLAYER_UN, 127, 4);
  Recount();
  WaSupplyToSoviet();
  EXPECT_EQ(SupplyOf(364, PLAYER_SOV), 4);
  EXPECT_EQ(SupplyOf(119, PLAYER_SOV) + SupplyOf(307, PLAYER_SOV), 0);
}

TEST_F(SovietSupply, NothingWhileTheSovietsFightTheWest) {
  // Row 8 is the Soviet side here, at war with the player who would send the supply.
  gNations[8].atWar[PLAYER_UN] = 1;
  Units(UNIT_SUPPLY, PLAYER_UN, 127, 4);
  Recount();
  WaSupplyToSoviet();
  EXPECT_EQ(SupplyOf(127, PLAYER_UN), 4);
}

// Calls the hand-over directly, without a shipment. The units in 119 change owner because the area
// is Soviet; those in 364 stay Western because the area is.
TEST_F(SovietSupply, HandOverOnlyInTheReceiversArea) {
  Units(UNIT_SUPPLY, PLAYER_UN, 119, 2);
  Units(UNIT_SUPPLY, PLAYER_UN, 364, 2);
  AiHandOverSupply(119, PLAYER_UN, PLAYER_SOV);
  AiHandOverSupply(364, PLAYER_UN, PLAYER_SOV);
  EXPECT_EQ(SupplyOf(119, PLAYER_SOV), 2);
  EXPECT_EQ(SupplyOf(364, PLAYER_UN), 2);
}

// 318 - 319 - 112, 319 - 1, 319 - 18.
class ConvoyTo112 : public SupplyShipments {
 protected:
  // Row makes all three areas Western, so 112 is turned Soviet after it. The German-Soviet war is
  // set as well, because the convoy does nothing without it.
  void SetUp() override {
    SupplyShipments::SetUp();
    Row({318, 319, 112}, PLAYER_UN);
    gAreas[112].owner = PLAYER_SOV;
    Area(1, PLAYER_UN, 2);
    Area(18, PLAYER_UN, 2);
    Link(319, 1);
    Link(319, 18);
    gNations[1].atWar[PLAYER_SOV] = 1;
  }
};

// The wants checked at the end are set by the convoy call itself: 50 supply for 319 and 5 each for
// 1 and 18.
TEST_F(ConvoyTo112, SupplyGoesThrough319ToTheSovietsAndTheWants) {
  Units(UNIT_SUPPLY, PLAYER_UN, 318, 20);
  Recount();
  WaConvoyToSoviet112();
  EXPECT_GE(SupplyOf(112, PLAYER_SOV), 1);
  EXPECT_EQ(SupplyOf(112, PLAYER_UN), 0);
  EXPECT_EQ(W(319, UNIT_SUPPLY), 50);
  EXPECT_EQ(W(1, UNIT_SUPPLY), 5);
  EXPECT_EQ(W(18, UNIT_SUPPLY), 5);
}

// The bank moves 40 from one side to the other, 50 - 40 = 10, and the total stays 50. The 20 units
// in 318 do not move, while five of the eight in 319 still go to area 1.
TEST_F(ConvoyTo112, BankedSupplyChangesSidesUnderSovietAdvancedSupply) {
  gPlayers[PLAYER_SOV].words[OPTION_ADVANCED_SUPPLY] = 1;
  gBankedSupply[PLAYER_UN] = 50;
  gBankedSupply[PLAYER_SOV] = 0;
  Units(UNIT_SUPPLY, PLAYER_UN, 318, 20);
  Units(UNIT_SUPPLY, PLAYER_UN, 319, 8);
  Recount();
  WaConvoyToSoviet112();
  EXPECT_EQ(gBankedSupply[PLAYER_UN], 10u);
  EXPECT_EQ(gBankedSupply[PLAYER_SOV], 40u);
  EXPECT_EQ(SupplyOf(318, PLAYER_UN), 20) << "legs A and B do not run";
  EXPECT_EQ(SupplyOf(1, PLAYER_UN), 5) << "leg D runs";
}

TEST_F(ConvoyTo112, NothingWhenGermanyDoesNotFightTheSoviets) {
  gNations[1].atWar[PLAYER_SOV] = 0;
  Units(UNIT_SUPPLY, PLAYER_UN, 318, 20);
  Recount();
  WaConvoyToSoviet112();
  EXPECT_EQ(SupplyOf(318, PLAYER_UN), 20);
  // A want of 0 shows that the call ends before it sets wants, not merely before it ships.
  EXPECT_EQ(W(319, UNIT_SUPPLY), 0);
}

}  // namespace
