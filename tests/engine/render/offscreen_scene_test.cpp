/*
 * Fills the render world directly, without nodes, and checks the drawn frame: lighting, fog,
 * layers, batching, skinning, blend shapes, blending, overlays, capture and timing. A test adds
 * instances and lights through world(), calls frame(), and then compares a few pixels or the
 * renderer's statistics. Statistics describe the latest frame, so they are read straight after it.
 * Most positions are chosen so that one object covers a known pixel of the 64 x 48 image.
 */
#include <cstdio>
#include <filesystem>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

TEST_F(OffscreenScene, LitBoxIsBrighterOnTheFaceTheSunHits) {
    // Box turned 45 degrees about y so its +x and +z faces both show; light comes from +x.
    auto lit = std::make_shared<SurfaceMaterial>();
    lit->albedo_color = {0.8f, 0.8f, 0.8f, 1};
    RenderId box = add_mesh(make_box_mesh({2, 2, 2}, lit), {0, 0, 0});
    world().instances.get(box)->transform = glm::rotate(glm::mat4(1), glm::radians(45.0f), glm::vec3(0, 1, 0));
    RenderId sun = world().suns.create();
    // The direction is the way the light travels, so -x means it arrives from +x.
    world().suns.get(sun)->direction = {-1, 0, 0};

    Image img = frame();
    const float right = brightness(img.get_pixel(40, 24));  // +x face, towards the light
    const float left = brightness(img.get_pixel(24, 24));   // +z face, edge-on to it
    // The visible right-hand face has the world normal (0.707, 0, 0.707). Its dot product with the
    // direction to the light is 0.707, and times the albedo of 0.8 that is about 0.57. The
    // left-hand face points away from the light.
    EXPECT_GT(right, 0.4f);
    EXPECT_GT(right, left + 0.3f);
}

TEST_F(OffscreenScene, FogPullsFarObjectsTowardTheFogColour) {
    world().environment->fog_enabled = true;
    world().environment->fog_color = {0, 0, 0};
    world().environment->fog_density = 0.08f;
    world().environment->fog_sky_affect = 0;
    add_mesh(make_box_mesh({1, 1, 1}, flat({1, 1, 1, 1})), {-1.2f, 0, 2});   // 3 m away
    // Larger than the near box so that it still covers pixel 40 at this distance. Both are white
    // and unshaded, which leaves fog as the only cause of a difference.
    add_mesh(make_box_mesh({4, 4, 4}, flat({1, 1, 1, 1})), {6, 0, -25});     // ~30 m away
    Image img = frame();
    const float near = brightness(img.get_pixel(16, 24));
    const float far = brightness(img.get_pixel(40, 24));
    EXPECT_GT(near, 0.6f);
    EXPECT_LT(far, near * 0.5f);
    EXPECT_GT(far, 0.01f);  // darkened, not gone
}

TEST_F(OffscreenScene, UnshadedSpriteKeepsItsColourWhateverTheLight) {
    auto sprite = flat({0.2f, 0.6f, 1.0f, 1});
    sprite->billboard = true;
    sprite->no_depth_test = true;
    add_mesh(make_quad_mesh({2, 2}, sprite), {0, 0, 0});
    // A strong coloured light and ambient must not change it.
    world().environment->ambient_color = {1, 0, 0};
    RenderId sun = world().suns.create();
    world().suns.get(sun)->color = {1, 0, 0};
    // Energy well above 1 makes even a small leak of light into the sprite visible.
    world().suns.get(sun)->energy = 3;
    const glm::vec4 c = frame().get_pixel(32, 24);
    EXPECT_NEAR(c.r, 0.2f, 0.02f);
    EXPECT_NEAR(c.g, 0.6f, 0.02f);
    EXPECT_NEAR(c.b, 1.0f, 0.02f);
}

TEST_F(OffscreenScene, CameraCullMaskExcludesMeshesOnOtherLayers) {
    RenderId box = add_mesh(make_box_mesh({2, 2, 2}, flat({1, 1, 1, 1})), {0, 0, 0});
    world().instances.get(box)->layers = 1u << 2;
    // The box is on bit 2 (value 4) and the mask is 3, so 4 & 3 = 0 and the camera skips it.
    world().cameras.get(camera)->cull_mask = 1u | 2u;
    EXPECT_LT(brightness(frame().get_pixel(32, 24)), 0.01f);
    // The box is left out before drawing, not just drawn dark.
    EXPECT_EQ(renderer->stats().draw_calls, 0);
    world().cameras.get(camera)->cull_mask |= 1u << 2;
    EXPECT_GT(brightness(frame().get_pixel(32, 24)), 0.9f);
}

