/*
 * Exercises the scene nodes that feed the renderer: meshes, lights, cameras, environments,
 * sprites, instanced meshes and the screen notifier. The fixture's frame() steps the tree, draws
 * and captures, so a change to a node shows up as a pixel or a draw statistic. Tests on culling
 * and screen signals use the Null backend and read results without any pixels, and the last test
 * uses a node that belongs to no tree.
 */
#include <gtest/gtest.h>

#include "engine/render/camera_node.h"
#include "engine/render/environment_node.h"
#include "engine/render/light_nodes.h"
#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/instanced_mesh_node.h"
#include "engine/render/primitives.h"
#include "engine/render/render_setup.h"
#include "engine/render/screen_notifier.h"
#include "engine/render/sprite_node.h"
#include "engine/render/texture.h"
#include "engine/scene/tree.h"
#include "render_fixture.h"

namespace eng {
namespace {

// Unshaded, so the pixel shows the given colour and a test needs no light to see its mesh.
std::shared_ptr<SurfaceMaterial> flat(glm::vec4 c) {
    auto m = std::make_shared<SurfaceMaterial>();
    m->albedo_color = c;
    m->unshaded = true;
    return m;
}

// Mean of the three colour channels; alpha does not count.
float brightness(glm::vec4 c) { return (c.r + c.g + c.b) / 3; }

// A tree with an offscreen renderer and a camera at (0, 0, 5) looking at the origin.
class RenderNodes : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = install_renderer(tree, {RenderBackend::Offscreen, nullptr, {64, 48}, 0, false});
        VH_REQUIRE_OFFSCREEN(*renderer);
        // With background and ambient both black, brightness in a frame can only come from what
        // the test itself adds.
        renderer->world().environment->background_color = {0, 0, 0};
        renderer->world().environment->ambient_color = {0, 0, 0};
        camera = tree.root()->make_child<CameraNode>("Camera");
        camera->set_fov(60);
        camera->set_position({0, 0, 5});
    camera->look_at({0, 0, 0});
    }
    Image frame() {
        // The step comes before the draw so that node changes made by the test are in the world
        // when it is rendered. If nothing can be captured, an empty image is returned.
        tree.step(1.0 / 60);
        renderer->draw_frame();
        return renderer->capture().value_or(Image());
    }
    NodeTree tree;
    Renderer* renderer = nullptr;
    CameraNode* camera = nullptr;
};

TEST_F(RenderNodes, MeshFollowsItsParentVisibilityAndLayers) {
    auto* holder = tree.root()->make_child<WorldNode>("Holder");
    auto* box = holder->make_child<MeshNode>("Box");
    box->set_mesh(make_box_mesh({1, 1, 1}, flat({1, 1, 1, 1})));
    EXPECT_GT(brightness(frame().get_pixel(32, 24)), 0.9f);

    // Only the parent moves. The box now spans x from 1 to 2, which leaves the centre pixel and
    // covers column 44.
    holder->set_position({1.5f, 0, 0});
    Image moved = frame();
    EXPECT_LT(brightness(moved.get_pixel(32, 24)), 0.05f);
    EXPECT_GT(brightness(moved.get_pixel(44, 24)), 0.9f);

    holder->hide();
    EXPECT_LT(brightness(frame().get_pixel(44, 24)), 0.05f);
    // Shown again first, so that the darkness checked next can only come from the layers.
    holder->show();
    box->set_layer(1, false);
    box->set_layer(3, true);
    camera->set_cull_mask(1);
    EXPECT_LT(brightness(frame().get_pixel(44, 24)), 0.05f);
    // Layers are numbered from 1, so layer 3 is bit 2 and the mask is 4. The camera's mask of 1
    // shares no bit with it.
    EXPECT_EQ(box->layer_mask(), 4u);

    holder->take_child(box);  // leaving the tree removes it from the world
    EXPECT_EQ(renderer->world().instances.size(), 0u);
}

