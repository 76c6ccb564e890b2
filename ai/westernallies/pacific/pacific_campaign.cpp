/*
 * Runs one turn of the closing campaign against Japan. WaPacificCampaign takes an objective and
 * staging area from WaPacificInvasions1944, tries landings on 209 and 212, and then works on the
 * objective and its invasion force. After strikes and supply it walks the objective chain, whose
 * index 0 lies nearest Japan, to find the front and the best sea, which AttackPass and
 * FinalConcentration need. The Run record carries these choices between the steps, while
 * gAiStagingArea, gAiFocusArea and gAiJointTargets pass them to the shared operations. Owners are
 * tested again after attacks, because any step may take an area.
 */
#include "ai/westernallies/pacific/pacific_campaign.h"

#include <algorithm>
#include <initializer_list>

#include "ai/shared/reach/reach_table.h"
#include "ai/shared/sea/naval_strike.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/europe/europe_operations.h"
#include "ai/westernallies/pacific/invasion_routes.h"
#include "ai/westernallies/pacific/pacific_ops.h"
#include "ai/westernallies/pacific/pacific_tables.h"
#include "ai/westernallies/wa_counts.h"
#include "engine/random.h"
#include "game/records/records.h"
#include "game/state/area_status.h"
#include "rules/economy/research.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t kUsNation = 10;
constexpr uint32_t kHome209 = 209;
constexpr uint32_t kHome212 = 212;
constexpr uint32_t kHomeSea = 206;
constexpr uint32_t kBase216 = 216;
constexpr uint32_t kBase373 = 373;
constexpr uint32_t kGridReference = 295;
constexpr uint32_t kReturnArea = 285;
constexpr uint32_t kAmphibiousCapacity = 12;  // unit level attribute

WaPacificOps& Ops() { return gWaPacificOps; }
bool Ours(uint32_t area) { return wa::Own(area) == PLAYER_UN; }
bool Japanese(uint32_t area) { return wa::Own(area) == PLAYER_JAP; }
// This is an order as well as a test: it sends the clearing operation out. Its place in an &&
// chain therefore decides whether a sea is cleared at all, and area 0 fails without a call.
bool Clear(uint32_t sea) { return sea >= 1 && Ops().AiClearSeaArea(sea, PLAYER_UN, PLAYER_JAP) != 0; }
bool Safe(uint32_t sea) { return sea >= 1 && Ops().AiSeaApproachSafe(sea, PLAYER_UN, PLAYER_JAP); }
bool Grid(uint32_t area) { return Ops().SharedResourceGrid(PLAYER_UN, area, kGridReference) > 0; }
int32_t Gather(uint32_t area, uint32_t type, int32_t n) {
  return n >= 1 ? Ops().AiGatherInRings(area, PLAYER_UN, type, n) : 0;
}
void Deploy(uint32_t area, uint32_t type, int32_t n) {
  if (n >= 1) Ops().AiDeployToSeaArea(area, PLAYER_UN, type, n);
}
void Ships(uint32_t area) {
  for (uint32_t type : {UNIT_CARRIER_FLEET, UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET}) {
    Ops().AiGatherShips(area, PLAYER_UN, type, 12);
  }
}
void PreInvasionStrikes(uint32_t target) { Ops().AiPreInvasionStrikes(gAiStagingArea, target, PLAYER_UN, PLAYER_JAP); }
void Prepare(uint32_t objective, uint32_t staging) {
  if (objective >= 1 && staging >= 1) {
    Ops().WaPrepareInvasionForce(objective, staging);
  }
}
bool HasTransportTask(uint32_t area) { return IsMapArea(area) && gAiTransportTasks[area].task != 0; }
int32_t RW(uint32_t area, uint32_t type) { return AiReach(area, PLAYER_UN, type); }
int32_t RJ(uint32_t area, uint32_t type) { return AiReach(area, PLAYER_JAP, type); }
int32_t JapaneseTotal(uint32_t type) { return static_cast<int32_t>(gPlayerStates[PLAYER_JAP].unitTotals[type]); }
int32_t JapaneseUnits(uint32_t area, uint32_t first, uint32_t last) {
  int32_t n = 0;
  for (uint32_t t = first; t <= last; ++t) n += wa::Units(area, PLAYER_JAP, t);
  return n;
}

