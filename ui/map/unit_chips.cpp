/*
 * Draws what an area shows at its label point on the map: the flag and warnings in display mode 1,
 * the chip stack with unit pictures and texts in modes 2 and 4, and the infrastructure counts in
 * mode 3. For the chip modes a layout is kept for each area. Marking an area makes its layout
 * dirty, and the next visible draw recounts the units into a Tally, derives stack, slots and texts
 * from it, and then paints from the stored layout. Offsets in a layout are relative to the chip,
 * so it stays usable while the map scrolls.
 */
#include "ui/map/unit_chips.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/fonts.h"
#include "engine/language.h"
#include "engine/math_util.h"
#include "engine/picture_sets.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "game/startup/art_file.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/state/state_queries.h"
#include "platform/clock.h"
#include "rules/turn/main_loop.h"
#include "ui/frame/screen_parts.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_paint.h"
#include "ui/map/map_view.h"
#include "ui/replay/replay_log.h"

// Indexed by area id. Entry 0 is never drawn, because area 0 means "all areas" to MarkChipLayout.
AreaChipLayout gAreaChipLayouts[AREA_SLOTS];

namespace {

constexpr int32_t kPrefChipTexts = 9;
constexpr int32_t kPrefStrategicCapacity = 33;
constexpr int32_t kPrefTotalUnits = 34;
constexpr uint32_t kTextColour = 0xFFE0E0E0u;
constexpr int32_t kCapacityFont = 4;
constexpr int32_t kTotalFont = 5;
constexpr int32_t kMarkerId = 46000;  // "frpricon.tga"
constexpr uint32_t kTypeSupply = 11;
constexpr uint32_t kTypeTransport = 15;

// Indexed by unit type; the highest value becomes the side's top unit, whose owner picks the chip
// picture. Type 12 (300) beats type 13 (290), which beats type 2 (280).
constexpr int32_t kPriority[22] = {0, 230, 280, 270, 220, 240, 235, 250, 260, 200, 190,
                                   170, 300, 290, 210, 180, 200, 150, 160, 140, 0, 0};
// These lists are in order of preference for the slot pictures, and that order is not kPriority's:
// type 1 comes before type 3 here although its priority is lower (230 against 270).
constexpr uint32_t kAirList[] = {1, 3, 2, 4};
constexpr uint32_t kFleetList[] = {12, 13, 14, 16, 15};
constexpr uint32_t kLandList[] = {7, 8, 5, 6, 10, 9, 11, 18, 19, 17};

// The viewer the stored layouts were made for. It starts outside the player numbers, so the first
// draw marks every layout dirty.
uint32_t gLayoutViewer = 0xFFFFFFFFu;

// Only these types enter ownCount and foreignCount in mode 2. Types 11 and 17 to 21 still enter
// the Tally, so they can fill a slot or give the stack its minimum height.
bool IsCombatType(uint32_t type) { return type >= 1 && type <= 16 && type != kTypeSupply; }

// What one recount found.
struct Tally {
  // Row 0 takes live units with owner 0. They count in the totals, but SetSlot shows nothing for
  // player 0.
  int32_t byOwner[7][22] = {};  // [player][type]
  int32_t all[22] = {};
  // The unit walked last for each player and type; it stays 0 during a replay, which has no unit
  // ids.
  uint32_t lastOfType[7][22] = {};
  bool loadedTransport[7] = {};
  int32_t total = 0;
};

int32_t Scale(int32_t v, int32_t zoom) { return ScaleBy4000(v, zoom); }

// The player whose picture a slot of that type shows.
uint32_t SlotPlayer(const Tally& t, uint32_t type, uint32_t firstSide) {
  // The first side is preferred; otherwise the lowest player number with such a unit wins. For
  // type 0 nothing is ever counted, so the result is 0 and SetSlot leaves the slot empty.
  if (firstSide < 7 && t.byOwner[firstSide][type] > 0) return firstSide;
  for (uint32_t p = 1; p <= 6; ++p) {
    if (t.byOwner[p][type] > 0) return p;
  }
  return 0;
}

template <size_t N>
uint32_t FirstPresent(const Tally& t, const uint32_t (&list)[N]) {
  for (uint32_t type : list) {
    if (t.all[type] > 0) return type;
  }
  return 0;
}

void SetSlot(AreaChipSlot& slot, const Tally& t, uint32_t type, uint32_t player) {
  // Clearing first means that a missing type or player leaves an empty slot.
  slot = AreaChipSlot{};
  if (type == 0 || player == 0) return;
  slot.type = static_cast<uint16_t>(type);
  const uint32_t unit = t.lastOfType[player][type];
  slot.unit = static_cast<uint16_t>(unit);
  slot.picture = unit != 0 ? UnitRecordPictureIndex(static_cast<int32_t>(unit), 0) : 0;
  // The replay keeps counts, not units: the picture of the player's type.
  if (unit == 0 && gReplayScreenOpen) {
    slot.picture = UnitPictureIndex(static_cast<int32_t>(player), static_cast<int32_t>(type), 0, 0);
  }
}

const UnitPictureRecord* PictureRecord(int32_t index) {
  // Index 0 stands for "no picture", so it gives null like an index past the end.
  if (index <= 0 || index >= gUnitPictures.count || gUnitPictures.records == nullptr) return nullptr;
  return &gUnitPictures.records[index];
}

int32_t PictureScale(const UnitPictureRecord* r, int32_t zoom, int32_t level) {
  // Below 4000 the zoom itself is the scale. From 4000 on the picture's own value for the zoom
  // level is used, and 4000, full size, when it has none.
  if (zoom >= 1 && zoom <= 3999) return zoom;
  const int32_t s = r != nullptr ? r->values[level] : 0;
  return s > 0 ? s : 4000;
}

void ChipBox(const AreaChipLayout& l, int32_t cx, int32_t cy, int32_t* left, int32_t* top) {
  *left = cx - l.chipWidth / 2;
  *top = cy - l.chipHeight / 2;
}

void DrawText(const ChipText& text, int32_t left, int32_t top) {
  if (text.text[0] == 0) return;
  PushFont(SelectFont(static_cast<uint32_t>(text.font), false));
  SelectFont(static_cast<uint32_t>(text.font), true);
  // The colour is read after the font is selected and put back before the font is popped, so the
  // caller's drawing state is left as it was.
  const uint32_t colour = GetFontColour();
  SetFontColour(text.colour);
  DrawTextAt(left + text.x, top + text.y, text.text, &gClipRect);
  SetFontColour(colour);
  PopFont();
}

// D1-D3: the chip stack, the slot pictures, the texts.
void DrawLayout(const AreaChipLayout& l, uint32_t area, int32_t cx, int32_t cy, int32_t zoom, int32_t level) {
  const int32_t n = l.stackHeight;
  int32_t left = 0, top = 0;
  ChipBox(l, cx, cy, &left, &top);
  // At sea the stack is drawn except in mode 4 without own supply units. On land it is drawn only
  // when several owners are present (singleOwner -1), which CountReplayUnits never reports.
  const bool sea = gAreas[area].kind == 1;
  const bool stack = l.chipTexture > 0 && n > 0 &&
                     ((sea && (gMapDisplayMode != 4 || l.ownCount > 0)) || l.singleOwner == -1);
  if (stack) {
    const int32_t scale = zoom >= 4000 ? gChipScales[level] : zoom;
    // Each further chip lies 2 units, before scaling, up and left of the one before and covers it.
    // A stack of 3 has offsets 0, -2 and -4.
    for (int32_t i = 0; i < n; ++i) {
      DrawSprite(TextureRecordOf(l.chipTexture), static_cast<float>(left - Scale(2 * i, zoom)),
                 static_cast<float>(top - Scale(2 * i, zoom)), &gClipRect, 0xFFFFFFFFu, 0.0f, scale, 0, nullptr, 0, 0);
    }
  }
  // Going from the last slot to the first paints slot 0 on top where pictures overlap.
  for (int32_t k = CHIP_SLOTS - 1; k >= 0; --k) {
    const AreaChipSlot& s = l.slots[k];
    if (s.picture > 0) {
      const UnitPictureRecord* r = PictureRecord(s.picture);
      if (r == nullptr) continue;
      DrawSprite(TextureRecordOf(r->texture), static_cast<float>(cx + s.offsetX), static_cast<float>(cy + s.offsetY),
                 &gClipRect, 0xFFFFFFFFu, 0.0f, s.scale, s.flip, nullptr, 0, 0);
    } else if (s.type != 0) {
      DrawTextAt(left - 2 * n + 28, top - 2 * n + k * gIconYOffsets[level], ResolveTextId(gLanguageTable, gUnitTypeNames[s.type], false), &gClipRect);
    }
  }
  DrawText(l.total, left, top);
  DrawText(l.capacity, left, top);
}

// Counting while the replay screen is open: the replay's counts per player
// and type. The first side is the area's owner in the replay when it has
// units there, else the first player that has; no single owner is kept.
void CountReplayUnits(AreaChipLayout& l, uint32_t area, Tally& t, uint32_t* firstSide) {
  l.singleOwner = 0;
  int32_t byOwner[7][22] = {};
  for (uint32_t p = 1; p <= 6; ++p) {
    for (uint32_t type = 1; type <= 21; ++type) {
      const int32_t n = static_cast<int32_t>(GetReplayLogUnitCount(area, p, type));
      if (n <= 0) continue;
      byOwner[p][type] = n;
      t.byOwner[p][type] += n;
      t.all[type] += n;
      t.total += n;
    }
  }
  // With nothing counted, firstSide keeps the value Recompute passed in, and the later text choice
  // still compares it with the current player.
  if (t.total == 0) return;
  const auto hasUnits = [&](uint32_t p) {
    for (uint32_t type = 1; type <= 21; ++type) {
      // The range test on p is needed because the replay's owner may be 0 or no player at all.
      if (p >= 1 && p <= 6 && byOwner[p][type] > 0) return true;
    }
    return false;
  };
  const uint32_t owner = gAreas[area].kind == 1 ? 0 : GetReplayLogAreaOwner(area);
  *firstSide = hasUnits(owner) ? owner : 0;
  for (uint32_t p = 1; p <= 6 && *firstSide == 0; ++p) {
    if (hasUnits(p)) *firstSide = p;
  }
  uint32_t ownTop = 0, foreignTop = 0;
  for (uint32_t p = 1; p <= 6; ++p) {
    for (uint32_t type = 1; type <= 21; ++type) {
      const int32_t n = byOwner[p][type];
      if (n <= 0) continue;
      // Mode 4 counts only the first side's supply units; all other units reach just the Tally.
      if (gMapDisplayMode == 4) {
        if (p != *firstSide || type != kTypeSupply) continue;
        l.ownCount += n;
        l.ownSide = static_cast<int32_t>(p);
        continue;
      }
      if (p == *firstSide) {
        l.ownSide = static_cast<int32_t>(p);
        if (!IsCombatType(type)) continue;
        l.ownCount += n;
        if (ownTop == 0 || kPriority[type] > kPriority[ownTop]) ownTop = type;
      } else {
        // Set before the combat test, so a side with only non-combat units is still named, with a
        // count of 0. With several foreign players the highest number remains.
        l.foreignSide = static_cast<int32_t>(p);
        if (!IsCombatType(type)) continue;
        l.foreignCount += n;
        if (foreignTop == 0 || kPriority[type] > kPriority[foreignTop]) foreignTop = type;
      }
    }
  }
}

// Counting the live units.
void CountUnits(AreaChipLayout& l, uint32_t area, Tally& t, uint32_t* firstSide) {
  const uint32_t now = PlatformMilliseconds();
  UnitWalk walk{};
  l.singleOwner = 0;
  for (uint32_t unit = NextAreaUnit(walk, area, 0, 0, 0); unit != 0; unit = NextAreaUnit(walk, area, 0, 0, 0)) {
    UnitRecord& u = gUnits[unit];
    // Once no animation is running, a leftover end time is cleared so that it cannot hide the
    // unit.
    if (u.animationEnd != 0 && gAnimationCount == 0) u.animationEnd = 0;
    // The signed difference stays right when the 32-bit millisecond clock wraps: end 5 and now
    // 0xFFFFFFFB give 10, still running. A unit skipped here is absent from the layout until the
    // area is marked again.
    if (u.animationEnd != 0 && static_cast<int32_t>(u.animationEnd - now) > 0) continue;
    if (u.type < 1 || u.type > 21 || u.owner > 6) continue;
    // On land firstSide is already the area's owner. At sea it starts at 0, so the first unit
    // walked decides which side is "own".
    if (*firstSide == 0) *firstSide = u.owner;
    // 0 means no owner yet, a positive number the one owner so far, -1 several. Owners 2, 2, 3
    // give 2, 2, -1, and -1 then stays.
    if (l.singleOwner == 0) l.singleOwner = static_cast<int16_t>(u.owner);
    else if (l.singleOwner != static_cast<int16_t>(u.owner)) l.singleOwner = -1;
    ++t.byOwner[u.owner][u.type];
    ++t.all[u.type];
    ++t.total;
    t.lastOfType[u.owner][u.type] = unit;
    const uint32_t carrier = CarrierOf(unit);
    // The flag belongs to the carrier's owner, not to the owner of the unit carried.
    if (carrier != 0 && gUnits[carrier].type == kTypeTransport && gUnits[carrier].owner < 7) {
      t.loadedTransport[gUnits[carrier].owner] = true;
    }
    // Own units count by their multiplicity, foreign units as one each.
    const int32_t m = UnitMultiplicity(unit);
    if (gMapDisplayMode == 4) {
      if (u.owner != *firstSide || u.type != kTypeSupply) continue;
      l.ownCount += m;
      if (l.topOwnUnit == 0) l.topOwnUnit = unit;
      l.ownSide = static_cast<int32_t>(u.owner);
      continue;
    }
    if (u.owner == *firstSide) {
      l.ownSide = static_cast<int32_t>(u.owner);
      if (!IsCombatType(u.type)) continue;
      l.ownCount += m;
      // The strict comparison keeps the unit walked first when two types have equal priority, such
      // as 9 and 16 (both 200).
      if (l.topOwnUnit == 0 || kPriority[u.type] > kPriority[gUnits[l.topOwnUnit].type]) l.topOwnUnit = unit;
    } else {
      l.foreignSide = static_cast<int32_t>(u.owner);
      if (!IsCombatType(u.type)) continue;
      l.foreignCount += 1;
      if (l.topForeignUnit == 0 || kPriority[u.type] > kPriority[gUnits[l.topForeignUnit].type]) l.topForeignUnit = unit;
    }
  }
}

// The strategic capacity text of the current player.
void CapacityText(const AreaChipLayout& l, uint32_t area, ChipText* out) {
  (void)l;
  // Every early return below therefore leaves an empty text, which DrawText and the width
  // calculation skip.
  out->text[0] = 0;
  // The player test also guards the array indexes below, which are valid up to 6.
  if (PreferenceWord(kPrefStrategicCapacity) == 0 || gReplayScreenOpen || gCurrentPlayer > 6) return;
  const AreaRecord& a = gAreas[area];
  const int32_t strategic = static_cast<int32_t>(a.transportCapacity[gCurrentPlayer]) - a.transportUsed[gCurrentPlayer];
  // No capacity at all shows nothing, while capacity fully used shows "0". At sea, 10 with 3 used
  // and amphibious 5 with 3 used read "7/2"; on land just "7".
  if (a.transportCapacity[gCurrentPlayer] == 0) return;
  if (a.kind == 1) {
    const int32_t lift = static_cast<int32_t>(a.amphibiousCapacity[gCurrentPlayer]) - a.amphibiousUsed[gCurrentPlayer];
    FormatN(CHIP_TEXT_CHARACTERS, out->text, u"%d/%d", strategic, lift);
  } else {
    FormatN(CHIP_TEXT_CHARACTERS, out->text, u"%d", strategic);
  }
}

void Recompute(AreaChipLayout& l, uint32_t area, int32_t cx, int32_t cy, int32_t zoom, int32_t level) {
  // The anchor is not computed here, so it is carried over the reset of the layout.
  const int32_t anchorX = l.anchorX, anchorY = l.anchorY;
  l = AreaChipLayout{};
  l.anchorX = anchorX;
  l.anchorY = anchorY;
  const bool sea = gAreas[area].kind == 1;
  uint32_t firstSide = sea ? 0 : gAreas[area].owner;
  Tally t;
  if (gReplayScreenOpen) {
    CountReplayUnits(l, area, t, &firstSide);
  } else {
    CountUnits(l, area, t, &firstSide);
  }
  // Any counted unit gives at least one chip, even when both combat counts are 0.
  l.stackHeight = ChipStackHeight(l.ownCount + l.foreignCount, t.total > 0);
  // The chip picture (during a replay: of the own and the foreign side).
  uint32_t p = l.topOwnUnit != 0 ? gUnits[l.topOwnUnit].owner : 0;
  uint32_t q = l.topForeignUnit != 0 ? gUnits[l.topForeignUnit].owner : 0;
  if (gReplayScreenOpen) {
    p = l.ownCount > 0 ? static_cast<uint32_t>(l.ownSide) : 0;
    q = l.foreignCount > 0 ? static_cast<uint32_t>(l.foreignSide) : 0;
  }
  int32_t chip = p != 0 ? static_cast<int32_t>(PairChipTexture(p, q, area, 0)) : 0;
  // Land without an own top unit falls back to the area owner's chip; mode 4 and sea areas stay
  // without one.
  if (chip == 0 && !sea && gMapDisplayMode != 4) chip = static_cast<int32_t>(PairChipTexture(gAreas[area].owner, 0, area, 0));
  l.chipTexture = chip;
  // The size is needed for placing the texts even when no chip is drawn, so it falls back to a
  // table chip and then to 74 x 50.
  const TextureRecord* chipRecord = TextureRecordOf(chip > 0 ? chip : static_cast<int32_t>(gPairChipTable[1][0]));
  int32_t w = chipRecord != nullptr ? chipRecord->width : 74, h = chipRecord != nullptr ? chipRecord->height : 50;
  ScaleToZoom(w, h, &w, &h, zoom);
  // Applies the same level scale that DrawLayout draws the chips with, so the box matches the
  // picture.
  if (zoom >= 4000) {
    w = w * gChipScales[level] / 4000;
    h = h * gChipScales[level] / 4000;
  }
  l.chipWidth = w;
  l.chipHeight = h;
  // The slots.
  if (gMapDisplayMode == 4) {
    if (l.ownCount > 0) SetSlot(l.slots[1], t, kTypeSupply, firstSide);
  } else {
    // Slot 0 takes an air unit, slot 1 a fleet or land unit.
    uint32_t type = FirstPresent(t, kAirList);
    SetSlot(l.slots[0], t, type, SlotPlayer(t, type, firstSide));
    type = sea ? FirstPresent(t, kFleetList) : FirstPresent(t, kLandList);
    SetSlot(l.slots[1], t, type, SlotPlayer(t, type, firstSide));
    // Transports get slot 2 beside another fleet type. They come last in kFleetList, so slot 1
    // holds one only when no other fleet type is there.
    if (sea && l.slots[1].type != kTypeTransport && t.all[kTypeTransport] > 0) {
      SetSlot(l.slots[2], t, kTypeTransport, SlotPlayer(t, kTypeTransport, firstSide));
    }
  }
  int32_t used = 0, only = -1;
  for (int32_t k = 0; k < CHIP_SLOTS; ++k) {
    if (l.slots[k].type != 0) {
      ++used;
      only = k;
    }
  }
  // A lone picture moves to slot 1, whose row offset (k - 1) is 0, so it sits on the middle row.
  if (used == 1 && only != 1) {
    l.slots[1] = l.slots[only];
    l.slots[only] = AreaChipSlot{};
  }
  for (AreaChipSlot& s : l.slots) {
    if (s.type == kTypeTransport && s.unit != 0 && t.loadedTransport[gUnits[s.unit].owner]) {
      s.picture = UnitRecordPictureIndex(s.unit, 0);
    }
  }
  const int32_t n = l.stackHeight;
  for (int32_t k = 0; k < CHIP_SLOTS; ++k) {
    AreaChipSlot& s = l.slots[k];
    const UnitPictureRecord* r = PictureRecord(s.picture);
    const TextureRecord* tr = r != nullptr ? TextureRecordOf(r->texture) : nullptr;
    if (tr == nullptr || tr->texture == nullptr) {
      s.picture = 0;
      continue;
    }
    s.scale = PictureScale(r, zoom, level);
    // Dividing by 8000 scales by 4000ths and halves in one step: a width of 60 at scale 2000 gives
    // 15.
    const int32_t halfW = tr->width * s.scale / 8000, halfH = tr->height * s.scale / 8000;
    // The picture's centre lies left of the area point by an amount that grows with the stack: 2 x
    // 3 + 3 = 9 units for three chips, before scaling. Subtracting halfW turns the centre into a
    // left edge.
    s.offsetX = -(Scale(2 * n + 3, zoom) + halfW);
    s.offsetY = Scale((k - 1) * gIconYOffsets[0] + 2 * n, zoom) - halfH;
    l.hitOffsets[k][0] = s.offsetX;
    l.hitOffsets[k][1] = s.offsetY;
  }
  // The texts.
  if (PreferenceWord(kPrefChipTexts) == 0 || zoom < 4000) return;
  ChipText capacity{};
  CapacityText(l, area, &capacity);
  ChipText total{};
  const int32_t sum = l.ownCount + l.foreignCount;
  if (PreferenceWord(kPrefTotalUnits) != 0 && sum > 0) FormatN(CHIP_TEXT_CHARACTERS, total.text, u"%d", sum);
  const bool viewerIsCurrent = gViewingPlayer == gCurrentPlayer;
  const bool currentHere = (l.ownSide == static_cast<int32_t>(gCurrentPlayer) && l.ownCount > 0) ||
                           (l.foreignSide == static_cast<int32_t>(gCurrentPlayer) && l.foreignCount > 0);
  bool showTotal = false, showCapacity = false;
  // The current player, when also the viewer, sees both texts where they have counted units, and
  // only the capacity where they are merely the first side. In other cases the total appears alone
  // if there is anything to count.
  if (viewerIsCurrent && currentHere) {
    showTotal = true;
    showCapacity = true;
  } else if (viewerIsCurrent && firstSide == gCurrentPlayer) {
    showCapacity = true;
  } else if (sum > 0) {
    showTotal = true;
  }
  if (!showTotal) total.text[0] = 0;
  if (!showCapacity) capacity.text[0] = 0;
  const int32_t totalWidth = total.text[0] != 0 ? TextWidth(total.text, kTotalFont) : 0;
  const int32_t capacityWidth = capacity.text[0] != 0 ? TextWidth(capacity.text, kCapacityFont) : 0;
  // The gap of 5 counts only when both texts are there, so a single text is centred by its own
  // width.
  const int32_t width = totalWidth + capacityWidth + (totalWidth > 0 && capacityWidth > 0 ? 5 : 0);
  if (width == 0) return;
  int32_t y = cy + gIconYOffsets[0];
  // Gives the window y of the lower edge of slot k's picture.
  auto under = [&](int32_t k) {
    const UnitPictureRecord* r = PictureRecord(l.slots[k].picture);
    const TextureRecord* tr = r != nullptr ? TextureRecordOf(r->texture) : nullptr;
    const int32_t labelOffset = tr != nullptr ? tr->height : 0;
    return labelOffset * l.slots[k].scale / 4000 + l.slots[k].offsetY + cy;
  };
  if (l.slots[2].picture > 0) {
    y = under(2) + (sea ? Scale(4, zoom) : 0);
  } else if (!sea && l.singleOwner > 0) {
    if (l.slots[1].picture > 0) y = under(1);
    else if (l.slots[0].picture > 0) y = under(0);
    else y = cy + gIconYOffsets[0] - 12;
  }
  int32_t left = 0, top = 0;
  ChipBox(l, cx, cy, &left, &top);
  // Centres the texts on the chip, moved left by the stack's shift. With left 100, chip width 74,
  // three chips and text width 30 this is 100 + 37 - 6 - 15 + 2 = 118, stored as 18 from the
  // chip's left edge.
  const int32_t x = left + l.chipWidth / 2 - 2 * n - width / 2 + 2;
  total.x = x - left;
  total.y = y - top;
  total.colour = kTextColour;
  total.font = kTotalFont;
  capacity.x = x - left + (totalWidth > 0 ? totalWidth + 5 : 0);
  capacity.y = y - top;
  capacity.colour = kTextColour;
  capacity.font = kCapacityFont;
  l.total = total;
  l.capacity = capacity;
}

void DrawInfrastructure(uint32_t area, int32_t cx, int32_t cy, int32_t zoom) {
  int32_t counts[4] = {};  // factories, resources, rail lines, population
  UnitWalk walk{};
  for (uint32_t unit = NextAreaUnit(walk, area, 0, 0, 0); unit != 0; unit = NextAreaUnit(walk, area, 0, 0, 0)) {
    const uint32_t type = gUnits[unit].type;
    if (type == 18) ++counts[0];
    else if (type == 19) ++counts[1];
    else if (type == 17) ++counts[2];
  }
  counts[3] = static_cast<int32_t>(gAreas[area].population);
  // An area with nothing to report gets no marker either.
  if (counts[0] + counts[1] + counts[2] + counts[3] <= 0) return;
  const TextureRecord* marker = TextureRecordOf(-kMarkerId);
  if (marker == nullptr || marker->texture == nullptr) return;
  const int32_t scale = zoom < 4000 ? zoom : 4000;
  const int32_t hw = marker->width * scale / 8000, hh = marker->height * scale / 8000;
  DrawSprite(marker, static_cast<float>(cx - hw), static_cast<float>(cy - hh), &gClipRect, 0xFFFFFFFFu, 0.0f, scale, 0,
             nullptr, 0, 0);
  // At zoom 3000 and below the marker stands alone, without numbers.
  if (zoom <= 3000) return;
  PushFont(SelectFont(kTotalFont, false));
  SelectFont(kTotalFont, true);
  const uint32_t colour = GetFontColour();
  SetFontColour(kTextColour);
  const int32_t dx = hw / 2, dy = hh / 2;
  // The signs choose the corners in the order of counts: factories top left, resources bottom
  // left, rail lines top right, population bottom right. A zero count leaves its corner empty.
  const int32_t sx[4] = {-1, -1, 1, 1}, sy[4] = {-1, 1, -1, 1};
  for (int32_t i = 0; i < 4; ++i) {
    if (counts[i] <= 0) continue;
    char16_t text[16];
    FormatN(16, text, u"%d", counts[i]);
    const int32_t w = TextWidth(text, kTotalFont), h = TextExtent(text, kTotalFont);
    // Left-hand numbers end at cx - dx and right-hand ones start at cx + dx, so longer numbers
    // grow away from the centre.
    const int32_t x = sx[i] < 0 ? cx - dx - w : cx + dx;
    const int32_t y = sy[i] < 0 ? cy - dy - h : cy + dy;
    DrawTextAt(x, y, text, &gClipRect);
  }
  SetFontColour(colour);
  PopFont();
}

// Fonts 4 and 5 drop a soft shadow while the chips' texts are drawn; their
// own layout comes back afterwards.
class ChipTextShadows {
 public:
  ChipTextShadows() {
    for (int32_t i = 0; i < 2; ++i) {
      const int32_t number = SelectFont(static_cast<uint32_t>(kCapacityFont + i), false);
      // A font that is not loaded stays null, and both constructor and destructor then skip it.
      font_[i] = number >= 0 && gFontRecords != nullptr ? gFontRecords[number].bitmap : nullptr;
      if (font_[i] == nullptr) continue;
      kept_[i] = {font_[i]->shadowColour, font_[i]->shadowX, font_[i]->shadowY, font_[i]->shadowThreshold};
      font_[i]->shadowColour = 0x90000000u;
      font_[i]->shadowX = 1;
      font_[i]->shadowY = 2;
      font_[i]->shadowThreshold = 0xA0A0A0u;
    }
  }
  ~ChipTextShadows() {
    for (int32_t i = 0; i < 2; ++i) {
      if (font_[i] == nullptr) continue;
      font_[i]->shadowColour = kept_[i].shadowColour;
      font_[i]->shadowX = kept_[i].shadowX;
      font_[i]->shadowY = kept_[i].shadowY;
      font_[i]->shadowThreshold = kept_[i].shadowThreshold;
    }
  }
  // A copy would write the saved shadow values back a second time when it ended.
  ChipTextShadows(const ChipTextShadows&) = delete;
  ChipTextShadows& operator=(const ChipTextShadows&) = delete;

