/*
 * Shows the units of an area as rows of chips in three pop-up boxes and turns clicks on those
 * chips into unit commands. Opening a box picks its area, fills its record and makes one button
 * per chip; painting draws the frame and then the buttons, whose draw callback finds its box and
 * chip again from the command id. The mouse handlers look up chips in the second box's record,
 * where a left press picks a unit up and a right press repairs, unloads or loads it against the
 * held one. The game bar commands at the end disband the held unit, return it to base or describe
 * it. They all share gSelection and gUnitBoxes, so the boxes have to be refreshed or rebuilt after
 * a change to the units in them.
 */
#include "ui/map/unit_boxes.h"

#include <algorithm>
#include <string>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/language.h"
#include "engine/menu_buttons.h"
#include "engine/picture_sets.h"
#include "engine/primitives.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/battle_state.h"
#include "game/startup/art_file.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/map_picking.h"
#include "rules/movement/move_check.h"
#include "rules/movement/path_search.h"
#include "rules/movement/step_cost.h"
#include "rules/movement/supply_spending.h"
#include "rules/movement/transport.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/music_video.h"
#include "ui/frame/popup_art.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_paint.h"
#include "ui/map/move_paths.h"
#include "ui/map/unit_chips.h"
#include "ui/tutorial/tutorial_interpreter.h"

