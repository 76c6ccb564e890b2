// The lend-lease pop-up through the real window: a transfer by the plus
// button and execute, the turn's cap across openings, typed amounts cut to
// the cap and the bank, amounts left waiting from an earlier opening that the
// bank no longer covers, and a player with Advanced Supply.

#include "ui/screens/lend_lease.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/entry_dialog.h"
#include "engine/list_widget.h"
#include "engine/screens.h"
#include "rules/economy/research_purchase.h"
#include "tests/ui/screens/economy_screen_fixture.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/game_bar.h"
#include "ui/screens/production_screen.h"
#include "ui/screens/research_screen.h"

namespace {

class LendLeaseTest : public EconomyScreenTest {
 protected:
  void SetUp() override {
    EconomyScreenTest::SetUp();
    // Japan holds the Ruhr, next to Berlin: an ally across a border.
    gAreas[2].owner = PLAYER_JAP;
    for (uint32_t p : {PLAYER_GER, PLAYER_JAP}) gPlayers[p].words[OPTION_ADVANCED_SUPPLY] = 1;
    gBankedSupply[PLAYER_GER] = 40;
    gBankedSupply[PLAYER_JAP] = 5;
    std::memset(gLendLeaseGiven, 0, sizeof gLendLeaseGiven);
    gTyped = nullptr;
    ShowScreen(SCREEN_MAP);
    ShowScreen(SCREEN_GAME_BAR);
    RefreshScreen(SCREEN_GAME_BAR, false);
    RedrawScreens(0, 1);
    // Types the answer into the amount prompt once it is drawn (from inside
    // its modal wait).
    ScreenRecord* dialog = ScreenAt(FindScreen(SCREEN_TEXT_INPUT));
    ASSERT_NE(dialog, nullptr);
    dialog->OnDraw = [](int32_t index, int32_t level) {
      PaintEntryDialog(index, level);
      if (gTyped == nullptr) return;
      const char16_t* text = gTyped;
      gTyped = nullptr;
      ASSERT_TRUE(PlatformInjectText(text));
      TypeKey(VK_RETURN, nullptr);
    };
  }
  void TearDown() override {
    if (IsScreenShown(SCREEN_LEND_LEASE)) SetScreenLayerById(SCREEN_LEND_LEASE, 0);
    ResetLendLeasePopup();
    ResetResearchScreens();
    ResetProductionScreen();
    DestroyListWidget(&gGameBarList);
    std::memset(gLendLeaseGiven, 0, sizeof gLendLeaseGiven);
    UiTest::TearDown();
  }
  void Open() {
    ClickOn(SCREEN_GAME_BAR, BAR_LEND_LEASE);
    ASSERT_TRUE(IsScreenShown(SCREEN_LEND_LEASE));
  }
  static const ListRow* Plus() { return RowOf(&gLendLeaseList, LendLeasePlusValue(PLAYER_JAP)); }
  static const ListRow* Minus() { return RowOf(&gLendLeaseList, LendLeaseMinusValue(PLAYER_JAP)); }
  // The amount field of Japan (its value carries the bound).
  static const ListRow* Amount() {
    for (int32_t r = 0; r < GetListRowCount(&gLendLeaseList); ++r) {
      const ListRow* row = GetListRow(&gLendLeaseList, r);
      if (row != nullptr && row->value / 1000000 == static_cast<int32_t>(PLAYER_JAP)) return row;
    }
    return nullptr;
  }
  static std::u16string TextOf(const ListRow* row) {
    std::u16string text;
    for (int32_t c = 0; row != nullptr && c < row->cellCount; ++c) {
      if (row->cells[c].text != nullptr) text += row->cells[c].text;
    }
    return text;
  }
  static inline const char16_t* gTyped = nullptr;
};

TEST_F(LendLeaseTest, ThePlusButtonAndExecuteGiveWithinTheTurnsCap) {
  Open();
  EXPECT_EQ(gLendLeaseLimit[PLAYER_JAP], 10) << "a border without rail";
  EXPECT_EQ(gLendLeaseRecipient[PLAYER_JAP], 1u);
  EXPECT_EQ(Minus()->state, 4) << "nothing to take back yet";
  SaveScreenshot("lend_lease_open");
  for (int i = 0; i < 3; ++i) ClickOn(SCREEN_LEND_LEASE, LendLeasePlusValue(PLAYER_JAP));
  EXPECT_EQ(gLendLeasePending[PLAYER_JAP], 3u);
  EXPECT_EQ(TextOf(Amount()), u"3");
  EXPECT_LT(Minus()->state, 4);
  SaveScreenshot("lend_lease_pending");

  ClickOn(SCREEN_LEND_LEASE, LEND_LEASE_EXECUTE);
  EXPECT_FALSE(IsScreenShown(SCREEN_LEND_LEASE));
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 37u);
  EXPECT_EQ(gBankedSupply[PLAYER_JAP], 8u);
  EXPECT_EQ(gLendLeaseGiven[PLAYER_JAP], 3u);
  EXPECT_EQ(gLendLeasePending[PLAYER_JAP], 0u);

