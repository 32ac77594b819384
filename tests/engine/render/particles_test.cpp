/*
 * Checks emitter behaviour and text rasterising from their visible results, with no GPU.
 * Standalone emitters are stepped with advance; those whose output is read live in a NodeTree
 * beside a Null-backend renderer, where tree.step moves time on and draw_frame comes before any
 * look at the per-instance colours and transforms. Steps are fixed at 1/60 s, so expected counts
 * and heights can be worked out from the settings.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/primitives.h"
#include "engine/render/render_setup.h"
#include "engine/render/world_label.h"
#include "engine/scene/tree.h"

namespace eng {
namespace {

// Equal minimum and maximum speed gives each particle the same launch speed, so once a test sets
// the spread to 0 a single height describes them all.
ParticleSettings burst() {
    ParticleSettings s;
    s.amount = 16;
    s.lifetime = 0.5;
    s.one_shot = true;
    s.explosiveness = 1;
    s.direction = {0, 1, 0};
    s.spread_degrees = 30;
    s.speed_min = s.speed_max = 4;
    s.gravity = {0, -10, 0};
    return s;
}

TEST(ParticleEmitter, OneShotBurstEmitsAllThenFinishesOnce) {
    ParticleEmitter e;
    e.set_settings(burst());
    int finished = 0;
    e.finished.connect([&] { ++finished; });
    e.advance(1.0 / 60);
    EXPECT_EQ(e.live_count(), 16);
    // A further second is twice the 0.5 s lifetime, so the burst is long dead and many empty steps
    // follow; finished must still have fired just once.
    for (int i = 0; i < 60; ++i) e.advance(1.0 / 60);
    EXPECT_EQ(e.live_count(), 0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(e.emitting());
    e.set_emitting(true);  // plays again
    e.advance(1.0 / 60);
    EXPECT_EQ(e.live_count(), 16);
}

TEST(ParticleEmitter, ExplosivenessSpreadsOrBunchesEmission) {
    struct Case {
        float explosiveness;
        int alive_after_a_quarter;
    };
    // 8 particles over 1 s: with no explosiveness they come one per 1/8 s.
    for (const Case c : {Case{0.0f, 3}, Case{1.0f, 8}}) {
        ParticleEmitter e;
        ParticleSettings s;
        s.amount = 8;
        s.lifetime = 1;
        s.explosiveness = c.explosiveness;
        e.set_settings(s);
        // 16/60 s is 0.267 s, so births at 0, 0.125 and 0.25 s make 3. No particle reaches its 1 s
        // lifetime, so the live count equals the number emitted.
        for (int i = 0; i < 16; ++i) e.advance(1.0 / 60);  // just over 0.25 s
        EXPECT_EQ(e.live_count(), c.alive_after_a_quarter) << c.explosiveness;
    }
}

TEST(ParticleEmitter, LoopingKeepsItsPopulationAndRampColoursByAge) {
    NodeTree tree;
    Renderer* r = install_renderer(tree, {RenderBackend::Null, nullptr, {64, 64}, 0, false});
    auto* e = tree.root()->make_child<ParticleEmitter>();
    ParticleSettings s;
    s.amount = 10;
    s.lifetime = 0.5;
    s.color = {1, 1, 1, 1};
    // Red falls as blue rises, so their sum stays 1 at any age: halfway gives 0.5 and 0.5.
    s.color_ramp = {{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 0}}};
    e->set_settings(s);
    e->set_draw_mesh(make_quad_mesh({0.1f, 0.1f}));
    // Two seconds is four lifetimes, so the first particles are gone and the count rests on
    // re-emission.
    for (int i = 0; i < 120; ++i) tree.step(1.0 / 60);
    EXPECT_GE(e->live_count(), 9);
    r->draw_frame();
    RenderInstance* inst = nullptr;
    r->world().instances.for_each([&](RenderId, RenderInstance& i) { inst = &i; });
    ASSERT_TRUE(inst);
    ASSERT_EQ(inst->instance_colors.size(), static_cast<std::size_t>(e->live_count()));
    bool saw_young = false, saw_old = false;
    for (const auto& c : inst->instance_colors) {
        EXPECT_NEAR(c.r + c.b, 1.0f, 1e-4f);  // on the ramp between red and blue
        // Red above 0.7 means the first 30% of life, blue above 0.7 the last 30%.
        saw_young |= c.r > 0.7f;
        saw_old |= c.b > 0.7f;
    }
    EXPECT_TRUE(saw_young);
    EXPECT_TRUE(saw_old);
}

// Heights of the particles as drawn.
std::vector<float> drawn_heights(Renderer* r, const ParticleEmitter* e) {
    r->draw_frame();
    std::vector<float> out;
    r->world().instances.for_each([&](RenderId, RenderInstance& i) {
        // Each emitter is given a mesh of its own, so comparing pointers picks out one emitter's
        // instance. Column 3 of a transform is its translation.
        if (i.mesh == e->draw_mesh())
            for (const auto& m : i.instance_transforms) out.push_back(m[3].y);
    });
    return out;
}

TEST(ParticleEmitter, GravityAndDampingShapeTheFlight) {
    NodeTree tree;
    Renderer* r = install_renderer(tree, {RenderBackend::Null, nullptr, {64, 64}, 0, false});
    ParticleSettings s = burst();
    s.spread_degrees = 0;
    // Far longer than the 0.4 s simulated, so no particle dies and restarts from the ground.
    s.lifetime = 10;
    auto* free_flight = tree.root()->make_child<ParticleEmitter>();
    free_flight->set_settings(s);
    free_flight->set_draw_mesh(make_quad_mesh({1, 1}));
    s.damping_min = s.damping_max = 100;
    auto* damped = tree.root()->make_child<ParticleEmitter>();
    damped->set_settings(s);
    damped->set_draw_mesh(make_quad_mesh({1, 1}));
    for (int i = 0; i < 24; ++i) tree.step(1.0 / 60);  // 0.4 s: 4 m/s up against 10 m/s2 peaks now
    // 4 * 0.4 - 10 * 0.4 * 0.4 / 2 = 0.8; the tolerance leaves room for the error of stepping.
    for (float y : drawn_heights(r, free_flight)) EXPECT_NEAR(y, 0.8f, 0.1f);
    for (float y : drawn_heights(r, damped)) EXPECT_NEAR(y, 0.0f, 0.15f);
}

// Emitters take their seeds from the run's generator: each scatters its own way, and the same
// run seed gives the same seeds again.
TEST(ParticleEmitter, SeedsComeFromTheRunSeed) {
    auto seeds_after = [](uint64_t run_seed) {
        // Reseeding before the tree is built puts both emitters at the same places in the random
        // sequence on each call, so creating them in another order would change the pair.
        global_rng().seed(run_seed);
        NodeTree tree;
        auto* a = tree.root()->make_child<ParticleEmitter>();
        auto* b = tree.root()->make_child<ParticleEmitter>();
        return std::pair{a->seed(), b->seed()};
    };
    const auto first = seeds_after(42);
    EXPECT_NE(first.first, first.second);
    EXPECT_EQ(seeds_after(42), first);
    EXPECT_NE(seeds_after(43), first);
}

TEST(TextPicture, OutlineSurroundsTheFill) {
    const Image img = draw_text_image("Hi 5", nullptr, 32, 4, {1, 1, 1, 1}, {0, 0, 0, 1});
    ASSERT_FALSE(img.empty());
    EXPECT_GT(img.width(), img.height());
    int fill = 0, outline = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const glm::vec4 c = img.get_pixel(x, y);
            // High alpha leaves out the clear background and soft edges; red alone then tells
            // white fill from black outline.
            if (c.a > 0.9f && c.r > 0.9f) ++fill;
            if (c.a > 0.9f && c.r < 0.1f) ++outline;
        }
    EXPECT_GT(fill, 50);
    EXPECT_GT(outline, fill / 2);
    EXPECT_TRUE(draw_text_image("", nullptr, 32, 4, {1, 1, 1, 1}, {0, 0, 0, 1}).empty());
    // Chinese text draws with the fallback font.
    EXPECT_FALSE(draw_text_image("金币", nullptr, 24, 0, {1, 1, 1, 1}, {0, 0, 0, 1}).empty());
}

}  // namespace
}  // namespace eng
