/*
 * Plays the Western Allied side of a war with the Soviet Union: an opening redeployment, sea and
 * air offensives, carrier raids, fleet moves, garrisons and a walk along chains of land areas that
 * pushes or holds the front. The steps work mostly through a shared table of garrison wants: a
 * step computes or sets the wants of an area, then a fill brings units up from within a given
 * distance, so wants have to be set before the fill that should meet them. Ownership is read again
 * after attacks, because an area taken early in a pass changes what later steps do. Operations on
 * units go mainly through the gWaSupportOps table.
 */
#include "ai/westernallies/soviet/war_vs_soviet.h"

#include <initializer_list>
#include <iterator>

#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/westernallies/support/support_ops.h"
#include "ai/westernallies/wa_counts.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "rules/movement/area_distance.h"

using wa::Own;
using wa::W;

namespace {

// std::size needs the array itself, so pass the array's name and not a pointer. The list is built
// from that array, which therefore has to live as long as the list.
#define WA_LIST(name, ids, kind) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), kind}

// The order matters: the walk compares each entry with the last area of ours it passed, so moving
// an id changes which pairs are tested for adjacency. Ids may repeat, as 88 does. The count below
// has to be changed together with the table.
constexpr uint16_t kChainA[] = {63,  64,  66,  62,  67,  343, 70,  72,  68,  92,  89,  342, 88,  94,  91,  90,  69,  95,
                                104, 105, 106, 103, 93,  100, 111, 110, 109, 108, 354, 102, 359, 113, 114, 362, 116, 117,
                                360, 307, 112, 363, 115, 361, 122, 121, 120, 119, 364, 85,  88,  87,  86,  368, 123, 125,
                                162, 163, 366, 365, 367, 166, 165, 201, 200, 164, 308, 145, 158, 159, 160, 212, 209, 208};
static_assert(std::size(kChainA) == 72);
// Repeats are deliberate input to the walk, which visits an area once per entry: 67 stands fourth
// and eighth, so it is looked at again after 62, 72 and 89.
constexpr uint16_t kChainB[] = {63,  64,  66,  67,  62,  72,  89,  67,  68,  69,  94,  95,  104, 103, 104, 111, 113,
                                363, 115, 121, 105, 110, 114, 362, 106, 108, 109, 116, 361, 120, 119, 110, 109, 116,
                                361, 70,  343, 92,  91,  117, 360, 307, 100, 102, 354, 112, 122, 88,  89,  90,  91,
                                93,  108, 88,  87,  86,  80,  83,  85,  364, 307, 145, 158, 159, 364, 307, 308, 201,
                                200, 165, 365, 162, 368, 124, 121, 162, 125, 119, 212, 209, 208};
static_assert(std::size(kChainB) == 81);

constexpr uint16_t kAttackTargets[] = {64, 65, 70, 72, 73, 62, 127, 159, 85, 83, 308, 200, 201};
// The order counts here too: WaPostwarDefence gives the first three rows, 80, 145 and 158, an
// extra infantry from 1948 on.
constexpr uint16_t kDefenceAreas[] = {80, 145, 158, 63, 72, 66, 64, 62};
constexpr uint16_t kFrontAreas[] = {63, 72, 66, 64, 62};

struct SeaOperationRow {
  uint16_t target, staging, sea1, sea2, returnArea;
};
constexpr SeaOperationRow kPostwarSeaOperations[] = {
    {308, 212, 211, 211, 295}, {200, 212, 211, 211, 295}, {201, 212, 210, 210, 295},
    {99, 24, 349, 20, 318},    {100, 24, 349, 20, 318},   {97, 24, 357, 369, 318},
    {73, 50, 74, 74, 318},     {72, 50, 59, 59, 318},     {62, 50, 59, 59, 318},
};
// The first six rows repeat those of the table above for the second kind of sea operation. The
// last one attacks 73 from 62 instead of 50, which takes 74 and 59 as its two seas.
constexpr SeaOperationRow kSeaOperations[] = {
    {308, 212, 211, 211, 295}, {200, 212, 211, 211, 295}, {201, 212, 210, 210, 295}, {99, 24, 349, 20, 318},
    {100, 24, 349, 20, 318},   {97, 24, 357, 369, 318},   {73, 62, 74, 59, 318},
};

constexpr int32_t kLateYear = 1948;
constexpr uint32_t kLateMonth = 10;
constexpr int32_t kVictoryAreaTrigger = 25;
constexpr int32_t kWeakDefence = 60;
constexpr uint32_t kModeNaval = 2;  // AreaDistance by sea

WaSupportOps& Ops() { return gWaSupportOps; }
bool IsOurs(uint32_t area) { return Own(area) == PLAYER_UN; }
bool Soviet(uint32_t area) { return Own(area) == PLAYER_SOV; }
int32_t S(uint32_t area, uint32_t type) { return wa::Units(area, PLAYER_SOV, type); }
int32_t Send(uint32_t to, uint32_t from, uint32_t type, int32_t n) {
  return Ops().AiSendUnits(to, from, PLAYER_UN, type, n);
}
void Want(uint32_t area, uint32_t type, int32_t v) { SetAiGarrisonWant(area, type, v); }
// Adds to the want that stands now, so it has to follow the step that computes the wants, or that
// step may replace the addition.
void AddWant(uint32_t area, uint32_t type, int32_t v) { Want(area, type, AiGarrisonWant(area, type) + v); }
void Fill(uint32_t area, int32_t distance) { Ops().AiFillGarrison(area, PLAYER_UN, PLAYER_SOV, distance); }
void Needs(uint32_t area) { Ops().AiComputeGarrisonNeeds(area, PLAYER_UN, PLAYER_SOV); }
// The area is held by a side the Western Allies are at war with.
bool EnemyAtWar(uint32_t area) {
  // Any owner but ourselves can count, not just the Soviet Union, as long as we are at war with it
  // over this area.
  const uint32_t owner = Own(area);
  return owner != PLAYER_UN && AiAtWarOver(area, PLAYER_UN, owner);
}
bool SovietAtWar(uint32_t area) { return Soviet(area) && AiAtWarOver(area, PLAYER_UN, PLAYER_SOV); }
void StrikeAt(uint32_t area, uint32_t kind) {
  if (AiAtWarOver(area, PLAYER_UN, PLAYER_SOV)) Ops().AttackArea(area, PLAYER_UN, PLAYER_SOV, kind);
}
void SeaOperations(const SeaOperationRow* rows, size_t n, bool postwar) {
  for (size_t i = 0; i < n; ++i) {
    const SeaOperationRow& r = rows[i];
    // Tested row by row just before the operation, so a target that changed hands in an earlier
    // pass is left alone.
    if (!EnemyAtWar(r.target)) continue;
    if (postwar) {
      Ops().AiSeaOperationPostwar(r.target, r.staging, r.sea1, r.sea2, r.returnArea);
    } else {
      Ops().AiSeaOperation(r.target, r.staging, r.sea1, r.sea2, r.returnArea);
    }
  }
}
// The supply the area is short of, gathered from within 18; nothing when
// it is not short.
void GatherSupply(uint32_t area) {
  // With a want of 20 and 14 in place, 6 are gathered; with 20 or more in place nothing is asked
  // for.
  const int32_t shortBy = AiGarrisonWant(area, UNIT_SUPPLY) - W(area, UNIT_SUPPLY);
  if (shortBy > 0) Ops().AiGatherUnits(area, UNIT_SUPPLY, PLAYER_UN, PLAYER_SOV, shortBy, 18);
}
void AirAttackOn(uint32_t area) {
  Ops().AiFillReachAll(area, PLAYER_UN);
  Ops().AiAirAttackOnFleet(area, PLAYER_UN, PLAYER_SOV);
}

// A land area with a sea neighbour, enemy land units, fewer than `flak`
// flak and no carrier airgroups or fighters.
bool LightlyHeldCoast(uint32_t area, uint32_t enemy, int32_t flak) {
  if (Own(area) != enemy || !IsLandArea(area) || CountSeaNeighbours(area) < 1) return false;
  if (AiCountLand(area, enemy) < 1 || wa::Units(area, enemy, UNIT_FLAK) >= flak) return false;
  return wa::Units(area, enemy, UNIT_CARRIER_AIRGROUP) + wa::Units(area, enemy, UNIT_FIGHTER) == 0;
}

bool In(uint32_t area, std::initializer_list<uint32_t> list) {
  for (uint32_t a : list) {
    if (a == area) return true;
  }
  return false;
}

// Both fleet moves: more than three ships of a type at the first area send
// two on to the second; when the second is near the third, the ships go on.
int32_t FleetMoves(uint32_t first, uint32_t second, uint32_t third) {
  for (uint32_t t : {UNIT_CARRIER_FLEET, UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET}) {
    // Three ships or fewer stay where they are. With four, two are sent on and two remain. The
    // want at the second area is set to the same two.
    if (W(first, t) <= 3) continue;
    Send(second, first, t, 2);
    Want(second, t, 2);
  }
  // This leg does not depend on the first: ships already at the second area are sent on even when
  // none were sent there in this call. A distance of 13 or more stops it.
  if (AreaDistance(second, third, kModeNaval, 1, 0) >= 13) return 0;
  for (uint32_t t : {UNIT_CARRIER_FLEET, UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET}) Send(third, second, t, 3);
  return 0;
}

// --- The front walk ---------------------------------------------------------------

class FrontWalk {
 public:
  FrontWalk(const AiPlanIdList& chain, uint32_t mode) : chain_(chain), mode_(mode) {}
  void Run() {
    for (;;) {
      // Handles the area of the previous round before moving on. prev_ thus becomes the last area
      // of ours on the chain, the one from which the next entries are faced; entries held by
      // others leave it unchanged.
      if (cur_ >= 1 && IsOurs(cur_)) {
        prev_ = cur_;
        if (mode_ == 4) Ops().AiOccupyEmptyNeighbours(cur_, PLAYER_UN, PLAYER_SOV);
      }
      cur_ = Entry(i_);
      // Looks one entry ahead without using it up; HoldTheLine needs to know whether the Soviets
      // hold what comes next.
      next_ = Entry(i_ + 1);
      ++i_;
      if (mode_ == 1) {
        ModeOne();
      } else if (!ModesTwoToFour()) {
        return;
      }
      // Mode 1 has no result of its own to end the walk, so the 0 read past the end of the chain
      // stops it here.
      if (cur_ < 1) return;
      HoldTheLine();
    }
  }

