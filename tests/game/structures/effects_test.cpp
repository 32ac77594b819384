// Health bars, hit effect pools, drops and the core upgrade burst.
#include "engine/render/camera_node.h"
#include "engine/render/draw_list.h"
#include "engine/render/glsl_material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_node.h"
#include "engine/render/texture.h"
#include "game/structures/varnhold_core_upgrade_effect.h"
#include "game/structures/varnhold_hit_effect.h"
#include "game/structures/varnhold_resource_drop.h"
#include "game/structures/world_health_bar.h"
#include "structures_fixture.h"

using namespace varnhold;
using vh_test::StructuresTest;

TEST_F(StructuresTest, HealthBarRatiosFillAndHiding) {
    auto* bar = world->make_child<WorldHealthBar>();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (auto [cur, max, ratio] : {std::tuple{0.0, 100.0, 0.0}, {50.0, 0.0, 0.0}, {150.0, 100.0, 1.0}, {50.0, 100.0, 0.5},
                                   {nan, 100.0, 0.0}, {50.0, nan, 0.0}}) {
        // Bad input must come out as a drawable ratio: a zero maximum gives 0 instead of a
        // division by zero, NaN on either side gives 0, and 150 of 100 is held at 1.
        bar->set_health(cur, max);
        EXPECT_DOUBLE_EQ(bar->current_ratio(), ratio) << cur << "/" << max;
    }
    bar->set_health(50, 100);
    // Half of the 320-pixel bar is 160 pixels. Cropping alone would leave that piece centred, so
    // it also shifts left by half of the missing width, 160 / 2 = 80, and then covers -160 to 0,
    // the left half of the bar.
    EXPECT_EQ(bar->fill_pixels(), 160);
    EXPECT_EQ(bar->fill_layer()->region(), glm::vec4(0, 0, 160, 40));
    EXPECT_EQ(bar->fill_layer()->offset().x, -80.0f);
    bar->set_health(0, 100);
    EXPECT_FALSE(bar->fill_layer()->visible());
    bar->hide_when_full = true;
    // "Full" has a small tolerance: a ratio of 0.9995 still hides the bar, while 0.998 shows it.
    bar->set_health(99.95, 100);
    EXPECT_FALSE(bar->visible());
    bar->set_health(99.8, 100);
    EXPECT_TRUE(bar->visible());
    // The scale is the cap over the size on screen, 120 / 400 = 0.3. A bar already under the cap
    // keeps scale 1 and is never enlarged.
    EXPECT_NEAR(WorldHealthBar::screen_cap_scale(400, 120), 0.3f, 1e-6);
    EXPECT_EQ(WorldHealthBar::screen_cap_scale(60, 120), 1.0f);
    // With a corner radius of 14 the arc's centre is (14, 14). The point (14, 0) lies exactly on
    // the arc, and the corner (0, 0) is about 19.8 away from the centre, so it is cut off.
    EXPECT_TRUE(WorldHealthBar::inside_rounded_rect(14, 0, 0, 0, 320, 40, 14));
    EXPECT_FALSE(WorldHealthBar::inside_rounded_rect(0, 0, 0, 0, 320, 40, 14));
}

TEST_F(StructuresTest, HealthBarsOfEveryHealthDrawInOneCallALayer) {
    // A crowd of hurt enemies and a few bars of another colour: each fill is cropped to its own
    // health and tinted its own colour, yet the fills batch.
    eng::Renderer* renderer = eng::install_renderer(tree, {eng::RenderBackend::Null, nullptr, {1280, 720}, 0, false});
    auto* camera = world->make_child<eng::CameraNode>("Camera");
    // The small z offset keeps the view off the exact vertical, where a look-at has no usable up
    // direction.
    camera->set_position({0, 30, 1});
    camera->look_at({0, 0, 0});
    camera->make_current();
    constexpr int BARS = 50;
    for (int i = 0; i < BARS; ++i) {
        auto made = std::make_unique<WorldHealthBar>();
        // Picks bars 3, 10, 17 and so on up to 45, seven in all, spread among the others so that
        // equal colours are not neighbours.
        if (i % 7 == 3) made->fill_color = {0.2f, 0.4f, 0.9f, 1.0f};
        auto* bar = made.get();
        world->add_child(std::move(made));
        // Ten columns from x -9 to 9 and five rows from z -4 to 4, all in the camera's view so
        // that no bar drops out of the counts below.
        bar->set_position({(i % 10) * 2.0f - 9.0f, 1.0f, (i / 10) * 2.0f - 4.0f});
        // Health runs from 1/51 to 50/51, so no bar is empty or full. An empty bar hides its fill
        // layer, which would bring that batch below 50 instances.
        bar->set_health(i + 1, BARS + 1);
    }
    frames(1);
    renderer->draw_frame();
    eng::DrawList list;
    list.build(renderer->world(), *renderer->world().current_camera_data(), {1280, 720});
    ASSERT_EQ(list.batches.size(), 3u);  // missing part, fill, frame
    for (const eng::DrawBatch& b : list.batches) EXPECT_EQ(b.instance_count, static_cast<std::uint32_t>(BARS));
}

