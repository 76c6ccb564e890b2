// The texts the map shows about an area under the mouse and about the held
// unit: their lines, the garrison rule's figures and the unit's history.

#include <gtest/gtest.h>

#include <string>

#include "../../game/game_fixture.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "engine/printf.h"
#include "engine/wide.h"
#include "game/records/unit_types.h"
#include "ai/shared/estimate/combat_estimate.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "ui/map/map_input.h"
#include "ui/map/unit_boxes.h"

namespace {

// Checks the strings made by BuildAreaHoverText and BuildUnitDetailText by writing straight into
// the global game tables and searching the result for expected pieces. SetUp clears those tables
// before each test and then lays out three named areas, with Germany both viewing and on the move;
// a test changes the fields it cares about and asks for the text again. The battle forecast also
// depends on an installed combat estimate, so that test installs it midway and compares the text
// before and after.
class MapTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearGameTables();
    InstallRecordingHooks();
    InstallUnitTypes();
    SetStandardSides();
    MakeArea(1, PLAYER_GER, 2);
    MakeArea(2, PLAYER_SOV, 2);
    MakeArea(3, PLAYER_GER, 2);
    // The count includes slot 0, which stands for no area, so areas 1 to 3 need a count of 4.
    gAreaCount = 4;
    WideCopyN(gAreas[1].name, 66, u"Berlin");
    WideCopyN(gAreas[2].name, 66, u"Moscow");
    WideCopyN(gAreas[3].name, 66, u"Ruhr");
    WideCopyN(gUnitTypeNames[UNIT_INFANTRY], 32, u"Infantry");
    WideCopyN(gNationNames[1], 32, u"Germany");
    gCurrentPlayer = gViewingPlayer = PLAYER_GER;
    gYear = 1940;
    gMonth = 4;
  }
  void TearDown() override { ResetGameHooks(); }

  static std::u16string Hover(uint32_t area) {
    // The buffer is shared by all calls, but the return copies it into a string, so an earlier
    // result survives a later call.
    static char16_t text[HOVER_TEXT_CHARACTERS];
    BuildAreaHoverText(area, text, HOVER_TEXT_CHARACTERS);
    return text;
  }
  static std::u16string Details(uint32_t unit) {
    static char16_t text[1536];
    BuildUnitDetailText(unit, text, 1536);
    return text;
  }
};

bool Has(const std::u16string& text, const std::u16string& piece) { return text.find(piece) != std::u16string::npos; }

TEST_F(MapTextsTest, TheGarrisonRuleShowsItsGrowthAndShareWithTheirSigns) {
  struct Case {
    int32_t growth, share;
    const char16_t* expected;
  };
  // Growth and share are in hundredths: 150 reads +1.50, 200 drops its fraction and reads +2, and
  // -25 reads -0.25. A zero part is left out altogether.
  const Case cases[] = {
      {150, 0, u" (2 +1.50/turn)"},
      {200, 0, u" (2 +2/turn)"},
      {-25, 0, u"(2 -0.25/turn)"},
      {0, 50, u"(2 +0.50/unit in Moscow, Ruhr)"},
  };
  for (const Case& c : cases) {
    uint32_t* rule = gAreas[1].garrisonRule;
    // Clears the whole rule so that no figure from the previous case remains.
    std::fill(rule, rule + 23, 0u);
    rule[2] = 1;  // active
    rule[3] = 2;  // base
    // The words are unsigned, so -25 is stored as 4294967271 and has to be read back as signed to
    // show its minus.
    rule[5] = static_cast<uint32_t>(c.growth);
    rule[6] = 2;
    // Slots 7 and 8 hold area numbers; 2 and 3 come out as "Moscow, Ruhr" in the share case.
    rule[7] = 2;
    rule[8] = 3;
    rule[20] = static_cast<uint32_t>(c.share);
    gAreas[2].frozen = 1;
    gAreas[3].frozen = 1;
    gAreas[1].garrisonFloor = 3;
    const std::u16string text = Hover(1);
    EXPECT_TRUE(Has(text, u"Garrison req: ")) << c.growth;
    EXPECT_TRUE(Has(text, c.expected)) << c.growth << " " << c.share;
  }
}

TEST_F(MapTextsTest, TheHoverTextNamesTheAreaAndItsFigures) {
  gAreas[1].population = 20;
  gAreas[1].resourceUnits = 6;
  gAreas[1].portCount = 1;
  gAreas[1].kind = 4;
  const std::u16string text = Hover(1);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(text.rfind(u"1 Berlin, Port, Rough Terrain", 0), 0u);
  EXPECT_TRUE(Has(text, u"Population: 20, Resources: 6"));
  EXPECT_FALSE(Has(text, u"Garrison")) << "no requirement, no line";
  EXPECT_TRUE(Hover(0).empty());

  // A fogged area of another side shows no retreat value.
  gPlayers[PLAYER_GER].words[OPTION_FOG_OF_WAR] = 1;
  EXPECT_TRUE(Has(Hover(2), u"Area not revealed through FoW."));
  EXPECT_FALSE(Has(Hover(2), u"Retreat value"));
  // The reveal is kept per player, so it is set for the viewing side.
  gAreas[2].spyRevealed[PLAYER_GER] = 1;
  EXPECT_TRUE(Has(Hover(2), u"Spies have revealed area."));
}

