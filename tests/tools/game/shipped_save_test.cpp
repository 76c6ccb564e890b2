// Saved games of the 1939 game with the program's own hook installation:
// a game saved and loaded goes on exactly as the same game played through,
// a damaged save is refused without touching the running game, and hostile
// counts are refused before they are allocated for.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/random.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/save/battle_state.h"
#include "game/save/political_event.h"
#include "game/save/political_event_stream.h"
#include "game/save/save_game.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/load_progress.h"
#include "game/startup/region_map.h"
#include "game/startup/preferences.h"
#include "game/startup/rule_conditions.h"
#include "game/state/hooks.h"
#include "game/state/new_game.h"
#include "game/state/state_queries.h"
#include "platform/gzip_memory.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/movement/move_execution.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tools/scencheck/scencheck.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

namespace fs = std::filesystem;

using shipped_game::kDat;
constexpr uint32_t kWestPoland = 68;

std::vector<uint8_t> Body() {
  std::vector<uint8_t> body;
  EXPECT_TRUE(WriteSaveBody(&body));
  return body;
}

struct Chunk {
  size_t offset;
  SaveChunkHeader head;
};

std::vector<Chunk> Chunks(const std::vector<uint8_t>& body) {
  std::vector<Chunk> chunks;
  for (size_t at = 0; at + sizeof(SaveChunkHeader) <= body.size();) {
    Chunk c{at, {}};
    std::memcpy(&c.head, body.data() + at, sizeof c.head);
    chunks.push_back(c);
    if (c.head.id == CHUNK_END) break;
    at += sizeof c.head + c.head.total;
  }
  return chunks;
}

// Where two bodies differ: the chunk and the offset in its data of the first
// few runs of differing bytes (an area's record and field offset for areas).
std::string Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a == b) return "";
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  std::string out;
  int runs = 0;
  const std::vector<Chunk> chunks = Chunks(a);
  for (size_t i = 0; i < a.size() && runs < 8; ++i) {
    if (a[i] == b[i]) continue;
    for (const Chunk& c : chunks) {
      if (i < c.offset || i >= c.offset + 16 + c.head.total) continue;
      const size_t at = i - c.offset - 16;
      char where[96];
      if (c.head.id == CHUNK_AREAS) {
        std::snprintf(where, sizeof where, "chunk 7 area %zu field 0x%zx; ", at / sizeof(AreaRecord), at % sizeof(AreaRecord));
      } else if (c.head.id == CHUNK_UNITS) {
        std::snprintf(where, sizeof where, "chunk 9 unit %zu field 0x%zx; ", at / sizeof(UnitRecord), at % sizeof(UnitRecord));
      } else {
        std::snprintf(where, sizeof where, "chunk %u at %zu; ", c.head.id, at);
      }
      out += where;
    }
    ++runs;
    while (i < a.size() && a[i] != b[i]) ++i;
  }
  return out;
}

// German land units beside the area moved into it by the rules' own move,
// at most `most` of them.
int MoveGermansInto(uint32_t area, int most) {
  int moved = 0;
  const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
  for (uint32_t id = 2; id < limit && moved < most; ++id) {
    if (!IsLiveUnit(id) || gUnits[id].owner != PLAYER_GER || CarrierOf(id) != 0) continue;
    const uint32_t type = gUnits[id].type;
    if (type != UNIT_INFANTRY && type != UNIT_ARMOR && type != UNIT_ARTILLERY) continue;
    const uint32_t at = gUnits[id].area;
    if (at == area || !AreasAdjacent(at, area) || !IsLandArea(at)) continue;
    if (MoveUnit(id, at, area, 0, 0, 0)) ++moved;
  }
  return moved;
}

class ShippedSave : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    InstallRulesHooks();
    InstallInterfaceServices();
    gScenarioHooks.FatalStop = [](const char16_t*) { ADD_FAILURE() << "fatal stop"; };
    gScenarioHooks.ShowMessagePopup = [](const char16_t*) {};
    folder_ = fs::temp_directory_path() / ("ostravo_shipped_save_" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    WideCopyN(gSaveFolder, SAVE_FOLDER_CHARS, (folder_.u16string() + u"/").c_str());
  }

  void TearDown() override {
    ResetGameState();
    gSaveFolder[0] = 0;
    fs::remove_all(folder_);
    ShippedGameFixture::TearDown();
  }

  // A new 1939 game as the main menu starts it, every side left to the
  // computer, run by the phase machine to Germany's movement phase.
  void StartAtGermanMovement() {
    ResetGameState();
    gAreaCount = scencheck::MapAreaCount(kDat);
    // What start-up reads before any game: the map's region locations.
    ASSERT_NE(LoadRegionLocations(nullptr), 0);
    shipped_game::SetEverySideToTheComputer(true);
    shipped_game::SetListedPlayerOrder(listed_, 0);
    gSelectedScenario = 0;
    ASSERT_TRUE(NewGame());
    gCurrentPlayer = PlayerInOrder(0);
    gPhase = PHASE_TURN_START;
    for (int step = 0; step < 200 && gPhase != PHASE_MOVEMENT; ++step) RunPhase();
    ASSERT_EQ(gPhase, static_cast<uint32_t>(PHASE_MOVEMENT));
    ASSERT_EQ(gCurrentPlayer, PLAYER_GER);
  }

  static void RunPhase() {
    ClearMessages();
    UpdateGamePhase();
  }

  fs::path folder_;
};

