/*
 * Lays out the table of one unit type as rows of a single list widget, gCharacteristicsList, and
 * paints it. Opening the screen runs BuildUnitCharacteristics, which settles the type, loads the
 * art, empties the screen's buttons and help texts and then adds the player rows, the standard and
 * limit figures and the type buttons. Painting merely draws that list over the background. A click
 * on a type button stores the type in gCharacteristicsType and then refreshes the screen, in that
 * order. A row's value ties it to its help text and its click.
 */
#include "ui/screens/unit_characteristics.h"

#include <algorithm>
#include <random>

#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/media.h"
#include "engine/menu_buttons.h"
#include "engine/picture_sets.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/sound_table.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "game/records/records.h"
#include "game/records/unit_types.h"
#include "game/startup/map_geometry.h"
#include "game/state/state_queries.h"
#include "rules/economy/research.h"
#include "rules/turn/main_loop.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/front_end/save_load.h"
#include "ui/screens/production_screen.h"
#include "ui/screens/research_screen.h"

ListWidget gCharacteristicsList;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kBackgroundId = 48000;
constexpr uint32_t kButtonSheet = 48001;
constexpr uint32_t kButtonFrames = 48002;
constexpr uint32_t kSelectionFrame = 72001;
constexpr uint32_t kBeakerFirst = 59031;
constexpr uint32_t kBubbleFirst = 59037;
constexpr int32_t kSoundCategory = 29;
constexpr uint32_t kRowFlags = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;
// Column j starts at 162 + 67 x j, so the last one, j = 11, starts at 899. Numbers are centred in
// the first 43 pixels and the beaker stands directly after them.
constexpr int32_t kColumnLeft = 162, kColumnPitch = 67, kColumnWidth = 43;
// Player row r has its text top at 304 + 54 x r: 358 for r = 1 and 628 for r = 6. A seventh step
// gives 682, the height of the world standard line.
constexpr int32_t kRowTop = 304, kRowPitch = 54;
constexpr int32_t kStandardY = 682, kLimitY = 702;
constexpr int32_t kPhaseAllSides = 9, kPhaseReplay = 13;

// The beakers' bubbling frame is a picture, not a game event: it draws from
// its own generator and leaves the game's untouched.
std::minstd_rand gBubbleRandom{48000};

void LoadArt() {
  // The button frames are made last, so finding them means an earlier call got through. If the
  // sheet failed to load, the next opening tries again.
  if (FindTexture(kButtonFrames) > 0) return;
  LoadTextureFile(u"gui/unitchar.bmp", kBackgroundId, kColourKey, 0, true);
  if (const int32_t sheet = LoadTextureFile(u"gui/unitchar_but.bmp", kButtonSheet, kColourKey, 0, true); sheet > 0) {
    MakeSubTextureFrames(sheet, 81, 44, 5, 0, 0, PictureWidth(sheet), kButtonFrames, 1, 0, 0);
  }
}

uint32_t ShownType() {
  // Repairs the saved type in place: 0 or a number past the table becomes infantry, so the tables
  // indexed by type below are read within their bounds.
  if (gCharacteristicsType == 0 || gCharacteristicsType >= UNIT_TYPE_SLOTS) gCharacteristicsType = UNIT_INFANTRY;
  return gCharacteristicsType;
}

const char16_t* AttributeName(uint32_t a) { return a < ATTRIBUTE_COUNT ? gAttributeNames[a] : u""; }
const char16_t* TypeName(uint32_t type) { return type < UNIT_TYPE_SLOTS ? gUnitTypeNames[type] : u""; }

// The type's large picture (the unit boxes' 74 x 50 one).
int32_t TypePicture(uint32_t player, uint32_t type) {
  return LookupUnitPicture(static_cast<int32_t>(player), static_cast<int32_t>(type),
                           static_cast<int32_t>(PlayerHomeNation(player)), 2);
}

// A picture at a scale centred on (cx, cy) of the current row.
void AddCentredPicture(ListWidget* w, int32_t picture, int32_t scale, int32_t cx, int32_t cy) {
  // A scale of 4000 is full size: a 74 x 50 picture at 2000 measures 37 x 25, and its corner goes
  // 18 left of and 12 above the centre.
  const int32_t pw = PictureWidth(picture) * scale / 4000, ph = PictureHeight(picture) * scale / 4000;
  if (ListCell* cell = AddPictureCell(w, picture)) {
    cell->scale = scale;
    cell->x = cx - pw / 2;
    cell->y = cy - ph / 2;
  }
}

