/*
 * Checks the file functions, which take the game's UTF-16 paths with backslashes and any letter
 * case and find the matching files on disk. Tests prepare and inspect files through the standard
 * library, so a fault in the platform calls cannot hide itself, and pass the same paths to those
 * calls through Game(). Failures show as an invalid handle, a false or negative result, and often
 * an errno value from PlatformLastFileError, which is read straight after the failing call.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// A fresh folder under the system's temporary folder, removed afterwards.
class PlatformFilesTest : public ::testing::Test {
 protected:
  // The random number keeps test runs at the same time out of each other's folders.
  void SetUp() override {
    std::random_device seed;
    root_ = fs::temp_directory_path() / ("ostravo_pf_" + std::to_string(seed()));
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  // The path of a name below the root, as the game writes it.
  std::u16string Game(const std::u16string& relative) const { return root_.u16string() + u"\\" + relative; }

  // Creates the parent folders too, so a test can name a deep path at once. The stream is a
  // temporary that closes at the end of its statement, so the content is written before the test
  // goes on.
  void Make(const fs::path& relative, const std::string& content) const {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << content;
  }

  std::string Content(const fs::path& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Takes the size first and then expects one read to deliver it all. The markers in angle
  // brackets let a table of cases compare failures as plain strings.
  std::string ReadAll(const std::u16string& path) const {
    PlatformFile file = PlatformOpenForReading(path.c_str());
    if (file == PLATFORM_INVALID_FILE) return "<missing>";
    std::string data(static_cast<size_t>(PlatformFileSize(file)), '\0');
    int64_t got = PlatformReadFile(file, data.data(), static_cast<int64_t>(data.size()));
    PlatformCloseFile(file);
    return got == static_cast<int64_t>(data.size()) ? data : "<short>";
  }

  fs::path root_;
};

TEST_F(PlatformFilesTest, FindsFilesWhateverTheCaseAndSeparator) {
  Make("dat/art/foo.tga", "art");
  Make(u8"dat/Ärger/Москва.txt", "unicode");
  // The rows vary case, separators, doubled separators and a "." step, also for letters outside
  // ASCII. The last two must fail: a name one letter short is no match, and a file cannot serve as
  // a folder.
  struct Case {
    std::u16string path;
    std::string content;
  } cases[] = {
      {u"dat\\art\\foo.tga", "art"},
      {u"Dat\\Art\\Foo.TGA", "art"},
      {u"DAT/ART/FOO.TGA", "art"},
      {u"dat\\\\art/./FOO.tga", "art"},
      {u"dat\\äRGER\\мОСКВА.TXT", "unicode"},
      {u"dat\\art\\foo.tg", "<missing>"},
      {u"dat\\art\\foo.tga\\x", "<missing>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadAll(Game(c.path)), c.content) << fs::path(c.path).string();
  }
}

TEST_F(PlatformFilesTest, ExactNamePreferredOverCaseVariants) {
  // Needs a file system that tells case apart, or the second file would overwrite the first. For
  // FOO.TXT the result is Foo.txt because 'F' (0x46) sorts before 'f' (0x66).
  Make("data/Foo.txt", "upper");
  Make("data/foo.txt", "lower");
  EXPECT_EQ(ReadAll(Game(u"data\\Foo.txt")), "upper");
  EXPECT_EQ(ReadAll(Game(u"data\\foo.txt")), "lower");
  // No exact match: the smallest variant by bytes, every time.
  EXPECT_EQ(ReadAll(Game(u"data\\FOO.TXT")), "upper");
}

TEST_F(PlatformFilesTest, NewFileGoesIntoExistingFolderWithItsOwnName) {
  fs::create_directories(root_ / "dat" / "save");
  // DAT\Save resolves to the existing dat/save, while the new file keeps the case it was given.
  PlatformFile file = PlatformCreateAlways(Game(u"DAT\\Save\\New Game.SAV").c_str());
  ASSERT_NE(file, PLATFORM_INVALID_FILE);
  EXPECT_EQ(PlatformWriteFile(file, "abc", 3), 3);
  PlatformCloseFile(file);
  EXPECT_EQ(Content("dat/save/New Game.SAV"), "abc");

  // A missing folder is not created on the way.
  EXPECT_EQ(PlatformCreateAlways(Game(u"nowhere\\file.txt").c_str()), PLATFORM_INVALID_FILE);
  EXPECT_EQ(PlatformLastFileError(), ENOENT);
}

TEST_F(PlatformFilesTest, OpenModes) {
  Make("f.bin", "0123456789");
  // Open-always keeps the contents and writes from the start.
  PlatformFile file = PlatformOpenAlways(Game(u"F.BIN").c_str());
  ASSERT_NE(file, PLATFORM_INVALID_FILE);
  EXPECT_EQ(PlatformFileSize(file), 10);
  // Only the bytes 0 and 1 are replaced; the other eight stay because opening did not truncate.
  EXPECT_EQ(PlatformWriteFile(file, "ab", 2), 2);
  PlatformCloseFile(file);
  EXPECT_EQ(Content("f.bin"), "ab23456789");

  // Create-always empties it.
  file = PlatformCreateAlways(Game(u"f.bin").c_str());
  ASSERT_NE(file, PLATFORM_INVALID_FILE);
  EXPECT_EQ(PlatformFileSize(file), 0);
  PlatformCloseFile(file);
  EXPECT_EQ(Content("f.bin"), "");

  // Open-always creates a missing file.
  file = PlatformOpenAlways(Game(u"g.bin").c_str());
  ASSERT_NE(file, PLATFORM_INVALID_FILE);
  PlatformCloseFile(file);
  EXPECT_TRUE(fs::exists(root_ / "g.bin"));

  EXPECT_EQ(PlatformOpenForReading(Game(u"missing.bin").c_str()), PLATFORM_INVALID_FILE);
  EXPECT_EQ(PlatformLastFileError(), ENOENT);
  fs::create_directories(root_ / "folder");
  // A plain POSIX open for reading succeeds on a folder, so the refusal has to come from the
  // platform function.
  EXPECT_EQ(PlatformOpenForReading(Game(u"folder").c_str()), PLATFORM_INVALID_FILE);
  EXPECT_EQ(PlatformOpenForReading(u""), PLATFORM_INVALID_FILE);
  EXPECT_EQ(PlatformOpenForReading(nullptr), PLATFORM_INVALID_FILE);
}

TEST_F(PlatformFilesTest, ClosedHandleStaysDeadWhenTheDescriptorIsReused) {
  Make("a.txt", "a");
  PlatformFile first = PlatformOpenAlways(Game(u"a.txt").c_str());
  ASSERT_NE(first, PLATFORM_INVALID_FILE);
  PlatformCloseFile(first);
  // POSIX hands out the lowest free descriptor, so this file may well get the number just
  // released. The handle must differ all the same.
  PlatformFile second = PlatformCreateAlways(Game(u"b.txt").c_str());
  ASSERT_NE(second, PLATFORM_INVALID_FILE);
  EXPECT_NE(first, second);

  // If the old handle still worked, this x would land in b.txt, which is checked at the end.
  EXPECT_EQ(PlatformWriteFile(first, "x", 1), -1);
  EXPECT_EQ(PlatformLastFileError(), EBADF);
  char byte;
  EXPECT_EQ(PlatformReadFile(first, &byte, 1), -1);
  EXPECT_EQ(PlatformFileSize(first), -1);
  PlatformCloseFile(first);  // must not close the second file

  EXPECT_EQ(PlatformWriteFile(second, "yz", 2), 2);
  PlatformCloseFile(second);
  EXPECT_EQ(Content("b.txt"), "yz");
  EXPECT_EQ(Content("a.txt"), "a");
  EXPECT_EQ(PlatformWriteFile(PLATFORM_INVALID_FILE, "x", 1), -1);
}

TEST_F(PlatformFilesTest, ReadStopsAtTheEnd) {
  Make("r.txt", "hello");
  PlatformFile file = PlatformOpenForReading(Game(u"R.txt").c_str());
  ASSERT_NE(file, PLATFORM_INVALID_FILE);
  char buffer[16] = {};
  // Asking for 16 bytes gives the 5 there are, and the next read gives 0 rather than an error. The
  // zeroed buffer supplies the terminator for the string comparison.
  EXPECT_EQ(PlatformReadFile(file, buffer, 16), 5);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(PlatformReadFile(file, buffer, 16), 0);
  // A live handle without write access gives 0, while a closed one gives -1. Both leave EBADF, so
  // only the return value tells them apart.
  EXPECT_EQ(PlatformWriteFile(file, "x", 1), 0);  // opened for reading only
  EXPECT_EQ(PlatformLastFileError(), EBADF);
  PlatformCloseFile(file);
}

TEST_F(PlatformFilesTest, FoldersExistenceDeletionAndListing) {
  EXPECT_TRUE(PlatformCreateDirectory(Game(u"Saves").c_str()));
  EXPECT_FALSE(PlatformCreateDirectory(Game(u"SAVES").c_str()));  // a case variant exists
  EXPECT_EQ(PlatformLastFileError(), EEXIST);
  // The parent folder a does not exist, and only one level is created per call.
  EXPECT_FALSE(PlatformCreateDirectory(Game(u"a\\b").c_str()));

  Make("Saves/zeta.sav", "z");
  Make(u8"Saves/Ölfeld.sav", "o");
  Make("Saves/alpha.sav", "a");
  fs::create_directories(root_ / "Saves" / "pbem");

  std::vector<std::u16string> names;
  ASSERT_TRUE(PlatformListDirectory(Game(u"saves").c_str(), &names));
  // Folders are listed with files, and the order goes by character code, not by language: Ö
  // (U+00D6) comes after z (U+007A).
  EXPECT_EQ(names, (std::vector<std::u16string>{u"alpha.sav", u"pbem", u"zeta.sav", u"Ölfeld.sav"}));
  EXPECT_FALSE(PlatformListDirectory(Game(u"nothing").c_str(), &names));
  // The failed call also clears the names left from the listing before.
  EXPECT_TRUE(names.empty());

  EXPECT_TRUE(PlatformFileExists(Game(u"SAVES\\ölfeld.SAV").c_str()));
  EXPECT_FALSE(PlatformFileExists(Game(u"saves\\pbem").c_str()));  // a folder
  EXPECT_FALSE(PlatformFileExists(Game(u"saves\\none.sav").c_str()));

  EXPECT_TRUE(PlatformDeleteFile(Game(u"saves\\ZETA.sav").c_str()));
  EXPECT_FALSE(fs::exists(root_ / "Saves" / "zeta.sav"));
  EXPECT_FALSE(PlatformDeleteFile(Game(u"saves\\zeta.sav").c_str()));
  EXPECT_EQ(PlatformLastFileError(), ENOENT);
}

TEST_F(PlatformFilesTest, CurrentDirectoryIsWide) {
  // The current directory belongs to the whole process. It is put back before the check and before
  // TearDown deletes the folder it pointed to.
  fs::path saved = fs::current_path();
  fs::path folder = root_ / u8"Ünïcode";
  fs::create_directories(folder);
  fs::current_path(folder);
  std::u16string current = PlatformCurrentDirectory();
  fs::current_path(saved);
  // The system reports the directory with symbolic links resolved, and the temporary folder may be
  // reached through one.
  EXPECT_EQ(current, fs::canonical(folder).u16string());
}

}  // namespace
