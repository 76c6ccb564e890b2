/*
 * Lands, attacks and regroups Western Allied forces on the coasts of western and southern Europe,
 * one public step per group of targets. A seaborne step checks who owns the areas round it, then
 * Prepare sets up and strikes, and Land attacks and reads the target's owner to learn whether it
 * worked. Constant Invasion rows hold the settings of each landing, and PortList tables the
 * shipping rows used after a success. The step for 72 and 73 walks a small state machine instead.
 * Filters, steering areas and garrison wants are global, so a value left by one step stays until
 * another overwrites it.
 */
#include "ai/westernallies/europe/invasions.h"

#include <iterator>

#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/westernallies/europe/europe_operations.h"
#include "ai/westernallies/landing/landing_plan.h"
#include "ai/westernallies/wa_counts.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "rules/economy/research.h"

namespace {

using wa::Own;
using wa::Units;
using wa::W;

#define WA_LIST(name, ids, kind) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), kind}

constexpr uint32_t WA = PLAYER_UN;
constexpr uint32_t GER = PLAYER_GER;
constexpr uint32_t kItalianNation = 3;
constexpr uint32_t kReturnArea = 318;

WaEuropeOperations& Ops() { return gWaEuropeOperations; }

// --- The reinforcement lists: port, the landing sea beside the target, the
// port's own sea.
struct PortList {
  // The three lists are parallel: one row index picks the port, its landing sea and its port sea,
  // so an entry added to one needs a partner in the others.
  AiPlanIdList ports;
  AiPlanIdList landingSeas;
  AiPlanIdList portSeas;
};

// Row 2 of the 58 tables reads: ship from port 25, leave through sea 26, land over sea 27.
constexpr uint16_t kPorts58[] = {53, 56, 25, 318, 317, 319};
constexpr uint16_t kLanding58[] = {27, 27, 27, 27, 27, 27};
constexpr uint16_t kPortSeas58[] = {27, 27, 26, 320, 320, 2};
constexpr uint16_t kPorts62[] = {50, 51, 53, 56, 25, 318, 317, 319};
// Every ship for southern France lands over 59, its only sea.
constexpr uint16_t kLanding62[] = {59, 59, 59, 59, 59, 59, 59, 59};
constexpr uint16_t kPortSeas62[] = {59, 371, 371, 27, 26, 320, 320, 2};
constexpr uint16_t kPorts73[] = {50, 56, 25, 318, 317, 319};
constexpr uint16_t kLanding73[] = {74, 74, 74, 74, 74, 74};
constexpr uint16_t kPortSeas73[] = {74, 27, 26, 320, 320, 2};
constexpr uint16_t kPorts63[] = {50, 56, 25, 318, 317, 319};
constexpr uint16_t kLanding63[] = {26, 26, 26, 26, 26, 26};
constexpr uint16_t kPortSeas63[] = {59, 27, 26, 320, 320, 2};
constexpr uint16_t kLanding65[] = {23, 23, 23, 23, 23, 23};
constexpr uint16_t kBridgeSources73[] = {50, 80, 56, 318, 317, 25};

#define WA_PORTS(name, p, l, s)                                                                   \
  PortList {                                                                                      \
    WA_LIST(name ": ports", p, AiIdKind::Port), WA_LIST(name ": landing seas", l, AiIdKind::Sea), \
        WA_LIST(name ": port seas", s, AiIdKind::Sea)                                             \
  }

const PortList kList58 = WA_PORTS("Western Allied reinforcements of 58 and 57", kPorts58, kLanding58, kPortSeas58);
const PortList kList62 = WA_PORTS("Western Allied reinforcements of 62", kPorts62, kLanding62, kPortSeas62);
const PortList kList73 = WA_PORTS("Western Allied reinforcements of 73", kPorts73, kLanding73, kPortSeas73);
const PortList kList63 = WA_PORTS("Western Allied reinforcements of 63", kPorts63, kLanding63, kPortSeas63);
// Shares ports and port seas with 63 and differs in its landing sea, so a change to kPorts63 moves
// both targets.
const PortList kList65 = WA_PORTS("Western Allied reinforcements of 65", kPorts63, kLanding65, kPortSeas63);
const AiPlanIdList kBridge73 = WA_LIST("Western Allied convoy sources to 73", kBridgeSources73, AiIdKind::Land);

// One unusable id drops its whole row; the other rows of the table still ship.
bool Usable(const PortList& l, uint32_t row) {
  return AiPlanIdUsable(l.ports, row) && AiPlanIdUsable(l.landingSeas, row) && AiPlanIdUsable(l.portSeas, row);
}

// --- Small reads ------------------------------------------------------------------

bool Clear(uint32_t sea) { return Ops().AiClearSeaArea(sea, WA, GER) != 0; }
bool Task(uint32_t area) { return IsMapArea(area) && gAiTransportTasks[area].task != 0; }
int32_t G(uint32_t area, uint32_t type) { return Units(area, GER, type); }
void ClearFilters() {
  gAiTheatreFilter = 0;
  gAiNationFilter = 0;
}
void Want(uint32_t area, uint32_t type, int32_t n) { SetAiGarrisonWant(area, type, n); }
// Reads the infantry want back, so the caller has to write infantry first. Halving rounds down: 9
// infantry give 4 artillery.
void SetArtilleryToHalfInfantry(uint32_t area) {
  Want(area, UNIT_ARTILLERY, AiGarrisonWant(area, UNIT_INFANTRY) / 2);
}
bool InEarlyMonths() { return gMonth >= 1 && gMonth <= 3; }

// --- The invasion pattern ------------------------------------------------------------

enum class Strike : uint8_t { None, Sequence, PreInvasion };
enum class Release : uint8_t { All, Near27 };

struct Invasion {
  uint32_t target;
  // Transports and escorts gather in this sea, and the attack is planned from it.
  uint32_t sea;
  uint32_t staging;
  uint32_t focus;
  Strike strike;
  // Read for Strike::PreInvasion; rows with another strike kind carry 0.
  uint32_t strikeBase;
  Release release;
  int32_t fleets;
  const PortList* ports;
};

constexpr Invasion k58 = {58, 27, 53, 27, Strike::Sequence, 0, Release::Near27, 3, &kList58};
// WaInvadeAreas58And57 sets this row's steering areas itself and goes straight to Land, so 57 gets
// no strike of its own.
constexpr Invasion k57 = {57, 27, 53, 27, Strike::None, 0, Release::All, 3, &kList58};
constexpr Invasion k62 = {62, 59, 50, 27, Strike::PreInvasion, 50, Release::All, 3, &kList62};
constexpr Invasion k73 = {73, 74, 50, 27, Strike::PreInvasion, 50, Release::All, 3, &kList73};
constexpr Invasion k63 = {63, 26, 25, 21, Strike::PreInvasion, 25, Release::All, 4, &kList63};

// Steps 1-3: reach, steering areas, strikes.
void Prepare(const Invasion& v) {
  Ops().AiFillReachLandAir(v.target, WA, GER);
  gAiStagingArea = v.staging;
  gAiReturnArea = kReturnArea;
  gAiFocusArea = v.focus;
  // Reach and steering areas are set whoever owns the target; the strikes alone depend on being at
  // war with its owner.
  if (!WaEnemyHeld(v.target)) return;
  if (v.strike == Strike::Sequence) Ops().AiAirStrikeSequence(v.target, WA);
  if (v.strike == Strike::PreInvasion) Ops().AiPreInvasionStrikes(v.strikeBase, v.target, WA, GER);
}

void Reinforce(uint32_t target, const PortList& list) {
  for (uint32_t row = 0; row < list.ports.count; ++row) {
    if (!Usable(list, row)) continue;
    Ops().AiAmphibiousMove(target, list.ports.ids[row], list.landingSeas.ids[row], list.portSeas.ids[row], WA, GER);
  }
}

using AfterTaking = void (*)();

// Steps 4-7; true when the target was taken.
bool Land(const Invasion& v, int32_t factor, AfterTaking after = nullptr) {
  // Tested before any transport is released, so a landing that can't go ahead leaves the shipping
  // where it is.
  if (factor < 1 || !WaEnemyHeld(v.target)) return false;
  if (v.release == Release::Near27) {
    Ops().AiReleaseTransportsNear(WA, 27, 15);
  } else {
    Ops().AiReleaseAllTransports(WA);
  }
  // With a transport capacity of 4 the factor is 3, so 5 German land units call for 15 transports.
  // An empty target gives 0, which is raised to 1 so that something still sails.
  const int32_t need = factor * AiCountLand(v.target, GER);
  Ops().AiCollectTransports(v.sea, need < 1 ? 1 : need);
  Ops().AiDeployToSeaArea(v.sea, WA, UNIT_HEAVY_FLEET, v.fleets);
  Ops().AiDeployToSeaArea(v.sea, WA, UNIT_LIGHT_FLEET, v.fleets);
  Ops().AiPlanAttack(v.target, WA, v.sea);
  // The attack's result is read from the target's new owner.
  if (Own(v.target) != WA) return false;
  // The hook runs ahead of Reinforce so that it can ready the sea the shipments cross.
  if (after != nullptr) after();
  Reinforce(v.target, *v.ports);
  Ops().AiComputeGarrisonNeeds(v.target, WA, GER);
  // Works on the wants just computed, so these two calls can't be swapped.
  Ops().AiTripleGarrisonWant(v.target);
  return true;
}

}  // namespace

