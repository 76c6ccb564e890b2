/*
 * Checks the script reader from raw bytes to the callbacks it makes: text is decoded, cut into
 * statements and tokens, then either acted on as a directive or passed to the line handler, while
 * problems go to the error handler. The handlers copy what they are given into a record that the
 * test body compares afterwards. They reach that record through a global pointer, which the
 * fixture sets before a run and clears after it. The fixture also points the install folder at a
 * temporary one, so loads see just what a test wrote.
 */
#include "engine/script_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/language.h"
#include "engine/printf.h"
#include "engine/wide.h"

namespace {

namespace fs = std::filesystem;

// Fits ASCII alone, since each byte becomes one UTF-16 unit with no decoding.
std::u16string U(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Anything past ASCII turns into '?', so tests of accented text compare the UTF-16 strings
// directly.
std::string Narrow(const std::u16string& s) {
  std::string out;
  for (char16_t c : s) out.push_back(c < 128 ? static_cast<char>(c) : '?');
  return out;
}

// What the handlers saw.
struct Seen {
  std::vector<std::vector<std::string>> statements;
  std::vector<int> lines;
  std::vector<std::string> files;
  struct Error {
    int code;
    int line;
    std::string text;
    std::string file;
  };
  std::vector<Error> errors;
};

// The handlers get just a ScriptFile, so this is their way to the running test's record. They use
// it unchecked, so a run has to fall between SetUp and TearDown.
Seen* gSeen = nullptr;

// Token 0 is the keyword, so Foo(1) gives two tokens. Everything is copied at once because the
// same ScriptFile is reused for the next statement.
void RecordLine(ScriptFile* sf) {
  std::vector<std::string> tokens;
  char16_t buffer[SCRIPT_TOKEN_LIMIT];
  for (int k = 0; k < sf->tokenCount; ++k) {
    GetTokenText(sf, k, buffer, SCRIPT_TOKEN_LIMIT, true);
    tokens.push_back(Narrow(buffer));
  }
  gSeen->statements.push_back(tokens);
  gSeen->lines.push_back(sf->lineNumber);
  gSeen->files.push_back(Narrow(sf->fileName));
}

void RecordError(ScriptFile* sf) {
  gSeen->errors.push_back({sf->errorCode, sf->errorLine, Narrow(sf->errorText), Narrow(sf->fileName)});
}

class ScriptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSeen = &seen;
    // The random number and the test name keep runs that share the temporary folder apart, as each
    // deletes its root at the start and at the end.
    root = fs::temp_directory_path() / ("script_test_" + std::to_string(std::random_device{}()) +
                                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "dat");
    // The old folder must be saved before the next line overwrites the global; TearDown puts it
    // back for later tests in the same process.
    WideCopyN(savedInstall, 512, gInstallFolder);
    WideCopyN(gInstallFolder, 512, root.u16string().c_str());
    SetScriptLineHandler(&sf, RecordLine);
    SetScriptErrorHandler(&sf, RecordError);
  }
  void TearDown() override {
    WideCopyN(gInstallFolder, 512, savedInstall);
    fs::remove_all(root);
    gSeen = nullptr;
  }

  // Binary mode keeps line ends and UTF-8 bytes exactly as given. The bare names that tests load
  // or include are found in this dat folder.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream out(root / "dat" / name, std::ios::binary);
    out << bytes;
  }

  // Returns the number of lines read. The bytes pass through DecodeText, so without a leading
  // marker each byte becomes one character.
  int Run(const std::string& text) {
    std::u16string wide = DecodeText(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()));
    return RunScriptText(&sf, wide.data(), static_cast<int>(wide.size()));
  }

  int Load(const std::string& name) { return LoadScriptFile(&sf, U(name).c_str(), false); }

  fs::path root;
  char16_t savedInstall[512];
  ScriptFile sf;
  Seen seen;
};

