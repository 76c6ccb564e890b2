/*
 * Moves resource points between areas in two ways. GiftTransfer takes single points from a giver's
 * areas into the receiver's destination area until the budget or the areas run out. SendGifts
 * serves one area's owner: for each neutral area with resources it asks NeutralTradeLevel how much
 * to trade and TradeTarget where to, then moves half or all of the pool and may add supply units.
 * Both change resPool at once, so each step works with what the earlier ones left.
 */
#include "rules/economy/gifts.h"

#include <algorithm>
#include <cstring>

#include "engine/printf.h"
#include "game/records/area_record.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "rules/economy/economy_hooks.h"
#include "rules/economy/economy_util.h"
#include "rules/turn/message_log.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/economy/production.h"
#include "rules/economy/resources.h"

using economy::AddToCount;
using economy::AreaEnd;
using economy::CompareDate;
using economy::IsPlayerId;

namespace {

// The budget of the receiver's gift this turn, 0 when the rule does not give.
int64_t GiftBudget(uint32_t receiver) {
  const GiftRule& g = gPlayerStates[receiver].gift;
  if (!IsMapArea(g.destArea) || gAreas[g.destArea].owner != receiver) return 0;
  // The end month itself no longer gives: with an end of June 1942 the last gift falls in May
  // 1942.
  if (CompareDate(g.endYear, g.endMonth) >= 0) return 0;
  int64_t budget = g.amount;
  if (budget <= 0) return 0;
  for (int16_t n : g.stopNations) {
    if (n <= 0 || n >= static_cast<int16_t>(NATION_SLOTS)) continue;
    // Both conditions are needed; a stop nation that is hostile but not at war with the receiver
    // leaves the gift running.
    if (gNations[n].atWar[receiver] != 0 && gNations[n].hostile != 0) return 0;
  }
  for (int16_t a : g.stopAreas) {
    // Holding a single one of the stop areas ends the gift.
    if (a > 0 && IsMapArea(static_cast<uint32_t>(a)) && gAreas[a].owner == receiver) return 0;
  }
  if (receiver == PLAYER_GER && g.giver == PLAYER_SOV && gPartitionViolated != 0) return 0;
  return budget;
}

// The area the neutral area trades into for the owner of `area`, 0 when none.
uint32_t TradeTarget(uint32_t area, uint32_t neutralArea) {
  const uint32_t owner = gAreas[area].owner;
  if (SharedResourceGrid(owner, neutralArea, area) != 0) return area;
  uint32_t best = 0;
  int32_t bestPoints = 0;
  const uint32_t end = AreaEnd();
  for (uint32_t y = 1; y < end; ++y) {
    if (gAreas[y].owner != gCurrentPlayer || SharedResourceGrid(owner, neutralArea, y) == 0) continue;
    const int32_t points = CountFactoryPoints(gCurrentPlayer, y, nullptr, 0, true);
    // The strict comparison leaves out areas with 0 points, and among equals the lowest area id
    // stays. If no area scores, best remains 0 and SendGifts skips this neutral area.
    if (points > bestPoints) {
      bestPoints = points;
      best = y;
    }
  }
  return best;
}

void Report(const char16_t* format, uint32_t neutralArea, int32_t amount, uint32_t target) {
  char16_t line[FORMAT_BUFFER_SIZE];
  FormatN(FORMAT_BUFFER_SIZE, line, format, gAreas[neutralArea].name, amount, gAreas[target].name);
  AddMessage(line);
  gNetHooks.NetSendLogLine(line, 0);
}

}  // namespace

void GiftTransfer() {
  std::memset(gGiftBalance, 0, sizeof gGiftBalance);
  std::memset(gNeutralTradeReceived, 0, sizeof gNeutralTradeReceived);
  const uint32_t end = AreaEnd();
  for (uint32_t r = 1; r < PLAYER_COUNT; ++r) {
    int64_t budget = GiftBudget(r);
    const GiftRule& g = gPlayerStates[r].gift;
    // The giver is checked because it indexes gGiftBalance below.
    if (budget <= 0 || !IsPlayerId(g.giver)) continue;
    AreaRecord& dest = gAreas[g.destArea];
    for (uint32_t x = 1; x < end && budget > 0; ++x) {
      AreaRecord& from = gAreas[x];
      if (from.owner != g.giver || from.resPool == 0) continue;
      // Unless it is frozen, an area keeps as many points as its factoryOutput: with an output of
      // 3, a pool of 3 gives nothing, while a pool of 4 gives one and keeps 3.
      if (from.resPool <= from.factoryOutput && from.frozen == 0) continue;
      // Each source area gives at most one point to a receiver per call. A budget of 5 with three
      // eligible areas moves 3 points, and the other 2 are not carried over.
      --from.resPool;
      AddToCount(dest.resPool, 1);
      --budget;
      --gGiftBalance[g.giver];
      ++gGiftBalance[r];
    }
  }
}

