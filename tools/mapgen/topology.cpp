// Neighbours, connection kinds, ports, label and port points of the cut map.
#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "tools/mapgen/mapgen.h"

namespace mapgen {
namespace {

// Chamfer (3-4) distance of every pixel to the nearest pixel of another
// area (or to a lake, or the map's top and bottom rows).
std::vector<int> DistanceInside(const MapModel& m) {
  const int w = m.width, h = m.height;
  const int big = 1 << 28;
  std::vector<int> d(size_t(w) * h, big);
  auto id = [&](int x, int y) -> int {
    if (y < 0 || y >= h) return -1;
    x = ((x % w) + w) % w;
    const size_t i = size_t(y) * w + x;
    return m.lake[i] ? -2 : m.area[i];
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int a = id(x, y);
      if (a < 0 || id(x - 1, y) != a || id(x + 1, y) != a || id(x, y - 1) != a || id(x, y + 1) != a)
        d[size_t(y) * w + x] = 0;
    }
  auto relax = [&](int x, int y, int nx, int ny, int c) {
    if (ny < 0 || ny >= h || nx < 0 || nx >= w) return;
    int& here = d[size_t(y) * w + x];
    const int there = d[size_t(ny) * w + nx] + c;
    if (there < here) here = there;
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      relax(x, y, x - 1, y, 3);
      relax(x, y, x - 1, y - 1, 4);
      relax(x, y, x, y - 1, 3);
      relax(x, y, x + 1, y - 1, 4);
    }
  for (int y = h - 1; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x) {
      relax(x, y, x + 1, y, 3);
      relax(x, y, x + 1, y + 1, 4);
      relax(x, y, x, y + 1, 3);
      relax(x, y, x - 1, y + 1, 4);
    }
  return d;
}

// Depth (chamfer 3-4 units, 3 a pixel) a label point keeps from the edge of
// its area when the area is deep enough: room for the chips around it.
constexpr int kLabelDepth = 3 * 7;

// The band where the map draws an area's name at full zoom: centred under
// the label point, kNameDrop pixels down, kNameHeight tall and about
// kNameCharWidth pixels a character wide.
constexpr int kNameDrop = 30;
constexpr int kNameHeight = 11;
constexpr int kNameCharWidth = 6;

}  // namespace

void DeriveTopology(const AreaTable& table, MapModel& m, std::vector<std::string>& errors) {
  const int w = m.width, h = m.height;
  m.info.clear();
  for (const AreaDef& a : table.areas) m.info[a.id].id = a.id;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int id = m.area.at(x, y);
      if (!id) continue;
      AreaInfo& in = m.info[id];
      if (in.pixels == 0) {
        in.minX = in.maxX = x;
        in.minY = in.maxY = y;
      }
      ++in.pixels;
      in.minX = std::min(in.minX, x);
      in.maxX = std::max(in.maxX, x);
      in.minY = std::min(in.minY, y);
      in.maxY = std::max(in.maxY, y);
    }
  for (const AreaDef& a : table.areas)
    if (m.info[a.id].pixels == 0) errors.push_back("area " + std::to_string(a.id) + " (" + a.name + ") has no pixels");

  m.borders = CountBorders(m.area);

  // Neighbour candidates: real borders and the table's links.
  struct Link {
    int other;
    int kind;
    int border;
    bool byHand;
  };
  std::map<int, std::vector<Link>> links;
  auto isSea = [&](int id) {
    const AreaDef* a = table.Find(id);
    return a && a->IsSea();
  };
  std::set<std::pair<int, int>> handPairs;
  for (const LinkDef& l : table.links) {
    if (!table.Find(l.a) || !table.Find(l.b)) {
      errors.push_back("links line " + std::to_string(l.line) + ": unknown area");
      continue;
    }
    handPairs.insert({std::min(l.a, l.b), std::max(l.a, l.b)});
  }
  auto defaultKind = [&](int from, int to) {
    if (isSea(from) != isSea(to)) return SIDE_COAST;
    return SIDE_LAND;
  };
  for (const auto& [pair, border] : m.borders) {
    if (border < kMinBorder || handPairs.count(pair)) continue;
    links[pair.first].push_back({pair.second, defaultKind(pair.first, pair.second), border, false});
    links[pair.second].push_back({pair.first, defaultKind(pair.second, pair.first), border, false});
  }
  for (const LinkDef& l : table.links) {
    if (!table.Find(l.a) || !table.Find(l.b)) continue;
    auto it = m.borders.find({std::min(l.a, l.b), std::max(l.a, l.b)});
    const int border = it == m.borders.end() ? 0 : it->second;
    links[l.a].push_back({l.b, l.kindAB, border, true});
    links[l.b].push_back({l.a, l.kindBA, border, true});
  }