TEST_F(ShippedSave, ANewGameSavedLoadedAndSavedAgainIsTheSameGame) {
  StartAtGermanMovement();
  ASSERT_TRUE(SaveGame(u"fresh")) << static_cast<int>(gLastSaveLoadError);
  const std::vector<uint8_t> saved = Body();
  ASSERT_TRUE(LoadGame(u"fresh", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  EXPECT_EQ(Differences(Body(), saved), "");
}

}  // namespace

namespace {

std::vector<uint8_t> ReadFile(const fs::path& path) {
  std::vector<uint8_t> bytes(fs::file_size(path));
  FILE* f = std::fopen(path.c_str(), "rb");
  EXPECT_NE(f, nullptr);
  if (f == nullptr) return {};
  EXPECT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  return bytes;
}

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

TEST_F(ShippedSave, ADamagedSaveIsRefusedBeforeTheRunningGameIsTouched) {
  StartAtGermanMovement();
  ASSERT_TRUE(SaveGame(u"damaged")) << static_cast<int>(gLastSaveLoadError);
  const fs::path path = folder_ / "damaged.sav";
  const std::vector<uint8_t> good = ReadFile(path);
  MoveGermansInto(kWestPoland, 2);
  const std::vector<uint8_t> running = Body();
  const SelectionBlock selection = gSelection;
  for (int bit = 0; bit < 8; ++bit) {
    std::vector<uint8_t> bad = good;
    bad[43856 % bad.size()] ^= static_cast<uint8_t>(1 << bit);
    WriteFile(path, bad);
    EXPECT_FALSE(LoadGame(u"damaged", false, nullptr, false)) << bit;
    EXPECT_EQ(Differences(Body(), running), "") << bit;
    EXPECT_EQ(std::memcmp(&gSelection, &selection, sizeof selection), 0) << bit;
  }
}

}  // namespace

namespace {

// The first land area of another side (not neutral) beside German land,
// other than `other`.
uint32_t EnemyAreaBesideGermany(uint32_t other) {
  for (uint32_t a = 1; a < gAreaCount; ++a) {
    const AreaRecord& r = gAreas[a];
    if (a == other || !IsLandArea(a) || r.owner == PLAYER_NONE || r.owner == PLAYER_NEU || SameSide(r.owner, PLAYER_GER)) {
      continue;
    }
    for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
      const uint32_t n = static_cast<uint32_t>(static_cast<uint16_t>(r.neighbours[k]));
      if (n == 0) break;
      if (IsLandArea(n) && gAreas[n].owner == PLAYER_GER) return a;
    }
  }
  return 0;
}

// Moves German units into the area and, when a battle is due there, fights it.
void AttackWithGermans(uint32_t area, int units) {
  const uint32_t defender = gAreas[area].owner;
  MoveGermansInto(area, units);
  if (gGameHooks.IsCombatPending(PLAYER_GER, area)) gGameHooks.AttackArea(area, PLAYER_GER, defender, 0);
}

TEST_F(ShippedSave, AGameSavedMidMoveAfterABattleGoesOnAsTheGamePlayedThrough) {
  StartAtGermanMovement();
  // A battle, then more moves: the save falls in the middle of the moves.
  AttackWithGermans(kWestPoland, 4);
  ASSERT_GT(gBattle.eventCount, 0) << "a battle was fought";
  const uint32_t next = EnemyAreaBesideGermany(kWestPoland);
  ASSERT_NE(next, 0u);
  ASSERT_GT(MoveGermansInto(next, 2), 0);
  // The dice stand where their next draw reloads (once in every 624 draws).
  while (gRandom.left != 0) NextRandom32(gRandom);

  ASSERT_TRUE(SaveGame(u"midmove")) << static_cast<int>(gLastSaveLoadError);
  // The same orders after the save: the attack the moves prepared, more
  // moves, and the phase machine to the next side's movement phase.
  auto playOn = [next] {
    AttackWithGermans(next, 2);
    const uint32_t third = EnemyAreaBesideGermany(next);
    if (third != 0) AttackWithGermans(third, 3);
    for (int step = 0; step < 3000; ++step) {
      RunPhase();
      if (gCurrentPlayer != PLAYER_GER && gPhase == PHASE_MOVEMENT) break;
    }
    EXPECT_NE(gCurrentPlayer, PLAYER_GER);
  };
  playOn();
  const std::vector<uint8_t> playedThrough = Body();

  ASSERT_TRUE(LoadGame(u"midmove", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  playOn();
  EXPECT_EQ(Differences(Body(), playedThrough), "");
}

}  // namespace

namespace {

// --- Hostile counts ---------------------------------------------------------------

// The largest single request for memory made through operator new since the
// last reset (the program's own lists, vectors and buffers).
std::atomic<size_t> gLargestRequest{0};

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

std::vector<uint8_t> Inflated(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> body;
  EXPECT_EQ(PlatformGunzip(file.data() + SAVE_HEADER_BYTES, file.size() - SAVE_HEADER_BYTES, SAVE_BODY_MAX_BYTES, &body),
            GunzipResult::OK);
  return body;
}

// The body with the chunk of this id (added before the end marker when the
// body has none) replaced by {head, data}.
std::vector<uint8_t> WithChunk(const std::vector<uint8_t>& body, const SaveChunkHeader& head,
                               const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  auto put = [&out](const SaveChunkHeader& h, const uint8_t* d, size_t n) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&h);
    out.insert(out.end(), p, p + sizeof h);
    out.insert(out.end(), d, d + n);
  };
  bool replaced = false;
  for (const Chunk& c : Chunks(body)) {
    if (c.head.id == head.id || (c.head.id == CHUNK_END && !replaced)) {
      put(head, data.data(), data.size());
      replaced = true;
      if (c.head.id == head.id) continue;
    }
    put(c.head, body.data() + c.offset + sizeof(SaveChunkHeader), c.head.total);
  }
  return out;
}

std::vector<uint8_t> FileOf(const std::vector<uint8_t>& header, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> packed;
  EXPECT_TRUE(PlatformGzipCompress(body.data(), body.size(), 6, &packed));
  std::vector<uint8_t> file(header.begin(), header.begin() + SAVE_HEADER_BYTES);
  file.insert(file.end(), packed.begin(), packed.end());
  return file;
}

// One event whose frozen-area conditions are `count` empty ones: three words
// each in the stream, many times that in memory.
std::vector<uint8_t> EventsOfEmptyConditions(uint32_t count) {
  std::vector<uint32_t> one;
  WriteEvents(PoliticalEventList(1), &one);
  constexpr size_t kFrozenCount = 25;  // after the event count: the frozen conditions' count
  EXPECT_EQ(one[kFrozenCount], 0u);
  std::vector<uint32_t> words(one.begin(), one.begin() + kFrozenCount);
  words.push_back(count);
  words.resize(words.size() + size_t{3} * count, 0);
  words.insert(words.end(), one.begin() + kFrozenCount + 1, one.end());
  std::vector<uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  return bytes;
}

// A history of `events` events of no time and no area and no snapshot.
std::vector<uint8_t> HistoryOfEvents(uint32_t events) { return std::vector<uint8_t>(2160 + size_t{10} * events, 0); }

TEST_F(ShippedSave, HostileCountsAreRefusedBeforeTheyAreAllocatedFor) {
  StartAtGermanMovement();
  ASSERT_TRUE(SaveGame(u"good")) << static_cast<int>(gLastSaveLoadError);
  const std::vector<uint8_t> good = ReadFile(folder_ / "good.sav");
  const std::vector<uint8_t> body = Inflated(good);
  ASSERT_FALSE(body.empty());

  struct Case {
    const char* what;
    SaveChunkHeader head;
    std::vector<uint8_t> data;
    SaveLoadError expected;
  };
  const uint32_t conditions = 1250000;
  std::vector<uint8_t> events = EventsOfEmptyConditions(conditions);
  const auto words = static_cast<uint32_t>(events.size() / 4);
  const uint32_t history = 2000000;
  const Case cases[] = {
      {"political events of 1.25 million empty conditions", {CHUNK_POLITICAL_EVENTS, 4, words, 4 * words},
       std::move(events), SaveLoadError::BAD_POLITICAL_EVENTS},
      {"a history of two million events", {CHUNK_REPLAY_RECORDER, 10, history, 2160 + 10 * history},
       HistoryOfEvents(history), SaveLoadError::BAD_CHUNK},
      {"a history of a million snapshots", {CHUNK_REPLAY_RECORDER, 10, 0, 2160 + 128 * 1000000},
       std::vector<uint8_t>(2160 + size_t{128} * 1000000, 0), SaveLoadError::BAD_CHUNK},
  };
  const std::vector<uint8_t> running = Body();
  for (const Case& c : cases) {
    const std::vector<uint8_t> hostile = WithChunk(body, c.head, c.data);
    WriteFile(folder_ / "hostile.sav", FileOf(good, hostile));
    gLargestRequest = 0;
    EXPECT_FALSE(LoadGame(u"hostile", false, nullptr, false)) << c.what;
    const size_t largest = gLargestRequest;
    EXPECT_EQ(gLastSaveLoadError, c.expected) << c.what;
    // Nothing is asked for beyond the inflated body itself.
    EXPECT_LE(largest, hostile.size()) << c.what;
    EXPECT_EQ(Differences(Body(), running), "") << c.what;
  }
}

}  // namespace
