/*
 * Runs the island advance of the years before 1944 as one pass per call. WaPacificReinforcement
 * sets the shared AI globals, fills the base garrisons and walks up to three fixed routes with a
 * single Walk record, which carries the bases found on one route into the next. For each area not
 * yet held, VisitArea tries the cheap captures first and the assault last, and a successful
 * assault leaves a seaborne step pending. WaStepFrom295 carries out that step and rewrites
 * gAiJointTargets, so areas visited later in the same run are judged against the new targets.
 */
#include "ai/westernallies/pacific/pacific_advance.h"

#include <initializer_list>
#include <utility>

#include "ai/shared/reach/reach_table.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/pacific/pacific_campaign.h"
#include "ai/westernallies/pacific/pacific_ops.h"
#include "ai/westernallies/pacific/pacific_tables.h"
#include "ai/westernallies/wa_counts.h"
#include "engine/random.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/path_search.h"

namespace {

constexpr uint32_t kJapaneseNation = 2;
constexpr uint32_t kUsNation = 10;
constexpr uint32_t kHomeBase = 295;
constexpr uint32_t kPacificBase = 285;
constexpr uint32_t kReferenceSea = 288;
constexpr uint32_t kJapanHome = 209;
constexpr uint32_t kRoute3Stop = 26;
constexpr uint32_t kNavalMode = 2;
constexpr int32_t kOccupationReach = 6;
// A base short of land forces takes at most this many rounds of one unit.
constexpr int32_t kGatherRounds = 4;

WaPacificOps& Ops() { return gWaPacificOps; }
bool Ours(uint32_t area) { return wa::Own(area) == PLAYER_UN; }
bool Japanese(uint32_t area) { return wa::Own(area) == PLAYER_JAP; }
int32_t J(uint32_t area, uint32_t type) { return wa::Units(area, PLAYER_JAP, type); }
void Want(uint32_t area, std::initializer_list<std::pair<uint32_t, int32_t>> wants) {
  if (area < 1) return;
  for (auto [type, n] : wants) SetAiGarrisonWant(area, type, n);
}
int32_t Gather(uint32_t area, uint32_t type, int32_t n, int32_t distance) {
  return Ops().AiGatherUnits(area, type, PLAYER_UN, PLAYER_JAP, n, distance);
}

// The first joint target as a sea area: a land area left there by an
// earlier step stands for its sea neighbour toward Japan.
uint32_t FirstTargetSea() {
  const uint32_t t = gAiJointTargets[0];
  if (t < 1 || !IsMapArea(t)) return 0;
  return IsSeaArea(t) ? t : Ops().AiSeaNeighbourToward(t, kJapanHome, PLAYER_UN);
}

// Air power is tested twice, within the total and alone, so a strong fleet cannot make up for
// weaker air. With our air 5 and fleet 10 against air 6 and fleet 2, the total passes at 15 to 8
// but the area still fails on 5 to 6. Ties count as held.
bool HoldsTheSea(uint32_t area) {
  const int32_t ourAir = AiAirSeaPowerReach(area, PLAYER_UN);
  const int32_t theirAir = AiAirSeaPowerReach(area, PLAYER_JAP);
  return ourAir + AiFleetSeaPowerReach(area, PLAYER_UN) >= theirAir + AiFleetSeaPowerReach(area, PLAYER_JAP) &&
         ourAir >= theirAir;
}

// Shared by all routes of one run. lastBase starts at 295, so there is a fallback before anything
// is held, while bestBase stays 0 until a base matches Japanese power. stepDone turns false when
// LandAssault captures an area and true again once WaStepFrom295 returns 1; until then later areas
// of the walk retry the step.
struct Walk {
  uint32_t* state;
  uint32_t lastBase = kHomeBase;
  uint32_t bestBase = 0;
  uint32_t lastArea = 0;
  bool stepDone = true;
};

// The seaborne step from the best base (or the staging area, or the last
// base) once an assault has taken an area; the base the step used.
uint32_t SeaborneStep(Walk& walk, uint32_t area) {
  uint32_t base = area;
  if (Japanese(area)) {
    // The staging global is 0 at the start of the walks but WaStepFrom295 and TakeWithoutAssault
    // set it, so it can outrank lastBase later on a route.
    base = walk.bestBase >= 1 ? walk.bestBase : gAiStagingArea >= 1 ? gAiStagingArea : walk.lastBase;
  }
  walk.lastArea = area;
  if (base < 1) return base;
  Ops().AiFillReachAll(base, PLAYER_UN);
  Ops().AiFillReachAll(base, PLAYER_JAP);
  // The quarter is cut off by integer division: a Japanese reach of 10 gives 30 / 4 = 7, so our 7
  // goes on and 6 stops. The best base skips this test because it passed a stricter one when it
  // was chosen.
  if (base != walk.bestBase && AiAirSeaPower(base, PLAYER_UN) < 3 * AiAirSeaPowerReach(base, PLAYER_JAP) / 4) {
    return base;
  }
  const uint32_t sea = Ops().AiSeaNeighbourToward(base, kReferenceSea, PLAYER_UN);
  if (sea < 1) return base;
  Ops().AiFillReachAll(sea, PLAYER_UN);
  // Both limits must be exceeded after rounding down: Japanese sea power 9 asks for at least 5 of
  // ours, and air-sea power 10 asks for at least 8.
  if (AiSeaPowerReach(sea, PLAYER_UN) > AiSeaPowerReach(sea, PLAYER_JAP) / 2 &&
      AiAirSeaPowerReach(sea, PLAYER_UN) > 3 * AiAirSeaPowerReach(sea, PLAYER_JAP) / 4) {
    walk.stepDone = WaStepFrom295(base, sea, area, walk.state) != 0;
  }
  return base;
}

// lastBase moves to any area taken, bestBase only when our sea and air-sea power there match what
// Japan can bring. The wants are merely recorded here; no fill is started.
void Taken(Walk& walk, uint32_t area) {
  walk.lastBase = area;
  if (AiSeaPowerReach(area, PLAYER_UN) >= AiSeaPowerReach(area, PLAYER_JAP) &&
      AiAirSeaPower(area, PLAYER_UN) >= AiAirSeaPowerReach(area, PLAYER_JAP)) {
    walk.bestBase = area;
  }
  Ops().AiRepairRail(area, PLAYER_UN, 4);
  Want(area, {{UNIT_MILITIA, 1}, {UNIT_INFANTRY, 1}, {UNIT_ARTILLERY, 1}, {UNIT_FLAK, 1}, {UNIT_FIGHTER, 1}});
}

bool Empty(uint32_t area) { return AiCountLand(area, PLAYER_JAP) < 1 && AiCountAir(area, PLAYER_JAP) < 1; }

// Drop, occupation or attack from the sea on a route area not ours; true
// when it is ours afterwards.
bool TakeWithoutAssault(const Walk& walk, uint32_t area, bool mayOccupy) {
  if (Japanese(area) && Empty(area)) {
    Ops().AiAirborneAssault(area, PLAYER_UN);
    if (Ours(area)) return true;
  }
  if (mayOccupy && Japanese(area)) {
    const uint32_t from = gAiJointTargets[0] >= 1 ? gAiJointTargets[0] : walk.lastBase;
    // With no starting area the distance becomes 99, which fails the reach test. A distance of 5
    // passes and 6 does not.
    const int32_t d = from >= 1 ? AreaDistance(from, area, kNavalMode, 1, 0) : 99;
    if (d < kOccupationReach && Empty(area)) {
      Ops().AiOccupyEmptyArea(area, PLAYER_UN);
      if (Ours(area)) return true;
    }
  }
  if (!Japanese(area)) return false;
  // A Japanese area without a sea neighbour is not attacked from the sea.
  uint32_t landingSea = 0;
  if (BestSeaNeighbour(gAiReturnArea, area, &landingSea, nullptr) < 1 || landingSea < 1) return false;
  if (Ops().AiClearSeaArea(landingSea, PLAYER_UN, PLAYER_JAP) == 0) return false;
  if (J(area, UNIT_CARRIER_AIRGROUP) + J(area, UNIT_HEAVY_BOMBER) + J(area, UNIT_TACTICAL_BOMBER) +
          J(area, UNIT_ARTILLERY) > 0) {
    // Aircraft without artillery select strike mode 3; with artillery present the mode left by
    // earlier code stays in force.
    if (J(area, UNIT_ARTILLERY) < 1 && AiCountAir(area, PLAYER_JAP) > 0) gAiStrikeMode = 3;
    Ops().AiAirStrikeOnArea(area, PLAYER_UN);
  }
  gAiStagingArea = gAiJointTargets[1];
  // The sea cleared above is replaced by the one this call returns, and 0 means there is no
  // landing to plan.
  landingSea = Ops().AiAttackFromStaging(area, PLAYER_UN, PLAYER_JAP, kReferenceSea);
  if (landingSea >= 1) Ops().AiPlanAttack(area, PLAYER_UN, landingSea);
  return Ours(area);
}

void LandAssault(Walk& walk, uint32_t area) {
  if (!Japanese(area)) return;
  // The assault's mode is drawn after the owner test, once per assault.
  const int32_t mode = RandomFromOne(gRandom, 2);
  if (!Ops().AiAssault(area, PLAYER_UN, mode, 15)) return;
  Ops().AiFightInArea(area, PLAYER_UN, wa::Own(area), 0);
  if (Ours(area)) {
    Ops().AiRepairRail(area, PLAYER_UN, 4);
    // Marks the seaborne step as due, so VisitArea calls SeaborneStep straight after this capture.
    walk.stepDone = false;
  }
}

// One route area; false when the route ends there.
bool VisitArea(Walk& walk, uint32_t area, bool mayOccupy) {
  if (Ours(area)) {
    if (HoldsTheSea(area)) walk.bestBase = area;
    walk.lastBase = area;
    return true;
  }
  if (TakeWithoutAssault(walk, area, mayOccupy)) {
    Taken(walk, area);
  } else {
    LandAssault(walk, area);
  }
  // With no step pending, base is the area itself and the route ends at an area still Japanese.
  // With a step pending, SeaborneStep hands back a fallback base for such an area, so the walk can
  // go on past it.
  const uint32_t base = walk.stepDone ? area : SeaborneStep(walk, area);
  return !Japanese(base);
}

// Walks one route; false when the walk stops at once without closing.
bool WalkRoute(Walk& walk, const AiPlanIdList& route, bool isRoute3) {
  for (uint32_t i = 0; i < route.count; ++i) {
    // Reaching this index leaves gAiStagingArea as it stands and makes WaPacificReinforcement
    // return before its closing moves. A break further down still counts as a normal end, which
    // clears the staging area and returns true.
    if (isRoute3 && i == kRoute3Stop) return false;
    if (!AiPlanIdUsable(route, i)) continue;
    if (!VisitArea(walk, route.ids[i], !isRoute3)) break;
  }
  gAiStagingArea = 0;
  return true;
}

}  // namespace

