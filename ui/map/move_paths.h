#pragma once
// Move arrows on the map: the steps the held unit made this turn, the steps
// of the unit under the mouse in a unit box, and the strategic moves whose
// animation runs. Each arrow sits at the middle of the line between two
// points, turned to one of 32 directions; arrows between the same two areas
// stand side by side 20 pixels apart. Where an arrow between two areas sits
// is the hand-placed move-arrow table (gMoveArrows, read with the game data).

#include <cstdint>

#include "game/records/area_record.h"

inline constexpr int32_t PREF_SHOW_MOVE_PATHS = 25;
inline constexpr int32_t PREF_ARROW_EDITOR = 39;
inline constexpr uint32_t ARROW_TEXTURE_ID = 69001;
inline constexpr int32_t ARROW_DIRECTIONS = 32;
inline constexpr int32_t ARROW_CROSSED = 32;

inline constexpr uint32_t PATH_COLOUR_TO_MOUSE = 0xFF00FF00u;
inline constexpr uint32_t PATH_COLOUR_STRATEGIC = 0xFF0000FFu;
inline constexpr uint32_t PATH_COLOUR_MADE = 0xFF008000u;
inline constexpr uint32_t PATH_COLOUR_MADE_STRATEGIC = 0xFF000080u;

// The area under the mouse, and the unit whose unit-box row is under it.
extern uint32_t gHoverArea;
extern uint32_t gHoverUnit;
// The move-mode panel's supply mode: no paths are shown while it is on.
extern uint8_t gSupplyMode;
// The move-mode panel's group button: moves, take-backs and supplying apply
// to the held unit's whole unit-box group while it is 1.
extern uint32_t gMoveGroupMode;
// The area whose units the first unit box shows while the mouse is over a
// unit chip on the map; 0 for none.
extern uint32_t gUnitBoxArea;

// The side offset of the next arrow between a and b in this paint: 0, -20,
// +20, -40, ...; 0 for ids of 500 or more.
int32_t ArrowPairIndex(uint32_t a, uint32_t b);
void ClearArrowPairs();
// The arrow pictures are loaded again on the next arrow (their textures
// were freed).
void ForgetArrowPictures();
// The direction index 0..31 of a step (dx, dy) on the screen: 0 east,
// clockwise.
int32_t ArrowDirection(int32_t dx, int32_t dy);
// One arrow from area |from| to area |to| (negated ids take the arrow
// table's points); variant 0 plain, 32 crossed. Returns whether it was drawn.
bool DrawMoveArrows(int32_t view, int32_t screenX, int32_t screenY, int32_t width, int32_t height, int32_t from,
                    int32_t to, int32_t offset, uint32_t colour, int32_t variant);
// Every arrow of one map view.
void DrawMovePaths(int32_t view, int32_t screenX, int32_t screenY, int32_t width, int32_t height);
// Writes the table back to the move-arrow file (only in the arrow editor).
bool WriteMoveArrowFile();
