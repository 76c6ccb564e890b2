#pragma once
// The amphibious assault base: a sea area and the land base beside it that a
// player wants to hold before it carries the war on across the ocean. Supply
// is built up in the base and fighters and carrier fleets are deployed into
// the sea area until the player's air there matches the enemy's air reach;
// the answer is whether the pair can be held. When it cannot, the moves into
// the sea area are taken back.
//
// The base stock is the player's supply units in the base, or its banked
// supply when it banks its supply (its supply units never move then).

#include <cstdint>

inline constexpr int32_t AI_ASSAULT_STOCK_WANTED = 25;
inline constexpr int32_t AI_ASSAULT_STOCK_NEEDED = 20;

bool AiAmphibiousAssault(uint32_t sea, uint32_t base, uint32_t player, uint32_t enemy);
// The same with Japan's air bonus before 1943: its air reach and, in the
// first attempt, its air present count a third more (x 1.33, truncated).
bool AiAmphibiousAssaultJapan(uint32_t sea, uint32_t base, uint32_t player, uint32_t enemy);
// The player's supply in the base as the assault counts it.
int32_t AiAssaultBaseStock(uint32_t base, uint32_t player);
