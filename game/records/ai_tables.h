#pragma once
// The computer opponent's working tables that the movement rules also read
// and write: the wanted-garrison table (the convoy rules set and clear the
// wanted transport fleets along a route), the unit task table (a unit held
// for a transport task is left alone by the convoy rules) and the transport
// task table, with the computer opponent's working context beside them.
//
// They are working state of the current computer turn: the head of every
// side script clears them. They are kept in one block, gAiWorkState, which
// is saved as one chunk so that a game saved between two passes of a computer
// movement phase resumes with the wants, tasks and context its next step
// reads. A save without the chunk loads with the block cleared.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "game/records/ids.h"

inline constexpr uint32_t AI_GARRISON_WORDS = 23;  // word 0 the row's level, 1..22 the wants by unit type

// One area's row of the wanted-garrison table.
struct AiGarrisonRow {
  int32_t words[AI_GARRISON_WORDS];
};
static_assert(sizeof(AiGarrisonRow) == 92);

// One area's transport task: task 0 = none; priority 1..20 (0 for a
// reservation that is never released).
struct AiTransportTask {
  uint32_t task;
  uint32_t priority;
};
static_assert(sizeof(AiTransportTask) == 8);

// The shared variables through which a side script tells the shared
// operations what it is doing. A script sets each before the steps that read
// it; nothing resets them between scripts.
struct AiWorkingContext {
  uint32_t nationFilter;        // 0x00 0 = any nation
  uint32_t theatreFilter;       // 0x04 AI theatre 1..6, 0 = none
  uint8_t ignoreTheatre;        // 0x08
  uint8_t neighbourMajority;    // 0x09
  uint8_t stratBombing;         // 0x0a
  uint8_t padding0b;            // 0x0b
  uint32_t returnArea;          // 0x0c
  uint32_t focusArea;           // 0x10
  uint32_t stagingArea;         // 0x14
  uint32_t landingSea;          // 0x18
  uint32_t jointTargets[2];     // 0x1c
  uint32_t strikeMode;          // 0x24 attack kind of the next air strike, 0 = let it choose
  uint32_t auxSeaArea;          // 0x28
  uint32_t convoyPlayer;        // 0x2c
  uint32_t convoyFrom;          // 0x30 0 = no pending convoy
  uint32_t convoyCapacity;      // 0x34
  uint32_t convoyNeed;          // 0x38
};
static_assert(std::is_standard_layout_v<AiWorkingContext>);
static_assert(sizeof(AiWorkingContext) == 60);
static_assert(offsetof(AiWorkingContext, ignoreTheatre) == 0x08);
static_assert(offsetof(AiWorkingContext, returnArea) == 0x0c);
static_assert(offsetof(AiWorkingContext, jointTargets) == 0x1c);
static_assert(offsetof(AiWorkingContext, strikeMode) == 0x24);
static_assert(offsetof(AiWorkingContext, convoyNeed) == 0x38);

struct AiWorkState {
  AiGarrisonRow garrison[AREA_SLOTS];           // 0x00000 row 0 holds nothing
  uint32_t unitTask[UNIT_SLOTS];                // 0x0b3b0 0 = free
  AiTransportTask transportTasks[AREA_SLOTS];   // 0x16f30 entry 0 holds nothing
  AiWorkingContext context;                     // 0x17ed0
  uint32_t reserved[15];                        // 0x17f0c room for the context to grow
};
static_assert(std::is_standard_layout_v<AiWorkState>);
static_assert(std::is_trivially_copyable_v<AiWorkState>);
static_assert(offsetof(AiWorkState, garrison) == 0x00000);
static_assert(offsetof(AiWorkState, unitTask) == 0x0b3b0);
static_assert(offsetof(AiWorkState, transportTasks) == 0x16f30);
static_assert(offsetof(AiWorkState, context) == 0x17ed0);
static_assert(sizeof(AiWorkState) == 0x17f48);

extern AiWorkState gAiWorkState;

inline auto& gAiGarrisonTable = gAiWorkState.garrison;
inline auto& gAiUnitTask = gAiWorkState.unitTask;
inline auto& gAiTransportTasks = gAiWorkState.transportTasks;
inline auto& gAiContext = gAiWorkState.context;

// The task the unit is held for; 0 for a free unit and for ids outside the
// table.
inline uint32_t AiUnitTaskOf(uint32_t unit) { return unit < UNIT_SLOTS ? gAiUnitTask[unit] : 0; }

// Sets the want of the unit type in the area; ids outside the tables change
// nothing.
void SetAiGarrisonWant(uint32_t area, uint32_t type, int32_t wanted);
// Clears the want of the unit type in the area; area 0 clears it in every
// area.
void ClearAiGarrisonWant(uint32_t area, uint32_t type);
// The want of the unit type in the area; 0 for ids outside the tables.
int32_t AiGarrisonWant(uint32_t area, uint32_t type);
// Zeroes the whole wanted-garrison table.
void ClearAiGarrisonTable();
