/*
 * Puts the hero, an arrow pool and recording enemies into one tree, so that a test can fire or
 * strike and then read what arrived. Hits reach an enemy through take_damage, which logs the
 * accepted ones, while staggers are logged as they come. The pool joins the tree before the hero
 * spawns, and auto attack is switched off so that attacks happen when a test asks for them.
 */
#pragma once
// The hero with its arrow pool and small stand-in enemies: capsule bodies on the enemy layer that
// keep the hits they take.
#include <cmath>
#include <vector>

#include "engine/physics/character_body.h"
#include "game/hero/hero_blade.h"
#include "game/hero/hero_bow.h"
#include "game/structures/enemy_target.h"
#include "game/structures/varnhold_arrow_pool.h"
#include "game/structures/varnhold_projectile.h"
#include "hero_fixture.h"

namespace vh_test {

class TestEnemy : public eng::CharacterBody,
                  public varnhold::EnemyTarget,
                  public varnhold::HeavyArrowTarget,
                  public varnhold::SwordStaggerTarget {
public:
    TestEnemy() : eng::CharacterBody("TestEnemy") {
        set_layer_bits(2);
        // The capsule is raised by 0.9, half of its 1.8, so the node's position marks the feet.
        make_child<eng::CollisionShapeNode>(std::make_shared<eng::CapsuleShape>(0.42f, 1.8f), "Collision")
            ->set_position({0.0f, 0.9f, 0.0f});
    }
    void take_damage(double amount) override {
        // Refused hits leave no trace in the log. The killing hit is logged in full: with 10
        // health left, a hit of 50 adds 50 to taken() and leaves health at -40.
        if (dead || !std::isfinite(amount) || amount <= 0.0) return;
        hits.push_back(amount);
        health -= amount;
        if (health <= 0.0) dead = true;
    }
    bool target_is_dead() const override { return dead; }
    bool target_in_play() const override { return in_play; }
    bool is_heavy_arrow_target() const override { return heavy; }
    void apply_sword_stagger(double seconds) override { staggers.push_back(seconds); }
    double taken() const {
        double sum = 0.0;
        for (double h : hits) sum += h;
        return sum;
    }

    double health = 1000.0;
    bool dead = false, in_play = true, heavy = false;
    std::vector<double> hits;
    std::vector<double> staggers;
};

class WeaponTest : public HeroTest {
protected:
    void SetUp() override {
        HeroTest::SetUp();
        pool = tree.root()->make_child<varnhold::VarnholdArrowPool>();
        spawn();
        hero->auto_attack_enabled = false;
    }
    TestEnemy* enemy_at(glm::vec3 at) {
        auto* e = tree.root()->make_child<TestEnemy>();
        e->set_position(at);
        e->join_group("enemy");
        e->join_group("active_enemy");
        return e;
    }
    // The cast is unchecked and relies on weapon_kind returning a HeroBow for this kind.
    varnhold::HeroBow& bow() { return *static_cast<varnhold::HeroBow*>(hero->weapon_kind(varnhold::WeaponKind::Bow)); }
    varnhold::HeroBlade& blade() {
        return *static_cast<varnhold::HeroBlade*>(hero->weapon_kind(varnhold::WeaponKind::Blade));
    }
    int arrows_in_flight() const {
        int n = 0;
        for (auto* a : pool->arrows()) n += a->active ? 1 : 0;
        return n;
    }
    // Ticks until the bow releases (at most `limit`); the number of ticks it took, or -1.
    int ticks_until_release(int limit) {
        // The tick comes before the check, so the smallest result is 1, even when no shot was
        // pending. Start the attack before calling this.
        for (int i = 1; i <= limit; ++i) {
            ticks(1);
            if (!bow().pending()) return i;
        }
        return -1;
    }

    varnhold::VarnholdArrowPool* pool = nullptr;
};

}  // namespace vh_test
