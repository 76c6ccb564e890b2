/*
 * Plays short generated tones through the sound channels on a real-time audio device, SDL's dummy
 * driver unless the environment names another, and checks states, volumes and end events. A play
 * returns a channel number, which stays held after the sound ends until it is released. The end is
 * reported through an event queue that the tests poll from the main thread, matched by channel and
 * cookie. Because mixing runs on its own clock, the tests wait with time limits and compare played
 * milliseconds with a small tolerance.
 */
#include "platform/media_audio.h"
#include "platform/media_events.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <set>
#include <thread>

#include "media_test_files.h"

namespace {

using Clock = std::chrono::steady_clock;

// Clock is a steady clock, so a change of the system time cannot shorten or stretch a wait.
int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Polls the event queue from this (the main) thread until an event arrives.
bool WaitForEvent(MediaEvent* event, int timeoutMs = 10000) {
  auto start = Clock::now();
  while (MsSince(start) < timeoutMs) {
    if (MediaPollEvent(event)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Polls a condition without touching the event queue. Waiting here for MEDIA_SOUND_ENDED therefore
// leaves the end event queued, which the restart and release tests depend on.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  auto start = Clock::now();
  while (MsSince(start) < timeoutMs) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Opens the audio device for each test and writes two tones, named after their length in
// milliseconds, into a temporary folder.
class MediaAudioTest : public testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(MediaAudioInit());
    tone100_ = folder_.File("tone100.wav");
    tone300_ = folder_.File("tone300.wav");
    media_test::WriteToneWav(tone100_, 100);
    media_test::WriteToneWav(tone300_, 300);
  }
  void TearDown() override {
    // Audio is shut down before the queue is emptied, so no sound can end in between and leave an
    // event for the next test.
    MediaAudioShutdown();
    MediaEvent ignored;
    while (MediaPollEvent(&ignored)) {
    }
  }

  media_test::TempFolder folder_;
  std::string tone100_;
  std::string tone300_;
};

// The values are hundredths of a decibel, whatever the field is called: -600 is -6 dB. The scale
// is 128 * 10^(value / 2000), rounded to nearest: -2000 gives 12.8, so 13; -4800 gives 0.51, so 1;
// -4900 gives 0.45, so 0. INT_MIN is included because negating it would overflow. No device is
// needed, hence no fixture.
TEST(MediaVolume, HundredthsOfADecibelToTheMixerScale) {
  struct Case {
    int centibels;
    int mixer;
  };
  const Case cases[] = {
      {500, 128},     // above full is full
      {0, 128},       // full
      {-100, 114},    // -1 dB
      {-600, 64},     // -6 dB halves the amplitude
      {-1000, 40},    // -10 dB
      {-2000, 13},    // -20 dB: a tenth
      {-4000, 1},     // -40 dB, the quietest the sound table's fades reach
      {-4800, 1},     // still rounds up to the smallest step
      {-4900, 0},     // below half a step: silent
      {-9999, 0},
      {-10000, 0},    // silent
      {-20000, 0},
      {INT_MIN, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MediaVolumeToMixer(c.centibels), c.mixer) << c.centibels;
  }
}

// The sounds loop for ever so that none can end while the channels are being filled. The set
// proves that all the returned numbers differ.
TEST_F(MediaAudioTest, ChannelsRunOutAtTheLimitAndComeBackWhenReleased) {
  std::set<int> channels;
  for (int i = 0; i < MEDIA_CHANNEL_LIMIT; ++i) {
    int channel = MediaSoundPlay(tone100_.c_str(), 0, MEDIA_LOOP_FOREVER, 100 + i);
    ASSERT_GE(channel, 0);
    ASSERT_LT(channel, MEDIA_CHANNEL_LIMIT);
    channels.insert(channel);
  }
  EXPECT_EQ(channels.size(), static_cast<size_t>(MEDIA_CHANNEL_LIMIT));
  EXPECT_EQ(MediaSoundCountHeld(), MEDIA_CHANNEL_LIMIT);
  EXPECT_EQ(MediaSoundPlay(tone100_.c_str(), 0, 0, 1), MEDIA_ERR_NO_CHANNEL);

  MediaSoundRelease(5);
  EXPECT_EQ(MediaSoundGetState(5), MEDIA_SOUND_FREE);
  // Channel 5 is the one free channel, so the new sound has to get it, and the next play fails
  // again.
  EXPECT_EQ(MediaSoundPlay(tone100_.c_str(), 0, 0, 1), 5);
  EXPECT_EQ(MediaSoundPlay(tone100_.c_str(), 0, 0, 1), MEDIA_ERR_NO_CHANNEL);

  MediaSoundReleaseAll();
  EXPECT_EQ(MediaSoundCountHeld(), 0);
  MediaEvent event;
  EXPECT_FALSE(MediaPollEvent(&event)) << "stopping a sound reports nothing";
}

// The loop count is the number of extra passes: 0 plays 100 ms, 1 plays 200 ms and 3 plays 400 ms.
TEST_F(MediaAudioTest, EachLoopIsOnePassAndTheEndComesOnceAfterTheLast) {
  for (int loops : {0, 1, 3}) {
    SCOPED_TRACE(loops);
    int channel = MediaSoundPlay(tone100_.c_str(), -600, loops, 0x10000 + loops);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(MediaSoundGetState(channel), MEDIA_SOUND_PLAYING);

    MediaEvent event;
    ASSERT_TRUE(WaitForEvent(&event));
    EXPECT_EQ(event.kind, MEDIA_EVENT_COMPLETE);
    EXPECT_EQ(event.channel, channel);
    // The cookie is larger than 16 bits can hold, so one cut to 16 bits on its way through the
    // queue would not match.
    EXPECT_EQ(event.cookie, 0x10000 + loops);
    // Exactly 1 + loops passes of 100 ms went through the mixer.
    EXPECT_NEAR(MediaSoundPlayedMs(channel), 100 * (1 + loops), 2);
    EXPECT_EQ(MediaSoundGetState(channel), MEDIA_SOUND_ENDED);
    EXPECT_EQ(MediaSoundCountHeld(), 1) << "an ended sound keeps its channel until released";

    // Longer than one more 100 ms pass, so a pass too many would have had time to report its end.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(MediaPollEvent(&event)) << "one end, one event";
    MediaSoundRelease(channel);
    EXPECT_EQ(MediaSoundGetState(channel), MEDIA_SOUND_FREE);
  }
}

TEST_F(MediaAudioTest, TheDummyDeviceMixesInRealTime) {
  auto start = Clock::now();
  int channel = MediaSoundPlay(tone300_.c_str(), 0, 0, 7);
  ASSERT_GE(channel, 0);
  MediaEvent event;
  ASSERT_TRUE(WaitForEvent(&event));
  EXPECT_EQ(event.cookie, 7);
  // Only a lower limit is checked, since a busy machine may take longer. Two mixing passes of
  // about 23 ms leave 254 ms, just above 250.
  EXPECT_GE(MsSince(start), 250) << "300 ms less up to two mixing passes";
}

TEST_F(MediaAudioTest, ASoundLoopingForEverNeverEnds) {
  int channel = MediaSoundPlay(tone100_.c_str(), 0, MEDIA_LOOP_FOREVER, 1);
  ASSERT_GE(channel, 0);
  // Past 300 ms the sound is in its fourth pass, so it has gone round several times and not just
  // once.
  ASSERT_TRUE(WaitUntil([&] { return MediaSoundPlayedMs(channel) >= 350; }));
  EXPECT_EQ(MediaSoundGetState(channel), MEDIA_SOUND_PLAYING);
  MediaEvent event;
  EXPECT_FALSE(MediaPollEvent(&event));
}

TEST_F(MediaAudioTest, ARestartReplacesTheRunAndItsPendingEvent) {
  int channel = MediaSoundPlay(tone100_.c_str(), 0, 0, 3);
  ASSERT_GE(channel, 0);
  // Waits on the state and not on the event, because taking the event would leave nothing for the
  // restart to make stale.
  ASSERT_TRUE(WaitUntil([&] { return MediaSoundGetState(channel) == MEDIA_SOUND_ENDED; }));

  // The first run's event is still queued; the restart makes it stale.
  ASSERT_TRUE(MediaSoundRestart(channel, 1));
  EXPECT_EQ(MediaSoundGetState(channel), MEDIA_SOUND_PLAYING);
  MediaEvent event;
  EXPECT_FALSE(MediaPollEvent(&event));

  ASSERT_TRUE(WaitForEvent(&event));
  EXPECT_EQ(event.channel, channel);
  // The count starts again at zero with the run; had it gone on from the first run it would read
  // about 300.
  EXPECT_NEAR(MediaSoundPlayedMs(channel), 200, 2) << "the restarted run plays its own two passes";

  // Restarting while it plays starts it over too.
  ASSERT_TRUE(MediaSoundRestart(channel, 0));
  ASSERT_TRUE(WaitUntil([&] { return MediaSoundPlayedMs(channel) >= 50; }));
  ASSERT_TRUE(MediaSoundRestart(channel, 0));
  // At least 50 ms had been played before the restart, so a smaller number shows that the count
  // was reset.
  EXPECT_LT(MediaSoundPlayedMs(channel), 50);
  ASSERT_TRUE(WaitForEvent(&event));
  EXPECT_NEAR(MediaSoundPlayedMs(channel), 100, 2);
  // Leaves time for an end event from the interrupted run, which must not come.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(MediaPollEvent(&event));
}

TEST_F(MediaAudioTest, AReleasedSoundReportsNothing) {
  int once = MediaSoundPlay(tone100_.c_str(), 0, 0, 1);
  int forever = MediaSoundPlay(tone100_.c_str(), 0, MEDIA_LOOP_FOREVER, 2);
  ASSERT_GE(once, 0);
  ASSERT_GE(forever, 0);
  MediaSoundRelease(once);
  MediaSoundRelease(forever);
  MediaSoundRelease(forever);  // twice is harmless
  // Twice the length of the tone, so the sound meant to play once would have ended by now had it
  // not been released.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  MediaEvent event;
  EXPECT_FALSE(MediaPollEvent(&event));

  // A sound that ended but whose event was not taken yet: releasing drops it.
  int ended = MediaSoundPlay(tone100_.c_str(), 0, 0, 3);
  ASSERT_GE(ended, 0);
  ASSERT_TRUE(WaitUntil([&] { return MediaSoundGetState(ended) == MEDIA_SOUND_ENDED; }));
  MediaSoundRelease(ended);
  EXPECT_FALSE(MediaPollEvent(&event));
}

TEST_F(MediaAudioTest, PauseHoldsThePlaceAndResumeGoesOn) {
  int channel = MediaSoundPlay(tone300_.c_str(), 0, 0, 9);
  ASSERT_GE(channel, 0);
  // Pauses in the middle of the tone; a pause at the very start could not be told from a sound
  // that begins again.
  ASSERT_TRUE(WaitUntil([&] { return MediaSoundPlayedMs(channel) >= 50; }));
  ASSERT_TRUE(MediaSoundPause(channel));
  EXPECT_EQ(MediaSoundGetState(channel), MEDIA_SOUND_PAUSED);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));  // a mixing pass may still finish
  int64_t held = MediaSoundPlayedMs(channel);
  // As long as the whole tone, so a sound still running would reach its end and report it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(MediaSoundPlayedMs(channel), held);
  MediaEvent event;
  EXPECT_FALSE(MediaPollEvent(&event));

