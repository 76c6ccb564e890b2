// Projection, polygon files and polygon rasterisation.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tools/mapgen/mapgen.h"

namespace mapgen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadius = kMapWidth / (2.0 * kPi);  // pixels per radian

// Miller cylindrical projection: Mercator taken at 0.8 of the latitude and divided by 0.8 again
// (0.4 and 1.25 here). The tangent stays finite even at the poles, where its argument is 81
// degrees.
double Miller(double latDeg) {
  const double lat = latDeg * kPi / 180.0;
  return 1.25 * std::log(std::tan(kPi / 4.0 + 0.4 * lat));
}

double InverseMiller(double m) { return (std::atan(std::exp(m / 1.25)) - kPi / 4.0) / 0.4 * 180.0 / kPi; }

}  // namespace

// Degrees east of the seam, scaled to pixels: the seam itself gives 0, a point 90 degrees east of
// it a quarter of the map width. fmod keeps the sign of its argument, hence the shift of negative
// results.
double LonToX(double lon) {
  double d = std::fmod(lon - kSeamLon, 360.0);
  if (d < 0) d += 360.0;
  return d * kMapWidth / 360.0;
}

// y grows southward from 0 at kTopLat. Latitudes north of that give negative values, which are not
// clamped here.
double LatToY(double lat) { return (Miller(kTopLat) - Miller(lat)) * kRadius; }

double XToLon(double x) {
  double lon = kSeamLon + x * 360.0 / kMapWidth;
  while (lon >= 180.0) lon -= 360.0;
  while (lon < -180.0) lon += 360.0;
  return lon;
}

double YToLat(double y) { return InverseMiller(Miller(kTopLat) - y / kRadius); }

namespace {

// The unsigned casts let negative cell numbers and overflowing products wrap in a defined way, so
// equal inputs give equal noise on every run.
uint32_t Hash(int32_t x, int32_t y, uint32_t salt) {
  uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ salt * 0xcb1ab31fu;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  h *= 0x297a2d39u;
  h ^= h >> 15;
  return h;
}

// The divisor is half of the largest 32-bit value, so hash 0 maps to -1 and the largest hash to 1.
double Lattice(int32_t x, int32_t y, uint32_t salt) { return Hash(x, y, salt) / 2147483647.5 - 1.0; }

// The slope is zero at t = 0 and t = 1, so the noise shows no creases where cells meet.
double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }

}  // namespace

// Blends the four lattice corners of the cell around (x, y). The result stays within -1 to 1, and
// SeaStepWeight and GrowBlob need that: their factors sum to less than 1, so step prices stay
// positive (about 2 to 18 for the sea).
double SmoothNoise(double x, double y, double cell, uint32_t salt) {
  const double u = x / cell, v = y / cell;
  // floor rather than a cast, which would round negative coordinates towards zero and merge the
  // two cells beside 0.
  const double fu = std::floor(u), fv = std::floor(v);
  const int32_t iu = int32_t(fu), iv = int32_t(fv);
  const double su = Smooth(u - fu), sv = Smooth(v - fv);
  const double top = Lattice(iu, iv, salt) + (Lattice(iu + 1, iv, salt) - Lattice(iu, iv, salt)) * su;
  const double bottom = Lattice(iu, iv + 1, salt) + (Lattice(iu + 1, iv + 1, salt) - Lattice(iu, iv + 1, salt)) * su;
  return top + (bottom - top) * sv;
}

int MapHeight() { return int(std::floor(LatToY(kBottomLat))); }

// Rings are appended to what the vector already holds; after a failure those read so far remain in
// it.
bool ParsePolygonText(const std::string& text, std::vector<Ring>& rings, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  Ring* current = nullptr;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '>') {
      size_t start = line.find_first_not_of(" \t", 1);
      rings.push_back(Ring{start == std::string::npos ? std::string() : line.substr(start), {}});
      // The pointer is taken anew after each push_back, which may move the rings.
      current = &rings.back();
      continue;
    }
    char* end = nullptr;
    const double lon = std::strtod(line.c_str(), &end);
    char* end2 = nullptr;
    const double lat = std::strtod(end, &end2);
    // strtod also accepts "inf" and "nan". An infinite longitude would keep the loops below
    // running forever, and a NaN latitude would pass the range comparisons.
    if (end == line.c_str() || end2 == end || !current || !std::isfinite(lon) || !std::isfinite(lat) ||
        lat < -90.0 || lat > 90.0) {
      error = "line " + std::to_string(lineNo) + ": not a point of a ring: " + line;
      return false;
    }
    GeoPoint p{lon, lat};
    // For example, 179 followed by -179 is stored as 179, 181.
    if (!current->points.empty()) {  // keep longitudes continuous along the ring
      const double prev = current->points.back().lon;
      while (p.lon - prev > 180.0) p.lon -= 360.0;
      while (p.lon - prev < -180.0) p.lon += 360.0;
    }
    current->points.push_back(p);
  }
  return true;
}

