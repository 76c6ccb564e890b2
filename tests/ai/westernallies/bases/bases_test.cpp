// The bases, deployments and ferry moves on small maps with the rules' own
// moves: which ships go to a base, the submarines' Pacific targets, the
// heavy-bomber ferry stops, the Pacific deployment's target, the island hop
// (one entry a run, the late entries from 1944) and the withdrawal.

#include <gtest/gtest.h>

#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/bases/ferry_moves.h"
#include "ai/westernallies/bases/fleet_bases.h"
#include "ai/westernallies/bases/pacific_deployment.h"
#include "engine/random.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/war_end/surrender.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

constexpr uint32_t kUs = 10;
constexpr uint32_t kBritish = 9;  // the fixture's Western Allied nation

class Bases : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_UN;
    gYear = 1944;
    gPlayerOut[PLAYER_GER] = 0;
    gPlayerOut[PLAYER_JAP] = 0;
    for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_SUBMARINE_FLEET; ++t) SetTypeValue(t, ATTR_SPEED, 8);
    SetTypeValue(UNIT_HEAVY_BOMBER, ATTR_SPEED, 6);
  }
  void TearDown() override {
    gPlayerOut[PLAYER_GER] = 0;
    gPlayerOut[PLAYER_JAP] = 0;
    GarrisonMap::TearDown();
  }
  static uint32_t Ship(uint32_t type, uint32_t nation, uint32_t area) {
    const uint32_t id = Unit(type, PLAYER_UN, area);
    gUnits[id].nation = nation;
    return id;
  }
  static void Sea(std::initializer_list<uint32_t> ids) {
    for (uint32_t s : ids) Area(s, PLAYER_NONE, AREA_KIND_SEA);
  }
};

// --- Fleet bases ---------------------------------------------------------------

// Hawaii (285, a port on 284) and the seas 284 - 283 - 282 in a row; the
// joint target is the sea off Hawaii.
class FleetBases : public Bases {
 protected:
  void SetUp() override {
    Bases::SetUp();
    Sea({284, 283, 282});
    Link(284, 283);
    Link(283, 282);
    Area(285, PLAYER_UN, 2);
    Link(285, 284, 3);
    gAreas[285].portCount = 1;
    gAiJointTargets[0] = 284;
    // Submarines are of a kind of their own, as in the shipped unit data.
    SetTypeValue(UNIT_SUBMARINE_FLEET, ATTR_TYPE_OF_UNIT, 4);
  }
};

TEST_F(FleetBases, Before1944OnlyTheDefaultTargetAndTheFocusAreSet) {
  gYear = 1943;
  gAiJointTargets[0] = 0;
  const uint32_t ship = Ship(UNIT_HEAVY_FLEET, kUs, 282);
  Recount();
  WaFleetsToBases();
  EXPECT_EQ(gAiJointTargets[0], 285u);
  EXPECT_EQ(gAiFocusArea, 285u);
  EXPECT_EQ(gUnits[ship].area, 282u);
}

TEST_F(FleetBases, FromWhichShipsGoToTheJointTarget) {
  const struct {
    const char* name;
    uint32_t type, nation;
    int32_t want;  // the want of its type in 282
    bool germanyOut;
    bool goes;
  } cases[] = {
      {"an American heavy fleet", UNIT_HEAVY_FLEET, kUs, 0, false, true},
      {"a British heavy fleet while Germany fights", UNIT_HEAVY_FLEET, kBritish, 0, false, false},
      {"a British submarine", UNIT_SUBMARINE_FLEET, kBritish, 0, false, true},
      {"a British heavy fleet once Germany is out", UNIT_HEAVY_FLEET, kBritish, 0, true, true},
      {"a ship its area wants", UNIT_HEAVY_FLEET, kUs, 1, false, false},
      {"a want below 0 asks for nothing", UNIT_HEAVY_FLEET, kUs, -1, false, true},
      {"an airgroup is no ship", UNIT_CARRIER_AIRGROUP, kUs, 0, false, false},
  };
  for (const auto& c : cases) {
    SetUp();
    gPlayerOut[PLAYER_GER] = c.germanyOut ? 1 : 0;
    const uint32_t unit = Ship(c.type, c.nation, 282);
    W(282, c.type) = c.want;
    Recount();
    WaFleetsToBases();
    EXPECT_EQ(gUnits[unit].area, c.goes ? 284u : 282u) << c.name;
    EXPECT_EQ(gAiFocusArea, 284u) << c.name;
  }
}

