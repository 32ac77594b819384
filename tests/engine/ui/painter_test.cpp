// The interface drawn on the GPU offscreen: geometry lands where the design
// viewport says, interface shaders take their named parameters, a shader
// that does not compile draws plainly instead of breaking the frame, and
// flat fills drawn apart from pictures keep their order.
#include "engine/render/renderer.h"
#include "engine/scene/tree.h"
#include "engine/ui/gl_painter.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace eng;

namespace {

std::shared_ptr<UiMaterial> material(const char* body) {
    auto m = std::make_shared<UiMaterial>(std::make_shared<UiShader>(
        std::string("uniform vec4 paint;\nuniform float keep;\nvec4 shade(vec4 color, vec2 uv, vec2 local) {\n") + body +
        "\n}\n"));
    m->set_param("paint", glm::vec4(0, 0, 1, 1));
    m->set_param("keep", 0.0f);
    return m;
}

}  // namespace

TEST(GlPainter, DrawsTheDesignViewportScaledWithShadersAndTheirParameters) {
    // A quarter of the design size: one screen pixel is four design pixels.
    auto renderer = Renderer::create({RenderBackend::Offscreen, nullptr, {320, 180}, 0, false});
    if (renderer->is_headless()) {
        if (std::getenv("VH_ALLOW_NO_GL")) GTEST_SKIP() << "no offscreen GL on this machine";
        FAIL() << "no offscreen GL";
    }
    NodeTree tree;
    Interface* ui = Interface::install(tree);
    GlPainter* painter = attach_interface(*renderer, *ui);
    auto* layer = tree.root()->make_child<ScreenLayer>(1);
    auto* red = layer->make_child<ColorFill>(Color(1, 0, 0, 1));
    red->place(Anchors::at(0, 0), {0, 0}, {400, 720});
    auto* shaded = layer->make_child<ImageView>();
    shaded->set_image(Bitmap::solid(4, 4, 0xffffffff));
    shaded->place(Anchors::at(0, 0), {640, 0}, {320, 360});
    shaded->set_material(material("return vec4(mix(paint.rgb, color.rgb, keep), color.a);"));
    auto* broken = layer->make_child<ImageView>();
    broken->set_image(Bitmap::solid(4, 4, 0x00ff00ff));
    broken->place(Anchors::at(1, 1), {-320, -360}, {320, 360});
    broken->set_material(material("return no_such_thing;"));

    renderer->draw_frame();
    auto image = renderer->capture();
    ASSERT_TRUE(image.has_value());
    auto near = [](glm::vec4 a, glm::vec4 b) { return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(0.02f))); };
    auto at = [&](float design_x, float design_y) {
        return image->get_pixel(int(design_x / 4), int(design_y / 4));
    };
    glm::vec4 red_px = at(200, 360);
    EXPECT_TRUE(near(red_px, {1, 0, 0, 1})) << red_px.r << " " << red_px.g << " " << red_px.b;
    EXPECT_TRUE(near(at(600, 360), at(1200, 10)));  // uncovered: the same clear colour
    glm::vec4 shaded_px = at(800, 180), broken_px = at(1120, 540);
    EXPECT_TRUE(near(shaded_px, {0, 0, 1, 1})) << shaded_px.r << " " << shaded_px.g << " " << shaded_px.b;
    // The broken shader's picture shows as it is, in its place at the bottom right.
    EXPECT_TRUE(near(broken_px, {0, 1, 0, 1})) << broken_px.r << " " << broken_px.g << " " << broken_px.b;
    // One call for the fill, one per material change.
    EXPECT_EQ(painter->last_draw_calls(), 3);

    // A changed parameter reaches the shader on the next frame.
    shaded->material()->set_param("keep", 1.0f);
    shaded->request_repaint();
    renderer->draw_frame();
    image = renderer->capture();
    ASSERT_TRUE(image.has_value());
    glm::vec4 kept = at(800, 180);
    EXPECT_TRUE(near(kept, {1, 1, 1, 1})) << kept.r << " " << kept.g << " " << kept.b;

    // Geometry goes to the GPU only where it changed: nothing for an unchanged
    // frame, a small part for one recoloured box among many.
    std::vector<ColorFill*> cells;
    for (int i = 0; i < 400; ++i) {
        cells.push_back(layer->make_child<ColorFill>(Color(0.2f, 0.2f, 0.2f, 1)));
        cells.back()->place(Anchors::at(0, 0), {float(i % 40) * 32.0f, 400.0f + float(i / 40) * 32.0f}, {30, 30});
    }
    renderer->draw_frame();
    const size_t all = painter->last_upload_bytes();
    EXPECT_GE(all, ui->paint_list().vertices().size() * sizeof(PaintVertex));
    renderer->draw_frame();
    EXPECT_EQ(painter->last_upload_bytes(), 0u);
    cells[205]->set_color(Color(1, 1, 0, 1));
    renderer->draw_frame();
    EXPECT_GT(painter->last_upload_bytes(), 0u);
    EXPECT_LT(painter->last_upload_bytes(), all / 4);
    image = renderer->capture();
    ASSERT_TRUE(image.has_value());
    const Rect2 cell = cells[205]->global_rect();
    glm::vec4 yellow = at(cell.center().x, cell.center().y), grey = at(cell.center().x + 32, cell.center().y);
    EXPECT_TRUE(near(yellow, {1, 1, 0, 1})) << yellow.r << " " << yellow.g << " " << yellow.b;
    EXPECT_FALSE(near(grey, {1, 1, 0, 1}));
}