 private:
  // The chain's entry; 0 at and past its end, and for an id not on the map.
  uint32_t Entry(uint32_t i) const {
    // Two different results: 0 past the end finishes the walk, while kSkip for an unusable id lets
    // it carry on with the following entry. The count is tested first so that no id beyond the
    // list is looked up.
    if (i >= chain_.count || !AiPlanIdUsable(chain_, i)) return i >= chain_.count ? 0 : kSkip;
    return chain_.ids[i];
  }

  void ModeOne() {
    if (cur_ < 1 || cur_ == kSkip) return;
    if (IsOurs(cur_)) {
      // Cut-off troops are moved along the route towards 66 instead of having a garrison computed
      // for them. Other areas of ours get new needs only if they border Soviet land or have armor
      // threatening nearby, three ids excepted.
      if (AiCountCombatUnits(cur_, PLAYER_UN) > 0 && AiAreaCutOff(cur_)) {
        Ops().AiAdvanceAlongRoute(cur_, PLAYER_UN, PLAYER_SOV, 66);
      } else if ((AiBordersPlayerLand(cur_, PLAYER_SOV) != 0 || AiArmorThreatNear(cur_, PLAYER_UN, PLAYER_SOV)) &&
                 !In(cur_, {359, 324, 93})) {
        Needs(cur_);
      }
    }
    if (SovietAtWar(cur_) && AiCountCombatUnits(cur_, PLAYER_SOV) > 0) Ops().AiAssaultAreaAndNeighbour(cur_, PLAYER_UN);
  }