 private:
  BitmapFont* font_[2] = {};
  struct Shadow {
    uint32_t shadowColour;
    int32_t shadowX;
    int32_t shadowY;
    uint32_t shadowThreshold;
  };
  Shadow kept_[2] = {};
};

// Mode 1: the nation's flag, and under it the partisan and garrison
// warnings of the current player's own areas.
void DrawNationView(uint32_t area, int32_t cx, int32_t cy, int32_t zoom) {
  const AreaRecord& a = gAreas[area];
  if (a.kind == AREA_KIND_SEA) return;
  // f scales the icon sizes and distances and stops at 1. The flag is drawn at 0.67 of that: 2680
  // of 4000 from zoom 4000 on, 1340 at zoom 2000.
  const double f = zoom >= 4000 ? 1.0 : zoom / 4000.0;
  const int32_t scale = zoom >= 4000 ? 2680 : static_cast<int32_t>(zoom * 0.67);
  int32_t y = cy;
  const TextureRecord* flag = TextureRecordOf(NationFlagTexture(a.nation));
  if (flag != nullptr && flag->texture != nullptr) {
    const int32_t w = flag->width * scale / 4000, h = flag->height * scale / 4000;
    const int32_t top = cy - static_cast<int32_t>(h * 0.333);
    const int32_t left = cx - w / 2;
    // The dark copy, offset by 2 and 4, must come first so that the flag covers it.
    DrawSprite(flag, static_cast<float>(left + 2), static_cast<float>(top + 4), &gClipRect, 0x90000000u, 0.0f, scale, 0,
               nullptr, 0, 0);
    DrawSprite(flag, static_cast<float>(left), static_cast<float>(top), &gClipRect, 0xFFFFFFFFu, 0.0f, scale, 0, nullptr,
               0, 0);
    // The warnings start just under the flag, or at cy without one. A flag height of 100 puts top
    // at cy - 33 and y at cy + 72.
    y = top + static_cast<int32_t>(h * 1.05);
  }
  // Besides limiting the warnings to the current player's areas, this keeps the owner a valid
  // index for atWar.
  if (a.owner != gCurrentPlayer || a.owner == 0 || a.owner > 6) return;
  const int32_t u = CountLandUnits(static_cast<int32_t>(a.owner), area);
  int32_t icons[2] = {-1, -1};
  int32_t n = 0;
  if (a.nation < NATION_SLOTS && gNations[a.nation].atWar[a.owner] != 0) {
    // Partisans beyond the land units choose the icon: 7 partisans against 3 units give 4 and icon
    // 63001, while 5 or more give 63002. At 0 or less the population decides between 63000 and
    // 63005.
    const int32_t d = a.partisans - u;
    icons[n++] = d >= 5 ? 63002 : d >= 1 ? 63001 : a.population > 0 ? 63000 : 63005;
  }
  if (a.garrisonReq > 0) icons[n++] = u >= a.garrisonReq ? 63003 : 63004;
  const int32_t size = static_cast<int32_t>(24 * f);
  // Two icons stand 40 apart, centred on cx at -20 and +20; a single one stands on cx.
  int32_t x = cx - (n == 2 ? static_cast<int32_t>(20 * f) : 0);
  for (int32_t i = 0; i < n; ++i) {
    const TextureRecord* icon = TextureRecordOf(-icons[i]);
    // A missing icon is skipped without advancing x, so the next one takes its place. The width
    // test also keeps the division below from a zero size.
    if (icon == nullptr || icon->texture == nullptr || icon->width <= 0) continue;
    // Fits the longer side to size: a 48 x 32 icon at size 24 gets scale 2000 and is drawn 24 x
    // 16.
    const int32_t s = size * 4000 / std::max(icon->width, icon->height);
    const uint32_t colour = icons[i] == 63005 ? 0xFFFF0000u : 0xFFFFFFFFu;
    DrawSprite(icon, static_cast<float>(x - size / 2), static_cast<float>(y), &gClipRect, colour, 0.0f, s, 0, nullptr, 0,
               0);
    x += static_cast<int32_t>(40 * f);
  }
}

}  // namespace

