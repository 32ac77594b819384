#include "game/assets/hero_standins.h"

#include <string>

#include "engine/render/glsl_material.h"
#include "game/hero/varnhold_sword_effect.h"

namespace varnhold {

namespace {

// Arcs: the mesh's fixed 120° fan is spread to arc_angle; the ribbon is revealed along its
// length with progress, bright at the outer edge, fading behind its leading end.
constexpr const char* RIBBON_SOURCE = R"(// modes: unshaded blend_add cull_disabled
uniform bool fleck;
uniform vec3 tint;
uniform vec3 edge_tint;
uniform float arc_angle;
uniform float progress;
uniform float strength;
void vertex_material(inout Vertex v) {
    if (fleck) return;
    float r = length(v.position.xz);
    float a = (v.uv.x - 0.5) * arc_angle;
    v.position.xz = vec2(sin(a), cos(a)) * r;
}
void material(inout Surface s) {
    if (fleck) {
        float fade = 1.0 - progress;
        s.albedo = vec3(0.0);
        s.emission = mix(tint, edge_tint, 0.6) * strength * fade * 0.7;
        s.alpha = fade;
        return;
    }
    float lead = progress;
    float behind = lead - s.uv.x;
    float shown = step(0.0, behind) * (1.0 - smoothstep(0.35, 0.75, behind));
    float edge = smoothstep(0.2, 1.0, s.uv.y);
    float fade = 1.0 - smoothstep(0.7, 1.0, progress);
    vec3 colour = mix(tint, edge_tint, edge * edge * edge);
    s.albedo = vec3(0.0);
    s.emission = colour * strength * shown * fade * (0.2 + 0.4 * edge);
    s.alpha = shown * fade * edge;
}
)";

}  // namespace

void register_hero_standins() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    eng::ShaderCode::register_stand_in(VarnholdSwordEffect::SHADER, RIBBON_SOURCE);
}

}  // namespace varnhold
