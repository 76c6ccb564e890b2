#pragma once
// Every table and global of the computer opponent, under the names its
// operations use.
//
// Saved with the game: the turn state and the posture (in the game-state
// block), the reach table and the AI theatre of every area (area records),
// the AI theatre, taken-area mark and convoy route of every unit (unit
// records), and the working block gAiWorkState (its own save chunk: the
// wanted-garrison table, the unit tasks, the transport tasks and the working
// context), so that a game saved between two passes of a computer movement
// phase resumes with what its next step reads. gAiConvoyUnitList is the
// scratch list of one convoy move and is not saved.

#include <cstdint>

#include "game/records/ai_tables.h"
#include "game/records/records.h"
#include "rules/movement/transport.h"

// --- The turn state's words in the movement phase ----------------------------
// Word 0: 0 done or not started; AI_STEP_PENDING while a step of the script
// continues on a later pass. Words 1, 8 and 9 are the pending step's own
// resume point; word 2 is the number of the step that stopped, plus 1, so
// that the resumed pass runs it and the steps after it, and nothing before.
inline constexpr uint32_t AI_STEP_PENDING = 5;
inline constexpr uint32_t AI_WORD_STEP_POSITION = 1;
inline constexpr uint32_t AI_WORD_RESUME_STEP = 2;
inline constexpr uint32_t AI_WORD_STEP_TYPE = 8;
inline constexpr uint32_t AI_WORD_STEP_NEXT = 9;

// --- The working context (not reset between scripts) ----------------------
inline auto& gAiNationFilter = gAiContext.nationFilter;
inline auto& gAiTheatreFilter = gAiContext.theatreFilter;
inline auto& gAiIgnoreTheatre = gAiContext.ignoreTheatre;
inline auto& gAiReturnArea = gAiContext.returnArea;
inline auto& gAiFocusArea = gAiContext.focusArea;
inline auto& gAiStagingArea = gAiContext.stagingArea;
inline auto& gAiLandingSea = gAiContext.landingSea;
inline auto& gAiJointTargets = gAiContext.jointTargets;
inline auto& gAiStrikeMode = gAiContext.strikeMode;
inline auto& gAiNeighbourMajority = gAiContext.neighbourMajority;
inline auto& gAiStratBombing = gAiContext.stratBombing;
inline auto& gAiAuxSeaArea = gAiContext.auxSeaArea;
inline auto& gAiConvoyPlayer = gAiContext.convoyPlayer;
inline auto& gAiConvoyFrom = gAiContext.convoyFrom;
inline auto& gAiConvoyCapacity = gAiContext.convoyCapacity;
inline auto& gAiConvoyNeed = gAiContext.convoyNeed;

// The transports moved by the last convoy-route move.
extern ConvoyUnitList gAiConvoyUnitList;

// --- Transport reservations -------------------------------------------------
// UnitRecord.convoyRoute of a transport fleet: 0 free, 1 reserved for a
// transport task, else from sea area x 1000 + to sea area (+ 1000000 for a
// return leg).
inline constexpr uint32_t AI_CONVOY_RESERVED = 1;
// True when the unit is reserved for a computer transport task.
inline bool AiUnitReserved(uint32_t unit) { return AiUnitTaskOf(unit) != 0; }