// The chain's land and sea area of an index; 0 past its end (the two
// terminating pairs).
uint32_t ChainLand(int32_t k) {
  const AiPlanIdList& l = kWaObjectiveChain.lands;
  return k >= 0 && static_cast<uint32_t>(k) < l.count && AiPlanIdUsable(l, k) ? l.ids[k] : 0;
}
uint32_t ChainSea(int32_t k) {
  const AiPlanIdList& s = kWaObjectiveChain.seas;
  return k >= 0 && static_cast<uint32_t>(k) < s.count && AiPlanIdUsable(s, k) ? s.ids[k] : 0;
}
// Indices 0 to 10 are walked. SupplyUpTheChain also asks for index 11, which is harmless because
// ChainLand checks the list's own count.
constexpr int32_t kChainLength = 11;

// The neighbour list ends at its first 0. An area is not its own neighbour, so equal objective and
// staging seas send InvasionForces on to its last branch.
bool AreNeighbours(uint32_t a, uint32_t b) {
  if (!IsMapArea(a) || !IsMapArea(b) || a == b) return false;
  for (int16_t n : gAreas[a].neighbours) {
    if (n == 0) break;
    if (static_cast<uint32_t>(n) == b) return true;
  }
  return false;
}

// Area fields use 0 for none. bestIndex is -1 until a chain sea qualifies, and released keeps
// AttackPass from releasing the Pacific transports a second time in the turn.
struct Run {
  uint32_t objective = 0;
  uint32_t objectiveSea = 0;
  uint32_t staging = 0;
  uint32_t stagingSea = 0;
  bool released = false;
  uint32_t bestSea = 0;
  int32_t bestIndex = -1;
};

// Changes the record and the global together, since PreInvasionStrikes reads the global while the
// landings read the record.
void StageAt(Run& run, uint32_t base, uint32_t sea, bool clear211) {
  run.staging = base;
  gAiStagingArea = base;
  run.stagingSea = sea;
  if (clear211) Ops().AiClearSeaArea(211, PLAYER_UN, PLAYER_JAP);
}
void Try373(Run& run) {
  if (Grid(kBase373)) StageAt(run, kBase373, 372, false);
}
// The forward base for a landing on a home area; false when neither 216 nor
// 373 is ours.
bool ForwardBase(Run& run, bool clear211) {
  if (Ours(kBase216)) {
    if (Grid(kBase216)) {
      StageAt(run, kBase216, 215, clear211);
    } else if (Ours(kBase373)) {
      Try373(run);
    }
    return true;
  }
  if (!Ours(kBase373)) return false;
  Try373(run);
  return true;
}

// The transports of the staging sea brought into the home waters, the fleet
// beside them, the landing, and the moves into the staging sea taken back.
void LandOnHomeArea(const Run& run, uint32_t home) {
  if (run.stagingSea < 1) return;
  // The release comes first so that transports tied to other tasks can be collected in the staging
  // sea.
  Ops().AiReleaseAllTransports(PLAYER_UN);
  Ops().AiCollectTransports(run.stagingSea, 99);
  // Half of what the staging sea holds goes forward, rounded down: 9 transports send 4.
  Gather(kHomeSea, UNIT_TRANSPORT_FLEET, wa::W(run.stagingSea, UNIT_TRANSPORT_FLEET) / 2);
  Ships(kHomeSea);
  gAiLandingSea = run.stagingSea;
  Ops().AiPlanAttack(home, PLAYER_UN, kHomeSea);
  Ops().AiTakeBackMoves(run.stagingSea, PLAYER_UN, 0);
}

