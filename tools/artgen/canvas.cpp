/*
 * Paints the shared look of the generated pictures with Cairo and Pango. A canvas owns a surface
 * and its drawing context, the free functions paint panels, button faces and lettering onto
 * whatever context they are given, and ToImage reads the finished surface back as straight RGBA.
 * Most painting goes through Cairo; Grain instead edits texels in memory, so it needs an
 * untransformed or merely translated context and must run before anything that should stay smooth.
 * StateStrip calls a Paint once per frame, and Label builds such a Paint so that face, ink colour
 * and offset all follow the same state.
 */
#include "tools/artgen/canvas.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace artgen {

// Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7, and ignores the top byte.
// 0xB08D57 becomes 176/255, 141/255 and 87/255.
Rgb Hex(uint32_t rgb) {
  return Rgb{((rgb >> 16) & 255) / 255.0, ((rgb >> 8) & 255) / 255.0, (rgb & 255) / 255.0};
}

// Members are initialised in declaration order, so surface_ must stay declared before cr_, which
// is created from it.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

mapgen::Image Canvas::ToImage() const {
  // Drawing that Cairo still holds back must reach memory before the pixels are read.
  cairo_surface_flush(surface_);
  mapgen::Image img;
  img.Resize(width_, height_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  // The stride is in bytes and may include padding, so rows are found through it and not through
  // the width.
  const int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < width_; ++x) {
      const uint32_t v = row[x];
      const uint32_t a = v >> 24;
      uint8_t* p = img.Pixel(x, y);
      // A fully transparent pixel has no colour to recover, and dividing by its alpha would be a
      // division by zero.
      if (a == 0) {
        p[0] = p[1] = p[2] = p[3] = 0;
        continue;
      }
      // un-premultiply
      p[0] = uint8_t(std::min<uint32_t>(255, (((v >> 16) & 255) * 255 + a / 2) / a));
      // Adding a / 2 rounds to the nearest value: a stored 64 at alpha 128 gives (16320 + 64) /
      // 128 = 128. The cap covers a stored channel larger than its alpha.
      p[1] = uint8_t(std::min<uint32_t>(255, (((v >> 8) & 255) * 255 + a / 2) / a));
      p[2] = uint8_t(std::min<uint32_t>(255, ((v & 255) * 255 + a / 2) / a));
      p[3] = uint8_t(a);
    }
  }
  return img;
}

void SetColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void FillRect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double alpha) {
  cairo_rectangle(cr, x, y, w, h);
  SetColour(cr, c, alpha);
  cairo_fill(cr);
}

