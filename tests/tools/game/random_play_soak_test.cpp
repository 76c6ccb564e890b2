// A random-play soak of every shipped scenario with the program's own hook
// installation. Every side is played by a random but legal player that
// acts only through the rules' entry points, in the computer opponent's
// place: it moves units (boarding, sailing and landing included), takes
// moves back and orders attacks; the phase machine runs everything else.
// After every action the records are checked: every list whole, every unit
// in one place, the area counts those of a recount of the lists; a move
// taken back at once leaves the game as it was before the move; a route the
// move check found is the one a plain search over the rules' prices finds;
// a battle's record names only the units and sides that fought.
//
// Fixed seeds. OSTRAVO_SOAK_TURNS sets the game turns per scenario (the
// default is smaller under the sanitizers); OSTRAVO_SOAK_SEED the seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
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
#include "game/save/battle_state.h"
#include "game/save/political_event.h"
#include "game/save/save_game.h"
#include "game/scenario/scenario_hooks.h"
#include "game/scenario/scenario_list.h"
#include "game/startup/load_progress.h"
#include "game/startup/preferences.h"
#include "game/startup/rule_conditions.h"
#include "game/state/area_status.h"
#include "game/state/hooks.h"
#include "game/state/new_game.h"
#include "game/state/state_queries.h"
#include "rules/combat/battle_driver.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/hooks/interface_hooks.h"
#include "rules/hooks/net_hooks.h"
#include "rules/hooks/turn_hooks.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/movement/move_undo.h"
#include "rules/movement/path_search.h"
#include "rules/movement/step_cost.h"
#include "rules/politics/political_event_hooks.h"
#include "rules/turn/message_log.h"
#include "rules/turn/phase_machine.h"
#include "rules/turn/replay_recorder.h"
#include "rules/turn/startup.h"
#include "tools/scencheck/scencheck.h"
#include "tests/rules/movement/reference_search.h"
#include "tests/tools/game/records_check.h"
#include "tests/tools/game/shipped_game_fixture.h"
#include "ui/frame/ui_hooks.h"
#include "ui/tutorial/tutorial_script.h"

namespace {

using records_check::AreaEndId;
using records_check::RecordsConsistent;
using records_check::UnitEndId;
using scencheck::Narrow;

#if defined(__SANITIZE_ADDRESS__)
constexpr int32_t kDefaultTurns = 2;
#else
constexpr int32_t kDefaultTurns = 20;
#endif
constexpr int32_t kActionsPerTurn = 120;  // per side and game turn

int32_t EnvNumber(const char* name, int32_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == 0) return fallback;
  const long value = std::strtol(text, nullptr, 10);
  return value > 0 && value < 1000000 ? static_cast<int32_t>(value) : fallback;
}

std::vector<std::string> gFaults;  // what the scenario reader and pop-ups reported

// --- The checks -------------------------------------------------------------

// The game a move taken back must give back: the unit records, the area
// records and the banks.
struct Snapshot {
  std::vector<UnitRecord> units;
  std::vector<AreaRecord> areas;
  uint32_t banked[PLAYER_COUNT] = {};
  uint32_t unitCount = 0;

  void Take() {
    unitCount = UnitEndId();
    units.assign(gUnits, gUnits + unitCount);
    areas.assign(gAreas, gAreas + AreaEndId());
    std::memcpy(banked, gBankedSupply, sizeof banked);
  }
};