  // Ports, then the neighbour order: ports, land, sea, each by border length.
  for (const AreaDef& a : table.areas) {
    AreaInfo& in = m.info[a.id];
    auto& list = links[a.id];
    std::sort(list.begin(), list.end(), [](const Link& p, const Link& q) {
      if (p.border != q.border) return p.border > q.border;
      return p.other < q.other;
    });
    for (size_t i = 1; i < list.size(); ++i)
      if (list[i].other == list[i - 1].other)
        errors.push_back("area " + std::to_string(a.id) + " is linked to " + std::to_string(list[i].other) +
                         " twice");
    std::vector<int> ports;
    if (!a.IsSea()) {
      if (a.allPorts) {
        for (const Link& l : list)
          if (isSea(l.other)) ports.push_back(l.other);
      }
      for (int p : a.ports) {
        const bool touches = std::any_of(list.begin(), list.end(), [&](const Link& l) { return l.other == p; });
        if (!isSea(p)) errors.push_back("area " + std::to_string(a.id) + ": port " + std::to_string(p) + " is not a sea area");
        else if (!touches)
          errors.push_back("area " + std::to_string(a.id) + " (" + a.name + "): port sea " + std::to_string(p) +
                           " does not touch it");
        else if (std::find(ports.begin(), ports.end(), p) == ports.end())
          ports.push_back(p);
      }
      // an explicit list sets the order; "*" adds the rest after it
      if (a.allPorts && !a.ports.empty()) {
        std::vector<int> ordered = a.ports;
        for (int p : ports)
          if (std::find(ordered.begin(), ordered.end(), p) == ordered.end()) ordered.push_back(p);
        ports = ordered;
      }
    }
    in.ports = ports;
    if (ports.size() > size_t(kMaxNeighbours))
      errors.push_back("area " + std::to_string(a.id) + " (" + a.name + ") has " + std::to_string(ports.size()) +
                       " ports (at most 13)");
    std::vector<Link> ordered;
    for (int p : ports)
      for (const Link& l : list)
        if (l.other == p) ordered.push_back(l);
    for (int pass = 0; pass < 2; ++pass)
      for (const Link& l : list) {
        if (std::find(ports.begin(), ports.end(), l.other) != ports.end()) continue;
        if ((pass == 0) == isSea(l.other)) continue;
        ordered.push_back(l);
      }
    in.neighbours.clear();
    in.sideKinds.clear();
    for (const Link& l : ordered) {
      in.neighbours.push_back(l.other);
      int kind = l.kind;
      if (!l.byHand && !a.IsSea() && isSea(l.other) &&
          std::find(ports.begin(), ports.end(), l.other) != ports.end())
        kind = SIDE_PORT;
      in.sideKinds.push_back(kind);
    }
    if (in.neighbours.size() > size_t(kMaxNeighbours)) {
      std::string list;
      for (int nb : in.neighbours) list += " " + std::to_string(nb);
      errors.push_back("area " + std::to_string(a.id) + " (" + a.name + ") has " +
                       std::to_string(in.neighbours.size()) + " neighbours (at most 13):" + list);
    }
  }

