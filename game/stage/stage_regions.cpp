/*
 * Ties each campaign region to its map, buildings and core tier, and swaps them when the current
 * stage changes. create_map_manager has to run before start, which does nothing without a manager.
 * A stage switch goes through enter_region, which exchanges stored and live buildings, then
 * apply_region_map, which refunds what does not fit and has switch_map rewire the stage to the new
 * map. The methods share the stage's CampaignState, BuildMode's parallel placed lists with the
 * core at index 0, and region_notice_, which holds text until it is taken.
 */
#include "game/stage/stage_regions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/core/system.h"
#include "engine/core/translate.h"
#include "engine/render/environment_node.h"
#include "engine/scene/scene_registry.h"
#include "engine/scene/tree.h"
#include "engine/ui/choice_button.h"
#include "engine/ui/containers.h"
#include "game/services/audio_director.h"
#include "game/build/placement_ground.h"
#include "game/campaign/battlefields.h"
#include "game/campaign/resource_costs.h"
#include "game/campaign/varnhold_equipment_tier.h"
#include "game/campaign/varnhold_stage_rules.h"
#include "game/enemies/varnhold_spawn_director.h"
#include "game/hero/player.h"
#include "game/hero/varnhold_follow_camera.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "engine/navigation/nav_region_node.h"
#include "game/enemies/enemy_crowd.h"
#include "game/stage/battle_run.h"
#include "game/map/map_enemy_ground.h"
#include "game/map/map_placement_ground.h"
#include "game/map/varnhold_map_manager.h"
#include "game/stage/varnhold_stage.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

constexpr double MAX_HEIGHT_MISMATCH = 0.1;  // m between a building and its map's ground
std::string map_display_name(const MapId& id) { return StageInterface::battlefield_name(id); }

// The ground height a building of that id stands at on a record's terrain (0 without terrain).
double structure_ground_y(const VarnholdMapData& record, const BuildingId& id, glm::vec3 position, glm::vec2 half,
                          float yaw) {
    if (!record.terrain) return 0.0;
    // A NaN means there is no barrier height for this footprint; the ground under the centre point
    // is used then, as for other buildings.
    if (VarnholdMapManager::is_barrier(id)) {
        const double y = VarnholdMapManager::barrier_ground_y(*record.terrain, position, half, yaw);
        if (!std::isnan(y)) return y;
    }
    return record.terrain->sample_height(position.x, position.z);
}

}  // namespace

// Constructor and destructor are defined here because the includes above give the complete types
// that the owning pointers create and destroy.
StageRegions::StageRegions() = default;
StageRegions::~StageRegions() = default;

// Loads the default map, so map_data can be read right after. The helpers made here keep
// references to the manager, and switch_map only hands them out or withholds them.
void StageRegions::create_map_manager(VarnholdStage& stage) {
    stage_ = &stage;

    map_manager_ = stage.make_child<VarnholdMapManager>();
    map_manager_->load_map(VarnholdMapManager::DEFAULT_MAP_ID);
    placement_ground_ = std::make_unique<MapPlacementGround>(*map_manager_);
    enemy_ground_ = std::make_unique<MapEnemyGround>(*map_manager_);
    // Captures this, and switch_map gives BuildMode the address of this member, so the object must
    // stay in place while BuildMode can use it.
    milestone_siting_ = [this](const MilestoneEntry& entry, std::vector<MilestonePlace>& taken) {
        return place_milestone_on_map(entry, taken);
    };
    // This first director knows only the spawn offsets; ground heights and routes come with the
    // one that switch_map builds.
    spawn_director_ = std::make_unique<VarnholdSpawnDirector>(map_manager_->map_data->spawn_offsets);
}

void StageRegions::start(const MapId& requested_map) {
    if (!map_manager_ || !stage_) return;
    CampaignState& c = stage_->campaign();
    // Must come before apply_region_map, which reads current_region to pick the map.
    enter_region(VarnholdMapData::chapter_of(c.current_stage));
    // A requested map counts only in test mode. When it is empty, unknown or in conflict with the
    // buildings, the region's own map is applied instead.
    if (!c.test_mode_active || requested_map.empty() || !switch_map(requested_map)) apply_region_map();
    refresh_battlefield_button();
    place_hero_safely();
}

