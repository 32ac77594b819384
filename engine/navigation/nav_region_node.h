#pragma once
// Puts a baked mesh on a navigation map while the node is in the tree, placed by the node's
// global transform. By default the map is the tree's own world map.
#include <memory>

#include "engine/navigation/nav_world.h"
#include "engine/scene/world_node.h"

namespace eng {

class NodeTree;

// The tree's navigation world and its default map, made on first use.
struct NavService {
    NavWorld world;
    NavMapId world_map = world.create_map();
};
NavService& navigation(NodeTree& tree);
// The map enemies are handed on this tree.
NavMap world_nav_map(NodeTree& tree);

class NavRegionNode : public WorldNode {
public:
    explicit NavRegionNode(std::shared_ptr<const NavMeshData> mesh = nullptr, std::string name = "NavRegion");
    ~NavRegionNode() override;

    const std::shared_ptr<const NavMeshData>& mesh() const { return mesh_; }
    void set_mesh(std::shared_ptr<const NavMeshData> mesh);
    // The map the region lies on while in the tree (the world map unless set).
    NavMap map() const;
    void set_map(NavMap map);

protected:
    void on_enter_tree() override;
    void on_exit_tree() override;
    void on_global_transform_changed() override;

private:
    void unregister();
    std::shared_ptr<const NavMeshData> mesh_;
    NavMap chosen_;
    NavMap registered_map_;
    NavRegionId region_ = 0;
};

}  // namespace eng