// A text centred in width pixels from x of the current row, its top at y.
ListCell* AddTextIn(ListWidget* w, const char16_t* text, int32_t x, int32_t width, int32_t y) {
  // The text goes in as the argument of %s, so a percent sign in it is not read as a format. The
  // width below is measured in the current font, so callers select theirs first.
  ListCell* cell = AddTextCell(w, u"%s", text);
  if (cell != nullptr) {
    cell->x = x + (width - TextWidth(text, -1)) / 2;
    cell->y = y;
  }
  return cell;
}

// Whether the viewing player may see the research under way of a player.
bool ResearchVisible(uint32_t player, uint32_t shown) {
  // Two players matter here: the own side is judged from the shown player, fog and stolen data
  // from the viewer. The indices are checked before gResearchDataStolen is read.
  const uint32_t viewer = gViewingPlayer;
  if (player == shown) return true;
  if (PlayerOptionWord(viewer, OPTION_FOG_OF_WAR) == 0 || gPhase == kPhaseAllSides) return true;
  if (SameSide(player, shown)) return true;
  if (viewer >= PLAYER_COUNT || player >= PLAYER_COUNT || gResearchDataStolen[viewer][player] == 0) return false;
  // Stolen data opens the beakers, except in the replay phase while the view is not the current
  // one.
  return !(gPhase == kPhaseReplay && gViewIsCurrent == 0);
}

void AddValue(int32_t screen, uint32_t player, uint32_t type, int32_t r, int32_t j, int32_t y) {
  const uint32_t attribute = CHARACTERISTICS_ATTRIBUTES[static_cast<size_t>(j)];
  const int32_t value = GetUnitLevel(player, type, attribute);
  // A level of 0 leaves the cell out altogether. AddBeakers makes the same test, so no beaker
  // stands beside a missing number.
  if (value <= 0) return;
  ListWidget* w = &gCharacteristicsList;
  const int32_t x = kColumnLeft + kColumnPitch * j;
  char16_t text[32];
  // The transport fleet packs two capacities into one cell, transport first: levels 8 and 3 read
  // 8/3.
  if (type == UNIT_TRANSPORT_FLEET && attribute == ATTR_AMPHIBIOUS_CAPACITY) {
    FormatN(32, text, u"%d/%d", GetUnitLevel(player, type, ATTR_TRANSPORT_CAPACITY), value);
  } else {
    FormatN(32, text, u"%d", value);
  }
  // The value is the key shared by the row and its help text: player row 2, column 5 gives
  // 3000205.
  const int32_t rowValue = CharacteristicsCellValue(r, j);
  SetRowColours(w, GetCurrentRow(w), 0, 0);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, rowValue);
  if (ListCell* cell = AddTextIn(w, text, x, kColumnWidth, y)) {
    // The colour follows the recorded advances, not a comparison with the world standard.
    if (gResearchAdvances[player][type][attribute] != 0) {
      // A cell's own colour holds in the states of its mask: all of them.
      cell->textColour = 0xFF8000D0u;
      cell->stateMask = (1u << LIST_STATES) - 1;
    }
  }
  RemeasureRow(w);
  SetHelpText(screen, rowValue, u"@1025@%s value.", AttributeName(attribute));
}

void AddBeakers(int32_t screen, uint32_t player, uint32_t shown, uint32_t type, int32_t r, int32_t j, int32_t y) {
  const uint32_t attribute = CHARACTERISTICS_ATTRIBUTES[static_cast<size_t>(j)];
  const int32_t gathered = GetResearchPoints(player, type, attribute);
  // With nothing gathered, no such attribute or no right to see it, no row is added, so neither
  // picture nor help text gives the research away.
  if (gathered <= 0 || GetUnitLevel(player, type, attribute) <= 0 || !ResearchVisible(player, shown)) return;
  const int32_t cost = ResearchCost(player, type, attribute, nullptr, nullptr);
  // The frame is 1 to 5, hence pictures 59032 to 59036; the four bubble pictures follow from
  // 59037.
  const int32_t frame = BeakerFrame(gathered, cost);
  ListWidget* w = &gCharacteristicsList;
  const int32_t x = kColumnLeft + kColumnPitch * j + kColumnWidth;
  // The first beaker's height serves for all five, so the gauge keeps the same top as it fills.
  const int32_t beakerH = PictureHeight(MinusId(kBeakerFirst + 1), 20);
  // Half a digit's height in the current font, which AddPlayerRows has selected.
  const int32_t middle = y + TextExtent(u"0", -1) / 2;
  const int32_t rowValue = CharacteristicsBeakerValue(r, j);
  SetRowColours(w, GetCurrentRow(w), x, middle - beakerH / 2);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, rowValue);
  AddPictureCell(w, MinusId(kBeakerFirst + static_cast<uint32_t>(frame)));
  RemeasureRow(w);
  SetHelpText(screen, rowValue, u"@1026@%s is being researched.", AttributeName(attribute));
  // The bubbles over it, animated by the frame pump.
  const uint32_t bubble = kBubbleFirst + static_cast<uint32_t>(gBubbleRandom() % 4);
  // The bubbles start 20 pixels above the beaker's top. Their rows share one value, so it does not
  // tell one beaker's bubbles from another's.
  SetRowColours(w, GetCurrentRow(w), x, middle - beakerH / 2 - 20);
  SetCurrentRowFlags(w, ROW_HAS_PICTURES);
  SetCurrentRowValue(w, CHARACTERISTICS_BUBBLE);
  AddPictureCell(w, MinusId(bubble));
  RemeasureRow(w);
}

