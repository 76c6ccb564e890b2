/*
 * Keeps a list of timed on-screen animations: frame sequences from registered definitions, single
 * textures and texts. Frames and definitions are registered first; a start call then fills a
 * record and returns its index, through which the setters add motion, sound, looping or a draw
 * pass. UpdateAnimations advances the records by the clock and returns the shared changed flag,
 * which DrawAnimations clears when it paints one screen. A due time of 0 marks an ended record,
 * whose slot may stay in the list and be taken again, so an index is good only while its animation
 * runs.
 */
#include "engine/animations.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>

#include "engine/engine_dx9.h"
#include "engine/fonts.h"
#include "engine/grow_array.h"
#include "engine/math_util.h"
#include "engine/screens.h"
#include "engine/sound_table.h"
#include "engine/text_draw.h"
#include "engine/textures.h"
#include "engine/wide.h"
#include "platform/clock.h"

AnimationManager gAnimationManager;

namespace {

uint32_t PlatformClock() { return PlatformMilliseconds(); }

AnimationManager& M() { return gAnimationManager; }

// True once `time` has come; the clock wraps, so times compare by their
// difference.
bool Reached(uint32_t now, uint32_t time) { return static_cast<int32_t>(now - time) >= 0; }

template <class T>
bool Grow(T*& array, int32_t& capacity, int32_t count, int32_t needed) {
  return GrowArray(array, capacity, count, needed, ANIMATION_TABLE_STEP);
}

// Ending frees the text and zeroes the due time but leaves the record in its slot, so the indices
// of the other records do not shift.
void EndAnimation(ActiveAnimation& a) {
  a.dueTime = 0;
  delete[] a.text;
  a.text = nullptr;
}

// A cleared record at the end of the list, or null.
ActiveAnimation* AppendRecord(int32_t* index) {
  if (!Grow(M().active, M().activeCapacity, M().activeCount, M().activeCount + 1)) return nullptr;
  *index = M().activeCount++;
  ActiveAnimation& a = M().active[*index];
  a = ActiveAnimation{};
  return &a;
}

// Takes the first ended slot before growing the list, so a definition animation can land in front
// of older records. Within one draw pass the list order is the paint order.
ActiveAnimation* FirstFreeOrAppend(int32_t* index) {
  for (int32_t i = 0; i < M().activeCount; ++i) {
    if (M().active[i].dueTime == 0) {
      delete[] M().active[i].text;
      M().active[i] = ActiveAnimation{};
      *index = i;
      return &M().active[i];
    }
  }
  return AppendRecord(index);
}

// Checks the range only: the index of an ended record still gets a pointer, and after reuse it
// reaches the new animation.
ActiveAnimation* Record(int32_t index) {
  if (index < 0 || index >= M().activeCount) return nullptr;
  return &M().active[index];
}

int32_t TextureCount() { return gEngine.textureCount; }

// Step 1 and 2 of the update for a record that has not ended.
void StepRecord(ActiveAnimation& a, uint32_t now, bool* ended) {
  // A stop time of 0 means none; otherwise it ends the record even in the middle of a frame or
  // loop.
  if (a.stopTime != 0 && Reached(now, a.stopTime)) {
    M().changed = 1;
    EndAnimation(a);
    *ended = true;
    return;
  }
  if (!Reached(now, a.dueTime)) return;
  M().changed = 1;
  // A text or single texture has no frames to step, so its due time is its end.
  if (a.text || a.texture != 0) {
    EndAnimation(a);
    *ended = true;
    return;
  }
  int32_t ms = a.definitionIndex >= 0 && a.definitionIndex < M().definitionCount
                   ? M().definitions[a.definitionIndex].msPerFrame
                   : 0;
  if (a.currentFrame < a.lastFrame) {
    ++a.currentFrame;
    // Counted from now, not from the old due time: a late update moves on one frame and does not
    // catch up on missed ones.
    a.dueTime = now + static_cast<uint32_t>(ms);
  } else if (a.loop) {
    a.currentFrame = a.firstFrame;
    a.dueTime = now + static_cast<uint32_t>(ms);
  } else {
    EndAnimation(a);
    *ended = true;
  }
}

// The key packs three numbers: 3001205 gives 3, 12 and 5. It is zeroed before playing, so a sound
// plays once for each SetAnimationSound call.
void PlayDueSound(ActiveAnimation& a, uint32_t now) {
  if (a.soundKey == 0 || !Reached(now, a.soundTime)) return;
  uint32_t key = a.soundKey;
  a.soundKey = 0;
  PlaySoundEntry(static_cast<int32_t>(key / 1000000), static_cast<int32_t>((key % 1000000) / 100),
                 static_cast<int32_t>(key % 100), 1, static_cast<int32_t>(a.soundLoopCount));
}

// Position comes from elapsed time, not from step counts, so uneven updates do not change the
// speed: with length 200 and duration 1000, 250 ms after the start the distance is 50. Updates are
// at least 10 ms apart, and a next update of 0 means the record does not move.
void MoveRecord(ActiveAnimation& a, uint32_t now, bool* ended) {
  if (a.nextMotionUpdate == 0 || !Reached(now, a.nextMotionUpdate)) return;
  M().changed = 1;
  a.nextMotionUpdate = now + 10;
  if (now == a.motionStartTime) return;
  float distance =
      static_cast<float>(now - a.motionStartTime) * a.motionLength / static_cast<float>(a.motionDuration);
  if (distance >= a.motionLength) {
    // Arrived: the motion is over with the animation, so an ended record
    // does not ask for redraws for as long as it stays in the list.
    a.nextMotionUpdate = 0;
    EndAnimation(a);
    *ended = true;
    return;
  }
  a.x = static_cast<float>(a.motionStartX) + a.motionCosine * distance;
  a.y = static_cast<float>(a.motionStartY) + a.motionSine * distance;
  a.distanceCovered = distance;
}

// A moving record stays hidden until it has covered its motion mark; one without motion ignores
// the mark.
bool Drawable(const ActiveAnimation& a, int32_t screenId, uint32_t now) {
  if (a.screenId != screenId || a.dueTime == 0 || !Reached(now, a.startTime)) return false;
  return a.nextMotionUpdate == 0 || static_cast<float>(a.motionMark) <= a.distanceCovered;
}

void DrawRecord(const ActiveAnimation& a, float screenX, float screenY, const Rect& clip) {
  float x = screenX + a.x;
  float y = screenY + a.y;
  if (a.text) {
    SelectFont(ANIMATION_TEXT_FONT_ID, true);
    SetFontColour(0xFFFFFFFFu);
    int32_t cx = static_cast<int32_t>(x);
    int32_t cy = static_cast<int32_t>(y);
    DrawTextCentredClipped(cx, cy, cx, cy, &clip, u"%s", a.text);
    return;
  }
  int32_t texture = a.texture;
  if (texture == 0) {
    if (a.currentFrame < 0 || a.currentFrame >= M().frameCount) return;
    texture = static_cast<int32_t>(M().frames[a.currentFrame]);
  }
  DrawSpriteById(texture, x, y, &clip, 0xFFFFFFFFu, a.angle, 4000, a.flip, nullptr);
}

}  // namespace

