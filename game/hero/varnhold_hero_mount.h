#pragma once
// The horse under the rider: the horse model scaled to the rider, its clips (idle, trot at a
// pace matched to the speed), the saddle's bob carried to the rider, and the rider's seated pose.
#include "engine/core/object.h"
#include "engine/scene/world_node.h"

namespace eng {
class ClipPlayer;
class Skeleton;
}  // namespace eng

namespace varnhold {

class VarnholdRiderPose;

class VarnholdHeroMount : public eng::WorldNode {
public:
    static constexpr const char* HORSE_MODEL = "assets/mounts/horse";
    static constexpr float HORSE_SCALE = 1.3f;
    static constexpr float DEFAULT_HIPS_HEIGHT = 0.72f;  // m
    static constexpr float SADDLE_HEIGHT = 0.94f * HORSE_SCALE + 0.06f;  // m where the rider's hips sit
    static constexpr float TROT_SPEED = 0.4f;            // m/s; slower stands at idle
    static constexpr float TROT_PACE = 2.4f / 0.8f;      // m/s the trot clip plays at speed 1
    static constexpr float MIN_TROT_SCALE = 0.8f, MAX_TROT_SCALE = 2.6f;
    static constexpr double CLIP_BLEND = 0.15;

    VarnholdHeroMount() : eng::WorldNode("Mount") {}

    // Adds the horse and, with a rider skeleton, the rider pose. False (and a warning) when the
    // horse model cannot be loaded: then there is no mount.
    bool setup(eng::WorldNode* model, eng::Skeleton* skeleton);
    void set_mounted(bool value);
    // Speed in m/s; twist in radians, the horse's heading relative to the hero's.
    void update_motion(float speed, float twist = 0.0f);
    // The trot clip's playback speed at a riding speed.
    static float trot_scale(float speed);

    bool mounted = false;
    float rider_lift = 0.0f;  // m the rider is raised while riding
    VarnholdRiderPose* rider_pose() const;
    eng::ClipPlayer* horse_player() const;

private:
    eng::ObjectId model_id_ = 0, horse_id_ = 0, horse_skeleton_id_ = 0, player_id_ = 0, pose_id_ = 0;
    int saddle_ = -1;
    glm::vec3 saddle_rest_{0.0f};
};

}  // namespace varnhold
