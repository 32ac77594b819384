#pragma once
#include <string>

#include "engine/render/render_world.h"
#include "engine/scene/world_node.h"

namespace eng {

class Renderer;

// The renderer installed on a node's tree, or nullptr (then render nodes only keep their state).
Renderer* renderer_of(const Node& node);

// Base of nodes that show up in the render world. They keep all their state themselves, so they
// work outside a tree and without a renderer; inside, changes are copied over before each frame.
class RenderNode : public WorldNode, public RenderSyncTarget {
public:
    ~RenderNode() override;

protected:
    explicit RenderNode(std::string name);
    void on_enter_tree() override;
    void on_exit_tree() override;
    void on_global_transform_changed() override { mark_changed(); }
    void on_visibility_changed() override { mark_changed(); }

    // Queues a copy into the world before the next frame.
    void mark_changed();
    virtual void add_to_world(RenderWorld& world) = 0;
    virtual void remove_from_world(RenderWorld& world) = 0;

    Renderer* renderer() const { return renderer_; }
    RenderWorld* world() const;

private:
    Renderer* renderer_ = nullptr;
};

}  // namespace eng
