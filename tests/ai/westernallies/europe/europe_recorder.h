/*
 * Replaces the table of operations that the Europe steps call, so that a test can check which
 * calls a step makes, with which arguments and in which order. Install empties the log and the
 * answers and puts Recorder's table into gWaEuropeOperations; the test then sets its answers, runs
 * a step and looks the calls up in gLog. Answers must therefore be set after Install, not before.
 * All state is in globals shared by the lambdas and the lookups, and a second Install inside a
 * test clears that state but leaves the map as the earlier step left it.
 */
#pragma once
// A recording of the operations the Western Allied landing, invasion and
// naval steps call: each call is logged as "name args". The answers are the
// test's: the sea areas that clear, the convoy rule's answers in turn, the
// staging areas offered, the areas an attack takes. A gathering raises the
// want by its count as the shared one does; nothing else changes the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "ai/westernallies/europe/europe_operations.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"

namespace europe_recorder {

inline std::vector<std::string> gLog;
// A sea that is not in the set is answered with 0, so by default no sea clears.
inline std::set<uint32_t> gClearSeas;       // seas AiClearSeaArea reports clear
inline std::deque<int32_t> gConvoyAnswers;  // MoveTransportsBySea, in turn (then 1)
inline std::deque<uint32_t> gStagings;      // AiAttackFromStaging, in turn (then 0)
inline std::set<uint32_t> gFalls;           // areas an attack or assault takes
inline int32_t gRingAnswer = 2;             // fleets AiGatherInRings moves
inline std::set<uint32_t> gThreatened;      // areas next to German land forces
inline int32_t gPotential = 0;              // Germany's estimate against them

// Puts a space before each argument, so Record("send", {25, 318, 4, 11, 50}) logs "send 25 318 4
// 11 50". Bools come out as 0 or 1. Tests compare whole strings, so a changed argument order here
// breaks their expectations.
inline void Record(const char* name, std::initializer_list<int64_t> args) {
  std::string s = name;
  for (const int64_t a : args) s += " " + std::to_string(a);
  gLog.push_back(s);
}

// Changes the owner only: the nation and the unit counts of a fallen area stay as they were. The
// new owner is PLAYER_UN whichever player the call names.
inline void Take(uint32_t area) {
  if (gFalls.count(area) != 0) gAreas[area].owner = PLAYER_UN;
}

// The lambdas capture nothing and keep their state in the globals above, so the returned table can
// be copied freely.
inline WaEuropeOperations Recorder() {
  WaEuropeOperations o{};
  // The destination comes first here and in flyOff, while the transfers give player, source,
  // destination.
  o.AiSendUnits = [](uint32_t to, uint32_t from, uint32_t p, uint32_t t, int32_t n) {
    Record("send", {to, from, p, t, n});
    return 0;
  };
  o.AiAmphibiousMove = [](uint32_t d, uint32_t s, uint32_t s1, uint32_t s2, uint32_t p, uint32_t e) {
    Record("amphibious", {d, s, s1, s2, p, e});
  };
  o.AiTransferForces = [](uint32_t p, uint32_t f, uint32_t t) { Record("transfer", {p, f, t}); };
  o.AiTransferForcesWithType = [](uint32_t p, uint32_t f, uint32_t t, uint32_t ty) {
    Record("transferType", {p, f, t, ty});
  };
  o.AiStratTransferForces = [](uint32_t p, uint32_t f, uint32_t t) {
    Record("strat", {p, f, t});
    return 0;
  };
  o.AiStratTransferSurplus = [](uint32_t p, uint32_t f, uint32_t t) { Record("stratSurplus", {p, f, t}); };
  o.AiMoveFleetsBetween = [](uint32_t p, uint32_t f, uint32_t t) {
    Record("fleets", {p, f, t});
    return 0;
  };
  o.AiFlyUnitsOffCarriers = [](uint32_t to, uint32_t f, uint32_t p, uint32_t t, int32_t n) {
    Record("flyOff", {to, f, p, t, n});
    return 0;
  };
  o.AiTakeBackMoves = [](uint32_t a, uint32_t p, uint32_t f) { Record("takeBack", {a, p, f}); };
  o.AiHasAdjacentLandForces = [](uint32_t a, uint32_t p) {
    Record("threatened", {a, p});
    return gThreatened.count(a) != 0;
  };
  o.AiAttackPotential = [](uint32_t a, uint32_t p, int32_t m) {
    Record("potential", {a, p, m});
    return gPotential;
  };
  o.AiClearSeaArea = [](uint32_t s, uint32_t p, uint32_t e) -> uint8_t {
    Record("clear", {s, p, e});
    return gClearSeas.count(s) != 0 ? 1 : 0;
  };
  // The list is not filled; the log only shows with a last 1 or 0 whether the caller passed one.
  o.MoveTransportsBySea = [](uint32_t p, uint32_t f, uint32_t t, int32_t need, bool ret, int32_t d, bool ign,
                             ConvoyUnitList* out) {
    Record("convoy", {p, f, t, need, ret, d, ign, out != nullptr});
    if (gConvoyAnswers.empty()) return 1;
    const int32_t r = gConvoyAnswers.front();
    gConvoyAnswers.pop_front();
    return r;
  };
  o.ClearLaidRoute = [](uint32_t f, uint32_t t) { Record("clearRoute", {f, t}); };
  o.AiConvoyRouteRetry = [](uint32_t p, uint32_t f, uint32_t t, int32_t need, bool ret, int32_t d, int32_t fl) {
    Record("routeRetry", {p, f, t, need, ret, d, fl});
    return 1;
  };
  o.AiReleaseAllTransports = [](uint32_t p) { Record("releaseAll", {p}); };
  o.AiReleaseTransportsNear = [](uint32_t p, uint32_t a, int32_t d) { Record("releaseNear", {p, a, d}); };
  // Answers with the full number asked for, so a collection never falls short in these tests.
  o.AiCollectTransports = [](uint32_t a, int32_t n) {
    Record("collect", {a, n});
    return n;
  };
  o.WaConvoysTo317And56 = [](int32_t n) { Record("lane10", {n}); };
  o.WaConvoysTo25And99 = [](int32_t n) { Record("lane6", {n}); };
  o.AiGatherUnits = [](uint32_t a, uint32_t t, uint32_t p, uint32_t e, int32_t n, int32_t d) {
    Record("gather", {a, t, p, e, n, d});
    // A count below 1 is logged but leaves the want alone; repeated gatherings of one type add up.
    if (n >= 1) SetAiGarrisonWant(a, t, AiGarrisonWant(a, t) + n);
    return 0;
  };
  o.AiGatherInRings = [](uint32_t a, uint32_t p, uint32_t t, int32_t n) {
    Record("rings", {a, p, t, n});
    // The answer is capped by the request: with the default of 2, a call for 4 gets 2 and a call
    // for 1 gets 1.
    return std::min(gRingAnswer, n);
  };
  o.AiDeployToSeaArea = [](uint32_t a, uint32_t p, uint32_t t, int32_t n) {
    Record("deploy", {a, p, t, n});
    return 0;
  };
  o.AiGatherDefenders = [](uint32_t a, uint32_t p, uint32_t e) {
    Record("defenders", {a, p, e});
    return 0;
  };
  o.AiComputeGarrisonNeeds = [](uint32_t a, uint32_t p, uint32_t e) { Record("needs", {a, p, e}); };
  o.AiTripleGarrisonWant = [](uint32_t a) { Record("triple", {a}); };
  o.AiFillGarrison = [](uint32_t a, uint32_t p, uint32_t e, int32_t d) { Record("fill", {a, p, e, d}); };
  o.AiClearWantsKeepMilitia = [](uint32_t a) { Record("keepMilitia", {a}); };
  o.AiFillReachLandAir = [](uint32_t a, uint32_t u, uint32_t p) { Record("reachLandAir", {a, u, p}); };
  o.AiFillReachAll = [](uint32_t a, uint32_t p) { Record("reachAll", {a, p}); };
  o.AiAirStrikeOnArea = [](uint32_t a, uint32_t p) { Record("strike", {a, p}); };
  o.AiAirStrikeSequence = [](uint32_t a, uint32_t p) { Record("strikes", {a, p}); };
  o.AiPreInvasionStrikes = [](uint32_t u, uint32_t a, uint32_t p, uint32_t e) { Record("preStrikes", {u, a, p, e}); };
  o.AiAirAttackOnFleet = [](uint32_t a, uint32_t p, uint32_t e) { Record("airOnFleet", {a, p, e}); };
  o.AiPlanAttack = [](uint32_t a, uint32_t p, uint32_t s) {
    Record("plan", {a, p, s});
    Take(a);
  };
  // Only names a staging area and takes nothing, even if the area is in gFalls; the area falls
  // when the caller goes on to attack it.
  o.AiAttackFromStaging = [](uint32_t a, uint32_t p, uint32_t d, uint32_t r) {
    Record("fromStaging", {a, p, d, r});
    if (gStagings.empty()) return 0u;
    const uint32_t s = gStagings.front();
    gStagings.pop_front();
    return s;
  };
  // Returns the owner after the attack, so the caller sees PLAYER_UN on a fall and the old holder
  // otherwise.
  o.AiAssaultArea = [](uint32_t a, uint32_t p) {
    Record("assault", {a, p});
    Take(a);
    return gAreas[a].owner;
  };
  o.AiAttackArea = [](uint32_t a, uint32_t p) {
    Record("attackArea", {a, p});
    Take(a);
    return gAreas[a].owner;
  };
  o.AiOccupyEmptyArea = [](uint32_t a, uint32_t p) {
    Record("occupy", {a, p});
    Take(a);
    // Also true when the area already belonged to the player before the call.
    return gAreas[a].owner == p;
  };
  o.AiAttackAndConsolidate = [](uint32_t a, uint32_t p) {
    Record("consolidate", {a, p});
    Take(a);
  };
  o.AiOrderAttack = [](uint32_t a, uint32_t at, uint32_t d) {
    Record("attack", {a, at, d});
    Take(a);
  };
  return o;
}

// Installs the recording with no answers given yet.
inline void Install() {
  // The scalar answers go back to their defaults along with the lists. Garrison wants and AI
  // tables are not touched.
  gLog.clear();
  gClearSeas.clear();
  gConvoyAnswers.clear();
  gStagings.clear();
  gFalls.clear();
  gRingAnswer = 2;
  gThreatened.clear();
  gPotential = 0;
  gWaEuropeOperations = Recorder();
}

inline bool Logged(const std::string& call) { return std::find(gLog.begin(), gLog.end(), call) != gLog.end(); }
inline size_t Times(const std::string& call) { return std::count(gLog.begin(), gLog.end(), call); }
// The position of a call in the log; gLog.size() when absent.
inline size_t At(const std::string& call) {
  // Finds the first occurrence only; a call that is logged twice needs another way to reach its
  // later position.
  return static_cast<size_t>(std::find(gLog.begin(), gLog.end(), call) - gLog.begin());
}
// The calls whose name is `name`.
inline std::vector<std::string> Named(const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& s : gLog) {
    // The space after the name keeps "transfer" from matching "transferType" and "strike" from
    // matching "strikes"; the second test admits a call logged without arguments.
    if (s.rfind(name + " ", 0) == 0 || s == name) out.push_back(s);
  }
  return out;
}
inline std::string Dump() {
  std::string s;
  for (const std::string& l : gLog) s += l + "\n";
  return s;
}

}  // namespace europe_recorder
