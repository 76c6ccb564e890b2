#pragma once
// What the economy rules share: whole-table sends to the peers, the report
// line of the message list, and the installation of the economy in the game
// layer's hook tables. Lines, pictures and area records for the peers go
// through gNetHooks, logged pop-ups through gInterfaceHooks.

#include <cstdint>

// The economy sends whole tables as NET_MSG_STATE_BYTES (subtype: the offset
// in the game-state block) and NET_MSG_UNIT_TYPES.
#include "rules/hooks/net_messages.h"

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
