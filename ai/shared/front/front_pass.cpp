/*
 * Walks the map once for one player against one enemy and decides, area by area, whether a front
 * area is reinforced, held or given up. Each front area gets a threat level and a threat figure; a
 * high figure first draws in defenders, then the figure is taken again and decides whether the
 * area is cleared. Clearing sends land and air units to one neighbour and fleets to sea, and marks
 * both areas for the rest of the walk. Wants, chains and the return area are shared with the other
 * AI code through global tables, so the order of steps matters. A separate entry at the end plans
 * the seaborne taking of a single area.
 */
#include "ai/shared/front/front_pass.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>

#include "ai/shared/assault/assault.h"
#include "ai/shared/attack/land_attack.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/landing/landing_preparation.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"

namespace {

constexpr uint32_t kSovietNation = 8;
constexpr int32_t kGatherThreat = 25;
constexpr int32_t kHopeless = 99;
constexpr int32_t kMoveAll = 99;
constexpr int32_t kSupplyReach = 18;
constexpr int32_t kLandingFleets = 3;

bool IsPlayer(uint32_t p) { return p >= 1 && p < PLAYER_COUNT; }
bool Owns(uint32_t player, uint32_t area) { return gAreas[area].owner == player; }
bool AtWar(uint32_t nation, uint32_t player) { return gNations[nation].atWar[player] != 0; }
bool PostWarGame() { return AtWar(kSovietNation, PLAYER_UN); }
bool In(uint32_t area, std::initializer_list<uint32_t> list) {
  return std::find(list.begin(), list.end(), area) != list.end();
}
int32_t Count(uint32_t area, uint32_t player, uint32_t type) { return AiUnitCountOf(area, player, type); }

// Areas the pass always looks at and always clears.
bool Outpost(uint32_t area) { return In(area, {93, 324, 359}); }

// The area holds the player's forces: more units than its installations
// weigh (rail lines, five for each factory, population and resources).
bool HoldsForces(uint32_t area, uint32_t player) {
  // With 2 rail lines, 1 factory, 1 population and 1 resource the weight is 2 + 5 + 1 + 1 = 9, so
  // a total of 9 does not count as forces and 10 does.
  const int64_t installations = static_cast<int64_t>(Count(area, player, UNIT_RAIL_LINE)) +
                                5 * static_cast<int64_t>(Count(area, player, UNIT_FACTORY)) +
                                Count(area, player, UNIT_POPULATION) + Count(area, player, UNIT_RESOURCE);
  return Count(area, player, UNIT_NONE) > installations;
}

// Level 2 needs every test to fail: the enemy owns all five listed areas but not 114, the month is
// 9 or earlier, and the area is not one of the exceptions below.
int32_t SovietLevel(uint32_t enemy, uint32_t area) {
  for (const uint32_t held : {63u, 61u, 72u, 73u, 91u}) {
    if (!Owns(enemy, held)) return 1;
  }
  if (Owns(enemy, 114) || gMonth > 9) return 1;
  if ((area == 343 || area == 68) && (Owns(PLAYER_UN, 65) || Owns(PLAYER_UN, 66))) return 1;
  if (In(area, {66, 67, 112, 113, 114, 362, 102, 103, 363, 115, 116, 360, 120, 121})) return 1;
  return 2;
}

// 0 means no chain, which switches off the chain test in CannotHold.
uint32_t DefenceChain(uint32_t player, uint32_t area) {
  if (player == PLAYER_GER) return gAiSidePlans.GermanDefenceChain(area);
  if (player == PLAYER_SOV) return gAiSidePlans.SovietDefenceChain(area);
  return 0;
}

// The Soviet front's areas that this pass leaves to the plan.
bool SovietPassesOver(uint32_t enemy, uint32_t area, uint32_t chain) {
  // Look asks this only after the gathering, so a passed-over area can still receive defenders; it
  // is just never cleared.
  if (area == 114 || area == 362) return true;
  if (area == 343 && !Owns(enemy, 65)) return true;
  if (PostWarGame() && chain < 1 && In(area, {94, 67, 68, 91, 92, 343})) return true;
  if (!AtWar(kSovietNation, PLAYER_GER)) {
    if (In(area, {94, 307, 360})) return true;
    if (area == 93 && Owns(PLAYER_SOV, 91)) return true;
  }
  return false;
}

// The limit is strict: a threat of 99 can still be held, 100 cannot. An outpost that gets this far
// is given up whatever its threat.
bool CannotHold(uint32_t player, uint32_t enemy, uint32_t mode, uint32_t area, int32_t threat, uint32_t chain) {
  if (threat > kHopeless) return true;
  if (mode == 1 && AiBordersForeignLand(area, player) == 0) return true;
  if (Outpost(area) || AiOnlyLinkThreatened(area, player)) return true;
  return (player == PLAYER_GER || player == PLAYER_SOV) && chain >= 1 && AiUnderHeavyThreat(chain, player, enemy);
}

// The sum is made in 64 bits and clamped, so a large want cannot wrap round.
void RaiseSupplyWant(uint32_t area, int64_t n) {
  const int64_t v = std::clamp<int64_t>(static_cast<int64_t>(AiGarrisonWant(area, UNIT_SUPPLY)) + n, INT32_MIN, INT32_MAX);
  SetAiGarrisonWant(area, UNIT_SUPPLY, static_cast<int32_t>(v));
}

// The area's units of the types go to the receiving area; what arrives
// raises its supply want, and supply is gathered up to it.
void PullOutTo(uint32_t to, uint32_t from, uint32_t player, uint32_t enemy, uint32_t firstType) {
  // Relies on the type ids being consecutive up to UNIT_SUPPLY. If 3 units of one type and 1 of
  // another move and the want was 2, it ends at 6; with 4 supply units there, 2 more are gathered.
  for (uint32_t type = firstType; type <= UNIT_SUPPLY; ++type) {
    if (Count(from, player, type) < 1) continue;
    int64_t moved = AiStratMoveUnits(to, from, player, type, kMoveAll);
    // The second kind of move is tried only for units the strategic move left behind, and both
    // counts feed the supply want.
    if (Count(from, player, type) >= 1) moved += AiMoveUnits(to, from, player, type, kMoveAll);
    RaiseSupplyWant(to, moved);
  }
  const int64_t missing = static_cast<int64_t>(AiGarrisonWant(to, UNIT_SUPPLY)) - Count(to, player, UNIT_SUPPLY);
  if (missing > 0) {
    AiGatherUnits(to, UNIT_SUPPLY, player, enemy, static_cast<int32_t>(std::min<int64_t>(missing, INT32_MAX)),
                  kSupplyReach);
  }
}

// One pass over the map. The areas it gave up are marked, so that no later
// pull-out of the same pass sends units back into one of them (two front
// areas that are each other's only neighbour would otherwise trade their
// units back and forth); and an area that took in units of this pass keeps
// them: its take-back of the turn's moves (mode 2) would return them to the
// area they left.
class FrontSweep {
 public:
  FrontSweep(uint32_t player, uint32_t enemy, uint32_t mode) : p_(player), e_(enemy), m_(mode) {}

