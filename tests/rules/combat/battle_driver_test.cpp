// Attacks ordered through the program's own hook installation (the game
// state reaches AttackArea and IsCombatPending through gGameHooks), fought
// on the combat map by the real driver; and a property test over random
// battles.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>
#include <memory>
#include <set>
#include <string>

#include "game/scenario/scenario_hooks.h"
#include "game/startup/load_progress.h"
#include "game/startup/rule_conditions.h"
#include "game/state/state_queries.h"
#include "game/state/area_status.h"
#include "rules/combat/battle_core.h"
#include "rules/combat/battle_driver.h"
#include "rules/combat/battle_outcome.h"
#include "rules/combat/attack_resolution.h"
#include "game/records/sync_records.h"
#include "rules/turn/startup.h"
#include "tests/rules/combat/combat_fixture.h"

namespace {

std::vector<std::u16string> gTexts;
std::vector<uint32_t> gNetSent;

class BattleDriver : public CombatMap {
 protected:
  void SetUp() override {
    CombatMap::SetUp();
    InstallRulesHooks();
    gGameHooks.RecomputeAreaStatus = RecomputeAreaStatus;
    gTexts.clear();
    gNetSent.clear();
    gInterfaceHooks.ShowMessagePopup = [](const char16_t* t) { gTexts.emplace_back(t); };
    gInterfaceHooks.ShowMessagePopupLogged = [](const char16_t* t) { gTexts.emplace_back(t); };
    gNetHooks.SendToPlayerId = [](uint32_t, uint32_t type, uint32_t, const void*, uint32_t) {
      gNetSent.push_back(type);
      return true;
    };
    gNetGameActive = 0;
    gNetHost = 0;
  }
  void TearDown() override {
    gNetGameActive = 0;
    gNetHost = 0;
    gNetGameState = NetGameState{};
    ResetLoadProgressHooks();
    ResetScenarioHooks();
    ResetSaveHooks();
    CombatMap::TearDown();
  }

  static uint32_t Moved(uint32_t type, uint32_t owner, uint32_t from, uint32_t to) {
    const uint32_t id = Fighting(type, owner, to);
    gUnits[id].stepFrom[0] = static_cast<uint16_t>(from);
    gUnits[id].stepTo[0] = static_cast<uint16_t>(to);
    gUnits[id].moveSteps = 1;
    return id;
  }
};

TEST_F(BattleDriver, AnAttackOrderedThroughTheGameHooksIsFoughtAndItsOutcomeApplied) {
  std::vector<uint32_t> mine;
  for (int i = 0; i < 5; ++i) mine.push_back(Moved(UNIT_ARMOR, PLAYER_GER, 1, 2));
  mine.push_back(Moved(UNIT_ARTILLERY, PLAYER_GER, 1, 2));
  const uint32_t militia = Fighting(UNIT_MILITIA, PLAYER_SOV, 2);
  ASSERT_TRUE(gGameHooks.IsCombatPending(PLAYER_GER, 2));
  gGameHooks.AttackArea(2, PLAYER_GER, PLAYER_SOV, 0);

  EXPECT_GT(gBattle.eventCount, 0);
  EXPECT_EQ(gBattle.area, 2);
  EXPECT_EQ(gBattle.attacker, PLAYER_GER);
  EXPECT_EQ(gBattle.tookPart[PLAYER_GER][UNIT_ARMOR], 5);
  EXPECT_EQ(gBattle.tookPart[PLAYER_SOV][UNIT_MILITIA], 1);
  EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 1);
  EXPECT_EQ(gFoughtThisTurn[PLAYER_SOV], 1);
  // Land combat ran its three rounds, at ranges 3, 2 and 1.
  std::set<int32_t> ranges;
  for (int32_t i = 0; i < gBattle.eventCount; ++i) {
    const CombatEvent& e = gBattle.events[i];
    if (std::u16string(e.title) == u"@151@Land Combat ") ranges.insert(e.range);
    EXPECT_TRUE(e.firer == militia || std::find(mine.begin(), mine.end(), e.firer) != mine.end()) << e.firer;
  }
  EXPECT_TRUE(ranges.count(3)) << "artillery fires at range 3";
  // The area changed hands; the militia is gone from it.
  EXPECT_EQ(gAreas[2].owner, PLAYER_GER);
  EXPECT_EQ(CountUnits(PLAYER_SOV, 2, 0), 0);
  EXPECT_EQ(gBattle.loser, PLAYER_SOV);
  EXPECT_FALSE(gGameHooks.IsCombatPending(PLAYER_GER, 2));
  // The units that fired may not attack again this turn.
  int32_t engaged = 0;
  for (uint32_t u : mine) engaged += IsLiveUnit(u) && gUnits[u].takenAreaFlag != 0 ? 1 : 0;
  EXPECT_GT(engaged, 0);
  EXPECT_EQ(gAttackKind, 0u);
  for (uint32_t w : gScreenTimers.combatDisplayWords) EXPECT_EQ(w, 0u);
}

