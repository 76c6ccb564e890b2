/*
 * Decides, unit by unit, whether a computer player's air units attack an area, and orders the
 * attack or withdraws. One filter picks the candidates for the three strikes, and a forecast of
 * mean losses steers how far the force grows. The fleet strike and AiAirStrikeChinaFront fly each
 * unit in first and then forecast what stands in the target, while AiAirStrikeOnArea forecasts a
 * list of ids and moves nothing until the last check. The attack kind reaches the estimate through
 * the global gEstimateStrikeMode, and two more globals carry a requested kind and the factory
 * choice, so scope guards put all three back to 0.
 */
#include "ai/shared/attack/air_strikes.h"

#include <vector>

#include "ai/shared/estimate/combat_estimate.h"
#include "ai/shared/garrison/garrison_rows.h"
#include "ai/shared/moves/group_moves.h"
#include "ai/shared/strength/strength.h"
#include "ai/shared/tables/ai_tables.h"
#include "ai/shared/threat/neighbour_tests.h"
#include "ai/shared/threat/threat_measures.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_types.h"
#include "game/state/area_status.h"
#include "rules/combat/battle_driver.h"
#include "rules/economy/research.h"
#include "rules/hooks/ai_hooks.h"
#include "rules/movement/area_distance.h"
#include "rules/movement/move_check.h"
#include "rules/movement/move_execution.h"
#include "rules/turn/main_loop.h"
#include "rules/war_end/surrender.h"

namespace {

constexpr uint32_t kWaitMs = 30000;
constexpr uint32_t kListMax = 200;
constexpr uint32_t kSovietNation = 8;
constexpr int32_t kAirClass = 1;

bool Player(uint32_t p) { return p >= 1 && p < PLAYER_COUNT; }
// The order here is type, player, area, while AiUnitCountOf takes area, player, type. All are
// uint32_t, so a swapped argument compiles without complaint.
int32_t C(uint32_t type, uint32_t player, uint32_t area) { return AiUnitCountOf(area, player, type); }
// Reads slot 0 of the per-player counts, not the slot of the area's owner.
int32_t Factories(uint32_t area) { return gAreas[area].unitCount[UNIT_FACTORY][0]; }
bool Frozen(uint32_t area) { return gAreas[area].frozen != 0; }
int32_t AirDistance(uint32_t from, uint32_t to) { return AreaDistance(from, to, 1, 1, 0); }
void Wait() { WaitForAnimations(kWaitMs); }

// The forecast of the player's attack on the area, of the strike's attack
// kind; the kind is put back to a general attack on the way out.
struct StrikeEstimate {
  // Two of these must not be alive at once: the first one destroyed would set the kind back to 0
  // for the other.
  explicit StrikeEstimate(uint32_t kind) { gEstimateStrikeMode = kind; }
  ~StrikeEstimate() { gEstimateStrikeMode = 0; }
  StrikeEstimate(const StrikeEstimate&) = delete;
  StrikeEstimate& operator=(const StrikeEstimate&) = delete;

