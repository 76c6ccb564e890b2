/*
 * Carries out the start-up loading: it installs the engine's queries, shows the splash picture and
 * then runs a fixed chain of stages, ticking the progress bar on the way. LoadStartupData joins
 * RunStage calls with &&, so a stage that returns false, or a program that no longer runs, ends
 * the chain. LoadChipArt and LoadGuiArt load pictures under the fixed ids of constant tables and
 * cut some of them into frames with ids of their own. Stage order matters: the pick grid needs the
 * area images placed by the art file and the map width set just before it.
 */
#include "game/startup/startup_data.h"

#include "game/startup/art_layout.h"
#include "game/records/unit_queries.h"

#include "engine/game_queries.h"
#include "engine/printf.h"
#include "engine/textures.h"
#include "game/startup/art_file.h"
#include "game/startup/game_data.h"
#include "game/startup/load_progress.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"

namespace {

// The key colour LoadPicture uses unless told otherwise; in the tables below, frame.bmp alone asks
// for the white one.
constexpr uint32_t kMagentaKey = 0xFFFF00FFu;
constexpr uint32_t kWhiteKey = 0xFFFFFFFFu;
constexpr uint32_t kSplashId = 41000;

// Returns 0, which the texture stage of LoadStartupData takes as nothing missing, so start-up goes
// on without an installed hook.
int32_t NoTextureList(char16_t*) { return 0; }
void NoLabelDefaults() {}
constexpr StartupHooks kStandIns = {NoTextureList, NoLabelDefaults};

// Stops the program; false when the installed stop returned.
bool Fatal(const char16_t* format, const char16_t* name) {
  char16_t text[FORMAT_BUFFER_SIZE];
  // A null name becomes an empty string, so a format with %s still gets text to print. The false
  // result lets a caller write "return Fatal(...)" and end the stage chain.
  FormatToBuffer(text, format, name != nullptr ? name : u"");
  gScenarioHooks.FatalStop(text);
  return false;
}

int32_t LoadPicture(const char16_t* name, uint32_t id, uint32_t key = kMagentaKey) {
  const int32_t texture = LoadTextureFile(name, id, key, 0, false);
  TextureRecord* record = TextureRecordOf(texture);
  // The drawing offsets are zeroed for pictures that did load. The texture number is returned
  // either way, and callers treat 0 or below as a failure.
  if (texture > 0 && record != nullptr) {
    record->drawOffsetX = 0;
    record->drawOffsetY = 0;
  }
  return texture;
}

// One chip picture and its place in gPairChipTable. The slot gives the texture id, 35000 + slot; p
// and q are the two table indices, with q 0 for a chip that shows a single side.
struct ChipSlot {
  int32_t slot;
  const char16_t* file;
  uint32_t p;
  uint32_t q;
};

// Slot 7, for example, loads as id 35007 and fills both [1][3] and [3][1]. A pair without a row
// here, such as 3 and 5, is left untouched in gPairChipTable.
constexpr ChipSlot kChips[] = {
    {1, u"German Chip.tga", 1, 0},      {2, u"Japan Chip.tga", 2, 0},       {3, u"Russia Chip.tga", 3, 0},
    {4, u"Allied Chip.tga", 4, 0},      {5, u"Chinese Chip.tga", 5, 0},     {6, u"Neutral Chip.tga", 6, 0},
    {7, u"German-Russia.tga", 1, 3},    {8, u"German-Allied.tga", 1, 4},    {9, u"German-china.tga", 1, 5},
    {10, u"German-Neutral.tga", 1, 6},  {11, u"Japan-Russia.tga", 2, 3},    {12, u"Japan-Allied.tga", 2, 4},
    {13, u"Japan-China.tga", 2, 5},     {14, u"Japan-Neutral.tga", 2, 6},   {15, u"Russia-Neutral.tga", 3, 6},
    {16, u"Allied-Neutral.tga", 4, 6},  {17, u"China-Neutral.tga", 5, 6},   {18, u"engl chip.tga", 11, 0},
    {19, u"german-engl.tga", 11, 1},    {20, u"japan-engl.tga", 11, 2},     {21, u"engl-neutral.tga", 11, 6},
    {22, u"allied-russia.tga", 4, 3},
};

struct Icon {
  const char16_t* file;
  uint32_t id;
};

constexpr Icon kIcons[] = {
    {u"map/port_base.tga", 33000},         {u"map/port_fortified_base.tga", 33001},
    {u"map/port_empty.tga", 33002},        {u"map/port_carrier.tga", 33003},
    {u"map/port_heavy.tga", 33004},        {u"map/port_light.tga", 33005},
    {u"map/port_sub.tga", 33006},          {u"map/port_transport.tga", 33007},
    {u"frpricon.tga", 46000},              {u"map/partisan_low.tga", 63000},
    {u"map/partisan_medium.tga", 63001},   {u"map/partisan_high.tga", 63002},
    {u"map/political_ok.tga", 63003},      {u"map/political_warning.tga", 63004},
    {u"gui/warold.tga", 63005},            {u"gui/flagbut-frame.bmp", 72000},
    {u"gui/unitchar_butframe.bmp", 72001},
};
// LoadChipArt stops start-up when this icon is missing; the other icons may fail to load without a
// message.
constexpr uint32_t kPriorityIconId = 46000;

// Frames cut from an interface picture: count frames of w x h from (x, y),
// taken column by column or row by row, with consecutive ids from firstId.
struct FrameCut {
  uint32_t firstId;
  int32_t count;
  int32_t w;
  int32_t h;
  int32_t x;
  int32_t y;
  bool columns;
};

struct GuiPicture {
  const char16_t* file;
  uint32_t id;
  uint32_t key;
  const char16_t* fatal;  // the message when it cannot be loaded; null: not fatal
};

// The ids tie this table to kGuiCuts, and LoadGuiArt also treats 39000 and 52000 specially, so an
// id changed here must be changed there too.
constexpr GuiPicture kGuiPictures[] = {
    {u"gui/topgui-but.bmp", 39000, kMagentaKey, u"Fatal Error : Can't load gui/topgui-but.bmp"},
    {u"gui/AttackSelecGUI.bmp", 45000, kMagentaKey, u"Fatal error: can't load attackselect.bmp"},
    {u"gui/attackselec-but.bmp", 45001, kMagentaKey, u"Fatal error: can't load attackselect-but.bmp"},
    {u"frame.bmp", 41100, kWhiteKey, nullptr},
    {u"gui/flags.tga", 55000, kMagentaKey, nullptr},
    {u"gui/popupicons.tga", 52000, kMagentaKey, nullptr},
    {u"gui/firedsupico.tga", 52100, kMagentaKey, nullptr},
    {u"gui/scrollerbar.bmp", 58000, kMagentaKey, nullptr},
    {u"gui/scrollerbar_sm.bmp", 58010, kMagentaKey, nullptr},
    {u"gui/beaker.tga", 59030, kMagentaKey, nullptr},
    {u"gui/regioninfo_but.bmp", 56000, kMagentaKey, nullptr},
    {u"gui/exitbuttons.bmp", 67000, kMagentaKey, nullptr},
    {u"gui/inputbox.bmp", 68000, kMagentaKey, nullptr},
    {u"map/rough 1024x1024.tga", 73000, kMagentaKey, nullptr},
    {u"gui/nukeicon.tga", 75000, kMagentaKey, nullptr},
    {u"combat/axistorp.tga", 77500, kMagentaKey, nullptr},
    {u"combat/bomb.tga", 77501, kMagentaKey, nullptr},
    {u"combat/tracer.tga", 77502, kMagentaKey, nullptr},
    {u"gui/mousecircles.bmp", 80000, kMagentaKey, nullptr},
    {u"gui/addresearch_icons.tga", 81000, kMagentaKey, nullptr},
    {u"map/sp icons occupation.tga", 100000, kMagentaKey, nullptr},
    {u"map/sp icons planes in range.tga", 100001, kMagentaKey, nullptr},
};

// One cut and the id of the picture it is taken from. A picture may have several rows; they are
// cut as soon as that picture is loaded, in the order of the table.
struct GuiCuts {
  uint32_t pictureId;
  FrameCut cut;
};

// Ids run on from firstId, so a count must stop short of the next row's first id: 20 frames from
// 39010 end at 39029, just before 39030.
constexpr GuiCuts kGuiCuts[] = {
    // the bar's buttons lie below its top band (the bar itself, 39001)
    {39000, {39010, 20, 37, 50, 105, 50, true}}, {39000, {39030, 20, 37, 50, 256, 50, true}},
    {39000, {39050, 15, 37, 50, 407, 50, true}}, {39000, {39065, 20, 37, 50, 521, 50, true}},
    {39000, {39085, 20, 37, 50, 672, 50, true}}, {39000, {39105, 20, 37, 50, 823, 50, true}},
    {39000, {39125, 5, 49, 50, 974, 50, true}},
    {45001, {45010, 5, 44, 37, 0, 0, false}},    {45001, {45015, 5, 44, 37, 0, 38, false}},
    {45001, {45020, 5, 44, 37, 0, 76, false}},   {45001, {45025, 5, 44, 37, 0, 114, false}},
    {45001, {45030, 5, 44, 37, 0, 152, false}},  {45001, {45035, 5, 44, 37, 0, 190, false}},
    {59030, {59031, 6, 32, 32, 0, 0, false}},    {59030, {59037, 6, 32, 32, 0, 64, false}},
    {56000, {56010, 30, 61, 63, 0, 0, false}},   {56000, {56040, 5, 58, 50, 0, 252, false}},
    {56000, {56045, 5, 206, 50, 290, 252, false}}, {56000, {56050, 5, 80, 50, 414, 352, false}},
    {56000, {56055, 5, 66, 50, 324, 402, false}}, {56000, {56060, 5, 65, 50, 201, 452, false}},
    {56000, {56065, 5, 69, 50, 65, 502, false}}, {56000, {56070, 5, 65, 50, 410, 502, false}},
    {56000, {56075, 5, 69, 50, 260, 552, false}}, {56000, {56080, 5, 68, 50, 138, 602, false}},
    {56000, {56085, 15, 67, 50, 0, 652, false}}, {56000, {56100, 5, 61, 62, 0, 802, false}},
    {67000, {67010, 5, 50, 50, 0, 0, false}},    {67000, {67015, 5, 50, 50, 0, 51, false}},
    {67000, {67020, 5, 29, 30, 0, 102, false}},  {67000, {67025, 5, 29, 30, 0, 133, false}},
    {67000, {67030, 5, 29, 30, 0, 164, false}},  {67000, {67035, 5, 29, 30, 0, 195, false}},
    {67000, {67040, 5, 29, 30, 0, 226, false}},
    {81000, {81001, 8, 163, 63, 0, 0, false}},
    // the scroll bars' parts, top to bottom: up arrow, down arrow, thumb, track
    {58000, {58001, 4, kScrollBarPart, kScrollBarPart, 0, 0, true}},
    {58010, {58011, 4, kSmallScrollBarPart, kSmallScrollBarPart, 0, 0, true}},
    {100000, {100010, 10, 26, 26, 1, 1, false}}, {100000, {100020, 10, 26, 26, 1, 28, false}},
    {100001, {100030, 10, 55, 45, 0, 5, false}}, {100001, {100040, 10, 55, 45, 0, 60, false}},
};

void Cut(int32_t texture, const FrameCut& cut) {
  const TextureRecord* record = TextureRecordOf(texture);
  if (record == nullptr) return;
  // Column cuts are bounded by the picture's height and pass cut.y as the place where a new column
  // starts, so later columns also stay below a band at the top. Row cuts are bounded by the width
  // instead.
  if (cut.columns) {
    MakeSubTextureColumns(texture, cut.w, cut.h, cut.count, cut.x, cut.y, record->height, cut.firstId, 0, 0, cut.y);
  } else {
    // A row that wraps starts again at the left edge, as the art is laid out.
    MakeSubTextureFrames(texture, cut.w, cut.h, cut.count, cut.x, cut.y, record->width, cut.firstId, 0, 0, 0);
  }
}

// A stage of the start-up: runs only while the program runs; a tick follows.
template <typename Stage>
bool RunStage(Stage stage) {
  // Tested before the stage, so a stop during one stage keeps the next from starting. In that case
  // no tick follows either.
  if (!LoadRunning()) return false;
  const bool goOn = stage();
  // Ticks even when the stage failed; its result is passed on afterwards.
  LoadProgressTick();
  return goOn;
}

}  // namespace

