/*
 * Fights for a sea area or strikes enemy aircraft by bringing the player's units in step by step,
 * with the combat estimate deciding on the attack in every operation but the Western Allied hunt.
 * AiClearSeaArea fills the reach table for the area and then picks a submarine hunt, a fleet
 * battle or an air attack by what the enemy holds. The operations choose unit types from that
 * reach table, so a caller that enters them directly has to fill it first. They also share
 * gAiAuxSeaArea, the carriers' launch area, and gAnimationCount.
 */
#include "ai/shared/sea/sea_control.h"

#include <algorithm>

#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/combat/battle_driver.h"
#include "rules/economy/research.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/turn/main_loop.h"

namespace {

constexpr uint32_t kWaitMs = 30000;
constexpr uint32_t kAttackNormal = 0;
constexpr uint32_t kAttackAirUnits = 3;
constexpr uint32_t kNavalHub = 21;
constexpr int32_t kHubReach = 7;
constexpr int32_t kCarrierStrikeSize = 9;
constexpr int32_t kHuntDamagePerSub = 199;
constexpr int32_t kHuntMinimumDamage = 25;
// Enemy aircraft whose summed torpedo and ship attack levels reach this value count as an escort,
// and a fleet battle replaces the submarine hunt. At a level sum of 3 each, one aircraft gives 3
// and leaves the hunt open, while two give 6 and close it.
constexpr int32_t kAirSeaEscort = 4;

bool Player(uint32_t p) { return p >= 1 && p < PLAYER_COUNT; }
bool Sea(uint32_t area) { return gAreas[area].kind == AREA_KIND_SEA; }
int32_t Count(uint32_t area, uint32_t player, uint32_t type) { return AiUnitCountOf(area, player, type); }
int32_t Reach(uint32_t area, uint32_t player, uint32_t type) { return AiReach(area, player, type); }
bool Reachable(uint32_t area, uint32_t player, uint32_t type) { return Reach(area, player, type) > 0; }
int32_t SubAttack(uint32_t player, uint32_t type) { return GetUnitLevel(player, type, ATTR_SUBMARINE_ATTACK); }
int32_t NavalDistance(uint32_t a, uint32_t b) { return AreaDistance(a, b, 2, 1, 0); }
void Wait() { WaitForAnimations(kWaitMs); }

bool EnemyHasAnyUnit(uint32_t area, uint32_t enemy) {
  for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) {
    if (Count(area, enemy, t) > 0) return true;
  }
  return false;
}

// The enemy's combat units that keep a sea area from counting as clear.
bool EnemyHolds(uint32_t sea, uint32_t enemy) {
  return AiCountSurfaceWarships(sea, enemy) > 0 || AiCountAir(sea, enemy) > 0 ||
         AiCountReadySubmarines(sea, enemy) >= 1;
}

struct Estimate {
  int32_t win = 0;
  int32_t dealt = 0;
  int32_t taken = 0;
};

// The player's attack on the area as the estimate sees it; a quick one stops
// at the first lost run.
Estimate EstimateAttack(uint32_t player, uint32_t area, bool quick) {
  auto* estimate = gAiHooks.EstimateCombat != nullptr ? gAiHooks.EstimateCombat : EstimateCombat;
  Estimate e;
  e.win = estimate(player, area, &e.dealt, &e.taken, area, 0, nullptr, quick ? 1 : 0);
  return e;
}

void Attack(uint32_t area, uint32_t player, uint32_t enemy, uint32_t kind) {
  AttackArea(area, player, enemy, kind);
  AiFillReachAtFleets(player, enemy);
}

// Takes back the moves into the area and into the carriers' launch area.
void TakeBack(uint32_t area, uint32_t player) {
  AiTakeBackMoves(area, player, 1);
  // Zero means there is no launch area to empty. AiFightFleetsAtSea sets it to 0 before each pass,
  // so that a launch area left from an earlier strike is not emptied here.
  if (gAiAuxSeaArea > 0) AiTakeBackMoves(gAiAuxSeaArea, player, 1);
  gAnimationCount = 0;
}

// --- The submarine hunt ----------------------------------------------------

int32_t EvasionTotal(uint32_t sea, uint32_t enemy) {
  return Count(sea, enemy, UNIT_SUBMARINE_FLEET) * GetUnitLevel(enemy, UNIT_SUBMARINE_FLEET, ATTR_EVASION);
}

