/*
 * Runs the renderer on its null backend and checks that world, statistics and visibility callbacks
 * work while no GPU object comes into being. A box and a screen box notifier are set up, three
 * frames are drawn, and the notifier's recorded changes are compared with where it stood.
 */
#include <gtest/gtest.h>

#include "engine/render/gpu_context.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace eng {
namespace {

// The null backend keeps the world, culling and notifiers but never makes a GL context.
TEST(HeadlessRenderer, DrawsNothingYetKeepsWorldAndScreenBoxes) {
    auto renderer = Renderer::create({RenderBackend::Null, nullptr, {320, 240}, 4, false});
    ASSERT_TRUE(renderer->is_headless());
    RenderWorld& w = renderer->world();
    RenderId cam = w.cameras.create();
    w.cameras.get(cam)->view.transform = Transform3::aimed_at({0, 0, 10}, {0, 0, 0});
    w.set_current_camera(cam);
    auto material = std::make_shared<SurfaceMaterial>();
    material->albedo_texture = Texture::from_image(Image(4, 4, {1, 0, 0, 1}));
    RenderId box = w.instances.create();
    w.instances.get(box)->mesh = make_box_mesh({1, 1, 1}, material);

    std::vector<bool> changes;
    RenderId notifier = w.screen_boxes.create();
    w.screen_boxes.get(notifier)->world_box = {{-1, 0, -1}, {2, 2, 2}};
    w.screen_boxes.get(notifier)->changed = [&](bool on) { changes.push_back(on); };

    renderer->draw_frame();
    renderer->draw_frame();
    w.screen_boxes.get(notifier)->world_box.position = {0, 0, 50};  // behind the camera
    renderer->draw_frame();

    // Three frames give two entries: the callback runs on a change only, so the second frame, with
    // the box still in view, adds nothing.
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(renderer->stats().draw_calls, 0);
    // The mesh instance is counted as an object although nothing is drawn for it.
    EXPECT_EQ(renderer->stats().objects, 1);
    EXPECT_FALSE(renderer->capture());
    EXPECT_EQ(material->albedo_texture->gl_name(), 0u);
    // The size comes from the image, so it is known even though the texture has no GL name.
    EXPECT_EQ(material->albedo_texture->width(), 4);
    EXPECT_FALSE(gpu_ready());
}

}  // namespace
}  // namespace eng
