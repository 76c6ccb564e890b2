/*
 * Gathers the production figures into two lists: totals and buttons in gSummaryControls, and one
 * line per factory area in gSummaryAreas. BuildProductionSummary tallies areas and units, turns
 * the results into rows with help texts and arranges the area rows if a sort is chosen; painting
 * then just draws the finished lists. The sort and nation callbacks change gSort or the nation
 * filter and refresh the screen, so that state must be set before the refresh. The inset map is a
 * separate screen, shown and zoomed from here.
 */
#include "ui/screens/production_summary.h"

#include <algorithm>
#include <array>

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
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_types.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/economy/resources.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/main_loop.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/map_paint.h"
#include "ui/screens/production_screen.h"

ListWidget gSummaryControls;
ListWidget gSummaryAreas;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kBackgroundId = 71000;
constexpr uint32_t kButtonSheetId = 71001;
constexpr uint32_t kChipId = 62100;
constexpr uint32_t kFlagButtonFirst = 31000;
constexpr uint32_t kFlagFrameId = 72000;
constexpr int32_t kSoundCategory = 33;
constexpr int32_t kInsetLeft = 600, kInsetTop = 89, kInsetWidth = 358, kInsetHeight = 252;
constexpr uint32_t kInsetZoomStart = 1400;
constexpr uint32_t kRowFlags = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;
constexpr int32_t kListTop = 442, kListBottom = 739;
// An eighth unit type puts a plus sign after the seventh chip instead of a chip of its own.
constexpr int32_t kMaxChips = 7;

// The key is both the value of a sort button and the group number AddEntry gives to the matching
// rows. One number thus picks the button to highlight and the column to sort by, so the two
// numberings must stay equal.
struct SortState {
  int32_t key;         // 0 none, 1 nationality, 2 area, 3 factory output, 4 under construction
  int32_t kind;        // 2 by text, 3 by number
  int32_t descending;  // 0 / 1
};
SortState gSort{};

// Returns a reference, so callers also write the filter through it; 0 means no filter. Each
// current player has a slot, and a player number out of range falls back to slot 0.
uint32_t& NationFilter() { return gProductionNation[gCurrentPlayer < PLAYER_COUNT ? gCurrentPlayer : 0]; }

// Loads the art unless it is in the texture table (a new device starts an
// empty one).
void LoadArt() {
  if (FindTexture(71010) > 0 && FindTexture(kChipId) > 0) return;
  LoadTextureFile(u"gui/prodsummary.bmp", kBackgroundId, kColourKey, 0, true);
  if (const int32_t sheet = LoadTextureFile(u"gui/prodsummary-but.bmp", kButtonSheetId, kColourKey, 0, true);
      sheet > 0) {
    const int32_t width = PictureWidth(sheet);
    // Each button owns five consecutive ids: 71010 to 71014 here, 71015 to 71019 next, and so on.
    // AddButton is given just the first id and takes five, so the spacing must be kept.
    MakeSubTextureFrames(sheet, 54, 49, 5, 0, 0, width, 71010, 1, 0, 0);
    MakeSubTextureFrames(sheet, 23, 20, 5, 275, 0, width, 71015, 0, 0, 0);
    MakeSubTextureFrames(sheet, 23, 20, 5, 275, 20, width, 71020, 0, 0, 0);
    MakeSubTextureFrames(sheet, 246, 49, 5, 0, 50, 2 * 247, 71025, 1, 0, 0);
    MakeSubTextureFrames(sheet, 80, 49, 5, 0, 200, width, 71030, 0, 0, 0);
    MakeSubTextureFrames(sheet, 76, 49, 5, 0, 250, width, 71035, 0, 0, 0);
  }
  LoadTextureFile(u"gui/prodchip.bmp", kChipId, kColourKey, 0, true);
}

int32_t UnitPicture(uint32_t player, uint32_t type) {
  return LookupUnitPicture(static_cast<int32_t>(player), static_cast<int32_t>(type),
                           static_cast<int32_t>(PlayerHomeNation(player)), 0);
}

// Opens a row at (x, y); the cells added afterwards are placed relative to that point. A null
// onClick sets no click callback.
void StartRow(ListWidget* w, int32_t x, int32_t y, int32_t value, ListRowClick onClick) {
  SetRowColours(w, GetCurrentRow(w), x, y);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, value);
  if (onClick != nullptr) SetCurrentRowCallback(w, onClick);
}

