// Drawing surfaces and the shared look of the game's generated art: panels,
// paper, buttons with their five state frames, lettering, and the writers
// that turn a surface into the game's BMP and TGA files.
#pragma once
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/mapgen/mapgen.h"

namespace artgen {

struct Rgb {
  double r, g, b;
};
Rgb Hex(uint32_t rgb);

// The palette of the whole interface.
namespace pal {
inline const Rgb kBoard = Hex(0x34372D);
inline const Rgb kBoardDark = Hex(0x25271F);
inline const Rgb kBoardLight = Hex(0x4A4E41);
inline const Rgb kBrass = Hex(0xB08D57);
inline const Rgb kBrassLight = Hex(0xD8B878);
inline const Rgb kPaper = Hex(0xE8E0C8);
inline const Rgb kPaperLine = Hex(0xCFC4A6);
inline const Rgb kInk = Hex(0x1E1B16);
inline const Rgb kRed = Hex(0xB0302A);
inline const Rgb kGreen = Hex(0x4E7A3A);
inline const Rgb kWell = Hex(0x1B1C17);
inline const Rgb kWhite = Hex(0xF4F0E4);
}  // namespace pal

// A picture being drawn: an ARGB32 Cairo surface, cleared to transparent.
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  cairo_t* cr() const { return cr_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Straight (not premultiplied) RGBA pixels.
  mapgen::Image ToImage() const;

 private:
  int width_, height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

// The five button states of every state strip: normal, hovered, pressed,
// pressed while hovered (also the ticked or chosen look), disabled.
enum ButtonState { kNormal = 0, kHover = 1, kPressed = 2, kTicked = 3, kDisabled = 4 };

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void FillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double alpha = 1.0);
void StrokeRect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double line = 1.0);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

// Dark board with grain, bevel and an inset brass rule. seed varies the grain.
void Board(cairo_t* cr, double x, double y, double w, double h, int seed = 1, bool rule = true);
// The board without gradient or bevel, for pieces that are tiled.
void FlatBoard(cairo_t* cr, double x, double y, double w, double h, int seed = 1);
// Warm ledger paper with faint ruled lines every `ruled` pixels (0 = none).
void Paper(cairo_t* cr, double x, double y, double w, double h, int ruled = 0, int seed = 2);
// A sunken dark well (list areas, value boxes).
void Well(cairo_t* cr, double x, double y, double w, double h);
// A raised opaque button face in the given state; `accent` tints the face.
void ButtonFace(cairo_t* cr, double x, double y, double w, double h, int state);
// Offset of a pressed label (one pixel right and down).
double PressShift(int state);
// Ink colour of a label on a button face in the given state.
Rgb LabelColour(int state);

// Lettering with Pango. font e.g. "Liberation Serif Bold 14px".
enum Align { kLeft, kCentre, kRight };
void Text(cairo_t* cr, double x, double y, double w, double h, const std::string& text, const std::string& font,
          Rgb colour, Align align = kCentre, double alpha = 1.0, bool shadow = false);
// Width and height of a text in a font, in pixels.
void TextSize(cairo_t* cr, const std::string& text, const std::string& font, int& w, int& h);
// Letter-spaced small capitals for headings.
std::string Caps(const std::string& text);

// Fonts of the interface.
inline const char* kLabelFont = "Liberation Sans Bold";
inline const char* kBodyFont = "Liberation Serif";
inline const char* kTitleFont = "Liberation Serif Bold";
std::string Font(const char* face, double px);

// A strip of five button states side by side (or downwards) from (x, y),
// with `gap` pixels between frames; paint draws the label or icon of a state
// inside the face rectangle.
using Paint = std::function<void(cairo_t*, double x, double y, double w, double h, int state)>;
void StateStrip(cairo_t* cr, double x, double y, double w, double h, double gap, bool downwards, const Paint& paint,
                int count = 5);
// A face with a text label.
Paint Label(const std::string& text, double px = 0);

}  // namespace artgen
