/*
 * Runs a tower's volley loop. Each frame lowers the cooldown, gathers enemies in reach, sorts them
 * and keeps the first few in clear sight; at cooldown 0 each of those is hit, either at once or by
 * a bolt from a socket on the model. The ids kept from one search are handed to the next as locked
 * targets. The sockets and pivots are looked up once at start, and a missing one turns the shot
 * into a direct hit or leaves the aim still.
 */
#include "game/structures/varnhold_static_attack_structure.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/clip_player.h"
#include "engine/scene/tree.h"
#include "game/services/audio_director.h"
#include "game/structures/structure_clips.h"
#include "game/structures/tower_hit.h"
#include "game/structures/varnhold_bolt_pool.h"
#include "game/structures/varnhold_crossbow_bolt.h"
#include "game/structures/varnhold_crossbow_turret.h"

namespace varnhold {

namespace {

// Radians per degree: 43 * DEG is about 0.75.
constexpr float DEG = 0.017453292f;

}  // namespace

VarnholdStaticAttackStructure::VarnholdStaticAttackStructure(std::string name) : VarnholdStructure(std::move(name)) {}

void VarnholdStaticAttackStructure::snapshot_stats(std::map<std::string, double>& out) const {
    VarnholdStructure::snapshot_stats(out);
    snapshot_attack_stats(out, attack_damage, attack_interval);
}

void VarnholdStaticAttackStructure::scale_stats(const std::map<std::string, double>& base, int level) {
    VarnholdStructure::scale_stats(base, level);
    // Scales from the first snapshot, not from the current values, so repeated level changes don't
    // compound.
    scale_attack_stats(base, level, attack_damage, attack_interval);
}

void VarnholdStaticAttackStructure::on_ready() {
    VarnholdStructure::on_ready();
    join_group(TOWER_GROUP);
    setup_model_animation();
    if (attack_visual == "watchtower") {
        // A node that is absent or of another type leaves its pointer null, which the aiming,
        // sight and launch code each check.
        yaw_pivot_ = dynamic_cast<eng::WorldNode*>(find_descendant("Pivot_Yaw"));
        pitch_pivot_ = dynamic_cast<eng::WorldNode*>(find_descendant("Pivot_Pitch"));
        muzzle_ = dynamic_cast<eng::WorldNode*>(find_descendant("Socket_Muzzle"));
    } else if (attack_visual == "gatehouse") {
        for (const char* port : {"Socket_Arrow_E", "Socket_Arrow_W", "Socket_Arrow_N", "Socket_Arrow_S"})
            if (auto* p = dynamic_cast<eng::WorldNode*>(find_descendant(port))) arrow_ports_.push_back(p);
    }
    set_frame_enabled(true);
}

void VarnholdStaticAttackStructure::setup_model_animation() {
    clip_player_ = find_clip_player(*this);
    // The finished signal is connected only once idle has started; without that, no later clip is
    // followed by another.
    if (!clip_player_ || !play_looping_from_random_point(*clip_player_, "idle")) return;
    clip_player_->finished.connect_to(this, [this](const std::string& clip) { on_clip_finished(clip); });
}

void VarnholdStaticAttackStructure::play_attack_animation() {
    if (attack_visual != "watchtower" || !clip_player_ || !clip_player_->has_clip("fire")) return;
    clip_player_->play("fire");
    // Rewinds in case the shot before is still playing its fire clip.
    clip_player_->seek(0.0);
}

void VarnholdStaticAttackStructure::on_clip_finished(const std::string& clip) {
    if (!clip_player_) return;
    // Any clip other than fire leads back to idle, and so does fire when the model has no reload.
    if (clip == "fire" && clip_player_->has_clip("reload")) clip_player_->play("reload");
    else if (clip_player_->has_clip("idle")) clip_player_->play("idle");
}

glm::vec3 VarnholdStaticAttackStructure::sight_origin() const {
    return muzzle_ ? muzzle_->global_position() : VarnholdStructure::sight_origin();
}

double VarnholdStaticAttackStructure::support_attack_multiplier() const { return tower_support_multiplier(tree()); }

std::vector<eng::WorldNode*> VarnholdStaticAttackStructure::find_targets() {
    if (!tree()) return {};
    // One buffer serves every tower on this thread and keeps its capacity between frames, so
    // nothing may hold on to it after this call; the nodes are copied out below.
    static thread_local std::vector<EnemyRef> enemies;
    live_enemies(*tree(), enemies);
    // Reach is tested horizontally, but the sort below uses the 3D distance: an enemy 10 m away
    // and 3 m lower scores 109 and comes after a level one at 10.2 m, which scores 104.04.
    std::erase_if(enemies, [this](const EnemyRef& e) { return !reaches(e.position, attack_range); });
    const glm::vec3 here = global_position();
    auto d2 = [&here](const EnemyRef& e) {
        const glm::vec3 d = e.position - here;
        return glm::dot(d, d);
    };
    std::stable_sort(enemies.begin(), enemies.end(), [&](const EnemyRef& a, const EnemyRef& b) {
        // Distance decides only between two flyers or two walkers, so with the flag set a far
        // flyer still precedes a near walker.
        if (prioritize_flying && a.target->target_is_flying() != b.target->target_is_flying())
            return a.target->target_is_flying();
        return d2(a) < d2(b);
    });
    std::vector<eng::WorldNode*> candidates;
    candidates.reserve(enemies.size());
    for (const EnemyRef& e : enemies) candidates.push_back(e.node);
    return pick_visible(candidates, targets_per_attack);
}

std::vector<eng::WorldNode*> VarnholdStaticAttackStructure::pick_visible(const std::vector<eng::WorldNode*>& candidates,
                                                                         int count) {
    std::vector<eng::WorldNode*> picked;
    for (eng::WorldNode* c : candidates) {
        // Checked before the sight test, so no terrain query is spent once the volley is full.
        if (static_cast<int>(picked.size()) >= count) break;
        const bool locked = std::find(last_targets.begin(), last_targets.end(), c->id()) != last_targets.end();
        if (has_line_of_fire(*c, locked)) picked.push_back(c);
    }
    // Replaced only after the loop, because the lock test above needs the previous picks
    // throughout. An empty result clears the locks.
    last_targets.clear();
    for (auto* p : picked) last_targets.push_back(p->id());
    return picked;
}

void VarnholdStaticAttackStructure::aim_watchtower(eng::WorldNode* target, double dt) {
    if (!yaw_pivot_ || !target) return;
    eng::WorldNode* frame = yaw_pivot_->world_parent();
    glm::vec3 offset = target->global_position() - yaw_pivot_->global_position();
    // The yaw set below is relative to the pivot's parent, so the world offset is first turned
    // into that parent's frame; otherwise a rotated tower would aim off by its own rotation.
    if (frame) offset = glm::inverse(frame->global_transform().basis) * offset;
    const float desired = std::atan2(offset.x, offset.z);
    const float current = yaw_pivot_->rotation().y;
    // Wraps the difference to half a turn either way: from 3.0 to -3.0 rad it gives about 0.28
    // instead of -6.0, so the ballista takes the short way round.
    const float diff = std::remainder(desired - current, 6.2831853f);
    // Covers a share of the remaining angle: at turn_speed 4 and 60 frames a second about 6.7 %.
    // The clamp stops a frame longer than 0.25 s from overshooting.
    yaw_pivot_->set_yaw(current + diff * std::clamp(turn_speed * static_cast<float>(dt), 0.0f, 1.0f));
    if (!pitch_pivot_) return;
    // Aims 0.8 m above the target's origin; the 0.01 floor keeps the horizontal distance above
    // zero for a target straight overhead.
    const float elevation = std::atan2(offset.y + 0.8f, std::max(std::hypot(offset.x, offset.z), 0.01f));
    glm::vec3 r = pitch_pivot_->rotation();
    // An elevation of 30 degrees gives a pitch of 13. The limits mean the pivot moves only for
    // elevations between 28 and 68 degrees and rests at 15 or -25 outside them.
    r.x = std::clamp(43.0f * DEG - elevation, -25.0f * DEG, 15.0f * DEG);
    pitch_pivot_->set_rotation(r);
}

eng::WorldNode* VarnholdStaticAttackStructure::pick_arrow_port(glm::vec3 target_position) const {
    eng::WorldNode* best = nullptr;
    // Below any dot product of two unit vectors, so even a port facing straight away can win. With
    // no ports the result is null.
    float best_score = -2.0f;
    for (eng::WorldNode* port : arrow_ports_) {
        const glm::vec3 out = glm::normalize(-port->global_transform().basis[1]);
        glm::vec3 to = target_position - port->global_position();
        // A target exactly at the port gets a zero direction and a score of 0, where normalizing
        // would give NaN.
        to = glm::dot(to, to) > 1e-12f ? glm::normalize(to) : glm::vec3(0.0f);
        const float score = glm::dot(out, to);
        if (score > best_score) best_score = score, best = port;
    }
    return best;
}

void VarnholdStaticAttackStructure::strike_direct(eng::WorldNode* target, double damage) {
    apply_tower_hit(target, damage, equipment_tier(), target->global_position() + glm::vec3(0.0f, TARGET_AIM_HEIGHT, 0.0f));
}

void VarnholdStaticAttackStructure::launch_bolt(eng::WorldNode* target, double damage) {
    eng::WorldNode* socket = attack_visual == "watchtower" ? muzzle_ : pick_arrow_port(target->global_position());
    // No socket means a direct hit, so an unknown look, which has no ports, still does its damage.
    if (!socket) {
        strike_direct(target, damage);
        return;
    }
    VarnholdCrossbowBolt* bolt = supply_bolt(*this, true);
    if (!bolt) return;
    // Sockets point along their negative local y axis, the same convention pick_arrow_port scores
    // by.
    bolt->launch(socket->global_position(), -socket->global_transform().basis[1], target, damage, equipment_tier(), true);
    if (auto* audio = tree()->root()->find_child_of<AudioDirector>(AudioDirector::NODE_NAME))
        audio->play_sfx("tower_crossbow_fire", this);
}

void VarnholdStaticAttackStructure::on_frame(double dt) {
    if (!active || inert()) return;
    attack_cooldown = std::max(0.0, attack_cooldown - dt);
    // Searched even while the cooldown runs, which keeps the locked targets current and lets the
    // watchtower track between shots.
    const std::vector<eng::WorldNode*> targets = find_targets();
    if (targets.empty()) return;
    if (attack_visual == "watchtower") aim_watchtower(targets.front(), dt);
    if (attack_cooldown > 0.0) return;
    // Read once per volley; each target takes the full amount, not a share.
    const double damage = attack_damage * support_attack_multiplier();
    for (eng::WorldNode* t : targets) {
        if (attack_visual == "direct") strike_direct(t, damage);
        else launch_bolt(t, damage);
    }
    play_attack_animation();
    // Starts only after a volley, so a tower that has idled down to 0 shoots in the first frame an
    // enemy is visible.
    attack_cooldown = attack_interval;
}

}  // namespace varnhold
