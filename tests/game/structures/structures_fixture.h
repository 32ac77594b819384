/*
 * Gives each test its own node tree with a "World" node, and helpers that put enemies, a bolt pool
 * and buildings under it. Nothing moves by itself: a test arranges the scene, calls `frames` to
 * advance it, and then reads the results. The enemies record the hits and slows they receive, so
 * attacks can be checked without real enemy logic. The pointers handed out belong to the tree and
 * are valid only while their node lives.
 */
#pragma once
// A tree with the audio director and a bolt pool, small enemies of our own, and buildings made
// from their scenes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collision_shape_node.h"
#include "engine/physics/static_body.h"
#include "engine/scene/tree.h"
#include "game/boot.h"
#include "game/structures/enemy_target.h"
#include "game/structures/structure_scenes.h"
#include "game/structures/varnhold_bolt_pool.h"
#include "game/structures/varnhold_structure.h"

namespace vh_test {

// An enemy as towers see it: a body on the crowd layer with health, a slow and a flying flag.
class TestEnemy : public eng::StaticBody, public varnhold::EnemyTarget, public varnhold::Slowable {
public:
    explicit TestEnemy(double hp = 100.0) : eng::StaticBody("TestEnemy"), health(hp) {
        set_layer_bits(32);
        // The box is 1.6 high and raised by half of that, so the enemy's position is at its feet.
        auto* c = make_child<eng::CollisionShapeNode>(std::make_shared<eng::BoxShape>(glm::vec3(0.6f, 1.6f, 0.6f)));
        c->set_position({0, 0.8f, 0});
    }
    void take_damage(double amount) override {
        if (dead) return;
        // Stores the full amount, even beyond the health left: a hit of 30 on 10 health adds 30 to
        // `taken()`. Hits after death are not stored.
        hits.push_back(amount);
        health = std::max(0.0, health - amount);
        dead = health <= 0.0;
    }
    // Only recorded; nothing here slows down.
    void apply_slow(double factor, double duration) override { slows.push_back({factor, duration}); }
    bool target_is_dead() const override { return dead; }
    bool target_in_play() const override { return in_play; }
    bool target_is_boss() const override { return boss; }
    bool target_is_flying() const override { return flying; }
    double taken() const {
        double t = 0;
        for (double h : hits) t += h;
        return t;
    }

    double health;
    bool dead = false, in_play = true, boss = false, flying = false;
    std::vector<double> hits;
    std::vector<std::pair<double, double>> slows;

protected:
    void on_enter_tree() override {
        eng::StaticBody::on_enter_tree();
        join_group(ENEMY_GROUP);
        join_group(ACTIVE_GROUP);
    }
};

class StructuresTest : public ::testing::Test {
protected:
    void SetUp() override {
        varnhold::install_global_services(tree);
        varnhold::register_structure_scenes();
        world = tree.root()->make_child<eng::WorldNode>("World");
    }

    TestEnemy* enemy_at(glm::vec3 p, double hp = 100.0) {
        auto* e = world->make_child<TestEnemy>(hp);
        e->set_position(p);
        return e;
    }

    varnhold::VarnholdBoltPool* add_pool(int size = varnhold::VarnholdBoltPool::DEFAULT_SIZE) {
        return world->make_child<varnhold::VarnholdBoltPool>(size);
    }

    template <class T = varnhold::VarnholdStructure>
    T* building(const std::string& scene, glm::vec3 at = glm::vec3(0.0f)) {
        auto node = varnhold::make_structure_scene(scene);
        auto* s = dynamic_cast<T*>(node.get());
        // A fatal assertion cannot be used in a function that returns a value, so a wrong type is
        // reported here and null is returned.
        EXPECT_NE(s, nullptr) << scene;
        if (!s) return nullptr;
        // Placed before it is added, so code that runs on entering the tree already sees the final
        // position.
        s->set_position(at);
        world->add_child(std::move(node));
        return s;
    }

    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) tree.step(dt);
    }

    eng::NodeTree tree;
    eng::WorldNode* world = nullptr;
};

}  // namespace vh_test
