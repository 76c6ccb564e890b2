/*
 * Shows the nations as a sortable table of 50-pixel bands under a header with sort buttons, and
 * beside it two war readiness gauges with their thresholds. BuildPoliticalStatus fills two lists
 * from the game's records: one for header and gauges, one for the table. Each table cell is a row
 * of its own that carries its column as group, its band's slot and a sort value, and
 * ArrangeGroupedRows orders the bands by the open column once all rows exist. The sort column
 * lives in gSortColumn and the direction in the nation list, so both outlast a rebuild. The build
 * also starts a sound loop that closing the screen has to stop.
 */
#include "ui/screens/political_status.h"

#include <algorithm>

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
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/hooks/net_hooks.h"
#include "rules/politics/neutral_nations.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/screens/political_events.h"

ListWidget gPoliticalHeaderList;
ListWidget gPoliticalNationList;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kBackgroundId = 57000;
constexpr uint32_t kButtonSheet = 57001;
constexpr uint32_t kCountryFrames = 57010;
// Twenty-five frames, five for each display position: position 2 starts at 57025. The alliance
// frames follow directly at 57040.
constexpr uint32_t kPlayerFrames = 57015;
constexpr uint32_t kAllianceFrames = 57040;
constexpr uint32_t kBritishFrames = 57045;
constexpr uint32_t kTradeColumnFrames = 57050;
constexpr uint32_t kTradeFrames = 57055;
constexpr uint32_t kDashPicture = 57303;
constexpr uint32_t kWarPicture = 57304;
constexpr uint32_t kPossibleWarPicture = 57305;
constexpr uint32_t kWarningPicture = 57306;
constexpr uint32_t kLeaningGauge = 57307;
constexpr uint32_t kArrowSheet = 57308;
constexpr uint32_t kArrow = 57309;
constexpr uint32_t kMarker = 57310;
constexpr uint32_t kPointer = 57311;
constexpr uint32_t kEventsSheet = 86000;
// The second row of frames on the sheet; the events screen uses the first row, from 86001, for its
// return button.
constexpr uint32_t kEventsFrames = 86006;
constexpr int32_t kFlagWidth = 60;
constexpr int32_t kFlagHeight = 35;
constexpr int32_t kSoundCategory = 30;
constexpr int32_t kTableTop = 139;
constexpr int32_t kTableBottom = 735;
constexpr int32_t kBand = 50;
// The screen y of readiness 0 on each gauge; higher values lie further up, at a smaller y.
constexpr int32_t kUsZero = 348;
constexpr int32_t kSovietZero = 672;
constexpr int32_t kGaugeX = 946;
constexpr int32_t kMarksX = 788;
// The least distance in pixels between two neighbouring threshold rows, so that their labels do
// not overlap.
constexpr int32_t kMinMarkGap = 18;
constexpr uint32_t kVichyFrance = 22;
constexpr int32_t kPhaseMovement = 2;
constexpr uint32_t kRowFlags = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;

// The header buttons' places, in the order of the fixed display positions.
constexpr int32_t kPlayerButtonX[5] = {295, 362, 428, 495, 562};
constexpr int32_t kPlayerButtonWidth = 66;
// The alliance column (its button's width) and the trade column.
constexpr int32_t kStateX = 629, kStateWidth = 103;
// The trade column spans 246 to 294 and ends just before the first player button at 295. Its left
// edge also limits the width of the nation names.
constexpr int32_t kTradeX = 246, kTradeWidth = 48;

// In the order of the display positions, because AddHeader takes texts and button places with the
// same index.
const char16_t* const kSortHelp[5] = {u"@1052@Sort by Germany.", u"@1053@Sort by Japan.",
                                      u"@1054@Sort by the Soviet Union.", u"@1055@Sort by China.",
                                      u"@1056@Sort by Western Allies."};
// Indexed directly by a nation's leaning, 0 to 6; kPostWarLeaningHelp must keep the same length
// and order.
const char16_t* const kLeaningHelp[7] = {u"@4227@Axis",          u"@4228@Pro-Axis",  u"@4229@Leaning Axis",
                                         u"@4230@Neutral",       u"@4231@Leaning Allied", u"@4232@Pro-Allied",
                                         u"@4233@Allied"};
const char16_t* const kPostWarLeaningHelp[7] = {u"@4234@Soviet",         u"@4235@Pro-Soviet", u"@4236@Leaning Soviet",
                                                u"@4237@Neutral",        u"@4238@Leaning Allied", u"@4239@Pro-Allied",
                                                u"@4240@Allied"};

// Survives closing the screen, so the table opens again with the last chosen order until
// ResetPoliticalStatus.
int32_t gSortColumn = POLITICAL_SORT_COUNTRY;

