#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

// The UTF-8 path handed to the media layer must name the file the layer's own
// open would find, whatever case and separators the game wrote.
TEST(PlatformResolvePathTest, GivesTheSystemPathOfAGamePath) {
  std::random_device seed;
  fs::path root = fs::temp_directory_path() / ("ostravo_resolve_" + std::to_string(seed()));
  fs::create_directories(root / "dat" / "sound");
  std::ofstream(root / "dat" / "sound" / "foo.wav") << "x";
  std::u16string game = root.u16string() + u"\\Dat\\Sound\\Foo.WAV";

  EXPECT_EQ(PlatformResolvePath(game.c_str()), (root / "dat" / "sound" / "foo.wav").string());
  // A missing file keeps what is missing as written, below the folders found.
  std::u16string missing = root.u16string() + u"\\DAT\\sound\\Missing.wav";
  EXPECT_EQ(PlatformResolvePath(missing.c_str()), (root / "dat" / "sound" / "Missing.wav").string());
  EXPECT_EQ(PlatformResolvePath(nullptr), "");
  EXPECT_EQ(PlatformResolvePath(u""), "");
  fs::remove_all(root);
}

}  // namespace
