/*
 * Holds the fixed model rows for props and scenery and finds them by kind. Each table is built on
 * its first use and not changed afterwards, so row pointers stay good while the program runs; the
 * map manager relies on this when it groups batched props by row address. Kinds must be unique,
 * since a search returns the first match.
 */
#include "game/map/map_props.h"

namespace varnhold {

namespace {

// Two boxes mirrored in x.
std::vector<PropBox> mirrored(glm::vec3 centre, glm::vec3 size) {
    // The outer gate's boxes are 4.1 wide and centred at x = 3 and -3, so they begin at 0.95 on
    // either side and leave a passage 1.9 wide.
    return {{centre, size}, {{-centre.x, centre.y, centre.z}, size}};
}

// Takes a by value and extends that copy; the paifang uses it to combine two mirrored pairs into
// four posts.
std::vector<PropBox> join(std::vector<PropBox> a, const std::vector<PropBox>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

const std::vector<PropModel>& prop_models() {
    // Values follow the field order of PropModel: kind, model, fades, batched, boxes. A row with
    // no boxes adds no collision here.
    static const std::vector<PropModel> rows = {
        {"outer_gate", "assets/environment/royal_outer_gate.glb", true, false, mirrored({3.0f, 1.75f, 0}, {4.1f, 3.5f, 3.0f})},
        {"inner_gate", "assets/environment/royal_inner_gate.glb", true, false, mirrored({2.45f, 1.5f, 0}, {3.3f, 3.0f, 3.7f})},
        {"paifang", "assets/environment/royal_paifang.glb", true, false,
         join(mirrored({1.4f, 1.2f, 0}, {0.45f, 2.4f, 0.45f}), mirrored({2.9f, 1.2f, 0}, {0.35f, 2.4f, 0.35f}))},
        {"palace_stairs", "assets/environment/royal_palace_stairs.glb", false, false, {}},
        {"ward_steps", "assets/environment/royal_ward_steps.glb", false, false, {}},
        {"city_wall", "assets/environment/royal_city_wall.glb", false, true, {}},
        {"corner_tower", "assets/environment/royal_corner_tower.glb", true, false, {}},
        {"houses", "assets/environment/royal_houses.glb", true, false, {{{0, 2.0f, 0}, {11.6f, 4.0f, 4.6f}}}},
        {"ward_wall", "assets/environment/royal_ward_wall.glb", false, true, {{{0, -0.18f, -0.79f}, {7.82f, 4.36f, 2.29f}}}},
        {"lava_causeway", "assets/environment/lava_basalt_causeway.glb", false, true, {}},
        {"lava_bridgehead_gate", "assets/environment/lava_bridgehead_gate.glb", true, false,
         mirrored({2.72f, 2.1f, 0}, {2.55f, 4.2f, 3.3f})},
        {"lava_pass_gate", "assets/environment/lava_pass_gate.glb", true, false, mirrored({2.77f, 2.5f, 0}, {2.46f, 5.0f, 3.5f})},
        {"lava_pillar", "assets/environment/lava_obsidian_pillar.glb", false, false, {}},
        {"lava_stone", "assets/environment/lava_stepping_stone.glb", false, true, {}},
        {"lava_demon_pillar", "assets/environment/lava_demon_pillar.glb", true, false, {{{0, 2.5f, 0}, {2.4f, 5.0f, 2.4f}}}},
        {"lava_rock_pile", "assets/environment/lava_rock_pile.glb", false, true, {}},
    };
    return rows;
}

const PropModel* prop_model(std::string_view kind) {
    for (const PropModel& row : prop_models())
        if (row.kind == kind) return &row;
    return nullptr;
}

// The two sizes bound a uniform scale, and the last number turns the scaled width into the
// collision radius.
const std::vector<SceneryModel>& scenery_models() {
    static const std::vector<SceneryModel> rows = {
        {"pine", "assets/environment/valley/val_scenery_pine.glb", 3.0f, 4.5f, 0.15f},
        {"dead", "assets/environment/valley/val_scenery_dead_tree.glb", 3.0f, 4.5f, 0.15f},
        {"rock", "assets/environment/valley/val_scenery_rock.glb", 1.4f, 2.4f, 0.45f},
        {"boulder", "assets/environment/valley/val_scenery_boulder.glb", 1.4f, 2.2f, 0.45f},
        {"pass_side_rock", "assets/environment/valley/val_scenery_pass_side_rock.glb", 3.2f, 3.8f, 0.45f},
    };
    return rows;
}

const SceneryModel* scenery_model(std::string_view kind) {
    for (const SceneryModel& row : scenery_models())
        if (row.kind == kind) return &row;
    // An unknown kind gives null, and build_scenery then leaves that cell bare.
    return nullptr;
}

}  // namespace varnhold
