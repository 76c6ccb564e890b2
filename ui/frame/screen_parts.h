#pragma once
// Small pieces the front-end screens share: a screen's rectangle, the size of
// a picture, and whether a screen is shown.

#include <cstdint>
#include <span>

#include "engine/list_widget.h"
#include "engine/rect.h"
#include "game/startup/art_layout.h"

// The screen's rectangle; the whole window for an index that is not a screen.
Rect ScreenRectOf(int32_t screen);
// The size of a picture by texture number or minus id; fallback when there is
// no such picture.
int32_t PictureWidth(int32_t numberOrMinusId, int32_t fallback = 0);
int32_t PictureHeight(int32_t numberOrMinusId, int32_t fallback = 0);
// Cuts a loaded button sheet (a texture number) into its frame sets.
void CutArtFrameSets(int32_t sheet, std::span<const ArtFrameSet> sets, int32_t sheetWidth);
// The exit button sheet's two frame sets of five frames each.
inline constexpr uint32_t EXIT_PICTURE_TOP = 67010;
inline constexpr uint32_t EXIT_PICTURE_BOTTOM = 67015;
// Appends the exit button of a screen: the picture's five frames at (x, y),
// the row value EXIT_BUTTON_VALUE, answering the Escape key.
void AddExitRow(ListWidget* w, int32_t x, int32_t y, uint32_t pictureId, uint32_t rowFlags, ListRowClick onClick);
// Appends the close and keep buttons of a pop-up width wide (buttons
// buttonWidth wide, close at the right edge, keep left of it) with their
// help texts; rowFlags are both rows' flags, and extra, when not 0, is set on
// both rows.
void AddCloseKeepRows(ListWidget* w, int32_t screen, int32_t width, int32_t buttonWidth, uint32_t rowFlags,
                      ListRowClick onClose,
                      ListRowClick onKeep, const char16_t* closeHelp, const char16_t* keepHelp, uint32_t extra);
// The pictures of who controls a side: the computer, or a person of side
// 1 to 5 (SIDE_PERSON_PICTURE + side).
inline constexpr uint32_t SIDE_COMPUTER_PICTURE = 61101;
inline constexpr uint32_t SIDE_PERSON_PICTURE = 61109;
// The minus id of the control picture of a side, loaded the first time.
int32_t ControlPicture(uint32_t player, bool computer);
// Makes a list ready for a screen's rows: created with capacity rows the
// first time, emptied, on the screen with the rectangle, and the first
// states rows' states drawn in ink on no background.
void PrepareList(ListWidget* w, int32_t screen, const Rect& rect, int32_t capacity, uint32_t ink,
                 int32_t states = LIST_STATES);
// The minus id of a nation's small flag (60 x 35, cut from the flag sheet
// loaded at start-up the first time one is asked for); 0 when there is none.
int32_t NationFlagPicture(uint32_t nation);
// The same flag's texture number, 0 when it is missing.
int32_t NationFlagTexture(uint32_t nation);
// Clears the screen's rectangle and draws the picture (an art id) at its
// top-left corner when it is loaded; returns the rectangle.
Rect PaintScreenBackground(int32_t screen, uint32_t pictureId);
// True while the screen with this id is on a layer.
bool IsScreenShown(int32_t id);
// The minus id that names a picture by its id.
inline int32_t MinusId(uint32_t id) { return -static_cast<int32_t>(id); }

// A side's name short enough for a chip or a column head: "Germany",
// "Japan", "Soviet", "Allies", "China", "Neutral"; empty for another id.
const char16_t* SideShortName(uint32_t player);

// Gives a text cell a colour of its own in every row state (a cell without a
// state mask takes its widget's state colours); nothing for none.
void InkCell(ListCell* cell, uint32_t colour);
