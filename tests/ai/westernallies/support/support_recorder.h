/*
 * Swaps the entries of the global operation table for functions that write a text line and take
 * their answer from a global script. WaSupportMap builds the map, renews the script, resets the
 * table and then installs these functions; after that a test adds its answers, runs a step and
 * reads the log through the query helpers. Script and table outlive a single test, so both are
 * renewed in SetUp and the table is reset again in TearDown. A few entries also change game state,
 * such as an area's owner, its wants or its builds, because later parts of a step or the test read
 * it.
 */
#pragma once
// A recording of the operations the Western Allied support and campaign
// steps call: every call is logged as "name arg arg ..." and answered from
// scripted tables (sea areas reported clear, units moved, measures), so that
// a test reads the order of the calls a step makes from the state it was
// given. The map is the computer opponent's small test map with every area
// id the steps name (land, owned by nobody) and the seas they name.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/shared/plans/side_helpers.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/support/support_ops.h"
#include "game/records/unit_slots.h"
#include "game/state/area_status.h"
#include "tests/ai/shared/ai_map_fixture.h"

// A fresh script describes a quiet game: seas are clear, grids are shared and convoys succeed, but
// no unit moves and nothing is conquered. A test therefore names just the answers that differ.
struct WaSupportScript {
  std::vector<std::string> log;
  std::map<uint32_t, uint8_t> clear;                       // sea -> answer (default 1)
  // Source, player and requested number are not part of the key. The same answer comes back for
  // each call with that target and type; it is neither used up nor limited to the number asked
  // for.
  std::map<std::pair<uint32_t, uint32_t>, int32_t> moved;  // (to, type) -> units moved (default 0)
  std::map<uint32_t, int32_t> potential;                   // area -> attack potential (default 0)
  std::map<std::pair<uint32_t, uint32_t>, int32_t> grid;   // (a, b) -> shared grid (default 1)
  std::map<uint32_t, int32_t> strength;                    // player -> group land strength (default 0)
  int32_t convoy = 1;                                      // the convoy rule's answer
  bool moveUnit = false;                                   // MoveUnit's answer
  // When false, the hold and cancel calls are still logged but leave the unit slots alone.
  bool realHolds = true;                                   // the holds and cancels act on the units
  // Read by the plain sea operation, AttackArea and the two assaults that return an owner. The
  // post-war and three-leg sea operations and AiAttackArea ignore it.
  std::set<uint32_t> falls;                                // areas a sea operation, attack or assault takes
  // Returned as it stands whatever range is asked for, so a test has to choose a value that fits
  // the smallest range its step draws from.
  int32_t die = 0;                                         // the game generator's draws
};
// Inline gives every source file that includes this header the same object. The installed
// functions capture nothing and reach their answers through it.
inline WaSupportScript gWaScript;

