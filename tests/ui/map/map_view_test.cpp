// The map view through the real window on a small fixture map: geometry
// (map to screen and back at every zoom, the east-west wrap, clamping,
// scrolling, centring), painting read back pixel by pixel (tints, an owner
// change repaints that area and nothing else, tiles against direct
// painting), unit chips (stack heights, pairs, slots), move arrows and move
// animations. The program's own hook installation is used throughout.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/animations.h"
#include "engine/math_util.h"
#include "engine/picture_sets.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/art_file.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "platform/clock.h"
#include "platform/render.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/movement_hooks.h"
#include "game/save/save_game.h"
#include "game/state/hooks.h"
#include "rules/war_end/victory_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "tests/game/game_fixture.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frame/screen_ids.h"
#include "ui/map/game_bar.h"
#include "ui/map/map_paint.h"
#include "ui/map/map_view.h"
#include "ui/map/move_animations.h"
#include "rules/combat/battle_driver.h"
#include "ui/map/move_paths.h"
#include "ui/map/unit_chips.h"

namespace {

constexpr uint32_t kGermanGrey = 0xFFA0A4A0u;
constexpr uint32_t kAlliedGreen = 0xFF82BE78u;
constexpr uint32_t kSovietRed = 0xFFD66E64u;

uint32_t Place(uint32_t type, uint32_t owner, uint32_t area) {
  const uint32_t id = AllocUnit(owner, type);
  if (id == 0) return 0;
  gUnits[id].nation = owner;
  PlaceUnit(id, area, true, false);
  return id;
}

// Four areas of solid white pictures, 100 x 80 each, side by side along the
// top of a 5595 x 600 map: 1 German, 2 Western Allied, 3 sea, 4 Soviet; the
// last sits across the east-west seam.
class MapViewTest : public UiTest {
 protected:
  void SetUp() override {
    width_ = 1024;
    height_ = 768;
    UiTest::SetUp();
    ClearGameTables();
    InstallUnitTypes();
    ClearArtTables();
    ForgetMapTiles();
    MarkAllChipLayouts();  // no chips kept from another test's units
    ClearMoveAnimations();
    gAnimationCount = 0;
    gMapWidth = MAP_WIDTH_PIXELS;
    gMapHeight = 600;
    gMapZoom = 4000;
    gZoomLevels[0] = 4000, gZoomLevels[1] = 3000, gZoomLevels[2] = 2000, gZoomLevels[3] = 1400;
    for (int32_t i = 0; i < ART_ZOOM_LEVELS; ++i) gChipScales[i] = gZoomLevels[i];
    gIconYOffsets[0] = 18;
    gPlayerColours[1] = {{kGermanGrey, 0xFF9AA4B4u}};
    gPlayerColours[3] = {{kSovietRed, 0xFFC09CA8u}};
    gPlayerColours[4] = {{kAlliedGreen, 0xFF9CBCB8u}};
    gPlayerColours[11] = {{kAlliedGreen, 0xFF9CBCB8u}};
    const int32_t xs[5] = {0, 200, 300, 400, 5545};
    const uint32_t owners[5] = {0, PLAYER_GER, PLAYER_UN, PLAYER_NONE, PLAYER_SOV};
    const uint32_t kinds[5] = {0, 2, 2, AREA_KIND_SEA, 2};
    for (uint32_t a = 1; a <= 4; ++a) {
      MakeArea(a, owners[a], kinds[a], a);
      const int32_t t = Solid("region" + std::to_string(a) + ".tga", 0xFFFFFFFFu, 100, 80, 1000 + a);
      ASSERT_GT(t, 0);
      gAreaImageTextures[a] = t;
      gAreaImagePositions[a] = {xs[a], 100};
      gRegionLocations[a] = {xs[a] + 50, 140, xs[a] + 50, 140};
    }
    gAreaCount = 5;
    InitRegionLabelDefaults();
    gMapViews[0] = {0, 0};
    gCurrentMapView = 0;
    gViewingPlayer = PLAYER_GER;
    gCurrentPlayer = PLAYER_GER;
    gMapDisplayMode = 2;
    SetMapTilesEnabled(true);
    SetScreenPosition(SCREEN_MAP, 0, 0);
    SetScreenSize(SCREEN_MAP, width_, height_);
    ShowScreen(SCREEN_MAP);
  }

  void TearDown() override {
    ForgetMapTiles();
    ClearMoveAnimations();
    gAnimationCount = 0;
    std::memset(gAreaImageTextures, 0, sizeof gAreaImageTextures);
    ClearGameTables();
    DestroyPictureTables();
    UiTest::TearDown();
  }

  static uint32_t Pixel(int32_t x, int32_t y) {
    uint32_t c = 0;
    const PlatformRect r{x, y, x + 1, y + 1};
    PlatformReadBackBuffer(&r, &c, 4);
    return c | 0xFF000000u;
  }

  static std::vector<uint32_t> Frame() {
    RedrawScreens(0, 0);
    std::vector<uint32_t> px(static_cast<size_t>(gScreenWidth) * static_cast<size_t>(gScreenHeight));
    PlatformReadBackBuffer(nullptr, px.data(), gScreenWidth * 4);
    return px;
  }

