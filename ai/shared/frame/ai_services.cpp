/*
 * Fills the hook tables by plain assignment: three entries are set here directly, and the four
 * Install calls leave the rest to their own modules. InstallCombatEstimate writes to gAiHooks too,
 * beside the turn entry set here.
 */
#include "ai/shared/frame/ai_services.h"

#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/frame/turn_entry.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/production/build_lists.h"
#include "ai/shared/production/computer_production.h"
#include "ai/shared/repair/repairs.h"
#include "rules/combat/combat_services.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/politics/political_event_hooks.h"

void InstallAiServices() {
  gAiHooks.AiTakeTurn = AiTakeTurn;
  gPoliticalEventHooks.AiPlaceUnits = AiPlaceUnits;
  gCombatServiceHooks.FlagUnitsInTakenArea = FlagUnitsInTakenArea;
  InstallCombatEstimate();
  InstallAiBuildLists();
  InstallComputerProduction();
  InstallAiRepairs();
}
