/*
 * Reserves Western Allied transports along eleven fixed sea lanes, clears enemy ships from the sea
 * areas around them, and sends supply and late-war forces on their way. WaConvoyPlan drives a
 * turn: it releases old reservations, runs the lanes by priority, then clears seas, ships supply
 * and handles the Pacific. Each lane is a row of data walked by RunLane, which checks a sea, fills
 * it with transports and reserves them. The reservations, the garrison table's transport wants and
 * the theatre and nation filters are shared state, so the order of the steps decides which lane
 * gets a transport.
 */
#include "ai/westernallies/convoys/convoy_plan.h"

#include <initializer_list>
#include <utility>
#include <vector>

#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/shared/transport/transfers.h"
#include "ai/shared/transport/transport_tasks.h"
#include "ai/westernallies/supply/supply_shipments.h"
#include "ai/westernallies/pacific/sea_balance.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_execution.h"
#include "rules/turn/main_loop.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t kGermanNation = 1;
constexpr uint32_t kJapaneseNation = 2;
constexpr uint32_t kSovietNation = 8;
constexpr uint32_t kUsNation = 10;
constexpr uint32_t kStopGap = 99;
constexpr uint32_t kWaitMs = 30000;
constexpr uint32_t kRingStep = 3;
constexpr uint32_t kRingLast = 27;

// An id outside the map reads as owner 0 instead of indexing gAreas.
uint32_t Owner(uint32_t area) { return IsMapArea(area) ? gAreas[area].owner : 0; }
int32_t Count(uint32_t area, uint32_t player, uint32_t type) {
  return IsMapArea(area) ? gAreas[area].unitCount[type][player] : 0;
}
int32_t W(uint32_t area, uint32_t type) { return Count(area, PLAYER_UN, type); }
// Returns a reference into the garrison table, so assigning to it changes the want that later
// steps read. Unlike Owner and Count it does not test the id; check it first.
int32_t& Want(uint32_t area, uint32_t type) { return gAiGarrisonTable[area].words[type]; }
bool AtWarWithUs(uint32_t nation) { return gNations[nation].atWar[PLAYER_UN] != 0; }
bool GermanyIn() { return IsPlayerOut(PLAYER_GER) == 0; }
bool Frozen(uint32_t area) { return gAreas[area].frozen != 0; }
bool Sea(uint32_t area) { return IsSeaArea(area); }
bool Clear(uint32_t sea, uint32_t enemy) { return AiClearSeaArea(sea, PLAYER_UN, enemy) != 0; }
bool Approach(uint32_t sea, uint32_t enemy) { return AiSeaApproachSafe(sea, PLAYER_UN, enemy); }

// Walks two runs of unit type ids, so it depends on the order of the type constants. Submarines
// are included in the sum.
int32_t AirAndShips(uint32_t area, uint32_t player) {
  int32_t n = 0;
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FIGHTER; ++t) n += Count(area, player, t);
  for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_SUBMARINE_FLEET; ++t) n += Count(area, player, t);
  return n;
}

bool EmptyCarrier(uint32_t unit) {
  return gUnits[unit].type == UNIT_CARRIER_FLEET &&
         ListCarriedUnits(unit, nullptr, nullptr, true, nullptr, 0, nullptr) == 0;
}

// --- The lanes' gathering ------------------------------------------------------

// The distance of each transport to the gathering's area, looked up once per
// unit and area from the rules' distance cache (which forgets every distance
// when an area changes hands): the rings only compare it with a growing
// limit, so one search serves all nine of them.
class DistanceMemo {
 public:
  DistanceMemo(uint32_t target, uint32_t mode) : target_(target), mode_(mode) {}
  int32_t Of(uint32_t unit) {
    // The area is part of the key, so a unit that has moved gets a new distance instead of the one
    // from its old place.
    const uint32_t from = gUnits[unit].area;
    for (const Entry& e : entries_) {
      if (e.unit == unit && e.from == from) return e.distance;
    }
    const int32_t d = AreaDistance(from, target_, mode_, 1, 0);
    entries_.push_back(Entry{unit, from, d});
    return d;
  }

