// The computer opponent's combat estimate (25 simulated battles of a
// computer attacker) on a small hand-made front: 5 against 5 on land, 50
// against 30 on fortified rough land with 30 units joining from beside and
// warships bombarding, 200 joining against 200, a sea battle of 10 fleets a
// side with carriers, air groups and submarines, and a target holding 2000
// units. Each runs on one thread and on all threads. Beside each, its
// anchor: a bare loop that seeds a generator for each run and rolls as many
// dice as that run draws, measured once from the same battle.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/estimate/estimate_workers.h"
#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/hooks.h"
#include "game/state/state_queries.h"
#include "rules/combat/battle_core.h"
#include "rules/combat/battle_object.h"
#include "rules/hooks/ai_hooks.h"

namespace {

// Attribute values 0-16 of types 1-21 (the scenarios' standard levels).
constexpr int32_t kTypes[21][17] = {
    {1, 2, 3, 1, 4, 2, 2, 1, 3, 0, 3, 1, 0, 4, 1, 1, 1}, {1, 1, 2, 1, 4, 1, 2, 1, 3, 0, 3, 1, 0, 4, 1, 1, 1},
    {1, 1, 1, 1, 4, 0, 4, 1, 3, 0, 4, 1, 0, 6, 1, 1, 2}, {1, 3, 1, 0, 1, 0, 2, 1, 3, 0, 2, 1, 0, 4, 1, 1, 1},
    {2, 0, 0, 0, 3, 0, 1, 1, 3, 0, 2, 1, 0, 3, 2, 1, 0}, {2, 0, 0, 0, 2, 0, 1, 1, 2, 0, 1, 1, 0, 1, 2, 1, 0},
    {2, 0, 0, 0, 2, 0, 1, 1, 3, 0, 2, 1, 0, 4, 2, 1, 0}, {2, 0, 0, 0, 5, 0, 2, 2, 3, 1, 2, 2, 0, 5, 2, 1, 1},
    {2, 0, 0, 0, 4, 0, 1, 3, 2, 0, 2, 1, 0, 3, 2, 1, 0}, {2, 3, 0, 0, 1, 0, 1, 1, 2, 0, 2, 1, 0, 2, 2, 1, 0},
    {2, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1, 2, 1, 0}, {3, 1, 1, 0, 0, 0, 8, 1, 3, 1, 3, 2, 0, 9, 3, 0, 1},
    {3, 1, 5, 0, 3, 1, 7, 3, 2, 2, 4, 0, 0, 9, 3, 0, 1}, {3, 1, 3, 2, 1, 2, 8, 2, 3, 1, 2, 0, 0, 5, 3, 0, 1},
    {3, 0, 0, 0, 0, 0, 6, 1, 2, 0, 2, 5, 2, 3, 3, 0, 1}, {4, 0, 1, 1, 0, 3, 6, 1, 2, 0, 2, 0, 0, 4, 4, 0, 1},
    {5, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 5, 0, 3, 5, 0, 0}, {5, 0, 0, 0, 0, 0, 1, 0, 3, 1, 3, 5, 0, 8, 5, 0, 0},
    {5, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 0, 3, 5, 0, 0}, {5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 5, 0, 0},
    {5, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 5, 0, 0},
};

constexpr uint32_t kLandArea = 2;
constexpr uint32_t kSeaArea = 3;
constexpr uint32_t kBeside = 1;  // German land beside the target

void Area(uint32_t id, uint32_t owner, uint32_t kind) {
  AreaRecord& a = gAreas[id];
  a.owner = owner;
  a.kind = kind;
  a.nation = owner == PLAYER_SOV ? 8 : 1;
  a.moveCost = 1;
  a.node = ListNode{id, LIST_KIND_AREA};
}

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

void ClearWorld() {
  std::memset(&gGameState, 0, sizeof gGameState);
  std::memset(gUnits, 0, sizeof gUnits);
  std::memset(gAreas, 0, sizeof gAreas);
  std::memset(gPlayerStates, 0, sizeof gPlayerStates);
  std::memset(&gTurnState, 0, sizeof gTurnState);
  gUnitCount = 0;
  gUnitFreeHead = 0;
  gAreaCount = 6;
  for (uint32_t t = 1; t <= 21; ++t) {
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      for (uint32_t a = 0; a < ATTRIBUTE_COUNT; ++a) gUnitTypes[t].sets[p][a] = kTypes[t - 1][a];
    }
  }
  gGameHooks.Milliseconds = [] { return 0u; };
  Area(kBeside, PLAYER_GER, 2);
  Area(kLandArea, PLAYER_SOV, 2);
  Area(kSeaArea, PLAYER_NONE, AREA_KIND_SEA);
  Area(4, PLAYER_GER, 2);
  Area(5, PLAYER_SOV, 2);
  Link(kBeside, kLandArea);
  Link(kBeside, 4);
  Link(kLandArea, 5);
  Link(kBeside, kSeaArea);
  Link(kLandArea, kSeaArea);
  gAllyList[PLAYER_GER] = 1;
  gAllyList[PLAYER_SOV] = 2;
  gAllyList[PLAYER_UN] = 3;
  gCurrentPlayer = PLAYER_GER;
  gTurn = 5;
  gMonth = 4;
  gYear = 1941;
  gBombardSuppressionRule[0] = 100;
  gBombardSuppressionRule[2] = 1;
  gBombardSuppressionRule[4] = 500;
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) gPlayers[p].words[OPTION_COMPUTER_CONTROLLED] = 1;
  gEstimateStrikeMode = 0;
  SeedTwister(gRandom, 42);
}

