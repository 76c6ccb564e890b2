#pragma once
// The program's start-up and shutdown: the settings taken from the
// preference files and the command line, the registration of the game's
// screens, the screen layout, the close question and the exit clean-up.
// RunGame is the whole program (what main calls).

#include <cstdint>
#include <string>
#include <vector>

#include "game/startup/preferences.h"
#include "game/save/save_game.h"

struct ListWidget;
struct EntryDialog;

// --- start-up settings (not saved with a game) ---
extern uint8_t gRunning;           // every loop ends when it is 0
extern uint8_t gConfirmExitArmed;  // a close request asks "Exit the game?"
extern uint8_t gNoReplay;          // "-noreplay"
extern uint32_t gNoOpportunityFire;     // "-noopp"
extern uint32_t gNoAirOpportunityFire;  // "-noairopp"
extern uint8_t gDebugCommands;     // "-con"
extern uint8_t gAiAutoSave;        // "-a"
inline constexpr int32_t LOAD_ON_START_CHARACTERS = 512;
extern char gLoadOnStart[LOAD_ON_START_CHARACTERS];  // "-load": a saved game to load (UTF-8)
// gSaveFolder (game/save/save_game.h): "-savepath", ends in a separator
inline constexpr int32_t VERSION_TEXT_CHARACTERS = 256;
extern char16_t gVersionText[VERSION_TEXT_CHARACTERS];
extern uint32_t gScrollCalibration;  // "ostravofps.dat"
// The lobby's "playername.dat", "ipaddress.dat" and "ipport.dat":
// rules/turn/lobby_settings.h.
inline constexpr int32_t PROD_DAY_WIDGETS = 11;
extern ListWidget* gProdDay[PROD_DAY_WIDGETS];
extern uint32_t gUnitDisplayMode;
// The two text-entry dialogs: screen 32 (questions such as the PBEM
// password) and screen 46 (the chat input).
extern EntryDialog gTextEntryDialog;
extern EntryDialog gChatEntryDialog;

// Texture formats.
inline constexpr uint32_t TEXTURE_FORMAT_32 = 21;  // A8R8G8B8
inline constexpr uint32_t TEXTURE_FORMAT_16 = 26;  // A4R4G4B4

// Preference words that start-up reads.
// (the words the preference file names itself are in game/startup/preferences.h)
inline constexpr uint32_t PREF_AUTO_SAVE = 5;
inline constexpr uint32_t PREF_MESSAGE_DELAY = 10;
inline constexpr uint32_t PREF_FRAME_RATE = 14;
inline constexpr uint32_t PREF_SCROLL_STEP = 17;
inline constexpr uint32_t PREF_JUMP_MAP = 20;
// The chosen language, word 44, is PREF_LANGUAGE of game/scenario/scenario_list.h.

// The display decisions taken before the window is made.
struct DisplayChoice {
  bool fullScreen = false;
  uint32_t textureFormat = TEXTURE_FORMAT_32;
  bool force32 = false;
};

// Applies the command-line switches in their fixed order. A switch is a
// whole argument: "-noreplay", "-noopp", "-noairopp", "-w", "-con", "-full",
// "-a", "-16", "-32"; "-load" and "-savepath" take the rest of their own
// argument ("-loadgame.sav"). A value too long for its field is refused and
// described in `problems`. "-full" wins over "-w", "-32" over "-16".
void ApplyCommandLine(const std::vector<std::string>& arguments, DisplayChoice* display,
                      std::vector<std::u16string>* problems);

// The window size from the "Window size" preference, held to 1024 x 768 ..
// 6400 x 4800 (-1 = the default), stored back into the preference.
void ChooseWindowSize(int32_t* width, int32_t* height);

// Registers screens 1-48 in their fixed order with the callbacks of
// gScreenCallbacks, then the two text-entry dialogs (ids 32 and 46).
void RegisterGameScreens();
// The order of ids in which RegisterGameScreens registers the screens
// (before the two dialogs).
const std::vector<int32_t>& GameScreenOrder();

// Gives the text-input box (screen 32) its background and its cancel and
// accept buttons from the interface art loaded at start-up.
void SetUpEntryDialogArt();

// Places every screen for the current back-buffer size.
bool LayoutScreens();
// The engine's close-request hook.
bool ConfirmExit();
// The window procedure given to the engine.
intptr_t MainWndProc(uint32_t message, uintptr_t wParam, intptr_t lParam);
// Exit clean-up, shared with the fatal path.
void ReleaseResources();

// Start-up's file steps: "vunpref.dat" and "ostravofps.dat" before the
// window, the three network set-up files after the start-up load, and the
// write-back at exit. A write that fails leaves a line in the message log.
void ReadPreferenceFiles();
void ReadNetworkSetupFiles();
void WritePreferenceFiles();

// Installs the rules' functions in the hook tables of the layers below
// (the event message list, the unit dice).
void InstallRulesHooks();

// The whole program: start-up, main loop, shutdown. Returns the exit code.
int RunGame(const std::vector<std::string>& arguments);

// A stop signal from outside (SIGTERM, SIGINT) ends the run as closing the
// window does, without the question: gRunning becomes 0. The loops that
// run the game call it.
void HeedStopSignal();