StartupHooks gStartupHooks = kStandIns;
void ResetStartupHooks() { gStartupHooks = kStandIns; }

namespace {

// The engine's picture tables ask with signed ids.
int32_t ImageVariant(int32_t player, int32_t type, int32_t state) {
  // A negative id would turn into a huge unsigned one in the casts below, so the picture state is
  // handed back unchanged.
  if (player < 0 || type < 0) return state;
  return UnitImageVariant(static_cast<uint32_t>(player), static_cast<uint32_t>(type), state);
}

int32_t ImageVariantOfUnit(int32_t unit, int32_t state) {
  return unit < 0 ? state : UnitImageVariantOfUnit(static_cast<uint32_t>(unit), state);
}

}  // namespace

void InstallStartupQueries() {
  gGameQueries.PreferenceWord = PreferenceWord;
  gGameQueries.PictureNation = PictureNation;
  InstallUnitQueries();
  // Set after InstallUnitQueries, so these two entries hold whatever that call puts into the
  // table.
  gGameQueries.UnitImageVariant = ImageVariant;
  gGameQueries.UnitImageVariantOfUnit = ImageVariantOfUnit;
}

bool LoadChipArt() {
  for (const ChipSlot& chip : kChips) {
    const int32_t texture = LoadPicture(chip.file, static_cast<uint32_t>(35000 + chip.slot));
    // A tick for each chip loaded, on top of the one RunStage makes after the whole stage.
    LoadProgressTick();
    // A missing chip ends the stage at once; later chips and the icons are then not loaded.
    if (texture <= 0) return Fatal(u"@4163@Fatal Error : Can't load %s", chip.file);
    gPairChipTable[chip.p][chip.q] = static_cast<uint32_t>(texture);
    // A pair is entered both ways round, so its order does not matter in a lookup. Rows with p =
    // 11 are not mirrored and are found under [11][q] alone.
    if (chip.q > 0 && chip.p <= 6) gPairChipTable[chip.q][chip.p] = static_cast<uint32_t>(texture);
  }
  for (const Icon& icon : kIcons) {
    const int32_t texture = LoadPicture(icon.file, icon.id);
    if (texture <= 0 && icon.id == kPriorityIconId) return Fatal(u"Fatal Error : Can't load frpr icon.bmp", nullptr);
  }
  return true;
}

