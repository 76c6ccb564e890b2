/*
 * Stands in for the operations by filling the table gWaPacificOps with lambdas, through which the
 * tested code makes its calls. The lambdas share one global, gPacific, which holds both the script
 * they answer from and the log they write. PacificMap::SetUp empties it and installs the table, so
 * a test sets up its script after SetUp and before it runs a walker. Captures are played by
 * changing an area's owner, which the walker then reads from the map like any other state.
 * Afterwards Calls and Called search the log for exact lines, and TearDown puts the table back.
 */
#pragma once
// A recording of the operations the Western Allied Pacific walkers call:
// every call is logged as "name arg arg ..." and answered from a script
// (sea areas reported clear and safe, units moved, areas that fall to a
// landing or an attack, sea neighbours), so that a test reads the calls a
// walker made from the state it was given. The map holds every area of the
// Pacific tables (land kind 2, sea kind 1), unowned unless a test says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/shared/tables/ai_tables.h"
#include "ai/westernallies/pacific/pacific_ops.h"
#include "ai/westernallies/pacific/pacific_tables.h"
#include "game/records/records.h"
#include "tests/ai/shared/ai_map_fixture.h"

// Left empty, the script describes calm seas with no help coming: every sea is clear and safe, no
// units arrive, no area changes hands and no sea neighbour is found. A test lists only what
// departs from that.
struct PacificScript {
  std::vector<std::string> log;
  std::map<uint32_t, uint8_t> clear;                       // sea -> answer (default 1)
  std::map<uint32_t, bool> safe;                           // sea -> approach safe (default true)
  // Scripted areas always pass to PLAYER_UN, whichever player the operation was called for.
  std::set<uint32_t> falls;                                // areas a landing, attack or occupation takes
  std::set<uint32_t> drops;                                // areas an airborne drop takes
  // The answer is the same for every call and is not used up. It also changes no unit count, so
  // code that gathers until the count is reached goes on until its own limit.
  std::map<std::pair<uint32_t, uint32_t>, int32_t> moved;  // (area, type) -> units that arrive (default 0)
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> toward;  // (area, destination) -> sea (default 0)
  std::map<uint32_t, uint32_t> bySea;                        // area -> sea toward 209 (default 0)
  std::map<uint32_t, uint32_t> fromStaging;                  // target -> landing sea (default 0)
  std::set<uint32_t> offGrid;                                // areas outside 295's grid
  // One answer for all areas; it cannot be set for a single one.
  bool assaultWins = false;
};
// The lambdas capture nothing and can reach the script only through a global. Being inline, it is
// one object even when several test files of a program include this header.
inline PacificScript gPacific;

