/*
 * Takes a battle through its rounds in one fixed order and uses the same walk for fighting and for
 * looking ahead. FightStages names the rounds and Stages::Run handles them one by one: it tests
 * whether a round can pair anyone, settles a round already known to be empty, or pairs it, fires
 * it and clears the marks. A round is known by its place in the walk, so FindEmptyStages and a
 * later simulated FightBattleStages must get the same kind of area, attack kind and allSeaStages,
 * or the bits name other rounds.
 */
#include "rules/combat/battle_core.h"

#include <bit>
#include <cstring>

#include "game/records/unit_types.h"
#include "game/state/state_queries.h"
#include "rules/combat/attack_resolution.h"
#include "rules/combat/battle_object.h"
#include "rules/combat/combat_round.h"

namespace {

struct Stages {
  BattleObject& battle;
  const BattleStageHooks* hooks;
  bool probing = false;  // the stages are looked at (FindEmptyStages), not fought
  uint32_t slot = 0;
  bool settled = false;  // a round has been fought or settled

  bool AllProfiled() const {
    for (const Combatant& c : battle.combatants) {
      if (c.profile == nullptr) return false;
    }
    return true;
  }

  int32_t Run(int32_t stage, uint32_t af, uint32_t df, uint32_t dt, uint32_t at, int32_t range, bool skip,
              const char16_t* title, int32_t soundVariant) {
    // The bit follows the count of Run calls: 1 for air against air, 2 for the bombardment, then
    // on land 4 for the ships and 8, 16 and 32 for ranges 3, 2 and 1. A new or moved call shifts
    // the bits after it.
    const uint32_t bit = 1u << slot++;
    battle.stage = stage;
    if (probing) {
      bool attackerFights = true;
      // Surface combat uses up its bit but enters no mask, so a fighting walk does not skip it.
      if (stage != COMBAT_STAGE_SURFACE) {
        battle.stageBit = bit;
        const bool mayPair = RoundMayPair(battle, af, df, dt, at, range, &attackerFights);
        battle.stageBit = 0;
        if (AllProfiled()) battle.standingStages |= bit;
        if (attackerFights) battle.attackerFightStages |= bit;
        if (!mayPair) {
          battle.emptyStages |= bit;
          if (!attackerFights) battle.idleAttackerStages |= bit;
        }
      }
      return 0;
    }
    // The masks are read only without hooks. A surface round left out by the SurfaceRange hook
    // shifts the later bits, which then does not matter.
    const bool simulated = hooks == nullptr && battle.simulated != 0;
    if (simulated && (battle.emptyStages & bit) != 0) {
      battle.range = range;
      const bool attackerFights = (battle.idleAttackerStages & bit) == 0;
      // Every round ends with its exchange settled and nothing else is won
      // before the next one: after a first round there is nothing to settle.
      if (!settled || !attackerFights) SettleEmptyRound(battle, attackerFights);
      settled = true;
      return 0;
    }
    battle.stageBit = simulated ? bit : 0;
    const int32_t pairings = CombatRound(battle, af, df, dt, at, range, skip);
    battle.stageBit = 0;
    if (hooks != nullptr && hooks->RoundPaired != nullptr) hooks->RoundPaired(hooks->context, battle, pairings, soundVariant);
    // A round paired from sets marks only those with a target as it fires.
    const bool sets = battle.roundSets;
    // Copied before the fire, so that the clearing below works on the firers as they were paired.
    const uint64_t firers = battle.roundFirers;
    FireRound(battle, title);
    if (sets) {
      // m & (m - 1) drops the lowest set bit: firers 20 (binary 10100) clears combatant 2, then 4,
      // and ends at 0.
      for (uint64_t m = firers; m != 0; m &= m - 1) battle.combatants[static_cast<size_t>(std::countr_zero(m))].mark = 0;
    } else {
      ClearCombatantMarks(battle, 0);
    }
    settled = true;
    return pairings;
  }
};

void FightStages(Stages& run, uint32_t kind, bool allSeaStages) {
  BattleObject& battle = run.battle;
  const BattleStageHooks* hooks = run.hooks;
  const bool sea = IsSeaArea(battle.battleArea);
  run.Run(COMBAT_STAGE_AIR, 1, 1, 1, 1, 1, false, u"@145@Air vs Air ", 20);
  uint32_t bomb[4] = {1, 1, 12, 12};
  if (!sea) {
    static constexpr uint32_t kLand[6][4] = {{1, 1, 2, 2}, {1, 0, 12, 0}, {1, 0, 64, 0},
                                             {1, 0, 1, 0},  {1, 0, 128, 0}, {1, 0, 32, 0}};
    // A kind above ATTACK_RESOURCES takes row 0; that constant must stay below 6, the number of
    // rows.
    std::memcpy(bomb, kLand[kind <= ATTACK_RESOURCES ? kind : 0], sizeof bomb);
  }
  run.Run(COMBAT_STAGE_BOMBARDMENT, bomb[0], bomb[1], bomb[2], bomb[3], 1, true, u"@146@Air bombardment ", 21);
  if (hooks != nullptr && hooks->AfterBombardment != nullptr) hooks->AfterBombardment(hooks->context, battle);
  if (sea) {
    const int32_t range =
        hooks != nullptr && hooks->SurfaceRange != nullptr ? hooks->SurfaceRange(hooks->context, battle) : 1;
    if (range > 0) run.Run(COMBAT_STAGE_SURFACE, 4, 4, 4, 4, range, false, u"@147@Surface combat ", 25);
    if (kind == ATTACK_GENERAL || allSeaStages) {
      // Pick and fight is called directly and takes no bit; a looking walk sets the stage but
      // fights nothing.
      battle.stage = COMBAT_STAGE_PICK_AND_FIGHT;
      if (!run.probing) {
        PickAndFight(battle, 4, 8, 8, 4, 1, false);
        ClearCombatantMarks(battle, 0);
      }
      run.Run(COMBAT_STAGE_SUBMARINE, 8, 4, 4, 8, 1, true, u"@149@Sub attack ", 26);
    }
  } else {
    run.Run(COMBAT_STAGE_SHIPS, 4, 2, 2, 4, 2, true, u"@150@Ship bombardment ", 25);
    for (int32_t range = 3; range >= 1; --range) {
      run.Run(COMBAT_STAGE_LAND, 2, 2, 2, 2, range, false, u"@151@Land Combat ", 24);
    }
  }
}

}  // namespace

