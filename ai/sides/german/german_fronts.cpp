/*
 * Runs Germany's standing land plans by stepping through fixed lists of area ids and calling the
 * shared operations through gGermanStepOps. A step typically writes the wants of an area, then has
 * fill calls bring units in at set distances, so wants have to stand before the fill that uses
 * them. Ownership is asked again after each attack, because an assault can change what the next
 * line should do. The western pass works its land fronts, then the eastern reserve, then the
 * coasts; the eastern pass keeps its place in an EastWalk object that lives for one call. The
 * lists are registered separately, and rows that AiPlanIdUsable rejects are skipped.
 */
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
#include "game/state/state_queries.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/threat/threat_measures.h"

namespace {

// The macro fixes the kind to Land, which is why the sea list further down is written out in full.
#define GERMAN_LIST(name, ids) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), AiIdKind::Land}

// --- The western list and its skip marks ---------------------------------------
// Positions 1-24 are rows 0-23. The coastal walk passes over a row whose own
// mark is set while 56 holds German air and supply: the Italian coast (both
// runs of 73, 72, 62) and the Balkan run 89, 88, 343 are then left to the
// operations based on 56.
constexpr uint16_t kWest[] = {73, 72, 62, 67, 66, 97, 65, 63, 64, 62, 72, 73,
                              56, 58, 57, 70, 343, 89, 88, 343, 92, 91, 68, 69};
// A mark belongs to a row and not to an area: 343 at row 16 is unmarked and keeps its coastal
// step, while its second entry at row 19 is passed over.
constexpr uint8_t kWestSkip[] = {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0};
// Both arrays are indexed by the same row number, so an area inserted in one needs its mark
// inserted at the same place in the other.
static_assert(std::size(kWest) == 24 && std::size(kWestSkip) == 24);
const AiPlanIdList kWestList = GERMAN_LIST("German western defence", kWest);
constexpr uint32_t kStartItaly = 0;      // position 1, area 73
constexpr uint32_t kStartAdriatic = 1;   // position 2, area 72
constexpr uint32_t kStartHome = 3;       // position 4, area 67
constexpr uint32_t kNeverCoastal = 89;   // the coastal walk always passes over it

// --- The south-eastern list and the eastern front lists ---------------------------
constexpr uint16_t kSouthEast[] = {100, 99, 98, 99, 98, 100, 103, 100, 102, 112, 91, 90, 88, 70, 89, 88,
                                   324, 343, 92, 91, 90, 87, 86, 70, 72, 73, 66, 64, 62, 25, 24};
static_assert(std::size(kSouthEast) == 31);
// Between 89 and 88 stands 324, the one area beside both (342 lies far
// from this front, beside no area of the list).
constexpr uint16_t kEast1[] = {67,  343, 70,  72,  68,  92,  89,  324, 88,  94,  91,  90,  69,  95,
                               104, 105, 106, 103, 93,  100, 111, 110, 109, 108, 354, 102, 113, 114,
                               362, 116, 117, 360, 307, 112, 363, 115, 361, 122, 121, 120, 119};
// An area may stand in a list more than once, as 104 does here at rows 5 and 7; it then gets a
// step at each place, judged by who holds it at that moment.
constexpr uint16_t kEast2[] = {67,  68,  69,  94,  95,  104, 103, 104, 111, 113, 363, 115,
                               121, 105, 110, 114, 362, 106, 108, 109, 116, 361, 120, 119,
                               110, 109, 116, 361, 70,  343, 92,  91,  117, 360, 307};
constexpr uint16_t kEast3[] = {67,  68,  94,  105, 110, 114, 362, 115, 121, 104, 111, 113, 363, 106, 108, 109,
                               110, 116, 361, 120, 119, 70,  343, 92,  91,  117, 360, 307, 69,  95,  104, 103};
constexpr uint16_t kEast4[] = {67,  70,  343, 92,  91,  106, 108, 110, 109, 116, 361, 117,
                               360, 307, 67,  68,  94,  105, 116, 361, 120, 119, 104, 110,
                               114, 362, 115, 121, 69,  95,  103, 111, 113, 363};
static_assert(std::size(kEast1) == 41 && std::size(kEast2) == 35 && std::size(kEast3) == 32 &&
              std::size(kEast4) == 34);
const AiPlanIdList kSouthEastList = GERMAN_LIST("German south-eastern walk", kSouthEast);
// EastList picks by index: entry 0 belongs to mode 1 and entries 1 to 3 to the posture, so the
// order matters.
const AiPlanIdList kEastLists[] = {
    GERMAN_LIST("German eastern front E1", kEast1),
    GERMAN_LIST("German eastern front E2", kEast2),
    GERMAN_LIST("German eastern front E3", kEast3),
    GERMAN_LIST("German eastern front E4", kEast4),
};
// These ids serve the registration only. GermanEastAttacks names its areas directly, so a new
// target there has to be added here as well.
constexpr uint16_t kEastAttackIds[] = {68, 69, 91, 93, 94, 95, 105, 106};
const AiPlanIdList kEastAttackList = GERMAN_LIST("German eastern attacks", kEastAttackIds);
constexpr uint16_t kEastSeaIds[] = {107, 370, 96, 345};
const AiPlanIdList kEastSeaList = {"German eastern sea lanes", kEastSeaIds,
                                   static_cast<uint32_t>(std::size(kEastSeaIds)), AiIdKind::Sea};

#undef GERMAN_LIST

constexpr uint32_t kEastHome = 67;
constexpr uint32_t kWestHome = 66;
constexpr uint32_t kFrontWantArea = 100;
constexpr int32_t kFrontWantInfantry = 5;
constexpr int32_t kGraveThreat = 60;
// The comparison is strict: three Soviet land units do not make the line dig in, four do.
constexpr int32_t kDigInSovietLand = 3;
constexpr int32_t kSupplyGatherDistance = 18;
constexpr int32_t kReserveGatherNear = 9;
constexpr int32_t kReserveGatherFar = 27;
constexpr int32_t kTakenWeight = 80;
constexpr int32_t kBomberWeight = 40;

bool SovietLandNear(uint32_t area) { return AiHasAdjacentLandForces(area, PLAYER_SOV); }
bool EnemyLandNear(uint32_t area) { return AiHasAdjacentLandForces(area, PLAYER_UN) || SovietLandNear(area); }
bool AtWarWithSoviets() { return gNations[AI_NATION_GERMANY].atWar[PLAYER_SOV] != 0; }

// Read only after AiFillReachLandAir has run for the same area, as LandFront, Coast and
// GermanEastReserve do.
int32_t Reach(uint32_t area, uint32_t type, uint32_t player) { return gAreas[area].aiReach[type][player]; }
// Sums over a range of type numbers, so the air types must stay consecutive from the carrier air
// group to the fighter.
int32_t AirReach(uint32_t area, uint32_t player) {
  int32_t r = 0;
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FIGHTER; ++t) r += Reach(area, t, player);
  return r;
}

