// Attack consequences and the capture of areas: an area changing hands with
// what goes with it, a capital, a nation's last areas, the offer to hand a
// liberated area back, the wars and instant defenders an attack sets off.

#include <gtest/gtest.h>

#include "rules/economy/production.h"

#include <string>

#include "capture_fixture.h"
#include "rules/combat/capture.h"
#include "rules/combat/combat_hooks.h"
#include "rules/economy/production.h"
#include "rules/movement/area_distance.h"
#include "rules/turn/replay_recorder.h"

namespace {

// Checks what a capture or an attack changes by setting a few records on the front, making a call
// and reading the globals back. CaptureTest covers ChangeAreaOwner and CheckCountrySurrender;
// AttackConsequenceTest builds on it with a neutral nation and covers war flags, mobilisation and
// instant defenders. The replay recorder is started after the front is set up and freed before it
// is torn down, because the capture of a land area is recorded in it. Tests that run several cases
// on the same areas put owners, pools and counters back themselves.
class CaptureTest : public CombatFront {
 protected:
  void SetUp() override {
    CombatFront::SetUp();
    InitReplayRecorder();
    gNations[1].originalController = PLAYER_GER;
    gNations[3].originalController = PLAYER_SOV;
    gNations[9].originalController = PLAYER_UN;
  }
  void TearDown() override {
    FreeReplayRecorder();
    CombatFront::TearDown();
  }

  // A unit of the owner under construction for the area.
  static uint32_t Building(uint32_t type, uint32_t owner, uint32_t area, uint32_t toPay) {
    const uint32_t u = CreateUnits(type, owner, owner == PLAYER_SOV ? 3 : 1, area, true, true, 0);
    gUnits[u].buildRemaining = toPay;
    return u;
  }
};

// One unit for each fate: installations on the map pass to the captor with damage 2, the old
// owner's other units are lost, and the captor's own infantry stays. Of the units being built, the
// rail line passes and owes one more, 2 becoming 3, while the factory and the artillery are lost.
TEST_F(CaptureTest, TakingALandAreaHandsOverInstallationsAndDestroysForeignUnits) {
  AreaRecord& a = gAreas[3];
  a.fort = 2;
  a.partisans = 3;
  // Half of 9, rounded down, is 4. Area 2 receives it and area 4 gets nothing, so the rest is
  // lost.
  a.popPool = 9;
  // The bound checked later comes from the two resource units, half of which is 1, not from this
  // pool of 5.
  a.resPool = 5;
  a.ownerChangeWord = 7;
  const uint32_t rail = Unit(UNIT_RAIL_LINE, PLAYER_GER, 3);  // the fixture's rail line is another
  const uint32_t resource1 = Unit(UNIT_RESOURCE, PLAYER_GER, 3);
  const uint32_t resource2 = Unit(UNIT_RESOURCE, PLAYER_GER, 3);
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 3);
  const uint32_t transport = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  const uint32_t cargo = Unit(UNIT_ARMOR, PLAYER_GER, 3);
  // The armor is cargo, so its loss shows that what a transport carries goes down with it.
  LoadOnto(transport, cargo);
  const uint32_t soviet = Unit(UNIT_INFANTRY, PLAYER_SOV, 3);
  const uint32_t railBuilt = Building(UNIT_RAIL_LINE, PLAYER_GER, 3, 2);
  const uint32_t factoryBuilt = Building(UNIT_FACTORY, PLAYER_GER, 3, 2);
  const uint32_t artilleryBuilt = Building(UNIT_ARTILLERY, PLAYER_GER, 3, 1);
  // Fills the distance cache; otherwise the zero expected after the capture would prove nothing.
  EXPECT_GT(AreaDistance(1, 3, MOVE_MODE_AIR, 0, 0), 0);
  const int32_t eventsBefore = gReplayRecorder.eventCount;
  const std::set<uint32_t> before = LiveUnits();

  ChangeAreaOwner(3, PLAYER_SOV, false);

