#include "rules/war_end/victory_hooks.h"

#include "rules/movement/area_distance.h"

namespace {

int32_t NoFactoryPoints(uint32_t, uint32_t, int32_t* buildingOut, uint32_t, int32_t) {
  if (buildingOut != nullptr) *buildingOut = 0;
  return 0;
}

int32_t NoResourcePoints(uint32_t, int32_t, int32_t* buildingOut, uint32_t, int32_t, int32_t) {
  if (buildingOut != nullptr) *buildingOut = 0;
  return 0;
}

int32_t CachedDistance(uint32_t from, uint32_t to, uint32_t mode, int32_t adjacency) {
  return AreaDistance(from, to, mode, adjacency, 0);
}

constexpr VictoryHooks kStandIns = {
    NoFactoryPoints,    // CountFactoryPoints
    NoResourcePoints,   // CountResourcePoints
    CachedDistance,     // AreaDistance
};

}  // namespace

VictoryHooks gVictoryHooks = kStandIns;

void ResetVictoryHooks() { gVictoryHooks = kStandIns; }