// The hunters of a type asked for: three times the evasion over their
// Submarine attack level, plus one (the level is at least 1 here).
int32_t Share(int32_t evasion, int32_t level) { return (evasion / level + 1) * 3; }

struct Hunt {
  uint32_t sea;
  uint32_t player;
  uint32_t enemy;
  int32_t subs;
  int32_t evasion;
  int32_t power = 0;
};

// One aircraft step of the hunt; true when it attacked.
bool HuntWithAircraft(Hunt& h, uint32_t type, int32_t minimumLevel) {
  const int32_t level = SubAttack(h.player, type);
  // The level test has to precede Share, which divides by the level. Units brought by a step that
  // returns false stay in the sea area, so the next step's estimate judges them together with its
  // own. Against 2 submarines, an estimated damage of 398 is refused and 399 attacks.
  if (!Reachable(h.sea, h.player, type) || level < minimumLevel) return false;
  h.power += AiGatherInRings(h.sea, h.player, type, Share(h.evasion, level)) * level;
  if (EstimateAttack(h.player, h.sea, true).dealt <= kHuntDamagePerSub * h.subs) return false;
  Attack(h.sea, h.player, h.enemy, kAttackNormal);
  return true;
}

bool HuntWithCarriers(Hunt& h) {
  if (NavalDistance(h.sea, kNavalHub) >= kHubReach) return false;
  const int32_t sent = AiCarrierAirStrike(h.sea, h.player, h.enemy, h.subs);
  if (sent < 1) return false;
  h.power += sent * SubAttack(h.player, UNIT_CARRIER_AIRGROUP);
  const Estimate e = EstimateAttack(h.player, h.sea, true);
  if (e.win <= 99 && e.dealt <= kHuntDamagePerSub * h.subs) return false;
  Attack(h.sea, h.player, h.enemy, kAttackNormal);
  return true;
}

// Light fleets by the ring gathering when the sea area is supplied, else by
// dispatch.
int32_t BringLightFleets(uint32_t sea, uint32_t player, int32_t n) {
  if (AiSeaAreaSupplied(sea, player)) return AiGatherInRings(sea, player, UNIT_LIGHT_FLEET, n);
  return AiDispatchShips(sea, player, UNIT_LIGHT_FLEET, n);
}

// --- The naval battle ------------------------------------------------------

struct Battle {
  uint32_t sea;
  uint32_t player;
  uint32_t enemy;
  int32_t moved = 0;
  // Once set it holds for the whole pass: later steps still bring units in but skip the quick
  // test, and WorthFighting is not asked.
  bool decided = false;
};

// The quick test after a step: a sure win with something brought in
// decides the attack.
void QuickTest(Battle& b) {
  if (!b.decided && b.moved > 0 && EstimateAttack(b.player, b.sea, true).win > 99) b.decided = true;
}

int32_t EnemyTotal(uint32_t sea, uint32_t enemy) { return AiCountAir(sea, enemy) + AiCountFleets(sea, enemy); }

