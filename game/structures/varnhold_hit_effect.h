#pragma once
// Short impact flashes of combat: sprite layers whose size, fade, drift and spin follow a fixed
// timing table per style. Made on demand, hidden when done and reused from one pool per style
// (10 effects a style; a host that holds none gets a new one).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/world_node.h"

namespace eng {
class GlslMaterial;
class SpriteNode;
class Texture;
}  // namespace eng

namespace varnhold {

enum class HitEffectStyle { explosion, pierce, armor, ground_slam, wind_burst };

std::string_view hit_effect_style_id(HitEffectStyle style);
// Only the five names are accepted.
std::optional<HitEffectStyle> hit_effect_style_from(std::string_view id);
double hit_effect_duration(HitEffectStyle style);

enum class Facing { BILLBOARD, CAMERA_ROLL, GROUND, ALONG_DIRECTION };

// One layer's timing: sizes are multiples of the effect radius; times in seconds.
struct LayerTiming {
    float start = 0.0f, end = 0.0f;
    float from = 1.0f, to = 1.0f;
    float fade_from = 0.5f;
    std::optional<float> alpha;  // present: a smoke layer (slot spread over 3)
    glm::vec3 color{1.0f};
    std::optional<float> drift;
    float rise = 0.0f, gravity = 0.0f;
    std::optional<int> slot;
    float roll = 0.0f;
    bool lift = false;
    float axis_roll = 0.0f;
};

struct HitEffectLayer {
    eng::SpriteNode* sprite = nullptr;
    Facing facing = Facing::BILLBOARD;
    LayerTiming timing;
    glm::vec3 offset{0.0f};
};

class VarnholdHitEffect : public eng::WorldNode {
public:
    static constexpr const char* VFX_DIR = "assets/vfx/arrow/";
    static constexpr int POOL_LIMIT_PER_STYLE = 10;
    static constexpr int EMBER_COUNT = 5;
    static constexpr int SMOKE_COUNT = 3;
    static constexpr const char* DISSOLVE_SHADER = "shaders/vfx_dissolve";

    VarnholdHitEffect();

    // Shows one effect of the style at `at` under `host`; nothing when the host is missing or
    // being freed.
    static void spawn(eng::Node* host, glm::vec3 at, HitEffectStyle style, float radius,
                      glm::vec3 travel_direction = glm::vec3(0.0f));
    // The texture of a file in VFX_DIR (cached for the run); nullptr when it is missing.
    static std::shared_ptr<eng::Texture> texture(const std::string& file);
    // Tests: pretend a file holds this picture (nullptr: missing).
    static void set_texture(const std::string& file, std::shared_ptr<eng::Texture> picture);
    // The dissolve material of a file at a render priority, one per file and priority for the run;
    // nullptr when the file's texture or the shader is missing.
    static std::shared_ptr<eng::GlslMaterial> dissolve_material_for(const std::string& file, int priority = 0);
    // A plain layer sprite: mixed blending, unshaded, both sides, no shadows; one unit wide at
    // scale 1. nullptr when the texture is missing.
    static std::unique_ptr<eng::SpriteNode> make_sprite(const std::string& file, bool billboard, int priority = 0);
    // A layer sprite drawn by the dissolve shader, its tint and opacity reaching the shader as its
    // colour; a plain sprite when the shader is missing, nullptr when the texture is.
    static std::unique_ptr<eng::SpriteNode> make_dissolve_sprite(const std::string& file, int priority);
    // Live effects of a style's pool (freed ones pruned first).
    static std::vector<VarnholdHitEffect*> pool(HitEffectStyle style);
    // Axes whose x is `axis` and whose plane faces the camera back axis `view_back` as nearly as it can.
    static glm::mat3 facing_basis(glm::vec3 axis, glm::vec3 view_back);

    void build(HitEffectStyle effect_style);
    void play(glm::vec3 at, float effect_radius, glm::vec3 travel_direction);
    void apply_progress();

    HitEffectStyle style = HitEffectStyle::explosion;
    double life = 0.0;
    double duration = 0.8;
    float radius = 1.0f;
    glm::vec3 direction{1.0f, 0.0f, 0.0f};
    float roll_seed = 0.0f;
    std::vector<HitEffectLayer> layers;

protected:
    void on_frame(double dt) override;
};

}  // namespace varnhold
