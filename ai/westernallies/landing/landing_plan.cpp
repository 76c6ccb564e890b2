/*
 * Moves Western Allied units along a fixed table of routes and prepares and launches invasions.
 * The landing plan tries each row in turn, testing ownership, pressure on the source and the
 * landing sea before it chooses a convoy bridge or an amphibious move. The two prepare functions
 * work out what an objective needs, gather the shortfall into a staging area and record the same
 * needs as garrison wants there. The small assault works the other way round: it checks that the
 * target can be emptied from the air and both seas cleared, and only then sends its two units. The
 * functions communicate through the shared map state, so counts are read again after calls that
 * may change them.
 */
#include "ai/westernallies/landing/landing_plan.h"

#include <iterator>

#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/westernallies/europe/europe_operations.h"
#include "ai/westernallies/europe/invasions.h"
#include "ai/westernallies/wa_counts.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "rules/movement/transport.h"
#include "rules/war_end/surrender.h"

namespace {

using wa::Own;
using wa::Units;
using wa::W;

// The count comes from the array itself, so ids must be a real array; std::size does not compile
// for a pointer.
#define WA_LIST(name, ids, kind) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), kind}

// The routes in walking order: target, source, landing sea beside the target.
constexpr uint16_t kTargets[] = {66, 65, 63, 63, 63, 58, 58, 25, 73, 73, 65, 25, 58, 72, 58, 58, 56,
                                 65, 66, 73, 73, 73, 73, 65, 63, 65, 63, 73, 62, 65, 62, 62, 62, 62,
                                 62, 62, 73, 73, 57, 57, 58, 58, 56, 56, 25, 73, 73, 73, 63, 63, 63};
// The three arrays are read by the same index: row 0 runs from 25 to 66 through sea 357, row 2
// from 50 to 63 through 26. An entry inserted or moved in one must be inserted or moved in all
// three.
constexpr uint16_t kSources[] = {25,  25,  50,  25,  24, 80, 25, 318, 50, 318, 24, 317, 318, 318, 50, 318, 318,
                                 25,  318, 356, 49,  48, 80, 319, 319, 56, 56, 56,  50,  50,  50, 56, 25,  80,
                                 318, 317, 25,  317, 55, 53, 53,  55,  55, 53, 57,  87,  88,  90, 99, 98,  100};
constexpr uint16_t kSeas[] = {357, 23, 26, 26, 26, 59, 26, 21, 74, 74, 23, 21, 59, 59, 59, 27, 371,
                              23,  357, 74, 74, 74, 74, 23, 26, 23, 26, 74, 59, 23, 59, 59, 59, 59,
                              59,  59,  74, 74, 27, 27, 27, 27, 371, 371, 21, 74, 74, 74, 26, 26, 26};
// Catches a row added to one array alone, but not entries swapped within an array of the right
// length.
static_assert(std::size(kTargets) == kWaLandingRouteCount && std::size(kSources) == kWaLandingRouteCount &&
              std::size(kSeas) == kWaLandingRouteCount);

// The second walk gives early rows another try after later ones have run: row 0 leaves 25 before
// row 7 sends forces from 318 into 25.
constexpr uint32_t kWalks = 2;
// A source with German land forces beside it is used only above this estimate: 60 keeps its units
// at home, 61 lets them go.
constexpr int32_t kSafeEstimate = 60;
constexpr uint32_t kSpain = 58;
constexpr uint32_t kHome = 25;
constexpr uint32_t kSovietNation = 8;

WaEuropeOperations& Ops() { return gWaEuropeOperations; }

bool GermanyIn() { return IsPlayerOut(PLAYER_GER) == 0; }
bool Clear(uint32_t sea, uint32_t enemy) { return Ops().AiClearSeaArea(sea, PLAYER_UN, enemy) != 0; }

// The scratch list the convoy moves fill; the plan never reads it.
ConvoyUnitList gScratch{};


// The source decides as much as the target: 50 to 63 is bridged, while 24 to 63 goes by amphibious
// move. Area 73 is bridged from any source but 25.
bool ConvoyRoute(uint32_t target, uint32_t source) {
  if (target == 73) return source != kHome;
  return (target == 63 || target == 62 || target == 65) && (source == 50 || source == 56);
}

}  // namespace

uint32_t WaDepartureSea(uint32_t source, uint32_t target) {
  const uint32_t d = AiSeaNeighbourToward(source, target, PLAYER_UN);
  return (gYear < 1944 && d == 26) ? 27 : d;
}

