#pragma once
// The long saber's strike: two slash clips in turn, a lunge that brings a standing hero's blade
// to its sweet spot, and an impact after a fixed time that cuts every enemy in the arc. The
// blade skills widen the arc to several enemies (sweep), make every third strike heavier with a
// stagger (heavy) and open a short damage guard after each swing (guard).
#include <optional>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "game/hero/hero_weapon.h"

namespace varnhold {

class VarnholdSwordEffect;

class HeroBlade : public HeroWeapon {
public:
    static constexpr double IMPACT_SWORD = 0.29, IMPACT_SWEEP = 0.25, IMPACT_OTHER = 0.25;  // s
    static constexpr double SWEET_SWORD = 0.62, SWEET_SWEEP = 0.52, SWEET_OTHER = 0.6;      // m
    static constexpr double LUNGE_MAX = 1.4;   // m
    static constexpr double LUNGE_TIME = 0.2;  // s
    static constexpr double MIN_LUNGE = 0.05;  // m
    static constexpr double DEFAULT_TARGET_RADIUS = 0.42;  // m
    static constexpr double PLAIN_ARC = 90.0;  // degrees
    static constexpr float MAX_HEIGHT_GAP = 1.8f;  // m
    static constexpr double STANDING_BLEND = 0.08;
    static constexpr float GUARD_RADIUS = 1.05f, GUARD_ANGLE = 120.0f;
    static constexpr float HEAVY_SECONDS = 0.42f, SWEEP_SECONDS = 0.3f;

    struct PendingSlash {
        double time = 0.0;  // seconds left until the impact
        int weapon = 0;
        eng::ObjectId target = 0;
        double damage = 0.0;
        double range = 0.0;
        glm::vec3 direction{0.0f, 0.0f, 1.0f};
    };

    void begin_attack(Player& hero, eng::WorldNode* target) override;
    void cancel(Player& hero) override;
    void tick(Player& hero, double dt) override;

    void slash(Player& hero, eng::WorldNode* enemy, double damage, double attack_range, glm::vec3 facing);
    static bool sword_target_in_arc(const Player& hero, const eng::WorldNode* target, double reach, glm::vec3 forward,
                                    double angle);
    void start_sword_lunge(Player& hero, eng::WorldNode* enemy, std::string_view clip);
    void begin_sword_guard(Player& hero);
    std::string_view next_sword_clip(const Player& hero) const;

    const std::optional<PendingSlash>& pending() const { return pending_; }
    // The three ribbons under the hero (made on first need).
    VarnholdSwordEffect* effect(Player& hero, int style) const;
    // Enemies cut by the last impact (tests and the capture).
    int last_hit_count = 0;
    int impacts = 0;  // strikes that reached their impact
    bool last_strike_heavy = false;

private:
    std::optional<PendingSlash> pending_;
};

}  // namespace varnhold
