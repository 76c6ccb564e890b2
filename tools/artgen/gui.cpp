// Button sheets, icons and small pictures of the interface.
#include "tools/artgen/gui.h"

#include <algorithm>
#include <cmath>

#include "engine/frame_layout.h"
#include "game/startup/art_layout.h"
#include "tools/artgen/symbols.h"

namespace artgen {

namespace {

// Keeps the order of the engine's list, because callers read a frame's meaning from its index: i /
// 5 picks the button and i % 5 its state.
std::vector<Box> ToBoxes(const std::vector<frame_layout::FrameBox<double>>& frames) {
  std::vector<Box> r;
  r.reserve(frames.size());
  for (const auto& f : frames) r.push_back({f.x, f.y, f.w, f.h});
  return r;
}

}  // namespace

// The positions come from the engine's own layout code and are not worked out a second time here.
// A set may start partway along a row and carry on in the next one, so find a frame by its index
// in the result, not by its column.
std::vector<Box> RowFrames(double w, double h, int count, double x0, double y0, double limit, double gapX,
                           double gapY, double restartX) {
  return ToBoxes(frame_layout::RowFrameBoxes(w, h, count, x0, y0, limit, gapX, gapY, restartX));
}

// The counterpart of RowFrames for sheets where a button's states run downwards. wrapHeight is a y
// position on the sheet, not a length: the game bar starts at 50 and passes 300 to get five frames
// of 50 in a column.
std::vector<Box> ColumnFrames(double w, double h, int count, double x0, double y0, double wrapHeight, double gapX,
                              double gapY, double restartY) {
  return ToBoxes(frame_layout::ColumnFrameBoxes(w, h, count, x0, y0, wrapHeight, gapX, gapY, restartY));
}

// One colour per side wherever the side is shown: index 7, the Western
// Allies' other picture set, keeps their green.
Rgb PlayerColour(int player) {
  // Index 0 is the grey for pictures that belong to no side, such as the spare replay buttons. The
  // clamp keeps the table read in range, so -1 gives entry 0 and 9 gives entry 7.
  static const uint32_t kColours[8] = {0xB4B0A4, 0x9AA096, 0xE6C65C, 0xCC5F54, 0x86B878, 0xD8A878, 0xDAD6C2, 0x86B878};
  return Hex(kColours[std::clamp(player, 0, 7)]);
}


// Paints each frame of a list with the state i % 5.
void PaintFrames(cairo_t* cr, const std::vector<Box>& frames, const Paint& paint, int firstState) {
  // The state is counted from the start of the list passed in, so a list should begin at the first
  // state of a button. A sheet with several captions passes one slice of five per caption.
  // firstState shifts the cycle and must not be negative, since it is cast to an unsigned type.
  for (size_t i = 0; i < frames.size(); ++i)
    paint(cr, frames[i].x, frames[i].y, frames[i].w, frames[i].h, int((i + size_t(firstState)) % 5));
}

// Builds a painter that can be kept and called for many frames. It captures its settings by value,
// so nothing in it refers back to this call once it has returned.
Paint IconButton(Icon icon, double scale) {
  const Rgb tint = Hex(0xE8DFC4);
  return [icon, scale, tint](cairo_t* cr, double x, double y, double w, double h, int state) {
    ButtonFace(cr, x, y, w, h, state);
    const double d = PressShift(state);
    // The icon is a square sized from the shorter side and centred. A 60 x 50 frame at scale 0.6
    // gives a 30 pixel icon at x + 15, y + 10, before any shift for a pressed state.
    const double s = std::min(w, h) * scale;
    Rgb ink = state == kDisabled ? LabelColour(kDisabled) : tint;
    // Brightening by 12 per cent carries the red part past full (232 / 255 * 1.12 is about 1.02),
    // so each part is capped at 1.
    if (state == kHover) ink = Rgb{std::min(1.0, ink.r * 1.12), std::min(1.0, ink.g * 1.12), std::min(1.0, ink.b * 1.12)};
    DrawIcon(cr, icon, x + (w - s) / 2 + d, y + (h - s) / 2 + d, s, s, ink);
  };
}

namespace {

const Rgb kIconInk = Hex(0xE8DFC4);

// An icon over a short caption (game bar buttons, tall faces).
Paint IconCaption(Icon icon, const std::string& caption) {
  return [icon, caption](cairo_t* cr, double x, double y, double w, double h, int state) {
    ButtonFace(cr, x, y, w, h, state);
    const double d = PressShift(state);
    // The two limits keep the icon clear of the caption. In a 37 x 50 frame the width decides and
    // gives about 23 pixels; in a 49 x 50 frame the height decides and gives 25. Starting 6 pixels
    // down, the icon ends by y + 31, and the caption box starts at y + 33.
    const double s = std::min(w * 0.62, h * 0.5);
    DrawIcon(cr, icon, x + (w - s) / 2 + d, y + 6 + d, s, s, LabelColour(state));
    Text(cr, x + d, y + h - 17 + d, w, 14, caption, Font(kLabelFont, 10), LabelColour(state));
  };
}

// A plate in a player's colour, as the chips show it.
void PlayerPlate(cairo_t* cr, double x, double y, double w, double h, Rgb c) {
  RoundedRect(cr, x, y, w, h, 4);
  SetColour(cr, c);
  // The preserving fill keeps the path for the stroke below. A plain cairo_fill would clear it and
  // the plate would have no outline. The same pairing is used for the other filled and outlined
  // shapes here.
  cairo_fill_preserve(cr);
  SetColour(cr, pal::kInk);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

void Digit(cairo_t* cr, const std::string& s, double x, double y, double w, double h, Rgb ink, double px,
           bool outline) {
  // The outline is made of eight dark copies, each moved by one pixel, drawn before the real digit
  // so that the ink lies on top. The unmoved position is left out because the ink covers it
  // anyway.
  if (outline) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) Text(cr, x + dx, y + dy, w, h, s, Font(kLabelFont, px), Hex(0x101010));
  }
  Text(cr, x, y, w, h, s, Font(kLabelFont, px), ink);
}

// ------------------------------------------------------------ root pictures

void Splash(Output& out) {
  Canvas c(1024, 768);
  cairo_t* cr = c.cr();
  Board(cr, 0, 0, 1024, 768, 3);
  // a map table: faint graticule over dark cloth
  FillRect(cr, 60, 120, 904, 440, Hex(0x2A3A44));
  cairo_set_line_width(cr, 1);
  for (int k = 0; k <= 16; ++k) {
    SetColour(cr, Hex(0x4A6070), 0.7);
    cairo_move_to(cr, 60 + k * 56.5, 120);
    cairo_line_to(cr, 60 + k * 56.5, 560);
    cairo_stroke(cr);
  }
  // These lines set no colour of their own: they use the source and line width left by the loop
  // above, so the two loops must stay in this order.
  for (int k = 0; k <= 8; ++k) {
    cairo_move_to(cr, 60, 120 + k * 55);
    cairo_line_to(cr, 964, 120 + k * 55);
    cairo_stroke(cr);
  }
  for (int k = 0; k < 8; ++k)
    UnitSilhouette(cr, k % 2 ? 8 : 4, 120 + k * 100, 460 + (k % 3) * 20, 70, 42, Hex(0x5A7080));
  // The brass rule runs 4 pixels outside the cloth on every side, hence 56 and 116 for the corner
  // and 8 added to each length.
  StrokeRect(cr, 56, 116, 912, 448, pal::kBrass, 2);
  Text(cr, 0, 190, 1024, 120, "OSTRAVO", Font(kTitleFont, 110), pal::kBrassLight, kCentre, 1, true);
  Text(cr, 0, 310, 1024, 40, Caps("The Second World War, 1939 - 1945"), Font(kBodyFont, 26), pal::kPaper, kCentre, 1,
       true);
  Text(cr, 312, 572, 400, 24, Caps("Loading"), Font(kLabelFont, 14), pal::kPaper);
  // progress bar frame around (312, 603)-(712, 631)
  FillRect(cr, 306, 597, 412, 40, pal::kBrass);
  // Brass, dark ground and well are nested, each 3 pixels inside the one before, and must be
  // painted from the outside in. The well ends up at exactly (312, 603), 400 x 28.
  FillRect(cr, 309, 600, 406, 34, Hex(0x101110));
  Well(cr, 312, 603, 400, 28);
  out.Bmp("splashscreen.bmp", c);
}

void FramePlaceholder(Output& out) {
  Canvas c(32, 32);
  cairo_t* cr = c.cr();
  FillRect(cr, 0, 0, 32, 32, Hex(0xFFFFFF));  // white is this picture's key
  StrokeRect(cr, 0, 0, 32, 32, pal::kBrass, 3);
  out.Bmp("frame.bmp", c);
}

void PriorityIcon(Output& out) {
  Canvas c(40, 40);
  cairo_t* cr = c.cr();
  cairo_arc(cr, 20, 20, 19, 0, 2 * M_PI);
  SetColour(cr, pal::kPaper, 0.92);
  cairo_fill_preserve(cr);
  SetColour(cr, pal::kInk);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  // The cross fills 19.5 to 20.5 in both directions. The four 13 pixel icons take 6 to 19 and 21
  // to 34, so none of them touches it.
  FillRect(cr, 19.5, 3, 1, 34, pal::kInk);
  FillRect(cr, 3, 19.5, 34, 1, pal::kInk);
  DrawIcon(cr, Icon::kFactory, 6, 6, 13, 13, pal::kInk);  // factories top left
  DrawIcon(cr, Icon::kRail, 21, 6, 13, 13, pal::kInk);    // rail top right
  DrawIcon(cr, Icon::kOre, 6, 21, 13, 13, pal::kInk);     // resources bottom left
  DrawIcon(cr, Icon::kPeople, 21, 21, 13, 13, pal::kInk); // population bottom right
  out.Tga("frpricon.tga", c);
}

// Pop-up frame: a 10-pixel border of board with a brass rule 4 px in.
void PopupFrame(Output& out, const std::string& prefix, int edge, int length, bool tga_all) {
  // Each piece draws the whole frame again and keeps just its own window of it. Corners and edges
  // therefore join without a seam, and a change to the frame's look has to be made in one place
  // only.
  auto piece = [&](const std::string& name, int w, int h, int ox, int oy) {
    // the piece is a window (ox, oy) into a frame drawn around a 3x3 layout
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    const int full = edge * 2 + length;
    // Moves the frame so that its point (ox, oy) falls on the canvas origin; whatever lies beyond
    // the canvas is cut off. With edge 10 and length 32 the frame is 52 across, and the bottom
    // right corner is the 10 x 10 window at (42, 42).
    cairo_translate(cr, -ox, -oy);
    FlatBoard(cr, 0, 0, full, full, 5);  // tiled along the edges: no gradient
    StrokeRect(cr, 0, 0, full, full, Hex(0x0E0F0C));
    // With edge 10 this is a rectangle from 4 to 48 in a frame of 52, the same distance from all
    // four sides, so the rule meets itself across neighbouring pieces.
    StrokeRect(cr, edge / 2 - 1, edge / 2 - 1, full - edge + 2, full - edge + 2, pal::kBrass);
    // The dark inside reaches one pixel into the border (from 9 to 43 where the border is 10
    // wide), which gives the edge pieces a dark inner line.
    FillRect(cr, edge - 1, edge - 1, length + 2, length + 2, Hex(0x101110));
    if (tga_all || name.find(".tga") != std::string::npos)
      out.Tga(name, c);
    else
      out.Bmp(name, c);
  };
  const int full = edge * 2 + length;
  piece(prefix + "tl.tga", edge, edge, 0, 0);
  piece(prefix + "t.tga", length, edge, edge, 0);
  piece(prefix + "tr.tga", edge, edge, full - edge, 0);
  piece(prefix + "r.tga", edge, length, full - edge, edge);
  piece(prefix + "br.tga", edge, edge, full - edge, full - edge);
  piece(prefix + "b.tga", length, edge, edge, full - edge);
  piece(prefix + "bl.tga", edge, edge, 0, full - edge);
  piece(prefix + "l.tga", edge, length, 0, edge);
}

void PopupBackground(Output& out) {
  Canvas c(32, 32);
  FlatBoard(c.cr(), 0, 0, 32, 32, 5);  // tiled over the pop-up: no gradient, no bevel
  out.Bmp("popup_bg.bmp", c);
}

}  // namespace

