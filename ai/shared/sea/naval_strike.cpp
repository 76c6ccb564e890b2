/*
 * Looks for enemy ships and aircraft at sea and in ports, scores the areas worth attacking and
 * sends a combined strike at the best one. AiStrikeEnemyPlayer alternates Scan and Strike until
 * nothing is left to hit, a strike does not clear its area or the restarts run out. One Sweep
 * carries the best area and the marks of what was already handled from round to round. The scan
 * also fights on its way, attacking transports and clearing submarines. AiFillReachAll has to run
 * for an area before its reach is read. Two further entry points clear the sea areas beside a
 * given area.
 */
#include "ai/shared/sea/naval_strike.h"

#include <algorithm>
#include <bitset>

#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "rules/combat/battle_driver.h"
#include "rules/economy/research.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/turn/main_loop.h"

namespace {

constexpr uint32_t kWaitMs = 30000;
constexpr uint32_t kAttackNormal = 0;
constexpr uint32_t kAttackPort = 1;
constexpr int32_t kCarrierStrike = 20;
constexpr int32_t kFleetValue = 50;
constexpr int32_t kLightFleetValue = 30;
constexpr int32_t kStrongSea = 9;
constexpr int32_t kRandomClearing = 6;

bool Player(uint32_t p) { return p >= 1 && p < PLAYER_COUNT; }
bool Sea(uint32_t area) { return gAreas[area].kind == AREA_KIND_SEA; }
bool Port(uint32_t area) { return gAreas[area].portCount > 0; }
bool Frozen(uint32_t area) { return gAreas[area].frozen != 0; }
int32_t C(uint32_t type, uint32_t player, uint32_t area) { return AiUnitCountOf(area, player, type); }
int32_t R(uint32_t type, uint32_t player, uint32_t area) { return AiReach(area, player, type); }
int32_t L(uint32_t player, uint32_t type, uint32_t attribute) { return GetUnitLevel(player, type, attribute); }
void Wait() { WaitForAnimations(kWaitMs); }

int32_t CountTypes(uint32_t area, uint32_t player, uint32_t first, uint32_t last) {
  int32_t n = 0;
  for (uint32_t t = first; t <= last; ++t) n += C(t, player, area);
  return n;
}
// The enemy's Carrier Airgroups, Tactical and Heavy Bombers and Fighters.
int32_t EnemyAir(uint32_t area, uint32_t e) { return CountTypes(area, e, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER); }
// Carrier, Heavy, Light, Transport and Submarine Fleets.
int32_t EnemyFleets(uint32_t area, uint32_t e) { return CountTypes(area, e, UNIT_CARRIER_FLEET, UNIT_SUBMARINE_FLEET); }
// Something to strike at: a surface ship or an air unit of the enemy.
bool SurfaceOrAirTarget(uint32_t area, uint32_t e) {
  // Submarines alone do not count as a target; the scan leaves those to Clear.
  return EnemyAir(area, e) > 0 || CountTypes(area, e, UNIT_CARRIER_FLEET, UNIT_TRANSPORT_FLEET) > 0;
}

struct Estimate {
  int32_t dealt = 0;
  int32_t taken = 0;
};

Estimate EstimateAt(uint32_t player, uint32_t area) {
  // An installed hook takes the place of the built-in estimate.
  auto* estimate = gAiHooks.EstimateCombat != nullptr ? gAiHooks.EstimateCombat : EstimateCombat;
  Estimate e;
  estimate(player, area, &e.dealt, &e.taken, 0, 0, nullptr, 0);
  return e;
}

// One call's working values.
struct Sweep {
  uint32_t p = 0;
  uint32_t e = 0;
  int32_t factor = 3;      // F: 4 for the Western Allies, else 3
  int32_t evasion = 0;     // S: the Evasion level of p's submarines
  int32_t airStrikes = 0;  // never reset within the call
  uint32_t best = 0;
  int32_t bestScore = 0;
  std::bitset<AREA_SLOTS> targeted;  // the target of a strike
  std::bitset<AREA_SLOTS> actedOn;   // cleared or struck by the scan

