#pragma once
// Seeded 2D simplex noise in [-1, 1]. Integer hashing and double arithmetic keep the output
// identical on every machine and optimisation level.
#include <array>
#include <cstdint>

namespace eng {

class SimplexNoise2D {
public:
    explicit SimplexNoise2D(uint64_t seed = 0, double frequency = 0.01);
    void set_seed(uint64_t seed);
    uint64_t seed() const { return seed_; }
    void set_frequency(double f) { frequency_ = f; }
    double frequency() const { return frequency_; }

    // Noise at (x, y) scaled by the frequency.
    double get(double x, double y) const { return raw(x * frequency_, y * frequency_); }
    // Noise at unscaled coordinates.
    double raw(double x, double y) const;

private:
    uint64_t seed_ = 0;
    double frequency_ = 0.01;
    std::array<uint8_t, 512> perm_{};
};

}  // namespace eng
