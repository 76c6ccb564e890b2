#pragma once
// Factory multipliers: once a game turn every nation's multiplier becomes the
// largest value among its FACMULT rules whose condition holds (at least 1),
// raised by the war readiness of the United States and the Soviet Union, and
// a change is reported.

#include <cstdint>

// Whether rule r of the nation holds now. A kind-6 rule that finds one of its
// areas lost ends the controller's slow production, becomes unconditional
// and does not hold in this evaluation.
bool FactoryRuleHolds(uint32_t nation, uint32_t rule);
void ApplyFactoryMultipliers();
