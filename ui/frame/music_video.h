#pragma once
// Music that follows the screen and the turn, its fade-outs, the mouse-click
// sound, the standard cursor, the event videos that the rules trigger (each
// at most once per game, passed on to the peers of a network game) and the
// start-up list of interface pictures. Main thread only.

#include <cstdint>

#include "game/startup/game_data.h"
#include "game/startup/map_geometry.h"  // PREF_BRITISH_GRAPHICS

// Preference words.
inline constexpr int32_t PREF_MUSIC_VOLUME_WORD = 6;
inline constexpr int32_t PREF_CLICK_VOLUME = 8;
inline constexpr int32_t PREF_ONE_WESTERN_ALLY_ICON = 41;
inline constexpr int32_t PREF_SHOW_VIDEOS = 42;

// Music keys of category 100.
inline constexpr int32_t MUSIC_KIND_MENU = 18;
inline constexpr int32_t MUSIC_VARIANT_MENU = 8;
inline constexpr int32_t MUSIC_KIND_GAME = 4;
inline constexpr int32_t MUSIC_VARIANT_ALT_WESTERN_ALLIES = 7;
inline constexpr int32_t MUSIC_VARIANT_GENERAL = 8;
inline constexpr int32_t MUSIC_FADE_FLOOR = -5000;
inline constexpr uint32_t MUSIC_FADE_STEP_MS = 20;

extern uint32_t gQueuedMusicTrack;  // a sound key, 0 none
extern uint32_t gMusicFadeNextTime;  // 0 = no fade
extern int32_t gMusicFadeStep;
extern int32_t gMusicFadeVolume;     // the volume the fade has reached
// The side-music flag is the rules' gScreenTimers.musicChange: set by the
// phase machine at the start of a player's turn, cleared when the side's
// music is started.
// Per video-table entry: played in this game.
extern uint8_t gVideoPlayed[VIDEO_TABLE_MAX];
extern char16_t gPendingEventVideo[VIDEO_FILE_CHARS];

void UpdateMusic(int32_t category, int32_t kind, int32_t variant);
void StartMusicFadeOut(int32_t ms);
void PlayClickSound();
void ResetCursor(bool unused);
void SetArrowCursor();
void TriggerEventVideo(uint32_t eventType, uint32_t eventId, bool force);
void QueueEventVideo(const char16_t* fileName);
// Message 41 from a peer: the payload must be a terminated wide name of
// fewer than VIDEO_FILE_CHARS characters that names an entry of the local
// video table; anything else is dropped. True when queued.
bool ReceiveEventVideo(const void* payload, int32_t size);
int32_t PlayPendingEventVideo();

struct StartupTexture {
  uint32_t id;
  int32_t tileWidth;  // 0: the whole picture
  int32_t tileHeight;
  const char16_t* file;
};
inline constexpr int32_t STARTUP_TEXTURE_COUNT = 5;
extern const StartupTexture kStartupTextures[STARTUP_TEXTURE_COUNT];
extern int32_t gStartupTextureNumbers[STARTUP_TEXTURE_COUNT];
int32_t LoadTextureList();

// Forgets the queue, the fade, the flags and the pending video (new game,
// tests).
void ResetMusicAndVideoState();
