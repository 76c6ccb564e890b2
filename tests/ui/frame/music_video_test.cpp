/*
 * Checks which music starts, waits or fades, when the click sound plays, how event videos are
 * triggered, passed between network players and played, and what the startup texture list reports.
 * The music tests call UpdateMusic once per simulated frame against a sound table of generated
 * tone files and read the result back through Playing. The video tests revolve around
 * gPendingEventVideo: triggering, queueing or receiving a video fills it, and
 * PlayPendingEventVideo empties it. Inputs and results are mostly globals such as gPhase,
 * gCurrentPlayer and gVideoTable, which the fixtures set before a test and put back afterwards.
 */
#include "ui/frame/music_video.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/media.h"
#include "engine/sound_table.h"
#include "engine/textures.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "platform/clock.h"
#include "platform/media_audio.h"
#include "rules/hooks/net_hooks.h"
#include "tests/platform/media_test_files.h"
#include "tests/ui/ui_fixture.h"

namespace {

// The first part of the key is fixed at 100, the number SetUp also passes to AddSound, so these
// keys match the registered tracks.
uint32_t Key(int32_t kind, int32_t variant) { return static_cast<uint32_t>(MakeSoundKey(100, kind, variant)); }

class MusicTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The last argument 0 keeps a driver that is already set in the environment. The variable must
    // be in place before MediaAudioInit opens the audio.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::filesystem::create_directories(root_ / "dat" / "sound");
    // If this fails, googletest skips the test body but still runs TearDown.
    ASSERT_TRUE(MediaAudioInit());
    // One tone file per music key of the fixture table.
    struct Track {
      int32_t kind, variant;
      const char16_t* file;
    } tracks[] = {
        {18, 8, u"menu.wav"}, {4, 1, u"germany.wav"}, {4, 4, u"westallies.wav"}, {4, 7, u"britain.wav"},
        {4, 8, u"general.wav"}, {4, 2, u"japan.wav"},
    };
    for (const Track& t : tracks) {
      // Copying character by character is right for ASCII names, so a new track needs an ASCII
      // file name.
      std::u16string name(t.file);
      media_test::WriteToneWav((root_ / "dat" / "sound" / std::string(name.begin(), name.end())).string(), 3000);
      ASSERT_GE(AddSound(100, static_cast<uint32_t>(t.kind), static_cast<uint32_t>(t.variant), 100, t.file), 0);
    }
    gPhase = 0;
    gCurrentPlayer = 0;
  }
  // The channels stop before the sound table is cleared and the audio shut down, so nothing is
  // still playing a sound whose entry is gone. The base class goes last, the reverse of SetUp.
  void TearDown() override {
    StopAllSounds(gMusicPlayer);
    StopAllSounds(gMediaPlayer);
    gMusicPlayer.channelCount = 0;
    ClearSoundTable();
    MediaAudioShutdown();
    gPhase = 0;
    gCurrentPlayer = 0;
    gScreenTimers.musicChange = 0;
    UiTest::TearDown();
  }
  // Gives 0 when the music channel is not playing, so one number can stand for silence as well as
  // for the expected track. The state is tested first, because a stopped channel's soundId says
  // nothing about what is heard.
  static uint32_t Playing() {
    if (GetChannelState(gMusicPlayer, SOUND_MUSIC_CHANNEL, 0, 0) != CHANNEL_PLAYING) return 0;
    return gMusicPlayer.channels[SOUND_MUSIC_CHANNEL].soundId;
  }
};