namespace {

// Colours hold alpha in the top byte, then red, green and blue, so 0xFFFFFF00 is opaque yellow.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kYellow = 0xFFFFFF00u;
// White with alpha 0xD0, 208 of 255: the picture keeps its colours but lets some of the background
// through.
constexpr uint32_t kSecondBoxFaded = 0xD0FFFFFFu;
constexpr uint32_t kChipFont = 4;
constexpr uint32_t kSmallFont = 1;
constexpr int32_t kPrefDiagnosticIds = 14;
constexpr uint32_t kHitsPictureId = 52100;
constexpr uint32_t kClassAttribute = 14;
constexpr uint32_t kCapabilityFlagSet = 65;

const char16_t* Text(const char16_t* text) { return ResolveTextId(gLanguageTable, text, true); }

// A type beyond the table gives an empty string, so callers can pass the result straight to a %s.
const char16_t* TypeName(uint32_t type) {
  return type < UNIT_TYPE_SLOTS ? ResolveTextId(gLanguageTable, gUnitTypeNames[type], false) : u"";
}

// The box of a screen slot: 0, 1, 2, or -1 for another screen.
int32_t BoxOfSlot(int32_t slot) {
  // Relies on the three box screens having consecutive ids: the distance from the first id is the
  // box index.
  const ScreenRecord* record = ScreenAt(slot);
  if (record == nullptr) return -1;
  const int32_t b = record->id - SCREEN_UNIT_BOX_1;
  return b >= 0 && b < UNIT_BOX_COUNT ? b : -1;
}

// The second box follows the held unit while there is one, and otherwise stays on the area last
// stored in its record. The third box shows the battle display area.
uint32_t AreaOfBox(int32_t b) {
  if (b == 0) return gUnitBoxArea;
  if (b == 1) return gSelection.heldUnit != 0 ? gSelection.heldArea : static_cast<uint32_t>(gUnitBoxes[1].area);
  return gBattleDisplayArea;
}

void NoClick(int32_t) {}

// The popup icons are consecutive textures, so a tile is an offset from the first one. Nothing is
// drawn until gPopupIconFirst has been found, which DrawUnitBoxChips sees to.
void DrawIcon(int32_t tile, int32_t x, int32_t y) {
  if (gPopupIconFirst <= 0) return;
  DrawSprite(TextureRecordOf(gPopupIconFirst + tile), static_cast<float>(x), static_cast<float>(y), &gClipRect, kWhite,
             0.0f, 4000, 0, nullptr, 0, 0);
}

// Draws the text twice, black one pixel right and down, then white on top. A text 10 wide centred
// on x 35 starts at 30, its shadow at 31. The height is that of "0", so the vertical place does
// not depend on the text. The caller's font colour is put back.
void DrawShadowedCentred(const char16_t* text, int32_t cx, int32_t cy) {
  const int32_t w = TextWidth(text, -1);
  const int32_t h = TextExtent(u"0", -1);
  const uint32_t colour = GetFontColour();
  SetFontColour(kBlack);
  DrawTextAt(cx - w / 2 + 1, cy - h / 2 + 1, text, &gClipRect);
  SetFontColour(kWhite);
  DrawTextAt(cx - w / 2, cy - h / 2, text, &gClipRect);
  SetFontColour(colour);
}

// Returns 0 when the type, nation or capability set is out of range, and set 0 counts as having
// none. A negative result therefore proves that all three indexes were valid.
int32_t CapabilityFlag(uint32_t unit) {
  const UnitRecord& u = gUnits[unit];
  if (u.type >= UNIT_TYPE_SLOTS || u.nation >= NATION_SLOTS) return 0;
  const int32_t set = gNationCapabilitySet[u.nation];
  if (set < 1 || set >= static_cast<int32_t>(CAPABILITY_SETS)) return 0;
  return CapabilityMinimumOffset(u.type, static_cast<uint32_t>(set));
}

// The markers of a live unit's chip.
void DrawUnitMarkers(uint32_t u, int32_t x, int32_t y, int32_t w, int32_t h) {
  const UnitRecord& r = gUnits[u];
  // Units whose class attribute is 5 get a damage marker in place of all the movement and combat
  // markers below. The clamp keeps the tile within 20 to 22 however large the damage is.
  if (static_cast<uint32_t>(GetUnitAttribute(u, kClassAttribute)) == 5) {
    DrawIcon(20 + std::clamp(r.damage, 0, 2), x + 9, y + 48);
  } else {
    DrawDigits(x + w - 2, y + 2, MovesLeft(u), 0, 1, &gClipRect);
    // The flag and the exposure number use the same corner of the chip, so the flag wins and the
    // number is left out.
    if (r.takenAreaFlag != 0) {
      DrawIcon(30, x + 44, y + 49);
    } else if (r.exposureTotal > 0) {
      char16_t n[16];
      FormatN(16, n, u"%d", static_cast<int32_t>(r.exposureTotal));
      PushFont(SelectFont(kSmallFont, false));
      SelectFont(kSmallFont, true);
      const uint32_t colour = GetFontColour();
      SetFontColour(kYellow);
      DrawTextAt(x + 44, y + 57 - TextExtent(u"0", -1), n, &gClipRect);
      SetFontColour(colour);
      PopFont();
    }
    const bool fuelled = UnitHasFuel(u);
    // Three icons share this place. A fuelled unit gets tile 26, and a first step in strategic
    // mode paints tile 25 over it. A unit that has moved without fuel and not strategically gets
    // tile 24, and an unfuelled unit that has not moved gets none.
    if (fuelled) DrawIcon(26, x + 25, y + 49);
    if (r.moveSteps > 0) {
      if (r.stepKind[0] >= MOVE_MODE_STRATEGIC) DrawIcon(25, x + 25, y + 49);
      else if (!fuelled) DrawIcon(24, x + 25, y + 49);
    }
    if (r.type == UNIT_SUBMARINE_FLEET) {
      // One icon per torpedo load left, stacked upwards 5 pixels apart and capped at 10. An attack
      // value of 4 with 1 in the torpedoes field gives 3 icons, at 5, 10 and 15 pixels above the
      // chip's bottom. A negative difference draws none.
      const int32_t loads = GetUnitAttribute(u, ATTR_TORPEDO_ATTACK) - static_cast<int32_t>(r.torpedoes);
      for (int32_t k = 0; k < loads && k < 10; ++k) DrawIcon(27, x + 62, y + h - 5 - 5 * k);
    }
    if (r.hitValue > 0) {
      DrawSpriteById(-static_cast<int32_t>(kHitsPictureId), static_cast<float>(x + 19), static_cast<float>(y + 3),
                     &gClipRect, kWhite, 0.0f, 4000, 0, nullptr);
      char16_t n[16];
      WideCopyN(n, 16, u"-");
      DrawShadowedCentred(n, x + 35, y + 24);
    }
    if (r.experience == 1) DrawIcon(33, x + 65, y + 20);
    if (r.experience == 2) DrawIcon(32, x + 65, y + 20);
    const int32_t flag = CapabilityFlag(u);
    // Offsets -1 to -9 select tiles 48 to 56, for example 47 - (-3) = 50. Other values have no
    // tile and draw nothing.
    if (flag >= -9 && flag <= -1) DrawIcon(47 - flag, x + 65, y + 35);
  }
  if (UnitSupplyState(u) != 0) DrawIcon(23, x + 10, y + 49);
}

}  // namespace

