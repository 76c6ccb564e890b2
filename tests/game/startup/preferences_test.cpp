// The preference and player set-up files, their defaults, the option lookup
// and the small set-up files.
#include "tests/game/startup_fixture.h"

#include "engine/screens.h"

namespace {

// Writes preference and player set-up files of chosen sizes into the save folder, loads them into
// gPrefs and gPlayerSetup, and checks what was taken from the files and what fell back to
// defaults. LoadPreferences(false) gives most tests a known starting state without reading a file.
// The remaining tests cover the option lookup, the write-back, and the small set-up files, which
// go through caller-supplied buffers instead of the globals.
class Preferences : public StartupTest {
 protected:
  std::string SaveFile(const char* name) const { return (root_ / "dat" / "save" / name).string(); }
  // Every byte has the same value, so a word taken from the file reads as that byte four times,
  // whatever the byte order.
  void WriteSave(const char* name, size_t bytes, uint8_t fill) const {
    ASSERT_TRUE(test_images::WriteFile(SaveFile(name), std::vector<uint8_t>(bytes, fill)));
  }
};

TEST_F(Preferences, OnlyAPreferenceFileOfExactlyItsSizeIsRead) {
  struct Case {
    size_t prefBytes;
    size_t setupBytes;
    bool prefsRead;
    bool setupRead;
  } cases[] = {
      {800, 1400, true, true}, {799, 1400, false, false}, {801, 1400, false, false},
      {800, 1399, true, false}, {800, 1401, true, false},
  };
  for (const Case& c : cases) {
    WriteSave("vunpref.dat", c.prefBytes, 7);
    WriteSave("vungame.dat", c.setupBytes, 9);
    // Both tables are cleared for each case, so values from the previous case cannot pass for a
    // successful read.
    std::memset(&gPrefs, 0, sizeof gPrefs);
    std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
    LoadPreferences(true);
    EXPECT_EQ(gPrefs.words[3] == 0x07070707u, c.prefsRead) << c.prefBytes << " " << c.setupBytes;
    EXPECT_EQ(gPlayerSetup[3].words[20] == 0x09090909, c.setupRead) << c.prefBytes << " " << c.setupBytes;
    if (!c.setupRead) {
      EXPECT_EQ(gPlayerSetup[3].words[OPTION_COMPUTER_CONTROLLED], 1);  // the defaults
    }
    // Holds in every case, even when the file filled with 9s was read: this word of record 0 is
    // not left as the file has it.
    EXPECT_EQ(gPlayerSetup[0].words[15], 1);
  }
  // Without the flag the files are not looked at.
  WriteSave("vunpref.dat", 800, 7);
  LoadPreferences(false);
  EXPECT_EQ(gPrefs.words[10], 2000u);
}

TEST_F(Preferences, DefaultsMakeGermanyHumanAndTheRestComputerPlayed) {
  LoadPreferences(false);
  EXPECT_EQ(gPlayerSetup[1].words[OPTION_COMPUTER_CONTROLLED], 0);
  EXPECT_EQ(gPlayerSetup[1].words[OPTION_COMPUTER_PRODUCTION], 1);
  for (int p = 2; p <= 6; ++p) {
    EXPECT_EQ(gPlayerSetup[p].words[OPTION_COMPUTER_CONTROLLED], 1) << p;
    EXPECT_EQ(gPlayerSetup[p].words[OPTION_COMPUTER_PRODUCTION], 1) << p;
  }
  EXPECT_EQ(gPlayerSetup[0].words[OPTION_COMPUTER_CONTROLLED], 0);
  EXPECT_EQ(gPlayerSetup[4].words[OPTION_TRANSPORT_LEVEL], 100);
  EXPECT_EQ(gPlayerSetup[0].words[OPTION_DIFFICULTY], 1);
  // Every word agrees with the engine's own table of defaults, but for the
  // graphic quality, which depends on the device's format.
  for (int32_t w = 0; w < 200; ++w) {
    if (w == PREF_GRAPHIC_QUALITY) continue;
    EXPECT_EQ(PreferenceWord(w), DefaultPreferenceWord(w)) << "word " << w;
  }
  // The colour has its top bit set, so it comes back through the signed query as a negative
  // number; the cast makes the two sides comparable.
  EXPECT_EQ(gGameQueries.PreferenceWord(46), static_cast<int32_t>(0xC0FFFFFFu));
  EXPECT_EQ(PreferenceWord(200), 0);
  EXPECT_EQ(PreferenceWord(-1), 0);
}

TEST_F(Preferences, OptionsComeFromTheSetUpWhileTheMainMenuIsShown) {
  LoadPreferences(false);
  gPlayers[3].words[10] = 77;
  // The same option gets different values in the two tables, so the result shows which one was
  // read: 77 from the running game, 5 from the set-up while screen 1 is shown.
  gPlayerSetup[3].words[10] = 5;
  EXPECT_EQ(GetPlayerOption(3, 10), 77);
  ScreenManager manager;
  ASSERT_TRUE(CreateScreenManager(4, &manager));
  ASSERT_GT(RegisterScreen(1, nullptr, nullptr, nullptr, nullptr, 1), 0);
  ShowScreen(1);
  EXPECT_EQ(GetPlayerOption(3, 10), 5);
  DestroyScreenManager();
  // Word 50 and player 7 are each one past the end of their range and give 0.
  EXPECT_EQ(GetPlayerOption(3, 50), 0);
  EXPECT_EQ(GetPlayerOption(7, 1), 0);
}

TEST_F(Preferences, WritingBackReplacesTheFilesWhole) {
  LoadPreferences(false);
  gPrefs.words[5] = 1;
  gPlayerSetup[6].words[2] = 0;
  ASSERT_TRUE(SavePreferences());
  EXPECT_EQ(std::filesystem::file_size(SaveFile("vunpref.dat")), 800u);
  EXPECT_EQ(std::filesystem::file_size(SaveFile("vungame.dat")), 1400u);
  EXPECT_FALSE(std::filesystem::exists(SaveFile("vunpref.dat.tmp")));
  // Cleared first, so the value checked below cannot simply be left over in memory.
  std::memset(&gPrefs, 0, sizeof gPrefs);
  LoadPreferences(true);
  EXPECT_EQ(gPrefs.words[5], 1u);
  EXPECT_EQ(gPlayerSetup[6].words[2], 0);
  // A longer file from before is replaced, not overwritten in part.
  WriteSave("vunpref.dat", 900, 1);
  ASSERT_TRUE(SavePreferences());
  // Writing 800 bytes over the start of the old file would leave it 900 long, and the next load
  // would refuse it for its size.
  EXPECT_EQ(std::filesystem::file_size(SaveFile("vunpref.dat")), 800u);
}

TEST_F(Preferences, SetUpTextFieldsAreAlwaysTerminated) {
  WriteSave("playername.dat", 64, 'A');
  char name[64];
  std::memset(name, 'z', sizeof name);
  EXPECT_EQ(ReadSetupText(u"playername.dat", name, sizeof name, 1), 64);
  // The file fills the whole buffer, so its last character gives way to the terminator: 64 bytes
  // read, 63 characters kept.
  EXPECT_EQ(std::strlen(name), 63u);
  WriteSave("ipaddress.dat", 65, 'B');  // too long: not read, still terminated
  char16_t address[32];
  std::fill(std::begin(address), std::end(address), u'q');
  EXPECT_EQ(ReadSetupText(u"ipaddress.dat", address, sizeof address, 2), 0);
  // The buffer was filled with q and holds 64 bytes, one fewer than the file, so this zero was put
  // there by the call that read nothing.
  EXPECT_EQ(address[31], 0);
  uint32_t port = 5;
  EXPECT_EQ(ReadSetupFile(u"ipport.dat", &port, sizeof port, false), 0);
  // A call that returns 0 leaves the caller's value alone, so a default set beforehand survives.
  EXPECT_EQ(port, 5u);
  port = 8123;
  ASSERT_TRUE(WriteSetupFile(u"ipport.dat", &port, sizeof port));
  port = 0;
  EXPECT_EQ(ReadSetupFile(u"ipport.dat", &port, sizeof port, true), 4);
  EXPECT_EQ(port, 8123u);
  // A name that leads out of the folder is refused for writing.
  EXPECT_FALSE(WriteSetupFile(u"../ipport.dat", &port, sizeof port));
}

}  // namespace
