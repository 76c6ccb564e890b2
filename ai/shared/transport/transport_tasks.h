#pragma once
// Transport tasks and convoy routes: the bookkeeping that keeps the plans'
// wants of transport fleets apart within one computer turn.
//
// An area's task entry (gAiTransportTasks) records which task holds
// transports there and with what priority (1..20; 0 for a reservation that
// is never released); a unit's entry in gAiUnitTask names the task it is
// held for; a transport's UnitRecord.convoyRoute is 1 while it is reserved,
// else the key of the convoy leg it sails (0 = free). The turn scratch
// clears all three at the head of every computer turn script.
//
// Ids outside the tables (area 0 or past the map, player outside 1..6, task
// 0) are no error: nothing is reserved, released or moved.

#include <cstdint>

// The priority an entry records for a reservation asked with `priority`:
// 99 or more gives 0 (never released), anything else is kept to 1..20.
uint32_t AiTransportTaskPriority(int32_t priority);

// Reserves one of the player's transport fleets in the area for the task.
// The area's wanted transport count rises by one while it is below the
// fleets there. True when a fleet was reserved, or when the area already had
// a task and holds at least one of the player's fleets; false when no fleet
// there could be taken.
bool AiReserveTransport(uint32_t area, uint32_t player, uint32_t task, int32_t priority);
// Frees the units reserved for the task, highest priority first and lower
// area ids first within one priority: every entry of the task met on the way
// is cleared, and the first area from which at least one unit was freed is
// the result (0 when none). Entries of priority 0 are never touched.
uint32_t AiReleaseTaskTransports(uint32_t task);
// Sends up to n of the player's transport fleets from its land areas (in
// area order) to the target; the number sent.
int32_t AiPullTransports(uint32_t target, uint32_t player, int32_t n);
// Brings up to n Western Allied transport fleets to the target: from their
// ports, from rings of naval distance 3 .. 27 (for a sea area or a port),
// then by releasing the reservations of tasks 2, then 8 (5 after 1947) and,
// once Germany is out, 5, and placing the freed fleets in the target. The
// number of fleets at or on their way to the target (it may stay below n).
int32_t AiCollectTransports(uint32_t target, int32_t n);
// The player's transport fleets within `distance` naval steps of the area
// (all of them) leave their convoy routes; reservations stay.
void AiReleaseTransportsNear(uint32_t player, uint32_t area, int32_t distance);
void AiReleaseAllTransports(uint32_t player);
// The convoy-route rule for the route from -> to into gAiConvoyUnitList;
// when it finds too few transports and what it found still meets the floor,
// once more with that smaller need and no return leg. The rule's answer: 1
// served, 0 refused, minus the capacity missing.
int32_t AiConvoyRouteRetry(uint32_t player, uint32_t from, uint32_t to, int32_t need, bool returnLeg,
                           int32_t maxDistance, int32_t floor);
// The sea area nearest the start (by sea, below 13 steps) that shares a
// resource grid with the destination for the player; a land start or
// destination is first replaced by its sea neighbour toward the other end.
// 0 when none.
uint32_t AiNearestUsableSeaArea(uint32_t from, uint32_t to, uint32_t player);
