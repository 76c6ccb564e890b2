// China's first movement phase in a new game of the 1939 scenario, with the
// program's own hook installation (rules, interface, computer opponent, side
// plans) and every side left to the computer: its opening moves are made,
// and nothing but its end pass follows them. The side plans' fixed tables
// hold against the shipped map.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/plans/plan_tables.h"
#include "ai/shared/plans/side_frame.h"
#include "ai/shared/plans/side_plan_services.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/german/german_defence_chain.h"
#include "ai/sides/side_services.h"
#include "ai/sides/soviet/soviet_defence_chain.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "game/startup/preferences.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

constexpr uint32_t kChinaFront[] = {161, 167, 169, 194, 195, 197, 344, 350};

struct Snapshot {
  std::array<std::array<int32_t, UNIT_TYPE_SLOTS>, AREA_SLOTS> china{};
  std::array<uint32_t, AREA_SLOTS> owner{};
};

Snapshot Take() {
  RecomputeAreaStatus(0);
  Snapshot s;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    s.owner[a] = gAreas[a].owner;
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) s.china[a][t] = gAreas[a].unitCount[t][PLAYER_CHI];
  }
  return s;
}

class ShippedChineseTurn : public shipped_game::ShippedGameFixture {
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
    InstallSideScriptServices();
  }
  // Runs the game from its start until China's first movement phase has
  // handed on to production; `before` is taken as that phase begins.
  bool PlayToChinasFirstMovementEnd(Snapshot& before) {
    bool began = false;
    for (int step = 0; step < 4000 && gPhase != PHASE_GAME_OVER && !HasFatalFailure(); ++step) {
      const uint32_t player = gCurrentPlayer;
      const uint32_t phase = gPhase;
      if (!began && player == PLAYER_CHI && phase == PHASE_MOVEMENT) {
        before = Take();
        began = true;
      }
      UpdateGamePhase();
      if (began && phase == PHASE_MOVEMENT && gCurrentPlayer == PLAYER_CHI && gPhase != PHASE_MOVEMENT) return true;
    }
    return false;
  }
};

TEST_F(ShippedChineseTurn, TheOpeningMovesAndOnlyTheEndPass) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
  gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
  Snapshot before;
  ASSERT_TRUE(PlayToChinasFirstMovementEnd(before));
  gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
  EXPECT_EQ(gYear, 1939u);
  EXPECT_EQ(gTurn, 1u);
  EXPECT_EQ(gAiTurnState[0], 0u) << "one call ends the phase";
  const Snapshot after = Take();
  const auto delta = [&](uint32_t area, uint32_t type) { return after.china[area][type] - before.china[area][type]; };

  // Turn 1's rows: 194's infantry and militia and 169's first infantry and
  // militia go to 197, 167's infantry and 197's flak to 344. 169 and 195
  // are two areas apart on this map, beyond an infantry's move: the row
  // sending 169's other infantry to 195 moves nothing and it stays. China
  // holds no supply units at this point, so the supply rows move none.
  EXPECT_EQ(after.china[194][UNIT_INFANTRY], 0);
  EXPECT_EQ(after.china[194][UNIT_MILITIA], 0);
  EXPECT_EQ(delta(197, UNIT_INFANTRY), 2);
  EXPECT_EQ(delta(197, UNIT_MILITIA), 3);
  EXPECT_EQ(after.china[169][UNIT_INFANTRY], 1);
  EXPECT_EQ(after.china[169][UNIT_MILITIA], 0);
  EXPECT_EQ(delta(195, UNIT_INFANTRY), 0);
  for (const uint32_t a : kChinaFront) EXPECT_EQ(delta(a, UNIT_SUPPLY), 0) << a;
  EXPECT_EQ(delta(344, UNIT_INFANTRY), 1);
  EXPECT_EQ(after.china[167][UNIT_INFANTRY], 0);
  EXPECT_EQ(delta(344, UNIT_FLAK), 1);
  EXPECT_EQ(after.china[197][UNIT_FLAK], 0);
  // Turn 2's rows have not run: 350 keeps its infantry and militia.
  EXPECT_EQ(delta(350, UNIT_INFANTRY), 0);
  EXPECT_EQ(delta(350, UNIT_MILITIA), 0);
  EXPECT_EQ(delta(161, UNIT_INFANTRY), 0);

  // Nothing but the end pass after the opening: no garrison wants, no
  // attack (no area changed hands in the phase), every Chinese unit at home.
  for (const uint32_t a : {197u, 167u, 344u}) {
    EXPECT_EQ(gAiGarrisonTable[a].words[UNIT_INFANTRY], 0) << a;
    EXPECT_EQ(gAiGarrisonTable[a].words[UNIT_FLAK], 0) << a;
  }
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    EXPECT_EQ(after.owner[a], before.owner[a]) << "area " << a;
    if (after.owner[a] == PLAYER_CHI || !IsMapArea(a) || gAreas[a].kind == AREA_KIND_SEA) continue;
    for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_SUPPLY; ++t) EXPECT_EQ(after.china[a][t], 0) << a << " " << t;
  }
  EXPECT_EQ(gAiNationFilter, AI_NATION_CHINA);
}

