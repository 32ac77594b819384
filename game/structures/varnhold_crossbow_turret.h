#pragma once
// The basic tower: a crossbow on a turning turret that keeps its nearest visible enemy in range,
// turns toward it at a limited speed and fires a pooled homing bolt once it points closely
// enough.
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

class VarnholdCrossbowBolt;

class VarnholdCrossbowTurret : public VarnholdStructure {
public:
    static constexpr double TARGET_SCAN_INTERVAL = 0.12;  // s

    explicit VarnholdCrossbowTurret(std::string name = "CrossbowTurret");

    double attack_damage = 32.0;
    double attack_interval = 1.1;  // s
    float attack_range = 12.0f;    // m, horizontal
    float turn_speed = 4.0f;       // rad/s
    float fire_angle = 0.18f;      // rad
    float recoil_distance = 0.07f;     // m
    float recoil_return_time = 0.18f;  // s
    float visual_brightness = 0.65f;   // 0..1

    double fire_cooldown = 0.0;
    double target_scan_cooldown = 0.0;
    eng::ObjectId cached_target = 0;

    bool is_attack_structure() const override { return true; }
    glm::vec3 sight_origin() const override;
    bool target_is_valid(eng::WorldNode* enemy);
    glm::vec3 aim_direction() const;
    eng::WorldNode* nearest_enemy();
    void fire(eng::WorldNode* target);
    double support_attack_multiplier() const;
    void play_recoil();
    // Without pivot or muzzle the tower never turns or fires.
    bool armed() const { return pivot_ && muzzle_; }
    eng::WorldNode* pivot() const { return pivot_; }

protected:
    void on_ready() override;
    void on_frame(double dt) override;
    void snapshot_stats(std::map<std::string, double>& out) const override;
    void scale_stats(const std::map<std::string, double>& base, int level) override;

private:
    void darken_model();
    eng::WorldNode* pivot_ = nullptr;
    eng::WorldNode* muzzle_ = nullptr;
    eng::WorldNode* turret_mesh_ = nullptr;
    glm::vec3 rest_position_{0.0f};
    glm::vec3 recoil_direction_{0.0f};
    double recoil_time_ = -1.0;  // s since the last shot's kick; below 0: at rest
};

// The stats of an attack kind: damage by 1.17 a level, interval ×0.87 from tier 1.
void snapshot_attack_stats(std::map<std::string, double>& out, double damage, double interval);
void scale_attack_stats(const std::map<std::string, double>& base, int level, double& damage, double& interval);
// The support buildings' attack multiplier × the horde tower factor, read at every shot.
double tower_support_multiplier(const eng::NodeTree* tree);

}  // namespace varnhold
