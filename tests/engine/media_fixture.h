#pragma once
// An install folder of its own with dat/sound and dat/video, tone files made
// by the test, the audio device on the dummy driver, and everything the media
// players, the sound table and the game queries hold put back afterwards.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/platform/media_test_files.h"
#include "engine/files.h"
#include "engine/game_queries.h"
#include "engine/media.h"
#include "engine/sound_table.h"
#include "engine/wide.h"
#include "platform/input_inject.h"
#include "platform/media_audio.h"
#include "platform/media_events.h"
#include "platform/window_messages.h"

namespace media_fixture {

using Clock = std::chrono::steady_clock;

inline int64_t MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

inline bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  auto start = Clock::now();
  while (MsSince(start) < timeoutMs) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Pumps the window messages, as the frame pump does, until a media message
// arrives; other messages are dropped.
inline bool WaitForMediaMessage(WindowMessage* out, int timeoutMs = 10000) {
  return WaitUntil(
      [&] {
        WindowMessage m;
        while (PlatformPeekWindowMessage(&m)) {
          if (m.message == WM_MEDIAEVENT) {
            *out = m;
            return true;
          }
        }
        return false;
      },
      timeoutMs);
}

inline void ResetPlayer(MediaPlayer& player) {
  StopAllSounds(player);
  player.channelCount = 0;
  player.baseVolume = 0;
  player.firstEffectsChannel = 0;
  player.videoChannel = -1;
  player.foundChannel = -1;
}

class MediaFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::filesystem::create_directories(folder_.File("dat/sound"));
    std::filesystem::create_directories(folder_.File("dat/video"));
    WideCopyN(savedInstallFolder_, FOLDER_NAME_CHARACTERS, gInstallFolder);
    std::u16string root = std::filesystem::path(folder_.File("")).u16string();
    while (!root.empty() && root.back() == u'/') root.pop_back();
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, root.c_str());
    media_test::WriteToneWav(Sound("tone100.wav"), 100);
    media_test::WriteToneWav(Sound("tone1000.wav"), 1000);
    ASSERT_TRUE(MediaAudioInit());
    PlatformResetInputForTesting();
  }

  void TearDown() override {
    ResetPlayer(gMediaPlayer);
    ResetPlayer(gMusicPlayer);
    ClearSoundTable();
    ResetGameQueries();
    gMediaClock = savedClock_;
    MediaAudioShutdown();
    MediaEvent ignored;
    while (MediaPollEvent(&ignored)) {
    }
    PlatformResetInputForTesting();
    WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, savedInstallFolder_);
  }

  // A file of the sound folder, by its name on disk.
  std::string Sound(const std::string& name) const { return folder_.File("dat/sound/" + name); }
  std::string Video(const std::string& name) const { return folder_.File("dat/video/" + name); }

  // The window comes to the front, as far as the sound table can tell.
  static void BringWindowToFront() {
    ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED));
    WindowMessage m;
    while (PlatformPeekWindowMessage(&m)) {
    }
  }

  static int PlatformChannelOf(const MediaPlayer& player, int32_t channel) {
    return player.channels[channel].platformChannel;
  }

  media_test::TempFolder folder_;
  char16_t savedInstallFolder_[FOLDER_NAME_CHARACTERS] = {};
  MediaClock savedClock_ = gMediaClock;
};

}  // namespace media_fixture
