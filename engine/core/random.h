#pragma once
// Seeded PCG32 generator: the same sequence on every run, build and machine.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

class RandomGenerator {
public:
    RandomGenerator() { seed(0x853c49e6748fea9bULL); }
    explicit RandomGenerator(uint64_t s) { seed(s); }

    void seed(uint64_t s, uint64_t stream = 0xda3e39cb94b95bdbULL) {
        state_ = 0;
        inc_ = (stream << 1u) | 1u;
        next_u32();
        state_ += s;
        next_u32();
        seed_ = s;
    }
    uint64_t get_seed() const { return seed_; }
    uint64_t state() const { return state_; }
    void set_state(uint64_t st) { state_ = st; }

    uint32_t next_u32() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ULL + inc_;
        uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
    }

    uint32_t randi() { return next_u32(); }

    // Uniform in [0, 1): 24 random bits, exact in float and double.
    double randf() { return static_cast<double>(next_u32() >> 8) * (1.0 / 16777216.0); }

    double randf_range(double lo, double hi) { return lo + (hi - lo) * randf(); }

    // Uniform whole number in [lo, hi] (either order), without modulo bias.
    int64_t randi_range(int64_t lo, int64_t hi) {
        if (lo > hi) std::swap(lo, hi);
        uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
        if (span == 0) return lo;
        if (span >= 0xffffffffULL) {
            uint64_t r = (static_cast<uint64_t>(next_u32()) << 32) | next_u32();
            return static_cast<int64_t>(static_cast<uint64_t>(lo) + (span == UINT64_MAX ? r : r % (span + 1)));
        }
        uint32_t bound = static_cast<uint32_t>(span + 1);
        uint32_t threshold = (-bound) % bound;
        for (;;) {
            uint32_t r = next_u32();
            if (r >= threshold) return lo + static_cast<int64_t>(r % bound);
        }
    }

    // Index in [0, n); 0 when n is 0.
    size_t index(size_t n) { return n == 0 ? 0 : static_cast<size_t>(randi_range(0, static_cast<int64_t>(n) - 1)); }

    template <class T>
    void shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i > 1; --i) {
            size_t j = index(i);
            std::swap(items[i - 1], items[j]);
        }
    }

private:
    uint64_t state_ = 0;
    uint64_t inc_ = 0;
    uint64_t seed_ = 0;
};

// The process-wide generator; the app seeds it from the run seed at start-up, and the game's
// own generators are seeded from it.
RandomGenerator& global_rng();

}  // namespace eng
