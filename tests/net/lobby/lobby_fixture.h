#pragma once
// The lobby and chat operations as the program installs them (the network
// services into gNetHooks), over the session with a fake transport: what the
// session sends is read back from the fake as {target, type, subtype,
// payload}; the interface's calls are recorded.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/records/records.h"
#include "net/frame/net_services.h"
#include "net/lobby/net_lobby.h"
#include "net/session/net_session.h"
#include "net/turn/net_turn.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/lobby_settings.h"
#include "tests/net/session/fake_transport.h"

namespace lobby_test {

struct Message {
  uint32_t target;
  uint32_t type;
  uint32_t subtype;
  std::vector<uint8_t> payload;
};

struct Calls {
  int starts = 0;
  std::vector<std::u16string> chat;    // "sender|text" of AddChatLine
  std::vector<std::u16string> popups;
};
inline Calls gCalls;
// What the start of the game does on the host (the main menu's start).
inline void (*gOnStart)() = nullptr;

// Every message the installed senders passed on to the session (target 0:
// all), kept even when the session closes meanwhile.
struct Message;
inline std::vector<Message>& Recorded();
inline NetHooks gInstalled;

inline std::vector<Message>& Recorded() {
  static std::vector<Message> messages;
  return messages;
}

inline uint32_t Word(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

class LobbyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetNetHooks();
    ResetInterfaceHooks();
    InstallNetServices();
    fake_ = std::make_unique<FakeTransportScope>();
    Recorded().clear();
    gInstalled = gNetHooks;
    gNetHooks.SendToAll = [](uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
      const auto* p = static_cast<const uint8_t*>(data);
      Recorded().push_back({0, type, subtype, std::vector<uint8_t>(p, p + size)});
      return gInstalled.SendToAll(type, subtype, data, size);
    };
    gNetHooks.SendToPlayerId = [](uint32_t id, uint32_t type, uint32_t subtype, const void* data, uint32_t size) {
      const auto* p = static_cast<const uint8_t*>(data);
      Recorded().push_back({id, type, subtype, std::vector<uint8_t>(p, p + size)});
      return gInstalled.SendToPlayerId(id, type, subtype, data, size);
    };
    gCalls = Calls{};
    gOnStart = nullptr;
    gInterfaceHooks.StartOrLoadGame = [](int32_t) {
      ++gCalls.starts;
      if (gOnStart) gOnStart();
    };
    gInterfaceHooks.AddChatLine = [](const char16_t* sender, const char16_t* text) {
      gCalls.chat.push_back(std::u16string(sender) + u"|" + (text ? text : u""));
    };
    gInterfaceHooks.ShowMessagePopup = [](const char16_t* text) { gCalls.popups.emplace_back(text); };
    SetLobbyText(gNetSessionName, u"");
    SetLobbyText(gNetPlayerName, u"");
    SetLobbyText(gNetPassword, u"");
    gNetPort = 0;
    gNetGameActive = 0;
    gNetState = 0;
    gNetHost = 0;
    ClearNetGame();
    std::memset(gNetSyncStep, 0, sizeof gNetSyncStep);
    std::memset(gNetSyncAck, 0, sizeof gNetSyncAck);
    std::memset(gPlayerOrder, 0, sizeof gPlayerOrder);
    const uint32_t order[5] = {1, 2, 3, 4, 5};
    for (int i = 0; i < 5; ++i) gPlayerOrder[i] = order[i];
  }
  void TearDown() override {
    fake_.reset();
    SetLobbyText(gNetPlayerName, u"");
    SetLobbyText(gNetPassword, u"");
    ResetNetTurnControl();
    // The session's table keeps its entries past a session's end; the next
    // test's session starts from none.
    gNetSession.players.clear();
    gNetSession.playerCapacity = 0;
    gNetGameActive = 0;
    gNetState = 0;
    gNetHost = 0;
    ClearNetGame();
    ResetNetHooks();
    ResetInterfaceHooks();
  }

  FakeTransport* Fake() { return fake_->get(); }

  // A hosted session (the host is id 1) with the guests joined.
  void HostWith(std::initializer_list<std::pair<uint32_t, std::u16string>> guests) {
    SetLobbyText(gNetPlayerName, u"Chief");
    ASSERT_TRUE(gNetHooks.CreatePeer());
    ASSERT_TRUE(gNetHooks.HostNetworkGame());
    for (const auto& g : guests) Fake()->Join(g.first, g.second);
    Recorded().clear();
  }

  static std::vector<Message> Sent() { return Recorded(); }
  static void ClearSent() { Recorded().clear(); }
  std::vector<uint32_t> SentTypes() {
    std::vector<uint32_t> out;
    for (const Message& m : Sent()) out.push_back(m.type);
    return out;
  }
  static std::u16string Text(const std::vector<uint8_t>& payload) {
    std::u16string t(payload.size() / 2, 0);
    std::memcpy(t.data(), payload.data(), t.size() * 2);
    return std::u16string(t.c_str());
  }

  std::unique_ptr<FakeTransportScope> fake_;
};

}  // namespace lobby_test
