// The map manager's dressing of a terrain map: props (models, batches, collision boxes), the
// camera fade of models that hide the hero, and the scattered scenery.
#include "game/map/map_props.h"

#include <cmath>
#include <functional>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/animation/model_loader.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/physics/shapes.h"
#include "engine/physics/static_body.h"
#include "engine/render/camera_node.h"
#include "engine/render/glsl_material.h"
#include "engine/render/instanced_mesh_node.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_node.h"
#include "engine/scene/tree.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "game/map/varnhold_map_manager.h"

namespace varnhold {

namespace {

constexpr const char* PLAYER_GROUP = "player";
// The margin of 4 exceeds the jitter of 2.5, so a shifted point stays on the map. Cells are 9
// apart, so two neighbours both shifted towards each other still keep 9 - 5 = 4 between them.
constexpr float SCENERY_EDGE_MARGIN = 4.0f;
constexpr int SCENERY_CELL = 9;
constexpr float SCENERY_JITTER = 2.5f;
constexpr float SCENERY_MAX_SLOPE_DEG = 25.0f;
constexpr float PASS_ROCK_GAP = 2.6f;
constexpr float PASS_ROCK_YAW_JITTER = 0.15f;

// Each mesh node below a model with its transform relative to the model root.
void walk_meshes(const eng::Node& node, const eng::Transform3& relative, bool is_root,
                 const std::function<void(const eng::MeshNode&, const eng::Transform3&)>& visit) {
    eng::Transform3 here = relative;
    // The root's own transform is left out, so callers can put their own placement in front
    // without applying it twice. A node that is not a WorldNode hands its parent's transform on
    // unchanged.
    if (!is_root)
        if (auto* world = dynamic_cast<const eng::WorldNode*>(&node)) here = relative * world->transform();
    if (auto* mesh = dynamic_cast<const eng::MeshNode*>(&node); mesh && mesh->mesh()) visit(*mesh, here);
    for (eng::Node* child : node.children()) walk_meshes(*child, here, false, visit);
}

// Applied right to left: the scale stretches the model along its own axes, then the pitch tilts it
// about x, then the yaw turns it. The 2D point's y is the world z.
eng::Transform3 prop_placement(const TerrainProp& p) {
    const glm::mat3 scale(glm::vec3(p.scale.x, 0, 0), glm::vec3(0, p.scale.y, 0), glm::vec3(0, 0, p.scale.z));
    const glm::mat3 pitch = glm::mat3(glm::rotate(glm::mat4(1.0f), p.pitch, glm::vec3(1, 0, 0)));
    return {eng::basis_from_yaw(p.yaw) * pitch * scale, {p.point.x, p.base_y, p.point.y}};
}

// Triangles of a mesh's surfaces in its own space.
std::shared_ptr<const std::vector<glm::vec3>> mesh_triangles(const eng::Mesh& mesh) {
    auto out = std::make_shared<std::vector<glm::vec3>>();
    for (int s = 0; s < mesh.surface_count(); ++s) {
        const eng::SurfaceArrays* a = mesh.surface_arrays(s);
        if (!a) continue;
        // Without indices an incomplete last triangle is dropped, so the next surface starts on a
        // multiple of three: of 10 positions 9 are kept.
        if (a->indices.empty())
            out->insert(out->end(), a->positions.begin(), a->positions.end() - static_cast<long>(a->positions.size() % 3));
        else
            for (uint32_t i : a->indices) out->push_back(a->positions[i]);
    }
    return out;
}

// Möller-Trumbore test: solves from + t * dir = a + u * e1 + v * e2. The point lies in the
// triangle when u and v are not negative and u + v is at most 1, and t within 0..1 keeps the hit
// between the two ends. The sign of det is not tested, so both faces count.
bool segment_hits_triangle(glm::vec3 from, glm::vec3 to, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 dir = to - from, e1 = b - a, e2 = c - a;
    const glm::vec3 p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    // A determinant near zero means the segment runs parallel to the plane or the triangle has no
    // area; dividing by it would give meaningless u and v.
    if (std::abs(det) < 1e-9f) return false;
    const float inv = 1.0f / det;
    const glm::vec3 s = from - a;
    const float u = glm::dot(s, p) * inv;
    if (u < 0.0f || u > 1.0f) return false;
    const glm::vec3 q = glm::cross(s, e1);
    const float v = glm::dot(dir, q) * inv;
    if (v < 0.0f || u + v > 1.0f) return false;
    const float t = glm::dot(e2, q) * inv;
    return t >= 0.0f && t <= 1.0f;
}

// Slab test: lo..hi is the part of the segment inside the slabs seen so far, and the box is missed
// once it is empty. From x = 0 to x = 10 a box over 4..6 leaves 0.4..0.6. A segment wholly inside
// the box counts as a hit.
bool segment_hits_box(glm::vec3 from, glm::vec3 to, const eng::Aabb& box) {
    float lo = 0.0f, hi = 1.0f;
    const glm::vec3 d = to - from;
    for (int axis = 0; axis < 3; ++axis) {
        const float min = box.position[axis], max = box.end()[axis];
        // A segment parallel to this slab has no crossing to divide for; it either starts between
        // the two planes or misses the box.
        if (std::abs(d[axis]) < 1e-9f) {
            if (from[axis] < min || from[axis] > max) return false;
            continue;
        }
        float t0 = (min - from[axis]) / d[axis], t1 = (max - from[axis]) / d[axis];
        // Travel in the negative direction meets the far plane first, so the two crossings are put
        // in order.
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi) return false;
    }
    return true;
}

}  // namespace