  EXPECT_EQ(a.owner, PLAYER_SOV);
  EXPECT_EQ(a.originalOwner, PLAYER_GER);
  EXPECT_EQ(a.fort, 1u);
  EXPECT_EQ(a.partisans, 0);
  EXPECT_EQ(a.ownerChangeWord, 0u);
  EXPECT_EQ(a.popPool, 0u);
  EXPECT_EQ(gAreas[2].popPool, 4u) << "half the pool goes to the old owner's neighbour of the same nation";
  EXPECT_EQ(gAreas[4].popPool, 0u) << "only the first such neighbour";
  EXPECT_LE(a.resPool, 1u) << "at most half the resource units";
  for (uint32_t u : {rail, resource1, resource2}) {
    SCOPED_TRACE(u);
    ASSERT_TRUE(IsLiveUnit(u));
    EXPECT_EQ(gUnits[u].owner, PLAYER_SOV);
    EXPECT_EQ(gUnits[u].damage, 2);
    EXPECT_EQ(gUnits[u].damage2, 2u);
    EXPECT_EQ(gUnits[u].nation, 3u) << "the new owner's active nation";
  }
  EXPECT_FALSE(IsLiveUnit(infantry));
  EXPECT_FALSE(IsLiveUnit(transport));
  EXPECT_FALSE(IsLiveUnit(cargo));
  EXPECT_TRUE(IsLiveUnit(soviet));
  EXPECT_EQ(gUnits[railBuilt].owner, PLAYER_SOV);
  EXPECT_EQ(gUnits[railBuilt].buildRemaining, 3u) << "one more to pay";
  EXPECT_FALSE(IsLiveUnit(factoryBuilt));
  EXPECT_FALSE(IsLiveUnit(artilleryBuilt));
  EXPECT_EQ(gReplayRecorder.eventCount, eventsBefore + 1);
  EXPECT_EQ(CachedAreaDistance(1, 3, MOVE_MODE_AIR), 0) << "the distance cache forgot the area";
  EXPECT_NE(std::find(gCombatLog.sentAreas.begin(), gCombatLog.sentAreas.end(), 3u), gCombatLog.sentAreas.end());
  // Every unit that went was recorded as gone; nothing else changed.
  for (uint32_t u : before) {
    if (!IsLiveUnit(u)) {
      EXPECT_NE(std::find(gHookLog.gone.begin(), gHookLog.gone.end(), u), gHookLog.gone.end()) << u;
    }
  }
  ExpectUnitsAccountedFor();
}

