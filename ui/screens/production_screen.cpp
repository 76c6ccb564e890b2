/*
 * Builds, paints and handles the production screen, where a player orders units area by area and
 * sees what is under construction, sorted by the turns left. BuildProductionScreen turns the game
 * state into rows of one main list and one list per box; painting draws those lists and computes
 * nothing. Each row carries a value that says what it stands for, and the click handlers decode
 * it, change the game state and ask for a refresh. The area shown and the nation filter are kept
 * per player and steer nearly every count, while the nation buttons of the last build are kept for
 * the arrow keys. In the movement phase the build works on a preview of the production start, so
 * PreviewProductionStart and RestorePools must enclose everything that reads the resource pools.
 */
#include "ui/screens/production_screen.h"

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
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/startup/map_geometry.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "platform/clock.h"
#include "rules/economy/gifts.h"
#include "rules/economy/research.h"
#include "rules/economy/research_purchase.h"
#include "rules/economy/resources.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/main_loop.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/frame/ui_hooks.h"

ListWidget gProductionList;
// Entry b - 1 belongs to box b, and b is also the number of turns left for the units shown in it.
ListWidget gProductionBoxLists[PRODUCTION_BOXES];
// The area that was shown when the title last switched to the overview; 0 means there is none to
// go back to.
uint32_t gLastProductionArea = 0;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kBackgroundId = 30000;
constexpr uint32_t kButtonSheetId = 62000;
// The button frames come in sets of five consecutive ids, so previous, next and face start five
// apart. A set with more frames would run into the next one.
constexpr uint32_t kPreviousFrames = 62020;
constexpr uint32_t kNextFrames = 62025;
constexpr uint32_t kFaceFrames = 62030;
constexpr uint32_t kChipId = 62100;
// Nation n has its five frames from 31000 + 5 * n, so nation 3 starts at 31015. The base id itself
// is the picture of an empty place in the row of flags.
constexpr uint32_t kFlagButtonFirst = 31000;
constexpr uint32_t kFlagFrameId = 72000;
constexpr uint32_t kInk = 0xFFF0F0F0u;
constexpr uint32_t kHeldInk = 0xFFF00000u;
constexpr uint32_t kHeldHoverInk = 0xFFF0F000u;
constexpr int32_t kSoundCategory = 24;
constexpr int32_t kPhaseMovement = 2;
constexpr int32_t kPhaseProduction = 4;
constexpr uint32_t kRowFlags = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;
// The unit-type guide in the queue boxes: faint, so that it does not pass for
// a chip or a button.
constexpr uint32_t kGuideTint = 0x90A8A8A8u;
constexpr uint32_t kPaperInk = 0xFF1E1B16u;  // text on the boxes' paper


constexpr std::array<uint32_t, 18> kBuildOrder = {11, 6, 5, 9, 10, 8, 21, 4, 2, 3, 1, 7, 18, 15, 16, 14, 13, 12};

struct Box {
  int32_t x, y, w, h;
};
// Screen positions of boxes 1 to 11. The turns run down the left side, along the bottom, up the
// right side and then back leftwards, so neighbours in time are neighbours on the screen.
constexpr Box kBoxes[PRODUCTION_BOXES] = {{51, 257, 204, 204}, {51, 528, 204, 204}, {292, 591, 204, 140},
                                          {534, 591, 204, 140}, {774, 591, 204, 140}, {774, 425, 204, 104},
                                          {774, 259, 204, 104}, {619, 259, 122, 104}, {459, 259, 122, 104},
                                          {299, 259, 122, 104}, {299, 425, 122, 104}};

