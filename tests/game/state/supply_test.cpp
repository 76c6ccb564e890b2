// Supply state, spare supply, reservations, supply stacks, pools and the
// free supplies of Supply Help, on the small hand-made map.

#include <vector>

#include "engine/random.h"
#include "game/state/supply.h"
#include "tests/game/small_map_fixture.h"

namespace {

using Supply = SmallMap;

// UnitSupplyState reads the supplied field first. For a submarine whose field is 0, the torpedoes
// decide: with a torpedo attack of 4, 4 torpedoes give state 0 but 3 give state 2. A positive
// field wins over the torpedoes (3 with none aboard stays 3), and a negative one reads as 0.
TEST_F(Supply, SupplyStateAndFuel) {
  SetTypeValue(UNIT_SUBMARINE_FLEET, ATTR_TORPEDO_ATTACK, 4);
  // With a fuel use of 1 the armor depends on its fueled flag, which the UnitHasFuel checks below
  // turn on and off.
  SetTypeValue(UNIT_ARMOR, ATTR_FUEL_USE, 1);
  const uint32_t sub = Make(UNIT_SUBMARINE_FLEET, PLAYER_GER, 4);
  const uint32_t armor = Make(UNIT_ARMOR, PLAYER_GER, 1);
  const uint32_t supply = Make(UNIT_SUPPLY, PLAYER_GER, 1);
  SetTypeValue(UNIT_SUPPLY, ATTR_CLASS, 5);
  struct SubCase {
    int32_t supplied;
    uint32_t torpedoes;
    int32_t expected;
  };
  for (const SubCase& c : {SubCase{0, 4, 0}, SubCase{0, 3, 2}, SubCase{3, 0, 3}, SubCase{-1, 5, 0}}) {
    gUnits[sub].supplied = c.supplied;
    gUnits[sub].torpedoes = c.torpedoes;
    EXPECT_EQ(UnitSupplyState(sub), c.expected) << c.supplied << "/" << c.torpedoes;
  }
  gUnits[armor].supplied = -2;
  EXPECT_EQ(UnitSupplyState(armor), 0);
  gUnits[armor].supplied = 2;
  EXPECT_EQ(UnitSupplyState(armor), 2);
  EXPECT_EQ(UnitSupplyState(0), 0);
  // gUnitCount is one past the last record, so it stands for an id out of range: the answer is 0,
  // and no fuel, instead of a read beyond the units in use.
  EXPECT_EQ(UnitSupplyState(gUnitCount), 0);
  EXPECT_FALSE(UnitHasFuel(armor));
  gUnits[armor].fueled = 1;
  EXPECT_TRUE(UnitHasFuel(armor));
  EXPECT_FALSE(UnitHasFuel(gUnitCount));

  // The option is read from the words of PLAYER_NONE, not from those of the unit's owner. It lifts
  // state 0 to 1 and grants fuel although both fields are cleared below.
  gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = 1;
  gUnits[armor].supplied = 0;
  gUnits[armor].fueled = 0;
  EXPECT_EQ(UnitSupplyState(armor), 1);
  EXPECT_EQ(UnitSupplyState(supply), 0);  // class 5: not a fighting unit
  EXPECT_TRUE(UnitHasFuel(armor));
}

// The spare count is the supply units present, less what must stay for the area, less the third
// argument. The function returns true while something is left over and writes the count through
// the pointer in either case.
TEST_F(Supply, SpareSupplyKeepsWhatTheAreaNeeds) {
  for (int i = 0; i < 3; ++i) Make(UNIT_SUPPLY, PLAYER_GER, 2);
  gPlayers[PLAYER_GER].words[OPTION_AREA_SUPPLY] = 1;
  int32_t spare = -1;
  // No combat units: nothing must stay.
  EXPECT_TRUE(SpareSupplyInArea(2, PLAYER_GER, 0, &spare));
  EXPECT_EQ(spare, 3);
  Make(UNIT_INFANTRY, PLAYER_GER, 2);
  // The infantry was placed after the area's status was last worked out, so the status is
  // recomputed before asking again. One supply must now stay: 3 - 1 = 2.
  RecomputeAreaStatus(2);
  EXPECT_TRUE(SpareSupplyInArea(2, PLAYER_GER, 0, &spare));
  EXPECT_EQ(spare, 2);
  // 3 present, 1 kept for the infantry and 2 taken off by the argument leave 0, which is reported
  // as false.
  EXPECT_FALSE(SpareSupplyInArea(2, PLAYER_GER, 2, &spare));
  EXPECT_EQ(spare, 0);
  // Partisans, with the partisan word set and own forces present: one more.
  gAreas[2].partisans = 1;
  gPlayers[PLAYER_GER].words[OPTION_AREA_SUPPLY_COUNT] = 1;
  EXPECT_TRUE(SpareSupplyInArea(2, PLAYER_GER, 0, &spare));
  EXPECT_EQ(spare, 1);
  // 3 - 1 for the infantry - 1 for the partisans - 1 by the argument = 0.
  EXPECT_FALSE(SpareSupplyInArea(2, PLAYER_GER, 1, &spare));
  // Area 600 is out of range. The call fails and still writes 0, so the caller's variable doesn't
  // keep its old value.
  EXPECT_FALSE(SpareSupplyInArea(600, PLAYER_GER, 0, &spare));
  EXPECT_EQ(spare, 0);

  // The player to move is set before the recompute because the area's cached spareSupply is worked
  // out for that player.
  gCurrentPlayer = PLAYER_GER;
  RecomputeAreaStatus(2);
  EXPECT_EQ(gAreas[2].spareSupply, 1u);
  EXPECT_EQ(SupplyUnitsInArea(2, PLAYER_GER, false), 1);
  // The last argument chooses the count: true gives the 3 supply units present, false just the 1
  // that is spare.
  EXPECT_EQ(SupplyUnitsInArea(2, PLAYER_GER, true), 3);
  gCurrentPlayer = PLAYER_UN;
  EXPECT_EQ(SupplyUnitsInArea(2, PLAYER_GER, false), 1);  // computed, not the cache
}

TEST_F(Supply, MergingKeepsEveryUnitUpToTheCapAndSplittingGivesThemBack) {
  // 300 + 150 + 40 = 490 stays under the cap of 500, so the merge loses nothing.
  const uint32_t a = MakeStack(UNIT_SUPPLY, PLAYER_GER, 2, 300);
  const uint32_t b = MakeStack(UNIT_SUPPLY, PLAYER_GER, 2, 150);
  const uint32_t c = MakeStack(UNIT_SUPPLY, PLAYER_GER, 2, 40);
  MergeSupplyUnitsInArea(PLAYER_GER, 2, UNIT_SUPPLY, 0);
  EXPECT_EQ(CountUnits(PLAYER_GER, 2, UNIT_SUPPLY), 490);
  EXPECT_EQ(WalkArea(2, 0, PLAYER_GER, UNIT_SUPPLY).size(), 1u);
  const uint32_t keeper = WalkArea(2, 0, PLAYER_GER, UNIT_SUPPLY)[0];
  EXPECT_EQ(keeper, c);  // the first of the list keeps the stack
  EXPECT_FALSE(IsLiveUnit(a));
  EXPECT_FALSE(IsLiveUnit(b));

  // 300 and 300 make one record of 500: the rest is lost.
  MakeStack(UNIT_SUPPLY, PLAYER_GER, 3, 300);
  MakeStack(UNIT_SUPPLY, PLAYER_GER, 3, 300);
  MergeSupplyUnitsInArea(PLAYER_GER, 3, UNIT_SUPPLY, 0);
  EXPECT_EQ(CountUnits(PLAYER_GER, 3, UNIT_SUPPLY), 500);
  EXPECT_EQ(WalkArea(3, 0, PLAYER_GER, UNIT_SUPPLY).size(), 1u);

  // Splitting a stack gives one record per unit.
  const uint32_t stack = MakeStack(UNIT_SUPPLY, PLAYER_GER, 8, 5);
  // The home area is set on the stack so that the loop below can tell whether the split copies it
  // to the new records.
  gUnits[stack].homeArea = 8;
  SplitSupplyStacks(PLAYER_GER, 8);
  const std::vector<uint32_t> singles = WalkArea(8, 0, PLAYER_GER, UNIT_SUPPLY);
  EXPECT_EQ(singles.size(), 5u);
  EXPECT_EQ(CountUnits(PLAYER_GER, 8, UNIT_SUPPLY), 5);
  for (uint32_t u : singles) EXPECT_EQ(gUnits[u].homeArea, 8u);
  // The split adds records to the area's linked list, so the links are checked as well as the
  // counts.
  ExpectAreaListConsistent(8);
}

TEST_F(Supply, StacksMergeByNationForTheAlliesAndNotInANetworkGame) {
  // The last argument is the nation. Nations 9 and 11 may share a stack while nation 10 may not,
  // so 2 + 3 + 4 become 9 and the 5 stay alone.
  MakeStack(UNIT_SUPPLY, PLAYER_UN, 6, 2, 11);
  MakeStack(UNIT_SUPPLY, PLAYER_UN, 6, 3, 11);
  MakeStack(UNIT_SUPPLY, PLAYER_UN, 6, 4, 9);
  MakeStack(UNIT_SUPPLY, PLAYER_UN, 6, 5, 10);
  const uint32_t carried = Make(UNIT_SUPPLY, PLAYER_UN, 6, 9);
  const uint32_t ship = Make(UNIT_TRANSPORT_FLEET, PLAYER_UN, 6, 9);
  // Cargo must not be merged into a stack on the ground, or the ship would lose what it carries.
  // This single unit is the 1 in the expected stacks.
  LoadOnto(ship, carried);

  // Game kind 2 is the network game: the call leaves the four stacks and the cargo as five
  // records.
  gGameKind = 2;
  RedistributeSupplyStacks(PLAYER_UN, false);
  EXPECT_EQ(WalkArea(6, 0, PLAYER_UN, UNIT_SUPPLY).size(), 5u);

  gGameKind = 0;
  RedistributeSupplyStacks(PLAYER_UN, false);
  std::vector<int32_t> stacks;
  for (uint32_t u : WalkArea(6, 0, PLAYER_UN, UNIT_SUPPLY)) stacks.push_back(gUnits[u].multiplicity);
  // Sorting makes the comparison independent of the order of the area list.
  std::sort(stacks.begin(), stacks.end());
  EXPECT_EQ(stacks, (std::vector<int32_t>{1, 5, 9}));  // French apart, the rest together; the cargo apart
  EXPECT_EQ(CountUnits(PLAYER_UN, 6, UNIT_SUPPLY), 15);
  EXPECT_TRUE(IsLiveUnit(carried));

  // Rehoming: supply in an area whose supply nation the owner controls.
  gAreas[6].supplyNation = 9;
  // Passing true turns the rehoming on. The nation 10 stack and the carried unit change to nation
  // 9 too.
  RedistributeSupplyStacks(PLAYER_UN, true);
  for (uint32_t u : WalkArea(6, 0, PLAYER_UN, UNIT_SUPPLY)) EXPECT_EQ(gUnits[u].nation, 9u);
}

TEST_F(Supply, ReleasingReservationsGivesSupplyBack) {
  const uint32_t armor = Make(UNIT_ARMOR, PLAYER_GER, 2);
  const uint32_t forSupply = Make(UNIT_SUPPLY, PLAYER_GER, 1);
  const uint32_t forFuel = Make(UNIT_SUPPLY, PLAYER_GER, 2);
  const uint32_t elsewhere = Make(UNIT_SUPPLY, PLAYER_GER, 2);
  UnitRecord& u = gUnits[armor];
  u.supplied = 1;
  u.fueled = 1;
  u.torpedoes = 0;
  // A reservation is linked both ways: the unit lists its supply units in reservedSupply, and each
  // supply unit names the unit it serves. The release has to clear both ends.
  u.reservedCount = 3;
  u.reservedSupply[0] = static_cast<int16_t>(forSupply);
  u.reservedSupply[1] = static_cast<int16_t>(elsewhere);
  u.reservedSupply[2] = static_cast<int16_t>(forFuel);
  for (uint32_t s : {forSupply, forFuel, elsewhere}) {
    gUnits[s].supplyReservedFor = static_cast<int16_t>(armor);
    gUnits[s].reservationArea = 2;
  }
  // This supply unit stands in area 2 but was reserved for area 3. The release goes by
  // reservationArea, not by position, so it must leave this entry alone.
  gUnits[elsewhere].reservationArea = 3;
  gUnits[forSupply].keptTorpedoes = 2;
  gUnits[forSupply].supplyMoved = 1;
  gUnits[forSupply].homeArea = 1;
  gUnits[forFuel].fuelReserved = 1;
  PlaceUnit(forSupply, 2, true, false);  // moved to serve
  gUnits[forSupply].moveSteps = 1;
  gUnits[forFuel].moveSteps = 1;           // moved, but not to serve
  // Area 0 counts over all areas, and reserved supply is left out: three units exist, yet the
  // count is 0. After the release it is 2, since one is still reserved.
  EXPECT_EQ(CountUnits(PLAYER_GER, 0, UNIT_SUPPLY), 0);
  // The move layer takes a served supply unit's own move back.
  static std::vector<uint32_t> undone;
  undone.clear();
  // The lambda captures nothing, so the list it fills has to be static, and is cleared first in
  // case the test runs again.
  gGameHooks.UndoUnitMove = [](uint32_t s) {
    undone.push_back(s);
    gUnits[s].moveSteps = 0;
    PlaceUnit(s, 1, false, true);
  };

  ReleaseReservedSupply(armor, 2);
  // supplyMoved marks a move made to serve. The unit for fuel has moveSteps set but not that mark,
  // so it stays in area 2.
  EXPECT_EQ(undone, std::vector<uint32_t>{forSupply});
  EXPECT_EQ(u.supplied, 0);
  EXPECT_EQ(u.fueled, 0);
  // The torpedoes the unit had before it was resupplied were kept on the supply unit, and come
  // back from there.
  EXPECT_EQ(u.torpedoes, 2u);
  EXPECT_EQ(u.reservedCount, 2);  // the entry made in area 3 stays; the trailing one goes
  // Slots don't shift: slot 0 is freed, but the count can't fall below 2 while slot 1 is in use.
  EXPECT_EQ(u.reservedSupply[1], static_cast<int16_t>(elsewhere));
  EXPECT_EQ(gUnits[forSupply].supplyReservedFor, 0);
  EXPECT_EQ(gUnits[forSupply].area, 1u);  // its move taken back
  EXPECT_EQ(gUnits[forSupply].supplyMoved, 0);
  EXPECT_EQ(gUnits[forFuel].area, 2u);
  EXPECT_EQ(CountUnits(PLAYER_GER, 0, UNIT_SUPPLY), 2);

  // What is still reserved is used up.
  ConsumeReservedSupply();
  EXPECT_FALSE(IsLiveUnit(elsewhere));
  EXPECT_TRUE(IsLiveUnit(forFuel));
  EXPECT_EQ(gHookLog.destroyed.back(), elsewhere);
}

TEST_F(Supply, ReleasingBankedReservationsRefillsTheBank) {
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;
  const uint32_t sub = Make(UNIT_SUBMARINE_FLEET, PLAYER_GER, 4);
  UnitRecord& u = gUnits[sub];
  u.supplied = 1;
  u.fueled = 1;
  u.keptTorpedoes = 3;
  u.reservedCount = 2;
  // With Advanced Supply an entry holds an amount from the bank, not a unit id. Its sign doesn't
  // matter for the refund: 2 and -3 give back 2 + 3 on top of the 1 already banked.
  u.reservedSupply[0] = 2;
  u.reservedArea[0] = 4;
  u.reservedSupply[1] = -3;
  u.reservedArea[1] = 4;
  gBankedSupply[PLAYER_GER] = 1;
  ReleaseReservedSupply(sub, 4);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 1u + 2u + 3u);
  EXPECT_EQ(u.supplied, 1);  // a submarine keeps its supply state
  // No supply unit exists here to hold the earlier torpedoes, so they are kept on the submarine
  // itself.
  EXPECT_EQ(u.torpedoes, 3u);
  EXPECT_EQ(u.fueled, 0);
  EXPECT_EQ(u.reservedCount, 0);
}

