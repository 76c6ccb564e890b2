// The attack force pick, an attack from one area, the repair pass and the
// reinforcing move on a new game of the 1939 scenario with the program's
// own hook installation (rules, interface, computer opponent), during the
// German movement phase.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/shared/attack/attack_force.h"
#include "ai/shared/frame/ai_services.h"
#include "ai/shared/garrison/garrison_fills.h"
#include "ai/shared/repair/repairs.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/preferences.h"
#include "game/state/state_queries.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"
#include "ui/map/move_mode_panel.h"

namespace {

// Puts the German computer player into its movement phase of a freshly started game, then lets its
// attack, repair and reinforcement code loose on the real global tables. The tests hard-code no
// area or unit: each searches the loaded map for a fitting case and asserts that one was found
// before going on. Results are read back from the same globals the code under test writes, so a
// test copies or counts what it needs before the call. Player and phase are set by hand after the
// game has started, without playing up to that point.
class ShippedAttack : public shipped_game::ShippedGameFixture {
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
    // A fatal failure here leaves SetUp at once and the test body is skipped, so no test runs on a
    // half-loaded scenario.
    ASSERT_TRUE(StartGame(0));
    gPrefs.words[PREF_MESSAGE_DELAY] = 0;
    gCurrentPlayer = PLAYER_GER;
    gPhase = PHASE_MOVEMENT;
    gAiWorkState = AiWorkState{};
  }

  // The first German land area holding German land units beside a land area
  // of a side at war with Germany, and that area.
  static bool FindFront(uint32_t* source, uint32_t* target) {
    // Slot 0 is skipped and the lowest fitting id wins, so the same map gives the same pair. When
    // nothing fits, both outputs stay untouched and the caller must look at the result.
    for (uint32_t s = 1; s < AreaLimit(); ++s) {
      const AreaRecord& a = gAreas[s];
      // Holding some land units is not enough: the count has to reach 3.
      if (a.owner != PLAYER_GER || a.kind == AREA_KIND_SEA || AiCountLand(s, PLAYER_GER) < 3) continue;
      for (const int16_t n : a.neighbours) {
        // The sign test has to come first, because n is used as an index into gAreas right after
        // it.
        if (n <= 0 || gAreas[n].kind == AREA_KIND_SEA) continue;
        if (!AiAtWarOver(static_cast<uint32_t>(n), PLAYER_GER, gAreas[n].owner)) continue;
        *source = s;
        *target = static_cast<uint32_t>(n);
        return true;
      }
    }
    return false;
  }
};

TEST_F(ShippedAttack, PickLeavesNoTraceAndTheAttackMovesOnlyGermanUnits) {
  uint32_t s = 0;
  uint32_t t = 0;
  ASSERT_TRUE(FindFront(&s, &t));
  // Whole tables are copied, free slots included, so the byte comparisons also catch changes
  // outside the two areas. The unit copy serves again after the attack as the record of where each
  // unit started.
  const std::vector<UnitRecord> units(gUnits, gUnits + UNIT_SLOTS);
  const std::vector<AreaRecord> areas(gAreas, gAreas + AREA_SLOTS);
  const uint64_t before = AiAttackForceEstimates();
  const int32_t score = AiPickAttackForce(s, t, true, true, true);
  EXPECT_GT(AiAttackForceEstimates(), before) << "the pick asked the real estimate";
  EXPECT_EQ(std::memcmp(units.data(), gUnits, sizeof gUnits), 0) << "the estimates leave the units as they were";
  EXPECT_EQ(std::memcmp(areas.data(), gAreas, sizeof gAreas), 0) << "and the areas";
  int32_t picked = 0;
  for (uint32_t type = 1; type < UNIT_TYPE_SLOTS; ++type) {
    // The pick is left in the source area's row of the garrison table, one count per unit type,
    // and may not claim more units than Germany has there.
    EXPECT_LE(gAiGarrisonTable[s].words[type], gAreas[s].unitCount[type][PLAYER_GER]) << "type " << type;
    picked += gAiGarrisonTable[s].words[type];
  }
  EXPECT_GT(picked, 0);
  EXPECT_GE(score, 0);

  SCOPED_TRACE(testing::Message() << "from " << s << " on " << t << ", score " << score);
  const bool taken = AiAttackFromOneArea(s, t);
  EXPECT_EQ(taken, gAreas[t].owner == PLAYER_GER);
  // Since taken already equals German ownership, this adds one demand: a captured target must have
  // scored at least 11. A capture at score 10 fails, while a lost attack at score 40 passes.
  EXPECT_EQ(taken, score >= 11 && gAreas[t].owner == PLAYER_GER);
  for (uint32_t id = 1; id < UnitLimit(); ++id) {
    // Only units that began in the source and are now elsewhere get past this filter, so for them
    // the area check below comes down to having arrived in the target.
    if (!IsLiveUnit(id) || gUnits[id].area == units[id].area || units[id].area != s) continue;
    EXPECT_EQ(gUnits[id].owner, PLAYER_GER) << "unit " << id << " left the source";
    EXPECT_TRUE(gUnits[id].area == t || gUnits[id].area == s) << "unit " << id;
  }
}

