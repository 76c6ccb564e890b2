#pragma once
// Movement modes, move flags and the price of one link for one unit.
//
// Every move, by a person through the map view or by the computer opponent,
// is priced one link at a time: a link is one slot of an area's neighbour
// list with its connection kind (AreaRecord.sideKinds). StepCost gives the
// movement points, EvaluateStep the strategic-capacity toll, EvaluateLink
// both as the searches use them. The distance cache (area_distance.h), the
// path search (path_search.h), the move checks, move execution and undo all
// rest on these prices.
//
// Connection kinds as read here: 2 strait, 3 coastal (a fleet may enter a
// land area, a strategic move may land), 5 free, 7 costs 1 between two areas
// of the mover and for air moves, 8 air only; 0, 3, 4, 5 and 6 are ordinary
// land links, 1 and every kind above 8 are closed to land moves.
// Area kinds: 1 sea; 2-5 land (4 and 5 rough; 3 and 4 closed to strategic
// moves in month 1); 6 impassable; 0 not entered by land or strategic moves.

#include <cstdint>

#include "game/state/state_queries.h"

// --- Movement modes (carried through every movement call and recorded per
// step in UnitRecord.stepKind) ----------------------------------------------
enum MoveMode : uint32_t {
  MOVE_MODE_ANY = 0,           // unit-less link count: every link 1, a free link 0
  MOVE_MODE_AIR = 1,
  MOVE_MODE_NAVAL = 2,
  MOVE_MODE_LAND = 3,
  MOVE_MODE_PORT_REBASE = 4,   // a naval move into a port beyond the range; never priced
  MOVE_MODE_STRATEGIC = 5,     // rail lines and transport fleets
  MOVE_MODE_AI_STRATEGIC = 6,  // the computer opponent's strategic move: priced as 5
  MOVE_MODE_AUTO = 7,          // the path search picks the unit's own mode or 5
};

// --- Move flags (16 bits, passed unchanged down to every pricing call) -----
inline constexpr uint32_t MOVE_FLAG_PLAN = 0x1;                // planning: no frozen test, full air Speed
inline constexpr uint32_t MOVE_FLAG_FORCE_STRATEGIC = 0x2;     // mode 5, no frozen test, no rail to embark
inline constexpr uint32_t MOVE_FLAG_OWN_AREAS = 0x4;           // the search expands only the owner's areas
inline constexpr uint32_t MOVE_FLAG_NO_INTERCEPT = 0x40;       // execution runs no interception
inline constexpr uint32_t MOVE_FLAG_DISTANCE = 0x80;           // distance pricing
inline constexpr uint32_t MOVE_FLAG_ANY_CAPACITY = 0x100;      // demands become -1
inline constexpr uint32_t MOVE_FLAG_NEUTRAL_RAIL = 0x200;      // a free Neutral rail line counts
inline constexpr uint32_t MOVE_FLAG_AVOID_INTERCEPT = 0x800;   // an intercepted link costs 9997
inline constexpr uint32_t MOVE_FLAG_PARTIAL = 0x1000;          // the route may exceed the moves left
inline constexpr uint32_t MOVE_FLAG_NO_SUPPLY = 0x2000;        // the move check reserves no supply
inline constexpr uint32_t MOVE_FLAG_AVOID_INTERCEPT_AHEAD = 0x4000;  // as 0x800 without the departure area
inline constexpr uint32_t MOVE_FLAG_COSTS_ONLY = 0x8000;       // the search stops after the cost table

// --- Prices: 999 and above mean impossible ---------------------------------
inline constexpr int32_t STEP_LIMIT = 999;
inline constexpr int32_t STEP_IMPOSSIBLE = 9999;
inline constexpr int32_t STEP_INTERCEPTED = 9997;
inline constexpr int32_t STEP_IMMOBILE_INTO_SEA = 9996;

// The price of one link: cost, a second word that is always 9999, the mode
// it was priced in, 0. An impossible result decided before the mode rules
// carries mode 0. EvaluateStep gives {0, toll, mode, 0}.
struct StepPrice {
  int32_t cost;
  int32_t second;
  int32_t mode;
  int32_t zero;
};

// The Alt key state of the move check in progress: set only by a person's
// move check from the map view, for the length of that check, and 0 at every
// other time (moves of the computer opponent and checks for a network peer
// never read the local keyboard). An Alt move is priced like a move toward
// a hostile destination.
extern uint32_t gAltKeyHeld;

// The unit's own movement mode from its Class attribute: class 0 -> 5,
// 1 -> 1, 2 -> 3, 3 -> 2, 4 -> 2, 5 -> 5.
uint32_t UnitOwnMode(uint32_t unit);

// The movement points for the unit (0: the current player without unit
// rules) to cross from -> to, the link in slot link of from's neighbour
// list (-1 or any slot outside the list: impossible), on a move toward
// destination. defaultCost (0 from every caller) replaces the cost of a
// strategic link toward a destination that is not the mover's own when it
// is positive.
StepPrice StepCost(uint32_t unit, uint32_t mode, uint32_t destination, uint32_t from, uint32_t to, int32_t link,
                   uint32_t flags, int32_t defaultCost);
