#include "ai/shared/garrison/reach_links.h"

namespace {

int32_t NoBorder(uint32_t, uint32_t) { return 0; }
bool NoForces(uint32_t, uint32_t) { return false; }
bool NoArmor(uint32_t, uint32_t, uint32_t) { return false; }
uint32_t NoSea(uint32_t, uint32_t, uint32_t) { return 0; }
int32_t NoPotential(uint32_t, uint32_t, uint32_t) { return 0; }
void NoLandAirFill(uint32_t, uint32_t, uint32_t) {}
void NoFill(uint32_t, uint32_t) {}

constexpr AiReachLinks kStandIns = {NoBorder, NoForces, NoBorder, NoArmor, NoSea, NoPotential, NoLandAirFill, NoFill};

}  // namespace

AiReachLinks gAiReachLinks = kStandIns;

void ResetAiReachLinks() { gAiReachLinks = kStandIns; }