int32_t AiGroup223Strength(uint32_t player) {
  int32_t n = 0;
  for (uint32_t i = 0; i < kWaGroup223.count; ++i) {
    const uint32_t area = kWaGroup223.ids[i];
    if (!AiPlanIdUsable(kWaGroup223, i) || wa::Own(area) != player) continue;
    // The span follows the numbering of the unit types, so a change of that numbering changes what
    // is counted.
    for (uint32_t t = UNIT_TACTICAL_BOMBER; t <= UNIT_ARTILLERY; ++t) n += wa::Units(area, player, t);
  }
  return n;
}

void WaPacificBaseGarrisons() {
  Want(kPacificBase, {{UNIT_MILITIA, 1}, {UNIT_INFANTRY, 1}, {UNIT_ARTILLERY, 1}, {UNIT_FLAK, 1}, {UNIT_FIGHTER, 1}});
  Ops().AiFillGarrison(kPacificBase, PLAYER_UN, PLAYER_JAP, 9);
  if (AiGroup223Strength(PLAYER_JAP) > 0) {
    Want(230, {{UNIT_MILITIA, 1}, {UNIT_INFANTRY, 1}});
    Ops().AiFillGarrison(230, PLAYER_UN, PLAYER_JAP, 18);
  }
  const uint32_t j = gAiJointTargets[1];
  if (j < 1 || !IsMapArea(j)) return;
  // The Japanese reach has to be filled before rj reads it. A fighter reach of 4 then wants 5
  // fighters, and carrier, heavy and tactical reaches of 1, 2 and 3 want 9 tactical bombers.
  Ops().AiFillReachAll(j, PLAYER_JAP);
  const auto rj = [j](uint32_t type) { return AiReach(j, PLAYER_JAP, type); };
  Want(j, {{UNIT_FIGHTER, rj(UNIT_FIGHTER) + 1},
           {UNIT_MILITIA, 1},
           {UNIT_INFANTRY, 3},
           {UNIT_ARTILLERY, 1},
           {UNIT_TACTICAL_BOMBER, rj(UNIT_CARRIER_AIRGROUP) + rj(UNIT_HEAVY_BOMBER) + rj(UNIT_TACTICAL_BOMBER) + 3},
           {UNIT_CARRIER_AIRGROUP, 1}});
  Ops().AiFillGarrison(j, PLAYER_UN, PLAYER_JAP, 18);
}

