#include "ai/sides/japanese/japanese_operations.h"

#include <algorithm>

#include "ai/shared/assault/assault.h"
#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/frame/turn_entry.h"
#include "ai/shared/front/regroup.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/landing/sea_invasion.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/production/computer_production.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/scratch/turn_scratch.h"
#include "ai/shared/sea/naval_strike.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/theatres/theatres.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/shared/transport/transfers.h"
#include "ai/shared/transport/transport_tasks.h"
#include "engine/random.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/combat/battle_driver.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/transport.h"

namespace {

int32_t Convoy(uint32_t player, uint32_t from, uint32_t to, int32_t need, bool returnLeg, int32_t maxDistance,
               bool ignoreUsed) {
  return MoveTransportsBySea(player, from, to, need, returnLeg, maxDistance, ignoreUsed, nullptr);
}

void ClearKeys() {
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    UnitRecord& u = gUnits[id];
    if (u.owner == PLAYER_JAP && u.type == UNIT_TRANSPORT_FLEET) u.convoyRoute = 0;
  }
}

int32_t MainDraw(int32_t n) { return RandomBelow(gRandom, n); }

void Cancel(uint32_t unit) {
  const uint32_t area = gUnits[unit].buildArea;
  if (IsMapArea(area)) {
    gAreas[area].resPool += static_cast<uint32_t>(std::max(0, BuildRefund(unit)));
    gNetHooks.NetSendAreaRecord(-1, area, 0);
  }
  DeleteUnit(unit, true, false);
}

constexpr JapaneseOperations kOperations = {
    AiSendUnits,
    AiFlyUnits,
    AiDeployToSeaArea,
    AiAirborneDrop,
    AiRepairResources,
    AiBombInstallations,
    AiAmphibiousTransfer,
    AiAdvanceForces,
    AiStratTransferForces,
    AiTakeBackMoves,
    AttackArea,
    AiClearSeaArea,
    EstimateCombat,
    AiAirNavalStrike,
    AiStrikeEnemyPlayer,
    Convoy,
    ClearConvoyRoutes,
    ClearKeys,
    AiNearestUsableSeaArea,
    AiSeaNeighbourToward,
    UpdateSupplyNetwork,
    AiReleaseAllTransports,
    AiHasAdjacentLandForces,
    AiFillReachOfType,
    AiFillReachAll,
    AiSeasonsToVictoryDate,
    MainDraw,
    AiComputeGarrisonNeeds,
    AiComputeAllGarrisonNeeds,
    AiFillGarrison,
    AiFillGarrisonAnyDistance,
    AiDoubleGarrisonWant,
    AiGarrisonPartisanAreas,
    AiFillTheatreGarrisons,
    AiInitUnitTheatresJapan,
    AiRepairPass,
    AiReloadCarriers,
    AiReturnUnits,
    AiReinforceJointTarget,
    AiEndOfTurnCleanup,
    Cancel,
};

}  // namespace

JapaneseOperations gJapaneseOperations = kOperations;

void ResetJapaneseOperations() { gJapaneseOperations = kOperations; }

uint32_t JapaneseAreaOwner(uint32_t area) { return IsMapArea(area) ? gAreas[area].owner : 0; }

bool JapaneseIsSea(uint32_t area) { return IsMapArea(area) && gAreas[area].kind == AREA_KIND_SEA; }

int32_t JapaneseUnitCount(uint32_t area, uint32_t type, uint32_t player) {
  if (!IsMapArea(area) || type >= UNIT_TYPE_SLOTS || player >= PLAYER_COUNT) return 0;
  return gAreas[area].unitCount[type][player];
}

bool JapanAtWarWithWa() { return gNations[AI_NATION_JAPAN].atWar[PLAYER_UN] != 0; }

bool SovietAtWarWithJapan() { return gNations[AI_NATION_SOVIET].atWar[PLAYER_JAP] != 0; }

bool SovietAtWarWithGermany() { return gNations[AI_NATION_SOVIET].atWar[PLAYER_GER] != 0; }

uint32_t JapanesePosture() { return gAiPosture[PLAYER_JAP]; }

void JapaneseAddWant(uint32_t area, uint32_t type, int32_t n) {
  if (IsMapArea(area) && type < AI_GARRISON_WORDS) gAiGarrisonTable[area].words[type] += n;
}

void JapaneseSetWant(uint32_t area, uint32_t type, int32_t n) {
  if (IsMapArea(area) && type < AI_GARRISON_WORDS) gAiGarrisonTable[area].words[type] = n;
}

int32_t JapaneseWant(uint32_t area, uint32_t type) {
  return IsMapArea(area) && type < AI_GARRISON_WORDS ? gAiGarrisonTable[area].words[type] : 0;
}

void JapaneseAttack(uint32_t area, uint32_t defender, uint32_t kind, bool opensWar) {
  if (!IsMapArea(area) || defender == PLAYER_JAP || defender == PLAYER_NONE || defender >= PLAYER_COUNT) return;
  const AreaRecord& a = gAreas[area];
  // On land the defender holds the area; at sea it has units there.
  if (a.kind == AREA_KIND_SEA ? a.unitCount[0][defender] < 1 : a.owner != defender) return;
  const bool atWar = gNations[AI_NATION_JAPAN].atWar[defender] != 0;
  if (!atWar && !(opensWar && defender == PLAYER_UN)) return;
  gJapaneseOperations.AttackArea(area, PLAYER_JAP, defender, kind);
}
