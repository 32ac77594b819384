#pragma once
// The drawn camera of a tree, looked up once a frame for the screen-sized effects (health bars,
// hit effects); nullptr when there is none.
namespace eng {
class CameraNode;
class NodeTree;
}  // namespace eng

namespace varnhold {

eng::CameraNode* current_camera(const eng::NodeTree& tree);

}  // namespace varnhold