// In the spring 1940 game China's turn runs its war step with the
// program's operations: the presets' wants are set (Japan is not at war
// with the Western Allies) and filled where China has surplus, and the end
// pass leaves no Chinese unit in land it does not hold.
TEST_F(ShippedChineseTurn, ASpring1940TurnSetsThePresetsAndEndsClean) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(1));
  const uint32_t keptDelay = gPrefs.words[PREF_MESSAGE_DELAY];
  gPrefs.words[PREF_MESSAGE_DELAY] = 2000;
  Snapshot before;
  ASSERT_TRUE(PlayToChinasFirstMovementEnd(before));
  gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay;
  ASSERT_EQ(gYear, 1940u);
  ASSERT_EQ(gNations[AI_NATION_JAPAN].atWar[PLAYER_UN], 0);
  EXPECT_EQ(gAiTurnState[0], 0u);
  EXPECT_EQ(gAiGarrisonTable[197].words[UNIT_INFANTRY], 5);
  EXPECT_EQ(gAiGarrisonTable[344].words[UNIT_ARTILLERY], 1);
  EXPECT_EQ(gAiGarrisonTable[167].words[UNIT_FLAK], 2);
  const Snapshot after = Take();
  int32_t moved = 0;
  for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
    for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_SUPPLY; ++t) moved += std::abs(after.china[a][t] - before.china[a][t]);
    if (after.owner[a] == PLAYER_CHI || !IsMapArea(a) || gAreas[a].kind == AREA_KIND_SEA) continue;
    for (uint32_t t = UNIT_CARRIER_AIRGROUP; t <= UNIT_SUPPLY; ++t) EXPECT_EQ(after.china[a][t], 0) << a << " " << t;
  }
  EXPECT_GT(moved, 0) << "China moved";
  EXPECT_GE(after.china[197][UNIT_INFANTRY], std::min(5, before.china[197][UNIT_INFANTRY])) << "197 kept its garrison";
}

// The tables of these plans against the shipped map, as the check at the
// start of a game sees them: the Chinese lists fit, and the chains' only
// finding is German 92's fall-back at sea, where the German walk ends. (A
// link to 0 is the end of a chain, not an area: the check's reports of
// those are passed over here.)
TEST_F(ShippedChineseTurn, TheFixedTablesHoldAgainstTheShippedMap) {
  InstallTheProgram();
  ASSERT_TRUE(StartGame(0));
  std::vector<std::string> found;
  for (const AiPlanTableFault& f : AiCheckPlanTables()) {
    const bool mine = f.table.rfind("Chinese", 0) == 0 || f.table.find("defence chain") != std::string::npos;
    if (!mine || (f.id == 0 && f.table.find("defence chain") != std::string::npos)) continue;
    found.push_back(f.table + " " + std::to_string(f.id) + ": " + f.what);
  }
  EXPECT_EQ(found, (std::vector<std::string>{"German defence chain 353: a sea area in a land chain"}));
  EXPECT_EQ(AiChainLink(kGermanDefenceChain, 92), 353u);
  for (const auto& [from, to] : {std::pair{354u, 363u}, std::pair{104u, 94u}}) {
    EXPECT_FALSE(AreasAdjacent(from, to)) << from << ": " << to << " joins two areas apart; the walk only names it";
  }
}

}  // namespace
