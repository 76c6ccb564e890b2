/*
 * Keeps the sound entries in one heap array and turns a play request into a call on one of the
 * media players. AddSound appends to gSoundTable through GrowSoundTable, which may move the array,
 * and ClearSoundTable releases it. PlaySoundEntry scans the entries in order, picks one match with
 * gSoundRandom, and uses the key from MakeSoundKey to limit how many copies sound together.
 */
#include "engine/sound_table.h"

#include <algorithm>
#include <new>

#include "engine/game_queries.h"
#include "engine/media.h"
#include "engine/random.h"
#include "engine/wide.h"
#include "platform/input.h"

SoundTable gSoundTable;

MersenneTwister gSoundRandom;

namespace {

// Grows by at least 100 slots, so adding one by one goes from 0 to 100, then 200. On failure the
// old array stays in place; on success pointers to entries taken earlier are no longer valid.
bool GrowSoundTable(int32_t needed) {
  if (needed <= gSoundTable.capacity) return true;
  int32_t capacity = std::max(needed, gSoundTable.capacity + SOUND_TABLE_STEP);
  SoundEntry* entries = new (std::nothrow) SoundEntry[static_cast<size_t>(capacity)]();
  if (!entries) return false;
  std::copy(gSoundTable.entries, gSoundTable.entries + gSoundTable.count, entries);
  delete[] gSoundTable.entries;
  gSoundTable.entries = entries;
  gSoundTable.capacity = capacity;
  return true;
}

}  // namespace

int32_t AddSound(uint32_t category, uint32_t kind, uint32_t variant, uint32_t percent, const char16_t* fileName) {
  if (!fileName || WideLength(fileName) >= SOUND_FILE_NAME_CHARACTERS) return -1;
  if (!GrowSoundTable(gSoundTable.count + 1)) return -1;
  // Taken only after growing, since growth frees the array the reference would point into.
  SoundEntry& entry = gSoundTable.entries[gSoundTable.count];
  entry.category = category;
  entry.kind = kind;
  entry.variant = variant;
  entry.percent = percent;
  WideCopyN(entry.fileName, SOUND_FILE_NAME_CHARACTERS, fileName);
  return gSoundTable.count++;
}

void ClearSoundTable() {
  delete[] gSoundTable.entries;
  gSoundTable = SoundTable{};
}

int32_t MakeSoundKey(int32_t category, int32_t kind, int32_t variant) {
  // Wider arithmetic: a key out of range wraps instead of overflowing.
  int64_t key = (static_cast<int64_t>(category) * 10000 + kind) * 100 + variant;
  return static_cast<int32_t>(static_cast<uint32_t>(key));
}

// Undoes MakeSoundKey while kind is 0 to 9999 and variant 0 to 99: (3, 5, 2) makes 3000502, which
// splits into 3, 502 / 100 = 5 and 2. Each output pointer may be null.
void SplitSoundKey(int32_t key, int32_t* category, int32_t* kind, int32_t* variant) {
  int32_t c = key / 1000000;
  if (category) *category = c;
  if (kind) *kind = (key - c * 1000000) / 100;
  if (variant) *variant = key % 100;
}

int32_t PlaySoundEntry(int32_t category, int32_t kind, int32_t variant, int32_t volume, int32_t loopCount) {
  if (!PlatformIsWindowInFront()) return -1;
  bool music = category == static_cast<int32_t>(SOUND_CATEGORY_MUSIC);
  MediaPlayer& player = music ? gMusicPlayer : gMediaPlayer;
  int32_t preference = gGameQueries.PreferenceWord(music ? PREF_MUSIC_VOLUME : PREF_SOUND_EFFECTS_VOLUME);
  if (preference == 0) return -1;

  // More matches than the list holds: the first ones in table order.
  const SoundEntry* matches[SOUND_MATCH_LIMIT];
  int32_t matchCount = 0;
  for (int32_t i = 0; i < gSoundTable.count && matchCount < SOUND_MATCH_LIMIT; ++i) {
    const SoundEntry& e = gSoundTable.entries[i];
    if (e.category != static_cast<uint32_t>(category)) continue;
    if (kind != 0 && e.kind != static_cast<uint32_t>(kind)) continue;
    if (variant != 0 && e.variant != static_cast<uint32_t>(variant)) continue;
    matches[matchCount++] = &e;
  }
  if (matchCount == 0) return -1;
  const SoundEntry& chosen = *matches[RandomBelow(gSoundRandom, matchCount)];

  // Built from the request, not the chosen entry: asking for (3, 5, 0) counts copies under 3000500
  // whichever variant was picked.
  int32_t key = MakeSoundKey(category, kind, variant);
  if (CountPlayingChannels(player, static_cast<uint32_t>(key)) >= SOUND_MAX_COPIES) return -1;

  // A sound of kind 1 or 5 with a single file plays once at a time.
  bool single = matchCount == 1 && (kind == 1 || kind == 5) && key > 0;
  if (single && GetChannelState(player, CHANNEL_BY_SOUND_ID, static_cast<uint32_t>(key), 0) == CHANNEL_PLAYING) {
    return -1;
  }
  // The test for key > 0 above makes the negated id of a single sound fall below 0.
  int32_t soundId = single ? -key : key;

  // Preference 7 gives (7 - 10) * 400 = -1200, and 10 gives 0.
  int32_t playVolume = volume > 0 ? static_cast<int32_t>((static_cast<int64_t>(preference) - 10) * 400) : volume;
  float fade = static_cast<float>(chosen.percent) / 100.0f;
  bool loop = single || loopCount > 0;
  if (music) {
    return PlaySoundOnChannel(player, SOUND_MUSIC_CHANNEL, chosen.fileName, playVolume, static_cast<uint32_t>(key),
                              false, loopCount, fade);
  }
  return PlaySoundFile(player, chosen.fileName, playVolume, soundId, loop, loopCount, fade);
}