namespace {

// Draws, each over the one before: a large red fill, a green picture from the atlas, a small
// yellow fill on it and a large blue fill over part of both; checks the colours and the calls.
void check_flat_fills_around_a_picture(bool gles) {
    SCOPED_TRACE(gles ? "GLES" : "desktop GL");
    RenderSettings settings{RenderBackend::Offscreen, nullptr, {320, 180}, 0, false};
    settings.prefer_gles = gles;
    settings.own_context = true;
    auto renderer = Renderer::create(settings);
    ASSERT_FALSE(renderer->is_headless());
    ASSERT_EQ(renderer->api(), gles ? GpuApi::Es30 : GpuApi::Desktop33);
    NodeTree tree;
    Interface* ui = Interface::install(tree);
    GlPainter* painter = attach_interface(*renderer, *ui);
    auto* layer = tree.root()->make_child<ScreenLayer>(1);
    layer->make_child<ColorFill>(Color(1, 0, 0, 1))->place(Anchors::at(0, 0), {0, 0}, {600, 400});
    auto* picture = layer->make_child<ImageView>();
    picture->set_image(Bitmap::solid(8, 8, 0x00ff00ff));
    picture->place(Anchors::at(0, 0), {200, 100}, {400, 300});
    layer->make_child<ColorFill>(Color(1, 1, 0, 1))->place(Anchors::at(0, 0), {240, 120}, {40, 40});
    layer->make_child<ColorFill>(Color(0, 0, 1, 1))->place(Anchors::at(0, 0), {400, 200}, {600, 400});

    renderer->draw_frame();
    auto image = renderer->capture();
    ASSERT_TRUE(image.has_value());
    auto at = [&](float design_x, float design_y) { return image->get_pixel(int(design_x / 4), int(design_y / 4)); };
    const struct {
        glm::vec2 design;
        glm::vec4 expected;
    } cases[] = {
        {{100, 50}, {1, 0, 0, 1}},   // the first fill alone
        {{300, 300}, {0, 1, 0, 1}},  // the picture over it
        {{260, 140}, {1, 1, 0, 1}},  // the small fill on the picture
        {{500, 300}, {0, 0, 1, 1}},  // the last fill over the picture
        {{900, 500}, {0, 0, 1, 1}},  // the last fill alone
    };
    for (const auto& c : cases) {
        const glm::vec4 px = at(c.design.x, c.design.y);
        EXPECT_TRUE(glm::all(glm::lessThan(glm::abs(px - c.expected), glm::vec4(0.02f))))
            << c.design.x << "," << c.design.y << ": " << px.r << " " << px.g << " " << px.b;
    }
    // The large fills without a texture read; the small one goes with the picture.
    EXPECT_EQ(painter->last_draw_calls(), 3);
}

}  // namespace

TEST(GlPainter, LargeFlatFillsAroundAPictureDrawApartAndKeepTheirOrder) {
    if (Renderer::create({RenderBackend::Offscreen, nullptr, {16, 16}, 0, false})->is_headless()) {
        if (std::getenv("VH_ALLOW_NO_GL")) GTEST_SKIP() << "no offscreen GL on this machine";
        FAIL() << "no offscreen GL";
    }
    // Desktop GL and the phones' GLES, each in a context of its own.
    for (bool gles : {false, true}) check_flat_fills_around_a_picture(gles);
}
