// New games started from the game's own scenarios (the scenario list of the
// build's dat folder, read as the main menu reads it), their units read back
// from the unit records, and each game played through one full game turn by
// the phase machine with every side left to the computer. The computer
// opponent, the interface and network play are at their stand-ins: nobody
// moves, so the forces stay where the scenario put them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/files.h"
#include "engine/random.h"
#include "engine/wide.h"
#include "game/records/area_record.h"
#include "game/state/hooks.h"
#include "game/state/new_game.h"
#include "game/save/political_event.h"
#include "game/save/save_game.h"
#include "game/startup/load_progress.h"
#include "game/startup/rule_conditions.h"
#include "game/startup/preferences.h"
#include "game/records/records.h"
#include "ui/tutorial/tutorial_script.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/hooks/net_hooks.h"
#include "rules/turn/phase_machine.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/step_cost.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/transport.h"
#include "rules/combat/repair.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/turn/unit_dice.h"
#include "tools/scencheck/scencheck.h"
#include "game/state/area_status.h"
#include "rules/economy/resources.h"
#include "rules/war_end/victory.h"
#include "ui/frame/ui_hooks.h"
#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/estimate/estimate_workers.h"
#include "rules/combat/capture.h"
#include "rules/combat/battle_object.h"
#include "rules/movement/combat_support.h"
#include "ui/replay/replay_log.h"
#include "game/save/battle_state.h"
#include "tests/tools/game/shipped_game_fixture.h"

namespace {

namespace fs = std::filesystem;

using shipped_game::kDat;

using scencheck::Narrow;

// What the scenario reader reported while a game was set up: fatal stops,
// pop-ups and data-file error reports are all faults of a shipped scenario.
std::vector<std::string> gLoadFaults;

struct UnitTally {
  int32_t records = 0;  // units, stacks counted by their multiplicity
  int32_t veterans = 0;
  int32_t elites = 0;
};

// The owner's units of the type standing in the area, walked through the
// area's list.
UnitTally UnitsInArea(uint32_t area, uint32_t owner, uint32_t type) {
  UnitTally tally;
  UnitWalk walk;
  InitUnitWalk(walk);
  while (const uint32_t id = NextAreaUnit(walk, area, 0, static_cast<int32_t>(owner), type)) {
    tally.records += UnitMultiplicity(id);
    if (gUnits[id].experience == 1) ++tally.veterans;
    if (gUnits[id].experience == 2) ++tally.elites;
  }
  return tally;
}

// The unit and area records agree: every unit on the map stands exactly once
// in the list of its own area (and a carried one once in its carrier's cargo
// list), a unit under construction or off the map in none, free slots in
// none; and every area's counts per type and player are those of its list.
// The lists are followed link by link, not through the walks the game uses.
void ExpectRecordsConsistent(const std::string& when) {
  SCOPED_TRACE(when);
  EXPECT_EQ(gUnitListDamageCount, 0u) << "a walk found a damaged list";
  const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
  std::vector<int> inAreaLists(UNIT_SLOTS, 0);
  std::vector<int> inCargoLists(UNIT_SLOTS, 0);
  int faults = 0;
  for (uint32_t area = 1; area < gAreaCount && faults < 10; ++area) {
    int16_t counted[UNIT_TYPE_SLOTS][PLAYER_COUNT] = {};
    uint32_t prev = area;
    uint16_t prevKind = LIST_KIND_AREA;
    uint32_t steps = 0;
    for (uint32_t at = gAreas[area].link[0].next; at != 0; at = gUnits[at].link[0].next) {
      if (at >= limit || ++steps > UNIT_SLOTS) {
        ADD_FAILURE() << "area " << area << ": list runs to " << at;
        ++faults;
        break;
      }
      const UnitRecord& u = gUnits[at];
      ++inAreaLists[at];
      if (u.link[0].prev != prev || u.link[0].prevKind != prevKind || u.link[0].container != area || u.area != area) {
        ADD_FAILURE() << "area " << area << ": unit " << at << " is linked wrongly";
        ++faults;
      }
      if (u.type >= UNIT_CARRIER_AIRGROUP && u.type <= UNIT_RESEARCH_POINT && u.owner < PLAYER_COUNT &&
          u.supplyReservedFor == 0) {
        const int16_t m = static_cast<int16_t>(u.multiplicity > 1 ? u.multiplicity : 1);
        counted[u.type][u.owner] += m;
        counted[0][u.owner] += m;
        counted[u.type][0] += m;
      }
      prev = at;
      prevKind = LIST_KIND_UNIT;
    }
    for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) {
      for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
        if (gAreas[area].unitCount[t][p] == counted[t][p]) continue;
        ADD_FAILURE() << "area " << area << " type " << t << " player " << p << ": the area counts "
                      << gAreas[area].unitCount[t][p] << ", its list holds " << counted[t][p];
        ++faults;
      }
    }
  }
  // The cargo lists, from each live carrier: its slot-1 chain.
  for (uint32_t carrier = 2; carrier < limit; ++carrier) {
    const UnitRecord& c = gUnits[carrier];
    if (!IsLiveUnit(carrier) || c.link[1].container != 0) continue;
    uint32_t steps = 0;
    for (uint32_t at = c.link[1].next; at != 0; at = gUnits[at].link[1].next) {
      if (at >= limit || ++steps > UNIT_MAX_CARGO + 1) {
        ADD_FAILURE() << "unit " << carrier << ": cargo list runs to " << at;
        ++faults;
        break;
      }
      ++inCargoLists[at];
      if (gUnits[at].link[1].container != carrier || gUnits[at].area != c.area) {
        ADD_FAILURE() << "unit " << at << " is aboard " << carrier << " but names " << gUnits[at].link[1].container
                      << " or stands elsewhere";
        ++faults;
      }
    }
  }
  for (uint32_t id = 2; id < limit && faults < 20; ++id) {
    const UnitRecord& u = gUnits[id];
    const bool live = IsLiveUnit(id);
    const int expected = live && u.area != 0 ? 1 : 0;
    if (inAreaLists[id] != expected) {
      ADD_FAILURE() << "unit " << id << " (type " << u.type << ", area " << u.area << ", build area "
                    << u.buildArea << ") stands in " << inAreaLists[id] << " area lists";
      ++faults;
    }
    const int aboard = live && u.link[1].container != 0 ? 1 : 0;
    if (inCargoLists[id] != aboard) {
      ADD_FAILURE() << "unit " << id << " aboard " << u.link[1].container << " is in " << inCargoLists[id]
                    << " cargo lists";
      ++faults;
    }
    if (!live && u.link[1].container != 0 && u.type != UNIT_FREE_SLOT) {
      ADD_FAILURE() << "dead unit " << id << " is still aboard " << u.link[1].container;
      ++faults;
    }
  }
}

// The forces the computer opponent's first moves and the rules expect of the
// scenario just started, read from the unit records of each area (supply
// units come in fives; banked supply is left to the caller), and the owners
// of the areas they name.
void ExpectForcesWhereTheScriptsExpectThem() {
  int checked = 0;
  for (const scencheck::ExpectedForce& e : scencheck::ExpectedForces()) {
    if (e.scenarioId != gScenarioId) continue;
    ++checked;
    if (e.type == UNIT_SUPPLY && PlayerBanksSupply(e.owner)) continue;  // banked, not on the map
    const int32_t per = e.type == UNIT_SUPPLY ? 5 : 1;
    EXPECT_GE(UnitsInArea(e.area, e.owner, e.type).records, per * static_cast<int32_t>(e.atLeast))
        << "area " << e.area << " type " << e.type << ": " << e.why;
    EXPECT_EQ(gAreas[e.area].owner, e.owner) << "area " << e.area << ": " << e.why;
  }
  for (const scencheck::ExpectedOwner& e : scencheck::ExpectedOwners()) {
    if (e.scenarioId != gScenarioId) continue;
    EXPECT_EQ(gAreas[e.area].owner, e.owner) << "area " << e.area << ": " << e.why;
    if (e.nation != 0) {
      EXPECT_EQ(gAreas[e.area].nation, e.nation) << "area " << e.area << ": " << e.why;
    }
  }
  EXPECT_GT(checked, 5) << "every scenario has openings to check";
}

class ShippedGame : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    // What start-up installs: the event message list and the unit dice.
    ShippedGameFixture::InstallHooks();
    gGameHooks.RefillUnitDice = RefillUnitDice;
    gScenarioHooks.FatalStop = [](const char16_t* t) { gLoadFaults.push_back("fatal stop: " + Narrow(t)); };
    gScenarioHooks.ShowMessagePopup = [](const char16_t* t) { gLoadFaults.push_back("pop-up: " + Narrow(t)); };
    gLoadFaults.clear();
  }

  // A new game from list entry `index` as the main menu starts it, supply
  // banked or on the map; the data-file errors it reported are load faults.
  bool StartGame(uint32_t index, bool advancedSupply = true) {
    gLoadFaults.clear();
    const bool ok = ShippedGameFixture::StartGame(index, advancedSupply);
    for (int32_t i = 0; i < gMessageList.count; ++i) {
      const std::u16string text = GetMessageText(i);
      if (text.rfind(u"EngText Error", 0) == 0) gLoadFaults.push_back("data-file error: " + Narrow(text));
    }
    return ok;
  }

  static std::string Faults() {
    std::string out;
    for (const std::string& f : gLoadFaults) out += f + "\n";
    return out;
  }
};

