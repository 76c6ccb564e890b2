// Battles on a small hand-made front: land battles of 25 to 200 units a
// side, sea battles of 75 to 300 ships a side with one submarine in ten, both
// through the real battle (ResolveAttack, every record kept), and the
// computer opponent's estimate loop: 1000 simulated battles of 20 against
// 20 in a row, each undone afterwards as the estimate does.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/battle_state.h"
#include "game/state/hooks.h"
#include "rules/combat/battle_driver.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/combat_round.h"

namespace {

// Attribute values 0-16 of types 1-21 (the scenarios' standard levels).
constexpr int32_t kTypes[21][17] = {
    {1, 2, 3, 1, 4, 2, 2, 1, 3, 0, 3, 1, 0, 4, 1, 1, 1}, {1, 1, 2, 1, 4, 1, 2, 1, 3, 0, 3, 1, 0, 4, 1, 1, 1},
    {1, 1, 1, 1, 4, 0, 4, 1, 3, 0, 4, 1, 0, 6, 1, 1, 2}, {1, 3, 1, 0, 1, 0, 2, 1, 3, 0, 2, 1, 0, 4, 1, 1, 1},
    {2, 0, 0, 0, 3, 0, 1, 1, 3, 0, 2, 1, 0, 3, 2, 1, 0}, {2, 0, 0, 0, 2, 0, 1, 1, 2, 0, 1, 1, 0, 1, 2, 1, 0},
    {2, 0, 0, 0, 2, 0, 1, 1, 3, 0, 2, 1, 0, 4, 2, 1, 0}, {2, 0, 0, 0, 5, 0, 2, 2, 3, 1, 2, 2, 0, 5, 2, 1, 1},
    {2, 0, 0, 0, 4, 0, 1, 3, 2, 0, 2, 1, 0, 3, 2, 1, 0}, {2, 3, 0, 0, 1, 0, 1, 1, 2, 0, 2, 1, 0, 2, 2, 1, 0},
    {2, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 2, 0, 0}, {3, 1, 1, 0, 0, 0, 8, 1, 3, 1, 3, 2, 0, 9, 3, 0, 1},
    {3, 1, 5, 0, 3, 1, 7, 3, 2, 2, 4, 0, 0, 9, 3, 0, 1}, {3, 1, 3, 2, 1, 2, 8, 2, 3, 1, 2, 0, 0, 5, 3, 0, 1},
    {3, 0, 0, 0, 0, 0, 6, 1, 2, 0, 2, 5, 2, 3, 3, 0, 1}, {4, 0, 1, 1, 0, 3, 6, 1, 2, 0, 2, 0, 0, 4, 4, 0, 1},
    {5, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 5, 0, 3, 5, 0, 0}, {5, 0, 0, 0, 0, 0, 1, 0, 3, 1, 3, 5, 0, 8, 5, 0, 0},
    {5, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 3, 5, 0, 0}, {5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 5, 0, 0},
    {5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 5, 0, 0},
};

// Both constants index gAreas and are the two battlefields: the land front fights in area 2 and
// the fleets in area 3. ClearWorld must have set the areas up before any unit is placed there.
constexpr uint32_t kLandArea = 2;
constexpr uint32_t kSeaArea = 3;

// Writes only the fields the battles' map needs and leaves the rest as they are, so it relies on
// ClearWorld having zeroed gAreas first. An owner other than the Soviet player, PLAYER_NONE
// included, gets nation 1.
void Area(uint32_t id, uint32_t owner, uint32_t kind) {
  AreaRecord& a = gAreas[id];
  a.owner = owner;
  a.kind = kind;
  a.nation = owner == PLAYER_SOV ? 8 : 1;
  a.moveCost = 1;
  a.node = ListNode{id, LIST_KIND_AREA};
}

// Enters each area in the other's neighbour list, at the first slot that holds 0. Neighbours
// therefore stand in call order: after ClearWorld's calls area 1 lists 2, 4, 3 and area 2 lists 1,
// 5, 3. A list with no free slot stays unchanged.
void Link(uint32_t a, uint32_t b) {
  for (uint32_t x : {a, b}) {
    const uint32_t y = x == a ? b : a;
    for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
      if (gAreas[x].neighbours[k] == 0) {
        gAreas[x].neighbours[k] = static_cast<int16_t>(y);
        break;
      }
    }
  }
}

