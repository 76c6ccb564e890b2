#pragma once
// The mouse on the map: hovering shows a text about the area and opens the
// first unit box over stacks; a left click takes a unit in hand, and with a
// unit in hand a left click on another area moves it there (or takes its
// move back, or supplies it); a right click puts it down again. The movement
// overlay (screen 6) follows the mouse with the held unit and says whether
// and how the move would go.

#include <cstdint>

// Map screens 2-4.
int32_t HandleMapClick(int32_t slot, int32_t x, int32_t y, int32_t arg);
int32_t ShowMapHoverText(int32_t slot, int32_t x, int32_t y, int32_t arg);
void OpenMapScreen(int32_t slot);
void CloseMapScreen(int32_t slot);
int32_t ScrollMapByKey(int32_t slot, int32_t key);
// Screen 6.
void LiveDraw(int32_t slot, int32_t level);

// The hover text of an area (what ShowMapHoverText shows, before the
// preference that can empty it).
void BuildAreaHoverText(uint32_t area, char16_t* out, int32_t capacity);
// Makes the area (0: none) the hovered one and its text the tooltip at the
// mouse point (x, y), as the map does; the strategic maps use it for the
// area under their picture.
void ShowAreaHoverText(uint32_t area, int32_t x, int32_t y);
// The verdict the overlay shows for moving the held unit to the area, and
// its colour; empty for a legal move. take-back is set when a click would
// take the move back.
struct MoveVerdict {
  const char16_t* text;  // null: a legal move (the cost badge)
  uint32_t colour;
  int32_t cost;
  int32_t opFirePoints;
  uint32_t strategicGuards;
  bool takeBack;
};
MoveVerdict HeldMoveVerdict(uint32_t area);

// A move order is being carried out by a map click.
bool MoveOrderPending();

// Fills the map screens' and the overlay's callbacks and the hooks the unit
// operations call on a pick-up and a drop.
void InstallMapInput();