  bool Favourable(const Estimate& est) const {
    // With factor 3 the damage dealt must be more than four thirds of that taken: against 30
    // taken, 40 is not enough (120 to 120) and 41 is. With factor 4 it just has to be larger. The
    // 64-bit products cannot overflow.
    return static_cast<int64_t>(factor) * est.dealt > 4 * static_cast<int64_t>(est.taken);
  }
};

// The scan's strikes on transports: the estimate decides between the attack
// and taking the moves back.
void StrikeOrTakeBack(Sweep& s, uint32_t a) {
  // The mark is set before the outcome is known, so an area whose moves were taken back is not
  // tried again by the scan in this call.
  s.actedOn[a] = true;
  if (s.Favourable(EstimateAt(s.p, a))) {
    AttackArea(a, s.p, s.e, kAttackNormal);
  } else {
    AiTakeBackMoves(a, s.p, 1);
    gAnimationCount = 0;
  }
}

void GermanTransportStrike(Sweep& s, uint32_t a) {
  const int32_t tr = C(UNIT_TRANSPORT_FLEET, s.e, a);
  if (tr < 1 || EnemyAir(a, s.e) > 0) return;
  if (R(UNIT_TACTICAL_BOMBER, PLAYER_GER, a) + R(UNIT_LIGHT_FLEET, PLAYER_GER, a) < 1) return;
  // One bomber is asked for per transport, and light ships sail only when no bomber could be
  // gathered.
  if (AiGatherInRings(a, PLAYER_GER, UNIT_TACTICAL_BOMBER, tr) == 0) {
    AiDispatchShips(a, PLAYER_GER, UNIT_LIGHT_FLEET, tr);
  }
  StrikeOrTakeBack(s, a);
}

void JapaneseTransportStrike(Sweep& s, uint32_t a) {
  const int32_t tr = C(UNIT_TRANSPORT_FLEET, s.e, a);
  // Enemy aircraft in the area rule the strike out, as the bombers go without escort.
  if (tr < 1 || EnemyAir(a, s.e) > 0 || R(UNIT_HEAVY_BOMBER, PLAYER_JAP, a) < 1) return;
  AiGatherInRings(a, PLAYER_JAP, UNIT_HEAVY_BOMBER, tr);
  StrikeOrTakeBack(s, a);
}

void SubmarineTransportStrike(Sweep& s, uint32_t a) {
  if (C(UNIT_TRANSPORT_FLEET, s.e, a) < 1) return;
  const int64_t hunters = static_cast<int64_t>(R(UNIT_SUBMARINE_FLEET, s.p, a)) * s.evasion;
  // Submarines in reach times their evasion must beat the ships' and aircraft's anti-submarine
  // power together: 4 submarines of evasion 2 make 8, which beats 7 but not 8.
  if (hunters <= static_cast<int64_t>(AiAntiSubPower(a, s.e)) + AiAirAntiSubPower(a, s.e)) return;
  // The number asked for follows the whole enemy fleet here, not just the transports.
  AiGatherInRings(a, s.p, UNIT_SUBMARINE_FLEET, EnemyFleets(a, s.e));
  StrikeOrTakeBack(s, a);
}

bool Scanned(uint32_t a, uint32_t e) {
  if (!(Sea(a) || Port(a)) || Frozen(a)) return false;
  return EnemyAir(a, e) > 0 || EnemyFleets(a, e) > 0;
}

bool WorthScoring(const Sweep& s, uint32_t a, int32_t d) {
  // An area already struck in this call is left out, so a new sweep has to choose another.
  if (d >= AI_STRIKE_RANGE || s.targeted[a] || !SurfaceOrAirTarget(a, s.e)) return false;
  const int32_t carrierAirReach = R(UNIT_CARRIER_AIRGROUP, s.p, a);
  // This is the same margin as in Favourable, but it sets the power the player could bring against
  // the power the enemy has there now.
  if (static_cast<int64_t>(s.factor) * AiSeaPowerReach(a, s.p) > 4 * static_cast<int64_t>(AiSeaPower(a, s.e))) {
    return true;
  }
  // In a port, carrier aircraft alone can justify the strike: against 3 enemy air units, 6
  // airgroups must be in reach.
  if (Port(a) && carrierAirReach > EnemyAir(a, s.e) + 2) return true;
  const int32_t carriers = C(UNIT_CARRIER_FLEET, s.e, a);
  return carriers >= 1 && carrierAirReach >= carriers;
}

int32_t Score(const Sweep& s, uint32_t a, int32_t d) {
  int64_t value = AiSeaPower(a, s.e) + static_cast<int64_t>(kFleetValue) * AiFleetsInPortsAround(a, s.p);
  if (Sea(a)) {
    value += static_cast<int64_t>(kFleetValue) * C(UNIT_CARRIER_FLEET, s.e, a);
    const int32_t heavies = C(UNIT_HEAVY_FLEET, s.e, a);
    const int32_t lights = C(UNIT_LIGHT_FLEET, s.e, a);
    // Enemy ships raise the value, and so do the player's own of the same kind in reach. At sea, a
    // power of 20, one carrier and 2 heavy fleets with 3 of the player's in reach give 20 + 50 +
    // 250 = 320, before any fleets in ports around are added.
    if (heavies > 0) value += static_cast<int64_t>(kFleetValue) * (R(UNIT_HEAVY_FLEET, s.p, a) + heavies);
    if (lights > 0) value += static_cast<int64_t>(kLightFleetValue) * (R(UNIT_LIGHT_FLEET, s.p, a) + lights);
  }
  // Distance counts in bands of three: d up to 2 leaves the value whole, 3 to 5 halves it and 6 to
  // 8 leaves a third. A value of 320 at d 4 thus scores 160.
  const int64_t score = value / (d / 3 + 1);
  return static_cast<int32_t>(std::min<int64_t>(score, INT32_MAX));
}

void Clear(Sweep& s, uint32_t a) {
  s.actedOn[a] = true;
  AiClearSeaArea(a, s.p, s.e);
}

// Scores the area and keeps the best; clears its submarines when it is not
// the best so far. `fresh`: the scan has not acted on the area in this call.
void ScoreArea(Sweep& s, uint32_t a, int32_t d, bool fresh) {
  const bool scored = WorthScoring(s, a, d);
  const int32_t score = scored ? Score(s, a, d) : 0;
  // A tie keeps the area found earlier, and a score of 0 never becomes the best.
  if (!scored || score <= s.bestScore) {
    if (fresh && C(UNIT_SUBMARINE_FLEET, s.e, a) > 0) Clear(s, a);
    return;
  }
  // The number is drawn for every new best area, before the other conditions are looked at, so the
  // random sequence moves on whether or not the area is fresh.
  const bool clearNow = RandomFromOne(gRandom, kRandomClearing) == 1;
  if (clearNow && fresh && (AiSeaPower(a, s.e) > kStrongSea || C(UNIT_TRANSPORT_FLEET, s.e, a) > 0)) {
    s.actedOn[a] = true;
    // A nonzero result means the area has been dealt with, so it does not become the best;
    // otherwise it is still recorded below.
    if (AiClearSeaArea(a, s.p, s.e) != 0) return;
  }
  s.best = a;
  s.bestScore = score;
}

void ScanArea(Sweep& s, uint32_t a) {
  // This is read before ScoreArea, which may set the mark itself. The transport strikes can
  // therefore still follow a clearing in the same visit, while a later sweep only scores the area
  // again.
  const bool fresh = !s.actedOn[a];
  const int32_t d = AreaDistance(gAiFocusArea, a, AI_MODE_NAVAL, 1, 0) + 1;
  AiFillReachAll(a, s.p);
  ScoreArea(s, a, d, fresh);
  if (!fresh) return;
  if (s.p == PLAYER_GER) {
    GermanTransportStrike(s, a);
  } else {
    // Japan may use its bombers and then its submarines on the same area; the second strike counts
    // the transports anew.
    if (s.p == PLAYER_JAP) JapaneseTransportStrike(s, a);
    SubmarineTransportStrike(s, a);
  }
}

void Scan(Sweep& s) {
  // Only the best area is forgotten between sweeps. The marks and the number of air strikes last
  // for the whole call.
  s.best = 0;
  s.bestScore = 0;
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (Scanned(a, s.e)) ScanArea(s, a);
  }
}

