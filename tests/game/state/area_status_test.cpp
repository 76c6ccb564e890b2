// Area status figures, the supply network and the garrison requirement on
// the small hand-made map.

#include <cstring>
#include <random>
#include <vector>

#include "tests/game/small_map_fixture.h"

namespace {

using AreaStatus = SmallMap;

TEST_F(AreaStatus, AFullRecountFillsCountsOutputAndCapacities) {
  const uint32_t stack = MakeStack(UNIT_INFANTRY, PLAYER_GER, 2, 4);
  const uint32_t fleet = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 4);
  gUnits[fleet].transportUsed = 3;
  SetTypeValue(UNIT_INFANTRY, ATTR_SUPPLY_USE, 1);
  SetTypeValue(UNIT_INFANTRY, ATTR_FUEL_USE, 1);
  SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_SUPPLY_USE, 3);
  SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_FUEL_USE, 2);
  RecomputeAreaStatus(0);

  const AreaRecord& ruhr = gAreas[2];
  EXPECT_EQ(ruhr.unitCount[UNIT_INFANTRY][PLAYER_GER], 4);
  EXPECT_EQ(ruhr.unitCount[0][PLAYER_GER], 5);               // with the rail line
  EXPECT_EQ(ruhr.unitCount[UNIT_INFANTRY][0], 4);
  EXPECT_EQ(ruhr.combatPresence[PLAYER_GER], 1);
  EXPECT_EQ(ruhr.supplyDemand, 4u * 2u);                     // supply + fuel use of each of the 4
  EXPECT_EQ(gPlayerStates[PLAYER_GER].unitTotals[UNIT_INFANTRY], 4u);
  EXPECT_EQ(gPlayerStates[PLAYER_GER].unitTotals[UNIT_RAIL_LINE], 4u);
  EXPECT_EQ(gAreas[2].visibleTo[PLAYER_GER], 1);
  EXPECT_EQ(gAreas[2].spyRevealed[PLAYER_GER], 2);

  const AreaRecord& berlin = gAreas[1];
  EXPECT_EQ(berlin.factoryOutput, 2u);
  EXPECT_EQ(berlin.coastalFactoryOutput, 2u);                // Berlin touches the North Sea
  EXPECT_EQ(gAreas[5].factoryOutput, 2u);
  EXPECT_EQ(berlin.combatPresence[PLAYER_GER], 0);           // installations are no presence
  EXPECT_EQ(berlin.supplyDemand, 3u);                        // the fleet's supply is drawn from Berlin

  const AreaRecord& sea = gAreas[4];
  const int32_t capacity = GetUnitAttribute(fleet, ATTR_TRANSPORT_CAPACITY, false);
  EXPECT_EQ(sea.transportCapacity[PLAYER_GER], capacity);
  EXPECT_EQ(sea.transportCapacity[0], capacity);
  EXPECT_EQ(sea.transportUsed[PLAYER_GER], 3);
  EXPECT_EQ(sea.supplyDemand, 2u);                           // its fuel stays at sea

  gUnits[fleet].damage = 1;                                  // halves the capacity
  gUnits[stack].damage = 1;                                  // a damaged Type-2 unit adds nothing more
  RecomputeAreaStatus(0);
  EXPECT_EQ(gAreas[4].transportCapacity[PLAYER_GER], capacity / 2);
  gUnits[fleet].damage = 2;
  RecomputeAreaStatus(0);
  EXPECT_EQ(gAreas[4].transportCapacity[PLAYER_GER], 0);
  EXPECT_EQ(gAreas[1].supplyDemand, 3u);                     // recounted, not added again
}

