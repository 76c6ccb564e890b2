/*
 * Runs the production phase of a computer player: it surveys the player's areas, sets a budget of
 * build points, and turns the points into supply, militia, combat units and research.
 * AiRunProduction checks the stage and hands over to Produce, which calls the other steps in a
 * fixed order. The budget travels in the turn words, and each unit started lowers it, so earlier
 * steps have first claim on the points. The area tallies are shared working state: a build uses up
 * an area's spare production, and a failed one sets it to zero to take the area out of the search.
 * The tallies must therefore be filled before stage 4 begins.
 */
#include "ai/shared/production/computer_production.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ai/shared/production/build_lists.h"
#include "ai/shared/production/computer_research.h"
#include "ai/shared/production/production_log.h"
#include "ai/shared/production/scripted_production.h"
#include "ai/shared/production/tallies.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/research_tables.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/save_game.h"
#include "game/startup/rule_conditions.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/economy/research.h"
#include "rules/economy/resources.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/step_cost.h"

namespace {

// One row per player number, holding unit types in the order a build pass tries them. Short rows
// are padded with 0, which the passes skip, and row 0 is empty, so it yields no builds.
constexpr uint8_t kBuildOrders[PLAYER_COUNT][AI_BUILD_ORDER_SLOTS] = {
    {},
    {9, 8, 5, 6, 10, 2, 3, 4, 11, 16, 15, 18, 13, 14, 1, 12, 17, 19, 20},
    {11, 5, 9, 6, 15, 10, 3, 16, 2, 4, 1, 12, 8, 13, 14, 18, 17, 19, 20},
    {8, 5, 9, 10, 6, 18, 2, 4, 3, 11, 16, 15, 13, 14, 1, 12, 17, 19, 20},
    {15, 5, 2, 8, 3, 9, 4, 11, 16, 10, 1, 12, 13, 14, 6, 18, 17, 19, 20},
    {5, 10, 9, 6, 8, 2, 3, 4, 11, 16, 15, 13, 14, 1, 12, 18, 17, 19, 20},
    {8, 5, 9, 10, 6, 2, 3, 4, 11, 16, 15, 13, 14, 1, 12, 18, 17, 19, 20},
};

// Nation 10 is the United States of the standard nation list, 8 the Soviet
// Union's.
constexpr uint32_t kNationUs = 10;
constexpr uint32_t kNationSoviet = 8;

bool SuppliesRequired() { return PlayerOptionWord(PLAYER_NONE, OPTION_NO_SUPPLIES_REQUIRED) == 0; }

// Reads the war flag from the nation's side only, so the nation and the player are not
// interchangeable. An index out of range counts as not at war.
bool NationAtWarWith(uint32_t nation, uint32_t player) {
  return nation < NATION_SLOTS && player < PLAYER_COUNT && gNations[nation].atWar[player] != 0;
}

int32_t ClampPoints(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }

// The words are unsigned but are read back as signed, so a value is held between 0 and INT32_MAX
// before it is stored.
void SetPoints(AiTurnWords& words, uint32_t word, int64_t v) {
  words.words[word] = static_cast<uint32_t>(ClampPoints(v));
}

// The seasons left for the player's builds: halved for the Western Allies.
int32_t SeasonsForBuilds(uint32_t player) {
  // The division rounds down for a positive count: 9 seasons become 4, and the 999 that stands for
  // no end date becomes 499.
  const int32_t seasons = AiSeasonsToVictoryDate();
  return player == PLAYER_UN ? seasons / 2 : seasons;
}

// Keeps area loops inside the fixed area arrays even if the area count is larger. Loops start at 1
// because area 0 means no area.
uint32_t MapAreaEnd() { return std::min(gAreaCount, AREA_SLOTS); }

bool OneOf(uint32_t v, std::initializer_list<uint32_t> list) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

void LogBuilt(uint32_t type) {
  // Checking here first avoids building the text when no log is open.
  if (!ProductionLogOpen()) return;
  ProductionLogLine("AI Built : " + NarrowName(gUnitTypeNames[type]));
}

// The score of the area as a build area of the type, 0 when it does not
// qualify.
int64_t BuildAreaScore(uint32_t player, uint32_t type, uint32_t a) {
  const AreaRecord& r = gAreas[a];
  const AiAreaTally& t = gAiAreaTally[a];
  if (r.owner != player || t.factories == 0 || t.spare < 1) return 0;
  // The search asks for an allowance of at least 2, while AiBuildUnit accepts 1 for an area the
  // caller names.
  if (AiBuildRestricted(player, type, a) || AiCanBuildInArea(a, player, type) < 2) return 0;
  const int64_t spare = t.spare;
  // Supply and militia are steered to areas where infantry may not be built, leaving the others
  // free for infantry. With the factor of 20, such an area with 1 spare point beats an infantry
  // area with 19. Militia scores 0 where infantry is allowed, so the search does not place it
  // there.
  if (type == UNIT_SUPPLY || type == UNIT_MILITIA) {
    if (BuildRestriction(a, player, UNIT_INFANTRY) < 2) {
      return AiHasFreePopulation(a, player, type) ? spare * 20 : 0;
    }
    return type == UNIT_SUPPLY ? spare : 0;
  }
  // A factory goes only where both infantry and armor could be built, and an area with no enemy
  // next to it is strongly preferred.
  if (type == UNIT_FACTORY) {
    if (BuildRestriction(a, player, UNIT_INFANTRY) < 2 || BuildRestriction(a, player, UNIT_ARMOR) < 2) return 0;
    return t.enemyAdjacent == 0 ? spare * 20 : spare;
  }
  return spare;
}

uint32_t BestBuildArea(uint32_t player, uint32_t type) {
  uint32_t best = 0;
  int64_t bestScore = 0;
  for (uint32_t a = 1; a < MapAreaEnd(); ++a) {
    const int64_t score = BuildAreaScore(player, type, a);
    // The strict comparison gives ties to the lowest area number, and an area scoring 0 is never
    // chosen. A result of 0 means no area qualifies.
    if (score > bestScore) {
      best = a;
      bestScore = score;
    }
  }
  return best;
}

// The supply builds of the production step: each in the best area for
// supply (spare production, x 20 where infantry may not be built). Returns
// the supply units started.
int32_t BuildSupply(uint32_t player, int32_t supplyToBuild, AiTurnWords& words) {
  if (supplyToBuild < 1 || !SuppliesRequired()) return 0;
  // One build covers five supplies: 12 wanted gives 2 builds, and 1 to 4 still give 1.
  int32_t builds = std::max(1, supplyToBuild / 5);
  if (SeasonsForBuilds(player) <= GetUnitLevel(player, UNIT_SUPPLY, ATTR_COST)) return 0;
  int32_t started = 0;
  // The loop must end, since each round either uses up one of the builds or sets the spare
  // production of one area to 0, which removes that area from the next search.
  while (builds > 0 && AiWordPoints(words, AI_PROD_WORD_LEFT) >= 1) {
    uint32_t best = 0;
    int64_t bestScore = 0;
    for (uint32_t a = 1; a < MapAreaEnd(); ++a) {
      const AiAreaTally& t = gAiAreaTally[a];
      if (gAreas[a].owner != player || t.factories == 0 || t.spare < 1) continue;
      if (AiBuildRestricted(player, UNIT_SUPPLY, a) || AiCanBuildInArea(a, player, UNIT_SUPPLY) < 2) continue;
      const int64_t score = BuildRestriction(a, player, UNIT_INFANTRY) < 2 ? int64_t{t.spare} * 20 : t.spare;
      if (score > bestScore) {
        best = a;
        bestScore = score;
      }
    }
    if (best == 0) return started;
    AiAreaTally& t = gAiAreaTally[best];
    if (CreateUnits(UNIT_SUPPLY, player, gAreas[best].nation, best, true, false, 0) == 0) {
      t.spare = 0;
      continue;
    }
    // Slot 0 is the player's total over the unit types. Produce later compares it with the
    // capacity to decide whether to go on building.
    if (gBuiltCount[player][0] < UINT32_MAX) ++gBuiltCount[player][0];
    AiSpendPoints(words, 1);
    --t.spare;
    LogBuilt(UNIT_SUPPLY);
    --builds;
    ++started;
  }
  return started;
}

// What the production step learns of the player's own areas.
struct AreaSurvey {
  uint32_t portFactories = 0;
  uint32_t landAreas = 0;
  uint32_t mainArea = 0;
  // Garrison requirements plus the population of areas whose nation is hostile to the owner. It
  // sets how many militia the player wants.
  int64_t burden = 0;
  int32_t coastal = 0;
  int32_t front = 0;
};

AreaSurvey SurveyAreas(uint32_t player) {
  AreaSurvey s;
  // Starting below 0 lets an area with an installation value of 0 become the main area, so
  // mainArea stays 0 only for a player who owns nothing. On equal values the lowest area number
  // wins.
  int32_t bestValue = -1;
  for (uint32_t a = 1; a < MapAreaEnd(); ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.owner != player) continue;
    const AiAreaTally& t = gAiAreaTally[a];
    if (r.portCount > 0 && r.unitCount[UNIT_FACTORY][player] > 0) ++s.portFactories;
    if (!IsSeaArea(a)) ++s.landAreas;
    if (t.installation > bestValue) {
      bestValue = t.installation;
      s.mainArea = a;
    }
    // A negative requirement must not offset the needs of other areas. An area requiring 2, with a
    // hostile population of 3, adds 5 in all.
    s.burden += std::max(0, r.garrisonReq);
    if (AreaNationHostileToOwner(a)) s.burden += r.population;
    if (t.coastal != 0) ++s.coastal;
    if (t.enemyAdjacent > 0) ++s.front;
  }
  return s;
}

