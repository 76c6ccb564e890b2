#pragma once
// Computer production: the production phase of a player whose Computer
// Production option is on. The phase machine runs the stages through the ten
// turn-state words: 1-3 the tally (AiTallyForces, tallies.h), 4 the builds
// and research (AiRunProduction), 0 done.
//
// Words during production: 0 the stage; 1 the next unit or area of the
// tally; 2 own port areas holding a factory; 3 the main area; 4 own land
// areas cut off by land from the main area; 5 own land areas; 6 build points
// left (every unit started and every research step bought lowers it); 7 the
// build points left when the build decisions began; 8 and 9 untouched.
// Points are signed and never go below 0.
//
// The tallies the builds read (gAiUnitTally, gAiUnitTallyUnfrozen,
// gBuiltCount, gAiAreaTally, the partisan-area count gAiSupplyReserve) live
// in the game-state block and are saved with the game.

#include <cstdint>

#include "game/records/records.h"
#include "rules/hooks/ai_hooks.h"

inline constexpr uint32_t AI_PROD_WORD_STAGE = 0;
inline constexpr uint32_t AI_PROD_WORD_NEXT = 1;
inline constexpr uint32_t AI_PROD_WORD_PORT_FACTORIES = 2;
inline constexpr uint32_t AI_PROD_WORD_MAIN_AREA = 3;
inline constexpr uint32_t AI_PROD_WORD_CUT_OFF = 4;
inline constexpr uint32_t AI_PROD_WORD_LAND_AREAS = 5;
inline constexpr uint32_t AI_PROD_WORD_LEFT = 6;
inline constexpr uint32_t AI_PROD_WORD_START_LEFT = 7;

inline constexpr uint32_t AI_PROD_STAGE_BUILD = 4;
inline constexpr int32_t AI_NO_END_DATE_SEASONS = 999;

// Word 6 or 7 as a signed count (never below 0).
int32_t AiWordPoints(const AiTurnWords& words, uint32_t word);
// Lowers word 6 by n, not below 0.
void AiSpendPoints(AiTurnWords& words, int32_t n);

// Stage 4: the builds and research of the player's production. With any
// other stage only the log's end line is written; the words come back as
// they were.
AiTurnWords AiRunProduction(uint32_t player, AiTurnWords words);

// Starts up to count units of the type for the player, in the given area or
// (area 0) each in the best build area, and returns the number started: 0
// when supply is asked for and supplies are not required, when the type's
// Cost is not below the seasons left, or when the given area may not build
// it. Every unit started lowers word 6 and the area's spare production by 1;
// none is started while either is below 1.
int32_t AiBuildUnit(uint32_t player, uint32_t unitType, int32_t count, AiTurnWords& words, uint32_t area);

// The area's build allowance for the type (BuildRestriction) when the
// computer opponent may build the type there, else 0.
int32_t AiCanBuildInArea(uint32_t area, uint32_t player, uint32_t unitType);

// True when the type costs more than 1, is supply or an installation, or the
// area's grid has population left over its commitments.
bool AiHasFreePopulation(uint32_t area, uint32_t player, uint32_t unitType);

// Holds (reserve above the points left) or resumes (points left above the
// reserve) units under construction, one per point of difference; the
// reserve is a fifth of the capacity. Once per player and game, first
// cancels with refund the units of types that a total restriction caps at 0.
void AiBalanceConstruction(uint32_t player, int32_t capacity, AiTurnWords& words);

// Supply units the player wants.
int32_t AiSupplyNeed(uint32_t player);

// The largest carrier-borne air force of an enemy in range of the player.
int32_t AiEnemyCarrierAirThreat(uint32_t player);

// Seasons (quarter years) to the scenario's end date; 999 when there is none
// or the No End Date option is on.
int32_t AiSeasonsToVictoryDate();

// The largest of the unit's four attack values, at least 1.
int32_t AiMaxAttack(uint32_t unit);

// The player's build order: 23 unit types, padded with 0.
inline constexpr uint32_t AI_BUILD_ORDER_SLOTS = 23;
const uint8_t* AiPlayerBuildOrder(uint32_t player);

// The build points the player has left now: the smaller of its factory
// points and its resource points (at the area) less what is used, not below
// 0; capacity (may be null) gets the smaller of the two totals.
int32_t AiBuildPointsLeft(uint32_t player, uint32_t mainArea, int32_t* capacity);

// The cancel-once marks (gAiCancelDone, kept in the game-state block) and
// the research priorities (not saved) are forgotten: a new game and a load
// do this before the loaded block comes in.
void ForgetAiProductionSession();

// Installs the production stages, the rules scripts' build action and the
// session reset in the hook tables.
void InstallComputerProduction();