TEST_F(Supply, PendingSupplyMovesAreUndoneUnlessReserved) {
  static std::vector<uint32_t> undone;
  undone.clear();
  gGameHooks.UndoUnitMove = [](uint32_t unit) { undone.push_back(unit); };
  const uint32_t free = Make(UNIT_SUPPLY, PLAYER_GER, 2);
  const uint32_t reserved = Make(UNIT_SUPPLY, PLAYER_GER, 2);
  const uint32_t infantry = Make(UNIT_INFANTRY, PLAYER_GER, 2);
  gUnits[reserved].supplyReservedFor = static_cast<int16_t>(infantry);
  gSelection.supplyMoveCount = 3;
  gSelection.supplyMoves[0] = free;
  gSelection.supplyMoves[1] = reserved;
  gSelection.supplyMoves[2] = infantry;
  gGameHooks.UndoPendingSupplyMoves();  // the installed function is the real one
  // Of the three listed moves one is undone: the second unit is reserved and the third is
  // infantry, not supply. The list is emptied all the same.
  EXPECT_EQ(undone, (std::vector<uint32_t>{free}));
  EXPECT_EQ(gSelection.supplyMoveCount, 0u);
  gSelection.supplyMoveCount = 999;  // a damaged count reads at most the list
  UndoPendingSupplyMoves();
  EXPECT_EQ(gSelection.supplyMoveCount, 0u);
}

