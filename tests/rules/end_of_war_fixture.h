#pragma once
// The small map of the game tests with recorders on what the end-of-war
// rules tell the interface and the network: videos, logged pop-ups, area,
// nation, unit and log-line sends. The map's sides are made two camps:
// Germany and Japan side 1, the Soviet Union, the Western Allies and China
// side 2, Neutral 6.

#include <string>
#include <vector>

#include "../game/small_map_fixture.h"
#include "message_texts.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/hooks/net_hooks.h"
#include "rules/war_end/victory_hooks.h"

struct EndOfWarLog {
  std::vector<std::vector<int32_t>> videos;  // kind, id, force
  std::vector<std::u16string> popups;        // ShowMessagePopupLogged
  std::vector<uint32_t> areasSent;
  std::vector<uint32_t> nationsSent;
  std::vector<uint32_t> unitsSent;           // NetBroadcastUnit
  std::vector<std::u16string> logLines;      // NetSendLogLine
  std::vector<uint32_t> redrawn;             // MarkAreaForRedraw
  uint32_t blocksSent = 0;                   // whole game-state block
};

inline EndOfWarLog gEndLog;

class EndOfWarMap : public SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    ResetInterfaceHooks();
    ResetNetHooks();
    ResetVictoryHooks();
    ClearMessages();
    gEndLog = EndOfWarLog{};
    gInterfaceHooks.TriggerEventVideo = [](int32_t k, int32_t id, int32_t f) {
      gEndLog.videos.push_back({k, id, f});
    };
    gInterfaceHooks.ShowMessagePopupLogged = [](const char16_t* t) { gEndLog.popups.emplace_back(t); };
    gNetHooks.NetSendAreaRecord = [](int32_t, uint32_t a, int32_t) { gEndLog.areasSent.push_back(a); };
    gNetHooks.NetSendNationRecord = [](uint32_t n) { gEndLog.nationsSent.push_back(n); };
    gNetHooks.NetBroadcastUnit = [](uint32_t u) { gEndLog.unitsSent.push_back(u); };
    gNetHooks.NetSendLogLine = [](const char16_t* t, uint32_t) { gEndLog.logLines.emplace_back(t); };
    gNetHooks.SendToAll = [](uint32_t type, uint32_t, const void*, uint32_t) {
      if (type == NET_MSG_GAME_STATE) ++gEndLog.blocksSent;
      return true;
    };
    gGameHooks.MarkAreaForRedraw = [](uint32_t a) { gEndLog.redrawn.push_back(a); };
    gAllyList[PLAYER_UN] = 2;
    gAllyList[PLAYER_CHI] = 2;
    gAllyList[PLAYER_NEU] = 6;
    gNationCount = 20;
    gNationPlayer[1] = PLAYER_GER;
    gNationPlayer[9] = PLAYER_UN;
    gPlayerList[PLAYER_SOV] = 8;
    gNations[8].controller = PLAYER_SOV;
    gNationPlayer[8] = PLAYER_SOV;
    gTurn = 10;
  }

  void TearDown() override {
    ClearMessages();
    gNetGameActive = 0;
    gNetHost = 0;
    ResetInterfaceHooks();
    ResetNetHooks();
    ResetVictoryHooks();
    SmallMap::TearDown();
  }

  static void Condition(uint32_t area, uint16_t kind, std::initializer_list<uint16_t> values, uint16_t extra = 0) {
    AreaRecord& a = gAreas[area];
    FrozenCondition& c = a.frozenConditions[a.frozenCount++];
    c = FrozenCondition{};
    c.kind = kind;
    c.extra = extra;
    uint32_t i = 0;
    for (uint16_t v : values) c.values[i++] = v;
  }
};
