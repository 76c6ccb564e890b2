#include "rules/combat/repair.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/printf.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/battle_state.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_check.h"
#include "rules/movement/path_search.h"
#include "rules/movement/step_cost.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/phase_machine.h"

namespace {

constexpr int32_t kKindAir = 1;
constexpr int32_t kKindLand = 2;
constexpr int32_t kKindNaval = 3;
constexpr int32_t kKindSubmarine = 4;
constexpr int32_t kKindInstallation = 5;

constexpr uint32_t kFlagsLandRepair = 0x1905;
constexpr uint32_t kFlagsStrategicRepair = 0x1103;
constexpr uint32_t kFlagsRebuildArea = 0x903;
constexpr uint32_t kFlagsFromRepairArea = 0x803;
constexpr uint32_t kFlagsNavalRoute = 0x5001;
constexpr uint32_t kStagingAreas = 100;
constexpr int32_t kCarriedAirLimit = 20;
constexpr int32_t kNoScore = INT32_MIN;

bool IsArea(uint32_t a) { return IsMapArea(a); }
bool IsSea(uint32_t a) { return gAreas[a].kind == AREA_KIND_SEA; }
int32_t TypeOfUnit(uint32_t unit) { return GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT, false); }
bool NationAtWarWith(uint32_t nation, uint32_t player) {
  return nation >= 1 && nation < NATION_SLOTS && player < PLAYER_COUNT && gNations[nation].atWar[player] != 0;
}

// What one move check answered.
struct MoveAnswer {
  bool ok = false;
  int32_t firstMode = 0;    // the mode of the route's first step
  int32_t budgetLeft = -1;
  int32_t spent = INT32_MAX;  // the route's price; INT32_MAX without a route
  uint32_t furthest = 0;    // the last area reached this turn
  int32_t cost = INT32_MAX; // start value less the destination's in the cost table
  int32_t steps = 0;        // route length of a path search
};

struct ReachKey {
  uint64_t a;
  uint64_t b;
  bool operator==(const ReachKey&) const = default;
};
struct ReachKeyHash {
  size_t operator()(const ReachKey& k) const { return std::hash<uint64_t>{}(k.a * 0x9E3779B97F4A7C15ull ^ k.b); }
};

// The move checks of one repair pass, remembered for every unit that gives
// the same answers: same owner, nation, type, area, damage, moves left and
// carrier, asked the same move. Nothing moves during a search, and units
// leave the map only after their own searches.
class ReachCache {
 public:
  ReachCache() : path_(std::make_unique<UnitPath>()) {}

  MoveAnswer Move(uint32_t unit, uint32_t from, uint32_t to, uint32_t mode, uint32_t flags) {
    const ReachKey key = Key(unit, from, to, mode, flags, 0);
    if (auto it = answers_.find(key); it != answers_.end()) return it->second;
    MoveAnswer answer;
    int32_t m = static_cast<int32_t>(mode);
    int32_t left = -1;
    answer.ok = CanMoveUnit(unit, from, to, &m, &left, nullptr, flags, path_.get());
    answer.firstMode = m;
    answer.budgetLeft = left;
    answer.furthest = path_->furthest;
    // The route's price, also for a route longer than the moves left.
    if (path_->steps.count > 0) answer.spent = static_cast<int32_t>(path_->budget) - path_->steps.budgetLeft;
    const PathNode& start = path_->nodes[from < PATH_AREAS ? from : 0];
    const PathNode& end = path_->nodes[to < PATH_AREAS ? to : 0];
    if (start.value >= 0 && end.value >= 0) answer.cost = start.value - end.value;
    answers_.emplace(key, answer);
    return answer;
  }

