/*
 * Fills the hook tables in one set sequence, interface first and network play last, by calling
 * each layer's own install function once.
 */
#include "main/program_services.h"

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/sides/side_services.h"
#include "ai/westernallies/wa_services.h"
#include "net/frame/net_services.h"
#include "ui/frame/ui_hooks.h"

void InstallProgramServices() {
  InstallInterfaceServices();
  InstallAiServices();
  InstallSidePlanServices();
  InstallSideScriptServices();
  InstallWesternAlliedServices();
  InstallNetServices();
}
