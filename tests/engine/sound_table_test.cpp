/*
 * Checks the sound table and the playing of its entries: a request of category, kind and variant
 * is matched against the table, one match is picked, its volume worked out and a channel started.
 * Category 100 goes to the music player and the other categories used here to the effects player,
 * each with its own volume preference. The table, both players and the random generators are
 * globals, so what a test adds or starts affects the calls after it.
 */
#include "engine/sound_table.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/random.h"
#include "media_fixture.h"

namespace {

using media_fixture::MediaFixture;
using media_fixture::WaitForMediaMessage;
using media_fixture::WaitUntil;

// The key is category * 1000000 + kind * 100 + variant: 3, 12 and 7 give 3000000 + 1200 + 7 =
// 3001207. Splitting works only while kind stays below 10000 and variant below 100, the edge that
// the last case touches.
TEST(SoundKeyTest, KeysSplitBackIntoTheirParts) {
  struct Case {
    int32_t category, kind, variant, key;
  } cases[] = {{3, 12, 7, 3001207}, {100, 18, 8, 100001808}, {21, 3, 24, 21000324}, {0, 0, 0, 0}, {1, 9999, 99, 1999999}};
  for (const Case& c : cases) {
    EXPECT_EQ(MakeSoundKey(c.category, c.kind, c.variant), c.key);
    int32_t category = -1, kind = -1, variant = -1;
    // The outputs start at -1, so one that is left unwritten shows up even for key 0.
    SplitSoundKey(c.key, &category, &kind, &variant);
    EXPECT_EQ(category, c.category) << c.key;
    EXPECT_EQ(kind, c.kind) << c.key;
    EXPECT_EQ(variant, c.variant) << c.key;
  }
}

TEST(SoundTableTest, NamesOf64CharactersAreRefusedAndTheTableGrows) {
  // 63 characters is the longest name accepted. A refused name returns -1 and adds nothing;
  // otherwise the result is the new entry's index.
  std::u16string name63(63, u'a');
  std::u16string name64(64, u'a');
  EXPECT_EQ(AddSound(1, 2, 3, 100, name64.c_str()), -1);
  EXPECT_EQ(AddSound(1, 2, 3, 100, nullptr), -1);
  EXPECT_EQ(gSoundTable.count, 0);
  for (int32_t i = 0; i < 250; ++i) ASSERT_EQ(AddSound(1, 2, 3, 100, u"x.wav"), i);
  EXPECT_EQ(gSoundTable.capacity, 300);
  EXPECT_EQ(AddSound(4, 5, 6, 80, name63.c_str()), 250);
  // Taken after the last AddSound, since growing the table copies the entries to new storage.
  const SoundEntry& last = gSoundTable.entries[250];
  EXPECT_EQ(last.category, 4u);
  EXPECT_EQ(last.kind, 5u);
  EXPECT_EQ(last.variant, 6u);
  EXPECT_EQ(last.percent, 80u);
  EXPECT_EQ(std::u16string(last.fileName), name63);
  EXPECT_EQ(std::u16string(gSoundTable.entries[0].fileName), u"x.wav") << "old entries copied";
  ClearSoundTable();
  EXPECT_EQ(gSoundTable.count, 0);
}

class SoundEntryTest : public MediaFixture {
 protected:
  void SetUp() override {
    MediaFixture::SetUp();
    BringWindowToFront();
    // The lambda captures nothing, so the preferences it reads must be static. They keep their
    // values from test to test, which is why both volumes are set again here.
    gGameQueries.PreferenceWord = [](int32_t word) { return word >= 0 && word < 200 ? sPreferences[word] : 0; };
    sPreferences[PREF_MUSIC_VOLUME] = 10;
    sPreferences[PREF_SOUND_EFFECTS_VOLUME] = 10;
  }
  static inline int32_t sPreferences[200] = {};
};

TEST_F(SoundEntryTest, NothingPlaysInTheBackgroundOrWithTheVolumeOff) {
  AddSound(21, 3, 1, 100, u"tone1000.wav");
  AddSound(100, 4, 1, 100, u"tone1000.wav");
  sPreferences[PREF_SOUND_EFFECTS_VOLUME] = 0;
  EXPECT_EQ(PlaySoundEntry(21, 3, 1, 1, 0), -1);
  EXPECT_GE(PlaySoundEntry(100, 4, 1, 1, 0), 0) << "music has its own preference";
  sPreferences[PREF_SOUND_EFFECTS_VOLUME] = 10;
  sPreferences[PREF_MUSIC_VOLUME] = 0;
  // Frees the music channel first; if it were still taken, the next request would fail for that
  // reason and say nothing about the volume.
  StopAllSounds(gMusicPlayer);
  EXPECT_EQ(PlaySoundEntry(100, 4, 1, 1, 0), -1);
  EXPECT_EQ(PlaySoundEntry(21, 3, 2, 1, 0), -1) << "no entry";

  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_LOST));
  WindowMessage m;
  // The queue is drained so that the loss of focus has been taken in before the next request.
  while (PlatformPeekWindowMessage(&m)) {
  }
  EXPECT_EQ(PlaySoundEntry(21, 3, 1, 1, 0), -1);
  EXPECT_EQ(MediaSoundCountHeld(), 0);
}