  // With a list, its ids and length go to the estimate; without one it gets a count of 0 and a
  // null pointer, which the strikes use once their units already stand in the area. A hook, when
  // set, replaces the built-in estimate. The callers here ignore the returned value and compare
  // dealt with taken.
  int32_t Run(uint32_t player, uint32_t area, uint32_t defenderArea, const std::vector<uint32_t>* list) {
    auto* estimate = gAiHooks.EstimateCombat != nullptr ? gAiHooks.EstimateCombat : EstimateCombat;
    const int32_t count = list != nullptr ? static_cast<int32_t>(list->size()) : 0;
    const uint32_t* units = list != nullptr ? list->data() : nullptr;
    dealt = 0;
    taken = 0;
    return estimate(player, area, &dealt, &taken, defenderArea, count, units, 0);
  }
  int32_t dealt = 0;  // A: the defender's mean loss
  int32_t taken = 0;  // B: the attacker's mean loss
};

// The working flags of the land-area strikes are one-shot: cleared on every
// way out of a strike.
struct StrikeFlagsReset {
  StrikeFlagsReset() = default;
  ~StrikeFlagsReset() {
    gAiStratBombing = 0;
    gAiStrikeMode = 0;
  }
  StrikeFlagsReset(const StrikeFlagsReset&) = delete;
  StrikeFlagsReset& operator=(const StrikeFlagsReset&) = delete;
};

int32_t OwnCombatUnits(uint32_t player, uint32_t area) {
  uint32_t units[kListMax];
  return static_cast<int32_t>(ListCombatUnits(static_cast<int32_t>(player), area, units, kListMax, 0));
}

// kUnit measures reach by the unit's own Speed attribute, kPlayerLevel by the player's level for
// that unit type.
enum class SpeedRule { kUnit, kPlayerLevel };
// kUnmovedOrInTarget also admits a unit that has moved but already stands in the target, since it
// needs no further move to take part.
enum class MovedRule { kUnmovedOnly, kUnmovedOrInTarget };

// The common filter of the three air strikes.
bool AirCandidate(uint32_t unit, uint32_t player, uint32_t target, SpeedRule speed, MovedRule moved) {
  const UnitRecord& u = gUnits[unit];
  if (!IsUnitType(u.type) || u.owner != player || u.takenAreaFlag != 0) return false;
  if (!IsMapArea(u.area) || Frozen(u.area) || !AiUnitMayLeave(unit)) return false;
  if (GetUnitAttribute(unit, ATTR_TYPE_OF_UNIT) != kAirClass) return false;
  const int32_t reach =
      speed == SpeedRule::kUnit ? GetUnitAttribute(unit, ATTR_SPEED) : GetUnitLevel(player, u.type, ATTR_SPEED);
  // A distance equal to the reach still passes: Speed 4 covers a target 4 areas away but not 5.
  if (AirDistance(u.area, target) > reach) return false;
  if (u.movementUsed >= 1 && (moved == MovedRule::kUnmovedOnly || u.area != target)) return false;
  return true;
}

// A heavy bomber is the lift of the airborne units beside it.
bool BomberHeldForAirborne(uint32_t unit) {
  const UnitRecord& u = gUnits[unit];
  // With 2 airborne units and 2 heavy bombers in an area both bombers stay. With 2 and 3 the
  // counts differ and the test holds none of them. The test looks at the unit's present area, so a
  // bomber already in the target is judged by the counts there.
  return u.type == UNIT_HEAVY_BOMBER && C(UNIT_AIRBORNE, u.owner, u.area) == C(UNIT_HEAVY_BOMBER, u.owner, u.area);
}

// The air move into the target, as the rules allow it.
bool AirMoveAllowed(uint32_t unit, uint32_t target, int32_t* mode) {
  *mode = static_cast<int32_t>(AI_MODE_AIR);
  // The mode goes in by pointer, and FlyInto hands MoveUnit whatever it holds after the check.
  return CanMoveUnit(unit, gUnits[unit].area, target, mode, nullptr, nullptr, AI_MOVE_FLAGS, nullptr);
}

// Flies the unit into the target; true when it stands there afterwards.
bool FlyInto(uint32_t unit, uint32_t target) {
  // A unit already in the target counts as arrived, so the caller includes it in its force without
  // a move.
  if (gUnits[unit].area == target) return true;
  int32_t mode = 0;
  if (!AirMoveAllowed(unit, target, &mode)) return false;
  // A successful move is not enough: the unit's area is read again, so a unit that ended elsewhere
  // is not counted.
  return MoveUnit(unit, gUnits[unit].area, target, static_cast<uint32_t>(mode), AI_MOVE_FLAGS, 0) &&
         gUnits[unit].area == target;
}

struct StrikeMode {
  uint32_t mode = AI_ATTACK_GENERAL;
  // Filled only when ChooseStrikeMode itself picks factories. For a kind requested through
  // gAiStrikeMode it stays 0.
  int32_t installations = 0;  // I
};

// The attack kind of a land-area strike on the owner's area.
StrikeMode ChooseStrikeMode(uint32_t area, uint32_t owner) {
  StrikeMode m;
  // A requested kind wins outright, and gAiStratBombing is left alone on this path.
  if (gAiStrikeMode > 0) {
    m.mode = gAiStrikeMode;
    return m;
  }
  const int32_t e = AiCountCombatUnits(area, owner);
  // Each combat unit weighs 2 here, and the listed types add 1 each on top. With 5 factories, one
  // artillery and an e of 1, cover is 1 + 2 = 3 and the factories are chosen; an e of 2 gives 5,
  // which is no longer below 5.
  const int32_t cover = C(UNIT_CARRIER_AIRGROUP, owner, area) + C(UNIT_TACTICAL_BOMBER, owner, area) +
                        C(UNIT_HEAVY_BOMBER, owner, area) + C(UNIT_ARTILLERY, owner, area) + 2 * e;
  if (cover < Factories(area)) {
    m.mode = AI_ATTACK_FACTORIES;
    gAiStratBombing = 1;
    m.installations =
        C(UNIT_RAIL_LINE, owner, area) + C(UNIT_FACTORY, owner, area) + C(UNIT_RESOURCE, owner, area);
  } else if (AiCountAir(area, owner) > C(UNIT_ARTILLERY, owner, area)) {
    // Needs more air units than artillery; an equal number leaves the general attack.
    m.mode = AI_ATTACK_AIR_UNITS;
  }
  return m;
}

// The value of the area's installations of the type by their damage.
int32_t IntactValue(uint32_t area, uint32_t type) {
  if (!IsMapArea(area)) return 0;
  int32_t value = 0;
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    const UnitRecord& u = gUnits[unit];
    if (u.type != type || u.area != area) continue;
    if (u.damage <= 0) {
      value += 2;
    } else if (u.damage == 1) {
      value += 1;
    }
  }
  return value;
}

