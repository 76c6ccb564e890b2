/*
 * Replaces the operations Japan's plan calls with lambdas that write each call to a shared text
 * log, so tests can compare what the plan did as a list of strings. Questions the plan asks are
 * answered from a global script that a test fills in before the call. The fixture installs both on
 * a fresh map, resets script and log, and restores the real operations afterwards. Hardly any
 * recorded operation changes the map, so changes seen in the garrison table come from the plan
 * itself.
 */
#pragma once
// Japan's plan against a recording of the operations it calls: a log of the
// calls with their arguments, and scripted answers for the queries that
// steer it (convoy results by route, sea neighbours, the estimate, the
// seasons left, the draws). The map is the computer opponent's small test
// map with the areas the plan names made land or sea as on the shipped map.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/shared/plans/side_frame.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/japanese/japanese_operations.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/startup/preferences.h"
#include "tests/ai/shared/ai_map_fixture.h"
#include "tests/ai/sides/japanese/japanese_step_log.h"

namespace japanese_test {

using japanese_log::Record;

// The scripted answers; the calls go to japanese_log::gLog.
struct Script {
  std::map<std::pair<uint32_t, uint32_t>, int32_t> convoy;  // by (from, to); 1 elsewhere
  std::map<uint32_t, uint32_t> seaToward;                   // by area; 0 elsewhere
  uint32_t nearestUsable = 0;
  uint8_t seaCleared = 1;
  // Matters only when seaCleared is not 0. Set it to false for a fight reported as won that leaves
  // the enemy counts standing.
  bool clearRemovesWa = true;                          // a won fight leaves no Western Allied unit
  std::set<std::pair<uint32_t, uint32_t>> landForces;  // (area, player) with land forces beside it
  std::map<uint32_t, int16_t> waSubmarineReach;        // by sea area
  int32_t chance = 0, defenderLosses = 0, attackerLosses = 0;
  int32_t seasons = 999;
  std::vector<int32_t> draws;  // answered in order, then 99
  // Position of the next answer in draws. It goes back to 0 only when the whole script is
  // replaced, as SetUp does.
  size_t drawn = 0;
};
inline Script gScript;

// Each entry logs its short name followed by its arguments as numbers. These names are what the
// tests' expected lists are written in, so changing a name or the order of its arguments breaks
// them.
inline JapaneseOperations RecordingOperations() {
  JapaneseOperations o{};
  // Reports all n units as sent, though no unit moves and no count changes. A plan that checks the
  // result therefore always sees success.
  o.AiSendUnits = [](uint32_t to, uint32_t from, uint32_t p, uint32_t type, int32_t n) {
    Record("send", {to, from, p, type, n});
    return n;
  };
  o.AiFlyUnits = [](uint32_t to, uint32_t from, uint32_t p, uint32_t type, int32_t n) {
    Record("fly", {to, from, p, type, n});
    return n;
  };
  o.AiDeployToSeaArea = [](uint32_t area, uint32_t p, uint32_t type, int32_t n) {
    Record("deploy", {area, p, type, n});
    return n;
  };
  o.AiAirborneDrop = [](uint32_t to, uint32_t from, int32_t n) {
    Record("drop", {to, from, n});
    return n;
  };
  o.AiRepairResources = [](uint32_t area, uint32_t p, int32_t n) { Record("repair", {area, p, n}); };
  o.AiBombInstallations = [](uint32_t area, uint32_t p) { Record("bomb", {area, p}); };
  o.AiAmphibiousTransfer = [](uint32_t p, uint32_t from, uint32_t to, uint32_t s1, uint32_t s2) {
    Record("transfer", {p, from, to, s1, s2});
  };
  o.AiAdvanceForces = [](uint32_t p, uint32_t from, uint32_t to) { Record("advance", {p, from, to}); };
  o.AiStratTransferForces = [](uint32_t p, uint32_t from, uint32_t to) {
    Record("strat", {p, from, to});
    return 0;
  };
  o.AiTakeBackMoves = [](uint32_t area, uint32_t p, uint32_t flag) { Record("takeback", {area, p, flag}); };
  // The owner of the area is not touched, so after a recorded attack the plan still finds the area
  // in enemy hands.
  o.AttackArea = [](uint32_t area, uint32_t a, uint32_t d, uint32_t kind) { Record("attack", {area, a, d, kind}); };
  // One of the two operations here that change the map: a won fight empties the Western Allied
  // counts by type, so that code which looks at the sea area again finds it clear.
  o.AiClearSeaArea = [](uint32_t sea, uint32_t p, uint32_t e) -> uint8_t {
    Record("clearsea", {sea, p, e});
    if (gScript.seaCleared != 0 && gScript.clearRemovesWa) {
      for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) gAreas[sea].unitCount[t][PLAYER_UN] = 0;
    }
    return gScript.seaCleared;
  };
  // Only the attacker and the area are logged. Both loss pointers are written without a check, so
  // the caller has to pass valid ones.
  o.EstimateCombat = [](uint32_t a, uint32_t area, int32_t* dl, int32_t* al, uint32_t, int32_t, const uint32_t*,
                        int32_t) {
    Record("estimate", {a, area});
    *dl = gScript.defenderLosses;
    *al = gScript.attackerLosses;
    return gScript.chance;
  };
  o.AiAirNavalStrike = [](uint32_t p, uint32_t e) { Record("airnaval", {p, e}); };
  // Adds the theatre filter to the entry although it is no argument: the plan passes it through a
  // global, and the log would otherwise not show which theatre a strike was limited to.
  o.AiStrikeEnemyPlayer = [](uint32_t p, uint32_t e) { Record("strike", {p, e, gAiTheatreFilter}); };
  // The answer is looked up by start and destination alone, so two calls for the same route get
  // the same result whatever their other arguments are. The two flags are logged as 0 or 1.
  o.MoveTransportsBySea = [](uint32_t p, uint32_t from, uint32_t to, int32_t need, bool ret, int32_t dist, bool used) {
    Record("convoy", {p, from, to, need, ret, dist, used});
    const auto it = gScript.convoy.find({from, to});
    return it != gScript.convoy.end() ? it->second : 1;
  };
  o.ClearConvoyRoutes = [](uint32_t p, uint32_t from, uint32_t to) { Record("clearroute", {p, from, to}); };
  o.ClearJapaneseConvoyKeys = [] { Record("clearkeys", {}); };
  o.AiNearestUsableSeaArea = [](uint32_t from, uint32_t to, uint32_t p) {
    Record("nearest", {from, to, p});
    return gScript.nearestUsable;
  };
  o.AiSeaNeighbourToward = [](uint32_t area, uint32_t dest, uint32_t p) {
    Record("toward", {area, dest, p});
    const auto it = gScript.seaToward.find(area);
    return it != gScript.seaToward.end() ? it->second : 0u;
  };
  o.UpdateSupplyNetwork = [](uint32_t p) { Record("supply", {p}); };
  o.AiReleaseAllTransports = [](uint32_t p) { Record("release", {p}); };
  // Not logged, like the seasons query below, so neither shows up when a test compares a whole
  // log.
  o.AiHasAdjacentLandForces = [](uint32_t area, uint32_t p) { return gScript.landForces.count({area, p}) > 0; };
  // Writes the scripted reach into the area for whichever type and player was asked, and 0 where
  // nothing is scripted. Values a test stored there beforehand are lost.
  o.AiFillReachOfType = [](uint32_t area, uint32_t p, uint32_t type) {
    Record("reach", {area, p, type});
    const auto it = gScript.waSubmarineReach.find(area);
    gAreas[area].aiReach[type][p] = it != gScript.waSubmarineReach.end() ? it->second : 0;
  };
  o.AiFillReachAll = [](uint32_t area, uint32_t p) { Record("reachall", {area, p}); };
  o.AiSeasonsToVictoryDate = [] { return gScript.seasons; };
  // The draw is logged even when the scripted answers have run out, so counting these entries
  // gives the true number of draws.
  o.RandomBelow = [](int32_t n) {
    Record("draw", {n});
    return gScript.drawn < gScript.draws.size() ? gScript.draws[gScript.drawn++] : 99;
  };
  o.AiComputeGarrisonNeeds = [](uint32_t area, uint32_t p, uint32_t e) { Record("needs", {area, p, e}); };
  o.AiComputeAllGarrisonNeeds = [](uint32_t p, uint32_t e) { Record("allneeds", {p, e}); };
  o.AiFillGarrison = [](uint32_t area, uint32_t p, uint32_t e, int32_t d) { Record("fill", {area, p, e, d}); };
  o.AiFillGarrisonAnyDistance = [](uint32_t area, uint32_t p, uint32_t e) { Record("fillany", {area, p, e}); };
  o.AiDoubleGarrisonWant = [](uint32_t area) { Record("double", {area}); };
  o.AiGarrisonPartisanAreas = [](uint32_t p, const uint32_t*) {
    Record("partisans", {p});
    return 0;
  };
  o.AiFillTheatreGarrisons = [](uint32_t p, uint32_t t) {
    Record("filltheatre", {p, t});
    return 0;
  };
  o.AiInitUnitTheatresJapan = [] { Record("theatres", {}); };
  o.AiRepairPass = [](uint32_t p) { Record("repairpass", {p}); };
  o.AiReloadCarriers = [](uint32_t p) { Record("reload", {p}); };
  o.AiReturnUnits = [](uint32_t p) { Record("return", {p}); };
  o.AiReinforceJointTarget = [] { Record("jointreinforce", {}); };
  o.AiEndOfTurnCleanup = [](uint32_t p) { Record("end", {p}); };
  o.CancelBuild = [](uint32_t unit) { Record("cancel", {unit}); };
  return o;
}

