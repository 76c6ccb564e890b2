#include "ai/shared/estimate/combat_estimate.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ai/shared/estimate/estimate_workers.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "rules/combat/attack_resolution.h"
#include "rules/combat/battle_core.h"
#include "rules/combat/battle_driver.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/capture.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/combat_support.h"

namespace {

constexpr uint32_t kAttackKinds = 6;
constexpr uint32_t kShipClass = 3;  // Class attribute of surface ships

bool IsSidePlayer(uint32_t p) { return p >= PLAYER_GER && p < PLAYER_COUNT; }

bool IsComputer(uint32_t player) { return PlayerOptionWord(player, OPTION_COMPUTER_CONTROLLED) != 0; }

// The attacker's own units and those of its allies fight on its side.
bool OnAttackerSide(uint32_t owner, uint32_t attacker) {
  if (owner == attacker) return true;
  if (!IsSidePlayer(owner) || owner == PLAYER_NEU || attacker == PLAYER_NEU) return false;
  return gAllyList[owner] != 0 && SameSide(owner, attacker);
}

// The side that defends the area: the owner of land the attacker's side does
// not hold, else the owner of the first unit there of another side.
uint32_t DefenderIn(uint32_t area, uint32_t attacker) {
  const AreaRecord& a = gAreas[area];
  if (IsLandArea(area) && IsSidePlayer(a.owner) && !OnAttackerSide(a.owner, attacker)) return a.owner;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (const uint32_t unit = NextAreaUnit(walk, area, 0, 0, 0)) {
    if (!OnAttackerSide(gUnits[unit].owner, attacker)) return gUnits[unit].owner;
  }
  return 0;
}

// While an estimate runs, the combined-arms state is the attack's; the state
// a real attack set before stays as it was.
class CombinedArmsScope {
 public:
  CombinedArmsScope(uint32_t attacker, uint32_t area)
      : bonus_(gCombinedArmsBonus), land_(gCombinedArmsLand) {
    std::memcpy(nation_, gCombinedArmsNation, sizeof nation_);
    std::memcpy(infantry_, gCombinedArmsInfantry, sizeof infantry_);
    SetCombinedArmsState(attacker, area);
  }
  ~CombinedArmsScope() {
    gCombinedArmsBonus = bonus_;
    gCombinedArmsLand = land_;
    std::memcpy(gCombinedArmsNation, nation_, sizeof nation_);
    std::memcpy(gCombinedArmsInfantry, infantry_, sizeof infantry_);
  }
  CombinedArmsScope(const CombinedArmsScope&) = delete;
  CombinedArmsScope& operator=(const CombinedArmsScope&) = delete;

 private:
  uint8_t bonus_;
  uint8_t land_;
  uint8_t nation_[50];
  uint32_t infantry_[50];
};

// The simulated defender's supply (gSimulatedSupplyFlag) for the estimate's
// runs, the previous value back afterwards.
class DefenderSupplyScope {
 public:
  explicit DefenderSupplyScope(uint32_t value) : saved_(gSimulatedSupplyFlag) { gSimulatedSupplyFlag = value; }
  ~DefenderSupplyScope() { gSimulatedSupplyFlag = saved_; }
  DefenderSupplyScope(const DefenderSupplyScope&) = delete;
  DefenderSupplyScope& operator=(const DefenderSupplyScope&) = delete;

 private:
  uint32_t saved_;
};

uint32_t DefenderSupply(uint32_t defender, uint32_t area) {
  if (PlayerOptionWord(PLAYER_NONE, OPTION_NO_SUPPLIES_REQUIRED) != 0) return 1;
  if (defender >= PLAYER_COUNT) return 0;
  if (PlayerOptionWord(defender, OPTION_ADVANCED_SUPPLY) > 0) return gBankedSupply[defender] > 0 ? 1 : 0;
  const int32_t owner = static_cast<int32_t>(defender);
  if (CountUnits(owner, area, UNIT_SUPPLY) > 0) return 1;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int32_t n = gAreas[area].neighbours[k];
    if (n <= 0) break;
    if (CountUnits(owner, static_cast<uint32_t>(n), UNIT_SUPPLY) > 0) return 1;
  }
  return 0;
}

