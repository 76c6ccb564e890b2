/*
 * Answers whether a unit is supplied and fuelled and how much supply an area can spare, releases
 * or uses up supply reserved for units, and moves, hands out or removes a player's points and
 * units by area. Nearly everything works directly on the global unit, area and player records. A
 * reservation is held in two forms, as the id of a supply unit or as an amount drawn from the
 * player's bank, and the release undoes whichever the owner uses. The yearly help goes through one
 * weighting step and one sharing step. Changes to reservations are passed to peers and area status
 * through gGameHooks.
 */
#include "game/state/supply.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/math_util.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"

namespace {

// Only guards table indexes, so player 0 passes; functions that need a real player exclude it
// themselves.
bool IsPlayer(uint32_t player) {
  return player < PLAYER_COUNT;
}

bool NoSuppliesRequired() {
  return PlayerOptionWord(PLAYER_NONE, OPTION_NO_SUPPLIES_REQUIRED) != 0;
}

// Adds multiplicities and does not see supply units reserved for another unit, so figures built on
// it are already net of reservations. Player 0 would count every owner and area 0 every area.
int32_t PlayerSupplyUnits(uint32_t player, uint32_t area) {
  return CountUnits(static_cast<int32_t>(player), area, UNIT_SUPPLY);
}

// The weights of the player's open Supply Help entries per area and their
// total. With capped, an area already holding SUPPLY_HELP_MAX supply units of
// the player does not qualify.
struct HelpWeights {
  uint32_t weight[AREA_SLOTS] = {};
  int64_t total = 0;
  // The qualifying area with the greatest weight, the lowest id on a tie; 0 when no area
  // qualifies.
  uint32_t remainderArea = 0;
};

// Each area an open entry names gets the entry's full weight, not a part of it. Areas the player
// no longer owns are left out of both the weights and the total, so their share goes to the
// others.
HelpWeights SupplyHelpWeights(uint32_t player, bool capped) {
  HelpWeights w;
  const PlayerStateRecord& ps = gPlayerStates[player];
  const uint32_t entries = std::min<uint32_t>(ps.supplyHelpCount, 10);
  for (uint32_t e = 0; e < entries; ++e) {
    if (!SupplyHelpEntryOpen(player, e)) continue;
    for (uint32_t k = 0; k < 10; ++k) {
      const uint32_t area = ps.supplyHelpAreas[e].areas[k];
      if (!IsMapArea(area) || gAreas[area].owner != player) continue;
      if (capped && PlayerSupplyUnits(player, area) >= gSupplyHelpMax) continue;
      // A later entry naming the same area replaces its weight.
      w.weight[area] = ps.supplyHelpWeight[e];
      w.total += ps.supplyHelpWeight[e];
    }
  }
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) {
    if (w.weight[a] == 0) continue;
    if (w.remainderArea == 0 || w.weight[a] > w.weight[w.remainderArea]) w.remainderArea = a;
  }
  return w;
}

// Shares count units out by weight, in area id order, and gives what the
// truncation leaves to the remainder area. make (area) makes one unit.
template <typename Make>
void ShareOutByWeight(const HelpWeights& w, int64_t count, Make make) {
  if (w.total <= 0 || w.remainderArea == 0 || count <= 0) return;
  int64_t given = 0;
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) {
    if (w.weight[a] == 0) continue;
    // With weights 3 and 1 and a count of 7, the shares are 7*3/4 = 5 and 7*1/4 = 1; the one left
    // over goes to the heavier area, giving 6 and 1. The 64-bit product cannot overflow.
    const int64_t k = static_cast<int64_t>(w.weight[a]) * count / w.total;
    for (int64_t i = 0; i < k; ++i) make(a);
    given += k;
  }
  for (int64_t i = given; i < count; ++i) make(w.remainderArea);
}

}  // namespace

