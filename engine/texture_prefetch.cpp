/*
 * Runs a small pool of worker threads that decode an ordered list of pictures shortly before they
 * are wanted. StartTexturePrefetch builds the list and its index and then starts the workers;
 * TakePrefetchedPicture moves results out and, by raising consumed, lets the workers go further.
 * The mutex guards item states, images, both positions and the counters, while the list itself is
 * not resized once workers run. gPrefetch is read and set without that mutex, so starting,
 * stopping and taking must not overlap.
 */
#include "engine/texture_prefetch.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

#include "engine/files.h"
#include "platform/render.h"
#include "platform/texture.h"
#include "platform/files.h"

namespace {

// Pictures decoded ahead of the last one taken, at most: what the workers
// hold at once stays small whatever the art file names.
constexpr size_t kAhead = 48;
// A picture file larger than this is left to the normal load.
constexpr long kLargestFile = 64L << 20;

// A worker moves an item from WAITING to DECODING and then to READY or FAILED. A take leaves it
// TAKEN, straight from WAITING when no worker has reached it. While it is DECODING, a take has to
// wait.
enum class State : uint8_t { WAITING, DECODING, READY, FAILED, TAKEN };

struct Item {
  std::u16string path;  // as LoadTextureFile builds it
  std::string file;     // the system path it opens
  State state = State::WAITING;
  DecodedImage image;
};

struct Prefetch {
  std::mutex mutex;
  std::condition_variable work;
  std::condition_variable done;
  std::vector<Item> items;
  std::unordered_map<std::u16string, size_t> index;
  size_t next = 0;      // the next item a worker looks at
  size_t consumed = 0;  // one past the furthest item taken
  bool stopping = false;
  int32_t maxSide = 0;
  std::vector<std::thread> workers;
};

Prefetch* gPrefetch = nullptr;
TexturePrefetchCounts gCounts{};

// The file's bytes; false when it does not open or is empty or too large.
bool ReadBytes(const std::string& name, std::vector<uint8_t>* bytes) {
  std::FILE* file = std::fopen(name.c_str(), "rb");
  if (file == nullptr) return false;
  bool ok = std::fseek(file, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(file) : -1;
  ok = ok && size > 0 && size <= kLargestFile && std::fseek(file, 0, SEEK_SET) == 0;
  if (ok) {
    bytes->resize(static_cast<size_t>(size));
    ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
  }
  std::fclose(file);
  return ok;
}

bool Decode(const std::string& path, int32_t maxSide, DecodedImage* image) {
  std::vector<uint8_t> bytes;
  return ReadBytes(path, &bytes) && PlatformDecodeTgaBytes(bytes.data(), bytes.size(), maxSide, image);
}

void Work(Prefetch* p) {
  std::unique_lock lock(p->mutex);
  for (;;) {
    // With nothing taken the workers halt before item 48; taking item 9 sets consumed to 10 and
    // opens the items up to 57.
    p->work.wait(lock, [p] { return p->stopping || (p->next < p->items.size() && p->next < p->consumed + kAhead); });
    if (p->stopping) return;
    Item& item = p->items[p->next++];
    if (item.state != State::WAITING) continue;  // taken before a worker came to it
    item.state = State::DECODING;
    const std::string path = item.file;
    // Decoding runs unlocked so that other workers and takes can go on. The item reference stays
    // valid because items no longer grows.
    lock.unlock();
    DecodedImage image;
    const bool ok = Decode(path, p->maxSide, &image);
    lock.lock();
    item.image = std::move(image);
    item.state = ok ? State::READY : State::FAILED;
    if (ok) ++gCounts.decoded;
    p->done.notify_all();
  }
}

}  // namespace

void StartTexturePrefetch(const std::vector<std::u16string>& artFileNames) {
  StopTexturePrefetch();
  auto* p = new Prefetch();
  for (const std::u16string& name : artFileNames) {
    char16_t path[PATH_CHARACTERS];
    if (!BuildPath(path, PATH_CHARACTERS, FOLDER_ART, u"%s", name.c_str())) continue;
    const std::u16string key(path);
    if (p->index.count(key) != 0) continue;
    p->index.emplace(key, p->items.size());
    Item item;
    item.path = key;
    item.file = PlatformResolvePath(path);
    p->items.push_back(std::move(item));
  }
  if (p->items.empty()) {
    delete p;
    return;
  }
  p->maxSide = PlatformMaxTextureSize();
  // hardware_concurrency may return 0, which counts as 2 here and gives one worker; 16 cores and a
  // long list give 7.
  const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
  const size_t count = std::min<size_t>({cores - 1, 7, p->items.size()});
  for (size_t i = 0; i < count; ++i) p->workers.emplace_back(Work, p);
  // Set only now, when the list is complete; an empty list leaves it null, so takes return false
  // at once.
  gPrefetch = p;
}

void StopTexturePrefetch() {
  Prefetch* p = gPrefetch;
  if (p == nullptr) return;
  gPrefetch = nullptr;
  {
    std::lock_guard lock(p->mutex);
    p->stopping = true;
  }
  p->work.notify_all();
  // A worker sees stopping only between pictures, so a join can last as long as the decode in
  // progress. The delete must come after, since workers use p until they return.
  for (std::thread& t : p->workers) t.join();
  delete p;
}

bool TakePrefetchedPicture(const char16_t* path, DecodedImage* out) {
  Prefetch* p = gPrefetch;
  if (p == nullptr || path == nullptr || out == nullptr) return false;
  std::unique_lock lock(p->mutex);
  const auto found = p->index.find(path);
  if (found == p->index.end()) return false;
  const size_t i = found->second;
  Item& item = p->items[i];
  // The maximum keeps the window from moving back when pictures are taken out of order.
  p->consumed = std::max(p->consumed, i + 1);
  p->work.notify_all();
  if (item.state == State::WAITING) {  // no worker has come to it yet: decode it here
    // Marked before unlocking, so a worker that reaches the item meanwhile skips it instead of
    // decoding the file again.
    item.state = State::TAKEN;
    const std::string file = item.file;
    lock.unlock();
    const bool ok = Decode(file, p->maxSide, out);
    if (ok) {
      std::lock_guard again(p->mutex);
      ++gCounts.decoded;
      ++gCounts.taken;
    }
    return ok;
  }
  p->done.wait(lock, [&item] { return item.state != State::DECODING; });
  const bool ready = item.state == State::READY;
  if (ready) {
    *out = std::move(item.image);
    ++gCounts.taken;
  }
  item.image = DecodedImage{};
  item.state = State::TAKEN;
  return ready;
}

TexturePrefetchCounts TexturePrefetchCounters() {
  Prefetch* p = gPrefetch;
  // Without a prefetch no worker is running, so the counters need no lock.
  if (p == nullptr) return gCounts;
  std::lock_guard lock(p->mutex);
  return gCounts;
}
