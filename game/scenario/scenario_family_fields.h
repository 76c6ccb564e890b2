#pragma once
// Small readers shared by the keyword families of scenario files: range
// tests, the end marker of open lists and the stop lists of a gift rule.

#include <cstdint>

#include "game/records/area_record.h"
#include "game/scenario/scenario_keywords.h"

inline bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }
// The low byte of a value, for the byte fields of the records.
inline uint8_t Low8(int32_t v) { return static_cast<uint8_t>(v); }
// An id of the area table (1 .. 499), as the area keywords accept it.
inline bool IsAreaId(int32_t id) { return InRange(id, 1, static_cast<int32_t>(AREA_SLOTS) - 1); }

// A nation of the nation table (1 .. 49), a player (0 .. 6), a unit type
// (1 .. 21).
inline bool IsNationId(int32_t id) { return InRange(id, 1, static_cast<int32_t>(NATION_SLOTS) - 1); }
inline bool IsPlayerNumber(int32_t id) { return InRange(id, 0, static_cast<int32_t>(PLAYER_COUNT) - 1); }
inline bool IsUnitTypeId(int32_t id) { return InRange(id, 1, static_cast<int32_t>(UNIT_RESEARCH_POINT)); }

// The data-file error report of the line (its file, number and fields).
void ReportBadLine(const ScenarioLine& line, const char16_t* error);

// True when field i ends an open list of values: its first character (after
// leading blanks) is the letter e, as in "end", or a slash.
bool EndsValueList(const ScenarioLine& line, int i);

// The stop lists of a gift rule, from field first on. In marker mode a value
// 1 takes the next field into nations (at most nationMax; later ones are read
// and dropped) and moves on by two fields, a value 2 switches to list mode
// and moves on by one, any other value ends the line. In list mode every
// field goes into areas (at most areaMax). Both lists are written from index
// 0; entries past the ones written keep their values.
void ReadGiftStopLists(const ScenarioLine& line, int first, int16_t* nations, int nationMax,
                       int16_t* areas, int areaMax);
