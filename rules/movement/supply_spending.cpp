/*
 * Works out what a unit owes in supply and fuel, then collects it from a player's bank or from
 * supply units on the map. SupplyUnit gets the bill from SupplyAmount, gathers free supply units
 * around the area, reserves them and finally marks the unit as paid. SpendSupplies handles lump
 * sums and deletes supply units at once instead of reserving them. When nearby stocks fall short,
 * MoveSupplyToArea brings units closer, all or nothing. The shared state is gUnits, gAreas and
 * gBankedSupply, and supplyReservedFor stops either payer from using the same supply unit twice.
 */
#include "rules/movement/supply_spending.h"

#include <algorithm>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/step_cost.h"

namespace {

// Caps how many supply entries SupplyUnit gathers from its sources. A bill above 1000 therefore
// stays short after the walk, whatever the areas hold.
constexpr uint32_t kMaxTaken = 1000;

bool NoSuppliesRequired() { return PlayerOptionWord(0, OPTION_NO_SUPPLIES_REQUIRED) != 0; }

// A repair is refused once its delay has run down to 0, or has dropped by at least
// gRepairDelayLimit from its initial value. With a limit of 5, an initial delay of 8 and 3 left, 8
// - 3 = 5 refuses, while 4 left still allows it. An initial delay of 0 never refuses.
bool RepairRefused(const UnitRecord& u) {
  return u.repairDelayInitial > 0 &&
         (u.repairDelay == 0 || static_cast<int32_t>(u.repairDelayInitial) - u.repairDelay >= gRepairDelayLimit);
}

// The neighbours of centre holding the owner's supply units, sorted by their
// count ascending (a neighbour goes before the first one with an equal or
// higher count), then centre itself.
void AppendSources(std::vector<uint32_t>& sources, uint32_t centre, uint32_t owner, uint32_t onlyArea,
                   bool recount) {
  // Callers read the list backwards, so centre is drawn on first, then the fullest neighbour, down
  // to the emptiest. Neighbours counting 3, 1 and 3 are stored as 1, second 3, first 3, centre;
  // read backwards, the first 3 precedes the second.
  if (!IsMapArea(centre)) return;
  std::vector<uint32_t> ring;
  std::vector<int32_t> counts;
  const AreaRecord& c = gAreas[centre];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && c.neighbours[k] != 0; ++k) {
    // Going through uint16_t stops a negative entry from being sign-extended into a huge area
    // number: -1 becomes 65535, not 4294967295.
    const uint32_t n = static_cast<uint32_t>(static_cast<uint16_t>(c.neighbours[k]));
    if (!IsMapArea(n) || (onlyArea != 0 && n != onlyArea)) continue;
    const int32_t held = SupplyUnitsInArea(n, owner, true);
    if (held <= 0 || NeighbourIndex(centre, n, true) < 0) continue;
    size_t at = 0;
    while (at < counts.size() && counts[at] < held) ++at;
    ring.insert(ring.begin() + static_cast<std::ptrdiff_t>(at), n);
    counts.insert(counts.begin() + static_cast<std::ptrdiff_t>(at), held);
  }
  (void)recount;
  sources.insert(sources.end(), ring.begin(), ring.end());
  if (onlyArea == 0 || onlyArea == centre) sources.push_back(centre);
}

// The owner's free supply units of the area, one entry per unit of supply
// (a stack stands for its multiplicity), up to room entries.
void ListFreeSupply(uint32_t area, uint32_t owner, std::vector<uint32_t>& taken, size_t room) {
  // room limits the total size of taken, not what this call adds, so one vector can be passed from
  // area to area until the bill is met. A stack appears as the same id repeated, which is enough
  // for counting; a payer that reserves must split the stacks first.
  UnitWalk walk;
  InitUnitWalk(walk);
  while (taken.size() < room) {
    const uint32_t s = NextAreaUnit(walk, area, 0, static_cast<int32_t>(owner), UNIT_SUPPLY);
    if (s == 0) break;
    if (!UnitFreeToMove(s) || gUnits[s].supplyReservedFor != 0) continue;
    for (int32_t m = UnitMultiplicity(s); m > 0 && taken.size() < room; --m) taken.push_back(s);
  }
}