// ---- Props ----------------------------------------------------------------------------------

void VarnholdMapManager::build_props() {
    // Cleared before the early return, so a map without props keeps no fade entries from the one
    // before.
    faded_props.clear();
    const VarnholdTerrainGenerator& t = *map_data->terrain;
    if (t.props.empty() || !terrain_body) return;
    auto* collision = terrain_body->make_child<eng::StaticBody>("PropCollision");
    collision->set_layer_bits(PROP_COLLISION_LAYER);
    // A list searched by row rather than a map: batches come out in the order in which their kinds
    // first appear among the props.
    std::vector<std::pair<const PropModel*, std::vector<eng::Transform3>>> batches;
    for (const TerrainProp& prop : t.props) {
        const PropModel* row = prop_model(prop.kind);
        if (!row) continue;
        const eng::Transform3 placement = prop_placement(prop);
        // Batched kinds are gathered here and drawn after the loop; the others get a node of their
        // own. A model that fails to load still gets its collision boxes below.
        if (row->batched) {
            auto it = std::find_if(batches.begin(), batches.end(), [row](const auto& b) { return b.first == row; });
            if (it == batches.end()) it = batches.insert(batches.end(), {row, {}});
            it->second.push_back(placement);
        } else if (auto model = eng::ModelLoader::instance(row->model)) {
            model->set_name("Prop_" + std::string(prop.kind));
            model->set_transform(placement);
            // Measured before the model is moved into the tree. The bounds ignore the root's own
            // transform, so the placement just set on it is not counted twice when the fade box is
            // made.
            const eng::Aabb bounds = model_bounds(*model);
            auto* placed = static_cast<eng::WorldNode*>(terrain_body->add_child(std::move(model)));
            if (row->fades) add_fade_entry(*placed, bounds.transformed(placement));
        }
        // The scale goes into the box size and, through the placement, into its centre, so the
        // shape node itself carries just the yaw. With a scale of 2 in x the houses box grows from
        // 11.6 to 23.2 wide. A pitch shifts the centre but does not tilt the box.
        const glm::mat3 yaw = eng::basis_from_yaw(prop.yaw);
        for (const PropBox& box : row->boxes) {
            auto shape = std::make_shared<eng::BoxShape>(box.size * prop.scale);
            auto* node = collision->make_child<eng::CollisionShapeNode>(shape, "PropBox");
            node->set_transform({yaw, placement.apply(box.centre)});
        }
    }
    for (const auto& [row, placements] : batches) terrain_body->add_child(prop_multimesh(row->model, placements));
}

