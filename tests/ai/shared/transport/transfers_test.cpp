// Force transfers and amphibious moves on a small map with the rules' own
// movement: the fixed sequences with their counts and ownership rules, the
// fleet moves, the ring gathering of transports, and the two moves across
// the sea (transports gathered, the force carried, idle transports sent
// back).

#include <gtest/gtest.h>

#include <algorithm>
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
    EXPECT_EQ(AiTypeSurplus(1, PLAYER_UN, UNIT_MILITIA), c.militia - std::max(c.want, 0));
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

// The moves across the sea: land 1 to land 2 over seas 20 and 21, the
// transports waiting in sea 23; the enemy is Germany, and a fixed estimate
// stands in for the battles' forecasts.
class AmphibiousMoves : public Transfers {
 protected:
  void SetUp() override {
    Transfers::SetUp();
    ResetAiHooks();
    ResetCombatHooks();
    gAiHooks.EstimateCombat = [](uint32_t, uint32_t, int32_t* d, int32_t* a, uint32_t, int32_t, const uint32_t*,
                                 int32_t) {
      ++gEstimates;
      *d = 0;
      *a = 500;
      return 0;
    };
    gEstimates = 0;
  }
  void TearDown() override {
    ResetAiHooks();
    ResetCombatHooks();
    Transfers::TearDown();
  }
  void Reset() {
    ClearGameTables();
    SetUp();
  }
  static inline int32_t gEstimates = 0;
};

TEST_F(AmphibiousMoves, TransportsGatherTheSurplusCrossesAndIdleTransportsGoBack) {
  const std::vector<uint32_t> fleets = Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 23, 4);
  Units(UNIT_INFANTRY, PLAYER_UN, 1, 6);
  Units(UNIT_FIGHTER, PLAYER_UN, 1, 3);
  Want(1, {{UNIT_INFANTRY, 2}});
  Recount();
  AiAmphibiousMove(2, 1, 20, 21, PLAYER_UN, PLAYER_GER);
  Recount();
  EXPECT_EQ(Here(2, PLAYER_UN, UNIT_INFANTRY), 4) << "the surplus crossed";
  EXPECT_EQ(Here(1, PLAYER_UN, UNIT_INFANTRY), 2);
  EXPECT_EQ(Here(2, PLAYER_UN, UNIT_FIGHTER), 3);
  // The fleets that carried the infantry stay on its way; the others went
  // back to sea 23.
  int32_t carried = 0;
  for (uint32_t f : fleets) {
    const UnitRecord& u = gUnits[f];
    if (u.area == 23) {
      EXPECT_EQ(u.transportUsed + u.amphibiousUsed, 0u);
    } else {
      EXPECT_TRUE(u.area == 20 || u.area == 21) << u.area;
      EXPECT_GT(u.transportUsed + u.amphibiousUsed, 0u);
      ++carried;
    }
  }
  EXPECT_GE(carried, 2) << "a fleet in each sea area at least";
  EXPECT_EQ(gEstimates, 0) << "an empty sea is clear without a battle";
}