  // Label points: where a player clicks the area and its chips stand, so
  // inside it, in a cell of the game's 4 x 4 pick grid that the area wins
  // (the grid keeps the highest area id of a cell), with room around it:
  // the pixel deepest inside, or the one nearest the table's label point
  // among those at least kLabelDepth deep (or as deep as the area allows).
  // Port points: on the coast of the main port sea.
  const std::vector<int> depth = DistanceInside(m);
  const int gw = (w + 3) / 4, gh = (h + 3) / 4;
  std::vector<uint16_t> winner(size_t(gw) * gh, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint16_t& cell = winner[size_t(y / 4) * gw + size_t(x / 4)];
      cell = std::max(cell, m.area.at(x, y));
    }
  auto labelOk = [&](size_t i) {
    const int x = int(i % w), y = int(i / w);
    return !m.lake[i] && winner[size_t(y / 4) * gw + size_t(x / 4)] == m.area[i];
  };
  std::map<int, std::pair<int, size_t>> deepest;
  for (size_t i = 0; i < depth.size(); ++i) {
    if (!labelOk(i)) continue;
    auto it = deepest.find(m.area[i]);
    if (it == deepest.end() || depth[i] > it->second.first) deepest[m.area[i]] = {depth[i], i};
  }
  for (const AreaDef& a : table.areas) {
    AreaInfo& in = m.info[a.id];
    if (in.pixels == 0) continue;
    if (!deepest.count(a.id)) {
      errors.push_back("area " + std::to_string(a.id) + " (" + a.name + ") wins no cell of the pick grid");
      continue;
    }
    size_t li = deepest[a.id].second;
    auto nearestInside = [&](const GeoPoint& g, auto accept) -> long {
      const int gx = int(LonToX(g.lon)), gy = int(LatToY(g.lat));
      long best = -1;
      double bestD = std::numeric_limits<double>::max();
      for (int y = in.minY; y <= in.maxY; ++y)
        for (int x = in.minX; x <= in.maxX; ++x) {
          const size_t i = size_t(y) * w + x;
          if (m.area[i] != a.id || m.lake[i] || !accept(x, y)) continue;
          double dx = std::fabs(double(x - gx));
          if (dx > w / 2.0) dx = w - dx;
          const double d = dx * dx + double(y - gy) * (y - gy);
          if (d < bestD) {
            bestD = d;
            best = long(i);
          }
        }
      return best;
    };
    if (a.label) {
      const int need = std::min(deepest[a.id].first, kLabelDepth);
      const long i = nearestInside(*a.label, [&](int x, int y) {
        const size_t k = size_t(y) * w + x;
        return depth[k] >= need && labelOk(k);
      });
      if (i >= 0) li = size_t(i);
    }
    // The name drawn under the label should lie on the area, not on its
    // neighbour: when part of its band falls outside, the label moves to the
    // point of the same depth rule whose band lies most inside, the nearest
    // such point to the first choice.
    const int nameHalf = int(a.name.size()) * kNameCharWidth / 2;
    auto nameInside = [&](size_t i) {
      const int x0 = int(i % w), y0 = int(i / w);
      int inside = 0;
      for (int dy = kNameDrop; dy <= kNameDrop + kNameHeight; dy += 3)
        for (int dx = -nameHalf; dx <= nameHalf; dx += 3) {
          const int y = y0 + dy;
          inside += y >= 0 && y < h && m.area.at(((x0 + dx) % w + w) % w, y) == a.id ? 1 : 0;
        }
      return inside;
    };
    const int samples = ((kNameHeight / 3) + 1) * ((2 * nameHalf) / 3 + 1);
    if (const int first = nameInside(li); first < samples) {
      const int need = std::min(deepest[a.id].first, kLabelDepth);
      const int lx = int(li % w), ly = int(li / w);
      int bestInside = first;
      long bestD = 0;
      size_t best = li;
      for (int y = in.minY; y <= in.maxY; ++y)
        for (int x = in.minX; x <= in.maxX; ++x) {
          const size_t i = size_t(y) * w + x;
          if (m.area[i] != a.id || m.lake[i] || depth[i] < need || !labelOk(i)) continue;
          const int inside = nameInside(i);
          if (inside < bestInside || inside == first) continue;
          const long d = long(x - lx) * (x - lx) + long(y - ly) * (y - ly);
          if (inside > bestInside || d < bestD) {
            bestInside = inside;
            bestD = d;
            best = i;
          }
        }
      li = best;
    }
    in.labelX = int(li % w);
    in.labelY = int(li / w);
    in.portX = in.labelX;
    in.portY = in.labelY;
    if (in.ports.empty()) continue;
    const int sea = in.ports[0];
    auto onCoast = [&](int x, int y) {
      const int xs[4] = {(x + w - 1) % w, (x + 1) % w, x, x};
      const int ys[4] = {y, y, y - 1, y + 1};
      for (int k = 0; k < 4; ++k)
        if (ys[k] >= 0 && ys[k] < h && m.area.at(xs[k], ys[k]) == sea) return true;
      return false;
    };
    long pi = -1;
    if (a.portPoint) {
      pi = nearestInside(*a.portPoint, onCoast);
    } else {
      // the coast pixel nearest the label that keeps clear of the chips
      const GeoPoint lg{XToLon(in.labelX + 0.5), YToLat(in.labelY + 0.5)};
      pi = nearestInside(lg, [&](int x, int y) {
        double dx = std::fabs(double(x - in.labelX));
        if (dx > w / 2.0) dx = w - dx;
        return onCoast(x, y) && dx * dx + double(y - in.labelY) * (y - in.labelY) >= 14.0 * 14.0;
      });
      if (pi < 0) pi = nearestInside(lg, onCoast);
    }
    if (pi >= 0) {
      in.portX = int(pi % w);
      in.portY = int(pi / w);
    }
  }
}