// The neighbour must match the old owner in both player and nation: the third case keeps nation 1
// and still gets nothing. Of 7 the neighbour gets 3, the half rounded down, and area 6 is left
// with 0 in every case.
TEST_F(CaptureTest, ThePopulationPoolHalvesIntoOneNeighbourOfTheOldOwnerOrIsLost) {
  struct Case {
    const char* what;
    uint32_t neighbourOwner;
    uint32_t neighbourNation;
    uint32_t kept;  // what the neighbour receives of a pool of 7
  };
  const Case cases[] = {
      {"old owner, same nation", PLAYER_GER, 1, 3},
      {"old owner, another nation", PLAYER_GER, 9, 0},
      {"another owner", PLAYER_JAP, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The capture in the previous case left area 6 Soviet and may have filled area 5's pool, so
    // both start again as German and empty.
    for (uint32_t a : {5u, 6u}) {
      gAreas[a].owner = PLAYER_GER;
      gAreas[a].popPool = 0;
    }
    gAreas[5].owner = c.neighbourOwner;
    gAreas[5].nation = c.neighbourNation;
    gAreas[6].popPool = 7;
    // Area 6's land neighbours are 5 and 7 (Soviet).
    ChangeAreaOwner(6, PLAYER_SOV, false);
    EXPECT_EQ(gAreas[5].popPool, c.kept);
    EXPECT_EQ(gAreas[6].popPool, 0u);
    gAreas[5].nation = 1;
  }
}

TEST_F(CaptureTest, ASeaAreaKeepsItsOwnerButTheCachesForgetIt) {
  EXPECT_GT(AreaDistance(10, 12, MOVE_MODE_NAVAL, 0, 0), 0);
  ChangeAreaOwner(12, PLAYER_SOV, false);
  EXPECT_EQ(gAreas[12].owner, PLAYER_NONE);
  EXPECT_EQ(CachedAreaDistance(10, 12, MOVE_MODE_NAVAL), 0);
  EXPECT_EQ(gReplayRecorder.eventCount, 0);
}

TEST_F(CaptureTest, TakingTheFrenchCapitalSetsUpVichy) {
  for (uint32_t id : {62u, 63u, 64u}) {
    Area(id, PLAYER_UN, 2);
    gAreas[id].nation = 11;
  }
  // Nation 21 starts under the Western Allies, so its change to the Neutral player is visible.
  // Area 62 alone is taken; the other two areas of nation 11 are left as they are.
  gNations[11].controller = PLAYER_UN;
  gNations[21].controller = PLAYER_UN;
  gYear = 1940;
  ChangeAreaOwner(62, PLAYER_GER, false);
  EXPECT_EQ(gAreas[62].owner, PLAYER_GER);
  EXPECT_EQ(gVichyCreated, 1);
  EXPECT_EQ(gNations[21].controller, PLAYER_NEU);
  EXPECT_NE(std::find(gCombatLog.usReadiness.begin(), gCombatLog.usReadiness.end(), 4), gCombatLog.usReadiness.end());
}

TEST_F(CaptureTest, ANationSurrendersWhenItsLastListedAreasFallAndOnlyOnce) {
  for (uint32_t id : {8u, 9u}) {
    Area(id, PLAYER_SOV, 2);
    gAreas[id].nation = 3;
  }
  Link(7, 8);
  Link(8, 9);
  // The target lists three areas and fires when just one is still held: losing 7 leaves 8 and 9,
  // which is one too many, and losing 8 leaves only 9.
  SurrenderTarget& t = gSurrenderTargetTable.entries[0];
  gSurrenderTargetTable.count = 1;
  t.player = PLAYER_SOV;
  t.areas[0] = 7;
  t.areas[1] = 8;
  t.areas[2] = 9;
  t.nation = 3;
  WideCopyN(t.text, 128, u"The Soviet Union asks for terms");
  gCountrySurrenderTable.count = 2;
  int32_t* byNation = gCountrySurrenderTable.entries[0];
  byNation[0] = 1;
  byNation[1] = 3;
  byNation[2] = 0;  // any type
  byNation[3] = 3;  // units of nation 3
  // An entry whose first field is 2 picks units by type and area: armor in area 9, the area
  // standing in field 4.
  int32_t* byArea = gCountrySurrenderTable.entries[1];
  byArea[0] = 2;
  byArea[1] = 3;
  byArea[2] = UNIT_ARMOR;
  byArea[4] = 9;

  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_SOV, 9);
  gUnits[infantry].nation = 3;
  // Same player, type and area as the infantry above; only the nation differs, which is what
  // spares it.
  const uint32_t foreign = Unit(UNIT_INFANTRY, PLAYER_SOV, 9);
  gUnits[foreign].nation = 9;
  const uint32_t factory = Unit(UNIT_FACTORY, PLAYER_SOV, 9);
  gUnits[factory].nation = 3;
  // This armor belongs to nation 9, so the entry for nation 3 cannot take it and its loss proves
  // the entry by area.
  const uint32_t armorBuilt = CreateUnits(UNIT_ARMOR, PLAYER_SOV, 9, 9, true, true, 0);
  const uint32_t fleet = Unit(UNIT_HEAVY_FLEET, PLAYER_SOV, 12);
  gUnits[fleet].nation = 3;

  // The owner is written directly instead of through ChangeAreaOwner, so that nothing but the
  // surrender check acts on the units.
  gAreas[7].owner = PLAYER_GER;
  CheckCountrySurrender(7, PLAYER_SOV);
  EXPECT_EQ(gMessageList.count, 0) << "two listed areas still held";
  EXPECT_TRUE(IsLiveUnit(infantry));

  gAreas[8].owner = PLAYER_GER;
  CheckCountrySurrender(8, PLAYER_SOV);
  EXPECT_EQ(Messages(), std::vector<std::u16string>{u"The Soviet Union asks for terms"});
  ASSERT_EQ(gCombatLog.peerLines.size(), 1u);
  EXPECT_FALSE(IsLiveUnit(infantry)) << "units of the nation in the defender's land";
  EXPECT_FALSE(IsLiveUnit(fleet)) << "and at sea";
  EXPECT_TRUE(IsLiveUnit(foreign)) << "units of another nation stay";
  EXPECT_TRUE(IsLiveUnit(factory)) << "installations stay";
  EXPECT_FALSE(IsLiveUnit(armorBuilt)) << "armor being built in a listed area";
  // Clearing the player marks the target as used, so the same call again adds no message.
  EXPECT_EQ(t.player, 0);

  CheckCountrySurrender(8, PLAYER_SOV);
  EXPECT_EQ(gMessageList.count, 1) << "the rule fires once";
  ExpectUnitsAccountedFor();
}

