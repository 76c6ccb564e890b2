/*
 * Adapts the economy's counts and the movement distance to the signatures of the hook table and
 * installs them as its defaults, turning integer modes into flags on the way.
 */
#include "rules/war_end/victory_hooks.h"

#include "rules/movement/area_distance.h"
#include "game/state/state_queries.h"
#include "rules/economy/resources.h"

namespace {

// The economy's counts, with the modes as flags.
int32_t FactoryPoints(uint32_t player, uint32_t area, int32_t* buildingOut, uint32_t nation, int32_t mode) {
  return CountFactoryPoints(player, area, buildingOut, nation, mode != 0);
}

int32_t ResourcePoints(uint32_t player, int32_t area, int32_t* buildingOut, uint32_t nation, int32_t poolMode,
                       int32_t addUsed) {
  return CountResourcePoints(static_cast<int32_t>(player), area, buildingOut, nation, poolMode != 0, addUsed != 0);
}

int32_t CachedDistance(uint32_t from, uint32_t to, uint32_t mode, int32_t adjacency) {
  return AreaDistance(from, to, mode, adjacency, 0);
}

// The entries are positional and must keep the order of the members in VictoryHooks.
constexpr VictoryHooks kStandIns = {
    FactoryPoints,      // CountFactoryPoints
    ResourcePoints,     // CountResourcePoints
    CachedDistance,     // AreaDistance
};

}  // namespace

// Filled from a constant, so the pointers are set before any dynamic initialiser runs.
VictoryHooks gVictoryHooks = kStandIns;

void ResetVictoryHooks() { gVictoryHooks = kStandIns; }
