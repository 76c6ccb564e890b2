// The air strikes on a small map with the rules' own movement and battles
// and a fixed combat estimate: what each strike brings, when it stops
// adding units, when it attacks and how it gives up.

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "ai/shared/attack/air_strikes.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/move_execution.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Runs the air strikes on a five-area map against a scripted combat estimate, so that each
// decision to add units, attack or give up follows from numbers the test chose. The estimate hook
// logs the unit list and attack kind of each call in gEstimate, while two combat hooks log the
// battles that start in gAttacks. A test places units, calls Recount, runs one strike and reads
// both logs together with the unit positions. Table cases call Reset first, which wipes the logs
// and the scripted answers, so a case's own settings must come after it.
struct FixedEstimate {
  int32_t dealt = 500;
  int32_t taken = 0;
  std::vector<std::pair<int32_t, int32_t>> first;  // answers given before the fixed one
  std::vector<std::vector<uint32_t>> lists;  // the extra units of each call
  std::vector<uint32_t> kinds;               // the attack kind each call was asked for
};
FixedEstimate gEstimate;

// One battle as the hooks saw it. The combat cue creates the entry with the attacker's unit
// counts, and the battle block hook fills in the kind afterwards.
struct Attack {
  uint32_t area;
  uint32_t defender;
  uint32_t kind;
  int32_t attackers[UNIT_TYPE_SLOTS];
};
std::vector<Attack> gAttacks;
// Whose units the combat cue hook counts. SetUp puts it back to Germany, so a test with another
// attacker must set it after Reset, or the counts would be of German units.
uint32_t gAttacker = PLAYER_GER;

// Ignores the areas and players and answers by call number: call i gets first[i] while that list
// lasts, then the fixed dealt and taken. With one entry in first, the second call already gets the
// fixed pair. The call is logged before the answer is chosen, so its index is the list size less
// one.
int32_t Estimate(uint32_t, uint32_t, int32_t* d, int32_t* a, uint32_t, int32_t n, const uint32_t* units, int32_t) {
  gEstimate.lists.emplace_back(units, units + n);
  gEstimate.kinds.push_back(gEstimateStrikeMode);
  const size_t i = gEstimate.lists.size() - 1;
  *d = i < gEstimate.first.size() ? gEstimate.first[i].first : gEstimate.dealt;
  *a = i < gEstimate.first.size() ? gEstimate.first[i].second : gEstimate.taken;
  return 0;
}

// German base 1 beside Soviet 2 and Japanese 3; sea 20 beside 1 and 2;
// Western Allied base 5 beside 2. The Soviet area's nation (8) is at war with
// Germany. Air units fly 8.
class AirStrikes : public GarrisonMap {
 protected:
  // Runs before each test and again from Reset, so it sets players, map, wars, logs and hooks
  // afresh and relies on nothing an earlier case left.
  void SetUp() override {
    GarrisonMap::SetUp();
    gCurrentPlayer = PLAYER_GER;
    gAttacker = PLAYER_GER;
    Area(1, PLAYER_GER, 2);
    Area(2, PLAYER_SOV, 2);
    gAreas[2].nation = 8;
    Area(3, PLAYER_JAP, 2);
    gAreas[3].nation = 2;
    Area(5, PLAYER_UN, 2);
    Area(20, PLAYER_NONE, AREA_KIND_SEA);
    Link(1, 2);
    Link(1, 3);
    Link(2, 5);
    Link(1, 20, 5);
    Link(2, 20, 5);
    for (uint32_t t : {UNIT_CARRIER_AIRGROUP, UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER, UNIT_FIGHTER}) {
      SetTypeValue(t, ATTR_SPEED, 8);
    }
    // War is read from the row of the nation that holds the area, with the attacker as index.
    // Japan's area gets an entry against the Soviet Union only, none against Germany.
    gNations[8].atWar[PLAYER_GER] = 1;
    gNations[2].atWar[PLAYER_SOV] = 1;
    gEstimate = FixedEstimate{};
    gAttacks.clear();
    // The hook tables are cleared before the test's own hooks go in; the other way round they
    // would be wiped again.
    ResetAiHooks();
    ResetCombatHooks();
    gAiHooks.EstimateCombat = Estimate;
    gCombatHooks.NetSendCombatCue = [](uint32_t area, uint32_t, uint32_t defender) {
      // The 99 is only a filler that the battle block hook overwrites. A battle that never reached
      // that hook would keep it and fail the checks on kind.
      Attack a{area, defender, 99, {}};
      for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) a.attackers[t] = gAreas[area].unitCount[t][gAttacker];
      gAttacks.push_back(a);
    };
    // The battle's attack kind, as it was fought.
    gCombatHooks.NetSendBattleBlock = [] {
      if (!gAttacks.empty()) gAttacks.back().kind = gAttackKind;
    };
  }
  void TearDown() override {
    // The hooks are globals, so without this the test's functions would stay installed for
    // whatever runs next.
    ResetAiHooks();
    ResetCombatHooks();
    GarrisonMap::TearDown();
  }
  void Reset() {
    ClearGameTables();
    SetUp();
  }
  // Soviet units in the target and their counts.
  static void Defend(std::initializer_list<uint32_t> types) {
    for (uint32_t t : types) {
      const uint32_t u = Unit(t, PLAYER_SOV, 2);
      gUnits[u].nation = 8;
    }
  }
  // Looks each listed id up in gUnits as it is now, not as it was when the estimate was asked.
  static int32_t Fighters(const std::vector<uint32_t>& list) {
    int32_t n = 0;
    for (uint32_t u : list) n += gUnits[u].type == UNIT_FIGHTER ? 1 : 0;
    return n;
  }
};

