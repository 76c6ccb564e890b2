// Repairs, airborne drops, the front-neighbour choice and the single
// reinforcing move on a small map with the rules' own movement, supply and
// battles; the enemy's attack potential scripted through the estimate hook.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ai/shared/repair/repairs.h"
#include "ai/shared/threat/threat_measures.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/hooks/ai_hooks.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Scripted answers for the enemy's attack potential: winAt overrides win for the areas it lists,
// and calls counts the estimates made, which is how a test sees whether a result was reused.
struct ScriptedThreat {
  int32_t win = 0;
  std::map<uint32_t, int32_t> winAt;  // by area
  int calls = 0;
};
ScriptedThreat gThreat;

// Stands in for the combat estimate and looks at nothing but the area. Both loss outputs are set
// to 0, so the returned percentage alone carries the script.
int32_t ThreatEstimate(uint32_t, uint32_t area, int32_t* dealt, int32_t* taken, uint32_t, int32_t, const uint32_t*,
                       int32_t) {
  ++gThreat.calls;
  *dealt = 0;
  *taken = 0;
  const auto it = gThreat.winAt.find(area);
  return it != gThreat.winAt.end() ? it->second : gThreat.win;
}

// Each value handed to the move mode hook, in call order, so a test can check that the mode was
// set and then put back.
std::vector<uint32_t> gModeChoices;

// Soviet land 1 - 2 - 3 in a row, 4 beside 1; German 5 beside 3 with a
// German infantry able to reach 1 .. 4; sea 8 beside 1. The Soviet Union
// banks its supply: each repair step costs 5.
class Repairs : public GarrisonMap {
 protected:
  // Also called again inside the table-driven tests after ClearGameTables, so it must rebuild
  // everything a case depends on, scripted threat and recorded modes included.
  void SetUp() override {
    GarrisonMap::SetUp();
    gThreat = ScriptedThreat{};
    gModeChoices.clear();
    // The reset has to come before the assignment below, or it would wipe the scripted estimate.
    ResetAiHooks();
    gAiHooks.EstimateCombat = ThreatEstimate;
    for (uint32_t a = 1; a <= 4; ++a) Area(a, PLAYER_SOV, 2);
    Link(1, 2);
    Link(2, 3);
    Link(1, 4);
    Area(5, PLAYER_GER, 2);
    Link(3, 5);
    Area(8, PLAYER_NONE, AREA_KIND_SEA);
    Link(1, 8);
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) SetTypeValue(t, ATTR_SPEED, 4);
    enemy_ = Unit(UNIT_INFANTRY, PLAYER_GER, 5);
    gPlayers[PLAYER_SOV].words[OPTION_ADVANCED_SUPPLY] = 1;
    // At 5 a step this pays for 200 repair steps, so supply never limits a test that doesn't lower
    // it.
    gBankedSupply[PLAYER_SOV] = 1000;
    gCurrentPlayer = PLAYER_SOV;
    WideCopyN(gAreas[1].name, AREA_NAME_CHARS, u"Minsk");
    WideCopyN(gUnitTypeNames[UNIT_RAIL_LINE], 32, u"Rail");
    gInterfaceHooks.SetMoveModeChoice = [](uint32_t c) { gModeChoices.push_back(c); };
  }
  void TearDown() override {
    ResetAiHooks();
    GarrisonMap::TearDown();
  }
  // Writes the damage straight into the record, without any battle; callers run Recount once all
  // their units are placed.
  static uint32_t Damaged(uint32_t type, uint32_t area, int32_t damage, uint32_t owner = PLAYER_SOV) {
    const uint32_t id = Unit(type, owner, area);
    gUnits[id].damage = damage;
    return id;
  }
  uint32_t enemy_ = 0;
};

