#pragma once
// The hero's run-time clip set: the shared human clips replace the model's own, a sword-arm run
// is merged from two clips, a breathing idle is built from the rest pose, and a second player
// plays attacks on the upper body only. Also turns a requested clip into the one that plays.
#include <array>
#include <string>
#include <string_view>

#include "engine/animation/clip.h"
#include "engine/core/object.h"

namespace eng {
class ClipLibrary;
class ClipPlayer;
class Skeleton;
class Node;
}  // namespace eng

namespace varnhold {

class Player;

class HeroAnimation {
public:
    static constexpr const char* SHARED_LIBRARY = "assets/animations/human_animations";
    static constexpr const char* MOVING_ATTACK_PLAYER = "MovingAttackPlayer";
    static constexpr std::array<std::string_view, 4> LOOPING = {"idle", "idle_bow", "run", "run_sword"};
    static constexpr float BREATH_LENGTH = 2.0f;  // s
    static constexpr double MOVING_ATTACK_BLEND = 0.04;
    // Bones the upper-body clips leave to the legs.
    static constexpr std::array<std::string_view, 12> LOWER_BODY = {
        "root", "Hips", "LeftUpLeg", "LeftLeg", "LeftFoot", "LeftToeBase", "LeftToeBase_end",
        "RightUpLeg", "RightLeg", "RightFoot", "RightToeBase", "RightToeBase_end"};
    static constexpr std::array<std::string_view, 3> SWORD_ARM = {"RightArm", "RightForeArm", "RightHand"};

    // Finds or makes the players, finds the skeleton and installs the clip set (once, at start).
    void install(Player& hero);
    // A clip request on the main player, after the weapon's variants (`idle_bow`, `run_sword`).
    void play(const Player& hero, std::string_view name, double blend);
    void play_moving_attack(std::string_view name, double speed);

    eng::ClipPlayer* main_player() const;
    eng::ClipPlayer* moving_attack_player() const;
    eng::Skeleton* skeleton() const;

    // Building blocks, public for tests.
    // `run` with the sword arm's rotation tracks of `run_sword` copied in.
    static eng::ClipRef merge_sword_run(const eng::Clip& run, const eng::Clip& run_sword);
    // A 2 s looping clip breathing around the skeleton's rest pose; skeleton_path is the
    // skeleton's path from the player's root.
    static eng::ClipRef build_breathing_idle(const eng::Skeleton& skeleton, std::string_view skeleton_path);
    // A copy without the tracks of the lower-body bones.
    static eng::ClipRef upper_body_copy(const eng::Clip& clip);

private:
    void install_clip_set(const eng::ClipLibrary* shared);
    void make_moving_attack_player(const eng::ClipLibrary* shared);

    eng::ObjectId main_id_ = 0, moving_id_ = 0, skeleton_id_ = 0;
};

}  // namespace varnhold
