#include "rules/turn/replay_recorder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/save/save_game.h"
#include "rules/economy/economy_util.h"
#include "rules/hooks/turn_hooks.h"

namespace {

constexpr int32_t kGrowthStep = 1000;

// The capacity a list of `capacity` entries takes to hold n: n + 1000 when n
// is less than 1000 above it, else n; 0 when no growth is needed.
int32_t GrownCapacity(int32_t capacity, int32_t n) {
  if (n < capacity) return 0;
  return n - capacity < kGrowthStep ? n + kGrowthStep : n;
}

template <typename T>
void GrowList(T*& list, int32_t& capacity, int32_t used, int32_t n) {
  const int32_t grown = GrownCapacity(capacity, n);
  if (grown <= 0) return;
  auto* fresh = static_cast<T*>(std::calloc(static_cast<size_t>(grown), sizeof(T)));
  if (fresh == nullptr) return;
  if (used > 0 && list != nullptr) std::memcpy(fresh, list, sizeof(T) * static_cast<size_t>(used));
  std::free(list);
  list = fresh;
  capacity = grown;
}

void ApplyEvent(ReplayRecorder& r, const ReplayEvent& event) {
  if (event.area >= 0 && static_cast<uint32_t>(event.area) < REPLAY_AREAS) {
    r.shownOwner[event.area] = static_cast<uint32_t>(event.owner);
  }
}

}  // namespace

ReplayRecorder gReplayRecorder;

ReplayRecorder::~ReplayRecorder() {
  std::free(events);
  std::free(snapshots);
}

void InitReplayRecorder() {
  FreeReplayRecorder();
  ReplayRecorder& r = gReplayRecorder;
  r.shownTime = 0;
  r.shownTurn = r.shownMonth = r.shownYear = r.shownPlayer = 0;
  std::memset(r.shownPoints, 0, sizeof r.shownPoints);
  std::memset(r.shownOwner, 0, sizeof r.shownOwner);
  r.recordingTime = 0;
  r.seeked = 0;
}

void FreeReplayRecorder() {
  ReplayRecorder& r = gReplayRecorder;
  std::free(r.events);
  std::free(r.snapshots);
  r.events = nullptr;
  r.snapshots = nullptr;
  r.eventCount = r.eventCapacity = 0;
  r.snapshotCount = r.snapshotCapacity = 0;
}

void ReplayGrowEvents(int32_t n) {
  ReplayRecorder& r = gReplayRecorder;
  GrowList(r.events, r.eventCapacity, r.eventCount, n);
}

void ReplayGrowSnapshots(int32_t n) {
  ReplayRecorder& r = gReplayRecorder;
  GrowList(r.snapshots, r.snapshotCapacity, r.snapshotCount, n);
}

namespace {

// The snapshot of the recording time from the date, the current player and
// the point tables as they stand.
void WriteSnapshot() {
  ReplayRecorder& r = gReplayRecorder;
  ReplaySnapshot& s = r.snapshots[r.recordingTime];
  s.turn = gTurn;
  s.month = gMonth;
  s.year = gYear;
  s.player = gCurrentPlayer;
  std::memcpy(&s.points[0], gPlayerVictoryPoints, sizeof(uint32_t) * 7);
  std::memcpy(&s.points[7], gSideVictoryPoints, sizeof(uint32_t) * 7);
  std::memcpy(&s.points[14], &gVictoryPointTotals[14], sizeof(uint32_t) * 14);
  r.snapshotCount = std::max(r.snapshotCount, static_cast<int32_t>(r.recordingTime) + 1);
}

// The snapshot of the recording time; with pointsStand the points computed
// last are copied instead of computed again.
void TakeSnapshot(bool pointsStand) {
  ReplayRecorder& r = gReplayRecorder;
  const int32_t time = r.recordingTime;
  ReplayGrowSnapshots(time + 1);
  if (time >= r.snapshotCapacity) return;
  if (!pointsStand) gTurnHooks.ComputeVictoryPoints();
  WriteSnapshot();
}

int32_t AppendEvent(uint32_t area, uint32_t owner, uint32_t extra, bool pointsStand) {
  ReplayRecorder& r = gReplayRecorder;
  // A saved history holds no more (nor does any war come near it).
  if (r.eventCount >= static_cast<int32_t>(SAVE_HISTORY_MAX_EVENTS)) return 0;
  ReplayGrowEvents(r.eventCount + 1);
  if (r.eventCount >= r.eventCapacity) return 0;
  ReplayEvent& event = r.events[r.eventCount];
  event.area = static_cast<int16_t>(area);
  event.extra = static_cast<uint16_t>(extra);
  event.owner = static_cast<int16_t>(owner);
  event.time = static_cast<int16_t>(r.recordingTime);
  event.frozen = area < AREA_SLOTS ? gAreas[area].frozen : 0;
  const int32_t index = r.eventCount++;
  TakeSnapshot(pointsStand);
  return index;
}

}  // namespace

