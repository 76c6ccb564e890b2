#pragma once
#include <cstdint>

#include "engine/rect.h"

// Media players: sound, music and video channels.
//
// A MediaPlayer owns a small table of channels; each channel holds one
// playing item: a sound on one of the platform's mixer channels, or a video
// decoded frame by frame and shown in the main window. The program has two
// players: gMediaPlayer plays videos and the sound effects, gMusicPlayer the
// music (sound category 100, engine/sound_table.h), streamed from its file.
//
// Volumes are hundredths of a decibel: 0 = full, -4000 = the quietest this
// engine asks for; a volume above 0 stands for the player's base volume. A
// channel's fade (0 .. 1) pulls its volume towards -4000 (FadedVolume).
//
// Loops: a looping channel plays 1 + loop count times (a loop count of
// SOUND_LOOP_FOREVER repeats until stopped) and is then released when its end
// is reported; a channel that does not loop plays once and is released the
// same way. So a channel is never held by a sound that has nothing left to
// play, whatever its loop flag and count.
//
// Completion: the platform queues the end of a sound or video; the window
// messages turn each into WM_MEDIAEVENT with the channel's cookie (player
// number x 65536 + channel), which the engine's window procedure hands to
// HandleMediaEvent on the main thread. Missing or unreadable files make a
// request fail with a negative result; nothing is shown and play goes on.
//
// Main thread only.

struct MediaVideo;
struct PlatformTexture;

constexpr int32_t MEDIA_PLAYER_CHANNEL_LIMIT = 8;  // channels 0 .. 7
// The table grows to the channel asked for plus this many spare channels.
constexpr int32_t MEDIA_PLAYER_SPARE_CHANNELS = 5;
constexpr int32_t MEDIA_PLAYER_CHANNEL_SLOTS = MEDIA_PLAYER_CHANNEL_LIMIT + MEDIA_PLAYER_SPARE_CHANNELS;
constexpr int32_t SOUND_LOOP_FOREVER = 999999;
constexpr int32_t MEDIA_VOLUME_FLOOR = -4000;
// A channel number that makes GetChannelState look a sound up by its id.
constexpr int32_t CHANNEL_BY_SOUND_ID = 0x7FFFFFFF;

// GetChannelState results.
enum ChannelState : int32_t {
  CHANNEL_NONE = 0,
  CHANNEL_PLAYING = 1,
  CHANNEL_AT_END = 2,
};

// One channel; all zero (platformChannel -1, video null) = free.
struct SoundChannel {
  int32_t platformChannel = -1;  // the mixer channel of a sound, -1 = none
  MediaVideo* video = nullptr;   // a video's decoder, null = none
  PlatformTexture* videoTexture = nullptr;  // the video's picture
  Rect videoDestination;         // where the video is shown, back-buffer pixels
  uint32_t videoStartTime = 0;   // clock time of the video's first frame
  int64_t videoFrameShown = -1;  // the frame last put into the texture
  uint8_t videoEnded = 0;        // the decoder reported the end
  uint8_t loop = 0;              // plays again: 1 + loopCount times in all
  int32_t loopCount = 0;         // SOUND_LOOP_FOREVER = for ever
  uint32_t soundId = 0;          // the caller's id, for stopping and queries
  float fade = 1.0f;             // 0 .. 1, scales the volume (1 = full)
};

struct MediaPlayer {
  int32_t channelCount = 0;                          // channels allocated
  int32_t channelLimit = MEDIA_PLAYER_CHANNEL_LIMIT;
  SoundChannel channels[MEDIA_PLAYER_CHANNEL_SLOTS];
  int32_t baseVolume = 0;
  MediaPlayer* nextPlayer = nullptr;  // every player, newest first (gMediaPlayers)
  int32_t firstEffectsChannel = 0;    // channels below it are chosen by callers only
  int32_t playerNumber = 0;           // from 1, in construction order
  int32_t lastResult = 0;             // the last platform result of a start
  int32_t videoChannel = -1;          // the channel showing a video, -1 = none
  int32_t foundChannel = -1;          // found by the last state query by id
  bool streamSounds = false;          // sounds stream from their files (music)

  explicit MediaPlayer(bool streams = false);
  ~MediaPlayer();
  MediaPlayer(const MediaPlayer&) = delete;
  MediaPlayer& operator=(const MediaPlayer&) = delete;
};

// The first player of the list of all players.
extern MediaPlayer* gMediaPlayers;
extern MediaPlayer gMediaPlayer;  // videos and sound effects
extern MediaPlayer gMusicPlayer;  // music, streamed

