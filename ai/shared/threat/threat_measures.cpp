/*
 * Measures how dangerous an area is by running the combat estimate on what a player could bring
 * into it, and turns the figure into verdicts and an evacuation. AiAttackPotential asks Potential,
 * which estimates afresh or, inside an open AiAttackPotentialScope, answers from gCache.
 * EstimatePotential lists the units that pass Joins while gCurrentPlayer is set to the asked
 * player. The strike test runs the estimate directly, uncached. Retreat choices instead weigh own
 * power against the enemy's reach, which is refilled before the margins are read.
 * AiEvacuateThreatenedArea moves units, so potentials cached before it no longer hold.
 */
#include "ai/shared/threat/threat_measures.h"

#include <array>
#include <cstring>
#include <initializer_list>

#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/route_tests.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/area_status.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_check.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/move_undo.h"

namespace {

constexpr uint32_t kPotentialUnits = 200;
constexpr int32_t kThreat = 4;         // above: a threat
constexpr int32_t kGraveThreat = 60;   // above: a grave threat
constexpr int32_t kGraveFrom = 61;     // the same, from 61
constexpr int32_t kStrongpointSteps = 6;
constexpr int32_t kEmbarkAirSteps = 14;
constexpr int32_t kRetreatFloor = -999;
constexpr uint32_t kHalvedRetreatA = 93;
constexpr uint32_t kHalvedRetreatB = 324;

// Type of unit (attribute 0).
constexpr int32_t kAirUnit = 1;
constexpr int32_t kLandUnit = 2;

bool IsPlayer(uint32_t player) { return player >= 1 && player < PLAYER_COUNT; }
// Indexes the record without a range check, so the caller must have passed IsMapArea first; IsLand
// below makes that check itself.
bool IsSea(uint32_t area) { return gAreas[area].kind == AREA_KIND_SEA; }
bool IsLand(uint32_t area) { return IsMapArea(area) && !IsSea(area); }
bool Rough(uint32_t area) { return gAreas[area].kind == 4 || gAreas[area].kind == 5; }

// A player outside 1..PLAYER_COUNT-1 counts as having nothing, so an enemy of 0 can be passed
// without a test. The area is not checked here.
int32_t Count(uint32_t area, uint32_t player, uint32_t type) {
  return IsPlayer(player) ? gAreas[area].unitCount[type][player] : 0;
}
int32_t SumCounts(uint32_t area, uint32_t player, std::initializer_list<uint32_t> types) {
  int32_t n = 0;
  for (uint32_t t : types) n += Count(area, player, t);
  return n;
}

// --- The attack potential and its cache --------------------------------------

struct Estimate {
  int32_t win;
  int32_t dealt;  // damage dealt to the defender
  int32_t taken;  // damage taken
};

struct CacheEntry {
  Estimate estimate;
  // Part of the key: the move checks are made only when the estimated player is also the one on
  // the move, so the same area and player can give another result under another mover.
  uint32_t mover;  // the player on the move it was estimated for
  bool valid;
};

// Counts nested scopes; the cache is consulted only while this is above 0.
uint32_t gScopeDepth = 0;
CacheEntry gCache[AREA_SLOTS][PLAYER_COUNT];
uint64_t gEstimatesRun = 0;

// The combat estimate the rules have installed (the opponent's own when
// none is).
int32_t RunEstimate(uint32_t attacker, uint32_t area, int32_t* dealt, int32_t* taken, uint32_t defenderArea,
                    int32_t count, const uint32_t* units) {
  auto* estimate = gAiHooks.EstimateCombat != nullptr ? gAiHooks.EstimateCombat : EstimateCombat;
  return estimate(attacker, area, dealt, taken, defenderArea, count, units, 0);
}

// Restores the player on the move on every way out.
class MoverSwap {
 public:
  // Takes the old value before overwriting it; saved() is then the one way to learn who was really
  // on the move.
  explicit MoverSwap(uint32_t player) : saved_(gCurrentPlayer) { gCurrentPlayer = player; }
  ~MoverSwap() { gCurrentPlayer = saved_; }
  MoverSwap(const MoverSwap&) = delete;
  MoverSwap& operator=(const MoverSwap&) = delete;
  uint32_t saved() const { return saved_; }