  ASSERT_TRUE(MediaSoundResume(channel));
  EXPECT_EQ(MediaSoundGetState(channel), MEDIA_SOUND_PLAYING);
  ASSERT_TRUE(WaitForEvent(&event));
  EXPECT_EQ(event.cookie, 9);
  // The total stays at 300 ms. Starting over on resume would add the 50 ms or more played before
  // the pause.
  EXPECT_NEAR(MediaSoundPlayedMs(channel), 300, 2);
  EXPECT_FALSE(MediaSoundPause(channel)) << "an ended sound cannot pause";
}

// The volume is stored as given, not worked back from the mixer's coarse steps: -1500 becomes 23
// of 128, which would read back as about -1491.
TEST_F(MediaAudioTest, VolumeIsKeptInHundredthsOfADecibel) {
  int channel = MediaSoundPlay(tone100_.c_str(), -1500, MEDIA_LOOP_FOREVER, 1);
  ASSERT_GE(channel, 0);
  EXPECT_EQ(MediaSoundGetVolume(channel), -1500);
  EXPECT_TRUE(MediaSoundSetVolume(channel, -3210));
  EXPECT_EQ(MediaSoundGetVolume(channel), -3210);
  MediaSoundRelease(channel);
  // A free or invalid channel reads as 0, which is also full volume, so the number alone does not
  // tell whether a sound is held.
  EXPECT_EQ(MediaSoundGetVolume(channel), 0);
  EXPECT_FALSE(MediaSoundSetVolume(channel, -100));
  EXPECT_EQ(MediaSoundGetVolume(-1), 0);
  EXPECT_EQ(MediaSoundGetVolume(MEDIA_CHANNEL_LIMIT), 0);
}

