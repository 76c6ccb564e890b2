/*
 * Plays sound and music files through SDL_mixer and mixes a video's sound into the same output.
 * MediaSoundPlay claims a free channel, loads the file and hands it to StartRun, which gives every
 * run a fresh serial number. When a sound ends, a mixer callback marks that serial as ended and
 * queues a completion event; SoundEventIsCurrent later tells whether the event still belongs to
 * the channel's present run. Stopping clears the serial first, so a deliberate stop raises no
 * event.
 */
#include "platform/media_audio.h"

#include "platform/media_events.h"
#include "platform/media_internal.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <mutex>

namespace {

constexpr int kFrequency = 44100;
constexpr Uint16 kFormat = AUDIO_S16SYS;
constexpr int kOutputChannels = 2;
// The last factor is the two bytes of a 16-bit sample: 44100 x 2 x 2 = 176400.
constexpr int kBytesPerSecond = kFrequency * kOutputChannels * 2;
constexpr int kChunkSize = 1024;  // samples per mixing pass, about 23 ms

// One channel. Channel n plays through the mixer's channel n; a streamed file
// plays through the mixer's single music stream and leaves channel n idle.
// The atomics are shared with the audio thread; everything else belongs to
// the main thread.
struct Channel {
  bool held = false;
  bool stream = false;
  bool paused = false;
  Mix_Chunk* chunk = nullptr;
  Mix_Music* music = nullptr;
  int volume = 0;
  int32_t cookie = 0;
  std::atomic<uint32_t> serial{0};  // the current run; 0 = not running
  std::atomic<uint32_t> ended{0};   // serial of the run that played to its end
  std::atomic<uint64_t> playedBytes{0};
};

Channel gChannels[MEDIA_CHANNEL_LIMIT];
bool gOpen = false;
bool gOpenFailed = false;
uint32_t gLastSerial = 0;
// The channel that owns the music stream, -1 for none. Atomic because OnMusicFinished reads it to
// learn which channel ended.
std::atomic<int> gStreamChannel{-1};

std::mutex gFeedMutex;
media_internal::VideoSoundFeed* gFeed = nullptr;  // guarded by gFeedMutex

bool ValidChannel(int channel) { return channel >= 0 && channel < MEDIA_CHANNEL_LIMIT; }

Channel* HeldChannel(int channel) {
  if (!ValidChannel(channel) || !gChannels[channel].held) return nullptr;
  return &gChannels[channel];
}

// Skips 0 when the counter wraps, since serial 0 means not running.
uint32_t NextSerial() {
  if (++gLastSerial == 0) ++gLastSerial;
  return gLastSerial;
}

void MarkEnded(int channel) {
  Channel& c = gChannels[channel];
  uint32_t serial = c.serial.load();
  if (serial == 0) return;  // stopped on purpose: no event
  // Stored before the event is queued, so the main thread cannot take the event and still find the
  // run unfinished. The serial itself stays, which is how an ended run differs from a stopped one.
  c.ended.store(serial);
  media_internal::QueueEvent({MEDIA_EVENT_COMPLETE, channel, serial, 0});
}

// Audio thread (or inside a halt on the main thread, with the mixer locked).
// A streamed channel never plays through its mixer channel, so only memory
// sounds end here.
void SDLCALL OnChannelFinished(int channel) {
  if (ValidChannel(channel)) MarkEnded(channel);
}

void SDLCALL OnMusicFinished() {
  int channel = gStreamChannel.load();
  if (ValidChannel(channel)) MarkEnded(channel);
}

void SDLCALL CountPlayed(int, void*, int len, void* data) {
  static_cast<Channel*>(data)->playedBytes.fetch_add(static_cast<uint64_t>(len));
}

// Mixes a video's sound into the finished output.
void SDLCALL MixVideoSound(void*, Uint8* stream, int len) {
  std::lock_guard<std::mutex> lock(gFeedMutex);
  if (!gFeed) return;
  // Lock order is gFeedMutex, then the feed's own mutex. Holding the first for the whole mix keeps
  // the feed attached until its samples have been read.
  std::lock_guard<std::mutex> feedLock(gFeed->mutex);
  if (!gFeed->running) return;
  size_t available = gFeed->samples.size() - gFeed->read;
  size_t wanted = static_cast<size_t>(len) / sizeof(int16_t);
  // When the feed runs short, only what it has is mixed in, and the rest of the output keeps the
  // mixer's sound alone.
  size_t count = std::min(available, wanted);
  if (count == 0) return;
  SDL_MixAudioFormat(stream, reinterpret_cast<const Uint8*>(gFeed->samples.data() + gFeed->read), kFormat,
                     static_cast<Uint32>(count * sizeof(int16_t)), SDL_MIX_MAXVOLUME);
  gFeed->read += count;
  gFeed->playedSamples += count;
  if (gFeed->read == gFeed->samples.size()) {
    gFeed->samples.clear();
    gFeed->read = 0;
  }
}

void StopRun(int channel) {
  Channel& c = gChannels[channel];
  // Must come before the halt: halting calls the finished callback, which would otherwise queue a
  // completion event.
  c.serial.store(0);
  if (c.stream) {
    Mix_HaltMusic();
  } else {
    Mix_HaltChannel(channel);
    Mix_UnregisterAllEffects(channel);
  }
  c.paused = false;
}

// Serial and counters are set before playback begins, because the audio thread may use them at
// once. A loops value of 2 becomes 3 plays for the stream but is passed on as 2 repeats for a
// memory sound. On failure the serial returns to 0, so a held channel then reads as ended.
bool StartRun(int channel, int loops) {
  Channel& c = gChannels[channel];
  StopRun(channel);
  c.ended.store(0);
  c.playedBytes.store(0);
  c.serial.store(NextSerial());
  int mixerVolume = MediaVolumeToMixer(c.volume);
  bool started;
  if (c.stream) {
    // The music stream counts plays, not repeats; -1 repeats for ever.
    int plays = loops < 0 ? -1 : (loops >= INT_MAX - 1 ? INT_MAX : loops + 1);
    Mix_VolumeMusic(mixerVolume);
    started = Mix_PlayMusic(c.music, plays) == 0;
  } else {
    Mix_Volume(channel, mixerVolume);
    Mix_RegisterEffect(channel, CountPlayed, nullptr, &c);
    started = Mix_PlayChannel(channel, c.chunk, loops) == channel;
  }
  if (!started) c.serial.store(0);
  return started;
}

// A remembered failure keeps each play from trying the device again; calling MediaAudioInit
// directly does try again.
bool EnsureOpen() {
  if (gOpen) return true;
  if (gOpenFailed) return false;
  return MediaAudioInit();
}

}  // namespace

