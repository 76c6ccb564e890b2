// The transport over sockets: standalone Asio with one I/O thread per
// transport. Every link, timer and socket belongs to that thread; the calls
// of the session post their work to it, and the synchronous ones (host,
// search, join) wait for its answer with a time limit.
#include <ifaddrs.h>
#include <netinet/in.h>

#include <algorithm>
#include <asio.hpp>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/network/net_transport.h"
#include "platform/network/net_wire.h"
#include "platform/password_hash.h"
#include "platform/utf8.h"

namespace {

using asio::ip::tcp;
using asio::ip::udp;
using Clock = std::chrono::steady_clock;

constexpr size_t kReadChunk = 64 * 1024;
// Target 0 means everyone on the wire, so ids start at 1; the host takes it and members are
// numbered from 2.
constexpr uint32_t kHostId = 1;

// One answer that a calling thread waits for.
struct Waiter {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  int32_t result = NET_ERR_TIMED_OUT;

  // The first result wins. A Finish after a time out, or a second one from EndSearch, changes
  // nothing.
  void Finish(int32_t r) {
    std::lock_guard<std::mutex> hold(mutex);
    if (finished) return;
    finished = true;
    result = r;
    done.notify_all();
  }
  // The predicate covers both a spurious wakeup and a Finish that ran before this call. The waiter
  // is shared with the posted work, so it outlives a caller that has given up.
  int32_t Wait(uint32_t ms) {
    std::unique_lock<std::mutex> hold(mutex);
    done.wait_for(hold, std::chrono::milliseconds(ms), [this] { return finished; });
    if (!finished) {
      finished = true;  // a late answer is ignored
      result = NET_ERR_TIMED_OUT;
    }
    return result;
  }
};

std::string Narrow(const std::u16string& text) { return Utf16ToUtf8(text.c_str()); }

std::u16string Wide(const std::string& text) { return Utf8ToUtf16(text); }

// One TCP connection: a joining or joined client on the host, or the host
// link of a client.
struct Link : std::enable_shared_from_this<Link> {
  // Each connection has its own reader, since a frame may be split over several reads and its
  // first part has to stay with its link.
  Link(asio::io_context& io, uint32_t maxFrame) : socket(io), timer(io), reader(maxFrame) {}

  tcp::socket socket;
  asio::steady_timer timer;  // the handshake's limit, or the wrong password's delay
  NetFrameReader reader;
  // The front frame is the one being written. Frames are shared and constant, so one encoded
  // message can stand in the queues of many links without a copy for each.
  std::deque<std::shared_ptr<const std::vector<uint8_t>>> out;
  // Sum of the sizes in out, the frame being written included until its write completes.
  size_t outBytes = 0;
  // At most one write runs at a time, as the pieces of two overlapping async_write calls could mix
  // within the stream.
  bool writing = false;
  // At most one read runs at a time, because each read fills the same readBuffer.
  bool reading = false;
  // While set, no new read starts; the socket's buffers fill and TCP's flow control slows the
  // sender.
  bool paused = false;
  bool closed = false;
  // Looked at when a write completes and leaves the queue empty, so a link with nothing to write
  // stays open until something else drops it.
  bool closeWhenSent = false;
  bool member = false;    // host side: the handshake is done
  bool rejecting = false; // host side: waits out the wrong password's delay
  uint32_t id = 0;
  size_t unread = 0;      // bytes given to the session and not yet taken
  // Drawn anew for each accepted link, so a proof made for one connection does not fit another.
  uint8_t nonce[NET_WIRE_NONCE_BYTES] = {};
  uint8_t readBuffer[kReadChunk];
};

class SocketTransport final : public NetTransport {
 public:
  // Members are built in declaration order, so io_ exists before the sockets and timers that refer
  // to it. The work guard keeps run() from returning while nothing is pending.
  explicit SocketTransport(const NetTransportLimits& limits)
      : limits_(limits), work_(asio::make_work_guard(io_)), acceptor_(io_), udp_(io_), searchSocket_(io_),
        searchTimer_(io_) {}

  ~SocketTransport() override { Shutdown(false); }

  // The callback and its context are set before the thread starts, so the I/O thread sees both
  // without a lock.
  int32_t Initialize(NetTransportCallback callback, void* context) override {
    if (thread_.joinable() || callback == nullptr) return NET_ERR_INVALID;
    callback_ = callback;
    context_ = context;
    thread_ = std::thread([this] { io_.run(); });
    return NET_OK;
  }

  // Blocks the caller for up to 5 seconds. It must not be called from the event callback, which
  // runs on the very thread that would have to answer.
  int32_t Host(const NetHostDescription& description) override {
    if (!thread_.joinable() || role_.load() != kNone) return NET_ERR_INVALID;
    auto waiter = std::make_shared<Waiter>();
    // The description and the waiter are captured by value, since Host may time out and return
    // before this work runs.
    asio::post(io_, [this, description, waiter] { StartHosting(description, waiter); });
    return waiter->Wait(5000);
  }

  // Answers reach the session as events while this call blocks. NET_OK says that the search ran,
  // not that a host was found.
  int32_t EnumHosts(const NetAddress& host, uint32_t tries) override {
    if (!thread_.joinable() || host.port == 0 || host.port > 65535 || tries == 0) return NET_ERR_INVALID;
    if (host.hostname.empty() && !limits_.allowBroadcast) return NET_ERR_INVALID;
    auto waiter = std::make_shared<Waiter>();
    asio::post(io_, [this, host, tries, waiter] { StartSearch(host, tries, waiter); });
    // The queries are spaced by the interval and the last is followed by the longer listening
    // time. With 3 tries, an interval of 1000 ms and a final wait of 1500 ms the span is 3500 ms,
    // and the caller waits at most 6500 ms.
    const uint32_t span = (tries - 1) * limits_.enumIntervalMs + limits_.enumWaitMs;
    const int32_t result = waiter->Wait(span + 3000);
    // After a time out this stops the remaining queries; after a normal end it finds nothing left
    // to stop.
    asio::post(io_, [this] { EndSearch(); });
    return result;
  }