// Start, due, stop, sound and motion times are all compared with this clock, so a replacement must
// count milliseconds too.
AnimationClock gAnimationClock = PlatformClock;

int32_t AddAnimationFrame(uint32_t textureNumber) {
  if (!Grow(M().frames, M().frameCapacity, M().frameCount, M().frameCount + 1)) return -1;
  M().frames[M().frameCount] = textureNumber;
  return M().frameCount++;
}

// A rate below 1 is raised to 1, which keeps the division valid. The frame time is cut to whole
// milliseconds: 30 frames per second gives 33. The range holds indices into the frame table, as
// AddAnimationFrame returns them.
int32_t AddAnimationDefinition(uint32_t id, int32_t framesPerSecond, AnimationFrameRange frames) {
  if (!Grow(M().definitions, M().definitionCapacity, M().definitionCount, M().definitionCount + 1)) return -1;
  AnimationDefinition& d = M().definitions[M().definitionCount];
  d.id = id;
  d.framesPerSecond = std::max(framesPerSecond, 1);
  d.msPerFrame = 1000 / d.framesPerSecond;
  d.firstFrame = frames.firstFrame;
  d.lastFrame = frames.lastFrame;
  return M().definitionCount++;
}

int32_t FindAnimationDef(uint32_t id) {
  for (int32_t i = 0; i < M().definitionCount; ++i) {
    if (M().definitions[i].id == id) return i;
  }
  return -1;
}

