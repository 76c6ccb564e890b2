// Force transfers and amphibious moves on a small map with the rules' own
// movement: the fixed sequences with their counts and ownership rules, the
// fleet moves, the ring gathering of transports, and the two moves across
// the sea (transports gathered, the force carried, idle transports sent
// back).

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "ai/shared/moves/group_moves.h"
#include "ai/shared/transport/transfers.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/ai_hooks.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// The types a transfer moves, in the columns of the count tables.
constexpr std::array<uint32_t, 10> kTypes = {UNIT_ARMOR,   UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_FIGHTER,
                                             UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER, UNIT_FLAK, UNIT_AIRBORNE,
                                             UNIT_SUPPLY, UNIT_MILITIA};
using Counts = std::array<int32_t, kTypes.size()>;

// Western Allied land 1 (a port on sea 20) with own land 6, allied Soviet
// land 5 and German land 7 beside it (7 borders 5 too); seas 20 - 21 - 22 - 23 - 24 in a row; Western Allied land 2, a
// port on sea 21; German land 3 beside sea 24.
class Transfers : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    Area(1, PLAYER_UN, 2);
    Area(2, PLAYER_UN, 2);
    Area(5, PLAYER_SOV, 2);
    gAllyList[PLAYER_SOV] = gAllyList[PLAYER_UN];  // allies, as in the war against Germany
    Area(6, PLAYER_UN, 2);
    Area(7, PLAYER_GER, 2);
    Link(1, 5);
    Link(1, 6);
    Link(1, 7);
    Link(5, 7);
    for (uint32_t s = 20; s <= 24; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      if (s > 20) Link(s - 1, s);
    }
    Link(1, 20, 5);
    Link(2, 21, 5);
    gAreas[1].portCount = 1;
    gAreas[1].ports[0] = 20;
    gAreas[2].portCount = 1;
    gAreas[2].ports[0] = 21;
    Area(3, PLAYER_GER, 2);
    Link(3, 24, 5);
    for (uint32_t t : {UNIT_FIGHTER, UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER}) SetTypeValue(t, ATTR_SPEED, 8);
    for (uint32_t t : {UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_CARRIER_FLEET, UNIT_TRANSPORT_FLEET}) {
      SetTypeValue(t, ATTR_SPEED, 6);
    }
    SetTypeValue(UNIT_SUPPLY, ATTR_SPEED, 4);
    SetTypeValue(UNIT_SUPPLY, ATTR_CLASS, 2);  // supply goes by land
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_TRANSPORT_CAPACITY, 10);
    SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 4);
    gYear = 1942;
  }
  void Reset() {
    ClearGameTables();
    SetUp();
  }

  // The source of the count tables: 25 of each type but 45 infantry, 55
  // supply and 45 militia, of which the area wants 30 militia and 52 supply.
  static void FillSource(uint32_t area, uint32_t player) {
    for (uint32_t t : kTypes) {
      const bool large = t == UNIT_INFANTRY || t == UNIT_MILITIA;
      Units(t, player, area, t == UNIT_SUPPLY ? 55 : large ? 45 : 25);
    }
    Want(area, {{UNIT_MILITIA, 30}, {UNIT_SUPPLY, 52}});
    Recount();
  }
  static Counts Arrived(uint32_t area, uint32_t player) {
    Recount();
    Counts c{};
    for (size_t i = 0; i < kTypes.size(); ++i) c[i] = Here(area, player, kTypes[i]);
    return c;
  }
};

TEST_F(Transfers, OrdinaryTransfersMoveTheirFixedCountsWhereOwnershipAllows) {
  struct Case {
    const char* name;
    void (*run)(uint32_t to);
    uint32_t to;
    Counts arrived;  // Armor, Infantry, Artillery, Fighter, Tactical, Heavy, Flak, Airborne, Supply, Militia
  };
  const Case cases[] = {
      {"advance into an enemy area: 40 militia, no supply", [](uint32_t to) { AiAdvanceForces(PLAYER_UN, 1, to); },
       7, {20, 40, 20, 20, 20, 20, 20, 20, 0, 40}},
      {"advance into an own area: nothing", [](uint32_t to) { AiAdvanceForces(PLAYER_UN, 1, to); }, 6, {}},
      {"to an ally into a contested area: supply refused there, the militia surplus",
       [](uint32_t to) { AiTransferForcesToAlly(PLAYER_UN, 1, to); }, 7, {20, 40, 20, 20, 20, 20, 20, 20, 0, 15}},
      {"to an ally into an own area: nothing", [](uint32_t to) { AiTransferForcesToAlly(PLAYER_UN, 1, to); }, 6, {}},
      {"transfer to an own area: the militia surplus and 50 supply",
       [](uint32_t to) { AiTransferForces(PLAYER_UN, 1, to); }, 6, {20, 40, 20, 20, 20, 20, 20, 20, 50, 15}},
      {"transfer into a foreign area: nothing", [](uint32_t to) { AiTransferForces(PLAYER_UN, 1, to); }, 7, {}},
      {"with armor first: 40 asked, all 25 go",
       [](uint32_t to) { AiTransferForcesWithType(PLAYER_UN, 1, to, UNIT_ARMOR); }, 6,
       {25, 40, 20, 20, 20, 20, 20, 20, 50, 15}},
      {"with a type into a foreign area: nothing",
       [](uint32_t to) { AiTransferForcesWithType(PLAYER_UN, 1, to, UNIT_ARMOR); }, 7, {}},
  };
  for (const Case& c : cases) {
    Reset();
    FillSource(1, PLAYER_UN);
    c.run(c.to);
    EXPECT_EQ(Arrived(c.to, PLAYER_UN), c.arrived) << c.name;
  }
}

