/*
 * Keeps the turn counters and passwords of play-by-e-mail games and the checksums of the data
 * files a game uses. After a load, AfterPbemLoad reads the save's summary, loads the registry,
 * lets ScanPbemSaves raise the player's counter in the matching saves with the help of
 * FindPbemSlot, and stores the registry again. A save is changed by putting a new summary into its
 * header and replacing the whole file. The registry lives in memory as gPbemRegistry and on disk
 * in two copies, the second being read when the first cannot be used.
 */
#include "game/save/pbem.h"

#include <chrono>
#include <cstring>
#include <new>
#include <vector>

#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/checksums.h"
#include "game/scenario/include_files.h"
#include "game/save/save_game.h"
#include "platform/durable_file.h"
#include "platform/password_hash.h"
#include "platform/utf8.h"

PbemRegistry gPbemRegistry;

namespace {

constexpr uint64_t kFileTimeOfUnixEpoch = 116444736000000000ull;
constexpr uint32_t kDataFileNameChars = 64;
constexpr char16_t kRegistryFile[] = u"Loadinfo.txt";
constexpr char16_t kRegistryCopy[] = u"gui/artrecord.txt";

// The largest file read whole: saved games and data files stay far below it.
constexpr int64_t kReadLimit = int64_t{1} << 30;

bool ReadWhole(const char16_t* path, std::vector<uint8_t>* bytes) { return ReadFileBytes(path, kReadLimit, bytes); }

// The summary in the header of a saved game's bytes.
bool SummaryOfBytes(const std::vector<uint8_t>& bytes, SaveSummary* out) {
  // A file shorter than the header has no summary to copy, and the copy would run past its bytes.
  if (bytes.size() < SAVE_HEADER_BYTES) return false;
  std::memcpy(out, bytes.data() + offsetof(SaveHeader, summary), sizeof *out);
  return true;
}

// Puts the summary into the header of a saved game's bytes and replaces the
// file with them. Returns the summary written, all zero when nothing was.
SaveSummary WriteSummaryInto(const char16_t* path, std::vector<uint8_t>* bytes, const SaveSummary& written) {
  if (bytes->size() < SAVE_HEADER_BYTES) return SaveSummary{};
  // The caller's buffer changes before the file does, so it holds the new summary even when the
  // replace fails.
  std::memcpy(bytes->data() + offsetof(SaveHeader, summary), &written, sizeof written);
  const PlatformBytes piece{bytes->data(), bytes->size()};
  if (!PlatformReplaceFile(path, &piece, 1)) return SaveSummary{};
  return written;
}

// Gives an empty string when the path cannot be built; callers test for that before they use it.
std::u16string FolderPath(uint32_t kind, const char16_t* name) {
  char16_t path[PATH_CHARACTERS];
  if (!BuildPath(path, PATH_CHARACTERS, kind, u"%s", name)) return {};
  return path;
}

int64_t SaveTime(const SaveSummary& s) {
  // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return static_cast<int64_t>((uint64_t{s.words[SUMMARY_SAVE_TIME_HIGH]} << 32) | s.words[SUMMARY_SAVE_TIME_LOW]);
}

bool SameGame(const SaveSummary& a, const SaveSummary& b) {
  return a.words[SUMMARY_GAME_ID_LOW] == b.words[SUMMARY_GAME_ID_LOW] &&
         a.words[SUMMARY_GAME_ID_HIGH] == b.words[SUMMARY_GAME_ID_HIGH];
}

// A game id of zero in both halves marks a free entry, whatever the other words hold.
bool FreeEntry(const SaveSummary& s) { return s.words[SUMMARY_GAME_ID_LOW] == 0 && s.words[SUMMARY_GAME_ID_HIGH] == 0; }

bool ReadRegistryFile(const std::u16string& path) {
  std::vector<uint8_t> bytes;
  if (path.empty() || GetFileSizeByName(path.c_str()) != static_cast<int64_t>(sizeof(PbemRegistry))) return false;
  if (!ReadWhole(path.c_str(), &bytes) || bytes.size() != sizeof(PbemRegistry)) return false;
  // Read into a local first: gPbemRegistry is replaced only once the size and the count have
  // passed, so a bad file leaves it as it was.
  PbemRegistry read;
  std::memcpy(&read, bytes.data(), sizeof read);
  if (read.count > PBEM_REGISTRY_ENTRIES) return false;
  gPbemRegistry = read;
  return true;
}

// The folder the play-by-e-mail saves are scanned in, ending in a separator.
std::u16string SaveFolder() {
  if (gSaveFolder[0] != 0) return gSaveFolder;
  std::u16string folder = FolderPath(FOLDER_SAVE, u"");
  return folder;
}

bool EndsWithPsv(const std::u16string& name) {
  if (name.size() < 4) return false;
  // Lower-cased before the comparison, so names ending in .PSV match too.
  return ToLowerAscii(name.substr(name.size() - 4)) == u".psv";
}

// The stored 32 bytes of a side: salt, then hash.
uint8_t* PasswordBytes(uint32_t player) { return reinterpret_cast<uint8_t*>(gPbemPasswords[player]); }
// The password functions copy and scan this many bytes from a row; with a shorter row they would
// run into the next side. PasswordBytes does not check the player, so its callers do.
static_assert(sizeof(gPbemPasswords[0]) == PASSWORD_SALT_BYTES + PASSWORD_HASH_BYTES);

bool HashOf(const char16_t* password, const uint8_t* salt, uint8_t* hash) {
  std::string utf8 = Utf16ToUtf8(password);
  const bool ok = PlatformHashPassword(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), salt, hash);
  // The UTF-8 copy of the password is wiped whether or not the hash succeeded.
  PlatformWipe(utf8.data(), utf8.size());
  return ok;
}