// Both play modes must tell bad arguments from bad files: an empty or null name and a loop count
// of -2 give MEDIA_ERR_ARGUMENT, and a named file that cannot be read gives MEDIA_ERR_FILE.
TEST_F(MediaAudioTest, MissingOrUnreadableFilesFailWithoutHoldingAChannel) {
  std::string garbage = folder_.File("garbage.wav");
  media_test::WriteBytes(garbage, "RIFF this is not a sound at all");
  std::string empty = folder_.File("empty.ogg");
  media_test::WriteBytes(empty, "");
  std::string missing = folder_.File("missing.wav");

  for (MediaPlayMode mode : {MEDIA_PLAY_MEMORY, MEDIA_PLAY_STREAM}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(MediaSoundPlay(missing.c_str(), 0, 0, 1, mode), MEDIA_ERR_FILE);
    EXPECT_EQ(MediaSoundPlay(garbage.c_str(), 0, 0, 1, mode), MEDIA_ERR_FILE);
    EXPECT_EQ(MediaSoundPlay(empty.c_str(), 0, 0, 1, mode), MEDIA_ERR_FILE);
    EXPECT_EQ(MediaSoundPlay(folder_.File("").c_str(), 0, 0, 1, mode), MEDIA_ERR_FILE) << "a folder";
    EXPECT_EQ(MediaSoundPlay("", 0, 0, 1, mode), MEDIA_ERR_ARGUMENT);
    EXPECT_EQ(MediaSoundPlay(nullptr, 0, 0, 1, mode), MEDIA_ERR_ARGUMENT);
    EXPECT_EQ(MediaSoundPlay(tone100_.c_str(), 0, -2, 1, mode), MEDIA_ERR_ARGUMENT);
  }
  // A failed play must give its channel back, otherwise a few missing files would use up the
  // limit.
  EXPECT_EQ(MediaSoundCountHeld(), 0);
  // Play goes on.
  int channel = MediaSoundPlay(tone100_.c_str(), 0, 0, 1);
  EXPECT_GE(channel, 0);
  // Calls on channels that are not held do nothing.
  EXPECT_FALSE(MediaSoundRestart(channel + 1, 0));
  EXPECT_FALSE(MediaSoundPause(-1));
  EXPECT_FALSE(MediaSoundResume(99));
  EXPECT_EQ(MediaSoundGetState(99), MEDIA_SOUND_FREE);
  EXPECT_EQ(MediaSoundPlayedMs(99), -1);
  MediaSoundRelease(-1);
  MediaSoundRelease(99);
}

