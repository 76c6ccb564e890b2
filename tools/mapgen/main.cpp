// ostravo_mapgen: builds the world map from data/ into a dat folder.
//   ostravo_mapgen --data DIR --dat DIR [--overview FILE.png] [--report FILE]
//                  [--crop X,Y,W,H] [--scale N]
// DIR of --data holds areas.csv, links.csv and geography/. Exit status 1 when
// the table or the map it gives is faulty (the messages say where).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/mapgen/mapgen.h"

using namespace mapgen;

namespace {

// Runs the generator from the command line: reads the two tables and four polygon files, builds
// the map model, derives its topology and writes the game files, then the optional report and
// overview. Messages from every stage collect in one errors list. Input faults are printed
// together and stop the run before the build, whereas later ones are printed at the end and turn
// the exit status to 1. Bad usage gives status 2.
bool LoadGeography(const std::string& dir, Geography& geo, std::vector<std::string>& errors) {
  struct File {
    const char* name;
    std::vector<Ring>* rings;
  } files[] = {{"dcw_countries.txt", &geo.countries},
               {"dcw_states.txt", &geo.states},
               {"gshhg_land.txt", &geo.land},
               {"gshhg_lakes.txt", &geo.lakes}};
  bool ok = true;
  for (const File& f : files) {
    std::string error;
    if (!ReadPolygonFile(dir + "/geography/" + f.name, *f.rings, error)) {
      errors.push_back(error);
      ok = false;
    }
  }
  return ok;
}

std::string Report(const AreaTable& table, const MapModel& m) {
  std::string r;
  for (const AreaDef& a : table.areas) {
    // Throws when the model has no entry for an area of the table, so the report needs a model
    // built from the same table.
    const AreaInfo& in = m.info.at(a.id);
    char buf[256];
    // The box is inclusive, so its size is max - min + 1; an untouched box (0 to -1) prints as 0.
    std::snprintf(buf, sizeof buf, "%3d %-4s %-28s px %7d box %4d,%4d %4dx%-4d label %4d,%4d", a.id,
                  a.IsSea() ? "sea" : "land", a.name.c_str(), in.pixels, in.minX, in.minY, in.maxX - in.minX + 1,
                  in.maxY - in.minY + 1, in.labelX, in.labelY);
    r += buf;
    r += "  n:";
    // The connection kind is shown only when it is not 0: neighbour 12 prints as "12" for kind 0
    // and "12/3" for kind 3.
    for (size_t k = 0; k < in.neighbours.size(); ++k)
      r += " " + std::to_string(in.neighbours[k]) + (in.sideKinds[k] ? "/" + std::to_string(in.sideKinds[k]) : "");
    if (!in.ports.empty()) {
      r += "  ports:";
      for (int p : in.ports) r += " " + std::to_string(p);
    }
    r += "\n";
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dataDir, datDir, overview, report;
  // A crop width or height of 0 means no crop, and a scale of 1 or less keeps the full size.
  int cropX = 0, cropY = 0, cropW = 0, cropH = 0, scale = 2;
  // Options are read as pairs of name and value, hence the step of two.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string opt = argv[i], val = argv[i + 1];
    if (opt == "--data") dataDir = val;
    else if (opt == "--dat") datDir = val;
    else if (opt == "--overview") overview = val;
    else if (opt == "--report") report = val;
    else if (opt == "--scale") scale = std::atoi(val.c_str());
    else if (opt == "--crop") std::sscanf(val.c_str(), "%d,%d,%d,%d", &cropX, &cropY, &cropW, &cropH);
    else {
      std::fprintf(stderr, "unknown option %s\n", opt.c_str());
      return 2;
    }
  }
  if (dataDir.empty() || datDir.empty()) {
    std::fprintf(stderr, "usage: %s --data DIR --dat DIR [--overview FILE.png] [--report FILE]\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> warnings, errors;
  AreaTable table;
  std::string text;
  if (!ReadTextFile(dataDir + "/areas.csv", text)) errors.push_back("cannot read " + dataDir + "/areas.csv");
  else ParseAreaTable(text, table, errors);
  if (!ReadTextFile(dataDir + "/links.csv", text)) errors.push_back("cannot read " + dataDir + "/links.csv");
  else ParseLinks(text, table, errors);
  Geography geo;
  // The result can be dropped because each failed file also adds a message to errors, which is
  // tested next.
  LoadGeography(dataDir, geo, errors);
  if (!errors.empty()) {
    for (const std::string& e : errors) std::fprintf(stderr, "mapgen: error: %s\n", e.c_str());
    return 1;
  }
  MapModel model;
  // The order matters: each step works on what the earlier ones left in model. There is no stop
  // between them, so files are written even when errors have been added, and the exit status is
  // what tells.
  BuildMap(geo, table, model, warnings, errors);
  DeriveTopology(table, model, errors);
  DeriveNotNarrows(table, model, errors);
  WriteGameFiles(table, model, datDir, errors);
  if (!report.empty()) WriteTextFile(report, Report(table, model));
  if (!overview.empty()) {
    // Rendered at full size, so the crop is given in map pixels; shrinking comes afterwards.
    Image img = RenderOverview(table, model, 1);
    if (cropW > 0 && cropH > 0) {
      Image crop;
      crop.Resize(cropW, cropH);
      for (int y = 0; y < cropH; ++y)
        for (int x = 0; x < cropW; ++x) {
          // Columns wrap around the world: on a map 5595 wide, column 5700 reads column 105. Rows
          // past the bottom repeat the last row.
          const int sx = (cropX + x) % img.width, sy = std::min(img.height - 1, cropY + y);
          std::memcpy(crop.Pixel(x, y), img.Pixel(sx, sy), 4);
        }
      img = crop;
    }
    if (scale > 1) {
      Image small;
      small.Resize(img.width / scale, img.height / scale);
      // Keeps the top-left pixel of each block without averaging. The division drops a remainder:
      // 5595 at scale 2 gives 2797 columns. The result goes to a separate image because img is
      // still being read.
      for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) std::memcpy(small.Pixel(x, y), img.Pixel(x * scale, y * scale), 4);
      img = small;
    }
    WriteFile(overview, EncodePng(img));
  }
  for (const std::string& w : warnings) std::fprintf(stderr, "mapgen: warning: %s\n", w.c_str());
  for (const std::string& e : errors) std::fprintf(stderr, "mapgen: error: %s\n", e.c_str());
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::fprintf(stderr, "mapgen: %zu areas, %d x %d pixels, %.1f s\n", table.areas.size(), model.width, model.height,
               secs);
  // Warnings do not affect the status.
  return errors.empty() ? 0 : 1;
}
