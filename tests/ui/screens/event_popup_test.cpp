// The event pop-up through the real window: the waiting messages as rows
// with their pictures, wrapped text, closing by button or any key (which
// empties the message list), the keep button and a zero message delay.

#include "ui/screens/event_popup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/list_widget.h"
#include "engine/screens.h"
#include "platform/clock.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "tests/ui/ui_fixture.h"
#include "ui/frame/message_popup.h"

namespace {

// Checks how the pop-up turns the waiting messages into rows, when it closes and how long it
// stays. A test queues texts with AddMessage, opens the screen with Open or lets the frame pump do
// so, and then reads the rows, the screen's layer or the close time in gScreenTimers. Closing
// empties the shared message list, whether it comes from the exit button, a key, the elapsed delay
// or an opening with nothing to show. The list and the delay preference are globals, so SetUp
// starts each test with no messages and a delay of 5000.
class EventPopupTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(LayoutScreens());
    ButtonPictures();
    ClearMessages();
    gPrefs.words[PREF_MESSAGE_DELAY] = 5000;
  }
  void TearDown() override {
    // The screen goes down first, while its list still exists; only then are the messages and the
    // pop-up's own state cleared.
    if (Shown()) SetScreenLayerById(SCREEN_EVENT_POPUP, 0);
    ClearMessages();
    ResetEventPopup();
    UiTest::TearDown();
  }

  static bool Shown() { return GetScreenLayerById(SCREEN_EVENT_POPUP) > 0; }

  // Does not check that the pop-up is up, because some tests expect it to be closed again by the
  // time this returns.
  void Open() {
    ShowScreen(SCREEN_EVENT_POPUP);
    RedrawScreens(0, 1);
  }

  // The rows that carry text, top to bottom, with their heights.
  struct TextRow {
    std::u16string text;
    // The row's position in the list; a row's height is the difference between two neighbouring
    // tops.
    int32_t top;
    // Counts the cells with a non-zero picture number.
    int32_t pictures;
  };
  // Keeps the rows with value 0. The exit and keep buttons carry values of their own and drop out,
  // so an index here is not the row's index in the list.
  static std::vector<TextRow> TextRows() {
    std::vector<TextRow> rows;
    for (int32_t i = 0; i < GetListRowCount(&gEventPopupList); ++i) {
      const ListRow* r = GetListRow(&gEventPopupList, i);
      if (r == nullptr || r->value != 0) continue;
      TextRow row{u"", r->posY, 0};
      for (int32_t c = 0; c < r->cellCount; ++c) {
        if (r->cells[c].text != nullptr) row.text += r->cells[c].text;
        if (r->cells[c].picture != 0) ++row.pictures;
      }
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(EventPopupTest, MessagesAreShownAsRowsAndClosingEmptiesTheList) {
  const int32_t flag = Solid("flag.tga", kRed, 40, 20);
  const int32_t tall = Solid("tall.tga", kGreen, 30, 100);
  AddMessage(u"Warsaw has fallen");
  const int32_t pictured = AddMessage(u"Paris taken");
  // Values 0 and 1 of a message hold its two picture numbers, which become two picture cells in
  // its row.
  SetMessageValue(pictured, 0, static_cast<uint32_t>(flag));
  SetMessageValue(pictured, 1, static_cast<uint32_t>(tall));
  AddMessage(u"Nothing else");
  Open();
  ASSERT_TRUE(Shown());
  SaveScreenshot("event_popup");

  const std::vector<TextRow> rows = TextRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].text, u"Warsaw has fallen");
  EXPECT_EQ(rows[1].text, u"Paris taken");
  EXPECT_EQ(rows[1].pictures, 2);
  EXPECT_EQ(rows[2].text, u"Nothing else");
  EXPECT_EQ(rows[2].top - rows[1].top, 50) << "a row with pictures is 50 high";
  EXPECT_EQ(rows[1].top - rows[0].top, 50) << "and so is the plain row before it";
  // The tall picture is scaled into the row.
  const ListRow* r = GetListRow(&gEventPopupList, 3);
  ASSERT_NE(r, nullptr);
  // The picture is 100 high and the row 50, a ratio of 2 that is stored as 2000.
  EXPECT_EQ(r->cells[1].scale, 2000);

  int32_t x = 0, y = 0;
  ASSERT_TRUE(FindRowPoint(EXIT_BUTTON_VALUE, &x, &y));
  Click(x, y);
  // The click is carried on by hand: an input frame first, then the mouse dispatch that lets the
  // screen act on it. The key test does the same with DispatchKeys.
  RunInputFrame(0, 1);
  DispatchMouse(0, 1);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(gMessageList.count, 0) << "a closed pop-up empties the message list";
}

TEST_F(EventPopupTest, AnyKeyClosesItAndTheKeepButtonHoldsIt) {
  AddMessage(u"The Soviet Union declares war");
  Open();
  ASSERT_TRUE(Shown());
  const uint32_t closes = gScreenTimers.eventPopupCloseTime;
  // Of the delay of 5000, a second is allowed for opening and drawing.
  EXPECT_GE(closes - PlatformMilliseconds(), 4000u);
  int32_t x = 0, y = 0;
  ASSERT_TRUE(FindRowPoint(1, &x, &y));
  Click(x, y);
  RunInputFrame(0, 1);
  DispatchMouse(0, 1);
  // An hour is 3600000 milliseconds; asking for 3000000 leaves ten minutes of slack.
  EXPECT_GE(gScreenTimers.eventPopupCloseTime - PlatformMilliseconds(), 3000000u) << "kept for an hour";
  EXPECT_TRUE(Shown());

  // Keeping the pop-up only moves its close time, so a key still closes it. Q has no meaning of
  // its own here.
  TypeKey('Q', u"q");
  RunInputFrame(0, 1);
  DispatchKeys();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(gMessageList.count, 0);
}

