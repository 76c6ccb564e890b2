/*
 * Runs fixed build and research orders for five computer players, chosen by date, levels, unit
 * tallies and wars. AiScriptedProduction wraps the turn words in ProductionOrders, and
 * AiRunProductionPlan refills the population pools and hands a Plan to the player's own function.
 * Plan filters builds by population and passes the rest on through the AiPlanOrders interface, so
 * the same plans can run against another receiver. Orders go out one at a time as the plan reaches
 * them, and each population test reads the area as it stands at that moment.
 */
#include "ai/shared/production/scripted_production.h"

#include <algorithm>
#include <cstdint>

#include "ai/shared/production/computer_production.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/research_tables.h"
#include "game/state/state_queries.h"
#include "rules/economy/research.h"
#include "rules/economy/research_purchase.h"
#include "rules/economy/resources.h"
#include "rules/war_end/surrender.h"

namespace {

// Nations the plans name by their ids in the standard nation list.
constexpr uint32_t kNationJapan = 2;
constexpr uint32_t kNationEight = 8;
constexpr uint32_t kNationUnitedStates = 10;

// The population test of a build: the type's cost covers what the units
// finishing in the area need beyond its population pool. Area 0 (the best
// area) holds no area and passes.
bool PopulationTestPasses(uint32_t player, uint32_t type, uint32_t area) {
  if (area == 0) return true;
  if (!IsMapArea(area)) return false;
  const AreaRecord& r = gAreas[area];
  // With a cost of 3, 5 units finishing and a pool of 2, the need is 3 and the build passes; with
  // a pool of 1 the need is 4 and it does not. The 64-bit subtraction lets a pool larger than the
  // count give a negative need.
  return int64_t{GetUnitLevel(player, type, ATTR_COST)} >= int64_t{r.unitsFinishing} - r.popPool;
}

// The orders of the running plan: each build passes the area's population
// test first unless it is given without one.
class Plan {
 public:
  Plan(uint32_t player, AiPlanOrders& orders) : player_(player), orders_(orders) {}

  // Takes the count before the type, while AiPlanOrders::Build takes the type first. Both are
  // integers, so a swapped call would still compile. A build that fails the test is dropped
  // without a second try elsewhere.
  void Build(int32_t count, uint32_t type, uint32_t area) {
    if (PopulationTestPasses(player_, type, area)) orders_.Build(player_, type, count, area);
  }
  void BuildNoTest(int32_t count, uint32_t type, uint32_t area) { orders_.Build(player_, type, count, area); }
  void Research(uint32_t type, uint32_t attribute, int32_t steps) {
    orders_.Research(player_, type, attribute, steps);
  }
  void ResearchUs(uint32_t type, uint32_t attribute, int32_t steps) {
    orders_.ResearchFromUsAreas(player_, type, attribute, steps);
  }