// The division rounds down: capacity 5 gives 2, and capacity 13 gives 0, which is raised to 1. The
// early return also keeps 0 out of the divisor.
int32_t WaTransportFactor() {
  const int32_t capacity = GetUnitLevel(WA, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY);
  if (capacity < 1) return 0;
  const int32_t k = 12 / capacity;
  return k < 1 ? 1 : k;
}

// Hands over addresses, which stay good because the lists live at namespace scope. A new list has
// to be added here too.
void WaRegisterInvasionTables() {
  for (const PortList* l : {&kList58, &kList62, &kList73, &kList63, &kList65}) {
    AiRegisterPlanIdList(&l->ports);
    AiRegisterPlanIdList(&l->landingSeas);
    AiRegisterPlanIdList(&l->portSeas);
  }
  AiRegisterPlanIdList(&kBridge73);
}

// --- Spain and Portugal ------------------------------------------------------------------

namespace {

// The garrison that holds 57 against Spain (or 58 against France, once
// Spain has fallen), from the German units facing it.
void FillAgainstSpain() {
  // Read after the caller's assault, so a 58 that has just fallen becomes the garrisoned area and
  // is sized against 63.
  const bool fallen = Own(58) == WA;
  const uint32_t row = fallen ? 58 : 57;
  const uint32_t facing = fallen ? 63 : 58;
  auto g = [&](uint32_t t) { return G(facing, t); };
  Want(row, UNIT_FIGHTER, g(UNIT_FIGHTER) + 2);
  Want(row, UNIT_TACTICAL_BOMBER, g(UNIT_FLAK) + g(UNIT_HEAVY_BOMBER) + g(UNIT_TACTICAL_BOMBER) + g(UNIT_ARTILLERY) + 2);
  // Facing 3 infantry and 1 armor this wants 4 + 8 = 12 infantry, and the artillery want set
  // further down becomes 6.
  Want(row, UNIT_INFANTRY, g(UNIT_ARMOR) + g(UNIT_MILITIA) + g(UNIT_INFANTRY) + 8);
  Want(row, UNIT_ARMOR, 2);
  Want(row, UNIT_FLAK, 2);
  Want(row, UNIT_SUPPLY, 25);
  Want(row, UNIT_MILITIA, 1);
  SetArtilleryToHalfInfantry(row);
  Ops().AiFillGarrison(row, WA, GER, 15);
}

void FillStaging53() {
  auto g = [](uint32_t t) { return G(58, t); };
  Want(53, UNIT_FIGHTER, g(UNIT_FIGHTER) + 1);
  Want(53, UNIT_TACTICAL_BOMBER, g(UNIT_TACTICAL_BOMBER) + g(UNIT_ARTILLERY) + g(UNIT_HEAVY_BOMBER) + g(UNIT_FLAK) + 2);
  Want(53, UNIT_INFANTRY, g(UNIT_INFANTRY) + g(UNIT_ARMOR) + g(UNIT_MILITIA) + 2);
  Want(53, UNIT_ARMOR, 1);
  Want(53, UNIT_SUPPLY, 25);
  SetArtilleryToHalfInfantry(53);
  Ops().AiFillGarrison(53, WA, GER, 15);
}

}  // namespace

