// Opportunity combat: fire on a move step through the program's own move
// execution, the unit that takes the fire at sea, one battle record per
// step, and the interception test.

#include <gtest/gtest.h>

#include <string>

#include "capture_fixture.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/combat_hooks.h"
#include "rules/combat/opportunity_combat.h"
#include "rules/movement/interception.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/turn/phase_machine.h"

namespace {

// Tests the fire that a moving unit draws, once through MoveUnit and otherwise by calling the
// combat and interception functions directly. Germany and the Soviet Union are at war, it is the
// Soviet movement phase, and three ship types get a strong gun attack with little durability and
// evasion. gInterceptPass stands for the current move step: direct calls raise or set it by hand,
// the two units of a quiet run are stamped with it, and gBattle gathers fights until it changes.
class OpportunityTest : public CombatFront {
 protected:
  void SetUp() override {
    CombatFront::SetUp();
    ResetCombatHooks();
    gCombatHooks.NetSendBattleBlock = [] { ++battleBlocks_; };
    battleBlocks_ = 0;
    std::memset(&gBattle, 0, sizeof gBattle);
    gBattleClearedPass = 0;
    gInterceptPass = 0;
    gPhase = PHASE_MOVEMENT;
    gCurrentPlayer = PLAYER_SOV;
    gNations[1].atWar[PLAYER_SOV] = 1;
    gNations[3].atWar[PLAYER_GER] = 1;
    for (uint32_t t = 1; t <= 21; ++t) SetTypeValue(t, ATTR_RANGE, 1);
    for (uint32_t t : {UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_TRANSPORT_FLEET}) {
      SetTypeValue(t, ATTR_SHIP_ATTACK, 30);
      SetTypeValue(t, ATTR_DURABILITY, 1);
      SetTypeValue(t, ATTR_EVASION, 1);
    }
  }
  void TearDown() override {
    ResetCombatHooks();
    CombatFront::TearDown();
  }

  // The nation matters because SetUp declares war by nation: 3 for the Soviet player and 1 for any
  // other owner, the Western Allies' fleet included.
  static uint32_t Fleet(uint32_t type, uint32_t owner, uint32_t area) {
    const uint32_t u = Unit(type, owner, area);
    gUnits[u].nation = owner == PLAYER_SOV ? 3 : 1;
    return u;
  }

