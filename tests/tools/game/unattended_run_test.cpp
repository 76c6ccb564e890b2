// The program itself in an unattended run, as the README tells: a saved
// game with every side at the computer, "-load<file>" and "-a" on the
// offscreen driver, and the preferences of an unattended run (no message or
// combat report delay, no animations, no videos). The game of the test is
// the 1939 war a turn before its end date: the program plays that turn,
// saves the turn's "-a" save and the result, and ends by itself with 0,
// asking nothing. The child runs in an install folder of its own (the
// data set linked in, a save folder of its own for the preferences) and is
// ended by its pid when it overruns.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/records/area_record.h"
#include "game/save/save_game.h"
#include "game/startup/preferences.h"
#include "main/program_services.h"
#include "rules/combat/battle_driver.h"
#include "rules/turn/startup.h"
#include "tests/tools/game/program_child.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/music_video.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kGiveUpSeconds = 300;
#else
constexpr int kGiveUpSeconds = 120;
#endif
constexpr uint32_t kPreferenceLanguageChosen = 45;

// The install folder of the child: every entry of the data set linked in,
// its own save folder with the preferences of an unattended run.
void MakeInstall(const fs::path& install) {
  const fs::path dat = install / "dat";
  fs::create_directories(dat / "save");
  for (const fs::directory_entry& e : fs::directory_iterator(shipped_game::kDat)) {
    if (e.path().filename() != "save") fs::create_symlink(fs::absolute(e.path()), dat / e.path().filename());
  }
  PreferenceArray prefs{};
  prefs.words[PREF_SCREEN_MODE] = 1;  // windowed
  prefs.words[kPreferenceLanguageChosen] = 1;
  prefs.words[PREF_MESSAGE_DELAY] = 0;
  prefs.words[PREF_COMBAT_REPORT_DELAY] = 0;
  prefs.words[PREF_SHOW_MOVE_ANIMATION] = 0;
  prefs.words[PREF_COMBAT_ANIMATION] = 0;
  prefs.words[PREF_SHOW_VIDEOS] = 0;
  std::ofstream out(dat / "save" / "vunpref.dat", std::ios::binary);
  out.write(reinterpret_cast<const char*>(prefs.words), sizeof prefs.words);
}

pid_t StartProgram(const fs::path& install, const fs::path& saves, const fs::path& game) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(install.c_str()) != 0) _exit(127);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    program_child::SuppressSystemLeaks(OSTRAVO_LEAK_SUPPRESSIONS);
    const std::string savePath = "-savepath" + saves.string() + "/";
    const std::string load = "-load" + game.string();
    execl(OSTRAVO_GAME, OSTRAVO_GAME, "-w", "-a", savePath.c_str(), load.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

// The child's wait status once it has ended, -1 when it did not end in time
// (it is ended by its pid then).
int WaitForEnd(pid_t pid, int seconds) {
  const auto until = Clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (Clock::now() < until) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    usleep(50000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

class UnattendedRun : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    InstallProgramServices();
    InstallRulesHooks();
  }
  void SetUp() override {
    ShippedGameFixture::SetUp();
    root_ = fs::temp_directory_path() / ("ostravo_unattended_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "saves");
    WideCopyN(gSaveFolder, SAVE_FOLDER_CHARS, ((root_ / "saves").u16string() + u"/").c_str());
  }
  void TearDown() override {
    gSaveFolder[0] = 0;
    fs::remove_all(root_);
    ShippedGameFixture::TearDown();
  }
  fs::path root_;
};

TEST_F(UnattendedRun, TheProgramPlaysTheLastTurnSavesTheResultAndEnds) {
  ASSERT_TRUE(StartGame(0));
  // The last turn of the war: the next turn change reaches January 1946.
  gYear = 1945;
  gMonth = 10;
  ASSERT_TRUE(SaveGame(u"lastturn")) << static_cast<int>(gLastSaveLoadError);
  const fs::path game = SaveGamePath(u"lastturn");
  ASSERT_TRUE(fs::exists(game)) << game;
  const uint32_t turn = gTurn;

  MakeInstall(root_ / "install");
  const pid_t pid = StartProgram(root_ / "install", root_ / "saves", game);
  ASSERT_GT(pid, 0);
  const int status = WaitForEnd(pid, kGiveUpSeconds);
  ASSERT_NE(status, -1) << "the run did not end by itself within " << kGiveUpSeconds << " s";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

  char name[32];
  std::snprintf(name, sizeof name, "Aisave%03u.sav", turn);
  EXPECT_TRUE(fs::exists(root_ / "saves" / name)) << "the turn's save " << name;
  ASSERT_TRUE(fs::exists(root_ / "saves" / "Aiwarend.sav")) << "the result";
  EXPECT_TRUE(fs::exists(root_ / "install" / "dat" / "save" / "vunpref.dat"));

  // The result is the war's end: it loads as a finished game.
  ASSERT_TRUE(LoadGame(u"Aiwarend", false, nullptr, false)) << static_cast<int>(gLastSaveLoadError);
  EXPECT_EQ(gYear, 1946u);
  EXPECT_EQ(gPhase, static_cast<uint32_t>(PHASE_GAME_OVER));
  EXPECT_LE(gVictoryLevel, 3u);
}

}  // namespace