  // The route length of the unit's air path (0 when none).
  int32_t AirRouteLength(uint32_t unit, uint32_t from, uint32_t to) {
    const ReachKey key = Key(unit, from, to, MOVE_MODE_AIR, 0, 1);
    if (auto it = answers_.find(key); it != answers_.end()) return it->second.steps;
    MoveAnswer answer;
    answer.steps = FindPath(unit, MOVE_MODE_AIR, from, to, path_.get(), 0);
    answers_.emplace(key, answer);
    return answer.steps;
  }

  // Whether the player has a factory unit in the area.
  bool HasFactory(uint32_t player, uint32_t area) {
    if (!factoriesCounted_) CountFactories();
    return player < PLAYER_COUNT && area < AREA_SLOTS && (factories_[area] & (1u << player)) != 0;
  }

  UnitPath* Path() { return path_.get(); }
  size_t Size() const { return answers_.size(); }

 private:
  static ReachKey Key(uint32_t unit, uint32_t from, uint32_t to, uint32_t mode, uint32_t flags, uint32_t query) {
    const UnitRecord& u = gUnits[unit];
    const uint64_t moves = static_cast<uint64_t>(std::clamp(MovesLeft(unit), 0, 1023));
    const uint64_t carried = CarrierOf(unit) != 0 ? 1 : 0;
    const uint64_t damage = static_cast<uint64_t>(std::clamp(u.damage, 0, 3));
    const uint64_t a = (u.owner & 7ull) | (u.nation & 63ull) << 3 | (u.type & 31ull) << 9 | moves << 14 |
                       carried << 24 | (UnitArea(unit) & 511ull) << 25 | (mode & 7ull) << 34 |
                       static_cast<uint64_t>(query & 1) << 37 | (flags & 0xFFFFull) << 38;
    const uint64_t b = (from & 511ull) | (to & 511ull) << 9 | damage << 18;
    return ReachKey{a, b};
  }

  void CountFactories() {
    factoriesCounted_ = true;
    std::fill(std::begin(factories_), std::end(factories_), 0);
    const uint32_t end = UnitLimit();
    for (uint32_t u = 1; u < end; ++u) {
      const UnitRecord& unit = gUnits[u];
      if (unit.type != UNIT_FACTORY || !IsLiveUnit(u) || unit.area >= AREA_SLOTS || unit.owner >= PLAYER_COUNT) continue;
      if (unit.supplyReservedFor != 0) continue;
      factories_[unit.area] |= static_cast<uint8_t>(1u << unit.owner);
    }
  }

  std::unique_ptr<UnitPath> path_;
  std::unordered_map<ReachKey, MoveAnswer, ReachKeyHash> answers_;
  bool factoriesCounted_ = false;
  uint8_t factories_[AREA_SLOTS] = {};
};

ReachCache* gActiveReach = nullptr;

// The cache of the running repair pass, or one of its own for a search
// asked on its own.
class ReachScope {
 public:
  ReachScope() {
    if (gActiveReach == nullptr) {
      own_ = std::make_unique<ReachCache>();
      gActiveReach = own_.get();
    }
  }
  ~ReachScope() {
    if (own_ != nullptr) gActiveReach = nullptr;
  }
  ReachScope(const ReachScope&) = delete;
  ReachScope& operator=(const ReachScope&) = delete;
  ReachCache& operator*() const { return *gActiveReach; }
  ReachCache* operator->() const { return gActiveReach; }

 private:
  std::unique_ptr<ReachCache> own_;
};

uint32_t RepairFlagsForMode(uint32_t mode) {
  if (mode == MOVE_MODE_LAND) return kFlagsLandRepair;
  if (mode == MOVE_MODE_STRATEGIC) return kFlagsStrategicRepair;
  return 0;
}

// The route's last area this turn suits the first step's mode.
bool FurthestAreaSuits(const MoveAnswer& m, uint32_t owner) {
  const uint32_t f = m.furthest;
  if (!IsArea(f)) return false;
  if (m.firstMode == static_cast<int32_t>(MOVE_MODE_STRATEGIC)) return gAreas[f].owner == owner;
  if (m.firstMode == static_cast<int32_t>(MOVE_MODE_NAVAL)) return IsSea(f) || gAreas[f].owner == owner;
  return !IsSea(f) && gAreas[f].owner == owner;
}