// --- The strike on the best area ----------------------------------------------------

int32_t AirStrike(Sweep& s, uint32_t t, int32_t ea) {
  const uint32_t p = s.p;
  ++s.airStrikes;
  AiCarrierAirStrike(t, p, s.e, kCarrierStrike);
  // This sizes the bomber and submarine groups: 2 enemy fighters and airgroups with one carrier
  // give 2 + 2 + 2 = 6.
  const int32_t n = ea + 2 * C(UNIT_CARRIER_FLEET, s.e, t) + 2;
  // The count is taken after the carrier strike and covers the player's air units present in the
  // target, however they came there.
  int32_t moved = CountTypes(t, p, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER);
  moved += AiGatherInRings(t, p, UNIT_FIGHTER, ea);
  if (L(p, UNIT_HEAVY_BOMBER, ATTR_TORPEDO_ATTACK) > 1) moved += AiGatherInRings(t, p, UNIT_HEAVY_BOMBER, n);
  moved += AiGatherInRings(t, p, UNIT_TACTICAL_BOMBER, n);
  moved += AiGatherInRings(t, p, UNIT_SUBMARINE_FLEET, n);
  const int32_t heavies = C(UNIT_HEAVY_FLEET, s.e, t);
  // A random hurdle that grows with the enemy's heavy fleets: against 3 the draw is 0, 1 or 2, so
  // 3 in reach always sail and a single one sails about one time in three.
  if (R(UNIT_HEAVY_FLEET, p, t) > RandomBelow(gRandom, heavies)) {
    const int32_t sent = AiDispatchShips(t, p, UNIT_HEAVY_FLEET, 3 * heavies);
    moved += sent;
    const int32_t lights = C(UNIT_LIGHT_FLEET, s.e, t);
    // Heavy fleets just sent help the light ones over their own hurdle.
    if (R(UNIT_LIGHT_FLEET, p, t) + sent > RandomBelow(gRandom, lights)) {
      moved += AiDispatchShips(t, p, UNIT_LIGHT_FLEET, 3 * lights);
    }
  }
  return moved;
}