int32_t ChipTypePriority(uint32_t type) { return type >= 1 && type <= 21 ? kPriority[type] : 0; }

// The height is the whole part of the square root, at least 1 and at most CHIP_STACK_MAX: 1 to 3
// units give 1, 4 to 8 give 2, 9 give 3. Without any unit it is 0.
int32_t ChipStackHeight(int32_t combatUnits, bool anyUnit) {
  if (!anyUnit) return 0;
  int32_t n = static_cast<int32_t>(std::sqrt(static_cast<double>(combatUnits < 0 ? 0 : combatUnits)));
  if (n > CHIP_STACK_MAX) n = CHIP_STACK_MAX;
  return n < 1 ? 1 : n;
}

void MarkChipLayout(uint32_t area) {
  ForgetPlanesInRange();  // units came or went
  if (area == 0) {
    MarkAllChipLayouts();
    return;
  }
  // Only the state changes here; the recount waits for the next draw, so marking an area
  // repeatedly costs little.
  if (area < AREA_SLOTS) gAreaChipLayouts[area].state = CHIP_LAYOUT_DIRTY;
}

void MarkAllChipLayouts() {
  ForgetPlanesInRange();
  for (AreaChipLayout& l : gAreaChipLayouts) l.state = CHIP_LAYOUT_DIRTY;
}