// The key has to name the same category and entry that BuildPoliticalStatus plays.
void StopLoop() { StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0))); }

void LoadArt() {
  // One texture is tested from each of the three cut sheets. The events frames alone would not do,
  // since the events screen can have made them before this screen was ever opened.
  if (FindTexture(kTradeFrames) > 0 && FindTexture(kPointer) > 0 && FindTexture(kEventsFrames) > 0) return;
  LoadTextureFile(u"gui/polstatus.bmp", kBackgroundId, kColourKey, 0, true);
  if (const int32_t sheet = LoadTextureFile(u"gui/polstat_but.bmp", kButtonSheet, kColourKey, 0, true); sheet > 0) {
    const int32_t w = PictureWidth(sheet);
    MakeSubTextureFrames(sheet, 132, 49, 5, 0, 0, w, kCountryFrames, 0, 0, 0);
    MakeSubTextureFrames(sheet, 66, 49, 25, 182, 100, w, kPlayerFrames, 0, 0, 0);
    MakeSubTextureFrames(sheet, 103, 50, 5, 0, 300, w, kAllianceFrames, 0, 0, 0);
    MakeSubTextureFrames(sheet, 66, 49, 5, 0, 402, w, kBritishFrames, 0, 0, 0);
    MakeSubTextureFrames(sheet, 48, 49, 5, 0, 452, w, kTradeColumnFrames, 0, 0, 0);
    MakeSubTextureFrames(sheet, 28, 28, 5, 245, 452, w, kTradeFrames, 0, 0, 0);
  }
  const struct {
    const char16_t* file;
    uint32_t id;
  } marks[] = {{u"gui/neutral.tga", 57300}, {u"gui/axis.tga", 57301},        {u"gui/allies.tga", 57302},
               {u"gui/dash.tga", kDashPicture}, {u"gui/war.tga", kWarPicture}, {u"gui/poswar.tga", kPossibleWarPicture},
               {u"gui/warold.tga", kWarningPicture}, {u"gui/leangauge.tga", kLeaningGauge}};
  for (const auto& m : marks) LoadTextureFile(m.file, m.id, kColourKey, 0, true);
  if (const int32_t sheet = LoadTextureFile(u"gui/arrowindicators.tga", kArrowSheet, kColourKey, 0, true); sheet > 0) {
    // The rectangles are left, top, right and bottom: the arrow is 22 by 27, the marker 11 by 12
    // and the pointer 13 wide. The second arguments of PictureWidth and PictureHeight further down
    // repeat these sizes and should change with them.
    CreateSubTexture(sheet, Rect{3, 2, 25, 29}, kArrow);
    CreateSubTexture(sheet, Rect{42, 10, 53, 22}, kMarker);
    CreateSubTexture(sheet, Rect{74, 10, 87, 21}, kPointer);
  }
  if (const int32_t sheet = LoadTextureFile(u"gui/polevent_but.bmp", kEventsSheet, kColourKey, 0, true); sheet > 0) {
    const int32_t w = PictureWidth(sheet);
    // Cutting the first row here as well lets the events screen find its status return button
    // ready.
    MakeSubTextureFrames(sheet, 48, 46, 5, 0, 0, w, 86001, 0, 0, 0);
    MakeSubTextureFrames(sheet, 48, 46, 5, 0, 47, w, kEventsFrames, 0, 0, 0);
  }
}


// Once the Soviets stand on side 1, the side otherwise labelled Axis, the leanings are named after
// them instead.
bool PostWar() { return gAllyList[PLAYER_SOV] == 1; }
// Position 0 means the player has no place in the turn order.
bool InTurnOrder(uint32_t p) { return PlayerOrderPosition(p) != 0; }
// Side 1 is the Axis alliance and side 2 the Allied one; a player out of range gives 0, which
// matches neither.
uint32_t SideOf(uint32_t p) { return p < PLAYER_COUNT ? gAllyList[p] : 0; }
const char16_t* NationName(uint32_t n) { return n < NATION_SLOTS ? gNationNames[n] : u""; }

// The result is used as a picture directly, whereas the texture ids of this screen go through
// MinusId first.
int32_t FactoryPicture(uint32_t player) { return LookupUnitPicture(static_cast<int32_t>(player), 18, 0, 0); }

// Starts a row at (x, y) of the list with the value, the flags and, for the
// nation table, the row group (column) and slot (band) with its sort value.
void StartRow(ListWidget* w, int32_t x, int32_t y, int32_t value, uint32_t flags) {
  SetRowColours(w, GetCurrentRow(w), x, y);
  SetCurrentRowFlags(w, flags);
  // Threshold rows pass 0 and so get no value.
  if (value != 0) SetCurrentRowValue(w, value);
}