TEST_F(MapTextsTest, TheUnitDetailsTellItsHistory) {
  const uint32_t unit = AllocUnit(PLAYER_GER, UNIT_INFANTRY);
  gUnits[unit].nation = 1;
  PlaceUnit(unit, 1, true, false);
  const std::u16string plain = Details(unit);
  // Decimal digits are plain ASCII, so widening the characters one by one is enough.
  const std::string id = std::to_string(unit);
  EXPECT_EQ(plain.rfind(u"Unit ID: " + std::u16string(id.begin(), id.end()) + u" ~  ~ ", 0), 0u);
  EXPECT_TRUE(Has(plain, u" Type: Infantry ~ "));
  EXPECT_TRUE(Has(plain, u" Nationality: Germany ~ "));
  EXPECT_TRUE(Has(plain, u" Experience: normal ~ "));
  EXPECT_FALSE(Has(plain, u"created")) << "no origin area, no origin line";
  EXPECT_FALSE(Has(plain, u"built"));

  struct Case {
    uint8_t built;
    uint16_t year, month, repairs;
    const char16_t* expected;
  };
  // The built flag chooses "built" over "created", year 0 gives "unknown date", and a count of 1
  // takes the singular "time". Months 8, 11 and 2 show as Su, Fa and Wi.
  const Case cases[] = {
      {1, 1939, 8, 0, u" built: Ruhr (Su 1939) ~ "},
      {0, 0, 0, 0, u" created: Ruhr (unknown date) ~ "},
      {0, 1940, 11, 1, u" repaired: Berlin (Fa 1940) ~  repaired 1 time ~ "},
      {0, 1940, 2, 3, u" repaired: Berlin (Wi 1940) ~  repaired 3 times ~ "},
  };
  for (const Case& c : cases) {
    // The same unit serves all cases, so every history field is rewritten each time. Origin and
    // repair use different areas, Ruhr and Berlin, which shows which one a line was read from.
    UnitRecord& u = gUnits[unit];
    u.originArea = 3;
    u.builtFlag = c.built;
    u.originYear = c.year;
    u.originMonth = c.month;
    u.repairArea = c.repairs > 0 ? 1 : 0;
    u.repairYear = c.year;
    u.repairMonth = c.month;
    u.repairCount = c.repairs;
    EXPECT_TRUE(Has(Details(unit), c.expected)) << static_cast<int>(c.repairs);
  }
  gUnits[unit].experience = 2;
  EXPECT_TRUE(Has(Details(unit), u" Experience: elite ~ "));
  EXPECT_TRUE(Details(0).empty());
}

// Over an area where the player on the move must still fight, the hover
// text carries the combat estimate's forecast: a German armor that always
// destroys the Soviet militia in Moscow, so the figures are known.
TEST_F(MapTextsTest, ThePendingBattlesForecastIsTheEstimates) {
  // Zeroes this span of attributes for types 1 to 21, so that within it only the values set below
  // can affect the forecast.
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t a = ATTR_AIR_ATTACK; a <= ATTR_TORPEDO_ATTACK; ++a) SetTypeValue(t, a, 0);
  }
  SetTypeValue(UNIT_ARMOR, ATTR_LAND_ATTACK, 40);
  SetTypeValue(UNIT_ARMOR, ATTR_RANGE, 2);
  SetTypeValue(UNIT_MILITIA, ATTR_EVASION, 1);
  SetTypeValue(UNIT_MILITIA, ATTR_COST, 1);
  gPlayers[PLAYER_NONE].words[OPTION_NO_SUPPLIES_REQUIRED] = 1;
  gPhase = 2;
  // Slot 0 means no unit, so an empty unit table has a count of 1.
  gUnitCount = 1;
  CreateUnits(UNIT_MILITIA, PLAYER_SOV, 8, 2, false, true, 0);
  const std::u16string quiet = Hover(2);
  EXPECT_FALSE(Has(quiet, u"Probability")) << "no German unit there: no battle to forecast";
  CreateUnits(UNIT_ARMOR, PLAYER_GER, 1, 2, false, true, 0);
  EXPECT_FALSE(Has(Hover(2), u"Probability")) << "without the computer opponent's estimate";
  InstallCombatEstimate();
  const std::u16string text = Hover(2);
  char16_t expected[200];
  // The expected text goes through the engine's own formatter, so rounding and padding match: two
  // significant digits turn 1.004 into 1 but keep 0.004.
  FormatN(200, expected, u" ~ ~Projected Attacker Losses %2.2g ~Projected Defender Losses %2.2g ~Probability of success 100 ~Attacker should take area",
          0.004, 1.004);
  EXPECT_TRUE(Has(text, expected)) << std::string(text.begin(), text.end());
  // TearDown calls only ResetGameHooks, so the estimate is taken out here; a failed EXPECT does
  // not stop the test before this line.
  ResetAiHooks();
}

}  // namespace