bool LoadGuiArt() {
  for (const GuiPicture& picture : kGuiPictures) {
    const int32_t texture = LoadPicture(picture.file, picture.id, picture.key);
    if (texture <= 0) {
      // The message goes through "%s", so its own characters are not read as a format.
      if (picture.fatal != nullptr) return Fatal(u"%s", picture.fatal);
      // An optional picture that failed has nothing to cut, so its frames are skipped with it.
      continue;
    }
    // Every cut below may grow the texture table: the picture's size is
    // kept, not its record.
    const TextureRecord* record = TextureRecordOf(texture);
    if (record == nullptr) continue;
    const int32_t width = record->width, height = record->height;
    // 39001 spans the whole of picture 39000, while the buttons cut from the same picture get ids
    // from 39010 on.
    if (picture.id == 39000) CreateSubTexture(texture, Rect{0, 0, width, height}, 39001);
    // The grid takes as many whole 20 x 20 cells as fit: a picture of 100 x 60 gives 5 columns and
    // 3 rows, numbered from 52001. A remainder of less than 20 pixels is left out.
    if (picture.id == 52000) MakeSubTextureGrid(texture, 20, 20, width / 20, height / 20, 0, 0, 52001, 0, 0);
    for (const GuiCuts& cuts : kGuiCuts) {
      if (cuts.pictureId == picture.id) Cut(texture, cuts.cut);
    }
  }
  return true;
}

