/*
 * Draws the research grid of unit types against attributes, and the movable pop-up that buys or
 * gives back research points for one grid cell. A click on a cell stores its type and attribute in
 * the two selection globals and shows the pop-up, which reads them to fill its numbers and to
 * choose what its plus and minus buttons change. After a change both screens are rebuilt from the
 * game state, since the paint callbacks only draw the lists that the build callbacks left.
 * InstallResearchScreens must run first to put the callbacks in the screen table.
 */
#include "ui/screens/research_screen.h"

#include <algorithm>
#include <array>
#include <random>

#include "engine/engine_dx9.h"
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
#include "game/records/research_tables.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "rules/economy/research.h"
#include "rules/economy/research_purchase.h"
#include "rules/economy/resources.h"
#include "rules/turn/main_loop.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/message_popup.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/frame/ui_hooks.h"
#include "ui/screens/political_events.h"
#include "ui/screens/production_screen.h"

ListWidget gResearchHeaderList;
ListWidget gResearchGridList;
ListWidget gResearchAllocationList;
// The selection is shared by the grid's highlight, the pop-up and the buy and refund code. Type 0
// and attribute 0 stand in neither grid table, so at the start no cell is highlighted.
uint32_t gSelectedResearchType = 0;
uint32_t gSelectedResearchAttribute = 0;