 private:
  uint32_t saved_;
};

// Whether the unit can take part in an attack on the area. Tests run from cheap to costly: type,
// place, air drop, distance against speed, and the full move check last.
bool Joins(uint32_t id, const UnitRecord& u, uint32_t area, bool checkMoves) {
  const int32_t kind = GetUnitAttribute(id, ATTR_TYPE_OF_UNIT);
  if (kind != kAirUnit && kind != kLandUnit) return false;
  // Standing at sea rules out land units alone; an air unit there goes on to the distance test.
  if (kind == kLandUnit && IsSea(u.area)) return false;
  const bool airborne = u.type == UNIT_AIRBORNE;
  // A possible drop settles the matter at once, so neither the speed nor the move check applies.
  // An airborne unit that cannot drop is still judged like any other unit of its kind.
  if (airborne && AiCanAirDrop(id, area)) return true;
  const int32_t speed = GetUnitAttribute(id, ATTR_SPEED);
  const uint32_t mode = kind == kAirUnit ? AI_MODE_AIR : AI_MODE_LAND;
  if (AreaDistance(u.area, area, mode, 1, 0) > speed) return false;
  if (!checkMoves) return true;
  int32_t moveMode = static_cast<int32_t>(mode);
  return CanMoveUnit(id, u.area, area, &moveMode, nullptr, nullptr, AI_MOVE_FLAGS, nullptr);
}

Estimate EstimatePotential(uint32_t area, uint32_t player) {
  MoverSwap swap(player);
  // Must look at the saved player: after the swap gCurrentPlayer equals player in every case, and
  // the comparison would always be true.
  const bool checkMoves = swap.saved() == player;
  std::array<uint32_t, kPotentialUnits> list{};
  uint32_t n = 0;
  const uint32_t limit = UnitLimit();
  // The list fills in id order and the loop ends when it is full, so with more than 200 fitting
  // units the highest ids are left out.
  for (uint32_t id = 1; id < limit && n < kPotentialUnits; ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.owner != player || !IsUnitType(u.type) || u.type == UNIT_SUPPLY || u.type == UNIT_FREE_SLOT) continue;
    // Units still being built cannot attack; buildRemaining is read as signed, so a negative value
    // counts as finished.
    if (!IsMapArea(u.area) || static_cast<int32_t>(u.buildRemaining) > 0) continue;
    if (u.takenAreaFlag != 0 || u.movementUsed >= 1) continue;
    if (Joins(id, u, area, checkMoves)) list[n++] = id;
  }
  Estimate e{};
  ++gEstimatesRun;
  // Runs even when no unit joined (n is 0), so such an area still costs one estimate and is
  // counted.
  e.win = RunEstimate(player, area, &e.dealt, &e.taken, area, static_cast<int32_t>(n), list.data());
  return e;
}

// Expects a checked area and player, since both index the cache directly.
Estimate Potential(uint32_t area, uint32_t player) {
  if (gScopeDepth == 0) return EstimatePotential(area, player);
  CacheEntry& c = gCache[area][player];
  // There is one slot per area and player, so a change of the player on the move overwrites the
  // earlier answer rather than keeping both.
  if (!c.valid || c.mover != gCurrentPlayer) {
    c.mover = gCurrentPlayer;
    c.estimate = EstimatePotential(area, player);
    c.valid = true;
  }
  return c.estimate;
}

// Stops at the first enemy above the limit, which spares the remaining estimates. Potentials are
// whole numbers, so the last test, from 61, is the same as above 60.
bool GraveFromAny(uint32_t area, uint32_t e1, uint32_t e2, uint32_t e3) {
  return AiAttackPotential(area, e1, 1) > kGraveThreat || AiAttackPotential(area, e2, 1) > kGraveThreat ||
         AiAttackPotential(area, e3, 1) >= kGraveFrom;
}

// The enemy's armor in a land area among the area's neighbours (the scan
// stops at the first empty slot).
bool ArmorBeside(uint32_t area, uint32_t enemy) {
  const AreaRecord& a = gAreas[area];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && a.neighbours[k] != 0; ++k) {
    const int16_t m = a.neighbours[k];
    if (m <= 0 || !IsLand(static_cast<uint32_t>(m))) continue;
    if (Count(static_cast<uint32_t>(m), enemy, UNIT_ARMOR) > 0) return true;
  }
  return false;
}

int32_t UnitsOfTypesOneToTen(uint32_t area, uint32_t player) {
  int32_t n = 0;
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FLAK; ++t) n += Count(area, player, t);
  return n;
}

