// The state queries on a small hand-made map: counts, finders, area
// questions and the rules helpers, as tables of cases.

#include <functional>
#include <string>
#include <vector>

#include "game/records/ai_tables.h"
#include "tests/game/small_map_fixture.h"

namespace {

// Runs the state queries and rules helpers against a fixed cast of units on a small map and
// compares the answers with values worked out by hand. The fixture places the cast and recounts
// the areas; a test then either lists its questions as rows of name, query and expected value, or
// changes global records step by step and asks again. A row's query runs when ExpectCases walks
// the table, not when the table is built, so it sees the state of that moment. Answers are widened
// to 64 bits so that counts, unit ids and yes/no results share one table.
struct Case {
  std::string name;
  std::function<int64_t()> query;
  int64_t expected;
};

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.query(), c.expected) << c.name;
}

// Berlin (area 1) holds the German cast, which together with the factory and rail line of the map
// makes 12 units. The Ruhr (area 2) holds one Japanese and one British infantry, so that ally and
// enemy can be told apart there. Changing the cast, or the order in which it is made, changes
// expected values throughout the tests.
class Queries : public SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    infantry = MakeStack(UNIT_INFANTRY, PLAYER_GER, 1, 5);
    armor = Make(UNIT_ARMOR, PLAYER_GER, 1);
    fighter = Make(UNIT_FIGHTER, PLAYER_GER, 1);
    // The three supply units get consecutive ids and only the last is kept, so lastSupply - 2 is
    // the oldest of them.
    for (int i = 0; i < 3; ++i) lastSupply = Make(UNIT_SUPPLY, PLAYER_GER, 1);
    japanese = Make(UNIT_INFANTRY, PLAYER_JAP, 2, 2);
    british = Make(UNIT_INFANTRY, PLAYER_UN, 2, 9);
    transport = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 4);
    // Some queries read the stored counts of an area instead of walking its units, so the counts
    // have to be brought up to date after the cast is placed.
    RecomputeAreaStatus(0);
  }

  uint32_t infantry = 0, armor = 0, fighter = 0, lastSupply = 0, japanese = 0, british = 0, transport = 0;
};

// An owner of 0 accepts all players and a negative owner accepts all but that one. Counts add the
// size of a stack, so Berlin's combat units are 5 + 1 + 1 = 7, but the attribute query counts
// records: stack, armor and three supply units make 5.
TEST_F(Queries, CountsAddMultiplicitiesAndFollowTheOwnerFilter) {
  ExpectCases({
      {"every German unit in Berlin", [] { return CountUnits(PLAYER_GER, 1, 0); }, 1 + 1 + 5 + 1 + 1 + 3},
      {"a stack of 5 counts 5", [] { return CountUnits(PLAYER_GER, 1, UNIT_INFANTRY); }, 5},
      {"area 0 visits every area", [] { return CountUnits(0, 0, UNIT_RAIL_LINE); }, 4 + 3},
      {"every owner but Germany", [] { return CountUnits(-static_cast<int32_t>(PLAYER_GER), 2, 0); }, 2},
      {"area beyond the map", [] { return CountUnits(PLAYER_GER, 11, 0); }, 0},
      {"area beyond the table", [] { return CountUnits(PLAYER_GER, 600, 0); }, 0},
      {"combat units leave out installations and supply", [] { return CountCombatUnits(PLAYER_GER, 1); }, 7},
      {"own combat units of an ally's area", [] { return CountOwnCombatUnits(PLAYER_JAP, 2); }, 1},
      {"own combat units of player 9", [] { return CountOwnCombatUnits(9, 2); }, 0},
      {"land units 5-8", [] { return CountLandUnits(PLAYER_GER, 1); }, 6},
      {"records with Type of unit 2 (the stack counts once)",
       [] { return CountUnitsWithAttribute(PLAYER_GER, 1, ATTR_TYPE_OF_UNIT, 2); }, 1 + 1 + 3},
      {"attribute out of range", [] { return CountUnitsWithAttribute(PLAYER_GER, 1, 17, 0); }, 0},
      {"land units 5-10 by the unit counts", [] { return AiCountLand(1, PLAYER_GER); }, 6},
      {"land units of an area beyond the table", [] { return AiCountLand(600, PLAYER_GER); }, 0},
  });
}

