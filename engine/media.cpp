/*
 * Plays sounds through the platform mixer and videos through a decoder and a texture, both tracked
 * in the channel tables of linked players. A start request turns a name into a path, picks a
 * channel, and stores the mixer channel or decoder in its slot; ReleaseChannel is the one place
 * that gives these back and frees the slot. The mixer runs sounds by itself, and their end returns
 * through HandleMediaEvent, found by cookie. Videos move on only when AdvanceVideo is called, at
 * the start and then from PollVideo or IsVideoPlaying, with gMediaClock deciding which frame is
 * due.
 */
#include "engine/media.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/engine_dx9.h"
#include "engine/files.h"
#include "engine/wide.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/media_audio.h"
#include "platform/media_events.h"
#include "platform/media_video.h"
#include "platform/render.h"
#include "platform/render_types.h"
#include "platform/texture.h"
#include "platform/window_messages.h"

// The list head and the number counter come first: the players below are
// constructed in this order and link themselves in.
constinit MediaPlayer* gMediaPlayers = nullptr;

namespace {

// Constant initialization sets this before any player's constructor runs. Numbers are handed out
// once and not reused, so an event for a destroyed player finds no other player in its place.
constinit int32_t gNextPlayerNumber = 0;

uint32_t PlatformClock() { return PlatformMilliseconds(); }

// Held is not the same as playing: an item that has ended keeps its channel until ReleaseChannel
// resets the slot. StateOf tells the two apart.
bool ChannelHeld(const SoundChannel& c) { return c.platformChannel >= 0 || c.video != nullptr; }

// The channel sits in the low 16 bits and the player number above them: player 2, channel 3 gives
// 131075. HandleMediaEvent takes this apart again, so both must change together.
int32_t EventCookie(const MediaPlayer& player, int32_t channel) { return player.playerNumber * 65536 + channel; }

// Passes after the first that the mixer plays.
int PlatformLoops(const SoundChannel& c) {
  // A loop count of 2 means three passes in all. A looping sound with count 0 plays once, yet its
  // loop flag stays set, so OpenSound will still rewind it while the channel is held.
  if (!c.loop || c.loopCount <= 0) return 0;
  if (c.loopCount == SOUND_LOOP_FOREVER) return MEDIA_LOOP_FOREVER;
  return c.loopCount;
}

// The full path of a file of a media folder; false for a name that would
// leave the data folders (names come from the game's data files) or a path
// that is too long.
bool MediaFilePath(char16_t (&path)[PATH_CHARACTERS], uint32_t folder, const char16_t* fileName) {
  if (!IsDataRelativeName(fileName)) return false;
  // The name is passed as an argument, not as the format, so a percent sign in it is not read as a
  // conversion.
  return BuildPath(path, PATH_CHARACTERS, folder, u"%s", fileName);
}

// A volume above 0 stands for the player's base volume.
int32_t RequestedVolume(const MediaPlayer& player, int32_t volume) { return volume > 0 ? player.baseVolume : volume; }

// Makes room for channel numbers up to `channel` plus the spare ones.
void GrowTable(MediaPlayer& player, int32_t channel) {
  // Asking for channel 0 gives 6 entries, channel 7 gives 13. The slots live inside the player, so
  // growing just resets the newly counted ones and references to channels stay valid. The table
  // never shrinks.
  int32_t wanted = std::min(channel + 1 + MEDIA_PLAYER_SPARE_CHANNELS, MEDIA_PLAYER_CHANNEL_SLOTS);
  if (wanted <= player.channelCount) return;
  for (int32_t i = player.channelCount; i < wanted; ++i) player.channels[i] = SoundChannel{};
  player.channelCount = wanted;
}

int32_t StateOf(const SoundChannel& c) {
  if (!ChannelHeld(c)) return CHANNEL_NONE;
  // AdvanceVideo sets videoEnded and releases the channel in the same call, so a held video
  // normally reads as playing here.
  if (c.video) return c.videoEnded ? CHANNEL_AT_END : CHANNEL_PLAYING;
  switch (MediaSoundGetState(c.platformChannel)) {
    case MEDIA_SOUND_PLAYING:
    case MEDIA_SOUND_PAUSED:
      return CHANNEL_PLAYING;
    default:
      return CHANNEL_AT_END;  // ended, or let go by the mixer (device closed)
  }
}

// Null when the number is not in the list, as for an event that outlived its player.
MediaPlayer* PlayerOfNumber(int32_t number) {
  for (MediaPlayer* p = gMediaPlayers; p; p = p->nextPlayer) {
    if (p->playerNumber == number) return p;
  }
  return nullptr;
}

bool TakeMediaEvent(uint32_t* kind, int32_t* cookie) {
  MediaEvent event;
  if (!MediaPollEvent(&event)) return false;
  *kind = static_cast<uint32_t>(event.kind);
  *cookie = event.cookie;
  return true;
}

// --- video -------------------------------------------------------------

void CopyFrameToTexture(PlatformTexture* texture, const MediaVideoFrame& frame) {
  PlatformLockedRect locked;
  if (!PlatformLockTexture(texture, &locked, false)) return;
  // Frame and texture may differ in size, so the copy is cut to the smaller of each dimension. It
  // goes row by row because the two pitches may differ as well.
  int32_t rows = std::min(frame.height, PlatformTextureHeight(texture));
  size_t rowBytes = static_cast<size_t>(std::min(frame.width, PlatformTextureWidth(texture))) * sizeof(uint32_t);
  const uint8_t* source = reinterpret_cast<const uint8_t*>(frame.pixels);
  uint8_t* target = static_cast<uint8_t*>(locked.bits);
  for (int32_t y = 0; y < rows; ++y) {
    std::memcpy(target + static_cast<size_t>(y) * static_cast<size_t>(locked.pitch),
                source + static_cast<size_t>(y) * static_cast<size_t>(frame.pitch), rowBytes);
  }
  PlatformUnlockTexture(texture);
}

// Shows the video's picture at its place and presents the back buffer: the
// video draws itself over whatever the window showed, as a video overlay
// does, while the engine's own frames wait.
void ShowVideoPicture(const SoundChannel& c) {
  // Until a first frame has been copied the texture holds no picture worth drawing.
  if (c.videoFrameShown < 0) return;
  if (!PlatformBeginScene()) {
    NoteDeviceLost();  // the next frame resets it
    return;
  }
  float width = static_cast<float>(PlatformTextureWidth(c.videoTexture));
  float height = static_cast<float>(PlatformTextureHeight(c.videoTexture));
  PlatformSprite sprite;
  sprite.x = static_cast<float>(c.videoDestination.left);
  sprite.y = static_cast<float>(c.videoDestination.top);
  // The scale is destination size over texture size: a 320-pixel texture shown in a rectangle 640
  // wide gets 2.
  sprite.scaleX = static_cast<float>(c.videoDestination.right - c.videoDestination.left) / width;
  sprite.scaleY = static_cast<float>(c.videoDestination.bottom - c.videoDestination.top) / height;
  PlatformDrawSprite(c.videoTexture, nullptr, sprite);
  PlatformEndScene();
  if (PlatformPresent() == PRESENT_DEVICE_LOST) NoteDeviceLost();
}

// Brings the video to the clock: false (and the channel released) when it
// has ended. A frame that became due is shown; with repaint the picture is
// shown even when it did not change.
bool AdvanceVideo(MediaPlayer& player, int32_t channel, bool repaint) {
  SoundChannel& c = player.channels[channel];
  // Unsigned subtraction stays right when the millisecond counter wraps: a start at 0xFFFFFFF0 and
  // a clock of 0x10 give 32.
  uint32_t elapsed = gMediaClock() - c.videoStartTime;
  MediaVideoFrame frame;
  // Any result other than playing ends the video, a decoder error included. The release resets the
  // slot that c refers to, so nothing may use c's old contents afterwards.
  if (MediaVideoFrameAt(c.video, elapsed, &frame) != MEDIA_VIDEO_PLAYING) {
    c.videoEnded = 1;
    ReleaseChannel(player, channel);
    return false;
  }
  // Polling can be faster than the video's frame rate; comparing frame numbers avoids copying the
  // same picture twice.
  bool fresh = frame.pixels != nullptr && frame.number != c.videoFrameShown;
  if (fresh) {
    CopyFrameToTexture(c.videoTexture, frame);
    c.videoFrameShown = frame.number;
  }
  if (fresh || repaint) ShowVideoPicture(c);
  return true;
}

// Runs the upkeep of every video channel of every player; true when one
// still plays.
bool VideoUpkeep(bool repaint) {
  bool playing = false;
  for (MediaPlayer* p = gMediaPlayers; p; p = p->nextPlayer) {
    for (int32_t ch = 0; ch < p->channelCount; ++ch) {
      // There is no early exit once a playing video is found, because this pass is also what
      // advances and ends the others. A release in mid-loop resets the slot without moving the
      // table.
      if (p->channels[ch].video && AdvanceVideo(*p, ch, repaint)) playing = true;
    }
  }
  return playing;
}

// The place of a video of w x h on the back buffer.
Rect VideoDestination(int32_t w, int32_t h, int32_t x, int32_t y, const Rect* rect) {
  if (rect) return *rect;
  Rect place{0, 0, w, h};
  // A 320-wide video on a 640-wide back buffer gets left = 160 and right = 480. A video wider than
  // the buffer gets a negative left and sticks out equally on both sides.
  int32_t left = x < 0 ? (PlatformBackBufferWidth() - w) / 2 : x;
  int32_t top = y < 0 ? (PlatformBackBufferHeight() - h) / 2 : y;
  place.left += left;
  place.right += left;
  place.top += top;
  place.bottom += top;
  return place;
}

}  // namespace