// A text centred on (x, y) of the current row's position.
ListCell* AddCentred(ListWidget* w, const char16_t* text, int32_t dx, int32_t dy) {
  ListCell* cell = AddTextCell(w, u"%s", text);
  if (cell == nullptr) return nullptr;
  // The text is measured here, so its font must be selected before the call. A text 40 wide and 12
  // high at (0, 0) gets its cell at (-20, -6).
  cell->x = dx - TextWidth(text, -1) / 2;
  cell->y = dy - TextExtent(text, -1) / 2;
  return cell;
}

void AddButton(int32_t screen, int32_t x, int32_t y, int32_t value, uint32_t frames, ListRowClick onClick,
               const char16_t* help) {
  ListWidget* w = &gSummaryControls;
  StartRow(w, x, y, value, onClick);
  AddPictureCells(w, MinusId(frames), 5, 0, 0);
  SetHelpText(screen, value, u"%s", help);
  if (value == gSort.key) SetCurrentRowState(w, 2);
}

// Adds a flag button for each nation with a count in the tally. The tally is asked for with 18,
// the unit type AddAreaEntries requires in an area, so the buttons and the list go by the same
// type.
void AddNationButtons(int32_t screen, uint32_t player) {
  ListWidget* w = &gSummaryControls;
  uint32_t table[NATION_SLOTS] = {};
  TallyAreaNations(player, table, 18);
  int32_t k = 0;
  for (uint32_t nation = 1; nation < NATION_SLOTS; ++nation) {
    if (table[nation] == 0) continue;
    const int32_t value = SUMMARY_NATION_FIRST + static_cast<int32_t>(nation);
    // k counts the buttons placed, so skipped nations leave no gap: the third button stands at 45
    // + 53 * 2 = 151.
    StartRow(w, 45 + 53 * k++, 315, value, ToggleSummaryNation);
    AddPictureCells(w, MinusId(kFlagButtonFirst + 5 * nation), 4, 0, 0);
    if (ListCell* frame = AddPictureCell(w, MinusId(kFlagFrameId))) {
      frame->pictureColour = 0xFFFF0000u;
      frame->x = -3;
      frame->y = -3;
      frame->stateMask = (1u << 2) | (1u << 3);
    }
    RemeasureRow(w);
    SetHelpText(screen, value, u"%s", gNationNames[nation]);
    if (nation == NationFilter()) SetCurrentRowState(w, 2);
  }
}

// A neutral area trades with the player's side: its nation leans to the
// side and the area is not cut off for the player.
bool TradesWith(uint32_t area, uint32_t player) {
  const AreaRecord& a = gAreas[area];
  if (a.owner != PLAYER_NEU || a.nation >= NATION_SLOTS) return false;
  const uint32_t leaning = gNeutralStatus.leaning[a.nation];
  const uint32_t side = player < PLAYER_COUNT ? gAllyList[player] : 0;
  // A leaning below 3 suits side 1 and one above 3 suits side 2; 3 itself suits neither. A player
  // out of range has side 0, which never matches.
  const bool leans = (side == 1 && leaning < 3) || (side == 2 && leaning > 3);
  return leans && !AreaIsolatedFor(area, player);
}

// A centre of the player is either in centres or in isolatedCentres, while captured overlaps both.
// isolatedAreas keeps the area ids so that AddTotals can name them in the help text.
struct Totals {
  int32_t ownPool = 0, tradePool = 0, isolatedPool = 0;
  int32_t centres = 0, tradeCentres = 0, isolatedCentres = 0, captured = 0;
  std::array<bool, AREA_SLOTS> isolatedAreas{};
};