TEST_F(AmphibiousMoves, SeaAreasAndSupplyDecideWhatMoves) {
  struct Case {
    const char* name;
    uint32_t sea2;
    bool enemyInSea1;
    uint32_t bankedSupply;  // option word 3
    int32_t transportsLeftIn23;  // -1: not looked at
    int32_t fightersArrived;
    int32_t supplyArrived;
  };
  const Case cases[] = {
      {"sea 1 cannot be cleared: nothing at all", 21, true, 0, 4, 0, 0},
      {"seas 20 and 23 not adjacent: no transports, the fighters still fly", 23, false, 0, 4, 3, 0},
      {"with supply on the map: 10 of the 20 cross", 21, false, 0, -1, 3, 10},
      {"with banked supply: none", 21, false, 1, -1, 3, 0},
  };
  for (const Case& c : cases) {
    Reset();
    Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 23, 4);
    Units(UNIT_FIGHTER, PLAYER_UN, 1, 3);
    Units(UNIT_SUPPLY, PLAYER_UN, 1, 20);
    Want(1, {{UNIT_SUPPLY, 20}});
    gPlayers[PLAYER_UN].words[OPTION_ADVANCED_SUPPLY] = c.bankedSupply;
    if (c.enemyInSea1) Unit(UNIT_HEAVY_FLEET, PLAYER_GER, 20);
    Recount();
    AiAmphibiousMove(2, 1, 20, c.sea2, PLAYER_UN, PLAYER_GER);
    Recount();
    if (c.transportsLeftIn23 >= 0) {
      EXPECT_EQ(Here(23, PLAYER_UN, UNIT_TRANSPORT_FLEET), c.transportsLeftIn23) << c.name;
    }
    EXPECT_EQ(Here(2, PLAYER_UN, UNIT_FIGHTER), c.fightersArrived) << c.name;
    EXPECT_EQ(Here(2, PLAYER_UN, UNIT_SUPPLY), c.supplyArrived) << c.name;
  }
}

TEST_F(AmphibiousMoves, OwnershipAndAFrozenSourceStopTheMove) {
  const auto run = [] {
    Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 23, 2);
    Units(UNIT_FIGHTER, PLAYER_UN, 1, 2);
    Recount();
    AiAmphibiousMove(2, 1, 20, 21, PLAYER_UN, PLAYER_GER);
    Recount();
    return Here(2, PLAYER_UN, UNIT_FIGHTER) + Here(2, PLAYER_GER, UNIT_FIGHTER) +
           Here(20, PLAYER_UN, UNIT_TRANSPORT_FLEET);
  };
  gAreas[1].frozen = 1;
  EXPECT_EQ(run(), 0) << "frozen source";
  Reset();
  gAreas[2].owner = PLAYER_GER;
  EXPECT_EQ(run(), 0) << "foreign destination";
}

TEST_F(AmphibiousMoves, TransferBringsOneTransportIntoEachEmptySeaOrStops) {
  struct Case {
    const char* name;
    uint32_t transportsIn23;
    bool fromPort;       // one more transport in port 1 (land area: it may always go)
    int32_t infantryArrived;
  };
  const Case cases[] = {
      {"no transport anywhere: no land move", 0, false, 0},
      {"one fleet for two seas: sea 1 keeps it, sea 2 gets none", 1, false, 0},
      {"two fleets: one each, the force crosses", 2, false, 3},
      {"one in port and one at sea: one each", 1, true, 3},
  };
  for (const Case& c : cases) {
    Reset();
    Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 23, c.transportsIn23);
    if (c.fromPort) Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 1);
    Units(UNIT_INFANTRY, PLAYER_UN, 1, 3);
    Recount();
    AiAmphibiousTransfer(PLAYER_UN, 1, 2, 20, 21);
    Recount();
    EXPECT_EQ(Here(2, PLAYER_UN, UNIT_INFANTRY), c.infantryArrived) << c.name;
    if (c.transportsIn23 + (c.fromPort ? 1 : 0) >= 2) {
      EXPECT_GE(Here(20, PLAYER_UN, UNIT_TRANSPORT_FLEET), 1) << c.name;
      EXPECT_GE(Here(21, PLAYER_UN, UNIT_TRANSPORT_FLEET), 1) << c.name;
    }
    EXPECT_EQ(W(20, UNIT_TRANSPORT_FLEET), 0) << c.name << ": the want is as it was";
  }
  // Nothing to carry, or a foreign destination: no transport is asked for.
  Reset();
  Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 23, 2);
  Units(UNIT_SUPPLY, PLAYER_UN, 1, 3);
  Recount();
  AiAmphibiousTransfer(PLAYER_UN, 1, 2, 20, 21);
  AiAmphibiousTransfer(PLAYER_UN, 1, 3, 20, 21);
  Recount();
  EXPECT_EQ(Here(23, PLAYER_UN, UNIT_TRANSPORT_FLEET), 2);
}

}  // namespace
