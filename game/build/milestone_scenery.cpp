/*
 * Turns a campaign progress number into models, collision boxes and animation under one node of
 * the stage. The table function picks the entries, and refresh rebuilds the whole set: the old
 * root goes first, then each entry passes the optional siting rule, loads its model and gets its
 * pose, fade group, collision and clip. The list of taken places lives for one refresh and is
 * shared by its siting calls, so table order decides who chooses ground first.
 */
#include "game/build/milestone_scenery.h"

#include <algorithm>

#include "engine/animation/clip_player.h"
#include "engine/animation/model_loader.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/format.h"
#include "engine/physics/collision_shape_node.h"
#include "engine/physics/static_body.h"
#include "game/assets/milestone_standins.h"
#include "game/stage/stage_world.h"

namespace varnhold {

namespace {

constexpr float PI = 3.14159265358979f;
// The gate's two posts in the model's frame; the passage between them stays open.
constexpr glm::vec3 GATE_POST_SIZE{2.0f, 5.8f, 3.5f};
// In model units the posts span x -4 to -2 and 2 to 4, from y 0 up to 5.8. The gap of 4 becomes 4
// * 0.58 = 2.32 m at the gate's scale.
constexpr glm::vec3 GATE_POSTS[2] = {{-3.0f, 2.9f, 0.0f}, {3.0f, 2.9f, 0.0f}};

using C = MilestoneCollision;

void add_box(eng::WorldNode& body, glm::vec3 size, glm::vec3 centre) {
    auto* shape = body.make_child<eng::CollisionShapeNode>(std::make_shared<eng::BoxShape>(size), "Shape");
    shape->set_position(centre);
}

// The body hangs under the model, so its boxes follow the model's scale: a house box 10 wide at
// scale 0.5 blocks 5 m.
void add_collision(eng::WorldNode& model, const MilestoneEntry& e) {
    if (e.collision == C::None) return;
    auto* body = model.make_child<eng::StaticBody>(e.collision == C::Gate ? "GateCollision" : "SceneryCollision");
    body->set_layer_bits(MILESTONE_WORLD_LAYER);
    body->set_mask_bits(MILESTONE_WORLD_LAYER);
    if (e.collision == C::Gate)
        for (const glm::vec3& post : GATE_POSTS) add_box(*body, GATE_POST_SIZE, post);
    else
        add_box(*body, e.collision_size, e.collision_position);
}

// The gate stands open; anything else with an idle clip loops it from a random point.
void start_animation(eng::WorldNode& model) {
    std::vector<eng::ClipPlayer*> players;
    model.collect_descendants_of<eng::ClipPlayer>(players);
    auto named = std::find_if(players.begin(), players.end(),
                              [](eng::ClipPlayer* p) { return p->name() == MILESTONE_ANIMATION_PLAYER; });
    if (named == players.end()) return;
    eng::ClipPlayer& player = **named;
    if (player.has_clip("open")) {
        player.play("open", 0.0);
        // Jumps to the clip's last pose, the open gate. The play call comes first because the
        // length is that of the current clip.
        player.seek(player.current_length());
    } else if (player.has_clip("idle")) {
        player.play("idle", 0.0);
        player.seek(eng::global_rng().randf() * player.current_length());
    }
}

}  // namespace

// The higher threshold swaps the gate, while the other groups add up: progress 44 gives the fort
// gate alone, 53 the stone gate and two houses, 69 five entries.
std::vector<MilestoneEntry> milestones_for_progress(int progress) {
    std::vector<MilestoneEntry> out;
    if (progress >= FORT_GATE_PROGRESS)
        out.push_back({progress >= STONE_GATE_PROGRESS ? MILESTONE_STONE_GATE : MILESTONE_FORT_GATE,
                       {0.0f, 0.0f, 8.5f}, PI, 0.58f, C::Gate, {}, {}});
    if (progress >= HOUSES_PROGRESS) {
        out.push_back({MILESTONE_HOUSES, {-13.0f, 0.0f, -10.0f}, 0.35f, 0.5f, C::Box, {10.0f, 4.6f, 5.0f}, {0.0f, 2.3f, 0.0f}});
        out.push_back({MILESTONE_HOUSES, {13.0f, 0.0f, -11.0f}, -2.7f, 0.5f, C::Box, {10.0f, 4.6f, 5.0f}, {0.0f, 2.3f, 0.0f}});
    }
    if (progress >= ROYAL_PROGRESS) {
        out.push_back({MILESTONE_FLAG_BASE, {-7.0f, 0.0f, -7.0f}, 0.2f, 0.7f, C::Box, {4.0f, 2.0f, 3.8f}, {0.0f, 1.0f, 0.0f}});
        out.push_back({MILESTONE_LANTERNS, {0.0f, 0.0f, 4.5f}, 0.0f, 0.8f, C::None, {}, {}});
    }
    return out;
}

void MilestoneScenery::refresh(eng::WorldNode& stage, int progress, const MilestoneSiting* siting) {
    register_milestone_standins();
    // Destroying the old root at once keeps two sets of collision boxes from standing together.
    if (eng::WorldNode* old = root_.get()) old->destroy_now();
    eng::WorldNode* root = stage.make_child<eng::WorldNode>("MilestoneScenery");
    root_ = root;
    std::vector<MilestonePlace> taken;
    for (const MilestoneEntry& fixed : milestones_for_progress(progress)) {
        std::optional<MilestoneEntry> entry = siting ? (*siting)(fixed, taken) : std::optional<MilestoneEntry>(fixed);
        if (!entry) continue;
        std::unique_ptr<eng::WorldNode> model = eng::ModelLoader::instance(entry->path);
        if (!model) {
            eng::log_warning(eng::format_values("里程碑场景模型无法加载：%s", {std::string(entry->path)}));
            continue;
        }
        model->set_position(entry->position);
        model->set_yaw(entry->rotation);
        model->set_scale(glm::vec3(entry->scale));
        eng::WorldNode* placed = static_cast<eng::WorldNode*>(root->add_child(std::move(model)));
        placed->join_group(StageWorld::CAMERA_FADE_GROUP);
        add_collision(*placed, *entry);
        if (siting) {
            // On a terrain map the milestones block the hero only; enemies pass through.
            std::vector<eng::StaticBody*> bodies;
            placed->collect_descendants_of<eng::StaticBody>(bodies);
            // Must follow add_collision, which sets the world layer that this replaces.
            for (eng::StaticBody* b : bodies) b->set_layer_bits(MILESTONE_HERO_ONLY_LAYER);
        }
        start_animation(*placed);
    }
}

}  // namespace varnhold
