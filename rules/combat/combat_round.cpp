#include "rules/combat/combat_round.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/records/unit_record.h"
#include "game/records/unit_slots.h"
#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "rules/combat/attack_resolution.h"
#include "rules/combat/battle_object.h"
#include "rules/movement/combat_support.h"

namespace {

using Index = int32_t;

bool IsLand(uint32_t area) { return area < AREA_SLOTS && area > 0 && gAreas[area].kind != AREA_KIND_SEA; }

// Class 1 air .. 5 static: masks 1, 2, 4, 8, 16.
uint32_t ClassBit(int32_t unitClass) {
  static_assert(CLASS_MASK_AIR == 1 && CLASS_MASK_LAND == 2 && CLASS_MASK_SHIPS == 4 && CLASS_MASK_SUBMARINES == 8 &&
                CLASS_MASK_STATIC == 16);
  return unitClass >= 1 && unitClass <= 5 ? 1u << (unitClass - 1) : 0;
}

// Candidates in index order, consumed from the front (or the back) once
// targeted: targeting only ever grows, so each cursor moves one way.
struct Cursor {
  std::vector<Index> list;
  size_t front = 0;
  size_t back = 0;  // one past the last live entry
  void Reset() {
    front = 0;
    back = list.size();
  }
};

struct Round {
  BattleObject& b;
  int32_t pairings = 0;
  // A simulated battle's known stage of up to 64 combatants also keeps its
  // flags as sets of indices, up to date as the pairing goes.
  bool sets = false;
  uint64_t fireSet = 0;    // canFire
  uint64_t hitSet = 0;     // canBeHit
  uint64_t inRange = 0;    // range at least the round's
  uint64_t hasTarget = 0;  // target >= 0
  uint64_t targeted = 0;   // timesTargeted > 0
  bool attackerFights = false;  // an attacker's combatant other than transports takes part
  explicit Round(BattleObject& battle) : b(battle) {}
  Combatant& C(Index i) { return b.combatants[static_cast<size_t>(i)]; }