std::unique_ptr<eng::WorldNode> VarnholdMapManager::prop_multimesh(std::string_view model,
                                                                   const std::vector<eng::Transform3>& placements) {
    auto root = std::make_unique<eng::WorldNode>("PropBatch");
    auto instance = eng::ModelLoader::instance(model);
    // An empty root is returned when the model does not load, so the caller can add the result
    // without a test.
    if (!instance) return root;
    walk_meshes(*instance, {}, true, [&](const eng::MeshNode& node, const eng::Transform3& relative) {
        // The materials in effect on the source node are written into a copy, because the
        // instanced node takes a mesh and knows nothing of that node's overrides. Writing to the
        // source mesh would change it for its other users.
        auto copy = node.mesh()->copy();
        for (int s = 0; s < copy->surface_count(); ++s)
            if (auto material = node.effective_material(s)) copy->set_surface_material(s, material);
        auto* batch = root->make_child<eng::InstancedMeshNode>("PropInstances");
        batch->set_mesh(copy);
        batch->set_instance_count(static_cast<int>(placements.size()));
        // Each instance first takes the mesh to its place within the model, then the model to its
        // place on the map. A model of two meshes placed 30 times gives two instanced nodes of 30
        // instances.
        for (size_t i = 0; i < placements.size(); ++i)
            batch->set_instance_transform(static_cast<int>(i), placements[i] * relative);
    });
    return root;
}

eng::Aabb VarnholdMapManager::model_bounds(const eng::WorldNode& model) {
    std::optional<eng::Aabb> out;
    walk_meshes(model, {}, true, [&](const eng::MeshNode& node, const eng::Transform3& relative) {
        const eng::Aabb box = node.mesh()->aabb().transformed(relative);
        // The first box starts the union; merging into a default box instead would pull the origin
        // into the bounds of a model that lies away from it. A model without meshes yields the
        // default box.
        out = out ? out->merged(box) : box;
    });
    return out.value_or(eng::Aabb{});
}

// ---- Camera fade ------------------------------------------------------------------------------

void VarnholdMapManager::add_fade_entry(eng::WorldNode& model, const eng::Aabb& world_box) {
    FadeEntry entry;
    // Kept as an id, not a pointer, so that update_fade can notice a model freed elsewhere and
    // drop its entry.
    entry.model = model.id();
    entry.world_box = world_box;
    faded_props.push_back(std::move(entry));
}

// An id for the same reason as in the fade entries: the camera is looked up again at each update.
// 0 stands for no camera.
void VarnholdMapManager::set_view_camera(const eng::CameraNode* camera) { view_camera_ = camera ? camera->id() : 0; }