// Indexed by the month number 1-12, hence the extra entry at 0.
constexpr const char16_t* kMonths[13] = {u"",    u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

// The nation buttons of the last build (1-based) and the selected one.
struct NationButtons {
  // Filled from index 1 up to count; entry 0 stays unused so that a selected index of 0 can mean
  // no selection.
  int32_t values[50];
  uint8_t count;
  // The index in values of the button whose nation is the current filter, 0 when no button matches
  // it. The arrow keys step from here.
  uint8_t selected;
};
NationButtons gNationButtons{};

// An out-of-range current player falls back to 0, which keeps the per-player arrays below within
// bounds.
uint32_t Player() { return gCurrentPlayer < PLAYER_COUNT ? gCurrentPlayer : 0; }
// Returns a reference, so handlers assign the new area through it. 0 stands for the overview of
// all areas.
uint32_t& ShownArea() { return gProductionArea[Player()]; }
// 0 means no filter. Like the area, it is changed through the reference.
uint32_t& NationFilter() { return gProductionNation[Player()]; }
bool InProduction() { return gPhase == kPhaseProduction; }

void Refresh() {
  RefreshScreen(SCREEN_PRODUCTION, false);
  RedrawScreens(0, 1);
}

// Loads the art unless it is in the texture table (a new device starts an
// empty one).
void LoadArt() {
  // These two stand for the whole set: the face frames are the last ones cut from the button
  // sheet, and the chip is the last file loaded.
  if (FindTexture(kFaceFrames) > 0 && FindTexture(kChipId) > 0) return;
  LoadTextureFile(u"gui/prodscreen.bmp", kBackgroundId, kColourKey, 0, true);
  const int32_t sheet = LoadTextureFile(u"gui/prodscreenbutton.bmp", kButtonSheetId, kColourKey, 0, true);
  // The frames are cut from the sheet's texture, so without the sheet there is nothing to cut. The
  // chip below is a separate file and is loaded regardless.
  if (sheet > 0) {
    const int32_t width = PictureWidth(sheet);
    MakeSubTextureFrames(sheet, 50, 50, 10, 0, 0, width, 62010, 0, 0, 0);
    MakeSubTextureFrames(sheet, 23, 20, 5, 0, 100, width, kPreviousFrames, 0, 0, 0);
    MakeSubTextureFrames(sheet, 23, 20, 5, 0, 120, width, kNextFrames, 0, 0, 0);
    MakeSubTextureFrames(sheet, 58, 40, 5, 0, 140, width, kFaceFrames, 0, 0, 0);
  }
  LoadTextureFile(u"gui/prodchip.bmp", kChipId, kColourKey, 0, true);
}

const char16_t* AreaName(uint32_t area) { return IsMapArea(area) ? gAreas[area].name : u""; }
const char16_t* NationName(uint32_t nation) {
  return nation < NATION_SLOTS ? gNationNames[nation] : u"";
}

// The unit picture of the player's type (texture number, 0 when none).
int32_t UnitPicture(uint32_t player, uint32_t type) {
  return LookupUnitPicture(static_cast<int32_t>(player), static_cast<int32_t>(type),
                           static_cast<int32_t>(PlayerHomeNation(player)), 0);
}

// Adds the picture scaled to fit w x h (enlarged only with enlarge), centred
// in the box (bw x bh) at (x, y) of the current row.
ListCell* AddFittedPicture(ListWidget* w, int32_t picture, int32_t fitW, int32_t fitH, int32_t x, int32_t y,
                           int32_t boxW, int32_t boxH, bool enlarge) {
  // The smaller of the two ratios keeps the whole picture inside fitW x fitH without distorting
  // it. A 120 x 45 picture fitted to 60 x 45 gets factor 0.5. Centred in a 58 x 40 box it starts
  // at x -1 and y 9, so a fit size wider than the box overhangs evenly on both sides.
  const int32_t pw = PictureWidth(picture), ph = PictureHeight(picture);
  // A picture without a size would divide by zero below; no cell is added for it, and callers have
  // to expect null.
  if (pw <= 0 || ph <= 0) return nullptr;
  double factor = std::min(static_cast<double>(fitW) / pw, static_cast<double>(fitH) / ph);
  if (!enlarge) factor = std::min(factor, 1.0);
  ListCell* cell = AddPictureCell(w, picture);
  if (cell == nullptr) return nullptr;
  // The cell scale is counted in 4000ths, so 4000 is the natural size and a factor of 0.5 gives
  // 2000.
  cell->scale = static_cast<int32_t>(4000 * factor);
  cell->x = x + (boxW - static_cast<int32_t>(pw * factor)) / 2;
  cell->y = y + (boxH - static_cast<int32_t>(ph * factor)) / 2;
  return cell;
}

// A text centred in a w x h box at (x, y) of the current row.
ListCell* AddCentredText(ListWidget* w, const char16_t* text, int32_t x, int32_t y, int32_t boxW, int32_t boxH) {
  // The text goes in as an argument and not as the format, so a percent sign in a name is
  // harmless. The measuring below depends on the font, so callers select it before they call.
  ListCell* cell = AddTextCell(w, u"%s", text);
  if (cell == nullptr) return nullptr;
  cell->x = x + (boxW - TextWidth(text, -1)) / 2;
  cell->y = y + (boxH - TextExtent(text, -1)) / 2;
  return cell;
}

// Prepares the list's current row; the cells added next go into it, with positions relative to x
// and y. The value identifies the row: the click handlers decode it and the help texts are filed
// under it, so two live rows should not share a nonzero one. A null onClick leaves the row without
// a callback.
void StartRow(ListWidget* w, int32_t x, int32_t y, int32_t value, ListRowClick onClick) {
  SetRowColours(w, GetCurrentRow(w), x, y);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, value);
  if (onClick != nullptr) SetCurrentRowCallback(w, onClick);
}

// --- the parts of a build ------------------------------------------------

void AddAreaSwitch(int32_t screen) {
  ListWidget* w = &gProductionList;
  StartRow(w, 495, 148, PROD_PREVIOUS_AREA, StepProductionArea);
  AddPictureCells(w, MinusId(kPreviousFrames), 5, 0, 0);
  SetCurrentRowData(w, ',');
  SetHelpText(screen, PROD_PREVIOUS_AREA, u"@918@Previous area");
  StartRow(w, 495, 172, PROD_NEXT_AREA, StepProductionArea);
  AddPictureCells(w, MinusId(kNextFrames), 5, 0, 0);
  SetCurrentRowData(w, '.');
  SetHelpText(screen, PROD_NEXT_AREA, u"@922@Next area");

  char16_t title[FORMAT_BUFFER_SIZE];
  // A shown area takes precedence over the nation filter; the filter names the title in the
  // overview alone.
  if (ShownArea() > 0) {
    FormatN(FORMAT_BUFFER_SIZE, title, u"%s", AreaName(ShownArea()));
  } else if (NationFilter() == 0) {
    FormatN(FORMAT_BUFFER_SIZE, title, u"%s", u"@919@All production");
  } else {
    FormatN(FORMAT_BUFFER_SIZE, title, u"@920@Production for %s", NationName(NationFilter()));
  }
  SelectFont(1, true);
  StartRow(w, 124, 152, PROD_TITLE, ToggleProductionOverview);
  if (ListCell* cell = AddCentredText(w, title, 0, 0, 356, 35)) cell->textColour = 0xFFF0F0F0u;
  RemeasureRow(w);
  SetHelpText(screen, PROD_TITLE, u"@921@Switch from %s", title);
}

// Why no build button of the screen takes an order now.
const char16_t* WhyNoBuild(bool viewing) {
  // The checks go from the general reason to the particular one. The last text is what remains
  // after the others, so this is to be asked just for a button already found unusable.
  if (viewing) return u"@4971@not in viewing mode.";
  if (!InProduction()) return u"@4972@units are ordered in the production phase.";
  if (ShownArea() == 0) return u"@4973@choose an area first, with the arrows beside the title.";
  return u"@4974@this area cannot build it: that takes a factory on your own soil, and a port for ships.";
}