TEST_F(RenderNodes, SunNodeLightsAlongItsMinusZ) {
    auto lit = std::make_shared<SurfaceMaterial>();
    auto* box = tree.root()->make_child<MeshNode>();
    box->set_mesh(make_box_mesh({2, 2, 2}, lit));
    auto* sun = tree.root()->make_child<SunLight>();
    sun->set_position({0, 0, -10});  // shining away from the camera: the front face is dark
    // look_at() aims from the current position, so it has to follow each set_position().
    sun->look_at({0, 0, 0});
    EXPECT_LT(brightness(frame().get_pixel(32, 24)), 0.05f);
    sun->set_position({0, 0, 10});
    sun->look_at({0, 0, 0});
    EXPECT_GT(brightness(frame().get_pixel(32, 24)), 0.9f);
    sun->set_energy(0.5f);
    // At full energy the face is close to 1, and half the energy gives about half the brightness.
    EXPECT_NEAR(brightness(frame().get_pixel(32, 24)), 0.5f, 0.03f);
}

TEST_F(RenderNodes, CurrentCameraAndItsOwnEnvironmentCopy) {
    auto* box = tree.root()->make_child<MeshNode>();
    box->set_mesh(make_box_mesh({1, 1, 1}, flat({1, 1, 1, 1})));
    // The front face is 24.5 units from the camera, far enough for the fog below to swallow it.
    box->set_position({0, 0, -20});
    auto* env = tree.root()->make_child<EnvironmentNode>();
    env->environment()->background_color = {0, 0, 1};
    // Nobody called make_current(): the first camera in the tree became current by itself.
    EXPECT_TRUE(camera->is_current());
    EXPECT_GT(frame().get_pixel(1, 1).b, 0.9f);

    auto fogged = env->environment()->copy();
    fogged->fog_enabled = true;
    fogged->fog_color = {0, 0, 0};
    fogged->fog_density = 0.2f;
    fogged->fog_sky_affect = 0;
    // The camera's own environment takes the place of the node's for this camera only.
    camera->set_environment(fogged);
    EXPECT_LT(brightness(frame().get_pixel(32, 24)), 0.05f);
    EXPECT_FALSE(env->environment()->fog_enabled);  // the shared one is untouched

    auto* other = tree.root()->make_child<CameraNode>("Other");
    // It has no environment of its own, so once it is current the view falls back to the node's
    // blue background. Adding it does not take over from the first camera.
    other->set_position({0, 0, 5});
    other->look_at({0, 0, 10});  // looking away
    EXPECT_TRUE(camera->is_current());
    other->make_current();
    EXPECT_FALSE(camera->is_current());
    const glm::vec4 c = frame().get_pixel(32, 24);  // only background that way, and no fog
    EXPECT_LT(c.r, 0.05f);
    EXPECT_GT(c.b, 0.9f);
}

