/*
 * Checks how the interface registers its screens, switches between main screens, and produces
 * hover help, chat lines, the busy state and scroll bar pictures. The tests work on shared global
 * tables: a screen is open while its layer is above 0, help goes in through SetHelpText and comes
 * out in gHoverMainText once the mouse moves and frames are pumped, and chat text lands in
 * gChatLog. HelpTextTest lays a list over the whole main menu so that the mouse has rows to meet.
 * Because the globals outlive a test, several tests put back what they changed.
 */
#include "ui/frame/interface_frame.h"

#include <gtest/gtest.h>

#include <string>

#include "game/startup/game_data.h"
#include "game/state/hooks.h"
#include "game/startup/rule_conditions.h"
#include "platform/clock.h"
#include "game/records/unit_slots.h"
#include "rules/turn/main_loop.h"
#include "ui/network/chat_window.h"
#include "rules/turn/message_log.h"
#include "rules/turn/startup.h"
#include "tests/ui/ui_fixture.h"
#include "ui/screens/research_screen.h"

namespace {

TEST_F(UiTest, ScreensTakeTheirSlotsLayersFlagsAndFrameCallbacks) {
  const std::vector<int32_t>& order = GameScreenOrder();
  ASSERT_EQ(order.size(), 45u);
  // Slots count from 1, so the id at order[0] must be found in slot 1 and the last of the 45 in
  // slot 45. The two text input screens then follow in 46 and 47.
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(FindScreen(order[i]), static_cast<int32_t>(i) + 1) << order[i];
  EXPECT_EQ(FindScreen(SCREEN_TEXT_INPUT), 46);
  EXPECT_EQ(FindScreen(SCREEN_TEXT_INPUT_2), 47);
  // Ids and slots are separate numberings: slot 45 is taken, yet no screen has 45 as its id, and
  // an unknown id gives -1.
  EXPECT_EQ(FindScreen(45), -1);
  EXPECT_EQ(FindScreen(SCREEN_MOVE_MODE), 12) << "25 registers right after the unit boxes";

  const ScreenRecord* popup = ScreenAt(FindScreen(SCREEN_MESSAGE_POPUP));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->defaultLayer, 1990);
  EXPECT_EQ(popup->flags, 4u);
  EXPECT_EQ(popup->OnDraw, &PaintMessagePopup);
  EXPECT_EQ(popup->OnOpen, &BuildMessagePopup);
  EXPECT_EQ(popup->OnClose, &CloseScreenDefault);
  EXPECT_EQ(popup->OnMouseOver, &ShowHoverHelp);

  const ScreenRecord* yesNo = ScreenAt(FindScreen(SCREEN_YES_NO));
  ASSERT_NE(yesNo, nullptr);
  EXPECT_EQ(yesNo->defaultLayer, 1010);
  EXPECT_EQ(yesNo->flags, 1u);
  EXPECT_EQ(yesNo->OnDraw, &PaintYesNoPopup);
  EXPECT_EQ(yesNo->OnOpen, &BuildYesNoPopup);

  struct Shared {
    int32_t id;
    ScreenMouseFn over;
    ScreenNotifyFn close;
  } shared[] = {
      {SCREEN_MAIN_MENU, ShowHoverHelp, CloseScreenDefault},
      {SCREEN_RESEARCH, PassMouseMove, CloseResearchScreen},
      {SCREEN_PREFERENCES, PassMouseMove, CloseScreenDefault},
      {SCREEN_SAVE, ShowHoverHelp, CloseScreenDefault},
      {SCREEN_CHAT, ShowHoverHelp, CloseChatWindow},
  };
  for (const Shared& s : shared) {
    const ScreenRecord* r = ScreenAt(FindScreen(s.id));
    ASSERT_NE(r, nullptr) << s.id;
    EXPECT_EQ(r->OnMouseOver, s.over) << s.id;
    EXPECT_EQ(r->OnClose, s.close) << s.id;
  }
  EXPECT_EQ(ScreenAt(FindScreen(SCREEN_DEBUG_OVERLAY))->OnMouseButton, &ClickDebugOverlay);
}

