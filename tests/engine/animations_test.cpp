/*
 * Runs the animation manager on a hand-set clock and checks both its records and the pixels it
 * draws. Twelve frame textures are registered before each test; a test then starts animations from
 * a definition or straight from a texture, moves sNow, calls UpdateAnimations to advance the
 * records and reads the drawn result back through DrawnAt. Updating and drawing are separate
 * steps, so a test can look at one without the other. The manager and the clock are globals, and
 * teardown puts both back for the next test.
 */
#include "engine/animations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/fonts.h"
#include "engine/game_queries.h"
#include "engine/media.h"
#include "engine/sound_table.h"
#include "gfx_fixture.h"
#include "platform/input_inject.h"
#include "platform/media_audio.h"
#include "platform/media_events.h"
#include "platform/window_messages.h"
#include "test_font.h"
#include "tests/platform/media_test_files.h"

namespace {

constexpr int32_t kScreen = 39;
// The manager's time in milliseconds. It moves when a test changes it, so limits such as 99
// against 100 ms are hit exactly.
uint32_t sNow = 0;
uint32_t FakeClock() { return sNow; }

// Frame textures: frame i of the list is a 4 x 4 square of its own colour.
uint32_t FrameColour(int32_t frame) { return 0xFF000000u | static_cast<uint32_t>(0x101010 * (frame + 1)); }

class AnimationTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    // A start well above 0 keeps real due times apart from the 0 that marks a record as ended or
    // free.
    sNow = 10000;
    gAnimationClock = FakeClock;
    for (int32_t i = 0; i < 12; ++i) {
      std::vector<uint32_t> px(16, FrameColour(i));
      int32_t texture = LoadArt("frame" + std::to_string(i) + ".tga", px, 4, 4);
      // The list position must equal i: definitions name frames by position, and FrameColour(i) is
      // the colour expected for it.
      ASSERT_EQ(AddAnimationFrame(static_cast<uint32_t>(texture)), i);
    }
  }
  void TearDown() override {
    // Emptied before the base fixture goes, in the reverse of the order in SetUp.
    DestroyAnimations();
    gAnimationClock = savedClock_;
    GfxTest::TearDown();
  }

  // The colour drawn at (x, y) by the screen's animations over black.
  uint32_t DrawnAt(int32_t x, int32_t y) {
    // Clearing first means the pixel read back comes from this draw alone. No update runs here, so
    // the records keep their frames.
    Clear(kBlack);
    DrawAnimations(kScreen);
    return Pixel(x, y);
  }

  // Initialised when the fixture is constructed, before SetUp puts the fake clock in place.
  AnimationClock savedClock_ = gAnimationClock;
};

TEST_F(AnimationTest, FramesStepByTheClockAndEndOrLoop) {
  // Id 1 plays frames 5 to 8 at 10 frames a second, so each frame lasts 1000 / 10 = 100 ms.
  ASSERT_EQ(AddAnimationDefinition(1, 10, {5, 8}), 0);
  EXPECT_EQ(gAnimationManager.definitions[0].msPerFrame, 100);
  for (uint32_t loop : {0u, 1u}) {
    SCOPED_TRACE(loop);
    sNow = 10000;
    // The two -1 values and the final 0 keep the definition's own frames and rate; the 0 before
    // them is the delay.
    int32_t index = StartAnimations(1, kScreen, 20, 30, 0, -1, -1, 0);
    ASSERT_EQ(index, 0);
    SetAnimationLoop(index, loop);
    EXPECT_EQ(gAnimationManager.changed, 1u);
    const ActiveAnimation& a = gAnimationManager.active[0];
    // Frames 5, 6, 7 and 8 each for 100 ms.
    for (int32_t step = 0; step < 4; ++step) {
      // Step 2, for example, sets 10200 and shows frame 7, which must still stand at 10299.
      sNow = 10000 + 100 * static_cast<uint32_t>(step);
      UpdateAnimations();
      EXPECT_EQ(a.currentFrame, 5 + step) << "at " << sNow;
      EXPECT_EQ(DrawnAt(21, 31), FrameColour(5 + step));
      EXPECT_EQ(gAnimationManager.changed, 0u) << "drawing clears the flag";
      sNow += 99;
      EXPECT_EQ(UpdateAnimations(), 0u);
      EXPECT_EQ(a.currentFrame, 5 + step);
    }
    // 10000 + 4 * 100 is the moment frame 8 runs out: a looping animation goes back to frame 5,
    // the other ends.
    sNow = 10400;
    EXPECT_EQ(UpdateAnimations(), 1u);
    if (loop) {
      EXPECT_EQ(a.currentFrame, 5);
      EXPECT_EQ(gAnimationManager.activeCount, 1);
      EXPECT_EQ(DrawnAt(21, 31), FrameColour(5));
    } else {
      EXPECT_EQ(a.dueTime, 0u);
      EXPECT_EQ(gAnimationManager.activeCount, 0) << "the ended record leaves the end of the list";
      EXPECT_EQ(DrawnAt(21, 31), kBlack);
    }
    // Empties the active list so that the second pass gets index 0 again; the definition stays.
    ClearAnimations();
  }
}