// A scale of 4000 is full size, so 2000 draws at half and 3200 at four fifths. The offsets count
// from the row's corner. The result is null for picture 0 or when no cell could be added, so
// callers must test it before use.
ListCell* AddScaledPicture(ListWidget* w, int32_t picture, int32_t scale, int32_t x, int32_t y) {
  ListCell* cell = picture != 0 ? AddPictureCell(w, picture) : nullptr;
  if (cell != nullptr) {
    cell->scale = scale;
    cell->x = x;
    cell->y = y;
  }
  return cell;
}

ListCell* AddText(ListWidget* w, const char16_t* text, int32_t x, int32_t y) {
  // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
  // is.
  ListCell* cell = AddTextCell(w, u"%s", text);
  if (cell != nullptr) {
    cell->x = x;
    cell->y = y;
  }
  return cell;
}

// --- header ---

void AddSortButton(int32_t screen, int32_t x, uint32_t frames, int32_t column, const char16_t* help, bool disabled) {
  // The column number is also the row's value, the key of its help text and the argument
  // SortPoliticalStatus receives on a click.
  ListWidget* w = &gPoliticalHeaderList;
  StartRow(w, x, 86, column, kRowFlags);
  AddPictureCells(w, MinusId(frames), 5, 0, 0);
  SetCurrentRowCallback(w, SortPoliticalStatus);
  SetHelpText(screen, column, u"%s", help);
  if (gSortColumn == column) SetCurrentRowState(w, 2);
  // Set after state 2, so a player outside the turn order shows as disabled even when the table is
  // sorted by that column.
  if (disabled) SetCurrentRowState(w, 4);
}

void AddHeader(int32_t screen) {
  SelectFont(4, true);
  AddSortButton(screen, 112, kCountryFrames, POLITICAL_SORT_COUNTRY, u"@1051@Sort by country.", false);
  for (int32_t pos = 0; pos < 5; ++pos) {
    const uint32_t p = PlayerAtDisplayPos(pos);
    // Groups and frames follow the display position, not the player number; AddRelationCells
    // converts in the same way so that its cells fall into the column of the right button.
    uint32_t frames = kPlayerFrames + 5 * static_cast<uint32_t>(pos);
    if (p == PLAYER_UN && PreferenceWord(PREF_BRITISH_GRAPHICS) == 0) frames = kBritishFrames;
    AddSortButton(screen, kPlayerButtonX[pos], frames, POLITICAL_SORT_FIRST_PLAYER + pos, kSortHelp[pos],
                  !InTurnOrder(p));
  }
  AddSortButton(screen, kStateX, kAllianceFrames, POLITICAL_SORT_STATE, u"@1057@Sort by Alliance/Neutral state.",
                false);
  AddSortButton(screen, kTradeX, kTradeColumnFrames, POLITICAL_SORT_TRADE, u"@4225@Sort by can trade with.", false);
  ListWidget* w = &gPoliticalHeaderList;
  StartRow(w, 0, 89, POLITICAL_EVENTS_BUTTON, kRowFlags);
  AddPictureCells(w, MinusId(kEventsFrames), 5, 0, 0);
  SetCurrentRowCallback(w, OpenPoliticalEventsFromStatus);
  SetHelpText(screen, POLITICAL_EVENTS_BUTTON, u"%s", u"@4226@Go to political events screen.");
}

// One arrow with its value at the gauge; the label's y comes back.
void AddArrow(int32_t value, int32_t zeroY, int32_t rowValue, int32_t labelY) {
  ListWidget* w = &gPoliticalHeaderList;
  const int32_t y = ReadinessGaugeY(zeroY, value);
  const int32_t arrowH = PictureHeight(MinusId(kArrow), 27);
  TexelPoint opaque{};
  GetOpaqueExtent(&opaque, MinusId(kArrow));
  // The label starts after the arrow's visible part; without an opaque extent the whole picture's
  // width is used.
  const int32_t right = opaque.x > 0 ? opaque.x : PictureWidth(MinusId(kArrow), 22);
  char16_t text[32];
  FormatN(32, text, u"%d", value);
  StartRow(w, kGaugeX, y - arrowH / 2, rowValue, ROW_HAS_PICTURES | ROW_HAS_TEXT);
  AddScaledPicture(w, MinusId(kArrow), 4000, 0, 0);
  // Cell offsets count from the row's top, so the label's screen y is converted. With y and labelY
  // at 300 and a 27-pixel arrow the row starts at 287; a 14-pixel text then gets offset 6 and is
  // centred on 300.
  AddText(w, text, right + 5, labelY - (y - arrowH / 2) - TextExtent(text, -1) / 2);
}

