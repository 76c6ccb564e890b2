// The files the game loads, and the overview picture.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tools/mapgen/mapgen.h"

namespace mapgen {
namespace {

// Turns the finished area table and map model into the files the game loads and into a picture for
// people. Both region pictures and overview take their pixel colours from one function, which
// looks at the four neighbours of a pixel, so coasts and borders look alike in both; the strategic
// pictures sample the area raster on their own. The model is only read and must already hold an
// info entry for each area of the table, as a missing one throws. An id that the table lacks
// counts as not sea.
bool IsSeaArea(const AreaTable& t, int id) {
  const AreaDef* a = t.Find(id);
  return a && a->IsSea();
}

// The area ids around a pixel (left, right, up, down; x wraps; -1 off map).
void Around(const MapModel& m, int x, int y, int out[4]) {
  const int w = m.width;
  // Adding w before the remainder keeps the index from going negative: at x = 0 and w = 5595 it
  // gives 5594.
  out[0] = m.area.at((x + w - 1) % w, y);
  out[1] = m.area.at((x + 1) % w, y);
  out[2] = y > 0 ? m.area.at(x, y - 1) : -1;
  out[3] = y + 1 < m.height ? m.area.at(x, y + 1) : -1;
}

// The format must take exactly three ints; text beyond 95 characters is cut.
std::string Fmt(const char* f, int a, int b, int c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, f, a, b, c);
  return buf;
}

Image Strategic(const AreaTable& table, const MapModel& m, int width, int height) {
  Image img;
  img.Resize(width, height);
  // Takes the area under the centre of the target pixel: at width 1024 on a 5595-pixel map, u = 0
  // gives 2.73, so column 2. The min keeps the index inside the raster.
  auto sample = [&](int u, int v) {
    const int x = std::min(m.width - 1, int((u + 0.5) * m.width / width));
    const int y = std::min(m.height - 1, int((v + 0.5) * m.height / height));
    return m.area.at(x, y);
  };
  for (int v = 0; v < height; ++v)
    for (int u = 0; u < width; ++u) {
      const int id = sample(u, v);
      uint8_t* p = img.Pixel(u, v);
      p[3] = 255;
      // Pixels that belong to no area stand out in magenta.
      if (id == 0) {
        p[0] = 255, p[1] = 0, p[2] = 255;
        continue;
      }
      if (IsSeaArea(table, id)) {
        p[0] = 72, p[1] = 88, p[2] = 116;
        continue;
      }
      // Only the right and lower neighbours are compared, so a border between two land areas is
      // drawn on one side and stays one pixel thick. At the picture's edge the pixel's own id
      // stands in, which gives no border there.
      const int right = u + 1 < width ? sample(u + 1, v) : id;
      const int down = v + 1 < height ? sample(u, v + 1) : id;
      // A sea neighbour does not count as an edge, so coasts are not darkened.
      const bool edge = (right != id && !IsSeaArea(table, right)) || (down != id && !IsSeaArea(table, down));
      const uint8_t g = edge ? 150 : 200;
      p[0] = p[1] = p[2] = g;
    }
  return img;
}

}  // namespace

void RegionPixelColour(const AreaTable& table, const MapModel& m, int x, int y, uint8_t rgba[4]) {
  const int id = m.area.at(x, y);
  // The lake mask is indexed row by row, like the area raster.
  const size_t i = size_t(y) * m.width + x;
  int around[4];
  Around(m, x, y, around);
  bool coast = false, border = false;
  const bool sea = IsSeaArea(table, id);
  for (int k = 0; k < 4; ++k) {
    // Skips the off-map value -1, unassigned pixels (0) and the area itself, so none of these
    // draws a line.
    if (around[k] <= 0 || around[k] == id) continue;
    // Coast means that one side is sea and the other is not; a border lies between two areas of
    // the same sort.
    if (IsSeaArea(table, around[k]) != sea) coast = true;
    else border = true;
  }
  auto set = [&](uint8_t r, uint8_t g, uint8_t b) {
    rgba[0] = r, rgba[1] = g, rgba[2] = b, rgba[3] = 255;
  };
  // The order of the tests sets the priority. A sea pixel shows borders with other seas but no
  // coast line; on land, lake water wins over coast, and coast over border.
  if (sea) {
    if (border) set(128, 168, 208);
    else set(92, 138, 188);
  } else if (m.lake[i]) {
    set(128, 162, 196);
  } else if (coast) {
    set(112, 106, 92);
  } else if (border) {
    set(160, 152, 136);
  } else {
    set(234, 230, 216);
  }
}