bool AtWar(uint32_t player) {
  // Looks at the war flags of the player's own home nation against each player of another side.
  // EnemyTransportFleets asks the opposite way, from the other player's home nation.
  const uint32_t home = PlayerHomeNation(player);
  for (uint32_t q = 1; q <= PLAYER_CHI; ++q) {
    if (!SameSide(player, q) && NationAtWarWith(home, q)) return true;
  }
  return false;
}

// Own units of the type in play and under construction.
int64_t Held(uint32_t player, uint32_t type) {
  return int64_t{gAiUnitTally[player][type]} + gBuiltCount[player][type];
}

bool LevelAboveCostTable(uint32_t player, uint32_t type) {
  return GetUnitLevel(player, type, ATTR_LAND_ATTACK) > gResearchCost[type][ATTR_LAND_ATTACK];
}

// The most transport fleets a player of another side at war with the player
// has.
int64_t EnemyTransportFleets(uint32_t player) {
  int64_t most = 0;
  for (uint32_t q = 1; q < PLAYER_COUNT; ++q) {
    if (SameSide(player, q) || !NationAtWarWith(PlayerHomeNation(q), player)) continue;
    most = std::max<int64_t>(most, gAiUnitTally[q][UNIT_TRANSPORT_FLEET]);
  }
  return most;
}

