/*
 * Chooses the turn's two Pacific joint targets and the focus area from the balance of air and sea
 * power along a chain of bases. WaPacificSeaBalance sets a default pair, then walks the chain for
 * the date and overwrites the pair at each base that passes SeaHeldBeside, so the farthest passing
 * base wins. The walk ends at the first base the West does not own.
 */
#include "ai/westernallies/pacific/sea_balance.h"

#include <iterator>

#include "ai/shared/reach/reach_table.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/shared/transport/transport_tasks.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/state/area_status.h"

namespace {

constexpr uint16_t kBasesTo1943[] = {285, 280, 278, 269, 267, 261, 259, 235, 309, 237, 239,
                                     257, 255, 253, 241, 242, 215, 373, 212, 209, 208};
constexpr uint16_t kBases1944[] = {285, 280, 278, 257, 255, 253, 241, 242, 215, 373, 212, 209, 208,
                                   269, 267, 261, 259, 235, 309, 237, 221, 218, 220, 352, 219};
constexpr uint16_t kBasesLate[] = {285, 283, 253, 242, 241, 216, 373};

struct BaseList {
  const uint16_t* areas;
  uint32_t count;
};

BaseList BasesForTheDate() {
  // A posture of 99 or more selects the late list in any year, so this test must come before the
  // one for 1944.
  if (gYear >= 1945 || gAiPosture[PLAYER_UN] >= 99) return {kBasesLate, std::size(kBasesLate)};
  if (gYear == 1944) return {kBases1944, std::size(kBases1944)};
  return {kBasesTo1943, std::size(kBasesTo1943)};
}

bool Ours(uint32_t area) { return IsMapArea(area) && gAreas[area].owner == PLAYER_UN; }

void SetTargets(uint32_t first, uint32_t second) {
  gAiFocusArea = first;
  gAiJointTargets[0] = first;
  gAiJointTargets[1] = second;
}

// The sea beside the base when the West holds the balance there; 0 when not.
uint32_t SeaHeldBeside(uint32_t base) {
  AiFillReachAll(base, PLAYER_UN);
  AiFillReachAll(base, PLAYER_JAP);
  // The division rounds down: against a Japanese reach of 10 the bar is 30 / 4 = 7, so 7 passes
  // here and 6 fails.
  if (AiAirSeaPower(base, PLAYER_UN) < 3 * AiAirSeaPowerReach(base, PLAYER_JAP) / 4) return 0;
  const uint32_t sea = AiSeaNeighbourToward(base, 288, PLAYER_UN);
  if (sea < 1) return 0;
  AiFillReachAll(sea, PLAYER_UN);
  AiFillReachAll(sea, PLAYER_JAP);
  const uint32_t usable = AiNearestUsableSeaArea(sea, 295, PLAYER_UN);
  if (usable < 1) return 0;
  const int32_t ourAir = AiAirSeaPowerReach(sea, PLAYER_UN);
  const int32_t theirAir = AiAirSeaPowerReach(sea, PLAYER_JAP);
  // Here a tie fails: a Japanese sum of 21 halves to 10, so the West needs 11.
  if ((theirAir + AiFleetSeaPowerReach(sea, PLAYER_JAP)) / 2 >= ourAir + AiFleetSeaPowerReach(sea, PLAYER_UN)) return 0;
  // Air must also pass alone, so a strong fleet cannot make up for weak air; Japanese air of 10
  // asks for at least 8.
  if (3 * theirAir / 4 >= ourAir) return 0;
  return SharedResourceGrid(PLAYER_UN, usable, sea) > 0 ? sea : 0;
}

}  // namespace

void WaPacificSeaBalance() {
  // This pair stands when no base passes, or when 285, the first base of each list, is not ours.
  SetTargets(284, 285);
  AiFillReachAll(284, PLAYER_JAP);
  if (gYear < 1942 && AiReach(284, PLAYER_JAP, UNIT_CARRIER_AIRGROUP) > 1) {
    SetTargets(295, 295);
    return;
  }
  const BaseList list = BasesForTheDate();
  for (uint32_t i = 0; i < list.count; ++i) {
    const uint32_t base = list.areas[i];
    if (!Ours(base)) return;
    const uint32_t sea = SeaHeldBeside(base);
    // A base without the balance is passed over; a later one can still be chosen.
    if (sea < 1) continue;
    SetTargets(sea, base);
    const uint32_t next = i + 1 < list.count ? list.areas[i + 1] : 0;
    if (!Ours(next)) return;
  }
}
