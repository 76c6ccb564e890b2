// The rules script: its block structure with nested and broken conditions,
// the evaluation of the blocks for a player, and the settings it writes.
#include "tests/game/startup_fixture.h"

#include "engine/script_file.h"

namespace {

struct Action {
  uint32_t kind;  // 3 research, 4 build
  uint32_t player;
  int32_t a;
  int32_t b;
};
std::vector<Action> gActions;

class RulesScript : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    gActions.clear();
    gRuleActionHooks.BuyResearch = [](uint32_t p, int32_t type, int32_t attribute, int32_t) {
      gActions.push_back({RULE_RESEARCH_NOW, p, type, attribute});
    };
    gRuleActionHooks.AiBuildUnit = [](uint32_t p, int32_t type, int32_t count, const int32_t*, int32_t) {
      gActions.push_back({RULE_AI_BUILD_UNIT, p, type, count});
    };
    gYear = 1941;
    gTurn = 3;
    gAreaCount = 20;
  }

  static void Run(const std::u16string& text) {
    ScriptFile reader;
    SetScriptLineHandler(&reader, ParseScriptLine);
    RunScriptText(&reader, text.c_str(), static_cast<int>(text.size()));
    FreeScriptFile(&reader);
  }

  // Research of unit type n marks which actions ran.
  static std::vector<int32_t> Ran(uint32_t player) {
    gActions.clear();
    EvaluateRuleConditions(player, nullptr);
    std::vector<int32_t> ran;
    for (const Action& a : gActions) ran.push_back(a.a);
    return ran;
  }
};

// Condition type 0 holds for (player, 1941, turn 3); type 0 with year 1900
// never holds.
constexpr char16_t kTrue[] = u"If(0, 1, 1941, 3)\n";
constexpr char16_t kFalse[] = u"If(0, 1, 1900, 3)\n";

TEST_F(RulesScript, BranchesOfAChainRunOnlyWhenTheirConditionDecides) {
  struct Case {
    const char16_t* script;
    std::vector<int32_t> ran;
  } cases[] = {
      // A false If, then a true ElseIf: only the ElseIf block acts.
      {u"If(0, 1, 1900, 3)\nResearchNow(0, 1)\nElseIf(0, 1, 1941, 3)\nResearchNow(0, 2)\nEndIf()\n", {2}},
      // A true If: its ElseIf is not looked at.
      {u"If(0, 1, 1941, 3)\nResearchNow(0, 1)\nElseIf(0, 1, 1941, 3)\nResearchNow(0, 2)\nEndIf()\n", {1}},
      // An If inside a false If is false without its test.
      {u"If(0, 1, 1900, 3)\nIf(0, 1, 1941, 3)\nResearchNow(0, 3)\nEndIf()\nEndIf()\n", {}},
      // A true If holding a false If, then an ElseIf that would hold.
      {u"If(0, 1, 1941, 3)\nIf(0, 1, 1900, 3)\nResearchNow(0, 4)\nEndIf()\nResearchNow(0, 5)\n"
       u"ElseIf(0, 1, 1941, 3)\nResearchNow(0, 6)\nEndIf()\n",
       {5}},
      // Actions outside every block never run.
      {u"ResearchNow(0, 7)\nIf(0, 1, 1941, 3)\nEndIf()\nAiBuildUnit(8, 1, 0)\n", {}},
      // Another player: the condition's player does not match.
      {u"If(0, 2, 1941, 3)\nResearchNow(0, 9)\nEndIf()\n", {}},
      // An op of 6 in a comparison is false.
      {u"If(5, 0, 11, 6, 0)\nResearchNow(0, 10)\nEndIf()\n", {}},
  };
  for (const Case& c : cases) {
    Run(std::u16string(u"NewScript()\n") + c.script);
    EXPECT_EQ(Ran(1), c.ran) << "case " << (&c - cases);
  }
}

TEST_F(RulesScript, BrokenBlocksAreDroppedAndTheDepthNeverGoesBelowZero) {
  // An EndIf and an ElseIf without their If add nothing; the blocks after
  // them still work.
  Run(u"NewScript()\nEndIf()\nElseIf(0, 1, 1941, 3)\nResearchNow(0, 1)\nEndIf()\nEndIf()\n"
      u"If(0, 1, 1941, 3)\nResearchNow(0, 2)\nEndIf()\nEndIf()\n");
  EXPECT_EQ(gRuleBlockStack.depth, 0u);
  EXPECT_EQ(Ran(1), std::vector<int32_t>({2}));
  int32_t endIfs = 0;
  for (int32_t i = 0; i < gRuleConditions.count; ++i) endIfs += gRuleConditions.records[i].kind == RULE_END_IF;
  EXPECT_EQ(endIfs, 1);
}