// ---- Map switch -------------------------------------------------------------------------------

bool StageRegions::switch_map(const MapId& map_id) {
    // The new map is checked on a separate candidate before load_map, so a refusal leaves the
    // current map and its wiring as they were. Buildings are tested here but not removed or
    // refunded, and current_region does not change; apply_region_map and enter_region do that.
    if (!map_manager_ || !stage_) return false;
    const MapId current = map_manager_->map_data ? map_manager_->map_data->map_id : MapId();
    auto candidate = VarnholdMapData::create(map_id);
    if (!candidate) {
        eng::log_warning(eng::strformat("未知地图 %s，保留 %s", map_id.c_str(), current.c_str()));
        return false;
    }
    if (const std::string reason = map_conflict_reason(*candidate); !reason.empty()) {
        eng::log_warning(eng::strformat("地图 %s 与现有建筑冲突（%s），保留 %s", map_id.c_str(), reason.c_str(),
                                        current.c_str()));
        return false;
    }
    map_manager_->load_map(map_id);
    const VarnholdMapData& record = *map_manager_->map_data;
    const bool terrain = map_manager_->has_terrain();
    VarnholdMapManager* manager = map_manager_;
    // Stays empty on a map without terrain. The lambda holds the manager and not the record, so it
    // asks about the map loaded at the time of the call.
    std::function<float(float, float)> ground;
    if (terrain) ground = [manager](float x, float z) { return static_cast<float>(manager->get_ground_height(x, z)); };
    // This destroys the previous director. A running battle holds a plain pointer to it, which is
    // why run->spawn_director is set again below.
    spawn_director_ = std::make_unique<VarnholdSpawnDirector>(record.spawn_offsets, ground, record.wave_routes,
                                                              record.boss_route);
    spawn_director_->configure_routes(record);
    StageWorld& world = stage_->world();
    if (world.legacy_scenery_root) world.legacy_scenery_root->set_visible(record.legacy_scenery);
    if (Player* hero = stage_->player()) {
        // Terrain with drops uses the manager's fixed hero angle in place of the record's walking
        // slope.
        const bool drops = terrain && record.terrain->has_drops();
        hero->set_max_floor_angle(glm::radians(drops ? VarnholdMapManager::HERO_FLOOR_MAX_ANGLE_DEG
                                                     : record.max_walk_slope_deg));
        hero->fell_off_check = [manager](glm::vec3 p) { return VarnholdMapManager::fell_off(manager->tree(), p); };
    }
    BuildMode& build = stage_->build_mode();
    // The terrain helpers are passed only for a map with terrain. The nullptr matters as much,
    // since it takes away the helper of the map just left.
    build.set_placement_ground(terrain ? placement_ground_.get() : nullptr);
    build.milestone_siting = terrain ? &milestone_siting_ : nullptr;
    if (EnemyCrowd* crowd = stage_->enemy_crowd()) crowd->set_ground(terrain ? enemy_ground_.get() : nullptr);
    if (BattleRun* run = stage_->battle().run()) {
        run->spawn_director = spawn_director_.get();
        // Unlike the spawn director, the battle run gets a callable in both cases; without terrain
        // it returns height 0.
        run->ground_height = terrain ? ground : [](float, float) { return 0.0f; };
        run->nav_map = terrain && stage_->tree() ? eng::world_nav_map(*stage_->tree()) : eng::NavMap{};
        run->road_names = terrain ? record.terrain->road_names : std::vector<std::string>{};
        run->boss_route = record.boss_route;
    }
    world.terrain_loaded = terrain;
    world.refresh_core_road_decal(stage_->campaign().highest_cleared_stage);
    stage_->refresh_milestone_scenery();
    world.apply_map_atmosphere(record.theme());
    StageInterface& ui = stage_->interface();
    if (VarnholdFollowCamera* rig = ui.camera_rig) {
        const eng::Aabb box = map_manager_->camera_bounds();
        rig->configure_map({box.position, box.size},
                           world.world_environment ? world.world_environment->environment().get() : nullptr);
        // The occlusion test needs terrain, so it is cleared on a flat map; otherwise the one set
        // for an earlier map would stay in use.
        if (terrain)
            rig->setup_occlusion(ui.stage_camera, [this](glm::vec3 eye, glm::vec3 focus) { return camera_view_clear(eye, focus); });
        else
            rig->clear_occlusion();
    }
    map_manager_->set_view_camera(ui.stage_camera);
    return true;
}