int32_t ReplayAppendEvent(uint32_t area, uint32_t owner, uint32_t extra) {
  return AppendEvent(area, owner, extra, false);
}

void ReplayTakeSnapshot() { TakeSnapshot(false); }

// Walks the events in order while their time index is at most t, showing
// their owners. A forward seek to the time already shown moves on to the
// next recorded time. The shown time becomes the time of the event found,
// the owners are rebuilt up to it and its snapshot, when there is one, gives
// the shown date, player and points.
ReplayRecorder& ReplaySeek(int32_t t, bool forward) {
  ReplayRecorder& r = gReplayRecorder;
  int32_t last = -1;
  int32_t remembered = -1;
  bool beyond = false;
  for (int32_t i = 0; i < r.eventCount; ++i) {
    const ReplayEvent& event = r.events[i];
    if (event.time <= t) {
      ApplyEvent(r, event);
      last = i;
      continue;
    }
    beyond = true;
    remembered = last;
    if (forward && last >= 0 && r.events[last].time == r.shownTime) remembered = i;
    break;
  }
  if (!beyond) remembered = last;
  if (remembered >= 0) {
    r.shownTime = r.events[remembered].time;
    for (int32_t i = 0; i < r.eventCount && r.events[i].time <= r.shownTime; ++i) ApplyEvent(r, r.events[i]);
    if (r.shownTime < r.snapshotCount) {
      const ReplaySnapshot& s = r.snapshots[r.shownTime];
      r.shownTurn = s.turn;
      r.shownMonth = s.month;
      r.shownYear = s.year;
      r.shownPlayer = s.player;
      std::memcpy(r.shownPoints, s.points, sizeof r.shownPoints);
    }
  }
  r.seeked = 1;
  return r;
}

uint16_t ReplaySeekRelative(int32_t delta, bool forward) {
  ReplaySeek(std::max(0, gReplayRecorder.shownTime + delta), forward);
  return static_cast<uint16_t>(gReplayRecorder.shownTime);
}

uint16_t ReplayGetTime() { return gReplayRecorder.recordingTime; }

void ReplaySetTime(uint16_t time) { gReplayRecorder.recordingTime = time; }

void RecordTurnStartHistory(uint32_t player, bool pointsComputed) {
  if (gReplayRecorder.eventCount == 0) {
    const uint32_t count = economy::AreaEnd();
    for (uint32_t area = 1; area < count; ++area) {
      if (gAreas[area].kind == AREA_KIND_SEA) continue;
      AppendEvent(area, gAreas[area].owner, 0, pointsComputed);
    }
  }
  ReplaySetTime(static_cast<uint16_t>(ReplayGetTime() + 1));
  AppendEvent(0, player, 0, pointsComputed);
}

void PackReplayRecorder(ReplayRecorderImage* image) {
  const ReplayRecorder& r = gReplayRecorder;
  std::memset(image, 0, sizeof *image);
  image->eventCount = r.eventCount;
  image->eventCapacity = r.eventCapacity;
  image->snapshotCount = r.snapshotCount;
  image->snapshotCapacity = r.snapshotCapacity;
  image->shownTime = r.shownTime;
  image->shown[0] = r.shownTurn;
  image->shown[1] = r.shownMonth;
  image->shown[2] = r.shownYear;
  image->shown[3] = r.shownPlayer;
  std::memcpy(image->shownPoints, r.shownPoints, sizeof r.shownPoints);
  std::memcpy(image->shownOwner, r.shownOwner, sizeof r.shownOwner);
  image->recordingTime = r.recordingTime;
  image->seeked = r.seeked;
}

