#pragma once
#include <string>

namespace artgen {

// The art description: zoom levels, chip scales, icon offsets, player
// colours, fonts, unit pictures, then the map generator's region lines.
std::string ArtDescription(const std::string& fontLines, const std::string& unitLines);
// The game data file: language, player order, live-text delay, rough colour,
// sounds, music and battle animations (no videos).
std::string GameData(const std::string& soundLines, const std::string& musicLines, const std::string& combatLines);

}  // namespace artgen
