// The work of one input of the save-loader fuzz target: a whole load of a
// small game (five areas, eight units, two political events) and the reading
// and checking alone that its small-body mode runs. Goal of the small-body
// mode: 10^5 inputs a minute (1,667 a second) in the fuzz build.
//
//   BM_LoadSmallGame       LoadGameFromMemory of the small game, replacing a running game
//   BM_CheckSmallBody      CheckSaveBody of the same body (the small-body mode)

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/political_event.h"
#include "game/save/save_game.h"
#include "game/state/hooks.h"
#include "platform/gzip_memory.h"

namespace {

// The body of a five-area game, the unit and area tables cut to the records
// in use (as the fuzz target's seeds are).
std::vector<uint8_t> SmallBody() {
  ResetGameState();
  ResetGameHooks();
  gAreaCount = 6;
  for (uint32_t a = 1; a < 6; ++a) {
    gAreas[a].node = ListNode{a, LIST_KIND_AREA};
    WideCopyN(gAreas[a].name, AREA_NAME_CHARS, u"Area");
  }
  for (uint32_t i = 0; i < 8; ++i) CreateUnits(UNIT_INFANTRY, 1, 2, 1 + i % 5, false, true, 0);
  gPhase = 2;
  gCurrentPlayer = 1;
  gPoliticalEvents.assign(2, PoliticalEvent{});
  std::vector<uint8_t> body;
  WriteSaveBody(&body);
  std::vector<uint8_t> small;
  for (size_t at = 0; at + sizeof(SaveChunkHeader) <= body.size();) {
    SaveChunkHeader h;
    std::memcpy(&h, body.data() + at, sizeof h);
    const uint8_t* data = body.data() + at + sizeof h;
    at += sizeof h + h.total;
    if (h.id == CHUNK_UNITS) h.count = gUnitCount;
    if (h.id == CHUNK_AREAS) h.count = gAreaCount;
    if (h.id == CHUNK_UNITS || h.id == CHUNK_AREAS) h.total = h.elementSize * h.count;
    small.insert(small.end(), reinterpret_cast<const uint8_t*>(&h), reinterpret_cast<const uint8_t*>(&h) + sizeof h);
    small.insert(small.end(), data, data + h.total);
    if (h.id == CHUNK_END) break;
  }
  return small;
}

void BM_LoadSmallGame(benchmark::State& state) {
  const std::vector<uint8_t> body = SmallBody();
  SaveHeader header{};
  header.turn = gTurn;
  header.year = gYear;
  header.currentPlayer = gCurrentPlayer;
  std::vector<uint8_t> file(reinterpret_cast<const uint8_t*>(&header),
                            reinterpret_cast<const uint8_t*>(&header) + sizeof header);
  std::vector<uint8_t> packed;
  PlatformGzipCompress(body.data(), body.size(), 1, &packed);
  file.insert(file.end(), packed.begin(), packed.end());
  for (auto _ : state) {
    if (!LoadGameFromMemory(file.data(), file.size(), false, nullptr)) state.SkipWithError("refused");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadSmallGame)->Unit(benchmark::kMicrosecond);

void BM_CheckSmallBody(benchmark::State& state) {
  const std::vector<uint8_t> body = SmallBody();
  for (auto _ : state) {
    if (CheckSaveBody(body) != SaveLoadError::NONE) state.SkipWithError("refused");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckSmallBody)->Unit(benchmark::kMicrosecond);

}  // namespace
