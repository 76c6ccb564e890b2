/*
 * Moves the computer player's ships, aircraft and land units towards one chosen area, to deploy,
 * strike at sea or defend. A gathering walks the unit slots in rising id, puts a unit through its
 * candidate filter and moves it, until enough have gone or the slots run out. Several gatherings
 * also raise the target's want, so that arrivals are not taken away again as spare. The nation and
 * theatre filters, the focus area and the auxiliary sea area are globals shared between calls.
 * Reach figures must be filled before the strike and defence code compares strengths.
 */
#include "ai/shared/gather/gather.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/theatres/theatres.h"
#include "engine/printf.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/combat/battle_driver.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/move_undo.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"

int32_t gAiMaxDistance;
int32_t gAiMovedCount;
uint32_t gAiCurUnit;
uint32_t gAiCurUnitNation;
uint32_t gAiCurMoveMode;

namespace {

constexpr uint32_t kWaitMs = 30000;
constexpr int32_t kClassAir = 1;
constexpr int32_t kClassNaval = 3;
// Type of unit: air, surface ship, submarine.
constexpr int32_t kKindAir = 1;
constexpr int32_t kKindShip = 3;
constexpr int32_t kKindSubmarine = 4;
constexpr uint32_t kUsNation = 10;
constexpr uint32_t kWaOtherNations = 37;
constexpr uint32_t kItalianNation = 3;
constexpr uint32_t kGermanNation = 1;
constexpr uint32_t kItalianTheatre = 4;
constexpr uint32_t kRingStep = 3;
constexpr uint32_t kRingLast = 27;
constexpr uint32_t kRingExemptArea = 56;
constexpr uint32_t kWaKeptArea = 212;
constexpr int32_t kCarrierReach = 8;
constexpr int32_t kLaunchLimit = 13;
constexpr int32_t kFarGather = 30;
constexpr int32_t kSafeGather = 26;
constexpr int32_t kDefenceStep = 9;
constexpr int32_t kDefenceLast = 27;
constexpr int32_t kDefenceRounds = 10;

constexpr char16_t kMovingTo[] = u",%s %s moving to %s";

bool Enemy(uint32_t enemy) { return enemy >= 1 && enemy < PLAYER_COUNT; }
int32_t Class(uint32_t unit) { return GetUnitAttribute(unit, ATTR_CLASS); }
int32_t Speed(uint32_t unit) { return GetUnitAttribute(unit, ATTR_SPEED); }
int32_t Distance(uint32_t from, uint32_t to, uint32_t mode) { return AreaDistance(from, to, mode, 1, 0); }
bool Sea(uint32_t area) { return gAreas[area].kind == AREA_KIND_SEA; }
bool Frozen(uint32_t area) { return gAreas[area].frozen != 0; }
bool LandWithoutPort(uint32_t area) { return !Sea(area) && gAreas[area].portCount == 0; }
int32_t Count(uint32_t area, uint32_t player, uint32_t type) { return AiUnitCountOf(area, player, type); }
void Wait() { WaitForAnimations(kWaitMs); }

bool EmptyCarrier(uint32_t unit) {
  return gUnits[unit].type == UNIT_CARRIER_FLEET &&
         ListCarriedUnits(unit, nullptr, nullptr, true, nullptr, 0, nullptr) == 0;
}

bool SubmarineOutOfSupply(uint32_t unit) {
  return gUnits[unit].type == UNIT_SUBMARINE_FLEET && UnitSupplyState(unit) == 0;
}

// The callers pass 32-bit counts, so the 64-bit sum cannot overflow, and it is clamped before the
// cast. A want of 5 raised by INT32_MAX is passed on as INT32_MAX instead of wrapping to a
// negative number.
void RaiseWant(uint32_t area, uint32_t type, int64_t n) {
  const int64_t v = std::clamp<int64_t>(AiGarrisonWant(area, type) + n, INT32_MIN, INT32_MAX);
  SetAiGarrisonWant(area, type, static_cast<int32_t>(v));
}

// The nation the filters compare: 37 for every Western Allied unit but the
// United States'.
uint32_t WorkingNation(uint32_t unit, uint32_t player) {
  const uint32_t nation = gUnits[unit].nation;
  return player == PLAYER_UN && nation != kUsNation ? kWaOtherNations : nation;
}

// The ship operations' theatre filter: with a filter set, a unit of another
// theatre than the target's stays unless it is of the filtered nation.
bool TheatreFilterPasses(uint32_t unit, uint32_t area) {
  if (gAiNationFilter < 1 && gAiTheatreFilter < 1) return true;
  const UnitRecord& u = gUnits[unit];
  const uint32_t target = gAreas[area].theatre;
  if (u.theatre == 0 || target == 0 || u.theatre == target) return true;
  return u.nation == gAiNationFilter;
}

// The ship tests AiDispatchShips and AiGatherShips share, but the move check.
bool ShipMayGo(uint32_t unit, uint32_t area, uint32_t player, uint32_t type) {
  const UnitRecord& u = gUnits[unit];
  if (u.owner != player || u.type != type || u.takenAreaFlag != 0 || !IsMapArea(u.area) || u.area == area) {
    return false;
  }
  if (!TheatreFilterPasses(unit, area) || u.movementUsed >= 1 || Frozen(u.area)) return false;
  return type != UNIT_TRANSPORT_FLEET || Count(u.area, player, UNIT_TRANSPORT_FLEET) >= 2;
}

bool NeutralSeaClosed(uint32_t area, uint32_t player, uint32_t type) {
  const bool fleetOrAir = type <= UNIT_FIGHTER || (type >= UNIT_CARRIER_FLEET && type <= UNIT_LIGHT_FLEET);
  return Sea(area) && gAreas[area].owner == PLAYER_NEU && fleetOrAir &&
         (player == PLAYER_UN || player == PLAYER_SOV) && gNations[kUsNation].hostile == 0;
}

bool AllyFleetsHold(uint32_t area, uint32_t player, uint32_t type) {
  const bool fleetOrAir = type <= UNIT_FIGHTER || (type >= UNIT_CARRIER_FLEET && type <= UNIT_LIGHT_FLEET);
  const uint32_t owner = gAreas[area].owner;
  if (!Sea(area) || !fleetOrAir || owner == player || owner >= PLAYER_COUNT || !SameSide(player, owner)) return false;
  // An ally's sea counts as held once one of these surface fleets is there; an ally's submarines
  // alone leave it open.
  for (uint32_t t : {UNIT_TRANSPORT_FLEET, UNIT_LIGHT_FLEET, UNIT_HEAVY_FLEET, UNIT_CARRIER_FLEET}) {
    if (CountUnits(static_cast<int32_t>(owner), area, t) > 0) return true;
  }
  return false;
}

// Reads gAiCurUnitNation, so the deployment loop has to set it for this unit first. Without a
// theatre filter, the unit passes when there is no nation filter or its nation matches; failing
// that, units of theatre 0 and aircraft still pass.
bool DeployTheatrePasses(uint32_t unit) {
  const UnitRecord& u = gUnits[unit];
  if (u.theatre == gAiTheatreFilter || gAiIgnoreTheatre != 0) return true;
  if (gAiTheatreFilter < 1 && (gAiNationFilter < 1 || gAiNationFilter == gAiCurUnitNation)) return true;
  return u.theatre == 0 || Class(unit) == kClassAir;
}

// One candidate of the deployment's ring; true when it moved.
bool DeployCandidate(uint32_t unit, uint32_t a, uint32_t p, uint32_t t) {
  const UnitRecord& u = gUnits[unit];
  if (u.type != t || AiUnitReserved(unit) || !IsMapArea(u.area) || u.owner != p) return false;
  const int32_t d = Distance(u.area, a, AI_MODE_AIR);
  if (t != UNIT_TRANSPORT_FLEET && d > Speed(unit)) return false;
  // Beyond the ring only a transport fleet lying in a land area with a port may go. At ring 3 and
  // distance 20 such a fleet is a candidate at once, while one at sea waits for ring 21.
  if (d > gAiMaxDistance && (t != UNIT_TRANSPORT_FLEET || Sea(u.area) || gAreas[u.area].portCount == 0)) return false;
  if (SubmarineOutOfSupply(unit) || Frozen(u.area) || !DeployTheatrePasses(unit)) return false;
  // Here the want protects units at sea only; a unit in port may leave even when its area falls
  // short.
  if (Sea(u.area) && !AiGarrisonSpare(u.area, p, t)) return false;
  gAiCurMoveMode = Class(unit) == kClassAir ? AI_MODE_AIR : AI_MODE_NAVAL;
  return MoveUnit(unit, u.area, a, gAiCurMoveMode, AI_MOVE_FLAGS, 0);
}

// The ring gatherings' theatre rewrite, for the player's own units only.
void RingTheatre(uint32_t unit, uint32_t area, uint32_t player) {
  // The new theatre is written to the record whether or not the unit then moves, and the ring
  // filter reads it afterwards. A German unit called to an area of theatre 3 therefore meets that
  // filter as a theatre 3 unit.
  UnitRecord& u = gUnits[unit];
  if (u.owner != player || (player == PLAYER_UN && u.nation != kUsNation)) return;
  const uint32_t theatre = gAreas[area].theatre;
  if (u.nation == kItalianNation) u.theatre = kItalianTheatre;
  if (u.nation == kGermanNation && (theatre == 2 || theatre == 3)) u.theatre = static_cast<uint8_t>(theatre);
}

int32_t RingDistance(uint32_t unit, uint32_t area, uint32_t player, uint32_t type) {
  const UnitRecord& u = gUnits[unit];
  // 999 lies beyond the last ring of 27, so RingCandidate turns such a unit away on distance and
  // need not test owner, type or map area itself. Land units end up with 999 as well.
  if (u.owner != player || u.type != type || !IsMapArea(u.area)) return 999;
  const int32_t kind = GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT);
  if (kind == kKindAir) return Distance(u.area, area, AI_MODE_AIR);
  if (kind == kKindShip || kind == kKindSubmarine) return Distance(u.area, area, AI_MODE_NAVAL);
  return 999;
}

