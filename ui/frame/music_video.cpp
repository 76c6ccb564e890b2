/*
 * Chooses and fades the background music, plays the click sound, queues and plays event videos,
 * and loads the start-up pictures. UpdateMusic has two uses: a category of 1 or more stores a
 * track, any other value is a tick that advances a fade or starts music. StartFade empties the
 * track slot, so a track meant to follow a fade must be queued after the fade has begun. Videos
 * pass through the single slot gPendingEventVideo, which TriggerEventVideo or ReceiveEventVideo
 * fills and PlayPendingEventVideo empties.
 */
#include "ui/frame/music_video.h"

#include <cstring>

#include "engine/engine_dx9.h"
#include "engine/media.h"
#include "engine/primitives.h"
#include "engine/screens.h"
#include "engine/sound_table.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "platform/clock.h"
#include "platform/render.h"
#include "platform/render_types.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "ui/frame/ui_hooks.h"
#include "ui/frame/screen_ids.h"

uint32_t gQueuedMusicTrack = 0;
uint32_t gMusicFadeNextTime = 0;
int32_t gMusicFadeStep = 0;
int32_t gMusicFadeVolume = 0;
uint8_t gVideoPlayed[VIDEO_TABLE_MAX] = {};
char16_t gPendingEventVideo[VIDEO_FILE_CHARS] = {};

const StartupTexture kStartupTextures[STARTUP_TEXTURE_COUNT] = {
    {30000, 0, 0, u"gui/prodscreen.bmp"}, {30100, 27, 15, u"gui/arrowv.bmp"}, {30200, 19, 18, u"gui/exit.bmp"},
    {31000, 48, 35, u"gui/flagbut.bmp"},  {32000, 60, 50, u"gui/unitprod.bmp"},
};
int32_t gStartupTextureNumbers[STARTUP_TEXTURE_COUNT] = {};

namespace {

constexpr uint32_t kKey = 0xFFFF00FFu;
constexpr int32_t kPumpCodeVideo = 12;
// 0 until the first attempt, -1 when the load failed and is not to be tried again, otherwise the
// texture number.
int32_t gCinemaPicture = 0;

bool MusicPlaying() { return GetChannelState(gMusicPlayer, SOUND_MUSIC_CHANNEL, 0, 0) == CHANNEL_PLAYING; }

int32_t MusicVolume() { return GetChannelVolume(gMusicPlayer, SOUND_MUSIC_CHANNEL); }

void PlayMusic(int32_t kind, int32_t variant) {
  PlaySoundEntry(static_cast<int32_t>(SOUND_CATEGORY_MUSIC), kind, variant, 1, 0);
}

// Divides the way from volume down to MUSIC_FADE_FLOOR into equal steps: volume 0 with 20 steps
// gives 250 a step. A step is at least 1, so the volume falls on each due tick and the fade comes
// to an end.
void StartFade(int32_t volume, int32_t steps) {
  int32_t step = (volume - MUSIC_FADE_FLOOR) / (steps > 0 ? steps : 1);
  if (step < 1) step = 1;
  gMusicFadeStep = step;
  gMusicFadeVolume = volume;
  const uint32_t now = PlatformMilliseconds();
  // A time of 0 means no fade, so a clock reading of 0 is stored as 1.
  gMusicFadeNextTime = now != 0 ? now : 1;
  gQueuedMusicTrack = 0;
}

// The signed difference stays right when the 32-bit clock wraps: with at 0xFFFFFFF0 and now 0x10
// it is 32, so the time has come, where a plain now >= at would say no.
bool Due(uint32_t now, uint32_t at) { return static_cast<int32_t>(now - at) >= 0; }

}  // namespace

void StartMusicFadeOut(int32_t ms) {
  // Less than 50 would give zero steps, so such a call leaves the music as it is; 1000 gives 20
  // steps.
  if (ms < 50) return;
  StartFade(MusicVolume(), ms / 50);
}

