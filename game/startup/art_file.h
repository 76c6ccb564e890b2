#pragma once
// The art description file ("ostravoart.txt" and the files it includes):
// bitmap fonts and their glyph adjustments, map zoom levels with the chip
// scale and icon offset of each, unit pictures of the map and the unit box,
// map pictures (among them the language map texts), player colours, the
// nations the unit box keeps apart, the strategic map frame offsets, and the
// map itself: one image per area and the map edge pictures. Its map_region
// lines define the area ids: gAreaCount is one past the highest area whose
// image loaded.
//
// Lines are 8-bit text split at commas; field 0 is the keyword (matched
// exactly). Value fields are DATA names or decimal numbers.

#include <cstdint>

#include "game/scenario/scenario_keywords.h"

inline constexpr char16_t ART_FILE[] = u"ostravoart.txt";
inline constexpr int32_t ART_INCLUDE_NAME_MAX = 128;  // an INCLUDE name this long is ignored
inline constexpr int32_t ART_INCLUDE_DEPTH = 16;      // INCLUDE files nest at most this deep; a file being read is not included again
inline constexpr int32_t ART_ZOOM_LEVELS = 4;
inline constexpr int32_t ART_ID_SLOTS = 500;          // area ids and edge numbers 0 .. 499

struct MapPoint {
  int32_t x;
  int32_t y;
};

struct PlayerColourPair {
  uint32_t colours[2];
};

extern int32_t gZoomLevels[ART_ZOOM_LEVELS];
extern int32_t gChipScales[ART_ZOOM_LEVELS];
extern int32_t gIconYOffsets[ART_ZOOM_LEVELS];
extern PlayerColourPair gPlayerColours[14];  // p: player p; 7 + p: the alternative pair
extern uint16_t gShowNationApart[50];
extern int32_t gAreaImageTextures[ART_ID_SLOTS];
extern MapPoint gAreaImagePositions[ART_ID_SLOTS];
extern int32_t gMapEdgeTextures[ART_ID_SLOTS];
extern MapPoint gMapEdgePositions[ART_ID_SLOTS];
extern uint32_t gMapEdgeCount;
extern int32_t gStratFrameOffsetX[2];
// 1 while the language change parses the file again (fonts and language map
// texts only).
extern int32_t gArtReloadMode;

// Parses one art file of the data folder with a copy of symbols (an empty
// table without one); the names it defines are copied back into symbols. A
// file that cannot be read stops the program ("Error: Fatal can't load %s").
// Stops early, leaving symbols as they were, when the start-up is cancelled.
void ParseArtFile(const char16_t* fileName, SymbolTable* symbols);

// Parses art lines held in memory (what ParseArtFile does with a file's
// bytes); depth counts the INCLUDE files above it.
void ParseArtData(const uint8_t* bytes, int32_t size, SymbolTable* symbols, int32_t depth = 0);

// Empties every table this file fills (the textures and fonts stay).
void ClearArtTables();
