#pragma once
// A network game on the small map against a fake session: this machine and
// two others in the players table, one millisecond clock the test drives,
// every message sent recorded, and the frame step of a wait replaced by one
// that moves the clock on and runs what the test scripts for it.
//
// Table: index 0 is the host (id 100), index 1 "Alice" (id 201), index 2
// "Bob" (id 202). Germany (1) is played by Alice, Japan (2) by the host;
// every other side by the host's computer opponent. Each phase may take
// 15 minutes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/screens.h"
#include "engine/wide.h"
#include "game/save/save_game.h"
#include "game/state/hooks.h"
#include "net/senders/net_senders.h"
#include "net/turn/net_turn.h"
#include "rules/combat/combat_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "tests/game/small_map_fixture.h"

namespace turn_test {

inline constexpr uint32_t kHostId = 100;
inline constexpr uint32_t kAliceId = 201;
inline constexpr uint32_t kBobId = 202;
inline constexpr uint32_t kAll = 0;  // the target of a message to all

struct Machine {
  uint32_t id;
  bool connected;
  bool isLocal;
  bool isHost;
  uint32_t lastHeard;
  std::u16string name;
};

struct Sent {
  uint32_t to;  // kAll or an id
  uint32_t type;
  uint32_t subtype;
  std::vector<uint8_t> payload;
};

inline std::vector<Machine> gTable;
inline std::vector<Sent> gSent;
inline std::vector<std::u16string> gPopups;
inline std::vector<uint32_t> gDestroyed;
inline std::vector<int32_t> gEndedPhases;  // ConfirmEndPhase codes
inline std::vector<int32_t> gLeft;         // LeaveNetworkGame codes
inline std::vector<std::u16string> gLocalQuestions;
inline int32_t gLocalAnswer = 1;
inline uint32_t gNow = 0;
inline uint32_t gWaitStepMs = 1000;
inline std::function<void()> gOnWait;  // run by each frame of a wait
inline int32_t gWaitFrames = 0;

inline void WaitStep(int32_t) {
  ++gWaitFrames;
  gNow += gWaitStepMs;
  if (gOnWait) gOnWait();
}

inline Machine& Entry(uint32_t id) {
  for (Machine& m : gTable) {
    if (m.id == id) return m;
  }
  return gTable.front();
}

// The (target, type) of every message sent, in order.
inline std::vector<std::pair<uint32_t, uint32_t>> Routes() {
  std::vector<std::pair<uint32_t, uint32_t>> out;
  for (const Sent& s : gSent) out.emplace_back(s.to, s.type);
  return out;
}

inline size_t CountType(uint32_t type) {
  size_t n = 0;
  for (const Sent& s : gSent) n += s.type == type ? 1 : 0;
  return n;
}

class TurnControl : public SmallMap {
 protected:
  void SetUp() override {
    SmallMap::SetUp();
    ResetNetHooks();
    ResetInterfaceHooks();
    ResetPoliticalEventHooks();
    ResetCombatHooks();
    ResetNetTurnControl();
    ClearMessages();
    gTable = {{kHostId, true, true, true, 0, u"Hans"},
              {kAliceId, true, false, false, 0, u"Alice"},
              {kBobId, true, false, false, 0, u"Bob"}};
    gSent.clear();
    gPopups.clear();
    gDestroyed.clear();
    gEndedPhases.clear();
    gLeft.clear();
    gLocalQuestions.clear();
    gLocalAnswer = 1;
    gNow = 1000;
    gWaitStepMs = 1000;
    gOnWait = nullptr;
    gWaitFrames = 0;
    gRunning = 1;
    gGameHooks.Milliseconds = [] { return gNow; };
    gNetWaitPump = WaitStep;
    InstallNetTurnControl();
    InstallFakeSession();

    gNetGameActive = 1;
    gNetHost = 1;
    gNetState = NET_STATE_RUNNING;
    gNetGameState = NetGameState{};
    NetGameState& n = gNetGameState;
    n.playerId[0] = kHostId;
    n.playerId[1] = kAliceId;
    n.playerId[2] = kBobId;
    for (uint32_t s = 1; s <= 6; ++s) {
      n.moveController[s] = NET_CONTROLLER_AI;
      n.productionController[s] = NET_CONTROLLER_AI;
      n.turnLimit[s] = NET_DEFAULT_TURN_LIMIT_MS;
    }
    Give(PLAYER_GER, 1);
    Give(PLAYER_JAP, 0);
    gCurrentPlayer = PLAYER_GER;
    gViewingPlayer = PLAYER_JAP;
    gPhase = PHASE_MOVEMENT;
    NetNoteRecordsKnownToAll();  // the start-up is over: every client holds the host's areas
  }