TEST_F(RenderNodes, SpriteRegionPicksPartOfTheTexture) {
    Image img(4, 2, {1, 0, 0, 1});
    img.fill_rect(2, 0, 2, 2, {0, 1, 0, 1});
    auto* sprite = tree.root()->make_child<SpriteNode>();
    sprite->set_texture(Texture::from_image(img));
    sprite->set_pixel_size(1.0f);
    // Without smoothing, red texels cannot bleed into the green half at the edge of the region.
    sprite->set_linear_filter(false);
    EXPECT_EQ(sprite->quad_size(), glm::vec2(4, 2));
    // The region is in texels: x, y, width, height. It selects the green half, and the quad
    // shrinks from 4 x 2 to 2 x 2 with it.
    sprite->set_region(true, {2, 0, 2, 2});
    EXPECT_EQ(sprite->quad_size(), glm::vec2(2, 2));
    // Green at alpha 0.5 over the black background should read 0.5.
    sprite->set_tint({1, 1, 1, 0.5f});
    // A neighbour showing the other half, moved by its offset: sized and cropped per instance,
    // so both draw in one call.
    auto* left = tree.root()->make_child<SpriteNode>();
    left->set_texture(sprite->texture());
    left->set_pixel_size(0.5f);
    left->set_linear_filter(false);
    left->set_region(true, {0, 0, 2, 2});
    // The offset is in texels as well: -5 * 0.5 units per texel puts the sprite at x = -2.5, the
    // point projected below.
    left->set_offset({-5, 0});
    const Image shot = frame();
    EXPECT_EQ(renderer->stats().draw_calls, 1);
    const glm::vec4 c = shot.get_pixel(32, 24);
    EXPECT_LT(c.r, 0.05f);
    EXPECT_NEAR(c.g, 0.5f, 0.03f);
    const glm::vec2 at = camera->project_to_screen({-2.5f, 0, 0});
    const glm::vec4 l = shot.get_pixel(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_GT(l.r, 0.9f);
    EXPECT_LT(l.g, 0.05f);
}

TEST_F(RenderNodes, LookAlikeSpritesShareADrawAndStayIndependent) {
    // Health bars: one picture for every frame layer, tinted each its own way.
    auto picture = Texture::from_image(Image(8, 8, {1, 1, 1, 1}));
    std::vector<SpriteNode*> bars;
    for (int i = 0; i < 6; ++i) {
        auto* bar = tree.root()->make_child<SpriteNode>();
        bar->set_texture(picture);
        bar->set_pixel_size(0.1f);
        bar->set_billboard(true);
        bar->set_render_priority(10);
        // Bars are 8 * 0.1 = 0.8 wide and stand 1 apart from x = -2.5 to 2.5, so they never
        // overlap.
        bar->set_position({i * 1.0f - 2.5f, 0, 0});
        bar->set_tint(i == 1 ? glm::vec4(1, 0, 0, 1) : glm::vec4(1));
        bars.push_back(bar);
    }
    Image img = frame();
    EXPECT_EQ(renderer->stats().draw_calls, 1);
    // Columns come from the camera's projection instead of fixed numbers; row 24 is the middle of
    // the 48 rows, where y = 0 lands.
    const int first_x = static_cast<int>(camera->project_to_screen(bars[0]->global_position()).x);
    const int second_x = static_cast<int>(camera->project_to_screen(bars[1]->global_position()).x);
    EXPECT_GT(img.get_pixel(first_x, 24).g, 0.9f);
    EXPECT_LT(img.get_pixel(second_x, 24).g, 0.05f);

    // Changing how one draws leaves the rest alone. (The farthest, so the back-to-front order
    // keeps the others in one run.)
    bars[0]->set_shaded(true);  // no light in this scene: it goes dark
    img = frame();
    // The shaded bar needs a draw of its own, while the other five still share one.
    EXPECT_EQ(renderer->stats().draw_calls, 2);
    EXPECT_LT(brightness(img.get_pixel(first_x, 24)), 0.05f);
    EXPECT_GT(img.get_pixel(second_x, 24).r, 0.9f);
    EXPECT_FALSE(bars[2]->shaded());
}

TEST_F(RenderNodes, InstancedMeshNodeInstancesAreOneDraw) {
    auto* crowd = tree.root()->make_child<InstancedMeshNode>();
    crowd->set_mesh(make_box_mesh({0.3f, 0.3f, 0.3f}, flat({1, 1, 1, 1})));
    crowd->set_instance_count(20);
    for (int i = 0; i < 20; ++i) crowd->set_instance_transform(i, Transform3::translated({i * 0.3f - 3, 0, 0}));
    crowd->set_instance_color(0, {1, 0, 0, 1});
    frame();
    EXPECT_EQ(renderer->stats().draw_calls, 1);
    // A box has 6 faces of 2 triangles, so 20 boxes make 240.
    EXPECT_EQ(renderer->stats().primitives, 20u * 12u);
    // The first box is centred at 0 * 0.3 - 3 = -3 and reaches 0.15 further left, so the bounds
    // must include the instance transforms.
    EXPECT_NEAR(crowd->world_aabb().position.x, -3.15f, 1e-4f);
}

TEST(SpriteCulling, KeepsASpriteWhoseOffsetBringsItOnScreen) {
    NodeTree tree;
    // The Null backend still counts the objects that pass culling, and that count is what this
    // test needs.
    Renderer* renderer = install_renderer(tree, {RenderBackend::Null, nullptr, {320, 240}, 0, false});
    auto* camera = tree.root()->make_child<CameraNode>();
    camera->set_position({0, 0, 10});
    camera->look_at({0, 0, 0});
    auto* sprite = tree.root()->make_child<SpriteNode>();
    sprite->set_texture(Texture::from_image(Image(8, 8, {1, 1, 1, 1})));
    sprite->set_pixel_size(1.0f);
    sprite->set_position({200, 0, 0});
    sprite->set_offset({-200, 0});  // drawn at the origin, in view
    renderer->draw_frame();
    EXPECT_EQ(renderer->stats().objects, 1);
    // Without the offset the sprite is really at x = 200, far out of view, so culling must now
    // drop it.
    sprite->set_offset({0, 0});
    renderer->draw_frame();
    EXPECT_EQ(renderer->stats().objects, 0);
}

TEST(ScreenNotifierNode, SignalsWhenTheBoxEntersAndLeavesTheView) {
    NodeTree tree;
    Renderer* renderer = install_renderer(tree, {RenderBackend::Null, nullptr, {320, 240}, 0, false});
    auto* camera = tree.root()->make_child<CameraNode>();
    camera->set_position({0, 5, 10});
    camera->look_at({0, 0, 0});
    auto* notifier = tree.root()->make_child<ScreenNotifier>();
    notifier->set_box({{-1.2f, 0, -1.2f}, {2.4f, 3, 2.4f}});
    std::vector<std::string> events;
    // Connected before the first draw, because that draw already reports the box as entered.
    notifier->screen_entered.connect([&] { events.push_back("entered"); });
    notifier->screen_exited.connect([&] { events.push_back("exited"); });

    renderer->draw_frame();
    EXPECT_TRUE(notifier->is_on_screen());
    notifier->set_position({0, 0, 40});  // behind the camera
    renderer->draw_frame();
    // The second draw with the box still out of view must not signal again: signals mark changes,
    // not states.
    renderer->draw_frame();
    notifier->set_position({0, 0, 0});
    // No draw happens between these two moves, so the box's return to the origin is never seen as
    // an entry.
    camera->set_position({200, 5, 10});  // the camera moves off instead
    renderer->draw_frame();
    EXPECT_EQ(events, (std::vector<std::string>{"entered", "exited"}));
    EXPECT_FALSE(notifier->is_on_screen());
}

TEST(MeshNodeState, WorksOutsideATreeAndFindsBlendShapesByName) {
    MeshNode node;
    auto mesh = make_box_mesh({1, 2, 3}, flat({1, 1, 1, 1}));
    mesh->set_blend_shape_names({"open"});
    node.set_mesh(mesh);
    EXPECT_TRUE(node.set_blend_shape_weight("open", 0.5f));
    // An unknown name returns false and leaves the stored weights alone.
    EXPECT_FALSE(node.set_blend_shape_weight("closed", 1));
    EXPECT_FLOAT_EQ(node.blend_shape_weight(0), 0.5f);
    auto green = flat({0, 1, 0, 1}), blue = flat({0, 0, 1, 1});
    EXPECT_EQ(node.effective_material(0), mesh->surface_material(0));
    node.set_surface_override(0, green);
    EXPECT_EQ(node.effective_material(0), green);
    node.set_material_override(blue);
    // The order is the node's override, then the surface override, then the mesh's own material.
    // Green is still set here and loses to blue.
    EXPECT_EQ(node.effective_material(0), blue);
    node.set_material_override(nullptr);
    // Setting null removes an override; it does not leave the surface without a material.
    node.set_surface_override(0, nullptr);
    EXPECT_EQ(node.effective_material(0), mesh->surface_material(0));
    node.set_scale({2, 2, 2});
    // Bounds follow the scale even without a tree: (1, 2, 3) * 2 = (2, 4, 6).
    EXPECT_EQ(node.world_aabb().size, glm::vec3(2, 4, 6));
}

}  // namespace
}  // namespace eng