  void Assign(Index firer, Index target) {
    C(firer).target = target;
    ++C(target).timesTargeted;
    ++pairings;
    if (sets) {
      hasTarget |= 1ull << firer;
      targeted |= 1ull << target;
    }
  }
  // Combatants that may fire at the round's range and have no target yet.
  uint64_t OpenFirers() const { return fireSet & inRange & ~hasTarget; }
};

// Whether any combatant still wants a target in a pass (so that a pass with
// nobody to pair builds no candidate lists).
bool AnyFirerWithoutTarget(const BattleObject& b, int32_t range, bool airOnly) {
  for (const Combatant& c : b.combatants) {
    if (c.canFire != 0 && c.target < 0 && c.range >= range && (!airOnly || c.unitClass == 1)) return true;
  }
  return false;
}

// --- step 1: who sits out --------------------------------------------------

void SitOut(BattleObject& b) {
  for (Combatant& c : b.combatants) {
    const UnitRecord& u = gUnits[c.unit];
    c.sitsOut = 0;
    const uint32_t carrier = b.simulated != 0 ? c.carrier : CarrierOf(c.unit);
    if (b.stage == COMBAT_STAGE_AIR && c.side == 1 &&
        (c.type == UNIT_TACTICAL_BOMBER || c.type == UNIT_HEAVY_BOMBER) && IsLand(u.area) &&
        gAreas[u.area].owner == c.owner) {
      c.sitsOut = 1;
    } else if (carrier != 0 && gUnits[carrier].type != UNIT_CARRIER_FLEET) {
      const bool landing = (u.seaLifted != 0 || c.type == UNIT_AIRBORNE) && IsLand(u.area);
      c.sitsOut = landing ? 0 : 1;
    } else if (b.stage == COMBAT_STAGE_SURFACE && c.unitClass == 3) {
      c.sitsOut = 1;
    }
  }
}

// --- step 2: which ships engage in surface combat ------------------------

void Engage(BattleObject& b, int32_t range) {
  int32_t warships[2] = {0, 0};
  int32_t transports[2] = {0, 0};
  int32_t heavy[2] = {0, 0};
  int32_t light[2] = {0, 0};
  for (const Combatant& c : b.combatants) {
    if (c.type == UNIT_HEAVY_FLEET) ++heavy[c.side];
    if (c.type == UNIT_LIGHT_FLEET) ++light[c.side];
    if (c.unitClass != 3) continue;
    if (c.type == UNIT_TRANSPORT_FLEET) {
      ++transports[c.side];
    } else {
      ++warships[c.side];
    }
  }
  const int32_t a = warships[0];
  int32_t d = warships[1];
  if (d < a) {
    if (d == 0) {
      d = transports[1];
    } else {
      const int32_t x = (a - d) / 2;
      if (x > 0) d += std::min(x, transports[1]);
    }
  }
  const int32_t m = std::max(a, d);
  MersenneTwister& random = BattleRandom();
  const int32_t r1 = RandomFromOne(random, m);
  const int32_t r2 = RandomFromOne(random, a);
  int32_t wanted[2];
  wanted[0] = RandomFromOne(random, r2 < r1 ? a : m);
  const int32_t r3 = RandomFromOne(random, m);
  const int32_t r4 = RandomFromOne(random, d);
  wanted[1] = RandomFromOne(random, r4 < r3 ? d : m);
  const int32_t limit[2] = {a, d};

  // Candidates of one side by score group, each in index order.
  enum { G_CARRIER, G_HEAVY, G_LIGHT_IN_RANGE, G_LIGHT_SHORT, G_TRANSPORT, G_COUNT };
  for (uint32_t side = 0; side < 2; ++side) {
    std::vector<Index> groups[G_COUNT];
    for (Index i = 0; i < b.count; ++i) {
      const Combatant& c = b.combatants[static_cast<size_t>(i)];
      if (c.side != side || c.unitClass != 3 || c.sitsOut == 0) continue;
      switch (c.type) {
        case UNIT_CARRIER_FLEET: groups[G_CARRIER].push_back(i); break;
        case UNIT_HEAVY_FLEET: groups[G_HEAVY].push_back(i); break;
        case UNIT_LIGHT_FLEET: groups[c.range >= range ? G_LIGHT_IN_RANGE : G_LIGHT_SHORT].push_back(i); break;
        case UNIT_TRANSPORT_FLEET: groups[G_TRANSPORT].push_back(i); break;
        default: break;
      }
    }
    size_t next[G_COUNT] = {};
    const uint32_t other = 1 - side;
    int32_t selected = 0;
    for (int32_t attempt = 0; attempt < 1000 && selected < wanted[side] && selected < limit[side]; ++attempt) {
      const bool odd = (selected & 1) != 0;
      int32_t score[G_COUNT];
      score[G_CARRIER] = 2;
      score[G_HEAVY] = odd ? 5 : (heavy[other] > 0 ? 10 : 5);
      score[G_LIGHT_IN_RANGE] = odd && light[other] > 0 ? 10 : 5;
      score[G_LIGHT_SHORT] = 3;
      score[G_TRANSPORT] = 1;
      int32_t best = -1;
      for (int32_t g = 0; g < G_COUNT; ++g) {
        if (next[g] >= groups[g].size()) continue;
        if (best < 0 || score[g] > score[best] ||
            (score[g] == score[best] && groups[g][next[g]] < groups[best][next[best]])) {
          best = g;
        }
      }
      if (best < 0) break;  // no candidate left
      Combatant& c = b.combatants[static_cast<size_t>(groups[best][next[best]++])];
      c.sitsOut = 0;
      ++selected;
      if (c.type == UNIT_HEAVY_FLEET) --heavy[other];
      if (c.type == UNIT_LIGHT_FLEET) --light[other];
    }
  }
}

// --- step 3: flags ---------------------------------------------------------

bool IsResourceMask(uint32_t mask) { return mask >= 32 && mask <= 128; }

// A damaged resource, factory or rail line (damage 2 or more) answers no
// resource mask.
bool DamageBars(const BattleObject& b, const Combatant& c, uint32_t mask) {
  return IsResourceMask(mask) && CombatantDamage(b, c) >= 2;
}

// MatchesMask less its damage term.
bool MatchesMaskUndamaged(const Combatant& c, uint32_t mask) {
  if (IsResourceMask(mask)) {
    return ((mask & CLASS_MASK_RESOURCES) != 0 && c.type == UNIT_RESOURCE) ||
           ((mask & CLASS_MASK_FACTORIES) != 0 && c.type == UNIT_FACTORY) ||
           ((mask & CLASS_MASK_RAIL) != 0 && c.type == UNIT_RAIL_LINE);
  }
  return (ClassBit(c.unitClass) & mask) != 0;
}

// What of a combatant's flags does not follow from its marks and damage:
// whether it may fire (unless it has fired or a damage term bars it), may be
// hit (unless destroyed or barred), may fire flak.
struct StandingFlags {
  bool fire = false;
  bool hit = false;
  bool flakReady = true;
};

StandingFlags StandingFlagsOf(const BattleObject& b, const Combatant& c, const uint32_t fireMask[2],
                              const uint32_t targetMask[2], int32_t range) {
  StandingFlags s;
  const UnitRecord& u = gUnits[c.unit];
  const bool engaged = c.side == 1 || u.takenAreaFlag == 0;
  const bool attackerTransport = c.side == 0 && c.type == UNIT_TRANSPORT_FLEET;
  if (c.sitsOut == 0 && MatchesMaskUndamaged(c, fireMask[c.side]) && c.range >= range && c.type != UNIT_SUPPLY &&
      engaged) {
    s.fire = true;
    if (attackerTransport) s.fire = false;
    if (c.type == UNIT_SUBMARINE_FLEET &&
        !(BattleUnitAttribute(&b, c.unit, ATTR_TORPEDO_ATTACK) > static_cast<int64_t>(u.torpedoes))) {
      s.fire = false;
    }
    if ((b.stage == COMBAT_STAGE_PICK_AND_FIGHT || b.stage == COMBAT_STAGE_SUBMARINE) &&
        c.type != UNIT_SUBMARINE_FLEET && BattleUnitAttribute(&b, c.unit, ATTR_SUBMARINE_ATTACK) < 1) {
      s.fire = false;
    }
    if (b.stage == COMBAT_STAGE_AIR && u.kamikaze != 0) s.fire = false;
    if (c.type == UNIT_ARTILLERY && range == 1 && b.stage == COMBAT_STAGE_LAND) s.fire = false;
  }
  if (c.side == 0 && (c.type == UNIT_ARTILLERY || c.type == UNIT_FLAK) && IsLand(u.area) &&
      gAreas[u.area].owner != c.owner && gCombinedArmsLand == 0) {
    s.fire = false;
    s.flakReady = false;
  }
  if (c.sitsOut == 0 && MatchesMaskUndamaged(c, targetMask[c.side]) && c.type != UNIT_SUPPLY && engaged &&
      !attackerTransport) {
    s.hit = true;
  }
  if (b.stage == COMBAT_STAGE_SURFACE && c.unitClass == 3 && IsLand(u.area)) {
    s.fire = false;
    s.hit = false;
  }
  return s;
}

// The round's flags of one combatant from its standing flags; whether it may
// fire and whether it may be hit.
void ApplyFlags(const BattleObject& b, Combatant& c, const StandingFlags& s, const uint32_t fireMask[2],
                const uint32_t targetMask[2]) {
  c.target = -1;
  c.secondTarget = -1;
  c.timesTargeted = 0;
  c.pending = 0;
  c.flakReady = s.flakReady ? 1 : 0;
  c.canFire = s.fire && c.mark == 0 && !DamageBars(b, c, fireMask[c.side]) ? 1 : 0;
  c.canBeHit = s.hit && c.battleDamage < c.capacity * 100 && !DamageBars(b, c, targetMask[c.side]) &&
                       !(c.battleDamage / 100 >= c.capacity)
                   ? 1
                   : 0;
}

// Whether some combatant may fire with one of the other side to be hit. With
// record set, a combatant's profile keeps its standing flags and whether it
// sits out for the battle's current stage (b.stageBit).
bool SetFlags(BattleObject& b, const uint32_t fireMask[2], const uint32_t targetMask[2], int32_t range,
              bool record = false) {
  bool fire[2] = {false, false};
  bool hit[2] = {false, false};
  for (Combatant& c : b.combatants) {
    const StandingFlags s = StandingFlagsOf(b, c, fireMask, targetMask, range);
    if (record && c.profile != nullptr) {
      c.profile->standing[std::countr_zero(b.stageBit)] =
          static_cast<uint8_t>((s.fire ? STANDING_FIRE : 0) | (s.hit ? STANDING_HIT : 0) |
                               (s.flakReady ? STANDING_FLAK : 0) | (c.sitsOut != 0 ? STANDING_SITS_OUT : 0));
    }
    ApplyFlags(b, c, s, fireMask, targetMask);
    const size_t side = c.side != 0 ? 1 : 0;
    fire[side] = fire[side] || c.canFire != 0;
    hit[side] = hit[side] || c.canBeHit != 0;
  }
  return (fire[0] && hit[1]) || (fire[1] && hit[0]);
}

// SitOut and SetFlags of a simulated battle's stage whose standing flags
// every combatant's profile holds (FindEmptyStages); with up to 64
// combatants (their alike sets found) the round's sets as well. A simulated
// battle's damage is its combatants' own copy, and battleDamage is never
// below 0. Whether the attacker fights in the round is the same in every
// run (FindEmptyStages).
bool SetKnownFlags(Round& r, const uint32_t fireMask[2], const uint32_t targetMask[2], int32_t range) {
  BattleObject& b = r.b;
  const int32_t k = std::countr_zero(b.stageBit);
  const uint32_t fireBars[2] = {IsResourceMask(fireMask[0]) ? 1u : 0u, IsResourceMask(fireMask[1]) ? 1u : 0u};
  const uint32_t hitBars[2] = {IsResourceMask(targetMask[0]) ? 1u : 0u, IsResourceMask(targetMask[1]) ? 1u : 0u};
  const bool bars = (fireBars[0] | fireBars[1] | hitBars[0] | hitBars[1]) != 0;
  r.attackerFights = (b.attackerFightStages & b.stageBit) != 0;
  r.sets = b.count <= 64 && b.alikeKnown;
  // The flags of one combatant; whether it may fire and may be hit (bits 0
  // and 1).
  auto flagsOf = [&](Combatant& c) -> uint32_t {
    const uint32_t flags = c.profile->standing[k];
    c.target = -1;
    c.secondTarget = -1;
    c.timesTargeted = 0;
    c.pending = 0;
    c.sitsOut = (flags >> 3) & 1u;
    c.flakReady = static_cast<uint8_t>((flags >> 2) & 1u);
    uint32_t fires = flags & STANDING_FIRE & (c.mark == 0 ? 1u : 0u);
    uint32_t hittable = (flags >> 1) & 1u & (c.battleDamage < c.capacity * 100 ? 1u : 0u);
    if (bars) {
      const uint32_t side = c.side != 0 ? 1 : 0;
      const uint32_t damaged = c.unitDamage >= 2 ? 1 : 0;
      fires &= ~(fireBars[side] & damaged);
      hittable &= ~(hitBars[side] & damaged);
    }
    c.canFire = fires;
    c.canBeHit = hittable;
    return fires | hittable << 1;
  };
  if (r.sets) {
    uint64_t fireSet = 0;
    uint64_t hitSet = 0;
    uint64_t inRange = 0;
    const int32_t n = b.count;
    for (int32_t i = 0; i < n; ++i) {
      Combatant& c = b.combatants[static_cast<size_t>(i)];
      const uint32_t f = flagsOf(c);
      const uint64_t bit = 1ull << i;
      fireSet |= (f & 1u) != 0 ? bit : 0;
      hitSet |= (f & 2u) != 0 ? bit : 0;
      inRange |= c.range >= range ? bit : 0;
    }
    r.fireSet = fireSet;
    r.hitSet = hitSet;
    r.inRange = inRange;
    const uint64_t attackers = b.attackerSet;
    return ((fireSet & attackers) != 0 && (hitSet & ~attackers) != 0) ||
           ((fireSet & ~attackers) != 0 && (hitSet & attackers) != 0);
  }
  uint32_t fireSides = 0;  // bit s: someone of side s may fire
  uint32_t hitSides = 0;   // bit s: someone of side s may be hit
  for (Combatant& c : b.combatants) {
    const uint32_t f = flagsOf(c);
    const uint32_t side = c.side != 0 ? 1 : 0;
    fireSides |= (f & 1u) << side;
    hitSides |= (f >> 1) << side;
  }
  return ((fireSides & 1) != 0 && (hitSides & 2) != 0) || ((fireSides & 2) != 0 && (hitSides & 1) != 0);
}

// --- step 4: flak ------------------------------------------------------------

void AssignFlak(Round& r) {
  BattleObject& b = r.b;
  const bool landBattle = IsLand(b.battleArea);
  for (uint32_t side = 0; side < 2; ++side) {
    const uint32_t other = 1 - side;
    std::vector<std::pair<int32_t, Index>> firers;  // (-Air attack, index)
    for (Index i = 0; i < b.count; ++i) {
      const Combatant& c = r.C(i);
      if (c.side != side || c.unitClass == 1 || c.flakReady == 0 || c.mark != 0 || c.target >= 0) continue;
      if (c.canBeHit == 0 && !(c.type == UNIT_FLAK && landBattle)) continue;
      const int32_t air = BattleUnitAttribute(&b, c.unit, ATTR_AIR_ATTACK);
      if (air >= 1) firers.emplace_back(-air, i);
    }
    std::sort(firers.begin(), firers.end());
    Cursor others;
    Cursor fighters;
    for (Index j = 0; j < b.count; ++j) {
      const Combatant& c = r.C(j);
      if (c.side != other || c.canFire == 0) continue;
      (c.type == UNIT_FIGHTER ? fighters : others).list.push_back(j);
    }
    others.Reset();
    fighters.Reset();
    auto pick = [&](Index exclude) -> Index {
      for (Cursor* cursor : {&others, &fighters}) {
        while (cursor->front < cursor->list.size() && r.C(cursor->list[cursor->front]).timesTargeted != 0) {
          ++cursor->front;
        }
        for (size_t k = cursor->front; k < cursor->list.size(); ++k) {
          const Index j = cursor->list[k];
          if (j != exclude && r.C(j).timesTargeted == 0) return j;
        }
      }
      return -1;
    };
    for (const auto& entry : firers) {
      const Index i = entry.second;
      const Index t = pick(-1);
      if (t < 0) break;
      r.Assign(i, t);
      if (r.C(i).type == UNIT_FLAK) {
        const Index s = pick(t);
        if (s >= 0) {
          r.C(i).secondTarget = s;
          ++r.C(s).timesTargeted;
          if (r.sets) r.targeted |= 1ull << s;
          ++r.pairings;
        }
      }
    }
  }
}

// --- step 5: passes A and B ------------------------------------------------

// For each combatant of a battle of up to 64, the combatants of the other
// side of its type, of its Class and of its combat group (none without one),
// as sets of indices; and the attacker's combatants. The combatants keep
// their order all battle long.
void FindAlikeSets(BattleObject& b) {
  constexpr size_t kTypes = UNIT_TYPE_SLOTS + 1;
  uint64_t byType[2][kTypes] = {};
  uint64_t byClass[2][8] = {};
  uint8_t typeKey[64];
  uint8_t classKey[64];
  uint32_t grouped = 0;
  uint64_t attackers = 0;
  const int32_t n = b.count;
  const Combatant* const cs = b.combatants.data();
  for (int32_t j = 0; j < n; ++j) {
    const Combatant& c = cs[j];
    const uint64_t bit = 1ull << j;
    const uint32_t side = c.side != 0 ? 1 : 0;
    typeKey[j] = static_cast<uint8_t>(c.type < UNIT_TYPE_SLOTS ? c.type : UNIT_TYPE_SLOTS);
    classKey[j] = static_cast<uint8_t>(c.unitClass >= 0 && c.unitClass < 8 ? c.unitClass : 0);
    attackers |= side == 0 ? bit : 0;
    byType[side][typeKey[j]] |= bit;
    byClass[side][classKey[j]] |= bit;
    grouped |= c.group;
  }
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t other = cs[i].side != 0 ? 0 : 1;
    b.alikeType[i] = byType[other][typeKey[i]];
    b.alikeClass[i] = byClass[other][classKey[i]];
    b.alikeGroup[i] = 0;
  }
  if (grouped != 0) {
    for (int32_t i = 0; i < n; ++i) {
      const Combatant& c = cs[i];
      if (c.group == 0) continue;
      for (int32_t j = 0; j < n; ++j) {
        const Combatant& o = cs[j];
        if (o.side != c.side && o.group == c.group) b.alikeGroup[i] |= 1ull << j;
      }
    }
  }
  b.attackerSet = attackers;
  b.alikeKnown = true;
}