// A unit at sea whose area does not have more than its want stays; a
// transport fleet may still go while another of the player's stays behind
// and it has lent nothing.
bool StaysAtSea(uint32_t unit, uint32_t player, uint32_t type) {
  const UnitRecord& u = gUnits[unit];
  if (!Sea(u.area) || AiGarrisonSpare(u.area, player, type)) return false;
  if (type != UNIT_TRANSPORT_FLEET) return true;
  return Count(u.area, player, UNIT_TRANSPORT_FLEET) <= 1 || u.transportUsed > 0;
}

// The ring gatherings' theatre filter: with a theatre filter set, a ship or
// land unit of another theatre stays when its theatre is the target's.
bool RingTheatreFilterPasses(uint32_t unit, uint32_t a) {
  const UnitRecord& u = gUnits[unit];
  const uint32_t target = gAreas[a].theatre;
  // With filter 2 and a target of theatre 3, a theatre 3 ship stays, while one of theatre 2 or 4
  // passes. Units in area 56, units of theatre 0 and aircraft pass whatever the filter.
  return !(gAiTheatreFilter > 0 && target != 0 && Class(unit) != kClassAir && u.area != kRingExemptArea &&
           u.theatre != 0 && u.theatre != gAiTheatreFilter && u.theatre == target);
}

