// Saving and loading a full game (every unit slot 2..11999 in use), each
// beside its anchor measured in the same run on the same body: libdeflate
// writing one gzip member of the body at the save level, and inflating it.
// Each repetition times the program's step and its anchor in turn and the
// ratio of their least times is reported (goals: a save within 1.2 times
// the compression, a load within 2 times the inflate).
//
//   BM_SaveGame      SaveGame: body, compression, temporary file, flush, rename
//                    (ratio: to libdeflate compressing the body)
//   BM_LoadGame      LoadGame: read, inflate with CRC, stage, check, replace
//                    (ratio: to libdeflate inflating the member)
//   BM_PeekGame      LoadGame's peek for the load screen: the signature and
//                    the thumbnail (ratio: to libdeflate inflating the whole
//                    member, which the peek no longer does)
//   BM_ZlibCompress  compress2 of the body at the save level (the stream writer)
//   BM_ZlibInflate   uncompress of that
//   BM_WriteBody     the body alone (no compression, no file)
//   BM_CheckBody     the staging and checks of the body alone

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>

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

double Seconds(const std::chrono::steady_clock::time_point& from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// libdeflate's one gzip member of the body at the save level.
std::vector<uint8_t> DeflateBody(libdeflate_compressor* c, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out(libdeflate_gzip_compress_bound(c, body.size()));
  out.resize(libdeflate_gzip_compress(c, body.data(), body.size(), out.data(), out.size()));
  return out;
}

void ReportRatio(benchmark::State& state, double least, double anchor) {
  state.counters["least_ms"] = least * 1e3;
  state.counters["anchor_ms"] = anchor * 1e3;
  state.counters["ratio"] = anchor > 0 ? least / anchor : 0;
}

void BM_SaveGame(benchmark::State& state) {
  FullGame();
  const std::vector<uint8_t> body = Body();
  libdeflate_compressor* c = libdeflate_alloc_compressor(SAVE_COMPRESSION_LEVEL);
  // The anchor compresses into storage made ready before it is timed.
  std::vector<uint8_t> out(libdeflate_gzip_compress_bound(c, body.size()));
  double least = 1e9;
  double anchor = 1e9;
  size_t packed = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!SaveGame(u"bench")) state.SkipWithError("save failed");
    const double took = Seconds(start);
    least = std::min(least, took);
    state.SetIterationTime(took);
    start = std::chrono::steady_clock::now();
    packed = libdeflate_gzip_compress(c, body.data(), body.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    anchor = std::min(anchor, Seconds(start));
  }
  libdeflate_free_compressor(c);
  ReportRatio(state, least, anchor);
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(gRoot / "dat" / "save" / "bench.sav"));
  state.counters["anchor_bytes"] = static_cast<double>(packed);
  state.counters["units"] = gUnitCount - 2;
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_LoadGame(benchmark::State& state) {
  FullGame();
  SaveGame(u"bench");
  const std::vector<uint8_t> body = Body();
  libdeflate_compressor* c = libdeflate_alloc_compressor(SAVE_COMPRESSION_LEVEL);
  // The anchor inflates into storage made ready before it is timed.
  const std::vector<uint8_t> packed = DeflateBody(c, body);
  libdeflate_free_compressor(c);
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  std::vector<uint8_t> out(body.size());
  double least = 1e9;
  double anchor = 1e9;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!LoadGame(u"bench", false, nullptr, false)) state.SkipWithError("load failed");
    const double took = Seconds(start);
    least = std::min(least, took);
    state.SetIterationTime(took);
    start = std::chrono::steady_clock::now();
    size_t produced = 0;
    libdeflate_gzip_decompress(d, packed.data(), packed.size(), out.data(), out.size(), &produced);
    benchmark::DoNotOptimize(out.data());
    anchor = std::min(anchor, Seconds(start));
  }
  libdeflate_free_decompressor(d);
  ReportRatio(state, least, anchor);
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PeekGame(benchmark::State& state) {
  FullGame();
  std::vector<uint8_t> picture(60000, 7);
  SetCapturedThumbnail(picture.data(), picture.size());
  SaveGame(u"bench");
  SetCapturedThumbnail(nullptr, 0);
  const std::vector<uint8_t> body = Body();
  libdeflate_compressor* c = libdeflate_alloc_compressor(SAVE_COMPRESSION_LEVEL);
  const std::vector<uint8_t> packed = DeflateBody(c, body);
  libdeflate_free_compressor(c);
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  std::vector<uint8_t> out(body.size());
  double least = 1e9;
  double anchor = 1e9;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (!LoadGame(u"bench", true, nullptr, false)) state.SkipWithError("peek failed");
    const double took = Seconds(start);
    least = std::min(least, took);
    state.SetIterationTime(took);
    start = std::chrono::steady_clock::now();
    size_t produced = 0;
    libdeflate_gzip_decompress(d, packed.data(), packed.size(), out.data(), out.size(), &produced);
    benchmark::DoNotOptimize(out.data());
    anchor = std::min(anchor, Seconds(start));
  }
  libdeflate_free_decompressor(d);
  ReportRatio(state, least, anchor);
}
BENCHMARK(BM_PeekGame)->Unit(benchmark::kMillisecond)->UseManualTime();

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
