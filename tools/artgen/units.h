#pragma once
#include <string>

#include "tools/artgen/output.h"

namespace artgen {

// Unit box pictures (states 2, 3) and chip plates: the standard chip size.
constexpr int kBoxPictureWidth = 74;
constexpr int kBoxPictureHeight = 50;
// Map icons (states 0, 1), drawn at the zoom scales below per zoom level.
constexpr int kMapIconWidth = 48;
constexpr int kMapIconHeight = 32;
inline const char* kMapIconScales = "4000,3400,2800,2400";
// Texture ids of the unit pictures, one per line from this id.
constexpr int kUnitPictureFirstId = 120000;

// Writes every unit picture and returns their art description lines; the
// game data file's battle picture lines go to battleLines.
std::string WriteUnitArt(Output& out, std::string& battleLines);
// The 22 chip plates of the art folder root.
void WriteChips(Output& out);

}  // namespace artgen