bool RingCandidate(uint32_t unit, uint32_t a, uint32_t p, uint32_t t, int32_t ring) {
  const UnitRecord& u = gUnits[unit];
  const int32_t d = RingDistance(unit, a, p, t);
  if (d > ring || AiUnitReserved(unit)) return false;
  if (t != UNIT_TRANSPORT_FLEET && d > Speed(unit)) return false;
  if (t != UNIT_TRANSPORT_FLEET && gAiNationFilter >= 1 && WorkingNation(unit, p) != gAiNationFilter) return false;
  if (!RingTheatreFilterPasses(unit, a)) return false;
  if (SubmarineOutOfSupply(unit) || (Sea(a) && EmptyCarrier(unit))) return false;
  if (u.area == a || u.takenAreaFlag != 0 || Frozen(u.area)) return false;
  if (t == UNIT_TRANSPORT_FLEET && u.transportUsed > 0) return false;
  return !StaysAtSea(unit, p, t);
}

// Callers must pass n of 1 or more, because the count is compared after a move: with n 0 one unit
// would still go.
int32_t GatherInRings(uint32_t a, uint32_t p, uint32_t t, int32_t n) {
  int32_t moved = 0;
  // Rings widen by 3 and include the nearer ones, so a unit 4 away is first taken in ring 6. Units
  // moved earlier are passed over later because they already stand in the area.
  for (uint32_t ring = kRingStep; ring <= kRingLast; ring += kRingStep) {
    for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
      if (!IsUnitType(gUnits[unit].type)) continue;
      RingTheatre(unit, a, p);
      if (!RingCandidate(unit, a, p, t, static_cast<int32_t>(ring)) || !AiMoveUnitTo(unit, a)) continue;
      if (++moved >= n) return moved;
    }
  }
  Wait();
  return moved;
}

bool IntoSeaTheatrePasses(uint32_t unit, uint32_t player) {
  const UnitRecord& u = gUnits[unit];
  if (u.theatre == gAiTheatreFilter || u.theatre == 0) return true;
  return gAiTheatreFilter < 1 && (gAiNationFilter < 1 || gAiNationFilter == WorkingNation(unit, player));
}