// The strike of AiAirStrikeOnArea: the list is built in sweeps, the units
// move only when the strike is ordered.
class ListedStrike {
 public:
  // The estimate member sets the forecast kind as soon as the strike is built and holds it until
  // the strike is destroyed, so both sweeps and the final check are forecast for the same kind.
  ListedStrike(uint32_t area, uint32_t player, uint32_t owner, StrikeMode mode, int32_t value)
      : area_(area), player_(player), owner_(owner), m_(mode), value_(value), estimate_(mode.mode) {
    oa_ = AiCountAir(area, owner);
    flak_ = C(UNIT_FLAK, owner, area);
    // The yardstick for the list's size: the defender's air units alone when they are the goal,
    // otherwise the factories as well.
    g_ = m_.mode == AI_ATTACK_AIR_UNITS ? oa_ : Factories(area) + oa_;
    fighters_ = oa_;
    listed_.assign(UnitLimit(), 0);
  }

  void Run() {
    bool enough = Sweep(true);
    // The second sweep drops the fighters-only limit, and listed_ keeps units of the first sweep
    // from being added twice. With 3 defending air units it runs while the dealt figure is below
    // 375.
    if (!enough && m_.mode == AI_ATTACK_AIR_UNITS && estimate_.dealt < 125 * oa_) Sweep(false);
    Finish();
  }

 private:
  bool EnemyFighters() const { return C(UNIT_FIGHTER, owner_, area_) > 0; }

