/*
 * Posts Western Allied ships, fighters and bombers over the sea areas where convoys run, and moves
 * the main fleet forward along 27, 371, 59 and 74. WaFleetControl runs the steps in a fixed order.
 * A typical step compares what both sides can bring to a sea, fights for it, then deploys units
 * and writes garrison wants. The nation filter is global and holds until the next Nation call, so
 * moving a Deploy across one changes whose units may answer. gWaFleetSeaArea is shared too and
 * remembers how far forward the fleet stands.
 */
#include "ai/westernallies/fleet/fleet_control.h"

#include <algorithm>
#include <iterator>

#include "ai/shared/attack/air_strikes.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/wa_tables.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "rules/movement/supply_spending.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t kGreatBritain = 37;
constexpr uint32_t kAnyNation = 0;
constexpr uint32_t kStrikeAtAir = 3;

int32_t Count(uint32_t area, uint32_t player, uint32_t type) {
  return IsMapArea(area) ? gAreas[area].unitCount[type][player] : 0;
}
int32_t W(uint32_t area, uint32_t type) { return Count(area, PLAYER_UN, type); }
int32_t G(uint32_t area, uint32_t type) { return Count(area, PLAYER_GER, type); }
// Reach is good only once the table has been filled for that area, so a step that reads RW or RG
// needs a fill before it.
int32_t RW(uint32_t area, uint32_t type) { return AiReach(area, PLAYER_UN, type); }
int32_t RG(uint32_t area, uint32_t type) { return AiReach(area, PLAYER_GER, type); }
uint32_t Own(uint32_t area) { return IsMapArea(area) ? gAreas[area].owner : PLAYER_NONE; }
bool Clear(uint32_t sea) { return AiClearSeaArea(sea, PLAYER_UN, PLAYER_GER) != 0; }
// Callers pass plain differences, wanted minus present; a result below 1 asks for nothing and
// reports that nothing came.
int32_t Deploy(uint32_t sea, uint32_t type, int32_t n) {
  return n < 1 ? 0 : AiDeployToSeaArea(sea, PLAYER_UN, type, n);
}
// The sea comes first and the base second; callers pass land bases such as 24 and 25 here.
int32_t FlyBomber(uint32_t sea, uint32_t from) {
  return AiFlyUnitsOffCarriers(sea, from, PLAYER_UN, UNIT_HEAVY_BOMBER, 1);
}
// One heavy bomber from the first base that has one ready.
int32_t FlyBomberFrom(uint32_t sea, std::initializer_list<uint32_t> bases) {
  for (uint32_t from : bases) {
    if (FlyBomber(sea, from) >= 1) return 1;
  }
  return 0;
}
// A want below 0 would ask for nothing; it is written as 0.
void Want(uint32_t area, uint32_t type, int32_t n) { SetAiGarrisonWant(area, type, std::max(n, 0)); }
bool Task(uint32_t area) { return IsMapArea(area) && gAiTransportTasks[area].task != 0; }
void Nation(uint32_t nation) { gAiNationFilter = nation; }
// Submarines count half, rounded down: 5 submarines, 2 light fleets and a plus of 1 give 2 + 1 + 2
// = 5.
int32_t HalfSubsPlus(uint32_t sea, int32_t plus) { return RG(sea, UNIT_SUBMARINE_FLEET) / 2 + plus + RG(sea, UNIT_LIGHT_FLEET); }
// Only transports of ours in the sea area.
bool BareConvoy(uint32_t sea) {
  // Type 0 is the count over all types, so equal numbers mean that nothing but transports is
  // there.
  return W(sea, UNIT_TRANSPORT_FLEET) > 0 && W(sea, 0) == W(sea, UNIT_TRANSPORT_FLEET);
}
bool FleetAreaIs(std::initializer_list<uint32_t> areas) {
  return std::find(areas.begin(), areas.end(), gWaFleetSeaArea) != areas.end();
}