// PairAlike of a round that keeps its sets: the same pairs in the same
// order.
void PairAlikeBySets(Round& r, int32_t range, bool byClass) {
  BattleObject& b = r.b;
  const uint64_t* alikeKey = byClass ? b.alikeClass : b.alikeType;
  uint64_t open = r.hitSet & ~r.targeted;  // may be hit and nobody's target yet
  const bool fromBack = byClass && range == 3;
  for (uint64_t m = r.OpenFirers(); m != 0; m &= m - 1) {
    const Index i = std::countr_zero(m);
    if ((r.hasTarget & (1ull << i)) != 0) continue;  // a target's return fire
    Combatant& ci = r.C(i);
    if (!byClass && ci.type == UNIT_ARTILLERY && range == 2) continue;
    const uint64_t alike = alikeKey[i] & open;
    Index j = alike == 0 ? -1 : fromBack ? 63 - std::countl_zero(alike) : std::countr_zero(alike);
    if (!byClass && ci.group > 0) {
      const uint64_t grouped = b.alikeGroup[i] & open;
      const Index g = grouped == 0 ? -1 : std::countr_zero(grouped);
      if (g >= 0 && (j < 0 || g < j)) j = g;
    }
    if (j < 0) continue;
    r.Assign(i, j);
    open &= ~(1ull << j);
    Combatant& cj = r.C(j);
    if (cj.canFire != 0 && ci.canBeHit != 0 && cj.target < 0 && cj.range >= range) {
      r.Assign(j, i);
      open &= ~(1ull << i);
    }
  }
}

