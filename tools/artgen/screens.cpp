// Full-screen backgrounds and pop-up panels.
#include <cmath>
#include <functional>

#include "tools/artgen/gui.h"
#include "tools/artgen/symbols.h"

namespace artgen {

namespace {

struct Area {
  double x, y, w, h;
  int kind;  // 0 dark well, 1 paper, 2 ruled paper (50-px lines), 3 brass outline only,
            // 4 ruled paper with 43-px lines (the research grid's rows)
};

// A full-screen board with a title at the top left, the wells and papers the
// screen's lists and tables lie on, and the exit corner left plain.
void Screen(Output& out, const std::string& name, const std::string& title, const std::vector<Area>& areas,
            int seed, int width = 1024, int height = 768, const std::function<void(cairo_t*)>& extra = {}) {
  Canvas c(width, height);
  cairo_t* cr = c.cr();
  Board(cr, 0, 0, width, height, seed);
  if (!title.empty()) {
    FillRect(cr, 14, 8, 330, 34, Hex(0x1E201A), 0.6);
    StrokeRect(cr, 14, 8, 330, 34, pal::kBrass);
    Text(cr, 24, 8, 310, 34, Caps(title), Font(kTitleFont, 20), pal::kBrassLight, kLeft, 1, true);
  }
  for (const Area& a : areas) {
    switch (a.kind) {
      case 0:
        Well(cr, a.x, a.y, a.w, a.h);
        break;
      case 1:
        Paper(cr, a.x, a.y, a.w, a.h, 0, seed + 1);
        break;
      case 2:
        Paper(cr, a.x, a.y, a.w, a.h, 50, seed + 1);
        break;
      case 4:
        Paper(cr, a.x, a.y, a.w, a.h, 43, seed + 1);
        break;
      default:
        StrokeRect(cr, a.x, a.y, a.w, a.h, pal::kBrass);
    }
  }
  if (extra) extra(cr);
  out.Bmp(name, c);
}

void Production(Output& out) {
  std::vector<Area> a = {
      {20, 66, 84, 60, 0},      // player chip
      {112, 60, 390, 84, 3},    // nation buttons
      {124, 152, 356, 35, 0},   // title box
      {512, 74, 446, 138, 3},   // build grid
      {480, 448, 226, 74, 3},   // counters
  };
  const double boxes[11][4] = {{51, 257, 204, 204}, {51, 528, 204, 204}, {292, 591, 204, 140}, {534, 591, 204, 140},
                               {774, 591, 204, 140}, {774, 425, 204, 104}, {774, 259, 204, 104}, {619, 259, 122, 104},
                               {459, 259, 122, 104}, {299, 259, 122, 104}, {299, 425, 122, 104}};
  for (const auto& b : boxes) {
    a.push_back({b[0], b[1] - 30, b[2], 28, 0});  // date band
    a.push_back({b[0], b[1], b[2], b[3], 1});
  }
  Screen(out, "gui/prodscreen.bmp", "Production", a, 50, 1024, 768, [&](cairo_t* cr) {
    // turns left of each pipeline box, small at the left of its date band
    for (int k = 0; k < 11; ++k)
      Text(cr, boxes[k][0] + 4, boxes[k][1] - 30, 24, 28, std::to_string(k + 1), Font(kLabelFont, 11), pal::kBrass,
           kLeft);
    // the counters: resources, factories, population
    const Icon icons[3] = {Icon::kOre, Icon::kFactory, Icon::kPeople};
    const double xs[3] = {484, 559, 632};
    for (int k = 0; k < 3; ++k) DrawIcon(cr, icons[k], xs[k] + 28, 455, 17, 17, pal::kBrass);
  });
}

// The unit characteristics: the chosen type's picture, a grid of twelve
// attribute columns (x 162 + 67 j, values in 43 px) by the players' six rows
// (text tops at y 304 + 54 r), headed by the attributes' names, and the
// world standard's row with the capability lower limit under it.
void UnitCharacteristics(Output& out) {
  const std::vector<Area> areas = {{55, 266, 100, 72, 1}, {158, 290, 820, 374, 1}, {158, 672, 820, 56, 1}};
  Screen(out, "gui/unitchar.bmp", "Unit characteristics", areas, 64, 1024, 768, [](cairo_t* cr) {
    const char* names[12] = {"Speed",  "Amphibious",  "Land attack", "Air attack", "Ship attack", "Sub attack",
                             "Torpedo", "Range", "Evasion", "Durability", "Armor", "Cost"};
    for (int j = 0; j < 12; ++j) {
      const double centre = 162 + 67 * j + 21.5;
      Text(cr, centre - 33, 292, 66, 44, Caps(names[j]), Font(kLabelFont, 9), pal::kInk);
      if (j > 0) FillRect(cr, 162 + 67 * j - 12, 296, 1, 362, pal::kPaperLine);
    }
    for (int r = 0; r <= 6; ++r) FillRect(cr, 158, 339 + 54 * r, 820, r == 0 ? 2 : 1, r == 0 ? pal::kInk : pal::kPaperLine);
    Text(cr, 20, 672, 134, 30, Caps("World standard"), Font(kLabelFont, 10), pal::kBrassLight, kRight, 1, true);
    Text(cr, 20, 698, 134, 26, "(capability limit)", Font(kLabelFont, 9), pal::kBrassLight, kRight, 1, true);
  });
}

}  // namespace

void WriteScreens(Output& out) {
  Production(out);
  Screen(out, "gui/regioninfo.bmp", "Region information",
         {{46, 74, 370, 71, 3}, {46, 178, 950, 56, 3}, {46, 235, 950, 496, 2}, {1000, 180, 20, 550, 0}}, 52);
  // black text on the header and the grid
  Screen(out, "gui/researchinfo.bmp", "Research", {{20, 54, 940, 82, 1}, {60, 138, 940, 602, 4}}, 54);
  Screen(out, "gui/repinfra.bmp", "Repair", {{200, 96, 600, 58, 3}, {200, 158, 620, 560, 2}, {700, 118, 80, 36, 1}}, 56,
         1024, 768, [](cairo_t* cr) {
           // the supplies that pay for repairs, counted in the box under it
           Text(cr, 690, 98, 100, 20, Caps("Supplies"), Font(kLabelFont, 10), pal::kBrassLight, kCentre, 1, true);
         });
  Screen(out, "gui/prodsummary.bmp", "Production summary",
         {{40, 100, 540, 200, 1}, {596, 85, 366, 260, 0}, {40, 310, 540, 74, 3}, {40, 385, 940, 54, 3},
          {40, 442, 940, 298, 2}},
         58);
  Screen(out, "gui/milforce.bmp", "Military forces", {{60, 60, 940, 80, 3}, {60, 146, 940, 600, 2}}, 60);
  Screen(out, "gui/milforce2.bmp", "Military forces", {{60, 60, 940, 80, 3}, {60, 146, 940, 600, 2}}, 61);
  // light figures on a dark well: security, SigInt and the spies against
  // each side (rows 37 px apart from y 308), the supplies line at y 587;
  // the row names stand left of the first column's figures
  Screen(out, "gui/sigintscreen.bmp", "Signals intelligence",
         {{60, 240, 940, 60, 3}, {60, 300, 940, 270, 0}, {60, 574, 940, 46, 0}}, 62, 1024, 768, [](cairo_t* cr) {
           const char* const rows[7] = {"Security", "SigInt", "Spies vs Germany", "vs Japan", "vs Soviets",
                                        "vs China", "vs W. Allies"};
           for (int r = 0; r < 7; ++r) {
             Text(cr, 66, 302 + 37 * r, 84, 28, rows[r], Font(kLabelFont, r == 2 ? 9 : 11), pal::kBrassLight, kLeft);
             if (r > 0) FillRect(cr, 64, 300 + 37 * r - 1, 932, 1, pal::kBrass, 0.35);
           }
         });
  UnitCharacteristics(out);
  // light text on every list of this screen
  Screen(out, "gui/battleinfo.bmp", "Battle information",
         {{190, 90, 150, 28, 0}, {692, 90, 150, 28, 0}, {38, 123, 474, 243, 0}, {513, 123, 474, 243, 0},
          {38, 403, 949, 322, 0}},
         66);
  Screen(out, "gui/polstatus.bmp", "Political status",
         {{100, 135, 640, 600, 2}, {744, 140, 20, 595, 0}, {780, 135, 220, 600, 3}, {930, 140, 32, 208, 0},
          {930, 464, 32, 208, 0}},
         68);
  // red, black and grey lines on paper
  Screen(out, "gui/politicalevents.bmp", "Political events", {{130, 120, 840, 600, 1}}, 70);
  Screen(out, "gui/mainmenu.bmp", "", {{610, 86, 378, 304, 0}, {606, 386, 382, 220, 0}, {60, 250, 500, 320, 3}}, 72,
         1024, 768, [](cairo_t* cr) {
           Text(cr, 40, 70, 520, 110, "OSTRAVO", Font(kTitleFont, 84), pal::kBrassLight, kCentre, 1, true);
           Text(cr, 40, 170, 520, 36, Caps("The Second World War, 1939 - 1945"), Font(kBodyFont, 20), pal::kPaper,
                kCentre, 1, true);
           FillRect(cr, 120, 214, 360, 1, pal::kBrass);
         });
  // white text on the saved-game lists; the screens write their own titles
  // on the plate at the top
  Screen(out, "gui/savemenu.bmp", "",
         {{125, 16, 250, 30, 0}, {56, 121, 458, 501, 0}, {648, 131, 264, 200, 0}, {690, 390, 300, 230, 0}}, 74);
  Screen(out, "gui/loadmenu.bmp", "",
         {{125, 16, 250, 30, 0}, {56, 121, 458, 501, 0}, {648, 131, 264, 200, 0}, {690, 390, 300, 230, 0}}, 76);
  Screen(out, "gui/preferencesmenu.bmp", "", {{130, 6, 250, 32, 0}, {130, 484, 250, 32, 0}}, 78);
  // the screen writes its own title
  Screen(out, "gui/gameoptionsmenu.bmp", "", {{340, 70, 640, 70, 3}, {20, 160, 980, 580, 3}}, 80);
  Screen(out, "gui/creditscreen.bmp", "Credits", {{40, 166, 20, 578, 0}, {70, 166, 900, 578, 1}}, 82);
  Screen(out, "gui/langchoicemenu.bmp", "", {{300, 100, 424, 420, 3}}, 84);
  Screen(out, "gui/tcpipsetup.bmp", "Network game", {{60, 80, 500, 600, 0}, {600, 80, 380, 600, 0}}, 86);
  // black text: the headline at y 308 between the two chips, the side picture and the lines under it
  // above it, the winner's colour and flags (none for a draw)
  struct Victory {
    const char* file;
    int colour;
    std::vector<int> flags;
  };
  const Victory victories[] = {{"gui/draw-end.bmp", 0, {}},
                               {"gui/Axis-end.bmp", 1, {1, 2}},
                               {"gui/sov-end.bmp", 3, {8}},
                               {"gui/wa-end.bmp", 4, {10, 37}},
                               {"gui/uk-end.bmp", 7, {37, 10}}};
  for (const Victory& v : victories)
    Screen(out, v.file, "", {{90, 262, 844, 462, 1}, {166, 356, 688, 268, 3}}, 88, 1024, 768, [&v](cairo_t* cr) {
      FillRect(cr, 90, 60, 844, 190, PlayerColour(v.colour), 0.85);
      StrokeRect(cr, 90, 60, 844, 190, pal::kBrass, 2);
      const double fw = 150, fh = 90, gap = 40;
      double x = 512 - (v.flags.size() * fw + (v.flags.size() - 1.0) * gap) / 2;
      for (int n : v.flags) {
        DrawFlag(cr, n, x, 110, fw, fh);
        x += fw + gap;
      }
      if (v.flags.empty()) DrawIcon(cr, Icon::kHand, 462, 105, 100, 100, pal::kInk);
    });

  // the victory side pictures
  const int sides[3][2] = {{1, 2}, {4, 3}, {0, 0}};
  const char* names[3] = {"gui/axiswinpic.bmp", "gui/alliedwinpic.bmp", "gui/drawpic.bmp"};
  const char* titles[3] = {"Axis victory", "Allied victory", "A negotiated peace"};
  for (int k = 0; k < 3; ++k) {
    Canvas c(680, 260);
    cairo_t* cr = c.cr();
    Paper(cr, 0, 0, 680, 260, 0, 90 + k);
    Text(cr, 0, 10, 680, 50, Caps(titles[k]), Font(kTitleFont, 30), pal::kInk);
    if (k < 2) {
      for (int s = 0; s < 2; ++s) {
        FillRect(cr, 110 + s * 270, 80, 190, 150, PlayerColour(sides[k][s]));
        StrokeRect(cr, 110 + s * 270, 80, 190, 150, pal::kInk, 2);
        DrawFlag(cr, k == 0 ? (s ? 2 : 1) : (s ? 8 : 37), 150 + s * 270, 110, 110, 66);
      }
    } else {
      DrawIcon(cr, Icon::kHand, 290, 80, 100, 100, pal::kInk);
    }
    out.Bmp(names[k], c);
  }

  // pop-up panels
  {
    Canvas c(410, 235);
    cairo_t* cr = c.cr();
    Board(cr, 0, 0, 410, 235, 100);
    // light text on the value boxes
    Well(cr, 22, 24, 93, 54);
    Well(cr, 108, 90, 72, 62);
    Well(cr, 220, 26, 55, 50);
    Well(cr, 330, 100, 66, 40);
    Well(cr, 110, 162, 71, 62);
    Well(cr, 325, 162, 74, 62);
    out.Bmp("gui/addresearch.bmp", c);
  }
  {
    Canvas c(400, 290);
    cairo_t* cr = c.cr();
    Board(cr, 0, 0, 400, 290, 106);
    // The title between the giver's chip and the execute and cancel buttons.
    Text(cr, 100, 8, 220, 30, Caps("Lend-lease"), Font(kTitleFont, 18), pal::kBrassLight, kLeft);
    Well(cr, 12, 17, 80, 56);
    Well(cr, 12, 122, 80, 56);
    Well(cr, 308, 122, 80, 56);
    // white text on the amounts and banks
    Well(cr, 110, 150, 82, 40);
    Well(cr, 208, 150, 82, 40);
    Well(cr, 60, 245, 96, 36);
    Well(cr, 244, 245, 96, 36);
    Well(cr, 150, 46, 100, 36);
    out.Bmp("gui/lendleasepopup.bmp", c);
  }
  {
    Canvas c(640, 480);
    cairo_t* cr = c.cr();
    Board(cr, 0, 0, 640, 480, 112);
    Paper(cr, 40, 50, 540, 395, 0, 113);
    StrokeRect(cr, 46, 56, 528, 383, Hex(0x8C7F60));
    out.Tga("gui/events-popup.tga", c);
  }
  {
    Canvas c(680, 320);
    cairo_t* cr = c.cr();
    // black text: the question, YES and NO, the warning line
    Board(cr, 0, 0, 680, 320, 114);
    Paper(cr, 16, 16, 648, 288, 0, 115);
    // the answer boxes, centred on YES (280, 235) and NO (360, 235)
    StrokeRect(cr, 246, 219, 68, 32, Hex(0x8C7F60));
    StrokeRect(cr, 326, 219, 68, 32, Hex(0x8C7F60));
    out.Tga("gui/yes-no.tga", c);
  }
  {
    Canvas c(660, 500);
    Board(c.cr(), 0, 0, 660, 500, 116);
    Well(c.cr(), 8, 8, 644, 484);
    out.Bmp("gui/cinpopup.bmp", c);
  }
  {
    Canvas c(336, 176);  // the jump map (320 x 160) and 8 pixels each side
    cairo_t* cr = c.cr();
    Board(cr, 0, 0, 336, 176, 118, false);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, 8, 8, 320, 160);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    StrokeRect(cr, 3, 3, 330, 170, pal::kBrass);
    out.Tga("gui/jumpmap-frame.tga", c);
  }
  {
    Canvas c(1024, 50);
    Board(c.cr(), 0, 0, 1024, 50, 120, false);
    Text(c.cr(), 20, 0, 500, 50, Caps("Strategic map"), Font(kTitleFont, 20), pal::kBrassLight, kLeft, 1, true);
    out.Bmp("gui/StrategicMap_Top.bmp", c);
  }
  {
    Canvas c(1024, 206);
    cairo_t* cr = c.cr();
    Board(cr, 0, 0, 1024, 206, 122);
    Well(cr, 16, 10, 600, 170);
    Well(cr, 630, 10, 380, 170);
    out.Bmp("gui/StrategicMap_Bot.bmp", c);
  }
  {
    Canvas c(500, 200);
    cairo_t* cr = c.cr();
    RoundedRect(cr, 0, 0, 500, 200, 90);
    cairo_clip(cr);
    Board(cr, 0, 0, 500, 200, 124, false);
    cairo_reset_clip(cr);
    RoundedRect(cr, 3, 3, 494, 194, 88);
    SetColour(cr, pal::kBrass);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, 97, 97, 72, 0, 2 * M_PI);
    SetColour(cr, Hex(0x1B1C17));
    cairo_fill(cr);
    Well(cr, 176, 126, 254, 14);
    Well(cr, 180, 80, 220, 34);
    out.Tga("gui/replay.tga", c);
  }
  {
    Canvas c(400, 320);
    cairo_t* cr = c.cr();
    Board(cr, 0, 0, 400, 320, 126);
    // white text on the report
    Well(cr, 16, 2, 208, 30);
    Well(cr, 10, 112, 380, 200);
    FillRect(cr, 199.5, 116, 1, 190, pal::kBrass);
    out.Bmp("gui/combatpopup.bmp", c);
  }
  {
    // language buttons: the data set ships English; the other places show a plain flag and their number
    Canvas c(565, 416);
    cairo_t* cr = c.cr();
    auto button = [&](int language, const std::vector<Box>& frames) {
      for (size_t i = 0; i < frames.size(); ++i) {
        const Box& b = frames[i];
        const int s = int(i % 5);
        ButtonFace(cr, b.x, b.y, b.w, b.h, s);
        const double d = PressShift(s);
        DrawFlag(cr, language == 1 ? 37 : 22, b.x + 8 + d, b.y + 12 + d, 48, 34);
        Text(cr, b.x + 58 + d, b.y + d, 52, b.h, language == 1 ? "English" : std::to_string(language),
             Font(kLabelFont, 11), LabelColour(s), kLeft);
      }
    };
    button(1, RowFrames(113, 59, 5, 0, 0, 565));
    const auto middle = RowFrames(113, 59, 20, 0, 180, 565);
    for (int l = 2; l <= 5; ++l) button(l, std::vector<Box>(middle.begin() + (l - 2) * 5, middle.begin() + (l - 1) * 5));
    button(6, RowFrames(113, 59, 5, 0, 60, 565));
    out.Bmp("gui/langflagbuttons.bmp", c);
  }
  {
    Canvas c(285, 30);
    FillRect(c.cr(), 0, 0, 285, 30, Hex(0x101110), 0.85);
    FillRect(c.cr(), 0, 29, 285, 1, pal::kBrass);
    out.Tga("gui/blackbar.tga", c);
    // the game options' bar ends before the first column of value boxes
    Canvas l(310, 30);
    FillRect(l.cr(), 0, 0, 310, 30, Hex(0x101110), 0.85);
    FillRect(l.cr(), 0, 29, 310, 1, pal::kBrass);
    out.Tga("gui/blackbar-lg.tga", l);
  }
  // the chat window
  {
    Canvas c(500, 350);
    cairo_t* cr = c.cr();
    Board(cr, 0, 0, 500, 350, 130);
    Well(cr, 16, 40, 468, 250);
    Well(cr, 16, 300, 468, 30);
    out.Bmp("gui/chat window/chatwin_bg.bmp", c);
  }
  {
    Canvas c(1085, 121);
    cairo_t* cr = c.cr();
    const Icon icons[4] = {Icon::kMinus, Icon::kPlus, Icon::kPause, Icon::kPlay};
    for (int r = 0; r < 4; ++r) PaintFrames(cr, RowFrames(23, 23, 5, 0, 24 * r, 1085), IconButton(icons[r], 0.7));
    PaintFrames(cr, RowFrames(217, 25, 5, 0, 96, 1085), Label("", 12));
    out.Bmp("gui/chat window/chatwinbut.bmp", c);
  }
  {
    const char* pieces[8] = {"tl", "t", "tr", "r", "br", "b", "bl", "l"};
    for (int k = 0; k < 8; ++k) {
      Canvas c(16, 16);
      cairo_t* cr = c.cr();
      FillRect(cr, 0, 0, 16, 16, Hex(0xE8E8E8));  // tinted by the chat's opacity
      const std::string p = pieces[k];
      if (p.find('t') != std::string::npos) FillRect(cr, 0, 0, 16, 3, Hex(0xFFFFFF));
      if (p.find('b') != std::string::npos) FillRect(cr, 0, 13, 16, 3, Hex(0x909090));
      if (p.find('l') != std::string::npos) FillRect(cr, 0, 0, 3, 16, Hex(0xFFFFFF));
      if (p.find('r') != std::string::npos) FillRect(cr, 13, 0, 3, 16, Hex(0x909090));
      out.Tga("gui/chat window/chatwin_" + p + ".tga", c);
    }
  }
  {
    Canvas c(200, 20);
    Board(c.cr(), 0, 0, 200, 20, 132, false);
    Text(c.cr(), 6, 0, 190, 20, "Chat", Font(kLabelFont, 12), pal::kBrassLight, kLeft);
    out.Bmp("gui/chat window/chatwinhead.bmp", c);
    Canvas b(64, 4);
    FillRect(b.cr(), 0, 0, 64, 4, pal::kBoardDark);
    FillRect(b.cr(), 0, 1, 64, 1, pal::kBrass);
    out.Bmp("gui/chat window/chatwinbar.bmp", b);
  }
}

}  // namespace artgen
