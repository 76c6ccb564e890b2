// The scenario keyword parser: lines, DATA names, INCLUDE with its language
// variant and its refusals, INCLUDE_NEW and the file-name keywords.

#include <algorithm>
#include <string>
#include <vector>

#include "game/records/records.h"
#include "tests/game/scenario_fixture.h"

namespace {

// Scans the table itself and returns the first entry whose whole name matches, so a duplicate
// further down stays hidden. An absent name gives -999 and not 0, because 0 is a real value here:
// a DATA line whose number is a name stores 0.
int32_t Symbol(const SymbolTable& table, const char16_t* name) {
  for (uint32_t i = 0; i < table.count; ++i) {
    if (std::u16string_view(table.names[i]) == name) return table.values[i];
  }
  return -999;
}

using ScenarioParser = ScenarioTest;

// OLD is in the table before the parser runs, which shows that parsing adds to the caller's table
// and does not start it afresh. The text mixes both kinds of line break, an empty line, a DATA
// line without a name, a lower-case keyword and a commented line.
TEST_F(ScenarioParser, DataNamesKeepTheirFirstValueAndComeBackInTheTable) {
  SymbolTable table;
  AddSymbol(&table, u"OLD", 4);
  Parse("DATA,GER,1\r\n\r\nDATA,GER,2\nDATA, JAP ,3\nDATA,NAMED,GER\nDATA,\ndata,lower,9\n// DATA,NOT,1\n", &table);
  EXPECT_EQ(Symbol(table, u"OLD"), 4);
  EXPECT_EQ(Symbol(table, u"GER"), 1);           // the second definition is never found
  EXPECT_EQ(Symbol(table, u" JAP"), 3);          // names keep their leading blanks
  EXPECT_EQ(Symbol(table, u"NAMED"), 0);         // the number of DATA is plain, not a name
  EXPECT_EQ(Symbol(table, u"lower"), -999);      // keywords are case-sensitive
  EXPECT_EQ(Symbol(table, u"NOT"), -999);
  // The parser's own lookup must agree with the plain scan above: two GER lines were read, and the
  // first value, 1, is the one found.
  EXPECT_EQ(LookupSymbol(&table, u"GER"), 1);
}

TEST_F(ScenarioParser, WithoutATableNothingLeaksAndAnEmptyBufferChangesNothing) {
  Parse("DATA,GER,1\n");
  SymbolTable table;
  AddSymbol(&table, u"KEEP", 8);
  // A null buffer is tried with a length of 10, so the pointer has to be checked on its own.
  ParseScenarioData(nullptr, 10, &table);
  // The text is a valid DATA line but the length is 0. If the parser looked for a terminator
  // instead of using the length, X would be added and the count would be 2.
  ParseScenarioData(reinterpret_cast<const uint8_t*>("DATA,X,1"), 0, &table);
  EXPECT_EQ(table.count, 1u);
  EXPECT_EQ(Symbol(table, u"KEEP"), 8);
}

TEST_F(ScenarioParser, ALongLineIsCutAndTheNextLineStartsAfterItsBreak) {
  SymbolTable table;
  std::string longName(2000, 'n');
  // After the cut, the rest of the long line must be dropped up to its line break. If reading
  // resumed at the cut, the leftover n characters would be taken as a line of their own and NEXT
  // might be lost.
  Parse("DATA,A" + longName + ",5\nDATA,NEXT,7\n", &table);
  EXPECT_EQ(Symbol(table, u"NEXT"), 7);
  EXPECT_EQ(table.count, 1u);  // the long name has 39 characters or more: not added
}

// One table is shared through all levels, so names from both nested files are found once the outer
// text is done. The log lists the files in the order they are entered, the includer before the
// file it names.
TEST_F(ScenarioParser, IncludedNamesReachTheLinesAfterTheInclude) {
  Write("inner.txt", "DATA,INNER,5\nDATA,OUTER,6\nINCLUDE,deeper.txt\n");
  Write("deeper.txt", "DATA,DEEP,7\n");
  SymbolTable table;
  Parse("DATA,OUTER,1\nINCLUDE,inner.txt\nDATA,AFTER,2\n", &table);
  EXPECT_EQ(Symbol(table, u"OUTER"), 1);   // defined first in the includer
  EXPECT_EQ(Symbol(table, u"INNER"), 5);
  EXPECT_EQ(Symbol(table, u"DEEP"), 7);
  EXPECT_EQ(Symbol(table, u"AFTER"), 2);
  EXPECT_EQ(gScenarioLog.recorded, (std::vector<std::u16string>{u"inner.txt", u"deeper.txt"}));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ScenarioParser, IncludeNamesAreReadInLowerCaseAndLongNamesAreIgnored) {
  Write("mixed.txt", "DATA,MIXED,3\n");
  SymbolTable table;
  // The file on disk has a lower-case name, so the first line works only if the parser folds the
  // case. The 128-character name is dropped in silence: it leaves no log entry, no fatal error and
  // no message.
  Parse("INCLUDE,MiXeD.TXT\nINCLUDE," + std::string(128, 'a') + "\n", &table);
  EXPECT_EQ(Symbol(table, u"MIXED"), 3);
  EXPECT_EQ(gScenarioLog.recorded, (std::vector<std::u16string>{u"mixed.txt"}));
  EXPECT_TRUE(gScenarioLog.fatals.empty());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(ScenarioParser, OnlyTheNationsFileHasALanguageVariant) {
  Write("ostravonations.txt", "DATA,NATIONS,1\n");
  Write("ostravonationsLang02.txt", "DATA,NATIONS,2\n");
  Write("other.txt", "DATA,OTHER,1\n");
  Write("otherLang02.txt", "DATA,OTHER,2\n");
  const std::string text = "INCLUDE,ostravonations.txt\nINCLUDE,other.txt\n";

  SymbolTable plain;
  Parse(text, &plain);
  EXPECT_EQ(Symbol(plain, u"NATIONS"), 1);

  // Language 2 puts Lang02 between the base name and the extension. Both files have such a variant
  // on disk, so OTHER staying at 1 shows that the choice depends on the name and not on what
  // exists.
  gScenarioLog.language = 2;
  SymbolTable chosen;
  Parse(text, &chosen);
  EXPECT_EQ(Symbol(chosen, u"NATIONS"), 2);
  EXPECT_EQ(Symbol(chosen, u"OTHER"), 1);
  // The log is read from its end, so names recorded by the earlier parse do not matter.
  EXPECT_EQ(gScenarioLog.recorded.back(), u"other.txt");
  EXPECT_EQ(gScenarioLog.recorded[gScenarioLog.recorded.size() - 2], u"ostravonationsLang02.txt");

  gScenarioLog.language = 3;  // no such variant: the plain file
  SymbolTable missing;
  Parse(text, &missing);
  EXPECT_EQ(Symbol(missing, u"NATIONS"), 1);
}

TEST_F(ScenarioParser, RefusedIncludesAreReportedAndTheFileGoesOn) {
  Write("a.txt", "DATA,A,1\nINCLUDE,B.txt\nDATA,A2,1\n");
  Write("b.txt", "DATA,B,1\n\nINCLUDE,a.txt\nDATA,B2,1\n");
  SymbolTable table;
  // The parse goes into a.txt, from there into b.txt, and b.txt names a.txt again. Only that third
  // step is refused. B2 and A2 stand after the INCLUDE lines in their files, so finding them shows
  // that each level carries on where it left off.
  Parse("INCLUDE,a.txt\nINCLUDE,../secret.txt\nINCLUDE,\\etc\\passwd\nINCLUDE,c:\\x.txt\nINCLUDE,sub\\..\\..\\x.txt\nINCLUDE,/x.txt\nDATA,END,1\n",
        &table);
  for (const char16_t* name : {u"A", u"B", u"B2", u"A2", u"END"}) EXPECT_EQ(Symbol(table, name), 1) << Narrow(name);
  EXPECT_TRUE(gScenarioLog.fatals.empty());
  const std::vector<std::string> lines = Messages();
  // One report of six lines for the cycle (b.txt line 3 names a.txt, which
  // is being read), then four reports of five or six lines for the paths.
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[0], "EngText Error: File:b.txt,");
  EXPECT_EQ(lines[1], "Line: 3");
  EXPECT_EQ(lines[2], "Error:INCLUDE names a file that is already being read,");
  EXPECT_EQ(lines[3], "Param 0: INCLUDE,");
  EXPECT_EQ(lines[4], "Param 1: a.txt,");
  EXPECT_EQ(lines[5], " ");
  // The four are ../secret.txt, \etc\passwd, c:\x.txt and sub\..\..\x.txt. The first is split at
  // its slash, but the part left as the name, "..", is enough to refuse it. The last begins inside
  // the folder and climbs out again, so checking only the start of a name would miss it.
  int outside = 0;
  for (const std::string& line : lines) outside += line == "Error:INCLUDE names a file outside the data folder,";
  EXPECT_EQ(outside, 4);
  // A slash separates fields, so "INCLUDE,/x.txt" names no file.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Error:INCLUDE names no file,"), 1);
  EXPECT_EQ(lines[6], "EngText Error: File:,");  // the buffer given to the parser has no name
  EXPECT_EQ(lines[7], "Line: 2");
}

TEST_F(ScenarioParser, IncludesNestAtMostSixteenDeep) {
  for (int i = 1; i <= 20; ++i) {
    Write("level" + std::to_string(i) + ".txt",
          "DATA,L" + std::to_string(i) + ",1\nINCLUDE,level" + std::to_string(i + 1) + ".txt\n");
  }
  SymbolTable table;
  Parse("INCLUDE,level1.txt\n", &table);
  EXPECT_EQ(Symbol(table, u"L16"), 1);
  EXPECT_EQ(Symbol(table, u"L17"), -999);
  const std::vector<std::string> lines = Messages();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "EngText Error: File:level16.txt,");
  EXPECT_EQ(lines[1], "Line: 2");
  EXPECT_EQ(lines[2], "Error:INCLUDE files are nested too deeply,");
}