// Since the newest unit comes first, a search for any type finds the last supply unit made, while
// the query for the last land unit of the walk ends at the infantry, the oldest of the cast.
TEST_F(Queries, FindersReturnTheFirstMatchOfTheAreaList) {
  // Lists hold the newest unit first.
  ExpectCases({
      {"player's unit of any type", [&] { return FindPlayerUnit(0, PLAYER_GER, 1); }, lastSupply},
      {"player's infantry", [&] { return FindPlayerUnit(UNIT_INFANTRY, PLAYER_GER, 1); }, infantry},
      {"by Type of unit 1 (air)", [&] { return FindUnitOfType(1, PLAYER_GER, 1); }, fighter},
      {"enemy passes over the ally", [&] { return FindEnemyUnit(0, PLAYER_GER, 2); }, british},
      {"ally of another player", [&] { return FindAlliedUnit(0, PLAYER_GER, 2); }, japanese},
      {"no ally of the type", [&] { return FindAlliedUnit(UNIT_ARMOR, PLAYER_GER, 2); }, 0},
      {"undamaged armor", [&] { return FindUndamagedUnit(UNIT_ARMOR, PLAYER_GER, 1); }, armor},
      {"last land-class unit of the walk", [&] { return LastUnitOfClass(PLAYER_GER, 1, COMBAT_CLASS_LAND); }, infantry},
      {"area out of range", [&] { return FindPlayerUnit(0, PLAYER_GER, 600); }, 0},
  });
  // One level of damage is enough to rule out the only armor, and 0 is the answer for no unit.
  gUnits[armor].damage = 1;
  EXPECT_EQ(FindUndamagedUnit(UNIT_ARMOR, PLAYER_GER, 1), 0u);

  uint32_t list[3] = {};
  EXPECT_EQ(UnitsInArea(1, list, 3, PLAYER_GER, UNIT_SUPPLY), 3u);
  EXPECT_EQ(list[0], lastSupply);
  // More than two units match, but the walk stops when the caller's list is full and returns the
  // number written.
  EXPECT_EQ(UnitsInArea(1, list, 2, PLAYER_GER, 0), 2u);
  EXPECT_EQ(NextUnitInArea(infantry, 2, 0, 0), 0u);  // the previous unit is not in that list
  // The step from the oldest supply unit leads to the fighter, the unit made just before it.
  EXPECT_EQ(NextUnitInArea(lastSupply - 2, 1, PLAYER_GER, 0), fighter);

  // A reserved supply unit is invisible to every walk and count.
  gUnits[lastSupply].supplyReservedFor = static_cast<int16_t>(armor);
  EXPECT_EQ(CountUnits(PLAYER_GER, 1, UNIT_SUPPLY), 2);
  EXPECT_NE(FindPlayerUnit(0, PLAYER_GER, 1), lastSupply);
}

// The walk must not follow a link that leaves the table. It reports the damage once, rebuilds the
// area's list and returns 0, so the caller's loop ends early but the next count finds all 12 units
// again.
TEST_F(Queries, ADamagedListIsRebuiltAndTheWalkYieldsNothing) {
  gUnits[fighter].link[LIST_SLOT_LOCATION].next = 12345;  // outside the table
  const uint32_t before = gUnitListDamageCount;
  EXPECT_EQ(NextUnitInArea(fighter, 1, 0, 0), 0u);
  EXPECT_EQ(gUnitListDamageCount, before + 1);
  ExpectAreaListConsistent(1);
  EXPECT_EQ(CountUnits(PLAYER_GER, 1, 0), 12);
}

TEST_F(Queries, AreaQuestions) {
  gAreas[2].sideKinds[1] = 8;  // Ruhr -> Poland by a kind-8 connection
  // A neighbour index is a position counted from 0, with -1 for no neighbour.
  // FriendlyLandNeighbour gives an area id when asked about a sea area, but for a land area its 1
  // is a plain yes: the Ruhr is area 2 and still answers 1.
  ExpectCases({
      {"adjacent", [] { return AreasAdjacent(1, 2); }, 1},
      {"not adjacent", [] { return AreasAdjacent(1, 3); }, 0},
      {"adjacent to an id beyond the table", [] { return AreasAdjacent(1, 600); }, 0},
      {"neighbour index", [] { return NeighbourIndex(9, 2, false); }, 2},
      {"kind-8 connection counts without the flag", [] { return NeighbourIndex(3, 2, false); }, 1},
      {"kind-8 connection skipped with the flag", [] { return NeighbourIndex(3, 2, true); }, -1},
      {"not a neighbour", [] { return NeighbourIndex(5, 2, false); }, -1},
      {"smaller move cost", [] { return MinMoveCost(1, 2); }, 1},
      {"sea neighbours of Berlin", [] { return CountSeaNeighbours(1); }, 1},
      {"sea neighbours of a sea area", [] { return CountSeaNeighbours(4); }, 0},
      {"friendly coast of the North Sea", [] { return FriendlyLandNeighbour(4, PLAYER_GER); }, 1},
      {"no friendly coast on the Channel", [] { return FriendlyLandNeighbour(7, PLAYER_GER); }, 0},
      {"the Allies' coast on the Channel", [] { return FriendlyLandNeighbour(7, PLAYER_UN); }, 5},
      {"a land area answers 1", [] { return FriendlyLandNeighbour(2, PLAYER_GER); }, 1},
      {"friendly coast of an invalid id", [] { return FriendlyLandNeighbour(0, PLAYER_GER); }, 0},
      {"port on the North Sea", [] { return AreaHasPortTo(1, 4); }, 1},
      {"no port on the Channel", [] { return AreaHasPortTo(1, 7); }, 0},
      {"flag nation", [] { return AreaFlagNation(2); }, 1},
      {"best own neighbour of the North Sea", [] { return BestOwnNeighbour(4, PLAYER_GER); }, 1},
  });
}