namespace {

// Opaque magenta, handed to each art load below as the colour to leave out.
constexpr uint32_t kColourKey = 0xFFFF00FFu;
// Ids of this screen's art in the texture table. A strip takes consecutive ids from its first one,
// so ranges must not meet: the five increase frames fill 59003 to 59007 and the decrease frames
// start at 59008.
constexpr uint32_t kBackgroundId = 59000;
constexpr uint32_t kPopupId = 59001;
constexpr uint32_t kIncreaseFrames = 59003;
constexpr uint32_t kDecreaseFrames = 59008;
constexpr uint32_t kAttributePictures = 59021;
constexpr uint32_t kCellFrames = 59051;
constexpr uint32_t kBeakerFirst = 59031;
constexpr uint32_t kBeakerBubbleFirst = 59037;
constexpr uint32_t kEventsFrames = 86026;
constexpr int32_t kSoundCategory = 32;
constexpr int32_t kPhaseProduction = 4;
constexpr int32_t kHeaderHeight = 138;
constexpr int32_t kPopupTop = 60;  // below the game bar
constexpr uint32_t kRowFlags = ROW_HAS_PICTURES | ROW_HAS_TEXT | ROW_SELECTABLE;

// Row order of the grid. The position here is the row and the entry is the unit type, so
// reordering moves rows without changing what a cell buys.
constexpr std::array<uint32_t, 14> kGridTypes = {5, 7, 8, 9, 10, 4, 2, 3, 1, 12, 13, 14, 16, 15};
// Column order of the grid. The heads in AddHeader are matched to it by position, so both must be
// reordered together.
constexpr std::array<uint32_t, 8> kGridAttributes = {6, 8, 12, 1, 2, 3, 4, 5};

// Last mouse position of a pop-up drag; -1 means that no drag is under way.
int32_t gDragX = -1;
int32_t gDragY = -1;
// The beakers' bubbling frame is a picture, not a game event: it draws from
// its own generator and leaves the game's untouched.
std::minstd_rand gBeakerRandom{59037};

// Loads the art unless it is in the texture table (a new device starts an
// empty one).
void LoadArt() {
  // One picture of the pop-up and one of the grid stand for the whole set. If either is absent
  // everything is loaded again, so a failed load of these two is tried again at the next build.
  if (FindTexture(kIncreaseFrames) > 0 && FindTexture(kCellFrames) > 0) return;
  LoadTextureFile(u"gui/researchinfo.bmp", kBackgroundId, kColourKey, 0, true);
  LoadTextureFile(u"gui/addresearch.bmp", kPopupId, kColourKey, 0, true);
  // Frames are cut only from a sheet that loaded. The second strip starts at y 24, one pixel below
  // the 23-pixel-high first strip.
  if (const int32_t sheet = LoadTextureFile(u"gui/addresearch_but.bmp", 59002, kColourKey, 0, true); sheet > 0) {
    const int32_t width = PictureWidth(sheet);
    MakeSubTextureFrames(sheet, 23, 23, 5, 0, 0, width, kIncreaseFrames, 0, 0, 0);
    MakeSubTextureFrames(sheet, 23, 23, 5, 0, 24, width, kDecreaseFrames, 0, 0, 0);
  }
  if (const int32_t sheet = LoadTextureFile(u"gui/addresearch_chars.bmp", 59020, kColourKey, 0, true); sheet > 0) {
    // Two by four pictures give ids 59021 to 59028, the eight that AttributePictureId chooses
    // from.
    MakeSubTextureGrid(sheet, 163, 63, 2, 4, 0, 0, kAttributePictures, 0, 0);
  }
  if (const int32_t sheet = LoadTextureFile(u"gui/columnbuttons.tga", 59050, kColourKey, 0, true); sheet > 0) {
    // A frame of 89 x 42 in the grid's step of 90 x 43 leaves a one-pixel gap between cells.
    MakeSubTextureGrid(sheet, 89, 42, 2, 3, 0, 0, kCellFrames, 0, 0);
  }
  if (const int32_t sheet = LoadTextureFile(u"gui/addresearch_extbut.bmp", 59100, kColourKey, 0, true); sheet > 0) {
    MakeSubTextureFrames(sheet, 25, 25, 5, 0, 0, PictureWidth(sheet), 59101, 0, 0, 0);
  }
  if (const int32_t sheet = LoadTextureFile(u"gui/techevent_but.bmp", 86020, kColourKey, 0, true); sheet > 0) {
    const int32_t width = PictureWidth(sheet);
    MakeSubTextureFrames(sheet, 48, 46, 5, 0, 0, width, 86021, 0, 0, 0);
    MakeSubTextureFrames(sheet, 48, 46, 5, 0, 47, width, kEventsFrames, 0, 0, 0);
  }
}

bool InProduction() { return gPhase == kPhaseProduction; }

// An index past the table gives an empty name, so help texts can be built without a check by the
// caller.
const char16_t* TypeName(uint32_t type) { return type < UNIT_TYPE_SLOTS ? gUnitTypeNames[type] : u""; }
const char16_t* AttributeName(uint32_t a) { return a < ATTRIBUTE_COUNT ? gAttributeNames[a] : u""; }

// The attribute's picture in the grid of attribute pictures.
uint32_t AttributePictureId(uint32_t attribute) {
  switch (attribute) {
    case ATTR_SPEED: return kAttributePictures + 0;
    case ATTR_AMPHIBIOUS_CAPACITY: return kAttributePictures + 1;
    case ATTR_EVASION: return kAttributePictures + 2;
    case ATTR_AIR_ATTACK: return kAttributePictures + 3;
    case ATTR_SHIP_ATTACK: return kAttributePictures + 4;
    case ATTR_SUBMARINE_ATTACK: return kAttributePictures + 5;
    case ATTR_LAND_ATTACK: return kAttributePictures + 6;
    default: return kAttributePictures + 7;
  }
}

// Uses the picture of the player's home nation. Callers take a result of 0 or less as no picture.
int32_t UnitPicture(uint32_t player, uint32_t type) {
  return LookupUnitPicture(static_cast<int32_t>(player), static_cast<int32_t>(type),
                           static_cast<int32_t>(PlayerHomeNation(player)), 0);
}

// The picture scaled to fit w x h exactly (enlarged or reduced), centred in
// that box at (x, y) of the current row.
void AddFittedPicture(ListWidget* w, int32_t picture, int32_t x, int32_t y, int32_t boxW, int32_t boxH) {
  const int32_t pw = PictureWidth(picture), ph = PictureHeight(picture);
  if (pw <= 0 || ph <= 0) return;
  // The smaller ratio keeps the proportions and fits both sides. A 200 x 90 picture in a 135 x 45
  // box has ratios 0.675 and 0.5, so 0.5 is used: scale 2000 (4000 is full size), drawn 100 x 45,
  // moved 17 pixels right and 0 down.
  const double factor = std::min(static_cast<double>(boxW) / pw, static_cast<double>(boxH) / ph);
  ListCell* cell = AddPictureCell(w, picture);
  if (cell == nullptr) return;
  cell->scale = static_cast<int32_t>(4000 * factor);
  cell->x = x + (boxW - static_cast<int32_t>(pw * factor)) / 2;
  cell->y = y + (boxH - static_cast<int32_t>(ph * factor)) / 2;
}

// A "%d" text centred in the rectangle (left, top)-(right, bottom) of the
// current row.
ListCell* AddCentredNumber(ListWidget* w, int32_t value, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  char16_t text[32];
  FormatN(32, text, u"%d", value);
  ListCell* cell = AddTextCell(w, u"%s", text);
  if (cell == nullptr) return nullptr;
  cell->x = left + (right - left - TextWidth(text, -1)) / 2;
  cell->y = top + (bottom - top - TextExtent(text, -1)) / 2;
  return cell;
}

// The beaker's fill frame for points gathered of a cost: 1..5.

void AddHeader(int32_t screen, uint32_t player) {
  ListWidget* w = &gResearchHeaderList;
  SelectFont(1, true);
  char16_t text[32];
  // Spending an amount of 0 changes nothing and serves to read the points held.
  FormatN(32, text, u"%d", SpendResearchPoints(player, 0, 0, 0));
  // The text height is taken off the y, so numbers and labels in different fonts stand on the same
  // lines, 99 and 130.
  SetRowColours(w, GetCurrentRow(w), 124, 99 - TextExtent(text, -1));
  AddTextCell(w, u"%s", text);
  FormatN(32, text, u"%d", ResearchPointsBuyable(player));
  SetRowColours(w, GetCurrentRow(w), 124, 130 - TextExtent(text, -1));
  AddTextCell(w, u"%s", text);
  // What the two numbers are, and over the grid the column of each attribute.
  SelectFont(4, true);
  const char16_t* labels[2] = {u"@4985@Points held", u"@4986@Can buy"};
  const int32_t labelY[2] = {99, 130};
  for (int32_t k = 0; k < 2; ++k) {
    FormatN(32, text, u"%s", labels[k]);
    SetRowColours(w, GetCurrentRow(w), 150, labelY[k] - TextExtent(text, -1));
    AddTextCell(w, u"%s", text);
  }
  // Short names, as the attribute pictures have them, to fit a column.
  const char16_t* const heads[8] = {u"@4992@Speed",       u"@4993@Evasion",     u"@4994@Amphibious",
                                    u"@4995@Air attack",  u"@4996@Ship attack", u"@4997@Sub attack",
                                    u"@4998@Land attack", u"@4999@Torpedo"};
  // Guards the count of columns only; the order of the heads has to be kept by hand.
  static_assert(kGridAttributes.size() == 8);
  for (size_t j = 0; j < kGridAttributes.size(); ++j) {
    char16_t name[64];
    FormatN(64, name, u"%s", heads[j]);
    // On the line of "Can buy", inside the header's frame.
    SetRowColours(w, GetCurrentRow(w), 213 + 90 * static_cast<int32_t>(j) + (90 - TextWidth(name, -1)) / 2,
                  labelY[1] - TextExtent(name, -1));
    AddTextCell(w, u"%s", name);
  }
  SetRowColours(w, GetCurrentRow(w), 0, 89);
  AddPictureCells(w, MinusId(kEventsFrames), 5, 0, 0);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, RESEARCH_EVENTS_BUTTON);
  SetCurrentRowCallback(w, OpenTechnologyEvents);
  SetHelpText(screen, RESEARCH_EVENTS_BUTTON, u"%s", u"@4190@Go to technology events screen.");
}