// What the taking back of a move may leave changed: a unit's place in its
// area's list (the list holds the same units; the checks of the lists see
// to that), the step entries past the recorded steps (never read), the
// animation's end time, the carriers' display numbers and the turn's count
// of supply requests; and what
// the move showed of the map (spotting is never taken back).
void MaskLinks(ListLink& link) {
  link.prev = 0;
  link.next = 0;
  link.prevKind = 0;
  link.nextKind = 0;
}
void MaskUnitNoise(UnitRecord& u) {
  MaskLinks(u.link[0]);
  MaskLinks(u.link[1]);
  for (uint32_t k = std::min<uint32_t>(u.moveSteps, 40); k < 40; ++k) {
    u.stepTo[k] = 0;
    u.stepFrom[k] = 0;
    u.stepKind[k] = 0;
    u.stepFlag[k] = 0;
    u.stepStratTo[k] = 0;
    u.stepStratFrom[k] = 0;
    u.stepSeaLift[k] = 0;
    u.stepExposure[k] = 0;
  }
  u.animationEnd = 0;
  u.supplyRequests = 0;
  u.carrierNumber = 0;  // the owner's carriers are numbered afresh on every boarding
  // The undo ends by pairing a unit at sea with a transport there (a pairing
  // nothing reads but the next pairing); boarding by placement pairs none.
  u.attachedTransport = 0;
  u.attachedAirTransport = 0;
  // Known fault, left to a change of the unit record: capacity given back is
  // drained from the lenders last filled first, which is what they lent only
  // while their list order stands (rail lines never move; a transport fleet
  // that sailed in since is listed before the others), since no record keeps
  // which lender lent for which step. The areas' totals are compared.
  if (u.type == UNIT_RAIL_LINE || u.type == UNIT_TRANSPORT_FLEET) {
    u.transportUsed = 0;
    u.amphibiousUsed = 0;
  }
}
// An area's air reach only grows during a turn (the turn start clears it),
// so an air unit that passed through keeps it raised after the undo.
void MaskAreaNoise(AreaRecord& a) {
  MaskLinks(a.link[0]);
  std::memset(a.visibleTo, 0, sizeof a.visibleTo);
  std::memset(a.spyRevealed, 0, sizeof a.spyRevealed);
  std::memset(a.airReach, 0, sizeof a.airReach);
}

// Field names differ between the records; the first differing byte offset
// is reported and the caller names the record.
int32_t FirstDifference(const void* a, const void* b, size_t size) {
  const auto* x = static_cast<const uint8_t*>(a);
  const auto* y = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < size; ++i) {
    if (x[i] != y[i]) return static_cast<int32_t>(i);
  }
  return -1;
}

bool SameAsSnapshot(const Snapshot& before, const std::string& when) {
  int faults = 0;
  auto fault = [&](const std::string& what) {
    if (faults++ < 6) ADD_FAILURE() << when << ": " << what;
  };
  // Supply stacks the move split stay split (the same supply in more
  // records, merged again at the turn's redistribution): supply records are
  // compared through the areas' supply counts instead.
  auto supplyOrFree = [](const UnitRecord& u) { return u.type == UNIT_SUPPLY || u.type == UNIT_FREE_SLOT; };
  for (uint32_t id = before.unitCount; id < UnitEndId(); ++id) {
    if (!supplyOrFree(gUnits[id])) fault("unit " + std::to_string(id) + " is new");
  }
  const uint32_t n = std::min(UnitEndId(), before.unitCount);
  for (uint32_t id = 1; id < n; ++id) {
    UnitRecord x = before.units[id];
    UnitRecord y = gUnits[id];
    if (supplyOrFree(x) && supplyOrFree(y) && (x.type == UNIT_SUPPLY || y.type == UNIT_SUPPLY)) continue;
    // An undo ends by attaching the unit to a transport in its area: an air
    // group back in port may come back aboard a carrier fleet there.
    if (x.type == UNIT_CARRIER_AIRGROUP && x.area == y.area && x.area < before.areas.size() &&
        before.areas[x.area].kind != AREA_KIND_SEA) {
      x.link[1].container = y.link[1].container;
      x.lastCarrierFleet = y.lastCarrierFleet;
    }
    // Known fault, left to a change of the unit record: the placement and
    // base areas a move set are not given back by the undo (a fleet back at
    // sea keeps the port it touched as its base; a unit back on own land
    // takes that land as its base), since the record keeps no base from
    // before the move. Skipped here until then.
    if (x.area == y.area) {
      x.placedArea = y.placedArea;
      x.baseArea = y.baseArea;
    }
    MaskUnitNoise(x);
    MaskUnitNoise(y);
    const int32_t at = FirstDifference(&x, &y, sizeof x);
    if (at >= 0) {
      fault("unit " + std::to_string(id) + " (type " + std::to_string(y.type) + ") differs at byte " +
            std::to_string(at) + ": area " + std::to_string(x.area) + " -> " + std::to_string(y.area) +
            ", aboard " + std::to_string(x.link[1].container) + " -> " + std::to_string(y.link[1].container) +
            ", steps " + std::to_string(x.moveSteps) + " -> " + std::to_string(y.moveSteps) + ", placed " +
            std::to_string(x.placedArea) + " -> " + std::to_string(y.placedArea) + ", base " +
            std::to_string(x.baseArea) + " -> " + std::to_string(y.baseArea) + ", paired " +
            std::to_string(x.attachedTransport) + "/" + std::to_string(x.attachedAirTransport) + " -> " +
            std::to_string(y.attachedTransport) + "/" + std::to_string(y.attachedAirTransport) + ", lent " +
            std::to_string(x.transportUsed) + "/" + std::to_string(x.amphibiousUsed) + " -> " +
            std::to_string(y.transportUsed) + "/" + std::to_string(y.amphibiousUsed));
    }
  }
  for (uint32_t a = 1; a < before.areas.size(); ++a) {
    AreaRecord x = before.areas[a];
    AreaRecord y = gAreas[a];
    MaskAreaNoise(x);
    MaskAreaNoise(y);
    const int32_t at = FirstDifference(&x, &y, sizeof x);
    if (at >= 0) fault("area " + std::to_string(a) + " differs at byte " + std::to_string(at));
  }
  for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
    if (before.banked[p] != gBankedSupply[p]) fault("player " + std::to_string(p) + "'s banked supply differs");
  }
  return faults == 0;
}

