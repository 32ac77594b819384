// Phones draw with GLES 3.0, whose GLSL is stricter than desktop's; every shader variant must
// build there too. Its own process, so this is the first offscreen context made.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/primitives.h"
#include "engine/render/renderer.h"
#include "engine/render/glsl_material.h"
#include "engine/render/texture.h"
#include "render_fixture.h"

namespace eng {
namespace {

// The two functions hook into the vertex and the surface stage, so both take a custom material's
// code; the uniform names must match the set_param calls below.
const char* WOBBLE_SHADER = R"(uniform float amount;
uniform vec3 tint;
void vertex_material(inout Vertex v) { v.position.y += sin(v.position.x) * amount; }
void material(inout Surface s) { s.albedo = tint; }
)";

// Draws one frame with a box per material variant, a ground plane, a sun with shadow, a point
// light, fog and tone mapping, then looks for logged errors and missing draws.
TEST(GlesRenderer, EveryShaderVariantBuildsAndDraws) {
    RenderSettings settings{RenderBackend::Offscreen, nullptr, {64, 48}, 4, false};
    settings.prefer_gles = true;
    settings.shadow_map_size = 256;
    auto renderer = Renderer::create(settings);
    VH_REQUIRE_OFFSCREEN(*renderer);
    // Mesa on the project's machines gives GLES 3.0; without it the phone shaders go unchecked,
    // which is a broken set-up, not a pass. VH_ALLOW_NO_GL=1 alone turns it into a skip.
    if (renderer->api() != GpuApi::Es30) {
        // Only the variable's presence is tested, so any value allows the skip. Both macros return
        // from the test, so nothing below runs without GLES 3.0.
        if (std::getenv("VH_ALLOW_NO_GL")) GTEST_SKIP() << "no offscreen GLES 3.0 on this machine";
        FAIL() << "no offscreen GLES 3.0 context: the GLES shaders cannot be checked (set VH_ALLOW_NO_GL=1 to skip)";
    }
    // Must exist before the frame is drawn, as the check for zero errors counts only what is
    // logged during its lifetime.
    LogCapture log;
    RenderWorld& w = renderer->world();
    w.environment->background_color = {0, 0, 0};
    w.environment->fog_enabled = true;
    w.environment->filmic_tonemap = true;
    const RenderId cam = w.cameras.create();
    w.cameras.get(cam)->view.transform = Transform3::aimed_at({0, 6, 6}, {0, 0, 0});
    w.set_current_camera(cam);
    const RenderId sun = w.suns.create();
    w.suns.get(sun)->direction = glm::normalize(glm::vec3(0.2f, -1, -0.3f));
    w.suns.get(sun)->shadow = true;
    const RenderId omni = w.points.create();
    w.points.get(omni)->position = {0, 1, 0};

    // Shared by all texture slots; as a normal map, (0.5, 0.5, 1) is the usual encoding of an
    // unbent normal.
    auto tex = Texture::from_image(Image(4, 4, {0.5f, 0.5f, 1, 1}));
    std::vector<std::shared_ptr<Material>> materials;
    // Each variant turns on one feature and variant 0 none. Some companions, such as the normal
    // texture and the blend mode, are set on every material, but the switch beside them is on for
    // one variant only.
    for (int variant = 0; variant < 8; ++variant) {
        auto m = std::make_shared<SurfaceMaterial>();
        m->albedo_texture = tex;
        m->unshaded = variant == 1;
        m->vertex_color_as_albedo = variant == 2;
        m->normal_enabled = variant == 3, m->normal_texture = tex;
        m->roughness_texture = variant == 4 ? tex : nullptr;
        m->metallic_texture = variant == 4 ? tex : nullptr;
        m->triplanar = variant == 5;
        m->billboard = variant == 6, m->billboard_keep_scale = true;
        m->transparent = variant == 7, m->blend_mode = BlendMode::Add;
        materials.push_back(m);
    }
    // The source has to be registered under this path before load() asks for it.
    ShaderCode::register_stand_in("shaders/test_wobble", WOBBLE_SHADER);
    auto wobble = GlslMaterial::load("shaders/test_wobble");
    wobble->set_param("amount", 0.2f);
    wobble->set_param("tint", glm::vec3(1, 0, 0));
    materials.push_back(wobble);

    SurfaceArrays skinned = box_arrays({0.5f, 0.5f, 0.5f});
    skinned.bone_indices.assign(skinned.positions.size(), glm::ivec4(0));
    // Full weight on bone 0 with an identity palette leaves the box's shape unchanged, so skinning
    // is exercised without moving anything.
    skinned.bone_weights.assign(skinned.positions.size(), glm::vec4(1, 0, 0, 0));
    for (std::size_t i = 0; i < materials.size(); ++i) {
        auto mesh = std::make_shared<Mesh>();
        mesh->add_surface(skinned, materials[i]);
        const RenderId id = w.instances.create();
        RenderInstance* inst = w.instances.get(id);
        inst->mesh = mesh;
        // Nine materials fill a 3 by 3 grid around the origin: i = 5 lands at x = 1, z = 0.
        inst->transform = glm::translate(glm::mat4(1), {static_cast<float>(i % 3) - 1, 0.5f, static_cast<float>(i / 3) - 1});
        // Every box has bone data, but only odd ones get a palette, so skinned and unskinned
        // drawing both occur in the frame.
        if (i % 2) inst->bone_palette = {glm::mat4(1)};
    }
    const RenderId ground = w.instances.create();
    w.instances.get(ground)->mesh = make_plane_mesh({10, 10}, 0, 0, std::make_shared<SurfaceMaterial>());

    renderer->draw_frame();
    auto img = renderer->capture();
    ASSERT_TRUE(img);
    EXPECT_EQ(log.count(LogLevel::Error), 0u);
    EXPECT_GT(renderer->stats().shadow_draw_calls, 0);
    // One draw at least per material, so a variant that is silently left out shows up here.
    EXPECT_GE(renderer->stats().draw_calls, static_cast<int>(materials.size()));
    // The centre of the 64 by 48 frame, where the camera aims, must not be left black.
    EXPECT_GT(img->get_pixel(32, 24).r + img->get_pixel(32, 24).g, 0.1f);
}

}  // namespace
}  // namespace eng
