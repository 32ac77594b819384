#pragma once
#include "engine/render/renderer.h"

namespace eng {

class NodeTree;

// Makes a renderer and installs it as the tree's service, where render nodes find it.
// Falls back to the null backend (with a log line) when no GL context can be had.
Renderer* install_renderer(NodeTree& tree, const RenderSettings& settings);

}  // namespace eng