// Each row gets one UpdateMusic call. In phases 2 and 4 a side flag of 1 starts the side's music
// at once and drops to 0. With the flag at 0 the general track is queued and the channel stays
// silent for that frame. In phase 3 the flag keeps its 1 and nothing is queued.
TEST_F(MusicTest, MusicFollowsTheScreenThePhaseAndTheSide) {
  struct Case {
    const char* name;
    bool menu;
    uint32_t phase, player;
    uint8_t sideFlag;
    uint32_t britishGraphics;
    uint32_t playing;   // after one frame
    uint32_t queued;
    uint8_t flagAfter;
  } cases[] = {
      {"main menu", true, 0, 0, 0, 1, Key(18, 8), 0, 0},
      {"side music at the turn start", false, 2, 1, 1, 1, Key(4, 1), 0, 0},
      {"Western Allies with the one-icon option and British graphics off", false, 4, 4, 1, 0, Key(4, 7), 0, 0},
      {"Western Allies with British graphics on", false, 2, 4, 1, 1, Key(4, 4), 0, 0},
      {"no side flag: the general music is queued", false, 2, 1, 0, 1, 0, Key(4, 8), 0},
      {"outside movement and production: silence", false, 3, 1, 1, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    // A track left playing or queued by the previous row would otherwise show up in this row's
    // results.
    StopAllSounds(gMusicPlayer);
    gQueuedMusicTrack = 0;
    // The first row puts the menu up, and the next one has to take its layer down so that phase
    // and player decide the music.
    if (c.menu) {
      ShowScreen(SCREEN_MAIN_MENU);
    } else if (GetScreenLayerById(SCREEN_MAIN_MENU) > 0) {
      SetScreenLayerById(SCREEN_MAIN_MENU, 0);
    }
    gPhase = c.phase;
    gCurrentPlayer = c.player;
    gScreenTimers.musicChange = c.sideFlag;
    gPrefs.words[PREF_BRITISH_GRAPHICS] = c.britishGraphics;
    gPrefs.words[PREF_ONE_WESTERN_ALLY_ICON] = 1;
    UpdateMusic(0, 0, 0);
    EXPECT_EQ(Playing(), c.playing) << c.name;
    EXPECT_EQ(gQueuedMusicTrack, c.queued) << c.name;
    EXPECT_EQ(gScreenTimers.musicChange, c.flagAfter) << c.name;
  }
  // The queued general music starts on the next frame.
  UpdateMusic(0, 0, 0);
  EXPECT_EQ(Playing(), 0u) << "phase 3 queues nothing";
  gPhase = 2;
  // The last row left the flag at 1, which would start player 1's side music. With it cleared, the
  // first call queues Key(4, 8) and the second moves it to the channel.
  gScreenTimers.musicChange = 0;
  UpdateMusic(0, 0, 0);
  UpdateMusic(0, 0, 0);
  EXPECT_EQ(Playing(), Key(4, 8));
  EXPECT_EQ(gQueuedMusicTrack, 0u);

  // A track queued by a caller waits until the channel is free.
  UpdateMusic(100, 4, 2);
  // The three arguments are the parts of a sound key; a call with zeros names no track. The
  // request goes into the queue because Key(4, 8) is still playing.
  EXPECT_EQ(gQueuedMusicTrack, Key(4, 2));
  UpdateMusic(0, 0, 0);
  EXPECT_EQ(Playing(), Key(4, 8));
  StopAllSounds(gMusicPlayer);
  UpdateMusic(0, 0, 0);
  EXPECT_EQ(Playing(), Key(4, 2));
}

TEST_F(MusicTest, WithTheMusicVolumeAtZeroNothingStarts) {
  gPrefs.words[PREF_MUSIC_VOLUME_WORD] = 0;
  ShowScreen(SCREEN_MAIN_MENU);
  UpdateMusic(0, 0, 0);
  EXPECT_EQ(Playing(), 0u);
  gPhase = 2;
  gCurrentPlayer = 1;
  gScreenTimers.musicChange = 1;
  UpdateMusic(0, 0, 0);
  EXPECT_EQ(Playing(), 0u);
  // The flag is not used up when nothing starts, unlike in the table test, where starting the side
  // music clears it.
  EXPECT_EQ(gScreenTimers.musicChange, 1);
}

// From -1000 to -5000 is a distance of 4000. A fade of 2000 ms with a step each 50 ms has 40
// steps, so each one lowers the volume by 100.
TEST_F(MusicTest, FadeLowersTheVolumeInEvenStepsThenStops) {
  ShowScreen(SCREEN_MAIN_MENU);
  UpdateMusic(0, 0, 0);
  ASSERT_EQ(Playing(), Key(18, 8));
  SetChannelVolume(gMusicPlayer, SOUND_MUSIC_CHANNEL, -1000);
  // With the menu layer up, a frame that finds the channel free starts the menu music, which would
  // spoil the silence expected at the end.
  SetScreenLayerById(SCREEN_MAIN_MENU, 0);
  // Filled by hand to tell the two calls apart: the ignored one leaves the track queued, the
  // accepted one removes it.
  gQueuedMusicTrack = Key(4, 8);
  StartMusicFadeOut(40);
  EXPECT_EQ(gMusicFadeNextTime, 0u) << "below 50 ms: ignored";
  EXPECT_EQ(gQueuedMusicTrack, Key(4, 8));
  StartMusicFadeOut(2000);
  EXPECT_EQ(gMusicFadeStep, 100);
  EXPECT_EQ(gQueuedMusicTrack, 0u) << "a fade drops the queued track";
  std::vector<int32_t> volumes;
  const uint32_t start = PlatformMilliseconds();
  // A next-step time of 0 means that no fade is running. The 5000 ms limit ends the loop if the
  // fade hangs, and the size check then reports it.
  while (gMusicFadeNextTime != 0 && PlatformMilliseconds() - start < 5000) {
    const int32_t before = gMusicFadeVolume;
    UpdateMusic(0, 0, 0);
    // Many frames pass between two steps, so a value is recorded just when the fade volume has
    // moved. It is read from the channel, which shows that the step really reached the player.
    if (gMusicFadeVolume != before) volumes.push_back(GetChannelVolume(gMusicPlayer, SOUND_MUSIC_CHANNEL));
    PlatformSleep(2);
  }
  ASSERT_EQ(volumes.size(), 39u) << "the 40th step reaches -5000 and stops the music";
  EXPECT_EQ(volumes.front(), -1100);
  EXPECT_EQ(volumes.back(), -4900);
  EXPECT_EQ(Playing(), 0u);
}

// --- click sound, cursor ---

TEST_F(MusicTest, ClickSoundPlaysAtItsVolumeUnlessSwitchedOff) {
  media_test::WriteToneWav((root_ / "dat" / "sound" / "click.wav").string(), 500);
  // PlayClickSound finds its file under the key 20, 5, 1 and plays it on gMediaPlayer, apart from
  // the music.
  ASSERT_GE(AddSound(20, 5, 1, 100, u"click.wav"), 0);
  gPrefs.words[PREF_CLICK_VOLUME] = 0;
  PlayClickSound();
  EXPECT_EQ(CountPlayingChannels(gMediaPlayer, 0), 0);
  gPrefs.words[PREF_CLICK_VOLUME] = 7;
  PlayClickSound();
  EXPECT_EQ(CountPlayingChannels(gMediaPlayer, 0), 1);
}

// --- event videos ---

class EventVideoTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    saved_ = gVideoTable;
    // The order of the Add calls fixes the indices used with gVideoPlayed: 0 is pearl, 1 is paris,
    // 2 is scenario2.
    gVideoTable = VideoTable{};
    Add(5, 1, u"pearl.wmv");
    Add(1, 20, u"paris.wmv");
    Add(6, 8, u"scenario2.wmv");
    gPrefs.words[PREF_SHOW_VIDEOS] = 1;
    gScenarioNumber = 1;
  }
  void TearDown() override {
    gVideoTable = saved_;
    gNetGameActive = 0;
    gNetHost = 0;
    // Removes the SendToAll hook that the network test installs, so later tests do not call into
    // it.
    ResetNetHooks();
    gAreas[20] = AreaRecord{};
    gNations[3] = NationRecord{};
    UiTest::TearDown();
  }
  void Add(uint32_t kind, uint32_t id, const char16_t* file) {
    VideoEntry& e = gVideoTable.entries[gVideoTable.count++];
    e.kind = kind;
    e.id = id;
    WideCopyN(e.file, VIDEO_FILE_CHARS, file);
  }
  // Copies up to the terminator, so writing 0 to the first character is enough to empty the
  // pending name.
  std::u16string Pending() const { return gPendingEventVideo; }
  VideoTable saved_{};
};

