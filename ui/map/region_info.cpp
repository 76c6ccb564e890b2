/*
 * Fills a table of land areas and draws it over a background picture. BuildRegionInfo puts the
 * column headings and owner filters into one list widget and the table into a second one, where
 * each cell is a row of its own. PaintRegionInfo only draws what the last build left there. A
 * click on a heading or filter changes the stored sort or filter and asks for a refresh, so a
 * filter choice shows once BuildRegionInfo has run again. The sort lives inside the table's
 * widget, the filters in a global array.
 */
#include "ui/map/region_info.h"

#include <algorithm>
#include <cstring>

#include "engine/fonts.h"
#include "engine/list_widget.h"
#include "engine/media.h"
#include "engine/menu_buttons.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/sound_table.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/startup/art_file.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/state/state_queries.h"
#include "rules/economy/resources.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/map_paint.h"

// Indexed by player id; nonzero lists that player's areas. Slot 0 has no effect, because areas
// without an owner are skipped before the filter is read.
uint8_t gRegionOwnerFilter[PLAYER_COUNT] = {};
// Still 1 until the first build, which then switches on the current player's own filter so that
// the table does not open with the totals line alone.
uint8_t gRegionInfoFirstOpen = 1;
int32_t gRegionInfoArt = 0;
ListWidget gRegionInfoHeaderList;
// Holds twelve rows for each line of the table, one per column, at the index StartCell computes.
ListWidget gRegionInfoList;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kBackgroundId = 56001;
constexpr uint32_t kButtonsArt = 56010;  // the screen's buttons (owner filters first)
constexpr uint32_t kHeadingPictures = 56040;
constexpr uint32_t kChinaFilter = 56025;
constexpr uint32_t kAlliesFilterBritish = 56030;
constexpr uint32_t kAlliesFilter = 56100;
constexpr int32_t kSoundCategory = 27;
constexpr int32_t kFont = 4;
constexpr int32_t kLineHeight = 50;
constexpr int32_t kTableTop = 235;
constexpr int32_t kTableBottom = 731;
constexpr uint32_t kButtonFlags = ROW_HAS_PICTURES | ROW_SELECTABLE;

// The x is the left edge of both the heading and the cells below it, and sortKind goes to
// SetListGroupMode when the column is chosen.
struct Column {
  const char16_t* heading;
  int32_t x;
  int32_t sortKind;  // 1 text as a number, 2 text, 3 the row's key
};
// Column c is found at index c - 1. The order has to match the column numbers written out in
// AddAreaLine and AddTotalsLine.
constexpr Column kColumns[REGION_INFO_COLUMNS] = {
    {u"@1061@Controlling player", 53, 3},
    {u"@1062@Region name", 111, 2},
    {u"@1063@Nationality", 318, 3},
    {u"@1064@Current factory output", 399, 1},
    {u"@1065@Resource pool", 466, 1},
    {u"@1066@Population pool", 533, 1},
    {u"@1067@Factories", 602, 1},
    {u"@1068@Resource centers", 667, 1},
    {u"@1069@Population", 736, 1},
    {u"@1070@Rail units", 804, 1},
    {u"@1071@Current/Total Rail", 871, 1},
    {u"@1072@Current/per turn paritsan units", 938, 1},
};

// Each heading owns five picture ids in a row: column 1 starts at 56040, column 3 at 56050 and
// column 12 at 56095.
uint32_t HeadingPicture(int32_t column) { return kHeadingPictures + 5 * static_cast<uint32_t>(column - 1); }

// A column is as wide as its heading picture, which is what cells are centred on; 60 stands in
// while the picture is not loaded.
int32_t HeadingWidth(int32_t column) {
  const TextureRecord* r = TextureRecordOf(FindTexture(HeadingPicture(column)));
  return r != nullptr ? r->width : 60;
}

// Except for the two players handled first, the buttons follow each other in steps of five ids, so
// player 3 gives 56020.
uint32_t FilterPicture(uint32_t player) {
  if (player == PLAYER_CHI) return kChinaFilter;
  if (player == PLAYER_UN) return gPrefs.words[PREF_BRITISH_GRAPHICS] > 0 ? kAlliesFilterBritish : kAlliesFilter;
  return kButtonsArt + 5 * (player - 1);
}