// Pass A (same type or combat group) and pass B (same Class).
void PairAlike(Round& r, int32_t range, bool byClass) {
  BattleObject& b = r.b;
  if (r.sets) {
    if (r.OpenFirers() != 0) PairAlikeBySets(r, range, byClass);
    return;
  }
  if (!AnyFirerWithoutTarget(b, range, false)) return;
  // Candidates per side keyed by type, group or class, in index order.
  // Kept per thread from round to round, so that a round allocates nothing.
  // Only the cursors a round filled are emptied by the next one.
  thread_local std::vector<Cursor> byKey[2];
  thread_local std::vector<Cursor> byGroup[2];
  thread_local std::vector<Cursor*> filled;
  for (Cursor* cursor : filled) {
    cursor->list.clear();
    cursor->Reset();
  }
  filled.clear();
  const size_t keys = byClass ? 8 : UNIT_TYPE_SLOTS + 1;
  uint32_t maxGroup = 0;
  for (const Combatant& c : b.combatants) maxGroup = std::max(maxGroup, c.group);
  const size_t groups = byClass ? 0 : maxGroup + 1;
  for (uint32_t s = 0; s < 2; ++s) {
    if (byKey[s].size() < keys || byGroup[s].size() < groups) {
      // Growing moves the cursors: none is filled at this point.
      if (byKey[s].size() < keys) byKey[s].resize(keys);
      if (byGroup[s].size() < groups) byGroup[s].resize(groups);
    }
  }
  auto keyOf = [&](const Combatant& c) -> size_t {
    if (byClass) return c.unitClass >= 0 && c.unitClass < 8 ? static_cast<size_t>(c.unitClass) : 0;
    return c.type < UNIT_TYPE_SLOTS ? c.type : UNIT_TYPE_SLOTS;
  };
  auto fill = [&](Cursor& cursor, Index j) {
    if (cursor.list.empty()) filled.push_back(&cursor);
    cursor.list.push_back(j);
  };
  for (Index j = 0; j < b.count; ++j) {
    const Combatant& c = r.C(j);
    if (c.canBeHit == 0 || c.timesTargeted != 0) continue;
    fill(byKey[c.side][keyOf(c)], j);
    if (!byClass && c.group > 0) fill(byGroup[c.side][c.group], j);
  }
  for (Cursor* cursor : filled) cursor->Reset();
  auto headOf = [&](Cursor& cu, bool fromBack) -> Index {
    if (fromBack) {
      while (cu.back > cu.front && r.C(cu.list[cu.back - 1]).timesTargeted != 0) --cu.back;
      return cu.back > cu.front ? cu.list[cu.back - 1] : -1;
    }
    while (cu.front < cu.back && r.C(cu.list[cu.front]).timesTargeted != 0) ++cu.front;
    return cu.front < cu.back ? cu.list[cu.front] : -1;
  };
  const bool fromBack = byClass && range == 3;
  for (Index i = 0; i < b.count; ++i) {
    Combatant& ci = r.C(i);
    if (ci.canFire == 0 || ci.target >= 0 || ci.range < range) continue;
    if (!byClass && ci.type == UNIT_ARTILLERY && range == 2) continue;
    const uint32_t other = 1 - ci.side;
    Index j = headOf(byKey[other][keyOf(ci)], fromBack);
    if (!byClass && ci.group > 0 && ci.group < groups) {
      const Index g = headOf(byGroup[other][ci.group], false);
      if (g >= 0 && (j < 0 || g < j)) j = g;
    }
    if (j < 0) continue;
    r.Assign(i, j);
    Combatant& cj = r.C(j);
    if (cj.canFire != 0 && ci.canBeHit != 0 && cj.target < 0 && cj.range >= range) r.Assign(j, i);
  }
}

// --- passes C and D: the least targeted --------------------------------------

