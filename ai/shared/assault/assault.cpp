/*
 * Drives land attacks on one area, from choosing the units through battle to follow-up, and
 * supplies the occupation and air strike steps used around them. The wrappers test the odds, set
 * the shared neighbour majority flag, call AiAssault, and start the battle only when it reports
 * that the units stayed. AiAssault fills one Assault record as it walks the units, and that record
 * carries the list, the attack value and the defence figures through the commit, move and keep
 * decisions. Reach tables must be refilled before the power and reach queries that read them, so
 * refills precede those tests. The majority flag, the strike mode and the garrison wants are
 * globals, so the order of calls changes results.
 */
#include "ai/shared/assault/assault.h"

#include <array>
#include <cstdint>
#include <initializer_list>

#include "ai/shared/attack/air_strikes.h"
#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/theatres/theatres.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/shared/transport/transfers.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/path_search.h"
#include "rules/movement/transport.h"
#include "rules/turn/main_loop.h"

namespace {

constexpr uint32_t kWaitMs = 30000;
constexpr int32_t kCertain = 99;  // a win rate above it is certain

// Type of unit (attribute 0).
constexpr int32_t kAirUnit = 1;
constexpr int32_t kLandUnit = 2;
constexpr int32_t kNavalUnit = 3;
constexpr int32_t kExcludedClass = 5;

constexpr uint32_t kFarEastFront = 200;   // no assault from it while 201 is frozen
constexpr uint32_t kFarEastBorder = 201;

// These three totals only grow here: estimates and move checks are counted when asked for, and
// moves when ordered, whether or not the order succeeds.
uint64_t gEstimates = 0;
uint64_t gMoveChecks = 0;
uint64_t gMoves = 0;

bool IsPlayer(uint32_t p) { return p >= 1 && p < PLAYER_NEU; }
// Indexes gAreas without a range check, so the id must already be known to be on the map. IsLand
// keeps that order by testing IsMapArea first.
bool IsSea(uint32_t area) { return gAreas[area].kind == AREA_KIND_SEA; }
bool IsLand(uint32_t area) { return IsMapArea(area) && !IsSea(area); }
uint32_t OwnerOf(uint32_t area) { return gAreas[area].owner; }
bool Owns(uint32_t area, uint32_t player) { return OwnerOf(area) == player; }
int32_t Count(uint32_t area, uint32_t player, uint32_t type) {
  // A player id outside the table counts as having no units, which keeps the last index in bounds.
  // The area and the type are not checked.
  return player < PLAYER_COUNT ? gAreas[area].unitCount[type][player] : 0;
}
int32_t SumCounts(uint32_t area, uint32_t player, std::initializer_list<uint32_t> types) {
  int32_t n = 0;
  for (const uint32_t t : types) n += Count(area, player, t);
  return n;
}
// Returns a reference into the shared garrison table, so callers both read an area's want and
// overwrite or raise it; a change outlasts the assault that made it.
int32_t& W(uint32_t area, uint32_t type) { return gAiGarrisonTable[area].words[type]; }
int32_t Factories(uint32_t area) { return Count(area, 0, UNIT_FACTORY); }
int32_t LandDistance(uint32_t a, uint32_t b) { return AreaDistance(a, b, AI_MODE_LAND, 1, 0); }
int32_t AirDistance(uint32_t a, uint32_t b) { return AreaDistance(a, b, AI_MODE_AIR, 1, 0); }
void Wait() { WaitForAnimations(kWaitMs); }
// While the flag is set, candidates skip the source cost test, certainty needs no surplus of
// attack value, and several refusals in ShouldCommit are lifted. A flag left set by mistake would
// therefore loosen the next assault.
bool Majority() { return gAiNeighbourMajority != 0; }
void SetMajority(bool on) { gAiNeighbourMajority = on ? 1 : 0; }
bool NotMoved(const UnitRecord& u) { return u.movementUsed < 1 && u.moveSteps == 0; }

// The battle for the area, when its owner is at war with the player; then
// the rail of a taken area is repaired.
void FightAndRepair(uint32_t area, uint32_t player, uint32_t owner) {
  AiOrderAttack(area, player, owner);
  // Ownership is read again because the battle may leave the area with its old owner, and then no
  // rail is repaired.
  if (Owns(area, player)) AiRepairRail(area, player, 4);
}

// The owner's defenders as the wrappers count them: the homeland value and
// its flak, armor, artillery, militia, infantry and airborne units.
int32_t Defence(uint32_t area, uint32_t owner) {
  return AiHomelandValue(area, owner) +
         SumCounts(area, owner, {UNIT_FLAK, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_MILITIA, UNIT_INFANTRY, UNIT_AIRBORNE});
}

// The land neighbours of the area owned by the player (any link).
int32_t LandNeighboursOf(uint32_t area, uint32_t player, uint32_t* first) {
  int32_t n = 0;
  for (const int16_t id : gAreas[area].neighbours) {
    // Neighbour slots of zero or below hold no area, and they are skipped before the cast to
    // unsigned turns them into an index.
    if (id <= 0 || !IsLand(static_cast<uint32_t>(id)) || !Owns(static_cast<uint32_t>(id), player)) continue;
    // The out value is written only for the first match, so a caller must initialise it for the
    // case of no match.
    if (n++ == 0 && first != nullptr) *first = static_cast<uint32_t>(id);
  }
  return n;
}

// --- AiAssault ------------------------------------------------------------------

struct EstimateResult {
  int32_t win = 0;
  int32_t dealt = 0;
  int32_t taken = 0;
};

// Uses the hook when one is installed and the built-in estimate otherwise. The win rate is the
// return value, while damage dealt and taken come back through the pointers. A null list with a
// count of 0 is how Keep asks about the units already in the area.
EstimateResult Estimate(uint32_t player, uint32_t area, const uint32_t* units, uint32_t n, bool quick) {
  EstimateResult e;
  ++gEstimates;
  auto* estimate = gAiHooks.EstimateCombat != nullptr ? gAiHooks.EstimateCombat : EstimateCombat;
  e.win = estimate(player, area, &e.dealt, &e.taken, area, static_cast<int32_t>(n), units, quick ? 1 : 0);
  return e;
}

// The working state of one AiAssault call. The units and dropped arrays run in parallel up to
// listed. attackValue grows while the walk is still going and feeds back into Candidate, so the
// order in which units are visited affects who is accepted.
struct Assault {
  uint32_t target;
  uint32_t player;
  uint32_t owner;
  int32_t mode;
  int32_t maxDistance;
  int32_t defenders = 0;  // DC: the owner's combat units in the target
  int32_t landDefence = 0;  // DL
  int32_t homeland = 0;     // HV
  int32_t defenceValue = 0;  // DV
  std::array<uint32_t, AI_ASSAULT_MAX_UNITS> units{};
  std::array<bool, AI_ASSAULT_MAX_UNITS> dropped{};  // listed for an air drop
  uint32_t listed = 0;
  int32_t committed = 0;    // k
  int32_t attackValue = 0;  // AV
};

bool MayDrop(const UnitRecord& u, uint32_t unit, uint32_t target) {
  return u.type == UNIT_AIRBORNE && AiCanAirDrop(unit, target);
}

// Range is the unit's own speed against the distance to the target, by air for air units and by
// land for land units, and a possible drop passes at once. The assault's maxDistance is not
// compared here; it acts through the thresholds of ShouldCommit and Keep.
bool InRange(const UnitRecord& u, uint32_t unit, int32_t kind, uint32_t target) {
  if (MayDrop(u, unit, target)) return true;
  const int32_t speed = GetUnitAttribute(unit, ATTR_SPEED);
  if (kind == kAirUnit) return AirDistance(u.area, target) <= speed;
  return kind == kLandUnit && LandDistance(u.area, target) <= speed;
}

// Filters one unit against the state of the walk so far. The cheap record tests come first and
// protect the later lookups: the type and the area are proven valid before they are used as
// indexes.
bool Candidate(const Assault& a, uint32_t unit) {
  const UnitRecord& u = gUnits[unit];
  if (u.owner != a.player || !IsUnitType(u.type) || u.type == UNIT_FREE_SLOT || !IsMapArea(u.area)) return false;
  if (u.area == a.target || u.takenAreaFlag != 0 || !NotMoved(u) || AiUnitUnderConstruction(unit)) return false;
  const int32_t kind = GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT);
  if (kind == kLandUnit && IsSea(u.area)) return false;
  if (u.type == UNIT_SUPPLY || (u.type == UNIT_FLAK && a.player != PLAYER_GER)) return false;
  if (kind == kNavalUnit || kind == kExcludedClass || (kind != kAirUnit && kind != kLandUnit)) return false;
  // In the infantry-first mode a single infantry or militia unit in the reach table is enough to
  // hold back armor and tactical bombers. The table was refilled by AiAssault before the walk.
  if (a.mode != AI_ASSAULT_ALL_ARMS && (u.type == UNIT_ARMOR || u.type == UNIT_TACTICAL_BOMBER) &&
      AiReach(a.target, a.player, UNIT_INFANTRY) + AiReach(a.target, a.player, UNIT_MILITIA) >= 1) {
    return false;
  }
  const bool drop = MayDrop(u, unit, a.target);
  if (u.type == UNIT_AIRBORNE && !drop) return false;
  if (!AiUnitMayLeave(unit) || !InRange(u, unit, kind, a.target)) return false;
  if (AiUnitHeldByGarrison(unit, u.area)) return false;
  // Either answer lets the unit go: it may join by the assault rules, or its garrison can spare
  // it. The first call is more than a test, since it can raise the area's armor want, so moving it
  // changes the garrison table.
  if (!AiUnitMayJoinAssault(unit, a.target) && !AiGarrisonSpare(u.area, a.player, u.type)) return false;
  // The source must be worth more than the force already gathered. With a cost of -12 a unit is
  // accepted while attackValue is 11 and refused once it reaches 12, so the test tightens as the
  // list grows. Drops and majority assaults skip it.
  if (!Majority() && !drop && AiAssaultSourceCost(a.target, u.area, a.player, a.owner) + a.attackValue >= 0) {
    return false;
  }
  // Against a target with neither combat units nor homeland value, only infantry, militia and
  // armor are sent; there is nothing for artillery or aircraft to fight.
  if (a.defenders + a.homeland < 1 && u.type != UNIT_INFANTRY && u.type != UNIT_MILITIA && u.type != UNIT_ARMOR) {
    return false;
  }
  // Fighters join only when the owner has air units in the target.
  if (u.type == UNIT_FIGHTER && AiCountAir(a.target, a.owner) < 1) return false;
  return !(u.area == kFarEastFront && IsMapArea(kFarEastBorder) && gAreas[kFarEastBorder].frozen != 0);
}

