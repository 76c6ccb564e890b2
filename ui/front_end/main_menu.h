#pragma once
// The main menu (screen 1): the scenario list with its description, the
// person / computer control of each side's movement and production, the game
// kind (normal, play by e-mail, network), the difficulty level, the start of
// a new game or of a loaded one, the quit question and the way back from a
// running game. Everything chosen is written into the set-up records
// gPlayerSetup, copied into the game's player records when a game starts.

#include <cstdint>

inline constexpr int32_t PROGRAM_VERSION_MAJOR = 1;
inline constexpr int32_t PROGRAM_VERSION_MINOR = 40;
inline constexpr int32_t MENU_TEXT_CHARACTERS = 1536;

// Row values of the menu's controls.
inline constexpr int32_t MENU_GAME_OPTIONS = 100;
inline constexpr int32_t MENU_PREFERENCES = 101;
inline constexpr int32_t MENU_SAVED_GAMES = 102;
inline constexpr int32_t MENU_PBEM = 103;
inline constexpr int32_t MENU_START = 105;
inline constexpr int32_t MENU_CREDITS = 106;
inline constexpr int32_t MENU_NETWORK = 108;
inline constexpr int32_t MENU_EASIER = 110;
inline constexpr int32_t MENU_HARDER = 112;
inline constexpr int32_t MENU_SCENARIO_ROW = 1000;  // + the row index
inline constexpr int32_t MENU_LOBBY_START = 999;    // the network lobby's start

extern uint8_t gLoadSavedGame;      // 1: the start loads gSaveName
extern uint32_t gMenuSelection;     // the chosen row of the scenario list
extern char16_t gScenarioDescription[MENU_TEXT_CHARACTERS];
extern char16_t gSaveName[MENU_TEXT_CHARACTERS];
// The registry's "version" value read at start-up; empty when none.
extern char16_t gRegisteredVersion[64];

// Loads a saved game (gSaveName, a whole path when the flag is set) with its
// play-by-e-mail password questions; replaces the game state. Holds the load
// screen's LoadWithPasswords (ui/front_end/save_load.h); a test may put another here.
extern bool (*gLoadWithPasswords)(int32_t nameIsFullPath);

// Screen callbacks.
void BuildMainMenu(int32_t screen);
void PaintMainMenu(int32_t screen, int32_t arg);
// Fills the main menu's callbacks into the rules' screen callbacks and the
// start and exit operations into the interface hooks.
void InstallMainMenu();

// Row callbacks (each is given the row's value).
void ToggleSideControl(int32_t value);
void StepPbemGroup(int32_t value);
void ToggleGameKind(int32_t value);
// Whether network play has installed its set-up screen (43). Until it has,
// RefuseNetworkPlay shows kNoNetworkPlay and returns true: the network
// choices of the menu and the load screen leave the game kind as it was.
bool NetworkPlayAvailable();
bool RefuseNetworkPlay();
inline constexpr char16_t kNoNetworkPlay[] = u"Network play is not available in this version.";
void ChangeDifficultyLevel(int32_t value);
void SelectScenarioRow(int32_t value);
void StartSelectedGame(int32_t value);
void OpenPreferencesFromMenu(int32_t value);
void OpenLoadScreenFromMenu(int32_t value);
void OpenCreditsFromMenu(int32_t value);
void OpenGameOptionsFromMenu(int32_t value);
// 1 when the person chose to leave (the main loop ends), else 0.
int32_t ConfirmQuitFromMenu(int32_t value);

// Starts the chosen scenario (gLoadSavedGame 0) or loads gSaveName.
void StartOrLoadGame(int32_t nameIsFullPath);
// Leaves the running game for the main menu; ask < 0 asks nothing.
void ConfirmExitToMainMenu(int32_t ask);

// The menu's list widgets (tests read their rows).
struct ListWidget;
extern ListWidget gMainMenuList;
extern ListWidget gScenarioListWidget;
