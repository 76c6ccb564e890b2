#pragma once
// The credits screen (a scrolling page read from the credits file) and the
// language screen (the languages of the data set as flag buttons or names;
// a choice switches every text of the interface while the program runs).

#include <cstdint>

#include "game/scenario/scenario_list.h"  // PREF_LANGUAGE

struct ListWidget;
struct ScriptFile;

// The screen callbacks of both screens, filled into gScreenCallbacks.
void InstallCreditsAndLanguageScreens();

// --- credits ---
inline constexpr uint32_t CREDITS_BACKGROUND_ID = 79000;
extern ListWidget gCreditsButtons;
extern ListWidget gCreditsText;
extern int32_t gCreditsBackground;  // texture number, 0 while none is held

void BuildCreditsScreen(int32_t screen);
void PaintCredits(int32_t screen, int32_t level);
void CloseCredits(int32_t screen);
void ExitCreditsScreen(int32_t value);
// Reads the credits file of the language preference into gCreditsText.
void ReadCreditsFile();
// The line handler of the credits file.
void LoadCreditsText(ScriptFile* sf);

// --- language ---
inline constexpr uint32_t LANGUAGE_BACKGROUND_ID = 82000;
inline constexpr uint32_t LANGUAGE_FLAGS_ID = 82001;
inline constexpr uint32_t LANGUAGE_FLAG_FRAMES = 82010;
extern ListWidget gLanguageList;
extern int32_t gLanguageBackground;

void BuildLanguageChoice(int32_t screen);
void PaintLanguageChoice(int32_t screen, int32_t level);
void CloseLanguageChoice(int32_t screen);
void ExitLanguageScreen(int32_t value);
// Switches to language number value - 1 (row value of the language row).
void ReloadLanguage(int32_t value);

// Frees the lists and textures of both screens (exit and tests).
void ResetCreditsAndLanguage();
