#pragma once
// A cleared world for the politics tests: unit types, areas made as a test
// needs them (any id up to 499, so the rules' fixed area ids can be used),
// the program's own stand-ins, and recorders on what the rules tell the
// interface and the network: messages, log lines, videos, questions, nation,
// area and unit sends and political block sends.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "game/state/area_status.h"
#include "game/save/political_event.h"
#include "rules/economy/economy_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/message_log.h"
#include "tests/game/game_fixture.h"

inline std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(static_cast<char>(c));
  return out;
}

struct PoliticsLog {
  std::vector<std::string> messages;     // event message list
  std::vector<std::string> logLines;     // NetSendLogLine
  std::vector<std::string> questions;    // AskYesNoNetworked
  std::vector<std::string> popups;       // ShowMessagePopupLogged
  std::vector<std::vector<int32_t>> videos;
  std::vector<uint32_t> nationsSent;
  std::vector<uint32_t> areasSent;
  std::vector<uint32_t> unitsSent;       // NetBroadcastUnit
  uint32_t blocksSent = 0;               // political blocks (message 63 from the neutral table)
  uint32_t unitTablesSent = 0;           // message 65
  int32_t answer = 1;                    // the answer to every question
};

inline PoliticsLog gPolLog;

class PoliticsWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGameTables();
    ClearPoliticalEvents();
    ClearMessages();
    InstallRecordingHooks();
    InstallUnitTypes();
    gGameHooks.RecomputeAreaStatus = RecomputeAreaStatus;  // the area counts are read by the rules
    ResetPoliticalEventHooks();
    ResetTurnHooks();
    ResetInterfaceHooks();
    ResetNetHooks();
    gPolLog = PoliticsLog{};
    gPoliticalEventHooks.AddMessage = [](const char16_t* t) {
      gPolLog.messages.push_back(Narrow(t));
      return static_cast<int32_t>(gPolLog.messages.size()) - 1;
    };
    gPoliticalEventHooks.AskYesNoNetworked = [](const char16_t* t) {
      gPolLog.questions.push_back(Narrow(t));
      return gPolLog.answer;
    };
    gInterfaceHooks.TriggerEventVideo = [](int32_t k, int32_t id, int32_t f) { gPolLog.videos.push_back({k, id, f}); };
    gInterfaceHooks.ShowMessagePopupLogged = [](const char16_t* t) { gPolLog.popups.push_back(Narrow(t)); };
    gNetHooks.NetSendNationRecord = [](uint32_t n) { gPolLog.nationsSent.push_back(n); };
    gNetHooks.NetSendAreaRecord = [](int32_t, uint32_t a, int32_t) { gPolLog.areasSent.push_back(a); };
    gNetHooks.NetBroadcastUnit = [](uint32_t u) { gPolLog.unitsSent.push_back(u); };
    gNetHooks.NetSendLogLine = [](const char16_t* t, uint32_t) { gPolLog.logLines.push_back(Narrow(t)); };
    gNetHooks.SendToAll = [](uint32_t type, uint32_t offset, const void*, uint32_t) {
      if (type == NET_MSG_STATE_BYTES && offset == offsetof(GameStateBlock, neutralStatus)) ++gPolLog.blocksSent;
      if (type == NET_MSG_UNIT_TYPES) ++gPolLog.unitTablesSent;
      return true;
    };
    gNetGameActive = 1;  // the senders run, into the recorders
    gAreaCount = 500;
    // The sides of the scenarios: the Axis 1, the Allies 2.
    SetStandardSides();
    gAllyList[PLAYER_UN] = 2;
    gAllyList[PLAYER_CHI] = 2;
    gAllyList[PLAYER_NEU] = 6;
    for (uint32_t p = 1; p < PLAYER_COUNT; ++p) {
      gPlayerList[p] = p == PLAYER_UN ? 37 : (p == PLAYER_SOV ? 8 : p);
      gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
    }
    gNations[1].controller = PLAYER_GER;
    gNations[2].controller = PLAYER_JAP;
    gNations[8].controller = PLAYER_SOV;
    gNations[10].controller = PLAYER_UN;
    gNations[37].controller = PLAYER_UN;
    gNations[13].controller = PLAYER_CHI;
    gYear = 1941;
    gMonth = 7;
    gTurn = 5;
  }

  void TearDown() override {
    gNetGameActive = 0;
    ClearMessages();
    ClearPoliticalEvents();
    ResetPoliticalEventHooks();
    ResetTurnHooks();
    ResetInterfaceHooks();
    ResetNetHooks();
    ResetGameHooks();
  }

  static void Land(uint32_t id, uint32_t owner, uint32_t nation, std::initializer_list<int16_t> neighbours = {}) {
    MakeArea(id, owner, 2, nation);
    SetNeighbours(id, neighbours);
  }
  static void Sea(uint32_t id, std::initializer_list<int16_t> neighbours = {}) {
    MakeArea(id, PLAYER_NONE, AREA_KIND_SEA, 0);
    SetNeighbours(id, neighbours);
  }

  static uint32_t Make(uint32_t type, uint32_t owner, uint32_t area, uint32_t nation) {
    const uint32_t id = AllocUnit(owner, type);
    EXPECT_NE(id, 0u);
    gUnits[id].nation = nation;
    PlaceUnit(id, area, true, true);
    return id;
  }

  static bool Alive(uint32_t unit) { return IsLiveUnit(unit); }

  static bool Said(const std::string& text) {
    for (const std::string& m : gPolLog.messages) {
      if (m == text) return true;
    }
    return false;
  }
};