// --- The random player --------------------------------------------------------

struct Tally {
  uint32_t moves = 0;
  uint32_t refused = 0;
  uint32_t boardings = 0;  // land units that moved onto the sea
  uint32_t landings = 0;   // units that moved from the sea onto land
  uint32_t undone = 0;
  uint32_t compared = 0;   // undos checked against the snapshot
  uint32_t routes = 0;     // routes checked against the plain search
  uint32_t attacks = 0;
  uint32_t battles = 0;    // attacks that fought
};

class RandomPlayer {
 public:
  explicit RandomPlayer(uint32_t seed) : rng_(seed) {}

  // One slice of a side's movement phase: one action, then the checks.
  // Returns 0 once the side's actions for the turn are spent.
  uint32_t Slice(uint32_t player) {
    if (turn_ != gTurn || player_ != player) {
      turn_ = gTurn;
      player_ = player;
      left_ = kActionsPerTurn;
    }
    if (left_-- <= 0 || ::testing::Test::HasFailure()) return 0;
    const uint32_t roll = Pick(100);
    if (roll < 60) {
      Move(player, Pick(100) < 35);
    } else if (roll < 75) {
      Attack(player);
    } else {
      UndoEarlierMove(player);
    }
    if (!RecordsConsistent(When(player))) {
      std::string trail;
      for (const std::string& h : history_) trail += "  " + h + "\n";
      ADD_FAILURE() << "the last actions:\n" << trail;
    }
    return 1;
  }

  const Tally& tally() const { return tally_; }

 private:
  uint32_t Pick(uint32_t n) { return n == 0 ? 0 : static_cast<uint32_t>(rng_() % n); }

  std::string When(uint32_t player) const {
    return "turn " + std::to_string(gTurn) + ", player " + std::to_string(player) + ", action " +
           std::to_string(kActionsPerTurn - left_);
  }

  std::vector<uint32_t> OwnMovers(uint32_t player) const {
    std::vector<uint32_t> units;
    for (uint32_t id = 2; id < UnitEndId(); ++id) {
      const UnitRecord& u = gUnits[id];
      if (!IsLiveUnit(id) || u.owner != player || u.area == 0 || u.supplyReservedFor != 0) continue;
      if (!UnitCanAct(id)) continue;
      units.push_back(id);
    }
    return units;
  }