// Scans the areas for pool points, then the units for centres. Pools and both trade figures are
// taken for the viewer, the player's own centres for the current player; the two can differ in a
// network game.
Totals CountTotals(uint32_t viewer, uint32_t current) {
  Totals t;
  UpdateSupplyNetwork(viewer);
  for (uint32_t area = 1; area < gAreaCount && area < AREA_SLOTS; ++area) {
    const AreaRecord& a = gAreas[area];
    const int32_t pool = static_cast<int32_t>(a.resPool);
    // The conditional picks the counter itself: a pool of 5 goes to isolatedPool if the area is
    // cut off and to ownPool otherwise.
    if (a.owner == viewer && pool > 0) (AreaIsolatedFor(area, viewer) ? t.isolatedPool : t.ownPool) += pool;
    if (pool > 0 && TradesWith(area, viewer)) t.tradePool += pool;
  }
  for (uint32_t u = 1; u < gUnitCount && u < UNIT_SLOTS; ++u) {
    const UnitRecord& r = gUnits[u];
    // Type 19 units are the resource centres. One that is off the map or has its creationFlag set
    // is left out.
    if (r.type != 19 || !IsMapArea(r.area) || r.creationFlag != 0) continue;
    const AreaRecord& a = gAreas[r.area];
    if (r.owner == current) {
      if (AreaIsolatedFor(r.area, current)) {
        ++t.isolatedCentres;
        t.isolatedAreas[r.area] = true;
      } else {
        ++t.centres;
      }
      // Stands outside the isolation branch so that cut-off centres are tested too. An area
      // without an original owner does not count as captured.
      if (a.originalOwner != 0 && a.originalOwner != a.owner) ++t.captured;
    } else if (TradesWith(r.area, viewer)) {
      ++t.tradeCentres;
    }
  }
  return t;
}

void AddTotal(int32_t screen, int32_t x, int32_t y, int32_t value, const char16_t* text, const char16_t* help) {
  ListWidget* w = &gSummaryControls;
  StartRow(w, x, y, value, nullptr);
  AddCentred(w, text, 0, 0);
  RemeasureRow(w);
  SetHelpText(screen, value, u"%s", help);
}

void AddTotals(int32_t screen, uint32_t viewer, uint32_t current) {
  const Totals t = CountTotals(viewer, current);
  char16_t text[64];
  SelectFont(1, true);
  // With 6 centres of its own and 2 by trade the player sees 6+2=8. Isolated centres are not in
  // this sum; they have their own figure.
  FormatN(64, text, u"%d+%d=%d", t.centres, t.tradeCentres, t.centres + t.tradeCentres);
  AddTotal(screen, 148, 120, SUMMARY_CENTRES, text, u"@954@Total resource centers.");
  FormatN(64, text, u"%d+%d=%d", t.ownPool, t.tradePool, t.ownPool + t.tradePool);
  AddTotal(screen, 148, 196, SUMMARY_POOLS, text, u"@955@Total resource pool points.");
  FormatN(64, text, u"%d", static_cast<int32_t>(gNeutralTradeReceived[current]));
  AddTotal(screen, 148, 272, SUMMARY_FREE_TRADE, text, u"@956@Resources from free trade with neutral countries.");
  FormatN(64, text, u"%d", t.isolatedCentres);
  char16_t help[HELP_TEXT_CHARACTERS];
  FormatN(HELP_TEXT_CHARACTERS, help, u"%s", u"@957@Isolated resource centers:");
  for (uint32_t area = 1; area < AREA_SLOTS; ++area) {
    if (!t.isolatedAreas[area]) continue;
    // The longer text is made in a second buffer and copied back, because help is a source of the
    // format and must not be its target at the same time.
    char16_t more[HELP_TEXT_CHARACTERS];
    FormatN(HELP_TEXT_CHARACTERS, more, u"%s ~ %s", help, gAreas[area].name);
    FormatN(HELP_TEXT_CHARACTERS, help, u"%s", more);
  }
  AddTotal(screen, 306, 120, SUMMARY_ISOLATED_CENTRES, text, help);
  FormatN(64, text, u"%d", t.isolatedPool);
  AddTotal(screen, 306, 196, SUMMARY_ISOLATED_POOL, text, u"@958@Isolated resources");
  FormatN(64, text, u"%d", gGiftBalance[current]);
  AddTotal(screen, 306, 272, SUMMARY_GIFTS, text, u"@959@Resource gifts for this turn.");
  FormatN(64, text, u"%d", t.captured);
  AddTotal(screen, 439, 272, SUMMARY_CAPTURED, text, u"@960@Total captured resource centers.");
  // What each figure is, under it: own + trade = all, where there is a sum.
  struct Caption {
    int32_t x, y;
    const char16_t* text;
  };
  static constexpr Caption kCaptions[] = {
      {148, 120, u"@5000@Resource centres (own+trade)"}, {148, 196, u"@5001@Resource pools (own+trade)"},
      {148, 272, u"@5002@Free trade"},                    {306, 120, u"@5003@Isolated centres"},
      {306, 196, u"@5004@Isolated resources"},            {306, 272, u"@5005@Gifts"},
      {439, 272, u"@5006@Captured centres"},
  };
  SelectFont(4, true);
  ListWidget* w = &gSummaryControls;
  for (const Caption& c : kCaptions) {
    FormatN(64, text, u"%s", c.text);
    // Captions sit 18 below the centre of their figure, so the table's positions must match the
    // AddTotal calls above.
    SetRowColours(w, GetCurrentRow(w), c.x, c.y + 18);
    InkCell(AddCentred(w, text, 0, 0), 0xFF5A5448u);
    RemeasureRow(w);
  }
}

