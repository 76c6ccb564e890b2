#pragma once
// The Western Allied support and post-war steps on a new game of a shipped
// scenario with the program's own hook installation (rules, interface,
// computer opponent, side plans, Western Allied plan) and the default
// operations, in the Western Allied movement phase, with the checks every
// such test makes: only Western Allied units moved, and only land of a side
// at war changed hands.

#include <gtest/gtest.h>

#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/support/campaign_before_1944.h"
#include "ai/westernallies/support/europe_support.h"
#include "ai/westernallies/support/pre_vichy.h"
#include "ai/westernallies/support/support_ops.h"
#include "ai/westernallies/wa_services.h"
#include "game/records/area_record.h"
#include "game/records/unit_record.h"
#include "game/records/records.h"
#include "game/records/unit_slots.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace wa_shipped {

class ShippedSupport : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    gGameHooks.RefillUnitDice = RefillUnitDice;
  }
  void TearDown() override {
    ResetWaSupportOps();
    ShippedGameFixture::TearDown();
  }
  void Start(uint32_t index) {
    InstallRulesHooks();
    InstallInterfaceServices();
    InstallAiServices();
    InstallSidePlanServices();
    InstallWesternAlliedServices();
    ResetWaSupportOps();
    ASSERT_TRUE(StartGame(index));
    gPrefs.words[PREF_MESSAGE_DELAY] = 0;
    gPhase = PHASE_MOVEMENT;
    gCurrentPlayer = PLAYER_UN;
    RecomputeAreaStatus(0);
    gAiWorkState = AiWorkState{};
    units_.assign(gUnits, gUnits + UNIT_SLOTS);
    areas_.assign(gAreas, gAreas + AREA_SLOTS);
  }

  // Only Western Allied units went anywhere (another side's unit may only
  // leave the map in battle), and no Western Allied unit stands in Japanese
  // or Soviet land (at peace with the Western Allies in the war's games;
  // the post-war game fights the Soviets: only Japanese land then).
  void ExpectOnlyWesternAlliedMoves(bool sovietsAtPeace = true) const {
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (gUnits[id].area != units_[id].area && units_[id].owner != PLAYER_UN) {
        EXPECT_EQ(gUnits[id].area, 0u) << "unit " << id << " of player " << units_[id].owner << " moved";
      }
      const UnitRecord& u = gUnits[id];
      if (!IsLiveUnit(id) || u.owner != PLAYER_UN || !IsLandArea(u.area)) continue;
      const uint32_t owner = gAreas[u.area].owner;
      EXPECT_TRUE(owner != PLAYER_JAP && (owner != PLAYER_SOV || !sovietsAtPeace))
          << "unit " << id << " in area " << u.area;
    }
  }
  // Areas that changed hands went to the Western Allies from the enemy.
  void ExpectOnlyEnemyLandTaken(uint32_t enemy) const {
    for (uint32_t a = 1; a < AreaLimit(); ++a) {
      if (!IsLandArea(a) || gAreas[a].owner == areas_[a].owner) continue;
      EXPECT_EQ(areas_[a].owner, enemy) << "area " << a;
      EXPECT_EQ(gAreas[a].owner, PLAYER_UN) << "area " << a;
    }
  }
  void ExpectOnlyGermanLandTaken() const { ExpectOnlyEnemyLandTaken(PLAYER_GER); }

  std::vector<UnitRecord> units_;
  std::vector<AreaRecord> areas_;
};

}  // namespace wa_shipped