TEST_F(BattleDriver, OrdersThatCannotBeCarriedOutChangeNothing) {
  Moved(UNIT_INFANTRY, PLAYER_GER, 1, 2);
  Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  gNetGameActive = 1;
  gNetHost = 1;
  gNetGameState = NetGameState{};
  gNetGameState.playerId[0] = 9;  // every side is played by the machine at table index 0
  // Not the player to move.
  gCurrentPlayer = PLAYER_SOV;
  AttackArea(2, PLAYER_GER, PLAYER_SOV, 0);
  EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 0);
  EXPECT_EQ(gNetSent, (std::vector<uint32_t>{NET_MSG_RECOMPUTE}));
  gCurrentPlayer = PLAYER_GER;
  // A sea area without the defender's units.
  Moved(UNIT_HEAVY_FLEET, PLAYER_GER, 1, 3);
  AttackArea(3, PLAYER_GER, PLAYER_UN, 0);
  EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 0);
  // Orders from a peer are checked before anything is done.
  struct Bad {
    uint32_t area, attacker, defender, kind;
  } bad[] = {{0, 1, 3, 0}, {600, 1, 3, 0}, {2, 0, 3, 0}, {2, 1, 1, 0}, {2, 1, 7, 0}, {2, 1, 3, 6}, {2, 9, 3, 0}};
  for (const Bad& b : bad) EXPECT_FALSE(AttackAreaFromPeer(b.area, b.attacker, b.defender, b.kind));
  EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 0);
  EXPECT_EQ(gNetSent.size(), 2u + std::size(bad));
  EXPECT_TRUE(AttackAreaFromPeer(2, PLAYER_GER, PLAYER_SOV, 0));
  EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 1);
}

// An attack with only units that cannot fight (supply, a rail line, a fleet
// on land) is refused before anything changes: the last battle's record, the
// turn's fought marks, the first winter, and, against a neutral, no question
// is asked and its surrender rule stands.
TEST_F(BattleDriver, AnAttackNoUnitCanFightIsRefusedBeforeAnythingChanges) {
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 0;  // a person asks the questions
  static int32_t questions = 0;
  questions = 0;
  gPoliticalEventHooks.AskYesNoNetworked = [](const char16_t*) {
    ++questions;
    return 1;
  };
  gAreas[5].owner = PLAYER_NEU;
  gAreas[5].nation = 20;
  gCountrySurrenderTable.count = 1;
  gCountrySurrenderTable.entries[0][0] = 7;
  gCountrySurrenderTable.entries[0][1] = 20;
  gWinter = 1;
  for (const uint32_t area : {2u, 5u}) {
    SCOPED_TRACE(area);
    const uint32_t defender = gAreas[area].owner;
    Moved(UNIT_SUPPLY, PLAYER_GER, 1, area);
    Moved(UNIT_RAIL_LINE, PLAYER_GER, 1, area);
    Fighting(UNIT_INFANTRY, defender, area);
    std::memset(&gBattle, 0, sizeof gBattle);
    gBattle.area = 9;
    gBattle.attacker = PLAYER_JAP;
    gBattle.defender = PLAYER_UN;
    gBattle.eventCount = 3;
    std::vector<uint8_t> before(sizeof gBattle);
    std::memcpy(before.data(), &gBattle, sizeof gBattle);
    AttackArea(area, PLAYER_GER, defender, 0);
    EXPECT_EQ(std::memcmp(before.data(), &gBattle, sizeof gBattle), 0) << "the last battle's record changed";
    EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 0);
    EXPECT_EQ(gFoughtThisTurn[defender], 0);
    EXPECT_EQ(gAreas[area].owner, defender);
  }
  EXPECT_EQ(gWinter, 1u);
  EXPECT_EQ(questions, 0);
  EXPECT_EQ(gCountrySurrenderTable.entries[0][0], 7);
  EXPECT_EQ(gCountrySurrenderTable.entries[0][1], 20);
}

