#pragma once
#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"

// The project's machines and CI have Mesa, so no offscreen GL is a broken set-up, not a pass.
// VH_ALLOW_NO_GL=1 turns the failure into a skip where there is truly no GL.
#define VH_REQUIRE_OFFSCREEN(renderer)                                                         \
    if ((renderer).is_headless()) {                                                            \
        if (std::getenv("VH_ALLOW_NO_GL")) GTEST_SKIP() << "no offscreen GL on this machine";  \
        FAIL() << "no offscreen GL: install Mesa's EGL (tools/setup.sh) or set VH_ALLOW_NO_GL=1"; \
    }

namespace eng::test {

// A small offscreen frame with a camera at (0, 0, 5) looking at the origin.
class OffscreenScene : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = Renderer::create({RenderBackend::Offscreen, nullptr, {64, 48}, 0, false});
        VH_REQUIRE_OFFSCREEN(*renderer);
        RenderWorld& w = renderer->world();
        w.environment->background_color = {0, 0, 0};
        w.environment->ambient_color = {0, 0, 0};
        camera = w.cameras.create();
        w.cameras.get(camera)->view.transform = Transform3::aimed_at({0, 0, 5}, {0, 0, 0});
        w.cameras.get(camera)->view.fov_degrees = 60;
        w.set_current_camera(camera);
    }

    RenderWorld& world() { return renderer->world(); }

    RenderId add_mesh(std::shared_ptr<Mesh> mesh, glm::vec3 at) {
        RenderId id = world().instances.create();
        world().instances.get(id)->mesh = std::move(mesh);
        world().instances.get(id)->transform = glm::translate(glm::mat4(1), at);
        return id;
    }

    static std::shared_ptr<SurfaceMaterial> flat(glm::vec4 colour) {
        auto m = std::make_shared<SurfaceMaterial>();
        m->albedo_color = colour;
        m->unshaded = true;
        return m;
    }

    Image frame() {
        renderer->draw_frame();
        auto image = renderer->capture();
        EXPECT_TRUE(image.has_value());
        return image ? *image : Image();
    }

    static float brightness(glm::vec4 c) { return (c.r + c.g + c.b) / 3.0f; }

    std::unique_ptr<Renderer> renderer;
    RenderId camera = 0;
};

}  // namespace eng::test