bool ReadPolygonFile(const std::string& path, std::vector<Ring>& rings, std::string& error) {
  std::string text;
  if (!ReadTextFile(path, text)) {
    error = "cannot read " + path;
    return false;
  }
  if (!ParsePolygonText(text, rings, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

// x is measured from the first point instead of calling LonToX for each one, so a ring crossing
// the seam stays in one piece. Its x may leave the map; FillPolygon wraps it back.
std::vector<MapPoint> ProjectRing(const Ring& ring) {
  std::vector<MapPoint> out;
  out.reserve(ring.points.size());
  if (ring.points.empty()) return out;
  const double x0 = LonToX(ring.points[0].lon);
  const double lon0 = ring.points[0].lon;
  for (const GeoPoint& p : ring.points) {
    const double lat = std::clamp(p.lat, -89.0, 89.0);
    out.push_back({x0 + (p.lon - lon0) * kMapWidth / 360.0, LatToY(lat)});
  }
  return out;
}

// All rings of a call share one even-odd count, so a ring inside another cuts a hole. Each ring is
// closed from its last point to its first.
void Raster::FillPolygon(const std::vector<std::vector<MapPoint>>& rings, uint16_t value) {
  // Crossings of every edge with the row centres, then even-odd spans.
  std::vector<std::pair<int, double>> crossings;
  for (const auto& ring : rings) {
    const size_t n = ring.size();
    if (n < 3) continue;
    for (size_t i = 0; i < n; ++i) {
      const MapPoint& a = ring[i];
      const MapPoint& b = ring[(i + 1) % n];
      // A horizontal edge crosses no row centre and would divide by zero below.
      if (a.y == b.y) continue;
      const double y0 = std::min(a.y, b.y);
      const double y1 = std::max(a.y, b.y);
      // rows whose centre r + 0.5 lies in [y0, y1)
      int r0 = int(std::ceil(y0 - 0.5));
      // The half-open range counts a vertex lying on a row centre once where an edge ends and the
      // next goes on, which keeps crossings paired. An edge from y 2.5 to 4.5 covers rows 2 and 3.
      int r1 = int(std::ceil(y1 - 0.5)) - 1;
      r0 = std::max(r0, 0);
      r1 = std::min(r1, height_ - 1);
      for (int r = r0; r <= r1; ++r) {
        const double yc = r + 0.5;
        const double t = (yc - a.y) / (b.y - a.y);
        crossings.emplace_back(r, a.x + t * (b.x - a.x));
      }
    }
  }
  std::sort(crossings.begin(), crossings.end());
  for (size_t i = 0; i + 1 < crossings.size();) {
    const int row = crossings[i].first;
    size_t j = i;
    while (j < crossings.size() && crossings[j].first == row) ++j;
    for (size_t k = i; k + 1 < j; k += 2) {
      // Columns whose centre lies in the half-open span: crossings at 3.2 and 6.5 fill columns 3
      // to 5. Spans that share an edge therefore never fill the same column.
      const int c0 = int(std::ceil(crossings[k].second - 0.5));
      const int c1 = int(std::ceil(crossings[k + 1].second - 0.5)) - 1;
      for (int c = c0; c <= c1 && c < c0 + width_; ++c) {
        int x = c % width_;
        if (x < 0) x += width_;
        at(x, row) = value;
      }
    }
    i = j;
  }
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool ReadTextFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  // An empty file sets the fail state on s, not on in, so it still reads as empty text and counts
  // as success.
  s << in.rdbuf();
  text = s.str();
  return !in.bad();
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(out);
}

bool WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << text;
  return bool(out);
}

}  // namespace mapgen
