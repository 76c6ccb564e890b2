#include "rules/political_event_hooks.h"

#include "rules/message_log.h"
#include "rules/production.h"

#include "game/ids.h"
#include "game/records.h"

namespace {

void NoMessagePopup(const char16_t*) {}

uint8_t PlayerOutMark(uint32_t player) {
  if (player == 0 || player >= PLAYER_COUNT) return 0;
  return gPlayerOut[player];
}

bool NoMoveKnown(uint32_t, uint32_t, uint32_t, int32_t*, int32_t* budgetLeft, int32_t* interceptorTotal,
                 uint32_t, UnitPath*) {
  if (budgetLeft != nullptr) *budgetLeft = -999;
  if (interceptorTotal != nullptr) *interceptorTotal = 0;
  return false;
}

}  // namespace

PoliticalEventHooks gPoliticalEventHooks = {
    AddMessage, NoMessagePopup, PlayerOutMark, PlaceBuiltUnit, NoMoveKnown,
};

void ResetPoliticalEventHooks() {
  gPoliticalEventHooks = PoliticalEventHooks{
      AddMessage, NoMessagePopup, PlayerOutMark, PlaceBuiltUnit, NoMoveKnown,
  };
}