void WarshipsAndTransportsInto206() {
  Ops().AiGatherShips(kHomeSea, PLAYER_UN, UNIT_CARRIER_FLEET, 12);
  Ops().AiGatherShips(kHomeSea, PLAYER_UN, UNIT_HEAVY_FLEET, 12);
  if (AiCountFleets(kHomeSea, PLAYER_UN) > 2) Gather(kHomeSea, UNIT_TRANSPORT_FLEET, 3);
}

// Makes up to three attempts on 209: a landing from the staging sea, an attack once 212 is ours,
// and a consolidated attack after strikes. It waits for 212 to be ours or for a month above 8, and
// needs 216 or 373 as a base in either case.
void Home209(Run& run) {
  if (!Japanese(kHome209) || !(Ours(kHome212) || gMonth > 8)) return;
  if (!ForwardBase(run, false)) return;
  if (Clear(kHomeSea)) LandOnHomeArea(run, kHome209);
  if (Ours(kHome212) && Clear(kHomeSea)) {
    WarshipsAndTransportsInto206();
    Ops().AiAttackArea(kHome209, PLAYER_UN);
  }
  // Either attempt above may have taken the area, and the strikes and the last attack are meant
  // for a Japanese one.
  if (!Japanese(kHome209)) return;
  if (AiCountSurfaceWarships(kHome209, PLAYER_JAP) > 0) {
    WarshipsAndTransportsInto206();
    Ops().AiStrikeEnemyFleet(kHome209, PLAYER_UN, PLAYER_JAP);
  }
  PreInvasionStrikes(kHome209);
  Ops().AiReleaseAllTransports(PLAYER_UN);
  Ops().AiAttackAndConsolidate(kHome209, PLAYER_UN);
}

void Home212(Run& run) {
  if (!Japanese(kHome212) || gMonth <= 3) return;
  if (!ForwardBase(run, true)) return;
  LandOnHomeArea(run, kHome212);
  // A successful landing ends the work here; after a failed one the second attack needs the home
  // sea cleared before the fleets are deployed into it.
  if (!Japanese(kHome212) || !Clear(kHomeSea)) return;
  Deploy(kHomeSea, UNIT_CARRIER_FLEET, 12);
  Deploy(kHomeSea, UNIT_HEAVY_FLEET, 12);
  Deploy(kHomeSea, UNIT_TRANSPORT_FLEET, 30);
  if (AiCountSurfaceWarships(kHome212, PLAYER_JAP) > 0) Ops().AiStrikeEnemyFleet(kHome212, PLAYER_UN, PLAYER_JAP);
  PreInvasionStrikes(kHome212);
  Ops().AiAttackAndConsolidate(kHome212, PLAYER_UN);
}

// The landing on the objective from a staging sea beside its sea.
void LandingFromNeighbourSea(Run& run) {
  int32_t moved = 0;
  if (Clear(run.objectiveSea)) {
    PreInvasionStrikes(run.objective);
    int32_t n = WaObjectiveWants(run.objective, run.objectiveSea, run.staging, run.stagingSea);
    // Only half of the staging sea's transports are moved below, so twice the number is collected.
    // A need of 6 collects 12, and 6 of those go forward.
    if (run.objectiveSea != run.stagingSea) n *= 2;
    Ops().AiReleaseTransportsNear(PLAYER_UN, run.stagingSea, 18);
    Ops().AiCollectTransports(run.stagingSea, n);
    moved = Gather(run.objectiveSea, UNIT_TRANSPORT_FLEET, wa::W(run.stagingSea, UNIT_TRANSPORT_FLEET) / 2);
  }
  // Without a transport in the objective's sea there is no landing, whether the sea was not
  // cleared or none could be gathered.
  if (moved < 1) return;
  Ships(run.objectiveSea);
  gAiLandingSea = run.stagingSea;
  Ops().AiPlanAttack(run.objective, PLAYER_UN, run.objectiveSea);
  if (Ours(run.objective)) {
    // The old staging area's wants must go before run.staging is overwritten, or its number is
    // lost and the wants would keep drawing units there.
    Ops().AiClearWantsKeepMilitia(run.staging);
    Ops().AiClearWantsKeepMilitia(run.stagingSea);
    run.staging = run.objective;
    gAiStagingArea = run.objective;
    Prepare(run.objective, run.objective);
    return;
  }
  // The landing may have changed the defenders, so the wants are worked out afresh before both
  // staging areas are filled; the transport count is not needed here.
  WaObjectiveWants(run.objective, run.objectiveSea, run.staging, run.stagingSea);
  Ops().AiFillGarrison(run.staging, PLAYER_UN, PLAYER_JAP, 18);
  Ops().AiFillGarrison(run.stagingSea, PLAYER_UN, PLAYER_JAP, 18);
}

