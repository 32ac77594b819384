#pragma once
// What a weapon kind does with the hero: the bow's shot and the saber's strike plug in here, so
// the hero's control loop, damage and loadout need not know how a shot or a strike works.
#include <memory>

namespace eng {
class WorldNode;
}

namespace varnhold {

class Player;

enum class WeaponKind { Bow, Blade };

class HeroWeapon {
public:
    virtual ~HeroWeapon() = default;
    // Starts a shot or strike; target may be null (the shot flies ahead, the blade swings at air).
    virtual void begin_attack(Player& hero, eng::WorldNode* target) = 0;
    // Drops whatever is drawn or pending (a weapon change, a flinch, a reset).
    virtual void cancel(Player& hero) = 0;
    // Each physics tick of a live hero, before facing (pending strikes, aim holds).
    virtual void tick(Player& /*hero*/, double /*dt*/) {}
    // Each drawn frame (hand pose, the release of a drawn shot).
    virtual void frame(Player& /*hero*/, double /*dt*/) {}
    // The target the hero keeps facing while it aims; null when none.
    virtual eng::WorldNode* held_target(const Player& /*hero*/) const { return nullptr; }
    // Whether the weapon has a clear line to the enemy (a bow's sight); blades see everything.
    virtual bool sees(const Player& /*hero*/, const eng::WorldNode& /*enemy*/) const { return true; }
};

// What an enemy offers the hero's target search: alive and in play.
class HeroTarget {
public:
    virtual ~HeroTarget() = default;
    virtual bool target_is_dead() const = 0;
    virtual bool target_in_play() const = 0;
};

}  // namespace varnhold