// The expected values fit 2 for a damage of 0 or less, 1 for a damage of 1 and nothing from 2 on:
// damages -1, 1 and 2 give 2 + 1 + 0 = 3.
TEST_F(AirStrikes, IntactInstallationValuesCountEachByItsDamage) {
  struct Case {
    uint32_t type;
    std::vector<int32_t> damage;
    int32_t value;
  };
  const Case cases[] = {
      {UNIT_RAIL_LINE, {}, 0},          {UNIT_RAIL_LINE, {0, 0}, 4},  {UNIT_RAIL_LINE, {-1, 1, 2}, 3},
      {UNIT_RESOURCE, {1, 1, 3}, 2},    {UNIT_RESOURCE, {0}, 2},
  };
  for (const Case& c : cases) {
    Reset();
    for (size_t i = 0; i < c.damage.size(); ++i) {
      const uint32_t u = Unit(c.type, i % 2 == 0 ? PLAYER_SOV : PLAYER_GER, 2);  // any owner counts
      gUnits[u].damage = c.damage[i];
    }
    Unit(c.type, PLAYER_SOV, 1);  // another area's never
    const int32_t got = c.type == UNIT_RAIL_LINE ? AiIntactRailValue(2) : AiIntactResourceValue(2);
    EXPECT_EQ(got, c.value) << c.type << " with " << c.damage.size();
  }
  EXPECT_EQ(AiIntactRailValue(0), 0);
}

TEST_F(AirStrikes, FleetStrikeNeedsASurfaceWarshipThere) {
  struct Case {
    const char* name;
    std::vector<uint32_t> enemy;
    bool frozen;
  };
  const Case cases[] = {
      {"transports only", {UNIT_TRANSPORT_FLEET, UNIT_TRANSPORT_FLEET}, false},
      {"submarines only", {UNIT_SUBMARINE_FLEET}, false},
      {"a heavy fleet in a frozen area", {UNIT_HEAVY_FLEET}, true},
  };
  for (const Case& c : cases) {
    Reset();
    Units(UNIT_TACTICAL_BOMBER, PLAYER_GER, 1, 3);
    for (uint32_t t : c.enemy) Unit(t, PLAYER_SOV, 20);
    gAreas[20].frozen = c.frozen ? 1 : 0;
    Recount();
    AiStrikeEnemyFleet(20, PLAYER_GER, PLAYER_SOV);
    EXPECT_EQ(Here(1, PLAYER_GER, UNIT_TACTICAL_BOMBER), 3) << c.name;
    // No estimate at all means the strike was refused before a single bomber was considered, not
    // weighed and dropped.
    EXPECT_TRUE(gEstimate.lists.empty()) << c.name;
    EXPECT_TRUE(gAttacks.empty()) << c.name;
  }
}