namespace pacific_recorder {

// Taking int64_t lets signed and unsigned 32-bit values and flags stand in one list without
// narrowing. Rec("convoy", {4, 288, 284, 25, true, 12, 5}) logs "convoy 4 288 284 25 1 12 5"; an
// empty list logs the name alone, with no space after it.
inline void Rec(const char* name, std::initializer_list<int64_t> args) {
  std::string s = name;
  for (const int64_t a : args) s += " " + std::to_string(a);
  gPacific.log.push_back(s);
}
// The number asked for is not considered, so a script can report more units than were wanted.
// Using find keeps a lookup from adding entries to the script.
inline int32_t Moved(uint32_t area, uint32_t type) {
  const auto it = gPacific.moved.find({area, type});
  return it == gPacific.moved.end() ? 0 : it->second;
}
// Only the owner changes. The nation and the unit counts stay, so defenders counted before the
// fall are still there afterwards, and our own units have to be counted in by the test.
inline void Fall(uint32_t area) {
  if (gPacific.falls.count(area) != 0) gAreas[area].owner = PLAYER_UN;
}

// Each logging lambda writes its line before it changes an owner or answers, so the log keeps the
// order of the calls. Arguments are logged in the order they are passed, which is not the same for
// all operations.
inline WaPacificOps Recording() {
  WaPacificOps o{};
  // The receiving area comes first: "send 283 285 4 11 25" goes from 285 to 283. Transfers and
  // convoys name the origin before the destination.
  o.AiSendUnits = [](uint32_t to, uint32_t from, uint32_t p, uint32_t t, int32_t n) {
    Rec("send", {to, from, p, t, n});
    return Moved(to, t);
  };
  o.AiGatherUnits = [](uint32_t a, uint32_t t, uint32_t p, uint32_t e, int32_t n, int32_t d) {
    Rec("gather", {a, t, p, e, n, d});
    return Moved(a, t);
  };
  o.AiGatherInRings = [](uint32_t a, uint32_t p, uint32_t t, int32_t n) {
    Rec("rings", {a, p, t, n});
    return Moved(a, t);
  };
  o.AiGatherShips = [](uint32_t a, uint32_t p, uint32_t t, int32_t n) {
    Rec("ships", {a, p, t, n});
    return Moved(a, t);
  };
  o.AiDeployToSeaArea = [](uint32_t a, uint32_t p, uint32_t t, int32_t n) {
    Rec("deploy", {a, p, t, n});
    return Moved(a, t);
  };
  o.AiTakeBackMoves = [](uint32_t a, uint32_t p, uint32_t f) { Rec("takeback", {a, p, f}); };
  o.AiTransferForces = [](uint32_t p, uint32_t f, uint32_t t) { Rec("transfer", {p, f, t}); };
  o.AiSendTransportsTo = [](uint32_t to, int32_t n, int32_t d, uint32_t p) { Rec("sendtransports", {to, n, d, p}); };
  o.AiReleaseTransportsNear = [](uint32_t p, uint32_t a, int32_t d) { Rec("releasenear", {p, a, d}); };
  o.AiReleaseAllTransports = [](uint32_t p) { Rec("releaseall", {p}); };
  o.AiCollectTransports = [](uint32_t a, int32_t n) {
    Rec("collect", {a, n});
    return 0;
  };
  o.AiConvoyRouteRetry = [](uint32_t p, uint32_t f, uint32_t t, int32_t n, bool r, int32_t d, int32_t fl) {
    Rec("convoy", {p, f, t, n, r, d, fl});
    return 0;
  };
  o.WaClearLaidRoute = [](uint32_t f, uint32_t t) { Rec("clearroute", {f, t}); };
  // Clearing and the safety test are scripted apart, so a sea can be cleared and still be reported
  // as an unsafe approach.
  o.AiClearSeaArea = [](uint32_t s, uint32_t p, uint32_t e) -> uint8_t {
    Rec("clear", {s, p, e});
    const auto it = gPacific.clear.find(s);
    return it == gPacific.clear.end() ? 1 : it->second;
  };
  o.AiSeaApproachSafe = [](uint32_t s, uint32_t p, uint32_t e) {
    Rec("safe", {s, p, e});
    const auto it = gPacific.safe.find(s);
    return it == gPacific.safe.end() ? true : it->second;
  };
  o.AiClearBusiestSeaNeighbour = [](uint32_t a, uint32_t p, uint32_t e) { Rec("busiest", {a, p, e}); };
  o.AiClearSeaNeighbours = [](uint32_t a, uint32_t p, uint32_t e) { Rec("clearneighbours", {a, p, e}); };
  o.AiStrikeEnemyPlayer = [](uint32_t p, uint32_t e) { Rec("strikeplayer", {p, e}); };
  o.AiAirNavalStrike = [](uint32_t p, uint32_t e) { Rec("airnaval", {p, e}); };
  o.AiSeaOperation = [](uint32_t t, uint32_t s, uint32_t s1, uint32_t s2, uint32_t r) {
    Rec("seaop", {t, s, s1, s2, r});
    Fall(t);
  };
  o.AiSeaOperationTwoLegs = [](uint32_t t, uint32_t s, uint32_t s1, uint32_t s2, uint32_t s3, uint32_t r) {
    Rec("seaop2", {t, s, s1, s2, s3, r});
    Fall(t);
  };
  // Gives only the landing sea and takes nothing. The area falls in the planned attack that
  // follows, so a test scripts both, as with 240 in fromStaging and 241 in falls.
  o.AiAttackFromStaging = [](uint32_t t, uint32_t p, uint32_t d, uint32_t r) {
    Rec("fromstaging", {t, p, d, r});
    const auto it = gPacific.fromStaging.find(t);
    return it == gPacific.fromStaging.end() ? 0u : it->second;
  };
  o.AiPlanAttack = [](uint32_t t, uint32_t p, uint32_t s) {
    Rec("planattack", {t, p, s});
    Fall(t);
  };
  o.AiStrikeEnemyFleet = [](uint32_t s, uint32_t p, uint32_t e) { Rec("strikefleet", {s, p, e}); };
  // The strike mode is a global and not an argument. Logging it fixes its value at the moment of
  // the call: "airstrike 209 4 2" needs mode 2 to be set before the strike.
  o.AiAirStrikeOnArea = [](uint32_t a, uint32_t p) { Rec("airstrike", {a, p, gAiStrikeMode}); };
  // Answers with the owner after the attack, so an area not listed in falls returns its old
  // holder.
  o.AiAttackArea = [](uint32_t a, uint32_t p) {
    Rec("attack", {a, p});
    Fall(a);
    return gAreas[a].owner;
  };
  o.AiPreInvasionStrikes = [](uint32_t u, uint32_t a, uint32_t p, uint32_t e) { Rec("preinvasion", {u, a, p, e}); };
  o.AiAirStrikeSequence = [](uint32_t a, uint32_t p) { Rec("strikesequence", {a, p}); };
  // Success is read from the owner, so an area that already belongs to the player also answers
  // true.
  o.AiOccupyEmptyArea = [](uint32_t a, uint32_t p) {
    Rec("occupy", {a, p});
    Fall(a);
    return gAreas[a].owner == p;
  };
  o.AiAttackAndConsolidate = [](uint32_t a, uint32_t p) { Rec("consolidate", {a, p}); };
  // Drops have their own list so that a test can let the airborne attempt fail and a later attack
  // or occupation of the same area succeed.
  o.AiAirborneAssault = [](uint32_t a, uint32_t p) {
    Rec("airborne", {a, p});
    if (gPacific.drops.count(a) != 0) gAreas[a].owner = PLAYER_UN;
  };
  // Answers whether the assault won but leaves the owner alone. The area changes hands only when
  // an operation that calls Fall, such as the fight below, is made on it.
  o.AiAssault = [](uint32_t a, uint32_t p, int32_t m, int32_t d) {
    Rec("assault", {a, p, m, d});
    return gPacific.assaultWins;
  };
  o.AiFightInArea = [](uint32_t a, uint32_t at, uint32_t d, uint32_t k) {
    Rec("fight", {a, at, d, k});
    Fall(a);
  };
  o.AiRepairRail = [](uint32_t a, uint32_t p, int32_t n) { Rec("repair", {a, p, n}); };
  // The two neighbour lookups and the grid query leave no line in the log, so a test can see them
  // only through what the walker does with the answer. A result of 0 means no such sea.
  o.AiSeaNeighbourToward = [](uint32_t a, uint32_t d, uint32_t) {
    const auto it = gPacific.toward.find({a, d});
    return it == gPacific.toward.end() ? 0u : it->second;
  };
  o.AiSeaNeighbourBySea = [](uint32_t a, uint32_t, uint32_t) {
    const auto it = gPacific.bySea.find(a);
    return it == gPacific.bySea.end() ? 0u : it->second;
  };
  // Only the second argument counts here; areas not listed in offGrid are on the grid.
  o.SharedResourceGrid = [](uint32_t, uint32_t a, uint32_t) { return gPacific.offGrid.count(a) != 0 ? 0 : 1; };
  o.AiFillGarrison = [](uint32_t a, uint32_t p, uint32_t e, int32_t d) { Rec("fill", {a, p, e, d}); };
  o.AiFillGarrisonByConvoy = [](uint32_t a, uint32_t p, uint32_t e, int32_t d) { Rec("fillconvoy", {a, p, e, d}); };
  o.AiClearWantsKeepMilitia = [](uint32_t a) { Rec("keepmilitia", {a}); };
  o.AiFillReachAll = [](uint32_t a, uint32_t p) { Rec("reach", {a, p}); };
  o.WaReleasePacificTransports = [] { Rec("releasepacific", {}); };
  o.WaGatherAt295 = [] { Rec("gatherat295", {}); };
  o.WaForwardMoves = [] { Rec("forwardmoves", {}); };
  o.WaPrepareInvasionForce = [](uint32_t o2, uint32_t s) { Rec("prepare", {o2, s}); };
  return o;
}

}  // namespace pacific_recorder

