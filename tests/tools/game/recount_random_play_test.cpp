// The area figures kept by recounting only what changed, against a recount
// of every area, in a July 1939 game played at random through the rules'
// own entry points with the program's own hook installation: each side
// moves random units to random neighbours, takes units in hand and puts them
// back, takes moves back and buys units, and the phase machine runs the
// rest (production places the units finished). After every order and every
// placement the figures of every area and the players' totals are those a
// recount of every area gives.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/files.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/save/political_event.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/preferences.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/state/new_game.h"
#include "game/state/state_queries.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/move_undo.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"
#include "rules/war_end/victory.h"
#include "tests/tools/game/shipped_game_fixture.h"

namespace {

namespace fs = std::filesystem;

// The figures a recount derives, area by area, with their names.
struct Figure {
  const char* name;
  size_t offset;
  size_t size;
};
#define FIGURE(f) Figure{#f, offsetof(AreaRecord, f), sizeof(AreaRecord::f)}
const Figure kCounts[] = {
    FIGURE(unitCount),          FIGURE(combatPresence),  FIGURE(transportCapacity), FIGURE(transportUsed),
    FIGURE(amphibiousCapacity), FIGURE(amphibiousUsed),  FIGURE(factoryOutput),     FIGURE(coastalFactoryOutput),
    FIGURE(resourceUnits),      FIGURE(supplyDemand),    FIGURE(airReach),
};
// What the player on the move reads.
const Figure kMover[] = {FIGURE(pendingBattleClasses), FIGURE(spareSupply)};
// Where units are seen is not compared: the spotting rules keep it, and a
// recount of every area only marks once more the areas where units stand.
// The units under construction and what they still owe.
const Figure kBuilding[] = {FIGURE(unitsBuilding), FIGURE(unitsFinishing), FIGURE(buildingCount)};
#undef FIGURE

// Compares the figures as they stand with those of a recount of every area,
// then puts everything the recount touched back, so that the game goes on
// as it would have without the check.
void ExpectAsAFullRecount(const std::string& when) {
  static std::vector<AreaRecord> kept;
  static std::vector<PlayerStateRecord> keptPlayers;
  static std::vector<NationRecord> keptNations;
  kept.assign(gAreas, gAreas + AREA_SLOTS);
  keptPlayers.assign(gPlayerStates, gPlayerStates + PLAYER_COUNT);
  keptNations.assign(gNations, gNations + NATION_SLOTS);
  RecomputeAreaStatus(0);

  int faults = 0;
  auto compare = [&](const Figure& f, uint32_t a) {
    const auto* was = reinterpret_cast<const uint8_t*>(&kept[a]) + f.offset;
    const auto* full = reinterpret_cast<const uint8_t*>(&gAreas[a]) + f.offset;
    if (std::memcmp(was, full, f.size) == 0) return;
    if (++faults > 5) return;
    std::string values;
    if (f.size == sizeof(uint32_t)) {
      uint32_t x = 0;
      uint32_t y = 0;
      std::memcpy(&x, was, sizeof x);
      std::memcpy(&y, full, sizeof y);
      values = " (" + std::to_string(x) + ", a full recount " + std::to_string(y) + ")";
    }
    ADD_FAILURE() << when << ": area " << a << " (kind " << gAreas[a].kind << ") " << f.name
                  << " differs from a full recount" << values;
  };
  for (uint32_t a = 1; a < gAreaCount; ++a) {
    for (const Figure& f : kCounts) compare(f, a);
    for (const Figure& f : kMover) compare(f, a);
    for (const Figure& f : kBuilding) compare(f, a);
  }
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    if (std::memcmp(keptPlayers[p].unitTotals, gPlayerStates[p].unitTotals, sizeof gPlayerStates[p].unitTotals) != 0 &&
        ++faults <= 5) {
      ADD_FAILURE() << when << ": the unit totals of player " << p << " differ from a full recount";
    }
  }
  std::memcpy(gAreas, kept.data(), sizeof gAreas);
  std::memcpy(gPlayerStates, keptPlayers.data(), sizeof gPlayerStates);
  std::memcpy(gNations, keptNations.data(), sizeof gNations);
}

