// The terrain's own elementary functions against the C library, and their exact points.
#include <gtest/gtest.h>

#include <cmath>

#include "game/map/terrain/terrain_math.h"

using namespace varnhold;

namespace {

namespace tm = varnhold::terrain_math;

TEST(TerrainMath, AgreesWithTheLibraryToTheLastBits) {
    for (double deg = -1000.0; deg <= 1000.0; deg += 7.3) {
        const double rad = deg * tm::PI / 180.0;
        // The reference loses a little turning large angles into radians; ours reduces in degrees.
        EXPECT_NEAR(tm::sin_deg(deg), std::sin(rad), 5e-15) << deg;
        EXPECT_NEAR(tm::cos_deg(deg), std::cos(rad), 5e-15) << deg;
    }
    // The ratio is compared because exp runs from about 1e-26 to 1e26 here, and one absolute
    // tolerance could not fit both ends.
    for (double x = -60.0; x <= 60.0; x += 0.37) EXPECT_NEAR(tm::exp(x) / std::exp(x), 1.0, 4e-15) << x;
    for (double x = -40.0; x <= 0.0; x += 0.0731) EXPECT_EQ(tm::exp_of_nonpositive(x), tm::exp(x)) << x;
    for (double x : {-40.0, -40.0000001, -39.99, -0.0, -1e-300})
        EXPECT_EQ(tm::exp_of_nonpositive(x), tm::exp(x)) << x;
    for (double x = -50.0; x <= 50.0; x += 0.173) EXPECT_NEAR(tm::atan(x), std::atan(x), 1e-15) << x;
    // The sign of a zero y matters: with x negative, 0.0 gives PI and -0.0 gives -PI. The origin
    // is skipped here and pinned in the next test.
    for (double y : {-3.0, -1.0, -0.0, 0.0, 0.5, 2.0})
        for (double x : {-2.0, -0.5, 0.0, 0.5, 2.0})
            if (x != 0.0 || y != 0.0) {
                EXPECT_NEAR(tm::atan2(y, x), std::atan2(y, x), 1e-15) << y << "," << x;
            }
    for (double c = -1.0; c <= 1.0; c += 0.01) EXPECT_NEAR(tm::acos(c), std::acos(std::clamp(c, -1.0, 1.0)), 1e-14) << c;
}

TEST(TerrainMath, ExactPointsAndEdges) {
    // Each row is degrees, sine, cosine. The match is exact, which radians cannot give: std::cos
    // of a rounded quarter turn is about 6e-17, not 0.
    const double cases[][3] = {{0, 0, 1}, {90, 1, 0}, {180, 0, -1}, {-90, -1, 0}, {270, -1, 0}, {720, 0, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(tm::sin_deg(c[0]), c[1]) << c[0];
        EXPECT_EQ(tm::cos_deg(c[0]), c[2]) << c[0];
    }
    // This comparison also accepts -0.0, so the sign needs its own check.
    EXPECT_EQ(tm::unit(90).x, 0.0f);
    EXPECT_FALSE(std::signbit(tm::unit(90).x));  // a clean zero, so layout keys read "0"
    EXPECT_EQ(tm::exp(0.0), 1.0);
    // e^-800 is below the smallest double and e^800 above the largest, so they end at 0 and
    // infinity.
    EXPECT_EQ(tm::exp(-800.0), 0.0);
    EXPECT_TRUE(std::isinf(tm::exp(800.0)));
    EXPECT_TRUE(std::isnan(tm::exp(NAN)));
    EXPECT_EQ(tm::atan2(0.0, 0.0), 0.0);
    EXPECT_EQ(tm::acos(2.0), 0.0);  // clamped
}

}  // namespace
