#pragma once
// The phase machine: steps the current player through its turn and the game
// through the game turn. The main loop calls UpdateGamePhase once per pass
// while the map screen is shown; a step may finish its phase and set the
// next, or leave it so that a later pass continues it (a computer player's
// movement and production run in slices; a person ends a phase through the
// interface).

#include <cstdint>

// Phases of gPhase.
enum GamePhase : uint32_t {
  PHASE_TURN_START = 1,
  PHASE_MOVEMENT = 2,
  PHASE_PRODUCTION_START = 3,
  PHASE_PRODUCTION = 4,
  PHASE_PRODUCTION_END = 5,
  PHASE_NEXT_PLAYER = 6,
  PHASE_PARKED = 7,
  PHASE_GAME_OVER = 8,
  PHASE_CONNECTION_LOST = 9,
  PHASE_NET_TURN_START = 10,
  PHASE_NET_WAIT = 11,
  PHASE_QUIT = 12,
  PHASE_PBEM_HANDOVER = 13,
};

extern uint32_t gHandoverPlayer;  // the player whose turn follows a PBEM hand-over
extern uint32_t gLastPbemPerson;  // the last person who played a PBEM turn
extern uint8_t gMoveStatusDone;   // the movement phase has recomputed the area status
// Set to 2 for a computer player at the start of its turn; its reader is the
// computer opponent's.
extern uint32_t gRuntimeAiValue[7];

// One step of the phase machine.
void UpdateGamePhase();
// The economy rules of the production start and end.
void RunResourcePhase(uint32_t player);
void RunProductionPhase(uint32_t player);

// The turn banner: the season and year, then "%s movement phase" or
// "%s production phase" with the player's adjective.
void FormatPhaseBanner(char16_t* out, uint32_t player, bool production);
// The autosave name of the current turn for the player.
void FormatAutoSaveName(char16_t* out, uint32_t player);
// The season's name of a month (1 to 12); empty for any other number.
const char16_t* SeasonName(uint32_t month);
// "@412@Germany" .. for players 0-6 ("@411@None" otherwise).
const char16_t* PlayerNameText(uint32_t player);
// "@4142@German" .. for players 0-6 ("@4141@None" otherwise).
const char16_t* PlayerAdjectiveText(uint32_t player);