// Units still wanted, indexed by unit type. Zero or less means the type is not tried, so types
// that ComputeWants leaves alone, such as militia, supply and factories, stay out of the build
// passes.
struct Wants {
  int64_t of[UNIT_TYPE_SLOTS] = {};
};

Wants ComputeWants(uint32_t player, const AreaSurvey& s, int64_t artilleryWant, int64_t flakWant,
                   int64_t fighterWant, int64_t militiaCarry, AiTurnWords& words) {
  Wants w;
  // Read once at the top. Submarines started further down lower the word but not this copy, so the
  // later wants are still based on the points from before them.
  const int64_t left = AiWordPoints(words, AI_PROD_WORD_LEFT);
  const int64_t start = AiWordPoints(words, AI_PROD_WORD_START_LEFT);
  const int64_t cutOff = words.words[AI_PROD_WORD_CUT_OFF];
  const int64_t land = s.landAreas;
  auto building = [&](uint32_t t) { return int64_t{gBuiltCount[player][t]}; };
  auto inPlay = [&](uint32_t t) { return int64_t{gAiUnitTally[player][t]}; };

  // One infantry for each land area, plus the militia that could not be placed. With 30 land
  // areas, 26 held and 3 carried over, 7 are wanted.
  w.of[UNIT_INFANTRY] = land - Held(player, UNIT_INFANTRY) + militiaCarry;
  int64_t artillery = artilleryWant - Held(player, UNIT_ARTILLERY);
  if (player == PLAYER_UN) artillery /= 2;
  w.of[UNIT_ARTILLERY] = artillery;
  w.of[UNIT_FLAK] = flakWant - Held(player, UNIT_FLAK);
  // Three airgroups for every two carrier fleets in play, rounded down: 5 fleets call for 7
  // airgroups, less those already held.
  w.of[UNIT_CARRIER_AIRGROUP] = 3 * inPlay(UNIT_CARRIER_FLEET) / 2 - Held(player, UNIT_CARRIER_AIRGROUP);
  if (s.portFactories > 1) {
    if (EnemyTransportFleets(player) >= 5 && start >= 10) {
      // Submarines are started here at once, ahead of the build passes, and get no entry in the
      // wants. A start of 40 points aims at 8, counting those in play and under construction.
      const int64_t n = start / 5 - Held(player, UNIT_SUBMARINE_FLEET);
      if (n > 0) AiBuildUnit(player, UNIT_SUBMARINE_FLEET, static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)), words, 0);
    }
    // With few areas cut off and a small budget, one transport fleet per port factory is enough.
    // Otherwise the goal is the larger of the cut-off areas and a tenth of the starting points: 6
    // cut off and 45 points give 6, before the extra 20 for PLAYER_UN.
    if (cutOff < 3 && start < 12) {
      w.of[UNIT_TRANSPORT_FLEET] = int64_t{s.portFactories} - Held(player, UNIT_TRANSPORT_FLEET);
    } else {
      w.of[UNIT_TRANSPORT_FLEET] =
          std::max(cutOff, start / 10) - Held(player, UNIT_TRANSPORT_FLEET) + (player == PLAYER_UN ? 20 : 0);
    }
  }
  // Warships are wanted only when more than a third of the land areas are cut off from the main
  // area: 5 of 14 qualifies, since 15 is above 14.
  if (start >= 12 && 3 * cutOff > land) {
    const int64_t sum = cutOff + artilleryWant;
    auto fleet = [&](uint32_t t, int64_t want, int64_t minStart) {
      int64_t v = want - Held(player, t);
      // Keeps one fleet of the type on order even when the goal is met, provided the starting
      // points reach the given minimum and none is under construction.
      if (v <= 0 && start >= minStart && building(t) == 0) v = 1;
      w.of[t] = v;
    };
    fleet(UNIT_HEAVY_FLEET, sum / 5, 18);
    fleet(UNIT_CARRIER_FLEET, sum / 5, 18);
    fleet(UNIT_LIGHT_FLEET, sum / 3, 15);
  }
  if (start > 12) {
    int64_t v = std::min(left / 6, land / 5);
    // The number of areas facing an enemy replaces the budget figure when it is larger: with 30
    // points left and 40 land areas the figure is 5, and 7 front areas raise it to 7.
    if (LevelAboveCostTable(player, UNIT_ARMOR) && s.front > v) v = s.front;
    v = v + building(UNIT_ARMOR) - inPlay(UNIT_ARMOR);
    if (v <= 0 && start >= 18 && building(UNIT_ARMOR) < 2) v = 1;
    w.of[UNIT_ARMOR] = v;
  }
  if (start > 7) {
    int64_t v = std::min(left / 8, land / 5);
    if (LevelAboveCostTable(player, UNIT_TACTICAL_BOMBER) && gYear > 1943 && s.front > v) v = s.front;
    v = v + building(UNIT_TACTICAL_BOMBER) - inPlay(UNIT_TACTICAL_BOMBER);
    if (v <= 0 && building(UNIT_TACTICAL_BOMBER) == 0 && left >= 12) v = 1;
    // One more while PLAYER_GER holds area 63. The map check comes first because the area number
    // is fixed here and need not exist on the loaded map.
    if (player == PLAYER_UN && IsMapArea(63) && gAreas[63].owner == PLAYER_GER) v += 1;
    w.of[UNIT_TACTICAL_BOMBER] = v;
  }
  if (start > 9) {
    // The goal is limited by both points and land: 50 points left and 20 land areas give the
    // smaller of 5 and 4, less the bombers already held.
    int64_t v = std::min(left / 10, land / 5) - Held(player, UNIT_HEAVY_BOMBER);
    if (v <= 0 && building(UNIT_HEAVY_BOMBER) == 0 && left >= 12) v = 1;
    w.of[UNIT_HEAVY_BOMBER] = v;
  }
  w.of[UNIT_FIGHTER] = fighterWant - Held(player, UNIT_FIGHTER);
  return w;
}