// Callers pass the plain difference of want and stock; zero or a negative number means nothing is
// missing and gathers nothing.
void Gather(uint32_t area, uint32_t type, int32_t n, int32_t distance) {
  if (n >= 1) gGermanStepOps.AiGatherUnits(area, type, PLAYER_GER, PLAYER_SOV, n, distance);
}

// The fighter and flak wants of a German industrial area within reach of
// Western Allied bombers.
void AirDefenceWants(uint32_t area, int32_t airReach) {
  // The wants grow by one to two each: a fighter reach of 2 and an air reach of 4 add two fighters
  // and two flak, a fighter reach of 1 and an air reach of 3 add one of each.
  ++WantOf(area, UNIT_FIGHTER);
  ++WantOf(area, UNIT_FLAK);
  if (Reach(area, UNIT_FIGHTER, PLAYER_UN) > 1) ++WantOf(area, UNIT_FIGHTER);
  if (airReach > 3) ++WantOf(area, UNIT_FLAK);
}

// Works out the wants from a cleared row, fills at short distances, and only then turns an
// infantry gap that is still open into wants for other types, which the two longer fills try to
// meet.
void LandFront(uint32_t x) {
  GermanStepOps& ops = gGermanStepOps;
  ops.AiClearWantsKeepMilitia(x);
  ops.AiComputeGarrisonNeeds(x, PLAYER_GER, PLAYER_UN);
  if (AtWarWithSoviets()) {
    ops.AiComputeGarrisonNeeds(x, PLAYER_GER, PLAYER_SOV);
    // War alone adds the needs against the Soviets; the tripling also takes Soviet land forces on
    // the border.
    if (SovietLandNear(x)) ops.AiTripleGarrisonWant(x);
  }
  ops.AiFillReachLandAir(x, PLAYER_GER, PLAYER_UN);
  const int32_t r = AirReach(x, PLAYER_UN);
  const bool industrial = UnitsOf(x, UNIT_FACTORY, PLAYER_GER) >= 1 || UnitsOf(x, UNIT_RESOURCE, PLAYER_GER) >= 2;
  // Three carrier or tactical groups weigh as much as one heavy bomber, rounded down: a reach of 5
  // such groups and 1 heavy bomber gives 5 / 3 + 1 = 2, just enough for air defence wants.
  const int32_t bombers =
      (Reach(x, UNIT_CARRIER_AIRGROUP, PLAYER_UN) + Reach(x, UNIT_TACTICAL_BOMBER, PLAYER_UN)) / 3 +
      Reach(x, UNIT_HEAVY_BOMBER, PLAYER_UN);
  if (industrial && gAreas[x].nation == AI_NATION_GERMANY && r >= 1 && bombers >= 2) AirDefenceWants(x, r);
  ops.AiRepairRail(x, PLAYER_GER, 4);
  for (const int32_t d : {6, 2, 9}) ops.AiFillGarrison(x, PLAYER_GER, PLAYER_UN, d);
  // Measured after the first three fills, so it counts only the infantry they could not bring.
  const int32_t shortfall = WantOf(x, UNIT_INFANTRY) - UnitsOf(x, UNIT_INFANTRY, PLAYER_GER);
  if (shortfall > 4) {
    // One extra unit of each of the four types per five missing infantry: a shortfall of 12 gives
    // two of each and one flak. The test above keeps k at 1 or more.
    const int32_t k = shortfall / 5;
    for (const uint32_t t : {UNIT_ARMOR, UNIT_ARTILLERY, UNIT_TACTICAL_BOMBER, UNIT_MILITIA}) WantOf(x, t) += k;
    ++WantOf(x, UNIT_FLAK);
  }
  for (const int32_t d : {12, 15}) ops.AiFillGarrison(x, PLAYER_GER, PLAYER_UN, d);
}