bool IsStraitGun(const AreaTable& table, const std::map<int, AreaInfo>& info, int n, int from, int to) {
  const AreaDef* a = table.Find(n);
  if (n == to || !a || a->IsSea() || !info.count(n) || !info.count(from)) return false;
  const auto& fromList = info.at(from).neighbours;
  if (std::find(fromList.begin(), fromList.end(), n) == fromList.end()) return false;
  const AreaInfo& in = info.at(n);
  const bool listsTo = std::find(in.neighbours.begin(), in.neighbours.end(), to) != in.neighbours.end();
  return listsTo || in.neighbours.size() < 2 || in.sideKinds[1] == SIDE_PORT;
}

std::vector<int> StraitGunAreas(const AreaTable& table, const std::map<int, AreaInfo>& info, int from, int to) {
  std::vector<int> out;
  if (!info.count(from)) return out;
  for (int n : info.at(from).neighbours)
    if (IsStraitGun(table, info, n, from, to)) out.push_back(n);
  return out;
}

void DeriveNotNarrows(const AreaTable& table, MapModel& m, std::vector<std::string>& errors) {
  std::vector<const LinkDef*> straits;
  for (const LinkDef& l : table.links)
    if (l.kindAB == SIDE_STRAIT || l.kindBA == SIDE_STRAIT) straits.push_back(&l);
  auto guards = [](const LinkDef& l, int n) { return std::find(l.guards.begin(), l.guards.end(), n) != l.guards.end(); };
  // The seas NOT_NARROWS of area n may name: an end of every strait n would
  // wrongly fire on, no end of a strait it guards. Sets `needed` when there
  // is a strait to spare.
  auto choices = [&](int n, bool& needed) {
    std::set<int> choice;
    needed = false;
    for (const LinkDef* l : straits) {
      if (guards(*l, n)) continue;
      const bool ab = l->kindAB == SIDE_STRAIT && IsStraitGun(table, m.info, n, l->a, l->b);
      const bool ba = l->kindBA == SIDE_STRAIT && IsStraitGun(table, m.info, n, l->b, l->a);
      if (!ab && !ba) continue;
      if (!needed) choice = {l->a, l->b};
      needed = true;
      for (auto it = choice.begin(); it != choice.end();) it = (*it == l->a || *it == l->b) ? std::next(it) : choice.erase(it);
    }
    for (const LinkDef* l : straits)
      if (guards(*l, n)) {
        choice.erase(l->a);
        choice.erase(l->b);
      }
    return choice;
  };
  for (const AreaDef& a : table.areas) {
    if (a.IsSea()) continue;
    AreaInfo& in = m.info[a.id];
    bool needed = false;
    std::set<int> choice = choices(a.id, needed);
    if (needed && choice.empty() && in.neighbours.size() >= 2 && in.sideKinds[1] == SIDE_PORT) {
      // A second slot holding a port link makes the area's guns reach every
      // strait out of the seas around it. Put an ordinary link there, or,
      // when every link is a port, make the second one a plain coast.
      size_t k = 2;
      while (k < in.neighbours.size() && in.sideKinds[k] == SIDE_PORT) ++k;
      if (k < in.neighbours.size()) {
        std::rotate(in.neighbours.begin() + 1, in.neighbours.begin() + long(k), in.neighbours.begin() + long(k) + 1);
        std::rotate(in.sideKinds.begin() + 1, in.sideKinds.begin() + long(k), in.sideKinds.begin() + long(k) + 1);
      } else {
        in.sideKinds[1] = SIDE_COAST;
      }
      choice = choices(a.id, needed);
    }
    if (needed && choice.empty()) {
      errors.push_back("area " + std::to_string(a.id) + " (" + a.name +
                       ") sits by straits it does not guard and no single NOT_NARROWS value spares them all");
      continue;
    }
    in.notNarrows = needed ? *choice.begin() : 0;
  }
}

}  // namespace mapgen
