#pragma once
// The short burst of light and rising motes around the hero at a level-up ("境界提升 · Lv%d"),
// weaker with the caption "强化领悟" when an upgrade was picked. Runs while paused, frees itself.
#include <array>

#include "engine/scene/world_node.h"

namespace eng {
class MeshNode;
class PointLight;
class WorldLabel;
class SurfaceMaterial;
}  // namespace eng

namespace varnhold {

struct AuraEmitterEntry {
    const char* name;
    int amount;
    const char* color;  // hex
    float speed_min, speed_max;  // m/s
    float spread;                // degrees
    float quad_w, quad_h;        // m
    double lifetime;             // s
};

class VarnholdHeroUpgradeEffect : public eng::WorldNode {
public:
    static constexpr const char* NODE_NAME = "HeroUpgradeEffect";
    static constexpr double LIFE_TIME = 2.1;  // s
    static constexpr std::array<AuraEmitterEntry, 4> EMITTERS = {{
        {"RisingFlecks", 64, "3aebdd", 1.6f, 3.6f, 32.0f, 0.19f, 0.342f, 1.35},
        {"VioletMotes", 48, "9264ff", 0.65f, 2.2f, 62.0f, 0.18f, 0.18f, 1.5},
        {"AwakeningBurst", 40, "75f7ff", 1.6f, 3.0f, 82.0f, 0.17f, 0.17f, 0.8},
        {"LightStreaks", 16, "70d6ff", 2.0f, 3.3f, 22.0f, 0.16f, 0.96f, 1.15},
    }};

    VarnholdHeroUpgradeEffect();

    bool confirmation = false;  // the weaker upgrade-picked form
    int hero_level = 1;
    double elapsed = 0.0;

    // The particle count of an emitter in this form.
    int emitter_amount(const AuraEmitterEntry& e) const;
    // Values of the current `elapsed`, for drawing and tests.
    float caption_alpha() const;
    float caption_height() const;
    float flash() const;
    float light_energy() const;
    float flare_opacity() const;
    float glow_opacity() const;
    std::string caption_text() const;

    void advance(double dt);

protected:
    void on_enter_tree() override;
    void on_frame(double dt) override { advance(dt); }

private:
    void build();
    void apply();

    eng::WorldLabel* caption_ = nullptr;
    eng::PointLight* light_ = nullptr;
    std::shared_ptr<eng::SurfaceMaterial> flare_material_, glow_material_;
    bool built_ = false;
};

}  // namespace varnhold
