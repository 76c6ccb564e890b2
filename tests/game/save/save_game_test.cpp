/*
 * Checks saving and loading whole games through SaveGame and LoadGame, with the global game tables
 * as the state that both sides share. A test fills the tables, saves, changes or clears them,
 * loads, and compares the body of the running game before and after. Damage tests unpack a good
 * save, alter its chunks or its raw bytes, pack it again and expect an exact error and an
 * untouched running game. Other tests cover failed writes, peeks, hooks, the random generator and
 * leftover temporary files. One test writes seed files for fuzzing, and only when an environment
 * variable asks for it.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "game/records/ai_tables.h"
#include "game/startup/rules_script.h"
#include "tests/game/save_fixture.h"

namespace {

TEST_F(SaveTest, APopulatedGameLoadsBackByteForByte) {
  Populate();
  ASSERT_TRUE(SaveGame(u"full"));
  const std::vector<uint8_t> saved = Body();
  // A copy is taken here because the steps below overwrite the running game before the comparison
  // at the end draws from it.
  const MersenneTwister generatorAtSave = [] {
    MersenneTwister g;
    std::memcpy(&g, gRandomState, sizeof g);
    return g;
  }();
  const std::vector<uint8_t> savedOrder(std::begin(gPlayerOrder), std::end(gPlayerOrder));

  // Another game in between: nothing of it may survive the load.
  ResetGameState();
  gUnitCount = 5;
  gPlayerOrder[0] = 4;
  gPoliticalEvents = {SampleEvent(9)};
  // Drops the captured picture, so that the eight thumbnail bytes checked below have to come from
  // the file.
  SetCapturedThumbnail(nullptr, 0);

  // The second argument asks for a peek instead of a load, the third receives the summary of a
  // peek, and the fourth says that the name is a full path and not a name in the save folder.
  ASSERT_TRUE(LoadGame(u"full", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  EXPECT_EQ(FirstDifference(Body(), saved), "");
  EXPECT_EQ(std::vector<uint8_t>(std::begin(gPlayerOrder), std::end(gPlayerOrder)), savedOrder);
  EXPECT_EQ(LoadedThumbnail(), (std::vector<uint8_t>{'D', 'D', 'S', ' ', 1, 2, 3, 4}));
  EXPECT_EQ(gLoadSucceeded, 1u);
  EXPECT_NE(gLastLoadedPath.find(u"full.sav"), std::u16string::npos);
  // The generator continues where it stood when the game was saved.
  MersenneTwister expected = generatorAtSave;
  // These draws move gRandom, so they come after the comparison of the bodies.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(NextRandom32(gRandom), NextRandom32(expected));
  // The political events are whole.
  ASSERT_EQ(gPoliticalEvents.size(), 2u);
  EXPECT_EQ(gPoliticalEvents[1].name, u"Event C");
  EXPECT_EQ(gPoliticalEvents[0].videoFlag, 0xff);
  EXPECT_EQ(gPoliticalEvents[0].occupationRules[0].words[22], 122u);
}

TEST_F(SaveTest, TheFileIsAHeaderAndOneGzipMemberOfChunksInTableOrder) {
  Populate(5);
  ASSERT_TRUE(SaveGame(u"layout"));
  // The file starts with an uncompressed header of SAVE_HEADER_BYTES, which can be read without
  // unpacking anything. The gzip member with the chunks follows directly.
  const std::vector<uint8_t> file = ReadBytes(SavePath("layout"));
  ASSERT_GT(file.size(), SAVE_HEADER_BYTES);
  SaveHeader header;
  std::memcpy(&header, file.data(), sizeof header);
  EXPECT_EQ(header.phase, 2u);
  EXPECT_EQ(header.currentPlayer, 1u);
  EXPECT_EQ(header.turn, gTurn);
  EXPECT_EQ(header.playerList[3], gPlayerList[3]);
  EXPECT_EQ(header.playerOrder[1], 2u);
  EXPECT_EQ(std::memcmp(header.players, gPlayers, sizeof header.players), 0);
  EXPECT_EQ(file[SAVE_HEADER_BYTES], 0x1f);  // gzip
  EXPECT_EQ(file[SAVE_HEADER_BYTES + 1], 0x8b);

  std::vector<uint32_t> ids;
  for (const Chunk& c : Chunks(BodyOfFile(file))) ids.push_back(c.head.id);
  // The order is part of the format: the signature (28) has to come first, a peek reads no further
  // than the thumbnail, and the end marker (999) closes the body. The lists that other owners keep
  // through gSaveHooks are absent here, as no hook writes them.
  EXPECT_EQ(ids, (std::vector<uint32_t>{28, 25, 1, 3, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 18, 20, 27, 29, 999}));
  // The whole unit table is written however few units exist: 12000 records of 1512 bytes are
  // 18,144,000 bytes, although this game was filled with Populate(5).
  const SaveChunkHeader units = FindChunk(BodyOfFile(file), CHUNK_UNITS).head;
  EXPECT_EQ(units.elementSize, 1512u);
  EXPECT_EQ(units.count, 12000u);
  EXPECT_EQ(units.total, 18144000u);
}

TEST_F(SaveTest, OlderAndNewerRecordSizesFollowTheSizeRules) {
  Populate(5);
  ASSERT_TRUE(SaveGame(u"sizes"));
  std::vector<uint8_t> body = BodyOfFile(ReadBytes(SavePath("sizes")));
  // The unit types are copied before the load replaces them, so that the loaded records can be
  // held against what was saved.
  const std::vector<uint8_t> types(reinterpret_cast<uint8_t*>(gUnitTypes),
                                   reinterpret_cast<uint8_t*>(gUnitTypes) + sizeof gUnitTypes);

  // An older unit-type record (5700 bytes) and a newer nation record (320):
  // the older is copied element by element, the newer leaves its table
  // cleared; a battle state of another size is zero; an unknown chunk
  // between them is passed over.
  std::vector<uint8_t> rebuilt;
  for (const Chunk& c : Chunks(body)) {
    const uint8_t* data = body.data() + c.offset + sizeof(SaveChunkHeader);
    // Appends a header and its data to the new body. The header is taken as given, so the caller
    // has to make its total agree with `n`.
    auto put = [&rebuilt](const SaveChunkHeader& h, const uint8_t* d, size_t n) {
      const uint8_t* p = reinterpret_cast<const uint8_t*>(&h);
      rebuilt.insert(rebuilt.end(), p, p + sizeof h);
      rebuilt.insert(rebuilt.end(), d, d + n);
    };
    if (c.head.id == CHUNK_UNIT_TYPES) {
      std::vector<uint8_t> older;
      // Each record of 5724 bytes loses its last 24, and the shortened ones are packed without
      // gaps: record 2 starts at byte 11400 in the file but at 11448 in memory. A loader that
      // copied the table as one block would shift every record after the first.
      for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) older.insert(older.end(), data + 5724 * t, data + 5724 * t + 5700);
      put({CHUNK_UNIT_TYPES, 5700, UNIT_TYPE_SLOTS, static_cast<uint32_t>(older.size())}, older.data(), older.size());
      const uint8_t unknown[8] = {1, 2, 3, 4, 5, 6, 7, 8};
      put({555, 8, 1, 8}, unknown, 8);
    } else if (c.head.id == CHUNK_NATIONS) {
      // A filler other than zero, so that bytes copied from the record of the wrong size would
      // show in the comparison with a cleared one below.
      std::vector<uint8_t> newer(320 * NATION_SLOTS, 0x5a);
      put({CHUNK_NATIONS, 320, NATION_SLOTS, static_cast<uint32_t>(newer.size())}, newer.data(), newer.size());
    } else if (c.head.id == CHUNK_BATTLE) {
      std::vector<uint8_t> other(1000, 0x77);
      put({CHUNK_BATTLE, 1000, 1, 1000}, other.data(), other.size());
    } else {
      put(c.head, data, c.head.total);
    }
  }
  WriteBytes(SavePath("sizes"), FileOf(rebuilt));
  ASSERT_TRUE(LoadGame(u"sizes", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);

  for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) {
    const uint8_t* loaded = reinterpret_cast<const uint8_t*>(&gUnitTypes[t]);
    EXPECT_EQ(std::memcmp(loaded, types.data() + 5724 * t, 5700), 0) << t;
    EXPECT_EQ(std::vector<uint8_t>(loaded + 5700, loaded + 5724), std::vector<uint8_t>(24, 0)) << t;
  }
  const NationRecord cleared{};
  EXPECT_EQ(std::memcmp(&gNations[4], &cleared, sizeof cleared), 0);
  const BattleState zero{};
  EXPECT_EQ(std::memcmp(&gBattle, &zero, sizeof zero), 0);
}

// --- Damaged files --------------------------------------------------------------

struct Damage {
  const char* what;
  // The exact error is compared and not just the refusal, so a damage that is caught by some other
  // check than the intended one fails the test.
  SaveLoadError expected;
  // Changes the body (recompressed afterwards) or, with rawFile, the file.
  std::function<void(std::vector<uint8_t>& body)> body;
  // Used when `body` is empty, for damage that packing the body again would undo, such as a wrong
  // CRC, a shortened file or a changed header.
  std::function<void(std::vector<uint8_t>& file)> rawFile;
};

// Walks the chunks from header to header and returns where the data of chunk `id` begins. The
// 16-byte header lies directly before that, with the count at -8 and the total at -4. The end
// marker can be looked up too, since the id is compared before the walk stops there. A chunk that
// is not found fails the test.
size_t DataOffset(const std::vector<uint8_t>& body, uint32_t id) {
  for (size_t at = 0; at + 16 <= body.size();) {
    SaveChunkHeader h;
    std::memcpy(&h, body.data() + at, sizeof h);
    if (h.id == id) return at + 16;
    if (h.id == CHUNK_END) break;
    at += 16 + h.total;
  }
  ADD_FAILURE() << "no chunk " << id;
  return 0;
}

// Overwrites sizeof(T) bytes, so the type of the value matters: 5u changes four bytes,
// uint16_t{401} only two. It copies bytes because `at` need not be aligned for T.
template <class T>
void Poke(std::vector<uint8_t>& body, size_t at, const T& value) {
  std::memcpy(body.data() + at, &value, sizeof value);
}

// Puts a chunk directly before the header of chunk `beforeId`. Header and data are written as
// given and not checked against each other, which lets a caller insert a chunk whose sizes are
// false.
void InsertChunk(std::vector<uint8_t>& body, uint32_t beforeId, const SaveChunkHeader& h, std::vector<uint8_t> data) {
  const size_t at = DataOffset(body, beforeId) - 16;
  std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(&h), reinterpret_cast<const uint8_t*>(&h) + 16);
  bytes.insert(bytes.end(), data.begin(), data.end());
  body.insert(body.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin(), bytes.end());
}

// The body with its political events replaced by the stream of these events.
void ReplaceEvents(std::vector<uint8_t>& body, const PoliticalEventList& events) {
  const size_t at = DataOffset(body, CHUNK_POLITICAL_EVENTS) - 16;
  SaveChunkHeader old;
  std::memcpy(&old, body.data() + at, sizeof old);
  body.erase(body.begin() + static_cast<std::ptrdiff_t>(at), body.begin() + static_cast<std::ptrdiff_t>(at + 16 + old.total));
  std::vector<uint32_t> words;
  WriteEvents(events, &words);
  std::vector<uint8_t> data(words.size() * 4);
  std::memcpy(data.data(), words.data(), data.size());
  const auto n = static_cast<uint32_t>(words.size());
  // The new chunk goes just before the end marker and not to the place of the old one. The count
  // is in words and the total in bytes, so a stream of 10 words has a total of 40.
  InsertChunk(body, CHUNK_END, {CHUNK_POLITICAL_EVENTS, 4, n, 4 * n}, std::move(data));
}

// One event whose control conditions are `count` empty ones: three words
// each in the stream, many times that in memory.
PoliticalEventList EventOfEmptyConditions(size_t count) {
  PoliticalEventList events(1);
  // The three words are `required` and two zero counts, one for the areas and one for the players.
  events[0].controlConditions.resize(count);
  return events;
}

// Each row changes one thing in an otherwise good body or file, so that the error belongs to that
// change. The lambdas look up their chunk when they run, because its offset depends on the saved
// game.
std::vector<Damage> DamageTable() {
  // Captured by value, since the lambdas run after this function has returned. In the rows below,
  // the word at link + 4 leads forward: from an area to its first unit, and from a unit to the
  // next one.
  const size_t unitLink = offsetof(UnitRecord, link);
  // Two rows aim at 32-bit overflow. In "huge total" the 16 header bytes added to 0xfffffff0 wrap
  // to 0, so a walk in 32 bits would stay in place. In "total beyond count x size" 0x40000001
  // elements of 4 bytes wrap to 4, which is the chunk's real total. The checks find both only if
  // they calculate in more than 32 bits.
  return {
      {"wrong title", SaveLoadError::OTHER_PROGRAM,
       [](auto& b) { b[DataOffset(b, CHUNK_SIGNATURE)] ^= 1; }, nullptr},
      {"other format version", SaveLoadError::OTHER_PROGRAM,
       [](auto& b) { Poke(b, DataOffset(b, CHUNK_SIGNATURE) + offsetof(SaveSignature, formatVersion), 4u); }, nullptr},
      {"signature not first", SaveLoadError::NO_SIGNATURE,
       [](auto& b) { b.erase(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(DataOffset(b, CHUNK_THUMBNAIL) - 16)); },
       nullptr},
      {"bad CRC", SaveLoadError::BAD_COMPRESSION, nullptr, [](auto& f) { f[f.size() - 6] ^= 0x40; }},
      {"compressed data cut", SaveLoadError::BAD_COMPRESSION, nullptr, [](auto& f) { f.resize(f.size() - 100); }},
      {"header only", SaveLoadError::TOO_SHORT, nullptr, [](auto& f) { f.resize(SAVE_HEADER_BYTES); }},
      {"bytes after the gzip member", SaveLoadError::BAD_COMPRESSION, nullptr, [](auto& f) { f.push_back(0); }},
      {"huge total", SaveLoadError::NO_END_MARKER,
       [](auto& b) { Poke(b, DataOffset(b, CHUNK_AREAS) - 4, 0xfffffff0u); }, nullptr},
      {"total beyond count x size", SaveLoadError::BAD_CHUNK,
       [](auto& b) { Poke(b, DataOffset(b, CHUNK_UNIT_COUNT) - 8, 0x40000001u); }, nullptr},
      {"no end marker", SaveLoadError::NO_END_MARKER, [](auto& b) { b.resize(b.size() - 16); }, nullptr},
      {"data after the end marker", SaveLoadError::NO_END_MARKER, [](auto& b) { b.push_back(0); }, nullptr},
      {"a table twice", SaveLoadError::DUPLICATE_CHUNK,
       [](auto& b) { InsertChunk(b, CHUNK_END, {CHUNK_UNIT_COUNT, 4, 1, 4}, {1, 0, 0, 0}); }, nullptr},
      {"event stream of a wrong size", SaveLoadError::BAD_CHUNK,
       [](auto& b) { Poke(b, DataOffset(b, CHUNK_POLITICAL_EVENTS) - 8, 5u); }, nullptr},
      {"event count beyond its words", SaveLoadError::BAD_POLITICAL_EVENTS,
       [](auto& b) { Poke(b, DataOffset(b, CHUNK_POLITICAL_EVENTS), 1000u); }, nullptr},
      {"event stream cut by a word", SaveLoadError::BAD_POLITICAL_EVENTS,
       [](auto& b) {
         // Count, total and data shrink together, so the chunk itself stays well formed. What
         // remains wrong is the stream inside it, and the error has to come from reading the
         // events.
         const size_t at = DataOffset(b, CHUNK_POLITICAL_EVENTS);
         uint32_t count, total;
         std::memcpy(&count, b.data() + at - 8, 4);
         std::memcpy(&total, b.data() + at - 4, 4);
         Poke(b, at - 8, count - 1);
         Poke(b, at - 4, total - 4);
         b.erase(b.begin() + static_cast<std::ptrdiff_t>(at + total - 4), b.begin() + static_cast<std::ptrdiff_t>(at + total));
       },
       nullptr},
      {"computer build list of a wrong total", SaveLoadError::BAD_CHUNK,
       [](auto& b) { InsertChunk(b, CHUNK_END, {CHUNK_AI_BUILD_LIST, 28, 2, 40}, std::vector<uint8_t>(40)); }, nullptr},
      {"computer research list of a larger record", SaveLoadError::BAD_CHUNK,
       [](auto& b) { InsertChunk(b, CHUNK_END, {CHUNK_AI_RESEARCH_LIST, 70, 1, 82}, std::vector<uint8_t>(82)); },
       nullptr},
      {"computer build list of empty records", SaveLoadError::BAD_CHUNK,
       [](auto& b) { InsertChunk(b, CHUNK_END, {CHUNK_AI_BUILD_LIST, 0, 0xffffffff, 12}, std::vector<uint8_t>(12)); },
       nullptr},
      {"history recorder of a wrong total", SaveLoadError::BAD_CHUNK,
       [](auto& b) { InsertChunk(b, CHUNK_END, {CHUNK_REPLAY_RECORDER, 10, 3, 2160 + 30 + 5}, std::vector<uint8_t>(2195)); },
       nullptr},
      {"replay log without its battle copies", SaveLoadError::BAD_CHUNK,
       [](auto& b) {
         // The header's total equals the number of bytes that follow, so the walk over the chunks
         // succeeds and the refusal has to come from the check of this chunk's own sizes.
         InsertChunk(b, CHUNK_END, {CHUNK_REPLAY_LOG, 111200, 1, 1296036 + 292 + 5}, std::vector<uint8_t>(1296036 + 297));
       },
       nullptr},
      {"unit count of 13000", SaveLoadError::BAD_RECORDS,
       [](auto& b) { Poke(b, DataOffset(b, CHUNK_UNIT_COUNT), 13000u); }, nullptr},
      {"free head not the sentinel", SaveLoadError::BAD_RECORDS,
       [](auto& b) { Poke(b, DataOffset(b, CHUNK_UNIT_FREE_HEAD), 5u); }, nullptr},
      {"broken list link", SaveLoadError::BAD_RECORDS,
       [unitLink](auto& b) { Poke(b, DataOffset(b, CHUNK_UNITS) + 1512 * 10 + unitLink, 11999u); }, nullptr},
      {"list with a cycle", SaveLoadError::BAD_RECORDS,
       [unitLink](auto& b) {
         // The unit's next names the area's first unit.
         const size_t units = DataOffset(b, CHUNK_UNITS);
         uint32_t first;
         std::memcpy(&first, b.data() + DataOffset(b, CHUNK_AREAS) + 4812 * 2 + offsetof(AreaRecord, link) + 4, 4);
         // The unit becomes its own successor, so a walk along the list of area 2 would never end
         // unless the check limits its steps or remembers where it has been.
         Poke(b, units + 1512 * first + unitLink + 4, first);
       },
       nullptr},
      {"an area's list holding a record of no unit type", SaveLoadError::BAD_RECORDS,
       [](auto& b) {
         // The area's first unit keeps its links but loses its type.
         uint32_t first;
         std::memcpy(&first, b.data() + DataOffset(b, CHUNK_AREAS) + 4812 * 2 + offsetof(AreaRecord, link) + 4, 4);
         // Type 0 marks an empty record. The links still lead to it, so a check of the links alone
         // would accept the list.
         Poke(b, DataOffset(b, CHUNK_UNITS) + 1512 * first + offsetof(UnitRecord, type), 0u);
       },
       nullptr},
      {"unit id of another slot", SaveLoadError::BAD_RECORDS,
       [](auto& b) { Poke(b, DataOffset(b, CHUNK_UNITS) + 1512 * 12 + offsetof(UnitRecord, node), 13u); }, nullptr},
      {"record beyond the unit count", SaveLoadError::BAD_RECORDS,
       [](auto& b) { Poke(b, DataOffset(b, CHUNK_UNITS) + 1512 * 11000, UNIT_INFANTRY); }, nullptr},
      {"unterminated area name", SaveLoadError::BAD_RECORDS,
       [](auto& b) {
         // Every character of the name field is filled, which leaves no room for a terminating
         // zero. A reader that looks for one would run on into the next field.
         for (uint32_t i = 0; i < AREA_NAME_CHARS; ++i) Poke(b, DataOffset(b, CHUNK_AREAS) + 4812 * 3 + 2 * i, u'A');
       },
       nullptr},
      {"rules script outside the data folders", SaveLoadError::BAD_NAME,
       [](auto& b) {
         // This path climbs out of the data folder with two parent steps. sizeof counts the
         // terminating zero as well, so whatever is left of an older name behind it has no effect.
         const char16_t name[] = u"..\\..\\evil.txt";
         std::memcpy(b.data() + DataOffset(b, CHUNK_GAME_STATE) + offsetof(GameStateBlock, rulesScriptPath), name,
                     sizeof name);
       },
       nullptr},
      {"absolute data-file check name", SaveLoadError::BAD_NAME,
       [](auto& b) {
         // An absolute path is refused like one with parent steps. The first name of the list
         // starts four bytes into it.
         const char16_t name[] = u"/etc/passwd";
         std::memcpy(b.data() + DataOffset(b, CHUNK_GAME_STATE) + offsetof(GameStateBlock, dataFileCheckList) + 4, name,
                     sizeof name);
       },
       nullptr},
      {"phase out of range", SaveLoadError::BAD_RECORDS,
       [](auto& b) { Poke(b, DataOffset(b, CHUNK_TURN_STATE), 40u); }, nullptr},
      {"no phase (the turn would never end)", SaveLoadError::BAD_RECORDS,
       [](auto& b) { Poke(b, DataOffset(b, CHUNK_TURN_STATE), 0u); }, nullptr},
      {"the quit request as its phase", SaveLoadError::BAD_RECORDS,
       [](auto& b) { Poke(b, DataOffset(b, CHUNK_TURN_STATE), 12u); }, nullptr},
      {"a header of another turn", SaveLoadError::HEADER_MISMATCH, nullptr,
       [](auto& f) { Poke(f, offsetof(SaveHeader, turn), 77u); }},
      {"a header of another year", SaveLoadError::HEADER_MISMATCH, nullptr,
       [](auto& f) { Poke(f, offsetof(SaveHeader, year), 1950u); }},
      {"a header of another side to move", SaveLoadError::HEADER_MISMATCH, nullptr,
       [](auto& f) { Poke(f, offsetof(SaveHeader, currentPlayer), 4u); }},
      {"history recorder of ten million one-byte events", SaveLoadError::BAD_CHUNK,
       [](auto& b) {
         // The total is exactly 2160 bytes plus 10,000,000 records of one byte, so the sum is in
         // order and cannot be the reason for the refusal.
         InsertChunk(b, CHUNK_END, {CHUNK_REPLAY_RECORDER, 1, 10000000, 2160 + 10000000},
                     std::vector<uint8_t>(2160 + 10000000));
       },
       nullptr},
      {"computer research list of a million one-byte records", SaveLoadError::BAD_CHUNK,
       [](auto& b) {
         std::vector<uint8_t> data(12 + 1000000);
         // The count is repeated inside the data, at offset 4, and agrees with the header. The
         // total, 12 + 1,000,000 x 1, agrees as well, so the refusal has to come from the record
         // size or the number of records.
         Poke(data, 4, 1000000u);
         InsertChunk(b, CHUNK_END, {CHUNK_AI_RESEARCH_LIST, 1, 1000000, 12 + 1000000}, std::move(data));
       },
       nullptr},
      {"political events of 300,000 empty conditions", SaveLoadError::BAD_POLITICAL_EVENTS,
       [](auto& b) { ReplaceEvents(b, EventOfEmptyConditions(300000)); }, nullptr},
      {"current player out of range", SaveLoadError::BAD_RECORDS,
       [](auto& b) { Poke(b, DataOffset(b, CHUNK_TURN_STATE) + 4, 9u); }, nullptr},
      {"generator index out of range", SaveLoadError::BAD_RECORDS,
       [](auto& b) {
         // Word 625 of the stored state is the generator's index. At 5000 it points far beyond the
         // 624 numbers of one reload, and the next draw would read outside them.
         Poke(b, DataOffset(b, CHUNK_GAME_STATE) + offsetof(GameStateBlock, randomState) + 625 * 4, 5000u);
       },
       nullptr},
      {"message log count", SaveLoadError::BAD_RECORDS,
       [](auto& b) {
         // The count is a 16-bit field. A plain 401 is an int and would overwrite the two bytes
         // after it as well.
         Poke(b, DataOffset(b, CHUNK_GAME_STATE) + offsetof(GameStateBlock, messageLog), uint16_t{401});
       },
       nullptr},
  };
}

// The computer opponent's working block (wants, tasks, context) comes back
// with the game, so that a computer phase saved between two passes resumes
// with them; a save written before the block had a chunk loads with it
// cleared.
TEST_F(SaveTest, TheComputerOpponentsWorkingBlockComesBackAndOlderSavesClearIt) {
  Populate();
  gAiGarrisonTable[1].words[0] = 2;
  gAiGarrisonTable[499].words[UNIT_TRANSPORT_FLEET] = -3;
  gAiUnitTask[11999] = 9;
  gAiTransportTasks[7] = AiTransportTask{4, 12};
  gAiContext.nationFilter = 37;
  gAiContext.jointTargets[1] = 301;
  const AiWorkState kept = gAiWorkState;
  ASSERT_TRUE(SaveGame(u"midturn"));
  const std::vector<uint8_t> body = BodyOfFile(ReadBytes(SavePath("midturn")));
  // Clears the block in memory, so that what is compared after the load comes from the file.
  gAiWorkState = AiWorkState{};
  ASSERT_TRUE(LoadGame(u"midturn", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  EXPECT_EQ(std::memcmp(&gAiWorkState, &kept, sizeof kept), 0);

  std::vector<uint8_t> older = body;
  // Steps back over the header, so that the erase takes out the header and the data together and
  // the neighbouring chunks join without a gap.
  const size_t at = DataOffset(older, CHUNK_AI_WORK_STATE) - 16;
  older.erase(older.begin() + static_cast<std::ptrdiff_t>(at),
              older.begin() + static_cast<std::ptrdiff_t>(at + 16 + sizeof(AiWorkState)));
  WriteBytes(SavePath("older"), FileOf(older));
  ASSERT_TRUE(LoadGame(u"older", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  // The load before this one filled the block again, so zeros here show that a missing chunk
  // clears it and does not leave it alone.
  EXPECT_EQ(gAiGarrisonTable[1].words[0], 0);
  EXPECT_EQ(gAiUnitTask[11999], 0u);
  EXPECT_EQ(gAiContext.jointTargets[1], 0u);
  gAiWorkState = AiWorkState{};
}

TEST_F(SaveTest, DamagedFilesAreRefusedAndTheRunningGameStaysAsItWas) {
  Populate();
  ASSERT_TRUE(SaveGame(u"good"));
  const std::vector<uint8_t> goodFile = ReadBytes(SavePath("good"));
  const std::vector<uint8_t> goodBody = BodyOfFile(goodFile);
  // The undamaged body passes the check. Without this, the refusals below could have another cause
  // than the damage.
  ASSERT_EQ(CheckSaveBody(goodBody), SaveLoadError::NONE);

  // The running game is another one.
  ClearGameTables();
  ResetGameState();
  // A game of another size than the saved one, so that a table taken over from the bad file would
  // differ from the running game.
  Populate(12);
  gPoliticalEvents = {SampleEvent(5)};
  const std::vector<uint8_t> running = Body();
  const MersenneTwister generator = gRandom;
  const TurnState turn = gTurnState;

  for (const Damage& d : DamageTable()) {
    std::vector<uint8_t> file;
    // A damaged body is packed into a new file, which gives it a valid CRC and a header made from
    // that body. Raw damage is applied to the bytes of the good file directly.
    if (d.body) {
      std::vector<uint8_t> body = goodBody;
      d.body(body);
      file = FileOf(body);
    } else {
      file = goodFile;
      d.rawFile(file);
    }
    WriteBytes(SavePath("bad"), file);
    EXPECT_FALSE(LoadGame(u"bad", false, nullptr, false)) << d.what;
    EXPECT_EQ(gLastSaveLoadError, d.expected) << d.what;
    EXPECT_EQ(FirstDifference(Body(), running), "") << d.what;
    // The generator and the turn state are compared directly as well, because a load sets them
    // apart from the tables in the body.
    EXPECT_EQ(std::memcmp(&gRandom, &generator, sizeof generator), 0) << d.what;
    EXPECT_EQ(std::memcmp(&gTurnState, &turn, sizeof turn), 0) << d.what;
  }
}

TEST_F(SaveTest, AFileCutInsideAnyChunkIsRefused) {
  Populate(6);
  ASSERT_TRUE(SaveGame(u"cut"));
  const std::vector<uint8_t> body = BodyOfFile(ReadBytes(SavePath("cut")));
  ResetGameState();
  const std::vector<uint8_t> running = Body();
  for (const Chunk& c : Chunks(body)) {
    // Two cuts for each chunk: one in the middle of its 16-byte header and one half way through
    // its data.
    for (size_t cut : {c.offset + 8, c.offset + 16 + c.head.total / 2}) {
      // The end marker has no data, so its second cut falls at the end of the body and would
      // remove nothing.
      if (cut >= body.size()) continue;
      const std::vector<uint8_t> shorter(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut));
      EXPECT_NE(CheckSaveBody(shorter), SaveLoadError::NONE) << "chunk " << c.head.id << " cut at " << cut;
      WriteBytes(SavePath("cut"), FileOf(shorter));
      EXPECT_FALSE(LoadGame(u"cut", false, nullptr, false)) << "chunk " << c.head.id;
    }
  }
  EXPECT_TRUE(Body() == running);
}

// --- Saving never destroys the previous save --------------------------------------

size_t FilesIn(const std::filesystem::path& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) n += entry.is_regular_file() ? 1 : 0;
  return n;
}

TEST_F(SaveTest, ASaveThatFailsInAChunkLeavesTheOldFileWhole) {
  Populate(4);
  ASSERT_TRUE(SaveGame(u"keep"));
  const std::vector<uint8_t> before = ReadBytes(SavePath("keep"));

  gSaveHooks.AiBuildListChunk = [](uint32_t, SaveStream& s, uint32_t op, const SaveChunkHeader&) -> int32_t {
    if (op != SAVE_CHUNK_WRITE) return 1;
    // A well-formed header, as 12 + 5 x 28 is 152, but without the data it announces. The return
    // value 0 is what tells the save that the chunk failed.
    s.WriteHeader(CHUNK_AI_BUILD_LIST, 28, 5, 152);
    return 0;  // fails half way through its chunk
  };
  // Makes the game differ from the saved one, so that a file that was replaced after all would not
  // compare equal.
  gTurn += 1;
  EXPECT_FALSE(SaveGame(u"keep"));
  EXPECT_EQ(ReadBytes(SavePath("keep")), before);
  EXPECT_EQ(FilesIn(root / "dat" / "save"), 1u);
}

TEST_F(SaveTest, ASaveThatFailsOnTheDiskLeavesTheOldFileWholeAndNoTemporaryFile) {
  ASSERT_TRUE(SaveGame(u"disk"));  // an empty game: a small file
  const std::vector<uint8_t> before = ReadBytes(SavePath("disk"));
  Populate();  // random tables: a far larger file
  std::vector<uint8_t> packed;
  const std::vector<uint8_t> body = Body();
  // The body is packed here only to learn how large the new file will be, which the limit below is
  // derived from.
  ASSERT_TRUE(PlatformGzipCompress(body.data(), body.size(), 9, &packed));
  ASSERT_GT(packed.size(), 2 * before.size());

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the file size limit raises SIGXFSZ, which ends the process by default. When it is
  // ignored, the write fails with an error that SaveGame can report.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // The limit has to lie above the old file and below the new one. As packed is more than twice
  // before, before + packed / 2 is less than packed: with 100 and 300 bytes it is 250. The write
  // therefore starts and then fails part of the way through.
  small.rlim_cur = before.size() + packed.size() / 2;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool savedOk = SaveGame(u"disk");
  // The limit is lifted before the results are checked, because it applies to every file this
  // process writes. Only the soft limit was lowered, so it can be raised again without special
  // rights.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(savedOk);
  EXPECT_EQ(gLastSaveLoadError, SaveLoadError::CANNOT_WRITE);
  EXPECT_EQ(ReadBytes(SavePath("disk")), before);
  EXPECT_EQ(FilesIn(root / "dat" / "save"), 1u);
  EXPECT_TRUE(SaveGame(u"disk"));  // and with room it saves
  EXPECT_GT(ReadBytes(SavePath("disk")).size(), before.size());
}

TEST_F(SaveTest, NamesAndFolders) {
  // A file with phase 0 is refused by the loader, so the loads further down need a valid phase.
  gPhase = 2;  // a game in its movement phase
  EXPECT_FALSE(SaveGame(u""));
  EXPECT_EQ(gLastSaveLoadError, SaveLoadError::NO_NAME);
  // With game kind 1 the save gets the extension .psv in place of .sav.
  gGameKind = 1;
  EXPECT_TRUE(SaveGame(u"mail"));
  EXPECT_TRUE(std::filesystem::exists(SavePath("mail", ".psv")));
  const std::filesystem::path elsewhere = root / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  // The folder is stored with its closing slash, and file names are appended to it. The load by
  // name further down looks in the same folder.
  WideCopyN(gSaveFolder, SAVE_FOLDER_CHARS, (elsewhere.u16string() + u"/").c_str());
  gGameKind = 0;
  EXPECT_TRUE(SaveGame(u"there"));
  EXPECT_TRUE(std::filesystem::exists(elsewhere / "there.sav"));
  EXPECT_TRUE(LoadGame(u"there", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  EXPECT_TRUE(LoadGame((elsewhere / "there.sav").u16string().c_str(), false, nullptr, true));
  EXPECT_FALSE(LoadGame(u"missing", false, nullptr, false));
  EXPECT_EQ(gLastSaveLoadError, SaveLoadError::CANNOT_READ);
}

TEST_F(SaveTest, APeekReadsTheSignatureThumbnailAndSummaryAndChangesNothing) {
  Populate(4);
  // Set to a wrong value on purpose: the peek below finds 1, so SaveGame fills in the summary from
  // the running game and does not write what was left there.
  gSaveSummary.words[SUMMARY_CURRENT_PLAYER] = 0;
  ASSERT_TRUE(SaveGame(u"peek"));
  SaveSummary summary;
  ResetGameState();
  const std::vector<uint8_t> cleared = Body();
  ASSERT_TRUE(LoadGame(u"peek", true, &summary, false));
  EXPECT_EQ(Body(), cleared);
  EXPECT_EQ(summary.words[SUMMARY_CURRENT_PLAYER], 1u);
  EXPECT_EQ(LoadedThumbnail().size(), 8u);
  EXPECT_EQ(gSaveSignature.checkResult, static_cast<uint32_t>(SIGNATURE_SAME));

  // Without a thumbnail: true and an empty summary.
  SetCapturedThumbnail(nullptr, 0);
  ASSERT_TRUE(SaveGame(u"plain"));
  ASSERT_TRUE(LoadGame(u"plain", true, &summary, false));
  // The same variable still held 1 from the first peek, so the zero shows that the peek clears the
  // caller's summary when the file has none.
  EXPECT_EQ(summary.words[SUMMARY_CURRENT_PLAYER], 0u);
  EXPECT_TRUE(LoadedThumbnail().empty());
}

// The load screen's peek reads the body only as far as the thumbnail: a
// large picture comes back whole, damage after it is found by the load
// alone, and damage before it refuses the peek as before.
TEST_F(SaveTest, APeekReadsTheBodyOnlyAsFarAsTheThumbnail) {
  Populate(4);
  std::vector<uint8_t> picture(100000);
  // The factor 31 alone would repeat the same bytes every 256. The second term adds one more after
  // every 128, so a block that is missing or out of place would change the picture.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint8_t>(i * 31 + (i >> 7));
  SetCapturedThumbnail(picture.data(), picture.size());
  ASSERT_TRUE(SaveGame(u"peek"));
  const std::vector<uint8_t> running = Body();
  ASSERT_TRUE(LoadGame(u"peek", true, nullptr, false));
  EXPECT_EQ(LoadedThumbnail(), picture);

  std::vector<uint8_t> file = ReadBytes(SavePath("peek"));
  // A gzip member ends with a four-byte CRC and a four-byte length, so this changes the CRC and
  // leaves the compressed data as they are. The peek stops before it gets there, while the load
  // reads to the end and fails.
  file[file.size() - 8] ^= 1;  // the member's CRC
  WriteBytes(SavePath("peek"), file);
  ASSERT_TRUE(LoadGame(u"peek", true, nullptr, false));
  EXPECT_EQ(LoadedThumbnail(), picture);
  EXPECT_FALSE(LoadGame(u"peek", false, nullptr, false));
  EXPECT_EQ(gLastSaveLoadError, SaveLoadError::BAD_COMPRESSION);
  EXPECT_EQ(Body(), running);

  // This byte is the first of the gzip signature, so unpacking cannot even begin. The refused peek
  // also leaves no thumbnail from the earlier one behind.
  file[SAVE_HEADER_BYTES] ^= 1;  // the member's first byte
  WriteBytes(SavePath("peek"), file);
  EXPECT_FALSE(LoadGame(u"peek", true, nullptr, false));
  EXPECT_EQ(gLastSaveLoadError, SaveLoadError::BAD_COMPRESSION);
  EXPECT_TRUE(LoadedThumbnail().empty());
}

// The title and the format version decide whether a signature passes. A newer minor version is
// only noted in checkResult, while a format version below the expected one is refused.
TEST_F(SaveTest, SignatureChecks) {
  struct Case {
    const char16_t* title;
    uint32_t format;
    uint32_t minor;
    uint32_t result;
    bool passes;
  };
  const Case cases[] = {
      {SAVE_TITLE, 3, 0, SIGNATURE_SAME, true},          {SAVE_TITLE, 3, 1, SIGNATURE_NEWER_MINOR, true},
      {SAVE_TITLE, 2, 0, SIGNATURE_OTHER_FORMAT, false}, {u"Another game", 3, 0, SIGNATURE_OTHER_TITLE, false},
  };
  for (const Case& c : cases) {
    // Starts each case from an empty signature, so that no result of the case before can be taken
    // for the new one.
    gSaveSignature = SaveSignature{};
    WideCopyN(gSaveSignature.title, SAVE_SIGNATURE_TITLE_CHARS, c.title);
    gSaveSignature.formatVersion = c.format;
    gSaveSignature.minorVersion = c.minor;
    EXPECT_EQ(CheckSaveSignature(), c.passes);
    EXPECT_EQ(gSaveSignature.checkResult, c.result);
  }
}

TEST_F(SaveTest, ResetClearsEveryTableAndTheHandlerLists) {
  Populate(5);
  bool liveTextsCleared = false;
  // The lambda in the hook captures nothing, so it reaches the local flag through this static
  // pointer. The pointer is set on its own line because a static is initialised only once.
  static bool* cleared = nullptr;
  cleared = &liveTextsCleared;
  gSaveHooks.ClearLiveTexts = [] { *cleared = true; };
  gSelection.heldUnit = 3;
  ResetGameState();
  EXPECT_TRUE(liveTextsCleared);
  EXPECT_TRUE(gPoliticalEvents.empty());
  EXPECT_EQ(gUnitCount, 0u);
  EXPECT_EQ(gSelection.heldUnit, 0u);
  EXPECT_EQ(gTestMapViews[3], 0);
  const GameStateBlock zero{};
  EXPECT_EQ(std::memcmp(&gGameState, &zero, sizeof zero), 0);
  EXPECT_EQ(LoadedThumbnail().size(), 0u);
}

// Tables whose chunk holds only the records in use are staged in images that
// later loads use again: a smaller game loaded after a bigger one finds no
// record of the bigger one past its own.
TEST_F(SaveTest, ASmallerGameLoadedAfterABiggerOneKeepsNothingOfIt) {
  // Saves a game of `units` and rewrites the file so that its unit chunk holds only the first
  // gUnitCount records. The other chunks are copied as they are. The returned count is that of the
  // game just populated.
  auto savedWithUsedUnitsOnly = [this](uint32_t units, const char16_t* saveName, const char* name) {
    Populate(units);
    EXPECT_TRUE(SaveGame(saveName));
    const std::vector<uint8_t> body = BodyOfFile(ReadBytes(SavePath(name)));
    std::vector<uint8_t> cut;
    for (const Chunk& c : Chunks(body)) {
      SaveChunkHeader h = c.head;
      const uint8_t* data = body.data() + c.offset + sizeof(SaveChunkHeader);
      if (h.id == CHUNK_UNITS) {
        // Count and total have to change together, since a chunk whose total does not fit its
        // count is refused. The records after the cut are then not copied.
        h.count = gUnitCount;
        h.total = h.elementSize * h.count;
      }
      const uint8_t* p = reinterpret_cast<const uint8_t*>(&h);
      cut.insert(cut.end(), p, p + sizeof h);
      cut.insert(cut.end(), data, data + h.total);
    }
    WriteBytes(SavePath(name), FileOf(cut));
    return gUnitCount;
  };
  const uint32_t bigCount = savedWithUsedUnitsOnly(30, u"big", "big");
  const uint32_t smallCount = savedWithUsedUnitsOnly(3, u"small", "small");
  // Without a real difference the loop below would not look at a slot that the bigger game had
  // used.
  ASSERT_LT(smallCount, bigCount);
  ASSERT_TRUE(LoadGame(u"big", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  EXPECT_EQ(gUnitCount, bigCount);
  ASSERT_TRUE(LoadGame(u"small", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  EXPECT_EQ(gUnitCount, smallCount);
  const UnitRecord zero{};
  // Starts at the first slot past the smaller game and goes two slots beyond the bigger one, so
  // that each slot only the bigger game used has to be zero again.
  for (uint32_t id = smallCount; id < bigCount + 2; ++id) {
    EXPECT_EQ(std::memcmp(&gUnits[id], &zero, sizeof zero), 0) << "unit slot " << id;
  }
}

TEST_F(SaveTest, AHandlerKeptElsewhereGetsItsChunkAndARefusalKeepsTheRunningGame) {
  // An owner of the computer build list, storing 28-byte records.
  static std::vector<uint8_t> list;
  // These are static because the handler is a lambda without captures. It acts as the owner of the
  // list: it empties it, writes it or reads it, as the operation asks, and returns 0 when it
  // fails.
  static uint32_t listCount = 0;
  static bool refuse = false;
  gSaveHooks.AiBuildListChunk = [](uint32_t, SaveStream& s, uint32_t op, const SaveChunkHeader& h) -> int32_t {
    if (op == SAVE_CHUNK_CLEAR) listCount = 0;
    if (op == SAVE_CHUNK_WRITE) return WriteRecordListChunk(s, CHUNK_AI_BUILD_LIST, 28, listCount, list.data());
    if (op == SAVE_CHUNK_READ) {
      if (refuse) {
        refuse = false;  // once: the game put back is read again
        return 0;
      }
      return ReadRecordListChunk(s, h, 28, &list, &listCount);
    }
    return 1;
  };
  Populate(5);
  // Two records of 28 bytes, so list[28] is the first byte of the second record.
  list.assign(56, 0);
  list[0] = 7;
  list[28] = 9;
  listCount = 2;
  ASSERT_TRUE(SaveGame(u"lists"));
  listCount = 0;
  ASSERT_TRUE(LoadGame(u"lists", false, nullptr, false));
  ASSERT_EQ(listCount, 2u);
  EXPECT_EQ(list[28], 9);

  // The owner refuses: the game loaded before is put back.
  ResetGameState();
  Populate(12);
  list.assign(28, 3);
  listCount = 1;
  const std::vector<uint8_t> running = Body();
  // The load reads the file's chunk, gets 0 from the handler and then puts the running game back
  // through the same handler. By then the flag is false again, so that second read succeeds and
  // the count returns to 1.
  refuse = true;
  EXPECT_FALSE(LoadGame(u"lists", false, nullptr, false));
  EXPECT_EQ(gLastSaveLoadError, SaveLoadError::HANDLER_FAILED);
  EXPECT_TRUE(Body() == running);
  EXPECT_EQ(listCount, 1u);
}

}  // namespace

namespace {

// Writes the seeds of the loader's fuzz target when OSTRAVO_FUZZ_SEED_DIR
// names a folder: saves made here, cut down to a few chunks where whole
// tables would make the seeds large.
TEST_F(SaveTest, FuzzSeeds) {
  const char* dir = std::getenv("OSTRAVO_FUZZ_SEED_DIR");
  if (dir == nullptr) GTEST_SKIP() << "OSTRAVO_FUZZ_SEED_DIR not set";
  const std::filesystem::path out(dir);
  std::filesystem::create_directories(out);
  // A seed is one mode byte followed by the bytes themselves. Here modes 0 and 2 go with whole
  // files, and modes 1 and 5 with unpacked bodies.
  auto seed = [&out](const std::string& name, uint8_t mode, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> data{mode};
    data.insert(data.end(), bytes.begin(), bytes.end());
    WriteBytes(out / name, data);
  };
  // A small game with ordinary (compressible) tables.
  gAreaCount = 6;
  for (uint32_t a = 1; a < 6; ++a) {
    gAreas[a].node = ListNode{a, LIST_KIND_AREA};
    WideCopyN(gAreas[a].name, AREA_NAME_CHARS, u"Area");
  }
  for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) gUnitTypes[t].sets[1][ATTR_TRANSPORT_CAPACITY] = 10;
  // The types alternate, so the eight calls make four of each, and 1 + i % 5 runs from 1 to 5 and
  // then from 1 to 3.
  for (uint32_t i = 0; i < 8; ++i) CreateUnits(i % 2 ? UNIT_INFANTRY : UNIT_TRANSPORT_FLEET, 1, 2, 1 + i % 5, false, true, 0);
  LoadOnto(2, 3);
  DeleteUnit(5, false, false);
  gPhase = 2;
  gCurrentPlayer = 1;
  gPoliticalEvents = {SampleEvent(1), SampleEvent(2)};
  const uint8_t picture[] = {'D', 'D', 'S', ' ', 9};
  SetCapturedThumbnail(picture, sizeof picture);
  ASSERT_TRUE(SaveGame(u"seed"));
  const std::vector<uint8_t> file = ReadBytes(SavePath("seed"));
  seed("file_small", 0, file);
  seed("peek_small", 2, file);

  // The body with only the chunks a loader needs, the unit and area tables
  // cut to the records in use.
  const std::vector<uint8_t> body = BodyOfFile(file);
  std::vector<uint8_t> small;
  for (const Chunk& c : Chunks(body)) {
    SaveChunkHeader h = c.head;
    const uint8_t* data = body.data() + c.offset + 16;
    if (h.id == CHUNK_UNITS) h.count = gUnitCount;
    if (h.id == CHUNK_AREAS) h.count = gAreaCount;
    // The total follows the shortened count. The records in use lie at the front of both tables,
    // so copying fewer bytes keeps them and drops the rest.
    if (h.id == CHUNK_UNITS || h.id == CHUNK_AREAS) h.total = h.elementSize * h.count;
    if (h.id == CHUNK_GAME_STATE || h.id == CHUNK_UNIT_TYPES || h.id == CHUNK_BATTLE || h.id == CHUNK_NATIONS) continue;
    small.insert(small.end(), reinterpret_cast<uint8_t*>(&h), reinterpret_cast<uint8_t*>(&h) + 16);
    small.insert(small.end(), data, data + h.total);
  }
  // Each cut body is checked before it becomes a seed. If the checker refused it, fuzzing from
  // this seed would not get past the first checks.
  ASSERT_EQ(CheckSaveBody(small), SaveLoadError::NONE);
  seed("body_units", 1, small);
  seed("small_body_units", 5, small);

  std::vector<uint8_t> events;
  for (const Chunk& c : Chunks(body)) {
    // The four chunks kept here already make a body that passes the check, which keeps this seed
    // small and most of its bytes in the event stream.
    if (c.head.id != CHUNK_SIGNATURE && c.head.id != CHUNK_TURN_STATE && c.head.id != CHUNK_POLITICAL_EVENTS &&
        c.head.id != CHUNK_END) {
      continue;
    }
    events.insert(events.end(), body.begin() + static_cast<std::ptrdiff_t>(c.offset),
                  body.begin() + static_cast<std::ptrdiff_t>(c.offset + 16 + c.head.total));
  }
  ASSERT_EQ(CheckSaveBody(events), SaveLoadError::NONE);
  seed("body_events", 1, events);
  seed("small_body_events", 5, events);

  // The small body with a history of three events and two snapshots.
  std::vector<uint8_t> history(small.begin(), small.end() - 16);
  const SaveChunkHeader recorder{CHUNK_REPLAY_RECORDER, 10, 3, 2160 + 30 + 256};
  history.insert(history.end(), reinterpret_cast<const uint8_t*>(&recorder),
                 reinterpret_cast<const uint8_t*>(&recorder) + sizeof recorder);
  // The data are an image of 2160 bytes, then three events of 10 bytes, then 256 bytes for the two
  // snapshots. The counts inside the image have to match this division.
  std::vector<uint8_t> records(2160 + 30 + 256, 0);
  records[0] = 3;   // the event count of the recorder's image
  records[12] = 2;  // its snapshot count
  // Writes the first byte of each event, at 2160, 2170 and 2180, with the areas 1, 2 and 3.
  for (int i = 0; i < 3; ++i) records[2160 + 10 * i] = static_cast<uint8_t>(1 + i);  // areas
  history.insert(history.end(), records.begin(), records.end());
  const SaveChunkHeader end{CHUNK_END, 0, 1, 0};
  history.insert(history.end(), reinterpret_cast<const uint8_t*>(&end), reinterpret_cast<const uint8_t*>(&end) + 16);
  ASSERT_EQ(CheckSaveBody(history), SaveLoadError::NONE);
  seed("body_history", 1, history);
  seed("small_body_history", 5, history);
}

}  // namespace

namespace {

// Collects what the hooks are called with. Their lambdas have no captures, so they write to the
// global gAround, which the test has to reset before it installs them.
struct AroundLog {
  std::vector<std::u16string> scripts;
  std::vector<uint32_t> dropped;
  std::vector<bool> cursor;
  // The one member that is an input and not a record: the AllHumanSwitch hook returns it, and the
  // test sets it between the save and the load.
  bool allHuman = false;
};
AroundLog gAround;

TEST_F(SaveTest, TheStepsAroundSavingAndLoading) {
  gAround = AroundLog{};
  gSaveHooks.ReloadRulesScript = [](const char16_t* path) { gAround.scripts.emplace_back(path); };
  gSaveHooks.ReplayLogDropped = [](uint32_t p) { gAround.dropped.push_back(p); };
  gSaveHooks.SetWaitCursor = [](bool wait) { gAround.cursor.push_back(wait); };
  gSaveHooks.AllHumanSwitch = [] { return gAround.allHuman; };
  gSaveHooks.NetworkPhase = []() -> uint32_t { return 9; };
  Populate(6);
  gPlayers[3].words[OPTION_COMPUTER_CONTROLLED] = 1;
  gPlayers[3].words[OPTION_COMPUTER_PRODUCTION] = 1;

  SeedTwister(gRandom, 5);
  const MersenneTwister seeded = gRandom;
  ASSERT_TRUE(SaveGame(u"around"));
  // The network game's phase is the one stored; the game's own is kept.
  SaveHeader header;
  std::memcpy(&header, ReadBytes(SavePath("around")).data(), sizeof header);
  EXPECT_EQ(header.phase, 9u);
  EXPECT_EQ(gPhase, 2u);
  // The wait cursor goes on once and off once during the save.
  EXPECT_EQ(gAround.cursor, (std::vector<bool>{true, false}));

  // A replay log chunk that nothing keeps is dropped, and said so after the load.
  std::vector<uint8_t> body = BodyOfFile(ReadBytes(SavePath("around")));
  const SaveChunkHeader replay{CHUNK_REPLAY_LOG, 7, 1, 3};
  const size_t end = body.size() - 16;
  // Both inserts use the same position. The data go in first and the header then pushes them back,
  // so the result is header, data, end marker.
  body.insert(body.begin() + static_cast<std::ptrdiff_t>(end), {1, 2, 3});
  body.insert(body.begin() + static_cast<std::ptrdiff_t>(end), reinterpret_cast<const uint8_t*>(&replay),
              reinterpret_cast<const uint8_t*>(&replay) + 16);
  std::vector<uint8_t> file = FileOf(body);
  // Puts the saved header, with the network phase 9, over the one that FileOf made for the changed
  // body.
  std::memcpy(file.data(), &header, sizeof header);
  WriteBytes(SavePath("around"), file);

  gAround.allHuman = true;
  // This and the viewing player are given stale values, so that the load has to replace them.
  gAreas[4].lastFillColour = 0x123;
  gViewingPlayer = 5;
  gHookLog.recomputed.clear();
  ASSERT_TRUE(LoadGame(u"around", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  EXPECT_TRUE(gReplayLogDropped);
  EXPECT_EQ(gAround.dropped, (std::vector<uint32_t>{1}));
  EXPECT_EQ(gAround.scripts, (std::vector<std::u16string>{u"rules\\script.txt"}));
  EXPECT_EQ(gViewingPlayer, 1u);  // the current player is a person
  EXPECT_EQ(gAreas[4].lastFillColour, 0u);
  // With all players set to human, the load takes away the computer control that the file still
  // holds for player 3.
  EXPECT_EQ(gPlayers[3].words[OPTION_COMPUTER_CONTROLLED], 0);
  EXPECT_EQ(gPlayers[3].words[OPTION_COMPUTER_PRODUCTION], 0);
  EXPECT_EQ(gLoadingSide, 1u);
  EXPECT_EQ(std::memcmp(&gRandom, &seeded, sizeof seeded), 0);
}

// The game's dice go on through a save exactly as without it, and a load of
// the file goes on with the same numbers: also when the generator stands
// where its next draw reloads (right after seeding, and once in every 624
// draws after that).
TEST_F(SaveTest, TheGeneratorGoesOnUnchangedThroughASaveAndALoad) {
  struct Case {
    const char* what;
    int draws;  // after seeding with 5
  };
  // After 0, 623 and 623 + 624 = 1247 draws the next draw starts with a reload, and after 300 it
  // does not. Together they cover both states in which a save can find the generator.
  const Case cases[] = {{"just seeded", 0}, {"a reload due", 623}, {"a reload due again", 623 + 624},
                        {"mid-way", 300}};
  Populate(4);
  for (const Case& c : cases) {
    SeedTwister(gRandom, 5);
    for (int i = 0; i < c.draws; ++i) NextRandom32(gRandom);
    const MersenneTwister before = gRandom;
    gGameHooks.Milliseconds = []() -> uint32_t { return 4242; };
    ASSERT_TRUE(SaveGame(u"dice")) << c.what;
    EXPECT_EQ(std::memcmp(&gRandom, &before, sizeof before), 0) << c.what << ": the running game's dice";
    // The expected numbers are drawn from a copy, so that gRandom itself stays where the save left
    // it.
    MersenneTwister played = gRandom;
    std::vector<uint32_t> next;
    // 700 draws are more than the 624 of one reload, so the comparison crosses at least one reload
    // from whichever place it starts.
    for (int i = 0; i < 700; ++i) next.push_back(NextRandom32(played));
    ASSERT_TRUE(LoadGame(u"dice", false, nullptr, false)) << c.what;
    std::vector<uint32_t> loaded;
    for (int i = 0; i < 700; ++i) loaded.push_back(NextRandom32(gRandom));
    EXPECT_EQ(loaded, next) << c.what << ": the loaded game's dice";
  }
}

}  // namespace

namespace {

// --- What a load takes from the file, and what it leaves ----------------------------

int ResourceReductions() {
  int n = 0;
  // An entry whose player is 0 counts as unused.
  for (const ResourceReduction& r : gResourceReductionTable.entries) n += r.player != 0 ? 1 : 0;
  return n;
}

TEST_F(SaveTest, ALoadedGameHasExactlyTheRulesScriptEntriesItWasSavedWith) {
  Populate(4);
  std::ofstream(root / "dat" / "rules.txt") << "Victory(1, 0, 0, 100)\nResourceReduction(2, 5, 10)\n";
  WideCopyN(gRulesScriptPath, 512, u"rules.txt");
  // Both tables are emptied first, so that the counts below are those of the two script lines
  // alone.
  gVictoryRules.count = 0;
  gResourceReductionTable = ResourceReductionTable{};
  ASSERT_GT(LoadRulesScript(gRulesScriptPath, true), 0);  // as the scenario's INCLUDE_NEW reads it
  ASSERT_EQ(gVictoryRules.count, 1u);
  ASSERT_EQ(ResourceReductions(), 1);
  ASSERT_TRUE(SaveGame(u"scripted"));
  // The entries are in the saved tables and in the script that the file names. If a load took them
  // from both, the count would be 2 after the first round, and the save inside the loop would
  // carry the growth into the next one.
  for (int load = 1; load <= 2; ++load) {
    ASSERT_TRUE(LoadGame(u"scripted", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
    EXPECT_EQ(gVictoryRules.count, 1u) << "load " << load;
    EXPECT_EQ(ResourceReductions(), 1) << "load " << load;
    ASSERT_TRUE(SaveGame(u"scripted"));
  }
}

TEST_F(SaveTest, HelpOptionWordsOfAFileComeInTheRangesOfTheOptionsScreen) {
  Populate(4);
  // Supply help is held to 0 to 999 and attack help to -9 to 9. INT32_MAX becomes 999, -5 becomes
  // 0, -50 and INT32_MIN become -9, and 1000 becomes 9. The extreme values show that the limits
  // also work at the ends of the type.
  gPlayers[2].words[OPTION_SUPPLY_HELP] = INT32_MAX;
  gPlayers[3].words[OPTION_SUPPLY_HELP] = -5;
  gPlayers[3].words[OPTION_ATTACK_HELP] = -50;
  gPlayers[4].words[OPTION_ATTACK_HELP] = INT32_MIN;
  gPlayers[5].words[OPTION_ATTACK_HELP] = 1000;
  gPlayers[1].words[OPTION_SUPPLY_HELP] = 250;
  ASSERT_TRUE(SaveGame(u"help"));
  ASSERT_TRUE(LoadGame(u"help", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  EXPECT_EQ(gPlayers[2].words[OPTION_SUPPLY_HELP], 999);
  EXPECT_EQ(gPlayers[3].words[OPTION_SUPPLY_HELP], 0);
  EXPECT_EQ(gPlayers[3].words[OPTION_ATTACK_HELP], -9);
  EXPECT_EQ(gPlayers[4].words[OPTION_ATTACK_HELP], -9);
  EXPECT_EQ(gPlayers[5].words[OPTION_ATTACK_HELP], 9);
  EXPECT_EQ(gPlayers[1].words[OPTION_SUPPLY_HELP], 250) << "a value in range stays";
}

TEST_F(SaveTest, AHeaderOrderIsTakenOnlyWhenItNamesPlayers) {
  Populate(4);
  ASSERT_TRUE(SaveGame(u"order"));
  std::vector<uint8_t> body = BodyOfFile(ReadBytes(SavePath("order")));
  // A body without its order: the header's is used.
  const size_t copy = DataOffset(body, CHUNK_GAME_STATE) + offsetof(GameStateBlock, playerOrderCopy);
  // An order of zeros in the body makes the loader turn to the header, which is not covered by the
  // gzip CRC and so needs its own check.
  std::memset(body.data() + copy, 0, sizeof(gPlayerOrderCopy));
  const SaveHeader header = HeaderOf(body);

  struct Case {
    std::vector<uint32_t> order;
    bool loads;
  };
  // Player 6 is accepted while 7 and 40000 are refused, and an order may leave players out. The
  // case that loads has to stay last, because it replaces the running game that the refused ones
  // are compared with. Each order needs two entries, as the failure message prints the second.
  const Case cases[] = {{{1, 2, 40000, 4, 6}, false}, {{1, 7}, false}, {{4, 1, 6}, true}};
  ResetGameState();
  Populate(12);
  const std::vector<uint8_t> running = Body();
  for (const Case& c : cases) {
    SaveHeader h = header;
    // The order is cleared first, so that a shorter one ends in zeros and keeps nothing from the
    // saved header.
    std::memset(h.playerOrder, 0, sizeof h.playerOrder);
    std::copy(c.order.begin(), c.order.end(), h.playerOrder);
    std::vector<uint8_t> file = FileOf(body);
    std::memcpy(file.data(), &h, sizeof h);
    WriteBytes(SavePath("order"), file);
    EXPECT_EQ(LoadGame(u"order", false, nullptr, false), c.loads) << c.order[1];
    if (!c.loads) {
      EXPECT_EQ(gLastSaveLoadError, SaveLoadError::BAD_RECORDS);
      EXPECT_EQ(FirstDifference(Body(), running), "");
    } else {
      EXPECT_EQ(std::vector<uint32_t>(gPlayerOrder, gPlayerOrder + 4), (std::vector<uint32_t>{4, 1, 6, 0}));
    }
  }
}

TEST_F(SaveTest, EventsOfManyRealConditionsStillLoad) {
  Populate(4);
  PoliticalEventList events(1);
  // Each condition takes six words: `required`, a count and two areas, a count and one player. The
  // 2000 of them make 12,000 words, and this must pass although 300,000 empty conditions are
  // refused as damage.
  events[0].controlConditions.assign(2000, EventAreaCondition{1, {2}, {3, 4}});
  gPoliticalEvents = events;
  ASSERT_TRUE(SaveGame(u"conditions"));
  ClearPoliticalEvents();
  ASSERT_TRUE(LoadGame(u"conditions", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  ASSERT_EQ(gPoliticalEvents.size(), 1u);
  EXPECT_EQ(gPoliticalEvents[0].controlConditions.size(), 2000u);
}

// A game whose events are more than a saved game holds is not saved as if
// it were: the save fails, says why, and the file saved before stays.
TEST_F(SaveTest, EventsBeyondWhatASaveHoldsFailTheSave) {
  Populate(4);
  ASSERT_TRUE(SaveGame(u"events"));
  const std::vector<uint8_t> before = ReadBytes(SavePath("events"));
  gPoliticalEvents.assign(1, PoliticalEvent{});
  // One id over the limit is enough. The save has to fail as a whole and not write a shortened
  // list.
  gPoliticalEvents[0].surrenderAreas.assign(EVENT_STREAM_MAX_ITEMS + 1, 7);
  EXPECT_FALSE(SaveGame(u"events"));
  EXPECT_EQ(gLastSaveLoadError, SaveLoadError::TOO_LARGE);
  EXPECT_EQ(ReadBytes(SavePath("events")), before);
}

TEST_F(SaveTest, TemporaryFilesLeftByAStoppedSaveGoWithTheNextSave) {
  Populate(4);
  const std::filesystem::path folder = root / "dat" / "save";
  // Two saves stopped between creating their temporary file and renaming it,
  // one of another save, and one that a live writer still holds.
  for (const char* name : {".kept.sav.a1B2c3", ".kept.sav.ZZZZZZ", ".other.sav.q1w2e3", ".kept.sav.live00"}) {
    std::ofstream(folder / name) << "partial";
  }
  const int held = open((folder / ".kept.sav.live00").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  // The lock is what marks a file as still in use. A flock belongs to the opened file and not to
  // the process, so SaveGame meets it as a foreign lock even though the test itself holds it. It
  // has to stay open until the checks are done.
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  ASSERT_TRUE(SaveGame(u"kept"));
  EXPECT_FALSE(std::filesystem::exists(folder / ".kept.sav.a1B2c3"));
  EXPECT_FALSE(std::filesystem::exists(folder / ".kept.sav.ZZZZZZ"));
  EXPECT_TRUE(std::filesystem::exists(folder / ".other.sav.q1w2e3")) << "another target's";
  EXPECT_TRUE(std::filesystem::exists(folder / ".kept.sav.live00")) << "a writer still holds it";
  EXPECT_TRUE(std::filesystem::exists(folder / "kept.sav"));
  close(held);
}

}  // namespace