TEST_F(FleetBases, AJointTargetOnLandWithoutAPortSendsTheShipsToItsSea) {
  Area(286, PLAYER_UN, 2);
  Link(286, 283, 3);
  gAiJointTargets[0] = 286;
  const uint32_t ship = Ship(UNIT_HEAVY_FLEET, kUs, 282);
  Recount();
  WaFleetsToBases();
  EXPECT_EQ(gUnits[ship].area, 283u);
}

// --- Submarines ------------------------------------------------------------------

// The Pacific targets 213, 215, 240, 206, and a row of seas 186 .. 205
// ending beside 206 (area x lies 206 - x steps from it).
class Submarines : public Bases {
 protected:
  void SetUp() override {
    Bases::SetUp();
    Sea({213, 215, 240, 206});
    for (uint32_t s = 186; s <= 205; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      if (s > 186) Link(s - 1, s);
    }
    Link(205, 206);
    SetTypeValue(UNIT_SUBMARINE_FLEET, ATTR_SPEED, 20);
    gNations[2].atWar[PLAYER_UN] = 1;
    SeedTwister(gRandom, 7);
  }
  // The want each target will draw: the same draws on a copy.
  static int32_t WantOf206() {
    MersenneTwister copy = gRandom;
    int32_t want = 0;
    for (int i = 0; i < 4; ++i) want = RandomBelow(copy, 2);
    return want;
  }
  void SeedUntil206Wants(int32_t want) {
    for (uint32_t seed = 1; seed < 100; ++seed) {
      SeedTwister(gRandom, seed);
      if (WantOf206() == want) return;
    }
  }
};

TEST_F(Submarines, WhichSubmarinesGoToAPacificTargetThatWantsOne) {
  const struct {
    const char* name;
    uint32_t nation, area;
    bool germanyOut;
    bool goes;
  } cases[] = {
      {"a British one 3 steps away", kBritish, 203, false, true},
      {"an American one within 5 steps stays", kUs, 203, false, false},
      {"an American one 10 steps away", kUs, 196, false, true},
      {"a British one once Germany is out", kBritish, 196, true, false},
      {"one 18 steps away is too far", kBritish, 188, false, false},
      {"one 17 steps away", kBritish, 189, false, true},
  };
  for (const auto& c : cases) {
    SetUp();
    SeedUntil206Wants(1);
    gPlayerOut[PLAYER_GER] = c.germanyOut ? 1 : 0;
    const uint32_t sub = Ship(UNIT_SUBMARINE_FLEET, c.nation, c.area);
    gUnits[sub].supplied = 1;
    Recount();
    WaSubmarineDeployment();
    EXPECT_EQ(AiGarrisonWant(206, UNIT_SUBMARINE_FLEET), 1) << c.name;
    EXPECT_EQ(gUnits[sub].area == 206, c.goes) << c.name << ": in " << gUnits[sub].area;
  }
}

TEST_F(Submarines, NothingGoesToAPacificTargetWithoutTheWarOrTheWant) {
  for (bool atWar : {false, true}) {
    SetUp();
    SeedUntil206Wants(0);
    gNations[2].atWar[PLAYER_UN] = atWar ? 1 : 0;
    const MersenneTwister before = gRandom;
    const uint32_t sub = Ship(UNIT_SUBMARINE_FLEET, kBritish, 203);
    gUnits[sub].supplied = 1;
    Recount();
    WaSubmarineDeployment();
    EXPECT_EQ(gUnits[sub].area, 203u) << atWar;
    // Without the war no want is drawn at all.
    EXPECT_EQ(before.next == gRandom.next && before.left == gRandom.left, !atWar) << atWar;
  }
}

// --- The heavy-bomber ferry ---------------------------------------------------------