// --- The single sea areas ---------------------------------------------------

void GuardArea26(int32_t f26) {
  // A patrol needs twice f26 in fighters at 25, a heavy bomber at 24 or 25, German submarines in
  // 63 and no heavy bomber of ours over 26 yet. With f26 at 3, 25 has to hold 6 fighters. The
  // fight for the sea comes last.
  if (!(2 * f26 <= W(25, UNIT_FIGHTER) && W(24, UNIT_HEAVY_BOMBER) + W(25, UNIT_HEAVY_BOMBER) > 0 &&
        G(63, UNIT_SUBMARINE_FLEET) > 0 && W(26, UNIT_HEAVY_BOMBER) < 1 && Clear(26))) {
    return;
  }
  Nation(kAnyNation);
  Deploy(26, UNIT_FIGHTER, f26 - W(26, UNIT_FIGHTER));
  Want(26, UNIT_HEAVY_BOMBER, 1);
  Want(26, UNIT_FIGHTER, f26);
  FlyBomberFrom(26, {56, 25, 24});
  const int32_t air = AiCountAirReach(26, PLAYER_GER);
  // One more fighter goes when transports are in 26, German air in reach exceeds f26, and our
  // fighters in 25 and 26 are at least twice that air.
  if (2 * air <= W(25, UNIT_FIGHTER) + W(26, UNIT_FIGHTER) && air > f26 && W(26, UNIT_TRANSPORT_FLEET) > 0) {
    Deploy(26, UNIT_FIGHTER, 1);
  }
}

void GuardArea23() {
  AiFillReachAll(23, PLAYER_GER);
  const int32_t f = RG(23, UNIT_FIGHTER);
  AiFillReachAll(23, PLAYER_UN);
  if (!Clear(23)) return;
  Nation(kAnyNation);
  Deploy(23, UNIT_FIGHTER, f - W(23, UNIT_FIGHTER));
  Want(23, UNIT_FIGHTER, f);
  Deploy(23, UNIT_LIGHT_FLEET, HalfSubsPlus(23, 0));
  Nation(kGreatBritain);
  Deploy(23, UNIT_HEAVY_FLEET, RG(23, UNIT_HEAVY_FLEET) + 1);
  // A carrier that arrives settles the air cover. Failing that, a heavy bomber is sent if German
  // submarines can reach 23.
  if (Deploy(23, UNIT_CARRIER_FLEET, 1) >= 1) return;
  if (W(23, UNIT_HEAVY_BOMBER) < 1 && RG(23, UNIT_SUBMARINE_FLEET) > 0) {
    Nation(kAnyNation);
    Want(23, UNIT_HEAVY_BOMBER, 1);
    FlyBomberFrom(23, {24, 25});
  }
}

void GuardArea20() {
  AiFillReachAll(20, PLAYER_GER);
  const int32_t f = RG(20, UNIT_FIGHTER);
  AiFillReachAll(20, PLAYER_UN);
  // Reach is compared before any ship moves: fighters to match f, a heavy fleet, a light fleet for
  // each German light fleet or submarine, and a carrier in reach or a heavy bomber at 24. A
  // carrier already in 20 ends the step.
  if (!(RW(20, UNIT_FIGHTER) >= f && W(20, UNIT_CARRIER_FLEET) < 1 && RW(20, UNIT_HEAVY_FLEET) >= 1 &&
        RW(20, UNIT_LIGHT_FLEET) >= RG(20, UNIT_LIGHT_FLEET) + RG(20, UNIT_SUBMARINE_FLEET) &&
        RW(20, UNIT_CARRIER_FLEET) + W(24, UNIT_HEAVY_BOMBER) >= 1 && Clear(20))) {
    return;
  }
  Nation(kAnyNation);
  Deploy(20, UNIT_FIGHTER, f - W(20, UNIT_FIGHTER));
  Nation(kGreatBritain);
  const int32_t lights = HalfSubsPlus(20, 1);
  if (W(20, UNIT_LIGHT_FLEET) < lights) Deploy(20, UNIT_LIGHT_FLEET, lights - W(20, UNIT_LIGHT_FLEET));
  if (W(20, UNIT_HEAVY_FLEET) < RG(20, UNIT_HEAVY_FLEET)) {
    Deploy(20, UNIT_HEAVY_FLEET, RG(20, UNIT_HEAVY_FLEET) - W(20, UNIT_HEAVY_FLEET));
  }
  Want(20, UNIT_CARRIER_FLEET, 1);
  // An arriving carrier ends the step; the bomber below stands in when none came.
  if (W(20, UNIT_CARRIER_FLEET) < 1 && Deploy(20, UNIT_CARRIER_FLEET, 1) >= 1) return;
  if (W(20, UNIT_HEAVY_BOMBER) < 1) {
    Nation(kAnyNation);
    FlyBomberFrom(20, {24, 25});
  }
}

