#pragma once
// The small questions the rules, the interface and the computer opponent ask
// of the game state: where a unit is and whether it can act, how many units
// of a kind stand in an area, which unit of a player is there, which areas
// touch, what an area produces or may build.
//
// Every query is a pure read of the records (the few operations below that
// write say so). Every id is range-checked: an id out of range gives 0 or
// false. Walks over an area's units follow its location list as NextUnit
// does: a damaged list is rebuilt and the walk ends, and supply units
// reserved for another unit are never seen.
//
// Owner filters: 0 any owner, p > 0 owner p, p < 0 any owner but p. Counts add
// each record's multiplicity unless they say "records".

#include <cstdint>

#include "game/records/ids.h"

// --- Units ------------------------------------------------------------------

// The unit's area; for the unit held by hand, the area it was picked up from.
// 0 for an id out of range.
uint32_t UnitArea(uint32_t unit);
uint32_t UnitHomeArea(uint32_t unit);
// Damage levels at which the unit is destroyed: 999 for a unit that does not
// fight (class 5), 1 when its Cost is below 2, else 2.
int32_t UnitDamageCapacity(uint32_t unit);
// A unit of type 1-21 that is paid for, stands on the map (or in the hand),
// and whose two damage counts are below its damage capacity.
bool UnitCanAct(uint32_t unit);
bool UnitUndamaged(uint32_t unit);
// Writes: the unit's hit value becomes value when it is still 0.
void MarkUnitHit(uint32_t unit, uint32_t value);
// What a cancelled build gives back: half of what has been paid (truncated)
// for a unit under construction that is not placed; else 0. A repair is paid
// from half the unit's Cost (rounded up), not from its full Cost.
int32_t BuildRefund(uint32_t unit);
// The factory points a factory or resource unit yields this turn: 0 once it
// has moved this turn or with 2 or more damage levels; in occupied territory
// 1 undamaged and 0 damaged; elsewhere its nation's factory multiplier, half
// of it (truncated) with one damage level. A nation without a multiplier
// (negative) yields nothing. A nation is never counted at war with its own
// controller here; ClearNationWarWithController makes that true of the
// record.
int32_t UnitOutputValue(uint32_t unit, bool useWorstDamage);
// Writes: a nation is never at war with its own controller.
void ClearNationWarWithController(uint32_t nation);
// The movement mode in which the unit's paths are shown: 5 when the path
// display mode is 1 or Ctrl is down, 7 when the mode is not 2, else the
// unit's combat class.
uint32_t PathModeForUnit(uint32_t unit);

// --- Counting an area's units ---------------------------------------------

// Area 0 counts every area in turn; type 0 counts every type.
int32_t CountUnits(int32_t ownerFilter, uint32_t area, uint32_t type);
// Without supply, rail lines, factories and resources.
int32_t CountCombatUnits(int32_t ownerFilter, uint32_t area);
// The units of exactly the player, without supply and installations.
int32_t CountOwnCombatUnits(uint32_t player, uint32_t area);
// Infantry, militia, airborne and armor, without units made by the rules
// (creation flag set).
int32_t CountLandUnits(int32_t ownerFilter, uint32_t area);
// Records (not multiplicities) whose attribute has the value.
int32_t CountUnitsWithAttribute(int32_t ownerFilter, uint32_t area, uint32_t attribute, int32_t value);
// The last unit of the walk with the combat class; 0 when none.
uint32_t LastUnitOfClass(int32_t ownerFilter, uint32_t area, uint32_t combatClass);
// The next unit of the area's list after previous (0 = from the start), of
// exactly the player (0 = any) and of the type (0 = any). A previous unit
// that is not in the area's list gives 0.
uint32_t NextUnitInArea(uint32_t previous, uint32_t area, uint32_t player, uint32_t type);
// Fills list with the units NextUnitInArea gives; returns how many it stored.
uint32_t UnitsInArea(uint32_t area, uint32_t* list, uint32_t listSize, uint32_t player, uint32_t type);
// The player's land units of types 5-10 in the area, by the area's unit
// counts.
int32_t AiCountLand(uint32_t area, uint32_t player);

// --- Finding one unit (the first of the area's list that matches) --------

uint32_t FindUnitOfType(uint32_t type, uint32_t player, uint32_t area);     // by Type of unit, owner exact
uint32_t FindEnemyUnit(uint32_t type, uint32_t player, uint32_t area);      // by Type of unit, other side
uint32_t FindPlayerUnit(uint32_t type, uint32_t player, uint32_t area);     // owner exact, type 0 = any
uint32_t FindUndamagedUnit(uint32_t type, uint32_t player, uint32_t area);  // owner exact, no damage
uint32_t FindAlliedUnit(uint32_t type, uint32_t player, uint32_t area);     // another player of the side

// --- Areas ------------------------------------------------------------------