void AddPlayerRows(int32_t screen, uint32_t shown, uint32_t type) {
  ListWidget* w = &gCharacteristicsList;
  SelectFont(1, true);
  for (int32_t r = 1; r <= 6; ++r) {
    // Rows count from 1, the turn order from 0. A slot without a valid player is skipped but keeps
    // its height, because y comes from r and not from the rows added.
    const uint32_t player = PlayerInOrder(static_cast<uint32_t>(r - 1));
    if (player == 0 || player >= PLAYER_COUNT) continue;
    const int32_t y = kRowTop + kRowPitch * r;
    if (const uint32_t chip = PairChipTexture(player, 0, 0, 0); chip != 0) {
      SetRowColours(w, GetCurrentRow(w), 0, 0);
      SetCurrentRowFlags(w, ROW_HAS_PICTURES);
      // The chip at 80 percent and the flag at 60 percent share the centre (100, y + 5), and the
      // flag is added second to lie on top. Without a chip there is no flag either.
      AddCentredPicture(w, static_cast<int32_t>(chip), 3200, 90 + 10, y + 5);
      // The side's flag on its chip tells the rows apart.
      if (const int32_t flag = NationFlagPicture(PlayerHomeNation(player)); flag != 0) {
        AddCentredPicture(w, flag, 2400, 90 + 10, y + 5);
      }
    }
    for (int32_t j = 0; j < static_cast<int32_t>(CHARACTERISTICS_ATTRIBUTES.size()); ++j) {
      AddValue(screen, player, type, r, j, y);
      AddBeakers(screen, player, shown, type, r, j, y);
    }
  }
}

// Adds up to two figures per column that depend on no player: the starting level and, 20 pixels
// lower, the limit in brackets. Either is left out unless it is above 0. The fonts are selected
// inside the loop because the two figures use different ones.
void AddStandardRow(int32_t screen, uint32_t type) {
  ListWidget* w = &gCharacteristicsList;
  for (int32_t j = 0; j < static_cast<int32_t>(CHARACTERISTICS_ATTRIBUTES.size()); ++j) {
    const uint32_t attribute = CHARACTERISTICS_ATTRIBUTES[static_cast<size_t>(j)];
    const int32_t x = kColumnLeft + kColumnPitch * j;
    char16_t text[32];
    if (const int32_t base = gResearchBase[type][attribute]; base > 0) {
      SelectFont(1, true);
      FormatN(32, text, u"%d", base);
      const int32_t value = CharacteristicsCellValue(7, j);
      SetRowColours(w, GetCurrentRow(w), 0, 0);
      SetCurrentRowFlags(w, kRowFlags);
      SetCurrentRowValue(w, value);
      AddTextIn(w, text, x, kColumnWidth, kStandardY);
      RemeasureRow(w);
      SetHelpText(screen, value, u"@1024@%s World Standard.", AttributeName(attribute));
    }
    if (const int32_t limit = gUnitTypes[type].sets[UNIT_SET_LIMIT][attribute]; limit > 0) {
      SelectFont(4, true);
      FormatN(32, text, u"(%d)", limit);
      const int32_t value = CharacteristicsCellValue(8, j);
      SetRowColours(w, GetCurrentRow(w), 0, 0);
      SetCurrentRowFlags(w, kRowFlags);
      SetCurrentRowValue(w, value);
      AddTextIn(w, text, x + 20, kColumnWidth, kLimitY);
      RemeasureRow(w);
      SetHelpText(screen, value, u"%s National Capability reduction lower limit", AttributeName(attribute));
    }
  }
}

