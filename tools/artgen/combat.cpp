// Map symbols (ports, partisans, strategic values, move arrows, rough
// ground) and the battle pictures: backdrops, sprites and effect frames.
#include <cmath>
#include <cstdio>

#include "tools/artgen/gui.h"
#include "tools/artgen/symbols.h"

namespace artgen {

namespace {

// Scrambles the bits with wrapping unsigned arithmetic. Zero maps to zero, which is why Rand01
// adds a constant before calling it.
uint32_t Mix(uint32_t s) {
  s ^= s >> 16;
  s *= 0x45d9f3bU;
  s ^= s >> 16;
  return s;
}
// Advances the caller's state and returns its low 24 bits as a fraction from 0 up to but not
// including 1. The same starting state gives the same series, so adding or removing a draw shifts
// every later value.
double Rand01(uint32_t& state) {
  state = Mix(state + 0x9E3779B9u);
  return (state & 0xFFFFFF) / double(0x1000000);
}

void PortIcons(Output& out) {
  // Each icon gets its own cleared 24 x 24 canvas, so the painters need not erase anything.
  auto icon = [&](const std::string& name, const std::function<void(cairo_t*)>& paint) {
    Canvas c(24, 24);
    paint(c.cr());
    out.Tga("map/" + name, c);
  };
  icon("port_base.tga", [](cairo_t* cr) {
    cairo_arc(cr, 12, 12, 10.5, 0, 2 * M_PI);
    SetColour(cr, Hex(0x1E2A3A), 0.85);
    // Preserving the path lets the stroke below outline the same circle that was just filled.
    cairo_fill_preserve(cr);
    SetColour(cr, Hex(0xE8E0C8));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    DrawIcon(cr, Icon::kAnchor, 5, 5, 14, 14, Hex(0xE8E0C8));
  });
  icon("port_fortified_base.tga", [](cairo_t* cr) {
    cairo_rectangle(cr, 1.5, 1.5, 21, 21);
    SetColour(cr, Hex(0x2A2A24), 0.9);
    cairo_fill_preserve(cr);
    SetColour(cr, pal::kBrassLight);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    DrawIcon(cr, Icon::kAnchor, 5, 5, 14, 14, pal::kBrassLight);
  });
  // Paints nothing, so the file written is a fully transparent picture of the same size as the
  // other port icons.
  icon("port_empty.tga", [](cairo_t*) {});
  const std::pair<const char*, int> fleets[] = {{"port_carrier.tga", 12}, {"port_heavy.tga", 13},
                                                {"port_light.tga", 14}, {"port_sub.tga", 16}};
  // The fleet silhouettes fill the lower half of the icon, from y 12 to 24. The lambda copies type
  // under its own name because a structured binding cannot be captured directly before C++20.
  for (const auto& [name, type] : fleets)
    icon(name, [type = type](cairo_t* cr) {
      // a dark copy under the light one keeps the outline readable over any sea
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (dx || dy) UnitSilhouette(cr, type, dx, 12 + dy, 24, 12, Hex(0x101418));
      // Drawn last and unshifted, so the eight dark copies show only as a thin rim around it.
      UnitSilhouette(cr, type, 0, 12, 24, 12, Hex(0xF0F0F0));
    });
  // Sits in the upper half, clear of the fleet silhouettes below. Starting at y 1 leaves room for
  // the dark copy that is shifted up by one.
  icon("port_transport.tga", [](cairo_t* cr) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (dx || dy) UnitSilhouette(cr, 15, dx, 1 + dy, 24, 12, Hex(0x101418));
    UnitSilhouette(cr, 15, 0, 1, 24, 12, Hex(0xF0D890));
  });
}

void PartisanIcons(Output& out) {
  const uint32_t risk[3] = {0xE0C040, 0xE08030, 0xD03020};
  const char* names[3] = {"map/partisan_low.tga", "map/partisan_medium.tga", "map/partisan_high.tga"};
  for (int k = 0; k < 3; ++k) {
    Canvas c(24, 24);
    cairo_t* cr = c.cr();
    cairo_arc(cr, 12, 12, 11, 0, 2 * M_PI);
    SetColour(cr, Hex(0x101010), 0.8);
    cairo_fill(cr);
    // Draws k + 1 figures spread evenly around x = 12: one at 12, two at 8.75 and 15.25, or three
    // at 5.5, 12 and 18.5.
    for (int f = 0; f <= k; ++f) {
      const double x = 12 + (f - k / 2.0) * 6.5;
      // Starts a separate head, which would otherwise be joined by a line to the body of the
      // figure before. All figures collect in one path and are filled together.
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, 8, 2.1, 0, 2 * M_PI);
      cairo_rectangle(cr, x - 2, 11, 4, 8);
    }
    SetColour(cr, Hex(risk[k]));
    cairo_fill(cr);
    out.Tga(names[k], c);
  }
  {
    Canvas c(24, 24);
    DrawIcon(c.cr(), Icon::kShield, 1, 1, 22, 22, Hex(0x4E9A3A));
    DrawIcon(c.cr(), Icon::kTick, 6, 5, 12, 12, Hex(0xFFFFFF));
    out.Tga("map/political_ok.tga", c);
  }
  {
    Canvas c(24, 24);
    DrawIcon(c.cr(), Icon::kWarning, 0, 0, 24, 24, Hex(0xE0A020));
    out.Tga("map/political_warning.tga", c);
  }
}

