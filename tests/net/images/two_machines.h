#pragma once
// Two machines in one process: the unit and area tables of one machine are
// taken aside while the other's are in play, so that an image packed on one
// can be written on the other and the results compared byte for byte.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "rules/hooks/net_hooks.h"

struct MachineTables {
  std::vector<UnitRecord> units;
  std::vector<AreaRecord> areas;
  uint32_t unitCount = 0;
  uint32_t freeHead = 0;

  static MachineTables Take() {
    MachineTables t;
    t.units.assign(gUnits, gUnits + UNIT_SLOTS);
    t.areas.assign(gAreas, gAreas + AREA_SLOTS);
    t.unitCount = gUnitCount;
    t.freeHead = gUnitFreeHead;
    return t;
  }
  void Put() const {
    std::memcpy(gUnits, units.data(), sizeof gUnits);
    std::memcpy(gAreas, areas.data(), sizeof gAreas);
    gUnitCount = unitCount;
    gUnitFreeHead = freeHead;
  }
  // The tables in play are these, byte for byte.
  bool InPlay() const {
    return gUnitCount == unitCount && gUnitFreeHead == freeHead &&
           std::memcmp(gUnits, units.data(), sizeof gUnits) == 0 &&
           std::memcmp(gAreas, areas.data(), sizeof gAreas) == 0;
  }
};

// The messages the images send through gNetHooks: target -1 for all.
struct SentMessage {
  int64_t target;
  uint32_t type;
  uint32_t subtype;
  std::vector<uint8_t> payload;
};
inline std::vector<SentMessage> gSentMessages;

inline void InstallSendRecorder() {
  gSentMessages.clear();
  gNetHooks.SendToAll = [](uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    gSentMessages.push_back({-1, type, subtype, std::vector<uint8_t>(p, p + size)});
    return true;
  };
  gNetHooks.SendToPlayerId = [](uint32_t id, uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    gSentMessages.push_back({id, type, subtype, std::vector<uint8_t>(p, p + size)});
    return true;
  };
  // Two players in the table: index 0 is id 500, index 1 id 501.
  gNetHooks.GetNetPlayerCount = [] { return 2; };
  gNetHooks.GetNetPlayer = [](int32_t index, NetPlayerInfo* out) {
    if (index < 0 || index > 1) return false;
    *out = NetPlayerInfo{};
    out->id = 500 + static_cast<uint32_t>(index);
    out->connected = 1;
    return true;
  };
}