int32_t FleetStrike(const Sweep& s, uint32_t t, int32_t ea) {
  const uint32_t p = s.p;
  const int32_t heavies = C(UNIT_HEAVY_FLEET, s.e, t);
  int32_t m = heavies + C(UNIT_LIGHT_FLEET, s.e, t) + 2;
  int32_t moved = 0;
  // Light fleets go alone only when no heavy enemy is there. Against 3 light fleets m is 5 and 10
  // are asked for.
  if (heavies == 0) moved += AiDispatchShips(t, p, UNIT_LIGHT_FLEET, 2 * m);
  // The 2 in m is a fixed extra, so m above 2 means that at least one heavy or light enemy fleet
  // is present.
  if (R(UNIT_HEAVY_FLEET, p, t) >= 1 && m > 2) {
    m = 2 * heavies;
    moved += AiDispatchShips(t, p, UNIT_HEAVY_FLEET, m);
  }
  moved += AiGatherInRings(t, p, UNIT_FIGHTER, ea);
  if (L(p, UNIT_HEAVY_BOMBER, ATTR_TORPEDO_ATTACK) > 1) moved += AiGatherInRings(t, p, UNIT_HEAVY_BOMBER, m);
  if (L(p, UNIT_TACTICAL_BOMBER, ATTR_TORPEDO_ATTACK) > 1) moved += AiGatherInRings(t, p, UNIT_TACTICAL_BOMBER, m);
  // German submarines are kept out of this strike, though AirStrike does gather them.
  if (p != PLAYER_GER && L(p, UNIT_SUBMARINE_FLEET, ATTR_TORPEDO_ATTACK) > 1) {
    moved += AiGatherInRings(t, p, UNIT_SUBMARINE_FLEET, m);
  }
  return moved;
}

bool GiveUp(const Sweep& s, uint32_t t, int32_t moved, int32_t ea) {
  if (moved > 0) {
    const Estimate est = EstimateAt(s.p, t);
    // An even result passes here, unlike in Favourable: with factor 3, 40 dealt against 30 taken
    // goes ahead.
    if (static_cast<int64_t>(s.factor) * est.dealt < 4 * static_cast<int64_t>(est.taken)) return true;
    // Sea power is compared only while the call has made no air strike, since an air strike does
    // not depend on ships.
    if (s.airStrikes == 0 &&
        static_cast<int64_t>(s.factor) * AiSeaPower(t, s.p) < 4 * static_cast<int64_t>(AiSeaPower(t, s.e))) {
      return true;
    }
  }
  // The number of air strikes covers the whole call, so after the first one these two tests bind a
  // later fleet strike as well.
  if (s.airStrikes > 0 && moved < ea) return true;
  return s.airStrikes > 0 && AiAntiAirPower(t, s.p) < AiAntiAirPower(t, s.e);
}