// Hostility is judged by the war flag of the area's nation against the area's present owner, and
// an occupied area shows NATION_OCCUPIED instead of its own nation's flag.
TEST_F(Queries, OccupiedTerritoryAndTheNationsSide) {
  gAreas[9].owner = PLAYER_GER;  // Belgium taken by Germany
  gNations[9].atWar[PLAYER_GER] = 1;
  EXPECT_TRUE(AreaNationHostileToOwner(9));
  EXPECT_FALSE(AreaNationOnOwnersSide(9));
  EXPECT_EQ(AreaFlagNation(9), NATION_OCCUPIED);
  // A nation is never at war with its controller.
  gNations[1].atWar[PLAYER_GER] = 1;
  EXPECT_FALSE(AreaNationHostileToOwner(1));
  EXPECT_TRUE(AreaNationOnOwnersSide(1));
  ClearNationWarWithController(1);
  EXPECT_EQ(gNations[1].atWar[PLAYER_GER], 0);
}

// One damage level and occupation each halve the output in whole numbers. A multiplier of 3 with
// one damage level gives 3 / 2 = 1, and a multiplier of 2 that is both occupied and damaged gives
// 2 / 2 / 2 = 0. Two damage levels or a move this turn leave nothing.
TEST_F(Queries, FactoryOutputByDamageMovesAndOccupation) {
  struct OutputCase {
    const char* name;
    int32_t damage;
    int16_t worst;
    uint32_t moveSteps;
    bool occupied;
    int32_t multiplier;
    bool useWorst;
    int32_t expected;
  };
  const OutputCase cases[] = {
      {"undamaged", 0, 0, 0, false, 2, false, 2},
      {"one damage level halves", 1, 0, 0, false, 3, false, 1},
      {"two damage levels", 2, 0, 0, false, 2, false, 0},
      {"worst damage counts with the flag", 0, 1, 0, false, 2, true, 1},
      {"worst damage ignored without it", 0, 1, 0, false, 2, false, 2},
      {"moved this turn", 0, 0, 1, false, 2, false, 0},
      {"occupied, undamaged", 0, 0, 0, true, 2, false, 1},
      {"occupied, damaged", 1, 0, 0, true, 2, false, 0},
      {"a nation without a multiplier rule yields nothing", 0, 0, 0, false, -1, false, 0},
      {"nor half of nothing", 1, 0, 0, false, -1, false, 0},
  };
  UnitRecord& f = gUnits[berlinFactory];
  for (const OutputCase& c : cases) {
    // Each row writes all the fields it depends on, so no row inherits damage, moves or war flags
    // from the one before.
    f.damage = c.damage;
    f.worstDamage = c.worst;
    f.moveSteps = c.moveSteps;
    gNations[1].factoryMultiplier = c.multiplier;
    // Occupation is not a field of its own: it means that another player controls the nation and
    // the nation is at war with the area's owner.
    gNations[1].controller = c.occupied ? PLAYER_UN : PLAYER_GER;
    gNations[1].atWar[PLAYER_GER] = c.occupied ? 1 : 0;
    EXPECT_EQ(UnitOutputValue(berlinFactory, c.useWorst), c.expected) << c.name;
  }
  // Neither id 0 nor an id beyond the unit table is looked up; both yield 0.
  EXPECT_EQ(UnitOutputValue(0, false), 0);
  EXPECT_EQ(UnitOutputValue(20000, false), 0);
}