// 56's unmet wants of these types are added to 58's.
void CoverFor56() {
  // A 56 that is not German gets no garrison, so its wants must not burden 58.
  if (!GermanHeld(56)) return;
  for (const uint32_t t : {UNIT_SUPPLY, UNIT_MILITIA, UNIT_ARTILLERY, UNIT_FLAK, UNIT_FIGHTER, UNIT_TACTICAL_BOMBER}) {
    // Row 12 of the western list is 56 and row 13 is 58, so when 56 has had its own coastal step
    // its wants come from this same walk. A surplus at 56 is ignored and does not lower 58's
    // wants.
    const int32_t missing = WantOf(56, t) - UnitsOf(56, t, PLAYER_GER);
    if (missing > 0) WantOf(58, t) += missing;
  }
}

// The coastal counterpart of LandFront, run later in the same pass and with the stricter test for
// industry: two factories or three resources instead of one or two.
void Coast(uint32_t y) {
  GermanStepOps& ops = gGermanStepOps;
  // With enemy land forces on the border the row is kept, because LandFront may have set it
  // earlier in this pass; the coastal wants then come on top of the standing row.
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
  // One militia per three missing infantry, rounded down: a shortfall of 7 adds two, a shortfall
  // of 2 adds none.
  if (shortfall > 2) WantOf(y, UNIT_MILITIA) += shortfall / 3;
  for (const int32_t d : {9, 12, 18}) ops.AiFillGarrison(y, PLAYER_GER, PLAYER_UN, d);
}

// Returns a row of the western list. Fleets in 74 or 333 give row 0 whatever 59 holds, fleets in
// 59 alone give row 1, and no fleets give row 3. A later start drops only the first visit, as 73,
// 72 and 62 come again in rows 9 to 11.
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
    // The type and area checks also guard the array: score is indexed by the unit's area, and a
    // unit that is not on a map area must not reach that line.
    if (u.owner != PLAYER_GER || !IsUnitType(u.type) || u.type == UNIT_FIGHTER || !IsMapArea(u.area)) continue;
    if (GetUnitAttribute(id, ATTR_CLASS, false) != 1) continue;
    score[u.area] += u.takenAreaFlag != 0 ? kTakenWeight : kBomberWeight;
  }
}

