/*
 * Plans the Western Allied land fighting against Japan, with side operations from 46 and around
 * 127 that can also meet Germany. Most steps walk a fixed list, skip unusable rows and test the
 * owner before acting, because a drop, an occupation or an assault may already have taken the
 * area. The calendar year chooses between lighter and fuller forms of the front and defence steps.
 * Calls go through two operation tables, while staging areas, filters and garrison wants are
 * shared global state, so their order matters.
 */
#include "ai/westernallies/land/land_steps.h"

#include <iterator>

#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/land/land_ops.h"
#include "ai/westernallies/support/support_ops.h"
#include "ai/westernallies/wa_counts.h"
#include "game/records/ai_tables.h"
#include "game/records/records.h"

using wa::Own;
using wa::Units;
using wa::W;

namespace {

#define WA_LIST(name, ids, kind) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), kind}

constexpr uint16_t kFrontList[] = {159, 160, 158, 145, 156, 141, 147, 170, 171, 174, 173, 193, 188, 176, 127};
constexpr uint16_t kHelperAreas[] = {145, 158, 159};

struct FrontWants {
  int32_t infantry, militia, artillery;
};
constexpr uint16_t kDefenceAreas[] = {145, 158, 159, 157, 170, 171, 173, 174, 193};
// Rows match kDefenceAreas by position: the third row gives 159 one militia and nothing else. The
// assertion below compares only the lengths, so both lists must be reordered together.
constexpr FrontWants kDefenceWants[] = {{1, 1, 1}, {1, 1, 1}, {0, 1, 0}, {0, 1, 1}, {1, 1, 0},
                                        {1, 1, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 0}};
static_assert(std::size(kDefenceAreas) == std::size(kDefenceWants));

// Attack pairs from 46: target, sea area, base.
constexpr uint16_t kPairTargets[] = {80, 83, 82, 127};
// Paired by position with the targets: 80 and 83 go with sea 81, 82 and 127 with sea 130.
constexpr uint16_t kPairSeas[] = {81, 81, 130, 130};
static_assert(std::size(kPairTargets) == std::size(kPairSeas));
constexpr uint32_t kPairBase = 46;

const AiPlanIdList kWaFrontList = WA_LIST("Western Allied front against Japan", kFrontList, AiIdKind::Land);
const AiPlanIdList kWaHelperAreas = WA_LIST("Western Allied areas facing Japan", kHelperAreas, AiIdKind::Land);
const AiPlanIdList kWaDefenceAreas = WA_LIST("Western Allied defence against Japan", kDefenceAreas, AiIdKind::Land);
const AiPlanIdList kWaPairTargets = WA_LIST("Western Allied attack pairs from 46: targets", kPairTargets, AiIdKind::Land);
const AiPlanIdList kWaPairSeas = WA_LIST("Western Allied attack pairs from 46: seas", kPairSeas, AiIdKind::Sea);

WaSupportOps& Ops() { return gWaSupportOps; }
WaLandOps& Land() { return gWaLandOps; }

int32_t J(uint32_t area, uint32_t type) { return Units(area, PLAYER_JAP, type); }
int32_t JapanLand(uint32_t area) {
  int32_t n = 0;
  for (uint32_t t = UNIT_INFANTRY; t <= UNIT_FLAK; ++t) n += J(area, t);
  return n;
}
int32_t JapanAir(uint32_t area) {
  int32_t n = 0;
  for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_FIGHTER; ++t) n += J(area, t);
  return n;
}
// Units of the type in the area, whoever owns them.
int32_t AllUnits(uint32_t area, uint32_t type) {
  int32_t n = 0;
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) n += Units(area, p, type);
  return n;
}
bool ClearVsJapan(uint32_t sea) { return Ops().AiClearSeaArea(sea, PLAYER_UN, PLAYER_JAP) != 0; }
void Gather(uint32_t sea, uint32_t type, int32_t n) { Ops().AiGatherInRings(sea, PLAYER_UN, type, n); }
void Deploy(uint32_t sea, uint32_t type, int32_t n) { Ops().AiDeployToSeaArea(sea, PLAYER_UN, type, n); }
// Raises the want already standing instead of replacing it: a want of 2 with n = 1 becomes 3.
void AddWant(uint32_t area, uint32_t type, int32_t n) {
  if (n != 0) SetAiGarrisonWant(area, type, AiGarrisonWant(area, type) + n);
}
bool JapaneseAtWar(uint32_t area) { return Own(area) == PLAYER_JAP && WaEnemyAreaAtWar(area); }
// A result of 0 from the staging attack means there is nothing to plan, so no attack is planned.
void PlanFromStaging(uint32_t target, uint32_t defender, uint32_t reference) {
  const uint32_t s = Land().AiAttackFromStaging(target, PLAYER_UN, defender, reference);
  if (s > 0) Ops().AiPlanAttack(target, PLAYER_UN, s);
}