// With 57 in hand, 58 is assaulted directly and the sea route is left alone. Otherwise the step
// works from 53 over sea 27: a landing in 58, from 1943 one in 57 if that failed, then a build-up
// of 53 unless 57 was taken.
void WaInvadeAreas58And57() {
  if (Own(63) == WA) return;
  ClearFilters();
  const int32_t k = WaTransportFactor();
  if (Own(57) == WA && Own(58) == GER) {
    if (WaEnemyHeld(58)) Ops().AiAssaultArea(58, WA);
    FillAgainstSpain();
    return;
  }
  if (Own(53) != WA || Own(58) != GER || !Task(27) || !Clear(27)) return;
  Prepare(k58);
  if (Clear(27)) Land(k58, k);
  // Own(58) tells whether the landing above worked, so its return value isn't needed.
  if (Clear(27) && gYear > 1942 && Task(27) && Own(57) != WA && Own(58) != WA) {
    // Portugal is staged from Morocco whether or not Spain was tried.
    gAiStagingArea = k57.staging;
    gAiReturnArea = kReturnArea;
    gAiFocusArea = k57.focus;
    if (Land(k57, k)) return;
  }
  FillStaging53();
}

// --- Southern France -------------------------------------------------------------------------

void WaInvadeArea62() {
  // Open from 1942 to the end of 1943, and from 1944 on in January to March alone.
  if (gYear < 1942 || (gYear >= 1944 && !InEarlyMonths())) return;
  if (Own(63) == WA || Own(58) == GER) return;
  const int32_t k = WaTransportFactor();
  ClearFilters();
  if (Own(56) != WA || Own(50) != WA || Own(62) != GER || Own(72) != GER || Own(73) != GER) return;
  if (!Task(371) || !Clear(371) || !Clear(59) || AiGroupLandStrength(GER) >= 1) return;
  Prepare(k62);
  // Every port row for 62 lands over 59, so the hook puts a transport fleet there before Reinforce
  // ships.
  Land(k62, k, [] {
    Ops().AiClearWantsKeepMilitia(50);
    Ops().AiDeployToSeaArea(59, WA, UNIT_TRANSPORT_FLEET, 1);
  });
}

