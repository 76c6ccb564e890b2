#pragma once
// The stages of a battle in their fixed order, shared by the real battle and
// the computer opponent's simulated ones: air against air, air bombardment,
// then at sea surface combat, pick and fight and the submarines' attack, on
// land the ships' bombardment and three land rounds at ranges 3, 2 and 1.
// Each stage is a round (CombatRound), its fire (FireRound) and clearing the
// marks. What only a real battle does between the steps (sounds, the
// record of the damage at the start, landing air-carried units, the carrier
// counterstrike, the surface range it draws from the game's dice) comes in
// through the hooks; a simulated battle passes none and touches nothing
// outside its battle object.

#include <cstdint>
#include <vector>

struct BattleObject;

struct BattleStageHooks {
  void* context = nullptr;
  // A round has paired its firers and they are about to fire.
  void (*RoundPaired)(void* context, BattleObject& battle, int32_t pairings, int32_t soundVariant) = nullptr;
  // The air bombardment is over.
  void (*AfterBombardment)(void* context, BattleObject& battle) = nullptr;
  // The range of surface combat (none: 1); 0 skips the surface stage.
  int32_t (*SurfaceRange)(void* context, BattleObject& battle) = nullptr;
};

// Fights every stage of the battle in battle.battleArea with the attack kind.
// At sea, pick and fight and the submarines' attack follow a general attack
// only, unless allSeaStages is set (a simulated battle fights them always).
void FightBattleStages(BattleObject& battle, uint32_t kind, bool allSeaStages, const BattleStageHooks* hooks);

// For a simulated battle fought many times over from the same combatants:
// marks in battle.emptyStages the stages that pair nobody in any run, looked
// at on the combatants as they stand before the first stage (who may fire
// is fixed in a simulated battle, who may be hit only shrinks as damage
// grows). Surface combat and pick and fight, which draw, are always fought.
// The combatants' flags are left as the looking set them. Where every
// combatant has a profile, the profiles keep each stage's standing flags
// (battle.standingStages), which the runs then read in place of the records;
// battle.attackerFightStages and battle.spareFlak are the same in every run,
// and the profiled attacks keep their pair terms (KeepPairTerms).
void FindEmptyStages(BattleObject& battle, uint32_t kind, bool allSeaStages);

// Shore bombardment takes its ships one at a time: the candidate with the
// best Land attack (the first of equals), its entry in the list set to 0; 0
// once no candidate with a Land attack of 1 or more is left.
uint32_t TakeStrongestBombardingShip(std::vector<uint32_t>& candidates);
