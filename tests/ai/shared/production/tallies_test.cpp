// The production tally: what it counts for the producing player, and that
// spreading it over passes gives the totals of one unbroken run.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "tests/ai/shared/production/production_fixture.h"

namespace {

// Builds small maps by hand and crowded random ones, runs the production tally over them and
// checks the global tallies it leaves. RunTally drives it the way a turn would: the words returned
// by one pass go into the next, until word 0 comes back as 0. The random maps serve the tests of
// pass size, where byte snapshots of the tallies must match however the work was divided.
class ProductionTally : public ProductionMap {
 protected:
  void SetUp() override {
    ProductionMap::SetUp();
    // The strengths differ so that a wrong sum shows which unit was missed or added. The fighter
    // has two attacks, 4 and 2, so a test can tell the better one from their sum.
    SetTypeValue(UNIT_INFANTRY, ATTR_LAND_ATTACK, 3);
    SetTypeValue(UNIT_ARMOR, ATTR_LAND_ATTACK, 5);
    SetTypeValue(UNIT_FIGHTER, ATTR_AIR_ATTACK, 4);
    SetTypeValue(UNIT_FIGHTER, ATTR_LAND_ATTACK, 2);
  }

  // Runs the tally to its end; the passes it took.
  static int RunTally(uint32_t player, uint32_t unitsPerPass, uint32_t areasPerPass) {
    AiTurnWords w{};
    w.words[0] = 1;
    // A marker in a word the tally does not use; it must survive each pass.
    w.words[8] = 77;
    int passes = 0;
    do {
      w = AiTallyForcesInPasses(player, w, unitsPerPass, areasPerPass);
      ++passes;
      // The cap in the loop condition keeps a tally that never finishes from hanging the test. It
      // leaves room for one unit a pass, which takes over 6000 passes here.
      EXPECT_EQ(w.words[8], 77u) << "words 2 to 9 pass through";
    } while (w.words[0] != 0 && passes < 100000);
    return passes;
  }

  // A crowded random map: every player's units of every type, stacks,
  // construction, frozen and cut-off areas, partisans.
  static void FillRandomWar(uint32_t units, uint32_t seed) {
    // The seed is fixed, so a failing map comes back the same on each run.
    std::mt19937 random(seed);
    const uint32_t areas = 60;
    for (uint32_t a = 1; a <= areas; ++a) {
      const bool sea = a % 9 == 0;
      Area(a, sea ? PLAYER_NONE : 1 + random() % 6, sea ? AREA_KIND_SEA : 2);
      gAreas[a].population = random() % 4;
      gAreas[a].frozen = random() % 7 == 0 ? 1 : 0;
      gAreas[a].partisans = random() % 5 == 0 ? 2 : 0;
      // Links each area to the one before, so the map is one connected chain; the next line adds
      // shortcuts to about half the areas.
      if (a > 1) Link(a - 1, a);
      if (a > 5 && random() % 2 == 0) Link(a - 5, a);
      if (random() % 6 == 0) SetAreaIsolated(a, PLAYER_GER, true);
    }
    for (uint32_t i = 0; i < units; ++i) {
      const uint32_t type = 1 + random() % 21;
      const uint32_t owner = 1 + random() % 6;
      const uint32_t area = 1 + random() % areas;
      const uint32_t id = AllocUnit(owner, type);
      // Id 0 means no unit could be allocated. A caller may ask for as many units as the table has
      // slots, so the fill then ends with what it has.
      if (id == 0) break;
      UnitRecord& u = gUnits[id];
      u.nation = 1;
      u.multiplicity = 1 + static_cast<int32_t>(random() % 3);
      u.damage = static_cast<int32_t>(random() % 2);
      if (random() % 8 == 0) {
        // A unit under construction has a build area and remaining time but is not placed on the
        // map.
        u.buildArea = area;
        u.buildRemaining = 1 + random() % 5;
      } else {
        PlaceUnit(id, area, true, false);
      }
    }
    RecomputeAreaStatus(0);
  }