TEST_F(BattleDriver, AnEmptyEnemyLandAreaIsTakenWithoutAFight) {
  Moved(UNIT_INFANTRY, PLAYER_GER, 1, 5);
  AttackArea(5, PLAYER_GER, PLAYER_SOV, 0);
  EXPECT_EQ(gAreas[5].owner, PLAYER_GER);
  EXPECT_EQ(gBattle.eventCount, 0);
  // The end of the movement phase names no defender for an empty area: its
  // owner defends it.
  gGameHooks.RecomputeAreaStatus(0);
  Moved(UNIT_INFANTRY, PLAYER_GER, 1, 2);
  CleanUpAreasAfterMoves(PLAYER_GER);
  EXPECT_EQ(gAreas[2].owner, PLAYER_GER);
  EXPECT_EQ(gBattle.defender, PLAYER_SOV);
}

// An attack on a neutral area whose supply cannot be paid is refused with
// its message, and no unit is lost.
TEST_F(BattleDriver, AnUnpaidAttackOnANeutralLosesNoUnit) {
  gAreas[5].owner = PLAYER_NEU;
  gAreas[5].nation = 20;
  gAreas[2].owner = PLAYER_NEU;  // the way back is no German area either
  gAttackNeutralCost[PLAYER_GER] = 3;
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;  // banked, and the bank is empty
  std::vector<uint32_t> mine;
  for (int i = 0; i < 3; ++i) mine.push_back(Moved(UNIT_INFANTRY, PLAYER_GER, 2, 5));
  Fighting(UNIT_INFANTRY, PLAYER_NEU, 5);
  AttackArea(5, PLAYER_GER, PLAYER_NEU, 0);
  ASSERT_FALSE(gTexts.empty());
  EXPECT_NE(gTexts[0].find(u"supply is required"), std::u16string::npos);
  for (uint32_t u : mine) EXPECT_TRUE(IsLiveUnit(u));
  EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 0);
  EXPECT_EQ(gAreas[5].owner, PLAYER_NEU);
}

TEST_F(BattleDriver, ASeaAttackOfAnotherKindRunsOnlyTheAirAndSurfaceStages) {
  for (int i = 0; i < 3; ++i) Moved(UNIT_HEAVY_FLEET, PLAYER_GER, 3, 3);
  Fighting(UNIT_SUBMARINE_FLEET, PLAYER_GER, 3);
  for (int i = 0; i < 2; ++i) Fighting(UNIT_LIGHT_FLEET, PLAYER_UN, 3);
  Fighting(UNIT_SUBMARINE_FLEET, PLAYER_UN, 3);
  AttackArea(3, PLAYER_GER, PLAYER_UN, ATTACK_PORT);
  for (int32_t i = 0; i < gBattle.eventCount; ++i) {
    const std::u16string title = gBattle.events[i].title;
    EXPECT_TRUE(title.empty() || title == u"@147@Surface combat " || title == u"@146@Air bombardment " ||
                title == u"@145@Air vs Air ")
        << std::string(title.begin(), title.end());
  }
}

