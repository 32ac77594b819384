/*
 * Tests sun shadows at two levels: the fitted light matrix by plain maths, then the drawn result
 * through an offscreen renderer. The matrix tests push known world points through view_proj and
 * look at clip or texel coordinates. The scene tests add a plane, a box and a sun to the shared
 * fixture, change a property and compare brightness in the captured frame.
 */
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/shadow_view.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

// The aim point is a fixed offset from the eye, so moving the eye slides the view without turning
// it. The texel test depends on this, as a turn would move the map by more than a shift.
CameraView follow_camera(glm::vec3 eye) {
    CameraView c;
    c.transform = Transform3::aimed_at(eye, eye + glm::vec3(0, -12, -9));
    c.fov_degrees = 48;
    c.near_plane = 0.05f;
    c.far_plane = 300;
    return c;
}

// The way the light travels, so a point towards the sun is found by subtracting it.
const glm::vec3 SUN_DIR = glm::normalize(glm::vec3(0.3f, -0.8f, -0.5f));

TEST(ShadowView, CoversTheViewUpToTheShadowDistance) {
    const CameraView cam = follow_camera({0, 15, 20});
    const glm::vec2 vp(1280, 720);
    const ShadowView sv = fit_shadow_view(cam, vp, SUN_DIR, 40, 2048);
    // Ground points seen at the frame's corners and centre within 40 m are inside the map.
    for (glm::vec2 screen : {glm::vec2(0, 720), glm::vec2(1280, 720), glm::vec2(640, 360), glm::vec2(640, 720)}) {
        const glm::vec3 o = cam.ray_origin(screen, vp), d = cam.ray_direction(screen, vp);
        // Solves o.y + t * d.y = 0 for the ray's hit on the ground. From height 15 the centre ray
        // drops 0.8 per unit, so t is 18.75 and it lands at z = 20 - 0.6 * 18.75 = 8.75.
        const glm::vec3 ground = o + d * (-o.y / d.y);
        // Ground beyond the shadow distance is outside what the fit has to cover.
        if (glm::length(ground - o) > 40) continue;
        const glm::vec4 c = sv.view_proj * glm::vec4(ground, 1);
        EXPECT_LE(std::abs(c.x / c.w), 1.0f);
        EXPECT_LE(std::abs(c.y / c.w), 1.0f);
        EXPECT_LE(std::abs(c.z / c.w), 1.0f);
    }
    // A tower 100 m up the sun's way still lands in the depth range, so it throws its shadow in.
    const glm::vec4 high = sv.view_proj * glm::vec4(glm::vec3(0, 0, 0) - SUN_DIR * 100.0f, 1);
    // Moving towards the sun lowers the depth, so the near bound is the one a tall caster could
    // break.
    EXPECT_GE(high.z / high.w, -1.0f);
    EXPECT_GT(sv.texel_world, 0.0f);
}

TEST(ShadowView, MovingTheCameraShiftsTheMapByWholeTexels) {
    // Otherwise shadow edges crawl as the camera follows the hero.
    const glm::vec2 vp(1280, 720);
    const glm::vec3 point(3, 0, -4);
    auto texel_of = [&](glm::vec3 eye) {
        const ShadowView sv = fit_shadow_view(follow_camera(eye), vp, SUN_DIR, 40, 1024);
        const glm::vec4 c = sv.view_proj * glm::vec4(point, 1);
        // Clip space is 2 wide, so half of it times the map size gives texels: 0.25 becomes 128.
        // The usual half-map offset is left out because it cancels in the difference. The 1024 has
        // to match the size passed to the fit.
        return glm::vec2(c.x, c.y) * 0.5f * 1024.0f;
    };
    const glm::vec2 a = texel_of({0, 15, 20});
    for (glm::vec3 step : {glm::vec3(0.013f, 0, 0), glm::vec3(0.31f, 0, 0.17f), glm::vec3(-2.2f, 0, 5.9f)}) {
        SCOPED_TRACE(step.x);
        const glm::vec2 b = texel_of(glm::vec3(0, 15, 20) + step);
        const glm::vec2 moved = b - a;
        // Measures the distance to the nearest whole texel: a move of 3.01 passes, 3.4 fails.
        EXPECT_NEAR(moved.x, std::round(moved.x), 0.02f);
        EXPECT_NEAR(moved.y, std::round(moved.y), 0.02f);
    }
}