uint64_t gFixedFileTime = 0;

}  // namespace

void FixFileTimeForTesting(uint64_t fixed) { gFixedFileTime = fixed; }

uint64_t NowAsFileTime() {
  if (gFixedFileTime != 0) return gFixedFileTime;
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  // File time counts steps of 100 nanoseconds, so the nanoseconds since the Unix epoch are divided
  // by 100 and then moved to the file-time origin.
  const int64_t steps = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
  return kFileTimeOfUnixEpoch + static_cast<uint64_t>(steps);
}

// Reads just the header, not the whole save. The output is cleared first, so after a failure it
// holds zeros and no old values.
bool ReadSaveSummary(const char16_t* path, SaveSummary* out) {
  *out = SaveSummary{};
  if (path == nullptr) return false;
  const int64_t size = GetFileSizeByName(path);
  if (size < static_cast<int64_t>(SAVE_HEADER_BYTES) || size > kReadLimit) return false;
  uint8_t header[SAVE_HEADER_BYTES];
  if (ReadFileStart(path, header, sizeof header) != static_cast<int64_t>(sizeof header)) return false;
  std::memcpy(out, header + offsetof(SaveHeader, summary), sizeof *out);
  return true;
}

// A null summary means the current gSaveSummary is written. An all-zero result tells the caller
// that the file was not updated.
SaveSummary UpdateSaveSummary(const char16_t* path, const SaveSummary* summary) {
  std::vector<uint8_t> bytes;
  if (path == nullptr || !ReadWhole(path, &bytes)) return SaveSummary{};
  return WriteSummaryInto(path, &bytes, summary != nullptr ? *summary : gSaveSummary);
}

void LoadPbemRegistry() {
  // Loads once; a second read would throw away changes made in memory since.
  if (gPbemRegistry.loaded > 0) return;
  gPbemRegistry = PbemRegistry{};
  if (!ReadRegistryFile(FolderPath(FOLDER_DATA, kRegistryFile))) {
    if (!ReadRegistryFile(FolderPath(FOLDER_ART, kRegistryCopy))) gPbemRegistry = PbemRegistry{};
  }
  // Set after the read, because the file's bytes overwrite this field too. With neither copy
  // usable, an empty registry counts as loaded.
  gPbemRegistry.loaded = 1;
}

void SavePbemRegistry() {
  // Saving before a load would replace the stored registry with an empty one.
  if (gPbemRegistry.loaded == 0) return;
  const PlatformBytes piece{&gPbemRegistry, sizeof gPbemRegistry};
  const std::u16string first = FolderPath(FOLDER_DATA, kRegistryFile);
  const std::u16string second = FolderPath(FOLDER_ART, kRegistryCopy);
  if (!first.empty()) PlatformReplaceFile(first.c_str(), &piece, 1);
  if (!second.empty()) PlatformReplaceFile(second.c_str(), &piece, 1);
}

