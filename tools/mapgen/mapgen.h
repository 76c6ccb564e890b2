// The world map generator: projects real-world polygons onto the game's map
// pixel space, cuts land and sea into the areas of the area table, and writes
// the region pictures and data files the game loads.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mapgen {

// ---------------------------------------------------------------- projection
// Miller cylindrical projection, 5595 pixels around the world, the western
// edge of the map at kSeamLon, rows from kTopLat down to kBottomLat.
constexpr int kMapWidth = 5595;
constexpr double kSeamLon = -168.6;
constexpr double kTopLat = 84.0;
constexpr double kBottomLat = -57.0;

struct GeoPoint {
  double lon = 0;
  double lat = 0;
};

struct MapPoint {
  double x = 0;
  double y = 0;
};

// Map x of a longitude, in [0, kMapWidth) (fractional pixels).
double LonToX(double lon);
// Map y of a latitude (fractional pixels; 0 at kTopLat).
double LatToY(double lat);
double XToLon(double x);
double YToLat(double y);
// Number of pixel rows of the map.
int MapHeight();

// ------------------------------------------------------------------ polygons
// A named ring of a polygon file, in degrees, longitudes made continuous.
struct Ring {
  std::string name;
  std::vector<GeoPoint> points;
};

// Reads a polygon file ("> NAME" headers, then "lon lat" lines). Returns false
// and sets error when the file cannot be read or a line is malformed.
bool ReadPolygonFile(const std::string& path, std::vector<Ring>& rings, std::string& error);
bool ParsePolygonText(const std::string& text, std::vector<Ring>& rings, std::string& error);

// Smooth deterministic noise in [-1, 1]: value noise on a square lattice of
// `cell` pixels, a different field for every salt.
double SmoothNoise(double x, double y, double cell, uint32_t salt);

// Projects rings into map pixels (x unwrapped: continuous along the ring and
// starting inside [0, kMapWidth)).
std::vector<MapPoint> ProjectRing(const Ring& ring);

// A grid of 16-bit values, one per map pixel.
class Raster {
 public:
  Raster() = default;
  Raster(int width, int height) : width_(width), height_(height), cells_(size_t(width) * height, 0) {}
  int width() const { return width_; }
  int height() const { return height_; }
  uint16_t at(int x, int y) const { return cells_[size_t(y) * width_ + x]; }
  uint16_t& at(int x, int y) { return cells_[size_t(y) * width_ + x]; }
  uint16_t operator[](size_t i) const { return cells_[i]; }
  uint16_t& operator[](size_t i) { return cells_[i]; }
  size_t size() const { return cells_.size(); }
  // Even-odd fill of projected rings at pixel centres; x may run outside
  // [0, width) and wraps; rows outside the raster are clipped.
  void FillPolygon(const std::vector<std::vector<MapPoint>>& rings, uint16_t value);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint16_t> cells_;
};

// ---------------------------------------------------------------- area table
enum AreaKind { KIND_SEA = 1, KIND_LAND = 2, KIND_COLD = 3, KIND_COLD_ROUGH = 4, KIND_ROUGH = 5 };

struct AreaDef {
  int id = 0;
  int kind = 0;
  int owner = 0;
  int nation = 0;
  std::string name;
  std::vector<std::string> sources;  // DCW country ("FR") or state ("US.CA") codes
  std::vector<GeoPoint> seeds;
  bool allPorts = false;             // "*": a port on every sea it touches
  std::vector<int> ports;            // explicit port seas, first = main port
  std::optional<GeoPoint> label;
  std::optional<GeoPoint> portPoint;
  int line = 0;
  bool IsSea() const { return kind == KIND_SEA; }
};

// A connection the table adds by hand (strait, canal, short sea crossing).
struct LinkDef {
  int a = 0;
  int b = 0;
  int kindAB = 0;  // connection kind from a to b
  int kindBA = 0;
  std::vector<int> guards;  // land areas whose guns command a strait
  int line = 0;
};

struct AreaTable {
  std::vector<AreaDef> areas;                  // in file order
  std::map<int, size_t> index;                 // id -> position in areas
  std::vector<LinkDef> links;
  const AreaDef* Find(int id) const {
    auto it = index.find(id);
    return it == index.end() ? nullptr : &areas[it->second];
  }
};

// Parses the area table (CSV: id, kind, owner, nation, name, sources, seeds,
// ports, label, port point). Appends messages to errors; returns false on any.
bool ParseAreaTable(const std::string& text, AreaTable& table, std::vector<std::string>& errors);
// Parses the hand-added links (CSV: area a, area b, kind a->b, kind b->a,
// the land areas guarding a strait, note).
bool ParseLinks(const std::string& text, AreaTable& table, std::vector<std::string>& errors);
int KindFromWord(const std::string& word);  // 0 when unknown
bool ParseGeoPoint(const std::string& token, GeoPoint& point);

// ---------------------------------------------------------------- the build
struct Geography {
  std::vector<Ring> countries;  // name = ISO code
  std::vector<Ring> states;     // name = CC.SS
  std::vector<Ring> land;       // coastlines
  std::vector<Ring> lakes;
};

