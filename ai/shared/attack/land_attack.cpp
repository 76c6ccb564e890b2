/*
 * Lands a force on an enemy area, fights for it or calls it off, and otherwise gathers spare units
 * for a later try. AiPlanAttack fills one Plan and passes it through every step: MeasureDefence
 * sets the limits once, BuildForce moves units and refreshes the estimate and strength, and
 * WorthAttacking judges the result. The moves are made on the game's own unit records while the
 * force is still being judged, so a refusal has to end in GiveUp, which undoes them before
 * AiMassAtStaging looks for units.
 */
#include "ai/shared/attack/land_attack.h"

#include "ai/shared/attack/air_strikes.h"
#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/turn/main_loop.h"

namespace {

constexpr uint32_t kWaitMs = 30000;
constexpr uint32_t kAreaFactorTwo = 209;
constexpr int32_t kAttackReach = 14;
constexpr uint32_t kAmphibiousMode = 6;
constexpr int32_t kAirClass = 1;
constexpr int32_t kNavalClassA = 3;
constexpr int32_t kNavalClassB = 4;
constexpr int32_t kOtherClass = 5;

bool Player(uint32_t p) { return p >= 1 && p < PLAYER_COUNT; }
// Takes type, player, area, the reverse of the order AiUnitCountOf expects; all three are plain
// numbers, so a swapped call still compiles.
int32_t C(uint32_t type, uint32_t player, uint32_t area) { return AiUnitCountOf(area, player, type); }
int32_t AirDistance(uint32_t from, uint32_t to) { return AreaDistance(from, to, 1, 1, 0); }
void Wait() { WaitForAnimations(kWaitMs); }

// Drops both loss figures and passes a stop flag of 0, so EstimateCombat fights all its runs. Each
// run scores 100 or 0 and the mean is cut to a whole number, so a result above 99 means that every
// run was won: 199 wins in 200 give 99.
int32_t Estimate(uint32_t player, uint32_t target) {
  auto* estimate = gAiHooks.EstimateCombat != nullptr ? gAiHooks.EstimateCombat : EstimateCombat;
  int32_t a = 0;
  int32_t b = 0;
  return estimate(player, target, &a, &b, target, 0, nullptr, 0);
}

// The embarkation sea area beside the landing sea area, when there is one.
bool EmbarkationBeside(uint32_t s) {
  // The test against s keeps the same sea area from being taken back twice.
  return gAiLandingSea > 0 && gAiLandingSea != s && IsMapArea(gAiLandingSea) && AreasAdjacent(gAiLandingSea, s);
}

void TakeBackFromSeas(uint32_t s, uint32_t p) {
  AiTakeBackMoves(s, p, 1);
  if (EmbarkationBeside(s)) AiTakeBackMoves(gAiLandingSea, p, 1);
}

// The unit's area can let it go: a spare of its type, or the return area or
// the staging area.
bool AreaLetsGo(uint32_t unit, uint32_t x, uint32_t staging) {
  const UnitRecord& u = gUnits[unit];
  return AiGarrisonSpare(x, u.owner, u.type) || x == gAiReturnArea || (staging != 0 && x == staging);
}

// The state of one attack. The limits (f, d, need, weight, art) stay fixed once measured, while
// cap, r, power, land and enough follow the moves. r stays 0 until a unit has moved in.
struct Plan {
  uint32_t t;
  uint32_t p;
  uint32_t s;
  uint32_t e;
  uint32_t g = 0;  // the land staging area
  int32_t f = 3;
  int32_t cap = 0;
  int32_t d = 0;  // the defence the target can count on
  int32_t need = 0;
  int32_t weight = 0;
  int32_t art = 0;
  int32_t r = 0;  // the last estimate's result
  int32_t power = 0;
  int32_t land = 0;
  bool enough = false;
};

// With 3 land units, a homeland value of 2 and 1 artillery, need is 3 + 2 + 2 = 7 and d grows by
// 12 + 4. Artillery raises need and d but not weight.
void MeasureDefence(Plan& k) {
  k.d = AiLandAirPowerAround(k.t, k.e);
  k.g = AiChooseStagingArea(k.s, k.t, k.p, k.e);
  const int32_t h = AiHomelandValue(k.t, k.e);
  k.need = AiCountLandCombat(k.t, k.e) + h;
  k.weight = AiLandWeightPlusReach(k.t, k.e) + h;
  if (h > 0) k.d += 6 * h;
  k.art = C(UNIT_ARTILLERY, k.e, k.t);
  if (k.art > 0) {
    k.need += 2 * k.art;
    k.d += 4 * k.art;
  }
}

// An undefended target draws only infantry and militia; a defended one draws no militia. A unit
// whose area borders enemy land forces may leave only if that area also borders the target. Units
// in the return area are exempt from the distance limit.
bool Considered(const Plan& k, uint32_t unit, bool infantryOnly) {
  const UnitRecord& u = gUnits[unit];
  if (!IsUnitType(u.type) || u.owner != k.p || u.takenAreaFlag != 0) return false;
  if (u.type == UNIT_SUPPLY || u.type == UNIT_FLAK) return false;
  if (infantryOnly && u.type != UNIT_INFANTRY) return false;
  const uint32_t x = u.area;
  if (!IsMapArea(x) || x == k.t) return false;
  const int32_t cls = GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT);
  if (cls == kNavalClassA || cls == kNavalClassB || cls == kOtherClass) return false;
  if (!AreaLetsGo(unit, x, k.g)) return false;
  if (AiHasAdjacentLandForces(x, k.e) && !AreasAdjacent(x, k.t)) return false;
  if (AiUnitHeldByGarrison(unit, x)) return false;
  const bool undefended = AiLandAirPower(k.t, k.e) < 1;
  if (u.type == UNIT_MILITIA && !undefended) return false;
  if (undefended && u.type != UNIT_INFANTRY && u.type != UNIT_MILITIA) return false;
  return x == gAiReturnArea || AirDistance(x, k.t) <= kAttackReach;
}

