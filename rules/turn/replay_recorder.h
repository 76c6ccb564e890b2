#pragma once
// The history recorder of the strategic map's history replay.
//
// Every change of an area's owner is recorded as an event stamped with the
// recording time index (one index per player turn), and for each time index
// a snapshot keeps the date, the current player and the victory points.
// Seeking to a time index rebuilds every area's shown owner and the shown
// date and points. The two lists are plain tables (events, snapshots) that
// the saved-game file writes after the recorder's fixed image.

#include <cstddef>
#include <cstdint>

class SaveStream;
struct SaveChunkHeader;

struct ReplayEvent {
  int16_t area;
  uint16_t extra;   // the third argument of the append
  int16_t owner;
  int16_t time;
  int16_t frozen;   // the area's frozen value at the time of the event
};
static_assert(sizeof(ReplayEvent) == 10);
static_assert(offsetof(ReplayEvent, extra) == 2);
static_assert(offsetof(ReplayEvent, owner) == 4);
static_assert(offsetof(ReplayEvent, time) == 6);
static_assert(offsetof(ReplayEvent, frozen) == 8);

struct ReplaySnapshot {
  uint32_t turn;
  uint32_t month;
  uint32_t year;
  uint32_t player;
  uint32_t points[28];  // per player, per side, area points per player, per side
};
static_assert(sizeof(ReplaySnapshot) == 128);

inline constexpr uint32_t REPLAY_POINT_WORDS = 28;
inline constexpr uint32_t REPLAY_AREAS = 500;

struct ReplayRecorder {
  int32_t eventCount = 0;
  int32_t eventCapacity = 0;
  ReplayEvent* events = nullptr;
  int32_t snapshotCount = 0;  // highest time index with a snapshot + 1
  int32_t snapshotCapacity = 0;
  ReplaySnapshot* snapshots = nullptr;  // indexed by time index
  int32_t shownTime = 0;
  uint32_t shownTurn = 0;
  uint32_t shownMonth = 0;
  uint32_t shownYear = 0;
  uint32_t shownPlayer = 0;
  uint32_t shownPoints[REPLAY_POINT_WORDS] = {};
  uint32_t shownOwner[REPLAY_AREAS] = {};
  uint16_t recordingTime = 0;
  uint8_t seeked = 0;

  ReplayRecorder() = default;
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;
  ~ReplayRecorder();
};

extern ReplayRecorder gReplayRecorder;

// The recorder as the saved-game file keeps it: 2160 bytes, the two list
// addresses written as 0.
struct ReplayRecorderImage {
  int32_t eventCount;
  int32_t eventCapacity;
  uint32_t eventsAddress;
  int32_t snapshotCount;
  int32_t snapshotCapacity;
  uint32_t snapshotsAddress;
  int32_t shownTime;
  uint32_t shown[4];  // turn, month, year, current player
  uint32_t shownPoints[REPLAY_POINT_WORDS];
  uint32_t shownOwner[REPLAY_AREAS];
  uint16_t recordingTime;
  uint8_t seeked;
  uint8_t padding;
};
static_assert(sizeof(ReplayRecorderImage) == 2160);
static_assert(offsetof(ReplayRecorderImage, snapshotCount) == 12);
static_assert(offsetof(ReplayRecorderImage, shownTime) == 24);
static_assert(offsetof(ReplayRecorderImage, shown) == 28);
static_assert(offsetof(ReplayRecorderImage, shownPoints) == 44);
static_assert(offsetof(ReplayRecorderImage, shownOwner) == 156);
static_assert(offsetof(ReplayRecorderImage, recordingTime) == 2156);
static_assert(offsetof(ReplayRecorderImage, seeked) == 2158);

// Empty lists and time indexes 0 / both lists freed (and emptied).
void InitReplayRecorder();
void FreeReplayRecorder();

// Appends {area, extra, owner, recording time, the area's frozen value} and
// takes the snapshot of the recording time. The new event's index; 0 when
// the list cannot grow (nothing is recorded).
int32_t ReplayAppendEvent(uint32_t area, uint32_t owner, uint32_t extra);
// Computes the victory points and writes the snapshot of the recording time.
void ReplayTakeSnapshot();
// Moves the shown state to time index t (see the .cpp).
ReplayRecorder& ReplaySeek(int32_t t, bool forward);
uint16_t ReplaySeekRelative(int32_t delta, bool forward);
uint16_t ReplayGetTime();
void ReplaySetTime(uint16_t time);
void ReplayGrowEvents(int32_t n);
void ReplayGrowSnapshots(int32_t n);

// The turn-start record of the phase machine: every land area's owner when
// nothing is recorded yet, the recording time + 1, then the event (0, player).
// With pointsComputed the victory points were computed for this turn start
// and nothing has changed since: the record's snapshots copy them.
void RecordTurnStartHistory(uint32_t player, bool pointsComputed = false);

// The fixed image for a save, and the recorder rebuilt from a save's image and
// lists. The counts are bounded by the lists handed over; areas and times out
// of range are dropped. False when the lists cannot be allocated.
void PackReplayRecorder(ReplayRecorderImage* image);
bool RestoreReplayRecorder(const ReplayRecorderImage& image, const ReplayEvent* events, int32_t eventCount,
                           const ReplaySnapshot* snapshots, int32_t snapshotCount);

// The saved-game chunk of the recorder: its fixed image, its events and its
// snapshots; nothing while no event is recorded. Cleared (0), written (1) or
// read (2) as the saved-game file asks; non-zero for success.
int32_t ReplayRecorderChunk(uint32_t index, SaveStream& stream, uint32_t op, const SaveChunkHeader& head);
