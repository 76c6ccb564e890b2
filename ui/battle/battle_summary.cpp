/*
 * Works out how a side of a battle is pictured and lays out its unit counts as list rows. A side
 * has no nation of its own in these calls, so it is taken from the shots the side fired and then
 * selects the chip and the unit picture. Numbers out of range lead to picture 0, which the list
 * code skips without leaving a gap.
 */
#include "ui/battle/battle_summary.h"

#include <algorithm>

#include "engine/picture_sets.h"
#include "game/startup/map_geometry.h"
#include "rules/combat/battle_display.h"
#include "ui/frame/screen_parts.h"

uint32_t SideNation(const BattleState& battle, uint32_t player) {
  // Indexed by nation, so the range test below must come before the count.
  int32_t counts[50] = {};
  const int32_t n = BattleEventCount(battle);
  for (int32_t i = 0; i < n; ++i) {
    const CombatEvent& e = battle.events[i];
    if (e.firerOwner != player || !BattleNationInRange(e.firerNation)) continue;
    ++counts[e.firerNation];
  }
  uint32_t best = 0;
  for (uint32_t g = 1; g < 50; ++g) {
    // Only a strictly higher count replaces the best, so with four shots each nation 3 wins over
    // nation 7.
    if (counts[g] > 0 && (best == 0 || counts[g] > counts[best])) best = g;
  }
  return best;
}

int32_t SideChipPicture(uint32_t player, uint32_t nation) {
  if (!BattlePlayerInRange(player)) return 0;
  return static_cast<int32_t>(PairChipTexture(player, 0, 0, BattleNationInRange(nation) ? nation : 0));
}

int32_t SideUnitPicture(uint32_t player, uint32_t type, uint32_t nation) {
  if (!BattlePlayerInRange(player) || !BattleUnitTypeInRange(type)) return 0;
  const int32_t g = BattleNationInRange(nation) ? static_cast<int32_t>(nation) : 0;
  const int32_t p = LookupUnitPicture(static_cast<int32_t>(player), static_cast<int32_t>(type), g, 0);
  // Callers treat 0 as no picture, so negative results are folded into it.
  return p > 0 ? p : 0;
}

int32_t AddCountEntries(ListWidget* w, const BattleState& battle, const uint16_t (*counts)[UNIT_TYPE_SLOTS],
                        const CountListStyle& style) {
  const uint32_t sides[2] = {battle.attacker, battle.defender};
  int32_t longest = 0;
  int32_t entries[2] = {0, 0};
  for (uint32_t type = 1; type <= 22 && type < UNIT_TYPE_SLOTS; ++type) {
    for (int32_t s = 0; s < 2; ++s) {
      const uint32_t player = sides[s];
      if (player >= PLAYER_COUNT || counts[player][type] == 0) continue;
      const uint32_t nation = SideNation(battle, player);
      const int32_t x = s == 0 ? 1 : style.defenderX;
      // Each column counts its own entries, so both fill from the top without gaps and one type
      // may stand at different heights in the two.
      const int32_t y = style.lineHeight * entries[s]++;
      SetRowColours(w, GetCurrentRow(w), x, y);
      SetCurrentRowFlags(w, ROW_HAS_PICTURES | ROW_HAS_TEXT);
      int32_t cx = 0;
      if (const int32_t chip = SideChipPicture(player, nation); chip > 0) {
        if (ListCell* c = AddPictureCell(w, chip)) {
          c->scale = style.chipScale;
          const int32_t ch = PictureHeight(chip) * style.chipScale / 4000;
          c->x = 0;
          c->y = (style.lineHeight - ch) / 2;
          cx = PictureWidth(chip) * style.chipScale / 4000;
        }
      }
      if (const int32_t picture = SideUnitPicture(player, type, nation); picture > 0) {
        const int32_t pw = std::max(1, PictureWidth(picture)), ph = std::max(1, PictureHeight(picture));
        int32_t scale = 4000;
        if (style.pictureW > 0) {
          // The tighter side decides, which keeps the proportions: 120 by 60 in a box of 60 by 40
          // gives min(2000, 2666) = 2000. Small pictures are enlarged to fit too.
          scale = std::min(style.pictureW * 4000 / pw, style.pictureH * 4000 / ph);
        }
        if (ListCell* c = AddPictureCell(w, picture)) {
          c->scale = scale;
          c->x = cx;
          c->y = (style.lineHeight - ph * scale / 4000) / 2;
        }
        cx += pw * scale / 4000;
      }
      if (ListCell* c = AddTextCell(w, u"x %d", static_cast<int32_t>(counts[player][type]))) {
        c->x = cx + style.textGap;
        c->y = style.lineHeight / 2 - 8;
      }
      RemeasureRow(w);
      longest = std::max(longest, entries[s]);
    }
  }
  return longest;
}