// A bomber patrol over a sea area with transports; a light fleet instead
// when no bomber could fly.
void PatrolConvoySea(uint32_t sea, std::initializer_list<uint32_t> bases) {
  Nation(kAnyNation);
  Want(sea, UNIT_HEAVY_BOMBER, 1);
  if (FlyBomberFrom(sea, bases) >= 1) return;
  Deploy(sea, UNIT_LIGHT_FLEET, 1);
  Want(sea, UNIT_LIGHT_FLEET, 1);
}

bool BombersAtHome() { return W(24, UNIT_HEAVY_BOMBER) + W(25, UNIT_HEAVY_BOMBER) > 0; }

void GuardArea21() {
  // A bomber goes to 21 while 20 has no air cover of its own. The second case asks for transports
  // in 21 instead, and may fall back on a light fleet.
  if (W(20, UNIT_CARRIER_AIRGROUP) + W(20, UNIT_HEAVY_BOMBER) < 1 && BombersAtHome() &&
      W(21, UNIT_HEAVY_BOMBER) < 1 && Clear(21)) {
    Nation(kAnyNation);
    Want(21, UNIT_HEAVY_BOMBER, 1);
    FlyBomberFrom(21, {24, 25});
    return;
  }
  if (W(21, UNIT_LIGHT_FLEET) + W(21, UNIT_HEAVY_BOMBER) < 1 && W(21, UNIT_TRANSPORT_FLEET) > 0 && Clear(21)) {
    PatrolConvoySea(21, {24, 25});
  }
}

void GuardConvoySea(uint32_t sea, std::initializer_list<uint32_t> bases) {
  if (W(sea, UNIT_HEAVY_BOMBER) + W(sea, UNIT_LIGHT_FLEET) < 1 && W(sea, UNIT_TRANSPORT_FLEET) > 0 && Clear(sea)) {
    PatrolConvoySea(sea, bases);
  }
}

void GuardArea19() {
  // The reverse of the first test in GuardArea21: 19 gets its bomber once 20 or 21 has air cover,
  // which is why the step runs after theirs.
  if (W(21, UNIT_CARRIER_AIRGROUP) + W(21, UNIT_HEAVY_BOMBER) + W(20, UNIT_CARRIER_AIRGROUP) +
              W(20, UNIT_HEAVY_BOMBER) > 0 &&
      BombersAtHome() && W(19, UNIT_HEAVY_BOMBER) < 1 && Clear(19)) {
    Nation(kAnyNation);
    Want(19, UNIT_HEAVY_BOMBER, 1);
    FlyBomberFrom(19, {24, 25});
  }
}

// --- The northern sea area ----------------------------------------------------