// The two joint targets are written at the end, when the step succeeds, but gAiStagingArea is set
// at once and keeps the base even when 0 is returned. The wants, strikes and convoy orders given
// before a failed check also stay.
uint8_t WaStepFrom295(uint32_t base, uint32_t sea, uint32_t target, uint32_t* /*state*/) {
  gAiStagingArea = base;
  if (base < 1) return 0;
  if (target >= 1 && Japanese(target)) {
    // The sea passed in is given up for the one the attack returns. If that is 0 and the target is
    // not taken, the convoy route and the fleet wants below are skipped.
    sea = Ops().AiAttackFromStaging(target, PLAYER_UN, PLAYER_JAP, gAiJointTargets[0]);
    if (sea >= 1) Ops().AiPlanAttack(target, PLAYER_UN, sea);
    if (Ours(target)) {
      // After a capture the rest of the step builds up the captured area instead of the base it
      // started from.
      gAiStagingArea = target;
      sea = Ops().AiSeaNeighbourToward(target, gAiJointTargets[0], PLAYER_UN);
      base = target;
    }
  }
  Ops().AiStrikeEnemyPlayer(PLAYER_UN, PLAYER_JAP);
  Ops().AiAirNavalStrike(PLAYER_UN, PLAYER_JAP);
  const uint32_t from = FirstTargetSea();
  if (from >= 1 && sea >= 1) {
    Ops().AiConvoyRouteRetry(PLAYER_UN, from, sea, 25, true, 12, 5);
    Ops().WaClearLaidRoute(from, sea);
  }
  SetAiGarrisonWant(base, UNIT_SUPPLY, 50);
  if (wa::W(base, UNIT_SUPPLY) < 25) Ops().AiSendUnits(base, kHomeBase, PLAYER_UN, UNIT_SUPPLY, 25);
  // Supply is read again each round, and 20 is enough to go on although 50 is wanted. Rounds 0 to
  // 3 may each gather a unit; round 4 only checks the result of the last one. Militia is tried
  // when no infantry came, and a round that brings neither ends the step.
  for (int32_t round = 0;; ++round) {
    if (wa::W(base, UNIT_SUPPLY) < 20) return 0;
    if (AiCountLandCombat(base, PLAYER_UN) > 0) break;
    if (round == kGatherRounds) return 0;
    if (Gather(base, UNIT_INFANTRY, 1, 8) < 1 && Gather(base, UNIT_MILITIA, 1, 8) < 1) return 0;
  }
  Gather(base, UNIT_TACTICAL_BOMBER, 1, 12);
  Want(base, {{UNIT_TACTICAL_BOMBER, 4},
              {UNIT_CARRIER_AIRGROUP, 2},
              {UNIT_FIGHTER, 2},
              {UNIT_ARMOR, 1},
              {UNIT_HEAVY_BOMBER, Ours(63) ? 4 : 2}});
  Ops().AiFillGarrisonByConvoy(base, PLAYER_UN, PLAYER_JAP, 12);
  // These wants follow the convoy fill on purpose of order: that fill works from the air and armor
  // wants above, and the fighter want drops to 0 only once it has run.
  Want(base, {{UNIT_FIGHTER, 0}, {UNIT_INFANTRY, 4}, {UNIT_ARTILLERY, 1}, {UNIT_FLAK, 1}});
  if (sea >= 1) {
    Want(sea, {{UNIT_CARRIER_FLEET, 8}, {UNIT_HEAVY_FLEET, 8}, {UNIT_LIGHT_FLEET, 4}, {UNIT_FIGHTER, 2}});
    Ops().AiFillGarrison(sea, PLAYER_UN, PLAYER_JAP, 15);
    Ops().AiSendTransportsTo(sea, 5, 18, PLAYER_UN);
    // Set after the sea's garrison fill, so that fill does not see this want; the transports come
    // from the call above.
    SetAiGarrisonWant(sea, UNIT_TRANSPORT_FLEET, 5);
  }
  gAiStagingArea = base;
  gAiJointTargets[1] = base;
  gAiJointTargets[0] = sea;
  return 1;
}

