#pragma once
// The region pick grid built from the area images, the region location file
// (label and port position of every area) and the bounds of a map view.

#include <cstdint>

struct RegionLocation {
  int32_t labelX;
  int32_t labelY;
  int32_t portX;
  int32_t portY;
};
inline constexpr uint32_t REGION_LOCATION_SLOTS = 500;
extern RegionLocation gRegionLocations[REGION_LOCATION_SLOTS];

// The topmost and bottommost map row holding an opaque area pixel (999999
// and 0 before any).
extern int32_t gMapTopRow;
extern int32_t gMapBottomRow;

inline constexpr char16_t REGION_LOCATION_FILE[] = u"ostravomapregionloc.txt";

// Fills gRegionPickGrid from the opaque pixels of the area images placed by
// the art description (areas 1 .. gAreaCount - 1); a later area wins where
// images overlap. Pixels east of the map width wrap to its start.
void BuildRegionPickGrid();

// Reads "region_id" and "portloc" lines of a region location file of the
// data folder: the given name, else the scenario's REGIONLOC_FILE name, else
// REGION_LOCATION_FILE. Nonzero when a file was read; 0, with nothing
// changed, when it cannot be read or its name leaves the data folders.
int32_t LoadRegionLocations(const char16_t* name);
// Parses a region location file held in memory.
void ParseRegionLocations(const uint8_t* bytes, int32_t size);

// Writes gRegionLocations of areas 1 .. gAreaCount - 1 to
// REGION_LOCATION_FILE; false when the file cannot be written.
bool WriteRegionLocations();

// Keeps the view's scroll origin on the map: x wraps by one map width, y
// stays between the top and the map height less the main map screen's height.
void ClampMapView(int32_t view);