  static Rect MapRect() {
    Rect r{};
    GetScreenRect(FindScreen(SCREEN_MAP), &r);
    return r;
  }
};

TEST_F(MapViewTest, ScalingAndZoomLevels) {
  struct Case {
    int32_t x, factor, expected;
  } cases[] = {{3, 2000, 2}, {-3, 2000, -2}, {3, 4000, 3}, {3, 0, 3}, {10, 1, 0}, {4000, 3999, 3999}};
  for (const Case& c : cases) {
    int32_t x = 0, y = 0;
    ScaleToZoom(c.x, c.x, &x, &y, c.factor);
    EXPECT_EQ(x, c.expected) << c.x << " at " << c.factor;
    EXPECT_EQ(y, c.expected);
  }
  const std::pair<int32_t, int32_t> nearest[] = {{4000, 0}, {3400, 1}, {3500, 0}, {2500, 1}, {1700, 2}, {100, 3}};
  for (const auto& [zoom, level] : nearest) EXPECT_EQ(FindNearestZoomLevelOf(zoom), level) << zoom;
}

TEST_F(MapViewTest, MapToScreenAndBackAtEveryZoomAcrossTheSeam) {
  const Rect rect = MapRect();
  for (int32_t level = 0; level < ART_ZOOM_LEVELS; ++level) {
    gMapZoom = gZoomLevels[level];
    for (const int32_t viewX : {0, 10, 2000, 5500}) {
      gMapViews[0] = {viewX, 50};
      for (const int32_t dx : {0, 7, 333, 1000}) {
        const int32_t mapX = (viewX + dx) % MAP_WIDTH_PIXELS, mapY = 50 + dx % 400;
        int32_t sx = 0, sy = 0, bx = 0, by = 0;
        ASSERT_TRUE(MapToScreen(SCREEN_MAP, mapX, mapY, &sx, &sy));
        if (sx >= rect.right || sy >= rect.bottom) continue;
        ASSERT_TRUE(ScreenToMap(SCREEN_MAP, sx, sy, &bx, &by));
        EXPECT_NEAR(bx, mapX, 4000 / gMapZoom + 1) << "zoom " << gMapZoom << " view " << viewX;
        EXPECT_NEAR(by, mapY, 4000 / gMapZoom + 1);
      }
    }
  }
  // A point 5 pixels west of the seam, seen from a view at x = 10, is 15 map
  // pixels left of the view's edge; 2797 does not wrap, 2798 does.
  gMapZoom = 4000;
  gMapViews[0] = {10, 0};
  int32_t sx = 0;
  MapToScreen(SCREEN_MAP, MAP_WIDTH_PIXELS - 5, 0, &sx, nullptr);
  EXPECT_EQ(sx, rect.left - 15);
  gMapViews[0] = {0, 0};
  EXPECT_EQ(WrapMapDeltaX(0, 2797), 2797);
  EXPECT_EQ(WrapMapDeltaX(0, 2798), 2798 - MAP_WIDTH_PIXELS);
  int32_t mx = 0;
  ScreenToMap(SCREEN_MAP, rect.left, rect.top, &mx, nullptr);
  EXPECT_EQ(mx, 0);
  EXPECT_EQ(RegionAtMapPixel(MAP_WIDTH_PIXELS - 1, 10), 0u) << "the last column is inside the grid";
  EXPECT_EQ(RegionAtMapPixel(MAP_WIDTH_PIXELS, 10), 0u);
}

TEST_F(MapViewTest, ClampingScrollingAndCentring) {
  const Rect rect = MapRect();
  const int32_t visible = rect.bottom - rect.top;
  // West past x = 0 reappears a map width east; the bottom stays on the map.
  EXPECT_TRUE(ScrollMapView(0, -30, 0));
  EXPECT_EQ(gMapViews[0].x, MAP_WIDTH_PIXELS - 30);
  EXPECT_FALSE(ScrollMapView(0, 0, 0));
  EXPECT_FALSE(ScrollMapView(0, 0, -10)) << "against the top";
  // The fixture map (600 high) is lower than the view: the view stays at
  // the map's top instead of scrolling above it.
  ASSERT_GT(visible, 600);
  EXPECT_FALSE(ScrollMapView(0, 0, 50));
  EXPECT_EQ(gMapViews[0].y, 0);
  gMapHeight = 2000;
  CenterViewOnRegion(1, 0, -1);
  EXPECT_EQ(gMapViews[0].y, 0);
  gRegionLocations[1].labelY = 1990;
  CenterViewOnRegion(1, 0, -1);
  EXPECT_EQ(gMapViews[0].y, 2000 - visible) << "the view's bottom on the map's bottom";
  EXPECT_EQ(gMapViews[0].x, 250 - (rect.right - rect.left) / 2 + MAP_WIDTH_PIXELS);
  // A running sprite animation keeps the map still.
  const MapView before = gMapViews[0];
  gAnimationManager.activeCount = 1;
  CenterViewOnRegion(2, 0, -1);
  gAnimationManager.activeCount = 0;
  EXPECT_EQ(gMapViews[0].x, before.x);
  EXPECT_EQ(gMapViews[0].y, before.y);
  // The scroll step: one map width in the preference's time.
  EXPECT_EQ(ScrollStepFor(5, 10000), MAP_WIDTH_PIXELS * 1000 / 10000 / 5);
  EXPECT_EQ(ScrollStepFor(1000, 100000), 1);
  // The zoom key steps through the levels and back.
  for (int32_t level : {1, 2, 3, 0}) {
    StepMapZoom(0);
    EXPECT_EQ(gMapZoom, gZoomLevels[level]);
  }
  EXPECT_EQ(gAreaChipLayouts[2].anchorX, gRegionLocations[2].labelX - 4);
}

TEST_F(MapViewTest, AnOwnerChangeRepaintsThatAreaOnlyInItsNewTint) {
  const Rect rect = MapRect();
  auto at = [&](uint32_t area) { return Pixel(rect.left + gAreaImagePositions[area].x + 10, rect.top + 110); };
  Frame();
  EXPECT_EQ(at(1), kGermanGrey);
  EXPECT_EQ(at(2), kAlliedGreen);
  EXPECT_EQ(at(3), SEA_COLOUR);
  EXPECT_EQ(Pixel(rect.left + 5, rect.top + 110), kSovietRed) << "the area across the seam shows at the left";
  EXPECT_EQ(Pixel(rect.left + 150, rect.top + 50), 0xFF000000u) << "no picture: black";
  const std::vector<uint32_t> before = Frame();
  const MapTileStats counts = MapTileCounters();
  gAreas[2].owner = PLAYER_GER;
  const std::vector<uint32_t> after = Frame();
  EXPECT_EQ(MapTileCounters().tilesPainted, counts.tilesPainted) << "no whole tile painted again";
  EXPECT_GT(MapTileCounters().boxesRepainted, counts.boxesRepainted);
  EXPECT_EQ(at(2), kGermanGrey);
  // Every changed pixel lies in area 2's box.
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) {
      const size_t i = static_cast<size_t>(y) * static_cast<size_t>(gScreenWidth) + static_cast<size_t>(x);
      if (before[i] == after[i]) continue;
      const int32_t mx = x - rect.left, my = y - rect.top;
      ASSERT_TRUE(mx >= 299 && mx <= 401 && my >= 99 && my <= 181) << mx << "," << my;
    }
  }
  // Frozen land takes the owner's frozen colour, frozen sea is white; with
  // "Show Move" on and a unit held, unreachable areas dim to half.
  gAreas[1].frozen = 1;
  gAreas[3].frozen = 1;
  gAreas[4].frozen = 0;
  Frame();
  EXPECT_EQ(at(1), 0xFF9AA4B4u);
  EXPECT_EQ(at(3), FROZEN_SEA_COLOUR);
  EXPECT_EQ(DimColour(0xFF80C8FFu, 50), 0xFF40647Fu);
  EXPECT_EQ(DimColour(0x80FFFFFFu, 75), 0x80BFBFBFu);
  // Strategic values and counts of 10 or more show the last of the ten icons.
  const std::pair<int32_t, int32_t> icons[] = {{1, 0}, {9, 8}, {10, 9}, {12, 9}, {40, 9}};
  for (const auto& [value, icon] : icons) EXPECT_EQ(StrategicIconIndex(value), icon) << value;
}