TEST_F(StructuresTest, StructureBarsHideWhenFull) {
    auto* wall = building("scenes/gameplay/stone_wall");
    EXPECT_FALSE(wall->health_bar()->visible());
    wall->take_damage(10);
    EXPECT_TRUE(wall->health_bar()->visible());
}

TEST_F(StructuresTest, HitEffectsReuseTenAStyleUnderOneHost) {
    auto* host = world->make_child<eng::WorldNode>("Host");
    for (int i = 0; i < 11; ++i) {
        // The eleventh spawn has to take over one of the ten effects already there, so the child
        // count below stops at 10.
        VarnholdHitEffect::spawn(host, {0, 1, 0}, HitEffectStyle::explosion, 1.0f);
        frames(1);
    }
    EXPECT_EQ(host->child_count(), 10u);
    auto* other = world->make_child<eng::WorldNode>("Other");
    VarnholdHitEffect::spawn(other, {0, 1, 0}, HitEffectStyle::explosion, 0.1f);
    ASSERT_EQ(other->child_count(), 1u);
    auto* fx = static_cast<VarnholdHitEffect*>(other->child(0));
    // The requested radius of 0.1 is raised to the smallest one allowed, 0.3.
    EXPECT_FLOAT_EQ(fx->radius, 0.3f);
    // Freed hosts take their effects along; the pool drops them before the next spawn.
    host->destroy_now();
    EXPECT_EQ(VarnholdHitEffect::pool(HitEffectStyle::explosion).size(), 1u);
    // One second outlasts the explosion. The finished effect is hidden but stays a child of its
    // host, which is why the pierce effect below is child 1.
    frames(60);
    EXPECT_FALSE(fx->visible());
    VarnholdHitEffect::spawn(other, {0, 1, 0}, HitEffectStyle::pierce, 1.0f, {0, 0, 3});
    auto* pierce = static_cast<VarnholdHitEffect*>(other->child(1));
    frames(30);
    // This spawn names no direction, and the first effect must still hold the earlier one, with
    // (0, 0, 3) brought to unit length.
    VarnholdHitEffect::spawn(other, {0, 1, 0}, HitEffectStyle::pierce, 1.0f);
    EXPECT_EQ(pierce->direction, glm::vec3(0, 0, 1));
    EXPECT_FALSE(hit_effect_style_from("fireworks"));
    // There is nothing to check afterwards: a null host passes if the call simply returns.
    VarnholdHitEffect::spawn(nullptr, {0, 0, 0}, HitEffectStyle::armor, 1.0f);
}

TEST_F(StructuresTest, MissingEffectTextureLeavesItsLayersOut) {
    // Kept for the last line of the test. The replacement goes through a static setter and
    // outlasts this test's tree, so without putting the ring back later tests would build effects
    // that lack it.
    const auto ring = VarnholdHitEffect::texture("shockwave_ring.png");
    ASSERT_NE(ring, nullptr);
    VarnholdHitEffect::set_texture("shockwave_ring.png", nullptr);
    // Never added to a tree; building the layers does not need one.
    VarnholdHitEffect fx;
    fx.build(HitEffectStyle::wind_burst);
    EXPECT_EQ(fx.layers.size(), 3u);  // the three smoke puffs, no ring
    VarnholdHitEffect::set_texture("shockwave_ring.png", ring);
}