// Canada (319) - Greenland (1) - Iceland (18) - England (25), all Western
// Allied land in a row; no Scotland.
class BomberFerry : public Bases {
 protected:
  void SetUp() override {
    Bases::SetUp();
    gYear = 1942;
    for (uint32_t a : {319u, 1u, 18u, 25u}) Area(a, PLAYER_UN, 2);
    Link(319, 1);
    Link(1, 18);
    Link(18, 25);
    gAiPosture[PLAYER_UN] = 40;
  }
};

TEST_F(BomberFerry, AFerryStopsBombersGoHomeOnlyWhenItsOwnSupplyRunsShort) {
  const struct {
    const char* name;
    int32_t supplyIn18;
    int32_t bombersLeftIn18;
  } cases[] = {
      {"Iceland holds supply for its bombers", 2, 2},
      {"Iceland has none", 0, 0},
  };
  for (const auto& c : cases) {
    SetUp();
    Unit(UNIT_HEAVY_BOMBER, PLAYER_UN, 1);  // Greenland has no supply for it
    Units(UNIT_HEAVY_BOMBER, PLAYER_UN, 18, 2);
    Units(UNIT_SUPPLY, PLAYER_UN, 18, static_cast<uint32_t>(c.supplyIn18));
    Recount();
    WaHeavyBomberMoves();
    EXPECT_EQ(Here(1, PLAYER_UN, UNIT_HEAVY_BOMBER), 0) << c.name;
    EXPECT_EQ(Here(18, PLAYER_UN, UNIT_HEAVY_BOMBER), c.bombersLeftIn18) << c.name;
  }
}

TEST_F(BomberFerry, NothingFliesOnceThePostureShowsGermanyOut) {
  gAiPosture[PLAYER_UN] = 99;
  Unit(UNIT_HEAVY_BOMBER, PLAYER_UN, 1);
  Recount();
  WaHeavyBomberMoves();
  EXPECT_EQ(Here(1, PLAYER_UN, UNIT_HEAVY_BOMBER), 1);
}

// --- The Pacific deployment ---------------------------------------------------------

TEST_F(Bases, ThePacificDeploymentAimsAt295WhileJapaneseCarrierAirReachesHawaii) {
  Sea({284, 283});
  Link(284, 283);
  Area(285, PLAYER_UN, 2);
  Link(285, 284, 3);
  SetTypeValue(UNIT_CARRIER_AIRGROUP, ATTR_SPEED, 4);
  const struct {
    int32_t year;
    bool atWar, japaneseCarrier;
    uint32_t focus;
  } cases[] = {{1943, true, false, 285}, {1943, true, true, 295}, {1943, false, true, 7}, {1945, true, false, 285}};
  for (const auto& c : cases) {
    gYear = c.year;
    gAiFocusArea = 7;
    gAiNationFilter = 0;
    gNations[2].atWar[PLAYER_UN] = c.atWar ? 1 : 0;
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (IsLiveUnit(id)) DeleteUnit(id, false, false);
    }
    if (c.japaneseCarrier) LoadOnto(Unit(UNIT_CARRIER_FLEET, PLAYER_JAP, 283), Unit(UNIT_CARRIER_AIRGROUP, PLAYER_JAP, 283));
    Recount();
    WaPacificDeployment();
    EXPECT_EQ(gAiFocusArea, c.focus) << c.year << c.atWar << c.japaneseCarrier;
    EXPECT_EQ(gAiNationFilter, c.atWar ? kUs : 0u);
  }
}

// --- The island hop toward 295 ------------------------------------------------------

// Route entry 3 (280 from 285 over 279, used before 1944 only; 285 puts to
// sea at 281 beside 279) and entry 12 (241 from 239 over 240, used
// throughout), each with two transports in each of its seas and two
// infantry waiting at its source.
class IslandHop : public Bases {
 protected:
  void SetUp() override {
    Bases::SetUp();
    gYear = 1943;
    gNations[kUs].atWar[PLAYER_JAP] = 1;
    Area(281, PLAYER_NONE, AREA_KIND_SEA);
    for (auto [to, from, sea] : {std::tuple{280u, 285u, 279u}, std::tuple{241u, 239u, 240u}}) {
      Area(sea, PLAYER_NONE, AREA_KIND_SEA);
      Area(to, PLAYER_UN, 2);
      Area(from, PLAYER_UN, 2);
      Link(to, sea, 3);
      if (from != 285) Link(from, sea, 3);
      Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, sea, 2);
      Units(UNIT_INFANTRY, PLAYER_UN, from, 2);
    }
    Link(285, 281, 3);
    Link(281, 279);
    Units(UNIT_TRANSPORT_FLEET, PLAYER_UN, 281, 2);
    Recount();
  }
};

