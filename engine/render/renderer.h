#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/gpu_context.h"
#include "engine/render/image.h"
#include "engine/render/render_stats.h"
#include "engine/render/render_world.h"

struct SDL_Window;

namespace eng {

class GpuContext;
class FrameTarget;
class ShaderLibrary;
class ShadowMap;
class ShaderProgram;
class BonePaletteTexture;
class GlslMaterial;
class Texture;

enum class RenderBackend { Null, Offscreen, Window };

struct RenderSettings {
    RenderBackend backend = RenderBackend::Null;
    SDL_Window* window = nullptr;  // for RenderBackend::Window
    glm::ivec2 size{1280, 720};   // offscreen and null frame size
    int msaa_samples = 4;
    bool vsync = true;
    int shadow_map_size = 2048;  // texels per side of the sun's shadow map
    bool prefer_gles = false;    // offscreen: GLES 3.0 rather than GL 3.3 (see GpuContext::offscreen)
    // Offscreen: a context of the renderer's own, closed with it, instead of the process's
    // shared one (tests of context loss).
    bool own_context = false;
    // Window: keep each frame in a texture after it is shown, for captures. Without, the frame is
    // drawn into the window's own buffer and not copied there at the end.
    bool keep_frame = true;
};

// Draws a RenderWorld through its current camera. The null backend keeps the world and the
// viewport (so cameras, notifiers and sizes work) and never touches GL.
class Renderer {
public:
    // Falls back to the null backend with a log line when no GL context can be had.
    static std::unique_ptr<Renderer> create(const RenderSettings& settings);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    RenderBackend backend() const { return backend_; }
    // The GL flavour drawn with; meaningless when headless.
    GpuApi api() const;
    bool is_headless() const { return backend_ == RenderBackend::Null; }
    RenderWorld& world() { return world_; }

    glm::ivec2 viewport_size() const { return viewport_; }
    // Offscreen and null only; a window follows its drawable size.
    void set_viewport_size(glm::ivec2 size);
    void set_msaa_samples(int samples) { msaa_ = samples; }
    int msaa_samples() const { return msaa_; }
    // The 3D pass is drawn at this fraction of the viewport and scaled up (0.25..1).
    void set_render_scale(float scale);
    float render_scale() const { return render_scale_; }
    bool set_vsync(bool on);
    void set_shadow_map_size(int texels) { shadow_size_ = std::clamp(texels, 16, 8192); }
    int shadow_map_size() const { return shadow_size_; }

    // One frame: notifiers, the 3D pass, the overlays, then shown on the window.
    void draw_frame();

    // Runs after the 3D pass with the frame's pixel size, the GL context current and the frame
    // buffer bound. Lower order runs first. Not called by the null backend.
    using OverlayFn = std::function<void(glm::ivec2 pixel_size)>;
    int add_overlay(OverlayFn fn, int order = 0);
    void remove_overlay(int handle);

    // The last drawn frame; nullopt when headless or nothing has been drawn.
    std::optional<Image> capture() const;
    bool capture_png(const std::string& path) const;

    // Blocks until the GPU has finished everything drawn so far.
    void wait_idle();

    void set_timing_enabled(bool on) { timing_ = on; }
    bool timing_enabled() const { return timing_; }
    const RenderStats& stats() const { return stats_; }

private:
    Renderer() = default;
    struct DrawModes {
        bool transparent, additive, double_sided, no_depth_test;
    };
    struct PassFrame;
    struct BatchShading;
    static void apply_modes(const DrawModes& m);

    void read_gpu_timer();
    void stamp_time(std::uint32_t query);
    // Scene set-up: lists, instance rows, bone palettes and the sun's shadow view.
    void draw_scene(const CameraData* camera);
    void prepare_lists(const CameraData& camera);
    // Picks the sun that throws shadows, fits the map to the view and lists the casters; false
    // when nothing throws a shadow this frame.
    bool prepare_shadow(const CameraData& camera);
    void fit_shadow(const CameraData& camera);
    const SunLightData* shadow_sun();
    void draw_shadow_pass(const CameraData& camera);
    // The main pass and its phases.
    void draw_batches(const CameraData& camera, const Environment& env);
    PassFrame gather_pass_frame(const CameraData& camera, const Environment& env);
    BatchShading shading_for(const DrawBatch& batch);
    void set_frame_uniforms(ShaderProgram& program, const PassFrame& frame);
    void set_batch_lights(ShaderProgram& program, const DrawBatch& batch, const PassFrame& frame);
    void set_material_uniforms(const BatchShading& shading, std::uint32_t white);
    void set_custom_params(ShaderProgram& program, const GlslMaterial& material, std::uint32_t white);
    void draw_instanced(const DrawBatch& batch, std::uint32_t buffer);

    RenderBackend backend_ = RenderBackend::Null;
    GpuContext* context_ = nullptr;
    std::unique_ptr<GpuContext> owned_context_;
    std::unique_ptr<FrameTarget> target_;
    std::unique_ptr<ShaderLibrary> shaders_;
    RenderWorld world_;
    DrawList list_;
    DrawList shadow_list_;
    std::unique_ptr<ShadowMap> shadow_map_;
    std::unique_ptr<BonePaletteTexture> palettes_, shadow_palettes_;
    const SunLightData* shadow_light_ = nullptr;  // this frame's, or null
    glm::mat4 shadow_matrix_{1.0f};
    float shadow_texel_ = 0.0f, shadow_bias_ = 0.0f;
    int shadow_size_ = 2048;
    std::uint32_t shadow_instance_buffer_ = 0;
    glm::ivec2 viewport_{1280, 720};
    int msaa_ = 4;
    bool frame_on_window_ = false;  // see RenderSettings::keep_frame
    float render_scale_ = 1.0f;
    bool timing_ = false;
    bool drawn_ = false;
    RenderStats stats_;
    std::map<std::pair<int, int>, OverlayFn> overlays_;
    int next_overlay_ = 1;
    std::uint32_t instance_buffer_ = 0;
    std::uint32_t timer_queries_[4] = {0, 0, 0, 0};  // start and end stamps of two frames
    int timer_frame_ = 0;
    bool timer_supported_ = false;
    double last_gpu_ms_ = 0.0;
    std::shared_ptr<Texture> white_texture_;
};

}  // namespace eng