// The data behind one line of the area list: the factory points, the number of units being built
// there, and those units split by type.
struct Entry {
  uint32_t area;
  int32_t output;
  int32_t building;
  std::array<int32_t, UNIT_TYPE_SLOTS> perType;
};

// Draws a strip of chips, each with a unit picture and a count, and collects the same types into
// one help text. The strip is a single row in group 5, which is no sort key; it shares k with the
// rest of its line.
void AddEntryDetail(int32_t screen, const Entry& e, int32_t k, uint32_t player) {
  ListWidget* w = &gSummaryAreas;
  const int32_t y = 50 * k;
  const int32_t value = 3000000 + static_cast<int32_t>(e.area);
  StartRow(w, 540, y, value, nullptr);
  SetRowGroup(w, 5, k, 0);
  char16_t help[HELP_TEXT_CHARACTERS];
  FormatN(HELP_TEXT_CHARACTERS, help, u"%s", u"@964@Units under construction: ");
  const int32_t chipW = PictureWidth(MinusId(kChipId), 58), chipH = PictureHeight(MinusId(kChipId), 46);
  int32_t shown = 0;
  for (uint32_t type = 1; type < UNIT_TYPE_SLOTS && shown <= kMaxChips; ++type) {
    if (e.perType[type] <= 0) continue;
    char16_t more[HELP_TEXT_CHARACTERS];
    FormatN(HELP_TEXT_CHARACTERS, more, shown == 0 ? u"%s%d x %s" : u"%s, %d x %s", help, e.perType[type],
            gUnitTypeNames[type]);
    FormatN(HELP_TEXT_CHARACTERS, help, u"%s", more);
    // Reached with an eighth type, which is already in the help text. Types after it are neither
    // drawn nor named.
    if (shown == kMaxChips) {
      SelectFont(1, true);
      if (ListCell* plus = AddTextCell(w, u"%s", u"+")) {
        plus->x = (chipW + 1) * kMaxChips + 10;
        plus->y = (50 - TextExtent(u"+", -1)) / 2;
      }
      // Back to the font chosen in AddAreaEntries, because the texts of the next line are measured
      // and drawn with it.
      SelectFont(5, true);
      ++shown;
      break;
    }
    const int32_t x = (chipW + 1) * shown;
    const int32_t top = (50 - chipH) / 2;
    if (ListCell* face = AddPictureCell(w, MinusId(kChipId))) {
      face->x = x;
      face->y = top;
    }
    if (const int32_t picture = UnitPicture(player, type); picture > 0) {
      const int32_t pw = PictureWidth(picture), ph = PictureHeight(picture);
      // Fits the picture into 60 x 50 without ever enlarging it; a scale of 4000 is full size. A
      // picture 120 x 50 gives f = 0.5 and scale 2000, and on a chip 58 wide its 60 pixels start
      // at x - 1.
      const double f = std::min({60.0 / pw, 50.0 / ph, 1.0});
      if (ListCell* cell = AddPictureCell(w, picture)) {
        cell->scale = static_cast<int32_t>(4000 * f);
        cell->x = x + (chipW - static_cast<int32_t>(pw * f)) / 2;
        cell->y = top + (chipH - static_cast<int32_t>(ph * f)) / 2 - 10;
      }
    }
    char16_t count[16];
    FormatN(16, count, u"%d", e.perType[type]);
    if (ListCell* cell = AddTextCell(w, u"%s", count)) {
      cell->textColour = 0xFF000000u;
      cell->x = x + (chipW - TextWidth(count, -1)) / 2;
      cell->y = top + 35 - TextExtent(count, -1) / 2;
    }
    ++shown;
  }
  RemeasureRow(w);
  if (shown > 0) SetHelpText(screen, value, u"%s", help);
}

