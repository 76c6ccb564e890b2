#pragma once
// Technology breakthroughs: eight historical breakthroughs, each once per
// game, tried at the start of every game turn in a fixed order; at most one
// happens a turn. Each gives one player a lump of research points toward the
// next level of chosen unit-type attributes.

// Tries the eight in order; true at the first that happens (the later ones
// wait for the next turn).
bool TechnologyBreakthroughs();

// Each breakthrough by itself: true when it happened now.
bool BreakthroughJetEngines();
bool BreakthroughProximityFuse();
bool BreakthroughRocketArtillery();
bool BreakthroughAntiTankRockets();
bool BreakthroughSnorkels();
bool BreakthroughAswTorpedoes();
bool BreakthroughLandingCraft();
bool BreakthroughLandingShips();