TEST_F(SoundEntryTest, AtMostFiveCopiesOfAKeyPlay) {
  AddSound(21, 3, 1, 100, u"tone1000.wav");
  for (int32_t i = 0; i < SOUND_MAX_COPIES; ++i) EXPECT_EQ(PlaySoundEntry(21, 3, 1, 1, 0), i);
  EXPECT_EQ(PlaySoundEntry(21, 3, 1, 1, 0), -1);
  EXPECT_EQ(CountPlayingChannels(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(21, 3, 1))), SOUND_MAX_COPIES);
  // The key is that of the request: a request with kind 0 is another key.
  EXPECT_EQ(PlaySoundEntry(21, 0, 0, 1, 0), SOUND_MAX_COPIES);
}

// A single-file sound of kind 1 (or 5) plays once at a time: a second request
// while it plays is refused. It is released at its end like any other sound,
// so it cannot keep a channel to itself.
TEST_F(SoundEntryTest, ASingleKindOneSoundPlaysOnceAtATime) {
  AddSound(8, 1, 0, 100, u"tone100.wav");
  int32_t first = PlaySoundEntry(8, 1, 0, 1, 0);
  ASSERT_GE(first, 0);
  EXPECT_EQ(PlaySoundEntry(8, 1, 0, 1, 0), -1);
  // Key 0 counts the playing channels whatever their key.
  EXPECT_EQ(CountPlayingChannels(gMediaPlayer, 0), 1);
  EXPECT_EQ(gMediaPlayer.channels[first].soundId, static_cast<uint32_t>(MakeSoundKey(8, 1, 0)));
  EXPECT_EQ(gMediaPlayer.channels[first].loop, 1);

  WindowMessage m;
  ASSERT_TRUE(WaitForMediaMessage(&m));
  // The end of a sound arrives as a window message, and the channel is released when that message
  // is handled. The next request can then get the same channel back.
  HandleMediaEvent(m.lParam);
  EXPECT_EQ(GetChannelState(gMediaPlayer, first, 0, 0), CHANNEL_NONE);
  EXPECT_EQ(PlaySoundEntry(8, 1, 0, 1, 0), first) << "free to play again";

  // With two files to choose from, kind 1 is an ordinary sound.
  AddSound(8, 5, 0, 100, u"tone1000.wav");
  AddSound(8, 5, 0, 100, u"tone1000.wav");
  // Two entries match this request, so the once-at-a-time rule does not apply and the same key
  // plays twice.
  EXPECT_GE(PlaySoundEntry(8, 5, 0, 1, 0), 0);
  EXPECT_GE(PlaySoundEntry(8, 5, 0, 1, 0), 0);
  // With one, kind 5 plays once at a time too.
  AddSound(9, 5, 0, 100, u"tone1000.wav");
  EXPECT_GE(PlaySoundEntry(9, 5, 0, 1, 0), 0);
  EXPECT_EQ(PlaySoundEntry(9, 5, 0, 1, 0), -1);
}

// The preference gives (preference - 10) * 400, so 1 gives -3600. The entry's percentage then
// scales the distance from -4000: at 50 percent, -3600 is 400 above it, half of that is 200, and
// the result is -3800. A negative request volume replaces the preference, so -1000 stays -1000
// with preference 3 and becomes -2500 at 50 percent. Request volumes of 0 and above change
// nothing.
TEST_F(SoundEntryTest, VolumeComesFromThePreferenceAndTheEntryLoudness) {
  AddSound(21, 3, 1, 100, u"tone1000.wav");
  AddSound(21, 3, 2, 50, u"tone1000.wav");
  struct Case {
    int32_t preference;
    int32_t volume;
    int32_t variant;
    int32_t expected;
  } cases[] = {
      {10, 1, 1, 0},         {1, 1, 1, -3600},     {5, 99, 1, -2000},  {10, 1, 2, -2000},
      {1, 1, 2, -3800},      {10, 0, 1, 0},        {3, -1000, 1, -1000}, {10, -1000, 2, -2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "preference " << c.preference << " volume " << c.volume << " variant "
                                    << c.variant);
    sPreferences[PREF_SOUND_EFFECTS_VOLUME] = c.preference;
    int32_t channel = PlaySoundEntry(21, 3, c.variant, c.volume, 0);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(GetChannelVolume(gMediaPlayer, channel), c.expected);
    ReleaseChannel(gMediaPlayer, channel);
  }
}