void StrokeRect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double line) {
  // Cairo centres a stroke on its path, so the path moves in by half a line. A one pixel line at x
  // = 4 runs along 4.5 and fills pixel column 4 instead of half covering two columns.
  cairo_rectangle(cr, x + line / 2, y + line / 2, w - line, h - line);
  SetColour(cr, c);
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Capping the radius at half the shorter side lets opposite corners meet without crossing.
  r = std::min({r, w / 2, h / 2});
  // Without a new sub-path, Cairo would join any current point to the first arc with a line. The
  // outline is only left on the context; the caller fills or strokes it.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

namespace {

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Fine grain: single pixels a little lighter or darker, placed by a hash of
// their position so every picture of the same board matches at its seams.
// Works on the target's texels directly (the boards are opaque).
void Grain(cairo_t* cr, double x0, double y0, double w, double h, int seed, double strength) {
  cairo_surface_t* target = cairo_get_target(cr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
  // Cairo must finish its own drawing before the texels are touched, and must be told afterwards
  // that they changed.
  cairo_surface_flush(target);
  unsigned char* data = cairo_image_surface_get_data(target);
  const int stride = cairo_image_surface_get_stride(target);
  const int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
  double dx = x0, dy = y0;
  cairo_user_to_device(cr, &dx, &dy);
  // Taking this offset off again in the hash makes the grain depend on user coordinates, so a
  // board looks the same wherever its context is translated to.
  const int ox = int(std::lround(dx - x0)), oy = int(std::lround(dy - y0));  // translation only
  // Direct writes ignore Cairo's clip, so the area is cut to the surface by hand.
  const int xa = std::max(0, int(std::floor(dx))), ya = std::max(0, int(std::floor(dy)));
  const int xb = std::min(tw, int(std::ceil(dx + w))), yb = std::min(th, int(std::ceil(dy + h)));
  for (int y = ya; y < yb; ++y) {
    uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (int x = xa; x < xb; ++x) {
      const uint32_t v = Hash(uint32_t(x - ox) * 7919u + uint32_t(y - oy) * 104729u + uint32_t(seed) * 31337u);
      // Two of the eight values of the low bits pass, so about a quarter of the pixels change. Bit
      // 0 then chooses lighter or darker, and bits 8 to 15 set how much.
      if ((v & 7) > 1) continue;
      const double a = strength * double((v >> 8) & 255) / 255.0;
      const uint32_t p = row[x];
      // At full alpha, premultiplied and straight colour are equal, so the arithmetic below holds
      // only for opaque texels.
      if ((p >> 24) != 255) continue;
      auto channel = [&](int shift, double lift) {
        const double c = double((p >> shift) & 255);
        // With a at 0.12, a channel of 52 becomes 76 when lightened and 45 when darkened. Blue is
        // pulled towards 230, not 255, which keeps light specks slightly warm.
        const double out = (v & 1) ? c + (lift - c) * a : c * (1 - a);
        return uint32_t(std::clamp(out, 0.0, 255.0)) << shift;
      };
      row[x] = 0xFF000000u | channel(16, 255) | channel(8, 255) | channel(0, 230);
    }
  }
  cairo_surface_mark_dirty(target);
}

}  // namespace

void Board(cairo_t* cr, double x, double y, double w, double h, int seed, bool rule) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  cairo_pattern_add_color_stop_rgb(g, 0, pal::kBoardLight.r * 0.85, pal::kBoardLight.g * 0.85, pal::kBoardLight.b * 0.85);
  cairo_pattern_add_color_stop_rgb(g, 0.25, pal::kBoard.r, pal::kBoard.g, pal::kBoard.b);
  cairo_pattern_add_color_stop_rgb(g, 1, pal::kBoardDark.r, pal::kBoardDark.g, pal::kBoardDark.b);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  // Grain alters pixels already there, so it follows the gradient and precedes the bevel and rule,
  // which stay clean lines.
  Grain(cr, x, y, w, h, seed, 0.12);
  if (w >= 8 && h >= 8) {
    // bevel: light top-left, dark bottom-right
    FillRect(cr, x, y, w, 1, pal::kBoardLight);
    FillRect(cr, x, y, 1, h, pal::kBoardLight);
    FillRect(cr, x, y + h - 1, w, 1, Hex(0x111210));
    FillRect(cr, x + w - 1, y, 1, h, Hex(0x111210));
  }
  if (rule && w >= 16 && h >= 16) StrokeRect(cr, x + 4, y + 4, w - 8, h - 8, pal::kBrass);
  cairo_restore(cr);
}

void FlatBoard(cairo_t* cr, double x, double y, double w, double h, int seed) {
  FillRect(cr, x, y, w, h, pal::kBoard);
  Grain(cr, x, y, w, h, seed, 0.12);
}

void Paper(cairo_t* cr, double x, double y, double w, double h, int ruled, int seed) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  FillRect(cr, x, y, w, h, pal::kPaper);
  Grain(cr, x, y, w, h, seed, 0.08);
  // The first rule lies one spacing below the top edge: a height of 100 ruled every 20 gets lines
  // at 20, 40, 60 and 80. Flooring keeps each on one pixel row.
  if (ruled > 0)
    for (double ly = y + ruled; ly < y + h; ly += ruled) FillRect(cr, x, std::floor(ly), w, 1, pal::kPaperLine);
  StrokeRect(cr, x, y, w, h, Hex(0x8C7F60));
  cairo_restore(cr);
}

// The edges are the reverse of the Board bevel, dark at top and left, which makes the area look
// sunken.
void Well(cairo_t* cr, double x, double y, double w, double h) {
  FillRect(cr, x, y, w, h, pal::kWell);
  FillRect(cr, x, y, w, 1, Hex(0x0C0C0A));
  FillRect(cr, x, y, 1, h, Hex(0x0C0C0A));
  FillRect(cr, x, y + h - 1, w, 1, pal::kBoardLight);
  FillRect(cr, x + w - 1, y, 1, h, pal::kBoardLight);
}