TEST_F(Queries, UnitsActAndRefundByTheirState) {
  EXPECT_TRUE(UnitCanAct(armor));
  gUnits[armor].damage2 = 2;  // cost 3: capacity 2
  EXPECT_FALSE(UnitCanAct(armor));
  gUnits[armor].damage2 = 0;
  // The capacity follows the cost of the type. At cost 1 a single damage level stops the armor,
  // which at cost 3 took two.
  SetTypeValue(UNIT_ARMOR, ATTR_COST, 1);  // a cheap unit goes at one level
  gUnits[armor].damage = 1;
  EXPECT_FALSE(UnitCanAct(armor));
  // Supply units have a capacity of 999, far beyond the one or two levels that stop an armor.
  EXPECT_EQ(UnitDamageCapacity(lastSupply), 999);
  EXPECT_FALSE(UnitCanAct(0));
  EXPECT_FALSE(UnitCanAct(UNIT_SLOTS + 5));

  // Held by hand: it stands in the area it was picked up from.
  PickUpUnit(fighter, false);
  // While held, the unit's area field is 0, so code that needs its position has to ask UnitArea
  // rather than read the field.
  EXPECT_EQ(gUnits[fighter].area, 0u);
  EXPECT_EQ(UnitArea(fighter), 1u);
  EXPECT_TRUE(UnitCanAct(fighter));
  // The fighter is put back so that no unit is still held in the checks below.
  DropHeldUnit(1, false);

  const uint32_t building = CreateUnits(UNIT_INFANTRY, PLAYER_GER, 1, 2, true, true, 0);
  gUnits[building].buildRemaining = 1;  // cost 3, 2 paid
  EXPECT_FALSE(UnitCanAct(building));
  // Of the 2 points paid 1 comes back, while a finished unit refunds nothing.
  EXPECT_EQ(BuildRefund(building), 1);
  EXPECT_EQ(BuildRefund(infantry), 0);

  MarkUnitHit(armor, 7);
  // The second mark does not replace the first, so the value stays 7.
  MarkUnitHit(armor, 9);
  EXPECT_EQ(gUnits[armor].hitValue, 7u);
  MarkUnitHit(UNIT_SLOTS, 1);  // ignored
}

// The limits are stored by nation and type, then cut down by the state of the area. The test takes
// away port, population and factory output one after another without restoring them, so the order
// of the steps matters.
TEST_F(Queries, BuildLimitsPoolsAndSupplyValues) {
  gBuildRestrict[1][UNIT_INFANTRY] = 2;
  gBuildRestrict[1][UNIT_HEAVY_FLEET] = 2;
  gBuildRestrict[1][UNIT_SUPPLY] = 3;
  // The first rows hold only for an area with factory output, so the test stops here if the
  // recount gave Berlin none.
  ASSERT_GT(gAreas[1].factoryOutput, 0u);
  // A supply value is the area's own part plus half of what its neighbours add, in whole numbers:
  // 12 + 2 / 2 = 13 for Berlin and 2 + 9 / 2 = 6 for the Ruhr. With the Ruhr excluded the
  // neighbour part is -1, and -1 / 2 rounds toward zero, so 12 remains.
  ExpectCases({
      {"own factory area", [] { return BuildRestriction(1, PLAYER_GER, UNIT_INFANTRY); }, 2},
      {"naval type in a port", [] { return BuildRestriction(1, PLAYER_GER, UNIT_HEAVY_FLEET); }, 2},
      {"not the owner", [] { return BuildRestriction(1, PLAYER_UN, UNIT_INFANTRY); }, 0},
      {"no factory", [] { return BuildRestriction(2, PLAYER_GER, UNIT_INFANTRY); }, 0},
      {"type out of range", [] { return BuildRestriction(1, PLAYER_GER, 22); }, 0},
      {"resource pool: one factory", [] { return ResourcePoolCapacity(1, PLAYER_GER); }, 1},
      {"resource pool: nothing", [] { return ResourcePoolCapacity(2, PLAYER_GER); }, 0},
      {"supply value of Berlin", [] { return AreaSupplyValue(1, 0, PLAYER_GER, false); }, 12 + 2 / 2},
      {"without its supply", [] { return AreaSupplyValue(1, 0, PLAYER_GER, true); }, 9 + 2 / 2},
      {"excluding the Ruhr", [] { return AreaSupplyValue(1, 2, PLAYER_GER, false); }, 12 + (-1) / 2},
      {"supply value of the Ruhr", [] { return AreaSupplyValue(2, 0, PLAYER_GER, false); }, 2 + (9 + 1 - 1) / 2},
      {"not the owner's", [] { return AreaSupplyValue(5, 0, PLAYER_GER, false); }, 0},
  });
  gAreas[1].portCount = 0;
  EXPECT_EQ(BuildRestriction(1, PLAYER_GER, UNIT_HEAVY_FLEET), 0);
  gAreas[1].population = 0;
  EXPECT_EQ(BuildRestriction(1, PLAYER_GER, UNIT_INFANTRY), 0);  // no population
  EXPECT_EQ(BuildRestriction(1, PLAYER_GER, UNIT_SUPPLY), 3);    // supply needs none
  gGameState.noPopNoResearch = 1;
  gBuildRestrict[1][UNIT_RESEARCH_POINT] = 2;
  EXPECT_EQ(BuildRestriction(1, PLAYER_GER, UNIT_RESEARCH_POINT), 0);
  // The stored limit for supply is 3, but without factory output the answer is cut to 1.
  gAreas[1].factoryOutput = 0;  // own area without factory output: at most 1
  EXPECT_EQ(BuildRestriction(1, PLAYER_GER, UNIT_SUPPLY), 1);

  Make(UNIT_RESOURCE, PLAYER_GER, 1);
  EXPECT_EQ(ResourcePoolCapacity(1, PLAYER_GER), 2);  // one resource unit counts 2
  Make(UNIT_RESOURCE, PLAYER_GER, 1);
  Make(UNIT_RESOURCE, PLAYER_GER, 1);
  // The first resource unit gives a capacity of 2, yet three give only 3, so the 2 is not granted
  // for each unit.
  EXPECT_EQ(ResourcePoolCapacity(1, PLAYER_GER), 3);
}

