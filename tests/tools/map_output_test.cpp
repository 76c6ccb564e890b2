// Checks of the world map the build generated into its dat folder: the
// files are read back the way the game's readers read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "tools/mapgen/mapgen.h"

using namespace mapgen;

namespace {

// Reads the generated map files once, joins them by area id and checks that pictures, links, ports
// and labels agree with each other. The suite set-up reads the pictures first, so that later lines
// can be checked against the areas known by then, and paints their opaque pixels into a raster
// holding an area id per pixel. The tests then compare what the text files state with that raster,
// with the source link table and with a list of known atlas facts. They share the joined data and
// do not change it, so they can run in any order.
const std::string kDat = OSTRAVO_MAP_DAT;

// Empty fields in the middle are kept, but one after a final separator is dropped: "a,,b" gives
// three fields, "a,b," two. An empty line gives no fields, so callers test for that before they
// read f[0].
std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> out;
  std::string f;
  std::istringstream in(line);
  while (std::getline(in, f, sep)) out.push_back(f);
  return out;
}

// Accepts digits with an optional leading minus. A lone "-", a blank or a trailing carriage return
// fails, so atoi afterwards reads the whole field.
bool IsNumber(const std::string& s) {
  if (s.empty()) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  return i < s.size() && s.find_first_not_of("0123456789", i) == std::string::npos;
}

