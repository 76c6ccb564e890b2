// The pairing of firers and targets keeps candidate lists and cursors; this
// checks it against the passes written out as plain scans over every
// combatant, on random battles: the same targets, second targets, counts
// and random draws.

#include <gtest/gtest.h>

#include <climits>

#include "engine/random.h"
#include "game/startup/rule_conditions.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/combat_round.h"
#include "tests/rules/combat/combat_fixture.h"

namespace {

// Replays one combat round's pairing with no bookkeeping of its own beyond a running count, so a
// wrong pair can be traced by reading one loop. Run calls the passes in a fixed order, and each
// pass takes only combatants whose target is still negative, so an earlier pass has first claim.
// Every pairing raises timesTargeted on the target, and later passes read that to spread fire or
// to leave a combatant alone. The order of scans and random draws is part of the result. The test
// runs CombatRound first, rewinds the generator and the targets, then runs this on the same battle
// and compares.
struct Reference {
  BattleObject& b;
  int32_t range;
  int32_t pairings = 0;
  Combatant& C(int32_t i) { return b.combatants[static_cast<size_t>(i)]; }
  int32_t N() const { return b.count; }
  bool Bombardment() const { return b.stage == COMBAT_STAGE_BOMBARDMENT; }
  // Overwrites the firer's target without a look at the old one, so callers first make sure that
  // it is negative.
  void Assign(int32_t i, int32_t j) {
    C(i).target = j;
    ++C(j).timesTargeted;
    ++pairings;
  }

  // Each turn of the inner loop takes the side's strongest air attacker still without a target.
  // The strict comparison leaves a tie with the lower index. Assign gives the firer a target,
  // which drops it from the next search, so the loop ends when firers or targets run out.
  void Flak() {
    const bool land = gAreas[b.battleArea].kind != AREA_KIND_SEA;
    for (uint32_t side = 0; side < 2; ++side) {
      for (;;) {
        int32_t firer = -1;
        int32_t best = 0;
        for (int32_t i = 0; i < N(); ++i) {
          const Combatant& c = C(i);
          if (c.side != side || c.unitClass == 1 || c.flakReady == 0 || c.mark != 0 || c.target >= 0) continue;
          // Flak on land may fire even when it cannot be hit itself; any other firer has to be
          // exposed.
          if (c.canBeHit == 0 && !(c.type == UNIT_FLAK && land)) continue;
          const int32_t air = GetUnitAttribute(c.unit, ATTR_AIR_ATTACK);
          if (air >= 1 && air > best) {
            best = air;
            firer = i;
          }
        }
        if (firer < 0) break;
        // Two sweeps: the first takes the first untargeted enemy that is not a fighter, and
        // fighters come up only when the first finds none.
        auto pick = [&](int32_t exclude) {
          for (bool fighters : {false, true}) {
            for (int32_t j = 0; j < N(); ++j) {
              const Combatant& c = C(j);
              if (c.side == side || c.canFire == 0 || c.timesTargeted != 0 || j == exclude) continue;
              if ((c.type == UNIT_FIGHTER) == fighters) return j;
            }
          }
          return -1;
        };
        const int32_t t = pick(-1);
        if (t < 0) break;
        Assign(firer, t);
        if (C(firer).type == UNIT_FLAK) {
          const int32_t s = pick(t);
          if (s >= 0) {
            // Assign would overwrite the first target, so the second is stored and counted by
            // hand.
            C(firer).secondTarget = s;
            ++C(s).timesTargeted;
            ++pairings;
          }
        }
      }
    }
  }

  // Pairs one to one: only enemies nobody targets yet qualify, by type or combat group in the
  // first form and by unit class in the second.
  void Alike(bool byClass) {
    for (int32_t i = 0; i < N(); ++i) {
      Combatant& ci = C(i);
      if (ci.canFire == 0 || ci.target >= 0 || ci.range < range) continue;
      if (!byClass && ci.type == UNIT_ARTILLERY && range == 2) continue;
      // The class pass at range 3 scans from the end: with 10 combatants, k = 0 looks at index 9
      // and k = 9 at index 0.
      const bool back = byClass && range == 3;
      int32_t found = -1;
      for (int32_t k = 0; k < N() && found < 0; ++k) {
        const int32_t j = back ? N() - 1 - k : k;
        const Combatant& cj = C(j);
        if (cj.side == ci.side || cj.canBeHit == 0 || cj.timesTargeted != 0) continue;
        const bool match = byClass ? cj.unitClass == ci.unitClass
                                   : (cj.type == ci.type || SameCombatGroup(ci.unit, cj.unit));
        if (match) found = j;
      }
      if (found < 0) continue;
      Assign(i, found);
      Combatant& cj = C(found);
      // The target fires back only if it is free, can fire, reaches the range and its opponent can
      // be hit.
      if (cj.canFire != 0 && ci.canBeHit != 0 && cj.target < 0 && cj.range >= range) Assign(found, i);
    }
  }

