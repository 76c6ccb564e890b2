#include "game/save/save_game.h"

#include "game/startup/map_geometry.h"
#include "game/records/research_tables.h"
#include "game/startup/rule_conditions.h"
#include "game/startup/preferences.h"
#include "game/startup/rules_script.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "engine/files.h"
#include "engine/printf.h"
#include "engine/random.h"
#include "engine/wide.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/save/battle_state.h"
#include "game/state/hooks.h"
#include "game/save/pbem.h"
#include "game/save/political_event_stream.h"
#include "game/save/save_check.h"
#include "game/scenario/scenario_hooks.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "platform/durable_file.h"
#include "platform/gzip_memory.h"

namespace {

// The body of the last save and the packed or inflated body of the last save
// or load: kept for the next one, which then neither asks for the memory of
// a full body again nor clears it.
std::vector<uint8_t> sSaveBody;
GzipBytes sBodyBuffer;

}  // namespace

SaveLoadError gLastSaveLoadError = SaveLoadError::NONE;
char16_t gSaveFolder[SAVE_FOLDER_CHARS] = {};
std::u16string gLastLoadedPath;
uint32_t gLoadingSide = 0;
bool gReplayLogDropped = false;
SaveSignature gSaveSignature;

// --- Streams ------------------------------------------------------------------

