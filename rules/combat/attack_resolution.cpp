/*
 * Resolves one combatant's attack on another: attack value, defence, dice and modifiers give a
 * total, which becomes suppression hits and pending damage on the target's Combatant.
 * ResolveAttackOnTarget runs this from the unit records and notes each term in the event being
 * assembled. A simulated battle can instead go through ResolveProfiledAttack, which takes the same
 * terms from a CombatProfile snapshot and cached PairTerms. A rule changed in one path has to be
 * changed in the other, with the random draws kept in the same order. Profiles are read first,
 * then KeepPairTerms runs, then the attacks.
 */
#include "rules/combat/attack_resolution.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "game/state/supply.h"
#include "rules/combat/battle_object.h"
#include "rules/economy/research.h"
#include "rules/movement/combat_support.h"
#include "rules/politics/war_readiness.h"

namespace {

// Stands in for a zero threshold rule. It is a percentage of durability: with durability 2 the
// threshold is 500 * 2 / 100 = 10 suppression.
constexpr int32_t kSuppressionThresholdDefault = 500;

// Modifier words of the record being assembled.
int32_t& Field(CombatModifierWord word) { return AssemblingEvent().modifiers[word]; }

// A unit number out of range reads slot 0 instead of memory beyond the array; the two accessors
// below do the same.
const UnitRecord& Unit(uint32_t unit) { return gUnits[unit < UNIT_SLOTS ? unit : 0]; }
UnitRecord& MutableUnit(uint32_t unit) { return gUnits[unit < UNIT_SLOTS ? unit : 0]; }
const AreaRecord& Area(uint32_t area) { return gAreas[area < AREA_SLOTS ? area : 0]; }

int32_t Attr(uint32_t unit, uint32_t attribute) { return BattleUnitAttribute(unit, attribute); }

// A simulated battle records nothing: what only its records show is left out.
bool Recording() { return gCurrentBattle == nullptr || gCurrentBattle->simulated == 0; }
int32_t UnitClass(uint32_t unit) { return Attr(unit, ATTR_CLASS); }

int32_t Stage() { return gCurrentBattle != nullptr ? gCurrentBattle->stage : 0; }

int32_t Sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

bool IsRoughLand(uint32_t area) { return Area(area).kind == 4 || Area(area).kind == 5; }

// The fort of the area counts for its owner (no NO_FORT pair names it first
// with its other area held by someone else).
bool FortCounts(uint32_t area) {
  // The table is read one way. An entry {12, 30} cancels the fort of area 12 while area 30 has
  // another owner, but says nothing about a fort in area 30. One failing entry is enough to
  // cancel.
  const AreaRecord& a = Area(area);
  if (a.fort == 0) return false;
  const uint32_t n = std::min<uint32_t>(gNoFortTable.count, 8);
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t first = gNoFortTable.entries[i][0];
    const int32_t other = gNoFortTable.entries[i][1];
    if (first != static_cast<int32_t>(area) || other < 1 || other >= static_cast<int32_t>(AREA_SLOTS)) continue;
    if (gAreas[other].owner != a.owner) return false;
  }
  return true;
}

// A unit counts as unsupplied when its supply state is 0, it is neither of the two exempt fleet
// types, and supply is not waived. The waiver does not help UNIT_AIRBORNE, which is judged by its
// supply state even then.
bool Unsupplied(uint32_t unit, int32_t supplyWaived) {
  const uint32_t type = Unit(unit).type;
  if (UnitSupplyState(unit) != 0) return false;
  if (type == UNIT_TRANSPORT_FLEET || type == UNIT_SUBMARINE_FLEET) return false;
  return supplyWaived == 0 || type == UNIT_AIRBORNE;
}

// Stage 8: the firer draws on its supply (in supply, or a supply unit of its
// owner in its area or a neighbour).
bool FirerHasSupply(uint32_t unit) {
  if (UnitSupplyState(unit) > 0) return true;
  const UnitRecord& u = Unit(unit);
  if (u.area == 0 || u.area >= AREA_SLOTS) return false;
  if (CountUnits(static_cast<int32_t>(u.owner), u.area, UNIT_SUPPLY) > 0) return true;
  for (uint32_t k = 0; k < AREA_NEIGHBOURS; ++k) {
    const int32_t n = gAreas[u.area].neighbours[k];
    // The neighbour list is packed from the front, so the first entry that is not positive ends
    // it.
    if (n <= 0) break;
    if (CountUnits(static_cast<int32_t>(u.owner), static_cast<uint32_t>(n), UNIT_SUPPLY) > 0) return true;
  }
  return false;
}

// Changes the unit's lasting record, so callers must keep it to real battles. Experience stops at
// 2, and a unit already there makes no draw, which means the use of gRandom depends on the unit's
// state.
void Promote(uint32_t unit) {
  UnitRecord& f = MutableUnit(unit);
  if (f.experience >= 2) return;
  if (RandomFromOne(gRandom, 100) <= 15) {
    ++f.experience;
    Field(CM_PROMOTION) = f.experience;
  }
}

// The divisor of indirect fire. The rule's missing values are filled in;
// a real battle writes them back into the rule.
[[gnu::always_inline]] inline int32_t IndirectDivisor(int32_t defence, bool real, MersenneTwister& random) {
  int32_t rule[4] = {gBombardSuppressionRule[0], gBombardSuppressionRule[1], gBombardSuppressionRule[2],
                     gBombardSuppressionRule[3]};
  // With the last three words zero the rule falls back to a single draw: {0, 0, 0, 0} becomes
  // {100, 0, 1, 0}, one draw bounded by the full defence.
  if (rule[1] == 0 && rule[2] == 0 && rule[3] == 0) {
    if (rule[0] == 0) rule[0] = 100;
    rule[2] = 1;
  }
  if (rule[0] != 0 && rule[2] < 1) rule[2] = 1;
  // Only the local copy is completed for a simulation, so simulated battles leave the shared rule
  // as they found it.
  if (real) std::memcpy(gBombardSuppressionRule, rule, sizeof rule);
  if (rule[0] != 0) {
    // The draws are averaged and a fixed share of the defence is added. With rule {100, 50, 2, 0}
    // and defence 4, draws of 3 and 2 give 5 / 2 = 2, plus 50 * 4 / 100 = 2, so the divisor is 4.
    // The floor of 1 keeps it usable as a divisor.
    int64_t sum = 0;
    for (int32_t i = 0; i < rule[2]; ++i) sum += RandomFromOne(random, rule[0] * defence / 100);
    int64_t divisor = sum / rule[2] + static_cast<int64_t>(rule[1]) * defence / 100;
    return divisor < 1 ? 1 : static_cast<int32_t>(std::min<int64_t>(divisor, INT32_MAX));
  }
  // Without a percentage the draws are summed, not averaged, and the defence plays no part. The
  // result can be zero or negative; both callers then take the total undivided as hits.
  int64_t sum = 0;
  for (int32_t i = 0; i < rule[2]; ++i) sum += RandomFromOne(random, rule[3]);
  return static_cast<int32_t>(std::clamp<int64_t>(sum + rule[1], INT32_MIN, INT32_MAX));
}

void CountFactoryHit(uint32_t area) {
  const AreaRecord& a = Area(area);
  if (a.owner < PLAYER_COUNT) ++gFactoryHitsByPlayer[a.owner];
  // The nation's count is kept only while its controller also owns the area, and it stops at 255
  // instead of wrapping. The player's count above has neither condition.
  if (a.nation < NATION_SLOTS && gFactoryHitsByNation[a.nation] < 255 && gNations[a.nation].controller == a.owner) {
    ++gFactoryHitsByNation[a.nation];
  }
}

