// Unit tests of the map generator's pieces on small fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/mapgen/mapgen.h"

using namespace mapgen;

TEST(MapProjection, RoundTripsAndKeepsTheMapInsideTheGrid) {
  EXPECT_EQ(LonToX(kSeamLon), 0.0);
  EXPECT_NEAR(LonToX(kSeamLon - 0.001), kMapWidth, 0.1);  // just west of the seam: the east edge
  for (double lon : {-168.0, -20.0, 0.0, 90.0, 179.9}) EXPECT_NEAR(XToLon(LonToX(lon)), lon, 1e-9);
  for (double lat : {-57.0, -10.0, 0.0, 45.0, 84.0}) EXPECT_NEAR(YToLat(LatToY(lat)), lat, 1e-9);
  EXPECT_EQ(LatToY(kTopLat), 0.0);
  EXPECT_GT(LatToY(60.0), LatToY(70.0));
  // The pick grid covers 2800 rows.
  EXPECT_LE(MapHeight(), 2800);
  EXPECT_GE(MapHeight(), 2700);
}

TEST(PolygonText, ParsesRingsAndKeepsLongitudesContinuous) {
  std::vector<Ring> rings;
  std::string error;
  ASSERT_TRUE(ParsePolygonText("> FR\n1 2\n3 4\n5 6\n> X\n179 0\n-179 1\n-178 0\n", rings, error)) << error;
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0].name, "FR");
  EXPECT_EQ(rings[0].points.size(), 3u);
  EXPECT_DOUBLE_EQ(rings[1].points[1].lon, 181.0);  // across the date line, no jump
  EXPECT_DOUBLE_EQ(rings[1].points[2].lon, 182.0);
}

TEST(PolygonText, RejectsPointsOutsideARingAndGarbage) {
  std::vector<Ring> rings;
  std::string error;
  EXPECT_FALSE(ParsePolygonText("1 2\n", rings, error));
  EXPECT_FALSE(ParsePolygonText("> A\n1 x\n", rings, error));
  EXPECT_FALSE(ParsePolygonText("> A\n1 95\n", rings, error));
}

namespace {
int Count(const Raster& r, uint16_t v) {
  int c = 0;
  for (size_t i = 0; i < r.size(); ++i) c += r[i] == v;
  return c;
}
}  // namespace

TEST(PolygonFill, FillsPixelCentresEvenOddAndWrapsAtTheSeam) {
  Raster r(20, 10);
  // a 4 x 3 square, a hole of 2 x 1 inside it
  r.FillPolygon({{{2, 2}, {6, 2}, {6, 5}, {2, 5}}, {{3, 3}, {5, 3}, {5, 4}, {3, 4}}}, 7);
  EXPECT_EQ(Count(r, 7), 12 - 2);
  EXPECT_EQ(r.at(3, 3), 0);
  EXPECT_EQ(r.at(2, 2), 7);
  EXPECT_EQ(r.at(6, 2), 0);  // the right edge is outside
  // a square across the east edge wraps to the west edge
  Raster w(20, 10);
  w.FillPolygon({{{18, 0}, {22, 0}, {22, 2}, {18, 2}}}, 1);
  EXPECT_EQ(Count(w, 1), 8);
  EXPECT_EQ(w.at(0, 0), 1);
  EXPECT_EQ(w.at(19, 1), 1);
  EXPECT_EQ(w.at(2, 0), 0);
}