// The base of the push and its target: 241 against 243, else 253 against
// 241, each only while it shares a resource grid with 295.
struct PushBase {
  uint32_t base, sea, target;
};
// Reads ownership at the moment of the call, so it belongs after the assaults that may win 241. A
// base of 0 tells the caller that neither area qualifies.
PushBase ChoosePushBase() {
  if (Own(241) == PLAYER_UN && Ops().SharedResourceGrid(PLAYER_UN, 241, 295) > 0) return {241, 240, 243};
  if (Own(253) == PLAYER_UN && Ops().SharedResourceGrid(PLAYER_UN, 253, 295) > 0) return {253, 252, 241};
  return {0, 0, 0};
}

void StrikeTarget(uint32_t target) {
  if (WaEnemyAreaAtWar(target)) Ops().AiAirStrikeOnArea(target, PLAYER_UN);
}

// The 1943 front's staging base: 143 when held, else 80 or 25 from the
// home islands, else 318.
uint32_t FrontStaging() {
  if (Own(143) == PLAYER_UN) return 143;
  // The loss of 25 is tested before 80, so with 80 held but 25 lost the answer is 318, not 80.
  if (Own(25) != PLAYER_UN) return 318;
  return Own(80) == PLAYER_UN ? 80 : 25;
}

void ConvoyTo143(uint32_t* state) {
  (void)state;
  // Replaces the return area 25 set by WaStep1943, and the new value stays in force for the front
  // walk that follows.
  gAiReturnArea = 159;
  gAiFocusArea = 143;
  if (WaAtWarWith(PLAYER_JAP)) Land().AiStrikeEnemyPlayer(PLAYER_UN, PLAYER_JAP);
  // Only the convoy depends on this test; the strikes above have been made either way.
  if (Land().WaAxisFleetsReach81()) return;
  Ops().MoveTransportsBySea(PLAYER_UN, 81, 143, 5, false, 12);
  Ops().ClearConvoyRoutes(PLAYER_UN, 81, 143);
}

// The drops, occupations and seaborne attacks of 1944 on a Japanese area.
void FrontArea1944(uint32_t a) {
  // The same test is repeated between the stages because each may take the area, and the next must
  // not be aimed at ground already won.
  if (!JapaneseAtWar(a)) return;
  if (JapanLand(a) < 1 && JapanAir(a) < 1) Land().AiAirborneAssault(a, PLAYER_UN);
  if (!JapaneseAtWar(a)) return;
  // An undefended area is occupied only if it has rail, a resource or a factory; a bare one goes
  // straight on to the staging attack.
  const bool installations = J(a, UNIT_RAIL_LINE) + J(a, UNIT_RESOURCE) + J(a, UNIT_FACTORY) > 0;
  if (installations && JapanLand(a) < 1 && JapanAir(a) < 1) Ops().AiOccupyEmptyArea(a, PLAYER_UN);
  if (!JapaneseAtWar(a)) return;
  PlanFromStaging(a, PLAYER_JAP, 143);
}

