/*
 * Places Western Allied carriers, fleets and aircraft in the Pacific while Japan is at war with
 * them, and draws units back once Japan is out and Germany fights on. The deployment first
 * measures Japanese carrier aircraft reach to pick 295 or 285 as its target, sends the ships
 * there, then adds steps that depend on the year. The withdrawal counts what the theatre holds of
 * each type and hands the surplus to WaRedeployFromPacific. Both work through the shared send
 * operations, and the deployment leaves the theatre and nation filters and the focus area set for
 * later steps.
 */
#include "ai/westernallies/bases/pacific_deployment.h"

#include "ai/shared/frame/turn_entry.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/theatres/theatres.h"
#include "ai/westernallies/wa_counts.h"
#include "ai/westernallies/wa_tables.h"
#include "engine/random.h"
#include "game/records/records.h"
#include "rules/movement/transport.h"
#include "rules/war_end/surrender.h"

using wa::Own;

namespace {

constexpr uint32_t kJapaneseNation = 2;
constexpr uint32_t kUsNation = 10;
constexpr uint32_t kGreatBritain = 37;
constexpr uint32_t kPacificTheatre = 6;

int32_t Send(uint32_t to, uint32_t from, uint32_t type, int32_t n) { return AiSendUnits(to, from, PLAYER_UN, type, n); }
int32_t NationSend(uint32_t to, uint32_t from, uint32_t nation, uint32_t type, int32_t n) {
  return AiMoveNationUnits(to, from, PLAYER_UN, nation, type, n);
}
int32_t GermanSubsAfloat() {
  return static_cast<int32_t>(gAiUnitTallyUnfrozen[PLAYER_GER][UNIT_SUBMARINE_FLEET]);
}
int32_t GermanSubsBuilt() { return static_cast<int32_t>(gBuiltCount[PLAYER_GER][UNIT_SUBMARINE_FLEET]); }

// German submarines hold the light fleets of 318 and 317 back: both draws must beat the counts
// afloat and built. Otherwise at most one fleet comes over from 21 or 27. The year test draws anew
// each time; a draw of 1 lets 1943 pass, a draw of 2 needs 1944.
void LightFleetsToTheTarget(uint32_t target) {
  // Both draws are made whatever the first shows.
  const int32_t r1 = RandomFromOne(gRandom, 4);
  const int32_t r2 = RandomFromOne(gRandom, 4);
  if (r1 > GermanSubsAfloat() && r2 > GermanSubsBuilt()) {
    Send(target, 318, UNIT_LIGHT_FLEET, 1);
    Send(target, 317, UNIT_LIGHT_FLEET, 1);
  } else if (static_cast<int32_t>(gYear) > 1941 + RandomFromOne(gRandom, 3)) {
    NationSend(318, 21, kUsNation, UNIT_LIGHT_FLEET, 1);
  } else if (static_cast<int32_t>(gYear) > 1941 + RandomFromOne(gRandom, 3)) {
    NationSend(317, 27, kUsNation, UNIT_LIGHT_FLEET, 1);
  }
}

// The American fleets come home from European waters; only United States
// ships in 1944 (nation 0: any).
void FleetsHomeFromEurope(uint32_t nation) {
  const auto send = [nation](uint32_t to, uint32_t from, uint32_t type) {
    return nation == 0 ? Send(to, from, type, 1) : NationSend(to, from, nation, type, 1);
  };
  send(318, 21, UNIT_HEAVY_FLEET);
  send(317, 27, UNIT_HEAVY_FLEET);
  // Two submarines afloat end this without a draw. With fewer, the light fleets follow the heavy
  // ones when the draw is above the number built.
  if (GermanSubsAfloat() >= 2 || RandomFromOne(gRandom, 3) <= GermanSubsBuilt()) return;
  send(318, 21, UNIT_LIGHT_FLEET);
  send(317, 27, UNIT_LIGHT_FLEET);
}

// Before 1943: supply or a convoy toward New Zealand and its garrison, and
// the British light fleets of India gathered at 158.
void SouthPacificAndIndia() {
  // The convoy below is tried when no supply was sent; either one is enough to reinforce 263.
  const int32_t supply = wa::TakesOurSupply(263) ? Send(263, 230, UNIT_SUPPLY, 2) : 0;
  bool reinforce = supply >= 1;
  if (!reinforce) {
    reinforce = MoveTransportsBySea(PLAYER_UN, 228, 262, 20, false, 999, false, &gAiConvoyUnitList) != 0;
  }
  if (reinforce) {
    NationSend(263, 285, kUsNation, UNIT_LIGHT_FLEET, 2);
    SetAiGarrisonWant(263, UNIT_LIGHT_FLEET, 2);
    SetAiGarrisonWant(263, UNIT_SUPPLY, 8);
    AiFillGarrison(263, PLAYER_UN, PLAYER_JAP, 9);
  }
  if (Own(158) != PLAYER_UN) return;
  for (uint32_t from : {145u, 174u, 172u, 157u}) NationSend(158, from, kGreatBritain, UNIT_LIGHT_FLEET, 2);
  // Runs after the gathering, so fleets that have just reached 158 can be picked for 56.
  NationSend(56, 158, kGreatBritain, UNIT_LIGHT_FLEET, 2);
}

}  // namespace