TEST_F(MapViewTest, TakingAUnitInHandDimsWhatItCannotReach) {
  // German land 1 - 2 - 4 with rail lines and strategic capacity; the sea 3
  // linked to nothing. An armour unit with one move reaches 2 by land and
  // 4 only by rail.
  gAreas[2].owner = PLAYER_GER;
  gAreas[4].owner = PLAYER_GER;
  SetNeighbours(1, {2});
  SetNeighbours(2, {1, 4});
  SetNeighbours(4, {2});
  for (uint32_t a : {1u, 2u, 4u}) {
    gAreas[a].transportCapacity[PLAYER_GER] = 20;
    Place(UNIT_RAIL_LINE, PLAYER_GER, a);
  }
  SetTypeValue(UNIT_RAIL_LINE, ATTR_TRANSPORT_CAPACITY, 20);
  gTurnHooks.CanUnitEnterArea = [](uint32_t, uint32_t, uint32_t, int32_t, int32_t) { return true; };
  SetTypeValue(UNIT_ARMOR, ATTR_SPEED, 1);
  gPrefs.words[PREF_SHOW_MOVE] = 1;
  const uint32_t unit = Place(UNIT_ARMOR, PLAYER_GER, 1);
  ASSERT_EQ(PickUpUnit(unit, false), unit);
  EXPECT_EQ(gReachableAreas[1], 1u) << "its own area";
  EXPECT_EQ(gReachableAreas[2], 1u);
  EXPECT_EQ(gReachableAreas[4], 0u) << "two moves away";
  EXPECT_EQ(gStrategicReachableAreas[4], 1u);
  EXPECT_EQ(gReachableAreas[3], 0u);
  EXPECT_EQ(gStrategicReachableAreas[3], 0u);
  const Rect rect = MapRect();
  auto at = [&](uint32_t area) { return Pixel(rect.left + gAreaImagePositions[area].x + 10, rect.top + 110); };
  Frame();
  EXPECT_EQ(at(1), kGermanGrey);
  EXPECT_EQ(at(2), kGermanGrey);
  EXPECT_EQ(at(3), DimColour(SEA_COLOUR, 50)) << "out of reach";
  EXPECT_EQ(Pixel(rect.left + 5, rect.top + 110), DimColour(kGermanGrey, 75))
      << "only by strategic movement (across the seam)";
  DropHeldUnit(1, false);
  ResetTurnHooks();
}