// Element 0 is the exact readiness, 1 and 2 are the low and high estimates. The two estimates
// appear only when the viewing player has fog of war on, is not on side 2 and the estimates
// differ; otherwise a single arrow shows the exact value.
void AddReadiness(int32_t side, const uint32_t (&wr)[3], int32_t zeroY) {
  SelectFont(2, true);
  const bool ranged = PlayerOptionWord(gViewingPlayer, OPTION_FOG_OF_WAR) != 0 && SideOf(gViewingPlayer) != 2 &&
                      wr[1] != wr[2];
  if (!ranged) {
    const int32_t v = static_cast<int32_t>(wr[0]);
    AddArrow(v, zeroY, PoliticalReadinessValue(side, 0), ReadinessGaugeY(zeroY, v));
    return;
  }
  const int32_t low = static_cast<int32_t>(wr[1]), high = static_cast<int32_t>(wr[2]);
  const int32_t lowY = ReadinessGaugeY(zeroY, low);
  const int32_t lineH = TextExtent(nullptr, -1);
  int32_t highY = ReadinessGaugeY(zeroY, high);
  // Keeps the two labels a line apart: with lowY 200, a line of 14 and highY 195, the high label
  // moves up to 186. Only the label moves; AddArrow works out the arrow's own place from the
  // value.
  if (highY > lowY - lineH) highY = lowY - lineH;
  AddArrow(low, zeroY, PoliticalReadinessValue(side, 1), lowY);
  AddArrow(high, zeroY, PoliticalReadinessValue(side, 2), highY);
}

// The three thresholds of a side beside its gauge: the value, the level it
// brings (the factory picture and "x N") or the war mark, and a marker on
// the gauge.
void AddThresholds(uint32_t player, const uint16_t* thresholds, const uint8_t* levels, int32_t zeroY) {
  // The thresholds must come in rising order, because each row is placed above the one before it.
  ListWidget* w = &gPoliticalHeaderList;
  SelectFont(4, true);
  // Far below any screen position, so the first threshold is never moved.
  int32_t previous = 1 << 30;
  for (int32_t k = 0; k < 3; ++k) {
    int32_t y = ReadinessGaugeY(zeroY, thresholds[k]);
    // With the previous row at 300 and this one at 290, the row moves up to 282.
    if (y > previous - kMinMarkGap) y = previous - kMinMarkGap;
    previous = y;
    char16_t text[32];
    FormatN(32, text, u"%d", static_cast<int32_t>(thresholds[k]));
    const int32_t h = TextExtent(text, -1);
    StartRow(w, kMarksX, y, 0, ROW_HAS_PICTURES | ROW_HAS_TEXT);
    AddText(w, text, 0, -h / 2);
    int32_t x = TextWidth(text, -1) + 4;
    // The middle threshold is the one that brings war, so it shows the war mark and its entry in
    // levels is not read.
    if (k == 1) {
      const int32_t ph = PictureHeight(MinusId(kWarningPicture)) / 2;
      AddScaledPicture(w, MinusId(kWarningPicture), 2000, x, -ph / 2);
    } else {
      const int32_t factory = FactoryPicture(player);
      const int32_t ph = PictureHeight(factory) / 2;
      AddScaledPicture(w, factory, 2000, x, -ph / 2);
      FormatN(32, text, u"x %d", static_cast<int32_t>(levels[k]));
      AddText(w, text, x + 44, -h / 2);
    }
    const int32_t mh = PictureHeight(MinusId(kMarker), 12);
    // The marker's right edge lies 130 pixels into the row, at x 918, just left of the gauge
    // arrows at 946.
    AddScaledPicture(w, MinusId(kMarker), 4000, 130 - PictureWidth(MinusId(kMarker), 11), -mh / 2);
  }
}

// --- nation table ---

struct Band {
  uint32_t nation;
  int32_t slot;
  int32_t top;
};

// All table cells start here, so each row carries its band's slot and the cells of one nation stay
// together when the bands are sorted.
void StartBandRow(const Band& b, int32_t x, int32_t y, int32_t value, uint32_t flags, int32_t column, int32_t sort) {
  StartRow(&gPoliticalNationList, x, b.top + y, value, flags);
  SetRowGroup(&gPoliticalNationList, column, b.slot, sort);
}

