#pragma once
// The host's controls of a network game in the chat window: hold and resume,
// which machine plays which side, and each side's phase time limit. The
// chat window (the interface's screen 44) calls them through gNetHooks.

#include <cstdint>

// Whether every playing side (turn order positions 0..4) has a machine or the
// computer: a side whose machine is no longer connected is marked as nobody's
// (101) on the way; false when any side is nobody's.
bool NetPlayingSidesAssigned();
// Host: on hold (8) from running (0), or back to running when every playing
// side is assigned; the change is announced in the chat.
void ToggleNetHold();
// Host: a player button (90 + players-table index) only sends the table's
// ids; a side button (60 + side) gives the side to the player picked last
// (or back to the computer when that player has it already). A right click
// on a side button of a running game on hold sends the game again to the
// side's machine and restarts the phase.
void ChangeSideController(int32_t buttonId, uint32_t selectedPlayer, bool right);
// Host: the side's phase time limit in seconds (negative: none).
void EditTurnTimeLimit(uint32_t side, int32_t seconds);

void InstallNetChat();