// A picture scaled by s (1 = full size) with its corner at (x, y) of the row.
ListCell* PlacePicture(int32_t texture, double s, double x, double y) {
  // A missing picture or a scale of zero adds no cell and gives null, so a caller that changes the
  // cell afterwards must test for it.
  const TextureRecord* r = texture > 0 ? TextureRecordOf(texture) : nullptr;
  if (r == nullptr || s <= 0) return nullptr;
  ListCell* cell = AddPictureCell(&gRegionInfoList, texture);
  if (cell == nullptr) return nullptr;
  // The list counts scale in 4000ths: half size is 2000. The picture's draw offset is scaled by
  // the same factor, or a shrunken picture would sit off its place.
  cell->scale = static_cast<int32_t>(s * 4000);
  cell->x = static_cast<int32_t>(x + r->drawOffsetX * s);
  cell->y = static_cast<int32_t>(y + r->drawOffsetY * s);
  return cell;
}

void CentredText(int32_t column, const char16_t* text) {
  // The text goes through "%s" so that a percent sign in a name is not read as a format. The cell
  // joins the current row, so StartCell must have run before.
  ListCell* cell = AddTextCell(&gRegionInfoList, u"%s", text);
  if (cell == nullptr) return;
  // The width is measured in the font selected at that moment, which is why BuildRegionInfo
  // selects it before adding lines. Names in column 2 move 20 pixels left to make room for the
  // region picture.
  cell->x = HeadingWidth(column) / 2 - TextWidth(text, -1) / 2 - (column == 2 ? 20 : 0);
  cell->y = kLineHeight / 2 - TextExtent(nullptr, -1) / 2;
}

void StartCell(int32_t line, int32_t column) {
  SetRowColours(&gRegionInfoList, REGION_INFO_COLUMNS * line + column - 1, kColumns[column - 1].x, kLineHeight * line);
  SetCurrentRowFlags(&gRegionInfoList, ROW_HAS_TEXT | ROW_HAS_PICTURES);
}

// The key matters for the columns of sort kind 3, which pass the owner or the nation; the others
// pass 0 and sort by their text.
void Group(int32_t line, int32_t column, int32_t key) { SetRowGroup(&gRegionInfoList, column, line, key); }

void NumberCell(int32_t line, int32_t column, int64_t n, bool grouped) {
  StartCell(line, column);
  char16_t text[32];
  // Sums are kept in 64 bits but printed with "%d", so they are held to the 32-bit range first; a
  // larger sum shows as 2147483647 instead of wrapping to a negative number.
  FormatN(32, text, u"%d", static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX)));
  CentredText(column, text);
  if (grouped) Group(line, column, 0);
}

void PairCell(int32_t line, int32_t column, int64_t a, int64_t b, bool grouped) {
  StartCell(line, column);
  char16_t text[48];
  FormatN(48, text, u"%d/%d", static_cast<int32_t>(std::clamp<int64_t>(a, INT32_MIN, INT32_MAX)),
          static_cast<int32_t>(std::clamp<int64_t>(b, INT32_MIN, INT32_MAX)));
  CentredText(column, text);
  if (grouped) Group(line, column, 0);
}

void TextCell(int32_t line, int32_t column, const char16_t* text, bool grouped) {
  StartCell(line, column);
  CentredText(column, text);
  if (grouped) Group(line, column, 0);
}

// The array is indexed by column number and only 4 to 10 are summed. The separate population
// counts occupied areas alone, as the partisan column does, so it can be smaller than the sum in
// column 9.
struct Totals {
  int64_t column[REGION_INFO_COLUMNS + 1] = {};
  int64_t partisans = 0;
  int64_t population = 0;
};

// The owner listed for an area: its owner, or at sea the owner of its first
// unit (0 when empty).
uint32_t ListedOwner(uint32_t area) {
  if (!IsSeaArea(area)) return gAreas[area].owner;
  const uint32_t first = NextUnitInArea(0, area, 0, 0);
  return first != 0 ? gUnits[first].owner : 0;
}

