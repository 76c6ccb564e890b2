/*
 * Keeps the chain of battles being resolved on a thread and supplies what they share: the
 * combatant list, class and capacity lookups, dice and the attack log. A battle enters the chain
 * when constructed, and the class, capacity, rail and dice helpers then follow gCurrentBattle,
 * while listing and shuffling work on the battle passed in. Listing comes before shuffling,
 * because the shuffle relies on supply units standing at the back. Listing and dice rolling write
 * to the players' record only for a battle that is not simulated.
 */
#include "rules/combat/battle_object.h"

#include <algorithm>
#include <cstring>

#include "engine/random.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/startup/rule_conditions.h"
#include "game/state/state_queries.h"
#include "rules/movement/combat_support.h"
#include "rules/turn/unit_dice.h"

thread_local BattleObject* gCurrentBattle = nullptr;
uint32_t gAttackKind = 0;
uint32_t gSimulatingCombat = 0;
uint32_t gOpportunityFire = 0;
uint32_t gSimulatedSupplyFlag = 0;

BattleObject::BattleObject() : previousBattle(gCurrentBattle) { gCurrentBattle = this; }

BattleObject::~BattleObject() { FreeBattleObject(*this); }

void FreeBattleObject(BattleObject& battle) {
  // Only the innermost battle hands the thread back to its predecessor. Once freed by hand, a
  // battle is no longer current, so the destructor's second call changes nothing.
  if (gCurrentBattle == &battle) gCurrentBattle = battle.previousBattle;
  battle.previousBattle = nullptr;
  battle.combatants.clear();
  battle.combatants.shrink_to_fit();
  battle.count = 0;
}

MersenneTwister& BattleRandomOutside() {
  const bool simulated = gSimulatingCombat != 0 || (gCurrentBattle != nullptr && gCurrentBattle->simulated != 0);
  return simulated ? gCombatRandom : gRandom;
}

int32_t UnitRecordAttribute(uint32_t unit, uint32_t attribute) { return GetUnitAttribute(unit, attribute); }

uint32_t BattleCombatClass(uint32_t unit) {
  if (gCurrentBattle == nullptr || gCurrentBattle->attributeRows == nullptr || unit == 0) return UnitCombatClass(unit, 0);
  // Indexed by the Class attribute: Classes 3 and 4 both give 2, and 0 and 5 both give 5. A value
  // outside 0 to 5 counts as land.
  static constexpr uint32_t kClassOf[6] = {5, 1, 3, 2, 2, 5};
  const int32_t cls = BattleUnitAttribute(unit, ATTR_CLASS);
  return cls < 0 || cls > 5 ? COMBAT_CLASS_LAND : kClassOf[cls];
}

int32_t DamageCapacity(uint32_t unit) {
  if (gCurrentBattle == nullptr || gCurrentBattle->attributeRows == nullptr) return UnitDamageCapacity(unit);
  if (BattleCombatClass(unit) == COMBAT_CLASS_NONFIGHTING) return 999;
  return BattleUnitAttribute(unit, ATTR_COST) < 2 ? 1 : 2;
}

bool BattleAreaHasWorkingRail(uint32_t area) {
  BattleObject* battle = gCurrentBattle;
  if (battle == nullptr || battle->simulated == 0 || area == 0) return AreaHasWorkingRail(area);
  // A cache of one entry. Area 0 never gets here, so the initial railArea of 0 means that nothing
  // has been looked up yet.
  if (battle->railArea != area) {
    battle->railWorking = AreaHasWorkingRail(area);
    battle->railArea = area;
  }
  return battle->railWorking;
}

namespace {

// The unit id as last key leaves no ties between different units, so the sorted order does not
// depend on the order of the incoming list.
bool FiresBefore(const Combatant& a, const Combatant& b) {
  const bool supplyA = a.type == UNIT_SUPPLY;
  const bool supplyB = b.type == UNIT_SUPPLY;
  if (supplyA != supplyB) return supplyB;
  if (a.type != b.type) return a.type < b.type;
  const uint8_t expA = gUnits[a.unit].experience;
  const uint8_t expB = gUnits[b.unit].experience;
  if (expA != expB) return expA > expB;
  return a.unit < b.unit;
}

}  // namespace