void (*gRealRecountPlacedUnit)(uint32_t) = nullptr;

class RecountRandomPlay : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    InstallRulesHooks();
    ShippedGameFixture::InstallHooks();
    // Nobody reads the event messages here, and the phases would wait for
    // them up to their time limits: the clock runs a second a look.
    gGameHooks.Milliseconds = [] {
      static uint32_t clock = 0;
      return clock += 1000;
    };
  }

  // The July 1939 game with every side at the computer's controls and supply
  // units on the map, as the main menu starts it.
  bool Start1939() {
    if (!StartGame(0, false)) return false;
    uint32_t highest = 0;
    for (uint32_t a = 1; a < AREA_SLOTS; ++a) {
      if (gAreas[a].name[0] != 0) highest = a;
    }
    gAreaCount = highest + 1;
    return true;
  }

  // A live unit of the player standing on the map by itself (not aboard).
  uint32_t RandomUnitOf(uint32_t player) {
    std::vector<uint32_t> units;
    const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
    for (uint32_t id = 2; id < limit; ++id) {
      const UnitRecord& u = gUnits[id];
      if (IsLiveUnit(id) && u.owner == player && IsMapArea(u.area) && CarrierOf(id) == 0) units.push_back(id);
    }
    return units.empty() ? 0 : units[random_() % units.size()];
  }

  uint32_t RandomNeighbour(uint32_t area) {
    std::vector<uint32_t> around;
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && gAreas[area].neighbours[k] != 0; ++k) {
      around.push_back(static_cast<uint32_t>(gAreas[area].neighbours[k]));
    }
    return around.empty() ? 0 : around[random_() % around.size()];
  }

  // One random order of the player; the name of what was done.
  std::string RandomOrder(uint32_t player) {
    const uint32_t unit = RandomUnitOf(player);
    if (unit == 0) return "nothing";
    const uint32_t from = gUnits[unit].area;
    switch (random_() % 5) {
      case 0:
      case 1: {
        const uint32_t to = RandomNeighbour(from);
        int32_t mode = 0;
        if (to == 0 || !CanMoveUnit(unit, from, to, &mode, nullptr, nullptr, 0, nullptr)) return "a refused move";
        MoveUnit(unit, from, to, 0, 0, 0);
        ++moves_;
        return "a move of unit " + std::to_string(unit) + " from " + std::to_string(from) + " to " + std::to_string(to);
      }
      case 2:
        if (PickUpUnit(unit, false) != unit) return "a refused pick-up";
        DropHeldUnit(from, false);
        return "unit " + std::to_string(unit) + " taken in hand and put back";
      case 3:
        if (!CanUndoLastStep(unit)) return "nothing to take back";
        UndoUnitMove(unit, false, 0, false);
        ++undos_;
        return "the move of unit " + std::to_string(unit) + " taken back";
      default: {
        // A purchase as the production screen makes it: a unit under
        // construction in one of the player's areas with a factory.
        const uint32_t area = gUnits[unit].area;
        if (!IsLandArea(area) || gAreas[area].owner != player || gAreas[area].factoryOutput == 0) return "no purchase";
        const uint32_t types[] = {UNIT_INFANTRY, UNIT_ARMOR, UNIT_MILITIA, UNIT_SUPPLY, UNIT_FIGHTER};
        CreateUnits(types[random_() % std::size(types)], player, gAreas[area].nation, area, true, true, 0);
        return "a purchase in " + std::to_string(area);
      }
    }
  }

  std::mt19937 random_{1939};
  int moves_ = 0;
  int undos_ = 0;
};

int gPlacements = 0;