 private:
  uint32_t player_;
  AiPlanOrders& orders_;
};

int32_t L(uint32_t player, uint32_t type, uint32_t attribute) { return GetUnitLevel(player, type, attribute); }

// A player's units of the type in play, and in play plus under construction.
int64_t InPlay(uint32_t player, uint32_t type) { return gAiUnitTally[player][type]; }
int64_t Units(uint32_t player, uint32_t type) {
  return int64_t{gAiUnitTally[player][type]} + gBuiltCount[player][type];
}

bool NationAtWarWith(uint32_t nation, uint32_t player) { return gNations[nation].atWar[player] != 0; }
bool OwnedBy(uint32_t area, uint32_t player) { return IsMapArea(area) && gAreas[area].owner == player; }
bool GermanyOut() { return IsPlayerOut(PLAYER_GER) != 0; }
bool OddTurn() { return gTurn % 2 == 1; }
bool On(uint32_t year, uint32_t turn) { return gYear == year && gTurn == turn; }

// --- Germany ----------------------------------------------------------------

void GermanPlan(Plan& plan) {
  // Each opening turn returns with its own orders only. A game on another date goes straight to
  // the general orders at the end.
  if (On(1939, 1)) {
    plan.Research(UNIT_INFANTRY, ATTR_EVASION, 3);
    plan.Research(UNIT_ARMOR, ATTR_LAND_ATTACK, 2);
    plan.Research(UNIT_ARMOR, ATTR_EVASION, 3);
    plan.Research(UNIT_SUBMARINE_FLEET, ATTR_EVASION, 1);
    return;
  }
  if (On(1939, 2)) {
    plan.Build(2, UNIT_FIGHTER, 66);
    plan.Research(UNIT_INFANTRY, ATTR_EVASION, 1);
    plan.Research(UNIT_ARMOR, ATTR_LAND_ATTACK, 3);
    plan.Research(UNIT_ARMOR, ATTR_EVASION, 3);
    plan.Research(UNIT_FIGHTER, ATTR_SPEED, 1);
    plan.Research(UNIT_FIGHTER, ATTR_EVASION, 2);
    plan.Research(UNIT_SUBMARINE_FLEET, ATTR_EVASION, 2);
    plan.Research(UNIT_SUBMARINE_FLEET, ATTR_TORPEDO_ATTACK, 1);
    return;
  }
  if (On(1940, 3)) {
    plan.Research(UNIT_INFANTRY, ATTR_EVASION, 3);
    plan.Research(UNIT_ARMOR, ATTR_EVASION, 2);
    plan.Research(UNIT_SUBMARINE_FLEET, ATTR_EVASION, 3);
    plan.Research(UNIT_SUBMARINE_FLEET, ATTR_TORPEDO_ATTACK, 2);
    const uint32_t posture = gAiPosture[PLAYER_GER];
    plan.Build(1, posture >= 25 && posture < 75 ? UNIT_SUBMARINE_FLEET : UNIT_TRANSPORT_FLEET, 66);
    return;
  }
  const int32_t subEvasion = L(PLAYER_GER, UNIT_SUBMARINE_FLEET, ATTR_EVASION);
  if (subEvasion < 4 && subEvasion <= L(PLAYER_GER, UNIT_LIGHT_FLEET, ATTR_SUBMARINE_ATTACK) + 1) {
    plan.Research(UNIT_SUBMARINE_FLEET, ATTR_EVASION, 9);
  }
  if (Units(PLAYER_GER, UNIT_SUBMARINE_FLEET) < 10) plan.Build(2, UNIT_SUBMARINE_FLEET, 66);
  plan.Build(1, UNIT_INFANTRY, 66);
  // Area 0 leaves the choice of place to the build routine, so Plan's population test lets the
  // order through unchecked.
  if (Units(PLAYER_GER, UNIT_FIGHTER) < Units(PLAYER_UN, UNIT_FIGHTER)) plan.Build(2, UNIT_FIGHTER, 0);
}

// --- Japan ------------------------------------------------------------------

void JapanesePlan(Plan& plan) {
  if (On(1939, 1)) {
    plan.Build(1, UNIT_INFANTRY, 209);
    plan.Research(UNIT_INFANTRY, ATTR_LAND_ATTACK, 2);
    return;
  }
  if (On(1939, 2)) {
    plan.Build(1, UNIT_INFANTRY, 209);
    plan.Build(1, UNIT_HEAVY_BOMBER, 209);
    plan.BuildNoTest(2, UNIT_SUPPLY, 209);
    plan.BuildNoTest(1, UNIT_SUPPLY, 212);
    plan.Research(UNIT_FIGHTER, ATTR_SPEED, 2);
    plan.Build(1, UNIT_MILITIA, 209);
    return;
  }
  for (const uint32_t type : {UNIT_HEAVY_BOMBER, UNIT_LIGHT_FLEET}) {
    if (L(PLAYER_JAP, type, ATTR_SUBMARINE_ATTACK) < 3) plan.Research(type, ATTR_SUBMARINE_ATTACK, 3);
  }
  plan.Build(1, UNIT_INFANTRY, 209);
  if (gYear < 1941) plan.Build(1, UNIT_MILITIA, 209);
  // 1941 and 1942 fall between the two year tests and add neither militia nor fighters.
  if (gYear > 1942) {
    plan.Build(2, UNIT_FIGHTER, 209);
    // Own attack is set against the opponent's evasion, and the pair below turns this round. Equal
    // levels still call for research, so the aim is to be at least one level ahead.
    if (L(PLAYER_JAP, UNIT_FIGHTER, ATTR_AIR_ATTACK) <= L(PLAYER_UN, UNIT_FIGHTER, ATTR_EVASION)) {
      plan.Research(UNIT_FIGHTER, ATTR_AIR_ATTACK, 9);
    }
    if (L(PLAYER_JAP, UNIT_CARRIER_AIRGROUP, ATTR_EVASION) <= L(PLAYER_UN, UNIT_CARRIER_AIRGROUP, ATTR_AIR_ATTACK)) {
      plan.Research(UNIT_CARRIER_AIRGROUP, ATTR_EVASION, 9);
    }
  }
}

// --- Soviet Union -----------------------------------------------------------

void SovietBefore1941(Plan& plan) {
  plan.Build(1, UNIT_INFANTRY, 108);
  plan.Research(UNIT_INFANTRY, ATTR_LAND_ATTACK, 9);
}

// The fighter test multiplies the fraction out to avoid rounding: against 8 German fighters, 5
// Soviet ones give 24 > 20 and one is ordered, while 6 give 24 > 24, which fails.
void SovietWarYears(Plan& plan) {
  // Three quarters of Germany's fighters against the Soviet ones, in whole numbers.
  if (3 * InPlay(PLAYER_GER, UNIT_FIGHTER) > 4 * InPlay(PLAYER_SOV, UNIT_FIGHTER)) plan.Build(1, UNIT_FIGHTER, 121);
  if (gYear > 1941 && L(PLAYER_SOV, UNIT_FIGHTER, ATTR_SPEED) < 2) plan.Research(UNIT_FIGHTER, ATTR_SPEED, 9);
  // This infantry is built only once its attack beats German evasion; until then the order is for
  // research instead.
  if (L(PLAYER_SOV, UNIT_INFANTRY, ATTR_LAND_ATTACK) > L(PLAYER_GER, UNIT_INFANTRY, ATTR_EVASION)) {
    plan.Build(1, UNIT_INFANTRY, 120);
  } else {
    plan.Research(UNIT_INFANTRY, ATTR_LAND_ATTACK, 9);
  }
  if (AiHasAdjacentLandForces(114, PLAYER_GER)) {
    // With a limit of 1 the test is true when no land neighbour of area 114 is Soviet. The supply
    // unit is then ordered on the spot, without the population test.
    if (AiAreaNoOwnLandNeighbour(114, PLAYER_SOV, 1)) plan.BuildNoTest(1, UNIT_SUPPLY, 114);
    plan.Build(1, UNIT_INFANTRY, 121);
  } else {
    plan.Build(1, UNIT_INFANTRY, 114);
  }
  plan.Build(1, UNIT_INFANTRY, AiHasAdjacentLandForces(362, PLAYER_GER) ? 120 : 362);
}

void SovietLateYears(Plan& plan) {
  if (!AiHasAdjacentLandForces(114, PLAYER_GER)) {
    plan.Build(1, UNIT_INFANTRY, 114);
  } else if (AiAreaNoOwnLandNeighbour(114, PLAYER_SOV, 1)) {
    plan.BuildNoTest(1, UNIT_SUPPLY, 114);
  }
  if (Units(PLAYER_SOV, UNIT_TACTICAL_BOMBER) < 12) plan.Build(1, UNIT_TACTICAL_BOMBER, 0);
  if (InPlay(PLAYER_SOV, UNIT_SUPPLY) < 100) plan.BuildNoTest(1, UNIT_SUPPLY, 201);
  // The third fighter needs both conditions: nation 8 at war with the Western Allies, and more
  // Western fighters than Soviet ones, counting those under construction.
  if (NationAtWarWith(kNationEight, PLAYER_UN) && Units(PLAYER_UN, UNIT_FIGHTER) > Units(PLAYER_SOV, UNIT_FIGHTER)) {
    plan.Build(3, UNIT_FIGHTER, 0);
  } else {
    plan.Build(2, UNIT_FIGHTER, 0);
  }
}

void SovietPlan(Plan& plan) {
  if (On(1939, 1)) {
    // The random number is drawn on this one turn only, and the factory is ordered ahead of the
    // usual orders for the years before 1941.
    if (RandomBelow(gRandom, 100) < 50) plan.Build(1, UNIT_FACTORY, 121);
    SovietBefore1941(plan);
  } else if (gYear < 1941) {
    SovietBefore1941(plan);
  } else if (gYear <= 1944) {
    SovietWarYears(plan);
  } else {
    SovietLateYears(plan);
  }
}

// --- Western Allies ---------------------------------------------------------

// The research that keeps the anti-submarine values and the transports'
// landing capacity level with Germany's submarines.
void WesternSubmarineRace(Plan& plan) {
  if (GermanyOut()) return;
  const int32_t germanSubs = L(PLAYER_GER, UNIT_SUBMARINE_FLEET, ATTR_EVASION);
  const bool germanResearch = GetResearchPoints(PLAYER_GER, UNIT_SUBMARINE_FLEET, ATTR_EVASION) > 0;
  for (const uint32_t type : {UNIT_LIGHT_FLEET, UNIT_HEAVY_BOMBER, UNIT_CARRIER_AIRGROUP}) {
    const int32_t own = L(PLAYER_UN, type, ATTR_SUBMARINE_ATTACK);
    // With German evasion at 3, a level of 2 is raised in either case, and a level of 3 only while
    // Germany holds points in that research.
    if (own < germanSubs || (own == germanSubs && germanResearch)) plan.ResearchUs(type, ATTR_SUBMARINE_ATTACK, 9);
    // Tested inside the loop, so the capacity research can be ordered up to three times in a turn,
    // once after each of the types above.
    if (L(PLAYER_UN, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY) < 6) {
      plan.ResearchUs(UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 9);
    }
  }
}

void WesternBombersAndFighters(Plan& plan, int64_t bomberCap) {
  // The cap counts bombers under construction and is exclusive: with a cap of 6, the orders stop
  // at 6 bombers.
  if (Units(PLAYER_GER, UNIT_SUBMARINE_FLEET) > 2 && Units(PLAYER_UN, UNIT_HEAVY_BOMBER) < bomberCap) {
    plan.Build(1, UNIT_HEAVY_BOMBER, 25);
  }
  // Aims at twice Germany's fighters; when Germany has none, the test compares with 0 and orders
  // nothing.
  if (Units(PLAYER_UN, UNIT_FIGHTER) < 2 * Units(PLAYER_GER, UNIT_FIGHTER)) plan.Build(1, UNIT_FIGHTER, 24);
}

void Western1940(Plan& plan) {
  if (gVichyCreated == 0) plan.ResearchUs(UNIT_INFANTRY, ATTR_EVASION, 3);
  plan.ResearchUs(UNIT_FIGHTER, ATTR_SPEED, 1);
  plan.ResearchUs(UNIT_FIGHTER, ATTR_EVASION, 1);
  plan.ResearchUs(UNIT_HEAVY_FLEET, ATTR_EVASION, 1);
  plan.ResearchUs(UNIT_LIGHT_FLEET, ATTR_EVASION, 1);
  if (gMonth < 7) plan.Build(1, UNIT_CARRIER_FLEET, 296);
  plan.Build(1, UNIT_TRANSPORT_FLEET, OddTurn() ? 158 : 319);
  WesternBombersAndFighters(plan, 6);
}

void WesternEarly1941(Plan& plan) {
  plan.Build(1, UNIT_FIGHTER, 295);
  // Area 25 refuses fleets; the even-turn transport is ordered all the same.
  plan.Build(1, UNIT_TRANSPORT_FLEET, OddTurn() ? 319 : 25);
  WesternBombersAndFighters(plan, 6);
}

// The steps of heavy bomber Land attack bought in a year of the Pacific war.
int32_t HeavyBomberLandSteps() {
  if (gYear == 1942) return 10;
  if (gYear == 1943) return 25;
  if (gYear == 1944) return 34;
  // A Pacific war before 1942 gives 0, which the caller takes as no order.
  return gYear > 1944 ? 35 : 0;
}

void WesternPacificWar(Plan& plan) {
  const bool landingCapacity = L(PLAYER_UN, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY) > 4;
  if (Units(PLAYER_UN, UNIT_TRANSPORT_FLEET) < 65) {
    plan.Build(1, UNIT_TRANSPORT_FLEET, 293);
    if (landingCapacity) plan.Build(1, UNIT_TRANSPORT_FLEET, 318);
  }
  // 21 Japanese transport fleets against 10 own submarine fleets bring a submarine fleet, 20 do
  // not. The transport fleet ordered instead needs a landing capacity above 4, so some turns order
  // neither.
  if (Units(PLAYER_JAP, UNIT_TRANSPORT_FLEET) > 2 * Units(PLAYER_UN, UNIT_SUBMARINE_FLEET)) {
    plan.Build(1, UNIT_SUBMARINE_FLEET, 295);
  } else if (landingCapacity) {
    plan.Build(1, UNIT_TRANSPORT_FLEET, 295);
  }
  plan.Build(1, UNIT_INFANTRY, 158);
  if (!GermanyOut()) {
    if (OwnedBy(63, PLAYER_UN)) {
      plan.Build(1, UNIT_INFANTRY, 63);
    } else {
      plan.Build(1, UNIT_TRANSPORT_FLEET, 318);
    }
    plan.Build(1, UNIT_ARMOR, 296);
  }
  if (Units(PLAYER_UN, UNIT_FIGHTER) < 2 * (Units(PLAYER_JAP, UNIT_FIGHTER) + Units(PLAYER_GER, UNIT_FIGHTER))) {
    plan.Build(1, UNIT_FIGHTER, 25);
    plan.Build(1, UNIT_FIGHTER, 295);
  }
  // These bombers stop as soon as area 63 or 65 is held, however many submarine fleets Germany
  // has.
  if (Units(PLAYER_GER, UNIT_SUBMARINE_FLEET) > 2 && Units(PLAYER_UN, UNIT_HEAVY_BOMBER) < 8 &&
      !OwnedBy(63, PLAYER_UN) && !OwnedBy(65, PLAYER_UN)) {
    plan.Build(1, UNIT_HEAVY_BOMBER, 294);
  }
  if (!GermanyOut() && L(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK) <= L(PLAYER_GER, UNIT_INFANTRY, ATTR_EVASION)) {
    plan.ResearchUs(UNIT_INFANTRY, ATTR_LAND_ATTACK, 9);
  }
  const int32_t bomberSteps = HeavyBomberLandSteps();
  if (L(PLAYER_UN, UNIT_HEAVY_BOMBER, ATTR_LAND_ATTACK) < 9 && bomberSteps > 0) {
    plan.ResearchUs(UNIT_HEAVY_BOMBER, ATTR_LAND_ATTACK, bomberSteps);
  }
}

void WesternPacificPeace(Plan& plan) {
  plan.Build(1, UNIT_INFANTRY, 158);
  plan.Build(1, UNIT_INFANTRY, 145);
  if (gYear > 1939) plan.Build(1, UNIT_TRANSPORT_FLEET, 319);
  WesternBombersAndFighters(plan, 6);
}

// The Soviet infantry, a quarter again, outnumbers the Western Allies'.
bool SovietInfantryAhead() {
  // 81 Soviet infantry against 100 Western give 405 > 400 and count as ahead; 80 do not.
  return 5 * Units(PLAYER_SOV, UNIT_INFANTRY) > 4 * Units(PLAYER_UN, UNIT_INFANTRY);
}

// The orders against the Soviet Union once nation 8 is at war with the
// Western Allies.
void WesternPostWar(Plan& plan) {
  // WesternPlan calls this after its dated orders, so these orders add to them rather than replace
  // them. A turn 2 outside July 1947 gets only the fighter comparisons at the end.
  if (!NationAtWarWith(kNationEight, PLAYER_UN)) return;
  if (gTurn == 1) {
    plan.Build(2, UNIT_INFANTRY, 63);
    plan.Build(4, UNIT_FIGHTER, 25);
  } else if (gYear == 1947 && gMonth == 7) {
    if (SovietInfantryAhead()) {
      plan.Build(4, UNIT_INFANTRY, 318);
      plan.Build(4, UNIT_INFANTRY, 294);
    }
    plan.Build(1, UNIT_HEAVY_BOMBER, 25);
    plan.Build(2, UNIT_INFANTRY, 63);
    plan.Build(2, UNIT_INFANTRY, 24);
    plan.Build(4, UNIT_TRANSPORT_FLEET, 317);
    plan.Build(4, UNIT_TRANSPORT_FLEET, 295);
  } else if (gTurn > 2) {
    plan.Build(2, UNIT_INFANTRY, 63);
    if (SovietInfantryAhead()) {
      plan.Build(2, UNIT_INFANTRY, 318);
      plan.Build(2, UNIT_INFANTRY, 294);
      plan.Build(1, UNIT_TRANSPORT_FLEET, 296);
    }
  }
  if (Units(PLAYER_SOV, UNIT_FIGHTER) >= Units(PLAYER_UN, UNIT_FIGHTER)) plan.Build(4, UNIT_FIGHTER, 25);
  if (L(PLAYER_UN, UNIT_FIGHTER, ATTR_AIR_ATTACK) <= L(PLAYER_SOV, UNIT_FIGHTER, ATTR_AIR_ATTACK)) {
    plan.ResearchUs(UNIT_FIGHTER, ATTR_AIR_ATTACK, 9);
  }
  if (L(PLAYER_UN, UNIT_FIGHTER, ATTR_EVASION) <= L(PLAYER_SOV, UNIT_FIGHTER, ATTR_EVASION)) {
    plan.ResearchUs(UNIT_FIGHTER, ATTR_EVASION, 9);
  }
}

void WesternPlan(Plan& plan) {
  WesternSubmarineRace(plan);
  // The branches are tried in order, dates before wars: in 1940 and the first half of 1941 a war
  // with nation 2 does not change which orders are given.
  if (On(1939, 1)) {
    plan.Build(1, UNIT_INFANTRY, 25);
    plan.Build(1, UNIT_INFANTRY, 158);
    plan.Build(1, UNIT_INFANTRY, 230);
    plan.ResearchUs(UNIT_INFANTRY, ATTR_EVASION, 1);
    plan.ResearchUs(UNIT_INFANTRY, ATTR_LAND_ATTACK, 1);
  } else if (On(1939, 2)) {
    plan.ResearchUs(UNIT_INFANTRY, ATTR_EVASION, 1);
    plan.ResearchUs(UNIT_INFANTRY, ATTR_LAND_ATTACK, 1);
  } else if (gYear == 1940) {
    Western1940(plan);
  } else if (gYear == 1941 && gMonth < 7) {
    WesternEarly1941(plan);
  } else if (NationAtWarWith(kNationJapan, PLAYER_UN)) {
    WesternPacificWar(plan);
  } else if (!NationAtWarWith(kNationEight, PLAYER_UN)) {
    // Reached only while nation 8 is not at war with the Western Allies. With that war on and none
    // with nation 2, the later orders come from the submarine race and WesternPostWar alone.
    WesternPacificPeace(plan);
  }
  WesternPostWar(plan);
}

// --- China ------------------------------------------------------------------

void ChinesePlan(Plan& plan) {
  if (!On(1939, 1)) return;
  if (PlayerOptionWord(PLAYER_CHI, OPTION_SUPPLY_HELP) == 0) plan.BuildNoTest(1, UNIT_SUPPLY, 197);
  plan.Build(1, UNIT_FLAK, 344);
}

// The orders of the program: the computer production's builds and the
// rules' research purchases.
class ProductionOrders final : public AiPlanOrders {
 public:
  explicit ProductionOrders(AiTurnWords& words) : words_(words) {}
  void Build(uint32_t player, uint32_t type, int32_t count, uint32_t area) override {
    AiBuildUnit(player, type, count, words_, area);
  }
  void Research(uint32_t player, uint32_t type, uint32_t attribute, int32_t steps) override {
    // The steps left unbought are not reported back, so a plan cannot tell that a purchase fell
    // short and goes on with its next order.
    BuyResearch(player, static_cast<int32_t>(type), static_cast<int32_t>(attribute), steps);
  }
  void ResearchFromUsAreas(uint32_t player, uint32_t type, uint32_t attribute, int32_t steps) override {
    AiBuyResearchFromUsAreas(player, type, attribute, steps);
  }

