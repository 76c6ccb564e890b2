#include "rules/hooks/net_messages.h"

#include <cstddef>

#include "game/records/records.h"
#include "game/records/sync_records.h"
#include "game/records/unit_types.h"
#include "game/save/battle_state.h"

// The payload sizes of the table are the records that travel.
static_assert(sizeof(UnitSyncRecord) == NET_UNIT_IMAGE_BYTES);
static_assert(sizeof(AreaSyncRecord) == NET_AREA_IMAGE_BYTES);
static_assert(sizeof(GameStateBlock) == NET_GAME_STATE_BYTES);
static_assert(sizeof(UnitTypeTable) * UNIT_TYPE_SLOTS == NET_UNIT_TYPE_TABLE_BYTES);
static_assert(sizeof(NationRecord) + 4 == NET_NATION_BYTES);
static_assert(sizeof(BattleState) == NET_BATTLE_MAX_BYTES);
static_assert(sizeof(CombatEvent) == NET_BATTLE_EVENT_BYTES);
static_assert(NET_BATTLE_HEAD_BYTES + COMBAT_EVENT_SLOTS * NET_BATTLE_EVENT_BYTES == NET_BATTLE_MAX_BYTES);
static_assert(offsetof(GameStateBlock, nationPlayer) == NET_TABLE_100_OFFSET);
static_assert(sizeof(GameStateBlock::nationPlayer) == NET_TABLE_100_BYTES);

// The type-63 ranges are the blocks their senders send, and all fit.
static_assert(offsetof(GameStateBlock, neutralStatus) == kNetStateRanges[0].offset);
static_assert(offsetof(GameStateBlock, neutralTradeReceived) == kNetStateRanges[1].offset);
static_assert(sizeof(GameStateBlock::neutralTradeReceived) == kNetStateRanges[1].size);
static_assert(offsetof(GameStateBlock, slowProd) + offsetof(SlowProdTable, counter) == kNetStateRanges[2].offset);
static_assert(sizeof(SlowProdTable::counter) == kNetStateRanges[2].size);
static_assert(offsetof(GameStateBlock, lossCount) == kNetStateRanges[3].offset);
static_assert(sizeof(GameStateBlock::lossCount) + sizeof(GameStateBlock::repairCount) == kNetStateRanges[3].size);

namespace {

constexpr bool RangesFit() {
  for (const NetStateRange& r : kNetStateRanges) {
    if (!NetStateRangeFits(r.offset, r.size)) return false;
  }
  return true;
}
static_assert(RangesFit());

// The table is in type order, one entry a type, every type 1..65 that
// carries a message.
constexpr bool TableInOrder() {
  uint32_t last = 0;
  for (const NetMessageRule& rule : kNetMessageRules) {
    if (rule.type <= last || rule.type > NET_MSG_LAST) return false;
    last = rule.type;
  }
  return true;
}
static_assert(TableInOrder());

}  // namespace
