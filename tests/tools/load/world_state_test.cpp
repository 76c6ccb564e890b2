// A new game on the generated world map, and the state queries and the
// supply network on a few of its real areas: Germany's two halves (66, 67),
// Western Poland (68, Allied in this map), East Prussia (69) beyond it, the
// Baltic Sea (96) and England (25).

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/state/new_game.h"
#include "game/records/records.h"
#include "game/scenario/scenario_list.h"
#include "game/state/state_queries.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "tests/game/game_fixture.h"

namespace {

// Each test starts from a game that NewGame has just built on the generated map, then checks its
// tables and the queries on a few real areas. The fixture fills in the type values, the install
// folder and the scenario slot that NewGame needs, and puts the folder back afterwards. Tests add
// units with Make; derived values follow through RecomputeAreaStatus, and the supply and garrison
// passes run after it. Everything works on global game tables, so the order of these calls
// matters.
constexpr uint32_t kEngland = 25;
constexpr uint32_t kWestGermany = 66;
constexpr uint32_t kEastGermany = 67;
constexpr uint32_t kWestPoland = 68;
constexpr uint32_t kEastPrussia = 69;
constexpr uint32_t kBaltic = 96;

// The game tables cleared, with every area slot in use as on the world map.
void ClearTables() {
  ClearGameTables();
  gAreaCount = AREA_SLOTS;
}

class WorldState : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearTables();
    ResetGameHooks();
    for (uint32_t t = 1; t <= 21; ++t) {
      // Types 1 to 4 get class 1, 5 to 10 class 2, 12 to 16 class 3, and 11 and 17 to 21 class 0.
      SetTypeValue(t, ATTR_CLASS, t <= 4 ? 1 : (t >= 12 && t <= 16 ? 3 : (t == 11 || t >= 17 ? 0 : 2)));
      SetTypeValue(t, ATTR_COST, 3);
    }
    // The install folder whose "dat" holds the generated map; the map's own
    // area lines are the scenario.
    WideCopyN(savedInstall_, FOLDER_NAME_CHARACTERS, gInstallFolder);
    const std::string dat = OSTRAVO_MAP_DAT;
    // The cut is by length, so OSTRAVO_MAP_DAT has to end in exactly "/dat".
    const std::string install = dat.substr(0, dat.size() - std::string("/dat").size());
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, std::u16string(install.begin(), install.end()).c_str());
    std::memset(gScenarioFiles, 0, sizeof gScenarioFiles);
    WideCopyN(gScenarioFiles[0], SCENARIO_FILE_CHARS, u"ostravomap.txt");
    // Slot 0 is the one scenario name left after the clear above.
    gSelectedScenario = 0;
    gNations[1].controller = PLAYER_GER;
    gNations[1].factoryMultiplier = 2;
    gAllyList[PLAYER_GER] = 1;
    gAllyList[PLAYER_UN] = 3;
    // A fatal failure here keeps the test body from running on half-filled tables, while TearDown
    // still restores the folder saved above.
    ASSERT_TRUE(NewGame());
  }

  void TearDown() override {
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, savedInstall_);
    ResetGameHooks();
  }

  // Puts one new unit on the map. Status and supply are not refreshed here, so callers recompute
  // them once all their units stand. A failed allocation is reported with EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  static uint32_t Make(uint32_t type, uint32_t owner, uint32_t area) {
    const uint32_t id = AllocUnit(owner, type);
    EXPECT_NE(id, 0u);
    gUnits[id].nation = owner == PLAYER_GER ? 1 : 37;
    PlaceUnit(id, area, true, false);
    return id;
  }

  char16_t savedInstall_[FOLDER_NAME_CHARACTERS] = {};
};

TEST_F(WorldState, ANewGameOnTheWorldMapFillsTheRealAreas) {
  EXPECT_EQ(gTurn, 1u);
  EXPECT_EQ(std::u16string(gAreas[kEngland].name), u"England");
  EXPECT_EQ(gAreas[kEngland].owner, PLAYER_UN);
  EXPECT_EQ(gAreas[kWestPoland].owner, PLAYER_UN);
  EXPECT_EQ(gAreas[kWestPoland].nation, 18u);
  EXPECT_EQ(gAreas[kWestGermany].owner, PLAYER_GER);
  EXPECT_EQ(gAreas[kBaltic].kind, AREA_KIND_SEA);
  EXPECT_EQ(gAreas[kEngland].portCount, 3u);
  EXPECT_EQ(gBuildRestrict[1][UNIT_INFANTRY], 2);
  EXPECT_EQ(gBuildRestrict[37][UNIT_RAIL_LINE], 0);
  for (uint8_t slot : gDieSlots) EXPECT_NE(slot, 0);
}