  // False when the walk ends.
  bool ModesTwoToFour() {
    if (cur_ == kSkip) return true;
    // Mode 4 strengthens a threatened area before anything attacks out of it. The air types are
    // tripled on top of the doubling: a fighter want that stands at 2 after the doubling call
    // becomes 6. The fill then reaches out to 30.
    if (mode_ == 4 && IsOurs(cur_) && AiHasAdjacentLandForces(cur_, PLAYER_SOV)) {
      Ops().AiDoubleGarrisonWant(cur_);
      for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FIGHTER; ++t) Want(cur_, t, 3 * AiGarrisonWant(cur_, t));
      Fill(cur_, 30);
    }
    if (mode_ >= 3 && IsOurs(cur_)) Ops().AiAttackEnemyNeighbours(cur_, PLAYER_UN, PLAYER_SOV);
    if (cur_ < 1) return false;
    // An area of ours also leaves here, with true, so that HoldTheLine still sees it.
    if (!SovietAtWar(cur_)) return true;
    if (mode_ == 4) Ops().AiOccupyEmptyArea(cur_, PLAYER_UN);
    // Soviet ownership is asked again because in mode 4 the step above may just have occupied the
    // area. An assault also needs our land forces next door.
    if (Soviet(cur_) && AiHasAdjacentLandForces(cur_, PLAYER_UN)) Assault();
    // Ours at this point means taken during this visit, since the area was Soviet a few lines
    // earlier.
    if (IsOurs(cur_)) {
      Taken();
      if (cur_ == kSkip) return true;
    }
    // Modes 3 and 4 build up the area behind when four or more Soviet land units still stand in
    // front. After Taken, cur_ is already the following entry and prev_ the area just won, so the
    // test looks from the new front line.
    if (mode_ >= 3 && prev_ >= 1) {
      if (cur_ < 1) return false;
      if (Soviet(cur_) && AreasAdjacent(cur_, prev_) && AiCountLand(cur_, PLAYER_SOV) >= 4) FaceStrongNeighbour();
    }
    return true;
  }

