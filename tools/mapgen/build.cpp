// Cutting the map: land by the table's country and state sources and seeds,
// lakes into the land around them, the sea into sea areas grown from seeds.
#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <limits>
#include <queue>
#include <set>

#include "tools/mapgen/mapgen.h"

namespace mapgen {
namespace {

constexpr int kMinIslandPixels = 170;  // a seeded island or island group, about 15 pixels across
constexpr int kMinIsletPixels = 24;    // any other islet of an island area
constexpr int kIslandAreaPixels = 2500;  // areas with no larger piece count as island areas

struct Seed {
  double x = 0, y = 0;
  int area = 0;
};

Seed ProjectSeed(const GeoPoint& p, int area) { return Seed{LonToX(p.lon), LatToY(p.lat), area}; }

double WrappedDist2(double x0, double y0, double x1, double y1, int width) {
  double dx = std::fabs(x0 - x1);
  if (dx > width / 2.0) dx = width - dx;
  const double dy = y0 - y1;
  return dx * dx + dy * dy;
}

std::string Name(const AreaDef& a) { return std::to_string(a.id) + " (" + a.name + ")"; }

// The four neighbours of pixel i; x wraps when wrap is set. Returns count.
int Neighbours4(int i, int w, int h, bool wrap, std::array<int, 4>& out) {
  const int x = i % w, y = i / w;
  int n = 0;
  if (x > 0) out[n++] = i - 1;
  else if (wrap) out[n++] = i + w - 1;
  if (x + 1 < w) out[n++] = i + 1;
  else if (wrap) out[n++] = i - w + 1;
  if (y > 0) out[n++] = i - w;
  if (y + 1 < h) out[n++] = i + w;
  return n;
}

// Multi-source breadth-first growth: every pixel with target[i] set and
// label[i] == 0 takes the label of the nearest labelled pixel reachable
// through pixels where pass[i] is set (targets always pass).
// At most maxSteps steps away from a source.
void Grow(Raster& label, const std::vector<uint8_t>& target, const std::vector<uint8_t>& pass,
          const std::vector<uint8_t>& sourceOk, bool wrap, int maxSteps = std::numeric_limits<int>::max()) {
  const int w = label.width(), h = label.height();
  std::vector<uint16_t> reach(label.size(), 0);
  std::vector<int> steps(label.size(), 0);
  std::deque<int> queue;
  for (size_t i = 0; i < label.size(); ++i)
    if (label[i] != 0 && sourceOk[i]) {
      reach[i] = label[i];
      queue.push_back(int(i));
    }
  std::array<int, 4> nb{};
  while (!queue.empty()) {
    const int i = queue.front();
    queue.pop_front();
    if (steps[i] >= maxSteps) continue;
    const int n = Neighbours4(i, w, h, wrap, nb);
    for (int k = 0; k < n; ++k) {
      const int j = nb[k];
      if (reach[j] != 0 || !(pass[j] || target[j])) continue;
      reach[j] = reach[i];
      steps[j] = steps[i] + 1;
      if (target[j] && label[j] == 0) label[j] = reach[i];
      queue.push_back(j);
    }
  }
}

// Connected components (4-neighbourhood, x wraps) of the pixels where
// member[i] is set; -1 elsewhere. Returns the component sizes.
std::vector<int> Components(const std::vector<uint8_t>& member, int w, int h, std::vector<int>& comp) {
  const size_t n = member.size();
  comp.assign(n, -1);
  std::vector<int> sizes;
  std::vector<int> stack;
  std::array<int, 4> nb{};
  for (size_t s = 0; s < n; ++s) {
    if (!member[s] || comp[s] >= 0) continue;
    const int c = int(sizes.size());
    sizes.push_back(0);
    comp[s] = c;
    stack.push_back(int(s));
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      ++sizes[c];
      const int k = Neighbours4(i, w, h, true, nb);
      for (int j = 0; j < k; ++j)
        if (member[nb[j]] && comp[nb[j]] < 0) {
          comp[nb[j]] = c;
          stack.push_back(nb[j]);
        }
    }
  }
  return sizes;
}

// Connected pieces of every area (4-neighbourhood, x wraps): comp[i] the
// piece of pixel i (-1 where no area), with its size and area id.
void AreaComponents(const Raster& area, std::vector<int>& comp, std::vector<int>& sizes, std::vector<int>& compArea) {
  const int w = area.width(), h = area.height();
  const size_t n = area.size();
  comp.assign(n, -1);
  sizes.clear();
  compArea.clear();
  std::vector<int> stack;
  std::array<int, 4> nb{};
  for (size_t s = 0; s < n; ++s) {
    if (!area[s] || comp[s] >= 0) continue;
    const int c = int(sizes.size());
    sizes.push_back(0);
    compArea.push_back(area[s]);
    comp[s] = c;
    stack.push_back(int(s));
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      ++sizes[size_t(c)];
      const int k = Neighbours4(i, w, h, true, nb);
      for (int j = 0; j < k; ++j)
        if (area[size_t(nb[j])] == area[size_t(i)] && comp[size_t(nb[j])] < 0) {
          comp[size_t(nb[j])] = c;
          stack.push_back(nb[j]);
        }
    }
  }
}