// With supplies switched off, every unit except class 5 reads 1. A submarine fleet with no supply
// mark is judged by its torpedoes instead: 3 of 4 gives 2, a full load gives 0. Otherwise the
// stored mark is returned, with negative values read as 0.
int32_t UnitSupplyState(uint32_t unit) {
  if (unit < 1 || unit >= UnitLimit()) return 0;
  const UnitRecord& u = gUnits[unit];
  if (NoSuppliesRequired() && GetUnitAttribute(unit, ATTR_CLASS, false) != 5) return 1;
  if (u.type == UNIT_SUBMARINE_FLEET && u.supplied < 1) {
    const int64_t full = GetUnitAttribute(unit, ATTR_TORPEDO_ATTACK, false);
    return static_cast<int64_t>(u.torpedoes) >= full ? 0 : 2;
  }
  return u.supplied > 0 ? u.supplied : 0;
}

bool UnitHasFuel(uint32_t unit) {
  if (unit < 1 || unit >= UnitLimit()) return false;
  // The option covers only units that use fuel; one with no fuel use still goes by its own fueled
  // mark.
  if (NoSuppliesRequired() && GetUnitAttribute(unit, ATTR_FUEL_USE, false) > 0) return true;
  return gUnits[unit].fueled >= 1;
}

// Tells whether anything is left after taking n units and those that must stay. With 5 supply
// units, n = 1, an area supply of 1 beside combat units and one more against partisans, 5 - 1 - 2
// leaves 2. spare is written even when the answer is false, and is negative when supply falls
// short.
bool SpareSupplyInArea(uint32_t area, uint32_t player, int32_t n, int32_t* spare) {
  if (spare != nullptr) *spare = 0;
  if (!IsMapArea(area) || !IsPlayer(player)) return false;
  const AreaRecord& a = gAreas[area];
  const int64_t s = PlayerSupplyUnits(player, area);
  const int32_t areaSupply = PlayerOptionWord(player, OPTION_AREA_SUPPLY);
  int64_t keep = 0;
  if (a.kind != AREA_KIND_SEA && CountCombatUnits(static_cast<int32_t>(player), area) > 0) keep = areaSupply;
  if (areaSupply > 0 && PlayerOptionWord(player, OPTION_AREA_SUPPLY_COUNT) != 0 && a.partisans >= 1 &&
      a.combatPresence[player] != 0) {
    keep += 1;  // one more stays against the partisans
  }
  const int64_t left = s - n - keep;
  if (spare != nullptr) *spare = Clamp32(left);
  return left > 0;
}

// With recount this is the plain count, with nothing held back. Without it the result is the spare
// amount: for the current player the figure stored in the area, only as fresh as its last update,
// and for others worked out now.
int32_t SupplyUnitsInArea(uint32_t area, uint32_t player, bool recount) {
  if (!IsMapArea(area) || !IsPlayer(player)) return 0;
  if (recount) return PlayerSupplyUnits(player, area);
  if (player == gCurrentPlayer) return static_cast<int32_t>(gAreas[area].spareSupply);
  int32_t spare = 0;
  SpareSupplyInArea(area, player, 0, &spare);
  return spare;
}