 private:
  struct Entry {
    uint32_t unit;
    uint32_t from;
    int32_t distance;
  };
  uint32_t target_;
  uint32_t mode_;
  std::vector<Entry> entries_;
};

// Decides whether the filters let a unit be moved. With theatre filter 6, a unit of theatre 2
// passes just when theatres are ignored or it is of class 1. With theatre filter 0 and nation
// filter 10, any unit of nation 10 passes.
bool TheatrePasses(uint32_t unit) {
  const UnitRecord& u = gUnits[unit];
  if (u.theatre == gAiTheatreFilter || gAiIgnoreTheatre != 0 || u.theatre == 0) return true;
  if (gAiTheatreFilter == 0 && (gAiNationFilter == 0 || u.nation == gAiNationFilter)) return true;
  return GetUnitAttribute(unit, ATTR_CLASS) == 1;
}

// A sea area keeps its transports while it holds no more than its want.
bool AreaKeeps(uint32_t area) { return Sea(area) && W(area, UNIT_TRANSPORT_FLEET) <= Want(area, UNIT_TRANSPORT_FLEET); }

bool GatherCandidate(uint32_t unit, int32_t ring, DistanceMemo& memo) {
  const UnitRecord& u = gUnits[unit];
  // Reserved transports are refused, which is how a lane keeps what it took when later lanes
  // gather.
  if (u.type != UNIT_TRANSPORT_FLEET || u.owner != PLAYER_UN || AiUnitReserved(unit) || !IsMapArea(u.area)) return false;
  // The ring limits transports at sea; one standing in a land area can be taken in the first ring
  // whatever its distance.
  if (Sea(u.area) && memo.Of(unit) > ring) return false;
  if (Frozen(u.area) || !TheatrePasses(unit)) return false;
  // With a want of 2 an area holding 3 gives up one, then keeps the other two, because the count
  // is read afresh for each unit.
  return !AreaKeeps(u.area);
}

// --- The lane procedure ------------------------------------------------------------

struct LanePair {
  uint16_t sea;
  uint16_t served;
};

struct Lane;
using LaneGuard = bool (*)();
using LaneEnemy = uint32_t (*)();
using PairCheck = bool (*)(uint32_t k, uint32_t sea, uint32_t served, uint32_t enemy);

// One lane as data for RunLane. The pairs are walked in array order, and the check gets the pair's
// number counted from 1, not its index.
struct Lane {
  uint32_t id;
  const LanePair* pairs;
  uint32_t pairCount;
  LaneGuard guard;
  LaneEnemy enemy;
  PairCheck check;
  uint32_t lastStopGap;  // the last pair with a stop-gap; 0 none
  // When set, all pairs must pass before the first transport moves, and they are not checked again
  // during the walk.
  bool checkAllFirst;
};

bool Always() { return true; }
uint32_t Germany() { return PLAYER_GER; }
uint32_t Japan() { return PLAYER_JAP; }
// Lanes 6 and 10 turn against the Soviet Union when it is at war with us.
uint32_t GermanyOrSoviets() { return AtWarWithUs(kSovietNation) ? PLAYER_SOV : PLAYER_GER; }

bool JapanOrSovietsAtWar() { return AtWarWithUs(kJapaneseNation) || AtWarWithUs(kSovietNation); }
bool JapanAtWar() { return AtWarWithUs(kJapaneseNation); }
bool TaskIn(uint32_t area) { return gAiTransportTasks[area].task != 0; }
// The guards of lanes 7 and 8 read the task table, so the lane order matters: WaConvoyPlan runs
// lane 5, which ends at sea 35, before lane 7, and lane 7, which contains 130, before lane 8.
bool Lane7Guard() { return TaskIn(35) || TaskIn(81); }
bool Lane8Guard() { return TaskIn(130); }
bool Lane9Guard() { return gNations[kSovietNation].atWar[PLAYER_GER] != 0 && GermanyIn(); }
bool Lane11Guard() { return W(5, UNIT_TRANSPORT_FLEET) + W(14, UNIT_TRANSPORT_FLEET) + W(27, UNIT_TRANSPORT_FLEET) >= 1; }

