#pragma once
// The frame every side's movement script shares: the head that clears the
// per-turn state and the steering globals, the side's own steps, the closing
// sequence and the early ends, and the resume protocol.
//
// A script is data: its player, its home area, an optional test before the
// head (a side that is out returns at once), the globals its head sets, its
// steps and its closing sequence. AiRunSideScript runs it on one pass of the
// movement phase. A step that stops (AiStepEnd::Pending) keeps its resume
// point in words 1, 8 and 9 of the turn state; the next pass skips the head
// and every step before the stopped one, and runs it and the rest once. The
// work of a pass is counted in units examined (AiSliceSpent), never in time.

#include <cstdint>

#include "ai/shared/tables/ai_tables.h"

// Home areas: the map view centres on them at the head.
inline constexpr uint32_t AI_HOME_GERMANY = 67;
inline constexpr uint32_t AI_HOME_JAPAN = 209;
inline constexpr uint32_t AI_HOME_SOVIET = 114;
inline constexpr uint32_t AI_HOME_WESTERN_ALLIES = 25;
inline constexpr uint32_t AI_HOME_CHINA = 344;

// Nations the plans name.
inline constexpr uint32_t AI_NATION_GERMANY = 1;
inline constexpr uint32_t AI_NATION_JAPAN = 2;
inline constexpr uint32_t AI_NATION_ITALY = 3;
inline constexpr uint32_t AI_NATION_SOVIET = 8;
inline constexpr uint32_t AI_NATION_US = 10;
inline constexpr uint32_t AI_NATION_CHINA = 13;
inline constexpr uint32_t AI_NATION_BRITAIN = 37;  // as a nation filter: every Western Allied unit not American

// How a step ends.
enum class AiStepEnd : uint8_t {
  Next,     // done: the next step follows
  Pending,  // stopped: resumes on the next pass (its point in words 1, 8, 9)
  EndPass,  // early end: only the end-of-turn clean-up of the player runs
  Tail,     // early end: straight to the whole closing sequence
  Return,   // early end: nothing more runs
};

using AiSideStepFn = AiStepEnd (*)(uint32_t player, uint32_t state[10]);

struct AiSideScript {
  uint32_t player;
  uint32_t homeArea;
  // Before the head, on every pass; false ends the pass at once with word 0
  // at 0 (the side is out). Null: no test.
  bool (*beforeHead)(uint32_t state[10]);
  // The side's own steering globals, set right after the head has reset
  // them all. Null: they stay at their reset values.
  void (*headGlobals)();
  const AiSideStepFn* steps;  // set-up steps and the side's own steps
  uint32_t stepCount;
  const AiSideStepFn* tail;  // the closing sequence
  uint32_t tailCount;
  // What an early end to the end pass runs. Null: AiEndOfTurnCleanup.
  void (*endPass)(uint32_t player) = nullptr;
};

// One pass of a side's movement script. Word 0 is 0 afterwards unless a
// step stopped (then AI_STEP_PENDING and word 2 names the step).
void AiRunSideScript(const AiSideScript& script, uint32_t state[10]);

// Every steering global back to 0 (nation and theatre filters, the
// ignore-theatre flag, return, focus, staging and landing areas, the joint
// targets, the strike mode, the neighbour majority, the strategic-bombing
// mark and the auxiliary sea area). Every head runs it before its side sets
// its own, so nothing leaks from one side's turn to the next.
void AiResetSteeringGlobals();

// The head of a side script: the steering globals reset, then the map view
// on the home area, every area's status recomputed, the turn scratch and the
// wanted-garrison table cleared.
void AiSideHead(uint32_t homeArea);

// True when the player has surrendered.
bool AiSideIsOut(uint32_t player);

// A steering value a step changes for itself, put back when the step ends
// (on every way out of it).
template <typename T>
class AiRestoreOnExit {
 public:
  explicit AiRestoreOnExit(T& value) : value_(value), saved_(value) {}
  ~AiRestoreOnExit() { value_ = saved_; }
  AiRestoreOnExit(const AiRestoreOnExit&) = delete;
  AiRestoreOnExit& operator=(const AiRestoreOnExit&) = delete;

 private:
  T& value_;
  T saved_;
};

// --- Closing actions as steps -------------------------------------------------
// One return pass with the steering the caller set.
AiStepEnd AiReturnPassStep(uint32_t player, uint32_t state[10]);
AiStepEnd AiReloadCarriersSideStep(uint32_t player, uint32_t state[10]);
AiStepEnd AiRepairPassSideStep(uint32_t player, uint32_t state[10]);
AiStepEnd AiEndPassSideStep(uint32_t player, uint32_t state[10]);

// Sets the steering of one return pass: focus and return area, nation and
// theatre filters.
void AiSetReturnSteering(uint32_t focus, uint32_t returnArea, uint32_t nation, uint32_t theatre);
