#include "rules/combat/combat_services.h"

#include "rules/combat/combat_hooks.h"
#include "rules/hooks/interface_hooks.h"

#include "game/records/ids.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/hooks.h"

namespace {

void NoCue(uint32_t) {}
void NoBattleScreen(uint32_t, uint32_t) {}

void MarkTakenArea(uint32_t area, uint32_t newOwner) {
  if (area == 0) return;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (uint32_t u = NextAreaUnit(walk, area, 0, static_cast<int32_t>(newOwner), 0)) {
    UnitRecord& unit = gUnits[u];
    // Armor is skipped only when both values are zero; one of them is enough for the mark, and
    // other types get it regardless.
    if (unit.type == UNIT_ARMOR && unit.hitValue == 0 && unit.battleMark == 0) continue;
    unit.takenAreaFlag = 1;
  }
}

constexpr CombatServiceHooks kStandIns = {
    NoCue,           // ShowBattleCue
    NoBattleScreen,  // ShowOpportunityBattle
    MarkTakenArea,   // FlagUnitsInTakenArea
};

constexpr int32_t kBattleSoundCategory = 21;
constexpr int32_t kBattleSoundKind = 3;
constexpr int32_t kStrikeVariant = 24;

}  // namespace

CombatServiceHooks gCombatServiceHooks = kStandIns;

void ResetCombatServiceHooks() { gCombatServiceHooks = kStandIns; }

void PlayCombatCue(uint32_t area) {
  gInterfaceHooks.CenterViewOnRegion(area, 0, -1);
  gCombatServiceHooks.ShowBattleCue(area);
  gGameHooks.PlaySoundEntry(kBattleSoundCategory, kBattleSoundKind, kStrikeVariant, 1, 0);
  // Peers get the same three sound constants as the local call, so both must change together.
  gCombatHooks.NetSendCombatSound(kBattleSoundCategory, kBattleSoundKind, kStrikeVariant, 1);
}