// --- Southern Italy ----------------------------------------------------------------------------

namespace {

// Fills 50 in two passes: fighters and carrier air groups are written and filled before the new
// wants for bombers, ground troops and supply, which gives air cover the first call.
void FillStaging50() {
  if (gYear == 1942 || gYear == 1943) Ops().WaConvoysTo317And56(2);
  Want(50, UNIT_FIGHTER, G(73, UNIT_FIGHTER) + G(74, UNIT_FIGHTER) + G(74, UNIT_TACTICAL_BOMBER) +
                             G(74, UNIT_HEAVY_BOMBER) + 1);
  Want(50, UNIT_CARRIER_AIRGROUP, 2);
  Ops().AiFillGarrison(50, WA, GER, 18);
  Want(50, UNIT_TACTICAL_BOMBER,
       G(73, UNIT_ARTILLERY) + G(73, UNIT_TACTICAL_BOMBER) + G(73, UNIT_HEAVY_BOMBER) + G(73, UNIT_FLAK) + 2);
  Want(50, UNIT_INFANTRY, G(73, UNIT_INFANTRY) + G(73, UNIT_ARMOR) + G(73, UNIT_MILITIA) + 4);
  Want(50, UNIT_SUPPLY, 30);
  Want(50, UNIT_ARMOR, 2);
  SetArtilleryToHalfInfantry(50);
  Ops().AiFillGarrison(50, WA, GER, 18);
}

void Occupy(uint32_t area) {
  if (WaEnemyHeld(area)) Ops().AiOccupyEmptyArea(area, WA);
}

// The follow-up after the landing (or its failed guards); false when the
// step ends here.
bool FollowUp73() {
  // The assault on 72 doesn't depend on 56; everything after it does.
  if (WaEnemyHeld(72)) Ops().AiAssaultArea(72, WA);
  if (Own(56) != WA) return false;
  gAiFocusArea = 56;
  // The seas nest: 72 and 62 need 59 clear, while 73 and 75 need 59 and 74.
  if (Clear(59)) {
    Occupy(72);
    if (Own(62) == GER) {
      if (WaEnemyHeld(62)) Ops().AiAirStrikeOnArea(62, WA);
      Occupy(62);
    }
    if (Clear(74)) {
      Occupy(73);
      Occupy(75);
    }
  }
  return true;
}

}  // namespace