 private:
  AiTurnWords& words_;
};

// The area of nation 10 best placed to build a research point: both its
// spare factory points and its spare resources above the bests so far.
uint32_t UsResearchPointArea(uint32_t player) {
  int64_t bestFactory = 0;
  int64_t bestResources = 0;
  uint32_t best = 0;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.owner != player || r.nation != kNationUnitedStates) continue;
    const int64_t factory = int64_t{r.factoryPoints} - r.factoryPointsUsed - r.unitsBuilding;
    const int64_t resources = int64_t{r.resPool} - r.unitsBuilding;
    // Both must improve: after an area with 3 spare factory points and 5 resources, one with 6 and
    // 5 is passed over. The zeros at the start also rule out an area with nothing spare of either
    // kind, and 0 is returned when none qualifies.
    if (factory <= bestFactory || resources <= bestResources) continue;
    bestFactory = factory;
    bestResources = resources;
    best = a;
  }
  return best;
}

}  // namespace

bool AiAreaNoOwnLandNeighbour(uint32_t area, uint32_t player, int32_t n) {
  if (!IsMapArea(area)) return true;
  int32_t own = 0;
  for (const int16_t id : gAreas[area].neighbours) {
    if (id <= 0) break;
    const auto next = static_cast<uint32_t>(id);
    if (!IsMapArea(next) || gAreas[next].kind == AREA_KIND_SEA) continue;
    if (gAreas[next].owner == player) ++own;
  }
  return own < n;
}