// The units the unit carries, of any owner.
std::vector<uint32_t> CargoOf(uint32_t unit) {
  std::vector<uint32_t> cargo;
  UnitWalk walk;
  InitUnitWalk(walk);
  const ListNode node{unit, LIST_KIND_UNIT};
  while (uint32_t c = NextUnit(walk, node, 0, 0, 0, 0, LIST_SLOT_ABOARD)) {
    cargo.push_back(c);
    if (cargo.size() > UNIT_MAX_CARGO) break;
  }
  return cargo;
}

void AddTally(uint16_t& slot) {
  if (slot < UINT16_MAX) ++slot;
}

// A damaged transport, heavy bomber or carrier fleet at sea damages its
// undamaged cargo; every unit notes the carrier fleet carrying it.
void DamageCargoOfDamagedCarriers() {
  const uint32_t end = UnitLimit();
  for (uint32_t u = 1; u < end; ++u) {
    if (!IsLiveUnit(u)) continue;
    UnitRecord& carrier = gUnits[u];
    const bool carrierType = carrier.type == UNIT_TRANSPORT_FLEET || carrier.type == UNIT_HEAVY_BOMBER ||
                             (carrier.type == UNIT_CARRIER_FLEET && IsArea(carrier.area) && IsSea(carrier.area));
    if (carrier.damage == 1 && carrierType) {
      uint32_t cargo[UNIT_MAX_CARGO];
      uint32_t count = 0;
      int32_t freeCapacity = 0;
      uint32_t elsewhere = 0;
      ListCarriedUnits(u, &freeCapacity, &elsewhere, true, cargo, UNIT_MAX_CARGO, &count);
      for (uint32_t i = 0; i < count && i < UNIT_MAX_CARGO; ++i) {
        UnitRecord& c = gUnits[cargo[i]];
        if (c.damage != 0 || c.owner >= PLAYER_COUNT || c.type >= UNIT_TYPE_SLOTS) continue;
        c.damage = 1;
        if (c.type == UNIT_SUPPLY) {
          AddTally(gBattle.destroyed[c.owner][UNIT_SUPPLY]);
        } else {
          AddTally(gBattle.damaged[c.owner][c.type]);
        }
      }
    }
    carrier.lastCarrierFleet = CarrierFleetOf(u);
  }
}

uint32_t FirstPortWithFactory(ReachCache& reach, uint32_t owner) {
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (gAreas[a].owner == owner && gAreas[a].portCount > 0 && reach.HasFactory(owner, a)) return a;
  }
  return 0;
}

void RemoveFromRepairCount(uint32_t owner, uint32_t type, int32_t multiplicity) {
  if (owner >= PLAYER_COUNT || type >= UNIT_TYPE_SLOTS) return;
  uint32_t& n = gRepairCount[owner][type];
  n -= std::min<uint32_t>(n, static_cast<uint32_t>(multiplicity));
}

void DestroyUnrepairable(uint32_t unit, bool withOwner) {
  char16_t text[FORMAT_BUFFER_SIZE];
  FormatRepairLossMessage(text, FORMAT_BUFFER_SIZE, unit, withOwner);
  gPoliticalEventHooks.ShowMessagePopup(text);
  RemoveFromRepairCount(gUnits[unit].owner, gUnits[unit].type, UnitMultiplicity(unit));
  gGameHooks.NetSendUnitDestroyed(unit, 1);
  // A unit still on the map leaves its area's counts with it; one already
  // taken off the map was counted nowhere.
  DeleteUnit(unit, UnitArea(unit) != 0, true);
}