namespace wa_recorder {

// Joins name and numbers with single spaces: "fill" with 63, 4, 1 and 12 becomes "fill 63 4 1 12",
// the exact text tests compare. The 64-bit list takes signed and unsigned 32-bit arguments alike
// without a narrowing error.
inline std::string Line(const char* name, std::initializer_list<int64_t> args) {
  std::string s = name;
  for (const int64_t a : args) s += " " + std::to_string(a);
  return s;
}
inline void Rec(const char* name, std::initializer_list<int64_t> args) { gWaScript.log.push_back(Line(name, args)); }
inline int32_t Moved(uint32_t to, uint32_t type) {
  // Uses find and not the index operator, so asking for a missing pair adds no entry to the
  // script.
  const auto it = gWaScript.moved.find({to, type});
  return it == gWaScript.moved.end() ? 0 : it->second;
}

// Has to run after ResetWaSupportOps, which would otherwise undo it. An operation not assigned
// here keeps what the reset gave it, and a test may still replace single entries afterwards.
inline void Install() {
  WaSupportOps& o = gWaSupportOps;
  o.AiSendUnits = [](uint32_t to, uint32_t from, uint32_t p, uint32_t t, int32_t n) {
    Rec("send", {to, from, p, t, n});
    return Moved(to, t);
  };
  o.AiMoveUnitsOnePass = [](uint32_t to, uint32_t from, uint32_t p, uint32_t t, int32_t n) {
    Rec("onepass", {to, from, p, t, n});
    return Moved(to, t);
  };
  o.AiStratMoveUnits = [](uint32_t to, uint32_t from, uint32_t p, uint32_t t, int32_t n) {
    Rec("strat", {to, from, p, t, n});
    return Moved(to, t);
  };
  o.AiFlyUnitsOffCarriers = [](uint32_t to, uint32_t from, uint32_t p, uint32_t t, int32_t n) {
    Rec("flyoff", {to, from, p, t, n});
    return Moved(to, t);
  };
  o.AiTakeBackMoves = [](uint32_t a, uint32_t p, uint32_t f) { Rec("takeback", {a, p, f}); };
  // The flag is logged as 1 or 0, so "undo 0 63 4 0" means unit 0, area 63, player 4, flag off.
  o.UndoStackMove = [](uint32_t u, uint32_t a, uint32_t p, bool f) { Rec("undo", {u, a, p, f ? 1 : 0}); };
  o.MoveUnit = [](uint32_t u, uint32_t from, uint32_t to, uint32_t mode, uint32_t flags, int32_t anim) {
    Rec("moveunit", {u, from, to, mode, flags, anim});
    return gWaScript.moveUnit;
  };
  o.AiClearSeaArea = [](uint32_t s, uint32_t p, uint32_t e) {
    Rec("clear", {s, p, e});
    const auto it = gWaScript.clear.find(s);
    return it == gWaScript.clear.end() ? uint8_t{1} : it->second;
  };
  o.AiDeployToSeaArea = [](uint32_t a, uint32_t p, uint32_t t, int32_t n) {
    Rec("deploy", {a, p, t, n});
    return Moved(a, t);
  };
  o.AiGatherInRings = [](uint32_t a, uint32_t p, uint32_t t, int32_t n) {
    Rec("rings", {a, p, t, n});
    return Moved(a, t);
  };
  o.AiMoveTypeIntoSea = [](uint32_t s, uint32_t u, uint32_t p, uint32_t t, int32_t n) {
    Rec("intosea", {s, u, p, t, n});
    return Moved(s, t);
  };
  // Type comes before player here, the reverse of the deploy and rings calls, and the log line
  // keeps that order.
  o.AiGatherUnits = [](uint32_t a, uint32_t t, uint32_t p, uint32_t e, int32_t n, int32_t d) {
    Rec("gather", {a, t, p, e, n, d});
    return Moved(a, t);
  };
  o.AiDispatchShips = [](uint32_t a, uint32_t p, uint32_t t, int32_t n) {
    Rec("dispatch", {a, p, t, n});
    return Moved(a, t);
  };
  // One scripted answer serves all routes, whatever the areas or the number needed.
  o.MoveTransportsBySea = [](uint32_t p, uint32_t from, uint32_t to, int32_t need, bool ret, int32_t d) {
    Rec("convoy", {p, from, to, need, ret ? 1 : 0, d});
    return gWaScript.convoy;
  };
  o.ClearConvoyRoutes = [](uint32_t p, uint32_t from, uint32_t to) { Rec("clearroutes", {p, from, to}); };
  o.AiReleaseAllTransports = [](uint32_t p) { Rec("release", {p}); };
  o.AiMoveFleetsBetween = [](uint32_t p, uint32_t from, uint32_t to) {
    Rec("fleets", {p, from, to});
    return 0;
  };
  o.AiSeaOperation = [](uint32_t t, uint32_t s, uint32_t s1, uint32_t s2, uint32_t r) {
    Rec("seaop", {t, s, s1, s2, r});
    // The operation has no player argument, so a fallen area goes to the Western Allies directly.
    if (gWaScript.falls.count(t) != 0) gAreas[t].owner = PLAYER_UN;
  };
  o.AiTransferForces = [](uint32_t p, uint32_t from, uint32_t to) { Rec("transfer", {p, from, to}); };
  o.AiTransferForcesToAlly = [](uint32_t p, uint32_t from, uint32_t to) { Rec("transferally", {p, from, to}); };
  o.AiStratTransferForces = [](uint32_t p, uint32_t from, uint32_t to) {
    Rec("strattransfer", {p, from, to});
    return 0;
  };
  o.AiComputeGarrisonNeeds = [](uint32_t a, uint32_t p, uint32_t e) { Rec("needs", {a, p, e}); };
  o.AiFillGarrison = [](uint32_t a, uint32_t p, uint32_t e, int32_t d) { Rec("fill", {a, p, e, d}); };
  o.AiFillGarrisonAnyDistance = [](uint32_t a, uint32_t p, uint32_t e) { Rec("fillany", {a, p, e}); };
  o.AiClearWantsKeepMilitia = [](uint32_t a) {
    Rec("clearwants", {a});
    // The real clearing runs as well, because the wants live in the game's tables and tests read
    // them afterwards: a militia want of 3 has to survive it. The name here means the free
    // function and not the table entry, so the call does not come back to this recorder.
    AiClearWantsKeepMilitia(a);
  };
  o.AttackArea = [](uint32_t a, uint32_t att, uint32_t def, uint32_t k) {
    Rec("attack", {a, att, def, k});
    // The owner changes during the call, so a step that looks at the area next finds it taken by
    // the attacker.
    if (gWaScript.falls.count(a) != 0) gAreas[a].owner = att;
  };
  // Answers 0 and leaves the owner alone even for an area listed in falls.
  o.AiAttackArea = [](uint32_t a, uint32_t p) {
    Rec("aiattack", {a, p});
    return 0u;
  };
  o.AiPlanAttack = [](uint32_t t, uint32_t p, uint32_t s) { Rec("plan", {t, p, s}); };
  o.AiAirStrikeSequence = [](uint32_t a, uint32_t p) { Rec("strike", {a, p}); };
  o.AiBombInstallations = [](uint32_t a, uint32_t p) { Rec("bomb", {a, p}); };
  o.AiHoldBuilds = [](uint32_t a, uint32_t t, int32_t least) {
    Rec("hold", {a, t, least});
    // Logged first, then carried out by the shared function if the script allows it. Tests of the
    // call order can thus leave the unit slots out of play.
    if (gWaScript.realHolds) AiHoldBuilds(a, t, least);
  };
  o.AiCancelBuildsOfType = [](uint32_t a, uint32_t t, int32_t least) {
    Rec("cancel", {a, t, least});
    if (gWaScript.realHolds) AiCancelBuildsOfType(a, t, least);
  };
  o.AiAttackPotential = [](uint32_t a, uint32_t p, int32_t m) {
    Rec("potential", {a, p, m});
    const auto it = gWaScript.potential.find(a);
    return it == gWaScript.potential.end() ? 0 : it->second;
  };
  o.SharedResourceGrid = [](uint32_t p, uint32_t a, uint32_t b) {
    Rec("grid", {p, a, b});
    // The pair is ordered: an entry for 25 and 80 does not answer a question about 80 and 25,
    // which gets the default of 1. The player is logged but does not affect the answer.
    const auto it = gWaScript.grid.find({a, b});
    return it == gWaScript.grid.end() ? 1 : it->second;
  };
  o.AiFillReachAll = [](uint32_t a, uint32_t p) { Rec("reachall", {a, p}); };
  o.AiFillReachOfType = [](uint32_t a, uint32_t p, uint32_t t) { Rec("reachof", {a, p, t}); };
  o.AiAirAttackOnFleet = [](uint32_t a, uint32_t p, uint32_t e) { Rec("airattack", {a, p, e}); };
  o.AiSeaOperationPostwar = [](uint32_t t, uint32_t s, uint32_t s1, uint32_t s2, uint32_t r) {
    Rec("seaoppostwar", {t, s, s1, s2, r});
  };
  o.AiSeaOperationThreeLegs = [](uint32_t t, uint32_t s, uint32_t s1, uint32_t s2, uint32_t s3, uint32_t s4,
                                 uint32_t r) { Rec("seaop3", {t, s, s1, s2, s3, s4, r}); };
  // The strike mode is a global and not an argument, so its value at the moment of the call is
  // added to the line.
  o.AiAirStrikeOnArea = [](uint32_t a, uint32_t p) { Rec("airstrike", {a, p, gAiStrikeMode}); };
  o.AiGatherDefenders = [](uint32_t a, uint32_t p, uint32_t e) {
    Rec("defenders", {a, p, e});
    return 0;
  };
  o.AiFillOwnerGarrison = [](uint32_t a, int32_t d) { Rec("fillowner", {a, d}); };
  o.AiDoubleGarrisonWant = [](uint32_t a) { Rec("double", {a}); };
  o.AiTripleGarrisonWant = [](uint32_t a) { Rec("triple", {a}); };
  o.AiSetFrontWants = [](uint32_t a, uint32_t p, uint32_t e) { Rec("frontwants", {a, p, e}); };
  o.AiSetSupplyWant = [](uint32_t a, uint32_t p, uint32_t e) { Rec("supplywant", {a, p, e}); };
  o.AiRepairRail = [](uint32_t a, uint32_t p, int32_t n) { Rec("rail", {a, p, n}); };
  o.AiAssaultArea = [](uint32_t a, uint32_t p) {
    Rec("assault", {a, p});
    if (gWaScript.falls.count(a) != 0) gAreas[a].owner = p;
    // Returns the owner after the assault: the attacker if the area is listed in falls, otherwise
    // whoever held it before.
    return gAreas[a].owner;
  };
  o.AiAssaultAreaByMajority = [](uint32_t a, uint32_t p) {
    Rec("majority", {a, p});
    if (gWaScript.falls.count(a) != 0) gAreas[a].owner = p;
    return gAreas[a].owner;
  };
  o.AiAssaultAreaAndNeighbour = [](uint32_t a, uint32_t p) { Rec("assaultpair", {a, p}); };
  o.AiAdvanceAlongRoute = [](uint32_t a, uint32_t p, uint32_t e, uint32_t d) { Rec("advance", {a, p, e, d}); };
  o.AiOccupyEmptyArea = [](uint32_t a, uint32_t p) {
    Rec("occupy", {a, p});
    // The answer is fixed, so a step under test always sees that nothing was occupied.
    return false;
  };
  o.AiOccupyEmptyNeighbours = [](uint32_t a, uint32_t p, uint32_t ow) { Rec("occupyaround", {a, p, ow}); };
  o.AiAttackEnemyNeighbours = [](uint32_t a, uint32_t p, uint32_t e) { Rec("attackaround", {a, p, e}); };
  o.WaCarrierRaidFromSea = [](uint32_t a, uint32_t e) { Rec("raid", {a, e}); };
  o.WaConvoyPlan = [] { Rec("convoyplan", {}); };
  o.AiReloadCarriers = [](uint32_t p) { Rec("reload", {p}); };
  o.AiReturnUnits = [](uint32_t p) { Rec("return", {p}); };
  o.RandomBelow = [](int32_t n) {
    Rec("random", {n});
    return gWaScript.die;
  };
  // Answers without writing a line, so measuring strength does not show up in the order of calls.
  o.AiGroupLandStrength = [](uint32_t p) {
    const auto it = gWaScript.strength.find(p);
    return it == gWaScript.strength.end() ? 0 : it->second;
  };
}

}  // namespace wa_recorder