// Writes the twelve cells of one line and adds its numbers to the totals. The caller has already
// checked that the area exists and that its owner is a valid player.
void AddAreaLine(int32_t line, uint32_t a, uint32_t o, Totals& t) {
  const AreaRecord& area = gAreas[a];
  // 1: the owner's chip, at most 50 pixels high.
  StartCell(line, 1);
  const int32_t chip = static_cast<int32_t>(PairChipTexture(o, 0, 0, 0));
  if (const TextureRecord* r = chip > 0 ? TextureRecordOf(chip) : nullptr) {
    // A chip 80 pixels high is drawn at 50 / 80 = 0.625; lower chips keep their full size.
    const double s = r->height > kLineHeight ? static_cast<double>(kLineHeight) / r->height : 1.0;
    PlacePicture(chip, s, (HeadingWidth(1) - r->width * s) / 2, (kLineHeight - r->height * s) / 2);
  }
  Group(line, 1, static_cast<int32_t>(o));
  // 2: the name, with the region's own picture in the area's map colour.
  StartCell(line, 2);
  CentredText(2, area.name);
  const int32_t region = a < ART_ID_SLOTS ? gAreaImageTextures[a] : 0;
  if (const TextureRecord* r = region > 0 ? TextureRecordOf(region) : nullptr) {
    if (r->width > 0 && r->height > 0) {
      // Fits the region into a box of 65 by 50, keeping its proportions. A picture of 130 by 50
      // gets min(0.5, 1.0) = 0.5 and starts at x 142; a small one is enlarged.
      const double s = std::min(65.0 / r->width, 50.0 / r->height);
      ListCell* cell = PlacePicture(region, s, 142 + (65 - r->width * s) / 2, (50 - r->height * s) / 2);
      // The fill colour is made opaque, whatever alpha it comes with.
      if (cell != nullptr) cell->pictureColour = GetAreaFillColor(a, false) | 0xFF000000u;
    }
  }
  Group(line, 2, 0);
  // 3: the flag of the area's nation, with its name as help.
  StartCell(line, 3);
  const int32_t flag = NationFlagTexture(area.nation);
  if (const TextureRecord* r = flag > 0 ? TextureRecordOf(flag) : nullptr) {
    // The 81 is the distance from column 3 at x 318 to column 4 at x 399.
    PlacePicture(flag, 1.0, (81 - r->width) / 2.0, (50 - r->height) / 2.0);
  }
  // Adding 100 keeps the help numbers of the areas apart from those of the headings (1 to 12) and
  // the filters (from 21) on the same screen.
  SetCurrentRowValue(&gRegionInfoList, static_cast<int32_t>(a) + 100);
  if (area.nation < NATION_SLOTS) SetHelpText(gRegionInfoList.screen, static_cast<int32_t>(a) + 100, u"%s", gNationNames[area.nation]);
  Group(line, 3, static_cast<int32_t>(area.nation));

  // The order is that of columns 4 to 10, since entry k is written to column 4 + k. Moving an
  // entry would put its number under another heading and into another total.
  const int64_t values[7] = {CountFactoryPoints(o, a, nullptr, 0, true),
                             area.resPool,
                             area.popPool,
                             CountUnits(static_cast<int32_t>(o), a, UNIT_FACTORY),
                             area.resourceUnits,
                             area.population,
                             CountUnits(static_cast<int32_t>(o), a, UNIT_RAIL_LINE)};
  for (int32_t k = 0; k < 7; ++k) {
    NumberCell(line, 4 + k, values[k], true);
    t.column[4 + k] += values[k];
  }
  const int64_t rail = o < PLAYER_COUNT ? area.transportCapacity[o] : 0;
  const int64_t railUsed = o < PLAYER_COUNT ? area.transportUsed[o] : 0;
  // Shows what is left of the whole: with a capacity of 10 and 3 used, the cell reads 7/10.
  PairCell(line, 11, rail - railUsed, rail, true);
  // Partisans are shown only where the area's nation is at war with the owner; elsewhere the cell
  // is a plain 0 and nothing is added to the totals.
  const bool occupied = area.nation < NATION_SLOTS && o < PLAYER_COUNT && gNations[area.nation].atWar[o] != 0;
  if (area.population > 0 && occupied) {
    PairCell(line, 12, area.partisans, area.population, true);
    t.partisans += area.partisans;
    t.population += area.population;
  } else {
    TextCell(line, 12, u"0", true);
  }
}