class PacificMap : public AiMap {
 protected:
  void SetUp() override {
    AiMap::SetUp();
    // This has to come before any scripting by the test, and it also drops what an earlier case in
    // the same test logged.
    gPacific = PacificScript{};
    gWaPacificOps = pacific_recorder::Recording();
    // The areas are taken from the same tables the walkers read, so a row added to one of these
    // lists is on the map without a change here. An area found in several land lists is simply set
    // up again with the same values.
    for (const AiPlanIdList* list : {&kWaIslandRoute1943.objectives, &kWaIslandRoute1944.objectives,
                                     &kWaObjectiveChain.lands, &kWaAdvanceRoute3, &kWaGroup223}) {
      for (uint32_t i = 0; i < list->count; ++i) Area(list->ids[i], PLAYER_NONE, 2);
    }
    for (const AiPlanIdList* list : {&kWaIslandRoute1943.approaches, &kWaIslandRoute1943.seas,
                                     &kWaIslandRoute1944.approaches, &kWaIslandRoute1944.seas,
                                     &kWaObjectiveChain.seas}) {
      for (uint32_t i = 0; i < list->count; ++i) Area(list->ids[i], PLAYER_NONE, 1);
    }
    // These areas, and 215 below, are set up by number instead of through the lists: 211 and 215
    // as seas, 293 and 294 as land.
    for (uint32_t a : {211u, 293u, 294u}) Area(a, PLAYER_NONE, a == 211 ? 1 : 2);
    Area(215, PLAYER_NONE, 1);
    gCurrentPlayer = PLAYER_UN;
    // The war is entered from both sides, since nation 2 and nation 10 each keep their own flags.
    // Tests switch off one or the other: the advance reads the first, the bombing of Japan the
    // second.
    gNations[2].atWar[PLAYER_UN] = 1;
    gNations[10].atWar[PLAYER_JAP] = 1;
  }
  void TearDown() override {
    ResetWaPacificOps();
    gPacific = PacificScript{};
    AiMap::TearDown();
  }

