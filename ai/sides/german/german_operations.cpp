/*
 * Binds Germany's operation table to its real functions. The steps call through the mutable
 * gGermanOperations, so a replaced entry takes effect at the next call, and a reset copies the
 * constant defaults back over all entries.
 */
#include "ai/sides/german/german_operations.h"

#include "ai/shared/assault/assault.h"
#include "ai/shared/attack/attack_force.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/naval/submarine_war.h"
#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/reach/reach_table.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/sea/naval_strike.h"
#include "ai/shared/sea/sea_control.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/shared/transport/transfers.h"
#include "ai/sides/german/german_fronts.h"
#include "ai/sides/german/german_operations73.h"
#include "game/state/area_status.h"
#include "rules/combat/battle_driver.h"
#include "rules/turn/main_loop.h"
#include "rules/war_end/surrender.h"

namespace {

// The entries are matched to the struct by position. AiRepairResources and AiRepairWreckedRail
// have the same signature, so swapping them would still compile.
constexpr GermanOperations kOperations = {
    AiStratMoveUnits,     AiStratTransferSurplus, GermanGatherPass,    AiAirborneDrop,       AiCombinedAssaultFromArea,
    AiStrikeEnemyPlayer,  AiEvacuateThreatenedArea, AiRepairResources, AiRepairWreckedRail,  AiHoldBuilds,
    RecomputeAreaStatus,  GermanNavalWar,         GermanWesternDefence,
};

}  // namespace

GermanOperations gGermanOperations = kOperations;

// Overwrites the whole table, including entries that were never replaced.
void ResetGermanOperations() { gGermanOperations = kOperations; }
