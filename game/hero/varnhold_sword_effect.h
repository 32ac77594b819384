#pragma once
// The blade skills' ribbons: a fan of glowing arcs sweeping over the area a strike covers, with a
// spray of flecks, in three styles: `sweep` (teal), `heavy` (gold) and `guard` (teal arcs with one
// gold, circling the hero while the guard window is open and flashing when a guarded hit lands).
// Drawn with the ribbon shader; this class sets its meshes, layers and parameters.
#include <memory>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/world_node.h"

namespace eng {
class GlslMaterial;
class Mesh;
class MeshNode;
}  // namespace eng

namespace varnhold {

enum class SwordEffectStyle { sweep, heavy, guard };

std::string_view sword_effect_style_id(SwordEffectStyle style);

class VarnholdSwordEffect : public eng::WorldNode {
public:
    static constexpr const char* SHADER = "shaders/sword_ribbon";
    static constexpr int ARC_SEGMENTS = 48;
    static constexpr int FLECKS = 12;
    static constexpr float INNER_RADIUS = 0.69f;
    static constexpr float GUARD_ARC = 78.0f;  // degrees
    static constexpr float FLASH_FADE = 7.0f;  // per second

    VarnholdSwordEffect();

    // Makes the layers for a style (once, before the effect enters the tree).
    void build(SwordEffectStyle kind);
    // World position and yaw; radius clamped to 0.5..5 m, angle to 30..175°, at least 0.1 s.
    void play(glm::vec3 at, float yaw, float radius, float angle, float seconds = 0.34f);
    void stop();
    void pulse() { flash = 1.0f; }
    void apply_progress();
    bool playing() const { return playing_; }

    // The two meshes shared by every effect of the process.
    static std::shared_ptr<eng::Mesh> arc_mesh();
    static std::shared_ptr<eng::Mesh> fleck_mesh();

    SwordEffectStyle style = SwordEffectStyle::sweep;
    float elapsed = 0.0f;
    float duration = 0.34f;
    float reach = 2.25f;
    float spread = 120.0f;
    float flash = 0.0f;
    std::vector<eng::MeshNode*> layers;
    std::vector<std::shared_ptr<eng::GlslMaterial>> materials;

protected:
    void on_frame(double dt) override;

private:
    bool playing_ = false;
};

}  // namespace varnhold
