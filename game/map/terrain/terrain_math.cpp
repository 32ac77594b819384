/*
 * Computes sine, cosine, exponential, arc tangent and arc cosine from short series after shrinking
 * each argument to a range where the series converges fast. sin_deg and cos_deg share one
 * reduction to a quarter turn and a rest, then pick a series and a sign. acos goes through atan2,
 * which goes through atan, so a change to atan's bits reaches all three. No state is kept between
 * calls.
 */
#include "game/map/terrain/terrain_math.h"

#include <cmath>
#include <array>
#include <limits>

namespace varnhold::terrain_math {
namespace {

constexpr double SQRT3 = 1.73205080756887729353;
constexpr double TAN_PI_12 = 0.26794919243112270647;  // 2 - sqrt(3)

// Taylor series on |x| <= pi/4: the last term kept is far below double precision.
double sin_poly(double x) {
    double x2 = x * x, term = x, sum = x;
    for (int n = 1; n <= 11; ++n) {
        term *= -x2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

double cos_poly(double x) {
    double x2 = x * x, term = 1.0, sum = 1.0;
    for (int n = 1; n <= 11; ++n) {
        term *= -x2 / static_cast<double>((2 * n - 1) * (2 * n));
        sum += term;
    }
    return sum;
}

// Splits degrees into a quarter turn count (0..3) and a rest in [-45, 45] radians-converted.
void reduce_degrees(double degrees, int& quarter, double& rest_rad) {
    double d = std::fmod(degrees, 360.0);  // exact
    if (d < 0) d += 360.0;
    // Adding 45 rounds to the nearest quarter: 120 gives q = 1 and a rest of 30 degrees. 350 gives
    // q = 4 and a rest of -10, and the mask below folds 4 back to 0.
    double q = std::floor((d + 45.0) / 90.0);
    rest_rad = (d - 90.0 * q) * (PI / 180.0);
    quarter = static_cast<int>(q) & 3;
}

// atan on [0, 2 - sqrt(3)]: odd series, |x|^29 / 29 is below 1e-18 there.
double atan_small(double x) {
    double x2 = x * x, power = x, sum = x;
    for (int n = 1; n <= 14; ++n) {
        power *= -x2;
        sum += power / static_cast<double>(2 * n + 1);
    }
    return sum;
}

}  // namespace

double sin_deg(double degrees) {
    if (!std::isfinite(degrees)) return std::numeric_limits<double>::quiet_NaN();
    int q;
    double r;
    reduce_degrees(degrees, q, r);
    switch (q) {
        case 0: return sin_poly(r);
        case 1: return cos_poly(r);
        case 2: return -sin_poly(r);
        default: return -cos_poly(r);
    }
}

double cos_deg(double degrees) {
    if (!std::isfinite(degrees)) return std::numeric_limits<double>::quiet_NaN();
    int q;
    double r;
    reduce_degrees(degrees, q, r);
    switch (q) {
        case 0: return cos_poly(r);
        case 1: return -sin_poly(r);
        case 2: return -cos_poly(r);
        default: return sin_poly(r);
    }
}

double exp_slow_path(double x) {
    if (std::isnan(x)) return x;
    if (x < -745.0) return 0.0;
    if (x > 709.0) return std::numeric_limits<double>::infinity();
    double n = std::floor(x / EXP_STEP + 0.5);
    double r = (x - n * EXP_STEP_HI) - n * EXP_STEP_LO;
    int64_t ni = static_cast<int64_t>(n);
    // The mask keeps j in 0..31 for negative counts too: ni = -1 gives j = 31 and k = -1.
    int64_t j = ni & (EXP_TABLE_SIZE - 1);
    int k = static_cast<int>((ni - j) / EXP_TABLE_SIZE);
    // ldexp can reach subnormal results, which a scale built from exponent bits cannot: x = -720
    // needs k = -1039.
    return std::ldexp(EXP_TABLE[static_cast<size_t>(j)] * exp_small(r), k);
}

double atan(double x) {
    if (std::isnan(x)) return x;
    if (x < 0) return -atan(-x);
    if (x > 1.0) return PI / 2 - atan(1.0 / x);
    // Shifting by pi/6 maps (2 - sqrt(3), 1] to about -0.268..0.268, so atan_small also gets
    // negative arguments; its odd series handles them.
    if (x > TAN_PI_12) return PI / 6 + atan_small((x * SQRT3 - 1.0) / (x + SQRT3));
    return atan_small(x);
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0) {
        if (y == 0.0) return 0.0;
        return y > 0 ? PI / 2 : -PI / 2;
    }
    double a = atan(y / x);
    if (x > 0) return a;
    return std::signbit(y) ? a - PI : a + PI;
}

double acos(double x) {
    if (std::isnan(x)) return x;
    if (x > 1.0) x = 1.0;
    if (x < -1.0) x = -1.0;
    // The factored form keeps digits near x = 1 and -1 that 1 - x * x would lose.
    return atan2(std::sqrt((1.0 - x) * (1.0 + x)), x);
}

}  // namespace varnhold::terrain_math
