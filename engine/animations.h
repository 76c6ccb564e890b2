#pragma once
#include <cstdint>

// Sprite animations over the screens: combat effects made of numbered
// frames, single pictures shown for a while (optionally moving along a
// straight line) and floating texts.
//
// The manager holds the animation definitions of the game data file (their
// frames are texture numbers in one shared frame list) and the running
// animations. The frame pump calls UpdateAnimations every pass and redraws
// when it reports a change; a screen's draw callback calls DrawAnimations
// for its own screen id, which draws that screen's animations in pass order
// relative to the screen's position and clipped to it.
//
// Times are milliseconds of the animation clock (gAnimationClock). Main
// thread only.

constexpr int32_t ANIMATION_TABLE_STEP = 100;
constexpr int32_t ANIMATION_TEXT_FONT_ID = 3;  // the font of text animations

struct AnimationDefinition {
  uint32_t id;             // several definitions may share an id and start together
  int32_t framesPerSecond;  // at least 1
  int32_t msPerFrame;       // 1000 / framesPerSecond
  int32_t firstFrame;       // indexes into the frame list
  int32_t lastFrame;
};

// A running animation; a record whose due time is 0 is free.
struct ActiveAnimation {
  uint32_t definitionId;
  int32_t definitionIndex;
  int32_t texture;       // a single picture's texture number; 0 = a frame animation
  int32_t currentFrame;  // index into the frame list
  uint32_t startTime;    // nothing is drawn before it
  uint32_t dueTime;      // next frame step, or the end of a picture or text; 0 = ended
  float x;               // position relative to the screen
  float y;
  int32_t screenId;
  int32_t firstFrame;  // a loop restarts here
  int32_t lastFrame;
  int32_t drawPass;  // drawing order, 0 first
  uint32_t loop;     // restart after the last frame
  int32_t motionMark;  // not drawn until the motion has covered this distance
  uint32_t stopTime;   // ends the animation when passed; 0 = none
  int32_t motionStartX;
  int32_t motionStartY;
  int32_t motionEndX;
  int32_t motionEndY;
  uint32_t nextMotionUpdate;  // 0 = no motion
  uint32_t motionDuration;
  uint32_t motionStartTime;
  uint8_t flip;  // mirrors the sprite
  float angle;   // radians
  float distanceCovered;
  float motionSine;
  float motionCosine;
  float motionLength;
  char16_t* text;  // a text animation's own copy; freed when it ends
  uint32_t soundKey;  // a delayed sound (engine/sound_table.h); 0 = none
  uint32_t soundTime;
  uint32_t soundLoopCount;
};

struct AnimationManager {
  int32_t activeCount = 0;
  int32_t activeCapacity = 0;
  int32_t definitionCount = 0;
  int32_t definitionCapacity = 0;
  int32_t frameCount = 0;
  int32_t frameCapacity = 0;
  uint32_t changed = 0;  // set by every change, cleared by DrawAnimations
  uint32_t* frames = nullptr;  // texture numbers
  AnimationDefinition* definitions = nullptr;
  ActiveAnimation* active = nullptr;
};

extern AnimationManager gAnimationManager;

using AnimationClock = uint32_t (*)();
// The platform's millisecond clock unless a test puts its own here.
extern AnimationClock gAnimationClock;

struct AnimationFrameRange {
  int32_t firstFrame;
  int32_t lastFrame;
};

// Loading. The frame's index, or -1 when the list cannot grow.
int32_t AddAnimationFrame(uint32_t textureNumber);
// The definition's index, or -1 when the table cannot grow. Frames per
// second below 1 count as 1.
int32_t AddAnimationDefinition(uint32_t id, int32_t framesPerSecond, AnimationFrameRange frames);
// The first definition with the id, or -1.
int32_t FindAnimationDef(uint32_t id);

// Starts every definition with the id at (x, y) of the screen after `delay`
// ms: the index of the last animation started, or -1. A frame override of 0
// or more starts at that frame, a last-frame override of 0 or more ends
// there; framesPerSecond above 0 sets the first frame's time.
int32_t StartAnimations(uint32_t id, int32_t screenId, float x, float y, uint32_t delay, int32_t frameOverride,
                        int32_t lastFrameOverride, int32_t framesPerSecond);
// One picture (a texture number of the table) for `duration` ms after
// `delay`: its index, or -1.
int32_t StartAnimation(int32_t textureNumber, int32_t screenId, float x, float y, uint32_t duration,
                       uint32_t delay);
// A text (copied) for `duration` ms after `delay`, centred on (x, y): its
// index, or -1 (also for a null text).
int32_t StartTextAnimation(const char16_t* text, int32_t screenId, float x, float y, uint32_t duration,
                           uint32_t delay);

// Adjusting a running animation; an index outside the active records is
// ignored.
void SetAnimationPass(int32_t index, int32_t pass);
void SetAnimationLoop(int32_t index, uint32_t loop);
void SetAnimationStopTime(int32_t index, uint32_t time);
void SetAnimationFlip(int32_t index, uint8_t flip);
void SetAnimationAngle(int32_t index, float radians);
void SetAnimationMotionMark(int32_t index, int32_t distance);
// The sound of the key plays once, `delay` ms from now.
void SetAnimationSound(int32_t index, uint32_t soundKey, uint32_t delay, uint32_t loopCount);
// Moves the animation from start to end in `duration` ms (0 is ignored),
// starting `delay` ms from now; it ends when it arrives.
void SetAnimationMotion(int32_t index, int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                        uint32_t duration, uint32_t delay);

// Steps frames, ends what is due, plays delayed sounds and moves what
// moves; returns the changed flag.
uint32_t UpdateAnimations();
// Draws the screen's animations and clears the changed flag.
void DrawAnimations(int32_t screenId);
// Ends every animation; the definitions and frames stay.
void ClearAnimations();
// Ends every animation and frees the definitions and the frame list too.
void DestroyAnimations();
