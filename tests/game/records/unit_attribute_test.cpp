#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "game/records/unit_types.h"
#include "tests/game/game_fixture.h"

namespace {

// Areas of the transport cases: sea 10, with around it
//   11 German land with a port on 10        12 Japanese land (same side)
//   13 Soviet land (hostile)                14 Soviet land (hostile)
//   15 Neutral land                          16 Soviet land of kind 6
//   17 Soviet land with a port on 10         18 sea, next to 19
//   19 German land with a port on 18         20 Soviet land with a port on 18
class UnitAttributes : public GameWorld {
 protected:
  void SetUp() override {
    GameWorld::SetUp();
    gAreaCount = 21;
    MakeArea(10, PLAYER_NONE, AREA_KIND_SEA);
    MakeArea(11, PLAYER_GER, 2);
    MakeArea(12, PLAYER_JAP, 2);
    MakeArea(13, PLAYER_SOV, 2);
    MakeArea(14, PLAYER_SOV, 5);
    MakeArea(15, PLAYER_NEU, 2);
    MakeArea(16, PLAYER_SOV, AREA_KIND_SPECIAL);
    MakeArea(17, PLAYER_SOV, 2);
    MakeArea(18, PLAYER_NONE, AREA_KIND_SEA);
    MakeArea(19, PLAYER_GER, 2);
    MakeArea(20, PLAYER_SOV, 2);
    SetPorts(11, {10});
    SetPorts(17, {10});
    SetPorts(19, {18});
    SetPorts(20, {18});
    SetNeighbours(18, {20, 19});
    gTransportRules[TRANSPORT_PENALTY_2MP] = 2;
    gTransportRules[TRANSPORT_PENALTY_HOSTILE] = 3;
    gTransportRules[TRANSPORT_BONUS_PORT1] = 4;
    gTransportRules[TRANSPORT_BONUS_PORT2] = 1;
    gPlayers[PLAYER_GER].words[OPTION_TRANSPORT_LEVEL] = 100;
    gUnitTypes[UNIT_TRANSPORT_FLEET].sets[PLAYER_GER][ATTR_TRANSPORT_CAPACITY] = 10;
    gUnitTypes[UNIT_RAIL_LINE].sets[PLAYER_GER][ATTR_TRANSPORT_CAPACITY] = 10;
  }

  uint32_t Unit(uint32_t type, uint32_t owner, uint32_t nation, uint32_t area) {
    uint32_t id = AllocUnit(owner, type);
    gUnits[id].nation = nation;
    gUnits[id].area = area;  // a stand-in position is enough for the attribute
    return id;
  }
};

}  // namespace

TEST_F(UnitAttributes, LevelOfTheOwner) {
  gUnitTypes[UNIT_ARMOR].sets[PLAYER_GER][ATTR_LAND_ATTACK] = 3;
  gUnitTypes[UNIT_ARMOR].sets[PLAYER_SOV][ATTR_LAND_ATTACK] = 5;
  EXPECT_EQ(GetUnitAttribute(Unit(UNIT_ARMOR, PLAYER_GER, 1, 1), ATTR_LAND_ATTACK), 3);
  EXPECT_EQ(GetUnitAttribute(Unit(UNIT_ARMOR, PLAYER_SOV, 1, 1), ATTR_LAND_ATTACK), 5);
  // Unit 0 reads the empty record of slot 0: the type-0 row of set 0.
  gUnitTypes[0].sets[0][ATTR_SPEED] = 7;
  EXPECT_EQ(GetUnitAttribute(0, ATTR_SPEED), 7);
  EXPECT_EQ(GetUnitAttribute(UNIT_SLOTS + 5, ATTR_SPEED), 7);
  EXPECT_EQ(GetUnitAttribute(Unit(UNIT_ARMOR, PLAYER_GER, 1, 1), ATTRIBUTE_COUNT), 0);
}