TEST_F(AirStrikes, FleetStrikeStopsWhenEnoughAndAttacksOrTakesBack) {
  struct Case {
    const char* name;
    int32_t dealt, taken;
    int32_t bombersIn;  // tactical bombers in the attack
    bool attacks;
  };
  const Case cases[] = {
      // One fleet to sink: enough once the estimate deals 4 x the loss and
      // 200 per enemy unit, which the second bomber does.
      {"a sure strike: two bombers are enough", 500, 0, 2, true},
      {"a costly strike: all three came, all go back", 500, 400, 0, false},
  };
  for (const Case& c : cases) {
    Reset();
    gEstimate.dealt = c.dealt;
    gEstimate.taken = c.taken;
    // The first answer deals 150, short of the 200 wanted for one fleet, so one bomber is not
    // enough. From the second call on the case's pair applies: 500 against 0 passes, while 500
    // against 400 would need 1600 and never does.
    gEstimate.first = {{150, 0}};
    Units(UNIT_TACTICAL_BOMBER, PLAYER_GER, 1, 3);
    gUnits[Unit(UNIT_TACTICAL_BOMBER, PLAYER_GER, 1)].movementUsed = 1;  // moved already: stays
    Units(UNIT_FIGHTER, PLAYER_GER, 1, 2);  // no enemy air: no fighter allowance
    Unit(UNIT_HEAVY_FLEET, PLAYER_SOV, 20);
    Recount();
    AiStrikeEnemyFleet(20, PLAYER_GER, PLAYER_SOV);
    // An ASSERT leaves the test function on failure, which guards the gAttacks[0] reads below from
    // an empty vector.
    ASSERT_EQ(gAttacks.size(), c.attacks ? 1u : 0u) << c.name;
    if (c.attacks) {
      EXPECT_EQ(gAttacks[0].attackers[UNIT_TACTICAL_BOMBER], c.bombersIn) << c.name;
      EXPECT_EQ(gAttacks[0].attackers[UNIT_FIGHTER], 0) << c.name;
      EXPECT_EQ(gAttacks[0].defender, PLAYER_SOV) << c.name << ": the fleets' owner, not the sea's";
      EXPECT_EQ(gAttacks[0].kind, AI_ATTACK_PORT) << c.name;
    } else {
      EXPECT_EQ(gEstimate.lists.size(), 4u) << c.name << ": one estimate per bomber, one for the cost";
      EXPECT_EQ(Here(20, PLAYER_GER, UNIT_TACTICAL_BOMBER), 0) << c.name;
      // The three that came back and the one that had already moved and never left.
      EXPECT_EQ(Here(1, PLAYER_GER, UNIT_TACTICAL_BOMBER), 4) << c.name;
    }
    for (uint32_t k : gEstimate.kinds) EXPECT_EQ(k, AI_ATTACK_PORT) << c.name;
    EXPECT_EQ(gEstimateStrikeMode, 0u) << c.name;
  }
}

TEST_F(AirStrikes, ChinaFrontStrikesOnlyAnotherSidesArea) {
  struct Case {
    const char* name;
    uint32_t attacker, base, target;
    bool attacks;
  };
  const Case cases[] = {
      {"Germany on the Soviet Union", PLAYER_GER, 1, 2, true},
      {"Germany on Japan: one side", PLAYER_GER, 1, 3, false},
      {"the Western Allies on the Soviet Union: one side", PLAYER_UN, 5, 2, false},
  };
  for (const Case& c : cases) {
    Reset();
    gCurrentPlayer = c.attacker;
    gAttacker = c.attacker;
    // With no mode asked for, the strike picks the kind itself, which the check for a general
    // attack relies on.
    gAiStrikeMode = 0;
    Units(UNIT_TACTICAL_BOMBER, c.attacker, c.base, 4);
    for (int i = 0; i < 2; ++i) Unit(UNIT_INFANTRY, gAreas[c.target].owner, c.target);
    Recount();
    AiAirStrikeChinaFront(c.target, c.attacker);
    ASSERT_EQ(gAttacks.size(), c.attacks ? 1u : 0u) << c.name;
    if (c.attacks) {
      // No air, no flak, no factories there: the general attack, enough once
      // two bombers came (the flak floor of 2 met).
      EXPECT_EQ(gAttacks[0].attackers[UNIT_TACTICAL_BOMBER], 2) << c.name;
      EXPECT_EQ(gAttacks[0].kind, AI_ATTACK_GENERAL) << c.name;
    } else {
      EXPECT_EQ(Here(c.base, c.attacker, UNIT_TACTICAL_BOMBER), 4) << c.name;
    }
  }
}