  // One sweep over the air candidates; true when the list is enough and the
  // final estimate follows at once.
  bool Sweep(bool first) {
    // Against defending fighters the first sweep gathers only fighters, so other types wait for
    // the second sweep.
    const bool fightersOnly = first && m_.mode == AI_ATTACK_AIR_UNITS && EnemyFighters();
    for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
      if (listed_[unit] != 0 || !AirCandidate(unit, player_, area_, SpeedRule::kPlayerLevel,
                                              MovedRule::kUnmovedOrInTarget)) {
        continue;
      }
      const uint32_t type = gUnits[unit].type;
      if (BomberHeldForAirborne(unit)) continue;
      const bool fighter = type == UNIT_FIGHTER;
      if (fightersOnly && !fighter) continue;
      // Fighters are rationed by the defender's air units. Starting from an oa_ of 2, a sweep
      // takes two freely, a third only while the last forecast deals at most twice what it takes,
      // and no fourth, because the ration is then below 0. Without defending air units no fighter
      // joins.
      if (fighter && (oa_ < 1 || fighters_ < 0 || (fighters_ == 0 && estimate_.dealt > 2 * estimate_.taken))) continue;
      // A rail strike still accepts these two types; only factories and resources exclude them.
      if ((m_.mode == AI_ATTACK_FACTORIES || m_.mode == AI_ATTACK_RESOURCES) &&
          (type == UNIT_CARRIER_AIRGROUP || type == UNIT_TACTICAL_BOMBER)) {
        continue;
      }
      int32_t mode = 0;
      if (gUnits[unit].area != area_ && !AirMoveAllowed(unit, area_, &mode)) continue;
      if (!fighter) ++q_;
      if (list_.size() < kListMax) {
        list_.push_back(unit);
        listed_[unit] = 1;
      }
      // Leaves without a forecast, because Finish makes one over the whole list before anything
      // moves.
      if (Enough()) return true;
      if (EstimateDue(first)) {
        estimate_.Run(player_, area_, area_, &list_);
        // A forecast this one-sided ends the sweep, yet it returns false, so an air-unit strike
        // may still sweep again if the dealt figure is low.
        if (estimate_.dealt > 4 * estimate_.taken) return false;
      }
      if (fighter) --fighters_;
    }
    return false;
  }

  bool Enough() const {
    // Counts units other than fighters against everything that may stop or absorb them. With 1
    // flak, 2 air units and a value of 4 the sum is 7, so the eighth such unit is enough.
    if (m_.mode == AI_ATTACK_RAIL || m_.mode == AI_ATTACK_RESOURCES) return q_ > flak_ + oa_ + value_;
    if (m_.mode == AI_ATTACK_FACTORIES) return q_ > flak_ + oa_ + m_.installations;
    // General and air-unit strikes are not ended by a count; they stop on a forecast or when the
    // candidates run out.
    return false;
  }

  bool EstimateDue(bool first) const {
    const int32_t n = static_cast<int32_t>(list_.size());
    const bool air = m_.mode == AI_ATTACK_AIR_UNITS;
    // Limits how often the estimate runs while the list grows. For a general attack on 1 factory
    // and 1 air unit g_ is 2, so it needs at least 4 listed units of which 6 or more are not
    // fighters, which makes 6 the real minimum.
    return (air && q_ >= oa_ + 1) || (first && air && n >= 2 * g_ && EnemyFighters()) ||
           (n >= 2 * g_ && q_ > 4 * oa_ + 1);
  }

  void Finish() {
    estimate_.Run(player_, area_, area_, &list_);
    const int32_t a = estimate_.dealt;
    const int32_t b = estimate_.taken;
    const bool special = m_.mode == AI_ATTACK_FACTORIES || m_.mode == AI_ATTACK_RAIL || m_.mode == AI_ATTACK_RESOURCES;
    // Installation strikes accept a worse exchange than the others. With a taken of 10 a general
    // or air-unit strike needs a dealt of at least 16, an installation strike at least 7. The
    // divisions round down, and equality gives up, so 0 against 0 gives up too.
    if ((a <= (15 * b) / 10 && !special) || a <= (6 * b) / 10) {
      GiveUp();
      return;
    }
    for (const uint32_t unit : list_) {
      const uint32_t from = gUnits[unit].area;
      // Units already in the target are passed over; the filter admits them even after a move.
      if (from != area_) MoveUnit(unit, from, area_, AI_MODE_AIR, AI_MOVE_FLAGS, 0);
    }
    AttackArea(area_, player_, gAreas[area_].owner, m_.mode);
    gAiStratBombing = 0;
    gAiStrikeMode = 0;
    Wait();
  }

  void GiveUp() {
    gAiStratBombing = 0;
    gAiStrikeMode = 0;
    // The strike itself has moved nothing at this point, since the list turns into moves only
    // after the check in Finish.
    AiTakeBackMoves(area_, player_, 1);
  }

  uint32_t area_;
  uint32_t player_;
  uint32_t owner_;
  StrikeMode m_;
  // Intact rail or resource value for a strike requested on those, otherwise 0.
  int32_t value_;
  StrikeEstimate estimate_;
  int32_t oa_ = 0;
  int32_t flak_ = 0;
  int32_t g_ = 0;
  // The fighter ration still open; it starts at oa_ and drops as fighters are listed.
  int32_t fighters_ = 0;
  // Candidates accepted so far that are not fighters.
  int32_t q_ = 0;
  std::vector<uint32_t> list_;
  // Indexed by unit id and kept across both sweeps.
  std::vector<uint8_t> listed_;
};

}  // namespace