TEST_F(StructuresTest, DissolveMaterialsAreSharedPerFileAndPriority) {
    using FX = VarnholdHitEffect;
    const auto ring1 = FX::dissolve_material_for("shockwave_ring.png", 1);
    ASSERT_NE(ring1, nullptr);
    // Compares pointers, since sharing means the same object. The priority has to be part of the
    // key because it is stored on the material itself: one object could not serve both 1 and 2.
    EXPECT_EQ(FX::dissolve_material_for("shockwave_ring.png", 1), ring1);
    EXPECT_NE(FX::dissolve_material_for("shockwave_ring.png", 2), ring1);
    EXPECT_NE(FX::dissolve_material_for("pierce_burst.png", 1), ring1);
    ASSERT_NE(ring1->code(), nullptr);
    EXPECT_EQ(ring1->code()->path, FX::DISSOLVE_SHADER);
    EXPECT_TRUE(ring1->is_transparent());
    EXPECT_EQ(ring1->render_priority, 1);
    const auto picture = ring1->param("effect_texture");
    ASSERT_TRUE(picture);
    EXPECT_EQ(std::get<std::shared_ptr<eng::Texture>>(*picture), FX::texture("shockwave_ring.png"));
    // An unknown picture gives no material at all, so a caller can leave the layer out.
    EXPECT_EQ(FX::dissolve_material_for("no_such_picture.png", 1), nullptr);
}

TEST_F(StructuresTest, DissolveRowsDrawThroughTheShaderAndTheirColourReachesIt) {
    using FX = VarnholdHitEffect;
    // Per style: (file, priority) of each dissolve row; every other layer is a plain billboard.
    const std::vector<std::tuple<HitEffectStyle, std::vector<std::pair<std::string, int>>>> cases = {
        {HitEffectStyle::explosion, {{"shockwave_ring.png", 1}, {"ember_spark.png", 3}, {"explosion_burst.png", 2}}},
        {HitEffectStyle::armor, {{"pierce_burst.png", 3}, {"pierce_burst.png", 2}}},
        {HitEffectStyle::ground_slam, {{"shockwave_ring.png", 1}}},
        {HitEffectStyle::wind_burst, {{"shockwave_ring.png", 1}}},
        {HitEffectStyle::pierce, {{"pierce_burst.png", 2}}},
    };
    for (const auto& [style, rows] : cases) {
        auto* fx = world->make_child<FX>();
        fx->build(style);
        size_t dissolved = 0;
        for (const HitEffectLayer& l : fx->layers) {
            if (!l.sprite->material_override()) {
                EXPECT_TRUE(l.sprite->billboard());
                continue;
            }
            // Stops before the index below runs past the expected rows when a style has too many
            // dissolve layers.
            ASSERT_LT(dissolved, rows.size());
            // Rows are matched in layer order. The armor style uses one file twice, with priority
            // 3 and then 2, so a swap would show up as the wrong material.
            const auto& [file, priority] = rows[dissolved++];
            EXPECT_EQ(l.sprite->material_override(), FX::dissolve_material_for(file, priority)) << file;
            EXPECT_FALSE(l.sprite->billboard());
        }
        // The loop catches surplus dissolve layers; this catches absent ones.
        EXPECT_EQ(dissolved, rows.size()) << hit_effect_style_id(style);
    }
    // Half-way through its fade the ring's colour carries the tint and the falling opacity.
    auto* fx = world->make_child<FX>();
    fx->build(HitEffectStyle::explosion);
    fx->play({0, 1, 0}, 1.0f, {});
    // Sets the age by hand to 0.244 s and recomputes the look from it. Stepping frames could only
    // reach 14/60 = 0.233 or 15/60 = 0.25.
    fx->life = 0.01 + 0.39 * 0.6;
    fx->apply_progress();
    const glm::vec4 c = fx->layers.front().sprite->tint();
    EXPECT_NEAR(c.r, 1.0f, 1e-4);
    EXPECT_NEAR(c.g, 0xc5 / 255.0f, 1e-4);
    EXPECT_NEAR(c.a, 0.5f, 1e-3);
}