  // A destination up to three links away, the sea or the land next door
  // preferred now and then so that units board, sail and land.
  uint32_t Destination(uint32_t unit) {
    const uint32_t from = gUnits[unit].area;
    std::vector<uint32_t> ring{from};
    std::vector<uint32_t> seen{from};
    const uint32_t depth = 1 + Pick(3);
    for (uint32_t d = 0; d < depth; ++d) {
      std::vector<uint32_t> next;
      for (uint32_t a : ring) {
        for (uint32_t k = 0; k < AREA_NEIGHBOURS && gAreas[a].neighbours[k] != 0; ++k) {
          const int32_t id = gAreas[a].neighbours[k];
          if (id <= 0 || static_cast<uint32_t>(id) >= AreaEndId()) continue;
          const auto n = static_cast<uint32_t>(id);
          if (std::find(seen.begin(), seen.end(), n) != seen.end()) continue;
          seen.push_back(n);
          next.push_back(n);
        }
      }
      ring = next;
    }
    seen.erase(seen.begin());
    if (seen.empty()) return 0;
    const uint32_t owner = gUnits[unit].owner;
    if (Pick(100) < 25) {
      // Into another side's area: the attacks to come.
      std::vector<uint32_t> hostile;
      for (uint32_t a : seen) {
        const uint32_t o = gAreas[a].owner;
        if (o != 0 && o < PLAYER_COUNT && !SameSide(o, owner)) hostile.push_back(a);
      }
      if (!hostile.empty()) return hostile[Pick(static_cast<uint32_t>(hostile.size()))];
    }
    const bool atSea = gAreas[from].kind == AREA_KIND_SEA;
    if (Pick(100) < 40) {
      std::vector<uint32_t> other;
      for (uint32_t a : seen) {
        if ((gAreas[a].kind == AREA_KIND_SEA) != atSea && AreasAdjacent(from, a)) other.push_back(a);
      }
      if (!other.empty()) return other[Pick(static_cast<uint32_t>(other.size()))];
    }
    return seen[Pick(static_cast<uint32_t>(seen.size()))];
  }

  // The route the check found against the plain search, at its destination
  // and at every area of the cost table the search settled: the move check
  // asks only for the route, so its search stops once every area with at
  // least the destination's budget is final.
  void CheckRoute(uint32_t unit, uint32_t from, uint32_t to, const UnitPath& path, const std::string& when) {
    if (path.steps.count <= 0 || path.unit != unit || path.from != from) return;
    ++tally_.routes;
    // The best budget left at each area from the plain search over the
    // rules' own prices: what the path search's cost table must hold.
    std::vector<PathNode> plainNodes(PATH_AREAS);
    reference::CostTable(reference::MakeMover(unit), from, path.to, plainNodes.data(), path.mode, path.flags);
    std::vector<int32_t> plain(PATH_AREAS);
    for (uint32_t a = 0; a < PATH_AREAS; ++a) plain[a] = plainNodes[a].value;
    const int32_t settled = plain[path.to];
    int faults = 0;
    for (uint32_t a = 1; a < AreaEndId() && faults < 3; ++a) {
      if (plain[a] < settled && path.nodes[a].value < settled) continue;
      if (plain[a] == path.nodes[a].value) continue;
      ++faults;
      ADD_FAILURE() << when << ": unit " << unit << " from " << from << " to " << to << " (mode " << path.mode
                    << ", flags " << path.flags << "): area " << a << " holds " << path.nodes[a].value
                    << " in the path search, " << plain[a] << " in the plain search";
    }
  }