bool Movable(uint32_t unit, uint32_t mode, uint32_t target) {
  ++gMoveChecks;
  // The rules take the mode through a pointer, so a local copy is passed.
  int32_t m = static_cast<int32_t>(mode);
  return CanMoveUnit(unit, gUnits[unit].area, target, &m, nullptr, nullptr, AI_MOVE_FLAGS, nullptr);
}

// A drop with the player's own ready heavy bomber in an area of its own
// (the drop flies the source area owner's bomber and airborne unit).
bool OwnDrop(const Assault& a, uint32_t unit) {
  const UnitRecord& u = gUnits[unit];
  // This is narrower than MayDrop, which is enough for Candidate. An airborne unit that passes
  // there but fails here has to go by land and must pass the move check in Add.
  if (u.type != UNIT_AIRBORNE || !Owns(u.area, a.player) || Count(u.area, a.player, UNIT_HEAVY_BOMBER) < 1) {
    return false;
  }
  return AiCanAirDrop(unit, a.target) && AirDistance(u.area, a.target) == 2;
}

bool Certain(const Assault& a, const EstimateResult& e) {
  // The win rate must reach 100, and without the majority flag the listed land attack must also
  // exceed the defence value, so a lucky estimate alone does not end the walk.
  return e.win > kCertain && (a.attackValue > a.defenceValue || Majority());
}

