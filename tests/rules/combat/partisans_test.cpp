// Partisans: the garrison's suppression, a strike round with fixed dice and
// its messages, the factory's protection at low levels, strong partisans
// against the units, and the phase through the program's own hook.

#include <gtest/gtest.h>

#include <string>

#include "capture_fixture.h"
#include "rules/combat/partisans.h"

namespace {

// Area 3 is German-held land of nation 9, at war with Germany: occupied.
class PartisanTest : public CombatFront {
 protected:
  void SetUp() override {
    CombatFront::SetUp();
    gAreas[3].nation = 9;
    gNations[9].atWar[PLAYER_GER] = 1;
    gPartisanAttack[PLAYER_GER] = 1;
    WideCopyN(gAreas[3].name, AREA_NAME_CHARS, u"Lorraine");
    // The fixture's rail line in area 3 would draw strikes of its own.
    for (uint32_t u : UnitsInArea3()) {
      if (gUnits[u].type == UNIT_RAIL_LINE) DeleteUnit(u, false, false);
    }
  }

  static std::vector<uint32_t> UnitsInArea3() {
    std::vector<uint32_t> out(64);
    out.resize(UnitsInArea(3, out.data(), 64, 0, 0));
    return out;
  }
};

TEST_F(PartisanTest, AStrikeRoundWithFixedDice) {
  gAreas[3].partisans = 1;
  gAreas[3].resPool = 2;
  const uint32_t supply = Unit(UNIT_SUPPLY, PLAYER_GER, 3);
  const uint32_t rail = Unit(UNIT_RAIL_LINE, PLAYER_GER, 3);
  const uint32_t resource = Unit(UNIT_RESOURCE, PLAYER_GER, 3);
  // pool 1 then 5: a resource point goes; supply 3 then 6: the supply unit
  // goes; rail 1 then 2: the partisans lose their level, so the resource
  // (die 1) is spared; no factory.
  SeedForDice({1, 5, 3, 6, 1, 2, 1});
  PartisanAttacks(PLAYER_GER, 3);
  EXPECT_EQ(Messages(), (std::vector<std::u16string>{
                            u"Lorraine resource in pool attacked by partisan unit",
                            u"Germany resource in pool destroyed by partisans",
                            u"Lorraine supply attacked by partisan unit",
                            u"Germany supply destroyed by partisans",
                            u"Lorraine rail attacked by partisan unit",
                            u"Lorraine partisan unit destroyed",
                        }));
  EXPECT_EQ(gCombatLog.peerLines.size(), 6u) << "every line goes to the peers";
  EXPECT_EQ(gMessageLog.count, 2) << "the pool lines go to the message log";
  EXPECT_EQ(gAreas[3].partisans, 0);
  EXPECT_EQ(gAreas[3].resPool, 1u);
  EXPECT_FALSE(IsLiveUnit(supply));
  EXPECT_EQ(gUnits[rail].damage, 0);
  EXPECT_EQ(gUnits[resource].damage, 0);
  EXPECT_EQ(gCombatLog.cues, std::vector<uint32_t>{3}) << "one round, one cue";
  EXPECT_EQ(gHookLog.sounds, std::vector<uint32_t>{21});
}

TEST_F(PartisanTest, TheGarrisonCutsThePartisansDownWhenItCanPayASupply) {
  struct Case {
    const char* what;
    int32_t level;
    int32_t garrison;
    bool canPay;
    int32_t after;  // level after the suppression (no target loses them more)
    size_t rounds;
  };
  const Case cases[] = {
      {"a garrison larger than the partisans wipes them out", 2, 3, true, 0, 0},
      {"a small garrison wears them down", 3, 1, true, 2, 2},
      {"a garrison that cannot pay leaves them be", 2, 3, false, 2, 2},
      {"no garrison pays nothing", 2, 0, true, 2, 2},
  };
  SetTypeValue(UNIT_INFANTRY, ATTR_SUPPLY_USE, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = c.canPay ? 1 : 0;
    gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 1;
    gCombatLog.cues.clear();
    std::vector<uint32_t> garrison;
    for (int32_t i = 0; i < c.garrison; ++i) garrison.push_back(Unit(UNIT_INFANTRY, PLAYER_GER, 3));
    gAreas[3].partisans = c.level;
    PartisanAttacks(PLAYER_GER, 3);
    EXPECT_EQ(gAreas[3].partisans, c.after);
    EXPECT_EQ(gCombatLog.cues.size(), c.rounds);
    for (uint32_t u : garrison) DeleteUnit(u, false, false);
  }
}

TEST_F(PartisanTest, FactoriesAreStruckOnlyByThreeLevelsOrMore) {
  const uint32_t factory = Unit(UNIT_FACTORY, PLAYER_GER, 3);
  struct Case {
    int32_t level;
    int32_t damage;
  };
  for (const Case& c : {Case{2, 0}, Case{3, 1}}) {
    SCOPED_TRACE(c.level);
    gUnits[factory].damage = 0;
    gAreas[3].partisans = c.level;
    // In the first round the pool, supply, rail and resource dice find no
    // target; the factory die is 1, and when it is struck the second die 6.
    SeedForDice({0, 0, 0, 0, 1, 6});
    PartisanAttacks(PLAYER_GER, 3);
    EXPECT_EQ(gUnits[factory].damage, c.damage);
  }
}

TEST_F(PartisanTest, StrongPartisansAttackTheUnitsAndTheDamagedGoForRepair) {
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 3);
  const uint32_t artillery = Unit(UNIT_ARTILLERY, PLAYER_GER, 3);
  const uint32_t factory = Unit(UNIT_FACTORY, PLAYER_GER, 3);
  gAreas[3].partisans = 5;
  // In location order, newest first: the factory (a 1, but installations
  // are spared), the artillery (1 then 3: not above 3, the partisans lose
  // a level), the infantry (1 then 6: above 5, damaged).
  SeedForDice({1, 1, 3, 1, 6});
  PartisansVsUnits(3);
  EXPECT_EQ(gAreas[3].partisans, 4);
  EXPECT_EQ(gUnits[factory].damage, 0);
  EXPECT_EQ(gUnits[artillery].damage, 0);
  EXPECT_EQ(gUnits[artillery].area, 3u);
  ASSERT_TRUE(IsLiveUnit(infantry));
  EXPECT_EQ(gUnits[infantry].area, 0u) << "the damaged infantry was sent for repair";
  EXPECT_GT(gUnits[infantry].buildArea, 0u);
  EXPECT_EQ(Messages(), (std::vector<std::u16string>{u"Lorraine partisan unit destroyed",
                                                     u"Germany Infantry damaged by partisans"}));
  EXPECT_EQ(gMessageLog.count, 2);
}