// One branch runs per turn, in order of preference: 212 from 216, then 209 from 373, then the
// current objective. The objective is landed on from a neighbouring sea, or attacked directly when
// the staging sea's approach is safe.
void InvasionForces(Run& run) {
  if (Ours(kBase216) && Japanese(kHome212) && Grid(kBase216)) {
    PreInvasionStrikes(kHome212);
    Prepare(kHome212, kBase216);
  } else if (Ours(kBase373) && gMonth > 3 && Grid(kBase373)) {
    PreInvasionStrikes(kHome209);
    Prepare(kHome209, kBase373);
  } else if (run.objective >= 1 && AreNeighbours(run.objectiveSea, run.stagingSea)) {
    LandingFromNeighbourSea(run);
  } else if (run.objective >= 1 && Safe(run.stagingSea)) {
    PreInvasionStrikes(run.objective);
    Ops().AiAttackAndConsolidate(run.objective, PLAYER_UN);
  }
}

void NextInvasionForce(const Run& run) {
  // The seas are cleared one after another, and the first that fails stops the rest and leads to
  // the other branch. None is cleared here while 212 is not ours.
  if (Ours(kHome212) && Clear(372) && Clear(kHomeSea) && Clear(215)) {
    Prepare(kHome209, kHome212);
  } else if (run.staging >= 1 && run.stagingSea >= 1 && !(gYear >= 1946 && gMonth >= 9)) {
    Prepare(run.objective, run.staging);
  }
}

void Strikes() {
  WaStrategicBombingJapan();
  Ops().AiAirNavalStrike(PLAYER_UN, PLAYER_JAP);
  // Works from index 8 toward Japan, leaving out the two seas farthest back on the chain.
  for (int32_t k = 8; k >= 0; --k) {
    if (ChainSea(k) >= 1) Ops().AiClearSeaNeighbours(ChainSea(k), PLAYER_UN, PLAYER_JAP);
  }
  Ops().AiStrikeEnemyPlayer(PLAYER_UN, PLAYER_JAP);
}

// Up to 25 supply units a step toward Japan between consecutive held areas.
void SupplyUpTheChain() {
  // Both ends of a leg must be held, so a gap in the chain stops just the legs that touch it and
  // not the supply behind or ahead of it.
  for (int32_t k = kChainLength; k >= 1; --k) {
    const uint32_t from = ChainLand(k);
    const uint32_t to = ChainLand(k - 1);
    if (from >= 1 && to >= 1 && Ours(from) && Ours(to)) Ops().AiSendUnits(to, from, PLAYER_UN, UNIT_SUPPLY, 25);
  }
}