void AddBuildButtons(int32_t screen, uint32_t player, bool viewing) {
  ListWidget* w = &gProductionList;
  SelectFont(4, true);
  for (size_t i = 0; i < kBuildOrder.size(); ++i) {
    const uint32_t type = kBuildOrder[i];
    const int32_t value = PROD_BUILD_FIRST + static_cast<int32_t>(type);
    // BuildButtonAt repeats this grid and the 58 x 40 button size; a change here has to be made
    // there too.
    StartRow(w, 582 + 62 * static_cast<int32_t>(i % 6), 80 + 42 * static_cast<int32_t>(i / 6), value,
             BuildProductionItem);
    AddPictureCells(w, MinusId(kFaceFrames), 5, 0, 0);
    const int32_t picture = UnitPicture(player, type);
    if (picture > 0) {
      AddFittedPicture(w, picture, 60, 45, 0, 0, 58, 40, false);
    } else if (ListCell* cell = AddCentredText(w, gUnitTypeNames[type], 0, 0, 58, 40)) {
      cell->textColour = kInk;
    }
    RemeasureRow(w);
    // BuildRestriction has to reach 2 for the type to count as buildable here. The phase and
    // viewing mode are tested first, since they disable all the buttons at once.
    const bool usable = InProduction() && !viewing && BuildRestriction(ShownArea(), player, type) >= 2;
    if (usable) {
      SetHelpText(screen, value, u"@923@Build %s", gUnitTypeNames[type]);
    } else {
      SetHelpText(screen, value, u"@4970@Build %s: %s", gUnitTypeNames[type], WhyNoBuild(viewing));
      // State 4 marks the row as disabled. HoverProductionScreen tests for it to decide whether it
      // must show the help text itself.
      SetCurrentRowState(w, 4);
    }
  }
}

// The build button under the window point (disabled ones too); 0 none.
int32_t BuildButtonAt(int32_t screen, int32_t x, int32_t y) {
  // The point is in window coordinates, so the screen's corner is added to the button grid.
  // Buttons are 58 x 40 on a 62 x 42 pitch, and a point in the gaps between them finds nothing. At
  // (650, 130) from the corner the hit is index 7, type 4.
  const Rect all = ScreenRectOf(screen);
  for (size_t i = 0; i < kBuildOrder.size(); ++i) {
    const int32_t left = all.left + 582 + 62 * static_cast<int32_t>(i % 6);
    const int32_t top = all.top + 80 + 42 * static_cast<int32_t>(i / 6);
    if (x >= left && x < left + 58 && y >= top && y < top + 40) {
      return PROD_BUILD_FIRST + static_cast<int32_t>(kBuildOrder[i]);
    }
  }
  return 0;
}

// The hover help; a disabled build button says why it is disabled.
int32_t HoverProductionScreen(int32_t screen, int32_t x, int32_t y, int32_t arg) {
  // The normal help runs first for all rows. What follows adds the case of a build button in state
  // 4 or above, placing its text 20 pixels right of and below the mouse.
  ShowHoverHelp(screen, x, y, arg);
  const int32_t value = BuildButtonAt(screen, x, y);
  ListWidget* w = &gProductionList;
  const ListRow* row = value != 0 ? GetListRow(w, FindRowByValue(w, value)) : nullptr;
  if (row == nullptr || row->state < 4) return 0;
  gHoverX = x + 20;
  gHoverY = y + 20;
  FindHelpText(screen, value, gHoverMainText, gHoverSecondText);
  gHoverShowTime = 0;
  gMapDirty = 1;
  return 0;
}

// The start of production as a preview; the pools are put back after the
// build.
std::array<uint32_t, AREA_SLOTS> gPoolCopy{};

void PreviewProductionStart(uint32_t player) {
  // The pools must be copied before the calls further down, which work on the live area records.
  for (uint32_t a = 1; a < gAreaCount && a < AREA_SLOTS; ++a) gPoolCopy[a] = gAreas[a].resPool;
  uint32_t best = 0;
  int32_t bestPoints = 0;
  // Finds the player's area with the most factory points, which is then handed to SendGifts. The
  // strict comparison keeps the lowest area number on a tie, and best stays 0 when no area has any
  // points.
  for (uint32_t a = 1; a < gAreaCount && a < AREA_SLOTS; ++a) {
    if (gAreas[a].owner != player) continue;
    const int32_t points = CountFactoryPoints(player, a, nullptr, 0, false);
    if (points > bestPoints) {
      bestPoints = points;
      best = a;
    }
  }
  UpdateSupplyNetwork(player);
  SendGifts(best);
  ApplyResourceReduction(player);
  ResetAreaFactoryPoints(player);
  RecomputeAreaStatus(0);
}

// Writes back the copy made by the latest PreviewProductionStart, so it belongs after a preview
// and after the last row that reads the pools. Called alone it would overwrite the pools with an
// outdated copy.
void RestorePools() {
  for (uint32_t a = 1; a < gAreaCount && a < AREA_SLOTS; ++a) gAreas[a].resPool = gPoolCopy[a];
}

