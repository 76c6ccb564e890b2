// The generated pictures read through the game's own texture loader: every
// file loads at its size, and its texels are transparent exactly where the
// art checks' reader found them transparent (magenta key in BMPs, alpha in
// TGAs), so those checks speak for the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/engine_dx9.h"
#include "engine/files.h"
#include "engine/screens.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "platform/display.h"
#include "platform/media_audio.h"
#include "platform/render.h"
#include "tests/tools/art/generated_picture.h"
#include "tools/mapgen/mapgen.h"

namespace {

namespace fs = std::filesystem;
const std::string kDat = OSTRAVO_ART_DAT;

class GameLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    const std::u16string install = fs::path(kDat).parent_path().u16string();
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, install.c_str());
    gEngine.fixedSize = 1;
    ASSERT_TRUE(CreateEngineWindow(&gEngine, nullptr, nullptr, 320, 240, false, 130));
  }
  void TearDown() override {
    DestroyEngine(&gEngine);
    PlatformShutdownVideo();
    gInstallFolder[0] = 0;
  }
};

TEST_F(GameLoader, EveryGeneratedPictureLoadsWithTheSameTransparency) {
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kDat + "/art")) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), kDat + "/art").generic_string();
    const std::string ext = entry.path().extension().string();
    // the map generator's region and strategic pictures are checked with the map
    if (relative.rfind("map/region", 0) == 0 || relative == "map/jump map.tga" ||
        relative == "gui/strategicmap_mid.bmp" || (ext != ".bmp" && ext != ".tga"))
      continue;
    SCOPED_TRACE(relative);
    generated_picture::Picture pic;
    ASSERT_TRUE(generated_picture::LoadPicture(entry.path().string(), pic));
    const mapgen::Image& image = pic.image;
    std::u16string name;
    for (char c : relative) name += c == '/' ? u'\\' : char16_t(static_cast<unsigned char>(c));
    const int32_t number = LoadTextureFile(name.c_str(), 0, 0xFFFF00FFu, 0, false);
    ASSERT_GT(number, 0) << "the game cannot load it";
    const TextureRecord* record = TextureRecordOf(number);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->width, image.width);
    EXPECT_EQ(record->height, image.height);
    // a grid of sample texels
    for (int gy = 0; gy < 7; ++gy)
      for (int gx = 0; gx < 7; ++gx) {
        const int x = (image.width - 1) * gx / 6, y = (image.height - 1) * gy / 6;
        const bool opaque = pic.Opaque(x, y);
        uint32_t colour = 0;
        ASSERT_TRUE(TexelHitTest(number, x, y, &colour));
        EXPECT_EQ((colour >> 24) != 0, opaque) << "texel " << x << "," << y;
      }
    FreeTexture(number);
    ++checked;
  }
  EXPECT_GT(checked, 600);
}

// Every generated sound and piece of music starts on the game's mixer (the
// music streamed, as the music player plays it).
TEST(GameMixer, EveryGeneratedSoundStarts) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (!MediaAudioInit()) GTEST_SKIP() << "no audio device";
  int started = 0;
  for (const auto& entry : fs::directory_iterator(kDat + "/sound")) {
    const std::string path = entry.path().string();
    SCOPED_TRACE(path);
    const bool music = entry.path().extension() == ".ogg";
    const int channel =
        MediaSoundPlay(path.c_str(), MEDIA_VOLUME_SILENT, 0, 0, music ? MEDIA_PLAY_STREAM : MEDIA_PLAY_MEMORY);
    EXPECT_GE(channel, 0);
    if (channel >= 0) {
      MediaSoundRelease(channel);
      ++started;
    }
  }
  MediaAudioShutdown();
  EXPECT_GT(started, 40);
}

}  // namespace
