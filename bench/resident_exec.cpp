// The program's resident memory, from exec under the offscreen video driver
// on the build's generated data set (build/<dir>/dat), the figure the
// operating system gives (VmRSS, and VmHWM for the peak) once the program
// has settled:
//
//   BM_ResidentAtMainMenu   started with -w, read once the main menu's first
//                           frame is presented (the frame after the load
//                           bar's timing file is rewritten) and a second more
//   BM_ResidentInA1939Game  a new 1939 game made here as the main menu
//                           makes it, run to Germany's movement phase and
//                           saved; the program started with -w -load of it
//                           and read four seconds after its first frame
//                           past the load bar (the map is up and drawing)
//
// Beside each figure its anchor in the same run: data_file_MB, the bytes of
// every file of the data set (text, art and sound) a start reads from.
// Goals: the main menu at most half of 310 MB; the game under 400 MB.

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/save/save_game.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/preferences.h"
#include "game/startup/region_map.h"
#include "game/startup/rule_conditions.h"
#include "game/state/new_game.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"
#include "tools/scencheck/scencheck.h"
#include "ui/frame/ui_hooks.h"

namespace fs = std::filesystem;

namespace {

const fs::path kDat = OSTRAVO_MAP_DAT;
const fs::path kProgram = OSTRAVO_PROGRAM;
const fs::path kPresentLog = OSTRAVO_PRESENT_LOG_LIBRARY;

int64_t WallNanos() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

int64_t ModifiedNanos(const fs::path& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

size_t LinesIn(const fs::path& path) {
  std::ifstream in(path);
  size_t n = 0;
  std::string line;
  while (std::getline(in, line)) ++n;
  return n;
}

// VmRSS and VmHWM of the process in bytes (0 when not readable).
void Resident(pid_t pid, double* rss, double* peak) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  double kb = 0;
  *rss = *peak = 0;
  while (in >> key) {
    if (key == "VmRSS:" && in >> kb) *rss = kb * 1024;
    else if (key == "VmHWM:" && in >> kb) *peak = kb * 1024;
  }
}

double DataFileBytes() {
  double bytes = 0;
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(kDat, ec)) {
    if (entry.is_regular_file(ec)) bytes += static_cast<double>(entry.file_size(ec));
  }
  return bytes;
}

pid_t Start(const fs::path& log, const std::vector<std::string>& extra) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(kDat.parent_path().c_str()) != 0) _exit(127);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("LD_PRELOAD", kPresentLog.c_str(), 1);
  setenv("OSTRAVO_PRESENT_LOG", log.c_str(), 1);
  std::vector<char*> argv{const_cast<char*>(kProgram.c_str()), const_cast<char*>("-w")};
  for (const std::string& a : extra) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(kProgram.c_str(), argv.data());
  _exit(127);
}

