// A saved replay log (save chunk 19) made from any bytes, then played: the
// input gives a few playback steps, the chunk header's sizes, the head's
// frame, a patch of its snapshot counts and owners, and the events (292
// bytes each; at most four of them keep a battle copy, zeroed). A chunk may
// be refused, and a refused chunk leaves no log; one that is taken plays
// forward, backward, by jumps and by playback passes within its events, its
// counts and owners read back in range, and (flag 32) it writes back to a
// chunk that reads again to the same events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/save/battle_state.h"
#include "game/save/save_game.h"
#include "game/state/hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/startup.h"
#include "ui/frame/ui_hooks.h"
#include "ui/replay/replay_log.h"

namespace {

constexpr size_t kOps = 12;
constexpr size_t kFixed = kOps + 1 + 4 + 4 + 2 + 4;  // ops, flags, total, frame, patch length, patch offset
constexpr uint32_t kMaxCopies = 4;

uint32_t gClock = 1000;

void Check(bool ok) {
  if (!ok) std::abort();
}

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  gGameHooks.Milliseconds = []() -> uint32_t { return gClock; };
  gUiHooks.PumpFrame = [](int32_t) {};
  gAreaCount = 5;
  for (uint32_t a = 1; a < 5; ++a) gAreas[a].node = ListNode{a, LIST_KIND_AREA};
  InstallReplayLog();
}

template <class T>
T Take(const uint8_t* at) {
  T v;
  std::memcpy(&v, at, sizeof v);
  return v;
}

// The chunk's bytes, built in place: the head stays zero between runs but
// for the fields and the patch each run sets (and clears again).
struct ChunkBytes {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(sizeof(ReplayLogHead), 0);
  size_t patchAt = 0;
  size_t patchLength = 0;

  void ClearPatch() {
    std::memset(bytes.data() + patchAt, 0, patchLength);
    ReplayLogHead* image = reinterpret_cast<ReplayLogHead*>(bytes.data());
    image->frame = 0;
    image->recording = 0;
    image->stepInProgress = 0;
  }
};

const std::vector<uint8_t>& BuildChunk(const uint8_t* data, size_t size, SaveChunkHeader* head) {
  static ChunkBytes chunk;
  chunk.ClearPatch();
  const uint8_t flags = data[kOps];
  const uint32_t rawTotal = Take<uint32_t>(data + kOps + 1);
  const int32_t frame = Take<int32_t>(data + kOps + 5);
  const size_t patchLength = Take<uint16_t>(data + kOps + 9);
  const uint32_t patchOffset = Take<uint32_t>(data + kOps + 11);
  const uint8_t* rest = data + kFixed;
  size_t left = size - kFixed;
  const size_t patch = std::min(patchLength, left);
  constexpr size_t kCounts = offsetof(ReplayLogHead, counts);
  constexpr size_t kHeadSize = sizeof(ReplayLogHead);

  ReplayLogHead* image = reinterpret_cast<ReplayLogHead*>(chunk.bytes.data());
  image->frame = frame;
  image->recording = flags & 1;
  image->stepInProgress = (flags >> 1) & 1;
  chunk.patchAt = kCounts + patchOffset % (kHeadSize - kCounts - patch + 1);
  chunk.patchLength = patch;
  std::memcpy(chunk.bytes.data() + chunk.patchAt, rest, patch);
  rest += patch;
  left -= patch;

  const size_t count = left / sizeof(ReplayLogEvent);
  uint32_t copies = 0;
  chunk.bytes.resize(kHeadSize + count * sizeof(ReplayLogEvent));
  for (size_t i = 0; i < count; ++i) {
    uint8_t* at = chunk.bytes.data() + kHeadSize + i * sizeof(ReplayLogEvent);
    std::memcpy(at, rest + i * sizeof(ReplayLogEvent), sizeof(ReplayLogEvent));
    ReplayLogEvent* e = reinterpret_cast<ReplayLogEvent*>(at);
    if (e->battleCopy != 0 && copies++ >= kMaxCopies) e->battleCopy = 0;
  }
  copies = std::min(copies, kMaxCopies);
  const size_t events = chunk.bytes.size();
  chunk.bytes.resize(events + size_t{REPLAY_BATTLE_COPY_BYTES} * copies);
  std::memset(chunk.bytes.data() + events, 0, chunk.bytes.size() - events);
  head->id = CHUNK_REPLAY_LOG;
  head->elementSize = (flags & 4) != 0 ? 4 : REPLAY_LOG_ELEMENT_SIZE;
  head->count = static_cast<uint32_t>(count) + ((flags & 8) != 0 ? 1 : 0);
  head->total = (flags & 16) != 0 ? rawTotal : static_cast<uint32_t>(chunk.bytes.size());
  return chunk.bytes;
}

