// Bitmap fonts 1-6: every Latin-1 character rendered from an installed face
// into a 16 x 16 grid of cells (code c in cell (c % 16, c / 16)), white ink
// with alpha on a transparent ground, all on one baseline.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/artgen/fonts.h"

namespace artgen {

namespace {

struct FontSpec {
  int id;
  const char* face;
  int px;
};

const FontSpec kFonts[] = {
    {1, "Liberation Sans Bold", 15}, {2, "Liberation Serif Bold", 16}, {3, "Liberation Serif", 15},
    {4, "Liberation Sans", 12},      {5, "Liberation Sans Bold", 12},  {6, "Liberation Serif", 14},
};

std::string Utf8(int code) {
  std::string s;
  if (code < 0x80) {
    s += char(code);
  } else {
    s += char(0xC0 | (code >> 6));
    s += char(0x80 | (code & 0x3F));
  }
  return s;
}

// Printable Latin-1: 32-126 and 160-255.
bool Printable(int code) { return (code >= 32 && code <= 126) || code >= 160; }

// Sets a line of text the way the game's bitmap text does (each glyph from
// its leftmost marked texel, advancing by the marked width), white and in a
// dark ink, for the contact sheet.
void Sample(Output& out, const Canvas& sheet, int id, int cellW, int cellH) {
  const mapgen::Image img = sheet.ToImage();
  auto extent = [&](int code, int& left, int& width) {
    const int x0 = (code % 16) * cellW, y0 = (code / 16) * cellH;
    left = -1;
    int right = -1;
    for (int x = x0; x < x0 + cellW; ++x)
      for (int y = y0; y < y0 + cellH; ++y)
        if (img.Pixel(x, y)[3]) {
          if (left < 0) left = x;
          right = x;
        }
    width = left < 0 ? 0 : right - left + 1;
  };
  const std::string lines[3] = {"Infantry 12/14  Armor 3  Fighter 7  Tactical Bomber 2  (1942)",
                                "Die Br\xFC""cke \xFC""ber der Weichsel; Caf\xE9 \xE0 Paris, \xC5land, \xDF, \xBD, \xA9",
                                "0123456789 %d/%d ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz"};
  Canvas c(760, 6 * cellH + 12);
  cairo_t* cr = c.cr();
  FillRect(cr, 0, 0, 760, 3 * cellH + 6, pal::kBoard);
  FillRect(cr, 0, 3 * cellH + 6, 760, 3 * cellH + 6, pal::kPaper);
  int oneLeft = 0, oneWidth = 0;
  extent('1', oneLeft, oneWidth);
  for (int half = 0; half < 2; ++half)
    for (int l = 0; l < 3; ++l) {
      double pen = 4;
      const double y = 3 + half * (3 * cellH + 6) + l * cellH;
      for (unsigned char ch : lines[l]) {
        int left = 0, width = 0;
        extent(ch, left, width);
        if (width == 0) width = oneWidth;
        if (width > 0 && ch != ' ') {
          cairo_save(cr);
          cairo_rectangle(cr, pen, y, width, cellH);
          cairo_clip(cr);
          if (half) {
            // dark ink: the glyph's alpha as a mask
            SetColour(cr, pal::kInk);
            cairo_mask_surface(cr, sheet.surface(), pen - left, y - (ch / 16) * cellH);
          } else {
            cairo_set_source_surface(cr, sheet.surface(), pen - left, y - (ch / 16) * cellH);
            cairo_paint(cr);
          }
          cairo_restore(cr);
        }
        pen += width;
      }
    }
  out.Preview("font" + std::to_string(id) + " sample", c);
}

}  // namespace

std::string WriteFonts(Output& out) {
  std::string lines = "// Bitmap fonts (every language): Latin-1 in 16 x 16 cells, code c in cell (c % 16, c / 16)\n";
  for (const FontSpec& f : kFonts) {
    // measure: the widest ink and the line's ascent and descent
    Canvas probe(8, 8);
    PangoLayout* layout = pango_cairo_create_layout(probe.cr());
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    pango_layout_context_changed(layout);
    PangoFontDescription* desc = pango_font_description_from_string(Font(f.face, f.px).c_str());
    pango_layout_set_font_description(layout, desc);
    // The game measures a glyph by the ink its cell holds and advances the
    // pen by that width. So that text keeps the face's own spacing (side
    // bearings, the width of a space), every glyph's advance box is marked
    // with two near-invisible texels at its ends: the engine then finds the
    // face's advance, not the bare ink.
    int maxBox = 0, top = 0, bottom = 0;
    for (int code = 32; code < 256; ++code) {
      if (!Printable(code)) continue;
      const std::string s = Utf8(code);
      pango_layout_set_text(layout, s.c_str(), -1);
      PangoRectangle ink, logical;
      pango_layout_get_pixel_extents(layout, &ink, &logical);
      const int baseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
      const int left = std::min(0, ink.width > 0 ? ink.x : 0);
      const int right = std::max(logical.width, ink.width > 0 ? ink.x + ink.width : 0);
      maxBox = std::max(maxBox, right - left);
      if (ink.height > 0) {
        top = std::min(top, ink.y - baseline);
        bottom = std::max(bottom, ink.y + ink.height - baseline);
      }
    }
    const int cellW = maxBox + 3, cellH = bottom - top + 3;
    const int baseline = 1 - top;
    Canvas sheet(cellW * 16, cellH * 16);
    cairo_t* cr = sheet.cr();
    for (int code = 32; code < 256; ++code) {
      if (!Printable(code)) continue;
      const int cx = (code % 16) * cellW, cy = (code / 16) * cellH;
      // the soft hyphen shows as a hyphen where the text breaks it
      const std::string s = Utf8(code == 173 ? '-' : code);
      pango_layout_set_text(layout, s.c_str(), -1);
      PangoRectangle ink, logical;
      pango_layout_get_pixel_extents(layout, &ink, &logical);
      const int layoutBaseline = pango_layout_get_baseline(layout) / PANGO_SCALE;
      // the pen's origin, right of any ink that reaches left of it
      const int origin = cx + 1 + std::max(0, ink.width > 0 ? -ink.x : 0);
      if (logical.width > 0) {
        FillRect(cr, origin, cy + baseline - 1, 1, 1, Hex(0xFFFFFF), 1.0 / 255);
        FillRect(cr, origin + logical.width - 1, cy + baseline - 1, 1, 1, Hex(0xFFFFFF), 1.0 / 255);
      }
      if (ink.width <= 0) continue;  // the spaces: their width only
      cairo_save(cr);
      cairo_rectangle(cr, cx, cy, cellW, cellH);
      cairo_clip(cr);
      cairo_move_to(cr, origin, cy + baseline - layoutBaseline);
      cairo_set_source_rgb(cr, 1, 1, 1);
      pango_cairo_show_layout(cr, layout);
      cairo_restore(cr);
    }
    pango_font_description_free(desc);
    cairo_font_options_destroy(options);
    g_object_unref(layout);
    char file[32];
    std::snprintf(file, sizeof file, "font/font%d.tga", f.id);
    out.Tga(file, sheet);
    Sample(out, sheet, f.id, cellW, cellH);
    char line[160];
    // FONT, language (0 = every language), image, first code, id, cell w, cell h, cells a row, {char, column, row, count}
    std::snprintf(line, sizeof line, "FONT,0,%s,0,%d,%d,%d,16,32,0,2,95,160,0,10,96\n", file, f.id, cellW, cellH);
    lines += line;
  }
  // text drawn over the map chips gets a soft shadow
  lines += "FONT_DROP_SHADOW,5,144,1,1\n";
  return lines;
}

}  // namespace artgen
