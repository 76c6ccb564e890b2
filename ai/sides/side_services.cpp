/*
 * Fills eight function pointers in gAiSidePlans, so that code holding only that table can reach
 * the Chinese, German, Soviet and Japanese scripts, the two defence chains and the German
 * gathering. The remaining calls hand each side's fixed chains and id lists to the plan table
 * registry. Nothing is played here: the scripts run only when something calls through the table.
 */
#include "ai/sides/side_services.h"

#include "ai/shared/frame/side_plans.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/sides/chinese/chinese_plan.h"
#include "ai/sides/german/german_defence_chain.h"
#include "ai/sides/german/german_fronts.h"
#include "ai/sides/german/german_gathering.h"
#include "ai/sides/german/german_openings.h"
#include "ai/sides/german/german_operations73.h"
#include "ai/sides/german/german_sea_control.h"
#include "ai/sides/german/german_turn_script.h"
#include "ai/sides/german/german_west_campaign.h"
#include "ai/sides/japanese/japanese_naval.h"
#include "ai/sides/japanese/japanese_offensive.h"
#include "ai/sides/japanese/japanese_opening.h"
#include "ai/sides/japanese/japanese_plan.h"
#include "ai/sides/japanese/japanese_sea_lanes.h"
#include "ai/sides/japanese/japanese_southern_front.h"
#include "ai/sides/soviet/soviet_defence_chain.h"
#include "ai/sides/soviet/soviet_fleet_far_east.h"
#include "ai/sides/soviet/soviet_fronts.h"
#include "ai/sides/soviet/soviet_moves.h"
#include "ai/sides/soviet/soviet_turn_script.h"

// Plain assignments, so whatever those eight slots held before is replaced. A call through one of
// them before this has run does not reach the functions named here.
void InstallSideScriptServices() {
  gAiSidePlans.ChineseTurnScript = ChineseTurnScript;
  gAiSidePlans.GermanDefenceChain = GermanDefenceChain;
  gAiSidePlans.SovietDefenceChain = SovietDefenceChain;
  gAiSidePlans.GermanGatherToArea = GermanGatherToArea;
  gAiSidePlans.SovietTurnScript = SovietTurnScript;
  gAiSidePlans.SovietTurnScriptVsWa = SovietTurnScriptVsWa;
  gAiSidePlans.JapaneseTurnScript = JapaneseTurnScript;
  // These two chains are globals visible through their headers and are registered by address. The
  // sides' other tables go through a Register function of their own, which can also reach lists
  // private to its source file, such as the Soviet fleet's seas and ports.
  AiRegisterPlanChain(&kGermanDefenceChain);
  AiRegisterPlanChain(&kSovietDefenceChain);
  RegisterChinesePlanTables();
  RegisterSovietFleetTables();
  RegisterSovietFrontTables();
  RegisterSovietMoveTables();
  gAiSidePlans.GermanTurnScript = GermanTurnScript;
  RegisterGermanOperations73Tables();
  RegisterGermanOpeningsTables();
  RegisterGermanTurnScriptTables();
  RegisterGermanSeaControlTables();
  RegisterGermanFrontTables();
  RegisterGermanWestCampaignTables();
  RegisterJapaneseChinaTables();
  RegisterJapaneseSouthernTables();
  RegisterJapaneseOffensiveTables();
  RegisterSovietScriptTables();
  RegisterJapaneseNavalTables();
  RegisterJapaneseSeaLaneTables();
  RegisterJapanesePlanTables();
}
