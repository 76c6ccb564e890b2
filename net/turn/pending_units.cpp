/*
 * Sends a client's queued moved units to the host through the sync hook, taking the session lock
 * separately for each entry. Sent slots are zeroed in place and only the tail is trimmed, so
 * waiting entries keep their index.
 */
#include "net/turn/pending_units.h"

#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/hooks.h"
#include "rules/hooks/net_hooks.h"

namespace {

constexpr uint32_t kFlushEveryMs = 2000;
uint32_t gNextFlush = 0;
bool gFlushed = false;

// The signed difference survives the clock's wrap: now 5 and t 0xFFFFFFFB give 10, so t is
// reached.
bool Reached(uint32_t now, uint32_t t) { return static_cast<int32_t>(now - t) >= 0; }

bool Sendable(uint32_t unit) {
  return unit >= 1 && unit < gUnitCount && unit < UNIT_SLOTS && unit != gSelection.heldUnit &&
         gUnits[unit].type >= 1 && gUnits[unit].type <= 21;
}

}  // namespace

void NetFlushPendingUnits(int32_t force) {
  if (gNetGameActive == 0 || gNetHost) return;
  const uint32_t now = gGameHooks.Milliseconds();
  if (force == 0 && gFlushed && !Reached(now, gNextFlush)) return;
  // Returning before the flush time moves lets the next call try again at once.
  if (gNetState != 0) return;
  gNextFlush = now + kFlushEveryMs;
  gFlushed = true;
  PendingNetUnits& queue = gPendingNetUnits;
  const uint32_t count = queue.count < PENDING_NET_UNITS ? queue.count : PENDING_NET_UNITS;
  uint32_t kept = 0;
  for (uint32_t i = 0; i < count; ++i) {
    gNetHooks.LockNetSession();
    PendingNetUnit& entry = queue.entries[i];
    if (entry.unit != 0) {
      if (Sendable(entry.unit) && force == 0 && !Reached(now, entry.due)) {
        // One past the last waiting entry; zeroed slots below it stay and are skipped.
        kept = i + 1;
      } else if (entry.unit == gSelection.heldUnit) {
        kept = i + 1;  // still in the hand: sent once it is put down
      } else {
        if (Sendable(entry.unit)) gGameHooks.NetSyncUnit(entry.unit);
        entry.unit = 0;
      }
    }
    gNetHooks.UnlockNetSession();
  }
  queue.count = kept;
}

void ResetPendingUnitFlush() {
  gNextFlush = 0;
  gFlushed = false;
}
