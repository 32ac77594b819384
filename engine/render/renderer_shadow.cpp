// The renderer's shadow pass: the sun that throws shadows, the map fitted to the camera's view, and
// the casters drawn depth-only into it.
#include <algorithm>

#include "engine/render/bone_palette_texture.h"
#include "engine/render/frame_target.h"
#include "engine/render/gl.h"
#include "engine/render/glsl_material.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/shader_library.h"
#include "engine/render/shadow_map.h"
#include "engine/render/shadow_view.h"
#include "engine/render/texture.h"

namespace eng {

bool Renderer::prepare_shadow(const CameraData& camera) {
    shadow_light_ = shadow_sun();
    if (shadow_light_ && !shadow_map_->ensure(shadow_size_)) shadow_light_ = nullptr;
    if (!shadow_light_) return false;
    fit_shadow(camera);
    shadow_list_.build_casters(world_, shadow_matrix_, shadow_light_->layer_mask);
    return true;
}

void Renderer::fit_shadow(const CameraData& camera) {
    const ShadowView sv = fit_shadow_view(camera.view, glm::vec2(target_->scene_size()), shadow_light_->direction,
                                          shadow_light_->shadow_max_distance, shadow_map_->size());
    shadow_matrix_ = sv.view_proj;
    shadow_texel_ = sv.texel_world;
    // Half a texel's slope worth of depth, in the map's 0..1 depth units.
    shadow_bias_ = sv.texel_world * 0.5f / std::max(sv.depth_range, 1e-3f);
}

const SunLightData* Renderer::shadow_sun() {
    const SunLightData* found = nullptr;
    world_.suns.for_each([&](RenderId, SunLightData& s) {
        if (!found && s.visible && s.shadow && s.energy > 0.0f) found = &s;
    });
    return found;
}

void Renderer::draw_shadow_pass(const CameraData& camera) {
    const GLuint white = white_texture_->gl_name();
    // The map is about to be drawn into; it must not stay bound for sampling meanwhile.
    glActiveTexture(GL_TEXTURE0 + SHADOW_TEXTURE_UNIT);
    glBindTexture(GL_TEXTURE_2D, 0);
    shadow_palettes_->bind();
    shadow_map_->bind_for_drawing();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    // Thin walls and planes throw shadows from either side.
    glDisable(GL_CULL_FACE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    // Billboards face the camera in the shadow too, as they are seen.
    const glm::mat4 view = camera.view.view_matrix();
    const glm::vec3 eye = camera.view.transform.origin;
    const glm::vec3 one(1), zero(0);
    for (const DrawBatch& batch : shadow_list_.batches) {
        std::uint32_t features = FEATURE_SHADOW_PASS | (batch.skinned ? FEATURE_SKINNED : 0u);
        ShaderProgram* program = nullptr;
        auto* custom = dynamic_cast<GlslMaterial*>(batch.material);
        if (custom && custom->code()) {
            program = shaders_->custom(custom->code(), features);
        } else {
            if (auto* surface = dynamic_cast<SurfaceMaterial*>(batch.material); surface && surface->billboard)
                features |= FEATURE_BILLBOARD | (surface->billboard_keep_scale ? FEATURE_KEEP_SCALE : 0u);
            program = shaders_->standard(features);
        }
        if (!program) continue;
        glUseProgram(program->name());
        glUniformMatrix4fv(program->location("u_view"), 1, GL_FALSE, &view[0][0]);
        glUniformMatrix4fv(program->location("u_shadow_vp"), 1, GL_FALSE, &shadow_matrix_[0][0]);
        glUniform3fv(program->location("u_camera_pos"), 1, &eye[0]);
        glUniform1f(program->location("u_time"), static_cast<float>(world_.time));
        glUniform3fv(program->location("u_uv_scale"), 1, &one[0]);
        glUniform3fv(program->location("u_uv_offset"), 1, &zero[0]);
        glUniform1i(program->location("u_bone_palettes"), BONE_TEXTURE_UNIT);
        glUniform1i(program->location("u_palette_bones"), shadow_list_.palette_bones);
        if (custom) set_custom_params(*program, *custom, white);
        draw_instanced(batch, shadow_instance_buffer_);
        ++stats_.shadow_draw_calls;
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace eng