  // Static, so the hook needs no capture; its value would carry over from test to test if SetUp
  // did not clear it.
  static inline int32_t battleBlocks_ = 0;
};

// The step runs from 11 to 13. The guard shares the area being left and fires; the bystander in 14
// does not. The dice decide whether the mover survives, so the end of the test accepts both
// outcomes.
TEST_F(OpportunityTest, AFleetLeavingAnAreaHeldByAnEnemyFleetIsFiredAtOnceOnThatStep) {
  const uint32_t mover = Fleet(UNIT_LIGHT_FLEET, PLAYER_SOV, 11);
  const uint32_t guard = Fleet(UNIT_HEAVY_FLEET, PLAYER_GER, 11);
  const uint32_t bystander = Fleet(UNIT_HEAVY_FLEET, PLAYER_GER, 14);
  gUnits[mover].homeArea = 4;  // a fleet leaving its home waters is not fired at there
  ASSERT_TRUE(gMovementHooks.CanIntercept(guard, static_cast<int32_t>(mover), 11, MOVE_MODE_NAVAL, 0));

  MoveUnit(mover, 11, 13, MOVE_MODE_NAVAL, 0, 0);
  EXPECT_EQ(gMoveFailReason, IsLiveUnit(mover) ? 0u : static_cast<uint32_t>(MOVE_FAIL_DAMAGED));

  ASSERT_GE(BattleEventCount(gBattle), 1);
  const CombatEvent& e = gBattle.events[0];
  EXPECT_EQ(e.firer, guard);
  EXPECT_EQ(e.target, mover);
  EXPECT_EQ(std::u16string(e.title), u"@152@Opportunity Combat");
  for (int32_t i = 0; i < BattleEventCount(gBattle); ++i) EXPECT_EQ(gBattle.events[i].firer, guard) << "only the interceptor fires";
  // The interceptor's player is the attacker here, although it is the defender's unit that moves.
  EXPECT_EQ(gBattle.attacker, PLAYER_GER);
  EXPECT_EQ(gBattle.defender, PLAYER_SOV);
  EXPECT_EQ(gBattle.tookPart[PLAYER_GER][UNIT_HEAVY_FLEET], 1);
  EXPECT_EQ(gBattle.tookPart[PLAYER_SOV][UNIT_LIGHT_FLEET], 1);
  EXPECT_EQ(gUnits[guard].interceptPass, 0u) << "the display clears the stamps";
  EXPECT_EQ(gUnits[bystander].interceptPass, 0u);
  EXPECT_EQ(battleBlocks_, 1) << "one display for the step";
  EXPECT_EQ(gCombatLog.cues, std::vector<uint32_t>{12});
  // Hit: the fleet was sent for repair, and with no Soviet port it is lost;
  // missed: it sailed on.
  if (IsLiveUnit(mover)) {
    EXPECT_EQ(gUnits[mover].damage, 0);
    EXPECT_EQ(gUnits[mover].area, 13u);
  } else {
    // A hit is counted as destroyed or as damaged, but not as both.
    EXPECT_EQ(gBattle.destroyed[PLAYER_SOV][UNIT_LIGHT_FLEET] + gBattle.damaged[PLAYER_SOV][UNIT_LIGHT_FLEET], 1);
  }
  ExpectUnitsAccountedFor();
}

TEST_F(OpportunityTest, TheInterceptionsOfOneStepShareOneBattleRecord) {
  const uint32_t mover = Fleet(UNIT_TRANSPORT_FLEET, PLAYER_SOV, 11);
  const uint32_t first = Fleet(UNIT_HEAVY_FLEET, PLAYER_GER, 11);
  const uint32_t second = Fleet(UNIT_HEAVY_FLEET, PLAYER_GER, 11);
  SetTypeValue(UNIT_TRANSPORT_FLEET, ATTR_ARMOR, 100);  // it survives to be fired at again
  // A new pass is a new step; the next two calls share it, so the second adds to the record
  // instead of clearing it.
  ++gInterceptPass;
  OpportunityCombat(first, mover, MOVE_MODE_NAVAL, 12, 0, 11, false);
  const int32_t afterFirst = BattleEventCount(gBattle);
  OpportunityCombat(second, mover, MOVE_MODE_NAVAL, 12, 0, 11, false);
  EXPECT_GT(afterFirst, 0);
  EXPECT_GT(BattleEventCount(gBattle), afterFirst) << "the second interceptor's attacks are added";
  EXPECT_EQ(gBattle.events[0].firer, first);
  ++gInterceptPass;
  OpportunityCombat(second, mover, MOVE_MODE_NAVAL, 13, 0, 12, false);
  EXPECT_EQ(gBattle.events[0].firer, second) << "the next step starts a fresh record";
  // Same count as the first fight, because the firers are of the same type and nothing of the
  // earlier step remains.
  EXPECT_EQ(BattleEventCount(gBattle), afterFirst);
  EXPECT_EQ(gOpportunityFire, 1u);
  EXPECT_EQ(gCurrentBattle, nullptr) << "the previous battle is current again";
}

TEST_F(OpportunityTest, AQuietRunOnlyStampsBothUnits) {
  const uint32_t mover = Fleet(UNIT_LIGHT_FLEET, PLAYER_SOV, 11);
  const uint32_t guard = Fleet(UNIT_HEAVY_FLEET, PLAYER_GER, 11);
  // A value other than 0, so that the stamps can be told from unstamped units.
  gInterceptPass = 5;
  OpportunityCombat(guard, mover, MOVE_MODE_NAVAL, 12, 0, 11, true);
  EXPECT_EQ(gUnits[mover].interceptPass, 5u);
  EXPECT_EQ(gUnits[guard].interceptPass, 5u);
  EXPECT_EQ(BattleEventCount(gBattle), 0);
}

TEST_F(OpportunityTest, ALandUnitAtSeaIsFoughtThroughItsOwnTransport) {
  const uint32_t firer = Fleet(UNIT_HEAVY_FLEET, PLAYER_GER, 11);
  const uint32_t ownTransport = Fleet(UNIT_TRANSPORT_FLEET, PLAYER_SOV, 11);
  const uint32_t otherTransport = Fleet(UNIT_TRANSPORT_FLEET, PLAYER_UN, 11);
  const uint32_t carried = Unit(UNIT_INFANTRY, PLAYER_SOV, 11);
  LoadOnto(ownTransport, carried);
  const uint32_t loose = Unit(UNIT_INFANTRY, PLAYER_SOV, 11);
  const uint32_t ally = Unit(UNIT_INFANTRY, PLAYER_JAP, 12);  // Japan has no transport here
  const uint32_t ashore = Unit(UNIT_INFANTRY, PLAYER_SOV, 5);
  const uint32_t ship = Fleet(UNIT_LIGHT_FLEET, PLAYER_SOV, 11);
  struct Case {
    const char* what;
    uint32_t target;
    uint32_t mode;
    uint32_t battleArea;
    uint32_t expected;
  };
  // Where the battle is and how the target moves both count: infantry in area 5 stands for itself,
  // and the same light fleet is replaced when it moves strategically but not when it sails.
  const Case cases[] = {
      {"carried: its own transport", carried, MOVE_MODE_LAND, 11, ownTransport},
      {"not carried: its owner's transport there", loose, MOVE_MODE_LAND, 11, ownTransport},
      {"never another player's transport", ally, MOVE_MODE_LAND, 12, ally},
      {"on land: itself", ashore, MOVE_MODE_LAND, 5, ashore},
      {"a ship: itself", ship, MOVE_MODE_NAVAL, 11, ship},
      {"a ship moving strategically: its owner's transport", ship, MOVE_MODE_STRATEGIC, 11, ownTransport},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(OpportunityStandIn(firer, c.target, c.mode, c.battleArea), c.expected);
  }
  (void)otherTransport;
}

TEST_F(OpportunityTest, TheLandUnitTakesOverTheTransportsDamageAndSuppression) {
  const uint32_t firer = Fleet(UNIT_HEAVY_FLEET, PLAYER_GER, 11);
  const uint32_t transport = Fleet(UNIT_TRANSPORT_FLEET, PLAYER_SOV, 11);
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_SOV, 11);
  LoadOnto(transport, infantry);
  // Raised well above the 30 of SetUp so that the transport is likely to take some effect.
  SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SHIP_ATTACK, 200);
  ++gInterceptPass;
  OpportunityCombat(firer, infantry, MOVE_MODE_LAND, 11, 0, 11, false);
  ASSERT_GE(BattleEventCount(gBattle), 1);
  EXPECT_EQ(gBattle.events[0].target, transport) << "the fire is aimed at the transport";
  ASSERT_TRUE(IsLiveUnit(infantry));
  // The fire is aimed at the transport, but the move under way is the infantry's, so it must end
  // with the same damage and suppression.
  EXPECT_EQ(gUnits[infantry].damage, gUnits[transport].damage);
  EXPECT_EQ(gUnits[infantry].suppression, gUnits[transport].suppression);
  // Rules out the case where both pairs match merely because everything is 0.
  EXPECT_GT(gUnits[transport].suppression + static_cast<uint32_t>(gUnits[transport].damage), 0u);
}

