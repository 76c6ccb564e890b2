/*
 * Exercises the channel life cycle of the media players against the real mixer on a dummy audio
 * device. A play call picks or is given a channel, the channel holds a platform sound, and when
 * the sound ends a window message carries a cookie back to HandleMediaEvent, which frees the
 * channel. Until then an ended sound still occupies its channel. The tests wait on the mixer's own
 * state or played time instead of fixed delays, and compare the player's bookkeeping with the
 * sounds the mixer holds.
 */
#include "engine/media.h"

#include <gtest/gtest.h>

#include "media_fixture.h"
#include "platform/media_audio.h"

namespace {

using media_fixture::MediaFixture;
using media_fixture::WaitForMediaMessage;
using media_fixture::WaitUntil;

class MediaChannelTest : public MediaFixture {};

TEST_F(MediaChannelTest, EightChannelsThenRefusal) {
  for (int32_t i = 0; i < MEDIA_PLAYER_CHANNEL_LIMIT; ++i) {
    // The lowest free channel is taken, so the returned index equals i.
    EXPECT_EQ(PlaySoundFile(gMediaPlayer, u"tone1000.wav", 0, 100 + i, false, 0, 1.0f), i);
  }
  EXPECT_EQ(CountPlayingChannels(gMediaPlayer, 0), MEDIA_PLAYER_CHANNEL_LIMIT);
  EXPECT_EQ(PlaySoundFile(gMediaPlayer, u"tone1000.wav", 0, 200, false, 0, 1.0f), -1) << "a ninth channel";
  // Valid indexes are 0 to 7, so these test just past either end.
  EXPECT_EQ(OpenSound(gMediaPlayer, 8, u"x", 0, 1, false, 0, 1.0f), -1);
  EXPECT_EQ(OpenSound(gMediaPlayer, -1, u"x", 0, 1, false, 0, 1.0f), -1);
  EXPECT_EQ(MediaSoundCountHeld(), MEDIA_PLAYER_CHANNEL_LIMIT) << "refusals hold nothing";

  // A released channel is found again.
  ReleaseChannel(gMediaPlayer, 3);
  EXPECT_EQ(GetChannelState(gMediaPlayer, 3, 0, 0), CHANNEL_NONE);
  EXPECT_EQ(PlaySoundFile(gMediaPlayer, u"tone1000.wav", 0, 300, false, 0, 1.0f), 3);
  // StopSound takes a sound id, not a channel: 300 is the id just started on channel 3.
  StopSound(gMediaPlayer, 300);
  EXPECT_EQ(GetChannelState(gMediaPlayer, 3, 0, 0), CHANNEL_NONE);
  StopAllSounds(gMediaPlayer);
  EXPECT_EQ(MediaSoundCountHeld(), 0);
}

TEST_F(MediaChannelTest, ReservedChannelsAreNotChosen) {
  // The argument is the last reserved index, not a count, so the search for a free channel begins
  // at 2. PlaySoundOnChannel can still use a reserved channel by naming it.
  SetReservedChannels(gMediaPlayer, 1);  // channels 0 and 1 are the callers'
  EXPECT_EQ(PlaySoundFile(gMediaPlayer, u"tone1000.wav", 0, 1, false, 0, 1.0f), 2);
  EXPECT_EQ(PlaySoundOnChannel(gMediaPlayer, 0, u"tone1000.wav", 0, 2, false, 0, 1.0f), 0);
  for (int32_t expected = 3; expected < MEDIA_PLAYER_CHANNEL_LIMIT; ++expected) {
    EXPECT_EQ(PlaySoundFile(gMediaPlayer, u"tone1000.wav", 0, 1, false, 0, 1.0f), expected);
  }
  EXPECT_EQ(PlaySoundFile(gMediaPlayer, u"tone1000.wav", 0, 1, false, 0, 1.0f), -1) << "channel 1 stays free";
  EXPECT_EQ(GetChannelState(gMediaPlayer, 1, 0, 0), CHANNEL_NONE);
  // A negative index reserves nothing and is stored as 0.
  SetReservedChannels(gMediaPlayer, -5);
  EXPECT_EQ(gMediaPlayer.firstEffectsChannel, 0);
}

TEST_F(MediaChannelTest, AChannelInUseRestartsOnlyWhenItLoops) {
  // Not looping: refused, and the sound goes on undisturbed.
  ASSERT_EQ(PlaySoundOnChannel(gMediaPlayer, 2, u"tone1000.wav", 0, 7, false, 0, 1.0f), 2);
  int platform = PlatformChannelOf(gMediaPlayer, 2);
  // Waiting until 100 ms have played makes a rewind visible: the played time would fall below 100
  // again.
  ASSERT_TRUE(WaitUntil([&] { return MediaSoundPlayedMs(platform) >= 100; }));
  EXPECT_EQ(PlaySoundOnChannel(gMediaPlayer, 2, u"tone100.wav", 0, 8, false, 0, 0.5f), -1);
  EXPECT_EQ(gMediaPlayer.channels[2].soundId, 7u);
  EXPECT_GE(MediaSoundPlayedMs(platform), 100);

  // Looping: rewound from the start with the new fade; id and loops stay.
  ASSERT_EQ(PlaySoundOnChannel(gMediaPlayer, 3, u"tone1000.wav", 0, 9, true, 1, 1.0f), 3);
  platform = PlatformChannelOf(gMediaPlayer, 3);
  ASSERT_TRUE(WaitUntil([&] { return MediaSoundPlayedMs(platform) >= 100; }));
  // File, id, loop count and fade all differ from the first call, so the checks below show which
  // of them take effect. Of these, the fade does: 0.5 from volume 0 gives -2000.
  EXPECT_EQ(PlaySoundOnChannel(gMediaPlayer, 3, u"tone100.wav", 0, 10, true, 5, 0.5f), 3);
  EXPECT_LT(MediaSoundPlayedMs(platform), 100);
  EXPECT_EQ(PlatformChannelOf(gMediaPlayer, 3), platform);
  EXPECT_EQ(gMediaPlayer.channels[3].soundId, 9u);
  EXPECT_EQ(GetChannelVolume(gMediaPlayer, 3), -2000);
}

TEST_F(MediaChannelTest, VolumesAreFadedTowardsTheFloor) {
  // The fade moves the volume along the line to the floor of -4000: result = volume + (-4000 -
  // volume) * (1 - fade). For -1000 at 0.25 that is -1000 - 2250 = -3250. A volume already below
  // the floor is raised towards it, so -5000 at 0.5 gives -4500.
  struct Case {
    int32_t baseVolume;
    int32_t volume;  // as asked; above 0 = the base volume
    float fade;
    int32_t expected;  // hundredths of a decibel given to the mixer
  } cases[] = {
      {0, 0, 1.0f, 0},        {0, 0, 0.5f, -2000},     {0, 0, 0.0f, -4000},   {0, -1000, 0.5f, -2500},
      {0, -1000, 0.25f, -3250}, {-600, 1, 1.0f, -600}, {-600, 7, 0.5f, -2300}, {0, -4000, 0.3f, -4000},
      {0, -5000, 0.5f, -4500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "base " << c.baseVolume << " volume " << c.volume << " fade " << c.fade);
    gMediaPlayer.baseVolume = c.baseVolume;
    int32_t channel = PlaySoundFile(gMediaPlayer, u"tone1000.wav", c.volume, 1, false, 0, c.fade);
    ASSERT_GE(channel, 0);
    EXPECT_EQ(GetChannelVolume(gMediaPlayer, channel), c.expected);
    EXPECT_EQ(MediaSoundGetVolume(PlatformChannelOf(gMediaPlayer, channel)), c.expected);
    // FadedVolume applies the fade kept in the channel, so it has to be asked before the channel
    // is released.
    EXPECT_EQ(FadedVolume(gMediaPlayer, channel, c.volume > 0 ? c.baseVolume : c.volume), c.expected);
    // A volume set directly is taken as it is, without the channel's fade, and so reads back as
    // -300 in every case.
    SetChannelVolume(gMediaPlayer, channel, -300);
    EXPECT_EQ(GetChannelVolume(gMediaPlayer, channel), -300);
    ReleaseChannel(gMediaPlayer, channel);
  }
  // There is no channel to take a fade from, so the volume comes back unchanged.
  EXPECT_EQ(FadedVolume(gMediaPlayer, MEDIA_PLAYER_CHANNEL_SLOTS + 1, -123), -123) << "beyond the count";
  EXPECT_EQ(GetChannelVolume(gMediaPlayer, 0), 0) << "a free channel";
}

TEST_F(MediaChannelTest, MissingFilesFailAndHoldNothing) {
  // The two error values differ in stage: -8 means the name was accepted but no sound could be
  // loaded, -1 that the call was refused earlier, as for a name that is too long or leaves the
  // folder.
  EXPECT_EQ(PlaySoundFile(gMediaPlayer, u"missing.wav", 0, 1, false, 0, 1.0f), -8);
  media_test::WriteBytes(Sound("junk.wav"), "not a sound at all");
  EXPECT_EQ(PlaySoundFile(gMediaPlayer, u"junk.wav", 0, 1, false, 0, 1.0f), -8);
  std::u16string longName(600, u'a');
  EXPECT_EQ(PlaySoundFile(gMediaPlayer, longName.c_str(), 0, 1, false, 0, 1.0f), -1);
  // Names that would leave the data folders are refused, even for a file
  // that is there.
  for (const char16_t* name : {u"../sound/tone1000.wav", u"..\\sound\\tone1000.wav", u"/tmp/tone1000.wav",
                               u"C:tone1000.wav", u""}) {
    EXPECT_EQ(PlaySoundFile(gMediaPlayer, name, 0, 1, false, 0, 1.0f), -1);
    EXPECT_EQ(PlaySoundOnChannel(gMediaPlayer, 2, name, 0, 1, false, 0, 1.0f), -1);
  }
  EXPECT_GE(PlaySoundFile(gMediaPlayer, u"tone1000.wav", 0, 1, false, 0, 1.0f), 0) << "the file itself plays";
  StopAllSounds(gMediaPlayer);
  // A missing video reports -1, unlike the -8 of a missing sound.
  EXPECT_EQ(PlayVideo(gMediaPlayer, u"missing.mkv", 0, 0, nullptr), -1);
  EXPECT_EQ(MediaSoundCountHeld(), 0);
  EXPECT_EQ(CountPlayingChannels(gMediaPlayer, 0), 0);
  EXPECT_FALSE(IsVideoPlaying());
}

TEST_F(MediaChannelTest, FileNamesFindFilesWhateverTheirCase) {
  // The file is lower case on disk, so on a case-sensitive file system the exact name asked for
  // below does not exist.
  media_test::WriteToneWav(Sound("foo.wav"), 100);
  EXPECT_GE(PlaySoundFile(gMediaPlayer, u"Foo.WAV", 0, 1, false, 0, 1.0f), 0);
}

TEST_F(MediaChannelTest, StateQueriesBySoundId) {
  ASSERT_EQ(PlaySoundFile(gMediaPlayer, u"tone1000.wav", 0, 41, false, 0, 1.0f), 0);
  ASSERT_EQ(PlaySoundFile(gMediaPlayer, u"tone100.wav", 0, 45, false, 0, 1.0f), 1);
  // The last two arguments are a range of sound ids, and a last id of 0 means just the first one.
  // A match also stores its channel in foundChannel.
  EXPECT_EQ(GetChannelState(gMediaPlayer, CHANNEL_BY_SOUND_ID, 45, 0), CHANNEL_PLAYING);
  EXPECT_EQ(gMediaPlayer.foundChannel, 1);
  // The range 42 to 50 takes in 45 but not 41, so channel 1 is found although channel 0 is playing
  // too.
  EXPECT_EQ(GetChannelState(gMediaPlayer, CHANNEL_BY_SOUND_ID, 42, 50), CHANNEL_PLAYING);
  EXPECT_EQ(gMediaPlayer.foundChannel, 1);
  EXPECT_EQ(GetChannelState(gMediaPlayer, CHANNEL_BY_SOUND_ID, 46, 0), CHANNEL_NONE);
  // Id 0 matches no sound here, whereas in CountPlayingChannels below it stands for every id.
  EXPECT_EQ(GetChannelState(gMediaPlayer, CHANNEL_BY_SOUND_ID, 0, 0), CHANNEL_NONE);

  // A sound that has ended keeps its channel, at its end, until its end is
  // handled.
  int platform = PlatformChannelOf(gMediaPlayer, 1);
  ASSERT_TRUE(WaitUntil([&] { return MediaSoundGetState(platform) == MEDIA_SOUND_ENDED; }));
  EXPECT_EQ(GetChannelState(gMediaPlayer, 1, 0, 0), CHANNEL_AT_END);
  // An ended sound is not counted as playing even though it still holds its channel.
  EXPECT_EQ(CountPlayingChannels(gMediaPlayer, 45), 0);
  EXPECT_EQ(CountPlayingChannels(gMediaPlayer, 41), 1);
  EXPECT_EQ(CountPlayingChannels(gMediaPlayer, 0), 1);
}

// A sound that ends reaches the main thread as a window message carrying the
// channel's cookie; handling it frees the channel.
TEST_F(MediaChannelTest, CompletionArrivesAsAWindowMessageAndFreesTheChannel) {
  ASSERT_EQ(PlaySoundOnChannel(gMusicPlayer, 1, u"tone100.wav", 0, 5, false, 0, 1.0f), 1);
  WindowMessage m;
  ASSERT_TRUE(WaitForMediaMessage(&m));
  EXPECT_EQ(m.wParam, static_cast<uint32_t>(MEDIA_EVENT_COMPLETE));
  // The cookie packs the player number into the upper 16 bits and the channel into the lower 16.
  // The second player and channel 1 are used so that neither half can be mistaken for a default.
  EXPECT_EQ(m.lParam, gMusicPlayer.playerNumber * 65536 + 1);
  EXPECT_EQ(GetChannelState(gMusicPlayer, 1, 0, 0), CHANNEL_AT_END);

  HandleMediaEvent(m.lParam);
  EXPECT_EQ(GetChannelState(gMusicPlayer, 1, 0, 0), CHANNEL_NONE);
  EXPECT_EQ(MediaSoundCountHeld(), 0);

  // Cookies of unknown players or free channels change nothing.
  HandleMediaEvent(m.lParam);
  // No player has number 77, and in the next call 0xFFFF is far past the last channel. Both halves
  // must be checked before they are used as a lookup.
  HandleMediaEvent(77 * 65536 + 1);
  HandleMediaEvent(gMediaPlayer.playerNumber * 65536 + 0xFFFF);
}

TEST_F(MediaChannelTest, AnEventOfARewoundChannelDoesNotStopItsNewRun) {
  // With the loop flag and a count of 0 the sound plays once and ends by itself, yet the flag
  // still allows the channel to be restarted.
  ASSERT_EQ(PlaySoundOnChannel(gMediaPlayer, 0, u"tone100.wav", 0, 5, true, 0, 1.0f), 0);
  int platform = PlatformChannelOf(gMediaPlayer, 0);
  ASSERT_TRUE(WaitUntil([&] { return MediaSoundGetState(platform) == MEDIA_SOUND_ENDED; }));
  ASSERT_EQ(PlaySoundOnChannel(gMediaPlayer, 0, u"tone100.wav", 0, 5, true, 0, 1.0f), 0) << "rewound";
  // The cookie names only the channel, not the run, so the handler has to go by whether the sound
  // is at its end now. Freeing the channel on the event alone would cut off the new run.
  HandleMediaEvent(gMediaPlayer.playerNumber * 65536 + 0);  // the old run's end, late
  EXPECT_EQ(GetChannelState(gMediaPlayer, 0, 0, 0), CHANNEL_PLAYING);
}

// Loop counts: the sound plays 1 + count times and its channel is released
// at the end; for ever never ends; a loop flag with count 0, or a count
// without the loop flag, plays once.
TEST_F(MediaChannelTest, LoopCounts) {
  struct Case {
    bool loop;
    int32_t loopCount;
    int64_t playedMs;
  } cases[] = {{false, 0, 100}, {true, 0, 100}, {false, 3, 100}, {true, 2, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " count " << c.loopCount);
    int32_t channel = PlaySoundFile(gMediaPlayer, u"tone100.wav", 0, 1, c.loop, c.loopCount, 1.0f);
    ASSERT_GE(channel, 0);
    int platform = PlatformChannelOf(gMediaPlayer, channel);
    WindowMessage m;
    ASSERT_TRUE(WaitForMediaMessage(&m));
    // The played time must be read before the event is handled, because handling releases the
    // platform channel. With a count of 2 the 100 ms tone plays three times, 300 ms.
    EXPECT_NEAR(MediaSoundPlayedMs(platform), c.playedMs, 3);
    HandleMediaEvent(m.lParam);
    EXPECT_EQ(GetChannelState(gMediaPlayer, channel, 0, 0), CHANNEL_NONE) << "released, not held";
  }

  int32_t channel = PlaySoundFile(gMediaPlayer, u"tone100.wav", 0, 1, true, SOUND_LOOP_FOREVER, 1.0f);
  ASSERT_GE(channel, 0);
  int platform = PlatformChannelOf(gMediaPlayer, channel);
  // At 450 ms the 100 ms tone is in its fifth run, well past a single play.
  ASSERT_TRUE(WaitUntil([&] { return MediaSoundPlayedMs(platform) >= 450; }));
  WindowMessage m;
  // A short timeout is enough, since an end of any earlier run would already have queued its
  // message.
  EXPECT_FALSE(WaitForMediaMessage(&m, 50));
  EXPECT_EQ(GetChannelState(gMediaPlayer, channel, 0, 0), CHANNEL_PLAYING);
}

}  // namespace