// The front (the held area nearest Japan) and the sea the fleet dominates.
void FrontAndBestSea(Run& run) {
  uint32_t front = 0;
  for (int32_t k = 0; k < kChainLength; ++k) {
    const uint32_t land = ChainLand(k);
    const uint32_t sea = ChainSea(k);
    if (land < 1 || sea < 1) continue;
    // Both reaches must be filled for this sea before the RJ and RW reads below.
    Ops().AiFillReachAll(sea, PLAYER_JAP);
    Ops().AiFillReachAll(sea, PLAYER_UN);
    const bool task = HasTransportTask(sea);
    if (Ours(land) && task) {
      // The shortfall in fighters, capped at 2. Japanese fighters 3, heavy bombers 2 and carrier
      // groups 1 against our 4 fighters give 3 - 4 + 2 + 1 = 2; a zero or negative result gathers
      // none.
      const int32_t n = std::min(RJ(sea, UNIT_FIGHTER) - RW(sea, UNIT_FIGHTER) + RJ(sea, UNIT_HEAVY_BOMBER) +
                                     RJ(sea, UNIT_CARRIER_AIRGROUP),
                                 2);
      if (n >= 1) Ops().AiGatherUnits(land, UNIT_FIGHTER, PLAYER_UN, PLAYER_JAP, n, 99);
    }
    if (task && RW(sea, UNIT_CARRIER_FLEET) + RW(sea, UNIT_FIGHTER) >=
                    RJ(sea, UNIT_HEAVY_BOMBER) + RJ(sea, UNIT_CARRIER_AIRGROUP)) {
      run.bestSea = sea;
      run.bestIndex = k;
    }
    if (Ours(land)) {
      front = land;
      break;
    }
  }
  // The fallback sets a sea but no index, so AttackPass makes no attack while FinalConcentration
  // can still use the sea.
  if (run.bestSea < 1 && run.staging >= 1) run.bestSea = Ops().AiSeaNeighbourToward(run.staging, kHome209, PLAYER_UN);
  gAiJointTargets[0] = run.bestSea;
  gAiFocusArea = run.bestSea;
  // The global now names the front, or 0 when no chain land is held, while run.staging keeps its
  // earlier value. Later strikes through PreInvasionStrikes start from the front.
  gAiStagingArea = front;
  gAiJointTargets[1] = front;
}

// Land and air units are counted as two spans of unit types; a unit of a type outside both does
// not prevent the occupation.
void OccupyIfEmpty(uint32_t land) {
  if (Japanese(land) && JapaneseUnits(land, UNIT_INFANTRY, UNIT_FLAK) == 0 &&
      JapaneseUnits(land, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER) == 0) {
    Ops().AiOccupyEmptyArea(land, PLAYER_UN);
  }
}

// The objective one step nearer Japan than the best sea is attacked.
void AttackPass(Run& run) {
  for (int32_t k = 0; k < kChainLength && ChainLand(k) >= 1; ++k) {
    const uint32_t land = ChainLand(k);
    const uint32_t sea = ChainSea(k);
    OccupyIfEmpty(land);
    if (run.bestIndex >= 1 && k == run.bestIndex - 1 && WaEnemyHeld(land) && Clear(sea)) {
      if (!run.released) {
        Ops().WaReleasePacificTransports();
        run.released = true;
      }
      Ops().AiStrikeEnemyFleet(land, PLAYER_UN, PLAYER_JAP);
      Ops().AiAirStrikeSequence(land, PLAYER_UN);
      const uint32_t landingSea = Ops().AiAttackFromStaging(land, PLAYER_UN, PLAYER_JAP, gAiReturnArea);
      if (landingSea >= 1) Ops().AiPlanAttack(land, PLAYER_UN, landingSea);
      if (!Ours(land)) Ops().AiAttackArea(land, PLAYER_UN);
    }
    OccupyIfEmpty(land);
  }
}

void ConcentrateIn(uint32_t sea, uint32_t targetSea) {
  gAiJointTargets[0] = targetSea;
  gAiFocusArea = targetSea;
  gAiJointTargets[1] = gAiStagingArea;
  Safe(targetSea);
  Deploy(sea, UNIT_CARRIER_FLEET, 20);
  Deploy(sea, UNIT_HEAVY_FLEET, 20);
  Deploy(sea, UNIT_LIGHT_FLEET, 20);
}