// The defenders the target's nation would raise on the spot, as unit records
// of their own in free slots past the end of the table (carrying the creation
// flag, in no list). The slots and the table's end are put back byte for byte
// when the scope ends, on every way out.
class InstantUnitsScope {
 public:
  InstantUnitsScope() = default;
  ~InstantUnitsScope() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) gUnits[it->first] = it->second;
    if (raised_) gUnitCount = savedCount_;
  }
  InstantUnitsScope(const InstantUnitsScope&) = delete;
  InstantUnitsScope& operator=(const InstantUnitsScope&) = delete;

  void Raise(uint32_t attacker, uint32_t area, bool withoutLand, std::vector<uint32_t>* ids) {
    const AreaRecord& a = gAreas[area];
    const std::vector<InstantUnitOrder> plan = PlanInstantUnits(a.nation, attacker, area, withoutLand);
    for (const InstantUnitOrder& order : plan) {
      if (order.area != area) continue;  // raised elsewhere: not in this battle
      for (uint32_t k = 0; k < order.count; ++k) {
        if (!raised_) {
          raised_ = true;
          savedCount_ = gUnitCount;
        }
        const uint32_t id = gUnitCount < 2 ? 2 : gUnitCount;
        if (id >= UNIT_SLOTS) return;
        saved_.emplace_back(id, gUnits[id]);
        UnitRecord& u = gUnits[id];
        u = UnitRecord{};
        u.owner = order.owner;
        u.type = order.type;
        u.nation = order.nation;
        u.undoFloor = -1;
        u.node = ListNode{id, LIST_KIND_UNIT};
        u.creationFlag = 1;
        u.area = area;
        u.placedArea = area;
        u.homeArea = area;
        u.baseArea = area;
        u.theatre = a.theatre;
        u.originArea = static_cast<uint16_t>(area);
        u.originYear = static_cast<uint16_t>(gYear);
        u.originMonth = static_cast<uint16_t>(gMonth);
        u.supplied = 2;
        gUnitCount = id + 1;
        ids->push_back(id);
      }
    }
  }

 private:
  std::vector<std::pair<uint32_t, UnitRecord>> saved_;
  uint32_t savedCount_ = 0;
  bool raised_ = false;
};

// The row of each unit in an estimate's attribute rows (-1: none). Each
// thread keeps one table of every unit slot at -1 between estimates, so that
// an estimate sets and clears only the entries of its own units; a nested
// estimate on the same thread makes a table of its own.
class UnitRows {
 public:
  UnitRows() {
    if (!Busy()) {
      Busy() = true;
      shared_ = true;
      std::vector<int16_t>& table = Shared();
      if (table.empty()) table.assign(UNIT_SLOTS, -1);
      rows_ = table.data();
    } else {
      own_.assign(UNIT_SLOTS, -1);
      rows_ = own_.data();
    }
  }
  ~UnitRows() {
    for (const uint32_t unit : set_) rows_[unit] = -1;
    if (shared_) Busy() = false;
  }
  UnitRows(const UnitRows&) = delete;
  UnitRows& operator=(const UnitRows&) = delete;

  void Set(uint32_t unit, int16_t row) {
    if (rows_[unit] < 0) set_.push_back(unit);
    rows_[unit] = row;
  }
  const int16_t* data() const { return rows_; }

 private:
  static bool& Busy() {
    thread_local bool busy = false;
    return busy;
  }
  static std::vector<int16_t>& Shared() {
    thread_local std::vector<int16_t> table;
    return table;
  }
  int16_t* rows_ = nullptr;
  bool shared_ = false;
  std::vector<int16_t> own_;
  std::vector<uint32_t> set_;
};

