#pragma once
// The three unit boxes: the first (screen 9) follows the mouse over the map,
// the second (screen 10) shows the held unit's area while a unit is in hand
// (pick another unit up, repair, load and unload there), the third (screen
// 11) the area of the battle being shown. Each chip is an image button of
// its box's screen whose value, 1000 x (box + 1) + chip, tells the drawing
// which box and chip it is. The game bar's disband, return-to-base and
// unit-details keys act on the held unit.
//
// The first box shows gUnitBoxArea, the second the held unit's area; the
// third shows gUnitBoxes[2].area (or, with area 0, its two lone units), which
// whoever shows screen 11 sets first.

#include <cstdint>

struct MenuButton;

// Screen callbacks of screens 9, 10 and 11.
void BuildUnitBox(int32_t slot);
void PaintUnitBox(int32_t slot, int32_t level);
void CloseUnitBox(int32_t slot);
int32_t ShowUnitTypeTip(int32_t slot, int32_t x, int32_t y, int32_t flags);
int32_t ClickUnitBox(int32_t slot, int32_t x, int32_t y, int32_t flags);
void ClearUnitBoxHover(int32_t slot, int32_t x, int32_t y);

// The draw callback of every chip button.
void DrawUnitBoxChips(MenuButton* button);
// The chip of the second box at the window point; -1 for none.
int32_t UnitBoxChipAt(int32_t x, int32_t y);

// The game bar's key rows d, a and v.
void AskDisbandUnit(int32_t value);
void AskReturnUnitToBase(int32_t value);
void UnitDetailText(int32_t value);
// The detail text of a unit, without the pop-up (empty for an id outside
// 1 .. 11999).
void BuildUnitDetailText(uint32_t unit, char16_t* out, int32_t capacity);

// Refreshes screens 9 and 10 (their boxes are filled again).
void RefreshUnitBoxScreens();

// The unit boxes' callbacks and the game bar's three unit commands.
void InstallUnitBoxes();
