#pragma once
// The save screen (37) and the load screen (38): one builder and one painter
// for both. They list the saved games of the current kind in the save
// folder, sortable by name or date, with a preview of the chosen game read
// from its file (sides and who plays them, date, side to move, phase, save
// time, play-by-e-mail counters, format version, map picture). This file
// also runs the load as the interface does it (play-by-e-mail and viewing
// passwords, the load counter) and captures the map picture that every save
// stores.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/turn/phase_machine.h"

struct ListWidget;

// Row values of the two screens.
inline constexpr int32_t SAVE_NEW_GAME = 10;    // save screen
inline constexpr int32_t SAVE_OVER_GAME = 11;
inline constexpr int32_t SAVE_DELETE_GAME = 12;
inline constexpr int32_t LOAD_GAME = 10;        // load screen
inline constexpr int32_t LOAD_PBEM_SAVES = 11;
inline constexpr int32_t LOAD_NETWORK_GAME = 12;
inline constexpr int32_t SAVE_SHOW_AUTOSAVES = 13;  // both
inline constexpr int32_t SAVE_SORT_BY_NAME = 14;
inline constexpr int32_t SAVE_SORT_BY_DATE = 15;
inline constexpr int32_t LOAD_VIEW_MODE = 16;
inline constexpr int32_t SAVE_ROW = 1000;  // + the listed index

// A saved game's name: 1 .. 64 characters; a password: at most 15.
inline constexpr int32_t SAVE_NAME_MAX_CHARACTERS = 64;
inline constexpr int32_t PASSWORD_MAX_CHARACTERS = 15;
// The largest map picture a preview decodes (pixels a side).
inline constexpr int32_t SAVE_PREVIEW_MAX_SIDE = 512;

// The index of the selected saved game among the listed ones (listing
// order, before sorting); kept between visits.
extern uint32_t gSaveListSelection;
extern uint32_t gShowAutoSaves;       // 0: names containing "AutoSave" are not listed
extern uint32_t gSaveSortColumn;      // 1 name, 2 date
extern uint32_t gSaveSortDescending;  // 1 reverses the order
extern uint32_t gViewModeLoad;        // the next load is read-only viewing
// The side whose turn it is while another side's view is shown (phase 13:
// the play-by-e-mail hand-over and viewing).
inline auto& gSideToMove = gHandoverPlayer;
// 1 when the viewed side is the side to move and its intelligence is
// current; in viewing mode the screens hide other sides' details while 0.
extern uint8_t gViewIsCurrent;

// The screens' two lists (tests read their rows): the buttons and texts,
// and the saved games.
extern ListWidget gSaveLoadButtons;
extern ListWidget gSaveListWidget;

// True for a name that may become a saved game's file name: 1 .. 64
// characters, no control character, no "/", "\", ":" (drive) and no "..".
bool IsSafeSaveName(const char16_t* name);
// True when the bytes are an uncompressed 32-bit DDS picture of at most
// SAVE_PREVIEW_MAX_SIDE a side whose pixels the bytes hold; its size out.
bool SavePictureFits(const std::vector<uint8_t>& bytes, int32_t* width, int32_t* height);

// Screen callbacks (screen index).
void BuildSaveLoadScreen(int32_t screen);
void PaintSaveLoadScreen(int32_t screen, int32_t level);

// Row callbacks (the row's value).
void CloseSaveLoadScreen(int32_t value);
void PromptSaveName(int32_t value);
void DeleteSelectedSave(int32_t value);
void LoadSelectedSave(int32_t value);
void ToggleLoadGameKind(int32_t value);
void ToggleAutoSaveList(int32_t value);
void SortSaveList(int32_t value);
void ToggleViewModeLoad(int32_t value);
void SelectSaveRow(int32_t value);

// Loads gSaveName (a whole path with the flag) with its password questions;
// false when the game was refused: a file that cannot be loaded leaves the
// running game exactly as it was, a loaded game refused at its password
// questions is not played (gLoadSucceeded is then 0).
bool LoadWithPasswords(int32_t nameIsFullPath);
// Draws the visible screens into the picture that the next save stores
// (256 x 256, the screen scaled into the top 256 x 192).
void CaptureSaveThumbnail(int32_t arg);

// Fills the two screens' callbacks into gScreenCallbacks and installs the
// load and the capture where the main menu and the rules call them.
void InstallSaveLoadScreens();
// Frees the screens' lists and pictures (tests).
void ResetSaveLoadScreens();