TEST_F(EventVideoTest, AVideoPlaysOncePerGameUnlessForced) {
  TriggerEventVideo(5, 1, false);
  EXPECT_EQ(Pending(), u"pearl.wmv");
  EXPECT_EQ(gVideoPlayed[0], 1);
  gPendingEventVideo[0] = 0;
  TriggerEventVideo(5, 1, false);
  EXPECT_EQ(Pending(), u"");
  TriggerEventVideo(5, 1, true);
  EXPECT_EQ(Pending(), u"pearl.wmv") << "forced, it plays again";

  // With videos switched off nothing is queued, but the video counts as seen.
  gPendingEventVideo[0] = 0;
  gPrefs.words[PREF_SHOW_VIDEOS] = 0;
  TriggerEventVideo(6, 8, false);
  EXPECT_EQ(Pending(), u"") << "scenario 1: not this scenario's video";
  EXPECT_EQ(gVideoPlayed[2], 0);
  gScenarioNumber = 2;
  TriggerEventVideo(6, 8, false);
  EXPECT_EQ(Pending(), u"");
  EXPECT_EQ(gVideoPlayed[2], 1);
}

TEST_F(EventVideoTest, AnAreaVideoIsSkippedWhileTheAreaStaysWithItsNationsController) {
  // For kind 1 the id is an area number. Area 20 belongs to nation 3, whose controller is player
  // 1. With owner 1 the two agree and the video is skipped without being marked as played; with
  // owner 4 they differ and it is queued.
  gAreas[20].nation = 3;
  gAreas[20].owner = 1;
  gNations[3].controller = 1;
  TriggerEventVideo(1, 20, false);
  EXPECT_EQ(Pending(), u"");
  EXPECT_EQ(gVideoPlayed[1], 0);
  gAreas[20].owner = 4;
  TriggerEventVideo(1, 20, false);
  EXPECT_EQ(Pending(), u"paris.wmv");
}

