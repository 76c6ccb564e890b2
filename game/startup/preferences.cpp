/*
 * Keeps the preference words and the set-up player records in two globals, filled from the save
 * folder or from default tables and written back by SavePreferences. LoadPreferences must run
 * before the engine asks for preferences, because it installs PreferenceWord as the query that
 * answers from gPrefs. The default functions write just the words they list, so a full reset has
 * to clear the records first. The small set-up files share the path check and the size rules of
 * ReadSetupFile and WriteSetupFile.
 */
#include "game/startup/preferences.h"

#include <algorithm>

#include <cstring>

#include "engine/engine_dx9.h"
#include "engine/files.h"
#include "engine/game_queries.h"
#include "engine/screens.h"
#include "game/scenario/scenario_list.h"
#include "platform/durable_file.h"
#include "platform/render_types.h"

PreferenceArray gPrefs;
PlayerRecord gPlayerSetup[PLAYER_COUNT];

namespace {

// The value is stored as unsigned bits: the -1 of word 48 becomes 0xFFFFFFFF and reads back as -1
// through PreferenceWord.
struct PreferenceDefault {
  int32_t word;
  int32_t value;
};

// The general and sound words (0 where not listed). The jump-map switch
// (20), the language (44) and whether one was chosen (45) are not among
// them: resetting the general words leaves them alone.
constexpr PreferenceDefault kGeneralDefaults[] = {
    {1, 1000}, {2, 50},    {3, 0},    {5, 0},    {6, 10},   {7, 10},  {8, 10},
    {9, 1},    {10, 2000}, {11, 1},   {12, 4000}, {13, 1},  {14, 0},  {15, 1},
    {16, 333}, {17, 0},    {18, 5000}, {19, 1},  {23, 1},   {24, 0},  {25, 1},
    {26, 1},   {27, 0},    {29, 500}, {30, 500}, {38, 1},   {42, 1},  {43, 0},
    {46, static_cast<int32_t>(0xC0FFFFFFu)},       {51, 1024 | (768 << 16)},
};
// The map display words.
constexpr PreferenceDefault kMapDefaults[] = {
    {31, 0}, {32, 0}, {33, 1}, {34, 1}, {35, 1}, {36, 1}, {37, 1},
    {40, 1}, {41, 1}, {47, 1}, {48, -1}, {49, 0}, {50, 0},
};

constexpr uint32_t kMainMenuScreen = 1;

// Reads and writes here all build their path through this check, so a name that is null or refused
// by IsDataRelativeName fails before a file is touched.
bool SavePath(const char16_t* name, char16_t* path) {
  return name != nullptr && IsDataRelativeName(name) && BuildPath(path, PATH_CHARACTERS, FOLDER_SAVE, u"%s", name);
}

// The word index is not checked, so table entries must stay below PREFERENCE_WORDS.
void Apply(const PreferenceDefault* defaults, size_t count) {
  for (size_t i = 0; i < count; ++i) gPrefs.words[defaults[i].word] = static_cast<uint32_t>(defaults[i].value);
}

void UseDefaults() {
  // Clearing comes first because the default functions leave words they do not list unchanged;
  // after it those words are 0.
  std::memset(&gPrefs, 0, sizeof gPrefs);
  std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
  SetDefaultPreferences();
  SetDefaultPreferences2();
  gPrefs.words[20] = 0;
  gPrefs.words[PREF_LANGUAGE] = 0;
  gPrefs.words[PREF_LANGUAGE_CHOSEN] = 0;
  SetDefaultPlayerSetup();
}

// LoadPreferences(true) ran and no LoadPreferences(false) after it.
bool gFilesRead = false;

}  // namespace

void SetDefaultPreferences() {
  Apply(kGeneralDefaults, sizeof kGeneralDefaults / sizeof kGeneralDefaults[0]);
  // Taken from the texture format at the time of the call, so the format must be settled before
  // the defaults are applied.
  gPrefs.words[PREF_GRAPHIC_QUALITY] = gTextureFormat == TEXTURE_FORMAT_A4R4G4B4 ? 1 : 0;
}

void SetDefaultPreferences2() { Apply(kMapDefaults, sizeof kMapDefaults / sizeof kMapDefaults[0]); }

// Record 0 carries the game-wide words as well as a set of the per-player words. Words not named
// here keep their values, which is why the callers in this code clear the records beforehand.
void SetDefaultPlayerSetup() {
  PlayerRecord& global = gPlayerSetup[0];
  global.words[OPTION_DIFFICULTY] = 1;
  global.words[OPTION_NO_AUTO_VICTORY] = 0;
  global.words[OPTION_NO_END_DATE] = 0;
  global.words[OPTION_NO_SUPPLIES_REQUIRED] = 0;
  global.words[OPTION_MOVEMENT_WORD] = 1;
  global.words[OPTION_NO_SPECIAL_SURRENDERS] = 0;
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    int32_t* w = gPlayerSetup[p].words;
    w[OPTION_AUTO_SUPPLY] = 1;
    w[OPTION_AREA_SUPPLY] = 0;
    w[OPTION_AREA_SUPPLY_COUNT] = 1;
    w[OPTION_SUPPLY_REQUEST_LIMIT] = 2;
    w[OPTION_SUPPLY_HELP] = 0;
    w[OPTION_TRANSPORT_LEVEL] = 100;
    w[OPTION_ATTACK_HELP] = 0;
    w[OPTION_ADVANCED_SUPPLY] = 1;
    w[OPTION_FOG_OF_WAR] = 0;
    // Records 0 and 1 start without computer control and 2 to 6 with it. Computer production
    // starts on from record 1, so player 1 is a person whose production is run by the computer.
    const bool computer = p >= 2;
    w[OPTION_COMPUTER_CONTROLLED] = computer ? 1 : 0;
    w[OPTION_COMPUTER_PRODUCTION] = p >= 1 ? 1 : 0;
  }
}

