#pragma once
// The Western Allied island advance against Japan before 1944: supply for
// the joint target, strikes on Japanese fleets, and walks of fixed routes
// from 295 and 285 toward Japan's home, taking empty Japanese areas by drop
// or occupation, attacking from the sea or over land, and mounting a
// seaborne step from the best base after a capture. From 1944 (or with the
// posture at 99 or more) it hands over to the campaign.

#include <cstdint>

// One run (the turn script's state is passed on). Returns 0.
uint32_t WaPacificReinforcement(uint32_t state[10]);
// The seaborne step from base B over sea S (aimed at T when Japanese): 1
// when it was set up, 0 when the base lacks supply or land forces.
uint8_t WaStepFrom295(uint32_t base, uint32_t sea, uint32_t target, uint32_t state[10]);
// The garrison wants of 285, of 230 while Japan stands near it, and of the
// second joint target, each filled.
void WaPacificBaseGarrisons();
// The player's air and land strength in its own areas of the group of 223.
int32_t AiGroup223Strength(uint32_t player);
