/*
 * Tests video playback from the caller's side: each test writes its own files, opens them, asks
 * for the frame at a chosen time, and checks frame numbers, pixels and the event sent at the end.
 * The caller passes in the time, so the tests can jump through a video without waiting; the sound
 * test alone follows a real clock. The fixture sets up the audio driver and empties the event
 * queue after each test, since events outlive the video that sent them.
 */
#include "platform/media_audio.h"
#include "platform/media_events.h"
#include "platform/media_video.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "media_test_files.h"

namespace {

using media_test::ExpectedPixel;
using media_test::kVideoHeight;
using media_test::kVideoWidth;

// The mean measures overall coding loss, while the count of far pixels shows a picture that is in
// the wrong place.
struct PictureError {
  double mean = 0;
  int far = 0;  // pixels with a channel off by more than 48
};

PictureError CompareWithFrame(const MediaVideoFrame& frame, int k) {
  PictureError result;
  int64_t total = 0;
  for (int y = 0; y < frame.height; ++y) {
    // The pitch is in bytes and may be larger than four times the width, so the row is found
    // through a byte pointer.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(frame.pixels) + y * frame.pitch);
    for (int x = 0; x < frame.width; ++x) {
      uint32_t got = row[x];
      uint32_t want = ExpectedPixel(k, x, y);
      int pixelWorst = 0;
      // All four channels count, alpha included, so a frame that is not opaque fails as well.
      for (int shift : {0, 8, 16, 24}) {
        int d = std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF));
        total += d;
        pixelWorst = std::max(pixelWorst, d);
      }
      if (pixelWorst > 48) ++result.far;
    }
  }
  // A 64 x 48 frame has 12288 channel values. The neighbouring frame has 128 pixels that swap red
  // and blue, each off by 510 in total, which gives a mean of about 5.3, well above the limits
  // used here.
  result.mean = static_cast<double>(total) / (frame.width * frame.height * 4);
  return result;
}

class MediaVideoTest : public testing::Test {
 protected:
  // The final 0 keeps a driver already set in the environment; otherwise the dummy driver lets the
  // tests run without a sound device.
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
  // Runs after a failed assertion too, so events left by one test are not read by the next.
  void TearDown() override {
    MediaAudioShutdown();
    MediaEvent ignored;
    while (MediaPollEvent(&ignored)) {
    }
  }
  media_test::TempFolder folder_;
};

struct Format {
  const char* name;
  const char* container;
  AVCodecID codec;
  double meanError;  // allowed mean error per channel
};

TEST_F(MediaVideoTest, EncodedFramesComeBackInTimeAndNearTheirPixels) {
  // FFV1 is lossless, so its limit covers just the rounding between RGB and YUV; MPEG-4 loses
  // detail and gets more room.
  const Format formats[] = {
      {"ffv1.mkv", "matroska", AV_CODEC_ID_FFV1, 1.5},
      {"mpeg4.avi", "avi", AV_CODEC_ID_MPEG4, 2.5},
  };
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    std::string path = folder_.File(format.name);
    ASSERT_TRUE(media_test::WriteTestVideo(path, {format.container, format.codec}));

    // The second argument is the cookie that comes back in the end event, and false asks for no
    // sound.
    MediaVideo* video = MediaVideoOpen(path.c_str(), 0x20001, false);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(MediaVideoWidth(video), kVideoWidth);
    EXPECT_EQ(MediaVideoHeight(video), kVideoHeight);
    EXPECT_FALSE(MediaVideoHasSound(video));
    EXPECT_EQ(MediaVideoSoundPlayedMs(video), -1);

    // Ten frames at 25 per second: frame k is due from 40k ms.
    MediaVideoFrame frame;
    for (int k = 0; k < 10; ++k) {
      SCOPED_TRACE(k);
      // Checks the first and last millisecond of each frame: frame 3 must show at both 120 and
      // 159.
      for (int64_t at : {40 * k, 40 * k + 39}) {
        ASSERT_EQ(MediaVideoFrameAt(video, at, &frame), MEDIA_VIDEO_PLAYING);
        ASSERT_NE(frame.pixels, nullptr);
        EXPECT_EQ(frame.number, k);
        EXPECT_EQ(frame.timeMs, 40 * k);
      }
      EXPECT_EQ(frame.width, kVideoWidth);
      EXPECT_EQ(frame.height, kVideoHeight);
      EXPECT_GE(frame.pitch, kVideoWidth * 4);
      PictureError error = CompareWithFrame(frame, k);
      EXPECT_LT(error.mean, format.meanError);
      // A frame off by one would differ in 128 pixels.
      EXPECT_LE(error.far, 8);
      EXPECT_EQ(frame.pixels[0] >> 24, 0xFFu) << "opaque";
    }

    MediaEvent event;
    // The last time asked for was 399 ms, so no end may have been reported yet.
    EXPECT_FALSE(MediaPollEvent(&event));
    EXPECT_EQ(MediaVideoFrameAt(video, 400, &frame), MEDIA_VIDEO_ENDED) << "the last frame's time is over";
    // Even the call that reports the end fills in the frame, so the last picture can stay on
    // screen.
    EXPECT_EQ(frame.number, 9);
    ASSERT_TRUE(MediaPollEvent(&event));
    EXPECT_EQ(event.kind, MEDIA_EVENT_COMPLETE);
    EXPECT_EQ(event.channel, -1);
    EXPECT_EQ(event.cookie, 0x20001);
    EXPECT_EQ(MediaVideoFrameAt(video, 500, &frame), MEDIA_VIDEO_ENDED);
    EXPECT_FALSE(MediaPollEvent(&event)) << "the end is reported once";
    MediaVideoClose(video);
  }
}