// A counter "total/free". More taken than there is (units already under
// construction need more factory points than the area has) shows no free
// points rather than a negative number; the help text says how many more
// are taken.
void AddCounter(int32_t screen, int32_t x, int32_t value, const char16_t* what, int32_t total, int32_t free) {
  ListWidget* w = &gProductionList;
  char16_t text[64];
  // With a total of 3 and 5 taken, free is -2: the counter reads 3/0 and the help text says that 2
  // more are taken.
  FormatN(64, text, u"%d/%d", total, std::max(free, 0));
  StartRow(w, x, 452, value, nullptr);
  if (ListCell* cell = AddCentredText(w, text, 0, 0, 73, 66)) cell->textColour = kInk;
  RemeasureRow(w);
  if (free >= 0) {
    SetHelpText(screen, value, u"@4962@%s: %d in all, %d free.", what, total, free);
  } else {
    SetHelpText(screen, value, u"@4963@%s: %d in all, none free: what is under construction takes %d more.", what,
                total, -free);
  }
}

void AddCounters(int32_t screen, uint32_t player) {
  SelectFont(5, true);
  const uint32_t area = ShownArea();
  const uint32_t nation = NationFilter();
  int32_t committed = 0;
  // The function returns the total and reports through committed how much of it is taken; the two
  // counts below follow the same pattern. AddCounter gets the difference, which may be negative.
  const int32_t resources = CountResourcePoints(static_cast<int32_t>(player), static_cast<int32_t>(area), &committed,
                                                nation, true, false);
  AddCounter(screen, 484, PROD_COUNTER_RESOURCES, u"@4964@Resources", resources, resources - committed);
  int32_t used = 0;
  const int32_t factories = SumAreaProduction(player, area, &used, nation);
  AddCounter(screen, 559, PROD_COUNTER_FACTORIES, u"@4965@Factory points", factories, factories - used);
  // Population is counted for one area or one nation; the overview of all production has no such
  // counter.
  if (area > 0 || nation > 0) {
    int32_t usedPopulation = 0;
    const int32_t population = SumGridPools(player, area, &usedPopulation, nation);
    AddCounter(screen, 632, PROD_COUNTER_POPULATION, u"@4966@Population", population, population - usedPopulation);
  }
}

void AddNationButtons(int32_t screen, uint32_t player) {
  ListWidget* w = &gProductionList;
  uint32_t table[NATION_SLOTS] = {};
  TallyAreaNations(player, table, 18);
  uint32_t highest = 0;
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) highest = std::max(highest, table[n]);
  std::array<uint32_t, NATION_SLOTS> order{};
  int32_t n = 0;
  // Orders the nations by falling tally, and by nation number where tallies are equal. Nations
  // with a tally of 0 are not reached and get no button; if all are 0 the loop does not run.
  for (uint32_t value = highest; value >= 1; --value) {
    for (uint32_t nation = 1; nation < NATION_SLOTS; ++nation) {
      if (table[nation] == value) order[static_cast<size_t>(n++)] = nation;
    }
  }
  gNationButtons = NationButtons{};
  // Seven columns are available. Up to seven buttons stand in one line; beyond that just enough
  // columns from the left are doubled. With 9 nations twoLine is 4: two columns hold two flags
  // each, and the other five fill columns 2 to 6.
  const int32_t twoLine = std::max(0, 2 * n - 14);
  // At least six places are drawn. Those beyond the last nation get the empty picture and neither
  // a value nor a callback.
  for (int32_t k = 0; k < std::max(n, 6); ++k) {
    const int32_t x = k < twoLine ? 118 + 53 * (k / 2) : 118 + 53 * (k - twoLine / 2);
    const int32_t y = k < twoLine ? 65 + 39 * (k % 2) : 94;
    if (k >= n) {
      SetRowColours(w, GetCurrentRow(w), x, y);
      AddPictureCells(w, MinusId(kFlagButtonFirst), 1, 0, 0);
      continue;
    }
    const uint32_t nation = order[static_cast<size_t>(k)];
    const int32_t value = PROD_NATION_FIRST + static_cast<int32_t>(nation);
    StartRow(w, x, y, value, ToggleProductionNation);
    AddPictureCells(w, MinusId(kFlagButtonFirst + 5 * nation), 5, 0, 0);
    if (ListCell* frame = AddPictureCell(w, MinusId(kFlagFrameId))) {
      frame->pictureColour = 0xFFFF0000u;
      frame->x = -3;
      frame->y = -3;
      // Each bit stands for a row state, so the red frame appears in states 2 and 3. The row of
      // the filtered nation is put in state 2 below.
      frame->stateMask = (1u << 2) | (1u << 3);
    }
    RemeasureRow(w);
    SetHelpText(screen, value, u"%s", NationName(nation));
    // Incrementing first makes the list 1-based, as SelectNationButton and the arrow keys expect.
    gNationButtons.values[++gNationButtons.count] = value;
    if (nation == NationFilter()) {
      SetCurrentRowTag(w, 1);
      SetCurrentRowState(w, 2);
      gNationButtons.selected = gNationButtons.count;
    }
  }
}

void AddSuppliesButton(int32_t screen, uint32_t player, bool viewing) {
  ListWidget* w = &gProductionList;
  StartRow(w, 25, 71, 0, nullptr);
  // Replaces the flags StartRow has set: this row is a mere picture, with no text and nothing to
  // select.
  SetCurrentRowFlags(w, ROW_HAS_PICTURES);
  if (const uint32_t chip = PairChipTexture(player, 0, 0, 0); chip != 0) AddPictureCell(w, static_cast<int32_t>(chip));
  StartRow(w, 518, 80, PROD_BUILD_ALL_SUPPLIES, AskBuildAllSupplies);
  AddPictureCells(w, MinusId(kFaceFrames), 5, 0, 0);
  // Type 11 is what AskBuildAllSupplies orders, so the button shows the same picture as the single
  // supplies button.
  if (const int32_t picture = UnitPicture(player, 11); picture > 0) {
    AddFittedPicture(w, picture, 60, 45, 0, 0, 58, 40, false);
  }
  RemeasureRow(w);
  SetHelpText(screen, PROD_BUILD_ALL_SUPPLIES, u"@16@Use all remaining factories to build supplies.");
  if (!InProduction() || viewing) SetCurrentRowState(w, 4);
}