void ListCombatants(BattleObject& battle, uint32_t n, const uint32_t* list, uint32_t attacker, bool countAll) {
  battle.combatants.clear();
  battle.count = 0;
  if (list == nullptr) return;
  battle.combatants.reserve(n);
  const bool real = battle.simulated == 0;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t id = list[i];
    if (id < 1 || id >= UnitLimit()) continue;
    const UnitRecord& u = gUnits[id];
    // Zeroed first, so marks, hits, pending points and battle damage start at 0; only fields with
    // another starting value are set below.
    Combatant c{};
    c.unit = id;
    c.owner = u.owner;
    c.type = static_cast<uint16_t>(u.type);
    c.hitValue = static_cast<int16_t>(u.hitValue);
    c.suppression = static_cast<int32_t>(u.suppression);
    c.nation = static_cast<uint16_t>(u.nation);
    // Anyone who is not the attacker fights on side 1, even a third owner.
    c.side = u.owner == attacker ? 0 : 1;
    c.target = -1;
    c.secondTarget = -1;
    c.flakReady = 1;
    c.unitClass = BattleUnitAttribute(&battle, id, ATTR_CLASS);
    c.range = BattleUnitAttribute(&battle, id, ATTR_RANGE);
    // DamageCapacity looks at gCurrentBattle, whereas the two lookups above use the battle passed
    // in. The battle should be current here, or its attribute rows are not used for the capacity.
    c.capacity = DamageCapacity(id);
    c.group = u.type < COMBAT_GROUP_TYPES ? gCombatGroups[u.type] : 0;
    c.unitDamage = u.damage;
    c.unitSuppression = u.suppression;
    c.carrier = CarrierOf(id);
    if (real && (countAll || u.owner == attacker) && u.owner < PLAYER_COUNT && u.type < UNIT_TYPE_SLOTS) {
      ++gBattle.tookPart[u.owner][u.type];
    }
    battle.combatants.push_back(c);
  }
  std::vector<Combatant>& e = battle.combatants;
  std::sort(e.begin(), e.end(), FiresBefore);
  battle.count = static_cast<int32_t>(e.size());
}

void ShuffleCombatants(BattleObject& battle) {
  std::vector<Combatant>& e = battle.combatants;
  // k becomes the number of entries ahead of the first supply unit; those from k on keep their
  // sorted places.
  int32_t k = 0;
  while (k < battle.count && e[static_cast<size_t>(k)].type != UNIT_SUPPLY) ++k;
  if (k >= 2) {
    MersenneTwister& random =
        battle.random != nullptr ? *battle.random : (battle.simulated != 0 ? gCombatRandom : gRandom);
    // Each place i swaps with one drawn from i to k - 1. With k = 4, RandomBelow is asked with 4,
    // 3 and 2; the last place needs no draw.
    for (int32_t i = 0; i <= k - 2; ++i) {
      const int32_t j = i + RandomBelow(random, k - i);
      std::swap(e[static_cast<size_t>(i)], e[static_cast<size_t>(j)]);
    }
  }
}

// Shuffles indices instead of the large entries. For sorted A, B, C with j drawn as 2 and then 1,
// the order becomes 2, 1, 0 and the result C, B, A. The sorted list must not be the battle's own
// combatants, since they are overwritten while it is read.
void ShuffleCombatantsFrom(BattleObject& battle, const std::vector<Combatant>& sorted) {
  const auto n = static_cast<int32_t>(sorted.size());
  thread_local std::vector<int32_t> order;
  order.resize(sorted.size());
  for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  int32_t k = 0;
  while (k < n && sorted[static_cast<size_t>(k)].type != UNIT_SUPPLY) ++k;
  if (k >= 2) {
    MersenneTwister& random =
        battle.random != nullptr ? *battle.random : (battle.simulated != 0 ? gCombatRandom : gRandom);
    // Has to stay in step with the loop in ShuffleCombatants, or the same seed would give the two
    // a different order.
    for (int32_t i = 0; i <= k - 2; ++i) {
      const int32_t j = i + RandomBelow(random, k - i);
      std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
    }
  }
  std::vector<Combatant>& e = battle.combatants;
  e.resize(sorted.size());
  for (int32_t i = 0; i < n; ++i) e[static_cast<size_t>(i)] = sorted[static_cast<size_t>(order[static_cast<size_t>(i)])];
  battle.count = n;
}

