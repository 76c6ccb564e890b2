#pragma once
// Saved games.
//
// A saved game is one file: a plain 7696-byte SaveHeader, which the load
// screen reads without decompressing anything, followed by one gzip member
// holding a sequence of typed chunks. Every chunk is a SaveChunkHeader and its
// data: the byte image of one table of the game state, or, for a chunk with a
// handler, a structure the handler writes and reads itself. The table of
// chunk descriptors (SaveChunkTable) fixes the order of the chunks, which
// tables are cleared between games and which are saved.
//
// Saving builds the whole body in memory, compresses it and replaces the
// target file in one step (a temporary file of a unique name, flushed, then
// renamed), so a failed save leaves the previous file whole. Loading reads the
// file into memory, inflates it with its CRC checked, stages every chunk (a
// chunk that is a table's whole image where it lies in the body, any other in
// a buffer of its own), checks every size and count before it is used and the
// invariants of the records after, and only then replaces the running game.
// A refused file leaves the running game exactly as it was. A peek inflates
// the body only as far as its signature and thumbnail.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/records/records.h"

// --- File layout --------------------------------------------------------------

inline constexpr uint32_t SAVE_HEADER_BYTES = 7696;
inline constexpr uint32_t SAVE_SIGNATURE_TITLE_CHARS = 1536;
// The most a body may inflate to; a larger one is refused before it is used.
inline constexpr size_t SAVE_BODY_MAX_BYTES = size_t{256} << 20;
// The level saves are written at. Any level reads back the same; 6 keeps an
// autosave of a full game short (level 9 takes twenty times as long for a
// file 5% smaller).
inline constexpr int SAVE_COMPRESSION_LEVEL = 6;

struct SaveHeader {
  PlayerRecord players[PLAYER_COUNT];   // 0: the first 1400 bytes of the game-state block
  uint32_t playerList[PLAYER_COUNT];    // 1400: home nation of each player
  uint32_t currentPlayer;               // 1428
  uint32_t turn;                        // 1432
  uint32_t phase;                       // 1436
  uint32_t year;                        // 1440
  uint32_t month;                       // 1444
  uint8_t reserved1448[6144];           // 1448
  uint32_t playerOrder[PLAYER_COUNT];   // 7592
  uint8_t reserved7620[4];              // 7620
  SaveSummary summary;                  // 7624
};
static_assert(std::is_standard_layout_v<SaveHeader>);
static_assert(sizeof(SaveHeader) == SAVE_HEADER_BYTES);
static_assert(offsetof(SaveHeader, playerList) == 1400);
static_assert(offsetof(SaveHeader, currentPlayer) == 1428);
static_assert(offsetof(SaveHeader, turn) == 1432);
static_assert(offsetof(SaveHeader, phase) == 1436);
static_assert(offsetof(SaveHeader, year) == 1440);
static_assert(offsetof(SaveHeader, month) == 1444);
static_assert(offsetof(SaveHeader, reserved1448) == 1448);
static_assert(offsetof(SaveHeader, playerOrder) == 7592);
static_assert(offsetof(SaveHeader, summary) == 7624);

struct SaveChunkHeader {
  uint32_t id;
  uint32_t elementSize;
  uint32_t count;
  uint32_t total;  // bytes of data that follow
};
static_assert(sizeof(SaveChunkHeader) == 16);

