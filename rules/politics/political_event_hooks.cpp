#include "rules/politics/political_event_hooks.h"

#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "rules/combat/battle_outcome.h"
#include "rules/economy/production.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/politics/politics_util.h"
#include "rules/politics/vichy.h"
#include "rules/turn/message_log.h"
#include "rules/turn/replay_recorder.h"
#include "rules/war_end/surrender.h"

namespace {

void NoMessagePopup(const char16_t*) {}

bool NoMoveKnown(uint32_t, uint32_t, uint32_t, int32_t*, int32_t* budgetLeft, int32_t* interceptorTotal,
                 uint32_t, UnitPath*) {
  if (budgetLeft != nullptr) *budgetLeft = -999;
  if (interceptorTotal != nullptr) *interceptorTotal = 0;
  return false;
}

void PlainOwnerChange(uint32_t area, uint32_t owner, bool restore) {
  if (!politics::IsArea(area) || owner >= PLAYER_COUNT || gAreas[area].owner == owner) return;
  AreaRecord& a = gAreas[area];
  if (politics::IsSea(area)) return;
  const uint32_t old = a.owner;
  if (a.originalOwner == 0) a.originalOwner = static_cast<uint16_t>(old);
  a.owner = owner;
  ReplayAppendEvent(area, owner, old);
  if (restore && politics::IsNation(a.nation)) {
    gNations[a.nation].controller = owner;
    gNations[a.nation].originalController = owner;
  }
  CreateVichy();
  gNetHooks.NetSendAreaRecord(-1, area, 0);
  politics::SendPoliticalBlock();
  gGameHooks.RecomputeAreaStatus(0);
}

int32_t PlaceFreeUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n) {
  if (!politics::IsArea(to) || !politics::IsArea(from) || to == from) return 0;
  int32_t placed = 0;
  for (uint32_t u : politics::UnitsStandingIn(from)) {
    if (placed >= n) break;
    const UnitRecord& unit = gUnits[u];
    if (unit.owner != player || unit.type != type) continue;
    if (unit.link[1].container != 0 || unit.link[1].next != 0) continue;  // carried or carrying
    PlaceUnit(u, to, false, true);
    gGameHooks.NetSendUnitMove(u, to);
    ++placed;
  }
  return placed;
}

void NoRepair() {}

int32_t SpendBankedSupply(uint32_t player, int32_t n, uint32_t, int32_t) {
  if (player >= PLAYER_COUNT || n <= 0) return n > 0 ? n : 0;
  if (!PlayerHasAdvancedSupply(player) || gBankedSupply[player] < static_cast<uint32_t>(n)) return n;
  gBankedSupply[player] -= static_cast<uint32_t>(n);
  return 0;
}

int32_t LocalQuestion(const char16_t* text) { return gInterfaceHooks.AskYesNo(text); }

constexpr PoliticalEventHooks kStandIns = {
    AddMessage,       NoMessagePopup,     IsPlayerOut,    PlaceBuiltUnit,    NoMoveKnown,
    DestroySurroundedUnits, ChooseRetreatArea, PlainOwnerChange, PlaceFreeUnits, NoRepair,
    SpendBankedSupply, LocalQuestion,
};

}  // namespace

PoliticalEventHooks gPoliticalEventHooks = kStandIns;

void ResetPoliticalEventHooks() { gPoliticalEventHooks = kStandIns; }