void WaPacificDeployment() {
  if (gNations[kJapaneseNation].atWar[PLAYER_UN] == 0) return;
  // Must come before the AiReach call below, which reads what this fills.
  AiFillReachAll(284, PLAYER_JAP);
  gAiNationFilter = kUsNation;
  gAiTheatreFilter = kPacificTheatre;
  const uint32_t target = AiReach(284, PLAYER_JAP, UNIT_CARRIER_AIRGROUP) > 0 ? 295 : 285;
  for (uint32_t from : {318u, 317u, 296u}) Send(target, from, UNIT_CARRIER_FLEET, 4);
  // Follows the carrier moves, so the reload sees the carriers where they ended.
  AiReloadCarriers(PLAYER_UN);
  for (uint32_t from : {318u, 317u, 296u}) Send(295, from, UNIT_HEAVY_FLEET, 1);
  LightFleetsToTheTarget(target);
  Send(target, 296, UNIT_LIGHT_FLEET, 1);
  Send(314, 318, UNIT_SUBMARINE_FLEET, 8);
  Send(295, 294, UNIT_CARRIER_AIRGROUP, 1);
  Send(295, 296, UNIT_CARRIER_AIRGROUP, 1);
  Send(285, 295, UNIT_TACTICAL_BOMBER, 1);
  if (Own(63) == PLAYER_UN) {
    Send(285, 294, UNIT_TACTICAL_BOMBER, 1);
    Send(285, 296, UNIT_TACTICAL_BOMBER, 1);
  }
  // 1943 matches no branch: no fleets come home and no South Pacific step runs.
  if (gYear > 1944) {
    FleetsHomeFromEurope(0);
  } else if (gYear == 1944) {
    FleetsHomeFromEurope(kUsNation);
  } else if (gYear < 1943) {
    SouthPacificAndIndia();
  }
  gAiFocusArea = target;
}

void WaPacificWithdrawal() {
  if (IsPlayerOut(PLAYER_GER) != 0 || IsPlayerOut(PLAYER_JAP) == 0) return;
  for (uint32_t type : {UNIT_INFANTRY, UNIT_ARMOR, UNIT_TACTICAL_BOMBER, UNIT_FIGHTER, UNIT_HEAVY_BOMBER}) {
    // Two infantry stay in the theatre: of 5 counted, 3 are surplus, and of 2 or fewer none.
    const int32_t kept = type == UNIT_INFANTRY ? 2 : 0;
    const int32_t surplus = AiCountUnitsInTheatre(PLAYER_UN, type, kPacificTheatre) - kept;
    if (surplus > 0) WaRedeployFromPacific(type, surplus);
  }
}

void WaRedeployFromPacific(uint32_t type, int32_t n) {
  if (n < 1) return;
  const uint32_t home = Own(63) == PLAYER_UN ? 63 : 317;
  int32_t m = n;
  if (IsPlayerOut(PLAYER_JAP) != 0) {
    // With n of 3 each usable withdrawal source is asked for up to 6, and m is not reduced by what
    // they send. The four areas below then share one m of 6: if 241 sends 4, 295 is asked for 2.
    m = 2 * n;
    for (uint32_t i = 0; i < kWaWithdrawalSources.count; ++i) {
      if (AiPlanIdUsable(kWaWithdrawalSources, i)) Send(home, kWaWithdrawalSources.ids[i], type, m);
    }
  }
  for (uint32_t from : {241u, 295u, 293u, 285u}) {
    if (m <= 0) break;
    m -= Send(318, from, type, m);
  }
}