TEST_F(MapViewTest, TilesShowTheSamePixelsAsPaintingEveryPicture) {
  for (const auto& [zoom, viewX] : {std::pair<int32_t, int32_t>{4000, 0}, {4000, 5400}, {2000, 0}, {2000, 5400}, {1400, 10}}) {
    gMapZoom = zoom;
    gMapViews[0] = {viewX, 0};
    SetMapTilesEnabled(false);
    const std::vector<uint32_t> direct = Frame();
    SetMapTilesEnabled(true);
    const std::vector<uint32_t> tiled = Frame();
    size_t differ = 0;
    for (size_t i = 0; i < direct.size(); ++i) differ += direct[i] != tiled[i];
    // At 35% a picture's place rounds once in a tile and once from the view
    // when painted directly: an edge may move by one pixel.
    EXPECT_LE(differ, zoom == 1400 ? direct.size() / 1000 : 0u) << "view at " << viewX << " zoom " << zoom;
  }
}

// The frame pump spreads a new zoom level's tiles over frames (one tile a
// frame), showing the level before scaled meanwhile; once done the frame is
// the whole paint's. Any other redraw paints the level whole at once.
TEST_F(MapViewTest, AZoomStepPaintsItsTilesOverFramesShowingTheLevelBeforeScaled) {
  const Rect rect = MapRect();
  auto at = [&](uint32_t area) {
    return Pixel(rect.left + gAreaImagePositions[area].x + 20, rect.top + gAreaImagePositions[area].y + 30);
  };
  gMapZoom = 2000;
  Frame();
  gMapZoom = 4000;
  const MapTileStats before = MapTileCounters();
  gPumpRedraw = 1;
  gPumpRedrawAgain = 0;
  Frame();
  EXPECT_TRUE(MapTilesPending());
  EXPECT_EQ(gPumpRedrawAgain, 1) << "the next frame paints on";
  EXPECT_EQ(MapTileCounters().tilesPainted - before.tilesPainted, 1);
  EXPECT_EQ(at(2), kAlliedGreen) << "area 2's tile is still the 50% level's, scaled";
  EXPECT_EQ(at(3), SEA_COLOUR);
  int frames = 1;
  for (; frames < 40 && MapTilesPending(); ++frames) Frame();
  gPumpRedraw = 0;
  const int32_t inView = 4 * 3;  // 1024 x 600 of the map at 100% in 256-pixel tiles
  EXPECT_EQ(frames, inView);
  EXPECT_EQ(MapTileCounters().tilesPainted - before.tilesPainted, inView);
  const std::vector<uint32_t> spread = Frame();
  ForgetMapTiles();
  const std::vector<uint32_t> whole = Frame();
  EXPECT_FALSE(MapTilesPending()) << "a redraw outside the frame pump paints the level at once";
  EXPECT_TRUE(spread == whole);
}

// At a far zoom a tile meeting large pictures is painted over several frames
// (each frame paints as much of it as a frame's work allows); an owner change
// while it is part painted starts it again with the new tint, so the level
// once done is the whole paint's with the new owner.
TEST_F(MapViewTest, AFarZoomTileIsPaintedOverFramesAndTakesAnOwnerChangeMeanwhile) {
  // Two German pictures of 1600 x 500 at 50%: each crosses several tiles,
  // and a tile meeting one of them is more than a frame's work.
  for (uint32_t a = 5; a <= 6; ++a) {
    MakeArea(a, PLAYER_GER, 2, a);
    const int32_t t = Solid("wide" + std::to_string(a) + ".tga", 0xFFFFFFFFu, 1600, 500, 1000 + a);
    ASSERT_GT(t, 0);
    gAreaImageTextures[a] = t;
    gAreaImagePositions[a] = {700 + static_cast<int32_t>(a - 5) * 1700, 200};
    gRegionLocations[a] = {gAreaImagePositions[a].x + 800, 400, gAreaImagePositions[a].x + 800, 400};
  }
  gAreaCount = 7;
  InitRegionLabelDefaults();
  const Rect rect = MapRect();
  gMapZoom = 4000;
  Frame();
  gMapZoom = 2000;
  const MapTileStats before = MapTileCounters();
  gPumpRedraw = 1;
  Frame();  // tile 0: the small pictures only
  Frame();  // tile 1: part of it
  EXPECT_TRUE(MapTilesPending());
  EXPECT_EQ(MapTileCounters().tilesPainted - before.tilesPainted, 1) << "tile 1 is not done in one frame";
  gAreas[5].owner = PLAYER_SOV;
  int frames = 0;
  for (; frames < 100 && MapTilesPending(); ++frames) Frame();
  gPumpRedraw = 0;
  EXPECT_FALSE(MapTilesPending());
  const std::vector<uint32_t> spread = Frame();
  // Area 5 at 50% starts at x 350 of the map: tile 1 holds x 256-511.
  EXPECT_EQ(Pixel(rect.left + 400, rect.top + 150), kSovietRed);
  ForgetMapTiles();
  const std::vector<uint32_t> whole = Frame();
  EXPECT_TRUE(spread == whole);
}