// The cells are not put into sort groups, unlike those of the area lines. Columns 1 and 3 still
// get an empty row each, so that the row numbering has no holes.
void AddTotalsLine(int32_t line, const Totals& t) {
  for (int32_t c = 1; c <= REGION_INFO_COLUMNS; ++c) {
    if (c == 1 || c == 3) {
      StartCell(line, c);
    } else if (c == 2) {
      TextCell(line, c, u"TOTAL", false);
    } else if (c == 11) {
      TextCell(line, c, u"-", false);
    } else if (c == 12) {
      PairCell(line, c, t.partisans, t.population, false);
    } else {
      NumberCell(line, c, t.column[c], false);
    }
  }
}

void Rebuild() {
  RefreshScreen(SCREEN_REGION_INFO, false);
  RedrawScreens(0, 1);
}

}  // namespace

void BuildRegionInfo(int32_t screen) {
  if (gRegionInfoFirstOpen != 0) {
    if (gCurrentPlayer < PLAYER_COUNT) gRegionOwnerFilter[gCurrentPlayer] = 1;
    gRegionInfoFirstOpen = 0;
  }
  // The slot is compared with what the id finds now, because the texture may have been freed or
  // loaded anew since the last build.
  if (gRegionInfoArt <= 0 || FindTexture(kBackgroundId) != gRegionInfoArt) {
    gRegionInfoArt = LoadTextureFile(u"gui/regioninfo.bmp", kBackgroundId, kColourKey, 0, true);
  }
  // Stopped before it is started, so that building again after a sort or filter click does not lay
  // a second endless loop over the first.
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  PlaySoundEntry(kSoundCategory, 4, 0, 1, SOUND_LOOP_FOREVER);

  SetCurrentScreen(screen);
  SetClipToScreen(screen, nullptr);
  if (screen >= 1) ClearHelpTexts(screen, 0);
  Rect rect{};
  GetScreenRect(screen, &rect);
  const Rect local = rect;
  ListWidget* head = &gRegionInfoHeaderList;
  // A capacity of 0 means the widget was not created yet. The 24 rows hold twelve headings and up
  // to six filters.
  if (head->rowCapacity == 0) CreateListWidget(head, 24);
  SetListScreen(head, screen);
  ResetListRows(head, 0);
  SetListRect(head, local);
  SetStateBackColour(head, 0, 0);
  ListWidget* list = &gRegionInfoList;
  if (list->rowCapacity == 0) CreateListWidget(list, 1200);
  SetListScreen(list, screen);
  ResetListRows(list, 0);
  const TextureRecord* art = gRegionInfoArt > 0 ? TextureRecordOf(gRegionInfoArt) : nullptr;
  const int32_t bottom = local.top + (art != nullptr ? std::min(kTableBottom, art->height) : kTableBottom);
  SetListRect(list, Rect{local.left, local.top + kTableTop, local.right, bottom});
  SetStateBackColour(list, 0, 0);
  SetWidgetFrame(1000, 180, 1019, 730, list, kLineHeight, 1);

  // Without the button pictures the build ends here and both lists stay empty.
  if (FindTexture(kButtonsArt) == 0) return;
  // SortRegionInfo keeps the chosen column in the widget's open group; that heading is then shown
  // in state 2, like a filter that is on.
  const int32_t sortColumn = GetListOpenGroup(list);
  for (int32_t k = 1; k <= REGION_INFO_COLUMNS; ++k) {
    SetRowColours(head, GetCurrentRow(head), kColumns[k - 1].x, 181);
    AddPictureCells(head, -static_cast<int32_t>(HeadingPicture(k)), 5, 0, 0);
    SetCurrentRowFlags(head, kButtonFlags);
    SetCurrentRowValue(head, k);
    SetCurrentRowCallback(head, SortRegionInfo);
    SetHelpText(screen, k, u"%s", kColumns[k - 1].heading);
    if (k == sortColumn) SetCurrentRowState(head, 2);
  }
  // The x comes from the turn position, not from a count of buttons, so a position without a valid
  // player leaves a gap of 60 pixels.
  for (uint32_t i = 0; i < 6; ++i) {
    const uint32_t p = PlayerInOrder(i);
    if (p == 0 || p >= PLAYER_COUNT) continue;
    const int32_t value = REGION_FILTER_VALUE + static_cast<int32_t>(p);
    SetRowColours(head, GetCurrentRow(head), 50 + 60 * static_cast<int32_t>(i), 78);
    AddPictureCells(head, -static_cast<int32_t>(FilterPicture(p)), 5, 0, 0);
    SetCurrentRowFlags(head, kButtonFlags);
    SetCurrentRowValue(head, value);
    SetCurrentRowCallback(head, ToggleRegionOwnerFilter);
    SetHelpText(screen, value, u"@1073@Filter regions owned by %s.", PlayerNameText(p));
    if (gRegionOwnerFilter[p] != 0) SetCurrentRowState(head, 2);
  }

  SelectFont(kFont, true);
  SetStateTextColour(list, 0, 0xFF000000u);
  Totals totals;
  int32_t line = 0;
  const uint32_t count = std::min<uint32_t>(gAreaCount, AREA_SLOTS);
  for (uint32_t a = 1; a < count; ++a) {
    if (IsSeaArea(a)) continue;
    const uint32_t o = ListedOwner(a);
    // The range test must stay ahead of the filter lookup, which uses the owner as index.
    if (o == 0 || o >= PLAYER_COUNT || gRegionOwnerFilter[o] == 0) continue;
    AddAreaLine(line++, a, o, totals);
  }
  // The line number has grown only for listed areas, so the totals follow directly; with no filter
  // on they are the only line.
  AddTotalsLine(line, totals);
  ArrangeGroupedRows(list);
  SetListScrollMode(list, LIST_SCROLL_VERTICAL);
}