  // Blocks until the host has welcomed or refused this player or a limit has passed. Like Host, it
  // must not be called from the event callback.
  int32_t Connect(const NetAddress& host, const uint8_t instance[NET_GUID_BYTES], const std::u16string& playerName,
                  const std::u16string& password) override {
    if (!thread_.joinable() || role_.load() != kNone || host.port == 0 || host.port > 65535) return NET_ERR_INVALID;
    auto waiter = std::make_shared<Waiter>();
    // The identity and the key go into arrays that the posted work can capture by value, as the
    // caller's pointer need not outlive this call.
    std::array<uint8_t, NET_GUID_BYTES> wanted;
    std::memcpy(wanted.data(), instance, NET_GUID_BYTES);
    uint8_t key[32];
    NetPasswordKey(password, key);
    std::array<uint8_t, 32> keyCopy;
    std::memcpy(keyCopy.data(), key, 32);
    PlatformWipe(key, sizeof key);
    asio::post(io_, [this, host, wanted, playerName, keyCopy, waiter] {
      StartJoining(host, wanted, playerName, keyCopy, waiter);
    });
    // Longer than the link's own timer in StartJoining, so that this timer normally gives the
    // answer first. With a handshake of 5000 ms and a delay of 2000 ms the link gives up after
    // 8000 ms and this wait after 10000 ms.
    const int32_t result = waiter->Wait(limits_.handshakeMs + limits_.wrongPasswordDelayMs + 3000);
    if (result != NET_OK) asio::post(io_, [this] { AbandonJoin(); });
    return result;
  }

  // NET_OK means that the message was queued, not that it arrived. The payload is copied into the
  // frame, so the caller's buffer is free again on return.
  int32_t SendTo(uint32_t target, const void* data, size_t size) override {
    // The 5 bytes are the kind and the u32 id before the payload: with a limit of 1024 bytes the
    // largest payload is 1019.
    if (size + 5 > limits_.maxFrameBytes) return NET_ERR_TOO_LARGE;
    const int role = role_.load();
    if (role != kHosting && role != kClient) return NET_ERR_NO_CONNECTION;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      // A message to oneself is refused, and target 0 reaches everyone except the sender.
      if (target != 0 && (peers_.count(target) == 0 || target == localId_)) return NET_ERR_NO_PLAYER;
    }
    // The host sends finished MESSAGE frames that carry its own id and uses the target only to
    // choose links. A client sends DATA that carries the target, and the host turns it into a
    // MESSAGE.
    const uint8_t kind = role == kHosting ? NET_FRAME_MESSAGE : NET_FRAME_DATA;
    const uint32_t id = role == kHosting ? kHostId : target;
    auto frame = std::make_shared<const std::vector<uint8_t>>(EncodeRouted(kind, id, data, size));
    asio::post(io_, [this, target, frame] { SendFrame(target, frame); });
    return NET_OK;
  }

  // Hands out a copy made under the lock, so later changes to the member do not show in it. It may
  // be called from the event callback, as events are raised without the lock held.
  int32_t GetPeerInfo(uint32_t id, NetPeerInfo* out) override {
    std::lock_guard<std::mutex> hold(mutex_);
    auto it = peers_.find(id);
    if (it == peers_.end()) return NET_ERR_NO_PLAYER;
    *out = it->second;
    return NET_OK;
  }

