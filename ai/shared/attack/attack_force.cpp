/*
 * Chooses the units for an attack on an area from one, two or three source areas and carries the
 * attack out. A pick walks the unit types in a fixed order, adds units one by one, forecasts the
 * battle as it goes and leaves the number chosen per type in the source's row of gAiGarrisonTable.
 * The attack functions turn the last forecast into a score, stop if it is too low, and then send
 * the numbers found in those rows, so nothing may rewrite the rows between pick and sending.
 * Fighters go first because most later air moves depend on the fighter balance in the target.
 */
#include "ai/shared/attack/attack_force.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/frame/side_plans.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/repair/repairs.h"
#include "ai/shared/strength/strength.h"
#include "game/records/ai_tables.h"
#include "game/records/area_record.h"
#include "game/records/ids.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "rules/economy/research.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_check.h"

namespace {

constexpr uint32_t kMaxPicked = 200;
constexpr uint32_t kSpeedAttribute = 6;
// A win rate above this counts as certain.
constexpr int32_t kCertain = 99;

// The order matters to the result: armor follows artillery, infantry and militia because, without
// its flag, it joins only if the forecast so far gives 50 or less.
constexpr uint32_t kPickOrder[] = {UNIT_ARTILLERY, UNIT_INFANTRY, UNIT_FLAK,          UNIT_MILITIA,
                                   UNIT_ARMOR,     UNIT_AIRBORNE, UNIT_FIGHTER,       UNIT_TACTICAL_BOMBER,
                                   UNIT_HEAVY_BOMBER, UNIT_CARRIER_AIRGROUP};
// Airborne units are absent; AiPickAttackForceNear marks them in the row by itself at the end.
constexpr uint32_t kNearOrder[] = {UNIT_INFANTRY, UNIT_ARTILLERY,       UNIT_MILITIA,      UNIT_FLAK,
                                   UNIT_ARMOR,    UNIT_FIGHTER,         UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER,
                                   UNIT_CARRIER_AIRGROUP};

// Grows by one with each call of the estimate and is not reset here, so a caller measures a pick
// by the difference between two readings.
uint64_t gEstimates = 0;

bool IsPlayer(uint32_t p) { return p >= 1 && p < PLAYER_COUNT; }
// Returns a reference, so the same cell serves as the count of picked units, which AddAndEstimate
// raises, and as the want that Spare reads for other areas.
int32_t& W(uint32_t area, uint32_t type) { return gAiGarrisonTable[area].words[type]; }
int32_t Count(uint32_t area, uint32_t player, uint32_t type) { return gAreas[area].unitCount[type][player]; }
// Relies on the air types having consecutive ids from carrier airgroup to fighter.
bool IsAirType(uint32_t type) { return type >= UNIT_CARRIER_AIRGROUP && type <= UNIT_FIGHTER; }
int32_t TacticalSpeed(uint32_t player) { return GetUnitLevel(player, UNIT_TACTICAL_BOMBER, kSpeedAttribute); }

// The last estimate of a pick.
struct Estimate {
  int32_t win = 0;
  int32_t dealt = 0;
  int32_t taken = 0;
};

// The state of one pick. Skipped reads the flags and the last forecast, and AddAndEstimate updates
// the list and the forecast, so each added unit can change which units are skipped next.
struct Pick {
  uint32_t attacker = 0;
  uint32_t defender = 0;
  uint32_t target = 0;
  uint32_t limitRow = 0;   // the row the fighter and flak limits read
  int32_t defenders = 0;   // the defender's combat units in the target
  bool armor = false;
  bool air = false;
  bool infantry = false;
  bool armorWhileBehind = true;  // without the armor flag armor joins while the win rate is 50 or less
  std::vector<uint32_t> units;
  Estimate last;
};

int32_t ListDefenders(uint32_t defender, uint32_t target) {
  uint32_t ids[kMaxPicked];
  return static_cast<int32_t>(ListCombatUnits(static_cast<int32_t>(defender), target, ids, kMaxPicked, 0));
}

// The skip rules every pick shares.
bool Skipped(const Pick& p, uint32_t type) {
  switch (type) {
    case UNIT_ARMOR:
      // With the flag set armor is not held back. Without it, a pick that allows armor while
      // behind stops adding it as soon as the win rate passes 50.
      return !p.armor && (!p.armorWhileBehind || p.last.win > 50);
    case UNIT_INFANTRY:
    case UNIT_MILITIA:
    case UNIT_ARTILLERY:
      return !p.infantry;
    case UNIT_TACTICAL_BOMBER:
      // Tactical bombers of speed 1 or less join even a pick without air, which matches the ones
      // AiAssaultFromArea sends.
      return !p.air && TacticalSpeed(p.attacker) > 1;
    case UNIT_HEAVY_BOMBER:
    case UNIT_CARRIER_AIRGROUP:
      return !p.air;
    case UNIT_FIGHTER:
    case UNIT_FLAK:
      // Fighters and flak are each limited to the defender's air units in the target. Against 3 of
      // them, a limit row that already holds 3 fighters takes no fourth; flak has its own count.
      return AiCountAir(p.target, p.defender) - W(p.limitRow, type) < 1;
    default:
      return false;
  }
}

// Adds the unit and estimates; true when the walk of its type stops.
bool AddAndEstimate(Pick& p, uint32_t unit, uint32_t row) {
  p.units.push_back(unit);
  ++W(row, gUnits[unit].type);
  // An undefended target is a sure win without a forecast. Each type that is not skipped then adds
  // one unit before its walk stops.
  if (p.defenders < 1) {
    p.last = Estimate{100, 0, 0};
    return true;
  }
  ++gEstimates;
  auto* estimate = gAiHooks.EstimateCombat != nullptr ? gAiHooks.EstimateCombat : EstimateCombat;
  p.last.win = estimate(p.attacker, p.target, &p.last.dealt, &p.last.taken, p.target,
                              static_cast<int32_t>(p.units.size()), p.units.data(), 0);
  // Ends the walk of one type only. The next type still adds a unit and forecasts again before it
  // can stop.
  return p.last.win > kCertain;
}

bool Movable(uint32_t unit, uint32_t from, uint32_t to) {
  int32_t mode = static_cast<int32_t>(IsAirType(gUnits[unit].type) ? AI_MODE_AIR : AI_MODE_LAND);
  return CanMoveUnit(unit, from, to, &mode, nullptr, nullptr, AI_MOVE_FLAGS, nullptr);
}

// The source the unit stands in and may move from; 0 when none.
uint32_t SourceOf(uint32_t unit, const std::vector<uint32_t>& sources, uint32_t target) {
  // A unit stands in one area, so the first match decides. A unit that stands in a source but
  // cannot move gives 0, the same as one standing elsewhere.
  const uint32_t area = gUnits[unit].area;
  for (const uint32_t s : sources) {
    if (s == area) return Movable(unit, s, target) ? s : 0;
  }
  return 0;
}

int32_t Score(const Estimate& e, bool zeroOnLoss) {
  // At least 1, so a forecast without losses does not divide by zero.
  const int64_t taken = std::max(e.taken, 1);
  // The base is ten times the exchange ratio, rounded down, and the win rate multiplies it. Dealt
  // 300 against taken 200 gives 15; a win rate of 80 makes it 45, one of 60 makes it 30, and one
  // below 50 leaves 15. A certain win adds 100 to dealt first, giving 20, and then multiplies by
  // 10 to reach 200.
  const int64_t base = e.win > kCertain ? 10 * (static_cast<int64_t>(e.dealt) + 100) / taken : 10 * int64_t{e.dealt} / taken;
  int64_t score = base;
  if (e.win < 1 && zeroOnLoss) {
    score = 0;
  } else if (e.win > kCertain) {
    score = 10 * base;
  } else if (e.win > 74) {
    score = 3 * base;
  } else if (e.win >= 50) {
    score = 2 * base;
  }
  // The sum is done in 64 bits and clamped, so large figures do not wrap in the returned 32-bit
  // score.
  return static_cast<int32_t>(std::clamp<int64_t>(score, INT32_MIN, INT32_MAX));
}

uint32_t AttackerOf(const std::vector<uint32_t>& sources, uint32_t defender) {
  // Takes the first source's owner, and looks at later sources only while the result is neutral or
  // the defender itself.
  uint32_t attacker = gAreas[sources[0]].owner;
  for (size_t k = 1; k < sources.size() && (attacker == PLAYER_NEU || attacker == defender); ++k) {
    attacker = gAreas[sources[k]].owner;
  }
  return attacker;
}

bool ValidAreas(const std::vector<uint32_t>& sources, uint32_t target) {
  if (!IsMapArea(target)) return false;
  return std::all_of(sources.begin(), sources.end(), [](uint32_t s) { return IsMapArea(s); });
}

int32_t PickFrom(const std::vector<uint32_t>& sources, uint32_t target, bool armor, bool air, bool infantry,
                 bool zeroOnLoss) {
  if (!ValidAreas(sources, target)) return 0;
  // Wipes the whole row of each source, wants included, so that the counts afterwards hold this
  // pick alone. It happens before the attacker is checked, so a pick that returns 0 for want of a
  // player has still cleared the rows.
  for (const uint32_t s : sources) gAiGarrisonTable[s] = AiGarrisonRow{};
  Pick p;
  p.defender = gAreas[target].owner;
  p.attacker = AttackerOf(sources, p.defender);
  p.target = target;
  p.limitRow = sources[0];
  p.armor = armor;
  p.air = air;
  p.infantry = infantry;
  if (!IsPlayer(p.attacker)) return 0;
  p.defenders = ListDefenders(p.defender, target);
  for (const uint32_t type : kPickOrder) {
    for (uint32_t unit = 1; unit < UnitLimit() && p.units.size() < kMaxPicked; ++unit) {
      const UnitRecord& u = gUnits[unit];
      // The skip test runs for each unit, not once per type, because the last forecast and the row
      // counts change with each unit added.
      if (u.type != type || u.owner != p.attacker || Skipped(p, type)) continue;
      const uint32_t source = SourceOf(unit, sources, target);
      if (source == 0) continue;
      if (AddAndEstimate(p, unit, source)) break;
    }
  }
  // An empty pick keeps zeros throughout and scores 0.
  return Score(p.last, zeroOnLoss);
}

// A unit outside the gathering area is taken while its own area keeps more
// of the type than its want, counting the units already taken from it.
struct TakenFrom {
  // Holds one entry per unit taken, so an area may appear many times. Types are not recorded:
  // units of different types taken from one area count together.
  std::vector<uint32_t> areas;
  int32_t From(uint32_t area) const { return static_cast<int32_t>(std::count(areas.begin(), areas.end(), area)); }
};

bool Spare(uint32_t area, uint32_t player, uint32_t type, const TakenFrom& taken) {
  // With 5 infantry and a want of 3, two may leave: 5 and 4 are above 3, but the third test
  // compares 3 with 3 and fails.
  return Count(area, player, type) - taken.From(area) > W(area, type);
}

// Moves of the attack.
struct Attack {
  uint32_t attacker;
  uint32_t defender;
  uint32_t target;
  // Read from the area's counts at each call, so the balance follows the moves made so far in the
  // attack.
  int32_t Fighters(uint32_t player) const { return Count(target, player, UNIT_FIGHTER); }
  // Equal numbers count as covered, including none against none.
  bool AirCovered() const { return Fighters(attacker) >= Fighters(defender); }
  void Send(uint32_t from, uint32_t type, int32_t n) const { AiSendUnits(target, from, attacker, type, n); }
  // Sends the number the pick left in the source's row, so a pick for the same source must have
  // run first.
  void SendPicked(uint32_t from, uint32_t type) const { Send(from, type, W(from, type)); }
  bool Exactly2(uint32_t from) const { return AreaDistance(from, target, AI_MODE_AIR, 1, 0) == 2; }
  bool Fight() const {
    AiOrderAttack(target, attacker, defender);
    // Success is judged by who owns the target after the battle.
    return gAreas[target].owner == attacker;
  }
};

// The fighters that go first: twice the defender's, from the sources in
// turn while the attacker's fighters in the target fall short of them. The
// flak cover the land units take along.
int32_t SendFighters(const Attack& at, std::initializer_list<uint32_t> sources) {
  // Against 3 defending fighters, 6 are wanted. The first source is asked for all 6; if 4 then
  // stand in the target, the second is asked for the remaining 2.
  const int32_t f = 2 * at.Fighters(at.defender);
  if (f <= 0) return f;
  bool first = true;
  for (const uint32_t s : sources) {
    if (first) {
      at.Send(s, UNIT_FIGHTER, f);
      first = false;
      continue;
    }
    const int32_t there = at.Fighters(at.attacker);
    if (f >= there) at.Send(s, UNIT_FIGHTER, f - there);
  }
  // The result is the defender's count of air units, not the number of fighters sent. Callers use
  // it to size the flak. When the defender has no fighters the early return gives 0 instead, even
  // if other air units are there.
  return AiCountAir(at.target, at.defender);
}

// The common opening of every attack: the target is taken already, or
// false when it belongs to nobody the attacker is at war with.
enum class Opening { kOwned, kNoWar, kGo };

Opening Open(uint32_t attacker, uint32_t defender, uint32_t target) {
  // Callers report success for a target the attacker already owns, without a pick or a battle.
  if (attacker == defender) return Opening::kOwned;
  return AiAtWarOver(target, attacker, defender) ? Opening::kGo : Opening::kNoWar;
}

void ClearKeepingMilitia(std::initializer_list<uint32_t> sources) {
  for (const uint32_t s : sources) gAiSidePlans.AiClearWantsKeepMilitia(s);
}

bool MultiAreaAttack(std::initializer_list<uint32_t> sources, uint32_t target) {
  const std::vector<uint32_t> list(sources);
  if (!ValidAreas(list, target)) return false;
  const uint32_t attacker = gAreas[list[0]].owner;
  const uint32_t defender = gAreas[target].owner;
  const Opening o = Open(attacker, defender, target);
  // True for a target already owned, false where there is no war.
  if (o != Opening::kGo) return o == Opening::kOwned;
  const bool three = list.size() == 3;
  // Zero-on-loss is off here, so a hopeless win rate does not erase the score: dealt 300 against
  // taken 200 scores 15 even at a win rate of 0.
  const int32_t score = PickFrom(list, target, true, true, true, false);
  // Three sources need a score of at least 15, two sources at least 10.
  if (three ? score < 15 : score <= 9) return false;
  const Attack at{attacker, defender, target};
  // Must come before the bombers, since the cover tests below count the fighters that have reached
  // the target.
  const int32_t cover = SendFighters(at, sources);
  for (const uint32_t s : list) {
    if (!at.AirCovered()) break;
    at.SendPicked(s, UNIT_TACTICAL_BOMBER);
    if (three && at.AirCovered()) at.SendPicked(s, UNIT_CARRIER_AIRGROUP);
  }
  for (const uint32_t s : list) {
    // Airborne drops are tried only from sources exactly 2 away by air.
    if (at.AirCovered() && at.Exactly2(s)) AiAirborneDrop(target, s, 1);
  }
  for (const uint32_t s : list) {
    if (at.AirCovered()) at.SendPicked(s, UNIT_HEAVY_BOMBER);
  }
  for (const uint32_t s : list) {
    // Land units go whether or not the air is covered.
    for (const uint32_t type : {UNIT_ARMOR, UNIT_INFANTRY, UNIT_MILITIA, UNIT_ARTILLERY}) at.SendPicked(s, type);
    // Each source is asked for the full flak figure; it is not divided among them.
    at.Send(s, UNIT_FLAK, cover);
  }
  if (!at.Fight()) return false;
  // The wants are cleared after a win only, so a failed attack leaves the picked numbers in the
  // rows.
  ClearKeepingMilitia(sources);
  return true;
}

}  // namespace