TEST_F(RulesScript, NestingPastThirtyTwoKeepsTheStackInBounds) {
  std::u16string script = u"NewScript()\n";
  for (int i = 0; i < 33; ++i) script += kTrue;
  script += u"ResearchNow(0, 1)\n";
  script += u"EndIf()\n";              // closes the 32nd level: the 33rd If was not pushed
  script += u"ResearchNow(0, 2)\n";    // belongs to the 31st block now
  for (int i = 0; i < 31; ++i) script += u"EndIf()\n";
  script += u"EndIf()\nEndIf()\n";     // more than were opened: dropped
  Run(script);
  EXPECT_EQ(gRuleBlockStack.depth, 0u);
  EXPECT_EQ(gRuleBlockStack.counter, 33u);
  // The 33rd If is past the levels the evaluation keeps: its block never
  // holds; the 31st holds.
  EXPECT_EQ(Ran(1), std::vector<int32_t>({2}));
  // Unbalanced the other way: an If left open holds what follows.
  Run(std::u16string(u"NewScript()\n") + kFalse + u"ResearchNow(0, 3)\n");
  EXPECT_EQ(Ran(1), std::vector<int32_t>{});
}

TEST_F(RulesScript, ConditionTypesReadTheGameState) {
  gNations[7].atWar[2] = 1;
  gAreas[5].owner = 2;
  gAiUnitTally[2][5] = 10;
  gAiUnitTally[3][8] = 4;
  gPlayers[2].words[11] = 3;
  struct Case {
    const char16_t* condition;
    bool holds;
  } cases[] = {
      {u"If(1, 2, 7)", true},    {u"If(1, 2, 8)", false},   {u"If(1, 2, 99)", false},
      {u"If(2, 5, 0, 0)", true}, {u"If(2, 5, 3, 1)", true}, {u"If(2, -5, 0, 0)", false},
      // 10 infantry x 1 against 4 armor x 2: 10 > 8.
      {u"If(3, 0, 5, 1, 2, 3, 8, 2)", true}, {u"If(3, 0, 5, 1, 4, 3, 8, 2)", false},
      {u"If(5, 0, 11, 0, 3)", true}, {u"If(5, 0, 50, 0, 0)", false},
      {u"If(4, 3, 1941, 0, 5, 1, 3, 0)", true}, {u"If(9)", false},
  };
  for (const Case& c : cases) {
    Run(std::u16string(u"NewScript()\n") + c.condition + u"\nResearchNow(0, 1)\nEndIf()\n");
    EXPECT_EQ(Ran(2).size(), c.holds ? 1u : 0u)
        << std::string(c.condition, c.condition + std::char_traits<char16_t>::length(c.condition));
  }
  // The research action names its player, or the evaluated one.
  Run(std::u16string(u"NewScript()\n") + u"If(2, 5, 0, 0)\nResearchNow(4, 6, 2)\nAiBuildUnit(8, 3, 0)\nEndIf()\n");
  gActions.clear();
  EvaluateRuleConditions(2, nullptr);
  ASSERT_EQ(gActions.size(), 2u);
  EXPECT_EQ(gActions[0].player, 4u);
  EXPECT_EQ(gActions[0].b, 2);
  EXPECT_EQ(gActions[1].kind, static_cast<uint32_t>(RULE_AI_BUILD_UNIT));
  EXPECT_EQ(gActions[1].a, 8);
  EXPECT_EQ(gActions[1].b, 3);
}

TEST_F(RulesScript, AScriptReadTwiceWithoutNewScriptKeepsBothCopies) {
  const std::u16string script = std::u16string(kTrue) + u"ResearchNow(0, 1)\nEndIf()\nResourceReduction(2, 7, 30)\n";
  Run(script);
  Run(script);
  EXPECT_EQ(gRuleConditions.count, 6);
  EXPECT_EQ(Ran(1), std::vector<int32_t>({1, 1}));
  EXPECT_EQ(gResourceReductionTable.entries[1].player, 2u);
  EXPECT_EQ(gResourceReductionTable.entries[1].amount, 30);
}