// Half the Cost, rounded up or down at random; a fleet pays between 1 and
// that.
uint32_t RepairPrice(uint32_t unit) {
  const int32_t cost = GetUnitAttribute(unit, ATTR_COST, false);
  int32_t pay = (cost + RandomFromOne(gRandom, 2) - 1) / 2;
  if (TypeOfUnit(unit) == kKindNaval) pay = RandomFromOne(gRandom, pay);
  return static_cast<uint32_t>(std::max(0, pay));
}

// The most populous area of the owner's own nation the unit can reach from
// the repair area gains a population point.
void GrowPopulationForRepair(ReachCache& reach, uint32_t unit, uint32_t repairArea) {
  const uint32_t home = PlayerHomeNation(gUnits[unit].owner);
  std::vector<uint32_t> areas;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (gAreas[a].nation == home && gAreas[a].population > 0) areas.push_back(a);
  }
  // The most populous the unit can reach, the first of equals: asked in that
  // order, the first reachable one.
  std::stable_sort(areas.begin(), areas.end(),
                   [](uint32_t x, uint32_t y) { return gAreas[x].population > gAreas[y].population; });
  uint32_t best = gUnits[unit].buildArea;
  for (uint32_t a : areas) {
    if (reach.Move(unit, repairArea, a, MOVE_MODE_AUTO, kFlagsFromRepairArea).ok) {
      best = a;
      break;
    }
  }
  if (IsArea(best)) ++gAreas[best].popPool;
}

// Every unit the unit carries stays where it stands when the unit leaves the
// map, rather than leave the map with it.
void UnloadCargo(uint32_t unit) {
  for (uint32_t c : CargoOf(unit)) UnlinkUnit(c, 1);
}

void SendOneForRepair(ReachCache& reach, uint32_t u) {
  UnitRecord& unit = gUnits[u];
  const int32_t cap = UnitDamageCapacity(u);
  const uint32_t owner = unit.owner;
  const uint32_t type = unit.type;
  const int32_t multiplicity = UnitMultiplicity(u);
  if (unit.damage < cap && owner < PLAYER_COUNT && type < UNIT_TYPE_SLOTS) {
    gRepairCount[owner][type] += static_cast<uint32_t>(multiplicity);
  }
  if (unit.experience > 0) --unit.experience;
  unit.moveSteps = 0;
  unit.homeArea = UnitArea(u);
  const int32_t kind = TypeOfUnit(u);
  if (kind == kKindInstallation) return;
  if (unit.damage >= cap) {
    gGameHooks.NetSendUnitDestroyed(u, 0);
    DeleteUnit(u, true, true);
    return;
  }
  unit.inRepair = 1;
  uint32_t r = 0;
  if (kind == kKindAir) {
    r = FindAirRepairBase(u);
  } else if (kind == kKindLand) {
    r = FindRepairFactory(u, MOVE_MODE_LAND, nullptr);
    if (r == 0) r = FindRepairFactory(u, MOVE_MODE_STRATEGIC, nullptr);
  } else if (kind == kKindNaval || kind == kKindSubmarine) {
    r = FirstPortWithFactory(reach, owner);
  }
  if (r == 0) r = FindRepairFactory(u, MOVE_MODE_STRATEGIC, nullptr);
  if (r == 0) {
    DestroyUnrepairable(u, true);
    return;
  }
  unit.buildRemaining = RepairPrice(u);
  UnlinkUnit(u, 1);
  UnloadCargo(u);
  const uint32_t buildArea = ChooseRepairArea(u, r);
  // Off the map first: the recount this sets off does not see the unit
  // under construction yet, so that it is counted once, below.
  unit.buildArea = 0;
  PlaceUnit(u, 0, false, true);
  unit.buildArea = buildArea;
  if (static_cast<int32_t>(buildArea) <= 0 || !IsArea(buildArea)) {
    DestroyUnrepairable(u, false);
    return;
  }
  unit.homeArea = buildArea;
  unit.baseArea = buildArea;
  ++gAreas[buildArea].unitsBuilding;
  unit.damage2 = 0;
  unit.damage = 0;
  gGameHooks.NetSyncUnit(u);
  GrowPopulationForRepair(reach, u, r);
}