TEST_F(MapViewTest, ChipStacksPairsAndSlots) {
  const std::pair<int32_t, int32_t> heights[] = {{0, 1}, {3, 1}, {4, 2}, {24, 4}, {26, 5}, {100, 5}};
  for (const auto& [units, n] : heights) EXPECT_EQ(ChipStackHeight(units, true), n) << units;
  EXPECT_EQ(ChipStackHeight(0, false), 0);
  EXPECT_GT(ChipTypePriority(UNIT_CARRIER_FLEET), ChipTypePriority(UNIT_HEAVY_FLEET));
  // One owner in a land area: pictures without a stack; a second owner's
  // unit makes the pair.
  for (int i = 0; i < 3; ++i) Place(UNIT_INFANTRY, PLAYER_GER, 1);
  Frame();
  const AreaChipLayout& land = gAreaChipLayouts[1];
  EXPECT_EQ(land.state, CHIP_LAYOUT_VALID);
  EXPECT_EQ(land.singleOwner, PLAYER_GER);
  EXPECT_EQ(land.ownCount, 3);
  EXPECT_EQ(land.stackHeight, 1);
  EXPECT_EQ(land.slots[1].type, UNIT_INFANTRY);
  Place(UNIT_ARMOR, PLAYER_UN, 1);
  Frame();
  EXPECT_EQ(land.singleOwner, -1);
  EXPECT_EQ(land.foreignCount, 1);
  EXPECT_EQ(land.slots[1].type, UNIT_ARMOR) << "armour comes before infantry in the land list";
  // A lone fighter at sea sits in the middle slot; a transport beside a
  // heavy fleet takes the third.
  const uint32_t fighter = Place(UNIT_FIGHTER, PLAYER_GER, 3);
  Frame();
  EXPECT_EQ(gAreaChipLayouts[3].slots[0].type, 0);
  EXPECT_EQ(gAreaChipLayouts[3].slots[1].type, UNIT_FIGHTER);
  DeleteUnit(fighter, true, false);
  Place(UNIT_HEAVY_FLEET, PLAYER_GER, 3);
  Place(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3);
  Frame();
  EXPECT_EQ(gAreaChipLayouts[3].slots[1].type, UNIT_HEAVY_FLEET);
  EXPECT_EQ(gAreaChipLayouts[3].slots[2].type, UNIT_TRANSPORT_FLEET);
  // A unit still on its way is left out until it arrives.
  const uint32_t moving = Place(UNIT_ARMOR, PLAYER_GER, 4);
  gUnits[moving].animationEnd = PlatformMilliseconds() + 100000;
  gAnimationCount = 1;
  Frame();
  EXPECT_EQ(gAreaChipLayouts[4].foreignCount, 0);
  gAnimationCount = 0;
  MarkChipLayout(4);
  Frame();
  EXPECT_EQ(gAreaChipLayouts[4].foreignCount, 1) << "a stale arrival time is cleared";
  EXPECT_EQ(gUnits[moving].animationEnd, 0u);
}

TEST_F(MapViewTest, ArrowOffsetsAndDirections) {
  ClearArrowPairs();
  EXPECT_EQ(ArrowPairIndex(1, 2), 0);
  EXPECT_EQ(ArrowPairIndex(2, 1), -20);
  EXPECT_EQ(ArrowPairIndex(1, 2), 20);
  EXPECT_EQ(ArrowPairIndex(1, 2), -40);
  EXPECT_EQ(ArrowPairIndex(500, 2), 0);
  const struct {
    int32_t dx, dy, index;
  } directions[] = {{10, 0, 0}, {0, 10, 8}, {-10, 0, 16}, {0, -10, 24}, {10, 10, 4}, {20, -1, 0}, {10, -2, 31}};
  for (const auto& d : directions) EXPECT_EQ(ArrowDirection(d.dx, d.dy), d.index) << d.dx << "," << d.dy;
  // Both ends off the view: nothing is drawn, even when the middle would show.
  const Rect rect = MapRect();
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  gMapViews[0] = {1000, 0};
  EXPECT_FALSE(DrawMoveArrows(0, rect.left, rect.top, w, h, 1, 4, 0, PATH_COLOUR_MADE, 0));
  gMapViews[0] = {0, 0};
  EXPECT_TRUE(DrawMoveArrows(0, rect.left, rect.top, w, h, 2, 3, 0, PATH_COLOUR_MADE, 0));
}

