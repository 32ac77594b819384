// A window's frame drawn into the window's own buffer (nothing kept for captures) must show what
// the kept frame shows: the 3D pass, resolved or drawn there, and the overlay on top of it.
#include <SDL2/SDL.h>

#include <array>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/gl.h"
#include "engine/render/primitives.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

struct WindowCase {
    int msaa;
    bool keep_frame;
};

class WindowFrame : public ::testing::TestWithParam<WindowCase> {
protected:
    // The GL library stays loaded to the end, so the leak checker can still read the driver's own
    // allocations as the driver's.
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);
    }
    void SetUp() override {
        window = SDL_CreateWindow("test", 0, 0, 64, 48, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!window) {
            if (std::getenv("VH_ALLOW_NO_GL")) GTEST_SKIP() << "no SDL window with GL on this machine";
            FAIL() << "no SDL window with GL: " << SDL_GetError();
        }
    }
    void TearDown() override {
        renderer.reset();  // its GL context before the window
        if (window) SDL_DestroyWindow(window);
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<Renderer> renderer;
};

// Reads one pixel of the bound frame buffer (GL rows count from the bottom).
std::array<uint8_t, 4> pixel_at(int x, int y, int height) {
    std::array<uint8_t, 4> p{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}

TEST_P(WindowFrame, SceneAndOverlayLandInTheShownBuffer) {
    RenderSettings settings{RenderBackend::Window, window, {64, 48}, GetParam().msaa, false};
    settings.keep_frame = GetParam().keep_frame;
    renderer = Renderer::create(settings);
    VH_REQUIRE_OFFSCREEN(*renderer);
    RenderWorld& w = renderer->world();
    w.environment->background_color = {1, 0, 0};
    w.environment->ambient_color = {0, 0, 0};
    const RenderId camera = w.cameras.create();
    w.cameras.get(camera)->view.transform = Transform3::aimed_at({0, 0, 5}, {0, 0, 0});
    w.set_current_camera(camera);
    auto green = std::make_shared<SurfaceMaterial>();
    green->albedo_color = {0, 1, 0, 1};
    green->unshaded = true;
    const RenderId box = w.instances.create();
    w.instances.get(box)->mesh = make_box_mesh({2, 2, 2}, green);

    // The overlay sees the scene in the buffer it draws into, then paints its own corner blue.
    std::array<uint8_t, 4> centre{}, edge{}, corner{};
    renderer->add_overlay([&](glm::ivec2 size) {
        centre = pixel_at(size.x / 2, size.y / 2, size.y);
        edge = pixel_at(2, size.y / 2, size.y);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, size.y - 4, 4, 4);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        corner = pixel_at(1, 1, size.y);
    });
    renderer->draw_frame();

    EXPECT_GT(centre[1], 200) << "the box";
    EXPECT_LT(centre[0], 40);
    EXPECT_GT(edge[0], 200) << "the background";
    EXPECT_LT(edge[1], 40);
    EXPECT_GT(corner[2], 200) << "the overlay";
    // A driver that will not resolve into the window's buffer keeps a multisampled frame anyway.
    const auto kept = renderer->capture();
    if (GetParam().keep_frame) {
        EXPECT_TRUE(kept.has_value());
    } else if (GetParam().msaa == 0) {
        EXPECT_FALSE(kept.has_value());
    }
    if (kept) {
        EXPECT_GT(kept->get_pixel(1, 1).b, 0.8f);
    }
}

INSTANTIATE_TEST_SUITE_P(SamplesAndKeeping, WindowFrame,
                         ::testing::Values(WindowCase{0, false}, WindowCase{4, false}, WindowCase{0, true},
                                           WindowCase{4, true}));

}  // namespace
}  // namespace eng::test
