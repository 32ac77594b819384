/*
 * Swaps surface overrides on a building model's named meshes so that their look follows the
 * building's level. The path runs through apply: it finds a weight row by profile and node name,
 * records the mesh's own materials on first touch, and builds a shader material from that record
 * instead of from what the mesh wears now. Two function-local maps hold the shared state, one for
 * the recorded materials by mesh id and one for the generated materials. The record has to come
 * before the first override, or level 1 would have nothing original to restore.
 */
#include "game/structures/varnhold_equipment_materials.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "engine/render/glsl_material.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_node.h"
#include "engine/render/texture.h"

namespace varnhold {

namespace {

// Ties a mesh name within a profile to its weights. The pointer refers to a static constant of the
// class, so a row owns nothing and never dangles.
struct ProfileRow {
    std::string_view profile, mesh;
    const EquipmentWeights* row;
};

using M = VarnholdEquipmentMaterials;
// Both strings must match exactly, the second against the mesh node's name. A mesh without a row
// keeps its own look, and a profile exists only through its rows here.
const ProfileRow PROFILES[] = {
    {"crossbow_turret", "Mesh_Base", &M::FRAME},           {"crossbow_turret", "Mesh_Turret", &M::WEAPON},
    {"watchtower_structure", "Mesh_Tower", &M::FRAME},     {"watchtower_structure", "Mesh_Ballista_Base", &M::FRAME},
    {"watchtower_structure", "Mesh_Ballista_Body", &M::WEAPON}, {"gatehouse_structure", "Mesh_Fort", &M::BUILDING},
    {"trebuchet_structure", "Mesh_Frame", &M::FRAME},      {"trebuchet_structure", "Mesh_Beam", &M::FRAME},
    {"repeater_turret", "Mesh_Base", &M::FRAME},           {"repeater_turret", "Mesh_Mount", &M::FRAME},
    {"repeater_turret", "Mesh_Body", &M::WEAPON},          {"cannon_turret", "Mesh_Base", &M::FRAME},
    {"cannon_turret", "Mesh_Carriage", &M::FRAME},         {"cannon_turret", "Mesh_Deck", &M::FRAME},
    {"cannon_turret", "Mesh_Barrel", &M::METAL},           {"heavy_ballista", "Mesh_Base", &M::FRAME},
    {"heavy_ballista", "Mesh_Collar", &M::METAL},          {"heavy_ballista", "Mesh_Ballista", &M::WEAPON},
    {"heavy_ballista", "Mesh_Bolt", &M::WEAPON},           {"flagpole_structure", "Mesh_Pole", &M::FRAME},
    {"annex_hut_structure", "node_0", &M::BUILDING},       {"armory_structure", "node_0", &M::BUILDING},
    {"palace_foundation_structure", "Mesh_Platform", &M::MASONRY},
    {"palace_foundation_structure", "Mesh_Scaffold", &M::FRAME},
    {"fortified_banner_structure", "Mesh_Pole", &M::FRAME},
};

// Originals of one mesh, by surface: its override (maybe none) and what it was drawn with.
struct Originals {
    // The two lists run in parallel by surface index. The first is what gets put back at level 1,
    // the second is the source the generated material is derived from.
    std::vector<std::shared_ptr<eng::Material>> overrides, effective;
};
// Kept beside the mesh by its id; the node's metadata marks it as recorded.
std::map<eng::ObjectId, Originals>& originals() {
    static std::map<eng::ObjectId, Originals> m;
    return m;
}

using CacheKey = std::tuple<const void*, const void*, const void*, const void*, float, float, float, float, float,
                            bool, int, int, const void*, int, std::string, int, int>;
std::map<CacheKey, std::shared_ptr<eng::GlslMaterial>>& cache() {
    // Entries are never removed here, and one material may be worn by many meshes, so changing a
    // parameter on it changes the look of them all.
    static std::map<CacheKey, std::shared_ptr<eng::GlslMaterial>> c;
    return c;
}

std::shared_ptr<eng::Texture> finish(int index) { return eng::Texture::load(std::string(M::TEXTURES[index])); }

// Must run while the mesh still wears its own materials, because whatever it wears now becomes the
// original from here on. Pruning starts above 512 entries and drops dead meshes only, so the map
// may stay larger while that many are alive.
void record(eng::MeshNode& mesh) {
    // Meshes die with their buildings; forget theirs now and then.
    if (originals().size() > 512) std::erase_if(originals(), [](const auto& e) { return !eng::is_alive(e.first); });
    Originals o;
    for (int s = 0; s < mesh.surface_count(); ++s) {
        o.overrides.push_back(mesh.surface_override(s));
        o.effective.push_back(mesh.effective_material(s));
    }
    originals()[mesh.id()] = std::move(o);
    mesh.set_meta(M::ORIGINALS_META, true);
}

constexpr const char* SHADER_SOURCE = R"(
uniform sampler2D original_albedo;
uniform vec4 original_tint;
uniform sampler2D finish_texture;
uniform sampler2D gold_texture;
uniform vec3 bounds_min;
uniform vec3 bounds_size;
uniform float tier;
uniform float progress;
uniform float coverage;
uniform float lower_structure_only;
uniform float weapon_part;
uniform float solid_metal_part;
void material(inout Surface s) {
    vec3 base = texture(original_albedo, s.uv).rgb * original_tint.rgb;
    vec3 fin = texture(finish_texture, s.uv * 2.0).rgb;
    float h = clamp((s.local_position.y - bounds_min.y) / max(bounds_size.y, 0.001), 0.0, 1.0);
    float lower = mix(1.0, 1.0 - smoothstep(0.35, 0.6, h), lower_structure_only);
    float w = clamp(coverage * (0.55 + 0.45 * progress) * lower, 0.0, 1.0);
    w = max(w, solid_metal_part);
    vec3 gilt = texture(gold_texture, s.uv * 3.0).rgb;
    fin = mix(fin, gilt, weapon_part * 0.25 * step(2.5, tier));
    s.albedo = mix(base, fin, w);
    s.metallic = mix(s.metallic, 0.75, w * (0.4 + 0.15 * tier));
    s.roughness = mix(s.roughness, 0.35, w);
}
)";

// Draws slanted stripes by blending the two colours along a sine wave.
eng::Image finish_image(glm::vec3 a, glm::vec3 b) {
    eng::Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Moves the sine from -1..1 to 0..1, so the blend stays between a and b.
            const float t = 0.5f + 0.5f * std::sin((x * 0.7f + y * 0.25f));
            img.set_pixel(x, y, glm::vec4(glm::mix(a, b, t), 1.0f));
        }
    return img;
}

}  // namespace