TEST_F(MapViewTest, AnimationsQueueOnAnEdgeAndEndWhereTheUnitEnds) {
  gPrefs.words[PREF_SHOW_MOVE_ANIMATION] = 1;
  gPrefs.words[PREF_PLAYER_ANIMATION_SPEED] = 60;
  gPrefs.words[PREF_OTHER_ANIMATION_SPEED] = 60;
  gPrefs.words[PREF_SHOW_OFFSCREEN_ANIMATION] = 1;
  gUiHooks.IsPersonPlayer = [](uint32_t) { return true; };
  for (const uint32_t type : {UNIT_INFANTRY, UNIT_ARMOR}) {
    const std::string name = "unit" + std::to_string(type) + ".tga";
    WriteSolid(name, 0xFF202020u, 20, 12);
    const int32_t record = AddUnitPicture(std::u16string(name.begin(), name.end()).c_str(), 120000 + type, 0);
    ASSERT_GT(record, 0);
    gUnitPictures.records[record].unitType = static_cast<int32_t>(type);
    SetUnitPictureFlag(record, PLAYER_GER);
  }
  const uint32_t a = Place(UNIT_ARMOR, PLAYER_GER, 2);
  const uint32_t b = Place(UNIT_INFANTRY, PLAYER_GER, 2);
  const uint32_t supply = Place(UNIT_SUPPLY, PLAYER_GER, 2);
  EXPECT_EQ(StartMoveAnimation(SCREEN_MAP, supply, 1, 2, 0, 0, nullptr), 0) << "supply never animates";
  const int32_t first = StartMoveAnimation(SCREEN_MAP, a, 1, 2, 0, 0, nullptr);
  const int32_t second = StartMoveAnimation(SCREEN_MAP, b, 1, 2, 0, 0, nullptr);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, first);
  EXPECT_EQ(gMoveAnimations[second].startTime, gMoveAnimations[first].startTime + 10) << "a sixth of a step later";
  EXPECT_EQ(gUnits[b].animationEnd, gMoveAnimations[second].endTime);
  EXPECT_EQ(gAnimationCount, second + 1);
  Frame();
  EXPECT_EQ(gAreaChipLayouts[2].foreignCount, 0) << "both still on their way";
  int32_t ended = 0;
  for (int i = 0; i < 200 && gAnimationCount > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (UpdateMoveAnimations(0) == 2) ++ended;
  }
  EXPECT_EQ(gAnimationCount, 0);
  EXPECT_GE(ended, 1);
  EXPECT_EQ(gUnits[a].animationEnd, 0u);
  EXPECT_EQ(gUnits[b].animationEnd, 0u);
  Frame();
  EXPECT_EQ(gAreaChipLayouts[2].foreignCount, 2) << "they arrived";
  // Far off the screen with "Show Offscreen Animation" off: it ends at once
  // and the unit's later step starts earlier by the time saved.
  gPrefs.words[PREF_SHOW_OFFSCREEN_ANIMATION] = 0;
  gPrefs.words[PREF_PLAYER_ANIMATION_SPEED] = 10000;
  gMapViews[0] = {2500, 0};
  const int32_t far = StartMoveAnimation(SCREEN_MAP, a, 1, 2, 0, 0, nullptr);
  const int32_t later = StartMoveAnimation(SCREEN_MAP, a, 2, 1, 1, 0, nullptr);
  const uint32_t laterStart = gMoveAnimations[later].startTime;
  EXPECT_EQ(UpdateMoveAnimations(0), 2);
  EXPECT_FALSE(MoveAnimationInUse(far));
  EXPECT_LT(gMoveAnimations[later].startTime, laterStart);
  ClearMoveAnimations();
  gAnimationCount = 0;
}

// The glide of a step takes the person's speed while a person moves and the
// other speed while the computer moves, by the program's own test of the
// mover's records: "computer controlled" decides, "supply help" does not.
TEST_F(MapViewTest, AnimationSpeedFollowsWhetherTheComputerMoves) {
  gPrefs.words[PREF_SHOW_MOVE_ANIMATION] = 1;
  gPrefs.words[PREF_PLAYER_ANIMATION_SPEED] = 60;
  gPrefs.words[PREF_OTHER_ANIMATION_SPEED] = 240;
  gPrefs.words[PREF_SHOW_OFFSCREEN_ANIMATION] = 1;
  WriteSolid("unit2.tga", 0xFF202020u, 20, 12);
  const int32_t record = AddUnitPicture(u"unit2.tga", 120002, 0);
  ASSERT_GT(record, 0);
  gUnitPictures.records[record].unitType = static_cast<int32_t>(UNIT_INFANTRY);
  SetUnitPictureFlag(record, PLAYER_GER);
  const uint32_t unit = Place(UNIT_INFANTRY, PLAYER_GER, 2);
  gCurrentPlayer = PLAYER_GER;
  const struct {
    int32_t supplyHelp, computer;
    uint32_t duration;
  } cases[] = {{0, 0, 60}, {5, 0, 60}, {0, 1, 240}, {5, 1, 240}};
  for (const auto& c : cases) {
    gPlayers[PLAYER_GER].words[OPTION_SUPPLY_HELP] = c.supplyHelp;
    gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = c.computer;
    EXPECT_EQ(gUiHooks.IsPersonPlayer(PLAYER_GER), c.computer == 0);
    const int32_t slot = StartMoveAnimation(SCREEN_MAP, unit, 1, 2, 0, 0, nullptr);
    ASSERT_GT(slot, 0);
    EXPECT_EQ(gMoveAnimations[slot].endTime - gMoveAnimations[slot].startTime, c.duration)
        << "supply help " << c.supplyHelp << ", computer " << c.computer;
    ClearMoveAnimations();
    gAnimationCount = 0;
  }
  gPlayers[PLAYER_GER].words[OPTION_SUPPLY_HELP] = 0;
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 0;
}

