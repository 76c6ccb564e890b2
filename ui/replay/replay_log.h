#pragma once
// The turn replay log: what happened in each player's latest movement
// phase (unit moves, units appearing and leaving, owner changes, battles and
// the messages shown), kept so that any player can watch the other sides'
// turns again on the map, forward and backward.
//
// The log holds one section per player. At a player's turn start that
// player's old section is dropped, the whole map's unit counts and owners are
// taken into the player's snapshot slot (1..6) and a section-start event is
// appended; events follow while the player moves. Playback applies and undoes
// events on slot 7, which the map and the unit boxes draw while the replay
// screen is open. The log is saved with the game (chunk 19): its head, the
// events and the battle copies, byte for byte.

#include <cstddef>
#include <cstdint>
#include <memory>

class SaveStream;
struct SaveChunkHeader;
struct BattleState;

enum ReplayEventKind : uint32_t {
  REPLAY_TEXT = 1,
  REPLAY_BATTLE = 2,
  REPLAY_UNIT_APPEARS = 3,
  REPLAY_UNIT_REMOVED = 4,
  REPLAY_UNIT_MOVES = 5,
  REPLAY_TURN_START = 7,
  REPLAY_AREA_OWNER = 8,
};

inline constexpr int32_t REPLAY_TEXT_CHARACTERS = 128;  // 127 and the terminator

struct ReplayLogEvent {
  uint32_t kind;
  int16_t player;         // the current player when recorded
  int16_t area;           // battle area (0 on the result); area-owner events: the area
  int16_t newOwner;
  int16_t previousOwner;
  uint16_t unitNation;
  uint16_t unitType;
  uint16_t unitOwner;
  uint16_t unitArea;      // the unit's area, or the area moved from
  uint16_t unitToArea;    // the area moved to
  uint16_t zero22;
  uint32_t multiplicity;
  uint32_t battleCopy;    // non-zero exactly when the event holds a copy of the battle
  uint16_t zero32;
  char16_t text[REPLAY_TEXT_CHARACTERS];
  uint8_t zero290[2];
};
static_assert(sizeof(ReplayLogEvent) == 292);
static_assert(offsetof(ReplayLogEvent, player) == 4);
static_assert(offsetof(ReplayLogEvent, area) == 6);
static_assert(offsetof(ReplayLogEvent, newOwner) == 8);
static_assert(offsetof(ReplayLogEvent, previousOwner) == 10);
static_assert(offsetof(ReplayLogEvent, unitNation) == 12);
static_assert(offsetof(ReplayLogEvent, unitType) == 14);
static_assert(offsetof(ReplayLogEvent, unitOwner) == 16);
static_assert(offsetof(ReplayLogEvent, unitArea) == 18);
static_assert(offsetof(ReplayLogEvent, unitToArea) == 20);
static_assert(offsetof(ReplayLogEvent, multiplicity) == 24);
static_assert(offsetof(ReplayLogEvent, battleCopy) == 28);
static_assert(offsetof(ReplayLogEvent, text) == 34);

inline constexpr int32_t REPLAY_SLOT_COUNT = 8;
inline constexpr int32_t REPLAY_PLAYBACK_SLOT = 7;
inline constexpr int32_t REPLAY_AREA_SLOTS = 500;
inline constexpr int32_t REPLAY_PLAYERS = 7;
inline constexpr int32_t REPLAY_UNIT_TYPES = 23;
inline constexpr int32_t REPLAY_COUNTS_PER_SLOT = REPLAY_AREA_SLOTS * REPLAY_PLAYERS * REPLAY_UNIT_TYPES;

// The head of the log, also the first part of save chunk 19.
struct ReplayLogHead {
  uint32_t eventsWord;     // the event array in the program that wrote the file; meaningless
  uint8_t recording;
  uint8_t zero5[3];
  int32_t frame;           // the last applied event; -1 before the first
  int32_t count;
  int32_t capacity;
  uint16_t counts[REPLAY_SLOT_COUNT][REPLAY_COUNTS_PER_SLOT];  // [(area x 7 + player) x 23 + type]
  uint16_t owners[REPLAY_SLOT_COUNT][REPLAY_AREA_SLOTS];
  uint8_t zero1296020[14];
  uint8_t stepInProgress;
  uint8_t zero1296035;
};
static_assert(sizeof(ReplayLogHead) == 1296036);
static_assert(offsetof(ReplayLogHead, recording) == 4);
static_assert(offsetof(ReplayLogHead, frame) == 8);
static_assert(offsetof(ReplayLogHead, count) == 12);
static_assert(offsetof(ReplayLogHead, capacity) == 16);
static_assert(offsetof(ReplayLogHead, counts) == 20);
static_assert(offsetof(ReplayLogHead, owners) == 1288020);
static_assert(offsetof(ReplayLogHead, stepInProgress) == 1296034);