struct AreaInfo {
  int id = 0;
  int pixels = 0;
  int minX = 0, minY = 0, maxX = -1, maxY = -1;  // inclusive bounding box
  int labelX = 0, labelY = 0;
  int portX = 0, portY = 0;
  std::vector<int> neighbours;   // in CONNECT order
  std::vector<int> sideKinds;    // same order
  std::vector<int> ports;        // PORT lines, main port first
  int notNarrows = 0;            // NOT_NARROWS: an end of the straits it does not guard
};

struct MapModel {
  int width = kMapWidth;
  int height = 0;
  Raster area;                   // area id per pixel
  std::vector<uint8_t> lake;     // 1 = lake water drawn inside a land area
  std::map<int, AreaInfo> info;  // by area id
  std::map<std::pair<int, int>, int> borders;  // (a < b) -> shared border length in pixel edges
};

// Cuts the map. Warnings (geometry the table does not claim, seeds that had to
// be moved) go to warnings; faults that make the map unusable go to errors.
void BuildMap(const Geography& geo, const AreaTable& table, MapModel& model,
              std::vector<std::string>& warnings, std::vector<std::string>& errors);

// Derives neighbours, connection kinds, ports, labels and port points from
// the cut map and the table. Appends faults to errors.
void DeriveTopology(const AreaTable& table, MapModel& model, std::vector<std::string>& errors);

// The land areas whose artillery would fire on a ship taking the strait
// step from -> to, as the interception rules find them before NOT_NARROWS:
// the land neighbours of from, other than to, that list to among their
// neighbours, or whose second neighbour slot is empty or a port link.
std::vector<int> StraitGunAreas(const AreaTable& table, const std::map<int, AreaInfo>& info, int from, int to);
bool IsStraitGun(const AreaTable& table, const std::map<int, AreaInfo>& info, int n, int from, int to);

// Chooses NOT_NARROWS for every land area that the interception rules
// would let fire on a strait it does not guard (the guards are the links
// table's): a sea at one end of each such strait and at no end of a strait
// it guards. An area whose second neighbour slot is a port link (which
// lets its guns reach every strait of the seas around it) gets an ordinary
// link in that slot when no single value would do. Appends a fault when
// still no value exists.
void DeriveNotNarrows(const AreaTable& table, MapModel& model, std::vector<std::string>& errors);

// Minimum shared border (pixel edges) that makes two areas neighbours.
constexpr int kMinBorder = 3;
constexpr int kMaxNeighbours = 13;

// Connection kinds written to SIDE lines.
constexpr int SIDE_LAND = 0;     // land to land, sea to sea
constexpr int SIDE_STRAIT = 2;   // sea to sea through narrows
constexpr int SIDE_COAST = 3;    // coast: landing from the sea, embarking
constexpr int SIDE_PORT = 5;     // a land area's link to its port sea

// The price of a one-pixel step of a growing sea area at map pixel (x, y):
// between 2 and 18, smooth over the map.
double SeaStepWeight(int x, int y);

// Counts shared borders of an area raster (4-neighbourhood, x wraps).
std::map<std::pair<int, int>, int> CountBorders(const Raster& area);

// ------------------------------------------------------------------- images
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // row-major, top row first, 4 bytes a pixel
  void Resize(int w, int h) {
    width = w;
    height = h;
    rgba.assign(size_t(w) * h * 4, 0);
  }
  uint8_t* Pixel(int x, int y) { return &rgba[(size_t(y) * width + x) * 4]; }
  const uint8_t* Pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// 32-bit run-length-encoded TGA, top-left origin, 8 alpha bits.
std::vector<uint8_t> EncodeTga(const Image& image);
// Reads uncompressed or RLE true-colour TGA (24 or 32 bits). False on a fault.
bool DecodeTga(const std::vector<uint8_t>& bytes, Image& image);
// 24-bit bottom-up BMP.
std::vector<uint8_t> EncodeBmp(const Image& image);
bool DecodeBmp(const std::vector<uint8_t>& bytes, Image& image);
// 24-bit PNG (zlib).
std::vector<uint8_t> EncodePng(const Image& image);
// Draws decimal text with the built-in 5x7 font, scale s, at (x, y) top-left.
void DrawText(Image& image, int x, int y, const std::string& text, int scale, const uint8_t rgb[3]);
int TextWidth(const std::string& text, int scale);

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes);
bool ReadTextFile(const std::string& path, std::string& text);
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteTextFile(const std::string& path, const std::string& text);

// ------------------------------------------------------------------ outputs
// Writes every game file of the map into datDir (art/map/region%03d.tga, the
// art description lines, region locations, scenario map lines, area data,
// strategic map pictures). Returns false and appends to errors on a fault.
bool WriteGameFiles(const AreaTable& table, const MapModel& model, const std::string& datDir,
                    std::vector<std::string>& errors);
// The whole map with area ids on it, for people to look at.
Image RenderOverview(const AreaTable& table, const MapModel& model, int scaleDown);

// The colour of a map pixel in the region pictures.
void RegionPixelColour(const AreaTable& table, const MapModel& model, int x, int y, uint8_t rgba[4]);

}  // namespace mapgen
