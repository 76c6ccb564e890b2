// Transfers and amphibious moves on a new game of the 1939 scenario with the
// program's own hook installation (rules, interface, computer opponent),
// during the Japanese movement phase: the island transfer the Japanese plan
// makes and an ordinary transfer between two home areas.

#include <gtest/gtest.h>

#include "ai/shared/frame/ai_services.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/transport/transfers.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/startup.h"
#include "rules/turn/unit_dice.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"

namespace {

class ShippedTransfers : public shipped_game::ShippedGameFixture {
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
    keptDelay_ = gPrefs.words[PREF_MESSAGE_DELAY];
    gPrefs.words[PREF_MESSAGE_DELAY] = 0;
    gCurrentPlayer = PLAYER_JAP;
    gPhase = PHASE_MOVEMENT;
    gAiWorkState = AiWorkState{};
    RecomputeAreaStatus(0);
  }
  void TearDown() override {
    gPrefs.words[PREF_MESSAGE_DELAY] = keptDelay_;
    gAiWorkState = AiWorkState{};
    ShippedGameFixture::TearDown();
  }
  static int32_t Here(uint32_t area, uint32_t player, uint32_t type) { return gAreas[area].unitCount[type][player]; }

  uint32_t keptDelay_ = 0;
};

// Japanese 212 and 216 are islands on sea 211; the transports of the
// scenario lie in port 209 beside 212.
constexpr uint32_t kFrom = 212;
constexpr uint32_t kTo = 216;
constexpr uint32_t kSea = 211;

TEST_F(ShippedTransfers, IslandTransferBringsATransportAndCarriesTheForce) {
  ASSERT_EQ(gAreas[kFrom].owner, PLAYER_JAP);
  ASSERT_EQ(gAreas[kTo].owner, PLAYER_JAP);
  ASSERT_EQ(Here(kSea, PLAYER_JAP, UNIT_TRANSPORT_FLEET), 0);
  const int32_t force = AiCountLand(kFrom, PLAYER_JAP);
  const int32_t before = AiCountLand(kTo, PLAYER_JAP);
  ASSERT_GE(force, 1);
  AiAmphibiousTransfer(PLAYER_JAP, kFrom, kTo, kSea, kSea);
  RecomputeAreaStatus(0);
  EXPECT_EQ(Here(kSea, PLAYER_JAP, UNIT_TRANSPORT_FLEET), 1) << "one transport, from the nearest ring";
  EXPECT_EQ(AiCountLand(kTo, PLAYER_JAP), before + force);
  EXPECT_EQ(AiCountLand(kFrom, PLAYER_JAP), 0);
}

TEST_F(ShippedTransfers, AmphibiousMoveCarriesTheSurplusAndSendsIdleTransportsBack) {
  const int32_t fleets = Here(209, PLAYER_JAP, UNIT_TRANSPORT_FLEET);
  ASSERT_GE(fleets, 2);
  const int32_t infantry = Here(kFrom, PLAYER_JAP, UNIT_INFANTRY);
  ASSERT_GE(infantry, 2);
  SetAiGarrisonWant(kFrom, UNIT_INFANTRY, 1);
  const int32_t before = Here(kTo, PLAYER_JAP, UNIT_INFANTRY);
  AiAmphibiousMove(kTo, kFrom, kSea, kSea, PLAYER_JAP, PLAYER_UN);
  RecomputeAreaStatus(0);
  EXPECT_EQ(Here(kTo, PLAYER_JAP, UNIT_INFANTRY), before + infantry - 1) << "all but the wanted one";
  EXPECT_EQ(Here(kFrom, PLAYER_JAP, UNIT_INFANTRY), 1);
  // Only fleets that carried something stay in the sea area.
  int32_t stayed = 0;
  for (uint32_t u = 1; u < UnitLimit(); ++u) {
    const UnitRecord& r = gUnits[u];
    if (r.type != UNIT_TRANSPORT_FLEET || r.owner != PLAYER_JAP || r.area != kSea) continue;
    ++stayed;
    EXPECT_GT(r.transportUsed + r.amphibiousUsed, 0u) << "fleet " << u;
  }
  EXPECT_GE(stayed, 1);
  EXPECT_LT(stayed, fleets);
}

}  // namespace
