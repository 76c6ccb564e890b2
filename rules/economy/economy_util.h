#pragma once
// Small helpers the economy rules share: table bounds and arithmetic on the
// records' unsigned counts done wide, so that no count wraps.

#include <algorithm>
#include <cstdint>

#include "engine/math_util.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"

namespace economy {

// One more than the highest area id in play.
inline uint32_t AreaEnd() { return gAreaCount < AREA_SLOTS ? gAreaCount : AREA_SLOTS; }
// One more than the highest unit slot in play.
inline uint32_t UnitEnd() { return gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS; }

inline bool IsPlayerId(uint32_t player) { return player < PLAYER_COUNT; }

// The game's date (gYear, gMonth) against year and month, compared wide so
// that no value wraps: below 0 while the game is before that month, 0 in it,
// above 0 after it.
inline int32_t CompareDate(int64_t year, int64_t month) {
  const int64_t y = gYear;
  const int64_t m = gMonth;
  if (y != year) return y < year ? -1 : 1;
  return m < month ? -1 : (m > month ? 1 : 0);
}

using ::Clamp32;  // engine/math_util.h
// A count field's new value: held to 0 .. UINT32_MAX.
inline uint32_t ClampCount(int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, UINT32_MAX)); }
// count += delta, never below 0 nor wrapping.
inline void AddToCount(uint32_t& count, int64_t delta) { count = ClampCount(static_cast<int64_t>(count) + delta); }

// The remaining cost of a unit under construction as the signed value it is
// (-1 marks a unit made by instant mobilisation).
inline int32_t BuildRemaining(const UnitRecord& u) { return static_cast<int32_t>(u.buildRemaining); }

}  // namespace economy
