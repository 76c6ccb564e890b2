// Checks of the art, fonts and sounds the build generated into its dat
// folder, read back with a small reader of the art description of our own:
// every picture the start-up loaders and the screens load exists, at a size
// that holds every frame they cut from it; texture ids do not collide;
// button faces are opaque wherever a click is tested.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <cstdio>
#include <sstream>
#include <tuple>

#include "engine/frame_layout.h"
#include "game/startup/art_layout.h"
#include "tests/tools/art/generated_picture.h"
#include "tools/mapgen/mapgen.h"

using mapgen::Image;

namespace {

// The folder path is a macro supplied by the build. kArt is built from kDat, so it has to stay
// below it: globals of one source file are initialised in the order they are written.
const std::string kDat = OSTRAVO_ART_DAT;
const std::string kArt = kDat + "/art/";

// Empty fields in the middle are kept, but getline yields nothing after a final separator: "a,,b"
// gives three fields, "a,b," gives two and an empty line gives none.
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::string f;
  std::istringstream in(line);
  while (std::getline(in, f, sep)) out.push_back(f);
  return out;
}

// A file that cannot be read is recorded as a failure without stopping, because the ASSERT macros
// cannot be used in a function that returns a value. The caller then goes on with whatever text
// was read.
std::vector<std::string> Lines(const std::string& path) {
  std::string text;
  EXPECT_TRUE(mapgen::ReadTextFile(path, text)) << path;
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // With Windows line ends the carriage return would otherwise stay on the last field and spoil
    // comparisons and file names.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

using generated_picture::Picture;

bool Load(const std::string& name, Picture& pic) { return generated_picture::LoadPicture(kArt + name, pic); }

struct Rect {
  int x, y, w, h;
};

// The frame cuts of the engine: row by row (a frame that would end past the
// limit starts the next row at restart x) or column by column.
struct Cut {
  // Frames are numbered on from here in cutting order, so frame i of the cut has the texture id
  // firstId + i.
  uint32_t firstId;
  int count, w, h, x, y;
  char mode = 'r';  // 'r' rows, 'c' columns, 'g' grid of `wrap` columns
  int wrap = 0;     // row limit (0 = picture width), column height, or grid columns
  // Rows and columns use the same gap in both directions; a grid ignores it.
  int gap = 0;
  bool clicked = false;  // a button: opaque over the whole frame
};

// Turns a cut into pixel boxes. Grids are computed here and need a wrap above zero, since it is
// the divisor; rows and columns go through the shared frame_layout functions. Only rows fall back
// to the picture's width when wrap is 0, so a column cut must give its own limit.
std::vector<Rect> Frames(const Cut& c, int pictureW) {
  std::vector<Rect> r;
  if (c.mode == 'g') {
    // For the flags, 54 frames of 60 x 35 in 9 columns, frame 10 lands in column 1 of row 1, at
    // (60, 35). Six such rows fill the sheet's 540 x 210 exactly.
    for (int i = 0; i < c.count; ++i)
      r.push_back({c.x + (i % c.wrap) * c.w, c.y + (i / c.wrap) * c.h, c.w, c.h});
    return r;
  }
  // A row restarts at x 0; a column restarts where the first one did.
  const auto boxes = c.mode == 'r'
                         ? frame_layout::RowFrameBoxes(c.w, c.h, c.count, c.x, c.y, c.wrap ? c.wrap : pictureW,
                                                       c.gap, c.gap, 0)
                         : frame_layout::ColumnFrameBoxes(c.w, c.h, c.count, c.x, c.y, c.wrap, c.gap, c.gap, c.y);
  for (const auto& b : boxes) r.push_back({b.x, b.y, b.w, b.h});
  return r;
}

// One picture file with its expected size and cuts. A sheet without cuts is checked only for
// existing, for its size and for its texture id.
struct Sheet {
  // Only the pointer is kept, so the text must outlive the sheet: a literal, or the lasting list
  // of names in Inventory.
  const char* file;
  uint32_t id;  // 0 = loaded without a texture id
  int w, h;     // the size the screens place it at (0 = any)
  std::vector<Cut> cuts;
};

// Shorthand for a cut of button frames, which the picture test scans texel by texel for
// transparency.
Cut B(uint32_t id, int count, int w, int h, int x, int y, char mode = 'r', int wrap = 0, int gap = 0) {
  return Cut{id, count, w, h, x, y, mode, wrap, gap, true};
}
// Shorthand for a cut of plain frames, which must fit in the picture but may have transparent
// texels.
Cut F(uint32_t id, int count, int w, int h, int x, int y, char mode = 'r', int wrap = 0, int gap = 0) {
  return Cut{id, count, w, h, x, y, mode, wrap, gap, false};
}

// The order matters, because Inventory numbers the chips by their position from 35001 on:
// "German-Russia.tga" at index 6 gets id 35007.
const char* kChips[22] = {"German Chip.tga",    "Japan Chip.tga",     "Russia Chip.tga",   "Allied Chip.tga",
                          "Chinese Chip.tga",   "Neutral Chip.tga",   "German-Russia.tga", "German-Allied.tga",
                          "German-china.tga",   "German-Neutral.tga", "Japan-Russia.tga",  "Japan-Allied.tga",
                          "Japan-China.tga",    "Japan-Neutral.tga",  "Russia-Neutral.tga", "Allied-Neutral.tga",
                          "China-Neutral.tga",  "engl chip.tga",      "german-engl.tga",   "japan-engl.tga",
                          "engl-neutral.tga",   "allied-russia.tga"};

// Every picture the start-up loaders and the screens load, with the frames
// they cut and the size the screens place them at.
std::vector<Sheet> Inventory() {
  // Each row gives file, id, width, height and cuts. In the first interface sheet, 20 frames of 37
  // x 50 start at (105, 50) in a picture 300 high: five fit below one another, so they take four
  // columns and end at x 253, just before the next cut at 256.
  std::vector<Sheet> s = {
      {"splashscreen.bmp", 0, 1024, 768, {}},
      {"frame.bmp", 41100, 0, 0, {}},
      {"frpricon.tga", 46000, 0, 0, {}},
      {"popup_bg.bmp", 41000, 32, 32, {}},
      {"popup_tl.tga", 41000, 10, 10, {}}, {"popup_t.tga", 41000, 32, 10, {}}, {"popup_tr.tga", 41000, 10, 10, {}},
      {"popup_r.tga", 41000, 10, 32, {}}, {"popup_br.tga", 41000, 10, 10, {}}, {"popup_b.tga", 41000, 32, 10, {}},
      {"popup_bl.tga", 41000, 10, 10, {}}, {"popup_l.tga", 41000, 10, 32, {}},
      // the built-in start-up list
      {"gui/prodscreen.bmp", 30000, 1024, 768, {}},
      {"gui/arrowv.bmp", 30100, 0, 0, {B(30101, 2, 27, 15, 0, 0)}},
      {"gui/exit.bmp", 30200, 0, 0, {B(30201, 5, 19, 18, 0, 0)}},
      {"gui/flagbut.bmp", 31000, 0, 0, {B(31000, 250, 48, 35, 0, 0)}},
      {"gui/unitprod.bmp", 32000, 0, 0, {B(32001, 5, 60, 50, 0, 0)}},
      // interface art
      {"gui/topgui-but.bmp", 39000, 1024, 300,
       {B(39010, 20, 37, 50, 105, 50, 'c', 300), B(39030, 20, 37, 50, 256, 50, 'c', 300),
        B(39050, 15, 37, 50, 407, 50, 'c', 300), B(39065, 20, 37, 50, 521, 50, 'c', 300),
        B(39085, 20, 37, 50, 672, 50, 'c', 300), B(39105, 20, 37, 50, 823, 50, 'c', 300),
        B(39125, 5, 49, 50, 974, 50, 'c', 300)}},
      {"gui/AttackSelecGUI.bmp", 45000, 0, 0, {}},
      {"gui/attackselec-but.bmp", 45001, 0, 0,
       {B(45010, 5, 44, 37, 0, 0), B(45015, 5, 44, 37, 0, 38), B(45020, 5, 44, 37, 0, 76), B(45025, 5, 44, 37, 0, 114),
        B(45030, 5, 44, 37, 0, 152), B(45035, 5, 44, 37, 0, 190)}},
      {"gui/flags.tga", 55000, 540, 210, {F(55001, 54, 60, 35, 0, 0, 'g', 9)}},
      {"gui/popupicons.tga", 52000, 0, 0, {F(52000, 60, 20, 20, 0, 0)}},
      {"gui/firedsupico.tga", 52100, 0, 0, {}},
      {"gui/scrollerbar.bmp", 58000, kScrollBarPart, 4 * kScrollBarPart,
       {B(58001, 4, kScrollBarPart, kScrollBarPart, 0, 0, 'c', 4 * kScrollBarPart)}},
      {"gui/scrollerbar_sm.bmp", 58010, kSmallScrollBarPart, 4 * kSmallScrollBarPart,
       {B(58011, 4, kSmallScrollBarPart, kSmallScrollBarPart, 0, 0, 'c', 4 * kSmallScrollBarPart)}},
      {"gui/beaker.tga", 59030, 0, 0, {F(59031, 6, 32, 32, 0, 0), F(59037, 6, 32, 32, 0, 64)}},
      {"gui/regioninfo_but.bmp", 56000, 512, 0,
       {B(56010, 30, 61, 63, 0, 0), B(56040, 5, 58, 50, 0, 252), B(56045, 5, 206, 50, 290, 252),
        B(56050, 5, 80, 50, 414, 352), B(56055, 5, 66, 50, 324, 402), B(56060, 5, 65, 50, 201, 452),
        B(56065, 5, 69, 50, 65, 502), B(56070, 5, 65, 50, 410, 502), B(56075, 5, 69, 50, 260, 552),
        B(56080, 5, 68, 50, 138, 602), B(56085, 15, 67, 50, 0, 652, 'g', 7), B(56100, 5, 61, 62, 0, 802)}},
      {"gui/exitbuttons.bmp", 67000, 0, 0,
       {B(67010, 5, 50, 50, 0, 0), B(67015, 5, 50, 50, 0, 51), B(67020, 5, 29, 30, 0, 102), B(67025, 5, 29, 30, 0, 133),
        B(67030, 5, 29, 30, 0, 164), B(67035, 5, 29, 30, 0, 195), B(67040, 5, 29, 30, 0, 226)}},
      {"gui/inputbox.bmp", 68000, 0, 0, {}},
      {"map/rough 1024x1024.tga", 73000, 1024, 1024, {}},
      {"gui/nukeicon.tga", 75000, 0, 0, {}},
      {"combat/axistorp.tga", 77500, 0, 0, {}},
      {"combat/bomb.tga", 77501, 0, 0, {}},
      {"combat/tracer.tga", 77502, 0, 0, {}},
      {"gui/mousecircles.bmp", 80000, 0, 0, {}},
      {"gui/addresearch_icons.tga", 81000, 0, 0, {F(81001, 8, 163, 63, 0, 0)}},
      {"map/sp icons occupation.tga", 100000, 0, 0, {F(100010, 10, 26, 26, 1, 1), F(100020, 10, 26, 26, 1, 28)}},
      {"map/sp icons planes in range.tga", 100001, 0, 0, {F(100030, 10, 55, 45, 0, 5), F(100040, 10, 55, 45, 0, 60)}},
      // chip loader icons
      {"map/port_base.tga", 33000, 24, 24, {}}, {"map/port_fortified_base.tga", 33001, 24, 24, {}},
      {"map/port_empty.tga", 33002, 24, 24, {}}, {"map/port_carrier.tga", 33003, 24, 24, {}},
      {"map/port_heavy.tga", 33004, 24, 24, {}}, {"map/port_light.tga", 33005, 24, 24, {}},
      {"map/port_sub.tga", 33006, 24, 24, {}}, {"map/port_transport.tga", 33007, 24, 24, {}},
      {"map/partisan_low.tga", 63000, 24, 24, {}}, {"map/partisan_medium.tga", 63001, 24, 24, {}},
      {"map/partisan_high.tga", 63002, 24, 24, {}}, {"map/political_ok.tga", 63003, 24, 24, {}},
      {"map/political_warning.tga", 63004, 24, 24, {}}, {"gui/warold.tga", 63005, 0, 0, {}},
      {"gui/flagbut-frame.bmp", 72000, 54, 41, {}}, {"gui/unitchar_butframe.bmp", 72001, 87, 50, {}},
      // screen art
      {"gui/currentphase.bmp", 40000, 0, 0, {F(40010, 10, 46, 21, 0, 0)}},
      {"gui/currentplayer.bmp", 40001, 0, 0, {F(40020, 6, 46, 45, 0, 0)}},
      {"gui/movemode.bmp", 42000, 0, 0, {}},
      {"gui/kamimode.bmp", 42001, 0, 0, {}},
      {"gui/movemode-but.bmp", 42002, 0, 0, {B(42010, 20, 44, 37, 0, 0), B(42030, 10, 44, 44, 0, 152)}},
      {"gui/regioninfo.bmp", 0, 1024, 768, {}},
      {"gui/prodscreenbutton.bmp", 62000, 0, 0,
       {B(62010, 10, 50, 50, 0, 0, 'r', 250), B(62020, 5, 23, 20, 0, 100), B(62025, 5, 23, 20, 0, 120),
        B(62030, 5, 58, 40, 0, 140)}},
      {"gui/prodchip.bmp", 62100, 58, 46, {}},
      {"gui/researchinfo.bmp", 59000, 1024, 768, {}},
      {"gui/addresearch.bmp", 59001, 0, 0, {}},
      {"gui/addresearch_but.bmp", 59002, 0, 0, {B(59003, 5, 23, 23, 0, 0), B(59008, 5, 23, 23, 0, 24)}},
      {"gui/addresearch_chars.bmp", 59020, 0, 0, {F(59021, 8, 163, 63, 0, 0, 'g', 2)}},
      {"gui/columnbuttons.tga", 59050, 0, 0, {B(59051, 6, 89, 42, 0, 0, 'g', 2)}},
      {"gui/addresearch_extbut.bmp", 59100, 0, 0, {B(59101, 5, 25, 25, 0, 0)}},
      {"gui/techevent_but.bmp", 86020, 0, 0, {B(86021, 5, 48, 46, 0, 0), B(86026, 5, 48, 46, 0, 47)}},
      {"gui/repinfra.bmp", 54000, 1024, 768, {}},
      {"gui/repairbut.tga", 54002, 0, 0, {B(54003, 6, 70, 41, 0, 0, 'g', 3)}},
      {"gui/repinfra_but.bmp", 54100, 0, 0,
       {B(54101, 5, 278, 53, 0, 0, 'c', 265), B(54106, 12, 77, 53, 0, 265, 'g', 6), B(54118, 5, 84, 53, 0, 371)}},
      {"gui/prodsummary.bmp", 71000, 1024, 768, {}},
      {"gui/prodsummary-but.bmp", 71001, 512, 0,
       {B(71010, 5, 54, 49, 0, 0, 'r', 512, 1), B(71015, 5, 23, 20, 275, 0), B(71020, 5, 23, 20, 275, 20),
        B(71025, 5, 246, 49, 0, 50, 'r', 512, 1), B(71030, 5, 80, 49, 0, 200, 'r', 512, 1),
        B(71035, 5, 76, 49, 0, 250, 'r', 512, 1)}},
      {"gui/milforce.bmp", 47000, 1024, 768, {}},
      {"gui/milforce2.bmp", 47000, 1024, 768, {}},
      {"gui/sigintscreen.bmp", 47000, 1024, 768, {}},
      {"gui/milforce-but.bmp", 47001, 0, 0,
       {B(47010, 5, 48, 46, 0, 0, 'r', 0, 1), B(47015, 5, 48, 46, 0, 47, 'r', 0, 1), B(47020, 5, 48, 46, 0, 94, 'r', 0, 1)}},
      {"gui/unitchar.bmp", 48000, 1024, 768, {}},
      {"gui/unitchar_but.bmp", 48001, 0, 0, {B(48002, 5, 81, 44, 0, 0, 'r', 0, 1)}},
      {"gui/lendleasepopup.bmp", 74000, 400, 290, {}},
      {"gui/jumpmap-frame.tga", 0, 0, 0, {}},
      {"gui/strategicmap_mid.bmp", 49001, 1024, 512, {}},
      {"gui/StrategicMap_Top.bmp", 53000, 1024, 50, {}},
      {"gui/StrategicMap_Bot.bmp", 53001, 1024, 206, {}},
      {"gui/Stratpointicon.tga", 53002, 0, 0, {}},
      {"gui/factoryicon.tga", 53003, 0, 0, {}},
      {"gui/StrategicMapButton.bmp", 53002, 0, 0, {B(53010, 35, 50, 50, 0, 0, 'g', 5), F(53100, 6, 70, 50, 250, 0, 'c', 350)}},
      {"gui/replay.tga", 50000, 500, 200, {}},
      // The replay's controls are round buttons on a ring, closer together
      // than their cells: each cell is clear outside its disc, so that a click
      // reaches the button drawn there (see the test of their discs below).
      {"gui/replay-but.tga", 50001, 0, 0, {B(50010, 36, 44, 30, 0, 0, 'r', 435), F(50046, 6, 44, 30, 0, 120, 'r', 435), F(50100, 50, 50, 50, 0, 135, 'c', 395)}},
      {"gui/replay-slider.tga", 50100, 0, 0, {}},
      {"gui/battleinfo.bmp", 60000, 1024, 768, {}},
      {"gui/dice.tga", 60010, 0, 0, {F(60011, 6, 64, 64, 0, 0, 'g', 3)}},
      {"gui/attacktype.bmp", 60020, 0, 0, {F(60021, 6, 50, 30, 0, 0, 'g', 2)}},
      {"gui/attacktype2.bmp", 60050, 0, 0, {F(60051, 6, 50, 30, 0, 0, 'g', 2)}},
      {"gui/hit.tga", 60030, 0, 0, {}},
      {"gui/id-plate.bmp", 60040, 0, 0, {}},
      {"gui/attackvalue.bmp", 60041, 0, 0, {}},
      {"gui/defensevalue.bmp", 60042, 0, 0, {}},
      {"gui/supHit.bmp", 60060, 0, 0, {}},
      {"gui/combatpopup.bmp", 70000, 400, 320, {}},
      {"gui/events-popup.tga", 0, 0, 0, {}},
      {"gui/yes-no.tga", 0, 680, 320, {}},
      {"gui/cinpopup.bmp", 0, 0, 0, {}},
      {"gui/polstatus.bmp", 57000, 1024, 768, {}},
      {"gui/polstat_but.bmp", 57001, 512, 0,
       {B(57010, 5, 132, 49, 0, 0), B(57015, 25, 66, 49, 182, 100), B(57040, 5, 103, 50, 0, 300),
        B(57045, 5, 66, 49, 0, 402), B(57050, 5, 48, 49, 0, 452), B(57055, 5, 28, 28, 245, 452)}},
      {"gui/neutral.tga", 57300, 0, 0, {}}, {"gui/axis.tga", 57301, 0, 0, {}}, {"gui/allies.tga", 57302, 0, 0, {}},
      {"gui/dash.tga", 57303, 30, 30, {}}, {"gui/war.tga", 57304, 30, 30, {}}, {"gui/poswar.tga", 57305, 30, 30, {}},
      {"gui/leangauge.tga", 57307, 0, 0, {}},
      {"gui/arrowindicators.tga", 57308, 0, 0,
       {F(57309, 1, 22, 27, 3, 2), F(57310, 1, 11, 12, 42, 10), F(57311, 1, 13, 11, 74, 10)}},
      {"gui/polevent_but.bmp", 86000, 0, 0, {B(86001, 5, 48, 46, 0, 0), B(86006, 5, 48, 46, 0, 47)}},
      {"gui/politicalevents.bmp", 86100, 1024, 768, {}},
      {"gui/mainmenu.bmp", 61000, 1024, 768, {}},
      
      {"gui/humop.tga", 61100, 0, 0, {}}, {"gui/compop.tga", 61101, 0, 0, {}},
      {"gui/humop-ge.tga", 61110, 0, 0, {}}, {"gui/humop-jp.tga", 61111, 0, 0, {}},
      {"gui/humop-su.tga", 61112, 0, 0, {}}, {"gui/humop-us.tga", 61113, 0, 0, {}}, {"gui/humop-ch.tga", 61114, 0, 0, {}},
      {"gui/savemenu.bmp", 65000, 1024, 768, {}},
      {"gui/loadmenu.bmp", 65001, 1024, 768, {}},
      
      {"gui/preferencesmenu.bmp", 64000, 1024, 768, {}},
      
      {"gui/blackbar.tga", 64002, 0, 0, {}},
      {"gui/gameoptionsmenu.bmp", 66000, 1024, 768, {}},
      {"gui/blackbar-lg.tga", 66001, 0, 0, {}},
      
      {"gui/creditscreen.bmp", 79000, 1024, 768, {}},
      {"gui/langchoicemenu.bmp", 82000, 1024, 768, {}},
      {"gui/langflagbuttons.bmp", 82001, 0, 0,
       {B(82010, 5, 113, 59, 0, 0), B(82015, 20, 113, 59, 0, 180), B(82035, 5, 113, 59, 0, 60)}},
      {"gui/draw-end.bmp", 0, 1024, 768, {}}, {"gui/Axis-end.bmp", 0, 1024, 768, {}},
      {"gui/sov-end.bmp", 0, 1024, 768, {}}, {"gui/wa-end.bmp", 0, 1024, 768, {}}, {"gui/uk-end.bmp", 0, 1024, 768, {}},
      {"gui/axiswinpic.bmp", 0, 0, 0, {}}, {"gui/alliedwinpic.bmp", 0, 0, 0, {}}, {"gui/drawpic.bmp", 0, 0, 0, {}},
      {"gui/tcpipsetup.bmp", 83000, 1024, 768, {}},
      {"gui/chat window/chatwin_bg.bmp", 84000, 500, 350, {}},
      {"gui/chat window/chatwinbut.bmp", 84001, 0, 0,
       {B(84010, 5, 23, 23, 0, 0), B(84015, 5, 23, 23, 0, 24), B(84020, 5, 23, 23, 0, 48), B(84025, 5, 23, 23, 0, 72),
        B(84030, 5, 217, 25, 0, 96)}},
      {"gui/chat window/chatwinhead.bmp", 84100, 0, 0, {}},
      {"gui/chat window/chatwinbar.bmp", 84101, 0, 0, {}},
      {"combat/seacombat.bmp", 78001, 1024, 768, {}}, {"combat/landcombatnormal.bmp", 78002, 1024, 768, {}},
      {"combat/landcombatsnow.bmp", 78004, 1024, 768, {}}, {"combat/landcombatrough.bmp", 78005, 1024, 768, {}},
      {"combat/landcombatshore.bmp", 78007, 1024, 768, {}}, {"combat/combatchip.bmp", 0, 0, 0, {}},
  };
  // The order fixes the ids given below, from 84050 for "tl" to 84057 for "l".
  const char* chatPieces[8] = {"tl", "t", "tr", "r", "br", "b", "bl", "l"};
  // names made here live as long as the program
  static std::vector<std::string>* names = new std::vector<std::string>;
  // Two tests call Inventory, so the list is filled on the first call only. It must also be
  // complete before the sheets below take c_str() pointers from it, since a growing vector may
  // move its strings and leave those pointers dangling.
  if (names->empty()) {
    for (const char* piece : chatPieces) names->push_back(std::string("gui/chat window/chatwin_") + piece + ".tga");
    for (uint32_t k = 0; k < 64; ++k) {
      char name[64];
      // The first 32 names run from movearrow0001.tga to movearrow0032.tga, and the next 32 have
      // an x before the digits, from movearrowx0001.tga to movearrowx0032.tga.
      std::snprintf(name, sizeof name, "gui/topdown/movearrow%s%4.4u.tga", k < 32 ? "" : "x", k % 32 + 1);
      names->push_back(name);
    }
  }
  for (uint32_t k = 0; k < 8; ++k) s.push_back({(*names)[k].c_str(), 84050 + k, 16, 16, {}});
  // The eight chat window pieces come first in the list, hence the offset of 8. The arrows take
  // the ids 69001 to 69064.
  for (uint32_t k = 0; k < 64; ++k) s.push_back({(*names)[8 + k].c_str(), 69001 + k, 24, 24, {}});
  for (uint32_t k = 0; k < 22; ++k) s.push_back({kChips[k], 35001 + k, 74, 50, {}});
  // the sheets of our own layout, cut from the shared tables: the sets of
  // five states are buttons, the single pictures and boxes are not
  auto layout = [](const char* file, uint32_t id, int w, int h, const ArtFrameSet* sets, size_t n) {
    Sheet sheet{file, id, w, h, {}};
    for (size_t k = 0; k < n; ++k) {
      const ArtFrameSet& set = sets[k];
      // The number of frames decides what counts as a button. The sets starting at 61055 and 66040
      // are excepted by id, so they are not held to the opaque check even with five frames.
      const bool button = set.count == 5 && set.firstId != 61055 && set.firstId != 66040;
      // Mode 'r' with a wrap of 0 takes the picture's own width as the row limit, so a sheet of
      // the wrong width would also move its frames.
      sheet.cuts.push_back(Cut{set.firstId, set.count, set.width, set.height, set.x, set.y, 'r', 0, 0, button});
    }
    return sheet;
  };
  // Sheet size and frame positions both come from the shared layout constants, so a change there
  // reaches these checks with no number to edit here.
  s.push_back(layout("gui/mainmenu_but.bmp", 61001, kMainMenuButtonSheetWidth, kMainMenuButtonSheetHeight,
                     kMainMenuButtonSets, std::size(kMainMenuButtonSets)));
  s.push_back(layout("gui/loadsave-buttons.bmp", 65002, kLoadSaveButtonSheetWidth, kLoadSaveButtonSheetHeight,
                     kLoadSaveButtonSets, std::size(kLoadSaveButtonSets)));
  s.push_back(layout("gui/prefmenubutton.bmp", 64001, kPreferenceButtonSheetWidth, kPreferenceButtonSheetHeight,
                     kPreferenceButtonSets, std::size(kPreferenceButtonSets)));
  s.push_back(layout("gui/gameopt-buttons.bmp", 66002, kGameOptionButtonSheetWidth, kGameOptionButtonSheetHeight,
                     kGameOptionButtonSets, std::size(kGameOptionButtonSets)));
  // Adds the shared region info parts to a sheet already listed above. The match is by file name,
  // so renaming that entry would silently drop these frames from the checks. The name is made a
  // std::string because comparing two char pointers would compare addresses.
  for (Sheet& sheet : s)
    if (std::string(sheet.file) == "gui/regioninfo_but.bmp")
      sheet.cuts.push_back(Cut{kRegionInfoParts.firstId, kRegionInfoParts.count, kRegionInfoParts.width,
                               kRegionInfoParts.height, kRegionInfoParts.x, kRegionInfoParts.y, 'r', 0, 0, true});
  return s;
}

TEST(GeneratedArt, EveryPictureExistsAndHoldsItsFrames) {
  for (const Sheet& sheet : Inventory()) {
    SCOPED_TRACE(sheet.file);
    Picture pic;
    // A picture that does not load ends the whole test, so the sheets after it are not looked at
    // in that run. Wrong sizes are only noted and the loop goes on.
    ASSERT_TRUE(Load(sheet.file, pic)) << "missing or unreadable";
    if (sheet.w) {
      EXPECT_EQ(pic.image.width, sheet.w);
    }
    if (sheet.h) {
      EXPECT_EQ(pic.image.height, sheet.h);
    }
    for (const Cut& cut : sheet.cuts) {
      const std::vector<Rect> frames = Frames(cut, pic.image.width);
      ASSERT_EQ(int(frames.size()), cut.count);
      for (size_t i = 0; i < frames.size(); ++i) {
        const Rect& f = frames[i];
        // This has to be an ASSERT: the scan below reads each texel of the frame, and a frame
        // reaching over the edge would make it read outside the picture.
        ASSERT_TRUE(f.x >= 0 && f.y >= 0 && f.x + f.w <= pic.image.width && f.y + f.h <= pic.image.height)
            << "frame " << cut.firstId + i << " at " << f.x << "," << f.y << " " << f.w << "x" << f.h << " outside "
            << pic.image.width << "x" << pic.image.height;
        if (!cut.clicked) continue;
        // a button face is opaque wherever the click test reads its alpha
        int clear = 0;
        // Transparent texels are counted rather than reported one by one, so a bad frame gives a
        // single message that also tells how much of it is clear.
        for (int y = f.y; y < f.y + f.h; ++y)
          for (int x = f.x; x < f.x + f.w; ++x) clear += !pic.Opaque(x, y);
        EXPECT_EQ(clear, 0) << "frame " << cut.firstId + i << " has " << clear << " transparent texels";
      }
    }
  }
}

// The replay's round controls: opaque within their disc, clear in the cell's
// corners, where the neighbouring button on the ring lies.
TEST(GeneratedArt, TheReplayControlsAreDiscsThatLeaveTheirCornersClear) {
  Picture pic;
  ASSERT_TRUE(Load("gui/replay-but.tga", pic));
  // The cut repeats the one listed for this sheet in Inventory, and the two must be changed
  // together. Only the positions are used here, not the ids.
  for (const Rect& f : Frames(F(50100, 50, 50, 50, 0, 135, 'c', 395), pic.image.width)) {
    const int cx = f.x + 25, cy = f.y + 25;
    int solid = 0, cornersClear = 0;
    // Offsets from -9 to 9 cover a square of 19 x 19 texels around the centre, 361 in all. Its
    // corners lie about 12.7 texels out, so a disc has to reach at least that far.
    for (int y = -9; y <= 9; ++y)
      for (int x = -9; x <= 9; ++x) solid += pic.Opaque(cx + x, cy + y);
    // The probes sit at (4, 4), (44, 4), (4, 44) and (44, 44) in the cell. The nearest to the
    // centre is about 26.9 texels away, so a disc that just touches the cell's edges, with a
    // radius of 25, still leaves them clear.
    for (int k = 0; k < 4; ++k) cornersClear += !pic.Opaque(f.x + (k % 2) * 40 + 4, f.y + (k / 2) * 40 + 4);
    EXPECT_EQ(solid, 19 * 19) << "frame at " << f.x << "," << f.y;
    EXPECT_EQ(cornersClear, 4) << "frame at " << f.x << "," << f.y;
  }
}

// One colour per side: the Western Allies' chip of either picture set, and
// their button of either set on the political status screen (the plate in
// the middle of its first frame), are the same green.
TEST(GeneratedArt, TheWesternAlliesHaveOneColourInEitherPictureSet) {
  // Takes the first three bytes of a pixel and leaves out the fourth, so a difference in alpha
  // alone does not count. The conversion to int makes a failure print numbers instead of
  // characters.
  const auto rgb = [](const Picture& pic, int x, int y) {
    const uint8_t* p = pic.image.Pixel(x, y);
    return std::make_tuple(int(p[0]), int(p[1]), int(p[2]));
  };
  Picture allied, other;
  ASSERT_TRUE(Load("Allied Chip.tga", allied));
  ASSERT_TRUE(Load("engl chip.tga", other));
  // The centre is taken from the first chip and used for both, which relies on the two having the
  // same size; the inventory expects 74 x 50 of each.
  const int cx = allied.image.width / 2, cy = allied.image.height / 2;
  EXPECT_EQ(rgb(allied, cx, cy), rgb(other, cx, cy)) << "the chips";
  Picture sheet;
  ASSERT_TRUE(Load("gui/polstat_but.bmp", sheet));
  // The sides' buttons: 66 x 49 frames from (182, 100), five per side
  // (Germany, Japan, Soviet Union, China, Western Allies); the other set's
  // Western Allies button at (0, 402).
  const auto plate = [&](int x, int y) { return rgb(sheet, x + 33, y + 24); };
  // The positions are computed because the rows do not line up. Five frames fit from x 182 to the
  // limit of 512, then the rows restart at x 0 with seven frames each. So frame 5, Japan's first,
  // is at (0, 149), and frame 20, the Western Allies' first, is at (66, 247).
  const std::vector<Rect> sides = Frames(F(0, 25, 66, 49, 182, 100, 'r', 512), sheet.image.width);
  // Guards the fixed indexes 5 and 20 used below.
  ASSERT_EQ(sides.size(), 25u);
  EXPECT_EQ(plate(sides[20].x, sides[20].y), plate(0, 402)) << "the political status buttons";
  // Without a side that must differ, a sheet painted in one single colour would pass the
  // comparison above.
  EXPECT_NE(plate(sides[20].x, sides[20].y), plate(sides[5].x, sides[5].y)) << "and not Japan's";
}

// The art description as the game reads it: comma fields, keyword first.
struct ArtFile {
  std::vector<std::vector<std::string>> lines;
  // Returns copies of the lines whose first field equals the keyword exactly, in file order. The
  // keyword stays at index 0, so the values start at f[1].
  std::vector<std::vector<std::string>> Keyword(const std::string& k) const {
    std::vector<std::vector<std::string>> r;
    for (const auto& f : lines)
      if (!f.empty() && f[0] == k) r.push_back(f);
    return r;
  }
};

// Reads a description file into field lists and puts the lines of an included file in the place of
// its INCLUDE line. Includes are followed up to four levels below the first file, so a file that
// includes itself still comes to an end; at the limit the INCLUDE line is kept as an ordinary
// line.
ArtFile ReadArt(const std::string& name, int depth = 0) {
  ArtFile art;
  for (const std::string& line : Lines(kDat + "/" + name)) {
    std::vector<std::string> f = Split(line, ',');
    // Blank lines give no fields at all, and the f[0] below needs one.
    if (f.empty()) continue;
    if (f[0] == "INCLUDE" && f.size() > 1 && depth < 4) {
      ArtFile inner = ReadArt(f[1], depth + 1);
      art.lines.insert(art.lines.end(), inner.lines.begin(), inner.lines.end());
      continue;
    }
    art.lines.push_back(f);
  }
  return art;
}

// The game's art description (with the map's lines it includes), read once.
const ArtFile& GameArt() {
  // The static is filled on the first call, so a failure to read the files is reported only in the
  // test that happens to ask first.
  static const ArtFile art = ReadArt("ostravoart.txt");
  return art;
}

TEST(GeneratedArt, ArtDescriptionNamesUnitPicturesForEveryPlayerTypeAndState) {
  const ArtFile& art = GameArt();
  ASSERT_EQ(art.Keyword("MAP_ZOOM").size(), 1u);
  EXPECT_EQ(art.Keyword("PLAYER_COLOR").size(), 14u);
  EXPECT_GT(art.Keyword("map_region").size(), 100u) << "the map generator's lines are included";
  // [player][type][state] served by a picture that serves every nation
  std::set<std::tuple<int, int, int>> generic;
  std::set<std::tuple<int, int, int>> forNation;  // WA nations 10 and 37: (nation, type, state)
  // Shared by both keywords, so a map icon and a pop-up picture may not have the same id either.
  std::set<int> ids;
  for (const char* keyword : {"ICON_ART", "POPUP_UNIT_ART"}) {
    const bool icon = std::string(keyword) == "ICON_ART";
    for (const auto& f : art.Keyword(keyword)) {
      SCOPED_TRACE(f[1]);
      ASSERT_GE(f.size(), 7u);
      const int state = std::stoi(f[2]), nations = std::stoi(f[3]), id = std::stoi(f[4]), type = std::stoi(f[5]);
      // The two keywords place their lists differently: nations start at field 8 for ICON_ART and
      // at 6 for POPUP_UNIT_ART. An icon line with two nations and three further values has the
      // nations in fields 8 and 9, the values in 10 to 12 and its players from 13 to the end of
      // the line.
      size_t at = icon ? 8 : 6;
      const int values = icon ? std::stoi(f[7]) : 0;
      std::vector<int> nationList;
      for (int k = 0; k < nations; ++k) nationList.push_back(std::stoi(f[at++]));
      // The icon's further values are stepped over unread; only their number matters, to find the
      // first player.
      at += size_t(values);
      ASSERT_LT(at, f.size()) << "no player";
      EXPECT_TRUE(ids.insert(id).second) << "picture id " << id << " used twice";
      Picture pic;
      ASSERT_TRUE(Load(f[1], pic));
      if (state == 2 || state == 3) {
        EXPECT_EQ(pic.image.width, 74);
        EXPECT_EQ(pic.image.height, 50);
      }
      // opaque over the unit: the middle column has ink from near the top to near the bottom
      int first = -1, last = -1;
      for (int y = 0; y < pic.image.height; ++y)
        if (pic.Opaque(pic.image.width / 2, y)) {
          if (first < 0) first = y;
          last = y;
        }
      // The ink may start in one of the top three rows. A column without ink leaves first at -1
      // and passes here, but last is then -1 too and fails the next check.
      EXPECT_LE(first, 2);
      EXPECT_GE(last, pic.image.height - 3);
      for (; at < f.size(); ++at) {
        const int player = std::stoi(f[at]);
        // A line without nations serves its players in general. One with nations is recorded by
        // nation instead, so it cannot hide a missing general picture of the same player.
        if (nationList.empty())
          generic.insert({player, type, state});
        else
          for (int n : nationList) forNation.insert({n, type, state});
      }
    }
  }
  // States 0 and 2 are required for each of the 21 types, while states 1 and 3 are asked only of
  // type 15 in the next loop.
  for (int p = 1; p <= 6; ++p)
    for (int t = 1; t <= 21; ++t)
      for (int s : {0, 2}) EXPECT_TRUE(generic.count({p, t, s})) << "player " << p << " type " << t << " state " << s;
  for (int p = 1; p <= 6; ++p)
    for (int s : {1, 3}) EXPECT_TRUE(generic.count({p, 15, s})) << "loaded transport of player " << p;
  for (int n : {10, 37})
    for (int t = 1; t <= 21; ++t) EXPECT_TRUE(forNation.count({n, t, 0}) && forNation.count({n, t, 2})) << n << " " << t;
}

TEST(GeneratedArt, TextureIdsDoNotCollide) {
  std::map<uint32_t, std::string> owner;
  // emplace leaves the first owner in place when the id is taken, so the message can name both
  // users of the number.
  auto claim = [&](uint32_t id, const std::string& what) {
    auto [it, fresh] = owner.emplace(id, what);
    EXPECT_TRUE(fresh) << "texture id " << id << " of " << what << " is also " << it->second;
  };
  // ids given twice on purpose: the pop-up frame pieces (41000),
  // the forces pages (47000), the strategic icon and its button sheet, the
  // replay slider and the replay sheet's first control frame
  const std::set<uint32_t> shared = {41000, 47000, 53002, 50100};
  std::set<uint32_t> seenShared;
  for (const Sheet& sheet : Inventory()) {
    // An id of 0 means no texture number and is skipped. A shared id is claimed the first time it
    // turns up and passed over later, so it can still collide with the unit and region pictures
    // below. The insert runs only for shared ids, because && stops before it for the others.
    if (sheet.id && !(shared.count(sheet.id) && !seenShared.insert(sheet.id).second)) claim(sheet.id, sheet.file);
    for (const Cut& cut : sheet.cuts)
      for (int k = 0; k < cut.count; ++k) {
        const uint32_t id = cut.firstId + uint32_t(k);
        // For example, "gui/flagbut.bmp" and its first frame are both 31000, and claiming the
        // number twice would report the sheet as colliding with itself.
        if (id == sheet.id && k == 0) continue;  // the first frame taking the sheet's own number
        if (shared.count(id) && !seenShared.insert(id).second) continue;
        claim(id, std::string(sheet.file) + " frame");
      }
  }
  const ArtFile& art = GameArt();
  for (const char* keyword : {"ICON_ART", "POPUP_UNIT_ART"})
    for (const auto& f : art.Keyword(keyword)) claim(uint32_t(std::stoi(f[4])), f[1]);
  // Region pictures are numbered from 1000, so region 25 claims the id 1025.
  for (const auto& f : art.Keyword("map_region")) claim(1000 + uint32_t(std::stoi(f[1])), "region " + f[1]);
  // the number ranges the loaders count into must stay below their neighbours
  EXPECT_LT(52000u + 60u, 52100u);
  for (const auto& [id, what] : owner)
    if (id >= 120000) {
      EXPECT_LT(id, 200000u) << what << ": picture sets start at 200000";
    }
}

TEST(GeneratedArt, FontsHoldInkForEveryLatin1Character) {
  const ArtFile& art = GameArt();
  std::set<int> fontIds;
  for (const auto& f : art.Keyword("FONT")) {
    SCOPED_TRACE(f[2]);
    ASSERT_GE(f.size(), 12u);
    EXPECT_EQ(f[1], "0") << "every language";
    EXPECT_EQ(f[3], "0") << "first code";
    fontIds.insert(std::stoi(f[4]));
    const int cellW = std::stoi(f[5]), cellH = std::stoi(f[6]), perRow = std::stoi(f[7]);
    Picture pic;
    ASSERT_TRUE(Load(f[2], pic));
    // Both start at the opposite extreme, so a sheet without ink keeps cellH and -1 and fails the
    // comparison at the end.
    int minTop = cellH, maxBottom = -1;
    // From field 8 on, the line holds groups of four: first code, column, row and number of
    // characters. An incomplete group at the end is not read.
    for (size_t g = 8; g + 3 < f.size(); g += 4) {
      const int first = std::stoi(f[g]), column = std::stoi(f[g + 1]), row = std::stoi(f[g + 2]),
                count = std::stoi(f[g + 3]);
      for (int k = 0; k < count; ++k) {
        // Counting cells through the whole sheet lets a run go on into the next row. With 16 cells
        // a row, a run starting at row 2, column 3 has its character k = 14 in cell 49, which is
        // row 3, column 1.
        const int cell = row * perRow + column + k, code = first + k;
        const int x0 = (cell % perRow) * cellW, y0 = (cell / perRow) * cellH;
        // The cell must lie inside the picture before its texels are read, so these two checks
        // stop the test instead of noting a failure.
        ASSERT_LE(x0 + cellW, pic.image.width);
        ASSERT_LE(y0 + cellH, pic.image.height);
        bool ink = false;
        for (int y = y0; y < y0 + cellH; ++y)
          for (int x = x0; x < x0 + cellW; ++x)
            if (pic.Opaque(x, y)) {
              ink = true;
              // Measured from the top of the cell, so the extremes can be taken over the whole
              // sheet.
              minTop = std::min(minTop, y - y0);
              maxBottom = std::max(maxBottom, y - y0);
            }
        // the space takes the width of the digit one; every other character has ink
        if (code != 32) {
          EXPECT_TRUE(ink) << "character " << code;
        }
      }
    }
    EXPECT_LT(minTop, maxBottom);
  }
  // Exactly these six ids must occur. Several FONT lines may share one, as the set keeps each id
  // once.
  EXPECT_EQ(fontIds, (std::set<int>{1, 2, 3, 4, 5, 6}));
}

// The game data file's sound, music, battle picture and animation lines name
// files and pictures that exist.
TEST(GeneratedArt, GameDataNamesExistingSoundsPicturesAndAnimationFrames) {
  std::set<std::tuple<int, int, int>> keys;
  int animations = 0, battleLines = 0;
  std::set<int> boxPictureIds;
  // Only state 2 pictures are collected, since these are the ones a CombatIconId line has to refer
  // to by number.
  for (const auto& f : GameArt().Keyword("POPUP_UNIT_ART"))
    if (f[2] == "2") boxPictureIds.insert(std::stoi(f[4]));
  std::set<std::tuple<int, int, int>> battle;  // player, nation, type
  for (const std::string& line : Lines(kDat + "/ostravogamedata.txt")) {
    // Lines have the form Keyword(a, b, c). Taking the last closing bracket keeps an argument
    // whole that has brackets of its own, and text after it is ignored.
    const size_t open = line.find('('), close = line.rfind(')');
    if (line.rfind("//", 0) == 0 || open == std::string::npos || close == std::string::npos) continue;
    const std::string keyword = line.substr(0, open);
    std::vector<std::string> tokens = Split(line.substr(open + 1, close - open - 1), ',');
    // Blanks after the commas would otherwise become part of file names. A token of blanks only is
    // emptied, as the search then returns npos and erase removes the whole text.
    for (std::string& t : tokens) t.erase(0, t.find_first_not_of(' '));
    if (keyword == "SoundFx" || keyword == "Music") {
      ASSERT_GE(tokens.size(), 5u) << line;
      keys.insert({std::stoi(tokens[0]), std::stoi(tokens[1]), std::stoi(tokens[2])});
      std::vector<uint8_t> bytes;
      EXPECT_TRUE(mapgen::ReadFile(kDat + "/sound/" + tokens[3], bytes)) << tokens[3];
      EXPECT_GT(bytes.size(), 44u) << tokens[3];
    }
    if (keyword == "CombatIcon" || keyword == "CombatIconId") {
      ++battleLines;
      const int type = std::stoi(tokens[0]), h = std::stoi(tokens[3]);
      // The value sets how far the next fields are skipped, so it is checked before it is used as
      // an offset.
      ASSERT_TRUE(h >= 1 && h <= 4) << line;
      if (keyword == "CombatIconId") {
        EXPECT_TRUE(boxPictureIds.count(std::stoi(tokens[2]))) << "no unit box picture " << tokens[2];
      } else {
        Picture pic;
        EXPECT_TRUE(Load(tokens[2], pic)) << tokens[2];
      }
      // The number of players follows a part whose length depends on h: it is field 8 for h = 1
      // and field 14 for h = 4. After it come the players, the number of nations and the nations.
      size_t at = 4 + 2 * size_t(h) + 2;
      ASSERT_LT(at, tokens.size()) << line;
      const int players = std::stoi(tokens[at++]);
      std::vector<int> playerList;
      for (int k = 0; k < players; ++k) playerList.push_back(std::stoi(tokens[at++]));
      const int nations = std::stoi(tokens[at++]);
      std::vector<int> nationList;
      for (int k = 0; k < nations; ++k) nationList.push_back(std::stoi(tokens[at++]));
      // Nation 0 stands for a line that names no nation. The loop at the end looks up exactly this
      // key, so a picture meant for certain nations does not count as the player's general one.
      if (nationList.empty()) nationList.push_back(0);
      for (int p : playerList)
        for (int n : nationList) battle.insert({p, n, type});
    }
    if (keyword == "CombatAnimation") {
      ++animations;
      Picture pic;
      // Only the first frame of each animation is loaded; the later ones are not checked here.
      EXPECT_TRUE(Load("combat/" + tokens[1] + "0001.tga", pic)) << tokens[1];
    }
  }
  // a sample of the keys the game asks for
  for (auto key : {std::tuple{20, 5, 0}, {20, 7, 0}, {21, 8, 0}, {21, 17, 0}, {25, 12, 0}, {23, 4, 0}, {33, 4, 0},
                   {15, 9, 0}, {21, 3, 20}, {21, 3, 26}, {5, 1, 0}, {16, 1, 18}, {13, 2, 9}, {8, 3, 2}})
    EXPECT_TRUE(keys.count(key)) << std::get<0>(key) << "," << std::get<1>(key) << "," << std::get<2>(key);
  EXPECT_EQ(animations, 18);
  // one battle picture per player and type; their texture numbers (from
  // 77000, one a line) stay below the battle sprites' 77500
  for (int p = 1; p <= 6; ++p)
    for (int t = 1; t <= 21; ++t) EXPECT_TRUE(battle.count({p, 0, t})) << "player " << p << " type " << t;
  // Both kinds of battle line count towards the limit. With 499 lines the sum is 77499 and passes;
  // one more would reach 77500 and fail.
  EXPECT_LT(77000 + battleLines, 77500);
}

}  // namespace
