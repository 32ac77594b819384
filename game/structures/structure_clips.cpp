/*
 * Turns small tables of key poses into animation clips on a building model's parts. A profile name
 * picks its plans, make_clip finds the parts below the player's track root and keys them against
 * the pose they hold at that moment, and the finished clip goes into the model's player under the
 * plan's name. Clips therefore have to be added before anything moves the parts.
 */
#include "game/structures/structure_clips.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/bone_pose.h"
#include "engine/animation/clip.h"
#include "engine/animation/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/world_node.h"

namespace varnhold {

namespace {

constexpr float TAU = 6.2831853f;

// One part's motion in a clip: keys of offsets from its rest pose (rotation as Euler radians
// after the rest turn, position added, scale multiplied).
struct PartKey {
    float time;
    glm::vec3 turn{0.0f};
    glm::vec3 shift{0.0f};
    // Left out of a braced key this stays 1; an explicit {} in its place would mean zero scale and
    // flatten the part.
    glm::vec3 stretch{1.0f};
};

struct PartMotion {
    const char* part;
    std::vector<PartKey> keys;
};

struct ClipPlan {
    const char* name;
    float length;  // s
    bool loops;
    std::vector<PartMotion> parts;
};

// A loop of one period: the part swings by `turn`, `shift` and `stretch` − 1 and back, sinusoidally.
PartMotion sway(const char* part, float length, glm::vec3 turn, glm::vec3 shift = glm::vec3(0.0f),
                glm::vec3 stretch = glm::vec3(1.0f)) {
    PartMotion m{part, {}};
    // Nine keys span the period, the first and last both at the rest pose, so the loop has no
    // jump. For length 2.6 and stretch x 0.9, key 2 lies at 0.65 s with s = 1 and scale 0.9, key 6
    // at 1.95 s with s = -1 and scale 1.1.
    for (int i = 0; i <= 8; ++i) {
        const float s = std::sin(TAU * static_cast<float>(i) / 8.0f);
        m.keys.push_back({length * static_cast<float>(i) / 8.0f, turn * s, shift * s, glm::vec3(1.0f) + (stretch - 1.0f) * s});
    }
    return m;
}

// The length must equal the one given to sway, or the last key would not fall on the loop point.
ClipPlan idle(float length, std::vector<PartMotion> parts) { return {"idle", length, true, std::move(parts)}; }

// Fire ends in the pose that reload starts from (arms 0.08 forward and 0.88 wide, body at -0.06),
// so the two join without a jump; change both ends together. A profile not listed gives an empty
// list, which add_structure_clips reads as no clips.
std::vector<ClipPlan> plans_for(std::string_view profile) {
    if (profile == "watchtower_structure")
        return {
            idle(2.6f, {sway("Pennant", 2.6f, {0, 0.35f, 0.08f}, glm::vec3(0.0f), {0.9f, 1.0f, 1.0f})}),
            // The arms spring forward as the bolt leaves, and the body kicks back.
            {"fire", 0.22f, false,
             {{"Arms", {{0.0f}, {0.05f, {}, {0, 0, 0.12f}, {0.82f, 1, 1}}, {0.22f, {}, {0, 0, 0.08f}, {0.88f, 1, 1}}}},
              {"Mesh_Ballista_Body", {{0.0f}, {0.05f, {}, {0, 0, -0.12f}}, {0.22f, {}, {0, 0, -0.06f}}}}}},
            // Drawn back to rest for the next shot.
            {"reload", 0.6f, false,
             {{"Arms", {{0.0f, {}, {0, 0, 0.08f}, {0.88f, 1, 1}}, {0.45f, {}, {0, 0, -0.03f}, {1.04f, 1, 1}}, {0.6f}}},
              {"Mesh_Ballista_Body", {{0.0f, {}, {0, 0, -0.06f}}, {0.6f}}}}},
        };
    if (profile == "gatehouse_structure") return {idle(3.0f, {sway("Banner", 3.0f, {0, 0.3f, 0}, glm::vec3(0.0f), {0.88f, 1, 1})})};
    if (profile == "flagpole_structure") return {idle(2.0f, {sway("Flag", 2.0f, {0, 0.3f, 0}, glm::vec3(0.0f), {0.9f, 1, 1})})};
    if (profile == "fortified_banner_structure")
        return {idle(2.4f, {sway("Flag", 2.4f, {0, 0.25f, 0.03f}, glm::vec3(0.0f), {0.88f, 1, 1})})};
    if (profile == "woodpile_structure") return {idle(3.0f, {sway("Axe", 3.0f, {0, 0, 0.1f})})};
    if (profile == "storage_shed_structure")
        return {idle(2.2f, {sway("Sack", 2.2f, glm::vec3(0.0f), glm::vec3(0.0f), {1.03f, 0.94f, 1.03f})})};
    if (profile == "annex_hut_structure") return {idle(4.0f, {sway("Door", 4.0f, {0, 0.2f, 0})})};
    if (profile == "armory_structure") return {idle(3.2f, {sway("Shield", 3.2f, {0, 0, 0.12f})})};
    if (profile == "market_structure") return {idle(2.8f, {sway("Awning", 2.8f, {0.08f, 0, 0})})};
    if (profile == "palace_foundation_structure") return {idle(2.6f, {sway("Pennant", 2.6f, {0, 0.35f, 0.06f}, glm::vec3(0.0f), {0.9f, 1, 1})})};
    if (profile == "powder_magazine_structure") return {idle(3.4f, {sway("Warning", 3.4f, {0, 0, 0.15f})})};
    return {};
}

// One warning per profile and missing part for the whole run.
void warn_missing(std::string_view profile, const char* part, const char* clip) {
    // The key leaves the clip out: a watchtower without Arms warns for fire and stays silent for
    // reload, though both are dropped.
    static std::set<std::string> told;
    const std::string key = std::string(profile) + "/" + part;
    if (!told.insert(key).second) return;
    eng::log_warning("structures: " + std::string(profile) + " model has no " + part + "; clip " + clip + " left out");
}

eng::ClipRef make_clip(const ClipPlan& plan, eng::ClipPlayer& player, std::string_view profile) {
    auto clip = std::make_shared<eng::Clip>(plan.length, plan.loops ? eng::Repeat::Loop : eng::Repeat::Once);
    for (const PartMotion& motion : plan.parts) {
        eng::Node* root = player.track_root();
        auto* part = root ? dynamic_cast<eng::WorldNode*>(root->find_descendant(motion.part)) : nullptr;
        if (!part) {
            warn_missing(profile, motion.part, plan.name);
            return nullptr;
        }
        const std::string path = player.track_path(part);
        // All three tracks are written even where the plan moves just one; the others hold the
        // rest value at each key.
        const int turn = clip->append_track(eng::TrackKind::Rotation, path);
        const int shift = clip->append_track(eng::TrackKind::Position, path);
        const int stretch = clip->append_track(eng::TrackKind::Scale, path);
        const eng::BonePose rest = eng::BonePose::from_transform(part->transform());
        for (const PartKey& k : motion.keys) {
            // Rest on the left makes the turn act about the part's own rested axes; the other
            // order would skew parts that rest rotated.
            clip->set_rotation_key(turn, k.time, rest.rotation * glm::quat(k.turn));
            clip->set_position_key(shift, k.time, rest.position + k.shift);
            clip->set_scale_key(stretch, k.time, rest.scale * k.stretch);
        }
    }
    return clip;
}

}  // namespace

eng::ClipPlayer* find_clip_player(const eng::Node& node) { return node.find_descendant_of<eng::ClipPlayer>(); }

eng::ClipPlayer* add_structure_clips(eng::Node& model, std::string_view profile) {
    const std::vector<ClipPlan> plans = plans_for(profile);
    if (plans.empty()) return nullptr;
    eng::ClipPlayer* player = find_clip_player(model);
    if (!player) player = model.make_child<eng::ClipPlayer>("AnimationPlayer");
    for (const ClipPlan& plan : plans) {
        // Skipping names already held lets a model's own clips win and makes a second call
        // harmless.
        if (player->has_clip(plan.name)) continue;
        if (eng::ClipRef clip = make_clip(plan, *player, profile)) player->add_clip(plan.name, std::move(clip));
    }
    // The player comes back even if every plan was dropped for a missing part, so a caller still
    // has to check for the clip it wants.
    return player;
}

bool play_looping_from_random_point(eng::ClipPlayer& player, const char* clip) {
    eng::ClipRef c = player.clip(clip);
    if (!c) return false;
    // This changes the clip itself, not one playback, so later plays loop as well.
    c->set_repeat(eng::Repeat::Loop);
    player.play(clip);
    player.seek(eng::global_rng().randf() * std::max(static_cast<double>(c->length()), 0.01));
    return true;
}

}  // namespace varnhold