// The partisan warning of one of the current player's areas, by phase,
// partisans, garrison and whether the garrison could still draw supply.
TEST_F(MapViewTest, PartisanWarningsShowTheThreatToTheOwnersGarrison) {
  const uint32_t colours[3] = {0xFF00A000u, 0xFFA0A000u, 0xFFA00000u};
  for (int32_t k = 0; k < 5; ++k) {
    ASSERT_GT(Solid("warning" + std::to_string(k) + ".tga", k < 3 ? colours[k] : 0xFF0000A0u, 20, 20,
                    63000 + static_cast<uint32_t>(k)), 0);
  }
  gPrefs.words[PREF_SHOW_PARTISAN_WARNINGS] = 1;
  gNations[1].atWar[PLAYER_GER] = 1;  // area 1's own nation fights its German occupier
  gAreas[1].population = 1;
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 1;  // supply from the bank only
  SetTypeValue(UNIT_MILITIA, ATTR_SUPPLY_USE, 1);
  std::vector<uint32_t> garrison;
  for (int i = 0; i < 3; ++i) garrison.push_back(Place(UNIT_INFANTRY, PLAYER_GER, 1));
  const Rect rect = MapRect();
  // The icon sits where the area's chip box would: the chip's default 74 x 50
  // round the name at (250, 140).
  auto icon = [&] { return Pixel(rect.left + 250 - 37 + 5, rect.top + 140 - 25 + 5); };
  struct Case {
    uint32_t phase;
    int32_t partisans;
    uint32_t bank;
    int32_t shown;  // icon, -1 none
  };
  const Case cases[] = {
      {PHASE_MOVEMENT, 8, 0, 2},     // five more partisans than the garrison
      {PHASE_MOVEMENT, 4, 0, 1},     // more partisans than the garrison
      {PHASE_MOVEMENT, 2, 10, 1},    // fewer, and the garrison is not cut off
      {PHASE_MOVEMENT, 2, 0, -1},    // fewer, and the garrison is cut off
      {PHASE_MOVEMENT, 0, 10, -1},
      {PHASE_PRODUCTION, 5, 0, 2},
      {PHASE_PRODUCTION, 1, 0, 1},
  };
  for (const Case& c : cases) {
    gPhase = c.phase;
    gAreas[1].partisans = c.partisans;
    gBankedSupply[PLAYER_GER] = c.bank;
    MarkChipLayout(1);
    Frame();
    EXPECT_EQ(icon(), c.shown < 0 ? kGermanGrey : colours[c.shown])
        << "phase " << c.phase << " partisans " << c.partisans << " bank " << c.bank;
  }
  gPhase = PHASE_MOVEMENT;
  gCurrentPlayer = PLAYER_UN;
  gAreas[1].partisans = 8;
  Frame();
  EXPECT_EQ(icon(), kGermanGrey) << "only the owner sees it, in the owner's turn";
}

// Area 5 below area 2 (German now, like 1): 1 - 2 - 5 by land. The
// movement rules as the program installs them.
class MovePathsTest : public MapViewTest {
 protected:
  void SetUp() override {
    MapViewTest::SetUp();
    MakeArea(5, PLAYER_GER, 2, 1);
    gRegionLocations[5] = {350, 400, 350, 400};
    gAreaCount = 6;
    gAreas[2].owner = PLAYER_GER;
    SetNeighbours(1, {2});
    SetNeighbours(2, {1, 5});
    SetNeighbours(5, {2});
    InstallMovementHooks();
    gPrefs.words[PREF_SHOW_MOVE_PATHS] = 1;
  }
  // Arrows of one colour: plain ones 9 x 9, crossed ones 5 x 5, so that a
  // cross shows as a white middle in a coloured arrow.
  void SolidArrows() {
    for (int32_t k = 1; k <= ARROW_DIRECTIONS; ++k) {
      char name[64];
      std::snprintf(name, sizeof name, "gui/topdown/movearrow%4.4d.tga", k);
      WriteSolid(name, 0xFFFFFFFFu, 9, 9);
      std::snprintf(name, sizeof name, "gui/topdown/movearrowx%4.4d.tga", k);
      WriteSolid(name, 0xFFFFFFFFu, 5, 5);
    }
    ForgetArrowPictures();
  }
  void TearDown() override {
    if (gSelection.heldUnit != 0) DropHeldUnit(gSelection.heldArea, false);
    gHoverArea = 0;
    ForgetArrowPictures();
    ResetMovementHooks();
    ResetGameHooks();
    ResetTurnHooks();
    ResetSaveHooks();
    std::memset(gVictoryAreaTable, 0, sizeof gVictoryAreaTable);
    MapViewTest::TearDown();
  }
};

TEST_F(MovePathsTest, TheHeldUnitsPathToTheMouseAndTheStepsItCannotTakeBack) {
  SolidArrows();
  // The pick-up opens the unit boxes, which lay the screens out again: the
  // map's place is read at each look.
  auto at = [&](int32_t x, int32_t y) {
    const Rect rect = MapRect();
    return Pixel(rect.left + x, rect.top + y);
  };
  const uint32_t armor = Place(UNIT_ARMOR, PLAYER_GER, 1);
  ASSERT_EQ(PickUpUnit(armor, false), armor);
  // To area 5 over 2: one green arrow in the middle of each step.
  gHoverArea = 5;
  Frame();
  EXPECT_EQ(at(300, 140), PATH_COLOUR_TO_MOUSE) << "1 -> 2";
  EXPECT_EQ(at(350, 270), PATH_COLOUR_TO_MOUSE) << "2 -> 5";
  gHoverArea = 1;
  Frame();
  EXPECT_EQ(at(300, 140), kGermanGrey) << "no path over the unit's own area";
  gHoverArea = 4;
  Frame();
  EXPECT_EQ(at(300, 140), kGermanGrey) << "no path where no route goes";

  // Moved 1 -> 2 and held again: the step made in dark green, and no path
  // back to 1 (a drop there takes the move back).
  DropHeldUnit(1, false);
  ASSERT_TRUE(MoveUnit(armor, 1, 2, 0, 0, 0));
  ASSERT_EQ(PickUpUnit(armor, false), armor);
  gHoverArea = 1;
  Frame();
  EXPECT_EQ(at(300, 140), PATH_COLOUR_MADE);
  EXPECT_EQ(at(300, 120), kGermanGrey);
  // Once the step cannot be taken back it wears a white cross, and the way
  // back is a new path, beside the step made.
  gUnits[armor].undoFloor = 0;
  Frame();
  EXPECT_EQ(at(300, 140), 0xFFFFFFFFu) << "the cross";
  EXPECT_EQ(at(303, 140), PATH_COLOUR_MADE) << "the arrow under it";
  EXPECT_EQ(at(300, 120), PATH_COLOUR_TO_MOUSE) << "2 -> 1, 20 pixels aside";
  SaveScreenshot("move_paths_fixture");
}

