/*
 * Replaces the table of operations the German steps call with fakes, so that a step runs without
 * the real movement and combat code. Each fake appends one line to the log in gStep and, where it
 * has an answer to give, takes it from the tables there. A few also change the map: attacks can
 * hand an area over, a clearing can empty a sea area, and a unit move shifts counts and the
 * record. A test calls SetUp, then fills the script and the map, runs a step and reads the log
 * back through the fixture's helpers.
 */
#pragma once
// A recording of the operations the German steps call: every call is logged
// as "name arg arg ..." and answered from scripted tables (sea areas reported
// clear, units moved, attack potentials, areas that fall to an attack), so
// that a test reads the order of the calls a step makes from the state it
// was given. The small map is the side plans' map.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ai/shared/tables/ai_tables.h"
#include "ai/sides/german/german_step_ops.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/state/area_status.h"
#include "tests/ai/sides/side_map_fixture.h"

// The answers a test can script, together with the log they are read against. A
// default-constructed script is the neutral one: sea areas are clear, nothing moves, no area
// falls, the core is cleared and single unit moves succeed.
struct GermanStepScript {
  std::vector<std::string> log;
  std::map<uint32_t, uint8_t> clear;                       // sea area -> answer (default 1)
  std::set<uint32_t> sweep;                                // sea areas a clearing empties of the enemy
  std::map<std::pair<uint32_t, uint32_t>, int32_t> moved;  // (to, type) -> units moved (default 0)
  std::map<uint32_t, int32_t> potential;                   // area -> attack potential (default 0)
  std::set<uint32_t> falls;                                // areas an attack or assault takes
  std::map<uint32_t, int32_t> pick;                        // target -> pick score (default 0)
  // Filled by Deploy rather than by the test, because the log line does not carry the filter. A
  // second deployment to the same area overwrites the first value.
  std::map<uint32_t, uint32_t> deployFilter;               // area -> nation filter at its last deployment
  bool coreCleared = true;
  bool moveFails = false;
};
// The fakes are free functions without a context argument, so they find their script through this
// one shared object.
inline GermanStepScript gStep;