TEST_F(Transfers, SupplyToAnAllyGoesOnlyFromTheWesternAlliesToTheSovietsAndChangesHands) {
  // Into the Soviet ally's area only the supply may go (the rules keep other
  // players' forces out of an ally's land); it becomes Soviet.
  FillSource(1, PLAYER_UN);
  AiTransferForcesToAlly(PLAYER_UN, 1, 5);
  EXPECT_EQ(Arrived(5, PLAYER_UN), Counts{});
  EXPECT_EQ(Here(5, PLAYER_SOV, UNIT_SUPPLY), 50);
  EXPECT_EQ(Here(1, PLAYER_UN, UNIT_SUPPLY), 5);

  // The Soviet Union's supply goes into no area but its own.
  Reset();
  gCurrentPlayer = PLAYER_SOV;
  FillSource(5, PLAYER_SOV);
  AiTransferForcesToAlly(PLAYER_SOV, 5, 7);
  Recount();
  EXPECT_EQ(Here(7, PLAYER_SOV, UNIT_SUPPLY), 0);
  EXPECT_EQ(Here(5, PLAYER_SOV, UNIT_SUPPLY), 55);
  EXPECT_EQ(Here(7, PLAYER_SOV, UNIT_INFANTRY), 40) << "the rest of the sequence still runs";
  EXPECT_EQ(Here(7, PLAYER_SOV, UNIT_MILITIA), 15);
}

TEST_F(Transfers, MilitiaMovesOnlyAboveTheWantWhateverItsSign) {
  struct Case {
    int32_t militia;
    int32_t want;
    int32_t moved;
  };
  const Case cases[] = {{10, 10, 0}, {10, 12, 0}, {10, 7, 3}, {4, -3, 4}};
  for (const Case& c : cases) {
    Reset();
    Units(UNIT_MILITIA, PLAYER_UN, 1, static_cast<uint32_t>(c.militia));
    Want(1, {{UNIT_MILITIA, c.want}});
    Recount();
    EXPECT_EQ(AiTypeSurplus(1, PLAYER_UN, UNIT_MILITIA), c.militia - c.want);
    AiTransferForces(PLAYER_UN, 1, 6);
    Recount();
    EXPECT_EQ(Here(6, PLAYER_UN, UNIT_MILITIA), c.moved) << c.militia << " against a want of " << c.want;
  }
}

TEST_F(Transfers, StrategicTransfersMoveTheirCountsAndAnswerTheTotal) {
  struct Case {
    const char* name;
    int32_t (*run)();
    int32_t total;
    Counts arrived;
  };
  const Case cases[] = {
      {"combat forces: militia 20, no supply", [] { return AiStratTransferCombatForces(PLAYER_UN, 1, 6); }, 200,
       {20, 40, 20, 20, 20, 20, 20, 20, 0, 20}},
      {"forces: the militia and supply surplus", [] { return AiStratTransferForces(PLAYER_UN, 1, 6); }, 198,
       {20, 40, 20, 20, 20, 20, 20, 20, 3, 15}},
      {"surplus: everything above the wants", [] {
         AiStratTransferSurplus(PLAYER_UN, 1, 6);
         return -1;
       }, -1, {25, 45, 25, 25, 25, 25, 25, 25, 3, 15}},
      {"combat forces into a foreign area: nothing", [] { return AiStratTransferCombatForces(PLAYER_UN, 1, 5); }, 0,
       {}},
      {"forces to the area itself: nothing", [] { return AiStratTransferForces(PLAYER_UN, 1, 1); }, 0, {}},
  };
  for (const Case& c : cases) {
    Reset();
    FillSource(1, PLAYER_UN);
    EXPECT_EQ(c.run(), c.total) << c.name;
    EXPECT_EQ(Arrived(6, PLAYER_UN), c.arrived) << c.name;
  }
  Reset();
  FillSource(1, PLAYER_UN);
  gAreas[1].frozen = 1;
  EXPECT_EQ(AiStratTransferCombatForces(PLAYER_UN, 1, 6), 0) << "nothing strategic from a frozen area";
}