void TakeBackStrike(uint32_t t, uint32_t p) {
  gAnimationCount = 0;
  AiTakeBackMoves(t, p, 1);
  // Strike sets this area to 0 before it gathers, so a value of 1 or more was set during the
  // present strike and the units there must go back too.
  if (gAiAuxSeaArea >= 1) AiTakeBackMoves(gAiAuxSeaArea, p, 1);
  gAnimationCount = 0;
  Wait();
}

// The strike on the best area; true when it left the area clear and the
// sweep starts again.
bool Strike(Sweep& s, uint32_t t) {
  s.targeted[t] = true;
  gAiAuxSeaArea = 0;
  const uint32_t kind = Sea(t) ? kAttackNormal : kAttackPort;
  // The reach is filled again because moves and attacks made later in the scan may have used up
  // units that were counted when this area was visited.
  AiFillReachAll(t, s.p);
  const int32_t ea = C(UNIT_CARRIER_AIRGROUP, s.e, t) + C(UNIT_FIGHTER, s.e, t);
  int32_t moved = 0;
  // Fighters and carrier airgroups in reach must at least match the enemy's for an air strike. A
  // weaker side falls back on its ships at sea and sends nothing against a port.
  if (R(UNIT_FIGHTER, s.p, t) + R(UNIT_CARRIER_AIRGROUP, s.p, t) >= ea) {
    moved = AirStrike(s, t, ea);
  } else if (Sea(t)) {
    moved = FleetStrike(s, t, ea);
  }
  if (GiveUp(s, t, moved, ea)) {
    TakeBackStrike(t, s.p);
    return false;
  }
  if (moved == 0) {
    Wait();
    return false;
  }
  AttackArea(t, s.p, s.e, kind);
  if (AiClearSeaArea(t, s.p, s.e) == 1) return true;
  Wait();
  return false;
}

}  // namespace

void AiStrikeEnemyPlayer(uint32_t player, uint32_t enemy) {
  if (!Player(player) || !Player(enemy) || player == enemy) return;
  Wait();
  Sweep s;
  s.p = player;
  s.e = enemy;
  s.factor = player == PLAYER_UN ? 4 : 3;
  s.evasion = L(player, UNIT_SUBMARINE_FLEET, ATTR_EVASION);
  // The first sweep is not a restart, so the loop runs at most AI_STRIKE_RESTARTS + 1 times.
  for (uint32_t sweep = 0; sweep <= AI_STRIKE_RESTARTS; ++sweep) {
    Scan(s);
    // The target is tested again because the scan may have destroyed it after scoring it.
    if (s.best == 0 || !SurfaceOrAirTarget(s.best, enemy)) {
      Wait();
      return;
    }
    // No wait is needed here, since Strike has already waited on each path that returns false.
    if (!Strike(s, s.best)) return;
  }
  Wait();
}

void AiClearBusiestSeaNeighbour(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area) || !Player(player) || !Player(enemy)) return;
  uint32_t busiest = 0;
  int32_t most = 0;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const auto n = static_cast<uint32_t>(gAreas[area].neighbours[k]);
    // A 0 ends the neighbour list. A negative id becomes a huge number in the cast and is left to
    // IsMapArea to turn away.
    if (n == 0) break;
    if (!IsMapArea(n) || !Sea(n)) continue;
    const int32_t fleets = EnemyFleets(n, enemy);
    // Submarines count as well, the first of equals is kept, and without any enemy fleet nothing
    // is cleared.
    if (fleets > most) {
      most = fleets;
      busiest = n;
    }
  }
  if (busiest != 0) AiClearSeaArea(busiest, player, enemy);
}

void AiClearSeaNeighbours(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area) || !Player(player) || !Player(enemy)) return;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const auto n = static_cast<uint32_t>(gAreas[area].neighbours[k]);
    if (n == 0) break;
    // Each sea neighbour is handed on without counting the enemy's fleets first.
    if (IsMapArea(n) && Sea(n)) AiClearSeaArea(n, player, enemy);
  }
}