MediaPlayer gMediaPlayer(false);
MediaPlayer gMusicPlayer(true);
MediaClock gMediaClock = PlatformClock;

// Each new player goes in front, so walks over the list meet gMusicPlayer before gMediaPlayer.
MediaPlayer::MediaPlayer(bool streams) : streamSounds(streams) {
  playerNumber = ++gNextPlayerNumber;
  nextPlayer = gMediaPlayers;
  gMediaPlayers = this;
}

// Gives back mixer channels, decoders and textures, then unlinks the player so that later walks
// over the list do not follow a dead pointer. Walking by the address of each link treats the head
// and the middle of the list alike.
MediaPlayer::~MediaPlayer() {
  StopAllSounds(*this);
  for (MediaPlayer** link = &gMediaPlayers; *link; link = &(*link)->nextPlayer) {
    if (*link == this) {
      *link = nextPlayer;
      break;
    }
  }
}

void InstallMediaEventSource() { PlatformSetMediaEventSource(TakeMediaEvent); }

int32_t FadedVolume(const MediaPlayer& player, int32_t channel, int32_t base) {
  if (channel < 0 || channel >= player.channelCount) return base;
  float fade = player.channels[channel].fade;
  // With base -1000 and fade 0.5 this is -1000 + 0.5 x -3000 = -2500; fade 1 gives the base and
  // fade 0 gives -4000. The fade is read from the channel, so it must be stored there before the
  // call.
  float faded = static_cast<float>(base) + (1.0f - fade) * static_cast<float>(MEDIA_VOLUME_FLOOR - base);
  return static_cast<int32_t>(faded);
}