// Land neighbours held by players of another side, and by the owner.
void CountBorder(uint32_t area, uint32_t owner, int32_t* hostile, int32_t* own) {
  *hostile = 0;
  *own = 0;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int32_t n = gAreas[area].neighbours[k];
    if (n == 0) break;
    if (n < 0 || !IsArea(static_cast<uint32_t>(n)) || IsSea(static_cast<uint32_t>(n))) continue;
    const uint32_t holder = gAreas[n].owner;
    if (holder == owner) ++*own;
    else if (holder != 0 && holder != PLAYER_NEU && !SameSide(holder, owner)) ++*hostile;
  }
}

struct RebuildCandidate {
  uint32_t area;
  int32_t score;
  bool ownNation;
  bool port;
};

int32_t RebuildScore(uint32_t unit, uint32_t a, uint32_t unitArea) {
  const AreaRecord& r = gAreas[a];
  int32_t score = static_cast<int32_t>(r.factoryOutput) - static_cast<int32_t>(r.unitsBuilding);
  if (r.factoryOutput == 0) score -= 20;
  if (r.portCount > 0) score -= 3;
  if (r.frozen != 0) score -= 15;
  if (r.nation != gUnits[unit].nation) score -= 35;
  int32_t hostile = 0;
  int32_t own = 0;
  CountBorder(a, gUnits[unit].owner, &hostile, &own);
  if (hostile > 0) {
    score -= 1;
    if (own == 0) {
      score -= 5;
      if (r.factoryOutput == 0) score -= 10;
    }
  }
  score *= 4;
  return score - std::min(AreaDistance(unitArea, a, MOVE_MODE_ANY, 0, 0), 40);
}

}  // namespace

void FormatRepairLossMessage(char16_t* out, int32_t capacity, uint32_t unit, bool withOwner) {
  const UnitRecord& u = gUnits[unit < UNIT_SLOTS ? unit : 0];
  const char16_t* typeName = gUnitTypeNames[u.type < UNIT_TYPE_SLOTS ? u.type : 0];
  if (withOwner) {
    FormatN(capacity, out,
            u"@4083@A damaged %s %s is destroyed because it cannot trace a path to a factory for repair.",
            PlayerAdjectiveText(u.owner), typeName);
  } else {
    FormatN(capacity, out, u"@4084@A damaged %s is destroyed because it cannot trace a path to a factory for repair.",
            typeName);
  }
}

void SendDamagedUnitsToRepair() {
  gTurnHooks.UpdateSupplyNetwork(gCurrentPlayer);
  ReachScope reach;
  DamageCargoOfDamagedCarriers();
  const uint32_t end = UnitLimit();
  for (uint32_t u = 1; u < end; ++u) {
    if (!IsLiveUnit(u) || gUnits[u].damage <= 0) continue;
    // A carrier that goes for repair takes its damaged cargo's searches
    // first, while the cargo is still aboard and can sail with it.
    if (gUnits[u].damage < UnitDamageCapacity(u) && TypeOfUnit(u) != kKindInstallation) {
      for (uint32_t c : CargoOf(u)) {
        if (IsLiveUnit(c) && gUnits[c].damage > 0) SendOneForRepair(*reach, c);
      }
    }
    SendOneForRepair(*reach, u);
  }
}

