// The plans' example invasion on a new game of the 1939 scenario with the
// program's own hook installation (rules, interface, computer opponent), in
// the Western Allied movement phase: the Western Allies invade German area
// 66 from 25 over seas 357 and 23, returning to 318.

#include <gtest/gtest.h>

#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/landing/sea_invasion.h"
#include "ai/shared/tables/ai_tables.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

std::vector<uint32_t> gMoveOwners;
void (*gSendUnitMove)(uint32_t, uint32_t) = nullptr;
void RecordedUnitMove(uint32_t unit, uint32_t area) {
  gMoveOwners.push_back(gUnits[unit].owner);
  gSendUnitMove(unit, area);
}

class ShippedSeaInvasion : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    gGameHooks.RefillUnitDice = RefillUnitDice;
  }
  void SetUp() override {
    ShippedGameFixture::SetUp();
    InstallRulesHooks();
    InstallInterfaceServices();
    InstallAiServices();
    ASSERT_TRUE(StartGame(0));
    gPrefs.words[PREF_MESSAGE_DELAY] = 0;
    gPhase = PHASE_MOVEMENT;
    gCurrentPlayer = PLAYER_UN;
    RecomputeAreaStatus(0);
    gAiWorkState = AiWorkState{};
    gMoveOwners.clear();
    gSendUnitMove = gGameHooks.NetSendUnitMove;
    gGameHooks.NetSendUnitMove = RecordedUnitMove;
  }
};

TEST_F(ShippedSeaInvasion, TheExampleInvasionActsOnlyForTheWesternAllies) {
  ASSERT_EQ(gAreas[25].owner, PLAYER_UN);
  ASSERT_EQ(gAreas[66].owner, PLAYER_GER);
  const std::vector<UnitRecord> units(gUnits, gUnits + UNIT_SLOTS);
  const std::vector<AreaRecord> areas(gAreas, gAreas + AREA_SLOTS);
  AiSeaOperation(66, 25, 357, 23, 318);
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    if (gUnits[id].area == units[id].area || units[id].owner == PLAYER_UN) continue;
    // Another side's unit may leave the map in battle (destroyed, or sent
    // for repair), never go to another area.
    EXPECT_EQ(gUnits[id].area, 0u) << "unit " << id << " of player " << units[id].owner << " moved";
  }
  for (const uint32_t owner : gMoveOwners) EXPECT_EQ(owner, PLAYER_UN);
  for (uint32_t a = 1; a < AreaLimit(); ++a) {
    if (a == 66) continue;
    EXPECT_EQ(gAreas[a].owner, areas[a].owner) << "area " << a << " changed hands";
  }
  EXPECT_EQ(gAiTheatreFilter, 0u);
  EXPECT_EQ(gAiNationFilter, 0u);
  if (gAiFocusArea == 23) {
    EXPECT_EQ(gAiStagingArea, 25u) << "the seas were cleared: the invasion went ahead";
    EXPECT_EQ(gAiReturnArea, 318u);
  }
}

TEST_F(ShippedSeaInvasion, AnInvasionStagedFromAnotherSidesAreaDoesNothing) {
  const std::vector<UnitRecord> units(gUnits, gUnits + UNIT_SLOTS);
  gAiFocusArea = 5;
  AiSeaOperation(25, 66, 23, 357, 67);  // 66 is German; the Western Allies are on the move
  EXPECT_EQ(gAiFocusArea, 5u);
  EXPECT_TRUE(gMoveOwners.empty());
  for (uint32_t id = 1; id < UnitLimit(); ++id) EXPECT_EQ(gUnits[id].area, units[id].area) << "unit " << id;
}

}  // namespace