void SetupBattle(BattleObject& battle, uint32_t n, const uint32_t* list, uint32_t attacker, uint32_t defender,
                 bool countAll) {
  (void)defender;
  ListCombatants(battle, n, list, attacker, countAll);
  ShuffleCombatants(battle);
}

void ClearCombatantMarks(BattleObject& battle, uint32_t player) {
  for (Combatant& c : battle.combatants) {
    if (player == 0 || c.owner == player) c.mark = 0;
  }
}

int32_t RollAttackDice(int32_t n, uint32_t unit) {
  const bool simulated = gCurrentBattle != nullptr && gCurrentBattle->simulated != 0;
  // Otherwise dice of an earlier, longer roll would remain behind a shorter one in the next attack
  // record.
  if (!simulated) std::memset(gAttackDiceShown, 0, sizeof gAttackDiceShown);
  int32_t sum = 0;
  MersenneTwister* const random = simulated ? &BattleRandom() : nullptr;
  for (int32_t i = 0; i < n; ++i) {
    int32_t die;
    if (simulated) {
      die = RandomFromOne(*random, 6);
    } else if (unit >= 1 && unit < UNIT_SLOTS) {
      die = NextUnitDie(gUnits[unit].dice, 6);
    } else {
      die = RandomFromOne(gRandom, 6);
    }
    // Dice beyond the record's room still count in the sum; they are just not shown.
    if (!simulated && i < static_cast<int32_t>(COMBAT_EVENT_DICE)) gAttackDiceShown[i] = static_cast<uint8_t>(die);
    sum += die;
  }
  return sum;
}

// Fills the entry at the current event count, the same one AssemblingEvent returns in a real
// battle. The entry is not cleared as a whole, because modifiers noted there beforehand would be
// lost.
void AddCombatEvent(uint32_t firer, uint32_t target, uint32_t attribute, int32_t diceThrown, int32_t attributeValue,
                    int32_t attackTotal, int32_t defence, int32_t damageLevels, const char16_t* title, int32_t range,
                    int32_t diceSum) {
  const int32_t count = BattleEventCount(gBattle);
  if (count >= COMBAT_EVENTS_MAX) {
    gBattle.eventCount = static_cast<int16_t>(COMBAT_EVENTS_MAX);
    return;
  }
  CombatEvent& e = gBattle.events[count];
  // Values are cut to 16 bits, so a negative one wraps: -1 is stored as 65535.
  auto u16 = [](int64_t v) { return static_cast<uint16_t>(v); };
  // An id out of range borrows record 0 for nation, owner and type, while the id field keeps the
  // number passed in.
  const UnitRecord& f = gUnits[firer < UNIT_SLOTS ? firer : 0];
  const UnitRecord& t = gUnits[target < UNIT_SLOTS ? target : 0];
  e.firer = u16(firer);
  e.target = u16(target);
  e.firerNation = u16(f.nation);
  e.targetNation = u16(t.nation);
  e.firerOwner = u16(f.owner);
  e.targetOwner = u16(t.owner);
  e.firerType = u16(f.type);
  e.targetType = u16(t.type);
  e.attribute = u16(attribute);
  e.attributeValue = u16(attributeValue);
  e.diceThrown = u16(diceThrown);
  e.attackTotal = u16(attackTotal);
  e.diceSum = u16(diceSum);
  e.targetEvasion = u16(target != 0 ? GetUnitAttribute(target, ATTR_EVASION) : 0);
  e.defence = u16(defence);
  e.targetDurability = u16(target != 0 ? GetUnitAttribute(target, ATTR_DURABILITY) : 0);
  e.damageLevels = u16(damageLevels);
  e.range = u16(range);
  // These are the dice of the latest real roll, so the record must be added before another attack
  // rolls.
  std::memcpy(e.dice, gAttackDiceShown, sizeof e.dice);
  std::memset(e.title, 0, sizeof e.title);
  if (title != nullptr) {
    size_t len = 0;
    while (title[len] != 0 && len < COMBAT_EVENT_TITLE_CHARS) ++len;
    // A title that fills the whole field is left out, not shortened; a shorter one is ended by the
    // zeros set above.
    if (len < COMBAT_EVENT_TITLE_CHARS) std::memcpy(e.title, title, len * sizeof(char16_t));
  }
  gBattle.eventCount = static_cast<int16_t>(count + 1);
}
