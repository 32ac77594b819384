/*
 * Renders small scenes offscreen and reads single pixels back to prove which material, pass or
 * parameter decided the colour. Tests build on the fixture's add_mesh() and frame(), and mostly on
 * flat materials, whose unshaded colour reaches the pixel without any light. Two tests at the end
 * need no renderer: one checks copying a material, the other the mode line of a shader source.
 */
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/render/glsl_material.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

namespace eng::test {
namespace {

// The raw string opens on the same line as the mode comment, because modes are read from the first
// line of the source; a line break before it would push the modes to line two.
const char* TINT_SHADER = R"(// modes: unshaded
uniform vec4 tint;
uniform float strength;
uniform bool use_surface_texture;
uniform sampler2D surface_texture;
void material(inout Surface s) {
    vec3 base = use_surface_texture ? texture(surface_texture, s.uv).rgb : vec3(1.0);
    s.albedo = base * tint.rgb * strength;
}
)";

TEST_F(OffscreenScene, GlslMaterialTakesNamedParametersOfEveryKind) {
    ShaderCode::register_stand_in("shaders/test_tint", TINT_SHADER);
    auto m = GlslMaterial::load("shaders/test_tint");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->code()->unshaded);
    m->set_param("tint", glm::vec4(1, 0.5f, 0.25f, 1));
    // The shader multiplies tint by strength, so the pixel should be (1, 0.5, 0.25) * 0.8 = (0.8,
    // 0.4, 0.2). The texture switch is still unset and the base stays white.
    m->set_param("strength", 0.8f);
    add_mesh(make_box_mesh({2, 2, 2}, m), {0, 0, 0});
    glm::vec4 c = frame().get_pixel(32, 24);
    EXPECT_NEAR(c.r, 0.8f, 0.02f);
    EXPECT_NEAR(c.g, 0.4f, 0.02f);
    EXPECT_NEAR(c.b, 0.2f, 0.02f);

    // Tint and strength keep their earlier values. The cyan texture turns red into 0 * 1 * 0.8 =
    // 0, while green stays 1 * 0.5 * 0.8 = 0.4.
    m->set_param("use_surface_texture", true);
    m->set_param("surface_texture", Texture::from_image(Image(2, 2, {0, 1, 1, 1})));
    c = frame().get_pixel(32, 24);
    EXPECT_LT(c.r, 0.02f);
    EXPECT_NEAR(c.g, 0.4f, 0.02f);
    ASSERT_TRUE(m->param("strength").has_value());
    // A parameter is handed back as an optional variant, so std::get must name the type that was
    // stored; asking for another type throws.
    EXPECT_FLOAT_EQ(std::get<float>(*m->param("strength")), 0.8f);
    EXPECT_FALSE(m->param("missing").has_value());
}

TEST_F(OffscreenScene, BrokenShaderIsLoggedOnceAndSkipped) {
    LogCapture log;
    ShaderCode::register_stand_in("shaders/test_broken", "void material(inout Surface s) { s.albedo = nonsense; }");
    auto broken = GlslMaterial::load("shaders/test_broken");
    // Loading succeeds even though the source cannot compile; only an unknown path gives null, as
    // the last line of this test shows.
    ASSERT_TRUE(broken);
    add_mesh(make_box_mesh({2, 2, 2}, broken), {0, 0, 0});
    add_mesh(make_box_mesh({1, 1, 1}, flat({1, 1, 1, 1})), {2.5f, 0, 0});
    // Two frames are drawn so that an error repeated per frame would push the count past two.
    frame();
    Image img = frame();
    EXPECT_EQ(log.count(LogLevel::Error), 2u);  // the compiler's line and which material
    // The healthy box beside the broken one must still be drawn, so a bad material costs only its
    // own mesh.
    EXPECT_GT(brightness(img.get_pixel(53, 24)), 0.9f);
    EXPECT_FALSE(GlslMaterial::load("shaders/does_not_exist"));
}

