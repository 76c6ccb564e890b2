/*
 * Moves unreserved transport fleets towards wanted areas and lets Pacific fleets off their convoy
 * routes late in the war. AiSendTransportsTo does the searching: it walks the unit slots once per
 * pass, a candidate test picks a fleet, and its earlier moves are undone before it sails. The
 * Western Allied steps decide by year, war state and ownership which areas receive fleets, some
 * through AiSendTransportsTo and some directly through AiSendUnits. They work on the global unit
 * and area records, so a move made early shapes what later tests see.
 */
#include "ai/westernallies/convoys/transport_upkeep.h"

#include <initializer_list>

#include "ai/shared/front/front_pass.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/transport/transport_tasks.h"
#include "ai/westernallies/bases/axis_fleets.h"
#include "ai/westernallies/pacific/joint_target_shipment.h"
#include "ai/westernallies/pacific/sea_balance.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_undo.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t kJapaneseNation = 2;
constexpr uint32_t kPacificTheatre = 6;
constexpr int32_t kAnyDistance = 99;

uint32_t Owner(uint32_t area) { return IsMapArea(area) ? gAreas[area].owner : 0; }
int32_t Count(uint32_t area, uint32_t player, uint32_t type) {
  return IsMapArea(area) ? gAreas[area].unitCount[type][player] : 0;
}
bool JapanAtWar() { return gNations[kJapaneseNation].atWar[PLAYER_UN] != 0; }
bool GermanyIn() { return IsPlayerOut(PLAYER_GER) == 0; }
int32_t SeaDistance(uint32_t from, uint32_t to) { return AreaDistance(from, to, AI_MODE_NAVAL, 1, 0); }

bool FreeTransport(uint32_t unit, uint32_t player) {
  const UnitRecord& u = gUnits[unit];
  return IsLiveUnit(unit) && u.type == UNIT_TRANSPORT_FLEET && u.owner == player && !AiUnitReserved(unit) &&
         IsMapArea(u.area);
}

// Undoes the unit's moves and sends it on; the unit leaves its own convoy
// route only (never every route of its area). True when it arrived.
bool Resend(uint32_t unit, uint32_t to, int32_t greatestDistance, bool recheck) {
  UndoUnitMove(unit, false, 0, false);
  // The undo can change where the fleet stands, so with recheck the distance is measured again
  // from there. A fleet now too far away is not sent, yet it still leaves its route.
  if (!recheck || SeaDistance(gUnits[unit].area, to) <= greatestDistance) AiMoveUnitAnyRoute(unit, to);
  gUnits[unit].convoyRoute = 0;
  return gUnits[unit].area == to;
}

bool FirstPassCandidate(uint32_t unit, uint32_t to, int32_t greatestDistance, uint32_t player) {
  const uint32_t area = gUnits[unit].area;
  if (!FreeTransport(unit, player) || area == to || !IsSeaArea(area)) return false;
  if (SharedResourceGrid(player, area, gAiReturnArea) >= 1) return false;
  return SeaDistance(area, to) <= greatestDistance;
}

// An area keeps its wanted transports and at least one. With a want of 3 and four fleets one may
// go, after which three remain and the test fails; with a want of 0 a lone fleet stays.
bool SecondPassCandidate(uint32_t unit, uint32_t to, int32_t greatestDistance, uint32_t player) {
  const uint32_t area = gUnits[unit].area;
  if (!FreeTransport(unit, player) || area == to || !IsSeaArea(area)) return false;
  const int32_t here = Count(area, player, UNIT_TRANSPORT_FLEET);
  if (here <= AiGarrisonWant(area, UNIT_TRANSPORT_FLEET) || here <= 1) return false;
  return SeaDistance(area, to) <= greatestDistance;
}

// Drops the sea area condition, so fleets in port qualify too, but leaves alone those with a
// convoyRoute of 2 or more.
bool ThirdPassCandidate(uint32_t unit, uint32_t to, uint32_t player) {
  const uint32_t area = gUnits[unit].area;
  if (!FreeTransport(unit, player) || area == to || gUnits[unit].convoyRoute >= 2) return false;
  return SeaDistance(area, to) <= kAnyDistance;
}

void SendAll(uint32_t from, std::initializer_list<uint32_t> to, int32_t n) {
  for (uint32_t t : to) AiSendUnits(t, from, PLAYER_UN, UNIT_TRANSPORT_FLEET, n);
}

}  // namespace