TEST_F(SoundEntryTest, OneOfTheMatchesIsPickedWithTheSoundTablesOwnGenerator) {
  // Loudness tells the files apart: 100, 50 and 25 percent; kind and
  // variant 0 match any.
  AddSound(30, 1, 1, 100, u"tone1000.wav");
  AddSound(30, 2, 1, 50, u"tone1000.wav");
  AddSound(31, 2, 1, 10, u"tone1000.wav");  // another category
  AddSound(30, 2, 7, 25, u"tone1000.wav");
  // Indexed by position among the matches, not in the table: the entry of category 31 is left out,
  // so the 25 percent file is number 2.
  const int32_t volumeOf[] = {0, -2000, -3000};
  SeedTwister(gSoundRandom, 12345);
  SeedTwister(gRandom, 777);
  const MersenneTwister game = gRandom;
  for (int i = 0; i < 12; ++i) {
    // Drawing from a copy foretells the pick without moving the real generator. Afterwards both
    // must stand at the same position, which shows that the request drew exactly once.
    MersenneTwister copy = gSoundRandom;
    int32_t expected = RandomBelow(copy, 3);
    int32_t channel = PlaySoundEntry(30, 0, 0, 1, 0);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(GetChannelVolume(gMediaPlayer, channel), volumeOf[expected]);
    EXPECT_EQ(gSoundRandom.next, copy.next) << "one draw per request";
    EXPECT_EQ(gRandom.next, game.next) << "the game's dice are not touched";
    ReleaseChannel(gMediaPlayer, channel);
  }
  // Just one entry fits this exact request, so the volume is known without foretelling a draw.
  int32_t channel = PlaySoundEntry(30, 2, 7, 1, 0);
  EXPECT_EQ(GetChannelVolume(gMediaPlayer, channel), -3000);
}

TEST_F(SoundEntryTest, MusicPlaysOnceOnChannelOneOfTheMusicPlayer) {
  AddSound(100, 4, 8, 100, u"tone1000.wav");
  // The request to loop is overridden for music, and there is just one channel for it, so a second
  // request is refused instead of replacing the first.
  EXPECT_EQ(PlaySoundEntry(100, 4, 8, 1, SOUND_LOOP_FOREVER), SOUND_MUSIC_CHANNEL);
  EXPECT_EQ(GetChannelState(gMusicPlayer, SOUND_MUSIC_CHANNEL, 0, 0), CHANNEL_PLAYING);
  EXPECT_EQ(gMusicPlayer.channels[SOUND_MUSIC_CHANNEL].loop, 0) << "music does not loop";
  EXPECT_EQ(CountPlayingChannels(gMediaPlayer, 0), 0);
  EXPECT_EQ(PlaySoundEntry(100, 4, 8, 1, 0), -1) << "the channel is taken";
}

TEST_F(SoundEntryTest, ALoopCountLoopsTheEffect) {
  AddSound(27, 4, 0, 100, u"tone100.wav");
  int32_t channel = PlaySoundEntry(27, 4, 0, 1, SOUND_LOOP_FOREVER);
  ASSERT_GE(channel, 0);
  // The played time is asked of the platform by its own channel number, which is kept apart from
  // the player's index.
  int platform = gMediaPlayer.channels[channel].platformChannel;
  ASSERT_TRUE(WaitUntil([&] { return MediaSoundPlayedMs(platform) >= 250; }));
  EXPECT_EQ(GetChannelState(gMediaPlayer, channel, 0, 0), CHANNEL_PLAYING);
  // A sound that loops forever does not end by itself; stopping it by key releases the channel at
  // once, with no message to handle.
  StopSound(gMediaPlayer, static_cast<uint32_t>(MakeSoundKey(27, 4, 0)));
  EXPECT_EQ(GetChannelState(gMediaPlayer, channel, 0, 0), CHANNEL_NONE);
}

}  // namespace