uint32_t WaPacificReinforcement(uint32_t state[10]) {
  if (gNations[kJapaneseNation].atWar[PLAYER_UN] == 0) return 0;
  // The campaign replaces the whole walk, so nothing below runs in the same call.
  if (gAiPosture[PLAYER_UN] >= 99 || gYear > 1943) {
    WaPacificCampaign(state);
    return 0;
  }
  gAiFocusArea = gAiJointTargets[0];
  gAiNationFilter = kUsNation;
  const uint32_t j = gAiJointTargets[1];
  if (j >= 1 && wa::W(j, UNIT_SUPPLY) < 25) Ops().AiSendUnits(j, kHomeBase, PLAYER_UN, UNIT_SUPPLY, 5);
  if (RandomFromOne(gRandom, 6) > 3) Ops().AiAirNavalStrike(PLAYER_UN, PLAYER_JAP);
  Ops().AiStrikeEnemyPlayer(PLAYER_UN, PLAYER_JAP);
  gAiStagingArea = 0;
  // Must be set before the walks, because TakeWithoutAssault picks its landing sea with it.
  gAiReturnArea = kHomeBase;
  WaPacificBaseGarrisons();
  Walk walk{state};
  // Before 1943 just the third route is walked. In 1943 it comes last and inherits the bases found
  // on the first two.
  if (gYear == 1943) {
    WalkRoute(walk, kWaAdvanceRoute1, false);
    WalkRoute(walk, kWaAdvanceRoute2, false);
  }
  if (!WalkRoute(walk, kWaAdvanceRoute3, true)) return 0;
  // Last try for a step that no area of the walks could complete; without a best base it is
  // dropped with the Walk record.
  if (!walk.stepDone && walk.bestBase >= 1) {
    WaStepFrom295(walk.bestBase, Ops().AiSeaNeighbourToward(walk.bestBase, walk.lastBase, PLAYER_UN), walk.lastArea,
                  state);
  }
  Ops().WaGatherAt295();
  Ops().WaForwardMoves();
  Ops().AiSendTransportsTo(kPacificBase, 5, 18, PLAYER_UN);
  Ops().AiStrikeEnemyPlayer(PLAYER_UN, PLAYER_JAP);
  return 0;
}