// The area's region picture in its owner's colour, scaled to fit a 65 x 50
// box whose top-left is (x, y) of the current row, and centred in it.
void AddSilhouette(ListWidget* w, uint32_t area, int32_t x, int32_t y) {
  const int32_t texture = RegionTexture(area);
  const int32_t pw = PictureWidth(texture), ph = PictureHeight(texture);
  // Besides skipping areas without a usable picture, this keeps the divisions below from a zero
  // size.
  if (texture <= 0 || pw <= 0 || ph <= 0) return;
  // Has no limit at 1.0, so small regions are enlarged. A picture 130 x 50 gives f = 0.5, is shown
  // 65 x 25 and starts 12 below y.
  const double f = std::min(65.0 / pw, 50.0 / ph);
  ListCell* cell = AddPictureCell(w, texture);
  if (cell == nullptr) return;
  cell->scale = static_cast<int32_t>(4000 * f);
  cell->pictureColour = GetAreaFillColor(area, false);
  cell->x = x + (65 - static_cast<int32_t>(pw * f)) / 2;
  cell->y = y + (50 - static_cast<int32_t>(ph * f)) / 2;
}

// Makes the five rows of one area's line, 50 high. They go into groups 1 to 5 with the same k,
// which ties the line together when one group is sorted. The last argument of SetRowGroup is the
// number to sort by; the name passes 0 because it sorts by text.
void AddEntry(int32_t screen, const Entry& e, int32_t k, uint32_t player) {
  ListWidget* w = &gSummaryAreas;
  const int32_t y = 50 * k;
  const uint32_t nation = AreaFlagNation(e.area);
  // flag (sorted by nation x 1000 + k)
  StartRow(w, 54, y, 0, nullptr);
  SetCurrentRowFlags(w, ROW_HAS_PICTURES);
  SetRowGroup(w, 1, k, static_cast<int32_t>(nation) * 1000 + k);
  if (const int32_t flag = NationFlagPicture(nation); flag != 0) {
    if (ListCell* cell = AddPictureCell(w, flag)) {
      // 3600 of 4000 is nine tenths, the same factor used below to centre the flag in its 50 x 50
      // field.
      cell->scale = 3600;
      cell->x = (50 - PictureWidth(flag) * 9 / 10) / 2;
      cell->y = (50 - PictureHeight(flag) * 9 / 10) / 2;
    }
  }
  // name (sorted by its text)
  const int32_t nameValue = SUMMARY_AREA_NAME_FIRST + static_cast<int32_t>(e.area);
  StartRow(w, 190, y + 25, nameValue, CenterInsetOnArea);
  SetRowGroup(w, 2, k, 0);
  AddCentred(w, gAreas[e.area].name, 0, 0);
  AddSilhouette(w, e.area, 290 - 190, -25);
  RemeasureRow(w);
  SetHelpText(screen, nameValue, u"@961@Center map on %s", gAreas[e.area].name);
  // factory output and units under construction (sorted by number)
  char16_t text[16];
  FormatN(16, text, u"%d", e.output);
  // Offsets of 1 to 4 million keep the rows of one area apart: area 12 has 1000012 here and
  // 4000012 for its name. Equal values would mix up their help texts.
  StartRow(w, 399, y + 25, 1000000 + static_cast<int32_t>(e.area), nullptr);
  SetRowGroup(w, 3, k, e.output);
  AddCentred(w, text, 0, 0);
  RemeasureRow(w);
  SetHelpText(screen, 1000000 + static_cast<int32_t>(e.area), u"%s", u"@962@Factory output in the area.");
  FormatN(16, text, u"%d", e.building);
  StartRow(w, 478, y + 25, 2000000 + static_cast<int32_t>(e.area), nullptr);
  SetRowGroup(w, 4, k, e.building);
  AddCentred(w, text, 0, 0);
  RemeasureRow(w);
  SetHelpText(screen, 2000000 + static_cast<int32_t>(e.area), u"%s",
              u"@963@Number of units under construction in the area.");
  AddEntryDetail(screen, e, k, player);
}

