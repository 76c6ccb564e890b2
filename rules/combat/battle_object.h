#pragma once
// The working object of one battle and its small shared helpers.
//
// A BattleObject lives while one battle is resolved: the fighting units
// (Combatant entries, in firing order) with their targets, hits and flags,
// the stage and the battle's counters. Making one makes it current
// (gCurrentBattle, one per thread) so that the attack formulas can see it;
// destroying it makes the previous one current again. The record of the last
// battle for the players is gBattle (game/save/battle_state.h).
//
// A simulated battle (the computer opponent's estimate) touches nothing
// outside itself: its combatants carry their own copy of each unit's damage
// and suppression, it draws from its own generator, and the modifiers its
// attacks note go to its own scratch record. Simulated battles on different
// threads may therefore run at once, as long as nobody changes the game's
// records meanwhile. A real battle works on the live unit records.

#include <cstdint>
#include <vector>

#include "game/records/ids.h"
#include "game/records/unit_record.h"
#include "game/save/battle_state.h"

struct MersenneTwister;

// Combat stages.
enum CombatStage : int32_t {
  COMBAT_STAGE_NONE = 0,
  COMBAT_STAGE_AIR = 1,            // air vs air
  COMBAT_STAGE_BOMBARDMENT = 2,    // air bombardment
  COMBAT_STAGE_SURFACE = 3,        // surface combat
  COMBAT_STAGE_PICK_AND_FIGHT = 4,
  COMBAT_STAGE_SUBMARINE = 5,      // sub attack
  COMBAT_STAGE_SHIPS = 6,          // ship bombardment
  COMBAT_STAGE_LAND = 7,           // land combat
  COMBAT_STAGE_OPPORTUNITY = 8,    // opportunity fire
};

// Attack kinds (gAttackKind).
enum AttackKind : uint32_t {
  ATTACK_GENERAL = 0,
  ATTACK_PORT = 1,
  ATTACK_FACTORIES = 2,
  ATTACK_AIRFIELD = 3,
  ATTACK_RAIL = 4,
  ATTACK_RESOURCES = 5,
};

// What the attack formulas read of one unit in one battle, read once for a
// simulated battle that is fought many times over: nothing of it changes
// while simulated battles run (they change no record). Terms that hold for
// the unit as firer or as target are summed here; those that depend on the
// other unit are kept as their parts.
struct CombatProfile {
  const int32_t* attributes = nullptr;  // the battle's row of the unit, ATTRIBUTE_COUNT values
  uint32_t row = 0;                     // the row's index
  uint32_t owner = 0;
  uint32_t type = 0;
  int32_t unitClass = 0;                // Class attribute
  uint32_t combatClass = 0;             // BattleCombatClass
  int32_t capacity = 0;                 // DamageCapacity
  int32_t durability = 1;               // CombatDurability
  uint32_t recordHitValue = 0;          // the record's first firer at it
  bool surprised = false;
  bool seaLifted = false;
  bool unsupplied = false;              // out of supply with nothing waived
  uint32_t torpedoes = 0;
  int32_t amphibiousAttack = 0;         // attack dice of a landing from far
  int32_t experience = 0;
  int32_t exposure = 0;                 // hostile areas
  int32_t attackHelp = 0;               // the owner's attack help option
  int32_t security = 0;                 // bounds of the intelligence draws
  int32_t sigint = 0;
  // As firer: against land targets (rail of the defender, combined arms),
  // against Class 2 targets (rough land), in every attack after the limit
  // (shore bombardment without ground units, air at maximum range, near or
  // far from home), after the limit against Class 2 targets (unsupported
  // artillery).
  int32_t againstLand = 0;
  int32_t againstClassTwo = 0;
  int32_t firerAfterLimit = 0;
  int32_t classTwoAfterLimit = 0;
  // As target: air defending its own land (air against air), and after the
  // limit submarines short of a pack and air at maximum range.
  int32_t defendingAir = 0;
  int32_t targetAfterLimit = 0;
  int32_t fortification = 0;            // the fort of the area, for its owner in a general attack
  int32_t automaticHit = 0;             // what a critical hit adds
  // As target: Evasion with the terms of its own surprise, landing, supply
  // and fort; whether being fired at by others counts (not Class 2 or 5);
  // the suppression points from which a hit also destroys.
  int32_t evasion = 0;
  bool firedAtCounts = false;
  int64_t suppressionThreshold = 0;
  // As firer: bit c set where fire at Class c targets is indirect.
  uint8_t indirectAgainst = 0;
  // Per round k of FightBattleStages, found by FindEmptyStages: whether the
  // unit may fire, may be hit and may fire flak as far as neither marks nor
  // damage decide it, and whether it sits out (STANDING_* bits). The same in
  // every run of the estimate.
  mutable uint8_t standing[32] = {};
};
enum StandingFlagBits : uint8_t { STANDING_FIRE = 1, STANDING_HIT = 2, STANDING_FLAK = 4, STANDING_SITS_OUT = 8 };

