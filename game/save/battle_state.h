#pragma once
// The record of the last battle: the units that took part, were damaged or
// were destroyed, and one CombatEvent per attack with every die and
// modifier. It is a fixed block of the game state, saved with the game, sent
// to network peers and copied into the turn replay, so its layout is a file
// and wire format.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/records/ids.h"

inline constexpr uint32_t COMBAT_EVENT_DICE = 20;
inline constexpr uint32_t COMBAT_EVENT_TITLE_CHARS = 32;
inline constexpr uint32_t COMBAT_EVENT_MODIFIER_WORDS = 76;
inline constexpr int32_t COMBAT_EVENTS_MAX = 255;    // recorded attacks
inline constexpr uint32_t COMBAT_EVENT_SLOTS = 256;  // one more: the record being assembled

// Word indexes of CombatEvent::modifiers (byte offset in the record minus
// 124, divided by 4). Words not named here are not used.
enum CombatModifierWord : uint32_t {
  CM_WINTER = 0,                    // 124
  CM_FIRST_WINTER = 1,              // 128
  CM_AMPHIB = 2,                    // 132
  CM_FIRED_AT = 3,                  // 136
  CM_TARGET_UNSUPPLIED = 4,         // 140
  CM_FIRER_UNSUPPLIED = 5,          // 144
  CM_FIRER_DAMAGED = 6,             // 148
  CM_FIRER_DESTROYED = 7,           // 152
  CM_TARGET_FORTIFICATION = 8,      // 156
  CM_SURPRISE = 9,                  // 160
  CM_AMPHIBIOUS_ATTACK = 10,        // 164
  CM_TARGET_ARMOR = 11,             // 168
  CM_FACTORY_TARGET = 12,           // 172
  CM_RESOURCE_TARGET = 13,          // 176
  CM_RAIL_TARGET = 14,              // 180
  CM_CAPABILITY_DICE = 15,          // 184
  CM_CAPABILITY_EVASION = 16,       // 188
  CM_FIRER_HOSTILE_AREAS = 23,      // 216
  CM_TARGET_HOSTILE_AREAS = 24,     // 220
  CM_DEFENDER_HAS_RAIL = 25,        // 224
  CM_TARGET_ROUGH = 26,             // 228
  CM_AUTOMATIC_HIT = 38,            // 276
  CM_COMBAT_HELP = 40,              // 284
  CM_SIGINT = 41,                   // 288
  CM_FIRER_SUPPRESSION = 42,        // 292
  CM_TARGET_SUPPRESSION = 43,       // 296
  CM_COMBINED_ARMS = 44,            // 300
  CM_LIMIT_ADJUSTMENT = 45,         // 304
  CM_FIRER_EXPERIENCE_BONUS = 46,   // 308
  CM_TARGET_EXPERIENCE_BONUS = 47,  // 312
  CM_OPPORTUNITY_PRIOR_SHOTS = 48,  // 316
  CM_OPPORTUNITY_ENEMY_UNITS = 49,  // 320
  CM_DEFENDING_SUBMARINE = 50,      // 324
  CM_FIRER_SUPPRESSION_POINTS = 51, // 328
  CM_TARGET_SUPPRESSION_POINTS = 52,// 332
  CM_AA_SUPPORT = 53,               // 336
  CM_INDIRECT_DOUBLE = 54,          // 340
  CM_ROLL_MINIMUM = 55,             // 344
  CM_DEFENDING_AIR = 56,            // 348
  CM_SHORE_BOMBARDMENT = 57,        // 352
  CM_FIRER_MAX_RANGE = 58,          // 356
  CM_TARGET_MAX_RANGE = 59,         // 360
  CM_SUPPRESSION_EVASION_ADJUST = 60,  // 364
  CM_SUPPRESSION_EVASION_VALUE = 61,   // 368
  CM_NEAR_HOME = 62,                // 372
  CM_FAR_FROM_HOME = 63,            // 376
  CM_UNSUPPORTED_ARTILLERY = 64,    // 380
  CM_PROMOTION = 69,                // 400: 1 becomes veteran, 2 becomes elite
  CM_SUPPRESSION_ADDED = 70,        // 404
  CM_INDIRECT = 71,                 // 408: 1 = indirect attack
  CM_FIRER_EXPERIENCE = 72,         // 412
  CM_TARGET_EXPERIENCE = 73,        // 416
  CM_KAMIKAZE_DICE = 74,            // 420
  CM_BOMBARD_EVASION_ROLL = 75,     // 424: the divisor of an indirect attack
};

