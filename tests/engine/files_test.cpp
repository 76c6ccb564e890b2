/*
 * Exercises file lookup, whole-file reads and writes, open handles and path building against real
 * files in a temporary folder. Most tests create or inspect files through the standard library and
 * reach the same files through the engine, often with backslashes and different letter case, so
 * both views must agree. The engine calls share global state: the install folder, the folder
 * table, the last error and byte count, and the own heap, which has to be initialised before reads
 * can allocate from it. The fixtures set up and restore the parts they use.
 */
#include "engine/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/heap.h"
#include "engine/wide.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder with a random name and an own heap of 100000 bytes, a figure
// that the leak checks on freeTotal compare against.
class EngineFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    root_ = fs::temp_directory_path() / ("ostravo_ef_" + std::to_string(seed()));
    fs::create_directories(root_);
    FreeHeap();
    ASSERT_TRUE(InitHeap(100000));
  }
  void TearDown() override {
    FreeHeap();
    // A test may have pointed this at its own table; null brings the built-in folders back for the
    // next test.
    gFolderTable = nullptr;
    fs::remove_all(root_);
  }

  // The result mixes the root's native separators with backslashes, so the engine has to accept
  // both in one name.
  std::u16string Game(const std::u16string& relative) const { return root_.u16string() + u"\\" + relative; }

  void Make(const fs::path& relative, const std::string& content) const {
    fs::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative, std::ios::binary) << content;
  }

  // A missing file gives an empty string too, just like an empty one.
  std::string Content(const fs::path& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root_;
};

TEST_F(EngineFilesTest, FolderTableLookup) {
  EXPECT_EQ(std::u16string(FolderOfKind(FOLDER_SOUND)), u"dat\\sound");
  EXPECT_EQ(std::u16string(FolderOfKind(FOLDER_SAVE)), u"dat\\save");
  EXPECT_EQ(std::u16string(FolderOfKind(77)), u"dat");  // unknown kinds use entry 0

  static const FolderEntry kOwn[] = {{u"data", 0}, {u"pics", 1}, {u"more pics", 1}};
  static const FolderTable kTable = {3, kOwn};
  gFolderTable = &kTable;
  EXPECT_EQ(std::u16string(FolderOfKind(1)), u"pics");  // the first entry of the kind
  EXPECT_EQ(std::u16string(FolderOfKind(3)), u"data");
  // With a count of 0 even entry 0 is out of reach, so the lookup falls back to the built-in
  // folders and not to "data".
  static const FolderTable kEmpty = {0, kOwn};
  gFolderTable = &kEmpty;
  EXPECT_EQ(std::u16string(FolderOfKind(3)), u"dat\\sound");
}

TEST_F(EngineFilesTest, FindDataFolderNeedsANonEmptyMarker) {
  fs::path saved = fs::current_path();
  struct Case {
    const char* marker;  // written under the root, or null for none
    const char* content;
    bool found;
  } cases[] = {
      {"dat/ostravofind.txt", "x", true},
      {"DAT/OstravoFind.TXT", "x", true},
      {"dat/ostravofind.txt", "", false},
      {"ostravofind.txt", "x", false},  // not in the data folder
      {nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker ? c.marker : "none");
    // Each case starts from an empty root, otherwise the marker of an earlier case would still be
    // found.
    fs::remove_all(root_);
    fs::create_directories(root_);
    if (c.marker) Make(c.marker, c.content);
    // Cleared so that a failed search can be seen to leave it empty.
    gInstallFolder[0] = u'\0';
    fs::current_path(root_);
    bool found = FindDataFolder(u"ostravofind.txt");
    // The search starts from the current folder, so the process moves back before any check and
    // before the root is deleted.
    fs::current_path(saved);
    EXPECT_EQ(found, c.found);
    // The canonical form is compared because the temporary folder may be reached through a
    // symbolic link, which the current path has resolved.
    EXPECT_EQ(std::u16string(gInstallFolder), c.found ? fs::canonical(root_).u16string() : u"");
  }
}

