#include <gtest/gtest.h>

#include "game/records/checksums.h"
#include "game/save/pbem.h"
#include "game/scenario/scenario_hooks.h"
#include "tests/game/save_fixture.h"

namespace {

class PbemTest : public SaveTest {
 protected:
  void StartPbemGame() {
    gGameKind = 1;
    gGameIdSource[0] = 0x1234;
    gGameIdSource[1] = 0x5678;
    gTurn = 3;
    gPhase = 2;
    gCurrentPlayer = 1;
    gSaveSummaryMarked = 1;  // a new game marks it
    gAllyList[1] = 1;
    gAllyList[2] = 1;  // on Germany's side
    gAllyList[3] = 2;
    gAllyList[4] = 2;
  }
  // What the load screen does for a play-by-e-mail save.
  void LoadPbem(const std::string& name) {
    ASSERT_TRUE(LoadGame(U(name).c_str(), false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
    AfterPbemLoad(gLastLoadedPath.c_str());
  }
  uint32_t Counter(const std::string& name, uint32_t player) {
    SaveSummary s;
    EXPECT_TRUE(ReadSaveSummary(SavePath(name, ".psv").u16string().c_str(), &s));
    return s.words[SUMMARY_COUNTERS + player];
  }
  static std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }
};

TEST_F(PbemTest, LoadCountersRiseWithEveryLoadAndFallWithTheNextSave) {
  StartPbemGame();
  ASSERT_TRUE(SaveGame(u"turn3"));
  EXPECT_EQ(Counter("turn3", 1), 0u);
  // Someone's summary counter on another side that a load resets.
  SaveSummary s;
  ReadSaveSummary(SavePath("turn3", ".psv").u16string().c_str(), &s);
  s.words[SUMMARY_COUNTERS + 3] = 4;
  s.words[SUMMARY_COUNTERS + 2] = 5;
  UpdateSaveSummary(SavePath("turn3", ".psv").u16string().c_str(), &s);
  const std::vector<uint8_t> untouched = ReadBytes(SavePath("turn3", ".psv"));

  LoadPbem("turn3");
  EXPECT_EQ(Counter("turn3", 1), 1u);
  EXPECT_EQ(Counter("turn3", 2), 5u);  // same side: unchanged
  EXPECT_EQ(Counter("turn3", 3), 0u);  // other side: reset
  LoadPbem("turn3");
  EXPECT_EQ(Counter("turn3", 1), 2u);
  EXPECT_EQ(gSaveSummary.words[SUMMARY_COUNTERS + 1], 2u);
  EXPECT_EQ(gSaveSummaryMarked, 1u);

  ASSERT_TRUE(SaveGame(u"turn3b"));
  EXPECT_EQ(Counter("turn3b", 1), 1u);  // raised by one after two loads and a save
  EXPECT_EQ(gSaveSummaryMarked, 0u);

  // Putting the untouched file back and forgetting "Loadinfo.txt" does not
  // reset the counter while "gui/artrecord.txt" remains.
  WriteBytes(SavePath("turn3", ".psv"), untouched);
  std::filesystem::remove(root / "dat" / "Loadinfo.txt");
  ASSERT_TRUE(std::filesystem::exists(root / "dat" / "art" / "gui" / "artrecord.txt"));
  gPbemRegistry = PbemRegistry{};  // a new run
  LoadPbem("turn3");
  EXPECT_EQ(Counter("turn3", 1), 2u);  // the registry's count of loads, not the file's 0 + 1
  EXPECT_EQ(std::filesystem::file_size(root / "dat" / "Loadinfo.txt"), sizeof(PbemRegistry));
}

TEST_F(PbemTest, TheRegistryReplacesItsOldestEntryWhenFullAndIgnoresBadFiles) {
  gPbemRegistry.loaded = 1;
  for (uint32_t i = 0; i < PBEM_REGISTRY_ENTRIES + 1; ++i) {
    SaveSummary s{};
    s.words[SUMMARY_GAME_ID_LOW] = 100 + i;
    s.words[SUMMARY_SAVE_TIME_LOW] = i == 0 ? 5 : 1000 + i;  // entry 0 is the oldest
    s.words[SUMMARY_SAVE_TIME_HIGH] = 1;
    FindPbemSlot(1, &s, 1);
  }
  EXPECT_EQ(gPbemRegistry.count, PBEM_REGISTRY_ENTRIES);
  EXPECT_EQ(gPbemRegistry.entries[0].words[SUMMARY_GAME_ID_LOW], 100 + PBEM_REGISTRY_ENTRIES);
  EXPECT_EQ(gPbemRegistry.entries[1].words[SUMMARY_GAME_ID_LOW], 101u);

  // Files of another size, or with a count beyond the entries, are not read.
  SavePbemRegistry();
  PbemRegistry bad = gPbemRegistry;
  bad.count = 9999;
  WriteBytes(root / "dat" / "Loadinfo.txt",
             std::vector<uint8_t>(reinterpret_cast<uint8_t*>(&bad), reinterpret_cast<uint8_t*>(&bad) + sizeof bad));
  WriteBytes(root / "dat" / "art" / "gui" / "artrecord.txt", std::vector<uint8_t>(100, 1));
  gPbemRegistry = PbemRegistry{};
  LoadPbemRegistry();
  EXPECT_EQ(gPbemRegistry.loaded, 1u);
  EXPECT_EQ(gPbemRegistry.count, 0u);
}

TEST_F(PbemTest, ASummaryIsWrittenOnlyIntoAFileThatHoldsAHeader) {
  WriteBytes(root / "short.psv", std::vector<uint8_t>(100, 7));
  SaveSummary s{};
  s.words[4] = 9;
  const std::u16string path = (root / "short.psv").u16string();
  EXPECT_EQ(UpdateSaveSummary(path.c_str(), &s).words[4], 0u);
  EXPECT_EQ(ReadBytes(root / "short.psv"), std::vector<uint8_t>(100, 7));
  SaveSummary out;
  EXPECT_FALSE(ReadSaveSummary(path.c_str(), &out));

  std::vector<uint8_t> file(SAVE_HEADER_BYTES + 3, 1);
  WriteBytes(root / "long.psv", file);
  const std::u16string longPath = (root / "long.psv").u16string();
  EXPECT_EQ(UpdateSaveSummary(longPath.c_str(), &s).words[4], 9u);
  EXPECT_EQ(std::filesystem::file_size(root / "long.psv"), file.size());
  EXPECT_TRUE(ReadSaveSummary(longPath.c_str(), &out));
  EXPECT_EQ(out.words[4], 9u);
}

TEST_F(PbemTest, DataFilesAreCheckedByTheBytesParsed) {
  WriteBytes(root / "dat" / "scen.txt", {'A', 'B', 'C', 'D'});
  WriteBytes(root / "dat" / "inc.txt", {'x', 'y'});
  const uint8_t parsed[] = {'A', 'B', 'C', 'D'};

  gGameKind = 0;  // a normal game records nothing
  gScenarioHooks.RecordDataFile(u"scen.txt", parsed, sizeof parsed);
  EXPECT_EQ(gDataFileCheckList.count, 0u);
  EXPECT_EQ(RecheckDataFiles(), 0);

  gGameKind = 2;  // a network game records too
  gScenarioHooks.RecordDataFile(u"scen.txt", parsed, sizeof parsed);
  RecordDataFile(u"inc.txt", nullptr, 0);  // read from the data folder
  RecordDataFile(std::u16string(64, u'n').c_str(), parsed, sizeof parsed);  // name too long
  RecordDataFile(u"..\\outside.txt", parsed, sizeof parsed);
  RecordDataFile(u"missing.txt", nullptr, 0);
  ASSERT_EQ(gDataFileCheckList.count, 2u);
  EXPECT_EQ(gDataFileCheckList.checks[0], Fletcher32Bytes(parsed, 4));
  EXPECT_EQ(std::u16string(gDataFileCheckList.names[1]), u"inc.txt");
  EXPECT_EQ(RecheckDataFiles(), 0);

  WriteBytes(root / "dat" / "inc.txt", {'x', 'z'});
  EXPECT_EQ(RecheckDataFiles(), 2);
  std::filesystem::remove(root / "dat" / "scen.txt");
  EXPECT_EQ(RecheckDataFiles(), 1);

  for (int i = 0; i < 20; ++i) RecordDataFile(u"inc.txt", nullptr, 0);
  EXPECT_EQ(gDataFileCheckList.count, 16u);
}

TEST_F(PbemTest, PasswordsAreKeptAsSaltAndHashAndComparedWhole) {
  EXPECT_FALSE(PbemPasswordIsSet(1));
  EXPECT_FALSE(CheckPbemPassword(1, u"anything"));
  ASSERT_TRUE(SetPbemPassword(1, u"Secret 42"));
  EXPECT_TRUE(PbemPasswordIsSet(1));
  EXPECT_TRUE(CheckPbemPassword(1, u"Secret 42"));
  EXPECT_FALSE(CheckPbemPassword(1, u"secret 42"));
  EXPECT_FALSE(CheckPbemPassword(1, u"Secret 4"));
  EXPECT_FALSE(CheckPbemPassword(1, u""));

  // Neither the wide text nor its bytes are stored; the same password on
  // another side has another salt, so another hash.
  const std::u16string wide = u"Secret 42";
  const uint8_t* stored = reinterpret_cast<const uint8_t*>(gPbemPasswords[1]);
  const std::string narrow = "Secret";
  EXPECT_EQ(std::search(stored, stored + 32, narrow.begin(), narrow.end()), stored + 32);
  EXPECT_NE(std::memcmp(gPbemPasswords[1], wide.data(), 12), 0);
  ASSERT_TRUE(SetPbemPassword(2, u"Secret 42"));
  EXPECT_NE(std::memcmp(gPbemPasswords[1], gPbemPasswords[2], 32), 0);

  CopyPbemPassword(1, 5);
  EXPECT_TRUE(CheckPbemPassword(5, u"Secret 42"));
  ASSERT_TRUE(SetPbemPassword(5, u""));  // none
  EXPECT_FALSE(PbemPasswordIsSet(5));
  EXPECT_FALSE(SetPbemPassword(7, u"x"));

  // The hash travels with the saved game (of a game in its movement phase).
  gPhase = 2;
  ASSERT_TRUE(SaveGame(u"locked"));
  std::memset(gPbemPasswords, 0, sizeof gPbemPasswords);
  ASSERT_TRUE(LoadGame(u"locked", false, nullptr, false));
  EXPECT_TRUE(CheckPbemPassword(1, u"Secret 42"));
  EXPECT_FALSE(CheckPbemPassword(2, u"Secret 43"));
}

}  // namespace