TEST_F(Queries, ProductionResearchAndNationTallies) {
  gAreas[1].factoryPoints = 4;
  gAreas[2].factoryPoints = 3;
  gAreas[2].factoryPointsUsed = 1;
  gAreas[1].unitsBuilding = 2;
  gAreas[5].factoryPoints = 9;  // not Germany's
  int32_t used = -1;
  EXPECT_EQ(SumAreaProduction(PLAYER_GER, 0, &used, 0), 7);
  // Used production joins points already used and units being built: 1 in the Ruhr plus 2 in
  // Berlin.
  EXPECT_EQ(used, 3);
  EXPECT_EQ(SumAreaProduction(PLAYER_GER, 2, &used, 0), 3);
  // The caller may pass null when the used amount is not wanted.
  EXPECT_EQ(SumAreaProduction(PLAYER_GER, 0, nullptr, 9), 0);
  EXPECT_EQ(SumAreaProduction(PLAYER_GER, 600, &used, 0), 0);
  // An area beyond the table still writes the used amount, so the 3 of the earlier calls does not
  // survive.
  EXPECT_EQ(used, 0);

  gResearchPointPool[PLAYER_GER][0] = 2;
  gResearchPointPool[PLAYER_GER][1] = 3;
  gResearchPointPool[PLAYER_GER][2] = 5;
  // The 6 points are made up of 2 from slot 0, 1 from slot 1 and 3 from slot 2, which leaves 0, 2
  // and 2.
  EXPECT_EQ(SpendResearchPoints(PLAYER_GER, 6, 0, 0), 4);
  EXPECT_EQ(gResearchPointPool[PLAYER_GER][0], 0);
  EXPECT_EQ(gResearchPointPool[PLAYER_GER][1], 2);
  EXPECT_EQ(gResearchPointPool[PLAYER_GER][2], 2);
  EXPECT_EQ(gResearchPointsSpent[PLAYER_GER][1], 1);
  EXPECT_EQ(gResearchPointsSpent[PLAYER_GER][2], 3);
  EXPECT_EQ(SpendResearchPoints(PLAYER_GER, 10, 0, 0), 0);  // more than is held

  uint32_t table[NATION_SLOTS];
  EXPECT_EQ(TallyAreaNations(PLAYER_GER, table, 0), 5u);
  EXPECT_EQ(table[1], 2u);
  EXPECT_EQ(TallyAreaNations(PLAYER_GER, table, UNIT_FACTORY), 1u);
  // The area's new nation is at war with Germany, so the area is tallied under NATION_OCCUPIED.
  gAreas[10].nation = 9;
  gNations[9].atWar[PLAYER_GER] = 1;
  gNations[1].factoryMultiplier = -1;  // no multiplier rule: counted as 1
  TallyAreaNations(PLAYER_GER, table, 0);
  EXPECT_EQ(table[NATION_OCCUPIED], 1u);
  EXPECT_EQ(table[1], 1u);
}

TEST_F(Queries, ForceTallyCountsStacksBuildsAndBankedSupply) {
  static ForceTally table[PLAYER_COUNT][UNIT_TYPE_SLOTS];
  // The current player decides which unpaid builds count as own, so it has to be set before the
  // tally.
  gCurrentPlayer = PLAYER_UN;
  const uint32_t mine = CreateUnits(UNIT_INFANTRY, PLAYER_UN, 9, 5, true, true, 0);      // nothing paid, own
  const uint32_t theirs = CreateUnits(UNIT_SUPPLY, PLAYER_GER, 1, 1, true, true, 0);     // nothing paid
  const uint32_t paid = CreateUnits(UNIT_SUPPLY, PLAYER_GER, 1, 1, true, true, 0);
  gUnits[paid].buildRemaining = 1;
  ASSERT_NE(mine, 0u);
  ASSERT_NE(theirs, 0u);
  // The partly paid supply unit is not in service, but the unpaid one is, because it belongs to a
  // player other than the current one. That makes 3 + 1 = 4 for Germany, while the current
  // player's own unpaid infantry adds nothing to the 1 in service.
  TallyForces(table);
  EXPECT_EQ(table[PLAYER_UN][UNIT_INFANTRY].underConstruction, 1u);
  EXPECT_EQ(table[PLAYER_UN][UNIT_INFANTRY].inService, 1u);      // the British infantry in the Ruhr
  EXPECT_EQ(table[PLAYER_GER][UNIT_SUPPLY].underConstruction, 5u);
  EXPECT_EQ(table[PLAYER_GER][UNIT_SUPPLY].inService, 3u + 1u);  // another's unpaid build counts in service
  EXPECT_EQ(table[PLAYER_GER][UNIT_INFANTRY].inService, 5u);

  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;
  gBankedSupply[PLAYER_GER] = 7;
  TallyForces(table);
  // With advanced supply the banked amount takes the place of the units on the map. The result is
  // 7 and not 4 + 7, so the second tally also does not build on the first.
  EXPECT_EQ(table[PLAYER_GER][UNIT_SUPPLY].inService, 7u);
}

