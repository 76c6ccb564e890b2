// Three copies of the whole program on one machine (the offscreen video
// driver, loopback only): a host and two clients whose lobbies are driven by
// the program's lobby script. The host hosts, the clients find and join it,
// the host gives Germany and the Soviet Union to the two clients, leaves the
// rest to the computer and starts the 1939 game.
//
// Started: as the game starts all three hold the same units and areas, and
// once the host's start-up sync is over and the first turn has begun still
// the same. Played: the clients play their sides (moves, and Germany's
// attacks) for two turns while the host's computer plays the others; at the
// start of every phase a client plays, all three hold the same units and
// areas, the second client frozen (SIGSTOP) for a few seconds of the first
// movement and thawed. Every child is ended by its pid.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kDat = OSTRAVO_MAP_DAT;
constexpr int kGiveUpSeconds = 240;  // generous: the sanitizer build is slow

// One copy of the program with its own save folder, its output read line by
// line.
class Game {
 public:
  Game(const std::string& script, const fs::path& saves) {
    fs::create_directories(saves);
    int out[2];
    if (pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      // A test that is itself killed takes its children with it.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      dup2(out[1], 1);
      close(out[0]);
      if (chdir(kDat.parent_path().c_str()) != 0) _exit(127);
      setenv("SDL_VIDEODRIVER", "offscreen", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("OSTRAVO_LOBBY", script.c_str(), 1);
      const std::string savePath = "-savepath" + saves.string() + "/";
      execl(OSTRAVO_GAME, OSTRAVO_GAME, "-w", savePath.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    from_ = out[0];
    fcntl(from_, F_SETFL, fcntl(from_, F_GETFL) | O_NONBLOCK);
  }
  ~Game() { End(); }
  void End() {
    if (pid_ <= 0) return;
    if (!exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(from_);
    pid_ = -1;
  }
  bool Started() const { return pid_ > 0; }
  void Signal(int signal) {
    if (pid_ > 0 && !exited_) kill(pid_, signal);
  }
  // Not ended, crashed or stopped by a signal.
  bool Running() {
    if (pid_ <= 0 || exited_) return false;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == 0) return true;
    exited_ = true;  // reaped: its pid is never signalled again
    return false;
  }
  // The lines written since the last call.
  std::vector<std::string> Lines() {
    char chunk[4096];
    for (;;) {
      const ssize_t n = read(from_, chunk, sizeof chunk);
      if (n <= 0) break;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
    std::vector<std::string> lines;
    for (size_t end; (end = buffer_.find('\n')) != std::string::npos;) {
      lines.push_back(buffer_.substr(0, end));
      buffer_.erase(0, end + 1);
    }
    return lines;
  }

 private:
  pid_t pid_ = -1;
  bool exited_ = false;
  int from_ = -1;
  std::string buffer_;
};

struct Seen {
  bool announced = false;        // hosting / joined
  std::string atStart;           // units and areas of the first report, as the game starts
  std::string sums;              // units and areas of the last report
  bool synced = false;           // a report in network state 0 (the host: the start-up sync is over)
  int reports = 0;
  int reportsAtSync = -1;        // reports made before the host's sync was over
  std::vector<std::string> all;  // every line, for the failure message
};

// The value of "name=" in a line, up to the next space.
std::string Field(const std::string& line, const std::string& name) {
  const size_t at = line.find(" " + name + "=");
  if (at == std::string::npos) return "";
  const size_t from = at + name.size() + 2;
  return line.substr(from, line.find(' ', from) - from);
}

// The reports of one machine in a game that is played: the sums it held at
// each point of the game (turn, side and phase of the turn record), and the
// phases it began to play.
struct Played {
  struct Report {
    std::string key;   // "turn.side.phase"
    std::string sums;  // "units areas"
  };
  std::vector<Report> reports;
  struct Start {
    std::string key;
    size_t reportsBefore;
  };
  std::vector<Start> starts;
  int attacks = 0;
  int moves = 0;
  std::vector<std::string> all;

  void Read(Game& g) {
    for (const std::string& line : g.Lines()) {
      all.push_back(line);
      if (line.find("lobby sums ") != std::string::npos) {
        reports.push_back({Field(line, "turn") + "." + Field(line, "side") + "." + Field(line, "netphase"),
                           Field(line, "units") + " " + Field(line, "areas")});
      } else if (line.find("lobby playing ") != std::string::npos) {
        starts.push_back({Field(line, "turn") + "." + Field(line, "side") + "." + Field(line, "phase"), reports.size()});
      } else if (line.find("lobby attacked ") != std::string::npos) {
        ++attacks;
      } else if (line.find("lobby moved ") != std::string::npos) {
        ++moves;
      }
    }
  }
  // The first report at the key after this machine began to play it; "" none.
  std::string HeldAt(const Start& s) const {
    for (size_t i = s.reportsBefore; i < reports.size(); ++i) {
      if (reports[i].key == s.key) return reports[i].sums;
    }
    return "";
  }
  bool Held(const std::string& key, const std::string& sums) const {
    for (const Report& r : reports) {
      if (r.key == key && r.sums == sums) return true;
    }
    return false;
  }
  bool Reported(const std::string& key) const {
    for (const Report& r : reports) {
      if (r.key == key) return true;
    }
    return false;
  }
};

#if defined(__SANITIZE_ADDRESS__)
constexpr int kTurns = 1;  // the computer's sides play slowly under the sanitizers
#else
constexpr int kTurns = 2;
#endif

TEST(NetworkGame, AHostAndTwoClientsPlayThe1939GameAndHoldTheSameUnitsAndAreasAtEveryPhaseOfAClient) {
  const fs::path root = fs::temp_directory_path() / ("ostravo_netplay_" + std::to_string(getpid()));
  const int port = 20000 + (getpid() + 7919) % 20000;
  const std::string p = std::to_string(port);
  // Germany (1) to the first client, the Soviet Union (3) to the second, the
  // rest to the host's computer.
  Game host("host:" + p + ":0:2:1=1,3=2", root / "host");
  ASSERT_TRUE(host.Started());
  std::vector<Played> seen(3);
  const auto until = Clock::now() + std::chrono::seconds(kGiveUpSeconds + 300 * kTurns);
  auto waitFor = [&](auto done) {
    while (!done()) {
      if (Clock::now() > until) return false;
      usleep(20000);
    }
    return true;
  };
  auto said = [](const Played& m, const char* word) {
    for (const std::string& line : m.all) {
      if (line.find(word) != std::string::npos) return true;
    }
    return false;
  };
  ASSERT_TRUE(waitFor([&] {
    seen[0].Read(host);
    return said(seen[0], "lobby hosting");
  })) << "the host never hosted";
  Game first("join:" + p + ":play", root / "first");
  ASSERT_TRUE(waitFor([&] {
    seen[0].Read(host);
    seen[1].Read(first);
    return said(seen[1], "lobby joined");
  })) << "the first client never joined";
  Game second("join:" + p + ":play", root / "second");
  // Played through once Germany's movement of the turn after the last one
  // has begun and every machine has reported in it.
  const std::string last = std::to_string(kTurns + 1) + ".1.2";
  // The second client is frozen for a while as Germany's first movement
  // begins, and thawed: it catches up, nobody waits for it or drops it.
  constexpr auto kFrozen = std::chrono::seconds(6);
  Clock::time_point thaw{};
  bool frozen = false;
  const bool through = waitFor([&] {
    seen[0].Read(host);
    seen[1].Read(first);
    if (!frozen && !seen[1].starts.empty()) {
      second.Signal(SIGSTOP);
      frozen = true;
      thaw = Clock::now() + kFrozen;
    }
    if (frozen && thaw != Clock::time_point{} && Clock::now() > thaw) {
      second.Signal(SIGCONT);
      thaw = Clock::time_point{};
    }
    seen[2].Read(second);
    for (const Played::Start& s : seen[1].starts) {
      if (s.key != last || seen[1].HeldAt(s).empty()) continue;
      return seen[0].Reported(last) && seen[2].Reported(last);
    }
    return false;
  });
  std::string log;
  for (size_t k = 0; k < seen.size(); ++k) {
    log += "machine " + std::to_string(k) + ":\n";
    for (const std::string& line : seen[k].all) log += "  " + line + "\n";
  }
  second.Signal(SIGCONT);
  ASSERT_TRUE(through) << log;
  EXPECT_TRUE(host.Running() && first.Running() && second.Running()) << log;

  // Each phase a client began to play: all three held what it held then.
  int checked = 0;
  for (size_t c = 1; c <= 2; ++c) {
    for (const Played::Start& s : seen[c].starts) {
      const std::string sums = seen[c].HeldAt(s);
      if (sums.empty()) continue;
      ++checked;
      for (size_t k = 0; k < seen.size(); ++k) {
        EXPECT_TRUE(seen[k].Held(s.key, sums)) << "machine " << k << " at " << s.key << " never held " << sums;
      }
    }
  }
  // Germany's and the Soviet Union's movement and production of each turn,
  // and Germany's movement of the turn after.
  EXPECT_GE(checked, 4 * kTurns + 1);
  EXPECT_GE(seen[1].attacks, kTurns) << log;
  EXPECT_GE(seen[1].moves + seen[2].moves, 2 * kTurns) << log;
  if (HasFailure()) ADD_FAILURE() << log;
  host.End();
  first.End();
  second.End();
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

TEST(NetworkGame, AHostAndTwoClientsStartThe1939GameWithTheSameUnitsAndAreas) {
  const fs::path root = fs::temp_directory_path() / ("ostravo_netgame_" + std::to_string(getpid()));
  const int port = 20000 + getpid() % 20000;
  const std::string p = std::to_string(port);
  Game host("host:" + p + ":0:2:1=1,3=2", root / "host");
  ASSERT_TRUE(host.Started());
  // The clients join one after the other, so that the first is table index 1.
  std::vector<Seen> seen(3);
  auto readLines = [&](Game& g, Seen& s, const char* word) {
    for (const std::string& line : g.Lines()) {
      s.all.push_back(line);
      if (line.find(word) != std::string::npos) s.announced = true;
      const size_t at = line.find("lobby sums ");
      if (at == std::string::npos) continue;
      if (s.atStart.empty()) s.atStart = line.substr(at + 11, line.find(" phase=") - at - 11);
      s.sums = line.substr(at + 11, line.find(" phase=") - at - 11);
      ++s.reports;
      if (line.find("state=0") != std::string::npos) s.synced = true;
    }
  };
  const auto until = Clock::now() + std::chrono::seconds(kGiveUpSeconds);
  auto waitFor = [&](auto done) {
    while (!done()) {
      if (Clock::now() > until) return false;
      usleep(20000);
    }
    return true;
  };
  ASSERT_TRUE(waitFor([&] {
    readLines(host, seen[0], "lobby hosting");
    return seen[0].announced;
  })) << "the host never hosted";
  Game first("join:" + p, root / "first");
  ASSERT_TRUE(waitFor([&] {
    readLines(host, seen[0], "lobby hosting");
    readLines(first, seen[1], "lobby joined");
    return seen[1].announced;
  })) << "the first client never joined";
  Game second("join:" + p, root / "second");
  bool same = false;
  waitFor([&] {
    readLines(host, seen[0], "lobby hosting");
    readLines(first, seen[1], "lobby joined");
    readLines(second, seen[2], "lobby joined");
    if (seen[0].synced) {
      for (Seen& m : seen) {
        if (m.reportsAtSync < 0) m.reportsAtSync = m.reports;
      }
    }
    // Each machine has reported twice since the host's sync was over.
    same = seen[0].synced;
    for (const Seen& m : seen) {
      same = same && m.reportsAtSync >= 0 && m.reports >= m.reportsAtSync + 2;
      same = same && !m.atStart.empty() && m.atStart == seen[0].atStart && m.sums == seen[0].sums;
    }
    return same;
  });
  std::string log;
  for (size_t k = 0; k < seen.size(); ++k) {
    log += "machine " + std::to_string(k) + ":\n";
    for (const std::string& line : seen[k].all) log += "  " + line + "\n";
  }
  EXPECT_TRUE(seen[2].announced) << log;
  EXPECT_TRUE(same) << log;
  host.End();
  first.End();
  second.End();
  std::error_code ignored;
  fs::remove_all(root, ignored);
}

}  // namespace
