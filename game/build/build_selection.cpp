// Build mode's selection of placed buildings: what a tap picks (a body under the ray, else a ruin
// under the ground point), barrier runs, the tint and the hint line that describes the selection.
#include <algorithm>

#include "engine/core/translate.h"
#include "engine/physics/physics_service.h"
#include "engine/render/camera_node.h"
#include "engine/scene/tree.h"
#include "game/build/barrier_runs.h"
#include "game/build/build_mode.h"
#include "game/build/placement_ghost.h"
#include "game/campaign/varnhold_equipment_tier.h"
#include "game/hero/varnhold_follow_camera.h"
#include "game/stage/varnhold_stage.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

// Turns a tap into a building and the current selection into a line of text. A tap's ray is first
// tried against physics bodies; only when that yields no listed, active building is the ground
// point under the tap tested against the ruins. Barrier runs and ruin taps work on square
// footprints, while the ruin test for placing uses the plain ones. Searches over the parallel
// placed lists start at 1, because entry 0 is the core.
constexpr uint32_t WORLD_LAYER = 1;  // world, ground and buildings

// The footprint box a run and a ruin tap use: the radius as a square.
Footprint box_footprint(const VarnholdStructure& s) {
    Footprint f = structure_footprint(s);
    f.half = s.footprint_half_extents();
    // The radius that came with structure_footprint no longer describes the box set above, so it
    // is overwritten with a negative value.
    f.radius = -1.0f;
    return f;
}

// Strict comparison: 99 of 100 counts as damaged, 100 of 100 does not, and neither does a null
// entry.
bool damaged(const VarnholdStructure* s) { return s && s->health < s->max_health; }

}  // namespace

VarnholdStructure* BuildMode::pick_structure(const eng::CameraNode& cam, glm::vec2 screen_point) const {
    // One reach serves both the body ray and the ground point, so the two tests agree on how far a
    // tap goes.
    const float reach =
        stage_ && stage_->interface().camera_rig ? stage_->interface().camera_rig->picking_distance() : PICK_DISTANCE;
    const glm::vec3 from = cam.ray_origin(screen_point);
    const glm::vec3 to = from + cam.ray_direction(screen_point) * reach;
    if (stage_ && stage_->tree()) {
        eng::QueryFilter filter;
        filter.mask = WORLD_LAYER;
        filter.bodies = true;
        filter.areas = false;
        // A hit on something else, such as bare ground, does not end the pick; it falls through to
        // the ruins.
        if (auto hit = eng::physics_world(*stage_->tree()).cast_ray(from, to, filter))
            if (VarnholdStructure* s = structure_from_collider(hit->collider)) return s;
    }
    return ruin_at_point(varnhold::ground_point_at_screen(&cam, screen_point, ground(), reach));
}

VarnholdStructure* BuildMode::structure_from_collider(eng::Object* collider) const {
    // The collider may sit below the building's node, so the walk climbs the parents. The nearest
    // structure decides: if it is unlisted or inactive the answer is nullptr, and no higher parent
    // is tried.
    for (auto* node = dynamic_cast<eng::Node*>(collider); node; node = node->parent()) {
        auto* s = dynamic_cast<VarnholdStructure*>(node);
        if (!s) continue;
        return listed_index(s) >= 0 && s->active ? s : nullptr;
    }
    return nullptr;
}

VarnholdStructure* BuildMode::ruin_at_point(const std::optional<glm::vec3>& point) const {
    if (!point) return nullptr;
    for (size_t i = 1; i < placed_structures.size(); ++i) {
        VarnholdStructure* s = placed_structures[i];
        if (s && s->is_ruined() && footprint_holds(box_footprint(*s), {point->x, point->z}, RUIN_PICK_MARGIN))
            return s;
    }
    return nullptr;
}

