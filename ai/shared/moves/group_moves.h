#pragma once
// Unit moves and group moves of the computer opponent.
//
// Every move goes through the rules' MoveUnit exactly as a person's does
// (cost limit 2048); these operations only choose which units move, in which
// mode, and what is reported. A group move (to, from, player, type, n) moves
// up to n of the player's units of the type from one area to another, trying
// them in the order of the source area's unit list (the unit placed there
// last first); the first unit moved in each pass is reported by one message
// line. Bad arguments are no error: an area outside 1 .. area count - 1, to
// equal to from, or n below 1 moves nothing. Every group move returns the
// number of units it moved over all its passes and, unless it says
// otherwise, ends by waiting for its move animations.

#include <cstdint>

// Move modes.
inline constexpr uint32_t AI_MODE_AIR = 1;
inline constexpr uint32_t AI_MODE_NAVAL = 2;
inline constexpr uint32_t AI_MODE_LAND = 3;
inline constexpr uint32_t AI_MODE_STRATEGIC = 5;
inline constexpr uint32_t AI_MODE_AUTOMATIC = 7;
inline constexpr uint32_t AI_MOVE_FLAGS = 2048;
// The most units one pass lists, and the most a take-back lists.
inline constexpr uint32_t AI_PASS_UNITS = 500;
inline constexpr uint32_t AI_TAKE_BACK_UNITS = 2000;

// The unit's own move mode: its combat class as a mode (5 for units that do
// not fight).
uint32_t AiUnitMoveMode(uint32_t unit);

// --- Single-unit moves --------------------------------------------------------
bool AiMoveUnitTo(uint32_t unit, uint32_t to);
// Mode 7; never into the area it stands in; a supply unit only while its
// owner has a spare supply unit in its area.
bool AiMoveUnitMode7(uint32_t unit, uint32_t to);
// The unit's own mode; failing that, as far along the way as it reaches this
// turn (true whether or not that last move succeeded); failing that, a step
// into a neighbouring target in mode 7 for a unit that has neither moved nor
// lent transport capacity.
bool AiMoveUnitAnyRoute(uint32_t unit, uint32_t to);
// The movement points a naval (air) unit would have left after going to the
// area; its moves left when it stands there; -1 when it is not a naval (air)
// unit or cannot reach it. An air unit of another player than the current one
// counts its moves left when the air distance is within them and it does not
// stand at sea.
int32_t AiNavalPathSteps(uint32_t unit, uint32_t to);
int32_t AiAirPathSteps(uint32_t unit, uint32_t to);

// The message line of a mode-7 group move's first unit in a pass:
// ",%s %s moving to %s (%d)" with the player's, the type's and the target's
// names and the count still wanted before the unit moved, plus 1.
void AiReportMovingTo(uint32_t player, uint32_t type, uint32_t to, int32_t wantedBefore);
// A unit's message line: `format` (",%s %s moving to %s" and the like) with
// the player's, the type's and the area's names.
void AiShowUnitLine(const char16_t* format, uint32_t player, uint32_t type, uint32_t area);

// --- Group moves ----------------------------------------------------------------
// Mode 7, repeated passes, units reserved for a transport task stay. Supply
// moves only into the player's own areas, and the Western Allies' also into
// Soviet or Chinese areas, where it becomes that owner's.
int32_t AiSendUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
// Mode 1, repeated; the units keep their theatre.
int32_t AiFlyUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
// The units' own mode, repeated.
int32_t AiMoveUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
// Mode 5, else 3, repeated with n capped to the units listed; each further
// unit moved strategically in a pass is reported too. Returns at once, without
// the wait, when the last wanted unit moved. Not from a frozen area.
int32_t AiStratMoveUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
// Mode 7, one pass, never supply, not from a frozen area.
int32_t AiMoveUnitsOnePass(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
// Mode 7, repeated, the units of the nation only, not from a frozen area.
int32_t AiMoveNationUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t nation, uint32_t type, int32_t n);
// Mode 3, one pass, units that have not moved this turn.
int32_t AiLandMoveUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
// Mode 1, one pass, units that have not moved this turn; each one moved loses
// its recorded steps and leaves its carrier.
int32_t AiFlyUnitsOffCarriers(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);
// Places up to n units that are not reserved, carry nothing and are not
// carried directly into the target area, without a move and without a
// message.
int32_t AiPlaceUnits(uint32_t to, uint32_t from, uint32_t player, uint32_t type, int32_t n);

// --- Take-backs -------------------------------------------------------------------
// Takes back this turn's moves of the player's units of the type into the
// area while the area holds more than its want of the type. Units reserved
// for a transport task, units that took the area, units that do not fight and
// units standing in their home area stay; a transport fleet goes back only
// when it has carried nothing this turn. A unit the undo leaves in the area
// goes to its home area when that is a map area of its side. The flag goes to
// the undo unchanged.
void AiTakeBackMovesOfType(uint32_t area, uint32_t player, uint32_t type, uint32_t flag);
// The same for unit types 1 to 22 in order.
void AiTakeBackMoves(uint32_t area, uint32_t player, uint32_t flag);

// On a change of owner: the new owner's units in the area are marked as
// having taken it (armor that has neither been hit nor engaged excepted).
void FlagUnitsInTakenArea(uint32_t area, uint32_t player);