// The first candidate targeted 0 times, else the first targeted once.
struct LeastTargeted {
  Cursor zero;
  Cursor once;
  void Build(std::vector<Index> list) {
    zero.list = list;
    once.list = std::move(list);
    zero.Reset();
    once.Reset();
  }
  Index Pick(Round& r, Index exclude) {
    while (zero.front < zero.list.size() && r.C(zero.list[zero.front]).timesTargeted != 0) ++zero.front;
    for (size_t k = zero.front; k < zero.list.size(); ++k) {
      const Index j = zero.list[k];
      if (j != exclude && r.C(j).timesTargeted == 0) return j;
    }
    while (once.front < once.list.size() && r.C(once.list[once.front]).timesTargeted >= 2) ++once.front;
    for (size_t k = once.front; k < once.list.size(); ++k) {
      const Index j = once.list[k];
      if (j != exclude && r.C(j).timesTargeted < 2) return j;
    }
    return -1;
  }
};

void PairLeastTargeted(Round& r, int32_t range, bool passD) {
  BattleObject& b = r.b;
  const bool bombardment = b.stage == COMBAT_STAGE_BOMBARDMENT;
  const bool airOnly = bombardment || passD;
  if (r.sets && !airOnly ? (r.fireSet & ~r.hasTarget) == 0 : !AnyFirerWithoutTarget(b, INT32_MIN, airOnly)) return;
  LeastTargeted pools[2];
  for (uint32_t s = 0; s < 2; ++s) {
    std::vector<Index> list;
    for (Index j = 0; j < b.count; ++j) {
      const Combatant& c = r.C(j);
      if (c.side != s || c.canBeHit == 0) continue;
      if (passD ? !(c.type == UNIT_ARTILLERY || c.unitClass == 1) : c.range < range) continue;
      list.push_back(j);
    }
    pools[s].Build(std::move(list));
  }
  for (Index i = 0; i < b.count; ++i) {
    Combatant& ci = r.C(i);
    if (ci.canFire == 0 || ci.target >= 0) continue;
    if ((bombardment || passD) && ci.unitClass != 1) continue;
    const Index j = pools[1 - ci.side].Pick(r, i);
    if (j < 0) continue;
    r.Assign(i, j);
    if (passD) continue;
    Combatant& cj = r.C(j);
    if (cj.canFire != 0 && ci.canBeHit != 0 && cj.target < 0) r.Assign(j, i);
  }
}

// --- step 8: carrier airgroups pick ships ----------------------------------

int32_t ShipWeight(uint32_t type) {
  switch (type) {
    case UNIT_CARRIER_FLEET: return 40;
    case UNIT_HEAVY_FLEET: return 4;
    case UNIT_LIGHT_FLEET: return 2;
    case UNIT_TRANSPORT_FLEET: return 1;
    case UNIT_SUBMARINE_FLEET: return 1;
    default: return 0;
  }
}

void PairCarrierAirgroups(Round& r) {
  BattleObject& b = r.b;
  int32_t weight[2] = {0, 0};
  int32_t transportWeight[2] = {0, 0};
  std::vector<Index> ships[2];
  for (Index j = 0; j < b.count; ++j) {
    const Combatant& c = r.C(j);
    if (c.canBeHit == 0) continue;
    weight[c.side] += ShipWeight(c.type);
    if (c.type == UNIT_TRANSPORT_FLEET) transportWeight[c.side] += 1;
    if (c.unitClass == 3) ships[c.side].push_back(j);
  }
  MersenneTwister& random = BattleRandom();
  for (Index i = 0; i < b.count; ++i) {
    Combatant& ci = r.C(i);
    if (ci.type != UNIT_CARRIER_AIRGROUP || ci.canFire == 0 || ci.target >= 0) continue;
    const uint32_t other = 1 - ci.side;
    for (int32_t attempt = 0; attempt < 2 && ci.target < 0; ++attempt) {
      const int32_t total = weight[other] - (attempt == 0 ? transportWeight[other] : 0);
      if (total == 0) continue;
      int32_t roll = RandomFromOne(random, total);
      for (const Index j : ships[other]) {
        const Combatant& cj = r.C(j);
        int32_t w = 0;
        if (cj.type == UNIT_TRANSPORT_FLEET) {
          w = cj.timesTargeted <= attempt - 1 ? 1 : 0;
        } else if (cj.timesTargeted <= attempt) {
          w = (cj.type == UNIT_CARRIER_FLEET || cj.type == UNIT_HEAVY_FLEET || cj.type == UNIT_LIGHT_FLEET ||
               cj.type == UNIT_SUBMARINE_FLEET)
                  ? ShipWeight(cj.type)
                  : 0;
        }
        if (roll <= w) {
          r.Assign(i, j);
          break;
        }
        roll -= w;
      }
    }
  }
}

// --- step 9: pass E ----------------------------------------------------------

void PairAnyone(Round& r, int32_t range) {
  BattleObject& b = r.b;
  const bool bombardment = b.stage == COMBAT_STAGE_BOMBARDMENT;
  if (r.sets && !bombardment ? r.OpenFirers() == 0 : !AnyFirerWithoutTarget(b, range, bombardment)) return;
  // Per side: the candidates in index order (air firers draw a key for each)
  // and, for everyone else, a heap of (times targeted, index), least first.
  // A targeted candidate goes in again with its new count; the entry with
  // its old count is dropped once it comes to the top. Kept per thread from
  // round to round, so that a round allocates nothing.
  using Entry = std::pair<int32_t, Index>;
  thread_local std::vector<Index> candidates[2];
  thread_local std::vector<Entry> byCount[2];
  constexpr std::greater<Entry> later;
  for (uint32_t s = 0; s < 2; ++s) {
    candidates[s].clear();
    byCount[s].clear();
  }
  for (Index j = 0; j < b.count; ++j) {
    const Combatant& c = r.C(j);
    if (c.canBeHit == 0) continue;
    candidates[c.side].push_back(j);
    byCount[c.side].emplace_back(c.timesTargeted, j);  // in (count, index) order per count: made a heap below
  }
  for (uint32_t s = 0; s < 2; ++s) std::make_heap(byCount[s].begin(), byCount[s].end(), later);
  auto leastTargeted = [&](uint32_t side) -> const Entry* {
    std::vector<Entry>& heap = byCount[side];
    while (!heap.empty() && heap.front().first != r.C(heap.front().second).timesTargeted) {
      std::pop_heap(heap.begin(), heap.end(), later);
      heap.pop_back();
    }
    return heap.empty() ? nullptr : &heap.front();
  };
  MersenneTwister& random = BattleRandom();
  auto assign = [&](Index i, Index j) {
    Combatant& cj = r.C(j);
    r.Assign(i, j);
    std::vector<Entry>& heap = byCount[cj.side];
    heap.emplace_back(cj.timesTargeted, j);
    std::push_heap(heap.begin(), heap.end(), later);
  };
  for (Index i = 0; i < b.count; ++i) {
    Combatant& ci = r.C(i);
    if (ci.canFire == 0 || ci.target >= 0 || ci.range < range) continue;
    const bool air = ci.unitClass == 1;
    if (bombardment && !air) continue;
    const uint32_t other = 1 - ci.side;
    Index best = -1;
    int32_t bestKey = 9999;
    if (air) {
      for (const Index j : candidates[other]) {
        const Combatant& cj = r.C(j);
        const int32_t key = cj.unitClass != 3 ? RandomFromOne(random, 1000) : cj.timesTargeted;
        if (key < bestKey) {
          bestKey = key;
          best = j;
        }
      }
    } else if (const Entry* least = leastTargeted(other); least != nullptr && least->first < 9999) {
      best = least->second;
    }
    if (best >= 0) assign(i, best);
  }
}

}  // namespace

