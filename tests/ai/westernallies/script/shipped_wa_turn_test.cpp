// The Western Allies' first movement phase of the 1939 game with the
// program's own installation (rules, interface, computer opponent, side
// plans, the Western Allied plan), played through the phase machine: the
// installed script runs, the phase ends in one pass, only Western Allied
// units move and none into the land of a side they are at peace with, the
// carriers and heavy bombers under construction in 24 and 25 are held. The
// 1946 game plays the post-war script.

#include <gtest/gtest.h>

#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/script/wa_turn_script.h"
#include "ai/westernallies/wa_services.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/preferences.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

class ShippedWaTurn : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    ShippedGameFixture::InstallHooks();
    gGameHooks.RefillUnitDice = RefillUnitDice;
  }
  void InstallTheProgram() {
    InstallRulesHooks();
    InstallInterfaceServices();
    InstallAiServices();
    InstallSidePlanServices();
    InstallWesternAlliedServices();
  }
  // Plays from the start until the Western Allies' first movement phase has
  // handed on; the units as that phase began are kept, its passes counted.
  bool PlayToTheFirstWesternAlliedMovementEnd() {
    bool began = false;
    passes_ = 0;
    const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
    gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
    bool ended = false;
    for (int step = 0; step < 4000 && gPhase != PHASE_GAME_OVER && !HasFatalFailure(); ++step) {
      const uint32_t player = gCurrentPlayer;
      const uint32_t phase = gPhase;
      if (!began && player == PLAYER_UN && phase == PHASE_MOVEMENT) {
        units_.assign(gUnits, gUnits + UNIT_SLOTS);
        began = true;
      }
      if (began && player == PLAYER_UN && phase == PHASE_MOVEMENT) ++passes_;
      UpdateGamePhase();
      if (began && phase == PHASE_MOVEMENT && gCurrentPlayer == PLAYER_UN && gPhase != PHASE_MOVEMENT) {
        ended = true;
        break;
      }
    }
    gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
    return ended;
  }
  static bool AtPeaceWith(uint32_t owner) {
    switch (owner) {
      case PLAYER_GER:
        return gNations[1].atWar[PLAYER_UN] == 0;
      case PLAYER_JAP:
        return gNations[2].atWar[PLAYER_UN] == 0;
      case PLAYER_SOV:
        return gNations[8].atWar[PLAYER_UN] == 0;
      default:
        return false;
    }
  }
  // Only Western Allied units moved (another side's unit may only leave the
  // map in battle); none of ours stands in land of a side at peace with us
  // that it did not stand in before.
  void ExpectOnlyWesternAlliedMovesAndNoneIntoPeace(uint32_t* moved) const {
    *moved = 0;
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      const uint32_t was = units_[id].area;
      const uint32_t is = gUnits[id].area;
      if (is == was) continue;
      if (units_[id].owner != PLAYER_UN) {
        EXPECT_EQ(is, 0u) << "unit " << id << " of player " << units_[id].owner << " moved";
        continue;
      }
      ++*moved;
      if (!IsMapArea(is) || gAreas[is].kind == AREA_KIND_SEA) continue;
      EXPECT_FALSE(AtPeaceWith(gAreas[is].owner)) << "unit " << id << " into " << is << " of " << gAreas[is].owner;
      EXPECT_NE(gAreas[is].owner, PLAYER_NEU) << "unit " << id << " into neutral " << is;
    }
  }
  int passes_ = 0;
  std::vector<UnitRecord> units_;
};

TEST_F(ShippedWaTurn, The1939PhaseEndsInOnePassMovingOnlyOurUnits) {
  InstallTheProgram();
  ASSERT_TRUE(gAiSidePlans.WaTurnScript == WaTurnScript) << "the script is installed, no stand-in";
  ASSERT_TRUE(gAiSidePlans.WaTurnScriptVsSoviet == WaTurnScriptVsSoviet);
  ASSERT_TRUE(StartGame(0));
  ASSERT_TRUE(PlayToTheFirstWesternAlliedMovementEnd());
  ASSERT_EQ(gYear, 1939u);
  ASSERT_EQ(gTurn, 1u);
  EXPECT_EQ(passes_, 1);
  EXPECT_EQ(gAiTurnState[0], 0u);
  EXPECT_EQ(gAiPosture[PLAYER_UN], 70) << "Germany holds 63 and 65 only in later turns";
  uint32_t moved = 0;
  ExpectOnlyWesternAlliedMovesAndNoneIntoPeace(&moved);
  EXPECT_GT(moved, 0u) << "the plan moves units in its first turn";
  // The carriers and heavy bombers under construction in 24 and 25 are held.
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsLiveUnit(id) || u.owner != PLAYER_UN || u.buildRemaining == 0) continue;
    if (u.buildArea != 24 && u.buildArea != 25) continue;
    if (u.type != UNIT_CARRIER_FLEET && u.type != UNIT_HEAVY_BOMBER) continue;
    EXPECT_NE(u.frozen, 0) << "unit " << id << " type " << static_cast<int>(u.type) << " in " << u.buildArea;
  }
}

TEST_F(ShippedWaTurn, The1946PhasePlaysThePostwarScript) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(2));
  ASSERT_TRUE(PlayToTheFirstWesternAlliedMovementEnd());
  ASSERT_EQ(gYear, 1946u);
  ASSERT_NE(gNations[8].atWar[PLAYER_UN], 0);
  EXPECT_EQ(passes_, 1);
  EXPECT_EQ(gAiTurnState[0], 0u);
  uint32_t moved = 0;
  ExpectOnlyWesternAlliedMovesAndNoneIntoPeace(&moved);
}

}  // namespace