void AtomicHit(uint32_t firer, uint32_t area) {
  AreaRecord& a = gAreas[area < AREA_SLOTS ? area : 0];
  const uint32_t o = a.owner;
  // The surrender flag is decided before the population drops, because it needs a population above
  // 0. An area with population 1 therefore still sets the flag on the hit that empties it.
  if (o < PLAYER_COUNT) {
    const uint32_t s = gAtomicSurrenderTable[0][o];
    if (s != 0 && a.nation == gPlayerList[o] && s == Unit(firer).owner && a.population > 0) gAtomicSurrender[o] = 1;
  }
  if (a.population > 0) --a.population;
  if (a.popPool > 0) --a.popPool;
}

}  // namespace

// Durability is used as a divisor for hits and for the air bombardment defence, so it is held to
// at least 1.
int32_t CombatDurability(uint32_t unit) { return std::max(1, Attr(unit, ATTR_DURABILITY)); }

// Targets of class 1 or 2 can be hit indirectly: both by class 3, class 1 by class 2, and class 2
// by class 1 or by artillery of whatever class. IndirectAgainst encodes the same table for the
// profiles, so the two must stay in step.
bool IsIndirectAttack(uint32_t firer, uint32_t target) {
  const int32_t tc = UnitClass(target);
  if (tc != 1 && tc != 2) return false;
  const int32_t fc = UnitClass(firer);
  if (fc == 3) return true;
  if (Unit(firer).type == UNIT_ARTILLERY && tc == 2) return true;
  if (fc == 2 && tc == 1) return true;
  return fc == 1 && tc == 2;
}

bool IsAtBase(uint32_t unit) {
  const UnitRecord& u = Unit(unit);
  uint32_t base = u.baseArea;
  const uint32_t fleet = CarrierFleetOf(unit);
  // A unit that CarrierFleetOf ties to a fleet has its base wherever the fleet is now, not at its
  // recorded base area.
  if (fleet != 0) base = UnitArea(fleet);
  if (u.area == base) return true;
  // A unit one step out can still count as at base, provided its last step started there. With no
  // steps recorded this test is passed over and the checks below decide.
  if (u.moveSteps > 0 && u.moveSteps <= UNIT_MAX_MOVE_STEPS && u.stepFrom[u.moveSteps - 1] != base) return false;
  if (base == 0 || base >= AREA_SLOTS) return true;
  const int32_t k = NeighbourIndex(u.area, base, false);
  return !(k >= 0 && gAreas[base].sideKinds[k] == 8);
}

bool IsAirAtMaxRange(uint32_t unit) {
  if (unit == 0 || Attr(unit, ATTR_TYPE_OF_UNIT) != 1) return false;
  // All of the unit's movement must be used: with speed 4, having used 3 is not yet maximum range.
  if (static_cast<int64_t>(Unit(unit).movementUsed) < Attr(unit, ATTR_SPEED)) return false;
  return !IsAtBase(unit);
}

// Starts from the battle's attribute value and applies armour, landing and target-type terms,
// never going below 0 outside a kamikaze battle. An attribute of 5 against armour 2, fired by a
// sea-lifted unit with four steps, gives 5 - 2 - 2 = 1. The result is both the number of dice and
// the limit on the modifiers in CombatModifiers.
int32_t AttackValue(uint32_t firer, uint32_t target, uint32_t attribute, uint32_t area) {
  (void)area;
  const UnitRecord& f = Unit(firer);
  // A kamikaze attack takes its value straight from the type table; armour, landing and
  // target-type terms are all skipped.
  if (gCurrentBattle != nullptr && gCurrentBattle->kamikaze != 0) {
    return f.type < UNIT_TYPE_SLOTS ? gKamikazeByType[f.type] : 0;
  }
  int32_t v = Attr(firer, attribute);
  // Notes how far the battle's value differs from what GetUnitAttribute reports. It is for the
  // record alone and does not change v.
  if (Recording()) Field(CM_CAPABILITY_DICE) = v - GetUnitAttribute(firer, attribute, true);
  const bool airTarget = BattleCombatClass(target) == COMBAT_CLASS_AIR;
  if (Stage() == COMBAT_STAGE_BOMBARDMENT && f.type == UNIT_FIGHTER && airTarget) v += 1;
  // Armour is left out for torpedoes, for air targets in the bombardment stage and when there is
  // no current battle.
  if (gCurrentBattle != nullptr && attribute != ATTR_TORPEDO_ATTACK &&
      !(airTarget && Stage() == COMBAT_STAGE_BOMBARDMENT)) {
    const int32_t armor = Attr(target, ATTR_ARMOR);
    v -= armor;
    Field(CM_TARGET_ARMOR) = -armor;
  }
  if (f.seaLifted != 0 && f.moveSteps > 2) {
    const int32_t amphib = 2 - static_cast<int32_t>(f.moveSteps);
    v += amphib;
    Field(CM_AMPHIBIOUS_ATTACK) = amphib;
  }
  const uint32_t tt = Unit(target).type;
  const bool bomber = f.type == UNIT_CARRIER_AIRGROUP || f.type == UNIT_TACTICAL_BOMBER;
  if (tt == UNIT_RAIL_LINE && bomber) {
    Field(CM_RAIL_TARGET) = -1;
    return std::max(v - 1, 0);
  }
  const bool strikeAircraft = bomber || f.type == UNIT_FIGHTER;
  if (tt == UNIT_FACTORY && strikeAircraft) {
    Field(CM_FACTORY_TARGET) = -3;
    return std::max(v - 3, 0);
  }
  if (tt == UNIT_RESOURCE && strikeAircraft) {
    v -= 3;
    Field(CM_RESOURCE_TARGET) = -3;
  }
  return std::max(v, 0);
}

