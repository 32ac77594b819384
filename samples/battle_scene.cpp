/*
 * Builds a complete battlefield in the constructor, with the number of characters, towers,
 * pickups, bolts and effects taken from the counts. Random seeds are fixed, so equal counts give
 * the same scene each run. Objects are placed with the height function that also shapes the
 * terrain mesh, which keeps them on the ground. Afterwards on_frame only sways the characters
 * around their homes and flies the bolts, using the node pointers the constructor saved.
 */
#include "samples/battle_scene.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/clip_player.h"
#include "engine/animation/model_loader.h"
#include "engine/animation/standin_models.h"
#include "engine/core/noise.h"
#include "engine/core/random.h"
#include "engine/render/camera_node.h"
#include "engine/render/environment_node.h"
#include "engine/render/light_nodes.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_node.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/primitives.h"
#include "engine/render/sprite_node.h"
#include "engine/render/world_label.h"
#include "engine/render/texture.h"

namespace sample {
using namespace eng;

namespace {
// 129 points a side make 128 cells, so over 128 units each cell is exactly one unit wide.
constexpr int GRID = 129;
constexpr float TERRAIN_SIZE = 128.0f;

float terrain_height(const SimplexNoise2D& noise, float x, float z) {
    // Broad hills plus detail at 3.1 times the frequency and about a quarter of the height.
    const float hills = static_cast<float>(noise.get(x, z)) * 2.5f + static_cast<float>(noise.get(x * 3.1, z * 3.1)) * 0.6f;
    // Flatten the middle where the battle is.
    const float d = std::sqrt(x * x + z * z);
    // Heights keep 15 % of their size up to a distance of 16.5, reach half at 27 and are full from
    // 42. The floor of 0.15 leaves the middle slightly uneven instead of dead flat.
    return hills * std::clamp((d - 12.0f) / 30.0f, 0.15f, 1.0f);
}

std::shared_ptr<SurfaceMaterial> lit(glm::vec4 c, float roughness = 0.8f) {
    auto m = std::make_shared<SurfaceMaterial>();
    m->albedo_color = c;
    m->roughness = roughness;
    return m;
}

// The base colour is 60 % of the glow colour, so the object keeps its hue under the scene's light
// as well.
std::shared_ptr<SurfaceMaterial> glowing(glm::vec3 c, float energy) {
    auto m = lit({c * 0.6f, 1});
    m->emission_enabled = true;
    m->emission = c;
    m->emission_energy = energy;
    return m;
}

// Health bar pictures, 320 x 40, painted once and shared by every bar: a rounded frame ring, and
// the inner shape in the colour of the missing part or of the fill.
bool inside_rounded(int x, int y, int left, int top, int w, int h, int r) {
    // Half-open limits: left + w and top + h are already outside. The sides must be at least 2 * r
    // + 1 long, or the clamps below get crossed limits.
    if (x < left || y < top || x >= left + w || y >= top + h) return false;
    // Pixels between the corner centres along an axis clamp to themselves there, so only those
    // near the ends have a distance to test. In the inner shape, pixel (4, 4) goes to (14, 14):
    // 200 exceeds 100, so the corner is cut.
    const int cx = std::clamp(x, left + r, left + w - r - 1), cy = std::clamp(y, top + r, top + h - r - 1);
    return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
}

std::shared_ptr<Texture> bar_picture(glm::vec4 colour, bool frame) {
    Image img(320, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 320; ++x) {
            // The outer shape shrunk by 4 on each side: 320 - 8, 40 - 8 and radius 14 - 4. The
            // three must change together for an even ring.
            const bool inner = inside_rounded(x, y, 4, 4, 312, 32, 10);
            // && binds tighter than the conditional, so the ring is the outer shape without the
            // inner one, and the fill picture is the inner shape alone.
            if (frame ? inside_rounded(x, y, 0, 0, 320, 40, 14) && !inner : inner) img.set_pixel(x, y, colour);
        }
    return Texture::from_image(std::move(img));
}

// Missing part, fill cropped from the left by the ratio, frame: always over the scene.
void add_health_bar(Node& parent, float ratio) {
    // Painted on the first call and reused by later ones, so more bars cost no further textures.
    static const auto missing = bar_picture({0.12f, 0.045f, 0.035f, 0.96f}, false);
    static const auto fill = bar_picture({0.04f, 0.62f, 0.1f, 1}, false);
    static const auto frame = bar_picture({0.035f, 0.018f, 0.012f, 0.98f}, true);
    auto* bar = parent.make_child<WorldNode>("HealthBar");
    // A child of the character, so the bar follows it without any work in on_frame.
    bar->set_position({0, 2.1f, 0});
    const float fill_px = std::round(320 * std::clamp(ratio, 0.0f, 1.0f));
    const std::shared_ptr<Texture> layers[3] = {missing, fill, frame};
    for (int i = 0; i < 3; ++i) {
        auto* layer = bar->make_child<SpriteNode>(i == 0 ? "Missing" : i == 1 ? "Fill" : "Frame");
        layer->set_texture(layers[i]);
        layer->set_pixel_size(1.6f / 320);
        layer->set_billboard(true);
        layer->set_no_depth_test(true);
        // With the depth test off, these priorities keep the order: missing part 10, fill 11,
        // frame 12.
        layer->set_render_priority(10 + i);
        if (i == 1) {
            layer->set_region(true, {0, 0, std::max(fill_px, 1.0f), 40});
            // Moves the centred, cropped sprite back to the left edge. A ratio of 0.2 leaves 64
            // pixels and a shift of -128, so the fill spans -160 to -96.
            layer->set_offset({-(320 - fill_px) / 2, 0});
        }
    }
}

std::shared_ptr<Texture> spark_texture() {
    Image img(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The centre of 32 pixels lies at 15.5, between the two middle ones. Dividing by 16
            // puts the corners beyond 1, where the clamp makes them fully clear.
            const float d = glm::length(glm::vec2(x - 15.5f, y - 15.5f)) / 16.0f;
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            // Squaring makes the edge softer: halfway out, the opacity is 0.25 instead of 0.5.
            img.set_pixel(x, y, {1, 1, 1, a * a});
        }
    return Texture::from_image(std::move(img));
}
}  // namespace

std::shared_ptr<Mesh> make_terrain_mesh() {
    // Seed and frequency must equal those in the BattleScene constructor, or objects would float
    // above or sink into the ground.
    SimplexNoise2D noise(7, 0.035);
    SurfaceArrays a;
    a.positions.reserve(GRID * GRID);
    for (int z = 0; z < GRID; ++z)
        for (int x = 0; x < GRID; ++x) {
            // Centres the grid on the origin: column 0 is at -64, column 64 at 0 and column 128 at
            // 64.
            const float wx = (static_cast<float>(x) / (GRID - 1) - 0.5f) * TERRAIN_SIZE;
            const float wz = (static_cast<float>(z) / (GRID - 1) - 0.5f) * TERRAIN_SIZE;
            const float h = terrain_height(noise, wx, wz);
            a.positions.push_back({wx, h, wz});
            a.uvs.push_back({static_cast<float>(x) / (GRID - 1), static_cast<float>(z) / (GRID - 1)});
            // A finer noise shifts red and green by the same small amount, so low ground is not
            // one flat colour.
            const float grass = static_cast<float>(noise.get(wx * 4, wz * 4)) * 0.08f;
            const glm::vec3 low(0.32f + grass, 0.52f + grass, 0.22f), high(0.52f, 0.5f, 0.44f);
            // Height picks the colour: low tint up to 0.8, an even mix at 1.8 and high tint from
            // 2.8.
            a.colors.push_back({glm::mix(low, high, std::clamp((h - 0.8f) / 2.0f, 0.0f, 1.0f)), 1});
        }
    // Stops one short in both directions, because each cell also uses the next row and column.
    for (int z = 0; z + 1 < GRID; ++z)
        for (int x = 0; x + 1 < GRID; ++x) {
            const std::uint32_t i = z * GRID + x;
            // Two triangles that share a diagonal and wind the same way; the first cell gives 0,
            // 129, 130 and 0, 130, 1. Mixed winding would make half of them face down.
            a.indices.insert(a.indices.end(), {i, i + GRID, i + GRID + 1, i, i + GRID + 1, i + 1});
        }
    // White, so the vertex colours come through without a tint.
    auto material = lit({1, 1, 1, 1}, 1.0f);
    material->vertex_color_as_albedo = true;
    auto mesh = std::make_shared<Mesh>();
    mesh->add_surface(std::move(a), material);
    return mesh;
}

BattleScene::BattleScene(const BattleCounts& counts) : Node("BattleScene") {
    set_frame_enabled(true);
    // One generator serves characters, pickups and bolts in turn, so an extra draw or another
    // count shifts the placement of everything after it.
    RandomGenerator rng(2024);
    // The same noise as in make_terrain_mesh, so ground_at gives the height of the surface that is
    // drawn.
    SimplexNoise2D noise(7, 0.035);
    auto ground_at = [&](float x, float z) { return terrain_height(noise, x, z); };

    auto* env = make_child<EnvironmentNode>("Environment");
    Environment& e = *env->environment();
    e.background_color = {0.55f, 0.72f, 0.92f};
    e.ambient_color = {0.55f, 0.6f, 0.7f};
    e.ambient_energy = 0.45f;
    e.filmic_tonemap = true;
    e.exposure = 1.3f;
    e.white = 1.4f;
    e.fog_enabled = true;
    e.fog_color = {0.72f, 0.8f, 0.9f};
    e.fog_density = 0.005f;
    e.fog_sky_affect = 0.0f;

    auto* sun = make_child<SunLight>("Sun");
    sun->set_rotation({deg_to_rad(-55.0f), deg_to_rad(-32.0f), 0});
    sun->set_color({1.0f, 0.95f, 0.85f});
    sun->set_energy(1.3f);
    sun->set_shadow(true);

    auto* terrain = make_child<MeshNode>("Terrain");
    terrain->set_mesh(make_terrain_mesh());

    auto water_material = lit({0.2f, 0.45f, 0.7f, 0.6f}, 0.1f);
    // The colour's alpha of 0.6 is meant to show the ground beneath, so the material is marked as
    // see-through.
    water_material->transparent = true;
    auto* water = make_child<MeshNode>("Water");
    water->set_mesh(make_plane_mesh({26, 14}, 0, 0, water_material));
    water->set_position({-30, 0.35f, -18});
    water->set_cast_shadow(false);

    // Characters: three kinds of skinned, animated humanoid. Each kind's mesh is built once and
    // shared, so every character of a kind draws in one instanced call whatever its pose.
    HumanoidLook looks[3];
    looks[0].tunic = {0.75f, 0.2f, 0.15f, 1};
    looks[0].headgear = Headgear::Helmet;
    looks[1].tunic = {0.45f, 0.25f, 0.6f, 1};
    looks[1].robe = true;
    looks[1].headgear = Headgear::Hood;
    looks[2].tunic = {0.2f, 0.35f, 0.7f, 1};
    looks[2].headgear = Headgear::Hat;
    std::vector<ModelAsset> kinds;
    for (HumanoidLook& look : looks) {
        look.hand_shapes = false;
        kinds.emplace_back(std::make_shared<const ModelData>(make_humanoid_model(look)));
    }
    const char* gaits[3] = {"walk", "run", "idle"};
    for (int i = 0; i < counts.characters; ++i) {
        const float angle = static_cast<float>(rng.randf_range(0, TAU));
        const float radius = static_cast<float>(rng.randf_range(4, 30));
        // The z part is squeezed to 0.7, so the crowd fills an oval that is wider than it is deep.
        const glm::vec3 at(std::cos(angle) * radius, 0, std::sin(angle) * radius * 0.7f);
        // The cast is unchecked, so the root that build_tree returns must be a WorldNode.
        auto* n = static_cast<WorldNode*>(add_child(ModelLoader::build_tree(kinds[i % 3])));
        n->set_name("Character");
        const glm::vec3 home(at.x, ground_at(at.x, at.z), at.z);
        n->set_position(home);
        n->set_yaw(angle);
        if (auto* player = n->find_descendant_of<ClipPlayer>()) {
            // i % 3 chose the kind, so the gait uses i / 3: nine characters in a row cover each
            // pairing once. Number 4 is kind 1 with "run".
            player->play(gaits[(i / 3) % 3]);
            // Starts each clip at a different time, or characters with the same gait would move in
            // step.
            player->seek(rng.randf_range(0, 1));
        }
        // The home position is saved because on_frame sets positions relative to it.
        walkers_.push_back({n, static_cast<float>(rng.randf_range(0, TAU)), home});
        // Only the first characters get a bar. The ratio is drawn just for them, so this count
        // also changes the random placement that follows.
        if (i < counts.health_bars) add_health_bar(*n, static_cast<float>(rng.randf_range(0.2, 1.0)));
    }

    // Towers: stone base with a roof, in a ring around the keep.
    auto stone = make_cylinder_mesh(1.1f, 1.3f, 4.0f, 10, 1, lit({0.62f, 0.6f, 0.55f, 1}));
    // A top radius of 0 makes a cone. One mesh each for base and roof is shared by all towers.
    auto roof = make_cylinder_mesh(0.0f, 1.6f, 2.0f, 10, 1, lit({0.55f, 0.25f, 0.15f, 1}));
    for (int i = 0; i < counts.towers; ++i) {
        // Spaces the towers evenly. With a count of 0 the loop does not run, so nothing is divided
        // by zero.
        const float angle = TAU * i / counts.towers;
        // Even towers stand at 14 and odd ones at 22, which gives two staggered rings.
        const float radius = 14.0f + (i % 2) * 8.0f;
        const glm::vec3 at(std::cos(angle) * radius, 0, std::sin(angle) * radius * 0.7f);
        auto* base = make_child<MeshNode>("Tower");
        base->set_mesh(stone);
        // Meshes are placed by their centre, so half of the height of 4 lifts the base onto the
        // ground.
        base->set_position({at.x, ground_at(at.x, at.z) + 2.0f, at.z});
        auto* top = base->make_child<MeshNode>("Roof");
        top->set_mesh(roof);
        // Half the base (2) plus half the roof (1) rests the roof on top of the base.
        top->set_position({0, 3.0f, 0});
    }
    auto* keep = make_child<MeshNode>("Keep");
    keep->set_mesh(make_box_mesh({6, 5, 6}, lit({0.7f, 0.68f, 0.62f, 1})));
    keep->set_position({0, ground_at(0, 0) + 2.5f, 0});

    // Pickups: glowing gems scattered on the ground.
    auto gem = make_sphere_mesh(0.25f, 0.5f, 8, 4, glowing({1.0f, 0.75f, 0.15f}, 0.6f));
    for (int i = 0; i < counts.pickups; ++i) {
        const float x = static_cast<float>(rng.randf_range(-34, 34)), z = static_cast<float>(rng.randf_range(-22, 26));
        auto* n = make_child<MeshNode>("Pickup");
        n->set_mesh(gem);
        n->set_position({x, ground_at(x, z) + 0.3f, z});
    }

    // Projectiles: bolts pointing along their flight.
    auto bolt = make_box_mesh({0.08f, 0.08f, 0.9f}, glowing({0.45f, 0.8f, 1.0f}, 0.9f));
    for (int i = 0; i < counts.projectiles; ++i) {
        auto* n = make_child<MeshNode>("Bolt");
        n->set_mesh(bolt);
        const float x = static_cast<float>(rng.randf_range(-25, 25)), z = static_cast<float>(rng.randf_range(-18, 20));
        n->set_position({x, ground_at(x, z) + static_cast<float>(rng.randf_range(1.5, 4)), z});
        // This is also the flight direction, since on_frame moves each bolt along its own z axis,
        // the long side of the box.
        n->set_yaw(static_cast<float>(rng.randf_range(0, TAU)));
        projectiles_.push_back(n);
    }

    // Effects: looping fire bursts on billboarded, additive quads.
    auto spark = std::make_shared<SurfaceMaterial>();
    spark->unshaded = true;
    spark->transparent = true;
    // Added light needs no back-to-front order, so overlapping sparks can be drawn in any order.
    spark->blend_mode = BlendMode::Add;
    spark->billboard = true;
    spark->billboard_keep_scale = true;
    spark->albedo_texture = spark_texture();
    // One quad and one material serve all effects.
    auto spark_quad = make_quad_mesh({1.4f, 1.4f}, spark);
    for (int i = 0; i < counts.effects; ++i) {
        auto* fx = make_child<ParticleEmitter>("Effect");
        ParticleSettings s;
        s.amount = 40;
        s.lifetime = 0.9;
        s.explosiveness = 0.2f;
        s.randomness = 0.3f;
        s.shape = EmissionShape::Sphere;
        s.sphere_radius = 0.4f;
        s.direction = {0, 1, 0};
        s.spread_degrees = 35;
        s.speed_min = 1.5f;
        s.speed_max = 3.0f;
        s.gravity = {0, 1.0f, 0};
        s.damping_min = s.damping_max = 0.8f;
        s.scale_min = 0.6f;
        s.scale_max = 1.4f;
        // Forty of them add up, so each stays faint or the fire burns out to white.
        s.color_ramp = {{0, {1, 0.7f, 0.25f, 0.45f}}, {0.4f, {1, 0.35f, 0.08f, 0.35f}}, {1, {0.4f, 0.08f, 0.03f, 0}}};
        // A different seed for each emitter, so neighbouring fires do not flicker alike.
        fx->set_seed(100 + i);
        fx->set_settings(s);
        fx->set_draw_mesh(spark_quad);
        const float angle = TAU * i / counts.effects + 0.3f;
        const glm::vec3 at(std::cos(angle) * 10, 0, std::sin(angle) * 7);
        fx->set_position({at.x, ground_at(at.x, at.z) + 0.3f, at.z});
        // Only the first three fires carry a light, which limits the number of point lights
        // however many effects are asked for.
        if (i < 3) {
            auto* glow = fx->make_child<PointLight>("Glow");
            glow->set_color({1, 0.6f, 0.25f});
            glow->set_range(6);
            glow->set_energy(1.5f);
            glow->set_position({0, 1, 0});
        }
    }

    auto* title = make_child<WorldLabel>("Banner");
    title->set_text("Varnhold");
    title->set_font_size(64);
    title->set_outline_size(8);
    title->set_color({1, 0.92f, 0.7f, 1});
    title->set_pixel_size(0.02f);
    title->set_render_priority(1);
    title->set_position({0, ground_at(0, 0) + 7.0f, 0});

    camera_ = make_child<CameraNode>("Camera");
    camera_->set_fov(48);
    camera_->set_near(0.05f);
    camera_->set_far(300);
    camera_->set_position({0, 30, 44});
    // Must follow set_position, because the direction is worked out from where the camera stands.
    camera_->look_at({0, 0, 2});
    camera_->make_current();
}

void BattleScene::on_frame(double dt) {
    time_ += dt;
    const float t = static_cast<float>(time_);
    for (Walker& w : walkers_) {
        // The phase is different for each walker and sets both the start of the swing and its
        // direction.
        const float s = std::sin(t * 6 + w.phase);
        // Set from home instead of added to the last position, so no drift builds up. The sway is
        // at most 0.3 units, and the height stays that of the home point.
        w.node->set_position(w.home + glm::vec3(std::cos(w.phase) * s * 0.3f, 0, std::sin(w.phase) * s * 0.3f));
    }
    for (MeshNode* p : projectiles_) {
        // 12 units a second whatever the frame rate: a step of 0.05 seconds moves a bolt 0.6
        // units.
        glm::vec3 pos = p->position() + p->basis()[2] * static_cast<float>(dt * 12.0);
        // Past 32 units from the centre a bolt jumps to the opposite side at half the distance:
        // (33, 0) becomes (-16.5, 0). Height and heading are kept, so it flies across the field
        // again and none has to be created or removed.
        if (glm::length(glm::vec2(pos.x, pos.z)) > 32) pos = glm::vec3(-pos.x * 0.5f, pos.y, -pos.z * 0.5f);
        p->set_position(pos);
    }
}

}  // namespace sample