// --- building, painting, closing ------------------------------------------------

void RefreshUnitBoxScreens() {
  // The third box is left out: it shows the battle display area and does not follow the selection.
  RefreshScreen(SCREEN_UNIT_BOX_1, false);
  RefreshScreen(SCREEN_UNIT_BOX_2, false);
}

// Can be called again on an open box to rebuild it, as AskDisbandUnit does. The record is filled
// first because the chip count and positions read below come from it.
void BuildUnitBox(int32_t slot) {
  const int32_t b = BoxOfSlot(slot);
  if (b < 0) return;
  if (b == 1 && gSelection.heldUnit != 0) {
    // Storing the held area gives AreaOfBox something to fall back on when the unit is dropped, so
    // the box stays on the same area.
    gUnitBoxes[1].area = static_cast<int32_t>(gSelection.heldArea);
    ShowScreen(SCREEN_MOVE_MODE);
  }
  FillUnitBox(static_cast<int32_t>(AreaOfBox(b)), b);
  LayoutScreens();
  SetCurrentScreen(slot);
  // The old buttons go first; otherwise a rebuild would add a second set with the same command
  // ids.
  DeleteButtons(0, slot);
  int32_t w = 0, h = 0;
  UnitChipSize(&w, &h);
  const UnitBoxRecord& box = gUnitBoxes[b];
  for (int32_t i = 0; i < box.chipCount; ++i) {
    MenuButton prepared{};
    // The command id carries both the box and the chip: chip 3 of the second box becomes 1000 * 2
    // + 3 = 2003. DrawUnitBoxChips reverses this, so the two must change together, and a box must
    // stay below 1000 chips.
    InitButton(1000 * (b + 1) + i, box.position[i].x, box.position[i].y, 0, u"", &prepared);
    prepared.x1 = box.position[i].x;
    prepared.y1 = box.position[i].y;
    prepared.x2 = prepared.x1 + w;
    prepared.y2 = prepared.y1 + h;
    // No state textures: the look of the button comes entirely from onDraw.
    for (int32_t& t : prepared.stateTexture) t = -1;
    for (int32_t& t : prepared.stateTextureId) t = 0;
    prepared.onClick = NoClick;
    prepared.onDraw = DrawUnitBoxChips;
    // The chip only draws: presses go on to the box's own mouse handler,
    // which tells left from right.
    prepared.state = BUTTON_STATE_DISABLED;
    CreateButton(&prepared, false);
  }
}

void PaintUnitBox(int32_t slot, int32_t) {
  SetCurrentScreen(slot);
  SetFontColour(kBlack);
  Rect clip{};
  SetClipToScreen(slot, &clip);
  // The frame sits 10 pixels inside the screen rectangle on all sides. It is painted before the
  // buttons so that the chips end up on top of it.
  Rect frame{clip.left + 10, clip.top + 10, clip.right - 10, clip.bottom - 10};
  DrawPopupFrame(&frame);
  RedrawScreenButtons(slot, false);
}