TEST(AreaTable, ReadsRowsAndReportsFaultyOnes) {
  AreaTable t;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseAreaTable("# comment\n"
                             "25, land, 4, 37, England, GB IM, -0.1/51.5 -2/52, 26 *, , -1/50.8\n"
                             "26, sea, 0, 0, Channel, , -2/50\n",
                             t, errors));
  ASSERT_EQ(t.areas.size(), 2u);
  const AreaDef* e = t.Find(25);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, KIND_LAND);
  EXPECT_EQ(e->sources, (std::vector<std::string>{"GB", "IM"}));
  EXPECT_EQ(e->seeds.size(), 2u);
  EXPECT_TRUE(e->allPorts);
  EXPECT_EQ(e->ports, std::vector<int>{26});
  ASSERT_TRUE(e->portPoint.has_value());
  EXPECT_DOUBLE_EQ(e->portPoint->lat, 50.8);
  EXPECT_FALSE(e->label.has_value());

  const char* bad[] = {
      "0, land, 4, 37, X, GB",            // id out of range
      "500, land, 4, 37, X, GB",          // id out of range
      "5, swamp, 4, 37, X, GB",           // kind
      "5, land, 7, 37, X, GB",            // owner
      "5, land, 4, 37, A/B, GB",          // slash in a name
      "5, land, 4, 37, X, GB, 1/100",     // latitude
      "5, sea, 0, 0, X, FR, 1/1",         // sea with a source
      "5, sea, 0, 0, X",                  // sea without seeds
      "5, land, 4, 37, X",                // land without sources or seeds
      "5, land, 4, 37, X, GB, , 600",     // port id
  };
  for (const char* row : bad) {
    AreaTable bt;
    std::vector<std::string> errs;
    EXPECT_FALSE(ParseAreaTable(row, bt, errs)) << row;
    EXPECT_EQ(errs.size(), 1u) << row;
  }
  AreaTable twice;
  EXPECT_FALSE(ParseAreaTable("5, sea, 0, 0, A, , 1/1\n5, sea, 0, 0, B, , 2/2\n", twice, errors));
}

TEST(Links, ReadsKindsAndRejectsSelfLinks) {
  AreaTable t;
  std::vector<std::string> errors;
  EXPECT_TRUE(ParseLinks("27, 371, 2, 2, 56 55, Gibraltar\n75, 73, 0, 0, , Messina\n75, 74, 0, 0\n", t, errors));
  ASSERT_EQ(t.links.size(), 3u);
  EXPECT_EQ(t.links[0].kindAB, 2);
  EXPECT_EQ(t.links[0].guards, (std::vector<int>{56, 55}));
  EXPECT_TRUE(t.links[1].guards.empty());
  EXPECT_FALSE(ParseLinks("5, 5, 0, 0\n", t, errors));
  EXPECT_FALSE(ParseLinks("5, 6, 0\n", t, errors));
  EXPECT_FALSE(ParseLinks("5, 6, 0, 0, 7, only straits have guards\n", t, errors));
  EXPECT_FALSE(ParseLinks("5, 6, 2, 2, Gibraltar\n", t, errors));  // a note where the guards go
}

// Seas 1-2 and 8-9 are straits guarded by 3 and 11. Land 4 lies on both
// ends of 1-2; land 5 only on sea 1 but has a second port (so its guns
// reach 1-2 too); land 7 has ports on 1 and 8 (no one value spares both
// straits) and a land neighbour; land 12 is an island with ports on 1 and 8.
TEST(NotNarrows, SparesEveryAreaButTheGuards) {
  AreaTable t;
  std::vector<std::string> errors;
  ASSERT_TRUE(ParseAreaTable("1, sea, 0, 0, A, , 0/0\n2, sea, 0, 0, B, , 0/0\n3, land, 0, 0, G, X\n"
                             "4, land, 0, 0, D, X\n5, land, 0, 0, E, X\n6, sea, 0, 0, F, , 0/0\n"
                             "7, land, 0, 0, H, X\n8, sea, 0, 0, I, , 0/0\n9, sea, 0, 0, J, , 0/0\n"
                             "10, land, 0, 0, K, X\n11, land, 0, 0, L, X\n12, land, 0, 0, M, X\n",
                             t, errors))
      << errors[0];
  ASSERT_TRUE(ParseLinks("1, 2, 2, 2, 3\n8, 9, 2, 2, 11\n", t, errors));
  MapModel m;
  auto set = [&](int id, std::vector<int> n, std::vector<int> k) {
    m.info[id].neighbours = n;
    m.info[id].sideKinds = k;
  };
  set(1, {2, 3, 4, 5, 7, 12}, {2, 3, 3, 3, 3, 3});
  set(2, {1, 3, 4}, {2, 3, 3});
  set(3, {1, 2}, {SIDE_PORT, SIDE_PORT});
  set(4, {1, 10, 2}, {SIDE_PORT, 0, 3});
  set(5, {1, 6}, {SIDE_PORT, SIDE_PORT});
  set(6, {5}, {3});
  set(7, {1, 8, 10}, {SIDE_PORT, SIDE_PORT, 0});
  set(8, {9, 7, 11, 12}, {2, 3, 3, 3});
  set(9, {8, 11}, {2, 3});
  set(10, {4, 7}, {0, 0});
  set(11, {8, 9}, {SIDE_PORT, SIDE_PORT});
  set(12, {1, 8}, {SIDE_PORT, SIDE_PORT});
  DeriveNotNarrows(t, m, errors);
  EXPECT_TRUE(errors.empty()) << errors[0];
  EXPECT_EQ(m.info[3].notNarrows, 0);
  EXPECT_EQ(m.info[11].notNarrows, 0);
  EXPECT_TRUE(m.info[4].notNarrows == 1 || m.info[4].notNarrows == 2);
  EXPECT_TRUE(m.info[5].notNarrows == 1 || m.info[5].notNarrows == 2);
  // 7 gets its land link in the second slot and then fires on neither strait
  EXPECT_EQ(m.info[7].neighbours, (std::vector<int>{1, 10, 8}));
  EXPECT_EQ(m.info[7].sideKinds, (std::vector<int>{SIDE_PORT, 0, SIDE_PORT}));
  EXPECT_EQ(m.info[7].notNarrows, 0);
  // the island keeps both ports, the second as a plain coast
  EXPECT_EQ(m.info[12].sideKinds, (std::vector<int>{SIDE_PORT, SIDE_COAST}));
  EXPECT_EQ(m.info[12].notNarrows, 0);
  EXPECT_EQ(StraitGunAreas(t, m.info, 1, 2), (std::vector<int>{3, 4, 5}));  // 5 is spared by its value
}

