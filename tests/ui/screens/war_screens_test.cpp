// The forces, political and war-end screens through the real window with the
// program's own hooks: the forces table of two sides under fog of war and
// its SIGINT page with purchases and the spending area; the political
// status of a neutral and the war readiness after a political phase; the
// political events with their chances (the game as it was before the
// screen opened) and the technology events; and a victory found by the
// phase machine, its screen and the ways on from it.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/list_widget.h"
#include "engine/screens.h"
#include "engine/text_draw.h"
#include "engine/wide.h"
#include "game/records/unit_slots.h"
#include "game/save/political_event.h"
#include "game/state/hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/movement/supply_spending.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "rules/war_end/victory.h"
#include "tests/ui/screens/economy_screen_fixture.h"
#include "ui/front_end/main_menu.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/game_bar.h"
#include "ui/screens/event_popup.h"
#include "ui/screens/military_forces.h"
#include "ui/screens/political_events.h"
#include "ui/screens/political_status.h"
#include "ui/screens/production_screen.h"
#include "ui/screens/research_screen.h"
#include "ui/screens/victory_screen.h"

namespace {

// Indexes into the nation tables, not player numbers. AddNeutral raises gNationCount where needed
// so that index 20 lies within it.
constexpr uint32_t kSweden = 20;
constexpr uint32_t kBritain = 9;

// Sets up a two-sided game on the real map and game bar screens. The tests write straight into the
// game's global state, open a screen by a click or by SwitchToScreen, and read its rows back by
// value through RowOf and TextOf. When state is changed directly while a screen is already open,
// the test calls RefreshScreen before it looks at the rows again. What the tests leave in the
// globals carries over unless SetUp or TearDown deals with it.
class WarScreensTest : public EconomyScreenTest {
 protected:
  void SetUp() override {
    EconomyScreenTest::SetUp();
    // Two sides play: Germany and the Western Allies, then Neutral.
    std::memset(gPlayerOrder, 0, sizeof gPlayerOrder);
    gPlayerOrder[0] = PLAYER_GER;
    gPlayerOrder[1] = PLAYER_UN;
    gPlayerOrder[2] = PLAYER_NEU;
    // The trade button on the political status screen can be used only in this phase, so tests
    // that need another phase set it themselves.
    gPhase = PHASE_MOVEMENT;
    ShowScreen(SCREEN_MAP);
    ShowScreen(SCREEN_GAME_BAR);
    RefreshScreen(SCREEN_GAME_BAR, false);
    RedrawScreens(0, 1);
  }
  void TearDown() override {
    // The screens go to layer 0 first, so that none of them is still shown when its lists are
    // reset below. The base fixture's TearDown runs last, after everything this class added is
    // gone.
    for (int32_t id : {SCREEN_MILITARY_FORCES, SCREEN_SIGINT, SCREEN_POLITICAL_STATUS, SCREEN_POLITICAL_EVENTS,
                       SCREEN_VICTORY, SCREEN_RESEARCH, SCREEN_MAIN_MENU}) {
      if (IsScreenShown(id)) SetScreenLayerById(id, 0);
    }
    ClearPoliticalEvents();
    ResetMilitaryForces();
    ResetPoliticalStatus();
    ResetPoliticalEvents();
    ResetVictoryScreen();
    ResetResearchScreens();
    ResetProductionScreen();
    DestroyListWidget(&gGameBarList);
    EconomyScreenTest::TearDown();
  }

  // A null row gives an empty text, so comparing the text of a missing row fails the expectation
  // instead of crashing. An empty result therefore does not tell a missing row from one without
  // text; tests that care about the difference check RowOf against null.
  static std::u16string TextOf(const ListRow* row) {
    std::u16string text;
    for (int32_t c = 0; row != nullptr && c < row->cellCount; ++c) {
      if (row->cells[c].text != nullptr) text += row->cells[c].text;
    }
    return text;
  }
  static std::u16string TextOf(ListWidget* w, int32_t value) { return TextOf(RowOf(w, value)); }
  static std::u16string Number(int64_t n) {
    // Decimal digits and the minus sign are plain ASCII, so widening char by char gives the right
    // UTF-16 text.
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }
  // Every text of the list, line by line.
  static std::vector<std::u16string> Texts(ListWidget* w) {
    std::vector<std::u16string> out;
    for (int32_t i = 0; i < GetListRowCount(w); ++i) {
      const std::u16string t = TextOf(GetListRow(w, i));
      if (!t.empty()) out.push_back(t);
    }
    return out;
  }
  static void Fog(uint32_t player, bool on) { gPlayers[player].words[OPTION_FOG_OF_WAR] = on ? 1 : 0; }
  // With the advanced supply option on, supplies are a number in gBankedSupply and purchases lower
  // that number. MapSupply turns the option off, and supplies are then UNIT_SUPPLY units standing
  // in areas. A test must pick one of the two before it opens a screen that spends supplies.
  static void BankedSupply(uint32_t player, uint32_t n) {
    gPlayers[player].words[OPTION_ADVANCED_SUPPLY] = 1;
    gBankedSupply[player] = n;
  }
  static void MapSupply(uint32_t player) { gPlayers[player].words[OPTION_ADVANCED_SUPPLY] = 0; }