// Needs at least one German air unit already in the area, besides a Soviet land force next to it
// or Soviet home soil under it.
bool ReserveCandidate(uint32_t area) {
  if (!GermanHeld(area) || UnitsOfTypes(area, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER, PLAYER_GER) <= 0) return false;
  return SovietLandNear(area) || gAreas[area].nation == AI_NATION_SOVIET;
}

uint32_t ReserveTarget() {
  // The loss of 89 or 324 overrides the scores, but only while 88 is not in Western Allied hands
  // and 73 is still German; otherwise the ordinary search follows.
  const bool balkansLost = HeldBy(89, PLAYER_UN) || HeldBy(324, PLAYER_UN);
  if (balkansLost && !HeldBy(88, PLAYER_UN) && GermanHeld(73)) return 73;
  // Static storage keeps its contents between calls, so it is zeroed each time; without that the
  // scores of earlier calls would add up.
  static int32_t bombers[AREA_SLOTS];
  for (int32_t& s : bombers) s = 0;
  ScoreBombers(bombers);
  uint32_t best = 0;
  int32_t bestScore = 0;
  const uint32_t limit = AreaLimit();
  for (uint32_t a = 1; a < limit; ++a) {
    if (!ReserveCandidate(a)) continue;
    const int32_t land = SovietLandNear(a) ? UnitsOfTypes(a, UNIT_INFANTRY, UNIT_FLAK, PLAYER_GER) : 0;
    // Bombers outweigh land forces by far: 5 land units beside the Soviets and two bombers make 5
    // + 80 = 85, while 30 land units with no bomber make 30.
    const int32_t score = land + bombers[a];
    // Strictly greater, so a tie stays with the lower id and a candidate scoring 0 is never
    // chosen. The result is then 0, which the caller takes as no target.
    if (score > bestScore) {
      best = a;
      bestScore = score;
    }
  }
  return best;
}

bool Soviet(uint32_t area) { return HeldBy(area, PLAYER_SOV); }
bool GermanLandNear(uint32_t area) { return AiHasAdjacentLandForces(area, PLAYER_GER); }
// Area 0 stands for no area, as prev_ does before the walk has met a German one, and is adjacent
// to nothing.
bool Adjacent(uint32_t a, uint32_t b) { return a != 0 && b != 0 && AreasAdjacent(a, b); }

void GatherSupply(uint32_t area) {
  const int32_t n = WantOf(area, UNIT_SUPPLY) - UnitsOf(area, UNIT_SUPPLY, PLAYER_GER);
  if (n >= 1) gGermanStepOps.AiGatherUnits(area, UNIT_SUPPLY, PLAYER_GER, PLAYER_SOV, n, kSupplyGatherDistance);
}

const AiPlanIdList& EastList(int32_t mode) {
  if (mode == 1) return kEastLists[0];
  switch (gAiPosture[PLAYER_GER] % 3) {
    case 1:
      return kEastLists[1];
    case 2:
      return kEastLists[2];
    default:
      return kEastLists[3];
  }
}

// One walk of an eastern list: the position, the area of the step, the
// element that followed it when it was taken, and the last German-held area.
class EastWalk {
 public:
  EastWalk(const AiPlanIdList& list, int32_t mode) : list_(list), mode_(mode) {}
  // A step may itself move area_ on by one element, so handled_ is taken from area_ after the step
  // and not before it.
  void Run() {
    while (TakeNext(area_)) {
      // TakeNext has already moved row_ past the current element, so this is the one after it. It
      // is the raw entry, not tested for being usable, and 0 at the end of the list.
      next_ = row_ < list_.count ? list_.ids[row_] : 0;
      Step();
      if (ended_) return;
      handled_ = area_;
    }
  }

 private:
  // The next usable element of the list; false at the end.
  bool TakeNext(uint32_t& area) {
    // Rows that are not usable are passed over without a step. At the end of the list the caller's
    // area is left as it was.
    while (row_ < list_.count) {
      const uint32_t r = row_++;
      if (AiPlanIdUsable(list_, r)) {
        area = list_.ids[r];
        return true;
      }
    }
    return false;
  }

