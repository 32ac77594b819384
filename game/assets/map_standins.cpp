#include "game/assets/map_standins.h"

#include <algorithm>
#include <string>

#include "engine/animation/mesh_builder.h"
#include "engine/animation/model_registry.h"
#include "engine/animation/standin_models.h"
#include "engine/animation/standin_props.h"
#include "engine/core/system.h"
#include "engine/render/glsl_material.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "game/map/map_props.h"
#include "game/map/terrain_mesh_builder.h"
#include "game/map/varnhold_map_manager.h"

namespace varnhold {

namespace {

using eng::MeshBuilder;
using eng::rgb;

// Road (R), steepness (G) and pad (B) weights blend grass, road, rock and paving; tints, the
// saturation and the depth shading below the rim follow the parameters (0 means "not set").
constexpr const char* TERRAIN_BLEND_SOURCE = R"(
uniform sampler2D grass_texture;
uniform sampler2D dirt_texture;
uniform sampler2D rock_texture;
uniform sampler2D stone_texture;
uniform vec2 road_tile_size;
uniform vec3 grass_tint;
uniform vec3 road_tint;
uniform vec3 rock_multiply;
uniform float saturation;
uniform float brightness;
uniform float depth_shade_top;
uniform float depth_shade_bottom;
void material(inout Surface s) {
    vec2 w = s.world_position.xz;
    vec3 grass = texture(grass_texture, w / 8.0).rgb * grass_tint;
    vec2 tile = road_tile_size.x > 0.0 ? road_tile_size : vec2(16.0);
    vec3 road = texture(dirt_texture, w / tile).rgb * road_tint;
    vec3 rock = texture(rock_texture, w / 8.0).rgb * rock_multiply;
    vec3 stone = texture(stone_texture, w / 6.0).rgb;
    vec3 c = mix(grass, road, clamp(s.color.r, 0.0, 1.0));
    c = mix(c, stone, clamp(s.color.b, 0.0, 1.0));
    c = mix(c, rock, clamp(s.color.g, 0.0, 1.0));
    if (depth_shade_top > depth_shade_bottom) {
        float d = clamp((depth_shade_top - s.world_position.y) / (depth_shade_top - depth_shade_bottom), 0.0, 1.0);
        c *= 1.0 - 0.6 * d;
    }
    if (saturation > 0.0) {
        float grey = dot(c, vec3(0.299, 0.587, 0.114));
        c = mix(vec3(grey), c, saturation);
    }
    s.albedo = c * (brightness > 0.0 ? brightness : 1.0);
}
)";

// The ripple runs from 0 to 1 and is scaled by 0.6, so the untextured water never reaches the full
// shallow colour. When use_surface_texture is set, the drifting texture replaces that colour
// entirely. The glow is the final colour times emission_strength, so a strength of 0 gives none.
constexpr const char* CANYON_WATER_SOURCE = R"(
uniform vec3 shallow_color;
uniform vec3 deep_color;
uniform float emission_strength;
uniform sampler2D surface_texture;
uniform bool use_surface_texture;
void material(inout Surface s) {
    vec2 w = s.world_position.xz;
    float ripple = 0.5 + 0.5 * sin(w.x * 0.35 + u_time * 0.8) * sin(w.y * 0.29 - u_time * 0.6);
    vec3 c = mix(deep_color, shallow_color, ripple * 0.6);
    if (use_surface_texture) c = texture(surface_texture, w / 12.0 + vec2(u_time * 0.01)).rgb;
    s.albedo = c;
    s.emission = c * emission_strength;
    s.roughness = 0.2;
}
)";

// Drawn before a faded surface; the stand-in leaves colour and depth as they are.
constexpr const char* FADE_DEPTH_SOURCE = R"(// modes: blend_mix
void material(inout Surface s) {
    s.albedo = vec3(0.0);
    s.alpha = 0.0;
}
)";