TEST_F(RulesScript, SettingsAreRangeCheckedBeforeTheyIndexATable) {
  Run(u"VictoryArea(0, 11)\nVictoryArea(-3, 12)\nVictoryArea(19, 13)\nVictoryArea(20, 14)\n"
      u"Victory(6, 1, 2, 3, 4, 5, 6, 7, 8)\nVictory(7, 1)\nVictory(0, 1)\n"
      u"CombatGroup(5, 2)\nCombatGroup(8, 2)\nCombatGroup(23, 9)\nCombatGroup(-1, 9)\n"
      u"UnitImageVarient(1, 5, 3, 2, 0, 0, 13)\nUnitImageVarient(7, 5, 3, 2, 0, 0, 1)\n"
      u"UnitImageVarient(1, 5, 3, 2, 17, 0, 1)\nUnitImageVarient(1, 5, 3, 2, 0, 0, 14)\n"
      u"ResourceReduction(0, 1, 1)\nResourceRules(511)\nVictoryByStrat(258)\n"
      u"BombardSuppressionRule(1, 2, 3, 4, 5, 6, 7, 8, 9)\nCombatRules(1, 2, 3, 4, 5, 6, 7)\n"
      u"PlayerOrder(3, 1, 2)\n");
  EXPECT_EQ(gVictoryAreaTable[0][0], 11);
  EXPECT_EQ(gVictoryAreaTable[19][0], 13);
  EXPECT_EQ(gVictoryAreaTable[20][0], 0);
  ASSERT_EQ(gVictoryRules.count, 1u);
  EXPECT_EQ(gVictoryRules.sides[0], 6);
  EXPECT_EQ(gVictoryRules.values[0][7], 8);
  EXPECT_EQ(gCombatGroups[5], 2u);
  EXPECT_EQ(gCombatGroups[22], 0u);
  EXPECT_EQ(gUnitImageVariantTable.rules[1][5].attribute1[0], 3);
  EXPECT_EQ(gUnitImageVariantTable.rules[1][5].pictureState[0], 13);
  EXPECT_EQ(gUnitImageVariantTable.rules[1][5].attribute1[1], 0);
  EXPECT_EQ(gResourceReductionTable.entries[0].player, 0u);
  EXPECT_EQ(gRepairDelayLimit, 0xff);
  EXPECT_EQ(gVictoryByStrat, 2);
  EXPECT_EQ(gBombardSuppressionRule[0], 3);
  EXPECT_EQ(gBombardSuppressionRule[2], 1);
  EXPECT_EQ(gCombatRules[0], 5);
  EXPECT_EQ(gCombatRules[3], 1);
  EXPECT_EQ(gPlayerOrder[0], 3u);
  EXPECT_EQ(gPlayerOrder[3], 0u);

  Run(u"VictoryPointsClear()\nVictoryConditionClear()\n");
  EXPECT_EQ(gVictoryAreaTable[19][0], 0);
  EXPECT_EQ(gVictoryRules.count, 0u);
}

TEST_F(RulesScript, AFullPictureRuleRecordTakesNoMore) {
  std::u16string script;
  for (int i = 0; i < 21; ++i) script += u"UnitImageVarient(2, 8, " + std::u16string(1, char16_t(u'1' + i % 9)) + u", 1, 0, 0, 2)\n";
  Run(script);
  for (int k = 0; k < 20; ++k) EXPECT_NE(gUnitImageVariantTable.rules[2][8].attribute1[k], 0) << k;
}

TEST_F(RulesScript, MapCoordinatesAndLiveTextsAndTheVideoList) {
  gVideoTable.count = 3;
  WriteDat("coords.txt", "region_id 4 0 70 80\n");
  WriteDat("rules.txt", "MapCoordinates(coords.txt)\nMapCoordinates(../coords.txt)\nLiveText(5, 6, 0, \"Help text\")\n"
                        "LiveTextExtraTime(250)\nNoVideo()\n");
  EXPECT_GT(LoadRulesScript(u"rules.txt", true), 0);
  EXPECT_EQ(gRegionLocations[4].labelX, 70);
  EXPECT_EQ(gVideoTable.count, 0u);
  EXPECT_EQ(gLiveTextExtraTime, 250u);
  const int32_t index = FindKeyedText(gLiveTextList, 5, 6, 0);
  ASSERT_GE(index, 0);
  EXPECT_EQ(gLiveTextList.entries[index].text, u"Help text");
  // Read again after a load: the live texts start afresh.
  EXPECT_GT(LoadRulesScript(u"rules.txt", true), 0);
  EXPECT_EQ(gLiveTextList.count, 1);
  EXPECT_EQ(LoadRulesScript(u"../rules.txt", true), 0);
}