TEST_F(ShippedGame, EachScenarioStartsANewGameWithItsUnitsInTheRecords) {
  ASSERT_EQ(gScenarioCount, 4u);
  ASSERT_EQ(listed_.size(), 4u);
  for (bool advancedSupply : {false, true}) {
    for (uint32_t index = 0; index < gScenarioCount; ++index) {
      SCOPED_TRACE(Narrow(gScenarioFiles[index]) + (advancedSupply ? ", supply banked" : ", supply on the map"));
      ASSERT_TRUE(StartGame(index, advancedSupply)) << Faults();
      EXPECT_TRUE(gLoadFaults.empty()) << Faults();
      EXPECT_EQ(gTurn, 1u);
      // Only the tutorial scenario finds a tutorial script.
      const std::string tutorial = Narrow(std::u16string(gTutorialFileName));
      EXPECT_EQ(tutorial, gScenarioId == 10 ? "ostravotutorial.txt" : "");

      // Every starting unit of every area became a record in that area's
      // list, of the area's owner, with its experience. Supply comes in
      // fives, on the map or into its owner's bank.
      uint32_t units = 0;
      uint32_t banked[PLAYER_COUNT] = {};
      for (uint32_t area = 1; area < gAreaCount; ++area) {
        const AreaRecord& a = gAreas[area];
        if (a.owner == PLAYER_NONE || a.owner >= PLAYER_COUNT) continue;
        for (uint32_t type = UNIT_CARRIER_AIRGROUP; type <= UNIT_RESEARCH_POINT; ++type) {
          const int32_t packed = a.initialUnits[type] > 0 ? a.initialUnits[type] : 0;
          int32_t expected = static_cast<int32_t>(scencheck::StartingUnits(area, type));
          if (type == UNIT_SUPPLY) {
            expected *= 5;
            if (advancedSupply) {
              banked[a.owner] += static_cast<uint32_t>(expected);
              expected = 0;
            }
          }
          if (type == UNIT_RESOURCE) {
            for (uint8_t damaged : a.damagedResources) expected += damaged;
          }
          const UnitTally tally = UnitsInArea(area, a.owner, type);
          units += static_cast<uint32_t>(tally.records);
          // At sea only fleets stay by themselves; what they carry is
          // checked by the consistency walk.
          if (a.kind == AREA_KIND_SEA && (type < UNIT_CARRIER_FLEET || type > UNIT_SUBMARINE_FLEET)) continue;
          EXPECT_EQ(tally.records, expected) << "area " << area << " type " << type;
          if (type < UNIT_SUPPLY || (type > UNIT_SUPPLY && type < UNIT_RAIL_LINE)) {
            EXPECT_EQ(tally.veterans, (packed / 100) % 10) << "area " << area << " type " << type;
            EXPECT_EQ(tally.elites, packed / 1000) << "area " << area << " type " << type;
          }
        }
      }
      EXPECT_GT(units, 500u);
      for (uint32_t p = PLAYER_GER; p < PLAYER_COUNT; ++p) EXPECT_EQ(gBankedSupply[p], banked[p]) << "player " << p;

      ExpectForcesWhereTheScriptsExpectThem();
      ExpectRecordsConsistent("after the new game");
    }
  }
}

// One full game turn of each new game: every side in the list's order moves
// and produces (Neutral only closes the round), the calendar moves on three
// months, every unit gets its fresh dice, and the records stay consistent.
TEST_F(ShippedGame, EachNewGamePlaysAFullGameTurnWithEverySideLeftToTheComputer) {
  struct Case {
    const char* file;
    std::vector<uint32_t> movers;  // the players that take a turn, in order
    uint32_t month, year;          // the calendar of turn 1
    uint32_t nextMonth, nextYear;  // and of turn 2
    const char* firstBanner;
  };
  const Case cases[] = {
      {"regions39.txt", {1, 2, 3, 4, 5}, 7, 1939, 10, 1939, "Summer 1939 German movement phase"},
      {"regions40.txt", {1, 2, 3, 4, 5}, 4, 1940, 7, 1940, "Spring 1940 German movement phase"},
      {"regions46.txt", {3, 4}, 1, 1946, 4, 1946, "Winter 1946 Soviet movement phase"},
      {"regionstu.txt", {1, 2, 3, 4, 5}, 7, 1939, 10, 1939, "Summer 1939 German movement phase"},
  };
  ASSERT_EQ(gScenarioCount, std::size(cases));
  for (uint32_t index = 0; index < gScenarioCount; ++index) {
    const Case& c = cases[index];
    SCOPED_TRACE(c.file);
    ASSERT_EQ(Narrow(gScenarioFiles[index]), c.file);
    ASSERT_TRUE(StartGame(index)) << Faults();
    EXPECT_EQ(gMonth, c.month);
    EXPECT_EQ(gYear, c.year);

    std::vector<std::pair<uint32_t, uint32_t>> trace{{gCurrentPlayer, gPhase}};
    for (int step = 0; step < 1000 && gTurn == 1 && gPhase != PHASE_GAME_OVER; ++step) {
      UpdateGamePhase();
      if (trace.back() != std::make_pair(gCurrentPlayer, gPhase)) trace.emplace_back(gCurrentPlayer, gPhase);
    }
    std::vector<std::pair<uint32_t, uint32_t>> expected;
    for (uint32_t p : c.movers) {
      for (uint32_t phase = PHASE_TURN_START; phase <= PHASE_NEXT_PLAYER; ++phase) expected.emplace_back(p, phase);
    }
    expected.emplace_back(c.movers.front(), PHASE_TURN_START);
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(gTurn, 2u);
    EXPECT_EQ(gMonth, c.nextMonth);
    EXPECT_EQ(gYear, c.nextYear);
    ASSERT_GE(gMessageLog.count, 2);
    EXPECT_EQ(Narrow(gMessageLog.lines[1]), c.firstBanner);

    ExpectRecordsConsistent("after one game turn");
    // Nobody moved: the opening forces are still in place.
    ExpectForcesWhereTheScriptsExpectThem();
    const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
    int withoutDice = 0;
    for (uint32_t id = 2; id < limit; ++id) {
      if (IsLiveUnit(id) && gUnits[id].dice.count != 16) ++withoutDice;
    }
    EXPECT_EQ(withoutDice, 0) << "units without a fresh pool of dice";
  }
}


