/*
 * Checks the null-tolerant wide string helpers and WideTextBuffer, a growing block of UTF-16
 * units. Setting, copying and pool requests all work on the same buffer and capacity, and the
 * capacity stays or rises until FreeTextBuffer clears both. The setting and copying calls return
 * the capacity, not the text length.
 */
#include "engine/text_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(WideTextTest, Helpers) {
  EXPECT_EQ(WideLength(nullptr), 0);
  EXPECT_EQ(WideLength(u""), 0);
  EXPECT_EQ(WideLength(u"Berlin"), 6);

  char16_t copy[8] = u"xxxxxxx";
  EXPECT_EQ(WideCopy(copy, u"abc"), copy);
  EXPECT_EQ(std::u16string(copy), u"abc");
  WideCopy(copy, nullptr);
  EXPECT_EQ(std::u16string(copy), u"");
  EXPECT_EQ(WideCopy(nullptr, u"abc"), nullptr);

  char16_t small[4];
  // The size counts the terminator, so 4 units hold three characters, and the result is the number
  // of characters stored.
  EXPECT_EQ(WideCopyN(small, 4, u"abcdef"), 3);
  EXPECT_EQ(std::u16string(small), u"abc");
  EXPECT_EQ(WideCopyN(small, 4, u"z"), 1);
  EXPECT_EQ(std::u16string(small), u"z");
  // With size 0 there is no room even for a terminator, so the old "z" stays.
  EXPECT_EQ(WideCopyN(small, 0, u"q"), 0);
  EXPECT_EQ(std::u16string(small), u"z");

  EXPECT_EQ(WideCompare(u"abc", u"abc"), 0);
  EXPECT_LT(WideCompare(u"abc", u"abd"), 0);
  EXPECT_GT(WideCompare(u"abc", u"ab"), 0);
  EXPECT_LT(WideCompare(u"ab", u"abc"), 0);
  EXPECT_EQ(WideCompare(nullptr, u""), 0);
  EXPECT_GT(WideCompare(u"\uffff", u"a"), 0);  // by character code, unsigned
}

TEST(WideTextBufferTest, GrowKeepsContentAndZeroFills) {
  WideTextBuffer text;
  EXPECT_EQ(text.capacity, 0);
  EXPECT_EQ(text.buffer, nullptr);
  EXPECT_EQ(text.GrowTextBuffer(4), 4);
  text.buffer[0] = u'a';
  text.buffer[1] = u'b';
  EXPECT_EQ(text.GrowTextBuffer(3), 4);  // never shrinks
  EXPECT_EQ(text.GrowTextBuffer(-5), 4);
  EXPECT_EQ(text.GrowTextBuffer(10), 10);
  EXPECT_EQ(text.buffer[0], u'a');
  EXPECT_EQ(text.buffer[1], u'b');
  for (int i = 2; i < 10; ++i) {
    EXPECT_EQ(text.buffer[i], 0);
  }
  text.FreeTextBuffer();
  EXPECT_EQ(text.capacity, 0);
  EXPECT_EQ(text.buffer, nullptr);
}

TEST(WideTextBufferTest, CopyAndSetText) {
  WideTextBuffer source;
  // Six characters and the terminator make 7.
  EXPECT_EQ(source.SetBufferText(u"Moscow"), 7);
  EXPECT_EQ(std::u16string(source.buffer), u"Moscow");
  EXPECT_EQ(source.SetBufferText(u"Rome"), 7);  // fits: no growth
  EXPECT_EQ(std::u16string(source.buffer), u"Rome");

  WideTextBuffer copy;
  // The new buffer gets the source's capacity of 7, though "Rome" needs only 5.
  EXPECT_EQ(copy.CopyTextBuffer(source), 7);
  EXPECT_EQ(std::u16string(copy.buffer), u"Rome");
  EXPECT_NE(copy.buffer, source.buffer);
  EXPECT_EQ(copy.CopyTextBuffer(copy), 7);

  // Empty texts and texts of 2048 characters or more change nothing.
  EXPECT_EQ(source.SetBufferText(u""), 7);
  EXPECT_EQ(source.SetBufferText(nullptr), 7);
  EXPECT_EQ(source.SetBufferText(std::u16string(2048, u'x').c_str()), 7);
  EXPECT_EQ(std::u16string(source.buffer), u"Rome");
  // The longest text accepted: 2047 characters and the terminator make 2048.
  EXPECT_EQ(source.SetBufferText(std::u16string(2047, u'y').c_str()), 2048);

  // A text that lies in the buffer itself.
  WideTextBuffer self;
  self.SetBufferText(u"Leningrad");
  // Source and destination overlap here, so the text must survive being moved within its own
  // block.
  self.SetBufferText(self.buffer + 5);
  EXPECT_EQ(std::u16string(self.buffer), u"grad");

  WideTextBuffer moved(std::move(copy));
  EXPECT_EQ(std::u16string(moved.buffer), u"Rome");
  EXPECT_EQ(copy.buffer, nullptr);
}

TEST(WideTextBufferTest, StringPoolAlloc) {
  WideTextBuffer pool;
  char16_t* first = pool.StringPoolAlloc(16);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(pool.capacity, 16);
  // Each request gets the start of the one buffer, not a fresh piece after the last, so a later
  // request reuses the same memory.
  EXPECT_EQ(pool.StringPoolAlloc(8), first);
  EXPECT_EQ(pool.StringPoolAlloc(0), nullptr);
  // Growing may move the block, so "first" must not be used after this.
  EXPECT_NE(pool.StringPoolAlloc(64), nullptr);
  EXPECT_EQ(pool.capacity, 64);
}

}  // namespace