bool RestoreReplayRecorder(const ReplayRecorderImage& image, const ReplayEvent* events, int32_t eventCount,
                           const ReplaySnapshot* snapshots, int32_t snapshotCount) {
  InitReplayRecorder();
  ReplayRecorder& r = gReplayRecorder;
  const int32_t events_n = std::max(0, std::min(image.eventCount, eventCount));
  const int32_t snaps_n = std::max(0, std::min(image.snapshotCount, snapshotCount));
  ReplayGrowEvents(events_n);
  ReplayGrowSnapshots(snaps_n);
  if ((events_n > 0 && r.eventCapacity < events_n) || (snaps_n > 0 && r.snapshotCapacity < snaps_n)) {
    FreeReplayRecorder();
    return false;
  }
  for (int32_t i = 0; i < events_n; ++i) {
    const ReplayEvent& event = events[i];
    if (event.area < 0 || static_cast<uint32_t>(event.area) >= REPLAY_AREAS || event.time < 0) continue;
    r.events[r.eventCount++] = event;
  }
  if (snaps_n > 0) std::memcpy(r.snapshots, snapshots, sizeof(ReplaySnapshot) * static_cast<size_t>(snaps_n));
  r.snapshotCount = snaps_n;
  r.shownTime = std::max(0, image.shownTime);
  r.shownTurn = image.shown[0];
  r.shownMonth = image.shown[1];
  r.shownYear = image.shown[2];
  r.shownPlayer = image.shown[3];
  std::memcpy(r.shownPoints, image.shownPoints, sizeof r.shownPoints);
  std::memcpy(r.shownOwner, image.shownOwner, sizeof r.shownOwner);
  r.recordingTime = image.recordingTime;
  r.seeked = image.seeked;
  return true;
}

// --- the saved-game chunk ----------------------------------------------------

int32_t ReplayRecorderChunk(uint32_t, SaveStream& stream, uint32_t op, const SaveChunkHeader& head) {
  ReplayRecorder& r = gReplayRecorder;
  if (op == SAVE_CHUNK_CLEAR) {
    // A save made before anything was recorded: the loaded game's history
    // starts afresh, at time 0, whatever game ran before it.
    r.eventCount = 0;
    r.snapshotCount = 0;
    r.shownTime = 0;
    r.shownTurn = r.shownMonth = r.shownYear = r.shownPlayer = 0;
    std::memset(r.shownPoints, 0, sizeof r.shownPoints);
    std::memset(r.shownOwner, 0, sizeof r.shownOwner);
    r.recordingTime = 0;
    r.seeked = 0;
    return 1;
  }
  if (op == SAVE_CHUNK_WRITE) {
    // Nothing is written while no event is recorded.
    if (r.eventCount <= 0) return 1;
    const uint64_t events = uint64_t{sizeof(ReplayEvent)} * static_cast<uint64_t>(r.eventCount);
    const uint64_t snapshots = uint64_t{sizeof(ReplaySnapshot)} * static_cast<uint64_t>(std::max(0, r.snapshotCount));
    const uint64_t total = sizeof(ReplayRecorderImage) + events + snapshots;
    if (total > UINT32_MAX) return 0;
    ReplayRecorderImage image;
    PackReplayRecorder(&image);
    // The room the lists have grown to is this program's memory: the file
    // holds the counts there, so that a game and a load of its own save
    // write the same bytes.
    image.eventCapacity = r.eventCount;
    image.snapshotCapacity = std::max(0, r.snapshotCount);
    return stream.WriteHeader(head.id, sizeof(ReplayEvent), static_cast<uint32_t>(r.eventCount),
                              static_cast<uint32_t>(total)) &&
                   stream.Write(&image, sizeof image) && stream.Write(r.events, static_cast<size_t>(events)) &&
                   (snapshots == 0 || stream.Write(r.snapshots, static_cast<size_t>(snapshots)))
               ? 1
               : 0;
  }
  // Reading: the loader has checked the chunk's format (element size at most
  // one event, the total the object, the events and whole snapshots).
  r.eventCount = 0;
  r.snapshotCount = 0;
  if (head.total == 0) return 1;
  ReplayRecorderImage image;
  if (!stream.Read(&image, sizeof image)) return 0;
  std::vector<ReplayEvent> events(head.count);
  for (uint32_t i = 0; i < head.count; ++i) {
    ReplayEvent event{};
    if (head.elementSize > sizeof event || !stream.Read(&event, head.elementSize)) return 0;
    events[i] = event;
  }
  const size_t rest = stream.Remaining() < head.total ? stream.Remaining() : head.total;
  const uint64_t fixed = sizeof(ReplayRecorderImage) + uint64_t{head.elementSize} * head.count;
  if (head.total < fixed) return 0;
  const uint64_t snapshotBytes = head.total - fixed;
  if (snapshotBytes > rest || snapshotBytes % sizeof(ReplaySnapshot) != 0) return 0;
  std::vector<ReplaySnapshot> snapshots(static_cast<size_t>(snapshotBytes / sizeof(ReplaySnapshot)));
  if (snapshotBytes > 0 && !stream.Read(snapshots.data(), static_cast<size_t>(snapshotBytes))) return 0;
  return RestoreReplayRecorder(image, events.data(), static_cast<int32_t>(events.size()), snapshots.data(),
                               static_cast<int32_t>(snapshots.size()))
             ? 1
             : 0;
}