TEST_F(ScenarioParser, AMissingIncludeStopsTheProgram) {
  // With the fixture's hooks in place the fatal error is only recorded, so its text can be
  // compared, full data path included.
  Parse("INCLUDE,missing.txt\nDATA,AFTER,1\n");
  ASSERT_EQ(gScenarioLog.fatals.size(), 1u);
  EXPECT_EQ(gScenarioLog.fatals[0], u"Error: Fatal can't load " + DataFilePath("missing.txt"));

  // Without the hooks the error really ends the process, so the second half needs an exit test,
  // which runs the statement in a child process. The dummy SDL video driver is set beforehand so
  // that the child inherits it and needs no display.
  ResetScenarioHooks();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_EXIT(Parse("INCLUDE,missing.txt\n"), ::testing::ExitedWithCode(1), "Error: Fatal can't load .*missing.txt");
}

TEST_F(ScenarioParser, AnEmptyIncludedFileParsesNothing) {
  // A file of length zero must be told apart from one that cannot be loaded, which is a fatal
  // error.
  Write("empty.txt", "");
  SymbolTable table;
  Parse("INCLUDE,empty.txt\nDATA,AFTER,1\n", &table);
  EXPECT_TRUE(gScenarioLog.fatals.empty());
  EXPECT_EQ(Symbol(table, u"AFTER"), 1);
}

