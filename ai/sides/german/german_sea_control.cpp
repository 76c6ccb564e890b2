/*
 * Runs Germany's naval steps: transport stations at sea, supply out of 73, pull-backs toward 67
 * and 66, and warships with air cover for the western seas. The steps test area owners, the
 * calendar and unit counts directly, then act through the gGermanStepOps table. They steer those
 * operations with shared globals, chiefly gAiNationFilter and gAiReturnArea, so each must be set
 * before the calls meant to use it. Sea moves mostly follow one pattern: clear the area of the
 * enemy, then deploy into it, with later seas on a route tried only once the earlier ones are
 * clear.
 */
#include "ai/sides/german/german_sea_control.h"

#include <iterator>

#include "ai/shared/moves/group_moves.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/german/german_step_ops.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"

namespace {

// Passed as the unit count when a deployment should not be limited to a few ships.
constexpr uint32_t kAll = 99;

// --- Fixed ids ------------------------------------------------------------------
constexpr uint16_t kSeaIds[] = {96, 333, 74, 351, 77, 23, 345, 59, 371, 358};
constexpr uint16_t kPortIds[] = {66, 67, 73, 65, 56, 72};
constexpr uint16_t kLandIds[] = {24, 25, 49, 50, 51, 53, 57, 58, 61, 62, 63, 64, 68, 70, 80,
                                 83, 88, 89, 90, 91, 92, 97, 100, 103, 343};
// The length comes from the array itself, so adding an id to a list needs no second edit.
#define GERMAN_LIST(name, ids, kind) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), kind}
const AiPlanIdList kSeaList = GERMAN_LIST("German sea control: sea areas", kSeaIds, AiIdKind::Sea);
// Includes 67, 72 and 56, which are no station's port but are used as sources or destinations by
// the steps below. An id newly used in a step belongs in the list of its kind, or the map check
// will not cover it.
const AiPlanIdList kPortList = GERMAN_LIST("German sea control: ports", kPortIds, AiIdKind::Port);
const AiPlanIdList kLandList = GERMAN_LIST("German sea control: land areas", kLandIds, AiIdKind::Land);
#undef GERMAN_LIST

// --- The station pairs ----------------------------------------------------------
struct StationPair {
  // EditStations and GermanSeaControl write the 0, and the station loop skips such an entry, so
  // positions in the list never shift.
  uint32_t sea;   // 0: removed
  uint32_t port;
};
// The order matters twice: stations are served from first to last, and EditStations picks them by
// index, so 3 must stay the 351 entry and 6 the 345 entry. Entry 0, sea area 96, is never removed.
constexpr StationPair kStations[] = {{96, 66}, {333, 73}, {74, 73}, {351, 73}, {77, 73}, {23, 65}, {345, 66}};
constexpr uint32_t kPairCount = std::size(kStations);
static_assert(kPairCount == 7);

// The types whose Western Allied presence makes a station contested.
constexpr uint32_t kContestingTypes[] = {UNIT_CARRIER_FLEET, UNIT_HEAVY_FLEET,     UNIT_LIGHT_FLEET,
                                         UNIT_TRANSPORT_FLEET, UNIT_SUBMARINE_FLEET, UNIT_CARRIER_AIRGROUP,
                                         UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER,    UNIT_FIGHTER};

// Limits one SupplyShuttle call, not the whole step, so 83 and 80 may each receive up to five
// units.
constexpr int32_t kShuttleBudget = 5;
constexpr uint32_t kShuttleWaitMs = 30000;
constexpr uint32_t kSupplyHub = 73;

bool SovietAtWarWithGermany() { return gNations[AI_NATION_SOVIET].atWar[PLAYER_GER] != 0; }

// An empty list would give true; every caller here passes three areas.
bool AllGerman(std::initializer_list<uint32_t> areas) {
  for (const uint32_t a : areas) {
    if (!GermanHeld(a)) return false;
  }
  return true;
}

int32_t GermanLandUnits(uint32_t area) { return UnitsOfTypes(area, UNIT_INFANTRY, UNIT_FLAK, PLAYER_GER); }

// Adds up the nine contesting types, so one lone fighter is enough to make the sea area contested.
int32_t WaContesting(uint32_t sea) {
  int32_t w = 0;
  for (const uint32_t t : kContestingTypes) w += UnitsOf(sea, t, PLAYER_UN);
  return w;
}

// The destination comes first, then the source, as in the operation table; StratTransfer below
// takes them the other way round.
void Send(uint32_t to, uint32_t from, uint32_t type, int32_t n) {
  gGermanStepOps.AiSendUnits(to, from, PLAYER_GER, type, n);
}
void SendWarships(uint32_t to, uint32_t from) {
  Send(to, from, UNIT_HEAVY_FLEET, 2);
  Send(to, from, UNIT_LIGHT_FLEET, 2);
}

// Step 5 of the sea control: the pair list edited for who holds what.
void EditStations(StationPair (&pairs)[kPairCount]) {
  // Each test drops one station by index: 333 goes when 89 is German, 74 when neither 49 nor 50
  // is, and 77 when 80 is not.
  if (GermanHeld(89)) pairs[1].sea = 0;
  if (!GermanHeld(49) && !GermanHeld(50)) pairs[2].sea = 0;
  if (!GermanHeld(80)) pairs[4].sea = 0;
  // Needs all three areas German and a year up to 1941. This must run before the replacement of
  // entry 3 below, which would otherwise be zeroed again.
  if (!(AllGerman({56, 80, 88}) && gYear <= 1941)) pairs[3].sea = 0;
  const uint32_t pool = gAreas[51].resPool + gAreas[53].resPool + gAreas[61].resPool;
  const uint8_t posture = gAiPosture[PLAYER_GER];
  // The three pools count together: 2 + 2 + 2 = 6 passes, while 5 does not. Posture 25 and 79 both
  // still qualify.
  const bool eastResources = AllGerman({51, 53, 61}) && pool > 5 && posture >= 25 && posture <= 79;
  // Puts 59 in the slot of 351, whether or not that station was just removed. The second condition
  // needs only 56 in German hands during January to March.
  if (eastResources || (GermanHeld(56) && gMonth < 4)) pairs[3] = {59, 73};
  if (!GermanHeld(100) && !GermanHeld(103)) pairs[6].sea = 0;
}

void BalticBlock() {
  // Up to two heavy and two light fleets come from each source, so at most twelve warships are
  // ordered into 96.
  for (const uint32_t from : {66u, 67u, 358u}) SendWarships(96, from);
  Send(96, 358, UNIT_TRANSPORT_FLEET, 1);
  // A zero answer means 345 was not cleared, and no transport is sent into it.
  if (gGermanStepOps.AiClearSeaArea(345, PLAYER_GER, PLAYER_SOV) == 0) return;
  const int32_t n = gGermanStepOps.AiSendUnits(345, 358, PLAYER_GER, UNIT_TRANSPORT_FLEET, 1);
  // The wider search in rings is the fallback: it runs only if 358 supplied nothing and no
  // transport already stands in 345.
  if (n == 0 && UnitsOf(345, UNIT_TRANSPORT_FLEET, PLAYER_GER) == 0) {
    gGermanStepOps.AiGatherInRings(345, PLAYER_GER, UNIT_TRANSPORT_FLEET, 1);
  }
}

void BalticFleetBattle() {
  // The fight for 96 comes first because 96 is also one of the sources for the attack on 345.
  // Afterwards up to two heavy and two light fleets return to 96.
  gGermanStepOps.AttackArea(96, PLAYER_GER, PLAYER_SOV, 0);
  for (const uint32_t from : {66u, 67u, 96u}) SendWarships(345, from);
  gGermanStepOps.AttackArea(345, PLAYER_GER, PLAYER_SOV, 0);
  SendWarships(96, 345);
}

// The nation whose transports keep a port's station: the port's own nation
// when it is Germany or Italy, else Germany (a port taken from another
// nation has no transports of that nation on Germany's side).
uint32_t PortFleetNation(uint32_t port) {
  const uint32_t nation = gAreas[port].nation;
  return nation == AI_NATION_ITALY ? AI_NATION_ITALY : AI_NATION_GERMANY;
}

// One station of the loop: a transport fleet kept in the sea area, the
// Western Allies fought first when they contest it.
void Station(const StationPair& pair) {
  const uint32_t s = pair.sea;
  if (!AiIdFits(s, AiIdKind::Sea) || !AiIdFits(pair.port, AiIdKind::Port)) return;
  // Both globals are set anew for each station, so the operations below work for this port and its
  // fleet nation. They keep these values after the return.
  gAiReturnArea = pair.port;
  gAiNationFilter = PortFleetNation(pair.port);
  WantOf(s, UNIT_TRANSPORT_FLEET) = 1;
  const int32_t w = WaContesting(s);
  // Nothing to do when a transport is on station and no contesting unit is present. With a
  // transport there but w above 0, the fight still goes ahead.
  if (UnitsOf(s, UNIT_TRANSPORT_FLEET, PLAYER_GER) > 0 && w <= 0) return;
  gGermanStepOps.AiFillReachOfType(s, PLAYER_GER, UNIT_TRANSPORT_FLEET);
  if (w > 0) {
    const bool clear = gGermanStepOps.AiClearSeaArea(s, PLAYER_GER, PLAYER_UN) != 0;
    // The count is taken again after the battle, since the operation's own answer is not relied on
    // alone; one remaining contesting unit stops the deployment.
    if (!clear || WaContesting(s) != 0) return;
  } else if (gAreas[s].aiReach[UNIT_TRANSPORT_FLEET][PLAYER_GER] <= 0) {
    return;
  }
  const int32_t m = gGermanStepOps.AiDeployToSeaArea(s, PLAYER_GER, UNIT_TRANSPORT_FLEET, 1);
  WantOf(s, UNIT_TRANSPORT_FLEET) = 1;
  // Only the two Baltic stations have this fallback, a direct send from 66 when the deployment
  // moved nothing.
  if (m < 1 && (s == 96 || s == 345)) Send(s, 66, UNIT_TRANSPORT_FLEET, 1);
}

// One pass of the shuttle: false when the spare supply of the hub ran out.
bool ShuttlePass(uint32_t to, int32_t& budget, bool& moved) {
  uint32_t list[AI_PASS_UNITS];
  const uint32_t n = UnitsInArea(kSupplyHub, list, AI_PASS_UNITS, PLAYER_GER, UNIT_SUPPLY);
  moved = false;
  for (uint32_t i = 0; i < n && budget > 0; ++i) {
    int32_t spare = 0;
    // Measured again before every unit, because each move out of the hub lowers what can be
    // spared. Below 1 the whole shuttle stops, not just this pass.
    SpareSupplyInArea(kSupplyHub, PLAYER_GER, 0, &spare);
    if (spare < 1) return false;
    const uint32_t unit = list[i];
    // Units that already have a task are passed over and do not use up the budget; neither does a
    // refused move.
    if (AiUnitTaskOf(unit) >= 1) continue;
    if (!gGermanStepOps.MoveUnit(unit, kSupplyHub, to, AI_MODE_AUTOMATIC, AI_MOVE_FLAGS, 0)) continue;
    if (!moved) AiReportMovingTo(PLAYER_GER, UNIT_SUPPLY, to, budget);
    moved = true;
    // The unit takes the theatre of its new area, so it counts there and no longer with the hub's.
    gUnits[unit].theatre = gAreas[to].theatre;
    --budget;
  }
  return true;
}

// Up to five supply units from the hub to the area, never those the hub
// must keep.
void SupplyShuttle(uint32_t to) {
  if (!GermanHeld(to) || !AiIdFits(to, AiIdKind::Land)) return;
  int32_t budget = kShuttleBudget;
  bool moved = false;
  if (!ShuttlePass(to, budget, moved)) return;
  // A first pass that moved nothing gets one more; then passes go on while
  // they move (each moves at least one of the five, so they end).
  bool again = !moved;
  // For example, a first pass that moves two units leaves a budget of 3 and earns another pass; if
  // that one moves none, the loop ends.
  while (budget > 0 && (moved || again)) {
    again = false;
    if (!ShuttlePass(to, budget, moved)) return;
  }
  gGermanStepOps.WaitForAnimations(kShuttleWaitMs);
}

void StratTransfer(uint32_t from, uint32_t to) { gGermanStepOps.AiStratTransferForces(PLAYER_GER, from, to); }

// Wants are cleared only for 88 and 89, each just before its own transfer; 90, 91 and 92 are
// transferred with their wants as they stand.
void EasternPullBack() {
  gGermanStepOps.AiClearWantsKeepMilitia(88);
  StratTransfer(88, 67);
  gGermanStepOps.AiClearWantsKeepMilitia(89);
  StratTransfer(89, 67);
  for (const uint32_t from : {90u, 91u, 92u}) StratTransfer(from, 67);
}

// Any one of three signs is enough: both 70 and 343 Soviet, a Soviet attack potential above 4
// against 66, or a Western Allied foothold in 63 or 65 with at least 20 land units. The two areas
// are added, so 12 in 63 and 8 in 65 meet it.
bool WestThreatened() {
  if (HeldBy(70, PLAYER_SOV) && HeldBy(343, PLAYER_SOV)) return true;
  if (gGermanStepOps.AiAttackPotential(66, PLAYER_SOV, 1) > 4) return true;
  const bool waInWest = HeldBy(63, PLAYER_UN) || HeldBy(65, PLAYER_UN);
  const int32_t waLand = UnitsOfTypes(63, UNIT_INFANTRY, UNIT_FLAK, PLAYER_UN) +
                         UnitsOfTypes(65, UNIT_INFANTRY, UNIT_FLAK, PLAYER_UN);
  return waInWest && waLand > 19;
}

}  // namespace