// The strategic-capacity toll of the link (0 or 9999 in the second word).
StepPrice EvaluateStep(uint32_t unit, uint32_t mode, uint32_t from, uint32_t to, int32_t link, uint32_t flags);
// EvaluateStep then StepCost: the mode word, the toll and the cost. Every
// out-parameter may be null.
void EvaluateLink(uint32_t unit, uint32_t mode, uint32_t destination, uint32_t from, uint32_t to, int32_t link,
                  uint32_t flags, int32_t* outMode, int32_t* outToll, int32_t* outCost);

// The strategic-capacity test of an area for the player: a demand below 0
// passes when the player has any capacity there.
bool CanEnterArea(uint32_t area, uint32_t player, int32_t demand, uint32_t flags);

// Reservations of strategic capacity and sea lift for a move (made by move
// execution, given back by undo). Each returns what the lending units took.
int32_t ReserveStratCapacity(uint32_t area, uint32_t unit);
void ReleaseStratCapacity(int32_t amount, uint32_t area, uint32_t unit);
int32_t ReserveSeaLift(uint32_t area, uint32_t unit);
void ReleaseSeaLift(int32_t amount, uint32_t area, uint32_t unit);

// True in a land area and for a unit that is neither air nor land (Type of
// unit 1 or 2); at sea, true when a transport fleet of its owner stands there.
bool HasOwnTransportAt(uint32_t unit, uint32_t area);
// A transport fleet in the area of the owner filter (0 any, p > 0 owner p,
// p < 0 any owner but -p) that has not moved or lent capacity this turn and
// is not the excluded unit.
bool HasFreeTransport(int32_t ownerFilter, uint32_t area, uint32_t excludedUnit);

// Movement points left this turn.
int32_t MovesLeft(uint32_t unit);
// Supplies the unit must pay to move or fight; with checkState, nothing when
// it is already supplied.
int32_t UnitSupplyCost(uint32_t unit, bool checkState);
// Fuel the unit must pay: at least minimum per unit; with checkState,
// nothing when it is already fueled.
int32_t UnitFuelCost(uint32_t unit, bool checkState, int32_t minimum);
// False for a supply unit reserved for another unit and for a unit carried
// by an air unit.
bool UnitFreeToMove(uint32_t unit);

// --- For the searches -----------------------------------------------------
//
// A search prices thousands of links for one mover: what it needs of the
// unit is read once, and what it asks of an area's units is remembered for
// the length of the search (nothing moves while it runs).
struct StepMover {
  uint32_t unit = 0;          // 0: unit-less
  uint32_t player = 0;        // the owner, or for no unit the player priced for
  uint32_t type = 0;
  uint32_t ownMode = 0;
  int32_t unitClass = 0;      // Class attribute
  int32_t weight = 10;        // Transport capacity attribute (10 without a unit)
  int32_t speed = 0;
  int32_t movesLeft = 0;
  uint32_t homeArea = 0;
  uint32_t standsIn = 0;      // its area; the held unit's pick-up area
  uint32_t moveSteps = 0;     // recorded steps, at most 40
  bool lent = false;          // has lent transport or amphibious capacity
  int8_t rail[500];           // the player has a rail line in the area: -1 not asked yet
  int8_t freeTransport[500];  // another free transport fleet of the owner: -1 not asked yet
  FrozenMover frozen;         // the frozen-area test's view of the unit
};

// The mover for the unit, or for no unit the player's unit-less mover.
void MakeStepMover(StepMover* mover, uint32_t unit, uint32_t player);
StepPrice MoverStepCost(StepMover& mover, uint32_t mode, uint32_t destination, uint32_t from, uint32_t to,
                        int32_t link, uint32_t flags, int32_t defaultCost);
StepPrice MoverEvaluateStep(StepMover& mover, uint32_t mode, uint32_t from, uint32_t to, int32_t link,
                            uint32_t flags);

// What the prices of one search's links depend on besides the two areas and
// the link, read once per search: the mode as priced (a naval unit's
// strategic search is priced naval), the flags and which of the unit's
// tests apply at all.
struct LinkPricer {
  StepMover* mover = nullptr;
  uint32_t mode = 0;             // the mode priced in
  uint32_t searchMode = 0;       // the mode the search was asked for
  uint32_t flags = 0;
  int32_t demand = 0;            // strategic capacity asked (-1 any)
  bool toll = false;             // a unit's strategic search: the capacity toll applies
  bool frozenTest = false;       // the frozen-area rules apply
  bool interceptTest = false;    // an intercepted link is refused
  bool fog = false;              // fog of war, for the interception test
  bool immobileAtSea = false;    // Class 5: never into a sea area
  uint32_t oneStepHome = 0;      // the home area a two-point step out of costs 1; 0 none
};
void MakeLinkPricer(LinkPricer* pricer, StepMover& mover, uint32_t mode, uint32_t flags);
// toll + cost of the links of from in the slots set in `slots` (bit k: slot
// k, a filled slot whose neighbour to[k] is a map area), on a move toward
// destination (one that is no map area: each link's own neighbour), into
// prices[k]: -1 when impossible. The same prices as MoverEvaluateStep and
// MoverStepCost give one link at a time.
void PriceLinks(const LinkPricer& pricer, uint32_t destination, uint32_t from, const uint16_t* to, uint32_t slots,
                int16_t* prices);