// The bottom of the queue chips of box b (their lines from the box's top).
int32_t QueueChipsBottom(uint32_t player, int32_t b) {
  // Has to count chips exactly as AddQueueBox places them: one for each type under construction
  // and one more for each type on hold. The guide's mouse test relies on the two agreeing.
  const Box& box = kBoxes[b - 1];
  ProductionTally tally{};
  TallyProductionQueue(ShownArea(), player, static_cast<uint32_t>(b), &tally, NationFilter());
  // Held research points add one chip to box 1 when an area is shown, however many points there
  // are.
  int32_t chips = b == 1 && ShownArea() > 0 && ShownArea() < AREA_SLOTS && gResearchPointPool[player][ShownArea()] > 0;
  for (uint32_t type = 1; type < UNIT_TYPE_SLOTS; ++type) {
    chips += (tally.counts[type] > 0 ? 1 : 0) + (tally.frozen[type] > 0 ? 1 : 0);
  }
  const int32_t perLine = std::max(1, box.w / PictureWidth(MinusId(kChipId), 58));
  // Rounds the number of lines up. With 58 x 46 chips box 1, 204 wide, takes 3 to a line, so 4
  // chips need 2 lines and end at 257 + 92 = 349.
  return box.y + PictureHeight(MinusId(kChipId), 46) * ((chips + perLine - 1) / perLine);
}

// The types whose Cost is the box's number of turns, as a faint guide: not
// a button, and its help text says so and where the type is ordered. Where
// the box's chips reach down to the guide, the guide takes no mouse, so that
// it never stands in for a chip.
void AddTypeGuide(int32_t screen, uint32_t player, int32_t b) {
  ListWidget* w = &gProductionList;
  const Box& box = kBoxes[b - 1];
  std::array<uint32_t, UNIT_TYPE_SLOTS> types{};
  int32_t n = 0;
  // Type 17 and the types above 18 are left out of the guide, the research point 21 among them.
  for (uint32_t t = 1; t <= 18; ++t) {
    if (t != 17 && GetUnitLevel(player, t, ATTR_COST) == b) types[static_cast<size_t>(n++)] = t;
  }
  SelectFont(4, true);
  const int32_t perLine = std::max(1, box.w / 60);
  if (n > 0) {
    // A caption over the guide, so that it reads as a legend.
    const int32_t lines = (n + perLine - 1) / perLine;
    char16_t caption[FORMAT_BUFFER_SIZE];
    FormatN(FORMAT_BUFFER_SIZE, caption, b == 1 ? u"@4968@Takes %d turn" : u"@4969@Takes %d turns", b);
    // The guide grows upwards from the bottom of the box, so the caption's 16 pixels sit above its
    // topmost line.
    SetRowColours(w, GetCurrentRow(w), box.x, box.y + box.h - 50 * lines - 16);
    InkCell(AddCentredText(w, caption, 0, 0, box.w, 16), kPaperInk);
    RemeasureRow(w);
  }
  for (int32_t i = 0; i < n; ++i) {
    const int32_t line = i / perLine;
    // The last line may be shorter and is centred by itself. Four types in a box 204 wide make a
    // bottom line of three at offsets 12, 72 and 132, and above it one at offset 72.
    const int32_t inLine = std::min(perLine, n - line * perLine);
    const int32_t x = box.x + (box.w - 60 * inLine) / 2 + 60 * (i % perLine);
    const int32_t y = box.y + box.h - 50 - 50 * line;
    const int32_t picture = UnitPicture(player, types[static_cast<size_t>(i)]);
    if (picture <= 0) continue;
    const uint32_t type = types[static_cast<size_t>(i)];
    const bool clear = QueueChipsBottom(player, b) <= y;
    // Value 0 leaves the picture without a help text. Otherwise box and type are both in the
    // value: type 5 in box 2 gives PROD_GUIDE_FIRST + 205.
    const int32_t value = clear ? PROD_GUIDE_FIRST + 100 * b + static_cast<int32_t>(type) : 0;
    SetRowColours(w, GetCurrentRow(w), x, y);
    SetCurrentRowFlags(w, ROW_HAS_PICTURES);  // no hover lift: it is not pressed
    SetCurrentRowValue(w, value);
    if (ListCell* cell = AddFittedPicture(w, picture, 60, 50, 0, 0, 60, 50, false)) cell->pictureColour = kGuideTint;
    RemeasureRow(w);
    if (value != 0) {
      SetHelpText(screen, value, u"@4967@%s takes %d turn(s) to build: order it with its button above.",
                  gUnitTypeNames[type], b);
    }
  }
}

void AddDateLabel(int32_t b) {
  ListWidget* w = &gProductionList;
  const Box& box = kBoxes[b - 1];
  // A turn is three months, so box b stands 3 * (b - 1) months ahead. From November, box 3 gives
  // month 17, which becomes May of the next year. Box 11 is 30 months ahead, so the loop may have
  // to carry more than one year.
  int32_t month = static_cast<int32_t>(gMonth) + 3 * (b - 1);
  int32_t year = static_cast<int32_t>(gYear);
  while (month > 12) {
    month -= 12;
    ++year;
  }
  char16_t text[64];
  // The loop deals with months above 12; the clamp also keeps a month below 1 within the table.
  FormatN(64, text, u"%s %d", kMonths[std::clamp(month, 1, 12)], year);
  SelectFont(4, true);
  SetRowColours(w, GetCurrentRow(w), box.x, box.y - 30);
  if (ListCell* cell = AddCentredText(w, text, 0, 0, box.w, 30)) cell->textColour = kInk;
  RemeasureRow(w);
}

