// Unit pictures of every player, type and state, the chip plates, and their
// art description lines.
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "tools/artgen/gui.h"
#include "tools/artgen/symbols.h"
#include "tools/artgen/units.h"

namespace artgen {

namespace {

const char* kPlayerTags[8] = {"gen", "ger", "jap", "sov", "wa", "chi", "neu", "uk"};

// Nation marks of the Western Allies' forms: a white star (US), a roundel (British).
void NationMark(cairo_t* cr, int nation, double x, double y, double r) {
  if (nation == 10) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    SetColour(cr, Hex(0x24305E));
    cairo_fill(cr);
    DrawIcon(cr, Icon::kStar, x - r, y - r, 2 * r, 2 * r, Hex(0xFFFFFF));
  } else if (nation == 37) {
    const uint32_t rings[3] = {0x24305E, 0xFFFFFF, 0xC8102E};
    for (int k = 0; k < 3; ++k) {
      cairo_arc(cr, x, y, r * (1 - k * 0.33), 0, 2 * M_PI);
      SetColour(cr, Hex(rings[k]));
      cairo_fill(cr);
    }
  }
}

// A unit picture: a light plate in the player's colour with the silhouette in
// dark ink; opaque over the whole plate so hit tests find the unit.
// noseRight: a plane (drawn from above, nose up) turned to fly to the right,
// for the battle display.
void UnitPicture(Output& out, const std::string& name, int colourIndex, int nation, int type, int w, int h,
                 bool loaded, bool noseRight = false) {
  Canvas c(w, h);
  cairo_t* cr = c.cr();
  const double r = h * 0.12;
  RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, r);
  const Rgb base = PlayerColour(colourIndex);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(g, 0, std::min(1.0, base.r * 1.12), std::min(1.0, base.g * 1.12),
                                   std::min(1.0, base.b * 1.12));
  cairo_pattern_add_color_stop_rgb(g, 1, base.r * 0.86, base.g * 0.86, base.b * 0.86);
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  SetColour(cr, pal::kInk);
  cairo_set_line_width(cr, h >= 40 ? 1.5 : 1.0);
  cairo_stroke(cr);
  const double pad = h * 0.1;
  if (noseRight) {
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_rotate(cr, M_PI / 2);
    const double bw = h - 2 * pad, bh = w - 2 * pad - 2;  // the box turned with it
    UnitSilhouette(cr, type, -bw / 2, -bh / 2, bw, bh, Hex(0x24221C), loaded);
    cairo_restore(cr);
  } else {
    UnitSilhouette(cr, type, pad + 1, pad, w - 2 * pad - 2, h - 2 * pad, Hex(0x24221C), loaded);
  }
  if (nation) NationMark(cr, nation, w - h * 0.16 - 2, h * 0.16 + 2, h * 0.13);
  out.Tga(name, c);
}

}  // namespace

namespace {

// Where the weapons of a unit box picture (74 x 50, facing right) fire from:
// the muzzles of its silhouette, in picture pixels; planes (turned nose
// right) fire from both wings, ships from three guns, the rest from one.
std::vector<std::pair<int, int>> WeaponPoints(int type) {
  // the silhouette's 100 x 60 design box lands at (6, 6.4) scaled 0.62
  auto at = [](double x, double y) { return std::pair<int, int>{int(6 + x * 0.62), int(6.4 + y * 0.62)}; };
  switch (type) {
    case 1: case 2: case 3: case 4: return {{46, 12}, {46, 38}};
    case 5: return {at(79, 15)};
    case 6: return {at(54, 22)};
    case 7: return {at(54, 46)};
    case 8: return {at(96, 25)};
    case 9: return {at(92, 16)};
    case 10: return {at(80, 5)};
    case 12: return {at(68, 20), at(92, 34), at(10, 34)};
    case 13: return {at(82, 35), at(20, 35), at(52, 20)};
    case 14: return {at(78, 39), at(20, 39), at(48, 24)};
    case 15: return {at(74, 24), at(28, 20), at(92, 36)};
    case 16: return {at(56, 32), at(94, 44), at(60, 44)};
    default: return {{37, 25}};
  }
}

}  // namespace

