#pragma once
#include <cstdint>

// Video playback: a file is read and decoded on the main thread, frame by
// frame as the caller's clock asks for them, and each frame is converted to
// 32-bit ARGB (0xAARRGGBB in a native uint32_t, alpha 0xFF) for the caller to
// copy into a texture and place where it likes.
//
// The video's first sound track, when there is one and playSound is set,
// plays through the mixer (platform/media_audio.h), starting with the first
// MediaVideoFrameAt call, at full volume. Only one video's sound plays at a
// time: a video opened while another one's sound plays is silent, as is any
// video when no audio device can be opened.
//
// The clock is the caller's: milliseconds since the video started, which the
// caller takes from the millisecond clock, starting at 0 on its first call.
// When the video has ended (all frames shown for their time and its sound
// played out) a MEDIA_EVENT_COMPLETE with the video's cookie is queued once
// (MEDIA_EVENT_ABORT when a read error ended it early), as for a sound.

struct MediaVideo;

struct MediaVideoFrame {
  const uint32_t* pixels = nullptr;  // width x height ARGB, rows from the top; null before any frame
  int width = 0;
  int height = 0;
  int pitch = 0;        // bytes from one row to the next
  int64_t timeMs = 0;   // when this frame is due, ms from the start of the video
  int64_t number = -1;  // the frame's place in the video, from 0
};

enum MediaVideoState : int {
  MEDIA_VIDEO_PLAYING = 1,
  MEDIA_VIDEO_ENDED = 2,
};

// Opens a video file (UTF-8 path) and reads up to its first frame; null when
// the file is missing, unreadable or holds no video that can be decoded.
MediaVideo* MediaVideoOpen(const char* path, int32_t cookie, bool playSound = true);
// Stops its sound and frees everything. Null: nothing.
void MediaVideoClose(MediaVideo* video);

int MediaVideoWidth(const MediaVideo* video);
int MediaVideoHeight(const MediaVideo* video);
bool MediaVideoHasSound(const MediaVideo* video);

// Advances to the clock time and gives the frame to show at it: the last
// frame due at or before that time (the first frame before its own time).
// The pixels stay valid until the next call or MediaVideoClose. Times that go
// backwards keep the current frame.
MediaVideoState MediaVideoFrameAt(MediaVideo* video, int64_t clockMs, MediaVideoFrame* frame);

// Milliseconds of the video's sound played so far; -1 for a silent video.
int64_t MediaVideoSoundPlayedMs(const MediaVideo* video);
