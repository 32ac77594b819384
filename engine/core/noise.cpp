/*
 * Computes simplex noise by skewing the plane so its triangles line up with a square grid, then
 * summing a faded gradient from the three corners around the point. The seed matters only through
 * perm_, which set_seed shuffles and raw reads.
 */
#include "engine/core/noise.h"

#include <cmath>
#include <vector>

#include "engine/core/random.h"

namespace eng {
namespace {
// Twelve gradient directions (the edges of a cube, projected).
constexpr double GRAD[12][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}, {1, 0}, {-1, 0},
                                {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
constexpr double F2 = 0.36602540378443864676;  // (sqrt(3) - 1) / 2
constexpr double G2 = 0.21132486540518711775;  // (3 - sqrt(3)) / 6
}  // namespace

SimplexNoise2D::SimplexNoise2D(uint64_t seed, double frequency) : frequency_(frequency) { set_seed(seed); }

void SimplexNoise2D::set_seed(uint64_t seed) {
    seed_ = seed;
    std::vector<uint8_t> p(256);
    for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
    RandomGenerator rng(seed);
    rng.shuffle(p);
    // The table is stored twice so nested lookups need no wrapping: the largest index is 255 + 1 +
    // 255 = 511.
    for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

double SimplexNoise2D::raw(double xin, double yin) const {
    if (!std::isfinite(xin) || !std::isfinite(yin)) return 0.0;
    double s = (xin + yin) * F2;
    double fi = std::floor(xin + s), fj = std::floor(yin + s);
    double t = (fi + fj) * G2;
    double x0 = xin - (fi - t), y0 = yin - (fj - t);
    // The larger offset picks the triangle: x0 > y0 takes corner (1, 0) second, otherwise (0, 1),
    // ties included.
    int i1 = x0 > y0 ? 1 : 0;
    int j1 = 1 - i1;
    double x1 = x0 - i1 + G2, y1 = y0 - j1 + G2;
    double x2 = x0 - 1.0 + 2.0 * G2, y2 = y0 - 1.0 + 2.0 * G2;
    // Wrap the lattice coordinates into the table without signed overflow.
    int ii = static_cast<int>(static_cast<int64_t>(std::fmod(fi, 256.0) + 256.0) & 255);
    // Adding 256 lifts negative remainders: fj = -1 gives 255.
    int jj = static_cast<int>(static_cast<int64_t>(std::fmod(fj, 256.0) + 256.0) & 255);
    int g0 = perm_[ii + perm_[jj]] % 12;
    int g1 = perm_[ii + i1 + perm_[jj + j1]] % 12;
    int g2 = perm_[ii + 1 + perm_[jj + 1]] % 12;

    auto corner = [](double x, double y, int g) {
        // A corner has no influence beyond a squared distance of 0.5, and the fourth power fades
        // it out smoothly. At (0, 0) the near offset is zero and the others are out of reach, so
        // the noise is 0.
        double tt = 0.5 - x * x - y * y;
        if (tt < 0) return 0.0;
        tt *= tt;
        return tt * tt * (GRAD[g][0] * x + GRAD[g][1] * y);
    };
    double n = corner(x0, y0, g0) + corner(x1, y1, g1) + corner(x2, y2, g2);
    // 70 brings the extremes to about +-1; clamp the rare overshoot.
    double v = 70.0 * n;
    return v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v);
}

}  // namespace eng
