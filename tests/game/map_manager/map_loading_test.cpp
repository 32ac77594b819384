// Loading maps into the manager: what each kind of map puts into the scene, the caches, props,
// the camera fade and the scenery.
#include <gtest/gtest.h>

#include "engine/navigation/nav_region_node.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/physics/shapes.h"
#include "engine/physics/static_body.h"
#include "engine/render/camera_node.h"
#include "engine/render/glsl_material.h"
#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/primitives.h"
#include "engine/scene/tree.h"
#include "game/assets/map_standins.h"
#include "game/map/map_props.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "game/map/varnhold_map_manager.h"

using namespace varnhold;

namespace {

// Every test gets its own tree and its own manager under the tree's root. The tree owns the
// manager, so the raw pointer is good for as long as the fixture lives.
class MapLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered before the manager exists, so no load can run ahead of it.
        register_map_standins();
        manager = tree.root()->make_child<VarnholdMapManager>();
    }
    // Looks at direct children and matches by prefix, so a longer name that starts the same way is
    // counted too: "Bridge" also counts each "BridgeDeck".
    int count_named(const eng::Node& under, std::string_view prefix) const {
        int n = 0;
        for (eng::Node* c : under.children()) n += c->name().starts_with(prefix) ? 1 : 0;
        return n;
    }
    eng::NodeTree tree;
    VarnholdMapManager* manager = nullptr;
};

}  // namespace

TEST_F(MapLoadingTest, UnknownIdFallsBackToTheFlatTiles) {
    manager->load_map("no_such_map");
    EXPECT_EQ(manager->map_data->map_id, "grassland_legacy");
    EXPECT_EQ(manager->ground_tiles.size(), 9u);
    EXPECT_EQ(manager->terrain_body, nullptr);
    // Tiles are 48 m apart, so x 24 is 0.5 of a tile and rounds to 1. The middle of the 3 x 3
    // block moves to x 48, which puts the first tile at 48 - 48 = 0 and the last at 48 + 48 = 96.
    // Rounding down would leave the block centred on 0.
    manager->follow({24, 0, 0});  // halves round away from zero: tile 1
    EXPECT_EQ(manager->ground_tiles[0]->position(), glm::vec3(0, 0, -48));
    EXPECT_EQ(manager->ground_tiles[8]->position(), glm::vec3(96, 0, 48));
}

TEST_F(MapLoadingTest, EveryChapterMapStandsWithItsParts) {
    // One manager takes all chapters in turn, so each load must also replace what the map before
    // it put into the scene.
    for (std::string_view id : VarnholdMapData::CHAPTER_MAPS) {
        manager->load_map(id);
        tree.step(1.0 / 60.0);
        const VarnholdTerrainGenerator& t = *manager->map_data->terrain;
        ASSERT_NE(manager->terrain_body, nullptr) << id;
        const eng::StaticBody& body = *manager->terrain_body;
        EXPECT_EQ(body.layer_bits(), VarnholdMapManager::TERRAIN_COLLISION_LAYER) << id;
        EXPECT_EQ(count_named(body, "TerrainMesh"), 1) << id;
        EXPECT_EQ(count_named(body, "HeroWalls"), t.has_drops() ? 1 : 0) << id;
        EXPECT_EQ(count_named(body, "CanyonWater"), t.has_water() ? 1 : 0) << id;
        // The prefix "Bridge" matches the decks as well, so they are taken off: two bridges give 4
        // - 2 = 2.
        EXPECT_EQ(count_named(body, "Bridge") - count_named(body, "BridgeDeck"), static_cast<int>(t.bridges.size())) << id;
        EXPECT_EQ(count_named(body, "BridgeDeck"), static_cast<int>(t.bridges.size())) << id;
        // All props share a single collision node, and a map without props gets none.
        EXPECT_EQ(count_named(body, "PropCollision"), t.props.empty() ? 0 : 1) << id;
        ASSERT_NE(manager->navigation_region, nullptr) << id;
        EXPECT_FALSE(manager->navigation_region->mesh()->empty()) << id;
        ASSERT_NE(manager->scenery_root, nullptr) << id;
        EXPECT_GT(manager->scenery_root->child_count(), 0u) << id;
        EXPECT_TRUE(manager->ground_tiles.empty());
        const eng::Aabb bounds = manager->camera_bounds();
        EXPECT_NEAR(bounds.size.x, 128.0f, 1e-3) << id;
    }
    // Going back to the flat map has to null the three pointers as well as remove the nodes, since
    // callers test them to learn whether there is terrain.
    manager->load_map("grassland_legacy");
    EXPECT_EQ(manager->terrain_body, nullptr);
    EXPECT_EQ(manager->navigation_region, nullptr);
    EXPECT_EQ(manager->scenery_root, nullptr);
    EXPECT_EQ(manager->ground_tiles.size(), 9u);
}