bool IntoSeaCandidate(uint32_t unit, uint32_t a, uint32_t p, uint32_t t) {
  const UnitRecord& u = gUnits[unit];
  if (u.owner != p || u.type != t || !IsMapArea(u.area) || u.area == a || u.takenAreaFlag != 0) return false;
  if (t != UNIT_TRANSPORT_FLEET && Distance(u.area, a, AI_MODE_AIR) > Speed(unit)) return false;
  if (AiUnitReserved(unit) || SubmarineOutOfSupply(unit) || EmptyCarrier(unit)) return false;
  if (t == UNIT_TRANSPORT_FLEET && (u.transportUsed > 0 || u.amphibiousUsed > 0)) return false;
  if (Frozen(u.area) || !IntoSeaTheatrePasses(unit, p)) return false;
  return !(Sea(u.area) && !AiGarrisonSpare(u.area, p, t));
}

bool FocusWithinReach(uint32_t area) {
  // The limit of 8 by sea from the focus area binds only while the focus is the first joint
  // target; with another focus this test lets the area through.
  return Distance(gAiFocusArea, area, AI_MODE_NAVAL) <= kCarrierReach || gAiFocusArea != gAiJointTargets[0];
}

// The carrier's launch for the strike; true when its airgroup flew.
bool LaunchFrom(uint32_t carrier, uint32_t area) {
  const uint32_t airgroup = ListCarriedUnits(carrier, nullptr, nullptr, true, nullptr, 0, nullptr);
  if (airgroup == 0 || gUnits[airgroup].type != UNIT_CARRIER_AIRGROUP || gUnits[airgroup].takenAreaFlag != 0) {
    return false;
  }
  uint32_t launch = 0;
  if (CarrierMoveCheck(carrier, area, &launch) < 0 || launch < 1) return false;
  const uint32_t from = gUnits[carrier].area;
  // The way to the launch area plus the way from there to the focus area must stay below 13: 6 + 6
  // passes, 7 + 6 does not.
  if (Distance(from, launch, AI_MODE_NAVAL) + Distance(launch, gAiFocusArea, AI_MODE_NAVAL) >= kLaunchLimit) {
    return false;
  }
  const bool moved = AiMoveShipTo(carrier, launch);
  // The approach may use at most half the carrier's speed. At speed 10, 5 used is kept and 6 is
  // undone, and the animation count is cleared along with it. A carrier whose move failed still
  // goes on to launch from where it stands.
  if (moved && static_cast<int64_t>(gUnits[carrier].movementUsed) * 2 > Speed(carrier)) {
    UndoUnitMove(carrier, true, 0, false);
    gAnimationCount = 0;
    return false;
  }
  // Kept for TakeBackStrike, which takes back the moves into this area. The airgroup's starting
  // area below is read afresh, since the carrier may have left its old one.
  gAiAuxSeaArea = launch;
  return MoveUnit(airgroup, gUnits[airgroup].area, area, AI_MODE_AIR, AI_MOVE_FLAGS, 0);
}

int32_t CarrierAir(uint32_t area, uint32_t player) { return Count(area, player, UNIT_CARRIER_AIRGROUP); }
int32_t AirCover(uint32_t area, uint32_t player) {
  return Count(area, player, UNIT_CARRIER_AIRGROUP) + Count(area, player, UNIT_FIGHTER);
}
// Meaningful only after a reach fill for this area and player; StrikeTarget and AiAirNavalStrike
// run AiFillReachAll first.
int32_t FighterReach(uint32_t area, uint32_t player) { return gAreas[area].aiReach[UNIT_FIGHTER][player]; }

bool StrikeTarget(uint32_t area, uint32_t p, uint32_t e, uint32_t* base) {
  if (Frozen(area) || LandWithoutPort(area) || Count(area, e, UNIT_CARRIER_FLEET) < 1) return false;
  *base = AiBestCarrierBase(area, p);
  if (*base < 1 || Distance(*base, area, AI_MODE_NAVAL) > kCarrierReach) return false;
  // Needed by the comparison below, which is strict: 3 airgroups and a fighter reach of 2 do not
  // suffice against a cover of 5.
  AiFillReachAll(area, p);
  return CarrierAir(*base, p) + FighterReach(area, p) > AirCover(area, e);
}

// The target of the naval strike: the area with the most enemy carriers
// that the player's carrier air can match; 0 when none.
uint32_t ChooseStrikeTarget(uint32_t p, uint32_t e, uint32_t* base) {
  uint32_t best = 0;
  int32_t most = 0;
  for (uint32_t area = 1; area < AreaLimit(); ++area) {
    uint32_t b = 0;
    if (!StrikeTarget(area, p, e, &b)) continue;
    const int32_t carriers = Count(area, e, UNIT_CARRIER_FLEET);
    if (best == 0 || carriers > most) {
      best = area;
      most = carriers;
      *base = b;
    }
  }
  return best;
}