// The steps that bring units in; false when the carrier strike came short
// and the battle is given up.
bool BringBattleForces(Battle& b) {
  const uint32_t s = b.sea;
  const uint32_t p = b.player;
  const uint32_t e = b.enemy;
  const int32_t enemyAir = AiCountAir(s, e);
  const int32_t enemyTotal = EnemyTotal(s, e);
  const int32_t enemyFighters = Count(s, e, UNIT_FIGHTER);
  const int32_t enemyCarrierAir = Count(s, e, UNIT_CARRIER_AIRGROUP);
  if (Reachable(s, p, UNIT_FIGHTER) && enemyAir > 0) b.moved += AiGatherInRings(s, p, UNIT_FIGHTER, enemyAir + 1);
  for (uint32_t bomber : {UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER}) {
    if (!Reachable(s, p, bomber) || Count(s, p, UNIT_FIGHTER) < enemyFighters) continue;
    b.moved += AiGatherInRings(s, p, bomber, enemyTotal);
    QuickTest(b);
  }
  // Airgroups must make up the fighter shortfall and match the enemy's airgroups: against 4
  // fighters and 2 airgroups, with 3 own fighters present, 4 - 3 + 2 = 3 must be in reach. A
  // surplus of own fighters can bring this to zero or below, and then one airgroup in reach is
  // enough.
  const int32_t airgroupsNeeded = enemyFighters - Count(s, p, UNIT_FIGHTER) + enemyCarrierAir;
  if (Reachable(s, p, UNIT_CARRIER_AIRGROUP) && Reach(s, p, UNIT_CARRIER_AIRGROUP) >= airgroupsNeeded) {
    b.moved += AiGatherInRings(s, p, UNIT_CARRIER_AIRGROUP, enemyTotal);
    QuickTest(b);
  }
  int32_t heavySent = 0;
  if (Reachable(s, p, UNIT_HEAVY_FLEET)) {
    heavySent = AiDispatchShips(s, p, UNIT_HEAVY_FLEET, 3 * Count(s, e, UNIT_HEAVY_FLEET));
    b.moved += heavySent;
    QuickTest(b);
  }
  // Without heavy fleets in reach the light ones need a margin of one: against 5 enemy units, 6
  // light fleets must be in reach, or 5 with heavy fleets in reach. A heavy fleet actually sent
  // lifts this condition.
  const int32_t lightThreshold = Reachable(s, p, UNIT_HEAVY_FLEET) ? enemyTotal : enemyTotal + 1;
  if (Reach(s, p, UNIT_LIGHT_FLEET) >= lightThreshold || heavySent >= 1) {
    b.moved += AiDispatchShips(s, p, UNIT_LIGHT_FLEET, 3 * Reach(s, e, UNIT_LIGHT_FLEET));
    QuickTest(b);
  }
  const int32_t carrierNeed = enemyFighters + enemyCarrierAir;
  if (Reach(s, p, UNIT_CARRIER_FLEET) >= carrierNeed) {
    const int32_t sent = AiCarrierAirStrike(s, p, e, carrierNeed + 2);
    b.moved += sent;
    // A partial strike gives up the pass even when a quick test has already decided for the
    // attack. With a need of 4 the request is 6: sending 1 to 3 gives up, while sending none goes
    // on with the other forces.
    if (sent > 0 && sent < carrierNeed) return false;
  }
  return true;
}

// The full estimate's verdict on an attack.
bool WorthFighting(const Battle& b) {
  if (b.moved == 0) return false;
  // Three refusals follow. Taking more damage than is dealt is accepted for a certain win alone.
  // With no chance to win, dealt must be at least one and a half times taken, so 100 taken needs
  // 150. A single unit brought in needs a win value of 75 or twice the damage it takes. The 64-bit
  // products keep large damages from overflowing.
  const Estimate e = EstimateAttack(b.player, b.sea, false);
  if (e.dealt < e.taken && e.win < 100) return false;
  if (e.win < 1 && 3 * static_cast<int64_t>(e.taken) > 2 * static_cast<int64_t>(e.dealt)) return false;
  if (b.moved < 2 && e.win < 75 && e.dealt < 2 * static_cast<int64_t>(e.taken)) return false;
  return true;
}

bool EnemyFleetsLeft(uint32_t sea, uint32_t enemy) {
  return AiCountSurfaceWarships(sea, enemy) + Count(sea, enemy, UNIT_TRANSPORT_FLEET) > 0;
}

// --- The air attack --------------------------------------------------------

struct AirStrike {
  uint32_t area;
  uint32_t player;
  uint32_t enemy;
  int32_t moved = 0;
};

// The quick test of the air attack: a sure, cheap win attacks at once.
bool SureAirWin(const AirStrike& a) {
  // True means the attack has already been made, so callers must return at once. Dealt has to
  // exceed twice taken: with 50 taken, 100 is not enough and 101 is.
  const Estimate e = EstimateAttack(a.player, a.area, true);
  if (e.win <= 99 || e.dealt <= 2 * static_cast<int64_t>(e.taken)) return false;
  Attack(a.area, a.player, a.enemy, kAttackAirUnits);
  Wait();
  return true;
}

void AirAttackAfterEstimate(const AirStrike& a) {
  const Estimate e = EstimateAttack(a.player, a.area, false);
  if (e.dealt < e.taken && e.win < 100) {
    TakeBack(a.area, a.player);
  } else if (a.moved > 0) {
    Attack(a.area, a.player, a.enemy, kAttackAirUnits);
  }
  Wait();
}

// An air attack on the neighbour; true when enemy aircraft remain there.
bool AirSurvivesStrike(uint32_t area, uint32_t player, uint32_t enemy) {
  AiFillReachAll(area, player);
  // A strike that was called off leaves the aircraft in place and so counts as survival.
  AiAirAttackOnFleet(area, player, enemy);
  return AiCountAir(area, enemy) > 0;
}

}  // namespace