namespace german_step_recorder {

// Line("fill", {65, 1, 4, 18}) gives "fill 65 1 4 18", and an empty list gives the bare name with
// no trailing space. The element type is int64_t because it takes both uint32_t and int32_t
// arguments in braces without a narrowing error, and negative numbers keep their sign.
inline std::string Line(const char* name, std::initializer_list<int64_t> args) {
  std::string s = name;
  for (const int64_t a : args) s += " " + std::to_string(a);
  return s;
}
inline void Rec(const char* name, std::initializer_list<int64_t> args) { gStep.log.push_back(Line(name, args)); }

// The answer depends on the destination and the type alone. The source, the player and the number
// asked for are ignored, so a send and a move of one type to the same area get the same answer,
// which may exceed the number asked for.
inline int32_t Moved(uint32_t to, uint32_t type) {
  const auto it = gStep.moved.find({to, type});
  return it == gStep.moved.end() ? 0 : it->second;
}
// An area the script lets fall changes hands to the attacker.
inline uint32_t Fall(uint32_t area, uint32_t player) {
  // The result is the owner after the attempt, which callers compare with the attacker. An area
  // the attacker already holds therefore counts as a success even when it is not in falls.
  if (gStep.falls.count(area) != 0) gAreas[area].owner = player;
  return gAreas[area].owner;
}

inline int32_t Deploy(uint32_t a, uint32_t p, uint32_t t, int32_t n) {
  Rec("deploy", {a, p, t, n});
  gStep.deployFilter[a] = gAiNationFilter;
  return Moved(a, t);
}
inline int32_t Send(uint32_t to, uint32_t from, uint32_t p, uint32_t t, int32_t n) {
  Rec("send", {to, from, p, t, n});
  return Moved(to, t);
}
inline int32_t Fly(uint32_t to, uint32_t from, uint32_t p, uint32_t t, int32_t n) {
  Rec("fly", {to, from, p, t, n});
  return Moved(to, t);
}
inline int32_t FlyOff(uint32_t to, uint32_t from, uint32_t p, uint32_t t, int32_t n) {
  Rec("flyoff", {to, from, p, t, n});
  return Moved(to, t);
}
inline int32_t MoveUnits(uint32_t to, uint32_t from, uint32_t p, uint32_t t, int32_t n) {
  Rec("move", {to, from, p, t, n});
  return Moved(to, t);
}
inline uint8_t Clear(uint32_t s, uint32_t p, uint32_t e) {
  Rec("clear", {s, p, e});
  // Sweeping and answering are independent: the enemy's count of every unit type goes to zero even
  // where the script answers 0, so an area can be emptied and still be reported not clear.
  if (gStep.sweep.count(s) != 0) {
    for (auto& row : gAreas[s].unitCount) row[e] = 0;
  }
  const auto it = gStep.clear.find(s);
  return it == gStep.clear.end() ? 1 : it->second;
}
inline int32_t Rings(uint32_t a, uint32_t p, uint32_t t, int32_t n) {
  Rec("rings", {a, p, t, n});
  return Moved(a, t);
}
// Takes the type before the player, unlike Rings, and answers 0 whatever the moved table holds.
inline int32_t Gather(uint32_t a, uint32_t t, uint32_t p, uint32_t e, int32_t n, int32_t d) {
  Rec("gather", {a, t, p, e, n, d});
  return 0;
}
inline void ReachFleets(uint32_t p, uint32_t e) { Rec("reachfleets", {p, e}); }
inline void ReachType(uint32_t a, uint32_t p, uint32_t t) { Rec("reachtype", {a, p, t}); }
inline void ReachLandAir(uint32_t a, uint32_t u, uint32_t p) { Rec("reachlandair", {a, u, p}); }
inline void Needs(uint32_t a, uint32_t p, uint32_t e) { Rec("needs", {a, p, e}); }
inline void Fill(uint32_t a, uint32_t p, uint32_t e, int32_t d) { Rec("fill", {a, p, e, d}); }
inline void FillTheatre(uint32_t a, uint32_t p, uint32_t t) { Rec("filltheatre", {a, p, t}); }
inline void FillAny(uint32_t a, uint32_t p, uint32_t e) { Rec("fillany", {a, p, e}); }
inline void FillOwner(uint32_t a, int32_t d) { Rec("fillowner", {a, d}); }
inline void TripleGarrison(uint32_t a) { Rec("triple", {a}); }
inline void TripleAir(uint32_t a) { Rec("tripleair", {a}); }
inline void SupplyWant(uint32_t a, uint32_t p, uint32_t e) { Rec("supplywant", {a, p, e}); }
inline void KeepMilitia(uint32_t a) { Rec("keepmilitia", {a}); }
inline void Coastal(uint32_t a, uint32_t p, uint32_t e) { Rec("coastal", {a, p, e}); }
inline int32_t StratTransfer(uint32_t p, uint32_t f, uint32_t t) {
  Rec("strat", {p, f, t});
  return 0;
}
inline void Transfer(uint32_t p, uint32_t f, uint32_t t) { Rec("transfer", {p, f, t}); }
inline int32_t Potential(uint32_t a, uint32_t p, int32_t m) {
  Rec("potential", {a, p, m});
  const auto it = gStep.potential.find(a);
  return it == gStep.potential.end() ? 0 : it->second;
}
inline bool CoreAreas() {
  Rec("core", {});
  return gStep.coreCleared;
}
inline uint32_t Chain(uint32_t a) {
  Rec("chain", {a});
  return 0;
}
// No combat is resolved. The only effect on the map is the owner, so the unit counts of a fallen
// area stay as the test wrote them.
inline void Attack(uint32_t a, uint32_t at, uint32_t d, uint32_t k) {
  Rec("attackarea", {a, at, d, k});
  Fall(a, at);
}
inline uint32_t AttackAi(uint32_t a, uint32_t p) {
  Rec("attack", {a, p});
  return Fall(a, p);
}
inline uint32_t Assault(uint32_t a, uint32_t p) {
  Rec("assault", {a, p});
  return Fall(a, p);
}
inline uint32_t Majority(uint32_t a, uint32_t p) {
  Rec("majority", {a, p});
  return Fall(a, p);
}
inline void AndNeighbour(uint32_t a, uint32_t p) {
  Rec("andneighbour", {a, p});
  Fall(a, p);
}
// The attacker is whoever owns the source area at the time of the call, so the test must give that
// area its owner first.
inline bool FromArea(uint32_t s, uint32_t t) {
  Rec("fromarea", {s, t});
  return Fall(t, gAreas[s].owner) == gAreas[s].owner;
}
inline bool FromOne(uint32_t s, uint32_t t) {
  Rec("fromone", {s, t});
  return Fall(t, gAreas[s].owner) == gAreas[s].owner;
}
// With several sources the attacker is fixed as Germany, and the owners of the source areas are
// not looked at.
inline bool FromTwo(uint32_t s1, uint32_t s2, uint32_t t) {
  Rec("fromtwo", {s1, s2, t});
  return Fall(t, PLAYER_GER) == PLAYER_GER;
}
inline bool FromThree(uint32_t s1, uint32_t s2, uint32_t s3, uint32_t t) {
  Rec("fromthree", {s1, s2, s3, t});
  return Fall(t, PLAYER_GER) == PLAYER_GER;
}
inline void Strike(uint32_t a, uint32_t p) { Rec("strike", {a, p}); }
inline bool Occupy(uint32_t a, uint32_t p) {
  Rec("occupy", {a, p});
  return Fall(a, p) == p;
}
inline void OccupyNeighbours(uint32_t a, uint32_t p, uint32_t o) { Rec("occupyneighbours", {a, p, o}); }
inline void Advance(uint32_t a, uint32_t p, uint32_t e, uint32_t d) { Rec("advance", {a, p, e, d}); }
inline void AttackNeighbours(uint32_t a, uint32_t p, uint32_t e) { Rec("attackneighbours", {a, p, e}); }
inline void Repair(uint32_t a, uint32_t p, int32_t n) { Rec("repair", {a, p, n}); }
// Only answers whether the area falls and leaves its owner alone. The change of hands comes when
// the step follows up with AttackArea, whose fake calls Fall.
inline bool AssaultMode(uint32_t a, uint32_t p, int32_t m, int32_t d) {
  Rec("aiassault", {a, p, m, d});
  return gStep.falls.count(a) != 0;
}
inline void Airborne(uint32_t a, uint32_t p) { Rec("airborne", {a, p}); }
// The score is looked up by target alone. The three flags are logged as 1 or 0, as in "pick 70 89
// 1 1 1".
inline int32_t Pick(uint32_t s, uint32_t t, bool ar, bool ai, bool in) {
  Rec("pick", {s, t, ar, ai, in});
  const auto it = gStep.pick.find(t);
  return it == gStep.pick.end() ? 0 : it->second;
}
inline void PickNear(uint32_t g, uint32_t t, bool ar, bool ai, bool in, int32_t th) {
  Rec("picknear", {g, t, ar, ai, in, th});
}
inline void Frozen(uint32_t p) { Rec("frozen", {p}); }
inline void SeaOperation(uint32_t t, uint32_t s, uint32_t s1, uint32_t s2, uint32_t r) {
  Rec("seaop", {t, s, s1, s2, r});
}
inline void TakeBack(uint32_t a, uint32_t p, uint32_t f) { Rec("takeback", {a, p, f}); }
// Moves the unit at once, counts included, unless the script makes moves fail.
inline bool Move(uint32_t unit, uint32_t from, uint32_t to, uint32_t mode, uint32_t flags, int32_t) {
  Rec("moveunit", {unit, from, to, mode, flags});
  // Tested after the logging, so a refused move still shows in the log, and before any count
  // changes, so the map stays as it was.
  if (gStep.moveFails) return false;
  // Needs a real unit record that is already counted in the source area; units written with Count
  // have no record to move.
  const UnitRecord& u = gUnits[unit];
  --gAreas[from].unitCount[u.type][u.owner];
  ++gAreas[to].unitCount[u.type][u.owner];
  PlaceUnit(unit, to, true, false);
  return true;
}
inline void Wait(uint32_t ms) { Rec("wait", {ms}); }

inline GermanStepOps Recorder() {
  // An operation added to GermanStepOps needs a fake and a line here, otherwise its calls do not
  // reach the log.
  GermanStepOps o{};
  o.AiDeployToSeaArea = Deploy;
  // Send, Fly, FlyOff and MoveUnits share one signature, so a swapped pair would still compile and
  // show up only as a wrong name in the log.
  o.AiSendUnits = Send;
  o.AiFlyUnits = Fly;
  o.AiFlyUnitsOffCarriers = FlyOff;
  o.AiMoveUnits = MoveUnits;
  o.AiClearSeaArea = Clear;
  o.AiGatherInRings = Rings;
  o.AiGatherUnits = Gather;
  o.AiFillReachAtFleets = ReachFleets;
  o.AiFillReachOfType = ReachType;
  o.AiFillReachLandAir = ReachLandAir;
  o.AiComputeGarrisonNeeds = Needs;
  o.AiFillGarrison = Fill;
  o.AiFillGarrisonInTheatre = FillTheatre;
  o.AiFillGarrisonAnyDistance = FillAny;
  o.AiFillOwnerGarrison = FillOwner;
  o.AiTripleGarrisonWant = TripleGarrison;
  o.AiTripleAirWant = TripleAir;
  o.AiSetSupplyWant = SupplyWant;
  o.AiClearWantsKeepMilitia = KeepMilitia;
  o.AiCoastalThreatWants = Coastal;
  o.AiStratTransferForces = StratTransfer;
  o.AiTransferForces = Transfer;
  o.AiAttackPotential = Potential;
  o.GermanClearCoreAreas = CoreAreas;
  o.GermanDefenceChain = Chain;
  o.AttackArea = Attack;
  o.AiAttackArea = AttackAi;
  o.AiAssaultArea = Assault;
  o.AiAssaultAreaByMajority = Majority;
  o.AiAssaultAreaAndNeighbour = AndNeighbour;
  o.AiAssaultFromArea = FromArea;
  o.AiAttackFromOneArea = FromOne;
  o.AiAttackFromTwoAreas = FromTwo;
  o.AiAttackFromThreeAreas = FromThree;
  o.AiAirStrikeSequence = Strike;
  o.AiOccupyEmptyArea = Occupy;
  o.AiOccupyEmptyNeighbours = OccupyNeighbours;
  o.AiAdvanceAlongRoute = Advance;
  o.AiAttackEnemyNeighbours = AttackNeighbours;
  o.AiRepairRail = Repair;
  o.AiAssault = AssaultMode;
  o.AiAirborneAssault = Airborne;
  o.AiPickAttackForce = Pick;
  o.AiPickAttackForceNear = PickNear;
  o.UpdateFrozenStatus = Frozen;
  o.AiSeaOperation = SeaOperation;
  o.AiTakeBackMoves = TakeBack;
  o.MoveUnit = Move;
  o.WaitForAnimations = Wait;
  return o;
}

}  // namespace german_step_recorder