// One battle as every run of an estimate fights it.
struct PreparedBattle {
  bool valid = false;
  uint32_t attacker = 0;
  uint32_t defender = 0;
  uint32_t area = 0;
  uint32_t kind = 0;
  bool sea = false;
  int32_t factor = 2;  // attacking survivors needed per defending survivor
  uint32_t seedBase = 0;
  std::vector<uint32_t> units;
  // The units' effective attributes, the same in every run.
  std::vector<int32_t> attributeRows;
  const int16_t* rowOfUnit = nullptr;  // of the estimate's UnitRows
  // The combatants in firing order before the shuffle, each on its side
  // with its profile.
  std::vector<Combatant> combatants;
  std::vector<CombatProfile> profiles;
  // The stages no run fights (FindEmptyStages).
  uint32_t emptyStages = 0;
  uint32_t idleAttackerStages = 0;
  uint32_t standingStages = 0;
  uint32_t attackerFightStages = 0;
  int32_t spareFlak[2] = {0, 0};
  uint64_t pairTermsSerial = 0;
  uint32_t pairTermsRows = 0;
};

void ReadAttributes(PreparedBattle& p, UnitRows& rows) {
  p.rowOfUnit = rows.data();
  p.attributeRows.resize(p.units.size() * ATTRIBUTE_COUNT);
  for (size_t i = 0; i < p.units.size(); ++i) {
    const uint32_t unit = p.units[i];
    rows.Set(unit, static_cast<int16_t>(i));
    for (uint32_t a = 0; a < ATTRIBUTE_COUNT; ++a) p.attributeRows[i * ATTRIBUTE_COUNT + a] = GetUnitAttribute(unit, a);
  }
}

bool Listed(const std::vector<uint32_t>& units, uint32_t unit) {
  return std::find(units.begin(), units.end(), unit) != units.end();
}

// Shore bombardment: the attacker's warships in the seas beside the land
// target, best Land attack first, up to one more than the extra units.
void AddBombardingShips(PreparedBattle& p, int32_t wanted) {
  std::vector<uint32_t> candidates;
  const AreaRecord& target = gAreas[p.area];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int32_t n = target.neighbours[k];
    if (n <= 0) break;
    const auto sea = static_cast<uint32_t>(n);
    if (!IsMapArea(sea) || !IsSeaArea(sea) || IsCombatPending(p.attacker, sea)) continue;
    UnitWalk walk;
    InitUnitWalk(walk);
    while (const uint32_t unit = NextAreaUnit(walk, sea, 0, static_cast<int32_t>(p.attacker), 0)) {
      if (gUnits[unit].takenAreaFlag != 0 || GetUnitAttribute(unit, ATTR_CLASS) != static_cast<int32_t>(kShipClass)) {
        continue;
      }
      if (GetUnitAttribute(unit, ATTR_LAND_ATTACK) < 1 || Listed(p.units, unit) || Listed(candidates, unit)) continue;
      candidates.push_back(unit);
    }
  }
  for (int32_t taken = 0; taken < wanted && p.units.size() < ESTIMATE_MAX_COMBATANTS; ++taken) {
    const uint32_t ship = TakeStrongestBombardingShip(candidates);
    if (ship == 0) return;
    p.units.push_back(ship);
  }
}

// The combatants every run starts from: sorted once (shuffled by each run),
// with their profiles and the stages no run needs to fight.
void ListSortedCombatants(PreparedBattle& p) {
  BattleObject setup;
  setup.simulated = 1;
  setup.kind = p.kind;
  setup.area = p.area;
  setup.battleArea = p.area;
  setup.attacker = p.attacker;
  setup.defender = p.defender;
  setup.attributeRows = p.attributeRows.data();
  setup.rowOfUnit = p.rowOfUnit;
  ListCombatants(setup, static_cast<uint32_t>(p.units.size()), p.units.data(), p.attacker, true);
  p.profiles.reserve(setup.combatants.size());
  for (Combatant& c : setup.combatants) {
    c.side = OnAttackerSide(c.owner, p.attacker) ? 0 : 1;
    p.profiles.push_back(ReadCombatProfile(setup, c.unit));
  }
  for (size_t i = 0; i < setup.combatants.size(); ++i) {
    if (p.profiles[i].attributes != nullptr) setup.combatants[i].profile = &p.profiles[i];
  }
  p.combatants = std::move(setup.combatants);
  setup.combatants = p.combatants;  // looked at, not fought
  FindEmptyStages(setup, p.kind, true);
  p.emptyStages = setup.emptyStages;
  p.idleAttackerStages = setup.idleAttackerStages;
  p.standingStages = setup.standingStages;
  p.attackerFightStages = setup.attackerFightStages;
  p.spareFlak[0] = setup.spareFlak[0];
  p.spareFlak[1] = setup.spareFlak[1];
  p.pairTermsSerial = setup.pairTermsSerial;
  p.pairTermsRows = setup.pairTermsRows;
}

