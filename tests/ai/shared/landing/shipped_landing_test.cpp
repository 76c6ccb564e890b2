// Landing preparation, the land attack from the sea and the air strikes on a
// new game of the 1939 scenario with the program's own hook installation
// (rules, interface, computer opponent) during the Japanese movement phase:
// Japan's landing on the Chinese coast and its air strikes on China.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ai/shared/attack/air_strikes.h"
#include "ai/shared/attack/land_attack.h"
#include "ai/shared/frame/ai_services.h"
#include "ai/shared/landing/landing_preparation.h"
#include "ai/shared/tables/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "game/state/state_queries.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/turn/main_loop.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

constexpr uint32_t kCoast = 194;       // Chinese, on sea 191
constexpr uint32_t kLandingSea = 191;
constexpr uint32_t kReference = 206;   // a Japanese sea area the plans name
constexpr uint32_t kHome = 209;        // Japan's return area, its transports' port
constexpr uint32_t kInland = 197;      // Chinese, beside the coast
constexpr uint32_t kBritishCoast = 80;  // Western Allied, beyond what Germany's bombers can take on

int32_t gEstimates = 0;
decltype(AiHooks::EstimateCombat) gInstalledEstimate = nullptr;

class ShippedLanding : public shipped_game::ShippedGameFixture {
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
    gCurrentPlayer = PLAYER_JAP;
    gPhase = PHASE_MOVEMENT;
    gAiWorkState = AiWorkState{};
    gAiReturnArea = kHome;
    // The installed estimate, counted on its way.
    gEstimates = 0;
    gInstalledEstimate = gAiHooks.EstimateCombat;
    ASSERT_NE(gInstalledEstimate, nullptr);
    gAiHooks.EstimateCombat = [](uint32_t p, uint32_t a, int32_t* d, int32_t* t, uint32_t da, int32_t n,
                                 const uint32_t* u, int32_t stop) {
      ++gEstimates;
      return gInstalledEstimate(p, a, d, t, da, n, u, stop);
    };
    areas_.resize(UNIT_SLOTS);
    for (uint32_t u = 0; u < UNIT_SLOTS; ++u) areas_[u] = gUnits[u].area;
  }

  // Every unit that stands elsewhere than at the start is Japanese (or was
  // destroyed in a battle).
  void ExpectOnlyJapaneseMoved(const char* what) const {
    for (uint32_t u = 1; u < UnitLimit(); ++u) {
      if (gUnits[u].area == areas_[u] || !IsLiveUnit(u) || gUnits[u].area == 0) continue;
      EXPECT_EQ(gUnits[u].owner, PLAYER_JAP) << what << ": unit " << u << " moved";
    }
  }
  std::vector<uint32_t> areas_;
};