// An unreadable file is reported as a failure, but the caller carries on with the lines it gets.
std::vector<std::string> Lines(const std::string& path) {
  std::string text;
  EXPECT_TRUE(ReadTextFile(path, text)) << path;
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

// One area, joined from all the files. A coordinate of -1 means that no location line has set it,
// and notNarrows 0 that the area has no such line.
struct Region {
  int x = 0, y = 0;
  Image image;
  std::string name;
  int kind = 0;
  // sides[k] is the kind of the link to neighbours[k], so both lists must keep the order of the
  // file.
  std::vector<int> neighbours, sides, ports;
  int labelX = -1, labelY = -1, portX = -1, portY = -1;
  int notNarrows = 0;
};

// The whole map read back once for all tests.
class WorldMap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    map_ = new std::map<int, Region>;
    std::map<int, Region>& m = *map_;
    for (const std::string& line : Lines(kDat + "/ostravoartmap.txt")) {
      const auto f = Split(line, ',');
      if (f.empty() || f[0] != "map_region") continue;
      ASSERT_EQ(f.size(), 4u) << line;
      for (int k = 1; k < 4; ++k) ASSERT_TRUE(IsNumber(f[size_t(k)])) << line;
      const int id = std::atoi(f[1].c_str());
      // Id 0 must stay unused, because the raster takes it to mean a pixel without an area.
      ASSERT_TRUE(id >= 1 && id <= 499) << line;
      ASSERT_EQ(m.count(id), 0u) << "map_region twice: " << id;
      Region& r = m[id];
      r.x = std::atoi(f[2].c_str());
      r.y = std::atoi(f[3].c_str());
      char name[40];
      // The id is padded to three digits: area 7 is read from region007.tga.
      std::snprintf(name, sizeof name, "/art/map/region%3.3d.tga", id);
      std::vector<uint8_t> bytes;
      ASSERT_TRUE(ReadFile(kDat + name, bytes)) << name;
      ASSERT_TRUE(DecodeTga(bytes, r.image)) << name;
    }
    // CONNECT and SIDE lines carry no area id of their own; they belong to the last REGION line,
    // and 0 means none has come yet.
    int current = 0;
    for (const std::string& line : Lines(kDat + "/ostravomap.txt")) {
      const auto f = Split(line, ',');
      if (f.empty()) continue;
      if (f[0] == "REGION") {
        ASSERT_EQ(f.size(), 6u) << line;
        current = std::atoi(f[1].c_str());
        // Tested before m[current] is used, since the index operator would quietly add an empty
        // region.
        ASSERT_EQ(m.count(current), 1u) << "REGION without a picture: " << line;
        m[current].name = f[2];
        m[current].kind = std::atoi(f[5].c_str());
      } else if (f[0] == "CONNECT" || f[0] == "SIDE") {
        ASSERT_GT(current, 0) << line;
        // Values are appended, so a list may be spread over several lines.
        auto& list = f[0] == "CONNECT" ? m[current].neighbours : m[current].sides;
        for (size_t k = 1; k < f.size(); ++k) {
          ASSERT_TRUE(IsNumber(f[k])) << line;
          list.push_back(std::atoi(f[k].c_str()));
        }
      }
    }
    for (const std::string& line : Lines(kDat + "/ostravoareadata.txt")) {
      const auto f = Split(line, ',');
      if (f.empty() || f[0] != "PORT") continue;
      ASSERT_EQ(f.size(), 3u) << line;
      m[std::atoi(f[1].c_str())].ports.push_back(std::atoi(f[2].c_str()));
    }
    for (const std::string& line : Lines(kDat + "/ostravoareadata.txt")) {
      const auto f = Split(line, ',');
      if (f.empty() || f[0] != "NOT_NARROWS") continue;
      ASSERT_EQ(f.size(), 3u) << line;
      ASSERT_TRUE(IsNumber(f[1]) && IsNumber(f[2])) << line;
      const int id = std::atoi(f[1].c_str());
      ASSERT_EQ(m.count(id), 1u) << line;
      // As 0 stands for "not set", a value already there shows a second line for the same area.
      ASSERT_EQ(m[id].notNarrows, 0) << "NOT_NARROWS twice: " << line;
      m[id].notNarrows = std::atoi(f[2].c_str());
    }
    std::string loc;
    ASSERT_TRUE(ReadTextFile(kDat + "/ostravomapregionloc.txt", loc));
    std::istringstream in(loc);
    std::string line;
    int lastRegion = 0;
    while (std::getline(in, line)) {
      ASSERT_FALSE(line.empty());
      // getline removes the LF alone, so the CR must still be there. It is taken off before the
      // split, or the last number would fail IsNumber.
      ASSERT_EQ(line.back(), '\r') << "lines end with CR LF";
      line.pop_back();
      const auto f = Split(line, ' ');
      // A region_id line holds the id, a 0 and the label's x and y; a portloc line holds the id, x
      // and y.
      ASSERT_EQ(f.size(), f[0] == "region_id" ? 5u : 4u) << line;
      for (size_t k = 1; k < f.size(); ++k) ASSERT_TRUE(IsNumber(f[k])) << line;
      const int id = std::atoi(f[1].c_str());
      ASSERT_EQ(m.count(id), 1u) << line;
      if (f[0] == "region_id") {
        ASSERT_EQ(f[2], "0");
        // Strictly rising ids also rule out two label lines for one area.
        ASSERT_GT(id, lastRegion) << "region_id lines in id order";
        lastRegion = id;
        m[id].labelX = std::atoi(f[3].c_str());
        m[id].labelY = std::atoi(f[4].c_str());
      } else {
        ASSERT_EQ(f[0], "portloc") << line;
        ASSERT_EQ(id, lastRegion) << "portloc follows the region_id line of its area";
        m[id].portX = std::atoi(f[2].c_str());
        m[id].portY = std::atoi(f[3].c_str());
      }
    }
    // The id of every map pixel, from the pictures' opaque pixels.
    height_ = 0;
    // The map is as high as the lowest bottom edge of its pictures; this must be known before the
    // raster is made.
    for (auto& [id, r] : m) height_ = std::max(height_, r.y + r.image.height);
    owner_ = new Raster(kMapWidth, height_);
    overlaps_ = 0;
    for (auto& [id, r] : m)
      for (int y = 0; y < r.image.height; ++y)
        for (int x = 0; x < r.image.width; ++x) {
          // Transparent pixels just fill up the picture's rectangle and do not belong to the area.
          if (r.image.Pixel(x, y)[3] == 0) continue;
          const int mx = r.x + x, my = r.y + y;
          // Keeps the raster access in range. The row needs no upper check, because height_ is the
          // largest bottom edge.
          if (mx < 0 || mx >= kMapWidth || my < 0) continue;  // reported by the bounds test
          if (owner_->at(mx, my)) ++overlaps_;
          // Regions come in id order, so where two overlap the higher id keeps the pixel.
          owner_->at(mx, my) = uint16_t(id);
        }
  }
  static void TearDownTestSuite() {
    delete map_;
    delete owner_;
  }
  // An unknown id gives false instead of the exception that at() would throw.
  static bool IsSea(int id) { return map_->count(id) && map_->at(id).kind == KIND_SEA; }
  // Looks in one direction, from a's list to b; area a must exist or at() throws.
  static bool Connected(int a, int b) {
    const auto& n = map_->at(a).neighbours;
    return std::find(n.begin(), n.end(), b) != n.end();
  }

  static std::map<int, Region>* map_;
  static Raster* owner_;
  static int height_;
  static long overlaps_;
};
std::map<int, Region>* WorldMap::map_ = nullptr;
Raster* WorldMap::owner_ = nullptr;
int WorldMap::height_ = 0;
long WorldMap::overlaps_ = 0;

