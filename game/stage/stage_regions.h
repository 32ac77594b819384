#pragma once
// The stage's maps and regions (with the map manager on): the "MapManager" child and the switch
// of the loaded map with everything that depends on it; the eight chapter regions, each keeping
// its own buildings, rebuilt on entering with a refund for what the region's map refuses and a
// subsidy on the first visit; switching stages and, in test mode, battlefields in the scene.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "game/build/milestone_scenery.h"
#include "game/campaign/building_catalog.h"
#include "game/campaign/resource_bundle.h"
#include "game/map/varnhold_map_data.h"
#include "game/stage/progress_save.h"

namespace varnhold {

class MapEnemyGround;
class MapPlacementGround;
class VarnholdMapManager;
class VarnholdSpawnDirector;
class VarnholdStage;
class VarnholdStructure;

class StageRegions {
public:
    StageRegions();
    ~StageRegions();

    // The stage this part belongs to (world set-up, with or without the map manager).
    void attach(VarnholdStage& stage) { stage_ = &stage; }
    // World set-up with the map manager on: the manager child, the flat map, a spawn director of
    // its offsets alone.
    void create_map_manager(VarnholdStage& stage);
    VarnholdMapManager* map_manager() const { return map_manager_; }
    VarnholdSpawnDirector* spawn_director() const { return spawn_director_.get(); }

    // Start-up with the map manager: the file's live buildings stand up, the chapter's region is
    // entered and fitted to its map, or a test launch's own map is loaded.
    void start(const MapId& requested_map);

    // Loads another map with what depends on it; false (logged, nothing changed) for an unknown
    // id or a map a placed building conflicts with.
    bool switch_map(const MapId& map_id);
    // The follow camera's line test over the loaded terrain.
    bool camera_view_clear(glm::vec3 eye, glm::vec3 focus) const;

    // Regions (1..8).
    void enter_region(int region);
    void apply_region_map();
    // The region of `stage`'s chapter entered and fitted to its map; nothing without the map manager.
    void enter_region_of_stage(int stage);
    ResourceBundle structure_value(const VarnholdStructure* building, const BuildingId& id) const;
    ResourceBundle region_building_value() const;
    void remove_structure_at(size_t index);
    void remove_all_structures();
    // Translated reason why placed building `index` cannot stay on a map; empty when it can.
    std::string structure_conflict_reason(const VarnholdMapData& record, size_t index) const;
    // "%s @ (%.1f, %.1f)：%s" of the first conflicting building; empty when none.
    std::string map_conflict_reason(const VarnholdMapData& record) const;
    // Stage switching without leaving the scene. The stage is kept within 1..highest unlocked,
    // so an unlocked endless stage is played as itself.
    void switch_to_stage(int stage);
    void refresh_battlefield_button();
    void select_battlefield(const MapId& map_id);
    void jump_to_test_stage(int stage);

    // The hero to build mode's safe spot beside the core, at rest and on the ground, the camera
    // rig with it.
    void place_hero_safely();

    // Where a milestone stands on the loaded terrain map (moved off the roads inside the base,
    // or not shown); the fixed place without terrain.
    std::optional<MilestoneEntry> place_milestone_on_map(const MilestoneEntry& entry,
                                                         std::vector<MilestonePlace>& taken) const;

    // A status text waiting for the next build phase; taken once.
    std::string take_region_notice();
    const std::string& region_notice() const { return region_notice_; }

private:
    VarnholdStage* stage_ = nullptr;
    VarnholdMapManager* map_manager_ = nullptr;
    std::unique_ptr<VarnholdSpawnDirector> spawn_director_;
    std::unique_ptr<MapPlacementGround> placement_ground_;
    std::unique_ptr<MapEnemyGround> enemy_ground_;
    MilestoneSiting milestone_siting_;
    std::string region_notice_;
    uint64_t picker_connected_ = 0;  // the battlefield picker whose choices reach select_battlefield
};

}  // namespace varnhold