// Adds one cell as up to two rows at the same place: the button with its text, then the beaker.
// The row value carries type and attribute to OpenResearchAllocation, which has no other way to
// know which cell was clicked.
void AddCell(int32_t screen, uint32_t player, int32_t i, uint32_t type, int32_t j, uint32_t attribute) {
  const int32_t value = GetUnitLevel(player, type, attribute);
  const int32_t cost = ResearchCost(player, type, attribute, nullptr, nullptr);
  // An attribute the type lacks, or one that cannot be researched, leaves a blank space in the
  // grid.
  if (value <= 0 || cost >= RESEARCH_IMPOSSIBLE) return;
  const int32_t gathered = GetResearchPoints(player, type, attribute);
  ListWidget* w = &gResearchGridList;
  const int32_t x = 213 + 90 * j, y = 43 * i;
  const int32_t rowValue = ResearchCellValue(i, type, attribute);
  char16_t text[64];
  // Level first, then points gathered of the cost: level 3 with 2 of 12 points reads "3 (2/12)".
  FormatN(64, text, u"%d (%d/%d)", value, gathered, cost);
  const int32_t beakerW = PictureWidth(MinusId(kBeakerFirst), 0);
  const int32_t textW = TextWidth(text, -1), textH = TextExtent(text, -1);
  // Room for the beaker is kept even when none is drawn, so the text is placed by the same rule
  // with and without it. With a text of 50 and a beaker of 20 pixels the text starts at 10 and the
  // beaker at 60.
  const int32_t textX = (90 - textW - beakerW) / 2;
  SetRowColours(w, GetCurrentRow(w), x, y);
  AddPictureCells(w, MinusId(kCellFrames), 5, 0, 0);
  if (ListCell* cell = AddTextCell(w, u"%s", text)) {
    cell->x = textX;
    cell->y = (43 - textH) / 2;
  }
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, rowValue);
  SetCurrentRowCallback(w, OpenResearchAllocation);
  SetHelpText(screen, rowValue, u"@926@Increase research for %s %s.", TypeName(type), AttributeName(attribute));
  if (type == gSelectedResearchType && attribute == gSelectedResearchAttribute) SetCurrentRowState(w, 2);
  // Set after the selection's state, so outside the production phase a selected cell ends in state
  // 4 too.
  if (!InProduction()) SetCurrentRowState(w, 4);
  if (gathered <= 0) return;
  // The gauge: a row of its own at the same place, right after the text.
  SetRowColours(w, GetCurrentRow(w), x, y);
  if (ListCell* beaker = AddPictureCell(w, MinusId(kBeakerFirst + static_cast<uint32_t>(BeakerFrame(gathered, cost))))) {
    beaker->x = textX + textW;
    beaker->y = (43 - PictureHeight(MinusId(kBeakerFirst), 0)) / 2;
  }
  // The beaker bubbles only where points were bought this turn. The frame is picked when the list
  // is built, so it changes with a rebuild and not with a repaint.
  if (type < UNIT_TYPE_SLOTS && attribute < ATTRIBUTE_COUNT && gResearchAdjust[type][attribute] > 0) {
    const uint32_t bubble = kBeakerBubbleFirst + static_cast<uint32_t>(gBeakerRandom() % 4);
    if (ListCell* cell = AddPictureCell(w, MinusId(bubble))) {
      cell->x = textX + textW;
      // Centred in the top 10 pixels of the cell, over the beaker, and not in its full height of
      // 43.
      cell->y = (10 - PictureHeight(MinusId(bubble), 0)) / 2;
    }
    SetCurrentRowValue(w, RESEARCH_BEAKER_ROW);
  }
}