void AddNameCell(int32_t screen, const Band& b) {
  ListWidget* w = &gPoliticalNationList;
  const uint32_t n = b.nation;
  const NationRecord& nation = gNations[n];
  StartBandRow(b, 0, 0, PoliticalNameValue(n), ROW_HAS_PICTURES | ROW_HAS_TEXT, POLITICAL_SORT_COUNTRY,
               static_cast<int32_t>(n));
  const int32_t flag = NationFlagPicture(n);
  const int32_t fw = PictureWidth(flag, kFlagWidth), fh = PictureHeight(flag, kFlagHeight);
  // At four fifths of its size a 60-pixel flag is 48 wide; fw * 2 / 5 is half of that, 24, so the
  // flag runs from 116 to 164, centred on 140.
  AddScaledPicture(w, flag, 3200, 140 - fw * 2 / 5, (kBand - fh) * 2 / 5);
  char16_t name[FORMAT_BUFFER_SIZE];
  if (nation.controller == PLAYER_NEU) {
    // A neutral nation shows its status number in brackets after the name.
    FormatN(FORMAT_BUFFER_SIZE, name, u"%s (%d)", NationName(n), static_cast<int32_t>(gNeutralStatus.status[n]));
  } else {
    FormatN(FORMAT_BUFFER_SIZE, name, u"%s", NationName(n));
  }
  // The name on the first line (two when it is too wide for the column),
  // the factory multiplier under it.
  const int32_t textX = 140 + fw * 2 / 5 + 6;
  const int32_t lineH = TextExtent(nullptr, -1);
  // A name too wide for the column breaks at its last space that lets the
  // first part fit (a single long word stays whole).
  const int32_t room = kTradeX + (kTradeWidth - 28) / 2 - 2 - textX;
  char16_t second[FORMAT_BUFFER_SIZE] = {};
  if (TextWidth(name, -1) > room) {
    for (int32_t i = WideLength(name) - 1; i > 0; --i) {
      if (name[i] != u' ') continue;
      // The name is cut at this space for measuring. If the first part is still too wide, the
      // space is put back below and the search goes on to the left.
      name[i] = 0;
      if (TextWidth(name, -1) <= room) {
        WideCopyN(second, FORMAT_BUFFER_SIZE, name + i + 1);
        break;
      }
      name[i] = u' ';
    }
  }
  const int32_t count = second[0] != 0 ? 2 : 1;
  // Centres the name lines and the factory line in the band. With a line height of 14, one name
  // line starts at 10 and two start at 2.
  int32_t y = (kBand - (count + 1) * (lineH + 1)) / 2;
  for (int32_t i = 0; i < count; ++i, y += lineH + 1) AddText(w, i == 0 ? name : second, textX, y);
  // The picture is that of the player whose turn it is, not of the nation's controller. After the
  // loop, y is already at the line below the name.
  const int32_t factory = FactoryPicture(gCurrentPlayer);
  const int32_t ph = PictureHeight(factory) / 2;
  AddScaledPicture(w, factory, 2000, textX, y + (lineH - ph) / 2);
  char16_t times[32];
  // A negative multiplier is shown as 0.
  FormatN(32, times, u"x %d", std::max(nation.factoryMultiplier, 0));
  AddText(w, times, textX + PictureWidth(factory) / 2 + 3, y);
  SetHelpText(screen, PoliticalNameValue(n), u"%s", NationName(n));
}

// Adds one mark for each player in the turn order. The sort values rank friendly 1, possible enemy
// 2 and at war 3, so sorting by a player groups the nations by their relation to that player.
void AddRelationCells(int32_t screen, const Band& b) {
  const uint32_t n = b.nation;
  const uint32_t controller = gNations[n].controller;
  for (uint32_t p = 1; p <= 5; ++p) {
    if (!InTurnOrder(p)) continue;
    const int32_t pos = DisplayPosOfPlayer(p);
    // The position indexes the five button places, so anything outside 0 to 4 is skipped.
    if (pos < 0 || pos > 4) continue;
    uint32_t picture = kPossibleWarPicture;
    int32_t sort = 2;
    const char16_t* help = u"@1059@%s is a potential enemy of %s";
    uint32_t tint = 0xFFFFFFFFu;
    // Tested before the war flag, so a nation on the player's own side shows the dash whatever
    // atWar says.
    if (SameSide(p, controller)) {
      picture = kDashPicture;
      sort = 1;
      help = u"@1060@%s is friendly to %s";
    } else if (gNations[n].atWar[p] != 0) {
      picture = kWarPicture;
      sort = 3;
      help = u"@1058@%s is at war with %s";
      tint = kRed;
    }
    const int32_t value = PoliticalRelationValue(n, p);
    const int32_t pw = PictureWidth(MinusId(picture), 30), ph = PictureHeight(MinusId(picture), 30);
    StartBandRow(b, kPlayerButtonX[pos] + (kPlayerButtonWidth - pw) / 2, (kBand - ph) / 2, value, ROW_HAS_PICTURES,
                 POLITICAL_SORT_FIRST_PLAYER + pos, sort);
    if (ListCell* cell = AddScaledPicture(&gPoliticalNationList, MinusId(picture), 4000, 0, 0)) {
      cell->pictureColour = tint;
    }
    SetHelpText(screen, value, help, PlayerNameText(p), NationName(n));
  }
}