// Grows area id from the pixels `from` over the pixels where free(i) holds,
// nearest first in a metric that varies from pixel to pixel (so the grown
// outline is ragged, not a disc), until `want` pixels were added or nothing
// more is reachable within 24 pixels. Returns the number added.
template <class Free>
int GrowBlob(Raster& area, int id, const std::vector<int>& from, int want, Free free) {
  const int w = area.width(), h = area.height();
  using Item = std::pair<int, int>;  // (distance, pixel)
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
  std::map<int, int> dist;
  std::map<int, int> origin;  // pixel -> the source pixel it grew from
  for (int i : from) {
    dist[i] = 0;
    origin[i] = i;
    queue.push({0, i});
  }
  int added = 0;
  static const int dxs[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
  static const int dys[8] = {0, 0, -1, 1, -1, -1, 1, 1};
  while (!queue.empty() && added < want) {
    const auto [d, i] = queue.top();
    queue.pop();
    if (d != dist[i]) continue;
    if (area[size_t(i)] != id) {
      area[size_t(i)] = uint16_t(id);
      ++added;
    }
    const int x = i % w, y = i / w, o = origin[i];
    for (int k = 0; k < 8; ++k) {
      const int ny = y + dys[k];
      if (ny < 0 || ny >= h) continue;
      const int nx = ((x + dxs[k]) % w + w) % w;
      const int j = ny * w + nx;
      if (area[size_t(j)] == id || !free(j)) continue;
      int ddx = std::abs(nx - o % w);
      ddx = std::min(ddx, w - ddx);
      if (ddx > 24 || std::abs(ny - o / w) > 24) continue;
      const int wgt = int(std::lround(10.0 * (1.0 + 0.7 * SmoothNoise(nx, ny, 4.0, uint32_t(id)))));
      const int nd = d + (k < 4 ? wgt : wgt * 99 / 70);
      auto it = dist.find(j);
      if (it != dist.end() && it->second <= nd) continue;
      dist[j] = nd;
      origin[j] = o;
      queue.push({nd, j});
    }
  }
  return added;
}

}  // namespace

double SeaStepWeight(int x, int y) {
  const double broad = SmoothNoise(x, y, 230.0, 11);
  const double fine = SmoothNoise(x, y, 55.0, 12);
  return 10.0 * (1.0 + 0.55 * broad + 0.25 * fine);
}

std::map<std::pair<int, int>, int> CountBorders(const Raster& area) {
  std::map<std::pair<int, int>, int> borders;
  const int w = area.width(), h = area.height();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int a = area.at(x, y);
      const int right = area.at((x + 1) % w, y);
      if (a && right && a != right) ++borders[{std::min(a, right), std::max(a, right)}];
      if (y + 1 < h) {
        const int down = area.at(x, y + 1);
        if (a && down && a != down) ++borders[{std::min(a, down), std::max(a, down)}];
      }
    }
  }
  return borders;
}