void ClampOptionWords(PlayerRecord* records, uint32_t count) {
  if (records == nullptr) return;
  for (uint32_t p = 0; p < count; ++p) {
    int32_t* w = records[p].words;
    w[OPTION_SUPPLY_HELP] = std::clamp(w[OPTION_SUPPLY_HELP], 0, SUPPLY_HELP_MAX);
    w[OPTION_ATTACK_HELP] = std::clamp(w[OPTION_ATTACK_HELP], -ATTACK_HELP_LIMIT, ATTACK_HELP_LIMIT);
  }
}

void LoadPreferences(bool readFiles) {
  char16_t path[PATH_CHARACTERS] = {};
  bool read = false;
  if (readFiles && SavePath(PREFERENCE_FILE, path) && GetFileSizeByName(path) == sizeof(PreferenceArray)) {
    // Read into a local copy so that a failed read cannot leave gPrefs half replaced.
    PreferenceArray stored;
    if (ReadWholeFile(path, &stored, false, sizeof stored) != nullptr) {
      gPrefs = stored;
      // The console's control override lasts for one run only.
      gPrefs.words[PREF_CONTROL_OVERRIDE] = 0;
      read = true;
      // A set-up file of another size is not read: the set-up defaults apply.
      if (ReadSetupFile(PLAYER_SETUP_FILE, gPlayerSetup, sizeof gPlayerSetup, true) == 0) {
        std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
        SetDefaultPlayerSetup();
      }
      ClampOptionWords(gPlayerSetup, PLAYER_COUNT);
    }
  }
  // Without a readable preference file the set-up file is not tried either, and both records get
  // their defaults.
  if (!read) UseDefaults();
  // Set after both branches, because a stored set-up record may hold another value.
  gPlayerSetup[0].words[OPTION_MOVEMENT_WORD] = 1;
  gGameQueries.PreferenceWord = PreferenceWord;
  // Records the request, not its success: when the files could not be read, LoadPreferencesOnce
  // still does not try again, and changes made since to the default words survive.
  gFilesRead = readFiles;
}

void LoadPreferencesOnce() {
  if (!gFilesRead) LoadPreferences(true);
}

bool SavePreferences() {
  // The override is cleared in a copy, so it stays in force for the running program.
  PreferenceArray stored = gPrefs;
  stored.words[PREF_CONTROL_OVERRIDE] = 0;  // never carried into the next run
  const bool prefs = WriteSetupFile(PREFERENCE_FILE, &stored, sizeof stored);
  // Both writes run before the results are combined; joining the calls with && would skip the
  // set-up file after a failed preference write.
  const bool setup = WriteSetupFile(PLAYER_SETUP_FILE, gPlayerSetup, sizeof gPlayerSetup);
  return prefs && setup;
}

int32_t PreferenceWord(int32_t word) {
  if (word < 0 || word >= static_cast<int32_t>(PREFERENCE_WORDS)) return 0;
  return static_cast<int32_t>(gPrefs.words[word]);
}

int32_t GetPlayerOption(uint32_t player, uint32_t word) {
  if (player >= PLAYER_COUNT || word >= PLAYER_OPTION_WORDS) return 0;
  // The source changes with the menu, so the same question can get another answer once the main
  // menu closes.
  if (GetScreenLayerById(kMainMenuScreen) > 0) return gPlayerSetup[player].words[word];
  return gPlayers[player].words[word];
}

int64_t ReadSetupFile(const char16_t* name, void* buffer, size_t capacity, bool exact) {
  char16_t path[PATH_CHARACTERS] = {};
  if (buffer == nullptr || capacity == 0 || !SavePath(name, path)) return 0;
  const int64_t size = GetFileSizeByName(path);
  // A file that is too large is refused, not cut: 65 bytes for a capacity of 64 give 0 and leave
  // the buffer alone.
  if (size <= 0 || static_cast<uint64_t>(size) > capacity || (exact && static_cast<uint64_t>(size) != capacity)) return 0;
  return ReadWholeFile(path, buffer, false, size) != nullptr ? size : 0;
}

int64_t ReadSetupText(const char16_t* name, void* field, size_t capacity, size_t charBytes) {
  if (field == nullptr || charBytes == 0 || capacity < charBytes) return 0;
  const int64_t read = ReadSetupFile(name, field, capacity, false);
  // The field is always terminated, whatever the file held.
  std::memset(static_cast<uint8_t*>(field) + (capacity / charBytes - 1) * charBytes, 0, charBytes);
  return read;
}

bool WriteSetupFile(const char16_t* name, const void* data, size_t bytes) {
  char16_t path[PATH_CHARACTERS] = {};
  // Null data is accepted when bytes is 0, which passes on an empty piece. ReadSetupFile reports
  // an empty file as not read.
  if (!SavePath(name, path) || (bytes > 0 && data == nullptr)) return false;
  const PlatformBytes piece{data, bytes};
  return PlatformReplaceFile(path, &piece, 1);
}