TEST_F(AreaStatus, OneAreaLeavesTheBuildingFiguresAndThePlayerTotalsWhole) {
  const uint32_t building = CreateUnits(UNIT_ARMOR, PLAYER_GER, 1, 1, true, true, 0);
  gUnits[building].buildRemaining = 1;
  RecomputeAreaStatus(0);
  EXPECT_EQ(gAreas[1].unitsBuilding, 1u);
  EXPECT_EQ(gAreas[1].unitsFinishing, 2u);
  EXPECT_EQ(gAreas[1].buildingCount[UNIT_ARMOR], 1);
  EXPECT_EQ(gAreas[1].unitCount[UNIT_ARMOR][PLAYER_GER], 0);  // not on the map yet
  EXPECT_EQ(gPlayerStates[PLAYER_GER].unitTotals[UNIT_RAIL_LINE], 4u);

  RecomputeAreaStatus(1);
  EXPECT_EQ(gAreas[1].unitsBuilding, 1u);
  EXPECT_EQ(gAreas[1].unitsFinishing, 2u);
  EXPECT_EQ(gAreas[1].buildingCount[UNIT_ARMOR], 1);
  EXPECT_EQ(gPlayerStates[PLAYER_GER].unitTotals[UNIT_RAIL_LINE], 4u);  // the whole map's
  EXPECT_EQ(gPlayerStates[PLAYER_UN].unitTotals[UNIT_RAIL_LINE], 3u);
  EXPECT_EQ(gAreas[1].factoryOutput, 2u);

  // An unpaid supply unit is building, but never finishing.
  const uint32_t supply = CreateUnits(UNIT_SUPPLY, PLAYER_GER, 1, 2, true, true, 0);
  gUnits[supply].buildRemaining = 1;
  RecomputeAreaStatus(0);
  EXPECT_EQ(gAreas[2].unitsBuilding, 1u);
  EXPECT_EQ(gAreas[2].unitsFinishing, 0u);
  RecomputeAreaStatus(600);  // ignored
}

// The players' totals are those of the whole map after a unit is taken in
// hand and put down elsewhere (each recounting only its area), also for
// units of player 0, whose column of the area counts is shared with the sum
// over every player.
TEST_F(AreaStatus, PickUpAndDropKeepThePlayerTotalsOfTheWholeMap) {
  MakeStack(UNIT_INFANTRY, PLAYER_GER, 2, 3);
  const uint32_t armor = Make(UNIT_ARMOR, PLAYER_GER, 2);
  Make(UNIT_INFANTRY, PLAYER_NONE, 2);
  Make(UNIT_INFANTRY, PLAYER_UN, 9);
  RecomputeAreaStatus(0);
  std::vector<PlayerStateRecord> whole(gPlayerStates, gPlayerStates + PLAYER_COUNT);
  ASSERT_EQ(whole[PLAYER_GER].unitTotals[UNIT_INFANTRY], 3u);
  ASSERT_EQ(whole[PLAYER_GER].unitTotals[UNIT_RAIL_LINE], 4u);

  ASSERT_EQ(PickUpUnit(armor, false), armor);
  EXPECT_EQ(gPlayerStates[PLAYER_GER].unitTotals[UNIT_ARMOR], whole[PLAYER_GER].unitTotals[UNIT_ARMOR] - 1);
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) {
      if (p == PLAYER_GER && t == UNIT_ARMOR) continue;
      EXPECT_EQ(gPlayerStates[p].unitTotals[t], whole[p].unitTotals[t]) << "player " << p << " type " << t;
    }
  }

  DropHeldUnit(3, false);
  ASSERT_EQ(gUnits[armor].area, 3u);
  std::vector<PlayerStateRecord> dropped(gPlayerStates, gPlayerStates + PLAYER_COUNT);
  RecomputeAreaStatus(0);
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    EXPECT_EQ(std::memcmp(dropped[p].unitTotals, gPlayerStates[p].unitTotals, sizeof dropped[p].unitTotals), 0)
        << "player " << p;
    EXPECT_EQ(std::memcmp(whole[p].unitTotals, gPlayerStates[p].unitTotals, sizeof whole[p].unitTotals), 0)
        << "player " << p;
  }
}

