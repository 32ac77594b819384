#pragma once
// The bake's road hits for a run of up to eight points of one row in one road cell, the points
// sharing the cell's segment list: the operations of the point-by-point query, lane by lane, so
// every point gets its bits. Written once for any lane count; a unit built with wider vectors
// compiles its own copy for them.
#include <algorithm>
#include <limits>
#include <vector>

#include "game/map/terrain/terrain_lanes.h"
#include "game/map/terrain/terrain_math.h"
#include "game/map/terrain/varnhold_terrain_generator.h"

namespace varnhold {

// Segments farther than this beyond the nearest one weigh at most 4e-18 in the road blend,
// below what a double sum can hold next to the nearest segment's weight of 1; the cap keeps the
// weights' exponent in the fast range.
inline constexpr double ROAD_BLEND_CUTOFF = 60.0;
inline constexpr int ROAD_RUN = 8;  // points in one call

#if defined(VH_TERRAIN_AVX)
// The same on four-lane vectors; only for a device whose processor has them.
void road_hits_run_avx(const RoadSegment* segments, const std::vector<int>& listed, const double* xs, int count,
                       double z, double* scratch, RoadHit* out);
#endif

namespace {

// terrain_math::exp_of_nonpositive lane by lane, step for step.
template <class V, class VI>
inline V exp_of_nonpositive_lanes(V x) {
    using namespace terrain_math;
    constexpr int L = sizeof(V) / sizeof(double);
    const V y = x * (1.0 / EXP_STEP) - 0.5;
    const VI ni = __builtin_convertvector(y, VI);  // truncation toward zero
    const V n = __builtin_convertvector(ni, V);
    const V r = (x - n * EXP_STEP_HI) - n * EXP_STEP_LO;
    const V e = 1.0 + r * (1.0 + r * (1.0 / 2 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720))))));
    V scale;
    for (int l = 0; l < L; ++l) scale[l] = BLEND_EXP_TABLE[static_cast<size_t>(-ni[l])];
    return scale * e;
}

// count points (1..ROAD_RUN) at (xs[i], z); scratch holds 3 * ROAD_RUN doubles per listed segment.
// The lanes past count repeat the last point and are dropped.
template <class V, class VI>
inline void road_hits_run(const RoadSegment* segments, const std::vector<int>& listed, const double* xs, int count,
                          double z, double* scratch, RoadHit* out) {
    using terrain_lanes::clamp01;
    using terrain_lanes::min2;
    using terrain_lanes::sqrt_lanes;
    constexpr int L = sizeof(V) / sizeof(double), N = ROAD_RUN / L;
    constexpr double INF = std::numeric_limits<double>::infinity();
    V x[N], best[N], along[N], weight_sum[N], width_sum[N], level_sum[N];
    for (int v = 0; v < N; ++v) {
        for (int l = 0; l < L; ++l) x[v][l] = xs[std::min(L * v + l, count - 1)];
        best[v] = V{} + INF;
        along[v] = weight_sum[v] = width_sum[v] = level_sum[v] = V{};
    }
    const size_t n = listed.size();
    V* distance = reinterpret_cast<V*>(scratch);
    V* width = distance + n * N;
    V* level = width + n * N;
    for (size_t k = 0; k < n; ++k) {
        const RoadSegment& s = segments[listed[k]];
        const double pz = z - s.az, pz_dz = pz * s.dz;
        V* dk = distance + k * N;
        V* wk = width + k * N;
        V* lk = level + k * N;
        for (int v = 0; v < N; ++v) {
            const V px = x[v] - s.ax;
            const V t = clamp01((px * s.dx + pz_dz) * s.inv_len2);
            const V ex = px - s.dx * t, ez = pz - s.dz * t;
            const V d = sqrt_lanes(ex * ex + ez * ez);
            dk[v] = d;
            wk[v] = s.w0 + s.dw * t;
            lk[v] = s.l0 + s.dl * t;
            const auto nearer = d < best[v];
            along[v] = nearer ? s.start + t * s.length : along[v];
            best[v] = nearer ? d : best[v];
        }
    }
    // Nearby segments blend their widths and levels, so both change smoothly where two segments
    // meet or pass close to each other.
    for (size_t k = 0; k < n; ++k) {
        const V* dk = distance + k * N;
        const V* wk = width + k * N;
        const V* lk = level + k * N;
        for (int v = 0; v < N; ++v) {
            const V excess = min2(dk[v] - best[v], V{} + ROAD_BLEND_CUTOFF);
            const V w = exp_of_nonpositive_lanes<V, VI>(excess * (-1.0 / VarnholdTerrainGenerator::ROAD_SEGMENT_BLEND));
            weight_sum[v] += w;
            width_sum[v] += w * wk[v];
            level_sum[v] += w * lk[v];
        }
    }
    for (int i = 0; i < count; ++i) {
        const int v = i / L, l = i % L;
        out[i] = {best[v][l], along[v][l], width_sum[v][l] / weight_sum[v][l], level_sum[v][l] / weight_sum[v][l]};
    }
}

}  // namespace
}  // namespace varnhold