// Three bombers stay below the 6 units that two flak ask for, so the strike must fail on numbers
// and still leave both mode globals at 0.
TEST_F(AirStrikes, ChinaFrontTakesBackBelowTheFlakFloorAndClearsTheMode) {
  gEstimate.taken = 600;  // never enough: every bomber comes
  Units(UNIT_TACTICAL_BOMBER, PLAYER_GER, 1, 3);
  Defend({UNIT_FLAK, UNIT_FLAK, UNIT_INFANTRY});  // 2 flak want 6 units
  gAiStrikeMode = AI_ATTACK_AIR_UNITS;
  Recount();
  AiAirStrikeChinaFront(2, PLAYER_GER);
  EXPECT_TRUE(gAttacks.empty());
  EXPECT_EQ(gEstimate.lists.size(), 3u + 1u) << "one estimate per bomber, one for the cost";
  EXPECT_EQ(gEstimate.kinds.front(), AI_ATTACK_AIR_UNITS) << "the mode asked for";
  EXPECT_EQ(Here(1, PLAYER_GER, UNIT_TACTICAL_BOMBER), 3);
  EXPECT_EQ(gAiStrikeMode, 0u);
  EXPECT_EQ(gAiStratBombing, 0);
}

// Dealing 100 for 100 taken misses the 150 that a general attack needs, yet the rail strike goes
// ahead. Dealing exactly 60 is refused, so the limit itself does not pass. Six bombers are on
// hand, so a list of 4 comes from the rail value of 2 + 1 and one more.
TEST_F(AirStrikes, StrikeOnRailListsUpToTheRailValueAndSkipsTheOneAndAHalfTest) {
  struct Case {
    const char* name;
    int32_t dealt, taken;
    bool attacks;
  };
  // One intact rail line and one damaged once: value 3; no air and no flak
  // there, so the fourth non-fighter listed is enough.
  const Case cases[] = {
      {"defender loss above six tenths", 100, 100, true},
      {"defender loss at six tenths", 60, 100, false},
  };
  for (const Case& c : cases) {
    Reset();
    gEstimate.dealt = c.dealt;
    gEstimate.taken = c.taken;
    Units(UNIT_HEAVY_BOMBER, PLAYER_GER, 1, 6);
    Defend({UNIT_INFANTRY});
    gUnits[Unit(UNIT_RAIL_LINE, PLAYER_SOV, 2)].damage = 0;
    gUnits[Unit(UNIT_RAIL_LINE, PLAYER_SOV, 2)].damage = 1;
    gAiStrikeMode = AI_ATTACK_RAIL;
    Recount();
    AiAirStrikeOnArea(2, PLAYER_GER);
    ASSERT_FALSE(gEstimate.lists.empty()) << c.name;
    EXPECT_EQ(gEstimate.lists.back().size(), 4u) << c.name;
    for (uint32_t k : gEstimate.kinds) EXPECT_EQ(k, AI_ATTACK_RAIL) << c.name;
    ASSERT_EQ(gAttacks.size(), c.attacks ? 1u : 0u) << c.name;
    if (c.attacks) {
      EXPECT_EQ(gAttacks[0].attackers[UNIT_HEAVY_BOMBER], 4) << c.name;
      EXPECT_EQ(gAttacks[0].kind, AI_ATTACK_RAIL) << c.name;
    }
    if (!c.attacks) {
      // Units are only listed for the estimate while this strike is planned, so giving up leaves
      // all six at the base.
      EXPECT_EQ(Here(1, PLAYER_GER, UNIT_HEAVY_BOMBER), 6) << c.name << ": nothing moved";
    }
    EXPECT_EQ(gAiStrikeMode, 0u) << c.name;
  }
}

