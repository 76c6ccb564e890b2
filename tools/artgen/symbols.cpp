/*
 * Draws the game's vector symbols with cairo: unit silhouettes, interface icons, national flags
 * and dice, each fitted to a box given by the caller. Small helpers such as Poly, Circle and
 * UnitPath only append to the current path; the function that called them then fills, strokes or
 * clips it. Cairo keeps the path outside its saved state, so a path left unpainted would leak into
 * the next shape even across a save and restore. UnitSilhouette and DrawIcon work in fixed design
 * grids scaled to the box, and several icons are simply silhouettes drawn in the icon's grid.
 * Units and nations are known by number, and the name tables and drawing switches must agree on
 * those numbers.
 */
#include "tools/artgen/symbols.h"

#include <algorithm>
#include <cmath>

namespace artgen {

namespace {

// Takes a flat list of x, y pairs and adds them as one closed outline without painting it. The
// list needs at least one pair, since the first is read unchecked; an odd number left over at the
// end is ignored.
void Poly(cairo_t* cr, std::initializer_list<double> pts) {
  auto it = pts.begin();
  cairo_move_to(cr, it[0], it[1]);
  for (size_t i = 2; i + 1 < pts.size(); i += 2) cairo_line_to(cr, it[i], it[i + 1]);
  cairo_close_path(cr);
}

void Circle(cairo_t* cr, double x, double y, double r) {
  // Without a new sub-path cairo would join the current point to the start of the arc with a
  // straight line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * M_PI);
}

// Moves each channel towards white by the share k: 0.2 with k = 0.45 becomes 0.56, k = 0 changes
// nothing and k = 1 gives white.
Rgb Lighter(Rgb c, double k) { return Rgb{c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k}; }

// Unit shapes in a 100 x 60 design box, baseline y 54, facing right.
void UnitPath(cairo_t* cr, int type, bool loaded) {
  // Only builds the path, because UnitSilhouette needs the same outline twice. The numbers are
  // those of UnitTypeName, and loaded matters only for type 15. Parts that overlap should run in
  // the same turning direction, as under the winding rule opposite directions cancel out and leave
  // a hole.
  switch (type) {
    case 1:  // carrier airgroup: a fighter over a deck line
      Poly(cr, {50, 6, 54, 14, 54, 26, 82, 32, 82, 37, 54, 36, 53, 46, 62, 50, 62, 53, 38, 53, 38, 50, 47, 46, 46, 36,
                18, 37, 18, 32, 46, 26, 46, 14});
      cairo_rectangle(cr, 14, 55, 72, 4);
      break;
    case 2:  // tactical bomber: twin engines, seen from above
      Poly(cr, {50, 4, 55, 12, 55, 24, 94, 28, 94, 34, 55, 35, 54, 48, 66, 52, 66, 56, 34, 56, 34, 52, 46, 48, 45, 35,
                6, 34, 6, 28, 45, 24, 45, 12});
      cairo_rectangle(cr, 28, 18, 7, 14);
      cairo_rectangle(cr, 65, 18, 7, 14);
      break;
    case 3:  // heavy bomber: four engines, long wings
      Poly(cr, {50, 2, 55, 9, 55, 22, 99, 26, 99, 32, 55, 33, 54, 48, 68, 52, 68, 57, 32, 57, 32, 52, 46, 48, 45, 33,
                1, 32, 1, 26, 45, 22, 45, 9});
      cairo_rectangle(cr, 15, 17, 5, 11);
      cairo_rectangle(cr, 29, 15, 6, 12);
      cairo_rectangle(cr, 65, 15, 6, 12);
      cairo_rectangle(cr, 80, 17, 5, 11);
      break;
    case 4:  // fighter: single engine, short wings
      Poly(cr, {50, 4, 55, 12, 55, 24, 84, 30, 84, 36, 55, 36, 53, 47, 64, 52, 64, 56, 36, 56, 36, 52, 47, 47, 45, 36,
                16, 36, 16, 30, 45, 24, 45, 12});
      break;
    case 5:  // infantry: a rifleman
    case 6: {  // militia: a rifleman in a soft cap, rifle slung
      // Both riflemen share head and body; only the headgear and the way the rifle is carried
      // differ.
      const bool militia = type == 6;
      Circle(cr, 46, 12, 6);
      if (militia)
        Poly(cr, {38, 8, 54, 6, 56, 9, 38, 11});
      else
        Poly(cr, {37, 11, 41, 4, 51, 4, 55, 11});
      Poly(cr, {39, 19, 53, 19, 56, 36, 52, 36, 51, 38, 53, 54, 47, 54, 46, 40, 45, 54, 39, 54, 40, 36, 36, 36});
      if (militia)
        Poly(cr, {32, 16, 35, 15, 52, 44, 49, 46});
      else
        Poly(cr, {54, 23, 78, 14, 79, 17, 56, 27});
      break;
    }
    case 7:  // airborne: a canopy over a figure
      // One arch over the top, then two shallow curves back that meet at (50, 22), giving the
      // scalloped lower edge.
      cairo_move_to(cr, 22, 22);
      cairo_curve_to(cr, 24, 2, 76, 2, 78, 22);
      cairo_curve_to(cr, 70, 18, 60, 18, 50, 22);
      cairo_curve_to(cr, 40, 18, 30, 18, 22, 22);
      cairo_close_path(cr);
      Circle(cr, 50, 37, 4);
      Poly(cr, {46, 41, 54, 41, 55, 52, 51, 52, 50, 47, 49, 52, 45, 52});
      cairo_rectangle(cr, 0, 0, 0, 0);
      break;
    case 8:  // armour: a tank
      Poly(cr, {10, 40, 90, 40, 96, 47, 88, 55, 14, 55, 4, 47});
      Poly(cr, {24, 30, 70, 30, 74, 40, 20, 40});
      Poly(cr, {34, 20, 58, 20, 62, 30, 32, 30});
      cairo_rectangle(cr, 60, 23, 36, 4);
      break;
    case 9:  // artillery: a gun on a split trail
      Poly(cr, {30, 34, 92, 14, 93, 18, 36, 40});
      Poly(cr, {28, 30, 44, 30, 46, 42, 26, 42});
      Poly(cr, {30, 40, 34, 40, 12, 55, 6, 55});
      Poly(cr, {36, 40, 40, 41, 22, 55, 17, 55});
      Circle(cr, 38, 44, 10);
      break;
    case 10:  // flak: tracked mount with a raised barrel
      Poly(cr, {12, 44, 88, 44, 94, 50, 88, 56, 12, 56, 6, 50});
      Poly(cr, {30, 34, 70, 34, 74, 44, 26, 44});
      Poly(cr, {46, 34, 78, 4, 82, 7, 53, 36});
      Poly(cr, {40, 26, 56, 26, 58, 36, 38, 36});
      break;
    case 11:  // supply: a crate with straps
      cairo_rectangle(cr, 22, 18, 56, 36);
      break;
    case 12:  // carrier fleet: flat deck, island aft
      Poly(cr, {2, 34, 98, 34, 92, 46, 86, 54, 16, 54, 8, 46});
      Poly(cr, {62, 22, 74, 22, 74, 34, 60, 34});
      cairo_rectangle(cr, 66, 14, 3, 8);
      break;
    case 13:  // heavy fleet: a battleship
      Poly(cr, {2, 40, 98, 38, 90, 54, 12, 54});
      Poly(cr, {36, 26, 62, 26, 64, 38, 34, 38});
      Poly(cr, {44, 12, 52, 12, 54, 26, 42, 26});
      cairo_rectangle(cr, 14, 33, 14, 5);
      cairo_rectangle(cr, 20, 34, 18, 2.5);
      cairo_rectangle(cr, 70, 33, 14, 5);
      cairo_rectangle(cr, 62, 34, 18, 2.5);
      break;
    case 14:  // light fleet: a destroyer, low and slim
      Poly(cr, {4, 42, 98, 40, 88, 52, 14, 52});
      Poly(cr, {40, 32, 58, 32, 60, 42, 38, 42});
      cairo_rectangle(cr, 46, 22, 5, 10);
      cairo_rectangle(cr, 20, 37, 10, 5);
      cairo_rectangle(cr, 68, 37, 10, 5);
      break;
    case 15:  // transport fleet: a freighter
      Poly(cr, {4, 36, 96, 36, 88, 54, 12, 54});
      Poly(cr, {62, 24, 78, 24, 80, 36, 60, 36});
      cairo_rectangle(cr, 68, 14, 5, 10);
      cairo_rectangle(cr, 26, 18, 2.5, 18);
      // Deck cargo standing on the hull's top edge at y = 36, which tells a loaded transport from
      // an empty one.
      if (loaded) {
        cairo_rectangle(cr, 10, 26, 14, 10);
        cairo_rectangle(cr, 31, 26, 13, 10);
        cairo_rectangle(cr, 46, 28, 12, 8);
      }
      break;
    case 16:  // submarine: a low hull with a sail
      cairo_move_to(cr, 4, 46);
      cairo_curve_to(cr, 10, 38, 80, 38, 96, 44);
      cairo_curve_to(cr, 90, 52, 20, 54, 4, 46);
      cairo_close_path(cr);
      Poly(cr, {42, 30, 56, 30, 60, 41, 40, 41});
      cairo_rectangle(cr, 48, 20, 2.5, 10);
      break;
    case 17:  // rail line: track with sleepers
      cairo_rectangle(cr, 2, 40, 96, 4);
      cairo_rectangle(cr, 2, 50, 96, 4);
      // The sleepers cross both rails; the winding rule merges them, where even-odd would punch a
      // hole at each crossing.
      for (int k = 0; k < 8; ++k) cairo_rectangle(cr, 6 + k * 12.5, 36, 5, 22);
      break;
    case 18:  // factory: saw-tooth roof and chimneys
      Poly(cr, {8, 54, 8, 34, 26, 24, 26, 34, 44, 24, 44, 34, 62, 24, 62, 34, 92, 34, 92, 54});
      cairo_rectangle(cr, 70, 8, 7, 26);
      cairo_rectangle(cr, 82, 14, 6, 20);
      break;
    case 19:  // resources: an ore cart heaped with ore
      Poly(cr, {16, 30, 84, 30, 76, 48, 24, 48});
      cairo_move_to(cr, 20, 30);
      cairo_curve_to(cr, 30, 12, 70, 12, 80, 30);
      cairo_close_path(cr);
      Circle(cr, 32, 51, 5);
      Circle(cr, 68, 51, 5);
      break;
    case 20:  // population: three figures
      // Figures stand at x = 30, 50 and 70, each 18 wide at the foot, so a gap of 2 stays between
      // them. The middle one starts 6 higher and looks taller.
      for (int k = 0; k < 3; ++k) {
        const double cx = 30 + k * 20, top = k == 1 ? 10 : 16;
        Circle(cr, cx, top + 5, 6);
        Poly(cr, {cx - 8, top + 13, cx + 8, top + 13, cx + 9, 54, cx - 9, 54});
      }
      break;
    case 21:  // research point: a flask
      Poly(cr, {44, 6, 56, 6, 56, 22, 74, 52, 72, 55, 28, 55, 26, 52, 44, 22});
      break;
    // An unknown type still gets a visible mark, a plain disc.
    default:
      Circle(cr, 50, 30, 20);
  }
}

// Light details drawn over the fill: planform centre lines, crate straps.
void UnitDetail(cairo_t* cr, int type, Rgb light) {
  // Colour and line width are set once for all cases. Types without a case get no detail. The
  // coordinates repeat those of UnitPath, so moving a shape there means moving its detail here
  // too.
  SetColour(cr, light, 0.75);
  cairo_set_line_width(cr, 2);
  switch (type) {
    case 11:
      // The diagonals run between the corners of the crate rectangle, (22, 18) to (78, 54).
      cairo_move_to(cr, 22, 18);
      cairo_line_to(cr, 78, 54);
      cairo_move_to(cr, 78, 18);
      cairo_line_to(cr, 22, 54);
      cairo_stroke(cr);
      break;
    case 8:
      // Road wheels in a row at y = 48, inside the lower hull, which spans y = 40 to 55.
      for (int k = 0; k < 6; ++k) Circle(cr, 20 + k * 12.5, 48, 3.4);
      cairo_fill(cr);
      break;
    case 18:
      // Windows 8 wide at x = 14, 32, 50 and 68, below the saw-tooth roof.
      for (int k = 0; k < 4; ++k) cairo_rectangle(cr, 14 + k * 18, 40, 8, 6);
      cairo_fill(cr);
      break;
    case 21:
      cairo_rectangle(cr, 33, 42, 34, 3);
      cairo_fill(cr);
      break;
    default:
      break;
  }
}

}  // namespace

// Returns a static string, which the caller must not free. Numbers outside 1 to 21 give an empty
// string, not null, so the result can be used without a check.
const char* UnitTypeName(int type) {
  static const char* kNames[] = {"",          "Carrier Airgroup", "Tactical Bomber", "Heavy Bomber", "Fighter",
                                 "Infantry",  "Militia",          "Airborne",        "Armor",        "Artillery",
                                 "Flak",      "Supply",           "Carrier Fleet",   "Heavy Fleet",  "Light Fleet",
                                 "Transport", "Submarine",        "Rail",            "Factory",      "Resource",
                                 "Population", "Research Point"};
  return type >= 1 && type <= 21 ? kNames[type] : "";
}

void UnitSilhouette(cairo_t* cr, int type, double x, double y, double w, double h, Rgb fill, bool loaded) {
  // One scale for both axes keeps the proportions, and the translation below centres the shape. A
  // 24 by 20 box gives min(0.24, 0.33) = 0.24, so the drawing is 24 by 14.4 with 2.8 free above
  // and below.
  const double s = std::min(w / 100.0, h / 60.0);
  cairo_save(cr);
  cairo_translate(cr, x + (w - 100 * s) / 2, y + (h - 60 * s) / 2);
  cairo_scale(cr, s, s);
  // The silhouettes are made of overlapping parts, which this rule fills as one solid shape. The
  // clip below uses it too.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // Appends to whatever path is current, so the path must be empty on entry.
  UnitPath(cr, type, loaded);
  SetColour(cr, fill);
  // Keeps the path after filling because the clip below needs the same outline.
  cairo_fill_preserve(cr);
  // lighter top edge: the same shape, clipped to a thin band moved down
  cairo_save(cr);
  // Limits the highlight to the silhouette and uses up the path, so the shifted copy starts from
  // an empty one.
  cairo_clip(cr);
  cairo_translate(cr, 0, 2.2);
  UnitPath(cr, type, loaded);
  // With the large rectangle around it, a point outside the shifted shape is crossed once and
  // painted, while one under a single part of it is crossed twice and left alone. Inside the clip
  // that leaves a light band 2.2 units deep along upper edges.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_rectangle(cr, -10, -10, 120, 80);
  SetColour(cr, Lighter(fill, 0.45));
  cairo_fill(cr);
  // Undoes the clip, the shift and the even-odd rule together, so the details below land in the
  // unshifted design box.
  cairo_restore(cr);
  UnitDetail(cr, type, Lighter(fill, 0.5));
  cairo_restore(cr);
}

// ------------------------------------------------------------------- icons

void DrawIcon(cairo_t* cr, Icon icon, double x, double y, double w, double h, Rgb colour) {
  // Icons are designed on a 24 by 24 grid, scaled evenly and centred in the box.
  const double s = std::min(w, h) / 24.0;
  // drawn in a group of its own (as small as the box): the holes some icons
  // cut stay inside the icon
  cairo_save(cr);
  // Bounds the area of the group to the box plus a margin of 2 for strokes that reach past the
  // grid.
  cairo_rectangle(cr, x - 2, y - 2, w + 4, h + 4);
  cairo_clip(cr);
  cairo_push_group(cr);
  // Must be undone before the group is popped. A case below that saves the state must also restore
  // it, or the pairs no longer match.
  cairo_save(cr);
  cairo_translate(cr, x + (w - 24 * s) / 2, y + (h - 24 * s) / 2);
  cairo_scale(cr, s, s);
  // Colour, line width and round ends are defaults for all the cases; a case that changes them
  // needs no reset, because the restore after the switch does it.
  SetColour(cr, colour);
  cairo_set_line_width(cr, 2.6);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Only adds a segment to the path, so several can share one stroke.
  auto line = [&](double a, double b, double c, double d) {
    cairo_move_to(cr, a, b);
    cairo_line_to(cr, c, d);
  };
  switch (icon) {
    case Icon::kArrowUp:
      Poly(cr, {12, 3, 21, 14, 15, 14, 15, 21, 9, 21, 9, 14, 3, 14});
      cairo_fill(cr);
      break;
    case Icon::kArrowDown:
      Poly(cr, {12, 21, 21, 10, 15, 10, 15, 3, 9, 3, 9, 10, 3, 10});
      cairo_fill(cr);
      break;
    case Icon::kArrowLeft:
      Poly(cr, {3, 12, 14, 3, 14, 9, 21, 9, 21, 15, 14, 15, 14, 21});
      cairo_fill(cr);
      break;
    case Icon::kArrowRight:
      Poly(cr, {21, 12, 10, 3, 10, 9, 3, 9, 3, 15, 10, 15, 10, 21});
      cairo_fill(cr);
      break;
    case Icon::kCross:
      cairo_set_line_width(cr, 3.4);
      line(5, 5, 19, 19);
      line(19, 5, 5, 19);
      cairo_stroke(cr);
      break;
    case Icon::kTick:
      cairo_set_line_width(cr, 3.4);
      cairo_move_to(cr, 4, 13);
      cairo_line_to(cr, 10, 19);
      cairo_line_to(cr, 20, 5);
      cairo_stroke(cr);
      break;
    case Icon::kPin:
      Circle(cr, 12, 7, 5);
      cairo_fill(cr);
      Poly(cr, {7, 12, 17, 12, 13, 15, 12, 22, 11, 15});
      cairo_fill(cr);
      break;
    case Icon::kDoor:
      cairo_rectangle(cr, 5, 3, 11, 18);
      cairo_stroke(cr);
      Poly(cr, {5, 3, 13, 6, 13, 23, 5, 21});
      cairo_fill(cr);
      Poly(cr, {23, 12, 18, 8, 18, 16});
      cairo_fill(cr);
      break;
    case Icon::kPlus:
      cairo_rectangle(cr, 10, 4, 4, 16);
      cairo_rectangle(cr, 4, 10, 16, 4);
      cairo_fill(cr);
      break;
    case Icon::kMinus:
      cairo_rectangle(cr, 4, 10, 16, 4);
      cairo_fill(cr);
      break;
    case Icon::kWrench:
      cairo_set_line_width(cr, 4);
      line(7, 17, 15, 9);
      cairo_stroke(cr);
      Circle(cr, 17, 7, 5);
      cairo_fill(cr);
      // CLEAR erases a wedge from the head to leave an open jaw. The operator must go back to OVER
      // before the next disc, or that disc would erase instead of paint.
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      Poly(cr, {17, 7, 24, 2, 24, 8});
      cairo_fill(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      Circle(cr, 6, 18, 3.5);
      cairo_fill(cr);
      break;
    case Icon::kStar: {
      cairo_move_to(cr, 12, 2);
      // Ten corners 36 degrees apart, the first being the top point already set. Odd k are the
      // inner corners at radius 4.2, even k the tips at 10.5.
      for (int k = 1; k < 10; ++k) {
        const double a = -M_PI / 2 + k * M_PI / 5, r = (k & 1) ? 4.2 : 10.5;
        cairo_line_to(cr, 12 + r * std::cos(a), 13 + r * std::sin(a));
      }
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    }
    case Icon::kFactory:
      Poly(cr, {2, 22, 2, 12, 8, 8, 8, 12, 14, 8, 14, 12, 22, 12, 22, 22});
      cairo_rectangle(cr, 16, 2, 4, 10);
      cairo_fill(cr);
      break;
    case Icon::kBomb:
      cairo_save(cr);
      cairo_translate(cr, 12, 12);
      cairo_rotate(cr, -M_PI / 4);
      // Cairo transforms points as they are added, so the circle becomes a slanted ellipse and
      // stays one after the restore, which does not touch the path.
      cairo_scale(cr, 1, 0.55);
      Circle(cr, 0, 0, 8);
      cairo_restore(cr);
      cairo_fill(cr);
      Poly(cr, {16, 8, 22, 2, 23, 5, 20, 6, 21, 9, 18, 10});
      cairo_fill(cr);
      break;
    case Icon::kWarning:
      Poly(cr, {12, 2, 23, 21, 1, 21});
      cairo_fill(cr);
      // Erases the bar and dot of the exclamation mark, so the background shows through them
      // whatever its colour.
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      cairo_rectangle(cr, 10.6, 8, 2.8, 7);
      Circle(cr, 12, 18, 1.6);
      cairo_fill(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      break;
    case Icon::kSwords:
      cairo_set_line_width(cr, 2.6);
      line(4, 4, 20, 20);
      line(20, 4, 4, 20);
      cairo_stroke(cr);
      // The two short strokes across the lower ends of the blades are the hilts.
      line(3, 15, 9, 21);
      line(21, 15, 15, 21);
      cairo_stroke(cr);
      break;
    case Icon::kDash:
      cairo_rectangle(cr, 4, 10, 16, 4);
      cairo_fill(cr);
      break;
    case Icon::kReport:
      cairo_rectangle(cr, 5, 2, 14, 20);
      cairo_stroke(cr);
      cairo_set_line_width(cr, 1.6);
      for (int k = 0; k < 4; ++k) line(8, 7 + k * 4, 16, 7 + k * 4);
      cairo_stroke(cr);
      break;
    case Icon::kPlay:
      Poly(cr, {6, 4, 20, 12, 6, 20});
      cairo_fill(cr);
      break;
    case Icon::kPause:
      cairo_rectangle(cr, 6, 4, 4, 16);
      cairo_rectangle(cr, 14, 4, 4, 16);
      cairo_fill(cr);
      break;
    case Icon::kStepForward:
      Poly(cr, {5, 4, 16, 12, 5, 20});
      cairo_rectangle(cr, 16, 4, 3, 16);
      cairo_fill(cr);
      break;
    case Icon::kStepBack:
      Poly(cr, {19, 4, 8, 12, 19, 20});
      cairo_rectangle(cr, 5, 4, 3, 16);
      cairo_fill(cr);
      break;
    case Icon::kFastForward:
      Poly(cr, {3, 5, 12, 12, 3, 19});
      Poly(cr, {12, 5, 21, 12, 12, 19});
      cairo_fill(cr);
      break;
    case Icon::kRewind:
      Poly(cr, {21, 5, 12, 12, 21, 19});
      Poly(cr, {12, 5, 3, 12, 12, 19});
      cairo_fill(cr);
      break;
    case Icon::kToStart:
      cairo_rectangle(cr, 3, 5, 3, 14);
      Poly(cr, {14, 5, 6, 12, 14, 19});
      Poly(cr, {22, 5, 14, 12, 22, 19});
      cairo_fill(cr);
      break;
    case Icon::kToEnd:
      cairo_rectangle(cr, 18, 5, 3, 14);
      Poly(cr, {2, 5, 10, 12, 2, 19});
      Poly(cr, {10, 5, 18, 12, 10, 19});
      cairo_fill(cr);
      break;
    case Icon::kBackward:
      Poly(cr, {18, 4, 4, 12, 18, 20});
      cairo_fill(cr);
      break;
    case Icon::kBurst: {
      cairo_move_to(cr, 12, 1);
      // Sixteen corners 22.5 degrees apart, alternating between radius 4.5 for odd k and 11 for
      // even k, starting from the top point.
      for (int k = 1; k < 16; ++k) {
        const double a = -M_PI / 2 + k * M_PI / 8, r = (k & 1) ? 4.5 : 11;
        cairo_line_to(cr, 12 + r * std::cos(a), 12 + r * std::sin(a));
      }
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    }
    case Icon::kAnchor:
      Circle(cr, 12, 5, 2.6);
      cairo_stroke(cr);
      line(12, 8, 12, 21);
      line(7, 11, 17, 11);
      // Stroked before the arc is added; otherwise cairo would draw a line from the end of the
      // crossbar to the start of the arc.
      cairo_stroke(cr);
      // Angles grow clockwise on the screen, so 27 to 153 degrees is the lower part of the circle,
      // the curved arms.
      cairo_arc(cr, 12, 13, 8, M_PI * 0.15, M_PI * 0.85);
      cairo_stroke(cr);
      break;
    case Icon::kShield:
      cairo_move_to(cr, 4, 4);
      cairo_line_to(cr, 20, 4);
      cairo_curve_to(cr, 20, 14, 16, 19, 12, 22);
      cairo_curve_to(cr, 8, 19, 4, 14, 4, 4);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case Icon::kMagnify:
      Circle(cr, 10, 10, 6);
      cairo_stroke(cr);
      cairo_set_line_width(cr, 3.6);
      line(14.5, 14.5, 21, 21);
      cairo_stroke(cr);
      break;
    case Icon::kGear:
      for (int k = 0; k < 8; ++k) {
        cairo_save(cr);
        cairo_translate(cr, 12, 12);
        cairo_rotate(cr, k * M_PI / 4);
        // A tooth from radius 11 in to radius 6, turned in steps of 45 degrees. It reaches under
        // the disc of radius 7 drawn next, so no gap shows between them.
        cairo_rectangle(cr, -2, -11, 4, 5);
        cairo_restore(cr);
      }
      cairo_fill(cr);
      Circle(cr, 12, 12, 7);
      cairo_fill(cr);
      // The hole in the hub has to come after the disc, which would cover it.
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      Circle(cr, 12, 12, 2.8);
      cairo_fill(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      break;
    case Icon::kDisk:
      Poly(cr, {3, 3, 18, 3, 21, 6, 21, 21, 3, 21});
      cairo_fill(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      // Two erased windows stand for the shutter and the label.
      cairo_rectangle(cr, 7, 4, 9, 6);
      cairo_rectangle(cr, 6, 13, 12, 7);
      cairo_fill(cr);
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      break;
    case Icon::kFolder:
      Poly(cr, {2, 5, 9, 5, 11, 8, 22, 8, 22, 20, 2, 20});
      cairo_fill(cr);
      break;
    case Icon::kTrash:
      cairo_rectangle(cr, 4, 5, 16, 2.5);
      cairo_rectangle(cr, 9, 2, 6, 3);
      Poly(cr, {6, 9, 18, 9, 17, 22, 7, 22});
      cairo_fill(cr);
      break;
    case Icon::kBattle:
      // The transform is already that of the 24 grid, so the nested call gets the whole grid as
      // its box and scales by 1. It opens a group of its own and goes no deeper, as the burst is
      // drawn directly.
      DrawIcon(cr, Icon::kBurst, 0, 0, 24, 24, colour);
      break;
    case Icon::kClock:
      Circle(cr, 12, 12, 9);
      cairo_stroke(cr);
      line(12, 12, 12, 6);
      line(12, 12, 16, 14);
      cairo_stroke(cr);
      break;
    case Icon::kHand:
      cairo_rectangle(cr, 6, 10, 12, 11);
      // The two outer fingers start at y = 5 and the two inner ones at 3. All reach into the palm,
      // which begins at y = 10.
      for (int k = 0; k < 4; ++k) cairo_rectangle(cr, 6 + k * 3.2, 3 + (k == 0 || k == 3 ? 2 : 0), 2.4, 8);
      Poly(cr, {6, 14, 2, 10, 3, 8, 7, 11});
      cairo_fill(cr);
      break;
    case Icon::kGlobe:
      Circle(cr, 12, 12, 9);
      cairo_stroke(cr);
      cairo_set_line_width(cr, 1.6);
      line(3, 12, 21, 12);
      cairo_stroke(cr);
      cairo_save(cr);
      cairo_translate(cr, 12, 12);
      // Narrows the circle to a meridian 4.05 units either side of the centre. The restore comes
      // before the stroke so that the line keeps an even width instead of being squeezed too.
      cairo_scale(cr, 0.45, 1);
      Circle(cr, 0, 0, 9);
      cairo_restore(cr);
      cairo_stroke(cr);
      break;
    case Icon::kChain:
      cairo_set_line_width(cr, 2.4);
      RoundedRect(cr, 2, 8, 12, 8, 4);
      // The links overlap between x = 10 and 14, and stroking rather than filling keeps both
      // outlines visible.
      RoundedRect(cr, 10, 8, 12, 8, 4);
      cairo_stroke(cr);
      break;
    case Icon::kFuel:
      Poly(cr, {4, 6, 14, 6, 18, 10, 18, 22, 4, 22});
      cairo_fill(cr);
      cairo_rectangle(cr, 6, 2, 6, 3);
      cairo_fill(cr);
      break;
    case Icon::kRail:
      cairo_rectangle(cr, 2, 9, 20, 2);
      cairo_rectangle(cr, 2, 15, 20, 2);
      for (int k = 0; k < 5; ++k) cairo_rectangle(cr, 3 + k * 4.2, 7, 2, 12);
      cairo_fill(cr);
      break;
    case Icon::kOre:
      // The second argument is a unit type from UnitPath, here the ore cart; the box is given in
      // grid units. The silhouette brings its own highlight and details, so these icons are not of
      // one flat colour.
      UnitSilhouette(cr, 19, 0, 2, 24, 20, colour);
      break;
    case Icon::kPeople:
      UnitSilhouette(cr, 20, 0, 2, 24, 20, colour);
      break;
    case Icon::kBeaker:
      UnitSilhouette(cr, 21, 0, 2, 24, 20, colour);
      break;
    case Icon::kPlane:
      // A box of 24 by 24 from y = 0 and one of 24 by 20 from y = 2 put the shape in the same
      // place: scale 0.24, with the design box starting at y = 4.8.
      UnitSilhouette(cr, 4, 0, 0, 24, 24, colour);
      break;
    case Icon::kShip:
      UnitSilhouette(cr, 13, 0, 2, 24, 20, colour);
      break;
    case Icon::kSub:
      UnitSilhouette(cr, 16, 0, 2, 24, 20, colour);
      break;
    case Icon::kTank:
      UnitSilhouette(cr, 8, 0, 2, 24, 20, colour);
      break;
    case Icon::kTorpedo:
      RoundedRect(cr, 2, 10, 18, 4, 2);
      Poly(cr, {19, 8, 23, 8, 23, 16, 19, 16});
      cairo_fill(cr);
      break;
    case Icon::kUndo:
      // Runs clockwise from -162 to 108 degrees. The start, near (6.3, 11.8), is covered by the
      // arrowhead filled next.
      cairo_arc(cr, 13, 14, 7, -M_PI * 0.9, M_PI * 0.6);
      cairo_stroke(cr);
      Poly(cr, {2, 12, 9, 6, 9, 15});
      cairo_fill(cr);
      break;
    case Icon::kStack:
      // Each box stands on the one below, 5 higher and 2 further right: y = 14, 9 and 4.
      for (int k = 0; k < 3; ++k) cairo_rectangle(cr, 4 + k * 2, 14 - k * 5, 14, 5);
      cairo_stroke(cr);
      break;
    case Icon::kCrate:
      UnitSilhouette(cr, 11, 0, 0, 24, 24, colour);
      break;
    case Icon::kLamp:
      Circle(cr, 12, 12, 7);
      cairo_fill(cr);
      break;
    case Icon::kCircle:
      Circle(cr, 12, 12, 8);
      cairo_stroke(cr);
      break;
    case Icon::kComputer:
      cairo_rectangle(cr, 3, 3, 18, 13);
      cairo_stroke(cr);
      cairo_rectangle(cr, 8, 18, 8, 3);
      cairo_fill(cr);
      break;
    case Icon::kPerson:
      Circle(cr, 12, 7, 4.5);
      cairo_fill(cr);
      cairo_move_to(cr, 3, 22);
      cairo_curve_to(cr, 3, 12, 21, 12, 21, 22);
      cairo_close_path(cr);
      cairo_fill(cr);
      break;
    case Icon::kQuestion:
      cairo_arc(cr, 12, 8, 5, -M_PI, M_PI * 0.4);
      // Continues from the end of the arc, so the hook and the stem are a single stroke with a
      // joined corner.
      cairo_line_to(cr, 12, 15);
      cairo_stroke(cr);
      Circle(cr, 12, 20, 1.8);
      cairo_fill(cr);
      break;
    case Icon::kNet:
      Circle(cr, 5, 18, 3);
      Circle(cr, 19, 18, 3);
      Circle(cr, 12, 5, 3);
      cairo_fill(cr);
      // The links run from centre to centre, over the nodes already filled, so they meet without
      // gaps.
      line(5, 18, 12, 5);
      line(19, 18, 12, 5);
      line(5, 18, 19, 18);
      cairo_stroke(cr);
      break;
    case Icon::kMail:
      cairo_rectangle(cr, 2, 5, 20, 14);
      cairo_stroke(cr);
      cairo_move_to(cr, 2, 5);
      cairo_line_to(cr, 12, 13);
      cairo_line_to(cr, 22, 5);
      cairo_stroke(cr);
      break;
    case Icon::kSpeaker:
      Poly(cr, {3, 9, 8, 9, 14, 4, 14, 20, 8, 15, 3, 15});
      cairo_fill(cr);
      break;
    case Icon::kRadar:  // a scope: two rings, the sweep and a contact
      Circle(cr, 12, 12, 9);
      cairo_stroke(cr);
      Circle(cr, 12, 12, 4.5);
      cairo_stroke(cr);
      Poly(cr, {12, 12, 19, 5, 21, 9});
      cairo_fill(cr);
      Circle(cr, 7, 15, 1.8);
      cairo_fill(cr);
      break;
  }
  // The order matters: leave the grid transform, turn the finished group into the source, paint it
  // within the clip, then drop the clip. An icon value without a case would paint an empty group.
  cairo_restore(cr);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
  cairo_restore(cr);
}

// ------------------------------------------------------------------- flags

namespace {

// The weight is relative to the sum of the weights in the list, not a fraction or a size.
struct Stripe {
  uint32_t colour;
  double weight;
};

void Stripes(cairo_t* cr, double x, double y, double w, double h, std::initializer_list<Stripe> s, bool vertical) {
  double total = 0;
  for (const Stripe& k : s) total += k.weight;
  double at = 0;
  for (const Stripe& k : s) {
    // Rounds the edges, not the widths. Neighbours compute the same shared edge, so no gap or
    // overlap appears and the last one ends at the full size: three equal stripes over 20 get
    // edges 0, 7, 13 and 20.
    const double a = std::round(at / total * (vertical ? w : h));
    const double b = std::round((at + k.weight) / total * (vertical ? w : h));
    if (vertical)
      FillRect(cr, x + a, y, b - a, h, Hex(k.colour));
    else
      FillRect(cr, x, y + a, w, b - a, Hex(k.colour));
    at += k.weight;
  }
}

void NordicCross(cairo_t* cr, double x, double y, double w, double h, uint32_t field, uint32_t cross,
                 uint32_t inner = 0xFFFFFFFF) {
  FillRect(cr, x, y, w, h, Hex(field));
  // The bar is 24% of the height. cx is the left edge of the upright, not its centre: for 90 by 60
  // it lies at 28.8 and the bar is 14.4 wide.
  const double t = h * 0.24, cx = x + w * 0.32;
  FillRect(cr, cx, y, t, h, Hex(cross));
  FillRect(cr, x, y + (h - t) / 2, w, t, Hex(cross));
  // The default lies outside the six-digit colours used here and means that there is no inner
  // cross.
  if (inner != 0xFFFFFFFF) {
    const double u = t * 0.5;
    // Half as wide as the outer bar and centred in it, leaving a quarter of the bar as a border on
    // each side.
    FillRect(cr, cx + (t - u) / 2, y, u, h, Hex(inner));
    FillRect(cr, x, y + (h - u) / 2, w, u, Hex(inner));
  }
}

// Adds and fills in one call, so any path still open would be filled along with the star. The
// first corner is the top; odd k are inner corners at 0.4 of the radius.
void StarAt(cairo_t* cr, double cx, double cy, double r, uint32_t colour) {
  cairo_move_to(cr, cx, cy - r);
  for (int k = 1; k < 10; ++k) {
    const double a = -M_PI / 2 + k * M_PI / 5, rr = (k & 1) ? r * 0.4 : r;
    cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
  }
  cairo_close_path(cr);
  SetColour(cr, Hex(colour));
  cairo_fill(cr);
}

void Disc(cairo_t* cr, double cx, double cy, double r, uint32_t colour) {
  Circle(cr, cx, cy, r);
  SetColour(cr, Hex(colour));
  cairo_fill(cr);
}

void Union(cairo_t* cr, double x, double y, double w, double h) {
  // Painted from back to front: field, white diagonals, red diagonals, white cross, red cross.
  // Each red part is narrower than the white under it, which leaves the white borders.
  FillRect(cr, x, y, w, h, Hex(0x1F3A7A));
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  // The ends of the diagonal strokes reach past the corners. When this is drawn as a quarter of a
  // larger flag, the clip keeps them off the rest of the field.
  cairo_clip(cr);
  cairo_set_line_width(cr, h * 0.22);
  SetColour(cr, Hex(0xFFFFFF));
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w, y + h);
  cairo_move_to(cr, x + w, y);
  cairo_line_to(cr, x, y + h);
  cairo_stroke(cr);
  // The path was used up by the white stroke, so the diagonals are added again. At a height of 50
  // the red is 4 wide on white of 11, leaving 3.5 on either side.
  cairo_set_line_width(cr, h * 0.08);
  SetColour(cr, Hex(0xC8102E));
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w, y + h);
  cairo_move_to(cr, x + w, y);
  cairo_line_to(cr, x, y + h);
  cairo_stroke(cr);
  cairo_restore(cr);
  FillRect(cr, x + w / 2 - h * 0.17, y, h * 0.34, h, Hex(0xFFFFFF));
  FillRect(cr, x, y + h / 2 - h * 0.17, w, h * 0.34, Hex(0xFFFFFF));
  FillRect(cr, x + w / 2 - h * 0.1, y, h * 0.2, h, Hex(0xC8102E));
  FillRect(cr, x, y + h / 2 - h * 0.1, w, h * 0.2, Hex(0xC8102E));
}

}  // namespace

// Known numbers are 1 to 41 and 49; others, 0 among them, give an empty string rather than null.
// The strings are static. DrawFlag uses the same numbers, so a nation added here needs a case
// there.
const char* NationName(int nation) {
  static const char* kNames[] = {
      "",            "Germany",       "Japan",    "Italy",        "Rumania",    "Hungary",    "Bulgaria",
      "Finland",     "Soviet Union",  "Commonwealth", "United States", "France", "Netherlands/Belgium", "China",
      "Sweden",      "Denmark",       "Portugal", "Spain",        "Poland",     "Greece",     "Turkey",
      "Vichy",       "Neutral",       "Tibet",    "Siam",         "Afghanistan", "Persia",    "Saudi Arabia",
      "Venezuela",   "Chile",         "Colombia", "Argentina",    "Uruguay",    "Mexico",     "Ireland",
      "Yugoslavia",  "Norway",        "Great Britain", "Canada",  "Switzerland", "Brazil",    "Baltics"};
  if (nation >= 1 && nation <= 41) return kNames[nation];
  if (nation == 49) return "Occupied";
  return "";
}

void DrawFlag(cairo_t* cr, int n, double x, double y, double w, double h) {
  cairo_save(cr);
  // Parts of a flag may run over the edge, such as the diagonal of 49; the clip trims them to the
  // box.
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  const double cy = y + h / 2;
  switch (n) {
    case 1: Stripes(cr, x, y, w, h, {{0x1A1A1A, 1}, {0xF2F2F2, 1}, {0xC8102E, 1}}, false); break;
    case 2: FillRect(cr, x, y, w, h, Hex(0xF4F4F0)); Disc(cr, x + w / 2, cy, h * 0.3, 0xBC002D); break;
    case 3: Stripes(cr, x, y, w, h, {{0x009246, 1}, {0xF4F4F0, 1}, {0xCE2B37, 1}}, true); break;
    case 4: Stripes(cr, x, y, w, h, {{0x002B7F, 1}, {0xFCD116, 1}, {0xCE1126, 1}}, true); break;
    case 5: Stripes(cr, x, y, w, h, {{0xCE2939, 1}, {0xF4F4F0, 1}, {0x477050, 1}}, false); break;
    case 6: Stripes(cr, x, y, w, h, {{0xF4F4F0, 1}, {0x00966E, 1}, {0xD62612, 1}}, false); break;
    case 7: NordicCross(cr, x, y, w, h, 0xF4F4F0, 0x003580); break;
    case 8: {
      // red, with the gold hammer and sickle under a small star in the
      // canton: not to be taken for another red flag with a star
      FillRect(cr, x, y, w, h, Hex(0xCC0000));
      const double s = h * 0.5;  // the emblem's size
      const double ex = x + w * 0.06, ey = y + h * 0.08;
      StarAt(cr, ex + s * 0.5, ey + s * 0.12, s * 0.14, 0xFFD700);
      cairo_save(cr);
      SetColour(cr, Hex(0xFFD700));
      // At least one unit wide, so the emblem does not fade away on flags less than about 15 high.
      cairo_set_line_width(cr, std::max(1.0, s * 0.13));
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      // Starts the arc afresh, so that no line leads into it from an earlier point.
      cairo_new_sub_path(cr);
      cairo_arc(cr, ex + s * 0.5, ey + s * 0.62, s * 0.32, -M_PI * 0.25, M_PI * 0.95);  // the sickle
      cairo_stroke(cr);
      cairo_move_to(cr, ex + s * 0.25, ey + s * 0.42);  // the hammer's handle
      cairo_line_to(cr, ex + s * 0.8, ey + s * 0.97);
      cairo_stroke(cr);
      cairo_move_to(cr, ex + s * 0.12, ey + s * 0.55);  // its head
      cairo_line_to(cr, ex + s * 0.38, ey + s * 0.29);
      cairo_stroke(cr);
      cairo_restore(cr);
      break;
    }
    // The canton takes the upper left quarter, and the star stands in the middle of the right
    // half, a little below the centre line.
    case 9: FillRect(cr, x, y, w, h, Hex(0x1F3A7A)); Union(cr, x, y, w / 2, h / 2); StarAt(cr, x + w * 0.75, cy + h * 0.1, h * 0.16, 0xF4F4F0); break;
    case 10: {
      // Each edge is rounded on its own, as in Stripes, so the rows meet exactly: at a height of
      // 20 they begin 2, 1 and 2 high. Even k are red, which makes both outer stripes red.
      for (int k = 0; k < 13; ++k)
        FillRect(cr, x, y + std::round(k * h / 13), w, std::round((k + 1) * h / 13) - std::round(k * h / 13),
                 Hex(k & 1 ? 0xF4F4F0 : 0xB22234));
      // Seven of the thirteen stripes high, so its lower edge falls on a stripe boundary, give or
      // take the rounding.
      FillRect(cr, x, y, w * 0.42, h * 7 / 13, Hex(0x3C3B6E));
      // Three rows of four dots only suggest the star field; the full number would blur at small
      // sizes.
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) Disc(cr, x + w * 0.06 + c * w * 0.1, y + h * 0.08 + r * h * 0.15, h * 0.03, 0xF4F4F0);
      break;
    }
    case 11: Stripes(cr, x, y, w, h, {{0x0055A4, 1}, {0xF4F4F0, 1}, {0xEF4135, 1}}, true); break;
    case 12: Stripes(cr, x, y, w, h, {{0xAE1C28, 1}, {0xF4F4F0, 1}, {0x21468B, 1}}, false); break;
    case 13:
      FillRect(cr, x, y, w, h, Hex(0xDE2910));
      FillRect(cr, x, y, w / 2, h / 2, Hex(0x1B2F8E));
      Disc(cr, x + w / 4, y + h / 4, h * 0.12, 0xF4F4F0);
      break;
    case 14: NordicCross(cr, x, y, w, h, 0x006AA7, 0xFECC00); break;
    case 15: NordicCross(cr, x, y, w, h, 0xC8102E, 0xF4F4F0); break;
    case 16:
      // Weights 2 and 3 put the seam at 0.4 of the width, which is where the disc is centred.
      Stripes(cr, x, y, w, h, {{0x046A38, 2}, {0xDA291C, 3}}, true);
      Disc(cr, x + w * 0.4, cy, h * 0.22, 0xFFE900);
      break;
    case 17: Stripes(cr, x, y, w, h, {{0xAA151B, 1}, {0xF1BF00, 2}, {0xAA151B, 1}}, false); break;
    case 18: Stripes(cr, x, y, w, h, {{0xF4F4F0, 1}, {0xDC143C, 1}}, false); break;
    case 19:
      for (int k = 0; k < 9; ++k)
        FillRect(cr, x, y + std::round(k * h / 9), w, std::round((k + 1) * h / 9) - std::round(k * h / 9),
                 Hex(k & 1 ? 0xF4F4F0 : 0x0D5EAF));
      // A square canton five stripes high; the arms of its cross are one stripe thick and start
      // two stripes in, which centres them.
      FillRect(cr, x, y, h * 5 / 9, h * 5 / 9, Hex(0x0D5EAF));
      FillRect(cr, x + h * 2 / 9, y, h / 9, h * 5 / 9, Hex(0xF4F4F0));
      FillRect(cr, x, y + h * 2 / 9, h * 5 / 9, h / 9, Hex(0xF4F4F0));
      break;
    case 20:
      FillRect(cr, x, y, w, h, Hex(0xE30A17));
      Disc(cr, x + w * 0.38, cy, h * 0.25, 0xF4F4F0);
      // A smaller disc in the field's colour, shifted right, covers part of the white one and
      // leaves a crescent. It must match the field exactly.
      Disc(cr, x + w * 0.43, cy, h * 0.2, 0xE30A17);
      StarAt(cr, x + w * 0.6, cy, h * 0.12, 0xF4F4F0);
      break;
    case 21:
      Stripes(cr, x, y, w, h, {{0x0055A4, 1}, {0xF4F4F0, 1}, {0xEF4135, 1}}, true);
      StarAt(cr, x + w / 2, cy, h * 0.2, 0xC9A227);
      break;
    case 22:
      FillRect(cr, x, y, w, h, Hex(0xE6E2D6));
      // Keeps the frame at least one unit thick on small flags.
      StrokeRect(cr, x + w * 0.12, y + h * 0.18, w * 0.76, h * 0.64, Hex(0x9A968A), std::max(1.0, h * 0.06));
      break;
    case 23:
      Stripes(cr, x, y, w, h, {{0xD52B1E, 1}, {0x0F3F8F, 1}, {0xD52B1E, 1}, {0x0F3F8F, 1}}, false);
      Poly(cr, {x + w * 0.2, y + h, x + w * 0.5, y + h * 0.45, x + w * 0.8, y + h});
      SetColour(cr, Hex(0xF4F4F0));
      cairo_fill(cr);
      Disc(cr, x + w / 2, y + h * 0.32, h * 0.14, 0xFFD100);
      break;
    case 24: Stripes(cr, x, y, w, h, {{0xA51931, 1}, {0xF4F5F8, 1}, {0x2D2A4A, 2}, {0xF4F5F8, 1}, {0xA51931, 1}}, false); break;
    case 25: Stripes(cr, x, y, w, h, {{0x1A1A1A, 1}, {0xBE0000, 1}, {0x007A36, 1}}, true); break;
    case 26: Stripes(cr, x, y, w, h, {{0x239F40, 1}, {0xF4F4F0, 1}, {0xDA0000, 1}}, false); Disc(cr, x + w / 2, cy, h * 0.1, 0xC9A227); break;
    case 27:
      FillRect(cr, x, y, w, h, Hex(0x006C35));
      FillRect(cr, x + w * 0.2, y + h * 0.66, w * 0.6, std::max(1.0, h * 0.06), Hex(0xF4F4F0));
      FillRect(cr, x + w * 0.25, y + h * 0.3, w * 0.5, std::max(1.0, h * 0.14), Hex(0xF4F4F0));
      break;
    case 28: Stripes(cr, x, y, w, h, {{0xFFCC00, 1}, {0x00247D, 1}, {0xCF142B, 1}}, false); break;
    case 29:
      Stripes(cr, x, y, w, h, {{0xF4F4F0, 1}, {0xD52B1E, 1}}, false);
      FillRect(cr, x, y, h / 2, h / 2, Hex(0x0039A6));
      StarAt(cr, x + h / 4, y + h / 4, h * 0.14, 0xF4F4F0);
      break;
    case 30: Stripes(cr, x, y, w, h, {{0xFCD116, 2}, {0x003893, 1}, {0xCE1126, 1}}, false); break;
    case 31: Stripes(cr, x, y, w, h, {{0x74ACDF, 1}, {0xF4F4F0, 1}, {0x74ACDF, 1}}, false); Disc(cr, x + w / 2, cy, h * 0.11, 0xF6B40E); break;
    case 32:
      for (int k = 0; k < 9; ++k)
        FillRect(cr, x, y + std::round(k * h / 9), w, std::round((k + 1) * h / 9) - std::round(k * h / 9),
                 Hex(k & 1 ? 0x0038A8 : 0xF4F4F0));
      FillRect(cr, x, y, w * 0.36, h * 5 / 9, Hex(0xF4F4F0));
      Disc(cr, x + w * 0.18, y + h * 0.27, h * 0.14, 0xFCD116);
      break;
    case 33: Stripes(cr, x, y, w, h, {{0x006847, 1}, {0xF4F4F0, 1}, {0xCE1126, 1}}, true); Disc(cr, x + w / 2, cy, h * 0.12, 0x8C5A2B); break;
    case 34: Stripes(cr, x, y, w, h, {{0x169B62, 1}, {0xF4F4F0, 1}, {0xFF883E, 1}}, true); break;
    case 35: Stripes(cr, x, y, w, h, {{0x0C4076, 1}, {0xF4F4F0, 1}, {0xC6363C, 1}}, false); break;
    case 36: NordicCross(cr, x, y, w, h, 0xBA0C2F, 0xF4F4F0, 0x00205B); break;
    case 37: Union(cr, x, y, w, h); break;
    case 38: FillRect(cr, x, y, w, h, Hex(0xC8102E)); Union(cr, x, y, w / 2, h / 2); Disc(cr, x + w * 0.75, cy + h * 0.1, h * 0.12, 0xF1E6C8); break;
    case 39: {
      FillRect(cr, x, y, w, h, Hex(0xD52B1E));
      // Thickness and length of the cross both come from the height, so its arms stay equal
      // whatever the width.
      const double t = h * 0.16, l = h * 0.56;
      FillRect(cr, x + w / 2 - t / 2, cy - l / 2, t, l, Hex(0xF4F4F0));
      FillRect(cr, x + w / 2 - l / 2, cy - t / 2, l, t, Hex(0xF4F4F0));
      break;
    }
    case 40:
      FillRect(cr, x, y, w, h, Hex(0x009C3B));
      // The corners are the midpoints of the sides, pulled in by a tenth of the width or height.
      Poly(cr, {x + w * 0.1, cy, x + w / 2, y + h * 0.1, x + w * 0.9, cy, x + w / 2, y + h * 0.9});
      SetColour(cr, Hex(0xFFDF00));
      cairo_fill(cr);
      Disc(cr, x + w / 2, cy, h * 0.22, 0x002776);
      break;
    case 41: Stripes(cr, x, y, w, h, {{0xFDB913, 1}, {0x006A44, 1}, {0xC1272D, 1}}, false); break;
    case 49:
      FillRect(cr, x, y, w, h, Hex(0x8C8C86));
      cairo_set_line_width(cr, std::max(2.0, h * 0.16));
      SetColour(cr, Hex(0x141414));
      cairo_move_to(cr, x, y + h);
      cairo_line_to(cr, x + w, y);
      cairo_stroke(cr);
      break;
    default:
      if (n >= 42 && n <= 48) {
        // spare nation ids: plain two-colour pennants, each its own pair
        static const uint32_t kPairs[7][2] = {{0x5B6E8C, 0xE0D9C0}, {0x7A5B3C, 0xD8C890}, {0x3C6E5B, 0xE8E0C8},
                                              {0x6E3C5B, 0xD0C8B0}, {0x8C7A3C, 0x2E3128}, {0x3C4E8C, 0xC8B890},
                                              {0x5B8C3C, 0x302C24}};
        // The index runs from 0 for 42 to 6 for 48, matching the seven pairs. NationName has no
        // names for these numbers.
        Stripes(cr, x, y, w, h, {{kPairs[n - 42][0], 1}, {kPairs[n - 42][1], 1}}, true);
      } else {
        // Other numbers, 0 included, get a plain field.
        FillRect(cr, x, y, w, h, Hex(0xD8D2BE));
      }
  }
  // The clip goes first so that the border is not trimmed at the edge of the box. Number 0 is left
  // without a border.
  cairo_restore(cr);
  if (n != 0) StrokeRect(cr, x, y, w, h, Hex(0x15140F));
}

void DrawDie(cairo_t* cr, int n, double x, double y, double size) {
  // The face is inset by 2 on each side, so size must be greater than 4. Colour and line width are
  // set without a save, so the caller finds them changed afterwards.
  RoundedRect(cr, x + 2, y + 2, size - 4, size - 4, size * 0.16);
  SetColour(cr, Hex(0xF1EBDA));
  // Keeps the outline so that the border can be stroked over the same path.
  cairo_fill_preserve(cr);
  SetColour(cr, Hex(0x3A342A));
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  // Column and row of each pip on a 3 by 3 grid, indexed by the number shown; entry 0 is only
  // there to let n be used directly.
  static const int kPips[7][7][2] = {
      {},
      {{1, 1}},
      {{0, 0}, {2, 2}},
      {{0, 0}, {1, 1}, {2, 2}},
      {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
      {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}},
      {{0, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {2, 2}},
  };
  // A quarter of the face, so three pips sit at one, two and three steps. For size 40 the step is
  // 9 and the pips fall at 11, 20 and 29, the middle one at the exact centre.
  const double step = (size - 4) / 4;
  // n must not be above 6, the last row of the table. Zero or a negative number leaves the face
  // blank.
  for (int k = 0; k < n && k < 6; ++k) {
    Circle(cr, x + 2 + step * (1 + kPips[n][k][0]), y + 2 + step * (1 + kPips[n][k][1]), size * 0.075);
    // A single pip is drawn in red, the other faces in the ink colour.
    SetColour(cr, n == 1 ? pal::kRed : pal::kInk);
    cairo_fill(cr);
  }
}

}  // namespace artgen