// Returns the first match in a linear search; nullptr tells apply to leave the mesh alone.
const EquipmentWeights* VarnholdEquipmentMaterials::row_for(std::string_view profile, std::string_view mesh_name) {
    for (const auto& r : PROFILES)
        if (r.profile == profile && r.mesh == mesh_name) return r.row;
    return nullptr;
}

bool VarnholdEquipmentMaterials::has_profile(std::string_view profile) {
    return std::any_of(std::begin(PROFILES), std::end(PROFILES), [&](const ProfileRow& r) { return r.profile == profile; });
}

// Splits a level into one of five bands and a 0..1 position inside it. With 4 levels a tier, level
// 7 gives band 6 / 4 = 1 and progress 2 / 3. Levels below 1 count as 1 and levels above 20 as 20,
// which is band 4 with progress 1. With one level a tier, progress stays 0.
void VarnholdEquipmentMaterials::band_of(int level, int levels_per_tier, int& band, float& progress) {
    const int lpt = std::clamp(levels_per_tier, 1, 40);
    const int lv = std::clamp(level, 1, 5 * lpt);
    band = std::min(4, (lv - 1) / lpt);
    progress = static_cast<float>((lv - 1) % lpt) / static_cast<float>(std::max(1, lpt - 1));
}

// Gives weights for picking one channel out of a texel by dot product; the default case averages
// red, green and blue.
glm::vec4 VarnholdEquipmentMaterials::channel_mask(eng::TextureChannel channel) {
    switch (channel) {
        case eng::TextureChannel::Red: return {1, 0, 0, 0};
        case eng::TextureChannel::Green: return {0, 1, 0, 0};
        case eng::TextureChannel::Blue: return {0, 0, 1, 0};
        case eng::TextureChannel::Alpha: return {0, 0, 0, 1};
        default: return {0.3333f, 0.3333f, 0.3333f, 0.0f};
    }
}