  void Assault() {
    // Mode 2 makes a single assault by majority. Mode 3 assaults, and only if the area is still
    // Soviet sends the air strikes and tries once more. Mode 4 does neither; it relies on
    // occupying empty areas and on the attacks on neighbours.
    if (mode_ == 2) {
      Ops().AiAssaultAreaByMajority(cur_, PLAYER_UN);
    } else if (mode_ == 3) {
      Ops().AiAssaultArea(cur_, PLAYER_UN);
      if (Soviet(cur_)) {
        Ops().AiAirStrikeSequence(cur_, PLAYER_UN);
        Ops().AiAssaultArea(cur_, PLAYER_UN);
      }
    }
  }

  // The area was taken: the garrisons move up, and the walk goes on with
  // the following entry without looking at it here.
  void Taken() {
    // Garrisons move only between adjacent areas. The old wants of the area behind are cleared
    // before its needs are computed anew, as the front has moved past it. The walk advances below
    // in either case.
    if (AreasAdjacent(cur_, prev_)) {
      Ops().AiClearWantsKeepMilitia(prev_);
      Needs(prev_);
      Needs(cur_);
      Ops().AiSetSupplyWant(cur_, PLAYER_UN, PLAYER_SOV);
      GatherSupply(cur_);
      Fill(cur_, 6);
    }
    prev_ = cur_;
    cur_ = Entry(i_);
    ++i_;
  }

  // Asks for one more than the Soviets have of each main type. Fighters must answer both fighters
  // and tactical bombers: against 3 and 2 the want is 3 + 2 + 1 = 6. Rail is repaired before the
  // two fills, which reach out to 12 and then 18.
  void FaceStrongNeighbour() {
    Want(prev_, UNIT_ARMOR, S(cur_, UNIT_ARMOR) + 1);
    Want(prev_, UNIT_INFANTRY, S(cur_, UNIT_INFANTRY) + 1);
    Want(prev_, UNIT_ARTILLERY, S(cur_, UNIT_ARTILLERY) + 1);
    Want(prev_, UNIT_TACTICAL_BOMBER, S(cur_, UNIT_TACTICAL_BOMBER) + 1);
    Want(prev_, UNIT_FIGHTER, S(cur_, UNIT_FIGHTER) + S(cur_, UNIT_TACTICAL_BOMBER) + 1);
    Want(prev_, UNIT_AIRBORNE, 1);
    Want(prev_, UNIT_HEAVY_BOMBER, 1);
    Ops().AiRepairRail(prev_, PLAYER_UN, 2);
    Ops().AiFillOwnerGarrison(prev_, 12);
    Want(prev_, UNIT_SUPPLY, W(prev_, 0));
    Ops().AiFillOwnerGarrison(prev_, 18);
  }