// A game turn of the 1939 scenario with the program's own hook installation:
// at each player's turn start the player's units and every area start their
// turn afresh, and other players' units lose their transport use. Before
// each turn start every unit and area is marked as if the turn had been
// played.
TEST_F(ShippedGame, The1939GameResetsUnitsAndAreasAtEachTurnStart) {
  InstallRulesHooks();
  ASSERT_EQ(Narrow(gScenarioFiles[0]), "regions39.txt");
  ASSERT_TRUE(StartGame(0)) << Faults();
  const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
  auto markPlayed = [&] {
    for (uint32_t id = 2; id < limit; ++id) {
      if (!IsLiveUnit(id)) continue;
      UnitRecord& u = gUnits[id];
      u.movementUsed = 1;
      u.moveSteps = 1;
      u.stepKind[0] = 3;
      u.stepFrom[0] = static_cast<uint16_t>(u.area);
      u.stepTo[0] = static_cast<uint16_t>(u.area);
      u.transportUsed = 1;
      u.homeArea = 0;
      u.undoFloor = 4;
    }
    for (uint32_t a = 1; a < gAreaCount; ++a) {
      gAreas[a].landingPoints = 7;
      gAreas[a].popPoolAtTurnStart = gAreas[a].popPool + 1;
    }
  };
  markPlayed();
  std::vector<uint32_t> resetFor;
  uint32_t lastPhase = gPhase;
  for (int step = 0; step < 1000 && gTurn == 1 && gPhase != PHASE_GAME_OVER; ++step) {
    UpdateGamePhase();
    if (gPhase == PHASE_MOVEMENT && lastPhase != PHASE_MOVEMENT) {
      const uint32_t p = gCurrentPlayer;
      SCOPED_TRACE("turn start of player " + std::to_string(p));
      resetFor.push_back(p);
      int stale = 0;
      int own = 0;
      for (uint32_t id = 2; id < limit; ++id) {
        if (!IsLiveUnit(id)) continue;
        const UnitRecord& u = gUnits[id];
        if (u.transportUsed != 0) ++stale;
        if (u.owner != p) {
          if (u.movementUsed != 1 || u.moveSteps != 1) ++stale;  // others keep their movement
          continue;
        }
        ++own;
        if (u.movementUsed != 0 || u.moveSteps != 0 || u.undoFloor != -1 || u.homeArea != u.area) ++stale;
      }
      EXPECT_GT(own, 10);
      EXPECT_EQ(stale, 0) << "units that did not start the turn afresh";
      int areas = 0;
      for (uint32_t a = 1; a < gAreaCount; ++a) {
        if (gAreas[a].landingPoints != 0 || gAreas[a].popPoolAtTurnStart != gAreas[a].popPool) ++areas;
      }
      EXPECT_EQ(areas, 0) << "areas that did not start the turn afresh";
      markPlayed();
    }
    lastPhase = gPhase;
  }
  EXPECT_EQ(resetFor, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(gTurn, 2u);
  ExpectRecordsConsistent("after one game turn with the program's hooks");
  ResetTurnHooks();
  ResetSaveHooks();
  ResetLoadProgressHooks();
  ResetRuleActionHooks();
}

// Victory points against a recount by the rule itself, with the economy's
// own counts: min(R + R6, F + F6) plus the strategic points, per player.
void ExpectVictoryPointsRecounted(const std::string& when) {
  SCOPED_TRACE(when);
  ComputeVictoryPoints();
  if (gVictoryByStrat != 0) return;
  for (uint32_t p = PLAYER_GER; p <= PLAYER_NEU; ++p) {
    int64_t factories = 0;
    int64_t resources = 0;
    for (uint32_t a = 1; a < gAreaCount; ++a) {
      const AreaRecord& area = gAreas[a];
      if (area.kind == AREA_KIND_SEA || AreaIsolatedFor(a, p)) continue;
      const uint32_t o = area.owner;
      const uint32_t leaning = area.nation < NATION_SLOTS ? gNeutralStatus.leaning[area.nation] : 3;
      const bool leansOurWay =
          o == PLAYER_NEU && ((gAllyList[p] == 1 && leaning <= 2) || (gAllyList[p] == 2 && leaning >= 4));
      if (o != p && !leansOurWay) continue;
      const uint32_t counted = o == p ? p : PLAYER_NEU;
      factories += CountFactoryPoints(counted, a, nullptr, 0, false);
      resources += CountResourcePoints(static_cast<int32_t>(counted), -static_cast<int32_t>(a), nullptr, 0, false,
                                       false);
    }
    const int64_t strategic = gVictoryPointTotals[2 * 7 + p];
    EXPECT_EQ(static_cast<int64_t>(gPlayerVictoryPoints[p]), std::min(factories, resources) + strategic)
        << "player " << p;
  }
}

// Area counts of units being built against the unit records: a unit counts
// while it has something left to pay (an instant unit, still to pay -1,
// does not). Only a full recount refreshes them, so this is checked right
// after one.
void ExpectBuildingCountsRecounted(const std::string& when) {
  SCOPED_TRACE(when);
  RecomputeAreaStatus(0);
  std::vector<uint32_t> building(AREA_SLOTS, 0);
  const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
  for (uint32_t id = 2; id < limit; ++id) {
    const UnitRecord& u = gUnits[id];
    if (!IsLiveUnit(id) || u.area != 0 || u.buildArea == 0 || u.buildArea >= AREA_SLOTS || u.frozen != 0) continue;
    if (static_cast<int32_t>(u.buildRemaining) <= 0 || gAreas[u.buildArea].owner != u.owner) continue;
    ++building[u.buildArea];
  }
  for (uint32_t a = 1; a < gAreaCount; ++a) EXPECT_EQ(gAreas[a].unitsBuilding, building[a]) << "area " << a;
}

// Each shipped game played for three game turns with the program's own hook
// installation (the rules' and the interface's), every side left to the
// computer: after every step of the phase machine the unit lists and area
// counts agree, and at every movement phase the victory points are those of
// their rule with the economy's real counts and the building counts those
// of the unit records.
TEST_F(ShippedGame, EachGamePlaysThreeTurnsWithTheProgramsOwnHooks) {
  InstallRulesHooks();
  InstallInterfaceServices();
  // What the fixture records instead of showing: pop-ups are load faults.
  gScenarioHooks.ShowMessagePopup = [](const char16_t* t) { gLoadFaults.push_back("pop-up: " + Narrow(t)); };
  ASSERT_EQ(gScenarioCount, 4u);
  for (uint32_t index = 0; index < gScenarioCount; ++index) {
    SCOPED_TRACE(Narrow(gScenarioFiles[index]));
    ASSERT_TRUE(StartGame(index)) << Faults();
    // The tutorial hands Germany to a person; here every side stays with
    // the computer.
    if (gScenarioId == 10) {
      ClearTutorial();
      gTutorialFileName[0] = 0;
      gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 1;
      gPlayers[PLAYER_GER].words[OPTION_COMPUTER_PRODUCTION] = 1;
    }
    const bool opening1939 = Narrow(gScenarioFiles[index]) == "regions39.txt";
    bool germanyCounted = false;
    std::pair<uint32_t, uint32_t> at{gCurrentPlayer, gPhase};
    for (int step = 0; step < 5000 && gTurn <= 3 && gPhase != PHASE_GAME_OVER && !HasFatalFailure(); ++step) {
      // No screen shows the event messages here; they are emptied as the
      // event pop-up would, so that the phases do not wait for it to close.
      ClearMessages();
      UpdateGamePhase();
      if (std::make_pair(gCurrentPlayer, gPhase) == at) continue;
      at = {gCurrentPlayer, gPhase};
      const std::string when = "turn " + std::to_string(gTurn) + ", player " + std::to_string(gCurrentPlayer) +
                               ", phase " + std::to_string(gPhase);
      ExpectRecordsConsistent(when);
      if (gPhase != PHASE_MOVEMENT) continue;
      ExpectVictoryPointsRecounted(when);
      if (opening1939 && !germanyCounted && gCurrentPlayer == PLAYER_GER) {
        // Germany's factory and resource points count (its strategic points alone are 50).
        EXPECT_EQ(gPlayerVictoryPoints[PLAYER_GER], 73u);
        germanyCounted = true;
      }
      ExpectBuildingCountsRecounted(when);
    }
    EXPECT_EQ(germanyCounted, opening1939);
    EXPECT_EQ(gTurn, 4u);
    EXPECT_TRUE(gLoadFaults.empty()) << Faults();
  }
  ResetInterfaceHooks();
  ResetSaveHooks();
}


// A German infantry unit of the 1939 game moved by a call of the rules, with
// the program's own hooks: it ends in the area it was sent to, its supply
// is taken from the supply units on the map (reserved for it), and its side
// sees the areas around its new place.
TEST_F(ShippedGame, A1939UnitMovedByTheRulesEndsWhereItShouldWithItsSupplySpent) {
  InstallRulesHooks();
  ASSERT_TRUE(StartGame(0, false)) << Faults();
  for (int step = 0; step < 200 && gPhase != PHASE_MOVEMENT; ++step) UpdateGamePhase();
  ASSERT_EQ(gPhase, static_cast<uint32_t>(PHASE_MOVEMENT));
  ASSERT_EQ(gCurrentPlayer, PLAYER_GER);
  gPlayers[PLAYER_GER].words[OPTION_FOG_OF_WAR] = 1;

  uint32_t unit = 0;
  uint32_t from = 0;
  uint32_t to = 0;
  const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
  for (uint32_t id = 2; id < limit && unit == 0; ++id) {
    if (!IsLiveUnit(id) || gUnits[id].owner != PLAYER_GER || gUnits[id].type != UNIT_INFANTRY) continue;
    const uint32_t at = gUnits[id].area;
    if (!IsLandArea(at) || CarrierOf(id) != 0) continue;
    gUnits[id].supplied = 0;
    if (UnitSupplyCost(id, true) < 1) continue;
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && unit == 0; ++k) {
      const uint32_t n = static_cast<uint32_t>(static_cast<uint16_t>(gAreas[at].neighbours[k]));
      if (n == 0 || !IsLandArea(n) || gAreas[n].owner != PLAYER_GER) continue;
      int32_t mode = 0;
      if (CanMoveUnit(id, at, n, &mode, nullptr, nullptr, 0, nullptr) && mode == MOVE_MODE_LAND) {
        unit = id;
        from = at;
        to = n;
      }
    }
    if (unit == 0) gUnits[id].supplied = 1;
  }
  ASSERT_NE(unit, 0u) << "a German infantry unit that can move on its own feet";

  std::vector<uint32_t> around;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const uint32_t n = static_cast<uint32_t>(static_cast<uint16_t>(gAreas[to].neighbours[k]));
    if (n == 0) break;
    around.push_back(n);
    gAreas[n].visibleTo[PLAYER_GER] = 0;
    gAreas[n].visibleTo[PLAYER_JAP] = 0;
  }
  const int32_t cost = UnitSupplyCost(unit, true);
  const int32_t before = CountUnits(PLAYER_GER, 0, UNIT_SUPPLY);

  ASSERT_TRUE(MoveUnit(unit, from, to, 0, 0, 0)) << gMoveFailReason;
  const UnitRecord& u = gUnits[unit];
  EXPECT_EQ(u.area, to);
  EXPECT_EQ(UnitArea(unit), to);
  EXPECT_EQ(u.moveSteps, 1u);
  EXPECT_EQ(u.stepFrom[0], from);
  EXPECT_EQ(u.stepTo[0], to);
  EXPECT_GT(u.movementUsed, 0u);
  EXPECT_GT(u.supplied, 0) << "its supply was paid";
  int32_t reserved = 0;
  for (uint32_t id = 2; id < limit; ++id) {
    if (IsLiveUnit(id) && gUnits[id].type == UNIT_SUPPLY && gUnits[id].supplyReservedFor == static_cast<int16_t>(unit)) {
      reserved += UnitMultiplicity(id);
    }
  }
  EXPECT_EQ(reserved, cost) << "supply units reserved for it";
  EXPECT_EQ(CountUnits(PLAYER_GER, 0, UNIT_SUPPLY), before - cost) << "reserved supply is counted no more";
  for (uint32_t n : around) {
    EXPECT_EQ(gAreas[n].visibleTo[PLAYER_GER], 1) << n;
    EXPECT_EQ(gAreas[n].visibleTo[PLAYER_JAP], 1) << n << ": seen by the whole side";
  }
  int32_t inList = 0;
  UnitWalk walk;
  InitUnitWalk(walk);
  for (uint32_t o = NextAreaUnit(walk, to, 0, 0, 0); o != 0; o = NextAreaUnit(walk, to, 0, 0, 0)) inList += o == unit;
  EXPECT_EQ(inList, 1);
  EXPECT_GE(gAreas[to].unitCount[UNIT_INFANTRY][PLAYER_GER], 1) << "the area counts follow";
  ExpectRecordsConsistent("after a move by the rules");
  ResetTurnHooks();
  ResetSaveHooks();
  ResetLoadProgressHooks();
  ResetRuleActionHooks();
}
// An attack of the July 1939 game through the program's own hooks: German
// infantry in an enemy land area next to Germany, emptied of its defenders,
// take it; the area changes owner with what follows (the war the attack
// starts, the captured installations, the pools, the history record).
TEST_F(ShippedGame, A1939AreaTakenByAnAttackChangesOwnerWithWhatFollows) {
  InstallRulesHooks();
  ASSERT_TRUE(StartGame(0, false)) << Faults();
  for (int step = 0; step < 200 && gPhase != PHASE_MOVEMENT; ++step) UpdateGamePhase();
  ASSERT_EQ(gPhase, static_cast<uint32_t>(PHASE_MOVEMENT));
  ASSERT_EQ(gCurrentPlayer, PLAYER_GER);
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 1;

  // The first land area of another side next to German land.
  uint32_t target = 0;
  for (uint32_t a = 1; a < gAreaCount && target == 0; ++a) {
    const AreaRecord& r = gAreas[a];
    if (!IsLandArea(a) || r.owner == PLAYER_NONE || r.owner == PLAYER_NEU || SameSide(r.owner, PLAYER_GER)) continue;
    for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
      const uint32_t n = static_cast<uint32_t>(static_cast<uint16_t>(r.neighbours[k]));
      if (n == 0) break;
      if (IsLandArea(n) && gAreas[n].owner == PLAYER_GER) target = a;
    }
  }
  ASSERT_NE(target, 0u);
  AreaRecord& area = gAreas[target];
  const uint32_t defender = area.owner;
  const uint32_t nation = area.nation;
  // The defenders leave; their installations stay to be taken.
  std::vector<uint32_t> installations;
  const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
  for (uint32_t id = 2; id < limit; ++id) {
    if (!IsLiveUnit(id) || gUnits[id].area != target) continue;
    if (GetUnitAttribute(id, ATTR_TYPE_OF_UNIT) == 5) {
      installations.push_back(id);
    } else {
      DeleteUnit(id, true, false);
    }
  }
  std::vector<uint32_t> attackers;
  for (int i = 0; i < 3; ++i) {
    attackers.push_back(CreateUnits(UNIT_INFANTRY, PLAYER_GER, PlayerHomeNation(PLAYER_GER), target, false, true, 0));
  }
  area.partisans = 2;
  area.popPool = 6;
  const int32_t eventsBefore = gReplayRecorder.eventCount;
  ASSERT_EQ(area.atWar, 0);

  gGameHooks.AttackArea(target, PLAYER_GER, defender, 0);

  EXPECT_EQ(area.owner, PLAYER_GER);
  EXPECT_EQ(area.originalOwner, defender);
  EXPECT_EQ(area.atWar, 1);
  EXPECT_EQ(area.warFlags[PLAYER_GER], 1);
  EXPECT_EQ(area.partisans, 0);
  EXPECT_EQ(area.popPool, 0u);
  EXPECT_EQ(gPlayerStates[defender].attackedBy[PLAYER_GER], 1);
  if (nation < NATION_SLOTS) {
    EXPECT_EQ(gNations[nation].atWar[PLAYER_GER], 1) << "the attacked nation is at war with Germany";
  }
  EXPECT_GT(gReplayRecorder.eventCount, eventsBefore) << "the history recorder has the change of owner";
  for (uint32_t id : installations) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(IsLiveUnit(id));
    EXPECT_EQ(gUnits[id].owner, PLAYER_GER);
    EXPECT_EQ(gUnits[id].damage, 2);
  }
  for (uint32_t id : attackers) EXPECT_TRUE(IsLiveUnit(id) && gUnits[id].area == target);
  ExpectRecordsConsistent("after the capture");
  ResetTurnHooks();
  ResetSaveHooks();
  ResetLoadProgressHooks();
  ResetRuleActionHooks();
}

}  // namespace