void FrontAreaAssault(uint32_t a, int32_t mode) {
  if (!JapaneseAtWar(a)) return;
  // Japan's land units must be strictly fewer than ours around the area: 4 against 5 goes ahead, 4
  // against 4 does not.
  if (JapanLand(a) >= Land().AiCountLandAround(a, PLAYER_UN)) return;
  if (!Land().AiAssault(a, PLAYER_UN, mode, 20)) return;
  // The owner is kept from before the fight, because afterwards Own may name the winner and the
  // loser's frozen status would not be updated.
  const uint32_t o = Own(a);
  if (o != PLAYER_UN) {  // not already taken by the assault itself
    Ops().AttackArea(a, PLAYER_UN, o, 0);
    Land().UpdateFrozenStatus(PLAYER_UN);
    Land().UpdateFrozenStatus(o);
  }
  if (Own(a) == PLAYER_UN) Ops().AiRepairRail(a, PLAYER_UN, 4);
}

void DefendRow(uint32_t row) {
  const uint32_t area = kDefenceAreas[row];
  if (Own(area) != PLAYER_UN) {
    if (WaEnemyAreaAtWar(area)) Land().AiAssaultAreaFar(area, PLAYER_UN);
    return;
  }
  // The wants go up even when no Japanese land forces are adjacent; only computing the needs and
  // filling them depend on that.
  AddWant(area, UNIT_INFANTRY, kDefenceWants[row].infantry);
  AddWant(area, UNIT_MILITIA, kDefenceWants[row].militia);
  AddWant(area, UNIT_ARTILLERY, kDefenceWants[row].artillery);
  if (Land().AiHasAdjacentLandForces(area, PLAYER_JAP)) {
    Ops().AiComputeGarrisonNeeds(area, PLAYER_UN, PLAYER_JAP);
    Ops().AiFillGarrison(area, PLAYER_UN, PLAYER_JAP, 30);
  }
}

bool HoldsItaly() { return Own(72) == PLAYER_UN || Own(73) == PLAYER_UN; }

void SeaWarBesideTheFront() {
  if (!HoldsItaly()) return;
  // The chain stops at the first sea that cannot be cleared. Only when all four are clear is there
  // nothing left to do here.
  if (Ops().AiClearSeaArea(77, PLAYER_UN, PLAYER_GER) != 0 && ClearVsJapan(81) && ClearVsJapan(130) &&
      ClearVsJapan(143)) {
    return;
  }
  if (!ClearVsJapan(81)) return;
  // Must come before the AiReach reads below, which take their Japanese numbers for 81 from this
  // fill.
  Ops().AiFillReachAll(81, PLAYER_JAP);
  // One more than Japan can bring: a reach of 3 heavy fleets gives a want of 4, and a reach of 0
  // still gives 1. Carriers differ, as without Japanese carriers in reach no want is set for them.
  SetAiGarrisonWant(81, UNIT_HEAVY_FLEET, AiReach(81, PLAYER_JAP, UNIT_HEAVY_FLEET) + 1);
  SetAiGarrisonWant(81, UNIT_LIGHT_FLEET, AiReach(81, PLAYER_JAP, UNIT_LIGHT_FLEET) + 1);
  const int32_t carriers = AiReach(81, PLAYER_JAP, UNIT_CARRIER_FLEET);
  if (carriers > 0) SetAiGarrisonWant(81, UNIT_CARRIER_FLEET, carriers + 1);
  Land().AiFillGarrisonInTheatre(81, PLAYER_UN, 4);
  Land().AiFillGarrisonInTheatre(81, PLAYER_UN, 2);
}

// The destination comes first: SendMilitia(85, 127) moves one militia from 127 to 85.
void SendMilitia(uint32_t to, uint32_t from) { Ops().AiSendUnits(to, from, PLAYER_UN, UNIT_MILITIA, 1); }

}  // namespace