  // Lists IPv4 addresses only, each with the port of the hosted session, or port 0 when nothing is
  // hosted.
  int32_t GetLocalAddresses(std::vector<NetAddress>* out) override {
    out->clear();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NET_ERR_GENERIC;
    const uint32_t port = listenPort_.load();
    std::vector<NetAddress> loopback;
    for (ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
      // An interface without an address has a null ifa_addr.
      if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET) continue;
      asio::ip::address_v4::bytes_type bytes;
      // sin_addr is already in network byte order, which is also the order of bytes_type, so no
      // swap is needed.
      std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr, bytes.size());
      const asio::ip::address_v4 v4(bytes);
      NetAddress entry{Wide(v4.to_string()), port};
      (v4.is_loopback() ? loopback : *out).push_back(entry);
    }
    freeifaddrs(list);
    // Loopback is offered only when the machine has no other IPv4 address.
    if (out->empty()) *out = loopback;
    return NET_OK;
  }

  // For the host only, and not for its own player. The removed member just sees its connection
  // close, while the others get a LEFT frame through Drop.
  int32_t DestroyPeer(uint32_t id) override {
    if (role_.load() != kHosting || id == kHostId) return NET_ERR_INVALID;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      if (peers_.count(id) == 0) return NET_ERR_NO_PLAYER;
    }
    asio::post(io_, [this, id] {
      // The loop runs over a copy because Drop erases from links_.
      for (const auto& link : std::vector<std::shared_ptr<Link>>(links_)) {
        if (link->member && link->id == id) Drop(link);
      }
    });
    return NET_OK;
  }

  void Terminate() override { Shutdown(true); }
  void Close() override { Shutdown(false); }

  // Gives back the payload bytes counted by DeliverLocally. On a client all senders count against
  // the one link to the host. With a pause limit of 1000 and 1200 bytes unread, consuming 300
  // leaves 900 and reading resumes.
  void MessageConsumed(uint32_t sender, size_t size) override {
    asio::post(io_, [this, sender, size] {
      std::shared_ptr<Link> link = role_.load() == kHosting ? MemberLink(sender) : hostLink_;
      if (!link) return;
      // Stops at 0, since an unsigned subtraction would wrap to a huge count and leave the link
      // paused.
      link->unread = link->unread > size ? link->unread - size : 0;
      if (link->paused && link->unread < limits_.inboundPauseBytes) {
        link->paused = false;
        Read(link);
      }
    });
  }

 private:
  // A host goes from kNone to kHosting and stays there until Shutdown. A client goes from kNone to
  // kJoining to kClient, and back to kNone when its link is lost.
  enum { kNone = 0, kHosting = 1, kJoining = 2, kClient = 3 };

  // Events to the session, on this thread; none after shutdown began.
  void Raise(uint32_t eventId, const void* event) {
    // The callback runs synchronously, so whatever an event points to needs to live only until it
    // returns.
    if (!stopping_.load()) callback_(context_, eventId, event);
  }
  void RaiseCreate(uint32_t id) {
    NetCreatePlayerEvent e{id};
    Raise(NET_EVENT_CREATE_PLAYER, &e);
  }
  // The entry is erased after the event, so the callback can still ask GetPeerInfo about the
  // player who leaves. The lock is taken only afterwards, or that question would deadlock.
  void RaiseDestroy(uint32_t id) {
    NetDestroyPlayerEvent e{id};
    Raise(NET_EVENT_DESTROY_PLAYER, &e);
    std::lock_guard<std::mutex> hold(mutex_);
    peers_.erase(id);
  }
  // Must come before RaiseCreate, so that the callback finds the player it is told about.
  void Remember(uint32_t id, uint32_t flags, const std::u16string& name) {
    std::lock_guard<std::mutex> hold(mutex_);
    peers_[id] = NetPeerInfo{flags, name.substr(0, NET_WIRE_NAME_CHARS)};
  }

  std::shared_ptr<Link> MemberLink(uint32_t id) {
    for (const auto& link : links_) {
      if (link->member && link->id == id) return link;
    }
    return nullptr;
  }

  // ---- Writing -----------------------------------------------------------

  void Queue(const std::shared_ptr<Link>& link, std::shared_ptr<const std::vector<uint8_t>> frame) {
    // Callers walk copies of links_, and queueing to one link can drop another, so a closed link
    // can still turn up here.
    if (link->closed) return;
    link->outBytes += frame->size();
    link->out.push_back(std::move(frame));
    // The frame is counted before the test. With a limit of 1000 bytes and 900 waiting, a frame of
    // 200 makes 1100 and drops the link.
    if (link->outBytes > limits_.outboundDropBytes) {
      // A peer that does not read is lost rather than held in memory.
      Drop(link);
      return;
    }
    Write(link);
  }

  // Starts a write if none is running; each completion calls it again, so the queue drains one
  // frame at a time and in order.
  void Write(const std::shared_ptr<Link>& link) {
    if (link->writing || link->closed || link->out.empty()) return;
    link->writing = true;
    // The handler holds its own reference to the frame, because Drop may clear the queue while the
    // socket still uses the bytes.
    auto frame = link->out.front();
    asio::async_write(link->socket, asio::buffer(*frame), [this, link, frame](const asio::error_code& error, size_t) {
      link->writing = false;
      // Drop has already emptied the queue and reset its count, so neither may be touched after a
      // close.
      if (link->closed) return;
      if (error) {
        Drop(link);
        return;
      }
      link->outBytes -= frame->size();
      link->out.pop_front();
      if (link->out.empty() && link->closeWhenSent) {
        Drop(link);
        return;
      }
      Write(link);
    });
  }

  // Runs later than the check in SendTo, so the role and the members are looked up again. A target
  // that left in between gets nothing.
  void SendFrame(uint32_t target, const std::shared_ptr<const std::vector<uint8_t>>& frame) {
    if (role_.load() == kHosting) {
      for (const auto& link : std::vector<std::shared_ptr<Link>>(links_)) {
        if (link->member && (target == 0 || link->id == target)) Queue(link, frame);
      }
    } else if (hostLink_ && role_.load() == kClient) {
      Queue(hostLink_, frame);
    }
  }

  // ---- Reading -----------------------------------------------------------

  void Read(const std::shared_ptr<Link>& link) {
    // These guards let Read be called at any time: it does nothing while a read is running or the
    // link is closed or paused.
    if (link->reading || link->closed || link->paused) return;
    link->reading = true;
    link->socket.async_read_some(asio::buffer(link->readBuffer, kReadChunk),
                                 [this, link](const asio::error_code& error, size_t n) {
                                   link->reading = false;
                                   if (link->closed) return;
                                   // An orderly close by the peer also arrives as an error (end of
                                   // file), so both kinds of ending go through Drop.
                                   if (error || !link->reader.Feed(link->readBuffer, n)) {
                                     Drop(link);
                                     return;
                                   }
                                   const uint8_t* body = nullptr;
                                   size_t size = 0;
                                   // Handling a frame can close this very link, for example when a
                                   // reply overfills its queue, so closed is tested before each
                                   // further frame. The body is a view into the reader, valid only
                                   // for this round.
                                   while (!link->closed && link->reader.Next(&body, &size)) {
                                     if (!OnFrame(link, body, size)) {
                                       Drop(link);
                                       return;
                                     }
                                   }
                                   // Tested only after all whole frames of the read were
                                   // delivered, so unread may pass the limit. The Read below then
                                   // returns at once, and MessageConsumed starts it again.
                                   if (link->unread >= limits_.inboundPauseBytes) link->paused = true;
                                   Read(link);
                                 });
  }

  // Returning false tells Read to drop the link.
  bool OnFrame(const std::shared_ptr<Link>& link, const uint8_t* body, size_t size) {
    if (role_.load() == kHosting) return OnHostFrame(link, body, size);
    return OnClientFrame(link, body, size);
  }

  // Gives a payload to the session, counting it against its sender's link.
  void DeliverLocally(const std::shared_ptr<Link>& link, uint32_t sender, const uint8_t* data, size_t size) {
    // Counted before the event is raised, so the session may call MessageConsumed from within the
    // callback.
    link->unread += size;
    NetReceiveEvent e{sender, data, size};
    Raise(NET_EVENT_RECEIVE, &e);
  }

  // ---- Closing -----------------------------------------------------------

  void Drop(const std::shared_ptr<Link>& link) {
    // Queueing LEFT frames below can drop further links and lead back here, so a second call for
    // the same link must do nothing.
    if (link->closed) return;
    link->closed = true;
    asio::error_code ignored;
    link->timer.cancel();
    link->socket.shutdown(tcp::socket::shutdown_both, ignored);
    link->socket.close(ignored);
    link->out.clear();
    link->outBytes = 0;
    if (role_.load() == kHosting) {
      // The link leaves the list before the events go out, so it no longer counts as a member and
      // gets no LEFT of its own. Callers must not pass an element of links_ itself, as erasing
      // moves or destroys it.
      std::erase(links_, link);
      if (link->member) {
        // Links that never finished the handshake vanish silently, as no one was told of them.
        RaiseDestroy(link->id);
        auto left = std::make_shared<const std::vector<uint8_t>>(EncodeLeft(link->id));
        for (const auto& other : std::vector<std::shared_ptr<Link>>(links_)) {
          if (other->member) Queue(other, left);
        }
      }
    } else if (link == hostLink_) {
      // The argument may be hostLink_ itself, which LoseHost resets, so link must not be used
      // after this call.
      LoseHost();
    }
  }

  // The host link is gone: every member of the session leaves, this machine last.
  void LoseHost() {
    // Read before the role is reset, since a join that failed has raised no create events and so
    // must raise no destroy events.
    const bool wasMember = role_.load() == kClient;
    hostLink_.reset();
    role_ = kNone;
    // The role is already kNone here, so a caller woken by this answer can try to join again at
    // once.
    if (joinWaiter_) FinishJoin(joinFailure_);
    if (!wasMember) return;
    for (uint32_t id : memberOrder_) {
      if (id != localId_) RaiseDestroy(id);
    }
    RaiseDestroy(localId_);
    memberOrder_.clear();
  }

  // Works in two steps: the first stops new connections, queues the ending and lets data drain,
  // the second closes everything and stops the thread. It must not run on the I/O thread, which it
  // joins. A second call returns at once.
  void Shutdown(bool endForAll) {
    if (!thread_.joinable()) return;
    asio::post(io_, [this, endForAll] {
      asio::error_code ignored;
      acceptor_.close(ignored);
      udp_.close(ignored);
      // END is queued behind the data already waiting, so members receive that first.
      if (endForAll && role_.load() == kHosting) {
        auto end = std::make_shared<const std::vector<uint8_t>>(EncodeEnd());
        for (const auto& link : std::vector<std::shared_ptr<Link>>(links_)) {
          if (link->member) Queue(link, end);
        }
      }
      stopping_ = true;
      for (const auto& link : links_) link->closeWhenSent = true;
      if (hostLink_) hostLink_->closeWhenSent = true;
      Lingering();
    });
    // Queued data goes out within the linger time; then everything closes.
    const auto until = Clock::now() + std::chrono::milliseconds(limits_.lingerMs);
    while (Clock::now() < until && !flushed_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Closes whatever did not drain in time. stop() makes run() return after this handler, which
    // lets the join below finish.
    asio::post(io_, [this] {
      stopping_ = true;
      for (const auto& link : std::vector<std::shared_ptr<Link>>(links_)) Drop(link);
      if (hostLink_) Drop(hostLink_);
      EndSearch();
      work_.reset();
      io_.stop();
    });
    thread_.join();
    role_ = kNone;
    listenPort_ = 0;
    std::lock_guard<std::mutex> hold(mutex_);
    peers_.clear();
  }

  // Marks the transport flushed once no link has data left to write.
  void Lingering() {
    bool pending = false;
    // An empty queue means that the system has taken the bytes, not that the peer has read them.
    for (const auto& link : links_) pending = pending || (!link->closed && !link->out.empty());
    if (hostLink_ && !hostLink_->closed && !hostLink_->out.empty()) pending = true;
    if (!pending) {
      flushed_ = true;
      return;
    }
    // The handler holds the timer, which would otherwise be destroyed, and its wait cancelled, on
    // leaving this function.
    auto timer = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(2));
    timer->async_wait([this, timer](const asio::error_code&) { Lingering(); });
  }

  // ---- Hosting -----------------------------------------------------------

  void StartHosting(const NetHostDescription& d, const std::shared_ptr<Waiter>& waiter) {
    asio::error_code error;
    // Port 0 lets the system choose; the port really bound is read back below. Each step runs only
    // if those before it succeeded, so error keeps the first failure.
    const tcp::endpoint where(asio::ip::address_v4::any(), static_cast<uint16_t>(d.port));
    acceptor_.open(where.protocol(), error);
    // Lets a new session bind a port on which closed connections still linger.
    if (!error) acceptor_.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor_.bind(where, error);
    if (!error) acceptor_.listen(asio::socket_base::max_listen_connections, error);
    uint16_t port = 0;
    if (!error) port = acceptor_.local_endpoint(error).port();
    if (!error) udp_.open(udp::v4(), error);
    if (!error) udp_.set_option(udp::socket::reuse_address(true), error);
    // UDP takes the same port number as TCP, so a search needs to know only the session's port.
    if (!error) udp_.bind(udp::endpoint(asio::ip::address_v4::any(), port), error);
    // Every hosting draws a fresh instance id, by which a client can tell this session from an
    // earlier one at the same address.
    if (error || !PlatformRandomBytes(instance_, sizeof instance_)) {
      asio::error_code ignored;
      acceptor_.close(ignored);
      udp_.close(ignored);
      waiter->Finish(NET_ERR_ADDRESS);
      return;
    }
    sessionName_ = d.sessionName.substr(0, NET_WIRE_NAME_CHARS);
    hasPassword_ = !d.password.empty();
    NetPasswordKey(d.password, key_);
    listenPort_ = port;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      localId_ = kHostId;
    }
    nextId_ = kHostId + 1;
    // The role is set and the host remembered before the create event, so the callback can already
    // send and ask for player information.
    role_ = kHosting;
    Remember(kHostId, NET_PLAYER_HOST | NET_PLAYER_LOCAL, d.playerName);
    memberOrder_ = {kHostId};
    RaiseCreate(kHostId);
    Accept();
    ReceiveQuery();
    // Comes last, so a caller that gets NET_OK has already been sent the host's create event.
    waiter->Finish(NET_OK);
  }

  void Accept() {
    auto link = std::make_shared<Link>(io_, limits_.maxFrameBytes);
    acceptor_.async_accept(link->socket, [this, link](const asio::error_code& error) {
      if (error) {
        // Closing the acceptor ends the loop; after other errors it goes on accepting.
        if (error != asio::error::operation_aborted && acceptor_.is_open()) Accept();
        return;
      }
      OnAccepted(link);
      Accept();
    });
  }

  // Starts at 1 for the host, which has no link of its own.
  size_t Members() const {
    size_t n = 1;
    for (const auto& link : links_) n += link->member ? 1 : 0;
    return n;
  }
  // Refused links still waiting for their answer to go out count too, so a wrong password keeps
  // its place here during the delay.
  size_t Pending() const {
    size_t n = 0;
    for (const auto& link : links_) n += link->member ? 0 : 1;
    return n;
  }

  void OnAccepted(const std::shared_ptr<Link>& link) {
    asio::error_code ignored;
    // Switches off Nagle's algorithm, so small frames are not held back to be joined with later
    // ones.
    link->socket.set_option(tcp::no_delay(true), ignored);
    // Over the limit the connection is closed without an answer. It is not in links_ yet, so Drop
    // is not needed.
    if (stopping_.load() || Pending() >= limits_.maxPendingHandshakes) {
      link->socket.close(ignored);
      return;
    }
    links_.push_back(link);
    // With maxMembers at 7, the host and six members fill the session and the next connection is
    // refused before any challenge.
    if (Members() >= limits_.maxMembers) {
      Reject(link, NET_REJECT_FULL);
      return;
    }
    NetWireChallenge challenge{};
    std::memcpy(challenge.instance, instance_, NET_GUID_BYTES);
    if (!PlatformRandomBytes(link->nonce, NET_WIRE_NONCE_BYTES)) {
      Drop(link);
      return;
    }
    std::memcpy(challenge.nonce, link->nonce, NET_WIRE_NONCE_BYTES);
    link->timer.expires_after(std::chrono::milliseconds(limits_.handshakeMs));
    link->timer.async_wait([this, link](const asio::error_code& error) {
      // Cancelling cannot recall a handler that is already queued without an error, so the link's
      // state is checked as well.
      if (!error && !link->member && !link->rejecting) Drop(link);
    });
    Queue(link, std::make_shared<const std::vector<uint8_t>>(EncodeChallenge(challenge)));
    Read(link);
  }

  // The link closes once the write of the answer completes; until then OnHostFrame ignores what
  // the peer still sends.
  void Reject(const std::shared_ptr<Link>& link, uint8_t reason) {
    link->closeWhenSent = true;
    Queue(link, std::make_shared<const std::vector<uint8_t>>(EncodeReject(reason)));
  }

  // Until admission a link may send only JOIN, afterwards only DATA. Anything else returns false
  // and costs it the connection. The reader refuses frames of length 0, so body[0] exists.
  bool OnHostFrame(const std::shared_ptr<Link>& link, const uint8_t* body, size_t size) {
    if (link->closeWhenSent) return true;  // refused: only the answer is still to go
    if (link->member) {
      uint32_t target = 0;
      const uint8_t* payload = nullptr;
      size_t payloadSize = 0;
      if (body[0] != NET_FRAME_DATA || !DecodeRouted(body, size, &target, &payload, &payloadSize)) return false;
      RelayFromMember(link, target, payload, payloadSize);
      return true;
    }
    NetWireJoin join;
    if (link->rejecting || !DecodeJoin(body, size, &join)) return false;
    // A client may still hold the identity of an earlier session at this address.
    if (std::memcmp(join.instance, instance_, NET_GUID_BYTES) != 0) {
      Reject(link, NET_REJECT_WRONG_SESSION);
      return true;
    }
    if (hasPassword_) {
      uint8_t expected[NET_WIRE_PROOF_BYTES];
      // The expected proof uses this link's own nonce, the one sent in its challenge.
      NetJoinProof(key_, instance_, link->nonce, expected);
      if (!PlatformBytesEqual(expected, join.proof, NET_WIRE_PROOF_BYTES)) {
        // A wrong password is answered only after a delay, the slot held meanwhile.
        link->rejecting = true;
        // The same timer now measures the delay. The rejecting flag keeps a late handler of the
        // handshake limit from dropping the link.
        link->timer.cancel();
        link->timer.expires_after(std::chrono::milliseconds(limits_.wrongPasswordDelayMs));
        link->timer.async_wait([this, link](const asio::error_code& error) {
          if (!error && !link->closed) Reject(link, NET_REJECT_PASSWORD);
        });
        return true;
      }
    }
    // Checked again because several handshakes can be under way at once. With one place left, two
    // links may both have passed the test in OnAccepted; the first to join gets the place and the
    // second is refused here.
    if (Members() >= limits_.maxMembers) {
      Reject(link, NET_REJECT_FULL);
      return true;
    }
    Admit(link, join.name);
    return true;
  }

  void Admit(const std::shared_ptr<Link>& link, const std::u16string& name) {
    link->timer.cancel();
    // Ids only count up while hosting, so a newcomer does not inherit the id of someone who left.
    link->id = nextId_++;
    // Built before the newcomer is remembered, so it is not in its own list; the client adds
    // itself on the welcome.
    NetWireWelcome welcome;
    welcome.yourId = link->id;
    welcome.hostId = kHostId;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      for (uint32_t id : memberOrder_) {
        const NetPeerInfo& info = peers_[id];
        welcome.members.push_back(NetWireMember{id, static_cast<uint8_t>(id == kHostId ? NET_PLAYER_HOST : 0), info.name});
      }
    }
    Remember(link->id, 0, name);
    memberOrder_.push_back(link->id);
    Queue(link, std::make_shared<const std::vector<uint8_t>>(EncodeWelcome(welcome)));
    // Everyone hears of the newcomer before anything it sends is relayed.
    auto joined = std::make_shared<const std::vector<uint8_t>>(EncodeJoined(NetWireMember{link->id, 0, name}));
    for (const auto& other : std::vector<std::shared_ptr<Link>>(links_)) {
      if (other->member) Queue(other, joined);
    }
    // Set only after WELCOME is queued, so no relayed message can get ahead of it and the loop
    // above does not send the newcomer its own JOINED.
    link->member = true;
    RaiseCreate(link->id);
  }

  // The sender is stamped from the link, so a member cannot speak under another's id. From member
  // 2, target 0 reaches the host and every member but 2, target 1 only the host, and target 3 only
  // member 3.
  void RelayFromMember(const std::shared_ptr<Link>& from, uint32_t target, const uint8_t* payload, size_t size) {
    if (target == 0 || target == kHostId) DeliverLocally(from, from->id, payload, size);
    if (target == kHostId) return;
    // Encoded once and shared by all the queues it goes into.
    auto frame = std::make_shared<const std::vector<uint8_t>>(EncodeRouted(NET_FRAME_MESSAGE, from->id, payload, size));
    for (const auto& link : std::vector<std::shared_ptr<Link>>(links_)) {
      if (link->member && link != from && (target == 0 || link->id == target)) Queue(link, frame);
    }
  }

  // ---- Answering searches ------------------------------------------------

  void ReceiveQuery() {
    // The next receive starts only after this datagram is handled, as datagram_ and queryFrom_ are
    // used again each time.
    udp_.async_receive_from(asio::buffer(datagram_), queryFrom_, [this](const asio::error_code& error, size_t n) {
      if (error) {
        if (error != asio::error::operation_aborted && udp_.is_open()) ReceiveQuery();
        return;
      }
      uint32_t nonce = 0;
      if (DecodeQuery(datagram_.data(), n, &nonce) && AnswerAllowed(queryFrom_.address())) {
        NetWireAnswer answer{};
        answer.nonce = nonce;
        std::memcpy(answer.instance, instance_, NET_GUID_BYTES);
        answer.port = static_cast<uint16_t>(listenPort_.load());
        answer.name = sessionName_;
        // The handler owns the bytes until the send completes.
        auto bytes = std::make_shared<std::vector<uint8_t>>(EncodeAnswer(answer));
        udp_.async_send_to(asio::buffer(*bytes), queryFrom_, [bytes](const asio::error_code&, size_t) {});
      }
      ReceiveQuery();
    });
  }

  // At most enumAnswersPerSecond answers a second to one address.
  bool AnswerAllowed(const asio::ip::address& from) {
    const auto now = Clock::now();
    // Bounds the memory that many different sender addresses could take; clearing also restarts
    // all running counts.
    if (answerCounts_.size() > 1024) answerCounts_.clear();
    auto& [since, count] = answerCounts_[from.to_string()];
    // The window opens with an address's first query. With a limit of 2, queries at 0, 0.3 and 0.6
    // seconds get two answers, and one at 1.1 seconds opens a new window.
    if (now - since > std::chrono::seconds(1)) {
      since = now;
      count = 0;
    }
    return ++count <= limits_.enumAnswersPerSecond;
  }

  // ---- Searching ---------------------------------------------------------

  void StartSearch(const NetAddress& host, uint32_t tries, const std::shared_ptr<Waiter>& waiter) {
    // A search still running ends first and its caller is released with NET_OK, since the socket,
    // timer and nonce exist only once.
    EndSearch();
    asio::error_code error;
    udp::endpoint target;
    if (host.hostname.empty()) {
      target = udp::endpoint(asio::ip::address_v4::broadcast(), static_cast<uint16_t>(host.port));
    } else {
      udp::resolver resolver(io_);
      auto found = resolver.resolve(udp::v4(), Narrow(host.hostname), std::to_string(host.port), error);
      if (error || found.empty()) {
        waiter->Finish(NET_ERR_ADDRESS);
        return;
      }
      target = *found.begin();
    }
    searchSocket_.open(udp::v4(), error);
    // The system refuses to send to a broadcast address unless this option is set.
    if (!error && host.hostname.empty()) searchSocket_.set_option(asio::socket_base::broadcast(true), error);
    if (error) {
      waiter->Finish(NET_ERR_ADDRESS);
      return;
    }
    PlatformRandomBytes(reinterpret_cast<uint8_t*>(&searchNonce_), sizeof searchNonce_);
    searchTarget_ = target;
    searchWaiter_ = waiter;
    searchQueries_ = tries;
    SendQuery();
    ReceiveAnswer();
  }

  // Sends one query and sets the timer for the next step. With 3 tries the count goes to 2 and 1,
  // each followed by the interval, then to 0, followed by the final wait and the end of the
  // search.
  void SendQuery() {
    if (!searchSocket_.is_open()) return;
    auto bytes = std::make_shared<std::vector<uint8_t>>(EncodeQuery(searchNonce_));
    searchSocket_.async_send_to(asio::buffer(*bytes), searchTarget_, [bytes](const asio::error_code&, size_t) {});
    --searchQueries_;
    const uint32_t wait = searchQueries_ > 0 ? limits_.enumIntervalMs : limits_.enumWaitMs;
    searchTimer_.expires_after(std::chrono::milliseconds(wait));
    searchTimer_.async_wait([this](const asio::error_code& error) {
      if (error) return;
      if (searchQueries_ > 0) {
        SendQuery();
        return;
      }
      if (searchWaiter_) searchWaiter_->Finish(NET_OK);
      EndSearch();
    });
  }

  void ReceiveAnswer() {
    searchSocket_.async_receive_from(asio::buffer(answerDatagram_), answerFrom_,
                                     [this](const asio::error_code& error, size_t n) {
                                       // EndSearch closes the socket, which ends this loop with an
                                       // error.
                                       if (error) return;
                                       NetWireAnswer answer{};
                                       // The nonce ties an answer to the present search; a late
                                       // answer to an earlier one is passed over.
                                       if (DecodeAnswer(answerDatagram_.data(), n, &answer) &&
                                           answer.nonce == searchNonce_) {
                                         NetEnumHostsResponseEvent e{};
                                         // Points into the local answer, so the session must copy
                                         // the name before its callback returns. A host that
                                         // answers several queries is reported once for each
                                         // answer.
                                         e.sessionName = answer.name.data();
                                         e.sessionNameLength = answer.name.size();
                                         std::memcpy(e.instance, answer.instance, NET_GUID_BYTES);
                                         // The address is the one the datagram came from, while
                                         // the port is the TCP port named in the answer.
                                         e.sender = NetAddress{Wide(answerFrom_.address().to_string()), answer.port};
                                         Raise(NET_EVENT_ENUM_HOSTS_RESPONSE, &e);
                                       }
                                       ReceiveAnswer();
                                     });
  }

  // Can be called at any time, also with no search running. Closing the socket also ends the
  // pending receive.
  void EndSearch() {
    asio::error_code ignored;
    searchTimer_.cancel();
    searchSocket_.close(ignored);
    if (searchWaiter_) searchWaiter_->Finish(NET_OK);
    searchWaiter_.reset();
  }

  // ---- Joining -----------------------------------------------------------

  void StartJoining(const NetAddress& host, const std::array<uint8_t, NET_GUID_BYTES>& wanted,
                    const std::u16string& name, const std::array<uint8_t, 32>& key,
                    const std::shared_ptr<Waiter>& waiter) {
    // Checked again on this thread, because work posted earlier may have taken the role since
    // Connect looked.
    if (role_.load() != kNone) {
      waiter->Finish(NET_ERR_INVALID);
      return;
    }
    asio::error_code error;
    tcp::resolver resolver(io_);
    auto found = resolver.resolve(tcp::v4(), Narrow(host.hostname), std::to_string(host.port), error);
    if (error || found.empty()) {
      waiter->Finish(NET_ERR_ADDRESS);
      return;
    }
    auto link = std::make_shared<Link>(io_, limits_.maxFrameBytes);
    hostLink_ = link;
    // Link, role and waiter are set before connecting, so any failure from here on goes through
    // Drop and LoseHost and answers the caller.
    role_ = kJoining;
    joinWaiter_ = waiter;
    joinFailure_ = NET_ERR_NO_CONNECTION;
    joinName_ = name;
    joinInstance_ = wanted;
    joinKey_ = key;
    // Allows for the host's handshake limit and its delay after a wrong password, so that the
    // refusal can still arrive.
    link->timer.expires_after(std::chrono::milliseconds(limits_.handshakeMs + limits_.wrongPasswordDelayMs + 1000));
    link->timer.async_wait([this, link](const asio::error_code& e) {
      if (!e && role_.load() == kJoining && link == hostLink_) Drop(link);
    });
    asio::async_connect(link->socket, found, [this, link](const asio::error_code& e, const tcp::endpoint&) {
      if (link->closed) return;
      if (e) {
        Drop(link);
        return;
      }
      asio::error_code ignored;
      link->socket.set_option(tcp::no_delay(true), ignored);
      // The client sends nothing yet; the host opens the handshake with its challenge.
      Read(link);
    });
  }

  void AbandonJoin() {
    if (role_.load() == kJoining && hostLink_) Drop(hostLink_);
  }

  // Ends a join of either outcome. The key has served its purpose once the proof was sent or the
  // join failed, so it is wiped here.
  void FinishJoin(int32_t result) {
    if (joinWaiter_) joinWaiter_->Finish(result);
    joinWaiter_.reset();
    PlatformWipe(joinKey_.data(), joinKey_.size());
  }

  // Returning false drops the host link, and with it LoseHost ends the whole session on this
  // machine.
  bool OnClientFrame(const std::shared_ptr<Link>& link, const uint8_t* body, size_t size) {
    if (link != hostLink_) return false;
    if (role_.load() == kJoining) return OnJoiningFrame(link, body, size);
    switch (body[0]) {
      case NET_FRAME_MESSAGE: {
        uint32_t sender = 0;
        const uint8_t* payload = nullptr;
        size_t payloadSize = 0;
        if (!DecodeRouted(body, size, &sender, &payload, &payloadSize)) return false;
        DeliverLocally(link, sender, payload, payloadSize);
        return true;
      }
      case NET_FRAME_JOINED: {
        NetWireMember m;
        if (!DecodeJoined(body, size, &m) || m.id == localId_ || m.id == kHostId) return false;
        // A host cannot make a session larger than seven machines, nor announce a member twice.
        if (memberOrder_.size() >= limits_.maxMembers) return false;
        if (std::find(memberOrder_.begin(), memberOrder_.end(), m.id) != memberOrder_.end()) return false;
        Remember(m.id, 0, m.name);
        memberOrder_.push_back(m.id);
        RaiseCreate(m.id);
        return true;
      }
      case NET_FRAME_LEFT: {
        uint32_t id = 0;
        if (!DecodeLeft(body, size, &id) || id == localId_) return false;
        // Removed from the order first, so that LoseHost does not report the same player as
        // leaving again.
        std::erase(memberOrder_, id);
        RaiseDestroy(id);
        return true;
      }
      case NET_FRAME_END:
        return false;  // the host ended the session: the link closes and everyone leaves
      default:
        return false;
    }
  }

  // Expects CHALLENGE, which it answers with JOIN, and then WELCOME or REJECT. Returning false
  // ends the join with joinFailure_.
  bool OnJoiningFrame(const std::shared_ptr<Link>& link, const uint8_t* body, size_t size) {
    if (body[0] == NET_FRAME_CHALLENGE) {
      NetWireChallenge challenge;
      if (!DecodeChallenge(body, size, &challenge)) return false;
      // Another session now answers at this address, so the join ends before any proof is sent.
      if (std::memcmp(challenge.instance, joinInstance_.data(), NET_GUID_BYTES) != 0) return false;
      NetWireJoin join{};
      std::memcpy(join.instance, challenge.instance, NET_GUID_BYTES);
      NetJoinProof(joinKey_.data(), challenge.instance, challenge.nonce, join.proof);
      join.name = joinName_;
      Queue(link, std::make_shared<const std::vector<uint8_t>>(EncodeJoin(join)));
      return true;
    }
    if (body[0] == NET_FRAME_REJECT) {
      uint8_t reason = 0;
      DecodeReject(body, size, &reason);
      // The link closes at once, so that the answer finds this transport free again.
      joinFailure_ = reason == NET_REJECT_PASSWORD ? NET_ERR_PASSWORD
                     : reason == NET_REJECT_FULL   ? NET_ERR_SESSION_FULL
                                                   : NET_ERR_NO_CONNECTION;
      return false;
    }
    NetWireWelcome welcome;
    if (body[0] != NET_FRAME_WELCOME || !DecodeWelcome(body, size, limits_.maxMembers, &welcome)) return false;
    link->timer.cancel();
    {
      std::lock_guard<std::mutex> hold(mutex_);
      localId_ = welcome.yourId;
    }
    // The role changes before the create events, so the callback can already send.
    role_ = kClient;
    memberOrder_.clear();
    for (const NetWireMember& m : welcome.members) {
      Remember(m.id, m.id == welcome.hostId ? NET_PLAYER_HOST : 0, m.name);
      memberOrder_.push_back(m.id);
    }
    // The welcome does not list this player, so it is added last. If the welcome lists 1 and 2 and
    // gives id 3, the create events come for 1, 2 and 3, all before Connect returns.
    Remember(localId_, NET_PLAYER_LOCAL, joinName_);
    memberOrder_.push_back(localId_);
    for (uint32_t id : memberOrder_) RaiseCreate(id);
    FinishJoin(NET_OK);
    return true;
  }

  NetTransportLimits limits_;
  // Declared ahead of the sockets and timers, so it is destroyed after them.
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
  NetTransportCallback callback_ = nullptr;
  void* context_ = nullptr;
  // Changed on the I/O thread, or by Shutdown once that thread has ended; the calling threads only
  // read it.
  std::atomic<int> role_{kNone};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> flushed_{false};
  std::atomic<uint32_t> listenPort_{0};

  std::mutex mutex_;  // guards peers_ and localId_ for the calling threads
  std::map<uint32_t, NetPeerInfo> peers_;
  // Written under the lock on the I/O thread, which may therefore read it without the lock; other
  // threads must take it.
  uint32_t localId_ = 0;
  std::vector<uint32_t> memberOrder_;  // the host first, then in join order

  // Hosting.
  tcp::acceptor acceptor_;
  udp::socket udp_;
  // On the host, every accepted link that is not closed, whether still in the handshake or already
  // a member.
  std::vector<std::shared_ptr<Link>> links_;
  uint32_t nextId_ = kHostId + 1;
  uint8_t instance_[NET_GUID_BYTES] = {};
  uint8_t key_[32] = {};
  bool hasPassword_ = false;
  std::u16string sessionName_;
  std::array<uint8_t, NET_WIRE_MAX_DATAGRAM> datagram_{};
  udp::endpoint queryFrom_;
  std::map<std::string, std::pair<Clock::time_point, uint32_t>> answerCounts_;

  // Searching.
  udp::socket searchSocket_;
  asio::steady_timer searchTimer_;
  udp::endpoint searchTarget_;
  udp::endpoint answerFrom_;
  std::array<uint8_t, NET_WIRE_MAX_DATAGRAM> answerDatagram_{};
  uint32_t searchNonce_ = 0;
  uint32_t searchQueries_ = 0;
  std::shared_ptr<Waiter> searchWaiter_;

  // Joining and the client's link.
  std::shared_ptr<Link> hostLink_;
  std::shared_ptr<Waiter> joinWaiter_;
  int32_t joinFailure_ = NET_ERR_NO_CONNECTION;  // what a join that ends without a welcome answers
  std::u16string joinName_;
  std::array<uint8_t, NET_GUID_BYTES> joinInstance_{};
  std::array<uint8_t, 32> joinKey_{};
};

}  // namespace