bool Lane1Check(uint32_t k, uint32_t s, uint32_t p, uint32_t) {
  // Before 1944 the lane ends after its third pair, sea 284; pair 4 is sea 282.
  if (k >= 4 && gYear < 1944) return false;
  return Owner(p) != PLAYER_JAP && Clear(s, PLAYER_JAP) && Approach(s, PLAYER_JAP);
}
bool PacificCheck(uint32_t, uint32_t s, uint32_t p, uint32_t) {
  return Owner(p) != PLAYER_JAP && Clear(s, PLAYER_JAP) && Approach(s, PLAYER_JAP);
}
// Leaves out the approach test that lanes 1 and 2 make, so a sea that can be cleared is enough
// here.
bool Lane3Check(uint32_t, uint32_t s, uint32_t p, uint32_t) { return Owner(p) != PLAYER_JAP && Clear(s, PLAYER_JAP); }
// Refuses a served area just when Germany holds it; it need not be ours, unlike in lanes 7 and 8.
bool AtlanticCheck(uint32_t, uint32_t s, uint32_t p, uint32_t) { return Owner(p) != PLAYER_GER && Clear(s, PLAYER_GER); }

// Lane 6's guard against submarines: hunt them where they lie alone; stop
// on any fleet or aircraft, or on submarines that survive a second hunt.
bool SubmarinesBeaten(uint32_t s, uint32_t e) {
  const int32_t others = AirAndShips(s, e) - Count(s, e, UNIT_SUBMARINE_FLEET);
  if (AiCountReadySubmarines(s, e) > 0 && others < 1) AiHuntSubmarinesWesternAllies(s, PLAYER_UN, e);
  // A submarine still in the unit count after the first hunt ends the lane here. The second hunt
  // runs when that count is zero, and the ready submarine count then decides.
  if (AirAndShips(s, e) >= 1) return false;
  AiHuntSubmarinesWesternAllies(s, PLAYER_UN, e);
  return AiCountReadySubmarines(s, e) < 1;
}
bool Lane6Check(uint32_t k, uint32_t s, uint32_t p, uint32_t e) {
  if (Owner(p) == e) return false;
  // Pairs 5 and 6, the seas serving 99, are used against the Soviet Union alone; against Germany
  // the lane ends at sea 26.
  if (k >= 5 && e != PLAYER_SOV) return false;
  return SubmarinesBeaten(s, e);
}
bool Lane7Check(uint32_t, uint32_t s, uint32_t p, uint32_t) {
  // Both seas depend on 74: without a Western Allied fleet there, from carrier to submarine type,
  // the lane goes no further.
  if (s == 74 || s == 77) {
    int32_t fleets = 0;
    for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_SUBMARINE_FLEET; ++t) fleets += W(74, t);
    if (fleets < 1) return false;
  }
  // Clears the sea of both enemies, though the lane's own enemy is Japan; that parameter is not
  // used.
  return Owner(p) == PLAYER_UN && Clear(s, PLAYER_JAP) && Clear(s, PLAYER_GER);
}
bool Lane8Check(uint32_t, uint32_t s, uint32_t p, uint32_t) {
  return Owner(p) == PLAYER_UN && Clear(s, PLAYER_JAP) && Approach(s, PLAYER_JAP);
}
bool Lane9Check(uint32_t, uint32_t s, uint32_t p, uint32_t) {
  return (Owner(p) == PLAYER_UN || Owner(p) == PLAYER_SOV) && Clear(s, PLAYER_GER);
}
bool Lane10Check(uint32_t k, uint32_t s, uint32_t p, uint32_t e) {
  // While at peace with the Soviet Union, pairs 8 to 10 (seas 59, 74 and 77) need 50 in our hands,
  // and there either a fighter or a cleared sea 74.
  if (!AtWarWithUs(kSovietNation) && k >= 8) {
    if (Owner(50) != PLAYER_UN) return false;
    if (W(50, UNIT_FIGHTER) < 1 && !Clear(74, e)) return false;
  }
  return Owner(p) != e && Approach(s, e) && Clear(s, e);
}