// Writes the pictures that lie outside gui/. The pop-up frame's edges are 32 pixels long, the same
// as the background tile.
void WriteRootArt(Output& out) {
  Splash(out);
  FramePlaceholder(out);
  PriorityIcon(out);
  PopupBackground(out);
  PopupFrame(out, "popup_", 10, 32, true);
}

// ------------------------------------------------------------- gui sheets

namespace {

// The bar's sheet: the top band is the bar itself (drawn under the buttons,
// so it shows only empty slots: a button left out never looks usable), the
// buttons' five states follow below it, a column per button.
void GameBar(Output& out) {
  // The height is the bar's own band of 50 plus five state rows of 50 each.
  Canvas c(1024, 300);
  cairo_t* cr = c.cr();
  for (int s = 0; s < 6; ++s) Board(cr, 0, 50 * s, 1024, 50, 7, false);
  // the left block of the visible bar: player picture, phase picture, date
  Well(cr, 2, 1, 48, 47);
  Well(cr, 52, 1, 48, 23);
  Well(cr, 52, 27, 50, 21);
  struct Group {
    double x;
    double w;
    std::vector<std::pair<Icon, const char*>> buttons;
  };
  // Each group starts 3 pixels after the end of the one before: 105 + 4 * 37 = 253, so the next is
  // at 256. The last ends at 974 + 49 = 1023, inside the sheet. A wider button or an extra one
  // moves every group to its right.
  const Group groups[] = {
      {105, 37, {{Icon::kGlobe, "F1"}, {Icon::kReport, "F2"}, {Icon::kTank, "F3"}, {Icon::kQuestion, "F4"}}},
      {256, 37, {{Icon::kFactory, "F5"}, {Icon::kBeaker, "F6"}, {Icon::kStack, "F7"}, {Icon::kWrench, "F8"}}},
      {407, 37, {{Icon::kPin, "F9"}, {Icon::kShield, "F10"}, {Icon::kChain, "F11"}}},
      {521, 37, {{Icon::kSwords, "C"}, {Icon::kCrate, "U"}, {Icon::kPerson, "G"}, {Icon::kRail, "I"}}},
      {672, 37, {{Icon::kShip, "L"}, {Icon::kMagnify, "Z"}, {Icon::kRadar, "J"}, {Icon::kClock, "R"}}},
      {823, 37, {{Icon::kGear, "O"}, {Icon::kHand, "P"}, {Icon::kDoor, "X"}, {Icon::kDisk, "S"}}},
      {974, 49, {{Icon::kToEnd, "N"}}},
  };
  for (const Group& g : groups) {
    for (size_t b = 0; b < g.buttons.size(); ++b) Well(cr, g.x + double(b) * g.w + 1, 3, g.w - 2, 44);
    // Five states of 50 fill y 50 to 300, so each button gets a column of its own and the next
    // starts again at y 50. In the first group frame 7 is button 1 in state 2, at x = 142, y =
    // 150.
    const auto frames = ColumnFrames(g.w, 50, int(g.buttons.size()) * 5, g.x, 50, 300, 0, 0, 50);
    for (size_t i = 0; i < frames.size(); ++i) {
      const auto& b = g.buttons[i / 5];
      IconCaption(b.first, b.second)(cr, frames[i].x, frames[i].y, frames[i].w, frames[i].h, int(i % 5));
    }
  }
  out.Bmp("gui/topgui-but.bmp", c);
}

void AttackSelect(Output& out) {
  {
    Canvas c(102, 175);
    cairo_t* cr = c.cr();
    Board(cr, 0, 0, 102, 175, 9);
    Text(cr, 4, 2, 94, 14, Caps("Attack"), Font(kLabelFont, 10), pal::kBrassLight);
    // Six wells of 46 x 39, each reaching one pixel beyond the 44 x 37 button frames painted on
    // the sheet below, so that a button laid on its well leaves a rim showing.
    for (double x : {6.0, 52.0})
      for (double y : {17.0, 55.0, 92.0}) Well(cr, x - 1, y - 1, 46, 39);
    Well(cr, 38, 138, 31, 32);
    out.Bmp("gui/AttackSelecGUI.bmp", c);
  }
  Canvas c(220, 227);
  cairo_t* cr = c.cr();
  const Icon icons[] = {Icon::kSwords, Icon::kPlane, Icon::kAnchor, Icon::kOre, Icon::kFactory, Icon::kRail};
  // Rows lie 38 apart though the frames are 37 high, leaving one empty pixel line between them.
  // The sixth row ends at 190 + 37 = 227, the sheet's height.
  for (int r = 0; r < 6; ++r) PaintFrames(cr, RowFrames(44, 37, 5, 0, 38 * r, 220), IconButton(icons[r]));
  out.Bmp("gui/attackselec-but.bmp", c);
}

void Flags(Output& out) {
  Canvas c(540, 210);
  cairo_t* cr = c.cr();
  for (int cell = 0; cell < 49; ++cell) {
    // Nation n stands in cell n - 1, nine cells to a row. Nation 13 is cell 12, column 3 of row 1,
    // so its flag is drawn at (181, 36), one pixel inside its 60 x 35 cell.
    const int nation = cell < 48 ? cell + 1 : 49;
    DrawFlag(cr, nation, (cell % 9) * 60 + 1, (cell / 9) * 35 + 1, 58, 33);
  }
  out.Tga("gui/flags.tga", c);
}

void FlagButtons(Output& out) {
  Canvas c(240, 1750);
  cairo_t* cr = c.cr();
  // Here the row is the nation number itself, without the offset of one used on the flags sheet.
  // Row 0 is a bare button with no flag.
  for (int n = 0; n < 50; ++n) {
    PaintFrames(cr, RowFrames(48, 35, 5, 0, 35 * n, 240), [n](cairo_t* cr, double x, double y, double w, double h, int s) {
      ButtonFace(cr, x, y, w, h, s);
      if (n == 0) return;
      const double d = PressShift(s);
      DrawFlag(cr, n, x + 6 + d, y + 6 + d, w - 12, h - 12);
      // The veil has to come after the flag. It lets the colours show faintly, so a disabled
      // button can still be told by its nation.
      if (s == kDisabled) FillRect(cr, x + 6, y + 6, w - 12, h - 12, Hex(0x3A3B36), 0.55);
    });
  }
  out.Bmp("gui/flagbut.bmp", c);
}

void SmallSheets(Output& out) {
  {
    // These two arrows have one state each, so the sheet is just two frames of 27 wide and
    // PaintFrames is not needed.
    Canvas c(54, 15);
    IconButton(Icon::kArrowUp, 0.8)(c.cr(), 0, 0, 27, 15, 0);
    IconButton(Icon::kArrowDown, 0.8)(c.cr(), 27, 0, 27, 15, 0);
    out.Bmp("gui/arrowv.bmp", c);
  }
  {
    Canvas c(95, 18);
    PaintFrames(c.cr(), RowFrames(19, 18, 5, 0, 0, 95), IconButton(Icon::kCross, 0.7));
    out.Bmp("gui/exit.bmp", c);
  }
  {
    Canvas c(300, 50);
    PaintFrames(c.cr(), RowFrames(60, 50, 5, 0, 0, 300), IconButton(Icon::kFactory, 0.6));
    out.Bmp("gui/unitprod.bmp", c);
  }
}

void PopupIcons(Output& out) {
  Canvas c(200, 120);
  cairo_t* cr = c.cr();
  // Tiles are numbered along rows of ten, 20 pixels each way. Tile 33 is at (60, 60). The sheet
  // holds 60 tiles, numbers 0 to 59.
  auto tile = [](int t, double& x, double& y) {
    x = (t % 10) * 20;
    y = (t / 10) * 20.0;
  };
  double x, y;
  // Each digit is drawn twice: in tile d as outlined white, which reads on a bare ground, and in
  // tile 10 + d as dark ink on a pale disc, which needs no outline.
  for (int d = 0; d < 10; ++d) {
    tile(d, x, y);
    Digit(cr, std::to_string(d), x, y, 20, 20, Hex(0xFFFFFF), 14, true);
    tile(10 + d, x, y);
    cairo_arc(cr, x + 10, y + 10, 8.5, 0, 2 * M_PI);
    SetColour(cr, Hex(0xF0E6C8));
    cairo_fill_preserve(cr);
    SetColour(cr, pal::kInk);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    Digit(cr, std::to_string(d), x, y, 20, 20, pal::kInk, 12, false);
  }
  // damage of a Class-5 unit: 0, 1, 2+
  const uint32_t damage[3] = {0x4E9A3A, 0xE0B030, 0xC0302A};
  for (int k = 0; k < 3; ++k) {
    tile(20 + k, x, y);
    for (int b = 0; b < 3; ++b) {
      // The bars go dark from the left as damage grows: three green for k = 0, two amber for k =
      // 1, one red for k = 2.
      const bool lit = b >= k;
      FillRect(cr, x + 3 + b * 5, y + 6, 4, 8, lit ? Hex(damage[k]) : Hex(0x303030));
      StrokeRect(cr, x + 3 + b * 5, y + 6, 4, 8, Hex(0x101010));
    }
  }
  tile(23, x, y);  // in supply
  DrawIcon(cr, Icon::kCrate, x + 2, y + 2, 16, 16, Hex(0x6CC050));
  tile(24, x, y);  // moved, out of fuel
  DrawIcon(cr, Icon::kFuel, x + 2, y + 2, 16, 16, Hex(0xD03A30));
  tile(25, x, y);  // moved strategically
  DrawIcon(cr, Icon::kFastForward, x + 1, y + 1, 18, 18, Hex(0x70A8E0));
  tile(26, x, y);  // fuelled
  DrawIcon(cr, Icon::kFuel, x + 2, y + 2, 16, 16, Hex(0x6CC050));
  tile(27, x, y);  // torpedo load
  DrawIcon(cr, Icon::kTorpedo, x + 1, y + 4, 18, 12, Hex(0xE8E0C8));
  tile(28, x, y);  // carrier-number badge
  cairo_arc(cr, x + 10, y + 10, 9, 0, 2 * M_PI);
  SetColour(cr, Hex(0x2A4A80));
  cairo_fill_preserve(cr);
  SetColour(cr, Hex(0xE8E0C8));
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  tile(30, x, y);  // took the area this turn
  FillRect(cr, x + 5, y + 2, 2, 16, pal::kInk);
  cairo_move_to(cr, x + 7, y + 3);
  cairo_line_to(cr, x + 17, y + 6.5);
  cairo_line_to(cr, x + 7, y + 10);
  cairo_close_path(cr);
  SetColour(cr, pal::kRed);
  cairo_fill(cr);
  tile(32, x, y);  // elite: gold star
  DrawIcon(cr, Icon::kStar, x + 1, y + 1, 18, 18, Hex(0xE8C048));
  tile(33, x, y);  // veteran: a chevron
  cairo_move_to(cr, x + 3, y + 8);
  cairo_line_to(cr, x + 10, y + 14);
  cairo_line_to(cr, x + 17, y + 8);
  SetColour(cr, Hex(0xE8C048));
  cairo_set_line_width(cr, 3.5);
  cairo_stroke(cr);
  // resource damage: remaining level c as pips, plain / damaged / at threshold
  for (int cLevel = 0; cLevel <= 4; ++cLevel)
    for (int k = 0; k < 3; ++k) {
      // Three tiles for each level, so level 2 with k = 1 is tile 40. The first result, 33, is
      // already the veteran's chevron and must be skipped or it would be painted over. The last,
      // level 4 with k = 2, is 47, right before the capability marks.
      const int t = 33 + 3 * cLevel + k;
      if (t == 33 || t > 47) continue;
      tile(t, x, y);
      const uint32_t ink = k == 0 ? 0xD8D0B8 : k == 1 ? 0xE0B030 : 0xC0302A;
      FillRect(cr, x + 1, y + 5, 18, 10, Hex(0x202020), 0.85);
      // The number of coloured pips tells the level and their colour tells the condition k; the
      // pips from cLevel upwards stay grey.
      for (int p = 0; p < 4; ++p)
        FillRect(cr, x + 3 + p * 4, y + 7, 3, 6, p < cLevel ? Hex(ink) : Hex(0x505050));
    }
  // national capability marks 1-9 (tiles 48-56)
  for (int m = 1; m <= 9; ++m) {
    // Mark m goes in tile 47 + m, so the nine marks take tiles 48 to 56, straight after the
    // resource tiles.
    tile(47 + m, x, y);
    DrawIcon(cr, Icon::kShield, x + 1, y + 1, 18, 18, Hex(0x3A5A8C));
    Digit(cr, std::to_string(m), x, y - 1, 20, 20, Hex(0xFFFFFF), 10, false);
  }
  out.Tga("gui/popupicons.tga", c);
}

void HitBadge(Output& out) {
  Canvas c(32, 42);
  cairo_t* cr = c.cr();
  // A five-sided badge that comes to a point at (16, 40). The picture is written as a TGA, as are
  // the other shapes here that don't fill their canvas and need alpha around them.
  cairo_move_to(cr, 2, 2);
  cairo_line_to(cr, 30, 2);
  cairo_line_to(cr, 30, 28);
  cairo_line_to(cr, 16, 40);
  cairo_line_to(cr, 2, 28);
  cairo_close_path(cr);
  SetColour(cr, Hex(0x8C2A24));
  cairo_fill_preserve(cr);
  SetColour(cr, pal::kBrass);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_arc(cr, 16, 21, 9, 0, 2 * M_PI);
  SetColour(cr, Hex(0x3A1410));
  cairo_fill(cr);
  out.Tga("gui/firedsupico.tga", c);
}

void ScrollBars(Output& out) {
  for (int small = 0; small < 2; ++small) {
    // Four square parts stacked in one column: up arrow, down arrow, thumb and track, at 0, s, 2s
    // and 3s. The part size comes from the shared art layout header, so both sheets change with
    // it.
    const int s = small ? kSmallScrollBarPart : kScrollBarPart;
    Canvas c(s, s * 4);
    cairo_t* cr = c.cr();
    IconButton(Icon::kArrowUp, 0.8)(cr, 0, 0, s, s, 0);
    IconButton(Icon::kArrowDown, 0.8)(cr, 0, s, s, s, 0);
    ButtonFace(cr, 0, 2 * s, s, s, kHover);  // thumb
    // The thumb runs from 2s to 3s, and s / 2 is a whole-number division. With s = 20 the middle
    // is at 50 and the two grip lines are at 49 and 52.
    FillRect(cr, 3, 3 * s - s / 2 - 1, s - 6, 1, pal::kBrassLight);
    FillRect(cr, 3, 3 * s - s / 2 + 2, s - 6, 1, pal::kBrassLight);
    Well(cr, 0, 3 * s, s, s);  // track
    out.Bmp(small ? "gui/scrollerbar_sm.bmp" : "gui/scrollerbar.bmp", c);
  }
}

// Two rows of six pictures, 32 pixels each: filling levels at y 0 and bubbling ones at y 64. The
// band from 32 to 64 stays empty.
void Beakers(Output& out) {
  Canvas c(192, 96);
  cairo_t* cr = c.cr();
  auto beaker = [&](double x, double y, double level, int bubbles) {
    cairo_move_to(cr, x + 12, y + 3);
    cairo_line_to(cr, x + 20, y + 3);
    cairo_line_to(cr, x + 20, y + 11);
    cairo_line_to(cr, x + 28, y + 28);
    cairo_line_to(cr, x + 4, y + 28);
    cairo_line_to(cr, x + 12, y + 11);
    cairo_close_path(cr);
    SetColour(cr, Hex(0xDDE6E8), 0.55);
    cairo_fill_preserve(cr);
    // The liquid is a plain rectangle as wide as the cell, and the clip cuts it to the glass.
    // Clips only ever shrink until they are restored, so without this save every later beaker
    // would be cut to the shape of the first.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The surface runs from the base at y + 28 for level 0 to the rim at y + 3 for level 1. Level
    // 0.8 puts it at y + 8. The rectangle goes one pixel past the base, and the clip removes that
    // part.
    const double top = y + 28 - 25 * level;
    FillRect(cr, x, top, 32, y + 29 - top, Hex(0x5CA0D0));
    SetColour(cr, Hex(0xFFFFFF), 0.9);
    for (int b = 0; b < bubbles; ++b) {
      // The remainders scatter the bubbles without a random source, so each run gives the same
      // picture. Centres lie between y + 11 and y + 24, under the 0.8 surface at y + 8. The count
      // is part of the height, so bubbles move from picture to picture.
      cairo_arc(cr, x + 10 + (b * 7) % 13, y + 24 - ((b * 5 + bubbles * 3) % 14), 1.6, 0, 2 * M_PI);
      cairo_fill(cr);
    }
    cairo_restore(cr);
    SetColour(cr, pal::kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  };
  // Dividing by 5.0 keeps the fractions, giving levels 0, 0.2 and so on up to 1. A whole-number
  // division would leave the first five beakers empty.
  for (int k = 0; k < 6; ++k) beaker(32 * k, 0, k / 5.0, 0);
  for (int k = 0; k < 6; ++k) beaker(32 * k, 64, 0.8, 2 + k);
  out.Tga("gui/beaker.tga", c);
}

void RegionInfoButtons(Output& out) {
  Canvas c(512, 900);
  cairo_t* cr = c.cr();
  // owner filters: Germany, Japan, Soviet, China, WA (US form), Neutral
  const int owners[6] = {1, 2, 3, 5, 4, 6};
  // Eight frames of 61 fit in 512, so an owner's five states run over row ends. Frame 12 is the
  // third owner in state 2, at (244, 63). The four rows end at y 252, where the headings begin.
  const auto filters = RowFrames(61, 63, 30, 0, 0, 512);
  for (size_t i = 0; i < filters.size(); ++i) {
    const Box& b = filters[i];
    const int s = int(i % 5);
    ButtonFace(cr, b.x, b.y, b.w, b.h, s);
    const double d = PressShift(s);
    PlayerPlate(cr, b.x + 9 + d, b.y + 13 + d, b.w - 18, b.h - 26, PlayerColour(owners[i / 5]));
    // Painted after the plate so that it dims the side's colour. The veil is one pixel larger than
    // the plate on each side and covers its outline too.
    if (s == kDisabled) FillRect(cr, b.x + 8, b.y + 12, b.w - 16, b.h - 24, Hex(0x3A3B36), 0.6);
  }
  struct Heading {
    double w, x, y;
    int count;
    const char* text;
  };
  // The sets are packed one after another, wrapping at 512, each starting where the last left off.
  // Five "Owner" frames of 58 end at x 290, where "Region" starts. One of its 206 pixel frames
  // fits there, and the other four fill the next two rows. Change a width or a count and every
  // later start must be worked out again.
  const Heading headings[] = {
      {58, 0, 252, 5, "Owner"},       {206, 290, 252, 5, "Region"},     {80, 414, 352, 5, "Nation"},
      {66, 324, 402, 5, "Output"},    {65, 201, 452, 5, "Resources"},   {69, 65, 502, 5, "Manpower"},
      {65, 410, 502, 5, "Factories"}, {69, 260, 552, 5, "Res. centres"}, {68, 138, 602, 5, "Population"},
  };
  for (const Heading& h : headings) PaintFrames(cr, RowFrames(h.w, 50, h.count, h.x, h.y, 512), Label(h.text, 11));
  // The limit of 469 is seven frames of 67. Fifteen frames then take three rows of 50 and end at y
  // 802, where the next set starts.
  const auto last = RowFrames(67, 50, 15, 0, 652, 469);
  const char* lastText[3] = {"Rail units", "Rail", "Partisans"};
  for (size_t i = 0; i < last.size(); ++i)
    Label(lastText[i / 5], 11)(cr, last[i].x, last[i].y, last[i].w, last[i].h, int(i % 5));
  // WA filter in its British form
  const auto british = RowFrames(61, 62, 5, 0, 802, 512);
  // This set has one owner, so the frame index is the state itself.
  for (size_t i = 0; i < british.size(); ++i) {
    const Box& b = british[i];
    const int s = int(i);
    ButtonFace(cr, b.x, b.y, b.w, b.h, s);
    const double d = PressShift(s);
    PlayerPlate(cr, b.x + 9 + d, b.y + 13 + d, b.w - 18, b.h - 26, PlayerColour(7));
    if (s == kDisabled) FillRect(cr, b.x + 8, b.y + 12, b.w - 16, b.h - 24, Hex(0x3A3B36), 0.6);
  }
  // parts 56200-56202: three small plates
  for (int k = 0; k < kRegionInfoParts.count; ++k)
    ButtonFace(cr, kRegionInfoParts.x + k * kRegionInfoParts.width, kRegionInfoParts.y, kRegionInfoParts.width,
               kRegionInfoParts.height, 0);
  out.Bmp("gui/regioninfo_but.bmp", c);
}

void ExitButtons(Output& out) {
  Canvas c(250, 256);
  cairo_t* cr = c.cr();
  PaintFrames(cr, RowFrames(50, 50, 5, 0, 0, 250), IconButton(Icon::kDoor, 0.6));
  PaintFrames(cr, RowFrames(50, 50, 5, 0, 51, 250), IconButton(Icon::kDoor, 0.52));
  const Icon small[5] = {Icon::kCross, Icon::kTick, Icon::kPin, Icon::kQuestion, Icon::kReport};
  // The small rows are 30 high and 31 apart, after two large rows of 50 that are 51 apart. The
  // last ends at 226 + 30 = 256, the sheet's height.
  const double ys[5] = {102, 133, 164, 195, 226};
  for (int r = 0; r < 5; ++r) PaintFrames(cr, RowFrames(29, 30, 5, 0, ys[r], 250), IconButton(small[r], 0.62));
  out.Bmp("gui/exitbuttons.bmp", c);
}

void InputBox(Output& out) {
  Canvas c(420, 90);
  cairo_t* cr = c.cr();
  Board(cr, 0, 0, 420, 90, 11);
  Well(cr, 12, 12, 336, 26);
  Well(cr, 12, 48, 336, 28);
  out.Bmp("gui/inputbox.bmp", c);
}

void SmallIcons(Output& out) {
  {
    Canvas c(20, 20);
    DrawIcon(c.cr(), Icon::kBomb, 0, 0, 20, 20, Hex(0xE0D8C0));
    out.Tga("gui/nukeicon.tga", c);
  }
  {
    Canvas c(50, 46);
    cairo_t* cr = c.cr();
    // The three discs are partly see-through and do not overlap: one in the middle above, two
    // below it, each with its own tint.
    cairo_arc(cr, 25, 14, 12, 0, 2 * M_PI);
    SetColour(cr, Hex(0x202020), 0.75);
    cairo_fill(cr);
    cairo_arc(cr, 13, 34, 10, 0, 2 * M_PI);
    SetColour(cr, Hex(0x8C2A24), 0.8);
    cairo_fill(cr);
    cairo_arc(cr, 37, 34, 10, 0, 2 * M_PI);
    SetColour(cr, Hex(0x2A4A80), 0.8);
    cairo_fill(cr);
    out.Bmp("gui/mousecircles.bmp", c);
  }
  {
    Canvas c(30, 30);
    DrawIcon(c.cr(), Icon::kWarning, 1, 1, 28, 28, Hex(0xF0F0F0));
    out.Tga("gui/warold.tga", c);
  }
  {
    Canvas c(54, 41);
    cairo_t* cr = c.cr();
    // The size is that of a 48 x 35 flag button with 3 pixels more on every side, so the white
    // rule goes around the button. The next picture does the same for the 81 x 44 unit buttons.
    StrokeRect(cr, 0, 0, 54, 41, Hex(0xFFFFFF), 3);
    out.Bmp("gui/flagbut-frame.bmp", c);
  }
  {
    Canvas c(87, 50);
    StrokeRect(c.cr(), 0, 0, 87, 50, Hex(0xFFFFFF), 3);
    out.Bmp("gui/unitchar_butframe.bmp", c);
  }
}

void PhaseAndPlayer(Output& out) {
  {
    Canvas c(460, 21);
    cairo_t* cr = c.cr();
    // production, movement, then the turn of side 1-6 being watched, the WA alternate, a parked turn
    const char* labels[10] = {"Build", "Move", "Germany", "Japan", "Soviet", "Allies", "China", "Neutral", "Allies",
                              "Paused"};
    // Runs in step with the labels. The zeros stand at the places that belong to no side; those
    // cells get a plain button face and never look up a colour.
    const int sides[10] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 0};
    for (int k = 0; k < 10; ++k) {
      if (k >= 2 && k <= 8) {
        FillRect(cr, 46 * k, 0, 46, 21, PlayerColour(sides[k]));
        StrokeRect(cr, 46 * k, 0, 46, 21, pal::kInk);
        Text(cr, 46 * k, 0, 46, 21, labels[k], Font(kLabelFont, 9), pal::kInk);
      } else {
        ButtonFace(cr, 46 * k, 0, 46, 21, 0);
        Text(cr, 46 * k, 0, 46, 21, labels[k], Font(kLabelFont, 10), pal::kPaper);
      }
    }
    out.Bmp("gui/currentphase.bmp", c);
  }
  {
    // side emblems: WA, Soviet, Neutral, Japan, Germany, China
    Canvas c(276, 45);
    cairo_t* cr = c.cr();
    // Both tables are read with the same index: players gives the ground colour, flags the nation
    // whose flag is drawn on it. An emblem can be moved only by moving its entry in both.
    const int players[6] = {4, 3, 6, 2, 1, 5};
    const int flags[6] = {10, 8, 22, 2, 1, 13};
    for (int k = 0; k < 6; ++k) {
      FillRect(cr, 46 * k, 0, 46, 45, PlayerColour(players[k]));
      StrokeRect(cr, 46 * k, 0, 46, 45, pal::kInk, 2);
      DrawFlag(cr, flags[k], 46 * k + 6, 9, 34, 21);
      FillRect(cr, 46 * k + 2, 35, 42, 8, Hex(0x000000), 0.25);
    }
    out.Bmp("gui/currentplayer.bmp", c);
  }
}

void MoveMode(Output& out) {
  {
    Canvas c(50, 250);
    cairo_t* cr = c.cr();
    Board(cr, 0, 0, 50, 250, 13, false);
    Well(cr, 2, 2, 46, 46);
    // The first four rows lie 37 apart, the height of their buttons, so their 39 high wells
    // overlap by two pixels. The last button is 44 high and needs a taller well, which ends at
    // 250, the bottom of the panel. Comparing with 205.0 is exact because it is the same constant.
    for (double y : {51.0, 88.0, 125.0, 162.0, 205.0}) Well(cr, 2, y - 1, 46, y == 205.0 ? 46 : 39);
    out.Bmp("gui/movemode.bmp", c);
  }
  {
    Canvas c(50, 50);
    Board(c.cr(), 0, 0, 50, 50, 13, false);
    Well(c.cr(), 2, 3, 46, 46);
    out.Bmp("gui/kamimode.bmp", c);
  }
  Canvas c(220, 240);
  cairo_t* cr = c.cr();
  const Icon rows[4] = {Icon::kGear, Icon::kFastForward, Icon::kStack, Icon::kFuel};
  // The panel's rows are switches: list state 2 (on) and 3 (on, hovered)
  // show the ticked face with its lit lamp, so that an on switch reads as on.
  // An on switch also carries a large lit lamp and a green rule, so that it
  // reads as on at a glance.
  const int look[5] = {kNormal, kHover, kTicked, kTicked, kDisabled};
  const auto paintSwitch = [&](Icon icon, const Box& f, int state) {
    IconButton(icon)(cr, f.x, f.y, f.w, f.h, look[state]);
    // The test is on the translated state, which lets both "on" frames through. Testing the raw
    // state could match at most one of them.
    if (look[state] != kTicked) return;
    StrokeRect(cr, f.x + 4, f.y + 4, f.w - 8, f.h - 8, pal::kGreen);
    // The dark disc of radius 4 lies under a lit one of radius 3, which leaves a one pixel rim to
    // set the lamp off from the button.
    cairo_arc(cr, f.x + f.w - 8, f.y + 8, 4, 0, 2 * M_PI);
    SetColour(cr, Hex(0x1E1B16));
    cairo_fill(cr);
    cairo_arc(cr, f.x + f.w - 8, f.y + 8, 3, 0, 2 * M_PI);
    SetColour(cr, Hex(0xF0D070));
    cairo_fill(cr);
  };
  // Four rows of five frames end at y 148. The second list starts at 152 with taller frames of 44
  // and fills the sheet down to 240.
  const auto f1 = RowFrames(44, 37, 20, 0, 0, 220);
  for (size_t i = 0; i < f1.size(); ++i) paintSwitch(rows[i / 5], f1[i], int(i % 5));
  const auto f2 = RowFrames(44, 44, 10, 0, 152, 220);
  for (size_t i = 0; i < f2.size(); ++i) paintSwitch(i < 5 ? Icon::kUndo : Icon::kBomb, f2[i], int(i % 5));
  out.Bmp("gui/movemode-but.bmp", c);
}

void ProductionButtons(Output& out) {
  Canvas c(290, 180);
  cairo_t* cr = c.cr();
  // Ten frames at five to a row make two full sets of states, both with the same icon.
  PaintFrames(cr, RowFrames(50, 50, 10, 0, 0, 250), IconButton(Icon::kFactory));
  PaintFrames(cr, RowFrames(23, 20, 5, 0, 100, 290), IconButton(Icon::kArrowLeft, 0.8));
  PaintFrames(cr, RowFrames(23, 20, 5, 0, 120, 290), IconButton(Icon::kArrowRight, 0.8));
  PaintFrames(cr, RowFrames(58, 40, 5, 0, 140, 290), [](cairo_t* cr, double x, double y, double w, double h, int s) {
    ButtonFace(cr, x, y, w, h, s);
  });
  out.Bmp("gui/prodscreenbutton.bmp", c);
  Canvas chip(58, 46);
  cairo_t* k = chip.cr();
  // Half-pixel corners put a one pixel line in the middle of its pixels. On whole coordinates it
  // would be smeared over two.
  RoundedRect(k, 0.5, 0.5, 57, 45, 4);
  SetColour(k, Hex(0xD8D2BE));
  cairo_fill_preserve(k);
  SetColour(k, pal::kInk);
  cairo_set_line_width(k, 1);
  cairo_stroke(k);
  FillRect(k, 3, 28, 52, 15, Hex(0x2E3128));
  out.Bmp("gui/prodchip.bmp", chip);
}

void ResearchSheets(Output& out) {
  {
    Canvas c(115, 47);
    PaintFrames(c.cr(), RowFrames(23, 23, 5, 0, 0, 115), IconButton(Icon::kPlus, 0.7));
    PaintFrames(c.cr(), RowFrames(23, 23, 5, 0, 24, 115), IconButton(Icon::kMinus, 0.7));
    out.Bmp("gui/addresearch_but.bmp", c);
  }
  const char* attributes[8] = {"Speed", "Amphibious", "Evasion", "Air attack", "Ship attack", "Sub attack",
                               "Land attack", "Torpedo"};
  const Icon attributeIcons[8] = {Icon::kFastForward, Icon::kAnchor, Icon::kShield, Icon::kPlane,
                                  Icon::kShip, Icon::kSub, Icon::kTank, Icon::kTorpedo};
  // The same eight cards are painted twice, once for each file format. Only the file name and type
  // differ, so a new attribute appears in both.
  for (int sheet = 0; sheet < 2; ++sheet) {
    Canvas c(326, 252);
    cairo_t* cr = c.cr();
    for (int k = 0; k < 8; ++k) {
      // Both divisions are on whole numbers: k = 5 gives column 1 and row 2, at (163, 126). The
      // row must be found before it is scaled.
      const double x = (k % 2) * 163, y = (k / 2) * 63;
      Paper(cr, x, y, 163, 63, 0, 20 + k);
      DrawIcon(cr, attributeIcons[k], x + 8, y + 8, 46, 46, pal::kInk);
      Text(cr, x + 58, y, 100, 63, attributes[k], Font(kTitleFont, 15), pal::kInk, kLeft);
    }
    if (sheet == 0)
      out.Bmp("gui/addresearch_chars.bmp", c);
    else
      out.Tga("gui/addresearch_icons.tga", c);
  }
  {
    Canvas c(178, 126);
    cairo_t* cr = c.cr();
    // ButtonFace takes the same arguments as a painter and is passed as it is. Six frames at two
    // to a row fill three rows; the sixth has index 5 and so shows state 0 again.
    PaintFrames(cr, RowFrames(89, 42, 6, 0, 0, 178), ButtonFace);
    out.Tga("gui/columnbuttons.tga", c);
  }
  {
    Canvas c(125, 25);
    PaintFrames(c.cr(), RowFrames(25, 25, 5, 0, 0, 125), IconButton(Icon::kPlus, 0.6));
    out.Bmp("gui/addresearch_extbut.bmp", c);
  }
  {
    Canvas c(240, 93);
    PaintFrames(c.cr(), RowFrames(48, 46, 5, 0, 0, 240), IconButton(Icon::kArrowLeft));
    PaintFrames(c.cr(), RowFrames(48, 46, 5, 0, 47, 240), IconButton(Icon::kBeaker));
    out.Bmp("gui/techevent_but.bmp", c);
  }
}

void RepairSheets(Output& out) {
  {
    Canvas c(210, 82);
    // Three frames of 70 to a row, two rows in all. As the states repeat after five, the last
    // frame is the normal face once more.
    PaintFrames(c.cr(), RowFrames(70, 41, 6, 0, 0, 210), IconButton(Icon::kWrench));
    out.Tga("gui/repairbut.tga", c);
  }
  Canvas c(462, 424);
  cairo_t* cr = c.cr();
  PaintFrames(cr, ColumnFrames(278, 53, 5, 0, 0, 265), Label("Area", 14));
  // Six frames of 77 fill the 462 pixels, so the twelve take two rows and the first caption's set
  // ends before the end of the first row. The slices below go by index and each starts again at
  // state 0; the last has just two frames, states 0 and 1.
  const auto grid = RowFrames(77, 53, 12, 0, 265, 462);
  PaintFrames(cr, {grid.begin(), grid.begin() + 5}, Label("Type", 13));
  PaintFrames(cr, {grid.begin() + 5, grid.begin() + 10}, Label("Nation", 13));
  PaintFrames(cr, {grid.begin() + 10, grid.end()}, Label("", 13));
  PaintFrames(cr, RowFrames(84, 53, 5, 0, 371, 462), Label("", 13));
  out.Bmp("gui/repinfra_but.bmp", c);
}

void SummarySheets(Output& out) {
  Canvas c(512, 299);
  cairo_t* cr = c.cr();
  PaintFrames(cr, RowFrames(54, 49, 5, 0, 0, 512, 1), Label("Nation", 11));
  // The row to the left is five frames of 54 with four gaps of 1, which is 274 wide, so these
  // start at 275. The two rows of 20 end at y 40, within that row's height of 49.
  PaintFrames(cr, RowFrames(23, 20, 5, 275, 0, 512), IconButton(Icon::kPlus, 0.7));
  PaintFrames(cr, RowFrames(23, 20, 5, 275, 20, 512), IconButton(Icon::kMinus, 0.7));
  // Two frames of 246 fit in a row, so the five take three rows. With the gap of 1 these start at
  // 50, 100 and 150 and end at 199, just above the next set.
  PaintFrames(cr, RowFrames(246, 49, 5, 0, 50, 512, 1, 1), Label("Area", 14));
  PaintFrames(cr, RowFrames(80, 49, 5, 0, 200, 512, 1), Label("Output", 12));
  PaintFrames(cr, RowFrames(76, 49, 5, 0, 250, 512, 1), Label("Building", 11));
  out.Bmp("gui/prodsummary-but.bmp", c);
}

void ForcesSheets(Output& out) {
  {
    Canvas c(244, 140);
    const Icon icons[3] = {Icon::kTank, Icon::kShip, Icon::kNet};
    // Five frames of 48 with four gaps of 1 make the width of 244. Rows of 46 lie 47 apart, so the
    // third ends at 140.
    for (int r = 0; r < 3; ++r) PaintFrames(c.cr(), RowFrames(48, 46, 5, 0, 47 * r, 244, 1), IconButton(icons[r]));
    out.Bmp("gui/milforce-but.bmp", c);
  }
  {
    Canvas c(409, 44);
    PaintFrames(c.cr(), RowFrames(81, 44, 5, 0, 0, 409, 1), [](cairo_t* cr, double x, double y, double w, double h, int s) {
      ButtonFace(cr, x, y, w, h, s);
    });
    out.Bmp("gui/unitchar_but.bmp", c);
  }
}

// A round tape button of radius r centred on (cx, cy) in a button state.
void RoundControl(cairo_t* cr, Icon icon, double cx, double cy, double r, int state) {
  // A ticked control is drawn sunk like a pressed one. Hover and disabled are other values of the
  // same state, so just one of the face colours below replaces the default.
  const bool pressed = state == kPressed || state == kTicked;
  Rgb face = pal::kBoard;
  if (state == kHover) face = Hex(0x40443A);
  if (pressed) face = Hex(0x2A2C24);
  if (state == kDisabled) face = Hex(0x3A3B36);
  // A raised button is lit at its highlight and dark at its rim. A factor below 1 takes that
  // highlight away, which makes the button look pushed in. The brighter factor is why each part is
  // capped at 1.
  const double lift = pressed ? 0.85 : 1.3;
  // The inner circle is moved up and left by a third of the radius, so the light seems to come
  // from the top left.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - r / 3, cy - r / 3, 1, cx, cy, r);
  cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, face.r * lift), std::min(1.0, face.g * lift),
                                   std::min(1.0, face.b * lift));
  cairo_pattern_add_color_stop_rgb(g, 1, face.r * 0.7, face.g * 0.7, face.b * 0.7);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this one has to be given up here or
  // each button painted would leak a pattern.
  cairo_pattern_destroy(g);
  cairo_arc(cr, cx, cy, r - 0.75, 0, 2 * M_PI);
  SetColour(cr, state == kHover || state == kTicked || pressed ? pal::kBrassLight : pal::kBrass);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  const double d = PressShift(state);
  // For r = 13 the icon is about 15 pixels square. Its diagonal of some 21 stays within the disc's
  // 26.
  const double size = r * 1.15;
  Rgb ink = state == kDisabled ? LabelColour(kDisabled) : Hex(0xE8DFC4);
  if (pressed) ink = pal::kBrassLight;
  DrawIcon(cr, icon, cx - size / 2 + d, cy - size / 2 + d, size, size, ink);
}

