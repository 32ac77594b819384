#pragma once
// Procedural clips for the stand-in rigs, authored as poses by bone role: each key turns the
// roles it names away from rest (degrees about x, y, z, applied as y * x * z) and may move the
// hips (metres). Roles a rig lacks are skipped.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/animation/clip_library.h"
#include "engine/animation/standin_rig.h"

namespace eng {

struct PoseKey {
    float time = 0.0f;
    std::vector<std::pair<std::string, glm::vec3>> turns;
    glm::vec3 hips_offset{0.0f};
    glm::vec3 hips_turn{0.0f};  // turns the hips role (the whole body) as well
};

// Every role any key names gets a rotation track; a key that omits a role holds it at rest.
// The hips get a position track when any key moves them.
ClipRef build_pose_clip(const StandinRig& rig, std::string_view skeleton_path, float length, Repeat loop,
                        const std::vector<PoseKey>& keys, Interpolation interpolation = Interpolation::Cubic);

// A looping cycle sampled `samples` times over its length from a pose of the phase in [0, 1).
ClipRef build_cycle_clip(const StandinRig& rig, std::string_view skeleton_path, float length, int samples,
                         const std::function<PoseKey(float phase)>& pose);

// The clip sets the game plays by name, for each rig family.
ClipLibraryRef make_humanoid_clips(const StandinRig& rig, std::string_view skeleton_path);
ClipLibraryRef make_quadruped_clips(const StandinRig& rig, std::string_view skeleton_path);
ClipLibraryRef make_bird_clips(const StandinRig& rig, std::string_view skeleton_path);

// The turn of one role from the y * x * z degrees convention above.
glm::quat pose_turn(const glm::vec3& degrees);

}  // namespace eng
