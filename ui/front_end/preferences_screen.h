#pragma once
// The preferences screen (screen 18): one page with the user preferences
// above and the map preferences below, each shown by the control of its
// kind (arrows and a value box, a check box, two boxes with icons, a value
// box that asks for a number, a reset button), drawn from gPreferenceTable.
// Every change goes through SetPreferenceValue, which clamps the value the
// way its kind says; typed numbers are range-checked before they are
// converted, so that nothing typed can overflow a preference word.

#include <cstdint>

#include "ui/front_end/preference_table.h"

struct ListWidget;

// Rows 0-36 are the screen's rows (position = row), the rest are empty.
inline constexpr int32_t PREFERENCE_SCREEN_ROWS = 37;
extern PreferenceDescriptor gPreferenceTable[PREFERENCE_TABLE_ROWS];
extern ListWidget gPreferencesList;

// Row values of descriptor d's controls: its main control, the reduce arrow
// (or the right box of the two-box kinds) and the increase arrow.
inline constexpr int32_t PREF_VALUE_MAIN = 10;
inline constexpr int32_t PREF_VALUE_REDUCE = 210;
inline constexpr int32_t PREF_VALUE_INCREASE = 410;

// Texture ids of the screen's art.
inline constexpr uint32_t PREF_ART_BACKGROUND = 64000;
inline constexpr uint32_t PREF_ART_SHEET = 64001;
inline constexpr uint32_t PREF_ART_BAR = 64002;

// Limits of the typed values.
inline constexpr int32_t PREF_TIME_MAX_MS = 30000;
inline constexpr int32_t PREF_POSITION_MAX = 32767;  // what 16 signed bits hold
// The map pop-up's place stays inside the largest window.
inline constexpr int32_t PREF_POPUP_MAX_X = 6399;
inline constexpr int32_t PREF_POPUP_MAX_Y = 4799;

// Fills rows 0-36 of gPreferenceTable and empties the rest.
void FillPreferenceTable();
// Fills the table and screen 18's callbacks into gScreenCallbacks.
void InstallPreferencesScreen();

// Screen callbacks.
void BuildPreferencesScreen(int32_t screen);
void PaintPreferencesScreen(int32_t screen, int32_t level);

// Changes the preference of table row `row` (clamped as its kind says; the
// toggling kinds ignore `value`) and marks the map for redraw.
void SetPreferenceValue(int32_t row, int32_t value);

// Row callbacks (each is given the row's value).
void ClosePreferencesScreen(int32_t value);
void InputPreferenceTime(int32_t value);
void InputPreferenceVolume(int32_t value);
void TogglePreference(int32_t value);
void ResetPreferences(int32_t value);
void InputPreferencePercent(int32_t value);
void InputPreferencePosition(int32_t value);
// Shown when the screen mode or the window size has changed.
inline constexpr char16_t kTakesEffectAtNextStart[] =
    u"The new screen mode and window size take effect when the game is started again.";
void OpenLanguageChoice(int32_t value);

// The conversions of typed answers (true when the answer is taken).
// Seconds to milliseconds, 0 .. 30000; a value that is not a number is
// refused.
bool PreferenceTimeFromSeconds(double seconds, int32_t* ms);
// A percentage to the opacity word: alpha in the top byte of white.
uint32_t PreferenceOpacityFromPercent(int32_t percent);
// The "x,y" word of a typed position: x < 0 is -1 (the default place); x
// and y are limited to 0 .. 32767, and for the map pop-up (word 48) to the
// largest window.
uint32_t PreferencePositionWord(int32_t word, int32_t x, int32_t y);

// Frees the screen's list (exit and tests).
void ResetPreferencesScreen();