struct Combatant {
  uint16_t mark;            // times fired in the current stage
  int16_t hitValue;         // the first unit that fired at it
  uint32_t unit;
  uint16_t type;
  uint32_t owner;
  uint32_t side;            // 0 attacker, 1 defender
  int32_t battleDamage;     // damage points taken in this battle (100 per level), at most 200
  int32_t hits;             // suppression points of the current exchange
  int32_t suppression;      // the unit's suppression, refreshed after each exchange
  int32_t target;           // index of the entry it fires at, -1 none
  int32_t secondTarget;     // flak against air only, -1 none
  int32_t timesTargeted;
  uint32_t canFire;
  uint32_t canBeHit;
  uint8_t flakReady;
  int32_t pending;          // damage points won against it in the current exchange
  uint32_t sitsOut;
  uint16_t nation;
  // Kept at setup so that the rounds read no unit-type data.
  int32_t unitClass;        // Class attribute
  int32_t range;            // Range attribute
  int32_t capacity;         // DamageCapacity
  uint32_t group;           // combat group of its type, 0 none
  // A simulated battle's own copy of the unit's damage and suppression.
  int32_t unitDamage;
  uint32_t unitSuppression;
  // The unit's carrier at setup (CarrierOf); a simulated battle moves no
  // unit, so it reads this in place of the records.
  uint32_t carrier;
  // A simulated battle's read-once view of the unit (null: the formulas read
  // the records).
  const CombatProfile* profile;
};

struct BattleObject {
  uint32_t unused0 = 0;
  int32_t count = 0;
  int32_t stage = 0;
  uint32_t simulated = 0;
  int32_t range = 1;
  uint32_t area = 0;
  int32_t opportunityFactor = 0;
  int32_t opportunityLandUnits = 0;
  uint32_t battleArea = 0;
  uint32_t attacker = 0;
  uint32_t defender = 0;
  int32_t defendingSubmarines = 0;
  int32_t attacksResolved = 0;
  uint32_t kamikaze = 0;
  int32_t attackerSpareFlak = 0;
  int32_t defenderSpareFlak = 0;
  BattleObject* previousBattle = nullptr;
  std::vector<Combatant> combatants;
  // Simulated battles: the attack kind fought (a real battle follows
  // gAttackKind), the battle's own generator (null: gCombatRandom), and the
  // record the attack formulas note their modifiers in.
  uint32_t kind = 0;
  MersenneTwister* random = nullptr;
  CombatEvent scratchEvent{};
  // A simulated battle may carry its units' effective attributes, read once
  // for all the runs of an estimate: row rowOfUnit[unit] (-1: none) of
  // attributeRows, ATTRIBUTE_COUNT values a row.
  const int32_t* attributeRows = nullptr;
  const int16_t* rowOfUnit = nullptr;
  // A simulated battle changes no records, so whether the area it last
  // asked about has a working railway stays the same all battle long.
  uint32_t railArea = 0;
  bool railWorking = false;
  // A simulated battle fought without hooks skips the stages (bit k: the
  // k-th round of FightBattleStages) that pair nobody in any run, losing its
  // attackers where none of them takes part (FindEmptyStages).
  uint32_t emptyStages = 0;
  uint32_t idleAttackerStages = 0;
  // The round of FightBattleStages being fought or looked at in a simulated
  // battle without hooks (its bit; 0 otherwise), and the rounds whose
  // standing flags every combatant's profile holds (FindEmptyStages): those
  // set their flags from the profiles.
  uint32_t stageBit = 0;
  uint32_t standingStages = 0;
  // The serial number under which its profiled attacks keep their pair
  // terms, 0 none, and its attribute rows (KeepPairTerms).
  uint64_t pairTermsSerial = 0;
  uint32_t pairTermsRows = 0;
  // Such rounds in which one of the attacker's combatants other than
  // transports takes part (FindEmptyStages).
  uint32_t attackerFightStages = 0;
  // Such rounds of up to 64 combatants pair like with like from these: for
  // each combatant, the combatants of the other side of its type, Class and
  // combat group as sets of indices, found at the first such round of a
  // battle (alikeKnown).
  bool alikeKnown = false;
  uint64_t attackerSet = 0;  // the attacker's combatants
  uint64_t alikeType[64];
  uint64_t alikeClass[64];
  uint64_t alikeGroup[64];
  // The round last paired from such sets (roundSets), for its fire: who has
  // a target, who is one (second targets too), and whether one of the
  // attacker's combatants other than transports takes part. Only these may
  // win or lose anything in its exchange. The spare flak of each side
  // (CountKnownSpareFlak, with FindEmptyStages) is the same in every round.
  bool roundSets = false;
  bool roundAttackerFights = false;
  uint64_t roundFirers = 0;
  uint64_t roundTargets = 0;
  int32_t spareFlak[2] = {0, 0};

  // Becomes the current battle.
  BattleObject();
  // FreeBattleObject.
  ~BattleObject();
  BattleObject(const BattleObject&) = delete;
  BattleObject& operator=(const BattleObject&) = delete;
};

