// Who holds the area after a battle, and the retreat of the beaten units,
// worked by hand on the combat map.

#include <gtest/gtest.h>

#include <string>

#include "rules/combat/battle_driver.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/battle_outcome.h"
#include "game/state/state_queries.h"
#include "tests/rules/combat/combat_fixture.h"

namespace {

std::vector<std::u16string> gPopups;
std::vector<int32_t> gAnimationDelays;

class BattleOutcome : public CombatMap {
 protected:
  void SetUp() override {
    CombatMap::SetUp();
    InstallCombatHooks();
    gPopups.clear();
    gAnimationDelays.clear();
    gLastRetreatAnimTime = 0;
    gInterfaceHooks.ShowMessagePopupLogged = [](const char16_t* t) { gPopups.emplace_back(t); };
    gInterfaceHooks.ShowMessagePopup = [](const char16_t* t) { gPopups.emplace_back(t); };
    gInterfaceHooks.StartMoveAnimation = [](int32_t, uint32_t, uint32_t, uint32_t, int32_t delay, int32_t,
                                            const int16_t*) {
      gAnimationDelays.push_back(delay);
      return 1;
    };
  }

  // A German unit that came into area 2 from the areas of its path.
  static uint32_t Attacker(uint32_t type, std::initializer_list<uint16_t> path) {
    const uint32_t id = Fighting(type, PLAYER_GER, 2);
    for (uint16_t from : path) gUnits[id].stepFrom[gUnits[id].moveSteps++] = from;
    return id;
  }

