// The saved-game loader over any input. The first byte chooses the form: bit
// 0 clear, the rest is a whole saved file (header and gzip member); bit 0
// set, the rest is the body, which is compressed and given the header a save
// of it would have here so that the chunks themselves are explored; bit 1
// asks for a peek. A load may fail, but it must never read or write outside
// its buffers, and a refused file must leave the running game as it was; a
// game that loads must pass its own checks when written back, and walk its
// unit lists without finding damage.
//
// No single request for memory (operator new) during a load may exceed by
// more than a few megabytes the larger of twice the body the input can
// inflate to (the buffer the inflating grows) and the body of the running
// game (which a load keeps while the handlers
// of other parts read their chunks): a count in the file is bounded before
// anything is made for it. The history chunk is read by the rules' own
// handler.
//
// Bit 2 set is the small-body mode: the rest is a body (the seeds are a game
// of five areas and a few units) that goes through the loader's reading and
// checking of every chunk and record (CheckSaveBody) without replacing a
// running game, so that no input pays for clearing and copying the whole
// fixed-size tables: it runs many times faster than a whole load and spends
// its time in the chunk formats, the political-event stream and the record
// checks.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/save/political_event.h"
#include "game/records/records.h"
#include "game/save/save_game.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "platform/gzip_memory.h"
#include "rules/turn/replay_recorder.h"

namespace {

// The largest single request made through operator new since the last reset.
std::atomic<size_t> gLargestRequest{0};
// What a request may exceed the body by: the fixed lists a load may make
// (an event list's records, a history's events) stay well within it.
constexpr size_t kRequestSlack = size_t{4} << 20;
// The most deflate expands its data by.
constexpr size_t kDeflateMaxRatio = 1032;

}  // namespace

void* operator new(size_t size) {
  size_t seen = gLargestRequest.load(std::memory_order_relaxed);
  while (size > seen && !gLargestRequest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Every form of the operator new above takes its memory from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// A small running game: a few units in two areas and one political event.
void RunningGame() {
  gSaveHooks.ReplayRecorderChunk = ReplayRecorderChunk;
  ResetGameState();
  ResetGameHooks();
  gGameHooks.Milliseconds = []() -> uint32_t { return 1000; };
  gAreaCount = 4;
  for (uint32_t a = 1; a < 4; ++a) gAreas[a].node = ListNode{a, LIST_KIND_AREA};
  for (uint32_t i = 0; i < 4; ++i) CreateUnits(UNIT_INFANTRY, 1, 1, 1 + i % 2, false, true, 0);
  gPoliticalEvents.assign(1, PoliticalEvent{});
  gPoliticalEvents[0].id = 77;
  gPhase = 2;
  gCurrentPlayer = 1;
}

// The header a save of the body writes: the turn and year of its game-state
// chunk and the side to move of its turn-state chunk.
SaveHeader HeaderOf(const uint8_t* body, size_t size) {
  SaveHeader header{};
  size_t at = 0;
  SaveChunkHeader head;
  while (size - at >= sizeof head) {
    std::memcpy(&head, body + at, sizeof head);
    at += sizeof head;
    if (head.id == CHUNK_END || head.total > size - at) break;
    if (head.id == CHUNK_GAME_STATE && head.total >= sizeof(GameStateBlock)) {
      std::memcpy(&header.turn, body + at + offsetof(GameStateBlock, turn), sizeof header.turn);
      std::memcpy(&header.year, body + at + offsetof(GameStateBlock, year), sizeof header.year);
    }
    if (head.id == CHUNK_TURN_STATE && head.total >= sizeof(TurnState)) {
      std::memcpy(&header.currentPlayer, body + at + offsetof(TurnState, currentPlayer), sizeof header.currentPlayer);
    }
    at += head.total;
  }
  return header;
}

// The memory the running game's body takes when written whole.
size_t RunningBodyBytes() {
  static const size_t bytes = [] {
    std::vector<uint8_t> body;
    RunningGame();
    WriteSaveBody(&body);
    return body.capacity();
  }();
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  if (mode & 4) {
    const std::vector<uint8_t> body(data + 1, data + size);
    gLargestRequest = 0;
    CheckSaveBody(body);
    // A count drove an allocation.
    if (gLargestRequest > std::max(body.size(), RunningBodyBytes()) + kRequestSlack) std::abort();
    return 0;
  }
  std::vector<uint8_t> file;
  if (mode & 1) {
    std::vector<uint8_t> packed;
    if (!PlatformGzipCompress(data + 1, size - 1, 1, &packed)) return 0;
    const SaveHeader header = HeaderOf(data + 1, size - 1);
    file.assign(reinterpret_cast<const uint8_t*>(&header), reinterpret_cast<const uint8_t*>(&header) + sizeof header);
    file.insert(file.end(), packed.begin(), packed.end());
  } else {
    file.assign(data + 1, data + size);
  }

  // The stream reader of a member that does not inflate as its trailer says
  // grows its buffer ahead of the data, to at most twice what they fill.
  const size_t inflated = mode & 1 ? size - 1 : std::min(SAVE_BODY_MAX_BYTES, (size - 1) * kDeflateMaxRatio);
  const size_t bodyBound = std::max(RunningBodyBytes(), 2 * inflated);
  RunningGame();
  const uint32_t units = gUnitCount;
  const uint32_t firstInArea = gAreas[1].link[LIST_SLOT_LOCATION].next;
  const bool peek = (mode & 2) != 0;
  SaveSummary summary;
  gLargestRequest = 0;
  const bool loaded = LoadGameFromMemory(file.data(), file.size(), peek, &summary);
  if (gLargestRequest > bodyBound + kRequestSlack) std::abort();  // a count drove an allocation

  if (!loaded || peek) {
    if (gUnitCount != units || gAreas[1].link[LIST_SLOT_LOCATION].next != firstInArea ||
        gPoliticalEvents.size() != 1 || gPoliticalEvents[0].id != 77) {
      std::abort();  // a refused file (or a peek) changed the running game
    }
    return 0;
  }
  // The game that loaded is written back as a body that passes the same checks.
  std::vector<uint8_t> body;
  if (!WriteSaveBody(&body) || CheckSaveBody(body) != SaveLoadError::NONE) std::abort();
  // (An empty unit table, count 0, is left out: the walk takes every list
  // of it for damaged.)
  if (gUnitCount < 2) return 0;
  gAreaCount = AREA_SLOTS;
  const uint32_t damageBefore = gUnitListDamageCount;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    UnitWalk walk;
    InitUnitWalk(walk);
    uint32_t steps = 0;
    while (NextAreaUnit(walk, a, 0, 0, 0) != 0) {
      if (++steps > UNIT_SLOTS) std::abort();
    }
  }
  if (gUnitListDamageCount != damageBefore) std::abort();  // a loaded game had damaged lists
  return 0;
}