  // Takes the enemy with the fewest firers on it and none that already has two. With counts 1, 0,
  // 0 the second is chosen, as a later equal count does not replace it.
  void Least(bool passD) {
    for (int32_t i = 0; i < N(); ++i) {
      Combatant& ci = C(i);
      if (ci.canFire == 0 || ci.target >= 0) continue;
      if ((Bombardment() || passD) && ci.unitClass != 1) continue;
      int32_t found = -1;
      for (int32_t j = 0; j < N(); ++j) {
        const Combatant& cj = C(j);
        if (cj.side == ci.side || j == i || cj.canBeHit == 0 || cj.timesTargeted >= 2) continue;
        if (passD ? !(cj.type == UNIT_ARTILLERY || cj.unitClass == 1) : cj.range < range) continue;
        if (found < 0 || cj.timesTargeted < C(found).timesTargeted) found = j;
      }
      if (found < 0) continue;
      Assign(i, found);
      if (passD) continue;
      Combatant& cj = C(found);
      // No range check is needed here: the search outside passD has already dropped targets with a
      // shorter range.
      if (cj.canFire != 0 && ci.canBeHit != 0 && cj.target < 0) Assign(found, i);
    }
  }

  // Draws a target in proportion to weight. Against a carrier fleet, a heavy fleet and a
  // transport, in that order, the first attempt has a total of 45 - 1 = 44; a draw of 42 passes
  // the carrier's 40, leaves 2, and falls within the heavy fleet's 4.
  void Ships() {
    auto weightOf = [](uint32_t type) {
      switch (type) {
        case UNIT_CARRIER_FLEET: return 40;
        case UNIT_HEAVY_FLEET: return 4;
        case UNIT_LIGHT_FLEET: return 2;
        case UNIT_TRANSPORT_FLEET:
        case UNIT_SUBMARINE_FLEET: return 1;
        default: return 0;
      }
    };
    int32_t weight[2] = {0, 0};
    int32_t transports[2] = {0, 0};
    for (int32_t j = 0; j < N(); ++j) {
      if (C(j).canBeHit == 0) continue;
      weight[C(j).side] += weightOf(C(j).type);
      transports[C(j).side] += C(j).type == UNIT_TRANSPORT_FLEET ? 1 : 0;
    }
    for (int32_t i = 0; i < N(); ++i) {
      Combatant& ci = C(i);
      if (ci.type != UNIT_CARRIER_AIRGROUP || ci.canFire == 0 || ci.target >= 0) continue;
      const uint32_t other = 1 - ci.side;
      for (int32_t attempt = 0; attempt < 2 && ci.target < 0; ++attempt) {
        // The totals are not lowered as ships get targeted, so a draw can run past the last ship
        // and leave the group for the second attempt. A total of 0 makes no draw at all.
        const int32_t total = weight[other] - (attempt == 0 ? transports[other] : 0);
        if (total == 0) continue;
        int32_t r = RandomFromOne(gRandom, total);
        for (int32_t j = 0; j < N(); ++j) {
          const Combatant& cj = C(j);
          if (cj.side != other || cj.unitClass != 3 || cj.canBeHit == 0) continue;
          int32_t w = 0;
          if (cj.type == UNIT_TRANSPORT_FLEET) {
            // On the first attempt the limit is -1, which no count meets, so transports weigh 0;
            // on the second only untargeted ones weigh 1.
            w = cj.timesTargeted <= attempt - 1 ? 1 : 0;
          } else if (cj.timesTargeted <= attempt) {
            w = weightOf(cj.type);
          }
          if (r <= w) {
            Assign(i, j);
            break;
          }
          r -= w;
        }
      }
    }
  }

  void Anyone() {
    for (int32_t i = 0; i < N(); ++i) {
      Combatant& ci = C(i);
      if (ci.canFire == 0 || ci.target >= 0 || ci.range < range) continue;
      const bool air = ci.unitClass == 1;
      if (Bombardment() && !air) continue;
      int32_t found = -1;
      int32_t key = 9999;
      for (int32_t j = 0; j < N(); ++j) {
        const Combatant& cj = C(j);
        if (cj.side == ci.side || j == i || cj.canBeHit == 0) continue;
        // Aircraft draw a fresh key for each enemy outside class 3, so the number of draws depends
        // on how many enemies are scanned. Skipping one early would shift all later draws.
        const int32_t k = air && cj.unitClass != 3 ? RandomFromOne(gRandom, 1000) : cj.timesTargeted;
        if (k < key) {
          key = k;
          found = j;
        }
      }
      if (found >= 0) Assign(i, found);
    }
  }

