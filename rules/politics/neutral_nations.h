#pragma once
// Neutral nations: the leanings of the nations no player controls and the
// diplomacy that moves them (trade agreements, the effects of a capture next
// to neutrals, the neutral world's reaction to an attack on a neutral), and
// three neighbour queries the politics rules share.

#include <cstdint>

#include "game/records/ids.h"

// The built-in nation names of the leaning and readiness messages (entries 0
// and 42-49 empty).
extern const char16_t* const gBuiltInNationNames[NATION_SLOTS];
// The built-in name of a nation; empty outside the table.
const char16_t* BuiltInNationName(int64_t nation);
// The name of leaning 0-6 on the scale in use: the Soviet scale while the
// Soviet Union is on side 1, the standard one otherwise.
const char16_t* LeaningName(uint32_t leaning);

// How many of the area's neighbour slots name a land area the player owns.
uint32_t CountOwnedNeighbours(uint32_t area, uint32_t player);
// Some neighbour slot names a land area of the Soviet Union (player 3).
bool HasSovietNeighbour(uint32_t area);
// The area borders a Soviet land area, itself or through another
// Neutral-owned area of its nation.
bool BordersSoviet(uint32_t area);

// The trade button of the political status screen: the player offers the
// nation a trade agreement for 5 supplies, once a turn, while the nation is
// Balanced; a signed agreement leans the nation toward the player's side.
void OfferTradeAgreement(uint32_t player, uint32_t nation);
// A capture by the current player next to neutral nations: each bordering
// nation that already leans toward the captor may lean one step further.
void DiplomaticEffects(uint32_t player, uint32_t area);
// An attack on the area of the nation: readiness changes, the three shift
// rules, and the attacked nation turns to the other side.
void NeutralAttackedEffects(uint32_t attacker, uint32_t area, uint32_t nation);
// The three shift rules, in this order, for the neighbours of the attacked
// nation, the nations friendly to it and the others.
void LeaningShiftNeighbours(uint32_t attacker, uint32_t area, uint32_t nation);
void LeaningShiftFriends(uint32_t attacker, uint32_t area, uint32_t nation);
void LeaningShiftOthers(uint32_t attacker, uint32_t area, uint32_t nation);