// Filled by position, so the order must stay destinations, sources, seas. The extern declaration
// in the header gives this const its external linkage.
const WaRouteTable kWaLandingRoutes = {
    WA_LIST("Western Allied landing routes: targets", kTargets, AiIdKind::Land),
    WA_LIST("Western Allied landing routes: sources", kSources, AiIdKind::Land),
    WA_LIST("Western Allied landing routes: seas", kSeas, AiIdKind::Sea),
};

void WaRegisterLandingTables() {
  for (const AiPlanIdList* list : {&kWaLandingRoutes.destinations, &kWaLandingRoutes.sources, &kWaLandingRoutes.seas}) {
    AiRegisterPlanIdList(list);
  }
  WaRegisterInvasionTables();
}

// Tries the large lift over the short range first, then the small lift over the longer range, so
// the second call is made only when the first answers below 1.
int32_t WaConvoyBridge(uint32_t departure, uint32_t landing) {
  if (departure < 1 || landing < 1) return 0;  // never a route (or a clear) from area 0
  int32_t r = Ops().MoveTransportsBySea(PLAYER_UN, departure, landing, 25, false, 12, false, &gScratch);
  // Cleared before the result is tested, so a failed first try leaves no laid route behind when
  // the second one starts.
  Ops().ClearLaidRoute(departure, landing);
  if (r < 1) {
    r = Ops().MoveTransportsBySea(PLAYER_UN, departure, landing, 5, false, 15, false, &gScratch);
    Ops().ClearLaidRoute(departure, landing);
  }
  return r;
}

namespace {

// The destination comes first in these calls, so everything here flows into 25. The land forces of
// 50 stay where they are once 73 is ours, since 50 is a source for 73 in the route table.
void PullBackTo25() {
  Ops().AiSendUnits(kHome, 50, PLAYER_UN, UNIT_TACTICAL_BOMBER, 10);
  Ops().AiSendUnits(kHome, 50, PLAYER_UN, UNIT_FIGHTER, 10);
  Ops().AiAmphibiousMove(kHome, 56, 26, 371, PLAYER_UN, PLAYER_GER);
  Ops().AiAmphibiousMove(kHome, 53, 26, 27, PLAYER_UN, PLAYER_GER);
  if (Own(73) != PLAYER_UN) Ops().AiAmphibiousMove(kHome, 50, 26, 27, PLAYER_UN, PLAYER_GER);
}

// Does nothing unless both ends are ours, which makes this reinforcement and not assault: a route
// opens once its target has been taken and closes when either end is lost.
void RunRoute(uint32_t row) {
  const uint32_t target = kTargets[row];
  const uint32_t source = kSources[row];
  const uint32_t sea = kSeas[row];
  if (!WaRowUsable(kWaLandingRoutes, row)) return;
  if (Own(target) != PLAYER_UN || Own(source) != PLAYER_UN) return;
  if (Ops().AiHasAdjacentLandForces(source, PLAYER_GER) && Ops().AiAttackPotential(source, PLAYER_GER, 1) <= kSafeEstimate) return;
  const uint32_t departure = WaDepartureSea(source, target);
  // Area 56 is not fed while 58 is neutral; in any other hands the route stays open.
  if (target == 56 && Own(kSpain) == PLAYER_NEU) return;
  if (target != 56 && ConvoyRoute(target, source)) {
    if (departure < 1 || !Clear(sea, PLAYER_GER)) return;
    // The land transfer depends on the bridge, so no units are ordered across when neither lift
    // was served.
    if (WaConvoyBridge(departure, sea) > 0) Ops().AiTransferForces(PLAYER_UN, source, target);
    return;
  }
  if (Clear(sea, PLAYER_GER)) Ops().AiAmphibiousMove(target, source, sea, departure, PLAYER_UN, PLAYER_GER);
}

}  // namespace

void WaLandingPlan() {
  if (gYear < 1941 || !GermanyIn()) return;
  // Runs before the walks, so routes out of 25 are tried after the pulled-back units have been
  // ordered there. It takes the loss of both 63 and 65; holding either one keeps the forces
  // forward.
  if (gYear >= 1944 && Own(63) == PLAYER_GER && Own(65) == PLAYER_GER) PullBackTo25();
  for (uint32_t walk = 0; walk < kWalks; ++walk) {
    for (uint32_t row = 0; row < kWaLandingRouteCount; ++row) RunRoute(row);
  }
}

// --- Invasion forces ---------------------------------------------------------------