int32_t OpenSound(MediaPlayer& player, int32_t channel, const char16_t* path, int32_t volume, uint32_t soundId,
                  bool loop, int32_t loopCount, float fade) {
  if (channel < 0 || channel >= player.channelLimit) return -1;
  if (channel >= player.channelCount) GrowTable(player, channel);
  // The count is tested again because GrowTable stops at the fixed number of slots, whatever
  // channelLimit says.
  if (channel >= player.channelCount || !path || WideLength(path) >= PATH_CHARACTERS) return -1;
  InstallMediaEventSource();
  SoundChannel& c = player.channels[channel];

  if (ChannelHeld(c)) {
    // A held channel that does not loop, or that shows a video, is left untouched; the caller has
    // to release it first.
    if (!c.loop || c.video) return -1;
    // A looping channel is rewound and runs again.
    c.fade = fade;
    MediaSoundSetVolume(c.platformChannel, FadedVolume(player, channel, RequestedVolume(player, volume)));
    // The rewind keeps the stored sound, id and loop count; the path, soundId, loop and loopCount
    // passed in are not used on this branch. To play another file here, release the channel first.
    if (MediaSoundRestart(c.platformChannel, PlatformLoops(c))) return channel;
    ReleaseChannel(player, channel);  // the mixer let it go: start afresh
  }

  // The slot is filled before the start because FadedVolume reads its fade and PlatformLoops its
  // loop fields.
  c = SoundChannel{};
  c.fade = fade;
  c.loop = loop ? 1 : 0;
  c.loopCount = loopCount;
  c.soundId = soundId;
  std::string systemPath = PlatformResolvePath(path);
  int32_t faded = FadedVolume(player, channel, RequestedVolume(player, volume));
  int result = MediaSoundPlay(systemPath.c_str(), faded, PlatformLoops(c), EventCookie(player, channel),
                              player.streamSounds ? MEDIA_PLAY_STREAM : MEDIA_PLAY_MEMORY);
  // Keeps the mixer's own result, since the error codes returned below merge several causes into
  // -8 and -2.
  player.lastResult = result;
  if (result < 0) {
    // Wipes the id, loop fields and fade written above. The slot was never held, as
    // platformChannel was still -1.
    c = SoundChannel{};
    return result == MEDIA_ERR_FILE || result == MEDIA_ERR_ARGUMENT ? -8 : -2;
  }
  c.platformChannel = result;
  return channel;
}