TEST_F(MediaVideoTest, TheClockMaySkipFramesButNotGoBack) {
  std::string path = folder_.File("skip.mkv");
  ASSERT_TRUE(media_test::WriteTestVideo(path, {"matroska", AV_CODEC_ID_FFV1}));
  MediaVideo* video = MediaVideoOpen(path.c_str(), 1, false);
  ASSERT_NE(video, nullptr);
  MediaVideoFrame frame;
  EXPECT_EQ(MediaVideoFrameAt(video, 0, &frame), MEDIA_VIDEO_PLAYING);
  EXPECT_EQ(frame.number, 0);
  // 215 / 40 is 5.375, so frame 5 is due, and frames 1 to 4 are passed over in one call.
  EXPECT_EQ(MediaVideoFrameAt(video, 215, &frame), MEDIA_VIDEO_PLAYING);
  EXPECT_EQ(frame.number, 5);
  // Comparing pixels as well as the number shows that the picture itself moved on.
  EXPECT_LT(CompareWithFrame(frame, 5).mean, 1.5);
  // Frame 2 would be due at 100 ms.
  EXPECT_EQ(MediaVideoFrameAt(video, 100, &frame), MEDIA_VIDEO_PLAYING);
  EXPECT_EQ(frame.number, 5) << "an earlier time keeps the current frame";
  EXPECT_EQ(MediaVideoFrameAt(video, 10000, &frame), MEDIA_VIDEO_ENDED);
  EXPECT_EQ(frame.number, 9);
  EXPECT_LT(CompareWithFrame(frame, 9).mean, 1.5);
  MediaVideoClose(video);

  // Before its first frame's time a video shows its first frame.
  video = MediaVideoOpen(path.c_str(), 1, false);
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(MediaVideoFrameAt(video, -50, &frame), MEDIA_VIDEO_PLAYING);
  EXPECT_EQ(frame.number, 0);
  MediaVideoClose(video);
}