TEST_F(AnimationTest, DefinitionsOfOneIdStartTogether) {
  AddAnimationDefinition(2, 10, {0, 1});
  AddAnimationDefinition(3, 10, {2, 3});
  AddAnimationDefinition(2, 20, {4, 6});
  // Two definitions carry id 2, and the search gives the first of them.
  EXPECT_EQ(FindAnimationDef(2), 0);
  EXPECT_EQ(FindAnimationDef(3), 1);
  EXPECT_EQ(FindAnimationDef(4), -1);
  // Both definitions of id 2 start, taking records 0 and 1 in definition order.
  EXPECT_EQ(StartAnimations(2, kScreen, 10, 10, 0, -1, -1, 0), 1) << "the last one started";
  EXPECT_EQ(gAnimationManager.activeCount, 2);
  EXPECT_EQ(gAnimationManager.active[0].currentFrame, 0);
  EXPECT_EQ(gAnimationManager.active[1].currentFrame, 4);
  // 20 frames a second give 1000 / 20 = 50 ms for a frame.
  EXPECT_EQ(gAnimationManager.active[1].dueTime, sNow + 50);
  EXPECT_EQ(StartAnimations(9, kScreen, 10, 10, 0, -1, -1, 0), -1);

  // Overrides: the first and last frame and the first frame's time.
  int32_t index = StartAnimations(3, kScreen, 50, 50, 0, 3, 3, 4);
  ASSERT_EQ(index, 2);
  const ActiveAnimation& a = gAnimationManager.active[index];
  EXPECT_EQ(a.currentFrame, 3);
  // Starting at frame 3 moves the current frame, while firstFrame keeps the definition's 2.
  EXPECT_EQ(a.firstFrame, 2);
  EXPECT_EQ(a.lastFrame, 3);
  // The override of 4 frames a second gives 1000 / 4 = 250 ms in place of the definition's 100.
  EXPECT_EQ(a.dueTime, sNow + 250);

  // A free record is taken again before the list grows.
  gAnimationManager.active[0].dueTime = 0;
  EXPECT_EQ(StartAnimations(3, kScreen, 0, 0, 0, -1, -1, 0), 0);
}

TEST_F(AnimationTest, NothingShowsBeforeTheDelayAndAPastStopTimeEndsIt) {
  AddAnimationDefinition(1, 10, {0, 0});
  int32_t index = StartAnimations(1, kScreen, 40, 40, 500, -1, -1, 0);
  EXPECT_EQ(DrawnAt(41, 41), kBlack);
  sNow += 500;
  // No update has run since the start, so drawing itself compares the clock with the start time.
  EXPECT_EQ(DrawnAt(41, 41), FrameColour(0));
  EXPECT_EQ(DrawnAt(41, 41 + 60), kBlack);
  DrawAnimations(kScreen + 1);  // another screen's animations: none

  // A stop time 1 ms in the past is enough: the next update ends the record and takes it off the
  // list.
  SetAnimationStopTime(index, sNow - 1);
  EXPECT_EQ(UpdateAnimations(), 1u);
  EXPECT_EQ(gAnimationManager.activeCount, 0);
}