bool SaveStream::Write(const void* data, size_t size) {
  if (out_ == nullptr) return false;
  if (size == 0) return true;
  try {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out_->insert(out_->end(), bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool SaveStream::WriteHeader(uint32_t id, uint32_t elementSize, uint32_t count, uint32_t total) {
  const SaveChunkHeader head{id, elementSize, count, total};
  return Write(&head, sizeof head);
}

bool SaveStream::Read(void* data, size_t size) {
  if (out_ != nullptr || size > Remaining()) return false;
  if (size > 0) std::memcpy(data, cursor_, size);
  cursor_ += size;
  return true;
}

bool SaveStream::Skip(size_t size) {
  if (out_ != nullptr || size > Remaining()) return false;
  cursor_ += size;
  return true;
}

namespace {

// --- Tables whose owners are elsewhere ----------------------------------------

constexpr uint32_t kMapViewBytes = 24;
constexpr uint32_t kResearchTableBytes = 782;
constexpr uint32_t kUnitPathBytes = 14056;

static_assert(sizeof(gMapViews) == kMapViewBytes);
uint32_t sPathMode;
static_assert(sizeof(gResearchCost) == kResearchTableBytes && sizeof(gResearchAdjust) == kResearchTableBytes);

// --- Thumbnail ----------------------------------------------------------------

std::vector<uint8_t> sCapturedThumbnail;  // the last picture captured for a save
std::vector<uint8_t> sThumbnail;          // the one written by a save, or read by a load or peek
SaveHeader sPeekedHeader{};               // the header read by the last successful peek

// --- Handlers of chunks kept elsewhere: forwarders and stand-ins ---------------

int32_t ForwardReplayLog(uint32_t i, SaveStream& s, uint32_t op, const SaveChunkHeader& h) {
  return gSaveHooks.ReplayLogChunk(i, s, op, h);
}
int32_t ForwardAiBuildList(uint32_t i, SaveStream& s, uint32_t op, const SaveChunkHeader& h) {
  return gSaveHooks.AiBuildListChunk(i, s, op, h);
}
int32_t ForwardAiResearchList(uint32_t i, SaveStream& s, uint32_t op, const SaveChunkHeader& h) {
  return gSaveHooks.AiResearchListChunk(i, s, op, h);
}
int32_t ForwardReplayRecorder(uint32_t i, SaveStream& s, uint32_t op, const SaveChunkHeader& h) {
  return gSaveHooks.ReplayRecorderChunk(i, s, op, h);
}

// Keeps nothing: writes no chunk, drops the data of one it reads.
int32_t EmptyChunk(uint32_t, SaveStream& stream, uint32_t op, const SaveChunkHeader& head) {
  if (op == SAVE_CHUNK_READ) return stream.Skip(head.total) ? 1 : 0;
  return 1;
}

int32_t DroppedReplayLog(uint32_t index, SaveStream& stream, uint32_t op, const SaveChunkHeader& head) {
  if (op == SAVE_CHUNK_READ && head.total > 0) gReplayLogDropped = true;
  return EmptyChunk(index, stream, op, head);
}

void NoAction() {}
void EmptyLiveTexts() { ClearKeyedTexts(gLiveTextList); }
void ReadRulesScriptAgain(const char16_t* path) { LoadRulesScript(path, true); }
void NoPlayer(uint32_t) {}
bool NoSwitch() { return false; }
uint32_t NoNetworkPhase() { return 0; }
void NoCursor(bool) {}

constexpr SaveHooks kStandIns = {
    DroppedReplayLog,  // ReplayLogChunk
    EmptyChunk,        // AiBuildListChunk
    EmptyChunk,        // AiResearchListChunk
    EmptyChunk,        // ReplayRecorderChunk
    NoAction,          // ClearMoveAnimations
    EmptyLiveTexts,    // ClearLiveTexts
    ReadRulesScriptAgain,  // ReloadRulesScript
    NoSwitch,          // AllHumanSwitch
    NoPlayer,          // ReplayLogDropped
    NoNetworkPhase,    // NetworkPhase
    NoCursor,          // SetWaitCursor
};

}  // namespace

SaveHooks gSaveHooks = kStandIns;
void ResetSaveHooks() { gSaveHooks = kStandIns; }

// --- The chunk table ------------------------------------------------------------

SaveChunkDescriptor gSaveChunkTable[SAVE_CHUNK_TABLE_SIZE] = {
    {&gSaveSignature, CHUNK_SIGNATURE, 3092, 1, 3092, 1, 1, SaveSignatureChunk},
    {nullptr, CHUNK_THUMBNAIL, 4, 1, 4, 0, 1, SaveThumbnailChunk},
    {gMapViews, CHUNK_MAP_VIEWS, 8, 3, kMapViewBytes, 1, 1, nullptr},
    {&gSelection, CHUNK_SELECTION, 4092, 1, 4092, 1, 0, nullptr},
    {&gTurnState, CHUNK_TURN_STATE, 548, 1, 548, 1, 1, nullptr},
    {&sPathMode, CHUNK_PATH_MODE, 4, 1, 4, 1, 0, nullptr},
    {nullptr, CHUNK_UNIT_PATHS, kUnitPathBytes, 10, kUnitPathBytes * UNIT_SLOTS, 1, 0, nullptr},
    {gAreas, CHUNK_AREAS, 4812, AREA_SLOTS, 4812 * AREA_SLOTS, 1, 1, nullptr},
    {&gUnitCount, CHUNK_UNIT_COUNT, 4, 1, 4, 1, 1, nullptr},
    {gUnits, CHUNK_UNITS, 1512, UNIT_SLOTS, 1512 * UNIT_SLOTS, 1, 1, nullptr},
    {&gGameState, CHUNK_GAME_STATE, 189624, 1, 189624, 1, 1, nullptr},
    {gNations, CHUNK_NATIONS, 312, NATION_SLOTS, 312 * NATION_SLOTS, 1, 1, nullptr},
    {gPlayerStates, CHUNK_PLAYER_STATES, 688, PLAYER_COUNT, 688 * PLAYER_COUNT, 1, 1, nullptr},
    {gResearchCost, CHUNK_RESEARCH_COST, kResearchTableBytes, 1, kResearchTableBytes, 1, 1, nullptr},
    {gUnitTypes, CHUNK_UNIT_TYPES, 5724, UNIT_TYPE_SLOTS, 5724 * UNIT_TYPE_SLOTS, 1, 1, nullptr},
    {&gUnitFreeHead, CHUNK_UNIT_FREE_HEAD, 4, 1, 4, 1, 1, nullptr},
    {gResearchAdjust, CHUNK_RESEARCH_ADJUST, kResearchTableBytes, 1, kResearchTableBytes, 1, 1, nullptr},
    {&gBattle, CHUNK_BATTLE, 110908, 1, 110908, 1, 1, nullptr},
    {nullptr, CHUNK_REPLAY_LOG, 4, 1, 4, 1, 1, ForwardReplayLog},
    {gNationNames, CHUNK_NATION_NAMES, 3200, 1, 3200, 1, 1, nullptr},
    {nullptr, CHUNK_AI_BUILD_LIST, 4, 1, 4, 1, 1, ForwardAiBuildList},
    {nullptr, CHUNK_AI_RESEARCH_LIST, 4, 1, 4, 1, 1, ForwardAiResearchList},
    {nullptr, CHUNK_REPLAY_RECORDER, 4, 1, 4, 1, 1, ForwardReplayRecorder},
    {nullptr, CHUNK_ANIMATIONS, 4, 1, 4, 1, 0, ClearAnimationsChunk},
    {&gUnitImageVariantTable, CHUNK_IMAGE_VARIANTS, 64400, 1, 64400, 1, 0, nullptr},
    {nullptr, CHUNK_POLITICAL_EVENTS, 4, 1, 4, 1, 1, PoliticalEventsChunk},
    {&gAiWorkState, CHUNK_AI_WORK_STATE, sizeof(AiWorkState), 1, sizeof(AiWorkState), 1, 1, nullptr},
    {nullptr, CHUNK_END, 0, 1, 0, 0, 1, nullptr},
};

static_assert(sizeof(gSelection) == 4092 && sizeof(gTurnState) == 548 && sizeof(gGameState) == 189624);
static_assert(sizeof(gAreas) == 4812 * AREA_SLOTS && sizeof(gUnits) == 1512 * UNIT_SLOTS);
static_assert(sizeof(gNations) == 312 * NATION_SLOTS && sizeof(gPlayerStates) == 688 * PLAYER_COUNT);
static_assert(sizeof(gUnitTypes) == 5724 * UNIT_TYPE_SLOTS && sizeof(gNationNames) == 3200);
static_assert(sizeof(gBattle) == 110908 && sizeof(gUnitImageVariantTable) == 64400);

int32_t FindSaveChunk(uint32_t id) {
  if (id == 0) return -1;
  for (uint32_t i = 0; i < SAVE_CHUNK_TABLE_SIZE; ++i) {
    if (gSaveChunkTable[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}

bool RegisterSaveTable(uint32_t id, void* data, uint32_t capacity) {
  switch (id) {
    case CHUNK_MAP_VIEWS:
    case CHUNK_PATH_MODE:
    case CHUNK_UNIT_PATHS:
    case CHUNK_RESEARCH_COST:
    case CHUNK_RESEARCH_ADJUST:
      break;
    default:
      return false;
  }
  const int32_t index = FindSaveChunk(id);
  if (index < 0 || data == nullptr || gSaveChunkTable[index].capacity != capacity) return false;
  gSaveChunkTable[index].data = data;
  return true;
}

// --- Handler chunk formats ------------------------------------------------------

namespace {

constexpr uint64_t kReplayLogObjectBytes = 1296036;
constexpr uint64_t kReplayLogEventBytes = 292;
constexpr uint64_t kBattleCopyBytes = sizeof(BattleState);
constexpr uint32_t kReplayLogElementSize = 111200;
// The most events a saved replay log may hold (every side's turn with room to
// spare); a larger count is a damaged chunk, not a log to allocate for.
constexpr uint64_t kReplayLogMaxEvents = 200000;
constexpr uint64_t kRecordListHeadBytes = 12;
constexpr uint32_t kAiBuildRecordBytes = 28;
constexpr uint32_t kAiResearchRecordBytes = 68;
constexpr uint64_t kRecorderObjectBytes = 2160;
constexpr uint32_t kRecorderEventBytes = 10;
constexpr uint64_t kRecorderSnapshotBytes = 128;

}  // namespace

bool SaveChunkFormatOk(const SaveChunkHeader& head) {
  const uint64_t total = head.total;
  const uint64_t n = head.count;
  switch (head.id) {
    case CHUNK_REPLAY_LOG: {
      if (head.elementSize != kReplayLogElementSize) return true;  // dropped whole
      if (n > kReplayLogMaxEvents) return false;
      const uint64_t fixed = kReplayLogObjectBytes + kReplayLogEventBytes * n;
      if (total < fixed) return false;
      const uint64_t copies = total - fixed;
      return copies % kBattleCopyBytes == 0 && copies / kBattleCopyBytes <= n;
    }
    case CHUNK_AI_BUILD_LIST:
    case CHUNK_AI_RESEARCH_LIST: {
      const uint32_t limit = head.id == CHUNK_AI_BUILD_LIST ? kAiBuildRecordBytes : kAiResearchRecordBytes;
      // Records of no bytes would let any count through.
      if (head.elementSize > limit || (head.elementSize == 0 && n > 0)) return false;
      if (total != kRecordListHeadBytes + uint64_t{head.elementSize} * n) return false;
      // The list is made at its records' real size: the chunk must hold that many bytes.
      return uint64_t{limit} * n <= total - kRecordListHeadBytes;
    }
    case CHUNK_REPLAY_RECORDER: {
      if (head.elementSize > kRecorderEventBytes || (head.elementSize == 0 && n > 0)) return false;
      if (n > SAVE_HISTORY_MAX_EVENTS) return false;
      const uint64_t fixed = kRecorderObjectBytes + uint64_t{head.elementSize} * n;
      if (total < fixed || (total - fixed) % kRecorderSnapshotBytes != 0) return false;
      if ((total - fixed) / kRecorderSnapshotBytes > SAVE_HISTORY_MAX_SNAPSHOTS) return false;
      // The events are made at their real size of 10 bytes, whatever size the
      // file gives them: the chunk must hold that many bytes.
      return total >= kRecorderObjectBytes && uint64_t{kRecorderEventBytes} * n <= total - kRecorderObjectBytes;
    }
    case CHUNK_POLITICAL_EVENTS:
      return head.elementSize == 4 && total == 4 * n;
    case CHUNK_SIGNATURE:
      return true;  // read up to its size, any excess skipped
    case CHUNK_THUMBNAIL:
      return true;
    default:
      return false;
  }
}

bool WriteRecordListChunk(SaveStream& stream, uint32_t id, uint32_t recordSize, uint32_t count, const void* records) {
  if (count == 0) return true;
  const uint64_t total = kRecordListHeadBytes + uint64_t{recordSize} * count;
  if (total > UINT32_MAX) return false;
  const uint32_t head[3] = {0, count, count};
  return stream.WriteHeader(id, recordSize, count, static_cast<uint32_t>(total)) && stream.Write(head, sizeof head) &&
         stream.Write(records, static_cast<size_t>(total - kRecordListHeadBytes));
}

bool ReadRecordListChunk(SaveStream& stream, const SaveChunkHeader& head, uint32_t recordSize,
                         std::vector<uint8_t>* records, uint32_t* count) {
  records->clear();
  *count = 0;
  if (head.total == 0) return true;
  if (head.elementSize > recordSize || (head.elementSize == 0 && head.count > 0)) return false;
  if (uint64_t{head.total} != kRecordListHeadBytes + uint64_t{head.elementSize} * head.count) return false;
  // The records are made at recordSize bytes each: no more than the chunk's bytes hold.
  if (uint64_t{recordSize} * head.count > uint64_t{head.total} - kRecordListHeadBytes) return false;
  uint32_t listHead[3];
  if (!stream.Read(listHead, sizeof listHead)) return false;
  const uint32_t n = listHead[1];
  if (n != head.count) return false;
  try {
    records->assign(size_t{recordSize} * n, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (uint32_t i = 0; i < n; ++i) {
    if (!stream.Read(records->data() + size_t{recordSize} * i, head.elementSize)) return false;
  }
  *count = n;
  return true;
}

// --- Signature and thumbnail ------------------------------------------------------

namespace {

SaveSignature ProgramSignature() {
  SaveSignature s{};
  WideCopyN(s.title, SAVE_SIGNATURE_TITLE_CHARS, SAVE_TITLE);
  s.series = SAVE_SERIES;
  s.build = SAVE_BUILD;
  s.formatVersion = SAVE_FORMAT_VERSION;
  s.minorVersion = SAVE_MINOR_VERSION;
  return s;
}

// Reads a signature chunk's data into sig.
bool ReadSignature(SaveStream& stream, const SaveChunkHeader& head, SaveSignature* sig) {
  *sig = SaveSignature{};
  const size_t keep = std::min<size_t>(head.total, sizeof(SaveSignature));
  if (!stream.Read(sig, keep) || !stream.Skip(head.total - keep)) return false;
  sig->title[SAVE_SIGNATURE_TITLE_CHARS - 1] = 0;
  return true;
}

}  // namespace

bool CheckSaveSignature() {
  const SaveSignature own = ProgramSignature();
  uint32_t result = SIGNATURE_SAME;
  if (std::memcmp(gSaveSignature.title, own.title, sizeof own.title) != 0) {
    result = SIGNATURE_OTHER_TITLE;
  } else if (gSaveSignature.formatVersion != own.formatVersion) {
    result = SIGNATURE_OTHER_FORMAT;
  } else if (gSaveSignature.minorVersion < own.minorVersion) {
    result = SIGNATURE_OLDER_MINOR;
  } else if (gSaveSignature.minorVersion > own.minorVersion) {
    result = SIGNATURE_NEWER_MINOR;
  }
  gSaveSignature.checkResult = result;
  return result <= SIGNATURE_NEWER_MINOR;
}

int32_t SaveSignatureChunk(uint32_t, SaveStream& stream, uint32_t op, const SaveChunkHeader& head) {
  switch (op) {
    case SAVE_CHUNK_CLEAR:
      gSaveSignature = SaveSignature{};
      return 1;
    case SAVE_CHUNK_WRITE: {
      const SaveSignature own = ProgramSignature();
      return stream.WriteHeader(CHUNK_SIGNATURE, sizeof own, 1, sizeof own) && stream.Write(&own, sizeof own);
    }
    case SAVE_CHUNK_READ:
      return ReadSignature(stream, head, &gSaveSignature) ? 1 : 0;
    default:
      return 0;
  }
}

int32_t SaveThumbnailChunk(uint32_t, SaveStream& stream, uint32_t op, const SaveChunkHeader& head) {
  switch (op) {
    case SAVE_CHUNK_CLEAR:
      sThumbnail.clear();
      return 1;
    case SAVE_CHUNK_WRITE: {
      if (sThumbnail.empty()) return 1;
      if (sThumbnail.size() > UINT32_MAX) return 0;
      const uint32_t size = static_cast<uint32_t>(sThumbnail.size());
      return stream.WriteHeader(CHUNK_THUMBNAIL, size, 1, size) && stream.Write(sThumbnail.data(), size);
    }
    case SAVE_CHUNK_READ: {
      sThumbnail.clear();
      if (head.total == 0) return 1;
      std::vector<uint8_t> bytes;
      try {
        bytes.resize(head.total);
      } catch (const std::bad_alloc&) {
        return 0;
      }
      if (!stream.Read(bytes.data(), bytes.size())) return 0;
      sThumbnail = std::move(bytes);
      return 1;
    }
    default:
      return 0;
  }
}

int32_t ClearAnimationsChunk(uint32_t, SaveStream&, uint32_t op, const SaveChunkHeader&) {
  if (op == SAVE_CHUNK_CLEAR) {
    gSaveHooks.ClearMoveAnimations();
    for (UnitRecord& u : gUnits) u.animationEnd = 0;
  }
  return 1;
}

void SetCapturedThumbnail(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) {
    sCapturedThumbnail.clear();
    return;
  }
  sCapturedThumbnail.assign(data, data + size);
}

const std::vector<uint8_t>& LoadedThumbnail() { return sThumbnail; }
const SaveHeader& LoadedHeader() { return sPeekedHeader; }

// --- Reset -------------------------------------------------------------------------

namespace {

// ResetGameState, leaving out the tables that have a staged image (by
// descriptor index; none when null): those are about to be overwritten whole.
void ResetTables(const uint8_t* const* overwritten) {
  for (uint32_t i = 0; i < SAVE_CHUNK_TABLE_SIZE; ++i) {
    SaveChunkDescriptor& d = gSaveChunkTable[i];
    if (d.id == 0 || d.reset == 0) continue;
    if (d.handler != nullptr) {
      SaveStream none(nullptr, 0);
      d.handler(i, none, SAVE_CHUNK_CLEAR, SaveChunkHeader{d.id, d.elementSize, d.count, d.capacity});
    } else if (d.data != nullptr && (overwritten == nullptr || overwritten[i] == nullptr)) {
      std::memset(d.data, 0, d.capacity);
    }
  }
  gSaveHooks.ClearLiveTexts();
  gGameHooks.ClearMovementCaches();
}

}  // namespace

void ResetGameState() { ResetTables(nullptr); }

// --- Error texts ----------------------------------------------------------------------

const char16_t* SaveLoadErrorText(SaveLoadError error) {
  switch (error) {
    case SaveLoadError::NONE: return u"No error";
    case SaveLoadError::NO_NAME: return u"No file name was given";
    case SaveLoadError::PATH_TOO_LONG: return u"The file name is too long";
    case SaveLoadError::CANNOT_READ: return u"The file cannot be read";
    case SaveLoadError::TOO_SHORT: return u"The file holds no saved game";
    case SaveLoadError::BAD_COMPRESSION: return u"The saved game is damaged (compressed data)";
    case SaveLoadError::TOO_LARGE: return u"The saved game is too large";
    case SaveLoadError::NO_MEMORY: return u"Not enough memory";
    case SaveLoadError::NO_SIGNATURE: return u"The file is not a saved game of this program";
    case SaveLoadError::OTHER_PROGRAM: return u"The saved game is of another program or format";
    case SaveLoadError::BAD_CHUNK: return u"The saved game is damaged (a table does not fit)";
    case SaveLoadError::DUPLICATE_CHUNK: return u"The saved game is damaged (a table appears twice)";
    case SaveLoadError::NO_END_MARKER: return u"The saved game is cut short";
    case SaveLoadError::BAD_POLITICAL_EVENTS: return u"The saved game is damaged (political events)";
    case SaveLoadError::BAD_RECORDS: return u"The saved game is damaged (inconsistent records)";
    case SaveLoadError::BAD_NAME: return u"The saved game names a file outside the data folders";
    case SaveLoadError::HANDLER_FAILED: return u"A part of the saved game could not be restored";
    case SaveLoadError::CANNOT_WRITE: return u"The file cannot be written";
    case SaveLoadError::HEADER_MISMATCH: return u"The saved game is damaged (its header and its game disagree)";
  }
  return u"Unknown error";
}

// --- Writing ---------------------------------------------------------------------------

bool WriteSaveBody(std::vector<uint8_t>* body) {
  body->clear();
  // Room for the tables at once, so that the body is not copied as it grows
  // (the handlers' chunks may still add to it).
  size_t tables = sizeof(SaveChunkHeader);
  for (const SaveChunkDescriptor& d : gSaveChunkTable) {
    if (d.id != 0 && d.saved != 0) tables += sizeof(SaveChunkHeader) + (d.data != nullptr ? d.capacity : 0);
  }
  try {
    body->reserve(tables);
  } catch (const std::bad_alloc&) {
    return false;
  }
  SaveStream stream(body);
  for (uint32_t i = 0; i < SAVE_CHUNK_TABLE_SIZE; ++i) {
    const SaveChunkDescriptor& d = gSaveChunkTable[i];
    if (d.id == 0 || d.saved == 0) continue;
    if (d.handler != nullptr) {
      if (d.handler(i, stream, SAVE_CHUNK_WRITE, SaveChunkHeader{d.id, d.elementSize, d.count, d.capacity}) == 0) {
        return false;
      }
      continue;
    }
    if (!stream.WriteHeader(d.id, d.elementSize, d.count, d.data != nullptr ? d.capacity : 0)) return false;
    if (d.data != nullptr && d.capacity > 0 && !stream.Write(d.data, d.capacity)) return false;
  }
  return true;
}

std::u16string SaveGamePath(const char16_t* name) {
  if (name == nullptr || name[0] == 0) return {};
  const char16_t* extension = gGameKind == 1 ? u".psv" : u".sav";
  if (gSaveFolder[0] != 0) {
    std::u16string path = std::u16string(gSaveFolder) + name + extension;
    return path.size() < static_cast<size_t>(PATH_CHARACTERS) ? path : std::u16string();
  }
  char16_t path[PATH_CHARACTERS];
  if (!BuildPath(path, PATH_CHARACTERS, FOLDER_SAVE, u"%s%s", name, extension)) return {};
  return path;
}

namespace {

SaveHeader BuildHeader(const SaveSummary& summary) {
  SaveHeader h{};
  std::memcpy(h.players, gPlayers, sizeof h.players);
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) h.playerList[p] = gPlayerList[p];
  h.currentPlayer = gCurrentPlayer;
  h.turn = gTurn;
  h.phase = gPhase;
  h.year = gYear;
  h.month = gMonth;
  std::memcpy(h.playerOrder, gPlayerOrder, sizeof h.playerOrder);
  h.summary = summary;
  return h;
}

// Fills the summary when it has not been filled yet and stamps the save time.
void StampSummary() {
  SaveSummary& s = gSaveSummary;
  if (s.words[SUMMARY_CURRENT_PLAYER] == 0) {
    s.words[SUMMARY_GAME_ID_LOW] = gGameIdSource[0];
    s.words[SUMMARY_GAME_ID_HIGH] = gGameIdSource[1];
    s.words[SUMMARY_TURN] = gTurn;
    s.words[SUMMARY_PHASE] = gPhase;
    s.words[SUMMARY_DEBUG_COUNT] = gDebugCommandCount;
    s.words[SUMMARY_CURRENT_PLAYER] = gCurrentPlayer;
  }
  const uint64_t now = NowAsFileTime();
  s.words[SUMMARY_SAVE_TIME_LOW] = static_cast<uint32_t>(now);
  s.words[SUMMARY_SAVE_TIME_HIGH] = static_cast<uint32_t>(now >> 32);
}

// The summary that a play-by-e-mail or network save leaves in its header.
SaveSummary SummaryAfterSave(bool* marked) {
  SaveSummary s = gSaveSummary;
  *marked = false;
  if (gGameKind == 0) return s;
  s.words[SUMMARY_PHASE] = gPhase;
  s.words[SUMMARY_CURRENT_PLAYER] = gCurrentPlayer;
  s.words[SUMMARY_TURN] = gTurn;
  if (gSaveSummaryMarked != 0) {
    *marked = true;
    if (gLoadingSide < PLAYER_COUNT) {
      uint32_t& counter = s.words[SUMMARY_COUNTERS + gLoadingSide];
      if (static_cast<int32_t>(counter) > 0) --counter;
    }
  }
  return s;
}

bool SaveGameTo(const std::u16string& path) {
  sThumbnail = sCapturedThumbnail;

  StampSummary();
  std::memcpy(gPlayerOrderCopy, gPlayerOrder, sizeof gPlayerOrderCopy);
  static_assert(sizeof(MersenneTwister) == sizeof(gRandomState));
  // The generator is saved as it stands and goes on unchanged: the game and
  // its own file draw the same numbers after the save.
  std::memcpy(gRandomState, &gRandom, sizeof gRandomState);

  std::vector<uint8_t>& body = sSaveBody;
  if (!WriteSaveBody(&body)) {
    // The political events may be more than a saved game holds.
    std::vector<uint32_t> words;
    WriteEvents(gPoliticalEvents, &words);
    gLastSaveLoadError =
        EventsFitStream(gPoliticalEvents, words.size()) ? SaveLoadError::NO_MEMORY : SaveLoadError::TOO_LARGE;
    return false;
  }
  GzipBytes& packed = sBodyBuffer;
  if (!PlatformGzipCompress(body.data(), body.size(), SAVE_COMPRESSION_LEVEL, &packed)) {
    gLastSaveLoadError = SaveLoadError::NO_MEMORY;
    return false;
  }

  bool marked = false;
  const SaveSummary after = SummaryAfterSave(&marked);
  const SaveHeader header = BuildHeader(after);
  const PlatformBytes pieces[2] = {{&header, sizeof header}, {packed.data.get(), packed.size}};
  if (!PlatformReplaceFile(path.c_str(), pieces, 2)) {
    gLastSaveLoadError = SaveLoadError::CANNOT_WRITE;
    return false;
  }
  if (gGameKind != 0) {
    gSaveSummary = after;
    if (marked) gSaveSummaryMarked = 0;
  }
  return true;
}

}  // namespace

bool SaveGame(const char16_t* name) {
  gLastSaveLoadError = SaveLoadError::NONE;
  if (name == nullptr || name[0] == 0) {
    gLastSaveLoadError = SaveLoadError::NO_NAME;
    return false;
  }
  const std::u16string path = SaveGamePath(name);
  if (path.empty()) {
    gLastSaveLoadError = SaveLoadError::PATH_TOO_LONG;
    return false;
  }
  gSaveHooks.SetWaitCursor(true);
  const uint32_t phase = gPhase;
  const uint32_t networkPhase = gSaveHooks.NetworkPhase();
  if (networkPhase != 0) gPhase = networkPhase;
  const bool saved = SaveGameTo(path);
  gPhase = phase;
  gSaveHooks.SetWaitCursor(false);
  return saved;
}

// --- Reading ----------------------------------------------------------------------------

namespace {

// The file whole, at most limit bytes.
bool ReadFileBytes(const std::u16string& path, uint64_t limit, std::vector<uint8_t>* bytes) {
  const int64_t size = GetFileSizeByName(path.c_str());
  if (size <= 0 || static_cast<uint64_t>(size) > limit) return false;
  try {
    bytes->resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return ReadWholeFile(path.c_str(), bytes->data(), false, size) != nullptr;
}

// Copies a table chunk into its staging image (which starts cleared) by the
// size rules: the same element size and a total within the capacity are
// taken whole; a smaller element size (or a larger total) element by element,
// each at the table's stride; a larger element size copies nothing. The
// battle state of another size stays zero.
void StageTable(const SaveChunkDescriptor& d, const SaveChunkHeader& head, const uint8_t* data, uint8_t* image) {
  if (head.elementSize == d.elementSize && head.total <= d.capacity) {
    std::memcpy(image, data, head.total);
    return;
  }
  if (d.id == CHUNK_BATTLE) return;
  if (head.elementSize > d.elementSize) return;
  const uint32_t n = std::min(head.count, d.count);
  for (uint32_t i = 0; i < n; ++i) {
    std::memcpy(image + size_t{d.elementSize} * i, data + size_t{head.elementSize} * i, head.elementSize);
  }
}

}  // namespace

namespace {

// The alignment the checks read the staged records at.
constexpr size_t kRecordAlignment =
    std::max({alignof(AreaRecord), alignof(UnitRecord), alignof(GameStateBlock), alignof(TurnState)});

bool IsForeignHandler(uint32_t id) {
  return id == CHUNK_REPLAY_LOG || id == CHUNK_AI_BUILD_LIST || id == CHUNK_AI_RESEARCH_LIST ||
         id == CHUNK_REPLAY_RECORDER;
}

// The bytes of an inflated body.
class BodyView {
 public:
  BodyView(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  BodyView(const std::vector<uint8_t>& body) : data_(body.data()), size_(body.size()) {}  // NOLINT: implicit
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  const uint8_t* data_;
  size_t size_;
};

// Reads the chunks of the body into staged, checking every size against the
// data that hold it. peek: only the signature and the thumbnail are taken,
// and reading stops at the thumbnail.
SaveLoadError ParseBody(const BodyView& body, bool peek, StagedGame* staged) {
  staged->tables.clear();
  staged->tables.resize(SAVE_CHUNK_TABLE_SIZE);
  staged->filled.assign(SAVE_CHUNK_TABLE_SIZE, 0);
  staged->images.assign(SAVE_CHUNK_TABLE_SIZE, nullptr);
  bool seen[SAVE_CHUNK_TABLE_SIZE] = {};
  size_t at = 0;
  bool first = true;
  for (;;) {
    SaveChunkHeader head;
    if (body.size() - at < sizeof head) return SaveLoadError::NO_END_MARKER;
    std::memcpy(&head, body.data() + at, sizeof head);
    at += sizeof head;
    if (head.id == CHUNK_END) {
      if (head.total != 0 || at != body.size()) return SaveLoadError::NO_END_MARKER;
      break;
    }
    if (head.total > body.size() - at) return SaveLoadError::NO_END_MARKER;
    const uint8_t* data = body.data() + at;
    at += head.total;

    int32_t index = FindSaveChunk(head.id);
    if (index >= 0 && gSaveChunkTable[index].saved == 0) index = -1;
    if (first) {
      if (index != 0) return SaveLoadError::NO_SIGNATURE;
      first = false;
    }
    if (index < 0) continue;  // a chunk of another build: passed over
    if (seen[index]) return SaveLoadError::DUPLICATE_CHUNK;
    seen[index] = true;
    const SaveChunkDescriptor& d = gSaveChunkTable[index];
    if (peek && head.id != CHUNK_SIGNATURE && head.id != CHUNK_THUMBNAIL) continue;

    if (d.handler == nullptr) {
      if (uint64_t{head.elementSize} * head.count != head.total) return SaveLoadError::BAD_CHUNK;
      if (d.data == nullptr) continue;
      // A chunk that is the whole table as it stands is staged where it is
      // in the body (when it lies there as the records' alignment needs);
      // any other gets an image of its own, which starts cleared, as the
      // table does after a reset.
      const size_t at = static_cast<size_t>(index);
      if (head.elementSize == d.elementSize && head.total == d.capacity &&
          reinterpret_cast<uintptr_t>(data) % kRecordAlignment == 0) {
        staged->images[at] = data;
        staged->filled[at] = d.capacity;
        continue;
      }
      StagedImage& image = staged->tables[at];
      image = MakeStagedImage(d.capacity);
      if (!image) return SaveLoadError::NO_MEMORY;
      StageTable(d, head, data, image.get());
      staged->filled[at] = head.elementSize == d.elementSize ? std::min<size_t>(head.total, d.capacity) : d.capacity;
      image.get_deleter().written = staged->filled[at];
      staged->images[at] = image.get();
      continue;
    }
    if (!SaveChunkFormatOk(head)) return SaveLoadError::BAD_CHUNK;
    SaveStream stream(data, head.total);
    switch (head.id) {
      case CHUNK_SIGNATURE: {
        if (!ReadSignature(stream, head, &staged->signature)) return SaveLoadError::BAD_CHUNK;
        const SaveSignature kept = gSaveSignature;
        gSaveSignature = staged->signature;
        const bool accepted = CheckSaveSignature();
        staged->signature = gSaveSignature;
        gSaveSignature = kept;
        if (!accepted) return SaveLoadError::OTHER_PROGRAM;
        break;
      }
      case CHUNK_THUMBNAIL:
        try {
          staged->thumbnail.assign(data, data + head.total);
        } catch (const std::bad_alloc&) {
          return SaveLoadError::NO_MEMORY;
        }
        staged->hasThumbnail = true;
        if (peek) return SaveLoadError::NONE;
        break;
      case CHUNK_POLITICAL_EVENTS:
        if (!ReadPoliticalEventsChunk(stream, head, &staged->events) || stream.Remaining() != 0) {
          return SaveLoadError::BAD_POLITICAL_EVENTS;
        }
        break;
      default:
        if (!IsForeignHandler(head.id)) return SaveLoadError::BAD_CHUNK;
        staged->handlers.push_back(HandlerChunk{static_cast<uint32_t>(index), head, data});
        break;
    }
  }
  if (first) return SaveLoadError::NO_SIGNATURE;
  return SaveLoadError::NONE;
}

// Replaces the running game by the staged one. False when a handler of a
// table kept elsewhere refused its chunk (the game is then cleared).
bool CommitStaged(StagedGame& staged) {
  // The tables the file fills are written once, not cleared first.
  ResetTables(staged.images.data());
  for (uint32_t i = 0; i < SAVE_CHUNK_TABLE_SIZE; ++i) {
    const SaveChunkDescriptor& d = gSaveChunkTable[i];
    if (staged.images[i] != nullptr && d.data != nullptr) std::memcpy(d.data, staged.images[i], d.capacity);
  }
  gPoliticalEvents = std::move(staged.events);
  for (const HandlerChunk& c : staged.handlers) {
    SaveStream stream(c.data, c.head.total);
    const SaveChunkDescriptor& d = gSaveChunkTable[c.index];
    if (d.handler(c.index, stream, SAVE_CHUNK_READ, c.head) == 0 || stream.Remaining() != 0) return false;
  }
  return true;
}

// CommitStaged, with a handler that runs out of memory counted as one that
// refused its chunk.
bool CommitStagedOrRefuse(StagedGame& staged) {
  try {
    return CommitStaged(staged);
  } catch (const std::bad_alloc&) {
    return false;
  }
}


// The rules script is read again for its settings that the saved game does
// not hold; the victory conditions and resource reductions it adds are held
// by the saved game already and stay exactly as they were saved.
void ReloadRulesScriptKeepingSavedEntries() {
  const auto victory = gVictoryRules;
  const auto reductions = gResourceReductionTable;
  gSaveHooks.ReloadRulesScript(gRulesScriptPath);
  gVictoryRules = victory;
  gResourceReductionTable = reductions;
}

// The steps after a successful full load.
void AfterLoad(const SaveHeader& header) {
  gLoadingSide = gCurrentPlayer;
  bool orderSaved = false;
  for (uint32_t word : gPlayerOrderCopy) orderSaved = orderSaved || word != 0;
  std::memcpy(gPlayerOrder, orderSaved ? gPlayerOrderCopy : header.playerOrder, sizeof gPlayerOrder);
  const uint32_t areas = std::min<uint32_t>(gAreaCount, AREA_SLOTS);
  for (uint32_t a = 1; a < areas; ++a) {
    gAreas[a].lastFillColour = 0;
    gGameHooks.MarkAreaForRedraw(a);
  }
  if (gCurrentPlayer < PLAYER_COUNT && PlayerIsPerson(gCurrentPlayer)) gViewingPlayer = gCurrentPlayer;
  // What each side sees is the area records' own (kept up to date by every
  // move, recount and turn start): a load takes it as it was saved, so that
  // the loaded game goes on exactly as the one that was saved.
  if (gSaveHooks.AllHumanSwitch()) {
    for (uint32_t p = 1; p <= 5; ++p) {
      gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 0;
      gPlayers[p].words[OPTION_COMPUTER_PRODUCTION] = 0;
    }
  }
  for (UnitRecord& u : gUnits) u.animationEnd = 0;
  // Option words of a file, in the ranges the options screen allows.
  ClampOptionWords(gPlayers, PLAYER_COUNT);
  if (gReplayLogDropped) gSaveHooks.ReplayLogDropped(gCurrentPlayer);
  if (gRulesScriptPath[0] != 0) ReloadRulesScriptKeepingSavedEntries();
  // The main generator continues exactly where it stood when the game was saved.
  std::memcpy(&gRandom, gRandomState, sizeof gRandomState);
  gLoadSucceeded = 1;
  gScenarioHooks.LoadRegionLocations(nullptr);
}

// The start of a packed body up to the end of its second chunk (the
// thumbnail, after the signature), at most the body limit. False when it
// cannot be read.
bool ReadBodyStart(const uint8_t* packed, size_t size, std::vector<uint8_t>* start) {
  constexpr size_t kFirstLook = size_t{64} << 10;
  if (PlatformGunzipPrefix(packed, size, kFirstLook, start) != GunzipResult::OK) return false;
  uint64_t end = 0;
  for (int chunk = 0; chunk < 2; ++chunk) {
    SaveChunkHeader head;
    if (start->size() < end + sizeof head) return true;
    std::memcpy(&head, start->data() + end, sizeof head);
    end += sizeof head + uint64_t{head.total};
  }
  if (end <= start->size() || start->size() < kFirstLook || end > SAVE_BODY_MAX_BYTES) return true;
  return PlatformGunzipPrefix(packed, size, static_cast<size_t>(end), start) == GunzipResult::OK;
}

SaveLoadError LoadBytes(const uint8_t* file, size_t size, const std::u16string& path, bool peek,
                        SaveSummary* summaryOut) {
  if (size <= SAVE_HEADER_BYTES) return SaveLoadError::TOO_SHORT;
  SaveHeader header;
  std::memcpy(&header, file, sizeof header);

  // A peek needs only the start of the body. When the start does not give
  // what it needs, the body is read whole, so that a file is refused for
  // the same reason as before.
  StagedGame staged;
  SaveLoadError error = SaveLoadError::NO_END_MARKER;
  std::vector<uint8_t> start;
  if (peek && ReadBodyStart(file + SAVE_HEADER_BYTES, size - SAVE_HEADER_BYTES, &start)) {
    error = ParseBody(start, true, &staged);
  }
  if (error != SaveLoadError::NONE) {
    staged = StagedGame{};
    GzipBytes& inflated = sBodyBuffer;
    switch (PlatformGunzip(file + SAVE_HEADER_BYTES, size - SAVE_HEADER_BYTES, SAVE_BODY_MAX_BYTES, &inflated)) {
      case GunzipResult::OK: break;
      case GunzipResult::TOO_LARGE: return SaveLoadError::TOO_LARGE;
      case GunzipResult::NO_MEMORY: return SaveLoadError::NO_MEMORY;
      default: return SaveLoadError::BAD_COMPRESSION;
    }
    error = ParseBody(BodyView(inflated.data.get(), inflated.size), peek, &staged);
  }
  // A peek refused for its signature still tells which program or format
  // version wrote the file (the load screen names the version).
  if (peek && error == SaveLoadError::OTHER_PROGRAM) gSaveSignature = staged.signature;
  if (error != SaveLoadError::NONE) return error;
  gSaveSignature = staged.signature;
  if (peek) {
    sPeekedHeader = header;
    if (staged.hasThumbnail) {
      sThumbnail = std::move(staged.thumbnail);
      if (summaryOut != nullptr) *summaryOut = header.summary;
    }
    return SaveLoadError::NONE;
  }
  error = CheckStagedGame(staged);
  if (error == SaveLoadError::NONE) error = CheckHeaderAgainstBody(header, staged);
  if (error != SaveLoadError::NONE) return error;

  // A handler of a table kept elsewhere may still refuse its chunk: the
  // running game is kept as a body of its own to be put back then.
  std::vector<uint8_t> backup;
  if (!staged.handlers.empty() && !WriteSaveBody(&backup)) return SaveLoadError::NO_MEMORY;

  gReplayLogDropped = false;
  std::vector<uint8_t> thumbnail = std::move(staged.thumbnail);
  // The reset before the commit clears the signature; the file's is kept.
  const SaveSignature signature = staged.signature;
  if (!CommitStagedOrRefuse(staged)) {
    StagedGame previous;
    gReplayLogDropped = false;
    if (ParseBody(backup, false, &previous) == SaveLoadError::NONE) CommitStagedOrRefuse(previous);
    return SaveLoadError::HANDLER_FAILED;
  }
  sThumbnail = std::move(thumbnail);
  gSaveSignature = signature;
  gLastLoadedPath = path;
  AfterLoad(header);
  return SaveLoadError::NONE;
}

// LoadBytes; memory that cannot be had refuses the file (the running game is
// put back when it had been replaced already).
SaveLoadError LoadBytesOrRefuse(const uint8_t* file, size_t size, const std::u16string& path, bool peek,
                                SaveSummary* summaryOut) {
  try {
    return LoadBytes(file, size, path, peek, summaryOut);
  } catch (const std::bad_alloc&) {
    return SaveLoadError::NO_MEMORY;
  }
}

SaveLoadError LoadFile(const std::u16string& path, bool peek, SaveSummary* summaryOut) {
  std::vector<uint8_t> file;
  if (!ReadFileBytes(path, SAVE_BODY_MAX_BYTES + SAVE_HEADER_BYTES, &file)) {
    const int64_t size = GetFileSizeByName(path.c_str());
    return size >= 0 && size <= SAVE_HEADER_BYTES ? SaveLoadError::TOO_SHORT : SaveLoadError::CANNOT_READ;
  }
  return LoadBytesOrRefuse(file.data(), file.size(), path, peek, summaryOut);
}

}  // namespace

bool LoadGame(const char16_t* name, bool peek, SaveSummary* summaryOut, bool fullPath) {
  gLastSaveLoadError = SaveLoadError::NONE;
  if (summaryOut != nullptr) *summaryOut = SaveSummary{};
  if (name == nullptr || name[0] == 0) {
    gLastSaveLoadError = SaveLoadError::NO_NAME;
    return false;
  }
  const std::u16string path = fullPath ? std::u16string(name) : SaveGamePath(name);
  if (path.empty()) {
    gLastSaveLoadError = SaveLoadError::PATH_TOO_LONG;
    return false;
  }
  gSaveSignature = SaveSignature{};
  if (peek) sThumbnail.clear();
  gSaveHooks.SetWaitCursor(true);
  gLastSaveLoadError = LoadFile(path, peek, summaryOut);
  gSaveHooks.SetWaitCursor(false);
  return gLastSaveLoadError == SaveLoadError::NONE;
}

bool LoadGameFromMemory(const uint8_t* file, size_t size, bool peek, SaveSummary* summaryOut) {
  if (summaryOut != nullptr) *summaryOut = SaveSummary{};
  gSaveSignature = SaveSignature{};
  if (peek) sThumbnail.clear();
  gLastSaveLoadError = file == nullptr ? SaveLoadError::TOO_SHORT : LoadBytesOrRefuse(file, size, u"", peek, summaryOut);
  return gLastSaveLoadError == SaveLoadError::NONE;
}

SaveLoadError CheckSaveBody(const std::vector<uint8_t>& body) {
  StagedGame staged;
  const SaveLoadError error = ParseBody(body, false, &staged);
  return error != SaveLoadError::NONE ? error : CheckStagedGame(staged);
}