namespace {

struct DropFixture : StructuresTest {
    // Makes a new drop that pulls towards the hero and notes each payout in `loot`, so a test can
    // check both what was paid and how often.
    VarnholdResourceDrop* drop(DropKind kind, glm::vec3 at, int amount = 3) {
        auto* d = world->make_child<VarnholdResourceDrop>();
        d->configure(kind, amount, hero);
        d->activate_at(at, amount, hero);
        d->collected.connect([this](DropKind k, int n) { loot.emplace_back(k, n); });
        return d;
    }
    void SetUp() override {
        // The base set-up comes first because it creates `world`, which the hero is added to.
        StructuresTest::SetUp();
        hero = world->make_child<eng::StaticBody>("Hero");
    }
    eng::StaticBody* hero = nullptr;
    std::vector<std::pair<DropKind, int>> loot;
};

}  // namespace

TEST_F(DropFixture, DropsNearTheHeroAreCollectedOnce) {
    // About 0.42 from the hero on the ground, close enough to be collected within the first frame.
    auto* d = drop(DropKind::iron, {0.3f, 0.45f, 0.3f});
    EXPECT_NE(d->find_child("Model"), nullptr);
    frames(1);
    d->collect();  // the retiring frame: nothing more
    frames(2);
    EXPECT_EQ(loot, (std::vector<std::pair<DropKind, int>>{{DropKind::iron, 3}}));
    EXPECT_FALSE(d->visible());
    // Retiring takes more than the collecting frame. Once it is over both flags are clear, and the
    // node still exists, hidden.
    EXPECT_FALSE(d->active);
    EXPECT_FALSE(d->retiring);
}

TEST_F(DropFixture, DropsFlyToTheHeroAndBob) {
    auto* d = drop(DropKind::coin, {3.5f, 0.45f, 0});
    frames(1);
    EXPECT_LT(d->global_position().x, 3.5f);
    frames(120);
    EXPECT_EQ(loot.size(), 1u);
    // At 20 units the hero does not attract the drop, so its height changes only by the bob.
    auto* idle = drop(DropKind::stone, {20, 0.45f, 0});
    // Start values beyond any height the drop can have, so the first sample replaces both.
    float lo = 10, hi = -10;
    for (int i = 0; i < 130; ++i) {
        frames(1);
        lo = std::min(lo, idle->global_position().y), hi = std::max(hi, idle->global_position().y);
    }
    // Lowest to highest point, so the drop swings about 0.08 to either side of its middle. The 130
    // frames, about 2.2 s, are enough to see both ends.
    EXPECT_NEAR(hi - lo, 0.16f, 0.01f);
}

TEST_F(DropFixture, LeftoversPayAtExpiryExceptHealingAndMergesRestartTheClock) {
    auto* wood = drop(DropKind::wood, {30, 0.45f, 0});
    drop(DropKind::healing, {-30, 0.45f, 0});
    // The wood is merged at 20 s, which moves its expiry from 25 s to 45 s. The check at 30 s
    // finds nothing paid, and the one at 46 s finds 3 + 4 = 7 wood. The healing drop ran out in
    // between without paying.
    frames(60 * 20);
    wood->merge(4);
    frames(60 * 10);
    EXPECT_TRUE(loot.empty());  // the merge restarted the wood's 25 s
    frames(60 * 16);
    EXPECT_EQ(loot, (std::vector<std::pair<DropKind, int>>{{DropKind::wood, 7}}));
}

TEST_F(StructuresTest, CoreUpgradeBurstFadesItsRingAndFreesItself) {
    auto* a = world->make_child<VarnholdCoreUpgradeEffect>();
    frames(30);
    auto* b = world->make_child<VarnholdCoreUpgradeEffect>();
    // The ids are taken while both effects live. The pointers dangle once an effect frees itself,
    // so only the ids may be used to ask whether it is gone.
    const eng::ObjectId ida = a->id(), idb = b->id();
    frames(25);  // a: about 0.92 s
    EXPECT_EQ(a->ring_alpha(), 0.0f);
    EXPECT_GT(a->ring()->scale().x, 1.3f);
    // Now a is at 83/60 = 1.38 s and b, started 30 frames later, at 0.88 s. The next 30 frames
    // bring b to 1.38 s as well.
    frames(28);  // a past 1.35 s, b not yet
    EXPECT_FALSE(eng::is_alive(ida));
    EXPECT_TRUE(eng::is_alive(idb));
    frames(30);
    EXPECT_FALSE(eng::is_alive(idb));
}