  void Run() {
    const uint32_t last = AreaLimit();
    for (uint32_t area = 1; area < last; ++area) Look(area);
  }

 private:
  // An outpost skips only the enemy-neighbour test; it must still be the player's own land and
  // hold forces.
  bool OnFront(uint32_t area) const {
    const AreaRecord& r = gAreas[area];
    if (r.kind == AREA_KIND_SEA || r.owner != p_) return false;
    if (!AiHasAdjacentLandForces(area, e_) && !Outpost(area)) return false;
    return HoldsForces(area, p_);
  }

  void Look(uint32_t area) {
    if (!OnFront(area)) return;
    const int32_t level = AiFrontThreatLevel(p_, e_, area);
    const int32_t before = AiAttackPotential(area, e_, level);
    uint32_t chain = DefenceChain(p_, area);
    // At level 1 a figure of 25 does nothing and 26 starts the gathering. The wants must be
    // cleared, computed and doubled in this order before the gathering, which works from them.
    if (level == 1 && before > kGatherThreat) {
      gAiSidePlans.AiClearWantsKeepMilitia(area);
      AiComputeGarrisonNeeds(area, p_, e_);
      AiDoubleGarrisonWant(area);
      AiGatherDefenders(area, p_, e_);
    }
    // Makes the heavy-threat test in CannotHold look at area 201 itself instead of 165.
    if (area == 201 && chain == 165 && p_ == PLAYER_SOV && e_ == PLAYER_JAP) chain = 201;
    // Measured again because the gathering may have changed the area's strength; the earlier
    // figure would give up areas that were just reinforced.
    const int32_t threat = AiAttackPotential(area, e_, level);
    // Under any threat these two areas gather and return here, so they are not cleared however
    // high the figure is.
    if (p_ == PLAYER_GER && threat >= 1 && (area == 66 || area == 67)) {
      gAiSidePlans.GermanGatherToArea(area);
      return;
    }
    if (p_ == PLAYER_SOV && SovietPassesOver(e_, area, chain)) return;
    if (!CannotHold(p_, e_, m_, area, threat, chain)) return;
    PullOut(area);
  }