// The build passes over the player's build order. True when they ended
// because nothing was tried or five passes failed (the rest goes to
// research); false when the build points ran out.
bool RunBuildPasses(uint32_t player, int32_t capacity, Wants& w, AiTurnWords& words) {
  const uint8_t* order = AiPlayerBuildOrder(player);
  const int64_t start = AiWordPoints(words, AI_PROD_WORD_START_LEFT);
  int32_t failed = 0;
  for (;;) {
    bool tried = false;
    bool firstStarted = false;
    for (uint32_t i = 0; i < AI_BUILD_ORDER_SLOTS; ++i) {
      const uint32_t type = order[i];
      if (type == 0 || w.of[type] <= 0) continue;
      const int64_t building = gBuiltCount[player][type];
      // Upper limit for one type: with 10 starting points, a type is skipped once 40 of it are
      // under construction.
      if (building / 4 >= start) continue;
      // While infantry is still wanted, other types may not pile up: with 40 starting points, a
      // type waits once it has more than 2 under construction. Militia is exempt. Fighters may go
      // on to a third unit if the capacity is at least 10, and transport fleets go on until their
      // number exceeds the starting points.
      if (building > start / 20 && type != UNIT_INFANTRY && type != UNIT_MILITIA && w.of[UNIT_INFANTRY] > 0) {
        const bool fighterGoes = type == UNIT_FIGHTER && (building < 1 || (building < 3 && capacity >= 10));
        const bool transportGoes = type == UNIT_TRANSPORT_FLEET && building <= start;
        if (!fighterGoes && !transportGoes) continue;
      }
      // One unit per type and pass spreads the points over the order instead of spending them all
      // on its first type.
      const int32_t started = AiBuildUnit(player, type, 1, words, 0);
      // Only the first type tried decides whether the pass counts as failed, even if later types
      // do start. Failures add up over all passes and are not reset by a good one, which ends the
      // loop when a wanted type can never be placed.
      if (!tried) firstStarted = started > 0;
      tried = true;
      if (started > 0) --w.of[type];
    }
    if (!tried) return true;
    if (!firstStarted) ++failed;
    if (failed >= 5) return true;
    // Returning false tells Produce that nothing is left for research.
    if (AiWordPoints(words, AI_PROD_WORD_LEFT) <= 0) return false;
  }
}

void SetBuildPoints(uint32_t player, uint32_t mainArea, AiTurnWords& words, int32_t* capacity) {
  // Both words get the same value, so the starting figure is always the one from the latest
  // measurement, not the one left by an earlier step.
  const int32_t left = AiBuildPointsLeft(player, mainArea, capacity);
  SetPoints(words, AI_PROD_WORD_LEFT, left);
  SetPoints(words, AI_PROD_WORD_START_LEFT, left);
}

void LogLine(const char* format, int64_t value) {
  // The format must contain exactly one %lld. Lines longer than the buffer are cut off by
  // snprintf.
  if (!ProductionLogOpen()) return;
  char line[128];
  std::snprintf(line, sizeof line, format, static_cast<long long>(value));
  ProductionLogLine(line);
}

void EndProduction(AiTurnWords& words) {
  // Stage 0 marks production as done. Without it the words would still ask for stage 4.
  words.words[AI_PROD_WORD_STAGE] = 0;
  ProductionLogLine("********** End of Ai production ************");
  ProductionLogLine("");
  ProductionLogLine("");
  CloseProductionLog();
}