bool StageRegions::camera_view_clear(glm::vec3 eye, glm::vec3 focus) const {
    if (!map_manager_) return true;
    const VarnholdFollowCamera* rig = stage_ ? stage_->interface().camera_rig : nullptr;
    return map_manager_->camera_view_clear(eye, focus, rig ? rig->terrain_clearance() : 3.0f);
}

// ---- Regions ----------------------------------------------------------------------------------

void StageRegions::enter_region(int region) {
    // The building exchange runs only when the region really changes; the core tier and the
    // visited list are brought up to date on every call. The map itself is left to
    // apply_region_map.
    if (!map_manager_ || !stage_) return;
    region = std::clamp(region, 1, VarnholdMapData::CHAPTER_COUNT);
    CampaignState& c = stage_->campaign();
    if (region != c.current_region) {
        // Taken before remove_all_structures, because the value is computed from the live
        // buildings.
        const ResourceBundle left = region_building_value();
        if (c.current_region > 0) c.region_buildings[c.current_region] = stage_->build_mode().serialize_buildings();
        remove_all_structures();
        // The records are moved out and erased before spawning, so the current region's buildings
        // exist only as live structures and region_buildings holds just the other regions.
        if (auto it = c.region_buildings.find(region); it != c.region_buildings.end()) {
            const std::vector<SavedBuilding> records = std::move(it->second);
            c.region_buildings.erase(it);
            stage_->build_mode().spawn_saved_buildings(records);
        }
        // Has to be worked out before the region is added to visited_regions at the end, or no
        // visit would count as the first.
        const bool first_visit = std::find(c.visited_regions.begin(), c.visited_regions.end(), region) ==
                                 c.visited_regions.end();
        const int left_region = c.current_region;
        c.current_region = region;
        // The old buildings stay stored and their value is also paid out, but only on the first
        // visit to a region, so going back and forth pays nothing more. Coming from region 0,
        // where none was entered yet, pays nothing either.
        if (first_visit && left_region > 0) {
            const std::string name = map_display_name(VarnholdMapData::map_for_chapter(region));
            const std::string cost = format_cost(left);
            if (!left.empty()) {
                refund_cost(c.resources, left);
                region_notice_ = eng::tr_format("• 来到新地区「%s」：原地区的建筑留在原地，补贴等值材料 %s 用于重建",
                                                {eng::Value(name), eng::Value(cost)});
            }
            // The stage range of the region just left. If CHAPTER_STAGES were 10, leaving region 2
            // would give stages 11 to 20.
            const int first = (left_region - 1) * VarnholdMapData::CHAPTER_STAGES + 1;
            ChapterIntro& intro = stage_->world().chapter_intro;
            intro.title = VarnholdStageRules::stage_name((region - 1) * VarnholdMapData::CHAPTER_STAGES + 1);
            intro.body = eng::tr_format(
                "来到新地区「%s」\n\n补贴材料：%s\n\n上一地区「%s」的建筑都还在，回到第 %d～%d 关时可以继续使用。",
                {eng::Value(name), eng::Value(left.empty() ? eng::tr("无（上一地区没有建筑）") : cost),
                 eng::Value(map_display_name(VarnholdMapData::map_for_chapter(left_region))), eng::Value(first),
                 eng::Value(first + VarnholdMapData::CHAPTER_STAGES - 1)});
        }
    }
    // The tier follows the region, so returning to an earlier one can lower it. Health is refilled
    // only when the tier changes; a core without the meta value counts as tier 1.
    const int tier = VarnholdMapData::core_tier_for_chapter(region);
    if (VarnholdStructure* core = stage_->varnhold_core();
        core && core->get_meta(VarnholdStructure::META_CORE_TIER, 1).as_int(1) != tier) {
        stage_->apply_core_tier(tier);
        core->restore_full_health();
    }
    if (std::find(c.visited_regions.begin(), c.visited_regions.end(), region) == c.visited_regions.end())
        c.visited_regions.push_back(region);
}