void FinalConcentration(const Run& run) {
  // The home sea is cleared first whatever the later conditions say. Our reach of each fleet type
  // must then exceed Japan's total of that type across the map, and a tie in one is enough to
  // fail.
  if (Clear(kHomeSea) && HasTransportTask(kHomeSea) && Ours(kHome212) &&
      RW(kHomeSea, UNIT_LIGHT_FLEET) > JapaneseTotal(UNIT_LIGHT_FLEET) &&
      RW(kHomeSea, UNIT_HEAVY_FLEET) > JapaneseTotal(UNIT_HEAVY_FLEET) &&
      RW(kHomeSea, UNIT_CARRIER_FLEET) > JapaneseTotal(UNIT_CARRIER_FLEET)) {
    ConcentrateIn(kHomeSea, run.bestSea);
    Deploy(kHomeSea, UNIT_TRANSPORT_FLEET, 10);
    Gather(kHomeSea, UNIT_FIGHTER, 2);
    return;
  }
  const uint32_t best = run.bestSea;
  if (best < 1 || !HasTransportTask(best)) return;
  const int32_t enemyAir = RJ(best, UNIT_CARRIER_AIRGROUP) + RJ(best, UNIT_HEAVY_BOMBER);
  // A tie passes: 3 carrier groups and 2 heavy bombers make 5, so 5 of ours go on and 4 stop. The
  // same 5 is the number of fighters gathered at the end.
  if (RW(best, UNIT_CARRIER_FLEET) + RW(best, UNIT_FIGHTER) < enemyAir) return;
  ConcentrateIn(best, best);
  Gather(best, UNIT_TRANSPORT_FLEET, 10);
  Gather(best, UNIT_FIGHTER, enemyAir);
}

}  // namespace

// Sizes the staging wants from the defenders and returns the transports for the landing. With 4
// land combat units, 2 aircraft and 1 artillery at the objective, it wants 12 infantry and 4
// tactical bombers, the largest of the three counts. Wants for area 0 are left out, so a missing
// sea does no harm there.
int32_t WaObjectiveWants(uint32_t objective, uint32_t objectiveSea, uint32_t staging, uint32_t stagingSea) {
  const uint32_t e = wa::Own(objective);
  const uint32_t w = wa::Own(staging);
  const auto E = [e](uint32_t area, uint32_t type) { return wa::Units(area, e, type); };
  const auto F = [w](uint32_t area, uint32_t type) { return wa::Units(area, w, type); };
  const auto want = [](uint32_t area, uint32_t type, int32_t n) {
    if (area >= 1) SetAiGarrisonWant(area, type, n);
  };
  const int32_t land = AiCountLandCombat(objective, e);
  want(staging, UNIT_INFANTRY, 3 * land);
  const int32_t air = E(objective, UNIT_HEAVY_BOMBER) + E(objective, UNIT_CARRIER_AIRGROUP) +
                      E(objective, UNIT_TACTICAL_BOMBER) + E(objective, UNIT_FIGHTER);
  want(staging, UNIT_FIGHTER,
       E(objectiveSea, UNIT_CARRIER_AIRGROUP) + E(objectiveSea, UNIT_TACTICAL_BOMBER) +
           E(objectiveSea, UNIT_HEAVY_BOMBER) + E(objectiveSea, UNIT_FIGHTER) + air);
  want(staging, UNIT_TACTICAL_BOMBER, std::max({land, air, E(objective, UNIT_ARTILLERY)}));
  want(stagingSea, UNIT_CARRIER_FLEET, 2 * E(objectiveSea, UNIT_CARRIER_FLEET));
  want(stagingSea, UNIT_LIGHT_FLEET, E(objectiveSea, UNIT_SUBMARINE_FLEET) + E(objectiveSea, UNIT_HEAVY_FLEET));
  want(stagingSea, UNIT_HEAVY_FLEET, 2 * E(objectiveSea, UNIT_HEAVY_FLEET));
  want(staging, UNIT_CARRIER_AIRGROUP, 2 * E(objectiveSea, UNIT_CARRIER_AIRGROUP));
  int32_t supply = 0;
  for (uint32_t t : {14u, 16u, 13u, 12u, 3u, 1u, 2u, 4u}) supply += F(stagingSea, t);
  for (uint32_t t : {10u, 8u, 5u, 6u, 7u, 9u, 3u, 1u, 2u, 4u}) supply += F(staging, t);
  // One supply is wanted for each unit counted above in the staging sea and the staging area, so
  // the want follows the force already there.
  want(staging, UNIT_SUPPLY, supply);
  const int32_t capacity = w >= 1 ? GetUnitLevel(w, UNIT_TRANSPORT_FLEET, kAmphibiousCapacity) : 0;
  // Three attackers per defender, five to a unit of load, divided by the capacity and rounded
  // down: 4 defenders at capacity 6 give 60 / 6 = 10. An ownerless staging area or a capacity of 0
  // returns 0, which also avoids the division by zero.
  return capacity >= 1 ? 3 * land * 5 / capacity : 0;
}

