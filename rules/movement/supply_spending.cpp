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
#include "rules/movement/movement_hooks.h"
#include "rules/movement/step_cost.h"

namespace {

constexpr uint32_t kMaxTaken = 1000;

bool NoSuppliesRequired() { return PlayerOptionWord(0, OPTION_NO_SUPPLIES_REQUIRED) != 0; }

bool RepairRefused(const UnitRecord& u) {
  return u.repairDelayInitial > 0 &&
         (u.repairDelay == 0 || static_cast<int32_t>(u.repairDelayInitial) - u.repairDelay >= gRepairDelayLimit);
}

// The neighbours of centre holding the owner's supply units, sorted by their
// count ascending (a neighbour goes before the first one with an equal or
// higher count), then centre itself.
void AppendSources(std::vector<uint32_t>& sources, uint32_t centre, uint32_t owner, uint32_t onlyArea,
                   bool recount) {
  if (!IsMapArea(centre)) return;
  std::vector<uint32_t> ring;
  std::vector<int32_t> counts;
  const AreaRecord& c = gAreas[centre];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && c.neighbours[k] != 0; ++k) {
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
  UnitWalk walk;
  InitUnitWalk(walk);
  while (taken.size() < room) {
    const uint32_t s = NextAreaUnit(walk, area, 0, static_cast<int32_t>(owner), UNIT_SUPPLY);
    if (s == 0) break;
    if (!UnitFreeToMove(s) || gUnits[s].supplyReservedFor != 0) continue;
    for (int32_t m = UnitMultiplicity(s); m > 0 && taken.size() < room; --m) taken.push_back(s);
  }
}

void Reserve(uint32_t unit, uint32_t supply, bool fuel) {
  UnitRecord& u = gUnits[unit];
  UnitRecord& s = gUnits[supply];
  s.supplyReservedFor = static_cast<int16_t>(unit);
  s.reservationArea = static_cast<int16_t>(u.area);
  s.fuelReserved = fuel ? 1 : 0;
  s.keptTorpedoes = fuel ? 0 : static_cast<int16_t>(u.torpedoes);
  if (IsLandArea(s.area) && CarrierOf(supply) != 0) LoadOnto(0, supply);
  gGameHooks.NetSyncUnit(supply);
  if (u.reservedCount >= 0 && u.reservedCount < static_cast<int16_t>(UNIT_MAX_RESERVED_SUPPLY)) {
    u.reservedSupply[u.reservedCount] = static_cast<int16_t>(supply);
    u.reservedArea[u.reservedCount] = static_cast<int16_t>(u.area);
    ++u.reservedCount;
  }
}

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

void MarkPaid(uint32_t unit, uint32_t mode, int32_t fuelPart) {
  UnitRecord& u = gUnits[unit];
  switch (mode) {
    case SUPPLY_MODE_SUPPLY:
    case SUPPLY_MODE_SUPPLY_AT_LEAST_1:
      u.supplied = 1;
      if (u.torpedoes > 0) {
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
      if (fuelPart > 0) u.fueled = 1;
      break;
    default:
      break;
  }
  gGameHooks.NetSyncUnit(unit);
}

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

}  // namespace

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
  if (!SupplyAmount(unit, mode, &supplyPart, &fuelPart, &refused)) return refused ? SUPPLY_REPAIR_REFUSED : 0;
  const int32_t amount = supplyPart + fuelPart;
  UnitRecord& u = gUnits[unit];
  if (amount >= 1) {
    if (PlayerHasAdvancedSupply(u.owner)) {
      const int32_t shortfall = PayFromBank(unit, supplyPart, fuelPart, execute, recount);
      if (shortfall > 0) return shortfall;
    } else {
      std::vector<uint32_t> sources;
      if (IsMapArea(secondArea)) AppendSources(sources, secondArea, u.owner, onlyArea, recount);
      AppendSources(sources, area, u.owner, onlyArea, recount);
      std::vector<uint32_t> taken;
      std::vector<uint32_t> visited;
      const size_t need = static_cast<size_t>(amount);
      for (auto it = sources.rbegin(); it != sources.rend() && taken.size() < need; ++it) {
        if (std::find(visited.begin(), visited.end(), *it) != visited.end()) continue;
        visited.push_back(*it);
        if (execute) SplitSupplyStacks(u.owner, *it);
        ListFreeSupply(*it, u.owner, taken, std::min(need, static_cast<size_t>(kMaxTaken)));
      }
      if (taken.size() < need && autoMoves && execute) {
        const int32_t missing = static_cast<int32_t>(need - taken.size());
        const bool allowed = PlayerOptionWord(u.owner, OPTION_AUTO_SUPPLY) != 0 ||
                             (u.owner < PLAYER_COUNT && gPlayerAutoFlag[u.owner] != 0);
        if (allowed && u.supplyRequests < PlayerOptionWord(u.owner, OPTION_SUPPLY_REQUEST_LIMIT)) {
          std::vector<uint32_t> moved;
          int32_t left = gMovementHooks.MoveSupplyToArea(unit, missing, &moved, area, 0, u.owner, onlyArea, false);
          if (left > 0 && IsMapArea(secondArea) && secondArea != area) {
            moved.clear();
            left = gMovementHooks.MoveSupplyToArea(unit, missing, &moved, secondArea, 0, u.owner, onlyArea, false);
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
      if (taken.size() < need) return static_cast<int32_t>(need - taken.size());
      if (execute) {
        std::vector<uint32_t> touched;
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
