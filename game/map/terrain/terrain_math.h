#pragma once
// Elementary functions for terrain generation, written out so that every build and device gets the
// same bits: the C library's sin, cos, exp and atan may round differently from one build to the
// next, and a map whose ground moves by more than 0.1 m refunds the player's buildings.
// Only +, -, *, /, sqrt, floor and fmod are used, all of them exactly rounded.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <glm/vec2.hpp>

namespace varnhold::terrain_math {

inline constexpr double PI = 3.14159265358979323846;

// sin and cos of an angle in degrees; exact at multiples of 90.
double sin_deg(double degrees);
double cos_deg(double degrees);
// Arc tangent in radians, (-pi/2, pi/2).
double atan(double x);
// Angle of (x, y) in radians, [-pi, pi] (the sign of a zero y decides on the negative x axis);
// 0 for (0, 0).
double atan2(double y, double x);
// Arc cosine in radians of a value in [-1, 1] (clamped), [0, pi].
double acos(double x);

// e^x = 2^k * 2^(j/32) * e^r with |r| <= ln2 / 64: a table of 32 powers and a short series.
inline constexpr int EXP_TABLE_SIZE = 32;
inline constexpr double EXP_STEP = 0.69314718055994530942 / EXP_TABLE_SIZE;
inline constexpr double EXP_STEP_HI = 0.021660849452018738;  // EXP_STEP to 24 bits: n * HI is exact
inline constexpr double EXP_STEP_LO = EXP_STEP - EXP_STEP_HI;

// 2^(j/32) by a long series, worked out by the compiler with the same IEEE rounding as at run time.
constexpr std::array<double, EXP_TABLE_SIZE> make_exp_table() {
    std::array<double, EXP_TABLE_SIZE> t{};
    for (int j = 0; j < EXP_TABLE_SIZE; ++j) {
        double x = j * EXP_STEP, term = 1.0, sum = 1.0;
        for (int n = 1; n <= 24; ++n) {
            term *= x / static_cast<double>(n);
            sum += term;
        }
        t[static_cast<size_t>(j)] = sum;
    }
    return t;
}
inline constexpr std::array<double, EXP_TABLE_SIZE> EXP_TABLE = make_exp_table();

double exp_slow_path(double x);

// e^r for |r| <= 0.011: series to r^6, the rest below 4e-18.
inline double exp_small(double r) {
    return 1.0 + r * (1.0 + r * (1.0 / 2 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720))))));
}

inline double exp(double x) {
    if (!(x > -700.0 && x < 700.0)) return exp_slow_path(x);
    // Nearest multiple of the step (any nearby one serves: r stays small); truncation plus a
    // correction is floor without a library call.
    const double y = x * (1.0 / EXP_STEP) + 0.5;
    int64_t ni = static_cast<int64_t>(y);
    if (static_cast<double>(ni) > y) --ni;
    const double n = static_cast<double>(ni);
    const double r = (x - n * EXP_STEP_HI) - n * EXP_STEP_LO;
    const int64_t j = ni & (EXP_TABLE_SIZE - 1);
    const int64_t k = (ni - j) / EXP_TABLE_SIZE;  // within -1011..1010: a normal power of two
    const uint64_t bits = static_cast<uint64_t>(k + 1023) << 52;
    double scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return EXP_TABLE[static_cast<size_t>(j)] * exp_small(r) * scale;
}

// 2^(j/32) * 2^k for every step count n = 32k + j from 0 down to -BLEND_EXP_STEPS, the scale
// folded into the table: a product with a power of two is exact here, so the value is the one
// exp() gets by scaling last.
inline constexpr int BLEND_EXP_STEPS = 1856;  // past 40 / EXP_STEP
constexpr std::array<double, BLEND_EXP_STEPS + 1> make_blend_exp_table() {
    std::array<double, BLEND_EXP_STEPS + 1> t{};
    for (int m = 0; m <= BLEND_EXP_STEPS; ++m) {
        const int ni = -m, j = ni & (EXP_TABLE_SIZE - 1), k = (ni - j) / EXP_TABLE_SIZE;
        double scale = 1.0;
        for (int i = 0; i < -k; ++i) scale *= 0.5;
        t[static_cast<size_t>(m)] = EXP_TABLE[static_cast<size_t>(j)] * scale;
    }
    return t;
}
inline constexpr std::array<double, BLEND_EXP_STEPS + 1> BLEND_EXP_TABLE = make_blend_exp_table();

// e^x for x in [-40, 0], without the range checks (the road blend's weights); the same bits as exp().
inline double exp_of_nonpositive(double x) {
    const double y = x * (1.0 / EXP_STEP) - 0.5;
    const int32_t ni = static_cast<int32_t>(y);  // truncation toward zero: floor(y) + 1 for negative y
    const double n = static_cast<double>(ni);
    const double r = (x - n * EXP_STEP_HI) - n * EXP_STEP_LO;
    return BLEND_EXP_TABLE[static_cast<size_t>(-ni)] * exp_small(r);
}

// Unit vector of a bearing in degrees: (cos b, sin b) on the ground (x, z).
inline glm::vec2 unit(double bearing_deg) {
    // + 0.0 turns a negative zero into zero, so keys over the layout read "0".
    return {static_cast<float>(cos_deg(bearing_deg) + 0.0), static_cast<float>(sin_deg(bearing_deg) + 0.0)};
}

}  // namespace varnhold::terrain_math