void UpdateMusic(int32_t category, int32_t kind, int32_t variant) {
  if (category >= 1) {
    // One slot: a track still waiting is replaced. It starts on a later tick, once the current
    // music has stopped.
    gQueuedMusicTrack = static_cast<uint32_t>(MakeSoundKey(category, kind, variant));
    return;
  }
  // With the music volume at 0 or below the tick ends here, so a fade or a queued track stays as
  // it was.
  if (PreferenceWord(PREF_MUSIC_VOLUME_WORD) <= 0) return;
  const uint32_t now = PlatformMilliseconds();
  // A running fade uses up the tick, so a track queued meanwhile waits for its end. The step that
  // would reach the floor stops the player instead: from -4800 with step 250 the next value is
  // -5050, below -5000.
  if (gMusicFadeNextTime != 0) {
    if (!Due(now, gMusicFadeNextTime)) return;
    const int32_t volume = gMusicFadeVolume - gMusicFadeStep;
    if (volume > MUSIC_FADE_FLOOR) {
      gMusicFadeVolume = volume;
      SetChannelVolume(gMusicPlayer, SOUND_MUSIC_CHANNEL, volume);
      gMusicFadeNextTime = now + MUSIC_FADE_STEP_MS;
      if (gMusicFadeNextTime == 0) gMusicFadeNextTime = 1;
    } else {
      gMusicFadeNextTime = 0;
      StopAllSounds(gMusicPlayer);
    }
    return;
  }
  if ((GetScreenLayerById(SCREEN_MAIN_MENU) > 0 || GetScreenLayerById(SCREEN_VICTORY) > 0) && !MusicPlaying()) {
    StopAllSounds(gMusicPlayer);
    PlayMusic(MUSIC_KIND_MENU, MUSIC_VARIANT_MENU);
  }
  if (gQueuedMusicTrack == 0) {
    if ((gPhase == 2 || gPhase == 4) && !MusicPlaying() && !IsVideoPlaying()) {
      StopAllSounds(gMusicPlayer);
      // The flag gives the side's own music one start. It is cleared even when no track could be
      // started, and later idle ticks then queue the general track.
      if (gScreenTimers.musicChange) {
        const int32_t side = static_cast<int32_t>(gCurrentPlayer);
        int32_t channel = -1;
        if (side == 4 && PreferenceWord(PREF_ONE_WESTERN_ALLY_ICON) > 0 && PreferenceWord(PREF_BRITISH_GRAPHICS) == 0) {
          channel = PlaySoundEntry(static_cast<int32_t>(SOUND_CATEGORY_MUSIC), MUSIC_KIND_GAME,
                                   MUSIC_VARIANT_ALT_WESTERN_ALLIES, 1, 0);
        }
        // Also the fallback when the alternative track for side 4 was not chosen or returned a
        // negative channel.
        if (channel < 0 && side >= 1) PlayMusic(MUSIC_KIND_GAME, side);
        gScreenTimers.musicChange = 0;
      } else {
        gQueuedMusicTrack = static_cast<uint32_t>(
            MakeSoundKey(static_cast<int32_t>(SOUND_CATEGORY_MUSIC), MUSIC_KIND_GAME, MUSIC_VARIANT_GENERAL));
      }
    }
    return;
  }
  if (!MusicPlaying()) {
    int32_t c = 0, k = 0, v = 0;
    SplitSoundKey(static_cast<int32_t>(gQueuedMusicTrack), &c, &k, &v);
    // Emptied before the start, so a track that fails to play is not tried again on each tick.
    gQueuedMusicTrack = 0;
    PlaySoundEntry(c, k, v, 1, 0);
  }
}

void PlayClickSound() {
  const int32_t v = PreferenceWord(PREF_CLICK_VOLUME);
  // A preference of 10 plays at 0, the full level, and each point below takes off 400: 5 gives
  // -2000. 0 is silence and skips the call.
  if (v != 0) PlaySoundEntry(20, 5, 0, (v - 10) * 400, 0);
}

void ResetCursor(bool) { SetMouseCursor(32512, true); }

void SetArrowCursor() { SetMouseCursor(32512, true); }

// A second call before the video is played replaces the first. The host sends the buffered name
// with its terminator, which ReceiveEventVideo insists on; a name of 9 characters goes out as 20
// bytes.
void QueueEventVideo(const char16_t* fileName) {
  if (fileName == nullptr) return;
  WideCopyN(gPendingEventVideo, VIDEO_FILE_CHARS, fileName);
  if (gNetGameActive != 0 && gNetHost != 0) {
    const int32_t length = WideLength(gPendingEventVideo);
    gNetHooks.SendToAll(NET_MSG_EVENT_VIDEO, 0, gPendingEventVideo,
                        static_cast<uint32_t>(sizeof(char16_t) * static_cast<size_t>(length + 1)));
  }
}

bool ReceiveEventVideo(const void* payload, int32_t size) {
  if (payload == nullptr || size < 2 || size % 2 != 0) return false;
  const int32_t characters = size / 2;
  char16_t name[VIDEO_FILE_CHARS] = {};
  // Stays -1 when no terminator turns up within VIDEO_FILE_CHARS characters; that case and an
  // empty name are both refused below.
  int32_t length = -1;
  for (int32_t i = 0; i < characters && i < VIDEO_FILE_CHARS; ++i) {
    std::memcpy(&name[i], static_cast<const uint8_t*>(payload) + 2 * i, 2);
    if (name[i] == 0) {
      length = i;
      break;
    }
  }
  if (length <= 0) return false;
  const uint32_t count = gVideoTable.count < VIDEO_TABLE_MAX ? gVideoTable.count : VIDEO_TABLE_MAX;
  for (uint32_t i = 0; i < count; ++i) {
    const char16_t* file = gVideoTable.entries[i].file;
    if (WideLength(file) < VIDEO_FILE_CHARS && WideCompare(file, name) == 0) {
      // The table's own string is stored, not the received one, and the length test above ensures
      // that it fits the slot.
      WideCopyN(gPendingEventVideo, VIDEO_FILE_CHARS, file);
      return true;
    }
  }
  return false;
}