// SendGifts turns the level into an effect: 1 sends half of the neutral pool, 2 all of it, and 3
// all of it plus supply units in the production start phase.
int32_t NeutralTradeLevel(uint32_t area, uint32_t neutralArea) {
  if (!IsMapArea(area) || !IsMapArea(neutralArea)) return 0;
  const AreaRecord& x = gAreas[neutralArea];
  // A nation id out of range counts as leaning 0, which trades only with Germany or Japan, and
  // only while the area is still neutral.
  const uint32_t l = x.nation < NATION_SLOTS ? gNeutralStatus.leaning[x.nation] : 0;
  const uint32_t o = gAreas[area].owner;
  const bool axis = o == PLAYER_GER || o == PLAYER_JAP;
  const bool allied = o == PLAYER_SOV || o == PLAYER_UN || o == PLAYER_CHI;
  const bool neutralOwned = x.owner == PLAYER_NEU;
  // Leaning 3 is settled before the camps are looked at, so it gives level 1 to any owner.
  if (l == 3) return 1;
  if (axis && l == 2) return 2;
  if (axis && (l == 1 || (l == 0 && neutralOwned))) return 3;
  if (allied && l == 4) return 2;
  if (allied && (l == 5 || (l == 6 && neutralOwned))) return 3;
  return 0;
}

void SendGifts(uint32_t area) {
  const uint32_t g = IsMapArea(area) ? gAreas[area].owner : gAreas[0].owner;
  if (IsPlayerId(g)) gNeutralTradeReceived[g] = 0;
  if (!IsMapArea(area)) return;
  const uint32_t end = AreaEnd();
  for (uint32_t x = 1; x < end; ++x) {
    AreaRecord& neutral = gAreas[x];
    if (neutral.owner != PLAYER_NEU || neutral.resPool == 0) continue;
    const int32_t level = NeutralTradeLevel(area, x);
    if (level == 0) continue;
    const uint32_t t = TradeTarget(area, x);
    if (t == 0) continue;
    // Half is rounded down: a pool of 5 sends 2 and keeps 3. A pool of 1 sends 0; the area records
    // still go out, but no line is reported.
    const uint32_t amount = level == 1 ? neutral.resPool / 2 : neutral.resPool;
    AddToCount(gAreas[t].resPool, amount);
    neutral.resPool -= amount;
    gNetHooks.NetSendAreaRecord(-1, t, 0);
    gNetHooks.NetSendAreaRecord(-1, x, 0);
    if (amount > 0 && gPhase == PHASE_PRODUCTION_START) {
      Report(u"@4089@%s sends %d resource to %s", x, static_cast<int32_t>(amount), t);
    }
    const uint32_t receiver = gAreas[t].owner;
    if (IsPlayerId(receiver)) AddToCount(gNeutralTradeReceived[receiver], amount);
    if (level == 3 && gPhase == PHASE_PRODUCTION_START) {
      const int32_t supplies = NeutralFactorySupplies(t, x);
      if (supplies > 0) Report(u"@4090@%s sends %d supplies to %s", x, supplies, t);
    }
  }
  SendGameStateBytes(gNeutralTradeReceived, sizeof gNeutralTradeReceived);
}

int32_t NeutralFactorySupplies(uint32_t target, uint32_t neutralArea) {
  if (gPhase != PHASE_PRODUCTION_START || !IsMapArea(target) || !IsMapArea(neutralArea)) return 0;
  const uint32_t nation = gAreas[neutralArea].nation;
  const int32_t multiplier = nation < NATION_SLOTS ? std::max(gNations[nation].factoryMultiplier, 0) : 0;
  const uint32_t owner = gAreas[target].owner;
  int32_t made = 0;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (uint32_t f = NextAreaUnit(walk, neutralArea, 0, 0, UNIT_FACTORY)) {
    // A factory with any damage makes nothing. Two intact ones with a multiplier of 3 give up to
    // six calls of MakeSupplyUnits.
    if (gUnits[f].damage >= 1) continue;
    for (int32_t k = 0; k < multiplier; ++k) {
      const int32_t n = MakeSupplyUnits(owner, gAreas[target].nation, target, true);
      // A failed round ends this factory's share only; the walk goes on to the next factory.
      if (n == 0) break;
      made += n;
    }
  }
  return made;
}