namespace {

// Both ends are included, and the loop relies on unit types being numbered consecutively from
// first to last. Renumbering the types changes what the callers count.
int32_t Sum(uint32_t area, uint32_t player, uint32_t first, uint32_t last) {
  int32_t n = 0;
  for (uint32_t t = first; t <= last; ++t) n += Units(area, player, t);
  return n;
}

// Callers pass wanted minus present, so zero or less means the staging area already has enough and
// no request is made.
void Gather(uint32_t staging, uint32_t type, uint32_t enemy, int32_t count, int32_t distance) {
  if (count >= 1) Ops().AiGatherUnits(staging, type, PLAYER_UN, enemy, count, distance);
}

void SetWant(uint32_t area, uint32_t type, int32_t n) { SetAiGarrisonWant(area, type, n < 0 ? 0 : n); }

bool SovietsAtWarWithUs() { return gNations[kSovietNation].atWar[PLAYER_UN] != 0; }

}  // namespace

// Each gather asks for the difference between a target number and what stands in staging at that
// moment, then the wants are set so that later garrison code sees the same needs. Invalid area
// numbers end the call before any want is touched.
void WaPrepareInvasionForce(uint32_t objective, uint32_t staging) {
  if (!IsMapArea(objective) || !IsMapArea(staging)) return;
  constexpr int32_t kDistance = 30;
  const uint32_t enemy = SovietsAtWarWithUs() ? PLAYER_SOV : PLAYER_JAP;
  // The air share per type is 8 only against Japan with Germany out or after 1945; in all other
  // cases it is 3.
  const int32_t air = (enemy == PLAYER_JAP && (!GermanyIn() || gYear > 1945)) ? 8 : 3;
  auto S = [&](uint32_t t) { return W(staging, t); };
  auto enemyAir = [&] { return Sum(objective, enemy, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER); };
  // One supply for each unit from carrier airgroup to flak plus a reserve of 25: 12 such units
  // with 10 supply present ask for 27. It is counted before the gathers below, so the units they
  // bring are not included.
  Gather(staging, UNIT_SUPPLY, enemy, Sum(staging, PLAYER_UN, UNIT_CARRIER_AIRGROUP, UNIT_FLAK) - S(UNIT_SUPPLY) + 25,
         kDistance);
  Gather(staging, UNIT_FIGHTER, enemy, enemyAir() + 2 - S(UNIT_FIGHTER), kDistance);
  Gather(staging, UNIT_CARRIER_AIRGROUP, enemy, air - S(UNIT_CARRIER_AIRGROUP), kDistance);
  Gather(staging, UNIT_TACTICAL_BOMBER, enemy, air - S(UNIT_TACTICAL_BOMBER), kDistance);
  // The infantry wanted in all: three for each enemy land unit and two more,
  // no more than four while the war in Europe goes on or against the Soviet
  // Union. Only the shortfall is gathered.
  int32_t infantry = 3 * AiCountLandCombat(objective, enemy) + 2;
  // Three defenders give 3 * 3 + 2 = 11 infantry, cut to 4 while the cap applies. The capped
  // figure is also the want, and the artillery want follows from it.
  if (infantry > 4 && ((GermanyIn() && gYear < 1945) || enemy == PLAYER_SOV)) infantry = 4;
  Gather(staging, UNIT_INFANTRY, enemy, infantry - S(UNIT_INFANTRY), kDistance);
  SetWant(staging, UNIT_INFANTRY, infantry);
  Gather(staging, UNIT_ARTILLERY, enemy, 1 - S(UNIT_ARTILLERY), kDistance);
  if (gYear > 1942) {
    Gather(staging, UNIT_ARMOR, enemy, 1 - S(UNIT_ARMOR), kDistance);
    SetWant(staging, UNIT_ARMOR, 1);
  }
  Gather(staging, UNIT_AIRBORNE, enemy, 1 - S(UNIT_AIRBORNE), kDistance);
  // Gathers to two below the want set further down: with air at 8 up to 6 are drawn in, with air
  // at 3 only 1.
  Gather(staging, UNIT_HEAVY_BOMBER, enemy, air - S(UNIT_HEAVY_BOMBER) - 2, kDistance);
  // Reads back the infantry want, so it must follow the line that sets it. The division rounds
  // down: 5 infantry want 2 artillery.
  SetWant(staging, UNIT_ARTILLERY, AiGarrisonWant(staging, UNIT_INFANTRY) / 2);
  SetWant(staging, UNIT_TACTICAL_BOMBER, air);
  SetWant(staging, UNIT_HEAVY_BOMBER, air);
  SetWant(staging, UNIT_CARRIER_AIRGROUP, air);
  SetWant(staging, UNIT_AIRBORNE, 1);
  SetWant(staging, UNIT_FIGHTER, enemyAir() + 2);
}