TEST_F(PartisanTest, ThePhaseStrikesOnlyInThePlayersOccupiedAreasAndNotOnAClient) {
  gAreas[3].partisans = 1;
  gAreas[2].partisans = 1;  // German land of its own nation: not occupied
  gAreas[7].partisans = 1;  // another player's
  gNations[3].atWar[PLAYER_SOV] = 1;
  ResetTurnHooks();
  gTurnHooks.UpdateSupplyNetwork = [](uint32_t) {};
  gNetGameActive = 1;
  gNetHost = 0;
  gTurnHooks.PartisanPhase(PLAYER_GER);
  EXPECT_TRUE(gCombatLog.cues.empty()) << "the host runs the partisans";
  gNetHost = 1;
  gTurnHooks.PartisanPhase(PLAYER_GER);
  gNetGameActive = 0;
  gNetHost = 0;
  EXPECT_EQ(gCombatLog.cues, std::vector<uint32_t>{3});
}

TEST_F(PartisanTest, PartisansStrikeOnlyWhereTheOccupierIsMarked) {
  gPartisanAttack[PLAYER_GER] = 0;
  gAreas[3].partisans = 3;
  PartisanAttacks(PLAYER_GER, 3);
  EXPECT_TRUE(gCombatLog.cues.empty());
  EXPECT_EQ(gAreas[3].partisans, 3);
}

}  // namespace