// Links both records: the supply unit names the unit it serves, and that unit lists the supply
// unit if a slot is left. This must run before MarkPaid, which clears torpedoes, because the old
// value is kept here in keptTorpedoes. Fuel reservations store 0 there.
void Reserve(uint32_t unit, uint32_t supply, bool fuel) {
  UnitRecord& u = gUnits[unit];
  UnitRecord& s = gUnits[supply];
  s.supplyReservedFor = static_cast<int16_t>(unit);
  s.reservationArea = static_cast<int16_t>(u.area);
  s.fuelReserved = fuel ? 1 : 0;
  s.keptTorpedoes = fuel ? 0 : static_cast<int16_t>(u.torpedoes);
  // A supply unit still aboard a carrier in a land area is put ashore before the sync call, so the
  // hook runs on the unloaded state.
  if (IsLandArea(s.area) && CarrierOf(supply) != 0) LoadOnto(0, supply);
  gGameHooks.NetSyncUnit(supply);
  if (u.reservedCount >= 0 && u.reservedCount < static_cast<int16_t>(UNIT_MAX_RESERVED_SUPPLY)) {
    u.reservedSupply[u.reservedCount] = static_cast<int16_t>(supply);
    u.reservedArea[u.reservedCount] = static_cast<int16_t>(u.area);
    ++u.reservedCount;
  }
}

// Bank payments share the reservedSupply slots with unit reservations, but store an amount instead
// of a unit id. PayFromBank passes supply as positive and fuel as negative, so a bill of 2 supply
// and 1 fuel is stored as 2 and -1. A zero part takes no slot.
void AddBankedEntry(UnitRecord& u, int32_t amount) {
  if (amount == 0 || u.reservedCount < 0 || u.reservedCount >= static_cast<int16_t>(UNIT_MAX_RESERVED_SUPPLY)) return;
  u.reservedSupply[u.reservedCount] = static_cast<int16_t>(amount);
  u.reservedArea[u.reservedCount] = static_cast<int16_t>(u.area);
  ++u.reservedCount;
}

// Reserves the taken units: a unit standing in area first, else one of the
// area with the most taken units left (the first taken on ties).
void ReserveTaken(uint32_t unit, uint32_t area, std::vector<uint32_t> taken, int32_t supplyPart, int32_t fuelPart,
                  std::vector<uint32_t>& touched) {
  // The first supplyPart picks are reserved as supply and the rest as fuel: with 2 and 1, picks 0
  // and 1 are supply and pick 2 is fuel. taken is a copy, so erasing from it leaves the caller's
  // list intact.
  const int32_t amount = supplyPart + fuelPart;
  for (int32_t i = 0; i < amount && !taken.empty(); ++i) {
    size_t pick = taken.size();
    for (size_t k = 0; k < taken.size(); ++k) {
      if (gUnits[taken[k]].area == area) {
        pick = k;
        break;
      }
    }
    if (pick == taken.size()) {
      int32_t best = -1;
      for (size_t k = 0; k < taken.size(); ++k) {
        const uint32_t a = gUnits[taken[k]].area;
        // The count is taken afresh for each pick over what is still in taken, so drawing
        // alternates between areas as they level out. Starting from 3 and 2 units, the first pick
        // comes from the area with 3; after that both have 2 and the earliest entry wins.
        const int32_t left = static_cast<int32_t>(
            std::count_if(taken.begin(), taken.end(), [a](uint32_t s) { return gUnits[s].area == a; }));
        if (left > best) {
          best = left;
          pick = k;
        }
      }
    }
    const uint32_t s = taken[pick];
    taken.erase(taken.begin() + static_cast<std::ptrdiff_t>(pick));
    touched.push_back(gUnits[s].area);
    Reserve(unit, s, i >= supplyPart);
  }
}