// The builds and research of stage 4, from the survey on.
void Produce(uint32_t player, AiTurnWords& words) {
  const AreaSurvey s = SurveyAreas(player);
  words.words[AI_PROD_WORD_PORT_FACTORIES] = s.portFactories;
  words.words[AI_PROD_WORD_LAND_AREAS] = s.landAreas;
  words.words[AI_PROD_WORD_MAIN_AREA] = s.mainArea;
  // Counts one artillery for each coastal area and one for each front area, so an area that is
  // both counts twice. Without the required land attack level, none is wanted.
  const int64_t artilleryWant = LevelAboveCostTable(player, UNIT_ARTILLERY) ? s.coastal + s.front : 0;
  const int64_t flakWant = std::max(s.coastal, 2);
  // Two fighters per front area, but no more than the enemy air strength found: 4 front areas
  // against a threat of 5 give 5, and no threat gives none.
  const int64_t fighterWant = std::min<int64_t>(2 * int64_t{s.front}, AiEnemyCarrierAirThreat(player));

  uint32_t cutOff = 0;
  if (s.mainArea != 0) {
    for (uint32_t a = 1; a < MapAreaEnd(); ++a) {
      // A distance of 999 or more from the main area counts as no connection.
      if (gAreas[a].owner == player && !IsSeaArea(a) && AreaDistance(s.mainArea, a, 3, 1, 0) >= 999) ++cutOff;
    }
  }
  words.words[AI_PROD_WORD_CUT_OFF] = cutOff;
  // A player without an area of its own has nothing to build with.
  if (s.mainArea == 0) {
    // The words may still hold figures from before this step, so they are cleared rather than left
    // to pass as build points.
    SetPoints(words, AI_PROD_WORD_LEFT, 0);
    SetPoints(words, AI_PROD_WORD_START_LEFT, 0);
    return;
  }

  int32_t capacity = 0;
  SetBuildPoints(player, s.mainArea, words, &capacity);
  LogLine("AI Start build left : %lld", AiWordPoints(words, AI_PROD_WORD_LEFT));
  AiBalanceConstruction(player, capacity, words);
  // Measured a second time because cancelling, holding or resuming units can change what is in
  // use. AiBalanceConstruction needs the first measurement to decide between holding and resuming.
  SetBuildPoints(player, s.mainArea, words, &capacity);

  int64_t shortfall = 0;
  if (SuppliesRequired()) {
    // A supply unit under construction counts as five, one in play as one. A need of 40 with 3
    // under construction and 10 in play leaves 15.
    shortfall = int64_t{AiSupplyNeed(player)} - 5 * int64_t{gBuiltCount[player][UNIT_SUPPLY]} -
                gAiUnitTally[player][UNIT_SUPPLY];
  }
  int64_t supplyToBuild = shortfall;
  const int64_t left = AiWordPoints(words, AI_PROD_WORD_LEFT);
  // Keeps supply from claiming far more than the budget, yet still aims at half the shortfall or
  // more. A shortfall of 100 with 10 points left becomes 50, which BuildSupply turns into 10
  // builds.
  if (supplyToBuild > 3 * left) supplyToBuild = std::max(3 * left, shortfall / 2);
  const bool atWar = AtWar(player);

  // Scripted production comes first, then supply, then the build list, all drawing on the same
  // points. Changing the order changes who goes short.
  AiScriptedProduction(player, words);
  const int32_t supplyStarted =
      BuildSupply(player, static_cast<int32_t>(std::clamp<int64_t>(supplyToBuild, 0, INT32_MAX)), words);
  // Each supply unit under construction stands for five supplies.
  const int64_t shortfallLeft = shortfall - 5 * int64_t{supplyStarted};
  AiRunBuildList(player, words);

  if (player == PLAYER_GER) {
    int32_t used = 0;
    const int64_t production = SumAreaProduction(player, 0, &used, 0);
    int32_t resourceUsed = 0;
    const int64_t resources =
        CountResourcePoints(static_cast<int32_t>(player), static_cast<int32_t>(s.mainArea), &resourceUsed, 0, true, false);
    // Only when resources outnumber factory points in total would another factory raise the
    // capacity. One at a time is allowed.
    if (resources > production && gBuiltCount[player][UNIT_FACTORY] == 0 &&
        AiWordPoints(words, AI_PROD_WORD_START_LEFT) > 10) {
      AiBuildUnit(player, UNIT_FACTORY, 1, words, 0);
    }
  }
  if (!atWar) {
    // In peace, research is offered all remaining points ahead of militia and the general builds,
    // or half of them if the player fought this turn.
    int32_t budget = AiWordPoints(words, AI_PROD_WORD_LEFT);
    if (gFoughtThisTurn[player] != 0) budget /= 2;
    AiSpendResearch(player, budget, words);
  }

  // The burden plus a margin of at most 4: a burden of 2 asks for 4 militia and a burden of 10
  // asks for 14, less those under construction and those in play that are not frozen.
  int64_t militia = s.burden + std::min<int64_t>(5 * s.burden / 4, 4) - gBuiltCount[player][UNIT_MILITIA] -
                    gAiUnitTallyUnfrozen[player][UNIT_MILITIA];
  while (militia > 0) {
    // Stops at the first failure, as the next try would meet the same conditions. What remains is
    // added to the infantry wanted.
    if (AiBuildUnit(player, UNIT_MILITIA, 1, words, 0) < 1) break;
    --militia;
  }
  const int64_t militiaCarry = std::max<int64_t>(militia, 0);

  // A large economy sets aside a quarter of its points for research, at war or not, plus a random
  // part of a further quarter. With 20 left that is 5 plus a draw from 5. Below 4 points the
  // quarter is 0 and no number is drawn.
  if (capacity >= 16 && AiWordPoints(words, AI_PROD_WORD_START_LEFT) >= 8) {
    const int32_t q = AiWordPoints(words, AI_PROD_WORD_LEFT) / 4;
    const int32_t extra = q >= 1 ? RandomFromOne(gRandom, q) : 0;
    AiSpendResearch(player, q + extra, words);
  }
  if (AiWordPoints(words, AI_PROD_WORD_LEFT) < 1) return;

  int32_t committed = 0;
  const int64_t freePopulation =
      int64_t{SumGridPools(player, s.mainArea, &committed, gGameState.productionNation[player])} - committed;
  const int64_t building = gBuiltCount[player][0];
  // General builds are skipped without free population, or when units under construction exceed
  // three quarters of the capacity and supply is still short. From a capacity of 15 the supply
  // condition no longer matters: at 20, the 16th unit stops them. The points left then go to
  // research.
  const bool stop = freePopulation < 1 || (shortfallLeft > 0 && building > 3 * int64_t{capacity} / 4) ||
                    (capacity >= 15 && building > 3 * int64_t{capacity} / 4);
  if (!stop) {
    Wants w = ComputeWants(player, s, artilleryWant, flakWant, fighterWant, militiaCarry, words);
    if (!RunBuildPasses(player, capacity, w, words)) return;
  }
  const int32_t rest = AiWordPoints(words, AI_PROD_WORD_LEFT);
  if (rest > 0) AiSpendResearch(player, rest, words);
}

// A unit under construction of the player.
bool UnderConstructionOf(uint32_t id, uint32_t player) {
  return IsLiveUnit(id) && gUnits[id].owner == player && gUnits[id].buildRemaining != 0;
}

