// Which unit a click on an area's chips stands for, and how the unit boxes
// group, order and place an area's units.

#include <gtest/gtest.h>

#include <vector>

#include "../movement_fixture.h"
#include "engine/engine_dx9.h"
#include "game/startup/map_geometry.h"
#include "game/startup/preferences.h"
#include "rules/movement/map_picking.h"

namespace {

// Tests place units on a small map, then ask for a picked unit or have a unit box filled, and read
// the answer from the returned id or from gUnitBoxes. The box number given to FillUnitBox is also
// the index of the record it fills, and its return value is the number of chips. Preferences,
// screen size, phase and remembered chip slots are globals, so the fixture sets them before a test
// and puts the preferences and screen size back afterwards. A test that changes one of them midway
// has to fill the box again to see the effect.
void SetPreferenceWord(int32_t word, int32_t value) { gPrefs.words[word] = static_cast<uint32_t>(value); }

// Areas 1 (German) and 2 (Soviet) are the whole starting map; a test adds its own units and any
// further area.
class MapPickingTest : public MovementMap {
 protected:
  void SetUp() override {
    MovementMap::SetUp();
    // The three installation types share one class value, which sets them apart from the fighting
    // units in picking and in the boxes.
    for (uint32_t t : {UNIT_RAIL_LINE, UNIT_FACTORY, UNIT_RESOURCE}) SetTypeValue(t, ATTR_CLASS, 5);
    SetTypeValue(UNIT_INFANTRY, ATTR_SPEED, 200);
    Area(1, PLAYER_GER, 2);
    Area(2, PLAYER_SOV, 2);
    ResetMapPickingHooks();
    // Slots remembered from an earlier test would otherwise decide where this test's chips are
    // placed.
    ForgetUnitBoxSlots();
    savedWidth_ = gScreenWidth;
    savedHeight_ = gScreenHeight;
    // The grid test computes box edges from exactly this 1024 x 768 size.
    gScreenWidth = 1024;
    gScreenHeight = 768;
    gPhase = 2;
    // The order of this list is the order of the indexes in TearDown: entry 0 is the supply
    // preference, 1 the installations, 2 the flags. Save all three before the lines below
    // overwrite them.
    for (int32_t w : {PREF_SUPPLY_ONLY_JOINED, PREF_BOX_INSTALLATIONS, PREF_UNIT_NATION_FLAGS}) saved_.push_back(PreferenceWord(w));
    SetPreferenceWord(PREF_SUPPLY_ONLY_JOINED, 0);
    SetPreferenceWord(PREF_BOX_INSTALLATIONS, 1);
    SetPreferenceWord(PREF_UNIT_NATION_FLAGS, 0);
  }
  // Undoes SetUp from the outside in: this fixture's own globals first, the base map last.
  void TearDown() override {
    SetPreferenceWord(PREF_SUPPLY_ONLY_JOINED, saved_[0]);
    SetPreferenceWord(PREF_BOX_INSTALLATIONS, saved_[1]);
    SetPreferenceWord(PREF_UNIT_NATION_FLAGS, saved_[2]);
    gScreenWidth = savedWidth_;
    gScreenHeight = savedHeight_;
    ResetMapPickingHooks();
    MovementMap::TearDown();
  }
  // Sets the moves already used and hands the id back, so that a unit can be placed and marked in
  // one expression. More used means fewer left.
  static uint32_t Moved(uint32_t unit, uint32_t used) {
    gUnits[unit].movementUsed = used;
    return unit;
  }
  // The chips of a box as (type, count) pairs in display order.
  static std::vector<std::pair<int, int>> Chips(int32_t box) {
    std::vector<std::pair<int, int>> out;
    for (int32_t k = 0; k < gUnitBoxes[box].chipCount; ++k) out.emplace_back(gUnitBoxes[box].type[k], gUnitBoxes[box].count[k]);
    return out;
  }