bool AnyLandUnit(int32_t count, const uint32_t* units) {
  for (int32_t i = 0; i < count; ++i) {
    if (IsLiveUnit(units[i]) && UnitCombatClass(units[i], 0) == COMBAT_CLASS_LAND) return true;
  }
  return false;
}

// Everything the runs share, set up once on the calling thread.
PreparedBattle Prepare(uint32_t attacker, uint32_t area, uint32_t defenderArea, int32_t extraCount,
                       const uint32_t* extraUnits, InstantUnitsScope& instant, UnitRows& rows) {
  PreparedBattle p;
  const bool extras = extraCount >= 0 && extraUnits != nullptr;
  const int32_t extraN = extras ? extraCount : 0;
  if (!IsSidePlayer(attacker) || !IsMapArea(area)) return p;
  if (defenderArea != 0 && !IsMapArea(defenderArea)) return p;
  if (CountUnits(static_cast<int32_t>(attacker), area, 0) == 0 && !extras) return p;
  const uint32_t defender = DefenderIn(defenderArea != 0 ? defenderArea : area, attacker);
  if (defender < 1 || defender == attacker) return p;
  p.attacker = attacker;
  p.defender = defender;
  p.area = area;
  p.kind = gEstimateStrikeMode;
  p.sea = IsSeaArea(area);

  // The area's own units first: the raised ones stand in no list. They are
  // listed into a buffer the thread keeps, so that an estimate of a few units
  // clears no room for 2000.
  thread_local std::vector<uint32_t> listed(ESTIMATE_MAX_COMBATANTS);
  p.units.assign(listed.begin(), listed.begin() + UnitsInArea(area, listed.data(), ESTIMATE_MAX_COMBATANTS, 0, 0));
  std::vector<uint32_t> raised;
  if (!p.sea) instant.Raise(attacker, area, AnyLandUnit(extraN, extraUnits), &raised);
  for (const uint32_t unit : raised) {
    if (p.units.size() < ESTIMATE_MAX_COMBATANTS) p.units.push_back(unit);
  }
  int32_t appended = 0;
  for (int32_t i = 0; i < extraN && p.units.size() < ESTIMATE_MAX_COMBATANTS; ++i) {
    const uint32_t unit = extraUnits[i];
    if (!IsLiveUnit(unit) || Listed(p.units, unit)) continue;  // a unit fights once
    p.units.push_back(unit);
    ++appended;
  }
  if (p.kind == ATTACK_GENERAL && !p.sea && !p.units.empty()) AddBombardingShips(p, appended + 1);

  const AreaRecord& a = gAreas[area];
  p.factor = (a.kind == 4 || a.kind == 5) ? 3 : 2;
  if (a.fort > 0) ++p.factor;
  p.seedBase = gCurrentPlayer + gTurn;
  ReadAttributes(p, rows);
  ListSortedCombatants(p);
  p.valid = true;
  return p;
}

struct RunResult {
  int32_t won = 0;  // 100 or 0
  int32_t defenderLoss = 0;
  int32_t attackerLoss = 0;
};

int32_t SurvivorWeight(const Combatant& c, bool sea) {
  if (!sea) {
    return (c.type == UNIT_INFANTRY || c.type == UNIT_MILITIA || c.type == UNIT_AIRBORNE || c.type == UNIT_ARMOR) ? 1
                                                                                                             : 0;
  }
  switch (c.type) {
    case UNIT_HEAVY_FLEET: return 2;
    case UNIT_LIGHT_FLEET:
    case UNIT_CARRIER_FLEET: return 1;
    case UNIT_CARRIER_AIRGROUP: return CarrierFleetOf(c.unit) != 0 ? 1 : 0;
    default: return 0;
  }
}