// Copies the source's look, the mesh bounds and the row's weights into a new shader material. It
// does no caching itself, so callers that want sharing go through apply.
std::shared_ptr<eng::GlslMaterial> VarnholdEquipmentMaterials::create_material(const eng::SurfaceMaterial& src,
                                                                             const eng::Aabb& bounds,
                                                                             const EquipmentWeights& row, int band,
                                                                             float progress) {
    auto m = std::make_shared<eng::GlslMaterial>(eng::ShaderCode::load(std::string(SHADER)));
    m->set_param("original_albedo", src.albedo_texture);
    m->set_param("original_tint", src.albedo_color);
    if (src.normal_texture) m->set_param("original_normal", src.normal_texture);
    m->set_param("has_normal", src.normal_enabled && src.normal_texture != nullptr);
    if (src.roughness_texture) m->set_param("original_orm", src.roughness_texture);
    // The packed texture counts only when roughness and metallic come from the same one; otherwise
    // the flag is false even though original_orm may have been set.
    m->set_param("has_orm", src.roughness_texture != nullptr && src.roughness_texture == src.metallic_texture);
    m->set_param("source_metallic", src.metallic);
    m->set_param("source_roughness", src.roughness);
    m->set_param("metallic_channel", channel_mask(src.metallic_channel));
    m->set_param("roughness_channel", channel_mask(src.roughness_channel));
    if (auto t = finish(0)) m->set_param("wood_texture", t);
    // Bands 0 and 1 both use the bronze texture at index 1, so levels 2 to 4 of a four-level tier
    // already show bronze; the tier parameter below still tells them apart.
    if (auto t = finish(std::max(1, band))) m->set_param("finish_texture", t);
    if (auto t = finish(3)) m->set_param("gold_texture", t);
    m->set_param("bounds_min", bounds.position);
    m->set_param("bounds_size", bounds.size);
    m->set_param("tier", static_cast<float>(band));
    m->set_param("progress", progress);
    m->set_param("coverage", row.coverage);
    m->set_param("lower_structure_only", row.lower_structure_only);
    m->set_param("base_grain_mix", row.base_grain_mix);
    m->set_param("weapon_part", row.weapon_part);
    m->set_param("solid_metal_part", row.solid_metal_part);
    return m;
}

