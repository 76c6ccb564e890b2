/*
 * Puts the global game tables into a known state for each test, fills them with repeatable data,
 * and converts between three forms: the live globals, a body, and a file. A body is a run of
 * chunks, each a header followed by its payload; a file is a fixed-size header block followed by
 * the gzip-compressed body. A typical test calls Populate, takes Body, edits bytes found through
 * Chunks or FindChunk, then packs them with FileOf and stores them with WriteBytes. ReadBytes and
 * BodyOfFile lead back the other way. Everything works on shared globals, so the setup has to run
 * before Populate or Body.
 */
#pragma once
// Saved-game tests: a temporary install folder with its save, data and art
// folders, a populated game in which every saved table holds data, and
// helpers to take a saved file apart and put it back together.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/random.h"
#include "engine/wide.h"
#include "game/save/battle_state.h"
#include "game/save/pbem.h"
#include "game/save/political_event.h"
#include "game/save/political_event_stream.h"
#include "game/save/save_game.h"
#include "game/scenario/scenario_hooks.h"
#include "game_fixture.h"
#include "platform/gzip_memory.h"

// Tables that other parts own, registered with test storage.
inline uint8_t gTestMapViews[24];
inline uint8_t gTestResearchCost[782];

// The function-local static makes registration happen once per process however many tests call
// this, while the assertion still runs each time. The second table is registered only if the first
// succeeds.
inline void RegisterTestTables() {
  static const bool registered = RegisterSaveTable(CHUNK_MAP_VIEWS, gTestMapViews, sizeof gTestMapViews) &&
                                 RegisterSaveTable(CHUNK_RESEARCH_COST, gTestResearchCost, sizeof gTestResearchCost);
  ASSERT_TRUE(registered);
}

// A small political event with every kind of item filled.
inline PoliticalEvent SampleEvent(int32_t id) {
  PoliticalEvent e;
  e.id = id;
  e.nation = 12;
  e.exhausted = 1;
  e.occurrences = 2;
  e.maxOccurrences = 3;
  e.ignorePrior = 1;
  e.videoFlag = 0xff;  // written sign-extended, read back as its low byte
  e.name = u"Event " + std::u16string(1, static_cast<char16_t>(u'A' + id));
  e.description = u"A description";
  e.notice = u"";
  e.minYear = 1939;
  e.frozenConditions = {{2, {1, 2}, {3, 4, 5}}};
  // One entry has an empty first list and the other an empty second list, so a reader that mixes
  // up the two lengths is caught.
  e.controlConditions = {{-1, {}, {7}}, {1, {9}, {}}};
  e.noUnitsAreas = {11, 12};
  e.garrisonRules = {{5, -2, 10, 1, 1}};
  e.areaRules = {{6, 3, 4}};
  e.disconnectRules = {{7, 1, 8, {20, 21}}};
  e.statusChanges = {{12, 0, 3, -1}};
  WarReadinessGarrison g;
  // The words run 100, 101, 102 and so on, so a dropped or shifted word shows up as a wrong value.
  for (uint32_t i = 0; i < WR_GARRISON_WORDS; ++i) g.words[i] = i + 100;
  e.occupationRules = {g};
  e.stratLimitAdjust = -5;
  e.wrThresholdValues = {1, 2, 3};
  e.addUnits = {5, 1, 8, 2};
  e.giftTarget = 2;
  e.giftValue1 = 10;
  e.giftValue2 = 20;
  e.giftValue3 = 30;
  e.giftList1[0] = -7;
  e.giftList2[9] = 44;
  e.sovWrSetLow = 5;
  e.surrenderAreas = {30};
  e.surrenderFlags = 3;
  e.bombingHistory = {4, 3, 2};
  return e;
}

