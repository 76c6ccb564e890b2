#pragma once
// The Western Allied invasions of German-held coasts in Europe: Spain and
// Portugal from the sea off Gibraltar, southern France and southern Italy
// across the Mediterranean, the Channel coast from England, Gibraltar from
// Morocco, and the Italian pair 72 and 73 once a foothold is won.
//
// Each seaborne invasion follows one pattern: Germany's reach of the target
// filled, the staging, return and focus areas set, the target struck from
// the air, transports released and collected in the landing sea (the
// transport factor per German land unit there), heavy then light fleets
// deployed to escort them, the attack planned, and once the target is
// taken, reinforcements shipped from each port of its list and the
// garrison's wants set and tripled. Only areas of a side the Western Allies
// are at war with are struck, assaulted or attacked.

#include <cstdint>

// Transport fleets an invasion collects per German land unit in its target:
// 12 by the transports' amphibious capacity at our level, at least 1; 0
// when the capacity is below 1, which switches the landings off.
int32_t WaTransportFactor();

void WaInvadeAreas58And57();
void WaInvadeArea62();
void WaInvadeArea73();
void WaInvadeAreas63And65();
void WaAttackArea56();
void WaAttack72And73();

// Registers the invasions' port lists and convoy sources with the
// plan-table check.
void WaRegisterInvasionTables();