namespace {

// The defence with the firer's damage and the attack kind as the battle
// sees them.
int32_t DefenceValueIn(uint32_t target, uint32_t firer, int32_t supplyWaived, int32_t firerHurt, uint32_t firstFirer,
                       uint32_t area, int32_t firerDamage, uint32_t kind) {
  const UnitRecord& t = Unit(target);
  const UnitRecord& f = Unit(firer);
  if (area == 0) area = t.area;
  const AreaRecord& a = Area(area);
  const bool bombardment = Stage() == COMBAT_STAGE_BOMBARDMENT;
  const bool airFirer = BattleCombatClass(firer) == COMBAT_CLASS_AIR;
  const bool airTarget = BattleCombatClass(target) == COMBAT_CLASS_AIR;
  // Here the defence depends on durability alone: 15 / 4 = 3 for durability 4. Returning early
  // leaves out winter, surprise, supply and damage terms; FindPairTerms marks the same case as
  // fixedDefence.
  if (bombardment && airTarget && t.type != UNIT_FIGHTER && airFirer) {
    return std::max(1, 15 / CombatDurability(target));
  }
  int32_t e = Attr(target, ATTR_EVASION);
  if (Recording()) Field(CM_CAPABILITY_EVASION) = e - GetUnitAttribute(target, ATTR_EVASION, true);
  // A fighter under air bombardment defends with its plain evasion, again without the situational
  // terms below.
  if (bombardment && t.type == UNIT_FIGHTER && airFirer) return std::max(1, e);

  if (gMonth == 1) {
    // Keeps the two winter rules from adding up. When PLAYER_GER fires into a qualifying area
    // owned by PLAYER_SOV, the target gains 2, recorded as 1 in each winter word, and the ordinary
    // owner's bonus of 1 is not added on top.
    bool applied = false;
    if (gWinter != 0 && gYear == gWinter && (a.kind == 3 || a.kind == 4) && a.nation == 8) {
      if (t.owner == PLAYER_GER) {
        e -= 1;
        Field(CM_FIRST_WINTER) = -1;
        applied = true;
      } else if (f.owner == PLAYER_GER) {
        if (a.owner == PLAYER_SOV) {
          e += 2;
          Field(CM_FIRST_WINTER) = 1;
        } else {
          e += 1;
        }
        Field(CM_WINTER) = 1;
        applied = true;
      }
    }
    if (!applied && t.owner == a.owner && (a.kind == 3 || a.kind == 4)) {
      e += 1;
      Field(CM_WINTER) = 1;
    }
  }
  // The target's surprise comes first: if both sides are surprised, only the loss of 1 applies.
  if (t.surprised != 0) {
    e -= 1;
    Field(CM_SURPRISE) = -1;
  } else if (f.surprised != 0) {
    e += 1;
    Field(CM_SURPRISE) = 1;
  }
  if (t.seaLifted != 0) {
    e -= 1;
    Field(CM_AMPHIB) = -1;
  }
  const int32_t targetClass = UnitClass(target);
  if (gOpportunityFire == 0 && targetClass != 2 && targetClass != 5) {
    // A target already engaged by somebody else is easier to hit. Both the unit record and the
    // battle's own first firer are consulted, and repeated fire by the same unit earns nothing:
    // with hitValue 17, unit 23 gets the -1 but unit 17 does not.
    if ((t.hitValue != 0 && t.hitValue != firer) || (firstFirer != 0 && firstFirer != firer)) {
      e -= 1;
      Field(CM_FIRED_AT) = -1;
    }
  }
  if (targetClass != 5 && Unsupplied(target, supplyWaived)) {
    e -= 1;
    Field(CM_TARGET_UNSUPPLIED) = -1;
  }
  // A higher defence is worse for the firer, so the firer's own troubles, here and in the damage
  // terms below, are added to the target's value.
  if (firer != 0 && Unsupplied(firer, supplyWaived)) {
    e += 1;
    Field(CM_FIRER_UNSUPPLIED) = 1;
  }
  // firerDamage is in whole points while firerHurt is in hundredths. A fresh hit of 100 therefore
  // counts a firer of capacity 1 as destroyed (+2), but one of capacity 2 as merely damaged (+1).
  const int32_t capacity = DamageCapacity(firer);
  if (firerDamage < capacity) {
    if (firerHurt >= capacity * 100) {
      e += 2;
      Field(CM_FIRER_DESTROYED) = 2;
    } else if (firerDamage > 0 || firerHurt >= 100) {
      e += 1;
      Field(CM_FIRER_DAMAGED) = 1;
    }
  } else {
    e += 2;
    Field(CM_FIRER_DESTROYED) = 2;
  }
  if (a.fort > 0 && t.owner == a.owner && kind == ATTACK_GENERAL) {
    if (FortCounts(area)) {
      e += 1;
      Field(CM_TARGET_FORTIFICATION) = 1;
    } else {
      Field(CM_TARGET_FORTIFICATION) = 0;
    }
  }
  // Direct fire divides by this value, so it must not fall below 1.
  return std::max(e, 1);
}

}  // namespace

// Uses the damage in the firer's unit record and the global attack kind. ResolveAttackOnTarget
// calls DefenceValueIn directly because it needs the damage the battle has tracked, and for a
// simulation the battle's own attack kind.
int32_t DefenceValue(uint32_t target, uint32_t firer, int32_t supplyWaived, int32_t firerHurt, uint32_t firstFirer,
                     uint32_t area) {
  return DefenceValueIn(target, firer, supplyWaived, firerHurt, firstFirer, area, Unit(firer).damage, gAttackKind);
}