// Own land and air power in the area less what the enemy's reach entries bring there. The entries
// must be fresh, which ChooseNeighbour sees to; with no valid enemy nothing is subtracted.
int32_t RetreatMargin(uint32_t n, uint32_t player, uint32_t enemy) {
  int32_t margin = AiLandPower(n, player) + AiAirLandPower(n, player);
  if (IsPlayer(enemy)) margin -= AiLandPowerReach(n, enemy) + AiAirLandPowerReach(n, enemy);
  // Makes these two areas less attractive whatever the sign: a margin of 40 becomes 20, and one of
  // -10 becomes -20. Halving a negative margin would improve it instead.
  if (n == kHalvedRetreatA || n == kHalvedRetreatB) margin = margin > 0 ? margin / 2 : margin * 2;
  return margin;
}

}  // namespace

int32_t AiAttackPotential(uint32_t area, uint32_t player, int32_t mode) {
  if (!IsMapArea(area) || !IsPlayer(player)) return 0;
  const Estimate e = Potential(area, player);
  if (mode != 2) return e.win;
  // Scales the win rate by the exchange of damage: 9 dealt, 4 taken and a win rate of 50 give 10 *
  // 50 / 5 = 100. Adding 1 avoids a division by zero when no damage is taken, and the product is
  // formed in 64 bits.
  return static_cast<int32_t>((int64_t{e.dealt} + 1) * e.win / (int64_t{e.taken} + 1));
}

AiAttackPotentialScope::AiAttackPotentialScope() {
  // Only the outermost scope clears, so an inner one keeps the answers its caller has already
  // gathered.
  if (gScopeDepth++ == 0) AiClearAttackPotentialCache();
}

AiAttackPotentialScope::~AiAttackPotentialScope() {
  if (--gScopeDepth == 0) AiClearAttackPotentialCache();
}

// Zeroed bytes make every entry's valid flag false, which is all that Potential needs to estimate
// again.
void AiClearAttackPotentialCache() { std::memset(gCache, 0, sizeof gCache); }

uint64_t AiAttackPotentialEstimates() { return gEstimatesRun; }

bool AiUnderThreat(uint32_t area, uint32_t, uint32_t enemy) { return AiAttackPotential(area, enemy, 1) > kThreat; }

bool AiUnderHeavyThreat(uint32_t area, uint32_t, uint32_t enemy) {
  return AiAttackPotential(area, enemy, 1) > kGraveThreat;
}

bool AiArmorThreatNear(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area) || !IsPlayer(enemy)) return false;
  const AreaRecord& a = gAreas[area];
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && a.neighbours[k] != 0; ++k) {
    const int16_t id = a.neighbours[k];
    if (id <= 0 || !IsLand(static_cast<uint32_t>(id)) || Rough(static_cast<uint32_t>(id))) continue;
    const uint32_t n = static_cast<uint32_t>(id);
    // The estimate stands last in the chain, so it runs only for a foreign neighbour where the
    // player has land units.
    const bool heldSafely = gAreas[n].owner != player && IsPlayer(player) && AiCountLand(n, player) >= 1 &&
                            AiAttackPotential(n, enemy, 1) < kGraveFrom;
    if (heldSafely) continue;
    if (ArmorBeside(n, enemy)) return true;
  }
  return false;
}

bool AiOnlyLinkThreatened(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || !IsPlayer(player)) return false;
  // SOV, UN and CHI are measured against GER and JAP, every other player against UN, SOV and CHI.
  const bool allied = player == PLAYER_SOV || player == PLAYER_UN || player == PLAYER_CHI;
  const uint32_t e1 = allied ? PLAYER_GER : PLAYER_UN;
  const uint32_t e2 = allied ? PLAYER_JAP : PLAYER_SOV;
  const uint32_t e3 = allied ? PLAYER_GER : PLAYER_CHI;
  const AreaRecord& a = gAreas[area];
  int32_t own = 0;
  uint32_t last = 0;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int16_t id = a.neighbours[k];
    if (id <= 0 || !IsMapArea(static_cast<uint32_t>(id))) continue;
    const uint32_t n = static_cast<uint32_t>(id);
    if (IsSea(n)) {
      // Supply or escape by sea means the area does not hang on land alone, so this answers at
      // once, whatever own land neighbours were counted before.
      if (Count(n, player, UNIT_TRANSPORT_FLEET) > 0 || player == PLAYER_UN) return false;
      continue;
    }
    if (gAreas[n].owner == player) {
      ++own;
      last = n;
    }
  }
  // With no own neighbour, or with two or more, the answer is false without any estimate; last is
  // the single link only when own is 1.
  return own == 1 && GraveFromAny(last, e1, e2, e3);
}