  void PullOut(uint32_t area) {
    // Set even when no neighbour takes the units, so later areas in the walk do not retreat into
    // this one.
    givenUp_[area] = true;
    gAiSidePlans.AiClearWantsKeepMilitia(area);
    uint32_t to = 0;
    if (m_ == 1) {
      to = AiChooseFrontNeighbour(area, p_, e_);
    } else {
      // The take-back comes before the retreat area is chosen, so the choice sees the area without
      // this turn's arrivals.
      if (m_ == 2 && !tookIn_[area]) AiTakeBackMoves(area, p_, 0);
      to = AiChooseRetreatArea(area, p_, e_);
    }
    const uint32_t sea = AiSeaNeighbourToward(area, gAiReturnArea, p_);
    // There is no second choice: if the chosen neighbour was already given up, the units stay
    // where they are, while the fleets below may still sail.
    if (IsMapArea(to) && !givenUp_[to]) {
      PullOutTo(to, area, p_, e_, m_ == 1 ? UNIT_INFANTRY : UNIT_CARRIER_AIRGROUP);
      tookIn_[to] = true;
    }
    // The Soviet fleets in area 102 stay in place even when its other units leave.
    if (!IsMapArea(sea) || (area == 102 && p_ == PLAYER_SOV)) return;
    for (uint32_t type = UNIT_CARRIER_FLEET; type <= UNIT_SUBMARINE_FLEET; ++type) {
      AiSendUnits(sea, area, p_, type, kMoveAll);
    }
  }

  uint32_t p_;
  uint32_t e_;
  uint32_t m_;
  // Both marks last for one sweep; AiFrontPass builds a new object on each call, so nothing
  // carries over to the next mode or enemy.
  std::array<bool, AREA_SLOTS> givenUp_{};
  std::array<bool, AREA_SLOTS> tookIn_{};
};

}  // namespace

// Bad arguments and the post-war game give the plain level 1 for every player. Only the Soviet
// answer depends on who the enemy is.
int32_t AiFrontThreatLevel(uint32_t player, uint32_t enemy, uint32_t area) {
  if (!IsMapArea(area) || !IsPlayer(enemy)) return 1;
  if (PostWarGame()) return 1;
  switch (player) {
    case PLAYER_SOV:
      return SovietLevel(enemy, area);
    case PLAYER_UN:
      return In(area, {63, 65, 212}) ? 1 : 2;
    case PLAYER_GER:
      return In(area, {65, 66, 67, 72}) ? 1 : 2;
    default:
      return 1;
  }
}

void AiFrontPass(uint32_t player, uint32_t enemy, uint32_t mode) {
  if (!IsPlayer(player) || !IsPlayer(enemy) || player == enemy || mode < 1 || mode > 3) return;
  FrontSweep(player, enemy, mode).Run();
}

void AiAttackAndConsolidate(uint32_t area, uint32_t player) {
  if (!IsMapArea(area) || !IsPlayer(player)) return;
  AiOccupyEmptyArea(area, player);
  // Read after the occupation attempt, which may have made the player the owner; in that case
  // nothing is left to attack.
  const uint32_t owner = gAreas[area].owner;
  if (owner == player || owner == PLAYER_NEU || !AiAtWarOver(area, player, owner)) return;
  // Cleared first so that a staging area left from an earlier plan does not steer this one. A
  // result of 0 from the call below means no landing sea area, and no ships are gathered.
  gAiStagingArea = 0;
  const uint32_t sea = AiAttackFromStaging(area, player, owner, gAiReturnArea);
  if (sea < 1) return;
  AiGatherShips(sea, player, UNIT_LIGHT_FLEET, kLandingFleets);
  AiGatherShips(sea, player, UNIT_HEAVY_FLEET, kLandingFleets);
  AiPlanAttack(area, player, sea);
}
