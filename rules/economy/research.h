#pragma once
// Technology levels and research: the cost of a player's next level of a
// unit type's attribute, how many research points may be bought now, turning
// factory and resource points into research points, and the research phase
// at the end of production that turns held points into levels.

#include <cstdint>

// The player's level of the type's attribute (rail lines and transport
// fleets of a player without banked supply carry 5 more transport capacity).
int32_t GetUnitLevel(uint32_t player, uint32_t type, uint32_t attribute);
void SetUnitLevel(uint32_t player, uint32_t type, uint32_t attribute, int32_t value);
int32_t GetResearchPoints(uint32_t player, uint32_t type, uint32_t attribute);
void SetResearchPoints(uint32_t player, uint32_t type, uint32_t attribute, int32_t value);

inline constexpr int32_t RESEARCH_IMPOSSIBLE = 999;

// Research points needed for the next level; RESEARCH_IMPOSSIBLE for an
// attribute without a starting level. above (may be null) gets the levels
// above the start, remainder (may be null) the hundredths left over (the
// chance of a free point in the research phase).
int32_t ResearchCost(uint32_t player, uint32_t type, uint32_t attribute, int32_t* above, int32_t* remainder);
// The research points of the attribute that may still be bought now.
int32_t ResearchStepLimit(uint32_t player, uint32_t type, uint32_t attribute);
// One factory point and one resource point of the area become a research
// point held by the player.
void BuildResearchPoint(uint32_t player, uint32_t area);
// End of production: at most one new level per type and attribute.
void ResearchPhase(uint32_t player);
// The research steps bought this production are forgotten.
void ClearResearchAdjust();
