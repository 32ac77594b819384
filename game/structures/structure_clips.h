#pragma once
// Clips of the building models, made at run time on their named parts: the watchtower's idle,
// fire and reload, the gatehouse's idle, and the idle motion of the utility buildings.
#include <string_view>

namespace eng {
class ClipPlayer;
class Node;
}  // namespace eng

namespace varnhold {

// Adds the clips a profile's model carries ("watchtower_structure", "flagpole_structure" …) to the
// model's first clip player, made as "AnimationPlayer" under the model when it has none; clips the
// player already holds are kept. A clip whose part the model lacks is left out, with one warning
// per profile and part for the run. Returns the player, or nullptr for a profile without clips.
eng::ClipPlayer* add_structure_clips(eng::Node& model, std::string_view profile);

// The first clip player below a node, or nullptr.
eng::ClipPlayer* find_clip_player(const eng::Node& node);

// Makes a clip loop and plays it from a uniformly random point of its length (at least 0.01 s),
// so that copies do not move in step. False when the player lacks the clip.
bool play_looping_from_random_point(eng::ClipPlayer& player, const char* clip);

}  // namespace varnhold
