/*
 * Turns bone poses into final placements and skinning matrices. Writes land in pose_ and only mark
 * it dirty; update_pose does the work later, from on_frame or as soon as pose_in_skeleton needs a
 * fresh result. It works in a fixed order: modifiers, globals, followers, skin palettes, then the
 * posed signal, since followers and palettes read the finished globals. The arrays share one bone
 * index, so code that adds bones must also grow pose_, the claims and the claim levels.
 */
#include "engine/animation/skeleton.h"

#include <climits>

#include "engine/animation/bone_follower.h"
#include "engine/animation/pose_modifier.h"

namespace eng {

namespace {
const std::string EMPTY_NAME;
const BonePose IDENTITY_POSE;
}  // namespace

Skeleton::Skeleton(std::string name) : WorldNode(std::move(name)) {
    set_priority(UPDATE_PRIORITY);
    set_frame_enabled(true);
}

Skeleton::~Skeleton() = default;

void Skeleton::set_rig(const Rig& rig) {
    bones_.clear();
    // The bound is the number of bones copied so far, so a parent that does not come earlier turns
    // into a root: bone 2 naming parent 5 gets -1. compute_globals needs this order for its single
    // pass.
    for (const auto& b : rig.bones) bones_.push_back({b.name, b.parent < static_cast<int>(bones_.size()) ? b.parent : -1, b.rest});
    pose_.clear();
    for (const auto& b : bones_) pose_.push_back(b.rest);
    // Claims hold flags by bone index, which mean nothing for the new bones, so players have to
    // claim again.
    claims_.clear();
    rebuild_claim_levels();
    ++rig_version_;
    pose_dirty_ = true;
}

int Skeleton::append_bone(const std::string& name, int parent, const BonePose& rest) {
    if (parent >= bone_count()) parent = -1;
    bones_.push_back({name, parent, rest});
    pose_.push_back(rest);
    for (auto& c : claims_) c.bones.resize(bones_.size(), false);
    rebuild_claim_levels();
    ++rig_version_;
    pose_dirty_ = true;
    return bone_count() - 1;
}

int Skeleton::bone_index(std::string_view name) const {
    for (size_t i = 0; i < bones_.size(); ++i) {
        if (bones_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

const std::string& Skeleton::bone_name(int bone) const { return has_bone(bone) ? bones_[bone].name : EMPTY_NAME; }
int Skeleton::bone_parent(int bone) const { return has_bone(bone) ? bones_[bone].parent : -1; }

Transform3 Skeleton::rest_local(int bone) const { return has_bone(bone) ? bones_[bone].rest.to_transform() : Transform3(); }
const BonePose& Skeleton::rest_pose(int bone) const { return has_bone(bone) ? bones_[bone].rest : IDENTITY_POSE; }

Transform3 Skeleton::rest_in_skeleton(int bone) const {
    Transform3 t;
    int guard = 0;
    while (has_bone(bone) && guard++ <= bone_count()) {
        t = bones_[bone].rest.to_transform() * t;
        bone = bones_[bone].parent;
    }
    return t;
}

const BonePose& Skeleton::pose_of(int bone) const {
    if (!has_bone(bone)) return IDENTITY_POSE;
    return modifying_ ? working_[bone] : pose_[bone];
}

BonePose* Skeleton::writable_pose(int bone) {
    if (!has_bone(bone)) return nullptr;
    // While modifiers run, writes go to the copy and leave pose_dirty_ alone: the next update with
    // modifiers starts from pose_ again.
    if (modifying_) return &working_[bone];
    pose_dirty_ = true;
    return &pose_[bone];
}

void Skeleton::set_pose(int bone, const BonePose& pose) {
    if (BonePose* p = writable_pose(bone)) *p = pose;
}
void Skeleton::set_pose_position(int bone, const glm::vec3& v) {
    if (BonePose* p = writable_pose(bone)) p->position = v;
}
void Skeleton::set_pose_rotation(int bone, const glm::quat& q) {
    if (BonePose* p = writable_pose(bone)) p->rotation = q;
}
void Skeleton::set_pose_scale(int bone, const glm::vec3& s) {
    if (BonePose* p = writable_pose(bone)) p->scale = s;
}
void Skeleton::reset_to_rest(int bone) {
    if (BonePose* p = writable_pose(bone)) *p = bones_[bone].rest;
}
void Skeleton::reset_all_to_rest() {
    for (int i = 0; i < bone_count(); ++i) reset_to_rest(i);
}

Transform3 Skeleton::pose_in_skeleton(int bone) {
    if (!has_bone(bone)) return {};
    if (modifying_) {
        // Mid-modification: from the pose as the modifiers have left it so far.
        Transform3 t;
        int guard = 0;
        for (int b = bone; has_bone(b) && guard++ <= bone_count(); b = bones_[b].parent) t = working_[b].to_transform() * t;
        return t;
    }
    // If a follower or a sink has dirtied the pose in the middle of an update, update_pose returns
    // at once and the globals of the running pass are used.
    if (pose_dirty_ || globals_.size() != bones_.size()) update_pose();
    return bone < static_cast<int>(globals_.size()) ? globals_[bone] : Transform3();
}

void Skeleton::compute_globals(const std::vector<BonePose>& pose) {
    globals_.resize(bones_.size());
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform3 local = pose[i].to_transform();
        int p = bones_[i].parent;
        globals_[i] = p >= 0 && p < static_cast<int>(i) ? globals_[p] * local : local;
    }
}

void Skeleton::update_pose() {
    if (updating_) return;
    updating_ = true;
    // Cleared before the modifiers run, so a change requested during the update stays marked and
    // gets its own pass later.
    pose_dirty_ = false;

    std::vector<PoseModifier*> modifiers;
    for (size_t i = 0; i < child_count(); ++i) {
        if (auto* m = dynamic_cast<PoseModifier*>(child(i)); m && m->active()) modifiers.push_back(m);
    }
    if (modifiers.empty()) {
        compute_globals(pose_);
    } else {
        working_ = pose_;
        modifying_ = true;
        // Modifiers run in child order, each one seeing what the earlier ones did to the copy.
        for (PoseModifier* m : modifiers) m->modify_pose(*this);
        modifying_ = false;
        compute_globals(working_);
    }

    for (size_t i = 0; i < child_count(); ++i) {
        if (auto* a = dynamic_cast<BoneFollower*>(child(i))) a->follow();
    }

    // Owner 0 means the skin was bound without an owner; it stays until unbind_skin.
    std::erase_if(skins_, [](const Skin& s) { return s.owner != 0 && !is_alive(s.owner); });
    for (const Skin& s : skins_) {
        // One buffer serves all skins in turn, so the span a sink receives holds that skin's
        // matrices only during the call.
        palette_.resize(s.inverse_binds.size());
        for (size_t b = 0; b < s.inverse_binds.size(); ++b)
            palette_[b] = b < globals_.size() ? globals_[b].to_mat4() * s.inverse_binds[b] : glm::mat4(1.0f);
        if (s.sink) s.sink(palette_);
    }
    updating_ = false;
    // Sent after updating_ is cleared, so a listener may pose the skeleton again; doing so emits
    // posed again, from inside the listener.
    posed.emit();
}

void Skeleton::on_frame(double) {
    bool modified = false;
    for (size_t i = 0; i < child_count() && !modified; ++i) {
        auto* m = dynamic_cast<PoseModifier*>(child(i));
        modified = m && m->active();
    }
    // Active modifiers may depend on things that change every frame.
    if (pose_dirty_ || modified) update_pose();
}

int Skeleton::bind_skin(std::vector<glm::mat4> inverse_binds, std::function<void(std::span<const glm::mat4>)> sink,
                        const Object* owner) {
    int id = next_skin_id_++;
    skins_.push_back({id, owner ? owner->id() : 0, std::move(inverse_binds), std::move(sink)});
    // Gets a first palette to the new mesh on the next update even if no bone moves.
    pose_dirty_ = true;
    return id;
}

void Skeleton::unbind_skin(int binding) {
    std::erase_if(skins_, [binding](const Skin& s) { return s.id == binding; });
}

// Claim entries are reused (player 0 marks a free one), so a clip change allocates nothing.
void Skeleton::set_claim(ObjectId player, int layer, const std::vector<bool>& bones) {
    Claim* slot = nullptr;
    for (Claim& c : claims_)
        if (c.player == player) slot = &c;
    for (Claim& c : claims_)
        if (!slot && !c.player) slot = &c;
    if (!slot) slot = &claims_.emplace_back();
    slot->player = player;
    slot->layer = layer;
    slot->bones.assign(bones.begin(), bones.end());
    slot->bones.resize(bones_.size(), false);
    rebuild_claim_levels();
}

void Skeleton::clear_claim(ObjectId player) {
    bool found = false;
    // Player 0 is ruled out because it would match the free entries.
    for (Claim& c : claims_)
        if (player && c.player == player) c.player = 0, found = true;
    if (found) rebuild_claim_levels();
}

// Keeps the highest layer per bone over all live claims. With claims on layers 0 and 2 over one
// bone the level is 2, so bone_claimed_above is true for layer 0 and false for layer 2: equal
// layers do not block each other. Claims of destroyed players are freed here, so their levels last
// until the next rebuild.
void Skeleton::rebuild_claim_levels() {
    for (Claim& c : claims_)
        if (c.player && !is_alive(c.player)) c.player = 0;
    claim_level_.assign(bones_.size(), INT_MIN);
    for (const Claim& c : claims_) {
        if (!c.player) continue;
        for (size_t b = 0; b < c.bones.size() && b < claim_level_.size(); ++b) {
            if (c.bones[b]) claim_level_[b] = std::max(claim_level_[b], c.layer);
        }
    }
}

bool Skeleton::bone_claimed_above(int bone, int layer) const {
    return has_bone(bone) && bone < static_cast<int>(claim_level_.size()) && claim_level_[bone] > layer;
}

// ---- modifier helpers that need the skeleton ----

void PoseModifier::set_active(bool on) {
    if (active_ == on) return;
    active_ = on;
    // Needed when switching off as well: with no active modifier left, on_frame would skip the
    // update and the last modified placements would stay.
    request_update();
}

Skeleton* PoseModifier::skeleton() const { return dynamic_cast<Skeleton*>(parent()); }

void PoseModifier::request_update() {
    if (Skeleton* s = skeleton()) s->modifier_changed();
}

}  // namespace eng