// One run: a battle of its own with its own generator. Reads the game's
// records and changes nothing outside its battle object, so runs may be
// fought side by side.
//
// Each thread keeps the combatants' storage from run to run: a run copies the
// sorted list into it and allocates nothing.
class RunCombatants {
 public:
  explicit RunCombatants(BattleObject& battle) : battle_(battle) { battle_.combatants.swap(Storage()); }
  ~RunCombatants() { battle_.combatants.swap(Storage()); }
  RunCombatants(const RunCombatants&) = delete;
  RunCombatants& operator=(const RunCombatants&) = delete;

 private:
  static std::vector<Combatant>& Storage() {
    thread_local std::vector<Combatant> storage;
    return storage;
  }
  BattleObject& battle_;
};

RunResult FightRun(const PreparedBattle& p, uint32_t seedIndex) {
  const ReadOnlyUnitQueries readOnly;
  RunResult r;
  // Seeding writes every state word a draw reads, so the thread's generator
  // serves run after run without being cleared.
  thread_local MersenneTwister random;
  SeedTwister(random, p.seedBase + 4 * seedIndex);
  BattleObject battle;
  const RunCombatants storage(battle);
  battle.simulated = 1;
  battle.random = &random;
  battle.kind = p.kind;
  battle.area = p.area;
  battle.battleArea = p.area;
  battle.attacker = p.attacker;
  battle.defender = p.defender;
  battle.attributeRows = p.attributeRows.data();
  battle.rowOfUnit = p.rowOfUnit;
  battle.emptyStages = p.emptyStages;
  battle.idleAttackerStages = p.idleAttackerStages;
  battle.standingStages = p.standingStages;
  battle.attackerFightStages = p.attackerFightStages;
  battle.spareFlak[0] = p.spareFlak[0];
  battle.spareFlak[1] = p.spareFlak[1];
  battle.pairTermsSerial = p.pairTermsSerial;
  battle.pairTermsRows = p.pairTermsRows;
  ShuffleCombatantsFrom(battle, p.combatants);
  if (battle.count == 0) return r;
  FightBattleStages(battle, p.kind, true, nullptr);

  int64_t loss[2] = {0, 0};
  int32_t survivors[2] = {0, 0};
  for (const Combatant& c : battle.combatants) {
    loss[c.side] += std::min<int64_t>(c.battleDamage, 100LL * c.capacity);
    if (CombatantDamage(battle, c) == 0) survivors[c.side] += SurvivorWeight(c, p.sea);
  }
  if (gCriticalHitRate > 0 && battle.attacksResolved > 0) {
    loss[0] = std::max<int64_t>(loss[0], 1);
    loss[1] = std::max<int64_t>(loss[1], 1);
  }
  r.attackerLoss = static_cast<int32_t>(std::min<int64_t>(loss[0], INT32_MAX));
  r.defenderLoss = static_cast<int32_t>(std::min<int64_t>(loss[1], INT32_MAX));
  r.won = survivors[0] >= 1 && survivors[0] >= static_cast<int64_t>(p.factor) * survivors[1] ? 100 : 0;
  return r;
}

struct RunBatch {
  const PreparedBattle* battle;
  uint32_t firstSeed;
  RunResult* results;
};

void FightRunJob(void* context, int32_t index) {
  const auto& batch = *static_cast<const RunBatch*>(context);
  batch.results[index] = FightRun(*batch.battle, batch.firstSeed + static_cast<uint32_t>(index));
}

// --- the cache of a person's estimates ---------------------------------------

struct CachedEstimate {
  bool valid = false;
  uint32_t attacker = 0;
  uint32_t area = 0;
  uint32_t defenderArea = 0;
  uint32_t turn = 0;
  uint32_t phase = 0;
  uint32_t generation = 0;
  int32_t key = 0;
  uint64_t fingerprint = 0;
  int32_t defenderLoss = 0;
  int32_t attackerLoss = 0;
  int32_t result = 0;
};

