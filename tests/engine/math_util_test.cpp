/*
 * Pins down the numeric edges of the math, clipping, hex grid and text-appending helpers: the
 * value of pi in use, rounding direction, clamping, exclusive bounds and refused appends. The
 * numeric tests mostly loop over a table of inputs and stream the failing inputs into the message.
 * The two text tests instead carry one buffer through successive calls, so an expectation there
 * depends on the calls before it and their order matters.
 */
#include "engine/math_util.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

// Angles run from the positive x axis towards positive y. The odd decimals come from the shortened
// pi: 90 * 3.14159265 / 3.14159 = 90.00008, and the opposite direction is 360 less that,
// 269.99992. Two equal points have no direction and give 0.
TEST(MathUtilTest, VectorAngle) {
  const struct {
    float x1, y1, x2, y2;
    double expected;
  } cases[] = {
      {0, 0, 0, 1, 90.00008},  // pi taken as 3.14159
      {0, 0, 0, -1, 269.99992},
      {1, 1, 1, 1, 0},
      {0, 0, 5, 0, 0},
      {0, 0, -5, 0, 180.00015},
      {10, 10, 11, 11, 45.00004},
      {0, 0, 3, -1e-7f, 360},  // acos stays defined at the edge
  };
  for (const auto& c : cases) {
    // To five decimals, within the resolution of a float near 360.
    EXPECT_NEAR(ComputeVectorAngle(c.x1, c.y1, c.x2, c.y2), c.expected, 0.00003)
        << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
  }
}

TEST(MathUtilTest, SinCosUseTheirOwnPi) {
  float sine = 0;
  float cosine = 0;
  SinCosDegrees(90, sine, cosine);
  // With pi taken as 3.1415626, 90 degrees is 1.50268e-5 short of a right angle.
  EXPECT_FLOAT_EQ(sine, 1.0f);
  // The tolerance is tight enough to tell the constants apart: with a full-precision pi the cosine
  // would be nearly 0 and this would fail.
  EXPECT_NEAR(cosine, 1.50268e-5f, 1e-9);
  SinCosDegreesF(30.0f, sine, cosine);
  EXPECT_NEAR(sine, 0.5f, 1e-5);
  EXPECT_NEAR(cosine, 0.8660254f, 1e-5);
}

// One turn at most is added or subtracted, so 800 becomes 440 and -400 becomes -40. Only inputs
// from -360 up to but not including 720 land in the range 0 to 360, whose upper end is exclusive.
TEST(MathUtilTest, WrapAngleTakesOneStep) {
  EXPECT_FLOAT_EQ(WrapAngle(360), 0);
  EXPECT_FLOAT_EQ(WrapAngle(370), 10);
  EXPECT_FLOAT_EQ(WrapAngle(800), 440);
  EXPECT_FLOAT_EQ(WrapAngle(-10), 350);
  EXPECT_FLOAT_EQ(WrapAngle(-400), -40);
  EXPECT_FLOAT_EQ(WrapAngle(359.5f), 359.5f);
  EXPECT_FLOAT_EQ(WrapAngle(0), 0);
}

// Scaling is value * scale / 4000 rounded to nearest, while unscaling is value * 4000 / scale cut
// towards zero: 100 at 6000 gives 150 one way and 66, not 67, the other. The products exceed 32
// bits for large values.
TEST(MathUtilTest, Scale4000) {
  const struct {
    int32_t value, scale, scaled, unscaled;
  } cases[] = {
      {3, 2000, 2, 6},    // 1.5 rounds away from zero
      {-3, 2000, -2, -6},
      {1, 1999, 0, 2},
      {5, 0, 0, 5},       // unscaling by 0 keeps the value
      {7, 4000, 7, 7},
      {100, 6000, 150, 66},
      {-100, 6000, -150, -66},
      {2000000000, 8000, INT32_MAX, 1000000000},  // clamped, no overflow
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScaleBy4000(c.value, c.scale), c.scaled) << c.value << " x " << c.scale;
    EXPECT_EQ(UnscaleBy4000(c.value, c.scale), c.unscaled) << c.value << " / " << c.scale;
  }
  // The exact result lies just below the 32-bit range, so this covers the lower clamp.
  EXPECT_EQ(ScaleBy4000(INT32_MIN, 4001), INT32_MIN);
  EXPECT_EQ(UnscaleBy4000(INT32_MAX, 1), INT32_MAX);
}

TEST(MathUtilTest, Rectangles) {
  const Rect rect{10, 20, 30, 40};
  EXPECT_TRUE(IsPointInRect(10, 20, rect));
  EXPECT_TRUE(IsPointInRect(29, 39, rect));
  EXPECT_FALSE(IsPointInRect(30, 25, rect));  // right and bottom are exclusive
  EXPECT_FALSE(IsPointInRect(15, 40, rect));
  EXPECT_FALSE(IsPointInRect(9, 25, rect));

  // A 100 x 50 picture drawn at (-10, 30) on a 64 x 64 screen.
  const Rect bounds{0, 0, 64, 64};
  Rect dest{-10, 30, 90, 80};
  Rect source{0, 0, 100, 50};
  // What is cut from the destination is cut from the source too: 10 on the left, 90 - 64 = 26 on
  // the right (100 becomes 74) and 80 - 64 = 16 at the bottom (50 becomes 34).
  ClipRectTo(&source, bounds, dest);
  EXPECT_EQ((std::array{dest.left, dest.top, dest.right, dest.bottom}),
            (std::array{0, 30, 64, 64}));
  EXPECT_EQ((std::array{source.left, source.top, source.right, source.bottom}),
            (std::array{10, 0, 74, 34}));

  Rect inside{5, 5, 10, 10};
  // The source may be null when only the destination matters.
  ClipRectTo(nullptr, bounds, inside);
  EXPECT_EQ((std::array{inside.left, inside.top, inside.right, inside.bottom}),
            (std::array{5, 5, 10, 10}));
  Rect above{3, -8, 9, 2};
  // The top starts at 1 rather than 0 so that setting it (8) and adding to it (9) give different
  // results.
  Rect adjustment{1, 1, 6, 10};
  ClipRectTo(&adjustment, bounds, above);
  EXPECT_EQ(above.top, 0);
  EXPECT_EQ(adjustment.top, 8);  // set to the amount moved, not added
  EXPECT_EQ(adjustment.left, 1);
}