bool NorthernGuard(uint32_t a, int32_t f) {
  if (RW(a, UNIT_FIGHTER) < f || W(a, UNIT_CARRIER_FLEET) >= 1 || !(Task(19) || Task(20))) return false;
  if (RW(a, UNIT_HEAVY_BOMBER) + RW(a, UNIT_CARRIER_FLEET) <= 0) return false;
  if (RG(a, UNIT_HEAVY_FLEET) + RG(a, UNIT_LIGHT_FLEET) + RG(a, UNIT_SUBMARINE_FLEET) <= 0) return false;
  const int32_t escorts = AiCountSurfaceWarships(23, PLAYER_UN) + AiCountSurfaceWarships(20, PLAYER_UN);
  // With fewer than 3 surface warships in 23 and 20 together, one case passes these two tests: a
  // is 349, the Soviets own 112 and our transports are already in a.
  if ((Own(112) != PLAYER_SOV || a == 19) && escorts < 3) return false;
  if (W(a, UNIT_TRANSPORT_FLEET) < 1 && escorts < 3) return false;
  return Clear(a);
}

void GuardNorthernArea(uint32_t a) {
  AiFillReachAll(a, PLAYER_GER);
  AiFillReachAll(a, PLAYER_UN);
  const int32_t f = RG(a, UNIT_FIGHTER);
  AiFillReachLandAir(a, PLAYER_GER, PLAYER_UN);
  if (!NorthernGuard(a, f)) return;
  Nation(kAnyNation);
  // Fighters are sent north only while neither 63 nor 65 is ours.
  if (Own(63) != PLAYER_UN && Own(65) != PLAYER_UN) Deploy(a, UNIT_FIGHTER, f - W(a, UNIT_FIGHTER));
  Nation(kGreatBritain);
  if (W(a, UNIT_LIGHT_FLEET) < 1) Deploy(a, UNIT_HEAVY_FLEET, 1);
  const int32_t lights = HalfSubsPlus(a, 1);
  if (W(a, UNIT_LIGHT_FLEET) < lights) Deploy(a, UNIT_LIGHT_FLEET, lights - W(a, UNIT_LIGHT_FLEET));
  Want(a, UNIT_CARRIER_FLEET, 1);
  if (W(a, UNIT_CARRIER_FLEET) < 1 && Deploy(a, UNIT_CARRIER_FLEET, 1) < 1) {
    Deploy(a, UNIT_HEAVY_BOMBER, 1);
    Want(a, UNIT_HEAVY_BOMBER, 1);
  }
  // A transport joins when 20 has one and a warship of ours stands in a, so it isn't sent out
  // ahead of its escort.
  if (W(20, UNIT_TRANSPORT_FLEET) > 0 &&
      W(a, UNIT_HEAVY_FLEET) + W(a, UNIT_CARRIER_FLEET) + W(a, UNIT_LIGHT_FLEET) > 0) {
    Nation(kAnyNation);
    Deploy(a, UNIT_TRANSPORT_FLEET, 1);
  }
}

void EscortBareConvoy349() {
  if (!BareConvoy(349)) return;
  Nation(kGreatBritain);
  Deploy(349, UNIT_HEAVY_FLEET, 1);
  Deploy(349, UNIT_LIGHT_FLEET, HalfSubsPlus(349, 0));
  const int32_t carriers = Deploy(349, UNIT_CARRIER_FLEET, 1);
  // The bomber is considered when no carrier came, something besides transports is now in 349, and
  // a heavy bomber is in reach.
  if (carriers != 0 || W(349, 0) <= W(349, UNIT_TRANSPORT_FLEET) || RW(349, UNIT_HEAVY_BOMBER) <= 0) return;
  Nation(kAnyNation);
  if (W(23, UNIT_FIGHTER) > 0 || Deploy(349, UNIT_FIGHTER, 1 - W(349, UNIT_FIGHTER)) >= 1) {
    Deploy(349, UNIT_HEAVY_BOMBER, 1);
  }
}

// --- The Atlantic fleet chain ------------------------------------------------------