CachedEstimate gEstimateCache[kAttackKinds];

uint64_t Mix(uint64_t h, uint64_t v) {
  for (int i = 0; i < 8; ++i) {
    h = (h ^ (v & 0xff)) * 1099511628211ull;
    v >>= 8;
  }
  return h;
}

// Whatever of the fighting units the runs read: any change on either side
// makes another fingerprint.
uint64_t Fingerprint(const PreparedBattle& p) {
  uint64_t h = 14695981039346656037ull;
  h = Mix(h, p.defender);
  h = Mix(h, p.seedBase);
  h = Mix(h, gAreas[p.area].owner);
  h = Mix(h, static_cast<uint32_t>(gAreas[p.area].fort));
  for (const uint32_t id : p.units) {
    const UnitRecord& u = gUnits[id];
    h = Mix(h, id);
    h = Mix(h, (static_cast<uint64_t>(u.owner) << 32) | u.type);
    h = Mix(h, (static_cast<uint64_t>(static_cast<uint32_t>(u.damage)) << 32) | u.suppression);
    h = Mix(h, (static_cast<uint64_t>(u.experience) << 32) | u.hitValue);
    h = Mix(h, (static_cast<uint64_t>(static_cast<uint32_t>(u.supplied)) << 32) | u.area);
    h = Mix(h, (static_cast<uint64_t>(u.takenAreaFlag) << 32) | u.seaLifted);
    h = Mix(h, (static_cast<uint64_t>(u.moveSteps) << 32) | u.torpedoes);
    h = Mix(h, (static_cast<uint64_t>(u.surprised) << 32) | u.exposureTotal);
    h = Mix(h, (static_cast<uint64_t>(u.movementUsed) << 32) | u.kamikaze);
    h = Mix(h, u.link[LIST_SLOT_ABOARD].container);
  }
  return h;
}

void SetOutputs(int32_t* defenderLosses, int32_t* attackerLosses, int32_t defender, int32_t attacker) {
  if (defenderLosses != nullptr) *defenderLosses = defender;
  if (attackerLosses != nullptr) *attackerLosses = attacker;
}

}  // namespace