// Real and simulated shore bombardment take their ships the same way: best
// Land attack first, the first of equals before the others, none without a
// Land attack.
TEST_F(BattleDriver, BombardingShipsAreTakenStrongestFirst) {
  const uint32_t carrier = Fighting(UNIT_CARRIER_FLEET, PLAYER_GER, 3);  // Land attack 0
  const uint32_t light = Fighting(UNIT_LIGHT_FLEET, PLAYER_GER, 3);      // 1
  const uint32_t heavy = Fighting(UNIT_HEAVY_FLEET, PLAYER_GER, 3);      // 3
  const uint32_t second = Fighting(UNIT_HEAVY_FLEET, PLAYER_GER, 3);
  std::vector<uint32_t> candidates = {carrier, 0, light, heavy, second};
  std::vector<uint32_t> taken;
  while (const uint32_t ship = TakeStrongestBombardingShip(candidates)) taken.push_back(ship);
  EXPECT_EQ(taken, (std::vector<uint32_t>{heavy, second, light}));
  EXPECT_EQ(candidates, (std::vector<uint32_t>{carrier, 0, 0, 0, 0}));
  std::vector<uint32_t> none;
  EXPECT_EQ(TakeStrongestBombardingShip(none), 0u);
}

TEST_F(BattleDriver, CombatPending) {
  struct Case {
    const char* what;
    std::vector<std::pair<uint32_t, uint32_t>> units;  // (type, owner)
    uint32_t area;
    bool pending;
  } cases[] = {
      {"enemy fighters", {{UNIT_FIGHTER, PLAYER_GER}, {UNIT_FIGHTER, PLAYER_SOV}}, 4, true},
      {"land units side by side", {{UNIT_INFANTRY, PLAYER_GER}, {UNIT_INFANTRY, PLAYER_SOV}}, 4, true},
      {"own land", {{UNIT_INFANTRY, PLAYER_GER}}, 4, false},
      {"enemy land", {{UNIT_INFANTRY, PLAYER_GER}}, 5, true},
      {"air over enemy land", {{UNIT_FIGHTER, PLAYER_GER}}, 5, false},
      {"warships at sea", {{UNIT_HEAVY_FLEET, PLAYER_GER}, {UNIT_LIGHT_FLEET, PLAYER_UN}}, 3, true},
      {"transports only", {{UNIT_TRANSPORT_FLEET, PLAYER_GER}, {UNIT_TRANSPORT_FLEET, PLAYER_UN}}, 3, false},
  };
  for (const Case& c : cases) {
    SetUp();
    for (const auto& [type, owner] : c.units) Fighting(type, owner, c.area);
    EXPECT_EQ(IsCombatPending(PLAYER_GER, c.area), c.pending) << c.what;
    TearDown();
  }
  EXPECT_FALSE(IsCombatPending(PLAYER_GER, 0));
}


// The defender's air units in the battle area strike back at the carriers'
// area when a bomber among them is at home there; enough defending fighters
// call it off, and then nobody is marked to go.
TEST_F(BattleDriver, CarrierAirCounterstrike) {
  Area(6, PLAYER_NONE, AREA_KIND_SEA);
  Link(3, 6);
  const uint32_t fighter = Fighting(UNIT_FIGHTER, PLAYER_UN, 3);
  const uint32_t bomber = Fighting(UNIT_TACTICAL_BOMBER, PLAYER_UN, 3);
  gUnits[fighter].baseArea = 3;
  gUnits[bomber].baseArea = 3;
  Fighting(UNIT_HEAVY_FLEET, PLAYER_UN, 3);
  EXPECT_EQ(CagCounterstrike(3, PLAYER_GER, PLAYER_UN, 6), 2);
  EXPECT_EQ(gUnits[fighter].counterstrikeReturnArea, 3u);
  EXPECT_EQ(gUnits[bomber].counterstrikeReturnArea, 3u);
  gUnits[fighter].counterstrikeReturnArea = 0;
  gUnits[bomber].counterstrikeReturnArea = 0;
  // Fighters only: no counterstrike.
  gUnits[bomber].damage = 1;
  EXPECT_EQ(CagCounterstrike(3, PLAYER_GER, PLAYER_UN, 6), 0);
  gUnits[bomber].damage = 0;
  // Three German fighters over the carriers outnumber the two at home.
  gCombatRules[3] = 1;
  for (int i = 0; i < 3; ++i) Fighting(UNIT_FIGHTER, PLAYER_GER, 6);
  EXPECT_EQ(CagCounterstrike(3, PLAYER_GER, PLAYER_UN, 6), 0);
  EXPECT_EQ(gUnits[fighter].counterstrikeReturnArea, 0u);
  EXPECT_EQ(gUnits[bomber].counterstrikeReturnArea, 0u);
  ASSERT_FALSE(gTexts.empty());
  EXPECT_EQ(gTexts.back(), u"CAG counterstrike aborted due to defending air.");
}