// No thread runs until Initialize is called, and the calls that need one return NET_ERR_INVALID
// before that.
std::unique_ptr<NetTransport> CreateSocketTransport(const NetTransportLimits& limits) {
  return std::make_unique<SocketTransport>(limits);
}

// Returns string literals, so the result needs no freeing and is not null even for an unknown
// code.
const char* NetResultName(int32_t result) {
  switch (result) {
    case NET_OK: return "NET_OK";
    case NET_ERR_GENERIC: return "NET_ERR_GENERIC";
    case NET_ERR_CONNECTING: return "NET_ERR_CONNECTING";
    case NET_ERR_NO_PLAYER: return "NET_ERR_NO_PLAYER";
    case NET_ERR_INVALID: return "NET_ERR_INVALID";
    case NET_ERR_NO_CONNECTION: return "NET_ERR_NO_CONNECTION";
    case NET_ERR_PASSWORD: return "NET_ERR_PASSWORD";
    case NET_ERR_SESSION_FULL: return "NET_ERR_SESSION_FULL";
    case NET_ERR_TIMED_OUT: return "NET_ERR_TIMED_OUT";
    case NET_ERR_ADDRESS: return "NET_ERR_ADDRESS";
    case NET_ERR_TOO_LARGE: return "NET_ERR_TOO_LARGE";
    default: return "NET_ERR_UNKNOWN";
  }
}