bool IsSeaArea(uint32_t area);
bool IsLandArea(uint32_t area);
// b is one of a's 13 neighbour slots.
bool AreasAdjacent(uint32_t a, uint32_t b);
// The index of b in a's neighbours (the scan stops at the first 0), -1 when
// absent; with skipKind8 a connection of side kind 8 does not count.
int32_t NeighbourIndex(uint32_t b, uint32_t a, bool skipKind8);
uint32_t MinMoveCost(uint32_t a, uint32_t b);
// The sea areas among a land area's neighbours; 0 for a sea area.
uint32_t CountSeaNeighbours(uint32_t area);
// For a sea area: the first land neighbour held by the player's side (0 when
// none); 1 for a land area; 0 for an id out of range.
uint32_t FriendlyLandNeighbour(uint32_t seaArea, uint32_t player);
bool AreaHasPortTo(uint32_t area, uint32_t seaArea);
// Occupied territory: the area's nation is at war with the area's owner.
bool AreaNationHostileToOwner(uint32_t area);
bool AreaNationOnOwnersSide(uint32_t area);
// The nation whose flag the area shows: 49 in occupied territory, else its
// nation. Area 0 reads slot 0.
uint32_t AreaFlagNation(uint32_t area);
// The player may land n units there: it owns the area or the area is at sea,
// and its amphibious capacity there less what is used is at least 1 and n.
bool HasAmphibiousCapacity(uint32_t area, uint32_t player, int32_t n);
// The resource points an area of the player can hold: 2 with one resource
// unit, r with r of 2 or more, else min(factory units, 2).
int32_t ResourcePoolCapacity(uint32_t area, uint32_t player);
// How many units of the type the player may start building in the area.
int32_t BuildRestriction(uint32_t area, uint32_t player, uint32_t type);
// Over the player's land areas (area 0 = all; flagNation 0 = any): the sum of
// factory points; used gets the points used plus the units building.
int32_t SumAreaProduction(uint32_t player, uint32_t area, int32_t* used, uint32_t flagNation);
// Writes: spends n research points of the player, first from its general
// pool, then one at a time from the area entry that holds the most. Returns
// the points still held in range.
int32_t SpendResearchPoints(uint32_t player, int32_t n, uint32_t area, uint32_t flagNation);
// The supply value of an area of the player for supply routing.
int32_t AreaSupplyValue(uint32_t area, uint32_t excludedNeighbour, uint32_t player, bool withoutSupply);
// table[50]: per nation of the player's land areas its factory multiplier
// (at least 1); entry 49 for occupied areas. Returns the areas counted.
uint32_t TallyAreaNations(uint32_t player, uint32_t table[NATION_SLOTS], uint32_t type);
// Units in service and under construction per player and type.
struct ForceTally {
  uint32_t inService;
  uint32_t underConstruction;
};
uint32_t TallyForces(ForceTally table[PLAYER_COUNT][UNIT_TYPE_SLOTS]);
// The first area where the player has a combat pending, 0 when none. The
// caller keeps it in gPendingCombatArea (UpdatePendingCombatArea).
uint32_t FindPendingCombatArea(uint32_t player);
// Writes: gPendingCombatArea = FindPendingCombatArea (player); returns it.
uint32_t UpdatePendingCombatArea(uint32_t player);
// Among the area's neighbours, the player's land area with the best
// factory output plus factory units; 0 when none.
uint32_t BestOwnNeighbour(uint32_t area, uint32_t player);

// --- Rules helpers --------------------------------------------------------

// 0 =, 1 !=, 2 >, 3 >=, 4 <, 5 <=; false for any other operator.
bool CompareByOperator(int64_t a, int64_t b, int32_t op);
// In a table of 16-byte entries whose value lies 32 bytes after the entry
// start: value (i) - value (j). 0 when either value lies outside the table.
int32_t EntryValueDiff(const uint8_t* table, uint32_t tableBytes, uint32_t i, uint32_t j);
// The areas of a path: the start alone when start equals end, else the start
// and then the path's areas. Returns the number written (at most listSize).
uint32_t PathToAreaList(uint32_t start, uint32_t end, const uint32_t* pathAreas, uint32_t pathCount,
                        uint32_t* list, uint32_t listSize);
// Writes: the player's transport fleets on the convoy route from -> to (every
// one for a zero key) leave it, and the computer opponent's wanted transport
// fleets of their areas (of every area when from is 0) are cleared.
void ClearConvoyRoutes(uint32_t player, uint32_t from, uint32_t to);
// Whether a step between sea and land is allowed with respect to area, and
// the unit's strategic steps through area balance out.
bool SeaStepAllowed(uint32_t from, uint32_t to, uint32_t area, uint32_t unit);
// Hostile land areas guarding the strait from -> to against the unit.
uint32_t HostileStraitGuards(uint32_t unit, uint32_t from, uint32_t to);
// Whether the frozen-area rules forbid the unit's move.
bool FrozenMoveBlocked(uint32_t unit, uint32_t from, uint32_t to, uint32_t mode);
// The same test with what depends only on the unit (and on the frozen-mover
// list and the two Soviet areas, which no move changes) read once: the path
// searches test thousands of links for one unit.
struct FrozenMover {
  bool live = false;
  uint32_t unit = 0;
  uint32_t owner = 0;
  bool supply = false;
  bool neverExempt = false;       // class 3, factory or submarine
  bool listed = false;            // on (or an empty entry of) the owner's frozen-mover list
  bool alliedCrossing = false;    // a Western Allied non-supply unit
  bool sovietRule = false;        // a Soviet non-supply unit
  bool sovietBothFrozen = false;  // areas 114 and 201 both frozen
  bool sovietHome = false;        // home in one of the areas that lose the exemption
};
void MakeFrozenMover(FrozenMover* mover, uint32_t unit);
bool FrozenMoverBlocked(const FrozenMover& mover, uint32_t from, uint32_t to, uint32_t mode);
// Writes: numbers the people's players 1, 2, ... in turn order.
void NumberHumanPlayers();
// Writes: a supply unit in a land area of an ally passes to the area's owner.
void HandOverSupplyUnit(uint32_t unit);
// Writes: plans each area's production and draws the resources it lacks from
// its grid.
void CollectAreaResources(uint32_t player);