// The plan's sea areas (the rest of the ids it names are land).
inline constexpr uint32_t kSeas[] = {175, 190, 191, 206, 207, 211, 213, 215, 217, 236, 238, 240, 244, 251,
                                     252, 254, 258, 260, 266, 346, 353, 355, 372};
inline bool IsPlanSea(uint32_t id) { return std::find(std::begin(kSeas), std::end(kSeas), id) != std::end(kSeas); }

// Base fixture for tests of Japan's plan: the small map, the recorder in place of the real
// operations, and helpers to set up counts and read the log.
class JapaneseMap : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    gScript = Script{};
    japanese_log::gLog.clear();
    gJapaneseOperations = RecordingOperations();
    // Makes every id from 160 to 373 an area, so the plan can name any of them. Land starts out
    // Japanese and sea has no owner: 174 is Japanese land, while 175 is in the list above and
    // becomes sea. Tests then take away the areas they need in other hands.
    for (uint32_t id = 160; id <= 373; ++id) Area(id, IsPlanSea(id) ? PLAYER_NONE : PLAYER_JAP, IsPlanSea(id) ? 1 : 2);
    gCurrentPlayer = PLAYER_JAP;
    gYear = 1941;
    gMonth = 1;
    gTurn = 1;
  }
  void TearDown() override {
    ResetJapaneseOperations();
    // Clears the war flags of nations 2, 8 and 10 only. A test that sets flags on another nation
    // has to clear them itself.
    for (const uint32_t n : {2u, 8u, 10u}) std::fill(std::begin(gNations[n].atWar), std::end(gNations[n].atWar), 0);
    gAiPosture[PLAYER_JAP] = 0;
    AiMap::TearDown();
  }
  // Sets the flag on the side of nation 2 only; the entry of the other side is left alone.
  static void AtWarWithWa(bool atWar) { gNations[2].atWar[PLAYER_UN] = atWar ? 1 : 0; }
  // `n` units of the type and player counted in the area (no unit records),
  // with the player's and every player's totals.
  static void Count(uint32_t area, uint32_t type, uint32_t player, int16_t n) {
    japanese_log::SetCount(area, type, player, n);
    int16_t total = 0;
    // Adds up the types from 1 on, because slot 0 holds the total being worked out and must not be
    // counted into itself.
    for (uint32_t t = 1; t < UNIT_TYPE_SLOTS; ++t) total = static_cast<int16_t>(total + gAreas[area].unitCount[t][player]);
    gAreas[area].unitCount[0][player] = total;
  }
  static int32_t W(uint32_t area, uint32_t type) { return gAiGarrisonTable[area].words[type]; }
  // The calls of the log whose names are among `names`, in order.
  static std::vector<std::string> Only(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const std::string& s : japanese_log::gLog) {
      for (const char* n : names) {
        if (s == n || s.rfind(std::string(n) + " ", 0) == 0) out.push_back(s);
      }
    }
    return out;
  }
};

}  // namespace japanese_test