void WaInvadeArea73() {
  if (gYear >= 1944 && !InEarlyMonths()) return;
  if (gNations[kItalianNation].atWar[WA] == 0) return;
  if (Own(58) == GER || Own(72) == WA || Own(62) == WA) return;
  const int32_t k = WaTransportFactor();
  ClearFilters();
  // When this test fails the landing is skipped, yet FollowUp73 still runs.
  if (Own(56) == WA && Own(50) == WA && Own(73) == GER && Own(72) == GER) {
    // Only the sea off Sicily holds out: build up the staging area.
    if (AiGroupLandStrength(GER) < 1 && Clear(371) && Clear(59) && !Clear(74)) {
      FillStaging50();
      return;
    }
    if (Clear(371) && Clear(59) && Task(59) && Clear(74)) {
      Prepare(k73);
      if (Clear(74)) Land(k73, k);
    }
  }
  // From 1944 the landing and follow-up may still run in the early months, but this last build-up
  // is skipped.
  if (!FollowUp73() || gYear >= 1944) return;
  FillStaging50();
}

// --- The Channel coast ---------------------------------------------------------------------

namespace {

// AiSendUnits names the destination first and AiTransferForces the source first, so both kinds of
// call here bring units to 25.
void WithdrawFrom73() {
  Ops().AiComputeGarrisonNeeds(73, WA, GER);
  Ops().AiConvoyRouteRetry(WA, 26, 74, 40, false, 12, 5);
  Ops().ClearLaidRoute(26, 74);
  Ops().AiSendUnits(25, 73, WA, UNIT_TACTICAL_BOMBER, 1);
  Ops().AiSendUnits(25, 73, WA, UNIT_FIGHTER, 1);
  Ops().AiTransferForces(WA, 50, 25);
  Ops().AiStratTransferSurplus(WA, 73, 25);
}

// The gathering at 25 before the invasion; false when the step ends at once.
bool GatherAt25() {
  // A strong 56 decides the matter: this branch returns true with or without a transport task in
  // 27, and 50 isn't looked at.
  if (AiLandAirPower(56, WA) > 9) {
    if (!Task(27)) return true;
    if (Own(57) == WA) Ops().AiTransferForces(WA, 57, 25);
    for (uint32_t from : {56u, 55u, 53u}) Ops().AiTransferForces(WA, from, 25);
    return true;
  }
  if (AiLandAirPower(50, WA) > 9 && Clear(371) && Clear(59)) {
    // The one way to false: 50 is strong and both seas are clear, but 59 has no transport task.
    // The caller then ends the step, FillHome25 included.
    if (!Task(59)) return false;
    Ops().AiTransferForcesWithType(WA, 50, 25, UNIT_TACTICAL_BOMBER);
  }
  return true;
}

// Unlike Land, this lets AiAttackFromStaging find where to attack from; below 1 means none was
// found and nothing is planned. It passes on gAiReturnArea, so the caller has to set that first.
void Invade65() {
  if (!WaEnemyHeld(65)) return;
  Ops().AiAirStrikeSequence(65, WA);
  Ops().ClearLaidRoute(21, 23);
  const uint32_t staging = Ops().AiAttackFromStaging(65, WA, GER, gAiReturnArea);
  if (staging < 1) return;
  Ops().AiPlanAttack(65, WA, staging);
  if (Own(65) != WA) return;
  Reinforce(65, kList65);
  Ops().AiComputeGarrisonNeeds(65, WA, GER);
  // Five types are doubled in place of Land's tripling; other wants keep their computed size.
  for (uint32_t t : {UNIT_INFANTRY, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_TACTICAL_BOMBER, UNIT_FIGHTER}) {
    Want(65, t, 2 * AiGarrisonWant(65, t));
  }
}

void FillHome25() {
  if (Own(62) == WA || Own(63) == WA || Own(65) == WA || gYear <= 1943) return;
  Ops().WaConvoysTo25And99(2);
  // Against 6 German combat units in 63 this wants 14 infantry, and then 7 artillery.
  Want(25, UNIT_INFANTRY, 2 * AiCountLandCombat(63, GER) + 2);
  Want(25, UNIT_ARMOR, 4);
  Want(25, UNIT_TACTICAL_BOMBER, 6);
  Want(25, UNIT_FIGHTER, AiCountAir(63, GER) + 1);
  SetArtilleryToHalfInfantry(25);
  Ops().AiFillGarrison(25, WA, GER, 18);
}

}  // namespace