// One unit into the target; true when it moved.
bool MoveIn(Plan& k, uint32_t unit) {
  const uint32_t x = gUnits[unit].area;
  if (GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT) == kAirClass) {
    int32_t mode = static_cast<int32_t>(AI_MODE_AIR);
    if (!CanMoveUnit(unit, x, k.t, &mode, nullptr, nullptr, AI_MOVE_FLAGS, nullptr)) return false;
    if (mode != static_cast<int32_t>(AI_MODE_AIR)) return false;
    if (!MoveUnit(unit, x, k.t, AI_MODE_AIR, AI_MOVE_FLAGS, 0)) return false;
    k.r = Estimate(k.p, k.t);
    k.power = AiLandAirPower(k.t, k.p) + AiLandAirPower(k.s, k.p);
    return true;
  }
  const int32_t lift = GetUnitAttribute(unit, ATTR_TRANSPORT_CAPACITY);
  // A unit too heavy for the lift left is skipped, not the end of landings: with 5 left and units
  // of 2, two land, the third is refused, and a unit of 1 still fits.
  if (k.cap < lift || k.enough) return false;
  int32_t mode = static_cast<int32_t>(kAmphibiousMode);
  if (!CanMoveUnit(unit, x, k.t, &mode, nullptr, nullptr, AI_MOVE_FLAGS, nullptr)) return false;
  if (mode != static_cast<int32_t>(kAmphibiousMode)) return false;
  if (!MoveUnit(unit, x, k.t, kAmphibiousMode, AI_MOVE_FLAGS, 0)) return false;
  k.cap -= lift;  // the lift is spent only by a landing that happened
  k.r = Estimate(k.p, k.t);
  k.power = AiLandAirPower(k.t, k.p);
  k.land = AiCountLandCombat(k.t, k.p);
  return true;
}

// With f 3, d 10, need 4, weight 24 and no artillery, strong asks for power 40 and 8 land units,
// massed for power 6 and 16 land units. Either way land times f must reach weight.
void UpdateEnough(Plan& k) {
  const bool strong = k.power >= 4 * k.d && k.land - k.art > k.need + 3 && k.land * k.f >= k.weight;
  const bool massed = k.power > k.d / 2 && k.land - k.art > k.need * k.f + 3 && k.land * k.f >= k.weight;
  k.enough = strong || massed;
}

