/*
 * Plays short generated clips through PlayVideo and checks what reaches the back buffer, the
 * channel state and the message queue. Time is a plain variable behind gMediaClock: a test sets
 * sNow, calls PollVideo and then reads pixels, so no result depends on real playing speed. One
 * fixture draws into a bare platform window, the other goes through CreateEngineWindow so that
 * device loss and PresentFrame take part. Both put the clock at 5000 before a video starts, and
 * the due times of its frames count from there.
 */
#include "engine/media.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/engine_dx9.h"
#include "media_fixture.h"
#include "platform/render.h"

namespace {

using media_fixture::MediaFixture;
using media_fixture::WaitForMediaMessage;
using media_test::kBlue;
using media_test::kRed;
using media_test::kSquareTop;
using media_test::kVideoHeight;
using media_test::kVideoWidth;
using media_test::SquareLeft;

constexpr int32_t kScreenWidth = 320;
constexpr int32_t kScreenHeight = 240;
constexpr uint32_t kBlack = 0xFF000000u;

uint32_t sNow = 0;
uint32_t FakeClock() { return sNow; }

// Compares the four bytes of a pixel one by one and lets each differ by up to 48. 0xFFD01010 still
// passes for 0xFFFF0000, since its bytes differ by 47, 16 and 16. Pixels the video must not touch
// are compared exactly instead.
bool Near(uint32_t got, uint32_t want) {
  for (int shift : {0, 8, 16, 24}) {
    if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 48) return false;
  }
  return true;
}

class MediaVideoPlayTest : public MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    PlatformWindowSettings settings;
    settings.title = "video test";
    settings.width = kScreenWidth;
    settings.height = kScreenHeight;
    settings.softwareRenderer = true;
    ASSERT_TRUE(PlatformCreateWindow(settings));
    // 10 frames at 25 per second: frame k is due at 40 k ms.
    ASSERT_TRUE(media_test::WriteTestVideo(Video("clip.mkv"), {"matroska", AV_CODEC_ID_FFV1}));
    sNow = 5000;
    gMediaClock = FakeClock;
  }
  void TearDown() override {
    // The video ends before the window it draws into goes away.
    StopVideo();
    PlatformShutdownVideo();
    MediaFixture::TearDown();
  }

  static uint32_t Pixel(int32_t x, int32_t y) {
    uint32_t p = 0;
    // Right and bottom lie outside the rectangle, so this is a single pixel, and 4 is its size in
    // bytes.
    PlatformRect r{x, y, x + 1, y + 1};
    EXPECT_TRUE(PlatformReadBackBuffer(&r, &p, 4));
    return p;
  }

  // Frame k's square shows at its place in a video whose top left is at
  // (left, top), and the video's ground around it.
  static void ExpectFrameAt(int frame, int32_t left, int32_t top) {
    SCOPED_TRACE(testing::Message() << "frame " << frame << " at " << left << "," << top);
    // Red inside the square and blue just left of it fix the left edge from both sides. The two
    // ground samples near opposite corners show that the picture covers its whole size.
    EXPECT_TRUE(Near(Pixel(left + SquareLeft(frame) + 8, top + kSquareTop + 8), kRed));
    EXPECT_TRUE(Near(Pixel(left + SquareLeft(frame) - 2, top + kSquareTop + 8), kBlue));
    EXPECT_TRUE(Near(Pixel(left + 1, top + 1), kBlue));
    EXPECT_TRUE(Near(Pixel(left + kVideoWidth - 2, top + kVideoHeight - 2), kBlue));
  }
};