TEST_F(IslandHop, OneEntryShipsPerRunAndTheEarlyEntriesEndIn1944) {
  const struct {
    int32_t year;
    int32_t at280, at241;
  } cases[] = {{1943, 2, 0}, {1944, 0, 2}};
  for (const auto& c : cases) {
    SetUp();
    gYear = c.year;
    WaGatherAt295();
    EXPECT_EQ(Here(280, PLAYER_UN, UNIT_INFANTRY), c.at280) << c.year;
    EXPECT_EQ(Here(241, PLAYER_UN, UNIT_INFANTRY), c.at241) << c.year;
  }
}

TEST_F(IslandHop, NothingShipsWhileTheUnitedStatesAreAtPeaceWithJapan) {
  gNations[kUs].atWar[PLAYER_JAP] = 0;
  WaGatherAt295();
  EXPECT_EQ(Here(280, PLAYER_UN, UNIT_INFANTRY), 0);
}

TEST_F(IslandHop, TheConvoyLaidIsClearedByItsOwnKey) {
  // A transport of another route keeps its key.
  const uint32_t other = Unit(UNIT_TRANSPORT_FLEET, PLAYER_UN, 240);
  gUnits[other].convoyRoute = 239 * 1000 + 240;
  WaGatherAt295();
  ASSERT_EQ(Here(280, PLAYER_UN, UNIT_INFANTRY), 2);
  for (uint32_t sea : {281u, 279u}) {
    for (uint32_t id : UnitsIn(sea, PLAYER_UN, UNIT_TRANSPORT_FLEET)) EXPECT_EQ(gUnits[id].convoyRoute, 0u) << id;
  }
  EXPECT_EQ(gUnits[other].convoyRoute, 239u * 1000 + 240);
}

// --- The withdrawal --------------------------------------------------------------------

// The six Pacific areas the forces leave once Japan is out, each beside the
// Eastern Seaboard (317), in AI theatre 6, with three infantry.
class Withdrawal : public Bases {
 protected:
  void SetUp() override {
    Bases::SetUp();
    Area(317, PLAYER_UN, 2);
    for (uint32_t a : {216u, 373u, 241u, 253u, 283u, 212u}) {
      Area(a, PLAYER_UN, 2);
      gAreas[a].theatre = 6;
      Link(a, 317);
      Units(UNIT_INFANTRY, PLAYER_UN, a, 3);
    }
    gPlayerOut[PLAYER_JAP] = 1;
    Recount();
  }
};

TEST_F(Withdrawal, EachPacificAreaIsAskedForTheWholeDoubledCount) {
  WaRedeployFromPacific(UNIT_INFANTRY, 1);
  EXPECT_EQ(Here(317, PLAYER_UN, UNIT_INFANTRY), 12);
}

TEST_F(Withdrawal, TheSurplusBeyondTwoInfantryLeavesDoubledAndOnlyWhileGermanyFights) {
  for (bool germanyOut : {true, false}) {
    SetUp();
    for (uint32_t a : {216u, 373u, 253u, 283u, 212u}) {
      for (uint32_t id : UnitsIn(a, PLAYER_UN, UNIT_INFANTRY)) DeleteUnit(id, false, false);
    }
    Recount();
    gPlayerOut[PLAYER_GER] = germanyOut ? 1 : 0;
    WaPacificWithdrawal();
    // Three infantry in theatre 6: a surplus of one, asked for twice over
    // with Japan out.
    EXPECT_EQ(Here(317, PLAYER_UN, UNIT_INFANTRY), germanyOut ? 0 : 2) << germanyOut;
    EXPECT_EQ(Here(241, PLAYER_UN, UNIT_INFANTRY), germanyOut ? 3 : 1) << germanyOut;
  }
}

}  // namespace