// Chunk ids.
enum SaveChunkId : uint32_t {
  CHUNK_MAP_VIEWS = 1,
  CHUNK_SELECTION = 2,
  CHUNK_TURN_STATE = 3,
  CHUNK_PATH_MODE = 5,
  CHUNK_UNIT_PATHS = 6,
  CHUNK_AREAS = 7,
  CHUNK_UNIT_COUNT = 8,
  CHUNK_UNITS = 9,
  CHUNK_GAME_STATE = 10,
  CHUNK_NATIONS = 11,
  CHUNK_PLAYER_STATES = 12,
  CHUNK_RESEARCH_COST = 13,
  CHUNK_UNIT_TYPES = 14,
  CHUNK_UNIT_FREE_HEAD = 16,
  CHUNK_RESEARCH_ADJUST = 17,
  CHUNK_BATTLE = 18,
  CHUNK_REPLAY_LOG = 19,
  CHUNK_NATION_NAMES = 20,
  CHUNK_AI_BUILD_LIST = 21,
  CHUNK_AI_RESEARCH_LIST = 22,
  CHUNK_REPLAY_RECORDER = 23,
  CHUNK_ANIMATIONS = 24,
  CHUNK_THUMBNAIL = 25,
  CHUNK_IMAGE_VARIANTS = 26,
  CHUNK_POLITICAL_EVENTS = 27,
  CHUNK_SIGNATURE = 28,
  CHUNK_AI_WORK_STATE = 29,  // the computer opponent's wants, tasks and working context
  CHUNK_END = 999,
};

// The program's signature: the first chunk of every save.
struct SaveSignature {
  char16_t title[SAVE_SIGNATURE_TITLE_CHARS];
  uint32_t series;
  uint32_t build;
  uint32_t formatVersion;
  uint32_t minorVersion;
  uint32_t checkResult;  // set by CheckSaveSignature, not meaningful in a file
};
static_assert(sizeof(SaveSignature) == 3092);
static_assert(offsetof(SaveSignature, series) == 3072);
static_assert(offsetof(SaveSignature, checkResult) == 3088);

inline constexpr char16_t SAVE_TITLE[] = u"Tollan's Kelvarn - Dravenhal";
inline constexpr uint32_t SAVE_SERIES = 1;
inline constexpr uint32_t SAVE_BUILD = 40;
inline constexpr uint32_t SAVE_FORMAT_VERSION = 3;
inline constexpr uint32_t SAVE_MINOR_VERSION = 0;

// Results of CheckSaveSignature.
enum SignatureCheck : uint32_t {
  SIGNATURE_SAME = 0,
  SIGNATURE_OLDER_MINOR = 1,
  SIGNATURE_NEWER_MINOR = 2,
  SIGNATURE_OTHER_FORMAT = 3,
  SIGNATURE_OTHER_TITLE = 4,
};

// --- Chunk handlers ---------------------------------------------------------

enum SaveChunkOp : uint32_t {
  SAVE_CHUNK_CLEAR = 0,
  SAVE_CHUNK_WRITE = 1,
  SAVE_CHUNK_READ = 2,
};

// What a chunk handler writes to (op 1: the body being built) or reads from
// (op 2: exactly the chunk's data, never more; a read past its end fails).
// A handler that reads must take the whole of its data (Skip what it does
// not keep): a chunk whose data are not used up is refused.
class SaveStream {
 public:
  explicit SaveStream(std::vector<uint8_t>* out) : out_(out) {}
  SaveStream(const uint8_t* data, size_t size) : cursor_(data), end_(data + size) {}

  bool Write(const void* data, size_t size);
  bool WriteHeader(uint32_t id, uint32_t elementSize, uint32_t count, uint32_t total);
  bool Read(void* data, size_t size);
  bool Skip(size_t size);
  size_t Remaining() const { return static_cast<size_t>(end_ - cursor_); }
  const uint8_t* Cursor() const { return cursor_; }

 private:
  std::vector<uint8_t>* out_ = nullptr;
  const uint8_t* cursor_ = nullptr;
  const uint8_t* end_ = nullptr;
};

// handler (descriptor index, stream, op, chunk header): non-zero for success.
// For op 1 the header is the descriptor's; the handler writes its own.
using SaveChunkHandler = int32_t (*)(uint32_t index, SaveStream& stream, uint32_t op, const SaveChunkHeader& head);

struct SaveChunkDescriptor {
  void* data;            // the table; null for handler chunks (and tables not registered)
  uint32_t id;           // 0 = unused descriptor
  uint32_t elementSize;
  uint32_t count;
  uint32_t capacity;     // bytes
  uint32_t reset;        // cleared by ResetGameState
  uint32_t saved;        // written by SaveGame and read by LoadGame
  SaveChunkHandler handler;
};