// A total restriction of the player caps the type at 0.
bool CappedAtZero(uint32_t player, uint32_t type) {
  for (uint32_t i = 0; i < gAiBuildList.count; ++i) {
    const AiBuildRecord& r = gAiBuildList.records[i];
    if (r.player == player && r.unitType == type && r.kind == AI_RESTRICT_TOTAL && r.values[0] == 0) return true;
  }
  return false;
}

// The counts are unsigned, so this stops at 0 instead of wrapping round: 2 less 3 gives 0.
void Uncount(uint32_t& count, int32_t m) { count = count > static_cast<uint32_t>(m) ? count - m : 0; }

// The rules scripts' build action: the words the script hands over, with
// the player's build points when they hold none.
void RuleActionBuild(uint32_t player, int32_t unitType, int32_t count, const int32_t* extra, int32_t area) {
  // The arguments come from a script, so they are checked before being used as indexes. Area 0 is
  // valid and leaves the choice to the search.
  if (player < 1 || player >= PLAYER_COUNT || unitType < 1 || unitType >= static_cast<int32_t>(UNIT_FREE_SLOT)) return;
  if (count < 1 || area < 0 || (area != 0 && !IsMapArea(static_cast<uint32_t>(area)))) return;
  AiTurnWords words{};
  // The script's words are copied, so points spent here are not written back to it. Without extra
  // words the copy stays zero, and the points are measured below.
  for (uint32_t i = 0; i < 10 && extra != nullptr; ++i) words.words[i] = static_cast<uint32_t>(extra[i]);
  if (AiWordPoints(words, AI_PROD_WORD_LEFT) < 1) {
    const int32_t left = AiBuildPointsLeft(player, 0, nullptr);
    SetPoints(words, AI_PROD_WORD_LEFT, left);
    SetPoints(words, AI_PROD_WORD_START_LEFT, left);
  }
  AiBuildUnit(player, static_cast<uint32_t>(unitType), count, words, static_cast<uint32_t>(area));
}

// A new game and a load clear the build list through its chunk handler
// first: the research priorities of the last game are forgotten there, and
// so are the cancel marks, which a load then takes from the saved game-state
// block.
int32_t BuildListChunkForgetting(uint32_t index, SaveStream& stream, uint32_t op, const SaveChunkHeader& head) {
  // Must run before the chunk handler, and for the clear operation only. Doing it for other
  // operations would wipe marks that a load has just restored.
  if (op == SAVE_CHUNK_CLEAR) ForgetAiProductionSession();
  return AiBuildListChunk(index, stream, op, head);
}

}  // namespace

int32_t AiWordPoints(const AiTurnWords& words, uint32_t word) {
  // A word with its top bit set reads as negative and is reported as 0, so callers can compare and
  // divide without checking the sign.
  const int32_t v = static_cast<int32_t>(words.words[word]);
  return v > 0 ? v : 0;
}

void AiSpendPoints(AiTurnWords& words, int32_t n) {
  SetPoints(words, AI_PROD_WORD_LEFT, int64_t{AiWordPoints(words, AI_PROD_WORD_LEFT)} - n);
}

const uint8_t* AiPlayerBuildOrder(uint32_t player) { return kBuildOrders[player < PLAYER_COUNT ? player : 0]; }

int32_t AiMaxAttack(uint32_t unit) {
  // Relies on the attack attributes having consecutive numbers from air attack to land attack.
  int32_t best = 1;
  for (uint32_t a = ATTR_AIR_ATTACK; a <= ATTR_LAND_ATTACK; ++a) best = std::max(best, GetUnitAttribute(unit, a));
  return best;
}

int32_t AiSeasonsToVictoryDate() {
  if (PlayerOptionWord(PLAYER_NONE, OPTION_NO_END_DATE) != 0) return AI_NO_END_DATE_SEASONS;
  const uint32_t count = std::min<uint32_t>(gVictoryRules.count, 16);
  // The first rule with 3 as its second value decides, and later ones are ignored.
  for (uint32_t e = 0; e < count; ++e) {
    const int32_t* v = gVictoryRules.values[e];
    if (v[1] != 3) continue;
    // Four seasons a year plus one for every full three months: from month 3 of 1943 to month 6 of
    // 1945 is 8 + 1 = 9. A date already past can give a negative count, which makes the cost
    // checks refuse every build.
    const int64_t seasons = 4 * (int64_t{v[2]} - gYear) + (int64_t{v[3]} - gMonth) / 3;
    return static_cast<int32_t>(std::clamp<int64_t>(seasons, INT32_MIN, INT32_MAX));
  }
  return AI_NO_END_DATE_SEASONS;
}