// The clock of video playback in milliseconds (the platform clock unless a
// test puts its own here).
using MediaClock = uint32_t (*)();
extern MediaClock gMediaClock;

// Starts the file at `path` (a full path of the game) on the channel: the
// channel number, or a negative error (-1 for a channel outside 0 .. 7 or a
// path of 512 characters or more, and for a channel in use that does not
// loop; -2 no audio device or mixer channel; -8 a missing or unreadable
// file). A channel in use that loops is rewound and plays again with the new
// fade and volume.
int32_t OpenSound(MediaPlayer& player, int32_t channel, const char16_t* path, int32_t volume, uint32_t soundId,
                  bool loop, int32_t loopCount, float fade);
// OpenSound with the path of a file of the sound folder; -1 for a name that
// would leave the data folders (absolute, a drive, a ".." part).
int32_t PlaySoundOnChannel(MediaPlayer& player, int32_t channel, const char16_t* fileName, int32_t volume,
                           uint32_t soundId, bool loop, int32_t loopCount, float fade);
// A file of the sound folder on a free channel (PlayOnFreeChannel); names as
// for PlaySoundOnChannel.
int32_t PlaySoundFile(MediaPlayer& player, const char16_t* fileName, int32_t volume, int32_t soundIdOrMinusId,
                      bool loop, int32_t loopCount, float fade);
// The first free channel from the first effects channel up takes the sound
// (id = |soundIdOrMinusId|); with a negative id, a channel already holding
// that id is taken instead when it comes first. Without one, a new channel at
// the end of the table, or -1 when the table has all eight.
int32_t PlayOnFreeChannel(MediaPlayer& player, const char16_t* path, int32_t volume, int32_t soundIdOrMinusId,
                          bool loop, int32_t loopCount, float fade);

// Plays a file of the video folder in the main window: the channel number,
// or a negative error (-1 no channel, a name that would leave the data
// folders, or the file is missing or holds no video; -3 no picture could be
// made for it). The video's native size is
// placed at (x, y): x < 0 centres it on the back buffer's width, x > 0 puts
// its left edge at x, 0 leaves it at 0, and y likewise; a rectangle, when
// given, replaces that place (the picture is stretched to it). While it
// plays, the engine presents no frames of its own.
int32_t PlayVideo(MediaPlayer& player, const char16_t* fileName, int32_t x, int32_t y, const Rect* rect);

// Stops and frees the channel; beyond the count nothing happens.
void ReleaseChannel(MediaPlayer& player, int32_t channel);
// Releases every channel holding that id.
void StopSound(MediaPlayer& player, uint32_t soundId);
void StopAllSounds(MediaPlayer& player);

// Over all players. StopVideo releases every video channel. PollVideo ends
// finished videos, shows the frame due now and repaints the playing video
// (the frame pump calls it while a video plays). IsVideoPlaying also ends
// finished videos and shows a newly due frame, then tells whether any video
// plays.
void StopVideo();
void PollVideo();
bool IsVideoPlaying();

// A held sound channel's volume (0 for any other channel).
void SetChannelVolume(MediaPlayer& player, int32_t channel, int32_t volume);
int32_t GetChannelVolume(MediaPlayer& player, int32_t channel);
// base + (1 - fade) x (-4000 - base), truncated; base for a channel beyond
// the count.
int32_t FadedVolume(const MediaPlayer& player, int32_t channel, int32_t base);
// First effects channel = n + 1 (0 when that is negative).
void SetReservedChannels(MediaPlayer& player, int32_t n);

// A channel below the count: CHANNEL_NONE when free, else CHANNEL_PLAYING or
// CHANNEL_AT_END. Any other channel number (CHANNEL_BY_SOUND_ID): firstId 0
// gives CHANNEL_NONE; otherwise the state of the first held channel whose id
// is firstId (or lies in firstId .. lastId when lastId is not 0), which is
// remembered as the found channel.
int32_t GetChannelState(MediaPlayer& player, int32_t channel, uint32_t firstId, uint32_t lastId);
// Held channels (with that sound id when it is not 0) that have not reached
// their end.
int32_t CountPlayingChannels(MediaPlayer& player, uint32_t soundId);

// The end of a channel's sound or video was reported with this cookie
// (player number x 65536 + channel): the channel is released when its item
// has ended. Cookies of other players, free channels or items still playing
// (restarted since) change nothing.
void HandleMediaEvent(intptr_t cookie);

// Makes the window messages deliver media completions as WM_MEDIAEVENT.
// Starting any sound or video does it too.
void InstallMediaEventSource();