// Returns the steps not made. Asked for 9 with a step limit of 5 and research points for 2, it
// makes 2 and returns 7. Invalid arguments return n untouched.
int32_t AiBuyResearchFromUsAreas(uint32_t player, uint32_t type, uint32_t attribute, int32_t n) {
  if (player >= PLAYER_COUNT || type < 1 || type >= UNIT_TYPE_SLOTS || attribute < 1 || attribute >= ATTRIBUTE_COUNT) {
    return n;
  }
  const int32_t steps = std::min(n, ResearchStepLimit(player, type, attribute));
  int32_t made = 0;
  for (; made < steps; ++made) {
    // Spending 0 points serves as a query for what is left. When nothing is, one research point is
    // built and the query repeated, since the build may not have yielded any.
    if (SpendResearchPoints(player, 0, 0, 0) <= 0) {
      const uint32_t area = UsResearchPointArea(player);
      if (area != 0) BuildResearchPoint(player, area);
      if (SpendResearchPoints(player, 0, 0, 0) <= 0) break;
    }
    SpendResearchPoints(player, 1, 0, 0);
    const int32_t points = GetResearchPoints(player, type, attribute);
    if (points < INT32_MAX) SetResearchPoints(player, type, attribute, points + 1);
    // This counter is kept per type and attribute, not per player, so steps bought here for
    // different players add up in it. It stops at INT16_MAX instead of wrapping.
    int16_t& adjust = gResearchAdjust[type][attribute];
    if (adjust < INT16_MAX) ++adjust;
  }
  return n - made;
}

void AiRunProductionPlan(uint32_t player, AiPlanOrders& orders) {
  // Must come before the plan, whose population tests read the areas' popPool.
  RefillPopulationPools(player);
  Plan plan(player, orders);
  switch (player) {
    case PLAYER_GER: GermanPlan(plan); break;
    case PLAYER_JAP: JapanesePlan(plan); break;
    case PLAYER_SOV: SovietPlan(plan); break;
    case PLAYER_UN: WesternPlan(plan); break;
    case PLAYER_CHI: ChinesePlan(plan); break;
    default: break;
  }
}

void AiScriptedProduction(uint32_t player, AiTurnWords& words) {
  ProductionOrders orders(words);
  AiRunProductionPlan(player, orders);
}