void TakeBackStrike(uint32_t target, uint32_t p) {
  for (uint32_t t = 1; t <= UNIT_FREE_SLOT; ++t) AiTakeBackMovesOfType(target, p, t, 1);
  // Holds an area only when a carrier launched in this strike, since AiAirNavalStrike sets it to 0
  // beforehand.
  if (gAiAuxSeaArea >= 1) AiTakeBackMoves(gAiAuxSeaArea, p, 1);
  gAnimationCount = 0;
}

// Names the other enemy whose land forces also count against a source area. Japan fighting
// PLAYER_UN looks at PLAYER_CHI as well; 0 means no second enemy, and SourceSafe then skips that
// test.
uint32_t SecondEnemy(uint32_t player, uint32_t enemy) {
  if (enemy == PLAYER_CHI) return PLAYER_UN;
  if (enemy == PLAYER_UN && player == PLAYER_JAP) return PLAYER_CHI;
  if (enemy == PLAYER_SOV) return PLAYER_UN;
  return 0;
}

// No enemy threatens the source area: no land forces of either enemy next
// to it, no landing, no armor near.
bool SourceSafe(uint32_t s, uint32_t p, uint32_t e, uint32_t e2) {
  if (Enemy(e) && AiHasAdjacentLandForces(s, e)) return false;
  if (Enemy(e2) && AiHasAdjacentLandForces(s, e2)) return false;
  // Landings and armor are judged for the first enemy alone; the second counts just by land forces
  // next door.
  if (AiLandingThreatened(s, p, e)) return false;
  return !(Enemy(e) && AiArmorThreatNear(s, p, e));
}

bool GatherCandidate(uint32_t unit, uint32_t a, uint32_t t, uint32_t p, uint32_t e, uint32_t e2, int32_t d) {
  const UnitRecord& u = gUnits[unit];
  if (u.type != t || u.owner != p || u.area == a || !IsMapArea(u.area)) return false;
  if ((p == PLAYER_UN && u.area == kWaKeptArea) || EmptyCarrier(unit) || AiUnitUnderConstruction(unit)) return false;
  if (AiSupplyBanked(unit) || AiUnitHeldByGarrison(unit, u.area)) return false;
  if (p == PLAYER_GER && u.theatre == kItalianTheatre) return false;
  if (Frozen(u.area) || Distance(u.area, a, AI_MODE_AIR) > d) return false;
  // Three bands of distance decide whether the want still protects the source. Below 26 only spare
  // units go; from 26 to 29 a unit may go without being spare if no threat faces its area; from 30
  // the want is ignored. The defenders' last search, at 27, falls in the middle band.
  if (AiGarrisonSpare(u.area, p, t) || d >= kFarGather) return true;
  return d >= kSafeGather && SourceSafe(u.area, p, e, e2);
}

// The units of the player that will be ready in the area next turn.
int32_t FinishingNextTurn(uint32_t area, uint32_t player) {
  if (Frozen(area)) return 0;
  int32_t n = 0;
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    const UnitRecord& u = gUnits[unit];
    const bool landType = u.type == UNIT_INFANTRY || u.type == UNIT_ARMOR || u.type == UNIT_MILITIA ||
                          u.type == UNIT_AIRBORNE;
    // A unit being built is looked for in area 0, with its destination in buildArea. At
    // buildRemaining 2 it is not counted yet.
    if (landType && u.owner == player && u.buildRemaining == 1 && u.area == 0 && u.buildArea == area) ++n;
  }
  return n;
}

bool Short(uint32_t area, uint32_t player, uint32_t type) { return !AiGarrisonMet(area, player, type); }

int32_t DefenceThreat(uint32_t a, uint32_t e) {
  auto both = [&](uint32_t t) { return gAreas[a].aiReach[t][e] + Count(a, e, t); };
  // Armor weighs 1.5, airborne and infantry 1 and militia a half; dividing last loses at most one
  // half. Reach and presence totalling 2 armor, 3 infantry and 1 militia give (6 + 6 + 1) / 2 = 6.
  return (3 * both(UNIT_ARMOR) + 2 * (both(UNIT_AIRBORNE) + both(UNIT_INFANTRY)) + both(UNIT_MILITIA)) / 2;
}