// Each paid step removes one point of damage and logs one message. Rail with n 10 takes 3 + 1 + 2
// = 6 steps and so 6 messages; the wrecked repair takes one step on the line in 1 and two in area
// 2, so 3.
TEST_F(Repairs, RailAndResourceRepairsByTheirCounts) {
  struct Case {
    const char* name;
    void (*op)(uint32_t, uint32_t, int32_t);
    int32_t n;
    int32_t supply;
    std::vector<int32_t> after;  // damage of: wrecked line in 1, light line in 1, line in 2, resource 1, resource 2
    size_t messages;
  };
  const Case cases[] = {
      {"wrecked: one step for the wrecked line, the neighbour fully", AiRepairWreckedRail, 5, 1000, {2, 1, 0, 2, 2}, 3},
      {"wrecked with n 1: never the neighbours", AiRepairWreckedRail, 1, 1000, {2, 1, 2, 2, 2}, 1},
      {"rail: every line of the area fully, then the neighbour", AiRepairRail, 10, 1000, {0, 0, 0, 2, 2}, 6},
      {"rail with n 1: exactly one step", AiRepairRail, 1, 1000, {2, 1, 2, 2, 2}, 1},
      {"rail with no supply: nothing, no message", AiRepairRail, 10, 0, {3, 1, 2, 2, 2}, 0},
      {"resources with n 1: one resource completely", AiRepairResources, 1, 1000, {3, 1, 2, 0, 2}, 2},
      {"resources unpaid after one step", AiRepairResources, 2, 5, {3, 1, 2, 1, 2}, 1},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    const uint32_t ids[] = {Damaged(UNIT_RAIL_LINE, 1, 3), Damaged(UNIT_RAIL_LINE, 1, 1), Damaged(UNIT_RAIL_LINE, 2, 2),
                            Damaged(UNIT_RESOURCE, 1, 2), Damaged(UNIT_RESOURCE, 1, 2)};
    Damaged(UNIT_RAIL_LINE, 1, 3, PLAYER_GER);  // another player's line stays as it is
    // Must follow SetUp, which banks 1000 again. With 5 banked, exactly one step is paid and the
    // resource stops at damage 1.
    gBankedSupply[PLAYER_SOV] = c.supply;
    Recount();
    gAiMessages.clear();
    c.op(1, PLAYER_SOV, c.n);
    std::vector<int32_t> after;
    for (const uint32_t id : ids) after.push_back(gUnits[id].damage);
    EXPECT_EQ(after, c.after) << c.name;
    EXPECT_EQ(gAiMessages.size(), c.messages) << c.name;
  }
  // Reads the messages left by the last case, so that case must stay a resource repair with at
  // least one paid step. The empty check turns a missing message into a failed comparison instead
  // of an out-of-range read.
  EXPECT_EQ(gAiMessages.empty() ? std::u16string() : gAiMessages[0], u",Soviet Union Resource repairing at Minsk");
}

// The line is Soviet but stands in German area 5, so owning the unit is not enough: both repairs
// leave it alone and log nothing.
TEST_F(Repairs, RailRepairsOnlyInTheirOwnersArea) {
  const uint32_t line = Damaged(UNIT_RAIL_LINE, 5, 2);
  Recount();
  AiRepairRail(5, PLAYER_SOV, 5);
  AiRepairWreckedRail(5, PLAYER_SOV, 5);
  EXPECT_EQ(gUnits[line].damage, 2);
  EXPECT_TRUE(gAiMessages.empty());
}