// Adds the candidate when it can go; true when the walk stops.
bool Add(Assault& a, uint32_t unit) {
  // Lists the unit first and estimates afterwards, so the quick estimate includes it. The caller
  // guarantees a free slot, because its loop ends when listed reaches the array size.
  const UnitRecord& u = gUnits[unit];
  const int32_t kind = GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT);
  const bool drop = OwnDrop(a, unit);
  if (!drop) {
    const uint32_t mode = kind == kAirUnit ? AI_MODE_AIR : AI_MODE_LAND;
    // A unit the rules will not move is left out without stopping the walk. Drops skip this check
    // because AiCanAirDrop has already answered for them.
    if (!Movable(unit, mode, a.target)) return false;
  }
  a.dropped[a.listed] = drop;
  a.units[a.listed++] = unit;
  const EstimateResult e = Estimate(a.player, a.target, a.units.data(), a.listed, true);
  // Aircraft shape the estimate but raise neither attackValue nor committed, so an air-only list
  // still has k = 0 in ShouldCommit.
  if (kind == kAirUnit && !drop) return Certain(a, e);
  a.attackValue += GetUnitAttribute(unit, ATTR_LAND_ATTACK);
  if (drop) {
    ++a.committed;
    return Certain(a, e);
  }
  // The unit that makes the result certain counts as committed whatever its type. Otherwise only
  // the four types below count, so an artillery unit adds its attack value but normally not to k.
  if (Certain(a, e)) {
    ++a.committed;
    return true;
  }
  if (u.type == UNIT_INFANTRY || u.type == UNIT_MILITIA || u.type == UNIT_ARMOR || u.type == UNIT_AIRBORNE) {
    ++a.committed;
  }
  return false;
}

// Ordered rules in which the first match decides, so moving one changes the outcome. A larger
// maxDistance demands better odds. The values are widened to 64 bits so that the products cannot
// overflow.
bool ShouldCommit(const Assault& a, const EstimateResult& e) {
  const int64_t d = a.maxDistance;
  const int64_t k = a.committed;
  const int64_t dl = a.landDefence;
  // Each point of homeland value weighs like 100 points of damage taken: an estimate of 10 with
  // homeland value 1 becomes 110.
  const int64_t taken = int64_t{e.taken} + 100 * int64_t{a.homeland};
  const bool majority = Majority();
  // At short limits numbers alone suffice: against a land defence of 2, six committed units pass
  // (12 > 10) and five do not.
  if (d < 6 && 2 * k > 5 * dl) return true;
  // At distance 15 the damage dealt must exceed three times the damage taken: with 10 taken, 31
  // commits and 30 does not. This comes before the test of k, so an air-only force can pass here.
  if (e.dealt > taken * d / 5) return true;
  if (k < 1) return false;
  // Without the majority flag the attack value must be at least a quarter of the defence value: 10
  // against 41 is refused, 10 against 40 goes on.
  if (4 * int64_t{a.attackValue} < a.defenceValue && !majority) return false;
  if (e.win < 25) return false;
  // Beyond distance 10 the required win rate rises with the limit: 65 at 15 and 70 at 20, unless
  // there is no land defence or the majority flag is set.
  if (d > 10 && e.win < d + 50 && dl > 0 && !majority) return false;
  if (e.win >= 100) return true;
  if (dl > 0 && e.dealt <= taken * d / 10 && k < 4 * dl && !majority) return false;
  if (k > dl) return true;
  // A force no larger than the land defence still commits when the limit is 10 or less.
  return d <= 10;
}

void MoveIn(const Assault& a) {
  for (uint32_t i = 0; i < a.listed; ++i) {
    const uint32_t unit = a.units[i];
    const uint32_t from = gUnits[unit].area;
    // The unit's area is read at the moment of its move, so a unit already standing in the target
    // gets no second order.
    if (from == a.target) continue;
    ++gMoves;
    if (a.dropped[i]) {
      // The drop is ordered by area, not by unit id, which is why OwnDrop insists on the player's
      // own area and bomber.
      AiAirborneDrop(a.target, from, 1);
      continue;
    }
    const bool air = GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT) == kAirUnit;
    MoveUnit(unit, from, a.target, air ? AI_MODE_AIR : AI_MODE_LAND, AI_MOVE_FLAGS, 0);
  }
}

// The second estimate with the units in place; true when they stay.
bool Keep(const Assault& a) {
  const EstimateResult e = Estimate(a.player, a.target, nullptr, 0, false);
  const int64_t d = a.maxDistance;
  const int64_t dl = a.landDefence;
  const int64_t present = SumCounts(a.target, a.player, {UNIT_ARMOR, UNIT_INFANTRY, UNIT_MILITIA, UNIT_AIRBORNE});
  const int64_t taken = e.taken;
  if (d < 6 && 2 * present > 5 * dl) return true;
  if (present > 0 && e.dealt > taken * d / 5) return true;
  if (d > 10 && e.win < 70 && dl > 0) return false;
  if (e.win >= 100) return true;
  // With a poor damage ratio, numbers must carry it: against a land defence of 4 at distance 10,
  // 14 units stay (42 > 40) and 13 go back.
  if (e.dealt <= taken * d / 10 && 3 * present <= dl * d) return false;
  return present > dl || d <= 10;
}

}  // namespace

uint64_t AiAssaultEstimates() { return gEstimates; }

AiAssaultCounts AiAssaultCounters() { return AiAssaultCounts{gEstimates, gMoveChecks, gMoves}; }

