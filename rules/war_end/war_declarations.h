#pragma once
// War declarations the scenario schedules: DECLARE_WAR entries put the
// declarer's nations and the target's nations at war from a month on, as long
// as the declarer's home nation is not yet at war with the target; a WAR
// entry does so from a month on once the target holds one of its trigger
// areas, and only once. Both run at the start of the declarer's turn.

#include <cstdint>

void ScheduledWarDeclarations(uint32_t player);
void WarRuleDeclarations(uint32_t player);