  void Run(bool skipPairing) {
    if (Bombardment()) Flak();
    // The flag drops only the two one-to-one passes; the others still run.
    if (!skipPairing) {
      Alike(false);
      Alike(true);
    }
    if (range > 1) Least(false);
    if (Bombardment()) {
      Least(true);
      Ships();
    }
    Anyone();
  }
};

class PairingReference : public CombatMap {};

TEST_F(PairingReference, RandomRoundsPairAsThePlainScansDo) {
  static constexpr uint32_t kLand[] = {UNIT_INFANTRY, UNIT_ARMOR,  UNIT_ARTILLERY,       UNIT_FLAK,
                                       UNIT_MILITIA,  UNIT_FIGHTER, UNIT_TACTICAL_BOMBER, UNIT_HEAVY_BOMBER};
  static constexpr uint32_t kSea[] = {UNIT_CARRIER_FLEET,  UNIT_HEAVY_FLEET,    UNIT_LIGHT_FLEET, UNIT_TRANSPORT_FLEET,
                                      UNIT_SUBMARINE_FLEET, UNIT_CARRIER_AIRGROUP, UNIT_FIGHTER};
  gCombatGroups[UNIT_INFANTRY] = 3;  // infantry and militia pair as one group
  gCombatGroups[UNIT_MILITIA] = 3;
  struct Stage {
    int32_t stage;
    uint32_t masks[4];
    int32_t range;
    bool skip;
    bool sea;
  } stages[] = {
      {COMBAT_STAGE_AIR, {1, 1, 1, 1}, 1, false, false},
      {COMBAT_STAGE_BOMBARDMENT, {1, 1, 2, 2}, 1, true, false},
      {COMBAT_STAGE_BOMBARDMENT, {1, 1, 12, 12}, 1, true, true},
      {COMBAT_STAGE_LAND, {2, 2, 2, 2}, 3, false, false},
      {COMBAT_STAGE_LAND, {2, 2, 2, 2}, 2, false, false},
      {COMBAT_STAGE_LAND, {2, 2, 2, 2}, 1, false, false},
      {COMBAT_STAGE_SUBMARINE, {8, 4, 4, 8}, 1, true, true},
  };
  int32_t compared = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    for (const Stage& s : stages) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " stage " << s.stage << " range " << s.range);
      SetUp();
      gCombatGroups[UNIT_INFANTRY] = 3;
      gCombatGroups[UNIT_MILITIA] = 3;
      // Units, sides and marks all come from this seed, so a failing seed in the trace rebuilds
      // the same battle.
      SeedTwister(gRandom, seed);
      const uint32_t area = s.sea ? 3 : 2;
      std::vector<uint32_t> units;
      const int32_t n = 3 + RandomBelow(gRandom, 40);
      for (int32_t i = 0; i < n; ++i) {
        const uint32_t type = s.sea ? kSea[RandomBelow(gRandom, 7)] : kLand[RandomBelow(gRandom, 8)];
        units.push_back(Fighting(type, RandomBelow(gRandom, 2) ? PLAYER_GER : (s.sea ? PLAYER_UN : PLAYER_SOV), area));
      }
      BattleObject battle;
      SetupBattle(battle, static_cast<uint32_t>(units.size()), units.data(), PLAYER_GER, PLAYER_SOV, true);
      battle.attacker = PLAYER_GER;
      battle.area = battle.battleArea = area;
      battle.stage = s.stage;
      for (Combatant& c : battle.combatants) c.mark = RandomBelow(gRandom, 5) == 0 ? 1 : 0;
      // Taken after the battle is built, so that both runs start from the same generator state.
      const MersenneTwister before = gRandom;
      const int32_t pairings =
          CombatRound(battle, s.masks[0], s.masks[1], s.masks[2], s.masks[3], s.range, s.skip);
      const MersenneTwister after = gRandom;
      // The reference writes into the same battle, so the round's results have to be copied out
      // first.
      std::vector<Combatant> mine = battle.combatants;
      // Only the results are cleared. The reference is not given the masks; it reads flags such as
      // canFire and canBeHit as the round left them.
      for (Combatant& c : battle.combatants) {
        c.target = -1;
        c.secondTarget = -1;
        c.timesTargeted = 0;
      }
      gRandom = before;
      Reference reference{battle, s.range};
      reference.Run(s.skip);
      EXPECT_EQ(reference.pairings, pairings);
      // Comparing the whole state catches an extra or missing draw even where the targets happen
      // to agree.
      EXPECT_EQ(0, std::memcmp(&after, &gRandom, sizeof after)) << "the same draws";
      for (size_t i = 0; i < mine.size(); ++i) {
        EXPECT_EQ(mine[i].target, battle.combatants[i].target) << i;
        EXPECT_EQ(mine[i].secondTarget, battle.combatants[i].secondTarget) << i;
        EXPECT_EQ(mine[i].timesTargeted, battle.combatants[i].timesTargeted) << i;
      }
      compared += pairings;
      TearDown();
    }
  }
  // Guards against battles that pair nobody and so agree trivially: 40 seeds with 7 stages make
  // 280 battles, which must average more than three pairings.
  EXPECT_GT(compared, 1000);
  std::memset(gCombatGroups, 0, sizeof gCombatGroups);
}

}  // namespace