TEST_F(EventVideoTest, TheHostTellsThePeersAndAPeersNameMustBeKnownHere) {
  // Static because a lambda without captures can still reach them. They outlive the test, hence
  // the clear before use.
  static std::vector<uint8_t> sent;
  static uint32_t sentType = 0;
  sent.clear();
  gNetHooks.SendToAll = [](uint32_t type, uint32_t, const void* data, uint32_t size) {
    sentType = type;
    sent.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    return true;
  };
  gNetGameActive = 1;
  gNetHost = 1;
  QueueEventVideo(u"pearl.wmv");
  EXPECT_EQ(sentType, 41u);
  ASSERT_EQ(sent.size(), 20u) << "nine characters and the terminator, two bytes each";
  EXPECT_EQ(sent[18], 0);
  EXPECT_EQ(sent[19], 0);

  gNetHost = 0;
  sent.clear();
  gPendingEventVideo[0] = 0;
  // Builds the payload as a peer would send it. The buffer starts as zeros, so the terminator is
  // simply the last two bytes left untouched.
  auto bytes = [](const std::u16string& s, bool terminated) {
    std::vector<uint8_t> out((s.size() + (terminated ? 1 : 0)) * 2, 0);
    std::memcpy(out.data(), s.data(), s.size() * 2);
    return out;
  };
  // A payload is accepted when it has an even size, ends with a terminator and names an entry of
  // gVideoTable. Each refused row breaks at least one of these rules or is empty.
  struct Case {
    const char* name;
    std::vector<uint8_t> payload;
    bool queued;
  } cases[] = {
      {"a known name", bytes(u"paris.wmv", true), true},
      {"not in the local table", bytes(u"../../etc/passwd", true), false},
      {"unterminated", bytes(u"paris.wmv", false), false},
      {"too long for a video name", bytes(std::u16string(200, u'a'), true), false},
      {"an odd size", std::vector<uint8_t>{'p', 0, 0}, false},
      {"empty", bytes(u"", true), false},
  };
  for (const Case& c : cases) {
    gPendingEventVideo[0] = 0;
    EXPECT_EQ(ReceiveEventVideo(c.payload.data(), static_cast<int32_t>(c.payload.size())), c.queued) << c.name;
    EXPECT_EQ(Pending(), c.queued ? u"paris.wmv" : u"") << c.name;
  }
  EXPECT_TRUE(sent.empty()) << "a receiver does not send it on";
}