TEST_F(ScriptFileTest, TokensOfAStatement) {
  // Empty fields make no token, whether nothing stands between the commas or just a pair of
  // quotes, so later tokens move down one index. Blanks before a token are dropped, but those
  // after it stay, hence "x ".
  Run("Foo(1, \"a, b\", 3)\nFoo(1,,2)\nBar( x , \"\" ,y)\nBaz()\n");
  ASSERT_EQ(seen.statements.size(), 4u);
  EXPECT_EQ(seen.statements[0], (std::vector<std::string>{"Foo", "1", "a, b", "3"}));
  EXPECT_EQ(seen.statements[1], (std::vector<std::string>{"Foo", "1", "2"}));
  EXPECT_EQ(seen.statements[2], (std::vector<std::string>{"Bar", "x ", "y"}));
  EXPECT_EQ(seen.statements[3], (std::vector<std::string>{"Baz"}));
}

TEST_F(ScriptFileTest, AQuoteInsideATokenShiftsItsText) {
  // The token is its first kept character and the count of kept characters.
  Run("Foo(ab\"cd\")\n");
  ASSERT_EQ(seen.statements.size(), 1u);
  // Four characters are kept: a, b, c and d. Reading four from the a onwards gives a, b, the quote
  // and c, so the d falls off the end.
  EXPECT_EQ(seen.statements[0][1], "ab\"c");
}

TEST_F(ScriptFileTest, LinesThatAreNoStatements) {
  // A name counts only if the parenthesis follows it directly, so "Foo (1)" and "Foo-bar(2)" are
  // dropped. Leading characters that cannot start a name are skipped, which turns 12Num into Num,
  // and the rest of a line after a closed statement is ignored, which loses Other(4). A statement
  // still open at the end of the text vanishes without an error.
  Run("// Foo(1)\nFoo (1)\nFoo\nFoo-bar(2)\n  ;; Ok(3) Other(4)\n\tTab(5)\n12Num(6)\nOpen(1,\n");
  ASSERT_EQ(seen.statements.size(), 3u);
  EXPECT_EQ(seen.statements[0], (std::vector<std::string>{"Ok", "3"}));
  EXPECT_EQ(seen.statements[1], (std::vector<std::string>{"Tab", "5"}));
  EXPECT_EQ(seen.statements[2], (std::vector<std::string>{"Num", "6"}));
  EXPECT_TRUE(seen.errors.empty());
}

TEST_F(ScriptFileTest, LineNumbersCountEveryLine) {
  int lines = Run("A(1)\r\nB(1,\r\n2,\r\n3)\r\nC(4)\n\nD(5)");
  ASSERT_EQ(seen.lines.size(), 4u);
  EXPECT_EQ(seen.lines, (std::vector<int>{1, 4, 5, 7}));
  EXPECT_EQ(lines, 7);
  EXPECT_EQ(seen.statements[1], (std::vector<std::string>{"B", "1", "2", "3"}));
}

TEST_F(ScriptFileTest, LabelsGiveValuesAndTexts) {
  // The second MAX does not replace the first: three labels remain and MAX keeps 0x10+1 = 17.
  // Label lines are used up by the reader, so the handler sees Use alone.
  Run("Label(MAX, 0x10+1)\nLabel(SUM, 10+5-2)\nLabel(NEG, -5)\nLabel(MAX, 99)\nUse($MAX, $SUM, $NEG, $NONE, $)\n");
  ASSERT_EQ(sf.labels.size(), 3u);
  EXPECT_EQ(sf.labels[0].value, 17);
  EXPECT_EQ(sf.labels[1].value, 13);
  EXPECT_EQ(sf.labels[2].value, -5);
  ASSERT_EQ(seen.statements.size(), 1u);
  // The result is the index in the label list, and the match is case-sensitive. AddLabel tells a
  // name already taken (-101) from an empty name or text (-1).
  EXPECT_EQ(FindLabel(&sf, u"MAX"), 0);
  EXPECT_EQ(FindLabel(&sf, u"max"), -1);
  EXPECT_EQ(AddLabel(&sf, u"SUM", u"1"), -101);
  EXPECT_EQ(AddLabel(&sf, u"", u"1"), -1);
  EXPECT_EQ(AddLabel(&sf, u"X", u""), -1);
}

