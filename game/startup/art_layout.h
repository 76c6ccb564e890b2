#pragma once
#include <cstdint>

// Frame layouts of the interface sheets whose geometry is the game's own
// (the art generator draws them from these tables and the screens cut them
// with the same ones): each set is a row of frames side by side from
// (x, y), consecutive texture ids from firstId, sets stacked in id order.
struct ArtFrameSet {
  uint32_t firstId;
  int32_t count;
  int32_t width;
  int32_t height;
  int32_t x;
  int32_t y;
};

// "gui/mainmenu_but.bmp" (61001): 61010 (spare set), 61050 network, 61055 +
// level the difficulty pictures (single frames), 61060 increase, 61065
// decrease, 61070 PBEM, 61075 start, 61080 game options, 61085
// preferences, 61090 saved games, 61200 credits.
inline constexpr ArtFrameSet kMainMenuButtonSets[] = {
    {61010, 5, 60, 40, 0, 0},    {61050, 5, 40, 40, 0, 40},   {61055, 5, 90, 40, 0, 80},
    {61060, 5, 24, 24, 0, 120},  {61065, 5, 24, 24, 0, 144},  {61070, 5, 40, 40, 0, 168},
    {61075, 5, 90, 50, 0, 208},  {61080, 5, 66, 50, 0, 258},  {61085, 5, 66, 50, 0, 308},
    {61090, 5, 66, 50, 0, 358},  {61200, 5, 50, 50, 0, 408},
};
inline constexpr int32_t kMainMenuButtonSheetWidth = 450, kMainMenuButtonSheetHeight = 458;

// "gui/loadsave-buttons.bmp" (65002): 65010 the two phase pictures (movement,
// production), 65015 / 65020 sort ascending / descending, 65025 check box,
// 65030 save new, 65035 save over, 65040 delete, 65045 load.
inline constexpr ArtFrameSet kLoadSaveButtonSets[] = {
    {65010, 2, 66, 35, 0, 0},   {65015, 5, 17, 17, 0, 35},  {65020, 5, 17, 17, 0, 52},  {65025, 5, 22, 22, 0, 69},
    {65030, 5, 37, 44, 0, 91},  {65035, 5, 37, 44, 0, 135}, {65040, 5, 37, 44, 0, 179}, {65045, 5, 37, 44, 0, 223},
};
inline constexpr int32_t kLoadSaveButtonSheetWidth = 185, kLoadSaveButtonSheetHeight = 267;

// "gui/prefmenubutton.bmp" (64001): 64010 reduce, 64015 increase, 64020
// reset, 64030 box background, 64031 value box, 64032-64033 screen modes
// (windowed, full screen), 64034-64035 quality (low, high), 64050-64055 the
// check mark (frames 0-3 by button state, 4 disabled ticked, 5 disabled).
inline constexpr ArtFrameSet kPreferenceButtonSets[] = {
    {64010, 5, 17, 17, 0, 0},  {64015, 5, 17, 17, 0, 17}, {64020, 5, 18, 19, 0, 34}, {64030, 1, 22, 22, 0, 53},
    {64031, 1, 96, 22, 0, 75}, {64032, 2, 33, 20, 0, 97}, {64034, 2, 22, 21, 0, 117}, {64050, 6, 18, 18, 0, 138},
};
inline constexpr int32_t kPreferenceButtonSheetWidth = 120, kPreferenceButtonSheetHeight = 156;

// "gui/gameopt-buttons.bmp" (66002): 66010, 66015 arrows, 66020 reset,
// 66030 box background, 66031 value box, 66035 difficulty frame, 66040 +
// level the difficulty pictures, 66050-66055 the check mark (as above).
inline constexpr ArtFrameSet kGameOptionButtonSets[] = {
    {66010, 5, 17, 17, 0, 0},  {66015, 5, 17, 17, 0, 17},  {66020, 5, 18, 18, 0, 34},  {66030, 1, 22, 22, 0, 52},
    {66031, 1, 96, 22, 0, 74}, {66035, 1, 101, 24, 0, 96}, {66040, 5, 97, 20, 0, 120}, {66050, 6, 18, 18, 0, 140},
};
inline constexpr int32_t kGameOptionButtonSheetWidth = 485, kGameOptionButtonSheetHeight = 158;

// "gui/scrollerbar.bmp" (58000) and "gui/scrollerbar_sm.bmp" (58010): four
// square parts one under the other: up arrow, down arrow, thumb, track.
inline constexpr int32_t kScrollBarPart = 20, kSmallScrollBarPart = 12;

// "gui/regioninfo_but.bmp" parts 56200-56202: three 36 x 36 plates in a row.
inline constexpr ArtFrameSet kRegionInfoParts = {56200, 3, 36, 36, 320, 802};