// An instant unit (still to pay -1) has nothing left to pay: the recount
// does not take it for a unit building, and production plans nothing for it.
TEST_F(AreaStatus, AnInstantUnitIsNoUnitBuilding) {
  const uint32_t instant = CreateUnits(UNIT_ARMOR, PLAYER_GER, 1, 1, true, true, 0);
  gUnits[instant].buildRemaining = static_cast<uint32_t>(-1);
  gAreas[1].factoryPoints = 5;
  RecomputeAreaStatus(0);
  EXPECT_EQ(gAreas[1].unitsBuilding, 0u);
  EXPECT_EQ(gAreas[1].unitsFinishing, 0u);
  EXPECT_EQ(gAreas[1].buildingCount[UNIT_ARMOR], 0);
  CollectAreaResources(PLAYER_GER);
  EXPECT_EQ(gAreas[1].plannedProduction, 0u);
}

// A damaged area list that runs in a circle is rebuilt, and the area counted
// once, instead of being walked for ever.
TEST_F(AreaStatus, AnAreaListThatRunsInACircleIsRepairedAndCountedOnce) {
  const uint32_t first = Make(UNIT_INFANTRY, PLAYER_GER, 2);
  const uint32_t second = Make(UNIT_INFANTRY, PLAYER_GER, 2);
  RecomputeAreaStatus(2);
  const int32_t infantry = gAreas[2].unitCount[UNIT_INFANTRY][PLAYER_GER];
  ASSERT_GE(infantry, 2);
  // The later of the two points back at the earlier one.
  const uint32_t later = gUnits[first].link[LIST_SLOT_LOCATION].next == second ? second : first;
  const uint32_t earlier = later == second ? first : second;
  ASSERT_EQ(gUnits[earlier].link[LIST_SLOT_LOCATION].next, later);
  gUnits[later].link[LIST_SLOT_LOCATION].next = earlier;
  const uint32_t damage = gUnitListDamageCount;

  RecomputeAreaStatus(2);
  EXPECT_GT(gUnitListDamageCount, damage);
  EXPECT_EQ(gAreas[2].unitCount[UNIT_INFANTRY][PLAYER_GER], infantry);
  RecomputeAreaStatus(2);
  EXPECT_EQ(gAreas[2].unitCount[UNIT_INFANTRY][PLAYER_GER], infantry) << "the list stays whole";
}

TEST_F(AreaStatus, SupplyRunsAlongRailsOneStepBeyondAndStopsAtACutLine) {
  UpdateSupplyNetwork(PLAYER_GER);
  // Berlin and the Ruhr have rail lines; Poland is one step beyond them.
  for (uint32_t a : {1u, 2u, 3u}) {
    EXPECT_FALSE(AreaIsolatedFor(a, PLAYER_GER)) << a;
    EXPECT_EQ(AreaResourceGrid(a, PLAYER_GER), 1) << a;
  }
  // Paris lies behind Allied Belgium and beyond Poland, which has no rail
  // line; Norway lies across the sea without a transport fleet.
  for (uint32_t a : {4u, 8u, 10u}) {
    EXPECT_TRUE(AreaIsolatedFor(a, PLAYER_GER)) << a;
    EXPECT_EQ(gAreas[a].resourceGrid[PLAYER_GER][0], 0) << a;
  }
  EXPECT_TRUE(AreaIsolatedFor(9, PLAYER_GER));
  EXPECT_FALSE(AreaIsolatedFor(9, PLAYER_UN));  // the other side's figures are not touched

  // A transport fleet connects the North Sea, and with it Norway.
  Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 4);
  RecomputeAreaStatus(4);
  UpdateSupplyNetwork(PLAYER_GER);
  EXPECT_FALSE(AreaIsolatedFor(4, PLAYER_GER));
  EXPECT_FALSE(AreaIsolatedFor(8, PLAYER_GER));
  EXPECT_TRUE(AreaIsolatedFor(7, PLAYER_GER));   // the Channel has no German transport

  // Belgium taken, with its rail line: the cut line is gone and Paris joins.
  gAreas[9].owner = PLAYER_GER;
  gUnits[belgiumRail].owner = PLAYER_GER;
  RecomputeAreaStatus(9);
  UpdateSupplyNetwork(PLAYER_GER);
  EXPECT_FALSE(AreaIsolatedFor(9, PLAYER_GER));
  EXPECT_FALSE(AreaIsolatedFor(10, PLAYER_GER));
  EXPECT_EQ(AreaResourceGrid(10, PLAYER_GER), 1);

  // The Allied network is the same map seen from the other side.
  UpdateSupplyNetwork(PLAYER_UN);
  EXPECT_FALSE(AreaIsolatedFor(5, PLAYER_UN));
  EXPECT_FALSE(AreaIsolatedFor(6, PLAYER_UN));
  EXPECT_TRUE(AreaIsolatedFor(7, PLAYER_UN));
  EXPECT_TRUE(AreaIsolatedFor(9, PLAYER_UN));    // now German
}