void WaStrategicBombingJapan() {
  if (gNations[kUsNation].atWar[PLAYER_JAP] == 0) return;
  gAiStrikeMode = 2;
  for (uint32_t home : {kHome209, kHome212}) {
    if (!Japanese(home)) continue;
    // The die is cast only for a Japanese home area, after the owner test.
    const int32_t die = RandomFromOne(gRandom, 5);
    // The factory count has to exceed the draw, so more factories make a raid likelier and an
    // equal draw means no raid.
    if (static_cast<int32_t>(gAreas[home].unitCount[UNIT_FACTORY][0]) > die) Ops().AiAirStrikeOnArea(home, PLAYER_UN);
  }
  if (IsPlayerOut(PLAYER_GER) != 0 && Ours(kBase373)) {
    Ops().AiGatherUnits(kBase373, UNIT_HEAVY_BOMBER, PLAYER_UN, PLAYER_JAP, 10, 30);
  }
}

uint32_t WaPacificCampaign(uint32_t* /*state*/) {
  if (IsPlayerOut(PLAYER_JAP) != 0) return 0;
  Run run;
  if (Ours(kBase216) || Ours(kBase373)) {
    Ops().WaReleasePacificTransports();
    // Remembered so that AttackPass does not release them again after the landings have given them
    // new work.
    run.released = true;
  }
  gAiTheatreFilter = 0;
  gAiReturnArea = kReturnArea;
  gAiNationFilter = IsPlayerOut(PLAYER_GER) != 0 ? 0 : kUsNation;
  run.objective = WaPacificInvasions1944();
  // Read after the route call, which may have moved gAiStagingArea; the objective's sea is chosen
  // on the side facing that area.
  run.objectiveSea =
      run.objective >= 1 ? Ops().AiSeaNeighbourToward(run.objective, gAiStagingArea, PLAYER_UN) : 0;
  run.staging = gAiStagingArea;
  UpdateSupplyNetwork(PLAYER_UN);
  // With 212 as staging area no staging sea is looked up, so LandOnHomeArea does nothing unless
  // ForwardBase supplies one.
  if (run.staging >= 1 && run.staging != kHome212) {
    run.stagingSea = Ops().AiSeaNeighbourBySea(run.staging, kHome209, PLAYER_UN);
    if (run.stagingSea >= 1) Ops().AiClearBusiestSeaNeighbour(run.stagingSea, PLAYER_UN, PLAYER_JAP);
  }
  // 209 comes before 212, so a capture of 212 in this turn does not open the attack from it until
  // the next call, though the preparation steps below already see it.
  Home209(run);
  Home212(run);
  InvasionForces(run);
  NextInvasionForce(run);
  Strikes();
  SupplyUpTheChain();
  FrontAndBestSea(run);
  AttackPass(run);
  PreInvasionStrikes(kHome209);
  PreInvasionStrikes(kHome212);
  Ops().AiFillReachAll(kHome209, PLAYER_UN);
  Ops().WaGatherAt295();
  FinalConcentration(run);
  return 0;
}