  void Step() {
    GermanStepOps& ops = gGermanStepOps;
    // The previous area becomes the last German one only if it is still German now; otherwise
    // prev_ keeps the older area, which may no longer be next to the current one.
    if (handled_ != 0 && GermanHeld(handled_)) {
      prev_ = handled_;
      if (mode_ == 5) {
        ops.AiOccupyEmptyNeighbours(prev_, PLAYER_GER, PLAYER_SOV);
        ops.AiOccupyEmptyNeighbours(prev_, PLAYER_GER, PLAYER_UN);
      }
    }
    OwnStep();
    if (mode_ == 1) return;
    // Asked after OwnStep, whose attacks may have changed the owner. Modes 2 to 5 come this far.
    if (Soviet(area_)) {
      TakeSovietArea();
      if (ended_) return;
    }
    if (mode_ >= 4) HoldFacingArea();
  }

  void OwnStep() {
    GermanStepOps& ops = gGermanStepOps;
    const uint32_t a = area_;
    switch (mode_) {
      case 1:
        // A pocket tries to break out toward 66 first, and the defence chain is then followed from
        // the same area.
        if (GermanHeld(a) && AiCountCombatUnits(a, PLAYER_GER) > 0 && AiAreaCutOff(a)) {
          ops.AiAdvanceAlongRoute(a, PLAYER_GER, PLAYER_SOV, kWestHome);
          ops.GermanDefenceChain(a);
        } else if (Soviet(a) && AiCountCombatUnits(a, PLAYER_SOV) > 0) {
          ops.AiAssaultAreaAndNeighbour(a, PLAYER_GER);
        }
        // A separate test and not an else branch: the assault above may have taken the area, and
        // then there is nothing left to attack.
        if (Soviet(a) && GermanLandNear(a) && AiHoldsNeighbourMajority(a, PLAYER_GER, PLAYER_SOV)) {
          ops.AiAssaultAreaByMajority(a, PLAYER_GER);
        }
        break;
      case 2:
        if (GermanHeld(a) && (AiBordersPlayerLand(a, PLAYER_SOV) != 0 || AiArmorThreatNear(a, PLAYER_GER, PLAYER_SOV))) {
          // Zero means the chain ended without a link that is lost or still gravely threatened;
          // only then are the needs of the front area itself worked out.
          if (ops.GermanDefenceChain(a) == 0) ops.AiComputeGarrisonNeeds(a, PLAYER_GER, PLAYER_SOV);
        }
        break;
      case 4:
      case 5:
        if (GermanHeld(a) && a != kEastHome && gMonth >= 4) ops.AiAttackEnemyNeighbours(a, PLAYER_GER, PLAYER_SOV);
        break;
      default:
        break;
    }
  }

  // Steps 5.1-5.4: a Soviet area of the list taken, and the line behind it.
  void TakeSovietArea() {
    GermanStepOps& ops = gGermanStepOps;
    // Modes 4 and 5 take an area here only by occupying it when empty; the assaults below belong
    // to modes 2 and 3.
    if (mode_ >= 4) ops.AiOccupyEmptyArea(area_, PLAYER_GER);
    if (Soviet(area_) && GermanLandNear(area_)) {
      if (mode_ == 2 && AiHoldsNeighbourMajority(area_, PLAYER_GER, PLAYER_SOV)) {
        ops.AiAssaultAreaByMajority(area_, PLAYER_GER);
      } else if (mode_ == 3) {
        ops.AiAssaultArea(area_, PLAYER_GER);
        // The air strikes and the second assault are spent only if the first assault left the area
        // Soviet.
        if (Soviet(area_)) {
          ops.AiAirStrikeSequence(area_, PLAYER_GER);
          ops.AiAssaultArea(area_, PLAYER_GER);
        }
      }
    }
    // The caller comes here only with a Soviet area, so a German owner now means that this step
    // took it.
    if (GermanHeld(area_)) {
      // Has to run before prev_ moves on, since it garrisons both the taken area and the German
      // one behind it.
      Consolidate();
      prev_ = area_;
      // The walk moves on at once: the next element is this step's area for
      // the rest of the step.
      if (!TakeNext(area_)) {
        // With no element left, area_ still names the area just taken. The flag makes Step and Run
        // return at once instead of working it a second time.
        ended_ = true;
        return;
      }
      // The element taken here gets the rest of this step but no OwnStep of its own.
      if (Soviet(area_) && Adjacent(area_, prev_)) ops.AiAssaultAreaByMajority(area_, PLAYER_GER);
    }
    if (mode_ >= 3 && prev_ != 0 && Soviet(area_) && Adjacent(area_, prev_) &&
        AiCountLand(area_, PLAYER_SOV) > kDigInSovietLand) {
      DigIn();
    }
  }