// Adds up the modifiers in two groups: those before the limit cannot exceed the attack value,
// those after it can. It also has side effects: it draws random numbers, spends spare flak and
// counts the attack, so it must be called exactly once per attack.
int32_t CombatModifiers(int32_t a, uint32_t firer, uint32_t target, int32_t d, int32_t* attackerSpareFlak,
                        int32_t* defenderSpareFlak, uint32_t area, int32_t fs, int32_t ts, bool indirect,
                        bool airVsAir, int32_t opportunityPenalty) {
  const UnitRecord& f = Unit(firer);
  const UnitRecord& t = Unit(target);
  if (area == 0) area = f.area;
  const AreaRecord& ar = Area(area);
  const bool land = ar.kind != AREA_KIND_SEA;
  MersenneTwister& random = BattleRandom();
  const uint32_t battleArea = gCurrentBattle != nullptr ? gCurrentBattle->battleArea : area;
  const uint32_t battleAreaOwner = Area(battleArea).owner;
  int32_t m = 0;
  // A surprised target skips everything down to the suppression terms, including the security and
  // sigint draws and the spending of flak. Suppression and the critical hit still apply.
  if (t.surprised == 0) {
    if (firer > 0) {
      const int32_t h = PlayerOptionWord(f.owner, OPTION_ATTACK_HELP) - PlayerOptionWord(t.owner, OPTION_ATTACK_HELP);
      // The full difference counts only against a sturdy target. With a difference of 3 and
      // durability 3, a defence of 4 gives 12 and so a help of 1, while a defence of 5 gives 15
      // and the whole 3.
      const int32_t help = static_cast<int64_t>(CombatDurability(target)) * d > 12 ? h : Sign(h);
      m += help;
      Field(CM_COMBAT_HELP) = help;

      m += static_cast<int32_t>(t.exposureTotal) - static_cast<int32_t>(f.exposureTotal);
      Field(CM_FIRER_HOSTILE_AREAS) = -static_cast<int32_t>(f.exposureTotal);
      Field(CM_TARGET_HOSTILE_AREAS) = static_cast<int32_t>(t.exposureTotal);

      const bool landFirerAbroad = UnitClass(firer) == 2 && ar.owner != f.owner;
      const bool landTarget = BattleCombatClass(target) == COMBAT_CLASS_LAND;
      if (landFirerAbroad && landTarget && BattleAreaHasWorkingRail(area)) {
        m -= 2;
        Field(CM_DEFENDER_HAS_RAIL) = -2;
      }
      if (airVsAir && ar.owner == t.owner && land) {
        m -= 1;
        Field(CM_DEFENDING_AIR) = -1;
      }
      if (landFirerAbroad && landTarget && gCombinedArmsBonus != 0) {
        m += 3;
        Field(CM_COMBINED_ARMS) = 3;
      }
      if (IsRoughLand(area) && ar.owner != f.owner && UnitClass(target) == 2) {
        m -= 1;
        Field(CM_TARGET_ROUGH) = -1;
      }
      // Both calls are made before comparing, security first, and ResolveProfiledAttack repeats
      // that order. A tie gives no bonus.
      const int32_t s = RandomBelow(random, t.owner < PLAYER_COUNT ? static_cast<int32_t>(gSecurity[t.owner]) : 0);
      const int32_t g = RandomBelow(random, f.owner < PLAYER_COUNT ? static_cast<int32_t>(gSigint[f.owner]) : 0);
      if (g > s) {
        m += 1;
        Field(CM_SIGINT) = 1;
      }
      m += 2 * f.experience;
      Field(CM_FIRER_EXPERIENCE_BONUS) = 2 * f.experience;
      m -= 2 * t.experience;
      Field(CM_TARGET_EXPERIENCE_BONUS) = -2 * t.experience;
      if (f.type == UNIT_FLAK && UnitClass(target) == 1) {
        int32_t support = 0;
        // Spare flak is a pool for the battle: each use takes one away for later attacks. Which
        // pool pays depends on whether the firing flak's owner also owns the battle area.
        if (attackerSpareFlak != nullptr && *attackerSpareFlak > 0 && f.owner != battleAreaOwner) {
          --*attackerSpareFlak;
          support += 2;
        }
        if (defenderSpareFlak != nullptr && *defenderSpareFlak > 0 && f.owner == battleAreaOwner) {
          --*defenderSpareFlak;
          support += 2;
        }
        if (support != 0) {
          m += support;
          Field(CM_AA_SUPPORT) = support;
        }
      }
      // Modifiers may not outweigh the dice. With a = 4, a sum of 7 is cut to 4 and -3 is recorded
      // as the adjustment; with a = 0 nothing of this group is left. Terms added below this point
      // are outside the limit.
      if (std::abs(m) > a) {
        const int32_t limited = m > 0 ? a : -a;
        Field(CM_LIMIT_ADJUSTMENT) = limited - m;
        m = limited;
      }
    }
    if (opportunityPenalty != 0) {
      m += opportunityPenalty;
      Field(CM_OPPORTUNITY_ENEMY_UNITS) = opportunityPenalty;
    }
    const uint32_t attacker = gCurrentBattle != nullptr ? gCurrentBattle->attacker : 0;
    if (t.type == UNIT_SUBMARINE_FLEET && t.owner != attacker && gOpportunityFire == 0) {
      const int32_t n = CountUnits(static_cast<int32_t>(t.owner), area, UNIT_SUBMARINE_FLEET);
      // Small groups of defending submarines are harder to hit: two in the area give 2 - 4 = -2,
      // and four or more give no change.
      if (n < 4) {
        m += n - 4;
        Field(CM_DEFENDING_SUBMARINE) = n - 4;
      }
    }
    // Fleets firing in a land area pay a penalty unless their owner has at least one unit of the
    // listed ground types there.
    if (land && (f.type == UNIT_HEAVY_FLEET || f.type == UNIT_LIGHT_FLEET)) {
      static constexpr uint32_t kGround[] = {UNIT_INFANTRY, UNIT_MILITIA, UNIT_ARMOR, UNIT_AIRBORNE, UNIT_ARTILLERY,
                                             UNIT_FLAK};
      bool ground = false;
      for (uint32_t type : kGround) ground = ground || CountUnits(static_cast<int32_t>(f.owner), area, type) > 0;
      if (!ground) {
        m -= gBombardSuppressionRule[6];
        Field(CM_SHORE_BOMBARDMENT) = -gBombardSuppressionRule[6];
      }
    }
    if (IsAirAtMaxRange(firer)) {
      m -= gCombatRules[0];
      Field(CM_FIRER_MAX_RANGE) = -gCombatRules[0];
    }
    if (IsAirAtMaxRange(target)) {
      m += gCombatRules[1];
      Field(CM_TARGET_MAX_RANGE) = gCombatRules[1];
    }
    const uint32_t nation = f.nation < NATION_SLOTS ? f.nation : 0;
    // Every firer that is not naval gets one of these two terms, a bonus or a penalty, by the
    // entry for its nation.
    if (BattleCombatClass(firer) != COMBAT_CLASS_NAVAL) {
      if (gCombinedArmsNation[nation] != 0) {
        m += gCombatRules[4];
        Field(CM_NEAR_HOME) = gCombatRules[4];
      } else {
        m -= gCombatRules[5];
        Field(CM_FAR_FROM_HOME) = -gCombatRules[5];
      }
    }
    if ((f.type == UNIT_ARTILLERY || f.type == UNIT_FLAK) && UnitClass(target) == 2 &&
        gCombinedArmsInfantry[nation] == 0) {
      m -= gCombatRules[6];
      Field(CM_UNSUPPORTED_ARTILLERY) = -gCombatRules[6];
    }
  }
  // The firer's own suppression costs a random amount, while the target's gives a fixed third: 7
  // points add 2. Indirect fire gets the target's share only when word 5 of the rule is set.
  const int32_t firerSuppression = RandomFromOne(random, fs);
  m -= firerSuppression;
  Field(CM_FIRER_SUPPRESSION) = -firerSuppression;
  if ((!indirect || gBombardSuppressionRule[5] != 0) && ts > 2) {
    m += ts / 3;
    Field(CM_TARGET_SUPPRESSION) = ts / 3;
  }
  if (gCurrentBattle != nullptr) ++gCurrentBattle->attacksResolved;
  if (RandomFromOne(random, 100) <= gCriticalHitRate) {
    // Enough to win about one point of damage by itself. Durability 2 and evasion 5 add 10;
    // against a defence of 5 that is 2 hits, and 2 / 2 is one point.
    const int32_t hit = GetUnitLevel(t.owner, t.type, ATTR_DURABILITY) * GetUnitLevel(t.owner, t.type, ATTR_EVASION);
    m += hit;
    Field(CM_AUTOMATIC_HIT) = hit;
  }
  if (indirect) {
    // Indirect fire also weighs the defence, then doubles the sum. With m = 3, evasion 5, d = 4
    // and rule words 2 and 1, x is 2, y is 4 and the result is 2 * (3 + 2 - 4) = 2.
    // CM_INDIRECT_DOUBLE holds the half that doubling adds, so the recorded words still add up to
    // the returned value.
    const int32_t x = (Attr(target, ATTR_EVASION) - d) * gBombardSuppressionRule[7];
    Field(CM_SUPPRESSION_EVASION_ADJUST) = x;
    const int32_t y = gBombardSuppressionRule[8] * d;
    Field(CM_SUPPRESSION_EVASION_VALUE) = -y;
    Field(CM_INDIRECT_DOUBLE) = m + x - y;
    return 2 * (m + x - y);
  }
  return m;
}