TEST(Images, TgaRunLengthRoundTripsAndBmpToo) {
  Image img;
  img.Resize(300, 3);  // runs longer than one packet, single pixels, alpha 0
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 300; ++x) {
      uint8_t* p = img.Pixel(x, y);
      const bool key = x > 150;
      p[0] = key ? 255 : uint8_t(x * 7 + y);
      p[1] = key ? 0 : uint8_t(x / 3);
      p[2] = key ? 255 : 40;
      p[3] = key ? 0 : 255;
    }
  Image back;
  ASSERT_TRUE(DecodeTga(EncodeTga(img), back));
  EXPECT_EQ(back.width, 300);
  EXPECT_EQ(back.rgba, img.rgba);
  std::vector<uint8_t> truncated = EncodeTga(img);
  truncated.resize(truncated.size() / 2);
  EXPECT_FALSE(DecodeTga(truncated, back));

  Image bmp;
  ASSERT_TRUE(DecodeBmp(EncodeBmp(img), bmp));
  ASSERT_EQ(bmp.width, 300);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 300; ++x)
      for (int k = 0; k < 3; ++k) ASSERT_EQ(bmp.Pixel(x, y)[k], img.Pixel(x, y)[k]);
}

TEST(Borders, CountSharedEdgesAcrossTheSeam) {
  Raster r(4, 2);
  // 1 1 2 2
  // 1 3 3 2
  const uint16_t v[] = {1, 1, 2, 2, 1, 3, 3, 2};
  for (int i = 0; i < 8; ++i) r[size_t(i)] = v[i];
  const auto b = CountBorders(r);
  EXPECT_EQ(b.at({1, 2}), 3);  // one inside, two across the seam
  EXPECT_EQ(b.at({1, 3}), 2);
  EXPECT_EQ(b.at({2, 3}), 2);
  EXPECT_EQ(b.size(), 3u);
}

// The noise that bends sea borders and island outlines: bounded, smooth
// (no jumps between neighbouring pixels), the same on every run, and a
// different field for every salt.
TEST(Noise, IsBoundedSmoothAndSalted) {
  double lo = 1, hi = -1, jump = 0, differ = 0;
  for (int y = 0; y < 300; y += 3)
    for (int x = -300; x < 300; x += 7) {
      const double v = SmoothNoise(x, y, 50.0, 1);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      jump = std::max(jump, std::fabs(SmoothNoise(x + 1, y, 50.0, 1) - v));
      differ = std::max(differ, std::fabs(SmoothNoise(x, y, 50.0, 2) - v));
      EXPECT_EQ(v, SmoothNoise(x, y, 50.0, 1));
      const double weight = SeaStepWeight(x + 300, y);
      ASSERT_GE(weight, 2.0);
      ASSERT_LE(weight, 18.0);
    }
  EXPECT_GE(lo, -1.0);
  EXPECT_LE(hi, 1.0);
  EXPECT_GT(hi - lo, 1.0);  // it varies
  EXPECT_LT(jump, 0.1);
  EXPECT_GT(differ, 0.5);
}
