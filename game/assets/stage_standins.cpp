#include "game/assets/stage_standins.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/system.h"
#include "engine//animation/mesh_builder.h"
#include "engine/animation/model_registry.h"
#include "engine/animation/standin_models.h"
#include "engine/animation/standin_props.h"
#include "engine/render/image.h"
#include "engine/render/glsl_material.h"
#include "engine/render/texture.h"
#include "game/assets/map_standins.h"
#include "game/assets/standin_assets.h"
#include "game/campaign/core_tiers.h"

namespace varnhold {

namespace {

using eng::rgb;

// The core's footprint is 6 m across: every tier's stand-in is built that wide before the tier
// table's own model scale, which the stage applies on top.
constexpr float CORE_STANDIN_WIDTH = 5.6f;
// Scenery is placed at 2.8 to 4.2 times its size, so the stand-ins are about a metre tall.
constexpr float SCENERY_STANDIN_HEIGHT = 1.1f;

eng::ModelData scaled_static_model(const std::string& name, eng::MeshData mesh, float scale) {
    eng::ModelData model = eng::make_static_model(name, std::move(mesh));
    // The scale goes on root nodes alone, since child nodes inherit it and would otherwise be
    // scaled twice. It replaces the root's basis, so a rotation held there would be lost.
    for (eng::ModelNode& node : model.nodes)
        if (node.parent < 0) node.local.basis = glm::mat3(scale);
    return model;
}

// Takes one range over x and z together, starting from 0 so that the origin is included: x from -2
// to 2 and z from -3 to 1 give 2 - (-3) = 5. The floor of 0.01 keeps callers from dividing by zero
// on an empty mesh.
float mesh_width(const eng::MeshData& mesh) {
    float lo = 0.0f, hi = 0.0f;
    for (const glm::vec3& p : mesh.positions) {
        lo = std::min({lo, p.x, p.z});
        hi = std::max({hi, p.x, p.z});
    }
    return std::max(hi - lo, 0.01f);
}

eng::ModelData core_model(int tier) {
    eng::MeshData keep = eng::build_keep_mesh(tier);
    // Must be measured before the mesh is moved away below. A keep 7 wide gives a fit of 0.8; with
    // a model_scale of 2 the model gets 0.4, and the stage's own scaling brings it back to 0.8 x 7
    // = 5.6.
    const float fit = CORE_STANDIN_WIDTH / mesh_width(keep);
    return scaled_static_model("core_tier_" + std::to_string(tier), std::move(keep),
                               fit / core_tier_entry(tier).model_scale);
}

eng::MeshData bamboo_mesh() {
    eng::MeshBuilder mb;
    // Each row is x, z and height; the height also places the leaf ball on the stalk's tip.
    constexpr float STALKS[5][3] = {
        {0, 0, 3.6f}, {0.35f, 0.1f, 3.0f}, {-0.3f, 0.2f, 3.3f}, {0.1f, -0.35f, 2.7f}, {-0.2f, -0.25f, 3.1f}};
    for (const auto& s : STALKS) {
        mb.cylinder(eng::MeshBuilder::at({s[0], 0, s[1]}), 0.07f, 0.05f, s[2], rgb(0x6f9a3c), -1, 6);
        mb.sphere(eng::MeshBuilder::at({s[0], s[2], s[1]}), 0.45f, rgb(0x4f7f2c), -1, 3, 6);
    }
    return mb.take();
}

// Picks the mesh by position in LEGACY_SCENERY_MODELS, so that array and this chain must keep the
// same order. The fourth path, and a path not in the array, gets bamboo.
eng::ModelData scenery_model(std::string_view path) {
    eng::MeshData mesh;
    if (path == LEGACY_SCENERY_MODELS[0])
        mesh = eng::build_rock_mesh(1.0f, 7);
    else if (path == LEGACY_SCENERY_MODELS[1])
        mesh = eng::build_dead_tree_mesh(3.0f);
    else if (path == LEGACY_SCENERY_MODELS[2])
        mesh = eng::build_pine_mesh(4.0f);
    else
        mesh = bamboo_mesh();
    // The model is scaled by its height above y = 0, so the sizes passed to the builders cancel
    // out: a mesh 4 high is scaled by 1.1 / 4 = 0.275. The starting 0.01 avoids a division by
    // zero.
    float top = 0.01f;
    for (const glm::vec3& p : mesh.positions) top = std::max(top, p.y);
    return scaled_static_model(std::string(path), std::move(mesh), SCENERY_STANDIN_HEIGHT / top);
}

// A stable pseudo-random byte per pixel, so the patterns look the same on every run.
uint32_t pixel_hash(int x, int y, uint32_t seed) {
    // Unsigned arithmetic lets the products wrap in a defined way, and the shifts that follow
    // bring higher bits into the low byte, the part callers read.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

eng::Image speckled(int size, glm::vec4 base, float spread, uint32_t seed) {
    eng::Image img(size, size, base);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float n = static_cast<float>(pixel_hash(x, y, seed) & 0xff) / 255.0f - 0.5f;
            img.set_pixel(x, y, glm::vec4(glm::vec3(base) * (1.0f + n * spread), 1.0f));
        }
    return img;
}

eng::Image grass_image() { return speckled(64, rgb(0x6f9444), 0.35f, 1); }

// A road strip: the length runs along the picture's width, the edges fade out.
eng::Image road_image(glm::vec4 base, bool paved) {
    constexpr int W = 128, H = 48;
    eng::Image img(W, H);
    for (int y = 0; y < H; ++y) {
        // Alpha climbs over the first 8 rows from either edge: row 0 gives 0, row 4 gives 0.5 and
        // row 8 gives 1, with larger values capped where the pixel is set.
        const float edge = std::min(y, H - 1 - y) / 8.0f;
        for (int x = 0; x < W; ++x) {
            const float n = static_cast<float>(pixel_hash(x, y, paved ? 3 : 2) & 0xff) / 255.0f - 0.5f;
            float shade = 1.0f + n * 0.3f;
            // The width of 128 is a multiple of 16, so the joints keep their spacing when strips
            // are laid end to end. Where two joints cross, the pixel is darkened once and not
            // twice.
            if (paved && (x % 16 == 0 || y % 12 == 0)) shade *= 0.7f;  // joints between the slabs
            img.set_pixel(x, y, glm::vec4(glm::vec3(base) * shade, std::min(1.0f, edge)));
        }
    }
    return img;
}

// Ground surfaces are lit by the sun alone; brightness 0 means "not set" (1).
constexpr const char* GRASS_SHADER_SOURCE = R"(
uniform sampler2D grass_texture;
uniform float brightness;
void material(inout Surface s) {
    float b = brightness > 0.0 ? brightness : 1.0;
    s.albedo = texture(grass_texture, s.world_position.xz * 0.25).rgb * b;
}
)";

}  // namespace