TEST_F(UnitAttributes, CapabilityOffsetsAndLimits) {
  struct Case {
    int32_t value;
    int32_t offset;
    int32_t limit;
    int16_t capabilitySet;
    bool baseOnly;
    int32_t expected;
  };
  const Case cases[] = {
      {4, +3, 2, 5, false, 7},   // a positive offset is never capped
      {4, -3, 2, 5, false, 2},   // a negative one stops at the limit
      {1, -3, 2, 5, false, 1},   // and never goes below a value already under it
      {4, -1, 2, 5, false, 3},
      {4, -3, 2, 5, true, 4},    // base only: no offset
      {4, -3, 2, 0, false, 4},   // capability set 0: none
      {4, +3, 2, 49, false, 7},  // the last set
      {4, +3, 2, 50, false, 4},  // outside the sets: none
      {4, +3, 2, -2, false, 4},
  };
  for (const Case& c : cases) {
    UnitTypeTable& t = gUnitTypes[UNIT_INFANTRY];
    t.sets[PLAYER_GER][ATTR_ARMOR] = c.value;
    if (c.capabilitySet >= 1 && c.capabilitySet <= 49) t.sets[UNIT_SET_CAPABILITY + c.capabilitySet][ATTR_ARMOR] = c.offset;
    t.sets[UNIT_SET_LIMIT][ATTR_ARMOR] = c.limit;
    gNationCapabilitySet[8] = c.capabilitySet;
    uint32_t unit = Unit(UNIT_INFANTRY, PLAYER_GER, 8, 1);
    EXPECT_EQ(GetUnitAttribute(unit, ATTR_ARMOR, c.baseOnly), c.expected)
        << "value " << c.value << " offset " << c.offset << " limit " << c.limit << " set " << c.capabilitySet;
  }
}

TEST_F(UnitAttributes, TransportCapacityOfRailLinesAndLand) {
  struct Case {
    uint32_t type;
    int32_t advancedSupply;
    int32_t transportLevel;
    uint32_t area;
    int32_t expected;
  };
  const Case cases[] = {
      {UNIT_RAIL_LINE, 0, 100, 11, 15},      // +5 without banked supply
      {UNIT_RAIL_LINE, 1, 100, 11, 10},      // none with it
      {UNIT_RAIL_LINE, 0, 150, 11, 22},      // 15 x 150 / 100
      {UNIT_RAIL_LINE, 0, 33, 11, 4},        // truncated toward zero
      {UNIT_RAIL_LINE, 0, 0, 11, 15},        // level 0: unscaled
      {UNIT_RAIL_LINE, 0, -5, 11, 15},       // below 0: unscaled
      {UNIT_TRANSPORT_FLEET, 0, 100, 11, 15},  // in port: no sea adjustments
      {UNIT_TRANSPORT_FLEET, 0, 50, 0, 7},   // off the map, scaled
      {UNIT_INFANTRY, 0, 150, 11, 1},        // neither +5 nor scaling
  };
  for (const Case& c : cases) {
    gPlayers[PLAYER_GER].words[OPTION_ADVANCED_SUPPLY] = c.advancedSupply;
    gPlayers[PLAYER_GER].words[OPTION_TRANSPORT_LEVEL] = c.transportLevel;
    uint32_t unit = Unit(c.type, PLAYER_GER, 1, c.area);
    EXPECT_EQ(GetUnitAttribute(unit, ATTR_TRANSPORT_CAPACITY), c.expected)
        << "type " << c.type << " advanced " << c.advancedSupply << " level " << c.transportLevel;
  }
  // The type's own value (unit 0) has no unit adjustments.
  gUnits[0].type = 0;
  EXPECT_EQ(GetUnitAttribute(0, ATTR_TRANSPORT_CAPACITY), 0);
}