  // A taken area next to the last German one: both garrisoned.
  void Consolidate() {
    // Also false when prev_ is 0, so an area taken before any German one was met gets no garrison
    // here.
    if (!Adjacent(area_, prev_)) return;
    GermanStepOps& ops = gGermanStepOps;
    ops.AiClearWantsKeepMilitia(prev_);
    ops.AiComputeGarrisonNeeds(prev_, PLAYER_GER, PLAYER_SOV);
    ops.AiComputeGarrisonNeeds(area_, PLAYER_GER, PLAYER_SOV);
    // Sets the supply want that GatherSupply reads on the next line; in the other order the
    // gathering would follow an old want.
    ops.AiSetSupplyWant(area_, PLAYER_GER, PLAYER_SOV);
    GatherSupply(area_);
    ops.AiTripleAirWant(area_);
    ops.AiFillGarrison(area_, PLAYER_GER, PLAYER_SOV, 6);
  }

  // The last German area faces a strong Soviet area: it digs in, and so
  // does a second line behind it.
  void DigIn() {
    // Works in two rounds for each line: a fill to distance 12 on the plain needs, then a change
    // to the wants and a fill to 18.
    GermanStepOps& ops = gGermanStepOps;
    ops.AiClearWantsKeepMilitia(prev_);
    ops.AiComputeGarrisonNeeds(prev_, PLAYER_GER, PLAYER_SOV);
    ops.AiRepairRail(prev_, PLAYER_GER, 2);
    ops.AiFillOwnerGarrison(prev_, 12);
    // The count is read after the first fill, so it includes what that fill brought, and the
    // second fill works to the new want.
    WantOf(prev_, UNIT_SUPPLY) = UnitsOf(prev_, 0, PLAYER_GER);
    ops.AiTripleAirWant(prev_);
    ops.AiFillOwnerGarrison(prev_, 18);
    uint32_t g = AiGridNeighbour(area_, PLAYER_GER, PLAYER_SOV);
    if (g == 0) g = AiOwnNeighbourIfThreatened(prev_, PLAYER_GER, PLAYER_SOV);
    // The second line becomes the walk's last German area. If none was found prev_ is 0, and the
    // adjacency tests fail until a later step sets it again.
    prev_ = g;
    if (g == 0) return;
    ops.AiClearWantsKeepMilitia(g);
    ops.AiComputeGarrisonNeeds(g, PLAYER_GER, PLAYER_SOV);
    ops.AiRepairRail(g, PLAYER_GER, 2);
    ops.AiFillOwnerGarrison(g, 12);
    ops.AiSetSupplyWant(g, PLAYER_GER, PLAYER_SOV);
    ops.AiFillOwnerGarrison(g, 18);
  }

  // Step 6 of modes 4 and 5: a German area facing Soviet land forces.
  void HoldFacingArea() {
    if (!GermanHeld(area_) || !SovietLandNear(area_)) return;
    GermanStepOps& ops = gGermanStepOps;
    ops.AiComputeGarrisonNeeds(area_, PLAYER_GER, PLAYER_SOV);
    ops.AiSetSupplyWant(area_, PLAYER_GER, PLAYER_SOV);
    ops.AiFillGarrison(area_, PLAYER_GER, PLAYER_SOV, 2);
    // Judged after the short fill. Above 60 the area is left with what it has; otherwise the
    // stronger build-up goes only to an area whose next list element is Soviet.
    if (ops.AiAttackPotential(area_, PLAYER_SOV, 1) > kGraveThreat || !Soviet(next_)) return;
    ops.AiRepairRail(area_, PLAYER_GER, 2);
    GatherSupply(area_);
    ops.AiTripleGarrisonWant(area_);
    ops.AiFillGarrison(area_, PLAYER_GER, PLAYER_SOV, 6);
  }