void ReplaySheets(Output& out) {
  Canvas c(512, 400);
  cairo_t* cr = c.cr();
  // player buttons: Germany, Japan, Soviet, China, WA, WA British, spares
  const int players[9] = {1, 2, 3, 5, 4, 7, 6, 0, 0};
  // The limit of 435 allows nine frames of 44 to a row, so an owner's states run over row ends.
  // Four full rows hold frames 0 to 35; the other six fall in a row at y 120 and are skipped
  // below.
  const auto pf = RowFrames(44, 30, 42, 0, 0, 435);
  for (size_t i = 0; i < pf.size(); ++i) {
    const Box& b = pf[i];
    const int s = int(i % 5);
    // That fifth row would reach y 150, into the control cells that start at 135. Those cells are
    // transparent around their round buttons, so a plate left there would show through.
    if (b.y + b.h > 135) continue;  // spare frames under the control columns stay empty
    ButtonFace(cr, b.x, b.y, b.w, b.h, s);
    const double d = PressShift(s);
    PlayerPlate(cr, b.x + 8 + d, b.y + 6 + d, b.w - 16, b.h - 12, PlayerColour(players[std::min<size_t>(8, i / 5)]));
  }
  const Icon controls[10] = {Icon::kPlay,   Icon::kPause,    Icon::kStepForward, Icon::kFastForward, Icon::kBattle,
                             Icon::kToStart, Icon::kBackward, Icon::kStepBack,    Icon::kSwords,      Icon::kClock};
  // The controls sit on a ring around the panel's centre button, about 28
  // pixels apart: each is a round button in the middle of its cell, the rest
  // of the cell transparent.
  const auto cf = ColumnFrames(50, 50, 50, 0, 135, 395, 0, 0, 135);
  for (size_t i = 0; i < cf.size(); ++i) RoundControl(cr, controls[i / 5], cf[i].x + 25, cf[i].y + 25, 13, int(i % 5));
  out.Tga("gui/replay-but.tga", c);
  Canvas knob(12, 24);
  RoundedRect(knob.cr(), 1, 1, 10, 22, 3);
  SetColour(knob.cr(), pal::kBrassLight);
  cairo_fill_preserve(knob.cr());
  SetColour(knob.cr(), pal::kInk);
  cairo_stroke(knob.cr());
  out.Tga("gui/replay-slider.tga", knob);
}