void WaInvadeAreas63And65() {
  ClearFilters();
  const int32_t k = WaTransportFactor();
  if (gYear >= 1944) Ops().WaConvoysTo25And99(2);
  // Stands ahead of the 1944 test, so 25 is stocked in earlier years too.
  if (W(25, UNIT_SUPPLY) < 50) Ops().AiSendUnits(25, 318, WA, UNIT_SUPPLY, 50);
  if (gYear < 1944) return;
  if (Own(25) == WA && Own(24) == WA && Own(63) == GER && Own(65) == GER) {
    if (Own(73) == WA && W(73, UNIT_TACTICAL_BOMBER) > 0 && gMonth < 6) WithdrawFrom73();
    if (gMonth <= 5 && gYear < 1945 && !GatherAt25()) return;
    Ops().AiFillReachLandAir(63, WA, GER);
    Ops().AiFillReachLandAir(65, WA, GER);
    gAiStagingArea = k63.staging;
    gAiReturnArea = kReturnArea;
    gAiFocusArea = k63.focus;
    if (WaEnemyHeld(63)) Ops().AiPreInvasionStrikes(25, 63, WA, GER);
    // 63 waits until April, but 65 has no month limit: from January to March this line does
    // nothing and Invade65 is tried at once.
    if (Clear(26) && gMonth > 3 && Task(21)) Land(k63, k);
    if (Own(63) != WA && Own(65) != WA) Invade65();
  }
  FillHome25();
}

// --- Gibraltar --------------------------------------------------------------------------------

void WaAttackArea56() {
  if (Own(55) != WA || Own(56) != GER || gYear >= 1944 || !WaEnemyHeld(56)) return;
  gAiReturnArea = 25;
  gAiStagingArea = 55;
  gAiFocusArea = 27;
  Ops().AiAirStrikeOnArea(56, WA);
  uint32_t staging = Ops().AiAttackFromStaging(56, WA, GER, 25);
  // A second try needs more than four times the German strength and no German artillery in 56:
  // against 10 we need at least 41. Transports are released first so that the new search can use
  // them.
  if (staging < 1) {
    const int32_t ours = AiLandPower(55, WA) + AiAirLandPower(55, WA);
    const int32_t theirs = AiLandPower(56, GER) + AiAirLandPower(56, GER);
    if (ours > 4 * theirs && G(56, UNIT_ARTILLERY) == 0) {
      Ops().AiReleaseAllTransports(WA);
      staging = Ops().AiAttackFromStaging(56, WA, GER, 25);
    }
  }
  if (staging < 1) return;
  Ops().AiPlanAttack(56, WA, staging);
  if (Own(56) != WA) return;
  Ops().AiTransferForces(WA, 53, 56);
  Ops().AiTransferForces(WA, 55, 56);
}

// --- Northern and southern Italy ------------------------------------------------------------

