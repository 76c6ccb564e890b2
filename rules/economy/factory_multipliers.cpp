/*
 * Recomputes the factory multiplier of the nations from their rule tables and reports changes.
 * ApplyFactoryMultipliers asks FactoryRuleHolds about each rule in use, keeps the largest value
 * among those that hold, and lets the war readiness hooks raise the result for two nations.
 * FactoryRuleHolds is more than a query: a kind-6 rule can rewrite itself and the controller's
 * slow production, so an extra call can change what the next one answers.
 */
#include "rules/economy/factory_multipliers.h"

#include <algorithm>

#include "engine/printf.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "rules/turn/message_log.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"

namespace {

constexpr uint32_t kRules = 5;
constexpr uint32_t kParams = 10;
constexpr uint32_t kUnitedStates = 10;
constexpr uint32_t kSovietUnion = 8;

enum RuleKind : uint16_t {
  KIND_FROM_YEAR = 1,
  KIND_HOSTILE = 2,
  KIND_AT_WAR_WITH = 3,
  KIND_ATTACKED_BY = 4,
  KIND_HOLDS_NONE_OF = 5,
  KIND_SLOW_PROD_SWITCH = 6,
  KIND_NATION_AT_WAR = 7,
};

// Id 0 fails here as well, so a zero parameter is skipped and never used as an index.
bool IsPlayerParam(int16_t p) { return p > 0 && p < static_cast<int16_t>(PLAYER_COUNT); }
bool IsAreaParam(int16_t a) { return a > 0 && a < static_cast<int16_t>(AREA_SLOTS); }

}  // namespace

bool FactoryRuleHolds(uint32_t nation, uint32_t rule) {
  if (nation >= NATION_SLOTS || rule >= kRules) return false;
  NationRecord& n = gNations[nation];
  const int16_t* p = n.facMultParams[rule];
  const uint32_t c = n.controller;
  // Without a valid controller c must not index the player tables: kind 4 then fails, and kind 6
  // leaves gSlowProd alone.
  const bool controller = c < PLAYER_COUNT;
  switch (n.facMultKinds[rule]) {
    case KIND_FROM_YEAR:
      return static_cast<int64_t>(gYear) >= p[0];
    case KIND_HOSTILE:
      return n.hostile != 0;
    case KIND_AT_WAR_WITH:
      for (uint32_t k = 0; k < kParams; ++k) {
        if (IsPlayerParam(p[k]) && n.atWar[p[k]] != 0) return true;
      }
      return false;
    case KIND_ATTACKED_BY:
      if (!controller) return false;
      for (uint32_t k = 0; k < kParams; ++k) {
        if (IsPlayerParam(p[k]) && gPlayerStates[c].attackedBy[p[k]] != 0) return true;
      }
      return false;
    case KIND_HOLDS_NONE_OF:
      // One listed area in the controller's hands is enough to fail; a list without any valid area
      // holds.
      for (uint32_t k = 0; k < kParams; ++k) {
        if (IsAreaParam(p[k]) && gAreas[p[k]].owner == c) return false;
      }
      return true;
    case KIND_SLOW_PROD_SWITCH:
      for (uint32_t k = 0; k < kParams; ++k) {
        if (!IsAreaParam(p[k]) || gAreas[p[k]].owner == c) continue;
        if (controller) {
          gSlowProd.value[c] = 0;
          gSlowProd.counter[c] = 0;
        }
        // Kind 0 lands in the default case, so from the next evaluation on the rule's value counts
        // without a condition.
        n.facMultKinds[rule] = 0;
        return false;
      }
      return false;
    case KIND_NATION_AT_WAR:
      return p[0] >= 0 && p[0] < static_cast<int16_t>(NATION_SLOTS) && p[1] >= 0 &&
             p[1] < static_cast<int16_t>(PLAYER_COUNT) && gNations[p[0]].atWar[p[1]] != 0;
    default:
      return true;
  }
}

void ApplyFactoryMultipliers() {
  const uint32_t count = std::min<uint32_t>(gNationCount, NATION_SLOTS);
  for (uint32_t nation = 1; nation < count; ++nation) {
    NationRecord& n = gNations[nation];
    const int32_t old = n.factoryMultiplier;
    int32_t m = -1;
    n.factoryMultiplier = m;
    const uint32_t rules = static_cast<uint32_t>(std::clamp<int16_t>(n.facMultCount, 0, kRules));
    for (uint32_t r = 0; r < rules; ++r) {
      if (FactoryRuleHolds(nation, r)) m = std::max(m, n.facMultValues[r]);
    }
    // War readiness only ever raises the multiplier.
    if (nation == kUnitedStates) m = std::max(m, gTurnHooks.UsWarReadinessLevel(m));
    if (nation == kSovietUnion) m = std::max(m, gTurnHooks.SovietWarReadinessLevel(m));
    // m is still -1 when no rule held and no readiness level raised it.
    if (m < 0) m = 1;
    n.factoryMultiplier = m;
    // An old value of 0 or less changes silently: going from 0 to 2 reports nothing, going from 1
    // to 2 does.
    if (m != old && old > 0) {
      char16_t line[FORMAT_BUFFER_SIZE];
      FormatN(FORMAT_BUFFER_SIZE, line, u"@202@%s now has a factory production multiplier of %d", gNationNames[nation],
              m);
      AddMessage(line);
      gNetHooks.NetSendLogLine(line, 0);
    }
  }
}