void VarnholdMapManager::update_fade(double dt) {
    if (faded_props.empty()) return;
    // Entries of freed models go first, so the search for known models below meets live ones.
    std::erase_if(faded_props, [](const FadeEntry& e) { return !eng::object_from_id(e.model); });
    eng::NodeTree* t = tree();
    if (!t) return;
    for (eng::Node* member : t->group_members(CAMERA_FADE_GROUP)) {
        auto* model = dynamic_cast<eng::WorldNode*>(member);
        if (!model || !model->is_inside_tree()) continue;
        const bool known = std::any_of(faded_props.begin(), faded_props.end(),
                                       [model](const FadeEntry& e) { return e.model == model->id(); });
        // A group member is measured once, on joining the list, and its world box is not refreshed
        // afterwards; the group therefore suits models that stay where they are.
        if (!known) add_fade_entry(*model, model_bounds(*model).transformed(model->global_transform()));
    }
    auto* camera = dynamic_cast<eng::CameraNode*>(eng::object_from_id(view_camera_));
    auto* hero = dynamic_cast<eng::WorldNode*>(t->first_in_group(PLAYER_GROUP));
    if (!camera || !hero) return;
    const glm::vec3 eye = camera->global_position(), feet = hero->global_position();
    for (FadeEntry& entry : faded_props) {
        bool blocks = false;
        // One hidden point on the hero is enough to fade the prop; the remaining heights are then
        // not tested.
        for (float lift : PROP_VIEW_POINTS)
            if (!blocks) blocks = prop_blocks_view(entry, eye, feet + glm::vec3(0.0f, lift, 0.0f));
        const float target = blocks ? PROP_FADED_ALPHA : 1.0f;
        // Entries that have settled are skipped, so their materials are not touched again in each
        // update.
        if (std::abs(entry.alpha - target) < 1e-4f) continue;
        const float step = PROP_FADE_SPEED * static_cast<float>(dt);
        // Moves linearly and is clamped to the target, so a long frame cannot overshoot. The last
        // step back lands exactly on 1, which lets set_prop_alpha remove its override.
        entry.alpha = entry.alpha < target ? std::min(target, entry.alpha + step) : std::max(target, entry.alpha - step);
        if (auto* model = dynamic_cast<eng::Node*>(eng::object_from_id(entry.model))) set_prop_alpha(*model, entry.alpha);
    }
}

bool VarnholdMapManager::prop_blocks_view(FadeEntry& entry, glm::vec3 eye, glm::vec3 focus) {
    // The cheap box test comes first, so the triangles are collected and searched just for props
    // whose box the line of sight crosses.
    if (!segment_hits_box(eye, focus, entry.world_box)) return false;
    auto* model = dynamic_cast<eng::Node*>(eng::object_from_id(entry.model));
    // The triangles are gathered at the first box hit and kept for later frames. The flag is set
    // even when the model has no mesh, so the search is not repeated.
    if (!entry.meshes_ready && model) {
        entry.meshes_ready = true;
        std::function<void(eng::Node&)> collect = [&](eng::Node& n) {
            if (auto* mesh = dynamic_cast<eng::MeshNode*>(&n); mesh && mesh->mesh())
                entry.meshes.emplace_back(mesh->id(), mesh_triangles(*mesh->mesh()));
            for (eng::Node* child : n.children()) collect(*child);
        };
        collect(*model);
    }
    for (const auto& [id, triangles] : entry.meshes) {
        auto* mesh = dynamic_cast<eng::MeshNode*>(eng::object_from_id(id));
        if (!mesh || !triangles) continue;
        // The segment is taken into the mesh's space instead of moving all triangles into the
        // world. The 0..1 range along it means the same in both spaces, and reading the transform
        // now follows a mesh that has moved within its model.
        const eng::Transform3 inverse = mesh->global_transform().inverse();
        const glm::vec3 a = inverse.apply(eye), b = inverse.apply(focus);
        for (size_t i = 0; i + 2 < triangles->size(); i += 3)
            if (segment_hits_triangle(a, b, (*triangles)[i], (*triangles)[i + 1], (*triangles)[i + 2])) return true;
    }
    return false;
}

void VarnholdMapManager::set_prop_alpha(eng::Node& node, float alpha) {
    if (auto* mesh = dynamic_cast<eng::MeshNode*>(&node); mesh && mesh->mesh()) {
        for (int s = 0; s < mesh->surface_count(); ++s) {
            // At full opacity the override is removed, which brings the surface's usual material
            // back instead of leaving a transparent one at alpha 1.
            if (alpha >= 0.999f) {
                mesh->set_surface_override(s, nullptr);
                continue;
            }
            // A GlslMaterial override found here is taken as the one set by an earlier call: its
            // materials are reused and just the alpha below changes. The pair is thus built once
            // per fade.
            auto fade = std::dynamic_pointer_cast<eng::GlslMaterial>(mesh->surface_override(s));
            if (!fade) {
                auto own = std::dynamic_pointer_cast<eng::SurfaceMaterial>(mesh->effective_material(s));
                if (!own) continue;
                // Made transparent on a copy, since the original may be shared with props that
                // must stay opaque.
                auto see_through = std::static_pointer_cast<eng::SurfaceMaterial>(own->copy());
                see_through->transparent = true;
                see_through->render_priority = 1;
                fade = eng::GlslMaterial::load(std::string(FADE_DEPTH_SHADER));
                if (!fade) continue;
                fade->render_priority = -1;
                // The override is the shader material, and the see-through copy hangs on it as the
                // next pass; that link is how later calls find the colour to change.
                fade->next_pass = see_through;
                mesh->set_surface_override(s, fade);
            }
            if (auto pass = std::dynamic_pointer_cast<eng::SurfaceMaterial>(fade->next_pass)) pass->albedo_color.a = alpha;
        }
    }
    for (eng::Node* child : node.children()) set_prop_alpha(*child, alpha);
}