TEST_F(Queries, RulesHelpers) {
  ExpectCases({
      {"=", [] { return CompareByOperator(3, 3, 0); }, 1},
      {"!=", [] { return CompareByOperator(3, 3, 1); }, 0},
      {">", [] { return CompareByOperator(4, 3, 2); }, 1},
      {">=", [] { return CompareByOperator(3, 3, 3); }, 1},
      {"<", [] { return CompareByOperator(3, 3, 4); }, 0},
      {"<=", [] { return CompareByOperator(2, 3, 5); }, 1},
      {"unknown operator", [] { return CompareByOperator(3, 3, 6); }, 0},
  });

  // The value of entry n lies at byte 16 * n + 32. Entries 0 and 2 are read at 32 and 64, giving
  // 10 - (-5) = 15. Entry 4 would start at 96, the very end of the 96-byte table, so the answer is
  // 0 and nothing is read.
  uint8_t table[16 * 6] = {};
  const int32_t v2 = 10, v4 = -5;
  std::memcpy(table + 16 * 0 + 32, &v2, 4);
  std::memcpy(table + 16 * 2 + 32, &v4, 4);
  EXPECT_EQ(EntryValueDiff(table, sizeof table, 0, 2), 15);
  EXPECT_EQ(EntryValueDiff(table, sizeof table, 0, 4), 0);  // the value lies beyond the table

  const uint32_t path[3] = {2, 3, 10};
  uint32_t list[4] = {};
  // A path that ends where it starts gives just that one area. Otherwise the start is put before
  // the three steps, 1, 2, 3, 10, and the list is cut off at the room the caller has.
  EXPECT_EQ(PathToAreaList(1, 1, path, 3, list, 4), 1u);
  EXPECT_EQ(PathToAreaList(1, 10, path, 3, list, 4), 4u);
  EXPECT_EQ(list[3], 10u);
  EXPECT_EQ(PathToAreaList(1, 10, path, 3, list, 2), 2u);

  gPlayerOrder[0] = PLAYER_GER;
  gPlayerOrder[1] = PLAYER_JAP;
  gPlayerOrder[2] = PLAYER_UN;
  gPlayers[PLAYER_JAP].words[OPTION_COMPUTER_CONTROLLED] = 1;
  // Numbers are given from 1 in playing order. A computer player gets 0 and uses up no number, so
  // the third in order becomes human player 2.
  NumberHumanPlayers();
  EXPECT_EQ(gHumanPlayerNumber[PLAYER_GER], 1u);
  EXPECT_EQ(gHumanPlayerNumber[PLAYER_JAP], 0u);
  EXPECT_EQ(gHumanPlayerNumber[PLAYER_UN], 2u);

  // A Japanese supply unit in a German area passes to Germany.
  const uint32_t supply = Make(UNIT_SUPPLY, PLAYER_JAP, 2);
  HandOverSupplyUnit(supply);
  EXPECT_EQ(gUnits[supply].owner, PLAYER_GER);
  // An allied supply unit changes hands, but an enemy's in the same area keeps its owner.
  const uint32_t enemy = Make(UNIT_SUPPLY, PLAYER_UN, 2);
  HandOverSupplyUnit(enemy);
  EXPECT_EQ(gUnits[enemy].owner, PLAYER_UN);
}

