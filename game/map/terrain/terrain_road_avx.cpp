// The bake's road hits on four-lane vectors; this unit alone is built for processors with 256-bit
// vectors, and the bake calls it only where the processor says it has them.
#if defined(VH_TERRAIN_AVX)
#include "game/map/terrain/terrain_road_lanes.h"

namespace varnhold {

void road_hits_run_avx(const RoadSegment* segments, const std::vector<int>& listed, const double* xs, int count,
                       double z, double* scratch, RoadHit* out) {
    road_hits_run<terrain_lanes::V4, terrain_lanes::V4i32>(segments, listed, xs, count, z, scratch, out);
}

}  // namespace varnhold
#endif
