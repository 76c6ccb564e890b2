#pragma once
// The smallest data set the start-up load goes through: the pictures it
// cannot go without, a map of two areas, region locations, the game data
// file and a scenario list, written into a dat folder.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/platform/test_images.h"

namespace startup_data_set {

inline void WriteText(const std::filesystem::path& dat, const std::string& name, const std::string& text) {
  std::filesystem::create_directories((dat / name).parent_path());
  std::ofstream(dat / name, std::ios::binary) << text;
}

// A picture of the art folder, w x h of one opaque colour.
inline bool WritePicture(const std::filesystem::path& dat, const std::string& name, int w, int h,
                         uint32_t colour = 0xFF336699u) {
  const std::filesystem::path path = dat / "art" / name;
  std::filesystem::create_directories(path.parent_path());
  std::vector<uint32_t> pixels(static_cast<size_t>(w * h), colour);
  return test_images::WriteFile(path.string(), test_images::Tga32(pixels, w, h));
}

inline bool Write(const std::filesystem::path& dat) {
  const char* chips[] = {"German Chip.tga",    "Japan Chip.tga",     "Russia Chip.tga",    "Allied Chip.tga",
                         "Chinese Chip.tga",   "Neutral Chip.tga",   "German-Russia.tga",  "German-Allied.tga",
                         "German-china.tga",   "German-Neutral.tga", "Japan-Russia.tga",   "Japan-Allied.tga",
                         "Japan-China.tga",    "Japan-Neutral.tga",  "Russia-Neutral.tga", "Allied-Neutral.tga",
                         "China-Neutral.tga",  "engl chip.tga",      "german-engl.tga",    "japan-engl.tga",
                         "engl-neutral.tga",   "allied-russia.tga",  "frpricon.tga"};
  bool ok = true;
  for (const char* chip : chips) ok = WritePicture(dat, chip, 4, 4) && ok;
  ok = WritePicture(dat, "gui/topgui-but.bmp", 1024, 300) && ok;  // the bar, then its buttons
  ok = WritePicture(dat, "gui/AttackSelecGUI.bmp", 8, 8) && ok;
  ok = WritePicture(dat, "gui/attackselec-but.bmp", 220, 227) && ok;
  ok = WritePicture(dat, "gui/popupicons.tga", 60, 20) && ok;
  ok = WritePicture(dat, "splashscreen.bmp", 16, 16) && ok;
  ok = WritePicture(dat, "map/region001.tga", 40, 40) && ok;
  ok = WritePicture(dat, "map/region002.tga", 40, 40) && ok;
  WriteText(dat, "ostravoart.txt", "MAP_ZOOM,4000,2000\nINCLUDE,ostravoartmap.txt\n");
  WriteText(dat, "ostravoartmap.txt", "map_region,1,0,0\nmap_region,2,40,0\n");
  WriteText(dat, "ostravomapregionloc.txt", "region_id 1 0 11 12\nportloc 2 70 30\n");
  WriteText(dat, "ostravogamedata.txt", "PlayerOrder(1, 2, 3, 5, 4)\n");
  WriteText(dat, "ostravoscenario.txt", "Scenario(0, regions1939.txt, \"1939\")\n");
  return ok;
}

}  // namespace startup_data_set
