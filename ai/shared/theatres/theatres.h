#pragma once
// The six AI theatres of war and four small area predicates.
//
// Every area carries the theatre (1..6, 0 none) its built-in list gives it
// from the first turn on; every unit carries a theatre too, copied from its
// area on the first turn and from its destination whenever a group move
// moves it. The plans send, regroup and count "their" forces of one theatre
// by these numbers.

#include <cstdint>

inline constexpr uint32_t AI_THEATRES = 6;

// Writes the theatre of every listed area (lists 1 to 6 in order, so an id in
// two lists ends with the later one); areas named in no list keep theirs.
// Running it again gives the same result.
void AssignAiTheatres();

// On turn 1 only, each for its own player's units: a unit's theatre becomes
// its area's. Germany: 2 for an area without one, and a naval unit of
// Italy (nation 3) 4, of Germany (nation 1) 2. Japan: 6 for an area without
// one. Western Allies: 2 for an area without one, and a carrier or heavy
// fleet of the United States (nation 10) in theatre 1 goes to 6.
void AiInitUnitTheatresGermany();
void AiInitUnitTheatresJapan();
void AiInitUnitTheatresWesternAllies();

// The player's unit records (not multiplicities) of the type whose area lies
// in the theatre.
int32_t AiCountUnitsInTheatre(uint32_t player, uint32_t type, uint32_t theatre);

// 1 when, in the order of the area's neighbour slots, a connection of kind 5
// comes before any land neighbour, or there is no land neighbour at all.
int32_t AiAreaHasNoLandNeighbour(uint32_t area);
// 1 for a land area with a sea area among its neighbours.
int32_t AiAreaIsCoastal(uint32_t area);
// The first neighbour when the first slot's connection is of kind 5, else 0.
uint32_t AiPortSeaArea(uint32_t area);
// The area's sea neighbour nearest to the reference by air (distances below
// 999 only; the first of equals); 0 when none.
uint32_t AiNearestSeaNeighbour(uint32_t area, uint32_t reference);
