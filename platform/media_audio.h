#pragma once
#include <cstdint>

// Sound and music playback on the mixer.
//
// A sound channel holds one playing file, from the moment MediaSoundPlay
// starts it until MediaSoundRelease lets it go: a channel whose sound has
// ended stays held (state MEDIA_SOUND_ENDED) so that its number cannot pass to
// another sound before the caller has dealt with the completion event. All
// functions are for the main thread; only the mixer's own callbacks run on
// the audio thread, and they reach the main thread through the event queue
// (platform/media_events.h).
//
// Files: whatever this build of the mixer decodes (WAV, Ogg Vorbis, FLAC,
// MP3). A short sound is decoded into memory when it starts; music is better
// streamed from the file (MEDIA_PLAY_STREAM). Only one file streams at a time:
// a stream request while another stream holds its channel is decoded into
// memory instead, so it still plays.
//
// Volume is given as the system was written against: hundredths of a decibel,
// 0 = full, MEDIA_VOLUME_SILENT (-10000) = silent, anything above 0 = full.
// The mixer's scale is linear, 0 .. 128: mixer = round(128 x 10^(v / 2000)),
// so -600 (-6 dB) is 64, -2000 is 13, -4000 is 1, and from about -4816 down
// the result rounds to 0 (silent). See MediaVolumeToMixer.
//
// Loops: a sound plays 1 + loops times, then ends (one MEDIA_EVENT_COMPLETE
// after the last pass); MEDIA_LOOP_FOREVER repeats until stopped. The passes
// follow each other without a gap, inside the mixer.

constexpr int MEDIA_CHANNEL_LIMIT = 16;  // channels 0 .. 15
constexpr int MEDIA_LOOP_FOREVER = -1;
constexpr int MEDIA_VOLUME_FULL = 0;
constexpr int MEDIA_VOLUME_SILENT = -10000;
constexpr int MEDIA_MIXER_VOLUME_MAX = 128;

// Negative results of MediaSoundPlay.
enum MediaSoundError : int {
  MEDIA_ERR_NO_CHANNEL = -1,  // every channel is held
  MEDIA_ERR_NO_DEVICE = -2,   // no audio device could be opened
  MEDIA_ERR_FILE = -3,        // the file is missing, unreadable or not a sound
  MEDIA_ERR_ARGUMENT = -4,    // no path, or a loop count below MEDIA_LOOP_FOREVER
};

enum MediaPlayMode : int {
  MEDIA_PLAY_MEMORY = 0,  // decode the whole file when it starts (sounds)
  MEDIA_PLAY_STREAM = 1,  // decode while it plays (music)
};

enum MediaSoundState : int {
  MEDIA_SOUND_FREE = 0,     // not held (or not a channel number)
  MEDIA_SOUND_PLAYING = 1,
  MEDIA_SOUND_ENDED = 2,    // played to its end, still held
  MEDIA_SOUND_PAUSED = 3,
};

// Opens the audio device (44100 Hz, 16-bit, stereo). Safe to call again; true
// when the device is open. Playing opens it on first use too; after a failed
// attempt, plays do not try again until MediaAudioShutdown.
bool MediaAudioInit();
// Releases every channel, detaches a video's sound and closes the device.
void MediaAudioShutdown();
bool MediaAudioIsOpen();

// Hundredths of a decibel -> the mixer's 0 .. 128 (see above).
int MediaVolumeToMixer(int centibels);

// Starts the file (UTF-8 path) on a free channel: its number (0 .. 15), or a
// negative MediaSoundError; a failed start holds no channel. The cookie comes
// back in the channel's events.
int MediaSoundPlay(const char* path, int volume, int loops, int32_t cookie, MediaPlayMode mode = MEDIA_PLAY_MEMORY);

// Plays a held channel's file again from its start, 1 + loops times, whether
// it was playing, paused or ended; an event of the run it replaces is dropped.
bool MediaSoundRestart(int channel, int loops);

// Stops the channel at once (no event) and frees it. A free channel: nothing.
void MediaSoundRelease(int channel);
void MediaSoundReleaseAll();

// Pause keeps the place; Resume goes on from it. False for a channel that is
// free or has ended.
bool MediaSoundPause(int channel);
bool MediaSoundResume(int channel);

// Volume of a held channel, in hundredths of a decibel as last given (Get: 0
// for a free channel). Set: false for a free channel.
bool MediaSoundSetVolume(int channel, int volume);
int MediaSoundGetVolume(int channel);

MediaSoundState MediaSoundGetState(int channel);

// Milliseconds of sound the channel has played since it (re)started, over all
// its passes; pauses do not count. -1 for a free channel or a streamed file.
int64_t MediaSoundPlayedMs(int channel);

// The number of held channels.
int MediaSoundCountHeld();
