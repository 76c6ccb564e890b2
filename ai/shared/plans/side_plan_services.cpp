/*
 * Hands three of the side plans' helpers to the shared operations through gAiSidePlans and
 * registers eleven fixed id lists for the check against the map.
 */
#include "ai/shared/plans/side_plan_services.h"

#include "ai/shared/frame/side_plans.h"
#include "ai/shared/naval/submarine_war.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_helpers.h"

namespace {

constexpr uint16_t kHomeAreas[] = {67, 209, 114, 25, 344};
const AiPlanIdList kSideHomeAreas = {"side home areas", kHomeAreas, std::size(kHomeAreas), AiIdKind::Land};

}  // namespace

void InstallSidePlanServices() {
  gAiSidePlans.GermanClearCoreAreas = GermanClearCoreAreas;
  gAiSidePlans.AiClearWantsKeepMilitia = AiClearWantsKeepMilitia;
  gAiSidePlans.AiCoastalThreatWants = AiCoastalThreatWants;
  // Pointers are registered, not copies made here; each list is a namespace-scope object, so its
  // address holds for the whole run.
  for (const AiPlanIdList* list : {&kSideHomeAreas, &kAiCentralGroup, &kAiGermanCoreAreas, &kAiGermanClearingWalk,
                                   &kNavalWarTargetsA, &kNavalWarTargetsB, &kNavalWarBasesB, &kNavalWarTargetsC,
                                   &kNavalWarTargetsD, &kNavalWarBasesD, &kNavalWarTargetsE}) {
    AiRegisterPlanIdList(list);
  }
}