// Fighters Germany can bring to the sea area, at most two, after both reach
// columns are filled.
int32_t FillChainArea(uint32_t sea) {
  AiFillReachAll(sea, PLAYER_GER);
  // The cap keeps a large German air force from blocking the chain: 5 fighters in reach count as
  // 2, so 2 of ours are enough.
  const int32_t f = std::min(RG(sea, UNIT_FIGHTER), 2);
  AiFillReachAll(sea, PLAYER_UN);
  return f;
}

// Our heavy and light fleets and a bomber in reach match Germany's, or a
// carrier can come.
bool FleetMatches(uint32_t sea) {
  const bool surface = RG(sea, UNIT_HEAVY_FLEET) <= RW(sea, UNIT_HEAVY_FLEET) &&
                       RG(sea, UNIT_LIGHT_FLEET) + RG(sea, UNIT_SUBMARINE_FLEET) <= RW(sea, UNIT_LIGHT_FLEET) &&
                       RW(sea, UNIT_HEAVY_BOMBER) > 0;
  return surface || RW(sea, UNIT_CARRIER_FLEET) != 0;
}

void DeployAt74(int32_t f74) {
  Nation(kAnyNation);
  Deploy(74, UNIT_FIGHTER, f74 - W(74, UNIT_FIGHTER));
  Nation(kGreatBritain);
  // Ship numbers here are sent in full, without taking off what already stands in 74; the fighters
  // alone are topped up.
  Deploy(74, UNIT_LIGHT_FLEET, HalfSubsPlus(74, 1));
  Deploy(74, UNIT_HEAVY_FLEET, RG(74, UNIT_HEAVY_FLEET) + 1);
  Nation(kAnyNation);
  if (Deploy(74, UNIT_CARRIER_FLEET, 1) < 1) Deploy(74, UNIT_HEAVY_BOMBER, 1);
  Deploy(74, UNIT_TRANSPORT_FLEET, 1);
  Deploy(59, UNIT_TRANSPORT_FLEET, 1);
  Deploy(371, UNIT_TRANSPORT_FLEET, 1);
  Want(74, UNIT_CARRIER_FLEET, 1);
}

void DeployAt59(int32_t f59) {
  Nation(kAnyNation);
  Deploy(59, UNIT_FIGHTER, f59 - W(59, UNIT_FIGHTER));
  Deploy(59, UNIT_HEAVY_FLEET, G(74, UNIT_HEAVY_FLEET) + 2);
  Nation(kGreatBritain);
  // Sized on German light fleets standing in 74 as well as submarines in reach of 59: 4 submarines
  // and 3 light fleets give 2 + 2 + 3 = 7.
  Deploy(59, UNIT_LIGHT_FLEET, RG(59, UNIT_SUBMARINE_FLEET) / 2 + 2 + G(74, UNIT_LIGHT_FLEET));
  Nation(kAnyNation);
  if (Deploy(59, UNIT_CARRIER_FLEET, 1) < 1) Deploy(59, UNIT_HEAVY_BOMBER, 1);
  Deploy(59, UNIT_TRANSPORT_FLEET, 1);
  Want(59, UNIT_CARRIER_FLEET, 1);
}

// The rows of the rear chain areas 371 and 27.
void DeployAtRear(uint32_t x, int32_t fx) {
  Nation(kAnyNation);
  if (W(x, UNIT_FIGHTER) < fx) Deploy(x, UNIT_FIGHTER, fx - W(x, UNIT_FIGHTER));
  Nation(kGreatBritain);
  const int32_t lights = HalfSubsPlus(x, 1);
  // Unlike DeployAt74, ships already in the area count, so a repeated call sends just the
  // shortfall.
  if (W(x, UNIT_LIGHT_FLEET) < lights) Deploy(x, UNIT_LIGHT_FLEET, lights - W(x, UNIT_LIGHT_FLEET));
  const int32_t heavies = RG(x, UNIT_HEAVY_FLEET) + 1;
  if (W(x, UNIT_HEAVY_FLEET) < heavies) Deploy(x, UNIT_HEAVY_FLEET, heavies - W(x, UNIT_HEAVY_FLEET));
  Nation(kAnyNation);
  // The bomber stands in for a missing carrier only while 56 isn't ours.
  if (W(x, UNIT_CARRIER_FLEET) < 1 && Deploy(x, UNIT_CARRIER_FLEET, 1) < 1 && Own(56) != PLAYER_UN) {
    Deploy(x, UNIT_HEAVY_BOMBER, 1);
  }
  Want(x, UNIT_CARRIER_FLEET, 1);
}

