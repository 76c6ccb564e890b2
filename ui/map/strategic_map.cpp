/*
 * Runs the two small pictures of the whole map: the jump map panel and the full strategic map
 * screen with its history replay. Both share one set of callbacks and differ by the view index
 * that ViewOf finds, 0 or 1, into gStrategicViews. Building loads a picture and works out its
 * scale, which tinting, overlays and mouse clicks all use to go between map and picture.
 * UpdateHistoryPlayback, called through a hook, steps the replay and recolours the pictures bit by
 * bit, one colour at a time; painting only draws the result with its overlays.
 */
#include "ui/map/strategic_map.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/language.h"
#include "engine/list_widget.h"
#include "engine/media.h"
#include "engine/menu_buttons.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/sound_table.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/startup/art_file.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "platform/texture.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/music_video.h"
#include "ui/frame/screen_ids.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_input.h"
#include "ui/map/map_paint.h"
#include "ui/map/map_view.h"

// Index 0 is the jump map, index 1 the strategic map screen. A view must be loaded before its
// scales are used.
StrategicMapView gStrategicViews[STRATEGIC_VIEWS];
ListWidget gStrategicMapList;
// Whether the replay steps by itself; gHistoryMode says whether recorded or present values are
// shown, so a paused replay has only the latter set.
uint8_t gHistoryPlaying = 0;
// The millisecond mark of the next automatic step, to be compared through Reached.
uint32_t gHistoryNextStep = 0;