uint64_t AiAttackForceEstimates() { return gEstimates; }

int32_t AiPickAttackForce(uint32_t source, uint32_t target, bool armor, bool air, bool infantry) {
  // The single-source pick is the one that scores 0 when the win rate is below 1.
  return PickFrom({source}, target, armor, air, infantry, true);
}

int32_t AiPickAttackForceTwo(uint32_t source1, uint32_t source2, uint32_t target, bool armor, bool air,
                             bool infantry) {
  return PickFrom({source1, source2}, target, armor, air, infantry, false);
}

int32_t AiPickAttackForceThree(uint32_t source1, uint32_t source2, uint32_t source3, uint32_t target, bool armor,
                               bool air, bool infantry) {
  return PickFrom({source1, source2, source3}, target, armor, air, infantry, false);
}

// Fills the row of the gathering area with units from it and from any other map area that can
// spare them. Unlike the other picks it neither clears the row nor checks that a unit can move, so
// the counts build on what the row already holds, and the fighter and flak limits include it.
void AiPickAttackForceNear(uint32_t gathering, uint32_t target, bool armor, bool air, bool infantry,
                           int32_t threshold) {
  if (!IsMapArea(gathering) || !IsMapArea(target)) return;
  Pick p;
  p.attacker = gAreas[gathering].owner;
  p.defender = gAreas[target].owner;
  p.target = target;
  p.limitRow = gathering;
  p.armor = armor;
  p.air = air;
  p.infantry = infantry;
  // Armor joins only when its flag is set, however poor the forecast.
  p.armorWhileBehind = false;
  if (!IsPlayer(p.attacker)) return;
  p.defenders = ListDefenders(p.defender, target);
  TakenFrom taken;
  for (const uint32_t type : kNearOrder) {
    for (uint32_t unit = 1; unit < UnitLimit() && p.units.size() < kMaxPicked; ++unit) {
      const UnitRecord& u = gUnits[unit];
      if (u.type != type || u.owner != p.attacker || !IsMapArea(u.area) || Skipped(p, type)) continue;
      // Units already in the gathering area skip the spare test.
      if (u.area != gathering) {
        if (!Spare(u.area, p.attacker, type, taken)) continue;
        taken.areas.push_back(u.area);
      }
      // The count goes to the gathering area's row even for a unit from elsewhere, so the other
      // area's want stays as it was for the next spare test.
      AddAndEstimate(p, unit, gathering);
      // The caller's threshold ends the walk of a type here, in place of the near-certain win used
      // elsewhere. An undefended target gives 100, so a threshold below 100 takes at most one unit
      // of each type.
      if (p.last.win > threshold) break;
    }
  }
  // The mark needs a heavy bomber in the row and the distance of 2 at which the attacks drop
  // airborne units.
  if (air && W(gathering, UNIT_HEAVY_BOMBER) >= 1 && AreaDistance(gathering, target, AI_MODE_AIR, 1, 0) == 2) {
    W(gathering, UNIT_AIRBORNE) = 1;
  }
}