void AddStateCell(int32_t screen, const Band& b) {
  ListWidget* w = &gPoliticalNationList;
  const uint32_t n = b.nation;
  const uint32_t controller = gNations[n].controller;
  const int32_t value = PoliticalStateValue(n);
  const int32_t centreX = kStateX + kStateWidth / 2;
  if (controller != PLAYER_NEU) {
    std::vector<int32_t> chips;
    for (uint32_t i = 0; i < PLAYER_COUNT; ++i) {
      const uint32_t p = PlayerInOrder(i);
      // Walks the turn order, so the chips of an alliance stand in the order in which its players
      // move.
      if (p == 0 || p == PLAYER_NEU || p >= PLAYER_COUNT || !SameSide(p, controller)) continue;
      if (const int32_t chip = static_cast<int32_t>(PairChipTexture(p, 0, 0, 0)); chip > 0) chips.push_back(chip);
    }
    const uint32_t side = SideOf(controller);
    // The neutrals' sort values run from 0 to 4 by leaning; -1 and 5 put the Axis nations at one
    // end and the Allied ones at the other.
    const int32_t sort = side == 1 ? -1 : side == 2 ? 5 : 2;
    // Half-size chips 20 pixels apart, centred in the column.
    const int32_t chipW = chips.empty() ? 0 : PictureWidth(chips[0]) / 2;
    const int32_t chipH = chips.empty() ? 0 : PictureHeight(chips[0]) / 2;
    // Three chips that are 30 pixels wide when halved span 30 + 2 * 20 = 70, so the row starts 35
    // left of the column's centre.
    const int32_t span = chips.empty() ? 0 : chipW + 20 * (static_cast<int32_t>(chips.size()) - 1);
    StartBandRow(b, centreX - span / 2, (kBand - chipH) / 2, value, ROW_HAS_PICTURES, POLITICAL_SORT_STATE, sort);
    for (size_t k = 0; k < chips.size(); ++k) AddScaledPicture(w, chips[k], 2000, 20 * static_cast<int32_t>(k), 0);
    const char16_t* help = side == 1 ? u"@4241@Axis Alliance" : side == 2 ? u"@4242@Allied Alliance" : u"";
    if (help[0] != 0) SetHelpText(screen, value, u"%s", help);
    return;
  }
  const uint32_t leaning = gNeutralStatus.leaning[n];
  // Seven leanings share five marks: 0 and 1 both give the first, 5 and 6 both the last.
  const int32_t k = std::clamp(static_cast<int32_t>(leaning) - 1, 0, 4);
  const uint32_t neutralSide = SideOf(PLAYER_NEU);
  // If the neutral player itself belongs to a side, its nations sort with that side and not by
  // leaning.
  const int32_t sort = neutralSide == 1 ? -1 : neutralSide == 2 ? 5 : k;
  const int32_t gw = PictureWidth(MinusId(kLeaningGauge), 110), gh = PictureHeight(MinusId(kLeaningGauge), 50);
  StartBandRow(b, centreX - gw / 2, (kBand - gh) / 2, value, ROW_HAS_PICTURES, POLITICAL_SORT_STATE, sort);
  AddScaledPicture(w, MinusId(kLeaningGauge), 4000, 0, 0);
  // The pointer under the gauge's mark of the leaning.
  const int32_t pw = PictureWidth(MinusId(kPointer), 13);
  // The marks are 18 pixels apart, the first at 21. Leaning 3 gives k 2, so a 13-pixel pointer
  // starts at 21 + 36 - 6 = 51.
  AddScaledPicture(w, MinusId(kPointer), 4000, 21 + 18 * k - pw / 2, 31);
  const char16_t* const* names = PostWar() ? kPostWarLeaningHelp : kLeaningHelp;
  // Uses the leaning itself, not k, so the help text still tells apart the leanings that share a
  // mark.
  SetHelpText(screen, value, u"%s", names[std::min<uint32_t>(leaning, 6)]);
}