// Every area 1 .. 380 on the map, land owned by nobody, with the sea areas
// the steps name; the recorder installed; the Western Allies to move.
class WaSupportMap : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    // The range covers the highest area the steps name, 371. The seas are written a second time
    // below, and that later call decides their kind.
    for (uint32_t a = 1; a <= 380; ++a) Area(a, PLAYER_NONE, 2);
    for (uint32_t s : {16u, 20u, 21u, 23u, 26u, 27u, 59u, 74u, 77u, 81u, 96u, 130u, 131u, 357u, 371u}) {
      Area(s, PLAYER_NONE, AREA_KIND_SEA);
    }
    // A whole new script also empties the log, which is why a test may call SetUp again between
    // its cases.
    gWaScript = WaSupportScript{};
    ResetWaSupportOps();
    wa_recorder::Install();
    // Turn 3 of April 1942 is only a starting point; fixtures for other years overwrite it after
    // this SetUp.
    gCurrentPlayer = PLAYER_UN;
    gTurn = 3;
    gYear = 1942;
    gMonth = 4;
  }
  void TearDown() override {
    // The table is global, so without this reset later tests in the same program would still call
    // the recorder.
    ResetWaSupportOps();
    AiMap::TearDown();
  }
  static void Own(std::initializer_list<uint32_t> areas, uint32_t owner) {
    // Writes the owner field and nothing else. Status derived from ownership stays as it was until
    // Recount is called.
    for (uint32_t a : areas) gAreas[a].owner = owner;
  }
  static void Recount() { RecomputeAreaStatus(0); }
  static int32_t Want(uint32_t area, uint32_t type) { return AiGarrisonWant(area, type); }
  static const std::vector<std::string>& Log() { return gWaScript.log; }
  // The log's lines that start with the prefix, in order.
  static std::vector<std::string> Calls(const std::string& prefix) {
    // Matching is by the start of the line, so a short prefix catches longer names too: "fill"
    // also finds fillany and fillowner. A space and a number narrow it, as in "fill 76".
    std::vector<std::string> out;
    for (const std::string& l : gWaScript.log) {
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
  }
  static bool Logged(const std::string& line) {
    // The whole line has to match, so a call with one different argument counts as not logged.
    return std::find(gWaScript.log.begin(), gWaScript.log.end(), line) != gWaScript.log.end();
  }
  // The position of the line in the log; -1 when absent.
  static int Pos(const std::string& line) {
    // Finds the first occurrence, which matters when a step makes the same call twice, such as a
    // front area filled again after the evacuation.
    const auto it = std::find(gWaScript.log.begin(), gWaScript.log.end(), line);
    return it == gWaScript.log.end() ? -1 : static_cast<int>(it - gWaScript.log.begin());
  }
  // Germany and the Western Allies at war (nation 1 and the fixture's
  // Western Allied nation 9).
  static void AtWar(uint32_t nation, uint32_t player, bool on = true) { gNations[nation].atWar[player] = on ? 1 : 0; }
};
