// The game data file, the scenario list and the data-file error report.
#include "tests/game/startup_fixture.h"

#include "engine/script_file.h"

namespace {

// Feeds script lines to the game data and scenario list parsers and checks the global tables they
// fill. Short cases go straight from a string through Run; cases that need pictures, language
// variants or error reports write files into the fixture's data folder and call LoadGameData or
// LoadScenarioList. The tables are globals and Run does not clear them, so a second Run in the
// same test sees what the first one left.
class GameData : public StartupTest {
 protected:
  static void Run(ScriptHandler handler, const std::u16string& text) {
    // The reader lives for one call: both handlers must be set before the text runs, and what the
    // test checks afterwards is the global tables, not the reader.
    ScriptFile reader;
    SetScriptLineHandler(&reader, handler);
    SetScriptErrorHandler(&reader, ReportEngTextError);
    RunScriptText(&reader, text.c_str(), static_cast<int>(text.size()));
    FreeScriptFile(&reader);
  }
};

TEST_F(GameData, ListsTakeOnlyWhatFits) {
  std::u16string languages = u"LanguageChoice(";
  // The names run LA to LZ and then start again, so the name at index 31 ends in letter 31 % 26 =
  // 5, which is F.
  for (int i = 0; i < 40; ++i) languages += (i ? u", L" : u"L") + std::u16string(1, char16_t(u'A' + i % 26));
  languages += u")\n";
  std::u16string videos;
  for (int i = 0; i < 31; ++i) videos += u"Video(2, " + std::u16string(1, char16_t(u'0' + i % 10)) + u", clip.wmv)\n";
  Run(ParseGameDataLine, languages + videos + u"Video(0, 1, x.wmv)\n");
  EXPECT_EQ(gLanguageCount, 32u);  // only the first 32 names are looked at
  EXPECT_EQ(std::u16string(gLanguageNames[31]), u"LF");
  // A name of 64 characters is skipped; the count is that of the last name taken.
  Run(ParseGameDataLine, u"LanguageChoice(English, " + std::u16string(64, u'x') + u")\n");
  EXPECT_EQ(gLanguageCount, 1u);
  EXPECT_EQ(std::u16string(gLanguageNames[0]), u"English");
  // Slot 1 still holds LB from the first Run: a skipped name does not clear its slot, so only
  // gLanguageCount tells which names are current.
  EXPECT_EQ(std::u16string(gLanguageNames[1]), u"LB");
  // Of the 31 lines of kind 2 and the last one of kind 0, the table keeps 30; further lines leave
  // the count alone.
  EXPECT_EQ(gVideoTable.count, 30u);
  EXPECT_EQ(gVideoTable.entries[0].kind, 2u);
}

TEST_F(GameData, ArrowsColoursOrderAndLiveTexts) {
  Run(ParseGameDataLine,
      u"MoveArrow(3, 4, 10, 11, 12, 13)\nMoveArrow(500, 4, 1, 1, 1, 1)\nMoveArrow(0, 4, 1, 1, 1, 1)\n"
      u"RoughColor(\"0xff80A0C0\")\nPlayerOrder(2, 1)\nLiveTextExtraTime(90)\n"
      u"LiveText(1, 2, 1, \"Second text\")\nSfxGroupVolume(1, 2)\nUnknownThing(1)\n");
  // One line fills both directions: 10, 11 go to the arrow from 3 to 4, and 12, 13 to the arrow
  // from 4 to 3. A line with 0 as an end writes neither, so [4][0] stays zero.
  EXPECT_EQ(gMoveArrows[3][4].x, 10);
  EXPECT_EQ(gMoveArrows[4][3].y, 13);
  EXPECT_EQ(gMoveArrows[4][0].x, 0);
  EXPECT_EQ(gRoughColor, 0xFF80A0C0u);
  EXPECT_EQ(gPlayerOrder[0], 2u);
  EXPECT_EQ(gLiveTextExtraTime, 90u);
  // The result is an index, so 0 means the first entry of the list, not a failure.
  EXPECT_EQ(FindKeyedText(gLiveTextList, 1, 2, 1), 0);
}

TEST_F(GameData, CombatPicturesFillTheRecordsOfTheirPlayersAndNations) {
  // Type 5, facing right, icon 12, two weapon points, half size 20 x 10,
  // players 0 and 3, no nations (nation 0).
  Run(ParseGameDataLine,
      u"CombatIconId(5, 1, 12, 2, 1, 2, 3, 4, 20, 10, 2, 0, 3, 0)\n"
      u"CombatIconId(23, 1, 12, 0, 1, 1, 1, 1, 0)\n"
      u"CombatHot(2, 6, 7, 5, 1, 1)\n"
      u"CombatHot(2, 6, 7, 1, 30, 31, 32, 33)\n");
  const BattlePicture& p = gBattlePictures[3][0][5];
  // A picture given by icon number is stored negated, which keeps it apart from a loaded texture,
  // whose value is above zero.
  EXPECT_EQ(p.texture, -12);
  EXPECT_EQ(p.weaponPointCount, 2);
  EXPECT_EQ(p.weaponPoints[1].x, 3);
  EXPECT_EQ(p.halfWidth, 20);
  EXPECT_EQ(p.facesRight, 1);
  // Player 0 stands in the line's player list but gets no record; with no nations listed, only
  // nation 0 of player 3 is filled.
  EXPECT_EQ(gBattlePictures[0][0][5].texture, 0);
  EXPECT_EQ(gBattlePictures[3][1][5].texture, 0);
  EXPECT_EQ(gCombatIconNextId, COMBAT_ICON_FIRST_ID + 1);
  // The line gives player, type, nation, while the table is indexed by player, nation, type, so 2,
  // 6, 7 is found at [2][7][6]. Here the half size comes before the weapon point, the reverse of
  // CombatIconId.
  const BattlePicture& hot = gBattlePictures[2][7][6];
  EXPECT_EQ(hot.weaponPointCount, 1);
  EXPECT_EQ(hot.halfWidth, 30);
  EXPECT_EQ(hot.weaponPoints[0].x, 32);
  EXPECT_EQ(hot.weaponPoints[0].y, 33);
}

TEST_F(GameData, CombatIconsAndAnimationsLoadTheirPictures) {
  WriteSolidPicture("icon.tga", 4, 4);
  WriteSolidPicture("combat/blast.tga", 4, 4);
  WriteSolidPicture("combat/blast0001.tga", 4, 4);
  WriteSolidPicture("combat/fire0002.tga", 4, 4);
  WriteSolidPicture("combat/fire0005.tga", 4, 4);
  WriteDat("ostravogamedata.txt",
           "CombatIcon(8, 0, icon.tga, 0, 5, 5, 1, 2, 1, 4)\nCombatIcon(8, 0, none.tga, 0, 5, 5, 1, 1, 0)\n"
           "CombatAnimation(7, Blast, 1, 3, 4)\nCombatAnimation(9, fire, 10, 0, 0)\n"
           "CombatAnimation(11, ../fire, 10, 0, 0)\n");
  LoadGameData();
  EXPECT_GT(gBattlePictures[2][4][8].texture, 0);
  EXPECT_EQ(FindTexture(COMBAT_ICON_FIRST_ID), gBattlePictures[2][4][8].texture);
  // The line naming none.tga, which was not written, uses up no id, so the next id moves on by one
  // only.
  EXPECT_EQ(gCombatIconNextId, COMBAT_ICON_FIRST_ID + 1);
  // At one frame a second both listed files load blast.tga: two frames of
  // the same picture; at ten, the numbered files.
  const int32_t blast = FindAnimationDef(7);
  // The index is used on the definitions array just below, so a negative result has to end the
  // test here.
  ASSERT_GE(blast, 0);
  const AnimationDefinition& d = gAnimationManager.definitions[blast];
  EXPECT_EQ(d.lastFrame - d.firstFrame, 1);
  const TextureRecord* frame = TextureRecordOf(static_cast<int32_t>(gAnimationManager.frames[d.firstFrame]));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->drawOffsetX, 3);
  const int32_t fire = FindAnimationDef(9);
  ASSERT_GE(fire, 0);
  // lastFrame is inclusive, so a difference of 1 means two frames. They come from fire0002 and
  // fire0005: the numbers may start late and have gaps.
  EXPECT_EQ(gAnimationManager.definitions[fire].lastFrame - gAnimationManager.definitions[fire].firstFrame, 1);
  // A name that climbs out of the folder with ../ creates no definition.
  EXPECT_LT(FindAnimationDef(11), 0);
}