TEST_F(EngineFilesTest, SizesAndMissingFiles) {
  Make("dat/art/Foo.tga", std::string(1234, 'a'));
  EXPECT_EQ(GetFileSizeByName(Game(u"DAT\\ART\\foo.TGA").c_str()), 1234);
  EXPECT_EQ(GetFileSizeByName(Game(u"dat\\art\\bar.tga").c_str()), -1);
  EXPECT_NE(gLastFileError, 0);
  EXPECT_EQ(GetFileSizeByName(nullptr), -1);
  EXPECT_EQ(ReadWholeFile(Game(u"dat\\art\\bar.tga").c_str(), nullptr, true, 0), nullptr);
}

TEST_F(EngineFilesTest, ReadWholeFileChecksTheExpectedSize) {
  std::string content(799, '\0');
  // As 7 is odd, the first 256 bytes take every byte value once (i = 37 gives 259, stored as 3).
  // Zeros and line-end bytes are thus among them and must come through unchanged.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  Make("dat/vunpref.dat", content);
  std::u16string name = Game(u"Dat\\VunPref.dat");
  struct Case {
    int64_t expected;
    bool read;
  } cases[] = {{800, false}, {798, false}, {799, true}, {0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Own heap, C runtime, and the caller's buffer.
    void* own = ReadWholeFile(name.c_str(), nullptr, false, c.expected);
    void* runtime = ReadWholeFile(name.c_str(), nullptr, true, c.expected);
    char given[800] = {};
    void* into = ReadWholeFile(name.c_str(), given, false, c.expected);
    EXPECT_EQ(own != nullptr, c.read);
    EXPECT_EQ(runtime != nullptr, c.read);
    EXPECT_EQ(into, c.read ? given : nullptr);
    if (c.read) {
      EXPECT_EQ(std::memcmp(own, content.data(), 799), 0);
      EXPECT_EQ(std::memcmp(runtime, content.data(), 799), 0);
      EXPECT_EQ(std::memcmp(given, content.data(), 799), 0);
      EXPECT_EQ(gLastFileBytes, 799);
    }
    // Each block goes back to the allocator it came from. In the refused cases both pointers are
    // null.
    HeapRelease(own);
    std::free(runtime);
  }
  EXPECT_EQ(gOwnHeap.freeTotal, 100000u);  // nothing left behind

  Make("empty.txt", "");
  // An empty file gives null even though an expected size of 0 accepts other sizes.
  EXPECT_EQ(ReadWholeFile(Game(u"empty.txt").c_str(), nullptr, true, 0), nullptr);
  // The own heap cannot take it.
  Make("big.bin", std::string(200000, 'b'));
  EXPECT_EQ(ReadWholeFile(Game(u"big.bin").c_str(), nullptr, false, 0), nullptr);
}

TEST_F(EngineFilesTest, HugeFilesDoNotWrapTheSize) {
  // Both sizes go wrong in 32 bits: 3 << 30 turns into -1073741824 when signed, and 5 << 30 loses
  // its top bits and looks like 1073741824.
  for (int64_t size : {int64_t{3} << 30, int64_t{5} << 30}) {
    SCOPED_TRACE(size);
    fs::path path = root_ / "huge.bin";
    { std::ofstream(path, std::ios::binary).put('x'); }
    std::error_code error;
    fs::resize_file(path, static_cast<uintmax_t>(size), error);  // sparse: takes no space
    if (error) GTEST_SKIP() << "no sparse files here: " << error.message();
    EXPECT_EQ(GetFileSizeByName(Game(u"HUGE.bin").c_str()), size);
    EXPECT_EQ(ReadWholeFile(Game(u"huge.bin").c_str(), nullptr, false, 0), nullptr);
    EXPECT_EQ(ReadWholeFile(Game(u"huge.bin").c_str(), nullptr, true, 800), nullptr);
    // The expected size is the wrapped value itself, so a reader that cut the file's size to 32
    // bits would find a match and go on.
    EXPECT_EQ(ReadWholeFile(Game(u"huge.bin").c_str(), nullptr, true, static_cast<int32_t>(size)), nullptr);
  }
  EXPECT_EQ(gOwnHeap.freeTotal, 100000u);
}

TEST_F(EngineFilesTest, WriteWholeFileReplacesTheFile) {
  fs::create_directories(root_ / "dat" / "save");
  std::u16string name = Game(u"DAT\\Save\\Game One.sav");
  EXPECT_EQ(WriteWholeFile(name.c_str(), "a longer first version", 22, FILE_ATTR_DEFAULT), 22);
  // The shorter text must cut the old one off; writing over it in place would leave "shortger
  // first version".
  EXPECT_EQ(WriteWholeFile(name.c_str(), "short", 5, FILE_ATTR_HIDDEN), 5);
  EXPECT_EQ(Content("dat/save/Game One.sav"), "short");
  // Zero bytes is a valid write that empties the file and gives 0, whereas failures give -1.
  EXPECT_EQ(WriteWholeFile(name.c_str(), "", 0, 0), 0);
  EXPECT_EQ(Content("dat/save/Game One.sav"), "");

  EXPECT_EQ(WriteWholeFile(Game(u"missing\\x.sav").c_str(), "abc", 3, 0), -1);
  EXPECT_NE(gLastFileError, 0);
  EXPECT_EQ(WriteWholeFile(name.c_str(), nullptr, 3, 0), -1);
  // This Linux device can be opened but fails writes for lack of space, so the failure comes from
  // the write and not from the open.
  EXPECT_EQ(WriteWholeFile(u"/dev/full", "abc", 3, 0), -1);
}

TEST_F(EngineFilesTest, OpenFileForWriteStartsAnEmptyFile) {
  Make("dat/debug/p01turn3.txt", "an old and much longer log\r\n");
  // The doubled separator must lead to the same file as a single one.
  FileHandle file = OpenFileForWrite(Game(u"dat\\\\debug\\p01turn3.txt").c_str());
  ASSERT_NE(file, INVALID_FILE_HANDLE);
  EXPECT_EQ(WriteToFile(file, "new\r\n", 5), 5);
  EXPECT_EQ(WriteToFile(file, "log\r\n", 5), 5);
  CloseFile(file);
  EXPECT_EQ(Content("dat/debug/p01turn3.txt"), "new\r\nlog\r\n");

  file = OpenFileForWrite(Game(u"dat\\debug\\p02turn3.txt").c_str());  // created when missing
  ASSERT_NE(file, INVALID_FILE_HANDLE);
  CloseFile(file);
  EXPECT_TRUE(fs::exists(root_ / "dat" / "debug" / "p02turn3.txt"));
  EXPECT_EQ(OpenFileForWrite(Game(u"nofolder\\p.txt").c_str()), INVALID_FILE_HANDLE);
}

TEST_F(EngineFilesTest, WriteToFileRefusalsAndFailedWrites) {
  FileHandle file = OpenFileForWrite(Game(u"w.txt").c_str());
  ASSERT_NE(file, INVALID_FILE_HANDLE);
  // Refused writes give 0 here, not the -1 of WriteWholeFile, and a null buffer leaves the handle
  // open.
  EXPECT_EQ(WriteToFile(file, nullptr, 5), 0);
  EXPECT_EQ(WriteToFile(INVALID_FILE_HANDLE, "abc", 3), 0);
  CloseFile(file);
  EXPECT_EQ(WriteToFile(file, "abc", 3), 0);  // closed
  EXPECT_EQ(Content("w.txt"), "");

  // A device that is always full: nothing is written and the handle closes.
  FileHandle full = OpenFileForWrite(u"/dev/full");
  ASSERT_NE(full, INVALID_FILE_HANDLE);
  EXPECT_EQ(WriteToFile(full, "abc", 3), 0);
  EXPECT_EQ(gLastFileBytes, 0);
  EXPECT_NE(gLastFileError, 0);
  // Opened after the failed write has closed the first handle, so the system may reuse its
  // descriptor. The stale handle must still not reach this file.
  FileHandle other = OpenFileForWrite(Game(u"other.txt").c_str());
  EXPECT_EQ(WriteToFile(full, "abc", 3), 0);
  CloseFile(full);  // closed already: must not touch the other file
  EXPECT_EQ(WriteToFile(other, "ok", 2), 2);
  CloseFile(other);
  EXPECT_EQ(Content("other.txt"), "ok");
}

// A write cut short by the file size limit gives the bytes that made it.
int ShortWriteChild(const std::u16string& name) {
  // By default this signal ends the process at the limit; ignored, it lets the write return with a
  // short count.
  std::signal(SIGXFSZ, SIG_IGN);
  // With 10 bytes allowed, the first write takes 7 and the second fits 3 of its 10, so the result
  // is 3. Codes from 97 up mark a step that failed.
  rlimit limit{10, 10};
  setrlimit(RLIMIT_FSIZE, &limit);
  FileHandle file = OpenFileForWrite(name.c_str());
  if (file == INVALID_FILE_HANDLE) return 99;
  if (WriteToFile(file, "0123456", 7) != 7) return 98;
  int64_t written = WriteToFile(file, "abcdefghij", 10);
  if (WriteToFile(file, "x", 1) != 0) return 97;  // closed by the short write
  return static_cast<int>(written);
}

TEST_F(EngineFilesTest, ShortWriteGivesTheBytesWritten) {
  std::u16string name = Game(u"limited.txt");
  // Runs in a child process because the lowered limit would otherwise stay in force for later
  // tests.
  EXPECT_EXIT(std::exit(ShortWriteChild(name)), ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(Content("limited.txt"), "0123456abc");
}

}  // namespace

namespace {

// Puts a fixed install folder in place so that whole paths can be compared, and restores the
// earlier one afterwards.
class BuildPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WideCopyN(saved, 512, gInstallFolder);
    WideCopyN(gInstallFolder, 512, u"C:\\Games\\War");
  }
  void TearDown() override { WideCopyN(gInstallFolder, 512, saved); }
  char16_t saved[512];
};

