#include "ai/westernallies/wa_services.h"

#include "ai/shared/frame/side_plans.h"
#include "ai/westernallies/raids/carrier_raid.h"

void InstallWesternAlliedServices() { gAiSidePlans.WaCarrierAirRaid = WaCarrierAirRaid; }