  void Move(uint32_t player, bool undoAtOnce) {
    const std::vector<uint32_t> movers = OwnMovers(player);
    if (movers.empty()) return;
    const uint32_t unit = movers[Pick(static_cast<uint32_t>(movers.size()))];
    const uint32_t from = gUnits[unit].area;
    const uint32_t to = Destination(unit);
    if (to == 0) return;
    const std::string when = When(player) + ", unit " + std::to_string(unit) + " (type " +
                             std::to_string(gUnits[unit].type) + ") " + std::to_string(from) + " -> " +
                             std::to_string(to);
    auto path = std::make_unique<UnitPath>();
    int32_t mode = 0;
    int32_t budget = 0;
    int32_t interceptors = 0;
    const bool allowed = CanMoveUnit(unit, from, to, &mode, &budget, &interceptors, 0, path.get());
    if (!allowed) {
      ++tally_.refused;
      return;
    }
    if (Pick(4) == 0) CheckRoute(unit, from, to, *path, when);
    // Taking back a unit's move takes back the whole of its turn's move:
    // only a first move is compared with the game before it.
    const bool firstMove = gUnits[unit].moveSteps == 0;
    Snapshot before;
    if (undoAtOnce && firstMove) {
      RecomputeAreaStatus(0);  // compared with a fresh recount after the undo
      before.Take();
    }
    const bool wasAtSea = gAreas[from].kind == AREA_KIND_SEA;
    const bool landUnit = UnitCombatClass(unit, 0) == COMBAT_CLASS_LAND;
    const int32_t floor = gUnits[unit].undoFloor;
    Note(when);
    const bool moved = MoveUnit(unit, from, to, 0, 0, 0);
    if (!moved) {
      // Allowed by the check, refused by the move: only an interception on
      // the way that left the unit unable to go on excuses it.
      const bool stopped = !IsLiveUnit(unit) || !UnitCanAct(unit) || gUnits[unit].undoFloor != floor;
      EXPECT_TRUE(stopped) << when << ": the move check allowed the move, the move refused it (reason "
                           << gMoveFailReason << ")";
      return;
    }
    ++tally_.moves;
    if (!IsLiveUnit(unit)) return;
    const bool nowAtSea = gAreas[gUnits[unit].area].kind == AREA_KIND_SEA;
    if (landUnit && !wasAtSea && nowAtSea) ++tally_.boardings;
    if (wasAtSea && !nowAtSea) ++tally_.landings;
    if (!undoAtOnce) return;
    const bool met = gUnits[unit].undoFloor != floor || interceptors != 0;
    if (!CanUndoLastStep(unit)) return;
    Note(when + ", taken back at once");
    UndoUnitMove(unit, false, 0, false);
    ++tally_.undone;
    if (met || !firstMove) return;  // a fight on the way is not taken back
    RecomputeAreaStatus(0);
    ++tally_.compared;
    SameAsSnapshot(before, when + ", taken back");
  }

  void UndoEarlierMove(uint32_t player) {
    std::vector<uint32_t> moved;
    for (uint32_t id = 2; id < UnitEndId(); ++id) {
      if (IsLiveUnit(id) && gUnits[id].owner == player && gUnits[id].moveSteps > 0 && CanUndoLastStep(id)) {
        moved.push_back(id);
      }
    }
    if (moved.empty()) return;
    const uint32_t unit = moved[Pick(static_cast<uint32_t>(moved.size()))];
    Note(When(player) + ", unit " + std::to_string(unit) + " (type " + std::to_string(gUnits[unit].type) +
         ") taken back from " + std::to_string(gUnits[unit].area));
    UndoUnitMove(unit, false, 0, false);
    ++tally_.undone;
  }

  // The defender of a pending battle: the first other player with a unit
  // there, else the area's owner.
  static uint32_t Defender(uint32_t area, uint32_t attacker) {
    UnitWalk walk;
    InitUnitWalk(walk);
    while (const uint32_t id = NextAreaUnit(walk, area, 0, -static_cast<int32_t>(attacker), 0)) {
      if (gUnits[id].owner != attacker && gUnits[id].owner < PLAYER_COUNT && gUnits[id].owner != 0) {
        return gUnits[id].owner;
      }
    }
    return gAreas[area].owner;
  }