// Pair (372, 373): the Bonin waters serve the Bonin Islands, as elsewhere in
// the plan. Pair (146, 145): the Bay of Bengal is the sea that serves Bengal
// (157 is the land area of Madras beside it).
constexpr LanePair kLane1[] = {{288, 295}, {287, 295}, {284, 285}, {282, 283}, {252, 253},
                               {240, 241}, {372, 373}, {215, 216}, {206, 212}, {211, 308}};
constexpr LanePair kLane2[] = {{288, 295}, {287, 295}, {286, 280}, {276, 278}, {274, 275}, {273, 263}, {270, 263},
                               {265, 263}, {262, 230}, {228, 230}, {266, 267}, {260, 261}, {256, 257}, {254, 255}};
constexpr LanePair kLane3[] = {{288, 295}, {298, 297}, {300, 297}, {314, 315}};
constexpr LanePair kLane4[] = {{320, 318}, {321, 317}, {325, 315}, {5, 315}, {6, 332}};
constexpr LanePair kLane5[] = {{21, 25}, {16, 25}, {14, 25}, {13, 25}, {29, 42}, {37, 42}, {36, 42}, {35, 42}};
constexpr LanePair kLane6[] = {{2, 319}, {16, 25}, {21, 25}, {26, 63}, {19, 99}, {349, 99}};
constexpr LanePair kLane7[] = {{133, 42}, {132, 139}, {131, 139}, {130, 139}, {81, 80}, {143, 159}, {77, 80}, {74, 80}};
constexpr LanePair kLane8[] = {{143, 159}, {144, 156}, {146, 145}, {172, 174}, {175, 174},
                               {355, 174}, {191, 174}, {213, 174}, {211, 200}};
constexpr LanePair kLane9[] = {{2, 319}, {16, 319}, {19, 112}, {349, 112}, {101, 112}};
constexpr LanePair kLane10[] = {{320, 317}, {321, 317}, {325, 315}, {5, 315},  {13, 56},
                                {27, 56},   {371, 56},  {59, 56},   {74, 56}, {77, 56}};
constexpr LanePair kLane11[] = {{13, 317}, {29, 42}, {37, 42}, {36, 42}, {35, 42}};

template <size_t N>
constexpr uint32_t Size(const LanePair (&)[N]) {
  // Takes the length from the array type, so a pair added to a lane is counted without another
  // change.
  return N;
}
// Above the length of every lane, the longest having 14 pairs, so the stop-gap limit never
// applies. It is a pair number, unlike kStopGap, which is a step passed to the reservation.
constexpr uint32_t kAll = 99;

// WaRunConvoyLane finds a lane by position, id minus 1, so rows must stay in id order without
// gaps.
const Lane kLanes[] = {
    {1, kLane1, Size(kLane1), JapanOrSovietsAtWar, Japan, Lane1Check, kAll, false},
    {2, kLane2, Size(kLane2), JapanAtWar, Japan, PacificCheck, 7, false},
    {3, kLane3, Size(kLane3), JapanOrSovietsAtWar, Japan, Lane3Check, kAll, false},
    {4, kLane4, Size(kLane4), Always, Germany, AtlanticCheck, kAll, false},
    {5, kLane5, Size(kLane5), Always, Germany, AtlanticCheck, kAll, false},
    {6, kLane6, Size(kLane6), Always, GermanyOrSoviets, Lane6Check, 0, false},
    {7, kLane7, Size(kLane7), Lane7Guard, Japan, Lane7Check, kAll, false},
    {8, kLane8, Size(kLane8), Lane8Guard, Japan, Lane8Check, kAll, false},
    {9, kLane9, Size(kLane9), Lane9Guard, Germany, Lane9Check, kAll, true},
    {10, kLane10, Size(kLane10), Always, GermanyOrSoviets, Lane10Check, 0, false},
    {11, kLane11, Size(kLane11), Lane11Guard, Germany, AtlanticCheck, kAll, false},
};

