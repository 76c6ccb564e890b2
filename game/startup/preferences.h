#pragma once
// The preference file "vunpref.dat" (the 200 preference words) and the player
// set-up file "vungame.dat" (the seven set-up player records the game-options
// screen edits before a game starts), their defaults, and the option lookup
// that switches between the set-up records and the running game's records.
// Both files are raw images of the records in the save folder, read only at
// their exact sizes and written back whole through a temporary file.

#include <cstddef>
#include <cstdint>

#include "game/records/records.h"

inline constexpr uint32_t PREFERENCE_WORDS = 200;
struct PreferenceArray {
  uint32_t words[PREFERENCE_WORDS];
};
static_assert(sizeof(PreferenceArray) == 800);

extern PreferenceArray gPrefs;
extern PlayerRecord gPlayerSetup[PLAYER_COUNT];
static_assert(sizeof(gPlayerSetup) == 1400);

inline constexpr char16_t PREFERENCE_FILE[] = u"vunpref.dat";
inline constexpr char16_t PLAYER_SETUP_FILE[] = u"vungame.dat";

// Preference words read by name elsewhere.
inline constexpr int32_t PREF_GRAPHIC_QUALITY = 22;
inline constexpr int32_t PREF_SCREEN_MODE = 23;
// Whether moves are animated on the map (the map's animations and the
// battle's retreat both read it).
inline constexpr int32_t PREF_SHOW_MOVE_ANIMATION = 26;
// The console's control override: while above 0, loading a game makes that
// side (every side from 7 up) a person's. Kept for the running program only:
// it is cleared when the file is read and written to it as 0.
inline constexpr int32_t PREF_CONTROL_OVERRIDE = 43;
inline constexpr int32_t PREF_LANGUAGE_CHOSEN = 45;
inline constexpr int32_t PREF_WINDOW_SIZE = 51;
// Which renderer the window draws with: 0 automatic (SDL's software
// renderer where the OpenGL on offer is a software rasteriser), 1 always
// SDL's software renderer, 2 always the renderer SDL offers.
inline constexpr int32_t PREF_RENDERER = 52;

// With readFiles and a preference file of exactly 800 bytes: both files are
// read (the set-up file only at exactly 1400 bytes, else its defaults apply).
// Otherwise both records are cleared and every default applies. Set-up record 0 word 15 is 1 after
// either. Installs PreferenceWord for the engine's questions.
void LoadPreferences(bool readFiles);
// LoadPreferences(true) unless the files were read already in this run (by
// LoadPreferences(true), and not undone by LoadPreferences(false) since), so
// that what the program changed in the words since is kept and written back.
void LoadPreferencesOnce();
// Writes both files back whole; false when either could not be written.
bool SavePreferences();

// The general and sound words, and the map display words.
void SetDefaultPreferences();
void SetDefaultPreferences2();
void SetDefaultPlayerSetup();

// Limits of the typed help values of the game options screen.
inline constexpr int32_t SUPPLY_HELP_MAX = 999;
inline constexpr int32_t ATTACK_HELP_LIMIT = 9;
// Brings the help words of the records into the ranges the game options
// screen allows (Supply Help 0 .. 999, Attack Help -9 .. 9): for records
// read from a file.
void ClampOptionWords(PlayerRecord* records, uint32_t count);

// Word 0 .. 199 of gPrefs; 0 for other words.
int32_t PreferenceWord(int32_t word);
// Word 0 .. 49 of the player's record: the set-up record while the main menu
// (screen 1) is shown, else the running game's; 0 for a player of 7 or more
// or a word of 50 or more.
int32_t GetPlayerOption(uint32_t player, uint32_t word);

// Small set-up files of the save folder (player name, host address, port):
// ReadSetupFile reads a file of 1 .. capacity bytes into buffer (exact: only
// a file of exactly capacity bytes) and gives the bytes read, 0 when it was
// not read (buffer unchanged). ReadSetupText does so for a text field of
// capacity bytes and always terminates the field with a zero character of
// charBytes bytes in its last place. WriteSetupFile writes the bytes whole
// through a temporary file.
int64_t ReadSetupFile(const char16_t* name, void* buffer, size_t capacity, bool exact);
int64_t ReadSetupText(const char16_t* name, void* field, size_t capacity, size_t charBytes);
bool WriteSetupFile(const char16_t* name, const void* data, size_t bytes);