TEST_F(ShippedAttack, RepairPassWaitsForTheSecondTurnThenRepairsSafeRail) {
  uint32_t line = 0;
  for (uint32_t id = 1; id < UnitLimit() && line == 0; ++id) {
    const UnitRecord& u = gUnits[id];
    if (IsLiveUnit(id) && u.type == UNIT_RAIL_LINE && u.owner == PLAYER_GER && gAreas[u.area].owner == PLAYER_GER &&
        AiSafeToRepair(u.area, PLAYER_GER)) {
      line = id;
    }
  }
  ASSERT_NE(line, 0u);
  // The damage is made by hand so that one pass has a known amount to remove: 2 stays 2 on turn 1,
  // and the same call on turn 2 brings it to 0.
  gUnits[line].damage = 2;
  ASSERT_EQ(gTurn, 1u);
  AiRepairPass(PLAYER_GER);
  EXPECT_EQ(gUnits[line].damage, 2) << "nothing in the first turn of 1939";
  gTurn = 2;
  AiRepairPass(PLAYER_GER);
  EXPECT_EQ(gUnits[line].damage, 0);
}

TEST_F(ShippedAttack, TheGarrisonFillsReinforceThroughTheRealMove) {
  // The move below is called through this hook, so the test first makes sure that the hook holds
  // the real function and not a substitute.
  EXPECT_TRUE(gAiGarrisonHooks.AiSendUnitToArea == AiSendUnitToArea);
  // A German infantry of the first German land area that has one sent
  // strategically to an own land neighbour: it arrives, reported, and the
  // interface's move-mode choice is back at 0.
  uint32_t unit = 0;
  uint32_t to = 0;
  for (uint32_t id = 1; id < UnitLimit() && to == 0; ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsLiveUnit(id) || u.type != UNIT_INFANTRY || u.owner != PLAYER_GER || !IsMapArea(u.area)) continue;
    for (const int16_t n : gAreas[u.area].neighbours) {
      // The to == 0 test keeps the first fitting neighbour, as the inner loop runs on through the
      // remaining entries.
      if (n > 0 && gAreas[n].owner == PLAYER_GER && gAreas[n].kind != AREA_KIND_SEA && to == 0) {
        unit = id;
        to = static_cast<uint32_t>(n);
      }
    }
  }
  ASSERT_NE(to, 0u);
  std::vector<std::u16string> lines;
  // The hook is a plain function pointer, so the lambda cannot capture; it reaches the local
  // vector through this static pointer, which must be set before the move reports anything.
  static std::vector<std::u16string>* sink = nullptr;
  sink = &lines;
  gInterfaceHooks.ShowAiMessagePopup = [](const char16_t* text) { sink->emplace_back(text); };
  EXPECT_TRUE(gAiGarrisonHooks.AiSendUnitToArea(unit, to, 5));
  EXPECT_EQ(gUnits[unit].area, to);
  EXPECT_EQ(gMoveModeChoice, 0u);
  ASSERT_FALSE(lines.empty());
  // Only a fragment of the last message is compared, which keeps the test independent of the rest
  // of its wording.
  EXPECT_NE(lines.back().find(u"moving to"), std::u16string::npos);
}

}  // namespace