void AddGrid(int32_t screen, uint32_t player) {
  ListWidget* w = &gResearchGridList;
  SelectFont(4, true);
  for (int32_t i = 0; i < static_cast<int32_t>(kGridTypes.size()); ++i) {
    const uint32_t type = kGridTypes[static_cast<size_t>(i)];
    SetRowColours(w, GetCurrentRow(w), 75, 43 * i);
    SetCurrentRowFlags(w, ROW_HAS_PICTURES);
    // Without a picture for the type, its name labels the row instead, so the row can still be
    // told from the others.
    if (const int32_t picture = UnitPicture(player, type); picture > 0) {
      AddFittedPicture(w, picture, 0, 0, 135, 45);
    } else if (ListCell* cell = AddTextCell(w, u"%s", TypeName(type))) {
      cell->y = (43 - TextExtent(TypeName(type), -1)) / 2;
    }
    for (int32_t j = 0; j < static_cast<int32_t>(kGridAttributes.size()); ++j) {
      AddCell(screen, player, i, type, j, kGridAttributes[static_cast<size_t>(j)]);
    }
  }
}

void RefreshBoth() {
  RefreshScreen(SCREEN_RESEARCH, false);
  // The pop-up is refreshed only while it is shown, so a closed one is left alone.
  if (IsScreenShown(SCREEN_RESEARCH_ALLOCATION)) RefreshScreen(SCREEN_RESEARCH_ALLOCATION, false);
  gMapDirty = 1;
}