TEST_F(CaptureTest, APersonMayHandALiberatedAreaBackToItsController) {
  // Area 5 of nation 9 (the Western Allies') held by Germany, freed by China.
  gAreas[5].nation = 9;
  gAreas[5].owner = PLAYER_GER;
  struct Case {
    const char* what;
    int32_t computer;
    int32_t answer;
    uint32_t owner;
    bool asked;
  };
  // Answer 0 hands the area back and 1 keeps it. The computer's case has answer 0 as well, so
  // keeping the area shows that the answer was not consulted.
  const Case cases[] = {
      {"a person keeps it", 0, 1, PLAYER_CHI, true},
      {"a person hands it back", 0, 0, PLAYER_UN, true},
      {"the computer keeps it unasked", 1, 0, PLAYER_CHI, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gAreas[5].owner = PLAYER_GER;
    gPlayers[PLAYER_CHI].words[OPTION_COMPUTER_CONTROLLED] = c.computer;
    gCombatLog.answer = c.answer;
    gCombatLog.questions = 0;
    const uint32_t liberator = Unit(UNIT_INFANTRY, PLAYER_CHI, 5);
    // A home area decides where a liberator goes after the hand-back; 0 means it has none, and
    // moving there would take the unit off the map.
    gUnits[liberator].homeArea = 4;
    const uint32_t homeless = Unit(UNIT_ARMOR, PLAYER_CHI, 5);
    gUnits[homeless].homeArea = 0;
    ChangeAreaOwner(5, PLAYER_CHI, false);
    EXPECT_EQ(gAreas[5].owner, c.owner);
    EXPECT_EQ(gCombatLog.questions, c.asked ? 1u : 0u);
    const bool handedBack = c.owner == PLAYER_UN;
    EXPECT_EQ(gUnits[liberator].area, handedBack ? 4u : 5u) << "the liberators go home";
    ASSERT_TRUE(IsLiveUnit(homeless)) << "a liberator without a home stays, not lost";
    EXPECT_EQ(gUnits[homeless].area, 5u);
    ExpectUnitsAccountedFor();
    DeleteUnit(liberator, false, false);
    DeleteUnit(homeless, false, false);
  }
}

// Adds a neutral nation with two areas, so that an attack on one can be seen to reach the other.
// Area 7 gets population 2, from which the mobilisation test works out its militia.
class AttackConsequenceTest : public CaptureTest {
 protected:
  void SetUp() override {
    CaptureTest::SetUp();
    // Neutral nation 30 in areas 40 and 41.
    for (uint32_t id : {40u, 41u}) {
      Area(id, PLAYER_NEU, 2);
      gAreas[id].nation = 30;
    }
    gNations[30].controller = PLAYER_NEU;
    gAreas[7].population = 2;
  }
};

TEST_F(AttackConsequenceTest, TheFirstAttackOnAnAreaSetsTheWarFlagsAndASecondChangesNone) {
  ApplyAttackConsequences(40, PLAYER_GER, true);
  for (uint32_t id : {40u, 41u}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(gAreas[id].atWar, 1) << "every area of the attacked neutral";
    EXPECT_EQ(gAreas[id].warFlags[PLAYER_GER], 1);
    EXPECT_EQ(gAreas[id].warFlags[PLAYER_SOV], 0);
  }
  ApplyAttackConsequences(40, PLAYER_SOV, true);
  EXPECT_EQ(gAreas[40].warFlags[PLAYER_SOV], 0) << "already at war: no new flag";

  // A player's land: the flags also go to Japan, on Germany's side, and both the defender's player
  // state and its nation are marked.
  ApplyAttackConsequences(7, PLAYER_GER, true);
  EXPECT_EQ(gAreas[7].warFlags[PLAYER_GER], 1);
  EXPECT_EQ(gAreas[7].warFlags[PLAYER_JAP], 1) << "the attacker's whole side";
  EXPECT_EQ(gAreas[7].warFlags[PLAYER_UN], 0);
  EXPECT_EQ(gPlayerStates[PLAYER_SOV].attackedBy[PLAYER_GER], 1);
  EXPECT_EQ(gNations[3].atWar[PLAYER_GER], 1) << "the attacked nation is at war with the attacker's side";
  EXPECT_EQ(gNations[3].atWar[PLAYER_JAP], 1);
  EXPECT_EQ(gNations[3].hostile, 1);
}

TEST_F(AttackConsequenceTest, ScenarioRulesMakeOtherPlayersHostile) {
  // GO_HOSTILE: an attack by Germany on nation 30 sets the Western Allies'
  // land and nations against Germany. CAUSE_WAR: Germany's attack on the
  // Soviet Union puts the Soviet nations at war with the Western Allies.
  Area(42, PLAYER_UN, 2);
  gAreas[42].nation = 9;
  gNationPlayer[9] = PLAYER_UN;
  gNationPlayer[3] = PLAYER_SOV;
  // Row 30 is the attacked nation; its first field is the player who turns hostile and its second
  // the attacker that sets this off.
  gGoHostileTable[30][0] = PLAYER_UN;
  gGoHostileTable[30][1] = PLAYER_GER;
  // Entry 0 holds the attacker, the attacked player and the player to be at war with in fields 1
  // to 3; nationMarks names the nation it applies to.
  CauseWarTable& cw = gCauseWarTable;
  cw.count = 1;
  cw.fields[0][0] = 1;
  cw.fields[1][0] = PLAYER_GER;
  cw.fields[2][0] = PLAYER_SOV;
  cw.fields[3][0] = PLAYER_UN;
  cw.nationMarks[0][3] = 1;

  // Japan strikes first to show that the rule ignores it. That attack already puts both areas of
  // nation 30 at war, so the German one on 41 shows that the rule does not need a first attack.
  ApplyAttackConsequences(40, PLAYER_JAP, true);
  EXPECT_EQ(gNations[9].atWar[PLAYER_JAP], 0) << "GO_HOSTILE names its attacker";
  ApplyAttackConsequences(41, PLAYER_GER, true);
  EXPECT_EQ(gNations[30].hostile, 1);
  EXPECT_EQ(gNations[30].atWar[PLAYER_GER], 1);
  EXPECT_EQ(gAreas[42].warFlags[PLAYER_GER], 1);
  EXPECT_EQ(gNations[9].hostile, 1);
  EXPECT_EQ(gNations[9].atWar[PLAYER_GER], 1);

  ApplyAttackConsequences(7, PLAYER_GER, true);
  EXPECT_EQ(gNations[3].atWar[PLAYER_UN], 1);
  EXPECT_EQ(gNations[3].atWar[PLAYER_GER], 1);
  // Reset so that a second firing would be seen; Japan is Germany's ally but not the attacker the
  // entry names.
  gNations[3].atWar[PLAYER_UN] = 0;
  ApplyAttackConsequences(7, PLAYER_JAP, true);
  EXPECT_EQ(gNations[3].atWar[PLAYER_UN], 0) << "CAUSE_WAR names its attacker";
}

TEST_F(AttackConsequenceTest, MobilisationFiresOncePerEntry) {
  // With 2 militia per point and a population of 2 in area 7, the attack raises 2 x 2 = 4.
  SetMobilizeRule(PLAYER_SOV, MobilizeRule{3, 0, 2});
  ApplyAttackConsequences(7, PLAYER_GER, false);
  uint32_t militia = 0;
  for (uint32_t u = 2; u < UnitLimit(); ++u) {
    if (IsLiveUnit(u) && gUnits[u].type == UNIT_MILITIA && gUnits[u].buildArea == 7) ++militia;
  }
  EXPECT_EQ(militia, 4u) << "2 militia per population point of every Soviet area of the nation";
  EXPECT_EQ(GetMobilizeRule(PLAYER_SOV).militiaPerPopulation, 0);
  ApplyAttackConsequences(7, PLAYER_GER, false);
  // This count takes militia anywhere, so matching the first also shows that none was raised for
  // another area.
  uint32_t again = 0;
  for (uint32_t u = 2; u < UnitLimit(); ++u) {
    if (IsLiveUnit(u) && gUnits[u].type == UNIT_MILITIA) ++again;
  }
  EXPECT_EQ(again, militia);
  ExpectUnitsAccountedFor();
  // Production puts them on the map at no cost, owing nothing: they can act.
  ProductionPhase(PLAYER_SOV);
  uint32_t placed = 0;
  for (uint32_t u = 2; u < UnitLimit(); ++u) {
    if (!IsLiveUnit(u) || gUnits[u].type != UNIT_MILITIA) continue;
    ++placed;
    EXPECT_EQ(gUnits[u].area, 7u);
    EXPECT_EQ(gUnits[u].buildRemaining, 0u) << u;
    EXPECT_TRUE(UnitCanAct(u)) << u;
  }
  EXPECT_EQ(placed, militia);
  ExpectUnitsAccountedFor();
}

TEST_F(AttackConsequenceTest, InstantUnitsNeedAttackingLandUnitsAndStopWhenSpent) {
  gInstantUnitRules.count = 1;
  gInstantUnitRules.entries[0] = InstantUnitRule{0, 3, UNIT_INFANTRY, 1, 0, 3};
  gAreas[7].instantUnitPool = 6;
  auto sovietInfantry = [] { return CountUnits(PLAYER_SOV, 7, UNIT_INFANTRY); };

  CreateInstantUnits(3, PLAYER_GER, 7, false, false);
  EXPECT_EQ(sovietInfantry(), 0) << "no German land unit in the area";

  const uint32_t attacker = Unit(UNIT_INFANTRY, PLAYER_GER, 7);
  CreateInstantUnits(3, PLAYER_GER, 7, true, false);
  EXPECT_EQ(sovietInfantry(), 2) << "an estimate makes them too";
  EXPECT_EQ(gInstantUnitRules.entries[0].unitsRemaining, 3) << "but spends nothing";
  // Estimated units are real entries in gUnits and have to be removed here, or they would stay on
  // as defenders.
  for (uint32_t u = 2; u < UnitLimit(); ++u) {
    if (IsLiveUnit(u) && gUnits[u].owner == PLAYER_SOV) {
      EXPECT_EQ(gUnits[u].creationFlag, 1);
      DeleteUnit(u, false, false);
    }
  }

  struct Step {
    int32_t made;
    int32_t left;
  };
  // The first call makes 2 and leaves 1 of the 3, the second can make just 1, the third none; the
  // pool falls by the same 3, from 6 to 3.
  for (const Step& s : {Step{2, 1}, Step{1, 0}, Step{0, 0}}) {
    const int32_t before = sovietInfantry();
    CreateInstantUnits(3, PLAYER_GER, 7, false, false);
    EXPECT_EQ(sovietInfantry() - before, s.made);
    EXPECT_EQ(gInstantUnitRules.entries[0].unitsRemaining, s.left);
  }
  EXPECT_EQ(gAreas[7].instantUnitPool, 3);
  EXPECT_EQ(gBattle.instantUnits[UNIT_INFANTRY], 1u);
  EXPECT_TRUE(IsLiveUnit(attacker));
  ExpectUnitsAccountedFor();
}

TEST_F(AttackConsequenceTest, TheFirstAlliedLandingInNation3RaisesSevenInfantryOnce) {
  for (uint32_t id : {72u, 73u}) {
    Area(id, PLAYER_NEU, 2);
    gAreas[id].nation = 3;
  }
  gNeutralStatus.leaning[3] = 4;
  gCombatHooks.NeutralInvasionResponse(3, PLAYER_UN, 72, 0);
  EXPECT_EQ(CountUnits(PLAYER_NEU, 72, UNIT_INFANTRY), 5);
  EXPECT_EQ(CountUnits(PLAYER_NEU, 73, UNIT_INFANTRY), 2);
  for (uint32_t u = 2; u < UnitLimit(); ++u) {
    if (!IsLiveUnit(u) || gUnits[u].owner != PLAYER_NEU) continue;
    EXPECT_EQ(gUnits[u].buildRemaining, 0u) << "a unit on the map owes nothing";
    EXPECT_TRUE(UnitCanAct(u)) << u;
  }
  EXPECT_EQ(gNeutralStatus.leaning[3], 0u);
  EXPECT_EQ(gNeutral3Response, 1);
  EXPECT_EQ(gCombatLog.usReadiness, std::vector<int32_t>{13});
  gCombatHooks.NeutralInvasionResponse(3, PLAYER_UN, 72, 0);
  EXPECT_EQ(CountUnits(PLAYER_NEU, 72, UNIT_INFANTRY), 5);
  ExpectUnitsAccountedFor();
}

TEST_F(AttackConsequenceTest, AnAttackedNeutralTurnsToItsAlliancePartner) {
  // Nation 30's partner against side 1 is the Western Allies, who control
  // nation 9.
  gJoinAllianceTable[30][gAllyList[PLAYER_GER]] = PLAYER_UN;
  gNations[9].hostile = 1;
  gNeutralStatus.leaning[30] = 3;
  gCombatHooks.NeutralLeaningAfterBattle(PLAYER_GER, PLAYER_NEU, 30);
  EXPECT_EQ(gNeutralStatus.leaning[30], 6u);
  // Put back to 3, since the first battle moved it to 6 and a second change to 6 could not be told
  // apart.
  gNeutralStatus.leaning[30] = 3;
  gCombatHooks.NeutralLeaningAfterBattle(PLAYER_GER, PLAYER_SOV, 30);
  EXPECT_EQ(gNeutralStatus.leaning[30], 3u) << "only after a battle against the Neutral player";
}

}  // namespace