// A lit ground plane seen from above with a box floating over its middle, the sun almost overhead.
class ShadowScene : public OffscreenScene {
protected:
    void SetUp() override {
        OffscreenScene::SetUp();
        // A skip or fatal failure in the base set-up only returns from that function, so it has to
        // be checked here before the camera and world are used.
        if (IsSkipped() || HasFatalFailure()) return;
        world().cameras.get(camera)->view.transform = Transform3::aimed_at({0, 6, 4}, {0, 0, 0});
        world().environment->ambient_color = {0.2f, 0.2f, 0.2f};
        ground_material = std::make_shared<SurfaceMaterial>();
        ground = add_mesh(make_plane_mesh({12, 12}, 0, 0, ground_material), {0, 0, 0});
        box_material = std::make_shared<SurfaceMaterial>();
        box = add_mesh(make_box_mesh({1.2f, 1.2f, 1.2f}, box_material), {0, 1.5f, 0});
        sun = world().suns.create();
        // From the box centre at 1.5 m this tilt moves the shadow by just 0.075 m in x and 0.03 m
        // in z, so it stays under the box where shadow_ratio samples.
        world().suns.get(sun)->direction = glm::normalize(glm::vec3(0.05f, -1, 0.02f));
        world().suns.get(sun)->shadow = true;
    }
    // Ground brightness under the box over ground brightness 3 m to the side.
    float shadow_ratio() {
        Image img = frame();
        const glm::vec2 vp(64, 48);
        const CameraView& view = world().cameras.get(camera)->view;
        // The first spot is barely in view: at the box's underside, 0.9 m up, the line of sight
        // passes at z = 0.64 while the box's face is at 0.6. Moving the camera or box can hide it.
        const glm::vec2 under = view.project({0.05f, 0, 0.05f}, vp), side = view.project({3, 0, 0}, vp);
        // Dividing by open ground cancels the overall light level, so about 1 means no shadow.
        return brightness(img.get_pixel(int(under.x), int(under.y))) / brightness(img.get_pixel(int(side.x), int(side.y)));
    }

public:  // the case table reaches in
    using OffscreenScene::world;
    std::shared_ptr<SurfaceMaterial> ground_material, box_material;
    RenderId ground = 0, box = 0, sun = 0;
};

TEST_F(ShadowScene, BoxDarkensTheGroundUnderItOnlyWhenEverythingAllowsIt) {
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so each change reaches the
        // scene through its argument.
        void (*change)(ShadowScene&);
        bool shadowed;
    };
    const Case cases[] = {
        {"sun casts", [](ShadowScene&) {}, true},
        {"sun shadow off", [](ShadowScene& s) { s.world().suns.get(s.sun)->shadow = false; }, false},
        {"box casts no shadow", [](ShadowScene& s) { s.world().instances.get(s.box)->cast_shadow = false; }, false},
        {"ground receives none", [](ShadowScene& s) { s.ground_material->receive_shadow = false; }, false},
        {"box transparent", [](ShadowScene& s) { s.box_material->transparent = true; }, false},
        {"box off the sun's layers", [](ShadowScene& s) {
             // Layers 2 and mask 1 share no bit, so the sun passes the box by.
             s.world().instances.get(s.box)->layers = 2;
             s.world().suns.get(s.sun)->layer_mask = 1;
         }, false},
        {"box hidden", [](ShadowScene& s) { s.world().instances.get(s.box)->visible = false; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changes stick to the scene, so each case gets a fresh one; otherwise switching the sun's
        // shadow off would decide all the later cases.
        TearDown();
        SetUp();
        c.change(*this);
        const float ratio = shadow_ratio();
        if (c.shadowed) {
            EXPECT_LT(ratio, 0.4f);
            // Ties the darkness to a real shadow pass rather than to some other loss of light.
            EXPECT_GT(renderer->stats().shadow_draw_calls, 0);
        } else {
            EXPECT_GT(ratio, 0.9f);
        }
    }
}

TEST_F(ShadowScene, LitGroundDoesNotShadowItself) {
    // Acne would show as dark speckles across open ground.
    world().instances.get(box)->visible = false;
    world().suns.get(sun)->direction = glm::normalize(glm::vec3(0.6f, -0.5f, 0.1f));  // low sun
    Image img = frame();
    float lo = 1, hi = 0;
    // Samples a grid in the lower part of the 48-row frame, which shows open ground.
    for (int y = 30; y < 46; y += 3)
        for (int x = 4; x < 60; x += 3) {
            lo = std::min(lo, brightness(img.get_pixel(x, y)));
            hi = std::max(hi, brightness(img.get_pixel(x, y)));
        }
    // The floor is above the 0.2 ambient level, so ground that is evenly in shadow cannot pass as
    // free of speckles.
    EXPECT_GT(lo, 0.3f);
    // One flat plane under a directional light has a single shade, so a wide spread means patches
    // of shadow.
    EXPECT_LT(hi - lo, 0.05f);
}

}  // namespace
}  // namespace eng::test