// Germany takes Western Poland in the 1939 game with the program's own hooks:
// the combat rules record the battle (its marker and its result with the
// battle's copy), the change of owner and the installations taken over in
// the turn replay, and stepping the replay shows the battle over the area
// and the area passing to Germany.
TEST_F(ShippedGame, AGermanCaptureInPolandIsRecordedInTheTurnReplay) {
  constexpr uint32_t kWestPoland = 68;
  InstallRulesHooks();
  InstallInterfaceServices();
  gScenarioHooks.ShowMessagePopup = [](const char16_t* t) { gLoadFaults.push_back("pop-up: " + Narrow(t)); };
  ASSERT_TRUE(StartGame(0, false)) << Faults();
  for (int step = 0; step < 200 && gPhase != PHASE_MOVEMENT; ++step) UpdateGamePhase();
  ASSERT_EQ(gCurrentPlayer, PLAYER_GER);
  ASSERT_EQ(gReplayLog.head.recording, 1) << "Germany's turn start opened its replay section";
  AreaRecord& area = gAreas[kWestPoland];
  const uint32_t defender = area.owner;
  ASSERT_EQ(defender, PLAYER_UN);
  // The field army has left; the installations stay to be taken.
  std::vector<uint32_t> installations;
  const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
  for (uint32_t id = 2; id < limit; ++id) {
    if (!IsLiveUnit(id) || gUnits[id].area != kWestPoland) continue;
    if (GetUnitAttribute(id, ATTR_TYPE_OF_UNIT) == 5) {
      installations.push_back(id);
    } else {
      DeleteUnit(id, true, false);
    }
  }
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(CreateUnits(UNIT_INFANTRY, PLAYER_GER, PlayerHomeNation(PLAYER_GER), kWestPoland, false, true, 0), 0u);
  }
  const int32_t first = gReplayLog.head.count;

  gGameHooks.AttackArea(kWestPoland, PLAYER_GER, defender, 0);
  ASSERT_EQ(area.owner, PLAYER_GER);

  int32_t marker = -1, result = -1, owner = -1;
  int32_t gone = 0, appears = 0;
  for (int32_t i = first; i < gReplayLog.head.count; ++i) {
    const ReplayLogEvent& e = *ReplayLogEventAt(i);
    EXPECT_EQ(e.player, static_cast<int16_t>(PLAYER_GER)) << i;
    if (e.kind == REPLAY_BATTLE && e.area == static_cast<int16_t>(kWestPoland) && marker < 0) marker = i;
    if (e.kind == REPLAY_BATTLE && e.area == 0 && marker >= 0 && result < 0) result = i;
    if (e.kind == REPLAY_AREA_OWNER && e.area == static_cast<int16_t>(kWestPoland)) {
      owner = i;
      EXPECT_EQ(e.newOwner, static_cast<int16_t>(PLAYER_GER));
      EXPECT_EQ(e.previousOwner, static_cast<int16_t>(defender));
    }
    if (e.kind == REPLAY_UNIT_REMOVED && e.unitArea == kWestPoland && e.unitOwner == defender) ++gone;
    if (e.kind == REPLAY_UNIT_APPEARS && e.unitArea == kWestPoland && e.unitOwner == PLAYER_GER) ++appears;
  }
  ASSERT_GE(marker, 0) << "the battle's marker";
  ASSERT_EQ(result, marker + 1) << "the result follows its marker at once";
  ASSERT_NE(ReplayLogBattleCopy(result), nullptr);
  EXPECT_EQ(ReplayLogBattleCopy(result)->area, kWestPoland);
  ASSERT_GT(owner, result) << "the change of owner, after the battle";
  EXPECT_EQ(gone, static_cast<int32_t>(installations.size()));
  EXPECT_EQ(appears, static_cast<int32_t>(installations.size()));

  // Playback: before the owner event the replay's map still shows Poland's
  // owner, after it Germany; the battle marker puts the battle on the map.
  GoToReplayLogFrame(marker - 1);
  EXPECT_EQ(GetReplayLogAreaOwner(kWestPoland), defender);
  gReplayBattleArea = 0;
  EXPECT_EQ(StepReplayLog(1, true, false), static_cast<int32_t>(REPLAY_BATTLE));
  EXPECT_EQ(gReplayBattleArea, kWestPoland);
  EXPECT_EQ(gBattleDisplayArea, kWestPoland);
  GoToReplayLogFrame(owner - 1);
  EXPECT_EQ(GetReplayLogAreaOwner(kWestPoland), defender);
  GoToReplayLogFrame(owner);
  EXPECT_EQ(GetReplayLogAreaOwner(kWestPoland), PLAYER_GER);
  GoToReplayLogFrame(marker);
  EXPECT_EQ(GetReplayLogAreaOwner(kWestPoland), defender) << "stepping back gives the area back";
  EXPECT_TRUE(gLoadFaults.empty()) << Faults();
  ClearReplayLog();
  ResetInterfaceHooks();
  ResetTurnHooks();
  ResetSaveHooks();
  ResetLoadProgressHooks();
  ResetRuleActionHooks();
}

