#pragma once
// Sea control: contesting a sea area before fleets or transports go through
// it. AiClearSeaArea looks at what the enemy holds there, hunts its
// submarines, fights its fleets or strikes its aircraft, and answers whether
// the sea area is clear afterwards.
//
// Everything goes through the rules a person's orders use: units come by the
// group, single and ring moves, battles start with AttackArea (each followed
// by a refresh of the enemy's reach at the player's fleets), and every
// decision to fight rests on the combat estimate. A rejected naval or air
// attack takes its moves back. Every loop here is bounded: the naval battle
// fights at most AI_FLEET_BATTLE_PASSES passes and stops after a pass that
// did not reduce the enemy.

#include <cstdint>

inline constexpr uint32_t AI_FLEET_BATTLE_PASSES = 8;

// 1 when the enemy afterwards has no surface warship, no air unit and no
// ready submarine in the sea area (its transports and submarines that fought
// this turn do not count); 0 when not, or for a land area or ids out of
// range (then nothing is done). The nation filter is 0 while it runs and
// is restored afterwards.
uint8_t AiClearSeaArea(uint32_t sea, uint32_t player, uint32_t enemy);
// The anti-submarine operation with estimates: bombers, fighters, carrier
// airgroups near the naval hub and light fleets, each brought in shares of
// the submarines' evasion; a step whose Submarine attack level is below 1 is
// skipped.
void AiHuntSubmarines(uint32_t sea, uint32_t player, uint32_t enemy);
// The Western Allied hunt: one unit at a time, in a fixed order, attacking as
// soon as one came; no estimate, nothing taken back.
void AiHuntSubmarinesWesternAllies(uint32_t sea, uint32_t player, uint32_t enemy);
// The naval battle in passes: aircraft, heavy and light fleets and a carrier
// strike brought in, then an estimate decides between attack and take-back.
void AiFightFleetsAtSea(uint32_t sea, uint32_t player, uint32_t enemy);
// A strike on the enemy's air units in the area (sea, or land the player does
// not own): fighters, bombers and carriers, then an estimate.
void AiAirAttackOnFleet(uint32_t area, uint32_t player, uint32_t enemy);
// Strikes enemy aircraft in the area's neighbours and in the enemy's coastal
// air bases beside them; false as soon as enemy aircraft survive a strike.
bool AiSeaApproachSafe(uint32_t area, uint32_t player, uint32_t enemy);
// The player's submarine fleets in the area that have not fought this turn.
int32_t AiCountReadySubmarines(uint32_t area, uint32_t player);
// A neighbour of the sea area shares a resource grid with gAiReturnArea for
// the player, or holds one of its supply units.
bool AiSeaAreaSupplied(uint32_t sea, uint32_t player);
