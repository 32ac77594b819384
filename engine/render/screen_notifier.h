#pragma once
#include "engine/core/signal.h"
#include "engine/render/render_node.h"

namespace eng {

// Tells when its box (local to the node) comes onto or leaves the current camera's screen.
// Checked once per drawn frame, also headless.
class ScreenNotifier : public RenderNode {
public:
    explicit ScreenNotifier(std::string name = "ScreenNotifier") : RenderNode(std::move(name)) {}

    void set_box(const Aabb& box) { box_ = box, mark_changed(); }
    const Aabb& box() const { return box_; }
    bool is_on_screen() const { return on_screen_; }

    Signal<> screen_entered;
    Signal<> screen_exited;

protected:
    void add_to_world(RenderWorld& world) override;
    void remove_from_world(RenderWorld& world) override;
    void sync_to_world(RenderWorld& world) override;

private:
    Aabb box_{{-1, -1, -1}, {2, 2, 2}};
    bool on_screen_ = false;
    RenderId id_ = 0;
};

}  // namespace eng