TEST_F(MediaVideoTest, AVideosSoundPlaysThroughTheMixerBeforeItEnds) {
  std::string path = folder_.File("sound.mkv");
  // A second of picture and sound: long enough for the played sound to be
  // dropped from the feed while more is added.
  ASSERT_TRUE(media_test::WriteTestVideo(path, {"matroska", AV_CODEC_ID_FFV1, 25, 25, 1000}));
  // The mixer has to run before a video can play its sound; the tests without sound never start
  // it.
  ASSERT_TRUE(MediaAudioInit());

  // The file has a sound track, but it was not asked for, so the video reports none.
  MediaVideo* silent = MediaVideoOpen(path.c_str(), 2, false);
  ASSERT_NE(silent, nullptr);
  EXPECT_FALSE(MediaVideoHasSound(silent));
  MediaVideoClose(silent);

  MediaVideo* video = MediaVideoOpen(path.c_str(), 3, true);
  ASSERT_NE(video, nullptr);
  ASSERT_TRUE(MediaVideoHasSound(video));
  // 0 means that there is sound which has not started, unlike the -1 of a video without sound.
  EXPECT_EQ(MediaVideoSoundPlayedMs(video), 0) << "the sound waits for the first frame";
  MediaVideo* second = MediaVideoOpen(path.c_str(), 4, true);
  // The second video still opens, but without its sound.
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(MediaVideoHasSound(second)) << "one video's sound at a time";
  MediaVideoClose(second);

  auto start = std::chrono::steady_clock::now();
  MediaVideoFrame frame;
  MediaVideoState state = MEDIA_VIDEO_PLAYING;
  int64_t elapsed = 0;
  // The limit of ten seconds turns a video that never ends into a failure instead of a hang.
  while (state == MEDIA_VIDEO_PLAYING && elapsed < 10000) {
    elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    state = MediaVideoFrameAt(video, elapsed, &frame);
    // Asks about eight times per 40 ms frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(state, MEDIA_VIDEO_ENDED);
  EXPECT_EQ(frame.number, 24);
  // 25 frames of 40 ms end at 1000 ms, so an earlier end would have cut the last frame short.
  EXPECT_GE(elapsed, 1000);
  EXPECT_LT(CompareWithFrame(frame, 24).mean, 1.5);
  // The tolerance of 5 ms is about 110 samples at 22050 Hz.
  EXPECT_NEAR(MediaVideoSoundPlayedMs(video), 1000, 5) << "the whole sound track was mixed";
  MediaEvent event;
  ASSERT_TRUE(MediaPollEvent(&event));
  EXPECT_EQ(event.cookie, 3);
  EXPECT_EQ(event.kind, MEDIA_EVENT_COMPLETE);
  MediaVideoClose(video);

  // With the sound closed, the next video's sound plays.
  video = MediaVideoOpen(path.c_str(), 5, true);
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(MediaVideoHasSound(video));
  MediaVideoClose(video);
}

TEST_F(MediaVideoTest, MissingOrUnreadableVideosDoNotOpen) {
  std::string garbage = folder_.File("garbage.avi");
  // The length 16 is given because the literal contains zero bytes, at the first of which the
  // string would otherwise stop. The file starts like an AVI and goes on with filler.
  media_test::WriteBytes(garbage, std::string("RIFF\x10\0\0\0AVI LIST", 16) + std::string(200, 'x'));
  std::string sound = folder_.File("tone.wav");
  // A valid file, but with sound alone.
  media_test::WriteToneWav(sound, 100);
  std::string truncated = folder_.File("truncated.mkv");
  std::string whole = folder_.File("whole.mkv");
  ASSERT_TRUE(media_test::WriteTestVideo(whole, {"matroska", AV_CODEC_ID_FFV1}));
  {
    std::ifstream in(whole, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Keeps the start of a good file but none of its pictures.
    media_test::WriteBytes(truncated, bytes.substr(0, 40));
  }

  EXPECT_EQ(MediaVideoOpen(folder_.File("missing.avi").c_str(), 1), nullptr);
  EXPECT_EQ(MediaVideoOpen(garbage.c_str(), 1), nullptr);
  EXPECT_EQ(MediaVideoOpen(sound.c_str(), 1), nullptr) << "no picture in it";
  EXPECT_EQ(MediaVideoOpen(truncated.c_str(), 1), nullptr);
  EXPECT_EQ(MediaVideoOpen("", 1), nullptr);
  EXPECT_EQ(MediaVideoOpen(nullptr, 1), nullptr);

  MediaVideoFrame frame;
  // A null video counts as ended, with no pixels and a width of 0, and closing it must simply
  // return.
  EXPECT_EQ(MediaVideoFrameAt(nullptr, 0, &frame), MEDIA_VIDEO_ENDED);
  EXPECT_EQ(frame.pixels, nullptr);
  EXPECT_EQ(MediaVideoWidth(nullptr), 0);
  MediaVideoClose(nullptr);
  MediaEvent event;
  // A video that failed to open must not report an end.
  EXPECT_FALSE(MediaPollEvent(&event));
}

TEST_F(MediaVideoTest, AVideoCutShortEndsWithTheFramesItHas) {
  std::string whole = folder_.File("whole.avi");
  ASSERT_TRUE(media_test::WriteTestVideo(whole, {"avi", AV_CODEC_ID_MPEG4}));
  std::ifstream in(whole, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string cut = folder_.File("cut.avi");
  // Dropping the last tenth removes the end of the file, including some of the frames.
  media_test::WriteBytes(cut, bytes.substr(0, bytes.size() * 9 / 10));  // the header is most of it

  MediaVideo* video = MediaVideoOpen(cut.c_str(), 6, false);
  ASSERT_NE(video, nullptr);
  MediaVideoFrame frame;
  EXPECT_EQ(MediaVideoFrameAt(video, 10000, &frame), MEDIA_VIDEO_ENDED);
  // The exact last frame depends on the encoded sizes, so the range is loose: at least two frames
  // decode and the final one is gone.
  EXPECT_GE(frame.number, 1);
  EXPECT_LT(frame.number, 9);
  MediaEvent event;
  // The end event must come even though the file stops early, or a caller waiting for it would
  // never go on.
  ASSERT_TRUE(MediaPollEvent(&event));
  EXPECT_EQ(event.cookie, 6);
  MediaVideoClose(video);
}

}  // namespace