// Game turns of the July 1939 game with every side left to the computer and
// the program's own politics: the political phase tests and rolls the
// scenario's events at the start of each game turn, each event fires only
// inside the date window the scenario gives it, the war readiness of the
// United States and the Soviet Union rises every turn, and the neutrals'
// leanings move with the events (a nation brought to the Axis end joins
// Germany on Germany's turn).
TEST_F(ShippedGame, TheJuly1939GameRunsItsPoliticsTurnByTurn) {
  ASSERT_EQ(Narrow(gScenarioFiles[0]), "regions39.txt");
  ASSERT_TRUE(StartGame(0)) << Faults();
  ASSERT_FALSE(gPoliticalEvents.empty());
  // A game of seed 1, in which the Winter War breaks out in its window.
  SeedTwister(gRandom, 1);
  uint32_t startLeaning[NATION_SLOTS];
  std::memcpy(startLeaning, gNeutralStatus.leaning, sizeof startLeaning);
  const uint32_t usStart = gWarReadinessUS[0];
  const uint32_t sovietStart = gWarReadinessSoviet[0];
  std::vector<int32_t> occurrences;
  for (const PoliticalEvent& e : gPoliticalEvents) occurrences.push_back(e.occurrences);

  // The event pop-up is read and closed at once (the frame pump calls the
  // tutorial's update on every frame).
  gInterfaceHooks.UpdateTutorial = [] { ClearMessages(); };
  std::vector<std::string> fired;
  const uint32_t lastTurn = 9;  // July 1939 to July 1941
  for (int step = 0; step < 20000 && gTurn <= lastTurn && gPhase != PHASE_GAME_OVER; ++step) {
    const bool politicalPhaseNext = gPhase == PHASE_TURN_START && gCurrentPlayer == PLAYER_GER;
    UpdateGamePhase();
    if (!politicalPhaseNext) continue;
    const int64_t quarter = 4 * static_cast<int64_t>(gYear) + (static_cast<int64_t>(gMonth) - 1) / 3;
    for (size_t i = 0; i < gPoliticalEvents.size(); ++i) {
      const PoliticalEvent& e = gPoliticalEvents[i];
      if (e.occurrences == occurrences[i]) continue;
      SCOPED_TRACE(Narrow(e.name) + " in " + std::to_string(gMonth) + "/" + std::to_string(gYear));
      fired.push_back(Narrow(e.name));
      EXPECT_GT(gTurn, 1u) << "nothing fires on the first turn";
      EXPECT_GE(quarter, 4 * static_cast<int64_t>(e.minYear) + e.minQuarter);
      EXPECT_LE(quarter, 4 * static_cast<int64_t>(e.maxYear) + e.maxQuarter);
      EXPECT_EQ(e.exhausted, e.occurrences >= e.maxOccurrences ? 1 : 0);
      occurrences[i] = e.occurrences;
    }
  }
  EXPECT_EQ(gTurn, lastTurn + 1);
  // Italy and Spain need German conquests that nobody makes here; the Winter
  // War and lend-lease come by their dice.
  EXPECT_EQ(fired, (std::vector<std::string>{"Winter War", "Lend-lease"}));
  EXPECT_EQ(gNeutralStatus.leaning[7], startLeaning[7] - 1) << "Finland looks to Germany";
  EXPECT_GT(gWarReadinessUS[0], usStart + 8) << "the United States' yearly increases";
  EXPECT_GT(gWarReadinessSoviet[0], sovietStart + 8) << "the Soviet yearly increases";
  int moved = 0;
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) moved += gNeutralStatus.leaning[n] != startLeaning[n] ? 1 : 0;
  EXPECT_GE(moved, 1) << "no neutral's leaning moved";
  // A neutral at the Axis end does not stay neutral past Germany's turn.
  for (uint32_t n = 1; n < NATION_SLOTS; ++n) {
    if (n == 24) continue;  // Siam waits for Japan
    EXPECT_FALSE(gNations[n].controller == PLAYER_NEU && gNeutralStatus.leaning[n] == 0 && gCurrentPlayer != PLAYER_GER)
        << "nation " << n;
  }
  bool readinessLogged = false;
  for (uint32_t i = 0; i < gMessageLog.count && i < MESSAGE_LOG_LINES; ++i) {
    readinessLogged = readinessLogged || Narrow(gMessageLog.lines[i]).rfind("US WR: ", 0) == 0;
  }
  EXPECT_TRUE(readinessLogged);
  ExpectRecordsConsistent("after two years of politics");
}

// Germany's attack into Poland in the 1939 game, ordered through the rules:
// the German land units beside Western Poland move in by the rules' own
// move, the attack is fought through the program's hooks, its losses are
// taken into the battle record and the units, and its outcome decides who
// holds the area.
TEST_F(ShippedGame, AGermanAttackIntoPolandIn1939IsFoughtAndItsOutcomeApplied) {
  constexpr uint32_t kWestPoland = 68;
  InstallRulesHooks();
  ASSERT_TRUE(StartGame(0, false)) << Faults();
  for (int step = 0; step < 200 && gPhase != PHASE_MOVEMENT; ++step) UpdateGamePhase();
  ASSERT_EQ(gCurrentPlayer, PLAYER_GER);
  ASSERT_EQ(gAreas[kWestPoland].owner, PLAYER_UN);
  const uint32_t defender = gAreas[kWestPoland].owner;
  std::vector<uint32_t> polish;
  const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
  for (uint32_t id = 2; id < limit; ++id) {
    if (IsLiveUnit(id) && gUnits[id].area == kWestPoland) polish.push_back(id);
  }
  ASSERT_FALSE(polish.empty()) << "Western Poland is defended";

  std::vector<uint32_t> attackers;
  for (uint32_t id = 2; id < limit; ++id) {
    if (!IsLiveUnit(id) || gUnits[id].owner != PLAYER_GER || CarrierOf(id) != 0) continue;
    const uint32_t type = gUnits[id].type;
    if (type != UNIT_INFANTRY && type != UNIT_ARMOR && type != UNIT_ARTILLERY) continue;
    const uint32_t at = gUnits[id].area;
    if (!AreasAdjacent(at, kWestPoland) || !IsLandArea(at)) continue;
    if (MoveUnit(id, at, kWestPoland, 0, 0, 0)) attackers.push_back(id);
  }
  ASSERT_GE(attackers.size(), 2u) << "German land units beside Western Poland";
  ASSERT_TRUE(gGameHooks.IsCombatPending(PLAYER_GER, kWestPoland));

  gGameHooks.AttackArea(kWestPoland, PLAYER_GER, defender, 0);

  EXPECT_EQ(gBattle.area, kWestPoland);
  EXPECT_EQ(gBattle.attacker, PLAYER_GER);
  EXPECT_GT(gBattle.eventCount, 0);
  int32_t tookPart = 0;
  int32_t losses = 0;
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) {
      tookPart += gBattle.tookPart[p][t];
      losses += gBattle.damaged[p][t] + gBattle.destroyed[p][t];
    }
  }
  EXPECT_GE(tookPart, static_cast<int32_t>(attackers.size() + polish.size()));
  EXPECT_GT(losses, 0) << "dice were thrown and hit";
  // Every recorded destruction is a unit gone from the table.
  int32_t gone = 0;
  for (uint32_t id : attackers) gone += IsLiveUnit(id) ? 0 : 1;
  for (uint32_t id : polish) gone += IsLiveUnit(id) ? 0 : 1;
  int32_t destroyed = 0;
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) destroyed += gBattle.destroyed[p][t];
  }
  EXPECT_LE(destroyed, gone);
  // The outcome: one side had to leave, and the area is held by the winner.
  ASSERT_TRUE(gBattle.loser == PLAYER_GER || gBattle.loser == defender) << gBattle.loser;
  const uint32_t winner = gBattle.loser == PLAYER_GER ? defender : PLAYER_GER;
  EXPECT_EQ(gAreas[kWestPoland].owner, winner);
  EXPECT_EQ(CountCombatUnits(static_cast<int32_t>(gBattle.loser), kWestPoland), 0);
  EXPECT_FALSE(gGameHooks.IsCombatPending(PLAYER_GER, kWestPoland));
  ExpectRecordsConsistent("after the attack into Poland");
  ResetTurnHooks();
  ResetSaveHooks();
  ResetLoadProgressHooks();
  ResetRuleActionHooks();
}