// Unlike the general version it puts no cap on infantry, so two defenders always ask for 8, and it
// sets no wants for artillery, armor, airborne or heavy bombers. Supply is gathered last, so its
// count is taken after the other requests.
void WaPrepareInvasionForce1945(uint32_t objective, uint32_t staging) {
  if (!IsMapArea(objective) || !IsMapArea(staging)) return;
  constexpr int32_t kDistance = 18;
  auto S = [&](uint32_t t) { return W(staging, t); };
  auto enemyAir = [&] { return Sum(objective, PLAYER_JAP, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER); };
  Gather(staging, UNIT_FIGHTER, PLAYER_JAP, enemyAir() + 1 - S(UNIT_FIGHTER), kDistance);
  Gather(staging, UNIT_TACTICAL_BOMBER, PLAYER_JAP, 4 - S(UNIT_TACTICAL_BOMBER), kDistance);
  const int32_t infantry = 3 * AiCountLandCombat(objective, PLAYER_JAP) + 2;
  Gather(staging, UNIT_INFANTRY, PLAYER_JAP, infantry - S(UNIT_INFANTRY), kDistance);
  Gather(staging, UNIT_SUPPLY, PLAYER_JAP,
         Sum(staging, PLAYER_UN, UNIT_CARRIER_AIRGROUP, UNIT_FLAK) - S(UNIT_SUPPLY) + 25, kDistance);
  SetWant(staging, UNIT_INFANTRY, 3 * AiCountLandCombat(objective, PLAYER_JAP) + 2);
  SetWant(staging, UNIT_TACTICAL_BOMBER, 4);
  SetWant(staging, UNIT_FIGHTER, enemyAir() + 1);
}

// --- The small assault from the sea ------------------------------------------------

namespace {

// Counts land units and aircraft only; warships in the target do not hold the assault back.
int32_t DefenderForces(uint32_t target, uint32_t defender) {
  return AiCountLand(target, defender) + Sum(target, defender, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER);
}

// Keeps ring gathering of transports away from areas that are neither sea nor port.
bool TakesShips(uint32_t area) { return AiIdFits(area, AiIdKind::SeaOrPort); }

}  // namespace

// Each test that fails ends the call, so the assault may take several calls: first raise the
// troops, then empty the target from the air, then clear both seas and go.
void WaAssaultFromSea(uint32_t target, uint32_t targetSea, uint32_t source, uint32_t sourceSea) {
  if (!IsMapArea(target) || !IsMapArea(source) || Own(target) == PLAYER_UN) return;
  // The defender is the target's owner; a side we are not at war with is
  // never attacked.
  const uint32_t defender = Own(target);
  if (!WaEnemyHeld(target)) return;
  // With neither unit type in the source, both wants rise by one and the assault waits for a later
  // call.
  if (W(source, UNIT_INFANTRY) + W(source, UNIT_MILITIA) < 1) {
    SetAiGarrisonWant(source, UNIT_MILITIA, AiGarrisonWant(source, UNIT_MILITIA) + 1);
    SetAiGarrisonWant(source, UNIT_INFANTRY, AiGarrisonWant(source, UNIT_INFANTRY) + 1);
    return;
  }
  // One air strike is made per call and the defenders are counted again; a single land unit or
  // aircraft left over stops the landing.
  if (DefenderForces(target, defender) > 0) {
    Ops().AiAirStrikeOnArea(target, PLAYER_UN);
    if (DefenderForces(target, defender) > 0) return;
  }
  if (!Clear(sourceSea, defender) || !Clear(targetSea, defender)) return;
  // Two transports must be in the source sea, or be gathered there from within two rings, before
  // any are looked for on the target side.
  bool bothSeas = W(sourceSea, UNIT_TRANSPORT_FLEET) > 1;
  if (!bothSeas && TakesShips(sourceSea)) bothSeas = Ops().AiGatherInRings(sourceSea, PLAYER_UN, UNIT_TRANSPORT_FLEET, 2) >= 2;
  if (bothSeas && TakesShips(targetSea)) Ops().AiGatherInRings(targetSea, PLAYER_UN, UNIT_TRANSPORT_FLEET, 2);
  Ops().AiSendUnits(target, source, PLAYER_UN, UNIT_MILITIA, 1);
  Ops().AiSendUnits(target, source, PLAYER_UN, UNIT_INFANTRY, 1);
  Ops().AiOrderAttack(target, PLAYER_UN, defender);
}