// Must run before any unit is placed, since it empties the unit table as well as the map.
void ClearWorld() {
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(gUnits, 0, sizeof gUnits);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gPlayerStates, 0, sizeof gPlayerStates);
  std::memset(&gTurnState, 0, sizeof gTurnState);
  gUnitCount = 0;
  gUnitFreeHead = 0;
  // Slot 0 is unused, so areas 1 to 5 make a count of 6. Saved copies the same number of area
  // records; a further area needs both changed.
  gAreaCount = 6;
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      // Types count from 1 but the table's rows from 0, so type 5 reads row 4. Every player gets
      // the same values, so neither side has an edge in unit levels.
      for (uint32_t a = 0; a < ATTRIBUTE_COUNT; ++a) gUnitTypes[t].sets[p][a] = kTypes[t - 1][a];
    }
  }
  // A clock that stands still, so nothing that reads time through this hook varies between runs.
  gGameHooks.Milliseconds = [] { return 0u; };
  Area(1, PLAYER_GER, 2);
  Area(kLandArea, PLAYER_SOV, 2);
  Area(kSeaArea, PLAYER_NONE, AREA_KIND_SEA);
  Area(4, PLAYER_GER, 2);
  Area(5, PLAYER_SOV, 2);
  Link(1, kLandArea);
  Link(1, 4);
  Link(kLandArea, 5);
  Link(1, kSeaArea);
  Link(kLandArea, kSeaArea);
  gAllyList[PLAYER_GER] = 1;
  gAllyList[PLAYER_SOV] = 2;
  gAllyList[PLAYER_UN] = 3;
  gCurrentPlayer = PLAYER_GER;
  gMonth = 4;
  gYear = 1941;
  gBombardSuppressionRule[0] = 100;
  gBombardSuppressionRule[2] = 1;
  gBombardSuppressionRule[4] = 500;
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
  // Fixed seeds make each benchmark start from the same random sequences. Saved::Restore does not
  // reseed, so later iterations carry on from where the generators stand.
  SeedTwister(gRandom, 42);
  SeedTwister(gCombatRandom, 43);
}

// Nation follows the same rule as in Area, and home and base are the area the unit is placed in.
// The fields are filled in before PlaceUnit puts the unit on the map.
uint32_t Place(uint32_t type, uint32_t owner, uint32_t area) {
  const uint32_t id = AllocUnit(owner, type);
  gUnits[id].nation = owner == PLAYER_SOV ? 8 : 1;
  gUnits[id].supplied = 1;
  gUnits[id].homeArea = area;
  gUnits[id].baseArea = area;
  PlaceUnit(id, area, true, false);
  return id;
}

// A land front: per ten units, five infantry, two armor, one artillery, one
// flak and one fighter.
void LandForces(int32_t perSide) {
  // Both sides stand in the one contested area. A size that is not a multiple of ten takes the
  // start of the mix again: 25 a side gives 15 infantry, 4 armor and 2 each of artillery, flak and
  // fighters.
  static constexpr uint32_t kMix[10] = {5, 5, 5, 5, 5, 8, 8, 9, 10, 4};
  for (uint32_t owner : {PLAYER_GER, PLAYER_SOV}) {
    for (int32_t i = 0; i < perSide; ++i) Place(kMix[i % 10], owner, kLandArea);
  }
}

// A fleet: per ten ships one submarine, one carrier fleet, two heavy and four
// light fleets and two transports.
void SeaForces(int32_t perSide) {
  // With 75 a side, seven full tens and the first five entries give 8 submarines, 8 carrier
  // fleets, 16 heavy and 29 light fleets and 14 transports.
  static constexpr uint32_t kMix[10] = {16, 12, 13, 13, 14, 14, 14, 14, 15, 15};
  for (uint32_t owner : {PLAYER_GER, PLAYER_UN}) {
    for (int32_t i = 0; i < perSide; ++i) Place(kMix[i % 10], owner, kSeaArea);
  }
}

// The unit table as it stands, put back after each battle.
struct Saved {
  std::unique_ptr<UnitRecord[]> units{new UnitRecord[UNIT_SLOTS]};
  std::unique_ptr<AreaRecord[]> areas{new AreaRecord[AREA_SLOTS]};
  uint32_t count = 0;
  uint32_t freeHead = 0;
  // Copies only the unit records below gUnitCount and the first six areas. Call it once the forces
  // are placed and before any Restore.
  void Take() {
    count = gUnitCount;
    freeHead = gUnitFreeHead;
    std::memcpy(units.get(), gUnits, sizeof(UnitRecord) * count);
    std::memcpy(areas.get(), gAreas, sizeof(AreaRecord) * 6);
  }
  // Puts back the count and free list head along with the records, so that the allocator's state
  // matches the table again. Other globals a battle changes are not touched.
  void Restore() const {
    gUnitCount = count;
    gUnitFreeHead = freeHead;
    std::memcpy(gUnits, units.get(), sizeof(UnitRecord) * count);
    std::memcpy(gAreas, areas.get(), sizeof(AreaRecord) * 6);
  }
};