  // A neutral nation in play, Sweden, with its leaning and status.
  static void AddNeutral(uint32_t leaning) {
    // The count is only ever raised, so a larger table stays as it is. With a count of 20 or less
    // it becomes 21, which makes index 20 the last valid nation.
    if (gNationCount <= kSweden) gNationCount = kSweden + 1;
    gNations[kSweden].controller = PLAYER_NEU;
    // The size of the literal includes its terminating zero, so the copied name ends properly
    // whatever stood there before.
    std::memcpy(gNationNames[kSweden], u"Sweden", sizeof u"Sweden");
    gNeutralStatus.leaning[kSweden] = leaning;
    gNeutralStatus.status[kSweden] = 4;
  }
};

// --- forces and signals intelligence --------------------------------------

TEST_F(WarScreensTest, TheForcesTableShowsBothSidesAndHidesTheEnemysBuildsUnderFogOfWar) {
  Fog(PLAYER_GER, true);
  MapSupply(PLAYER_GER);
  // Another side's build shows once it is paid for in part.
  const uint32_t build = CreateUnits(UNIT_ARMOR, PLAYER_UN, kBritain, 4, true, true, 0);
  // The build must have more than one step left, or the decrement below would bring it to zero and
  // it would no longer be under way. With 2 left it goes to 1: partly paid and still unfinished.
  ASSERT_GT(gUnits[build].buildRemaining, 1u);
  --gUnits[build].buildRemaining;
  CreateUnits(UNIT_ARMOR, PLAYER_GER, 1, 1, true, true, 0);
  // These two counts feed the losses page further down: 2 is expected in its first column and 3 in
  // its second. They differ so that swapped columns would be noticed.
  gRepairCount[PLAYER_UN][UNIT_ARMOR] = 2;
  gLossCount[PLAYER_UN][UNIT_ARMOR] = 3;
  const int32_t germanInfantry = CountUnits(PLAYER_GER, 0, UNIT_INFANTRY);
  ASSERT_GT(germanInfantry, 0);

  ClickOn(SCREEN_GAME_BAR, BAR_FORCES);
  ASSERT_TRUE(IsScreenShown(SCREEN_MILITARY_FORCES));
  // The last argument of ForcesCellValue picks the column within a side, and its meaning depends
  // on the page. On the units page 0 is the units in play and 1 the builds; on the losses page 0
  // is damaged and 1 destroyed. Fog of war hides only the enemy's builds here, while its units in
  // play stay readable.
  EXPECT_EQ(TextOf(&gForcesTableList, ForcesCellValue(PLAYER_GER, UNIT_INFANTRY, 0)), Number(germanInfantry));
  EXPECT_EQ(TextOf(&gForcesTableList, ForcesCellValue(PLAYER_GER, UNIT_ARMOR, 1)), u"1") << "its own builds";
  EXPECT_EQ(TextOf(&gForcesTableList, ForcesCellValue(PLAYER_UN, UNIT_ARMOR, 1)), u"-") << "the enemy's are hidden";
  EXPECT_EQ(TextOf(&gForcesTableList, ForcesCellValue(PLAYER_UN, UNIT_ARMOR, 0)), u"1") << "London's armor";
  EXPECT_EQ(RowOf(&gForcesControlList, FORCES_PAGE_UNITS)->state, 2) << "the page shown is lit";
  // The columns stand at the sides' display positions, centred.
  const ListRow* ger = RowOf(&gForcesTableList, ForcesCellValue(PLAYER_GER, UNIT_INFANTRY, 0));
  const ListRow* wa = RowOf(&gForcesTableList, ForcesCellValue(PLAYER_UN, UNIT_INFANTRY, 0));
  ASSERT_NE(wa, nullptr);
  // The row's position is its left edge, which shifts with the width of a centred figure, hence
  // the tolerance of 12.
  EXPECT_NEAR(ger->posX, 152, 12);
  EXPECT_NEAR(wa->posX, 898, 12);
  RedrawScreens(0, 1);
  SaveScreenshot("forces_units");

  // Spies that stole the production data reveal the builds.
  gProductionDataStolen[PLAYER_GER][PLAYER_UN] = 1;
  RefreshScreen(SCREEN_MILITARY_FORCES, false);
  EXPECT_EQ(TextOf(&gForcesTableList, ForcesCellValue(PLAYER_UN, UNIT_ARMOR, 1)), u"1");

  ClickOn(SCREEN_MILITARY_FORCES, FORCES_PAGE_LOSSES);
  EXPECT_EQ(gForcesPage, 1u);
  EXPECT_EQ(TextOf(&gForcesTableList, ForcesCellValue(PLAYER_UN, UNIT_ARMOR, 0)), u"2") << "damaged";
  EXPECT_EQ(TextOf(&gForcesTableList, ForcesCellValue(PLAYER_UN, UNIT_ARMOR, 1)), u"3") << "destroyed";
  RedrawScreens(0, 1);
  SaveScreenshot("forces_losses");

  ClickOn(SCREEN_MILITARY_FORCES, EXIT_BUTTON_VALUE);
  EXPECT_FALSE(IsScreenShown(SCREEN_MILITARY_FORCES));
  EXPECT_TRUE(IsScreenShown(SCREEN_MAP));
  // The bar opens the page last shown.
  ClickOn(SCREEN_GAME_BAR, BAR_FORCES);
  EXPECT_EQ(gForcesPage, 1u);
}

TEST_F(WarScreensTest, TheSigintPageHidesOtherSidesFiguresAndBuysWithBankedSupplies) {
  Fog(PLAYER_GER, true);
  // Five is the exact price of one security level, so the single purchase below empties the bank,
  // 5 to 0, while security goes from 2 to 3.
  BankedSupply(PLAYER_GER, 5);
  gSecurity[PLAYER_GER] = 2;
  gSecurity[PLAYER_UN] = 4;
  gSpies[PLAYER_GER][PLAYER_UN] = 1;
  ClickOn(SCREEN_GAME_BAR, BAR_FORCES);
  ClickOn(SCREEN_MILITARY_FORCES, FORCES_PAGE_SIGINT);
  ASSERT_TRUE(IsScreenShown(SCREEN_SIGINT));
  EXPECT_FALSE(IsScreenShown(SCREEN_MILITARY_FORCES));
  EXPECT_EQ(TextOf(&gForcesControlList, SigintFigureValue(PLAYER_GER, 0)), u"2");
  // In SigintFigureValue figure 0 is the side's security, and 2 plus a player number is its spies
  // against that player. The 1 shown here is the entry in gSpies set above.
  EXPECT_EQ(TextOf(&gForcesControlList, SigintFigureValue(PLAYER_GER, 2 + PLAYER_UN)), u"1");
  EXPECT_EQ(TextOf(&gForcesControlList, SigintFigureValue(PLAYER_UN, 0)), u"?");
  EXPECT_EQ(RowOf(&gForcesControlList, SIGINT_BUY_SPY + PLAYER_GER), nullptr) << "no spy against oneself";
  RedrawScreens(0, 1);
  SaveScreenshot("sigint_page");

  // Exactly five supplies buy security, and then nothing more can be bought.
  ClickOn(SCREEN_SIGINT, SIGINT_BUY_SECURITY);
  EXPECT_EQ(gSecurity[PLAYER_GER], 3u);
  EXPECT_EQ(gBankedSupply[PLAYER_GER], 0u);
  EXPECT_EQ(TextOf(&gForcesControlList, SigintFigureValue(PLAYER_GER, 0)), u"3");
  for (int32_t button : {SIGINT_BUY_SECURITY, SIGINT_BUY_SIGINT, SIGINT_BUY_SPY + static_cast<int32_t>(PLAYER_UN)}) {
    // State 4 is a disabled button. The row is still in the list, unlike the button for a spy
    // against oneself, which has no row at all.
    EXPECT_EQ(RowOf(&gForcesControlList, button)->state, 4) << button;
  }
  // A click on a disabled button raises nothing.
  BuySigint(SIGINT_BUY_SIGINT);
  EXPECT_EQ(gSigint[PLAYER_GER], 0u);

  // Stolen intelligence data shows the other side's figures.
  gIntelligenceDataStolen[PLAYER_GER][PLAYER_UN] = 1;
  RefreshScreen(SCREEN_SIGINT, false);
  EXPECT_EQ(TextOf(&gForcesControlList, SigintFigureValue(PLAYER_UN, 0)), u"4");

  ClickOn(SCREEN_SIGINT, FORCES_PAGE_UNITS);
  EXPECT_TRUE(IsScreenShown(SCREEN_MILITARY_FORCES));
  EXPECT_FALSE(IsScreenShown(SCREEN_SIGINT));
}

TEST_F(WarScreensTest, TheSpendingAreaStepsThroughTheRankingAndPurchasesTakeFromIt) {
  MapSupply(PLAYER_GER);
  // Germany gets supplies in two areas, six in area 1 and four in area 2, so that the ranking has
  // a second entry to step to and that entry can still pay for a spy.
  for (int k = 0; k < 6; ++k) CreateUnits(UNIT_SUPPLY, PLAYER_GER, 1, 1, false, true, 0);
  for (int k = 0; k < 4; ++k) CreateUnits(UNIT_SUPPLY, PLAYER_GER, 1, 2, false, true, 0);
  RecomputeAreaStatus(0);
  SwitchToScreen(SCREEN_SIGINT, 1);
  ASSERT_NE(RowOf(&gForcesControlList, SIGINT_SPENDING_AREA), nullptr) << "supplies enough: the area is shown";
  const std::u16string first = TextOf(&gForcesControlList, SIGINT_SPENDING_AREA);
  // A choice of -1 means automatic, which spends from the first-ranked area. An explicit choice is
  // stored as -1000 minus the rank counted from 0. The clicks therefore go from -1 to -1001 (rank
  // 1), then wrap to -1000 (rank 0), then to -1001 again. Automatic and -1000 show the same area
  // text but are different choices.
  EXPECT_EQ(gSpendingAreaChoice, -1);

  ClickOn(SCREEN_SIGINT, SIGINT_SPENDING_AREA);
  EXPECT_EQ(gSpendingAreaChoice, -1001) << "from automatic to the second-ranked area";
  const std::u16string second = TextOf(&gForcesControlList, SIGINT_SPENDING_AREA);
  EXPECT_NE(second, first);
  ClickOn(SCREEN_SIGINT, SIGINT_SPENDING_AREA);
  EXPECT_EQ(gSpendingAreaChoice, -1000) << "past the last area: the first, chosen explicitly";
  EXPECT_EQ(TextOf(&gForcesControlList, SIGINT_SPENDING_AREA), first);
  RedrawScreens(0, 1);
  SaveScreenshot("sigint_spending_area");

  // A spy bought from the second-ranked area takes its supplies there.
  ClickOn(SCREEN_SIGINT, SIGINT_SPENDING_AREA);
  ASSERT_EQ(gSpendingAreaChoice, -1001);
  // The source area and both counts are read before the purchase, because buying changes the
  // counts. A spy costs three supplies; the total and the chosen area both falling by 3 shows that
  // no other area paid a part.
  const uint32_t chosen = gSupplySource;
  const int32_t before = CountUnits(PLAYER_GER, chosen, UNIT_SUPPLY);
  const int32_t total = CountUnits(PLAYER_GER, 0, UNIT_SUPPLY);
  ClickOn(SCREEN_SIGINT, SIGINT_BUY_SPY + static_cast<int32_t>(PLAYER_UN));
  EXPECT_EQ(gSpies[PLAYER_GER][PLAYER_UN], 1u);
  EXPECT_EQ(CountUnits(PLAYER_GER, 0, UNIT_SUPPLY), total - 3);
  EXPECT_EQ(CountUnits(PLAYER_GER, chosen, UNIT_SUPPLY), before - 3);
}

// --- political status -------------------------------------------------------

TEST_F(WarScreensTest, ThePoliticalStatusShowsNeutralsAndTheReadinessAfterAPoliticalPhase) {
  AddNeutral(3);
  gAreas[2].nation = kSweden;  // the Ruhr stands in for a Swedish area next to Berlin
  gWarReadinessRules.usa[0] = 20;
  gWarReadinessRules.usa[1] = 30;
  gWarReadinessRules.usa[2] = 45;
  gWarReadinessRules.usaBytes[0] = 2;
  gWarReadinessRules.usaBytes[2] = 3;
  // Entry 0 is the readiness the event raises: 10 plus the fixed 12 gives the 22 expected after
  // the phase and on the gauge.
  gWarReadinessUS[0] = 10;
  gWarReadinessUS[1] = 5;
  gWarReadinessUS[2] = 15;
  // This turn's political phase: an event raises the United States'
  // readiness by 12 and tells of it.
  PoliticalEvent e;
  e.id = 1;
  e.nation = static_cast<int32_t>(kSweden);
  e.maxOccurrences = 1;
  // A chance of 100 takes the dice out of the test, and the limit of one occurrence is what makes
  // the event exhausted after this single phase.
  e.baseProbability = 100;
  e.name = u"Lend-lease act";
  e.notice = u"The United States pass the lend-lease act.";
  e.usWrIncreaseFixed = 12;
  gPoliticalEvents.push_back(e);
  gTurn = 2;
  // The long delay keeps the pop-up from closing by itself during the checks and the screenshot,
  // so that it is the typed key that closes it.
  gPrefs.words[PREF_MESSAGE_DELAY] = 60000;
  // The phase is run through the hook table, so the test also covers the program having connected
  // its political phase there.
  gTurnHooks.PoliticalPhase();
  ASSERT_EQ(gWarReadinessUS[0], 22u);
  ASSERT_EQ(gPoliticalEvents[0].exhausted, 1);
  // The frame pump shows the event's notice in the event pop-up; a key
  // closes it.
  Frames(3);
  ASSERT_TRUE(IsScreenShown(SCREEN_EVENT_POPUP));
  bool noticeShown = false;
  // Every row is searched, so the test does not depend on which line of the pop-up holds the
  // notice, only on the phrase not being split between two lines.
  for (const std::u16string& line : Texts(&gEventPopupList)) {
    if (line.find(u"lend-lease act") != std::u16string::npos) noticeShown = true;
  }
  EXPECT_TRUE(noticeShown);
  RedrawScreens(0, 1);
  SaveScreenshot("political_event_popup");
  TypeKey('Q', u"q");
  Frames(3);
  EXPECT_FALSE(IsScreenShown(SCREEN_EVENT_POPUP));
  EXPECT_EQ(gMessageList.count, 0);

  Fog(PLAYER_GER, false);
  ClickOn(SCREEN_GAME_BAR, BAR_POLITICAL);
  ASSERT_TRUE(IsScreenShown(SCREEN_POLITICAL_STATUS));
  ListWidget* header = &gPoliticalHeaderList;
  // The second argument of PoliticalReadinessValue selects the marker: 0 is the exact value, 1 and
  // 2 are the two ends of the range known under fog of war. The two forms exclude each other, so
  // without fog row 1 is missing, and with it row 0 is.
  const ListRow* arrow = RowOf(header, PoliticalReadinessValue(0, 0));
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(TextOf(arrow), u"22");
  // The arrow's tip lies 13 below the top of its row. That point is compared with the gauge height
  // for 22, not the row's own position.
  EXPECT_NEAR(arrow->posY + 13, ReadinessGaugeY(348, 22), 2) << "the arrow points at its value";
  EXPECT_EQ(RowOf(header, PoliticalReadinessValue(0, 1)), nullptr) << "without fog of war: the value alone";

  ListWidget* table = &gPoliticalNationList;
  // "Sweden (4)" is exactly 10 characters long, so whatever the row shows after the status is left
  // out of the comparison.
  EXPECT_EQ(TextOf(table, PoliticalNameValue(kSweden)).substr(0, 10), u"Sweden (4)") << "a neutral's status";
  EXPECT_NE(RowOf(table, PoliticalStateValue(kSweden)), nullptr) << "its leaning gauge";
  // Germany's own nation is friendly to Germany, potential enemy of the
  // Western Allies' side only when not at war.
  EXPECT_EQ(RowOf(table, PoliticalRelationValue(1, PLAYER_GER))->cells[0].picture, FindTexture(57303));
  const ListRow* trade = RowOf(table, PoliticalTradeValue(kSweden));
  ASSERT_NE(trade, nullptr);
  EXPECT_EQ(trade->state, 0) << "balanced, in Germany's resource grid, in the movement phase";
  RedrawScreens(0, 1);
  SaveScreenshot("political_status");

  // With fog of war a player of side 1 sees only the known range.
  Fog(PLAYER_GER, true);
  RefreshScreen(SCREEN_POLITICAL_STATUS, false);
  EXPECT_EQ(RowOf(header, PoliticalReadinessValue(0, 0)), nullptr);
  EXPECT_NE(RowOf(header, PoliticalReadinessValue(0, 1)), nullptr);
  EXPECT_NE(RowOf(header, PoliticalReadinessValue(0, 2)), nullptr);
  RedrawScreens(0, 1);
  SaveScreenshot("political_status_fog");
}

TEST_F(WarScreensTest, TheTradeButtonIsOfferedOnlyWhenTheOfferCanBeMade) {
  AddNeutral(3);
  gAreas[2].nation = kSweden;
  // The first case meets every condition, and each of the others breaks just one of them: the
  // phase, the number of offers or the leaning. A state of 4 thus points to the single condition
  // that was changed. In all of them the button keeps its row and is only disabled.
  struct Case {
    const char* what;
    uint32_t leaning;
    uint32_t phase;
    uint32_t offers;
    int32_t state;
  } cases[] = {{"balanced, movement phase", 3, PHASE_MOVEMENT, 0, 0},
               {"outside the movement phase", 3, PHASE_PRODUCTION, 0, 4},
               {"after the first offer", 3, PHASE_MOVEMENT, 1, 4},
               {"not balanced", 4, PHASE_MOVEMENT, 0, 4}};
  SwitchToScreen(SCREEN_POLITICAL_STATUS, 1);
  for (const Case& c : cases) {
    gNeutralStatus.leaning[kSweden] = c.leaning;
    gPhase = c.phase;
    gTradeOffers[PLAYER_GER] = c.offers;
    RefreshScreen(SCREEN_POLITICAL_STATUS, false);
    const ListRow* trade = RowOf(&gPoliticalNationList, PoliticalTradeValue(kSweden));
    ASSERT_NE(trade, nullptr) << c.what;
    EXPECT_EQ(trade->state, c.state) << c.what;
  }
  // A leaning toward the Western Allies' side tints the button red for Germany.
  EXPECT_EQ(RowOf(&gPoliticalNationList, PoliticalTradeValue(kSweden))->cells[0].pictureColour, 0xFFFF0000u);

  // The offer goes to the rules, once a turn.
  gNeutralStatus.leaning[kSweden] = 3;
  gPhase = PHASE_MOVEMENT;
  gTradeOffers[PLAYER_GER] = 0;
  // The offer is paid for from the bank, so the supplies have to be there before the screen is
  // refreshed and the button clicked.
  BankedSupply(PLAYER_GER, 5);
  RefreshScreen(SCREEN_POLITICAL_STATUS, false);
  ClickOn(SCREEN_POLITICAL_STATUS, PoliticalTradeValue(kSweden));
  EXPECT_EQ(gTradeOffers[PLAYER_GER], 1u);
  // No refresh is called after the click, so handling the offer must itself rebuild the row as
  // disabled.
  EXPECT_EQ(RowOf(&gPoliticalNationList, PoliticalTradeValue(kSweden))->state, 4);
}

TEST_F(WarScreensTest, SortingByAColumnOrdersTheNationsAndTwiceReversesThem) {
  AddNeutral(3);
  SwitchToScreen(SCREEN_POLITICAL_STATUS, 1);
  // Both helpers look the row up again on each call, because a sort changes the list and an
  // earlier pointer or position would be out of date. They need both nations to be listed, since
  // the result is not checked for null.
  auto nameY = [](uint32_t nation) { return RowOf(&gPoliticalNationList, PoliticalNameValue(nation))->posY; };
  auto tradeY = [](uint32_t nation) { return RowOf(&gPoliticalNationList, PoliticalTradeValue(nation))->posY; };
  // By trade: the neutral (a trade button) against the dashes of the others.
  ClickOn(SCREEN_POLITICAL_STATUS, POLITICAL_SORT_TRADE);
  EXPECT_EQ(PoliticalSortColumn(), POLITICAL_SORT_TRADE);
  EXPECT_EQ(RowOf(&gPoliticalHeaderList, POLITICAL_SORT_TRADE)->state, 2);
  EXPECT_NE(RowOf(&gPoliticalHeaderList, POLITICAL_SORT_COUNTRY)->state, 2);
  // The direction of the first sort is not fixed here; the test only records it and then requires
  // the second press to turn it round.
  const bool swedenFirst = nameY(kSweden) < nameY(1);
  const int32_t nameBefore = nameY(kSweden), tradeBefore = tradeY(kSweden);
  ClickOn(SCREEN_POLITICAL_STATUS, POLITICAL_SORT_TRADE);
  EXPECT_EQ(nameY(kSweden) < nameY(1), !swedenFirst) << "the second press reverses the order";
  EXPECT_EQ(RowOf(&gPoliticalHeaderList, POLITICAL_SORT_TRADE)->state, 2);
  EXPECT_NE(nameY(kSweden), nameBefore);
  // A nation's name and trade rows are separate entries of the list. Moving by the same distance
  // shows that sorting shifts the whole band and does not tear it apart.
  EXPECT_EQ(nameY(kSweden) - nameBefore, tradeY(kSweden) - tradeBefore) << "the band's rows move together";
  // Country order: by name.
  ClickOn(SCREEN_POLITICAL_STATUS, POLITICAL_SORT_COUNTRY);
  RedrawScreens(0, 1);
  SaveScreenshot("political_status_sorted");
}

// --- political and technology events ----------------------------------------

TEST_F(WarScreensTest, TheEventsScreenListsChancesWithoutChangingTheGame) {
  AddNeutral(3);
  PoliticalEvent possible;
  possible.name = u"Sweden joins the Axis";
  possible.nation = static_cast<int32_t>(kSweden);
  // Three occurrences allowed less one that has happened gives the "[2]" in the expected line. The
  // two events with a limit of one show no such bracket.
  possible.maxOccurrences = 3;
  possible.occurrences = 1;
  possible.baseProbability = 10;
  // The chance rises by 5 for each of Germany's areas whose supply cannot
  // reach a target: Berlin reaches the Ruhr, but has no target of its own
  // in the second rule.
  DisconnectProbabilityRule cut{};
  cut.area = 1;
  cut.player = static_cast<int32_t>(PLAYER_GER);
  cut.increment = 5;
  cut.targets = {2};
  // The copy differs from the first rule only in its target, so any difference in the result comes
  // from whether that target can be reached. The first rule adds nothing and this one adds 5,
  // which makes the chance 10 + 5 = 15.
  DisconnectProbabilityRule noTarget = cut;
  noTarget.targets = {4};  // London is not Germany's: no way there
  possible.disconnectRules = {cut, noTarget};
  PoliticalEvent happened;
  happened.name = u"Italy enters the war";
  happened.nation = static_cast<int32_t>(kSweden);
  happened.maxOccurrences = 1;
  happened.occurrences = 1;
  happened.exhausted = 1;
  happened.baseProbability = 50;
  PoliticalEvent waiting;
  waiting.name = u"Finland asks for help";
  waiting.nation = static_cast<int32_t>(kSweden);
  waiting.maxOccurrences = 1;
  // The earliest year holds this event back, so it is listed in the pending colour, neither
  // possible nor happened.
  waiting.minYear = 1944;
  waiting.baseProbability = 20;
  gPoliticalEvents = {possible, happened, waiting};

  // The figures the screen brings up to date, then the whole game as it is.
  ComputeVictoryPoints();
  RecomputeAreaStatus(0);
  // The copies are compared byte by byte after the events screen has opened, so a change to any
  // field shows, not just to those the test knows of. Nothing that may rightly change the game can
  // stand between these copies and the comparison. Units and areas are stored apart from the state
  // block and need their own copies.
  auto state = std::make_unique<GameStateBlock>(gGameState);
  auto units = std::make_unique<UnitRecord[]>(UNIT_SLOTS);
  std::memcpy(units.get(), gUnits, sizeof(UnitRecord) * UNIT_SLOTS);
  auto areas = std::make_unique<AreaRecord[]>(AREA_SLOTS);
  std::memcpy(areas.get(), gAreas, sizeof(AreaRecord) * AREA_SLOTS);
  // The count and the head of the free list are checked as well, since placing a unit and deleting
  // it again could disturb them even if the records ended up the same.
  const uint32_t unitCount = gUnitCount;
  const uint32_t freeHead = gUnitFreeHead;
  // The counter is static because the hooks are plain function pointers: only lambdas without
  // captures convert to them, and those can reach a static but not an ordinary local. A static is
  // initialised once per process, so it is set to 0 again for a repeated run.
  static int32_t sent = 0;
  sent = 0;
  auto* syncUnit = gGameHooks.NetSyncUnit;
  auto* sendMove = gGameHooks.NetSendUnitMove;
  auto* sendGone = gGameHooks.NetSendUnitDestroyed;
  // The three network hooks are replaced by counters while the screens open, so even a message
  // that left no trace in the game state would be noticed.
  gGameHooks.NetSyncUnit = [](uint32_t) { ++sent; };
  gGameHooks.NetSendUnitMove = [](uint32_t, uint32_t) { ++sent; };
  gGameHooks.NetSendUnitDestroyed = [](uint32_t, int32_t) { ++sent; };

  SwitchToScreen(SCREEN_POLITICAL_STATUS, 1);
  ClickOn(SCREEN_POLITICAL_STATUS, POLITICAL_EVENTS_BUTTON);
  ASSERT_TRUE(IsScreenShown(SCREEN_POLITICAL_EVENTS));

  gGameHooks.NetSyncUnit = syncUnit;
  gGameHooks.NetSendUnitMove = sendMove;
  gGameHooks.NetSendUnitDestroyed = sendGone;
  EXPECT_EQ(sent, 0) << "nothing went to the other machines";
  EXPECT_EQ(gUnitCount, unitCount);
  EXPECT_EQ(gUnitFreeHead, freeHead);
  EXPECT_EQ(std::memcmp(units.get(), gUnits, sizeof(UnitRecord) * UNIT_SLOTS), 0) << "no unit placed or deleted";
  EXPECT_EQ(std::memcmp(areas.get(), gAreas, sizeof(AreaRecord) * AREA_SLOTS), 0);
  EXPECT_EQ(std::memcmp(state.get(), &gGameState, sizeof gGameState), 0) << "every count as it was";

  ListWidget* w = &gPoliticalEventsList;
  const ListRow* first = RowOf(w, EventLineValue(1));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(TextOf(first), u"Sweden joins the Axis [2] (10+0+5 = 15%)") << "two left; cut off adds 5";
  EXPECT_EQ(first->cells[0].textColour, EVENT_COLOUR_POSSIBLE);
  EXPECT_EQ(first->posX, 140);
  EXPECT_EQ(first->posY, 130);
  EXPECT_EQ(TextOf(w, EventLineValue(2)), u"Italy enters the war (50%)");
  EXPECT_EQ(RowOf(w, EventLineValue(2))->cells[0].textColour, EVENT_COLOUR_HAPPENED);
  EXPECT_EQ(RowOf(w, EventLineValue(3))->cells[0].textColour, EVENT_COLOUR_PENDING);
  EXPECT_EQ(RowOf(w, EventLineValue(EVENT_FIRST_BREAKTHROUGH)), nullptr) << "no technology in this mode";
  RedrawScreens(0, 1);
  SaveScreenshot("political_events");

  ClickOn(SCREEN_POLITICAL_EVENTS, EVENTS_RETURN_TO_STATUS);
  EXPECT_TRUE(IsScreenShown(SCREEN_POLITICAL_STATUS));
}

TEST_F(WarScreensTest, ALongEventTextIsCutToItsSlotAndAListFlowsIntoASecondColumn) {
  std::vector<char16_t> longName(3000, u'x');
  // The vector does not end its text by itself; the zero is needed because the writer receives
  // only a pointer.
  longName.push_back(0);
  char16_t slot[EVENT_TEXT_CHARS];
  WritePoliticalEventText(slot, {longName.data(), 2, 0, u"(10%)"});
  // The text fills the slot up to the last place, which is kept for the terminating zero.
  EXPECT_EQ(WideLength(slot), EVENT_TEXT_CHARS - 1);

  for (int k = 0; k < 60; ++k) {
    PoliticalEvent e;
    e.name = u"An event of the test number " + Number(k);
    e.maxOccurrences = 1;
    gPoliticalEvents.push_back(e);
  }
  // The screen is opened directly here, so the test picks the mode itself; on the usual way the
  // button that leads to the screen decides it.
  gPoliticalEventsMode = POLITICAL_EVENTS_POLITICAL;
  SwitchToScreen(SCREEN_POLITICAL_EVENTS, 1);
  int32_t secondColumn = 0;
  for (int32_t s = 1; s <= 60; ++s) {
    const ListRow* row = RowOf(&gPoliticalEventsList, EventLineValue(s));
    ASSERT_NE(row, nullptr) << s;
    // A line's top plus its text height must stay within 710, so the list has to break into the
    // next column before the bottom of the screen. The first column starts at 140 and the second
    // at 560.
    EXPECT_LE(row->posY + TextExtent(nullptr, 4), 710) << s;
    if (row->posX == 560) ++secondColumn;
  }
  EXPECT_GT(secondColumn, 0);
  // Opened straight away, before the political status: the return button
  // has its pictures all the same.
  int32_t x = 0, y = 0;
  EXPECT_TRUE(FindRowPoint(EVENTS_RETURN_TO_STATUS, &x, &y, FindScreen(SCREEN_POLITICAL_EVENTS), 2));
  RedrawScreens(0, 1);
  SaveScreenshot("political_events_two_columns");
}

TEST_F(WarScreensTest, TheResearchScreenOpensTheTechnologyEventsAndTheirButtonReturns) {
  gPhase = PHASE_PRODUCTION;
  // Only the second breakthrough is flagged. The first line must stay pending while its neighbour
  // counts as happened, which would show an index that is off by one.
  gEventFlags[EVENT_FIRST_BREAKTHROUGH + 1] = 1;
  ClickOn(SCREEN_GAME_BAR, BAR_RESEARCH);
  ClickOn(SCREEN_RESEARCH, RESEARCH_EVENTS_BUTTON);
  ASSERT_TRUE(IsScreenShown(SCREEN_POLITICAL_EVENTS));
  EXPECT_EQ(gPoliticalEventsMode, POLITICAL_EVENTS_TECHNOLOGY);
  ListWidget* w = &gPoliticalEventsList;
  EXPECT_EQ(TextOf(w, EventLineValue(EVENT_FIRST_BREAKTHROUGH)),
            u"German technology breakthrough in jet engines. (25%/1943)");
  EXPECT_EQ(RowOf(w, EventLineValue(EVENT_FIRST_BREAKTHROUGH))->cells[0].textColour, EVENT_COLOUR_PENDING);
  EXPECT_EQ(RowOf(w, EventLineValue(EVENT_FIRST_BREAKTHROUGH + 1))->cells[0].textColour, EVENT_COLOUR_HAPPENED);
  EXPECT_NE(RowOf(w, EventLineValue(EVENT_FIRST_BREAKTHROUGH + 7)), nullptr);
  RedrawScreens(0, 1);
  SaveScreenshot("technology_events");
  ClickOn(SCREEN_POLITICAL_EVENTS, EVENTS_RETURN_TO_RESEARCH);
  EXPECT_TRUE(IsScreenShown(SCREEN_RESEARCH));
}

// --- the end of the war --------------------------------------------------------

class VictoryTest : public WarScreensTest {
 protected:
  // One victory entry for the side: met by points as soon as it is checked.
  static void PointsVictory(uint16_t side, int32_t level) {
    gVictoryRules.count = 1;
    gVictoryRules.sides[0] = side;
    std::memset(gVictoryRules.values[0], 0, sizeof gVictoryRules.values[0]);
    gVictoryRules.values[0][0] = level;
    gVictoryRules.values[0][1] = 0;  // by points
    gVictoryRules.values[0][2] = 0;  // any total
    // Playing on after a victory sets this option to 1, which stops the automatic check. It is
    // cleared here, with the flag below, so that a test can have a second victory found after
    // continuing from the first.
    gPlayers[PLAYER_NONE].words[OPTION_NO_AUTO_VICTORY] = 0;
    gPointsVictoryReached = false;
  }
  // The Western Allies end their turn: the phase machine checks for victory.
  static void EndWesternAlliedTurn() {
    // The phase is set just before the step that passes play on, and UpdateGamePhase is called
    // once, so the victory check is reached without playing the turn.
    gCurrentPlayer = PLAYER_UN;
    gPhase = PHASE_NEXT_PLAYER;
    UpdateGamePhase();
  }
};

TEST_F(VictoryTest, AVictoryShowsItsScreenAndContinuingLeadsOn) {
  PointsVictory(2, 3);
  // The preference changes the Allied backdrop, so it is fixed before the victory opens the
  // screen.
  gPrefs.words[PREF_BRITISH_GRAPHICS] = 0;
  EndWesternAlliedTurn();
  Frames(2);
  ASSERT_TRUE(IsScreenShown(SCREEN_VICTORY));
  EXPECT_EQ(gPhase, PHASE_GAME_OVER);
  EXPECT_EQ(gWinningSide, 2u);
  EXPECT_EQ(gVictoryBackdropCode, 11) << "the Allied backdrop without British Graphics";
  EXPECT_EQ(TextOf(&gVictoryList, VICTORY_HEADLINE), u"WAR ENDS - ALLIED DECISIVE VICTORY");
  RedrawScreens(0, 1);
  SaveScreenshot("victory_allied");

  // The answer must be waiting before the click, because the question is asked while the click is
  // being handled. gQuestions keeps the texts that were asked.
  gAnswers = {YES_NO_YES};
  ClickOn(SCREEN_VICTORY, EXIT_BUTTON_VALUE);
  ASSERT_EQ(gQuestions.size(), 1u);
  EXPECT_EQ(gQuestions[0], u"Continue the game");
  EXPECT_FALSE(IsScreenShown(SCREEN_VICTORY));
  EXPECT_TRUE(IsScreenShown(SCREEN_MAP));
  EXPECT_EQ(gGameContinued, 1u);
  EXPECT_EQ(gPhase, PHASE_NEXT_PLAYER) << "play goes on where the victory was found";
  // The next step of the phase machine moves on to the next turn.
  UpdateGamePhase();
  Frames(2);
  EXPECT_FALSE(IsScreenShown(SCREEN_VICTORY));
  EXPECT_EQ(gPhase, PHASE_TURN_START);
}

TEST_F(VictoryTest, FromTheMapTheBarsExitOffersToPlayOnAndOtherwiseTheScreenLeadsToTheMainMenu) {
  PointsVictory(1, 1);
  EndWesternAlliedTurn();
  Frames(2);
  ASSERT_TRUE(IsScreenShown(SCREEN_VICTORY));
  EXPECT_EQ(gVictoryBackdropCode, 1);
  EXPECT_EQ(TextOf(&gVictoryList, VICTORY_HEADLINE), u"WAR ENDS - AXIS MARGINAL VICTORY");

  ClickOn(SCREEN_VICTORY, VICTORY_VIEW_MAP);
  EXPECT_FALSE(IsScreenShown(SCREEN_VICTORY));
  EXPECT_TRUE(IsScreenShown(SCREEN_MAP));
  EXPECT_EQ(gPhase, PHASE_GAME_OVER) << "looking at the map plays nothing";
  // The bar's exit asks to play on first.
  gAnswers = {YES_NO_YES};
  ConfirmExitToMainMenu(0);
  ASSERT_FALSE(gQuestions.empty());
  EXPECT_EQ(gQuestions[0], u"Continue the game");
  EXPECT_EQ(gPhase, PHASE_NEXT_PLAYER);
  EXPECT_EQ(PlayerOptionWord(PLAYER_NONE, OPTION_NO_AUTO_VICTORY), 1);
  EXPECT_FALSE(IsScreenShown(SCREEN_MAIN_MENU));

  // A draw: its own pictures, and declining to play on leaves for the menu.
  gVictoryRules.values[0][0] = 0;
  // Level 0 makes the outcome a draw even though the entry names side 1, which is why the picture
  // side below is expected to be 0. The call also undoes the option set by playing on, so that the
  // check can find an end to the war again.
  PointsVictory(1, 0);
  gQuestions.clear();
  EndWesternAlliedTurn();
  Frames(2);
  ASSERT_TRUE(IsScreenShown(SCREEN_VICTORY));
  EXPECT_EQ(gVictoryBackdropCode, 10);
  EXPECT_EQ(gVictoryPictureSide, 0u);
  // The blank at the end belongs to the headline as the screen writes it.
  EXPECT_EQ(TextOf(&gVictoryList, VICTORY_HEADLINE), u"WAR ENDS - IN A DRAW ");
  RedrawScreens(0, 1);
  SaveScreenshot("victory_draw");
  gAnswers = {YES_NO_NO};
  ClickOn(SCREEN_VICTORY, EXIT_BUTTON_VALUE);
  EXPECT_TRUE(IsScreenShown(SCREEN_MAIN_MENU));
  EXPECT_FALSE(IsScreenShown(SCREEN_VICTORY));
  EXPECT_FALSE(IsScreenShown(SCREEN_MAP));
  EXPECT_FALSE(IsScreenShown(SCREEN_GAME_BAR));
}

TEST_F(VictoryTest, AfterThePostWarGameStartedTheSovietSideHeadsTheScores) {
  // The victory is written into the state and the screen opened without the phase machine. A win
  // for side 1 is otherwise headed as an Axis victory; with this entry set the winner becomes
  // PLAYER_SOV, in the headline too.
  gAllyList[PLAYER_SOV] = 1;
  gWinningSide = 1;
  gVictoryLevel = 7;
  gPhase = PHASE_PBEM_HANDOVER;
  SwitchToScreen(SCREEN_VICTORY, 1);
  EXPECT_EQ(gVictoryLevel, 3u) << "a level above 3 is stored as 3";
  EXPECT_EQ(VictoryWinner(), PLAYER_SOV);
  EXPECT_EQ(gVictoryBackdropCode, 3);
  EXPECT_EQ(TextOf(&gVictoryList, VICTORY_HEADLINE), u"WAR ENDS - SOVIET DECISIVE VICTORY");
  RedrawScreens(0, 1);
  SaveScreenshot("victory_post_war");
  // Viewing another side's turn, leaving asks nothing.
  gPointsVictoryReached = true;
  ClickOn(SCREEN_VICTORY, EXIT_BUTTON_VALUE);
  EXPECT_TRUE(gQuestions.empty());
  EXPECT_TRUE(IsScreenShown(SCREEN_MAIN_MENU));
}

}  // namespace