  static uint32_t UnderConstruction(uint32_t type, uint32_t owner, uint32_t area) {
    const uint32_t id = AllocUnit(owner, type);
    gUnits[id].nation = 1;
    gUnits[id].buildArea = area;
    gUnits[id].buildRemaining = 3;
    return id;
  }
};

// A small front: German areas 1 (a factory, facing Soviet 4) and 2 (on the
// sea 3, beside Japanese 5), 6 frozen, 7 cut off.
TEST_F(ProductionTally, TheWorkedFrontCountsUnitsStrengthsAndAreas) {
  FactoryArea(1, PLAYER_GER, 0);
  Area(2, PLAYER_GER, 2);
  Area(3, PLAYER_NONE, AREA_KIND_SEA);
  Area(4, PLAYER_SOV, 2);
  Area(5, PLAYER_JAP, 2);
  Area(6, PLAYER_GER, 2);
  Area(7, PLAYER_GER, 2);
  Link(1, 4);
  Link(1, 2);
  Link(2, 3);
  Link(2, 5);
  gAreas[1].population = 4;
  gAreas[6].frozen = 1;
  gAreas[7].partisans = 2;
  // Partisans stand in a German and a Soviet area, yet the supply reserve expected below is 1:
  // only the producing player's area counts.
  gAreas[4].partisans = 2;
  SetPorts(2, {3});
  SetAreaIsolated(7, PLAYER_GER, true);

  const uint32_t stack = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  gUnits[stack].multiplicity = 3;
  Unit(UNIT_ARMOR, PLAYER_GER, 1);
  Unit(UNIT_INFANTRY, PLAYER_GER, 6);
  Unit(UNIT_SUPPLY, PLAYER_GER, 7);
  Unit(UNIT_SUPPLY, PLAYER_GER, 2);
  Unit(UNIT_RAIL_LINE, PLAYER_GER, 2);
  Unit(UNIT_INFANTRY, PLAYER_SOV, 4);
  Unit(UNIT_ARMOR, PLAYER_SOV, 4);
  Unit(UNIT_FIGHTER, PLAYER_JAP, 2);
  Unit(UNIT_INFANTRY, PLAYER_JAP, 5);
  UnderConstruction(UNIT_ARMOR, PLAYER_GER, 1);
  UnderConstruction(UNIT_ARMOR, PLAYER_SOV, 4);
  RecomputeAreaStatus(0);
  gBankedSupply[PLAYER_GER] = 9;

  RunTally(PLAYER_GER, AI_TALLY_UNITS_PER_PASS, AI_TALLY_AREAS_PER_PASS);

  EXPECT_EQ(gAiUnitTally[PLAYER_GER][UNIT_INFANTRY], 4u) << "the stack counts 3";
  EXPECT_EQ(gAiUnitTallyUnfrozen[PLAYER_GER][UNIT_INFANTRY], 3u) << "area 6 is frozen";
  EXPECT_EQ(gAiUnitTally[PLAYER_GER][UNIT_SUPPLY], 1u) << "the supply of cut-off area 7 is left out";
  EXPECT_EQ(gAiUnitTally[PLAYER_GER][UNIT_ARMOR], 1u) << "the armor under construction is not in play";
  // Infantry 3 + 1 and armor 1 make 5.
  EXPECT_EQ(gAiUnitTally[PLAYER_GER][0], 5u) << "combat units: no supply, factory or rail line";
  EXPECT_EQ(gAiUnitTally[PLAYER_SOV][UNIT_ARMOR], 1u);
  EXPECT_EQ(gBuiltCount[PLAYER_GER][UNIT_ARMOR], 1u);
  EXPECT_EQ(gBuiltCount[PLAYER_GER][0], 1u);
  EXPECT_EQ(gBuiltCount[PLAYER_SOV][UNIT_ARMOR], 0u) << "only the producing player's construction";
  EXPECT_EQ(gAiSupplyReserve, 1u) << "one own area with partisans";

  const AiAreaTally& front = gAiAreaTally[1];
  EXPECT_EQ(front.own, 3 + 5 + 1) << "infantry 3, armor 5, factory 1";
  EXPECT_EQ(front.factories, 1);
  // Area 1 also borders German area 2, which adds nothing, so the figure is Soviet area 4's alone.
  EXPECT_EQ(front.enemyAdjacent, gAiAreaTally[4].enemy);
  // The Soviet armor under construction in area 4 would have made this 13.
  EXPECT_EQ(gAiAreaTally[4].enemy, 3 + 5);
  EXPECT_EQ(front.installation, 3 + 4) << "a factory and population 4";
  EXPECT_EQ(front.coastal, 0);
  const AiAreaTally& coast = gAiAreaTally[2];
  EXPECT_EQ(coast.allied, 4) << "the Japanese fighter's best attack";
  EXPECT_EQ(coast.coastal, 1);
  EXPECT_EQ(coast.installation, 1 + 2) << "a rail line and a port";
  EXPECT_EQ(coast.enemyAdjacent, 0) << "Japan is on the same side";
  EXPECT_EQ(gAiAreaTally[6].enemyAdjacent, 0) << "no neighbour";
}

TEST_F(ProductionTally, BankedSupplyJoinsTheSupplyTallyOnlyForABankingPlayer) {
  FactoryArea(1, PLAYER_GER, 0);
  Unit(UNIT_SUPPLY, PLAYER_GER, 1);
  RecomputeAreaStatus(0);
  gBankedSupply[PLAYER_GER] = 9;
  RunTally(PLAYER_GER, AI_TALLY_UNITS_PER_PASS, AI_TALLY_AREAS_PER_PASS);
  EXPECT_EQ(gAiUnitTally[PLAYER_GER][UNIT_SUPPLY], 1u);
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;
  RunTally(PLAYER_GER, AI_TALLY_UNITS_PER_PASS, AI_TALLY_AREAS_PER_PASS);
  // 1 on the map and 9 banked. A second run that added to the first one's totals would give 11, so
  // this also shows that a run starts from zero.
  EXPECT_EQ(gAiUnitTally[PLAYER_GER][UNIT_SUPPLY], 10u);
}

TEST_F(ProductionTally, SixteenBitStrengthSumsStopAt65535) {
  Area(1, PLAYER_GER, 2);
  SetTypeValue(UNIT_ARMOR, ATTR_LAND_ATTACK, 30000);
  for (int i = 0; i < 3; ++i) Unit(UNIT_ARMOR, PLAYER_GER, 1);
  RecomputeAreaStatus(0);
  RunTally(PLAYER_GER, AI_TALLY_UNITS_PER_PASS, AI_TALLY_AREAS_PER_PASS);
  // Three times 30000 is 90000; a sum that wrapped at 16 bits would read 24464.
  EXPECT_EQ(gAiAreaTally[1].own, 65535);
}

// Copies the tallies' raw bytes when constructed, so one built before a run and one built after it
// can be compared whole.
struct TallySnapshot {
  std::vector<uint8_t> bytes;
  explicit TallySnapshot() {
    auto add = [&](const void* p, size_t n) {
      const auto* b = static_cast<const uint8_t*>(p);
      bytes.insert(bytes.end(), b, b + n);
    };
    add(gAiUnitTally, sizeof gAiUnitTally);
    add(gAiUnitTallyUnfrozen, sizeof gAiUnitTallyUnfrozen);
    add(gBuiltCount, sizeof gBuiltCount);
    add(gAiAreaTally, sizeof gAiAreaTally);
    add(&gAiSupplyReserve, sizeof gAiSupplyReserve);
  }
};

TEST_F(ProductionTally, PassesOfAnySizeGiveTheTotalsOfOneUnbrokenRun) {
  FillRandomWar(6000, 5);
  // Gives Germany areas 1, 5, 9 and so on up to 57, so the two areas checked for fronts below are
  // German whatever the random owners were.
  for (uint32_t a = 1; a <= 60; a += 4) gAreas[a].owner = PLAYER_GER;
  for (uint32_t player : {PLAYER_GER, PLAYER_UN}) {
    EXPECT_EQ(RunTally(player, UINT32_MAX, UINT32_MAX), 2) << "the unit stage, then the area stage";
    const TallySnapshot whole;
    EXPECT_GT(gAiAreaTally[1].enemyAdjacent + gAiAreaTally[5].enemyAdjacent, 0) << "the map has fronts";
    const int passes = RunTally(player, AI_TALLY_UNITS_PER_PASS, AI_TALLY_AREAS_PER_PASS);
    const uint32_t ids = UnitLimit() - 1;  // from id 1: the free list's sentinel and 6000 units
    // The division rounds up: 6001 ids at 3000 a pass take 3 passes, and the area pass makes 4.
    EXPECT_EQ(passes, static_cast<int>((ids + AI_TALLY_UNITS_PER_PASS - 1) / AI_TALLY_UNITS_PER_PASS) + 1)
        << "passes of 3000 units, the 60 areas in one";
    EXPECT_EQ(TallySnapshot().bytes, whole.bytes) << "player " << player;
    EXPECT_GT(RunTally(player, 1, 1), 6000);
    EXPECT_EQ(TallySnapshot().bytes, whole.bytes) << "player " << player << " one unit and one area a pass";
  }
}

TEST_F(ProductionTally, AFullUnitTableStopsAfterAPassAndGoesOnAtTheStoredUnit) {
  FillRandomWar(UNIT_SLOTS, 9);
  // The table must hold more than two passes' worth of ids, or the second pass below could finish
  // the unit stage.
  ASSERT_GE(UnitLimit(), 11000u);
  AiTurnWords w{};
  w.words[0] = 1;
  w = AiTallyForces(PLAYER_GER, w);
  EXPECT_EQ(w.words[0], 2u);
  // Word 1 holds the next id to count: from 1, a pass of 3000 leaves 3001 and the second leaves
  // 6001, while word 0 stays at 2 as long as units remain.
  EXPECT_EQ(w.words[1], 1 + AI_TALLY_UNITS_PER_PASS);
  w = AiTallyForces(PLAYER_GER, w);
  EXPECT_EQ(w.words[0], 2u);
  EXPECT_EQ(w.words[1], 1 + 2 * AI_TALLY_UNITS_PER_PASS);
}

}  // namespace