  static bool Contains(const std::u16string& text, const char16_t* part) { return text.find(part) != std::u16string::npos; }
};

// Strength ratio 2, +1 for a fort, +1 for rough ground; the attacker also
// needs to have fired at the defender's units when any are left.
TEST_F(BattleOutcome, TheAttackerWinsWithTwiceTheStrengthAfterFiringAtTheDefender) {
  struct Case {
    uint32_t kind;
    uint32_t fort;
    uint32_t firedAt;
    int32_t attackers;
    bool wins;
  } cases[] = {
      {2, 0, 1, 2, true},
      {2, 0, 0, 2, false},  // never fired at the defender
      {2, 0, 1, 1, false},
      {4, 1, 1, 2, false},  // fortified rough ground: ratio 4
      {4, 1, 1, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.fort << " " << c.firedAt << " " << c.attackers);
    SetUp();
    gAreas[2].kind = c.kind;
    gAreas[2].fort = c.fort;
    std::vector<uint32_t> mine;
    for (int32_t i = 0; i < c.attackers; ++i) mine.push_back(Attacker(UNIT_INFANTRY, {1}));
    const uint32_t defender = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
    gPlayerStates[PLAYER_SOV].firedAtCount = c.firedAt;
    DecideBattleOutcome(2, PLAYER_GER, PLAYER_SOV, 2);
    if (c.wins) {
      EXPECT_EQ(gAreas[2].owner, PLAYER_GER);
      EXPECT_EQ(gBattle.loser, PLAYER_SOV);
      EXPECT_NE(gUnits[defender].area, 2u);  // it retreated, or was destroyed
      for (uint32_t u : mine) EXPECT_EQ(gUnits[u].area, 2u);
    } else {
      EXPECT_EQ(gAreas[2].owner, PLAYER_SOV);
      EXPECT_EQ(gBattle.loser, PLAYER_GER);
      // The attackers leave the way they came, spent.
      for (uint32_t u : mine) {
        EXPECT_EQ(gUnits[u].area, 1u);
        EXPECT_EQ(gUnits[u].movementUsed, 999u);
      }
      EXPECT_EQ(gUnits[defender].area, 2u);
    }
    TearDown();
  }
}

TEST_F(BattleOutcome, ASeaBattleWonBySubmarinesAloneChangesNothing) {
  Fighting(UNIT_SUBMARINE_FLEET, PLAYER_GER, 3);
  DecideBattleOutcome(3, PLAYER_GER, PLAYER_UN, 3);
  EXPECT_EQ(gBattle.loser, 0);
  EXPECT_EQ(gAreas[3].owner, PLAYER_NONE);
}

TEST_F(BattleOutcome, RetreatAreasAlongTheUnitsOwnPath) {
  struct Case {
    std::initializer_list<uint16_t> path;
    uint32_t expected;
  } cases[] = {
      {{3, 5}, 3},   // enemy land rejected; the sea it landed from (first step) taken
      {{4, 3}, 4},   // a sea area later on the path is not
      {{4, 1}, 1},   // the last own area
  };
  for (const Case& c : cases) {
    const uint32_t unit = Attacker(UNIT_INFANTRY, c.path);
    EXPECT_EQ(ChooseRetreatArea(unit, 2, 0, false, false), c.expected);
  }
}

TEST_F(BattleOutcome, RetreatsAreAnimatedAQuarterSecondApart) {
  for (int i = 0; i < 3; ++i) Attacker(UNIT_INFANTRY, {1});
  gHookLog.now = 5000;
  DestroySurroundedUnits(2, PLAYER_GER, false);
  EXPECT_EQ(gAnimationDelays, (std::vector<int32_t>{0, -250, -500}));
  EXPECT_EQ(gLastRetreatAnimTime, 5500u);
  EXPECT_EQ(CountUnits(PLAYER_GER, 1, UNIT_INFANTRY), 3);
}

TEST_F(BattleOutcome, AUnitThatCannotRetreatIsDestroyedWithOneMessage) {
  // Area 2 surrounded: its other land neighbours German, the sea without ships.
  gAreas[5].owner = PLAYER_GER;
  const uint32_t soviet = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  DestroySurroundedUnits(2, PLAYER_SOV, false);
  EXPECT_FALSE(IsLiveUnit(soviet));
  ASSERT_EQ(gPopups.size(), 1u);
  EXPECT_TRUE(Contains(gPopups[0], u"is unable to retreat and is destroyed.")) << std::string(gPopups[0].begin(), gPopups[0].end());
  EXPECT_EQ(gHookLog.destroyed, (std::vector<uint32_t>{soviet}));
}

TEST_F(BattleOutcome, SupplyStaticUnitsAndSubmarinesAtSeaStay) {
  const uint32_t supply = Fighting(UNIT_SUPPLY, PLAYER_SOV, 2);
  const uint32_t factory = Fighting(UNIT_FACTORY, PLAYER_SOV, 2);
  const uint32_t sub = Fighting(UNIT_SUBMARINE_FLEET, PLAYER_SOV, 3);
  DestroySurroundedUnits(2, PLAYER_SOV, false);
  DestroySurroundedUnits(3, PLAYER_SOV, false);
  EXPECT_EQ(gUnits[supply].area, 2u);
  EXPECT_EQ(gUnits[factory].area, 2u);
  EXPECT_EQ(gUnits[sub].area, 3u);
  EXPECT_TRUE(gPopups.empty());
}

TEST_F(BattleOutcome, LossesCountedAfterTheBattle) {
  const uint32_t rail = Fighting(UNIT_RAIL_LINE, PLAYER_SOV, 2);
  const uint32_t infantry = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  const uint32_t dead = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  const uint32_t ship = Fighting(UNIT_HEAVY_FLEET, PLAYER_GER, 2);
  BattleObject battle;
  const uint32_t list[] = {rail, infantry, dead, ship};
  SetupBattle(battle, 4, list, PLAYER_GER, PLAYER_SOV, true);
  battle.attacker = PLAYER_GER;
  gUnits[rail].damage = 2;
  gUnits[rail].damageAtBattleStart = 0;
  gUnits[infantry].damage = 1;
  gUnits[dead].damage = 2;
  gAttackKind = ATTACK_RAIL;
  TallyBattleLosses(battle);
  EXPECT_EQ(gBattle.damaged[PLAYER_SOV][UNIT_RAIL_LINE], 2);  // levels gained, not 1
  EXPECT_EQ(gBattle.damaged[PLAYER_SOV][UNIT_INFANTRY], 1);
  EXPECT_EQ(gBattle.destroyed[PLAYER_SOV][UNIT_INFANTRY], 1);
  EXPECT_EQ(gUnits[ship].takenAreaFlag, 1);  // an attacking ship is engaged
  // Without a strike on static targets they are not counted.
  std::memset(&gBattle, 0, sizeof gBattle);
  gAttackKind = ATTACK_GENERAL;
  TallyBattleLosses(battle);
  EXPECT_EQ(gBattle.damaged[PLAYER_SOV][UNIT_RAIL_LINE], 0);
  // A destroyed cargo unit moves from damaged to destroyed.
  CountBattleCargoLoss(PLAYER_SOV, UNIT_INFANTRY, true, 1);
  EXPECT_EQ(gBattle.damaged[PLAYER_SOV][UNIT_INFANTRY], 0);
  EXPECT_EQ(gBattle.destroyed[PLAYER_SOV][UNIT_INFANTRY], 2);
}

TEST_F(BattleOutcome, AirUnitsReturnToTheirBase) {
  const uint32_t fighter = Fighting(UNIT_FIGHTER, PLAYER_GER, 2);
  gUnits[fighter].baseArea = 4;
  const uint32_t lost = Fighting(UNIT_FIGHTER, PLAYER_GER, 2);
  gUnits[lost].baseArea = 5;  // no longer a German area
  RebasePlayerAirUnits(PLAYER_GER);
  EXPECT_EQ(gUnits[fighter].area, 4u);
  EXPECT_EQ(gUnits[lost].baseArea, gUnits[lost].area);  // retreated, based where it went
  EXPECT_NE(gUnits[lost].area, 2u);
}

}  // namespace