TEST_F(RecountRandomPlay, CountsAndTotalsFollowEveryActionAsAFullRecountWould) {
  ASSERT_TRUE(Start1939());
  // Every placement of production is checked where it happens.
  gRealRecountPlacedUnit = gGameHooks.RecountPlacedUnit;
  gGameHooks.RecountPlacedUnit = [](uint32_t unit) {
    gRealRecountPlacedUnit(unit);
    ++gPlacements;
    ExpectAsAFullRecount("after the placement of unit " + std::to_string(unit));
  };
  gPlacements = 0;
  uint32_t ordered = 0;  // the player turn whose orders were given: turn x 8 + player
  for (int step = 0; step < 4000 && gTurn <= 3 && gPhase != PHASE_GAME_OVER; ++step) {
    const uint32_t turn = gTurn * 8 + gCurrentPlayer;
    if (gPhase == PHASE_MOVEMENT && ordered != turn && gCurrentPlayer >= PLAYER_GER && gCurrentPlayer <= PLAYER_CHI) {
      // The person's orders come before the computer's turn (its stand-in)
      // ends the phase.
      ordered = turn;
      for (int k = 0; k < 40; ++k) {
        const std::string what = RandomOrder(gCurrentPlayer);
        ExpectAsAFullRecount("turn " + std::to_string(gTurn) + ", player " + std::to_string(gCurrentPlayer) + ": " + what);
        if (HasFailure()) return;
      }
    }
    // The phases recount every area where they need it.
    UpdateGamePhase();
    if (HasFailure()) return;
  }
  EXPECT_GT(gTurn, 3u) << "three game turns were played";
  EXPECT_GT(moves_, 50) << "units moved";
  EXPECT_GT(undos_, 5) << "moves were taken back";
  EXPECT_GT(gPlacements, 5) << "units were placed by production";
}

int gPointComputations = 0;
void (*gRealComputeVictoryPoints)() = nullptr;

// The history a turn start records (every land area's owner in the first
// turn, then the turn's own event) takes the victory points that turn start
// computed, instead of computing them again for every event: the snapshots
// hold what a computation of the same state gives.
TEST_F(RecountRandomPlay, TheTurnStartHistoryTakesThePointsTheTurnStartComputed) {
  ASSERT_TRUE(Start1939());
  gRealComputeVictoryPoints = gTurnHooks.ComputeVictoryPoints;
  gTurnHooks.ComputeVictoryPoints = [] {
    ++gPointComputations;
    gRealComputeVictoryPoints();
  };
  gPointComputations = 0;
  for (int step = 0; step < 20 && gPhase != PHASE_MOVEMENT; ++step) UpdateGamePhase();
  ASSERT_EQ(gPhase, static_cast<uint32_t>(PHASE_MOVEMENT));
  const ReplayRecorder& r = gReplayRecorder;
  int land = 0;
  for (uint32_t a = 1; a < gAreaCount; ++a) land += gAreas[a].kind != AREA_KIND_SEA;
  ASSERT_EQ(r.eventCount, land + 1);
  ASSERT_EQ(r.snapshotCount, 2);
  EXPECT_LE(gPointComputations, 2) << "the turn start and its political phase, not one per event";

  ComputeVictoryPoints();
  for (int32_t t = 0; t < r.snapshotCount; ++t) {
    const ReplaySnapshot& s = r.snapshots[t];
    EXPECT_EQ(std::memcmp(&s.points[0], gPlayerVictoryPoints, sizeof(uint32_t) * 7), 0) << "time " << t;
    EXPECT_EQ(std::memcmp(&s.points[7], gSideVictoryPoints, sizeof(uint32_t) * 7), 0) << "time " << t;
    EXPECT_EQ(std::memcmp(&s.points[14], &gVictoryPointTotals[14], sizeof(uint32_t) * 14), 0) << "time " << t;
    EXPECT_EQ(s.player, PLAYER_GER);
    EXPECT_EQ(s.year, 1939u);
  }
}

}  // namespace