void StrategicIcons(Output& out) {
  {
    Canvas c(262, 55);
    cairo_t* cr = c.cr();
    for (int row = 0; row < 2; ++row)
      for (int v = 0; v < 10; ++v) {
        // Cells are 26 pixels wide without gaps, inside a one pixel margin. The last cell of the
        // second row starts at x 235 and y 28 and ends at 261 and 54, just inside the 262 x 55
        // sheet.
        const double x = 1 + 26 * v, y = 1 + 27 * row;
        DrawIcon(cr, Icon::kShield, x, y, 26, 26, row ? Hex(0x3A5A8C) : Hex(0x8C3A30));
        // The text box is shorter than the shield and starts one pixel higher, which centres the
        // number two pixels above the middle of the cell.
        Text(cr, x, y - 1, 26, 24, std::to_string(v + 1), Font(kLabelFont, 11), Hex(0xFFFFFF));
      }
    out.Tga("map/sp icons occupation.tga", c);
  }
  Canvas c(550, 105);
  cairo_t* cr = c.cr();
  for (int row = 0; row < 2; ++row)
    for (int n = 0; n < 10; ++n) {
      // Both rows and columns repeat every 55 pixels. The plate begins two pixels into its cell,
      // so the second row's plates run from y 62 to 103 on a sheet 105 high.
      const double x = 55 * n, y = row ? 60 : 5;
      RoundedRect(cr, x + 2, y + 2, 51, 41, 6);
      SetColour(cr, row ? Hex(0x24406A) : Hex(0x6A2420), 0.85);
      cairo_fill(cr);
      // The silhouette takes the left part of the plate, up to x + 32, and the number is centred
      // in the 24 pixels from x + 30.
      UnitSilhouette(cr, 4, x + 4, y + 4, 28, 36, Hex(0xE8E0C8));
      Text(cr, x + 30, y, 24, 45, std::to_string(n + 1), Font(kLabelFont, 15), Hex(0xFFFFFF));
    }
  out.Tga("map/sp icons planes in range.tga", c);
}

void RoughPattern(Output& out) {
  // hatching on a transparent ground, tinted by the rough colour
  Canvas c(1024, 1024);
  cairo_t* cr = c.cr();
  cairo_set_source_rgba(cr, 1, 1, 1, 1);
  cairo_set_line_width(cr, 1);
  // Without antialiasing a pixel is either fully white or fully transparent, so the thin marks
  // keep hard edges.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  uint32_t seed = 77;
  for (int k = 0; k < 2600; ++k) {
    // Whole coordinates plus the half pixel offsets below put the ends of the strokes on pixel
    // centres.
    const double x = std::floor(Rand01(seed) * 1024), y = std::floor(Rand01(seed) * 1024);
    // a small caret: a hill mark
    cairo_move_to(cr, x - 3.5, y + 2.5);
    cairo_line_to(cr, x + 0.5, y - 1.5);
    cairo_line_to(cr, x + 4.5, y + 2.5);
    cairo_stroke(cr);
  }
  out.Tga("map/rough 1024x1024.tga", c);
}

