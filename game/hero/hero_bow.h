#pragma once
// The bows' shot: the upper body plays `attack_bow` over exactly one cooldown, the arrow shows on
// the string from the nock to the release, and at the release a pooled arrow leaves the string
// toward the target chosen at the draw, with the bow skills' extra arrows, armour bonus, split
// fragments and blast. Without the clip (or its player) the release comes on the same timeline
// by the clock, so a bow always shoots.
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "game/hero/hero_weapon.h"
#include "game/enemies/varnhold_line_of_fire.h"

namespace eng {
class Node;
}

namespace varnhold {

class VarnholdProjectile;

class HeroBow : public HeroWeapon {
public:
    static constexpr double NOCK_TIME = 8.0 / 60.0;      // s of clip time
    static constexpr double RELEASE_TIME = 32.0 / 60.0;  // s of clip time
    // Clip length assumed by the timed release when the clip or its player is missing.
    static constexpr double FALLBACK_CLIP_LENGTH = 1.0;  // s
    static constexpr double AIM_HOLD = 0.2;              // s
    static constexpr float SIGHT_HEIGHT = 1.4f;          // m
    static constexpr float AIM_HEIGHT = 0.8f;            // m
    static constexpr double SPLIT_DAMAGE_RATIO = 0.25;
    static constexpr double SPLIT_KILL_BONUS = 1.5;
    static constexpr float SPLIT_RADIUS = 5.0f, SPLIT_KILL_RADIUS = 7.0f;  // m
    static constexpr int SPLIT_COUNT = 2;
    static constexpr float BOW_FACING_DOT = 0.5f;        // within 60° of the hero's forward
    static constexpr float STRING_PULL = 0.6f, STRING_REST_X = -0.1f, NOCK_SHIFT = 0.25f, NOCK_SIDE = 0.1f;
    static constexpr float SHORT_BOW_STRING_PLANE = 0.086f, LONG_BOW_STRING_PLANE = 0.038f;
    static constexpr double STRING_EASE = 0.035;             // s of clip time back to rest
    static constexpr double REHOOK_FROM = 0.7, REHOOK_TO = 0.83;  // s of clip time

    struct PendingShot {
        int weapon = 0;
        eng::ObjectId target = 0;
        double damage = 0.0;
        double range = 0.0;
        bool timed = false;        // no clip: released by the clock
        double timed_clock = 0.0;  // clip time reached, for a timed shot
        double timed_speed = 1.0;  // clip seconds per second
    };

    void begin_attack(Player& hero, eng::WorldNode* target) override;
    void cancel(Player& hero) override;
    void tick(Player& hero, double dt) override;
    void frame(Player& hero, double dt) override;
    eng::WorldNode* held_target(const Player& hero) const override;
    bool sees(const Player& hero, const eng::WorldNode& enemy) const override;

    // The arrow's release: takes the shot out, snaps to a live target and shoots.
    void release(Player& hero);
    // Fires the primary arrow and the extras; nothing without a free arrow.
    void shoot_arrow(Player& hero, eng::WorldNode* enemy, double damage, double range);
    // Arrow hit callbacks.
    void spawn_split_arrows(Player& hero, glm::vec3 hit_position, eng::Node* primary_target, double primary_damage);
    void explode_arrow(Player& hero, glm::vec3 hit_position, eng::Node* primary_target, double primary_damage);
    // Clip time of the draw now; none while no shot is drawn.
    std::optional<double> draw_time(const Player& hero) const;

    const std::optional<PendingShot>& pending() const { return pending_; }
    glm::vec3 arrow_origin{0.0f};
    glm::vec3 arrow_direction{0.0f, 0.0f, 1.0f};
    double aim_hold_left = 0.0;
    eng::ObjectId aim_hold_target = 0;
    // The arrows of the last shot, primary first, and the shots released so far (tests, the log).
    std::vector<VarnholdProjectile*> last_volley;
    int released_shots = 0;
    // What the bow can shoot at over the terrain (the default limit).
    mutable VarnholdLineOfFire::Sight bow_sight;

private:
    void configure(Player& hero, VarnholdProjectile& arrow, bool primary);
    void update_nock(Player& hero, std::optional<double> t);
    // The grip, the drawing hand's hook and the string of the bow models (blend shapes).
    void update_hand_pose(Player& hero, std::optional<double> t, glm::vec3 hook, bool hook_known);
    void collect_meshes(Player& hero);
    std::vector<eng::WorldNode*> nearby_targets(const Player& hero, eng::WorldNode* primary, double range, int count) const;

    std::optional<PendingShot> pending_;
    bool meshes_collected_ = false;
    std::vector<eng::ObjectId> hand_meshes_, bow_meshes_, bow_grips_, sword_grips_;
};

}  // namespace varnhold