bool AiAssault(uint32_t area, uint32_t player, int32_t mode, int32_t maxDistance) {
  if (!IsLand(area) || !IsPlayer(player)) return false;
  // The first five members are set here in declaration order and the rest keep their defaults, so
  // reordering the struct would mix up these values.
  Assault a{area, player, OwnerOf(area), mode, maxDistance};
  if (a.owner == player || !AiAtWarOver(area, player, a.owner)) return false;
  uint32_t ids[AI_ASSAULT_MAX_UNITS];
  a.defenders = static_cast<int32_t>(ListCombatUnits(static_cast<int32_t>(a.owner), area, ids, AI_ASSAULT_MAX_UNITS, 0));
  a.landDefence = AiCountLandCombat(area, a.owner);
  a.homeland = AiHomelandValue(area, a.owner);
  // Must come before the reach powers below and before the walk, since Candidate reads the same
  // reach data.
  AiRefillReachAround(area, player, a.owner);
  a.defenceValue = AiLandPowerReach(area, a.owner) + AiAirLandPowerReach(area, a.owner) + AiLandPower(area, a.owner) +
                   AiAirLandPower(area, a.owner);
  int64_t around = AiLandAirPowerAround(area, a.owner);
  const int64_t own = AiLandAirPowerAround(area, player);
  if (a.homeland > 0) {
    a.landDefence += a.homeland;
    // The homeland value is multiplied by six because the bar below divides by six, so each point
    // raises the bar by exactly one. Power 60 with homeland value 2 gives 72 / 6 = 12: an attacker
    // with 11 gives up, one with 12 goes on.
    around += 6 * int64_t{a.homeland};
  }
  if (own < around / 6) return false;
  // Short limits halve the land defence, rounding down, after the homeland value is added. A
  // defence of 5 becomes 2, so the numbers rule in ShouldCommit needs 6 committed units instead of
  // 13.
  if (maxDistance < 6) a.landDefence /= 2;
  const uint32_t limit = UnitLimit();
  for (uint32_t unit = 1; unit < limit && a.listed < AI_ASSAULT_MAX_UNITS; ++unit) {
    // The walk ends early once Add reports a certain win, which leaves later units free for other
    // tasks.
    if (Candidate(a, unit) && Add(a, unit)) break;
  }
  if (a.listed == 0) return false;
  // The quick estimates only steered the walk; the commitment rests on this full one, made before
  // any unit has moved.
  const EstimateResult first = Estimate(player, area, a.units.data(), a.listed, false);
  if (!ShouldCommit(a, first)) return false;
  MoveIn(a);
  if (Keep(a)) {
    Wait();
    return true;
  }
  UndoStackMove(0, area, player, false);
  return false;
}

int32_t AiAssaultSourceCost(uint32_t target, uint32_t source, uint32_t player, uint32_t defender) {
  if (!IsMapArea(target) || !IsMapArea(source)) return AI_ASSAULT_SOURCE_BARRED;
  // Area 63 in the hands of PLAYER_UN may send only to 65, and area 65 only to 66.
  if (source == 63 && target != 65 && Owns(63, PLAYER_UN)) return AI_ASSAULT_SOURCE_BARRED;
  if (source == 65 && target != 66 && Owns(65, PLAYER_UN)) return AI_ASSAULT_SOURCE_BARRED;
  if (IsSea(source) || IsSea(target) || LandDistance(source, target) > 2) return AI_ASSAULT_SOURCE_BARRED;
  const bool adjacent = AreasAdjacent(source, target);
  const bool noneThere = AiCountLand(target, player) < 1;
  const bool stronger = AiLandAirPowerReach(target, defender) > AiLandAirPowerReach(target, player);
  // Two steps away, with no own land units in the target and a stronger defender, the source is
  // barred while the target's factories are fewer than its land combat units.
  if (!adjacent && noneThere && stronger && Factories(target) < AiCountLandCombat(target, defender)) {
    return AI_ASSAULT_SOURCE_BARRED;
  }
  // A neighbouring source is barred when the defender is stronger and under little pressure, while
  // the source itself has two or more hostile neighbours: emptying it would expose it.
  if (stronger && AiCountHostileNeighbours(target, defender) < 2 && AiCountHostileNeighbours(source, player) > 1 &&
      noneThere && adjacent) {
    return AI_ASSAULT_SOURCE_BARRED;
  }
  // Adds the defender's advantage at the source over what it holds at the target, then subtracts
  // the player's own strength at the source. For example (10 - 6) + (8 - 5) - 9 - 4 = -6, which
  // Candidate accepts while attackValue is below 6.
  return (AiLandWeightPlusReach(source, defender) - AiCountLandCombat(target, defender)) +
         (AiLandAirPowerReach(source, defender) - AiLandAirPower(target, defender)) -
         AiLandAirPower(source, player) - AiCountLandCombat(source, player);
}

bool AiUnitMayJoinAssault(uint32_t unit, uint32_t target) {
  if (unit == 0 || unit >= UnitLimit() || !IsUnitType(gUnits[unit].type) || !IsMapArea(target)) return false;
  const UnitRecord& u = gUnits[unit];
  const uint32_t s = u.area;
  if (!IsMapArea(s)) return false;
  const uint32_t o = u.owner;
  const uint32_t d = OwnerOf(target);
  // Under the majority flag, and for aircraft, the answer comes before the armor rule, so no want
  // is raised.
  if (Majority() || GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT) == kAirUnit) return true;
  const uint32_t kind = gAreas[target].kind;
  if (u.type == UNIT_ARMOR && NotMoved(u) && kind != 4 && kind != 5) {
    ++W(s, UNIT_ARMOR);
    return true;
  }
  // A source with fewer than two hostile neighbours can be left. Past this point the unit stands
  // in an endangered area and needs a special reason to go.
  if (AiCountHostileNeighbours(s, o) < 2) return true;
  if (o == PLAYER_JAP) return false;
  int64_t threat = AiLandWeightPlusReach(s, d);
  // Only the threat is doubled, not the defenders subtracted from it. A threat of 10 becomes 20,
  // and with 6 defenders in the target the source needs more than 14 land combat units before one
  // may leave.
  if (d == PLAYER_GER || o == PLAYER_UN) threat *= 2;
  if (Factories(s) < 1 || AiCountLandCombat(s, o) > threat - AiCountLandCombat(target, d)) return true;
  const uint32_t nation = gAreas[target].nation;
  if (Factories(target) > 1 && nation != 11 && nation != 4 && nation != 3) return true;
  if (target == 65 || target == 66 || target == 67) return true;
  // As a last resort, a unit standing in an area of another nation may leave, while one in its own
  // nation's area stays.
  return gAreas[s].nation != u.nation;
}

