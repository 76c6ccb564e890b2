/*
 * Carries the land war forward in one pass: listed areas are won back from Germany, the 1943 step
 * runs through the operations table, then a walk over a long chain attacks enemy areas and
 * strengthens the held area beside them. Staging, return and focus areas are globals, set before
 * the operations that follow them. Nearly every operation can change an owner, so ownership is
 * read again between steps instead of being kept from the start.
 */
#include "ai/westernallies/land/front_steps.h"

#include <iterator>

#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/westernallies/land/land_ops.h"
#include "ai/westernallies/support/support_ops.h"
#include "ai/westernallies/wa_counts.h"
#include "game/records/ai_tables.h"
#include "game/records/records.h"
#include "game/state/state_queries.h"
#include "rules/war_end/surrender.h"

using wa::Own;
using wa::Units;

namespace {

#define WA_LIST(name, ids, kind) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), kind}

constexpr uint16_t kRecapture[] = {296, 317, 318, 319, 315, 323, 322, 326, 18, 332, 334, 348, 24, 25};

// Stretches of the chain run forward and back again; the walk ends at the
// last entry (the list keeps its own count, so no terminator is read).
constexpr uint16_t kFrontChain[] = {
    99,  98,  100, 102, 103, 86,  87,  90,  91,  86,  87,  88,  89,  72,  86,  87,  88,  89,
    70,  73,  72,  62,  63,  64,  80,  83,  84,  85,  127, 53,  51,  50,  49,  356, 48,  80,
    80,  48,  356, 49,  50,  51,  53,  55,  342, 230, 231, 234, 223, 231, 230, 342, 224, 223,
    235, 309, 221, 160, 159, 158, 145, 158, 159, 160, 145, 52,  38,  39,  40,  41,  42,  43,
    44,  45,  46,  47,  47,  46,  45,  44,  43,  42,  41,  40,  39,  38,  52};
static_assert(std::size(kFrontChain) == 87);
constexpr uint32_t kLateChainStart = 28;  // entry 29, area 127
static_assert(kFrontChain[kLateChainStart] == 127);

const AiPlanIdList kWaRecapture = WA_LIST("Western Allied recapture from Germany", kRecapture, AiIdKind::Land);
const AiPlanIdList kWaFrontChain = WA_LIST("Western Allied front chain", kFrontChain, AiIdKind::Land);

WaSupportOps& Ops() { return gWaSupportOps; }
WaLandOps& Land() { return gWaLandOps; }

bool Ours(uint32_t a) { return Own(a) == PLAYER_UN; }
bool GermanyOut() { return IsPlayerOut(PLAYER_GER) != 0; }

// Counts by walking the unit types from UNIT_INFANTRY to UNIT_FLAK, so a land type placed outside
// that span would be missed and a defended area could pass for empty.
int32_t LandOf(uint32_t area, uint32_t player) {
  int32_t n = 0;
  for (uint32_t t = UNIT_INFANTRY; t <= UNIT_FLAK; ++t) n += Units(area, player, t);
  return n;
}
int32_t AirOf(uint32_t area, uint32_t player) {
  int32_t n = 0;
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FIGHTER; ++t) n += Units(area, player, t);
  return n;
}
bool GermanAtWar(uint32_t a) { return Own(a) == PLAYER_GER && WaEnemyAreaAtWar(a); }

// 55 is the staging area only while 56 is still to be won; otherwise it is 25 if held, else 317.
// The caller may replace the choice afterwards, so this has to run first.
void RetakeStaging() {
  if (Ours(55) && !Ours(56)) {
    gAiStagingArea = 55;
  } else {
    gAiStagingArea = Ours(25) ? 25 : 317;
  }
  gAiNationFilter = 37;
}

void RetakeArea(uint32_t t, int32_t mode) {
  if (Own(t) == PLAYER_NEU) return;
  // Measured once, before the drop. Later tests reuse it but read the owner again, so an area the
  // drop has won is not occupied a second time.
  const bool empty = LandOf(t, PLAYER_GER) < 1 && AirOf(t, PLAYER_GER) < 1;
  if (empty && GermanAtWar(t)) Land().AiAirborneAssault(t, PLAYER_UN);
  // An empty area not ours is occupied (a German one only while at war).
  if (empty && !Ours(t) && (Own(t) != PLAYER_GER || GermanAtWar(t))) {
    Ops().AiOccupyEmptyArea(t, PLAYER_UN);
  }
  if (GermanAtWar(t)) {
    const uint32_t s = Land().AiAttackFromStaging(t, PLAYER_UN, PLAYER_GER, 316);
    if (s > 0) {
      Ops().AiPlanAttack(t, PLAYER_UN, s);
      if (Ours(t)) {
        Ops().AiComputeGarrisonNeeds(t, PLAYER_UN, PLAYER_GER);
        Ops().AiFillGarrison(t, PLAYER_UN, PLAYER_GER, 3);
        Ops().AiFillGarrison(t, PLAYER_UN, PLAYER_GER, 9);
      }
    }
  }
  // The full assault is kept for an area that is still German after the drop, the occupation and
  // the planned attack.
  if (!GermanAtWar(t)) return;
  gAiNeighbourMajority = 0;
  if (Land().AiAssault(t, PLAYER_UN, mode, 15)) {
    // A successful assault need not have changed the owner. If the area is still not ours it is
    // fought over, and rail is repaired only once it is held.
    const uint32_t owner = Own(t);
    if (owner != PLAYER_UN) Land().AiFightInArea(t, PLAYER_UN, owner, 0);
    if (Ours(t)) Ops().AiRepairRail(t, PLAYER_UN, 4);
  }
  gAiNeighbourMajority = 0;
}