uint32_t Place(uint32_t type, uint32_t owner, uint32_t area) {
  const uint32_t id = AllocUnit(owner, type);
  gUnits[id].nation = owner == PLAYER_SOV ? 8 : 1;
  gUnits[id].supplied = 1;
  gUnits[id].homeArea = area;
  gUnits[id].baseArea = area;
  PlaceUnit(id, area, true, false);
  return id;
}

// Per ten land units: five infantry, two armor, one artillery, one flak and
// one fighter.
void Land(uint32_t owner, uint32_t area, int32_t n, std::vector<uint32_t>* ids = nullptr) {
  static constexpr uint32_t kMix[10] = {5, 5, 5, 5, 5, 8, 8, 9, 10, 4};
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t id = Place(kMix[i % 10], owner, area);
    if (ids != nullptr) ids->push_back(id);
  }
}

// The battle an estimate is asked about.
struct Fixture {
  uint32_t area = kLandArea;
  std::vector<uint32_t> extras;
};

Fixture FiveOnFive() {
  ClearWorld();
  static constexpr uint32_t kMix[5] = {5, 5, 8, 9, 5};
  for (uint32_t owner : {PLAYER_GER, PLAYER_SOV}) {
    for (uint32_t t : kMix) Place(t, owner, kLandArea);
  }
  return {};
}

Fixture FiftyOnThirtyWithBombardment() {
  ClearWorld();
  Fixture f;
  gAreas[kLandArea].kind = 4;
  gAreas[kLandArea].fort = 1;
  Land(PLAYER_GER, kLandArea, 20);
  Land(PLAYER_GER, kBeside, 30, &f.extras);
  Land(PLAYER_SOV, kLandArea, 30);
  for (int i = 0; i < 5; ++i) Place(i < 3 ? UNIT_HEAVY_FLEET : UNIT_LIGHT_FLEET, PLAYER_GER, kSeaArea);
  return f;
}

Fixture TwoHundredOnTwoHundred() {
  ClearWorld();
  Fixture f;
  Land(PLAYER_GER, kBeside, 200, &f.extras);
  Land(PLAYER_SOV, kLandArea, 200);
  return f;
}

Fixture TenFleetsASide() {
  ClearWorld();
  Fixture f;
  f.area = kSeaArea;
  static constexpr uint32_t kFleet[10] = {UNIT_CARRIER_FLEET, UNIT_CARRIER_FLEET, UNIT_HEAVY_FLEET, UNIT_HEAVY_FLEET,
                                          UNIT_LIGHT_FLEET,   UNIT_LIGHT_FLEET,   UNIT_LIGHT_FLEET, UNIT_SUBMARINE_FLEET,
                                          UNIT_SUBMARINE_FLEET, UNIT_TRANSPORT_FLEET};
  for (uint32_t owner : {PLAYER_GER, PLAYER_UN}) {
    for (uint32_t t : kFleet) {
      const uint32_t ship = Place(t, owner, kSeaArea);
      if (t == UNIT_CARRIER_FLEET) LoadOnto(ship, Place(UNIT_CARRIER_AIRGROUP, owner, kSeaArea));
    }
  }
  return f;
}

Fixture TwoThousandUnits() {
  ClearWorld();
  Fixture f;
  Land(PLAYER_GER, kLandArea, 800);
  Land(PLAYER_SOV, kLandArea, 1200);
  Land(PLAYER_GER, kBeside, 20, &f.extras);  // no room left for them
  for (int i = 0; i < 3; ++i) Place(UNIT_HEAVY_FLEET, PLAYER_GER, kSeaArea);
  return f;
}