namespace {

// --- the profiled path of a simulated battle ---------------------------------
// The same formulas as AttackValue, DefenceValueIn and CombatModifiers with
// what they read of the units taken from the units' profiles; the same draws
// in the same order. Nothing is recorded.

int32_t ProfiledAttackValue(const BattleObject& b, const CombatProfile& f, const CombatProfile& t,
                            uint32_t attribute) {
  if (b.kamikaze != 0) return f.type < UNIT_TYPE_SLOTS ? gKamikazeByType[f.type] : 0;
  int32_t v = f.attributes[attribute];
  const bool airTarget = t.combatClass == COMBAT_CLASS_AIR;
  const bool bombardment = b.stage == COMBAT_STAGE_BOMBARDMENT;
  if (bombardment && f.type == UNIT_FIGHTER && airTarget) v += 1;
  if (attribute != ATTR_TORPEDO_ATTACK && !(airTarget && bombardment)) v -= t.attributes[ATTR_ARMOR];
  v += f.amphibiousAttack;
  const bool bomber = f.type == UNIT_CARRIER_AIRGROUP || f.type == UNIT_TACTICAL_BOMBER;
  if (t.type == UNIT_RAIL_LINE && bomber) return std::max(v - 1, 0);
  const bool strikeAircraft = bomber || f.type == UNIT_FIGHTER;
  if (t.type == UNIT_FACTORY && strikeAircraft) return std::max(v - 3, 0);
  if (t.type == UNIT_RESOURCE && strikeAircraft) v -= 3;
  return std::max(v, 0);
}

// The winter's change to the target's evasion in the area.
int32_t WinterEvasion(const AreaRecord& a, uint32_t targetOwner, uint32_t firerOwner) {
  // Mirrors the winter block of DefenceValueIn as one number. The first matching case returns,
  // which does the work of its `applied` flag.
  if (gMonth != 1) return 0;
  if (gWinter != 0 && gYear == gWinter && (a.kind == 3 || a.kind == 4) && a.nation == 8) {
    if (targetOwner == PLAYER_GER) return -1;
    if (firerOwner == PLAYER_GER) return a.owner == PLAYER_SOV ? 2 : 1;
  }
  return targetOwner == a.owner && (a.kind == 3 || a.kind == 4) ? 1 : 0;
}

// IsIndirectAttack of the profiles.
bool ProfiledIndirect(const CombatProfile& f, const CombatProfile& t) {
  return t.unitClass >= 1 && t.unitClass <= 2 && ((f.indirectAgainst >> t.unitClass) & 1u) != 0;
}

// Bit n is set when targets of class n are hit indirectly, so class 1 is value 2 and class 2 is
// value 4. A class 3 firer gets 6, both bits.
uint8_t IndirectAgainst(const CombatProfile& f) {
  const bool atAir = f.unitClass == 3 || f.unitClass == 2;
  const bool atLand = f.unitClass == 3 || f.type == UNIT_ARTILLERY || f.unitClass == 1;
  return static_cast<uint8_t>((atAir ? 2u : 0u) | (atLand ? 4u : 0u));
}

}  // namespace

namespace {

// What the profiled formulas find the same in every attack of one firer at
// one target with one attribute in one kind of stage (air against air, air
// bombardment, any other): the attack value, the defence before the terms of
// who fired at the target and of the firer's damage (or the whole defence of
// an air bombardment of air units), and the modifiers before and after the
// limit less the draws, the help (which depends on the defence) and the
// spare flak.
struct PairTerms {
  uint64_t stamp = 0;  // the battle's pairTermsSerial while valid
  uint32_t attribute = 0;
  int32_t attack = 0;
  int32_t defence = 0;
  int32_t modifiers = 0;
  int32_t afterLimit = 0;
  // The help of the firer's owner: the whole difference against a defence
  // above helpFrom (Durability x defence above 12), else its sign.
  int32_t help = 0;
  int32_t helpSign = 0;
  int32_t helpFrom = 0;
  bool attacks = false;       // the firer has the attribute
  bool fixedDefence = false;  // defence is the whole defence
  bool indirect = false;
  bool flakAtAir = false;
};

// Holds only terms that stay the same for the whole battle, because KnownPairTerms reuses the
// answer. Anything that moves between attacks, such as suppression, damage, earlier fire or spare
// flak, belongs in ResolveProfiledAttack; put here, it would go stale.
PairTerms FindPairTerms(const BattleObject& b, const CombatProfile& f, const CombatProfile& t, uint32_t attribute,
                        uint32_t firer) {
  PairTerms p;
  if (f.attributes[attribute] < 1) return p;
  p.attacks = true;
  p.attack = ProfiledAttackValue(b, f, t, attribute);
  // A submarine with its torpedoes used up rolls no dice, but `attacks` stays true. The attack
  // goes on and makes its remaining draws, as it does in ResolveAttackOnTarget.
  if (f.type == UNIT_SUBMARINE_FLEET && attribute == ATTR_TORPEDO_ATTACK &&
      static_cast<int64_t>(f.torpedoes) >= f.attributes[ATTR_TORPEDO_ATTACK]) {
    p.attack = 0;
  }
  // DefenceValueIn: the target's own terms are in t.evasion.
  const bool bombardment = b.stage == COMBAT_STAGE_BOMBARDMENT;
  const bool airFirer = f.combatClass == COMBAT_CLASS_AIR;
  if (bombardment && t.combatClass == COMBAT_CLASS_AIR && t.type != UNIT_FIGHTER && airFirer) {
    p.fixedDefence = true;
    p.defence = std::max(1, 15 / t.durability);
  } else if (bombardment && t.type == UNIT_FIGHTER && airFirer) {
    p.fixedDefence = true;
    p.defence = std::max(1, t.attributes[ATTR_EVASION]);
  } else {
    int32_t e = t.evasion + WinterEvasion(Area(b.battleArea), t.owner, f.owner);
    if (!t.surprised && f.surprised) e += 1;
    if (firer != 0 && f.unsupplied) e += 1;
    // Left without the floor of 1 because more terms follow. A value of 0 with a damaged firer
    // must end as 1; raising it to 1 here would make it 2.
    p.defence = e;
  }
  p.indirect = b.kamikaze == 0 && ProfiledIndirect(f, t);
  // CombatModifiers before and after the limit.
  int32_t m = t.exposure - f.exposure;
  if (t.combatClass == COMBAT_CLASS_LAND) m += f.againstLand;
  if (b.stage == COMBAT_STAGE_AIR) m += t.defendingAir;
  if (t.unitClass == 2) m += f.againstClassTwo;
  m += 2 * f.experience;
  m -= 2 * t.experience;
  p.modifiers = m;
  p.help = f.attackHelp - t.attackHelp;
  p.helpSign = Sign(p.help);
  // Turns durability * defence > 12 into a plain comparison. For durability 5 this is 2: a defence
  // of 3 gives 15 and passes, a defence of 2 gives 10 and does not.
  p.helpFrom = 12 / t.durability;  // Durability is at least 1, the defence too
  p.flakAtAir = f.type == UNIT_FLAK && t.unitClass == 1;
  p.afterLimit = f.firerAfterLimit + t.targetAfterLimit + (t.unitClass == 2 ? f.classTwoAfterLimit : 0);
  return p;
}

// The table grows with the square of this number: 32 rows need 6 * 32 * 32 = 6144 entries for each
// thread.
constexpr uint32_t kPairTermsRows = 32;  // battles of up to so many attribute rows keep their terms
// Three kinds of stage, each with a place for the attribute a firer uses
// against a target (torpedoes beside it); the entry knows its attribute.
constexpr uint32_t kPairTermsKinds = 3 * 2;

// The pair's terms: found once per battle (its pairTermsSerial) and thread.
const PairTerms& KnownPairTerms(const BattleObject& b, const CombatProfile& f, const CombatProfile& t,
                                uint32_t attribute, uint32_t firer) {
  // Being per thread, the table needs no lock. It grows to the largest battle seen, and growing
  // moves its entries, so a returned reference must not be kept beyond the current attack.
  thread_local std::vector<PairTerms> table;
  const uint32_t span = b.pairTermsRows;
  const uint32_t stageKind = b.stage == COMBAT_STAGE_AIR ? 1 : b.stage == COMBAT_STAGE_BOMBARDMENT ? 2 : 0;
  const uint32_t place = attribute == ATTR_TORPEDO_ATTACK ? 1 : 0;
  // With 10 rows, a torpedo attack in the air stage from row 3 at row 7 lands at ((1 * 2 + 1) * 10
  // + 3) * 10 + 7 = 337 of 600 places.
  const size_t index = ((static_cast<size_t>(stageKind) * 2 + place) * span + f.row) * span + t.row;
  // Entries of other battles carry other serials (none is 0).
  if (table.size() < static_cast<size_t>(kPairTermsKinds) * span * span) {
    table.resize(static_cast<size_t>(kPairTermsKinds) * span * span);
  }
  PairTerms& p = table[index];
  // The attribute has to be checked too, since all attributes other than torpedoes share one place
  // and a later attack may use a different one.
  if (p.stamp != b.pairTermsSerial || p.attribute != attribute) {
    p = FindPairTerms(b, f, t, attribute, firer);
    p.stamp = b.pairTermsSerial;
    p.attribute = attribute;
  }
  return p;
}

// Atomic so that battles on different threads get different serials.
std::atomic<uint64_t> gPairTermsSerial{0};

}  // namespace