TEST_F(Supply, PoolsAreCutToCapacityAndTheExcessMovesToReachableRoom) {
  static std::vector<uint32_t> asked;
  asked.clear();
  // The stub refuses area 3, so that area gets nothing although it has room for 2.
  gGameHooks.CanReachNeighbourOf = [](uint32_t, uint32_t, uint32_t area) {
    asked.push_back(area);
    return area != 3;
  };
  Make(UNIT_RESOURCE, PLAYER_GER, 2);  // capacity 2
  Make(UNIT_RESOURCE, PLAYER_GER, 3);  // capacity 2, not reachable
  gAreas[1].resPool = 6;               // capacity 1 (one factory)
  gAreas[2].resPool = 1;
  gAreas[3].resPool = 0;
  // Area 1 keeps 1 of its 6. Of the 5 left over, 1 fills area 2 up to its capacity of 2, and 4 are
  // lost.
  RebalanceAreaPools(PLAYER_GER);
  EXPECT_EQ(gAreas[1].resPool, 1u);
  EXPECT_EQ(gAreas[2].resPool, 2u);
  EXPECT_EQ(gAreas[3].resPool, 0u);  // no way there: the rest is lost

  gAreas[1].population = 5;
  gAreas[1].popPool = 9;
  gAreas[2].population = 3;
  gAreas[2].nation = 2;              // another nation takes none
  gAreas[8].population = 2;
  gAreas[8].popPool = 0;
  // Population is the capacity of the population pool. Area 1 keeps 5 of 9; of the other 4, area 8
  // takes 2 and the last 2 are lost, since area 2 has room but belongs to another nation.
  RebalanceAreaPools(PLAYER_GER);
  EXPECT_EQ(gAreas[1].popPool, 5u);
  EXPECT_EQ(gAreas[2].popPool, 0u);
  EXPECT_EQ(gAreas[8].popPool, 2u);
}

