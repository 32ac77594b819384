// GL objects that outlive their context: meshes, textures and interface painters made in a
// context that closes must neither touch GL afterwards nor be mistaken for objects of the next
// context (whose names start over), and must draw again there. Its own process: it makes and
// closes contexts of its own.
#include <gtest/gtest.h>

#include <thread>

#include "engine/render/gl.h"
#include "engine/render/gpu_context.h"
#include "engine/render/texture.h"
#include "engine/ui/gl_painter.h"
#include "render_fixture.h"

namespace eng {
namespace {

constexpr glm::ivec2 FRAME{64, 48};

std::unique_ptr<Renderer> own_renderer() {
    RenderSettings settings{RenderBackend::Offscreen, nullptr, FRAME, 0, false};
    settings.own_context = true;
    auto r = Renderer::create(settings);
    RenderWorld& w = r->world();
    w.environment->background_color = {0, 0, 0};
    const RenderId cam = w.cameras.create();
    w.cameras.get(cam)->view.transform = Transform3::aimed_at({0, 0, 5}, {0, 0, 0});
    w.cameras.get(cam)->view.fov_degrees = 60;  // boxes at x = -1.2 and 1.2 cover pixel columns 22 and 42
    w.set_current_camera(cam);
    return r;
}

// An unshaded box of `texture`'s colour, raised by `lift` in its own space (so meshes that
// borrowed each other's buffers would show in the wrong place).
std::shared_ptr<Mesh> textured_box(const std::shared_ptr<Texture>& texture, float lift = 0.0f) {
    auto m = std::make_shared<SurfaceMaterial>();
    m->unshaded = true;
    m->albedo_texture = texture;
    SurfaceArrays a = box_arrays({0.6f, 0.6f, 0.6f});
    for (glm::vec3& p : a.positions) p.y += lift;
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(std::move(a), m);
    return mesh;
}

void place(Renderer& r, std::shared_ptr<Mesh> mesh, float x) {
    const RenderId id = r.world().instances.create();
    r.world().instances.get(id)->mesh = std::move(mesh);
    r.world().instances.get(id)->transform = glm::translate(glm::mat4(1), {x, 0, 0});
}

std::shared_ptr<PaintList> blue_corner() {
    auto list = std::make_shared<PaintList>();
    list->add_image(Rect2(0, 0, 12, 12), Bitmap::solid(2, 2, 0x0000ffff), Rect2(0, 0, 1, 1), Color(1, 1, 1, 1));
    return list;
}

// Paints the list (by default a blue square in the top left corner) into every frame, through
// a painter the test keeps.
void paint_corner(Renderer& r, const std::shared_ptr<GlPainter>& painter,
                  std::shared_ptr<PaintList> list = blue_corner()) {
    r.add_overlay([painter, list](glm::ivec2 pixels) { painter->paint(*list, pixels, 1.0f); });
}

glm::vec4 pixel_at(const Image& img, int x, int y) { return img.get_pixel(x, y); }

TEST(ContextLoss, ObjectsOfAClosedContextAreOrphanedAndDrawAgainInTheNext) {
    auto first = own_renderer();
    VH_REQUIRE_OFFSCREEN(*first);
    auto red = Texture::from_image(Image(2, 2, {1, 0, 0, 1}));
    auto kept = textured_box(red);                                                // drawn in both contexts
    auto dropped = textured_box(Texture::from_image(Image(2, 2, {1, 1, 0, 1})));  // only in the first
    auto painter = std::make_shared<GlPainter>();
    auto first_only_painter = std::make_shared<GlPainter>();
    place(*first, kept, -1.2f);
    place(*first, dropped, 1.2f);
    // The same, unchanged list in both contexts: the new context's buffers get it all again.
    const auto corner_list = blue_corner();
    paint_corner(*first, painter, corner_list);
    paint_corner(*first, first_only_painter);
    first->draw_frame();
    ASSERT_TRUE(first->capture());
    const GlContextRef first_context = GlContextRef::current();
    first.reset();  // closes the first context with all of the above alive
    EXPECT_FALSE(first_context.alive());
    EXPECT_FALSE(gpu_ready());
    // Nothing is current now: dropping objects of the closed context must not reach GL.
    first_only_painter.reset();

    auto second = own_renderer();
    auto green = textured_box(Texture::from_image(Image(2, 2, {0, 1, 0, 1})), 0.9f);
    place(*second, kept, -1.2f);
    place(*second, green, 1.2f);
    paint_corner(*second, painter, corner_list);
    second->draw_frame();
    // With the second context current, the first's mesh going must not delete objects of the
    // second that happen to bear the same names.
    dropped.reset();
    second->draw_frame();
    const Image img = *second->capture();

    const glm::vec4 left = pixel_at(img, 22, 24), right = pixel_at(img, 42, 17), corner = pixel_at(img, 3, 3);
    EXPECT_GT(left.r, 0.8f) << "mesh and texture of the closed context drawn again: " << left.r << " " << left.g;
    EXPECT_LT(left.g, 0.2f);
    EXPECT_LT(pixel_at(img, 22, 17).g, 0.2f) << "the old mesh borrowed the new one's buffers";
    EXPECT_GT(right.g, 0.8f) << "the new context's own mesh survived the old one's release";
    EXPECT_GT(corner.b, 0.8f) << "the painter set itself up again in the new context";
    EXPECT_LT(corner.r, 0.2f);
}

TEST(ContextLoss, ReleasesFromAnotherThreadWaitForTheContext) {
    auto renderer = own_renderer();
    VH_REQUIRE_OFFSCREEN(*renderer);
    auto texture = Texture::from_image(Image(2, 2, {1, 1, 1, 1}));
    const GLuint name = texture->gl_name();
    ASSERT_NE(name, 0u);
    ASSERT_TRUE(glIsTexture(name));
    std::uint32_t made_elsewhere = 1;
    auto other = Texture::from_image(Image(2, 2, {1, 1, 1, 1}));
    std::thread([&] {
        // No context is current on this thread: nothing is made, and the release is queued.
        made_elsewhere = other->gl_name();
        texture.reset();
    }).join();
    EXPECT_EQ(made_elsewhere, 0u);
    EXPECT_TRUE(glIsTexture(name)) << "deleted before its context was current again";
    renderer->draw_frame();  // makes the context current, which deletes what was queued
    EXPECT_FALSE(glIsTexture(name));
}

}  // namespace
}  // namespace eng
