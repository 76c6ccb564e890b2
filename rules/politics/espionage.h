#pragma once
// Espionage: each side's security, signals intelligence (SIGINT) and spies
// against each other side. At the end of production the player's security
// hunts the others' SIGINT and spy rings and its spies try to steal
// technology; at the start of its next turn its spies try to steal data.
// Every roll comes from the espionage generator, reseeded on entry with the
// turn, the game's seed and the player, so that every machine gets the same
// results whatever the main generator did.

#include <cstdint>

void SignalsSecurity(uint32_t player);
void SpiesStealTechnology(uint32_t player);
void SpiesStealData(uint32_t player);