// Frees only what was reserved in the given area; reservations from other areas stay. In bank mode
// a slot holds a signed amount, positive for supply and negative for fuel; otherwise it holds a
// supply unit's id.
void ReleaseReservedSupply(uint32_t unit, uint32_t area) {
  if (!IsLiveUnit(unit)) return;
  UnitRecord& u = gUnits[unit];
  const bool banked = PlayerBanksSupply(u.owner);
  const uint32_t count = static_cast<uint32_t>(std::clamp<int32_t>(u.reservedCount, 0, UNIT_MAX_RESERVED_SUPPLY));
  std::vector<uint32_t> touched;
  for (uint32_t i = 0; i < count; ++i) {
    if (!banked) {
      // The cast through uint16_t keeps an id above 32767 from turning into a huge number by sign
      // extension.
      const uint32_t s = static_cast<uint32_t>(static_cast<uint16_t>(u.reservedSupply[i]));
      if (!IsLiveUnit(s) || gUnits[s].type != UNIT_SUPPLY) continue;
      UnitRecord& su = gUnits[s];
      if (static_cast<uint32_t>(su.reservationArea) != area) continue;
      su.supplyReservedFor = 0;
      // Freed fuel clears only the fuel mark. Freed supply also puts the torpedoes back to the
      // number kept at reservation, but a unit with a hit value keeps its supply mark and
      // torpedoes.
      if (su.fuelReserved != 0) {
        u.fueled = 0;
      } else if (u.hitValue == 0) {
        u.supplied = u.type == UNIT_SUBMARINE_FLEET ? 2 : 0;
        u.torpedoes = static_cast<uint32_t>(std::max<int16_t>(su.keptTorpedoes, 0));
      }
      su.fuelReserved = 0;
      su.reservationArea = 0;
      u.reservedSupply[i] = 0;
      u.reservedArea[i] = 0;
      // The area is noted both before and after the undo, because the undo can put the supply unit
      // elsewhere and both areas then need their status recomputed.
      touched.push_back(su.area);
      if (su.supplyMoved != 0) {
        // A supply unit brought here to serve goes back by taking its own
        // move back, which gives back the rail and sea capacity its steps
        // took; the move layer sends it to the peers.
        su.supplyMoved = 0;
        if (su.moveSteps > 0) gGameHooks.UndoUnitMove(s);
      }
      gGameHooks.NetSyncUnit(s);
      touched.push_back(su.area);
    } else {
      // Empty slots have area 0, so an area of 0 must not match here.
      if (static_cast<uint32_t>(static_cast<uint16_t>(u.reservedArea[i])) != area || area == 0) continue;
      const int32_t amount = u.reservedSupply[i];
      if (amount > 0) {
        if (u.type != UNIT_SUBMARINE_FLEET) u.supplied = 0;
        u.torpedoes = static_cast<uint32_t>(std::max<int16_t>(u.keptTorpedoes, 0));
      } else {
        u.fueled = 0;
      }
      // Fuel amounts are negative, so the absolute value is what returns to the bank.
      if (IsPlayer(u.owner)) gBankedSupply[u.owner] += static_cast<uint32_t>(std::abs(amount));
      u.reservedSupply[i] = 0;
      u.reservedArea[i] = 0;
      touched.push_back(area);
    }
  }
  // Only empty slots at the end are dropped. If slots 0 and 2 of three are freed, the count
  // becomes 2 and slot 0 stays as a gap, so readers of the list must accept empty slots.
  while (u.reservedCount > 0) {
    const int32_t last = std::min<int32_t>(u.reservedCount, UNIT_MAX_RESERVED_SUPPLY) - 1;
    if (u.reservedSupply[last] != 0 || u.reservedArea[last] != 0) break;
    u.reservedCount = static_cast<int16_t>(last);
  }
  gGameHooks.NetSyncUnit(unit);
  touched.push_back(area);
  // Sorting and removing duplicates recomputes each area once, after all the records have reached
  // their final state.
  std::sort(touched.begin(), touched.end());
  touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
  for (uint32_t a : touched) {
    if (IsMapArea(a)) gGameHooks.RecomputeAreaStatus(a);
  }
}

// Deletes the reserved supply units of all players, not just the current one. Peers are told
// before the record is deleted.
void ConsumeReservedSupply() {
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    if (!IsLiveUnit(id) || gUnits[id].supplyReservedFor < 1) continue;
    gGameHooks.NetSendUnitDestroyed(id, 0);
    DeleteUnit(id, true, true);
  }
}

void SplitSupplyStacks(uint32_t player, uint32_t area) {
  if (!IsMapArea(area) || !IsPlayer(player)) return;
  constexpr uint32_t kMaxStacks = 2000;
  uint32_t ids[kMaxStacks];
  // The ids are gathered before any split, so the loop does not walk the area's list while it is
  // being changed. Stacks beyond kMaxStacks stay whole.
  const uint32_t n = UnitsInArea(area, ids, kMaxStacks, player, UNIT_SUPPLY);
  for (uint32_t i = 0; i < n; ++i) SplitUnitStack(ids[i]);
}