// Gives Germany two Supply Help entries of equal weight, one for area 2 and one for areas 3 and 5.
// The tests vary the amount, the dates and the limit per area.
class SupplyHelp : public SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    PlayerStateRecord& ps = gPlayerStates[PLAYER_GER];
    ps.supplyHelpCount = 2;
    ps.supplyHelpWeight[0] = 1;
    ps.supplyHelpAreas[0].areas[0] = 2;
    ps.supplyHelpWeight[1] = 1;
    ps.supplyHelpAreas[1].areas[0] = 3;
    ps.supplyHelpAreas[1].areas[1] = 5;  // not Germany's
    gSupplyHelpMax = 10;
  }
};

TEST_F(SupplyHelp, EachTurnsSuppliesAreSharedByWeightAndTheRestGoesToTheRemainderArea) {
  gPlayers[PLAYER_GER].words[OPTION_SUPPLY_HELP] = 5;
  // 5 supplies over a total weight of 2 give 2 to each entry, and the 1 left over goes to area 2.
  DeliverSupplyHelp(PLAYER_GER);
  EXPECT_EQ(CountUnits(PLAYER_GER, 2, UNIT_SUPPLY), 3);  // 2 and the remainder (first of equal weights)
  EXPECT_EQ(CountUnits(PLAYER_GER, 3, UNIT_SUPPLY), 2);
  EXPECT_EQ(CountUnits(0, 5, UNIT_SUPPLY), 0);
  const uint32_t made = WalkArea(3, 0, PLAYER_GER, UNIT_SUPPLY)[0];
  EXPECT_EQ(gUnits[made].homeArea, 3u);
  EXPECT_EQ(gUnits[made].nation, 1u);
  EXPECT_EQ(gUnits[made].originArea, 3u);

  // An area at SUPPLY_HELP_MAX does not qualify; a closed entry neither.
  gSupplyHelpMax = 3;
  gPlayerStates[PLAYER_GER].supplyHelpDateBound[1] = 1940;  // open before 1940 only
  // Nothing is delivered: area 2 already holds 3, the limit, and the other entry is closed by its
  // date.
  DeliverSupplyHelp(PLAYER_GER);
  EXPECT_EQ(CountUnits(PLAYER_GER, 2, UNIT_SUPPLY), 3);
  EXPECT_EQ(CountUnits(PLAYER_GER, 3, UNIT_SUPPLY), 2);

  // The bound is stored unsigned, so -1939 is held as 63597 and has to be read back as signed.
  gPlayerStates[PLAYER_GER].supplyHelpDateBound[1] = static_cast<uint16_t>(-1939);  // open after 1939
  DeliverSupplyHelp(PLAYER_GER);
  // All 5 go to the one open entry, 2 + 5 = 7. The limit of 3 is tested before delivery and does
  // not cut the amount delivered.
  EXPECT_EQ(CountUnits(PLAYER_GER, 3, UNIT_SUPPLY), 7);

  // With Advanced Supply the supplies go into the bank.
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;
  // Raising the limit lets areas 2 and 3, now holding 3 and 7, qualify again. The unit count stays
  // at 10 because the 5 are banked.
  gSupplyHelpMax = 100;
  DeliverSupplyHelp(PLAYER_GER);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 5u);
  EXPECT_EQ(CountUnits(PLAYER_GER, 0, UNIT_SUPPLY), 10);
}