void RegisterGermanSeaControlTables() {
  AiRegisterPlanIdList(&kSeaList);
  AiRegisterPlanIdList(&kPortList);
  AiRegisterPlanIdList(&kLandList);
}

void GermanSeaControl() {
  GermanStepOps& ops = gGermanStepOps;
  gAiNationFilter = AI_NATION_GERMANY;
  // 345 is fought for only once 96 has been cleared.
  if (GermanHeld(103) && ops.AiClearSeaArea(96, PLAYER_GER, PLAYER_SOV) != 0) {
    ops.AiClearSeaArea(345, PLAYER_GER, PLAYER_SOV);
  }
  ops.AiFillReachAtFleets(PLAYER_GER, PLAYER_UN);
  StationPair pairs[kPairCount];
  // The edits go into a local copy, so a station dropped in this call is back in the list at the
  // next.
  std::copy(std::begin(kStations), std::end(kStations), pairs);
  if (GermanHeld(24) || GermanHeld(25)) {
    ops.AiDeployToSeaArea(23, PLAYER_GER, UNIT_SUBMARINE_FLEET, 1);
  } else {
    pairs[5].sea = 0;
  }
  EditStations(pairs);
  // Before war with the Soviet Union the block needs 103 in Soviet hands and a year before 1943;
  // once at war it runs in any year. The fleet battle after it also needs a Soviet fleet in 345.
  if ((HeldBy(103, PLAYER_SOV) && gYear < 1943) || SovietAtWarWithGermany()) BalticBlock();
  if (SovietAtWarWithGermany() && AiCountFleets(345, PLAYER_SOV) > 0) BalticFleetBattle();
  for (const StationPair& pair : pairs) {
    if (pair.sea != 0) Station(pair);
  }
  ops.AiFillGarrisonInTheatre(kSupplyHub, PLAYER_GER, 4);
  // Has to follow the station loop, which overwrites both globals for each station it serves.
  gAiNationFilter = AI_NATION_ITALY;
  gAiReturnArea = kSupplyHub;
  ops.AiClearSeaArea(351, PLAYER_GER, PLAYER_UN);
  ops.AiClearSeaArea(77, PLAYER_GER, PLAYER_UN);
  // 83 is served first and 80 draws on whatever the hub can still spare.
  SupplyShuttle(83);
  SupplyShuttle(80);
}