void MoveArrows(Output& out) {
  for (int crossed = 0; crossed < 2; ++crossed)
    for (int k = 0; k < 32; ++k) {
      Canvas c(24, 24);
      cairo_t* cr = c.cr();
      // Moving the origin to the centre before rotating makes the shape turn about the middle of
      // the icon. The shapes below are therefore given relative to that middle.
      cairo_translate(cr, 12, 12);
      // The 32 steps of 11.25 degrees make one full turn without repeating a direction. As y grows
      // downwards, k = 8 is a quarter turn and points down.
      cairo_rotate(cr, k * 11.25 * M_PI / 180.0);  // clockwise on screen from east
      if (!crossed) {
        // The tip at 10.5 is the corner farthest from the origin, less than the 12 pixels to the
        // nearest edge, so no rotation cuts the arrow off.
        cairo_move_to(cr, -9, -2.2);
        cairo_line_to(cr, 2, -2.2);
        cairo_line_to(cr, 2, -6.5);
        cairo_line_to(cr, 10.5, 0);
        cairo_line_to(cr, 2, 6.5);
        cairo_line_to(cr, 2, 2.2);
        cairo_line_to(cr, -9, 2.2);
        cairo_close_path(cr);
        SetColour(cr, Hex(0xF4F4F4));
        cairo_fill_preserve(cr);
        SetColour(cr, Hex(0x202020));
        cairo_set_line_width(cr, 1.3);
        cairo_stroke(cr);
      } else {
        // drawn over the plain arrow: a cross on the shaft
        cairo_set_line_width(cr, 2.2);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        SetColour(cr, Hex(0xFFFFFF));
        // Both strokes meet at (-3, 0), behind the head that begins at x = 2, so the cross turns
        // with the arrow and leaves its point visible.
        cairo_move_to(cr, -6, -5);
        cairo_line_to(cr, 0, 5);
        cairo_move_to(cr, 0, -5);
        cairo_line_to(cr, -6, 5);
        cairo_stroke(cr);
      }
      char name[64];
      // Numbers start at 1 and are padded to four digits, so k = 8 is written as
      // movearrow0009.tga, and as movearrowx0009.tga for the cross.
      std::snprintf(name, sizeof name, "gui/topdown/movearrow%s%4.4d.tga", crossed ? "x" : "", k + 1);
      out.Tga(name, c);
    }
}

// ------------------------------------------------------------------ combat