// Sets the paid flags even when the bill was zero, since SupplyUnit calls this for each executed
// payment that succeeds. Repair sets no flag here and only reaches the sync call.
void MarkPaid(uint32_t unit, uint32_t mode, int32_t fuelPart) {
  UnitRecord& u = gUnits[unit];
  switch (mode) {
    case SUPPLY_MODE_SUPPLY:
    case SUPPLY_MODE_SUPPLY_AT_LEAST_1:
      u.supplied = 1;
      if (u.torpedoes > 0) {
        // Clearing the torpedoes in a supply-only payment also moves undoFloor to one step below
        // the current moveSteps. With 3 steps made, the floor becomes 2.
        u.torpedoes = 0;
        u.undoFloor = static_cast<int32_t>(u.moveSteps) - 1;
      }
      break;
    case SUPPLY_MODE_FUEL:
    case SUPPLY_MODE_FUEL_AT_LEAST_1:
      u.fueled = 1;
      break;
    case SUPPLY_MODE_BOTH:
    case SUPPLY_MODE_BOTH_FUEL_1:
      u.supplied = 1;
      u.torpedoes = 0;
      // A combined payment marks the unit as fueled only if some fuel was really charged, unlike
      // the fuel-only modes above.
      if (fuelPart > 0) u.fueled = 1;
      break;
    default:
      break;
  }
  gGameHooks.NetSyncUnit(unit);
}

// Pays all or nothing and returns what is missing. The current player's gAiSupplyReserve is held
// back unless recount is set: with 7 banked, 3 in reserve and 5 owed, 4 are available and the
// shortfall is 1. The caller passes a bill of at least 1, so an owner outside the player range
// ends with a shortfall and never reaches the bank write.
int32_t PayFromBank(uint32_t unit, int32_t supplyPart, int32_t fuelPart, bool execute, bool recount) {
  UnitRecord& u = gUnits[unit];
  int64_t available = u.owner < PLAYER_COUNT ? gBankedSupply[u.owner] : 0;
  if (u.owner == gCurrentPlayer && !recount) available -= gAiSupplyReserve;
  available = std::max<int64_t>(available, 0);
  const int64_t shortfall = std::max<int64_t>(supplyPart + fuelPart - available, 0);
  if (shortfall == 0 && execute) {
    gBankedSupply[u.owner] -= static_cast<uint32_t>(supplyPart + fuelPart);
    AddBankedEntry(u, supplyPart);
    AddBankedEntry(u, -fuelPart);
    gGameHooks.NetSyncUnit(unit);
  }
  return static_cast<int32_t>(shortfall);
}

// Either the player's option or the automatic flag switches this on, but only for the current
// player. supplyRequests grows with each failed attempt in SupplyUnit, so a unit stops asking once
// it reaches the limit.
bool AutoMovesAllowed(const UnitRecord& u) {
  const bool on = PlayerOptionWord(u.owner, OPTION_AUTO_SUPPLY) != 0 ||
                  (u.owner < PLAYER_COUNT && gPlayerAutoFlag[u.owner] != 0);
  return on && u.owner == gCurrentPlayer && u.supplyRequests < PlayerOptionWord(u.owner, OPTION_SUPPLY_REQUEST_LIMIT);
}

// The owner's free supply units outside the areas already drawn on that a
// strategic move could bring next to area (at most need are counted).
size_t CountMovableSupply(uint32_t owner, uint32_t area, uint32_t onlyArea, const std::vector<uint32_t>& visited,
                          size_t need) {
  if (!IsMapArea(area)) return 0;
  size_t found = 0;
  const uint32_t last = std::min<uint32_t>(gAreaCount, AREA_SLOTS);
  for (uint32_t s = 1; s < last && found < need; ++s) {
    if (onlyArea != 0 && s != onlyArea) continue;
    // Areas already drawn on are left out because their free units are in the caller's taken list
    // and would otherwise be counted twice.
    if (std::find(visited.begin(), visited.end(), s) != visited.end()) continue;
    if (CountUnits(static_cast<int32_t>(owner), s, UNIT_SUPPLY) <= 0) continue;
    if (AreaDistance(s, area, MOVE_MODE_STRATEGIC, 1, 0) >= DISTANCE_UNREACHABLE) continue;
    std::vector<uint32_t> units;
    ListFreeSupply(s, owner, units, need - found);
    // Only units that have not yet moved count, which matches the units MoveSupplyToArea is
    // willing to move.
    for (uint32_t id : units) found += gUnits[id].moveSteps == 0 ? 1 : 0;
  }
  return found;
}

}  // namespace