int32_t PlaySoundOnChannel(MediaPlayer& player, int32_t channel, const char16_t* fileName, int32_t volume,
                           uint32_t soundId, bool loop, int32_t loopCount, float fade) {
  char16_t path[PATH_CHARACTERS];
  if (!MediaFilePath(path, FOLDER_SOUND, fileName)) return -1;
  return OpenSound(player, channel, path, volume, soundId, loop, loopCount, fade);
}

int32_t PlaySoundFile(MediaPlayer& player, const char16_t* fileName, int32_t volume, int32_t soundIdOrMinusId,
                      bool loop, int32_t loopCount, float fade) {
  char16_t path[PATH_CHARACTERS];
  if (!MediaFilePath(path, FOLDER_SOUND, fileName)) return -1;
  return PlayOnFreeChannel(player, path, volume, soundIdOrMinusId, loop, loopCount, fade);
}

int32_t PlayOnFreeChannel(MediaPlayer& player, const char16_t* path, int32_t volume, int32_t soundIdOrMinusId,
                          bool loop, int32_t loopCount, float fade) {
  // Widening first makes the absolute value of INT32_MIN well defined: 2147483648, which fits the
  // unsigned id.
  uint32_t soundId = static_cast<uint32_t>(std::llabs(static_cast<long long>(soundIdOrMinusId)));
  int32_t chosen = -1;
  for (int32_t ch = player.firstEffectsChannel; ch < player.channelCount; ++ch) {
    const SoundChannel& c = player.channels[ch];
    // Whichever comes first wins, a free channel or one holding the id. With -7, a channel found
    // holding id 7 is rewound by OpenSound if it loops; if it does not, the request returns -1 and
    // the running sound goes on.
    if (!ChannelHeld(c) || (soundIdOrMinusId < 0 && c.soundId == soundId)) {
      chosen = ch;
      break;
    }
  }
  if (chosen < 0) {
    if (player.channelCount >= player.channelLimit) return -1;
    // The first effects channel may lie beyond the table: with an empty table and first channel 3,
    // channel 3 is chosen and OpenSound grows the table to 9.
    chosen = std::max(player.channelCount, player.firstEffectsChannel);
  }
  return OpenSound(player, chosen, path, volume, soundId, loop, loopCount, fade);
}