// Switches on caching for a battle, and only if every combatant has a profile in the battle's own
// attribute rows. Otherwise the serial stays 0 and the terms are worked out afresh for each
// attack. It must run again whenever combatants or profiles change; the new serial makes the old
// entries invalid.
void KeepPairTerms(BattleObject& battle) {
  battle.pairTermsSerial = 0;
  battle.pairTermsRows = 0;
  if (battle.attributeRows == nullptr) return;
  uint32_t rows = 0;
  for (const Combatant& c : battle.combatants) {
    const CombatProfile* p = c.profile;
    // The row number becomes a table index, so it is accepted only when the attribute pointer
    // agrees with it.
    if (p == nullptr || p->attributes != battle.attributeRows + static_cast<size_t>(p->row) * ATTRIBUTE_COUNT) return;
    rows = std::max(rows, p->row + 1);
  }
  if (rows == 0 || rows > kPairTermsRows) return;
  battle.pairTermsSerial = ++gPairTermsSerial;  // from 1; 0 means none
  battle.pairTermsRows = rows;
}

// Expects both combatants to have profiles with attributes, which ResolveAttackOnTarget checks
// first. It changes only the two combatants and the battle's counters: unit records, rules and the
// event being assembled stay as they were.
void ResolveProfiledAttack(BattleObject& battle, Combatant& fc, Combatant& tc, uint32_t attribute) {
  const CombatProfile& f = *fc.profile;
  const CombatProfile& t = *tc.profile;
  const uint32_t firer = fc.unit;
  // Declared outside the expression so that the reference p stays valid when the terms are not
  // taken from the table.
  PairTerms found;
  const PairTerms& p = battle.pairTermsSerial != 0 && attribute >= 1 && attribute <= 5
                           ? KnownPairTerms(battle, f, t, attribute, firer)
                           : (found = FindPairTerms(battle, f, t, attribute, firer));
  if (!p.attacks) return;
  const int32_t a = p.attack;
  // DefenceValueIn's terms of who fired at the target and of the firer's
  // damage.
  int32_t d = p.defence;
  if (!p.fixedDefence) {
    const int32_t firerHurt = fc.battleDamage >= 100 ? 100 : 0;
    const int32_t firerDamage = fc.unitDamage;
    // The battle's own note of who fired first is used beside the unit record's, because a
    // simulation does not write to the record.
    const uint32_t firstFirer = tc.hitValue > 0 ? static_cast<uint32_t>(tc.hitValue) : 0;
    int32_t e = d;
    if (t.firedAtCounts &&
        ((t.recordHitValue != 0 && t.recordHitValue != firer) || (firstFirer != 0 && firstFirer != firer))) {
      e -= 1;
    }
    if (firerDamage < f.capacity) {
      if (firerHurt >= f.capacity * 100) {
        e += 2;
      } else if (firerDamage > 0 || firerHurt >= 100) {
        e += 1;
      }
    } else {
      e += 2;
    }
    d = std::max(e, 1);
  }
  // The dice as RollAttackDice rolls them in a simulated battle, from the
  // battle's own generator where it has one.
  MersenneTwister& random = battle.random != nullptr ? *battle.random : BattleRandom();
  int32_t dice = 0;
  for (int32_t i = 0; i < a; ++i) dice += RandomFromOne(random, 6);
  const bool indirect = p.indirect;
  // CombatModifiers.
  int32_t m = 0;
  // A surprised target makes no security or sigint draw and spends no flak, as in CombatModifiers;
  // making the calls anyway would shift every later roll.
  if (!t.surprised) {
    m = p.modifiers + (d > p.helpFrom ? p.help : p.helpSign);
    const int32_t s = RandomBelow(random, t.security);
    const int32_t g = RandomBelow(random, f.sigint);
    if (g > s) m += 1;
    if (p.flakAtAir) {
      const uint32_t areaOwner = Area(battle.battleArea).owner;
      if (battle.attackerSpareFlak > 0 && f.owner != areaOwner) {
        --battle.attackerSpareFlak;
        m += 2;
      }
      if (battle.defenderSpareFlak > 0 && f.owner == areaOwner) {
        --battle.defenderSpareFlak;
        m += 2;
      }
    }
    if (std::abs(m) > a) m = m > 0 ? a : -a;
    m += p.afterLimit;
  }
  m -= RandomFromOne(random, fc.suppression);
  const int32_t ts = tc.suppression;
  if ((!indirect || gBombardSuppressionRule[5] != 0) && ts > 2) m += ts / 3;
  ++battle.attacksResolved;
  if (RandomFromOne(random, 100) <= gCriticalHitRate) m += t.automaticHit;
  if (indirect) {
    const int32_t x = (t.attributes[ATTR_EVASION] - d) * gBombardSuppressionRule[7];
    const int32_t y = gBombardSuppressionRule[8] * d;
    m = 2 * (m + x - y);
  }
  const int32_t limited = std::clamp(dice + m, 0, 999);
  const int64_t threshold = t.suppressionThreshold;
  if (indirect) {
    // This draw comes after the suppression and critical draws, and passing false keeps the shared
    // rule unwritten.
    const int32_t divisor = IndirectDivisor(d, false, random);
    const int32_t hits = divisor > 0 ? limited / divisor : limited;
    tc.hits += hits;
    // Indirect fire can win at most one point, and only on a target with no damage and none
    // pending. Reaching the threshold again adds hits but no further damage.
    if (hits > 0 && tc.suppression + static_cast<int64_t>(tc.hits) >= threshold && tc.unitDamage == 0 &&
        tc.pending == 0) {
      tc.pending = 100;
    }
  } else {
    // With a total of 17, defence 4 and durability 2 there are 4 hits: 4 / 2 = 2 points, or 200,
    // and half the hits, 2, go to suppression. Reaching the threshold on an undamaged target adds
    // 100 more.
    const int32_t hits = limited / d;
    int32_t levels = std::max(0, 100 * (hits / t.durability));
    if (t.unitClass != 3 && hits > 1) {
      tc.hits += hits / 2;
      if (tc.suppression + static_cast<int64_t>(tc.hits) >= threshold && tc.unitDamage == 0) levels += 100;
    }
    tc.pending += levels;
  }
  // The attacker is used up whatever the result: its pending damage is set to its whole capacity,
  // in hundredths.
  if (battle.kamikaze != 0) fc.pending = fc.capacity * 100;
}

