#include "ai/sides/chinese/chinese_plan.h"

#include <algorithm>
#include <iterator>
#include <span>

#include "ai/shared/assault/assault.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/garrison/garrison_needs.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/scratch/turn_scratch.h"
#include "ai/shared/tables/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "rules/combat/battle_driver.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t kChinaTheatre = 5;
constexpr int32_t kAssaultDistance = 12;
constexpr uint32_t kAlwaysWorked = 5;  // the attack list's first areas, worked whatever the war
// The forward routes are walked while China holds both.
constexpr uint32_t kRoutesAKeyAreas[] = {169, 195};

// Wanted units of China's own in a key area.
struct ChinesePreset {
  uint16_t area;
  int16_t infantry;
  int16_t artillery;
  int16_t flak;
};
constexpr ChinesePreset kPresets[] = {
    {197, 5, 1, 2},
    {167, 1, 0, 2},
    {344, 1, 1, 2},
};
constexpr uint16_t kPresetAreas[] = {197, 167, 344};

constexpr uint16_t kAttackList[] = {344, 350, 161, 167, 197, 194, 195, 169, 196, 347, 199, 198, 200, 170, 171};
static_assert(std::size(kAttackList) == 15);

constexpr uint16_t kForward1[] = {161, 350, 167, 197};
constexpr uint16_t kForward2[] = {344, 197};
constexpr uint16_t kForward3[] = {194, 169, 197};
constexpr uint16_t kForward4[] = {199, 198, 197};
constexpr uint16_t kForward5[] = {169, 197};
constexpr uint16_t kForward6[] = {195, 197};
constexpr uint16_t kBack1[] = {161, 350, 167};
constexpr uint16_t kBack2[] = {197, 344};
constexpr uint16_t kBack3[] = {194, 169, 344};
constexpr uint16_t kBack4[] = {169, 344};

#define CHINESE_LIST(name, ids) AiPlanIdList{name, ids, static_cast<uint32_t>(std::size(ids)), AiIdKind::Land}
const AiPlanIdList kPresetList = CHINESE_LIST("Chinese garrison presets", kPresetAreas);
const AiPlanIdList kAttackIds = CHINESE_LIST("Chinese attack list", kAttackList);
const AiPlanIdList kRoutesA[] = {
    CHINESE_LIST("Chinese forward route 1", kForward1), CHINESE_LIST("Chinese forward route 2", kForward2),
    CHINESE_LIST("Chinese forward route 3", kForward3), CHINESE_LIST("Chinese forward route 4", kForward4),
    CHINESE_LIST("Chinese forward route 5", kForward5), CHINESE_LIST("Chinese forward route 6", kForward6),
};
const AiPlanIdList kRoutesB[] = {
    CHINESE_LIST("Chinese back route 1", kBack1),
    CHINESE_LIST("Chinese back route 2", kBack2),
    CHINESE_LIST("Chinese back route 3", kBack3),
    CHINESE_LIST("Chinese back route 4", kBack4),
};
#undef CHINESE_LIST

struct OpeningMove {
  uint8_t turn;
  bool send;  // AiSendUnits (mode 7) rather than AiMoveUnits
  uint16_t to;
  uint16_t from;
  uint8_t type;
  int8_t n;
};
constexpr OpeningMove kOpening[] = {
    {1, false, 197, 194, UNIT_INFANTRY, 1}, {1, false, 197, 194, UNIT_MILITIA, 2},
    {1, true, 197, 169, UNIT_INFANTRY, 1},  {1, true, 197, 169, UNIT_MILITIA, 1},
    {1, false, 195, 169, UNIT_INFANTRY, 1}, {1, false, 195, 169, UNIT_SUPPLY, 2},
    {1, false, 344, 167, UNIT_INFANTRY, 1}, {1, false, 344, 197, UNIT_FLAK, 1},
    {1, false, 169, 344, UNIT_SUPPLY, 1},   {1, false, 197, 344, UNIT_SUPPLY, 3},
    {2, false, 161, 350, UNIT_INFANTRY, 1}, {2, false, 161, 350, UNIT_MILITIA, 1},
};

constexpr uint16_t kOpeningAreas[] = {197, 194, 169, 195, 344, 167, 161, 350};
const AiPlanIdList kOpeningList = {"Chinese opening moves", kOpeningAreas,
                                   static_cast<uint32_t>(std::size(kOpeningAreas)), AiIdKind::Land};

constexpr ChineseOperations kOperations = {
    AiRepairPass,       AiMoveUnits,        AiSendUnits,
    AiMoveUnitMode7,    AiOccupyEmptyArea,  AiAssault,
    AttackArea,         UpdateFrozenStatus, AiComputeAllGarrisonNeeds,
    AiFillTheatreGarrisons, AiEndOfTurnCleanup,
};

bool Land(uint32_t area) { return AiIdFits(area, AiIdKind::Land); }

bool Chinese(uint32_t area) { return Land(area) && gAreas[area].owner == PLAYER_CHI; }

