/*
 * Concentrates German forces in 66 or 67, drawing first on the other home area's surplus and on
 * the remaining German areas only if the threat stays at 26 or more.
 */
#include "ai/sides/german/german_gathering.h"

#include "ai/shared/frame/side_plans.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/threat/threat_measures.h"
#include "ai/shared/transport/transfers.h"
#include "game/records/area_record.h"

namespace {

constexpr uint32_t kWestHome = 66;
constexpr uint32_t kEastHome = 67;
constexpr int32_t kGraveThreat = 60;
constexpr int32_t kThreatToGather = 26;

}  // namespace

int32_t GermanGatherToArea(uint32_t area) {
  // Any value but 66 takes the eastern branch, so the argument must be 66 or 67.
  const bool west = area == kWestHome;
  const uint32_t source = west ? kEastHome : kWestHome;
  const uint32_t sourceEnemy = west ? PLAYER_SOV : PLAYER_UN;
  const uint32_t areaEnemy = west ? PLAYER_UN : PLAYER_SOV;
  if (AiAttackPotential(source, sourceEnemy, 1) <= kGraveThreat) {
    // The wants are renewed first so that the surplus is measured against the present threat.
    gAiSidePlans.AiClearWantsKeepMilitia(source);
    AiComputeGarrisonNeeds(source, PLAYER_GER, sourceEnemy);
    AiStratTransferSurplus(PLAYER_GER, source, area);
    const int32_t potential = AiAttackPotential(area, areaEnemy, 1);
    if (potential < kThreatToGather) return potential;
  }
  const uint32_t limit = AreaLimit();
  for (uint32_t from = 1; from < limit; ++from) {
    // The other home area is spared: it has given its surplus or is gravely threatened itself.
    if (from == source || from == area || gAreas[from].owner != PLAYER_GER) continue;
    AiTransferForces(PLAYER_GER, from, area);
  }
  return AiAttackPotential(area, areaEnemy, 1);
}
