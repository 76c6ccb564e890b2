#pragma once
// Japan's island garrisons and the fronts facing China: front wants by the
// strength across the China front, fixed garrison tables whose wants add to
// what earlier steps set, island garrisons supplied by convoy, and garrisons
// computed and filled wherever the Western Allies or China stand next to a
// listed area. Late in the war the amphibious form takes over.

#include <cstdint>

// The wants of one garrison-table row: (unit type, count) pairs.
struct JapaneseWantPair {
  uint8_t type;
  uint8_t count;
};
struct JapaneseGarrisonRow {
  uint16_t area;
  JapaneseWantPair wants[5];  // type 0 ends the list
};

// Up to 1944: front wants (198 also filled against China), then, while
// Japan holds 174 and 186, the 27-row garrison table with island convoys
// from sea area 211. After 1944: JapaneseAmphibiousPairs instead.
void JapaneseSeaLaneDefence();

// The late-war form: amphibious transfers over eight pairs, the front wants
// and the 17-row garrison table with island convoys from sea area 206.
void JapaneseAmphibiousPairs();

// Registers the tables for the check against the map.
void RegisterJapaneseSeaLaneTables();