// The transports standing in or sent to the sea area, up to n.
int32_t FillSea(uint32_t sea, int32_t n) {
  // Transports already there count first, then pulled ones, and gathering covers the rest: with n
  // of 4, 1 present and 2 pulled, 1 is gathered. A sea already holding 5 returns 5, even for an n
  // of 2.
  int32_t have = W(sea, UNIT_TRANSPORT_FLEET);
  if (have < n) have += AiPullTransports(sea, PLAYER_UN, n - have);
  if (have < n) have += WaLaneGatherTransports(sea, n - have);
  return have;
}

// Walks one lane from its first pair and stops at the first thing that blocks it; reservations
// made before that point stand. Transports are reserved as soon as a sea is filled, so the next
// sea cannot draw them away.
void RunLane(const Lane& lane, int32_t n) {
  if (!lane.guard()) return;
  const uint32_t enemy = lane.enemy();
  if (lane.checkAllFirst) {
    for (uint32_t i = 0; i < lane.pairCount; ++i) {
      if (!lane.check(i + 1, lane.pairs[i].sea, lane.pairs[i].served, enemy)) return;
    }
  }
  uint32_t lastHeld = 0;
  for (uint32_t i = 0; i < lane.pairCount; ++i) {
    const uint32_t k = i + 1;
    const uint32_t sea = lane.pairs[i].sea;
    // Checked just before the sea is filled, because the checks also clear seas and would
    // otherwise act on pairs the lane may never reach.
    if (!lane.checkAllFirst && !lane.check(k, sea, lane.pairs[i].served, enemy)) return;
    const int32_t have = FillSea(sea, n);
    // The lane is no stronger than its weakest sea: asked for 4 and finding 2, it asks for 2 from
    // there on. After an empty sea n is 0, so later seas gather nothing and count just what
    // already stands there.
    if (have < n) n = have;
    if (have > 0) {
      if (!AiReserveTransport(sea, PLAYER_UN, lane.id, static_cast<int32_t>(k))) return;
      lastHeld = sea;
      continue;
    }
    // An empty sea ends the lane past its stop-gap limit or before anything is held. Lanes 6 and
    // 10 have limit 0 and end at their first empty sea; lane 2 bridges gaps up to pair 7.
    if (k > lane.lastStopGap || lastHeld == 0) return;
    // The stop-gap puts one more transport in the last sea held, reserved under step 99 instead of
    // a pair number.
    if (WaLaneGatherTransports(lastHeld, 1) > 0) AiReserveTransport(lastHeld, PLAYER_UN, lane.id, kStopGap);
  }
  // Reached when the walk came to its end without a return, so the convoy to 112 is not tried
  // after a failed check or reservation.
  if (lane.id == 9) WaConvoyToSoviet112();
}

// --- The sea-lane passes ---------------------------------------------------------

void ClearWhereEnemyIs(const uint16_t* seas, uint32_t count, uint32_t enemy) {
  for (uint32_t i = 0; i < count; ++i) {
    if (AirAndShips(seas[i], enemy) > 0) AiClearSeaArea(seas[i], PLAYER_UN, enemy);
  }
}

// Against Germany, then Japan, wherever either has ships or aircraft.
void ClearAgainstBoth(const uint16_t* seas, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t s = seas[i];
    // Either enemy's presence is enough for both clearing calls; an empty sea costs none.
    if (AirAndShips(s, PLAYER_JAP) + AirAndShips(s, PLAYER_GER) < 1) continue;
    AiClearSeaArea(s, PLAYER_UN, PLAYER_GER);
    AiClearSeaArea(s, PLAYER_UN, PLAYER_JAP);
  }
}

// The Pacific half once Germany is out and Japan fights on: one transport
// toward the first joint target and the heavy bombers to the second.
bool KeepsTransport(uint32_t area) {
  // Protects a lone transport within its want. Two transports with a want of 2 may both be
  // considered here, while AreaKeeps would hold them.
  return Sea(area) && W(area, UNIT_TRANSPORT_FLEET) <= 1 && W(area, UNIT_TRANSPORT_FLEET) <= Want(area, UNIT_TRANSPORT_FLEET);
}
bool PacificCandidate(uint32_t unit, uint32_t target, int32_t ring, DistanceMemo& memo) {
  const UnitRecord& u = gUnits[unit];
  if (u.type != UNIT_TRANSPORT_FLEET || u.owner != PLAYER_UN || !IsMapArea(u.area) || u.area == target) return false;
  // Transports that are reserved or already carry something stay with their job.
  if (AiUnitReserved(unit) || u.takenAreaFlag != 0 || u.transportUsed >= 1 || Frozen(u.area)) return false;
  const uint32_t theatre = gAreas[target].theatre;
  if (gAiTheatreFilter > 0 && theatre > 0 && u.theatre > 0 && u.theatre != gAiTheatreFilter && u.theatre == theatre &&
      u.area != 56) {
    return false;
  }
  if (KeepsTransport(u.area)) return false;
  return memo.Of(unit) <= ring;
}