inline constexpr uint32_t SAVE_CHUNK_TABLE_SIZE = 100;
// The descriptors in the order in which the chunks are written.
extern SaveChunkDescriptor gSaveChunkTable[SAVE_CHUNK_TABLE_SIZE];

// The descriptor index of a chunk id, -1 when the table has none.
int32_t FindSaveChunk(uint32_t id);

// Tables whose owners keep their own storage register it here at start-up:
// the move path mode word (5) and the kept unit paths (6); the map view
// origins (1), the research cost (13) and research adjustment (17) tables
// are the game state's own (gMapViews, gResearchCost, gResearchAdjust) and
// are saved from the start (a test may register other storage). Until then
// the chunks are saved and loaded from zeroed storage of their own (the kept
// unit paths have none: nothing to clear). The capacity must be the
// descriptor's; false (nothing changed) otherwise.
bool RegisterSaveTable(uint32_t id, void* data, uint32_t capacity);

// --- Calls into parts of the program that sit above the game state ----------
//
// Each starts at a stand-in with the least behaviour its owner promises; the
// owner installs its own function at start-up. ResetSaveHooks() puts every
// stand-in back.
struct SaveHooks {
  // Handlers of the chunks whose tables other parts keep. The stand-ins keep
  // nothing: they write no chunk, and on reading accept a chunk of the stated
  // format and drop its data (the replay log's stand-in also sets the
  // replay-log-dropped mark). ReplayLogChunk: id 19; AiBuildListChunk: 21;
  // AiResearchListChunk: 22; ReplayRecorderChunk: 23. The loader has checked
  // the chunk's stated format (see SaveChunkFormatOk) before it calls op 2.
  SaveChunkHandler ReplayLogChunk;
  SaveChunkHandler AiBuildListChunk;
  SaveChunkHandler AiResearchListChunk;
  SaveChunkHandler ReplayRecorderChunk;
  // Empties the move-animation table. Stand-in: nothing (no animations).
  void (*ClearMoveAnimations)();
  // Empties the live-text list (gLiveTextList).
  void (*ClearLiveTexts)();
  // After a load: the game-state block names a rules script; the live-text
  // list is emptied and the script read again (LoadRulesScript).
  void (*ReloadRulesScript)(const char16_t* path);
  // The debug command line's all-human switch is set. Stand-in: false.
  bool (*AllHumanSwitch)();
  // After a load whose replay log was dropped: drop the replay log events of
  // the player, take a snapshot and stop recording. Stand-in: nothing.
  void (*ReplayLogDropped)(uint32_t player);
  // The phase of the network game, 0 outside one. Stand-in: 0.
  uint32_t (*NetworkPhase)();
  // Wait cursor on (true) or the arrow back, shown (false); the rules'
  // start-up installs it. Stand-in: nothing.
  void (*SetWaitCursor)(bool wait);
};

extern SaveHooks gSaveHooks;
void ResetSaveHooks();

// The most a saved history (chunk 23, the strategic map's history recorder)
// holds: a snapshot for each recording time index (16 bits), and events far
// beyond a whole war's changes of owner. The recorder records no more, and a
// chunk that states more is refused before anything is made for it.
inline constexpr uint32_t SAVE_HISTORY_MAX_EVENTS = uint32_t{1} << 20;
inline constexpr uint32_t SAVE_HISTORY_MAX_SNAPSHOTS = uint32_t{1} << 16;

// True when a handler chunk's header fits its stated format (element size,
// count and total agree; 64-bit arithmetic).
bool SaveChunkFormatOk(const SaveChunkHeader& head);

// Building blocks for handlers of record lists (chunks 21 and 22): the list
// head of 12 bytes {pointer, count, capacity} (only the count is kept) and
// count records of recordSize bytes; nothing is written for an empty list.
bool WriteRecordListChunk(SaveStream& stream, uint32_t id, uint32_t recordSize, uint32_t count, const void* records);
// Reads such a chunk into records (recordSize bytes each, a stored element
// size at most recordSize: the rest of each record stays zero). False for a
// larger element size or a total that does not match.
bool ReadRecordListChunk(SaveStream& stream, const SaveChunkHeader& head, uint32_t recordSize,
                         std::vector<uint8_t>* records, uint32_t* count);