TEST_F(Queries, ConvoyRoutesAreClearedByKey) {
  gAiWorkState = AiWorkState{};
  for (uint32_t a : {4u, 7u, 9u}) gAiGarrisonTable[a].words[UNIT_TRANSPORT_FLEET] = 1;
  gAiGarrisonTable[4].words[UNIT_INFANTRY] = 3;
  const uint32_t other = Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, 7);
  // A route key packs two areas as 1000 * one + the other, here 7004. The call below names them as
  // 4 and 7 and still matches, while the other fleet's 1008004 is a different route.
  gUnits[transport].convoyRoute = 7 * 1000 + 4;
  gUnits[other].convoyRoute = 8 * 1000 + 4 + 1000000;
  ClearConvoyRoutes(PLAYER_GER, 4, 7);
  EXPECT_EQ(gUnits[transport].convoyRoute, 0u);
  // Only the route that matches is cleared, although both fleets belong to the same player.
  EXPECT_EQ(gUnits[other].convoyRoute, 8u * 1000 + 4 + 1000000);
  // The want of transports goes where the freed fleet stands, only there.
  EXPECT_EQ(gAiGarrisonTable[4].words[UNIT_TRANSPORT_FLEET], 0);
  EXPECT_EQ(gAiGarrisonTable[7].words[UNIT_TRANSPORT_FLEET], 1);
  EXPECT_EQ(gAiGarrisonTable[4].words[UNIT_INFANTRY], 3);
  ClearConvoyRoutes(PLAYER_GER, 0, 0);  // every route, every area
  EXPECT_EQ(gUnits[other].convoyRoute, 0u);
  for (uint32_t a : {7u, 9u}) EXPECT_EQ(gAiGarrisonTable[a].words[UNIT_TRANSPORT_FLEET], 0) << a;
  // The work state is global, so it is emptied again for the tests that follow.
  gAiWorkState = AiWorkState{};
}

// The third argument of SeaStepAllowed names a sea area that may be entered from land or left
// toward land. With 0 there, a step between land and sea is refused.
TEST_F(Queries, SeaStepsStraitGuardsAndFrozenMoves) {
  ExpectCases({
      {"sea to sea", [] { return SeaStepAllowed(4, 7, 0, 0); }, 1},
      {"land to land", [] { return SeaStepAllowed(1, 2, 0, 0); }, 1},
      {"land into sea elsewhere", [] { return SeaStepAllowed(1, 4, 0, 0); }, 0},
      {"into the sea area named", [] { return SeaStepAllowed(1, 4, 4, 0); }, 1},
      {"out of the sea area named", [] { return SeaStepAllowed(4, 8, 4, 0); }, 1},
  });
  UnitRecord& a = gUnits[armor];
  // The armor is given one recorded step of kind 5, the kind that also marks strategic moves in
  // the frozen checks below.
  a.moveSteps = 1;
  a.stepKind[0] = 5;
  a.stepFrom[0] = 4;
  a.stepStratFrom[0] = 1;
  EXPECT_FALSE(SeaStepAllowed(4, 7, 4, armor));  // one strategic step left area 4
  // The recorded step is taken back so that the later checks see an armor that has not moved.
  a.moveSteps = 0;

  // The Channel (7) to the North Sea (4) past Belgium (9, Allied) for a
  // German fleet: Belgium touches the North Sea? No; its second slot is set
  // and of an ordinary kind, so it guards only by touching the target.
  const uint32_t fleet = Make(UNIT_HEAVY_FLEET, PLAYER_GER, 7);
  EXPECT_EQ(HostileStraitGuards(fleet, 7, 4), 0u);
  gAreas[9].sideKinds[1] = 5;  // a guarding coast
  EXPECT_EQ(HostileStraitGuards(fleet, 7, 4), 1u);
  // A fleet whose home area is the one it is leaving is not stopped by the guarding coast.
  gUnits[fleet].homeArea = 7;
  EXPECT_EQ(HostileStraitGuards(fleet, 7, 4), 0u);
  // The home area is cleared so that the next 0 comes from the target being land and not from this
  // exception.
  gUnits[fleet].homeArea = 0;
  EXPECT_EQ(HostileStraitGuards(fleet, 7, 5), 0u);  // onto land without a strait connection
  const uint32_t sub = Make(UNIT_SUBMARINE_FLEET, PLAYER_GER, 7);
  // The same passage that stops the heavy fleet has no guard against a submarine fleet.
  EXPECT_EQ(HostileStraitGuards(sub, 7, 4), 0u);

  gAreas[1].frozen = 1;
  EXPECT_TRUE(FrozenMoveBlocked(armor, 1, 2, 3));
  gAreas[1].frozen = 2;
  EXPECT_TRUE(FrozenMoveBlocked(armor, 1, 2, 3));
  EXPECT_FALSE(FrozenMoveBlocked(armor, 1, 2, 5));  // strategic moves leave an area frozen at 2
  gAreas[1].frozen = 1;
  gFrozenMovers.count[PLAYER_GER] = 1;
  gFrozenMovers.units[PLAYER_GER][0] = armor;
  EXPECT_FALSE(FrozenMoveBlocked(armor, 1, 2, 3));  // listed as exempt
  gFrozenMovers.units[PLAYER_GER][0] = 0;
  EXPECT_FALSE(FrozenMoveBlocked(infantry, 1, 2, 3));  // a 0 entry exempts every unit
  // The count has to go back to 0, because the 0 entry still in the list would exempt the armor
  // from the checks below too.
  gFrozenMovers.count[PLAYER_GER] = 0;
  gAreas[1].frozen = 0;
  EXPECT_FALSE(FrozenMoveBlocked(armor, 1, 2, 3));
  gAreas[9].frozen = 1;
  EXPECT_FALSE(FrozenMoveBlocked(armor, 2, 9, 3));  // leaving an own unfrozen area decides
  EXPECT_TRUE(FrozenMoveBlocked(armor, 0, 9, 3));   // entering another's frozen area
  EXPECT_FALSE(FrozenMoveBlocked(UNIT_SLOTS + 1, 2, 9, 3));
}

