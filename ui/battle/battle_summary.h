#pragma once
// What the combat report and the battle information screen share: each
// side's nation, and lists of unit-type counts (damaged, destroyed, took
// part) as chip, unit picture and "x N".

#include <cstdint>

#include "engine/list_widget.h"
#include "game/save/battle_state.h"

// The firing nation seen most often among the events the player fired
// (nations 1-49, the first on a tie); 0 when none.
uint32_t SideNation(const BattleState& battle, uint32_t player);
// The chip picture of a player and nation (texture number, 0 none).
int32_t SideChipPicture(uint32_t player, uint32_t nation);
// The unit picture of a player's type in a nation (0 none or out of range).
int32_t SideUnitPicture(uint32_t player, uint32_t type, uint32_t nation);

struct CountListStyle {
  int32_t defenderX;    // x of the defender's column
  int32_t lineHeight;   // the entries' spacing and the height they are centred in
  int32_t chipScale;    // of 4000
  int32_t pictureW;     // the unit picture fits this box (0: drawn at 100%)
  int32_t pictureH;
  int32_t textGap;      // from the end of the pictures to the text
};
// One entry per unit type 1-22 with a count, attacker's column then
// defender's; the number of entries of the longer column.
int32_t AddCountEntries(ListWidget* w, const BattleState& battle, const uint16_t (*counts)[UNIT_TYPE_SLOTS],
                        const CountListStyle& style);