// Looks for the entry with the same game and save time as *s. The result is true just when a
// positive delta raised the side's counter in *s; storing a new entry or refreshing one returns
// false.
bool FindPbemSlot(uint32_t side, SaveSummary* s, int32_t delta) {
  if (side >= PLAYER_COUNT) return false;
  PbemRegistry& r = gPbemRegistry;
  if (r.count > PBEM_REGISTRY_ENTRIES) r.count = PBEM_REGISTRY_ENTRIES;
  int32_t freeSlot = -1;
  int32_t oldest = -1;
  for (uint32_t i = 0; i < r.count; ++i) {
    SaveSummary& e = r.entries[i];
    if (!FreeEntry(e) && SameGame(e, *s) && SaveTime(e) == SaveTime(*s)) {
      uint32_t& counter = s->words[SUMMARY_COUNTERS + side];
      if (delta <= 0) {
        e = *s;
        return false;
      }
      const int64_t n = static_cast<int64_t>(static_cast<int32_t>(e.words[SUMMARY_COUNTERS + side])) + delta;
      // With 3 in the entry and delta 1, n is 4: a save whose counter is 2 or 3 is raised to 4 and
      // the entry follows, while one already at 4 or more is left alone. An older copy of a save
      // therefore cannot bring the count down.
      if (n <= static_cast<int32_t>(counter)) return false;
      counter = static_cast<uint32_t>(n);
      e = *s;
      return true;
    }
    if (FreeEntry(e)) {
      if (freeSlot < 0) freeSlot = static_cast<int32_t>(i);
    } else if (oldest < 0 || SaveTime(e) < SaveTime(r.entries[oldest])) {
      oldest = static_cast<int32_t>(i);
    }
  }
  // A free entry is used first, then a new one at the end, and when the registry is full the entry
  // with the oldest save time gives way.
  int32_t slot = freeSlot;
  if (slot < 0 && r.count < PBEM_REGISTRY_ENTRIES) slot = static_cast<int32_t>(r.count);
  if (slot < 0 && oldest >= 0) {
    slot = oldest;
    r.entries[slot].words[SUMMARY_GAME_ID_LOW] = 0;
    r.entries[slot].words[SUMMARY_GAME_ID_HIGH] = 0;
  }
  if (slot < 0) return false;
  r.entries[slot] = *s;
  if (static_cast<uint32_t>(slot) + 1 > r.count) r.count = static_cast<uint32_t>(slot) + 1;
  return false;
}

void ScanPbemSaves(uint32_t side, uint32_t turn, const SaveSummary& s, int32_t delta) {
  const std::u16string folder = SaveFolder();
  std::vector<std::u16string> names;
  if (folder.empty() || !PlatformListDirectory(folder.c_str(), &names)) return;
  for (const std::u16string& name : names) {
    if (!EndsWithPsv(name)) continue;
    const std::u16string path = folder + u"/" + name;
    std::vector<uint8_t> bytes;
    SaveSummary summary;
    if (!ReadWhole(path.c_str(), &bytes) || !SummaryOfBytes(bytes, &summary)) continue;
    // Just the saves of this game at this turn are touched.
    if (!SameGame(summary, s) || summary.words[SUMMARY_TURN] != turn) continue;
    // In each matching save the side's own counter moves by delta, sides allied with it keep
    // theirs, and the others go back to 0.
    for (uint32_t k = 1; k <= 6; ++k) {
      uint32_t& counter = summary.words[SUMMARY_COUNTERS + k];
      if (k == side) {
        // The counter is a reference into summary, so FindPbemSlot sees the new value and may
        // raise it further. The hold at 0 comes last, for a negative delta.
        counter = static_cast<uint32_t>(static_cast<int32_t>(counter) + delta);
        FindPbemSlot(k, &summary, delta);
        if (static_cast<int32_t>(counter) < 0) counter = 0;
      } else if (!SameSide(k, side)) {
        counter = 0;
      }
    }
    WriteSummaryInto(path.c_str(), &bytes, summary);
  }
}

void AfterPbemLoad(const char16_t* path) {
  SaveSummary s;
  if (!ReadSaveSummary(path, &s)) return;
  LoadPbemRegistry();
  // The registry must be in memory by now, as the scan compares against it, and it is saved only
  // after the scan has updated it.
  ScanPbemSaves(gCurrentPlayer, gTurn, s, 1);
  SaveSummary now;
  // The scan may have rewritten this very file, so its summary is read again and the one from
  // before the scan is not used.
  if (ReadSaveSummary(path, &now)) gSaveSummary = now;
  gSaveSummaryMarked = 1;
  SavePbemRegistry();
}

