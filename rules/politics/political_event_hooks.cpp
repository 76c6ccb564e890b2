/*
 * Fills the politics rules' call table with working defaults, so that calls through it are valid
 * before other parts install their functions. Some entries are the rules' own functions, others
 * small local substitutes.
 */
#include "rules/politics/political_event_hooks.h"

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "rules/combat/battle_outcome.h"
#include "rules/combat/capture.h"
#include "rules/combat/repair.h"
#include "rules/economy/production.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/movement/supply_spending.h"
#include "rules/politics/politics_util.h"
#include "rules/turn/message_log.h"
#include "rules/war_end/surrender.h"

namespace {

void NoMessagePopup(const char16_t*) {}

bool NoMoveKnown(uint32_t, uint32_t, uint32_t, int32_t*, int32_t* budgetLeft, int32_t* interceptorTotal,
                 uint32_t, UnitPath*) {
  if (budgetLeft != nullptr) *budgetLeft = -999;
  if (interceptorTotal != nullptr) *interceptorTotal = 0;
  return false;
}

int32_t PlaceFreeUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n) {
  if (!politics::IsArea(to) || !politics::IsArea(from) || to == from) return 0;
  int32_t placed = 0;
  for (uint32_t u : politics::UnitsStandingIn(from)) {
    if (placed >= n) break;
    const UnitRecord& unit = gUnits[u];
    if (unit.owner != player || unit.type != type) continue;
    // Moving a carrier or its cargo alone would split the group, so only units with both links
    // empty are taken and counted toward n.
    if (unit.link[1].container != 0 || unit.link[1].next != 0) continue;  // carried or carrying
    PlaceUnit(u, to, false, true);
    // Each placement is also sent out, unit by unit, to keep the other machines in step.
    gGameHooks.NetSendUnitMove(u, to);
    ++placed;
  }
  return placed;
}

int32_t LocalQuestion(const char16_t* text) { return gInterfaceHooks.AskYesNo(text); }

// The entries are matched by position, so they must follow the field order of PoliticalEventHooks.
// Being a constant, the table is ready before any start-up code installs a hook.
constexpr PoliticalEventHooks kStandIns = {
    AddMessage,       NoMessagePopup,     IsPlayerOut,    PlaceBuiltUnit,    NoMoveKnown,
    DestroySurroundedUnits, ChooseRetreatArea, ChangeAreaOwner, PlaceFreeUnits, SendDamagedUnitsToRepair,
    SpendSupplies,    LocalQuestion,
};

}  // namespace

PoliticalEventHooks gPoliticalEventHooks = kStandIns;

void ResetPoliticalEventHooks() { gPoliticalEventHooks = kStandIns; }