bool AiAssaultFromArea(uint32_t source, uint32_t target) {
  if (!IsMapArea(source) || !IsMapArea(target)) return false;
  const Attack at{gAreas[source].owner, gAreas[target].owner, target};
  const Opening o = Open(at.attacker, at.defender, target);
  if (o != Opening::kGo) return o == Opening::kOwned;
  // Picks with infantry allowed and the air flag off; a score of 10 is the least that goes ahead.
  if (AiPickAttackForce(source, target, false, false, true) <= 9) return false;
  const int32_t cover = SendFighters(at, {source});
  // The speed limit mirrors the pick, which without the air flag accepts tactical bombers of speed
  // 1 or less.
  if (TacticalSpeed(at.attacker) < 2 && at.AirCovered()) at.SendPicked(source, UNIT_TACTICAL_BOMBER);
  for (const uint32_t type : {UNIT_INFANTRY, UNIT_MILITIA, UNIT_ARTILLERY}) at.SendPicked(source, type);
  // About half the defender's air count, and at least one: a cover of 5 asks for 3 flak, a cover
  // of 0 for 1.
  at.Send(source, UNIT_FLAK, cover / 2 + 1);
  return at.Fight();
}

bool AiCombinedAssaultFromArea(uint32_t source, uint32_t target) {
  if (!IsMapArea(source) || !IsMapArea(target)) return false;
  const Attack at{gAreas[source].owner, gAreas[target].owner, target};
  const Opening o = Open(at.attacker, at.defender, target);
  if (o != Opening::kGo) return o == Opening::kOwned;
  // Asks for a higher score than the infantry assault, 15 against 10, and picks without infantry,
  // militia or artillery.
  if (AiPickAttackForce(source, target, true, true, false) < 15) return false;
  const int32_t cover = SendFighters(at, {source});
  const bool covered = at.Fighters(at.defender) <= at.Fighters(at.attacker);
  // Takes the faster tactical bombers, where AiAssaultFromArea takes the slow ones.
  if (TacticalSpeed(at.attacker) > 1 && covered) at.SendPicked(source, UNIT_TACTICAL_BOMBER);
  // The drop here also needs a target without flak, besides the distance and the fighter cover.
  if (at.Exactly2(source) && Count(target, at.defender, UNIT_FLAK) < 1 && at.AirCovered()) {
    AiAirborneDrop(target, source, 1);
  }
  if (at.AirCovered()) at.SendPicked(source, UNIT_HEAVY_BOMBER);
  AiLandMoveUnits(target, source, at.attacker, UNIT_ARMOR, W(source, UNIT_ARMOR));
  at.Send(source, UNIT_FLAK, cover / 2 + 1);
  return at.Fight();
}