namespace media_internal {

// Rejects events left over from a replaced run: if run 7 ended and a restart began run 8, the
// event for 7 no longer matches. The cookie is written only on success.
bool SoundEventIsCurrent(int channel, uint32_t serial, int32_t* cookie) {
  Channel* c = HeldChannel(channel);
  if (!c || c->ended.load() != serial || c->serial.load() != serial) return false;
  *cookie = c->cookie;
  return true;
}

// Takes one feed at a time; on false the outputs are left untouched.
bool AttachVideoSound(VideoSoundFeed* feed, int* frequency, int* channels) {
  if (!feed || !EnsureOpen()) return false;
  std::lock_guard<std::mutex> lock(gFeedMutex);
  if (gFeed) return false;
  gFeed = feed;
  *frequency = kFrequency;
  *channels = kOutputChannels;
  return true;
}

// Waits for a mix in progress, so once this returns the callback no longer uses the feed. A feed
// that is not the attached one changes nothing.
void DetachVideoSound(VideoSoundFeed* feed) {
  std::lock_guard<std::mutex> lock(gFeedMutex);
  if (gFeed == feed) gFeed = nullptr;
}

}  // namespace media_internal

bool MediaAudioInit() {
  if (gOpen) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    gOpenFailed = true;
    return false;
  }
  // Decoders that are missing only narrow the formats that play.
  Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3 | MIX_INIT_FLAC);
  // The final 0 allows no change of format, so SDL converts for the hardware and the constants
  // used for mixing and timing stay true.
  if (Mix_OpenAudioDevice(kFrequency, kFormat, kOutputChannels, kChunkSize, nullptr, 0) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpenFailed = true;
    return false;
  }
  // Gives the mixer one channel for each entry of gChannels, as both use the same index.
  Mix_AllocateChannels(MEDIA_CHANNEL_LIMIT);
  Mix_ChannelFinished(OnChannelFinished);
  Mix_HookMusicFinished(OnMusicFinished);
  Mix_SetPostMix(MixVideoSound, nullptr);
  gOpen = true;
  gOpenFailed = false;
  return true;
}

