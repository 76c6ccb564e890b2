#pragma once
// The post-war game: once Germany and Japan are out, the Soviet Union and the
// Western Allies may play on against each other.

#include <cstdint>

// The rules file the post-war game reads from the data folder.
inline constexpr const char16_t* POST_WAR_RULES_FILE = u"ostravopostwar.txt";

// Switches the game to the post-war game: the turn order, the sides, China's
// forces and nation, the wars between the two camps and the neutral
// leanings; the victory entries are dropped and the post-war rules file is
// read. In a network game the changed records are sent.
void StartPostWarGame();