int32_t Count(uint32_t area, uint32_t type, uint32_t player) { return gAreas[area].unitCount[type][player]; }

int32_t Want(uint32_t area, uint32_t type) { return gAiGarrisonTable[area].words[type]; }

bool FactoriesDoubled() { return gNations[AI_NATION_CHINA].factoryMultiplier >= 2; }

// --- Garrison presets --------------------------------------------------------

void SetPresetWants() {
  for (const ChinesePreset& p : kPresets) {
    if (!Land(p.area)) continue;
    AiGarrisonRow& row = gAiGarrisonTable[p.area];
    row.words[UNIT_INFANTRY] = p.infantry;
    row.words[UNIT_ARTILLERY] = p.artillery;
    row.words[UNIT_FLAK] = p.flak;
  }
}

// A Chinese unit of the type that may leave its area for the preset area:
// complete, placed, its area unfrozen and holding more than it wants.
bool SpareUnit(uint32_t unit, uint32_t type) {
  const UnitRecord& u = gUnits[unit];
  if (u.type != type || u.owner != PLAYER_CHI || u.buildRemaining > 0 || !IsMapArea(u.area)) return false;
  return Count(u.area, type, PLAYER_CHI) > Want(u.area, type) && gAreas[u.area].frozen == 0;
}

void FillPreset(uint32_t area) {
  const uint32_t limit = UnitLimit();
  for (uint32_t type = 1; type < UNIT_TYPE_SLOTS; ++type) {
    // Only moves into the area change its count, so a type it has enough
    // of moves no unit.
    if (Count(area, type, PLAYER_CHI) >= Want(area, type)) continue;
    for (uint32_t unit = 1; unit < limit; ++unit) {
      if (Count(area, type, PLAYER_CHI) >= Want(area, type)) break;
      if (SpareUnit(unit, type)) gChineseOperations.AiMoveUnitMode7(unit, area);
    }
  }
}

// --- Attack list ----------------------------------------------------------------

bool JapanHoldsInstallations(uint32_t area) {
  return Count(area, UNIT_RAIL_LINE, PLAYER_JAP) + Count(area, UNIT_FACTORY, PLAYER_JAP) +
             Count(area, UNIT_RESOURCE, PLAYER_JAP) >=
         1;
}

// Japanese land or air units (types 1-10) in the area.
bool JapanDefends(uint32_t area) {
  for (uint32_t type = UNIT_CARRIER_AIRGROUP; type <= UNIT_FLAK; ++type) {
    if (Count(area, type, PLAYER_JAP) > 0) return true;
  }
  return false;
}

void AttackListArea(uint32_t area, int32_t mode) {
  if (gAreas[area].owner != PLAYER_JAP) return;
  if (mode == AI_ASSAULT_ALL_ARMS && JapanHoldsInstallations(area) && !JapanDefends(area)) {
    gChineseOperations.AiOccupyEmptyArea(area, PLAYER_CHI);
  }
  if (gAreas[area].owner != PLAYER_JAP) return;
  if (!gChineseOperations.AiAssault(area, PLAYER_CHI, mode, kAssaultDistance)) return;
  const uint32_t owner = gAreas[area].owner;
  gChineseOperations.AttackArea(area, PLAYER_CHI, owner, 0);
  gChineseOperations.UpdateFrozenStatus(PLAYER_CHI);
  gChineseOperations.UpdateFrozenStatus(owner);
}

// --- Routes ------------------------------------------------------------------------

bool SpareRail(uint32_t area) {
  return gAreas[area].transportCapacity[PLAYER_CHI] > gAreas[area].transportUsed[PLAYER_CHI];
}

// The farthest area from position `next` on along the route that China can
// reach by rail: every area up to it Chinese with spare rail capacity; the
// area at `next` itself when it has none.
uint32_t RailDestination(const AiPlanIdList& route, uint32_t next) {
  uint32_t destination = route.ids[next];
  for (uint32_t j = next; j < route.count; ++j) {
    if (!Chinese(route.ids[j]) || !SpareRail(route.ids[j])) break;
    destination = route.ids[j];
  }
  return destination;
}

void SendSurplus(uint32_t to, uint32_t from) {
  const auto send = [&](uint32_t type, int64_t n) {
    if (n >= 1) gChineseOperations.AiSendUnits(to, from, PLAYER_CHI, type, static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX)));
  };
  send(UNIT_SUPPLY, int64_t{Count(from, UNIT_SUPPLY, PLAYER_CHI)} - gAreas[from].supplyDemand);
  send(UNIT_INFANTRY, int64_t{Count(from, UNIT_INFANTRY, PLAYER_CHI)} - Want(from, UNIT_INFANTRY));
  send(UNIT_ARMOR, Count(from, UNIT_ARMOR, PLAYER_CHI));
  send(UNIT_ARTILLERY, Count(from, UNIT_ARTILLERY, PLAYER_CHI));
  send(UNIT_TACTICAL_BOMBER, Count(from, UNIT_TACTICAL_BOMBER, PLAYER_CHI));
  send(UNIT_MILITIA, int64_t{Count(from, UNIT_MILITIA, PLAYER_CHI)} - Want(from, UNIT_MILITIA));
}

