#pragma once
// Drawing and art services that several screens share: the nine-piece frame
// around pop-up boxes, numbers drawn with picture digits, the sheet of
// control buttons, the three text fonts added at start-up, the name of the
// difficulty level, and the removal of other languages' map texts.

#include <cstdint>

#include "engine/rect.h"

// Background, top-left, top, top-right, right, bottom-right, bottom,
// bottom-left, left: texture numbers, 0 until loaded.
extern int32_t gPopupFrameArt[9];
inline constexpr uint32_t POPUP_FRAME_TEXTURE_ID = 41000;
// The texture number of tile 0 of the pop-up icon set (tiles 0-9 the digits
// of style 0, 10-19 those of style 1); found from the loaded set on first
// use when 0.
extern int32_t gPopupIconFirst;
inline constexpr uint32_t POPUP_ICON_FIRST_ID = 52001;

struct DigitMetrics {
  int32_t left;
  int32_t right;
  int32_t top;
};
extern DigitMetrics gDigitMetrics[20];
extern uint8_t gDigitsMeasured;

extern int32_t gControlButtonSheet;
extern int32_t gControlButtonFirst;
extern int32_t gPlayerBannerFirst;

// Draws the frame and its background around rect, which grows by 10 pixels
// on every side (in place).
void DrawPopupFrame(Rect* rect);
// Draws a whole number with the digit tiles: align 0 starts at x, 1 ends
// just left of x, 2 centres on x.
void DrawDigits(int32_t x, int32_t y, int32_t value, int32_t style, int32_t align, const Rect* clip);
void LoadStrategicMapButtons();
void InitFontFaces();
const char16_t* DifficultyName();
void DropOtherLanguageMapArt(int32_t language);

// Forgets every loaded frame picture, digit measurement and sheet (tests and
// a new device).
void ResetPopupArt();