TEST_F(WorldMap, EveryPixelBelongsToExactlyOnePicture) {
  // Without this an empty map would pass the checks for overlaps and holes.
  ASSERT_GT(map_->size(), 350u);
  EXPECT_LE(height_, 2800);
  EXPECT_EQ(overlaps_, 0);
  // Holes are cells still 0 after painting. No hole and no overlap together mean exactly one
  // picture for each pixel.
  long holes = 0;
  for (size_t i = 0; i < owner_->size(); ++i) holes += (*owner_)[i] == 0;
  EXPECT_EQ(holes, 0);
}

TEST_F(WorldMap, PicturesStayInsideTheMapAndUseTheColourKey) {
  for (const auto& [id, r] : *map_) {
    EXPECT_GE(r.x, 0) << id;
    EXPECT_GE(r.y, 0) << id;
    // Equality is allowed, as the last column is then kMapWidth - 1; a picture may not run across
    // the seam.
    EXPECT_LE(r.x + r.image.width, kMapWidth) << "area " << id << " reaches x = 5595";
    for (int y = 0; y < r.image.height; ++y)
      for (int x = 0; x < r.image.width; ++x) {
        const uint8_t* p = r.image.Pixel(x, y);
        // A pixel is either transparent in the key colour 255, 0, 255 or fully opaque; partial
        // alpha fails.
        if (p[3] == 0) ASSERT_TRUE(p[0] == 255 && p[1] == 0 && p[2] == 255) << "area " << id;
        else ASSERT_EQ(p[3], 255) << "hard edges, area " << id;
      }
  }
}

TEST_F(WorldMap, NeighboursAreSymmetricBoundedAndReal) {
  std::set<std::pair<int, int>> stated;
  std::string links;
  ASSERT_TRUE(ReadTextFile(std::string(OSTRAVO_MAP_DATA) + "/links.csv", links));
  AreaTable t;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseLinks(links, t, errors));
  // Pairs are stored with the smaller id first, the same order the border keys use, so one lookup
  // serves both directions.
  for (const LinkDef& l : t.links) stated.insert({std::min(l.a, l.b), std::max(l.a, l.b)});
  const auto borders = CountBorders(*owner_);
  for (const auto& [id, r] : *map_) {
    EXPECT_LE(r.neighbours.size(), 13u) << id;
    EXPECT_EQ(r.neighbours.size(), r.sides.size()) << id;
    std::set<int> seen;
    for (int n : r.neighbours) {
      ASSERT_EQ(map_->count(n), 1u) << id << " -> " << n;
      EXPECT_TRUE(seen.insert(n).second) << id << " lists " << n << " twice";
      EXPECT_NE(n, id);
      EXPECT_TRUE(Connected(n, id)) << id << " -> " << n << " is one-sided";
      const std::pair<int, int> key{std::min(id, n), std::max(id, n)};
      // A link needs a shared edge in the raster or an entry in the link table, such as two areas
      // joined across water.
      EXPECT_TRUE(borders.count(key) || stated.count(key)) << id << " - " << n << " share no border";
    }
  }
}