// Takes a snapshot of what the formulas need from a unit, both as firer and as target. It does not
// follow later changes to the unit, the area or the rules, so it must be read again after them. A
// battle without rows or area, or a unit without a row, gets a profile with none of this filled
// in.
CombatProfile ReadCombatProfile(const BattleObject& battle, uint32_t unit) {
  CombatProfile p;
  if (battle.attributeRows == nullptr || unit < 1 || unit >= UNIT_SLOTS || battle.rowOfUnit[unit] < 0 ||
      battle.battleArea == 0) {
    return p;
  }
  const UnitRecord& u = Unit(unit);
  const uint32_t area = battle.battleArea;
  const AreaRecord& ar = Area(area);
  const bool land = ar.kind != AREA_KIND_SEA;
  p.row = static_cast<uint32_t>(battle.rowOfUnit[unit]);
  p.attributes = battle.attributeRows + static_cast<size_t>(p.row) * ATTRIBUTE_COUNT;
  p.owner = u.owner;
  p.type = u.type;
  p.unitClass = Attr(unit, ATTR_CLASS);
  p.combatClass = BattleCombatClass(unit);
  p.capacity = DamageCapacity(unit);
  p.durability = CombatDurability(unit);
  p.recordHitValue = u.hitValue;
  p.surprised = u.surprised != 0;
  p.seaLifted = u.seaLifted != 0;
  // Supply is never waived here: only the opportunity stage waives it, and that stage does not use
  // profiles.
  p.unsupplied = Unsupplied(unit, 0);
  p.torpedoes = u.torpedoes;
  p.amphibiousAttack = u.seaLifted != 0 && u.moveSteps > 2 ? 2 - static_cast<int32_t>(u.moveSteps) : 0;
  p.experience = u.experience;
  p.exposure = static_cast<int32_t>(u.exposureTotal);
  p.attackHelp = PlayerOptionWord(u.owner, OPTION_ATTACK_HELP);
  p.security = u.owner < PLAYER_COUNT ? static_cast<int32_t>(gSecurity[u.owner]) : 0;
  p.sigint = u.owner < PLAYER_COUNT ? static_cast<int32_t>(gSigint[u.owner]) : 0;
  const uint32_t nation = u.nation < NATION_SLOTS ? u.nation : 0;

  // As firer.
  if (p.unitClass == 2 && ar.owner != u.owner) {
    // Both terms can apply at once: a working rail line and combined arms together give -2 + 3 =
    // 1.
    if (BattleAreaHasWorkingRail(area)) p.againstLand -= 2;
    if (gCombinedArmsBonus != 0) p.againstLand += 3;
  }
  if (IsRoughLand(area) && ar.owner != u.owner) p.againstClassTwo = -1;
  if (land && (u.type == UNIT_HEAVY_FLEET || u.type == UNIT_LIGHT_FLEET)) {
    static constexpr uint32_t kGround[] = {UNIT_INFANTRY, UNIT_MILITIA, UNIT_ARMOR, UNIT_AIRBORNE, UNIT_ARTILLERY,
                                           UNIT_FLAK};
    bool ground = false;
    for (uint32_t type : kGround) ground = ground || CountUnits(static_cast<int32_t>(u.owner), area, type) > 0;
    if (!ground) p.firerAfterLimit -= gBombardSuppressionRule[6];
  }
  // Worked out once and used twice, as a penalty when the unit fires and as a bonus to whoever
  // fires at it.
  const bool atMaxRange = IsAirAtMaxRange(unit);
  if (atMaxRange) p.firerAfterLimit -= gCombatRules[0];
  if (p.combatClass != COMBAT_CLASS_NAVAL) {
    p.firerAfterLimit += gCombinedArmsNation[nation] != 0 ? gCombatRules[4] : -gCombatRules[5];
  }
  if ((u.type == UNIT_ARTILLERY || u.type == UNIT_FLAK) && gCombinedArmsInfantry[nation] == 0) {
    // Kept apart from firerAfterLimit because it depends on the target's class, which is not known
    // until FindPairTerms.
    p.classTwoAfterLimit = -gCombatRules[6];
  }

  // As target.
  if (ar.owner == u.owner && land) p.defendingAir = -1;
  if (u.type == UNIT_SUBMARINE_FLEET && u.owner != battle.attacker) {
    const int32_t n = CountUnits(static_cast<int32_t>(u.owner), area, UNIT_SUBMARINE_FLEET);
    if (n < 4) p.targetAfterLimit += n - 4;
  }
  if (atMaxRange) p.targetAfterLimit += gCombatRules[1];
  if (ar.fort > 0 && u.owner == ar.owner && battle.kind == ATTACK_GENERAL && FortCounts(area)) p.fortification = 1;
  p.automaticHit = GetUnitLevel(u.owner, u.type, ATTR_DURABILITY) * GetUnitLevel(u.owner, u.type, ATTR_EVASION);
  // Gathers the target's own defence terms. An evasion of 5 for a unit that is surprised,
  // sea-lifted, unsupplied and behind a fort gives 5 - 1 - 1 - 1 + 1 = 3. It may drop below 1,
  // since the floor is applied after the firer's terms.
  p.evasion = p.attributes[ATTR_EVASION] - (p.surprised ? 1 : 0) - (p.seaLifted ? 1 : 0) -
              (p.unitClass != 5 && p.unsupplied ? 1 : 0) + p.fortification;
  p.firedAtCounts = p.unitClass != 2 && p.unitClass != 5;
  const int32_t thresholdRule = gBombardSuppressionRule[4] != 0 ? gBombardSuppressionRule[4] : kSuppressionThresholdDefault;
  p.suppressionThreshold = static_cast<int64_t>(thresholdRule) * p.durability / 100;
  p.indirectAgainst = IndirectAgainst(p);
  return p;
}