bool RoundMayPair(BattleObject& battle, uint32_t attackerFireMask, uint32_t defenderFireMask,
                  uint32_t defenderTargetMask, uint32_t attackerTargetMask, int32_t range, bool* attackerFights) {
  battle.range = range;
  SitOut(battle);
  const uint32_t fireMask[2] = {attackerFireMask, defenderFireMask};
  const uint32_t targetMask[2] = {attackerTargetMask, defenderTargetMask};
  const bool pairPossible = SetFlags(battle, fireMask, targetMask, range, battle.stageBit != 0);
  bool anyFire = false;
  bool fights = false;
  for (const Combatant& c : battle.combatants) {
    anyFire = anyFire || c.canFire != 0;
    fights = fights || (c.side == 0 && c.type != UNIT_TRANSPORT_FLEET && c.sitsOut == 0);
  }
  if (attackerFights != nullptr) *attackerFights = fights;
  return battle.stage == COMBAT_STAGE_BOMBARDMENT ? anyFire : pairPossible;
}

void SettleEmptyRound(BattleObject& battle, bool attackerFights) {
  if (!attackerFights) {
    for (Combatant& c : battle.combatants) {
      if (c.side == 0) c.pending = 200;
    }
  }
  ApplyFireResults(battle);
}

namespace {

void PairFirers(Round& r, bool pairPossible, int32_t range, bool skipPairing) {
  const bool bombardment = r.b.stage == COMBAT_STAGE_BOMBARDMENT;
  if (bombardment) AssignFlak(r);
  // Every later pass pairs a firer with a target of the other side and draws
  // only for such a pair: without one they have nothing to do.
  if (!pairPossible) return;
  if (!skipPairing) {
    if (r.sets) {
      if (r.OpenFirers() != 0) PairAlikeBySets(r, range, false);
      if (r.OpenFirers() != 0) PairAlikeBySets(r, range, true);
    } else {
      PairAlike(r, range, false);
      PairAlike(r, range, true);
    }
  }
  if (range > 1) PairLeastTargeted(r, range, false);
  if (bombardment) {
    PairLeastTargeted(r, range, true);
    PairCarrierAirgroups(r);
  }
  PairAnyone(r, range);
}

}  // namespace

int32_t CombatRound(BattleObject& battle, uint32_t attackerFireMask, uint32_t defenderFireMask,
                    uint32_t defenderTargetMask, uint32_t attackerTargetMask, int32_t range, bool skipPairing) {
  battle.range = range;
  Round r(battle);
  const uint32_t fireMask[2] = {attackerFireMask, defenderFireMask};
  const uint32_t targetMask[2] = {attackerTargetMask, defenderTargetMask};
  bool pairPossible;
  if (battle.stageBit != 0 && (battle.standingStages & battle.stageBit) != 0) {
    if (battle.count <= 64 && !battle.alikeKnown) FindAlikeSets(battle);
    pairPossible = SetKnownFlags(r, fireMask, targetMask, range);
  } else {
    SitOut(battle);
    if (battle.stage == COMBAT_STAGE_SURFACE) Engage(battle, range);
    pairPossible = SetFlags(battle, fireMask, targetMask, range);
  }
  PairFirers(r, pairPossible, range, skipPairing);
  battle.roundSets = r.sets;
  battle.roundAttackerFights = r.attackerFights;
  battle.roundFirers = r.hasTarget;
  battle.roundTargets = r.targeted;
  return r.pairings;
}

namespace {

// The side's flak beyond the other side's air units (land battles only).
int32_t CountSpareFlak(BattleObject& b, uint32_t side) {
  if (!IsLand(b.battleArea)) return 0;
  int32_t flak = 0;
  int32_t air = 0;
  for (const Combatant& c : b.combatants) {
    if (c.type == UNIT_FLAK && c.side == side) ++flak;
    if (BattleUnitAttribute(&b, c.unit, ATTR_TYPE_OF_UNIT) == 1 && c.side != side) ++air;
  }
  return std::max(0, flak - air);
}

bool TargetAlive(const BattleObject& b, int32_t index) {
  if (index < 0 || index >= b.count) return false;
  const Combatant& t = b.combatants[static_cast<size_t>(index)];
  return t.pending + t.battleDamage < t.capacity * 100;
}

void CountSpareFlak(BattleObject& b) {
  b.attackerSpareFlak = CountSpareFlak(b, 0);
  b.defenderSpareFlak = CountSpareFlak(b, 1);
}

}  // namespace

void CountKnownSpareFlak(BattleObject& battle) {
  battle.spareFlak[0] = CountSpareFlak(battle, 0);
  battle.spareFlak[1] = CountSpareFlak(battle, 1);
}

namespace {


// The exchange's fire: air targets first, then (sub attack) the submarines,
// then everyone with a live target.
template <typename Fires>
void FireAtTargets(BattleObject& battle, const char16_t* title, const Fires& fires) {
  CountSpareFlak(battle);
  const int32_t n = battle.count;
  for (int32_t i = 0; i < n; ++i) {
    const Combatant& c = battle.combatants[static_cast<size_t>(i)];
    if (!fires(i) || c.unitClass == 1) continue;
    if (battle.combatants[static_cast<size_t>(c.target)].unitClass != 1) continue;
    FireCombatant(battle, title, i);
  }
  ApplyFireResults(battle);
  if (battle.stage == COMBAT_STAGE_SUBMARINE) {
    for (int32_t i = 0; i < n; ++i) {
      if (fires(i) && battle.combatants[static_cast<size_t>(i)].unitClass == 4) FireCombatant(battle, title, i);
    }
    ApplyFireResults(battle);
  }
  for (int32_t i = 0; i < n; ++i) {
    if (!fires(i)) continue;
    const int32_t t = battle.combatants[static_cast<size_t>(i)].target;
    FireCombatant(battle, title, i);
    const Combatant& target = battle.combatants[static_cast<size_t>(t)];
    if (battle.stage == COMBAT_STAGE_PICK_AND_FIGHT && target.type == UNIT_SUBMARINE_FLEET && target.side == 1 &&
        battle.defendingSubmarines >= 1) {
      break;
    }
  }
}

}  // namespace