void CloseUnitBox(int32_t slot) {
  // The move mode screen is opened together with the second box, so it is hidden with that one and
  // left alone when another box closes.
  if (BoxOfSlot(slot) == 1) SetScreenLayerById(SCREEN_MOVE_MODE, 0);
  DeleteButtons(0, slot);
  ClearHelpTexts(slot, 0);
}

void DrawUnitBoxChips(MenuButton* button) {
  if (button == nullptr) return;
  const int32_t v = button->commandId;
  // Undoes the numbering of BuildUnitBox: 2003 gives box 1, then 2003 - 2000 = chip 3.
  const int32_t b = v >= 3000 ? 2 : v < 2000 ? 0 : 1;
  const int32_t i = v - 1000 * (b + 1);
  const UnitBoxRecord& box = gUnitBoxes[b];
  // The record can be refilled with fewer chips while older buttons still exist, so the index is
  // checked against the present count.
  if (i < 0 || i >= box.chipCount) return;
  const int32_t x = button->x1, y = button->y1;
  const uint32_t u = box.unit[i];
  // In a replay the unit slots are not consulted. The picture comes from the owner and type kept
  // in the box record, and everything that needs a live unit is skipped.
  const bool replay = gReplayScreenOpen != 0;
  const bool live = !replay && IsLiveUnit(u);
  int32_t picture = 0;
  if (replay) {
    picture = LookupUnitPicture(box.owner[i], box.type[i], 0, 2);
  } else {
    if (!live) return;
    picture = LookupUnitRecordPicture(static_cast<int32_t>(u), 2);
  }
  int32_t w = 0, h = 0;
  UnitChipSize(&w, &h);
  if (live && u == gSelection.heldUnit) {
    DrawFrame(Rect{x - 1, y - 1, x + w + 1, y + h + 1}, kYellow, &gClipRect, 0);
  }
  // All the early returns lie above this push, so it is matched by the PopFont at the end. A
  // return added further down would leave the font stack unbalanced.
  PushFont(SelectFont(kChipFont, false));
  SelectFont(kChipFont, true);
  const TextureRecord* record = picture > 0 ? TextureRecordOf(picture) : nullptr;
  if (record != nullptr && record->texture != nullptr) {
    // In the second box the chips other than the held unit's are faded, which makes the held one
    // stand out.
    const uint32_t colour = b == 1 && u != gSelection.heldUnit ? kSecondBoxFaded : kWhite;
    DrawSprite(record, static_cast<float>(x), static_cast<float>(y), &gClipRect, colour, 0.0f, 4000, 0, nullptr, 0, 0);
  } else if (live) {
    // Without a loaded picture a live unit is still recognisable by its type name.
    const uint32_t colour = GetFontColour();
    SetFontColour(kBlack);
    DrawTextAt(x, y, TypeName(box.type[i]), &gClipRect);
    SetFontColour(colour);
  }
  if (live) {
    const uint32_t nation = gUnits[u].nation;
    if (nation >= 1 && nation <= 49 &&
        (gShowNationApart[nation] != 0 || gUnits[u].kamikaze != 0 || PreferenceWord(PREF_UNIT_NATION_FLAGS) != 0)) {
      const TextureRecord* flags = TextureRecordOf(NationFlagTexture(nation));
      if (flags != nullptr && flags->texture != nullptr) {
        DrawSprite(flags, static_cast<float>(x + 28), static_cast<float>(y + 32), &gClipRect, kWhite, 0.0f, 1320, 0,
                   nullptr, 0, 0);
      }
    }
  }
  // The icon textures are looked up on the first draw that needs them, and again on later draws
  // for as long as they are not found. Until then the counts and markers are left out.
  if (gPopupIconFirst < 1) gPopupIconFirst = FindTexture(POPUP_ICON_FIRST_ID);
  if (gPopupIconFirst > 0) {
    DrawDigits(x + 2, y + 2, box.count[i], 0, 0, &gClipRect);
    if (live) DrawUnitMarkers(u, x, y, w, h);
    if (box.carrierNumber[i] > 0) {
      DrawIcon(28, x + 62, y + 49);
      DrawDigits(x + 62, y + 45, box.carrierNumber[i], 1, 2, &gClipRect);
    }
  }
  if (live && PreferenceWord(kPrefDiagnosticIds) != 0) {
    char16_t id[16];
    FormatN(16, id, u"%d", static_cast<int32_t>(u));
    const uint32_t colour = GetFontColour();
    SetFontColour(kWhite);
    DrawTextAt(x + w / 2 - TextWidth(id, -1) / 2, y + h / 2 - TextExtent(u"0", -1) / 2, id, &gClipRect);
    SetFontColour(colour);
  }
  PopFont();
}