// The helpers are static and see only the globals and their arguments; only the folder and its
// path belong to the test instance.
class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGameTables();
    InstallRecordingHooks();
    ResetScenarioHooks();
    ResetSaveHooks();
    RegisterTestTables();
    ResetGameState();
    std::memset(gTestMapViews, 0, sizeof gTestMapViews);
    std::memset(gTestResearchCost, 0, sizeof gTestResearchCost);
    SetCapturedThumbnail(nullptr, 0);
    gPbemRegistry = PbemRegistry{};
    gSaveFolder[0] = 0;
    gLoadingSide = 0;
    install.emplace("save_test_", std::initializer_list<std::filesystem::path>{"dat/save", "dat/art/gui"});
    root = install->Root();
  }

  void TearDown() override {
    install.reset();
    ResetSaveHooks();
    ResetScenarioHooks();
    ResetGameHooks();
    ResetGameState();
    ClearGameTables();
    SetCapturedThumbnail(nullptr, 0);
  }

  // The extension is appended as given and needs its own dot: "a" becomes dat/save/a.sav under the
  // root.
  std::filesystem::path SavePath(const std::string& name, const char* ext = ".sav") const {
    return root / "dat" / "save" / (name + ext);
  }

  // A file that cannot be opened gives an empty vector, the same as an empty file.
  static std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // Replaces whatever the file held. The folder must already exist, because opening a stream does
  // not create it.
  static void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // The current game as a body, for byte-for-byte comparisons.
  static std::vector<uint8_t> Body() {
    // EXPECT is used because ASSERT cannot appear in a function that returns a value; after a
    // failure the caller still gets whatever was written.
    std::vector<uint8_t> body;
    EXPECT_TRUE(WriteSaveBody(&body));
    return body;
  }

  // A game in which every saved table holds data: the free-form tables are
  // filled with random bytes, the checked fields with valid values, and the
  // units are made and linked by the unit operations.
  static void Populate(uint32_t units = 40) {
    // The fixed seed makes every run produce the same bytes. Adding, removing or reordering a fill
    // call changes all the random data after it.
    std::mt19937 rng(1234);
    auto fill = [&rng](void* data, size_t size) {
      uint8_t* bytes = static_cast<uint8_t*>(data);
      for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(rng());
    };
    // The random fill must come first: the assignments below overwrite counts and text that would
    // otherwise hold arbitrary values.
    fill(&gGameState, sizeof gGameState);
    gGameState.instantUnitRules.count = 3;
    gGameState.causeWarTable.count = 2;
    gGameState.declareWarTable.count = 1;
    gGameState.victoryRules.count = 4;
    gGameState.vichyTable.count = 1;
    // A terminator placed in random text bounds its length: at most 100 characters here, at most 3
    // and exactly 0 in the two surrender entries below.
    gGameState.vichyTable.entries[0].message[100] = 0;
    gGameState.countrySurrenderTable.count = 5;
    gGameState.surrenderTargetTable.count = 2;
    gGameState.surrenderTargetTable.entries[0].text[3] = 0;
    gGameState.surrenderTargetTable.entries[1].text[0] = 0;
    gGameState.warTable.count = 1;
    gGameState.noFortTable.count = 2;
    gGameState.messageLog.count = 7;
    gGameState.nationCount = 20;
    gGameState.dataFileCheckList = DataFileCheckList{};
    gGameState.dataFileCheckList.count = 1;
    WideCopyN(gGameState.dataFileCheckList.names[0], 64, u"ostravoRegions39.txt");
    WideCopyN(gRulesScriptPath, 512, u"rules\\script.txt");
    WideCopyN(gAreaDataFileName, 512, u"ostravoareadata.txt");
    std::memset(gRegionLocFileName, 0, sizeof gRegionLocFileName);
    WideCopyN(gTutorialFileName, 67, u"tut.txt");
    gGameKind = 0;
    std::memset(gPbemPasswords, 0, sizeof gPbemPasswords);
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = p == 2 ? 1 : 0;
      // The help words in the ranges of the options screen.
      gPlayers[p].words[OPTION_SUPPLY_HELP] = static_cast<int32_t>(p * 100);
      // The cast comes before the subtraction so that player 0 gets -3 instead of a wrapped
      // unsigned value.
      gPlayers[p].words[OPTION_ATTACK_HELP] = static_cast<int32_t>(p) - 3;
    }
    fill(gNations, sizeof gNations);
    fill(gPlayerStates, sizeof gPlayerStates);
    fill(gUnitTypes, sizeof gUnitTypes);
    // Slot 0 keeps its random bytes; the others get fixed cost, class and capacity before any unit
    // is created from them.
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) {
      for (uint32_t s = 0; s < UNIT_SET_COUNT; ++s) {
        gUnitTypes[t].sets[s][ATTR_COST] = 3;
        gUnitTypes[t].sets[s][ATTR_CLASS] = 3;
        gUnitTypes[t].sets[s][ATTR_TRANSPORT_CAPACITY] = 10;
      }
    }
    fill(&gBattle, sizeof gBattle);
    fill(gTestMapViews, sizeof gTestMapViews);
    fill(gTestResearchCost, sizeof gTestResearchCost);
    for (uint32_t n = 0; n < NATION_SLOTS; ++n) {
      std::memset(gNationNames[n], 0, sizeof gNationNames[n]);
      WideCopyN(gNationNames[n], 32, u"Nation");
    }
    gTurnState = TurnState{};
    gPhase = 2;
    gCurrentPlayer = 1;
    gViewingPlayer = 1;
    gLoadSucceeded = 1;  // what a load sets
    gTurnState.reserved29[10] = 7;
    gAreaCount = 20;
    for (uint32_t a = 1; a < gAreaCount; ++a) {
      AreaRecord& r = gAreas[a];
      fill(&r, sizeof r);
      std::memset(r.name, 0, sizeof r.name);
      WideCopyN(r.name, AREA_NAME_CHARS, u"Area");
      std::memset(r.popupText, 0, sizeof r.popupText);
      r.owner = a % PLAYER_COUNT;
      r.nation = a;
      // Areas 5, 10 and 15 become sea. The unit loop below repeats the same test on the area
      // number, so the two must change together.
      r.kind = a % 5 == 0 ? AREA_KIND_SEA : 2;
      r.portCount = 2;
      r.frozenCount = 1;
      // The node names its own area, replacing random links before units are placed there.
      r.node = ListNode{a, LIST_KIND_AREA};
      std::memset(r.link, 0, sizeof r.link);
      r.lastFillColour = 0;
    }
    gUnitCount = 0;
    gUnitFreeHead = 0;
    for (uint32_t i = 0; i < units; ++i) {
      // Cycles through areas 1 to 19, skipping 0: unit 0 goes to area 1, unit 18 to area 19 and
      // unit 19 back to area 1.
      const uint32_t area = 1 + i % (gAreaCount - 1);
      // With i = 4 the area is 5, a sea area, so a fleet is made; with i = 5 the area is 6 and the
      // type is UNIT_INFANTRY + 1.
      const uint32_t type = area % 5 == 0 ? UNIT_TRANSPORT_FLEET : UNIT_INFANTRY + i % 4;
      const uint32_t id = CreateUnits(type, 1 + i % 5, 3, area, false, true, 0);
      ASSERT_NE(id, 0u);
      // Marks a different byte with a different value in each unit, so swapped records do not
      // compare equal.
      gUnits[id].reserved3e8[i % 512] = static_cast<uint8_t>(i + 1);
      gUnits[id].experience = static_cast<uint8_t>(i % 3);
    }
    // Cargo aboard a fleet, and freed slots in the free list.
    const uint32_t fleet = CreateUnits(UNIT_TRANSPORT_FLEET, 1, 3, 5, false, true, 0);
    const uint32_t cargo = CreateUnits(UNIT_INFANTRY, 1, 3, 5, false, true, 0);
    LoadOnto(fleet, cargo);
    ASSERT_EQ(CarrierOf(cargo), fleet);
    // Deleted after the last creation, so no later unit can take the freed slots.
    DeleteUnit(3, false, false);
    DeleteUnit(7, false, false);
    for (UnitRecord& u : gUnits) u.animationEnd = 0;
    ClearPoliticalEvents();
    gPoliticalEvents = {SampleEvent(1), SampleEvent(2)};
    SeedTwister(gRandom, 99);
    // Moves the generator past its freshly seeded state, so restoring only the seed would not
    // match.
    for (int i = 0; i < 10; ++i) NextRandom32(gRandom);
    const uint8_t picture[] = {'D', 'D', 'S', ' ', 1, 2, 3, 4};
    SetCapturedThumbnail(picture, sizeof picture);
    gPlayerOrder[0] = 1;
    gPlayerOrder[1] = 2;
    gPlayerOrder[2] = 6;
  }

  // Where two bodies first differ: "chunk id at offset", or "" when equal.
  static std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a == b) return "";
    // If one body is a prefix of the other, this stops at the shorter length. With b shorter, the
    // chunk of a containing that position is reported; with a shorter, no chunk matches and the
    // sizes are.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    for (const Chunk& c : Chunks(a)) {
      if (i >= c.offset && i < c.offset + 16 + c.head.total) {
        // The offset counts from the payload, after the 16 header bytes: a difference at byte 20
        // in a chunk starting at 0 reads "at 4".
        return "chunk " + std::to_string(c.head.id) + " at " + std::to_string(i - c.offset - 16);
      }
    }
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  }

  // --- Taking a saved file apart -------------------------------------------

  struct Chunk {
    size_t offset;  // of its header in the body
    SaveChunkHeader head;
  };

  // Lists the chunks in file order, including the end chunk, and ignores anything after it.
  // Leftover bytes too few for a header also end the walk.
  static std::vector<Chunk> Chunks(const std::vector<uint8_t>& body) {
    std::vector<Chunk> chunks;
    size_t at = 0;
    while (at + sizeof(SaveChunkHeader) <= body.size()) {
      Chunk c{at, {}};
      std::memcpy(&c.head, body.data() + at, sizeof c.head);
      chunks.push_back(c);
      if (c.head.id == CHUNK_END) break;
      // The total excludes the header, so a 16-byte header with a total of 8 puts the next chunk
      // 24 bytes on.
      at += sizeof c.head + c.head.total;
    }
    return chunks;
  }

  // The first chunk with the id wins. A missing one fails the test without stopping it, and the
  // caller goes on with offset 0 and an empty header.
  static Chunk FindChunk(const std::vector<uint8_t>& body, uint32_t id) {
    for (const Chunk& c : Chunks(body)) {
      if (c.head.id == id) return c;
    }
    ADD_FAILURE() << "no chunk " << id;
    return Chunk{0, {}};
  }

  // The header a save of the body writes: its turn, year and side to move.
  static SaveHeader HeaderOf(const std::vector<uint8_t>& body) {
    // Fields stay zero when their chunk is absent or shorter than its structure. Reading them from
    // the body keeps the header in step with an edited body.
    SaveHeader header{};
    for (const Chunk& c : Chunks(body)) {
      const uint8_t* data = body.data() + c.offset + sizeof(SaveChunkHeader);
      if (c.head.id == CHUNK_GAME_STATE && c.head.total >= sizeof(GameStateBlock)) {
        std::memcpy(&header.turn, data + offsetof(GameStateBlock, turn), 4);
        std::memcpy(&header.year, data + offsetof(GameStateBlock, year), 4);
      }
      if (c.head.id == CHUNK_TURN_STATE && c.head.total >= sizeof(TurnState)) {
        std::memcpy(&header.currentPlayer, data + offsetof(TurnState, currentPlayer), 4);
      }
    }
    return header;
  }

  // A saved file of the header and the body compressed.
  static std::vector<uint8_t> FileOf(const std::vector<uint8_t>& body) {
    // Zeros pad the header to its full block, since the compressed data must start exactly at
    // SAVE_HEADER_BYTES.
    std::vector<uint8_t> file(SAVE_HEADER_BYTES, 0);
    const SaveHeader header = HeaderOf(body);
    std::memcpy(file.data(), &header, sizeof header);
    std::vector<uint8_t> packed;
    EXPECT_TRUE(PlatformGzipCompress(body.data(), body.size(), 9, &packed));
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
  }

  // The file must be at least SAVE_HEADER_BYTES long, because the remaining size is an unsigned
  // subtraction.
  static std::vector<uint8_t> BodyOfFile(const std::vector<uint8_t>& file) {
    std::vector<uint8_t> body;
    EXPECT_EQ(PlatformGunzip(file.data() + SAVE_HEADER_BYTES, file.size() - SAVE_HEADER_BYTES, SAVE_BODY_MAX_BYTES,
                             &body),
              GunzipResult::OK);
    return body;
  }

  // Optional so that the folder can be made in SetUp and destroyed in TearDown, rather than with
  // the test object.
  std::optional<TempInstallFolder> install;
  std::filesystem::path root;
};
