#pragma once
// The threat tests that the garrison and gathering operations read, as a
// hook table until their own module is installed. Stand-ins: no threat, no
// potential, no sea neighbour (false, 0). ResetAiReachLinks() puts the
// stand-ins back.

#include <cstdint>

struct AiReachLinks {
  bool (*AiArmorThreatNear)(uint32_t area, uint32_t player, uint32_t enemy);
  uint32_t (*AiSeaNeighbourToward)(uint32_t area, uint32_t destination, uint32_t player);
  int32_t (*AiAttackPotential)(uint32_t area, uint32_t player, uint32_t mode);
};

extern AiReachLinks gAiReachLinks;
void ResetAiReachLinks();