namespace {

constexpr uint32_t kColourKey = 0xFFFF00FFu;
constexpr uint32_t kPictureId = 49000;
constexpr uint32_t kTopBarId = 53000;
constexpr uint32_t kBottomBarId = 53001;
constexpr uint32_t kPointIconId = 53002;
constexpr uint32_t kFactoryIconId = 53003;
constexpr uint32_t kControlSheetId = 53004;
// Seven controls with five pictures each, so the ids run from 53010 to 53044.
constexpr uint32_t kControlFrames = 53010;
constexpr uint32_t kBannerFrames = 53100;
constexpr int32_t kSoundCategory = 31;
constexpr uint32_t kTintEveryMs = 25;
constexpr uint32_t kFirstStepMs = 1000;
constexpr uint32_t kStepMs = 1500;
constexpr uint32_t kButtonFlags = ROW_HAS_PICTURES | ROW_SELECTABLE;
constexpr int32_t kChipScale = 2600;
// The bottom bar's columns: the players, the sides (right of the controls).
constexpr int32_t kSidesLeft = 680;
constexpr int32_t kTermsLeft = 880;
constexpr uint32_t kCurrentViewFrame = 0xFF00F000u;
constexpr uint32_t kOtherViewFrame = 0xFFF0F000u;

// Texture slots, 0 until a load was tried; the drawing code tests for values above 0 before it
// uses them.
int32_t gTopBar = 0, gBottomBar = 0, gPointIcon = 0, gFactoryIcon = 0, gControlSheet = 0, gFrame = 0;
uint32_t gLastTint = 0;
// Set by a right click on a picture. The position beside it is the mouse position the last drag
// step was measured from.
bool gDragging = false;
int32_t gDragX = 0, gDragY = 0;
bool gBombOfPlayer[PLAYER_COUNT] = {};
// Indexed by the side value found in gAllyList, not by player.
bool gBombOfSide[PLAYER_COUNT] = {};

uint32_t Now() { return gGameHooks.Milliseconds(); }
// The signed difference keeps working when the 32-bit clock wraps: mark 0xFFFFFFF0 and now
// 0x00000010 differ by 32, so the mark is reached. It holds for marks less than 2^31 milliseconds
// away.
bool Reached(uint32_t now, uint32_t mark) { return static_cast<int32_t>(now - mark) >= 0; }
int32_t ViewOf(int32_t screen) {
  // A screen that is missing or is not the strategic map counts as view 0, so the result can
  // always index gStrategicViews.
  const ScreenRecord* s = ScreenAt(screen);
  return s != nullptr && s->id == SCREEN_STRATEGIC_MAP ? 1 : 0;
}
int32_t ScreenOfView(int32_t v) { return v == 1 ? SCREEN_STRATEGIC_MAP : SCREEN_JUMP_MAP; }
int32_t TopBarHeight() { return gTopBar > 0 ? PictureHeight(gTopBar) : 50; }
// Where the picture of a view is drawn, relative to its screen.
int32_t PictureTop(int32_t v) { return v == 1 ? TopBarHeight() : 0; }

int32_t Load(const char16_t* name, uint32_t id) { return LoadTextureFile(name, id, kColourKey, 0, false); }

int32_t MapTop() { return gMapTopRow < 999999 ? gMapTopRow : 0; }
// A bottom row that is not below the top row is ignored and the full map height is used, which
// keeps the height in LoadPicture sensible.
int32_t MapBottom() { return gMapBottomRow > MapTop() ? gMapBottomRow : static_cast<int32_t>(gMapHeight); }

// Loads the picture into two slots: TintView reads its texels from source and writes to drawn. The
// scales are worked out again on every build, while the loading is done only until both slots are
// filled.
void LoadPicture(int32_t v) {
  StrategicMapView& view = gStrategicViews[v];
  if (!view.loaded) {
    const char16_t* name = v == 1 ? u"gui/strategicmap_mid.bmp" : u"map/jump map.tga";
    view.source = Load(name, kPictureId + static_cast<uint32_t>(v));
    view.drawn = view.source > 0 ? Load(name, kPictureId + static_cast<uint32_t>(v)) : 0;
    view.loaded = view.source > 0 && view.drawn > 0;
    // Freshly loaded texels carry no tint, so the remembered colours are cleared and the areas are
    // painted again.
    std::memset(view.tint, 0, sizeof view.tint);
  }
  if (!view.loaded) return;
  const int32_t w = PictureWidth(view.drawn), h = PictureHeight(view.drawn);
  const int32_t mapW = std::max<int32_t>(1, static_cast<int32_t>(gMapWidth));
  const int32_t mapH = std::max(1, MapBottom() - MapTop());
  // Scales count in 4000ths of a picture texel per map pixel. A picture 1000 wide without border,
  // for a map 8000 wide, gives 500, an eighth. The product is taken in 64 bits so it cannot
  // overflow.
  view.scaleX = static_cast<int32_t>(int64_t{w - 2 * view.borderX} * 4000 / mapW);
  view.scaleY = static_cast<int32_t>(int64_t{h - 2 * view.borderY} * 4000 / mapH);
  // Only the first load puts the jump map in the lower left corner; later builds must not undo a
  // place the player dragged it to.
  if (!view.placed && v == 0) {
    view.rect.left = 0;
    view.rect.top = gScreenHeight - h;
    view.rect.right = view.rect.left + w - 2 * view.borderX;
    view.rect.bottom = gScreenHeight;
    gScreenGeometry.jumpMap = view.rect;
    LayoutScreens();
  }
  view.placed = true;
}

void LoadScreenArt() {
  if (gTopBar == 0) gTopBar = Load(u"gui/StrategicMap_Top.bmp", kTopBarId);
  if (gBottomBar == 0) gBottomBar = Load(u"gui/StrategicMap_Bot.bmp", kBottomBarId);
}

void LoadSharedArt() {
  if (gPointIcon == 0) gPointIcon = Load(u"gui/Stratpointicon.tga", kPointIconId);
  if (gFactoryIcon == 0) gFactoryIcon = Load(u"gui/factoryicon.tga", kFactoryIconId);
  if (gFrame == 0) gFrame = Load(u"gui/jumpmap-frame.tga", 0);
  if (gControlSheet == 0) {
    gControlSheet = Load(u"gui/StrategicMapButton.bmp", kControlSheetId);
    if (gControlSheet > 0) {
      MakeSubTextureGrid(gControlSheet, 50, 50, 5, 7, 0, 0, kControlFrames, 0, 0);
      // The banners start at x 250, right of the five button columns of 50 pixels each.
      MakeSubTextureGrid(gControlSheet, 70, 50, 1, 6, 250, 0, kBannerFrames, 0, 0);
    }
  }
}

void SetBombFlags() {
  std::memset(gBombOfPlayer, 0, sizeof gBombOfPlayer);
  std::memset(gBombOfSide, 0, sizeof gBombOfSide);
  for (uint32_t p = 1; p < PLAYER_COUNT; ++p) {
    if (!HasAtomicBomb(p)) continue;
    gBombOfPlayer[p] = true;
    // One player with the bomb is enough to mark the whole side; the range test guards the index.
    if (gAllyList[p] < PLAYER_COUNT) gBombOfSide[gAllyList[p]] = true;
  }
}

// The value does double duty: it is handed to the callback on a click and is the number the help
// text is stored under, so it must be unique on this screen.
void AddControl(int32_t screen, int32_t k, int32_t x, int32_t y, int32_t value, int32_t state, const char16_t* help,
                ListRowClick onClick) {
  ListWidget* w = &gStrategicMapList;
  SetRowColours(w, GetCurrentRow(w), x, y);
  SetCurrentRowFlags(w, kButtonFlags);
  SetCurrentRowValue(w, value);
  SetCurrentRowCallback(w, onClick);
  AddPictureCells(w, MinusId(kControlFrames + 5 * static_cast<uint32_t>(k)), 5, 0, 0);
  if (state != 0) SetCurrentRowState(w, state);
  SetHelpText(screen, value, u"%s", help);
}

void LeaveStrategicMap(int32_t) {
  // Going to the main map comes first; the strategic screen is then taken off only if it is still
  // shown.
  SwitchToScreen(SCREEN_MAP, 0);
  if (IsScreenShown(SCREEN_STRATEGIC_MAP)) {
    SetScreenLayerById(SCREEN_STRATEGIC_MAP, 0);
    RefreshScreen(SCREEN_GAME_BAR, false);
    RedrawScreens(0, 1);
  }
}

void BuildControls(int32_t screen) {
  ListWidget* w = &gStrategicMapList;
  // Old buttons and help go first, since the build is repeated whenever the replay state changes.
  DeleteButtons(0, screen);
  ClearHelpTexts(screen, 0);
  PrepareList(w, screen, ScreenRectOf(screen), 16, 0xFFFFFFFFu);
  const int32_t y = 693;
  AddControl(screen, 0, 363, y, HISTORY_TO_START, 0, u"@907@Rewind to start of game", HistoryControl);
  AddControl(screen, 1, 413, y, HISTORY_BACK, 0, u"@908@Rewind to previous player", HistoryControl);
  AddControl(screen, 2, 463, y, HISTORY_PAUSE, 0, u"@909@Pause", HistoryControl);
  // State 2 marks the play and history buttons while they are active, which is why a change of
  // either flag needs a rebuild of the controls.
  AddControl(screen, 3, 513, y, HISTORY_PLAY, gHistoryPlaying ? 2 : 0, u"@910@Play", HistoryControl);
  AddControl(screen, 4, 563, y, HISTORY_FORWARD, 0, u"@911@Forward one player", HistoryControl);
  AddControl(screen, 5, 613, y, HISTORY_SWITCH, gHistoryMode ? 2 : 0,
             gHistoryMode ? u"@913@Stop history replay" : u"@912@Start history replay", HistoryControl);
  AddControl(screen, 6, 972, 0, EXIT_BUTTON_VALUE, 0, u"@914@Exit strategic map screen.", LeaveStrategicMap);
  SetCurrentRowData(w, 27);
}

// --- tint ------------------------------------------------------------------------

bool LandArea(uint32_t area) { return IsMapArea(area) && gAreas[area].kind != AREA_KIND_SEA; }
uint32_t CurrentColour(uint32_t area) { return GetAreaFillColor(area, gHistoryMode != 0); }

uint32_t Blend(uint32_t texel, uint32_t colour) {
  // Keeps the texel's alpha and takes the mean of the three colour bytes: 0xFF204060 with
  // 0xFFFF0000 gives 0xFF8F2030. Each byte is handled alone, so no sum carries into its neighbour.
  uint32_t out = texel & 0xFF000000u;
  for (int32_t shift = 0; shift < 24; shift += 8) {
    const uint32_t a = (texel >> shift) & 0xFF, b = (colour >> shift) & 0xFF;
    out |= ((a + b) / 2) << shift;
  }
  return out;
}

// The texel's area: texel minus the scroll offset, wrapped, unscaled.
uint32_t AreaAtTexel(const StrategicMapView& v, int32_t x, int32_t y, int32_t width) {
  if (v.scaleX <= 0 || v.scaleY <= 0) return 0;
  int32_t px = x - v.scroll - v.borderX;
  // The remainder of a negative number is negative in C++, hence the second step: -30 with a width
  // of 1000 becomes 970.
  px = ((px % width) + width) % width;
  // Undoes the scale of LoadPicture: at 500, texel 100 is map pixel 800. The top row is added back
  // below because the picture starts there, not at map row 0.
  const int32_t mapX = static_cast<int32_t>(int64_t{px} * 4000 / v.scaleX);
  const int32_t mapY = static_cast<int32_t>(int64_t{y - v.borderY} * 4000 / v.scaleY) + MapTop();
  return RegionAtMapPixel(mapX, mapY);
}

// The area of every texel of the picture, for the view's present scroll
// offset and scales.
void MapTexelAreas(StrategicMapView& v, const PlatformLockedRect& s, int32_t w, int32_t h) {
  // The lookup for every texel is slow, so the table is kept until the picture size, the scroll
  // offset or a scale changes.
  if (v.texelAreas.size() == static_cast<size_t>(w) * static_cast<size_t>(h) && v.texelAreasFor[0] == v.scroll &&
      v.texelAreasFor[1] == v.scaleX && v.texelAreasFor[2] == v.scaleY) {
    return;
  }
  v.texelAreas.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  for (int32_t y = 0; y < h; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.bits) + ptrdiff_t{y} * s.pitch);
    for (int32_t x = 0; x < w; ++x) {
      if ((in[x] >> 24) == 0) continue;
      const uint32_t area = AreaAtTexel(v, x, y, w);
      // Sea, transparent texels and ids beyond the table stay 0. Area 0 is never marked for
      // painting, so they are never tinted.
      if (LandArea(area) && area < STRATEGIC_AREAS) v.texelAreas[static_cast<size_t>(y) * w + x] = static_cast<uint16_t>(area);
    }
  }
  v.texelAreasFor[0] = v.scroll;
  v.texelAreasFor[1] = v.scaleX;
  v.texelAreasFor[2] = v.scaleY;
}