// One round of the defenders' gathering at distance d; the retry flags
// change as the round goes.
struct DefenceFlags {
  // A type that has enough or finds no unit goes false and is not tried again at that distance.
  bool infantry = true, armor = true, fighter = true, artillery = true, bomber = true, flak = true, militia = true;
  bool Any() const { return infantry || armor || fighter || artillery || bomber || flak || militia; }
};

bool GatherOne(uint32_t a, uint32_t t, uint32_t p, uint32_t e, int32_t d, bool retry) {
  if (!retry || !Short(a, p, t)) return false;
  return AiGatherUnits(a, t, p, e, 1, d) > 0;
}

void DefenceRound(uint32_t a, uint32_t p, uint32_t e, int32_t d, DefenceFlags& f) {
  f.infantry = GatherOne(a, UNIT_INFANTRY, p, e, d, f.infantry);
  f.armor = GatherOne(a, UNIT_ARMOR, p, e, d, f.armor);
  f.fighter = GatherOne(a, UNIT_FIGHTER, p, e, d, f.fighter);
  f.artillery = GatherOne(a, UNIT_ARTILLERY, p, e, d, f.artillery);
  f.bomber = GatherOne(a, UNIT_TACTICAL_BOMBER, p, e, d, f.bomber);
  f.flak = GatherOne(a, UNIT_FLAK, p, e, d, f.flak);
  const bool militiaMoved = GatherOne(a, UNIT_MILITIA, p, e, d, f.militia);
  // Militia is tried again only in place of infantry: at distance 26 or more, with infantry still
  // short, none of it moved and a militia unit just arrived, a second one is fetched. Otherwise
  // the flag falls, so at distances 9 and 18 militia gets one attempt.
  f.militia = false;
  if (Short(a, p, UNIT_INFANTRY) && militiaMoved && !f.infantry && d >= kSafeGather) {
    f.militia = AiGatherUnits(a, UNIT_MILITIA, p, e, 1, d) > 0;
  }
}

}  // namespace

bool AiMoveShipTo(uint32_t unit, uint32_t area) {
  if (!IsLiveUnit(unit) || !IsMapArea(area)) return false;
  const UnitRecord& u = gUnits[unit];
  // Without a naval route the move is tried in air mode. AiGatherShips relies on this for a joint
  // landing, where it lets ships through although NavalMoveCheck failed.
  const uint32_t mode = NavalMoveCheck(unit, area) >= 0 ? AI_MODE_NAVAL : AI_MODE_AIR;
  if (!MoveUnit(unit, u.area, area, mode, AI_MOVE_FLAGS, 0)) return false;
  AiShowUnitLine(kMovingTo, u.owner, u.type, area);
  return true;
}

int32_t AiDispatchShips(uint32_t area, uint32_t player, uint32_t type, int32_t n) {
  if (n < 1 || !IsMapArea(area) || player >= PLAYER_COUNT) return 0;
  int32_t moved = 0;
  for (uint32_t unit = 1; unit < UnitLimit() && moved < n; ++unit) {
    // Unlike AiGatherShips, this raises no want and does not compare the distance with the ship's
    // speed.
    if (!ShipMayGo(unit, area, player, type) || NavalMoveCheck(unit, area) < 0) continue;
    if (AiMoveShipTo(unit, area)) ++moved;
  }
  return moved;
}

int32_t AiGatherShips(uint32_t area, uint32_t player, uint32_t type, int32_t n) {
  if (n < 1 || !IsMapArea(area) || player >= PLAYER_COUNT || type >= UNIT_TYPE_SLOTS) return 0;
  RaiseWant(area, type, n);
  // For an area without land neighbours that is both the focus and the first joint target, a
  // failed naval check does not stop a ship.
  const bool jointLanding =
      AiAreaHasNoLandNeighbour(area) != 0 && gAiFocusArea >= 1 && gAiFocusArea == gAiJointTargets[0];
  int32_t moved = 0;
  for (uint32_t unit = 1; unit < UnitLimit() && moved < n; ++unit) {
    if (!ShipMayGo(unit, area, player, type)) continue;
    // Strictly less than the speed: at speed 6 a ship 5 away goes and one 6 away stays.
    if (Distance(gUnits[unit].area, area, AI_MODE_NAVAL) >= Speed(unit)) continue;
    if (NavalMoveCheck(unit, area) < 0 && !jointLanding) continue;
    if (AiMoveShipTo(unit, area)) ++moved;
  }
  return moved;
}

