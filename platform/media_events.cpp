#include "platform/media_events.h"

#include "platform/media_internal.h"

#include <array>
#include <mutex>

namespace media_internal {
namespace {

// A fixed ring, so that the audio thread never allocates. Each channel has at
// most one live completion at a time, so the ring only fills when the main
// thread stops draining it altogether.
constexpr size_t kQueueCapacity = 256;

std::mutex gQueueMutex;
std::array<QueuedEvent, kQueueCapacity> gQueue;
size_t gQueueHead = 0;   // guarded by gQueueMutex
size_t gQueueCount = 0;  // guarded by gQueueMutex

}  // namespace

bool QueueEvent(const QueuedEvent& event) {
  std::lock_guard<std::mutex> lock(gQueueMutex);
  if (gQueueCount == kQueueCapacity) return false;
  gQueue[(gQueueHead + gQueueCount) % kQueueCapacity] = event;
  ++gQueueCount;
  return true;
}

bool TakeQueuedEvent(QueuedEvent* event) {
  std::lock_guard<std::mutex> lock(gQueueMutex);
  if (gQueueCount == 0) return false;
  *event = gQueue[gQueueHead];
  gQueueHead = (gQueueHead + 1) % kQueueCapacity;
  --gQueueCount;
  return true;
}

void ClearQueuedEvents() {
  std::lock_guard<std::mutex> lock(gQueueMutex);
  gQueueHead = 0;
  gQueueCount = 0;
}

}  // namespace media_internal

bool MediaPollEvent(MediaEvent* event) {
  if (!event) return false;
  media_internal::QueuedEvent queued;
  while (media_internal::TakeQueuedEvent(&queued)) {
    int32_t cookie = queued.cookie;
    if (queued.channel >= 0 && !media_internal::SoundEventIsCurrent(queued.channel, queued.serial, &cookie)) {
      continue;  // the channel was restarted or released after this run ended
    }
    event->kind = queued.kind;
    event->channel = queued.channel;
    event->cookie = cookie;
    return true;
  }
  return false;
}