void Backdrop(Output& out, const std::string& name, int kind) {
  Canvas c(1024, 768);
  cairo_t* cr = c.cr();
  // sky
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, 420);
  const bool snow = kind == 2;
  cairo_pattern_add_color_stop_rgb(sky, 0, 0.36, 0.45, 0.55);
  cairo_pattern_add_color_stop_rgb(sky, 1, snow ? 0.78 : 0.72, snow ? 0.8 : 0.74, snow ? 0.82 : 0.7);
  cairo_rectangle(cr, 0, 0, 1024, 768);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);
  // Each kind starts its own random series, from 5 for kind 0 to 393 for kind 4, so the clouds
  // differ between backdrops but stay the same from run to run.
  uint32_t seed = uint32_t(kind) * 97 + 5;
  // clouds
  for (int k = 0; k < 14; ++k) {
    const double x = Rand01(seed) * 1024, y = 60 + Rand01(seed) * 180, r = 30 + Rand01(seed) * 50;
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 2.6, 0.7);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    // The path is not part of the saved state, so the stretched ellipse survives while the scale
    // is dropped before the next cloud.
    cairo_restore(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_fill(cr);
  }
  const double horizon = 430;
  // Paints opaquely from the horizon to the bottom edge, so anything on the ground must be drawn
  // after it.
  auto ground = [&](uint32_t near, uint32_t far) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, horizon, 0, 768);
    const Rgb a = Hex(far), b = Hex(near);
    cairo_pattern_add_color_stop_rgb(g, 0, a.r, a.g, a.b);
    cairo_pattern_add_color_stop_rgb(g, 1, b.r, b.g, b.b);
    cairo_rectangle(cr, 0, horizon, 1024, 768 - horizon);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  };
  switch (kind) {
    case 0:  // sea
      ground(0x1E3A52, 0x3E6078);
      for (int k = 0; k < 220; ++k) {
        // The power crowds the waves towards the horizon: a draw of 0.5 lands about 112 pixels
        // below it, not 169. Length and line width grow with that distance, from 8 and 1 to about
        // 49 and 2.7, to suggest depth.
        const double y = horizon + std::pow(Rand01(seed), 1.6) * 338, x = Rand01(seed) * 1024;
        const double len = 8 + (y - horizon) * 0.12;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + len, y);
        cairo_set_source_rgba(cr, 0.85, 0.9, 0.95, 0.25);
        cairo_set_line_width(cr, 1 + (y - horizon) / 200);
        cairo_stroke(cr);
      }
      break;
    case 1:  // open land
    case 3:  // rough
    case 4: {  // shore
      // distant hills
      const int hills = kind == 3 ? 4 : 2;
      for (int h = 0; h < hills; ++h) {
        cairo_move_to(cr, 0, horizon);
        for (int x = 0; x <= 1024; x += 16) {
          const double amp = kind == 3 ? 90 - h * 15 : 30;
          // The sine is mapped to 0 to 1, so a ridge never dips below the horizon. Later ridges
          // are painted over earlier ones and are darker; on rough ground they are also lower,
          // with amplitudes 90, 75, 60 and 45.
          cairo_line_to(cr, x, horizon - amp * (0.5 + 0.5 * std::sin(x * 0.006 * (h + 1) + h * 2.1)) - h * 8);
        }
        cairo_line_to(cr, 1024, horizon);
        cairo_close_path(cr);
        const double shade = 0.42 - h * 0.05;
        cairo_set_source_rgb(cr, shade * 0.9, shade, shade * 0.8);
        cairo_fill(cr);
      }
      ground(0x3C4A2A, 0x6A7248);
      if (kind == 4) {
        // the sea to the right, the beach between
        cairo_move_to(cr, 600, horizon);
        cairo_curve_to(cr, 640, 560, 700, 680, 760, 768);
        cairo_line_to(cr, 1024, 768);
        cairo_line_to(cr, 1024, horizon);
        cairo_close_path(cr);
        SetColour(cr, Hex(0x2E4E66));
        cairo_fill(cr);
        cairo_move_to(cr, 600, horizon);
        // Must repeat the curve that bounds the sea. Stroked 26 pixels wide after the sea is
        // filled, the beach covers 13 pixels on either side of the waterline.
        cairo_curve_to(cr, 640, 560, 700, 680, 760, 768);
        SetColour(cr, Hex(0xC8B888));
        cairo_set_line_width(cr, 26);
        cairo_stroke(cr);
      }
      if (kind == 3)
        for (int k = 0; k < 60; ++k) {
          const double x = Rand01(seed) * 1024, y = horizon + 20 + Rand01(seed) * 300, r = 6 + Rand01(seed) * 18;
          // Going from pi to 2 pi traces the upper half of the circle on screen, and closing it
          // gives the rock a flat base.
          cairo_arc(cr, x, y, r, M_PI, 2 * M_PI);
          cairo_close_path(cr);
          cairo_set_source_rgba(cr, 0.3, 0.3, 0.26, 0.6);
          cairo_fill(cr);
        }
      break;
    }
    case 2:  // snow
      ground(0xC8CCD0, 0xE6E8EA);
      // The flakes are spread over the full height, so they fall in front of the sky as well as
      // the ground.
      for (int k = 0; k < 400; ++k) {
        cairo_arc(cr, Rand01(seed) * 1024, Rand01(seed) * 768, 1 + Rand01(seed) * 1.5, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
        cairo_fill(cr);
      }
      break;
  }
  // darker bands behind the two sides' chips, a plate for the title
  FillRect(cr, 0, 0, 1024, 74, Hex(0x1E201A), 0.75);
  // Lies over the last row of the band, which is drawn first and lets a quarter of the sky show
  // through.
  FillRect(cr, 0, 73, 1024, 1, pal::kBrass);
  out.Bmp("combat/" + name, c);
}