// Removes the buildings that do not fit before calling switch_map, which would otherwise refuse
// the map because of them. An unknown map returns before anything is changed.
void StageRegions::apply_region_map() {
    if (!map_manager_ || !stage_) return;
    CampaignState& c = stage_->campaign();
    const MapId id = VarnholdMapData::map_for_chapter(c.current_region);
    auto candidate = VarnholdMapData::create(id);
    if (!candidate) return;
    BuildMode& build = stage_->build_mode();
    ResourceBundle refund;
    int removed = 0;
    // Runs from the last index down to 1, so a removal does not shift entries still to be checked,
    // and the core at 0 is left out. With three entries it visits 2, then 1.
    for (size_t i = build.placed_structures.size(); i-- > 1;) {
        if (structure_conflict_reason(*candidate, i).empty()) continue;
        merge_cost(refund, structure_value(build.placed_structures[i], build.placed_building_ids[i]));
        remove_structure_at(i);
        ++removed;
    }
    if (removed > 0) {
        refund_cost(c.resources, refund);
        region_notice_ = eng::tr_format("• %d座建筑放不下「%s」的地形，已全价退还 %s",
                                        {eng::Value(removed), eng::Value(map_display_name(id)), eng::Value(format_cost(refund))});
    }
    // The conflict check above also runs when the right map is already loaded; only the reload is
    // skipped then.
    if (!map_manager_->map_data || map_manager_->map_data->map_id != id) switch_map(id);
    stage_->update_resource_ui();
}

// The paid cost plus each reinforcement step after the first level: level 3 adds level_cost(2) and
// level_cost(3), level 1 adds nothing. Both the compensation for a new region and the refund for a
// removed building use this sum.
ResourceBundle StageRegions::structure_value(const VarnholdStructure* building, const BuildingId& id) const {
    if (!building) return {};
    ResourceBundle value = stage_->build_mode().structure_paid_cost(building, id);
    const int level = std::clamp(building->reinforcement_level, 1, 20);
    for (int l = 2; l <= level; ++l) merge_cost(value, VarnholdEquipmentTier::level_cost(l));
    return value;
}

ResourceBundle StageRegions::region_building_value() const {
    ResourceBundle total;
    if (!stage_) return total;
    const BuildMode& build = stage_->build_mode();
    // Starts at 1 because the core is not part of a region's value.
    for (size_t i = 1; i < build.placed_structures.size(); ++i)
        merge_cost(total, structure_value(build.placed_structures[i], build.placed_building_ids[i]));
    return total;
}

// Erases the same index from the parallel lists to keep them aligned, and refuses index 0, the
// core. The structure leaves the lists and the selection before its delayed destruction, so they
// do not keep a pointer to it.
void StageRegions::remove_structure_at(size_t index) {
    BuildMode& build = stage_->build_mode();
    if (index == 0 || index >= build.placed_structures.size()) return;
    VarnholdStructure* s = build.placed_structures[index];
    build.placed_structures.erase(build.placed_structures.begin() + static_cast<long>(index));
    build.placed_building_ids.erase(build.placed_building_ids.begin() + static_cast<long>(index));
    // placed_positions may be shorter than the other two lists, so it has its own bounds check.
    if (index < build.placed_positions.size())
        build.placed_positions.erase(build.placed_positions.begin() + static_cast<long>(index));
    if (!s) return;
    build.deselect_structure(s);
    s->destroy_later();
}

void StageRegions::remove_all_structures() {
    if (stage_) stage_->build_mode().remove_placed_buildings();
}