void BattleSheets(Output& out) {
  {
    Canvas c(192, 128);
    // Faces start at 1 and cells at 0, hence n - 1. Face 5 is in column 1 of row 1, at (64, 64).
    for (int n = 1; n <= 6; ++n) DrawDie(c.cr(), n, ((n - 1) % 3) * 64, ((n - 1) / 3) * 64, 64);
    out.Tga("gui/dice.tga", c);
  }
  const Icon kinds[6] = {Icon::kTank, Icon::kPlane, Icon::kShip, Icon::kSub, Icon::kTorpedo, Icon::kCircle};
  for (int sheet = 0; sheet < 2; ++sheet) {
    Canvas c(100, 90);
    cairo_t* cr = c.cr();
    // The sixth cell gets its ground and border but no icon. Both sheets have the same cells and
    // differ only in their colours.
    for (int k = 0; k < 6; ++k) {
      const double x = (k % 2) * 50, y = (k / 2) * 30;
      FillRect(cr, x, y, 50, 30, sheet ? Hex(0x3A2C24) : Hex(0x24303A));
      StrokeRect(cr, x, y, 50, 30, pal::kBrass);
      if (k < 5) DrawIcon(cr, kinds[k], x + 13, y + 3, 24, 24, sheet ? Hex(0xF0C080) : Hex(0xC8E0F0));
    }
    out.Bmp(sheet ? "gui/attacktype2.bmp" : "gui/attacktype.bmp", c);
  }
  {
    Canvas c(24, 24);
    DrawIcon(c.cr(), Icon::kBurst, 0, 0, 24, 24, Hex(0xF0A020));
    // The pale burst is 14 wide and 5 in from each side of the 24 pixel one, so both have the same
    // middle. It must come second to lie on top.
    DrawIcon(c.cr(), Icon::kBurst, 5, 5, 14, 14, Hex(0xFFF0A0));
    out.Tga("gui/hit.tga", c);
  }
  // Shared by the three small plates. Starting at 0.5 and taking 1 off each length keeps the one
  // pixel border whole and inside the canvas.
  auto plate = [&](const std::string& name, int w, int h, Rgb colour) {
    Canvas c(w, h);
    RoundedRect(c.cr(), 0.5, 0.5, w - 1, h - 1, 3);
    SetColour(c.cr(), colour);
    cairo_fill_preserve(c.cr());
    SetColour(c.cr(), pal::kBrass);
    cairo_set_line_width(c.cr(), 1);
    cairo_stroke(c.cr());
    out.Bmp(name, c);
  };
  plate("gui/id-plate.bmp", 40, 14, Hex(0x202020));
  plate("gui/attackvalue.bmp", 32, 32, Hex(0x7A2420));
  plate("gui/defensevalue.bmp", 32, 32, Hex(0x24406A));
  {
    Canvas c(70, 30);
    cairo_t* cr = c.cr();
    RoundedRect(cr, 0.5, 0.5, 69, 29, 3);
    SetColour(cr, Hex(0x3A3A30));
    cairo_fill(cr);
    DrawIcon(cr, Icon::kBurst, 4, 3, 24, 24, Hex(0xE0A040));
    Well(cr, 38, 4, 30, 22);
    out.Bmp("gui/supHit.bmp", c);
  }
}