namespace {

// States of the walk in WaAttack72And73: A pulls back from 73, B sorts by owner, C deals with 72,
// D moves forces north, E bridges more into 73.
enum class Block : uint8_t { A, B, C, D, E, End };

bool Ours(uint32_t area) { return Own(area) == WA; }
bool Soviet(uint32_t area) { return Own(area) == PLAYER_SOV; }

// More than a lookup: with 72 and 73 ours and 70 Soviet it also sends the forces of 73 to 25
// before answering B.
Block First(bool early) {
  if (Ours(73) && Soviet(72)) return Block::A;
  if (Ours(72) && Soviet(70)) {
    if (!Ours(73)) return Block::C;
    Ops().AiTransferForces(WA, 73, 25);
    return Block::B;
  }
  if (!Ours(73)) return Block::E;
  return early ? Block::D : Block::A;
}

// While 72 isn't ours, 73 keeps its garrison and gives up one tactical bomber; once 72 is ours,
// its forces go to 25.
Block PullBackFrom73() {
  if (!Ours(72)) {
    Ops().AiComputeGarrisonNeeds(73, WA, GER);
    Ops().AiSendUnits(25, 73, WA, UNIT_TACTICAL_BOMBER, 1);
  } else {
    Ops().AiTransferForces(WA, 73, 25);
  }
  return Block::B;
}

Block AfterPullBack() {
  if (Ours(72)) return Block::C;
  return Ours(73) ? Block::D : Block::E;
}

void Hold72() {
  Ops().AiComputeGarrisonNeeds(72, WA, GER);
  Ops().AiAmphibiousMove(25, 72, 26, 74, WA, GER);
}

// Brings troops and bombers from 72 back to 25. With the Soviets in 70 the way on is closed, so
// forces also go through 62 to 64, or to 63 when 64 isn't ours; if 62 is German, Hold72 ships
// again.
Block HoldNorth() {
  Hold72();
  Ops().AiSendUnits(25, 72, WA, UNIT_TACTICAL_BOMBER, 10);
  if (Ours(72) && Soviet(70)) {
    if (Own(62) != GER) {
      Ops().AiTransferForces(WA, 72, 62);
      if (Ours(64) || Ours(63)) Ops().AiTransferForces(WA, 62, Ours(64) ? 64 : 63);
    } else {
      Hold72();
    }
  }
  return Ours(73) ? Block::D : Block::E;
}

// Passes forces along 73, 72 and 70; the second link opens only when 70 and 62 are ours and 88
// isn't German.
Block MoveNorth() {
  if (Ours(72)) {
    Ops().AiTransferForces(WA, 73, 72);
    if (Ours(72) && Ours(70) && Own(88) != GER && Ours(62)) {
      Ops().AiTransferForces(WA, 72, 70);
      if (Ours(63) || Ours(65)) Ops().AiTransferForces(WA, 62, 64);
    }
  }
  if (!Ours(73)) return Block::E;
  return Soviet(72) ? Block::End : Block::E;
}

void BridgeInto73(bool early) {
  if (Ours(72) && Soviet(70)) return;
  if (!early || !Ours(73) || Own(72) != GER || !Clear(74)) return;
  for (uint32_t row = 0; row < kBridge73.count; ++row) {
    if (!AiPlanIdUsable(kBridge73, row)) continue;
    const uint32_t source = kBridge73.ids[row];
    const uint32_t departure = WaDepartureSea(source, 73);
    // A source with German land forces next to it keeps its troops.
    if (!Ours(source) || Ops().AiHasAdjacentLandForces(source, GER)) continue;
    if (departure < 1 || !Clear(departure)) continue;
    if (WaConvoyBridge(departure, 74) > 0) Ops().AiTransferForces(WA, source, 73);
  }
}

}  // namespace

void WaAttack72And73() {
  // Worked out once, before the attack on 72, so First and BridgeInto73 judge by the same answer.
  const bool early = gAiPosture[WA] <= 75 && !Ours(63) && gYear < 1944;
  ClearFilters();
  if (Ours(73) && Own(72) == GER && WaEnemyHeld(72)) Ops().AiAttackArea(72, WA);
  // Chosen after the attack, so a 72 taken just now counts as ours. With 73 ours and 72 still
  // German the walk is D, E while early holds, and A, B, D, E otherwise.
  Block b = First(early);
  // The blocks only ever lead forward (A, B, C, D, E), so the walk ends.
  while (b != Block::End) {
    switch (b) {
      case Block::A: b = PullBackFrom73(); break;
      case Block::B: b = AfterPullBack(); break;
      case Block::C: b = HoldNorth(); break;
      case Block::D: b = MoveNorth(); break;
      case Block::E:
        BridgeInto73(early);
        b = Block::End;
        break;
      case Block::End: break;
    }
  }
}