TEST_F(OpportunityTest, WhoCanIntercept) {
  const uint32_t fleet = Fleet(UNIT_HEAVY_FLEET, PLAYER_GER, 11);
  const uint32_t target = Fleet(UNIT_LIGHT_FLEET, PLAYER_SOV, 11);
  const uint32_t fighter = Unit(UNIT_FIGHTER, PLAYER_GER, 5);
  const uint32_t bomber = Unit(UNIT_TACTICAL_BOMBER, PLAYER_GER, 5);
  const uint32_t plane = Unit(UNIT_FIGHTER, PLAYER_SOV, 6);
  const uint32_t sub = Fleet(UNIT_SUBMARINE_FLEET, PLAYER_GER, 12);
  const uint32_t transport = Fleet(UNIT_TRANSPORT_FLEET, PLAYER_GER, 12);
  for (uint32_t t : {UNIT_FIGHTER, UNIT_TACTICAL_BOMBER}) {
    // Fighter and bomber get the same air attack, so the bomber's refusal does not come from a
    // weaker one.
    SetTypeValue(t, ATTR_AIR_ATTACK, 30);
    SetTypeValue(t, ATTR_DURABILITY, 1);
  }
  SetTypeValue(UNIT_SUBMARINE_FLEET, ATTR_TORPEDO_ATTACK, 10);
  struct Case {
    const char* what;
    void (*prepare)();
    uint32_t interceptor;
    int32_t target;
    uint32_t mode;
    bool can;
  };
  // Order matters in the last two: the supply unit created by the final case is not removed, so
  // the case with no supply near has to run before it. A target of -1 asks whether the unit could
  // intercept without naming a target.
  const Case cases[] = {
      {"a fleet that outguns the target's armor", [] {}, fleet, static_cast<int32_t>(target), MOVE_MODE_NAVAL, true},
      {"not when the armor holds and it has no torpedoes",
       [] { SetTypeValue(UNIT_LIGHT_FLEET, ATTR_ARMOR, 50); }, fleet, static_cast<int32_t>(target),
       MOVE_MODE_NAVAL, false},
      {"the armor holds but a torpedo still hits",
       [] {
         // Gun attack 30 does not beat armor 50, so the torpedo attack of 10 is what lets the
         // fleet fire.
         SetTypeValue(UNIT_LIGHT_FLEET, ATTR_ARMOR, 50);
         SetTypeValue(UNIT_HEAVY_FLEET, ATTR_TORPEDO_ATTACK, 10);
       },
       fleet, static_cast<int32_t>(target), MOVE_MODE_NAVAL, true},
      {"a fighter against a plane flying", [] {}, fighter, static_cast<int32_t>(plane), MOVE_MODE_AIR, true},
      {"a tactical bomber never against a plane flying", [] {}, bomber, static_cast<int32_t>(plane),
       MOVE_MODE_AIR, false},
      {"without a target a submarine needs torpedoes left",
       [] {}, sub, -1, MOVE_MODE_NAVAL, true},
      {"without a target no transport", [] {}, transport, -1, MOVE_MODE_NAVAL, false},
      {"out of supply under the supply rule, no supply near",
       [] {
         // The rule, the cleared option and a supply use of 1 together make the unsupplied fleet
         // depend on a supply unit.
         gCombatRules[3] = 2;
         gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = 0;
         SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SUPPLY_USE, 1);
       },
       fleet, static_cast<int32_t>(target), MOVE_MODE_NAVAL, false},
      {"a supply unit next door is enough",
       [] {
         gCombatRules[3] = 2;
         gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = 0;
         SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SUPPLY_USE, 1);
         Unit(UNIT_SUPPLY, PLAYER_GER, 10);
       },
       fleet, static_cast<int32_t>(target), MOVE_MODE_NAVAL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from these values, since prepare changes type values and rules that the
    // next case would inherit.
    SetTypeValue(UNIT_LIGHT_FLEET, ATTR_ARMOR, 0);
    SetTypeValue(UNIT_HEAVY_FLEET, ATTR_TORPEDO_ATTACK, 0);
    SetTypeValue(UNIT_HEAVY_FLEET, ATTR_SUPPLY_USE, 0);
    gCombatRules[3] = 0;
    gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = 1;
    gUnits[fleet].supplied = 0;
    c.prepare();
    EXPECT_EQ(CanIntercept(c.interceptor, c.target, UnitArea(c.interceptor), c.mode, 0), c.can);
  }
}

}  // namespace
