// The unit characteristics screen through the real window: opened from the
// game bar on Infantry, it shows each player's levels beside the world
// standard; research gathered shows a beaker, and the level the research
// phase adds stands out in colour; a Transport Fleet shows both its
// capacities; under fog of war another side's beakers show only once spies
// hold its research data; the type shown is the game's and the exit button
// leads back to the map.

#include "ui/screens/unit_characteristics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/list_widget.h"
#include "engine/screens.h"
#include "game/records/unit_types.h"
#include "rules/economy/research.h"
#include "tests/ui/screens/economy_screen_fixture.h"
#include "ui/frame/interface_frame.h"
#include "ui/frame/screen_parts.h"
#include "ui/map/game_bar.h"

namespace {

constexpr int32_t kLandAttackColumn = 2;   // attribute 4
constexpr int32_t kAmphibiousColumn = 1;   // attribute 12
constexpr int32_t kGermanyRow = 1, kAlliesRow = 4;  // the scenario's turn order

class UnitCharacteristicsTest : public EconomyScreenTest {
 protected:
  void SetUp() override {
    EconomyScreenTest::SetUp();
    ASSERT_TRUE(LoadExitButtons());
    gCharacteristicsType = 0;
    // The game data's turn order.
    const uint32_t order[PLAYER_COUNT] = {1, 2, 3, 4, 5, 0, 0};
    std::copy(std::begin(order), std::end(order), gPlayerOrder);
    // The scenario's starting levels: Infantry's land attack and the
    // Transport Fleet's amphibious capacity, and a capability lower limit.
    for (uint32_t p = 1; p <= 5; ++p) {
      SetUnitLevel(p, UNIT_INFANTRY, ATTR_LAND_ATTACK, 3);
      SetUnitLevel(p, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY, 2);
    }
    gResearchBase[UNIT_INFANTRY][ATTR_LAND_ATTACK] = 3;
    gResearchBase[UNIT_TRANSPORT_FLEET][ATTR_AMPHIBIOUS_CAPACITY] = 2;
    gUnitTypes[UNIT_INFANTRY].sets[UNIT_SET_LIMIT][ATTR_LAND_ATTACK] = 1;
    ShowScreen(SCREEN_MAP);
    ShowScreen(SCREEN_GAME_BAR);
    RefreshScreen(SCREEN_GAME_BAR, false);
    RedrawScreens(0, 1);
  }
  void TearDown() override {
    if (IsScreenShown(SCREEN_UNIT_CHARACTERISTICS)) SetScreenLayerById(SCREEN_UNIT_CHARACTERISTICS, 0);
    ResetUnitCharacteristics();
    DestroyListWidget(&gGameBarList);
    UiTest::TearDown();
  }
  void Open() {
    ClickOn(SCREEN_GAME_BAR, BAR_UNIT_DATA);
    ASSERT_TRUE(IsScreenShown(SCREEN_UNIT_CHARACTERISTICS));
  }
  static std::u16string TextOf(const ListRow* row) {
    std::u16string text;
    for (int32_t c = 0; row != nullptr && c < row->cellCount; ++c) {
      if (row->cells[c].text != nullptr) text += row->cells[c].text;
    }
    return text;
  }
  static const ListRow* Cell(int32_t row, int32_t column) {
    return RowOf(&gCharacteristicsList, CharacteristicsCellValue(row, column));
  }
  static const ListRow* Beaker(int32_t row, int32_t column) {
    return RowOf(&gCharacteristicsList, CharacteristicsBeakerValue(row, column));
  }
  static std::u16string Number(int32_t n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }
};

TEST_F(UnitCharacteristicsTest, InfantryAtTwoResearchLevels) {
  const int32_t level = GetUnitLevel(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK);
  ASSERT_GT(level, 0);
  ASSERT_GT(gResearchBase[UNIT_INFANTRY][ATTR_LAND_ATTACK], 0);
  // Half of the next level's research gathered.
  const int32_t cost = ResearchCost(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, nullptr, nullptr);
  ASSERT_GT(cost, 1);
  SetResearchPoints(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, cost / 2);
  Open();
  EXPECT_EQ(gCharacteristicsType, uint32_t(UNIT_INFANTRY)) << "Infantry the first time";
  const ListRow* value = Cell(kGermanyRow, kLandAttackColumn);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(TextOf(value), Number(level));
  EXPECT_NE(value->cells[0].textColour, 0xFF8000D0u) << "not raised by research yet";
  EXPECT_EQ(TextOf(Cell(7, kLandAttackColumn)), Number(gResearchBase[UNIT_INFANTRY][ATTR_LAND_ATTACK]))
      << "the world standard";
  EXPECT_EQ(TextOf(Cell(8, kLandAttackColumn)), u"(1)") << "the capability lower limit";
  const ListRow* beaker = Beaker(kGermanyRow, kLandAttackColumn);
  ASSERT_NE(beaker, nullptr) << "research under way";
  const int32_t frame = std::clamp(6 * (cost / 2) / cost, 1, 5);
  EXPECT_EQ(beaker->cells[0].picture, FindTexture(59031 + uint32_t(frame))) << "half the cost gathered";
  EXPECT_NE(RowOf(&gCharacteristicsList, CHARACTERISTICS_BUBBLE), nullptr);
  RedrawScreens(0, 1);
  SaveScreenshot("unit_characteristics_infantry");

  // The rest of the research, then the research phase raises the level.
  SetResearchPoints(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK, cost);
  ResearchPhase(PLAYER_GER);
  ASSERT_EQ(GetUnitLevel(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK), level + 1);
  ClickOn(SCREEN_UNIT_CHARACTERISTICS, CHARACTERISTICS_TYPE_FIRST + UNIT_INFANTRY);
  value = Cell(kGermanyRow, kLandAttackColumn);
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(TextOf(value), Number(level + 1));
  EXPECT_EQ(value->cells[0].textColour, 0xFF8000D0u) << "raised by research";
  // Drawn in that colour, also while the mouse is over it.
  int32_t px = 0, py = 0;
  ASSERT_TRUE(FindRowPoint(CharacteristicsCellValue(kGermanyRow, kLandAttackColumn), &px, &py,
                           FindScreen(SCREEN_UNIT_CHARACTERISTICS), 1));
  ASSERT_TRUE(PlatformInjectMouseMove(px, py));
  Frames(3);
  RedrawScreens(0, 1);
  std::vector<uint32_t> shot(static_cast<size_t>(width_ * height_));
  ASSERT_TRUE(PlatformReadBackBuffer(nullptr, shot.data(), width_ * 4));
  int32_t purple = 0;
  for (int32_t y = py - 20; y < py + 20; ++y) {
    for (int32_t x = px - 30; x < px + 30; ++x) purple += (shot[static_cast<size_t>(y * width_ + x)] & 0xFFFFFFu) == 0x8000D0u;
  }
  EXPECT_GT(purple, 0) << "the raised value is drawn in colour under the mouse";
  // The phase may leave a free point over; nothing else is gathered yet.
  EXPECT_EQ(Beaker(kGermanyRow, kLandAttackColumn) != nullptr,
            GetResearchPoints(PLAYER_GER, UNIT_INFANTRY, ATTR_LAND_ATTACK) > 0);
  EXPECT_EQ(TextOf(Cell(7, kLandAttackColumn)), Number(gResearchBase[UNIT_INFANTRY][ATTR_LAND_ATTACK]))
      << "the world standard stays";
  RedrawScreens(0, 1);
  SaveScreenshot("unit_characteristics_researched");

  // The exit button is clear of the game bar: clicking it ends no phase.
  int32_t x = 0, y = 0;
  ASSERT_TRUE(FindRowPoint(EXIT_BUTTON_VALUE, &x, &y, FindScreen(SCREEN_UNIT_CHARACTERISTICS), 2));
  EXPECT_GE(y, 50);
  const uint32_t phase = gPhase;
  ClickOn(SCREEN_UNIT_CHARACTERISTICS, EXIT_BUTTON_VALUE);
  EXPECT_EQ(gPhase, phase);
  EXPECT_FALSE(IsScreenShown(SCREEN_UNIT_CHARACTERISTICS));
  EXPECT_TRUE(IsScreenShown(SCREEN_MAP));
  EXPECT_TRUE(IsScreenShown(SCREEN_GAME_BAR));
}

TEST_F(UnitCharacteristicsTest, ATransportFleetShowsBothCapacitiesAndTheChoiceIsTheGames) {
  Open();
  ClickOn(SCREEN_UNIT_CHARACTERISTICS, CHARACTERISTICS_TYPE_FIRST + UNIT_TRANSPORT_FLEET);
  EXPECT_EQ(gCharacteristicsType, uint32_t(UNIT_TRANSPORT_FLEET)) << "kept in the game state, saved with it";
  const int32_t transport = GetUnitLevel(PLAYER_GER, UNIT_TRANSPORT_FLEET, ATTR_TRANSPORT_CAPACITY);
  const int32_t amphibious = GetUnitLevel(PLAYER_GER, UNIT_TRANSPORT_FLEET, ATTR_AMPHIBIOUS_CAPACITY);
  ASSERT_GT(amphibious, 0);
  EXPECT_EQ(TextOf(Cell(kGermanyRow, kAmphibiousColumn)), Number(transport) + u"/" + Number(amphibious));
  const ListRow* button = RowOf(&gCharacteristicsList, CHARACTERISTICS_TYPE_FIRST + UNIT_TRANSPORT_FLEET);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->state, 2) << "the shown type's button is selected";
  RedrawScreens(0, 1);
  SaveScreenshot("unit_characteristics_transport");
  // Opened again, the screen shows the same type.
  SwitchToScreen(SCREEN_MAP, 1);
  Open();
  EXPECT_EQ(RowOf(&gCharacteristicsList, CHARACTERISTICS_TYPE_FIRST + UNIT_TRANSPORT_FLEET)->state, 2);
}

