#pragma once
// One attack: a firing unit uses one attack attribute against one target.
// The attack value (dice to throw), the target's defence, the dice, the
// combat modifiers, and from the total either damage levels (direct fire)
// or suppression points (indirect fire), with experience gains, strategic
// side effects and the attack's record. Every modifier is also written into
// the record being assembled (AssemblingEvent), in simulated battles too,
// unless their combatants carry profiles (then nothing is recorded).
// The computer opponent's estimates and the interception test call the
// formulas on their own.

#include <cstdint>

struct BattleObject;

struct CombatProfile;
struct Combatant;

// The unit's profile in the simulated battle (its area, attack kind and
// attacker), read from the battle's attribute rows and the records; without
// a row for the unit (or an area), a profile without attributes that the
// formulas do not use. A combatant carrying a profile is resolved from it,
// with the same draws and results and no record.
CombatProfile ReadCombatProfile(const BattleObject& battle, uint32_t unit);

// The combatant at index fires at its target (second 0) or second target
// (second 1) with attribute 1-5 (air, ship, submarine, land, torpedo attack).
void ResolveAttackOnTarget(BattleObject& battle, const char16_t* title, int32_t index, uint32_t attribute,
                           int32_t second);

// ResolveAttackOnTarget of a simulated battle outside opportunity fire whose
// firer and target both carry profiles with attributes: the formulas read
// the profiles, with the same draws and results; nothing is recorded.
void ResolveProfiledAttack(BattleObject& battle, Combatant& firer, Combatant& target, uint32_t attribute);

// Lets the profiled attacks of a simulated battle fought many times over
// keep what they find the same in every attack of a firer at a target (in a
// table of each thread, under a serial number of its own in
// battle.pairTermsSerial): where every combatant has a profile with
// attributes and the battle has up to 32 attribute rows. Nothing those terms
// read may change while the battle is fought again.
void KeepPairTerms(BattleObject& battle);

// Dice the firer throws against the target, at least 0.
int32_t AttackValue(uint32_t firer, uint32_t target, uint32_t attribute, uint32_t area);

// The divisor of direct fire, at least 1; area 0 is the target's area.
int32_t DefenceValue(uint32_t target, uint32_t firer, int32_t supplyWaived, int32_t firerHurt, uint32_t firstFirer,
                     uint32_t area);

// The sum added to the dice; area 0 is the firer's area. The spare flak
// counts are taken down as flak support is used.
int32_t CombatModifiers(int32_t attackValue, uint32_t firer, uint32_t target, int32_t defence,
                        int32_t* attackerSpareFlak, int32_t* defenderSpareFlak, uint32_t area,
                        int32_t firerSuppression, int32_t targetSuppression, bool indirect, bool airVsAir,
                        int32_t opportunityPenalty);

// Indirect fire: ships at land or air units, artillery at land units, land
// units at air units, air units at land units.
bool IsIndirectAttack(uint32_t firer, uint32_t target);

// The air unit stands at its base (or its carrier fleet's area).
bool IsAtBase(uint32_t unit);
// An air unit that has used its whole Speed away from its base.
bool IsAirAtMaxRange(uint32_t unit);

// A unit's Durability for the formulas: at least 1.
int32_t CombatDurability(uint32_t unit);