// Reads the tokens of one statement through every getter.
std::vector<int> gNumbers;
std::vector<std::string> gTexts;
// Starts at 1 to skip the keyword. Each token is read as a number and then as text, so a token
// that neither getter can resolve yields two errors. The result vectors are global and need
// clearing before a run.
void ReadUse(ScriptFile* sf) {
  char16_t buffer[64];
  for (int k = 1; k < sf->tokenCount; ++k) {
    gNumbers.push_back(GetTokenNumber(sf, k));
    GetTokenText(sf, k, buffer, 64);
    gTexts.push_back(Narrow(buffer));
  }
}

TEST_F(ScriptFileTest, LabelTokensThroughTheGetters) {
  gNumbers.clear();
  gTexts.clear();
  SetScriptLineHandler(&sf, ReadUse);
  Run("Label(MAX, 0x10+1)\nUse($MAX, $NONE, -42x, $)\n");
  // The number of a label is its computed value, while its text stays as written, "0x10+1".
  // Parsing stops at the first character that is no digit, so -42x gives -42. A lone $ is plain
  // text, reads as 0 and causes no error.
  EXPECT_EQ(gNumbers, (std::vector<int>{17, 0, -42, 0}));
  EXPECT_EQ(gTexts, (std::vector<std::string>{"0x10+1", "", "-42x", "$"}));
  // The unknown label is reported once per getter, with the token's index.
  ASSERT_EQ(seen.errors.size(), 2u);
  EXPECT_EQ(seen.errors[0].code, 2);
  EXPECT_EQ(seen.errors[0].text, "$NONE");
  EXPECT_EQ(seen.errors[0].line, 2);
}

void ReadHexAndChars(ScriptFile* sf) {
  gNumbers.push_back(GetTokenHex(sf, 1));
  gNumbers.push_back(GetTokenHex(sf, 2));
  gNumbers.push_back(GetTokenChar(sf, 3, 1));
  gNumbers.push_back(GetTokenChar(sf, 3, 9));
  gNumbers.push_back(GetTokenChar(sf, 4, 0));
}

TEST_F(ScriptFileTest, HexAndCharacterGetters) {
  gNumbers.clear();
  SetScriptLineHandler(&sf, ReadHexAndChars);
  Run("Label(L, 0x20)\nUse(0xfF, $L, abc, $L)\n");
  // Character 1 of abc is b, and character 9 lies past its end, which gives 0 and the one error,
  // whose code 3 is the token index. For $L the character comes from the label's text "0x20", not
  // from its name.
  EXPECT_EQ(gNumbers, (std::vector<int>{255, 32, 'b', 0, '0'}));
  ASSERT_EQ(seen.errors.size(), 1u);
  EXPECT_EQ(seen.errors[0].code, 3);
  // Digits are read from after the x up to the first character that is not hexadecimal, so "ax1g"
  // gives 1 and "12", having no x, gives 0. Eight f digits fill all 32 bits and come out as -1.
  EXPECT_EQ(ParseHexText(u"x"), 0);
  EXPECT_EQ(ParseHexText(u"12"), 0);
  EXPECT_EQ(ParseHexText(u"ax1g"), 1);
  EXPECT_EQ(ParseHexText(u"0xffffffff"), -1);
}

// Starts at -1 so that a handler that never ran cannot pass for the refused result 0.
int gSmallResult = -1;
// Reads one token twice. The 40 characters do not fit in 8, so the first read returns 0, leaves an
// empty string and reports an error; the second has room and returns 40.
void ReadSmall(ScriptFile* sf) {
  char16_t small[8];
  gSmallResult = GetTokenText(sf, 1, small, 8);
  EXPECT_EQ(small[0], 0);
  char16_t big[SCRIPT_TOKEN_LIMIT + 10];
  gNumbers.push_back(GetTokenText(sf, 1, big, SCRIPT_TOKEN_LIMIT + 10));
}