// True with both parts at 0 is a valid result, for instance a repair of an undamaged unit: there
// is nothing to pay, but the payment goes through. The outputs are zeroed before any check, so
// they are defined even when the result is false.
bool SupplyAmount(uint32_t unit, uint32_t mode, int32_t* supplyPart, int32_t* fuelPart, bool* refused) {
  *supplyPart = 0;
  *fuelPart = 0;
  if (refused != nullptr) *refused = false;
  if (!IsLiveUnit(unit) || gUnits[unit].type == UNIT_SUPPLY || NoSuppliesRequired() || mode > 6) return false;
  const UnitRecord& u = gUnits[unit];
  switch (mode) {
    case SUPPLY_MODE_SUPPLY:
      *supplyPart = UnitSupplyCost(unit, true);
      break;
    case SUPPLY_MODE_SUPPLY_AT_LEAST_1:
      *supplyPart = UnitSupplyCost(unit, true);
      if (*supplyPart == 0 && UnitSupplyState(unit) == 0 && UnitCombatClass(unit, 0) != COMBAT_CLASS_NONFIGHTING &&
          u.type != UNIT_SUBMARINE_FLEET) {
        *supplyPart = 1;
      }
      break;
    case SUPPLY_MODE_REPAIR:
      if (RepairRefused(u)) {
        if (refused != nullptr) *refused = true;
        return false;
      }
      *supplyPart = u.damage > 0 ? SUPPLY_REPAIR_COST : 0;
      break;
    case SUPPLY_MODE_FUEL:
      *fuelPart = UnitFuelCost(unit, true, 0);
      break;
    case SUPPLY_MODE_FUEL_AT_LEAST_1:
      *fuelPart = UnitFuelCost(unit, true, 1);
      break;
    case SUPPLY_MODE_BOTH:
      *supplyPart = UnitSupplyCost(unit, true);
      *fuelPart = UnitFuelCost(unit, true, 0);
      break;
    case SUPPLY_MODE_BOTH_FUEL_1:
      *supplyPart = UnitSupplyCost(unit, true);
      *fuelPart = UnitFuelCost(unit, true, 1);
      break;
    default:
      break;
  }
  *supplyPart = std::max(*supplyPart, 0);
  *fuelPart = std::max(*fuelPart, 0);
  return true;
}