bool AiIsEnemyStrongpoint(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area) || !IsPlayer(enemy)) return false;
  const int32_t here = UnitsOfTypesOneToTen(area, enemy);
  const uint32_t limit = AreaLimit();
  for (uint32_t b = 1; b < limit; ++b) {
    // Only a strictly larger force counts, so equals do not disqualify the area and it never loses
    // to itself. If 4 units stand here, an area with 5 at distance 5 gives false, one at distance
    // 6 does not.
    if (!IsLand(b) || gAreas[b].owner != enemy || UnitsOfTypesOneToTen(b, enemy) <= here) continue;
    if (!AiHasAdjacentLandForces(b, player)) continue;
    if (AreaDistance(area, b, AI_MODE_LAND, 1, 1) < kStrongpointSteps) return false;
  }
  return true;
}

// Decides in stages: a pure air strike may be approved early, otherwise the damage estimate is
// weighed by one rule on land and another at sea. True means call it off.
bool AiStrikeTooCostly(uint32_t area, uint32_t player, uint32_t enemy, int32_t factor) {
  if (!IsMapArea(area) || !IsPlayer(player)) return false;
  const int32_t mine = AiCountLandCombat(area, player);
  const int32_t fleets = SumCounts(area, player, {16, 15, 14, 12, 13});
  const std::initializer_list<uint32_t> landTypes = {9, 10, 5, 8, 6, 7};
  const int32_t land = SumCounts(area, player, landTypes);
  const int32_t enemyLand = SumCounts(area, enemy, landTypes);
  int32_t def = IsPlayer(enemy) ? AiCountLandCombat(area, enemy) : 0;
  // In an area owned by CHI the population stands in as extra defenders, even when the enemy has
  // no units there.
  if (gAreas[area].owner == PLAYER_CHI) def += static_cast<int32_t>(gAreas[area].population);

  if (land == 0 && fleets == 0) {  // an air strike
    const int32_t air = SumCounts(area, player, {3, 1, 2, 4});
    if (air < 2) return true;
    // The 1 added demands a clear surplus: against 2 such units cover is 3, so at least 4 aircraft
    // are needed. Failing this test is not a refusal; the strike goes on to the damage estimate.
    const int32_t cover = SumCounts(area, enemy, {UNIT_FLAK, UNIT_TACTICAL_BOMBER, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER}) + 1;
    if (air > cover && (gAiStratBombing != 0 || enemyLand < 1)) {
      const int32_t theirs = IsPlayer(enemy) ? AiAntiAirPower(area, enemy) : 0;
      if (AiAntiAirPower(area, player) > theirs) return false;
    }
  }

  int32_t a = 0;
  int32_t b = 0;
  RunEstimate(player, area, &a, &b, 0, 0, nullptr);
  const int64_t dealt = int64_t{a} + 1;
  const int64_t taken = int64_t{b} + 1;
  const int64_t f = factor;
  // Averages the factor with the factor scaled by defenders per own unit, in whole numbers. With
  // def 6, mine 4 and factor 10: 60 / 4 = 15, then (15 + 10) / 2 = 12. With no own land combat
  // units the plain factor is used.
  const int64_t g = mine < 1 ? f : ((int64_t{def} * 10 / mine) * f / 10 + f) / 2;

  if (!IsSea(area)) {
    if (land > 0 && mine < 1) return true;
    if (land > 0 && def >= 1 && def > mine) return true;
    // Land units against no defenders skip the damage test, and the strike goes ahead.
    const bool weighed = (land > 0 && def >= 1) || land < 1;
    return weighed && taken * g > dealt * 10;
  }
  std::array<uint32_t, ESTIMATE_MAX_COMBATANTS> units{};
  const uint32_t combatants =
      ListCombatUnits(static_cast<int32_t>(player), area, units.data(), ESTIMATE_MAX_COMBATANTS, 0);
  // Called off when more than half the damage dealt is taken, or when losses near 100 per
  // combatant: with 3 combatants, taken of 250 is enough. Both figures already include the added
  // 1.
  return 2 * taken > dealt || taken + 50 >= 100 * int64_t{combatants};
}