TEST_F(UnitAttributes, TransportFleetAtSea) {
  struct Case {
    const char* what;
    std::vector<int16_t> neighbours;
    uint32_t moveCost;
    int32_t expected;  // base 10 + 5
  };
  const std::vector<Case> cases = {
      {"nothing around", {}, 1, 15},
      {"friendly port", {11}, 1, 15 + 4},
      {"costly sea area", {11}, 2, 15 + 4 - 2},
      {"allied port", {12}, 1, 15},  // Japan's land has no port on 10
      {"hostile coast", {13}, 1, 15 - 3},
      {"hostile coast once", {13, 14}, 1, 15 - 3},
      {"neutral coast", {15}, 1, 15},
      {"kind-6 coast", {16}, 1, 15},
      {"hostile port", {17}, 1, 15 - 3},
      {"port two steps away", {18}, 1, 15 + 1},
      {"two steps, then direct", {18, 11}, 1, 15 + 1 + (4 - 1)},
      {"direct, then two steps", {11, 18}, 1, 15 + 4},
      {"empty slots skipped", {0, 11, 0, 13}, 1, 15 + 4 - 3},
  };
  for (const Case& c : cases) {
    std::memset(gAreas[10].neighbours, 0, sizeof gAreas[10].neighbours);
    for (size_t i = 0; i < c.neighbours.size(); ++i) gAreas[10].neighbours[i] = c.neighbours[i];
    gAreas[10].moveCost = c.moveCost;
    uint32_t fleet = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 1, 10);
    EXPECT_EQ(GetUnitAttribute(fleet, ATTR_TRANSPORT_CAPACITY), c.expected) << c.what;
  }
  // An allied port counts like an own one; the Transport Level scales the sum.
  SetPorts(12, {10});
  SetNeighbours(10, {12});
  uint32_t fleet = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 1, 10);
  EXPECT_EQ(GetUnitAttribute(fleet, ATTR_TRANSPORT_CAPACITY), 19);
  gPlayers[PLAYER_GER].words[OPTION_TRANSPORT_LEVEL] = 50;
  EXPECT_EQ(GetUnitAttribute(fleet, ATTR_TRANSPORT_CAPACITY), 9);
  // The capability offset applies after the +5 and before the sea adjustments.
  gPlayers[PLAYER_GER].words[OPTION_TRANSPORT_LEVEL] = 100;
  gNationCapabilitySet[3] = 2;
  gUnitTypes[UNIT_TRANSPORT_FLEET].sets[UNIT_SET_CAPABILITY + 2][ATTR_TRANSPORT_CAPACITY] = -20;
  gUnitTypes[UNIT_TRANSPORT_FLEET].sets[UNIT_SET_LIMIT][ATTR_TRANSPORT_CAPACITY] = 12;
  uint32_t foreign = Unit(UNIT_TRANSPORT_FLEET, PLAYER_GER, 3, 10);
  EXPECT_EQ(GetUnitAttribute(foreign, ATTR_TRANSPORT_CAPACITY), 12 + 4);
  EXPECT_EQ(GetUnitAttribute(foreign, ATTR_TRANSPORT_CAPACITY, true), 15 + 4);
}

TEST_F(UnitAttributes, CombatClass) {
  const int32_t classes[] = {0, 1, 2, 3, 4, 5, 6, -1};
  const uint32_t expected[] = {5, 1, 3, 2, 2, 5, 3, 3};
  for (size_t i = 0; i < 8; ++i) {
    SetTypeValue(UNIT_FLAK, ATTR_CLASS, classes[i]);
    EXPECT_EQ(UnitCombatClass(Unit(UNIT_FLAK, PLAYER_JAP, 2, 4), 0), expected[i]) << classes[i];
  }
  // Without a unit the type's class in Germany's set is used.
  gUnitTypes[UNIT_FLAK].sets[PLAYER_GER][ATTR_CLASS] = 1;
  gUnitTypes[UNIT_FLAK].sets[PLAYER_JAP][ATTR_CLASS] = 3;
  EXPECT_EQ(UnitCombatClass(0, UNIT_FLAK), 1u);
  EXPECT_EQ(UnitCombatClass(0, 0), 3u);
  EXPECT_EQ(UnitCombatClass(0, 40), 3u);
}