// Gives back one research point bought this turn on the selection.
void RefundOneStep(uint32_t player, uint32_t type, uint32_t attribute) {
  int16_t& adjust = gResearchAdjust[type][attribute];
  if (adjust <= 0) return;
  --adjust;
  SetResearchPoints(player, type, attribute, GetResearchPoints(player, type, attribute) - 1);
  for (uint32_t area = 1; area < gAreaCount && area < AREA_SLOTS; ++area) {
    AreaRecord& a = gAreas[area];
    // Takes the first area of the player that has research spending and used factory points on
    // record. Its factory point and its resource go back together, and the spending record drops
    // by one so that the same point is not returned twice.
    if (a.owner != player || gResearchPointsSpent[player][area] <= 0 || a.factoryPointsUsed == 0) continue;
    --gResearchPointsSpent[player][area];
    ReturnFactoryPoints(area, 1);
    ++a.resPool;
    if (a.resourcePointsUsed > 0) --a.resourcePointsUsed;
    return;
  }
  // Reached when no area has spending to undo; the point then returns to the player's held points.
  // The test keeps the counter from passing the 16-bit limit.
  if (gResearchPointPool[player][0] < INT16_MAX) ++gResearchPointPool[player][0];
}

// A "+" that buys nothing says why: this turn's step limit of the
// attribute (it grows with the research already done), or no factory and
// resource points left to turn into research.
void SayWhyNoResearch(uint32_t player, uint32_t type, uint32_t attribute) {
  // The limit is asked for first, so when both reasons hold the player is told of the limit.
  if (ResearchStepLimit(player, type, attribute) <= 0) {
    ShowMessagePopup(u"@4960@%s %s takes no more research this turn: %d point(s) is its limit now. The limit grows "
                     u"with the research already done.",
                     TypeName(type), AttributeName(attribute), static_cast<int32_t>(gResearchAdjust[type][attribute]));
  } else {
    ShowMessagePopup(u"%s", u"@4961@No research can be bought: no free factory and resource points are left this turn.");
  }
}

void MovePopup(int32_t x, int32_t y) {
  int32_t left = 0, top = 0;
  const int32_t slot = FindScreen(SCREEN_RESEARCH_ALLOCATION);
  GetScreenGeometry(slot, &left, &top, nullptr, nullptr);
  // Moves the pop-up by the mouse's way since the last call: left edge 20, last x 100 and new x
  // 130 give 50. Storing the new position afterwards makes the next move count from here;
  // otherwise the same distance would be added again.
  SetScreenPosition(SCREEN_RESEARCH_ALLOCATION, left - gDragX + x, top - gDragY + y);
  gDragX = x;
  gDragY = y;
  RefreshScreen(SCREEN_RESEARCH_ALLOCATION, false);
  RedrawScreens(0, 1);
}

}  // namespace

int32_t BeakerFrame(int32_t gathered, int32_t cost) {
  // Multiplying before the integer division keeps the fraction: 5 of 12 gives 30 / 12 = 2. The
  // clamp shows 1 of 12 (0) as frame 1 and 12 of 12 (6) as frame 5. A cost of 0 or less counts as
  // full and avoids dividing by zero.
  const int32_t k = cost > 0 ? 6 * gathered / cost : 5;
  return std::clamp(k, 1, 5);
}

int32_t ResearchPointsBuyable(uint32_t player) {
  int32_t used = 0;
  const int32_t factories = SumAreaProduction(player, 0, &used, 0) - used;
  int32_t committed = 0;
  const int32_t resources = CountResourcePoints(static_cast<int32_t>(player), 0, &committed, 0, true, false) - committed;
  // A research point takes a factory point and a resource point together, so the scarcer one
  // decides: 7 and 3 give 3. A negative count gives 0.
  return std::max(0, std::min(factories, resources));
}

void BuildResearchScreen(int32_t screen) {
  const uint32_t player = EconomyShownPlayer();
  SetCurrentScreen(screen);
  LoadArt();
  // The loop is stopped before it is started, so that a rebuild of the open screen does not lay a
  // second one over it.
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  PlaySoundEntry(kSoundCategory, 4, 0, 1, SOUND_LOOP_FOREVER);
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  const Rect all = ScreenRectOf(screen);
  const int32_t bottom = all.top + PictureHeight(MinusId(kBackgroundId), all.bottom - all.top);
  PrepareList(&gResearchHeaderList, screen, Rect{all.left, all.top, all.right, all.top + kHeaderHeight}, 16,
              0xFF000000u);
  PrepareList(&gResearchGridList, screen, Rect{all.left, all.top + kHeaderHeight, all.right, bottom}, 256,
              0xFF000000u);
  // State 2 is the one AddCell gives the selected cell; its text is dark green, and that of state
  // 3 a brighter green.
  SetStateTextColour(&gResearchGridList, 2, 0xFF009000u);
  SetStateTextColour(&gResearchGridList, 3, 0xFF00B000u);
  AddHeader(screen, player);
  AddGrid(screen, player);
}