void WaRegisterLandStepTables() {
  AiRegisterPlanIdList(&kWaFrontList);
  AiRegisterPlanIdList(&kWaHelperAreas);
  AiRegisterPlanIdList(&kWaDefenceAreas);
  AiRegisterPlanIdList(&kWaPairTargets);
  AiRegisterPlanIdList(&kWaPairSeas);
}

void WaPacificPush() {
  if (gYear < 1945) return;
  if (Own(241) == PLAYER_UN && Own(243) == PLAYER_UN) return;
  Land().UpdateSupplyNetwork(PLAYER_UN);
  // 241 is tried first because it is the source of the second assault, so a success here can be
  // used at once against 243.
  Land().WaAssaultFromSea(241, 240, 253, 252);
  Land().WaAssaultFromSea(243, 372, 241, 240);
  const PushBase b = ChoosePushBase();
  if (b.base == 0) return;
  gAiStagingArea = b.base;
  // Units of every owner count. One infantry with 24 supply is still too little, so the target is
  // only struck from the air and the force is built up for a later run.
  if (AllUnits(b.base, UNIT_INFANTRY) < 1 || AllUnits(b.base, UNIT_SUPPLY) < 25) {
    StrikeTarget(b.target);
    Land().WaPrepareInvasionForce1945(b.target, gAiStagingArea);
    return;
  }
  Land().WaReleasePacificTransports();
  // If 241 is held but sea 240 cannot be cleared, the transports gather in 252 instead, provided
  // that sea is clear.
  if (Own(241) == PLAYER_UN && ClearVsJapan(240)) {
    Gather(240, UNIT_TRANSPORT_FLEET, 8);
  } else if (ClearVsJapan(252)) {
    Gather(252, UNIT_TRANSPORT_FLEET, 8);
  }
  // The clears are tried in this order, the second only when the first
  // guard fails, so the battles and their dice come in a fixed order.
  bool open = Own(241) == PLAYER_JAP && ClearVsJapan(240);
  if (!open) open = Own(243) == PLAYER_JAP && ClearVsJapan(372);
  // Japanese ownership opened the way above, but the attack also needs a state of war over the
  // target itself.
  if (open && WaEnemyAreaAtWar(b.target)) {
    Ops().AiAirStrikeOnArea(b.target, PLAYER_UN);
    Land().AiAttackAndConsolidate(b.target, PLAYER_UN);
  }
  // Reached whether or not the attack was made, so the fleets are sent to the base's sea in both
  // cases.
  gAiNationFilter = 10;
  Deploy(b.sea, UNIT_CARRIER_FLEET, 20);
  Deploy(b.sea, UNIT_HEAVY_FLEET, 20);
  Deploy(b.sea, UNIT_LIGHT_FLEET, 20);
}

int32_t WaStep1943(int32_t mode, uint32_t* state) {
  gAiStagingArea = FrontStaging();
  gAiReturnArea = 25;
  gAiNationFilter = 37;
  // The convoy runs only while 66 is German; the carrier strikes below need the opposite.
  if (Land().AiFleetSeaPowerReach(77, PLAYER_GER) < 1 && Own(159) == PLAYER_UN && Own(66) == PLAYER_GER) {
    ConvoyTo143(state);
  }
  for (uint32_t row = 0; row < kWaFrontList.count; ++row) {
    if (!AiPlanIdUsable(kWaFrontList, row)) continue;
    const uint32_t a = kWaFrontList.ids[row];
    // Before 1944 an area gets the plain assault alone. From 1944 the drops and staging attacks
    // come first, and the assault then deals with what is still Japanese.
    if (gYear >= 1944) {
      FrontArea1944(a);
      // The owner is read after the 1944 attacks, so an area with a port taken a moment ago can
      // already support a carrier strike.
      if (Own(a) == PLAYER_UN && gAreas[a].portCount > 0 && Own(66) != PLAYER_GER) {
        Land().AiCarrierStrike(a, PLAYER_UN);
      }
    }
    FrontAreaAssault(a, mode);
  }
  return 0;
}

