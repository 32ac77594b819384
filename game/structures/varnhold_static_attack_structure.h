#pragma once
// A tower that strikes the nearest visible enemies in range, up to `targets_per_attack` a
// volley, in one of three looks: "direct" (the hit lands at once), "watchtower" (a ballista on
// yaw and pitch pivots shooting bolts from its muzzle) and "gatehouse" (bolts from whichever of
// four side ports faces the target best). It may put flyers first.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/structures/varnhold_structure.h"

namespace eng {
class ClipPlayer;
}

namespace varnhold {

class VarnholdStaticAttackStructure : public VarnholdStructure {
public:
    static constexpr const char* TOWER_GROUP = "defense_turret";

    explicit VarnholdStaticAttackStructure(std::string name = "StaticAttackStructure");

    double attack_damage = 20.0;
    double attack_interval = 1.4;  // s
    float attack_range = 14.0f;    // m, horizontal
    int targets_per_attack = 1;
    bool prioritize_flying = false;
    std::string attack_visual = "direct";  // "direct", "watchtower" or "gatehouse"
    float turn_speed = 4.0f;

    double attack_cooldown = 0.0;
    std::vector<eng::ObjectId> last_targets;

    bool is_attack_structure() const override { return true; }
    glm::vec3 sight_origin() const override;
    // Candidates in reach, flyers first when asked, then nearest in 3D; ties keep group order.
    virtual std::vector<eng::WorldNode*> find_targets();
    std::vector<eng::WorldNode*> pick_visible(const std::vector<eng::WorldNode*>& candidates, int count);
    void aim_watchtower(eng::WorldNode* target, double dt);
    void launch_bolt(eng::WorldNode* target, double damage);
    eng::WorldNode* pick_arrow_port(glm::vec3 target_position) const;
    double support_attack_multiplier() const;
    const std::vector<eng::WorldNode*>& arrow_ports() const { return arrow_ports_; }
    eng::WorldNode* yaw_pivot() const { return yaw_pivot_; }
    // The model's clip player (nullptr: no clips are shown).
    eng::ClipPlayer* clip_player() const { return clip_player_; }
    // The watchtower look plays `fire` when its model has it.
    void play_attack_animation();

protected:
    void on_ready() override;
    void on_frame(double dt) override;
    void snapshot_stats(std::map<std::string, double>& out) const override;
    void scale_stats(const std::map<std::string, double>& base, int level) override;

    // A looping `idle` from a random point, and the finished-clip chain fire → reload → idle.
    void setup_model_animation();

private:
    void on_clip_finished(const std::string& clip);
    void strike_direct(eng::WorldNode* target, double damage);
    eng::ClipPlayer* clip_player_ = nullptr;
    eng::WorldNode* yaw_pivot_ = nullptr;
    eng::WorldNode* pitch_pivot_ = nullptr;
    eng::WorldNode* muzzle_ = nullptr;
    std::vector<eng::WorldNode*> arrow_ports_;
};

}  // namespace varnhold
