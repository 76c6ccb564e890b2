#pragma once
// War readiness of the United States and of the Soviet Union: the value that
// rises every turn and on events, the factory multiplier its thresholds
// allow, the entry into the war, the frozen units that may move
// strategically, and the two Soviet border rules.

#include <cstdint>

// Change codes with a fixed meaning.
inline constexpr int32_t WR_CODE_SOVIET_TURN = 29;
inline constexpr int32_t WR_CODE_US_TURN = 30;
inline constexpr int32_t WR_CODE_ARGUMENTS = 31;

// The factory multiplier the readiness allows, never below current; the
// known range of the value narrows to the thresholds passed.
int32_t UsWarReadinessLevel(int32_t current);
int32_t SovietWarReadinessLevel(int32_t current);

// One change of the readiness (code, fixed part and die size for codes 28
// and 31 and any code outside the table, the nation named by codes 1-3, 18
// and 19, the text of code 31). False when nothing changed.
bool ChangeUsWarReadiness(int32_t code, int32_t fixed, int32_t die, int32_t nation, const char16_t* text);
bool ChangeSovietWarReadiness(int32_t code, int32_t fixed, int32_t die, int32_t nation, const char16_t* text);

// War entry once the readiness reaches the war threshold (phase 1 of the
// Western Allies and of the Soviet Union).
void UsEntersWar();
void SovietEntersWar();
// War entry at the turn change by readiness or by 1944: player 4 for the
// United States, 3 for the Soviet Union; other players nothing.
void CheckWarEntry(uint32_t player);

// The units of the player that may move strategically out of frozen areas
// this turn; with apply the carried quarters are updated and the player may
// be told.
int32_t FrozenStratMove(uint32_t player, uint32_t year, bool apply);

// Soviet troops in area 94 at the start, their build-up before the war, and
// the scripted move of the Soviet border into areas 94 and 95.
void RecordSovietBorderForces();
void SovietBorderBuildup();
void SovietAreaHandover();

// Makes the readiness tables of a loaded game safe to use: each known range
// holds its value, carried quarters and allowances are not negative, and
// occupation garrison rules naming players, sides or areas outside the
// tables are cleared.
void FixWarReadinessTables();