namespace {

void SettleSet(BattleObject& battle, uint64_t set);

// FireCombatant in a round paired from sets outside opportunity fire: the
// firer's targets are in range and every combatant has a profile, so the
// attacks go straight to the profiled formulas (those of a profile without
// attributes to ResolveAttackOnTarget, which reads the records).
[[gnu::always_inline]] inline void FireProfiled(BattleObject& battle, const char16_t* title, int32_t index) {
  Combatant& f = battle.combatants[static_cast<size_t>(index)];
  Combatant& t = battle.combatants[static_cast<size_t>(f.target)];
  Combatant* second = f.secondTarget >= 0 ? &battle.combatants[static_cast<size_t>(f.secondTarget)] : nullptr;
  battle.kamikaze = gUnits[f.unit].kamikaze != 0 && t.unitClass == 3 ? 1 : 0;
  auto attack = [&](Combatant& target, uint32_t attribute) {
    if (f.profile->attributes != nullptr && target.profile->attributes != nullptr) {
      ResolveProfiledAttack(battle, f, target, attribute);
    } else {
      ResolveAttackOnTarget(battle, title, index, attribute, &target == &t ? 0 : 1);
    }
  };
  switch (t.unitClass) {
    case 1:
      if (battle.stage == COMBAT_STAGE_AIR || f.unitClass != 1) {
        attack(t, ATTR_AIR_ATTACK);
        if (second != nullptr) attack(*second, ATTR_AIR_ATTACK);
      } else {
        attack(t, ATTR_LAND_ATTACK);
      }
      break;
    case 2:
    case 5:
      attack(t, ATTR_LAND_ATTACK);
      break;
    case 3:
      if (f.type != UNIT_SUBMARINE_FLEET || RandomBelow(*battle.random, 100) < 33 || t.type == UNIT_TRANSPORT_FLEET) {
        attack(t, ATTR_SHIP_ATTACK);
        if (battle.range <= 1 && battle.kamikaze == 0) attack(t, ATTR_TORPEDO_ATTACK);
      }
      break;
    case 4:
      attack(t, ATTR_SUBMARINE_ATTACK);
      break;
    default:
      break;
  }
  if (t.hitValue < 1) t.hitValue = static_cast<int16_t>(f.unit);
  if (second != nullptr && second->hitValue < 1) second->hitValue = static_cast<int16_t>(f.unit);
  ++f.mark;
}

// FireRound of a round paired from sets: the same fire in the same order,
// looking only at those with a target; only they and their targets have
// anything to settle (every round starts with nothing won or pending).
void FireRoundBySets(BattleObject& battle, const char16_t* title) {
  const uint64_t firers = battle.roundFirers;
  const uint64_t touched = firers | battle.roundTargets;
  auto fires = [&](int32_t i) {  // TargetAlive of a target in range
    const Combatant& c = battle.combatants[static_cast<size_t>(i)];
    const Combatant& t = battle.combatants[static_cast<size_t>(c.target)];
    return c.mark == 0 && t.pending + t.battleDamage < t.capacity * 100;
  };
  // Every round paired from sets is of a battle with its own generator.
  const bool profiled = gOpportunityFire == 0 && battle.stage != COMBAT_STAGE_OPPORTUNITY && battle.random != nullptr;
  // Inlined at each of its three places: a call for every shot costs more
  // than the copies.
  auto fire = [&](int32_t i) __attribute__((always_inline)) {
    if (profiled) {
      FireProfiled(battle, title, i);
    } else {
      FireCombatant(battle, title, i);
    }
  };
  if (firers != 0) {
    battle.attackerSpareFlak = battle.spareFlak[0];
    battle.defenderSpareFlak = battle.spareFlak[1];
    bool fired = false;
    for (uint64_t m = firers; m != 0; m &= m - 1) {
      const int32_t i = std::countr_zero(m);
      const Combatant& c = battle.combatants[static_cast<size_t>(i)];
      if (c.unitClass == 1 || battle.combatants[static_cast<size_t>(c.target)].unitClass != 1 || !fires(i)) continue;
      fire(i);
      fired = true;
    }
    if (fired) SettleSet(battle, touched);
    if (battle.stage == COMBAT_STAGE_SUBMARINE) {
      for (uint64_t m = firers; m != 0; m &= m - 1) {
        const int32_t i = std::countr_zero(m);
        if (battle.combatants[static_cast<size_t>(i)].unitClass == 4 && fires(i)) fire(i);
      }
      SettleSet(battle, touched);
    }
    for (uint64_t m = firers; m != 0; m &= m - 1) {
      const int32_t i = std::countr_zero(m);
      if (!fires(i)) continue;
      const int32_t t = battle.combatants[static_cast<size_t>(i)].target;
      fire(i);
      const Combatant& target = battle.combatants[static_cast<size_t>(t)];
      if (battle.stage == COMBAT_STAGE_PICK_AND_FIGHT && target.type == UNIT_SUBMARINE_FLEET && target.side == 1 &&
          battle.defendingSubmarines >= 1) {
        break;
      }
    }
  }
  if (battle.stage != COMBAT_STAGE_OPPORTUNITY && !battle.roundAttackerFights) {
    for (Combatant& c : battle.combatants) {
      if (c.side == 0) c.pending = 200;
    }
    ApplyFireResults(battle);
    return;
  }
  SettleSet(battle, touched);
}

}  // namespace

void FireRound(BattleObject& battle, const char16_t* title) {
  if (battle.roundSets && battle.simulated != 0) {
    battle.roundSets = false;  // the sets serve this fire only
    FireRoundBySets(battle, title);
    return;
  }
  battle.roundSets = false;
  auto fires = [&](int32_t i) {
    const Combatant& c = battle.combatants[static_cast<size_t>(i)];
    return c.target >= 0 && c.mark == 0 && TargetAlive(battle, c.target);
  };
  // Nobody with a target: nobody fires (the flak count serves firing only);
  // what an exchange has won before is settled as the fire would settle it.
  bool anyTarget = false;
  for (const Combatant& c : battle.combatants) anyTarget = anyTarget || c.target >= 0;
  if (anyTarget) {
    FireAtTargets(battle, title, fires);
  } else {
    ApplyFireResults(battle);
  }
  if (battle.stage != COMBAT_STAGE_OPPORTUNITY) {
    bool fighting = false;
    for (const Combatant& c : battle.combatants) {
      if (c.side == 0 && c.type != UNIT_TRANSPORT_FLEET && c.sitsOut == 0) {
        fighting = true;
        break;
      }
    }
    if (!fighting) {
      for (Combatant& c : battle.combatants) {
        if (c.side == 0) c.pending = 200;
      }
    }
  }
  ApplyFireResults(battle);
}