int32_t PlayVideo(MediaPlayer& player, const char16_t* fileName, int32_t x, int32_t y, const Rect* rect) {
  int32_t channel = -1;
  for (int32_t ch = player.firstEffectsChannel; ch < player.channelCount; ++ch) {
    if (!ChannelHeld(player.channels[ch])) {
      channel = ch;
      break;
    }
  }
  if (channel < 0) {
    channel = std::max(player.channelCount, player.firstEffectsChannel);
    if (channel >= player.channelLimit) return -1;
    GrowTable(player, channel);
  }
  char16_t path[PATH_CHARACTERS];
  if (!MediaFilePath(path, FOLDER_VIDEO, fileName)) return -1;
  InstallMediaEventSource();

  SoundChannel& c = player.channels[channel];
  c = SoundChannel{};
  // In full screen, a frame more when the buffers differ, so that both hold
  // the picture the video plays over.
  if (!gEngine.windowed && gEngine.frameParity == 1) PresentFrame(nullptr);
  std::string systemPath = PlatformResolvePath(path);
  MediaVideo* video = MediaVideoOpen(systemPath.c_str(), EventCookie(player, channel), true);
  if (!video) return -1;
  int32_t width = MediaVideoWidth(video);
  int32_t height = MediaVideoHeight(video);
  PlatformTexture* texture = PlatformCreateTexture(width, height, TEXTURE_FORMAT_A8R8G8B8);
  if (!texture) {
    // The decoder is not stored in the channel yet, so ReleaseChannel could not find it and it has
    // to be closed here.
    MediaVideoClose(video);
    return -3;
  }
  // From here on the channel owns the decoder and the texture, and ReleaseChannel gives both back.
  c.video = video;
  c.videoTexture = texture;
  c.videoDestination = VideoDestination(width, height, x, y, rect);
  // The clock is read after the file is opened and the texture made, so loading time does not skip
  // the first frames.
  c.videoStartTime = gMediaClock();
  // Must be set before AdvanceVideo: if the video ends at once, ReleaseChannel clears this, and a
  // later assignment would name a free channel.
  player.videoChannel = channel;
  AdvanceVideo(player, channel, false);  // the first frame shows at once
  return channel;
}

void ReleaseChannel(MediaPlayer& player, int32_t channel) {
  if (channel == player.videoChannel) player.videoChannel = -1;
  if (channel < 0 || channel >= player.channelCount) return;
  SoundChannel& c = player.channels[channel];
  if (c.platformChannel >= 0) MediaSoundRelease(c.platformChannel);
  if (c.video) MediaVideoClose(c.video);
  if (c.videoTexture) PlatformFreeTexture(c.videoTexture);
  // Resetting the handles marks the slot free and makes a second release do nothing, so nothing is
  // closed twice.
  c = SoundChannel{};
}

// Videos carry sound id 0, so stopping id 0 releases the player's videos along with its sounds of
// that id.
void StopSound(MediaPlayer& player, uint32_t soundId) {
  for (int32_t ch = 0; ch < player.channelCount; ++ch) {
    if (ChannelHeld(player.channels[ch]) && player.channels[ch].soundId == soundId) ReleaseChannel(player, ch);
  }
}

