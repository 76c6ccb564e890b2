// The generated world map read back through the game's own readers: the
// scenario's area lines (REGION, CONNECT, SIDE) and the area data file (PORT,
// NOT_NARROWS) must fill the area records the way the generator meant.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/records/area_record.h"
#include "game/records/records.h"
#include "game/scenario/scenario.h"

namespace {

// A file that cannot be opened gives an empty string, not an error, so SetUpTestSuite checks both
// texts before it parses them.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Matches only at the start of a line, and the comma ends the keyword: "PORT" counts "PORT,5" but
// neither "PORTS,5" nor an indented line.
int CountLines(const std::string& text, const std::string& keyword) {
  std::istringstream in(text);
  int count = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(keyword + ",", 0) == 0) ++count;
  }
  return count;
}

void Parse(const std::string& text, bool areaData) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  if (areaData) {
    ParseAreaData(bytes, static_cast<int32_t>(text.size()));
  } else {
    ParseScenarioData(bytes, static_cast<int32_t>(text.size()), nullptr);
  }
}

// The neighbour list is packed from the front: the first 0 ends it, and a full list ends at
// AREA_NEIGHBOURS.
bool Lists(const AreaRecord& area, int id) {
  for (uint32_t k = 0; k < AREA_NEIGHBOURS && area.neighbours[k] != 0; ++k) {
    if (area.neighbours[k] == id) return true;
  }
  return false;
}

class GeneratedMap : public ::testing::Test {
 protected:
  // Runs once for the suite. The tests share the global area records filled here and only read
  // them.
  static void SetUpTestSuite() {
    map_ = ReadFile(std::string(OSTRAVO_MAP_DAT) + "/ostravomap.txt");
    areaData_ = ReadFile(std::string(OSTRAVO_MAP_DAT) + "/ostravoareadata.txt");
    ASSERT_FALSE(map_.empty());
    ASSERT_FALSE(areaData_.empty());
    Parse(map_, false);
    Parse(areaData_, true);
  }
  static std::string map_;
  static std::string areaData_;
};

std::string GeneratedMap::map_;
std::string GeneratedMap::areaData_;

TEST_F(GeneratedMap, EveryRegionLineNamesItsArea) {
  int named = 0;
  for (uint32_t id = 1; id < AREA_SLOTS; ++id) {
    if (gAreas[id].name[0] == 0) continue;
    ++named;
    EXPECT_GE(gAreas[id].moveCost, 1u) << "area " << id << ": a move cost of 0 makes moves free";
  }
  // Two REGION lines for one area fill a single record, so a repeated id leaves named below the
  // line count and fails here.
  EXPECT_EQ(named, CountLines(map_, "REGION"));
  // Without this floor, a map with no REGION lines would pass as 0 == 0.
  EXPECT_GT(named, 300);
}

TEST_F(GeneratedMap, NeighboursReadBackSymmetric) {
  int links = 0;
  for (uint32_t id = 1; id < AREA_SLOTS; ++id) {
    const AreaRecord& area = gAreas[id];
    for (uint32_t k = 0; k < AREA_NEIGHBOURS && area.neighbours[k] != 0; ++k) {
      const int other = area.neighbours[k];
      // The range is asserted first because other indexes gAreas below.
      ASSERT_GT(other, 0);
      ASSERT_LT(other, static_cast<int>(AREA_SLOTS));
      EXPECT_TRUE(Lists(gAreas[other], static_cast<int>(id))) << id << " -> " << other;
      // A border is counted from both sides, so 1 -> 2 and 2 -> 1 add two links.
      ++links;
    }
  }
  EXPECT_GT(links, 1000);
}

TEST_F(GeneratedMap, PortsOpenOnSeaAreasAndStraitGuardsAreSet) {
  int ports = 0;
  int narrows = 0;
  for (uint32_t id = 1; id < AREA_SLOTS; ++id) {
    const AreaRecord& area = gAreas[id];
    // Must hold before the loop, which trusts portCount as its bound on ports.
    ASSERT_LE(area.portCount, AREA_PORTS);
    for (uint32_t k = 0; k < area.portCount; ++k) {
      const uint16_t sea = area.ports[k];
      ASSERT_GT(sea, 0);
      ASSERT_LT(sea, AREA_SLOTS);
      EXPECT_EQ(gAreas[sea].kind, 1u) << "port of " << id << " opens on land area " << sea;
      EXPECT_TRUE(Lists(area, sea)) << "port of " << id << " on " << sea << ", which it does not touch";
      ++ports;
    }
    if (area.notNarrows != 0) ++narrows;
  }
  EXPECT_EQ(ports, CountLines(areaData_, "PORT"));
  // narrows counts areas, not lines, so this also needs each NOT_NARROWS line to set a different
  // area.
  EXPECT_EQ(narrows, CountLines(areaData_, "NOT_NARROWS"));
}

}  // namespace
