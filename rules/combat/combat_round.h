#pragma once
// Combat rounds and fire. A stage of a battle is one or more fire
// exchanges: CombatRound decides which combatants take part, which may fire
// and which may be hit, and gives every firer a target; FireRound lets the
// firers fire in a fixed order (FireCombatant picks the attack attributes
// and resolves each attack); ApplyFireResults moves the damage and
// suppression won in the exchange onto the units.
//
// Class masks: Class 1 air = 1, 2 land = 2, 3 surface ships = 4,
// 4 submarines = 8, 5 static = 16. As target masks, a value of 32 to 128
// selects by bits 32 resources, 64 factories, 128 rail lines, each only
// while its damage is below 2.

#include <cstdint>

struct BattleObject;

inline constexpr uint32_t CLASS_MASK_AIR = 1;
inline constexpr uint32_t CLASS_MASK_LAND = 2;
inline constexpr uint32_t CLASS_MASK_SHIPS = 4;
inline constexpr uint32_t CLASS_MASK_SUBMARINES = 8;
inline constexpr uint32_t CLASS_MASK_STATIC = 16;
inline constexpr uint32_t CLASS_MASK_RESOURCES = 32;
inline constexpr uint32_t CLASS_MASK_FACTORIES = 64;
inline constexpr uint32_t CLASS_MASK_RAIL = 128;

// Sets up one round of the battle's current stage at the range; the number
// of target assignments made (return fire and second targets included).
int32_t CombatRound(BattleObject& battle, uint32_t attackerFireMask, uint32_t defenderFireMask,
                    uint32_t defenderTargetMask, uint32_t attackerTargetMask, int32_t range, bool skipPairing);

// One fire exchange; title goes into the attack records.
void FireRound(BattleObject& battle, const char16_t* title);

// The combatant at index fires at its target (and second target).
void FireCombatant(BattleObject& battle, const char16_t* title, int32_t index);

// Settles the exchange's pending damage and suppression hits.
void ApplyFireResults(BattleObject& battle);

// Whether a round of the battle's current stage with these masks at the
// range could pair anybody as the combatants stand (who sits out and the
// flags are set as the round sets them): false when no combatant may fire
// at one of the other side that may be hit (in the air bombardment, when
// nobody may fire). attackerFights tells whether one of the attacker's
// combatants other than transports takes part.
bool RoundMayPair(BattleObject& battle, uint32_t attackerFireMask, uint32_t defenderFireMask,
                  uint32_t defenderTargetMask, uint32_t attackerTargetMask, int32_t range, bool* attackerFights);

// Each side's spare flak (flak beyond the other side's air units, land
// battles only) into battle.spareFlak: of a simulated battle, whose
// combatants and attributes stay as they are, the same in every round.
void CountKnownSpareFlak(BattleObject& battle);

// The end of a round that paired nobody: with no attacker taking part, the
// attacker's combatants are lost; the exchange is settled.
void SettleEmptyRound(BattleObject& battle, bool attackerFights);

// Pick and fight (stage 4): while defending submarines are present, rounds
// and exchanges repeat until a round pairs nobody; the exchanges fired.
int32_t PickAndFight(BattleObject& battle, uint32_t attackerFireMask, uint32_t defenderFireMask,
                     uint32_t defenderTargetMask, uint32_t attackerTargetMask, int32_t range, bool skipPairing);
