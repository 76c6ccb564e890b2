// Over random small maps with the rules' own movement: the regroup pass and
// the front pass move only the acting player's units, and every move the
// rules carry out for them is one of that player's units.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "ai/shared/front/front_pass.h"
#include "ai/shared/front/regroup.h"
#include "game/records/unit_slots.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "tests/ai/shared/garrison/garrison_fixture.h"

namespace {

// Checks ownership of moves over 40 random maps: each seed builds a land chain and a sea chain,
// scatters units and wants over them, runs AiReturnUnits and then AiFrontPass for one player, and
// compares unit areas with a snapshot taken just before. The map comes from the fixture's rng_,
// the combat estimates from gDice, which is global because the hook is a plain function. Both are
// seeded with the loop's number before anything is drawn, so a failing seed can be replayed alone.
std::mt19937 gDice;
// Returns 0 to 129, so estimates fall on both sides of 99, the highest threat at which the front
// pass still holds an area: 100 to 129 can trigger a pull-out.
int32_t RandomEstimate(uint32_t, uint32_t, int32_t* dealt, int32_t* taken, uint32_t, int32_t, const uint32_t*,
                       int32_t) {
  *dealt = static_cast<int32_t>(gDice() % 3);
  *taken = static_cast<int32_t>(gDice() % 3);
  return static_cast<int32_t>(gDice() % 130);
}

constexpr uint32_t kLand = 12;   // land areas 1 .. 12
constexpr uint32_t kFirstSea = 13;
constexpr uint32_t kLastSea = 18;

class FrontProperty : public GarrisonMap {
 protected:
  void SetUp() override {
    GarrisonMap::SetUp();
    ResetAiHooks();
    gAiHooks.EstimateCombat = RandomEstimate;
  }
  void TearDown() override {
    ResetAiHooks();
    GarrisonMap::TearDown();
  }

  // Both ends are included: Pick(1, 4) is 1 plus a remainder of 0 to 3. hi must not be below lo;
  // hi = lo - 1 would divide by zero.
  uint32_t Pick(uint32_t lo, uint32_t hi) { return lo + static_cast<uint32_t>(rng_() % (hi - lo + 1)); }

  void BuildMap() {
    for (uint32_t a = 1; a <= kLand; ++a) {
      Area(a, Pick(1, 4), 2);
      if (a > 1) Link(a - 1, a);
      gAreas[a].theatre = static_cast<uint8_t>(Pick(0, 2));
    }
    for (int k = 0; k < 6; ++k) {
      const uint32_t a = Pick(1, kLand);
      const uint32_t b = Pick(1, kLand);
      if (a != b && !AreasAdjacent(a, b)) Link(a, b);
    }
    for (uint32_t s = kFirstSea; s <= kLastSea; ++s) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
      if (s > kFirstSea) Link(s - 1, s);
      // The first draw finds the new sea without a coast and links it; the second is skipped if it
      // hits the same land, so each sea has one or two coasts.
      for (int k = 0; k < 2; ++k) {
        const uint32_t land = Pick(1, kLand);
        if (AreasAdjacent(land, s)) continue;
        Link(land, s, 5);
        if (rng_() % 2 == 0 && gAreas[land].portCount < AREA_PORTS) gAreas[land].ports[gAreas[land].portCount++] = s;
      }
    }
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) SetTypeValue(t, ATTR_SPEED, static_cast<int32_t>(Pick(2, 6)));
  }

  static std::vector<uint32_t> OwnLand(uint32_t owner) {
    std::vector<uint32_t> out;
    for (uint32_t a = 1; a <= kLand; ++a) {
      if (gAreas[a].owner == owner) out.push_back(a);
    }
    return out;
  }

  void PlaceUnits() {
    constexpr uint32_t kTypes[] = {UNIT_INFANTRY, UNIT_MILITIA, UNIT_ARMOR,        UNIT_FIGHTER,
                                   UNIT_SUPPLY,   UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_TRANSPORT_FLEET,
                                   UNIT_CARRIER_FLEET, UNIT_SUBMARINE_FLEET};
    for (int k = 0; k < 60; ++k) {
      const uint32_t owner = Pick(1, 4);
      const uint32_t type = kTypes[rng_() % (sizeof kTypes / sizeof kTypes[0])];
      const std::vector<uint32_t> land = OwnLand(owner);
      // Relies on the ship types being numbered from UNIT_CARRIER_FLEET up, with the land and air
      // types of kTypes below it.
      const bool ship = type >= UNIT_CARRIER_FLEET;
      uint32_t area = 0;
      if (ship) {
        area = Pick(kFirstSea, kLastSea);
      } else if (!land.empty()) {
        area = land[rng_() % land.size()];
      }
      // A player without land gets no land or air units, so a map may hold fewer than 60 units.
      if (area == 0) continue;
      const uint32_t id = Unit(type, owner, area);
      gUnits[id].supplied = static_cast<int32_t>(rng_() % 2);
      gUnits[id].theatre = static_cast<uint8_t>(Pick(0, 2));
      gUnits[id].torpedoes = Pick(0, 2);
      if (ship && !land.empty()) gUnits[id].homeArea = land[rng_() % land.size()];
    }
    for (uint32_t a = 1; a <= kLastSea; ++a) {
      // A quarter of the wants are drawn from 0 to 3, so about 3 in 16 are above zero. Word 0 of
      // the row is left alone, as it holds the level and not a unit type.
      for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) W(a, t) = static_cast<int32_t>(rng_() % 4 == 0 ? Pick(0, 3) : 0);
    }
  }

  std::mt19937 rng_;
};

TEST_F(FrontProperty, OnlyTheActingPlayersUnitsMove) {
  int32_t totalMoved = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    SetUp();
    rng_.seed(seed);
    gDice.seed(seed);
    BuildMap();
    PlaceUnits();
    const uint32_t player = Pick(1, 4);
    uint32_t enemy = Pick(1, 4);
    // The front pass does nothing when player and enemy are equal, so the next player is taken: 2
    // gives 3, and 4 wraps to 1.
    if (enemy == player) enemy = player % 4 + 1;
    const std::vector<uint32_t> own = OwnLand(player);
    gCurrentPlayer = player;
    gAiReturnArea = own.empty() ? 0 : own[rng_() % own.size()];
    gAiFocusArea = rng_() % 3 == 0 ? 0 : Pick(1, kLastSea);
    gAiNationFilter = rng_() % 3 == 0 ? 1 : 0;
    gAiTheatreFilter = Pick(0, 2);
    gAiPosture[player] = static_cast<uint8_t>(rng_() % 2 == 0 ? 99 : 10);
    Recount();
    ClearAllAreaDistances();
    gHookLog = HookLog{};
    const std::vector<UnitRecord> before(gUnits, gUnits + UNIT_SLOTS);
    AiReturnUnits(player);
    AiFrontPass(player, enemy, Pick(1, 3));
    int32_t moved = 0;
    for (uint32_t id = 1; id < UnitLimit(); ++id) {
      if (gUnits[id].area == before[id].area) continue;
      ++moved;
      EXPECT_EQ(before[id].owner, player) << "unit " << id;
    }
    // The log also catches a unit that moved and was taken back, which the comparison of areas
    // above cannot see.
    for (uint32_t id : gHookLog.moved) EXPECT_EQ(gUnits[id].owner, player) << "a move of unit " << id;
    totalMoved += moved;
  }
  // Without this the ownership checks would pass on maps where nothing moves; it asks for more
  // than one moved unit per seed on average.
  EXPECT_GT(totalMoved, 40) << "the maps give the passes something to move";
}

}  // namespace
