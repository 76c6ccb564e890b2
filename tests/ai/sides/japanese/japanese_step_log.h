#pragma once
// A log of the operations a Japanese front step calls, for the tests that
// put recording stand-ins into the steps' operation tables: each call is one
// line, its name and its arguments.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"

namespace japanese_log {

inline std::vector<std::string> gLog;

inline void Record(const char* name, std::initializer_list<int64_t> args) {
  std::string s = name;
  for (const int64_t a : args) s += " " + std::to_string(a);
  gLog.push_back(s);
}

// The lines that begin with the name.
inline std::vector<std::string> Only(const char* name) {
  std::vector<std::string> out;
  for (const std::string& s : gLog) {
    if (s.rfind(std::string(name) + " ", 0) == 0 || s == name) out.push_back(s);
  }
  return out;
}

inline bool Logged(const std::string& line) {
  for (const std::string& s : gLog) {
    if (s == line) return true;
  }
  return false;
}

// A group move on the counts alone: up to n of the player's units of the
// type leave `from` for `to`; the number moved.
inline int32_t MoveCounts(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n) {
  if (!IsMapArea(to) || !IsMapArea(from) || to == from || n < 1) return 0;
  int16_t& there = gAreas[from].unitCount[type][player];
  const int16_t moved = static_cast<int16_t>(there < n ? there : n);
  there = static_cast<int16_t>(there - moved);
  gAreas[from].unitCount[type][0] = static_cast<int16_t>(gAreas[from].unitCount[type][0] - moved);
  gAreas[to].unitCount[type][player] = static_cast<int16_t>(gAreas[to].unitCount[type][player] + moved);
  gAreas[to].unitCount[type][0] = static_cast<int16_t>(gAreas[to].unitCount[type][0] + moved);
  return moved;
}

// Sets the player's count of the type in the area (and the all-players
// count with it).
inline void SetCount(uint32_t area, uint32_t type, uint32_t player, int16_t n) {
  int16_t& c = gAreas[area].unitCount[type][player];
  gAreas[area].unitCount[type][0] = static_cast<int16_t>(gAreas[area].unitCount[type][0] - c + n);
  c = n;
}

}  // namespace japanese_log