// The two sweeps; true when a certain win was estimated.
bool BuildForce(Plan& k) {
  for (int sweep = 0; sweep < 2; ++sweep) {
    for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
      const int32_t infantryAtSea = C(UNIT_INFANTRY, k.p, k.s);
      // Counted anew for each unit. With need 4, f 3 and weight 24 the limits are 12 and 8, so the
      // first sweep takes infantry alone while at most 8 stand in the landing sea area.
      const bool infantryOnly = sweep == 0 && infantryAtSea <= k.need * k.f && infantryAtSea <= k.weight / 3;
      if (!Considered(k, unit, infantryOnly) || !MoveIn(k, unit)) continue;
      if (k.r > 99) return true;
      UpdateEnough(k);
    }
  }
  return false;
}

bool WorthAttacking(const Plan& k) {
  const int32_t l = k.land;
  if (l >= 1 && l * k.f >= k.weight && l + AiCountLandCombat(k.s, k.p) >= k.need * k.f) return true;
  // A narrow lead counts only against a tiny defence: 2 against a need of 1 passes, 5 against 4
  // fails, 6 against 4 passes.
  if (l <= k.need || !(l >= k.need + 2 || k.need <= 1)) return false;
  const int32_t mine = AiLandPower(k.t, k.p) + AiAirLandPower(k.t, k.p) + AiLandPower(k.s, k.p);
  if (mine < (AiLandPowerReach(k.t, k.e) + AiAirLandPowerReach(k.t, k.e)) / 3) return false;
  if (AiLandPower(k.t, k.p) + AiLandPower(k.s, k.p) < k.d / 3) return false;
  return 3 * l >= AiLandWeightPlusReach(k.t, k.e);
}

void Attack(const Plan& k) {
  AiAirborneAssaultNear(k.t, k.p);
  // Read after the airborne assault, which may already have changed the owner; then no battle is
  // ordered.
  const uint32_t owner = gAreas[k.t].owner;
  if (owner != k.p) AiFightInArea(k.t, k.p, owner, AI_ATTACK_GENERAL);
  // From here k.e is the former owner, since the target now belongs to the player.
  if (gAreas[k.t].owner == k.p) {
    if (AiHasAdjacentLandForces(k.t, k.e)) AiReinforceThreatenedArea(k.t, k.p, k.e, AI_MODE_STRATEGIC);
    AiFillReachAll(k.s, k.p);
    AiFillReachAll(k.s, k.e);
    const int32_t airMine = AiAirSeaPowerReach(k.s, k.p);
    const int32_t airTheirs = AiAirSeaPowerReach(k.s, k.e);
    const bool seaHeld =
        airMine + AiFleetSeaPowerReach(k.s, k.p) >= airTheirs + AiFleetSeaPowerReach(k.s, k.e) && airMine >= airTheirs;
    if (seaHeld && gAiFocusArea == gAiJointTargets[0] && k.p == PLAYER_UN) {
      gAiFocusArea = k.s;
      gAiJointTargets[0] = k.s;
      gAiJointTargets[1] = k.t;
    }
  }
  // The transports that carried the landing stay; the others that came this
  // turn go back.
  AiReserveLandingTransports(k.s, gAiLandingSea);
  AiTakeBackMovesOfType(k.s, k.p, UNIT_TRANSPORT_FLEET, 0);
  if (EmbarkationBeside(k.s)) AiTakeBackMovesOfType(gAiLandingSea, k.p, UNIT_TRANSPORT_FLEET, 0);
  Wait();
}

void GiveUp(const Plan& k) {
  // Landed units come back before the transports that carried them are released from the sea
  // areas.
  AiTakeBackMoves(k.t, k.p, 1);
  TakeBackFromSeas(k.s, k.p);
  if (gAiConvoyFrom > 0) {
    CancelPlannedMoves(gAiConvoyPlayer, gAiConvoyFrom, gAiAuxSeaArea, nullptr);
    gAiConvoyFrom = 0;
  }
  gAnimationCount = 0;
  AiMassAtStaging(k.t, k.g, k.p);
}