TEST_F(EventPopupTest, ALongMessageWrapsIntoRowsAndAZeroDelayNeverShowsIt) {
  std::u16string text;
  // Sixty times five characters makes 300, too many for one row.
  for (int i = 0; i < 60; ++i) text += u"word ";
  AddMessage(text.c_str());
  Open();
  const std::vector<TextRow> rows = TextRows();
  ASSERT_GT(rows.size(), 1u) << "the text is wrapped";
  std::u16string joined;
  for (const TextRow& row : rows) joined += row.text + u" ";
  // Each word holds exactly one w, so the count finds a word lost at a row break as well as one
  // shown twice.
  EXPECT_EQ(std::count(joined.begin(), joined.end(), u'w'), 60) << "no word lost";
  SetScreenLayerById(SCREEN_EVENT_POPUP, 0);

  // No input or pump call follows the next Open, so with a delay of 0 the pop-up has to close
  // within the opening itself.
  gPrefs.words[PREF_MESSAGE_DELAY] = 0;
  AddMessage(u"unseen");
  Open();
  EXPECT_FALSE(Shown());
  EXPECT_EQ(gMessageList.count, 0) << "its closing still empties the list";
}

TEST_F(EventPopupTest, OnlyBlankMessagesShowNoEmptyPopup) {
  AddMessage(u"");
  // A lone tilde between spaces counts as blank, just as the empty text does.
  AddMessage(u" ~ ");
  Open();
  EXPECT_FALSE(Shown()) << "nothing to read";
  EXPECT_EQ(gMessageList.count, 0) << "and the blank messages are gone, so it does not open again";

  AddMessage(u"");
  AddMessage(u"Warsaw has fallen");
  Open();
  EXPECT_TRUE(Shown()) << "a message with text is shown";
}

TEST_F(EventPopupTest, TheFramePumpClosesItWhenTheDelayHasPassed) {
  gPrefs.words[PREF_MESSAGE_DELAY] = 100;
  AddMessage(u"Rome is taken");
  standInPump_(0);  // the pump opens it for the waiting message
  ASSERT_TRUE(Shown());
  // The wait ends after five seconds at the latest, so a pop-up that stays up fails the check
  // below and does not hang the run.
  const uint32_t start = PlatformMilliseconds();
  while (Shown() && PlatformMilliseconds() - start < 5000) standInPump_(0);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(gMessageList.count, 0);
}

// A person's long list stays up long enough to be read, a short one for the
// player's delay: twenty lines are not gone after two seconds. A computer
// player's list, and one shown at a play-by-e-mail hand-over, keep the delay.
TEST_F(EventPopupTest, APersonsLongListStaysUpLongEnoughToRead) {
  // Both bounds are milliseconds left just after opening. With a delay of 2000, twenty lines must
  // get at least 20000, and 200 lines stop at READING_MAX_MS. The same twenty lines stay near 2000
  // for a computer player or at a hand-over.
  struct Case {
    int32_t lines;
    int32_t delay;
    uint32_t computer;
    uint32_t phase;
    uint32_t atLeast;
    uint32_t atMost;
  } cases[] = {
      {1, 2000, 0, PHASE_MOVEMENT, 2000, READING_BASE_MS + READING_PER_LINE_MS + 100},
      {20, 2000, 0, PHASE_MOVEMENT, 20000, READING_MAX_MS + 100},
      {20, 90000, 0, PHASE_MOVEMENT, 90000, 90100},  // a longer delay of the player's own is kept
      {200, 2000, 0, PHASE_MOVEMENT, READING_MAX_MS, READING_MAX_MS + 100},
      {20, 2000, 1, PHASE_MOVEMENT, 1900, 2100},
      {20, 2000, 0, PHASE_PBEM_HANDOVER, 1900, 2100},
  };
  // Both are globals that outlive the test, so they are put back after the last case.
  const uint32_t player = gCurrentPlayer, phase = gPhase;
  gCurrentPlayer = PLAYER_GER;
  for (const Case& c : cases) {
    // Starts each case from an empty list, so that the number of lines is exactly the case's own.
    ClearMessages();
    gPrefs.words[PREF_MESSAGE_DELAY] = static_cast<uint32_t>(c.delay);
    gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = c.computer;
    gPhase = c.phase;
    for (int32_t i = 0; i < c.lines; ++i) AddMessage(u"Warsaw is taken");
    Open();
    ASSERT_TRUE(Shown());
    const uint32_t left = gScreenTimers.eventPopupCloseTime - PlatformMilliseconds();
    // The 50 makes up for the time that passes between the opening and this reading. The upper
    // bound needs no such help, as the time left only shrinks.
    EXPECT_GE(left + 50, c.atLeast) << c.lines << " lines";
    EXPECT_LE(left, c.atMost) << c.lines << " lines";
    SetScreenLayerById(SCREEN_EVENT_POPUP, 0);
  }
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 0;
  gCurrentPlayer = player;
  gPhase = phase;
}

}  // namespace