TEST_F(MapLoadingTest, ASecondLoadReusesTheCachedMeshShapeAndNavigation) {
    manager->load_map("basin");
    auto* mesh = dynamic_cast<eng::MeshNode*>(manager->terrain_body->find_child("TerrainMesh"));
    const auto first_mesh = mesh->mesh();
    const auto first_nav = manager->navigation_region->mesh();
    manager->load_map("basin");
    // Looked up again, because the earlier node belongs to the terrain body of the first load.
    mesh = dynamic_cast<eng::MeshNode*>(manager->terrain_body->find_child("TerrainMesh"));
    // Equal pointers mean the very same mesh object, not one rebuilt with equal contents.
    EXPECT_EQ(mesh->mesh(), first_mesh);
    EXPECT_EQ(manager->navigation_region->mesh(), first_nav);
}

TEST_F(MapLoadingTest, PropsAreBatchedOrPlacedWithScaledUprightBoxes) {
    manager->load_map("royal_city");
    const VarnholdTerrainGenerator& t = *manager->map_data->terrain;
    ASSERT_FALSE(t.props.empty());
    int fading = 0, placed = 0;
    size_t boxes = 0;
    // Works out the expected counts from the model table. A batched prop gets no node of its own,
    // a fading one is tracked only when it is placed singly, and the boxes of both sorts count
    // towards collision.
    for (const TerrainProp& p : t.props) {
        const PropModel* row = prop_model(p.kind);
        ASSERT_NE(row, nullptr) << p.kind;
        if (!row->batched) ++placed;
        if (row->fades && !row->batched) ++fading;
        boxes += row->boxes.size();
    }
    EXPECT_EQ(static_cast<int>(manager->faded_props.size()), fading);
    // The underscore keeps "PropBatch" and "PropCollision" out of this count.
    EXPECT_EQ(count_named(*manager->terrain_body, "Prop_"), placed);
    EXPECT_GT(count_named(*manager->terrain_body, "PropBatch"), 0);
    const eng::Node* collision = manager->terrain_body->find_child("PropCollision");
    ASSERT_NE(collision, nullptr);
    const auto shapes = collision->children();
    // Fatal on a mismatch, because the loop below indexes the shapes by a running counter without
    // a bounds check.
    ASSERT_EQ(shapes.size(), boxes);
    // Boxes in prop order: each scaled by its prop, turned by its yaw alone.
    size_t k = 0;
    for (const TerrainProp& p : t.props)
        for (const PropBox& b : prop_model(p.kind)->boxes) {
            auto* node = static_cast<eng::CollisionShapeNode*>(shapes[k++]);
            auto box = std::dynamic_pointer_cast<eng::BoxShape>(node->shape());
            ASSERT_NE(box, nullptr);
            EXPECT_NEAR(glm::distance(box->size(), b.size * p.scale), 0.0f, 1e-4) << p.kind;
            // The second basis column is the node's up axis. It stays at 1 when the node is
            // neither tilted nor scaled, so a prop's scale has to sit in the box size and not in
            // the transform.
            EXPECT_NEAR(node->transform().basis[1].y, 1.0f, 1e-5) << p.kind << " stays upright";
        }
}