struct CombatEvent {
  uint16_t firer;                   // 0
  uint16_t target;                  // 2
  uint16_t firerNation;             // 4
  uint16_t targetNation;            // 6
  uint16_t firerOwner;              // 8
  uint16_t targetOwner;             // 10
  uint16_t firerType;               // 12
  uint16_t targetType;              // 14
  uint16_t attribute;               // 16: 1 air, 2 ship, 3 submarine, 4 land, 5 torpedo
  uint16_t attributeValue;          // 18
  uint16_t diceThrown;              // 20
  uint16_t attackTotal;             // 22
  uint16_t diceSum;                 // 24
  uint16_t targetEvasion;           // 26
  uint16_t defence;                 // 28
  uint16_t targetDurability;        // 30
  uint16_t damageLevels;            // 32
  uint16_t range;                   // 34
  uint8_t dice[COMBAT_EVENT_DICE];  // 36
  char16_t title[COMBAT_EVENT_TITLE_CHARS];  // 56
  uint8_t unused120[4];             // 120
  int32_t modifiers[COMBAT_EVENT_MODIFIER_WORDS];  // 124..427
};
static_assert(std::is_standard_layout_v<CombatEvent>);
static_assert(std::is_trivially_copyable_v<CombatEvent>);
static_assert(sizeof(CombatEvent) == 428);
static_assert(offsetof(CombatEvent, target) == 2);
static_assert(offsetof(CombatEvent, firerNation) == 4);
static_assert(offsetof(CombatEvent, targetNation) == 6);
static_assert(offsetof(CombatEvent, firerOwner) == 8);
static_assert(offsetof(CombatEvent, targetOwner) == 10);
static_assert(offsetof(CombatEvent, firerType) == 12);
static_assert(offsetof(CombatEvent, targetType) == 14);
static_assert(offsetof(CombatEvent, attribute) == 16);
static_assert(offsetof(CombatEvent, attributeValue) == 18);
static_assert(offsetof(CombatEvent, diceThrown) == 20);
static_assert(offsetof(CombatEvent, attackTotal) == 22);
static_assert(offsetof(CombatEvent, diceSum) == 24);
static_assert(offsetof(CombatEvent, targetEvasion) == 26);
static_assert(offsetof(CombatEvent, defence) == 28);
static_assert(offsetof(CombatEvent, targetDurability) == 30);
static_assert(offsetof(CombatEvent, damageLevels) == 32);
static_assert(offsetof(CombatEvent, range) == 34);
static_assert(offsetof(CombatEvent, dice) == 36);
static_assert(offsetof(CombatEvent, title) == 56);
static_assert(offsetof(CombatEvent, unused120) == 120);
static_assert(offsetof(CombatEvent, modifiers) == 124);
static_assert(offsetof(CombatEvent, modifiers) + 4 * CM_BOMBARD_EVASION_ROLL == 424);
static_assert(offsetof(CombatEvent, modifiers) + 4 * CM_PROMOTION == 400);
static_assert(offsetof(CombatEvent, modifiers) + 4 * CM_AUTOMATIC_HIT == 276);
static_assert(offsetof(CombatEvent, modifiers) + 4 * CM_FIRER_HOSTILE_AREAS == 216);
static_assert(offsetof(CombatEvent, modifiers) + 4 * CM_UNSUPPORTED_ARTILLERY == 380);

struct BattleState {
  uint32_t unused0;                                // 0
  uint32_t instantUnits[UNIT_TYPE_SLOTS];          // 4: raised for the defender, by type
  uint16_t area;                                   // 96
  uint16_t loser;                                  // 98: the player whose units had to leave
  uint8_t unused100[260];                          // 100
  int16_t eventCount;                              // 360: 0-255
  uint16_t damaged[PLAYER_COUNT][UNIT_TYPE_SLOTS];    // 362
  uint16_t destroyed[PLAYER_COUNT][UNIT_TYPE_SLOTS];  // 684
  uint16_t tookPart[PLAYER_COUNT][UNIT_TYPE_SLOTS];   // 1006
  uint32_t attacker;                               // 1328
  uint32_t defender;                               // 1332
  CombatEvent events[COMBAT_EVENT_SLOTS];          // 1336
  uint16_t surfaceRange;                           // 110904: 0 when surface combat did not fight
  uint16_t unused110906;                           // 110906
};
static_assert(std::is_standard_layout_v<BattleState>);
static_assert(std::is_trivially_copyable_v<BattleState>);
static_assert(sizeof(BattleState) == 110908);
static_assert(offsetof(BattleState, instantUnits) == 4);
static_assert(offsetof(BattleState, area) == 96);
static_assert(offsetof(BattleState, loser) == 98);
static_assert(offsetof(BattleState, unused100) == 100);
static_assert(offsetof(BattleState, eventCount) == 360);
static_assert(offsetof(BattleState, damaged) == 362);
static_assert(offsetof(BattleState, destroyed) == 684);
static_assert(offsetof(BattleState, tookPart) == 1006);
static_assert(offsetof(BattleState, attacker) == 1328);
static_assert(offsetof(BattleState, defender) == 1332);
static_assert(offsetof(BattleState, events) == 1336);
static_assert(offsetof(BattleState, surfaceRange) == 110904);
static_assert(offsetof(BattleState, unused110906) == 110906);

// The last battle (saved as one chunk).
extern BattleState gBattle;
// While gBattleDisplay is non-zero the third unit box lists the units of
// gBattleDisplayArea: the battle the combat rules or the turn replay show.
extern uint16_t gBattleDisplay;
extern uint32_t gBattleDisplayArea;

// The number of recorded events, held to 0-255 (a count read from outside
// may hold anything).
inline int32_t BattleEventCount(const BattleState& battle) {
  if (battle.eventCount < 0) return 0;
  return battle.eventCount > COMBAT_EVENTS_MAX ? COMBAT_EVENTS_MAX : battle.eventCount;
}