// --- the mouse over the boxes ------------------------------------------------------

int32_t UnitBoxChipAt(int32_t x, int32_t y) {
  int32_t w = 0, h = 0;
  UnitChipSize(&w, &h);
  const UnitBoxRecord& box = gUnitBoxes[1];
  for (int32_t i = 0; i < box.chipCount; ++i) {
    const int32_t cx = box.position[i].x, cy = box.position[i].y;
    if (cx <= x && x < cx + w && cy <= y && y < cy + h) return i;
  }
  return -1;
}

int32_t ShowUnitTypeTip(int32_t, int32_t x, int32_t y, int32_t) {
  const int32_t i = UnitBoxChipAt(x, y);
  if (i >= 0) {
    gHoverUnit = gUnitBoxes[1].unit[i];
    FormatN(HOVER_TEXT_CHARACTERS, gHoverMainText, Text(u"@904@unit type: %s"), TypeName(gUnitBoxes[1].type[i]));
  } else {
    gHoverMainText[0] = 0;
  }
  // The tip is placed 20 pixels right of and below the pointer so that the pointer does not cover
  // it.
  gHoverX = x + 20;
  gHoverY = y + 20;
  gMapDirty = 1;
  return 0;
}

void ClearUnitBoxHover(int32_t, int32_t, int32_t) { gHoverUnit = 0; }

namespace {

// Makes the moves so far of the unit final.
void FixMovesSoFar(uint32_t unit) {
  // The floor becomes the index of the last step made: after 3 steps it is 2. Unit 0 is accepted
  // and ignored, so the result of CarrierOf can be passed in unchecked. A unit without steps keeps
  // its old floor.
  if (unit != 0 && gUnits[unit].moveSteps > 0) gUnits[unit].undoFloor = static_cast<int32_t>(gUnits[unit].moveSteps) - 1;
}

// A damaged unit uses up the click even when the supply for the repair is refused, so the result
// means "handled", not "repaired". SupplyUnit returning 0 is the success case.
bool TryRepair(uint32_t u) {
  if (u == 0 || gUnits[u].damage <= 0) return false;
  if (SupplyUnit(u, gUnits[u].area, 0, SUPPLY_MODE_REPAIR, true, false, 0, true) == 0) {
    RepairUnit(u);
    RefreshUnitBoxScreens();
    gMapDirty = 1;
  }
  return true;
}

// Puts the clicked unit ashore in the held unit's area. False means that it is not aboard anything
// or may not land there, and nothing has been changed by then, so ClickUnitBox can go on to
// TryLoad.
bool TryUnload(uint32_t u, uint32_t held) {
  const uint32_t carrier = CarrierOf(u);
  const uint32_t area = gSelection.heldArea;
  if (carrier == 0 || !IsMapArea(area) || gAreas[area].kind == AREA_KIND_SEA) return false;
  if (!CanUnitEnterArea(area, u, UnitCombatClass(u, 0), false, false)) return false;
  // A carrier air group may leave its ship only in an area of its own side, even where the general
  // entry check would let it in.
  if (gUnits[u].type == UNIT_CARRIER_AIRGROUP && gAreas[area].owner != gUnits[u].owner) return false;
  (void)held;
  gGameHooks.PlaySoundEntry(static_cast<int32_t>(gUnits[u].type), 9, 0, 1, 0);
  LoadOnto(0, u);
  UnitRecord& r = gUnits[u];
  const uint32_t at = r.area;
  // The exemption is set when the unit now stands on land owned by someone else, and cleared in
  // its own areas and at sea.
  r.supplyExempt = IsMapArea(at) && gAreas[at].kind != AREA_KIND_SEA && gAreas[at].owner != r.owner ? 1 : 0;
  if (gAreas[area].kind != 6 && gAreas[area].owner == r.owner) {
    r.placedArea = area;
    r.baseArea = area;
  }
  // Carrier and cargo both get their moves fixed, so that neither can be taken back to before the
  // unloading.
  FixMovesSoFar(carrier);
  FixMovesSoFar(u);
  RefreshScreen(SCREEN_UNIT_BOX_2, false);
  gMapDirty = 1;
  return true;
}

// CanBoard is asked before anything changes. The unit is then taken off its present carrier before
// it goes onto the held one, and its supply exemption ends once it is aboard.
void TryLoad(uint32_t u, uint32_t held) {
  if (u == 0 || CanBoard(held, u, true) == 0) return;
  LoadOnto(0, u);
  gUnits[u].supplyExempt = 0;
  LoadOnto(held, u);
  gGameHooks.PlaySoundEntry(static_cast<int32_t>(gUnits[u].type), 9, 0, 1, 0);
  TutorialCountPickUp(gUnits[u].type);
  FixMovesSoFar(CarrierOf(u));
  RefreshScreen(SCREEN_UNIT_BOX_2, false);
  gMapDirty = 1;
}

}  // namespace