int32_t SupplyUnit(uint32_t unit, uint32_t area, uint32_t secondArea, uint32_t mode, bool execute, bool recount,
                   uint32_t onlyArea, bool autoMoves) {
  int32_t supplyPart = 0;
  int32_t fuelPart = 0;
  bool refused = false;
  // A refused repair comes back as 10, so callers that test for a nonzero result treat it like a
  // shortfall. The other cases where no bill applies return 0 and skip MarkPaid.
  if (!SupplyAmount(unit, mode, &supplyPart, &fuelPart, &refused)) return refused ? SUPPLY_REPAIR_REFUSED : 0;
  const int32_t amount = supplyPart + fuelPart;
  UnitRecord& u = gUnits[unit];
  if (amount >= 1) {
    if (PlayerBanksSupply(u.owner)) {
      const int32_t shortfall = PayFromBank(unit, supplyPart, fuelPart, execute, recount);
      if (shortfall > 0) return shortfall;
    } else {
      std::vector<uint32_t> sources;
      // The second area goes in first because the list is read from the back: area and its
      // neighbours are used up before the second area is touched.
      if (IsMapArea(secondArea)) AppendSources(sources, secondArea, u.owner, onlyArea, recount);
      AppendSources(sources, area, u.owner, onlyArea, recount);
      std::vector<uint32_t> taken;
      std::vector<uint32_t> visited;
      const size_t need = static_cast<size_t>(amount);
      // With 1 free unit in area, neighbours holding 4 and 2, and a bill of 6, this takes 1, then
      // 4, then 1 of the 2. An area can appear in both source groups; visited keeps it from being
      // listed twice, as nothing is reserved yet to exclude its units.
      for (auto it = sources.rbegin(); it != sources.rend() && taken.size() < need; ++it) {
        if (std::find(visited.begin(), visited.end(), *it) != visited.end()) continue;
        visited.push_back(*it);
        // Each taken entry must be a separate unit before it can be reserved on its own. A test
        // skips the split and relies on ListFreeSupply repeating the stack's id.
        if (execute) SplitSupplyStacks(u.owner, *it);
        ListFreeSupply(*it, u.owner, taken, std::min(need, static_cast<size_t>(kMaxTaken)));
      }
      if (taken.size() < need && autoMoves && !execute && AutoMovesAllowed(u)) {
        // A test moves nothing: it counts what the automatic moves could bring.
        const size_t missing = need - taken.size();
        if (CountMovableSupply(u.owner, area, onlyArea, visited, missing) >= missing) return 0;
      }
      if (taken.size() < need && autoMoves && execute) {
        const int32_t missing = static_cast<int32_t>(need - taken.size());
        if (AutoMovesAllowed(u)) {
          std::vector<uint32_t> moved;
          int32_t left = MoveSupplyToArea(unit, missing, &moved, area, 0, u.owner, onlyArea, false);
          // The first attempt took back its moves when it fell short, so the second area is asked
          // for the whole missing amount, not just for the remainder.
          if (left > 0 && IsMapArea(secondArea) && secondArea != area) {
            moved.clear();
            left = MoveSupplyToArea(unit, missing, &moved, secondArea, 0, u.owner, onlyArea, false);
          }
          if (left <= 0) {
            for (uint32_t s : moved) {
              if (taken.size() < need) taken.push_back(s);
            }
          } else {
            ++u.supplyRequests;
          }
        }
      }
      // Leaving here, before ReserveTaken, means a bill that cannot be met in full reserves
      // nothing.
      if (taken.size() < need) return static_cast<int32_t>(need - taken.size());
      if (execute) {
        std::vector<uint32_t> touched;
        // The areas drawn on are collected, sorted and stripped of duplicates so that each is
        // recomputed once, after all reservations are in place.
        ReserveTaken(unit, u.area, taken, supplyPart, fuelPart, touched);
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        for (uint32_t a : touched) {
          if (IsMapArea(a)) gGameHooks.RecomputeAreaStatus(a);
        }
      }
    }
  }
  if (execute) MarkPaid(unit, mode, fuelPart);
  return 0;
}

uint32_t gSupplySource;
uint32_t gSupplySourceIndex;

namespace {

// For the current player the figure stored in the area is used; for others it is worked out on the
// spot. It can be negative when an area lacks supply it must keep.
int32_t SpareIn(uint32_t area, uint32_t player) {
  if (player == gCurrentPlayer) return static_cast<int32_t>(gAreas[area].spareSupply);
  int32_t spare = 0;
  SpareSupplyInArea(area, player, 0, &spare);
  return spare;
}

// Builds the order by repeatedly picking the highest key. With a valid area the key is the negated
// distance, so the nearest wins; otherwise it is the spare supply, times 10 in the home nation, so
// 2 spare at home (20) beat 15 abroad. Only a strictly higher key replaces the pick, so the lower
// area number wins ties.
std::vector<uint32_t> SpendingOrder(uint32_t player, uint32_t area) {
  std::vector<uint32_t> candidates;
  const uint32_t last = std::min<uint32_t>(gAreaCount, AREA_SLOTS);
  for (uint32_t a = 1; a < last; ++a) {
    if (SpareIn(a, player) > 0) candidates.push_back(a);
  }
  std::vector<uint32_t> order;
  const uint32_t home = PlayerHomeNation(player);
  while (!candidates.empty()) {
    size_t pick = 0;
    int64_t best = 0;
    for (size_t i = 0; i < candidates.size(); ++i) {
      const uint32_t a = candidates[i];
      int64_t key = 0;
      if (IsMapArea(area)) {
        key = -static_cast<int64_t>(AreaDistance(area, a, MOVE_MODE_ANY, 0, 0));
      } else {
        key = static_cast<int64_t>(SpareIn(a, player)) * (gAreas[a].nation == home ? 10 : 1);
      }
      if (i == 0 || key > best) {
        best = key;
        pick = i;
      }
    }
    order.push_back(candidates[pick]);
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
  }
  return order;
}

}  // namespace

