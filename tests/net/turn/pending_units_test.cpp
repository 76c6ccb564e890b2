// The client's flush of moved units: due units are sent once and leave the
// queue, the unit in the hand stays, a forced flush sends the rest at once.

#include "net/turn/pending_units.h"

#include "game/records/unit_slots.h"
#include "tests/net/turn/turn_control_fixture.h"

namespace turn_test {
namespace {

std::vector<uint32_t> gSynced;

class PendingUnits : public TurnControl {
 protected:
  void SetUp() override {
    TurnControl::SetUp();
    BeAlice();
    gSynced.clear();
    gGameHooks.NetSyncUnit = [](uint32_t unit) { gSynced.push_back(unit); };
    gPendingNetUnits = PendingNetUnits{};
    gSelection.heldUnit = 0;
    a = Make(UNIT_INFANTRY, PLAYER_GER, 1);
    b = Make(UNIT_ARMOR, PLAYER_GER, 2);
    c = Make(UNIT_INFANTRY, PLAYER_GER, 3);
  }
  void TearDown() override {
    gPendingNetUnits = PendingNetUnits{};
    gSelection.heldUnit = 0;
    TurnControl::TearDown();
  }
  static void Queue(uint32_t unit, uint32_t movedAt) { ASSERT_TRUE(QueuePendingNetUnit(unit, movedAt)); }
  uint32_t a = 0, b = 0, c = 0;
};

TEST_F(PendingUnits, DueUnitsAreSentOnceAndLeaveHolesBeforeTheLastKept) {
  Queue(a, 1000);   // due at 3000
  Queue(b, 2500);   // due at 4500
  gNow = 3000;
  NetFlushPendingUnits(0);
  EXPECT_EQ(gSynced, (std::vector<uint32_t>{a}));
  EXPECT_EQ(gPendingNetUnits.count, 2u);  // a's entry is a hole before b
  EXPECT_EQ(gPendingNetUnits.entries[0].unit, 0u);

  gNow = 4600;  // b is due, but the last flush was 1600 ms ago
  NetFlushPendingUnits(0);
  EXPECT_EQ(gSynced.size(), 1u);
  gNow = 5000;
  NetFlushPendingUnits(0);
  EXPECT_EQ(gSynced, (std::vector<uint32_t>{a, b}));
  EXPECT_EQ(gPendingNetUnits.count, 0u);
}

TEST_F(PendingUnits, AForcedFlushSendsEverythingButTheUnitInTheHand) {
  Queue(a, 1000);
  Queue(b, 1000);
  Queue(c, 1000);
  gSelection.heldUnit = b;
  gNow = 1100;
  NetFlushPendingUnits(1);
  EXPECT_EQ(gSynced, (std::vector<uint32_t>{a, c}));
  EXPECT_EQ(gPendingNetUnits.count, 2u);
  EXPECT_EQ(gPendingNetUnits.entries[1].unit, b);
  gSelection.heldUnit = 0;  // put down
  NetFlushPendingUnits(1);
  EXPECT_EQ(gSynced, (std::vector<uint32_t>{a, c, b}));
  EXPECT_EQ(gPendingNetUnits.count, 0u);
}

TEST_F(PendingUnits, NothingIsSentWhileWaitingOnTheHostOrByTheHost) {
  struct Case {
    const char* name;
    bool host;
    uint32_t state;
  };
  const Case cases[] = {{"waiting for an attack", false, NET_STATE_ATTACK_WAIT},
                        {"on hold", false, NET_STATE_HOLD},
                        {"host", true, NET_STATE_RUNNING}};
  for (const Case& k : cases) {
    gPendingNetUnits = PendingNetUnits{};
    ResetPendingUnitFlush();
    gNetHost = k.host ? 1 : 0;
    gNetState = k.state;
    Queue(a, 0);
    gNow = 10000;
    NetFlushPendingUnits(1);
    EXPECT_TRUE(gSynced.empty()) << k.name;
    EXPECT_EQ(gPendingNetUnits.count, 1u) << k.name;
  }
}

TEST_F(PendingUnits, AUnitGoneSinceItsMoveIsDroppedUnsent) {
  Queue(a, 0);
  DeleteUnit(a, false, false);
  gNow = 5000;
  NetFlushPendingUnits(0);
  EXPECT_TRUE(gSynced.empty());
  EXPECT_EQ(gPendingNetUnits.count, 0u);
}

}  // namespace
}  // namespace turn_test