TEST_F(AnimationTest, PassesDrawInOrderWhateverTheListOrder) {
  // StartAnimation takes a texture id, not a frame number, so the ids are looked up in the frame
  // list.
  int32_t texture8 = static_cast<int32_t>(gAnimationManager.frames[8]);
  int32_t texture9 = static_cast<int32_t>(gAnimationManager.frames[9]);
  int32_t top = StartAnimation(texture8, kScreen, 60, 60, 1000, 0);
  int32_t bottom = StartAnimation(texture9, kScreen, 62, 62, 1000, 0);
  SetAnimationPass(top, 5);
  SetAnimationPass(bottom, 2);
  // The squares cover 60 to 63 and 62 to 65, so (63, 63) lies in both and shows the one drawn
  // last. Pass 5 comes after pass 2 although its record is first in the list.
  EXPECT_EQ(DrawnAt(63, 63), FrameColour(8));
  SetAnimationPass(top, 0);
  EXPECT_EQ(DrawnAt(63, 63), FrameColour(9));
  SetAnimationPass(99, 1);  // no such animation: nothing changes
  EXPECT_EQ(gAnimationManager.active[top].drawPass, 0);
  EXPECT_EQ(gAnimationManager.active[bottom].drawPass, 2);
  EXPECT_EQ(DrawnAt(63, 63), FrameColour(9));

  // A single picture ends after its duration.
  sNow += 1000;
  UpdateAnimations();
  EXPECT_EQ(gAnimationManager.activeCount, 0);
  // The ids 0 and textureCount are both out of range and start nothing.
  EXPECT_EQ(StartAnimation(0, kScreen, 0, 0, 10, 0), -1);
  EXPECT_EQ(StartAnimation(gEngine.textureCount, kScreen, 0, 0, 10, 0), -1);
}

TEST_F(AnimationTest, FlipAndAngleReachTheSprite) {
  std::vector<uint32_t> px(8, kRed);
  px[0] = px[4] = kGreen;  // 4 x 2, the left column green
  int32_t texture = LoadArt("arrow.tga", px, 4, 2);
  int32_t index = StartAnimation(texture, kScreen, 100, 100, 1000, 0);
  EXPECT_EQ(DrawnAt(100, 100), kGreen);
  SetAnimationFlip(index, 1);
  // Unflipped, the picture covers x 100 to 103. Mirrored about x = 100 it covers 96 to 99, and its
  // green left column lands on 99.
  EXPECT_EQ(DrawnAt(96, 100), kRed);
  EXPECT_EQ(DrawnAt(99, 100), kGreen) << "mirrored about the position";
  SetAnimationFlip(index, 0);
  SetAnimationAngle(index, 3.14159265f);
  // The centre is (102, 101), so the half turn carries column 100 to column 103.
  EXPECT_EQ(DrawnAt(103, 101), kGreen) << "turned half round about its centre";
}

TEST_F(AnimationTest, AMovingPictureFollowsItsLineAndShowsOnlyPastItsMark) {
  int32_t texture = static_cast<int32_t>(gAnimationManager.frames[3]);
  int32_t index = StartAnimation(texture, kScreen, 0, 0, 100000, 0);
  // 100 pixels in 1000 ms make 1 pixel every 10 ms, starting without delay.
  SetAnimationMotion(index, 10, 20, 110, 20, 1000, 0);
  SetAnimationMotionMark(index, 15);
  const ActiveAnimation& a = gAnimationManager.active[index];
  EXPECT_FLOAT_EQ(a.x, 10.0f);
  EXPECT_NEAR(a.motionLength, 100.0f, 1e-3);
  EXPECT_EQ(DrawnAt(11, 21), kBlack) << "not moved far enough yet";

  sNow += 100;
  EXPECT_EQ(UpdateAnimations(), 1u);
  EXPECT_NEAR(a.x, 20.0f, 0.01);
  // 10 pixels covered is still below the mark of 15; after the next 100 ms it is 20 and the
  // picture shows.
  EXPECT_EQ(DrawnAt(21, 21), kBlack);
  sNow += 100;
  UpdateAnimations();
  EXPECT_NEAR(a.x, 30.0f, 0.01);
  EXPECT_NEAR(a.y, 20.0f, 0.01);
  EXPECT_EQ(DrawnAt(31, 21), FrameColour(3));
  sNow += 5;
  EXPECT_EQ(UpdateAnimations(), 0u) << "the next step is 10 ms on";
  EXPECT_NEAR(a.x, 30.0f, 0.01);
  sNow += 5;
  UpdateAnimations();
  EXPECT_NEAR(a.x, 31.0f, 0.01);

  // 100 + 100 + 5 + 5 + 790 = 1000 ms, the whole motion. Arrival ends the animation long before
  // its own 100000 ms are over.
  sNow += 790;  // arrives
  UpdateAnimations();
  EXPECT_EQ(a.dueTime, 0u);
  EXPECT_EQ(gAnimationManager.activeCount, 0);
  SetAnimationMotion(index, 0, 0, 5, 5, 100, 0);  // not active: nothing changes
  // The reference still reads the freed slot, so these checks show that the call wrote nothing
  // there.
  EXPECT_EQ(a.dueTime, 0u);
  EXPECT_EQ(a.nextMotionUpdate, 0u);
  EXPECT_NE(a.motionEndX, 5);
  EXPECT_EQ(gAnimationManager.activeCount, 0);
}