TEST_F(Queries, PathModesFollowTheDisplayMode) {
  // The hooks are lambdas without captures, so the values they return have to be static.
  static int32_t mode = 0;
  static bool ctrl = false;
  gGameHooks.PathDisplayMode = [] { return mode; };
  gGameHooks.CtrlKeyDown = [] { return ctrl; };
  mode = 0;
  EXPECT_EQ(PathModeForUnit(armor), 7u);
  mode = 1;
  EXPECT_EQ(PathModeForUnit(armor), 5u);
  mode = 2;
  EXPECT_EQ(PathModeForUnit(fighter), COMBAT_CLASS_AIR);
  ctrl = true;
  // In display mode 2 the unit's own combat class sets the path mode, but a held Ctrl key
  // overrides it with 5.
  EXPECT_EQ(PathModeForUnit(fighter), 5u);
}

TEST_F(Queries, PendingCombatIsFoundWithoutBeingStored) {
  gGameHooks.IsCombatPending = [](uint32_t player, uint32_t area) { return player == PLAYER_GER && area == 9; };
  // Area 3 has no pending combat, so the value shows whether a call wrote to the variable.
  gPendingCombatArea = 3;
  EXPECT_EQ(FindPendingCombatArea(PLAYER_GER), 9u);
  EXPECT_EQ(gPendingCombatArea, 3u);
  EXPECT_EQ(UpdatePendingCombatArea(PLAYER_GER), 9u);
  EXPECT_EQ(gPendingCombatArea, 9u);
  // When nothing is pending the stored area is set to 0 and does not keep the earlier 9.
  EXPECT_EQ(UpdatePendingCombatArea(PLAYER_UN), 0u);
  EXPECT_EQ(gPendingCombatArea, 0u);
}

TEST_F(Queries, AmphibiousCapacityNeedsOwnLandOrSea) {
  SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 3);
  // The capacity is kept per area and player, so a changed type value has no effect until the area
  // is recounted.
  RecomputeAreaStatus(4);
  EXPECT_EQ(gAreas[4].amphibiousCapacity[PLAYER_GER], 3);
  EXPECT_TRUE(HasAmphibiousCapacity(4, PLAYER_GER, 3));
  EXPECT_FALSE(HasAmphibiousCapacity(4, PLAYER_GER, 4));
  // A demand of 0 is still refused for a player who has no capacity in the area.
  EXPECT_FALSE(HasAmphibiousCapacity(4, PLAYER_UN, 0));
  // The capacity is written by hand so that the refusal can come only from whose land it is, not
  // from a lack of transport.
  gAreas[9].amphibiousCapacity[PLAYER_GER] = 5;
  EXPECT_FALSE(HasAmphibiousCapacity(9, PLAYER_GER, 1));  // another's land
  EXPECT_FALSE(HasAmphibiousCapacity(4, 7, 1));
}

TEST_F(Queries, ResourcesAreDrawnForPlannedProduction) {
  static std::vector<std::pair<uint32_t, int32_t>> taken;
  // The list is static for the hook's sake and keeps its contents if the test runs again, so it is
  // emptied first.
  taken.clear();
  gGameHooks.TakeResourcesForArea = [](uint32_t area, int32_t n) { taken.emplace_back(area, n); };
  gAreas[1].factoryPoints = 4;
  gAreas[1].unitsBuilding = 3;
  gAreas[1].resPool = 1;
  gAreas[2].factoryPoints = 0;
  gAreas[2].unitsBuilding = 2;
  // Planned production is the smaller of factory points and units being built: min(4, 3) = 3 in
  // Berlin and min(0, 2) = 0 in the Ruhr. Only the part the area's pool does not cover is
  // requested, 3 - 1 = 2, and an area that needs nothing makes no request.
  CollectAreaResources(PLAYER_GER);
  EXPECT_EQ(gAreas[1].plannedProduction, 3u);
  EXPECT_EQ(gAreas[2].plannedProduction, 0u);
  EXPECT_EQ(taken, (std::vector<std::pair<uint32_t, int32_t>>{{1, 2}}));
}

}  // namespace
