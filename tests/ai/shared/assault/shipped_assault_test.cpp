// The assault wrappers on a new game of the 1939 scenario with the program's
// own hook installation (rules, interface, computer opponent), during the
// German movement phase, with the real combat estimate and battles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "ai/shared/assault/assault.h"
#include "ai/shared/frame/ai_services.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/tables/ai_tables.h"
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

namespace {

class ShippedAssault : public shipped_game::ShippedGameFixture {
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
    gCurrentPlayer = PLAYER_GER;
    gPhase = PHASE_MOVEMENT;
    gAiWorkState = AiWorkState{};
  }

  // The land areas of sides at war with Germany beside German land holding
  // German land units, the most German land units beside first.
  static std::vector<uint32_t> FrontTargets() {
    std::vector<std::pair<int32_t, uint32_t>> found;
    for (uint32_t t = 1; t < AreaLimit(); ++t) {
      const AreaRecord& a = gAreas[t];
      if (a.kind == AREA_KIND_SEA || a.owner == PLAYER_GER || !AiAtWarOver(t, PLAYER_GER, a.owner)) continue;
      int32_t beside = 0;
      for (const int16_t n : a.neighbours) {
        if (n > 0 && gAreas[n].owner == PLAYER_GER && gAreas[n].kind != AREA_KIND_SEA) {
          beside += AiCountLand(static_cast<uint32_t>(n), PLAYER_GER);
        }
      }
      if (beside > 0) found.emplace_back(-beside, t);
    }
    std::sort(found.begin(), found.end());
    std::vector<uint32_t> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
  }
};

// AiAttackArea on the German fronts: the result is the owner afterwards,
// the flag and the strike mode are back at 0, only German units moved, and
// an area that stayed the enemy's holds no German unit that an assault
// kept there without a battle.
TEST_F(ShippedAssault, AttackAreaOnTheGermanFrontsMovesOnlyGermanUnits) {
  const std::vector<uint32_t> targets = FrontTargets();
  ASSERT_FALSE(targets.empty());
  const uint64_t estimates = AiAssaultEstimates();
  int tried = 0;
  for (const uint32_t t : targets) {
    if (tried == 3) break;
    ++tried;
    SCOPED_TRACE(testing::Message() << "area " << t);
    const std::vector<UnitRecord> before(gUnits, gUnits + UNIT_SLOTS);
    const uint32_t owner = gAreas[t].owner;
    const uint32_t result = AiAttackArea(t, PLAYER_GER);
    EXPECT_EQ(result, gAreas[t].owner);
    EXPECT_TRUE(result == owner || result == PLAYER_GER);
    EXPECT_EQ(gAiNeighbourMajority, 0u);
    EXPECT_EQ(gAiStrikeMode, 0u);
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (!IsLiveUnit(id) || gUnits[id].area == before[id].area || before[id].owner != gUnits[id].owner) continue;
      EXPECT_EQ(gUnits[id].owner, PLAYER_GER) << "unit " << id << " moved from " << before[id].area;
    }
  }
  EXPECT_GT(AiAssaultEstimates(), estimates) << "some front was assaulted with the real estimate";
}

// An assault that does not stay leaves every unit where it stood (one that
// moved nothing leaves the unit records as they were: its estimates leave
// no trace); one that stays has moved only German units into the area.
TEST_F(ShippedAssault, AnAssaultKeepsItsMovesOrTakesThemAllBack) {
  const std::vector<uint32_t> targets = FrontTargets();
  ASSERT_FALSE(targets.empty());
  bool unmoved = false;
  for (const int32_t distance : {20, 5}) {
    for (const uint32_t t : targets) {
      SCOPED_TRACE(testing::Message() << "area " << t << ", distance " << distance);
      const std::vector<UnitRecord> before(gUnits, gUnits + UNIT_SLOTS);
      const AiAssaultCounts c0 = AiAssaultCounters();
      gAiNeighbourMajority = distance < 6 ? 1 : 0;
      const bool stays = AiAssault(t, PLAYER_GER, AI_ASSAULT_ALL_ARMS, distance);
      gAiNeighbourMajority = 0;
      const AiAssaultCounts c1 = AiAssaultCounters();
      for (uint32_t id = 1; id < UnitLimit(); ++id) {
        if (!IsLiveUnit(id) || gUnits[id].area == before[id].area) continue;
        EXPECT_TRUE(stays) << "unit " << id << " was not taken back";
        EXPECT_EQ(gUnits[id].owner, PLAYER_GER);
        EXPECT_EQ(gUnits[id].area, t);
      }
      if (c1.moves == c0.moves) {
        EXPECT_EQ(std::memcmp(before.data(), gUnits, sizeof gUnits), 0) << "nothing moved, nothing changed";
        unmoved = unmoved || c1.estimates > c0.estimates;
      }
      if (stays) return;
    }
  }
  EXPECT_TRUE(unmoved) << "some assault was estimated and given up";
}

TEST_F(ShippedAssault, NothingHappensOnAreasOfSidesNotAtWar) {
  const std::vector<UnitRecord> units(gUnits, gUnits + UNIT_SLOTS);
  int checked = 0;
  for (uint32_t t = 1; t < AreaLimit() && checked < 5; ++t) {
    const AreaRecord& a = gAreas[t];
    if (a.kind == AREA_KIND_SEA || a.owner == PLAYER_GER || a.owner == 0 || AiAtWarOver(t, PLAYER_GER, a.owner)) {
      continue;
    }
    ++checked;
    EXPECT_EQ(AiAttackArea(t, PLAYER_GER), a.owner);
    EXPECT_FALSE(AiOccupyEmptyArea(t, PLAYER_GER));
    AiAirStrikeSequence(t, PLAYER_GER);
  }
  EXPECT_GT(checked, 0);
  EXPECT_EQ(std::memcmp(units.data(), gUnits, sizeof gUnits), 0);
  EXPECT_EQ(gFoughtThisTurn[PLAYER_GER], 0);
}

}  // namespace