// One effect: frames of 64 x 64 drawn by paint(cr, t) with t from 0 to 1.
void Effect(Output& out, const std::string& name, int frames, const std::function<void(cairo_t*, double)>& paint) {
  for (int f = 0; f < frames; ++f) {
    Canvas c(64, 64);
    // The last frame reaches exactly 1: five frames get 0, 0.25, 0.5, 0.75 and 1. A single frame
    // gets 0 and avoids a division by zero.
    paint(c.cr(), frames > 1 ? f / double(frames - 1) : 0.0);
    char file[96];
    std::snprintf(file, sizeof file, "combat/%s%4.4d.tga", name.c_str(), f + 1);
    out.Tga(file, c);
  }
}

void Burst(cairo_t* cr, double t, double size, Rgb core, Rgb rim, int points, uint32_t seedBase) {
  // The square root makes the burst spread fast and then slow down: with size 22 the radius is 4
  // at the start, 15 at a quarter of the time and 26 at the end.
  const double r = 4 + size * std::sqrt(t);
  const double a = 1 - t * 0.85;
  // Every frame restarts from the same seed, so the jagged outline keeps its shape while it grows
  // and does not flicker.
  uint32_t seed = seedBase;
  cairo_move_to(cr, 32 + r, 32);
  for (int k = 1; k <= points * 2; ++k) {
    const double ang = k * M_PI / points;
    // Odd corners lie at 0.45 to 0.65 of the radius and even ones at 0.85 to 1.15, which forms a
    // star with as many spikes as points.
    const double rr = (k & 1) ? r * (0.45 + 0.2 * Rand01(seed)) : r * (0.85 + 0.3 * Rand01(seed));
    cairo_line_to(cr, 32 + rr * std::cos(ang), 32 + rr * std::sin(ang));
  }
  cairo_close_path(cr);
  SetColour(cr, rim, a);
  cairo_fill(cr);
  cairo_arc(cr, 32, 32, r * 0.45, 0, 2 * M_PI);
  SetColour(cr, core, a);
  cairo_fill(cr);
}

void Smoke(cairo_t* cr, double t, double grey, int puffs, uint32_t seedBase) {
  uint32_t seed = seedBase;
  for (int k = 0; k < puffs; ++k) {
    // Each puff uses the same number of draws in every frame, so it keeps its own place in the
    // series and simply rises by 26 pixels as t goes from 0 to 1.
    const double x = 32 + (Rand01(seed) - 0.5) * 24, y = 44 - t * 26 - Rand01(seed) * 10;
    const double r = 5 + t * 10 + Rand01(seed) * 4;
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, grey, grey, grey * 0.95, 0.75 * (1 - t * 0.8));
    cairo_fill(cr);
  }
}

void Spray(cairo_t* cr, double t, Rgb colour, bool upward, uint32_t seedBase) {
  uint32_t seed = seedBase;
  for (int k = 0; k < 18; ++k) {
    // With y growing downwards, minus half pi points up. An upward spray fans out 0.6 radians to
    // either side; otherwise the specks fly in all directions.
    const double ang = (upward ? -M_PI / 2 : 0) + (Rand01(seed) - 0.5) * (upward ? 1.2 : 2 * M_PI);
    const double d = t * (16 + Rand01(seed) * 16);
    // The squared term acts as gravity and pulls an upward spray back by as much as 14 pixels near
    // the end.
    const double x = 32 + std::cos(ang) * d, y = 48 + std::sin(ang) * d + (upward ? t * t * 14 : 0);
    // An upward spray starts from y 48, near the bottom. Taking 16 off moves the origin of the
    // other kind to the centre of the frame.
    cairo_arc(cr, x, upward ? y : y - 16, 1.5 + Rand01(seed) * 2.5 * (1 - t), 0, 2 * M_PI);
    SetColour(cr, colour, 1 - t * 0.7);
    cairo_fill(cr);
  }
}

