/*
 * Connects the Western Allied plan to the shared computer opponent. It points three gAiSidePlans
 * entries at the plan's own functions, then has each group of steps register its tables.
 */
#include "ai/westernallies/wa_services.h"

#include "ai/shared/frame/side_plans.h"
#include "ai/westernallies/land/front_steps.h"
#include "ai/westernallies/land/land_steps.h"
#include "ai/westernallies/landing/landing_plan.h"
#include "ai/westernallies/pacific/pacific_tables.h"
#include "ai/westernallies/raids/carrier_raid.h"
#include "ai/westernallies/script/wa_turn_script.h"
#include "ai/westernallies/soviet/war_vs_soviet.h"
#include "ai/westernallies/support/europe_support.h"
#include "ai/westernallies/wa_tables.h"

void InstallWesternAlliedServices() {
  gAiSidePlans.WaCarrierAirRaid = WaCarrierAirRaid;
  gAiSidePlans.WaTurnScript = WaTurnScript;
  gAiSidePlans.WaTurnScriptVsSoviet = WaTurnScriptVsSoviet;
  // The calls from here on only register tables, and none of them touches the three entries set
  // above.
  WaRegisterPlanTables();
  WaRegisterLandingTables();
  WaRegisterEuropeSupportTables();
  WaRegisterSovietWarTables();
  WaRegisterPacificTables();
  WaRegisterLandStepTables();
  WaRegisterFrontStepTables();
  WaRegisterScriptTables();
}