void UndoPendingSupplyMoves() {
  const uint32_t count = std::min(gSelection.supplyMoveCount, SELECTION_SUPPLY_MOVES);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t unit = gSelection.supplyMoves[i];
    // A supply unit that has since been reserved keeps its move; ReleaseReservedSupply takes that
    // back when the reservation ends.
    if (!IsLiveUnit(unit) || gUnits[unit].type != UNIT_SUPPLY || gUnits[unit].supplyReservedFor != 0) continue;
    gGameHooks.UndoUnitMove(unit);
  }
  gSelection.supplyMoveCount = 0;
}

void RedistributeSupplyStacks(uint32_t player, bool rehome) {
  if (!IsPlayer(player)) return;
  // Covers supply units of every owner, not only the player's. A unit takes the area's supply
  // nation only if its own owner controls that nation; otherwise its nation is unchanged.
  if (rehome) {
    const uint32_t limit = UnitLimit();
    for (uint32_t id = 1; id < limit; ++id) {
      UnitRecord& u = gUnits[id];
      if (!IsLiveUnit(id) || u.type != UNIT_SUPPLY || !IsMapArea(u.area)) continue;
      const uint32_t nation = gAreas[u.area].supplyNation;
      if (nation >= 1 && nation < NATION_SLOTS && gNations[nation].controller == u.owner) u.nation = nation;
    }
  }
  if (gGameKind == 2) return;  // a network game keeps its records as the peers know them
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) {
    if (player == PLAYER_UN) {
      MergeSupplyUnitsInArea(player, a, UNIT_SUPPLY, 11);
      MergeSupplyUnitsInArea(player, a, UNIT_SUPPLY, -11);
    } else if (player == PLAYER_GER) {
      MergeSupplyUnitsInArea(player, a, UNIT_SUPPLY, 3);
      MergeSupplyUnitsInArea(player, a, UNIT_SUPPLY, -3);
    } else {
      MergeSupplyUnitsInArea(player, a, UNIT_SUPPLY, 0);
    }
  }
}

namespace {

// Cuts each of the player's pools to its capacity and moves the excess, in
// area id order, to the player's reachable areas with room. pool and
// capacity read one area's figures; sameNation limits the receivers.
template <typename Pool, typename Capacity>
void RebalancePools(uint32_t player, Pool pool, Capacity capacity, bool sameNation) {
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) {
    if (gAreas[a].owner != player) continue;
    const int64_t cap = capacity(a);
    uint32_t& p = pool(a);
    if (static_cast<int64_t>(p) <= cap) continue;
    // A pool of 5 with capacity 2 keeps 2 and sends out 3. If the reachable areas have room for
    // only 2, the last point is lost.
    int64_t excess = static_cast<int64_t>(p) - std::max<int64_t>(cap, 0);
    p = static_cast<uint32_t>(std::max<int64_t>(cap, 0));
    for (uint32_t b = 1; b < limit && excess > 0; ++b) {
      if (b == a || gAreas[b].owner != player) continue;
      if (sameNation && gAreas[b].nation != gAreas[a].nation) continue;
      uint32_t& q = pool(b);
      // A receiver is never filled past its own capacity, so moved points cannot create a new
      // excess. An area already over capacity has no room and is cut in its own turn.
      const int64_t room = capacity(b) - static_cast<int64_t>(q);
      if (room <= 0 || !gGameHooks.CanReachNeighbourOf(player, a, b)) continue;
      const int64_t moved = std::min(room, excess);
      q += static_cast<uint32_t>(moved);
      excess -= moved;
    }
  }
}

}  // namespace

// Resource points may move to any reachable area of the player, but population points only within
// the same nation.
void RebalanceAreaPools(uint32_t player) {
  if (!IsPlayer(player)) return;
  RebalancePools(
      player, [](uint32_t a) -> uint32_t& { return gAreas[a].resPool; },
      [player](uint32_t a) { return static_cast<int64_t>(ResourcePoolCapacity(a, player)); }, false);
  RebalancePools(
      player, [](uint32_t a) -> uint32_t& { return gAreas[a].popPool; },
      [](uint32_t a) { return static_cast<int64_t>(gAreas[a].population); }, true);
}