// Adds one chip to a box's own list, placed by its running slot number: with 58 x 46 chips and 3
// to a line, slot 4 goes to (58, 46). The caller selects the font and advances the slot.
void AddChip(int32_t screen, ListWidget* w, int32_t slot, int32_t perLine, uint32_t player, int32_t b, uint32_t type,
             uint32_t count, bool onHold) {
  const int32_t chipW = PictureWidth(MinusId(kChipId), 58), chipH = PictureHeight(MinusId(kChipId), 46);
  // Box, type and hold state are packed into the value; AskDisbandProduction takes it apart again,
  // so both have to keep the same layout.
  const int32_t value = ProductionChipValue(b, type, onHold);
  StartRow(w, chipW * (slot % perLine), chipH * (slot / perLine), value, AskDisbandProduction);
  AddPictureCell(w, MinusId(kChipId));
  char16_t text[16];
  FormatN(16, text, u"%d", static_cast<int32_t>(count));
  if (const int32_t picture = UnitPicture(player, type); picture > 0) {
    AddFittedPicture(w, picture, 60, 50, 0, 0, 58, 32, false);
  }
  if (onHold) {
    // The number is added twice with opposite state masks, so one of the two shows at a time:
    // yellow in state 1 and red in every other state.
    for (int32_t state : {0, 2}) {
      if (ListCell* cell = AddCentredText(w, text, 0, 28, 58, 14)) {
        cell->textColour = state == 0 ? kHeldInk : kHeldHoverInk;
        cell->stateMask = state == 0 ? ~(1u << 1) : (1u << 1);
      }
    }
  } else {
    AddCentredText(w, text, 0, 28, 58, 14);
  }
  RemeasureRow(w);
  SetHelpText(screen, value, onHold ? u"@925@%s on hold" : u"@924@%s under construction", gUnitTypeNames[type]);
}

void AddQueueBox(int32_t screen, uint32_t player, int32_t b) {
  const Box& box = kBoxes[b - 1];
  ListWidget* w = &gProductionBoxLists[b - 1];
  PrepareList(w, screen, Rect{box.x, box.y, box.x + box.w, box.y + box.h}, 32, 0xFF000000u);
  SelectFont(4, true);
  ProductionTally tally{};
  TallyProductionQueue(ShownArea(), player, static_cast<uint32_t>(b), &tally, NationFilter());
  if (b == 1 && ShownArea() > 0 && ShownArea() < AREA_SLOTS) {
    // Research points are no units, so their number comes from the pool and not from the tally. A
    // negative pool counts as 0 and gives no chip.
    tally.counts[21] = static_cast<uint32_t>(std::max<int16_t>(0, gResearchPointPool[player][ShownArea()]));
  }
  const int32_t perLine = std::max(1, box.w / PictureWidth(MinusId(kChipId), 58));
  int32_t slot = 0;
  // The slot advances with each chip drawn, so absent types leave no gaps, and a type's chip on
  // hold directly follows its chip under construction.
  for (uint32_t type = 1; type < UNIT_TYPE_SLOTS; ++type) {
    if (tally.counts[type] > 0) AddChip(screen, w, slot++, perLine, player, b, type, tally.counts[type], false);
    if (tally.frozen[type] > 0) AddChip(screen, w, slot++, perLine, player, b, type, tally.frozen[type], true);
  }
  SetWidgetFrame(-1, box.y, box.x + box.w, box.y + box.h, w, 0, 1);
  SetListScrollMode(w, LIST_SCROLL_VERTICAL);
}

// --- the handlers' helpers --------------------------------------------------

void AfterProductionChange(uint32_t player) {
  // Brings the derived area figures up to date after units were ordered, disbanded or put on hold.
  // It has to run before the next count or refresh, or those would work with the old figures.
  RecomputeAreaStatus(0);
  CollectAreaResources(player);
  RefillPopulationPools(player);
}

// The first unit (lowest id) of the player under construction in the area
// with the turns left and the hold state; 0 when none.
uint32_t FindQueuedUnit(uint32_t player, uint32_t area, uint32_t type, int32_t turns, bool onHold) {
  // A chip stands for all matching units, so any of them would do, and the lowest id is taken. A
  // unit under construction has area 0 and its factory's area in buildArea. Ids start at 1, which
  // leaves 0 free for no match.
  for (uint32_t u = 1; u < gUnitCount && u < UNIT_SLOTS; ++u) {
    const UnitRecord& r = gUnits[u];
    if (r.type != type || r.owner != player || r.area != 0 || r.buildArea != area) continue;
    if (static_cast<int32_t>(r.buildRemaining) != turns || (r.frozen != 0) != onHold) continue;
    return u;
  }
  return 0;
}

void SelectNationButton(int32_t index) {
  // Index 0 and an empty button list both end here, so the key handler need not test for them.
  if (index < 1 || index > gNationButtons.count) return;
  ToggleProductionNation(gNationButtons.values[index]);
}

}  // namespace

// The player whose figures are displayed: the viewing player while watching another's turn,
// otherwise the current one.
uint32_t EconomyShownPlayer() { return EconomyViewingMode() ? gViewingPlayer : gCurrentPlayer; }

// True in a game of kind 2 while the current player is not controlled on this machine. The
// ordering handlers test it and do nothing then.
bool EconomyViewingMode() { return gGameKind == 2 && gNetHooks.IsLocallyControlled(gCurrentPlayer, 0) == 0; }

