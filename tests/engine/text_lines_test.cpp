/*
 * Checks the path from file bytes to field values. ReadTextLine takes one line at a time from a
 * byte block and moves a position forward, SplitText marks the pieces of a line as start pointers
 * and lengths, and GetFieldText and GetFieldNumber read a piece by its index. The pieces point
 * into the line, so its text must outlive them. Given a width, SplitText wraps text in the current
 * font instead. Number parsing, character filtering, line-end writing and the heap-backed
 * GameEventList are checked on their own.
 */
#include "engine/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/heap.h"
#include "engine/text_draw.h"
#include "tests/engine/gfx_fixture.h"
#include "tests/engine/test_font.h"

namespace {

std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Reads a whole file into lines. The limit max counts the terminator, so a line holds at most max
// - 1 characters.
std::vector<std::string> Lines(const std::string& file, int collapse, int max = 1535) {
  std::vector<std::string> lines;
  std::vector<char16_t> out(static_cast<size_t>(max));
  int pos = 0;
  int size = static_cast<int>(file.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
  while (pos < size) {
    int before = pos;
    int n = ReadTextLine(out.data(), max, bytes, size, &pos, collapse);
    // The loop ends only if every call moves pos, even when the line it returns is empty.
    EXPECT_GT(pos, before);
    std::string line;
    for (int k = 0; k < n; ++k) line += static_cast<char>(out[static_cast<size_t>(k)]);
    EXPECT_EQ(out[static_cast<size_t>(n)], 0);
    lines.push_back(line);
  }
  return lines;
}

// The pieces are copied into strings before returning, since the starts point into text, which may
// be a temporary of the caller.
std::vector<std::u16string> Split(const std::u16string& text, const char16_t* separators, int width = 0,
                                  int maxPieces = 64) {
  std::vector<const char16_t*> starts(static_cast<size_t>(maxPieces));
  std::vector<int> lengths(static_cast<size_t>(maxPieces));
  int n = SplitText(text.c_str(), starts.data(), lengths.data(), maxPieces, static_cast<int>(text.size()), width,
                    separators);
  std::vector<std::u16string> pieces;
  for (int k = 0; k < n; ++k) pieces.emplace_back(starts[static_cast<size_t>(k)], lengths[static_cast<size_t>(k)]);
  return pieces;
}

TEST(ReadTextLine, LineEndingsAndBlankLinesGiveTheSameLines) {
  std::vector<std::string> expected = {"KEY,1", "AREA,2", "END"};
  // CR LF, LF, CR and LF CR are mixed with blank lines; with collapse on, all of them give the
  // same three lines.
  for (const std::string& file : {std::string("KEY,1\r\nAREA,2\r\n\r\n\r\nEND\r\n"), std::string("KEY,1\nAREA,2\n\n\nEND"),
                                  std::string("KEY,1\rAREA,2\r\r\rEND\r"), std::string("KEY,1\n\r\nAREA,2\r\n\nEND\n\n")}) {
    EXPECT_EQ(Lines(file, 1), expected) << file;
  }
}

TEST(ReadTextLine, TabsControlBytesAndHighBytes) {
  // The literal is split before "C", a hex digit that would otherwise join the \x1f escape. The
  // tab turns into a space, the two control bytes vanish and the byte E9 is kept.
  std::string file = "A\tB\x01\x1f" "C\xe9\n";
  auto lines = Lines(file, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "A BC\xe9");
}

TEST(ReadTextLine, OverlongLineIsCutAndTheRestDropped) {
  std::string file = std::string(40, 'x') + "\nnext\n";
  // A limit of 11 leaves ten characters and the terminator. The other thirty are skipped up to the
  // line end, so they do not come back as a second line.
  auto lines = Lines(file, 1, 11);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(10, 'x'));
  EXPECT_EQ(lines[1], "next");
}

TEST(ReadTextLine, WithoutCollapseBlankLinesStay) {
  // CR LF counts as one line end, so "a\r\n\r\nb" has one blank line between a and b, not three.
  EXPECT_EQ(Lines("a\r\n\r\nb\n\nc", 0), (std::vector<std::string>{"a", "", "b", "", "c"}));
}

TEST(ReadTextLine, BadArgumentsStoreNothing) {
  char16_t out[8] = {u'z'};
  int pos = 0;
  // Even when there is nothing to read, the output is terminated, so the caller sees an empty line
  // and not the old "z".
  EXPECT_EQ(ReadTextLine(out, 8, nullptr, 10, &pos, 1), 0);
  EXPECT_EQ(out[0], 0);
  const uint8_t bytes[] = {'a', 'b'};
  pos = 2;
  EXPECT_EQ(ReadTextLine(out, 8, bytes, 2, &pos, 1), 0);
  EXPECT_EQ(pos, 2);
}

struct SplitCase {
  const char* text;
  const char16_t* separators;
  std::vector<const char*> pieces;
};

TEST(SplitText, FieldCases) {
  // Two separators in a row, or one at the end, give an empty field: "KEY 1, 2" split at blank and
  // comma has one between 1 and 2. A first field of one character is joined to the next, so
  // "1,2,3" gives "1,2" and "3". With null separators the text breaks at blanks, and a double
  // blank adds no empty piece.
  const std::vector<SplitCase> cases = {
      {"DATA,12, Berlin ,3", u",", {"DATA", "12", " Berlin ", "3"}},
      {"KEY,1,,2", u",", {"KEY", "1", "", "2"}},
      {"KEY 1, 2", u" ,", {"KEY", "1", "", "2"}},
      {"1,2,3", u",", {"1,2", "3"}},
      {"AREA/12/Paris", u",/", {"AREA", "12", "Paris"}},
      {"KEY,", u",", {"KEY", ""}},
      {"NAME,a b c", u",", {"NAME", "a b c"}},
      {"one two  three", nullptr, {"one", "two", "three"}},
      {"", u",", {}},
  };
  for (const SplitCase& c : cases) {
    std::vector<std::u16string> expected;
    for (const char* p : c.pieces) expected.push_back(U(p));
    EXPECT_EQ(Split(U(c.text), c.separators), expected) << c.text;
  }
}

TEST(SplitText, StopsAtMaxPieces) {
  // The one-character first field stays joined to the next one.
  auto pieces = Split(u"A,B,C,D,E", u",", 0, 3);
  // Once three pieces are found the rest is left out: "E" is not added to the last piece.
  EXPECT_EQ(pieces, (std::vector<std::u16string>{u"A,B", u"C", u"D"}));
}

TEST(SplitText, ControlCharactersInsideFieldsAreIgnored) {
  auto pieces = Split(u"KEY,\x01" u"12\x02,3", u",");
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[1], u"12");  // they are not content, so the field's span leaves them out
}