TEST_F(Transfers, FleetsMoveTwentyOfEachWarshipAndTransportsAboveTheWantReservedOrNot) {
  Units(UNIT_HEAVY_FLEET, PLAYER_UN, 22, 25);
  Units(UNIT_LIGHT_FLEET, PLAYER_UN, 22, 3);
  const std::vector<uint32_t> transports = Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 22, 5);
  gAiUnitTask[transports[3]] = 4;  // among the first the area's list gives
  gAiUnitTask[transports[4]] = 4;
  Want(22, {{UNIT_TRANSPORT_FLEET, 2}});
  gAreas[20].theatre = 3;
  Recount();
  EXPECT_EQ(AiMoveFleetsBetween(PLAYER_UN, 22, 20), 26);
  Recount();
  EXPECT_EQ(Here(20, PLAYER_UN, UNIT_HEAVY_FLEET), 20);
  EXPECT_EQ(Here(20, PLAYER_UN, UNIT_LIGHT_FLEET), 3);
  EXPECT_EQ(Here(20, PLAYER_UN, UNIT_TRANSPORT_FLEET), 3);
  EXPECT_EQ(Here(22, PLAYER_UN, UNIT_TRANSPORT_FLEET), 2);
  int32_t reservedMoved = 0;
  for (uint32_t u : transports) reservedMoved += gUnits[u].area == 20 && gAiUnitTask[u] == 4 ? 1 : 0;
  EXPECT_EQ(reservedMoved, 2) << "reserved transports are not skipped";
  for (uint32_t u : UnitsIn(20, PLAYER_UN, UNIT_HEAVY_FLEET)) EXPECT_EQ(gUnits[u].theatre, 3u);
  // One line per pass: the heavy fleets' first line counts 20 still wanted.
  ASSERT_FALSE(gAiMessages.empty());
  EXPECT_NE(gAiMessages.front().find(u"(21)"), std::u16string::npos);

  gAreas[22].frozen = 1;
  EXPECT_EQ(AiMoveFleetsBetween(PLAYER_UN, 22, 20), 0) << "nothing from a frozen area";
  gAreas[22].frozen = 0;
  EXPECT_EQ(AiMoveFleetsBetween(PLAYER_UN, 22, 22), 0);
  EXPECT_EQ(AiMoveFleetsBetween(PLAYER_UN, 22, 0), 0);
}

TEST_F(Transfers, RingGatheringTakesSpareTransportsNearestFirst) {
  struct Case {
    const char* name;
    void (*prepare)(uint32_t fleet);  // the one fleet in sea 23
    int32_t moved;
  };
  const Case cases[] = {
      {"a free fleet comes", [](uint32_t) {}, 1},
      {"reserved: stays", [](uint32_t f) { gAiUnitTask[f] = 3; }, 0},
      {"it took an area: stays", [](uint32_t f) { gUnits[f].takenAreaFlag = 1; }, 0},
      {"it lent capacity: stays", [](uint32_t f) { gUnits[f].transportUsed = 1; }, 0},
      {"its area is frozen: stays", [](uint32_t) { gAreas[23].frozen = 1; }, 0},
      {"the only fleet at sea within its want: stays", [](uint32_t) { Want(23, {{UNIT_TRANSPORT_FLEET, 1}}); }, 0},
      {"the only fleet at sea, nothing wanted: comes", [](uint32_t) { Want(23, {{UNIT_TRANSPORT_FLEET, 0}}); }, 1},
  };
  for (const Case& c : cases) {
    Reset();
    const uint32_t fleet = Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 23);
    c.prepare(fleet);
    Recount();
    EXPECT_EQ(AiGatherTransportsInRings(20, PLAYER_UN, 4), c.moved) << c.name;
    EXPECT_EQ(gUnits[fleet].area == 20, c.moved == 1) << c.name;
  }

  // Two four steps out at sea and one in port: the port's, in the first
  // ring though higher in id, comes first; the others only from the second.
  Reset();
  const std::vector<uint32_t> far = Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 24, 2);
  const uint32_t nearby = Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 1);
  Recount();
  EXPECT_EQ(AiGatherTransportsInRings(20, PLAYER_UN, 1), 1);
  EXPECT_EQ(gUnits[nearby].area, 20u);
  EXPECT_EQ(gUnits[far[0]].area, 24u);
  Recount();
  EXPECT_EQ(AiGatherTransportsInRings(20, PLAYER_UN, 5), 2) << "the rings run out first";
  EXPECT_EQ(AiGatherTransportsInRings(20, PLAYER_UN, 0), 0);
  EXPECT_EQ(AiGatherTransportsInRings(3, PLAYER_UN, 1), 0) << "no port, no gathering";
}

}  // namespace
