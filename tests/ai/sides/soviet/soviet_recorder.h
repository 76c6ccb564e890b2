#pragma once
// A recording of the operations the Soviet steps call: each call is logged
// as "name args"; the assaults take their area when the test says so, and
// nothing else changes the game.

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "ai/sides/soviet/soviet_fronts.h"
#include "ai/sides/soviet/soviet_moves.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"

namespace soviet_recorder {

inline std::vector<std::string> gLog;
inline std::set<uint32_t> gFalls;  // areas an assault or occupation takes

// Arguments widen to int64_t, so signed counts and unsigned ids mix in one list and a negative
// count keeps its sign; Record("rail", {114, 3, -1}) logs "rail 114 3 -1".
inline void Record(const char* name, std::initializer_list<int64_t> args) {
  std::string s = name;
  for (const int64_t a : args) s += " " + std::to_string(a);
  gLog.push_back(s);
}

// Answers the owner after the attempt: an area outside gFalls keeps its owner. The area stays in
// gFalls, so it falls again if it is retaken, and unit counts are left alone.
inline uint32_t Take(uint32_t area) {
  if (gFalls.count(area) != 0) gAreas[area].owner = PLAYER_SOV;
  return gAreas[area].owner;
}

inline SovietFrontOperations FrontRecorder() {
  // The entries are matched to the struct's members by position, so their order must follow its
  // declaration; swapping two of the same signature would still compile and log under the wrong
  // name.
  return {
      [](uint32_t a, uint32_t p, uint32_t e) { Record("needs", {a, p, e}); },
      [](uint32_t a, uint32_t p, uint32_t e, int32_t d) { Record("fill", {a, p, e, d}); },
      [](uint32_t a, int32_t d) { Record("fillOwner", {a, d}); },
      [](uint32_t a, uint32_t t, uint32_t p, uint32_t e, int32_t n, int32_t d) {
        Record("gather", {a, t, p, e, n, d});
        return 0;
      },
      [](uint32_t a, uint32_t p, uint32_t e) {
        Record("defenders", {a, p, e});
        return 0;
      },
      [](uint32_t a, uint32_t p, uint32_t e) { Record("frontWants", {a, p, e}); },
      [](uint32_t a, uint32_t p, uint32_t e) { Record("supplyWant", {a, p, e}); },
      [](uint32_t a, uint32_t p, int32_t n) { Record("rail", {a, p, n}); },
      [](uint32_t a, uint32_t p) {
        Record("assault", {a, p});
        return Take(a);
      },
      [](uint32_t a, uint32_t p) {
        Record("majority", {a, p});
        return Take(a);
      },
      [](uint32_t a, uint32_t p) {
        Record("andNeighbour", {a, p});
        // Only the area itself can fall, neighbours never do, and the result shows only in gAreas.
        Take(a);
      },
      [](uint32_t a, uint32_t p) {
        Record("withReach", {a, p});
        return Take(a);
      },
      [](uint32_t a, uint32_t p) { Record("strike", {a, p}); },
      [](uint32_t a, uint32_t p) {
        Record("occupy", {a, p});
        // Also true when p already held the area, whether or not it is in gFalls.
        return Take(a) == p;
      },
      [](uint32_t a, uint32_t p, uint32_t o) { Record("occupyAround", {a, p, o}); },
      [](uint32_t a, uint32_t p, uint32_t e, uint32_t d) { Record("advance", {a, p, e, d}); },
      [](uint32_t a, uint32_t p, uint32_t e) { Record("attackAround", {a, p, e}); },
      [](uint32_t a) {
        Record("chain", {a});
        return 0u;
      },
      [](uint32_t unit, uint32_t from, uint32_t to) {
        Record("factory", {unit, from, to});
        return true;
      },
  };
}

inline SovietMoveOperations MoveRecorder() {
  return {
      [](uint32_t to, uint32_t from, uint32_t p, uint32_t t, int32_t n) {
        Record("move", {to, from, p, t, n});
        // No unit moves, so a step that rereads the area counts finds them unchanged.
        return 0;
      },
      [](uint32_t to, uint32_t from, uint32_t p, uint32_t t, int32_t n) {
        Record("send", {to, from, p, t, n});
        return 0;
      },
      [](uint32_t a, uint32_t t, uint32_t p, uint32_t e, int32_t n, int32_t d) {
        Record("gather", {a, t, p, e, n, d});
        return 0;
      },
      [](uint32_t a, uint32_t p) {
        Record("attack", {a, p});
        return Take(a);
      },
      [](uint32_t a, uint32_t p) {
        Record("assault", {a, p});
        return Take(a);
      },
      [](uint32_t a, uint32_t p, uint32_t e, int32_t d) { Record("fill", {a, p, e, d}); },
      [](uint32_t a, uint32_t p, uint32_t e) { Record("fillAny", {a, p, e}); },
      [](uint32_t a, int32_t d) { Record("fillOwner", {a, d}); },
      [](uint32_t a, uint32_t p, uint32_t e) { Record("needs", {a, p, e}); },
      [](uint32_t a, uint32_t p, uint32_t e) {
        Record("defenders", {a, p, e});
        return 0;
      },
      [](uint32_t p, uint32_t from, uint32_t to) { Record("transfer", {p, from, to}); },
      [](uint32_t p, uint32_t from, uint32_t to) {
        Record("stratTransfer", {p, from, to});
        return 0;
      },
      [](uint32_t p, uint32_t from, uint32_t to) { Record("toAlly", {p, from, to}); },
      [](uint32_t a, uint32_t att, uint32_t def, uint32_t k) {
        Record("battle", {a, att, def, k});
        // Neither att nor def is consulted: a listed area goes to the Soviets whoever attacks.
        Take(a);
      },
      [](uint32_t a) {
        Record("chain", {a});
        return 0u;
      },
  };
}

// The calls of the log that start with the name.
inline std::vector<std::string> Calls(const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& s : gLog) {
    // The added space keeps "fill" from matching "fillOwner 114 2"; it also means an entry logged
    // without arguments would not be found.
    if (s.rfind(name + " ", 0) == 0) out.push_back(s);
  }
  return out;
}

}  // namespace soviet_recorder