TEST_F(AreaStatus, KindEightSidesAndRaillessFactoriesSpreadNothing) {
  // Poland is reached only across a kind-8 side of its own list.
  gAreas[3].sideKinds[0] = 8;
  UpdateSupplyNetwork(PLAYER_GER);
  EXPECT_TRUE(AreaIsolatedFor(3, PLAYER_GER));

  // A factory without a rail line is a source but spreads nothing.
  const uint32_t factory = Make(UNIT_FACTORY, PLAYER_GER, 3);
  ASSERT_NE(factory, 0u);
  RecomputeAreaStatus(3);
  UpdateSupplyNetwork(PLAYER_GER);
  EXPECT_FALSE(AreaIsolatedFor(3, PLAYER_GER));
  EXPECT_EQ(AreaResourceGrid(3, PLAYER_GER), 3);
  EXPECT_TRUE(AreaIsolatedFor(10, PLAYER_GER));
}

TEST_F(AreaStatus, AnUnconnectedAreaBetweenTwoNetworksKeepsBothGrids) {
  Make(UNIT_FACTORY, PLAYER_GER, 10);  // Paris: a second network, with its rail line
  RecomputeAreaStatus(10);
  UpdateSupplyNetwork(PLAYER_GER);
  EXPECT_EQ(gAreas[3].resourceGrid[PLAYER_GER][0], 1);
  EXPECT_EQ(gAreas[3].resourceGrid[PLAYER_GER][1], 10);
  EXPECT_EQ(AreaResourceGrid(3, PLAYER_GER), 10);
  EXPECT_EQ(SharedResourceGrid(PLAYER_GER, 3, 1), 1);
  EXPECT_EQ(SharedResourceGrid(PLAYER_GER, 3, 10), 10);
  EXPECT_EQ(SharedResourceGrid(PLAYER_GER, 1, 10), 0);
  EXPECT_EQ(SharedResourceGrid(PLAYER_GER, 1, 600), 0);

  gAreas[1].popPool = 3;
  gAreas[3].popPool = 4;
  gAreas[10].popPool = 5;
  gAreas[2].popPool = 6;
  gAreas[10].unitsFinishing = 2;
  int32_t finishing = -1;
  EXPECT_EQ(SumGridPools(PLAYER_GER, 10, &finishing, 0), 4 + 5);
  EXPECT_EQ(finishing, 2);
  EXPECT_EQ(SumGridPools(PLAYER_GER, 0, &finishing, 1), 3 + 4 + 5 + 6);
  EXPECT_EQ(SumGridPools(PLAYER_GER, 0, nullptr, 9), 0);

  gAreas[1].resPool = 2;
  gAreas[8].resPool = 7;  // Norway is cut off
  gAreas[10].resPool = 1;
  EXPECT_EQ(ConnectedResourcePool(PLAYER_GER), 3);
}

