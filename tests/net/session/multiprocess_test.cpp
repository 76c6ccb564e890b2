// A host and two clients as three processes of the network peer program,
// driven over their standard input on 127.0.0.1 and ended by their pids.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// One peer process with a pipe to its input and one from its output.
class Peer {
 public:
  // The parent writes to the child's standard input through to_ and reads its standard output
  // through from_. A failed pipe call leaves pid_ at -1, so Started reports false.
  Peer() {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      execl(OSTRAVO_NETPEER, OSTRAVO_NETPEER, static_cast<char*>(nullptr));
      // Runs only when execl fails. _exit ends the forked copy without running the test program's
      // exit handlers or flushing its copied output buffers.
      _exit(127);
    }
    // The parent gives up the child's ends. If its copy of out[1] stayed open, a read of from_
    // would not see end of file after the child has gone.
    close(in[0]);
    close(out[1]);
    to_ = in[1];
    from_ = out[0];
  }
  ~Peer() { End(); }

  // Ends the process by its pid: asked to quit, then killed if it lingers.
  void End() {
    // Since pid_ turns -1 at the end, the destructor does nothing after an explicit End or Kill.
    if (pid_ <= 0) return;
    Say("quit");
    // A true result means Exited has already reaped the child, so waitpid follows only on the
    // SIGKILL path.
    if (!Exited(1500)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(to_);
    close(from_);
    pid_ = -1;
  }
  // Skips the "quit" that End sends, so the process gets no chance to take leave of the others.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(to_);
    close(from_);
    pid_ = -1;
  }
  // Tells only that the fork worked. If execl failed, this is still true and the failure shows as
  // empty replies.
  bool Started() const { return pid_ > 0; }

  void Say(const std::string& line) {
    const std::string text = line + "\n";
    if (write(to_, text.data(), text.size()) < 0) return;
  }
  // The next line within the time; empty on a time-out.
  std::string Line(int ms = 5000) {
    // One deadline covers the whole call, so output that trickles in does not extend the wait.
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        // Bytes after the newline stay in buffer_ for the next call, since one read may bring
        // several lines or part of one.
        buffer_.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return {};
      pollfd p{from_, POLLIN, 0};
      // A time-out or an interrupted poll goes back to the top, where the deadline decides whether
      // to give up.
      if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(from_, chunk, sizeof chunk);
      // End of file gives an empty string too, so callers can't tell an ended process from a slow
      // one.
      if (n <= 0) return {};
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  std::string Ask(const std::string& line, int ms = 5000) {
    Say(line);
    return Line(ms);
  }
  // The "msg" lines of a take, as {sender, type, subtype, size, sum}.
  std::vector<std::map<std::string, uint64_t>> Take(int n, int ms) {
    Say("take " + std::to_string(n) + " " + std::to_string(ms));
    std::vector<std::map<std::string, uint64_t>> out;
    for (;;) {
      // Waits two seconds beyond the time named in the command, so the peer can use up its own
      // wait and still answer.
      const std::string line = Line(ms + 2000);
      // The first line of another kind ends the list and is consumed with it; so does the empty
      // string of a time-out.
      if (line.rfind("msg ", 0) != 0) break;
      std::istringstream in(line.substr(4));
      std::map<std::string, uint64_t> fields;
      std::string field;
      while (in >> field) {
        const size_t eq = field.find('=');
        // "size=4" becomes fields["size"] = 4; a value that is not a number makes stoull throw.
        fields[field.substr(0, eq)] = std::stoull(field.substr(eq + 1));
      }
      out.push_back(fields);
    }
    return out;
  }

 private:
  bool Exited(int ms) {
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < until) {
      // WNOHANG makes waitpid return at once while the child runs. Once it returns the pid, the
      // child is reaped and its pid must not be used again.
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) return true;
      usleep(2000);
    }
    return false;
  }
  pid_t pid_ = -1;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;
};