uint32_t FindRepairFactory(uint32_t unit, uint32_t mode, UnitPath* path) {
  if (!IsLiveUnit(unit)) return 0;
  ReachScope reach;
  const uint32_t owner = gUnits[unit].owner;
  const uint32_t area = UnitArea(unit);
  auto makes = [&](uint32_t a, uint32_t least) {
    return reach->HasFactory(owner, a) || gAreas[a].factoryOutput >= least;
  };
  if (IsArea(area) && gAreas[area].owner == owner && makes(area, 1) && !NationAtWarWith(gAreas[area].nation, owner)) {
    return area;
  }
  const int32_t kind = TypeOfUnit(unit);
  const uint32_t flags = RepairFlagsForMode(mode);
  uint32_t best = 0;
  int32_t bestCost = INT32_MAX;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.owner != owner || !makes(a, 1) || NationAtWarWith(r.nation, owner)) continue;
    if (owner == PLAYER_NEU && r.nation != gUnits[unit].nation) continue;
    if ((kind == kKindNaval || kind == kKindSubmarine) && r.coastalFactoryOutput < 1) continue;
    const MoveAnswer m = reach->Move(unit, area, a, mode, flags);
    if (!m.ok || !FurthestAreaSuits(m, owner)) continue;
    if (m.cost < bestCost) {
      best = a;
      bestCost = m.cost;
    }
  }
  if (best != 0 && path != nullptr) {
    int32_t m = static_cast<int32_t>(mode);
    CanMoveUnit(unit, area, best, &m, nullptr, nullptr, flags, path);
  }
  return best;
}

uint32_t FindAirRepairBase(uint32_t unit) {
  if (!IsLiveUnit(unit)) return 0;
  ReachScope reach;
  const uint32_t owner = gUnits[unit].owner;
  const uint32_t area = UnitArea(unit);
  if (IsArea(area) && gAreas[area].owner == owner &&
      (reach->HasFactory(owner, area) || gAreas[area].factoryOutput > 0)) {
    return area;
  }
  const int32_t speed = GetUnitAttribute(unit, ATTR_SPEED, false);
  std::vector<uint32_t> staging;
  for (uint32_t a = 1; a < AreaLimit() && staging.size() < kStagingAreas; ++a) {
    if (IsSea(a) || gAreas[a].owner != owner) continue;
    if (AreaDistance(area, a, MOVE_MODE_AIR, 0, 0) <= speed) staging.push_back(a);
  }
  int32_t limit = speed;
  if (CarrierFleetOf(unit) != 0) limit = std::max(limit, kCarriedAirLimit);
  const bool fromCarrier = gUnits[unit].lastCarrierFleet != 0;
  uint32_t best = 0;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (gAreas[a].factoryOutput == 0 || gAreas[a].owner != owner) continue;
    // The distance decides first: an area beyond the limit never counts,
    // whatever the move checks say.
    int32_t d = reach->AirRouteLength(unit, area, a);
    if (d == 0 && a != area) d = AreaDistance(area, a, MOVE_MODE_AIR, 0, 0);
    if (d > limit) continue;
    bool reachable = fromCarrier || reach->Move(unit, area, a, MOVE_MODE_STRATEGIC, kFlagsStrategicRepair).ok;
    for (size_t s = 0; !reachable && s < staging.size(); ++s) {
      reachable = reach->Move(unit, staging[s], a, MOVE_MODE_STRATEGIC, kFlagsStrategicRepair).ok;
    }
    if (!reachable) continue;
    best = a;
    limit = d;
  }
  return best;
}