void AiMoveHomeArea(uint32_t oldArea, uint32_t newArea) {
  if (!IsMapArea(oldArea) || !IsMapArea(newArea) || oldArea == newArea) return;
  const uint32_t limit = UnitLimit();
  for (uint32_t unit = 1; unit < limit; ++unit) {
    if (IsUnitType(gUnits[unit].type) && gUnits[unit].homeArea == oldArea) gUnits[unit].homeArea = newArea;
  }
}

// --- The wrappers ----------------------------------------------------------------

int32_t AiAttackAreaDistance(uint32_t area, uint32_t player) {
  if (!IsMapArea(area)) return 15;
  // Later matches replace earlier ones, so the order of these lines is the rule. Germany against
  // 67 starts at 12, becomes 10, and ends at 5 while it does not own 68. Smaller limits make
  // AiAssault commit more readily.
  int32_t d = 15;
  if (gAreas[area].theatre == 4 || player == PLAYER_GER || (player == PLAYER_UN && gYear >= 1945)) d = 12;
  if (area == 66 || area == 67 || area == 209) d = 10;
  if (area == 80 && player == PLAYER_GER) d = 10;
  const bool vichy = gVichyCreated != 0;
  if (area == 66 && vichy && !Owns(65, PLAYER_GER)) d = 5;
  if (area == 65 && vichy && !Owns(63, PLAYER_GER)) d = 5;
  if (area == 63 && Owns(62, player)) d = 5;
  if (area == 72 && Owns(73, player)) d = 5;
  if (area == 67 && !Owns(68, PLAYER_GER)) d = 5;
  if (area == 68 && gYear == 1939) d = 3;
  if (area == 209 && player == PLAYER_UN && gYear == 1946 && gMonth >= 9) d = 3;
  return d;
}

uint32_t AiAttackArea(uint32_t area, uint32_t player) {
  if (!IsLand(area) || !IsPlayer(player)) return IsMapArea(area) ? OwnerOf(area) : 0;
  const int32_t d = AiAttackAreaDistance(area, player);
  const uint32_t owner = OwnerOf(area);
  if (owner == player) return player;
  if (!AiAtWarOver(area, player, owner)) return owner;
  const int32_t homeland = AiHomelandValue(area, owner);
  // An area without defenders or aircraft is first tried by occupation; if that fails the normal
  // attack goes on.
  if (Defence(area, owner) < 1 && AiCountAir(area, owner) < 1) {
    AiOccupyEmptyArea(area, player);
    if (Owns(area, player)) return player;
  }
  // The player's reach must be filled before AiLandWeightPlusReach is compared below.
  AiFillReachLandAir(area, 0, player);
  if (owner != PLAYER_NEU) AiAirStrikeSequence(area, player);
  // The homeland value is already in the strike decision as a whole but counts only half here: 9
  // defenders and homeland value 5 give 11, which stops a player of weight 10. Limits of 10 or
  // less skip this and always try the assault.
  if (AiCountLandCombat(area, owner) + homeland / 2 > AiLandWeightPlusReach(area, player) && d >= 11) {
    Wait();
    return OwnerOf(area);
  }
  SetMajority(true);
  if (AiAssault(area, player, AI_ASSAULT_ALL_ARMS, d)) {
    Wait();
    FightAndRepair(area, player, owner);
  }
  // The flag stays set through the battle and the rail repair and is cleared on both paths.
  SetMajority(false);
  Wait();
  return OwnerOf(area);
}

uint32_t AiAssaultAreaFar(uint32_t area, uint32_t player) {
  if (!IsLand(area) || !IsPlayer(player)) return IsMapArea(area) ? OwnerOf(area) : 0;
  Wait();
  const int32_t d = gAreas[area].theatre == 4 || player == PLAYER_GER ? 14 : 20;
  const uint32_t owner = OwnerOf(area);
  if (owner == player) return player;
  const int32_t defence = Defence(area, owner);
  const bool installations = SumCounts(area, owner, {UNIT_RESOURCE, UNIT_RAIL_LINE, UNIT_FACTORY}) >= 1;
  // War is not tested here; AiOccupyEmptyArea and AiAssault each refuse an owner who is not at war
  // with the player.
  if (defence < 1 && AiCountAir(area, owner) < 1 && installations) {
    if (AiOccupyEmptyArea(area, player)) return player;
  }
  if (defence <= AiCountLandAround(area, player)) {
    SetMajority(false);
    if (AiAssault(area, player, AI_ASSAULT_ALL_ARMS, d)) FightAndRepair(area, player, owner);
  }
  Wait();
  return OwnerOf(area);
}

uint32_t AiAssaultArea(uint32_t area, uint32_t player) {
  if (!IsLand(area) || !IsPlayer(player)) return IsMapArea(area) ? OwnerOf(area) : 0;
  Wait();
  const uint32_t owner = OwnerOf(area);
  if (owner == player) return player;
  if (Defence(area, owner) <= AiCountLandAround(area, player)) {
    SetMajority(AiHoldsNeighbourMajority(area, player, owner));
    const bool stays = AiAssault(area, player, AI_ASSAULT_ALL_ARMS, 15);
    // Cleared before the battle, unlike in AiAttackArea, so the fight runs without the flag.
    SetMajority(false);
    if (stays) FightAndRepair(area, player, owner);
  }
  Wait();
  return OwnerOf(area);
}