  // Held by reference, so the list must outlive the walk; the lists passed in are constants of
  // this namespace.
  const AiPlanIdList& list_;
  const int32_t mode_;
  uint32_t row_ = 0;
  uint32_t area_ = 0;
  uint32_t next_ = 0;
  uint32_t handled_ = 0;
  uint32_t prev_ = 0;
  bool ended_ = false;
};

// The German area behind a south-eastern area the assault did not take
// holds against the enemy there.
void HoldBehind(uint32_t prev, uint32_t area, uint32_t enemy) {
  // The assault has just been tried, so the enemy still holding the area means it failed. A prev
  // of 0 fails the adjacency test.
  if (!HeldBy(area, enemy) || !Adjacent(prev, area) || !AiHasAdjacentLandForces(prev, enemy) || !GermanHeld(prev)) {
    return;
  }
  // One more than the enemy's foot units: 3 infantry, 1 militia and no airborne give 5. The same
  // number is set for infantry and for militia, replacing the old wants.
  const int32_t n = UnitsOf(area, UNIT_INFANTRY, enemy) + UnitsOf(area, UNIT_MILITIA, enemy) +
                    UnitsOf(area, UNIT_AIRBORNE, enemy) + 1;
  WantOf(prev, UNIT_INFANTRY) = n;
  WantOf(prev, UNIT_MILITIA) = n;
  gGermanStepOps.AiFillGarrison(prev, PLAYER_GER, enemy, 3);
  gGermanStepOps.AiFillGarrison(prev, PLAYER_GER, enemy, 6);
}

}  // namespace

void RegisterGermanFrontTables() {
  AiRegisterPlanIdList(&kWestList);
  AiRegisterPlanIdList(&kSouthEastList);
  // Bound by reference so that the registered address is that of the array element and not of a
  // copy that dies with the loop.
  for (const AiPlanIdList& list : kEastLists) AiRegisterPlanIdList(&list);
  AiRegisterPlanIdList(&kEastAttackList);
  AiRegisterPlanIdList(&kEastSeaList);
}

void GermanWesternDefence() {
  if (HeldBy(63, PLAYER_UN) || HeldBy(65, PLAYER_UN)) return;
  GermanFleetTo371();
  const uint32_t start = WesternStart();
  // Set before the walks, so a LandFront or Coast step on 67 works on this row afterwards and may
  // replace the value.
  WantOf(kEastHome, UNIT_INFANTRY) = 1;
  for (uint32_t row = start; row < kWestList.count; ++row) {
    const uint32_t x = kWest[row];
    if (AiPlanIdUsable(kWestList, row) && GermanHeld(x) && EnemyLandNear(x)) LandFront(x);
  }
  // Placed between the two walks: threatened land fronts draw on the units first, then the eastern
  // reserve, and the coasts last.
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
  // Two more than the Soviet fighter reach and at least three: a reach of 0 gives 3, a reach of 4
  // gives 6. The name refers to the table entry itself, so the want changes with it.
  fighters = Reach(t, UNIT_FIGHTER, PLAYER_SOV) + 2;
  if (fighters < 3) fighters = 3;
  Gather(t, UNIT_FIGHTER, fighters - UnitsOf(t, UNIT_FIGHTER, PLAYER_GER), kReserveGatherNear);
  // The second, wider round counts the fighters again and asks only for those the near round did
  // not find.
  Gather(t, UNIT_FIGHTER, WantOf(t, UNIT_FIGHTER) - UnitsOf(t, UNIT_FIGHTER, PLAYER_GER), kReserveGatherFar);
  // Raised and not set, so whatever bomber want already stands is kept and two are added to it.
  WantOf(t, UNIT_HEAVY_BOMBER) += 2;
  WantOf(t, UNIT_TACTICAL_BOMBER) += 2;
  Gather(t, UNIT_HEAVY_BOMBER, WantOf(t, UNIT_HEAVY_BOMBER) - UnitsOf(t, UNIT_HEAVY_BOMBER, PLAYER_GER),
         kReserveGatherNear);
  Gather(t, UNIT_TACTICAL_BOMBER, WantOf(t, UNIT_TACTICAL_BOMBER) - UnitsOf(t, UNIT_TACTICAL_BOMBER, PLAYER_GER),
         kReserveGatherNear);
}