// Tests one placed building against a map that need not be loaded. An empty string means no
// conflict, and so does an index out of range or a null entry. The first failing test gives the
// reason: blocked ground, overlap with the core, then height.
std::string StageRegions::structure_conflict_reason(const VarnholdMapData& record, size_t index) const {
    const BuildMode& build = stage_->build_mode();
    if (index >= build.placed_structures.size() || !build.placed_structures[index]) return "";
    const VarnholdStructure& s = *build.placed_structures[index];
    const BuildingId& id = build.placed_building_ids[index];
    const glm::vec3 position = s.global_position();
    const float yaw = s.rotation().y;
    const glm::vec2 half = s.footprint_half_extents();
    std::string reason = VarnholdMapManager::block_reason_on(&record, position, half, yaw, id);
    if (!reason.empty()) return eng::tr(reason);
    // The core's footprint is at index 0, like its structure. The core is not compared with
    // itself.
    const std::vector<PlacedFootprint> prints = build.placed_footprints();
    if (id != BuildMode::CORE_ID && !prints.empty() && index < prints.size() && stage_->varnhold_core() &&
        structures_overlap(prints[index].footprint, prints[0].footprint))
        return eng::tr("与主城重叠");
    const double footing = structure_ground_y(record, id, position, half, yaw);
    const double centre = record.terrain ? record.terrain->height_at(position.x, position.z) : 0.0;
    // Matching either height is enough. A building at 2.05 passes with a footing of 2.3 and a
    // centre height of 2.0; it fails only when both are more than 0.1 away. Without terrain both
    // heights are 0.
    if (std::abs(position.y - footing) > MAX_HEIGHT_MISMATCH && std::abs(position.y - centre) > MAX_HEIGHT_MISMATCH)
        return eng::tr("建筑高度与地面不符");
    return "";
}

// Stops at the first building that conflicts and names it with its position, so an empty result
// means that all buildings except the core fit.
std::string StageRegions::map_conflict_reason(const VarnholdMapData& record) const {
    if (!stage_) return "";
    const BuildMode& build = stage_->build_mode();
    for (size_t i = 1; i < build.placed_structures.size(); ++i) {
        const std::string reason = structure_conflict_reason(record, i);
        if (reason.empty()) continue;
        const glm::vec3 p = build.placed_structures[i]->global_position();
        return eng::strformat("%s @ (%.1f, %.1f)：%s", build.placed_building_ids[i].c_str(), static_cast<double>(p.x),
                              static_cast<double>(p.z), reason.c_str());
    }
    return "";
}

// ---- Stage switching and test battlefields ------------------------------------------------------

void StageRegions::switch_to_stage(int stage) {
    // Open placement and selections are dropped first, because the region change below can remove
    // the structures they refer to.
    if (!stage_) return;
    CampaignState& c = stage_->campaign();
    BuildMode& build = stage_->build_mode();
    build.cancel_placement_candidate();
    build.clear_structure_selections();
    // The inner max keeps the upper bound at 1 or more; std::clamp is undefined when the lower
    // bound exceeds the upper.
    c.current_stage = std::clamp(stage, 1, std::max(1, c.highest_unlocked_stage));
    enter_region_of_stage(c.current_stage);
    place_hero_safely();
    // Read before the calls that follow, so it tells whether the region change left a notice. The
    // plain status line is set only when there was none, so it does not cover the notice.
    const bool notice = !region_notice_.empty();
    stage_->begin_placement();
    stage_->show_pending_chapter_intro();
    if (map_manager_ && !notice)
        stage_->set_status(eng::tr_format("• 已切换到第%d章「%s」第%d关",
                                          {eng::Value(c.current_region),
                                           eng::Value(map_display_name(map_manager_->map_data->map_id)),
                                           eng::Value(c.current_stage)}));
    refresh_battlefield_button();
    stage_->save_varnhold_progress();
}

// The order is fixed: enter_region sets current_region, from which apply_region_map picks the map.
void StageRegions::enter_region_of_stage(int stage) {
    if (!map_manager_) return;
    enter_region(VarnholdMapData::chapter_of(stage));
    apply_region_map();
}

void StageRegions::refresh_battlefield_button() {
    eng::ChoiceButton* picker = stage_ ? stage_->interface().battlefield_button : nullptr;
    if (!picker) return;
    const CampaignState& c = stage_->campaign();
    const eng::PanelBox* panel = stage_->interface().placement_panel;
    picker->set_visible(map_manager_ && panel && panel->is_shown() && c.test_mode_active);
    picker->set_disabled(!c.test_mode_active);
    if (!map_manager_) return;
    // This method runs many times for one picker. Remembering the picker's id connects the handler
    // once, and a new picker with another id gets its own connection.
    if (picker_connected_ != picker->id()) {
        picker_connected_ = picker->id();
        picker->item_selected.connect_to(stage_, [this, picker](int index) {
            select_battlefield(picker->item_value(index).as_string());
        });
    }
    const MapId live = map_manager_->map_data ? map_manager_->map_data->map_id : MapId();
    picker->clear_items();
    for (const BattlefieldEntry& row : BATTLEFIELDS) {
        // Outside test mode the list shows only the live map.
        if (!c.test_mode_active && row.map_id != live) continue;
        picker->add_item(eng::tr(row.display_name));
        picker->set_item_value(picker->item_count() - 1, eng::Value(std::string(row.map_id)));
        if (row.map_id == live) picker->select(picker->item_count() - 1);
    }
    picker->set_tooltip(eng::tr(c.test_mode_active ? "测试模式：选择战场预览" : "地图由章节决定"));
}