int32_t AiDeployToSeaArea(uint32_t area, uint32_t player, uint32_t type, int32_t n) {
  // Set before the argument checks, so a refused call leaves 3 and 0 rather than the previous
  // call's figures.
  gAiMaxDistance = static_cast<int32_t>(kRingStep);
  gAiMovedCount = 0;
  if (n < 1 || !IsMapArea(area) || player >= PLAYER_COUNT || type >= UNIT_TYPE_SLOTS) return 0;
  if (LandWithoutPort(area) || NeutralSeaClosed(area, player, type) || AllyFleetsHold(area, player, type)) return 0;
  for (; gAiMaxDistance <= static_cast<int32_t>(kRingLast); gAiMaxDistance += kRingStep) {
    for (gAiCurUnit = 1; gAiCurUnit < UnitLimit(); ++gAiCurUnit) {
      const uint32_t unit = gAiCurUnit;
      const UnitRecord& u = gUnits[unit];
      if (!IsUnitType(u.type)) continue;
      gAiCurUnitNation = WorkingNation(unit, player);
      if (Sea(area) && EmptyCarrier(unit)) continue;
      if (u.area == area) {
        // A unit already there lifts the want by one while it is below the number still to be
        // moved. Later rings meet the same unit again, so the want can climb to n this way but not
        // past it.
        if (u.owner == player && u.type == type && AiGarrisonWant(area, type) < n) RaiseWant(area, type, 1);
        continue;
      }
      if (!DeployCandidate(unit, area, player, type)) continue;
      --n;
      ++gAiMovedCount;
      // Raised only when the arrival exceeds the want, so the newcomer is not spare: want 2 with 3
      // now held becomes 3, while want 5 stays 5.
      if (Count(area, player, type) > AiGarrisonWant(area, type)) RaiseWant(area, type, 1);
      if (n == 0) return gAiMovedCount;
    }
  }
  return gAiMovedCount;
}

int32_t AiGatherInRings(uint32_t area, uint32_t player, uint32_t type, int32_t n) {
  if (n < 1 || !IsMapArea(area) || player >= PLAYER_COUNT) return 0;
  if (LandWithoutPort(area) && type >= UNIT_INFANTRY) return 0;
  return GatherInRings(area, player, type, n);
}

void AiRingTheatre(uint32_t unit, uint32_t area, uint32_t player) {
  if (IsLiveUnit(unit) && IsMapArea(area)) RingTheatre(unit, area, player);
}

bool AiRingTheatreFilterPasses(uint32_t unit, uint32_t area) {
  return IsLiveUnit(unit) && IsMapArea(area) && RingTheatreFilterPasses(unit, area);
}

int32_t AiMoveTypeIntoSea(uint32_t seaArea, uint32_t /*unused*/, uint32_t player, uint32_t type, int32_t n) {
  if (n < 1 || !IsMapArea(seaArea) || !Sea(seaArea) || player >= PLAYER_COUNT) return 0;
  int32_t moved = 0;
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    if (!IntoSeaCandidate(unit, seaArea, player, type) || !AiMoveUnitTo(unit, seaArea)) continue;
    if (++moved >= n) return moved;
  }
  Wait();
  return moved;
}

int32_t AiCarrierAirStrike(uint32_t area, uint32_t player, uint32_t /*unused*/, int32_t n) {
  if (n < 1 || !IsMapArea(area) || player >= PLAYER_COUNT) return 0;
  int32_t flown = 0;
  for (uint32_t unit = 1; unit < UnitLimit() && flown < n; ++unit) {
    const UnitRecord& u = gUnits[unit];
    if (u.type != UNIT_CARRIER_FLEET || u.owner != player || u.movementUsed >= 1 || !IsMapArea(u.area)) continue;
    if (Frozen(u.area) || Distance(u.area, area, AI_MODE_NAVAL) > kCarrierReach || !FocusWithinReach(area)) continue;
    if (LaunchFrom(unit, area)) ++flown;
  }
  return flown;
}

uint32_t AiBestCarrierBase(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || player >= PLAYER_COUNT) return 0;
  uint32_t best = 0;
  int32_t most = 0;
  for (uint32_t b = 1; b < AreaLimit(); ++b) {
    if (Distance(b, area, AI_MODE_NAVAL) > kCarrierReach) continue;
    // The smaller number counts, since a launch takes a carrier and its airgroup: 3 carriers with
    // 2 airgroups score 2. Areas scoring 0 are not chosen, and a tie keeps the lower id.
    const int32_t v = std::min(Count(b, player, UNIT_CARRIER_FLEET), Count(b, player, UNIT_CARRIER_AIRGROUP));
    if (v > most) {
      most = v;
      best = b;
    }
  }
  return best;
}