void GermanFleetDeployment() {
  GermanStepOps& ops = gGermanStepOps;
  gAiNationFilter = AI_NATION_GERMANY;
  if (HeldBy(68, PLAYER_SOV)) {
    EasternPullBack();
    // The transports are ordered into 96 and 345 before the transfer from 100, and only if land
    // units are there to be moved.
    if (GermanLandUnits(100) > 0) {
      ops.AiDeployToSeaArea(96, PLAYER_GER, UNIT_TRANSPORT_FLEET, 1);
      ops.AiDeployToSeaArea(345, PLAYER_GER, UNIT_TRANSPORT_FLEET, 1);
      StratTransfer(100, 67);
    }
    for (const uint32_t from : {73u, 72u, 343u, 70u}) StratTransfer(from, 67);
  } else if (HeldBy(91, PLAYER_SOV) && gYear > 1941) {
    EasternPullBack();
  }
  // Tested after the eastern transfers and independently of them, so one call can pull back on
  // both sides.
  if (!WestThreatened()) return;
  for (const uint32_t a : {57u, 58u, 63u, 62u, 64u, 65u, 97u}) {
    ops.AiClearWantsKeepMilitia(a);
    StratTransfer(a, 66);
  }
  GermanFleetDeploymentWest();
}

void GermanFleetDeploymentWest() {
  GermanStepOps& ops = gGermanStepOps;
  gAiNationFilter = AI_NATION_GERMANY;
  gAiIgnoreTheatre = 1;  // stays set for the steps after this one
  if (GermanHeld(56) && GermanLandUnits(56) > 0) {
    const int32_t m1 = ops.AiDeployToSeaArea(59, PLAYER_GER, UNIT_TRANSPORT_FLEET, 1);
    // 371 is tried only after a transport reached 59. Without both, the forces in 56 go to 58
    // instead, if it is German.
    const int32_t m2 = m1 > 0 ? ops.AiDeployToSeaArea(371, PLAYER_GER, UNIT_TRANSPORT_FLEET, 1) : 0;
    if (m1 > 0 && m2 > 0) {
      StratTransfer(56, 72);
    } else if (GermanHeld(58)) {
      ops.AiTransferForces(PLAYER_GER, 56, 58);
    }
  }
  Send(73, 371, UNIT_TRANSPORT_FLEET, 9);
  Send(73, 59, UNIT_TRANSPORT_FLEET, 9);
  // Warships enter 74 only if it is clear and the two sends above have left no transport behind in
  // 371 or 59.
  if (ops.AiClearSeaArea(74, PLAYER_GER, PLAYER_UN) != 0 && UnitsOf(371, UNIT_TRANSPORT_FLEET, PLAYER_GER) == 0 &&
      UnitsOf(59, UNIT_TRANSPORT_FLEET, PLAYER_GER) == 0) {
    for (const uint32_t t : {UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_SUBMARINE_FLEET}) {
      ops.AiDeployToSeaArea(74, PLAYER_GER, t, kAll);
    }
  }
}

