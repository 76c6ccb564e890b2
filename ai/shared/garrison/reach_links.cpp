#include "ai/shared/garrison/reach_links.h"

namespace {

bool NoArmor(uint32_t, uint32_t, uint32_t) { return false; }
uint32_t NoSea(uint32_t, uint32_t, uint32_t) { return 0; }
int32_t NoPotential(uint32_t, uint32_t, uint32_t) { return 0; }

constexpr AiReachLinks kStandIns = {NoArmor, NoSea, NoPotential};

}  // namespace

AiReachLinks gAiReachLinks = kStandIns;

void ResetAiReachLinks() { gAiReachLinks = kStandIns; }