void FightBattleStages(BattleObject& battle, uint32_t kind, bool allSeaStages, const BattleStageHooks* hooks) {
  battle.alikeKnown = false;  // found again for the combatants as they stand
  Stages run{battle, hooks};
  FightStages(run, kind, allSeaStages);
}

void FindEmptyStages(BattleObject& battle, uint32_t kind, bool allSeaStages) {
  // Run only adds bits to these masks, so marks of an earlier look must go first.
  battle.emptyStages = 0;
  battle.idleAttackerStages = 0;
  battle.standingStages = 0;
  battle.attackerFightStages = 0;
  CountKnownSpareFlak(battle);
  KeepPairTerms(battle);
  Stages look{battle, nullptr};
  look.probing = true;
  FightStages(look, kind, allSeaStages);
}

uint32_t TakeStrongestBombardingShip(std::vector<uint32_t>& candidates) {
  size_t best = candidates.size();
  int32_t bestAttack = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i] == 0) continue;
    const int32_t attack = GetUnitAttribute(candidates[i], ATTR_LAND_ATTACK);
    // Strictly greater, from a start of 0: with attacks 0, 5, 5 the second ship is taken, on the
    // next call the third, and then 0 is returned.
    if (attack > bestAttack) {
      bestAttack = attack;
      best = i;
    }
  }
  if (best == candidates.size()) return 0;
  const uint32_t ship = candidates[best];
  candidates[best] = 0;
  return ship;
}