TEST_F(UiTest, SwitchingOpensOneMainScreenAndClosesTheOthers) {
  // The lambda below captures nothing, so what it records has to live in a static. It is set to 0
  // again because a static keeps its value if the test is repeated in one process.
  static uint32_t invalidated = 0;
  invalidated = 0;
  gGameHooks.InvalidateUnitPath = [](uint32_t unit) { invalidated = unit; };
  // The screens in before are opened first, then id is switched to; shown must end above layer 0
  // and hidden at exactly 0. With held set, unit 77 is in hand, and invalidated is the unit the
  // hook must receive, 0 meaning that it was not told of one.
  struct Case {
    const char* name;
    std::vector<int32_t> before;
    int32_t id;
    bool held;
    std::vector<int32_t> shown;
    std::vector<int32_t> hidden;
    uint32_t invalidated;
  } cases[] = {
      {"production closes the others", {16, 17, 21}, 15, true, {15}, {16, 17, 21}, 77},
      {"lend-lease leaves them up", {16, 21}, 29, false, {29, 16, 21}, {}, 0},
      {"the map opens the second view and keeps the unit", {15, 19}, 2, true, {2, 3}, {15, 19}, 0},
      {"research closing takes its allocation pop-up", {16, 33}, 24, false, {24}, {16, 33}, 0},
      {"no screen: nothing opens or closes", {16}, 0, false, {16}, {}, 0},
  };
  // The lend-lease pop-up stays up only for a side that banks its supplies.
  gPlayers[gCurrentPlayer].words[OPTION_ADVANCED_SUPPLY] = 1;
  for (const Case& c : cases) {
    // Takes down whatever the previous case left open, so that each case starts from its own
    // before list alone.
    for (int32_t id = 1; id < GAME_SCREEN_IDS; ++id) {
      if (GetScreenLayerById(id) > 0) SetScreenLayerById(id, 0);
    }
    for (int32_t id : c.before) ShowScreen(id);
    gSelection.heldUnit = c.held ? 77 : 0;
    gSelection.heldArea = 0;
    invalidated = 0;
    // Planted so that the check for an empty hover text proves the switch cleared it; otherwise it
    // could pass on a text that was never set.
    WideCopyN(gHoverMainText, HOVER_TEXT_CHARACTERS, u"tip");
    SwitchToScreen(c.id, 0);
    for (int32_t id : c.shown) EXPECT_GT(GetScreenLayerById(id), 0) << c.name << " " << id;
    for (int32_t id : c.hidden) EXPECT_EQ(GetScreenLayerById(id), 0) << c.name << " " << id;
    EXPECT_EQ(invalidated, c.invalidated) << c.name;
    // Switching to the map (id 2) keeps unit 77 in hand and leaves its path alone. The production
    // case starts with the same unit, but ends with 0 in hand and the hook called with 77.
    EXPECT_EQ(gSelection.heldUnit, c.id == 2 && c.held ? 77u : 0u) << c.name;
    EXPECT_EQ(gHoverMainText[0], 0) << c.name;
  }
  gSelection.heldUnit = 0;
  gPlayers[gCurrentPlayer].words[OPTION_ADVANCED_SUPPLY] = 0;
  ResetGameHooks();
}

TEST_F(UiTest, SwitchingStopsTheReplayExceptForTheMapAndBattleInformationOverTheReport) {
  static int32_t stops = 0;
  stops = 0;
  gUiHooks.StopReplayPlayback = [] { ++stops; };
  SwitchToScreen(SCREEN_MAP, 0);
  EXPECT_EQ(stops, 0);
  // With the combat report up, battle information must leave the replay running. The same switch
  // is made again once the report's layer is 0, and then the count goes from 0 to 1.
  ShowScreen(SCREEN_COMBAT_REPORT);
  SwitchToScreen(SCREEN_BATTLE_INFO, 0);
  EXPECT_EQ(stops, 0);
  SetScreenLayerById(SCREEN_COMBAT_REPORT, 0);
  SwitchToScreen(SCREEN_BATTLE_INFO, 0);
  EXPECT_EQ(stops, 1);
}

