#pragma once
// The battle as a picture: every combatant of the current battle gets a chip
// on a two-sided field (LayoutBattleDisplay), the recorded CombatEvents
// become a timeline of effects, sounds and texts on the animation layer
// (AnimateBattle), and each player's unit type and nation has a picture with
// the points its weapons fire from (GetBattleUnitPicture, in
// gBattlePictures).
//
// Nothing here draws from the game's generator: the display has its own
// (gBattleDisplayRandom), so that watching a battle or not never changes the
// dice that follow.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/random.h"

inline constexpr int32_t BATTLE_DISPLAY_CHIPS = 255;
inline constexpr uint32_t BATTLE_DISPLAY_SLOTS = 256;
inline constexpr int32_t ANIMATION_LAYER_SCREEN = 39;

struct BattleDisplayPoint {
  int32_t x;
  int32_t y;
};

struct BattleDisplayLayout {
  int32_t upperX[2];                             // 0: x base of the upper band, by side
  int32_t lowerX[2];                             // 8
  int32_t upperY[2];                             // 16
  int32_t lowerY[2];                             // 24
  uint32_t leftPlayer;                           // 32
  uint32_t rightPlayer;                          // 36
  int32_t chipCount;                             // 40: at most 255
  uint16_t combatant[BATTLE_DISPLAY_SLOTS];      // 44
  uint16_t nation[BATTLE_DISPLAY_SLOTS];         // 556
  uint32_t unit[BATTLE_DISPLAY_SLOTS];           // 1068
  uint32_t owner[BATTLE_DISPLAY_SLOTS];          // 2092
  uint32_t type[BATTLE_DISPLAY_SLOTS];           // 3116
  BattleDisplayPoint position[BATTLE_DISPLAY_SLOTS];  // 4140
  uint32_t side[BATTLE_DISPLAY_SLOTS];           // 6188: 0 left (facing right), 1 right
};
static_assert(std::is_standard_layout_v<BattleDisplayLayout>);
static_assert(sizeof(BattleDisplayLayout) == 7212);
static_assert(offsetof(BattleDisplayLayout, leftPlayer) == 32);
static_assert(offsetof(BattleDisplayLayout, chipCount) == 40);
static_assert(offsetof(BattleDisplayLayout, combatant) == 44);
static_assert(offsetof(BattleDisplayLayout, nation) == 556);
static_assert(offsetof(BattleDisplayLayout, unit) == 1068);
static_assert(offsetof(BattleDisplayLayout, owner) == 2092);
static_assert(offsetof(BattleDisplayLayout, type) == 3116);
static_assert(offsetof(BattleDisplayLayout, position) == 4140);
static_assert(offsetof(BattleDisplayLayout, side) == 6188);

// The field of the last layout.
extern BattleDisplayLayout gBattleLayout;
// The running picture animation of each chip (-1 none); the combat
// animation screen fills it so that the timeline can hide a destroyed chip.
extern int32_t gBattleChipAnimation[BATTLE_DISPLAY_SLOTS];
// Chip positions, miss offsets and sound variants.
extern MersenneTwister gBattleDisplayRandom;
// The ships-present flag of the last layout of a land battle.
extern bool gBattleShipsPresent;

// Lays out the chips of gCurrentBattle (nothing without a battle).
void LayoutBattleDisplay();
// Plays gBattle's events over the layout; the animation handle of the
// closing text (-1 when none started).
int32_t AnimateBattle();
// Fills gBattlePictures[player][nation][type]: texture, size, weapon points.
// Arguments outside the table are ignored.
void GetBattleUnitPicture(uint32_t player, uint32_t type, uint32_t nation);

// The picture record a chip draws with: its owner's and nation's, the
// nation-0 one when that has no texture; null for a chip out of range.
const struct BattlePicture* ChipPicture(int32_t chip);
// True when the chip is drawn mirrored (its picture faces the other way).
bool ChipFlipped(int32_t chip);

// Fields of a recorded event checked before they index a table: a player
// 1-6, a nation 1-49, a unit type 1-22, an attack kind 1-5, a die 1-6.
bool BattlePlayerInRange(uint32_t player);
bool BattleNationInRange(uint32_t nation);
bool BattleUnitTypeInRange(uint32_t type);
bool BattleAttackKindInRange(uint32_t kind);
bool BattleDieInRange(uint32_t value);