void SupplyMalta() {
  AiSendUnits(76, 317, PLAYER_UN, UNIT_SUPPLY, 10);
  AiSendUnits(76, 56, PLAYER_UN, UNIT_SUPPLY, 10);
}

bool Take74() {
  const int32_t f74 = FillChainArea(74);
  // The Clear calls stand last and run from the rear forward, 371, 59, 74, so no sea is fought for
  // unless the forces match, and 74 is left alone while the way to it isn't clear.
  if (!(RW(74, UNIT_FIGHTER) >= f74 && Task(59) && FleetMatches(74) && WaGermanFleetsPresent() && Clear(371) &&
        Clear(59) && Clear(74))) {
    return false;
  }
  DeployAt74(f74);
  gWaFleetSeaArea = 74;
  return true;
}

bool Take59() {
  // A fleet area already at 59 or 74 makes this return at once, so within the chain the fleet area
  // moves forward and not back.
  if (FleetAreaIs({59, 74}) || Own(56) == PLAYER_GER || !WaGermanFleetsPresent()) return false;
  const int32_t f59 = FillChainArea(59);
  if (!(RW(59, UNIT_FIGHTER) >= f59 && Task(371) && FleetMatches(59) && Clear(371) && Clear(59))) return false;
  DeployAt59(f59);
  if (Own(76) == PLAYER_UN) SupplyMalta();
  gWaFleetSeaArea = 59;
  return true;
}

void Take371() {
  if (FleetAreaIs({371, 59, 74}) || Own(56) == PLAYER_GER || !WaGermanFleetsPresent()) return;
  const int32_t f371 = FillChainArea(371);
  if (!(RW(371, UNIT_FIGHTER) >= f371 && Task(27) && FleetMatches(371) && Clear(371))) return;
  DeployAtRear(371, f371);
  gWaFleetSeaArea = 371;
}

// The rear of the chain. The fleet area is tested before the sea is fought
// for: once the concentration stands further forward, 27 is left alone.
void Take27() {
  if (FleetAreaIs({371, 59, 74}) || !WaGermanFleetsPresent() || !Clear(27)) return;
  const int32_t f27 = FillChainArea(27);
  if (!(RW(27, UNIT_FIGHTER) >= f27 && FleetMatches(27) && Clear(27))) return;
  DeployAtRear(27, f27);
  gWaFleetSeaArea = 27;
}

void AtlanticFleetChain() {
  // The front is tried first, and the first success ends the search. Take27 is called regardless,
  // but returns at once if the fleet area now stands at 371, 59 or 74.
  if (!Take74() && !Take59()) Take371();
  Take27();
}

void CoverTheFleetAt74() {
  AiFillReachAll(59, PLAYER_GER);
  AiFillReachLandAir(59, PLAYER_UN, PLAYER_GER);
  AiFillReachAll(59, PLAYER_UN);
  if (gWaFleetSeaArea == 74 && BareConvoy(59)) {
    Nation(kAnyNation);
    Deploy(59, UNIT_FIGHTER, 1);
  }
  // Supply goes to 76 while the fleet area is 74 and the stock there is below 40, and a fighter
  // follows from 56 if 76 has none.
  if (Own(76) == PLAYER_UN && gWaFleetSeaArea == 74 && W(76, UNIT_SUPPLY) < 40) {
    SupplyMalta();
    if (W(76, UNIT_FIGHTER) < 1) AiFlyUnitsOffCarriers(76, 56, PLAYER_UN, UNIT_FIGHTER, 1);
  }
}

}  // namespace