// Sea transport in the July 1939 game through the program's own hooks: a
// German transport fleet in Western Germany takes an infantry aboard in
// port, sails with it to the Northern North Sea (the cargo goes along and
// stays aboard), and the infantry lands from there on the coast; a transport
// that sails into a port puts its cargo ashore there.
TEST_F(ShippedGame, A1939TransportSailsWithItsCargoAndTheCargoLands) {
  constexpr uint32_t kWesternGermany = 66;
  constexpr uint32_t kNorthernNorthSea = 369;
  InstallRulesHooks();
  ASSERT_TRUE(StartGame(0, false)) << Faults();
  for (int step = 0; step < 200 && gPhase != PHASE_MOVEMENT; ++step) UpdateGamePhase();
  ASSERT_EQ(gCurrentPlayer, PLAYER_GER);
  uint32_t transport = 0, infantry = 0, second = 0;
  const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
  for (uint32_t id = 2; id < limit; ++id) {
    if (!IsLiveUnit(id) || gUnits[id].area != kWesternGermany || gUnits[id].owner != PLAYER_GER) continue;
    if (gUnits[id].type == UNIT_TRANSPORT_FLEET && transport == 0) transport = id;
  }
  ASSERT_NE(transport, 0u) << "a German transport fleet in Western Germany";
  for (uint32_t id = 2; id < limit; ++id) {
    if (!IsLiveUnit(id) || gUnits[id].area != kWesternGermany || gUnits[id].type != UNIT_INFANTRY) continue;
    if (CanBoard(transport, id, true) == 0) continue;
    if (infantry == 0) {
      infantry = id;
    } else if (second == 0) {
      second = id;
    }
  }
  ASSERT_NE(infantry, 0u) << "an infantry the transport can carry";
  ASSERT_NE(second, 0u) << "a second one";

  // The empty fleet may go to sea: the check the map's move label makes.
  int32_t mode = 0;
  ASSERT_TRUE(ValidateMoveWithPort(transport, kWesternGermany, kNorthernNorthSea, &mode, nullptr, nullptr, 0, nullptr))
      << gMoveFailReason;
  LoadOnto(transport, infantry);
  ASSERT_EQ(CarrierOf(infantry), transport);
  mode = 0;
  EXPECT_TRUE(ValidateMoveWithPort(transport, kWesternGermany, kNorthernNorthSea, &mode, nullptr, nullptr, 0, nullptr))
      << "a loaded transport sails with its cargo (reason " << gMoveFailReason << ")";

  ASSERT_TRUE(MoveUnit(transport, kWesternGermany, kNorthernNorthSea, 0, MOVE_FLAG_NO_INTERCEPT, 0)) << gMoveFailReason;
  EXPECT_EQ(UnitArea(transport), kNorthernNorthSea);
  EXPECT_EQ(UnitArea(infantry), kNorthernNorthSea) << "the cargo goes along";
  EXPECT_EQ(CarrierOf(infantry), transport) << "and stays aboard at sea";
  EXPECT_GE(gUnits[infantry].moveSteps, 1u);
  ExpectRecordsConsistent("after the transport sailed");

  // From the sea into a port of its own the cargo goes ashore with the
  // fleet; taken back, the voyage brings it back aboard at sea.
  ASSERT_EQ(CarrierOf(infantry), transport);
  const uint32_t stepsAtSea = gUnits[infantry].moveSteps;
  ASSERT_TRUE(MoveUnit(transport, kNorthernNorthSea, kWesternGermany, 0, MOVE_FLAG_NO_INTERCEPT, 0)) << gMoveFailReason;
  EXPECT_EQ(UnitArea(infantry), kWesternGermany);
  EXPECT_EQ(CarrierOf(infantry), 0u) << "the cargo is put ashore in port";
  ASSERT_TRUE(UndoMoveToArea(transport, kNorthernNorthSea, 0, false));
  EXPECT_EQ(UnitArea(transport), kNorthernNorthSea);
  EXPECT_EQ(UnitArea(infantry), kNorthernNorthSea) << "the cargo that went ashore sails back";
  EXPECT_EQ(CarrierOf(infantry), transport) << "aboard its fleet";
  EXPECT_EQ(gUnits[infantry].moveSteps, stepsAtSea) << "with the voyage's steps taken back";
  ExpectRecordsConsistent("after a voyage into port was taken back");

  // Taken back, the fleet brings its cargo home: every unit aboard sailed
  // and every one comes back with no step left.
  ASSERT_GT(CanUndoMove(transport, kWesternGermany, false), 0);
  ASSERT_TRUE(UndoMoveToArea(transport, kWesternGermany, 0, false));
  EXPECT_EQ(UnitArea(transport), kWesternGermany);
  EXPECT_EQ(UnitArea(infantry), kWesternGermany);
  EXPECT_EQ(gUnits[transport].moveSteps, 0u);
  EXPECT_EQ(gUnits[infantry].moveSteps, 0u);
  ExpectRecordsConsistent("after the sailing was taken back");

  // Two units aboard sail together, and a landing from the sea on the
  // enemy's coast (Scotland) is an amphibious attack.
  LoadOnto(0, infantry);
  LoadOnto(transport, infantry);
  LoadOnto(transport, second);
  ASSERT_TRUE(MoveUnit(transport, kWesternGermany, kNorthernNorthSea, 0, MOVE_FLAG_NO_INTERCEPT, 0)) << gMoveFailReason;
  EXPECT_EQ(UnitArea(second), kNorthernNorthSea);
  EXPECT_EQ(gUnits[second].moveSteps, gUnits[infantry].moveSteps) << "each unit aboard records the voyage";
  constexpr uint32_t kScotland = 24;
  ASSERT_NE(gAreas[kScotland].owner, PLAYER_GER);
  mode = 0;
  ASSERT_TRUE(ValidateMoveWithPort(infantry, kNorthernNorthSea, kScotland, &mode, nullptr, nullptr, 0, nullptr))
      << "the infantry lands from its transport (reason " << gMoveFailReason << ")";
  // (The British fleets' interception is another matter: left out here.)
  ASSERT_TRUE(MoveUnit(infantry, kNorthernNorthSea, kScotland, 0, MOVE_FLAG_NO_INTERCEPT, 0)) << gMoveFailReason;
  EXPECT_EQ(UnitArea(infantry), kScotland);
  EXPECT_EQ(CarrierOf(infantry), 0u) << "a landed unit is ashore";
  EXPECT_NE(gUnits[infantry].seaLifted, 0) << "the landing used the fleet's sea lift";
  EXPECT_TRUE(gGameHooks.IsCombatPending(PLAYER_GER, kScotland));
  EXPECT_FALSE(ValidateMoveWithPort(infantry, kScotland, kNorthernNorthSea, &mode, nullptr, nullptr, 0, nullptr));
  ExpectRecordsConsistent("after the landing");

  // A transport that sails into a port of its own puts its cargo ashore.
  constexpr uint32_t kEasternGermany = 67;
  uint32_t other = 0, cargo = 0;
  for (uint32_t id = 2; id < limit && other == 0; ++id) {
    if (IsLiveUnit(id) && id != transport && gUnits[id].type == UNIT_TRANSPORT_FLEET && gUnits[id].owner == PLAYER_GER &&
        UnitArea(id) == kWesternGermany && gUnits[id].moveSteps == 0) {
      other = id;
    }
  }
  for (uint32_t id = 2; id < limit && cargo == 0 && other != 0; ++id) {
    if (IsLiveUnit(id) && UnitArea(id) == kWesternGermany && gUnits[id].type == UNIT_INFANTRY && CarrierOf(id) == 0 &&
        gUnits[id].moveSteps == 0 && CanBoard(other, id, true) != 0) {
      cargo = id;
    }
  }
  ASSERT_NE(other, 0u) << "a second transport fleet in Western Germany";
  ASSERT_NE(cargo, 0u);
  LoadOnto(other, cargo);
  ASSERT_TRUE(MoveUnit(other, kWesternGermany, kEasternGermany, 0, 0, 0)) << gMoveFailReason;
  EXPECT_EQ(UnitArea(cargo), kEasternGermany);
  EXPECT_EQ(CarrierOf(cargo), 0u) << "the cargo is put ashore in port";
  ExpectRecordsConsistent("after a voyage into port");
  ResetTurnHooks();
  ResetSaveHooks();
  ResetLoadProgressHooks();
  ResetRuleActionHooks();
}
// A German artillery damaged in an attack from Western Poland (taken by
// Germany) on Eastern Poland and left in the enemy's area is sent to a
// factory through the German land beside it, with the program's own hooks:
// it is not destroyed as if it could trace no path.
TEST_F(ShippedGame, ADamagedUnitLeftInTheAttackedAreaIsSentForRepairThroughOwnLandBesideIt) {
  constexpr uint32_t kWesternPoland = 68;
  constexpr uint32_t kEasternPoland = 94;
  InstallRulesHooks();
  ASSERT_TRUE(StartGame(0)) << Faults();
  for (int step = 0; step < 200 && gPhase != PHASE_MOVEMENT; ++step) UpdateGamePhase();
  ASSERT_NE(gAreas[kEasternPoland].owner, PLAYER_GER);
  gAreas[kWesternPoland].owner = PLAYER_GER;
  const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
  uint32_t artillery = 0;
  for (uint32_t id = 2; id < limit && artillery == 0; ++id) {
    if (IsLiveUnit(id) && gUnits[id].owner == PLAYER_GER && gUnits[id].type == UNIT_ARTILLERY && CarrierOf(id) == 0) {
      artillery = id;
    }
  }
  ASSERT_NE(artillery, 0u);
  PlaceUnit(artillery, kEasternPoland, false, true);
  gUnits[artillery].damage = 1;
  EXPECT_NE(FindRepairFactory(artillery, MOVE_MODE_LAND, nullptr), 0u) << "a land route home through Western Poland";

  static std::vector<std::u16string> notices;
  notices.clear();
  const auto saved = gPoliticalEventHooks.ShowMessagePopup;
  gPoliticalEventHooks.ShowMessagePopup = [](const char16_t* text) { notices.emplace_back(text); };
  SendDamagedUnitsToRepair();
  gPoliticalEventHooks.ShowMessagePopup = saved;
  EXPECT_TRUE(notices.empty()) << Narrow(notices.empty() ? u"" : notices.front().c_str());
  ASSERT_TRUE(IsLiveUnit(artillery)) << "not destroyed";
  EXPECT_GT(gUnits[artillery].buildArea, 0u) << "rebuilt in a factory area";
  EXPECT_EQ(gUnits[artillery].damage, 0);
  ExpectRecordsConsistent("after the repair pass");
  ResetTurnHooks();
  ResetSaveHooks();
  ResetLoadProgressHooks();
  ResetRuleActionHooks();
}

