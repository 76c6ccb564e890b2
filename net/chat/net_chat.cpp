/*
 * Changes which machine plays a side, whether play is on hold and how long a phase may last,
 * working on gNetGameState and gNetState. The chat window reaches the three controls through
 * gNetHooks, filled by InstallNetChat, and each returns at once unless gNetHost is set. Hold,
 * resume and restart send their own messages, while a change of controller ends in
 * SendPlayerTable, which brings the player ids into the record before it goes out.
 * NetPlayingSidesAssigned stands before both ways back into play, so no phase restarts while a
 * playing side is nobody's.
 */
#include "net/chat/net_chat.h"

#include "engine/language.h"
#include "engine/printf.h"
#include "engine/screens.h"
#include "engine/wide.h"
#include "game/records/records.h"
#include "net/protocol/net_protocol.h"
#include "net/turn/net_turn.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/lobby_settings.h"
#include "rules/turn/main_loop.h"

namespace {

constexpr int32_t kGameBarScreen = 8;
constexpr int32_t kChatScreen = 44;
constexpr uint32_t kPlayingPositions = 5;
// The largest number of seconds whose milliseconds fit 32 bits: 4294967295 / 1000 = 4294967, which
// EditTurnTimeLimit turns into at most 4294967000 without wrapping.
constexpr uint32_t kLimitSeconds = UINT32_MAX / 1000;

bool ReadEntry(int32_t index, NetPlayerInfo* out) {
  gNetHooks.LockNetSession();
  const bool known = gNetHooks.GetNetPlayer(index, out);
  gNetHooks.UnlockNetSession();
  return known;
}

bool EntryConnected(uint32_t index, NetPlayerInfo* out) {
  if (index >= NET_TABLE_PLAYERS || static_cast<int32_t>(index) >= gNetHooks.GetNetPlayerCount()) return false;
  return ReadEntry(static_cast<int32_t>(index), out) && out->connected != 0;
}

// Announces a text of this machine in the chat: its own log and all peers.
void Announce(const char16_t* text) {
  gInterfaceHooks.AddChatLine(gNetPlayerName, text);
  // The size includes the terminating zero: a text of 5 characters goes out as 2 * 6 = 12 bytes.
  const uint32_t bytes = static_cast<uint32_t>(sizeof(char16_t) * (WideLength(text) + 1));
  gNetHooks.SendToAll(NET_MSG_CHAT, 0, text, bytes);
}

void SendTurnRecord() {
  const NetGameStateRecord record = NetTurnRecord();
  gNetHooks.SendToAll(NET_MSG_TURN_STATE, 0, &record, sizeof record);
}

void Redraw() {
  RefreshScreen(kChatScreen, false);
  gMapDirty = 1;
}

void ChangeSideHook(int32_t buttonId, uint32_t selectedPlayer, int32_t right) {
  ChangeSideController(buttonId, selectedPlayer, right != 0);
}

// The whole table's ids into the record and the copies, sent to all.
void SendPlayerTable() {
  const int32_t n = gNetHooks.GetNetPlayerCount();
  const int32_t players = n < static_cast<int32_t>(NET_TABLE_PLAYERS) ? n : static_cast<int32_t>(NET_TABLE_PLAYERS);
  for (int32_t i = 0; i < players; ++i) {
    NetPlayerInfo entry{};
    // An entry that cannot be read keeps the id and copy it had before.
    if (!ReadEntry(i, &entry)) continue;
    gNetPlayerCopies[i] = entry;
    gNetGameState.playerId[i] = entry.id;
  }
  SendTurnRecord();
  Redraw();
}

// A right click on a side on hold: the game goes again to the side's machine
// and the phase restarts; the game stays in state 9 until that machine has
// confirmed.
void RestartPlayer(uint32_t side) {
  if (!NetPlayingSidesAssigned()) {
    gInterfaceHooks.ShowMessagePopup(u"@4281@Can not resume play with unassigned players.");
    return;
  }
  for (uint32_t i = 0; i < NET_PLAYER_COPIES; ++i) {
    gNetSyncStep[i] = 0;
    gNetSyncAck[i] = 0;
  }
  gNetState = NET_STATE_RESENDING;
  gNetHooks.NetSendSavedGame(static_cast<int32_t>(gNetGameState.moveController[side]), 1, 0);
  gNetGameState.controllerId = NetControllerIdOf(gNetGameState.side, false);
  SendTurnRecord();
  gNetHooks.SendToAll(NET_MSG_RESUME, 0, nullptr, 0);
  gNetHooks.NetNextPhase(gNetGameState.phase);
  // The phase start runs the game again; the resend keeps it waiting for
  // the machine's confirmation.
  if (gNetGameActive != 0) gNetState = NET_STATE_RESENDING;
  Redraw();
}

}  // namespace

