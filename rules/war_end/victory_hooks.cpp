#include "rules/war_end/victory_hooks.h"

#include "game/state/state_queries.h"

namespace {

int32_t NoFactoryPoints(uint32_t, uint32_t, int32_t* buildingOut, uint32_t, int32_t) {
  if (buildingOut != nullptr) *buildingOut = 0;
  return 0;
}

int32_t NoResourcePoints(uint32_t, int32_t, int32_t* buildingOut, uint32_t, int32_t, int32_t) {
  if (buildingOut != nullptr) *buildingOut = 0;
  return 0;
}

int32_t NeighbourDistance(uint32_t from, uint32_t to, uint32_t, int32_t) {
  if (from == to) return 0;
  return AreasAdjacent(from, to) ? 1 : 9999;
}

constexpr VictoryHooks kStandIns = {
    NoFactoryPoints,    // CountFactoryPoints
    NoResourcePoints,   // CountResourcePoints
    NeighbourDistance,  // AreaDistance
};

}  // namespace

VictoryHooks gVictoryHooks = kStandIns;

void ResetVictoryHooks() { gVictoryHooks = kStandIns; }