// Held channels include videos, so these are stopped too.
void StopAllSounds(MediaPlayer& player) {
  for (int32_t ch = 0; ch < player.channelCount; ++ch) {
    if (ChannelHeld(player.channels[ch])) ReleaseChannel(player, ch);
  }
}

void StopVideo() {
  for (MediaPlayer* p = gMediaPlayers; p; p = p->nextPlayer) {
    for (int32_t ch = 0; ch < p->channelCount; ++ch) {
      if (p->channels[ch].video) ReleaseChannel(*p, ch);
    }
  }
}

void PollVideo() { VideoUpkeep(true); }

bool IsVideoPlaying() { return VideoUpkeep(false); }

void SetChannelVolume(MediaPlayer& player, int32_t channel, int32_t volume) {
  if (channel < 0 || channel >= player.channelCount) return;
  const SoundChannel& c = player.channels[channel];
  // The volume goes to the mixer as given: neither the channel's fade nor the base volume is
  // applied, so a caller that wants the fade uses FadedVolume first.
  if (c.platformChannel >= 0) MediaSoundSetVolume(c.platformChannel, volume);
}

int32_t GetChannelVolume(MediaPlayer& player, int32_t channel) {
  if (channel < 0 || channel >= player.channelCount) return 0;
  const SoundChannel& c = player.channels[channel];
  return c.platformChannel >= 0 ? MediaSoundGetVolume(c.platformChannel) : 0;
}

void SetReservedChannels(MediaPlayer& player, int32_t n) {
  // With n = 2, channels 0 to 2 are left to callers and the free-channel searches start at 3. The
  // 64-bit sum keeps n = INT32_MAX from overflowing.
  int64_t first = static_cast<int64_t>(n) + 1;
  player.firstEffectsChannel = first < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(first, INT32_MAX));
}

int32_t GetChannelState(MediaPlayer& player, int32_t channel, uint32_t firstId, uint32_t lastId) {
  // A valid channel number ignores the ids. A number at or beyond the current count falls through
  // to the search by id, even if it is below the channel limit.
  if (channel >= 0 && channel < player.channelCount) return StateOf(player.channels[channel]);
  if (firstId == 0) return CHANNEL_NONE;
  for (int32_t ch = 0; ch < player.channelCount; ++ch) {
    const SoundChannel& c = player.channels[ch];
    if (!ChannelHeld(c)) continue;
    bool matches = lastId == 0 ? c.soundId == firstId : (c.soundId >= firstId && c.soundId <= lastId);
    if (matches) {
      // Written on a match alone; after a search that finds nothing it still names the earlier
      // channel.
      player.foundChannel = ch;
      return StateOf(c);
    }
  }
  return CHANNEL_NONE;
}

// With id 0 videos are counted as well. A sound that has ended but still waits for its release is
// left out, because StateOf asks the mixer.
int32_t CountPlayingChannels(MediaPlayer& player, uint32_t soundId) {
  int32_t count = 0;
  for (int32_t ch = 0; ch < player.channelCount; ++ch) {
    const SoundChannel& c = player.channels[ch];
    if (ChannelHeld(c) && (soundId == 0 || c.soundId == soundId) && StateOf(c) == CHANNEL_PLAYING) ++count;
  }
  return count;
}

void HandleMediaEvent(intptr_t cookie) {
  MediaPlayer* player = PlayerOfNumber(static_cast<int32_t>((cookie >> 16) & 0xFFFF));
  int32_t channel = static_cast<int32_t>(cookie & 0xFFFF);
  if (!player || channel >= player->channelCount) return;
  const SoundChannel& c = player->channels[channel];
  // Every loop has been played by the mixer when the end is reported, so an
  // ended channel has nothing left to play, looping or not.
  if (ChannelHeld(c) && StateOf(c) == CHANNEL_AT_END) ReleaseChannel(*player, channel);
}
