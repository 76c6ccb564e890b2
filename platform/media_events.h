#pragma once
#include <cstdint>

// Completion events of sound channels and videos.
//
// The mixer reports the end of a sound on its own audio thread; the report is
// queued there and handed to the main thread only through MediaPollEvent, so
// every reaction to it (restart, release) happens on the main thread. The
// window-message layer drains the queue once per frame and turns each event
// into the media message, passing the cookie on.

enum MediaEventKind : int {
  MEDIA_EVENT_COMPLETE = 1,  // played to its end (after all its loops)
  MEDIA_EVENT_ABORT = 2,     // stopped by a read or decoding error
};

struct MediaEvent {
  int kind = 0;        // MediaEventKind
  int channel = -1;    // the sound channel (MediaSoundPlay's result); -1 for a video
  int32_t cookie = 0;  // the caller's cookie given when the sound or video started
};

// Main thread. Takes the oldest pending event; false when none is pending.
// Events of a channel that has been restarted or released since are dropped,
// so an event always belongs to the run its channel is still holding.
bool MediaPollEvent(MediaEvent* event);