void GermanEasternFrontPass(int32_t mode) {
  if (mode < 1 || mode > 5) return;
  WantOf(kFrontWantArea, UNIT_INFANTRY) = kFrontWantInfantry;
  EastWalk(EastList(mode), mode).Run();
}

void GermanEastSeaAndDefence() {
  if (HeldBy(63, PLAYER_UN) || HeldBy(65, PLAYER_UN)) {
    GermanFleetDeployment();
    return;
  }
  GermanStepOps& ops = gGermanStepOps;
  uint32_t prev = 0;
  uint32_t left = 0;  // the area of the previous step
  for (uint32_t row = 0; row < kSouthEastList.count; ++row) {
    if (!AiPlanIdUsable(kSouthEastList, row)) continue;
    if (left != 0 && GermanHeld(left)) prev = left;
    const uint32_t a = kSouthEast[row];
    left = a;
    if (GermanHeld(a)) {
      // Areas without German units of these types do not start the chain.
      if (UnitsOfTypes(a, UNIT_CARRIER_AIRGROUP, UNIT_FLAK, PLAYER_GER) > 0) ops.GermanDefenceChain(a);
      continue;
    }
    // The owner is noted before the assault, since HoldBehind has to know whom the attack was
    // aimed at and whether that side still holds the area.
    const uint32_t enemy = gAreas[a].owner;
    if (enemy != PLAYER_UN && enemy != PLAYER_SOV) continue;
    ops.AiAssaultArea(a, PLAYER_GER);
    if (prev != 0) HoldBehind(prev, a, enemy);
    if (GermanHeld(a)) prev = a;
  }
  for (const uint16_t s : kEastSeaIds) ops.AiClearSeaArea(s, PLAYER_GER, PLAYER_SOV);
}

void GermanEastAttacks() {
  GermanStepOps& ops = gGermanStepOps;
  // Every blow is struck only at an area Germany does not hold yet.
  const auto from1 = [&](uint32_t source, uint32_t target) {
    if (!GermanHeld(target)) ops.AiAssaultFromArea(source, target);
  };
  const auto from2 = [&](uint32_t s1, uint32_t s2, uint32_t target) {
    if (!GermanHeld(target)) ops.AiAttackFromTwoAreas(s1, s2, target);
  };
  const auto from3 = [&](uint32_t s1, uint32_t s2, uint32_t s3, uint32_t target) {
    if (!GermanHeld(target)) ops.AiAttackFromThreeAreas(s1, s2, s3, target);
  };
  from1(68, 94);
  if (GermanHeld(94)) ops.AiRepairRail(94, PLAYER_GER, 4);
  // With 91 in German hands it joins the blows as a third source and opens 93 as a target; without
  // it only 106 is tried here, from 68 and 69.
  if (GermanHeld(91)) {
    from3(91, 68, 69, 105);
    from1(91, 93);
    from3(91, 68, 69, 106);
  } else {
    from2(68, 69, 106);
  }
  if (GermanHeld(106)) ops.AiRepairRail(106, PLAYER_GER, 4);
  from2(68, 69, 95);
  // A further try at 105 now that the neighbouring blows are done. It does nothing if 105 has
  // already fallen, and the general assault below is the last resort.
  from3(91, 68, 69, 105);
  if (!GermanHeld(105)) ops.AiAssaultArea(105, PLAYER_GER);
  if (GermanHeld(105)) {
    // Argument orders differ: AiMoveUnits takes the destination first, AiTransferForces the source
    // first.
    ops.AiMoveUnits(105, 68, PLAYER_GER, UNIT_ARMOR, 9);
    ops.AiRepairRail(105, PLAYER_GER, 4);
    ops.AiTransferForces(PLAYER_GER, 68, 105);
  }
  if (GermanHeld(95)) {
    ops.AiRepairRail(95, PLAYER_GER, 4);
    ops.AiTransferForces(PLAYER_GER, 69, 95);
  }
  // Comes last because 68 also feeds 105; where 105 was taken, its share has left 68 before 94
  // draws on the rest.
  ops.AiTransferForces(PLAYER_GER, 68, 94);
}