void WaDefendAgainstJapan() {
  // 1941 to 1943 use the three-area helper, 1944 uses the nine defence rows and the sea war, and
  // other years do nothing.
  if (gYear < 1941 || gYear > 1944) return;
  if (gYear < 1944) {
    WaAttackJapanHelper();
    return;
  }
  for (uint32_t row = 0; row < kWaDefenceAreas.count; ++row) {
    if (AiPlanIdUsable(kWaDefenceAreas, row)) DefendRow(row);
  }
  SeaWarBesideTheFront();
}

void WaAttackJapanHelper() {
  for (uint32_t row = 0; row < kWaHelperAreas.count; ++row) {
    if (!AiPlanIdUsable(kWaHelperAreas, row)) continue;
    const uint32_t area = kWaHelperAreas.ids[row];
    if (Own(area) == PLAYER_UN) {
      // The needs come from adjacent land forces if there are any, otherwise from the threat
      // across the coast. Unlike DefendRow, the garrison is filled in both cases.
      if (Land().AiHasAdjacentLandForces(area, PLAYER_JAP)) {
        Ops().AiComputeGarrisonNeeds(area, PLAYER_UN, PLAYER_JAP);
      } else {
        Land().AiCoastalThreatWants(area, PLAYER_UN, PLAYER_JAP);
      }
      Ops().AiFillGarrison(area, PLAYER_UN, PLAYER_JAP, 30);
    } else if (JapaneseAtWar(area)) {
      Ops().AiAttackArea(area, PLAYER_UN);
    }
  }
}

void WaOperations46() {
  // All three conditions must hold to stop: with 80 ours but 127 still German, the operations go
  // on.
  if (Own(80) == PLAYER_UN && Own(82) != PLAYER_GER && Own(127) != PLAYER_GER) return;
  if (Own(46) == PLAYER_UN && W(46, UNIT_INFANTRY) + W(46, UNIT_MILITIA) < 1) {
    // Infantry is sent only when no militia could be, so 46 receives one unit and not both.
    if (Ops().AiSendUnits(46, 158, PLAYER_UN, UNIT_MILITIA, 1) < 1) {
      Ops().AiSendUnits(46, 158, PLAYER_UN, UNIT_INFANTRY, 1);
    }
  }
  for (uint32_t row = 0; row < kWaPairTargets.count; ++row) {
    // Either half being unusable drops the whole pair, which keeps each target with its own sea.
    if (!AiPlanIdUsable(kWaPairTargets, row) || !AiPlanIdUsable(kWaPairSeas, row)) continue;
    Land().WaAttackPair(kWaPairTargets.ids[row], kWaPairSeas.ids[row], kPairBase);
  }
}

void WaAttackArea127() {
  const uint32_t o = Own(127);
  if (o == PLAYER_UN) {
    SendMilitia(85, 127);
    return;
  }
  if (o == PLAYER_SOV || Own(364) == PLAYER_NEU) return;
  // Only an enemy at war is attacked (a neutral or an ally's 127 is not).
  if (!WaEnemyAreaAtWar(127)) return;
  Ops().AiAttackArea(127, PLAYER_UN);
  if (Own(127) == PLAYER_UN) {
    SendMilitia(85, 127);
    return;
  }
  // After a failed first attack one militia is sent from 80 and the attack is repeated once. If
  // that succeeds, one militia goes back to 80.
  SendMilitia(127, 80);
  Ops().AiAttackArea(127, PLAYER_UN);
  if (Own(127) == PLAYER_UN) SendMilitia(80, 127);
  // If the second attack won 127, the war test fails and nothing is planned. Otherwise o, read at
  // the start, is passed as the defender.
  if (Own(364) == PLAYER_SOV && WaEnemyAreaAtWar(127)) PlanFromStaging(127, o, 158);
}