// Only fleets that arrive count, and the count runs on through the passes. Fleets already in the
// area are skipped and not counted, so a request for 9 where 3 lie can end with 12.
void AiSendTransportsTo(uint32_t to, int32_t count, int32_t greatestDistance, uint32_t player) {
  if (!IsMapArea(to) || count < 1 || player < 1 || player >= PLAYER_COUNT) return;
  int32_t arrived = 0;
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    if (!FirstPassCandidate(unit, to, greatestDistance, player)) continue;
    if (Resend(unit, to, greatestDistance, false) && ++arrived >= count) return;
  }
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    if (!SecondPassCandidate(unit, to, greatestDistance, player)) continue;
    if (Resend(unit, to, greatestDistance, true) && ++arrived >= count) return;
  }
  if (greatestDistance != kAnyDistance) return;
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    if (!ThirdPassCandidate(unit, to, player)) continue;
    UndoUnitMove(unit, false, 0, false);
    AiMoveUnitAnyRoute(unit, to);
    if (gUnits[unit].area == to && ++arrived >= count) return;
  }
}

void WaTransportUpkeep() {
  if (JapanAtWar() && gYear <= 1943) {
    AiReleaseTransportsNear(PLAYER_UN, 263, 8);
    AiReleaseTransportsNear(PLAYER_UN, 158, 8);
    AiSendTransportsTo(gAiJointTargets[0], 9, 7, PLAYER_UN);
    // Fills the reach table for 265, which the AiReach sum below reads.
    AiFillReachAll(265, PLAYER_JAP);
    if (Owner(230) == PLAYER_UN) {
      int32_t japaneseAir = 0;
      for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FIGHTER; ++t) japaneseAir += AiReach(265, PLAYER_JAP, t);
      // Equal numbers are enough: 4 Japanese air units in reach against 4 fighters in 265 open 263
      // to transports, while 5 against 4 send them to 230 only.
      if (japaneseAir <= Count(265, PLAYER_UN, UNIT_FIGHTER)) {
        AiSendTransportsTo(263, 9, 7, PLAYER_UN);
        if (Owner(230) == PLAYER_UN) AiSendTransportsTo(230, 9, 7, PLAYER_UN);
      } else {
        AiSendTransportsTo(230, 9, 7, PLAYER_UN);
      }
    }
    // 232 is the Coral Sea, which no one owns: Queensland's owner decides.
    if (Owner(231) == PLAYER_UN) AiSendTransportsTo(231, 9, 7, PLAYER_UN);
    for (uint32_t a : {158u, 156u, 42u}) {
      if (Owner(a) == PLAYER_UN) AiSendTransportsTo(a, 9, 7, PLAYER_UN);
    }
  }
  if (Owner(56) == PLAYER_UN) AiSendTransportsTo(56, 9, 7, PLAYER_UN);
}

void WaTransportShuffle() {
  if (JapanAtWar()) return;
  struct Hop {
    uint16_t to;
    uint16_t from;
  };
  // The order lets one call chain hops: 182 to 177 comes before 177 to 143, so fleets arriving at
  // 177 can be picked up again if they can still move.
  constexpr Hop kHops[] = {{177, 182}, {184, 225}, {230, 228}, {230, 262}, {143, 177}, {144, 184}, {156, 230}};
  for (const Hop& h : kHops) AiSendUnits(h.to, h.from, PLAYER_UN, UNIT_TRANSPORT_FLEET, 9);
}

void WaGatherTransportsAt158() {
  if (!WaAxisFleetsReach81()) return;
  AiAttackAndConsolidate(80, PLAYER_UN);
  if (Owner(158) != PLAYER_UN || AiBordersForeignLand(158, PLAYER_UN) != 0) return;
  for (uint32_t from : {81u, 130u, 143u, 144u, 142u, 131u}) SendAll(from, {158u}, 9);
}

// Up to 1944 nothing happens while Germany is in the war. From 1945 the second joint target must
// hold 30 supply first, counted after the shipment step; once Germany is out neither condition
// applies.
void WaReleasePacificTransports() {
  if (GermanyIn() && gYear <= 1944) return;
  UpdateSupplyNetwork(PLAYER_UN);
  WaPacificSeaBalance();
  WaShipToJointTarget();
  const uint32_t t2 = gAiJointTargets[1];
  if (Count(t2, PLAYER_UN, UNIT_SUPPLY) < 30 && GermanyIn()) return;
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    const UnitRecord& u = gUnits[unit];
    if (!IsLiveUnit(unit) || u.type != UNIT_TRANSPORT_FLEET || u.owner != PLAYER_UN || !IsMapArea(u.area)) continue;
    if (gAreas[u.area].theatre == kPacificTheatre) gUnits[unit].convoyRoute = 0;
  }
}