// Starts one record for each definition with this id and returns the index of the last one
// started, or -1 if none was. Negative overrides keep the definition's frames.
int32_t StartAnimations(uint32_t id, int32_t screenId, float x, float y, uint32_t delay, int32_t frameOverride,
                        int32_t lastFrameOverride, int32_t framesPerSecond) {
  uint32_t now = gAnimationClock();
  int32_t last = -1;
  for (int32_t d = 0; d < M().definitionCount; ++d) {
    const AnimationDefinition def = M().definitions[d];
    if (def.id != id || def.firstFrame >= TextureCount()) continue;
    int32_t index = -1;
    ActiveAnimation* a = FirstFreeOrAppend(&index);
    if (!a) continue;
    a->definitionId = id;
    a->definitionIndex = d;
    a->currentFrame = frameOverride >= 0 ? frameOverride : def.firstFrame;
    a->firstFrame = def.firstFrame;
    a->lastFrame = lastFrameOverride >= 0 ? lastFrameOverride : def.lastFrame;
    a->startTime = now + delay;
    // This rate times the first frame only; StepRecord takes later frame times from the
    // definition.
    uint32_t firstFrameMs = framesPerSecond > 0 ? static_cast<uint32_t>(1000 / framesPerSecond)
                                                : static_cast<uint32_t>(def.msPerFrame);
    a->dueTime = now + delay + firstFrameMs;
    a->screenId = screenId;
    a->x = x;
    a->y = y;
    M().changed = 1;
    last = index;
  }
  return last;
}

int32_t StartAnimation(int32_t textureNumber, int32_t screenId, float x, float y, uint32_t duration,
                       uint32_t delay) {
  if (textureNumber < 1 || textureNumber >= TextureCount()) return -1;
  uint32_t now = gAnimationClock();
  int32_t index = -1;
  ActiveAnimation* a = AppendRecord(&index);
  if (!a) return -1;
  a->startTime = now + delay;
  a->dueTime = now + delay + duration;
  a->texture = textureNumber;
  a->screenId = screenId;
  a->x = x;
  a->y = y;
  M().changed = 1;
  return index;
}

int32_t StartTextAnimation(const char16_t* text, int32_t screenId, float x, float y, uint32_t duration,
                           uint32_t delay) {
  if (!text) return -1;
  int32_t length = WideLength(text);
  // The record owns its own copy, so the caller's text need not outlive the call. Copying before
  // the append means a failed allocation leaves no half-filled record in the list.
  char16_t* copy = new (std::nothrow) char16_t[static_cast<size_t>(length) + 1];
  if (!copy) return -1;
  WideCopy(copy, text);
  uint32_t now = gAnimationClock();
  int32_t index = -1;
  ActiveAnimation* a = AppendRecord(&index);
  if (!a) {
    delete[] copy;
    return -1;
  }
  a->startTime = now + delay;
  a->dueTime = now + delay + duration;
  a->text = copy;
  a->screenId = screenId;
  a->x = x;
  a->y = y;
  M().changed = 1;
  return index;
}

void SetAnimationPass(int32_t index, int32_t pass) {
  if (ActiveAnimation* a = Record(index)) a->drawPass = pass;
}

void SetAnimationLoop(int32_t index, uint32_t loop) {
  if (ActiveAnimation* a = Record(index)) a->loop = loop;
}

// Takes an absolute clock time, unlike the delays elsewhere, and 0 removes the stop.
void SetAnimationStopTime(int32_t index, uint32_t time) {
  if (ActiveAnimation* a = Record(index)) a->stopTime = time;
}

void SetAnimationFlip(int32_t index, uint8_t flip) {
  if (ActiveAnimation* a = Record(index)) a->flip = flip;
}

void SetAnimationAngle(int32_t index, float radians) {
  if (ActiveAnimation* a = Record(index)) a->angle = radians;
}

void SetAnimationMotionMark(int32_t index, int32_t distance) {
  if (ActiveAnimation* a = Record(index)) a->motionMark = distance;
}

