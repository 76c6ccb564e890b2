#pragma once
// Shared between the media files of the platform layer only; no other layer
// includes this header.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace media_internal {

// One entry of the event queue. Sound events carry the channel and the serial
// number of the run that ended (the cookie is looked up when the event is
// taken); video events carry their cookie and channel -1.
struct QueuedEvent {
  int kind = 0;
  int channel = -1;
  uint32_t serial = 0;
  int32_t cookie = 0;
};

// Any thread; never blocks on the mixer. False when the queue is full (the
// event is dropped; the channel's state still shows that it ended).
bool QueueEvent(const QueuedEvent& event);
// Main thread.
bool TakeQueuedEvent(QueuedEvent* event);
void ClearQueuedEvents();

// Main thread: whether the sound event still belongs to the run its channel
// holds; gives the channel's cookie when it does.
bool SoundEventIsCurrent(int channel, uint32_t serial, int32_t* cookie);

// The sound of a video: interleaved signed 16-bit samples in the mixer's rate
// and channel count, appended by the video's reader (main thread) and mixed in
// by the audio thread once `running` is set.
struct VideoSoundFeed {
  std::mutex mutex;
  std::vector<int16_t> samples;  // guarded by mutex
  size_t read = 0;               // first unplayed sample; guarded by mutex
  bool running = false;          // guarded by mutex
  uint64_t playedSamples = 0;    // guarded by mutex; all channels counted
};

// Main thread. Opens the audio device when it is not open yet. False when
// there is no device or another video's sound is already attached.
bool AttachVideoSound(VideoSoundFeed* feed, int* frequency, int* channels);
// Main thread. After it returns the audio thread no longer touches the feed.
void DetachVideoSound(VideoSoundFeed* feed);

}  // namespace media_internal
