// The interface pictures: everything under gui/ and the art folder root,
// the map icons under map/ and the battle pictures under combat/.
#pragma once
#include <string>
#include <vector>

#include "tools/artgen/output.h"
#include "tools/artgen/symbols.h"

namespace artgen {

struct Box {
  double x, y, w, h;
};
// Frames cut row by row as the engine cuts them: a frame that would end past
// `limit` starts the next row at restartX.
std::vector<Box> RowFrames(double w, double h, int count, double x0, double y0, double limit, double gapX = 0,
                           double gapY = 0, double restartX = 0);
// Frames cut column by column: after a frame whose successor would end past
// wrapHeight, the next column starts at restartY.
std::vector<Box> ColumnFrames(double w, double h, int count, double x0, double y0, double wrapHeight,
                              double gapX = 0, double gapY = 0, double restartY = 0);

// Paints each frame of a list in the state i % 5.
void PaintFrames(cairo_t* cr, const std::vector<Box>& frames, const Paint& paint, int firstState = 0);
// A button face with an icon, in light ink.
Paint IconButton(Icon icon, double scale = 0.62);

// Colours of the six players' chips (index 0-6) and the WA British form (7).
Rgb PlayerColour(int player);

void WriteRootArt(Output& out);
void WriteGuiArt(Output& out);
void WriteScreens(Output& out);
void WriteMapIcons(Output& out);
void WriteCombatArt(Output& out, std::string& gameData);

}  // namespace artgen