TEST_F(OffscreenScene, NextPassAndOverlayDrawOverTheBase) {
    auto base = flat({1, 0, 0, 1});
    auto glow = flat({0, 0, 1, 0.5f});
    glow->transparent = true;
    // The pass hangs on the material, so whatever uses base gets it, while the overlay further
    // down is set on one instance only.
    base->next_pass = glow;
    RenderId a = add_mesh(make_box_mesh({1.5f, 1.5f, 1.5f}, base), {-1.2f, 0, 0});
    RenderId b = add_mesh(make_box_mesh({1.5f, 1.5f, 1.5f}, flat({1, 0, 0, 1})), {1.2f, 0, 0});
    auto tint = flat({0, 1, 0, 0.5f});
    tint->transparent = true;
    world().instances.get(b)->overlay = tint;
    Image img = frame();
    // Half-transparent blue over red gives 1 * 0.5 = 0.5 red and 1 * 0.5 = 0.5 blue. The green
    // overlay on the right box mixes the same way.
    EXPECT_NEAR(img.get_pixel(20, 24).r, 0.5f, 0.03f);
    EXPECT_NEAR(img.get_pixel(20, 24).b, 0.5f, 0.03f);
    EXPECT_NEAR(img.get_pixel(44, 24).g, 0.5f, 0.03f);
    (void)a;
}

TEST_F(OffscreenScene, OverridesPickTheEffectiveMaterial) {
    auto mesh = make_box_mesh({2, 2, 2}, flat({1, 0, 0, 1}));
    RenderId id = add_mesh(mesh, {0, 0, 0});
    RenderInstance* inst = world().instances.get(id);
    // One entry per surface index; the box has its material on surface 0.
    inst->surface_overrides = {flat({0, 1, 0, 1})};
    EXPECT_GT(frame().get_pixel(32, 24).g, 0.9f);
    // The green surface override is still in place, so blue showing here proves that the
    // instance-wide override outranks it.
    inst->material_override = flat({0, 0, 1, 1});
    EXPECT_GT(frame().get_pixel(32, 24).b, 0.9f);
    // Both overrides have to go before the mesh's own red material shows again.
    inst->material_override = nullptr;
    inst->surface_overrides.clear();
    EXPECT_GT(frame().get_pixel(32, 24).r, 0.9f);
}

TEST_F(OffscreenScene, RenderPriorityOrdersTransparentDrawsAndDepthTestCanBeOff) {
    auto back = flat({1, 0, 0, 1});
    back->transparent = true;
    back->no_depth_test = true;
    // Far-to-near order alone would draw this quad first and let the green one cover it. Both have
    // alpha 1, so the one drawn last decides the pixel.
    back->render_priority = 1;
    auto front = flat({0, 1, 0, 1});
    front->transparent = true;
    add_mesh(make_quad_mesh({2, 2}, back), {0, 0, -1});  // further away, but drawn last and on top
    add_mesh(make_quad_mesh({2, 2}, front), {0, 0, 0});
    const glm::vec4 c = frame().get_pixel(32, 24);
    EXPECT_GT(c.r, 0.9f);
    EXPECT_LT(c.g, 0.1f);
}