// ---- Scenery ----------------------------------------------------------------------------------

void VarnholdMapManager::build_scenery() {
    const VarnholdTerrainGenerator& t = *map_data->terrain;
    scenery_root = make_child<eng::WorldNode>("TerrainScenery");
    // Seeded from the terrain, so the same map grows the same scenery. This holds as long as the
    // draws keep their order: size and yaw are drawn just for cells that pass the tests, so
    // changing a test shifts the values of the cells after it.
    eng::RandomGenerator rng(static_cast<uint64_t>(t.terrain_seed));
    const glm::vec2 half = t.map_size * 0.5f - glm::vec2(SCENERY_EDGE_MARGIN);
    const glm::vec2 centre{t.center.x, t.center.z};
    // The list must not be empty, because its first entry is read below without a test.
    std::vector<SceneryWeight> weights = t.theme.trees.empty() ? MapTheme::default_trees() : t.theme.trees;
    const float density = t.theme.tree_density.value_or(MapTheme::DEFAULT_TREE_DENSITY);
    float total = 0.0f;
    for (const SceneryWeight& w : weights) total += w.weight;
    // With a map 128 wide, half.x is 60 and gx runs from -60 to 57 in steps of 9, which makes 14
    // columns.
    const int hx = static_cast<int>(half.x), hz = static_cast<int>(half.y);
    for (int gx = -hx; gx < hx; gx += SCENERY_CELL)
        for (int gz = -hz; gz < hz; gz += SCENERY_CELL) {
            // Two statements fix the order of the draws; as arguments of one constructor call C++
            // would leave that order open.
            const float a = static_cast<float>(rng.randf_range(-SCENERY_JITTER, SCENERY_JITTER));
            const float b = static_cast<float>(rng.randf_range(-SCENERY_JITTER, SCENERY_JITTER));
            const glm::vec2 point = centre + glm::vec2(gx, gz) + glm::vec2(a, b);
            const bool keep = rng.randf() < density;
            // Weighted choice: with weights 3 and 1 and a draw of 0.8, pick starts at 3.2, falls
            // to 0.2 after the first kind and to -0.8 at the second, which is taken. The first
            // kind stands in if rounding leaves pick above zero at the end.
            float pick = static_cast<float>(rng.randf()) * total;
            std::string_view kind = weights.front().kind;
            for (const SceneryWeight& w : weights) {
                pick -= w.weight;
                if (pick <= 0.0f) {
                    kind = w.kind;
                    break;
                }
            }
            if (!keep || t.slope_deg_at(point.x, point.y) > SCENERY_MAX_SLOPE_DEG) continue;
            // Ground less than 1 above the water level stays bare.
            if (t.has_water() && t.height_at(point.x, point.y) < t.water_level + 1.0) continue;
            const SceneryModel* row = scenery_model(kind);
            if (!row) continue;
            const float size = static_cast<float>(rng.randf_range(row->min_size, row->max_size));
            add_scenery(row->model, point, size, rng, row->collision_factor);
        }
    // Used below without a null test, so the scenery table must keep a row of this name.
    const SceneryModel* rock = scenery_model("pass_side_rock");
    const double mouth = t.base_radius + t.wall_band;
    for (size_t road = 0; road < t.roads.size(); ++road) {
        const Polyline& line = t.roads[road];
        // A road that starts beyond the mouth does not lead out of the base and gets no rocks.
        if (line.empty() || t.base_distance(line.front()) > mouth) continue;
        const auto [point, along] = road_point_leaving_base(t, line, mouth);
        const glm::vec2 across{along.y, -along.x};
        // Measured from the road's centre line: a half width of 3 puts the rocks 5.6 to either
        // side.
        const float offset = static_cast<float>(t.road_half_width_at(static_cast<int>(road), 0.0)) + PASS_ROCK_GAP;
        for (float side : {-1.0f, 1.0f}) {
            const float size = static_cast<float>(rng.randf_range(rock->min_size, rock->max_size));
            eng::WorldNode* placed = add_scenery(rock->model, point + across * side * offset, size, rng,
                                                 rock->collision_factor);
            if (placed)
                placed->set_yaw(std::atan2(-along.y, along.x) +
                                static_cast<float>(rng.randf_range(-PASS_ROCK_YAW_JITTER, PASS_ROCK_YAW_JITTER)));
        }
    }
}