void PoliticalSheets(Output& out) {
  Canvas c(512, 501);
  cairo_t* cr = c.cr();
  PaintFrames(cr, RowFrames(132, 49, 5, 0, 0, 512), Label("Country", 13));
  const int sides[5] = {1, 2, 3, 5, 7};
  // The set starts at x 182, and five frames of 66 reach exactly 512. Later rows start at the left
  // edge and hold seven, so the 25 frames take four rows and end at y 296, clear of the set at
  // 300.
  const auto sf = RowFrames(66, 49, 25, 182, 100, 512);
  for (size_t i = 0; i < sf.size(); ++i) {
    const Box& b = sf[i];
    const int s = int(i % 5);
    ButtonFace(cr, b.x, b.y, b.w, b.h, s);
    PlayerPlate(cr, b.x + 10 + PressShift(s), b.y + 10 + PressShift(s), b.w - 20, b.h - 20, PlayerColour(sides[i / 5]));
  }
  PaintFrames(cr, RowFrames(103, 50, 5, 0, 300, 512), Label("Alliance", 13));
  // A second set for the Western Allies under their other player number: 4 here, 7 in the table
  // above. It has one set of states, so the index is the state.
  const auto us = RowFrames(66, 49, 5, 0, 402, 512);
  for (size_t i = 0; i < us.size(); ++i) {
    ButtonFace(cr, us[i].x, us[i].y, 66, 49, int(i));
    PlayerPlate(cr, us[i].x + 10 + PressShift(int(i)), us[i].y + 10 + PressShift(int(i)), 46, 29, PlayerColour(4));
  }
  PaintFrames(cr, RowFrames(48, 49, 5, 0, 452, 512), Label("Trade", 10));
  // the trade button is tinted green or red by the game: keep it light
  PaintFrames(cr, RowFrames(28, 28, 5, 245, 452, 512), [](cairo_t* cr, double x, double y, double w, double h, int s) {
    FillRect(cr, x, y, w, h, s == kDisabled ? Hex(0x909090) : s == kHover ? Hex(0xFFFFFF) : Hex(0xE0E0E0));
    StrokeRect(cr, x, y, w, h, Hex(0x404040), 1.5);
    DrawIcon(cr, Icon::kChain, x + 5 + PressShift(s), y + 5 + PressShift(s), w - 10, h - 10, Hex(0x303030));
  });
  out.Bmp("gui/polstat_but.bmp", c);

  // Each mark is one icon with a margin of 2 pixels on a canvas of 30 x 30.
  auto mark = [&](const std::string& name, Icon icon, uint32_t colour) {
    Canvas m(30, 30);
    DrawIcon(m.cr(), icon, 2, 2, 26, 26, Hex(colour));
    out.Tga(name, m);
  };
  mark("gui/neutral.tga", Icon::kCircle, 0xD8D2BE);
  mark("gui/axis.tga", Icon::kShield, 0x707870);
  mark("gui/allies.tga", Icon::kStar, 0x86B878);
  mark("gui/dash.tga", Icon::kDash, 0x5A5C50);  // on the table's paper
  mark("gui/war.tga", Icon::kSwords, 0xF4F4F4);  // tinted red by the game
  mark("gui/poswar.tga", Icon::kQuestion, 0xE0B030);
  {
    Canvas g(110, 50);
    cairo_t* k = g.cr();
    RoundedRect(k, 1, 1, 108, 48, 6);
    SetColour(k, Hex(0x202220));
    cairo_fill(k);
    // The scale runs from the colour of the axis mark above to that of the allies mark, with the
    // neutral mark's colour in the middle. Change one of those marks and this table should change
    // too.
    const uint32_t marks[5] = {0x707870, 0x9AA096, 0xD8D2BE, 0xA8C898, 0x86B878};
    for (int i = 0; i < 5; ++i) {
      // The marks are centred on x = 21 + 18 * i and 14 wide, which leaves 4 pixels between
      // neighbours. The middle one is centred on 57.
      FillRect(k, 21 + 18 * i - 7, 20, 14, 10, Hex(marks[i]));
      StrokeRect(k, 21 + 18 * i - 7, 20, 14, 10, Hex(0x101010));
    }
    out.Tga("gui/leangauge.tga", g);
  }
  {
    Canvas a(90, 30);
    cairo_t* k = a.cr();
    // Three pictures in cells of 30 pixels: an arrow pointing right, a red block and a small arrow
    // pointing up. Each is placed by hand within its own cell.
    cairo_move_to(k, 3, 2);
    cairo_line_to(k, 25, 15);
    cairo_line_to(k, 3, 29);
    cairo_close_path(k);
    SetColour(k, Hex(0xE8C048));
    cairo_fill(k);
    FillRect(k, 42, 10, 11, 12, Hex(0xC0302A));
    cairo_move_to(k, 74, 21);
    cairo_line_to(k, 80.5, 10);
    cairo_line_to(k, 87, 21);
    cairo_close_path(k);
    SetColour(k, Hex(0xF0F0F0));
    cairo_fill(k);
    out.Tga("gui/arrowindicators.tga", a);
  }
  {
    Canvas p(240, 93);
    PaintFrames(p.cr(), RowFrames(48, 46, 5, 0, 0, 240), IconButton(Icon::kArrowLeft));
    PaintFrames(p.cr(), RowFrames(48, 46, 5, 0, 47, 240), IconButton(Icon::kReport));
    out.Bmp("gui/polevent_but.bmp", p);
  }
}