bool NetPlayingSidesAssigned() {
  bool assigned = true;
  for (uint32_t position = 0; position < kPlayingPositions; ++position) {
    const uint32_t side = PlayerInOrder(position);
    if (side == 0 || side >= NET_TABLE_PLAYERS) continue;
    uint32_t& controller = gNetGameState.moveController[side];
    NetPlayerInfo entry{};
    // A value below NET_TABLE_PLAYERS is a table index whose connection can be checked; the
    // special codes skip this test. The write goes through the reference, so the record itself
    // changes.
    if (controller < NET_TABLE_PLAYERS && !EntryConnected(controller, &entry)) controller = NET_CONTROLLER_NOBODY;
    if (controller == NET_CONTROLLER_NOBODY) assigned = false;
  }
  return assigned;
}

void ToggleNetHold() {
  if (gNetHost == 0) return;
  if (gNetState == NET_STATE_RUNNING) {
    Announce(ResolveTextId(gLanguageTable, u"@2104@The game has been put on hold.", true));
    gNetState = NET_STATE_HOLD;
    gNetHooks.SendToAll(NET_MSG_HOLD, 0, nullptr, 0);
  } else if (gNetState == NET_STATE_HOLD) {
    if (!NetPlayingSidesAssigned()) {
      gInterfaceHooks.ShowMessagePopup(u"@4282@Can not resume play with unassigned players.");
    } else {
      char16_t text[FORMAT_BUFFER_SIZE];
      FormatN(FORMAT_BUFFER_SIZE, text, u"@2105@Game play is now resuming.");
      gNetState = NET_STATE_RUNNING;
      gNetHooks.NetNextPhase(gNetGameState.phase);
      Announce(text);
      gNetHooks.SendToAll(NET_MSG_RESUME, 0, nullptr, 0);
    }
  } else {
    return;
  }
  RefreshScreen(kGameBarScreen, false);
  Redraw();
}

void ChangeSideController(int32_t buttonId, uint32_t selectedPlayer, bool right) {
  if (gNetHost == 0) return;
  const bool running = gNetGameActive != 0;
  if (buttonId < 90) {
    // Button 63 gives side 3, while 60 gives 0 and returns without sending the table.
    const int32_t side = buttonId - 60;
    if (side < 1 || side >= static_cast<int32_t>(NET_TABLE_PLAYERS)) return;
    const uint32_t s = static_cast<uint32_t>(side);
    // In an active game that is not on hold a right click changes no controller but still sends
    // the table; before the game is active it acts like a left click.
    if (right && running) {
      if (gNetState == NET_STATE_HOLD) {
        RestartPlayer(s);
        return;
      }
    } else {
      NetPlayerInfo entry{};
      if (EntryConnected(selectedPlayer, &entry)) {
        if (gNetGameState.moveController[s] == selectedPlayer) {
          gNetGameState.moveController[s] = NET_CONTROLLER_AI;
        } else {
          // Taking a side also moves its production and records the holder's id; giving it back to
          // the computer changes moveController alone.
          gNetGameState.moveController[s] = selectedPlayer;
          gNetGameState.productionController[s] = selectedPlayer;
          gNetGameState.sideHolderId[s] = entry.id;
        }
      }
    }
  }
  SendPlayerTable();
}

void EditTurnTimeLimit(uint32_t side, int32_t seconds) {
  if (gNetHost == 0 || side < 1 || side >= NET_TABLE_PLAYERS) return;
  const uint32_t s = seconds < 0 ? 0 : static_cast<uint32_t>(seconds);
  // The clamp must come before the multiplication. 90 seconds are stored as 90000, and a negative
  // entry as 0.
  gNetGameState.turnLimit[side] = (s > kLimitSeconds ? kLimitSeconds : s) * 1000;
  Redraw();
}

void InstallNetChat() {
  gNetHooks.ToggleNetHold = ToggleNetHold;
  gNetHooks.ChangeSideController = ChangeSideHook;
  gNetHooks.EditTurnTimeLimit = EditTurnTimeLimit;
}