// The side plans' map with the German steps' operations recorded.
class GermanStepMap : public SideMap {
 protected:
  void SetUp() override {
    SideMap::SetUp();
    // Drops the answers and the log of the previous test, so a test must script gStep after SetUp.
    // Tests that loop over cases call SetUp again for this reason.
    gStep = GermanStepScript{};
    gGermanStepOps = german_step_recorder::Recorder();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, the operations before the map.
    ResetGermanStepOps();
    SideMap::TearDown();
  }
  // Refers to the live log: later calls and a clear show through it, so a test that needs to keep
  // the lines must copy them.
  static const std::vector<std::string>& Log() { return gStep.log; }
  // The calls whose line starts with the prefix, in order.
  static std::vector<std::string> Calls(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& s : gStep.log) {
      // Matches at position 0 only. End the prefix with a space to select one operation: "fill "
      // leaves out "fillany 68 1 4", which "fill" would include.
      if (s.rfind(prefix, 0) == 0) out.push_back(s);
    }
    return out;
  }
  // Compares whole lines, so "fill 65 1 4" does not find "fill 65 1 4 18".
  static bool Called(const std::string& line) {
    return std::find(gStep.log.begin(), gStep.log.end(), line) != gStep.log.end();
  }
  // The position of the call in the log, -1 when absent.
  static int Index(const std::string& line) {
    // Finds the first occurrence only. The -1 for an absent line sorts before every real position,
    // so a test of order has to know that the line is there.
    const auto it = std::find(gStep.log.begin(), gStep.log.end(), line);
    return it == gStep.log.end() ? -1 : static_cast<int>(it - gStep.log.begin());
  }
  // Areas of one owner and kind (land 2, sea 1).
  static void Areas(std::initializer_list<uint32_t> ids, uint32_t owner, uint32_t kind = 2) {
    for (const uint32_t a : ids) Area(a, owner, kind);
  }
  // Unit counts written directly (no unit records), for the steps' tests.
  static void Count(uint32_t area, uint32_t type, uint32_t player, int16_t n) {
    // Overwrites the count instead of adding to it, so a repeated call replaces the earlier
    // number.
    gAreas[area].unitCount[type][player] = n;
  }
};