TEST_F(AreaStatus, TheIsolatedBitsIgnoreIdsOutOfRange) {
  SetAreaIsolated(2, PLAYER_CHI, true);
  EXPECT_EQ(gAreas[2].isolatedMask, 1u << (PLAYER_CHI - 1));
  EXPECT_TRUE(AreaIsolatedFor(2, PLAYER_CHI));
  SetAreaIsolated(2, PLAYER_CHI, false);
  EXPECT_EQ(gAreas[2].isolatedMask, 0u);
  SetAreaIsolated(2, 0, true);
  SetAreaIsolated(2, 7, true);
  SetAreaIsolated(11, 1, true);
  EXPECT_EQ(gAreas[2].isolatedMask, 0u);
  EXPECT_EQ(gAreas[11].isolatedMask, 0u);
  EXPECT_FALSE(AreaIsolatedFor(2, 7));
  UpdateSupplyNetwork(0);
  UpdateSupplyNetwork(7);
}

TEST_F(AreaStatus, EveryPushOfADenseMapIsKept) {
  // A full table: a ring of 497 areas, each touching the six areas on either
  // side, each a factory area with a rail line, so that networks overwrite
  // each other and push every area many times. From one ring area hang 498
  // (a rail line, no factory) and 499 (nothing), reached only through 498.
  constexpr uint32_t kRing = 497;
  gAreaCount = AREA_SLOTS;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    MakeArea(a, PLAYER_GER, 2, 1);
    std::memset(gAreas[a].neighbours, 0, sizeof gAreas[a].neighbours);
    std::memset(gAreas[a].sideKinds, 0, sizeof gAreas[a].sideKinds);
    std::memset(gAreas[a].unitCount, 0, sizeof gAreas[a].unitCount);
    gAreas[a].factoryOutput = a <= kRing ? 1 : 0;
    gAreas[a].unitCount[UNIT_RAIL_LINE][PLAYER_GER] = a <= kRing + 1 ? 1 : 0;
  }
  for (uint32_t a = 1; a <= kRing; ++a) {
    uint32_t k = 0;
    for (uint32_t d = 1; d <= 6; ++d) {
      gAreas[a].neighbours[k++] = static_cast<int16_t>((a - 1 + d) % kRing + 1);
      gAreas[a].neighbours[k++] = static_cast<int16_t>((a - 1 + kRing - d) % kRing + 1);
    }
  }
  // Wherever the tail hangs, it is reached.
  for (uint32_t attach = 1; attach <= kRing; attach += 8) {
    for (uint32_t a = 1; a <= kRing; ++a) gAreas[a].neighbours[12] = a == attach ? kRing + 1 : 0;
    SetNeighbours(kRing + 1, {static_cast<int16_t>(attach), kRing + 2});
    SetNeighbours(kRing + 2, {kRing + 1});
    UpdateSupplyNetwork(PLAYER_GER);
    for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
      ASSERT_FALSE(AreaIsolatedFor(a, PLAYER_GER)) << "area " << a << ", tail on " << attach;
    }
  }
}

class Garrison : public SmallMap {
 protected:
  // Poland must keep 50% of Paris's strength, growing 50 hundredths a turn
  // from turn 2, plus 1.
  void SetRule(uint32_t mode) {
    uint32_t* r = gAreas[3].garrisonRule;
    r[0] = 3;
    r[2] = 1;
    r[3] = 1;
    r[4] = 2;
    r[5] = 50;
    r[6] = 1;
    r[7] = 10;
    r[20] = 50;
    r[22] = mode;
  }
};

