#pragma once
// The calls the victory and surrender rules make into rules that other parts
// of the program build: the economy's factory and resource points (which
// these entries hold from the start) and the movement rules' area distances.
// Each is a function pointer of gVictoryHooks; the distances hold a stand-in
// with the least behaviour their owner promises until the movement rules
// install theirs. A test may put its own counts in place. A pointer is never
// null: ResetVictoryHooks() puts every default back.

#include <cstdint>

struct VictoryHooks {
  // The factory points of the player's units in the area (0 = all areas) of
  // the nation (0 = any); buildingOut may be null (the economy's count).
  int32_t (*CountFactoryPoints)(uint32_t player, uint32_t area, int32_t* buildingOut, uint32_t nation,
                                int32_t mode);
  // The resource points of the areas counted for the player (a negative area
  // counts only that area, whoever owns it) (the economy's count).
  int32_t (*CountResourcePoints)(uint32_t player, int32_t area, int32_t* buildingOut, uint32_t nation,
                                 int32_t poolMode, int32_t addUsed);
  // The distance from one area to another in the movement mode; 9999 when
  // unreachable (the movement rules' AreaDistance).
  int32_t (*AreaDistance)(uint32_t from, uint32_t to, uint32_t mode, int32_t adjacency);
};

extern VictoryHooks gVictoryHooks;

void ResetVictoryHooks();
