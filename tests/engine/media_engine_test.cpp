// The media players with the engine's window: no engine frame is presented
// while a video plays, and the engine's window procedure hands media
// completions to the channels.

#include <gtest/gtest.h>

#include "engine/media.h"
#include "gfx_fixture.h"
#include "media_fixture.h"

namespace {

using media_fixture::ResetPlayer;
using media_fixture::WaitForMediaMessage;

bool sSceneDrawn = false;
// Stands in for the engine's scene. The flag tells whether PresentFrame called it, so a test
// clears the flag before presenting.
void FillGreen() {
  sSceneDrawn = true;
  Rect all{0, 0, gScreenWidth, gScreenHeight};
  FillRectangle(&all, kGreen, nullptr);
}

class MediaEngineTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    // The driver must be chosen before MediaAudioInit below. The final 0 keeps a driver already
    // set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::filesystem::create_directories(root_ / "dat" / "sound");
    std::filesystem::create_directories(root_ / "dat" / "video");
    media_test::WriteToneWav((root_ / "dat" / "sound" / "tone100.wav").string(), 100);
    ASSERT_TRUE(media_test::WriteTestVideo((root_ / "dat" / "video" / "clip.mkv").string(),
                                           {"matroska", AV_CODEC_ID_FFV1, 50}));
    ASSERT_TRUE(MediaAudioInit());
    PlatformResetInputForTesting();
  }
  void TearDown() override {
    StopVideo();
    ResetPlayer(gMediaPlayer);
    MediaAudioShutdown();
    MediaEvent ignored;
    // Completions still queued would otherwise reach the next test.
    while (MediaPollEvent(&ignored)) {
    }
    PlatformResetInputForTesting();
    GfxTest::TearDown();
  }
};

TEST_F(MediaEngineTest, NoEngineFrameIsPresentedWhileAVideoPlays) {
  Clear(kBlack);
  // A position of -1, -1 centres the video, which is where left and top below come from.
  int32_t channel = PlayVideo(gMediaPlayer, u"clip.mkv", -1, -1, nullptr);
  ASSERT_GE(channel, 0);
  sSceneDrawn = false;
  PresentFrame(FillGreen);
  EXPECT_FALSE(sSceneDrawn);
  int32_t left = (kWidth - media_test::kVideoWidth) / 2;
  int32_t top = (kHeight - media_test::kVideoHeight) / 2;
  EXPECT_NE(Pixel(left + 1, top + 1), kGreen);
  // This pixel lies outside the centred video, so it still shows the earlier Clear and proves that
  // green was not drawn around the video either.
  EXPECT_EQ(Pixel(1, 1), kBlack);

  StopVideo();
  PresentFrame(FillGreen);
  EXPECT_TRUE(sSceneDrawn);
  EXPECT_EQ(Pixel(left + 1, top + 1), kGreen);
}

TEST_F(MediaEngineTest, TheWindowProcedureHandsCompletionsToTheChannels) {
  int32_t channel = PlaySoundFile(gMediaPlayer, u"tone100.wav", 0, 3, false, 0, 1.0f);
  ASSERT_GE(channel, 0);
  WindowMessage m;
  ASSERT_TRUE(WaitForMediaMessage(&m));
  // The sound has ended, but its channel stays held until the message goes through the window
  // procedure. Checking before and after shows that the procedure does the release.
  EXPECT_EQ(GetChannelState(gMediaPlayer, channel, 0, 0), CHANNEL_AT_END);
  EngineWndProc(&gEngine, m.message, m.wParam, m.lParam);
  EXPECT_EQ(GetChannelState(gMediaPlayer, channel, 0, 0), CHANNEL_NONE);
}

}  // namespace