int32_t EstimateCombat(uint32_t attacker, uint32_t area, int32_t* defenderLosses, int32_t* attackerLosses,
                       uint32_t defenderArea, int32_t extraCount, const uint32_t* extraUnits, int32_t stop) {
  SetOutputs(defenderLosses, attackerLosses, 0, 0);
  const ReadOnlyUnitQueries readOnly;
  if (area == 0 && defenderArea == 0) return 0;
  const uint32_t kind = gEstimateStrikeMode;
  if (kind >= kAttackKinds || gRealAttacksRunning > 0) return 0;
  if (!IsSidePlayer(attacker) || !IsMapArea(area)) return 0;

  const CombinedArmsScope arms(attacker, area);
  const uint32_t enemy = FindEnemyUnit(0, attacker, area);
  if (enemy == 0 && IsSeaArea(area)) return 0;
  const uint32_t defender = enemy != 0 ? gUnits[enemy].owner : gAreas[area].owner;
  const DefenderSupplyScope supply(DefenderSupply(defender, area));

  InstantUnitsScope instant;
  UnitRows rows;
  const PreparedBattle battle = Prepare(attacker, area, defenderArea, extraCount, extraUnits, instant, rows);
  const bool person = !IsComputer(attacker);
  CachedEstimate& cached = gEstimateCache[kind];
  const int32_t key = CountUnits(static_cast<int32_t>(attacker), area, 0) + extraCount;
  // Only a person's estimates are cached.
  const uint64_t fingerprint = person && battle.valid ? Fingerprint(battle) : 0;
  if (person && cached.valid && cached.attacker == attacker && cached.area == area &&
      cached.defenderArea == defenderArea && cached.turn == gTurn && cached.phase == gPhase &&
      cached.generation == gEstimateCacheGeneration && cached.key == key && cached.fingerprint == fingerprint &&
      stop == 0) {
    SetOutputs(defenderLosses, attackerLosses, cached.defenderLoss, cached.attackerLoss);
    return cached.result;
  }

  const int32_t runs = person ? ESTIMATE_RUNS_PERSON : ESTIMATE_RUNS_COMPUTER;
  std::vector<RunResult> results(static_cast<size_t>(runs));
  int64_t won = 0;
  int64_t defenderSum = 0;
  int64_t attackerSum = 0;
  if (battle.valid) {
    // With the stop flag the runs go in rounds, so that an early loss spares
    // the rest; the sums follow the run order either way.
    const int32_t round = stop != 0 ? std::max(1, EstimateThreads()) : runs;
    bool stopped = false;
    for (int32_t first = 0; first < runs && !stopped; first += round) {
      const int32_t n = std::min(round, runs - first);
      RunBatch batch{&battle, ESTIMATE_FIRST_SEED + static_cast<uint32_t>(first), results.data() + first};
      RunEstimateJobs(n, FightRunJob, &batch);
      for (int32_t i = first; i < first + n; ++i) {
        const RunResult& r = results[static_cast<size_t>(i)];
        won += r.won;
        defenderSum += r.defenderLoss;
        attackerSum += r.attackerLoss;
        if (stop != 0 && r.won == 0) {
          won = 0;
          stopped = true;
          break;
        }
      }
    }
  }
  const auto defenderMean = static_cast<int32_t>(defenderSum / runs);
  const auto attackerMean = static_cast<int32_t>(attackerSum / runs);
  const auto result = static_cast<int32_t>(won / runs);
  SetOutputs(defenderLosses, attackerLosses, defenderMean, attackerMean);
  if (person && stop == 0) {
    cached = CachedEstimate{true,   attacker, area,         defenderArea, gTurn,       gPhase, gEstimateCacheGeneration,
                            key,    fingerprint, defenderMean, attackerMean, result};
  }
  return result;
}

int32_t SimulateBattle(uint32_t attacker, uint32_t area, int32_t* defenderLosses, int32_t* attackerLosses,
                       uint32_t defenderArea, int32_t extraCount, const uint32_t* extraUnits, uint32_t seedIndex) {
  SetOutputs(defenderLosses, attackerLosses, 0, 0);
  const ReadOnlyUnitQueries readOnly;
  InstantUnitsScope instant;
  UnitRows rows;
  const PreparedBattle battle = Prepare(attacker, area, defenderArea, extraCount, extraUnits, instant, rows);
  if (!battle.valid) return 0;
  const RunResult r = FightRun(battle, seedIndex);
  SetOutputs(defenderLosses, attackerLosses, r.defenderLoss, r.attackerLoss);
  return r.won;
}

uint32_t ListCombatUnits(int32_t player, uint32_t area, uint32_t* units, uint32_t max, uint32_t moveMode) {
  if (units == nullptr || !IsMapArea(area)) return 0;
  uint32_t n = 0;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (n < max) {
    const uint32_t unit = NextAreaUnit(walk, area, 0, player, 0);
    if (unit == 0) break;
    const uint32_t type = gUnits[unit].type;
    if (type == UNIT_SUPPLY || type == UNIT_RAIL_LINE || type == UNIT_FACTORY || type == UNIT_RESOURCE) continue;
    if (moveMode != 0 && UnitCombatClass(unit, 0) != moveMode) continue;
    units[n++] = unit;
  }
  return n;
}

int32_t DebugEstimateCombat(uint32_t attacker, uint32_t area, int32_t extraCount, const uint32_t* extraUnits,
                            int32_t* defenderLosses, int32_t* attackerLosses) {
  return EstimateCombat(attacker, area, defenderLosses, attackerLosses, area, extraCount, extraUnits, 0);
}

void InstallCombatEstimate() {
  gAiHooks.EstimateCombat = EstimateCombat;
  gAiHooks.DebugEstimateCombat = DebugEstimateCombat;
}