// P's infantry and militia wanted to match the enemy's foot in A, plus one.
void MatchFoot(uint32_t p, uint32_t a, uint32_t enemy) {
  // With 2 airborne, 1 militia and 3 infantry in A, P wants 7 infantry and also 7 militia, not 7
  // between them.
  const int32_t n = Units(a, enemy, UNIT_AIRBORNE) + Units(a, enemy, UNIT_MILITIA) + Units(a, enemy, UNIT_INFANTRY) + 1;
  SetAiGarrisonWant(p, UNIT_INFANTRY, n);
  SetAiGarrisonWant(p, UNIT_MILITIA, n);
}

bool Faces(uint32_t p, uint32_t a, uint32_t enemy) {
  // P can lie several chain entries behind A, so adjacency must be tested. If the attack just made
  // has taken A, the first test fails and no garrison is raised.
  return Own(a) == enemy && AreasAdjacent(p, a) && AiBordersPlayerLand(p, enemy) != 0 && Ours(p);
}

void GarrisonFacing(uint32_t p, uint32_t a) {
  if (Faces(p, a, PLAYER_GER)) {
    MatchFoot(p, a, PLAYER_GER);
    Ops().AiFillGarrison(p, PLAYER_UN, PLAYER_GER, 3);
    if (WaHoldsNoGermanCoreArea()) Ops().AiFillGarrison(p, PLAYER_UN, PLAYER_GER, 6);
  } else if (Faces(p, a, PLAYER_JAP)) {
    MatchFoot(p, a, PLAYER_JAP);
    for (int32_t d : {6, 12, 18}) Ops().AiFillGarrison(p, PLAYER_UN, PLAYER_JAP, d);
  }
}

}  // namespace

void WaRegisterFrontStepTables() {
  AiRegisterPlanIdList(&kWaRecapture);
  AiRegisterPlanIdList(&kWaFrontChain);
}

int32_t WaFrontSteps(uint32_t* state) {
  WaRetakeAreasFromGermany(2, state);
  Land().WaStep1943(2, state);
  WaReinforceFrontAreas();
  return 0;
}

int32_t WaRetakeAreasFromGermany(int32_t mode, uint32_t* state) {
  (void)state;
  // Holding any one of these ends the recapture, and the staging, return and focus areas keep
  // their earlier values.
  if (Ours(63) || Ours(65) || Ours(66)) return 0;
  RetakeStaging();
  if (GermanyOut()) {
    gAiStagingArea = 315;
    return 0;
  }
  // Overrides the choice of RetakeStaging: without 53 the staging area is 317, even when 25 or 55
  // is held.
  if (!Ours(53)) {
    gAiStagingArea = 317;
    SetAiGarrisonWant(317, UNIT_TRANSPORT_FLEET, 9);
    SetAiGarrisonWant(317, UNIT_INFANTRY, 6);
  }
  gAiReturnArea = 317;
  gAiFocusArea = Ours(25) ? 21 : 317;
  if (WaAtWarWith(PLAYER_GER)) {
    // The filter is meant for these two strikes alone; left at 2 it would carry over into the
    // recapture below.
    gAiTheatreFilter = 2;
    Land().AiStrikeEnemyFleet(23, PLAYER_UN, PLAYER_GER);
    Land().AiStrikeEnemyPlayer(PLAYER_UN, PLAYER_GER);
    gAiTheatreFilter = 0;
  }
  // The request is for 5, not for the shortfall: with 3 supply units in 15, another 5 are still
  // asked for.
  if (Ours(15) && wa::W(15, UNIT_SUPPLY) < 5) Ops().AiSendUnits(15, 318, PLAYER_UN, UNIT_SUPPLY, 5);
  // Germany is tested again before each row, since a recapture may be what puts it out of the war.
  for (uint32_t row = 0; row < kWaRecapture.count && !GermanyOut(); ++row) {
    if (AiPlanIdUsable(kWaRecapture, row)) RetakeArea(kWaRecapture.ids[row], mode);
  }
  return 0;
}

void WaReinforceFrontAreas() {
  // Holding 72, 63 or 65 skips the first 28 entries, so the walk begins at 127.
  const uint32_t start = (Ours(72) || Ours(63) || Ours(65)) ? kLateChainStart : 0;
  uint32_t p = 0;
  uint32_t previous = 0;
  // Because stretches run both ways, 38 can be garrisoned against 39 on the way out and 39 against
  // 38 on the way back.
  for (uint32_t row = start; row < kWaFrontChain.count; ++row) {
    if (!AiPlanIdUsable(kWaFrontChain, row)) continue;
    const uint32_t a = kWaFrontChain.ids[row];
    if (previous != 0 && Ours(previous)) p = previous;
    previous = a;
    const uint32_t owner = Own(a);
    if ((owner == PLAYER_GER || owner == PLAYER_JAP) && WaEnemyAreaAtWar(a)) {
      Ops().AiAttackArea(a, PLAYER_UN);
      if (p > 0) GarrisonFacing(p, a);
    }
    if (Ours(a)) {
      // Set after the attack, so an area taken in this very row already serves as the garrison
      // base for the next one.
      p = a;
      Ops().AiOccupyEmptyNeighbours(a, PLAYER_UN, PLAYER_GER);
      Ops().AiOccupyEmptyNeighbours(a, PLAYER_UN, PLAYER_JAP);
    }
  }
}