Fixture (*const kFixtures[])() = {FiveOnFive, FiftyOnThirtyWithBombardment, TwoHundredOnTwoHundred, TenFleetsASide,
                                  TwoThousandUnits};

int32_t Estimate(const Fixture& f) {
  int32_t d = 0;
  int32_t a = 0;
  return EstimateCombat(PLAYER_GER, f.area, &d, &a, 0, static_cast<int32_t>(f.extras.size()),
                        f.extras.empty() ? nullptr : f.extras.data(), 0);
}

void PerRunCounters(benchmark::State& state, double draws) {
  state.counters["per_run"] = benchmark::Counter(ESTIMATE_RUNS_COMPUTER, benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
  state.counters["draws_per_run"] = draws;
}

// The mean generator draws of one run: each run's generator is followed
// against a fresh one drawn step by step until their states meet.
double DrawsPerRun(const Fixture& f) {
  int64_t total = 0;
  for (uint32_t i = 0; i < ESTIMATE_RUNS_COMPUTER; ++i) {
    const uint32_t seed = gCurrentPlayer + gTurn + 4 * (ESTIMATE_FIRST_SEED + i);
    MersenneTwister used;
    SeedTwister(used, seed);
    {
      BattleObject battle;
      battle.simulated = 1;
      battle.random = &used;
      battle.area = battle.battleArea = f.area;
      battle.attacker = PLAYER_GER;
      battle.defender = f.area == kSeaArea ? PLAYER_UN : PLAYER_SOV;
      std::vector<uint32_t> list(ESTIMATE_MAX_COMBATANTS);
      list.resize(UnitsInArea(f.area, list.data(), ESTIMATE_MAX_COMBATANTS, 0, 0));
      for (uint32_t e : f.extras) {
        if (list.size() < ESTIMATE_MAX_COMBATANTS) list.push_back(e);
      }
      SetupBattle(battle, static_cast<uint32_t>(list.size()), list.data(), PLAYER_GER, battle.defender, true);
      FightBattleStages(battle, 0, true, nullptr);
    }
    MersenneTwister fresh;
    SeedTwister(fresh, seed);
    int64_t n = 0;
    while ((fresh.left != used.left || fresh.next != used.next ||
            std::memcmp(fresh.state, used.state, sizeof fresh.state) != 0) &&
           n < 100000000) {
      NextRandom32(fresh);
      ++n;
    }
    total += n;
  }
  return static_cast<double>(total) / ESTIMATE_RUNS_COMPUTER;
}

// The estimate, on one thread (argument 1) or all (0).
void BM_Estimate(benchmark::State& state) {
  const Fixture f = kFixtures[state.range(0)]();
  SetEstimateThreads(static_cast<int32_t>(state.range(1)));
  const double draws = DrawsPerRun(f);
  for (auto _ : state) benchmark::DoNotOptimize(Estimate(f));
  state.counters["threads"] = EstimateThreads();
  PerRunCounters(state, draws);
  SetEstimateThreads(0);
}

// The anchor: per run a seeded generator and as many dice as the run draws.
void BM_BareDice(benchmark::State& state) {
  const Fixture f = kFixtures[state.range(0)]();
  const double draws = DrawsPerRun(f);
  const auto n = static_cast<int64_t>(draws + 0.5);
  for (auto _ : state) {
    int64_t sum = 0;
    for (uint32_t i = 0; i < ESTIMATE_RUNS_COMPUTER; ++i) {
      MersenneTwister g;
      SeedTwister(g, 7 + 4 * i);
      for (int64_t k = 0; k < n; ++k) sum += RandomFromOne(g, 6);
    }
    benchmark::DoNotOptimize(sum);
  }
  PerRunCounters(state, draws);
}

void Fixtures(benchmark::internal::Benchmark* b, bool threads) {
  b->ArgNames({"fixture", "threads"});
  for (int64_t f = 0; f < 5; ++f) {
    if (threads) {
      b->Args({f, 1});
      b->Args({f, 0});
    } else {
      b->Args({f, 1});
    }
  }
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Fixtures: 0 5 v 5 land, 1 50 v 30 with bombardment, 2 200 v 200, 3 ten
// fleets a side, 4 a target with 2000 units.
BENCHMARK(BM_BareDice)->Apply([](benchmark::internal::Benchmark* b) { Fixtures(b, false); });
BENCHMARK(BM_Estimate)->Apply([](benchmark::internal::Benchmark* b) { Fixtures(b, true); });

}  // namespace