// Resolves one attack by the combatant at `index` on its first or second target. Indices outside
// the battle end the call quietly. The outcome goes into hits and pending on the combatants, while
// real battles also change unit records, player statistics and the event log.
void ResolveAttackOnTarget(BattleObject& battle, const char16_t* title, int32_t index, uint32_t attribute,
                           int32_t second) {
  if (index < 0 || index >= battle.count) return;
  Combatant& fc = battle.combatants[static_cast<size_t>(index)];
  const int32_t ti = second != 0 ? fc.secondTarget : fc.target;
  if (ti < 0 || ti >= battle.count) return;
  Combatant& tc = battle.combatants[static_cast<size_t>(ti)];
  // Profiles serve simulated battles outside opportunity fire, whose supply waiver, penalty and
  // always-indirect fire the cached terms do not cover.
  if (battle.simulated != 0 && fc.profile != nullptr && tc.profile != nullptr && fc.profile->attributes != nullptr &&
      tc.profile->attributes != nullptr && battle.stage != COMBAT_STAGE_OPPORTUNITY && gOpportunityFire == 0 &&
      attribute < ATTRIBUTE_COUNT) {
    ResolveProfiledAttack(battle, fc, tc, attribute);
    return;
  }
  const uint32_t firer = fc.unit;
  const uint32_t target = tc.unit;
  UnitRecord& f = MutableUnit(firer);
  // Guards every lasting effect below: completed rules, torpedo and attack counts, promotions,
  // factory and atomic hits, war readiness and the combat event.
  const bool real = battle.simulated == 0;
  const bool opportunity = battle.stage == COMBAT_STAGE_OPPORTUNITY;
  const bool kamikaze = battle.kamikaze != 0;

  // A fresh record: nothing of an attack that was not recorded carries over.
  std::memset(AssemblingEvent().modifiers, 0, sizeof AssemblingEvent().modifiers);
  if (real) {
    if (f.experience != 0) Field(CM_FIRER_EXPERIENCE) = f.experience;
    if (Unit(target).experience != 0) Field(CM_TARGET_EXPERIENCE) = Unit(target).experience;
    if (kamikaze && f.type < UNIT_TYPE_SLOTS) Field(CM_KAMIKAZE_DICE) = gKamikazeByType[f.type];
  }
  const int32_t firerHurt = fc.battleDamage >= 100 ? 100 : 0;
  const int32_t base = Attr(firer, attribute);
  if (base < 1) return;
  int32_t a = AttackValue(firer, target, attribute, battle.battleArea);
  if (f.type == UNIT_SUBMARINE_FLEET && attribute == ATTR_TORPEDO_ATTACK) {
    // Checked before counting this attack. With a torpedo attribute of 3, counts of 0, 1 and 2
    // still attack, and from 3 on the value is 0.
    if (static_cast<int64_t>(f.torpedoes) >= Attr(firer, ATTR_TORPEDO_ATTACK)) a = 0;
    if (real && !opportunity && a >= 1 && PlayerOptionWord(PLAYER_NONE, OPTION_NO_SUPPLIES_REQUIRED) == 0) {
      ++f.torpedoes;
    }
  }
  int32_t supplyWaived = 0;
  if (opportunity) {
    supplyWaived = 1;
    // By default opportunity fire waives supply. With this rule on, the waiver depends on the
    // firer really having a source, and a simulation replaces either answer with its own flag.
    if (gCombatRules[2] >= 1) supplyWaived = FirerHasSupply(firer) ? 1 : 0;
    if (!real) supplyWaived = static_cast<int32_t>(gSimulatedSupplyFlag);
  }
  const uint32_t firstFirer = tc.hitValue > 0 ? static_cast<uint32_t>(tc.hitValue) : 0;
  const uint32_t kind = real ? gAttackKind : battle.kind;
  const int32_t d = DefenceValueIn(target, firer, supplyWaived, firerHurt, firstFirer, battle.battleArea,
                                   CombatantDamage(battle, fc), kind);
  const int32_t penalty =
      opportunity && battle.opportunityFactor > 0 ? -(battle.opportunityFactor * battle.opportunityLandUnits) : 0;
  // The dice are rolled before CombatModifiers makes its draws; ResolveProfiledAttack depends on
  // the same order.
  const int32_t dice = RollAttackDice(a, firer);
  const bool indirect = !kamikaze && (opportunity || IsIndirectAttack(firer, target));
  const int32_t total = dice + CombatModifiers(a, firer, target, d, &battle.attackerSpareFlak,
                                               &battle.defenderSpareFlak, battle.battleArea, fc.suppression,
                                               tc.suppression, indirect, battle.stage == COMBAT_STAGE_AIR, penalty);
  const int32_t limited = std::clamp(total, 0, 999);
  const int32_t dur = CombatDurability(target);
  if (real) {
    if (fc.suppression > 0) Field(CM_FIRER_SUPPRESSION_POINTS) = fc.suppression;
    if (tc.suppression > 0) Field(CM_TARGET_SUPPRESSION_POINTS) = tc.suppression;
  }
  int32_t thresholdRule = gBombardSuppressionRule[4];
  if (thresholdRule == 0) {
    thresholdRule = kSuppressionThresholdDefault;
    if (real) gBombardSuppressionRule[4] = thresholdRule;
  }
  const int64_t threshold = static_cast<int64_t>(thresholdRule) * dur / 100;
  const UnitRecord& t = Unit(target);
  int32_t levels = 0;  // L: damage points won
  if (indirect) {
    if (real) Field(CM_INDIRECT) = 1;
    const int32_t divisor = IndirectDivisor(d, real, BattleRandom());
    int32_t hits = limited;
    if (divisor > 0) {
      hits = limited / divisor;
      Field(CM_BOMBARD_EVASION_ROLL) = divisor;
    }
    tc.hits += hits;
    if (hits > 0) {
      if (real) Field(CM_SUPPRESSION_ADDED) += hits;
      if (tc.suppression + static_cast<int64_t>(tc.hits) >= threshold) {
        if (CombatantDamage(battle, tc) == 0 && tc.pending == 0) levels = 100;
        // The chance of promotion comes each time the threshold is reached, even if the target is
        // already damaged and gains no new point.
        if (real) Promote(firer);
        if (levels == 100 && CombatantDamage(battle, tc) == 0) tc.pending = 100;
      }
    }
  } else {
    // DefenceValueIn returns at least 1, so this cannot divide by zero. The hits buy whole points
    // of damage by durability, and separately half of them become suppression.
    const int32_t hits = limited / d;
    levels = std::max(0, 100 * (hits / dur));
    if (UnitClass(target) != 3 && hits > 1) {
      const int32_t half = hits / 2;
      tc.hits += half;
      if (real) Field(CM_SUPPRESSION_ADDED) += half;
      if (tc.suppression + static_cast<int64_t>(tc.hits) >= threshold && CombatantDamage(battle, tc) == 0) levels += 100;
    }
    if (real && t.type == UNIT_FACTORY) {
      // One point of damage counts the factory hit once, two or more count it twice.
      if (levels >= 100) CountFactoryHit(battle.battleArea);
      if (levels >= 200) CountFactoryHit(battle.battleArea);
    }
    // The rule names the firing unit type, the attribute and the least attack value; the blow must
    // also win at least two points before population is lost.
    if (real && t.type == UNIT_FACTORY && gAtomicBombRule[0] > 0 &&
        f.type == static_cast<uint32_t>(gAtomicBombRule[0]) && attribute == static_cast<uint32_t>(gAtomicBombRule[1]) &&
        a >= gAtomicBombRule[2] && levels >= 200) {
      AtomicHit(firer, battle.battleArea);
    }
    if (real && levels >= 100) Promote(firer);
    if (real && levels >= 100 && f.type == UNIT_SUBMARINE_FLEET && f.owner == PLAYER_GER &&
        t.type == UNIT_TRANSPORT_FLEET && t.owner == PLAYER_UN && gCurrentPlayer == PLAYER_GER) {
      // One draw serves both cases, each with its own chance: the first for two or more points of
      // damage, the second for exactly one.
      const int32_t draw = RandomFromOne(gRandom, 100);
      if (levels > 199 && draw <= gWarReadinessRules.chancePerTrs[0]) {
        ChangeUsWarReadiness(15, 0, 0, 0, nullptr);
      } else if (levels >= 100 && levels <= 199 && draw <= gWarReadinessRules.chancePerTrs[1]) {
        ChangeUsWarReadiness(16, 0, 0, 0, nullptr);
      }
    }
    tc.pending += levels;
  }
  if (kamikaze) fc.pending = fc.capacity * 100;
  if (real) {
    ++f.attackCount;
    if (t.owner < PLAYER_COUNT) ++gPlayerStates[t.owner].firedAtCount;
    // Comes last because the modifier words must be complete by now. Damage is handed over in
    // points, so 200 becomes 2.
    AddCombatEvent(firer, target, attribute, a, base, total, d, levels / 100, title, battle.range, dice);
  }
}