namespace {

// FNV-1a over the bytes of a table.
uint64_t Digest(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Everything a battle can change: units, areas, nations, the game-state
// block, the players' states, the battle record, the turn state and the main
// generator.
uint64_t GameDigest() {
  uint64_t h = 14695981039346656037ull;
  h = Digest(h, gUnits, sizeof(UnitRecord) * UNIT_SLOTS);
  h = Digest(h, gAreas, sizeof(AreaRecord) * AREA_SLOTS);
  h = Digest(h, gNations, sizeof gNations);
  h = Digest(h, &gGameState, sizeof gGameState);
  h = Digest(h, gPlayerStates, sizeof gPlayerStates);
  h = Digest(h, &gBattle, sizeof gBattle);
  h = Digest(h, &gTurnState, sizeof gTurnState);
  h = Digest(h, &gRandom, sizeof gRandom);
  return h;
}

// The first sea area (other than skipSea) beside a land area of the owner,
// and that land area (one the owner defends when skipSea is given).
std::pair<uint32_t, uint32_t> CoastOf(uint32_t owner, uint32_t skip, uint32_t skipSea = 0) {
  for (uint32_t a = 1; a < gAreaCount; ++a) {
    if (!IsLandArea(a) || a == skip || gAreas[a].owner != owner) continue;
    if (skipSea != 0 && CountCombatUnits(static_cast<int32_t>(owner), a) == 0) continue;
    for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
      const uint32_t n = static_cast<uint32_t>(static_cast<uint16_t>(gAreas[a].neighbours[k]));
      if (n == 0) break;
      if (n < gAreaCount && !IsLandArea(n) && n != skipSea) return {n, a};
    }
  }
  return {0, 0};
}

uint32_t Make(uint32_t type, uint32_t owner, uint32_t area) {
  return CreateUnits(type, owner, PlayerHomeNation(owner), area, false, true, 0);
}

}  // namespace

// Real battles of the 1939 game from fixed seeds: a land attack into Poland,
// a sea battle of fleets with carriers, air groups and submarines, and a
// landing on British-held coast with air support and shore bombardment. The
// whole game state afterwards is the one these battles gave when the battle
// rules were first written; any change to how a real battle is fought shows.
TEST_F(ShippedGame, RealBattlesOfThe1939GameGiveTheirRecordedResults) {
  constexpr uint32_t kWestPoland = 68;
  if (std::getenv("OSTRAVO_RECORDED_BATTLES") == nullptr) {
    // Earlier tests of this program leave the interface's installation
    // behind: the battles are fought in a fresh run of the program, alone.
    const fs::path log = fs::temp_directory_path() / ("recorded_battles_" + std::to_string(getpid()) + ".txt");
    const std::string command = "OSTRAVO_RECORDED_BATTLES=1 '" + fs::read_symlink("/proc/self/exe").string() +
                                "' --gtest_filter=ShippedGame.RealBattlesOfThe1939GameGiveTheirRecordedResults > " +
                                log.string() + " 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(log);
    EXPECT_EQ(status, 0) << output;
    return;
  }
  InstallRulesHooks();
  ASSERT_TRUE(StartGame(0, false)) << Faults();
  for (int step = 0; step < 200 && gPhase != PHASE_MOVEMENT; ++step) UpdateGamePhase();
  ASSERT_EQ(gCurrentPlayer, PLAYER_GER);
  // Should move animations run, they stamp the clock into the unit records:
  // a clock that ticks once a reading.
  static uint32_t clock;
  clock = 600000;
  gGameHooks.Milliseconds = [] { return ++clock; };
  SeedTwister(gRandom, 20260101);
  RefillAllUnitDice();
  std::vector<uint64_t> digests;

  // Poland: the German land units beside it move in.
  const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
  for (uint32_t id = 2; id < limit; ++id) {
    if (!IsLiveUnit(id) || gUnits[id].owner != PLAYER_GER || CarrierOf(id) != 0) continue;
    const uint32_t at = gUnits[id].area;
    if (gUnits[id].type < UNIT_INFANTRY || gUnits[id].type > UNIT_FLAK) continue;
    if (!AreasAdjacent(at, kWestPoland) || !IsLandArea(at)) continue;
    MoveUnit(id, at, kWestPoland, 0, 0, 0);
  }
  gGameHooks.AttackArea(kWestPoland, PLAYER_GER, gAreas[kWestPoland].owner, 0);
  EXPECT_GT(gBattle.eventCount, 0);
  digests.push_back(GameDigest());

  // At sea: two fleets off a British coast.
  const uint32_t sea = CoastOf(PLAYER_UN, kWestPoland).first;
  ASSERT_NE(sea, 0u);
  for (uint32_t owner : {PLAYER_GER, PLAYER_UN}) {
    for (uint32_t type : {UNIT_HEAVY_FLEET, UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_LIGHT_FLEET, UNIT_SUBMARINE_FLEET,
                          UNIT_TRANSPORT_FLEET}) {
      Make(type, owner, sea);
    }
    const uint32_t carrier = Make(UNIT_CARRIER_FLEET, owner, sea);
    LoadOnto(carrier, Make(UNIT_CARRIER_AIRGROUP, owner, sea));
  }
  SeedTwister(gRandom, 20260102);
  gGameHooks.AttackArea(sea, PLAYER_GER, PLAYER_UN, 0);
  EXPECT_GT(gBattle.eventCount, 0);
  digests.push_back(GameDigest());

  // A landing elsewhere: troops and aircraft in a coastal area, warships in a
  // quiet sea beside it.
  const auto [quietSea, landing] = CoastOf(PLAYER_UN, kWestPoland, sea);
  ASSERT_NE(landing, 0u);
  for (uint32_t type : {UNIT_INFANTRY, UNIT_INFANTRY, UNIT_ARMOR, UNIT_ARTILLERY, UNIT_FIGHTER, UNIT_TACTICAL_BOMBER}) {
    Make(type, PLAYER_GER, landing);
  }
  for (int i = 0; i < 3; ++i) Make(UNIT_HEAVY_FLEET, PLAYER_GER, quietSea);
  SeedTwister(gRandom, 20260103);
  gGameHooks.AttackArea(landing, PLAYER_GER, gAreas[landing].owner, 0);
  bool bombarded = false;
  for (int32_t i = 0; i < BattleEventCount(gBattle); ++i) bombarded = bombarded || gBattle.events[i].firerType == UNIT_HEAVY_FLEET;
  EXPECT_TRUE(bombarded) << "the warships fired at the coast";
  digests.push_back(GameDigest());

  const std::vector<uint64_t> recorded = {0xe1eff2bba49abccbull, 0x7f5c4e316133497cull, 0xa1ad83f1134f2ab8ull};
  for (size_t i = 0; i < digests.size(); ++i) {
    EXPECT_EQ(digests[i], recorded[i]) << "battle " << i << " now gives 0x" << std::hex << digests[i] << "ull";
  }
  ExpectRecordsConsistent("after the recorded battles");
  ResetTurnHooks();
  ResetSaveHooks();
  ResetLoadProgressHooks();
  ResetRuleActionHooks();
}