TEST_F(SupplyHelp, TheOneOffInfantryComesFrom1946) {
  gPlayers[PLAYER_GER].words[OPTION_SUPPLY_HELP] = 30;
  GiveSupplyHelp(PLAYER_GER);
  EXPECT_EQ(CountUnits(PLAYER_GER, 0, UNIT_INFANTRY), 0);
  gYear = 1946;
  // From 1946 the amount of 30 gives (30 - 25) / 2.5 = 2 infantry, one for each entry.
  GiveSupplyHelp(PLAYER_GER);
  EXPECT_EQ(CountUnits(PLAYER_GER, 2, UNIT_INFANTRY), 1);
  EXPECT_EQ(CountUnits(PLAYER_GER, 3, UNIT_INFANTRY), 1);
  gPlayers[PLAYER_GER].words[OPTION_SUPPLY_HELP] = 27;  // (27 - 25) / 2.5 = 0
  GiveSupplyHelp(PLAYER_GER);
  EXPECT_EQ(CountUnits(PLAYER_GER, 0, UNIT_INFANTRY), 2);
}

TEST_F(Supply, ResourceReductionTakesFromTheBestConnectedAreas) {
  // The entry names the player, the factory multiplier it applies to (2) and the amount to take
  // (3).
  gResourceReductionTable.entries[0] = ResourceReduction{PLAYER_GER, 2, 3};
  gAreas[1].resPool = 1;
  gAreas[2].resPool = 4;
  gAreas[8].resPool = 9;  // cut off: never chosen
  // The draw is random, so the seed is fixed and the sum is checked, not the split: 1 + 4 - 3 = 2.
  SeedTwister(gRandom, 7);
  ApplyResourceReduction(PLAYER_GER);
  EXPECT_EQ(gResourceReductionTable.taken[PLAYER_GER], 3u);
  EXPECT_EQ(gAreas[8].resPool, 9u);
  EXPECT_EQ(gAreas[1].resPool + gAreas[2].resPool, 2u);

  gNations[1].factoryMultiplier = 3;  // no entry for this multiplier
  ApplyResourceReduction(PLAYER_GER);
  // The taken figure is rewritten on each call, so a call without a matching entry resets it to 0.
  EXPECT_EQ(gResourceReductionTable.taken[PLAYER_GER], 0u);
  EXPECT_EQ(gAreas[1].resPool + gAreas[2].resPool, 2u);
}

}  // namespace