TEST_F(AirStrikes, StrikeOnAirUnitsSendsFightersFirstAgainstFighters) {
  struct Case {
    const char* name;
    uint32_t enemyAir;
    int32_t fighters, bombers;  // in the attack
  };
  const Case cases[] = {
      {"enemy fighters: the first sweep lists fighters only", UNIT_FIGHTER, 2, 0},
      {"enemy bombers: every air unit from the start", UNIT_TACTICAL_BOMBER, 0, 2},
  };
  for (const Case& c : cases) {
    Reset();
    // Were the walk by id alone, the bombers would be listed first; fighters in the first list
    // therefore prove the separate sweep.
    Units(UNIT_TACTICAL_BOMBER, PLAYER_GER, 1, 3);  // lower ids: walked first
    Units(UNIT_FIGHTER, PLAYER_GER, 1, 3);
    Defend({c.enemyAir, UNIT_INFANTRY});
    Recount();
    AiAirStrikeOnArea(2, PLAYER_GER);
    ASSERT_EQ(gAttacks.size(), 1u) << c.name;
    EXPECT_EQ(gAttacks[0].kind, AI_ATTACK_AIR_UNITS) << c.name;
    EXPECT_EQ(gAttacks[0].attackers[UNIT_FIGHTER], c.fighters) << c.name;
    EXPECT_EQ(gAttacks[0].attackers[UNIT_TACTICAL_BOMBER], c.bombers) << c.name;
    ASSERT_FALSE(gEstimate.lists.empty()) << c.name;
    // Against enemy fighters the very first estimate already holds two fighters, so the strike
    // does not ask after one.
    EXPECT_EQ(Fighters(gEstimate.lists.front()), c.fighters) << c.name;
  }
}

TEST_F(AirStrikes, StrikeOnAreaGivesUpWithoutATraceAndTakesBackEarlierMoves) {
  // 100 dealt against 100 taken stays under the 150 needed however many bombers are listed, so the
  // strike always gives up here.
  gEstimate.dealt = 100;
  gEstimate.taken = 100;  // a general attack needs half again the loss it takes
  Units(UNIT_TACTICAL_BOMBER, PLAYER_GER, 1, 4);
  Defend({UNIT_INFANTRY, UNIT_INFANTRY});
  Recount();
  // The copies are taken after Recount, so that any difference found later comes from the strike
  // itself.
  const std::vector<UnitRecord> units(gUnits, gUnits + UNIT_SLOTS);
  const std::vector<AreaRecord> areas(gAreas, gAreas + AREA_SLOTS);
  AiAirStrikeOnArea(2, PLAYER_GER);
  EXPECT_FALSE(gEstimate.lists.empty());
  EXPECT_TRUE(gAttacks.empty());
  EXPECT_EQ(std::memcmp(units.data(), gUnits, sizeof gUnits), 0) << "the planning moved nothing";
  EXPECT_EQ(std::memcmp(areas.data(), gAreas, sizeof gAreas), 0);

  // A bomber flown in earlier in the turn goes back with the give-up.
  const uint32_t early = Unit(UNIT_TACTICAL_BOMBER, PLAYER_GER, 1);
  Recount();
  // A real move through the rules, so that the strike finds a bomber already in the target; the
  // next check makes sure it arrived before its return is tested.
  ASSERT_TRUE(MoveUnit(early, 1, 2, 1, 2048, 0));
  ASSERT_EQ(gUnits[early].area, 2u);
  AiAirStrikeOnArea(2, PLAYER_GER);
  EXPECT_EQ(gUnits[early].area, 1u);
  EXPECT_TRUE(gAttacks.empty());
}

TEST_F(AirStrikes, WesternAlliedStrikeOnASovietAreaWaitsForWar) {
  for (const bool atWar : {false, true}) {
    Reset();
    gCurrentPlayer = PLAYER_UN;
    gAttacker = PLAYER_UN;
    // The only thing that differs between the two runs. Without war not even an estimate is asked
    // for; with it the same three bombers attack.
    gNations[8].atWar[PLAYER_UN] = atWar ? 1 : 0;
    Units(UNIT_TACTICAL_BOMBER, PLAYER_UN, 5, 3);
    Defend({UNIT_INFANTRY});
    Recount();
    AiAirStrikeOnArea(2, PLAYER_UN);
    EXPECT_EQ(gAttacks.size(), atWar ? 1u : 0u) << atWar;
    EXPECT_EQ(gEstimate.lists.empty(), !atWar) << atWar;
  }
}

}  // namespace
