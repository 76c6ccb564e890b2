#include "ai/sides/german/german_fronts.h"

#include <iterator>

#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/theatres/theatres.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/sides/german/german_sea_control.h"
#include "ai/sides/german/german_step_ops.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_types.h"

namespace {

#define GERMAN_LIST(name, ids) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), AiIdKind::Land}

// --- The western list and its skip marks ---------------------------------------
// Positions 1-24 are rows 0-23. The coastal walk passes over a row whose own
// mark is set while 56 holds German air and supply: the Italian coast (both
// runs of 73, 72, 62) and the Balkan run 89, 88, 343 are then left to the
// operations based on 56.
constexpr uint16_t kWest[] = {73, 72, 62, 67, 66, 97, 65, 63, 64, 62, 72, 73,
                              56, 58, 57, 70, 343, 89, 88, 343, 92, 91, 68, 69};
constexpr uint8_t kWestSkip[] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0};
static_assert(std::size(kWest) == 24 && std::size(kWestSkip) == 24);
const AiPlanIdList kWestList = GERMAN_LIST("German western defence", kWest);
constexpr uint32_t kStartItaly = 0;      // position 1, area 73
constexpr uint32_t kStartAdriatic = 1;   // position 2, area 72
constexpr uint32_t kStartHome = 3;       // position 4, area 67
constexpr uint32_t kNeverCoastal = 89;   // the coastal walk always passes over it

#undef GERMAN_LIST

constexpr uint32_t kEastHome = 67;
constexpr int32_t kReserveGatherNear = 9;
constexpr int32_t kReserveGatherFar = 27;
constexpr int32_t kTakenWeight = 80;
constexpr int32_t kBomberWeight = 40;

bool SovietLandNear(uint32_t area) { return AiHasAdjacentLandForces(area, PLAYER_SOV); }
bool EnemyLandNear(uint32_t area) { return AiHasAdjacentLandForces(area, PLAYER_UN) || SovietLandNear(area); }
bool AtWarWithSoviets() { return gNations[AI_NATION_GERMANY].atWar[PLAYER_SOV] != 0; }

int32_t Reach(uint32_t area, uint32_t type, uint32_t player) { return gAreas[area].aiReach[type][player]; }
int32_t AirReach(uint32_t area, uint32_t player) {
  int32_t r = 0;
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FIGHTER; ++t) r += Reach(area, t, player);
  return r;
}

void Gather(uint32_t area, uint32_t type, int32_t n, int32_t distance) {
  if (n >= 1) gGermanStepOps.AiGatherUnits(area, type, PLAYER_GER, PLAYER_SOV, n, distance);
}

// The fighter and flak wants of a German industrial area within reach of
// Western Allied bombers.
void AirDefenceWants(uint32_t area, int32_t airReach) {
  ++WantOf(area, UNIT_FIGHTER);
  ++WantOf(area, UNIT_FLAK);
  if (Reach(area, UNIT_FIGHTER, PLAYER_UN) > 1) ++WantOf(area, UNIT_FIGHTER);
  if (airReach > 3) ++WantOf(area, UNIT_FLAK);
}

