/*
 * Keeps the plan's hook table callable by starting and resetting it with entries that do nothing.
 */
#include "ai/westernallies/wa_hooks.h"

namespace {

void NoShipment() {}

constexpr WaPlanHooks kStandIns = {
    NoShipment,    // WaShipToJointTarget
};

}  // namespace

WaPlanHooks gWaPlanHooks = kStandIns;

void ResetWaPlanHooks() { gWaPlanHooks = kStandIns; }