// The defender must be the side that `forces` places against Germany, in the same `area`: the
// Soviets on land, the Western Allies at sea.
void RealBattle(benchmark::State& state, uint32_t area, uint32_t defender, void (*forces)(int32_t)) {
  ClearWorld();
  forces(static_cast<int32_t>(state.range(0)));
  Saved saved;
  saved.Take();
  int64_t events = 0;
  for (auto _ : state) {
    const int32_t r = ResolveAttack(area, PLAYER_GER, defender, 0, 1);
    benchmark::DoNotOptimize(r);
    // Read before Restore and summed over all battles; kAvgIterations then divides by the
    // iterations, so 4 battles with 4000 events in total report 1000.
    events += gBattle.eventCount;
    // The copying back is kept out of the measured time.
    state.PauseTiming();
    saved.Restore();
    state.ResumeTiming();
  }
  state.counters["events"] = benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
  // N is the units of one side, so the fitted growth is per side: an argument of 100 means 200
  // units in the battle.
  state.SetComplexityN(state.range(0));
}

void BM_LandBattle(benchmark::State& state) { RealBattle(state, kLandArea, PLAYER_SOV, LandForces); }
BENCHMARK(BM_LandBattle)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->Complexity();

void BM_SeaBattle(benchmark::State& state) { RealBattle(state, kSeaArea, PLAYER_UN, SeaForces); }
BENCHMARK(BM_SeaBattle)->Arg(75)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond)->Complexity();

// The estimate: a simulated battle of the land stages, its damage and
// suppression put back afterwards.
void BM_EstimateLoop(benchmark::State& state) {
  ClearWorld();
  LandForces(20);
  std::vector<uint32_t> list;
  // Collects both sides' units in one list, 40 in all.
  for (uint32_t id = 2; id < gUnitCount; ++id) {
    if (IsLiveUnit(id)) list.push_back(id);
  }
  std::vector<std::pair<int32_t, uint32_t>> kept(list.size());
  for (auto _ : state) {
    // One timed iteration is 1000 battles, so the milliseconds reported read directly as
    // microseconds per battle.
    for (int n = 0; n < 1000; ++n) {
      // Saving and putting back happen inside the timing, as they are part of what an estimate
      // costs. `kept` runs parallel to `list`, and its one allocation is made before the loop.
      for (size_t i = 0; i < list.size(); ++i) kept[i] = {gUnits[list[i]].damage, gUnits[list[i]].suppression};
      // Set before the battle is built and cleared only after the units are put back, so the whole
      // simulation runs under the flag.
      gSimulatingCombat = 1;
      BattleObject battle;
      battle.simulated = 1;
      battle.area = battle.battleArea = kLandArea;
      battle.attacker = PLAYER_GER;
      battle.defender = PLAYER_SOV;
      SetupBattle(battle, static_cast<uint32_t>(list.size()), list.data(), PLAYER_GER, PLAYER_SOV, true);
      // Every stage takes the same three steps on the shared battle object, and the marks are
      // cleared last so that the next stage starts without them.
      auto stage = [&](int32_t s, uint32_t af, uint32_t df, uint32_t dt, uint32_t at, int32_t range, bool skip) {
        battle.stage = s;
        CombatRound(battle, af, df, dt, at, range, skip);
        FireRound(battle, nullptr);
        ClearCombatantMarks(battle, 0);
      };
      stage(COMBAT_STAGE_AIR, 1, 1, 1, 1, 1, false);
      stage(COMBAT_STAGE_BOMBARDMENT, 1, 1, 2, 2, 1, true);
      stage(COMBAT_STAGE_SHIPS, 4, 2, 2, 4, 2, true);
      // Land fire runs from range 3 down to 1, which makes six rounds a battle with the three
      // stages above.
      for (int32_t range = 3; range >= 1; --range) stage(COMBAT_STAGE_LAND, 2, 2, 2, 2, range, false);
      benchmark::DoNotOptimize(battle.attacksResolved);
      // Only damage and suppression are restored, so a stage added here that changes any other
      // unit field would leak into the next battle.
      for (size_t i = 0; i < list.size(); ++i) {
        gUnits[list[i]].damage = kept[i].first;
        gUnits[list[i]].suppression = kept[i].second;
      }
      gSimulatingCombat = 0;
    }
  }
}
BENCHMARK(BM_EstimateLoop)->Unit(benchmark::kMillisecond);

}  // namespace