uint32_t AiStrikeSide(uint32_t player) {
  // Callers compare two results for equality: players 3 and 5 both give 2 and so are on one side.
  // Changing a case changes which areas both land strikes refuse.
  switch (player) {
    case 1:
    case 2:
      return 1;
    case 3:
    case 4:
    case 5:
      return 2;
    case 6:
      return 3;
    default:
      return 0;
  }
}

void AiFightInArea(uint32_t area, uint32_t attacker, uint32_t defender, uint32_t kind) {
  AttackArea(area, attacker, defender, kind);
  UpdateFrozenStatus(attacker);
  UpdateFrozenStatus(defender);
}

int32_t AiIntactResourceValue(uint32_t area) { return IntactValue(area, UNIT_RESOURCE); }
int32_t AiIntactRailValue(uint32_t area) { return IntactValue(area, UNIT_RAIL_LINE); }

void AiStrikeEnemyFleet(uint32_t s, uint32_t p, uint32_t e) {
  if (!IsMapArea(s) || !Player(p) || !Player(e) || p == e) return;
  RecomputeAreaStatus(s);
  if (C(UNIT_CARRIER_FLEET, e, s) + C(UNIT_HEAVY_FLEET, e, s) + C(UNIT_LIGHT_FLEET, e, s) < 1 || Frozen(s)) return;
  Wait();
  // A cap on the force: against 3 enemy combat units the loop stops once more than 12 of the
  // player's stand in the area.
  const int32_t ownLimit = 4 * AiCountCombatUnits(s, e);
  // The fighter ration is the enemy's air units less its flak. With 3 air units and 1 flak, two
  // fighters may fly in; at 0 or below none do.
  int32_t fighters = C(UNIT_CARRIER_AIRGROUP, e, s) + C(UNIT_TACTICAL_BOMBER, e, s) + C(UNIT_HEAVY_BOMBER, e, s) +
                     C(UNIT_FIGHTER, e, s) - C(UNIT_FLAK, e, s);
  int32_t needed = OwnCombatUnits(e, s) - C(UNIT_SUPPLY, e, s);
  // Keeps the damage goal at 200 or more when supply units are all that is counted.
  if (needed < 1) needed = 1;

  // Stays in force to the end of the function, so the cost check after the loop also runs under
  // the port kind.
  StrikeEstimate estimate(AI_ATTACK_PORT);
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    if (!AirCandidate(unit, p, s, SpeedRule::kUnit, MovedRule::kUnmovedOnly)) continue;
    const bool fighter = gUnits[unit].type == UNIT_FIGHTER;
    if (fighter && fighters < 1) continue;
    if (!FlyInto(unit, s)) continue;
    // Spent only after the fighter has arrived, so a refused move does not use up the ration.
    if (fighter) --fighters;
    const int32_t n = OwnCombatUnits(p, s);
    estimate.Run(p, s, 0, nullptr);
    // With 3 units needed, the forecast must deal at least 600 and more than four times what it
    // takes.
    if ((estimate.dealt > 4 * estimate.taken && estimate.dealt >= 200 * needed) || n > ownLimit) break;
  }
  // A sea area has no owner to name: the strike is against the enemy whose
  // fleets are there.
  if (!AiStrikeTooCostly(s, p, e, 15)) {
    AttackArea(s, p, e, AI_ATTACK_PORT);
  } else {
    AiTakeBackMoves(s, p, 1);
    gAnimationCount = 0;
  }
  Wait();
}