TEST_F(UnitAttributes, ImageVariants) {
  UnitImageVariantRules& r = gUnitImageVariantTable.rules[PLAYER_GER][UNIT_FIGHTER];
  gUnitTypes[UNIT_FIGHTER].sets[PLAYER_GER][ATTR_AIR_ATTACK] = 4;
  gUnitTypes[UNIT_FIGHTER].sets[PLAYER_GER][ATTR_SPEED] = 3;
  auto rule = [&](int i, int32_t a1, int32_t l1, int32_t picture, int32_t a2 = 0, int32_t l2 = 0) {
    r.attribute1[i] = a1;
    r.level1[i] = l1;
    r.pictureState[i] = picture;
    r.attribute2[i] = a2;
    r.level2[i] = l2;
  };
  rule(0, -1, 0, 7);                      // skipped
  rule(1, ATTR_AIR_ATTACK, 5, 8);         // level not reached
  rule(2, ATTR_AIR_ATTACK, 4, 11);        // applies to states 1 and 2 only
  rule(3, ATTR_AIR_ATTACK, 4, 9, ATTR_SPEED, 4);  // second level not reached
  rule(4, ATTR_AIR_ATTACK, 4, 6, ATTR_SPEED, 3);
  EXPECT_EQ(UnitImageVariant(PLAYER_GER, UNIT_FIGHTER, 0), 6);
  EXPECT_EQ(UnitImageVariant(PLAYER_GER, UNIT_FIGHTER, 1), 11);
  EXPECT_EQ(UnitImageVariant(PLAYER_GER, UNIT_FIGHTER, 2), 11);
  EXPECT_EQ(UnitImageVariant(PLAYER_GER, UNIT_FIGHTER, 3), 3);
  EXPECT_EQ(UnitImageVariant(PLAYER_GER, 0, 0), 0);
  EXPECT_EQ(UnitImageVariant(PLAYER_JAP, UNIT_FIGHTER, 1), 1);
  rule(1, 0, 0, 0);                       // a rule of attribute 0 ends the scan
  EXPECT_EQ(UnitImageVariant(PLAYER_GER, UNIT_FIGHTER, 1), 1);
  uint32_t fighter = Unit(UNIT_FIGHTER, PLAYER_GER, 1, 1);
  rule(1, ATTR_AIR_ATTACK, 5, 8);
  EXPECT_EQ(UnitImageVariantOfUnit(fighter, 0), 6);
  EXPECT_EQ(UnitImageVariantOfUnit(fighter, 5), 5);
  EXPECT_EQ(UnitImageVariantOfUnit(0, 0), 0);
}

TEST_F(UnitAttributes, AtomicBomb) {
  EXPECT_FALSE(HasAtomicBomb(PLAYER_UN));  // no rule set
  gAtomicBombRule[0] = UNIT_HEAVY_BOMBER;
  gAtomicBombRule[1] = ATTR_LAND_ATTACK;
  gAtomicBombRule[2] = 6;
  gUnitTypes[UNIT_HEAVY_BOMBER].sets[PLAYER_UN][ATTR_LAND_ATTACK] = 6;
  gUnitTypes[UNIT_HEAVY_BOMBER].sets[PLAYER_GER][ATTR_LAND_ATTACK] = 5;
  EXPECT_TRUE(HasAtomicBomb(PLAYER_UN));
  EXPECT_FALSE(HasAtomicBomb(PLAYER_GER));
  // Transport capacity of a rail line counts the +5 of unbanked supply.
  gAtomicBombRule[0] = UNIT_RAIL_LINE;
  gAtomicBombRule[1] = ATTR_TRANSPORT_CAPACITY;
  gAtomicBombRule[2] = 14;
  gUnitTypes[UNIT_RAIL_LINE].sets[PLAYER_UN][ATTR_TRANSPORT_CAPACITY] = 9;
  gPlayers[PLAYER_UN].words[OPTION_ADVANCED_SUPPLY] = 0;
  EXPECT_TRUE(HasAtomicBomb(PLAYER_UN));
  gPlayers[PLAYER_UN].words[OPTION_ADVANCED_SUPPLY] = 1;
  EXPECT_FALSE(HasAtomicBomb(PLAYER_UN));
  gAtomicBombRule[1] = 40;
  EXPECT_FALSE(HasAtomicBomb(PLAYER_UN));
}