bool AiAttackFromOneArea(uint32_t source, uint32_t target) {
  if (!IsMapArea(source) || !IsMapArea(target)) return false;
  const Attack at{gAreas[source].owner, gAreas[target].owner, target};
  const Opening o = Open(at.attacker, at.defender, target);
  if (o != Opening::kGo) return o == Opening::kOwned;
  // The full force from one area needs a score of at least 11.
  if (AiPickAttackForce(source, target, true, true, true) < 11) return false;
  const int32_t cover = SendFighters(at, {source});
  if (at.AirCovered()) at.SendPicked(source, UNIT_TACTICAL_BOMBER);
  // Stricter than fighter cover: a single defending fighter left in the target prevents the drop.
  if (at.Exactly2(source) && at.Fighters(at.defender) < 1) AiAirborneDrop(target, source, 1);
  if (at.AirCovered()) at.SendPicked(source, UNIT_HEAVY_BOMBER);
  for (const uint32_t type : {UNIT_ARMOR, UNIT_INFANTRY, UNIT_MILITIA, UNIT_ARTILLERY}) at.SendPicked(source, type);
  // Sends flak for the full cover figure, where the two assaults above ask for half of it plus
  // one.
  at.Send(source, UNIT_FLAK, cover);
  if (!at.Fight()) return false;
  ClearKeepingMilitia({source});
  return true;
}

bool AiAttackFromTwoAreas(uint32_t source1, uint32_t source2, uint32_t target) {
  return MultiAreaAttack({source1, source2}, target);
}

bool AiAttackFromThreeAreas(uint32_t source1, uint32_t source2, uint32_t source3, uint32_t target) {
  return MultiAreaAttack({source1, source2, source3}, target);
}
