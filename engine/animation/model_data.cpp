/*
 * Finds nodes and clips by scanning in order, so the first of several equal names wins, and builds
 * node paths by climbing parent links.
 */
#include "engine/animation/model_data.h"

namespace eng {

std::string ModelData::node_path(int index) const {
    std::string path;
    int guard = 0;
    // The step limit ends the climb if parent links form a loop.
    while (index >= 0 && index < static_cast<int>(nodes.size()) && guard++ < 1024) {
        path = path.empty() ? nodes[index].name : nodes[index].name + "/" + path;
        index = nodes[index].parent;
    }
    return path;
}

int ModelData::find_node(std::string_view name) const {
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

ClipRef ModelData::find_clip(std::string_view name) const {
    for (const auto& [n, clip] : clips) {
        if (n == name) return clip;
    }
    return nullptr;
}

}  // namespace eng
