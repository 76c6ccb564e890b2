#pragma once
// The Pacific fleet and air deployment while at war with Japan, and the
// withdrawal from the Pacific once Japan is out.

#include <cstdint>

void WaPacificDeployment();
void WaPacificWithdrawal();
// Up to n units of the type from the Pacific areas to the Atlantic side.
void WaRedeployFromPacific(uint32_t type, int32_t n);
