#pragma once
// What the map shows of an area's contents at its label position, by the
// game bar's display mode: stacks of chips with up to three unit pictures
// and count texts (combat units, or supply units), nation flags with
// partisan and garrison warnings, or the infrastructure marker. The unit
// modes keep their result per area in an AreaChipLayout until something
// marks the area again; the map's hit test reads the same layouts.

#include <cstdint>

#include "game/records/area_record.h"

inline constexpr int32_t CHIP_SLOTS = 3;
inline constexpr int32_t CHIP_TEXT_CHARACTERS = 32;
inline constexpr uint16_t CHIP_LAYOUT_VALID = 0;
inline constexpr uint16_t CHIP_LAYOUT_DIRTY = 2;
inline constexpr int32_t CHIP_STACK_MAX = 5;

struct AreaChipSlot {
  int32_t picture;  // unit-picture record index; 0 = none
  int32_t offsetX;  // from the chip centre
  int32_t offsetY;
  uint16_t unit;    // the unit shown
  uint16_t type;    // the unit type shown; 0 = slot empty
  int32_t scale;    // the picture's scale
  int32_t flip;
};

struct ChipText {
  char16_t text[CHIP_TEXT_CHARACTERS];
  int32_t x;  // from the chip box's top-left
  int32_t y;
  uint32_t colour;
  int32_t font;
};

struct AreaChipLayout {
  uint16_t state;
  uint32_t topOwnUnit;
  uint32_t topForeignUnit;
  int32_t ownCount;
  int32_t foreignCount;
  int32_t ownSide;
  int32_t foreignSide;
  int32_t anchorX;  // map pixels: the label position less 4 each way
  int32_t anchorY;
  int32_t stackHeight;  // 0..5
  int16_t singleOwner;  // -1 several owners, 0 none
  AreaChipSlot slots[CHIP_SLOTS];
  int32_t hitOffsets[CHIP_SLOTS][2];
  ChipText capacity;
  ChipText total;
  int32_t chipTexture;  // 0 = no chip stack
  int32_t chipWidth;
  int32_t chipHeight;
  int32_t chipScale;
  uint16_t viewer;
  uint16_t current;
};

extern AreaChipLayout gAreaChipLayouts[AREA_SLOTS];

// Marks one area's layout (or, for 0, every area's) for recomputation.
void MarkChipLayout(uint32_t area);
void MarkAllChipLayouts();

// Draws the area's chips in map screen `screen` (a slot) whose top-left is
// (screenX, screenY). drawMode is 2 from the painter.
void DrawUnitChips(int32_t screen, uint32_t area, int32_t screenX, int32_t screenY, int32_t drawMode);

// Type priority when one unit stands for a stack (0 for types outside 1-21).
int32_t ChipTypePriority(uint32_t type);
// Stack height for a number of units: trunc(sqrt(n)), 1..5 when any unit
// was counted, 0 when none.
int32_t ChipStackHeight(int32_t combatUnits, bool anyUnit);

// Installs the chip functions in the hook tables.
void InstallUnitChips();