void BuildMap(const Geography& geo, const AreaTable& table, MapModel& model, std::vector<std::string>& warnings,
              std::vector<std::string>& errors) {
  const int w = kMapWidth;
  const int h = MapHeight();
  const size_t n = size_t(w) * h;
  model.width = w;
  model.height = h;
  model.area = Raster(w, h);
  model.lake.assign(n, 0);
  Raster& area = model.area;

  // Coastline and lakes.
  auto fillAll = [&](const std::vector<Ring>& rings) {
    Raster r(w, h);
    std::vector<std::vector<MapPoint>> projected;
    for (const Ring& ring : rings) projected.push_back(ProjectRing(ring));
    r.FillPolygon(projected, 1);
    return r;
  };
  const Raster coast = fillAll(geo.land);
  const Raster lakes = fillAll(geo.lakes);

  // Country and state units. A country is cut by states when the table
  // names any of its states; then its states are the units.
  std::set<std::string> splitCountries;
  for (const AreaDef& a : table.areas)
    for (const std::string& s : a.sources)
      if (s.find('.') != std::string::npos) splitCountries.insert(s.substr(0, s.find('.')));
  std::vector<std::string> unitNames{""};
  std::map<std::string, int> unitIndex;
  std::map<std::string, std::vector<const Ring*>> ringsOf;
  for (const Ring& r : geo.countries)
    if (!splitCountries.count(r.name)) ringsOf[r.name].push_back(&r);
  for (const Ring& r : geo.states)
    if (splitCountries.count(r.name.substr(0, r.name.find('.')))) ringsOf[r.name].push_back(&r);
  Raster unit(w, h);
  for (const auto& [name, rings] : ringsOf) {
    unitIndex[name] = int(unitNames.size());
    unitNames.push_back(name);
    std::vector<std::vector<MapPoint>> projected;
    for (const Ring* r : rings) projected.push_back(ProjectRing(*r));
    unit.FillPolygon(projected, uint16_t(unitIndex[name]));
  }

  // Claims of the table rows on units.
  std::set<std::string> explicitStates;
  for (const AreaDef& a : table.areas)
    for (const std::string& s : a.sources)
      if (s.find('.') != std::string::npos) explicitStates.insert(s);
  std::vector<std::vector<const AreaDef*>> claims(unitNames.size());
  for (const AreaDef& a : table.areas) {
    if (a.IsSea()) continue;
    for (const std::string& s : a.sources) {
      if (s.find('.') == std::string::npos && splitCountries.count(s)) {
        bool any = false;
        for (const auto& [name, idx] : unitIndex)
          if (name.rfind(s + ".", 0) == 0 && !explicitStates.count(name)) {
            claims[idx].push_back(&a);
            any = true;
          }
        if (!any) warnings.push_back("area " + Name(a) + ": every state of " + s + " is claimed elsewhere");
        continue;
      }
      auto it = unitIndex.find(s);
      if (it == unitIndex.end()) {
        errors.push_back("area " + Name(a) + ": unknown source " + s);
        continue;
      }
      claims[it->second].push_back(&a);
    }
  }
  // Land pixels and their landmasses.
  std::vector<uint8_t> isLand(n, 0);
  for (size_t i = 0; i < n; ++i) isLand[i] = !lakes[i] && (coast[i] || unit[i]);
  std::vector<int> landComp;
  Components(isLand, w, h, landComp);
  auto compAt = [&](const Seed& s) {
    const int sx = std::clamp(int(s.x), 0, w - 1), sy = std::clamp(int(s.y), 0, h - 1);
    int best = -1;
    double bestD = 1e18;
    for (int dy = -6; dy <= 6; ++dy)
      for (int dx = -6; dx <= 6; ++dx) {
        const int y = sy + dy;
        if (y < 0 || y >= h) continue;
        const int x = ((sx + dx) % w + w) % w;
        const size_t i = size_t(y) * w + x;
        if (!isLand[i]) continue;
        const double d = dx * dx + dy * dy;
        if (d < bestD) {
          bestD = d;
          best = landComp[i];
        }
      }
    return best;
  };

  // Shared units: nearest seed, among the seeds on the pixel's landmass when
  // there are any.
  std::vector<std::map<int, std::vector<Seed>>> unitSeeds(unitNames.size());
  for (size_t u = 1; u < unitNames.size(); ++u) {
    if (claims[u].size() < 2) continue;
    for (const AreaDef* a : claims[u]) {
      if (a->seeds.empty())
        errors.push_back("area " + Name(*a) + " shares " + unitNames[u] + " with other areas but has no seed");
      for (const GeoPoint& p : a->seeds) {
        const Seed s = ProjectSeed(p, a->id);
        unitSeeds[u][-2].push_back(s);  // all seeds
        const int c = compAt(s);
        if (c >= 0) unitSeeds[u][c].push_back(s);
      }
    }
  }
  std::vector<int> unclaimed(unitNames.size(), 0);
  for (size_t i = 0; i < n; ++i) {
    if (!isLand[i]) continue;
    const int u = unit[i];
    if (!u) continue;
    if (claims[u].empty()) {
      ++unclaimed[u];
      continue;
    }
    if (claims[u].size() == 1) {
      area[i] = uint16_t(claims[u][0]->id);
      continue;
    }
    auto it = unitSeeds[u].find(landComp[i]);
    const std::vector<Seed>& seeds = it != unitSeeds[u].end() ? it->second : unitSeeds[u][-2];
    const double px = double(i % w) + 0.5, py = double(i / w) + 0.5;
    double best = std::numeric_limits<double>::max();
    for (const Seed& s : seeds) {
      const double d = WrappedDist2(px, py, s.x, s.y, w);
      if (d < best) {
        best = d;
        area[i] = uint16_t(s.area);
      }
    }
  }
  for (size_t u = 1; u < unitNames.size(); ++u)
    if (unclaimed[u] > 20)
      warnings.push_back("source " + unitNames[u] + " (" + std::to_string(unclaimed[u]) +
                         " land pixels) is claimed by no area; its land joins the area it touches, or becomes sea");

  // Land the sources do not cover joins the land area it touches; islands
  // nobody claims join an area close by, or stay sea.
  {
    std::vector<uint8_t> target(n), ok(n, 1), none(n, 0), all(n, 1);
    for (size_t i = 0; i < n; ++i) target[i] = isLand[i] && area[i] == 0;
    Grow(area, target, none, ok, true);
    for (size_t i = 0; i < n; ++i) target[i] = isLand[i] && area[i] == 0;
    Grow(area, target, all, ok, true, 12);
    size_t dropped = 0;
    for (size_t i = 0; i < n; ++i)
      if (isLand[i] && area[i] == 0) {
        isLand[i] = 0;
        ++dropped;
      }
    if (dropped) warnings.push_back(std::to_string(dropped) + " pixels of remote unclaimed islands became sea");
  }

  // Far-flung bits of an area (a speck of a shared source next to another
  // area's coast, a remote islet) would stretch its picture across the
  // map: they become sea unless they lie near the area's seeds or body.
  {
    // components of each area's own pixels
    std::vector<int> comp, sizes, compArea;
    AreaComponents(area, comp, sizes, compArea);
    const size_t nc = sizes.size();
    std::vector<double> cx(nc, 0), cy(nc, 0);
    std::vector<int> firstX(nc, -1);
    for (size_t i = 0; i < n; ++i) {
      const int c = comp[i];
      if (c < 0) continue;
      int x = int(i % w);
      if (firstX[c] < 0) firstX[c] = x;
      if (x - firstX[c] > w / 2) x -= w;  // keep a component's x continuous
      if (firstX[c] - x > w / 2) x += w;
      cx[c] += x + 0.5;
      cy[c] += double(i / w) + 0.5;
    }
    std::map<int, int> largest;  // area -> component
    for (size_t c = 0; c < nc; ++c) {
      cx[c] /= sizes[c];
      cy[c] /= sizes[c];
      auto it = largest.find(compArea[c]);
      if (it == largest.end() || sizes[c] > sizes[size_t(it->second)]) largest[compArea[c]] = int(c);
    }
    std::vector<uint8_t> drop(nc, 0);
    size_t dropped = 0;
    for (size_t c = 0; c < nc; ++c) {
      const int id = compArea[c];
      const AreaDef* a = table.Find(id);
      if (!a || a->IsSea() || int(c) == largest[id]) continue;
      const size_t big = size_t(largest[id]);
      if (sizes[c] * 4 >= sizes[big] || sizes[c] >= 150) continue;
      const double limit2 = 110.0 * 110.0;
      bool near = WrappedDist2(cx[c], cy[c], cx[big], cy[big], w) < limit2 * 4;
      for (const GeoPoint& p : a->seeds) {
        const Seed s = ProjectSeed(p, id);
        if (WrappedDist2(cx[c], cy[c], s.x, s.y, w) < limit2) near = true;
      }
      if (!near) {
        drop[c] = 1;
        dropped += size_t(sizes[c]);
      }
    }
    for (size_t i = 0; i < n; ++i)
      if (comp[i] >= 0 && drop[size_t(comp[i])]) {
        area[i] = 0;
        isLand[i] = 0;
      }
    if (dropped) warnings.push_back(std::to_string(dropped) + " pixels of far-flung area fragments became sea");
  }

  // Small islands grow to a size a player can see and click: every seeded
  // island (or island group) to kMinIslandPixels, every other islet of an
  // island area to kMinIsletPixels. They grow over the water, in a noisy
  // metric so that they keep an island's ragged outline. An area the table
  // gives no sources (a rock at the tip of a country) is carved out of the
  // land around its seed first.
  {
    std::vector<int> comp, sizes, compArea;
    AreaComponents(area, comp, sizes, compArea);
    std::map<int, int> largest;  // area -> size of its largest component
    for (size_t c = 0; c < sizes.size(); ++c) largest[compArea[c]] = std::max(largest[compArea[c]], sizes[c]);
    std::map<int, std::vector<int>> smallPixels;  // component -> its pixels, small ones only
    for (size_t i = 0; i < n; ++i)
      if (comp[i] >= 0 && sizes[size_t(comp[i])] < kMinIslandPixels) smallPixels[comp[i]].push_back(int(i));
    auto isWater = [&](int i) { return area[size_t(i)] == 0; };
    for (const AreaDef& a : table.areas) {
      if (a.IsSea()) continue;
      std::set<int> grown;
      std::vector<Seed> centres;
      for (const GeoPoint& p : a.seeds) centres.push_back(ProjectSeed(p, a.id));
      for (const Seed& s : centres) {
        const int sx = std::clamp(int(s.x), 0, w - 1), sy = std::clamp(int(s.y), 0, h - 1);
        const int seedPixel = sy * w + sx;
        if (a.sources.empty() && area[size_t(seedPixel)] != a.id) {
          GrowBlob(area, a.id, {seedPixel}, kMinIslandPixels, [&](int i) {
            const AreaDef* other = table.Find(area[size_t(i)]);
            return isLand[size_t(i)] && other && !other->IsSea() && other->id != a.id && other->sources.size() > 0;
          });
          continue;
        }
        // the island at the seed: the component of the area nearest to it
        int best = -1;
        double bestD = 1e18;
        bool nearLarge = false;  // a seed on a coast beside the area's own islets
        for (int dy = -12; dy <= 12; ++dy)
          for (int dx = -12; dx <= 12; ++dx) {
            const int y = sy + dy;
            if (y < 0 || y >= h) continue;
            const size_t i = size_t(y) * w + size_t(((sx + dx) % w + w) % w);
            if (area[i] != a.id || comp[i] < 0) continue;
            nearLarge |= sizes[size_t(comp[i])] >= kMinIslandPixels;
            const double d = dx * dx + dy * dy;
            if (d < bestD) {
              bestD = d;
              best = comp[i];
            }
          }
        if (nearLarge) continue;
        if (best < 0 && area[size_t(seedPixel)] != 0) {
          warnings.push_back("area " + Name(a) + ": a seed lies on another area's land, away from its own");
          continue;
        }
        if (best >= 0 && !grown.insert(best).second) continue;
        const std::vector<int> from = best >= 0 ? smallPixels[best] : std::vector<int>{seedPixel};
        const int have = best >= 0 ? sizes[size_t(best)] : 0;
        const int got = GrowBlob(area, a.id, from, kMinIslandPixels - have, isWater);
        if (have + got < kMinIslandPixels / 2)
          warnings.push_back("island area " + Name(a) + " has room for only " + std::to_string(have + got) +
                             " pixels at a seed");
      }
      if (largest[a.id] >= kIslandAreaPixels) continue;
      for (size_t c = 0; c < sizes.size(); ++c) {
        if (compArea[c] != a.id || sizes[c] >= kMinIsletPixels || grown.count(int(c))) continue;
        GrowBlob(area, a.id, smallPixels[int(c)], kMinIsletPixels - sizes[c], isWater);
      }
    }
    for (size_t i = 0; i < n; ++i)
      if (area[i]) isLand[i] = 1;
  }

  // Water: components that hold a sea seed are sea, the others are lakes.
  std::vector<int> component(n, -1);
  std::vector<int> componentSize;
  {
    std::array<int, 4> nb{};
    std::vector<int> stack;
    for (size_t s = 0; s < n; ++s) {
      if (area[s] || component[s] >= 0) continue;
      const int c = int(componentSize.size());
      componentSize.push_back(0);
      component[s] = c;
      stack.push_back(int(s));
      while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        ++componentSize[c];
        const int k = Neighbours4(i, w, h, true, nb);
        for (int j = 0; j < k; ++j)
          if (!area[nb[j]] && component[nb[j]] < 0) {
            component[nb[j]] = c;
            stack.push_back(nb[j]);
          }
      }
    }
  }
  std::vector<Seed> seaSeeds;
  std::vector<uint8_t> seaComponent(componentSize.size(), 0);
  for (const AreaDef& a : table.areas) {
    if (!a.IsSea()) continue;
    for (const GeoPoint& p : a.seeds) {
      Seed s = ProjectSeed(p, a.id);
      int sx = std::clamp(int(s.x), 0, w - 1), sy = std::clamp(int(s.y), 0, h - 1);
      if (area.at(sx, sy)) {  // on land: move to the nearest water
        int best = -1;
        double bestD = 1e18;
        for (int dy = -40; dy <= 40; ++dy)
          for (int dx = -40; dx <= 40; ++dx) {
            const int x = sx + dx, y = sy + dy;
            if (x < 0 || x >= w || y < 0 || y >= h || area.at(x, y)) continue;
            const double d = dx * dx + dy * dy;
            if (d < bestD) {
              bestD = d;
              best = y * w + x;
            }
          }
        if (best < 0) {
          errors.push_back("sea area " + Name(a) + ": seed " + std::to_string(p.lon) + "/" + std::to_string(p.lat) +
                           " lies far inland");
          continue;
        }
        if (bestD > 9)
          warnings.push_back("sea area " + Name(a) + ": seed " + std::to_string(p.lon) + "/" +
                             std::to_string(p.lat) + " moved " + std::to_string(int(std::sqrt(bestD))) +
                             " pixels off the land");
        sx = best % w;
        sy = best / w;
      }
      s.x = sx;
      s.y = sy;
      seaSeeds.push_back(s);
      seaComponent[component[size_t(sy) * w + sx]] = 1;
    }
  }

  // Lakes join the land around them; large ones are drawn as water.
  {
    std::vector<uint8_t> target(n, 0), pass(n, 0), ok(n, 0);
    for (size_t i = 0; i < n; ++i) {
      if (area[i]) {
        ok[i] = 1;
        continue;
      }
      if (!seaComponent[component[i]]) {
        target[i] = 1;
        if (componentSize[component[i]] >= 8) model.lake[i] = 1;
      }
    }
    Grow(area, target, pass, ok, true);
  }

  // Sea areas grow from their seeds through the sea (never across the
  // seam), the nearest seed winning. The price of a step varies smoothly
  // over the ocean, so the borders between seas bend and meander like
  // drawn ones instead of running as straight lines between the seeds.
  {
    constexpr int kUnreached = std::numeric_limits<int>::max();
    std::vector<int> dist(n, kUnreached);
    std::vector<uint8_t> weight(n, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t i = size_t(y) * w + x;
        if (area[i]) continue;
        weight[i] = uint8_t(std::lround(SeaStepWeight(x, y)));
      }
    constexpr int kBuckets = 64;  // more than the dearest step
    std::array<std::vector<int>, kBuckets> buckets;
    for (const Seed& s : seaSeeds) {
      const size_t i = size_t(s.y) * w + size_t(s.x);
      if (area[i]) continue;  // two seeds on one pixel: the first wins
      area[i] = uint16_t(s.area);
      dist[i] = 0;
      buckets[0].push_back(int(i));
    }
    long pending = long(buckets[0].size());
    static const int dxs[8] = {-1, 1, 0, 0, -1, 1, -1, 1};
    static const int dys[8] = {0, 0, -1, 1, -1, -1, 1, 1};
    for (int current = 0; pending > 0; ++current) {
      auto& bucket = buckets[current % kBuckets];
      for (size_t b = 0; b < bucket.size(); ++b) {
        const int i = bucket[b];
        --pending;
        if (dist[i] != current) continue;
        const int x = i % w, y = i / w;
        for (int k = 0; k < 8; ++k) {
          const int nx = x + dxs[k], ny = y + dys[k];
          if (nx < 0 || nx >= w || ny < 0 || ny >= h) continue;
          const int j = ny * w + nx;
          if (dist[j] == kUnreached && area[j] != 0) continue;  // land
          const int step = k < 4 ? weight[j] : (weight[j] * 99 + 35) / 70;
          const int d = current + step;
          if (d < dist[j]) {
            dist[j] = d;
            area[j] = area[i];
            buckets[d % kBuckets].push_back(j);
            ++pending;
          }
        }
      }
      bucket.clear();
    }
  }

  // An area must not run across the seam: the smaller side of one that does
  // goes to the areas around it on that side.
  {
    std::map<int, std::pair<int, int>> sides;
    for (size_t i = 0; i < n; ++i) {
      const int x = int(i % w);
      if (x < w / 3) ++sides[area[i]].first;
      else if (x >= 2 * w / 3) ++sides[area[i]].second;
    }
    for (const auto& [id, s] : sides) {
      if (id == 0 || s.first == 0 || s.second == 0) continue;
      const bool dropLeft = s.first < s.second;
      warnings.push_back("area " + std::to_string(id) + " crosses the seam; " +
                         std::to_string(dropLeft ? s.first : s.second) + " pixels go to its neighbours");
      std::vector<uint8_t> target(n, 0), pass(n, 0), ok(n, 1);
      for (size_t i = 0; i < n; ++i) {
        const int x = int(i % w);
        if (area[i] == id && (dropLeft ? x < w / 3 : x >= 2 * w / 3)) {
          area[i] = 0;
          model.lake[i] = 0;
          target[i] = 1;
        }
      }
      for (size_t i = 0; i < n; ++i) ok[i] = area[i] != 0 && area[i] != id;
      Grow(area, target, pass, ok, false);
    }
  }

  size_t holes = 0;
  for (size_t i = 0; i < n; ++i)
    if (!area[i]) ++holes;
  if (holes) errors.push_back(std::to_string(holes) + " map pixels belong to no area (sea without a seed?)");
}

}  // namespace mapgen