void StrategicSheets(Output& out) {
  {
    Canvas c(16, 16);
    DrawIcon(c.cr(), Icon::kStar, 0, 0, 16, 16, Hex(0xE8C048));
    out.Tga("gui/Stratpointicon.tga", c);
  }
  {
    Canvas c(16, 16);
    DrawIcon(c.cr(), Icon::kFactory, 0, 0, 16, 16, Hex(0xD8D2BE));
    out.Tga("gui/factoryicon.tga", c);
  }
  // The buttons take the left 250 pixels, one row for each control, and the banners a column of 70
  // to their right.
  Canvas c(320, 350);
  cairo_t* cr = c.cr();
  const Icon controls[7] = {Icon::kToStart, Icon::kStepBack, Icon::kPause, Icon::kPlay,
                            Icon::kStepForward, Icon::kClock, Icon::kDoor};
  for (int r = 0; r < 7; ++r) PaintFrames(cr, RowFrames(50, 50, 5, 0, 50 * r, 250), IconButton(controls[r], 0.55));
  // Frame 5 is the Western Allies' banner of the other graphics set (the
  // British colouring the replay's player buttons use as well).
  const int banners[6] = {4, 3, 5, 1, 2, 7};
  const char* names[6] = {"Allies", "Soviet", "China", "Germany", "Japan", "Allies"};
  for (int f = 0; f < 6; ++f) {
    FillRect(cr, 250, 50 * f, 70, 50, PlayerColour(banners[f]));
    StrokeRect(cr, 250, 50 * f, 70, 50, pal::kInk, 2);
    Text(cr, 250, 50 * f, 70, 50, names[f], Font(kLabelFont, 12), pal::kInk);
  }
  out.Bmp("gui/StrategicMapButton.bmp", c);
}