void ButtonFace(cairo_t* cr, double x, double y, double w, double h, int state) {
  const bool pressed = state == kPressed || state == kTicked;
  Rgb face = pal::kBoard;
  if (state == kHover) face = Hex(0x40443A);
  if (pressed) face = Hex(0x2A2C24);
  if (state == kDisabled) face = Hex(0x3A3B36);
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
  // A raised face darkens downwards from 1.25 to 0.75 of its colour; a pressed one brightens from
  // 0.85 to 1.1, matching the swapped edges below.
  const double top = pressed ? 0.85 : 1.25, bottom = pressed ? 1.1 : 0.75;
  cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, face.r * top), std::min(1.0, face.g * top),
                                   std::min(1.0, face.b * top));
  cairo_pattern_add_color_stop_rgb(g, 1, face.r * bottom, face.g * bottom, face.b * bottom);
  cairo_rectangle(cr, x, y, w, h);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  const Rgb lightEdge = Hex(0x6A6D5C), darkEdge = Hex(0x101110);
  FillRect(cr, x, y, w, 1, pressed ? darkEdge : lightEdge);
  FillRect(cr, x, y, 1, h, pressed ? darkEdge : lightEdge);
  FillRect(cr, x, y + h - 1, w, 1, pressed ? lightEdge : darkEdge);
  FillRect(cr, x + w - 1, y, 1, h, pressed ? lightEdge : darkEdge);
  if (w >= 14 && h >= 14) {
    Rgb rule = pal::kBrass;
    if (state == kHover || state == kTicked) rule = pal::kBrassLight;
    if (state == kDisabled) rule = Hex(0x5E5A4C);
    StrokeRect(cr, x + 2, y + 2, w - 4, h - 4, rule);
  }
  if (state == kTicked && w >= 14 && h >= 14) {
    // a lit lamp in the corner marks the chosen button
    cairo_arc(cr, x + w - 6, y + 6, 2.2, 0, 2 * M_PI);
    SetColour(cr, Hex(0xF0D070));
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

double PressShift(int state) { return state == kPressed || state == kTicked ? 1.0 : 0.0; }

Rgb LabelColour(int state) {
  switch (state) {
    case kHover:
      return Hex(0xFFF2CC);
    case kTicked:
      return pal::kBrassLight;
    case kDisabled:
      return Hex(0x77776C);
    default:
      return Hex(0xE8DFC4);
  }
}

// The size is truncated to whole pixels, so 11.88 yields "11px".
std::string Font(const char* face, double px) { return std::string(face) + " " + std::to_string(int(px)) + "px"; }

// No width is set on the layout, so lines break only where the text itself has breaks.
void TextSize(cairo_t* cr, const std::string& text, const std::string& font, int& w, int& h) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* d = pango_font_description_from_string(font.c_str());
  pango_layout_set_font_description(layout, d);
  pango_layout_set_text(layout, text.c_str(), -1);
  pango_layout_get_pixel_size(layout, &w, &h);
  pango_font_description_free(d);
  g_object_unref(layout);
}

void Text(cairo_t* cr, double x, double y, double w, double h, const std::string& text, const std::string& font,
          Rgb colour, Align align, double alpha, bool shadow) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* d = pango_font_description_from_string(font.c_str());
  pango_layout_set_font_description(layout, d);
  pango_layout_set_text(layout, text.c_str(), -1);
  // Pango measures in its own units, PANGO_SCALE to a pixel. The width also gives the alignment
  // something to align within.
  pango_layout_set_width(layout, int(w * PANGO_SCALE));
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  pango_layout_set_alignment(layout, align == kLeft ? PANGO_ALIGN_LEFT
                                     : align == kRight ? PANGO_ALIGN_RIGHT
                                                       : PANGO_ALIGN_CENTER);
  int tw = 0, th = 0;
  pango_layout_get_pixel_size(layout, &tw, &th);
  // Whole pixel rows keep the lettering crisp. Text taller than h sticks out equally above and
  // below.
  const double ty = std::round(y + (h - th) / 2.0);
  if (shadow) {
    cairo_move_to(cr, x + 1, ty + 1);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.7 * alpha);
    pango_cairo_show_layout(cr, layout);
  }
  cairo_move_to(cr, x, ty);
  SetColour(cr, colour, alpha);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(d);
  g_object_unref(layout);
}

std::string Caps(const std::string& text) {
  std::string out;
  // The cast matters because toupper is undefined for negative values, which a plain char can hold
  // for bytes above 127.
  for (char c : text) out += char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

void StateStrip(cairo_t* cr, double x, double y, double w, double h, double gap, bool downwards, const Paint& paint,
                int count) {
  for (int s = 0; s < count; ++s) {
    const double fx = downwards ? x : x + s * (w + gap);
    const double fy = downwards ? y + s * (h + gap) : y;
    // A strip longer than five frames starts the states over, so frame 7 is drawn as state 2.
    paint(cr, fx, fy, w, h, s % 5);
  }
}

// The text and size are captured by value, so the returned Paint may outlive the arguments. With
// px at 0 the size follows the height: 30 gives 10.8, which Font cuts to 10.
Paint Label(const std::string& text, double px) {
  return [text, px](cairo_t* cr, double x, double y, double w, double h, int state) {
    ButtonFace(cr, x, y, w, h, state);
    const double size = px > 0 ? px : std::clamp(h * 0.36, 9.0, 16.0);
    const double d = PressShift(state);
    Text(cr, x + 3 + d, y + d, w - 6, h, text, Font(kLabelFont, size), LabelColour(state), kCentre, 1.0, true);
  };
}

}  // namespace artgen
