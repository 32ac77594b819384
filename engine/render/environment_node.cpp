/*
 * Puts the node's environment into the render world on entering the tree and brings back the
 * earlier one on leaving.
 */
#include "engine/render/environment_node.h"

#include "engine/render/render_node.h"
#include "engine/render/renderer.h"

namespace eng {

void EnvironmentNode::set_environment(std::shared_ptr<Environment> env) {
    if (!env) env = std::make_shared<Environment>();
    // Runs before environment_ is replaced, because the old pointer tells whether the world still
    // uses this node's environment; another one is left alone.
    if (Renderer* r = renderer_of(*this); r && r->world().environment == environment_) r->world().environment = env;
    environment_ = std::move(env);
}

void EnvironmentNode::on_enter_tree() {
    if (Renderer* r = renderer_of(*this)) {
        previous_ = r->world().environment;
        r->world().environment = environment_;
    }
}

void EnvironmentNode::on_exit_tree() {
    if (Renderer* r = renderer_of(*this); r && r->world().environment == environment_)
        r->world().environment = previous_ ? previous_ : std::make_shared<Environment>();
    previous_.reset();
}

}  // namespace eng
