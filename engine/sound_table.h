#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/random.h"

// The sound table: the game asks for a sound by category, kind and variant,
// never by file. The table (filled from the game data file) holds any number
// of files per key, each with a loudness; playing a key picks one of its
// files at random, so repeated events do not always sound alike. Category
// 100 is music, played on the music player; every other category is a sound
// effect on the main player (engine/media.h). Sounds play only while the
// game window is in front and the matching volume preference is not 0.

constexpr int32_t SOUND_FILE_NAME_CHARACTERS = 64;  // with the terminator
constexpr int32_t SOUND_TABLE_STEP = 100;
constexpr int32_t SOUND_MATCH_LIMIT = 100;  // entries one request chooses among
constexpr uint32_t SOUND_CATEGORY_MUSIC = 100;
constexpr int32_t PREF_MUSIC_VOLUME = 6;          // "@333@Music Volume", 0 = off .. 10 = full
constexpr int32_t PREF_SOUND_EFFECTS_VOLUME = 7;  // "@335@Sound Effects Volume"
constexpr int32_t SOUND_MUSIC_CHANNEL = 1;        // music plays on this channel of the music player
constexpr int32_t SOUND_MAX_COPIES = 5;           // copies of one key playing at once

struct SoundEntry {
  uint32_t category;
  uint32_t kind;
  uint32_t variant;
  uint32_t percent;  // loudness: 100 = full
  char16_t fileName[SOUND_FILE_NAME_CHARACTERS];
};
static_assert(sizeof(SoundEntry) == 144);
static_assert(offsetof(SoundEntry, category) == 0);
static_assert(offsetof(SoundEntry, kind) == 4);
static_assert(offsetof(SoundEntry, variant) == 8);
static_assert(offsetof(SoundEntry, percent) == 12);
static_assert(offsetof(SoundEntry, fileName) == 16);

struct SoundTable {
  int32_t count = 0;
  int32_t capacity = 0;
  SoundEntry* entries = nullptr;
};

extern SoundTable gSoundTable;

// Appends an entry: its index, or -1 when the table cannot grow or the name
// has 64 characters or more (a null name too).
int32_t AddSound(uint32_t category, uint32_t kind, uint32_t variant, uint32_t percent, const char16_t* fileName);
// Empties the table and frees its entries.
void ClearSoundTable();

// (category x 10000 + kind) x 100 + variant.
int32_t MakeSoundKey(int32_t category, int32_t kind, int32_t variant);
void SplitSoundKey(int32_t key, int32_t* category, int32_t* kind, int32_t* variant);

// Which of several recordings plays is no part of the game: the pick has a
// generator of its own, so that sounds never move the game's dice.
extern MersenneTwister gSoundRandom;

// Plays one entry of the category whose kind and variant match (0 matches
// any), picked with a generator of the sound table's own: the channel, or -1 when
// nothing plays (window not in front, volume preference 0, no entry, five
// copies of the key already playing, a single-entry sound of kind 1 or 5
// that is playing already, or the start failed). A volume above 0 means the
// preference's volume, (preference - 10) x 400; any other is used as given.
// A loop count above 0 loops it (SOUND_LOOP_FOREVER for ever).
int32_t PlaySoundEntry(int32_t category, int32_t kind, int32_t variant, int32_t volume, int32_t loopCount);