void PaintResearchScreen(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  PaintScreenBackground(screen, kBackgroundId);
  DrawListWidget(&gResearchHeaderList, false);
  DrawListWidget(&gResearchGridList, false);
}

void CloseResearchScreen(int32_t screen) {
  // Needs the same key as in BuildResearchScreen; the sound loops without end and would go on
  // after the screen is closed.
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
}

int32_t ReleaseDragCapture(int32_t screen, int32_t, int32_t, int32_t) {
  SetCurrentScreen(screen);
  PumpMessages();
  return 0;
}

void BuildResearchAllocation(int32_t screen) {
  LoadArt();
  // Without its art the pop-up is hidden instead of being built, as its size comes from the
  // background picture.
  if (FindTexture(kPopupId) == 0 || FindTexture(kIncreaseFrames) == 0 || FindTexture(kAttributePictures) == 0) {
    SetScreenLayerById(SCREEN_RESEARCH_ALLOCATION, 0);
    return;
  }
  const uint32_t player = gCurrentPlayer;
  const uint32_t type = gSelectedResearchType, attribute = gSelectedResearchAttribute;
  // The selection indexes gResearchAdjust and the name tables below, so one outside the tables
  // hides the pop-up before anything is read.
  if (type >= UNIT_TYPE_SLOTS || attribute >= ATTRIBUTE_COUNT) {
    SetScreenLayerById(SCREEN_RESEARCH_ALLOCATION, 0);
    return;
  }
  const int32_t width = PictureWidth(MinusId(kPopupId)), height = PictureHeight(MinusId(kPopupId));
  SetScreenSize(SCREEN_RESEARCH_ALLOCATION, width, height);
  SetCurrentScreen(screen);
  ClearHelpTexts(screen, 0);
  const Rect rect = ScreenRectOf(screen);
  ListWidget* w = &gResearchAllocationList;
  PrepareList(w, screen, rect, 32, 0xFFF0F0F0u);

  SetRowColours(w, GetCurrentRow(w), 24, 26);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, 10);
  if (const int32_t picture = UnitPicture(player, type); picture > 0) AddFittedPicture(w, picture, 0, 0, 89, 50);
  SetHelpText(screen, 10, u"@1074@Doing research on %s %s.", TypeName(type), AttributeName(attribute));
  SetRowColours(w, GetCurrentRow(w), 116, 18);
  AddPictureCell(w, MinusId(AttributePictureId(attribute)));

  SetRowColours(w, GetCurrentRow(w), 184, 99);
  AddPictureCells(w, MinusId(kIncreaseFrames), 5, 0, 0);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, RESEARCH_INCREASE);
  SetCurrentRowCallback(w, ChangeResearchAllocation);
  SetCurrentRowData(w, '+');
  SetHelpText(screen, RESEARCH_INCREASE, u"@1075@Increase research for %s", AttributeName(attribute));
  SetRowColours(w, GetCurrentRow(w), 184, 123);
  AddPictureCells(w, MinusId(kDecreaseFrames), 5, 0, 0);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, RESEARCH_DECREASE);
  SetCurrentRowCallback(w, ChangeResearchAllocation);
  SetCurrentRowData(w, '-');
  SetHelpText(screen, RESEARCH_DECREASE, u"@1076@Decrease research for %s", AttributeName(attribute));

  SelectFont(5, true);
  const int32_t cost = ResearchCost(player, type, attribute, nullptr, nullptr);
  const int32_t gathered = GetResearchPoints(player, type, attribute);
  const int32_t value = GetUnitLevel(player, type, attribute);
  // Points already held plus those that could still be bought now, so the number shows all that a
  // row of plus clicks could draw on, leaving the step limit aside.
  const int32_t spendable = SpendResearchPoints(player, 0, 0, 0) + ResearchPointsBuyable(player);
  struct Number {
    int32_t rowValue, number, left, top, right, bottom;
  };
  const Number numbers[] = {{11, gResearchAdjust[type][attribute], 108, 90, 180, 152},
                            // Right of the attribute picture, which would cover it.
                            {12, value, 305, 26, 375, 76},
                            {13, spendable, 333, 100, 393, 140},
                            {14, cost, 110, 162, 181, 224},
                            {15, gathered, 325, 162, 399, 224}};
  for (const Number& n : numbers) {
    // The rows sit at the origin because the boxes are already in the pop-up's own coordinates;
    // AddCentredNumber places the cell.
    SetRowColours(w, GetCurrentRow(w), 0, 0);
    SetCurrentRowFlags(w, kRowFlags);
    SetCurrentRowValue(w, n.rowValue);
    // The box is moved down 6 pixels to leave room for the name at its top. For the box from 90 to
    // 152, a text 20 pixels high starts at 96 + 21 = 117.
    AddCentredNumber(w, n.number, n.left, n.top + 6, n.right, n.bottom + 6);
  }
  // Each number's name at the top of its box.
  SelectFont(1, true);
  // Matched to the entries of numbers by position; an added number needs a name in the same place.
  const char16_t* const names[] = {u"@4987@This turn", u"@4988@Level", u"@4989@To spend", u"@4990@Cost",
                                   u"@4991@Gathered"};
  for (size_t k = 0; k < sizeof names / sizeof names[0]; ++k) {
    const Number& n = numbers[k];
    char16_t name[32];
    FormatN(32, name, u"%s", names[k]);
    SetRowColours(w, GetCurrentRow(w), n.left + (n.right - n.left - TextWidth(name, -1)) / 2, n.top + 3);
    AddTextCell(w, u"%s", name);
  }
  SetHelpText(screen, 11, u"@1077@Total research spent this turn on %s", AttributeName(attribute));
  SetHelpText(screen, 12, u"@1078@%s %s has a value of %d.", TypeName(type), AttributeName(attribute), value);
  SetHelpText(screen, 13, u"%s", u"@1079@Total factory output that can be spent on research.");
  SetHelpText(screen, 14, u"@1080@Total amount of research needed to improve %s.", AttributeName(attribute));
  SetHelpText(screen, 15, u"@1081@Total research spent on %s", AttributeName(attribute));

  // The close control: the pop-ups' close button, loaded with the interface
  // art at start-up, in the top-right corner.
  SetRowColours(w, GetCurrentRow(w), width - PictureWidth(MinusId(POPUP_CLOSE_PICTURE), 30), 0);
  AddPictureCells(w, MinusId(POPUP_CLOSE_PICTURE), 5, 0, 0);
  SetCurrentRowFlags(w, kRowFlags);
  SetCurrentRowValue(w, RESEARCH_CLOSE);
  SetCurrentRowCallback(w, CloseResearchAllocation);
  SetHelpText(screen, RESEARCH_CLOSE, u"@1082@Allocate research spending to %s.", AttributeName(attribute));
}