TEST_F(Repairs, PassRepairsWhereSafeAndAsksOncePerArea) {
  const uint32_t safeA = Damaged(UNIT_RAIL_LINE, 2, 3);
  const uint32_t safeB = Damaged(UNIT_RAIL_LINE, 2, 2);
  const uint32_t exposed = Damaged(UNIT_RAIL_LINE, 3, 2);
  const uint32_t factory = Damaged(UNIT_FACTORY, 2, 2);
  const uint32_t exposedFactory = Damaged(UNIT_FACTORY, 3, 1);
  gThreat.win = 10;
  // One above the limit of 60, so area 3 is refused while area 2 at 10 is repaired.
  gThreat.winAt[3] = 61;
  Recount();

  gYear = 1939;
  gTurn = 1;
  AiRepairPass(PLAYER_SOV);
  EXPECT_EQ(gUnits[safeA].damage, 3) << "nothing in the first turn of 1939";
  // The first turn is turned away before any threat is estimated, not after.
  EXPECT_EQ(gThreat.calls, 0);

  gTurn = 2;
  AiRepairPass(PLAYER_SOV);
  EXPECT_EQ(gUnits[safeA].damage, 0);
  EXPECT_EQ(gUnits[safeB].damage, 0);
  EXPECT_EQ(gUnits[factory].damage, 0);
  EXPECT_EQ(gUnits[exposed].damage, 2) << "a potential of 61 is not safe";
  EXPECT_EQ(gUnits[exposedFactory].damage, 1);
  EXPECT_EQ(gThreat.calls, 2) << "one estimate for each of the areas 2 and 3 in the whole pass";
  // One message for each step in area 2: 3 + 2 for the lines and 2 for the factory.
  EXPECT_EQ(gAiMessages.size(), 7u);
}

// A potential of 60 still counts as safe and 61 does not. Germany is refused area 82 even at 0,
// and China is accepted even at 100.
TEST_F(Repairs, SafetyByPlayer) {
  struct Case {
    uint32_t player;
    uint32_t area;
    int32_t win;
    bool safe;
  };
  Area(82, PLAYER_GER, 2);
  const Case cases[] = {
      {PLAYER_SOV, 1, 60, true}, {PLAYER_SOV, 1, 61, false}, {PLAYER_GER, 5, 60, true},
      {PLAYER_GER, 82, 0, false}, {PLAYER_CHI, 1, 100, true},
  };
  for (const Case& c : cases) {
    gThreat.win = c.win;
    // Area 1 is asked for the Soviet Union at 60 and then at 61, so no answer may carry over
    // between cases.
    AiClearAttackPotentialCache();
    EXPECT_EQ(AiSafeToRepair(c.area, c.player), c.safe) << c.player << " in " << c.area << " at " << c.win;
  }
}

TEST_F(Repairs, AirborneDropUsesTheSourceOwnersBomberAndAirborne) {
  struct Case {
    const char* name;
    bool bomber, foreignBomber, airborne, reachable;
    int32_t flights;
  };
  const Case cases[] = {
      {"bomber and airborne fly", true, false, true, true, 1},
      {"no bomber: nothing", false, false, true, true, 0},
      {"another player's bomber is not taken", false, true, true, true, 0},
      {"no airborne: nothing", true, false, false, true, 0},
      {"a failed flight leaves the airborne unloaded at home", true, false, true, false, 0},
  };
  for (const Case& c : cases) {
    ClearGameTables();
    SetUp();
    gCurrentPlayer = PLAYER_GER;
    // Area 2 lies two steps from 5 by way of 3, so Speed 4 reaches it and Speed 1 makes the flight
    // fail.
    SetTypeValue(UNIT_HEAVY_BOMBER, ATTR_SPEED, c.reachable ? 4 : 1);
    if (c.bomber) Unit(UNIT_HEAVY_BOMBER, PLAYER_GER, 5);
    if (c.foreignBomber) Unit(UNIT_HEAVY_BOMBER, PLAYER_JAP, 5);
    // Id 0 means no airborne unit in this case, and the checks on its place are skipped.
    const uint32_t para = c.airborne ? Unit(UNIT_AIRBORNE, PLAYER_GER, 5) : 0;
    Recount();
    gAiMessages.clear();
    EXPECT_EQ(AiAirborneDrop(2, 5, 3), c.flights) << c.name;
    EXPECT_EQ(gAiMessages.size(), static_cast<size_t>(c.flights)) << c.name;
    if (para != 0) {
      EXPECT_EQ(gUnits[para].area, c.flights > 0 ? 2u : 5u) << c.name;
      if (c.flights == 0) {
        EXPECT_EQ(CarrierOf(para), 0u) << c.name;
      }
    }
  }
}