// Kept outside the test so that the hook, a lambda without captures, can count into it.
int gRulesStatements = 0;

TEST_F(ScenarioParser, IncludeNewNamesTheRulesScriptItRead) {
  Write("rules.txt", "Anything(1)\nMore(2)\n");
  Write("rulesLang01.txt", "Anything(2)\n");
  gRulesStatements = 0;
  gScenarioHooks.RulesScriptLine = [](ScriptFile*) { ++gRulesStatements; };
  Parse("INCLUDE_NEW,rules.txt\n");
  EXPECT_EQ(std::u16string(gRulesScriptPath), u"rules.txt");
  EXPECT_EQ(gRulesStatements, 2);

  // Unlike INCLUDE, this keyword looks for a language variant of any name it is given here, and
  // the stored path is that of the file really read.
  gScenarioLog.language = 1;
  Parse("INCLUDE_NEW,rules.txt\n");
  EXPECT_EQ(std::u16string(gRulesScriptPath), u"rulesLang01.txt");

  gScenarioLog.language = 4;  // no variant: the name itself
  Parse("INCLUDE_NEW,rules.txt\n");
  EXPECT_EQ(std::u16string(gRulesScriptPath), u"rules.txt");

  EXPECT_TRUE(Messages().empty());
  // The counter runs on through the earlier parses: 2 statements, then 1 from the variant, then 2
  // again make 5. The refused line is therefore compared with a copy taken just before it.
  const int statementsBefore = gRulesStatements;
  Parse("INCLUDE_NEW,../rules.txt\n");
  EXPECT_EQ(std::u16string(gRulesScriptPath), u"rules.txt");
  EXPECT_EQ(gRulesStatements, statementsBefore);  // the refused name read nothing
  EXPECT_EQ(Messages(), (std::vector<std::string>{"EngText Error: File:,", "Line: 1",
                                                  "Error:The file name is outside the data folder,",
                                                  "Param 0: INCLUDE_NEW,", "Param 1: ..,", "Param 2: rules.txt,", " "}));
}

TEST_F(ScenarioParser, FileNameKeywordsStoreTheirNamesCutToFit) {
  Parse("AREADATA_FILE,myareas.txt\nREGIONLOC_FILE,myloc.txt\n");
  EXPECT_EQ(std::u16string(gAreaDataFileName), u"myareas.txt");
  EXPECT_EQ(std::u16string(gRegionLocFileName), u"myloc.txt");
  EXPECT_EQ(gScenarioLog.regionLocs, (std::vector<std::u16string>{u"myloc.txt"}));

  // The name is cut to 511 characters, without any message. The whole line has 714 characters, so
  // it is the room for the name that sets the limit and not the length of the line.
  Parse("AREADATA_FILE," + std::string(700, 'x') + "\n");
  EXPECT_EQ(std::u16string(gAreaDataFileName), std::u16string(511, u'x'));

  EXPECT_TRUE(Messages().empty());
  // A refused name must leave the old one in place and must not reach the region location hook, so
  // the log still has its single entry. Backslashes do not separate fields, which is why the
  // report shows the path as one parameter.
  Parse("REGIONLOC_FILE,..\\..\\elsewhere.txt\n");
  EXPECT_EQ(std::u16string(gRegionLocFileName), u"myloc.txt");
  EXPECT_EQ(gScenarioLog.regionLocs.size(), 1u);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"EngText Error: File:,", "Line: 1",
                                                  "Error:The file name is outside the data folder,",
                                                  "Param 0: REGIONLOC_FILE,", "Param 1: ..\\..\\elsewhere.txt,", " "}));
}

}  // namespace