TEST_F(MediaVideoPlayTest, PlacementFollowsTheArguments) {
  // A negative coordinate centres the video on that axis alone: x -5 with y 30 gives the centred
  // left edge and a top of 30.
  struct Case {
    int32_t x, y;
    int32_t left, top;
  } cases[] = {
      {-1, -1, (kScreenWidth - kVideoWidth) / 2, (kScreenHeight - kVideoHeight) / 2},
      {0, 0, 0, 0},
      {10, 20, 10, 20},
      {-5, 30, (kScreenWidth - kVideoWidth) / 2, 30},
      {40, -1, 40, (kScreenHeight - kVideoHeight) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " y " << c.y);
    PlatformClear(nullptr, kBlack);
    // The file on disk is clip.mkv, so this also shows that the name is matched without regard to
    // case. PlayVideo draws frame 0 itself, which is why no PollVideo comes before the pixel
    // check.
    int32_t channel = PlayVideo(gMediaPlayer, u"Clip.MKV", c.x, c.y, nullptr);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(gMediaPlayer.videoChannel, channel);
    const Rect& place = gMediaPlayer.channels[channel].videoDestination;
    EXPECT_EQ(place.left, c.left);
    EXPECT_EQ(place.top, c.top);
    EXPECT_EQ(place.right, c.left + kVideoWidth);
    EXPECT_EQ(place.bottom, c.top + kVideoHeight);
    ExpectFrameAt(0, c.left, c.top);
    // At left 0 there is no pixel beside the video to read.
    if (c.left > 0) {
      EXPECT_EQ(Pixel(c.left - 1, c.top + 1), kBlack) << "nothing drawn beside the video";
    }
    StopVideo();
    EXPECT_EQ(gMediaPlayer.videoChannel, -1);
    EXPECT_FALSE(IsVideoPlaying());
  }
}

TEST_F(MediaVideoPlayTest, ARectangleReplacesThePlaceAndStretches) {
  // Twice the clip's size, so the source point (x, y) lands at (100 + 2x, 50 + 2y). The place 10,
  // 10 passed along with the rectangle has no effect.
  Rect rect{100, 50, 100 + 2 * kVideoWidth, 50 + 2 * kVideoHeight};
  ASSERT_GE(PlayVideo(gMediaPlayer, u"clip.mkv", 10, 10, &rect), 0);
  EXPECT_TRUE(Near(Pixel(100 + 2 * (SquareLeft(0) + 8), 50 + 2 * (kSquareTop + 8)), kRed));
  EXPECT_TRUE(Near(Pixel(100 + 2 * kVideoWidth - 3, 50 + 2 * kVideoHeight - 3), kBlue));
  EXPECT_EQ(Pixel(100 + 2 * kVideoWidth + 1, 60), kBlack);
}

TEST_F(MediaVideoPlayTest, FramesFollowTheClockAndTheEndFreesTheChannel) {
  int32_t channel = PlayVideo(gMediaPlayer, u"clip.mkv", 0, 0, nullptr);
  ASSERT_GE(channel, 0);
  EXPECT_TRUE(IsVideoPlaying());
  EXPECT_EQ(GetChannelState(gMediaPlayer, channel, 0, 0), CHANNEL_PLAYING);
  EXPECT_EQ(CountPlayingChannels(gMediaPlayer, 0), 1);

  for (int frame : {1, 2, 5, 9}) {
    // 5 ms past the due time: frame 2 is due at 5080 and polled at 5085. The jumps from 2 to 5 and
    // from 5 to 9 show that one poll goes straight to the frame that is due and doesn't step
    // through those between.
    sNow = 5000 + 40 * frame + 5;
    PollVideo();
    ExpectFrameAt(frame, 0, 0);
  }
  // A repaint shows the same frame again, also over something drawn since.
  PlatformClear(nullptr, kBlack);
  PollVideo();
  ExpectFrameAt(9, 0, 0);
  EXPECT_TRUE(IsVideoPlaying());

  // Ten frames of 40 ms end at 5400, well before this. No PollVideo is called here: asking whether
  // the video plays is enough to notice the end and free the channel.
  sNow = 5000 + 1000;
  EXPECT_FALSE(IsVideoPlaying()) << "the end releases the channel";
  EXPECT_EQ(GetChannelState(gMediaPlayer, channel, 0, 0), CHANNEL_NONE);
  EXPECT_EQ(gMediaPlayer.videoChannel, -1);

  WindowMessage m;
  ASSERT_TRUE(WaitForMediaMessage(&m, 2000));
  EXPECT_EQ(m.wParam, static_cast<uint32_t>(MEDIA_EVENT_COMPLETE));
  // The player number sits above the low 16 bits and the channel within them: player 2 with
  // channel 1 would give 131073.
  EXPECT_EQ(m.lParam, gMediaPlayer.playerNumber * 65536 + channel);
  HandleMediaEvent(m.lParam);  // nothing left to do
  EXPECT_EQ(GetChannelState(gMediaPlayer, channel, 0, 0), CHANNEL_NONE);
}