// Just one sound at a time is streamed. A second one asked for as a stream is decoded into memory
// instead, and MediaSoundPlayedMs tells the two apart, being -1 for the stream.
TEST_F(MediaAudioTest, AStreamedFileLoopsAndASecondStreamPlaysFromMemory) {
  auto start = Clock::now();
  int music = MediaSoundPlay(tone100_.c_str(), -600, 2, 41, MEDIA_PLAY_STREAM);
  ASSERT_GE(music, 0);
  EXPECT_EQ(MediaSoundPlayedMs(music), -1) << "a stream does not count what it played";
  int second = MediaSoundPlay(tone100_.c_str(), 0, 0, 42, MEDIA_PLAY_STREAM);
  ASSERT_GE(second, 0);
  EXPECT_GE(MediaSoundPlayedMs(second), 0) << "decoded into memory while the stream is taken";

  MediaEvent first;
  MediaEvent last;
  ASSERT_TRUE(WaitForEvent(&first));
  // The second sound starts later but has one pass against the music's three, so its event comes
  // first.
  EXPECT_EQ(first.cookie, 42);
  ASSERT_TRUE(WaitForEvent(&last));
  EXPECT_EQ(last.cookie, 41);
  EXPECT_EQ(last.channel, music);
  EXPECT_EQ(last.kind, MEDIA_EVENT_COMPLETE);
  // Three passes of 100 ms; the end shows in the mixing pass (23 ms) that
  // runs out of data, two passes would end by 200 ms.
  EXPECT_GE(MsSince(start), 230) << "three passes of 100 ms";
  EXPECT_EQ(MediaSoundGetState(music), MEDIA_SOUND_ENDED);

  // Pause, resume and restart work on a stream as on any channel.
  ASSERT_TRUE(MediaSoundRestart(music, MEDIA_LOOP_FOREVER));
  ASSERT_TRUE(MediaSoundPause(music));
  EXPECT_EQ(MediaSoundGetState(music), MEDIA_SOUND_PAUSED);
  ASSERT_TRUE(MediaSoundResume(music));
  EXPECT_TRUE(MediaSoundSetVolume(music, -2000));
  EXPECT_EQ(MediaSoundGetVolume(music), -2000);
  // Over two passes of the tone, so a stream that failed to loop would have ended.
  std::this_thread::sleep_for(std::chrono::milliseconds(250));
  EXPECT_EQ(MediaSoundGetState(music), MEDIA_SOUND_PLAYING);
  MediaSoundRelease(music);

  // The stream is free again for the next music.
  int next = MediaSoundPlay(tone100_.c_str(), 0, 0, 43, MEDIA_PLAY_STREAM);
  ASSERT_GE(next, 0);
  // The value -1 shows that this sound is streamed, so the release did free the stream and it did
  // not fall back to memory.
  EXPECT_EQ(MediaSoundPlayedMs(next), -1);
}