void SetAnimationSound(int32_t index, uint32_t soundKey, uint32_t delay, uint32_t loopCount) {
  ActiveAnimation* a = Record(index);
  if (!a) return;
  a->soundKey = soundKey;
  // The delay runs from this call, not from the animation's start time.
  a->soundTime = gAnimationClock() + delay;
  a->soundLoopCount = loopCount;
}

// Replaces the position given at the start. The due time keeps running beside the motion, so the
// record ends at whichever comes first, the end of its display or its arrival. A zero duration is
// refused because MoveRecord divides by it; equal start and end points count as arrived at the
// first motion update.
void SetAnimationMotion(int32_t index, int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                        uint32_t duration, uint32_t delay) {
  ActiveAnimation* a = Record(index);
  if (!a || duration == 0) return;
  a->motionStartX = startX;
  a->motionStartY = startY;
  a->motionEndX = endX;
  a->motionEndY = endY;
  a->motionDuration = duration;
  a->x = static_cast<float>(startX);
  a->y = static_cast<float>(startY);
  a->motionStartTime = gAnimationClock() + delay;
  a->nextMotionUpdate = a->motionStartTime + 20;
  float angle = ComputeVectorAngle(static_cast<float>(startX), static_cast<float>(startY), static_cast<float>(endX),
                                   static_cast<float>(endY));
  SinCosDegreesF(angle, a->motionSine, a->motionCosine);
  a->distanceCovered = 0.0f;
  float dx = static_cast<float>(endX) - static_cast<float>(startX);
  float dy = static_cast<float>(endY) - static_cast<float>(startY);
  a->motionLength = std::sqrt(dx * dx + dy * dy);
}

uint32_t UpdateAnimations() {
  uint32_t now = gAnimationClock();
  bool ended = false;
  for (int32_t i = 0; i < M().activeCount; ++i) {
    ActiveAnimation& a = M().active[i];
    if (a.dueTime != 0) StepRecord(a, now, &ended);
    PlayDueSound(a, now);
    MoveRecord(a, now, &ended);
  }
  // Only ended records at the tail are dropped. With records 2 and 4 of 0-4 ended, the count falls
  // to 4 and slot 2 waits for reuse, since closing the gap would shift the index of record 3.
  if (ended) {
    while (M().activeCount > 0 && M().active[M().activeCount - 1].dueTime == 0) --M().activeCount;
  }
  return M().changed;
}

void DrawAnimations(int32_t screenId) {
  int32_t index = FindScreen(screenId);
  int32_t screenX = 0;
  int32_t screenY = 0;
  GetScreenGeometry(index, &screenX, &screenY, nullptr, nullptr);
  Rect clip;
  SetClipToScreen(index, &clip);
  // Cleared before painting; the flag is shared by all screens, not kept per screen.
  M().changed = 0;
  uint32_t now = gAnimationClock();
  // Pass by pass from 0 up, each pass met in the list once.
  int64_t pass = 0;
  // Each walk paints one pass and finds the next higher one in use: passes 0, 2 and 5 take three
  // walks. When none is left, the next pass stays at INT64_MAX, above any 32-bit pass, and the
  // loop ends. Negative passes are not painted.
  while (pass <= INT32_MAX) {
    int64_t nextPass = INT64_MAX;
    for (int32_t i = 0; i < M().activeCount; ++i) {
      const ActiveAnimation& a = M().active[i];
      if (!Drawable(a, screenId, now)) continue;
      if (a.drawPass == pass) {
        DrawRecord(a, static_cast<float>(screenX), static_cast<float>(screenY), clip);
      } else if (a.drawPass > pass) {
        nextPass = std::min<int64_t>(nextPass, a.drawPass);
      }
    }
    pass = nextPass;
  }
}

// Frees the texts but keeps the arrays, frames and definitions, so new animations can start at
// once.
void ClearAnimations() {
  for (int32_t i = 0; i < M().activeCount; ++i) EndAnimation(M().active[i]);
  M().activeCount = 0;
}

void DestroyAnimations() {
  ClearAnimations();
  for (int32_t i = 0; i < M().activeCapacity; ++i) delete[] M().active[i].text;
  delete[] M().active;
  delete[] M().definitions;
  delete[] M().frames;
  // Resets the pointers and counts together, so nothing refers to the freed arrays; frames and
  // definitions must be registered again before StartAnimations finds them.
  M() = AnimationManager{};
}