// One row of the effect table. The id selects the painter in WriteCombatArt, while the name serves
// both as file prefix and as the name in the game data.
struct Animation {
  int id;
  const char* name;
  int frames;
  int fps;
};

// Ids must be unique, as they also seed the random shapes. A new id without its own case in
// WriteCombatArt is drawn by the default branch.
const Animation kAnimations[] = {
    {1, "airmiss", 8, 16},   {2, "marker", 10, 12},    {3, "muzzle", 5, 20},     {4, "navalgun", 6, 18},
    {5, "airgun", 5, 20},    {6, "dirt", 8, 16},       {7, "riflefire", 5, 20},  {8, "tankgun", 6, 18},
    {9, "damaged", 8, 12},   {10, "airdamage", 8, 12}, {11, "destroyed", 10, 12}, {12, "splash", 8, 16},
    {13, "airkill", 10, 12}, {14, "torprun", 8, 12},   {15, "artyfire", 6, 18},  {16, "flakfire", 6, 18},
    {17, "infhit", 8, 14},   {18, "infkill", 10, 12},
};

}  // namespace

void WriteMapIcons(Output& out) {
  PortIcons(out);
  PartisanIcons(out);
  StrategicIcons(out);
  RoughPattern(out);
  MoveArrows(out);
}

// Appends to gameData and leaves what is already there. The last argument of each Backdrop call
// must match the scene of the same number in its switch.
void WriteCombatArt(Output& out, std::string& gameData) {
  Backdrop(out, "seacombat.bmp", 0);
  Backdrop(out, "landcombatnormal.bmp", 1);
  Backdrop(out, "landcombatsnow.bmp", 2);
  Backdrop(out, "landcombatrough.bmp", 3);
  Backdrop(out, "landcombatshore.bmp", 4);
  {
    Canvas c(60, 30);
    RoundedRect(c.cr(), 0.5, 0.5, 59, 29, 4);
    SetColour(c.cr(), Hex(0x1E201A), 0.9);
    cairo_fill_preserve(c.cr());
    SetColour(c.cr(), pal::kBrass);
    cairo_set_line_width(c.cr(), 1);
    cairo_stroke(c.cr());
    out.Bmp("combat/combatchip.bmp", c);
  }
  {
    Canvas t(24, 8);
    // The icon is 24 pixels high but the canvas only 8, so drawing it at y = -8 keeps just its
    // middle third.
    DrawIcon(t.cr(), Icon::kTorpedo, 0, -8, 24, 24, Hex(0xB8C0C8));
    out.Tga("combat/axistorp.tga", t);
    Canvas b(12, 20);
    cairo_t* cr = b.cr();
    cairo_save(cr);
    cairo_translate(cr, 6, 10);
    // Halving the width turns the circle into a body 8 wide and 16 high, from y 4 to 20. The bar
    // above it, as wide as the body, forms the tail.
    cairo_scale(cr, 0.5, 1);
    cairo_arc(cr, 0, 2, 8, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColour(cr, Hex(0x3A3C34));
    cairo_fill(cr);
    cairo_rectangle(cr, 2, 0, 8, 3);
    cairo_fill(cr);
    out.Tga("combat/bomb.tga", b);
    Canvas tr(8, 2);
    FillRect(tr.cr(), 0, 0, 8, 2, Hex(0xFFE070));
    FillRect(tr.cr(), 5, 0, 3, 2, Hex(0xFFFFFF));
    out.Tga("combat/tracer.tga", tr);
  }
  gameData += "// Battle effect animations: id, frame name in art/combat, frames a second, hot spot\n";
  const Rgb fire = Hex(0xFFD060), flame = Hex(0xE06018), white = Hex(0xFFF8E0);
  for (const Animation& a : kAnimations) {
    const uint32_t seed = uint32_t(a.id) * 131;
    std::function<void(cairo_t*, double)> paint;
    switch (a.id) {
      case 1:  // air-burst miss: a dark flak puff
        // Smoke gets only half the time, so it rises half as far and keeps more of its density.
        // The burst is painted over it, here and in the other effects that use both.
        paint = [=](cairo_t* cr, double t) { Smoke(cr, t * 0.5, 0.2, 5, seed); Burst(cr, t, 10, fire, flame, 6, seed); };
        break;
      case 2:
      case 11:
      case 13:  // explosions
        paint = [=](cairo_t* cr, double t) {
          Smoke(cr, t, 0.3, 7, seed);
          Burst(cr, t, a.id == 2 ? 26 : 22, white, flame, 9, seed);
        };
        break;
      case 3:
      case 4:
      case 5:
      case 7:
      case 8:
      case 15:
      case 16: {  // muzzle flashes, larger for the heavier guns
        // Gives 22 for id 4, 20 for 15, 16 for 8, 14 for 16, and 10 for the remaining ids 3, 5 and
        // 7.
        const double size = a.id == 4 ? 22 : a.id == 15 ? 20 : a.id == 8 ? 16 : a.id == 16 ? 14 : 10;
        paint = [=](cairo_t* cr, double t) {
          // The burst reaches its full extent at about 0.71 of the time and then holds, so in a
          // five frame flash the last two frames share the same burst.
          Burst(cr, std::min(1.0, t * 1.4), size, white, fire, 7, seed);
          // Adds a short bright bar that leaves the centre and travels 28 pixels to the right.
          if (a.id == 5 || a.id == 7) {
            cairo_rectangle(cr, 32 + t * 28, 31, 6, 2);
            SetColour(cr, fire);
            cairo_fill(cr);
          }
        };
        break;
      }
      case 6:
        paint = [=](cairo_t* cr, double t) { Spray(cr, t, Hex(0x5A4630), true, seed); };
        break;
      case 12:
        paint = [=](cairo_t* cr, double t) { Spray(cr, t, Hex(0xDCEAF4), true, seed); };
        break;
      case 9:
      case 10:
      case 17:
        paint = [=](cairo_t* cr, double t) {
          Smoke(cr, t, 0.35, 5, seed);
          // The burst runs through its whole course in the first half. Of eight frames the first
          // four show it, and the rest only the smoke.
          if (t < 0.5) Burst(cr, t * 2, 8, fire, flame, 5, seed);
        };
        break;
      case 14:
        paint = [=](cairo_t* cr, double t) {
          cairo_move_to(cr, 4, 40);
          // The wake grows with the torpedo, which moves at nearly the same rate and is drawn last
          // to cover its front end. In the first frame the line has no length and draws nothing.
          cairo_line_to(cr, 4 + t * 56, 40);
          cairo_set_source_rgba(cr, 0.9, 0.95, 1, 0.8);
          cairo_set_line_width(cr, 2);
          cairo_stroke(cr);
          DrawIcon(cr, Icon::kTorpedo, t * 52, 34, 12, 12, Hex(0xB8C0C8));
        };
        break;
      default:  // 18: infantry destroyed
        paint = [=](cairo_t* cr, double t) {
          Spray(cr, t, Hex(0x5A4630), false, seed);
          Smoke(cr, t, 0.3, 6, seed);
        };
    }
    Effect(out, a.name, a.frames, paint);
    // Uses the same name as the frame files, so the table finds them; id 3 gives
    // CombatAnimation(3, muzzle, 20, 32, 32). The hot spot is the centre of the 64 x 64 frame,
    // where Burst is centred.
    gameData += "CombatAnimation(" + std::to_string(a.id) + ", " + a.name + ", " + std::to_string(a.fps) + ", 32, 32)\n";
  }
}

}  // namespace artgen
