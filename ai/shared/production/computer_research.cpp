/*
 * Spends a computer player's research budget in two phases, and separately buys research points
 * with supplies. AiSpendResearch first buys steps for researches that hold points and are below
 * their target, highest priority first, and turns to the scenario's list once none of those is
 * left and budget remains. Starting a record sets its target and its entry in gAiResearchPriority,
 * which the continue phase reads in later calls. Both phases buy through Buy, which books the
 * steps on the turn words. AiBuyResearch uses neither the budget nor the targets.
 */
#include "ai/shared/production/computer_research.h"

#include <algorithm>
#include <cstdio>

#include "ai/shared/production/build_lists.h"
#include "ai/shared/production/computer_production.h"
#include "ai/shared/production/production_log.h"
#include "game/records/area_record.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/economy/research.h"
#include "rules/economy/research_purchase.h"

int32_t gAiResearchPriority[PLAYER_COUNT][UNIT_TYPE_SLOTS][ATTRIBUTE_COUNT];

namespace {

// Equals what AiSpendResearch stores for a list priority of 99 at place 0: 99 * 100 - 0 + 99 =
// 9999.
constexpr int32_t kFirstTurnPriority = 9999;
// Below any priority a research can have.
constexpr int64_t kNoPriority = INT64_MIN;

struct Pick {
  uint32_t type = 0;
  uint32_t attribute = 0;
  int32_t steps = 0;
  int64_t priority = kNoPriority;
};

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

void LogResearch(const char* what, const char* label, uint32_t player, const Pick& p, int64_t priority,
                 int32_t did) {
  if (!ProductionLogOpen()) return;
  char line[256];
  std::snprintf(line, sizeof line, "Research %s : %s-%s to %d, %s %lld, want %d, did %d", what,
                NarrowName(gUnitTypeNames[p.type]).c_str(), NarrowName(gAttributeNames[p.attribute]).c_str(),
                GetUnitLevel(player, p.type, p.attribute) + 1, label, static_cast<long long>(priority), p.steps, did);
  ProductionLogLine(line);
}

// Buys the pick's steps; the steps bought.
int32_t Buy(uint32_t player, const Pick& p, AiTurnWords& words) {
  // BuyResearch returns the steps it did not buy: with 5 asked and 2 left over, 3 were bought. The
  // clamp keeps a caller's budget from growing.
  const int32_t left = BuyResearch(player, static_cast<int32_t>(p.type), static_cast<int32_t>(p.attribute), p.steps);
  const int32_t did = std::clamp(p.steps - left, 0, p.steps);
  if (did >= 1) AiSpendPoints(words, did);
  return did;
}

// The best research in progress not yet bought in this call.
Pick BestToContinue(uint32_t player, int32_t budget, const bool bought[UNIT_TYPE_SLOTS][ATTRIBUTE_COUNT]) {
  Pick best;
  for (uint32_t t = 1; t < UNIT_FREE_SLOT; ++t) {
    for (uint32_t a = 1; a < ATTRIBUTE_COUNT; ++a) {
      if (GetResearchPoints(player, t, a) <= 0) continue;
      const int32_t level = GetUnitLevel(player, t, a);
      // On turn 1 a research that already holds points but has no target gets the next level as
      // its target. This must precede the target test below, which would drop it at a target of 0.
      if (gTurn == 1 && AiResearchTarget(player, t, a) < 1) SetAiResearchTarget(player, t, a, level + 1);
      if (bought[t][a] || level >= AiResearchTarget(player, t, a)) continue;
      if (ResearchCost(player, t, a, nullptr, nullptr) >= RESEARCH_IMPOSSIBLE) continue;
      const int32_t n = std::min(ResearchStepLimit(player, t, a), budget);
      if (n <= 0) continue;
      int32_t& priority = gAiResearchPriority[player][t][a];
      if (gTurn == 1 && priority == 0) priority = kFirstTurnPriority;
      if (priority > best.priority) best = Pick{t, a, n, priority};
    }
  }
  return best;
}

// The best record of the research list to start; priority kNoPriority when
// none. index gets its place in the list.
Pick BestToStart(uint32_t player, uint32_t* index) {
  Pick best;
  // Starting from 0 rather than kNoPriority means a record must score above 0 to be picked; the
  // found flag then tells a real pick from this starting value.
  best.priority = 0;
  bool found = false;
  for (uint32_t k = 0; k < gAiResearchList.count; ++k) {
    const AiResearchRecord& r = gAiResearchList.records[k];
    if (r.player != player || r.unitType < 1 || r.unitType >= UNIT_FREE_SLOT) continue;
    if (r.attribute < 1 || r.attribute >= ATTRIBUTE_COUNT) continue;
    const uint32_t t = r.unitType;
    const uint32_t a = r.attribute;
    const int32_t level = GetUnitLevel(player, t, a);
    if (GetResearchPoints(player, t, a) > 0 && AiResearchTarget(player, t, a) > level) continue;
    if (r.priority <= 0) continue;
    if (r.posture != 0 && r.posture != gAiPosture[player]) continue;
    // Each advance counted for this research takes 5 off: priority 20 after 3 advances scores 5,
    // and after 4 it scores 0 and fails the test below.
    const int64_t base = int64_t{r.priority} - 5 * int64_t{gResearchAdvances[player][t][a]};
    if (base > best.priority && level < r.maxLevel) {
      best = Pick{t, a, 0, base};
      *index = k;
      found = true;
    }
    const int16_t conditions = std::clamp<int16_t>(r.conditionCount, 0, AI_RESEARCH_CONDITIONS);
    for (int16_t c = 0; c < conditions; ++c) {
      const AiResearchCondition& cond = r.conditions[c];
      if (cond.player < 1 || cond.player >= static_cast<int16_t>(PLAYER_COUNT)) continue;
      if (cond.unitType >= UNIT_TYPE_SLOTS || cond.attribute >= ATTRIBUTE_COUNT) continue;
      // How far the condition's player is ahead of this one, less the condition's value. With a
      // priority of 20, their level 5, a value of 1 and an own level of 2, x is 2 and the record
      // scores 20 + 10 * 2 = 40.
      const int64_t x = int64_t{GetUnitLevel(static_cast<uint32_t>(cond.player), cond.unitType, cond.attribute)} -
                        cond.value - level;
      const int64_t urged = int64_t{r.priority} + 10 * x;
      if (x > 0 && static_cast<uint32_t>(cond.player) != player && cond.unitType >= 1 && urged > best.priority) {
        best = Pick{t, a, 0, urged};
        *index = k;
        found = true;
        break;
      }
    }
  }
  if (!found) best.priority = kNoPriority;
  return best;
}

// The home area whose supply units pay for bought research.
uint32_t ResearchHomeArea(uint32_t player) {
  switch (player) {
    case PLAYER_GER: return 66;
    case PLAYER_JAP: return 209;
    case PLAYER_SOV: return 112;
    case PLAYER_UN: return 317;
    case PLAYER_CHI: return 344;
    default: return 0;
  }
}

// Pays cost supply units of the home area; the supplies paid.
int64_t PayWithSupplyUnits(uint32_t player, int64_t cost) {
  const uint32_t home = ResearchHomeArea(player);
  if (!IsMapArea(home)) return 0;
  int32_t spare = 0;
  SpareSupplyInArea(home, player, 0, &spare);
  // All or nothing: unless both the supply units present and the spare supply cover the cost, no
  // unit is deleted.
  if (gAreas[home].unitCount[UNIT_SUPPLY][player] < cost || spare < cost) return 0;
  uint32_t list[500];
  const uint32_t n = UnitsInArea(home, list, 500, player, UNIT_SUPPLY);
  int64_t paid = 0;
  for (uint32_t i = 0; i < n && paid < cost; ++i) {
    if (!IsLiveUnit(list[i])) continue;
    // One entry can stand for several supplies, so the last may overshoot: entries of 3 against a
    // cost of 5 pay 6. AiBuyResearch counts no more than the cost.
    paid += UnitMultiplicity(list[i]);
    DeleteUnit(list[i], true, true);
  }
  return paid;
}

}  // namespace