// One warship or submarine fleet in any usable watch-list area is enough; transports don't count.
// Without one, no step of the Atlantic chain deploys.
bool WaGermanFleetsPresent() {
  for (uint32_t i = 0; i < kWaFleetWatchList.count; ++i) {
    if (!AiPlanIdUsable(kWaFleetWatchList, i)) continue;
    const uint32_t area = kWaFleetWatchList.ids[i];
    if (G(area, UNIT_CARRIER_FLEET) + G(area, UNIT_HEAVY_FLEET) + G(area, UNIT_LIGHT_FLEET) +
            G(area, UNIT_SUBMARINE_FLEET) >= 1) {
      return true;
    }
  }
  return false;
}

void AiResupplyUnitsInArea(uint32_t area, uint32_t player) {
  if (!IsMapArea(area)) return;
  const uint32_t limit = UnitLimit();
  // Ids start at 1 and the limit is exclusive. Units with supplied at 1 or more are passed over,
  // so a second call doesn't supply them again.
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsLiveUnit(id) || u.area != area || u.owner != player || u.supplied >= 1) continue;
    SupplyUnit(id, area, area, 0, true, false, 0, true);
  }
}

void WaFleetControl() {
  if (IsPlayerOut(PLAYER_GER) != 0) return;
  if (gTurn == 1 && gYear == 1940) AiSendUnits(25, 20, PLAYER_UN, UNIT_SUBMARINE_FLEET, 9);
  if (Own(99) == PLAYER_GER &&
      G(99, UNIT_CARRIER_AIRGROUP) + G(99, UNIT_TACTICAL_BOMBER) + G(99, UNIT_HEAVY_BOMBER) + G(99, UNIT_FIGHTER) > 0) {
    gAiStrikeMode = kStrikeAtAir;
    AiAirStrikeOnArea(99, PLAYER_UN);
  }
  // The northern step works in 349 once Germany and the Soviets are at war, and in 19 before that.
  const uint32_t north = gNations[PLAYER_GER].atWar[PLAYER_SOV] != 0 ? 349 : 19;
  gAiTheatreFilter = 0;
  // Stays 1 through the steps below and goes back to 0 at the end. An early return added in
  // between would leave it set for whatever runs next.
  gAiIgnoreTheatre = 1;
  Nation(kGreatBritain);
  AiResupplyUnitsInArea(349, PLAYER_UN);
  AiFillReachLandAir(26, PLAYER_UN, PLAYER_GER);
  const int32_t f26 = RG(26, UNIT_FIGHTER);
  if (Own(25) == PLAYER_SOV || Own(25) == PLAYER_CHI || Own(25) == PLAYER_UN) {
    AiSendUnits(25, 319, PLAYER_UN, UNIT_SUPPLY, 10);
  }
  GuardArea26(f26);
  // 23 is guarded once 65 is ours and no German fighter stands in 66; until then 20 is guarded
  // instead.
  if (Own(65) == PLAYER_UN && G(66, UNIT_FIGHTER) < 1) {
    GuardArea23();
  } else {
    GuardArea20();
  }
  GuardArea21();
  GuardConvoySea(16, {24, 25});
  GuardConvoySea(2, {319});
  GuardArea19();
  GuardNorthernArea(north);
  // The escort below reads the reach at 349; fill it when the northern block
  // looked at 19 instead, so that it never reads another step's leftovers.
  if (north != 349) {
    AiFillReachAll(349, PLAYER_GER);
    AiFillReachAll(349, PLAYER_UN);
  }
  EscortBareConvoy349();
  AtlanticFleetChain();
  CoverTheFleetAt74();
  gAiIgnoreTheatre = 0;
}
