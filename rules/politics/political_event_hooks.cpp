#include "rules/politics/political_event_hooks.h"

#include "rules/turn/message_log.h"
#include "rules/economy/production.h"
#include "rules/war_end/surrender.h"

#include "game/records/ids.h"
#include "game/records/records.h"

namespace {

void NoMessagePopup(const char16_t*) {}

bool NoMoveKnown(uint32_t, uint32_t, uint32_t, int32_t*, int32_t* budgetLeft, int32_t* interceptorTotal,
                 uint32_t, UnitPath*) {
  if (budgetLeft != nullptr) *budgetLeft = -999;
  if (interceptorTotal != nullptr) *interceptorTotal = 0;
  return false;
}

}  // namespace

PoliticalEventHooks gPoliticalEventHooks = {
    AddMessage, NoMessagePopup, IsPlayerOut, PlaceBuiltUnit, NoMoveKnown,
};

void ResetPoliticalEventHooks() {
  gPoliticalEventHooks = PoliticalEventHooks{
      AddMessage, NoMessagePopup, IsPlayerOut, PlaceBuiltUnit, NoMoveKnown,
  };
}