void LandFront(uint32_t x) {
  GermanStepOps& ops = gGermanStepOps;
  ops.AiClearWantsKeepMilitia(x);
  ops.AiComputeGarrisonNeeds(x, PLAYER_GER, PLAYER_UN);
  if (AtWarWithSoviets()) {
    ops.AiComputeGarrisonNeeds(x, PLAYER_GER, PLAYER_SOV);
    if (SovietLandNear(x)) ops.AiTripleGarrisonWant(x);
  }
  ops.AiFillReachLandAir(x, PLAYER_GER, PLAYER_UN);
  const int32_t r = AirReach(x, PLAYER_UN);
  const bool industrial = UnitsOf(x, UNIT_FACTORY, PLAYER_GER) >= 1 || UnitsOf(x, UNIT_RESOURCE, PLAYER_GER) >= 2;
  const int32_t bombers =
      (Reach(x, UNIT_CARRIER_AIRGROUP, PLAYER_UN) + Reach(x, UNIT_TACTICAL_BOMBER, PLAYER_UN)) / 3 +
      Reach(x, UNIT_HEAVY_BOMBER, PLAYER_UN);
  if (industrial && gAreas[x].nation == AI_NATION_GERMANY && r >= 1 && bombers >= 2) AirDefenceWants(x, r);
  ops.AiRepairRail(x, PLAYER_GER, 4);
  for (const int32_t d : {6, 2, 9}) ops.AiFillGarrison(x, PLAYER_GER, PLAYER_UN, d);
  const int32_t shortfall = WantOf(x, UNIT_INFANTRY) - UnitsOf(x, UNIT_INFANTRY, PLAYER_GER);
  if (shortfall > 4) {
    const int32_t k = shortfall / 5;
    for (const uint32_t t : {UNIT_ARMOR, UNIT_ARTILLERY, UNIT_TACTICAL_BOMBER, UNIT_MILITIA}) WantOf(x, t) += k;
    ++WantOf(x, UNIT_FLAK);
  }
  for (const int32_t d : {12, 15}) ops.AiFillGarrison(x, PLAYER_GER, PLAYER_UN, d);
}

// 56's unmet wants of these types are added to 58's.
void CoverFor56() {
  if (!GermanHeld(56)) return;
  for (const uint32_t t : {UNIT_SUPPLY, UNIT_MILITIA, UNIT_ARTILLERY, UNIT_FLAK, UNIT_FIGHTER, UNIT_TACTICAL_BOMBER}) {
    const int32_t missing = WantOf(56, t) - UnitsOf(56, t, PLAYER_GER);
    if (missing > 0) WantOf(58, t) += missing;
  }
}

void Coast(uint32_t y) {
  GermanStepOps& ops = gGermanStepOps;
  if (!EnemyLandNear(y)) ops.AiClearWantsKeepMilitia(y);
  ops.AiCoastalThreatWants(y, PLAYER_GER, PLAYER_UN);
  if (y == 58) CoverFor56();
  ops.AiFillReachLandAir(y, PLAYER_GER, PLAYER_UN);
  const int32_t r = AirReach(y, PLAYER_UN);
  const bool industrial = UnitsOf(y, UNIT_FACTORY, PLAYER_GER) > 1 || UnitsOf(y, UNIT_RESOURCE, PLAYER_GER) >= 3;
  if (industrial && gAreas[y].nation == AI_NATION_GERMANY && r >= 1 && AiBomberWeightReach(y, PLAYER_UN) > 1) {
    AirDefenceWants(y, r);
  }
  ops.AiRepairRail(y, PLAYER_GER, 4);
  ops.AiFillGarrison(y, PLAYER_GER, PLAYER_UN, 6);
  const int32_t shortfall = WantOf(y, UNIT_INFANTRY) - UnitsOf(y, UNIT_INFANTRY, PLAYER_GER);
  if (shortfall > 2) WantOf(y, UNIT_MILITIA) += shortfall / 3;
  for (const int32_t d : {9, 12, 18}) ops.AiFillGarrison(y, PLAYER_GER, PLAYER_UN, d);
}

uint32_t WesternStart() {
  const int32_t in74 = AiCountFleets(74, PLAYER_UN);
  const int32_t in333 = AiCountFleets(333, PLAYER_UN);
  if (AiCountFleets(59, PLAYER_UN) + in74 + in333 == 0) return kStartHome;
  return in74 + in333 > 0 ? kStartItaly : kStartAdriatic;
}

bool PassedOverOnTheCoast(uint32_t row) { return kWestSkip[row] != 0 && GermanAirAndSupplyAt56(); }