void GermanFleetTo371() {
  GermanStepOps& ops = gGermanStepOps;
  // The core-area operation stands last, so it is not called unless 56 and 58 are both German.
  if (!GermanHeld(56) || !GermanHeld(58) || !ops.GermanClearCoreAreas()) return;
  gAiNationFilter = AI_NATION_GERMANY;
  if (ops.AiClearSeaArea(74, PLAYER_GER, PLAYER_UN) != 0 && ops.AiClearSeaArea(59, PLAYER_GER, PLAYER_UN) != 0) {
    ops.AiClearSeaArea(371, PLAYER_GER, PLAYER_UN);
  }
  // Runs whatever the result of the clearing above, with up to three fleets of each type.
  for (const uint32_t t : {UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_SUBMARINE_FLEET}) {
    ops.AiDeployToSeaArea(371, PLAYER_GER, t, 3);
  }
  // Two supply units are wanted per fleet in 56: three fleets give 6, none gives 0. All wants must
  // be written before the garrison fills that follow.
  WantOf(56, UNIT_SUPPLY) = 2 * AiCountFleets(56, PLAYER_GER);
  for (const uint32_t t : {UNIT_INFANTRY, UNIT_ARTILLERY, UNIT_FLAK, UNIT_FIGHTER, UNIT_TACTICAL_BOMBER}) {
    WantOf(56, t) = 1;
  }
  ops.AiFillGarrison(56, PLAYER_GER, PLAYER_UN, 15);
  ops.AiFillGarrison(56, PLAYER_GER, PLAYER_UN, 2);
}

