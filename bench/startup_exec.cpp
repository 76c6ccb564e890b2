// The whole program's start-up: from exec to the first frame of the main
// menu, under the offscreen video driver, on the build's generated data set
// (build/<dir>/dat). The program runs with a preload library that logs the
// time of every presented frame; the start-up ends with the rewrite of the
// timing file of the load bar, and the first frame presented after it is the
// main menu's. Each repetition is one start; the program is killed once the
// menu is up. Goal: under one second.
//
//   BM_StartUpToMainMenu   exec to the first main-menu frame (min of the runs)
//   presents               frames presented while loading
//   first_frame_ms         exec to the program's first frame (the window is up,
//                          nothing loaded yet): the part the loading cannot cut

#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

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

std::vector<int64_t> Presents(const fs::path& log) {
  std::vector<int64_t> times;
  std::ifstream in(log);
  long long t = 0;
  while (in >> t) times.push_back(t);
  return times;
}

pid_t Start(const fs::path& log) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(kDat.parent_path().c_str()) != 0) _exit(127);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("LD_PRELOAD", kPresentLog.c_str(), 1);
  setenv("OSTRAVO_PRESENT_LOG", log.c_str(), 1);
  execl(kProgram.c_str(), kProgram.c_str(), "-w", static_cast<char*>(nullptr));
  _exit(127);
}

// Exec to the first frame presented after the timing file was rewritten;
// -1 when the program ended or did not get there within 30 s.
double OneStart(const fs::path& log, size_t* loadingPresents, double* firstFrame) {
  fs::remove(log);
  const fs::path timing = kDat / "splashTime.dat";
  const int64_t timingBefore = ModifiedNanos(timing);
  const int64_t start = WallNanos();
  const pid_t pid = Start(log);
  double seconds = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return -1;
    const int64_t written = ModifiedNanos(timing);
    if (written != timingBefore && written >= start) {
      const std::vector<int64_t> times = Presents(log);
      size_t before = 0;
      for (int64_t t : times) before += t <= written ? 1 : 0;
      if (before < times.size()) {
        seconds = static_cast<double>(times[before] - start) * 1e-9;
        *loadingPresents = before;
        *firstFrame = static_cast<double>(times[0] - start) * 1e-9;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return seconds;
}

void BM_StartUpToMainMenu(benchmark::State& state) {
  if (!fs::exists(kDat / "ostravofind.txt") && !fs::exists(kDat / "ostravoart.txt")) {
    state.SkipWithError("the data set is not generated");
    return;
  }
  fs::create_directories(kDat / "save");
  if (!fs::exists(kDat / "ostravofind.txt")) std::ofstream(kDat / "ostravofind.txt") << "ostravo\n";
  const fs::path log = fs::temp_directory_path() / ("ostravo_presents_" + std::to_string(getpid()));
  size_t presents = 0;
  double firstFrame = 0;
  double leastFirstFrame = 1e9;
  for (auto _ : state) {
    const double seconds = OneStart(log, &presents, &firstFrame);
    leastFirstFrame = std::min(leastFirstFrame, firstFrame);
    if (seconds < 0) {
      state.SkipWithError("the program did not reach the main menu");
      break;
    }
    state.SetIterationTime(seconds);
  }
  fs::remove(log);
  state.counters["presents"] = static_cast<double>(presents);
  state.counters["first_frame_ms"] = leastFirstFrame * 1e3;
}
BENCHMARK(BM_StartUpToMainMenu)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(7)
    ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
