#include "game/structures/current_camera.h"

#include <vector>

#include "engine/render/camera_node.h"
#include "engine/scene/tree.h"

namespace varnhold {

eng::CameraNode* current_camera(const eng::NodeTree& tree) {
    static eng::ObjectId cached_root = 0;  // trees may reuse an address, ids never
    static uint64_t cached_frame = ~0ull;
    static eng::ObjectId cached_id = 0;
    // The last camera while it is still the drawn one; else one search a frame.
    if (cached_id && cached_root == tree.root()->id()) {
        auto* c = dynamic_cast<eng::CameraNode*>(eng::object_from_id(cached_id));
        if (c && c->is_current()) return c;
    }
    if (cached_root != tree.root()->id() || cached_frame != tree.frame_count()) {
        cached_root = tree.root()->id();
        cached_frame = tree.frame_count();
        cached_id = 0;
        std::vector<eng::CameraNode*> cameras;
        tree.root()->collect_descendants_of<eng::CameraNode>(cameras);
        for (auto* c : cameras)
            if (c->is_current()) cached_id = c->id();
    }
    return cached_id ? dynamic_cast<eng::CameraNode*>(eng::object_from_id(cached_id)) : nullptr;
}

}  // namespace varnhold