TEST_F(MediaVideoPlayTest, AVideoTakesAChannelOfItsPlayer) {
  SetReservedChannels(gMediaPlayer, 0);
  // The sound holds channel 1, so the video gets channel 2 of the same player. Stopping channel 1
  // then leaves the video alone, while stopping all of the player's sounds ends it too.
  ASSERT_EQ(PlaySoundFile(gMediaPlayer, u"tone1000.wav", 0, 1, false, 0, 1.0f), 1);
  EXPECT_EQ(PlayVideo(gMediaPlayer, u"clip.mkv", 0, 0, nullptr), 2);
  EXPECT_EQ(GetChannelVolume(gMediaPlayer, 2), 0);
  StopSound(gMediaPlayer, 1);
  EXPECT_TRUE(IsVideoPlaying());
  StopAllSounds(gMediaPlayer);
  EXPECT_FALSE(IsVideoPlaying());
}

TEST_F(MediaVideoPlayTest, AFileThatIsNoVideoFails) {
  media_test::WriteBytes(Video("junk.mkv"), "no video in here");
  EXPECT_EQ(PlayVideo(gMediaPlayer, u"junk.mkv", -1, -1, nullptr), -1);
  EXPECT_EQ(PlayVideo(gMediaPlayer, u"../video/clip.mkv", 0, 0, nullptr), -1) << "outside the data folders";
  // A failed start must not leave a channel taken.
  EXPECT_EQ(GetChannelState(gMediaPlayer, 0, 0, 0), CHANNEL_NONE);
  EXPECT_FALSE(IsVideoPlaying());
}

}  // namespace

namespace {

// The engine's own window and device around a video.
class EngineVideoTest : public MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    // SDL reads this when it creates a renderer, so it has to be set before CreateEngineWindow.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    gEngine.fixedSize = 1;
    ASSERT_TRUE(CreateEngineWindow(&gEngine, nullptr, nullptr, 320, 240, false, 130));
    ASSERT_TRUE(media_test::WriteTestVideo(Video("clip.mkv"), {"matroska", AV_CODEC_ID_FFV1}));
    sNow = 5000;
    gMediaClock = FakeClock;
  }
  void TearDown() override {
    StopVideo();
    DestroyEngine(&gEngine);
    PlatformShutdownVideo();
    MediaFixture::TearDown();
  }
};

}  // namespace

// A device lost while a video plays is reset by the frames that wait for the
// video, and the video's later pictures show.
TEST_F(EngineVideoTest, ADeviceLostDuringAVideoIsResetAndTheVideoShowsAgain) {
  ASSERT_GE(PlayVideo(gMediaPlayer, u"clip.mkv", 0, 0, nullptr), 0);
  sNow = 5000 + 40 + 5;
  PollVideo();
  PlatformSimulateDeviceLoss(1);
  sNow = 5000 + 80 + 5;
  PollVideo();  // the picture finds the device lost
  EXPECT_EQ(gEngine.deviceLost, 1);
  // The poll only notes the loss, and it is presenting that resets the device. The limit of three
  // turns makes a reset that never comes a failed check and not an endless loop.
  for (int i = 0; i < 3 && gEngine.deviceLost; ++i) PresentFrame(nullptr);
  EXPECT_EQ(gEngine.deviceLost, 0) << "reset while the video plays";
  EXPECT_TRUE(IsVideoPlaying());
  // Frame 4 is due at 5160. It is a new picture, so its square can't be left over from before the
  // loss.
  sNow = 5000 + 40 * 4 + 5;
  PollVideo();
  uint32_t p = 0;
  PlatformRect r{SquareLeft(4) + 8, kSquareTop + 8, SquareLeft(4) + 9, kSquareTop + 9};
  ASSERT_TRUE(PlatformReadBackBuffer(&r, &p, 4));
  EXPECT_TRUE(Near(p, kRed)) << std::hex << p;
}