  // A second opening in the turn: seven more, then the plus button stops.
  Open();
  for (int i = 0; i < 7; ++i) ClickOn(SCREEN_LEND_LEASE, LendLeasePlusValue(PLAYER_JAP));
  EXPECT_EQ(gLendLeasePending[PLAYER_JAP], 7u);
  EXPECT_EQ(Plus()->state, 4) << "the cap of 10 is reached";
  ClickOn(SCREEN_LEND_LEASE, LEND_LEASE_EXECUTE);
  EXPECT_EQ(gLendLeaseGiven[PLAYER_JAP], 10u);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 30u);
  Open();
  EXPECT_EQ(gLendLeaseLimit[PLAYER_JAP], 0) << "the ally has had this turn's cap";
  EXPECT_EQ(Amount()->state, 4);
  EXPECT_EQ(Plus()->state, 4);
  SaveScreenshot("lend_lease_cap_reached");
}

TEST_F(LendLeaseTest, TypedAmountsAreCutToTheCapAndNeverBelowZeroAndCancelDropsThem) {
  Open();
  gTyped = u"500";
  ClickOn(SCREEN_LEND_LEASE, Amount()->value);
  EXPECT_EQ(gLendLeasePending[PLAYER_JAP], 10u) << "cut to the cap";
  EXPECT_EQ(TextOf(Amount()), u"10");
  gTyped = u"-5";
  ClickOn(SCREEN_LEND_LEASE, Amount()->value);
  EXPECT_EQ(gLendLeasePending[PLAYER_JAP], 0u);
  gTyped = u"4";
  ClickOn(SCREEN_LEND_LEASE, Amount()->value);
  EXPECT_EQ(gLendLeasePending[PLAYER_JAP], 4u);
  ClickOn(SCREEN_LEND_LEASE, EXIT_BUTTON_VALUE);
  EXPECT_FALSE(IsScreenShown(SCREEN_LEND_LEASE));
  EXPECT_EQ(gLendLeasePending[PLAYER_JAP], 0u);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 40u) << "cancel gives nothing";
}

TEST_F(LendLeaseTest, AmountsLeftWaitingNeverGiveMoreThanTheBankHoldsNow) {
  Open();
  for (int i = 0; i < 5; ++i) ClickOn(SCREEN_LEND_LEASE, LendLeasePlusValue(PLAYER_JAP));
  // Another main screen opened (the game bar's switch) closes the pop-up;
  // the amount waits.
  SwitchToScreen(SCREEN_PRODUCTION, 1);
  EXPECT_FALSE(IsScreenShown(SCREEN_LEND_LEASE));
  EXPECT_EQ(gLendLeasePending[PLAYER_JAP], 5u);
  // Meanwhile the bank was spent down to 2.
  gBankedSupply[PLAYER_GER] = 2;
  Open();
  EXPECT_EQ(TextOf(Amount()), u"5") << "the waiting amount shows again";
  EXPECT_EQ(Plus()->state, 4) << "it already passes the bank";
  SaveScreenshot("lend_lease_waiting");
  ClickOn(SCREEN_LEND_LEASE, LEND_LEASE_EXECUTE);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 0u);
  EXPECT_EQ(gBankedSupply[PLAYER_JAP], 7u) << "only what the bank held";
  EXPECT_EQ(gLendLeaseGiven[PLAYER_JAP], 2u);
}

TEST_F(LendLeaseTest, APlayerWithAdvancedSupplyCannotKeepItOpen) {
  gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = 0;
  SwitchToScreen(SCREEN_LEND_LEASE, 1);
  EXPECT_FALSE(IsScreenShown(SCREEN_LEND_LEASE));
}

}  // namespace