TEST_F(GameData, SoundLinesAddOneEntryPerFile) {
  // The check is on the growth of the table, so entries that are already there do not matter.
  const int32_t before = gSoundTable.count;
  Run(ParseGameDataLine, u"SoundFx(3, 4, 1, a.wav, 50, b.wav, 60, c.wav)\nMusic(100, 1, 0, m.mp3, 70)\n");
  // Four file names appear but three entries are added; c.wav is the one name with no number after
  // it.
  EXPECT_EQ(gSoundTable.count - before, 3);
}

TEST_F(GameData, ScenarioListNumbersBoundTheTable) {
  Run(ParseScenarioListLine,
      u"Scenario(9, regions1939.txt, \"The war of 1939\")\nScenario(5, short.txt, Short)\n"
      u"Scenario(100, over.txt, Over)\nScenario(-1, neg.txt, Neg)\nScenarioText(1, \"About\")\n"
      u"Xcenario(1, x.txt, X)\n");
  // The count is the highest accepted number plus one, 9 + 1 = 10, although only two scenarios are
  // named. Numbers 100 and -1 do not move it.
  EXPECT_EQ(gScenarioCount, 10u);
  EXPECT_EQ(std::u16string(gScenarioFiles[5]), u"short.txt");
  EXPECT_EQ(std::u16string(gScenarioTitles[9]), u"The war of 1939");
  // Neither ScenarioText nor the misspelt command writes a file name, so slot 1 stays empty inside
  // the counted range.
  EXPECT_EQ(gScenarioFiles[1][0], 0);
}