void AiAirNavalStrike(uint32_t p, uint32_t e) {
  if (p >= PLAYER_COUNT || !Enemy(e)) return;
  RecomputeAreaStatus(0);
  uint32_t base = 0;
  const uint32_t target = ChooseStrikeTarget(p, e, &base);
  if (target == 0) return;
  gAiAuxSeaArea = 0;
  AiFillReachAll(target, p);
  int32_t moved = 0;
  int32_t carrierAir = 0;
  if (CarrierAir(base, p) + FighterReach(target, p) > AirCover(target, e)) {
    const int32_t n = 2 * Count(target, e, UNIT_CARRIER_FLEET) + 2;
    AiCarrierAirStrike(target, p, e, 20);
    carrierAir = CarrierAir(target, p);
    for (uint32_t t : {UNIT_HEAVY_BOMBER, UNIT_TACTICAL_BOMBER, UNIT_FIGHTER}) moved += AiGatherInRings(target, p, t, n);
    if (Sea(target)) moved += AiGatherInRings(target, p, UNIT_SUBMARINE_FLEET, n);
  }
  // The earlier comparison used fighter reach; this one counts what stands in the area after the
  // moves. If the cover suffices but nothing arrived, there is neither an attack nor a withdrawal.
  if (AirCover(target, p) > AirCover(target, e)) {
    if (moved > 0 || carrierAir >= 1) AttackArea(target, p, e, 0);
  } else {
    TakeBackStrike(target, p);
  }
}

int32_t AiGatherUnits(uint32_t area, uint32_t type, uint32_t player, uint32_t enemy, int32_t count,
                      int32_t maxDistance) {
  if (count < 1 || !IsMapArea(area) || player >= PLAYER_COUNT || type >= UNIT_TYPE_SLOTS) return 0;
  Wait();
  // Comes before the search and holds even if nothing moves. With want 2 and 2 held, fetching one
  // makes 3 held of 3 wanted, so the next gathering cannot take it as spare.
  RaiseWant(area, type, count);
  const uint32_t second = SecondEnemy(player, enemy);
  // From 26 to 29 every candidate's area is tested for threats, each test up
  // to a dozen attack potentials: between two moves they are estimated once
  // per area, and forgotten at every move.
  std::optional<AiAttackPotentialScope> potentials;
  if (maxDistance >= kSafeGather && maxDistance < kFarGather) potentials.emplace();
  int32_t moved = 0;
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    if (!GatherCandidate(unit, area, type, player, enemy, second, maxDistance)) continue;
    UnitRecord& u = gUnits[unit];
    if (AiMoveUnitMode7(unit, area)) {
      AiClearAttackPotentialCache();
      u.theatre = gAreas[area].theatre;
      if (++moved >= count) return moved;
    } else if (Class(unit) == kClassNaval) {
      // A naval unit that the first move refused gets a second try by another route; it does not
      // count towards moved.
      AiMoveUnitAnyRoute(unit, area);
      AiClearAttackPotentialCache();
      u.theatre = gAreas[area].theatre;
    }
  }
  Wait();
  return moved;
}

int32_t AiGatherDefenders(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area) || player >= PLAYER_COUNT || !Enemy(enemy)) return 0;
  // The gatherings forget the potentials at every move; a round that moved
  // nothing asks again what is known.
  const AiAttackPotentialScope potentials;
  int32_t potential = AiAttackPotential(area, enemy, 1);
  if (potential < 6) return potential;
  AiFillReachLandAir(area, 0, enemy);
  const int32_t finishing = FinishingNextTurn(area, player);
  for (int32_t d = kDefenceStep;; d += kDefenceStep) {
    // Renewed for each distance, so a type that found nothing within 9 is tried again within 18
    // and 27.
    DefenceFlags flags;
    for (int32_t rounds = 1;; ++rounds) {
      DefenceRound(area, player, enemy, d, flags);
      potential = AiAttackPotential(area, enemy, 1);
      if (!flags.Any()) break;
      const int64_t mine = AiCountLandCombat(area, player) + finishing;
      // The defenders suffice once they exceed one and a half times the threat: against a threat
      // of 6, 9 fail because 18 < 18 is false, and 10 pass. The return value 1 then stands in
      // place of the measured potential.
      if (3 * static_cast<int64_t>(DefenceThreat(area, enemy)) < 2 * mine) return 1;
      if (potential <= 5 || rounds >= kDefenceRounds) break;
    }
    // A potential of 5 ends the rounds above but not the search, which goes on until it is below 5
    // or distance 27 is done. The outer loop has no condition of its own and depends on this
    // return.
    if (potential < 5 || d >= kDefenceLast) return potential;
  }
}