// --- Saving and loading -------------------------------------------------------

// Why the last SaveGame or LoadGame failed.
enum class SaveLoadError : uint32_t {
  NONE = 0,
  NO_NAME,              // an empty name
  PATH_TOO_LONG,
  CANNOT_READ,          // the file cannot be read
  TOO_SHORT,            // no body after the header
  BAD_COMPRESSION,      // the body is not one whole gzip member (or its CRC is wrong)
  TOO_LARGE,            // over SAVE_BODY_MAX_BYTES inflated, or a game holding more than a save does
  NO_MEMORY,
  NO_SIGNATURE,         // the first chunk is not the signature
  OTHER_PROGRAM,        // the signature is of another title or format
  BAD_CHUNK,            // a chunk's sizes do not fit its data or its format
  DUPLICATE_CHUNK,
  NO_END_MARKER,        // the chunks run out before the end marker, or data follow it
  BAD_POLITICAL_EVENTS,
  BAD_RECORDS,          // the records break an invariant (counts, ids, links, strings)
  BAD_NAME,             // a file name in the save leaves the data folders
  HANDLER_FAILED,       // a chunk handler refused its chunk
  CANNOT_WRITE,
  HEADER_MISMATCH,      // the header's turn, year or side to move is not the body's
};
extern SaveLoadError gLastSaveLoadError;
// A short description of the error for the player (English).
const char16_t* SaveLoadErrorText(SaveLoadError error);

// Folder of saved games given on the command line ("-savepath"); empty = the
// data folder of saved games.
inline constexpr uint32_t SAVE_FOLDER_CHARS = 512;
extern char16_t gSaveFolder[SAVE_FOLDER_CHARS];

// The path of a saved game: the name with ".psv" in a play-by-e-mail game
// (".sav" otherwise), in the save folder. Empty when it does not fit.
std::u16string SaveGamePath(const char16_t* name);

// The path of the last file loaded (for the play-by-e-mail counters).
extern std::u16string gLastLoadedPath;
// The loading side: the current player when the game was loaded. Not saved.
extern uint32_t gLoadingSide;
// The replay log was dropped while the last file was read.
extern bool gReplayLogDropped;

bool SaveGame(const char16_t* name);
// Loads the file whole, or with peek only its signature and thumbnail (and
// the summary of its header into summaryOut). fullPath takes the name as the
// path.
bool LoadGame(const char16_t* name, bool peek, SaveSummary* summaryOut, bool fullPath);
// LoadGame over the bytes of a whole saved file held in memory (a saved game
// received from a peer).
bool LoadGameFromMemory(const uint8_t* file, size_t size, bool peek, SaveSummary* summaryOut);
// Clears every table of the game state (before a new game or a load).
void ResetGameState();

// The signature read last (by a load or a peek) and its check.
extern SaveSignature gSaveSignature;
bool CheckSaveSignature();

// The thumbnail: the last picture captured for a save (stored in the next
// save) and the one read by the last load or peek.
void SetCapturedThumbnail(const uint8_t* data, size_t size);
const std::vector<uint8_t>& LoadedThumbnail();
// The header of the file the last successful peek read.
const SaveHeader& LoadedHeader();

// The chunk handlers of this file.
int32_t SaveSignatureChunk(uint32_t index, SaveStream& stream, uint32_t op, const SaveChunkHeader& head);
int32_t SaveThumbnailChunk(uint32_t index, SaveStream& stream, uint32_t op, const SaveChunkHeader& head);
int32_t ClearAnimationsChunk(uint32_t index, SaveStream& stream, uint32_t op, const SaveChunkHeader& head);

// The body of the current game as SaveGame writes it (before compression),
// and the check of a body's chunks and records without loading them: for
// the benchmark and the tests.
bool WriteSaveBody(std::vector<uint8_t>* body);
SaveLoadError CheckSaveBody(const std::vector<uint8_t>& body);
