#pragma once
// The calls of the economy rules into network play and the user interface,
// which sit above the rules. Network play and the interface install their own
// functions at start-up, for example
//     gEconomyHooks.NetSendLogLine = NetSendLogLine;
// Until then each pointer holds a stand-in that behaves as outside a network
// game with no screen: nothing is sent, and a logged pop-up only writes its
// line to the message log. A pointer is never null: ResetEconomyHooks() puts
// every stand-in back.

#include <cstdint>

struct EconomyHooks {
  // A report line for the other machines' message lists, on behalf of player.
  void (*NetSendLogLine)(const char16_t* line, uint32_t player);
  // Picture k (0-2) of the last line sent.
  void (*NetSendLogIcon)(int32_t k, uint32_t picture, uint32_t player);
  // The area's record to the peers (target -1 = all).
  void (*NetSendAreaRecord)(int32_t target, uint32_t area, int32_t flag);
  // The message pop-up, its text also written to the message log.
  void (*ShowMessagePopupLogged)(const char16_t* text);
};

extern EconomyHooks gEconomyHooks;

void ResetEconomyHooks();

// Network message types the economy sends whole tables with.
inline constexpr uint32_t NET_MSG_STATE_BYTES = 63;   // subtype: offset in the game-state block
inline constexpr uint32_t NET_MSG_UNIT_TYPES = 65;    // the whole unit-type table

// Sends a byte range of the game-state block to all peers in a network game.
void SendGameStateBytes(const void* first, uint32_t size);

// A report line to the local message list, unless the viewing player plays
// with fog of war, is not on player's side and the connection is not lost.
// Returns the entry, -1 when not shown.
int32_t AddReportMessage(const char16_t* line, uint32_t player);

// Puts the economy rules into the game layer's hook tables: the factory
// multipliers, the grid resource draw and the neighbour reach of gGameHooks,
// and the rules script's research purchase.
void InstallEconomyHooks();