TEST_F(BuildPathTest, JoinsInstallFolderKindFolderAndName) {
  char16_t path[512] = u"unchanged";
  struct Case {
    uint32_t kind;
    const char16_t* expected;
  } cases[] = {
      {3, u"C:\\Games\\War\\dat\\sound\\map07.txt"},
      {0, u"C:\\Games\\War\\dat\\map07.txt"},
      {5, u"C:\\Games\\War\\dat\\save\\map07.txt"},
      {99, u"C:\\Games\\War\\dat\\map07.txt"},  // a kind the table lacks: entry 0
  };
  for (const Case& c : cases) {
    // The precision in the format pads 7 to "07".
    EXPECT_TRUE(BuildPath(path, 512, c.kind, u"map%2.2d.txt", 7));
    EXPECT_EQ(std::u16string(path), std::u16string(c.expected)) << c.kind;
  }
}

TEST_F(BuildPathTest, APathThatDoesNotFitLeavesDestUnchanged) {
  char16_t path[32] = u"unchanged";
  // The name alone has 34 characters, more than the 32 units of the buffer.
  EXPECT_FALSE(BuildPath(path, 32, 1, u"%s", u"a-name-long-enough-to-overflow.tga"));
  EXPECT_EQ(std::u16string(path), u"unchanged");
  std::u16string longName(600, u'n');
  char16_t big[1536] = u"unchanged";
  // The buffer has room for 600 characters, so the refusal comes from a smaller limit inside
  // BuildPath.
  EXPECT_FALSE(BuildPath(big, 1536, 0, u"%s", longName.c_str()));
  EXPECT_EQ(std::u16string(big), u"unchanged");
  // Install folder, "dat" and separators take 17 characters, which makes 517 with the name: over
  // 512, yet far below the buffer's 1536.
  std::u16string nearly(500, u'n');  // fits as a name, not as a path
  EXPECT_FALSE(BuildPath(big, 1536, 0, u"%s", nearly.c_str()));
  EXPECT_EQ(std::u16string(big), u"unchanged");
}

}  // namespace

TEST(DataRelativeName, NamesOutsideTheDataFoldersAreRefused) {
  struct Case {
    const char16_t* name;
    bool accepted;
  };
  // Two dots count only as a whole path component, with either slash: "..txt" and "x..\y" pass. A
  // component of ".." is refused even where the path would stay inside, as in "art\..".
  const Case cases[] = {
      {u"ostravonations.txt", true}, {u"art\\map.txt", true},  {u"a/b/c.txt", true},
      {u"..txt", true},              {u"x..\\y", true},        {u"", false},
      {u"\\etc\\passwd", false},     {u"/etc/passwd", false},  {u"c:\\x.txt", false},
      {u"..", false},                {u"..\\x.txt", false},    {u"art/../../x", false},
      {u"art\\..", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsDataRelativeName(c.name), c.accepted) << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
  }
  EXPECT_FALSE(IsDataRelativeName(nullptr));
}