  void HoldTheLine() {
    // Only mode 4 holds the line, and only in an area of ours with Soviet land forces next to it.
    if (mode_ != 4 || cur_ == kSkip || !IsOurs(cur_) || !AiHasAdjacentLandForces(cur_, PLAYER_SOV)) return;
    Needs(cur_);
    Fill(cur_, 2);
    // The near fill from within 2 is enough if the potential is above 60 or the next entry is not
    // Soviet. At 60 or less with a Soviet area ahead, the wants are tripled and filled from within
    // 6.
    if (Ops().AiAttackPotential(cur_, PLAYER_SOV, 1) > kWeakDefence || next_ == kSkip || !Soviet(next_)) return;
    Ops().AiRepairRail(cur_, PLAYER_UN, 2);
    Ops().AiTripleGarrisonWant(cur_);
    Ops().AiSetSupplyWant(cur_, PLAYER_UN, PLAYER_SOV);
    GatherSupply(cur_);
    Fill(cur_, 6);
  }

  // An entry whose id is not on the map: looked at by no step.
  static constexpr uint32_t kSkip = 0xffffffffu;

  // Held by reference, so the list has to outlive the walk; the two chains are global objects and
  // do.
  const AiPlanIdList& chain_;
  uint32_t mode_;
  uint32_t cur_ = 0;
  uint32_t prev_ = 0;
  uint32_t next_ = 0;
  uint32_t i_ = 0;
};

}  // namespace

const AiPlanIdList kWaSovietFrontChainA = WA_LIST("Western Allied front chain against the Soviets A", kChainA, AiIdKind::Land);
const AiPlanIdList kWaSovietFrontChainB = WA_LIST("Western Allied front chain against the Soviets B", kChainB, AiIdKind::Land);
namespace {
const AiPlanIdList kAttackList = WA_LIST("Western Allied post-war attacks", kAttackTargets, AiIdKind::Land);
const AiPlanIdList kDefenceList = WA_LIST("Western Allied post-war defence", kDefenceAreas, AiIdKind::Land);
const AiPlanIdList kFrontList = WA_LIST("Western Allied post-war front", kFrontAreas, AiIdKind::Land);
}  // namespace

// The lists are handed over by address, which works because they are global objects and not
// temporaries. A new id list of this kind needs its own line here.
void WaRegisterSovietWarTables() {
  AiRegisterPlanIdList(&kWaSovietFrontChainA);
  AiRegisterPlanIdList(&kWaSovietFrontChainB);
  AiRegisterPlanIdList(&kAttackList);
  AiRegisterPlanIdList(&kDefenceList);
  AiRegisterPlanIdList(&kFrontList);
}

// The totals are laid out in blocks of PLAYER_COUNT entries; skipping two blocks reads the Soviet
// entry of the third.
int32_t WaSovietVictoryAreaPoints() { return gVictoryPointTotals[2 * PLAYER_COUNT + PLAYER_SOV]; }