// A bound of 0 is always open, 1943 is open through 1942, and -1943 is open from 1944 on.
bool SupplyHelpEntryOpen(uint32_t player, uint32_t entry) {
  if (!IsPlayer(player) || entry >= 10) return false;
  const int32_t bound = static_cast<int16_t>(gPlayerStates[player].supplyHelpDateBound[entry]);
  const int64_t year = gYear;
  if (bound == 0) return true;
  if (bound > 0) return year < bound;
  return year > -static_cast<int64_t>(bound);
}

// The cap is tested once, before any unit is made, so an area just below it still receives its
// full share.
void DeliverSupplyHelp(uint32_t player) {
  if (!IsPlayer(player) || player == PLAYER_NONE) return;
  const int32_t n = PlayerOptionWord(player, OPTION_SUPPLY_HELP);
  if (n <= 0) return;
  const HelpWeights w = SupplyHelpWeights(player, true);
  const uint32_t nation = PlayerHomeNation(player);
  ShareOutByWeight(w, n, [&](uint32_t area) { CreateUnits(UNIT_SUPPLY, player, nation, area, false, true, 0); });
}

// Makes infantry, not supply units, so the supply cap is not applied. An option value of 28 gives
// 3*2/5 = 1 unit and 27 gives none.
void GiveSupplyHelp(uint32_t player) {
  if (!IsPlayer(player) || player == PLAYER_NONE || gYear < 1946) return;
  // (help - 25) / 2.5, truncated toward zero.
  const int64_t k = (static_cast<int64_t>(PlayerOptionWord(player, OPTION_SUPPLY_HELP)) - 25) * 2 / 5;
  if (k < 1) return;
  const HelpWeights w = SupplyHelpWeights(player, false);
  const uint32_t nation = PlayerHomeNation(player);
  ShareOutByWeight(w, k, [&](uint32_t area) { CreateUnits(UNIT_INFANTRY, player, nation, area, false, true, 0); });
}

void ApplyResourceReduction(uint32_t player) {
  if (player < 1 || !IsPlayer(player)) return;
  UpdateSupplyNetwork(player);
  // Reset before the rule is looked up, so a player without a rule ends with 0 rather than an
  // earlier result.
  gResourceReductionTable.taken[player] = 0;
  const uint32_t home = PlayerHomeNation(player);
  const int32_t multiplier = home < NATION_SLOTS ? gNations[home].factoryMultiplier : 0;
  const ResourceReduction* rule = nullptr;
  for (const ResourceReduction& entry : gResourceReductionTable.entries) {
    // The entry's nation field is compared with the home nation's factory multiplier, not with a
    // nation id. The first match wins.
    if (entry.player == player && static_cast<int32_t>(entry.nation) == multiplier) {
      rule = &entry;
      break;
    }
  }
  if (rule == nullptr) return;
  const uint32_t limit = AreaLimit();
  // Takes one point per round and scores all areas afresh, so a drained area becomes less likely
  // to be picked again. It stops early once no connected area has a point left.
  for (int32_t i = 0; i < rule->amount; ++i) {
    uint32_t best = 0;
    int64_t bestScore = 0;
    for (uint32_t a = 1; a < limit; ++a) {
      const AreaRecord& r = gAreas[a];
      if (r.owner != player || r.resPool < 1 || AreaIsolatedFor(a, player)) continue;
      // Without the random part, a home area with 3 points, 1 factory and population 2 scores 3 +
      // 2*(1+2) + 10 = 19. A number is drawn for each eligible area in every round, so changing
      // the filter above also shifts the later draws from gRandom.
      int64_t score = RandomFromOne(gRandom, 3) + static_cast<int64_t>(r.resPool) +
                      2 * (static_cast<int64_t>(CountUnits(static_cast<int32_t>(player), a, UNIT_FACTORY)) + r.population);
      if (r.resPool <= r.factoryOutput && r.frozen == 0) score -= 1;
      if (r.nation == home) score += 10;
      if (score > bestScore) {
        best = a;
        bestScore = score;
      }
    }
    if (best == 0) return;
    --gAreas[best].resPool;
    ++gResourceReductionTable.taken[player];
  }
}