// Paints every land area that now has this colour in a single pass over the picture. Returns false
// and leaves the picture as it is when a texture is missing, cannot be locked or does not have
// 32-bit texels with alpha.
bool TintView(StrategicMapView& v, uint32_t colour) {
  TextureRecord* src = TextureRecordOf(v.source);
  TextureRecord* dst = TextureRecordOf(v.drawn);
  if (src == nullptr || dst == nullptr || src->texture == nullptr || dst->texture == nullptr) return false;
  if (PlatformTextureFormat(src->texture) != TEXTURE_FORMAT_A8R8G8B8 ||
      PlatformTextureFormat(dst->texture) != TEXTURE_FORMAT_A8R8G8B8) {
    return false;
  }
  PlatformLockedRect s{}, d{};
  if (!PlatformLockTexture(src->texture, &s, true)) return false;
  if (!PlatformLockTexture(dst->texture, &d, false)) {
    // The source is already locked here and has to be released on this way out too.
    PlatformUnlockTexture(src->texture);
    return false;
  }
  // The smaller size of the two keeps the loops inside both textures.
  const int32_t w = std::min(src->width, dst->width), h = std::min(src->height, dst->height);
  MapTexelAreas(v, s, w, h);
  // The areas this pass paints: their colour is c and not the one painted.
  bool paint[STRATEGIC_AREAS] = {};
  for (uint32_t area = 1; area < gAreaCount && area < STRATEGIC_AREAS; ++area) {
    if (!LandArea(area)) continue;
    const uint32_t c = CurrentColour(area);
    // Areas that already carry the colour are left out, which saves writing their texels again.
    paint[area] = c == colour && c != v.tint[area];
  }
  for (int32_t y = 0; y < h; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.bits) + ptrdiff_t{y} * s.pitch);
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(d.bits) + ptrdiff_t{y} * d.pitch);
    const uint16_t* areas = v.texelAreas.data() + static_cast<size_t>(y) * w;
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t texel = in[x];
      if ((texel >> 24) == 0) {
        // Texels that are fully transparent in the source become opaque in the drawn picture, with
        // their colour kept.
        out[x] = texel | 0xFF000000u;
      } else if (paint[areas[x]]) {
        // The blend starts from the source texel, not the drawn one; otherwise the colours of
        // earlier owners would build up with each change.
        out[x] = Blend(texel, colour);
      }
    }
  }
  PlatformUnlockTexture(dst->texture);
  PlatformUnlockTexture(src->texture);
  for (uint32_t area = 1; area < gAreaCount && area < STRATEGIC_AREAS; ++area) {
    if (LandArea(area) && CurrentColour(area) != v.tint[area]) v.tint[area] = colour;
  }
  return true;
}