// Lists the player's land areas that pass the nation filter and hold a unit of type 18. k rises
// just for listed areas, so the lines follow each other without gaps.
void AddAreaEntries(int32_t screen, uint32_t player) {
  SelectFont(5, true);
  int32_t k = 0;
  for (uint32_t area = 1; area < gAreaCount && area < AREA_SLOTS; ++area) {
    const AreaRecord& a = gAreas[area];
    if (a.owner != player || IsSeaArea(area)) continue;
    if (NationFilter() != 0 && AreaFlagNation(area) != NationFilter()) continue;
    if (CountUnits(static_cast<int32_t>(player), area, 18) < 1) continue;
    Entry e{area, CountFactoryPoints(player, area, nullptr, 0, false), 0, {}};
    for (uint32_t u = 1; u < gUnitCount && u < UNIT_SLOTS; ++u) {
      const UnitRecord& r = gUnits[u];
      // A unit counts as under construction here when it has no map area yet, names this area as
      // its buildArea and has build time remaining.
      if (r.owner != player || r.buildArea != area || r.area != 0 || static_cast<int32_t>(r.buildRemaining) <= 0) {
        continue;
      }
      // Must come before the counts: perType has no element for such a type.
      if (r.type >= UNIT_TYPE_SLOTS) continue;
      ++e.building;
      ++e.perType[r.type];
    }
    AddEntry(screen, e, k++, player);
  }
}

// A rebuild comes through here with the inset already open, so it is shown only when it is not.
// The zoom starts again at 1400 with each build.
void ShowInset() {
  gInsetZoom = kInsetZoomStart;
  MarkAllAreasDirty();
  SetScreenPosition(SCREEN_MAP_INSET, kInsetLeft, kInsetTop);
  SetScreenSize(SCREEN_MAP_INSET, kInsetWidth, kInsetHeight);
  if (!IsScreenShown(SCREEN_MAP_INSET)) ShowScreen(SCREEN_MAP_INSET);
}

}  // namespace

// Old buttons and help texts go first, then the lists are prepared and filled. Arranging comes
// after the last area row, as it works on the complete list.
void BuildProductionSummary(int32_t screen) {
  SetCurrentScreen(screen);
  LoadArt();
  ShowInset();
  const uint32_t player = EconomyShownPlayer();
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  ClearHoverTexts();
  const Rect all = ScreenRectOf(screen);
  PrepareList(&gSummaryControls, screen, all, 64, 0xFF000000u);
  PrepareList(&gSummaryAreas, screen, Rect{all.left, all.top + kListTop, all.right, all.top + kListBottom}, 256,
              0xFF000000u);
  SetStateTextColour(&gSummaryAreas, 1, 0xFF404040u);
  SelectFont(1, true);
  AddButton(screen, 56, 389, SUMMARY_SORT_NATION, 71010, SortProductionSummary, u"@948@Sort key by nationality.");
  AddButton(screen, 111, 389, SUMMARY_SORT_AREA, 71025, SortProductionSummary, u"@949@Sort key area.");
  AddButton(screen, 358, 389, SUMMARY_SORT_OUTPUT, 71030, SortProductionSummary, u"@950@Sort key by factory output.");
  AddButton(screen, 439, 389, SUMMARY_SORT_BUILDING, 71035, SortProductionSummary,
            u"@951@Sort key by factory items under construction.");
  AddButton(screen, 972, 87, SUMMARY_ZOOM_IN, 71015, ZoomInsetMap, u"@952@Zoom into the map.");
  AddButton(screen, 972, 111, SUMMARY_ZOOM_OUT, 71020, ZoomInsetMap, u"@953@Zoom away from the map.");
  AddNationButtons(screen, gCurrentPlayer);
  AddTotals(screen, gViewingPlayer, gCurrentPlayer);
  // The production screen's build gives the same start-of-production
  // preview in the movement phase; its sound and help texts are not wanted.
  const int32_t production = FindScreen(SCREEN_PRODUCTION);
  // Skipped while the production screen is shown, because the close call would act on a screen in
  // use.
  if (production >= 1 && !IsScreenShown(SCREEN_PRODUCTION)) {
    BuildProductionScreen(production);
    CloseProductionScreen(production);
  }
  SetCurrentScreen(screen);
  // Stopped before it is started, so that a rebuild does not lay a second loop over the first.
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  PlaySoundEntry(kSoundCategory, 4, 0, 1, SOUND_LOOP_FOREVER);
  AddAreaEntries(screen, player);
  if (gSort.key != 0) {
    // After a second click on the factory output button this sets mode 3, open group 3 and
    // parameter 1: by number, on the output column, descending.
    SetListGroupMode(&gSummaryAreas, gSort.kind == 2 ? 2 : 3);
    SetListOpenGroup(&gSummaryAreas, gSort.key);
    SetListGroupParam(&gSummaryAreas, gSort.descending != 0 ? 1 : 0);
    ArrangeGroupedRows(&gSummaryAreas);
  }
  SetWidgetFrame(-1, all.top + kListTop, all.right - 40, all.top + kListBottom, &gSummaryAreas, 0, 1);
  SetListScrollMode(&gSummaryAreas, LIST_SCROLL_VERTICAL);
}