void AiAirStrikeChinaFront(uint32_t a, uint32_t p) {
  // Clears the flags on the early returns as well, so a kind requested for a strike that is
  // refused does not leak into the next one.
  const StrikeFlagsReset reset;
  gAiStratBombing = 0;
  if (!IsMapArea(a) || !Player(p) || gAreas[a].owner == p) return;
  RecomputeAreaStatus(a);
  const uint32_t o = gAreas[a].owner;
  if (Factories(a) + AiCountCombatUnits(a, o) < 1 || AiStrikeSide(p) == AiStrikeSide(o) || Frozen(a)) return;

  const StrikeMode m = ChooseStrikeMode(a, o);
  const int32_t oa = AiCountAir(a, o);
  const int32_t flak = C(UNIT_FLAK, o, a);
  const int32_t base = Factories(a) + oa;
  const int32_t f0 = oa - flak;
  int32_t fighters = f0;
  // Both limits shrink with each fighter, so fighters bring the end of the loop nearer. With f0 at
  // 3, l2 starts at 7; after two fighters it is 3 while k is 2, and an air-unit strike then needs
  // two more units to pass it. A negative f0 makes the limits negative, and the first unit already
  // exceeds them.
  int32_t l2 = 2 * f0 + 1;
  int32_t l4 = 4 * f0 + 1;
  int32_t k = 0;
  StrikeEstimate estimate(m.mode);
  for (uint32_t unit = 1; unit < UnitLimit(); ++unit) {
    if (!AirCandidate(unit, p, a, SpeedRule::kUnit, MovedRule::kUnmovedOrInTarget) || BomberHeldForAirborne(unit)) {
      continue;
    }
    const bool fighter = gUnits[unit].type == UNIT_FIGHTER;
    if (fighter && (f0 < 1 || (fighters < 1 && estimate.dealt > 2 * estimate.taken))) continue;
    if (!FlyInto(unit, a)) continue;
    ++k;
    if (fighter) {
      --fighters;
      l2 -= 2;
      l4 -= 4;
    }
    const int32_t n = OwnCombatUnits(p, a);
    estimate.Run(p, a, 0, nullptr);
    // A good forecast alone does not end the loop; the force must also reach a size that depends
    // on the kind. For factories the flak cancels out against f0: with 2 air units and 3
    // installations, k must exceed 6. The last test serves any kind.
    if (estimate.dealt > 4 * estimate.taken) {
      if ((k > l2 && m.mode == AI_ATTACK_AIR_UNITS) ||
          (k > flak + f0 + m.installations + 1 && m.mode == AI_ATTACK_FACTORIES) || (n > 2 * base && k > l4)) {
        break;
      }
    }
  }
  // The force must also outnumber the flak: 1 flak asks for at least 4 units, none asks for 2.
  // Smaller forces go back even when the forecast is good.
  if (!AiStrikeTooCostly(a, p, o, 18) && k >= 2 * flak + 2) {
    AttackArea(a, p, gAreas[a].owner, m.mode);
  } else {
    AiTakeBackMoves(a, p, 1);
    gAnimationCount = 0;
  }
  gAiStratBombing = 0;
  gAiStrikeMode = 0;
  Wait();
}

void AiAirStrikeOnArea(uint32_t a, uint32_t p) {
  const StrikeFlagsReset reset;
  gAiStratBombing = 0;
  if (!IsMapArea(a) || !Player(p) || gAreas[a].owner == p) return;
  RecomputeAreaStatus(a);
  const uint32_t o = gAreas[a].owner;
  if (Factories(a) + AiCountCombatUnits(a, o) < 1) return;
  if (AiStrikeSide(p) == AiStrikeSide(o) && gNations[kSovietNation].atWar[p] == 0) return;
  if (Frozen(a)) return;
  // Placed after the refusals, so a strike that is turned down does not wait.
  Wait();

  StrikeMode m;
  int32_t value = 0;
  if (gAiStrikeMode > 0) {
    m.mode = gAiStrikeMode;
    // Damage already done lowers the number of units the sweep asks for: two undamaged rail lines
    // count 4, but 2 once each is damaged once.
    if (m.mode == AI_ATTACK_RAIL) value = AiIntactRailValue(a);
    if (m.mode == AI_ATTACK_RESOURCES) value = AiIntactResourceValue(a);
  } else {
    m = ChooseStrikeMode(a, o);
  }
  ListedStrike strike(a, p, o, m, value);
  strike.Run();
}