// The first land area whose colour is not the one painted last.
uint32_t NewColour(const StrategicMapView& v) {
  for (uint32_t area = 1; area < gAreaCount && area < STRATEGIC_AREAS; ++area) {
    if (!LandArea(area)) continue;
    const uint32_t c = CurrentColour(area);
    // A colour of 0 means there is nothing to paint and is also the result when no area is
    // waiting. Only one colour is returned, so a map with eight colours needs at least eight
    // passes.
    if (c != 0 && c != v.tint[area]) return c;
  }
  return 0;
}

// --- painting ------------------------------------------------------------------------

bool AreaSeenBy(uint32_t area, uint32_t viewer) {
  // Any one of these is enough: no fog for the viewer, the area visible to him, phase 9, or
  // display mode 3. The bound on the viewer guards the array of seven.
  return PlayerOptionWord(viewer, OPTION_FOG_OF_WAR) == 0 || (viewer < 7 && gAreas[area].visibleTo[viewer] != 0) ||
         gPhase == 9 || gMapDisplayMode == 3;
}

uint32_t FirstUnitOwner(uint32_t area) {
  UnitWalk walk{};
  const uint32_t unit = NextAreaUnit(walk, area, 0, 0, 0);
  return unit != 0 ? gUnits[unit].owner : 0;
}

void DrawUnitSquares(const StrategicMapView& v, int32_t left, int32_t top) {
  if (gMapDisplayMode < 2 || gMapDisplayMode > 4) return;
  for (uint32_t area = 1; area < gAreaCount && area < REGION_LOCATION_SLOTS; ++area) {
    if (!AreaSeenBy(area, gViewingPlayer)) continue;
    // The first unit found decides the owner, so an area holding units of several players shows
    // one square, with that owner's count and colour.
    const uint32_t owner = FirstUnitOwner(area);
    if (owner == 0 || owner >= 7) continue;
    const int32_t o = static_cast<int32_t>(owner);
    int32_t n = 0;
    if (gMapDisplayMode == 2) n = CountCombatUnits(o, area);
    if (gMapDisplayMode == 3) n = CountUnitsWithAttribute(o, area, ATTR_CLASS, 5);
    if (gMapDisplayMode == 4) n = CountUnits(o, area, UNIT_SUPPLY);
    if (n <= 0) continue;
    // Up to 4 units give a square of 3 pixels, 5 or more one of 5; for supply units the limit is
    // 25.
    const int32_t size = n > (gMapDisplayMode == 4 ? 25 : 4) ? 5 : 3;
    const int32_t x = left + v.scroll + static_cast<int32_t>(int64_t{gRegionLocations[area].labelX} * v.scaleX / 4000);
    const int32_t y = top + static_cast<int32_t>(int64_t{gRegionLocations[area].labelY - MapTop()} * v.scaleY / 4000);
    // The right and bottom sides are exclusive: at size 3 the inner square covers x - 1 to x + 1,
    // and the black edge adds one pixel all round.
    Rect edge{x - size / 2 - 1, y - size / 2 - 1, x + size / 2 + 2, y + size / 2 + 2};
    FillRectangle(&edge, 0xFF000000u, &gClipRect);
    Rect inner{x - size / 2, y - size / 2, x + size / 2 + 1, y + size / 2 + 1};
    FillRectangle(&inner, gPlayerColours[owner].colours[0] | 0xFF000000u, &gClipRect);
  }
}

// Outlines the part of the map that each main map view shows, in another colour for the current
// view.
void DrawViewFrames(const StrategicMapView& v, int32_t left, int32_t top) {
  const int32_t views = gScreenGeometry.splitView ? 2 : 1;
  for (int32_t k = 0; k < views; ++k) {
    Rect screen{};
    if (!GetScreenRect(FindScreen(SCREEN_MAP + k), &screen)) continue;
    const int32_t zoom = std::max(1, gMapZoom);
    // The lower the zoom, the more map fits: a view 1000 pixels wide at zoom 2000 shows 2000 map
    // pixels. The zoom is kept at 1 or more because it divides.
    const int32_t mapW = static_cast<int32_t>(int64_t{screen.right - screen.left} * 4000 / zoom);
    const int32_t mapH = static_cast<int32_t>(int64_t{screen.bottom - screen.top} * 4000 / zoom);
    const int32_t x = left + v.scroll + static_cast<int32_t>(int64_t{gMapViews[k].x} * v.scaleX / 4000);
    const int32_t y = top + static_cast<int32_t>(int64_t{gMapViews[k].y - MapTop()} * v.scaleY / 4000);
    const int32_t w = static_cast<int32_t>(int64_t{mapW} * v.scaleX / 4000);
    const int32_t h = static_cast<int32_t>(int64_t{mapH} * v.scaleY / 4000);
    const uint32_t colour = k == gCurrentMapView ? kCurrentViewFrame : kOtherViewFrame;
    const int32_t wrap = static_cast<int32_t>(int64_t{gMapWidth} * v.scaleX / 4000);
    // The frame is drawn again one map width further left, so the part that runs over the right
    // edge appears at the left one.
    for (int32_t shift : {0, -wrap}) {
      const Rect r{x + shift, y, x + shift + w, y + h};
      DrawFrame(r, colour, &gClipRect, 0);
    }
  }
}

