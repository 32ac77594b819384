// The enemy's model: instanced from its path, the shared clip libraries for humans and wolves,
// the bandit's sword in the right hand, clip stepping thinned by distance to the hero.
#include <cmath>

#include "engine/animation/bone_follower.h"
#include "engine/animation/clip_player.h"
#include "engine/animation/model_loader.h"
#include "engine/animation/skeleton.h"
#include "engine/core/log.h"
#include "engine/render/mesh_node.h"
#include "game/assets/enemy_standins.h"
#include "game/enemies/varnhold_enemy.h"

namespace varnhold {

namespace {
constexpr const char* BANDIT_MODEL = "assets/enemies/biansailiukou_optimized.glb";
constexpr const char* HUMAN_CLIPS = "assets/animations/human_animations";
constexpr const char* WOLF_CLIPS = "assets/animations/wolf_animations";
constexpr float NEAR_HERO = 12.0f;  // metres: clips step every 2nd frame inside, every 3rd beyond
constexpr int ANIMATION_PHASES = 6;
}  // namespace

void VarnholdEnemy::build_model() {
    eng::ModelSource source = eng::ModelSource::Missing;
    std::unique_ptr<eng::WorldNode> model = eng::ModelLoader::instance(model_path, &source);
    if (!model) {
        eng::log_error("无法加载敌人模型：" + model_path);
        return;
    }
    model->set_name("Model");
    if (source == eng::ModelSource::Standin) shape_standin(*model);
    if (visual_) visual_->set_yaw(float(model_yaw_degrees) * float(M_PI) / 180.0f);
    // The packaged wolf lies along its own y axis and is stood up by a quarter turn; its stand-in
    // is built standing, as every stand-in is.
    if (animation_profile == AnimationProfile::wolf && source != eng::ModelSource::Standin)
        model->set_rotation({float(M_PI) * 0.5f, 0.0f, 0.0f});
    eng::WorldNode* root = static_cast<eng::WorldNode*>((visual_ ? static_cast<eng::Node*>(visual_) : this)->add_child(std::move(model)));
    animation_player_ = dynamic_cast<eng::ClipPlayer*>(root);
    if (!animation_player_) animation_player_ = root->find_descendant_of<eng::ClipPlayer>();
    if (!animation_player_) animation_player_ = root->make_child<eng::ClipPlayer>("SharedAnimationPlayer");
    if (model_path == BANDIT_MODEL) attach_sword(*root);
    install_animation_set();
    if (!is_boss) {
        animation_player_->set_manual(true);
        animation_phase = int(id() % ANIMATION_PHASES);
    }
}

// A stand-in is its family's shared body: the type's build is the model's scale and its colour
// the meshes' tint, which keep the body in one instanced batch with the other types.
void VarnholdEnemy::shape_standin(eng::WorldNode& model_root) {
    const std::optional<EnemyStandinBody> body = enemy_standin_body(model_path);
    if (!body) return;
    model_root.set_scale(body->scale);
    std::vector<eng::MeshNode*> meshes;
    model_root.collect_descendants_of<eng::MeshNode>(meshes);
    for (eng::MeshNode* mesh : meshes) mesh->set_color(body->tint);
}

void VarnholdEnemy::attach_sword(eng::WorldNode& model_root) {
    auto* skeleton = model_root.find_descendant_of<eng::Skeleton>();
    if (!skeleton) {
        eng::log_warning("边塞流寇缺少骨骼，无法挂载右手刀");
        return;
    }
    if (skeleton->bone_index("RightHand") < 0) {
        eng::log_warning("边塞流寇骨骼缺少 RightHand，无法挂载右手刀");
        return;
    }
    auto* pivot = skeleton->make_child<eng::BoneFollower>("SwordPivot", "RightHand");
    std::unique_ptr<eng::WorldNode> sword = eng::ModelLoader::instance(SWORD_MODEL_PATH);
    if (sword) {
        sword->set_name("Changdao");
        eng::Transform3 t;
        t.basis = glm::mat3(glm::vec3(51.961525f, 0, 30), glm::vec3(0, -60, 0), glm::vec3(30, 0, -51.961525f));
        t.origin = {14.38f, 11.55f, -14.8f};
        sword->set_transform(t);
        pivot->add_child(std::move(sword));
    }
    holds_sword = true;
}

namespace {
// The run with the right arm of the sword run: legs and body run while the arm holds the blade.
// Built once from the human library and shared by every sword holder.
eng::ClipRef sword_run_clip(const eng::ClipLibrary& human) {
    static eng::ClipRef composed;
    if (composed) return composed;
    const eng::ClipRef run = human.get("run"), sword = human.get("run_sword");
    if (!run || !sword) return nullptr;
    eng::ClipRef clip = run->copy();
    for (const eng::ClipTrack& track : sword->tracks()) {
        if (track.kind != eng::TrackKind::Rotation) continue;
        const std::string_view bone = track.target_name();
        if (bone != "RightArm" && bone != "RightForeArm" && bone != "RightHand") continue;
        clip->erase_track(clip->track_index(track.path, eng::TrackKind::Rotation));
        clip->append_track_copy(track);
    }
    clip->set_repeat(eng::Repeat::Loop);
    composed = clip;
    return composed;
}
}  // namespace

void VarnholdEnemy::install_animation_set() {
    if (!animation_player_) return;
    const bool shared_library = animation_profile == AnimationProfile::human || animation_profile == AnimationProfile::wolf;
    if (shared_library) {
        const eng::ClipLibraryRef shared =
            eng::ModelLoader::load_clip_library(animation_profile == AnimationProfile::wolf ? WOLF_CLIPS : HUMAN_CLIPS);
        if (!shared) return;
        // The clips are shared by reference, not copied.
        for (const auto& [name, clip] : shared->clips()) animation_player_->add_clip(name, clip);
        if (holds_sword) {
            animation_player_->remove_clip("run_sword");
            if (animation_profile == AnimationProfile::human)
                if (eng::ClipRef composed = sword_run_clip(*shared)) animation_player_->add_clip("run_sword", composed);
        }
    }
    for (std::string_view name : {idle_animation(), run_animation()})
        if (eng::ClipRef clip = animation_player_->clip(name)) clip->set_repeat(eng::Repeat::Loop);
}

void VarnholdEnemy::step_animation(double frame_delta, uint64_t frame_count) {
    if (!animation_player_ || !animation_player_->manual()) return;
    if (!animation_player_->active()) {
        animation_elapsed = 0.0;
        return;
    }
    animation_elapsed += frame_delta;
    const bool near = player && glm::distance(player->global_position(), global_position()) < NEAR_HERO;
    const uint64_t step = near ? 2 : 3;
    if ((frame_count + uint64_t(animation_phase)) % step != 0) return;
    animation_player_->advance(animation_elapsed);
    animation_elapsed = 0.0;
}

}  // namespace varnhold