// Whether the current player may offer the nation a trade agreement now.
bool CanOfferTrade(uint32_t n) {
  const uint32_t p = gCurrentPlayer;
  // Only a leaning of exactly 3 qualifies, and only while no offer of this player is recorded.
  // These quick tests come first and spare most nations the walk over the areas.
  if (p >= PLAYER_COUNT || gNeutralStatus.leaning[n] != 3 || gTradeOffers[p] != 0) return false;
  if (gNetHooks.IsLocallyControlled(p, 0) == 0 || gPhase != kPhaseMovement) return false;
  const uint32_t last = std::min<uint32_t>(gAreaCount, AREA_SLOTS);
  for (uint32_t a = 1; a < last; ++a) {
    // One area of the nation with a positive value for this player is enough, so the walk stops
    // there.
    if (gAreas[a].nation == n && AreaResourceGrid(a, p) > 0) return true;
  }
  return false;
}

void AddTradeCell(int32_t screen, const Band& b) {
  ListWidget* w = &gPoliticalNationList;
  const uint32_t n = b.nation;
  const int32_t value = PoliticalTradeValue(n);
  const int32_t centreX = kTradeX + kTradeWidth / 2;
  // A nation that is no longer neutral gets a dash without a callback and sorts lowest, with 0.
  if (gNations[n].controller != PLAYER_NEU) {
    const int32_t dw = PictureWidth(MinusId(kDashPicture), 30), dh = PictureHeight(MinusId(kDashPicture), 30);
    StartBandRow(b, centreX - dw / 2, (kBand - dh) / 2, value, ROW_HAS_PICTURES, POLITICAL_SORT_TRADE, 0);
    AddScaledPicture(w, MinusId(kDashPicture), 4000, 0, 0);
    return;
  }
  const uint32_t leaning = gNeutralStatus.leaning[n];
  const uint32_t side = SideOf(gViewingPlayer);
  // Leaning 3 is neither towards nor away, and for a viewer on neither side both stay false, so
  // the button keeps its own colours.
  const bool towards = (side == 1 && leaning < 3) || (side == 2 && leaning >= 4);
  const bool away = (side == 1 && leaning >= 4) || (side == 2 && leaning < 3);
  const bool enabled = CanOfferTrade(n);
  // An offer needs leaning 3, which towards excludes, so the two never compete. The order is
  // possible offers 3, friendly leanings 2, all other neutrals 1.
  const int32_t sort = enabled ? 3 : towards ? 2 : 1;
  const int32_t tw = PictureWidth(MinusId(kTradeFrames), 28), th = PictureHeight(MinusId(kTradeFrames), 28);
  StartBandRow(b, centreX - tw / 2, (kBand - th) / 2, value, kRowFlags, POLITICAL_SORT_TRADE, sort);
  AddPictureCells(w, MinusId(kTradeFrames), 5, 0, 0);
  SetCurrentRowCallback(w, OfferTradeFromStatus);
  if (towards || away) {
    // GetCurrentRow already points past the row just started, hence the minus one. Every frame of
    // the button is tinted, so the colour holds in each state.
    if (ListRow* row = GetListRow(w, GetCurrentRow(w) - 1)) {
      for (int32_t c = 0; c < row->cellCount; ++c) row->cells[c].pictureColour = towards ? kGreen : kRed;
    }
  }
  if (enabled) {
    SetHelpText(screen, value, u"@4243@Attempt trade agreement with %s.", NationName(n));
  } else {
    // The row keeps its callback, and state 4 shows the button as disabled. It gets no help text.
    SetCurrentRowState(w, 4);
  }
}

void AddNationTable(int32_t screen) {
  if (gNationCount < 2) return;
  SelectFont(4, true);
  int32_t slot = 0;
  const uint32_t last = std::min<uint32_t>(gNationCount, NATION_SLOTS);
  for (uint32_t n = 1; n < last; ++n) {
    // Skipped nations do not use up a slot, so the bands stay closed up. The range test also keeps
    // the controller usable as a player index in the cells.
    if (n == kVichyFrance || gNations[n].controller == PLAYER_NONE || gNations[n].controller >= PLAYER_COUNT) continue;
    const Band b{n, slot, kBand * slot};
    AddNameCell(screen, b);
    AddRelationCells(screen, b);
    AddStateCell(screen, b);
    AddTradeCell(screen, b);
    ++slot;
  }
}

}  // namespace

int32_t PoliticalSortColumn() { return gSortColumn; }
// The direction is kept in the nation list itself, which is why BuildPoliticalStatus carries it
// across the list's preparation.
int32_t PoliticalSortDirection() { return GetListGroupParam(&gPoliticalNationList); }