void AddTypeButtons(int32_t screen, uint32_t viewer, uint32_t shownType) {
  ListWidget* w = &gCharacteristicsList;
  SelectFont(4, true);
  const int32_t faceW = PictureWidth(MinusId(kButtonFrames), 81), faceH = PictureHeight(MinusId(kButtonFrames), 44);
  for (size_t i = 0; i < CHARACTERISTICS_TYPES.size(); ++i) {
    const uint32_t type = CHARACTERISTICS_TYPES[i];
    // The first nine types fill the upper line and the other ten the lower: i = 9 starts again at
    // x = 64, y = 149, and i = 18 lands in column 9 at x = 874.
    const int32_t column = i < 9 ? static_cast<int32_t>(i) : static_cast<int32_t>(i) - 9;
    const int32_t value = CHARACTERISTICS_TYPE_FIRST + static_cast<int32_t>(type);
    SetRowColours(w, GetCurrentRow(w), 64 + 90 * column, i < 9 ? 95 : 149);
    SetCurrentRowFlags(w, kRowFlags);
    SetCurrentRowValue(w, value);
    SetCurrentRowCallback(w, ShowCharacteristicsOf);
    AddPictureCells(w, MinusId(kButtonFrames), 5, 0, 0);
    if (const int32_t picture = TypePicture(viewer, type); picture > 0) {
      AddCentredPicture(w, picture, 2000, faceW / 2, faceH / 2);
    }
    // The red frame has a mask for states 2 and 3 alone. The shown type's row is put into state 2
    // further down and so wears it.
    if (ListCell* frame = AddPictureCell(w, MinusId(kSelectionFrame))) {
      frame->pictureColour = 0xFFFF0000u;
      frame->x = -3;
      frame->y = -3;
      frame->stateMask = (1u << 2) | (1u << 3);
    }
    RemeasureRow(w);
    SetHelpText(screen, value, u"@1027@View %s", TypeName(type));
    if (type == shownType) {
      SetCurrentRowTag(w, 1);
      SetCurrentRowState(w, 2);
    }
  }
  if (const int32_t picture = TypePicture(viewer, shownType); picture > 0) {
    SetRowColours(w, GetCurrentRow(w), 0, 0);
    SetCurrentRowFlags(w, ROW_HAS_PICTURES);
    AddCentredPicture(w, picture, 4000, 105, 308);
  }
}

}  // namespace

void BuildUnitCharacteristics(int32_t screen) {
  const uint32_t shown = EconomyShownPlayer();
  const uint32_t type = ShownType();
  SetCurrentScreen(screen);
  LoadArt();
  // Stopped before it is started, so that building the screen again while it is open does not
  // leave two loops playing.
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  PlaySoundEntry(kSoundCategory, 4, 0, 1, SOUND_LOOP_FOREVER);
  // The old buttons and help texts go first, since the functions below register new help texts as
  // they add their rows.
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  ListWidget* w = &gCharacteristicsList;
  PrepareList(w, screen, ScreenRectOf(screen), 512, 0xFF000000u);
  // The game bar covers the top 50 pixels: the exit button stands under it.
  AddExitRow(w, 974, 50, EXIT_PICTURE_BOTTOM, kRowFlags, CloseCharacteristics);
  SetHelpText(screen, EXIT_BUTTON_VALUE, u"%s", u"@1023@Exit Unit Characteristics screen");
  AddPlayerRows(screen, shown, type);
  AddStandardRow(screen, type);
  AddTypeButtons(screen, gViewingPlayer, type);
}

void PaintUnitCharacteristics(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  SetFontColour(0xFFF0F0F0u);
  PaintScreenBackground(screen, kBackgroundId);
  DrawListWidget(&gCharacteristicsList, false);
}

// Ends the endless sound that the build started, which would otherwise play on over the next
// screen. The list and the textures stay.
void CloseUnitCharacteristics(int32_t screen) {
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
}

void ShowCharacteristicsOf(int32_t value) {
  // 1012 gives type 12. A value outside the table leaves the type as it was, though the screen is
  // still refreshed.
  const int32_t type = value - CHARACTERISTICS_TYPE_FIRST;
  if (type >= 1 && type < static_cast<int32_t>(UNIT_TYPE_SLOTS)) gCharacteristicsType = static_cast<uint32_t>(type);
  RefreshScreen(SCREEN_UNIT_CHARACTERISTICS, false);
  RedrawScreens(0, 1);
}

void CloseCharacteristics(int32_t) {
  SetScreenLayerById(SCREEN_UNIT_CHARACTERISTICS, 0);
  // The map and the game bar are brought back if hidden, so that closing this screen leads back to
  // play.
  if (!IsScreenShown(SCREEN_MAP)) ShowScreen(SCREEN_MAP);
  if (!IsScreenShown(SCREEN_GAME_BAR)) ShowScreen(SCREEN_GAME_BAR);
  RedrawScreens(0, 1);
}

void InstallUnitCharacteristics() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_UNIT_CHARACTERISTICS];
  set.OnDraw = PaintUnitCharacteristics;
  set.OnOpen = BuildUnitCharacteristics;
  set.OnClose = CloseUnitCharacteristics;
  set.OnMouseOver = ShowHoverHelp;
}

void ResetUnitCharacteristics() { DestroyListWidget(&gCharacteristicsList); }