TEST_F(MapLoadingTest, AModelThatHidesTheHeroFadesAndComesBack) {
    manager->load_map("royal_city");  // a map with fading props
    auto* hero = tree.root()->make_child<eng::WorldNode>("Player");
    // The test hands the manager a camera but no hero; the hero is just a member of the group
    // "player".
    hero->join_group("player");
    hero->set_position({200, 0, 200});
    auto* camera = tree.root()->make_child<eng::CameraNode>("Camera");
    camera->set_position({200, 1.7f, 190});
    manager->set_view_camera(camera);
    auto material = std::make_shared<eng::SurfaceMaterial>();
    auto* wall = tree.root()->make_child<eng::MeshNode>("Wall");
    wall->set_mesh(eng::make_box_mesh({4, 4, 0.5f}, material));
    // z 195 is halfway between the camera at 190 and the hero at 200, so the line of sight runs
    // through the wall.
    wall->set_position({200, 2, 195});
    wall->join_group(VarnholdMapManager::CAMERA_FADE_GROUP);
    for (int i = 0; i < 12; ++i) tree.step(1.0 / 60.0);  // 0.2 s
    // The wall joined the fade group after the map was loaded, so its entry comes after those of
    // the map's own props.
    const auto& entry = manager->faded_props.back();
    EXPECT_EQ(entry.model, wall->id());
    EXPECT_FLOAT_EQ(entry.alpha, VarnholdMapManager::PROP_FADED_ALPHA);
    // The fade is laid over the mesh as a surface override whose next pass is a transparent copy.
    // The mesh's own material may be shared with other models, and changing its alpha would fade
    // those too.
    auto fade = std::dynamic_pointer_cast<eng::GlslMaterial>(wall->surface_override(0));
    ASSERT_NE(fade, nullptr);
    auto pass = std::dynamic_pointer_cast<eng::SurfaceMaterial>(fade->next_pass);
    ASSERT_NE(pass, nullptr);
    EXPECT_FLOAT_EQ(pass->albedo_color.a, VarnholdMapManager::PROP_FADED_ALPHA);
    EXPECT_TRUE(pass->transparent);
    EXPECT_EQ(material->albedo_color.a, 1.0f) << "the model's own material is untouched";
    // At z 210 the camera is on the far side of the hero, and the wall at 195 no longer lies
    // between them.
    camera->set_position({200, 1.7f, 210});  // the view clears
    for (int i = 0; i < 12; ++i) tree.step(1.0 / 60.0);
    EXPECT_FLOAT_EQ(manager->faded_props.back().alpha, 1.0f);
    // The override is taken off once alpha is back at 1, so the model draws with its own material
    // again.
    EXPECT_EQ(wall->surface_override(0), nullptr);
}

TEST_F(MapLoadingTest, SceneryComesOutTheSameEveryTimeAndOffThePlayedGround) {
    // Copies the positions in child order, so the comparison below also catches scenery that comes
    // out in another order, and the copies outlive the next load.
    auto positions = [this] {
        std::vector<glm::vec3> out;
        for (eng::Node* c : manager->scenery_root->children())
            if (auto* w = dynamic_cast<eng::WorldNode*>(c)) out.push_back(w->position());
        return out;
    };
    manager->load_map("gorge");
    const auto first = positions();
    manager->load_map("gorge");
    // Compared without tolerance: the same map has to give the same floats.
    EXPECT_EQ(positions(), first);
    const VarnholdTerrainGenerator& t = *manager->map_data->terrain;
    for (const glm::vec3& p : first) {
        // Small mask values are let through, so scenery may stand on the soft rim of the walkable
        // ground and of the enemies' ground, but not further in.
        EXPECT_LE(t.walkable_mask(p.x, p.z), 0.3);
        EXPECT_LE(t.sample_enemy_mask(p.x, p.z), 0.05);
    }
}