TEST_F(UnitCharacteristicsTest, UnderFogOfWarAnEnemysBeakersShowOnlyWithItsStolenResearchData) {
  SetResearchPoints(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK, 1);
  gPlayers[PLAYER_GER].words[OPTION_FOG_OF_WAR] = 1;
  gResearchDataStolen[PLAYER_GER][PLAYER_UN] = 0;
  Open();
  EXPECT_EQ(Beaker(kAlliesRow, kLandAttackColumn), nullptr);
  EXPECT_EQ(TextOf(Cell(kAlliesRow, kLandAttackColumn)),
            Number(GetUnitLevel(PLAYER_UN, UNIT_INFANTRY, ATTR_LAND_ATTACK)))
      << "the values stay visible";
  gResearchDataStolen[PLAYER_GER][PLAYER_UN] = 1;
  RefreshScreen(SCREEN_UNIT_CHARACTERISTICS, false);
  EXPECT_NE(Beaker(kAlliesRow, kLandAttackColumn), nullptr) << "the spies hold the Allies' research data";
  gResearchDataStolen[PLAYER_GER][PLAYER_UN] = 0;
  gPlayers[PLAYER_GER].words[OPTION_FOG_OF_WAR] = 0;
  RefreshScreen(SCREEN_UNIT_CHARACTERISTICS, false);
  EXPECT_NE(Beaker(kAlliesRow, kLandAttackColumn), nullptr) << "without fog of war every beaker shows";
}

}  // namespace