void BuildPoliticalStatus(int32_t screen) {
  SetCurrentScreen(screen);
  UpdateSupplyNetwork(gCurrentPlayer);
  LoadArt();
  // Stopping first keeps a second build from laying another loop over the one already playing.
  StopLoop();
  PlaySoundEntry(kSoundCategory, 4, 0, 1, SOUND_LOOP_FOREVER);
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  const Rect all = ScreenRectOf(screen);
  // Read before PrepareList and put back once the rows are in. A list without capacity has not
  // been prepared yet and starts with direction 0.
  const int32_t direction = gPoliticalNationList.rowCapacity > 0 ? GetListGroupParam(&gPoliticalNationList) : 0;
  PrepareList(&gPoliticalHeaderList, screen, all, 64, 0xFF000000u);
  // The table ends at 735 or at the bottom of the background picture, whichever is higher on the
  // screen.
  const int32_t bottom = all.top + std::min(kTableBottom, PictureHeight(MinusId(kBackgroundId), kTableBottom));
  // The table ends at its scroll bar, left of the readiness gauges.
  const Rect table{all.left, all.top + kTableTop, std::min(all.right, all.left + 764), bottom};
  PrepareList(&gPoliticalNationList, screen, table, 512, 0xFF000000u);
  AddHeader(screen);
  AddReadiness(0, gWarReadinessUS, kUsZero);
  AddReadiness(1, gWarReadinessSoviet, kSovietZero);
  AddThresholds(PLAYER_UN, gWarReadinessRules.usa, gWarReadinessRules.usaBytes, kUsZero);
  AddThresholds(PLAYER_SOV, gWarReadinessRules.sov, gWarReadinessRules.sovBytes, kSovietZero);
  AddNationTable(screen);
  ListWidget* w = &gPoliticalNationList;
  SetListGroupMode(w, gSortColumn == POLITICAL_SORT_COUNTRY ? 2 : 3);
  SetListOpenGroup(w, gSortColumn);
  SetListGroupParam(w, direction);
  // Has to come after all rows are added and after the open group and direction are set, since it
  // arranges the bands by them.
  ArrangeGroupedRows(w);
  SetListScrollMode(w, LIST_SCROLL_VERTICAL);
  SetWidgetFrame(744, all.top + 140, 763, bottom, w, kBand, 1);
}

void PaintPoliticalStatus(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  PaintScreenBackground(screen, kBackgroundId);
  DrawListWidget(&gPoliticalHeaderList, false);
  DrawListWidget(&gPoliticalNationList, false);
}

// Undoes what the build set up outside the lists; without StopLoop the sound would go on after the
// screen is left.
void ClosePoliticalStatus(int32_t screen) {
  StopLoop();
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
}

void SortPoliticalStatus(int32_t column) {
  ListWidget* w = &gPoliticalNationList;
  const int32_t direction = GetListGroupParam(w);
  // A new column starts with direction 1, and a further click on the same column switches between
  // 0 and 1. The comparison needs the old column, so gSortColumn changes only afterwards.
  SetListGroupParam(w, gSortColumn == column ? 1 - direction : 1);
  gSortColumn = column;
  RefreshScreen(SCREEN_POLITICAL_STATUS, false);
  RedrawScreens(0, 1);
}

void OfferTradeFromStatus(int32_t value) {
  // Turns the row value back into the nation: 10037 means nation 37. The offset has to match
  // PoliticalTradeValue, which AddTradeCell uses for the row.
  OfferTradeAgreement(gCurrentPlayer, static_cast<uint32_t>(value - 10000));
  RefreshScreen(SCREEN_POLITICAL_STATUS, false);
  gMapDirty = 1;
  RedrawScreens(0, 1);
}

void OpenPoliticalEventsFromStatus(int32_t) {
  // The mode is set before the switch, as a previous visit from the research screen may have left
  // it on technology.
  gPoliticalEventsMode = POLITICAL_EVENTS_POLITICAL;
  SwitchToScreen(SCREEN_POLITICAL_EVENTS, 1);
}

// Escape leaves the screen for the map, as the game bar's map button does.
int32_t HandlePoliticalStatusKey(int32_t, int32_t code) {
  // Returns 1 for a key it does not use and 0 for the one it handles.
  if (code != 27) return 1;
  SwitchToScreen(SCREEN_MAP, 1);
  return 0;
}

void InstallPoliticalStatus() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_POLITICAL_STATUS];
  set.OnDraw = PaintPoliticalStatus;
  set.OnOpen = BuildPoliticalStatus;
  // Has its own close callback because the sound loop must end with the screen.
  set.OnClose = ClosePoliticalStatus;
  set.OnMouseOver = ShowHoverHelp;
  set.OnKey = HandlePoliticalStatusKey;
}

// Frees both lists and goes back to sorting by country, so the next build starts afresh.
void ResetPoliticalStatus() {
  DestroyListWidget(&gPoliticalHeaderList);
  DestroyListWidget(&gPoliticalNationList);
  gSortColumn = POLITICAL_SORT_COUNTRY;
}