 private:
  int32_t savedWidth_ = 0, savedHeight_ = 0;
  std::vector<int32_t> saved_;
};

// Three German armors have used 3, 1 and 1 moves, so the choice lies between the last two; the
// Soviet armor must not be considered for the German player.
TEST_F(MapPickingTest, AClickOnATypePicksItsUnitWithTheMostMovesLeft) {
  const uint32_t slow = Moved(Unit(UNIT_ARMOR, PLAYER_GER, 1), 3);
  const uint32_t fast = Moved(Unit(UNIT_ARMOR, PLAYER_GER, 1), 1);
  const uint32_t equal = Moved(Unit(UNIT_ARMOR, PLAYER_GER, 1), 1);
  Unit(UNIT_ARMOR, PLAYER_SOV, 1);
  (void)slow;
  // The walk meets the newest unit first: of two with equal moves the first met wins.
  UnitWalk walk{};
  uint32_t first = 0;
  // The test finds the expected winner with the same area walk instead of assuming an id order.
  // The loop ends at the first of the two equal units, or at 0 when the walk runs out.
  for (uint32_t u = NextAreaUnit(walk, 1, 0, PLAYER_GER, UNIT_ARMOR); u != 0 && first == 0;
       u = NextAreaUnit(walk, 1, 0, PLAYER_GER, UNIT_ARMOR)) {
    if (u == fast || u == equal) first = u;
  }
  EXPECT_EQ(PickAreaUnit(UNIT_ARMOR, 1, PLAYER_GER, nullptr), first);
  // A negated player number asks for a unit of anyone but that player, which leaves only the
  // Soviet armor.
  EXPECT_EQ(gUnits[PickAreaUnit(UNIT_ARMOR, 1, -static_cast<int32_t>(PLAYER_GER), nullptr)].owner, PLAYER_SOV);

  // A reference unit's box group is preferred over more moves left.
  gUnits[slow].boxGroup = 7;
  UnitRecord reference{};
  reference.boxGroup = 7;
  // The slow armor has used 3 moves against 1 for the others, yet wins because only it shares
  // group 7 with the reference.
  EXPECT_EQ(PickAreaUnit(UNIT_ARMOR, 1, PLAYER_GER, &reference), slow);
}

// Each row gives the units present and the type clicked. In the first four rows the expected unit
// is not the first one placed or stands against a rival, so placement order alone does not explain
// the answer.
TEST_F(MapPickingTest, WithoutTheClickedTypeAUnitOfTheSameModeOrAnyFitUnitIsPicked) {
  struct Case {
    const char* what;
    std::vector<uint32_t> types;  // placed in this order
    uint32_t clicked;
    uint32_t expected;            // a type; 0 none
  };
  const Case cases[] = {
      {"same mode before another mode", {UNIT_FIGHTER, UNIT_INFANTRY}, UNIT_MILITIA, UNIT_INFANTRY},
      {"air for air", {UNIT_INFANTRY, UNIT_FIGHTER}, UNIT_HEAVY_BOMBER, UNIT_FIGHTER},
      {"no type: chip order", {UNIT_FIGHTER, UNIT_ARMOR}, 0, UNIT_ARMOR},
      {"undamaged installations are passed over", {UNIT_RAIL_LINE, UNIT_FIGHTER}, 0, UNIT_FIGHTER},
      {"a factory is the last resort", {UNIT_RAIL_LINE, UNIT_FACTORY}, 0, UNIT_FACTORY},
      {"nothing but a rail line", {UNIT_RAIL_LINE}, 0, 0},
  };
  for (const Case& c : cases) {
    // Empties the area between rows; a unit left from the row before could be picked instead.
    for (uint32_t id = 2; id < UnitLimit(); ++id) {
      if (IsLiveUnit(id)) DeleteUnit(id, false, false);
    }
    for (uint32_t t : c.types) Unit(t, PLAYER_GER, 1);
    const uint32_t u = PickAreaUnit(c.clicked, 1, PLAYER_GER, nullptr);
    // An id of 0 means that nothing was picked, and is compared as type 0 instead of reading a
    // unit record.
    EXPECT_EQ(u == 0 ? 0u : gUnits[u].type, c.expected) << c.what;
  }
}

TEST_F(MapPickingTest, AUnitThatHasFoughtIsPickedOnlyWhenNoOtherIs) {
  const uint32_t fought = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  gUnits[fought].hitValue = 1;
  const uint32_t fresh = Unit(UNIT_ARMOR, PLAYER_GER, 1);
  EXPECT_EQ(PickAreaUnit(0, 1, PLAYER_GER, nullptr), fresh);
  DeleteUnit(fresh, false, false);
  // With the fresh armor gone the unit that has fought is still returned, not 0: having fought
  // lowers its rank but does not rule it out.
  EXPECT_EQ(PickAreaUnit(0, 1, PLAYER_GER, nullptr), fought);
}

// The two infantry differ only in moves used (1 and 2), the two supply units in nothing. The
// infantry chips therefore split or join with the rule under test, while supply stays one chip of
// 2 in every row.
TEST_F(MapPickingTest, UnitsJoinAChipOnlyWhenTheyAgreeForThePhase) {
  Moved(Unit(UNIT_INFANTRY, PLAYER_GER, 1), 1);
  Moved(Unit(UNIT_INFANTRY, PLAYER_GER, 1), 2);
  Unit(UNIT_SUPPLY, PLAYER_GER, 1);
  Unit(UNIT_SUPPLY, PLAYER_GER, 1);
  struct Case {
    const char* what;
    uint32_t phase;
    uint8_t computer;
    int32_t supplyOnly;
    std::vector<std::pair<int, int>> chips;
  };
  const Case cases[] = {
      {"moves left differ in the movement phase", 2, 0, 0, {{5, 1}, {5, 1}, {11, 2}}},
      {"moves left do not matter in production", 4, 0, 0, {{5, 2}, {11, 2}}},
      {"a computer turn joins by type and owner", 2, 1, 0, {{5, 2}, {11, 2}}},
      {"only supply joins", 4, 0, 1, {{5, 1}, {5, 1}, {11, 2}}},
  };
  // Each row sets phase, computer turn and preference itself, so no row depends on the one before
  // it.
  for (const Case& c : cases) {
    gPhase = c.phase;
    gComputerTurn = c.computer;
    SetPreferenceWord(PREF_SUPPLY_ONLY_JOINED, c.supplyOnly);
    FillUnitBox(1, 0);
    EXPECT_EQ(Chips(0), c.chips) << c.what;
  }
  // The fixture's TearDown does not reset this flag, so the test clears it here.
  gComputerTurn = 0;
}

// Filling box 1 also writes boxGroup into the units themselves. Units a and b share a chip and so
// a number, while c has used a move and gets another.
TEST_F(MapPickingTest, TheSecondBoxNumbersItsChipsGroupsAndShowsTheHeldUnit) {
  const uint32_t a = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t b = Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  const uint32_t c = Moved(Unit(UNIT_INFANTRY, PLAYER_GER, 1), 1);
  const uint32_t held = PickUpUnit(a, false);
  ASSERT_EQ(held, a);
  ASSERT_EQ(FillUnitBox(1, 1), 2);
  EXPECT_EQ(gUnits[a].boxGroup, gUnits[b].boxGroup);
  EXPECT_NE(gUnits[a].boxGroup, gUnits[c].boxGroup);
  // Group numbers start above 0, so a numbered unit can be told from one with no group.
  EXPECT_GE(gUnits[c].boxGroup, 1u);
  // Stays -1 if no chip shows the held unit, which the assertion below catches before the value is
  // used as an index.
  int32_t heldChip = -1;
  for (int32_t k = 0; k < gUnitBoxes[1].chipCount; ++k) {
    if (gUnitBoxes[1].unit[k] == a) heldChip = k;
  }
  ASSERT_GE(heldChip, 0) << "the held unit is the shown unit of its chip";
  // Holding a unit does not take it out of its chip: a and b still count as 2.
  EXPECT_EQ(gUnitBoxes[1].count[heldChip], 2);
  // Ends the hold begun by PickUpUnit, so that it does not outlast the test.
  DropHeldUnit(1, false);
}

// One set of four units is shown in three boxes: box 0 lists everything, box 1 what can be moved,
// box 2 what can fight. By type number 8 is the damaged armor, 5 the infantry, 18 the factory and
// 17 the rail line.
TEST_F(MapPickingTest, BoxesFollowTheirRules) {
  const uint32_t factory = Unit(UNIT_FACTORY, PLAYER_GER, 1);
  const uint32_t rail = Unit(UNIT_RAIL_LINE, PLAYER_GER, 1);
  const uint32_t damaged = Unit(UNIT_ARMOR, PLAYER_GER, 1);
  gUnits[damaged].damage = 1;
  Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  (void)factory;
  (void)rail;
  const auto types = [](int32_t box) {
    std::vector<int> out;
    for (int32_t k = 0; k < gUnitBoxes[box].chipCount; ++k) out.push_back(gUnitBoxes[box].type[k]);
    return out;
  };
  FillUnitBox(1, 0);
  EXPECT_EQ(types(0), (std::vector<int>{8, 5, 18, 17})) << "box order by sort key";
  FillUnitBox(1, 1);
  EXPECT_EQ(types(1), (std::vector<int>{8, 5})) << "no strategic capacity: the factory cannot be moved";
  // The factory needs 5 of the 10 capacity now in the area, so it joins box 1; the rail line still
  // stays out.
  gAreas[1].transportCapacity[PLAYER_GER] = 10;
  SetTypeValue(UNIT_FACTORY, ATTR_TRANSPORT_CAPACITY, 5);
  gNationPlayer[1] = PLAYER_GER;
  FillUnitBox(1, 1);
  EXPECT_EQ(types(1), (std::vector<int>{8, 5, 18}));
  FillUnitBox(1, 2);
  EXPECT_EQ(types(2), (std::vector<int>{5})) << "the battle box shows undamaged fighting units";
  // With the preference off box 0 drops both installations, 18 and 17, and keeps the two other
  // units.
  SetPreferenceWord(PREF_BOX_INSTALLATIONS, 0);
  FillUnitBox(1, 0);
  EXPECT_EQ(types(0), (std::vector<int>{8, 5}));
  EXPECT_EQ(FillUnitBox(0, 0), 0);
  // Valid areas run from 1 to gAreaCount - 1, so both ends just outside give an empty box. Its
  // right edge is cleared as well, though the box was filled before.
  EXPECT_EQ(FillUnitBox(static_cast<int32_t>(gAreaCount), 0), 0);
  EXPECT_EQ(gUnitBoxes[0].right, 0);
}

// Columns are the chips divided by the rows, rounded up: 25 chips in 3 rows need 9 columns, 72 in
// 7 rows need 11. The row of 80 units shows the cap, with 8 units left without a chip.
TEST_F(MapPickingTest, TheGridGrowsByRowsAndNeverHoldsMoreThan72Chips) {
  struct Case {
    int32_t units, chips, rows, columns;
  };
  const Case cases[] = {{3, 3, 1, 3}, {9, 9, 2, 5}, {24, 24, 2, 12}, {25, 25, 3, 9}, {72, 72, 7, 11}, {80, 72, 7, 11}};
  int32_t w = 0, h = 0;
  UnitChipSize(&w, &h);
  for (const Case& c : cases) {
    for (uint32_t id = 2; id < UnitLimit(); ++id) {
      if (IsLiveUnit(id)) DeleteUnit(id, false, false);
    }
    // A different suppression value for each unit keeps any two from joining, so units and chips
    // match one to one up to the cap.
    for (int32_t k = 0; k < c.units; ++k) gUnits[Unit(UNIT_INFANTRY, PLAYER_GER, 1)].suppression = static_cast<uint32_t>(k);
    ForgetUnitBoxSlots();  // each case a box of its own
    ASSERT_EQ(FillUnitBox(1, 0), c.chips) << c.units;
    const UnitBoxRecord& box = gUnitBoxes[0];
    // A column takes the chip width plus 5, with 4 more for the whole box; a row adds the chip
    // height plus 6. The box is centred across the screen and ends 10 above its bottom edge.
    const int32_t width = (w + 5) * c.columns + 4, height = (h + 6) * c.rows;
    EXPECT_EQ(box.right - box.left, width) << c.units;
    EXPECT_EQ(box.left, (1024 - width) / 2);
    EXPECT_EQ(box.top, 768 - height - 10);
    // The last chip stands at the bottom of its column (or where the count ends).
    const int32_t last = c.chips - 1;
    // Chips run down a column before the next one starts, so the index divided by the rows is the
    // column and the remainder the row. For 25 chips the last index is 24: column 24 / 3 = 8, row
    // 24 % 3 = 0, the top of the ninth column.
    EXPECT_EQ(box.position[last].x, box.left + 5 + (w + 5) * (last / c.rows)) << c.units;
    EXPECT_EQ(box.position[last].y, box.top + 4 + (h + 2) * (last % c.rows)) << c.units;
  }
}

TEST_F(MapPickingTest, OtherOwnersChipsComeFirst) {
  Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Unit(UNIT_FIGHTER, PLAYER_SOV, 1);
  Unit(UNIT_ARMOR, PLAYER_UN, 1);
  ASSERT_EQ(FillUnitBox(1, 0), 3);
  const UnitBoxRecord& box = gUnitBoxes[0];
  EXPECT_EQ(box.owner[2], PLAYER_GER) << "the viewer's chip takes the last column";
  EXPECT_EQ(box.type[0], UNIT_FIGHTER) << "the others keep display order";
  EXPECT_EQ(box.type[1], UNIT_ARMOR);
  // Three chips fit in a single row, so the order of the records shows directly as growing x.
  EXPECT_LT(box.position[0].x, box.position[1].x);
  EXPECT_LT(box.position[1].x, box.position[2].x);
}

// A player who moves units out of an open box finds the rest where they were.
TEST_F(MapPickingTest, ChipsKeepTheirSlotsWhileTheAreaIsFilledAgainInAPhase) {
  const uint32_t armor = Unit(UNIT_ARMOR, PLAYER_GER, 1);
  Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Unit(UNIT_INFANTRY, PLAYER_GER, 1);
  Unit(UNIT_FIGHTER, PLAYER_GER, 1);
  Unit(UNIT_ARTILLERY, PLAYER_GER, 1);
  // Finds the first chip of a type in box 0 as it is at the time of the call; {-1, -1} means there
  // is none. Once a type has two chips this no longer tells them apart.
  const auto where = [](uint32_t type) {
    const UnitBoxRecord& box = gUnitBoxes[0];
    for (int32_t k = 0; k < box.chipCount; ++k) {
      if (box.type[k] == type) return std::pair<int32_t, int32_t>{box.position[k].x, box.position[k].y};
    }
    return std::pair<int32_t, int32_t>{-1, -1};
  };
  ASSERT_EQ(FillUnitBox(1, 0), 4);
  // A copy, not a reference, because the next fill overwrites gUnitBoxes[0].
  const UnitBoxRecord before = gUnitBoxes[0];
  const auto infantry = where(UNIT_INFANTRY), fighter = where(UNIT_FIGHTER), artillery = where(UNIT_ARTILLERY);

  // The only armor goes: its slot stays empty, the box keeps its place and size.
  DeleteUnit(armor, false, false);
  ASSERT_EQ(FillUnitBox(1, 0), 3);
  EXPECT_EQ(where(UNIT_INFANTRY), infantry);
  EXPECT_EQ(where(UNIT_FIGHTER), fighter);
  EXPECT_EQ(where(UNIT_ARTILLERY), artillery);
  EXPECT_EQ(gUnitBoxes[0].left, before.left);
  EXPECT_EQ(gUnitBoxes[0].right, before.right);
  EXPECT_EQ(gUnitBoxes[0].type[0], UNIT_FIGHTER) << "the records stay in display order";

  // An infantry that moved stands apart: a new chip after the others; the
  // box grows to the right.
  const uint32_t moved = Moved(Unit(UNIT_INFANTRY, PLAYER_GER, 1), 1);
  ASSERT_EQ(FillUnitBox(1, 0), 4);
  EXPECT_EQ(where(UNIT_FIGHTER), fighter);
  EXPECT_EQ(where(UNIT_ARTILLERY), artillery);
  const UnitBoxRecord& after = gUnitBoxes[0];
  EXPECT_EQ(after.unit[after.chipCount - 1], moved);
  EXPECT_EQ(after.left, before.left);
  EXPECT_GT(after.right, before.right) << "five slots";
  // There are two infantry chips now, so the old one is found by its shown unit, not by type.
  for (int32_t k = 0; k < after.chipCount; ++k) {
    if (after.unit[k] != moved && after.type[k] == UNIT_INFANTRY) {
      EXPECT_EQ(after.position[k].x, infantry.first);
      EXPECT_EQ(after.position[k].y, infantry.second);
    }
  }

  // Another phase lays the box out afresh, as does a new game.
  gPhase = 4;
  FillUnitBox(1, 0);
  const UnitBoxRecord production = gUnitBoxes[0];
  // With the slots forgotten, a fill in the same phase must give the same layout as the fill after
  // the phase change; this shows that the change alone had dropped the old slots.
  ForgetUnitBoxSlots();
  FillUnitBox(1, 0);
  EXPECT_EQ(gUnitBoxes[0].left, production.left);
  EXPECT_EQ(gUnitBoxes[0].right, production.right);
  for (int32_t k = 0; k < production.chipCount; ++k) EXPECT_EQ(gUnitBoxes[0].position[k].x, production.position[k].x) << k;
  EXPECT_EQ(production.chipCount, 3) << "moves left do not part chips in production";
  gPhase = 2;
  ForgetUnitBoxSlots();
}

// Only the fleet is given number 3; the infantry's chip must get it through the carrier it is
// loaded on.
TEST_F(MapPickingTest, CarriedUnitsShowTheirCarriersNumber) {
  Area(10, PLAYER_NONE, AREA_KIND_SEA);
  const uint32_t transport = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 10);
  const uint32_t infantry = Unit(UNIT_INFANTRY, PLAYER_GER, 10);
  LoadOnto(transport, infantry);
  gUnits[transport].carrierNumber = 3;
  ASSERT_EQ(FillUnitBox(10, 0), 2);
  for (int32_t k = 0; k < 2; ++k) EXPECT_EQ(gUnitBoxes[0].carrierNumber[k], 3) << k;
}

}  // namespace