TEST_F(OffscreenScene, SunLightsOnlyTheLayersInItsMask) {
    // Both boxes share this material, so a difference in brightness can only come from their
    // layers.
    auto lit = std::make_shared<SurfaceMaterial>();
    RenderId a = add_mesh(make_box_mesh({1.5f, 1.5f, 1.5f}, lit), {-1.2f, 0, 0});
    RenderId b = add_mesh(make_box_mesh({1.5f, 1.5f, 1.5f}, lit), {1.2f, 0, 0});
    world().instances.get(a)->layers = 1;
    world().instances.get(b)->layers = 2;  // "ground" layer, not lit by this sun
    RenderId sun = world().suns.create();
    world().suns.get(sun)->direction = {0, 0, -1};
    // 1 & 1 lights the first box and 2 & 1 = 0 leaves the second dark, although the camera draws
    // both.
    world().suns.get(sun)->layer_mask = 1;
    Image img = frame();
    EXPECT_GT(brightness(img.get_pixel(20, 24)), 0.8f);
    EXPECT_LT(brightness(img.get_pixel(44, 24)), 0.05f);
}

TEST_F(OffscreenScene, PointLightReachesOnlyWithinItsRange) {
    auto lit = std::make_shared<SurfaceMaterial>();
    add_mesh(make_box_mesh({1.5f, 1.5f, 0.2f}, lit), {-1.2f, 0, 0});
    add_mesh(make_box_mesh({1.5f, 1.5f, 0.2f}, lit), {1.2f, 0, 0});
    RenderId omni = world().points.create();
    world().points.get(omni)->position = {-1.2f, 0, 1};
    // The left plate's front centre is 0.9 from the light. The nearest front point of the right
    // plate is 1.65 across and 0.9 deep, about 1.88 away and just out of range.
    world().points.get(omni)->range = 1.8f;
    world().points.get(omni)->energy = 2;
    Image img = frame();
    EXPECT_GT(brightness(img.get_pixel(20, 24)), 0.3f);
    EXPECT_LT(brightness(img.get_pixel(44, 24)), 0.02f);
}

TEST_F(OffscreenScene, ManyInstancesOfOneMeshAndMaterialAreOneDrawCall) {
    auto mesh = make_box_mesh({0.2f, 0.2f, 0.2f}, flat({1, 1, 1, 1}));
    // Ten columns by five rows; i / 10 is integer division on purpose, giving the row.
    for (int i = 0; i < 50; ++i) add_mesh(mesh, {(i % 10) * 0.4f - 2, (i / 10) * 0.4f - 1, 0});
    auto other = make_sphere_mesh(0.3f, 0.6f, 8, 4, flat({1, 0, 0, 1}));
    add_mesh(other, {0, 1.5f, 0});
    frame();
    // The fifty boxes share mesh and material and collapse into one call; the sphere adds the
    // second.
    EXPECT_EQ(renderer->stats().draw_calls, 2);
    EXPECT_EQ(renderer->stats().primitives, 50u * 12u + other->surface_arrays(0)->triangle_count());
}

TEST_F(OffscreenScene, MultiMeshDrawsEachInstanceWithItsColour) {
    RenderId id = world().instances.create();
    RenderInstance* inst = world().instances.get(id);
    // White, so that each instance's colour comes through the multiplication unchanged.
    auto m = flat({1, 1, 1, 1});
    inst->mesh = make_box_mesh({1, 1, 1}, m);
    inst->multi = true;
    inst->instance_transforms = {glm::translate(glm::mat4(1), {-1.5f, 0, 0}), glm::translate(glm::mat4(1), {1.5f, 0, 0})};
    inst->instance_colors = {{1, 0, 0, 1}, {0, 0, 1, 1}};
    Image img = frame();
    EXPECT_GT(img.get_pixel(18, 24).r, 0.9f);
    EXPECT_GT(img.get_pixel(46, 24).b, 0.9f);
    EXPECT_LT(img.get_pixel(46, 24).r, 0.1f);
    EXPECT_EQ(renderer->stats().draw_calls, 1);
    // Only the first transform is drawn now, so the blue box on the right disappears.
    inst->visible_instance_count = 1;
    EXPECT_LT(frame().get_pixel(46, 24).b, 0.1f);
}

