#pragma once
// Seaborne invasions: invade the target from the staging area over a chain
// of sea areas, named from the target outward (sea 1 is the one the attack
// is made from, the last one lies beside the staging area, where the
// transports are collected). The player is the staging area's owner and the
// defender the target's. Each invasion clears the sea areas, softens the
// target from the air, collects transports in the last sea area and passes
// part of them along the chain, sends escorts and leaves the landing and the
// battle to AiPlanAttack; a target taken is consolidated (the rest of the
// force brought across, its garrison set). When the invasion cannot go
// ahead (a sea area not cleared, the target not taken, no amphibious lift)
// the target is attacked by ordinary means (AiAttackArea) unless it is the
// player's already.
//
// Nothing happens when the staging area's owner is not the player on the
// move, when it owns the target already, or when the target's owner is not
// a side at war with it. The operations set gAiTheatreFilter and
// gAiNationFilter to 0 and write gAiStagingArea, gAiReturnArea (the return
// area), gAiFocusArea (the last sea area) and gAiLandingSea.
//
// The transports wanted scale with k = 12 / the player's Amphibious
// capacity level of Transport Fleets, times the number of sea areas (two
// only when the two of AiSeaOperation differ); at least one is asked for.

#include <cstdint>

// Over one sea area (sea1 equal to sea2) or two.
void AiSeaOperation(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t returnArea);
// The variant of the war between the Western Allies and the Soviet Union: a
// carrier raid on a held target first (Western Allies), an airborne drop on
// an empty one; the invasion only when neither settled it and the target is
// held by no infantry, militia, airborne or armor. No escorts and no
// consolidation.
void AiSeaOperationPostwar(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t returnArea);
// Over three and four sea areas; carriers, heavy and light fleets deployed
// into sea 1 as escorts.
void AiSeaOperationTwoLegs(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t sea3,
                           uint32_t returnArea);
void AiSeaOperationThreeLegs(uint32_t target, uint32_t staging, uint32_t sea1, uint32_t sea2, uint32_t sea3,
                             uint32_t sea4, uint32_t returnArea);

// While Japan is at war with the Western Allies and both joint targets are
// set and differ, the player on the move (Japan or the Western Allies) flies
// up to 9 fighters from the second joint target to the first; when none
// flew, the first target wants 2 more fighters and gathers them from within
// 4 steps.
void AiReinforceJointTarget();