void SendTransportTowardTarget(uint32_t target) {
  DistanceMemo memo(target, AI_MODE_NAVAL);
  // The rings grow from 3 to 27 in steps of 3, so nearer transports are tried first, and the first
  // one that moves ends the search.
  for (uint32_t ring = kRingStep; ring <= kRingLast; ring += kRingStep) {
    for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
      if (!IsLiveUnit(unit) || !PacificCandidate(unit, target, static_cast<int32_t>(ring), memo)) continue;
      if (AiMoveUnitTo(unit, target)) return;
    }
  }
  WaitForAnimations(kWaitMs);
}

void PacificHalf() {
  UpdateSupplyNetwork(PLAYER_UN);
  WaPacificSeaBalance();
  const uint32_t t1 = gAiJointTargets[0];
  // While Germany fights on, or once Japan is out, this step just adjusts the joint targets and
  // sends nothing.
  if (GermanyIn() || IsPlayerOut(PLAYER_JAP) != 0) {
    // With no usable sea area near it the target stays as it is, rather
    // than every later step being left without a joint target.
    const uint32_t t = AiNearestUsableSeaArea(t1, 295, PLAYER_UN);
    if (t >= 1 && t != t1) {
      // The two targets change together: the sea area first, then the land beside it toward 295,
      // so the second always belongs to the first.
      gAiJointTargets[0] = t;
      gAiJointTargets[1] = AiLandNeighbourToward(t, 295, PLAYER_UN);
    }
    return;
  }
  const uint32_t t2 = gAiJointTargets[1];
  if (!IsMapArea(t1)) return;
  if (Sea(t1) || gAreas[t1].portCount >= 1) SendTransportTowardTarget(t1);
  // With a want of 0, AreaKeeps no longer holds transports at a sea target, and later gathering
  // may take them.
  Want(t1, UNIT_TRANSPORT_FLEET) = 0;
  if (t2 == 216 || t2 == 243) AiGatherUnits(t2, UNIT_HEAVY_BOMBER, PLAYER_UN, PLAYER_JAP, 6, 30);
}

}  // namespace

void WaRunConvoyLane(uint32_t lane, int32_t n) {
  // A lane number outside 1 to 11 is ignored; the test also protects the index below.
  if (lane < 1 || lane > sizeof kLanes / sizeof kLanes[0]) return;
  RunLane(kLanes[lane - 1], n);
}

void WaConvoysTo295And308(int32_t n) { WaRunConvoyLane(1, n); }
void WaConvoysTo295And263(int32_t n) { WaRunConvoyLane(2, n); }
void WaConvoysTo295And297(int32_t n) { WaRunConvoyLane(3, n); }
void WaConvoysTo318And315(int32_t n) { WaRunConvoyLane(4, n); }
void WaConvoysTo25And42(int32_t n) { WaRunConvoyLane(5, n); }
void WaConvoysTo25And99(int32_t n) { WaRunConvoyLane(6, n); }
void WaConvoysTo139And80(int32_t n) { WaRunConvoyLane(7, n); }
void WaConvoysTo159And174(int32_t n) { WaRunConvoyLane(8, n); }
void WaConvoysTo319And112(int32_t n) { WaRunConvoyLane(9, n); }
void WaConvoysTo317And56(int32_t n) { WaRunConvoyLane(10, n); }
void WaConvoysTo317And42(int32_t n) { WaRunConvoyLane(11, n); }