int32_t AiCountReadySubmarines(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || player >= PLAYER_COUNT) return 0;
  uint32_t list[AI_TAKE_BACK_UNITS];
  const uint32_t listed = UnitsInArea(area, list, AI_TAKE_BACK_UNITS, player, UNIT_SUBMARINE_FLEET);
  int32_t ready = 0;
  for (uint32_t i = 0; i < listed; ++i) ready += static_cast<int32_t>(gUnits[list[i]].hitValue) < 1 ? 1 : 0;
  return ready;
}

bool AiSeaAreaSupplied(uint32_t sea, uint32_t player) {
  if (!IsMapArea(sea) || player >= PLAYER_COUNT) return false;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const auto n = static_cast<uint32_t>(gAreas[sea].neighbours[k]);
    if (!IsMapArea(n)) continue;
    if (SharedResourceGrid(player, n, gAiReturnArea) > 0 || Count(n, player, UNIT_SUPPLY) >= 1) return true;
  }
  return false;
}

uint8_t AiClearSeaArea(uint32_t sea, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(sea) || !Player(player) || !Player(enemy) || !Sea(sea)) return 0;
  if (!EnemyHasAnyUnit(sea, enemy)) return 1;
  AiFillReachAll(sea, player);
  // A return added between here and the restore would leave the filter at 0 for the caller.
  const uint32_t savedNation = gAiNationFilter;
  gAiNationFilter = 0;
  // Transports beside the submarines do not prevent the hunt. One operation runs per call, so a
  // fleet battle that leaves aircraft behind is not followed by an air attack, and the answer is
  // then 0.
  if (Count(sea, enemy, UNIT_SUBMARINE_FLEET) > 0 && AiCountSurfaceWarships(sea, enemy) < 1 &&
      AiAirSeaPower(sea, enemy) < kAirSeaEscort) {
    AiHuntSubmarines(sea, player, enemy);
  } else if (AiCountFleets(sea, enemy) > 0) {
    AiFightFleetsAtSea(sea, player, enemy);
  } else if (AiCountAir(sea, enemy) > 0) {
    AiAirAttackOnFleet(sea, player, enemy);
  }
  const uint8_t clear = EnemyHolds(sea, enemy) ? 0 : 1;
  gAiNationFilter = savedNation;
  Wait();
  return clear;
}

void AiHuntSubmarines(uint32_t sea, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(sea) || !Player(player) || !Player(enemy)) return;
  Hunt h{sea, player, enemy, Count(sea, enemy, UNIT_SUBMARINE_FLEET), EvasionTotal(sea, enemy)};
  // A step that attacked ends the hunt, so each later type is tried when the earlier ones did not
  // suffice. Heavy bombers join from level 1, tactical bombers and fighters from level 2.
  if (HuntWithAircraft(h, UNIT_HEAVY_BOMBER, 1)) return;
  if (HuntWithAircraft(h, UNIT_TACTICAL_BOMBER, 2)) return;
  if (HuntWithAircraft(h, UNIT_FIGHTER, 2)) return;
  if (HuntWithCarriers(h)) return;
  const int32_t lightLevel = SubAttack(player, UNIT_LIGHT_FLEET);
  if (Reachable(sea, player, UNIT_LIGHT_FLEET) && lightLevel >= 1) {
    h.power += BringLightFleets(sea, player, Share(h.evasion, lightLevel)) * lightLevel;
  }
  // Everything gathered so far is judged together here, and by a much lower bar than in the steps
  // above: 25 damage in all is enough to attack.
  if (EstimateAttack(player, sea, false).dealt < kHuntMinimumDamage) {
    AiTakeBackMoves(sea, player, 1);
    gAnimationCount = 0;
  } else if (h.power > 0) {
    Attack(sea, player, enemy, kAttackNormal);
  }
}