void WaPostwarRedeployment() {
  // Runs on turn 1 only, and not before 1946.
  if (gTurn != 1 || gYear < 1946) return;
  Ops().AiTransferForces(PLAYER_UN, 66, 64);
  if (IsOurs(70)) {
    // The aircraft are sent before the strike on 92 that follows. The last two fighters asked of
    // 70 go to 72 only after the strike, so the first call on 70 is for 92.
    Send(92, 70, UNIT_FIGHTER, 2);
    Send(92, 72, UNIT_FIGHTER, 1);
    Send(92, 73, UNIT_HEAVY_BOMBER, 2);
    StrikeAt(92, 2);
    Send(72, 70, UNIT_FIGHTER, 2);
  }
  Send(201, 212, UNIT_FIGHTER, 1);
  Send(201, 209, UNIT_FIGHTER, 1);
  Send(201, 209, UNIT_HEAVY_BOMBER, 1);
  StrikeAt(201, 2);
  Ops().AiStratTransferForces(PLAYER_UN, 241, 85);
  constexpr struct {
    uint16_t from, type;
  } kTo85[] = {{158, UNIT_INFANTRY},        {127, UNIT_INFANTRY}, {209, UNIT_ARMOR}, {209, UNIT_FIGHTER},
               {209, UNIT_TACTICAL_BOMBER}, {193, UNIT_INFANTRY}, {174, UNIT_INFANTRY}};
  for (const auto& r : kTo85) Send(85, r.from, r.type, 1);
  Send(349, 298, UNIT_TRANSPORT_FLEET, 1);
  Send(357, 316, UNIT_TRANSPORT_FLEET, 1);
  for (uint32_t from : {97u, 99u, 70u, 25u}) Ops().AiStratTransferForces(PLAYER_UN, from, 64);
  Ops().AiTransferForces(PLAYER_UN, 65, 63);
  Ops().AiStratTransferForces(PLAYER_UN, 24, 63);
  Ops().AiStratTransferForces(PLAYER_UN, 318, 63);
  Ops().AiTransferForces(PLAYER_UN, 73, 72);
  for (uint32_t to : {56u, 212u}) {
    // 56 draws its ships from 318, and 212 draws them from 295.
    const uint32_t from = to == 56 ? 318 : 295;
    Send(to, from, UNIT_CARRIER_FLEET, 1);
    Send(to, from, UNIT_HEAVY_FLEET, 1);
    Send(to, from, UNIT_LIGHT_FLEET, 2);
  }
  Send(212, 208, UNIT_INFANTRY, 1);
  Send(212, 209, UNIT_INFANTRY, 3);
  Send(212, 209, UNIT_ARTILLERY, 1);
  // Up to three of each kind of warship into 20, then into 130; the
  // deployment passes over a neutral sea while the United States are at
  // peace and a sea an ally holds with its fleets.
  for (uint32_t sea : {20u, 130u}) {
    for (uint32_t t : {UNIT_CARRIER_FLEET, UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET}) {
      Ops().AiDeployToSeaArea(sea, PLAYER_UN, t, 3);
    }
  }
  // Raids come after the fleets have been deployed. Reloading the carriers and returning the units
  // follow at the end, once the fighting of this step is over.
  WaCarrierRaidsVsEnemy(PLAYER_SOV);
  Ops().WaConvoyPlan();
  Ops().AiReloadCarriers(PLAYER_UN);
  Ops().AiReturnUnits(PLAYER_UN);
}

void WaPostwarOperations() {
  const bool dated = static_cast<int32_t>(gYear) >= kLateYear && gMonth >= kLateMonth;
  // Points alone can open the offensive: 25 are enough, 24 are not.
  if (!dated && WaSovietVictoryAreaPoints() < kVictoryAreaTrigger) return;
  for (uint32_t row = 0; row < kAttackList.count; ++row) {
    const uint32_t a = kAttackList.ids[row];
    if (AiPlanIdUsable(kAttackList, row) && EnemyAtWar(a)) Ops().AiAttackArea(a, PLAYER_UN);
  }
  SeaOperations(kPostwarSeaOperations, std::size(kPostwarSeaOperations), true);
  for (uint32_t a : {66u, 67u, 68u}) AirAttackOn(a);
  for (uint32_t target : {67u, 68u}) {
    if (EnemyAtWar(target)) Ops().AiSeaOperationThreeLegs(target, 24, 96, 358, 357, 369, 318);
  }
  // A second round with the other operation. Ownership is read again, so targets won in the first
  // round or by the three-leg operations drop out.
  SeaOperations(kSeaOperations, std::size(kSeaOperations), false);
}

int32_t WaSovietFarEastStrength() {
  int32_t n = 0;
  // Adds every unit type numbered from carrier airgroup to flak, so the result depends on the
  // order of the unit type constants.
  for (uint32_t a : {165u, 200u, 201u, 308u}) {
    for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FLAK; ++t) n += S(a, t);
  }
  return n;
}

void WaGuardFarEastAreas() {
  // The garrison goes forward to 201 only when 308, 200 and 201 are all ours; losing any one of
  // them puts it back at 212.
  const uint32_t g = IsOurs(308) && IsOurs(200) && IsOurs(201) ? 201 : 212;
  Want(g, UNIT_INFANTRY, 3);
  Want(g, UNIT_AIRBORNE, 1);
  Want(g, UNIT_ARMOR, 1);
  Want(g, UNIT_TACTICAL_BOMBER, 1);
  Want(g, UNIT_HEAVY_BOMBER, 1);
  Want(g, UNIT_FIGHTER, 2);
  Fill(g, 30);
}