bool MassCandidate(uint32_t unit, uint32_t t, uint32_t g, uint32_t p, uint32_t e, int32_t s) {
  const UnitRecord& u = gUnits[unit];
  if (!IsUnitType(u.type) || u.owner != p) return false;
  const uint32_t x = u.area;
  if (!IsMapArea(x) || x == t || x == g) return false;
  if (u.theatre != 0 && u.theatre != gAreas[g].theatre) return false;
  // Staging is passed as 0 because units already in g were turned away above.
  if (AiHasAdjacentLandForces(x, e) || AiUnitHeldByGarrison(unit, x) || !AreaLetsGo(unit, x, 0)) return false;
  if (u.type == UNIT_SUPPLY || u.type == UNIT_FLAK || u.type == UNIT_FIGHTER || u.type == UNIT_HEAVY_BOMBER) {
    return false;
  }
  const int32_t cls = GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT);
  if (cls == kNavalClassA || cls == kNavalClassB || cls == kOtherClass) return false;
  // Aircraft gather only where the target stays within their speed: at distance 5, one with speed
  // 4 stays behind.
  if (cls == kAirClass && s > GetUnitAttribute(unit, ATTR_SPEED)) return false;
  return x == gAiReturnArea || AirDistance(x, g) <= kAttackReach;
}

}  // namespace

void AiPlanAttack(uint32_t target, uint32_t player, uint32_t landingSea) {
  if (landingSea < 1 || !IsMapArea(landingSea) || !IsMapArea(target) || !Player(player)) return;
  // The owner is stored now because Attack still needs the old one after a capture.
  Plan k{target, player, landingSea, gAreas[target].owner};
  k.cap = AiAmphibiousBalance(k.s, k.p);
  if (k.cap < 1) {
    TakeBackFromSeas(k.s, k.p);
    return;
  }
  // A factor of 2 eases the multiples of need but tightens the weight test: weight 24 then takes
  // 12 land units instead of 8.
  if (target == kAreaFactorTwo) k.f = 2;
  Wait();
  AiRefillReachAround(k.t, k.p, k.e);
  MeasureDefence(k);

  const bool certain = BuildForce(k);
  // Counted again because only landings update it; units already in the target would otherwise be
  // missed when nothing landed.
  k.land = AiCountLandCombat(k.t, k.p);
  if (certain || k.r > 99 || WorthAttacking(k)) {
    Attack(k);
  } else {
    GiveUp(k);
  }
}

void AiMassAtStaging(uint32_t t, uint32_t g, uint32_t p) {
  if (!IsMapArea(t) || !IsMapArea(g) || !Player(p)) return;
  const uint32_t e = gAreas[t].owner;
  const int32_t d = AiLandAirPowerAround(t, e);
  const int32_t s = AirDistance(g, t);
  Wait();
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    if (!MassCandidate(unit, t, g, p, e, s)) continue;
    const uint32_t x = gUnits[unit].area;
    // CanMoveUnit replaces the automatic mode with the one it found, and MoveUnit is given that.
    int32_t mode = static_cast<int32_t>(AI_MODE_AUTOMATIC);
    if (!CanMoveUnit(unit, x, g, &mode, nullptr, nullptr, AI_MOVE_FLAGS, nullptr)) continue;
    if (!MoveUnit(unit, x, g, static_cast<uint32_t>(mode), AI_MOVE_FLAGS, 0)) continue;
    const int32_t defenders = C(UNIT_MILITIA, e, t) + C(UNIT_ARMOR, e, t) + C(UNIT_INFANTRY, e, t);
    // Tested only after a successful move. With d 6 and 3 defenders, gathering ends at power 31
    // and 6 armor and infantry; militia counts for the defenders alone.
    if (AiLandAirPower(g, p) > 5 * d && C(UNIT_ARMOR, p, g) + C(UNIT_INFANTRY, p, g) >= 2 * defenders) break;
  }
  Wait();
}

void AiReserveLandingTransports(uint32_t seaA, uint32_t seaB) {
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    const UnitRecord& u = gUnits[unit];
    // Area 0 is skipped because seaB may be 0 when there is no embarkation area, and would match
    // it.
    if (u.type != UNIT_TRANSPORT_FLEET || u.area == 0 || u.amphibiousUsed == 0) continue;
    if (u.area != seaA && u.area != seaB) continue;
    gAiUnitTask[unit] = AI_TASK_LANDING;
  }
}