bool BuildMode::placement_blocked_by_ruin(const VarnholdStructure* candidate) const {
    if (!candidate) return false;
    // Neither the square box nor the pick margin of ruin_at_point applies here, so a spot where a
    // tap finds a ruin can still be free for a piece.
    const Footprint piece = structure_footprint(*candidate);
    for (size_t i = 1; i < placed_structures.size(); ++i) {
        const VarnholdStructure* s = placed_structures[i];
        if (s && s->is_ruined() && structures_overlap(piece, structure_footprint(*s))) return true;
    }
    return false;
}

BuildingId BuildMode::placed_building_id(const VarnholdStructure* s) const {
    const int index = s ? listed_index(s) : -1;
    // Index 0 is the core and -1 means unlisted; both give the empty id, which callers here and in
    // the upgrades read as "no ordinary building".
    if (index <= 0 || static_cast<size_t>(index) >= placed_building_ids.size()) return {};
    return placed_building_ids[static_cast<size_t>(index)];
}

bool BuildMode::barriers_connected(const VarnholdStructure* first, const VarnholdStructure* second) const {
    return first && second && barriers_join(box_footprint(*first), box_footprint(*second));
}

std::vector<VarnholdStructure*> BuildMode::connected_barrier_line(VarnholdStructure* origin) const {
    const std::string_view family = barrier_family(placed_building_id(origin));
    // This check must stay ahead of the dereference of origin below: a null origin gets an empty
    // id and is meant to leave here.
    if (family.empty()) return {};
    // Both vectors grow in step, with the origin at index 0. connected_run starts from that index
    // and answers with indexes into pieces, which therefore also fit listed.
    std::vector<VarnholdStructure*> listed{origin};
    std::vector<RunPiece> pieces{{box_footprint(*origin), family}};
    const size_t count = std::min(placed_structures.size(), placed_building_ids.size());
    for (size_t i = 1; i < count; ++i) {
        VarnholdStructure* s = placed_structures[i];
        const std::string_view f = barrier_family(placed_building_ids[i]);
        if (!s || s == origin || f != family) continue;
        listed.push_back(s);
        pieces.push_back({box_footprint(*s), f});
    }
    std::vector<VarnholdStructure*> run;
    for (size_t k : connected_run(pieces, 0)) run.push_back(listed[k]);
    return run;
}

void BuildMode::set_structure_highlight(VarnholdStructure* s, bool enabled) { selection_look.set_highlight(s, enabled); }

void BuildMode::update_selection_label() {
    if (!stage_) return;
    const std::vector<VarnholdStructure*>& picked = selection.selected();
    const int64_t count = static_cast<int64_t>(picked.size());
    const int64_t to_mend = std::count_if(picked.begin(), picked.end(), damaged);
    if (picked.empty()) {
        set_placement_line(eng::tr("点击建筑可多选；再次点击该建筑取消，点击空地清空选择"));
        return;
    }
    const VarnholdStructure* only = picked.size() == 1 ? picked.front() : nullptr;
    // A lone barrier is not reinforceable and falls through to the general count line.
    if (only && is_reinforceable(placed_building_id(only))) {
        const int level = only->reinforcement_level;
        set_placement_line(eng::tr_format(
            "已选择 %s %s Lv%d（本关推荐 Lv%d），生命 %.0f/%.0f",
            {eng::tr(only->structure_name), eng::tr(VarnholdEquipmentTier::tier_name(level)), level,
             recommended_reinforcement_level(), only->health, only->max_health}));
        return;
    }
    // One building of another kind is enough to choose the general wording. With three walls
    // picked, one of them at 40 of 100 health, the barrier line reads count 3 and to_mend 1.
    const bool barriers = picked.size() > 1 && std::all_of(picked.begin(), picked.end(), [&](auto* s) {
                              return s && is_line_building(placed_building_id(s));
                          });
    set_placement_line(barriers ? eng::tr_format("已选中 %d 段墙/拒马，其中 %d 段需要修复 · 再点某段可取消该段",
                                                 {count, to_mend})
                                : eng::tr_format("已选择 %d 座建筑，其中 %d 座需要修复", {count, to_mend}));
}

}  // namespace varnhold