TEST_F(OffscreenScene, BonePaletteMovesSkinnedVertices) {
    SurfaceArrays arrays = box_arrays({1, 1, 1});
    // All vertices follow bone 1 alone with full weight. Bone 0 stays at identity, so reading the
    // wrong palette entry would leave the box in the centre.
    arrays.bone_indices.assign(arrays.positions.size(), glm::ivec4(1, 0, 0, 0));
    arrays.bone_weights.assign(arrays.positions.size(), glm::vec4(1, 0, 0, 0));
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(arrays, flat({1, 1, 1, 1}));
    RenderId id = add_mesh(mesh, {0, 0, 0});
    world().instances.get(id)->bone_palette = {glm::mat4(1), glm::translate(glm::mat4(1), {1.5f, 0, 0})};
    Image img = frame();
    EXPECT_LT(brightness(img.get_pixel(32, 24)), 0.05f);
    EXPECT_GT(brightness(img.get_pixel(45, 24)), 0.9f);
}

TEST_F(OffscreenScene, BonesPastAShortPaletteStayAtRest) {
    // Every vertex follows bone 1; the second instance's palette stops before it.
    SurfaceArrays arrays = box_arrays({1, 1, 1});
    arrays.bone_indices.assign(arrays.positions.size(), glm::ivec4(1, 0, 0, 0));
    arrays.bone_weights.assign(arrays.positions.size(), glm::vec4(1, 0, 0, 0));
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(arrays, flat({1, 1, 1, 1}));
    RenderId raised = add_mesh(mesh, {-1.5f, 0, 0});
    world().instances.get(raised)->bone_palette = {glm::mat4(1), glm::translate(glm::mat4(1), {0, 1.2f, 0})};
    RenderId short_palette = add_mesh(mesh, {1.5f, 0, 0});
    world().instances.get(short_palette)->bone_palette = {glm::mat4(1)};
    Image img = frame();
    EXPECT_GT(brightness(img.get_pixel(18, 13)), 0.9f);  // the first, raised
    EXPECT_GT(brightness(img.get_pixel(46, 24)), 0.9f);  // the second, where it stands
    // This pixel would light up if the second instance borrowed the first one's bone 1, which
    // lifts a box by 1.2. Smaller rows are higher in the image.
    EXPECT_LT(brightness(img.get_pixel(46, 13)), 0.05f);
}

TEST_F(OffscreenScene, BlendShapeWeightMovesTheSurface) {
    SurfaceArrays arrays = box_arrays({1, 1, 1});
    BlendShapeTarget moved;
    // The target holds the shifted positions themselves, one for each vertex, since a shape of
    // another length is rejected by add_surface().
    for (const auto& p : arrays.positions) moved.positions.push_back(p + glm::vec3(1.5f, 0, 0));
    arrays.blend_shapes.push_back(moved);
    auto mesh = std::make_shared<Mesh>();
    mesh->set_blend_shape_names({"shift"});
    mesh->add_surface(arrays, flat({1, 1, 1, 1}));
    RenderId id = add_mesh(mesh, {0, 0, 0});
    // With no weights set the mesh is drawn in its rest shape.
    EXPECT_GT(brightness(frame().get_pixel(32, 24)), 0.9f);
    world().instances.get(id)->blend_weights = {1.0f};
    Image img = frame();
    EXPECT_LT(brightness(img.get_pixel(32, 24)), 0.05f);
    EXPECT_GT(brightness(img.get_pixel(45, 24)), 0.9f);
}

