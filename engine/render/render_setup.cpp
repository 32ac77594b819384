/*
 * Creates a renderer from the settings and hands it to the tree.
 */
#include "engine/render/render_setup.h"

#include "engine/scene/tree.h"

namespace eng {

Renderer* install_renderer(NodeTree& tree, const RenderSettings& settings) {
    return tree.install_service(Renderer::create(settings));
}

}  // namespace eng