void PaintResearchAllocation(int32_t screen, int32_t) {
  SetCurrentScreen(screen);
  PaintScreenBackground(screen, kPopupId);
  DrawListWidget(&gResearchAllocationList, false);
}

// A press only notes where a drag would start. The pop-up moves later, when DragResearchAllocation
// or TrackResearchAllocationDrag sees the mouse move with the button held.
int32_t ClickResearchAllocation(int32_t, int32_t x, int32_t y, int32_t) {
  gDragX = x;
  gDragY = y;
  PumpMessages();
  return 0;
}

int32_t DragResearchAllocation(int32_t screen, int32_t x, int32_t y, int32_t) {
  // Tested before the drag, so the mouse over a button or number shows its help and does not move
  // the pop-up. Only places without a row value can be used to drag it.
  if (ListWidgetHitTest(x, y, false, false, screen, false).value != 0) {
    ShowHoverHelp(screen, x, y, 0);
    return 0;
  }
  if (gLeftHeld && gDragX >= 0) {
    MovePopup(x, y);
    return 0;
  }
  gDragX = gDragY = -1;
  ShowHoverHelp(screen, x, y, 0);
  return 0;
}

// Carries on a drag when a quick move takes the mouse off the pop-up. Once the button is up, the
// start point is forgotten, so a later press elsewhere cannot pull the pop-up along.
void TrackResearchAllocationDrag(int32_t, int32_t x, int32_t y) {
  if (gLeftHeld && gDragX >= 0) {
    MovePopup(x, y);
  } else {
    gDragX = gDragY = -1;
  }
}