int32_t AiCanBuildInArea(uint32_t area, uint32_t player, uint32_t type) {
  if (!IsMapArea(area) || player >= PLAYER_COUNT || type < 1 || type >= UNIT_FREE_SLOT) return 0;
  const int32_t r = BuildRestriction(area, player, type);
  if (r < 1) return 0;
  // Relies on the fleet types having consecutive numbers. They need a port in the area.
  if (type >= UNIT_CARRIER_FLEET && type <= UNIT_SUBMARINE_FLEET && gAreas[area].portCount == 0) return 0;
  // The area numbers here and below belong to one particular map and must be changed along with
  // it. The rules add up: an area has to pass every test that applies to it.
  if (OneOf(area, {91, 92, 72, 73}) && type != UNIT_MILITIA) return 0;
  if (OneOf(area, {24, 25}) && !OneOf(type, {UNIT_INFANTRY, UNIT_FIGHTER, UNIT_HEAVY_BOMBER, UNIT_ARMOR, UNIT_FLAK,
                                             UNIT_ARTILLERY})) {
    return 0;
  }
  if (OneOf(area, {293, 295}) &&
      !OneOf(type, {UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_FIGHTER, UNIT_CARRIER_AIRGROUP, UNIT_SUBMARINE_FLEET,
                    UNIT_LIGHT_FLEET, UNIT_TRANSPORT_FLEET})) {
    return 0;
  }
  if (player == PLAYER_UN) {
    if (type == UNIT_SUBMARINE_FLEET && (!OneOf(area, {293, 295}) || gYear < 1942)) return 0;
    if (type == UNIT_FLAK && !OneOf(area, {24, 25})) return 0;
  }
  if (player == PLAYER_GER && type == UNIT_MILITIA && !OneOf(area, {62, 63, 64, 66, 72, 73, 91, 92})) return 0;
  // Returns the allowance itself rather than a yes or no, because callers tell 1 from 2 and above.
  return r;
}

bool AiHasFreePopulation(uint32_t area, uint32_t player, uint32_t type) {
  if (type == UNIT_SUPPLY || GetUnitLevel(player, type, ATTR_COST) > 1) return true;
  if (UnitCombatClass(0, type) == COMBAT_CLASS_NONFIGHTING) return true;
  if (!IsMapArea(area)) return false;
  int32_t committed = 0;
  const int32_t pools = SumGridPools(player, area, &committed, gAreas[area].nation);
  // Population that is fully committed does not count as free: pools of 3 with 3 committed give
  // false.
  return pools > committed;
}

int32_t AiBuildUnit(uint32_t player, uint32_t type, int32_t count, AiTurnWords& words, uint32_t area) {
  if (player < 1 || player >= PLAYER_COUNT || type < 1 || type >= UNIT_FREE_SLOT || count < 1) return 0;
  if (type == UNIT_SUPPLY && !SuppliesRequired()) return 0;
  // The cost must be strictly below the seasons left, so a type costing 4 is refused when 4
  // seasons remain.
  if (SeasonsForBuilds(player) <= GetUnitLevel(player, type, ATTR_COST)) return 0;
  if (area != 0) {
    if (!IsMapArea(area) || gAreas[area].owner != player || AiCanBuildInArea(area, player, type) < 1 ||
        gAiAreaTally[area].spare < 1 || AiBuildRestricted(player, type, area)) {
      return 0;
    }
  }
  int32_t started = 0;
  while (count > 0 && AiWordPoints(words, AI_PROD_WORD_LEFT) >= 1) {
    // The search is repeated for every unit, because each one lowers the spare production and may
    // make another area the best.
    const uint32_t at = area != 0 ? area : BestBuildArea(player, type);
    if (at == 0) break;
    AiAreaTally& t = gAiAreaTally[at];
    if (t.spare < 1) break;
    if (CreateUnits(type, player, gAreas[at].nation, at, true, false, 0) == 0) {
      // Takes the area out of later searches, which also keeps this loop from choosing it for
      // ever. With a named area there is no other place to try, so the loop ends.
      t.spare = 0;
      if (area != 0) break;
      continue;
    }
    if (gBuiltCount[player][0] < UINT32_MAX) ++gBuiltCount[player][0];
    --count;
    ++started;
    --t.spare;
    AiSpendPoints(words, 1);
    LogBuilt(type);
    if (area != 0 && t.spare < 1) break;
  }
  return started;
}

void AiBalanceConstruction(uint32_t player, int32_t capacity, AiTurnWords& words) {
  if (player < 1 || player >= PLAYER_COUNT) return;
  std::vector<uint32_t> units;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (UnderConstructionOf(id, player)) units.push_back(id);
  }
  const uint8_t bit = static_cast<uint8_t>(1u << player);
  // One bit per player in a single byte. It is set before the cancelling, so the step runs once
  // even if no unit qualifies.
  if ((gAiCancelDone & bit) == 0) {
    gAiCancelDone = static_cast<uint8_t>(gAiCancelDone | bit);
    std::vector<uint32_t> kept;
    for (uint32_t id : units) {
      const UnitRecord& u = gUnits[id];
      if (!CappedAtZero(player, u.type)) {
        kept.push_back(id);
        continue;
      }
      // Type, multiplicity and refund are all read before DeleteUnit, since the record can no
      // longer be relied on afterwards.
      const uint32_t type = u.type;
      const int32_t m = UnitMultiplicity(id);
      if (IsMapArea(u.buildArea)) {
        AreaRecord& a = gAreas[u.buildArea];
        a.resPool = static_cast<uint32_t>(std::clamp<int64_t>(int64_t{a.resPool} + BuildRefund(id), 0, UINT32_MAX));
      }
      DeleteUnit(id, false, false);
      Uncount(gBuiltCount[player][type], m);
      Uncount(gBuiltCount[player][0], m);
    }
    units.swap(kept);
  }
  const int64_t reserve = capacity / 5;
  const int64_t left = AiWordPoints(words, AI_PROD_WORD_LEFT);
  // With a capacity of 22 the reserve is 4: 10 points left resume up to 6 units, and 1 point left
  // holds up to 3.
  const bool resume = left >= reserve;
  int64_t steps = resume ? left - reserve : reserve - left;
  for (; steps > 0; --steps) {
    uint32_t pick = 0;
    for (uint32_t id : units) {
      const UnitRecord& u = gUnits[id];
      if (resume) {
        // Resumes the unit nearest completion first. Units with 999 or more remaining are left
        // frozen.
        if (u.frozen == 0 || u.buildRemaining >= 999) continue;
        if (pick == 0 || u.buildRemaining < gUnits[pick].buildRemaining) pick = id;
      } else {
        if (u.frozen != 0 || u.buildRemaining == 0) continue;
        // Holds the unit with the most time remaining first, so builds close to completion go on.
        if (pick == 0 || u.buildRemaining > gUnits[pick].buildRemaining) pick = id;
      }
    }
    if (pick == 0) break;
    gUnits[pick].frozen = resume ? 0 : 1;
  }
  RecomputeAreaStatus(0);
}