// Varies the brightness of one base colour pixel by pixel. The noise lies between -0.5 and 0.5, so
// a spread of 0.3 scales the colour by 0.85 to 1.15. All three channels share the factor, which
// keeps the hue, and alpha is set to 1 whatever the base holds.
eng::Image speckled(glm::vec4 base, float spread, uint32_t seed) {
    constexpr int SIZE = 64;
    eng::Image img(SIZE, SIZE, base);
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            // The coordinates are made unsigned before the multiplication so that overflow wraps;
            // with signed ints it would be undefined behaviour.
            uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed * 83492791u;
            // Just the lowest byte is read below, so the shifts fold higher bits down into it;
            // without them those bits would have no effect on the speckle.
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            const float n = static_cast<float>(h & 0xff) / 255.0f - 0.5f;
            img.set_pixel(x, y, glm::vec4(glm::vec3(base) * (1.0f + n * spread), 1.0f));
        }
    return img;
}

// The id is what ground_texture_path turns into a file path, and the colour is the 0xRRGGBB base
// that speckled varies.
struct GroundLook {
    std::string_view id;
    uint32_t colour;
};
// The position in this list sets the speckle seed, from 41 for battle to 48 for lava, so inserting
// a row in the middle changes the pattern of the rows after it.
constexpr GroundLook GROUND_LOOKS[] = {{"battle", 0x6f9444}, {"cool", 0x5f8a5a}, {"patchy", 0x7a9248},
                                       {"dirt", 0x8a6a45},   {"rock", 0x7d786f}, {"gravel", 0x9a8f7a},
                                       {"stone", 0xa39c8e},  {"lava", 0x4a2a22}};

// A box standing on y = 0 around a centre (the collision tables give centres at half height).
void box_at(MeshBuilder& mb, glm::vec3 centre, glm::vec3 size, glm::vec4 colour) {
    mb.box(MeshBuilder::at(centre), size, colour);
}

// Builds a prop in one of two ways. A kind whose row has boxes gets those same boxes plus a beam
// or roof for some kinds; a kind with no row or no boxes gets a shape chosen by its name.
eng::MeshData prop_mesh(std::string_view kind) {
    MeshBuilder mb;
    const glm::vec4 stone = rgb(0x8e8c88), red = rgb(0x8c3a2e), dark = rgb(0x3a3030), roof = rgb(0x4a4f5a);
    const PropModel* row = prop_model(kind);
    if (row && !row->boxes.empty()) {
        for (const PropBox& b : row->boxes) box_at(mb, b.centre, b.size, kind.starts_with("lava") ? dark : stone);
        if (kind.ends_with("gate") || kind == "paifang") {
            float span = 0.0f, top = 0.0f, depth = 0.0f;
            for (const PropBox& b : row->boxes) {
                // The farthest reach from x = 0 on either side, so the beam is centred even if the
                // boxes are not. Boxes 2 wide at x = -3 and 3 give a span of 4 and a beam 8 wide.
                span = std::max(span, std::abs(b.centre.x) + b.size.x / 2);
                top = std::max(top, b.centre.y + b.size.y / 2);
                depth = std::max(depth, b.size.z);
            }
            // The beam is 1 high and centred half a unit above the tallest box, so it rests on top
            // of it: for a top of 5 it fills 5 to 6.
            box_at(mb, {0, top + 0.5f, 0}, {span * 2.0f, 1.0f, depth}, kind == "paifang" ? red : roof);
        } else if (kind == "houses") {
            box_at(mb, {0, 4.4f, 0}, {12.0f, 0.8f, 5.0f}, roof);
        }
        return mb.take();
    }
    // Centres are at half height, so these shapes stand on y = 0, but the causeway sits at -0.25
    // to bring its upper face level with the ground. The front edges of the stairs recede by 0.9
    // for each rise of 0.5: z = 1.5, 0.6, -0.3, -1.2. A name not listed ends as a 2 unit cube.
    if (kind == "city_wall") box_at(mb, {0, 2.5f, 0}, {8.0f, 5.0f, 2.0f}, stone);
    else if (kind == "corner_tower") box_at(mb, {0, 4.0f, 0}, {4.0f, 8.0f, 4.0f}, stone);
    else if (kind == "palace_stairs" || kind == "ward_steps")
        for (int i = 0; i < 4; ++i) box_at(mb, {0, 0.25f + 0.5f * i, -0.6f * i}, {6.0f, 0.5f, 3.0f - 0.6f * i}, stone);
    else if (kind == "lava_causeway") box_at(mb, {0, -0.25f, 0}, {4.0f, 0.5f, 4.0f}, dark);
    else if (kind == "lava_stone") mb.cylinder(MeshBuilder::at({0, -0.3f, 0}), 0.9f, 0.8f, 0.6f, dark, -1, 8);
    else if (kind == "lava_pillar") mb.cylinder(MeshBuilder::at({0, 0, 0}), 1.0f, 0.6f, 6.0f, dark, -1, 6);
    else if (kind == "lava_rock_pile") return eng::build_rock_mesh(1.2f, 5, dark);
    else box_at(mb, {0, 1.0f, 0}, {2.0f, 2.0f, 2.0f}, stone);
    return mb.take();
}