void LoadStartupData() {
  // The queries go in before the first picture is loaded, so later steps find them in place.
  InstallStartupQueries();
  // Loaded ahead of the stages and stored in gSplashTexture before DrawSplash is called.
  gSplashTexture = LoadPicture(SPLASH_PICTURE, kSplashId);
  gLoadProgressHooks.DrawSplash();
  LoadProgressTimes();
  // The bar's edges must be set before the first LoadProgressTick below.
  gLoadProgress.left = LOAD_BAR_LEFT;
  gLoadProgress.top = LOAD_BAR_TOP;
  gLoadProgress.right = LOAD_BAR_RIGHT;
  gLoadProgress.bottom = LOAD_BAR_BOTTOM;
  LoadProgressTick();

  // Stages run from left to right. gMapWidth comes before BuildRegionPickGrid because MarkSpan
  // wraps pixels at that width. The result of LoadRegionLocations is ignored, so a missing
  // location file does not stop start-up; its two extra ticks give that stage three in all.
  const bool done =
      RunStage([] { ParseArtFile(ART_FILE, nullptr); return true; }) &&
      RunStage([] { gMapWidth = MAP_WIDTH_PIXELS; return true; }) &&
      RunStage([] { BuildRegionPickGrid(); return true; }) &&
      RunStage([] { LoadRegionLocations(nullptr); LoadProgressTick(); LoadProgressTick(); return true; }) &&
      RunStage([] {
        // The hook is given no size, so a name it writes must fit in 256 characters with its
        // terminator. A result other than 0 is reported with that name and ends the chain.
        char16_t missing[256] = {};
        if (gStartupHooks.LoadTextureList(missing) == 0) return true;
        return Fatal(u"Fatal Error : file %s not loaded", missing);
      }) &&
      RunStage([] { LoadGameData(); LoadScenarioList(); return true; }) &&
      RunStage([] { return LoadChipArt(); }) &&
      RunStage([] { return LoadGuiArt(); }) &&
      RunStage([] { gStartupHooks.InitRegionLabelDefaults(); return true; }) &&
      RunStage([] { LoadPreferencesOnce(); return true; });
  // The times are saved after a complete run alone, so an interrupted start-up does not replace
  // those of an earlier one.
  if (done && LoadRunning()) SaveProgressTimes();
}
