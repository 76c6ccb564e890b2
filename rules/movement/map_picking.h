#pragma once
// Which unit a click on the map means, and what the three unit boxes show.
//
// PickAreaUnit chooses the unit of an area that a click on a unit type (or on
// the area) stands for; HitTestMap finds the unit under a point of a map
// screen; FillUnitBox groups an area's units into the chips of one of the
// three unit boxes (screens 9, 10 and 11), orders them, places them and sizes
// the box. The boxes are kept in memory for the map view and never saved.
//
// What the map looks like on the screen (where an area's chips and port
// symbol are drawn, whether a chip picture is opaque at a point) and what the
// turn replay holds are the interface's; they are asked through
// gMapPickingHooks, whose stand-ins know only the map geometry: the chip
// origin at the area's label position, no drawn chips, no port symbols, no
// replay.

#include <cstdint>

struct UnitRecord;

inline constexpr int32_t UNIT_BOX_COUNT = 3;
inline constexpr int32_t UNIT_BOX_CHIPS = 72;
// A replay-count chip's unit: this plus its unit type.
inline constexpr uint32_t UNIT_BOX_SYMBOL_BASE = 12000;

struct UnitBoxPosition {
  int32_t x;
  int32_t y;
};

// One unit box: the chips of an area (or of two lone units) in display order.
struct UnitBoxRecord {
  int32_t left;      // the chips' rectangle in window pixels
  int32_t top;
  int32_t right;
  int32_t bottom;
  int32_t area;      // set by the caller before the box is filled; 0 none
  int32_t chipCount;  // 0 .. UNIT_BOX_CHIPS
  uint32_t unitA;    // two units shown alone when area is 0 (the firing
  uint32_t unitB;    // unit and its target of an opportunity fire)
  uint16_t type[UNIT_BOX_CHIPS];           // unit type (a replay count's too)
  uint16_t owner[UNIT_BOX_CHIPS];
  uint16_t count[UNIT_BOX_CHIPS];          // units (multiplicities) of the chip
  uint16_t carrierNumber[UNIT_BOX_CHIPS];  // a carrier's own number, or its carrier's; 0 none
  uint32_t picture[UNIT_BOX_CHIPS];        // unit-picture record of the chip
  uint32_t unit[UNIT_BOX_CHIPS];           // the unit shown; 12000 + type for a replay count
  UnitBoxPosition position[UNIT_BOX_CHIPS];  // top-left corner of each chip
};
using UnitBox = UnitBoxRecord;

extern UnitBoxRecord gUnitBoxes[UNIT_BOX_COUNT];

// Preference words read here.
inline constexpr int32_t PREF_SUPPLY_ONLY_JOINED = 14;
inline constexpr int32_t PREF_BOX_INSTALLATIONS = 37;
inline constexpr int32_t PREF_UNIT_NATION_FLAGS = 50;

// The unit of the area that a click on the unit type (0: on the area) stands
// for. ownerFilter: 0 any owner, p > 0 player p, p < 0 any owner but -p.
// reference (may be null) is a copy of the unit taken before, whose box
// group is preferred. 0 when none.
uint32_t PickAreaUnit(uint32_t type, uint32_t area, int32_t ownerFilter, const UnitRecord* reference);

// The unit under the window point on map screen `screen` (id 2, 3 or 4); 0
// none.
// skipInstallations passes over rail lines, factories and resources.
uint32_t HitTestMap(int32_t screen, int32_t x, int32_t y, int32_t ownerFilter, bool skipInstallations);

// Fills box 0, 1 or 2 with the area's units (area 0: the box's two lone
// units); returns the chip count. Box 1 also writes each shown unit's
// UnitRecord.boxGroup: the number of its chip, 1, 2, ... in the order the
// chips were made. The box's rectangle goes to the screen geometry, where
// the screen layout places the box's screen.
// While a box is filled again with the same area in the same phase of the
// same turn, its chips keep the slots they had and the box keeps its size: a
// chip whose units went leaves its slot empty, a new chip takes a slot after
// the others. chipCount counts the chips, not the slots.
int32_t FillUnitBox(int32_t area, int32_t box);
// Forgets the boxes' kept slots (a new or loaded game).
void ForgetUnitBoxSlots();

// The box sort key of a unit type (lower first); 999 for type 0.
int32_t UnitBoxSortKey(uint32_t type);

// What the map picking needs of the interface (see the top of this file).
struct MapPickingHooks {
  // The centre of the area's chips on the map screen (id 2, 3 or 4), in
  // window pixels; false when the screen is not a shown map view.
  bool (*ChipOrigin)(int32_t screen, uint32_t area, int32_t* x, int32_t* y);
  // The unit of the area's chip drawn under the point where its picture is
  // opaque; 0 none, or when the area's drawn chips are out of date.
  uint32_t (*DrawnChipUnitAt)(int32_t screen, uint32_t area, int32_t x, int32_t y);
  // Whether the point lies on the area's port symbol.
  bool (*PortSymbolAt)(int32_t screen, uint32_t area, int32_t x, int32_t y);
  // While the turn replay is shown, the units of the player and type that
  // the replay log holds for the area.
  bool (*ReplayShown)();
  int32_t (*ReplayLogUnitCount)(uint32_t player, uint32_t area, uint32_t type);
};
extern MapPickingHooks gMapPickingHooks;
void ResetMapPickingHooks();