// The words are laid out in blocks of seven: player totals from 0, side totals from 7, then the
// area part of the players from 14 and of the sides from 21. Side 2 thus has its total in word 9
// and its area part in word 23. The recorder's words are read with the same numbers.
uint32_t ShownPoints(int32_t word) {
  if (gHistoryMode != 0) return gReplayRecorder.shownPoints[word];
  if (word < 7) return gPlayerVictoryPoints[word];
  if (word < 14) return gSideVictoryPoints[word - 7];
  return gVictoryPointTotals[word];
}

void DrawText(int32_t x, int32_t y, uint32_t colour, const char16_t* text) {
  SetFontColour(colour);
  DrawTextAt(x, y, text, &gClipRect);
}
const char16_t* Name(uint32_t player) { return ResolveTextId(gLanguageTable, PlayerNameText(player), false); }

// "%d" with the factory icon, " + %d" with the point icon, "=%d".
int32_t DrawPoints(int32_t x, int32_t y, int32_t total, int32_t area, bool bomb) {
  char16_t text[48];
  if (bomb) x += 4;
  // The area points are part of the total, so they are taken out first: a total of 50 with 12 area
  // points reads 38 + 12 =50.
  FormatN(48, text, u"%d", total - area);
  DrawText(x, y, 0xFF000000u, text);
  x += TextWidth(text, -1) + 2;
  if (gFactoryIcon > 0) DrawSpriteById(gFactoryIcon, static_cast<float>(x), static_cast<float>(y), &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  // The space is kept even when the icon failed to load, so the numbers stay in place.
  x += 18;
  FormatN(48, text, u" + %d", area);
  DrawText(x, y, 0xFF000000u, text);
  x += TextWidth(text, -1) + 2;
  if (gPointIcon > 0) DrawSpriteById(gPointIcon, static_cast<float>(x), static_cast<float>(y), &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  x += 18;
  FormatN(48, text, u"=%d", total);
  DrawText(x, y, 0xFF000000u, text);
  return x + TextWidth(text, -1);
}

// Returns where the names of side 1 end.
int32_t DrawBottomBar(int32_t top) {
  const int32_t width = gScreenWidth;
  if (gBottomBar > 0) DrawSpriteById(gBottomBar, 0.0f, static_cast<float>(top), &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  char16_t title[128];
  // In history mode the date comes from the recorder, as the points do in ShownPoints, so that
  // both belong to the same moment.
  const bool history = gHistoryMode != 0;
  const uint32_t month = history ? gReplayRecorder.shownMonth : gMonth;
  const int32_t year = static_cast<int32_t>(history ? gReplayRecorder.shownYear : gYear);
  const int32_t turn = static_cast<int32_t>(history ? gReplayRecorder.shownTurn : gTurn);
  FormatN(128, title, history ? u"@915@%s, %d-Turn %d" : u"@916@%s, %d-Turn %d", SeasonName(month), year, turn);
  SelectFont(6, true);
  DrawText((width - TextWidth(title, -1)) / 2, top + 8, 0xFFFFFFFFu, title);
  SelectFont(1, true);
  // The playing players in turn order, each with its points.
  int32_t row = 0;
  for (uint32_t i = 0; i < 7; ++i) {
    const uint32_t p = PlayerInOrder(i);
    if (p == 0 || p >= 6 || gPlayerList[p] == 0) continue;
    // Counted per drawn player rather than per turn position, so players who are not playing leave
    // no empty row.
    const int32_t y = top + 40 + 24 * row++;
    const uint32_t chip = PairChipTexture(p, 0, 0, 0);
    if (chip != 0) {
      DrawSpriteById(static_cast<int32_t>(chip), 40.0f, static_cast<float>(y - 4), &gClipRect, 0xFFFFFFFFu, 0.0f,
                     kChipScale * 3 / 8, 0, nullptr);
    }
    DrawText(80, y, 0xFF000000u, Name(p));
    DrawPoints(240, y, static_cast<int32_t>(ShownPoints(static_cast<int32_t>(p))),
               static_cast<int32_t>(ShownPoints(14 + static_cast<int32_t>(p))), gBombOfPlayer[p]);
  }
  // The sides, the Allies' value 2 first, then 1: their players on one
  // line, the side's points below.
  int32_t line = 0;
  int32_t side1End = kSidesLeft;
  for (uint32_t side : {2u, 1u}) {
    const int32_t y = top + 40 + 56 * line;
    int32_t x = kSidesLeft;
    uint32_t first = 0;
    for (uint32_t i = 0; i < 7; ++i) {
      const uint32_t p = PlayerInOrder(i);
      if (p == 0 || p >= 6 || gAllyList[p] != side) continue;
      if (first == 0) first = p;
      DrawText(x, y, 0xFF000000u, Name(p));
      x += TextWidth(Name(p), -1) + 14;
    }
    // A side without players takes no line, and the next side moves up.
    if (first == 0) continue;
    if (side == 1) side1End = x;
    ++line;
    DrawPoints(kSidesLeft, y + 22, static_cast<int32_t>(ShownPoints(7 + static_cast<int32_t>(side))),
               static_cast<int32_t>(ShownPoints(21 + static_cast<int32_t>(side))), gBombOfSide[side]);
  }
  return side1End;
}

// "End: <season> <year>" for an end date (year, month): the season and year
// three months before it.
std::u16string EndDateLine(const char16_t* format, int32_t year, int32_t month) {
  // Works within one year's wrap: February 1945 becomes month -1, then month 11 of 1944.
  month -= 3;
  if (month < 1) {
    month += 12;
    year -= 1;
  }
  char16_t text[64];
  FormatN(64, text, format, SeasonName(static_cast<uint32_t>(month)), year);
  return text;
}

// The rules' victory-point table entry in font 2 after the names of side 1
// (further right when the Soviet Union is on that side), then the end dates
// and the thresholds in font 1 beside the side's points.
void DrawVictoryTerms(int32_t top, int32_t side1End) {
  char16_t text[32];
  SelectFont(2, true);
  FormatN(32, text, u"%d", gVictoryPointTotals[1]);
  DrawText(side1End + 6, top + 94, 0xFF000000u, text);
  SelectFont(1, true);
  // This is 40 + 56 + 22, the height at which DrawBottomBar writes the points of the second side.
  int32_t y = top + 118;
  for (const std::u16string& line : StrategicVictoryTerms()) {
    DrawText(kTermsLeft, y, 0xFF000000u, line.c_str());
    y += 20;
  }
}

// In the bottom bar between the players and the sides (the game bar covers
// the top bar).
void DrawBanner(int32_t top) {
  // While history is shown, the banner is that of the recorded player, not of the one whose turn
  // it is.
  const uint32_t player = gHistoryMode != 0 ? gReplayRecorder.shownPlayer : gCurrentPlayer;
  const int32_t frame = StrategicBannerFrame(player);
  if (frame < 0) return;
  const int32_t id = MinusId(kBannerFrames + static_cast<uint32_t>(frame));
  DrawSpriteById(id, 450.0f, static_cast<float>(top), &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
}

// The map point under a window position (x, y) on the screen's picture;
// false outside it.
bool PointAt(int32_t screen, int32_t x, int32_t y, int32_t* mapX, int32_t* mapY) {
  // The way back from the screen to the map, with the same wrap and scale as AreaAtTexel; the two
  // must change together, or a click would hit another area than the tinted one. The results are
  // written only when true is returned.
  const int32_t v = ViewOf(screen);
  const StrategicMapView& view = gStrategicViews[v];
  if (!view.loaded || view.scaleX <= 0 || view.scaleY <= 0) return false;
  const int32_t w = PictureWidth(view.drawn), h = PictureHeight(view.drawn);
  const Rect whole = ScreenRectOf(screen);
  x -= whole.left;
  y -= whole.top + PictureTop(v);
  if (x < view.borderX || y < 0 || x >= w || y >= h) return false;
  int32_t px = x - view.scroll - view.borderX;
  px = ((px % w) + w) % w;
  *mapX = static_cast<int32_t>(int64_t{px} * 4000 / view.scaleX);
  *mapY = static_cast<int32_t>(int64_t{y - view.borderY} * 4000 / view.scaleY) + MapTop();
  return true;
}

// Shifts the jump map by the distance from the last drag position. The callers store the new
// position afterwards; without that the same distance would be added again on the next move.
void MoveViewBy(int32_t screen, int32_t x, int32_t y) {
  const int32_t v = ViewOf(screen);
  StrategicMapView& view = gStrategicViews[v];
  const int32_t dx = x - gDragX, dy = y - gDragY;
  if (dx == 0 && dy == 0) return;
  if (v == 0) {
    view.rect.left += dx;
    view.rect.right += dx;
    view.rect.top += dy;
    view.rect.bottom += dy;
    gScreenGeometry.jumpMap = view.rect;
    LayoutScreens();
  }
  RefreshScreen(ScreenOfView(v), false);
  RedrawScreens(0, 1);
}

}  // namespace

// Turns the rule entries into lines of text. The second value of an entry is its kind: 0 gives the
// points of an automatic victory, 5 a threshold, 3 an end date as year and month, 6 one as a
// single number. The first kind 0 entry and the first two of kind 5 count.
std::vector<std::u16string> StrategicVictoryTerms() {
  const VictoryRules& rules = gVictoryRules;
  const uint32_t n = std::min<uint32_t>(rules.count, 16);
  const bool noEndDate = PlayerOptionWord(0, OPTION_NO_END_DATE) != 0;
  const bool noAutoVictory = PlayerOptionWord(0, OPTION_NO_AUTO_VICTORY) != 0;
  std::vector<std::u16string> lines;
  int32_t autoPoints = 0;
  bool autoFound = false;
  int32_t thresholds[2] = {};
  uint32_t levels = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t* v = rules.values[i];
    if (v[1] == 0 && !autoFound) {
      autoPoints = v[2];
      autoFound = true;
    }
    if (v[1] == 5 && levels < 2) thresholds[levels++] = v[3];
    // Comes after the points are gathered, so the option removes only the date lines.
    if (noEndDate) continue;
    std::u16string line;
    if (v[1] == 3) line = EndDateLine(u"@4188@End: %s %d", v[2], v[3]);
    if (v[1] == 6 && v[2] != 0) {
      // The date is year times 100 plus month, and its sign is ignored: -194505 is month 5 of
      // 1945, which EndDateLine then moves back to month 2.
      const int32_t date = v[2] < 0 ? -v[2] : v[2];
      line = EndDateLine(u"@4189@End: %s %d", date / 100, date % 100);
    }
    // Each side's entry may give the same date; it is shown once.
    if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
  }
  char16_t text[64];
  // With thresholds 40 and 30 and automatic victory at 50, the line reads (30-41-50), or (30-41)
  // when automatic victory is off. A single threshold serves for both numbers. Otherwise the
  // automatic points stand alone.
  if (gAllyList[PLAYER_SOV] != 1 && levels > 0) {
    const int32_t second = levels > 1 ? thresholds[1] : thresholds[0];
    if (noAutoVictory) {
      FormatN(64, text, u"(%d-%d)", second, thresholds[0] + 1);
    } else {
      FormatN(64, text, u"(%d-%d-%d)", second, thresholds[0] + 1, autoPoints);
    }
    lines.push_back(text);
  } else if (!noAutoVictory && autoFound) {
    FormatN(64, text, u"(%d)", autoPoints);
    lines.push_back(text);
  }
  return lines;
}

// Gives the place in the strip of six banner pictures, or -1 for a player without one, which
// DrawBanner takes as nothing to draw.
int32_t StrategicBannerFrame(uint32_t player) {
  switch (player) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 1;
    // The other graphics set's Western Allies have their own banner.
    case 4: return PreferenceWord(PREF_BRITISH_GRAPHICS) == 0 ? 5 : 0;
    case 5: return 2;
    default: return -1;
  }
}

void BuildStrategicMap(int32_t screen) {
  const int32_t v = ViewOf(screen);
  LoadPicture(v);
  if (v == 1) LoadScreenArt();
  SetCurrentScreen(screen);
  LoadSharedArt();
  // The bottom bar reads the stored points while painting, so they are brought up to date here.
  gTurnHooks.ComputeVictoryPoints();
  if (gCurrentPlayer < PLAYER_COUNT) UpdateSupplyNetwork(gCurrentPlayer);
  // Only the strategic screen has controls and sound. Without the control sheet none are built,
  // and painting skips the list by the same test.
  if (v != 1 || gControlSheet <= 0) return;
  // BuildStrategicMaps also builds screens that are not on view, and those must stay silent.
  if (IsScreenShown(SCREEN_STRATEGIC_MAP)) {
    StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
    PlaySoundEntry(kSoundCategory, 4, 0, 1, SOUND_LOOP_FOREVER);
  }
  // Stored at build time, so that painting does not look for bombs on every frame.
  SetBombFlags();
  // History mode with no recorded time shown yet begins at the start of the recording.
  if (gHistoryMode != 0 && gReplayRecorder.shownTime == 0) ReplaySeek(0, false);
  BuildControls(screen);
}

void BuildStrategicMaps() {
  for (int32_t id : {SCREEN_JUMP_MAP, SCREEN_STRATEGIC_MAP}) {
    const int32_t screen = FindScreen(id);
    if (screen >= 0) BuildStrategicMap(screen);
  }
}

void PaintJumpMapFrame(int32_t screen, int32_t) {
  const int32_t v = ViewOf(screen);
  const StrategicMapView& view = gStrategicViews[v];
  if (!view.loaded) return;
  SetCurrentScreen(screen);
  Rect whole = ScreenRectOf(screen);
  FillRectangle(&whole, 0x01000000u, &gClipRect);
  const int32_t left = whole.left, top = whole.top + PictureTop(v);
  DrawSpriteById(view.drawn, static_cast<float>(left), static_cast<float>(top), &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0,
                 nullptr);
  if (v == 0 && gFrame > 0) {
    // Centres the frame on the picture: a frame of 220 on a picture of 200 starts 10 pixels
    // further left.
    const int32_t fx = left + (PictureWidth(view.drawn) - PictureWidth(gFrame)) / 2;
    const int32_t fy = top + (PictureHeight(view.drawn) - PictureHeight(gFrame)) / 2;
    DrawSpriteById(gFrame, static_cast<float>(fx), static_cast<float>(fy), &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0,
                   nullptr);
  }
  // The squares count the units as they stand now, which would be wrong beside the colours of an
  // earlier turn.
  if (v == 1 && gHistoryMode == 0) DrawUnitSquares(view, left, top);
  DrawViewFrames(view, left, top);
  if (v != 1) return;
  if (gTopBar > 0) DrawSpriteById(gTopBar, static_cast<float>(left), static_cast<float>(whole.top), &gClipRect, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
  // The bar goes first because its picture would cover the texts that follow, and because it
  // yields the place where the names of side 1 end, needed for the victory terms.
  const int32_t side1End = DrawBottomBar(top + PictureHeight(view.drawn));
  DrawBanner(top + PictureHeight(view.drawn) + 40);
  DrawVictoryTerms(top + PictureHeight(view.drawn), side1End);
  if (gControlSheet > 0) DrawListWidget(&gStrategicMapList, false);
}

void CloseStrategicMap(int32_t screen) {
  // Closing either of the two screens ends the replay. The areas are marked dirty because their
  // colours may have been those of the recording.
  gHistoryPlaying = 0;
  gHistoryMode = 0;
  MarkAllAreasDirty();
  if (ViewOf(screen) == 1) {
    StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(kSoundCategory, 4, 0)));
    DeleteButtons(0, screen);
    ClearHelpTexts(screen, 0);
  }
}