bool WriteGameFiles(const AreaTable& table, const MapModel& m, const std::string& datDir,
                    std::vector<std::string>& errors) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(fs::path(datDir) / "art" / "map", ec);
  fs::create_directories(fs::path(datDir) / "art" / "gui", ec);
  if (ec) {
    errors.push_back("cannot create " + datDir + ": " + ec.message());
    return false;
  }
  bool ok = true;
  // A failed write is recorded and the remaining files are still tried; ok carries the failure to
  // the return value.
  auto put = [&](const fs::path& p, const std::vector<uint8_t>& bytes) {
    if (!WriteFile(p.string(), bytes)) {
      errors.push_back("cannot write " + p.string());
      ok = false;
    }
  };
  auto putText = [&](const fs::path& p, const std::string& text) {
    if (!WriteTextFile(p.string(), text)) {
      errors.push_back("cannot write " + p.string());
      ok = false;
    }
  };

  // Areas without pixels have no usable box, so they get no picture and no location lines. The map
  // yields the ids in ascending order.
  std::vector<int> ids;
  for (const auto& [id, in] : m.info)
    if (in.pixels > 0) ids.push_back(id);

  // Region pictures and their art description lines.
  std::string art = "// World map: one region picture per area (generated from data/areas.csv)\n";
  for (int id : ids) {
    const AreaInfo& in = m.info.at(id);
    Image img;
    // The box includes both ends, hence the + 1.
    img.Resize(in.maxX - in.minX + 1, in.maxY - in.minY + 1);
    for (int y = in.minY; y <= in.maxY; ++y)
      for (int x = in.minX; x <= in.maxX; ++x) {
        uint8_t* p = img.Pixel(x - in.minX, y - in.minY);
        if (m.area.at(x, y) == id) {
          RegionPixelColour(table, m, x, y, p);
        } else {
          // The box may hold pixels of other areas; these get alpha 0 so that only the area's own
          // shape shows.
          p[0] = 255, p[1] = 0, p[2] = 255, p[3] = 0;
        }
      }
    char name[32];
    // The id is padded to three digits: 7 becomes region007.tga.
    std::snprintf(name, sizeof name, "region%3.3d.tga", id);
    put(fs::path(datDir) / "art" / "map" / name, EncodeTga(img));
    // The box corner is written beside the id because the picture itself does not hold its place
    // on the map.
    art += Fmt("map_region,%d,%d,%d\n", id, in.minX, in.minY);
  }
  putText(fs::path(datDir) / "ostravoartmap.txt", art);

  // Label and port points.
  std::string loc;
  for (int id : ids) {
    const AreaInfo& in = m.info.at(id);
    char buf[96];
    std::snprintf(buf, sizeof buf, "region_id %d 0 %d %d\r\n", id, in.labelX, in.labelY);
    loc += buf;
    std::snprintf(buf, sizeof buf, "portloc %d %d %d\r\n", id, in.portX, in.portY);
    loc += buf;
  }
  putText(fs::path(datDir) / "ostravomapregionloc.txt", loc);

  // Areas, neighbours and connection kinds for the scenario files.
  std::string scen = "// World map areas, their neighbours and connection kinds (generated from data/areas.csv)\n";
  // Goes through the table, not ids, so an area without pixels still gets its lines, in table
  // order.
  for (const AreaDef& a : table.areas) {
    const AreaInfo& in = m.info.at(a.id);
    scen += "REGION," + std::to_string(a.id) + "," + a.name + "," + std::to_string(a.owner) + "," +
            std::to_string(a.nation) + "," + std::to_string(a.kind) + "\n";
    // Every link costs one movement point; terrain (the area kind) does the rest.
    scen += "MOVECOST,1\n";
    // An area without neighbours keeps its REGION and MOVECOST lines but gets no CONNECT or SIDE
    // line.
    if (in.neighbours.empty()) continue;
    std::string c = "CONNECT", s = "SIDE";
    // Entry k of SIDE belongs to entry k of CONNECT, so both lists are cut at the same place;
    // neighbours after the first 13 are not written.
    for (size_t k = 0; k < in.neighbours.size() && k < size_t(kMaxNeighbours); ++k) {
      c += "," + std::to_string(in.neighbours[k]);
      s += "," + std::to_string(in.sideKinds[k]);
    }
    scen += c + "\n" + s + "\n";
  }
  putText(fs::path(datDir) / "ostravomap.txt", scen);

  std::string areaData =
      "// Ports of the world map areas, and the strait each land area beside a strait does not command\n"
      "// (generated from data/areas.csv and data/links.csv)\n";
  for (const AreaDef& a : table.areas) {
    for (int p : m.info.at(a.id).ports) areaData += "PORT," + std::to_string(a.id) + "," + std::to_string(p) + "\n";
    // 0 means that no value was chosen, and then no line is written.
    if (m.info.at(a.id).notNarrows)
      areaData += "NOT_NARROWS," + std::to_string(a.id) + "," + std::to_string(m.info.at(a.id).notNarrows) + "\n";
  }
  putText(fs::path(datDir) / "ostravoareadata.txt", areaData);

  // Strategic map pictures.
  {
    Image jump = Strategic(table, m, 320, 160);
    put(fs::path(datDir) / "art" / "map" / "jump map.tga", EncodeTga(jump));
    Image mid = Strategic(table, m, 1024, 512);
    put(fs::path(datDir) / "art" / "gui" / "strategicmap_mid.bmp", EncodeBmp(mid));
  }
  return ok;
}

