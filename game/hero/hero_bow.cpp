/*
 * Takes a bow shot from the draw to what its arrow does on a hit. begin_attack() stores a pending
 * shot and starts the draw; frame() follows the draw's clock, poses hand, string and nocked arrow,
 * and calls release() at the release time. The arrow leaves from arrow_origin along
 * arrow_direction, which update_nock() refreshes during the draw, so the pose must be updated
 * before the release. Arrows in flight come back through callbacks that split or explode them.
 * After a shot at an enemy, the aim is held on it for a while.
 */
#include "game/hero/hero_bow.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/animation/clip.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/skeleton.h"
#include "engine/render/mesh_node.h"
#include "engine/scene/tree.h"
#include "game/campaign/varnhold_stage_rules.h"
#include "game/hero/hero_animation.h"
#include "game/hero/hero_motion.h"
#include "game/hero/hero_targets.h"
#include "game/hero/player.h"
#include "game/services/audio_director.h"
#include "game/structures/enemy_target.h"
#include "game/structures/varnhold_arrow_pool.h"
#include "game/structures/varnhold_hit_effect.h"
#include "game/structures/varnhold_projectile.h"

namespace varnhold {

namespace {

constexpr const char* BOW_CLIP = "attack_bow";
constexpr const char* NOCKED_ARROW = "NockedArrow";
constexpr glm::vec3 HOOK_POINT{4.0f, 10.5f, 4.0f};  // in the space of bone RightHand
constexpr glm::vec3 SHORT_BOW_GRIP{0.0174f, 0.0644f, -0.0004f};
constexpr glm::vec3 LONG_BOW_GRIP{0.06f, 0.04f, 0.0f};
constexpr float GRIP_RAISE = 0.06f;
// The low values belong to the first rank of multi_arrow, which adds one arrow, and the high ones
// to later ranks, which add two. With 50 damage that is one extra of 39, or two of 36 each.
constexpr double EXTRA_SPREAD_LOW = 12.0, EXTRA_SPREAD_HIGH = 16.0;  // degrees
constexpr double EXTRA_DAMAGE_LOW = 0.78, EXTRA_DAMAGE_HIGH = 0.72;
constexpr int MAX_EXTRA_ARROWS = 2;
constexpr float MIN_SNAP_SQ = 0.0001f;
// Keeps the playback speed finite when the attack timer is zero.
constexpr double MIN_COOLDOWN = 1e-3;
// Frame times come in whole microseconds, so a clip lands a hair short of an exact key time.
constexpr double CLIP_TIME_SLACK = 1e-4;

// Eases from 0 at a to 1 at b and stays flat outside; a and b must differ. A quarter of the way
// gives 0.0625 * 2.5 = 0.156, halfway gives 0.5.
double smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

AudioDirector* audio_of(const eng::Node& n) {
    return n.tree() ? n.tree()->root()->find_child_of<AudioDirector>(AudioDirector::NODE_NAME) : nullptr;
}

// A positive angle turns +z toward +x, the same sense as the hero's yaw: (0, 0, 1) turned by 90
// degrees becomes (1, 0, 0). Height is kept.
glm::vec3 turned_about_up(glm::vec3 v, float radians) {
    const float c = std::cos(radians), s = std::sin(radians);
    return {c * v.x + s * v.z, v.y, -s * v.x + c * v.z};
}

glm::vec3 toward(glm::vec3 from, const eng::WorldNode& enemy) {
    const glm::vec3 to = enemy.global_position() + glm::vec3(0.0f, HeroBow::AIM_HEIGHT, 0.0f) - from;
    // When both points coincide there is no direction to normalize, so +z stands in for it.
    return glm::dot(to, to) > 1e-12f ? glm::normalize(to) : glm::vec3(0.0f, 0.0f, 1.0f);
}

// Asks only that the node is still in the tree. A dead enemy passes, which is why release() tests
// for life separately.
eng::WorldNode* existing_node(eng::ObjectId id) {
    auto* n = dynamic_cast<eng::WorldNode*>(id ? eng::object_from_id(id) : nullptr);
    return n && n->is_inside_tree() ? n : nullptr;
}

// A callback that finds the hero and the bow again, so a freed hero is skipped.
VarnholdProjectile::HitCallback bow_callback(Player& hero, void (HeroBow::*method)(Player&, glm::vec3, eng::Node*, double)) {
    const eng::ObjectId id = hero.id();
    return [id, method](glm::vec3 at, eng::Node* body, double damage) {
        auto* owner = dynamic_cast<Player*>(eng::object_from_id(id));
        // The bow is fetched through its owner at the moment of the hit, so the arrow holds no
        // pointer to either.
        auto* bow = owner ? dynamic_cast<HeroBow*>(owner->weapon_kind(WeaponKind::Bow)) : nullptr;
        if (bow) (bow->*method)(*owner, at, body, damage);
    };
}

}  // namespace

// ---- Draw ------------------------------------------------------------------------------------

void HeroBow::begin_attack(Player& hero, eng::WorldNode* target) {
    // The bow uses the upper-body player whether the hero stands or moves, so no standing attack
    // is marked.
    hero.standing_attack = false;
    // The whole clip is fitted into one cooldown: a 1.2 s clip with a 0.8 s cooldown plays at
    // speed 1.5. attack_timer must therefore hold the new cooldown before this is called.
    const double cooldown = std::max(hero.attack_timer, MIN_COOLDOWN);
    PendingShot shot;
    shot.weapon = hero.weapon_index;
    shot.target = target ? target->id() : 0;
    shot.damage = hero.base_attack + hero.weapon().damage;
    shot.range = hero.weapon().range;
    eng::ClipPlayer* moving = hero.animation()->moving_attack_player();
    if (eng::ClipRef clip = moving ? moving->clip(BOW_CLIP) : nullptr)
        hero.play_moving_attack(BOW_CLIP, static_cast<double>(clip->length()) / cooldown);
    // Decided by what is really playing after the request, not by whether a clip was found. A
    // request that did not take effect falls back to the clock as well.
    shot.timed = !(moving && moving->is_playing() && moving->current_clip() == BOW_CLIP);
    // Without the clip the draw keeps the clip's timeline by the clock.
    shot.timed_speed = FALLBACK_CLIP_LENGTH / cooldown;
    pending_ = shot;
}

void HeroBow::cancel(Player& hero) {
    pending_.reset();
    aim_hold_left = 0.0;
    // No draw time means no draw: the arrow is hidden and the string goes back to rest.
    update_nock(hero, std::nullopt);
    eng::ClipPlayer* moving = hero.animation()->moving_attack_player();
    // The same player also runs the saber attacks, so it is stopped only while the bow clip is on
    // it.
    if (moving && moving->current_clip() == BOW_CLIP) moving->stop();
}

// Gives seconds on the clip's timeline, not real seconds, or nothing when there is no draw. The
// clip plays on after the release, so a time still comes back and the hand can return to the
// string. A timed shot loses its clock as soon as pending_ is cleared.
std::optional<double> HeroBow::draw_time(const Player& hero) const {
    if (!hero.holds_bow()) return std::nullopt;
    if (pending_ && pending_->timed) return pending_->timed_clock;
    eng::ClipPlayer* moving = hero.animation()->moving_attack_player();
    if (moving && moving->is_playing() && moving->current_clip() == BOW_CLIP) return moving->position();
    return std::nullopt;
}

void HeroBow::tick(Player& /*hero*/, double dt) { aim_hold_left = std::max(0.0, aim_hold_left - dt); }

// Null once the hold has run out or the enemy is no longer live, even though aim_hold_target keeps
// the id.
eng::WorldNode* HeroBow::held_target(const Player& /*hero*/) const {
    return aim_hold_left > 0.0 ? hero_live_node(aim_hold_target) : nullptr;
}

bool HeroBow::sees(const Player& hero, const eng::WorldNode& enemy) const {
    const glm::vec3 eye = hero.global_position() + glm::vec3(0.0f, SIGHT_HEIGHT, 0.0f);
    // The target it holds aim on stays locked whether or not the hold still runs.
    return bow_sight.can_see(hero.tree(), eye, enemy, AIM_HEIGHT, enemy.id() == aim_hold_target);
}

void HeroBow::frame(Player& hero, double dt) {
    // The clock runs at the speed the clip would have had, so NOCK_TIME and RELEASE_TIME apply to
    // both kinds of shot.
    if (pending_ && pending_->timed) pending_->timed_clock += dt * pending_->timed_speed;
    const std::optional<double> t = draw_time(hero);
    update_nock(hero, t);
    if (!pending_) return;
    // A missing time here means the draw was broken off, for instance by another clip on the same
    // player, and the shot is dropped without an arrow.
    if (hero.is_dead || hero.weapon_index != pending_->weapon || !t) {
        cancel(hero);
        return;
    }
    // A time 0.00005 s short of the release fires in this frame; one 0.0002 s short waits for the
    // next.
    if (*t + CLIP_TIME_SLACK < RELEASE_TIME) return;
    release(hero);
}

// Where the arrow sits on the string: from the drawing hand's hook toward the bow's grip.
void HeroBow::update_nock(Player& hero, std::optional<double> t) {
    // The visual is made on the first call and then found by name, so the hero carries one nocked
    // arrow.
    auto* nocked = hero.find_child_of<eng::MeshNode>(NOCKED_ARROW);
    if (!nocked) {
        nocked = static_cast<eng::MeshNode*>(hero.add_child(VarnholdProjectile::create_visual()));
        nocked->set_name(NOCKED_ARROW);
        // It is placed in world space below, so it must not also follow the hero's transform.
        nocked->set_top_level(true);
        nocked->set_visible(false);
    }
    const bool drawing = t.has_value();
    nocked->set_visible(drawing && *t >= NOCK_TIME && *t < RELEASE_TIME);
    eng::Skeleton* rig = hero.animation()->skeleton();
    const int hook_bone = rig ? rig->bone_index("RightHand") : -1;
    const glm::vec3 hook_point =
        hook_bone >= 0 ? (rig->global_transform() * rig->pose_in_skeleton(hook_bone)).apply(HOOK_POINT) : glm::vec3(0.0f);
    // Runs before the return below, because the hand and string must also be put back when there
    // is no draw.
    update_hand_pose(hero, t, hook_point, hook_bone >= 0);
    if (!drawing) return;
    const glm::vec3 forward = hero.facing();
    // Without the rig's hand the arrow leaves from chest height ahead of the hero.
    glm::vec3 hook = hero.global_position() + glm::vec3(0.0f, SIGHT_HEIGHT, 0.0f) + forward * 0.2f;
    // One unit ahead of the hook, so the fallback arrow points along the hero's facing.
    glm::vec3 grip = hook + forward;
    auto* bow = dynamic_cast<eng::WorldNode*>(hero.find_descendant(hero.weapon().node));
    if (hook_bone >= 0 && bow) {
        hook = hook_point;
        grip = bow->to_global(hero.weapon_index == 0 ? SHORT_BOW_GRIP : LONG_BOW_GRIP) + glm::vec3(0.0f, GRIP_RAISE, 0.0f);
    }
    const glm::vec3 span = grip - hook;
    // If hook and grip nearly meet, the last good direction is kept, since a span that short
    // cannot be normalized reliably.
    if (glm::dot(span, span) > 1e-8f) arrow_direction = glm::normalize(span);
    arrow_origin = hook + arrow_direction * VarnholdProjectile::NOCK_OFFSET;
    eng::Transform3 placed;
    placed.origin = arrow_origin;
    nocked->set_global_transform(placed);
    nocked->look_at(arrow_origin + arrow_direction);
    nocked->set_scale(VarnholdProjectile::PLAIN_SCALE);
}

void HeroBow::collect_meshes(Player& hero) {
    // Set whether or not a mesh is found, so the search runs once. Meshes added under the model or
    // bows later are not picked up.
    meshes_collected_ = true;
    std::vector<eng::MeshNode*> meshes;
    if (auto* model = hero.find_path("Visual/Model")) {
        model->collect_descendants_of(meshes);
        for (eng::MeshNode* m : meshes) {
            if (m->name() == "BowGrip") bow_grips_.push_back(m->id());
            if (m->name() == "SwordGrip") sword_grips_.push_back(m->id());
            // Setting the weight doubles as a test: only meshes that report having the shape are
            // remembered.
            if (m->set_blend_shape_weight("grip_bow", 0.0f)) hand_meshes_.push_back(m->id());
        }
    }
    // The first two weapon slots are the bows: 0 the short one, 1 the long one.
    for (int w = 0; w < 2; ++w) {
        auto* bow = hero.find_descendant(Player::WEAPONS[static_cast<size_t>(w)].node);
        if (!bow) continue;
        meshes.clear();
        bow->collect_descendants_of(meshes);
        // The weapon node may itself be the mesh, so it is added to its own descendants.
        if (auto* self = dynamic_cast<eng::MeshNode*>(bow)) meshes.push_back(self);
        for (eng::MeshNode* m : meshes) {
            if (!m->set_blend_shape_weight("draw_string", 0.0f)) continue;
            // The plane is stored on the mesh because bow_meshes_ mixes both bows, and
            // update_hand_pose() could not tell them apart by id.
            m->set_meta("archery_string_plane", eng::Value(static_cast<double>(w == 0 ? SHORT_BOW_STRING_PLANE : LONG_BOW_STRING_PLANE)));
            bow_meshes_.push_back(m->id());
        }
    }
}

void HeroBow::update_hand_pose(Player& hero, std::optional<double> t, glm::vec3 hook, bool hook_known) {
    if (!meshes_collected_) collect_meshes(hero);
    const bool bow = hero.holds_bow();
    for (eng::ObjectId id : bow_grips_)
        if (auto* m = dynamic_cast<eng::MeshNode*>(eng::object_from_id(id))) m->set_visible(bow);
    for (eng::ObjectId id : sword_grips_)
        if (auto* m = dynamic_cast<eng::MeshNode*>(eng::object_from_id(id))) m->set_visible(!bow);
    const bool drawing = bow && t.has_value();
    const double clip = drawing ? *t : 0.0;
    // Stays 1 until the release and eases to 0 over STRING_EASE. It scales the string weights
    // below, so the string swings back instead of jumping.
    const double release = drawing ? 1.0 - smoothstep(RELEASE_TIME, RELEASE_TIME + STRING_EASE, clip) : 1.0;
    // During a draw the fingers hold the string, let go with the release and close again between
    // REHOOK_FROM and REHOOK_TO. A bow at rest keeps them hooked, and a sword does not use the
    // shape.
    const double hooked = drawing ? release + smoothstep(REHOOK_FROM, REHOOK_TO, clip) : (bow ? 1.0 : 0.0);
    for (eng::ObjectId id : hand_meshes_) {
        auto* m = dynamic_cast<eng::MeshNode*>(eng::object_from_id(id));
        if (!m) continue;
        m->set_blend_shape_weight("grip_bow", bow ? 1.0f : 0.0f);
        m->set_blend_shape_weight("grip_sword", bow ? 0.0f : 1.0f);
        m->set_blend_shape_weight("hook_string", static_cast<float>(hooked));
    }
    // Without the hand bone the hook point is a mere zero vector, so the string weights are left
    // as they are.
    if (!hook_known) return;
    const bool attached = drawing && clip >= NOCK_TIME;
    const float r = static_cast<float>(release);
    for (eng::ObjectId id : bow_meshes_) {
        auto* m = dynamic_cast<eng::MeshNode*>(eng::object_from_id(id));
        if (!m) continue;
        // The weights are measured along the bow mesh's own axes, so the hook is first moved into
        // its space.
        const glm::vec3 p = m->to_local(hook);
        const float plane = m->has_meta("archery_string_plane")
                                ? static_cast<float>(m->get_meta("archery_string_plane").as_float())
                                : LONG_BOW_STRING_PLANE;
        // The hook's distance behind the resting string, as a share of the full pull. Half a
        // STRING_PULL gives 0.5, and with the release half eased 0.25. Before NOCK_TIME the string
        // stays at rest.
        m->set_blend_shape_weight("draw_string", attached ? std::clamp((STRING_REST_X - p.x) / STRING_PULL, 0.0f, 1.0f) * r : 0.0f);
        m->set_blend_shape_weight("nock_height", attached ? std::clamp(p.z / NOCK_SHIFT, -1.0f, 1.0f) * r : 0.0f);
        m->set_blend_shape_weight("nock_side", attached ? std::clamp((p.y - plane) / NOCK_SIDE, -1.0f, 1.0f) * r : 0.0f);
    }
}

// ---- Release ---------------------------------------------------------------------------------

void HeroBow::release(Player& hero) {
    const PendingShot shot = *pending_;
    // Cleared before the arrow is launched, so this shot cannot be released a second time.
    pending_.reset();
    ++released_shots;
    // Hides the nocked arrow but leaves arrow_origin and arrow_direction as the last draw frame
    // set them, since that path returns before they are worked out again.
    update_nock(hero, std::nullopt);
    eng::WorldNode* enemy = existing_node(shot.target);
    if (enemy && hero_target_alive(enemy)) {
        glm::vec3 offset = enemy->global_position() - hero.global_position();
        offset.y = 0.0f;
        // An enemy within 1 cm on the ground gives no usable heading, so the hero keeps its yaw.
        if (glm::dot(offset, offset) > MIN_SNAP_SQ) {
            const float before = hero.yaw;
            hero.face_yaw(yaw_toward(offset));
            // The arrow leaves the turned bow: its origin and direction turn with the hero.
            const float turn = hero.yaw - before;
            const glm::vec3 centre = hero.global_position();
            // Turned about the hero's position. With a turn from yaw 0 to 90 degrees, an arrow 0.5
            // m ahead on +z ends 0.5 m out on +x.
            arrow_origin = centre + turned_about_up(arrow_origin - centre, turn);
            arrow_direction = turned_about_up(arrow_direction, turn);
        }
    }
    // Called with or without an enemy; with none the arrow flies along the bow.
    shoot_arrow(hero, enemy, shot.damage, shot.range);
    if (enemy) {
        aim_hold_target = enemy->id();
        aim_hold_left = AIM_HOLD;
    }
}

void HeroBow::shoot_arrow(Player& hero, eng::WorldNode* enemy, double damage, double range) {
    // Emptied before the supply is asked, so a volley that gets no arrow reads as empty.
    last_volley.clear();
    VarnholdProjectile* arrow = supply_arrow(hero);
    if (!arrow) return;
    const glm::vec3 origin = arrow_origin;
    const glm::vec3 forward = hero.facing();
    // The drawn direction counts only while it roughly agrees with the facing; otherwise the arrow
    // goes straight ahead.
    glm::vec3 direction = glm::dot(arrow_direction, forward) > BOW_FACING_DOT ? arrow_direction : forward;
    eng::WorldNode* homing = nullptr;
    // A target that has moved out of range is neither aimed at nor homed on.
    if (enemy && glm::distance(enemy->global_position(), hero.global_position()) <= range) {
        direction = toward(origin, *enemy);
        homing = enemy;
    }
    arrow->launch(origin, direction, damage, homing);
    if (AudioDirector* audio = audio_of(hero)) audio->play_sfx("hero_bow_release", &hero);
    configure(hero, *arrow, true);
    last_volley.push_back(arrow);

    const int64_t multi = hero.growth_count("multi_arrow");
    if (multi <= 0) return;
    const int extras = static_cast<int>(std::min<int64_t>(multi, MAX_EXTRA_ARROWS));
    const double spread = glm::radians(multi == 1 ? EXTRA_SPREAD_LOW : EXTRA_SPREAD_HIGH);
    const double extra_damage = damage * (multi == 1 ? EXTRA_DAMAGE_LOW : EXTRA_DAMAGE_HIGH);
    const std::vector<eng::WorldNode*> others = nearby_targets(hero, enemy, range, extras);
    for (int k = 0; k < extras; ++k) {
        VarnholdProjectile* extra = supply_arrow(hero);
        if (!extra) continue;
        // Extras take the nearest other enemies first, then double up on the main target. With
        // nobody to aim at they fan out: one arrow goes to -12 degrees, two go to -16 and +16.
        eng::WorldNode* aim = k < static_cast<int>(others.size()) ? others[static_cast<size_t>(k)] : homing;
        const glm::vec3 heading =
            aim ? toward(origin, *aim) : turned_about_up(direction, static_cast<float>(spread * (k == 0 ? -1.0 : 1.0)));
        extra->launch(origin, heading, extra_damage, aim);
        configure(hero, *extra, false);
        last_volley.push_back(extra);
    }
}

std::vector<eng::WorldNode*> HeroBow::nearby_targets(const Player& hero, eng::WorldNode* primary, double range,
                                                     int count) const {
    std::vector<std::pair<float, eng::WorldNode*>> found;
    if (!hero.tree()) return {};
    const glm::vec3 here = hero.global_position();
    for (eng::Node* n : hero.tree()->group_members(Player::ENEMY_GROUP)) {
        // The cast below is unchecked, so group members that pass this test must be world nodes.
        if (n == primary || !hero_target_live(n)) continue;
        auto* enemy = static_cast<eng::WorldNode*>(n);
        const float d = glm::distance(enemy->global_position(), here);
        if (d <= range && sees(hero, *enemy)) found.emplace_back(d, enemy);
    }
    // Nearest first; enemies at equal distance keep their group order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<eng::WorldNode*> out;
    for (const auto& [d, enemy] : found) {
        if (static_cast<int>(out.size()) >= count) break;
        out.push_back(enemy);
    }
    return out;
}

void HeroBow::configure(Player& hero, VarnholdProjectile& arrow, bool primary) {
    const int64_t multi = hero.growth_count("multi_arrow");
    // Only the main arrow pierces, gains the armor bonus and can split. Extra arrows share just
    // the style and the explosion, and split fragments do not pass through here at all.
    if (primary) {
        arrow.pierce_remaining = VarnholdStageRules::HORDE_ARROW_PIERCE;
        arrow.armor_bonus = rank_value(ARMOR_BONUSES, hero.growth_count("pierce_arrow"));
        if (multi >= SKILL_RANKS) {
            arrow.split_on_hit = true;
            arrow.split_callback = bow_callback(hero, &HeroBow::spawn_split_arrows);
        }
    }
    arrow.visual_style = multi > 0 ? ArrowStyle::Multi : ArrowStyle::Plain;
    if (hero.growth_count("explosive_arrow") > 0) {
        arrow.explode_on_hit = true;
        arrow.explode_callback = bow_callback(hero, &HeroBow::explode_arrow);
    }
    // Comes last so that it sees the style and flags set above.
    arrow.refresh_style();
}

// ---- Hit callbacks ---------------------------------------------------------------------------

void HeroBow::spawn_split_arrows(Player& hero, glm::vec3 hit_position, eng::Node* primary_target, double primary_damage) {
    // Checked again at the hit, because the hero may have died or changed weapon while the arrow
    // was in flight.
    if (hero.growth_count("multi_arrow") < SKILL_RANKS || hero.is_dead || !hero.holds_bow() || !hero.tree()) return;
    // Counts as a kill only while the dead target is still in the tree. A kill widens the search
    // radius and raises the fragments' damage.
    const bool killed = primary_target && primary_target->is_inside_tree() && !hero_target_alive(primary_target);
    const float radius = killed ? SPLIT_KILL_RADIUS : SPLIT_RADIUS;
    std::vector<std::pair<float, eng::WorldNode*>> found;
    for (eng::Node* n : hero.tree()->group_members(Player::ENEMY_GROUP)) {
        if (n == primary_target || !hero_target_live(n)) continue;
        auto* enemy = static_cast<eng::WorldNode*>(n);
        const float d = glm::distance(enemy->global_position(), hit_position);
        if (d <= radius) found.emplace_back(d, enemy);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const double damage = primary_damage * SPLIT_DAMAGE_RATIO * (killed ? SPLIT_KILL_BONUS : 1.0);
    // At most SPLIT_COUNT fragments, one for each of the nearest enemies; with fewer in the
    // radius, fewer fly. Distance is taken from the hit point, with no test of sight.
    for (size_t i = 0; i < found.size() && i < SPLIT_COUNT; ++i) {
        VarnholdProjectile* fragment = supply_arrow(hero);
        if (!fragment) continue;
        fragment->launch(hit_position, toward(hit_position, *found[i].second), damage, found[i].second);
        // It leaves from the enemy it split from and never hits that one.
        fragment->pass_through(primary_target);
        fragment->visual_style = ArrowStyle::Fragment;
        fragment->refresh_style();
    }
}

// Uses the rank at the moment of the hit. Unlike the split it does not ask which weapon is held,
// so an arrow already in flight still explodes after a switch.
void HeroBow::explode_arrow(Player& hero, glm::vec3 hit_position, eng::Node* primary_target, double primary_damage) {
    const int64_t rank = hero.growth_count("explosive_arrow");
    const float radius = static_cast<float>(rank_value(BLAST_RADII, rank));
    const double share = rank_value(BLAST_SHARES, rank);
    eng::NodeTree* tree = hero.tree();
    if (!tree) return;
    eng::Node* host = tree->first_in_group(VarnholdArrowPool::GROUP);
    // With no arrow pool in the tree the effect hangs under the current scene. Either way it is
    // not a child of the hero and does not move with it.
    if (!host) host = tree->current_scene();
    VarnholdHitEffect::spawn(host, hit_position, HitEffectStyle::explosion, radius);
    for (eng::Node* n : tree->group_members(Player::ENEMY_GROUP)) {
        if (n == primary_target || !hero_target_live(n)) continue;
        auto* enemy = static_cast<eng::WorldNode*>(n);
        // A plain inside-or-outside test: each enemy within the radius takes the same share, with
        // no falloff toward the edge.
        if (glm::distance(enemy->global_position(), hit_position) > radius) continue;
        const double amount = primary_damage * share;
        auto* victim = dynamic_cast<Damageable*>(n);
        if (victim && std::isfinite(amount) && amount > 0.0) victim->take_damage(amount);
    }
}

}  // namespace varnhold
