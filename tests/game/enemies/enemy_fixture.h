#pragma once
// A headless tree with a crowd node and helpers to add enemies, walls and a core.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/physics/shapes.h"
#include "engine/scene/tree.h"
#include "game/enemies/enemy_crowd.h"
#include "game/enemies/varnhold_enemy.h"
#include "game/structures/varnhold_structure.h"

namespace vh_test {

class EnemyTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::clock::use_simulated(true);
        crowd = tree.root()->make_child<varnhold::EnemyCrowd>();
        enemies = tree.root()->make_child<eng::Node>("Enemies");
    }

    // An enemy put into play at `at`, wired to the crowd (or not) and the core.
    varnhold::VarnholdEnemy* enemy_at(const glm::vec3& at, bool with_crowd = true) {
        auto e = std::make_unique<varnhold::VarnholdEnemy>();
        e->crowd = with_crowd ? crowd : nullptr;
        e->varnhold_core = core;
        e->spawn_active = false;
        e->set_position({0, -50, 0});
        auto* raw = static_cast<varnhold::VarnholdEnemy*>(enemies->add_child(std::move(e)));
        raw->activate_at(at);
        return raw;
    }

    // A building with a box body of the given size, in the group (e.g. "wall").
    varnhold::VarnholdStructure* structure_at(const glm::vec3& at, const glm::vec3& size, const char* group,
                                              float yaw = 0.0f, const char* name = "Wall") {
        auto s = std::make_unique<varnhold::VarnholdStructure>(name);
        s->make_child<eng::WorldNode>("Visual");
        auto* shape = s->make_child<eng::CollisionShapeNode>(std::make_shared<eng::BoxShape>(size), "Collision");
        shape->set_position({0, size.y * 0.5f, 0});
        s->set_meta(varnhold::VarnholdStructure::META_HALF_EXTENTS, glm::vec2(size.x * 0.5f, size.z * 0.5f));
        s->set_position(at);
        s->set_yaw(yaw);
        auto* raw = static_cast<varnhold::VarnholdStructure*>(tree.root()->add_child(std::move(s)));
        if (group) raw->join_group(group);
        return raw;
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            eng::clock::advance_simulated(1.0 / 60.0);
            tree.step(1.0 / 60.0);
        }
    }

    eng::NodeTree tree;
    varnhold::EnemyCrowd* crowd = nullptr;
    eng::Node* enemies = nullptr;
    varnhold::VarnholdStructure* core = nullptr;
};

}  // namespace vh_test