uint32_t AiAssaultAreaByMajority(uint32_t area, uint32_t player) {
  if (!IsLand(area) || !IsPlayer(player)) return IsMapArea(area) ? OwnerOf(area) : 0;
  Wait();
  const uint32_t owner = OwnerOf(area);
  if (owner == player) return player;
  const bool majority = AiHoldsNeighbourMajority(area, player, owner);
  SetMajority(majority);
  const bool allArms = majority && AiIsEnemyStrongpoint(area, player, owner);
  if (AiAssault(area, player, allArms ? AI_ASSAULT_ALL_ARMS : AI_ASSAULT_INFANTRY_FIRST, 15)) {
    FightAndRepair(area, player, owner);
  }
  SetMajority(false);
  Wait();
  return OwnerOf(area);
}

uint32_t AiAssaultAreaWithReach(uint32_t area, uint32_t player) {
  if (!IsLand(area) || !IsPlayer(player)) return IsMapArea(area) ? OwnerOf(area) : 0;
  Wait();
  const uint32_t owner = OwnerOf(area);
  if (owner == player) return player;
  if (Defence(area, owner) <= AiCountLandAround(area, player)) {
    bool majority = AiHoldsNeighbourMajority(area, player, owner);
    if (!majority) {
      AiFillReachLandAir(area, 0, owner);
      AiFillReachLandAir(area, 0, player);
      const int64_t own = int64_t{AiLandPowerReach(area, player)} + AiAirLandPowerReach(area, player);
      const int64_t theirs = int64_t{AiLandPowerReach(area, owner)} + AiAirLandPowerReach(area, owner);
      // With an owner's reach of 4, 12 is refused and 13 goes on. The return comes before the flag
      // is set, so there is nothing to clear.
      if (own <= 3 * theirs) return OwnerOf(area);
      majority = true;
    }
    SetMajority(majority);
    if (AiAssault(area, player, AI_ASSAULT_ALL_ARMS, 15)) FightAndRepair(area, player, owner);
  }
  SetMajority(false);
  Wait();
  return OwnerOf(area);
}

void AiAssaultAreaAndNeighbour(uint32_t area, uint32_t player) {
  if (!IsLand(area) || !IsPlayer(player)) return;
  uint32_t neighbour = 0;
  // The neighbours are counted for the area's current owner, before any attack. The lone neighbour
  // goes first, and the area is attacked even if that assault fails.
  const int32_t n = LandNeighboursOf(area, OwnerOf(area), &neighbour);
  if (n > 1) return;
  if (n == 1) AiAssaultArea(neighbour, player);
  AiAssaultArea(area, player);
}

namespace {

// The enemy's land neighbour of the area on the way to the destination that
// is weakest against the player; 0 when none leads there.
uint32_t WeakestOnRoute(uint32_t area, uint32_t player, uint32_t enemy, uint32_t destination) {
  uint32_t best = 0;
  int64_t bestValue = 9999;
  for (const int16_t id : gAreas[area].neighbours) {
    if (id <= 0) continue;
    const uint32_t n = static_cast<uint32_t>(id);
    if (!IsLand(n) || !Owns(n, enemy) || AiGridNeighbourToward(n, destination, player) == 0) continue;
    // The player's reach column is refreshed for this neighbour before its power around it is
    // read.
    AiRefillReachColumn(n, player);
    const int64_t v = int64_t{AiLandPower(n, enemy)} + AiAirLandPower(n, enemy) - AiLandAirPowerAround(n, player);
    const int32_t g = LandDistance(destination, n);
    // Lower values are better, but the second test lets a later neighbour with a distance below
    // 999 replace the best even when its value is up to 9 higher: after 20, a 25 takes over. Near
    // ties therefore go to the later slot.
    if ((v < bestValue && g <= 999) || (v < bestValue + 10 && g < 999)) {
      best = n;
      bestValue = v;
    }
  }
  return best;
}

// The forces follow into the taken area and on toward the next one.
void FollowUp(uint32_t area, uint32_t taken, uint32_t next, uint32_t player) {
  AiRepairRail(taken, player, 2);
  AiRepairRail(area, player, 2);
  if (next >= 1) {
    // Home areas move before the transfers, and the next area is asked for before the taken one in
    // both kinds of transfer. When there is no next area, only the taken one receives forces.
    AiMoveHomeArea(area, next);
    AiMoveHomeArea(taken, next);
    AiStratTransferForces(player, area, next);
  }
  AiStratTransferForces(player, area, taken);
  if (next >= 1) AiTransferForces(player, area, next);
  AiTransferForces(player, area, taken);
}

// The area beyond the enemy's is garrisoned against its forces there.
void GuardBeyond(uint32_t beyond, uint32_t enemyArea, uint32_t player, uint32_t enemy) {
  // Overwrites the area's wants instead of adding to them. Against 3 armor, 2 fighters and 1
  // tactical bomber the wants become 5 armor, 3 fighters and 1 flak.
  W(beyond, UNIT_ARMOR) = Count(enemyArea, enemy, UNIT_ARMOR) + 2;
  W(beyond, UNIT_ARTILLERY) = Count(enemyArea, enemy, UNIT_ARTILLERY) + 2;
  W(beyond, UNIT_INFANTRY) = Count(enemyArea, enemy, UNIT_INFANTRY) + 2;
  W(beyond, UNIT_FIGHTER) = Count(enemyArea, enemy, UNIT_FIGHTER) + Count(enemyArea, enemy, UNIT_TACTICAL_BOMBER);
  W(beyond, UNIT_FLAK) = Count(enemyArea, enemy, UNIT_TACTICAL_BOMBER);
  W(beyond, UNIT_TACTICAL_BOMBER) = 1;
  // Repeated fills with a growing distance let nearby forces meet the wants before distant ones
  // are called.
  for (const int32_t d : {6, 8, 10, 15, 20}) AiFillGarrison(beyond, player, enemy, d);
}

}  // namespace