// A sheet drawn from a layout table: each set's frames painted by the
// painter of its first id (state = frame index).
using SetPainter = std::function<void(cairo_t*, const ArtFrameSet&, int frame, double x, double y)>;
// Paints every set of a table as a single row of frames from (set.x, set.y), without wrapping, so
// the table must keep each set inside the given width and height. The painter is told which set it
// is on and decides what the frame index means, as it is not a button state for all of them.
void LayoutSheet(Output& out, const std::string& name, const ArtFrameSet* sets, size_t count, int width, int height,
                 const SetPainter& paint) {
  Canvas c(width, height);
  for (size_t k = 0; k < count; ++k) {
    const ArtFrameSet& set = sets[k];
    for (int f = 0; f < set.count; ++f) paint(c.cr(), set, f, set.x + f * set.width, set.y);
  }
  out.Bmp(name, c);
}

// A check box: frames 0-3 by button state (ticked when pressed), 4 disabled
// and ticked, 5 disabled.
void CheckMark(cairo_t* cr, int frame, double x, double y, double w, double h) {
  // Frames 0 to 3 are button states as they stand. Frames 4 and 5 are both drawn as disabled, and
  // the tick must therefore be decided from the frame and not from this value, which is the same
  // for both.
  const int st = frame < 4 ? frame : 4;
  Well(cr, x, y, w, h);
  const bool ticked = st == kPressed || st == kTicked || frame == 4;
  if (st == kHover) StrokeRect(cr, x, y, w, h, pal::kBrassLight);
  // Greys the inside of the well but leaves its edge. It has to come before the tick, which it
  // would otherwise cover.
  if (st >= 4) FillRect(cr, x + 1, y + 1, w - 2, h - 2, Hex(0x3A3B36));
  if (ticked) DrawIcon(cr, Icon::kTick, x + 2, y + 2, w - 4, h - 4, st >= 4 ? Hex(0x888070) : pal::kBrassLight);
}