int32_t ClickUnitBox(int32_t, int32_t x, int32_t y, int32_t) {
  const int32_t i = UnitBoxChipAt(x, y);
  if (i < 0) {
    PumpMessages();
    return 0;
  }
  PlayClickSound();
  // The unit is read before the drop and refresh below, so a change to the box's list cannot alter
  // which unit is picked up.
  const uint32_t u = gUnitBoxes[1].unit[i];
  if (gLeftPressed != 0) {
    if (u > 0 && IsLiveUnit(u) && (gGameHooks.EditModeActive() || gUnits[u].owner == gCurrentPlayer)) {
      // The unit in hand is put down where it is held, and its searched path discarded, before
      // another is picked up, because gSelection has room for just one.
      if (gSelection.heldUnit != 0) {
        gGameHooks.InvalidateUnitPath(gSelection.heldUnit);
        DropHeldUnit(gSelection.heldArea, false);
      }
      RefreshUnitBoxScreens();
      PickUpUnit(u, true);
    }
  } else if (gRightPressed != 0 && gSelection.heldUnit != 0 && IsLiveUnit(u)) {
    const uint32_t held = gSelection.heldUnit;
    // The order decides what a right press means: damage is dealt with first, then a unit already
    // aboard is put ashore, and loading is tried last.
    if (!TryRepair(u) && !TryUnload(u, held)) TryLoad(u, held);
  }
  PumpMessages();
  return 0;
}

// --- the game bar's unit commands ------------------------------------------------------

void AskDisbandUnit(int32_t) {
  const uint32_t unit = gSelection.heldUnit;
  if (!IsLiveUnit(unit)) return;
  const uint32_t type = gUnits[unit].type;
  if (type == UNIT_RAIL_LINE || type == UNIT_FACTORY || type == UNIT_RESOURCE) return;
  if (AskYesNo(Text(u"@4164@Disband this %s unit?"), TypeName(type)) == 0) return;
  // The area is kept because the selection is cleared below while the later calls still need it.
  const uint32_t area = gSelection.heldArea;
  // The message goes out before DeleteUnit, while the unit's record is still intact.
  gGameHooks.NetSendUnitDestroyed(unit, 1);
  DeleteUnit(unit, false, true);
  // Cleared before the boxes are rebuilt, since BuildUnitBox would otherwise take the second box's
  // area from the held unit and reopen the move mode screen.
  gSelection.heldUnit = 0;
  gSelection.heldArea = 0;
  MarkChipLayout(area);
  gNetHooks.NetSendAreaRecord(-1, area, 0);
  gGameHooks.RecomputeAreaStatus(0);
  const int32_t first = FindScreen(SCREEN_UNIT_BOX_1), second = FindScreen(SCREEN_UNIT_BOX_2);
  if (first > 0) BuildUnitBox(first);
  if (second > 0) BuildUnitBox(second);
  SetScreenLayerById(SCREEN_UNIT_BOX_2, 0);
  RefreshScreen(SCREEN_MOVE_MODE, false);
  gMapDirty = 1;
}

