#pragma once
// Play-by-e-mail games: the save summary with its per-side reload counters,
// the registry of loads kept on each computer, the checksums of the data
// files a game was started from, and the sides' passwords.
//
// Every saved game carries a SaveSummary; each time a side loads a save of the
// same game and turn its counter goes up (and back down when it saves again),
// backed by a registry of loads kept in two files on each computer. The
// data files read for the scenario are recorded with a Fletcher-32 checksum
// of the bytes that were parsed, and re-checked at the start of a side's turn.
//
// Passwords are never kept in the clear: a side's 32 bytes in the game-state
// block hold a 16-byte random salt and the 16-byte Argon2id hash of the
// password; all zero means no password.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/records/records.h"

// Words of a SaveSummary.
enum SaveSummaryWord : uint32_t {
  SUMMARY_GAME_ID_LOW = 2,
  SUMMARY_GAME_ID_HIGH = 3,
  SUMMARY_TURN = 4,
  SUMMARY_PHASE = 5,
  SUMMARY_DEBUG_COUNT = 6,
  SUMMARY_CURRENT_PLAYER = 7,  // 0 = not filled yet
  SUMMARY_COUNTERS = 8,        // reload counter of player p at word 8 + p
  SUMMARY_SAVE_TIME_LOW = 16,
  SUMMARY_SAVE_TIME_HIGH = 17,
};

// The current time as a FILETIME: 100-nanosecond steps since 1601-01-01 UTC.
uint64_t NowAsFileTime();

// Tests only: NowAsFileTime gives `fixed` from now on (0: the clock again),
// so that two runs of one game can be compared save for save, byte for byte.
void FixFileTimeForTesting(uint64_t fixed);

// The summary in a saved file's header; false (out zero) when the file
// cannot be read or is shorter than a header.
bool ReadSaveSummary(const char16_t* path, SaveSummary* out);
// Puts the summary (the game's own when null) into the header of the saved
// file, whose size stays unchanged; only a file at least a header long is
// written (the file is replaced whole, never left half written). Returns the
// summary written, all zero when nothing was written.
SaveSummary UpdateSaveSummary(const char16_t* path, const SaveSummary* summary);

// The registry of loads on this computer.
inline constexpr uint32_t PBEM_REGISTRY_ENTRIES = 512;
struct PbemRegistry {
  uint32_t count;   // entries in use, at most 512
  uint32_t loaded;  // read from its files in this run
  SaveSummary entries[PBEM_REGISTRY_ENTRIES];
};
static_assert(sizeof(PbemRegistry) == 36872);
extern PbemRegistry gPbemRegistry;

// Reads the registry once per run: "Loadinfo.txt" (data folder) when it is
// exactly a registry long and holds a valid count, else "gui/artrecord.txt"
// (art folder) likewise; loaded = 1 even when neither fits.
void LoadPbemRegistry();
// Writes the registry to both files (once it has been loaded).
void SavePbemRegistry();
// Stores s in the registry (below). True only when s's counter of the side
// was raised from a matching entry.
bool FindPbemSlot(uint32_t side, SaveSummary* s, int32_t delta);
// Over every "*.psv" of the save folder of the game and turn of s: the side's
// counter + delta (recorded in the registry), sides on its side unchanged,
// the others 0; each changed summary is written back into its file.
void ScanPbemSaves(uint32_t side, uint32_t turn, const SaveSummary& s, int32_t delta);
// After a play-by-e-mail save was loaded outside phase 13: the counters of
// the loading side go up in every save of that game and turn, the game's
// summary becomes the file's as now written and is marked.
void AfterPbemLoad(const char16_t* path);

// Records a data file read for the scenario: its name (a plain name of the
// data folder, under 64 characters) and the checksum of the bytes that were
// parsed (null bytes: the file is read from the data folder). Only in a
// play-by-e-mail or network game, at most 16 files.
void RecordDataFile(const char16_t* name, const uint8_t* bytes, size_t size);
// 0 when every recorded file is unchanged (or in a game of kind 0), else
// 1 + the index of the first file that is missing or changed.
int32_t RecheckDataFiles();

// Sets the side's password (an empty password sets none). False when the
// player is out of range or the hash could not be made (nothing changed).
bool SetPbemPassword(uint32_t player, const char16_t* password);
// True when the side has a password and it is this one; the hash is
// compared in constant time.
bool CheckPbemPassword(uint32_t player, const char16_t* password);
// True when the side has a password.
bool PbemPasswordIsSet(uint32_t player);
// Gives side `to` the password of side `from` (a group of sides shares one).
void CopyPbemPassword(uint32_t from, uint32_t to);
