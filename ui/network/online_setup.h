#pragma once
// The online set-up screen (43): the lobby settings, hosting a game, looking
// for games and joining one found. The main menu's start opens it when the
// game kind is network. Hosting or joining moves on to the chat window (44).

#include <cstdint>

struct ListWidget;

// Row values.
inline constexpr int32_t SETUP_PORT = 1;
inline constexpr int32_t SETUP_GAME_NAME = 2;
inline constexpr int32_t SETUP_PASSWORD = 3;
inline constexpr int32_t SETUP_PLAYER_NAME = 4;
inline constexpr int32_t SETUP_HOST_ADDRESS = 5;
inline constexpr int32_t SETUP_JOIN_PORT = 6;
inline constexpr int32_t SETUP_JOIN_PASSWORD = 7;
inline constexpr int32_t SETUP_HOST = 8;
inline constexpr int32_t SETUP_SEARCH = 9;
inline constexpr int32_t SETUP_JOIN_FIRST = 100;  // + the found session's index
// Sessions a search lists at most.
inline constexpr int32_t SETUP_FOUND_MAX = 32;

inline constexpr uint32_t SETUP_PICTURE = 83000;  // "gui/tcpipsetup.bmp"

extern ListWidget gOnlineSetupList;

void BuildOnlineSetupScreen(int32_t screen);
void PaintOnlineSetup(int32_t screen, int32_t arg);
void CloseOnlineSetup(int32_t screen);

// Row actions.
void EditLobbySetting(int32_t value);
void SearchForGames(int32_t value);
void HostGameRow(int32_t value);
void JoinGameRow(int32_t value);
void ExitOnlineSetup(int32_t value);

// The screen's callbacks into the rules' screen callbacks.
void InstallOnlineSetupScreen();
// The screen's list and picture released (exit and tests).
void ResetOnlineSetup();