int32_t SpendSupplies(uint32_t player, int32_t amount, uint32_t area, int32_t mode) {
  if (NoSuppliesRequired() || player < 1 || player >= PLAYER_COUNT) return 0;
  if (PlayerBanksSupply(player)) {
    // The subtraction is done in 64 bits so that a bank larger than the amount gives a negative
    // shortfall instead of wrapping.
    const int64_t shortfall = static_cast<int64_t>(amount) - gBankedSupply[player];
    if (shortfall > 0) return static_cast<int32_t>(shortfall);
    if (mode >= 1 && amount > 0) gBankedSupply[player] -= static_cast<uint32_t>(amount);
    return 0;
  }
  int64_t total = 0;
  const uint32_t last = std::min<uint32_t>(gAreaCount, AREA_SLOTS);
  // Areas in deficit count as 0, so they do not cancel out the spare supply of others: 5, -3 and 2
  // give 7.
  for (uint32_t a = 1; a < last; ++a) total += std::max(SpareIn(a, player), 0);
  if (total < amount) return static_cast<int32_t>(amount - total);
  if (mode == 0) return 0;
  std::vector<uint32_t> order = SpendingOrder(player, area);
  if (mode < 0) {
    // Mode -1002 selects entry 2 of the order. Modes -1 to -999, and an entry past the end, fall
    // back to entry 0. If no area has spare supply, both globals keep their earlier values.
    const int64_t wanted = mode <= -1000 ? -static_cast<int64_t>(mode) - 1000 : 0;
    const size_t index = wanted >= 0 && static_cast<size_t>(wanted) < order.size() ? static_cast<size_t>(wanted) : 0;
    if (!order.empty()) {
      gSupplySource = order[index];
      gSupplySourceIndex = static_cast<uint32_t>(index);
    }
    return 0;
  }
  // Moves the chosen source to the front and keeps the others in order: mode 1002 turns A, B, C, D
  // into C, A, B, D. A k past the end leaves the order unchanged.
  if (mode >= 1000) {
    const size_t k = static_cast<size_t>(mode - 1000);
    if (k < order.size()) {
      const uint32_t a = order[k];
      order.erase(order.begin() + static_cast<std::ptrdiff_t>(k));
      order.insert(order.begin(), a);
    }
  }
  int32_t left = amount;
  for (uint32_t source : order) {
    if (left <= 0) break;
    // Splitting makes each id stand for one unit of supply, which is what lets the loop lower left
    // by 1 per deletion.
    SplitSupplyStacks(player, source);
    uint32_t ids[1000];
    const uint32_t n = UnitsInArea(source, ids, 1000, player, UNIT_SUPPLY);
    for (uint32_t i = 0; i < n && left > 0; ++i) {
      // Asked again before each deletion, since every unit removed changes what the area can
      // spare; drawing moves to the next source as soon as the answer is no.
      if (!SpareSupplyInArea(source, player, 0, nullptr)) break;
      if (!IsLiveUnit(ids[i]) || gUnits[ids[i]].supplyReservedFor != 0) continue;
      gGameHooks.NetSendUnitDestroyed(ids[i], 0);
      DeleteUnit(ids[i], true, false);
      gGameHooks.MarkAreaForRedraw(source);
      --left;
    }
    gGameHooks.RecomputeAreaStatus(source);
  }
  return 0;
}