void register_stage_standins() {
    register_standin_assets();
    register_map_standins();
    auto& models = eng::system<eng::ModelRegistry>();
    for (const CoreTierEntry& row : CORE_TIERS) {
        if (models.has(row.model_path)) continue;
        // The tier number is copied into the builder, which looks its table entry up again when it
        // runs.
        const int tier = row.tier;
        models.add(row.model_path, [tier] { return core_model(tier); });
    }
    // Capturing the view is enough here because the paths are string literals and last as long as
    // the program.
    for (std::string_view path : LEGACY_SCENERY_MODELS)
        if (!models.has(path)) models.add(path, [path] { return scenery_model(path); });
    if (!models.has(HERO_MODEL)) {
        models.add(HERO_MODEL, [] {
            eng::HumanoidLook look;
            look.tunic = rgb(0x2f5d8a);
            look.headgear = eng::Headgear::Hat;
            return eng::make_humanoid_model(look);
        });
    }
    // The flag comes after the models on purpose of order: a model path that has been withdrawn is
    // filled again by the next call, while the pictures below are not registered twice.
    static bool pictures_registered = false;
    if (pictures_registered) return;
    pictures_registered = true;
    eng::Texture::register_stand_in(std::string(GRASS_TEXTURE), grass_image);
    eng::Texture::register_stand_in(std::string(DIRT_ROAD_TEXTURE), [] { return road_image(rgb(0x8a6a45), false); });
    eng::Texture::register_stand_in(std::string(STONE_ROAD_TEXTURE), [] { return road_image(rgb(0x8f8a80), true); });
    eng::ShaderCode::register_stand_in(std::string(GRASS_SHADER), GRASS_SHADER_SOURCE);
}

void withdraw_core_model_standin(int tier) { eng::system<eng::ModelRegistry>().remove(core_tier_entry(tier).model_path); }

}  // namespace varnhold