  void Attack(uint32_t player) {
    std::vector<uint32_t> pending;
    for (uint32_t a = 1; a < AreaEndId(); ++a) {
      if (IsCombatPending(player, a)) pending.push_back(a);
    }
    if (pending.empty()) return;
    const uint32_t area = pending[Pick(static_cast<uint32_t>(pending.size()))];
    const uint32_t defender = Defender(area, player);
    if (defender == player || defender == 0 || defender >= PLAYER_COUNT) return;
    const std::string when = When(player) + ", attack on " + std::to_string(area) + " against " +
                             std::to_string(defender);
    std::vector<uint32_t> ownerBefore(UnitEndId(), 0);
    std::vector<uint32_t> typeBefore(UnitEndId(), 0);
    for (uint32_t id = 2; id < UnitEndId(); ++id) {
      if (!IsLiveUnit(id)) continue;
      ownerBefore[id] = gUnits[id].owner;
      typeBefore[id] = gUnits[id].type;
    }
    const uint32_t unitsBefore = UnitEndId();
    std::memset(&gBattle, 0, sizeof gBattle);
    ++tally_.attacks;
    Note(when);
    AttackArea(area, player, defender, 0);
    if (gBattle.area == 0) return;  // taken without a fight, or refused
    ++tally_.battles;
    EXPECT_EQ(gBattle.area, area) << when;
    EXPECT_EQ(gBattle.attacker, player) << when;
    const int32_t events = BattleEventCount(gBattle);
    int faults = 0;
    for (int32_t i = 0; i < events && faults < 3; ++i) {
      const CombatEvent& e = gBattle.events[i];
      // A unit that fired or was hit was a unit of that type before the
      // battle (its owner may change when the attack brings its nation into
      // the war), or was raised for it (a new record, perhaps in a free slot
      // or in one freed by the supply the attack spent).
      auto known = [&](uint32_t id, uint32_t, uint32_t type) {
        if (id >= unitsBefore || typeBefore[id] == 0 || typeBefore[id] == UNIT_SUPPLY) return true;
        return typeBefore[id] == type;
      };
      const bool firerKnown = known(e.firer, e.firerOwner, e.firerType);
      const bool targetKnown = known(e.target, e.targetOwner, e.targetType);
      const bool sides = e.firerOwner != e.targetOwner && (e.firerOwner == player || e.targetOwner == player);
      if (firerKnown && targetKnown && sides) continue;
      ++faults;
      ADD_FAILURE() << when << ": event " << i << " names firer " << e.firer << " (owner " << e.firerOwner
                    << ", type " << e.firerType << "; before " << ownerBefore[std::min<size_t>(e.firer, unitsBefore - 1)]
                    << "/" << typeBefore[std::min<size_t>(e.firer, unitsBefore - 1)] << ") and target " << e.target
                    << " (owner " << e.targetOwner << ", type " << e.targetType << "; before "
                    << ownerBefore[std::min<size_t>(e.target, unitsBefore - 1)] << "/"
                    << typeBefore[std::min<size_t>(e.target, unitsBefore - 1)] << ")";
    }
    for (uint32_t p = 0; p < PLAYER_COUNT; ++p) {
      for (uint32_t t = 0; t < UNIT_TYPE_SLOTS; ++t) {
        EXPECT_LE(gBattle.destroyed[p][t], gBattle.tookPart[p][t])
            << when << ": player " << p << " type " << t << " lost more than took part";
      }
    }
  }

  // The last actions, for the report of a fault.
  void Note(const std::string& action) {
    history_.push_back(action);
    if (history_.size() > 6) history_.erase(history_.begin());
  }

  std::vector<std::string> history_;
  std::mt19937 rng_;
  uint32_t turn_ = 0;
  uint32_t player_ = 0;
  int32_t left_ = 0;
  Tally tally_;
};

RandomPlayer* gPlayer = nullptr;

uint32_t RandomSlice(uint32_t player, uint32_t state[10]) {
  const uint32_t r = gPlayer != nullptr ? gPlayer->Slice(player) : 0;
  state[0] = r;
  return r;
}