TEST_F(OffscreenScene, AlbedoSourcesAndEmissionGiveTheExpectedColour) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*setup)(SurfaceMaterial&, SurfaceArrays&);
        glm::vec3 expect;
    };
    const Case cases[] = {
        {"texture", [](SurfaceMaterial& m, SurfaceArrays&) { m.albedo_texture = Texture::from_image(Image(4, 4, {0, 1, 0, 1})); }, {0, 1, 0}},
        {"vertex colour", [](SurfaceMaterial& m, SurfaceArrays& a) {
             m.vertex_color_as_albedo = true;
             a.colors.assign(a.positions.size(), {1, 1, 0, 1});
         }, {1, 1, 0}},
        {"triplanar", [](SurfaceMaterial& m, SurfaceArrays&) {
             m.triplanar = true;
             m.uv_scale = glm::vec3(0.5f);
             m.albedo_texture = Texture::from_image(Image(4, 4, {0, 0, 1, 1}));
         }, {0, 0, 1}},
        {"emission on black", [](SurfaceMaterial& m, SurfaceArrays&) {
             // flat() hands out an unshaded material, so this case turns shading back on. With
             // black albedo only the emission is left: (1, 0.5, 0) * 0.5 = (0.5, 0.25, 0).
             m.unshaded = false;
             m.albedo_color = {0, 0, 0, 1};
             m.emission_enabled = true;
             m.emission = {1, 0.5f, 0};
             m.emission_energy = 0.5f;
         }, {0.5f, 0.25f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = flat({1, 1, 1, 1});
        SurfaceArrays arrays = box_arrays({2, 2, 2});
        // Runs before add_surface(), since a case may change the arrays as well as the material.
        c.setup(*m, arrays);
        auto mesh = std::make_shared<Mesh>();
        mesh->add_surface(arrays, m);
        RenderId id = add_mesh(mesh, {0, 0, 0});
        const glm::vec4 px = frame().get_pixel(32, 24);
        EXPECT_NEAR(px.r, c.expect.r, 0.03f);
        EXPECT_NEAR(px.g, c.expect.g, 0.03f);
        EXPECT_NEAR(px.b, c.expect.b, 0.03f);
        // The next case puts its box in the same place, so this one must be gone first or the two
        // would overlap.
        world().instances.destroy(id);
    }
}

TEST(SurfaceMaterialCopy, CopyIsIndependentAndKeepsEveryField) {
    SurfaceMaterial m;
    m.albedo_color = {0.1f, 0.2f, 0.3f, 0.4f};
    m.transparent = true;
    m.blend_mode = BlendMode::Add;
    m.roughness_channel = TextureChannel::Alpha;
    m.render_priority = -1;
    m.next_pass = std::make_shared<SurfaceMaterial>();
    // The result is cast back to the concrete type to reach its fields; a copy of another type
    // would give null and stop the test.
    auto copy = std::dynamic_pointer_cast<SurfaceMaterial>(m.copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->albedo_color, m.albedo_color);
    EXPECT_TRUE(copy->is_transparent());
    EXPECT_EQ(copy->blend_mode, BlendMode::Add);
    EXPECT_EQ(copy->roughness_channel, TextureChannel::Alpha);
    EXPECT_EQ(copy->render_priority, -1);
    // The pointers are equal, so the copy shares the next pass with the original. Independence
    // covers the material's own values, not the materials it points to.
    EXPECT_EQ(copy->next_pass, m.next_pass);
    copy->albedo_color.r = 1;
    EXPECT_FLOAT_EQ(m.albedo_color.r, 0.1f);
}

TEST(ShaderCodeModes, FirstLineSetsHowItIsDrawn) {
    LogCapture log;
    auto code = ShaderCode::from_source("x", "// modes: unshaded blend_add cull_disabled depth_test_disabled wobble\nvoid vertex_material(inout Vertex v) {}\n");
    EXPECT_TRUE(code->unshaded);
    // No word on the line says transparent: blend_add brings it along.
    EXPECT_TRUE(code->transparent);
    EXPECT_EQ(code->blend_mode, BlendMode::Add);
    EXPECT_TRUE(code->double_sided);
    EXPECT_TRUE(code->no_depth_test);
    EXPECT_TRUE(code->has_vertex_function);
    // An unknown word is logged by name and does not stop the words before it from taking effect.
    EXPECT_TRUE(log.contains("wobble"));
    auto plain = ShaderCode::from_source("y", "void material(inout Surface s) {}\n");
    EXPECT_FALSE(plain->transparent);
    EXPECT_FALSE(plain->has_vertex_function);
}

}  // namespace
}  // namespace eng::test