// Works each route step by step: the units of each area go on to the next
// one, or by rail as far along as they can. With `ownedOnly` a route is
// abandoned at the first step that leaves China's land. A step with an area
// that is not land on the map moves nothing.
void WalkRoutes(std::span<const AiPlanIdList> routes, bool ownedOnly) {
  for (const AiPlanIdList& route : routes) {
    for (uint32_t k = 0; k + 1 < route.count; ++k) {
      const uint32_t from = route.ids[k];
      const uint32_t next = route.ids[k + 1];
      if (ownedOnly && (!Chinese(from) || !Chinese(next))) break;
      if (!Land(from) || !Land(next)) continue;
      SendSurplus(RailDestination(route, k + 1), from);
    }
  }
}

// --- The script ----------------------------------------------------------------------

// The opening; in 1939 nothing follows but the end pass.
AiStepEnd OpeningStep(uint32_t, uint32_t*) {
  ChineseOpening1939();
  return gYear > 1939 ? AiStepEnd::Next : AiStepEnd::Tail;
}

AiStepEnd WarStep(uint32_t, uint32_t*) {
  gChineseOperations.AiRepairPass(PLAYER_CHI);
  ChineseGarrisonPresets();
  ChineseAttackList(AI_ASSAULT_INFANTRY_FIRST);
  ChineseAttackList(AI_ASSAULT_ALL_ARMS);
  if (FactoriesDoubled()) {
    gChineseOperations.AiComputeAllGarrisonNeeds(PLAYER_CHI, PLAYER_JAP);
  } else if (Chinese(kRoutesAKeyAreas[0]) && Chinese(kRoutesAKeyAreas[1])) {
    ChineseRoutesA();
  } else {
    ChineseRoutesB();
  }
  gChineseOperations.AiFillTheatreGarrisons(PLAYER_CHI, kChinaTheatre);
  return AiStepEnd::Next;
}

// China's closing sequence is the end pass alone: no carrier reload, return
// pass or repair pass (its repairs come first in its war step).
AiStepEnd EndPassStep(uint32_t, uint32_t*) {
  gChineseOperations.AiEndOfTurnCleanup(PLAYER_CHI);
  return AiStepEnd::Next;
}

constexpr AiSideStepFn kSteps[] = {OpeningStep, WarStep};
constexpr AiSideStepFn kTail[] = {EndPassStep};
constexpr AiSideScript kScript = {PLAYER_CHI, AI_HOME_CHINA, nullptr, AiChinaHeadGlobals,
                                  kSteps,     std::size(kSteps), kTail, std::size(kTail)};

}  // namespace

ChineseOperations gChineseOperations = kOperations;

void ResetChineseOperations() { gChineseOperations = kOperations; }

void RegisterChinesePlanTables() {
  AiRegisterPlanIdList(&kPresetList);
  AiRegisterPlanIdList(&kAttackIds);
  AiRegisterPlanIdList(&kOpeningList);
  for (const AiPlanIdList& route : kRoutesA) AiRegisterPlanIdList(&route);
  for (const AiPlanIdList& route : kRoutesB) AiRegisterPlanIdList(&route);
}

void ChineseOpening1939() {
  if (gYear != 1939) return;
  for (const OpeningMove& m : kOpening) {
    if (m.turn != gTurn) continue;
    if (!Land(m.to) || !Land(m.from)) continue;
    if (m.type == UNIT_SUPPLY && !Chinese(m.to)) continue;
    if (m.send) {
      gChineseOperations.AiSendUnits(m.to, m.from, PLAYER_CHI, m.type, m.n);
    } else {
      gChineseOperations.AiMoveUnits(m.to, m.from, PLAYER_CHI, m.type, m.n);
    }
  }
}

void ChineseGarrisonPresets() {
  if (gNations[AI_NATION_JAPAN].atWar[PLAYER_UN] != 0) return;
  SetPresetWants();
  for (const ChinesePreset& p : kPresets) {
    if (!Land(p.area)) continue;
    const AreaRecord& a = gAreas[p.area];
    if (a.frozen != 0 || (a.owner != PLAYER_CHI && a.kind != AREA_KIND_SEA)) continue;
    FillPreset(p.area);
  }
}

void ChineseAttackList(int32_t mode) {
  for (uint32_t i = 0; i < kAttackIds.count; ++i) {
    if (i >= kAlwaysWorked && !FactoriesDoubled() && gNations[AI_NATION_US].atWar[PLAYER_JAP] == 0) return;
    if (AiPlanIdUsable(kAttackIds, i)) AttackListArea(kAttackIds.ids[i], mode);
  }
}

void ChineseRoutesA() { WalkRoutes(kRoutesA, true); }

void ChineseRoutesB() { WalkRoutes(kRoutesB, false); }

void ChineseTurnScript(uint32_t state[10]) { AiRunSideScript(kScript, state); }