void CheckPlayback() {
  const ReplayLogHead& h = gReplayLog.head;
  Check(h.frame >= -1 && h.frame <= h.count);
  for (uint32_t area = 0; area < 8; ++area) {
    for (uint32_t player = 0; player < 8; ++player) GetReplayLogUnitCount(area, player, player * 3);
    GetReplayLogAreaOwner(area * 71);
  }
  GetReplayLogText();
  ReplayLogBattleCopy(h.frame);
}

void Play(const uint8_t* ops) {
  for (size_t k = 0; k < kOps; ++k) {
    const int32_t n = ops[k] >> 3;
    const int32_t count = gReplayLog.head.count;
    switch (ops[k] & 7) {
      case 0: StepReplayLog(n + 1, false, false); break;
      case 1: StepReplayLog(-(n + 1), false, false); break;
      case 2: GoToReplayLogFrame(count > 0 ? n * count / 32 : 0); break;
      case 3: RewindReplayLog(); break;
      case 4: StepReplayLog(n % 2 == 0 ? 1 : -1, true, false); break;
      case 5:
        gReplayPlayMode = n % 3 == 0 ? REPLAY_PLAY : n % 3 == 1 ? REPLAY_FAST_FORWARD : REPLAY_PLAY_BACKWARD;
        for (int32_t pass = 0; pass < 4; ++pass) {
          gClock += 60;
          RunReplayLogPlayback();
        }
        gReplayPlayMode = REPLAY_STOPPED;
        break;
      case 6: StepReplayLog(-count, false, false); break;
      default: StepReplayLog(count, false, false); break;
    }
    CheckPlayback();
  }
}

// The log written back reads again to the same events.
void CheckWriteBack() {
  std::vector<uint8_t> out;
  SaveStream writer(&out);
  const SaveChunkHeader descriptor{CHUNK_REPLAY_LOG, REPLAY_LOG_ELEMENT_SIZE, 1, 0};
  Check(ReplayLogChunk(0, writer, SAVE_CHUNK_WRITE, descriptor) == 1);
  if (out.empty()) return;
  const int32_t count = gReplayLog.head.count;
  std::vector<ReplayLogEvent> before(gReplayLog.events.get(), gReplayLog.events.get() + count);
  SaveChunkHeader head;
  std::memcpy(&head, out.data(), sizeof head);
  SaveStream reader(out.data() + sizeof head, out.size() - sizeof head);
  Check(ReplayLogChunk(0, reader, SAVE_CHUNK_READ, head) == 1);
  Check(gReplayLog.head.count == count);
  for (int32_t i = 0; i < count; ++i) {
    ReplayLogEvent a = before[static_cast<size_t>(i)];
    ReplayLogEvent b = gReplayLog.events[static_cast<size_t>(i)];
    a.battleCopy = a.battleCopy != 0 ? 1 : 0;
    b.battleCopy = b.battleCopy != 0 ? 1 : 0;
    Check(std::memcmp(&a, &b, sizeof a) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kFixed || size > 1 << 20) return 0;
  Setup();
  gNoReplay = 0;
  gReplayPlayMode = REPLAY_STOPPED;
  gReplayShownPlayer = 0;
  SaveChunkHeader head{};
  const std::vector<uint8_t>& bytes = BuildChunk(data, size, &head);
  SaveStream stream(bytes.data(), bytes.size());
  const int32_t taken = SaveChunkFormatOk(head) ? ReplayLogChunk(0, stream, SAVE_CHUNK_READ, head) : 0;
  if (taken == 1 && gReplayLog.events) {
    Play(data);
    if ((data[kOps] & 32) != 0) CheckWriteBack();
  } else if (taken == 0) {
    Check(gReplayLog.head.count == 0);
  }
  ClearReplayLog();
  return 0;
}