int32_t WaLaneGatherTransports(uint32_t area, int32_t need) {
  if (!IsMapArea(area) || need < 1) return 0;
  if (!Sea(area) && gAreas[area].portCount < 1) return 0;
  int32_t moved = 0;
  // The rings measure distance in air mode while the move uses the mode of the unit's class. The
  // ring therefore sets the order of trial, and MoveUnit decides whether the way is open.
  DistanceMemo memo(area, AI_MODE_AIR);
  for (uint32_t ring = kRingStep; ring <= kRingLast; ring += kRingStep) {
    for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
      if (!IsLiveUnit(unit)) continue;
      // Passed over here so that an empty carrier standing in the sea does not raise the transport
      // want below.
      if (Sea(area) && EmptyCarrier(unit)) continue;
      if (gUnits[unit].area == area) {
        // Raising the want, up to what is still needed, makes AreaKeeps hold the transports
        // already here when another area gathers.
        if (Want(area, UNIT_TRANSPORT_FLEET) < need) ++Want(area, UNIT_TRANSPORT_FLEET);
        continue;
      }
      if (!GatherCandidate(unit, static_cast<int32_t>(ring), memo)) continue;
      const uint32_t mode = GetUnitAttribute(unit, ATTR_CLASS) == 1 ? AI_MODE_AIR : AI_MODE_NAVAL;
      // A unit whose move fails is not struck off; it is tried again in each wider ring.
      if (!MoveUnit(unit, gUnits[unit].area, area, mode, AI_MOVE_FLAGS, 0)) continue;
      ++moved;
      --need;
      // The want follows the arrivals: with a want of 1 and a second transport in, it becomes 2,
      // so the newcomer is not surplus for the next gathering.
      if (W(area, UNIT_TRANSPORT_FLEET) > Want(area, UNIT_TRANSPORT_FLEET)) ++Want(area, UNIT_TRANSPORT_FLEET);
      if (need < 1) return moved;
    }
  }
  return moved;
}

void WaClearLanesVsJapan() {
  if (!AtWarWithUs(kJapaneseNation)) return;
  constexpr uint16_t kSeas[] = {288, 287, 284, 279, 277, 268, 266, 260, 262, 228};
  // In month 7 the list ends at 260, leaving out 262 and 228.
  const uint32_t count = gMonth == 7 ? 8 : sizeof kSeas / sizeof kSeas[0];
  for (uint32_t i = 0; i < count; ++i) {
    // The want is set whether or not Japan has anything there; clearing needs a Japanese ship or
    // aircraft.
    Want(kSeas[i], UNIT_TRANSPORT_FLEET) = 1;
    if (AirAndShips(kSeas[i], PLAYER_JAP) > 0) AiClearSeaArea(kSeas[i], PLAYER_UN, PLAYER_JAP);
  }
}

void WaAtlanticLanes() {
  if (!GermanyIn()) return;
  if (gNations[kGermanNation].atWar[PLAYER_SOV] != 0) {
    for (uint32_t s : {17u, 19u, 349u, 101u}) AiClearSeaArea(s, PLAYER_UN, PLAYER_GER);
  }
  // Moves transports out of 26 when German aircraft stand next to it.
  if (AiHasAdjacentAir(26, PLAYER_GER) != 0) AiSendUnits(21, 26, PLAYER_UN, UNIT_TRANSPORT_FLEET, 10);
  // Two lists in one array, which is why 320 and 13 appear twice. Before 1942 the first six are
  // used, or the last five when Germany holds both 24 and 25; from 1942 all eleven.
  constexpr uint16_t kSeas[] = {320, 2, 16, 21, 13, 14, 320, 321, 4, 13, 27};
  uint32_t first = 0;
  uint32_t last = 6;
  if (gYear >= 1942) {
    last = 11;
  } else if (Owner(24) == PLAYER_GER && Owner(25) == PLAYER_GER && gYear <= 1941) {
    first = 6;
    last = 11;
  }
  ClearWhereEnemyIs(kSeas + first, last - first, PLAYER_GER);
}