TEST(CombatGroups, OnlyUnitsOfTheSameNonZeroGroupGoTogether) {
  ClearGameTables();
  std::memset(gCombatGroups, 0, sizeof gCombatGroups);
  gUnitCount = 5;
  gUnits[1].type = 5;
  gUnits[2].type = 8;
  gUnits[3].type = 9;
  gUnits[4].type = 30;
  SetCombatGroup(5, 1);
  SetCombatGroup(8, 1);
  SetCombatGroup(23, 1);
  EXPECT_TRUE(SameCombatGroup(1, 2));
  EXPECT_FALSE(SameCombatGroup(3, 3));  // group 0
  EXPECT_FALSE(SameCombatGroup(1, 4));  // a type outside the table
  EXPECT_FALSE(SameCombatGroup(1, 5));  // not a unit id
  EXPECT_FALSE(SameCombatGroup(0, 1));
  std::memset(gCombatGroups, 0, sizeof gCombatGroups);
}

TEST(KeyedTexts, FindCopyAndClear) {
  KeyedTextList list;
  EXPECT_EQ(FindKeyedText(list, 1, 2, 3), -1);
  EXPECT_EQ(AddKeyedText(list, 1, 2, 3, nullptr), -1);
  for (int i = 0; i < 150; ++i) EXPECT_EQ(AddKeyedText(list, i, 0, 0, u"0123456789"), i);
  EXPECT_EQ(list.capacity, 200);
  EXPECT_EQ(AddKeyedText(list, 7, 0, 0, u"second"), 150);
  EXPECT_EQ(FindKeyedText(list, 7, 0, 0), 7);
  char16_t buffer[11] = u"xxxxxxxxxx";
  EXPECT_EQ(CopyKeyedText(list, 7, buffer, 10), -1);  // 10 characters need 11 places
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(CopyKeyedText(list, 7, buffer, 11), 7);
  EXPECT_EQ(std::u16string(buffer), u"0123456789");
  EXPECT_EQ(CopyKeyedText(list, 151, buffer, 11), -1);
  ClearKeyedTexts(list);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(FindKeyedText(list, 7, 0, 0), -1);
}

}  // namespace

namespace {

// A PlayerOrder line that names something other than a player (0 none .. 6)
// is ignored, in the rules script as in the game data file: the order the
// game had stays, so NextPlayer never hands the turn to a player id that a
// saved game could not hold.
TEST_F(RulesScript, APlayerOrderNamingNoPlayerLeavesTheOrderAsItWas) {
  const uint32_t order[PLAYER_COUNT] = {1, 2, 3, 4, 5, 6, 0};
  std::memcpy(gPlayerOrder, order, sizeof order);
  for (const char16_t* line : {u"PlayerOrder(1, 2, 40000, 4, -1, 6)\n", u"PlayerOrder(1, 7)\n"}) {
    Run(line);
    EXPECT_EQ(std::vector<uint32_t>(gPlayerOrder, gPlayerOrder + PLAYER_COUNT),
              std::vector<uint32_t>(order, order + PLAYER_COUNT));
    ScriptFile reader;
    SetScriptLineHandler(&reader, ParseGameDataLine);
    RunScriptText(&reader, u"PlayerOrder(1, 70000, 3)\n", 25);
    FreeScriptFile(&reader);
    EXPECT_EQ(std::vector<uint32_t>(gPlayerOrder, gPlayerOrder + PLAYER_COUNT),
              std::vector<uint32_t>(order, order + PLAYER_COUNT));
  }
  for (uint32_t p = 1; p <= 6; ++p) EXPECT_LT(NextPlayer(p, 0), PLAYER_COUNT);
  Run(u"PlayerOrder(4, 1)\n");
  EXPECT_EQ(std::vector<uint32_t>(gPlayerOrder, gPlayerOrder + 3), (std::vector<uint32_t>{4, 1, 0}));
}

}  // namespace
