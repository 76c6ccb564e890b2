/*
 * Covers two message stores: the log, which holds 400 lines and drops its oldest when full, and
 * the message list, which grows as needed and keeps a copy of each text with numeric values beside
 * it. The fixture clears the game tables and the messages before each test, so indexes and counts
 * start at 0. The tests add through the store's functions and then read the globals to see what
 * was kept.
 */
#include "rules/turn/message_log.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/game_fixture.h"
#include "engine/printf.h"
#include "game/records/records.h"

namespace {

std::u16string Line(int i) { return std::u16string(gMessageLog.lines[i]); }

class MessageLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGameTables();
    ClearMessages();
  }
  void TearDown() override { ClearMessages(); }
};

TEST_F(MessageLogTest, FullLogDropsItsOldestLine) {
  char16_t text[64];
  for (int i = 1; i <= 401; ++i) {
    FormatN(64, text, u"line %d", i);
    AddLogLine(text);
    EXPECT_EQ(gMessageLog.count, i <= 400 ? i : 400);
  }
  EXPECT_EQ(Line(0), u"line 2");
  EXPECT_EQ(Line(398), u"line 400");
  EXPECT_EQ(Line(399), u"line 401");
}

TEST_F(MessageLogTest, LongLinesKeepTheirFirst79Characters) {
  const std::u16string hundred(100, u'x');
  AddLogLine(hundred.c_str());
  AddLogLine(nullptr);
  EXPECT_EQ(Line(0), std::u16string(79, u'x'));
  EXPECT_EQ(Line(1), u"");
  EXPECT_EQ(gMessageLog.count, 2);
}

TEST_F(MessageLogTest, LogFromOutsideIsBoundedAndTerminated) {
  gMessageLog.count = 900;  // as a damaged save or a peer may send it
  // Overwrites the whole line, terminator included, so Line(5) ends after 79 characters only
  // because the bounding call puts a terminator back.
  for (char16_t& c : gMessageLog.lines[5]) c = u'y';
  BoundMessageLog(gMessageLog);
  EXPECT_EQ(gMessageLog.count, 400);
  EXPECT_EQ(Line(5), std::u16string(79, u'y'));
  AddLogLine(u"after");  // a full log takes the line at its end
  EXPECT_EQ(Line(399), u"after");
  EXPECT_EQ(gMessageLog.count, 400);
}

TEST_F(MessageLogTest, MessageListKeepsCopiesAndValues) {
  char16_t text[8] = u"first";
  EXPECT_EQ(AddMessage(text), 0);
  text[0] = u'F';  // the list holds its own copy
  EXPECT_EQ(AddMessage(u"second one"), 1);
  EXPECT_EQ(std::u16string(GetMessageText(0)), u"first");
  // The longest length counts characters: 10 for "second one" against 5 for "first".
  EXPECT_EQ(gMessageList.longest, 10);
  EXPECT_EQ(GetMessageText(-1), nullptr);
  EXPECT_EQ(GetMessageText(2), nullptr);

  EXPECT_EQ(gMessageList.entries[1].values[2], 0u);
  SetMessageValue(1, 2, 59037);
  SetMessageValue(1, 4, 7);   // no such value
  SetMessageValue(2, 0, 7);   // no such entry
  SetMessageValue(-1, 0, 7);
  EXPECT_EQ(gMessageList.entries[1].values[2], 59037u);
  EXPECT_EQ(gMessageList.entries[0].values[0], 0u);

  ClearMessages();
  EXPECT_EQ(gMessageList.count, 0);
  EXPECT_EQ(gMessageList.capacity, 0);
  EXPECT_EQ(gMessageList.longest, 0);
  EXPECT_EQ(GetMessageText(0), nullptr);
}

TEST_F(MessageLogTest, MessageListGrowsInStepsOf1000) {
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(AddMessage(u"m"), i);
  EXPECT_EQ(gMessageList.capacity, 1000);
  EXPECT_EQ(AddMessage(u"m"), 1000);
  EXPECT_EQ(gMessageList.capacity, 2000);
  EXPECT_EQ(GrowMessageList(10), 2000);  // never shrinks
  EXPECT_EQ(gMessageList.count, 1001);
}

}  // namespace