namespace {

// One source area paired with the nearest target it can still serve. A target of 0 means none was
// found, as area numbers start at 1.
struct SupplySource {
  uint32_t area;
  uint32_t target;
  int32_t distance;
};

// An inland target (no sea neighbour) that is at sea or is not a land
// neighbour of the source needs strategic capacity left for the owner.
bool TargetQualifies(uint32_t source, uint32_t target, uint32_t owner) {
  if (CountSeaNeighbours(target) > 0) return true;
  if (!IsSeaArea(target) && NeighbourIndex(source, target, true) >= 0) return true;
  return CanEnterArea(target, owner, -1, 0);
}

// Pairs each area that holds supply with its nearest qualifying target, skipping pairs already
// marked in failed. The result is sorted by distance; upper_bound places equals after one another,
// so the lower area number stays ahead. The search starts at DISTANCE_UNREACHABLE, so a target
// that far away is never chosen.
std::vector<SupplySource> RankSources(const std::vector<uint32_t>& targets, const std::vector<bool>& failed,
                                      uint32_t area, uint32_t owner, uint32_t onlyArea, bool recount) {
  std::vector<SupplySource> sources;
  const uint32_t last = std::min<uint32_t>(gAreaCount, AREA_SLOTS);
  for (uint32_t s = 1; s < last; ++s) {
    if (s == area || (onlyArea != 0 && s != onlyArea)) continue;
    if (std::find(targets.begin(), targets.end(), s) != targets.end()) continue;
    const bool holds = recount ? SupplyUnitsInArea(s, owner, true) > 0
                               : CountUnits(static_cast<int32_t>(owner), s, UNIT_SUPPLY) > 0;
    if (!holds) continue;
    SupplySource best{s, 0, DISTANCE_UNREACHABLE};
    for (uint32_t t : targets) {
      if (failed[s * AREA_SLOTS + t]) continue;
      const int32_t d = AreaDistance(s, t, MOVE_MODE_STRATEGIC, 1, 0);
      if (d < best.distance && TargetQualifies(s, t, owner)) best = SupplySource{s, t, d};
    }
    if (best.target == 0) continue;
    auto at = std::upper_bound(sources.begin(), sources.end(), best,
                               [](const SupplySource& a, const SupplySource& b) { return a.distance < b.distance; });
    sources.insert(at, best);
  }
  return sources;
}

}  // namespace

int32_t MoveSupplyToArea(uint32_t unit, int32_t count, std::vector<uint32_t>* moved, uint32_t area, uint32_t target,
                         uint32_t player, uint32_t onlyArea, bool recount) {
  std::vector<uint32_t> local;
  std::vector<uint32_t>& out = moved != nullptr ? *moved : local;
  out.clear();
  const uint32_t owner = IsLiveUnit(unit) ? gUnits[unit].owner : player;
  // Only the current player's supply can be moved, and without a unit an explicit target is
  // required. Returning count unchanged reports everything as missing, while a count below 1 comes
  // back as is and reads as nothing missing.
  if ((unit == 0 && target == 0) || count < 1 || owner != gCurrentPlayer || !IsMapArea(area)) return count;
  std::vector<uint32_t> targets;
  if (IsMapArea(target)) {
    targets.push_back(target);
  } else {
    const AreaRecord& a = gAreas[area];
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && a.neighbours[k] != 0; ++k) {
      const uint32_t n = static_cast<uint32_t>(static_cast<uint16_t>(a.neighbours[k]));
      if (IsMapArea(n) && (IsSeaArea(n) || gAreas[n].owner == owner)) targets.push_back(n);
    }
  }
  if (targets.empty()) return count;
  const bool held = unit != 0 && gSelection.heldUnit == unit;
  // A flat table of source and target pairs, indexed source * AREA_SLOTS + target. Marking a
  // single pair lets a source be tried again with its next nearest target.
  std::vector<bool> failed(static_cast<size_t>(AREA_SLOTS) * AREA_SLOTS, false);
  bool anyFailure = true;
  // Each pass works from a ranking made at its start. A pair that fails is marked and triggers
  // another pass with a new ranking; a pass without failures ends the search, because its sources
  // have no more units to offer.
  for (uint32_t pass = 0; anyFailure && count > 0 && pass < AREA_SLOTS; ++pass) {
    anyFailure = false;
    for (const SupplySource& src : RankSources(targets, failed, area, owner, onlyArea, recount)) {
      if (count <= 0) break;
      SplitSupplyStacks(owner, src.area);
      uint32_t ids[2000];
      const uint32_t n = UnitsInArea(src.area, ids, 2000, owner, UNIT_SUPPLY);
      for (uint32_t i = 0; i < n && count > 0; ++i) {
        const uint32_t s = ids[i];
        if (gUnits[s].moveSteps != 0 || s == gSelection.heldUnit || !UnitFreeToMove(s)) continue;
        if (!MoveUnit(s, src.area, src.target, MOVE_MODE_AUTO, MOVE_FLAG_AVOID_INTERCEPT, 0)) {
          failed[src.area * AREA_SLOTS + src.target] = true;
          anyFailure = true;
          break;
        }
        --count;
        // Moved to serve a unit's move: taking that move back takes this
        // one back too. What the turn-start cover moves stays moved.
        gUnits[s].supplyMoved = unit != 0 ? 1 : 0;
        out.push_back(s);
        if (held && gSelection.supplyMoveCount < SELECTION_SUPPLY_MOVES) {
          gSelection.supplyMoves[gSelection.supplyMoveCount++] = s;
        }
        // A source with nothing left to spare is closed for this target in the same way as a
        // failed move, so its remaining units stay put in this pass.
        if (!SpareSupplyInArea(src.area, owner, 0, nullptr)) {
          failed[src.area * AREA_SLOTS + src.target] = true;
          anyFailure = true;
          break;
        }
      }
    }
  }
  if (count <= 0) return 0;
  if (held) gSelection.supplyMoveCount = 0;
  // Falling short undoes the moves, last one first. The return value is still the remainder: asked
  // for 5 with 3 moved, it returns 2 although those 3 are back where they started.
  for (auto it = out.rbegin(); it != out.rend(); ++it) {
    gUnits[*it].supplyMoved = 0;
    UndoUnitMove(*it, false, 0, true);
  }
  out.clear();
  return count;
}