void PaintProductionSummary(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  PaintScreenBackground(screen, kBackgroundId);
  DrawListWidget(&gSummaryControls, false);
  DrawListWidget(&gSummaryAreas, false);
}

void CloseProductionSummary(int32_t screen) {
  MarkAllAreasDirty();
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  if (IsScreenShown(SCREEN_MAP_INSET)) SetScreenLayerById(SCREEN_MAP_INSET, 0);
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
}

// A click on the active key reverses the order, and a different key starts ascending. Area names
// sort as text, the other keys as numbers. The new order takes effect when the refresh rebuilds
// the rows.
void SortProductionSummary(int32_t value) {
  gSort.kind = value == SUMMARY_SORT_AREA ? 2 : 3;
  if (gSort.key == value) {
    gSort.descending = gSort.descending != 0 ? 0 : 1;
  } else {
    gSort.key = value;
    gSort.descending = 0;
  }
  RefreshScreen(SCREEN_PRODUCTION_SUMMARY, false);
  RedrawScreens(0, 1);
}

void ZoomInsetMap(int32_t value) {
  if (value == SUMMARY_ZOOM_IN) gInsetZoom = std::min<uint32_t>(gInsetZoom + 400, 3600);
  // The zoom is unsigned, so the test keeps a value below 400 from wrapping round. The result is
  // then held at 1000 or more, as zooming in is held at 3600.
  if (value == SUMMARY_ZOOM_OUT) gInsetZoom = std::max<uint32_t>(gInsetZoom >= 400 ? gInsetZoom - 400 : 0, 1000);
  MarkAllAreasDirty();
}

// A click on the nation already chosen clears the filter. The production screen uses the same
// filter, so the choice carries over to it.
void ToggleSummaryNation(int32_t value) {
  const uint32_t nation = static_cast<uint32_t>(value - SUMMARY_NATION_FIRST);
  NationFilter() = NationFilter() == nation ? 0 : nation;
  RefreshScreen(SCREEN_PRODUCTION_SUMMARY, false);
  RedrawScreens(0, 1);
}

void CenterInsetOnArea(int32_t value) {
  const int32_t area = value - SUMMARY_AREA_NAME_FIRST;
  // Tests the id before it is used; a value of 4000012 gives area 12.
  if (area < 1 || area >= static_cast<int32_t>(AREA_SLOTS)) return;
  gInterfaceHooks.CenterViewOnRegion(static_cast<uint32_t>(area), 1, 2);
  gLastClickedArea = static_cast<uint32_t>(area);
}

void InstallProductionSummary() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_PRODUCTION_SUMMARY];
  set.OnDraw = PaintProductionSummary;
  set.OnOpen = BuildProductionSummary;
  set.OnClose = CloseProductionSummary;
  set.OnMouseOver = ShowHoverHelp;
}

// Clearing gSort sets key 0, so the next build leaves the lines in order of area id.
void ResetProductionSummary() {
  DestroyListWidget(&gSummaryControls);
  DestroyListWidget(&gSummaryAreas);
  gSort = SortState{};
}
