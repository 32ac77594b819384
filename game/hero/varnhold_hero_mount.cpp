/*
 * Puts a horse under the hero and keeps the horse, the rider pose and the hero's model in step
 * while riding. setup comes first: it loads the horse, stores object ids and works out the lift
 * that brings the hips to the saddle. set_mounted then shows or hides the mount and places the
 * hero's model, and update_motion turns the horse, picks its clip and moves the model with the
 * saddle. Nodes are looked up by id at each use, so a missing one skips only its own step.
 */
#include "game/hero/varnhold_hero_mount.h"

#include <algorithm>

#include "engine/animation/clip.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/model_loader.h"
#include "engine/animation/skeleton.h"
#include "engine/core/log.h"
#include "game/hero/varnhold_rider_pose.h"

namespace varnhold {

namespace {

template <class T>
T* from_id(eng::ObjectId id) {
    return id ? dynamic_cast<T*>(eng::object_from_id(id)) : nullptr;
}

// The hips' rest height: carried through the nodes from the skeleton up to the model (the
// model's own placement left out), then scaled like the model.
float hips_height(const eng::Skeleton& skeleton, const eng::WorldNode& model, int hips) {
    glm::vec3 p = skeleton.rest_in_skeleton(hips).origin;
    // The skeleton's own transform comes first, then each parent's outward; nodes that are not
    // WorldNodes add nothing.
    for (const eng::Node* n = &skeleton; n && n != &model; n = n->parent())
        if (const auto* placed = dynamic_cast<const eng::WorldNode*>(n)) p = placed->transform().apply(p);
    return p.y * model.scale().y;
}

}  // namespace

VarnholdRiderPose* VarnholdHeroMount::rider_pose() const { return from_id<VarnholdRiderPose>(pose_id_); }
eng::ClipPlayer* VarnholdHeroMount::horse_player() const { return from_id<eng::ClipPlayer>(player_id_); }

bool VarnholdHeroMount::setup(eng::WorldNode* model, eng::Skeleton* skeleton) {
    model_id_ = model ? model->id() : 0;
    std::unique_ptr<eng::WorldNode> horse = eng::ModelLoader::instance(HORSE_MODEL);
    if (!horse) {
        eng::log_warning(std::string("hero: no horse model at ") + HORSE_MODEL + "; the hero has no mount");
        return false;
    }
    horse->set_name("Horse");
    horse->set_scale(glm::vec3(HORSE_SCALE));
    horse->set_position(glm::vec3(-0.06f, 0.0f, 0.12f) * HORSE_SCALE);
    auto* placed = static_cast<eng::WorldNode*>(add_child(std::move(horse)));
    horse_id_ = placed->id();
    if (auto* horse_skeleton = placed->find_descendant_of<eng::Skeleton>()) {
        horse_skeleton_id_ = horse_skeleton->id();
        saddle_ = horse_skeleton->bone_index("Saddle");
        if (saddle_ >= 0) saddle_rest_ = horse_skeleton->rest_local(saddle_).origin;
    }
    if (auto* player = placed->find_descendant_of<eng::ClipPlayer>()) {
        player_id_ = player->id();
        for (const char* name : {"idle", "trot", "walk"})
            if (eng::ClipRef clip = player->clip(name)) clip->set_repeat(eng::Repeat::Loop);
    }
    if (skeleton && model) {
        auto* pose = skeleton->make_child<VarnholdRiderPose>();
        pose->setup(*skeleton);
        pose_id_ = pose->id();
        const int hips = skeleton->bone_index("Hips");
        const float height = hips >= 0 ? hips_height(*skeleton, *model, hips) : DEFAULT_HIPS_HEIGHT;
        // With the default hips height the lift is 0.94 * 1.3 + 0.06 - 0.72 = 0.562 m; without a
        // skeleton or a model it stays 0.
        rider_lift = SADDLE_HEIGHT - height;
    }
    // Comes last because it uses the ids and the lift set above.
    set_mounted(false);
    return true;
}

void VarnholdHeroMount::set_mounted(bool value) {
    mounted = value;
    set_visible(value);
    set_yaw(0.0f);
    if (VarnholdRiderPose* pose = rider_pose()) {
        pose->twist = 0.0f;
        pose->set_active(value);
    }
    if (eng::ClipPlayer* player = horse_player()) {
        if (value && player->has_clip("idle")) player->play("idle", 0.0);
        else if (!value) player->stop();
    }
    if (auto* model = from_id<eng::WorldNode>(model_id_))
        model->set_position(value ? glm::vec3(0.0f, rider_lift, 0.0f) : glm::vec3(0.0f));
}

float VarnholdHeroMount::trot_scale(float speed) { return std::clamp(speed / TROT_PACE, MIN_TROT_SCALE, MAX_TROT_SCALE); }

void VarnholdHeroMount::update_motion(float speed, float twist) {
    if (!mounted) return;
    set_yaw(twist);
    if (VarnholdRiderPose* pose = rider_pose()) {
        pose->twist = twist;
        pose->request_update();
    }
    if (eng::ClipPlayer* player = horse_player()) {
        const bool trot = speed > TROT_SPEED && player->has_clip("trot");
        const std::string clip = trot ? "trot" : "idle";
        // A clip is requested only on a change or when the player has stopped, not at each update
        // of a steady ride.
        if (player->has_clip(clip) && (player->current_clip() != clip || !player->is_playing()))
            player->play(clip, CLIP_BLEND);
        player->set_playback_speed(trot ? trot_scale(speed) : 1.0);
    }
    auto* model = from_id<eng::WorldNode>(model_id_);
    auto* horse_skeleton = from_id<eng::Skeleton>(horse_skeleton_id_);
    if (!model || !horse_skeleton || saddle_ < 0) return;
    // Only the saddle's shift from rest counts: 0.02 up in the horse's units lifts the rider 0.026
    // m. The basis already holds the twist set above, and the position is built afresh from
    // rider_lift, so bobs never add up.
    const glm::vec3 moved = horse_skeleton->pose_position(saddle_) - saddle_rest_;
    const glm::vec3 bob = basis() * (moved * HORSE_SCALE);
    model->set_position({bob.x, rider_lift + bob.y, bob.z});
}

}  // namespace varnhold