// Over the picture the hover text (and the map's area preview) is the area
// under the mouse there, not the main map's beneath; only the radar map's
// frame lets the mouse through to the map.
int32_t HoverStrategicMap(int32_t screen, int32_t x, int32_t y, int32_t arg) {
  const int32_t v = ViewOf(screen);
  if (v == 1) ShowHoverHelp(screen, x, y, arg);
  int32_t mx = 0, my = 0;
  const bool onPicture = PointAt(screen, x, y, &mx, &my);
  if (onPicture) ShowAreaHoverText(RegionAtMapPixel(mx, my), x, y);
  if (gRightHeld && gDragging) {
    MoveViewBy(screen, x, y);
    gDragX = x;
    gDragY = y;
  }
  return onPicture || v == 1 ? 0 : 1;
}

// Continues a drag while the mouse is off the screen's area, as when a quick move outruns the
// panel; once the button is up, the drag ends here.
void TrackStrategicMapDrag(int32_t screen, int32_t x, int32_t y) {
  if (gRightHeld && gDragging) {
    MoveViewBy(screen, x, y);
    gDragX = x;
    gDragY = y;
    return;
  }
  gDragging = false;
}

// Returns 1 to leave the click to the map, which happens only beside the jump map's picture. A
// left click on the picture closes the strategic screen and centres the main map on that point; a
// right click starts a drag.
int32_t ClickStrategicMap(int32_t screen, int32_t x, int32_t y, int32_t) {
  const int32_t v = ViewOf(screen);
  if (!gStrategicViews[v].loaded) return 0;
  int32_t mx = 0, my = 0;
  if (!PointAt(screen, x, y, &mx, &my)) return v == 1 ? 0 : 1;
  PlayClickSound();
  // The click is the picture's: the map beneath does not take it as well.
  if (gRightHeld) {
    gDragging = true;
    gDragX = x;
    gDragY = y;
    return 0;
  }
  SwitchToScreen(SCREEN_MAP, 0);
  if (IsScreenShown(SCREEN_STRATEGIC_MAP)) SetScreenLayerById(SCREEN_STRATEGIC_MAP, 0);
  RefreshScreen(SCREEN_GAME_BAR, false);
  // The current view may lie outside the two map screens, so it is held to 0 or 1.
  CenterViewOnPoint(SCREEN_MAP + std::clamp(gCurrentMapView, 0, 1), mx, my, 1);
  return 0;
}