void WaCarrierRaidsVsEnemy(uint32_t enemy) {
  // The die is drawn whatever the guard finds, so that the draws of a turn
  // do not depend on who holds 97.
  const int32_t die = Ops().RandomBelow(100);
  if (SovietAtWar(97) && die < 50) AirAttackOn(97);
  if (SovietAtWar(72)) AirAttackOn(72);
  if (SovietAtWar(73)) AirAttackOn(73);
  // The limit means fewer than: the first sweep takes coasts without flak, the second those with
  // at most one. Undefended coasts thus come first, and one that is still in enemy hands can be
  // raided again in the second sweep.
  for (int32_t flak : {1, 2}) {
    for (uint32_t a = 1; a < AreaLimit(); ++a) {
      if (LightlyHeldCoast(a, enemy, flak) && EnemyAtWar(a)) Ops().WaCarrierRaidFromSea(a, enemy);
    }
  }
}

void WaPostwarAttacks() {
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    // Only Soviet areas with both population and a factory are struck.
    if (!SovietAtWar(a) || gAreas[a].population < 1 || S(a, UNIT_FACTORY) < 1) continue;
    gAiStrikeMode = 2;
    Ops().AiAirStrikeOnArea(a, PLAYER_UN);
  }
  // The next free strike chooses its kind again.
  gAiStrikeMode = 0;
}

int32_t WaFleetMovesWest() { return FleetMoves(81, 56, 24); }
int32_t WaFleetMovesEast() { return FleetMoves(206, 174, 143); }

void WaPostwarArea46() {
  // The order of the tests matters: the sea operation in 81 is started only when 80 is Soviet and
  // 46 is ours, and its result of 0 stops the rest.
  if (!Soviet(80) || !IsOurs(46) || Ops().AiClearSeaArea(81, PLAYER_UN, PLAYER_SOV) == 0) return;
  if (EnemyAtWar(80)) Ops().AiSeaOperation(80, 46, 81, 81, 295);
  // The landing is tried first. Only if 80 is still not ours does 46 build up for another attempt.
  if (IsOurs(80)) return;
  // Fighters are asked for against those in 80 and 74 and the bombers in 74, plus one, and a fill
  // from within 18 runs before the other wants are set.
  Want(46, UNIT_FIGHTER, S(80, UNIT_FIGHTER) + S(74, UNIT_FIGHTER) + S(74, UNIT_TACTICAL_BOMBER) +
                             S(74, UNIT_HEAVY_BOMBER) + 1);
  Fill(46, 18);
  Want(46, UNIT_TACTICAL_BOMBER,
       S(80, UNIT_TACTICAL_BOMBER) + S(80, UNIT_ARTILLERY) + S(80, UNIT_HEAVY_BOMBER) + S(80, UNIT_FLAK) + 2);
  // With 3 infantry, 1 armor and 1 militia in 80, w is 9: 9 infantry and, rounded down, 4
  // artillery.
  const int32_t w = S(80, UNIT_INFANTRY) + S(80, UNIT_ARMOR) + S(80, UNIT_MILITIA) + 4;
  Want(46, UNIT_INFANTRY, w);
  Want(46, UNIT_SUPPLY, 30);
  Want(46, UNIT_ARMOR, 2);
  Want(46, UNIT_ARTILLERY, w / 2);
  Fill(46, 30);
}