void GermanFleetTo74() {
  GermanStepOps& ops = gGermanStepOps;
  if (!HeldBy(56, PLAYER_UN)) return;
  gAiNationFilter = AI_NATION_GERMANY;
  if (ops.AiClearSeaArea(74, PLAYER_GER, PLAYER_UN) == 0) return;
  ops.AiDeployToSeaArea(74, PLAYER_GER, UNIT_HEAVY_FLEET, kAll);
  ops.AiDeployToSeaArea(74, PLAYER_GER, UNIT_LIGHT_FLEET, kAll);
  // Type 0 counts all types, so submarines and air cover follow only if something of Germany's
  // side stands in 74.
  if (UnitsOf(74, 0, PLAYER_GER) <= 0) return;
  ops.AiDeployToSeaArea(74, PLAYER_GER, UNIT_SUBMARINE_FLEET, kAll);
  ops.AiFlyUnitsOffCarriers(74, 73, PLAYER_GER, UNIT_FIGHTER, 1);
  ops.AiFlyUnitsOffCarriers(74, 73, PLAYER_GER, UNIT_TACTICAL_BOMBER, 1);
  WantOf(74, UNIT_FIGHTER) = 1;
  WantOf(74, UNIT_TACTICAL_BOMBER) = 1;
}

void GermanCoastalDefence() {
  for (const uint32_t a : {73u, 72u, 62u}) gGermanStepOps.AiCoastalThreatWants(a, PLAYER_GER, PLAYER_UN);
  // The first three areas are handled all year; January to March stop here.
  if (gMonth < 4) return;
  for (const uint32_t a : {67u, 66u, 97u, 65u, 63u}) gGermanStepOps.AiCoastalThreatWants(a, PLAYER_GER, PLAYER_UN);
}

void GermanFleetAirCover() {
  for (const uint32_t t : {UNIT_TACTICAL_BOMBER, UNIT_FIGHTER}) {
    // The fleet count is read again for each type, and with no fleet in 74 nothing flies.
    if (AiCountFleets(74, PLAYER_GER) > 0) gGermanStepOps.AiFlyUnits(74, 73, PLAYER_GER, t, 1);
  }
}

bool GermanAirAndSupplyAt56() {
  return GermanHeld(56) && UnitsOfTypes(56, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER, PLAYER_GER) >= 1 &&
         UnitsOf(56, UNIT_SUPPLY, PLAYER_GER) > 0;
}