// Starts the program, waits for the main menu's first frame and a second
// more, reads its memory; false when it ended or did not get there in 30 s.
bool OneStart(const fs::path& log, const std::vector<std::string>& extra, int settleSeconds, double* rss,
              double* peak) {
  fs::remove(log);
  const fs::path timing = kDat / "splashTime.dat";
  const int64_t timingBefore = ModifiedNanos(timing);
  const int64_t start = WallNanos();
  const pid_t pid = Start(log, extra);
  bool up = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  size_t presentsAtTiming = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    const int64_t written = ModifiedNanos(timing);
    if (written != timingBefore && written >= start) {
      if (presentsAtTiming == 0) presentsAtTiming = LinesIn(log) + 1;
      if (LinesIn(log) >= presentsAtTiming) {
        up = true;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (up) {
    std::this_thread::sleep_for(std::chrono::seconds(settleSeconds));
    Resident(pid, rss, peak);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return up && *rss > 0;
}

void BM_ResidentAtMainMenu(benchmark::State& state) {
  if (!fs::exists(kDat / "ostravoart.txt")) {
    state.SkipWithError("the data set is not generated");
    return;
  }
  fs::create_directories(kDat / "save");
  if (!fs::exists(kDat / "ostravofind.txt")) std::ofstream(kDat / "ostravofind.txt") << "ostravo\n";
  const fs::path log = fs::temp_directory_path() / ("ostravo_resident_" + std::to_string(getpid()));
  double rss = 0, peak = 0;
  for (auto _ : state) {
    if (!OneStart(log, {}, 1, &rss, &peak)) {
      state.SkipWithError("the program did not reach the main menu");
      break;
    }
    state.SetIterationTime(1);
  }
  fs::remove(log);
  state.counters["resident_MB"] = rss / 1e6;
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["data_file_MB"] = DataFileBytes() / 1e6;
}
BENCHMARK(BM_ResidentAtMainMenu)->UseManualTime()->Iterations(1)->Repetitions(3);

// A new 1939 game (the list's first entry) as the main menu starts it, run
// by the phase machine to Germany's movement with every side left to the
// computer, then given back to a person and saved into `folder`.
bool Save1939Game(const fs::path& folder, const char16_t* name) {
  WideCopyN(gInstallFolder, FOLDER_NAME_CHARACTERS, fs::absolute(kDat).parent_path().u16string().c_str());
  WideCopyN(gSaveFolder, SAVE_FOLDER_CHARS, (folder.u16string() + u"/").c_str());
  InstallRulesHooks();
  InstallInterfaceServices();
  gScenarioHooks.FatalStop = [](const char16_t*) {};
  gScenarioHooks.ShowMessagePopup = [](const char16_t*) {};
  InitReplayRecorder();
  gRunning = 1;
  LoadScenarioList();
  ResetGameState();
  gAreaCount = scencheck::MapAreaCount(kDat);
  if (LoadRegionLocations(nullptr) == 0) return false;
  std::memset(gPlayerSetup, 0, sizeof gPlayerSetup);
  SetDefaultPlayerSetup();
  std::memcpy(gPlayers, gPlayerSetup, sizeof gPlayerSetup);
  for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) {
    gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
    gPlayers[p].words[OPTION_COMPUTER_PRODUCTION] = 1;
    gPlayerAutoFlag[p] = 1;
  }
  std::vector<scencheck::Problem> problems;
  for (const scencheck::ListedScenario& l : scencheck::ReadScenarioList(kDat, &problems).scenarios) {
    if (l.index != 0) continue;
    for (size_t i = 0; i < l.order.size() && i < PLAYER_COUNT; ++i) gPlayerOrder[i] = static_cast<uint32_t>(l.order[i]);
  }
  gSelectedScenario = 0;
  if (!NewGame()) return false;
  gCurrentPlayer = PlayerInOrder(0);
  gPhase = PHASE_TURN_START;
  for (int step = 0; step < 200 && gPhase != PHASE_MOVEMENT; ++step) UpdateGamePhase();
  if (gPhase != PHASE_MOVEMENT) return false;
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 0;
  gPlayerAutoFlag[PLAYER_GER] = 0;
  return SaveGame(name);
}

void BM_ResidentInA1939Game(benchmark::State& state) {
  if (!fs::exists(kDat / "ostravoscenario.txt")) {
    state.SkipWithError("the data set is not generated");
    return;
  }
  const fs::path folder = fs::temp_directory_path() / ("ostravo_resident_saves_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  if (!Save1939Game(folder, u"resident1939")) {
    state.SkipWithError("the 1939 game could not be made and saved");
    fs::remove_all(folder);
    return;
  }
  const fs::path log = fs::temp_directory_path() / ("ostravo_resident_" + std::to_string(getpid()));
  double rss = 0, peak = 0;
  for (auto _ : state) {
    if (!OneStart(log, {"-savepath=" + folder.string(), "-load=resident1939"}, 4, &rss, &peak)) {
      state.SkipWithError("the program did not start the saved game");
      break;
    }
    state.SetIterationTime(1);
  }
  fs::remove(log);
  fs::remove_all(folder);
  state.counters["resident_MB"] = rss / 1e6;
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["data_file_MB"] = DataFileBytes() / 1e6;
}
BENCHMARK(BM_ResidentInA1939Game)->UseManualTime()->Iterations(1)->Repetitions(3);

}  // namespace