int32_t AiResearchTarget(uint32_t player, uint32_t type, uint32_t attribute) {
  if (player >= PLAYER_COUNT || type >= UNIT_TYPE_SLOTS || attribute >= ATTRIBUTE_COUNT) return 0;
  return static_cast<int32_t>(gAiResearchGoal[player][type][attribute]);
}

void SetAiResearchTarget(uint32_t player, uint32_t type, uint32_t attribute, int32_t level) {
  if (player >= PLAYER_COUNT || type >= UNIT_TYPE_SLOTS || attribute >= ATTRIBUTE_COUNT) return;
  gAiResearchGoal[player][type][attribute] = static_cast<uint32_t>(level);
}

int32_t AiSpendResearch(uint32_t player, int32_t budget, AiTurnWords& words) {
  if (player < 1 || player >= PLAYER_COUNT) return 0;
  int64_t total = 0;
  // Marks what this call has bought, so that each research gets one purchase in the continue phase
  // even when it stays below its target.
  bool bought[UNIT_TYPE_SLOTS][ATTRIBUTE_COUNT] = {};
  for (;;) {
    if (budget < 1) return Clamp32(total);
    const Pick p = BestToContinue(player, budget, bought);
    if (p.priority == kNoPriority) break;
    const int32_t did = Buy(player, p, words);
    LogResearch("continue", "pri", player, p, p.priority, did);
    bought[p.type][p.attribute] = true;
    budget -= did;
    total += did;
    // A purchase of nothing ends the whole call, so no new research is started after it.
    if (budget < 1 || did < 1) return Clamp32(total);
  }
  // Each start raises a target above the level, so a record is started at
  // most once: the list's length bounds the loop.
  for (uint32_t round = 0; round <= gAiResearchList.count; ++round) {
    if (budget < 1) break;
    uint32_t k = 0;
    Pick p = BestToStart(player, &k);
    if (p.priority == kNoPriority) break;
    SetAiResearchTarget(player, p.type, p.attribute, GetUnitLevel(player, p.type, p.attribute) + 1);
    p.steps = std::min(ResearchStepLimit(player, p.type, p.attribute), budget);
    const int32_t did = p.steps > 0 ? Buy(player, p, words) : 0;
    // The place in the list breaks ties between equal priorities: priority 7 gives 799 at place 0
    // and 796 at place 3. For places up to 99 a higher list priority still ranks first, since
    // priority 8 gives at least 800.
    gAiResearchPriority[player][p.type][p.attribute] = Clamp32(p.priority * 100 - k + 99);
    LogResearch("new", "priority", player, p, p.priority, did);
    budget -= did;
    total += did;
    // Without the stop on nothing bought, a record that still holds no points would be picked
    // again round after round.
    if (budget < 1 || did < 1) break;
  }
  return Clamp32(total);
}