void TriggerEventVideo(uint32_t eventType, uint32_t eventId, bool force) {
  if (eventType == 6 && eventId == 8 && gScenarioNumber != 2) return;
  if (eventType == 6 && eventId == 10 && gScenarioNumber != 3) return;
  // The clamp keeps i inside gVideoPlayed, which has VIDEO_TABLE_MAX elements.
  const uint32_t count = gVideoTable.count < VIDEO_TABLE_MAX ? gVideoTable.count : VIDEO_TABLE_MAX;
  for (uint32_t i = 0; i < count; ++i) {
    const VideoEntry& entry = gVideoTable.entries[i];
    if (entry.kind != eventType || entry.id != eventId) continue;
    if (gVideoPlayed[i] && !force) continue;
    // For type 1 the event id is an area index. The entry is passed over while the area's owner is
    // the controller of its nation, and it stays unmarked, so a later event can still play it.
    if (eventType == 1) {
      const uint32_t area = eventId;
      if (area < AREA_SLOTS) {
        const uint32_t nation = gAreas[area].nation;
        if (nation < NATION_SLOTS && gNations[nation].controller == gAreas[area].owner) continue;
      }
    }
    bool queued = false;
    if (PreferenceWord(PREF_SHOW_VIDEOS) > 0) {
      QueueEventVideo(entry.file);
      queued = true;
    }
    // An entry counts as played even if the preference suppressed it, so turning videos on later
    // does not bring it back. A forced entry that was queued is left unmarked.
    if (!(force && queued)) gVideoPlayed[i] = 1;
  }
}

// Returns the channel of a video that may still be running, or -1 when nothing was pending or the
// video was waited for and released here. The host of a network game, and a current player for
// whom IsPersonPlayer holds, get the channel back without waiting.
int32_t PlayPendingEventVideo() {
  if (gPendingEventVideo[0] == 0) return -1;
  int32_t steps = 20;
  StartFade(MusicVolume(), steps);
  if (gCinemaPicture == 0) {
    gCinemaPicture = LoadTextureFile(u"gui/cinpopup.bmp", 0, kKey, TEXTURE_FORMAT_A8R8G8B8, false);
    if (gCinemaPicture < 1) gCinemaPicture = -1;
  }
  if (gCinemaPicture > 0) {
    // A frame's screens may load art and so move the texture table: the
    // picture's place is worked out once, from a copy of its record.
    const TextureRecord* r = TextureRecordOf(gCinemaPicture);
    if (r != nullptr) {
      const float x = static_cast<float>((gScreenWidth - r->width) / 2 + 10 + r->drawOffsetX);
      const float y = static_cast<float>((gScreenHeight - r->height) / 2 + 10 + r->drawOffsetY);
      for (int32_t i = 0; i < 2; ++i) {
        DrawSpriteById(gCinemaPicture, x, y, nullptr, 0xFFFFFFFFu, 0.0f, 4000, 0, nullptr);
        PresentBackBuffer();
      }
    }
  }
  char16_t name[VIDEO_FILE_CHARS];
  WideCopyN(name, VIDEO_FILE_CHARS, gPendingEventVideo);
  // Emptied before playback: the frames pumped below may queue another video, and clearing the
  // slot afterwards would lose it.
  gPendingEventVideo[0] = 0;
  const int32_t channel = PlayVideo(gMediaPlayer, name, -1, -1, nullptr);
  if (gNetGameActive != 0 && gNetHost != 0) return channel;
  if (gUiHooks.IsPersonPlayer(gCurrentPlayer) || !IsVideoPlaying()) return channel;
  while (IsVideoPlaying()) {
    gUiHooks.PumpFrame(kPumpCodeVideo);
    PollVideo();
    PlatformSleep(10);
  }
  if (channel >= 0) ReleaseChannel(gMediaPlayer, channel);
  RedrawScreens(0, 1);
  return -1;
}

// Goes on after a failure and returns the 1-based position of the last entry that failed, or 0
// when all loaded; if entries 2 and 4 fail, the result is 4.
int32_t LoadTextureList() {
  int32_t result = 0;
  for (int32_t i = 0; i < STARTUP_TEXTURE_COUNT; ++i) {
    const StartupTexture& entry = kStartupTextures[i];
    int32_t number = 0;
    if (entry.tileWidth > 0) {
      if (LoadTiledImage(entry.file, entry.id, entry.tileWidth, entry.tileHeight, kKey, nullptr) > 0) {
        number = FindTexture(entry.id);
      }
    } else {
      number = LoadTextureFile(entry.file, entry.id, kKey, 0, false);
      TextureRecord* r = TextureRecordOf(number);
      if (number > 0 && r != nullptr) {
        r->drawOffsetX = 0;
        r->drawOffsetY = 0;
      }
    }
    gStartupTextureNumbers[i] = number;
    if (number < 1) result = i + 1;
  }
  return result;
}

// Clears state only: music already playing goes on, and the loaded picture numbers are kept.
void ResetMusicAndVideoState() {
  gQueuedMusicTrack = 0;
  gMusicFadeNextTime = 0;
  gMusicFadeStep = 0;
  gMusicFadeVolume = 0;
  gScreenTimers.musicChange = 0;
  std::memset(gVideoPlayed, 0, sizeof(gVideoPlayed));
  gPendingEventVideo[0] = 0;
}