// --- help texts ---

class HelpTextTest : public UiTest {
 protected:
  // The menu is put at 0,0 and both it and the list span the window, so row positions and injected
  // mouse positions are in the same coordinates. menu_ holds the slot found for the screen, not
  // its id, and the help text functions take that slot.
  void SetUp() override {
    UiTest::SetUp();
    menu_ = FindScreen(SCREEN_MAIN_MENU);
    SetScreenPosition(SCREEN_MAIN_MENU, 0, 0);
    SetScreenSize(SCREEN_MAIN_MENU, kUiWidth, kUiHeight);
    ASSERT_TRUE(CreateListWidget(&list_, 10));
    SetListScreen(&list_, menu_);
    SetListRect(&list_, Rect{0, 0, kUiWidth, kUiHeight});
  }
  // The list goes first, while the interface it was made under is still up.
  void TearDown() override {
    DestroyListWidget(&list_);
    UiTest::TearDown();
  }
  // Adds a selectable row at x,y. The value is what a help text is filed under, and the key stored
  // as row data is what the label in brackets is made from.
  void Row(int32_t value, int32_t key, int32_t x, int32_t y) {
    SetRowColours(&list_, GetCurrentRow(&list_), x, y);
    AddTextCell(&list_, u"%s", u"Row");
    SetCurrentRowFlags(&list_, ROW_HAS_TEXT | ROW_SELECTABLE);
    SetCurrentRowValue(&list_, value);
    SetCurrentRowData(&list_, key);
  }
  ListWidget list_;
  int32_t menu_ = 0;
};

TEST_F(HelpTextTest, KeyLabelsFollowTheRowsKeyCode) {
  struct Case {
    // Codes 1 to 26 are control letters, shown as the letter 64 higher: 1 gives ^A and 26 gives
    // ^Z. Function keys are the Windows virtual key times 256, so F1 is 112 * 256 = 28672 and F10
    // is 121 * 256 = 30976. The codes 27 and 123, just past the control and small letters, get no
    // label, and neither does 0.
    int32_t key;
    const char16_t* text;
  } cases[] = {
      {'q', u"Quit [q]"}, {1, u"Quit [^A]"}, {26, u"Quit [^Z]"}, {30976, u"Quit [F10]"}, {28672, u"Quit [F1]"},
      {27, u"Quit"},      {0, u"Quit"},      {123, u"Quit"},
  };
  int32_t value = 10;
  for (const Case& c : cases) {
    Row(value, c.key, 10, 10 + value);
    ASSERT_GE(SetHelpText(menu_, value, u"%s", u"Quit"), 0);
    char16_t text[HOVER_TEXT_CHARACTERS];
    char16_t second[HOVER_TEXT_CHARACTERS];
    ASSERT_NE(FindHelpText(menu_, value, text, second), nullptr);
    EXPECT_EQ(std::u16string(text), c.text) << c.key;
    ++value;
  }
}