TEST_F(ScriptFileTest, OverlongTokensAreReported) {
  gNumbers.clear();
  SetScriptLineHandler(&sf, ReadSmall);
  Run("Keep(" + std::string(40, 'q') + ")\n");
  EXPECT_EQ(gSmallResult, 0);
  ASSERT_EQ(seen.errors.size(), 1u);
  EXPECT_EQ(seen.errors[0].code, 1);
  EXPECT_EQ(gNumbers, (std::vector<int>{40}));
}

int gRoomyResult = -1;
void ReadIntoRoomyBuffer(ScriptFile* sf) {
  static char16_t roomy[2 * SCRIPT_TOKEN_LIMIT];  // far larger than every token below
  // The buffer is twice the limit, so a refusal must come from the token's length and not from
  // lack of room.
  gRoomyResult = GetTokenText(sf, 1, roomy, 2 * SCRIPT_TOKEN_LIMIT);
}

// A token of 3072 characters or more is refused however large the buffer it
// is read into; one character fewer is read whole.
TEST_F(ScriptFileTest, TokensOfTheLimitOrLongerAreRefusedWhateverTheBuffer) {
  SetScriptLineHandler(&sf, ReadIntoRoomyBuffer);
  struct Case {
    size_t length;
    int expected;
    size_t errors;
  };
  const Case cases[] = {
      {SCRIPT_TOKEN_LIMIT - 1, SCRIPT_TOKEN_LIMIT - 1, 0},
      {SCRIPT_TOKEN_LIMIT, 0, 1},
      {SCRIPT_TOKEN_LIMIT + 900, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Record and result are reset for each case; otherwise an error from the case before would be
    // counted again.
    seen = Seen();
    gRoomyResult = -1;
    Run("Keep(" + std::string(c.length, 'z') + ")\n");
    EXPECT_EQ(gRoomyResult, c.expected);
    EXPECT_EQ(seen.errors.size(), c.errors);
  }
}

TEST_F(ScriptFileTest, DirectivesWithOtherTokenCountsGoToTheLineHandler) {
  // A directive is acted on only with its own number of tokens. The empty string makes no token,
  // so LanguageText arrives here with two instead of three and is handed on like an unknown
  // statement.
  Run("LanguageText(12, \"\")\nLabel(A)\nInclude()\nStrCharacter(a, b)\n");
  ASSERT_EQ(seen.statements.size(), 4u);
  EXPECT_EQ(seen.statements[0], (std::vector<std::string>{"LanguageText", "12"}));
}

TEST_F(ScriptFileTest, UnknownStatementsWithoutAHandlerAreReported) {
  SetScriptLineHandler(&sf, nullptr);
  Run("\nWhat(1)\n");
  ASSERT_EQ(seen.errors.size(), 1u);
  EXPECT_EQ(seen.errors[0].code, 0);
  EXPECT_EQ(seen.errors[0].text, "What");
  EXPECT_EQ(seen.errors[0].line, 2);

  // A keyword too long for the error text is reported once, shortened.
  seen = Seen();
  Run(std::string(2000, 'K') + "(1)\n");
  ASSERT_EQ(seen.errors.size(), 1u);
  EXPECT_EQ(seen.errors[0].code, 0);
  EXPECT_EQ(seen.errors[0].text, "String Too Long ");  // the keyword itself does not fit
}

TEST_F(ScriptFileTest, LanguageTextAndStrCharacter) {
  // The table is global, so it is emptied here and again at the end to keep tests independent.
  ClearLanguageTable(gLanguageTable);
  Run("Label(ID, 77)\nLanguageText($ID, \"Bonjour, monde\")\nStrCharacter('x)\nLanguageText(78, 'a \"b\" c')\n");
  ASSERT_NE(GetLanguageText(gLanguageTable, 77), nullptr);
  EXPECT_EQ(std::u16string(GetLanguageText(gLanguageTable, 77)), u"Bonjour, monde");
  ASSERT_NE(GetLanguageText(gLanguageTable, 78), nullptr);
  EXPECT_EQ(std::u16string(GetLanguageText(gLanguageTable, 78)), u"a \"b\" c");
  EXPECT_EQ(sf.quoteChar, u'\'');
  ClearLanguageTable(gLanguageTable);
}

TEST_F(ScriptFileTest, DecodingUtf8AndBytes) {
  // Byte-order mark, a two-byte and a three-byte sequence, a four-byte one
  // (skipped) and a stray continuation byte (dropped).
  std::string bom = "\xEF\xBB\xBFT(\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x80z)";
  std::u16string text = DecodeText(reinterpret_cast<const uint8_t*>(bom.data()), static_cast<int>(bom.size()));
  EXPECT_EQ(text, std::u16string(u"T(\u00e9\u20acz)"));
  // The word UTF-8 at the very start works like a byte-order mark: it switches decoding on and is
  // removed. With neither, as in the next case, C3 and A9 become two characters.
  std::string marker = "UTF-8T(\xC3\xA9)";
  text = DecodeText(reinterpret_cast<const uint8_t*>(marker.data()), static_cast<int>(marker.size()));
  EXPECT_EQ(text, std::u16string(u"T(\u00e9)"));
  std::string plain = "T(\xC3\xA9)";
  text = DecodeText(reinterpret_cast<const uint8_t*>(plain.data()), static_cast<int>(plain.size()));
  EXPECT_EQ(text, std::u16string(u"T(\u00c3\u00a9)"));
  // The literal is split because a hex escape takes in all hex digits that follow, and a and b are
  // such digits. The text ends after two bytes of a three-byte sequence, which is dropped.
  std::string cut = "\xEF\xBB\xBF" "ab\xE2\x82";
  text = DecodeText(reinterpret_cast<const uint8_t*>(cut.data()), static_cast<int>(cut.size()));
  EXPECT_EQ(text, std::u16string(u"ab"));
}

TEST_F(ScriptFileTest, IncludesShareLabelsAndRestoreTheOuterFile) {
  Write("outer.txt", "Label(A, 1)\nInclude(inner.txt)\nAfter($B)\n");
  // The file is written in capitals but included in lower case: lookup ignores case, and fileName
  // keeps the spelling of the Include.
  Write("INNER.TXT", "Label(B, 2)\nInner($A)\n");
  int lines = Load("outer.txt");
  EXPECT_EQ(lines, 3);
  ASSERT_EQ(seen.statements.size(), 2u);
  EXPECT_EQ(seen.files, (std::vector<std::string>{"inner.txt", "outer.txt"}));
  EXPECT_EQ(seen.lines, (std::vector<int>{2, 3}));
  EXPECT_EQ(FindLabel(&sf, u"B"), 1);
  EXPECT_TRUE(seen.errors.empty());
}

TEST_F(ScriptFileTest, IncludeCyclesAndOutsidePathsAreReported) {
  // A refused include costs one error and reading goes on with the next line, so both A and B
  // arrive.
  Write("self.txt", "A(1)\nInclude(self.txt)\nB(2)\n");
  Load("self.txt");
  ASSERT_EQ(seen.statements.size(), 2u);
  ASSERT_EQ(seen.errors.size(), 1u);
  EXPECT_EQ(seen.errors[0].line, 2);
  EXPECT_EQ(seen.errors[0].file, "self.txt");

  seen = Seen();
  Write("ping.txt", "Include(pong.txt)\n");
  Write("pong.txt", "Include(ping.txt)\nPong(1)\n");
  Load("ping.txt");
  EXPECT_EQ(seen.statements.size(), 1u);
  ASSERT_EQ(seen.errors.size(), 1u);
  // The error names the file that holds the refused Include, not the one it asked for.
  EXPECT_EQ(seen.errors[0].file, "pong.txt");

  seen = Seen();
  Write("bad.txt", "Include(..\\secret.txt)\nInclude(/etc/passwd)\nOk(1)\n");
  Load("bad.txt");
  EXPECT_EQ(seen.statements.size(), 1u);
  EXPECT_EQ(seen.errors.size(), 2u);
}

TEST_F(ScriptFileTest, AMissingIncludeFileReadsNothingAndIsNotReported) {
  Write("outer.txt", "Include(missing.txt)\nAfter(1)\n");
  // Unlike a refused path, a missing file is silent; the Include line still counts.
  EXPECT_EQ(Load("outer.txt"), 2);
  EXPECT_TRUE(seen.errors.empty());
  EXPECT_EQ(seen.files, (std::vector<std::string>{"outer.txt"}));
  EXPECT_EQ(seen.lines, (std::vector<int>{2}));
}

TEST_F(ScriptFileTest, LanguageFilesReplaceTheTable) {
  // This entry has to be gone after the load, which shows that a language file replaces the table
  // instead of adding to it.
  AddLanguageText(gLanguageTable, u"old", 0, 5, false);
  Write("lang01.txt", "\xEF\xBB\xBFLabel(EXIT, 2130)\nLanguageText($EXIT, \"Spiel beenden?\")\nOther(1)\n"
                      "LanguageText(854, \"Kampf n\xC3\xB6tig in %s\")\n");
  EXPECT_EQ(LoadLanguageFile(u"lang01.txt"), 4);
  EXPECT_EQ(GetLanguageText(gLanguageTable, 5), nullptr);
  ASSERT_NE(GetLanguageText(gLanguageTable, 2130), nullptr);
  EXPECT_EQ(std::u16string(GetLanguageText(gLanguageTable, 2130)), u"Spiel beenden?");
  char16_t out[128];
  // The number between the @ signs picks entry 854 as the format string in place of the English
  // text after it; the argument is then put into the translated text.
  FormatN(128, out, u"@854@Combat required in %s", u"Berlin");
  EXPECT_EQ(std::u16string(out), u"Kampf n\u00f6tig in Berlin");
  ClearLanguageTable(gLanguageTable);
}

TEST_F(ScriptFileTest, AMissingFileReadsNothing) {
  EXPECT_EQ(Load("nothing.txt"), 0);
  EXPECT_TRUE(seen.errors.empty());
  EXPECT_TRUE(seen.statements.empty());
}

// If the inner report were not ignored, this handler would call itself without end.
void Reenter(ScriptFile* sf) {
  gSeen->errors.push_back({sf->errorCode, sf->errorLine, Narrow(sf->errorText), ""});
  ReportScriptError(sf, 9, u"inside");  // ignored while the handler runs
}

TEST_F(ScriptFileTest, ErrorsAreNotReenteredAndLongTextsAreShortened) {
  SetScriptErrorHandler(&sf, Reenter);
  ReportScriptError(&sf, 3, u"first");
  ASSERT_EQ(seen.errors.size(), 1u);
  EXPECT_EQ(seen.errors[0].text, "first");
  std::u16string huge(2000, u'x');
  ReportScriptError(&sf, 4, huge.c_str());
  // The second report gets through, so the block on nested reports is lifted once the handler
  // returns.
  ASSERT_EQ(seen.errors.size(), 2u);
  EXPECT_EQ(seen.errors[1].text.rfind("String Too Long", 0), 0u);
  EXPECT_LT(seen.errors[1].text.size(), 1536u);
}

TEST_F(ScriptFileTest, LabelTextReplacesTheName) {
  AddLabel(&sf, u"NAME", u"0x10+1");
  char16_t buffer[16] = u"NAME";
  // The buffer is both input and output: it holds the name going in and the label's text coming
  // out, with the length as result. NAM is no label and gives 0, and the six characters for AB are
  // cut to three plus the terminator.
  EXPECT_EQ(GetLabelText(&sf, buffer, 16), 6);
  EXPECT_EQ(std::u16string(buffer), u"0x10+1");
  char16_t small[4] = u"NAM";
  EXPECT_EQ(GetLabelText(&sf, small, 4), 0);
  AddLabel(&sf, u"AB", u"0x10+1");
  char16_t cut[4] = u"AB";
  EXPECT_EQ(GetLabelText(&sf, cut, 4), 3);
}

}  // namespace