  // Keeps owner and nation in step: 2 for Japan, 10 for PLAYER_UN and 22 for any other owner. The
  // unit counts are not touched.
  static void Own(std::initializer_list<uint32_t> areas, uint32_t owner) {
    for (uint32_t a : areas) {
      gAreas[a].owner = owner;
      gAreas[a].nation = owner == PLAYER_JAP ? 2 : owner == PLAYER_UN ? 10 : 22;
    }
  }
  // Sets the count and does not add to it, so a test can lower what its fixture set, as from 30
  // supply to 10. The array is indexed by type first and player second, the reverse of the
  // parameters.
  static void Count(uint32_t area, uint32_t player, uint32_t type, int32_t n) {
    gAreas[area].unitCount[type][player] = n;
  }
  // The calls whose name is one of those given, in order.
  static std::vector<std::string> Calls(std::initializer_list<const char*> names) {
    std::vector<std::string> out;
    for (const std::string& line : gPacific.log) {
      // Compares the whole name up to the first space, so "seaop" does not match "seaop2" lines. A
      // line without arguments, such as "gatherat295", has no space and is taken whole.
      const std::string head = line.substr(0, line.find(' '));
      for (const char* n : names) {
        if (head == n) out.push_back(line);
      }
    }
    return out;
  }
  // The full line must match, arguments included. A negated check therefore also passes when the
  // operation was called with other arguments; to rule it out altogether, test that Calls is
  // empty.
  static bool Called(const std::string& line) {
    return std::find(gPacific.log.begin(), gPacific.log.end(), line) != gPacific.log.end();
  }
};