int32_t AiEmbarkableForce(uint32_t seaArea, uint32_t stagingArea, uint32_t player) {
  if (!IsMapArea(seaArea) || !IsPlayer(player)) return 0;
  RecomputeAreaStatus(0);
  for (uint32_t t = UNIT_INFANTRY; t <= UNIT_ARTILLERY; ++t) gAreas[seaArea].aiReach[t][player] = 0;
  int32_t force = 0;
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.owner != player || !IsUnitType(u.type) || u.type == UNIT_SUPPLY || u.type == UNIT_FLAK) continue;
    const uint32_t x = u.area;
    if (!IsMapArea(x) || static_cast<int32_t>(u.buildRemaining) > 0) continue;
    if (GetUnitAttribute(id, ATTR_TYPE_OF_UNIT) != kLandUnit) continue;
    const bool fromReturn = x == gAiReturnArea;
    // Judged by type and area, not unit by unit: with 5 infantry and a want of 3, all 5 pass.
    const bool spare = Count(x, player, u.type) > AiGarrisonWant(x, u.type);
    if (!spare && x != stagingArea && !fromReturn) continue;
    if (!fromReturn && AreaDistance(x, seaArea, AI_MODE_AIR, 1, 0) > kEmbarkAirSteps) continue;
    // A unit already in the sea area needs no move and gets no reach entry, but still adds its
    // weight to the force.
    if (x != seaArea) {
      int32_t mode = static_cast<int32_t>(AI_MODE_STRATEGIC);
      if (!CanMoveUnit(id, x, seaArea, &mode, nullptr, nullptr, AI_MOVE_FLAGS, nullptr)) continue;
      AiAddReach(seaArea, player, u.type, UnitMultiplicity(id));
    }
    force += u.type == UNIT_ARMOR ? 3 : (u.type == UNIT_INFANTRY ? 2 : 1);
  }
  return force;
}

void AiEvacuateThreatenedArea(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area) || !IsPlayer(player) || !IsPlayer(enemy)) return;
  if (gAreas[area].owner != player || gAreas[area].unitCount[0][player] <= 0) return;
  if (AiAttackPotential(area, enemy, 1) <= kGraveThreat) return;
  // Comes before the retreat is chosen, so that the margins are measured with the moves into the
  // area already undone.
  UndoStackMove(0, area, player, false);
  const uint32_t retreat = AiChooseRetreatArea(area, player, enemy);
  const uint32_t sea = AiSeaNeighbourToward(area, gAiReturnArea, player);
  // The two halves are independent: without a retreat area the land and air units stay while the
  // fleets may still leave, and the other way round.
  if (retreat > 0) {
    for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_SUPPLY; ++t) AiSendUnits(retreat, area, player, t, 99);
  }
  if (sea > 0) {
    for (uint32_t t = UNIT_CARRIER_FLEET; t <= UNIT_SUBMARINE_FLEET; ++t) AiSendUnits(sea, area, player, t, 99);
  }
}

namespace {

// The best own unfrozen land neighbour by its retreat margin (the first of
// equals; a margin must exceed -999); else the last own unfrozen land
// neighbour; 0 when none. Land units and supply fall back by land, so a sea
// area is never the answer. With frontOnly set, only neighbours that border
// the enemy's land count.
uint32_t ChooseNeighbour(uint32_t area, uint32_t player, uint32_t enemy, bool frontOnly) {
  if (!IsMapArea(area) || !IsPlayer(player)) return 0;
  // RetreatMargin reads the enemy's reach entries, so they are refilled once before the neighbours
  // are compared.
  if (IsPlayer(enemy)) AiRefillReachNearby(area, enemy);
  const AreaRecord& a = gAreas[area];
  uint32_t best = 0;
  int32_t bestMargin = kRetreatFloor;
  uint32_t lastOwn = 0;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int16_t id = a.neighbours[k];
    if (id <= 0 || !IsMapArea(static_cast<uint32_t>(id))) continue;
    const uint32_t n = static_cast<uint32_t>(id);
    if (gAreas[n].owner != player || gAreas[n].frozen != 0 || IsSea(n)) continue;
    // Stands before lastOwn is set, so the fallback too must border the enemy's land.
    if (frontOnly && AiBordersPlayerLand(n, enemy) < 1) continue;
    lastOwn = n;
    const int32_t margin = RetreatMargin(n, player, enemy);
    if (margin > bestMargin) {
      best = n;
      bestMargin = margin;
    }
  }
  // The fallback matters only when no margin exceeded -999; margins of 5, 12 and 12 pick the first
  // 12.
  return best != 0 ? best : lastOwn;
}

}  // namespace

uint32_t AiChooseRetreatArea(uint32_t area, uint32_t player, uint32_t enemy) {
  return ChooseNeighbour(area, player, enemy, false);
}

uint32_t AiChooseFrontNeighbour(uint32_t area, uint32_t player, uint32_t enemy) {
  return ChooseNeighbour(area, player, enemy, true);
}
