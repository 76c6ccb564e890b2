/*
 * Checks the clipboard functions on UTF-16 text. The fixture tests set a text and read it back
 * into a caller's buffer, comparing the returned length with what was stored. That length counts
 * UTF-16 units without the terminator. The last test covers both calls while SDL video is not
 * running.
 */
#include "platform/clipboard.h"
#include "tests/platform/input_fixture.h"

#include <string>

namespace {

using Clipboard = InputFixture;

TEST_F(Clipboard, TextMakesTheRoundTrip) {
  const char16_t* text = u"\u00dcn\u00efc\u00f6d\u00e9 \U0001D11E text\r\nline 2";
  ASSERT_TRUE(PlatformSetClipboardText(text));
  char16_t out[64];
  EXPECT_EQ(PlatformGetClipboardText(out, 64), static_cast<int32_t>(std::u16string(text).size()));
  EXPECT_EQ(std::u16string(out), text);
}

TEST_F(Clipboard, AShortBufferGetsWholeCharactersAndTheFullLength) {
  // The last character before c is a surrogate pair in units 2 and 3. Capacity 4 leaves three
  // units beside the terminator, which would split the pair, so only "ab" is expected.
  ASSERT_TRUE(PlatformSetClipboardText(u"ab\U0001D11Ec"));  // 5 units
  char16_t out[8];
  struct {
    int32_t capacity;
    const char16_t* expected;
  } cases[] = {{4, u"ab"}, {5, u"ab\U0001D11E"}, {3, u"ab"}, {1, u""}, {8, u"ab\U0001D11Ec"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.capacity);
    std::fill(std::begin(out), std::end(out), u'#');
    EXPECT_EQ(PlatformGetClipboardText(out, c.capacity), 5);
    EXPECT_EQ(std::u16string(out), c.expected);
  }
  EXPECT_EQ(PlatformGetClipboardText(nullptr, 0), 5);
  out[0] = u'#';
  EXPECT_EQ(PlatformGetClipboardText(out, 0), 5);
  EXPECT_EQ(out[0], u'#') << "a capacity of 0 writes nothing";
}

TEST_F(Clipboard, UnpairedSurrogatesAndEmptyText) {
  // Built from numbers because a string literal cannot name a lone surrogate. Each one comes back
  // as U+FFFD, so the length stays 4.
  const char16_t broken[] = {u'a', 0xD800, u'b', 0xDC00, 0};
  ASSERT_TRUE(PlatformSetClipboardText(broken));
  char16_t out[16];
  EXPECT_EQ(PlatformGetClipboardText(out, 16), 4);
  EXPECT_EQ(std::u16string(out), u"a\uFFFDb\uFFFD");

  ASSERT_TRUE(PlatformSetClipboardText(u""));
  out[0] = u'#';
  // Empty text reads as -1, not 0, but the buffer is still terminated.
  EXPECT_EQ(PlatformGetClipboardText(out, 16), -1);
  EXPECT_EQ(out[0], 0);
  EXPECT_FALSE(PlatformSetClipboardText(nullptr));
}

TEST(ClipboardWithoutVideo, FailsCleanly) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) GTEST_SKIP() << "the video system is running";
  char16_t out[4] = {u'#', u'#', u'#', u'#'};
  EXPECT_EQ(PlatformGetClipboardText(out, 4), -1);
  EXPECT_EQ(out[0], 0);
  EXPECT_FALSE(PlatformSetClipboardText(u"text"));
}

}  // namespace