void WaClearSeaLanes1() {
  if (gNations[kUsNation].atWar[PLAYER_JAP] == 0) return;
  constexpr uint16_t kSeas[] = {284, 287, 288, 298, 300, 314, 325, 321, 320, 313, 5, 6, 7, 8};
  // In month 4 the list ends at 320, leaving out 313 and 5 to 8.
  ClearAgainstBoth(kSeas, gMonth == 4 ? 9 : sizeof kSeas / sizeof kSeas[0]);
}

void WaClearSeaLanes2() {
  constexpr uint16_t kSeas[] = {133, 132, 131, 130, 81, 128, 143, 29, 37, 36, 35};
  ClearAgainstBoth(kSeas, sizeof kSeas / sizeof kSeas[0]);
}

int32_t WaConcentrateOnArea(uint32_t area) {
  int32_t result = 0;
  for (uint32_t from : {294u, 296u, 318u, 317u, 319u, 293u, 295u}) {
    // Each transfer overwrites the result, so the caller gets the value of the last one, not a
    // sum.
    result = AiStratTransferCombatForces(PLAYER_UN, from, area);
  }
  if (area != 25) result = AiStratTransferCombatForces(PLAYER_UN, 25, area);
  return result;
}

void WaLateRoutes() {
  if (gVichyCreated == 0) return;
  const bool germanyOut = !GermanyIn();
  if (germanyOut) {
    WaRunConvoyLane(1, 4);
  } else if (Owner(63) == PLAYER_UN || gYear >= 1944) {
    WaRunConvoyLane(6, 4);
  } else {
    WaRunConvoyLane(10, 3);
  }
  struct Target {
    uint16_t area;
    bool needsGermanyOut;
    bool needs1944;
  };
  // The order is the priority: the first area we own that passes its conditions takes the forces,
  // and the rest are not looked at. With Germany in and both 65 and 63 ours, 65 is chosen.
  constexpr Target kTargets[] = {{212, true, false}, {373, true, false}, {285, true, false},
                                 {65, false, false}, {63, false, false}, {62, false, false},
                                 {25, false, true},  {73, false, false}, {50, false, false}};
  for (const Target& t : kTargets) {
    if (t.needsGermanyOut && !germanyOut) continue;
    if (t.needs1944 && gYear < 1944) continue;
    if (Owner(t.area) != PLAYER_UN) continue;
    WaConcentrateOnArea(t.area);
    return;
  }
}

void WaConvoyPlan() {
  // Must come first: the gathering refuses reserved transports, so old reservations would leave
  // the lanes short.
  AiReleaseAllTransports(PLAYER_UN);
  const int32_t lane6 = gYear >= 1944 ? 2 : 1;
  const int32_t lane10 = AtWarWithUs(kSovietNation) ? 2 : 1;
  // The order is the lanes' priority, not their numbers: lane 5 picks from all free transports,
  // lane 4 from what the other ten left.
  const std::pair<uint32_t, int32_t> kOrder[] = {{5, 1}, {7, 1},      {1, 1},       {3, 1}, {6, lane6}, {10, lane10},
                                                 {11, 1}, {9, 1},     {8, 1},       {2, 1}, {4, 1}};
  for (const auto& [lane, n] : kOrder) WaRunConvoyLane(lane, n);
  WaAtlanticLanes();
  WaClearSeaLanes1();
  WaClearLanesVsJapan();
  WaClearSeaLanes2();
  // Refreshed after the lanes and the clearing, so the supply shipments below work from the
  // changed board.
  UpdateSupplyNetwork(PLAYER_UN);
  WaSupplyToChina();
  WaSupplyToSoviet();
  if (AtWarWithUs(kSovietNation)) return;
  // A second run of lane 1 with a higher count. Transports already in a sea count toward it: with
  // 1 there and n of 3, FillSea looks for 2 more.
  if (!GermanyIn()) {
    WaRunConvoyLane(1, 3);
  } else if (gYear >= 1944) {
    WaRunConvoyLane(1, 2);
  }
  // Lifts the nation limit before the Pacific step, so that TheatrePasses no longer refuses a unit
  // for its nation.
  gAiNationFilter = 0;
  if (!AtWarWithUs(kJapaneseNation) || gYear > 1943) return;
  PacificHalf();
}
