/*
 * Puts the clock and input into a known state for each test and leaves the spawn to the test, so
 * hero stays null until spawn() runs. Time moves through ticks(), which opens an input frame
 * before each tree step; seconds() converts to it, and key() feeds events between steps.
 */
#pragma once
// A headless tree with a flat floor and the packaged hero scene, stepped at 60 ticks a second.
#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/input/input_events.h"
#include "engine/input/input_state.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/physics/static_body.h"
#include "engine/scene/tree.h"
#include "game/assets/stage_standins.h"
#include "game/hero/hero_scene.h"
#include "game/hero/player.h"

namespace vh_test {

inline constexpr double TICK = 1.0 / 60.0;

class HeroTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::clock::use_simulated(true);
        eng::clock::set_simulated_usec(1'000'000'000);
        eng::input().release_all();
        varnhold::register_stage_standins();
        auto floor = std::make_unique<eng::StaticBody>("Floor");
        floor->make_child<eng::CollisionShapeNode>(std::make_shared<eng::BoxShape>(glm::vec3(200, 1, 200)), "Collision")
            ->set_position({0, -0.5f, 0});
        tree.root()->add_child(std::move(floor));
    }
    void TearDown() override { eng::input().release_all(); }

    varnhold::Player& spawn() {
        // The tree owns the hero and this pointer only borrows it. The cast relies on the scene's
        // root being a Player.
        hero = static_cast<varnhold::Player*>(tree.root()->add_child(varnhold::make_hero_scene()));
        return *hero;
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) {
            eng::input().begin_frame();
            tree.step(TICK);
        }
    }
    // Adding 0.5 rounds to the nearest tick; the bare cast would drop one when the product falls
    // just below a whole number.
    void seconds(double s) { ticks(static_cast<int>(s * 60.0 + 0.5)); }
    static void key(eng::Key k, bool down) {
        eng::KeyEvent e;
        e.key = k;
        e.pressed = down;
        eng::input().feed(e);
    }

    eng::NodeTree tree;
    varnhold::Player* hero = nullptr;
};

}  // namespace vh_test