// The battle being resolved on this thread; null outside battles.
extern thread_local BattleObject* gCurrentBattle;
// The attack kind of the attack being carried out (0 afterwards).
extern uint32_t gAttackKind;
// A computer estimate is being fought: its draws come from gCombatRandom.
extern uint32_t gSimulatingCombat;
// An opportunity combat is being resolved.
extern uint32_t gOpportunityFire;
// What a simulated opportunity combat takes for the firer's supply.
extern uint32_t gSimulatedSupplyFlag;

// The previous battle becomes current again; the combatants are freed.
void FreeBattleObject(BattleObject& battle);

// Builds the combatants from the first n ids of the list (ids below 1 are
// skipped) in firing order: sorted by type, experience (best first) and id,
// supply units at the back, then every other entry shuffled. A battle that is
// not simulated counts the units taking part (every unit with countAll, else
// only the attacker's).
void SetupBattle(BattleObject& battle, uint32_t n, const uint32_t* list, uint32_t attacker, uint32_t defender,
                 bool countAll);
// SetupBattle in its two steps: the combatants sorted (no draw), then the
// shuffle with the battle's generator. A battle fought many times over (the
// estimate) sorts once and shuffles a copy for each run.
void ListCombatants(BattleObject& battle, uint32_t n, const uint32_t* list, uint32_t attacker, bool countAll);
void ShuffleCombatants(BattleObject& battle);
// ListCombatants' result copied in and shuffled as ShuffleCombatants would:
// the same draws and the same order, each entry copied once to its place.
void ShuffleCombatantsFrom(BattleObject& battle, const std::vector<Combatant>& sorted);

// Marks back to 0: of every combatant (player 0) or of the player's only.
void ClearCombatantMarks(BattleObject& battle, uint32_t player);

// Damage levels at which the unit is destroyed: 999 for a static unit
// (Class 5), 1 when its Cost is below 2, else 2 (UnitDamageCapacity, with
// the current battle's attributes).
int32_t DamageCapacity(uint32_t unit);

// The sum of n six-sided dice from the unit's dice pool (from gCombatRandom
// in a simulated battle); a real battle keeps the first 20 for the record.
int32_t RollAttackDice(int32_t n, uint32_t unit);

// The generator of the current battle's draws: a simulated battle's own,
// else gCombatRandom while a computer estimate is fought, else gRandom.
MersenneTwister& BattleRandomOutside();  // without a battle generator of its own
inline MersenneTwister& BattleRandom() {
  if (gCurrentBattle != nullptr && gCurrentBattle->random != nullptr) return *gCurrentBattle->random;
  return BattleRandomOutside();
}

// A unit's effective attribute (GetUnitAttribute), its combat class
// (UnitCombatClass) as the battle sees them: from the battle's rows where it
// has them.
// The rows are read inline (the rounds ask for attributes at every step);
// any other unit or attribute goes to the unit records.
int32_t UnitRecordAttribute(uint32_t unit, uint32_t attribute);
inline int32_t BattleUnitAttribute(const BattleObject* battle, uint32_t unit, uint32_t attribute) {
  if (battle != nullptr && battle->attributeRows != nullptr && unit < UNIT_SLOTS && attribute < ATTRIBUTE_COUNT) {
    const int16_t row = battle->rowOfUnit[unit];
    if (row >= 0) return battle->attributeRows[static_cast<size_t>(row) * ATTRIBUTE_COUNT + attribute];
  }
  return UnitRecordAttribute(unit, attribute);
}
inline int32_t BattleUnitAttribute(uint32_t unit, uint32_t attribute) {  // of the current battle
  return BattleUnitAttribute(gCurrentBattle, unit, attribute);
}
uint32_t BattleCombatClass(uint32_t unit);

// The unit's damage and suppression as the battle sees them: the live record
// in a real battle, the combatant's own copy in a simulated one.
inline int32_t& CombatantDamage(const BattleObject& battle, Combatant& c) {
  return battle.simulated != 0 ? c.unitDamage : gUnits[c.unit].damage;
}
inline int32_t CombatantDamage(const BattleObject& battle, const Combatant& c) {
  return battle.simulated != 0 ? c.unitDamage : gUnits[c.unit].damage;
}
inline uint32_t& CombatantSuppression(const BattleObject& battle, Combatant& c) {
  return battle.simulated != 0 ? c.unitSuppression : gUnits[c.unit].suppression;
}

// AreaHasWorkingRail, asked once per area a simulated battle.
bool BattleAreaHasWorkingRail(uint32_t area);

// The record being assembled: the one at the current event count (a
// simulated battle's scratch record).
inline CombatEvent& AssemblingEvent() {
  if (gCurrentBattle != nullptr && gCurrentBattle->simulated != 0) return gCurrentBattle->scratchEvent;
  return gBattle.events[BattleEventCount(gBattle)];
}

// Appends one attack record (nothing once 255 are held).
void AddCombatEvent(uint32_t firer, uint32_t target, uint32_t attribute, int32_t diceThrown, int32_t attributeValue,
                    int32_t attackTotal, int32_t defence, int32_t damageLevels, const char16_t* title, int32_t range,
                    int32_t diceSum);