TEST_F(EventVideoTest, AMissingVideoFileIsSkipped) {
  EXPECT_EQ(PlayPendingEventVideo(), -1) << "nothing pending";
  // Queueing does not check the name against the table or the disk. The failure shows on playing,
  // which still empties the pending name, so the same missing file is not tried again.
  QueueEventVideo(u"nowhere.wmv");
  EXPECT_LT(PlayPendingEventVideo(), 0);
  EXPECT_EQ(Pending(), u"");
  EXPECT_FALSE(IsVideoPlaying());
}

TEST_F(EventVideoTest, DuringAComputerTurnTheVideoIsWaitedForAPersonPlaysOn) {
  std::filesystem::create_directories(root_ / "dat" / "video");
  ASSERT_TRUE(media_test::WriteTestVideo((root_ / "dat" / "video" / "clip.mkv").string(),
                                         {"matroska", AV_CODEC_ID_FFV1, 10, 25}));
  gCurrentPlayer = 1;
  gPlayers[1].words[OPTION_COMPUTER_CONTROLLED] = 0;  // a person, with supply help
  gPlayers[1].words[OPTION_SUPPLY_HELP] = 5;
  QueueEventVideo(u"clip.mkv");
  const int32_t channel = PlayPendingEventVideo();
  EXPECT_GE(channel, 0);
  EXPECT_TRUE(IsVideoPlaying()) << "the game goes on while the video runs";
  // This 0 also serves the second half: pump calls counted there come from the computer's turn.
  EXPECT_EQ(gPumpCalls, 0);
  StopVideo();

  gPlayers[1].words[OPTION_COMPUTER_CONTROLLED] = 1;  // the computer moves, without supply help
  gPlayers[1].words[OPTION_SUPPLY_HELP] = 0;
  QueueEventVideo(u"clip.mkv");
  // The same -1 comes back when nothing is pending, so the pump count below is what proves that
  // the video ran to its end inside the call.
  EXPECT_EQ(PlayPendingEventVideo(), -1);
  EXPECT_FALSE(IsVideoPlaying());
  EXPECT_GT(gPumpCalls, 0) << "frames were pumped while it ran";
  gPlayers[1].words[OPTION_COMPUTER_CONTROLLED] = 0;
  gCurrentPlayer = 0;
}

// The result is 0 when all entries load, otherwise the number of the last missing one, counted
// from 1. With no files that is the whole count; with just gui/unitprod.bmp missing it is 5.
TEST_F(UiTest, StartupTextureListLoadsEveryEntryOrNamesTheLastMissing) {
  EXPECT_EQ(LoadTextureList(), STARTUP_TEXTURE_COUNT);
  WriteSolid("gui/prodscreen.bmp", kBlue, 40, 30);
  WriteSolid("gui/arrowv.bmp", kRed, 54, 15);
  WriteSolid("gui/exit.bmp", kRed, 19, 36);
  WriteSolid("gui/flagbut.bmp", kRed, 96, 35);
  EXPECT_EQ(LoadTextureList(), 5) << "gui/unitprod.bmp is missing";
  WriteSolid("gui/unitprod.bmp", kRed, 60, 50);
  EXPECT_EQ(LoadTextureList(), 0);
  const TextureRecord* whole = TextureRecordOf(gStartupTextureNumbers[0]);
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->drawOffsetX, 0);
  EXPECT_EQ(whole->drawOffsetY, 0);
  EXPECT_EQ(gStartupTextureNumbers[1], FindTexture(30100));
  EXPECT_GT(FindTexture(30101), 0) << "two arrow tiles";
  EXPECT_GT(FindTexture(30201), 0) << "two exit tiles";
}

}  // namespace