void AskReturnUnitToBase(int32_t) {
  const uint32_t unit = gSelection.heldUnit;
  if (!IsLiveUnit(unit)) return;
  const uint32_t area = gSelection.heldArea;
  // Applies to units whose type attribute is 1, and not to one already standing in its base area.
  if (GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT) != 1 || gUnits[unit].baseArea == area) return;
  const uint32_t type = gUnits[unit].type;
  if (FindEnemyUnit(1, gUnits[unit].owner, area) != 0) {
    ShowMessagePopup(Text(u"Cannot return this %s unit to base, combat required"), TypeName(type));
    return;
  }
  if (AskYesNo(Text(u"Return this %s unit to base?"), TypeName(type)) == 0) return;
  DropHeldUnit(area, false);
  const uint32_t base = gUnits[unit].baseArea;
  const uint32_t carrier = gUnits[unit].type == UNIT_CARRIER_AIRGROUP ? gUnits[unit].lastCarrierFleet : 0;
  // A carrier air group goes to the area of its last carrier if that is alive and on the map, and
  // other units go to their base. With base 120 and the carrier in area 45, home is 45, and the
  // group is loaded onto the carrier after it is placed.
  const uint32_t home = IsLiveUnit(carrier) && IsMapArea(gUnits[carrier].area) ? gUnits[carrier].area : base;
  if (IsMapArea(home) && home != area) {
    gInterfaceHooks.StartMoveAnimation(FindScreen(SCREEN_MAP), unit, area, home, 0, 0, nullptr);
    PlaceUnit(unit, home, false, true);
    if (home == gUnits[carrier].area && carrier != 0) LoadOnto(carrier, unit);
    gGameHooks.RecomputeAreaStatus(home);
  }
  gGameHooks.RecomputeAreaStatus(area);
  RefreshUnitBoxScreens();
  gMapDirty = 1;
}

namespace {

// Months 1 to 3 give winter, 4 to 6 spring, 7 to 9 summer and the rest autumn, so month 7 is "Su".
// Month 0 also falls under winter.
const char16_t* Season(uint32_t month) {
  if (month <= 3) return u"Wi";
  if (month <= 6) return u"Sp";
  if (month <= 9) return u"Su";
  return u"Fa";
}

// The format goes through the language table before the values are filled in, so a translation
// must keep the same placeholders in the same order. One piece holds at most 511 characters; the
// whole text has no such limit.
template <typename... Args>
void Append(std::u16string& text, const char16_t* format, const Args&... args) {
  char16_t piece[512];
  FormatN(512, piece, Text(format), args...);
  text += piece;
}

const char16_t* AreaName(uint32_t area) {
  return IsMapArea(area) ? ResolveTextId(gLanguageTable, gAreas[area].name, false) : u"";
}

}  // namespace