// Odd columns sit half a hex towards greater y. That is why (1,0) to (0,1) is one step but (0,0)
// to (1,1) is two.
TEST(MathUtilTest, HexGrid) {
  const struct {
    int32_t x1, y1, x2, y2, distance;
  } cases[] = {
      {0, 0, 1, 0, 1}, {0, 0, 0, 3, 3}, {0, 0, 2, 0, 2}, {0, 0, 0, 0, 0},
      {1, 0, 0, 0, 1}, {1, 0, 0, 1, 1}, {0, 0, 1, 1, 2}, {0, 0, 4, 1, 4},
      {0, 0, 3, 5, 7}, {5, 5, 2, 1, 6}, {-1, 0, 0, 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HexDistance(c.x1, c.y1, c.x2, c.y2), c.distance)
        << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
    EXPECT_EQ(HexDistance(c.x2, c.y2, c.x1, c.y1), c.distance);
  }
  HexDelta delta{};
  // Deltas are end minus start in half hexes. Row 1 of odd column 1 is at 2 * 1 + 1 = 3 and row 3
  // of even column 2 at 6, hence dy2 = -3.
  EXPECT_EQ(HexDoubledDelta(2, 3, 1, 1, delta), 3);
  EXPECT_EQ((std::array{delta.absDx2, delta.absDy2, delta.dx2, delta.dy2}),
            (std::array{2, 3, -2, -3}));
}

TEST(MathUtilTest, AppendFormatted) {
  char16_t text[FORMAT_BUFFER_SIZE] = {0};
  AppendFormatted(text, u", ", u"%d tanks", 3);
  EXPECT_EQ(std::u16string(text), u"3 tanks");  // an empty text gets no separator
  // A leading tag between two @ signs is dropped from the string argument.
  AppendFormatted(text, u", ", u"%s", u"@4142@German");
  EXPECT_EQ(std::u16string(text), u"3 tanks, German");
  AppendFormatted(text, nullptr, u"!");
  EXPECT_EQ(std::u16string(text), u"3 tanks, German!");
  AppendFormatted(text, u" / ", u"%s", text);  // the text itself as an argument
  EXPECT_EQ(std::u16string(text), u"3 tanks, German! / 3 tanks, German!");
  // A null format leaves the text alone and adds no separator either.
  AppendFormatted(text, u"-", nullptr);
  EXPECT_EQ(std::u16string(text), u"3 tanks, German! / 3 tanks, German!");

  // The total must stay below 1535.
  const std::u16string base(1530, u'b');
  // An append that does not fit is dropped whole, not cut short: 1530 + 10 is refused, 1530 + 4 =
  // 1534 fits, and one separator character more makes 1535, which is refused.
  WideCopy(text, base.c_str());
  AppendFormatted(text, u"", u"%s", u"0123456789");
  EXPECT_EQ(std::u16string(text), base);
  AppendFormatted(text, u"", u"%s", u"0123");
  EXPECT_EQ(std::u16string(text), base + u"0123");
  WideCopy(text, base.c_str());
  AppendFormatted(text, u"+", u"%s", u"0123");  // the separator counts
  EXPECT_EQ(std::u16string(text), base);
  text[0] = 0;
  AppendFormatted(text, std::u16string(1531, u's').c_str(), u"%s", u"0123");
  EXPECT_EQ(std::u16string(text), u"");  // the separator counts even when unused
  AppendFormatted(text, std::u16string(1530, u's').c_str(), u"%s", u"0123");
  EXPECT_EQ(std::u16string(text), u"0123");
}

TEST(MathUtilTest, AppendFormattedN) {
  char16_t text[12] = u"ab";
  AppendFormattedN(12, text, u",", u"%d", 1234);
  EXPECT_EQ(std::u16string(text), u"ab,1234");  // 7 characters
  AppendFormattedN(12, text, u",", u"%d", 1234);  // 12 would not stay below 12
  EXPECT_EQ(std::u16string(text), u"ab,1234");
  AppendFormattedN(12, text, u",", u"%d", 123);  // 11 does
  EXPECT_EQ(std::u16string(text), u"ab,1234,123");
  // Sizes of 0 and INT32_MAX are both refused, although one more short item would be far below the
  // larger one.
  AppendFormattedN(0, text, u",", u"%d", 1);
  AppendFormattedN(INT32_MAX, text, u",", u"%d", 1);
  EXPECT_EQ(std::u16string(text), u"ab,1234,123");
  char16_t empty[4] = {0};
  AppendFormattedN(4, empty, u"--", u"%s", u"x");  // separator counts: 0 + 2 + 1 < 4
  EXPECT_EQ(std::u16string(empty), u"x");
}

}  // namespace