// Choosing the live map, or choosing during a battle or outside test mode, changes nothing; the
// refresh sets the picker back to the live map.
void StageRegions::select_battlefield(const MapId& map_id) {
    if (!stage_) return;
    CampaignState& c = stage_->campaign();
    const bool live = map_manager_ && map_manager_->map_data && map_manager_->map_data->map_id == map_id;
    if (!map_manager_ || stage_->battle_state().battle_started || !c.test_mode_active || live) {
        refresh_battlefield_button();
        return;
    }
    stage_->build_mode().cancel_placement_candidate();
    // A chapter's map is reached by jumping to one of its stages, so region, buildings and core
    // tier change with it. Other maps take the path further down, which swaps the map alone.
    const auto& maps = VarnholdMapData::CHAPTER_MAPS;
    if (auto it = std::find(maps.begin(), maps.end(), map_id); it != maps.end()) {
        const int chapter = static_cast<int>(it - maps.begin()) + 1;
        const int first = (chapter - 1) * VarnholdMapData::CHAPTER_STAGES + 1;
        // Picks the furthest unlocked stage inside the chapter. If its stages were 11 to 20, an
        // unlocked stage of 14 gives 14, 5 gives 11 and 35 gives 20.
        jump_to_test_stage(std::clamp(c.highest_unlocked_stage, first, first + VarnholdMapData::CHAPTER_STAGES - 1));
        return;
    }
    const std::string name = map_display_name(map_id);
    auto record = VarnholdMapData::create(map_id);
    // switch_map makes the same check but only logs the reason; it is worked out here as well so
    // that the status line can show it.
    std::string conflict = record ? map_conflict_reason(*record) : std::string();
    if (!record || !conflict.empty() || !switch_map(map_id)) {
        if (auto* audio = stage_->tree() ? stage_->tree()->root()->find_child_of<AudioDirector>(AudioDirector::NODE_NAME)
                                         : nullptr)
            audio->play_sfx("ui_error");
        stage_->set_status(eng::tr_format("• 无法切换到%s：%s", {eng::Value(name), eng::Value(conflict)}));
        refresh_battlefield_button();
        return;
    }
    place_hero_safely();
    stage_->set_status(eng::tr_format("• 战场已切换为%s", {eng::Value(name)}));
    refresh_battlefield_button();
    stage_->build_mode().show_building_selection();
    stage_->save_varnhold_progress();
}

void StageRegions::jump_to_test_stage(int stage) {
    if (!stage_) return;
    CampaignState& c = stage_->campaign();
    const int target = std::clamp(stage, 1, VarnholdMapData::CHAPTER_COUNT * VarnholdMapData::CHAPTER_STAGES);
    // Raised before the switch, because switch_to_stage clamps to the highest unlocked stage. A
    // jump to 12 gives at least 12 unlocked and 11 cleared; higher values stay.
    c.highest_unlocked_stage = std::max(c.highest_unlocked_stage, target);
    c.highest_cleared_stage = std::max(c.highest_cleared_stage, target - 1);
    switch_to_stage(target);
}

// Call this after the map is in place, since the height comes from the ground BuildMode uses at
// that moment. Velocity is zeroed so that no earlier motion carries over, and the camera rig is
// moved to the same spot.
void StageRegions::place_hero_safely() {
    Player* hero = stage_ ? stage_->player() : nullptr;
    if (!hero) return;
    glm::vec3 spot = stage_->build_mode().safe_player_spawn_position();
    spot.y = stage_->build_mode().ground().ground_height(spot.x, spot.z);
    hero->set_global_position(spot);
    hero->set_velocity(glm::vec3(0.0f));
    if (VarnholdFollowCamera* rig = stage_->interface().camera_rig) rig->set_global_position(spot);
}

