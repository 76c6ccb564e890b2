#include "ai/westernallies/bases/fleet_bases.h"

#include "ai/shared/moves/group_moves.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/route_tests.h"
#include "ai/westernallies/wa_counts.h"
#include "ai/westernallies/wa_tables.h"
#include "engine/random.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/supply.h"
#include "rules/combat/battle_driver.h"
#include "rules/movement/area_distance.h"
#include "rules/war_end/surrender.h"

using wa::Spare;
using wa::W;

namespace {

constexpr uint32_t kDefaultTarget = 285;
constexpr uint32_t kUsNation = 10;
constexpr uint32_t kJapaneseNation = 2;
constexpr int32_t kShipKind = 3;  // the Type of unit of the fleets
constexpr uint32_t kSubmarineBase = 300;
constexpr int32_t kSubmarineRange = 18;
constexpr int32_t kUsSubmarineNear = 5;

bool GermanyOut() { return IsPlayerOut(PLAYER_GER) != 0; }

// A Western Allied ship its area can spare.
bool SurplusShip(uint32_t id) {
  const UnitRecord& u = gUnits[id];
  if (!IsLiveUnit(id) || u.owner != PLAYER_UN || !IsMapArea(u.area)) return false;
  if (!(GermanyOut() || u.nation == kUsNation || u.type == UNIT_SUBMARINE_FLEET)) return false;
  // Submarines are of a kind of their own in the unit data; they are ships
  // here all the same (any nation's go), as are the fleets of kind 3.
  if (GetUnitAttribute(id, ATTR_TYPE_OF_UNIT) != kShipKind && u.type != UNIT_SUBMARINE_FLEET) return false;
  return Spare(u.area, u.type) > 0;
}

// The joint target when a naval path reaches it, else the first base of the
// list that one reaches; 0 when none.
uint32_t BaseFor(uint32_t id, uint32_t target) {
  if (AiNavalPathSteps(id, target) >= 0) return target;
  for (uint32_t i = 0; i < kWaFleetBases.count; ++i) {
    if (AiPlanIdUsable(kWaFleetBases, i) && AiNavalPathSteps(id, kWaFleetBases.ids[i]) >= 0) {
      return kWaFleetBases.ids[i];
    }
  }
  return 0;
}

// --- Submarines -------------------------------------------------------------

bool SubmarineGoes(uint32_t id, uint32_t target, uint32_t nation) {
  const UnitRecord& u = gUnits[id];
  if (!IsLiveUnit(id) || u.type != UNIT_SUBMARINE_FLEET || u.owner != PLAYER_UN) return false;
  if (nation != 0 && u.nation != nation) return false;
  if (static_cast<int32_t>(u.buildRemaining) >= 1 || !IsMapArea(u.area) || UnitSupplyState(id) == 0) return false;
  if (Spare(u.area, UNIT_SUBMARINE_FLEET) <= 0 || Spare(target, UNIT_SUBMARINE_FLEET) >= 0) return false;
  if (wa::Frozen(u.area)) return false;
  const int32_t distance = AreaDistance(u.area, target, AI_MODE_NAVAL, 1, 0);
  if (distance >= kSubmarineRange) return false;
  return !(u.nation == kUsNation && distance <= kUsSubmarineNear);
}

void SubmarinesTo(uint32_t target) {
  const uint32_t nation = GermanyOut() ? kUsNation : 0;
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    if (!SubmarineGoes(id, target, nation)) continue;
    AiMoveUnitAnyRoute(id, target);
    const uint32_t here = gUnits[id].area;
    if (!IsMapArea(here)) continue;
    if (AiCountFleets(here, PLAYER_GER) > 0) AttackArea(here, PLAYER_UN, PLAYER_GER, 0);
    if (AiCountFleets(here, PLAYER_JAP) > 0) AttackArea(here, PLAYER_UN, PLAYER_JAP, 0);
  }
}

}  // namespace

void WaFleetsToBases() {
  if (gAiJointTargets[0] < 1) gAiJointTargets[0] = kDefaultTarget;
  gAiFocusArea = gAiJointTargets[0];
  if (gYear < 1944) return;
  uint32_t target = gAiJointTargets[0];
  if (IsMapArea(target) && gAreas[target].portCount < 1) target = AiSeaNeighbourToward(target, target, PLAYER_UN);
  const uint32_t limit = UnitLimit();
  for (uint32_t id = 1; id < limit; ++id) {
    if (!SurplusShip(id)) continue;
    const uint32_t base = BaseFor(id, target);
    if (base >= 1) AiMoveUnitMode7(id, base);
  }
}

void WaSubmarineDeployment() {
  for (uint32_t port : {296u, 317u, 320u, 316u, 318u}) {
    AiSendUnits(port, kSubmarineBase, PLAYER_UN, UNIT_SUBMARINE_FLEET, 4);
  }
  // The Pacific targets want a submarine only while Japan is at war with us.
  if (gNations[kJapaneseNation].atWar[PLAYER_UN] == 0) return;
  for (uint32_t i = 0; i < kWaSubmarineTargets.count; ++i) {
    SetAiGarrisonWant(kWaSubmarineTargets.ids[i], UNIT_SUBMARINE_FLEET, RandomBelow(gRandom, 2));
  }
  for (uint32_t i = 0; i < kWaSubmarineTargets.count; ++i) {
    if (AiPlanIdUsable(kWaSubmarineTargets, i)) SubmarinesTo(kWaSubmarineTargets.ids[i]);
  }
}