// Each button except the switch turns history mode on by itself, so a replay can be started from
// any of them.
void HistoryControl(int32_t value) {
  switch (value) {
    case HISTORY_TO_START:
      gHistoryMode = 1;
      ReplaySeek(0, false);
      break;
    case HISTORY_BACK:
      gHistoryMode = 1;
      ReplaySeekRelative(-1, false);
      break;
    case HISTORY_PAUSE:
      gHistoryMode = 1;
      gHistoryPlaying = 0;
      break;
    case HISTORY_PLAY:
      gHistoryMode = 1;
      gHistoryPlaying = 1;
      // The first step comes after one second; later ones are 1.5 seconds apart.
      gHistoryNextStep = Now() + kFirstStepMs;
      break;
    case HISTORY_FORWARD:
      gHistoryMode = 1;
      ReplaySeekRelative(1, true);
      break;
    case HISTORY_SWITCH: gHistoryMode = gHistoryMode != 0 ? 0 : 1; break;
    default: break;
  }
  MarkAllAreasDirty();
  RefreshScreen(SCREEN_STRATEGIC_MAP, false);
  RedrawScreens(0, 1);
}

// Advances the replay when its time has come, then tints at most one colour per view every 25
// milliseconds. Returns true only when a picture was tinted, not when the replay merely moved on.
bool UpdateHistoryPlayback() {
  const uint32_t now = Now();
  if (gHistoryPlaying != 0 && Reached(now, gHistoryNextStep)) {
    const int32_t before = gReplayRecorder.shownTime;
    ReplaySeekRelative(1, true);
    // A step that leaves the time unchanged means the end of the recording. Playing stops, and the
    // refresh is needed so the play button loses its pressed look.
    if (gReplayRecorder.shownTime != before) {
      // Counted from now and not from the old mark, so a long pause is not followed by a burst of
      // steps.
      gHistoryNextStep = now + kStepMs;
    } else {
      gHistoryPlaying = 0;
      RefreshScreen(SCREEN_STRATEGIC_MAP, false);
    }
    MarkAllAreasDirty();
    gMapDirty = 1;
  }
  if (!Reached(now, gLastTint + kTintEveryMs)) return false;
  gLastTint = now;
  bool tinted = false;
  for (StrategicMapView& view : gStrategicViews) {
    if (!view.loaded) continue;
    const uint32_t colour = NewColour(view);
    if (colour != 0 && TintView(view, colour)) tinted = true;
  }
  return tinted;
}