void AiHuntSubmarinesWesternAllies(uint32_t sea, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(sea) || !Player(player) || !Player(enemy)) return;
  if (Count(sea, enemy, UNIT_SUBMARINE_FLEET) < 1) return;
  int32_t moved = 0;
  // Each later step runs while moved is still 0, so one success shuts out the rest. Light fleets
  // are tried again at the end, where BringLightFleets uses dispatch if the sea area is not
  // supplied.
  if (Reachable(sea, player, UNIT_LIGHT_FLEET) && Count(sea, player, UNIT_LIGHT_FLEET) == 0) {
    moved = AiGatherInRings(sea, player, UNIT_LIGHT_FLEET, 1);
  }
  if (moved < 1 && Reachable(sea, player, UNIT_HEAVY_BOMBER)) moved = AiGatherInRings(sea, player, UNIT_HEAVY_BOMBER, 1);
  for (uint32_t type : {UNIT_TACTICAL_BOMBER, UNIT_FIGHTER}) {
    if (moved < 1 && Reachable(sea, player, type) && SubAttack(player, type) > 1) {
      moved = AiGatherInRings(sea, player, type, 1);
    }
  }
  if (moved < 1 && NavalDistance(sea, kNavalHub) < kHubReach) moved = AiCarrierAirStrike(sea, player, enemy, 1);
  if (moved < 1 && Reachable(sea, player, UNIT_LIGHT_FLEET)) moved = BringLightFleets(sea, player, 1);
  if (moved >= 1) Attack(sea, player, enemy, kAttackNormal);
}

void AiFightFleetsAtSea(uint32_t sea, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(sea) || !Player(player) || !Player(enemy) || !Sea(sea)) return;
  for (uint32_t pass = 0; pass < AI_FLEET_BATTLE_PASSES; ++pass) {
    const int32_t enemyBefore = EnemyTotal(sea, enemy);
    gAiAuxSeaArea = 0;
    Battle b{sea, player, enemy};
    if (!BringBattleForces(b) || (!b.decided && !WorthFighting(b))) {
      TakeBack(sea, player);
      return;
    }
    Attack(sea, player, enemy, kAttackNormal);
    // Done when no enemy fleet is left, or when the attack changed nothing.
    if (!EnemyFleetsLeft(sea, enemy) || EnemyTotal(sea, enemy) >= enemyBefore) return;
  }
}

void AiAirAttackOnFleet(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area) || !Player(player) || !Player(enemy)) return;
  if (!Sea(area) && gAreas[area].owner == player) return;
  const int32_t enemyAir = AiCountAir(area, enemy);
  if (enemyAir == 0) return;
  const int32_t enemyFighters = Count(area, enemy, UNIT_FIGHTER);
  AirStrike a{area, player, enemy};
  if (Reachable(area, player, UNIT_FIGHTER)) {
    // Against 2 fighters and 3 other aircraft at sea, this asks for 2 * 2 = 4 fighters and then 5
    // - 2 = 3 more. On land the second request is left out.
    int32_t fighters = AiGatherInRings(area, player, UNIT_FIGHTER, 2 * enemyFighters);
    if (Sea(area) && enemyAir > enemyFighters) {
      fighters += AiGatherInRings(area, player, UNIT_FIGHTER, enemyAir - enemyFighters);
    }
    a.moved += fighters;
    if (SureAirWin(a)) return;
    if (fighters < enemyFighters) return;
  }
  for (uint32_t bomber : {UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER}) {
    if (!Reachable(area, player, bomber)) continue;
    // Bombers fill up to the enemy's aircraft count, with a floor of 2 per type: 7 enemy aircraft
    // and 4 units moved ask for 3, while 6 moved still ask for 2.
    a.moved += AiGatherInRings(area, player, bomber, std::max(2, enemyAir - a.moved));
    if (SureAirWin(a)) return;
  }
  const int32_t mine = Reach(area, player, UNIT_FIGHTER) + Reach(area, player, UNIT_CARRIER_AIRGROUP);
  if (Reachable(area, player, UNIT_CARRIER_FLEET) && mine > enemyFighters + Count(area, enemy, UNIT_CARRIER_AIRGROUP)) {
    a.moved += AiCarrierAirStrike(area, player, enemy, kCarrierStrikeSize);
  }
  AirAttackAfterEstimate(a);
}

bool AiSeaApproachSafe(uint32_t area, uint32_t player, uint32_t enemy) {
  if (!IsMapArea(area) || !Player(player) || !Player(enemy)) return false;
  // Battles are fought while the question is being answered, so calling this changes the map. The
  // first surviving aircraft end the loop, and the neighbours in later slots are then not struck.
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const auto n = static_cast<uint32_t>(gAreas[area].neighbours[k]);
    if (!IsMapArea(n)) continue;
    if (AiCountAir(n, enemy) > 0 && AirSurvivesStrike(n, player, enemy)) return false;
    const uint32_t base = AiCoastalAirBase(n, enemy);
    if (base != 0 && AirSurvivesStrike(base, player, enemy)) return false;
  }
  return true;
}