std::optional<MilestoneEntry> StageRegions::place_milestone_on_map(const MilestoneEntry& entry,
                                                                   std::vector<MilestonePlace>& taken) const {
    // Without terrain the entry keeps its fixed position and nothing is added to taken.
    const VarnholdTerrainGenerator* t = map_manager_ ? map_manager_->terrain() : nullptr;
    if (!t) return entry;
    MilestoneEntry placed = entry;
    if (entry.collision == MilestoneCollision::Gate) {
        // A gate stands on the first road, and only where the terrain has no props of its own;
        // otherwise it is left out.
        if (!t->props.empty() || t->roads.empty()) return std::nullopt;
        const auto [p, u] = VarnholdMapManager::road_point_leaving_base(*t, t->roads.front(), t->base_radius - 2.0);
        placed.position = {p.x, 0.0f, p.y};
        // The points are 2D, with their y being world z. The yaw is that of direction u plus half
        // a turn, so u = (0, 1) gives pi.
        placed.rotation = std::atan2(u.x, u.y) + static_cast<float>(M_PI);
        taken.push_back({placed.position, 3.0f});
        return placed;
    }
    // A zero collision size is treated as 2 by 2. reach is half the diagonal of the base, a radius
    // that covers it at any rotation: 3 by 4 gives 2.5.
    const glm::vec3 size = entry.collision_size == glm::vec3(0.0f) ? glm::vec3(2, 0, 2) : entry.collision_size;
    const float reach = 0.5f * glm::length(glm::vec2(size.x, size.z));
    const VarnholdStructure* core = stage_ ? stage_->varnhold_core() : nullptr;
    const glm::vec3 core_at = core ? core->global_position() : BuildMode::CORE_POSITION;
    const glm::vec2 c{core_at.x, core_at.z}, fixed{entry.position.x, entry.position.z};
    const float a = std::atan2(fixed.y - c.y, fixed.x - c.x);
    // The fixed position comes first, then two rings of 36 points around the core, starting at the
    // fixed position's angle. With a base radius of 20 and a reach of 2.5, the rings lie at 16 and
    // 13.5.
    std::vector<glm::vec2> candidates{fixed};
    for (float radius : {t->base_radius - reach - 1.5f, t->base_radius - reach - 4.0f}) {
        for (int k = 0; k < 36; ++k) {
            // 0, -10, +10, -20, +20, ... -170, +170, -180 degrees
            const int step = (k + 1) / 2;
            const float delta = glm::radians(10.0f * static_cast<float>(k % 2 == 1 ? -step : step));
            candidates.push_back(c + glm::vec2(std::cos(a + delta), std::sin(a + delta)) * radius);
        }
    }
    // Points with z below the core's z plus 2 are tried first. The partition is stable, so each
    // group keeps the order above, but a fixed position outside that zone is tried after the ring
    // points inside it.
    std::stable_partition(candidates.begin(), candidates.end(), [&](glm::vec2 p) { return p.y < c.y + 2.0f; });
    for (const glm::vec2& p : candidates) {
        // A point must keep its whole reach more than 1 inside the base edge, off the roads, and
        // its centre at least reach + 4 from the core.
        if (t->base_distance(p) + reach >= t->base_radius - 1.0) continue;
        if (t->road_clearance(p) <= reach) continue;
        if (glm::distance(p, c) < reach + 4.0f) continue;
        bool clear = true;
        // Circles that merely touch count as overlapping. Each placed milestone is added to taken,
        // so the order of the calls decides who gets a spot first.
        for (const MilestonePlace& q : taken)
            if (glm::distance(p, glm::vec2(q.point.x, q.point.z)) <= reach + q.radius) clear = false;
        if (!clear) continue;
        placed.position = {p.x, 0.0f, p.y};
        taken.push_back({placed.position, reach});
        return placed;
    }
    // No candidate passed: the milestone is not placed, and taken is unchanged.
    return std::nullopt;
}

// Empties the stored text as it returns it, so a notice is handed out once.
std::string StageRegions::take_region_notice() { return std::exchange(region_notice_, std::string()); }

}  // namespace varnhold