TEST_F(WorldState, QueriesOnRealAreas) {
  EXPECT_TRUE(AreasAdjacent(kWestGermany, kEastGermany));
  EXPECT_TRUE(AreasAdjacent(kEastGermany, kWestPoland));
  // Western Poland separates the two; the supply test below relies on this gap.
  EXPECT_FALSE(AreasAdjacent(kEastGermany, kEastPrussia));
  EXPECT_GE(NeighbourIndex(kEastPrussia, kBaltic, true), 0);
  EXPECT_TRUE(AreaHasPortTo(kWestGermany, kBaltic));
  EXPECT_TRUE(AreaHasPortTo(kEngland, 26));
  EXPECT_EQ(CountSeaNeighbours(kBaltic), 0u);
  EXPECT_GE(CountSeaNeighbours(kEngland), 3u);
  EXPECT_EQ(CountSeaNeighbours(kEastGermany), 1u);   // the Baltic only
  // Several German coasts touch this sea, and the test does not fix which one the query finds
  // first.
  const uint32_t coast = FriendlyLandNeighbour(kBaltic, PLAYER_GER);
  EXPECT_TRUE(coast == kWestGermany || coast == kEastGermany || coast == kEastPrussia) << coast;
  EXPECT_EQ(AreaFlagNation(kWestPoland), 18u);

  Make(UNIT_INFANTRY, PLAYER_GER, kEastGermany);
  Make(UNIT_ARMOR, PLAYER_GER, kEastGermany);
  Make(UNIT_INFANTRY, PLAYER_UN, kWestPoland);
  EXPECT_EQ(CountLandUnits(PLAYER_GER, kEastGermany), 2);
  // The negated player counts the units of the other side: of the three made above just the Allied
  // infantry, hence 1.
  EXPECT_EQ(CountUnits(-static_cast<int32_t>(PLAYER_GER), 0, 0), 1);
  EXPECT_NE(FindEnemyUnit(0, PLAYER_GER, kWestPoland), 0u);
  RecomputeAreaStatus(0);
  EXPECT_EQ(AiCountLand(kEastGermany, PLAYER_GER), 2);
}

TEST_F(WorldState, EastPrussiaIsCutOffByPolandUntilAFleetCrossesTheBaltic) {
  Make(UNIT_FACTORY, PLAYER_GER, kWestGermany);
  // With rail in all three German areas, the missing land link is what cuts East Prussia off, not
  // missing rail.
  for (uint32_t a : {kWestGermany, kEastGermany, kEastPrussia}) Make(UNIT_RAIL_LINE, PLAYER_GER, a);
  RecomputeAreaStatus(0);
  // Checked first and fatally, so that a wrong factory status is not mistaken for a fault of the
  // network.
  ASSERT_EQ(gAreas[kWestGermany].factoryOutput, 2u);
  UpdateSupplyNetwork(PLAYER_GER);
  EXPECT_FALSE(AreaIsolatedFor(kWestGermany, PLAYER_GER));
  EXPECT_FALSE(AreaIsolatedFor(kEastGermany, PLAYER_GER));
  EXPECT_TRUE(AreaIsolatedFor(kWestPoland, PLAYER_GER));
  EXPECT_TRUE(AreaIsolatedFor(kEastPrussia, PLAYER_GER));
  EXPECT_TRUE(AreaIsolatedFor(kBaltic, PLAYER_GER));
  EXPECT_TRUE(AreaIsolatedFor(kEngland, PLAYER_GER));

  Make(UNIT_TRANSPORT_FLEET, PLAYER_GER, kBaltic);
  // The fleet changed the Baltic alone, so that one status is refreshed; the network must be
  // rebuilt after it to see the fleet.
  RecomputeAreaStatus(kBaltic);
  UpdateSupplyNetwork(PLAYER_GER);
  EXPECT_FALSE(AreaIsolatedFor(kBaltic, PLAYER_GER));
  EXPECT_FALSE(AreaIsolatedFor(kEastPrussia, PLAYER_GER));
  // The grid is named by the area with the factory, which shows that East Prussia draws on Western
  // Germany across the sea.
  EXPECT_EQ(AreaResourceGrid(kEastPrussia, PLAYER_GER), static_cast<int32_t>(kWestGermany));
  EXPECT_TRUE(AreaIsolatedFor(kWestPoland, PLAYER_GER));
}

TEST_F(WorldState, PolandsGarrisonFollowsEasternGermanyAndTheDate) {
  // Western Poland must hold half of what stands in a frozen Eastern Germany,
  // plus a quarter of a unit a turn and one more.
  uint32_t* rule = gAreas[kWestPoland].garrisonRule;
  rule[0] = kWestPoland;
  rule[2] = 1;
  rule[3] = 1;
  // Per cent of a unit for each turn; rule[6] is the fixed addition.
  rule[5] = 25;
  rule[6] = 1;
  // The watched area, with its share in per cent in rule[20].
  rule[7] = kEastGermany;
  rule[20] = 50;
  gAreas[kEastGermany].frozen = 1;
  for (int i = 0; i < 4; ++i) Make(UNIT_INFANTRY, PLAYER_GER, kEastGermany);
  Make(UNIT_MILITIA, PLAYER_GER, kEastGermany);
  RecomputeAreaStatus(0);
  gYear = 1939;
  gMonth = 9;
  ComputeGarrisonRequirement(0);
  // Five land units give 5 / 2 = 2 in whole numbers, and the date adds nothing yet: 2 + 1 = 3.
  EXPECT_EQ(gAreas[kWestPoland].garrisonReq, 5 / 2 + 1);
  gYear = 1941;
  gMonth = 6;
  ComputeGarrisonRequirement(kWestPoland);
  // Eight turns at 25 per cent add 2, so the requirement grows to 2 + 2 + 1 = 5.
  EXPECT_EQ(gAreas[kWestPoland].garrisonReq, 5 / 2 + 8 * 25 / 100 + 1);
  EXPECT_EQ(gAreas[kEngland].garrisonReq, 0);  // no rule
}

}  // namespace
