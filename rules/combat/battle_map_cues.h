#pragma once
// What a battle shows on the map while it is fought: the battle's units in
// the third unit box, the battle animation at the area's place on the map,
// and the event messages a computer player's battle leaves behind.

#include <cstdint>

// The third unit box shows the units of the battle area (area 0 hides the
// box again).
void ShowBattleUnitBox(uint32_t area);
// Animation definition 2 at the area's place on the main map.
void StartBattleAnimation(uint32_t area);
// The same animation, with its cue sent to the peers.
void ShowBattleCue(uint32_t area);
// The third unit box shows the firing unit and its target of an opportunity
// combat alone; interceptor 0 hides the box again.
void ShowOpportunityBattle(uint32_t interceptor, uint32_t target);
// The event message list (screen 27) until it is closed, then a queued
// event video.
void ShowEventMessages();

// Puts the functions above into the combat hook tables.
void InstallBattleMapCues();