TEST_F(MovePathsTest, AMoveOfTheRulesGlidesStepByStepToWhereTheUnitEnds) {
  gPrefs.words[PREF_SHOW_MOVE_ANIMATION] = 1;
  gPrefs.words[PREF_PLAYER_ANIMATION_SPEED] = 40;
  gUiHooks.IsPersonPlayer = [](uint32_t) { return true; };
  WriteSolid("armor.tga", 0xFF202020u, 20, 12);
  const int32_t record = AddUnitPicture(u"armor.tga", 120000 + UNIT_ARMOR, 0);
  ASSERT_GT(record, 0);
  gUnitPictures.records[record].unitType = static_cast<int32_t>(UNIT_ARMOR);
  SetUnitPictureFlag(record, PLAYER_GER);
  const uint32_t armor = Place(UNIT_ARMOR, PLAYER_GER, 5);
  ASSERT_TRUE(MoveUnit(armor, 5, 1, 0, 0, 0)) << gMoveFailReason;
  ASSERT_EQ(gAnimationCount, 3) << "two steps, two slots";
  const MoveAnimation& first = gMoveAnimations[1];
  const MoveAnimation& second = gMoveAnimations[2];
  EXPECT_EQ(first.fromArea, 5);
  EXPECT_EQ(first.toArea, 2);
  EXPECT_EQ(second.fromArea, 2);
  EXPECT_EQ(second.toArea, 1);
  // The steps are started one after the other on the millisecond clock, so
  // the clock may tick between them.
  EXPECT_GE(second.startTime, first.startTime + 40) << "the second step waits for the first";
  EXPECT_LE(second.startTime, first.startTime + 45) << "and no longer";
  EXPECT_EQ(gUnits[armor].animationEnd, second.endTime);
  Frame();
  EXPECT_EQ(gAreaChipLayouts[1].ownCount, 0) << "still on its way";
  for (int i = 0; i < 200 && gAnimationCount > 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    UpdateMoveAnimations(0);
  }
  EXPECT_EQ(gAnimationCount, 0);
  Frame();
  EXPECT_EQ(gAreaChipLayouts[1].ownCount, 1) << "arrived";
  ClearMoveAnimations();
  gAnimationCount = 0;
}

TEST_F(MovePathsTest, PlanesInRangeOfAStrategicArea) {
  // Area 2 is worth 3, watched by air units (class 1) up to 5.
  gAreas[2].owner = PLAYER_UN;
  gVictoryAreaTable[2][0] = 3;
  gVictoryAreaTable[2][1] = 1;
  gVictoryAreaTable[2][3] = 5;
  SetStandardSides();
  gPrefs.words[PREF_SHOW_STRATEGIC_POINTS] = 1;
  // Icon k of each row in its own colour.
  auto colour = [](uint32_t row, uint32_t k) { return 0xFF000000u | (row == 0 ? 0x400000u : 0x800000u) | ((20 + 20 * k) << 8); };
  for (uint32_t row = 0; row < 2; ++row) {
    for (uint32_t k = 0; k < 10; ++k) {
      ASSERT_GT(Solid("range" + std::to_string(row) + std::to_string(k) + ".tga", colour(row, k), 55, 45,
                      100030 + 10 * row + k), 0);
      ASSERT_GT(Solid("value" + std::to_string(row) + std::to_string(k) + ".tga", 0xFF101010u, 26, 26,
                      100010 + 10 * row + k), 0);
    }
  }
  SetTypeValue(UNIT_FIGHTER, ATTR_SPEED, 1);
  std::vector<uint32_t> fighters;
  for (int i = 0; i < 3; ++i) fighters.push_back(Place(UNIT_FIGHTER, PLAYER_GER, 1));
  Place(UNIT_FIGHTER, PLAYER_GER, 4);  // no way from there: out of its reach
  Place(UNIT_ARMOR, PLAYER_GER, 1);    // not an air unit
  const Rect rect = MapRect();
  auto icon = [&] { return Pixel(rect.left + 350 + 40, rect.top + 140 + 30); };
  Frame();
  EXPECT_EQ(icon(), colour(1, 2)) << "three German fighters: the third icon of the Axis row";
  EXPECT_EQ(Pixel(rect.left + 352, rect.top + 142), 0xFF101010u) << "the value's icon over its corner";
  DeleteUnit(fighters.back(), true, false);
  gGameHooks.MarkAreaForRedraw(1);  // as whatever removes a unit marks its area
  Frame();
  EXPECT_EQ(icon(), colour(1, 1)) << "counted again after a unit went";
  for (int i = 0; i < 6; ++i) Place(UNIT_FIGHTER, PLAYER_GER, 2);
  Frame();
  EXPECT_EQ(icon(), colour(1, 4)) << "capped at 5";
  SaveScreenshot("planes_in_range_fixture");
  gAreas[2].owner = PLAYER_GER;
  Frame();
  EXPECT_NE(icon(), colour(1, 4)) << "not over the viewer's own area";
}

}  // namespace