TEST_F(HelpTextTest, EntriesAreReplacedInPlaceAndClearedSlotsAreNotReused) {
  EXPECT_EQ(SetHelpText(menu_, 1, u"one"), 0);
  EXPECT_EQ(SetHelpText(menu_, 2, u"two"), 1);
  EXPECT_EQ(SetHelpText(menu_, 3, u"three"), 2);
  EXPECT_EQ(SetHelpText(menu_, 1, u"uno"), 0) << "same screen and row: replaced";
  // Row value 0 and an empty text are both refused with -1, and neither uses up an entry, so the
  // count stays at 3.
  EXPECT_EQ(SetHelpText(menu_, 0, u"none"), -1);
  EXPECT_EQ(SetHelpText(menu_, 4, u""), -1);
  EXPECT_EQ(gHelpTexts.count, 3);
  ClearHelpTexts(menu_, 2);
  EXPECT_EQ(gHelpTexts.count, 3) << "a cleared entry in the middle stays";
  EXPECT_EQ(SetHelpText(menu_, 5, u"five"), 3) << "appended, not put in the free entry";
  // Entries 0 to 3 now hold rows 1, a free one, 3 and 5. Clearing 5 and then 3 frees the tail, and
  // the count also passes entry 1, freed earlier, to end at 1.
  ClearHelpTexts(menu_, 5);
  ClearHelpTexts(menu_, 3);
  EXPECT_EQ(gHelpTexts.count, 1) << "the count drops past the free entries at the end";
  char16_t text[HOVER_TEXT_CHARACTERS];
  ASSERT_NE(FindHelpText(menu_, 1, text, nullptr), nullptr);
  EXPECT_EQ(std::u16string(text), u"uno");
  // Closing a screen through the default handler also drops its help texts, so none is left behind
  // for a screen that is down.
  CloseScreenDefault(menu_);
  EXPECT_EQ(gHelpTexts.count, 0);
  EXPECT_EQ(FindHelpText(menu_, 1, text, nullptr), nullptr);

  std::u16string huge(2100, u'x');
  EXPECT_EQ(SetHelpText(menu_, 9, u"%s", huge.c_str()), -1) << "2048 characters or more";
}

TEST_F(HelpTextTest, HoverOverARowShowsItsTextAndLeavingClearsIt) {
  gPrefs.words[16] = 0;  // no pop-up delay
  Row(7, 'q', 100, 100);
  // The leading @77@ is a mark inside the text and must not reach the player; the label for q is
  // added at the end.
  SetHelpText(menu_, 7, u"@77@Quit the game");
  ShowScreen(SCREEN_MAIN_MENU);
  ASSERT_TRUE(PlatformInjectMouseMove(105, 103));
  for (int i = 0; i < 3; ++i) PumpFrame(0);
  EXPECT_EQ(std::u16string(gHoverMainText), u"Quit the game [q]");
  // The tip stands 20 pixels right of and below the mouse: 105 + 20 = 125 and 103 + 20 = 123.
  EXPECT_EQ(gHoverX, 125);
  EXPECT_EQ(gHoverY, 123);
  ASSERT_TRUE(PlatformInjectMouseMove(400, 400));
  for (int i = 0; i < 3; ++i) PumpFrame(0);
  EXPECT_EQ(gHoverMainText[0], 0);
}

TEST_F(HelpTextTest, ALiveSecondTextReplacesTheHelpAfterItsDelaysAndStays) {
  gPrefs.words[16] = 30;  // pop-up delay
  const uint32_t savedExtra = gLiveTextExtraTime;
  gLiveTextExtraTime = 30;
  gLiveTextList.entries.push_back(KeyedText{{SCREEN_MAIN_MENU, 7, 1}, u"More about quitting"});
  gLiveTextList.count = static_cast<int32_t>(gLiveTextList.entries.size());
  Row(7, 0, 100, 100);
  SetHelpText(menu_, 7, u"Quit");
  ShowScreen(SCREEN_MAIN_MENU);
  // The delays run from the mouse's arrival, so a slow first frame cannot
  // shorten what is measured.
  const uint32_t moved = PlatformMilliseconds();
  ASSERT_TRUE(PlatformInjectMouseMove(105, 103));
  PumpFrame(0);
  EXPECT_EQ(std::u16string(gHoverMainText), u"Quit");
  EXPECT_NE(gHoverShowTime, 0u) << "shown after the pop-up delay";
  while (std::u16string(gHoverMainText) == u"Quit" && PlatformMilliseconds() - moved < 2000) PumpFrame(0);
  EXPECT_EQ(std::u16string(gHoverMainText), u"More about quitting");
  // The two delays of 30 add up to 60, and the bound asks for slightly less than that sum.
  EXPECT_GE(PlatformMilliseconds() - moved, 50u);
  ASSERT_TRUE(PlatformInjectMouseMove(107, 104));
  for (int i = 0; i < 3; ++i) PumpFrame(0);
  EXPECT_EQ(std::u16string(gHoverMainText), u"More about quitting") << "moving over the same control keeps it";
  gLiveTextList.entries.clear();
  gLiveTextList.count = 0;
  gLiveTextExtraTime = savedExtra;
}

