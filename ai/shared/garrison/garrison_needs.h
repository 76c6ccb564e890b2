#pragma once
// The wanted-garrison table's need computation: how many units of each type
// the computer opponent wants in an area, derived from the enemy's reach,
// the player's strength, the area's value and the threat of landings, and
// the operations that scale or adjust those wants.
//
// The table itself (gAiGarrisonTable, game/records/ai_tables.h) holds per
// area a row of 23 signed words: word 0 the row's level (0 nothing computed
// this turn, 1 computed, 2 doubled, 3 raised), words 1..22 the wanted count
// of each unit type. It is working state of one computer turn, zeroed at the
// head of every side script. W(a, t) below is word t of area a's row.
//
// An enemy of 0 is no enemy: it has no reach, no units and no borders, so
// the wants it would give are 0. Ids outside the map change nothing.

#include <cstdint>

// Whether the need computation applies to the area at all: never to area 88
// while Germany holds it; always to a Western Allied area, to a Soviet area
// in the autumn of the WINTER year, and to an area with more than one of its
// owner's factories; otherwise while its hostile land neighbours do not
// outnumber its friendly ones, or it has two friendly ones.
bool AiAreaWantsGarrison(uint32_t area);

// Fills the area's row from the enemy's reach and the player's strength,
// once per turn and row: a row whose level is above 0 is left alone.
void AiComputeGarrisonNeeds(uint32_t area, uint32_t player, uint32_t enemy);

// The need computation for the player's land areas that have a land
// neighbour (a port whose first neighbour is its sea has one too): those
// holding its combat units, those of some value (5 x its
// factories + population + resources + rail lines above 2), and the rest
// only where they border the enemy.
void AiComputeAllGarrisonNeeds(uint32_t player, uint32_t enemy);

// Raises the infantry want to the enemy's infantry and militia reach (less
// half the militia want), an infantry unit for a port, artillery to half
// the enemy's artillery reach; the militia want becomes half the infantry
// want.
void AiSetGarrisonFromThreat(uint32_t area, uint32_t player, uint32_t enemy);

// The value as the player's fronts weigh it: doubled (or plus 1) in a few
// fixed front areas while the named enemy stands next to them.
int32_t AiFrontFactor(uint32_t player, uint32_t area, int32_t value);

// The Western Allies (the enemy 4) can land: their transport fleets'
// amphibious capacity level is 4 or more and the area has a sea neighbour.
bool AiLandingThreatened(uint32_t area, uint32_t player, uint32_t enemy);

// Against a Western Allied landing: infantry and militia wants of at least
// half the amphibious level, and one artillery, flak and fighter.
void AiGuardAgainstLanding(uint32_t area, uint32_t enemy);

// Rewrites the rows of the player's land neighbours of the area from the
// threats they face: a threatened neighbour's row is cleared but for its
// militia and computed anew (or given the coastal wants when only a landing
// threatens it), and guarded against landings; an unthreatened one is
// cleared but for its militia.
void AiSetFrontWants(uint32_t area, uint32_t player, uint32_t enemy);

// Scalings; the supply want (word 11) is never scaled, and every product
// saturates at the 32-bit limits.
// Doubles the row (level word included) unless it was doubled or raised
// already; a row of level 0 becomes level 2, so it is doubled once only.
void AiDoubleGarrisonWant(uint32_t area);
// Level 0: every want tripled; level 1 or 2: every want x 1.5 (integer
// part); level 3: nothing. The level becomes 3.
void AiTripleGarrisonWant(uint32_t area);
// The air wants (types 1-4) tripled; the level stays.
void AiTripleAirWant(uint32_t area);

// The land area from which a landing through the sea area on the target is
// staged: gAiStagingArea when one is chosen, else the player's nearest quiet
// land area to the sea (within 5, or 7 for the Western Allies, and within 18
// of gAiReturnArea), recorded in gAiStagingArea. Its infantry want is raised
// to the target's land forces and one flak and one fighter are added. 0 when
// none is found (nothing written).
uint32_t AiChooseStagingArea(uint32_t seaArea, uint32_t target, uint32_t player, uint32_t enemy);

// The player's spare amphibious lift in the area: its transport fleets'
// amphibious capacity less its land units' transport weight (supply
// excluded). May be negative. A measure: it changes no unit.
int32_t AiAmphibiousBalance(uint32_t seaArea, uint32_t player);

// The transport weight of the player's land units but supply in the area.
int32_t AiLandTransportLoad(uint32_t area, uint32_t player);