void OpenResearchAllocation(int32_t value) {
  // Undoes the packing of the row value: the last two digits are the attribute, the three before
  // them the type, and the rest is dropped. 300705 gives attribute 5 and type 7.
  gSelectedResearchAttribute = static_cast<uint32_t>(value % 100);
  gSelectedResearchType = static_cast<uint32_t>((value % 100000) / 100);
  // An open pop-up only changes its contents and stays where the player dragged it.
  if (IsScreenShown(SCREEN_RESEARCH_ALLOCATION)) {
    RefreshScreen(SCREEN_RESEARCH_ALLOCATION, false);
  } else {
    // Opened away from the clicked cell, in the other half of the window
    // and below the game bar.
    const int32_t x = gClickRecord.x > gScreenWidth / 2 ? 20 : gScreenWidth / 2 + 10;
    const int32_t y = gClickRecord.y > gScreenHeight / 2 ? kPopupTop : gScreenHeight / 2 + 10;
    SetScreenPosition(SCREEN_RESEARCH_ALLOCATION, x, y);
    ShowScreen(SCREEN_RESEARCH_ALLOCATION);
  }
  // The grid is rebuilt as well, because the highlight is set in AddCell and has to move to the
  // new cell.
  RefreshScreen(SCREEN_RESEARCH, false);
  RedrawScreens(0, 1);
}

void OpenTechnologyEvents(int32_t) { ShowPoliticalEventsScreen(POLITICAL_EVENTS_TECHNOLOGY); }

// Serves both buttons: the row value tells plus from minus, and anything but RESEARCH_INCREASE
// refunds. While another economy is only being viewed, nothing is changed.
void ChangeResearchAllocation(int32_t value) {
  if (EconomyViewingMode()) return;
  const uint32_t player = gCurrentPlayer;
  const uint32_t type = gSelectedResearchType, attribute = gSelectedResearchAttribute;
  if (player >= PLAYER_COUNT || type >= UNIT_TYPE_SLOTS || attribute >= ATTRIBUTE_COUNT) return;
  if (value == RESEARCH_INCREASE) {
    bool bought = false;
    // A result of 0 means that a point was bought. With Shift held it buys until a purchase is
    // refused; the refusal is explained only if not even the first point was bought.
    while (BuyResearch(player, static_cast<int32_t>(type), static_cast<int32_t>(attribute), 1) == 0) {
      bought = true;
      if (!IsShiftDown()) break;
    }
    if (!bought) {
      RefreshBoth();
      RedrawScreens(0, 1);
      SayWhyNoResearch(player, type, attribute);
      return;
    }
  } else {
    // A plain click gives back one point, and with Shift held the loop runs until this turn's
    // count is 0: from 3, three rounds. With nothing bought, RefundOneStep returns at once and the
    // loop ends.
    do {
      RefundOneStep(player, type, attribute);
    } while (IsShiftDown() && gResearchAdjust[type][attribute] > 0);
  }
  RefreshBoth();
  RedrawScreens(0, 1);
}

void CloseResearchAllocation(int32_t) {
  SetScreenLayerById(SCREEN_RESEARCH_ALLOCATION, 0);
  RedrawScreens(0, 1);
}

// Fills the callback table for both screens. The pop-up needs all three mouse callbacks together:
// the button one starts a drag, and the over and away ones continue or end it.
void InstallResearchScreens() {
  ScreenCallbackSet& research = gScreenCallbacks[SCREEN_RESEARCH];
  research.OnDraw = PaintResearchScreen;
  research.OnOpen = BuildResearchScreen;
  research.OnClose = CloseResearchScreen;
  research.OnMouseOver = PassMouseMove;
  research.OnMouseButton = ReleaseDragCapture;
  ScreenCallbackSet& popup = gScreenCallbacks[SCREEN_RESEARCH_ALLOCATION];
  popup.OnDraw = PaintResearchAllocation;
  popup.OnOpen = BuildResearchAllocation;
  popup.OnClose = CloseScreenDefault;
  popup.OnMouseButton = ClickResearchAllocation;
  popup.OnMouseAway = TrackResearchAllocationDrag;
  popup.OnMouseOver = DragResearchAllocation;
}

// Clears the drag as well as the selection, so the next screen opened does not start in the middle
// of a move.
void ResetResearchScreens() {
  DestroyListWidget(&gResearchHeaderList);
  DestroyListWidget(&gResearchGridList);
  DestroyListWidget(&gResearchAllocationList);
  gSelectedResearchType = 0;
  gSelectedResearchAttribute = 0;
  gDragX = gDragY = -1;
}