void BuildProductionScreen(int32_t screen) {
  const bool viewing = EconomyViewingMode();
  const uint32_t player = EconomyShownPlayer();
  // A refresh may build the screen again while it is open, so the help texts and buttons of the
  // previous build go first.
  ClearHelpTexts(screen, 0);
  DeleteButtons(0, screen);
  // Stopped before it is started, so that repeated builds do not lay several endless loops over
  // one another.
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  PlaySoundEntry(kSoundCategory, 4, 0, 1, SOUND_LOOP_FOREVER);
  LoadArt();
  SetCurrentScreen(screen);
  PrepareList(&gProductionList, screen, ScreenRectOf(screen), 256, kInk);

  AddAreaSwitch(screen);
  AddBuildButtons(screen, player, viewing);
  // In the movement phase the counters and boxes show how production would start. In other phases
  // the real figures are used as they are.
  const bool preview = gPhase == kPhaseMovement;
  if (preview) PreviewProductionStart(player);
  AddCounters(screen, player);
  AddNationButtons(screen, player);
  AddSuppliesButton(screen, player, viewing);
  // The chip's size sets the layout of the boxes, so they are left out without it.
  if (FindTexture(kChipId) > 0) {
    for (int32_t b = 1; b <= PRODUCTION_BOXES; ++b) {
      AddTypeGuide(screen, player, b);
      AddDateLabel(b);
      AddQueueBox(screen, player, b);
    }
  }
  // Everything that reads the pools has been built by now; an early return added above would leave
  // the preview's pools in the game.
  if (preview) RestorePools();
}

void PaintProductionScreen(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  PaintScreenBackground(screen, kBackgroundId);
  DrawListWidget(&gProductionList, false);
  // The boxes are drawn after the main list, so their chips cover the faint guide, which belongs
  // to the main list.
  for (ListWidget& box : gProductionBoxLists) DrawListWidget(&box, false);
}

// Ends the sound loop and removes the buttons and help texts. The lists keep their memory until
// ResetProductionScreen.
void CloseProductionScreen(int32_t screen) {
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
}

int32_t HandleProductionKeys(int32_t, int32_t code) {
  // The arrow keys arrive as the key held down, not as a key code.
  constexpr int32_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
  const int32_t key = code == 0 ? gLastKeyDown : 0;
  // 1 reports the key as not handled, 0 below as handled.
  if (key != kLeft && key != kUp && key != kRight && key != kDown) return 1;
  if (key == kDown) StepProductionArea(PROD_NEXT_AREA);
  if (key == kUp) StepProductionArea(PROD_PREVIOUS_AREA);
  const int32_t selected = gNationButtons.selected;
  const int32_t count = gNationButtons.count;
  // Right goes from no filter through the buttons to the last one. There it picks the same button
  // again, which toggles the filter off, so the round starts anew. Left is the mirror image: from
  // button 1 to no filter, and from there to the last button.
  if (key == kRight) {
    if (selected >= count) {
      if (selected >= 1) SelectNationButton(selected);
    } else {
      SelectNationButton(selected + 1);
    }
  }
  if (key == kLeft) {
    if (selected >= 2) {
      SelectNationButton(selected - 1);
    } else if (selected == 1) {
      SelectNationButton(1);
    } else {
      SelectNationButton(count);
    }
  }
  // Waits an eighth of a second, so a key held down moves at most about eight steps a second. The
  // signed difference keeps the test right when the millisecond counter wraps around.
  const uint32_t until = PlatformMilliseconds() + 125;
  while (static_cast<int32_t>(until - PlatformMilliseconds()) > 0) PlatformSleep(1);
  gMapDirty = 1;
  return 0;
}

void ToggleProductionOverview(int32_t) {
  const uint32_t player = Player();
  // From an area it goes to the overview and remembers the area. From the overview it goes back to
  // that area if it fits the nation filter, otherwise to the first one found for the player under
  // the filter.
  if (ShownArea() > 0) {
    gLastProductionArea = ShownArea();
    ShownArea() = 0;
  } else if (gLastProductionArea > 0 && (NationFilter() == 0 || AreaFlagNation(gLastProductionArea) == NationFilter())) {
    ShownArea() = gLastProductionArea;
  } else {
    ShownArea() = FindAreaWithOwner(player, 0, 1, 1, NationFilter());
  }
  Refresh();
}

void StepProductionArea(int32_t value) {
  const int32_t step = value == PROD_PREVIOUS_AREA ? -1 : 1;
  const uint32_t player = Player();
  uint32_t next = FindAreaWithOwner(player, ShownArea(), step, 1, NationFilter());
  // Past the last (or before the first) area the search starts again at the
  // other end.
  if (next == 0) next = FindAreaWithOwner(player, step > 0 ? 0 : AREA_SLOTS, step, 1, NationFilter());
  // Still 0 if the player has no area under the filter; the screen then shows the overview.
  ShownArea() = next;
  Refresh();
}

void BuildProductionItem(int32_t value) {
  const uint32_t player = Player();
  const uint32_t area = ShownArea();
  const uint32_t type = static_cast<uint32_t>(value - PROD_BUILD_FIRST);
  if (EconomyViewingMode() || area == 0 || !InProduction()) return;
  // The research point is bought through its own function and is not created as a unit.
  if (type == 21) {
    BuildResearchPoint(player, area);
    Refresh();
    return;
  }
  // When no unit was created the figures are unchanged, so the recount and rebuild are skipped and
  // the screen is just redrawn.
  if (CreateUnits(type, player, gAreas[area].nation, area, true, false, 0) >= 1) {
    AfterProductionChange(player);
    RefreshScreen(SCREEN_PRODUCTION, false);
  }
  RedrawScreens(0, 1);
}