void AiAdvanceAlongRoute(uint32_t area, uint32_t player, uint32_t enemy, uint32_t destination) {
  if (!IsLand(area) || !IsMapArea(destination) || !IsPlayer(player) || !IsPlayer(enemy)) return;
  const uint32_t target = WeakestOnRoute(area, player, enemy, destination);
  if (target == 0) {
    Wait();
    return;
  }
  const uint32_t next = AiGridNeighbourToward(target, destination, player);
  SetMajority(true);
  if (AiAssault(target, player, AI_ASSAULT_ALL_ARMS, 10)) {
    AiOrderAttack(target, player, enemy);
    if (Owns(target, player)) FollowUp(area, target, next, player);
  }
  // Covers both a refused assault and a lost battle, since either leaves the enemy as owner. The
  // step beyond is looked up again after the fighting.
  if (Owns(target, enemy)) {
    const uint32_t beyond = AiGridNeighbourToward(target, destination, player);
    if (beyond >= 1) GuardBeyond(beyond, target, player, enemy);
  }
  SetMajority(false);
  Wait();
}

// --- Occupation ---------------------------------------------------------------

namespace {

constexpr int32_t kOccupyRange = 12;      // the occupier's air distance is below it
constexpr int32_t kBankedForSupply = 11;  // banked supply that stands in for a supply unit
constexpr int32_t kConvoyNeed = 5;
constexpr int32_t kConvoyRange = 12;

bool SuppliesRequired() { return PlayerOptionWord(PLAYER_NONE, OPTION_NO_SUPPLIES_REQUIRED) == 0; }

// The occupier: the unit, its area and whether that area borders the target.
struct Occupier {
  uint32_t unit = 0;
  uint32_t from = 0;
  bool adjacent = false;
};

// A supply unit in the source settles it. Without one, a neighbour that is not cut off will do,
// and otherwise only a player who banks supply with at least 11 banked can go.
bool OutOfSupply(uint32_t s, uint32_t player, bool adjacent) {
  if (!SuppliesRequired() || Count(s, player, UNIT_SUPPLY) >= 1) return false;
  if (adjacent && !AiAreaCutOff(s)) return false;
  return !(PlayerBanksSupply(player) && static_cast<int32_t>(gBankedSupply[player]) >= kBankedForSupply);
}

bool NeededWhereItIs(const UnitRecord& u, uint32_t player, bool adjacent) {
  const int32_t here = Count(u.area, player, u.type);
  const int32_t want = W(u.area, u.type);
  // With a want of 3 and a hostile neighbour, a unit goes freely when 4 are there, goes only to an
  // adjacent target when 3 are there, and stays when 2 are there.
  if (here > want || AiCountHostileNeighbours(u.area, player) < 1) return false;
  return !(here == want && adjacent);
}

// The lowest score wins and must be below 12. An adjacent source with supply scores 1, and militia
// at 1 drops to 0, so it goes ahead of infantry. Ties keep the lower unit id, and unit 0 in the
// result means nobody was found.
Occupier ChooseOccupier(uint32_t area, uint32_t player) {
  Occupier best;
  int32_t bestScore = kOccupyRange;
  const uint32_t limit = UnitLimit();
  for (uint32_t unit = 1; unit < limit; ++unit) {
    const UnitRecord& u = gUnits[unit];
    if (u.owner != player || (u.type != UNIT_INFANTRY && u.type != UNIT_MILITIA)) continue;
    if (!IsLand(u.area) || !NotMoved(u) || AiUnitUnderConstruction(unit)) continue;
    const uint32_t s = u.area;
    const bool adjacent = AreasAdjacent(s, area);
    if (OutOfSupply(s, player, adjacent) || NeededWhereItIs(u, player, adjacent)) continue;
    int32_t score = AirDistance(s, area);
    if (adjacent && Count(s, player, UNIT_SUPPLY) >= 1) score = 1;
    if (u.type == UNIT_MILITIA && score == 1) score = 0;
    if (score < bestScore) {
      bestScore = score;
      best = Occupier{unit, s, adjacent};
    }
  }
  return best;
}

// The landing across the sea from the occupier's area; the transports are
// let go again when the crossing fails.
void OccupyBySea(uint32_t area, uint32_t player, uint32_t owner, const Occupier& o) {
  const uint32_t s1 = AiNearestSeaNeighbour(o.from, area);
  const uint32_t s2 = AiNearestSeaNeighbour(area, o.from);
  if (s1 == 0 || s2 == 0) return;
  const bool fleets1 = AiCountFleets(s1, owner) >= 1;
  const bool fleets2 = AiCountFleets(s2, owner) >= 1;
  if (fleets1) AiClearSeaArea(s1, player, owner);
  if (fleets2) AiClearSeaArea(s2, player, owner);
  uint32_t landing = 0;
  // The shared sea is used directly only if it held no enemy fleet at the start; otherwise a
  // landing sea is searched for from the departure sea.
  if (s1 == s2 && !fleets1 && !fleets2) {
    landing = s1;
  } else if (BestSeaNeighbour(s1, area, &landing, nullptr) < 0) {
    landing = 0;
  }
  if (!IsMapArea(landing) || AiClearSeaArea(landing, player, owner) == 0) return;
  if (landing != s1 && !AreasAdjacent(s1, landing)) return;
  if (player == PLAYER_UN && landing != s1 &&
      (gAiTransportTasks[s1].task == 0 || gAiTransportTasks[landing].task == 0)) {
    return;
  }
  // The sea battles above may have changed the situation, so the occupier must still be where it
  // was chosen before any transport moves. This also stops a crossing by a unit that already left
  // in a failed attack by land.
  if (gUnits[o.unit].area != o.from) return;
  // A negative answer means no convoy, so the planned moves are cancelled before leaving. Past
  // this point the transports are in place and have to be either used or taken back.
  if (MoveTransportsBySea(player, s1, landing, kConvoyNeed, true, kConvoyRange, false, &gAiConvoyUnitList) < 0) {
    CancelPlannedMoves(player, s1, landing, nullptr);
    gAnimationCount = 0;
    return;
  }
  if (MoveUnit(o.unit, o.from, area, 6, AI_MOVE_FLAGS, 0)) {
    AiOrderAttack(area, player, owner);
  } else {
    AiTakeBackMovesOfType(landing, player, UNIT_TRANSPORT_FLEET, 1);
    AiTakeBackMovesOfType(s1, player, UNIT_TRANSPORT_FLEET, 1);
  }
  gAnimationCount = 0;
  ClearConvoyRoutes(player, s1, landing);
}

}  // namespace