// The three calls share one airborne unit, so each refusal must leave it in area 5 for the next.
// The path 5 - 3 - 2 - 1 puts area 2 at distance 2 and area 1 at 3.
TEST_F(Repairs, AirborneAssaultNeedsASourceAtDistanceTwoAndAWar) {
  gCurrentPlayer = PLAYER_GER;
  Unit(UNIT_HEAVY_BOMBER, PLAYER_GER, 5);
  const uint32_t para = Unit(UNIT_AIRBORNE, PLAYER_GER, 5);
  Recount();
  AiAirborneAssault(1, PLAYER_GER);  // air distance 3: no source
  EXPECT_EQ(gUnits[para].area, 5u);
  EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 0);

  AiAirborneAssault(2, PLAYER_GER);  // at distance 2, but no war
  EXPECT_EQ(gUnits[para].area, 5u);

  gNations[1].atWar[PLAYER_GER] = 1;  // the Soviet areas' nation
  AiAirborneAssault(2, PLAYER_GER);
  EXPECT_EQ(gUnits[para].area, 2u);
  EXPECT_EQ(gAreas[2].owner, PLAYER_GER) << "the undefended area falls to the drop";
}

TEST_F(Repairs, FrontNeighbourBordersTheEnemyAndNeverFallsBackToSea) {
  // The sea is made Soviet so that its owner cannot be the reason it is passed over.
  gAreas[8].owner = PLAYER_SOV;
  Recount();
  EXPECT_EQ(AiChooseRetreatArea(1, PLAYER_SOV, PLAYER_GER), 2u) << "of equal margins the earlier slot";
  EXPECT_EQ(AiChooseFrontNeighbour(2, PLAYER_SOV, PLAYER_GER), 3u) << "3 alone borders German land";
  EXPECT_EQ(AiChooseFrontNeighbour(1, PLAYER_SOV, PLAYER_GER), 0u) << "no neighbour of 1 borders German land";
  // With 2 and 4 German, sea 8 is the one Soviet neighbour area 1 has left.
  gAreas[2].owner = PLAYER_GER;
  gAreas[4].owner = PLAYER_GER;
  EXPECT_EQ(AiChooseRetreatArea(1, PLAYER_SOV, PLAYER_GER), 0u) << "only the own sea is left: no land fallback";
}

TEST_F(Repairs, SendUnitToAreaTakesAnEmptyEnemyAreaAndResetsTheMoveMode) {
  gCurrentPlayer = PLAYER_GER;
  gNations[1].atWar[PLAYER_GER] = 1;
  Recount();
  EXPECT_TRUE(gAiGarrisonHooks.AiSendUnitToArea == AiSendUnitToArea) << "no stand-in in the hook";
  EXPECT_TRUE(AiSendUnitToArea(enemy_, 3, 5));
  EXPECT_EQ(gUnits[enemy_].area, 3u);
  EXPECT_EQ(gAreas[3].owner, PLAYER_GER) << "the empty Soviet area is fought for and taken";
  // The mode goes to 1 for the move and back to 0 afterwards.
  EXPECT_EQ(gModeChoices, (std::vector<uint32_t>{1, 0}));

  gModeChoices.clear();
  EXPECT_FALSE(AiSendUnitToArea(enemy_, 3, 5)) << "already there: nothing";
  // A unit already in the target area returns before the mode is touched.
  EXPECT_TRUE(gModeChoices.empty());
  const uint32_t held = Unit(UNIT_INFANTRY, PLAYER_SOV, 1);
  (void)held;
  Recount();
  SetTypeValue(UNIT_INFANTRY, ATTR_SPEED, 1);
  // Clears the movement spent on the first move, so the refusal comes from Speed 1 against the two
  // steps from 3 to 1.
  gUnits[enemy_].movementUsed = 0;
  EXPECT_FALSE(AiSendUnitToArea(enemy_, 1, 5)) << "out of reach";
  EXPECT_EQ(gModeChoices, (std::vector<uint32_t>{1, 0})) << "the choice is back at 0 without a move";
}

}  // namespace