// Wrapping measures characters in the current font, so these tests load one where each has the
// same width and count widths in characters.
class SplitTextWrapping : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    ASSERT_GE(AddFixedWidthTestFont(root_), 0);
  }
};

TEST_F(SplitTextWrapping, BreaksAtTheWidthInTheCurrentFont) {
  int cw = CharacterWidth(u'o');
  ASSERT_GT(cw, 0) << "the wrapping tests need a character width";
  ASSERT_EQ(CharacterWidth(u' '), cw);
  // Seven or eight characters fit.
  for (int width : {7 * cw, 8 * cw}) {
    // "one two" is seven characters. The break falls before the blank, which starts the next
    // piece, even at eight where the blank itself would fit.
    EXPECT_EQ(Split(u"one two three", nullptr, width), (std::vector<std::u16string>{u"one two", u" three"}))
        << width;
  }
  EXPECT_EQ(Split(u"ab~cd", nullptr, 40 * cw), (std::vector<std::u16string>{u"ab", u"cd"}));
  // LF CR is one forced break and both characters are dropped, while the lone CR below breaks
  // nothing and stays in the piece.
  EXPECT_EQ(Split(u"ab\n\rcd", nullptr, 40 * cw), (std::vector<std::u16string>{u"ab", u"cd"}));
  EXPECT_EQ(Split(u"ab\rcd", nullptr, 40 * cw), (std::vector<std::u16string>{u"ab\rcd"}));
  // A word longer than the width is cut once the width is passed.
  EXPECT_EQ(Split(u"abcdefghij xy", nullptr, 5 * cw), (std::vector<std::u16string>{u"abcdef", u"ghij", u" xy"}));
}

TEST(FieldGetters, TextIsFilteredAndCut) {
  std::u16string line = u"DATA,12, Berlin ,3";
  const char16_t* starts[8];
  int lengths[8];
  int n = SplitText(line.c_str(), starts, lengths, 8, static_cast<int>(line.size()), 0, u",");
  ASSERT_EQ(n, 4);
  char16_t out[64];
  // The getter cuts the trailing blank but keeps the leading one.
  EXPECT_EQ(std::u16string(GetFieldText(2, starts, lengths, n, out, sizeof out)), u" Berlin");
  // The size is in bytes: 8 bytes are four units, so three characters and the terminator.
  EXPECT_EQ(std::u16string(GetFieldText(2, starts, lengths, n, out, 8)), u" Be");
  EXPECT_EQ(std::u16string(GetFieldText(4, starts, lengths, n, out, sizeof out)), u"");
  EXPECT_EQ(std::u16string(GetFieldText(-1, starts, lengths, n, out, sizeof out)), u"");
  std::vector<char16_t> big(1537, u'q');
  // An output size above 1536 units is refused with an empty text, while exactly 1536 is accepted
  // below.
  EXPECT_EQ(GetFieldText(0, starts, lengths, n, big.data(), 1537 * 2)[0], 0);
  EXPECT_EQ(std::u16string(GetFieldText(0, starts, lengths, n, big.data(), 1536 * 2)), u"DATA");

  EXPECT_EQ(GetFieldNumber(1, starts, lengths, n), 12);
  EXPECT_EQ(GetFieldNumber(3, starts, lengths, n), 3);
  // Text without a number and an index out of range both give 0, so the result alone cannot tell
  // them from a real zero.
  EXPECT_EQ(GetFieldNumber(2, starts, lengths, n), 0);
  EXPECT_EQ(GetFieldNumber(9, starts, lengths, n), 0);
}