// A deck 8 units long at the row's deck height with two piers down to the origin.
eng::MeshData bridge_mesh(const BridgeModel& row) {
    MeshBuilder mb;
    const glm::vec4 stone = rgb(0x9c9384);
    // Divides out cross_scale, so scaling the model across by it gives the walkable width again: a
    // half width of 3 and a scale of 1.5 make a mesh 4 wide, and 4 x 1.5 = 6. The scale must not
    // be zero.
    const float width = row.walkable_half_width * 2.0f / row.cross_scale;
    // Centred 0.04 below deck_height and 0.08 thick, so the upper face lies exactly at
    // deck_height. The extra 0.1 of width lets the deck overhang its piers by 0.05 on each side.
    box_at(mb, {0, row.deck_height - 0.04f, row.side_shift}, {row.model_length, 0.08f, width + 0.1f}, stone);
    for (float x : {-row.model_length * 0.3f, row.model_length * 0.3f})
        box_at(mb, {x, row.deck_height * 0.5f, row.side_shift}, {0.5f, row.deck_height, width}, stone);
    return mb.take();
}

eng::MeshData scenery_mesh(std::string_view kind) {
    if (kind == "pine") return eng::build_pine_mesh(1.0f);
    if (kind == "dead") return eng::build_dead_tree_mesh(1.0f);
    if (kind == "rock") return eng::build_rock_mesh(0.5f, 11);
    if (kind == "boulder") return eng::build_rock_mesh(0.55f, 17, rgb(0x8a8378));
    // Kinds not named above get this rock, so a new scenery row still has a model.
    return eng::build_rock_mesh(0.6f, 23, rgb(0x7a746a));
}

}  // namespace

void register_map_standins() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& models = eng::system<eng::ModelRegistry>();
    for (const PropModel& row : prop_models()) {
        // The builder keeps a view and not a copy of the text, so the row's kind string must
        // outlive the registration.
        const std::string_view kind = row.kind;
        if (!models.has(row.model))
            models.add(row.model, [kind] { return eng::make_static_model(std::string(kind), prop_mesh(kind)); });
    }
    for (BridgeKind kind : {BridgeKind::StoneBridge, BridgeKind::StoneArch}) {
        // Capturing this reference by reference binds the builder to the row itself and not to a
        // loop variable, so the row has to stay in place for as long as the builder may run.
        const BridgeModel& row = bridge_model(kind);
        if (!models.has(row.model))
            models.add(row.model, [&row] { return eng::make_static_model("bridge", bridge_mesh(row)); });
    }
    for (const SceneryModel& row : scenery_models()) {
        const std::string_view kind = row.kind;
        if (!models.has(row.model))
            models.add(row.model, [kind] { return eng::make_static_model(std::string(kind), scenery_mesh(kind)); });
    }
    uint32_t seed = 40;
    for (const GroundLook& look : GROUND_LOOKS) {
        // Both values are copied for the builder, since seed keeps changing as the loop goes on.
        const uint32_t colour = look.colour, s = ++seed;
        eng::Texture::register_stand_in(std::string(ground_texture_path(look.id)),
                                        [colour, s] { return speckled(rgb(colour), 0.3f, s); });
    }
    eng::Texture::register_stand_in("assets/ground/lava_surface.png", [] { return speckled(rgb(0xe0561c), 0.5f, 77); });
    eng::ShaderCode::register_stand_in(std::string(VarnholdTerrainMeshBuilder::TERRAIN_SHADER), TERRAIN_BLEND_SOURCE);
    eng::ShaderCode::register_stand_in(std::string(VarnholdMapManager::CANYON_WATER_SHADER), CANYON_WATER_SOURCE);
    eng::ShaderCode::register_stand_in(std::string(VarnholdMapManager::FADE_DEPTH_SHADER), FADE_DEPTH_SOURCE);
}

}  // namespace varnhold