// The eastern reserve's score of a German area: its land forces when Soviet
// land forces border it, plus 40 for each German unit of the air class but
// fighters there (80 when it took an area this turn).
void ScoreBombers(int32_t (&score)[AREA_SLOTS]) {
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    const UnitRecord& u = gUnits[id];
    if (u.owner != PLAYER_GER || !IsUnitType(u.type) || u.type == UNIT_FIGHTER || !IsMapArea(u.area)) continue;
    if (GetUnitAttribute(id, ATTR_CLASS, false) != 1) continue;
    score[u.area] += u.takenAreaFlag != 0 ? kTakenWeight : kBomberWeight;
  }
}

bool ReserveCandidate(uint32_t area) {
  if (!GermanHeld(area) || UnitsOfTypes(area, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER, PLAYER_GER) <= 0) return false;
  return SovietLandNear(area) || gAreas[area].nation == AI_NATION_SOVIET;
}

uint32_t ReserveTarget() {
  const bool balkansLost = HeldBy(89, PLAYER_UN) || HeldBy(324, PLAYER_UN);
  if (balkansLost && !HeldBy(88, PLAYER_UN) && GermanHeld(73)) return 73;
  static int32_t bombers[AREA_SLOTS];
  for (int32_t& s : bombers) s = 0;
  ScoreBombers(bombers);
  uint32_t best = 0;
  int32_t bestScore = 0;
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) {
    if (!ReserveCandidate(a)) continue;
    const int32_t land = SovietLandNear(a) ? UnitsOfTypes(a, UNIT_INFANTRY, UNIT_FLAK, PLAYER_GER) : 0;
    const int32_t score = land + bombers[a];
    if (score > bestScore) {
      best = a;
      bestScore = score;
    }
  }
  return best;
}

}  // namespace

void RegisterGermanFrontTables() { AiRegisterPlanIdList(&kWestList); }

void GermanWesternDefence() {
  if (HeldBy(63, PLAYER_UN) || HeldBy(65, PLAYER_UN)) return;
  GermanFleetTo371();
  const uint32_t start = WesternStart();
  WantOf(kEastHome, UNIT_INFANTRY) = 1;
  for (uint32_t row = start; row < kWestList.count; ++row) {
    const uint32_t x = kWest[row];
    if (AiPlanIdUsable(kWestList, row) && GermanHeld(x) && EnemyLandNear(x)) LandFront(x);
  }
  GermanEastReserve();
  for (uint32_t row = 0; row < kWestList.count; ++row) {
    const uint32_t y = kWest[row];
    if (!AiPlanIdUsable(kWestList, row) || !GermanHeld(y) || y == kNeverCoastal) continue;
    if (AiAreaIsCoastal(y) == 0 || PassedOverOnTheCoast(row)) continue;
    Coast(y);
  }
}

void GermanEastReserve() {
  const uint32_t t = ReserveTarget();
  if (t == 0) return;
  GermanStepOps& ops = gGermanStepOps;
  ops.AiFillReachLandAir(t, PLAYER_GER, PLAYER_SOV);
  int32_t& fighters = WantOf(t, UNIT_FIGHTER);
  fighters = Reach(t, UNIT_FIGHTER, PLAYER_SOV) + 2;
  if (fighters < 3) fighters = 3;
  Gather(t, UNIT_FIGHTER, fighters - UnitsOf(t, UNIT_FIGHTER, PLAYER_GER), kReserveGatherNear);
  Gather(t, UNIT_FIGHTER, WantOf(t, UNIT_FIGHTER) - UnitsOf(t, UNIT_FIGHTER, PLAYER_GER), kReserveGatherFar);
  WantOf(t, UNIT_HEAVY_BOMBER) += 2;
  WantOf(t, UNIT_TACTICAL_BOMBER) += 2;
  Gather(t, UNIT_HEAVY_BOMBER, WantOf(t, UNIT_HEAVY_BOMBER) - UnitsOf(t, UNIT_HEAVY_BOMBER, PLAYER_GER),
         kReserveGatherNear);
  Gather(t, UNIT_TACTICAL_BOMBER, WantOf(t, UNIT_TACTICAL_BOMBER) - UnitsOf(t, UNIT_TACTICAL_BOMBER, PLAYER_GER),
         kReserveGatherNear);
}
