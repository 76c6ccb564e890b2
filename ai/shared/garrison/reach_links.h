#pragma once
// The reach table fills and the neighbour and threat tests that the
// garrison and gathering operations read, as a hook table until their own
// module is installed. Stand-ins: no reach, no border, no threat (0, false,
// nothing filled). ResetAiReachLinks() puts the stand-ins back.

#include <cstdint>

struct AiReachLinks {
  int32_t (*AiBordersPlayerLand)(uint32_t area, uint32_t player);
  bool (*AiHasAdjacentLandForces)(uint32_t area, uint32_t player);
  int32_t (*AiBordersForeignLand)(uint32_t area, uint32_t player);
  bool (*AiArmorThreatNear)(uint32_t area, uint32_t player, uint32_t enemy);
  uint32_t (*AiSeaNeighbourToward)(uint32_t area, uint32_t destination, uint32_t player);
  int32_t (*AiAttackPotential)(uint32_t area, uint32_t player, uint32_t mode);
  void (*AiFillReachLandAir)(uint32_t area, uint32_t unused, uint32_t player);
  void (*AiFillReachAll)(uint32_t area, uint32_t player);
};

extern AiReachLinks gAiReachLinks;
void ResetAiReachLinks();