void WaPostwarDefence() {
  if (gYear >= 1947) {
    // 3 infantry in 1947 and 6 from 1948. In 1948, if 294 sends 2, the other 4 are asked of 318,
    // and the wide fill follows only if fewer than 3 of those come. In 1947 a first shipment of 1
    // or 2 always leads to the fill, since at most 2 remain to be asked for.
    const int32_t c = gYear == 1947 ? 3 : 6;
    Want(24, UNIT_INFANTRY, c);
    const int32_t m = Send(24, 294, UNIT_INFANTRY, c);
    if (m < 3) {
      const int32_t m2 = Send(24, 318, UNIT_INFANTRY, c - m);
      if (m2 < 3) Fill(24, 30);
    }
  }
  for (uint32_t row = 0; row < kDefenceList.count; ++row) {
    const uint32_t a = kDefenceList.ids[row];
    if (!AiPlanIdUsable(kDefenceList, row) || !IsOurs(a)) continue;
    Needs(a);
    if (gYear >= 1948 && row < 3) AddWant(a, UNIT_INFANTRY, 1);
    // The near fill comes first, so units close by are used before the search widens to 30.
    Fill(a, 6);
    Fill(a, 30);
    // Doubled after the fills, so the larger wants are left standing for later ones; the last loop
    // below fills those front areas that have Soviet land forces next to them.
    Ops().AiDoubleGarrisonWant(a);
    // The Soviet fighters that reach the area, counted now.
    Ops().AiFillReachOfType(a, PLAYER_SOV, UNIT_FIGHTER);
    // Written after the doubling so that it replaces the doubled value: 5 fighters in reach give 5
    // / 2 + 2 = 4.
    Want(a, UNIT_FIGHTER, AiReach(a, PLAYER_SOV, UNIT_FIGHTER) / 2 + 2);
  }
  for (uint32_t row = 0; row < kFrontList.count; ++row) {
    const uint32_t a = kFrontList.ids[row];
    if (!AiPlanIdUsable(kFrontList, row)) continue;
    // A threatened area of ours only defends. The others go on to the assault, and one won there
    // gets its needs, front wants and defenders in the same pass.
    if (IsOurs(a) && (AiBordersPlayerLand(a, PLAYER_SOV) != 0 || AiArmorThreatNear(a, PLAYER_UN, PLAYER_SOV))) {
      Ops().AiRepairRail(a, PLAYER_UN, 4);
      Ops().AiGatherDefenders(a, PLAYER_UN, PLAYER_SOV);
      Ops().AiTripleGarrisonWant(a);
      continue;
    }
    if (EnemyAtWar(a)) Ops().AiAssaultArea(a, PLAYER_UN);
    if (IsOurs(a) && AiHasAdjacentLandForces(a, PLAYER_SOV)) {
      Needs(a);
      Ops().AiSetFrontWants(a, PLAYER_UN, PLAYER_SOV);
      Ops().AiGatherDefenders(a, PLAYER_UN, PLAYER_SOV);
    }
  }
  // A loop of its own, so that the assaults are over and the wants of the whole front list are set
  // before this wide fill begins.
  for (uint32_t row = 0; row < kFrontList.count; ++row) {
    const uint32_t a = kFrontList.ids[row];
    if (AiPlanIdUsable(kFrontList, row) && IsOurs(a) && AiHasAdjacentLandForces(a, PLAYER_SOV)) Fill(a, 30);
  }
}

void WaGuardAgainstSoviet() {
  // Does nothing while Germany is still in the war.
  if (gPlayerOut[PLAYER_GER] == 0) return;
  const auto guarded = [](uint32_t a) { return IsLandArea(a) && IsOurs(a) && AiHasAdjacentLandForces(a, PLAYER_SOV); };
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (!guarded(a)) continue;
    Needs(a);
    if (In(a, {64, 66, 67})) {
      Ops().AiDoubleGarrisonWant(a);
    } else if (AiFindRailLine(a) > 0) {
      // These three are added to the computed needs, while the bomber and fighter wants below are
      // set to exactly 1 whatever was computed. Areas 64, 66 and 67 are doubled instead and get
      // none of this.
      AddWant(a, UNIT_INFANTRY, 1);
      AddWant(a, UNIT_ARTILLERY, 1);
      AddWant(a, UNIT_ARMOR, 1);
      Want(a, UNIT_TACTICAL_BOMBER, 1);
      Want(a, UNIT_FIGHTER, 1);
    }
  }
  // Filling starts once the needs of every guarded area are set. Each area is filled from within
  // 3, then 6, then 12, so nearby units are used first.
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (!guarded(a)) continue;
    for (int32_t d : {3, 6, 12}) Fill(a, d);
  }
}

void WaFrontPassVsSoviet(uint32_t mode) {
  // Other modes are ignored. Mode 1 walks chain A; modes 2 to 4 walk chain B, each with a fresh
  // walk that carries nothing over from an earlier pass but what it changed on the map and in the
  // wants.
  if (mode < 1 || mode > 4) return;
  FrontWalk(mode == 1 ? kWaSovietFrontChainA : kWaSovietFrontChainB, mode).Run();
}