TEST_F(UiTest, ChatLinesKeepTheSenderAndScrollWhenFull) {
  for (auto& line : gChatLog) line[0] = 0;
  AddChatLine(u"Anna", u"hello");
  EXPECT_EQ(std::u16string(gChatLog[0]), u"Anna->hello");
  // Without a sender the line is the text alone, with no arrow. The %d has to come out unchanged,
  // which shows that the text is not used as a format.
  AddChatLine(nullptr, u"%d not a format");
  EXPECT_EQ(std::u16string(gChatLog[1]), u"%d not a format");
  // Bo, the arrow and 126 characters make 130, over the limit of 128, so the text is dropped whole
  // and not cut short.
  std::u16string longText(126, u't');
  AddChatLine(u"Bo", longText.c_str());
  EXPECT_EQ(std::u16string(gChatLog[2]), u"Bo") << "sender and text would reach 128 characters";
  for (int i = 3; i < CHAT_LINES; ++i) AddChatLine(u"x", nullptr);
  AddChatLine(u"last", u"line");
  EXPECT_EQ(std::u16string(gChatLog[0]), u"%d not a format") << "lines moved up by one";
  EXPECT_EQ(std::u16string(gChatLog[CHAT_LINES - 1]), u"last->line");
  for (auto& line : gChatLog) line[0] = 0;
}

TEST_F(UiTest, BusyWhileAModalScreenIsUp) {
  gPumpCaller = 0;
  EXPECT_FALSE(IsInterfaceBusy());
  for (int32_t id : {SCREEN_YES_NO, SCREEN_EVENT_POPUP, SCREEN_SAVE, SCREEN_MAIN_MENU, SCREEN_COMBAT_REPORT}) {
    if (id == SCREEN_EVENT_POPUP) AddMessage(u"Warsaw has fallen");  // an empty pop-up does not open
    ShowScreen(id);
    EXPECT_TRUE(IsInterfaceBusy()) << id;
    SetScreenLayerById(id, 0);
  }
  // No modal screen is up any more, so a pump caller other than 0 is enough by itself to make the
  // interface busy.
  gPumpCaller = 5;
  EXPECT_TRUE(IsInterfaceBusy());
  gPumpCaller = 0;
}

}  // namespace

namespace {

TEST_F(UiTest, ScrollBarPicturesComeFromTheSmallScrollerSet) {
  ListWidget list;
  ASSERT_TRUE(CreateListWidget(&list, 4));
  SetWidgetFrame(1000, 180, 1019, 730, &list, 50, 0);
  EXPECT_EQ(list.barPictures.track, 0) << "without the pictures the widget gets an empty set";
  const int32_t first = Solid("up.tga", kRed, 19, 17, 58011);
  Solid("down.tga", kGreen, 19, 17, 58012);
  Solid("thumb.tga", kBlue, 19, 30, 58013);
  Solid("track.tga", kWhite, 19, 8, 58014);
  // The left edge is worked out from the arrow picture, 1019 - 19 = 1000, so the pictures have to
  // be loaded before this call.
  SetWidgetFrame(-1, 180, 1019, 730, &list, 50, 0);
  EXPECT_EQ(list.barPictures.upArrow, first);
  EXPECT_EQ(list.barPictures.downArrow, first + 1);
  EXPECT_EQ(list.barPictures.thumb, first + 2);
  EXPECT_EQ(list.barPictures.track, first + 3);
  EXPECT_EQ(list.barPictures.fixedBar.left, 1000) << "a negative left is the right edge less the arrow's width";
  EXPECT_EQ(list.barPictures.fixedBar.bottom, 730);
  EXPECT_EQ(list.barPictures.snapStep, 50);
  DestroyListWidget(&list);
}

}  // namespace
