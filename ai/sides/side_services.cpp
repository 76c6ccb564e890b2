#include "ai/sides/side_services.h"

#include "ai/shared/frame/side_plans.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/sides/chinese/chinese_plan.h"
#include "ai/sides/german/german_defence_chain.h"
#include "ai/sides/german/german_gathering.h"
#include "ai/sides/japanese/japanese_naval.h"
#include "ai/sides/japanese/japanese_offensive.h"
#include "ai/sides/japanese/japanese_opening.h"
#include "ai/sides/japanese/japanese_plan.h"
#include "ai/sides/japanese/japanese_sea_lanes.h"
#include "ai/sides/japanese/japanese_southern_front.h"
#include "ai/sides/soviet/soviet_defence_chain.h"

void InstallSideScriptServices() {
  gAiSidePlans.ChineseTurnScript = ChineseTurnScript;
  gAiSidePlans.GermanDefenceChain = GermanDefenceChain;
  gAiSidePlans.SovietDefenceChain = SovietDefenceChain;
  gAiSidePlans.GermanGatherToArea = GermanGatherToArea;
  gAiSidePlans.JapaneseTurnScript = JapaneseTurnScript;
  AiRegisterPlanChain(&kGermanDefenceChain);
  AiRegisterPlanChain(&kSovietDefenceChain);
  RegisterChinesePlanTables();
  RegisterJapaneseChinaTables();
  RegisterJapaneseSouthernTables();
  RegisterJapaneseOffensiveTables();
  RegisterJapaneseNavalTables();
  RegisterJapaneseSeaLaneTables();
  RegisterJapanesePlanTables();
}
