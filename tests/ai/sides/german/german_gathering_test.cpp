// Germany's gathering into its home areas on a small map: the other home
// area's surplus first while it is not gravely threatened, and the forces of
// every other German area only while the area stays threatened.

#include <gtest/gtest.h>

#include <vector>

#include "ai/sides/german/german_gathering.h"
#include "tests/ai/sides/side_map_fixture.h"

namespace {

// German 66 and 67 side by side, German 70 beside both; Western Allied 63
// beside 66 and Soviet 103 beside 67, each with an army.
class GermanGathering : public SideMap {
 protected:
  void SetUp() override {
    SideMap::SetUp();
    Area(66, PLAYER_GER, 2);
    Area(67, PLAYER_GER, 2);
    Area(70, PLAYER_GER, 2);
    Area(63, PLAYER_UN, 2);
    Area(103, PLAYER_SOV, 2);
    Link(66, 67);
    Link(66, 70);
    Link(67, 70);
    Link(63, 66);
    Link(103, 67);
    Units(UNIT_INFANTRY, PLAYER_UN, 63, 4);
    Units(UNIT_INFANTRY, PLAYER_SOV, 103, 4);
    gCurrentPlayer = PLAYER_GER;
  }
  static int32_t InfantryIn(uint32_t area) {
    Recount();
    return Here(area, PLAYER_GER, UNIT_INFANTRY);
  }
};

TEST_F(GermanGathering, WhoSendsByThreat) {
  struct Case {
    const char* name;
    uint32_t area;
    int32_t sourceThreat;  // at the other home area, by its own enemy
    int32_t areaThreat;    // at the area, by its enemy
    bool sourceSends;      // the other home area's surplus comes
    bool othersSend;       // 70's forces come
  };
  const Case cases[] = {
      {"66 quiet after the surplus: 70 keeps its forces", 66, 0, 25, true, false},
      {"66 still threatened: 70 sends too", 66, 0, 26, true, true},
      {"67 gravely threatened: its surplus stays, 70 sends", 66, 61, 1, false, true},
      {"67 gathers from 66, the Western Allies' front, the same way", 67, 0, 40, true, true},
  };
  for (const Case& c : cases) {
    SetUp();
    const uint32_t source = c.area == 66 ? 67 : 66;
    Units(UNIT_INFANTRY, PLAYER_GER, source, 6);
    Units(UNIT_INFANTRY, PLAYER_GER, 70, 5);
    gSideThreats.winAt[source] = c.sourceThreat;
    gSideThreats.winAt[c.area] = c.areaThreat;
    Ready();
    EXPECT_EQ(GermanGatherToArea(c.area), c.areaThreat) << c.name;
    EXPECT_EQ(InfantryIn(source) < 6, c.sourceSends) << c.name;
    EXPECT_EQ(InfantryIn(70) < 5, c.othersSend) << c.name;
    EXPECT_GT(InfantryIn(c.area), 0) << c.name << ": something came";
    TearDown();
  }
}

}  // namespace