TEST_F(WorldMap, PortsOpenOnSeasTheAreaTouches) {
  const auto borders = CountBorders(*owner_);
  int withPorts = 0;
  for (const auto& [id, r] : *map_) {
    EXPECT_LE(r.ports.size(), 13u) << id;
    if (r.ports.empty()) continue;
    ++withPorts;
    EXPECT_NE(r.kind, KIND_SEA) << id;
    for (int p : r.ports) {
      EXPECT_TRUE(IsSea(p)) << id << " port " << p;
      EXPECT_TRUE(borders.count({std::min(id, p), std::max(id, p)})) << id << " does not touch its port sea " << p;
      EXPECT_TRUE(Connected(id, p)) << id << " " << p;
    }
    // the main port is the first neighbour, as a port link
    ASSERT_FALSE(r.neighbours.empty());
    EXPECT_EQ(r.neighbours[0], r.ports[0]) << id;
    EXPECT_EQ(r.sides[0], SIDE_PORT) << id;
  }
  // Guards against a missing or nearly empty port list, which the loop would pass over without a
  // failure.
  EXPECT_GT(withPorts, 100);
}

TEST_F(WorldMap, LabelsLieInsideTheirAreasAndPortsOnTheirCoasts) {
  for (const auto& [id, r] : *map_) {
    ASSERT_GE(r.labelX, 0) << id;
    ASSERT_LT(r.labelX, kMapWidth);
    ASSERT_LT(r.labelY, height_);
    EXPECT_EQ(owner_->at(r.labelX, r.labelY), id) << "label of " << id;
    // Comes before the test for ports, so seas and inland areas need a port point too.
    ASSERT_GE(r.portX, 0) << id;
    if (r.ports.empty()) continue;
    EXPECT_EQ(owner_->at(r.portX, r.portY), id) << "port point of " << id;
    bool coast = false;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy) {
        const int y = r.portY + dy;
        if (y < 0 || y >= height_) continue;
        // Columns wrap at the seam: with portX 0 and dx -1 the last column is read. Rows do not
        // wrap and are skipped above.
        coast |= owner_->at((r.portX + dx + kMapWidth) % kMapWidth, y) == r.ports[0];
      }
    EXPECT_TRUE(coast) << "port point of " << id << " is not on the coast of sea " << r.ports[0];
  }
}

