/*
 * Ties a node to the render world: entering the tree adds it and queues a first copy, and leaving
 * drops any queued copy and removes it. Without a renderer these steps do nothing.
 */
#include "engine/render/render_node.h"

#include "engine/render/renderer.h"
#include "engine/scene/tree.h"

namespace eng {

Renderer* renderer_of(const Node& node) { return node.tree() ? node.tree()->get_service<Renderer>() : nullptr; }

RenderNode::RenderNode(std::string name) : WorldNode(std::move(name)) { set_transform_notify(true); }

RenderNode::~RenderNode() {
    // A pending pointer must not outlive the node.
    if (renderer_) renderer_->world().forget_sync(this);
}

RenderWorld* RenderNode::world() const { return renderer_ ? &renderer_->world() : nullptr; }

void RenderNode::on_enter_tree() {
    renderer_ = renderer_of(*this);
    if (!renderer_) return;
    add_to_world(renderer_->world());
    // A flag left set would make queue_sync() skip this node.
    sync_queued = false;
    mark_changed();
}

void RenderNode::on_exit_tree() {
    if (!renderer_) return;
    renderer_->world().forget_sync(this);
    remove_from_world(renderer_->world());
    renderer_ = nullptr;
}

void RenderNode::mark_changed() {
    if (renderer_) renderer_->world().queue_sync(this);
}

}  // namespace eng