namespace {

// Everything of the game an estimate could leave a trace in.
struct GameSnapshot {
  std::vector<uint8_t> bytes;
  void Add(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
  }
  static GameSnapshot Take() {
    GameSnapshot s;
    s.Add(gUnits, sizeof(UnitRecord) * UNIT_SLOTS);
    s.Add(gAreas, sizeof(AreaRecord) * AREA_SLOTS);
    s.Add(gNations, sizeof gNations);
    s.Add(&gGameState, sizeof gGameState);
    s.Add(gPlayerStates, sizeof gPlayerStates);
    s.Add(&gBattle, sizeof gBattle);
    s.Add(&gTurnState, sizeof gTurnState);
    s.Add(&gRandom, sizeof gRandom);
    s.Add(&gCombatRandom, sizeof gCombatRandom);
    s.Add(&gUnitCount, sizeof gUnitCount);
    s.Add(&gUnitFreeHead, sizeof gUnitFreeHead);
    s.Add(&gCombinedArmsBonus, sizeof gCombinedArmsBonus);
    s.Add(&gCombinedArmsLand, sizeof gCombinedArmsLand);
    s.Add(gCombinedArmsNation, sizeof gCombinedArmsNation);
    s.Add(gCombinedArmsInfantry, sizeof gCombinedArmsInfantry);
    s.Add(&gSimulatedSupplyFlag, sizeof gSimulatedSupplyFlag);
    s.Add(&gSimulatingCombat, sizeof gSimulatingCombat);
    s.Add(&gAttackKind, sizeof gAttackKind);
    s.Add(&gReplayRecorder.eventCount, sizeof gReplayRecorder.eventCount);
    s.Add(&gMessageList.count, sizeof gMessageList.count);
    return s;
  }
  // The first byte that differs, or the size when none does.
  size_t FirstDifference(const GameSnapshot& other) const {
    size_t i = 0;
    while (i < bytes.size() && i < other.bytes.size() && bytes[i] == other.bytes[i]) ++i;
    return i;
  }
};

int gOutsideCalls = 0;

}  // namespace

// A thousand estimates in the 1939 game through the program's own hooks:
// land attacks with units joining from beside and warships off the coast,
// sea battles with a damaged fleet, instant defenders, every attack kind,
// people's and the computer's questions, with and without the stop flag.
// Afterwards every record, the game's generators and the estimate's globals
// are byte for byte as before, and nothing was sent, played, shown or logged.
TEST_F(ShippedGame, AThousandEstimatesLeaveNoTraceInThe1939Game) {
  constexpr uint32_t kWestPoland = 68;
  InstallRulesHooks();
  InstallInterfaceServices();
  InstallCombatEstimate();
  ASSERT_TRUE(StartGame(0, false)) << Faults();
  for (int step = 0; step < 200 && gPhase != PHASE_MOVEMENT; ++step) UpdateGamePhase();
  ASSERT_EQ(gCurrentPlayer, PLAYER_GER);

  // The German land units beside Poland would join; some are inside already.
  std::vector<uint32_t> beside;
  const uint32_t limit = gUnitCount < UNIT_SLOTS ? gUnitCount : UNIT_SLOTS;
  for (uint32_t id = 2; id < limit; ++id) {
    if (!IsLiveUnit(id) || gUnits[id].owner != PLAYER_GER || CarrierOf(id) != 0) continue;
    if (gUnits[id].type < UNIT_INFANTRY || gUnits[id].type > UNIT_FLAK) continue;
    if (AreasAdjacent(gUnits[id].area, kWestPoland) && IsLandArea(gUnits[id].area)) beside.push_back(id);
  }
  ASSERT_GE(beside.size(), 4u);
  for (size_t i = 0; i < 2; ++i) MoveUnit(beside[i], gUnits[beside[i]].area, kWestPoland, 0, 0, 0);
  // Fleets at sea, one British fleet damaged; warships off a British coast
  // that German troops have landed on; Poland raises militia.
  const uint32_t sea = CoastOf(PLAYER_UN, kWestPoland).first;
  const auto [quietSea, landing] = CoastOf(PLAYER_UN, kWestPoland, sea);
  ASSERT_NE(sea, 0u);
  ASSERT_NE(landing, 0u);
  for (uint32_t owner : {PLAYER_GER, PLAYER_UN}) {
    for (uint32_t type : {UNIT_HEAVY_FLEET, UNIT_LIGHT_FLEET, UNIT_SUBMARINE_FLEET, UNIT_TRANSPORT_FLEET}) {
      Make(type, owner, sea);
    }
    const uint32_t carrier = Make(UNIT_CARRIER_FLEET, owner, sea);
    LoadOnto(carrier, Make(UNIT_CARRIER_AIRGROUP, owner, sea));
  }
  const uint32_t damaged = Make(UNIT_HEAVY_FLEET, PLAYER_UN, sea);
  gUnits[damaged].damage = 1;
  for (uint32_t type : {UNIT_INFANTRY, UNIT_ARMOR, UNIT_FIGHTER}) Make(type, PLAYER_GER, landing);
  for (int i = 0; i < 2; ++i) Make(UNIT_HEAVY_FLEET, PLAYER_GER, quietSea);
  gAreas[kWestPoland].population = std::max<uint32_t>(gAreas[kWestPoland].population, 2);
  gInstantUnitRules.entries[gInstantUnitRules.count] =
      InstantUnitRule{0, static_cast<int32_t>(gAreas[kWestPoland].nation), static_cast<int32_t>(UNIT_MILITIA), 1, 0, 9};
  ++gInstantUnitRules.count;
  ASSERT_FALSE(PlanInstantUnits(gAreas[kWestPoland].nation, PLAYER_GER, kWestPoland, true).empty());

  gOutsideCalls = 0;
  gNetHooks.SendToAll = [](uint32_t, uint32_t, const void*, uint32_t) { return ++gOutsideCalls, false; };
  gNetHooks.SendToPlayerId = [](uint32_t, uint32_t, uint32_t, const void*, uint32_t) { return ++gOutsideCalls, false; };
  gNetHooks.NetBroadcastUnit = [](uint32_t) { ++gOutsideCalls; };
  gNetHooks.NetSendNationRecord = [](uint32_t) { ++gOutsideCalls; };
  gNetHooks.NetSendLogLine = [](const char16_t*, uint32_t) { ++gOutsideCalls; };
  gGameHooks.NetSyncUnit = [](uint32_t) { ++gOutsideCalls; };
  gGameHooks.NetSendUnitDestroyed = [](uint32_t, int32_t) { ++gOutsideCalls; };
  gGameHooks.PlaySoundEntry = [](int32_t, int32_t, int32_t, int32_t, int32_t) { ++gOutsideCalls; };
  gGameHooks.RecordReplayLogEvent3 = [](uint32_t, uint32_t) { ++gOutsideCalls; };
  gInterfaceHooks.ShowMessagePopup = [](const char16_t*) { ++gOutsideCalls; };

  const GameSnapshot before = GameSnapshot::Take();
  const int32_t control = gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED];
  const uint32_t targets[] = {kWestPoland, sea, landing, kWestPoland};
  int64_t won = 0;
  int64_t losses = 0;
  for (int i = 0; i < 1000; ++i) {
    const uint32_t target = targets[i % 4];
    gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = (i / 4) % 3 != 0 ? 1 : 0;
    gEstimateStrikeMode = static_cast<uint32_t>((i / 12) % 6);
    SetEstimateThreads(i % 2 == 0 ? 0 : 1);
    int32_t d = 0;
    int32_t a = 0;
    const bool extras = target == kWestPoland && (i / 4) % 2 == 0;
    won += gAiHooks.EstimateCombat(PLAYER_GER, target, &d, &a, 0, extras ? static_cast<int32_t>(beside.size()) : 0,
                                   extras ? beside.data() : nullptr, i % 7 == 0 ? 1 : 0);
    losses += d + a;
  }
  gEstimateStrikeMode = 0;
  gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = control;  // the loop's own change
  SetEstimateThreads(0);
  EXPECT_GT(won, 0) << "some attacks were forecast to win";
  EXPECT_GT(losses, 0) << "the battles were fought";
  const GameSnapshot after = GameSnapshot::Take();
  EXPECT_EQ(after.FirstDifference(before), before.bytes.size()) << "the first byte that changed";
  EXPECT_EQ(gOutsideCalls, 0) << "nothing sent, played, shown or recorded";
  EXPECT_EQ(gUnits[damaged].damage, 1);
  ResetTurnHooks();
  ResetSaveHooks();
  ResetLoadProgressHooks();
  ResetRuleActionHooks();
}