// Areas are served in number order, so lower numbers get first call on the spare supply. With a
// spare of -3 the call asks for 3 units into the area itself; if only 2 can come, they are taken
// back and the area gets none.
void CoverSupplyDeficits(uint32_t player) {
  if (player < 1 || player >= PLAYER_COUNT) return;
  const uint32_t last = std::min<uint32_t>(gAreaCount, AREA_SLOTS);
  for (uint32_t a = 1; a < last; ++a) {
    if (!IsLandArea(a) || gAreas[a].owner != player) continue;
    int32_t spare = 0;
    SpareSupplyInArea(a, player, 0, &spare);
    if (spare < 0) MoveSupplyToArea(0, -spare, nullptr, a, a, player, 0, false);
  }
}

namespace {

// What the owner's supply units in area and its neighbours (only onlyArea
// when set) could give, counted up to need.
size_t CountAvailableSupply(uint32_t owner, uint32_t area, uint32_t onlyArea, bool recount, size_t need) {
  std::vector<uint32_t> sources;
  AppendSources(sources, area, owner, onlyArea, recount);
  std::vector<uint32_t> taken;
  std::vector<uint32_t> visited;
  for (auto it = sources.rbegin(); it != sources.rend() && taken.size() < need; ++it) {
    if (std::find(visited.begin(), visited.end(), *it) != visited.end()) continue;
    visited.push_back(*it);
    ListFreeSupply(*it, owner, taken, need);
  }
  return taken.size();
}

}  // namespace

bool OccupierSupplied(uint32_t area) {
  // These early exits return true where the question does not arise: sea, an empty area, an owner
  // not at war with the area's nation, or no land units of the owner present.
  if (NoSuppliesRequired() || !IsMapArea(area) || IsSeaArea(area)) return true;
  const AreaRecord& a = gAreas[area];
  if (a.population < 1 || a.owner >= PLAYER_COUNT || a.nation >= NATION_SLOTS) return true;
  if (gNations[a.nation].atWar[a.owner] == 0) return true;
  const uint32_t owner = a.owner;
  if (CountLandUnits(static_cast<int32_t>(owner), area) <= 0) return true;
  // At least 1 is demanded, so a militia level with a supply use of 0 still needs some supply
  // within reach.
  const int32_t amount = std::max(UnitTypeLevel(owner, UNIT_MILITIA, ATTR_SUPPLY_USE), 1);
  if (PlayerBanksSupply(owner)) {
    int64_t available = gBankedSupply[owner];
    if (owner == gCurrentPlayer) available -= gAiSupplyReserve;
    return available >= amount || gBankedSupply[owner] >= static_cast<uint32_t>(amount);
  }
  const size_t need = static_cast<size_t>(amount);
  for (bool recount : {false, true}) {
    // Passing the area as onlyArea looks at its own stock first; the next call passes 0 and adds
    // the neighbours.
    if (CountAvailableSupply(owner, area, area, recount, need) >= need) return true;
    if (CountAvailableSupply(owner, area, 0, recount, need) >= need) return true;
  }
  return false;
}