TEST(FieldGetters, ControlCharactersAreDroppedFromFields) {
  std::u16string line = u"KEY,\x01" u"12\x02,x\ry \t";
  const char16_t* starts[8];
  int lengths[8];
  int n = SplitText(line.c_str(), starts, lengths, 8, static_cast<int>(line.size()), 0, u",");
  ASSERT_EQ(n, 3);
  char16_t out[64];
  EXPECT_EQ(std::u16string(GetFieldText(1, starts, lengths, n, out, sizeof out)), u"12");
  EXPECT_EQ(GetFieldNumber(1, starts, lengths, n), 12);
  // The CR inside the field becomes a blank, and the blank and tab at its end are cut.
  EXPECT_EQ(std::u16string(GetFieldText(2, starts, lengths, n, out, sizeof out)), u"x y");
}

// Leading blanks and one sign are accepted, reading stops at the first character that is not a
// digit, and values beyond the int range are held at its ends. The minimum is written as
// -2147483647 - 1 because 2147483648 does not fit an int.
TEST(ParseDecimal, Cases) {
  struct Case {
    const char16_t* text;
    int value;
  } cases[] = {
      {u"  -12abc", -12}, {u"+7", 7},          {u"", 0},
      {u"x12", 0},        {u"99999999999", 2147483647}, {u"-99999999999", -2147483647 - 1},
      {u"2147483647", 2147483647}, {u"-2147483648", -2147483647 - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseDecimal(c.text, static_cast<int>(std::u16string(c.text).size())), c.value);
  }
}

TEST(FilterControlChars, Modes) {
  char16_t out[32];
  FilterControlChars(u"  a\rb // c  ", 12, out, 0);
  EXPECT_EQ(std::u16string(out), u"  a b // c  ");
  // Cutting at "//" leaves a blank after "b", which the trailing option then removes.
  FilterControlChars(u"  a\rb // c  ", 12, out, FILTER_LEADING_BLANKS | FILTER_CUT_COMMENT | FILTER_TRAILING_BLANKS);
  EXPECT_EQ(std::u16string(out), u"a b");
  // The CR counts as a leading blank and the control byte is dropped, so one character is stored,
  // and that count is returned.
  EXPECT_EQ(FilterControlChars(u"\r \x01x", 4, out, FILTER_LEADING_BLANKS), 1);
  EXPECT_EQ(std::u16string(out), u"x");
}

TEST(AppendCrLf, WritesOnlyWithRoomToSpare) {
  uint8_t buffer[6] = {0};
  EXPECT_EQ(AppendCrLf(buffer, 0, 6), 2);
  EXPECT_EQ(buffer[0], 13);
  EXPECT_EQ(buffer[1], 10);
  // More than two bytes must be free. From 3 there are three, so it writes at 3 and 4; a refused
  // call returns the position unchanged.
  EXPECT_EQ(AppendCrLf(buffer, 3, 6), 5);
  EXPECT_EQ(AppendCrLf(buffer, 4, 6), 4);  // only two bytes left
  EXPECT_EQ(buffer[4], 10);
  EXPECT_EQ(buffer[5], 0);
}

TEST(GameEventList, TakesEntriesFromTheHeapOnce) {
  ASSERT_TRUE(InitHeap(1 << 20));
  GameEventList list{};
  EXPECT_FALSE(InitGameEventList(nullptr, 10));
  EXPECT_FALSE(InitGameEventList(&list, 0));
  ASSERT_TRUE(InitGameEventList(&list, 1000));
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.capacity, 1000);
  for (int k = 0; k < 1000; ++k) EXPECT_EQ(list.entries[k].words[3], 0);
  // A list that already has entries is refused, so its block is not replaced and lost.
  EXPECT_FALSE(InitGameEventList(&list, 10));
  HeapRelease(list.entries);
  GameEventList huge{};
  EXPECT_FALSE(InitGameEventList(&huge, 1 << 20));  // more than the heap holds
  FreeHeap();
}

}  // namespace