// The game finds the area under the mouse in a grid of 4 x 4 pixel cells,
// each holding the highest area id with a pixel in it. Every area must win
// cells there, its label among them, and its label must stand clear of the
// area's edge.
TEST_F(WorldMap, EveryAreaCanBeClickedAtItsLabel) {
  // Rounded up so that a partial cell at the edge counts: 10 pixels need (10 + 3) / 4 = 3 cells.
  const int gw = (kMapWidth + 3) / 4, gh = (height_ + 3) / 4;
  std::vector<int> winner(size_t(gw) * gh, 0);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < kMapWidth; ++x) {
      int& cell = winner[size_t(y / 4) * gw + size_t(x / 4)];
      // A cell with pixels of areas 66 and 67 goes to 67, so a thin area with a low id can lose
      // its cells to its neighbours.
      cell = std::max(cell, int(owner_->at(x, y)));
    }
  std::map<int, int> cells;
  for (int c : winner) ++cells[c];
  for (const auto& [id, r] : *map_) {
    // An area that wins no cell at all reads as 0 here and fails.
    EXPECT_GE(cells[id], 4) << "area " << id << " (" << r.name << ") is hard to click: it wins " << cells[id]
                            << " cells of the pick grid";
    ASSERT_TRUE(r.labelX >= 0 && r.labelX < kMapWidth && r.labelY >= 0 && r.labelY < height_) << id;
    EXPECT_EQ(winner[size_t(r.labelY / 4) * gw + size_t(r.labelX / 4)], id)
        << "a click on the label of " << id << " (" << r.name << ") selects another area";
    int outside = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int y = r.labelY + dy;
        // Counts the pixels of a 5 x 5 square around the label that are not the area's own. Rows
        // off the map count as outside and are tested first, so the raster is not read there.
        outside += y < 0 || y >= height_ || owner_->at((r.labelX + dx + kMapWidth) % kMapWidth, y) != id;
      }
    EXPECT_EQ(outside, 0) << "label of " << id << " (" << r.name << ") lies on the edge of its area";
  }
}

// The map draws an area's name 30 pixels under its label point: a small
// area next to a larger one (East Prussia over Western Poland, the Baltic
// States) keeps its name on itself.
TEST_F(WorldMap, TheNameUnderTheLabelLiesOnTheArea) {
  for (int id : {69, 68, 95, 67}) {
    const auto& r = map_->at(id);
    // One pixel, 35 rows below the label in the same column, stands for the name; its width is not
    // checked.
    const int y = r.labelY + 30 + 5;
    ASSERT_LT(y, height_) << id;
    EXPECT_EQ(owner_->at(r.labelX, y), id) << "the name of " << id << " (" << r.name << ") lies on another area";
  }
}

// Artillery beside a strait fires on ships taking it (the interception
// rules pick the land neighbours of the departure sea that list the
// arrival sea, or whose second neighbour slot is empty or a port link),
// unless the area's NOT_NARROWS names an end of the strait. The areas
// guarding a strait fire; every other one is spared.
TEST_F(WorldMap, OnlyTheGuardsOfAStraitFireOnIt) {
  std::string text;
  ASSERT_TRUE(ReadTextFile(std::string(OSTRAVO_MAP_DATA) + "/links.csv", text));
  AreaTable t;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseLinks(text, t, errors));
  int straits = 0;
  for (const LinkDef& l : t.links) {
    // A mark in either direction makes the link a strait.
    if (l.kindAB != SIDE_STRAIT && l.kindBA != SIDE_STRAIT) continue;
    ++straits;
    ASSERT_TRUE(IsSea(l.a) && IsSea(l.b)) << l.a << " - " << l.b;
    EXPECT_FALSE(l.guards.empty()) << "strait " << l.a << " - " << l.b << " has no guard";
    for (int g : l.guards) {
      ASSERT_EQ(map_->count(g), 1u) << g;
      EXPECT_FALSE(IsSea(g)) << g;
      EXPECT_TRUE(Connected(g, l.a) && Connected(g, l.b)) << "guard " << g << " of " << l.a << " - " << l.b;
      const int v = map_->at(g).notNarrows;
      // A value naming either end would silence the guard.
      EXPECT_TRUE(v != l.a && v != l.b) << "guard " << g << " would not fire on " << l.a << " - " << l.b;
    }
    // Ships may take the strait both ways, and the candidates are the neighbours of the sea they
    // leave, so each direction is checked by itself.
    for (const auto& [from, to] : {std::pair{l.a, l.b}, std::pair{l.b, l.a}}) {
      for (int n : map_->at(from).neighbours) {
        const Region& r = map_->at(n);
        if (n == to || r.kind == KIND_SEA) continue;
        // Follows the interception rule above. An area with ports on the departure sea and on some
        // third sea has a port link in its second slot, so it would fire although it does not
        // touch the arrival sea.
        const bool gun = Connected(n, to) || r.neighbours.size() < 2 || r.sides[1] == SIDE_PORT;
        const bool guard = std::find(l.guards.begin(), l.guards.end(), n) != l.guards.end();
        if (gun && !guard) {
          // Naming either end is enough, as it spares the strait in both directions.
          EXPECT_TRUE(r.notNarrows == l.a || r.notNarrows == l.b)
              << n << " (" << r.name << ") would fire on ships from " << from << " to " << to;
        }
      }
    }
  }
  EXPECT_GE(straits, 6);
  for (const auto& [id, r] : *map_)
    if (r.notNarrows) {
      EXPECT_NE(r.kind, KIND_SEA) << id;
      EXPECT_TRUE(IsSea(r.notNarrows)) << id << " NOT_NARROWS " << r.notNarrows;
    }
}