void MediaAudioShutdown() {
  if (gOpen) {
    // Halting and freeing sounds needs the mixer, so this comes before the device closes.
    MediaSoundReleaseAll();
    {
      std::lock_guard<std::mutex> lock(gFeedMutex);
      gFeed = nullptr;
    }
    Mix_SetPostMix(nullptr, nullptr);
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  gOpen = false;
  // Cleared even when the device never opened, so the next play may try again.
  gOpenFailed = false;
}

bool MediaAudioIsOpen() { return gOpen; }

int MediaVolumeToMixer(int centibels) {
  if (centibels >= MEDIA_VOLUME_FULL) return MEDIA_MIXER_VOLUME_MAX;
  if (centibels <= MEDIA_VOLUME_SILENT) return 0;
  // Dividing by 100 gives decibels and by 20 the exponent of amplitude, hence 2000. For -1000 the
  // gain is 10^-0.5, about 0.316, which gives 40 of 128.
  double gain = std::pow(10.0, centibels / 2000.0);
  return static_cast<int>(std::lround(gain * MEDIA_MIXER_VOLUME_MAX));
}

int MediaSoundPlay(const char* path, int volume, int loops, int32_t cookie, MediaPlayMode mode) {
  if (!path || !*path || loops < MEDIA_LOOP_FOREVER) return MEDIA_ERR_ARGUMENT;
  if (!EnsureOpen()) return MEDIA_ERR_NO_DEVICE;
  int channel = 0;
  while (channel < MEDIA_CHANNEL_LIMIT && gChannels[channel].held) ++channel;
  if (channel == MEDIA_CHANNEL_LIMIT) return MEDIA_ERR_NO_CHANNEL;

  Channel& c = gChannels[channel];
  if (mode == MEDIA_PLAY_STREAM && gStreamChannel.load() < 0) {
    c.music = Mix_LoadMUS(path);
    if (!c.music) return MEDIA_ERR_FILE;
    c.stream = true;
    gStreamChannel.store(channel);
  } else {
    c.chunk = Mix_LoadWAV(path);
    if (!c.chunk) return MEDIA_ERR_FILE;
  }
  // Set only after loading succeeded, so a bad file holds nothing, and before StartRun, because
  // MediaSoundRelease ignores channels that are not held.
  c.held = true;
  c.volume = volume;
  c.cookie = cookie;
  if (!StartRun(channel, loops)) {
    MediaSoundRelease(channel);
    return MEDIA_ERR_FILE;
  }
  return channel;
}

bool MediaSoundRestart(int channel, int loops) {
  if (!HeldChannel(channel) || loops < MEDIA_LOOP_FOREVER) return false;
  return StartRun(channel, loops);
}

void MediaSoundRelease(int channel) {
  Channel* c = HeldChannel(channel);
  if (!c) return;
  // The mixer must stop using the data before it is freed.
  StopRun(channel);
  if (c->stream) {
    Mix_FreeMusic(c->music);
    gStreamChannel.store(-1);
  } else {
    Mix_FreeChunk(c->chunk);
  }
  c->held = false;
  // MediaSoundPlay sets this flag only for streams, so it has to be false again before the channel
  // is reused.
  c->stream = false;
  c->chunk = nullptr;
  c->music = nullptr;
  c->volume = 0;
  c->cookie = 0;
  c->ended.store(0);
  c->playedBytes.store(0);
}

void MediaSoundReleaseAll() {
  for (int channel = 0; channel < MEDIA_CHANNEL_LIMIT; ++channel) MediaSoundRelease(channel);
}

bool MediaSoundPause(int channel) {
  Channel* c = HeldChannel(channel);
  if (!c || MediaSoundGetState(channel) == MEDIA_SOUND_ENDED) return false;
  if (c->stream) {
    Mix_PauseMusic();
  } else {
    Mix_Pause(channel);
  }
  c->paused = true;
  return true;
}

bool MediaSoundResume(int channel) {
  Channel* c = HeldChannel(channel);
  if (!c || MediaSoundGetState(channel) == MEDIA_SOUND_ENDED) return false;
  if (c->stream) {
    Mix_ResumeMusic();
  } else {
    Mix_Resume(channel);
  }
  c->paused = false;
  return true;
}

bool MediaSoundSetVolume(int channel, int volume) {
  Channel* c = HeldChannel(channel);
  if (!c) return false;
  // Kept in the channel because StartRun applies it again on a restart, so it also takes effect
  // when set after the sound has ended.
  c->volume = volume;
  if (c->stream) {
    Mix_VolumeMusic(MediaVolumeToMixer(volume));
  } else {
    Mix_Volume(channel, MediaVolumeToMixer(volume));
  }
  return true;
}

int MediaSoundGetVolume(int channel) {
  Channel* c = HeldChannel(channel);
  return c ? c->volume : 0;
}

MediaSoundState MediaSoundGetState(int channel) {
  Channel* c = HeldChannel(channel);
  if (!c) return MEDIA_SOUND_FREE;
  uint32_t serial = c->serial.load();
  if (serial == 0 || c->ended.load() == serial) return MEDIA_SOUND_ENDED;
  return c->paused ? MEDIA_SOUND_PAUSED : MEDIA_SOUND_PLAYING;
}

int64_t MediaSoundPlayedMs(int channel) {
  Channel* c = HeldChannel(channel);
  if (!c || c->stream) return -1;
  // 352800 bytes x 1000 / 176400 = 2000 ms. Multiplying first keeps the milliseconds that integer
  // division would drop.
  return static_cast<int64_t>(c->playedBytes.load() * 1000 / kBytesPerSecond);
}

int MediaSoundCountHeld() {
  int count = 0;
  for (const Channel& c : gChannels) count += c.held ? 1 : 0;
  return count;
}
