/*
 * Builds the hero's clip set and then answers play requests from it. The order inside install()
 * matters: the player and skeleton ids are stored first, because the steps after it find both only
 * through the accessors, and the loop flags are set once the new clips are in place. play() drives
 * the main player, while play_moving_attack() drives a second one a layer above. When a one-shot
 * clip ends on the main player, a handler returns a living hero to idle.
 */
#include "game/hero/hero_animation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/clip_library.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/model_loader.h"
#include "engine/animation/skeleton.h"
#include "game/hero/player.h"

namespace varnhold {

namespace {

constexpr float DEG = 0.0174532925f;

struct BreathTurn {
    std::string_view bone;
    float degrees;
    glm::vec3 axis;
};
// The calm idle: the chest rises, the head dips, the arms sway out a little.
constexpr std::array<BreathTurn, 4> BREATH_TURNS = {{
    {"Spine2", 3.0f, {1, 0, 0}},
    {"Head", -1.5f, {1, 0, 0}},
    {"LeftArm", 3.5f, {0, 0, -1}},
    {"RightArm", -3.5f, {0, 0, -1}},
}};
// Names cleared from the copied set before new clips go in. Idle and the attacks are put back when
// their sources exist, but hurt and death are not, so play() finds no such clip in this set and
// leaves the running one alone.
constexpr std::array<std::string_view, 6> DROPPED_MODEL_CLIPS = {"idle", "attack_bow", "attack_sword",
                                                                 "attack_sword_sweep", "hurt", "death"};
constexpr std::array<std::string_view, 4> SHARED_COPIES = {"attack_bow", "attack_sword", "attack_sword_sweep",
                                                           "idle_bow"};
constexpr std::array<std::string_view, 3> UPPER_BODY_ATTACKS = {"attack_bow", "attack_sword", "attack_sword_sweep"};

// Id 0, a freed object and an object of another type all come back as null, so callers need a
// single check.
template <class T>
T* from_id(eng::ObjectId id) {
    return id ? dynamic_cast<T*>(eng::object_from_id(id)) : nullptr;
}

template <class List>
bool listed(const List& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Copying lets install() set the loop flag without touching the clip held by the shared library.
eng::ClipRef shared_copy(const eng::ClipLibrary* shared, std::string_view name) {
    if (!shared) return nullptr;
    eng::ClipRef clip = shared->get(name);
    return clip ? clip->copy() : nullptr;
}

}  // namespace

eng::ClipPlayer* HeroAnimation::main_player() const { return from_id<eng::ClipPlayer>(main_id_); }
eng::ClipPlayer* HeroAnimation::moving_attack_player() const { return from_id<eng::ClipPlayer>(moving_id_); }
eng::Skeleton* HeroAnimation::skeleton() const { return from_id<eng::Skeleton>(skeleton_id_); }

void HeroAnimation::install(Player& hero) {
    eng::Node* model = hero.find_path("Visual/Model");
    if (!model) return;
    auto* player = model->find_descendant_of<eng::ClipPlayer>();
    if (!player) {
        player = model->make_child<eng::ClipPlayer>("ClipPlayer");
        player->set_root_path("..");
    }
    main_id_ = player->id();
    if (auto* sk = model->find_descendant_of<eng::Skeleton>()) skeleton_id_ = sk->id();
    eng::ClipLibraryRef shared = eng::ModelLoader::load_clip_library(SHARED_LIBRARY);
    install_clip_set(shared.get());
    make_moving_attack_player(shared.get());
    for (std::string_view name : LOOPING)
        if (eng::ClipRef clip = player->clip(name)) clip->set_repeat(eng::Repeat::Loop);
    // The handler captures the id and looks the hero up when a clip ends. After attack_sword, for
    // example, standing_attack is cleared and idle is requested.
    eng::ObjectId hero_id = hero.id();
    player->finished.connect_to(&hero, [hero_id](const std::string& name) {
        auto* h = from_id<Player>(hero_id);
        if (!h || h->is_dead || listed(LOOPING, name)) return;
        h->standing_attack = false;
        h->play_animation("idle");
    });
}

void HeroAnimation::install_clip_set(const eng::ClipLibrary* shared) {
    eng::ClipPlayer* player = main_player();
    // The model's clips may be shared with other instances: edit a copy of the set.
    auto set = std::make_shared<eng::ClipLibrary>();
    if (eng::ClipLibraryRef own = player->library("")) {
        for (const auto& [name, clip] : own->clips()) set->add(name, clip->copy());
    }
    // The merge needs both shared clips. If the library lacks either one, the model's own
    // run_sword stays in the set.
    if (eng::ClipRef run = shared_copy(shared, "run")) {
        set->add("run", run);
        if (eng::ClipRef sword = shared ? shared->get("run_sword") : nullptr) {
            set->remove("run_sword");
            set->add("run_sword", merge_sword_run(*run, *sword));
        }
    }
    // Must come before the idle is built and the shared attacks are added, or it would take the
    // fresh clips out again.
    for (std::string_view name : DROPPED_MODEL_CLIPS) set->remove(name);
    // With no skeleton the set has no idle, a case play() handles by stopping the player.
    if (eng::Skeleton* sk = skeleton()) {
        sk->reset_all_to_rest();
        const std::string path = player->track_path(sk);
        set->add("idle", build_breathing_idle(*sk, path));
    }
    for (std::string_view name : SHARED_COPIES)
        if (eng::ClipRef clip = shared_copy(shared, name)) set->add(std::string(name), clip);
    player->add_library("", set);
}

void HeroAnimation::make_moving_attack_player(const eng::ClipLibrary* shared) {
    eng::ClipPlayer* main = main_player();
    if (!main || !main->parent()) return;
    auto* moving = main->parent()->make_child<eng::ClipPlayer>(MOVING_ATTACK_PLAYER);
    moving->set_root_path(main->root_path());
    // One layer up, so the attack's upper-body tracks sit over the clip the main player keeps
    // running.
    moving->set_layer(main->layer() + 1);
    for (std::string_view name : UPPER_BODY_ATTACKS) {
        eng::ClipRef clip = shared ? shared->get(name) : nullptr;
        if (clip) moving->add_clip(std::string(name), upper_body_copy(*clip));
    }
    moving_id_ = moving->id();
}

eng::ClipRef HeroAnimation::merge_sword_run(const eng::Clip& run, const eng::Clip& run_sword) {
    eng::ClipRef out = run.copy();
    for (const eng::ClipTrack& track : run_sword.tracks()) {
        if (track.kind != eng::TrackKind::Rotation || !listed(SWORD_ARM, track.target_name())) continue;
        // The old track goes first, so the bone does not end up with two rotation tracks.
        // RightForeArm is swapped this way, while a Hips track is passed over.
        out->erase_track(out->track_index(track.path, eng::TrackKind::Rotation));
        out->append_track_copy(track);
    }
    return out;
}

eng::ClipRef HeroAnimation::build_breathing_idle(const eng::Skeleton& skeleton, std::string_view skeleton_path) {
    auto clip = std::make_shared<eng::Clip>(BREATH_LENGTH, eng::Repeat::Loop);
    // Each bone gets all three tracks, even one missing from BREATH_TURNS, whose zero angle holds
    // the rest pose. The idle then does not depend on the pose an earlier clip left.
    for (int bone = 0; bone < skeleton.bone_count(); ++bone) {
        const std::string& name = skeleton.bone_name(bone);
        const eng::BonePose& rest = skeleton.rest_pose(bone);
        const std::string path = std::string(skeleton_path) + ":" + name;
        float degrees = 0.0f;
        glm::vec3 axis{1, 0, 0};
        for (const BreathTurn& t : BREATH_TURNS)
            if (t.bone == name) degrees = t.degrees, axis = t.axis;
        const int rot = clip->append_track(eng::TrackKind::Rotation, path, eng::Interpolation::Cubic);
        clip->set_rotation_key(rot, 0.0f, rest.rotation);
        // The peak at 1 s is half of BREATH_LENGTH, so the two must change together. Spine2 turns
        // 3 * 0.01745 = 0.052 rad here and is back at rest at 2 s, which lets the loop restart
        // without a jump.
        clip->set_rotation_key(rot, 1.0f, rest.rotation * glm::angleAxis(degrees * DEG, axis));
        clip->set_rotation_key(rot, BREATH_LENGTH, rest.rotation);
        const int pos = clip->append_track(eng::TrackKind::Position, path);
        clip->set_position_key(pos, 0.0f, rest.position);
        clip->set_position_key(pos, BREATH_LENGTH, rest.position);
        const int scale = clip->append_track(eng::TrackKind::Scale, path);
        clip->set_scale_key(scale, 0.0f, rest.scale);
        clip->set_scale_key(scale, BREATH_LENGTH, rest.scale);
    }
    return clip;
}

eng::ClipRef HeroAnimation::upper_body_copy(const eng::Clip& clip) {
    eng::ClipRef out = clip.copy();
    // Runs from the last track down because an erase shifts the later ones: removing track 5 moves
    // track 6 into its place, and that one has been checked already.
    for (int i = static_cast<int>(out->track_count()) - 1; i >= 0; --i)
        if (listed(LOWER_BODY, out->track(static_cast<size_t>(i)).target_name())) out->erase_track(i);
    return out;
}

void HeroAnimation::play(const Player& hero, std::string_view name, double blend) {
    eng::ClipPlayer* player = main_player();
    if (!player) return;
    std::string clip(name);
    // A variant is used only if the player has it. With a bow in hand, run keeps its own name.
    if (clip == "idle" && hero.holds_bow() && player->has_clip("idle_bow")) clip = "idle_bow";
    if (clip == "run" && !hero.holds_bow() && player->has_clip("run_sword")) clip = "run_sword";
    if (clip == "idle" && !player->has_clip("idle")) {
        player->stop();
        if (eng::Skeleton* sk = skeleton()) sk->reset_all_to_rest();
        return;
    }
    if (!player->has_clip(clip)) return;
    // Lets callers repeat a request without restarting the clip; one that has finished does start
    // again.
    if (player->current_clip() == clip && player->is_playing()) return;
    player->play(clip, blend);
}

void HeroAnimation::play_moving_attack(std::string_view name, double speed) {
    eng::ClipPlayer* moving = moving_attack_player();
    if (!moving || !moving->has_clip(name)) return;
    moving->stop();
    moving->play(std::string(name), MOVING_ATTACK_BLEND, speed);
}

}  // namespace varnhold