eng::WorldNode* VarnholdMapManager::add_scenery(std::string_view scene, glm::vec2 point, float height,
                                                eng::RandomGenerator& rng, float collision_factor) {
    auto model = eng::ModelLoader::instance(scene);
    if (!model || !scenery_root) return nullptr;
    // Measured at scale 1; height is then a uniform scale factor, so it equals the real height
    // just for a model one unit tall.
    const eng::Aabb bounds = model_bounds(*model);
    const float widest = std::max(bounds.size.x, bounds.size.z);
    const float radius = std::max(0.4f, widest * height * 0.5f);
    // Tested before the yaw is drawn and before anything enters the tree, so a refused spot leaves
    // no node behind.
    if (!scenery_spot_clear(point, radius)) return nullptr;
    const glm::vec3 at{point.x, static_cast<float>(map_data->terrain->height_at(point.x, point.y)) - 0.1f, point.y};
    model->set_position(at);
    model->set_yaw(static_cast<float>(rng.randf() * 2.0 * M_PI));
    model->set_scale(glm::vec3(height));
    auto* placed = static_cast<eng::WorldNode*>(scenery_root->add_child(std::move(model)));
    // A sibling of the model, not its child, so the model's scale does not reach the shape, whose
    // sizes already include it. A model 1 wide at scale 4 with factor 0.15 gets a radius of 0.6.
    auto* body = scenery_root->make_child<eng::StaticBody>("SceneryCollision");
    body->set_layer_bits(1);
    body->set_position(at);
    const float cylinder_height = std::max(1.0f, bounds.size.y * height);
    auto shape = std::make_shared<eng::CylinderShape>(std::max(0.3f, widest * height * collision_factor), cylinder_height);
    // The cylinder is centred on its node, so it is raised by half its height to stand on the
    // body's origin.
    body->make_child<eng::CollisionShapeNode>(shape, "Trunk")->set_position({0.0f, cylinder_height / 2, 0.0f});
    return placed;
}

bool VarnholdMapManager::scenery_spot_clear(glm::vec2 point, float radius) const {
    const VarnholdTerrainGenerator& t = *map_data->terrain;
    // Steps 0 to 7 test the rim at every 45 degrees and step 8 the centre itself. The low limits
    // keep scenery off the soft edges of the hero's and the enemies' ground too.
    for (int i = 0; i <= 8; ++i) {
        glm::vec2 p = point;
        if (i < 8) {
            const double angle = glm::radians(45.0 * i);
            p += glm::vec2(std::cos(angle), std::sin(angle)) * radius;
        }
        if (t.walkable_mask(p.x, p.y) > 0.3 || t.sample_enemy_mask(p.x, p.y) > 0.05) return false;
    }
    return true;
}

}  // namespace varnhold
