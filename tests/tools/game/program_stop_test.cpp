// The whole program on the offscreen driver ends on SIGTERM and on SIGINT as
// when its window is closed, asking nothing: it exits with 0 and writes its
// preferences back (into the data set's save folder, dat/save). Every child
// is ended by its pid.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/tools/game/program_child.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr int kGiveUpSeconds = 60;  // generous: the sanitizer build is slow

pid_t StartGame(const fs::path& saves) {
  fs::create_directories(saves);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(kDat.parent_path().c_str()) != 0) _exit(127);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    program_child::SuppressSystemLeaks(OSTRAVO_LEAK_SUPPRESSIONS);
    const std::string savePath = "-savepath=" + saves.string() + "/";
    execl(OSTRAVO_GAME, OSTRAVO_GAME, "-w", savePath.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The child's wait status once it has ended, -1 when it did not end in time
// (it is killed then).
int WaitForEnd(pid_t pid, int seconds) {
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (Clock::now() < until) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    usleep(20000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

TEST(ProgramStop, TheProgramEndsOnAStopSignalAndWritesItsPreferencesBack) {
  for (const int signal : {SIGTERM, SIGINT}) {
    const fs::path saves = fs::temp_directory_path() /
                           ("ostravo_stop_" + std::to_string(getpid()) + "_" + std::to_string(signal));
    fs::remove_all(saves);
    const pid_t pid = StartGame(saves);
    ASSERT_GT(pid, 0);
    // Time for the start-up to reach the main menu; a signal that comes
    // sooner ends the start-up just the same.
    sleep(3);
    ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the program ended before the signal";
    const fs::path prefs = kDat / "save" / "vunpref.dat";
    // File times are kept by a coarse clock: a little slack.
    const auto sent = fs::file_time_type::clock::now() - std::chrono::milliseconds(50);
    kill(pid, signal);
    const int status = WaitForEnd(pid, kGiveUpSeconds);
    ASSERT_NE(status, -1) << "signal " << signal << ": the program did not end";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "signal " << signal << ": status " << status;
    std::error_code error;
    const auto written = fs::last_write_time(prefs, error);
    EXPECT_TRUE(!error && written >= sent) << "signal " << signal << ": no preferences written";
    fs::remove_all(saves);
  }
}

}  // namespace