Image RenderOverview(const AreaTable& table, const MapModel& m, int scaleDown) {
  // Values below 1 are raised to 1, since the size is divided by it.
  scaleDown = std::max(1, scaleDown);
  Image img;
  img.Resize(m.width / scaleDown, m.height / scaleDown);
  static const uint8_t ownerColour[7][3] = {{250, 250, 250}, {160, 160, 160}, {236, 206, 96}, {214, 110, 100},
                                            {130, 190, 120}, {222, 176, 130}, {228, 226, 206}};
  for (int v = 0; v < img.height; ++v)
    for (int u = 0; u < img.width; ++u) {
      // Reads the top-left map pixel of each block; thin lines between sampled pixels can vanish
      // at larger steps.
      const int x = u * scaleDown, y = v * scaleDown;
      const int id = m.area.at(x, y);
      const AreaDef* a = table.Find(id);
      uint8_t px[4];
      RegionPixelColour(table, m, x, y, px);
      uint8_t* p = img.Pixel(u, v);
      if (a && !a->IsSea() && !m.lake[size_t(y) * m.width + x]) {
        // Owners outside 0 to 6 take the nearest end of the colour table.
        const uint8_t* c = ownerColour[std::clamp(a->owner, 0, 6)];
        // Multiplying tints the region colour and keeps coasts and borders darker than open land:
        // 234 under a tint of 236 gives 234 * 236 / 255 = 216.
        for (int k = 0; k < 3; ++k) p[k] = uint8_t(px[k] * c[k] / 255);
      } else {
        for (int k = 0; k < 3; ++k) p[k] = px[k];
      }
      p[3] = 255;
    }
  const uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255}, red[3] = {200, 0, 0};
  for (const auto& [id, in] : m.info) {
    if (in.pixels == 0) continue;
    const int lx = in.labelX / scaleDown, ly = in.labelY / scaleDown;
    const std::string text = std::to_string(id);
    const int tw = TextWidth(text, 1);
    // Nine white copies, each shifted by at most one pixel, form an outline that keeps the black
    // number readable. Subtracting 3 centres the seven-row glyphs on the label point.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) DrawText(img, lx - tw / 2 + dx, ly - 3 + dy, text, 1, white);
    DrawText(img, lx - tw / 2, ly - 3, text, 1, black);
    if (!in.ports.empty()) {
      const int px = in.portX / scaleDown, py = in.portY / scaleDown;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (px + dx >= 0 && py + dy >= 0 && px + dx < img.width && py + dy < img.height) {
            uint8_t* p = img.Pixel(px + dx, py + dy);
            p[0] = red[0], p[1] = red[1], p[2] = red[2];
          }
    }
  }
  return img;
}

}  // namespace mapgen