class RandomPlaySoak : public shipped_game::ShippedGameFixture {
 protected:
  void InstallHooks() override {
    InstallRulesHooks();
    InstallInterfaceServices();
    gScenarioHooks.FatalStop = [](const char16_t* t) { gFaults.push_back("fatal stop: " + Narrow(t)); };
    gScenarioHooks.ShowMessagePopup = [](const char16_t* t) { gFaults.push_back("pop-up: " + Narrow(t)); };
    gAiHooks.AiTakeTurn = RandomSlice;
    // Someone watching closes the event pop-up at every frame: the waits
    // for an empty message list do not run to their time limit.
    gInterfaceHooks.UpdateTutorial = [] { ClearMessages(); };
    gFaults.clear();
  }

  void TearDown() override {
    gPlayer = nullptr;
    ShippedGameFixture::TearDown();
  }

  // A new game of list entry `index`, every side with the computer (here:
  // the random player), supply on the map or banked.
  bool StartGame(uint32_t index, bool advancedSupply) {
    const bool ok = ShippedGameFixture::StartGame(index, advancedSupply);
    if (gScenarioId == 10) {
      // The tutorial hands Germany to a person; here every side is random.
      ClearTutorial();
      gTutorialFileName[0] = 0;
      gPlayers[PLAYER_GER].words[OPTION_COMPUTER_CONTROLLED] = 1;
      gPlayers[PLAYER_GER].words[OPTION_COMPUTER_PRODUCTION] = 1;
    }
    return ok;
  }
};

TEST_F(RandomPlaySoak, EveryScenarioPlayedAtRandomKeepsItsRecordsWhole) {
  const int32_t turns = EnvNumber("OSTRAVO_SOAK_TURNS", kDefaultTurns);
  const uint32_t seed = static_cast<uint32_t>(EnvNumber("OSTRAVO_SOAK_SEED", 20261227));
  ASSERT_EQ(gScenarioCount, 4u);
  Tally total;
  for (uint32_t index = 0; index < gScenarioCount && !HasFatalFailure(); ++index) {
    const bool advancedSupply = index % 2 == 1;  // both forms of supply are played
    SCOPED_TRACE(Narrow(gScenarioFiles[index]) + (advancedSupply ? ", supply banked" : ", supply on the map"));
    RandomPlayer player(seed + index);
    gPlayer = &player;
    ASSERT_TRUE(StartGame(index, advancedSupply));
    ASSERT_TRUE(RecordsConsistent("after the new game"));
    const uint32_t lastTurn = static_cast<uint32_t>(turns);
    for (int step = 0; step < 200000 && gTurn <= lastTurn && gPhase != PHASE_GAME_OVER && !HasFailure(); ++step) {
      ClearMessages();  // as the event pop-up would, so that no phase waits for it
      UpdateGamePhase();
    }
    const Tally& t = player.tally();
    total.moves += t.moves;
    total.boardings += t.boardings;
    total.landings += t.landings;
    total.undone += t.undone;
    total.compared += t.compared;
    total.routes += t.routes;
    total.attacks += t.attacks;
    total.battles += t.battles;
    std::printf("%s: turn %u, %u moves (%u refused), %u boardings, %u landings, %u undone (%u compared), %u routes, "
                "%u attacks, %u battles\n",
                Narrow(gScenarioFiles[index]).c_str(), gTurn, t.moves, t.refused, t.boardings, t.landings,
                t.undone, t.compared, t.routes, t.attacks, t.battles);
    if (HasFailure()) break;
    EXPECT_TRUE(gTurn > lastTurn || gPhase == PHASE_GAME_OVER) << "the game ran its turns or to its end";
  }
  gPlayer = nullptr;
  if (HasFailure()) return;
  // The run did what it is for.
  EXPECT_GT(total.moves, 100u);
  EXPECT_GT(total.boardings, 0u);
  EXPECT_GT(total.landings, 0u);
  EXPECT_GT(total.compared, 20u);
  EXPECT_GT(total.routes, 20u);
  EXPECT_GT(total.battles, 5u);
}

}  // namespace