// Damage taken outside the battle's own bookkeeping is settled onto the
// units; the units changed by attacks are reported to the side's machine
// and may not attack again this turn.
TEST_F(BattleDriver, SettlingDamageAndReportingTheMarkedUnits) {
  const uint32_t hurt = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  const uint32_t dead = Fighting(UNIT_INFANTRY, PLAYER_SOV, 2);
  const uint32_t factory = Fighting(UNIT_FACTORY, PLAYER_SOV, 2);
  const uint32_t firer = Fighting(UNIT_ARMOR, PLAYER_GER, 2);
  gUnits[hurt].damage2 = 1;
  gUnits[dead].damage = 1;
  gUnits[dead].damage2 = 1;
  gUnits[factory].damage = 5;
  gUnits[firer].battleMark = 1;
  SettleUnitDamage(0);
  EXPECT_EQ(gUnits[hurt].damage, 1);
  EXPECT_EQ(gUnits[hurt].damage2, 0u);
  EXPECT_FALSE(IsLiveUnit(dead));
  EXPECT_EQ(gUnits[factory].damage, 2);
  EXPECT_EQ(gUnits[firer].battleMark, 0u);
  EXPECT_EQ(gUnits[firer].attackCount, 1u);
  EXPECT_EQ(gPlayerStates[PLAYER_SOV].firedAtCount, 1u);  // the damage above the old level

  static std::vector<uint32_t> words;
  words.clear();
  gNetHooks.SendToPlayerId = [](uint32_t, uint32_t type, uint32_t, const void* data, uint32_t size) {
    gNetSent.push_back(type);
    const uint32_t* w = static_cast<const uint32_t*>(data);
    words.assign(w, w + size / 4);
    return true;
  };
  gNetGameActive = 1;
  gNetHost = 1;
  gNetGameState = NetGameState{};
  gNetGameState.playerId[0] = 9;  // every side is played by the machine at table index 0
  gUnits[hurt].attackCount = 1;
  SendMarkedUnits();
  EXPECT_EQ(gUnits[firer].takenAreaFlag, 1);  // the current player's
  EXPECT_EQ(gUnits[hurt].takenAreaFlag, 0);
  EXPECT_EQ(gUnits[firer].attackCount, 0u);
  EXPECT_EQ(gNetSent, (std::vector<uint32_t>{NET_MSG_UNIT_CHECKSUMS_49}));
  ASSERT_EQ(words.size(), 6u);
  EXPECT_EQ(words[0], PLAYER_GER);
  EXPECT_EQ(words[2], hurt);
  EXPECT_EQ(words[3], UnitSyncChecksum(hurt));
  EXPECT_EQ(words[4], firer);
}

// Paid for, the attack on the neutral area goes ahead and the supply is spent.
TEST_F(BattleDriver, APaidAttackOnANeutralIsFought) {
  gAreas[5].owner = PLAYER_NEU;
  gAreas[5].nation = 20;
  gAttackNeutralCost[PLAYER_GER] = 3;
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;
  gBankedSupply[PLAYER_GER] = 5;
  for (int i = 0; i < 4; ++i) Moved(UNIT_ARMOR, PLAYER_GER, 2, 5);
  Fighting(UNIT_MILITIA, PLAYER_NEU, 5);
  AttackArea(5, PLAYER_GER, PLAYER_NEU, 0);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 2u);
  EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 1);
  EXPECT_GT(gBattle.eventCount, 0);
}