int32_t AiBuyResearch(uint32_t player, uint32_t type, uint32_t attribute, int32_t wanted) {
  if (player < 1 || player >= PLAYER_COUNT || type < 1 || type >= UNIT_FREE_SLOT || attribute < 1 ||
      attribute >= ATTRIBUTE_COUNT) {
    return 0;
  }
  const int64_t current = GetResearchPoints(player, type, attribute);
  // The points can at most double plus 1 in a call: 3 held allow 7, a cost of 4, and 0 held allow
  // 1.
  const int64_t target = std::min<int64_t>(wanted, 2 * current + 1);
  const int64_t cost = target - current;
  if (cost <= 0) return 0;
  int64_t paid = 0;
  if (PlayerOptionWord(PLAYER_NONE, OPTION_NO_SUPPLIES_REQUIRED) != 0) {
    paid = cost;
  } else if (PlayerBanksSupply(player)) {
    if (gBankedSupply[player] < cost) return 0;
    gBankedSupply[player] -= static_cast<uint32_t>(cost);
    paid = cost;
  } else {
    paid = PayWithSupplyUnits(player, cost);
  }
  const int64_t added = std::min(paid, cost);
  if (added <= 0) return 0;
  SetResearchPoints(player, type, attribute, Clamp32(current + added));
  return static_cast<int32_t>(added);
}