TEST_F(AnimationTest, AMotionWithoutDurationIsIgnored) {
  int32_t index = StartAnimation(static_cast<int32_t>(gAnimationManager.frames[0]), kScreen, 5, 5, 100, 0);
  SetAnimationMotion(index, 50, 50, 60, 60, 0, 0);
  // The call is dropped whole: the picture does not even jump to the motion's start at 50.
  EXPECT_FLOAT_EQ(gAnimationManager.active[index].x, 5.0f);
  EXPECT_EQ(gAnimationManager.active[index].nextMotionUpdate, 0u);
}

TEST_F(AnimationTest, TextsAreCopiedCentredAndFreed) {
  int32_t font = AddFixedWidthTestFont(root_);
  ASSERT_GE(font, 0);
  SetFontId(font, ANIMATION_TEXT_FONT_ID);
  // Red is set so that the white ink found below must come from the animation's own colour choice.
  SetFontColour(kRed);
  std::u16string text = u"HH";
  int32_t index = StartTextAnimation(text.c_str(), kScreen, 150, 100, 300, 0);
  ASSERT_GE(index, 0);
  // Changing the caller's buffer after the start must not reach the stored text.
  text[0] = u'x';
  EXPECT_EQ(std::u16string(gAnimationManager.active[index].text), u"HH");
  EXPECT_EQ(StartTextAnimation(nullptr, kScreen, 0, 0, 10, 0), -1);

  Clear(kBlack);
  DrawAnimations(kScreen);
  int inked = 0;
  int farInk = 0;
  for (int32_t y = 80; y < 120; ++y) {
    for (int32_t x = 130; x < 170; ++x) {
      if (Pixel(x, y) != kWhite) continue;
      if (std::abs(x - 150) <= 4 && std::abs(y - 100) <= 5) {
        ++inked;
      } else {
        ++farInk;
      }
    }
  }
  EXPECT_GT(inked, 0) << "the text is drawn in white, centred on its position";
  EXPECT_EQ(farInk, 0);

  sNow += 300;
  UpdateAnimations();
  EXPECT_EQ(gAnimationManager.activeCount, 0);
  EXPECT_EQ(gAnimationManager.active[index].text, nullptr);
}

// A delayed sound plays once when its time comes, also after its animation
// has ended while the record stays in the list.
TEST_F(AnimationTest, ADelayedSoundPlaysOnceWhenItsTimeComes) {
  // The last argument 0 keeps an audio driver that the environment has already chosen.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::filesystem::create_directories(root_ / "dat" / "sound");
  media_test::WriteToneWav((root_ / "dat" / "sound" / "boom.wav").string(), 1000);
  ASSERT_TRUE(MediaAudioInit());
  PlatformResetInputForTesting();
  ASSERT_TRUE(PlatformInjectWindowEvent(WINDOW_EVENT_FOCUS_GAINED));
  WindowMessage m;
  while (PlatformPeekWindowMessage(&m)) {
  }
  AddSound(21, 3, 24, 100, u"boom.wav");
  // Built from the same three numbers as the table entry, so the key leads to boom.wav.
  uint32_t key = static_cast<uint32_t>(MakeSoundKey(21, 3, 24));

  int32_t texture = static_cast<int32_t>(gAnimationManager.frames[0]);
  int32_t first = StartAnimation(texture, kScreen, 0, 0, 100, 0);
  StartAnimation(texture, kScreen, 0, 0, 10000, 0);  // keeps the first in the list
  // The sound is due 300 ms from now, but the picture lasts 100. At 200 ms the picture is over and
  // nothing plays, at 300 one channel plays, and at 400 there is still just one.
  SetAnimationSound(first, key, 300, 0);
  sNow += 200;
  UpdateAnimations();
  EXPECT_EQ(gAnimationManager.active[first].dueTime, 0u) << "the picture has ended";
  EXPECT_EQ(CountPlayingChannels(gMediaPlayer, key), 0);
  sNow += 100;
  UpdateAnimations();
  EXPECT_EQ(CountPlayingChannels(gMediaPlayer, key), 1);
  sNow += 100;
  UpdateAnimations();
  EXPECT_EQ(CountPlayingChannels(gMediaPlayer, key), 1) << "once";

  StopAllSounds(gMediaPlayer);
  gMediaPlayer.channelCount = 0;
  ClearSoundTable();
  MediaAudioShutdown();
  MediaEvent ignored;
  // Drains the media events so that none is left for a later test.
  while (MediaPollEvent(&ignored)) {
  }
  PlatformResetInputForTesting();
}

}  // namespace