// A person who answers No to declaring war has the move taken back: no
// battle is left owed in the neutral's area, nobody fought, no war began.
TEST_F(BattleDriver, NoToTheWarQuestionTakesTheMoveBack) {
  gAreas[5].owner = PLAYER_NEU;
  gAreas[5].nation = 20;
  gNations[20].atWar[PLAYER_GER] = 0;
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 0;
  static int asked = 0;
  asked = 0;
  gPoliticalEventHooks.AskYesNoNetworked = [](const char16_t* text) {
    if (std::u16string(text).find(u"declare war") != std::u16string::npos) ++asked;
    return 0;
  };
  std::vector<uint32_t> mine;
  for (int i = 0; i < 2; ++i) mine.push_back(Moved(UNIT_INFANTRY, PLAYER_GER, 2, 5));
  Fighting(UNIT_MILITIA, PLAYER_NEU, 5);
  ASSERT_TRUE(IsCombatPending(PLAYER_GER, 5));
  AttackArea(5, PLAYER_GER, PLAYER_NEU, 0);
  EXPECT_EQ(asked, 1);
  for (uint32_t u : mine) {
    EXPECT_TRUE(IsLiveUnit(u));
    EXPECT_EQ(gUnits[u].area, 2u);
    EXPECT_EQ(gUnits[u].moveSteps, 0u);
  }
  EXPECT_FALSE(IsCombatPending(PLAYER_GER, 5));
  EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 0);
  EXPECT_EQ(gNations[20].atWar[PLAYER_GER], 0);
}

TEST_F(BattleDriver, AirUnitsAtMaximumRange) {
  const uint32_t fighter = Fighting(UNIT_FIGHTER, PLAYER_GER, 2);  // Speed 2
  gUnits[fighter].baseArea = 1;
  gUnits[fighter].movementUsed = 2;
  gUnits[fighter].stepFrom[0] = 1;
  gUnits[fighter].moveSteps = 1;
  EXPECT_TRUE(IsAtBase(fighter));  // one step out of its base counts as at it
  gUnits[fighter].stepFrom[1] = 4;
  gUnits[fighter].moveSteps = 2;
  EXPECT_FALSE(IsAtBase(fighter));
  EXPECT_TRUE(IsAirAtMaxRange(fighter));
  gUnits[fighter].movementUsed = 1;
  EXPECT_FALSE(IsAirAtMaxRange(fighter));
  gUnits[fighter].movementUsed = 2;
  PlaceUnit(fighter, 1, false, false);
  EXPECT_TRUE(IsAtBase(fighter));
  EXPECT_FALSE(IsAirAtMaxRange(fighter));
  gCombatRules[0] = 2;
  gCombatRules[1] = 1;
  PlaceUnit(fighter, 2, false, false);
  gUnits[fighter].baseArea = 1;
  ASSERT_TRUE(IsAirAtMaxRange(fighter));
  const uint32_t enemy = Fighting(UNIT_FIGHTER, PLAYER_SOV, 2);
  int32_t asf = 0;
  int32_t dsf = 0;
  std::memset(AssemblingEvent().modifiers, 0, sizeof AssemblingEvent().modifiers);
  CombatModifiers(3, fighter, enemy, 3, &asf, &dsf, 2, 0, 0, false, false, 0);
  EXPECT_EQ(AssemblingEvent().modifiers[CM_FIRER_MAX_RANGE], -2);
  CombatModifiers(3, enemy, fighter, 3, &asf, &dsf, 2, 0, 0, false, false, 0);
  EXPECT_EQ(AssemblingEvent().modifiers[CM_TARGET_MAX_RANGE], 1);
}

// --- random battles ------------------------------------------------------