void ToggleStrategicMapPanel(int32_t) {
  if (IsInterfaceBusy()) return;
  // The preference word is changed first and the panel then follows it, so the choice is kept in
  // the preferences rather than read off the screen.
  gPrefs.words[static_cast<int32_t>(PREF_JUMP_MAP)] = PreferenceWord(static_cast<int32_t>(PREF_JUMP_MAP)) != 0 ? 0 : 1;
  if (gPrefs.words[static_cast<int32_t>(PREF_JUMP_MAP)] != 0 && !IsScreenShown(SCREEN_JUMP_MAP)) ShowScreen(SCREEN_JUMP_MAP);
  if (gPrefs.words[static_cast<int32_t>(PREF_JUMP_MAP)] == 0) SetScreenLayerById(SCREEN_JUMP_MAP, 0);
  RefreshScreen(SCREEN_GAME_BAR, false);
  RedrawScreens(0, 1);
}

void InstallStrategicMap() {
  // Both screens get the same functions; each finds out through ViewOf which picture it works on.
  for (int32_t id : {SCREEN_JUMP_MAP, SCREEN_STRATEGIC_MAP}) {
    ScreenCallbackSet& set = gScreenCallbacks[id];
    set.OnDraw = PaintJumpMapFrame;
    set.OnOpen = BuildStrategicMap;
    set.OnClose = CloseStrategicMap;
    set.OnMouseOver = HoverStrategicMap;
    set.OnMouseAway = TrackStrategicMapDrag;
    set.OnMouseButton = ClickStrategicMap;
  }
  gInterfaceHooks.UpdateHistoryPlayback = UpdateHistoryPlayback;
}

void ResetStrategicMap() {
  // A fresh view is neither loaded nor placed, so the next build loads the pictures and puts the
  // jump map back in its corner. The slots below are only forgotten here; no texture is freed.
  for (StrategicMapView& v : gStrategicViews) v = StrategicMapView{};
  DestroyListWidget(&gStrategicMapList);
  gTopBar = gBottomBar = gPointIcon = gFactoryIcon = gControlSheet = gFrame = 0;
  gHistoryPlaying = 0;
  gHistoryMode = 0;
  gDragging = false;
}
