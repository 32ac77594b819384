// The renderer's main pass: each batch's program and draw modes, the frame's uniforms, the lights a
// batch sees, and its material's uniforms and textures (custom materials' too, which the shadow
// pass also sets).
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "engine/render/bone_palette_texture.h"
#include "engine/render/frame_target.h"
#include "engine/render/gl.h"
#include "engine/render/glsl_material.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_library.h"
#include "engine/render/shadow_map.h"
#include "engine/render/texture.h"

namespace eng {

namespace {

// Weights that pick one value out of a texel by a dot product. Green returns the green channel,
// and Grayscale averages the colours and ignores alpha: (0.3, 0.6, 0.9) gives 0.6.
glm::vec4 channel_mask(TextureChannel c) {
    switch (c) {
        case TextureChannel::Red: return {1, 0, 0, 0};
        case TextureChannel::Green: return {0, 1, 0, 0};
        case TextureChannel::Blue: return {0, 0, 1, 0};
        case TextureChannel::Alpha: return {0, 0, 0, 1};
        case TextureChannel::Grayscale: return {1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 0};
    }
    // Reached only by a value outside the enumeration, which is treated as red.
    return {1, 0, 0, 0};
}

// Turns a material's settings into the bit set that selects its shader variant. Equal bits mean
// the same program, so a setting that has no effect should not add a bit.
std::uint32_t surface_features(const SurfaceMaterial& m, bool skinned) {
    std::uint32_t f = 0;
    if (m.unshaded) f |= FEATURE_UNSHADED;
    if (m.vertex_color_as_albedo) f |= FEATURE_VERTEX_COLOR;
    if (m.albedo_texture) f |= FEATURE_ALBEDO_TEXTURE;
    // Needs both the switch and a texture; either one alone leaves normal mapping out.
    if (m.normal_enabled && m.normal_texture) f |= FEATURE_NORMAL_MAP;
    if (m.roughness_texture) f |= FEATURE_ROUGHNESS_TEXTURE;
    if (m.metallic_texture) f |= FEATURE_METALLIC_TEXTURE;
    if (m.triplanar) f |= FEATURE_TRIPLANAR;
    if (m.billboard) f |= FEATURE_BILLBOARD;
    // Keeping the scale counts only for billboards, so the flag alone does not ask for another
    // variant.
    if (m.billboard && m.billboard_keep_scale) f |= FEATURE_KEEP_SCALE;
    if (skinned) f |= FEATURE_SKINNED;
    return f;
}

// Leaves the given unit active. A null texture, or one whose GL name is 0, is replaced by the
// fallback, so the unit is not left with an earlier material's texture.
void bind_texture(int unit, Texture* t, GLuint fallback) {
    glActiveTexture(GL_TEXTURE0 + unit);
    const GLuint name = t ? t->gl_name() : 0;
    glBindTexture(GL_TEXTURE_2D, name ? name : fallback);
}
}  // namespace

// Writes a custom material's parameters into its program, which must be in use because glUniform
// calls act on the current one. Textures take units upwards from FIRST_MATERIAL_TEXTURE_UNIT,
// starting afresh on each call.
void Renderer::set_custom_params(ShaderProgram& program, const GlslMaterial& material, std::uint32_t white) {
    int unit = FIRST_MATERIAL_TEXTURE_UNIT;
    for (const auto& [name, value] : material.params()) {
        const int l = program.location(name);
        // A parameter the program does not use has no location; skipping it here also saves it
        // from taking up a texture unit.
        if (l < 0) continue;
        if (auto* b = std::get_if<bool>(&value)) glUniform1i(l, *b);
        else if (auto* f = std::get_if<float>(&value)) glUniform1f(l, *f);
        else if (auto* v2 = std::get_if<glm::vec2>(&value)) glUniform2fv(l, 1, &(*v2)[0]);
        else if (auto* v3 = std::get_if<glm::vec3>(&value)) glUniform3fv(l, 1, &(*v3)[0]);
        else if (auto* v4 = std::get_if<glm::vec4>(&value)) glUniform4fv(l, 1, &(*v4)[0]);
        else if (auto* t = std::get_if<std::shared_ptr<Texture>>(&value)) {
            // Stops short of the unit that holds the bone palettes. Textures beyond the limit are
            // skipped, but later parameters of other types are still set.
            if (unit >= BONE_TEXTURE_UNIT) continue;
            bind_texture(unit, t->get(), white);
            glUniform1i(l, unit++);
        }
    }
}

// ---- Main pass --------------------------------------------------------------------------------
// What every batch of the main pass shares: the camera and the lights it sees.
struct Renderer::PassFrame {
    glm::mat4 view, proj;
    glm::vec3 eye;
    const Environment* env;
    std::vector<const SunLightData*> suns;
    std::vector<const PointLightData*> points;  // nearest first
    GLuint white;
};

// A batch's program and draw modes, from its material.
struct Renderer::BatchShading {
    ShaderProgram* program = nullptr;
    DrawModes modes{};
    SurfaceMaterial* surface = nullptr;
    GlslMaterial* custom = nullptr;
};

// Draws the list in its given order and skips state that is already in place. For program and
// material pairs A/1, A/2, B/2, A/2 it switches program three times, sets frame uniforms twice,
// and sets lights and material uniforms four times.
void Renderer::draw_batches(const CameraData& camera, const Environment& env) {
    const PassFrame frame = gather_pass_frame(camera, env);
    glActiveTexture(GL_TEXTURE0 + SHADOW_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, shadow_map_->texture());
    palettes_->bind();

    ShaderProgram* bound_program = nullptr;
    Material* bound_material = nullptr;
    // Uniform values stay with their program, so the frame's values are sent once per program,
    // even if the list returns to that program later.
    std::unordered_set<ShaderProgram*> framed;
    for (const DrawBatch& batch : list_.batches) {
        const BatchShading shading = shading_for(batch);
        // Skipped before the bound program and material are updated, so those still describe the
        // real GL state.
        if (!shading.program) continue;
        if (shading.program != bound_program) {
            glUseProgram(shading.program->name());
            bound_program = shading.program;
            // Material uniforms belong to the program too; after a switch they must be sent again
            // even when the material is the same.
            bound_material = nullptr;
        }
        if (framed.insert(shading.program).second) set_frame_uniforms(*shading.program, frame);
        // Set for each batch, because two batches with the same program and material may lie on
        // different layers.
        set_batch_lights(*shading.program, batch, frame);
        if (batch.material != bound_material) {
            bound_material = batch.material;
            set_material_uniforms(shading, frame.white);
        }
        apply_modes(shading.modes);
        draw_instanced(batch, instance_buffer_);
    }
    // Unbinding keeps a later element buffer binding from changing the last surface's vertex
    // array. Depth writes and blending are put back because the last batch may have been
    // transparent.
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

Renderer::PassFrame Renderer::gather_pass_frame(const CameraData& camera, const Environment& env) {
    PassFrame f;
    // The scene's size, not the viewport's, as for the draw list; projection and visibility tests
    // must agree on it.
    const glm::vec2 size(target_->scene_size());
    f.view = camera.view.view_matrix();
    f.proj = camera.view.projection_matrix(size);
    f.eye = camera.view.transform.origin;
    f.env = &env;
    f.white = white_texture_->gl_name();
    world_.suns.for_each([&](RenderId, SunLightData& s) {
        if (s.visible) f.suns.push_back(&s);
    });
    world_.points.for_each([&](RenderId, PointLightData& p) {
        // The box encloses the light's sphere, given as a corner and a size: position 5 and range
        // 2 give corner 3 and size 4, so 3 to 7. A light with no range, or one out of view, is
        // left out.
        if (p.visible && p.range > 0 && camera.view.sees_box({p.position - glm::vec3(p.range), glm::vec3(p.range * 2)}, size))
            f.points.push_back(&p);
    });
    // Nearest lights win when there are more than the shader takes.
    std::stable_sort(f.points.begin(), f.points.end(), [&](auto* a, auto* b) {
        return glm::length(a->position - f.eye) < glm::length(b->position - f.eye);
    });
    return f;
}

Renderer::BatchShading Renderer::shading_for(const DrawBatch& batch) {
    BatchShading s;
    // At most one of the casts succeeds for these two material classes, and a null material fails
    // both, which leaves the program null.
    s.surface = dynamic_cast<SurfaceMaterial*>(batch.material);
    s.custom = dynamic_cast<GlslMaterial*>(batch.material);
    if (s.surface) {
        const SurfaceMaterial& m = *s.surface;
        s.program = shaders_->standard(surface_features(m, batch.skinned));
        s.modes = {m.transparent, m.blend_mode == BlendMode::Add, m.double_sided, m.no_depth_test};
    } else if (s.custom && s.custom->code()) {
        const ShaderCode& code = *s.custom->code();
        s.program = shaders_->custom(s.custom->code(), (code.unshaded ? FEATURE_UNSHADED : 0u) | (batch.skinned ? FEATURE_SKINNED : 0u));
        s.modes = {code.transparent, code.blend_mode == BlendMode::Add, code.double_sided, code.no_depth_test};
    }
    return s;
}

// Sends what does not change between batches. The program must be in use already; a uniform it
// lacks has location -1, which GL ignores.
void Renderer::set_frame_uniforms(ShaderProgram& program, const PassFrame& f) {
    auto loc = [&](const char* n) { return program.location(n); };
    const Environment& env = *f.env;
    glUniformMatrix4fv(loc("u_view"), 1, GL_FALSE, &f.view[0][0]);
    glUniformMatrix4fv(loc("u_proj"), 1, GL_FALSE, &f.proj[0][0]);
    glUniform3fv(loc("u_camera_pos"), 1, &f.eye[0]);
    glUniform1f(loc("u_time"), static_cast<float>(world_.time));
    const glm::vec3 ambient = env.ambient_color * env.ambient_energy;
    glUniform3fv(loc("u_ambient"), 1, &ambient[0]);
    glUniform1i(loc("u_fog_on"), env.fog_enabled);
    glUniform3fv(loc("u_fog_color"), 1, &env.fog_color[0]);
    glUniform1f(loc("u_fog_density"), env.fog_density);
    glUniform1i(loc("u_tonemap"), env.filmic_tonemap);
    glUniform1f(loc("u_exposure"), env.exposure);
    glUniform1f(loc("u_white"), env.white);
    glUniformMatrix4fv(loc("u_shadow_matrix"), 1, GL_FALSE, &shadow_matrix_[0][0]);
    glUniform1f(loc("u_shadow_texel"), shadow_texel_);
    glUniform1f(loc("u_shadow_bias"), shadow_bias_);
    // The width of one shadow map texel in texture coordinates: 1 / 2048 for a map of 2048. The
    // minimum of 1 avoids a division by zero.
    glUniform1f(loc("u_shadow_step"), 1.0f / static_cast<float>(std::max(shadow_map_->size(), 1)));
    // With no shadow sun a distance of 1 is sent in its place; set_batch_lights then reports the
    // shadow index as -1.
    glUniform1f(loc("u_shadow_distance"), shadow_light_ ? shadow_light_->shadow_max_distance : 1.0f);
    glUniform1i(loc("u_bone_palettes"), BONE_TEXTURE_UNIT);
    glUniform1i(loc("u_palette_bones"), list_.palette_bones);
}

// Lights follow the batch's render layers.
void Renderer::set_batch_lights(ShaderProgram& program, const DrawBatch& batch, const PassFrame& f) {
    auto loc = [&](const char* n) { return program.location(n); };
    glm::vec3 dirs[MAX_SUNS], colors[MAX_SUNS];
    int n = 0, shadow_index = -1;
    for (const SunLightData* s : f.suns)
        if ((s->layer_mask & batch.layers) && n < MAX_SUNS) {
            // The index counts the suns kept for this batch, not those in the frame. If the first
            // sun is masked out and the second throws the shadow, the index is 0.
            if (s == shadow_light_) shadow_index = n;
            dirs[n] = glm::normalize(s->direction);
            colors[n++] = s->color * s->energy;
        }
    glUniform1i(loc("u_sun_count"), n);
    glUniform1i(loc("u_shadow_sun"), shadow_index);
    // With a count of zero the arrays are uninitialised, so only the count is sent.
    if (n) {
        glUniform3fv(loc("u_sun_dir"), n, &dirs[0][0]);
        glUniform3fv(loc("u_sun_color"), n, &colors[0][0]);
    }
    glm::vec3 pos[MAX_POINT_LIGHTS], pcol[MAX_POINT_LIGHTS];
    float range[MAX_POINT_LIGHTS];
    int m = 0;
    for (const PointLightData* p : f.points)
        if ((p->layer_mask & batch.layers) && m < MAX_POINT_LIGHTS) {
            pos[m] = p->position;
            pcol[m] = p->color * p->energy;
            range[m++] = p->range;
        }
    glUniform1i(loc("u_point_count"), m);
    if (m) {
        glUniform3fv(loc("u_point_pos"), m, &pos[0][0]);
        glUniform3fv(loc("u_point_color"), m, &pcol[0][0]);
        glUniform1fv(loc("u_point_range"), m, range);
    }
}

void Renderer::set_material_uniforms(const BatchShading& s, std::uint32_t white) {
    ShaderProgram& program = *s.program;
    auto loc = [&](const char* n) { return program.location(n); };
    // Additive only counts for a transparent material, the same rule that apply_modes follows.
    glUniform1i(loc("u_additive"), s.modes.transparent && s.modes.additive);
    glUniform1i(loc("u_double_sided"), s.modes.double_sided);
    glUniform1i(loc("u_receive_shadow"), s.surface ? s.surface->receive_shadow : true);
    if (!s.surface) {
        const glm::vec3 one(1), zero(0);
        glUniform3fv(loc("u_uv_scale"), 1, &one[0]);
        glUniform3fv(loc("u_uv_offset"), 1, &zero[0]);
        // A custom material does not use the standard slots, so they are set to white instead of
        // keeping the textures of the last surface material.
        for (int u = 0; u < FIRST_MATERIAL_TEXTURE_UNIT; ++u) bind_texture(u, nullptr, white);
        set_custom_params(program, *s.custom, white);
        return;
    }
    const SurfaceMaterial& m = *s.surface;
    glUniform4fv(loc("u_albedo"), 1, &m.albedo_color[0]);
    glUniform1f(loc("u_metallic"), m.metallic);
    glUniform1f(loc("u_roughness"), m.roughness);
    glUniform1f(loc("u_specular"), m.specular);
    const glm::vec4 mc = channel_mask(m.metallic_channel), rc = channel_mask(m.roughness_channel);
    glUniform4fv(loc("u_metallic_channel"), 1, &mc[0]);
    glUniform4fv(loc("u_roughness_channel"), 1, &rc[0]);
    glUniform1f(loc("u_normal_scale"), m.normal_scale);
    // Emission has no feature bit, so materials with and without it can share a program. Zero must
    // be sent when it is off, or the previous material's glow would remain.
    const glm::vec3 emission = m.emission_enabled ? m.emission * m.emission_energy : glm::vec3(0);
    glUniform3fv(loc("u_emission"), 1, &emission[0]);
    glUniform3fv(loc("u_uv_scale"), 1, &m.uv_scale[0]);
    glUniform3fv(loc("u_uv_offset"), 1, &m.uv_offset[0]);
    // Units 0 to 3 are the standard slots, below those that custom parameters use. An absent
    // texture is replaced by white.
    bind_texture(0, m.albedo_texture.get(), white);
    bind_texture(1, m.metallic_texture.get(), white);
    bind_texture(2, m.roughness_texture.get(), white);
    bind_texture(3, m.normal_texture.get(), white);
}

}  // namespace eng