int32_t AiSupplyNeed(uint32_t player) {
  if (player < 1 || player >= PLAYER_COUNT) return 0;
  const bool usAtWarWithJapan = NationAtWarWith(kNationUs, PLAYER_JAP);
  int64_t need = 0;
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (!IsLiveUnit(id)) continue;
    const UnitRecord& u = gUnits[id];
    if (u.owner != player || u.buildRemaining != 0) continue;
    // Units of the US nation add no supply or fuel cost until that nation is at war with
    // PLAYER_JAP.
    if (u.nation != kNationUs || usAtWarWithJapan) {
      need += int64_t{UnitSupplyCost(id, false)} + UnitFuelCost(id, false, 0);
    }
    if (u.damage > 0 && UnitCombatClass(id, 0) == COMBAT_CLASS_NONFIGHTING) {
      // Repairing damaged installations counts separately, whatever their nation: one unit with 2
      // damage adds 10.
      need += 5 * int64_t{UnitMultiplicity(id)} * u.damage;
    }
  }
  if (player == PLAYER_UN) {
    if (NationAtWarWith(kNationSoviet, PLAYER_SOV)) need += 40;
    // Scales only what has been added so far: 150 becomes 100. The area needs below are added in
    // full.
    if (usAtWarWithJapan) need = need * 67 / 100;
  } else if (player == PLAYER_SOV) {
    if (!NationAtWarWith(kNationSoviet, PLAYER_GER) && gYear < 1941) need /= 2;
  }
  for (uint32_t a = 1; a < MapAreaEnd(); ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.owner != player || IsSeaArea(a)) continue;
    // One for each land area, and a second if its population belongs to a nation at war with the
    // player.
    need += 1;
    if (r.population > 0 && NationAtWarWith(r.nation, player)) need += 1;
  }
  return ClampPoints(need);
}

int32_t AiEnemyCarrierAirThreat(uint32_t player) {
  int64_t most = 0;
  for (uint32_t q = 1; q < PLAYER_COUNT; ++q) {
    // A player without a carrier fleet is no threat here, however many aircraft it has.
    if (SameSide(player, q) || gAiUnitTally[q][UNIT_CARRIER_FLEET] == 0) continue;
    if (!PlayersWithinRange(player, q, 2)) continue;
    int64_t n = 0;
    for (uint32_t t = 1; t < UNIT_FREE_SLOT; ++t) {
      if (GetUnitLevel(q, t, ATTR_CLASS) == static_cast<int32_t>(COMBAT_CLASS_AIR) &&
          GetUnitLevel(q, t, ATTR_LAND_ATTACK) >= 4) {
        // Counts every air type with a land attack level of 4 or more, not just carrier airgroups.
        // The result is the largest single enemy force, not the sum over enemies.
        n += gAiUnitTally[q][t];
      }
    }
    most = std::max(most, n);
  }
  return ClampPoints(most);
}

int32_t AiBuildPointsLeft(uint32_t player, uint32_t mainArea, int32_t* capacity) {
  int32_t used = 0;
  const int64_t production = SumAreaProduction(player, 0, &used, 0);
  int32_t resourceUsed = 0;
  const int64_t resources =
      CountResourcePoints(static_cast<int32_t>(player), static_cast<int32_t>(mainArea), &resourceUsed, 0, true, false);
  if (capacity != nullptr) *capacity = ClampPoints(std::min(production, resources));
  // The smaller remainder may come from the other side than the smaller total. Production 30 with
  // 12 used and resources 24 with 20 used give a capacity of 24 but only 4 points left.
  return ClampPoints(std::min(production - used, resources - resourceUsed));
}

AiTurnWords AiRunProduction(uint32_t player, AiTurnWords words) {
  if (words.words[AI_PROD_WORD_STAGE] != AI_PROD_STAGE_BUILD) {
    ProductionLogLine("********** End of Ai production ************");
    return words;
  }
  if (player >= 1 && player < PLAYER_COUNT) {
    OpenProductionLog(player, gTurn);
    Produce(player, words);
  }
  // Runs whichever way Produce returned, and for a player number out of range too, so stage 4 is
  // always closed.
  EndProduction(words);
  return words;
}

void ForgetAiProductionSession() {
  gAiCancelDone = 0;
  // Clears the three-dimensional table as one flat run of numbers, with the length taken from its
  // size, so it follows any change of the dimensions.
  std::fill(&gAiResearchPriority[0][0][0], &gAiResearchPriority[0][0][0] + sizeof gAiResearchPriority / sizeof(int32_t),
            0);
}

void InstallComputerProduction() {
  gAiHooks.AiTallyForces = AiTallyForces;
  gAiHooks.AiRunProduction = AiRunProduction;
  gRuleActionHooks.AiBuildUnit = RuleActionBuild;
  // The wrapper is installed instead of AiBuildListChunk itself, so that clearing the build list
  // also resets the session.
  gSaveHooks.AiBuildListChunk = BuildListChunkForgetting;
}