void ToggleProductionNation(int32_t value) {
  // A right click on the button is ignored. The value is compared because the arrow keys also come
  // through here, when the click record may belong to another row.
  if (gClickRecord.right != 0 && gClickRecord.left == 0 && gClickRecord.value == value) return;
  const uint32_t nation = static_cast<uint32_t>(value - PROD_NATION_FIRST);
  // Choosing the filtered nation again clears the filter; HandleProductionKeys relies on this to
  // leave the filter at either end.
  NationFilter() = NationFilter() == nation ? 0 : nation;
  // The area shown may not belong to the new filter, so the screen returns to the overview.
  ShownArea() = 0;
  Refresh();
}

void AskBuildAllSupplies(int32_t) {
  if (EconomyViewingMode() || !InProduction()) return;
  if (AskYesNo(u"%s", u"@15@Build supplies with all remaining factories?") == 0) return;
  const uint32_t player = Player();
  for (uint32_t area = 1; area < gAreaCount && area < AREA_SLOTS; ++area) {
    // An area takes part when the player owns it and has at least one unit of type 18 there.
    if (gAreas[area].owner != player || CountUnits(static_cast<int32_t>(player), area, 18) < 1) continue;
    int32_t used = 0;
    const int32_t factories = SumAreaProduction(player, area, &used, 0) - used;
    int32_t committed = 0;
    const int32_t resources =
        CountResourcePoints(static_cast<int32_t>(player), static_cast<int32_t>(area), &committed, 0, true, true) -
        committed;
    // Each supply unit needs both a factory point and a resource, so the scarcer one decides: 5
    // free points and 3 free resources give 3 units. If either is negative the loop does not run.
    const int32_t n = std::min(factories, resources);
    for (int32_t i = 0; i < n; ++i) {
      // A failed order ends this area's loop, and the next area still gets its turn.
      if (CreateUnits(11, player, gAreas[area].nation, area, true, false, 0) < 1) break;
      AfterProductionChange(player);
    }
  }
  RefreshScreen(SCREEN_PRODUCTION, false);
  gMapDirty = 1;
}

void AskDisbandProduction(int32_t value) {
  const uint32_t player = Player();
  const uint32_t area = ShownArea();
  if (EconomyViewingMode() || area == 0 || area >= AREA_SLOTS || !InProduction()) return;
  const bool right = gClickRecord.right != 0 && gClickRecord.left == 0;
  // The hold part is removed first, as it would spoil the division below. 1020105 is on hold; the
  // remaining 20105 gives 20105 / 10000 + 1 = 3 turns and 105 - 100 = type 5.
  const bool onHold = value >= 1000000;
  if (onHold) value -= 1000000;
  const int32_t turns = value / 10000 + 1;
  const uint32_t type = static_cast<uint32_t>(value % 10000 - 100);
  if (!right && type == 21) {
    int16_t& held = gResearchPointPool[player][area];
    if (held > 0) {
      // The research point's resource and factory point go back to the area.
      --held;
      ++gAreas[area].resPool;
      if (gAreas[area].resourcePointsUsed > 0) --gAreas[area].resourcePointsUsed;
      ReturnFactoryPoints(area, 1);
      Refresh();
    }
    return;
  }
  const uint32_t unit = FindQueuedUnit(player, area, type, turns, onHold);
  if (unit == 0) return;
  if (right) {
    // A right click switches between building and on hold, without a question.
    gUnits[unit].frozen = gUnits[unit].frozen != 0 ? 0 : 1;
  } else {
    // Units that cost a single turn are disbanded at once; the question is asked for longer
    // builds.
    if (GetUnitLevel(gUnits[unit].owner, type, ATTR_COST) > 1 &&
        AskYesNo(u"@917@Disband %s Y/N?", gUnitTypeNames[type]) == 0) {
      return;
    }
    // The refund is worked out while the unit still exists, so this must come before DeleteUnit.
    // The sum is made in signed 64 bits and held at 0, so a negative refund cannot wrap the
    // unsigned pool round to a huge number.
    gAreas[area].resPool = static_cast<uint32_t>(
        std::max<int64_t>(0, static_cast<int64_t>(gAreas[area].resPool) + BuildRefund(unit)));
    DeleteUnit(unit, true, false);
  }
  AfterProductionChange(player);
  Refresh();
}

// Counts the area for all nations, whatever the screen's filter. The result is not held at 0 as in
// the counter's display, so callers may get a negative number when more is committed than there
// is.
int32_t ResourcePointsLeft(uint32_t area, uint32_t player) {
  int32_t committed = 0;
  const int32_t total =
      CountResourcePoints(static_cast<int32_t>(player), static_cast<int32_t>(area), &committed, 0, true, false);
  return total - committed;
}

// The factory counterpart of ResourcePointsLeft, likewise without the filter and possibly
// negative.
int32_t FactoryPointsLeft(uint32_t area, uint32_t player) {
  int32_t used = 0;
  const int32_t total = SumAreaProduction(player, area, &used, 0);
  return total - used;
}

int32_t ResearchPointsHeld(uint32_t player) { return SpendResearchPoints(player, 0, 0, 0); }

void InstallProductionScreen() {
  ScreenCallbackSet& set = gScreenCallbacks[SCREEN_PRODUCTION];
  set.OnDraw = PaintProductionScreen;
  set.OnOpen = BuildProductionScreen;
  set.OnClose = CloseProductionScreen;
  set.OnMouseOver = HoverProductionScreen;
  set.OnKey = HandleProductionKeys;
}

// Frees the lists and forgets the remembered area and the nation buttons. Each player's shown area
// and nation filter are left as they are.
void ResetProductionScreen() {
  DestroyListWidget(&gProductionList);
  for (ListWidget& box : gProductionBoxLists) DestroyListWidget(&box);
  gLastProductionArea = 0;
  gNationButtons = NationButtons{};
}
