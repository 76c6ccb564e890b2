// A network peer driven over its standard input, one command a line, one
// answer a line on its standard output. The tests start several of them to
// play host and clients in separate processes.
//
//   host PORT SESSION PLAYER [PASSWORD]   -> ok port=N | fail
//   find ADDRESS PORT                      -> found N NAME...
//   join INDEX PLAYER [PASSWORD]           -> ok id=N | fail
//   send TARGET|all TYPE SUBTYPE BYTES     -> sent | fail   (payload: byte i = i*31 + SUBTYPE)
//   take N MS                              -> msg sender= type= subtype= size= sum=  ... then taken K
//   wait_connected N MS                    -> connected K
//   players                                -> player I id= connected= host= local= name= ... then players K
//   kick ID                                -> kicked
//   leave                                  -> left
//   quit                                   (exits)
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/session/net_session.h"
#include "platform/utf8.h"

namespace {

using Clock = std::chrono::steady_clock;

// main installs this as the session's transport factory. Only the two enumeration timings are set;
// the other limits keep their defaults.
std::unique_ptr<NetTransport> PeerTransport() {
  NetTransportLimits limits;
  limits.enumIntervalMs = 50;
  limits.enumWaitMs = 300;
  return CreateSocketTransport(limits);
}

// Byte i is i * 31 + subtype, cut to 8 bits. With subtype 5 the bytes start 5, 36, 67, and byte 9
// is 284 - 256 = 28. A test can rebuild the payload from size and subtype and compare checksums.
std::vector<uint8_t> Pattern(uint32_t subtype, size_t size) {
  std::vector<uint8_t> out(size);
  for (size_t i = 0; i < size; ++i) out[i] = static_cast<uint8_t>(i * 31 + subtype);
  return out;
}

// This is the Adler-32 checksum. As b adds up the running values of a, the order of the bytes
// counts too. The bytes 1, 2 give a = 4 and b = 6, so 6 * 65536 + 4 = 393220; no bytes give 1.
uint32_t Sum(const uint8_t* data, size_t size) {
  uint32_t a = 1, b = 0;
  for (size_t i = 0; i < size; ++i) {
    a = (a + data[i]) % 65521;
    b = (b + a) % 65521;
  }
  return b << 16 | a;
}

// The flush is needed because output to a pipe is normally buffered: a test waiting for its
// one-line answer would otherwise hang.
void Answer(const std::string& line) {
  std::cout << line << '\n';
  std::cout.flush();
}

// Takes the digits after the first colon of the address text; std::stoul stops at the first
// character that is no digit, so further text does no harm. Zero means no colon was found.
uint32_t HostedPort(NetSession& s) {
  char16_t text[NET_LOCAL_ADDRESS_CHARS];
  const std::string t = Utf16ToUtf8(s.ListLocalAddresses(text, NET_LOCAL_ADDRESS_CHARS, true));
  const size_t colon = t.find(':');
  return colon == std::string::npos ? 0 : static_cast<uint32_t>(std::stoul(t.substr(colon + 1)));
}

// Stops at n messages or after ms milliseconds, whichever comes first. The deadline is tested
// before each message, so ms = 0 takes none even when some are waiting.
void Take(NetSession& s, int32_t n, int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  NetReceivedMessage holder;
  int32_t taken = 0;
  while (taken < n && Clock::now() < until) {
    if (s.GetReceivedCount() == 0) {
      // Polls with a short sleep so that waiting does not use a full processor core.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    s.TakeNetMessage(&holder);
    ++taken;
    std::ostringstream line;
    line << "msg sender=" << holder.sender << " type=" << holder.type << " subtype=" << holder.subtype
         << " size=" << holder.payloadSize << " sum=" << Sum(holder.payload.get(), static_cast<size_t>(holder.payloadSize));
    Answer(line.str());
  }
  Answer("taken " + std::to_string(taken));
}

// Words are split at blanks, so a session or player name must be a single word. Missing numbers
// read as 0 and a missing password as the empty string.
void Run(NetSession& s, const std::string& text) {
  std::istringstream in(text);
  std::string command;
  in >> command;
  if (command == "host") {
    uint32_t port = 0;
    std::string session, player, password;
    in >> port >> session >> player >> password;
    const std::u16string pw = Utf8ToUtf16(password);
    // A peer left from an earlier command is used again; one is created only when the session has
    // none.
    const bool ok = (s.peer || s.CreatePeer()) &&
                    s.HostSession(Utf8ToUtf16(session).c_str(), Utf8ToUtf16(player).c_str(), port, pw.c_str());
    Answer(ok ? "ok port=" + std::to_string(HostedPort(s)) : "fail");
  } else if (command == "find") {
    std::string address;
    uint32_t port = 0;
    in >> address >> port;
    const int32_t n = (s.peer || s.CreatePeer()) ? s.EnumerateHosts(port, Utf8ToUtf16(address).c_str()) : 0;
    std::string line = "found " + std::to_string(n);
    for (int32_t i = 0; i < n; ++i) line += " " + Utf16ToUtf8(s.hosts[static_cast<size_t>(i)].sessionName);
    Answer(line);
  } else if (command == "join") {
    int32_t index = 0;
    std::string player, password;
    in >> index >> player >> password;
    const std::u16string pw = Utf8ToUtf16(password);
    // Unlike host and find, this branch creates no peer, so a find belongs before it.
    const bool ok = s.ConnectToHost(index, Utf8ToUtf16(player).c_str(), pw.c_str());
    Answer(ok ? "ok id=" + std::to_string(s.GetLocalPlayerId()) : "fail");
  } else if (command == "send") {
    std::string target;
    uint32_t type = 0, subtype = 0;
    size_t bytes = 0;
    in >> target >> type >> subtype >> bytes;
    const std::vector<uint8_t> payload = Pattern(subtype, bytes);
    const int32_t size = static_cast<int32_t>(payload.size());
    const bool ok = target == "all" ? s.SendToAll(type, subtype, payload.data(), size)
                                    : s.SendToPlayerId(static_cast<uint32_t>(std::stoul(target)), type, subtype,
                                                       payload.data(), size);
    Answer(ok ? "sent" : "fail");
  } else if (command == "take") {
    int32_t n = 0;
    int ms = 0;
    in >> n >> ms;
    Take(s, n, ms);
  } else if (command == "wait_connected") {
    int32_t n = 0;
    int ms = 0;
    in >> n >> ms;
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (s.CountConnectedPlayers() != n && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Counted again after the wait, so after a timeout the answer gives the real number, not n.
    Answer("connected " + std::to_string(s.CountConnectedPlayers()));
  } else if (command == "players") {
    const int32_t count = s.GetNetPlayerCount();
    for (int32_t i = 0; i < count; ++i) {
      NetPlayer p;
      s.GetNetPlayer(&p, i);
      Answer("player " + std::to_string(i) + " id=" + std::to_string(p.id) + " connected=" + std::to_string(p.connected) +
             " host=" + std::to_string(p.isHost) + " local=" + std::to_string(p.isLocal) +
             " name=" + Utf16ToUtf8(p.name));
    }
    Answer("players " + std::to_string(count));
  } else if (command == "kick") {
    uint32_t id = 0;
    in >> id;
    s.DestroyPeer(id);
    Answer("kicked");
  } else if (command == "leave") {
    s.CloseSession();
    Answer("left");
  } else {
    Answer("unknown " + command);
  }
}

}  // namespace

int main() {
  // Static storage keeps the session off main's stack.
  static NetSession session;
  // Must be set before the first command, since host and find may create the peer.
  session.transportFactory = PeerTransport;
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line == "quit") break;
    if (!line.empty()) Run(session, line);
  }
  // Reached by quit and by the end of the input alike, so a peer whose driver closes the pipe also
  // closes its session.
  session.CloseSession();
  return 0;
}