void PaintRegionInfo(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  FillRectangle(&gClipRect, 0x01000000u, &gClipRect);
  if (gRegionInfoArt > 0) {
    const TextureRecord* r = TextureRecordOf(gRegionInfoArt);
    Rect rect{};
    GetScreenRect(screen, &rect);
    const float x = static_cast<float>(rect.left + (r != nullptr ? r->drawOffsetX : 0));
    const float y = static_cast<float>(rect.top + (r != nullptr ? r->drawOffsetY : 0));
    DrawSpriteById(gRegionInfoArt, x, y, &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  }
  DrawListWidget(&gRegionInfoHeaderList, false);
  DrawListWidget(&gRegionInfoList, false);
}

// Ends the sound and removes buttons and help, but leaves filters, sort and background in place
// for the next opening.
void CloseRegionInfo(int32_t screen) {
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
}

void SortRegionInfo(int32_t column) {
  if (column < 1 || column > REGION_INFO_COLUMNS) return;
  ListWidget* list = &gRegionInfoList;
  const bool same = GetListOpenGroup(list) == column;
  // The same heading flips the parameter between 1 and 0; another heading starts at 1 again,
  // whatever the order of the previous column was.
  SetListGroupParam(list, same ? 1 - GetListGroupParam(list) : 1);
  SetListOpenGroup(list, column);
  SetListGroupMode(list, kColumns[column - 1].sortKind);
  Rebuild();
}

void ToggleRegionOwnerFilter(int32_t value) {
  // A value of 23 is player 3. Values outside the player range are dropped before they can index
  // the array.
  const int32_t p = value - REGION_FILTER_VALUE;
  if (p < 1 || p >= static_cast<int32_t>(PLAYER_COUNT)) return;
  gRegionOwnerFilter[p] = gRegionOwnerFilter[p] != 0 ? 0 : 1;
  Rebuild();
}

void InstallRegionInfo() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_REGION_INFO];
  set.OnDraw = PaintRegionInfo;
  set.OnMouseOver = ShowHoverHelp;
  set.OnOpen = BuildRegionInfo;
  set.OnClose = CloseRegionInfo;
}

// Destroying the table's widget also drops the sort kept in it. The first-open mark is set again,
// so the next build selects the current player's filter.
void ResetRegionInfo() {
  DestroyListWidget(&gRegionInfoHeaderList);
  DestroyListWidget(&gRegionInfoList);
  std::memset(gRegionOwnerFilter, 0, sizeof gRegionOwnerFilter);
  gRegionInfoFirstOpen = 1;
  gRegionInfoArt = 0;
}
