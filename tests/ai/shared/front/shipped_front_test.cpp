// The regroup pass, the front pass and the short form for taking an area on
// a new game of the 1939 scenario with the program's own hook installation
// (rules, interface, computer opponent), each in the acting side's movement
// phase, with the working context a side script sets before it.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/front/front_pass.h"
#include "ai/shared/front/regroup.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

// Every move the rules execute (each is sent to network peers), with the
// unit's owner.
struct Step {
  uint32_t unit;
  uint32_t owner;
};
std::vector<Step> gSteps;
void (*gSendUnitMove)(uint32_t, uint32_t) = nullptr;
void RecordedUnitMove(uint32_t unit, uint32_t area) {
  gSteps.push_back({unit, gUnits[unit].owner});
  gSendUnitMove(unit, area);
}

class ShippedFront : public shipped_game::ShippedGameFixture {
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
    gAiWorkState = AiWorkState{};
    gSteps.clear();
    gSendUnitMove = gGameHooks.NetSendUnitMove;
    gGameHooks.NetSendUnitMove = RecordedUnitMove;
  }

  // The acting player's movement phase begins as the phase machine begins
  // it, with the script head's clears.
  static void Act(uint32_t player) {
    gCurrentPlayer = player;
    RecomputeAreaStatus(0);
    gAiWorkState = AiWorkState{};
  }

  // Only the acting player's units moved or changed area, and every move the
  // rules executed was one of its units'.
  static void ExpectOnlyOwnUnitsMoved(const std::vector<UnitRecord>& before, uint32_t player) {
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (gUnits[id].area == before[id].area) continue;
      EXPECT_EQ(before[id].owner, player) << "unit " << id << " of player " << before[id].owner << " moved";
    }
    for (const Step& s : gSteps) EXPECT_EQ(s.owner, player) << "a move of unit " << s.unit;
  }

  static int32_t Moved(const std::vector<UnitRecord>& before) {
    int32_t n = 0;
    for (uint32_t id = 1; id < UnitLimit(); ++id) n += gUnits[id].area != before[id].area ? 1 : 0;
    return n;
  }
};

TEST_F(ShippedFront, RegroupPassesOfEachNavalSideMoveOnlyItsShipsIntoWatersAndOwnPorts) {
  struct Case {
    uint32_t player;
    uint32_t focus;
    uint32_t nation;
  };
  // The German tail's first pass (66, German ships), a Western Allied pass
  // toward their home area 25 over every nation, the Japanese toward 206.
  const Case cases[] = {{PLAYER_GER, 66, 1}, {PLAYER_UN, 25, 0}, {PLAYER_JAP, 206, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << c.player);
    ASSERT_TRUE(StartGame(0));
    Act(c.player);
    gSteps.clear();
    gAiFocusArea = c.focus;
    gAiReturnArea = c.focus;
    gAiNationFilter = c.nation;
    gAiTheatreFilter = 0;
    const std::vector<UnitRecord> before(gUnits, gUnits + UNIT_SLOTS);
    AiReturnUnits(c.player);
    ExpectOnlyOwnUnitsMoved(before, c.player);
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      const UnitRecord& u = gUnits[id];
      if (u.area == before[id].area || !IsLiveUnit(id) || GetUnitAttribute(id, ATTR_CLASS) != 3) continue;
      const AreaRecord& a = gAreas[u.area];
      const bool water = a.kind == AREA_KIND_SEA;
      EXPECT_TRUE(water || (a.portCount >= 1 && SameSide(a.owner, c.player)))
          << "ship " << id << " ended in area " << u.area << " of player " << a.owner;
      if (u.type == UNIT_TRANSPORT_FLEET) {
        EXPECT_EQ(u.convoyRoute, 1u) << "transport " << id << " marked as dealt with";
      }
      EXPECT_LE(static_cast<int64_t>(u.movementUsed), GetUnitAttribute(id, ATTR_SPEED)) << "ship " << id;
    }
    // A second pass of the same turn leaves the transports it dealt with.
    std::vector<UnitRecord> after(gUnits, gUnits + UNIT_SLOTS);
    AiReturnUnits(c.player);
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (gUnits[id].type == UNIT_TRANSPORT_FLEET && after[id].convoyRoute == 1) {
        EXPECT_EQ(gUnits[id].area, after[id].area) << "transport " << id;
      }
    }
  }
}

TEST_F(ShippedFront, GermanFrontPassesAgainstTheWesternAlliesMoveOnlyGermanUnitsToGermanAreasAndSea) {
  for (uint32_t mode = 1; mode <= 3; ++mode) {
    SCOPED_TRACE(testing::Message() << "mode " << mode);
    ASSERT_TRUE(StartGame(0));
    Act(PLAYER_GER);
    gSteps.clear();
    gAiReturnArea = 67;
    const std::vector<UnitRecord> before(gUnits, gUnits + UNIT_SLOTS);
    const std::vector<AreaRecord> areas(gAreas, gAreas + AREA_SLOTS);
    AiFrontPass(PLAYER_GER, PLAYER_UN, mode);
    ExpectOnlyOwnUnitsMoved(before, PLAYER_GER);
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      const UnitRecord& u = gUnits[id];
      if (u.area == before[id].area || !IsLiveUnit(id)) continue;
      const AreaRecord& a = gAreas[u.area];
      EXPECT_TRUE(a.kind == AREA_KIND_SEA || a.owner == PLAYER_GER)
          << "unit " << id << " went into area " << u.area << " of player " << a.owner;
    }
    for (uint32_t a = 1; a < AreaLimit(); ++a) {
      EXPECT_EQ(gAreas[a].owner, areas[a].owner) << "area " << a << ": a front pass takes and loses nothing";
    }
  }
}

TEST_F(ShippedFront, JapaneseFrontPassAgainstChinaAndAnAttackOnAnAreaAtPeace) {
  Act(PLAYER_JAP);
  gAiReturnArea = 206;
  const std::vector<UnitRecord> before(gUnits, gUnits + UNIT_SLOTS);
  AiFrontPass(PLAYER_JAP, PLAYER_CHI, 3);
  ExpectOnlyOwnUnitsMoved(before, PLAYER_JAP);

  // A Soviet area beside Japanese forces: the Soviet Union is at peace with
  // Japan in 1939, so nothing is planned, occupied or fought.
  uint32_t soviet = 0;
  for (uint32_t a = 1; a < AreaLimit() && soviet == 0; ++a) {
    if (gAreas[a].owner == PLAYER_SOV && gAreas[a].kind != AREA_KIND_SEA && AiBordersPlayerLand(a, PLAYER_JAP) > 0) {
      soviet = a;
    }
  }
  ASSERT_NE(soviet, 0u);
  ASSERT_FALSE(AiAtWarOver(soviet, PLAYER_JAP, PLAYER_SOV));
  const std::vector<UnitRecord> quiet(gUnits, gUnits + UNIT_SLOTS);
  gAiStagingArea = 5;
  gSteps.clear();
  AiAttackAndConsolidate(soviet, PLAYER_JAP);
  EXPECT_EQ(gAreas[soviet].owner, PLAYER_SOV);
  EXPECT_EQ(gAiStagingArea, 5u) << "no landing planned";
  EXPECT_EQ(Moved(quiet), 0);
  EXPECT_TRUE(gSteps.empty());
}

}  // namespace