std::string WriteUnitArt(Output& out, std::string& battleLines) {
  battleLines =
      "// Battle pictures (type, faces right, picture, weapon points, half size, players, nations): the unit box\n"
      "// pictures, planes turned to fly to the right\n";
  std::string art =
      "// Unit pictures: map icons (states 0, 1) and unit box pictures (states 2, 3) of every player and\n"
      "// unit type; the Western Allies' US (nation 10) and British (nation 37) forms follow the generic\n"
      "// pictures so that they win for their nations.\n";
  int id = kUnitPictureFirstId;
  auto line = [&](const std::string& file, int state, int nation, int type, int player) {
    const bool map = state == 0 || state == 1;
    char buf[256];
    if (map) {
      // ICON_ART, file, state, nation count, id, type, extra, value count, nations, values (zoom scales), player
      std::snprintf(buf, sizeof buf, "ICON_ART,%s,%d,%s%d,%d,0,4,%s%s,%d\n", file.c_str(), state,
                    nation ? "1," : "0,", id, type, nation ? (std::to_string(nation) + ",").c_str() : "",
                    kMapIconScales, player);
    } else {
      std::snprintf(buf, sizeof buf, "POPUP_UNIT_ART,%s,%d,%s%d,%d,%s%d\n", file.c_str(), state,
                    nation ? "1," : "0,", id, type, nation ? (std::to_string(nation) + ",").c_str() : "", player);
    }
    art += buf;
    ++id;
  };
  for (int player = 1; player <= 6; ++player)
    for (int form = 0; form < (player == 4 ? 3 : 1); ++form) {
      const int nation = form == 1 ? 10 : form == 2 ? 37 : 0;
      const int colour = form == 2 ? 7 : player;
      const std::string tag = form == 1 ? "us" : form == 2 ? "uk" : kPlayerTags[player];
      for (int type = 1; type <= 21; ++type)
        for (int state = 0; state <= 3; ++state) {
          if ((state == 1 || state == 3) && type != 15) continue;
          const bool map = state <= 1;
          char file[64];
          std::snprintf(file, sizeof file, "units/%s_%02d_%d.tga", tag.c_str(), type, state);
          UnitPicture(out, file, colour, nation, type, map ? kMapIconWidth : kBoxPictureWidth,
                      map ? kMapIconHeight : kBoxPictureHeight, state == 1 || state == 3);
          if (state == 2) {
            // the battle display's picture of this player, form and type
            std::string points;
            const auto weapons = WeaponPoints(type);
            for (const auto& [x, y] : weapons) points += ", " + std::to_string(x) + ", " + std::to_string(y);
            const std::string tail = points + ", 37, 25, 1, " + std::to_string(player) + ", " +
                                     (nation ? "1, " + std::to_string(nation) : std::string("0")) + ")\n";
            if (type <= 4) {
              char battle[64];
              std::snprintf(battle, sizeof battle, "units/%s_%02d_b.tga", tag.c_str(), type);
              UnitPicture(out, battle, colour, nation, type, kBoxPictureWidth, kBoxPictureHeight, false, true);
              battleLines += "CombatIcon(" + std::to_string(type) + ", 1, " + battle + ", " +
                             std::to_string(weapons.size()) + tail;
            } else {
              battleLines += "CombatIconId(" + std::to_string(type) + ", 1, " + std::to_string(id) + ", " +
                             std::to_string(weapons.size()) + tail;
            }
          }
          line(file, state, nation, type, player);
        }
    }
  return art;
}

void WriteChips(Output& out) {
  struct Chip {
    const char* file;
    int p, q;  // colour indexes (7 = WA British form)
  };
  const Chip chips[] = {
      {"German Chip.tga", 1, 0},     {"Japan Chip.tga", 2, 0},       {"Russia Chip.tga", 3, 0},
      {"Allied Chip.tga", 4, 0},     {"Chinese Chip.tga", 5, 0},     {"Neutral Chip.tga", 6, 0},
      {"German-Russia.tga", 1, 3},   {"German-Allied.tga", 1, 4},    {"German-china.tga", 1, 5},
      {"German-Neutral.tga", 1, 6},  {"Japan-Russia.tga", 2, 3},     {"Japan-Allied.tga", 2, 4},
      {"Japan-China.tga", 2, 5},     {"Japan-Neutral.tga", 2, 6},    {"Russia-Neutral.tga", 3, 6},
      {"Allied-Neutral.tga", 4, 6},  {"China-Neutral.tga", 5, 6},    {"engl chip.tga", 7, 0},
      {"german-engl.tga", 7, 1},     {"japan-engl.tga", 7, 2},       {"engl-neutral.tga", 7, 6},
      {"allied-russia.tga", 4, 3},
  };
  for (const Chip& chip : chips) {
    Canvas c(kBoxPictureWidth, kBoxPictureHeight);
    cairo_t* cr = c.cr();
    const double w = kBoxPictureWidth, h = kBoxPictureHeight;
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    SetColour(cr, PlayerColour(chip.p));
    cairo_fill_preserve(cr);
    if (chip.q > 0) {
      // the second side's colour on the lower right half
      cairo_new_path(cr);
      cairo_move_to(cr, w, 0);
      cairo_line_to(cr, w, h);
      cairo_line_to(cr, 0, h);
      cairo_close_path(cr);
      SetColour(cr, PlayerColour(chip.q));
      cairo_fill(cr);
      cairo_move_to(cr, w, 0);
      cairo_line_to(cr, 0, h);
      SetColour(cr, pal::kInk, 0.6);
      cairo_set_line_width(cr, 1.5);
      cairo_stroke(cr);
    }
    FillRect(cr, 0, 0, w, 3, Hex(0xFFFFFF), 0.25);
    cairo_restore(cr);
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, 6);
    SetColour(cr, pal::kInk);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    out.Tga(chip.file, c);
  }
}

}  // namespace artgen