void FireCombatant(BattleObject& battle, const char16_t* title, int32_t index) {
  if (index < 0 || index >= battle.count) return;
  Combatant& f = battle.combatants[static_cast<size_t>(index)];
  if (f.target < 0 || f.target >= battle.count) return;
  const Combatant& t = battle.combatants[static_cast<size_t>(f.target)];
  const bool hasSecond = f.secondTarget >= 0 && f.secondTarget < battle.count;
  battle.kamikaze = gUnits[f.unit].kamikaze != 0 && t.unitClass == 3 ? 1 : 0;
  switch (t.unitClass) {
    case 1:
      if (battle.stage == COMBAT_STAGE_AIR || battle.stage == COMBAT_STAGE_OPPORTUNITY || f.unitClass != 1) {
        ResolveAttackOnTarget(battle, title, index, ATTR_AIR_ATTACK, 0);
        if (hasSecond) ResolveAttackOnTarget(battle, title, index, ATTR_AIR_ATTACK, 1);
      } else {
        ResolveAttackOnTarget(battle, title, index, ATTR_LAND_ATTACK, 0);
      }
      break;
    case 2:
    case 5:
      ResolveAttackOnTarget(battle, title, index, ATTR_LAND_ATTACK, 0);
      break;
    case 3: {
      bool attacks = true;
      if (f.type == UNIT_SUBMARINE_FLEET) {
        const int32_t draw = RandomBelow(BattleRandom(), 100);
        attacks = t.type == UNIT_TRANSPORT_FLEET || draw < 33;
        if (!attacks && battle.simulated == 0) {
          std::memset(AssemblingEvent().modifiers, 0, sizeof AssemblingEvent().modifiers);
          std::memset(gAttackDiceShown, 0, sizeof gAttackDiceShown);
          AddCombatEvent(f.unit, t.unit, ATTR_SUBMARINE_ATTACK, 0, 0, 0, 0, 0, nullptr, 0, 0);
        }
      }
      if (attacks) {
        ResolveAttackOnTarget(battle, title, index, ATTR_SHIP_ATTACK, 0);
        if (battle.range <= 1 && battle.kamikaze == 0) {
          ResolveAttackOnTarget(battle, title, index, ATTR_TORPEDO_ATTACK, 0);
        }
      }
      break;
    }
    case 4:
      ResolveAttackOnTarget(battle, title, index, ATTR_SUBMARINE_ATTACK, 0);
      break;
    default:
      break;
  }
  auto mark = [&](int32_t ti) {
    Combatant& c = battle.combatants[static_cast<size_t>(ti)];
    if (battle.simulated != 0) {
      if (c.hitValue < 1) c.hitValue = static_cast<int16_t>(f.unit);
    } else if (gOpportunityFire == 0) {
      MarkUnitHit(c.unit, f.unit);
      c.hitValue = static_cast<int16_t>(gUnits[c.unit].hitValue);
    }
  };
  mark(f.target);
  if (hasSecond) mark(f.secondTarget);
  ++f.mark;
}

namespace {

// A carrier's suppression hits also go to the air groups aboard; a
// simulated battle keeps them only for those that fight in it.
[[gnu::noinline]] void ShareCarrierHits(BattleObject& battle, const Combatant& c) {
  if (battle.simulated != 0) {
    for (Combatant& g : battle.combatants) {
      if (g.type == UNIT_CARRIER_AIRGROUP && g.owner == c.owner && g.carrier == c.unit) {
        g.unitSuppression += static_cast<uint32_t>(c.hits);
      }
    }
    return;
  }
  uint32_t carried[50];
  uint32_t n = 0;
  ListCarriedUnits(c.unit, nullptr, nullptr, true, carried, 50, &n);
  for (uint32_t k = 0; k < n && k < 50; ++k) {
    if (gUnits[carried[k]].type == UNIT_CARRIER_AIRGROUP) {
      gUnits[carried[k]].suppression += static_cast<uint32_t>(c.hits);
    }
  }
}

// What the exchange has won against one combatant goes onto it: onto the
// live record in a real battle, onto the combatant's own copy in a simulated
// one.
template <bool kSimulated>
inline void Settle(BattleObject& battle, Combatant& c) {
  if (c.pending >= 1) {
    c.battleDamage = std::min(200, c.battleDamage + c.pending);
    int32_t& damage = kSimulated ? c.unitDamage : gUnits[c.unit].damage;
    if (damage < c.capacity) {
      damage += c.pending / 100;
      if (c.unitClass == 5 && damage > 2) damage = 2;
    }
    c.pending = 0;
  }
  if (c.hits > 0) {
    uint32_t& suppression = kSimulated ? c.unitSuppression : gUnits[c.unit].suppression;
    suppression += static_cast<uint32_t>(c.hits);
    if (c.type == UNIT_CARRIER_FLEET && !IsLand(gUnits[c.unit].area)) ShareCarrierHits(battle, c);
    c.hits = 0;
    c.suppression = static_cast<int32_t>(suppression);
  }
}

// Settle for the combatants of the set (of a simulated battle of up to 64),
// in order.
void SettleSet(BattleObject& battle, uint64_t set) {
  for (; set != 0; set &= set - 1) {
    Settle<true>(battle, battle.combatants[static_cast<size_t>(std::countr_zero(set))]);
  }
}

}  // namespace

void ApplyFireResults(BattleObject& battle) {
  if (battle.simulated != 0) {
    for (Combatant& c : battle.combatants) Settle<true>(battle, c);
  } else {
    for (Combatant& c : battle.combatants) Settle<false>(battle, c);
  }
}

int32_t PickAndFight(BattleObject& battle, uint32_t attackerFireMask, uint32_t defenderFireMask,
                     uint32_t defenderTargetMask, uint32_t attackerTargetMask, int32_t range, bool skipPairing) {
  battle.defendingSubmarines =
      CountUnits(-static_cast<int32_t>(battle.attacker), battle.battleArea, UNIT_SUBMARINE_FLEET);
  if (battle.defendingSubmarines > 0) {
    int32_t exchanges = 0;
    int32_t pairings = CombatRound(battle, attackerFireMask, defenderFireMask, defenderTargetMask,
                                   attackerTargetMask, range, skipPairing);
    // Every exchange marks at least one firer, so rounds run out.
    while (pairings >= 1 && exchanges <= battle.count) {
      FireRound(battle, u"@4086@Pick and Fight");
      ++exchanges;
      pairings = CombatRound(battle, attackerFireMask, defenderFireMask, defenderTargetMask, attackerTargetMask,
                             range, skipPairing);
    }
    return exchanges;
  }
  CombatRound(battle, attackerFireMask, defenderFireMask, defenderTargetMask, attackerTargetMask, range, skipPairing);
  FireRound(battle, u"@4087@Pick and Fight");
  return 0;
}