TEST_F(ShippedLanding, ALandingIsPreparedAndTheAttackPlannedByTheRealOperations) {
  // The coast's garrison has marched inland but for one unit.
  int32_t kept = 0;
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    const UnitRecord& r = gUnits[u];
    if (r.area != kCoast || r.owner != PLAYER_CHI || r.type < UNIT_INFANTRY || r.type > UNIT_FLAK) continue;
    if (kept++ > 0) {
      PlaceUnit(u, kInland, false, true);
      areas_[u] = kInland;
    }
  }
  RecomputeAreaStatus(0);
  ASSERT_EQ(AiCountLand(kCoast, PLAYER_CHI), 1);

  const uint32_t landing = AiAttackFromStaging(kCoast, PLAYER_JAP, PLAYER_CHI, kReference);
  EXPECT_EQ(landing, kLandingSea);
  EXPECT_EQ(gAiLandingSea, kLandingSea) << "the staging area embarks on the landing sea area itself";
  ASSERT_NE(gAiStagingArea, 0u);
  EXPECT_EQ(gAreas[gAiStagingArea].owner, PLAYER_JAP);
  // One defender asks for 15 / Japan's amphibious level of transports.
  EXPECT_GE(gAreas[kLandingSea].unitCount[UNIT_TRANSPORT_FLEET][PLAYER_JAP], 7);
  EXPECT_EQ(gAiConvoyFrom, 0u) << "a short hop sets up no convoy";
  ExpectOnlyJapaneseMoved("the preparation");

  AiPlanAttack(kCoast, PLAYER_JAP, landing);
  EXPECT_GT(gEstimates, 0) << "the plan asked the installed estimate";
  ExpectOnlyJapaneseMoved("the attack");
  if (gAreas[kCoast].owner == PLAYER_JAP) {
    for (uint32_t u = 1; u < UnitLimit(); ++u) {
      const UnitRecord& r = gUnits[u];
      if (r.type == UNIT_TRANSPORT_FLEET && r.area == kLandingSea && r.amphibiousUsed > 0) {
        EXPECT_EQ(AiUnitTaskOf(u), AI_TASK_LANDING) << u;
      }
    }
  } else {
    // Given up: nothing of Japan's stays in the target or in the landing sea
    // area from this turn's moves.
    EXPECT_EQ(AiCountLand(kCoast, PLAYER_JAP), 0);
    EXPECT_EQ(gAreas[kCoast].unitCount[0][PLAYER_JAP], 0);
    for (uint32_t u = 1; u < UnitLimit(); ++u) {
      if (gUnits[u].owner == PLAYER_JAP && gUnits[u].area == kLandingSea) {
        EXPECT_EQ(areas_[u], kLandingSea) << u;
      }
    }
  }
}

TEST_F(ShippedLanding, AGermanStrikeGivenUpByTheRealEstimateLeavesNoTrace) {
  gCurrentPlayer = PLAYER_GER;
  RecomputeAreaStatus(0);  // the derived counts as a turn start leaves them
  WaitForAnimations(30000);
  const std::vector<UnitRecord> units(gUnits, gUnits + UNIT_SLOTS);
  const std::vector<AreaRecord> areas(gAreas, gAreas + AREA_SLOTS);
  AiAirStrikeOnArea(kBritishCoast, PLAYER_GER);
  EXPECT_GT(gEstimates, 0) << "the strike was planned";
  EXPECT_EQ(std::memcmp(units.data(), gUnits, sizeof gUnits), 0) << "given up: nothing moved";
  EXPECT_EQ(std::memcmp(areas.data(), gAreas, sizeof gAreas), 0);
  EXPECT_EQ(gEstimateStrikeMode, 0u);
}

TEST_F(ShippedLanding, JapaneseStrikesOnChinaGoInWithJapaneseAircraftOnly) {
  const std::vector<UnitRecord> units(gUnits, gUnits + UNIT_SLOTS);
  AiAirStrikeOnArea(kInland, PLAYER_JAP);
  EXPECT_GT(gEstimates, 0);
  ExpectOnlyJapaneseMoved("the strike on the inland area");
  int32_t flown = 0;  // aircraft fly back to their bases after a strike: their movement tells
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    if (gUnits[u].movementUsed == units[u].movementUsed) continue;
    EXPECT_EQ(gUnits[u].owner, PLAYER_JAP) << u;
    EXPECT_LE(gUnits[u].type, UNIT_FIGHTER) << u << ": only aircraft strike";
    ++flown;
  }
  EXPECT_GT(flown, 0) << "the strike went in";

  gAiStrikeMode = AI_ATTACK_AIR_UNITS;
  AiAirStrikeChinaFront(kCoast, PLAYER_JAP);
  EXPECT_EQ(gAiStrikeMode, 0u) << "a one-shot setting";
  EXPECT_EQ(gAiStratBombing, 0);
  EXPECT_EQ(gEstimateStrikeMode, 0u);
  ExpectOnlyJapaneseMoved("the China front strike");
}

}  // namespace
