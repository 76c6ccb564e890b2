#include "ai/sides/german/german_defence_chain.h"

#include <iterator>

#include "ai/shared/assault/assault.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/shared/plans/side_helpers.h"
#include "game/records/area_record.h"

namespace {

// 92: 353 is the one link to an area without a link of its own. 353 is a
// sea area of the map: a land front has no fall-back at sea, so the walk
// ends there with 0.
constexpr AiPlanLink kChain[] = {
    {66, 0},    {67, 0},    {65, 0},    {64, 0},    {68, 0},    {70, 0},    {343, 0},   {63, 64},   {62, 64},
    {58, 62},   {57, 58},   {56, 58},   {72, 70},   {73, 72},   {75, 73},   {89, 70},   {88, 89},   {324, 89},
    {90, 91},   {91, 92},   {69, 68},   {94, 68},   {95, 94},   {93, 91},   {106, 94},  {105, 94},  {104, 94},
    {103, 104}, {100, 103}, {102, 103}, {111, 104}, {110, 105}, {109, 105}, {108, 106}, {117, 109}, {360, 116},
    {307, 360}, {116, 109}, {362, 109}, {114, 110}, {113, 111}, {354, 111}, {112, 354}, {363, 113}, {115, 362},
    {361, 116}, {120, 361}, {121, 115}, {122, 363}, {124, 121}, {119, 120}, {92, 353},
};
static_assert(std::size(kChain) == 52);

constexpr int32_t kGraveThreat = 60;
constexpr int32_t kFillDistances[] = {3, 6, 9};

// The counter-attack and reinforcement of a German-held link against the
// enemy whose land forces border it; true when the link stays gravely
// threatened, so that the chain stops there.
bool HoldLink(uint32_t link, uint32_t enemy) {
  const uint32_t target = AiBestNeighbourOfOwner(link, enemy);
  if (target != 0) AiAttackArea(target, PLAYER_GER);
  if (target == 0 || gAreas[target].owner == PLAYER_GER) return false;
  AiComputeGarrisonNeeds(link, PLAYER_GER, enemy);
  ++gAiGarrisonTable[link].words[UNIT_ARMOR];
  for (const int32_t d : kFillDistances) AiFillGarrison(link, PLAYER_GER, enemy, d);
  return AiAttackPotential(link, enemy, 1) > kGraveThreat;
}

}  // namespace

const AiPlanChain kGermanDefenceChain = {"German defence chain", kChain, std::size(kChain), false};

uint32_t GermanDefenceChain(uint32_t area) {
  AiChainWalk walk(kGermanDefenceChain);
  for (uint32_t link = walk.Next(area); link != 0 && link != area; link = walk.Next(link)) {
    if (gAreas[link].kind == AREA_KIND_SEA) return 0;
    if (gAreas[link].owner != PLAYER_GER) return link;
    if (AiHasAdjacentLandForces(link, PLAYER_UN)) {
      if (HoldLink(link, PLAYER_UN)) return link;
    } else if (AiHasAdjacentLandForces(link, PLAYER_SOV)) {
      if (HoldLink(link, PLAYER_SOV)) return link;
    }
  }
  return 0;
}
