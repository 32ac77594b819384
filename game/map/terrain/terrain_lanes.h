#pragma once
// Two-double vectors for the bake's row kernels. Each lane rounds exactly as the scalar operation
// does (no fused multiply-add: the build turns contraction off), so a kernel that does a point's
// operations in the scalar order gets the scalar bits.
#include <cmath>
#include <cstdint>
#include <vector>

#if defined(__AVX__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

namespace varnhold::terrain_lanes {

// May alias, as kernels keep their lanes in double scratch arrays.
typedef double V2 __attribute__((vector_size(16), may_alias));
typedef int64_t V2i __attribute__((vector_size(16)));

typedef int32_t V2i32 __attribute__((vector_size(8)));

inline V2 splat(double v) { return V2{v, v}; }

// Both square roots in one instruction where the device has it; sqrt is exactly rounded everywhere.
inline V2 sqrt_lanes(V2 a) {
#if defined(__SSE2__)
    return reinterpret_cast<V2>(_mm_sqrt_pd(reinterpret_cast<__m128d>(a)));
#elif defined(__aarch64__)
    return reinterpret_cast<V2>(vsqrtq_f64(reinterpret_cast<float64x2_t>(a)));
#else
    return V2{std::sqrt(a[0]), std::sqrt(a[1])};
#endif
}

#if defined(__AVX__)
// Four lanes, for the units built for devices with 256-bit vectors.
typedef double V4 __attribute__((vector_size(32), may_alias));
typedef int32_t V4i32 __attribute__((vector_size(16)));
inline V4 sqrt_lanes(V4 a) { return reinterpret_cast<V4>(_mm256_sqrt_pd(reinterpret_cast<__m256d>(a))); }
#endif

// Start of a scratch array of doubles aligned for the widest lanes; scratch holds LANE_ALIGN_SLACK
// doubles more than the kernel uses.
inline constexpr size_t LANE_ALIGN_SLACK = 4;
inline double* lane_aligned(std::vector<double>& scratch) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(scratch.data());
    return scratch.data() + ((32 - at % 32) % 32) / sizeof(double);
}

// std::max, std::min and std::clamp(u, 0, 1) lane by lane, choosing as they do.
template <class V>
inline V max2(V a, V b) {
    return a < b ? b : a;
}
template <class V>
inline V min2(V a, V b) {
    return b < a ? b : a;
}
template <class V>
inline V clamp01(V u) {
    return u < 0.0 ? V{} : (1.0 < u ? V{} + 1.0 : u);
}

}  // namespace varnhold::terrain_lanes