TEST_F(GameData, TheScenarioListPrefersItsLanguageVariantAndMustExist) {
  // Static, because a lambda used as a plain function pointer cannot capture a local; this way the
  // test can still change the language between loads.
  static int32_t language = 2;
  gGameQueries.PreferenceWord = [](int32_t w) { return w == PREF_LANGUAGE ? language : 0; };
  WriteDat("ostravoscenario.txt", "Scenario(0, plain.txt, Plain)\n");
  WriteDat("ostravoscenarioLang02.txt", "Scenario(0, zwei.txt, Zwei)\nScenario(3, drei.txt, Drei)\n");
  LoadScenarioList();
  EXPECT_EQ(std::u16string(gScenarioFiles[0]), u"zwei.txt");
  EXPECT_EQ(gScenarioCount, 4u);
  language = 3;  // no such variant: the plain file
  LoadScenarioList();
  EXPECT_EQ(std::u16string(gScenarioFiles[0]), u"plain.txt");
  EXPECT_EQ(gScenarioCount, 1u);  // the longer list of the other language is gone
  EXPECT_EQ(gScenarioTitles[3][0], 0);
  EXPECT_TRUE(gFatals.empty());
  // The language is still 3 and the variant for language 2 is still on disk, but it does not stand
  // in for the missing plain file.
  std::filesystem::remove(Dat("ostravoscenario.txt"));
  LoadScenarioList();
  ASSERT_EQ(gFatals.size(), 1u);
  EXPECT_EQ(gFatals[0], u"Error: Can't load ostravoscenario.txt !!!");
}

TEST_F(GameData, SyntaxErrorsAreReportedAsMessageLines) {
  WriteDat("ostravogamedata.txt", "PlayerOrder($nolabel, 2)\nRoughColor(ff)\n");
  LoadGameData();
  const std::vector<std::u16string>& lines = StartupMessages();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], u"EngText Error: File:ostravogamedata.txt,");
  // rfind with position 0 tests only how the line starts, leaving the rest of its wording free.
  EXPECT_EQ(lines[1].rfind(u"Line: ", 0), 0u);
  EXPECT_EQ(lines[2].rfind(u"Error:", 0), 0u);
  // Parameter 0 is the command name itself, so the arguments count from 1.
  EXPECT_EQ(lines[3], u"Param 0: PlayerOrder,");
  EXPECT_EQ(lines[4], u"Param 1: $nolabel,");
  EXPECT_EQ(lines.back(), u" ");
}

}  // namespace