void DrawUnitChips(int32_t screen, uint32_t area, int32_t screenX, int32_t screenY, int32_t) {
  if (area == 0 || area >= AREA_SLOTS || gMapDisplayMode == 0) return;
  if (gViewingPlayer != gLayoutViewer) {
    gLayoutViewer = gViewingPlayer;
    MarkAllChipLayouts();
  }
  const ScreenRecord* record = ScreenAt(screen);
  const int32_t view = record != nullptr ? record->id - MAP_SCREEN_FIRST : 0;
  const int32_t zoom = ViewZoom(view);
  const int32_t level = FindNearestZoomLevelOf(zoom);
  const RegionLocation& at = gRegionLocations[area];
  const int32_t cx = ScaleBy4000(WrapMapDeltaX(view, at.labelX), zoom) + screenX;
  const int32_t cy = ScaleBy4000(at.labelY - gMapViews[view].y, zoom) + screenY;
  // The margin of 120 keeps chips whose centre is just outside the clip but whose pictures reach
  // into it. Areas left out keep their dirty state and are recounted when they come into view.
  if (cx < gClipRect.left - 120 || cx > gClipRect.right + 120 || cy < gClipRect.top - 120 || cy > gClipRect.bottom + 120) {
    return;
  }
  if (gMapDisplayMode == 3) {
    DrawInfrastructure(area, cx, cy, zoom);
    return;
  }
  if (gMapDisplayMode == 1) {
    DrawNationView(area, cx, cy, zoom);
    return;
  }
  if (gMapDisplayMode != 2 && gMapDisplayMode != 4) return;
  AreaChipLayout& l = gAreaChipLayouts[area];
  // Must live until DrawLayout has finished; its destructor then restores the fonts.
  const ChipTextShadows shadows;
  // During a replay the layout is rebuilt at every draw.
  if (l.state != CHIP_LAYOUT_VALID || gReplayScreenOpen) Recompute(l, area, cx, cy, zoom, level);
  DrawLayout(l, area, cx, cy, zoom, level);
  // Layouts also depend on zoom, display mode, current player and the replay screen, none of which
  // is compared here. Whoever changes one of these has to mark the layouts dirty.
  l.state = CHIP_LAYOUT_VALID;
  l.viewer = static_cast<uint16_t>(gViewingPlayer);
  l.current = static_cast<uint16_t>(gCurrentPlayer);
}

void InstallUnitChips() {
  // Both hooks lead to the same function, so a redraw request from the game side also makes the
  // area's layout dirty.
  gUiHooks.MarkChipLayout = MarkChipLayout;
  gGameHooks.MarkAreaForRedraw = MarkChipLayout;
}
