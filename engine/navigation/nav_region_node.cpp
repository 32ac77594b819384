/*
 * Keeps one region registered on a navigation map while the node is in its tree. Entering the tree
 * adds the region and stores its id with the map it went to. Later mesh and transform changes are
 * forwarded under that id, and leaving the tree or destruction removes the region. The tree's
 * default navigation world is installed as a service on first request.
 */
#include "engine/navigation/nav_region_node.h"

#include "engine/scene/tree.h"

namespace eng {

NavService& navigation(NodeTree& tree) {
    if (auto* s = tree.get_service<NavService>()) return *s;
    return *tree.install_service(std::make_unique<NavService>());
}

NavMap world_nav_map(NodeTree& tree) {
    NavService& s = navigation(tree);
    return {&s.world, s.world_map};
}

NavRegionNode::NavRegionNode(std::shared_ptr<const NavMeshData> mesh, std::string name)
    : WorldNode(std::move(name)), mesh_(std::move(mesh)) {
    set_transform_notify(true);
}

NavRegionNode::~NavRegionNode() { unregister(); }

void NavRegionNode::unregister() {
    // Removal goes through registered_map_, not chosen_, because set_map() has already overwritten
    // chosen_ by then. Clearing both fields makes a second call do nothing.
    if (region_ && registered_map_.world) registered_map_.world->remove_region(region_);
    region_ = 0;
    registered_map_ = {};
}

NavMap NavRegionNode::map() const {
    if (chosen_.world) return chosen_;
    if (registered_map_.world) return registered_map_;
    return tree() ? world_nav_map(*tree()) : NavMap{};
}

void NavRegionNode::set_map(NavMap map) {
    chosen_ = map;
    if (is_inside_tree()) {
        unregister();
        on_enter_tree();
    }
}

void NavRegionNode::set_mesh(std::shared_ptr<const NavMeshData> mesh) {
    mesh_ = std::move(mesh);
    if (region_ && registered_map_.world) registered_map_.world->set_region_mesh(region_, mesh_);
}

void NavRegionNode::on_enter_tree() {
    NavMap m = chosen_.world ? chosen_ : world_nav_map(*tree());
    if (!m.valid()) return;
    registered_map_ = m;
    region_ = m.world->add_region(m.id, mesh_, global_transform());
}

void NavRegionNode::on_exit_tree() { unregister(); }

void NavRegionNode::on_global_transform_changed() {
    if (region_ && registered_map_.world) registered_map_.world->set_region_transform(region_, global_transform());
}

}  // namespace eng