// Each fact line starts with its kind. "kind" gives an id and S for sea, with another letter
// meaning land; "adj" names two areas that must be neighbours; "any" names an area followed by
// others, of which at least one must be its neighbour.
TEST_F(WorldMap, TheAtlasIdsHaveTheirKindsAndSureNeighbours) {
  const auto lines = Lines(std::string(OSTRAVO_TEST_DATA) + "/atlas_facts.txt");
  int checked = 0;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string what;
    in >> what;
    std::vector<int> ids;
    int v;
    std::string kind;
    if (what == "kind") {
      in >> v >> kind;
      ASSERT_EQ(map_->count(v), 1u) << "atlas id " << v << " is missing";
      EXPECT_EQ(IsSea(v), kind == "S") << "atlas id " << v << " should be " << (kind == "S" ? "sea" : "land");
      ++checked;
      continue;
    }
    while (in >> v) ids.push_back(v);
    ASSERT_GE(ids.size(), 2u) << line;
    // Missing ids must stop the test here, because Connected and at() below would throw on them.
    for (int id : ids) ASSERT_EQ(map_->count(id), 1u) << line;
    if (what == "adj") {
      EXPECT_TRUE(Connected(ids[0], ids[1])) << ids[0] << " (" << map_->at(ids[0]).name << ") and " << ids[1] << " ("
                                             << map_->at(ids[1]).name << ") should be neighbours";
    } else {
      ASSERT_EQ(what, "any") << line;
      bool any = false;
      for (size_t k = 1; k < ids.size(); ++k) any |= Connected(ids[0], ids[k]);
      EXPECT_TRUE(any) << line;
    }
    ++checked;
  }
  // Makes sure that the facts were really read, since an empty file would check nothing.
  EXPECT_GT(checked, 400);
}

TEST_F(WorldMap, TheScrollCalibrationAreasLieFarApart) {
  ASSERT_EQ(map_->count(285), 1u);
  ASSERT_EQ(map_->count(294), 1u);
  int dx = std::abs(map_->at(285).labelX - map_->at(294).labelX);
  // Takes the shorter way round the globe: labels 100 pixels from either side of the seam are 200
  // apart, not nearly the full width.
  dx = std::min(dx, kMapWidth - dx);
  EXPECT_GT(dx, 600);
}

TEST_F(WorldMap, StrategicMapPicturesHaveTheirSizes) {
  std::vector<uint8_t> bytes;
  Image img;
  ASSERT_TRUE(ReadFile(kDat + "/art/map/jump map.tga", bytes));
  ASSERT_TRUE(DecodeTga(bytes, img));
  EXPECT_EQ(img.width, 320);
  EXPECT_EQ(img.height, 160);
  ASSERT_TRUE(ReadFile(kDat + "/art/gui/strategicmap_mid.bmp", bytes));
  ASSERT_TRUE(DecodeBmp(bytes, img));
  EXPECT_EQ(img.width, 1024);
  EXPECT_EQ(img.height, 512);
}

}  // namespace