  void TearDown() override {
    gNetGameActive = 0;
    gNetHost = 0;
    gNetState = 0;
    gNetGameState = NetGameState{};
    for (uint32_t i = 0; i < NET_PLAYER_COPIES; ++i) gNetSyncStep[i] = gNetSyncAck[i] = 0;
    gNetStartedFromSave = 0;
    ResetNetTurnControl();
    gNetWaitPump = PumpFrame;
    ResetNetHooks();
    ResetInterfaceHooks();
    ResetPoliticalEventHooks();
    ResetCombatHooks();
    ResetSaveHooks();
    ClearMessages();
    gOnWait = nullptr;
    SmallMap::TearDown();
  }

  // The side is played (movement and production) by the machine at index.
  static void Give(uint32_t side, uint32_t index) {
    gNetGameState.moveController[side] = index;
    gNetGameState.productionController[side] = index;
    gNetGameState.sideHolderId[side] = index < NET_TABLE_ENTRIES ? gNetGameState.playerId[index] : 0;
  }

  // This machine becomes Alice, a client.
  static void BeAlice() {
    gNetHost = 0;
    for (Machine& m : gTable) m.isLocal = m.id == kAliceId;
  }

  static void InstallFakeSession() {
    gNetHooks.GetNetPlayerCount = [] { return static_cast<int32_t>(gTable.size()); };
    gNetHooks.GetNetPlayer = [](int32_t index, NetPlayerInfo* out) {
      if (index < 0 || index >= static_cast<int32_t>(gTable.size())) return false;
      const Machine& m = gTable[static_cast<size_t>(index)];
      *out = NetPlayerInfo{};
      out->id = m.id;
      out->connected = m.connected;
      out->isLocal = m.isLocal;
      out->isHost = m.isHost;
      out->lastHeard = m.lastHeard;
      WideCopyN(out->name, 194, m.name.c_str());
      return true;
    };
    gNetHooks.CountConnectedPlayers = [] {
      int32_t n = 0;
      for (const Machine& m : gTable) n += m.connected ? 1 : 0;
      return n;
    };
    gNetHooks.SendToAll = [](uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
      const auto* p = static_cast<const uint8_t*>(data);
      gSent.push_back({kAll, type, subtype, std::vector<uint8_t>(p, p + size)});
      return true;
    };
    gNetHooks.SendToPlayerId = [](uint32_t id, uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
      const auto* p = static_cast<const uint8_t*>(data);
      gSent.push_back({id, type, subtype, std::vector<uint8_t>(p, p + size)});
      return true;
    };
    // The senders of the areas and log lines are recorded as the messages
    // they send (the areas by players-table index).
    gNetHooks.NetSendAreasOfPlayer = [](int32_t target, uint32_t) {
      gSent.push_back({static_cast<uint32_t>(1000 + target), NET_MSG_AREA, 0, {}});
    };
    gNetHooks.NetSendLogLine = [](const char16_t* text, uint32_t) {
      const auto* p = reinterpret_cast<const uint8_t*>(text);
      gSent.push_back({kAll, NET_MSG_LOG_LINE, 0,
                       std::vector<uint8_t>(p, p + sizeof(char16_t) * (WideLength(text) + 1))});
    };
    gNetHooks.DestroyPeer = [](uint32_t id) {
      gDestroyed.push_back(id);
      Entry(id).connected = false;
    };
    gNetHooks.LeaveNetworkGame = [](int32_t code) { gLeft.push_back(code); };
    gInterfaceHooks.ShowMessagePopup = [](const char16_t* text) { gPopups.emplace_back(text); };
    gInterfaceHooks.ConfirmEndPhase = [](int32_t code) { gEndedPhases.push_back(code); };
    gInterfaceHooks.AskYesNo = [](const char16_t* text) {
      gLocalQuestions.emplace_back(text);
      return gLocalAnswer;
    };
  }
};

}  // namespace turn_test