void RecordDataFile(const char16_t* name, const uint8_t* bytes, size_t size) {
  DataFileCheckList& list = gDataFileCheckList;
  if (gGameKind == 0 || list.count >= 16 || name == nullptr) return;
  // The name must fit its 64-character field with a terminator and be relative to the data folder.
  if (WideLength(name) >= static_cast<int32_t>(kDataFileNameChars) || !IsDataRelativeName(name)) return;
  std::vector<uint8_t> read;
  if (bytes == nullptr) {
    const std::u16string path = FolderPath(FOLDER_DATA, name);
    const int64_t fileSize = path.empty() ? -1 : GetFileSizeByName(path.c_str());
    // An empty file is accepted without a read and recorded with the checksum of no bytes.
    if (fileSize < 0 || (fileSize > 0 && !ReadWhole(path.c_str(), &read))) return;
    bytes = read.data();
    size = read.size();
  }
  const uint32_t i = list.count;
  std::memset(list.names[i], 0, sizeof list.names[i]);
  WideCopyN(list.names[i], static_cast<int32_t>(kDataFileNameChars), name);
  list.checks[i] = Fletcher32Bytes(bytes, size);
  // Raised last, so an early return leaves no half-filled entry in the count.
  list.count = i + 1;
}

// Returns 0 when the files still match, else the 1-based place of the first that is missing or
// differs; a mismatch in entry 0 gives 1.
int32_t RecheckDataFiles() {
  if (gGameKind == 0) return 0;
  const DataFileCheckList& list = gDataFileCheckList;
  const uint32_t count = list.count < 16 ? list.count : 16;
  for (uint32_t i = 0; i < count; ++i) {
    // The extra character keeps the name terminated even when the stored field is full.
    char16_t name[kDataFileNameChars + 1] = {};
    std::memcpy(name, list.names[i], sizeof list.names[i]);
    std::vector<uint8_t> bytes;
    const std::u16string path = IsDataRelativeName(name) ? FolderPath(FOLDER_DATA, name) : std::u16string();
    if (path.empty() || GetFileSizeByName(path.c_str()) < 0) return static_cast<int32_t>(i) + 1;
    ReadWhole(path.c_str(), &bytes);  // an empty file reads as no bytes
    if (Fletcher32Bytes(bytes.data(), bytes.size()) != list.checks[i]) return static_cast<int32_t>(i) + 1;
  }
  return 0;
}

bool SetPbemPassword(uint32_t player, const char16_t* password) {
  if (player >= PLAYER_COUNT || password == nullptr) return false;
  // Built in a local buffer, so a failed random or hash call leaves the old password in force. An
  // empty password stores zeros, which PbemPasswordIsSet reads as no password.
  uint8_t stored[PASSWORD_SALT_BYTES + PASSWORD_HASH_BYTES] = {};
  if (password[0] != 0) {
    if (!PlatformRandomBytes(stored, PASSWORD_SALT_BYTES)) return false;
    if (!HashOf(password, stored, stored + PASSWORD_SALT_BYTES)) return false;
  }
  std::memcpy(PasswordBytes(player), stored, sizeof stored);
  PlatformWipe(stored, sizeof stored);
  return true;
}

bool PbemPasswordIsSet(uint32_t player) {
  if (player >= PLAYER_COUNT) return false;
  const uint8_t* stored = PasswordBytes(player);
  uint8_t any = 0;
  for (size_t i = 0; i < PASSWORD_SALT_BYTES + PASSWORD_HASH_BYTES; ++i) any |= stored[i];
  return any != 0;
}

// Also false when no password is set, so a caller has to ask PbemPasswordIsSet to tell that from a
// wrong one.
bool CheckPbemPassword(uint32_t player, const char16_t* password) {
  if (!PbemPasswordIsSet(player) || password == nullptr) return false;
  const uint8_t* stored = PasswordBytes(player);
  uint8_t hash[PASSWORD_HASH_BYTES];
  // Hashed with the stored salt, as another salt would give a different hash for the same
  // password.
  if (!HashOf(password, stored, hash)) return false;
  const bool same = PlatformBytesEqual(hash, stored + PASSWORD_SALT_BYTES, PASSWORD_HASH_BYTES);
  PlatformWipe(hash, sizeof hash);
  return same;
}

void CopyPbemPassword(uint32_t from, uint32_t to) {
  if (from >= PLAYER_COUNT || to >= PLAYER_COUNT || from == to) return;
  // The salt goes along with the hash, so the same password opens both sides. Copying from a side
  // without one clears the target's.
  std::memcpy(PasswordBytes(to), PasswordBytes(from), PASSWORD_SALT_BYTES + PASSWORD_HASH_BYTES);
}