// Adler-32 over the generated bytes (i * 31 + subtype) mod 256, so the test can check a payload
// without holding it. Subtype 1 and size 2 give the bytes 1 and 32: a goes 2, 34 and b goes 2, 36,
// so the result is 36 << 16 | 34 = 2359330.
uint32_t Sum(uint32_t subtype, size_t size) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < size; ++i) {
    a = (a + static_cast<uint8_t>(i * 31 + subtype)) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// Reads the number after the first "name=" in the line: "ok port=2600" gives 2600 for "port". A
// missing name gives 0.
uint32_t Field(const std::string& line, const std::string& name) {
  const size_t at = line.find(name + "=");
  return at == std::string::npos ? 0 : static_cast<uint32_t>(std::stoul(line.substr(at + name.size() + 1)));
}

TEST(MultiProcess, HostAndTwoClientsRelayLeaveAndEnd) {
  // Writing to a peer that has ended would otherwise kill the test program with SIGPIPE; ignored,
  // it makes write fail, and Say drops the line.
  signal(SIGPIPE, SIG_IGN);
  Peer host, anna, bert;
  ASSERT_TRUE(host.Started() && anna.Started() && bert.Started());
  const std::string hosted = host.Ask("host 0 Campaign Hostess secret");
  ASSERT_EQ(hosted.rfind("ok port=", 0), 0u) << hosted;
  const std::string port = std::to_string(Field(hosted, "port"));

  EXPECT_EQ(anna.Ask("find 127.0.0.1 " + port), "found 1 Campaign");
  // The refused join must leave Anna's search result usable, because the next join picks entry 0
  // again without a new find.
  EXPECT_EQ(anna.Ask("join 0 Anna wrong", 8000), "fail");
  const std::string annaJoin = anna.Ask("join 0 Anna secret");
  ASSERT_EQ(annaJoin.rfind("ok id=", 0), 0u) << annaJoin;
  EXPECT_EQ(bert.Ask("find 127.0.0.1 " + port), "found 1 Campaign");
  const std::string bertJoin = bert.Ask("join 0 Bert secret");
  ASSERT_EQ(bertJoin.rfind("ok id=", 0), 0u) << bertJoin;
  const uint32_t annaId = Field(annaJoin, "id");
  const uint32_t bertId = Field(bertJoin, "id");
  EXPECT_EQ(anna.Ask("wait_connected 3 3000"), "connected 3");
  EXPECT_EQ(host.Ask("wait_connected 3 3000"), "connected 3");

  // Bert speaks to all: a stream of small messages and a 3 MiB one, in order.
  for (int k = 1; k <= 40; ++k) ASSERT_EQ(bert.Ask("send all 2 " + std::to_string(k) + " 1000"), "sent");
  // Subtype 41 continues the small messages' 1 to 40, so one loop can check the order of all 41.
  ASSERT_EQ(bert.Ask("send all 53 41 3145728"), "sent");
  // Anna speaks to Bert alone.
  ASSERT_EQ(anna.Ask("send " + std::to_string(bertId) + " 43 7 4"), "sent");
  for (Peer* p : {&host, &anna}) {
    const auto got = p->Take(41, 4000);
    ASSERT_EQ(got.size(), 41u);
    for (int k = 0; k < 41; ++k) {
      const auto& m = got[static_cast<size_t>(k)];
      ASSERT_EQ(m.at("sender"), bertId);
      ASSERT_EQ(m.at("subtype"), static_cast<uint64_t>(k + 1));
      // The sum is computed from the expected subtype and the reported size, so damaged or swapped
      // payloads fail here.
      ASSERT_EQ(m.at("sum"), Sum(static_cast<uint32_t>(k + 1), m.at("size")));
    }
    EXPECT_EQ(got[40].at("size"), 3145728u);
  }
  // Bert's first message must be Anna's, which also shows that his own messages to all were not
  // queued for him.
  const auto atBert = bert.Take(1, 3000);
  ASSERT_EQ(atBert.size(), 1u);
  EXPECT_EQ(atBert[0].at("sender"), annaId);
  EXPECT_EQ(atBert[0].at("type"), 43u);

  // Anna leaves; the host removes Bert; then the host's process ends.
  EXPECT_EQ(anna.Ask("leave"), "left");
  EXPECT_EQ(bert.Ask("wait_connected 2 3000"), "connected 2");
  EXPECT_EQ(host.Ask("wait_connected 2 3000"), "connected 2");
  EXPECT_EQ(host.Ask("kick " + std::to_string(bertId)), "kicked");
  // Being removed empties Bert's whole table, his own entry included, while the host still counts
  // itself.
  EXPECT_EQ(bert.Ask("wait_connected 0 3000"), "connected 0");
  EXPECT_EQ(host.Ask("wait_connected 1 3000"), "connected 1");
  host.End();
  anna.End();
  bert.End();
}

TEST(MultiProcess, AHostThatDiesLeavesItsClientsAlone) {
  signal(SIGPIPE, SIG_IGN);
  Peer host, anna, bert;
  ASSERT_TRUE(host.Started() && anna.Started() && bert.Started());
  const std::string hosted = host.Ask("host 0 Brief Hostess");
  const std::string port = std::to_string(Field(hosted, "port"));
  ASSERT_EQ(anna.Ask("find 127.0.0.1 " + port), "found 1 Brief");
  ASSERT_EQ(anna.Ask("join 0 Anna").rfind("ok", 0), 0u);
  ASSERT_EQ(bert.Ask("find 127.0.0.1 " + port), "found 1 Brief");
  ASSERT_EQ(bert.Ask("join 0 Bert").rfind("ok", 0), 0u);
  EXPECT_EQ(anna.Ask("wait_connected 3 3000"), "connected 3");
  host.Kill();  // no goodbye: the links just break
  // The clients do not carry on with each other: without the host the count falls from 3 to 0, not
  // to 2.
  EXPECT_EQ(anna.Ask("wait_connected 0 3000"), "connected 0");
  EXPECT_EQ(bert.Ask("wait_connected 0 3000"), "connected 0");
  EXPECT_EQ(anna.Ask("send all 2 1 10"), "fail");
}

}  // namespace
