// Saving and loading a full game (every unit slot 2..11999 in use) beside
// zlib compressing and inflating the same body at the same level.
//
//   BM_SaveGame      SaveGame: body, compression, temporary file, flush, rename
//   BM_LoadGame      LoadGame: read, inflate with CRC, stage, check, replace
//   BM_ZlibCompress  compress2 of the body at level 9
//   BM_ZlibInflate   uncompress of that
//   BM_WriteBody     the body alone (no compression, no file)
//   BM_CheckBody     the staging and checks of the body alone

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/random.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/save/political_event.h"
#include "game/records/records.h"
#include "game/save/save_game.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"

namespace {

std::filesystem::path gRoot;

void FullGame() {
  static bool built = false;
  if (built) return;
  built = true;
  gRoot = std::filesystem::temp_directory_path() / ("save_bench_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(gRoot / "dat" / "save");
  WideCopyN(gInstallFolder, 512, gRoot.u16string().c_str());

  ResetGameState();
  ResetGameHooks();
  gGameHooks.RefillUnitDice = [](UnitDice& dice) {
    dice.count = 16;
    dice.next = 0;
    for (uint16_t& v : dice.values) v = static_cast<uint16_t>(RandomBelow(gRandom, 32768));
  };
  gAreaCount = AREA_SLOTS;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    AreaRecord& r = gAreas[a];
    r.node = ListNode{a, LIST_KIND_AREA};
    WideCopyN(r.name, AREA_NAME_CHARS, (u"Area " + std::u16string(1, static_cast<char16_t>(u'A' + a % 26))).c_str());
    r.kind = a % 3 == 0 ? AREA_KIND_SEA : 2;
    r.owner = 1 + a % 6;
    r.population = a % 7;
    r.factoryPoints = a % 5;
  }
  for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) {
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      gUnitTypes[t].sets[p][ATTR_COST] = 3 + static_cast<int32_t>(t % 4);
      gUnitTypes[t].sets[p][ATTR_CLASS] = t <= 4 ? 1 : (t >= 12 && t <= 16 ? 2 : 3);
      gUnitTypes[t].sets[p][ATTR_TRANSPORT_CAPACITY] = 6;
    }
  }
  SeedTwister(gRandom, 7);
  for (uint32_t i = 0; gUnitCount < UNIT_SLOTS || gUnitFreeHead == 0; ++i) {
    const uint32_t area = 1 + i % (AREA_SLOTS - 1);
    const uint32_t type = area % 3 == 0 ? UNIT_TRANSPORT_FLEET : UNIT_INFANTRY + i % 5;
    const uint32_t id = CreateUnits(type, 1 + i % 5, 1 + i % 40, area, false, true, 0);
    if (id == 0) break;
    UnitRecord& u = gUnits[id];
    u.experience = static_cast<uint8_t>(i % 3);
    u.damage = static_cast<int32_t>(i % 2);
    u.supplied = 1;
    u.moveSteps = i % 4;
  }
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gPlayers[p].words[OPTION_FOG_OF_WAR] = 1;
  gYear = 1941;
  gMonth = 6;
  gTurn = 9;
  gPhase = 2;
  gCurrentPlayer = 1;
  gPlayerOrder[0] = 1;
  gPlayerOrder[1] = 6;
  gPoliticalEvents.resize(60);
  for (size_t i = 0; i < gPoliticalEvents.size(); ++i) {
    gPoliticalEvents[i].id = static_cast<int32_t>(i);
    gPoliticalEvents[i].name = u"An event of the war";
    gPoliticalEvents[i].controlAreas = {1, 2, 3, 4};
  }
}

std::vector<uint8_t> Body() {
  std::vector<uint8_t> body;
  WriteSaveBody(&body);
  return body;
}

void BM_SaveGame(benchmark::State& state) {
  FullGame();
  for (auto _ : state) {
    if (!SaveGame(u"bench")) state.SkipWithError("save failed");
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(gRoot / "dat" / "save" / "bench.sav"));
  state.counters["units"] = gUnitCount - 2;
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
  FullGame();
  SaveGame(u"bench");
  for (auto _ : state) {
    if (!LoadGame(u"bench", false, nullptr, false)) state.SkipWithError("load failed");
  }
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

void BM_ZlibCompress(benchmark::State& state) {
  FullGame();
  const std::vector<uint8_t> body = Body();
  std::vector<uint8_t> out(compressBound(body.size()));
  uLongf size = 0;
  for (auto _ : state) {
    size = out.size();
    compress2(out.data(), &size, body.data(), body.size(), SAVE_COMPRESSION_LEVEL);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["body_bytes"] = static_cast<double>(body.size());
  state.counters["packed_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_ZlibCompress)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state) {
  FullGame();
  const std::vector<uint8_t> body = Body();
  std::vector<uint8_t> packed(compressBound(body.size()));
  uLongf size = packed.size();
  compress2(packed.data(), &size, body.data(), body.size(), SAVE_COMPRESSION_LEVEL);
  std::vector<uint8_t> out(body.size());
  for (auto _ : state) {
    uLongf outSize = out.size();
    uncompress(out.data(), &outSize, packed.data(), size);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

void BM_WriteBody(benchmark::State& state) {
  FullGame();
  std::vector<uint8_t> body;
  for (auto _ : state) {
    WriteSaveBody(&body);
    benchmark::DoNotOptimize(body.data());
  }
}
BENCHMARK(BM_WriteBody)->Unit(benchmark::kMillisecond);

void BM_CheckBody(benchmark::State& state) {
  FullGame();
  const std::vector<uint8_t> body = Body();
  for (auto _ : state) {
    if (CheckSaveBody(body) != SaveLoadError::NONE) state.SkipWithError("check failed");
  }
}
BENCHMARK(BM_CheckBody)->Unit(benchmark::kMillisecond);

}  // namespace
