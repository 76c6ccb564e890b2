#pragma once
// The war-end screen (screen 23): when the rules find that the war has
// ended, a picture chosen by the winner and the level of victory, the
// winner's chip twice, the war-end line, a picture of the winning side and
// both sides' scores. From it the player looks at the map, plays on (once,
// or as the post-war game of the Soviet Union against the Western Allies
// once Germany and Japan are out) or leaves for the main menu.

#include <cstdint>

struct ListWidget;

extern ListWidget gVictoryList;
// The backdrop and the side picture (texture numbers, 0 none) with the code
// and the side they were loaded for.
extern int32_t gVictoryBackdrop;
extern int32_t gVictoryBackdropCode;
extern int32_t gVictoryPicture;
extern uint32_t gVictoryPictureSide;

// Row values.
inline constexpr int32_t VICTORY_VIEW_MAP = 1;
inline constexpr int32_t VICTORY_HEADLINE = 4;

// The winner's player: the Western Allies for the Allied side, else the
// Soviet Union under the post-war alignment, else Germany.
uint32_t VictoryWinner();
// The backdrop's code: 10 a draw, 1 Germany, 3 the Soviet Union, 4 the
// Western Allies with British Graphics, 11 without.
int32_t VictoryBackdropCode();

// Screen callbacks.
void BuildVictoryScreen(int32_t screen);
void PaintVictoryScreen(int32_t screen, int32_t level);
void CloseVictoryScreen(int32_t screen);
// Row callbacks.
void ExitVictoryScreen(int32_t value);
void ViewMapFromVictory(int32_t value);

// Fills screen 23's callbacks.
void InstallVictoryScreen();
// Frees the list and the pictures (exit and tests).
void ResetVictoryScreen();
