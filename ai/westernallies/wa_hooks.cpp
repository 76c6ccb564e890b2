#include "ai/westernallies/wa_hooks.h"

namespace {

void NoSeaBalance() {}

constexpr WaPlanHooks kStandIns = {
    NoSeaBalance,  // WaPacificSeaBalance
};

}  // namespace

WaPlanHooks gWaPlanHooks = kStandIns;

void ResetWaPlanHooks() { gWaPlanHooks = kStandIns; }
