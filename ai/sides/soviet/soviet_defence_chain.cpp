/*
 * Walks the fall-back links from a front area and tries to relieve each Soviet-held link before
 * going on to the next. A link under pressure gets a counter-attack first and defenders only if
 * that fails, and the walk ends at the first link that is lost or still in grave danger. The
 * garrison wants are left in the shared want table.
 */
#include "ai/sides/soviet/soviet_defence_chain.h"

#include <iterator>

#include "ai/shared/assault/assault.h"
#include "ai/shared/gather/gather.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/shared/plans/side_helpers.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "rules/war_end/surrender.h"

namespace {

// Each pair is {area, next area to fall back to}, and 0 ends the chain. From 109 the walk visits
// 116, then 115, then stops; 109 itself is not examined.
constexpr AiPlanLink kChain[] = {
    {120, 0},   {121, 0},   {122, 0},   {115, 0},   {361, 0},   {363, 122}, {112, 122}, {354, 363}, {113, 363},
    {362, 115}, {116, 115}, {360, 116}, {307, 360}, {117, 360}, {359, 360}, {108, 117}, {109, 116}, {114, 362},
    {102, 354}, {103, 354}, {111, 113}, {110, 114}, {104, 110}, {105, 110}, {106, 108}, {93, 108},  {95, 104},
    {94, 105},  {91, 106},  {90, 91},   {88, 89},   {324, 89},  {89, 92},   {92, 94},   {68, 94},   {69, 94},
    {343, 92},  {67, 343},  {70, 343},  {72, 70},   {73, 72},   {66, 343},  {97, 66},   {65, 66},   {64, 66},
    {63, 64},   {62, 64},   {100, 103}, {99, 100},  {98, 100},  {119, 0},   {364, 119}, {127, 364}, {85, 364},
    {159, 127}, {158, 159}, {160, 159}, {145, 160}, {83, 85},   {84, 85},   {80, 83},   {308, 200}, {200, 165},
    {201, 165}, {165, 365}, {365, 162}, {162, 368}, {368, 124}, {125, 124}, {124, 0},   {123, 124}, {163, 162},
    {366, 162}, {367, 365}, {166, 365}, {164, 165}, {203, 164},
};
static_assert(std::size(kChain) == 77);

constexpr uint32_t kSovietNation = 8;
constexpr int32_t kThreatLeft = 4;

bool SovietsAtWarWith(uint32_t player) { return gNations[kSovietNation].atWar[player] != 0; }

// The counter-attack and the defenders of a Soviet-held link against the
// enemy whose land forces border it; true when the enemy's attack potential
// stays above 4, so that the chain stops there.
bool HoldLink(uint32_t link, uint32_t enemy) {
  // No bordering enemy area gives 0, and the link then counts as relieved.
  const uint32_t target = AiBestNeighbourOfOwner(link, enemy);
  if (target != 0) AiAttackArea(target, PLAYER_SOV);
  // The owner is read again after the attack: a captured target spares the link its garrison step.
  if (target == 0 || gAreas[target].owner == PLAYER_SOV) return false;
  AiComputeGarrisonNeeds(link, PLAYER_SOV, enemy);
  // Doubling works on the wants just computed, so it must stand between computing and gathering.
  AiDoubleGarrisonWant(link);
  AiGatherDefenders(link, PLAYER_SOV, enemy);
  // Measured after the gathering; a potential of exactly 4 lets the walk go on, 5 stops it.
  return AiAttackPotential(link, enemy, 1) > kThreatLeft;
}

}  // namespace

const AiPlanChain kSovietDefenceChain = {"Soviet defence chain", kChain, std::size(kChain), false};

uint32_t SovietDefenceChain(uint32_t area) {
  const uint32_t second = SovietsAtWarWith(PLAYER_UN) ? PLAYER_UN : PLAYER_JAP;
  AiChainWalk walk(kSovietDefenceChain);
  // Coming back to the starting area also ends the walk, with result 0.
  for (uint32_t link = walk.Next(area); link != 0 && link != area; link = walk.Next(link)) {
    if (gAreas[link].owner != PLAYER_SOV) return link;
    // Germany comes first: where its land forces border the link, the second enemy is not looked
    // at for that link, even if it borders too.
    if (IsPlayerOut(PLAYER_GER) == 0 && AiHasAdjacentLandForces(link, PLAYER_GER)) {
      if (HoldLink(link, PLAYER_GER)) return link;
    } else if (AiHasAdjacentLandForces(link, second) && SovietsAtWarWith(second)) {
      if (HoldLink(link, second)) return link;
    }
  }
  return 0;
}