TEST_F(Garrison, TheRequirementGrowsWithTheDate) {
  gAreas[10].frozen = 1;
  SetRule(0);
  MakeStack(UNIT_INFANTRY, PLAYER_GER, 10, 3);
  MakeStack(UNIT_MILITIA, PLAYER_GER, 10, 2);
  MakeStack(UNIT_ARTILLERY, PLAYER_GER, 10, 4);
  RecomputeAreaStatus(0);
  struct DateCase {
    uint32_t year, month, mode;
    int32_t expected;
  };
  // turns = 4 x (year - 1939) + (month - 4) / 3 - 2; strength by mode.
  const DateCase cases[] = {
      {1939, 9, 0, (3 + 2) * 50 / 100 + (-1) * 50 / 100 + 1},   // turn -1: growth 0 (truncated)
      {1940, 3, 0, 2 + 2 * 50 / 100 + 1},                       // 2 turns: 1
      {1941, 6, 0, 2 + 6 * 50 / 100 + 1},                       // 6 turns: 3
      {1941, 6, 1, (3 + 4 + 2) * 50 / 100 + 3 + 1},             // with artillery
      {1941, 6, 1001, (3 + 4) * 50 / 100 + 3 + 1},              // without militia
      {1941, 6, 7, 0 + 3 + 1},                                  // unknown mode: no strength
  };
  for (const DateCase& c : cases) {
    gYear = c.year;
    gMonth = c.month;
    gAreas[3].garrisonRule[22] = c.mode;
    ComputeGarrisonRequirement(0);
    EXPECT_EQ(gAreas[3].garrisonReq, c.expected) << c.year << "/" << c.month << " mode " << c.mode;
  }
  gAreas[3].garrisonFloor = 20;
  ComputeGarrisonRequirement(3);
  EXPECT_EQ(gAreas[3].garrisonReq, 20);
}

TEST_F(Garrison, WithoutAListTheRequirementIsGrowthAndConstant) {
  SetRule(0);
  gAreas[3].garrisonRule[6] = 0;
  gAreas[3].garrisonRule[7] = 0;
  gYear = 1941;
  gMonth = 6;
  ComputeGarrisonRequirement(3);
  EXPECT_EQ(gAreas[3].garrisonReq, 3 + 1);
  gAreas[3].garrisonRule[2] = 0;  // not evaluated: kept
  gYear = 1944;
  ComputeGarrisonRequirement(0);
  EXPECT_EQ(gAreas[3].garrisonReq, 3 + 1);
}

TEST_F(Garrison, AnUnfrozenListedAreaEndsTheRuleForGood) {
  SetRule(0);
  gAreas[10].frozen = 0;
  gAreas[3].garrisonFloor = 2;
  gYear = 1942;
  ComputeGarrisonRequirement(3);
  EXPECT_EQ(gAreas[3].garrisonReq, 2);
  for (uint32_t w = 0; w < 23; ++w) EXPECT_EQ(gAreas[3].garrisonRule[w], 0u) << w;
  gAreas[10].frozen = 1;
  gAreas[3].garrisonFloor = 1;
  ComputeGarrisonRequirement(3);
  EXPECT_EQ(gAreas[3].garrisonReq, 2);  // the rule is gone; the value stays
}

TEST_F(AreaStatus, MovesEndWithPendingBattlesFoughtAndAlliesSent) {
  static std::vector<uint32_t> attacks;
  attacks.clear();
  gGameHooks.IsCombatPending = [](uint32_t player, uint32_t area) { return player == PLAYER_GER && area == 9; };
  gGameHooks.AttackArea = [](uint32_t area, uint32_t attacker, uint32_t defender, uint32_t) {
    attacks.push_back(area * 100 + attacker * 10 + defender);
  };
  const uint32_t japanese = Make(UNIT_INFANTRY, PLAYER_JAP, 2, 2);
  const uint32_t german = Make(UNIT_ARMOR, PLAYER_GER, 2);
  gHookLog.destroyed.clear();
  CleanUpAreasAfterMoves(PLAYER_JAP);  // Japan moved into a German area
  EXPECT_FALSE(IsLiveUnit(japanese));
  EXPECT_TRUE(IsLiveUnit(german));
  EXPECT_EQ(gHookLog.destroyed, (std::vector<uint32_t>{japanese}));
  EXPECT_EQ(gLossCount[PLAYER_JAP][UNIT_INFANTRY], 1u);

  Make(UNIT_INFANTRY, PLAYER_GER, 9);  // Germany attacks Belgium
  CleanUpAreasAfterMoves(PLAYER_GER);
  EXPECT_EQ(attacks, (std::vector<uint32_t>{9 * 100 + PLAYER_GER * 10 + PLAYER_UN}));
  EXPECT_TRUE(IsLiveUnit(german));
}