TEST_F(OffscreenScene, TransparentBlendModesMixOrAdd) {
    add_mesh(make_box_mesh({4, 4, 0.1f}, flat({0.5f, 0, 0, 1})), {0, 0, -1});
    auto mix = flat({0, 0, 1, 0.5f});
    mix->transparent = true;
    auto add = flat({0, 0, 1, 1});
    add->transparent = true;
    add->blend_mode = BlendMode::Add;
    add_mesh(make_quad_mesh({1, 1}, mix), {-1, 0, 0});
    add_mesh(make_quad_mesh({1, 1}, add), {1, 0, 0});
    Image img = frame();
    const glm::vec4 mixed = img.get_pixel(23, 24), added = img.get_pixel(41, 24);
    // Mixing gives red 0.5 * (1 - 0.5) = 0.25 and blue 1 * 0.5 = 0.5. Adding keeps the red at 0.5
    // and puts the full blue of 1 on top.
    EXPECT_NEAR(mixed.r, 0.25f, 0.03f);
    EXPECT_NEAR(mixed.b, 0.5f, 0.03f);
    EXPECT_NEAR(added.r, 0.5f, 0.03f);
    EXPECT_NEAR(added.b, 1.0f, 0.03f);
}

TEST_F(OffscreenScene, OverlayCallbackDrawsOnTopOfTheFrameAndIsCaptured) {
    // Starts at zero, so the later comparison also proves that the callback ran.
    glm::ivec2 seen{0};
    int handle = renderer->add_overlay([&](glm::ivec2 size) {
        seen = size;
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 8, 8);  // bottom-left corner
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // glClear respects the scissor box, so leaving the test enabled would limit later clears
        // to this corner.
        glDisable(GL_SCISSOR_TEST);
    });
    Image img = frame();
    EXPECT_EQ(seen, glm::ivec2(64, 48));
    // GL counts rows from the bottom and the image from the top: row 45 of 48 is GL row 2, inside
    // the 8 x 8 square.
    EXPECT_GT(img.get_pixel(2, 45).g, 0.9f);
    EXPECT_LT(img.get_pixel(30, 20).g, 0.1f);
    // The callback refers to a local variable, so it is removed while that variable still exists.
    renderer->remove_overlay(handle);
    EXPECT_LT(frame().get_pixel(2, 45).g, 0.1f);
}

TEST_F(OffscreenScene, CapturedPngRoundTrips) {
    add_mesh(make_box_mesh({2, 2, 2}, flat({1, 0.5f, 0, 1})), {0, 0, 0});
    const Image drawn = frame();
    const std::string path = (std::filesystem::temp_directory_path() / "vh_render_capture.png").string();
    ASSERT_TRUE(renderer->capture_png(path));
    auto loaded = Image::load(path);
    std::remove(path.c_str());
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->width(), 64);
    EXPECT_EQ(loaded->height(), 48);
    // Equal bytes show that the file holds the same frame that was captured, in the same row
    // order.
    EXPECT_EQ(loaded->data(), drawn.data());
    EXPECT_NEAR(loaded->get_pixel(32, 24).g, 0.5f, 0.01f);
}

TEST_F(OffscreenScene, RenderScaleAndMsaaKeepTheFrameSize) {
    add_mesh(make_box_mesh({2, 2, 2}, flat({1, 1, 1, 1})), {0, 0, 0});
    renderer->set_msaa_samples(4);
    renderer->set_render_scale(0.5f);
    Image img = frame();
    // Half scale draws fewer pixels inside, but the captured image must keep the full output
    // width.
    EXPECT_EQ(img.width(), 64);
    EXPECT_GT(brightness(img.get_pixel(32, 24)), 0.9f);
    EXPECT_LT(brightness(img.get_pixel(2, 2)), 0.05f);
}

TEST_F(OffscreenScene, TimingReportsCpuTimeOnlyWhenSwitchedOn) {
    add_mesh(make_box_mesh({2, 2, 2}, flat({1, 1, 1, 1})), {0, 0, 0});
    frame();
    // Exactly zero: with timing off the field is never filled in.
    EXPECT_EQ(renderer->stats().cpu_ms, 0.0);
    renderer->set_timing_enabled(true);
    // With a shadow pass too: its extra frame buffer once made the driver's elapsed time bogus.
    RenderId sun = world().suns.create();
    world().suns.get(sun)->shadow = true;
    for (int i = 0; i < 4; ++i) {
        frame();
        EXPECT_GT(renderer->stats().cpu_ms, 0.0);
        // Zero is accepted for the GPU time, while the CPU time must be positive in each frame.
        // The upper limit only catches absurd readings.
        EXPECT_GE(renderer->stats().gpu_ms, 0.0);
        EXPECT_LT(renderer->stats().gpu_ms, 2000.0);
    }
}

}  // namespace
}  // namespace eng::test