// Can be called again at any level, up or down, since the result depends on the recorded originals
// and not on the previous call. A null visual or an unknown profile returns before the tree is
// walked.
void VarnholdEquipmentMaterials::apply(eng::Node* visual, int level, std::string_view profile, int levels_per_tier) {
    if (!visual || !has_profile(profile)) return;
    int band = 0;
    float progress = 0.0f;
    band_of(level, levels_per_tier, band, progress);
    // Repeats the clamping of band_of, so the cache key and the level 1 test agree with the band
    // and progress computed above.
    const int lpt = std::clamp(levels_per_tier, 1, 40);
    const int lv = std::clamp(level, 1, 5 * lpt);
    std::vector<eng::MeshNode*> meshes;
    visual->collect_descendants_of<eng::MeshNode>(meshes);
    for (eng::MeshNode* mesh : meshes) {
        const EquipmentWeights* row = row_for(profile, mesh->name());
        if (!row || !mesh->mesh()) continue;
        // The mark alone is not enough: a node that carries it but has no entry under its own id
        // is recorded too.
        if (!mesh->has_meta(ORIGINALS_META) || !originals().contains(mesh->id())) record(*mesh);
        const Originals& o = originals()[mesh->id()];
        // The second bound guards against a mesh that has gained surfaces since it was recorded.
        for (int s = 0; s < mesh->surface_count() && s < static_cast<int>(o.overrides.size()); ++s) {
            // Restores the recorded override as it was, which may be none.
            if (lv == 1) {
                mesh->set_surface_override(s, o.overrides[s]);
                continue;
            }
            // Surfaces whose original is another kind of material, or has no albedo texture, are
            // left untouched at levels above 1.
            auto* src = dynamic_cast<eng::SurfaceMaterial*>(o.effective[s].get());
            if (!src || !src->albedo_texture) continue;
            // Textures and mesh are compared by address. The mesh belongs in the key because its
            // bounds go into the material, and lv with lpt stands for band and progress.
            const CacheKey key{src->albedo_texture.get(), src->normal_texture.get(), src->roughness_texture.get(),
                               src->metallic_texture.get(), src->albedo_color.r, src->albedo_color.g,
                               src->albedo_color.b, src->metallic, src->roughness, src->normal_enabled,
                               static_cast<int>(src->metallic_channel), static_cast<int>(src->roughness_channel),
                               mesh->mesh().get(), s, std::string(profile), lv, lpt};
            auto& made = cache()[key];
            if (!made) made = create_material(*src, mesh->mesh()->aabb(), *row, band, progress);
            mesh->set_surface_override(s, made);
        }
    }
}

std::size_t VarnholdEquipmentMaterials::cache_size() { return cache().size(); }

constexpr const char* THATCH_SOURCE = R"(
uniform sampler2D albedo_texture;
void material(inout Surface s) {
    vec3 straw = texture(albedo_texture, s.uv * 2.0).rgb;
    s.albedo = mix(s.albedo, straw, 0.85);
    s.roughness = 0.95;
}
)";

// Hands the engine shader sources and image generators under the same names that the materials
// load.
void register_equipment_standins() {
    eng::ShaderCode::register_stand_in(std::string(M::SHADER), SHADER_SOURCE);
    eng::ShaderCode::register_stand_in("shaders/thatch_roof_tuning", THATCH_SOURCE);
    const std::string thatch = "assets/buildings/zhucheng_Lv1_caowu_optimized_texture_pbr_20250901";
    eng::Texture::register_stand_in(thatch, [] { return finish_image({0.8f, 0.66f, 0.36f}, {0.62f, 0.48f, 0.22f}); });
    eng::Texture::register_stand_in(thatch + "_normal", [] { return eng::Image(4, 4, {0.5f, 0.5f, 1.0f, 1.0f}); });
    eng::Texture::register_stand_in(thatch + "_metallic-texture_pbr_20250901_roughness",
                                    [] { return eng::Image(4, 4, {0.0f, 0.9f, 0.0f, 1.0f}); });
    // Light and dark stripe colours, in the same order as TEXTURES: wood, bronze, silver steel,
    // gold, jade.
    const glm::vec3 looks[5][2] = {{{0.55f, 0.4f, 0.26f}, {0.42f, 0.3f, 0.19f}},
                                   {{0.76f, 0.48f, 0.24f}, {0.55f, 0.32f, 0.15f}},
                                   {{0.82f, 0.85f, 0.9f}, {0.6f, 0.64f, 0.7f}},
                                   {{0.95f, 0.75f, 0.28f}, {0.78f, 0.55f, 0.15f}},
                                   {{0.31f, 0.84f, 0.77f}, {0.18f, 0.6f, 0.55f}}};
    for (int i = 0; i < 5; ++i) {
        const glm::vec3 a = looks[i][0], b = looks[i][1];
        // The colours are captured by value, so the generator does not depend on this loop's
        // locals.
        eng::Texture::register_stand_in(std::string(M::TEXTURES[i]), [a, b] { return finish_image(a, b); });
    }
}

}  // namespace varnhold