// The difficulty level as a row of stars, one for EASY to five for
// IMPOSSIBLE, centred; the level's name is drawn beside the picture in the
// player's language, so the picture carries no words of its own.
void DifficultyPicture(cairo_t* cr, int level, double x, double y, double w, double h) {
  Board(cr, x, y, w, h, 30 + level, false);
  // The size allows for five stars whatever the level, so stars are equally large in all the
  // pictures. In a 108 x 30 frame it is the smaller of 19 and 24, that is 19.
  const double star = std::min((w - 8) / 5 - 1, h - 6);
  // Levels count from 0, so level 2 shows three stars. At 19 pixels with gaps of 1 the row is 59
  // wide and starts 24.5 pixels into a frame of 108.
  const double row = (level + 1) * (star + 1) - 1;
  for (int p = 0; p <= level; ++p) {
    DrawIcon(cr, Icon::kStar, x + (w - row) / 2 + p * (star + 1), y + (h - star) / 2, star, star, Hex(0xE8C048));
  }
}

void MenuSheets(Output& out) {
  // The set's first id chooses the picture. For the difficulty set the frame index is the level;
  // for the others it is the button state. A set without a case of its own gets a blank labelled
  // button, so its place on the sheet is still painted.
  LayoutSheet(out, "gui/mainmenu_but.bmp", kMainMenuButtonSets, std::size(kMainMenuButtonSets),
              kMainMenuButtonSheetWidth, kMainMenuButtonSheetHeight,
              [](cairo_t* cr, const ArtFrameSet& set, int f, double x, double y) {
                const double w = set.width, h = set.height;
                switch (set.firstId) {
                  case 61055: DifficultyPicture(cr, f, x, y, w, h); break;
                  case 61060: IconButton(Icon::kPlus, 0.7)(cr, x, y, w, h, f); break;
                  case 61065: IconButton(Icon::kMinus, 0.7)(cr, x, y, w, h, f); break;
                  case 61050: IconButton(Icon::kNet, 0.6)(cr, x, y, w, h, f); break;
                  case 61070: IconButton(Icon::kMail, 0.6)(cr, x, y, w, h, f); break;
                  case 61075: Label("Start", 18)(cr, x, y, w, h, f); break;
                  case 61080: IconButton(Icon::kGear, 0.55)(cr, x, y, w, h, f); break;
                  case 61085: IconButton(Icon::kHand, 0.55)(cr, x, y, w, h, f); break;
                  case 61090: IconButton(Icon::kFolder, 0.55)(cr, x, y, w, h, f); break;
                  case 61200: IconButton(Icon::kReport, 0.55)(cr, x, y, w, h, f); break;
                  default: Label("", 12)(cr, x, y, w, h, f);
                }
              });

  // movement and production control pictures: a person per side, a computer
  auto person = [&](const std::string& name, int player, bool computer) {
    Canvas p(72, 48);
    cairo_t* k = p.cr();
    RoundedRect(k, 1, 1, 70, 46, 6);
    SetColour(k, player ? PlayerColour(player) : Hex(0xB4B0A4));
    cairo_fill_preserve(k);
    SetColour(k, pal::kInk);
    cairo_set_line_width(k, 1.5);
    cairo_stroke(k);
    DrawIcon(k, computer ? Icon::kComputer : Icon::kPerson, 20, 6, 32, 36, pal::kInk);
    out.Tga(name, p);
  };
  person("gui/humop.tga", 0, false);
  person("gui/compop.tga", 0, true);
  person("gui/humop-ge.tga", 1, false);
  person("gui/humop-jp.tga", 2, false);
  person("gui/humop-su.tga", 3, false);
  person("gui/humop-us.tga", 4, false);
  person("gui/humop-ch.tga", 5, false);

  LayoutSheet(out, "gui/loadsave-buttons.bmp", kLoadSaveButtonSets, std::size(kLoadSaveButtonSets),
              kLoadSaveButtonSheetWidth, kLoadSaveButtonSheetHeight,
              [](cairo_t* cr, const ArtFrameSet& set, int f, double x, double y) {
                const double w = set.width, h = set.height;
                switch (set.firstId) {
                  // The frames of this set are two different words and not states: frame 0 is
                  // "Move", any other "Build". Both are painted in state 0.
                  case 65010: Label(f ? "Build" : "Move", 13)(cr, x, y, w, h, 0); break;
                  case 65015: IconButton(Icon::kArrowUp, 0.8)(cr, x, y, w, h, f); break;
                  case 65020: IconButton(Icon::kArrowDown, 0.8)(cr, x, y, w, h, f); break;
                  case 65025: CheckMark(cr, f, x, y, w, h); break;
                  case 65030: IconButton(Icon::kDisk, 0.6)(cr, x, y, w, h, f); break;
                  case 65035: IconButton(Icon::kFolder, 0.6)(cr, x, y, w, h, f); break;
                  case 65040: IconButton(Icon::kTrash, 0.6)(cr, x, y, w, h, f); break;
                  default: IconButton(Icon::kArrowUp, 0.6)(cr, x, y, w, h, f);
                }
              });

  auto settings = [](cairo_t* cr, const ArtFrameSet& set, int f, double x, double y) {
    const double w = set.width, h = set.height;
    // Two sheets share this painter. Their ids are matched by the last three digits, so a set
    // ending in 010 gets the left arrow in either table. Ids of new sets must keep to this
    // numbering.
    switch (set.firstId % 1000) {
      case 10: IconButton(Icon::kArrowLeft, 0.8)(cr, x, y, w, h, f); break;
      case 15: IconButton(Icon::kArrowRight, 0.8)(cr, x, y, w, h, f); break;
      case 20: IconButton(Icon::kUndo, 0.75)(cr, x, y, w, h, f); break;
      case 30:
      case 31: Well(cr, x, y, w, h); break;
      case 32:  // screen modes: windowed, full screen
        ButtonFace(cr, x, y, w, h, 0);
        if (f == 0)
          DrawIcon(cr, Icon::kComputer, x + 8, y + 1, 17, 17, Hex(0xE8DFC4));
        else
          FillRect(cr, x + 5, y + 3, w - 10, h - 6, Hex(0xE8DFC4));
        break;
      case 34:  // graphic quality: low, high
        ButtonFace(cr, x, y, w, h, 0);
        // Low quality is a grey star of 13 pixels, high a gold one of 16. The smaller star starts
        // one pixel further in.
        DrawIcon(cr, Icon::kStar, x + (f ? 3 : 4), y + (f ? 3 : 4), f ? 16 : 13, f ? 16 : 13,
                 f ? Hex(0xE8C048) : Hex(0x909080));
        break;
      case 35: StrokeRect(cr, x, y, w, h, pal::kBrass, 2); break;  // difficulty frame
      case 40: DifficultyPicture(cr, f, x, y, w, h); break;
      // Any other set is taken to be a check box, so a new option with frames in CheckMark's order
      // needs no case here.
      default: CheckMark(cr, f, x, y, w, h);
    }
  };
  LayoutSheet(out, "gui/prefmenubutton.bmp", kPreferenceButtonSets, std::size(kPreferenceButtonSets),
              kPreferenceButtonSheetWidth, kPreferenceButtonSheetHeight, settings);
  LayoutSheet(out, "gui/gameopt-buttons.bmp", kGameOptionButtonSets, std::size(kGameOptionButtonSets),
              kGameOptionButtonSheetWidth, kGameOptionButtonSheetHeight, settings);
}

}  // namespace

// Each call draws on canvases of its own and shares only the output with the others, so a new
// sheet can be added as one more function without touching the rest.
void WriteGuiArt(Output& out) {
  GameBar(out);
  AttackSelect(out);
  Flags(out);
  FlagButtons(out);
  SmallSheets(out);
  PopupIcons(out);
  HitBadge(out);
  ScrollBars(out);
  Beakers(out);
  RegionInfoButtons(out);
  ExitButtons(out);
  InputBox(out);
  SmallIcons(out);
  PhaseAndPlayer(out);
  MoveMode(out);
  ProductionButtons(out);
  ResearchSheets(out);
  RepairSheets(out);
  SummarySheets(out);
  ForcesSheets(out);
  ReplaySheets(out);
  BattleSheets(out);
  PoliticalSheets(out);
  StrategicSheets(out);
  MenuSheets(out);
}

}  // namespace artgen