uint32_t ChooseRepairArea(uint32_t unit, uint32_t repairArea) {
  if (!IsLiveUnit(unit)) return 0;
  const int32_t kind = TypeOfUnit(unit);
  if (kind == kKindNaval || kind == kKindSubmarine) return ChooseNavalRepairArea(unit);
  ReachScope reach;
  const UnitRecord& u = gUnits[unit];
  const uint32_t owner = u.owner;
  const uint32_t area = UnitArea(unit);
  const uint32_t from = repairArea != 0 ? repairArea : area;
  const bool carrierGroup = u.type == UNIT_CARRIER_AIRGROUP && u.lastCarrierFleet != 0;
  std::vector<RebuildCandidate> candidates;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (gAreas[a].owner != owner || !reach->HasFactory(owner, a)) continue;
    if (BuildRestriction(a, owner, u.type) <= 0) continue;
    candidates.push_back(
        RebuildCandidate{a, RebuildScore(unit, a, area), gAreas[a].nation == u.nation, gAreas[a].portCount > 0});
  }
  // Whether the unit can get there: asked only of the candidates that could
  // make a difference.
  std::vector<int8_t> known(candidates.size(), -1);
  auto counted = [&](size_t i) {
    if (known[i] < 0) {
      const uint32_t a = candidates[i].area;
      const bool ok = reach->Move(unit, from, a, MOVE_MODE_AUTO, kFlagsRebuildArea).ok ||
                      (carrierGroup && AreaDistance(area, a, MOVE_MODE_AIR, 0, 0) < 21);
      known[i] = ok ? 1 : 0;
    }
    return known[i] == 1;
  };
  // The highest score above -999 among the areas it can reach, the first of
  // equals.
  std::vector<size_t> order(candidates.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t x, size_t y) { return candidates[x].score > candidates[y].score; });
  size_t winnerIndex = candidates.size();
  for (size_t i : order) {
    if (candidates[i].score <= -999) break;
    if (counted(i)) {
      winnerIndex = i;
      break;
    }
  }
  if (winnerIndex == candidates.size()) return 0;
  const RebuildCandidate winner = candidates[winnerIndex];
  RebuildCandidate best = winner;
  if (!winner.ownNation) {
    // A port at home with a better score wins when a foreign port the unit
    // can reach lies within a short sea passage of it.
    for (const RebuildCandidate& p : candidates) {
      if (!p.ownNation || !p.port || p.score <= best.score) continue;
      bool near = false;
      for (size_t f = 0; f < candidates.size() && !near; ++f) {
        const RebuildCandidate& c = candidates[f];
        if (c.ownNation || !c.port || c.area == area) continue;
        near = AreaDistance(c.area, p.area, MOVE_MODE_NAVAL, 0, 0) < 19 && counted(f);
      }
      if (near) best = p;
    }
    return best.area;
  }
  for (const RebuildCandidate& c : candidates) {
    if (!c.ownNation || c.score <= best.score) continue;
    if (reach->Move(unit, winner.area, c.area, MOVE_MODE_AUTO, kFlagsFromRepairArea).ok) best = c;
  }
  return best.area;
}

uint32_t ChooseNavalRepairArea(uint32_t unit) {
  if (!IsLiveUnit(unit)) return 0;
  ReachScope reach;
  const UnitRecord& u = gUnits[unit];
  const uint32_t area = UnitArea(unit);
  const int32_t kind = TypeOfUnit(unit);
  const int32_t reachLimit = kind == kKindSubmarine ? 15 : 20;
  uint32_t best = 0;
  int32_t bestScore = -5000;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    const AreaRecord& r = gAreas[a];
    if (r.owner != u.owner || r.portCount == 0 || BuildRestriction(a, u.owner, u.type) <= 0) continue;
    const int32_t room = static_cast<int32_t>(r.coastalFactoryOutput) - static_cast<int32_t>(r.unitsBuilding);
    int32_t score = room;
    if (room < 1) score -= 250;
    if (r.nation != u.nation) score -= 500;
    if (r.frozen != 0) score -= 1000;
    int32_t d = 0;
    if (a != area) {
      // The price of the naval route there, whether or not the fleet could
      // sail it this turn.
      d = reach->Move(unit, area, a, MOVE_MODE_NAVAL, kFlagsNavalRoute).spent;
    }
    const bool inReach = (kind == kKindSubmarine || kind == kKindNaval) && d <= reachLimit;
    score -= inReach ? d : 9999;
    if (score > bestScore) {
      best = a;
      bestScore = score;
    }
  }
  return best;
}
