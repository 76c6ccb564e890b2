#pragma once
// The political phase: once per game turn, at the start of Germany's turn,
// every political event is tested and rolled for, and the events that fire
// apply their effects: leanings, surrenders with areas changing hands,
// alliances broken up, areas handed over, units made, factory multiplier and
// gift rules, war readiness, strategic-move allowances and occupation
// garrisons.

#include <cstdint>

#include "game/records/ids.h"
#include "game/save/political_event.h"

// Runs the phase over gPoliticalEvents; nothing on game turn 1.
void PoliticalPhase();

// Applies the effects of one fired event (its counters already raised);
// leftAlliance receives the nations that left their alliance.
void ApplyEventEffects(const PoliticalEvent& event, uint8_t leftAlliance[NATION_SLOTS]);