TEST_F(MediaAudioTest, WithoutAnAudioDevicePlaysFailAndTheGameGoesOn) {
  MediaAudioShutdown();
  const char* saved = std::getenv("SDL_AUDIODRIVER");
  // Copied into a string at once, since the pointer from getenv may not outlive the setenv below.
  std::string driver = saved ? saved : "dummy";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  // EXPECT and not ASSERT, so that the test goes on to restore the driver. SetUp does not replace
  // a value already set, so later tests in this process would otherwise fail to open audio.
  EXPECT_FALSE(MediaAudioInit());
  EXPECT_FALSE(MediaAudioIsOpen());
  EXPECT_EQ(MediaSoundPlay(tone100_.c_str(), 0, 0, 1), MEDIA_ERR_NO_DEVICE);
  EXPECT_EQ(MediaSoundGetState(0), MEDIA_SOUND_FREE);
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
  EXPECT_EQ(MediaSoundPlay(tone100_.c_str(), 0, 0, 1), MEDIA_ERR_NO_DEVICE) << "no retry on every play";
  // Shutting down also forgets the failed attempt, which lets the next play try to open the device
  // again.
  MediaAudioShutdown();
  EXPECT_GE(MediaSoundPlay(tone100_.c_str(), 0, 0, 1), 0) << "the first play opens the device";
  EXPECT_TRUE(MediaAudioIsOpen());
}

}  // namespace