// Units coming onto the map from construction or from off it, in random
// order, with build payments between them: after each placement the counts
// are those of a recount of every area followed by one of the unit's area
// (what a placement did before it recounted only what it changed).
TEST_F(AreaStatus, APlacementRecountsWhatARecountOfEveryAreaWould) {
  SetTypeValue(UNIT_INFANTRY, ATTR_SUPPLY_USE, 1);
  SetTypeValue(UNIT_ARMOR, ATTR_FUEL_USE, 2);
  SetTypeValue(UNIT_ARMOR, ATTR_TYPE_OF_UNIT, 5);
  SetTypeValue(UNIT_FIGHTER, ATTR_SPEED, 1);
  std::mt19937 random(38);
  const auto pick = [&random](auto... values) {
    const uint32_t list[] = {static_cast<uint32_t>(values)...};
    return list[random() % sizeof...(values)];
  };
  const auto land = [&] { return pick(1, 2, 3, 5, 6, 8, 9, 10); };
  const auto type = [&] { return pick(UNIT_INFANTRY, UNIT_ARMOR, UNIT_FIGHTER, UNIT_SUPPLY, UNIT_FACTORY, UNIT_RESOURCE); };
  const auto owner = [&] { return pick(PLAYER_GER, PLAYER_GER, PLAYER_JAP, PLAYER_UN); };

  std::vector<uint32_t> waiting;
  for (int i = 0; i < 60; ++i) {
    const uint32_t id = AllocUnit(owner(), type());
    ASSERT_NE(id, 0u);
    UnitRecord& u = gUnits[id];
    u.nation = u.owner == PLAYER_UN ? 9 : 1;
    if (i % 4 != 0) {
      u.buildArea = land();
      u.buildRemaining = 1 + random() % 3;
      u.frozen = random() % 7 == 0 ? 1 : 0;
    }
    waiting.push_back(id);
  }
  for (int i = 0; i < 30; ++i) {
    const uint32_t id = Make(type(), owner(), land());
    gUnits[id].damage = static_cast<int32_t>(random() % 2);
  }
  gCurrentPlayer = PLAYER_GER;
  RecomputeAreaStatus(0);

  while (!waiting.empty()) {
    // Payments between placements are not recounted.
    for (int k = 0; k < 3; ++k) {
      UnitRecord& paid = gUnits[waiting[random() % waiting.size()]];
      if (paid.buildRemaining > 1) --paid.buildRemaining;
    }
    const size_t at = random() % waiting.size();
    const uint32_t id = waiting[at];
    waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(at));
    UnitRecord& u = gUnits[id];
    const uint32_t area = u.buildArea != 0 ? u.buildArea : land();
    u.buildRemaining = 0;
    PlaceUnit(id, area, false, true);
    ASSERT_EQ(u.area, area);

    std::vector<AreaRecord> placed(gAreas, gAreas + AREA_SLOTS);
    std::vector<PlayerStateRecord> totals(gPlayerStates, gPlayerStates + PLAYER_COUNT);
    RecomputeAreaStatus(0);
    RecomputeAreaStatus(area);
    for (uint32_t a = 1; a < gAreaCount; ++a) {
      EXPECT_EQ(std::memcmp(&placed[a], &gAreas[a], sizeof(AreaRecord)), 0) << "area " << a << " after unit " << id;
    }
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      EXPECT_EQ(std::memcmp(totals[p].unitTotals, gPlayerStates[p].unitTotals, sizeof totals[p].unitTotals), 0)
          << "player " << p;
    }
    u.buildArea = 0;
  }
}

}  // namespace
