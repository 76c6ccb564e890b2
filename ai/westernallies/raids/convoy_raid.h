#pragma once
// The carrier raid on the enemy's undefended convoys: wherever the enemy's
// transports lie at sea without fighters, carrier airgroups or (on the first
// pass) any surface warship, the player's carriers sail to a safe sea beside
// them and their airgroups attack.

#include <cstdint>

void WaCarrierRaid(uint32_t player, uint32_t enemy);

// The sea beside the convoy's area the carriers launch from: a neighbouring
// sea area, never the area itself, not beside a coastal air base of the
// enemy, nearest the area toward by air (the first of equals; the first safe
// one when toward is no map area); 0 when none.
uint32_t WaRaidLaunchSea(uint32_t area, uint32_t toward, uint32_t enemy);