struct ReplayLog {
  ReplayLogHead head{};
  std::unique_ptr<ReplayLogEvent[]> events;               // capacity events, count used
  std::unique_ptr<std::unique_ptr<BattleState>[]> copies;  // the battle copy of each event, or none
};
extern ReplayLog gReplayLog;

// Save chunk 19: element size, bytes of a battle copy.
inline constexpr uint32_t REPLAY_LOG_ELEMENT_SIZE = 111200;
inline constexpr uint32_t REPLAY_BATTLE_COPY_BYTES = 110908;
// The most events a saved log may hold (a turn of every side with room to spare).
inline constexpr uint32_t REPLAY_LOG_MAX_EVENTS = 200000;

// Play modes of gReplayPlayMode.
inline constexpr uint32_t REPLAY_STOPPED = 0;
inline constexpr uint32_t REPLAY_PLAY = 1;
inline constexpr uint32_t REPLAY_FAST_FORWARD = 2;
inline constexpr uint32_t REPLAY_PLAY_BACKWARD = 4;

// Preference words of the replay.
inline constexpr int32_t PREF_REPLAY_COMBAT_ONLY = 4;
inline constexpr int32_t PREF_COMBAT_REPORT_DELAY = 18;
inline constexpr int32_t PREF_SHOW_AI_COMBAT_REPORTS = 19;

extern uint32_t gReplayPlayMode;
extern uint32_t gReplayBattleArea;   // the battle being presented
extern uint32_t gReplayShownPlayer;  // whose section start was last applied going forward
// The playback timers (milliseconds).
struct ReplayTimers {
  uint32_t nextPass;
  uint32_t batchDeadline;
  uint32_t moveHold;
};
extern ReplayTimers gReplayTimers;

// --- recording: the new event's index, -1 when nothing was recorded ---------
int32_t RecordReplayLogMove(uint32_t unit, uint32_t fromArea, uint32_t toArea);
int32_t RecordReplayLogEvent3(uint32_t unit, uint32_t area);
int32_t RecordReplayLogUnitGone(uint32_t unit);
int32_t RecordReplayLogEvent8(uint32_t area, uint32_t newOwner, uint32_t previousOwner);
int32_t RecordReplayLogBattle(uint32_t area);
int32_t AddReplayLogText(const char16_t* text);
void SetReplayLogUnitEvent(ReplayLogEvent& event, uint32_t kind, uint32_t unit, uint32_t areaA, uint32_t areaB);
void SetReplayLogEventText(ReplayLogEvent& event, int32_t length, const char16_t* text);
void TakeReplayLogSnapshot(uint32_t slot);
void StopReplayLogRecording();
void DropReplayLogEventsOfPlayer(uint32_t player);
int32_t AllocReplayLogEvent();
int32_t GrowReplayLogEvents(int32_t n);
void ClearReplayLog();

// --- playback and queries ---------------------------------------------------
int32_t StepReplayLog(int32_t steps, bool present, bool nested);
void RewindReplayLog();
int32_t GoToReplayLogFrame(int32_t n);
int32_t FindReplayLogEvent(int32_t player, int32_t start, int32_t step, uint32_t kind);
bool RunReplayLogPlayback();
void ShowReplayLogCombatReport(uint32_t player);
uint32_t GetReplayLogUnitCount(uint32_t area, uint32_t player, uint32_t type);
uint32_t GetReplayLogAreaOwner(uint32_t area);
const char16_t* GetReplayLogText();
// The event at index i, or null.
const ReplayLogEvent* ReplayLogEventAt(int32_t i);
const BattleState* ReplayLogBattleCopy(int32_t i);
// Replay is turned off ("-noreplay").
bool ReplayDisabled();
// What the message pop-up and the screen switch ask of the replay: whether
// the replay screen is open, a shown message as a text event, playback
// stopped.
bool ReplayScreenShowing();
void RecordReplayText(const char16_t* text);
void StopReplayPlayback();

// Save chunk 19 (cleared 0, written 1, read 2); non-zero for success. A read
// chunk whose sizes do not fit its events and copy marks, or that holds
// more than REPLAY_LOG_MAX_EVENTS events, is refused.
int32_t ReplayLogChunk(uint32_t index, SaveStream& stream, uint32_t op, const SaveChunkHeader& head);
// After a load whose log was not taken over: a fresh section for the player.
void RebuildReplayLogAfterLoad(uint32_t player);

// Installs the log where the game state, the rules, the saved-game file and
// the message pop-up call it, and makes the start-up array.
void InstallReplayLog();