// The state a battle reads and writes.
struct Snapshot {
  std::unique_ptr<UnitRecord[]> units{new UnitRecord[UNIT_SLOTS]};
  std::unique_ptr<AreaRecord[]> areas{new AreaRecord[AREA_SLOTS]};
  std::unique_ptr<GameStateBlock> state{new GameStateBlock};
  PlayerStateRecord players[PLAYER_COUNT];
  uint32_t unitCount = 0;
  uint32_t freeHead = 0;
  MersenneTwister random;
  void Take() {
    std::memcpy(units.get(), gUnits, sizeof gUnits);
    std::memcpy(areas.get(), gAreas, sizeof gAreas);
    std::memcpy(state.get(), &gGameState, sizeof gGameState);
    std::memcpy(players, gPlayerStates, sizeof players);
    unitCount = gUnitCount;
    freeHead = gUnitFreeHead;
    random = gRandom;
  }
  void Restore() const {
    std::memcpy(gUnits, units.get(), sizeof gUnits);
    std::memcpy(gAreas, areas.get(), sizeof gAreas);
    std::memcpy(&gGameState, state.get(), sizeof gGameState);
    std::memcpy(gPlayerStates, players, sizeof players);
    gUnitCount = unitCount;
    gUnitFreeHead = freeHead;
    gRandom = random;
  }
};

TEST_F(BattleDriver, RandomBattlesLoseNoUnitRecordOnlyTheirCombatantsAndRepeatFromTheSameSeed) {
  static constexpr uint32_t kLand[] = {UNIT_INFANTRY, UNIT_MILITIA, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_FLAK,
                                       UNIT_FIGHTER,  UNIT_TACTICAL_BOMBER, UNIT_SUPPLY, UNIT_FACTORY};
  static constexpr uint32_t kSea[] = {UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_TRANSPORT_FLEET, UNIT_SUBMARINE_FLEET,
                                      UNIT_CARRIER_FLEET, UNIT_FIGHTER};
  Snapshot empty;
  empty.Take();
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    empty.Restore();
    SeedTwister(gRandom, seed * 7919);
    const bool sea = seed % 3 == 0;
    const uint32_t area = sea ? 3 : 2;
    const uint32_t defender = sea ? PLAYER_UN : PLAYER_SOV;
    std::set<uint32_t> units;
    const int32_t n = 2 + RandomBelow(gRandom, 14);
    for (int32_t i = 0; i < n; ++i) {
      const uint32_t type = sea ? kSea[RandomBelow(gRandom, 6)] : kLand[RandomBelow(gRandom, 9)];
      units.insert(Moved(type, PLAYER_GER, sea ? 3 : 1, area));
      const uint32_t other = sea ? kSea[RandomBelow(gRandom, 6)] : kLand[RandomBelow(gRandom, 9)];
      units.insert(Fighting(other, defender, area));
    }
    Snapshot before;
    before.Take();
    AttackArea(area, PLAYER_GER, defender, 0);
    const std::unique_ptr<BattleState> first(new BattleState(gBattle));
    // No unit lost or made: each one is alive in exactly the one area it
    // stands in, or its slot was freed; nothing new appeared.
    int32_t destroyed = 0;
    for (uint32_t u : units) {
      if (!IsLiveUnit(u)) {
        ++destroyed;
        continue;
      }
      const std::vector<uint32_t> walk = WalkArea(gUnits[u].area);
      EXPECT_EQ(std::count(walk.begin(), walk.end(), u), 1) << "unit " << u;
    }
    for (uint32_t id = 2; id < gUnitCount; ++id) {
      if (IsLiveUnit(id)) {
        EXPECT_TRUE(units.count(id)) << "a unit " << id << " appeared";
      }
    }
    int32_t counted = 0;
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) counted += first->destroyed[p][t];
    }
    EXPECT_LE(counted, destroyed + static_cast<int32_t>(units.size()));
    // Every record names two units of the battle on opposite sides.
    for (int32_t i = 0; i < first->eventCount; ++i) {
      const CombatEvent& e = first->events[i];
      EXPECT_TRUE(units.count(e.firer)) << "firer " << e.firer;
      EXPECT_TRUE(units.count(e.target)) << "target " << e.target;
      EXPECT_NE(e.firerOwner == PLAYER_GER, e.targetOwner == PLAYER_GER);
    }
    // The same seed fights the same battle.
    before.Restore();
    AttackArea(area, PLAYER_GER, defender, 0);
    EXPECT_EQ(0, std::memcmp(first.get(), &gBattle, sizeof gBattle));
  }
}

}  // namespace
