#pragma once
// The move checks: before a unit moves, and whenever the map view shows
// what a drag would do, the move is checked here. The check settles the
// movement mode, searches the path, checks the unit's state, the destination
// and the supply and fuel the move needs, and leaves the reason of a refusal
// in gMoveFailReason. A check never changes the game: it reserves no supply,
// moves no supply unit and splits no stack.

#include <cstdint>

struct UnitPath;

// Why the last move check refused the move (0 after a successful one).
enum MoveFailReason : uint32_t {
  MOVE_FAIL_NONE = 0,
  MOVE_FAIL_NO_ROUTE = 1,
  MOVE_FAIL_NO_SUPPLY = 2,
  MOVE_FAIL_DESTINATION = 3,
  MOVE_FAIL_NO_FUEL = 4,
  MOVE_FAIL_CARGO_LANDING = 5,
  MOVE_FAIL_CARGO = 6,
  MOVE_FAIL_DAMAGED = 7,
  MOVE_FAIL_FROZEN = 8,
  MOVE_FAIL_FRENCH_FACTORY = 9,
  MOVE_FAIL_MOVEMENT_OVER = 10,
  MOVE_FAIL_LANDED = 11,
};
extern uint32_t gMoveFailReason;

inline constexpr uint32_t FRENCH_NATION = 11;

// Whether the unit may move from -> to. mode: in the requested mode (0 is
// taken as 7), out the mode of the path's first step. budgetLeft gets the
// route's remaining budget (-999 when a rule refused the move),
// interceptorTotal the interceptors along it, path the route; each may be
// null.
bool CanMoveUnit(uint32_t unit, uint32_t from, uint32_t to, int32_t* mode, int32_t* budgetLeft,
                 int32_t* interceptorTotal, uint32_t flags, UnitPath* path);
// CanMoveUnit with a second try as a port rebase for a fleet short of a
// port; path (may be null) always gets the route it ended with.
bool ValidateMoveWithPort(uint32_t unit, uint32_t from, uint32_t to, int32_t* mode, int32_t* budgetLeft,
                          int32_t* interceptorTotal, uint32_t flags, UnitPath* path);
// Whether the unit may end a move in the area in the mode; allowCarrier lets
// a strategic move end at sea aboard a free carrier, ignoreEngaged leaves out
// the engaged and frozen-area rules.
bool CanUnitEnterArea(uint32_t area, uint32_t unit, uint32_t mode, bool allowCarrier, bool ignoreEngaged);
// The moves a fleet has left after going to the area and back; -1 when it
// cannot.
int32_t NavalMoveCheck(uint32_t unit, uint32_t area);
// For a carrier fleet with a fit air group: the best NavalMoveCheck among
// the area's neighbours free of other sides' units; the area into best.
int32_t CarrierMoveCheck(uint32_t unit, uint32_t area, uint32_t* best);
// The computer opponent's convoy task from -> to is called off: every unit
// of the player on that route (either leg) has its move undone and its
// route key cleared. out (may be null) is set to 0.
void CancelPlannedMoves(uint32_t player, uint32_t from, uint32_t to, int32_t* out);
// Battle classes the current player must still fight in the area in the
// movement phase: 1 land, 2 air, 4 naval.
uint32_t PendingBattleClasses(uint32_t area);