bool AiOccupyEmptyArea(uint32_t area, uint32_t player) {
  if (!IsLand(area) || !IsPlayer(player)) return false;
  const uint32_t owner = OwnerOf(area);
  if (owner == player || owner == PLAYER_NEU || !AiAtWarOver(area, player, owner)) return false;
  // Checks homeland value as well as units, so an area with no units can still count as defended.
  if (AiCountLand(area, owner) >= 1 || AiCountAir(area, owner) >= 1 || AiHomelandValue(area, owner) > 0) return false;
  const Occupier o = ChooseOccupier(area, player);
  if (o.unit == 0) return false;
  if (o.adjacent) {
    // Sends one unit by type from the chosen area, not the chosen id itself.
    AiSendUnits(area, o.from, player, gUnits[o.unit].type, 1);
    AiOrderAttack(area, player, owner);
    if (Owns(area, player)) return true;
  } else if (player == PLAYER_GER) {
    // Germany occupies only from an adjacent area. For the others, and after a failed attack by
    // land, the sea crossing is tried.
    return false;
  }
  OccupyBySea(area, player, owner, o);
  Wait();
  return Owns(area, player);
}

void AiOccupyEmptyNeighbours(uint32_t area, uint32_t player, uint32_t owner) {
  if (!IsMapArea(area) || !IsPlayer(player)) return;
  const AreaRecord& r = gAreas[area];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    if (r.neighbours[k] <= 0) continue;
    const uint32_t n = static_cast<uint32_t>(r.neighbours[k]);
    // The neighbour and side kind arrays are read with the same slot number, so the link belongs
    // to this neighbour.
    if (!IsLand(n) || !Owns(n, owner) || r.sideKinds[k] == AI_LINK_NO_BORDER) continue;
    int32_t units = 0;
    // Counts the whole range of type ids from carrier air group to flak, so it depends on the
    // order of the unit type constants.
    for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FLAK; ++t) units += Count(n, owner, t);
    if (units < 1) AiOccupyEmptyArea(n, player);
  }
}

// --- Air strike sequences -------------------------------------------------------

namespace {

void Strike(uint32_t area, uint32_t player, uint32_t mode) {
  // The mode is a global that the strike reads, so it must be set before the call.
  gAiStrikeMode = mode;
  AiAirStrikeOnArea(area, player);
}

// The area is struck only when it is a land area of a player at war with
// the striker.
bool MayStrike(uint32_t area, uint32_t player) {
  return IsLand(area) && IsPlayer(player) && !Owns(area, player) && AiAtWarOver(area, player, OwnerOf(area));
}

}  // namespace

void AiBombInstallations(uint32_t area, uint32_t player) {
  if (!MayStrike(area, player)) return;
  if (AiFindFactory(area) != 0) Strike(area, player, AI_ATTACK_FACTORIES);
  // The rail is looked up after the factory strike, so the second strike depends on what is still
  // there.
  if (AiFindRailLine(area) != 0) Strike(area, player, AI_ATTACK_RAIL);
}

void AiAirStrikeSequence(uint32_t area, uint32_t player) {
  if (!MayStrike(area, player)) return;
  const uint32_t owner = OwnerOf(area);
  if (AiCountAir(area, owner) >= 1) Strike(area, player, AI_ATTACK_AIR_UNITS);
  if (AiCountLandCombat(area, owner) < 1) return;
  // A strike mode other than general is left as it stands for the next strike; only a general one
  // is narrowed to rail.
  if (gAiStrikeMode == AI_ATTACK_GENERAL && AiFindRailLine(area) != 0) gAiStrikeMode = AI_ATTACK_RAIL;
  AiAirStrikeOnArea(area, player);
  Strike(area, player, AI_ATTACK_GENERAL);
}

void AiPreInvasionStrikes(uint32_t, uint32_t area, uint32_t player, uint32_t enemy) {
  if (!MayStrike(area, player) || !IsPlayer(enemy)) return;
  if (AiCountAir(area, enemy) >= 1) Strike(area, player, AI_ATTACK_AIR_UNITS);
  const bool artillery = Count(area, enemy, UNIT_ARTILLERY) >= 1;
  // Reset after the strike on air units so that the sequence below finds the general mode and can
  // turn to rail.
  gAiStrikeMode = AI_ATTACK_GENERAL;
  if (artillery) {
    AiAirStrikeOnArea(area, player);
  } else {
    AiAirStrikeSequence(area, player);
  }
  gAiStrikeMode = AI_ATTACK_GENERAL;
  const int32_t land =
      SumCounts(area, enemy, {UNIT_FLAK, UNIT_ARMOR, UNIT_INFANTRY, UNIT_MILITIA, UNIT_AIRBORNE, UNIT_ARTILLERY});
  if (land < 1) return;
  // Artillery is counted again because the first round may have destroyed it, and then the second
  // round switches to the full sequence.
  if (Count(area, enemy, UNIT_ARTILLERY) < 1) {
    AiAirStrikeSequence(area, player);
  } else {
    AiAirStrikeOnArea(area, player);
  }
}
