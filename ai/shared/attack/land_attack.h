#pragma once
// The computer opponent's land attack from the sea and from the land around,
// which every side's plan uses for its landings and offensives, and the
// gathering at a staging area that follows a landing given up.
//
// AiPlanAttack builds its force one unit at a time in two sweeps over the
// unit table (id order, each unit considered at most once per sweep), air
// units flying into the target and land units landing from the landing sea
// area on its amphibious lift, asks the combat estimate after each move and
// stops adding units once the force is enough. It then either orders the
// attack through AttackArea or gives up: every move into the target and the
// landing sea area (and the embarkation sea area beside it) is taken back,
// the pending convoy is cancelled and spare forces gather at the staging
// area. The lift left is a measure of the transports there: a unit's
// transport weight comes off it only once its move succeeded, and no unit's
// lift bookkeeping is changed here.

#include <cstdint>

// The land attack on the target from the landing sea area s beside it (the
// sea area AiAttackFromStaging answered); nothing when s is below 1. With no
// lift of the player in s, the moves into s (and into the embarkation sea
// area gAiLandingSea when it lies beside s) are taken back and nothing else
// happens.
void AiPlanAttack(uint32_t target, uint32_t player, uint32_t landingSea);

// Moves the player's spare land and air units (no supply, flak, fighters or
// heavy bombers) of the staging area's theatre from areas no enemy land force
// borders into the staging area, until its land and air power is more than
// five times what the target's owner can bring and its armor and infantry
// are at least twice the defenders'.
void AiMassAtStaging(uint32_t target, uint32_t staging, uint32_t player);

// Every transport fleet standing in either area that carried a landing this
// turn (amphibious capacity used above 0) is held for the landing task
// (gAiUnitTask 99), so that take-backs and group moves leave it alone.
void AiReserveLandingTransports(uint32_t seaA, uint32_t seaB);

// The unit task that holds a landing's transports.
inline constexpr uint32_t AI_TASK_LANDING = 99;
