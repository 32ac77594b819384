#pragma once
// Figures of the last drawn frame, each saying which clock it comes from.
#include <cstdint>

namespace eng {

// Figures of the last drawn frame.
struct RenderStats {
    int draw_calls = 0;
    int shadow_draw_calls = 0;     // part of draw_calls: the sun's depth pass
    std::uint64_t primitives = 0;  // triangles
    int objects = 0;               // instances that passed culling
    double setup_ms = 0.0;         // wall time: gathering, sorting, batching and uploading
    double cpu_ms = 0.0;           // CPU time of the calling thread for the whole frame, when timing is on
    double wall_ms = 0.0;          // wall time of the whole frame, when timing is on
    double gpu_ms = 0.0;           // GPU time of the most recent finished frame, when timing is on
};

}  // namespace eng
