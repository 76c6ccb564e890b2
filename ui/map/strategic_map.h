#pragma once
// The strategic maps: the whole world on one picture, every land area tinted
// in its owner's colour. Screen 13 is a small draggable pop-up over the map;
// screen 14 is a main screen between a top and a bottom bar that also shows
// the units per area, the date, the sides' victory points, and plays back
// the history of the war (the history recorder's owners and points, one
// position per player turn). Both frame the part of the world the map views
// show and jump the main map to the clicked place.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/rect.h"

struct ListWidget;

inline constexpr int32_t STRATEGIC_VIEWS = 2;  // 0 = screen 13, 1 = screen 14
inline constexpr int32_t STRATEGIC_AREAS = 500;

struct StrategicMapView {
  Rect rect{};           // the screen's rectangle (left, top, right, bottom)
  int32_t source = 0;    // texture number of the untouched picture
  int32_t drawn = 0;     // texture number of the tinted copy
  int32_t scaleX = 0;    // map pixels to picture pixels, in 4000 units
  int32_t scaleY = 0;
  int32_t scroll = 0;    // horizontal scroll offset of the picture
  int32_t borderX = 0;
  int32_t borderY = 0;
  bool loaded = false;
  bool placed = false;
  uint32_t tint[STRATEGIC_AREAS] = {};  // the last colour painted per area
  // The area under each texel (0: none, or transparent), made on the first
  // tint for the scroll offset and scales it was made with.
  std::vector<uint16_t> texelAreas;
  int32_t texelAreasFor[3] = {};  // scroll, scale x, scale y
};
extern StrategicMapView gStrategicViews[STRATEGIC_VIEWS];
extern ListWidget gStrategicMapList;

// History playback (not saved).
extern uint8_t gHistoryPlaying;
extern uint32_t gHistoryNextStep;

// History control row values.
inline constexpr int32_t HISTORY_TO_START = 1;
inline constexpr int32_t HISTORY_BACK = 2;
inline constexpr int32_t HISTORY_PAUSE = 3;
inline constexpr int32_t HISTORY_PLAY = 4;
inline constexpr int32_t HISTORY_FORWARD = 5;
inline constexpr int32_t HISTORY_SWITCH = 6;

// Screen callbacks of screens 13 and 14.
void BuildStrategicMap(int32_t screen);
void PaintJumpMapFrame(int32_t screen, int32_t level);
void CloseStrategicMap(int32_t screen);
int32_t HoverStrategicMap(int32_t screen, int32_t x, int32_t y, int32_t arg);
void TrackStrategicMapDrag(int32_t screen, int32_t x, int32_t y);
int32_t ClickStrategicMap(int32_t screen, int32_t x, int32_t y, int32_t arg);
void HistoryControl(int32_t value);
// Both screens built as a new or loaded game begins: their art loaded and
// the jump map placed.
void BuildStrategicMaps();
// Every main-loop pass: the history's next step and one colour of tint; true
// when it tinted an area.
bool UpdateHistoryPlayback();
// The game bar's radar button: the strategic map pop-up on or off.
void ToggleStrategicMapPanel(int32_t value);
// The bottom bar's lines on how the war ends: "End: <season> <year>" for
// each end date of the VICTORY entries (three months before it), then the
// victory-level thresholds with the automatic-victory points.
std::vector<std::u16string> StrategicVictoryTerms();
// The banner frame (0..5 of the banner column) of the player.
int32_t StrategicBannerFrame(uint32_t player);

void InstallStrategicMap();
void ResetStrategicMap();