// Writes a terminated string whenever capacity is positive, empty for a unit number outside 1 to
// 11999. With a capacity of 0 or less the buffer is not touched.
void BuildUnitDetailText(uint32_t unit, char16_t* out, int32_t capacity) {
  if (capacity <= 0) return;
  out[0] = 0;
  if (unit < 1 || unit > 11999) return;
  const UnitRecord& u = gUnits[unit];
  std::u16string text;
  Append(text, u"Unit ID: %d ~  ~ ", static_cast<int32_t>(unit));
  Append(text, u" Type: %s ~ ", TypeName(u.type));
  Append(text, u" Player: %s ~ ", PlayerNameText(u.owner));
  Append(text, u" Nationality: %s ~ ", u.nation < NATION_SLOTS ? gNationNames[u.nation] : u"");
  if (u.experience == 0) Append(text, u" Experience: normal ~ ");
  if (u.experience == 1) Append(text, u" Experience: veteran ~ ");
  if (u.experience == 2) Append(text, u" Experience: elite ~ ");
  if (u.originArea != 0) {
    Append(text, u" ~ ");
    Append(text, u.builtFlag != 0 ? u" built: %s " : u" created: %s ", AreaName(u.originArea));
    if (u.originYear != 0) Append(text, u"(%s %d) ~ ", Season(u.originMonth), static_cast<int32_t>(u.originYear));
    else Append(text, u"(unknown date) ~ ");
  }
  if (u.repairArea != 0) {
    Append(text, u" repaired: %s (%s %d) ~ ", AreaName(u.repairArea), Season(u.repairMonth),
           static_cast<int32_t>(u.repairYear));
    Append(text, u.repairCount == 1 ? u" repaired %d time ~ " : u" repaired %d times ~ ",
           static_cast<int32_t>(u.repairCount));
  }
  const int32_t flag = CapabilityFlag(unit);
  // A negative flag means that CapabilityFlag has already accepted the type, nation and set, which
  // makes the set number computed below meaningful.
  if (flag < 0 && u.nation < NATION_SLOTS) {
    Append(text, u" ~ ");
    Append(text, u" National capabilities: ~");
    const uint32_t set = UNIT_SET_CAPABILITY + static_cast<uint32_t>(gNationCapabilitySet[u.nation]);
    bool first = true;
    for (uint32_t a = 1; a <= 16 && set < UNIT_SET_COUNT && u.type < UNIT_TYPE_SLOTS; ++a) {
      const int32_t value = gUnitTypes[u.type].sets[set][a];
      // An attribute is listed when the nation's set changes it and the unit's own value is above
      // zero, so changes to abilities the unit lacks do not appear. The %+d shows the sign, such
      // as +2 or -1.
      if (value == 0 || GetUnitAttribute(unit, a, false) <= 0) continue;
      if (!first) text += u", ";
      first = false;
      Append(text, u" %s %+d", ResolveTextId(gLanguageTable, gAttributeNames[a], false), value);
    }
  }
  // Text that does not fit is cut: a capacity of 10 keeps 9 characters and the terminator.
  const size_t n = std::min(text.size(), static_cast<size_t>(capacity - 1));
  std::copy_n(text.data(), n, out);
  out[n] = 0;
}

void UnitDetailText(int32_t) {
  const uint32_t unit = gSelection.heldUnit;
  if (unit < 1 || unit > 11999) return;
  static char16_t text[POPUP_TEXT_CHARACTERS];
  BuildUnitDetailText(unit, text, POPUP_TEXT_CHARACTERS);
  // Passed as an argument to %s, so a percent sign in a name is not read as a placeholder.
  ShowMessagePopup(u"%s", text);
}

void InstallUnitBoxes() {
  for (int32_t id = SCREEN_UNIT_BOX_1; id <= SCREEN_UNIT_BOX_3; ++id) {
    ScreenCallbackSet& set = gScreenCallbacks[id];
    set.OnDraw = PaintUnitBox;
    set.OnOpen = BuildUnitBox;
    set.OnClose = CloseUnitBox;
    // The first box gets no mouse callbacks: the handlers work on the second box's record and
    // would match its chips against the wrong list.
    if (id != SCREEN_UNIT_BOX_1) {
      set.OnMouseOver = ShowUnitTypeTip;
      set.OnMouseButton = ClickUnitBox;
      set.OnMouseAway = ClearUnitBoxHover;
    }
  }
}
