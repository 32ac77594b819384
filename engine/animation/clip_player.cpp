/*
 * Plays a clip by resolving its track paths to bones, node transforms or blend shapes and writing
 * sampled values to them. play() notes the old targets, resolves the new ones, reads their present
 * values as the start of the blend, claims the bones for its layer and applies the first pose.
 * After that on_frame() or the owner calls advance(), which moves the position and calls apply().
 * targets_ and blend_from_ follow the track order of the current clip. Targets hold object ids,
 * which are checked for life before use, because nodes can go away between steps.
 */
#include "engine/animation/clip_player.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/blend_shape_writer.h"
#include "engine/animation/skeleton.h"
#include "engine/core/log.h"
#include "engine/scene/world_node.h"

namespace eng {

namespace {

constexpr int ROTATION = static_cast<int>(TrackKind::Rotation);
constexpr int SCALE = static_cast<int>(TrackKind::Scale);

// kind is a TrackKind as an int; whatever is neither rotation nor scale is taken as position.
glm::vec4 channel_of(const BonePose& p, int kind) {
    if (kind == ROTATION) return quat_to_vec4(p.rotation);
    if (kind == SCALE) return glm::vec4(p.scale, 0.0f);
    return glm::vec4(p.position, 0.0f);
}

void set_channel(BonePose& p, int kind, const glm::vec4& v) {
    if (kind == ROTATION) {
        float len = glm::length(v);
        // Normalising here means a blended or hand-keyed value need not be of unit length; one
        // near zero becomes the identity instead of a division by zero.
        p.rotation = len > 1e-12f ? vec4_to_quat(v / len) : glm::quat(1, 0, 0, 0);
    } else if (kind == SCALE) {
        p.scale = glm::vec3(v);
    } else {
        p.position = glm::vec3(v);
    }
}

glm::vec4 mix_value(int kind, const glm::vec4& a, const glm::vec4& b, float w) {
    if (kind != ROTATION) return glm::mix(a, b, w);
    glm::quat qa = vec4_to_quat(a), qb = vec4_to_quat(b);
    // q and -q are the same rotation, so the sign nearer to a is chosen to blend along the shorter
    // arc.
    if (glm::dot(a, b) < 0.0f) qb = -qb;
    return quat_to_vec4(glm::normalize(glm::slerp(qa, qb, w)));
}

// "lib/clip" -> ("lib", "clip"); "clip" -> ("", "clip").
std::pair<std::string_view, std::string_view> split_name(std::string_view name) {
    // Only the first slash splits, so "lib/walk/fast" gives "lib" and "walk/fast". add_library()
    // refuses names with a slash, which keeps this unambiguous for library names.
    size_t slash = name.find('/');
    if (slash == std::string_view::npos) return {"", name};
    return {name.substr(0, slash), name.substr(slash + 1)};
}

}  // namespace

ClipPlayer::ClipPlayer(std::string name) : Node(std::move(name)) {
    // The default library exists from the start, and remove_library() refuses to drop it and
    // add_library() refuses null. add_clip() depends on this, as it uses library("") without a
    // check.
    libraries_.emplace_back("", std::make_shared<ClipLibrary>());
    set_frame_enabled(true);
}

// Without this, skeletons would keep a claim under the id of a player that is gone.
ClipPlayer::~ClipPlayer() { release_claims(); }

void ClipPlayer::set_root_path(std::string path) {
    root_path_ = std::move(path);
    if (current_) resolve_targets();
}

Node* ClipPlayer::track_root() const {
    if (root_path_.empty() || root_path_ == ".") return const_cast<ClipPlayer*>(this);
    return find_path(root_path_);
}

std::string ClipPlayer::track_path(const Node* node, std::string_view target_name) const {
    const Node* root = track_root();
    if (!root || !node) return {};
    std::vector<const Node*> chain;
    for (const Node* n = node; n != root; n = n->parent()) {
        // Reaching the top without meeting the root means the node lies outside it, so there is no
        // path.
        if (!n) return {};
        chain.push_back(n);
    }
    std::string path = chain.empty() ? "." : "";
    // The chain was gathered from the node upwards, so it is read backwards: Skeleton, Armature
    // becomes "Armature/Skeleton".
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->name();
    }
    if (!target_name.empty()) {
        path += ':';
        path.append(target_name);
    }
    return path;
}

ClipLibraryRef ClipPlayer::library(std::string_view name) const {
    for (const auto& [n, lib] : libraries_) {
        if (n == name) return lib;
    }
    return nullptr;
}

bool ClipPlayer::add_library(const std::string& name, ClipLibraryRef lib) {
    if (!lib || name.find('/') != std::string::npos) return false;
    for (auto& [n, l] : libraries_) {
        if (n == name) {
            // Replacing a library does not disturb the clip being played, since current_ holds its
            // own reference.
            l = std::move(lib);
            return true;
        }
    }
    libraries_.emplace_back(name, std::move(lib));
    return true;
}

bool ClipPlayer::remove_library(std::string_view name) {
    if (name.empty()) return false;  // the default library stays
    auto before = libraries_.size();
    std::erase_if(libraries_, [name](const auto& e) { return e.first == name; });
    return libraries_.size() != before;
}

std::vector<std::string> ClipPlayer::library_names() const {
    std::vector<std::string> out;
    for (const auto& [n, lib] : libraries_) out.push_back(n);
    return out;
}

ClipRef ClipPlayer::clip(std::string_view name) const {
    auto [lib_name, clip_name] = split_name(name);
    ClipLibraryRef lib = library(lib_name);
    return lib ? lib->get(clip_name) : nullptr;
}

std::vector<std::string> ClipPlayer::clip_names() const {
    std::vector<std::string> out;
    for (const auto& [n, lib] : libraries_) {
        for (const auto& c : lib->names()) out.push_back(n.empty() ? c : n + "/" + c);
    }
    return out;
}

bool ClipPlayer::add_clip(const std::string& name, ClipRef clip) { return library("")->add(name, std::move(clip)); }

bool ClipPlayer::remove_clip(std::string_view name) {
    auto [lib_name, clip_name] = split_name(name);
    ClipLibraryRef lib = library(lib_name);
    return lib && lib->remove(clip_name);
}

bool ClipPlayer::rename_clip(std::string_view from, const std::string& to) {
    auto [lib_name, clip_name] = split_name(from);
    auto [to_lib, to_clip] = split_name(to);
    ClipLibraryRef lib = library(lib_name);
    // A rename cannot move a clip between libraries: "a/run" to "a/jog" is allowed, "a/run" to
    // "b/run" is refused.
    if (!lib || to_lib != lib_name) return false;
    if (!lib->rename(clip_name, std::string(to_clip))) return false;
    // The playing name follows the rename, so play() with the new name still finds the clip
    // already playing and does not restart it.
    if (current_name_ == from) current_name_ = to;
    return true;
}

double ClipPlayer::current_length() const { return current_ ? current_->length() : 0.0; }

// A track that cannot be bound yields a target of kind None, which the later steps skip. A shape
// is bound to its node without checking that the shape exists, while a bone must be found in the
// skeleton.
ClipPlayer::Target ClipPlayer::resolve(std::string_view node_path, std::string_view target_name, bool shape) const {
    Target t;
    Node* root = track_root();
    if (!root) return t;
    Node* node = node_path.empty() || node_path == "." ? root : root->find_path(node_path);
    if (!node) return t;
    if (shape) {
        t.kind = Target::Kind::Shape;
        t.object = node->id();
        t.shape = std::string(target_name);
        return t;
    }
    if (!target_name.empty()) {
        auto* sk = dynamic_cast<Skeleton*>(node);
        int bone = sk ? sk->bone_index(target_name) : -1;
        if (bone < 0) return t;
        t.kind = Target::Kind::Bone;
        t.object = sk->id();
        t.bone = bone;
        // The bone index is only good for this version of the rig; target_live() compares the two
        // before the index is used.
        t.rig_version = sk->rig_version();
        return t;
    }
    if (dynamic_cast<WorldNode*>(node)) {
        t.kind = Target::Kind::NodeTransform;
        t.object = node->id();
    }
    return t;
}

void ClipPlayer::resolve_targets() {
    targets_.clear();
    if (!current_) return;
    for (const auto& track : current_->tracks())
        targets_.push_back(resolve(track.node_part(), track.target_name(), track.kind == TrackKind::BlendShape));
}

bool ClipPlayer::target_live(Target& t) const {
    if (t.kind == Target::Kind::None || !is_alive(t.object)) return false;
    if (t.kind == Target::Kind::Bone) {
        // The static cast relies on resolve(), which sets kind Bone only after a dynamic_cast to
        // Skeleton succeeded.
        auto* sk = static_cast<Skeleton*>(object_from_id(t.object));
        if (sk->rig_version() != t.rig_version) return false;  // re-resolved by the caller
    }
    return true;
}

glm::vec4 ClipPlayer::read_value(const Target& t, int kind) const {
    if (t.kind == Target::Kind::None || !is_alive(t.object)) return {0, 0, 0, 0};
    switch (t.kind) {
        case Target::Kind::Bone: return channel_of(static_cast<Skeleton*>(object_from_id(t.object))->pose_of(t.bone), kind);
        case Target::Kind::NodeTransform:
            return channel_of(BonePose::from_transform(static_cast<WorldNode*>(object_from_id(t.object))->transform()), kind);
        case Target::Kind::Shape: {
            const auto& reader = blend_shape_reader();
            // With no reader installed, or no value from it, the weight counts as 0.
            auto w = reader ? reader(static_cast<Node*>(object_from_id(t.object)), t.shape) : std::nullopt;
            return {w.value_or(0.0f), 0, 0, 0};
        }
        default: return {0, 0, 0, 0};
    }
}

// Gives the value a target eases to once no track drives it: the rest pose for a bone, 0 for a
// shape. A node has no rest pose, so its present value is used and its fade holds it still.
glm::vec4 ClipPlayer::rest_value(const Target& t, int kind) const {
    if (t.kind == Target::Kind::Bone && is_alive(t.object))
        return channel_of(static_cast<Skeleton*>(object_from_id(t.object))->rest_pose(t.bone), kind);
    if (t.kind == Target::Kind::Shape) return {0, 0, 0, 0};
    return read_value(t, kind);  // nodes keep where they are
}

void ClipPlayer::write_value(const Target& t, int kind, const glm::vec4& v) const {
    switch (t.kind) {
        case Target::Kind::Bone: {
            auto* sk = static_cast<Skeleton*>(object_from_id(t.object));
            // The whole pose is read, one channel changed and the pose written back, so separate
            // position, rotation and scale tracks on one bone add up instead of overwriting each
            // other.
            BonePose p = sk->pose_of(t.bone);
            set_channel(p, kind, v);
            sk->set_pose(t.bone, p);
            break;
        }
        case Target::Kind::NodeTransform: {
            auto* n = static_cast<WorldNode*>(object_from_id(t.object));
            BonePose p = BonePose::from_transform(n->transform());
            set_channel(p, kind, v);
            n->set_transform(p.to_transform());
            break;
        }
        case Target::Kind::Shape:
            if (const auto& w = blend_shape_writer()) w(static_cast<Node*>(object_from_id(t.object)), t.shape, v.x);
            break;
        default: break;
    }
}

// Fills driven_ (kept between calls, so stepping and clip changes allocate nothing).
void ClipPlayer::collect_driven_skeletons() {
    driven_.clear();
    for (const Target& t : targets_) {
        if (t.kind != Target::Kind::Bone || !is_alive(t.object)) continue;
        auto* sk = static_cast<Skeleton*>(object_from_id(t.object));
        if (std::find(driven_.begin(), driven_.end(), sk) == driven_.end()) driven_.push_back(sk);
    }
}

void ClipPlayer::claim() {
    release_claims();
    collect_driven_skeletons();
    for (Skeleton* sk : driven_) {
        // One flag per bone: a rig of four with targets on bones 1 and 3 gives false, true, false,
        // true. Players on other layers meet these claims through bone_claimed_above() in apply().
        claim_bones_.assign(size_t(sk->bone_count()), false);
        for (const Target& t : targets_) {
            if (t.kind == Target::Kind::Bone && t.object == sk->id()) claim_bones_[size_t(t.bone)] = true;
        }
        sk->set_claim(id(), layer_, claim_bones_);
        claimed_.push_back(sk->id());
    }
}

// Works from the ids saved by claim(), not from targets_, so claims are found again even after the
// targets were resolved anew for another clip.
void ClipPlayer::release_claims() {
    for (ObjectId sid : claimed_) {
        if (auto* sk = dynamic_cast<Skeleton*>(object_from_id(sid))) sk->clear_claim(id());
    }
    claimed_.clear();
}

void ClipPlayer::set_layer(int layer) {
    layer_ = layer;
    if (playing_) claim();
}

bool ClipPlayer::play(const std::string& name, double blend, double speed) {
    ClipRef next = clip(name);
    if (!next) {
        log_warning("animation: clip player " + this->name() + " has no clip " + name);
        return false;
    }
    // Here only the speed changes and the blend argument is ignored. A clip that has ended is no
    // longer playing, so it passes this test and starts over.
    if (playing_ && next == current_ && name == current_name_) {
        speed_ = speed;
        return true;
    }
    const double b = blend < 0.0 ? default_blend_ : blend;

    // Targets the previous clip drove, to ease back to rest when the new clip leaves them.
    std::vector<std::pair<Target, int>>& previous = previous_targets_;
    previous.clear();
    if (current_) {
        // Must run before current_ and targets_ are replaced below, since it pairs the old targets
        // with the old clip's track kinds.
        for (size_t i = 0; i < targets_.size() && i < current_->track_count(); ++i)
            previous.emplace_back(targets_[i], static_cast<int>(current_->track(i).kind));
    }
    current_ = next;
    current_name_ = name;
    resolve_targets();

    blend_from_.assign(targets_.size(), glm::vec4(0.0f));
    // Read before anything is written, so a clip started in the middle of another blend sets out
    // from the mixed pose and does not jump.
    for (size_t i = 0; i < targets_.size(); ++i) blend_from_[i] = read_value(targets_[i], static_cast<int>(current_->track(i).kind));
    fades_.clear();
    for (auto& [t, kind] : previous) {
        if (t.kind == Target::Kind::None || !is_alive(t.object)) continue;
        bool kept = false;
        for (size_t i = 0; i < targets_.size() && !kept; ++i) {
            const Target& n = targets_[i];
            // The track kind counts as well: if the old clip drove a bone's position and rotation
            // and the new one only its rotation, the position gets a fade to rest.
            kept = n.kind == t.kind && n.object == t.object && n.bone == t.bone && n.shape == t.shape &&
                   static_cast<int>(current_->track(i).kind) == kind;
        }
        if (!kept) fades_.push_back({t, kind, read_value(t, kind), rest_value(t, kind)});
    }
    blend_total_ = blend_left_ = b > 0.0 ? b : 0.0;

    speed_ = speed;
    // When the two speeds multiply to a negative rate, the clip runs backwards and must start at
    // its end; at 0 it would finish on the first step.
    position_ = speed_ * playback_speed_ < 0.0 ? current_->length() : 0.0;
    playing_ = true;
    claim();
    apply(false);
    return true;
}

// Writes nothing to the targets, so they stay in the last pose applied, and unfinished fades are
// dropped where they are.
void ClipPlayer::stop() {
    playing_ = false;
    release_claims();
    current_.reset();
    current_name_.clear();
    targets_.clear();
    fades_.clear();
    blend_total_ = blend_left_ = 0.0;
    position_ = 0.0;
}

// The clip, the claims and any blend under way are kept, so players on lower layers still leave
// the claimed bones alone.
void ClipPlayer::pause() { playing_ = false; }

void ClipPlayer::seek(double seconds, bool apply_now) {
    if (!current_) return;
    const double len = current_->length();
    if (!std::isfinite(seconds)) seconds = 0.0;
    // The second fmod brings negative times into range: for a loop of length 2, -0.5 becomes 1.5,
    // and 2 itself becomes 0. Clips that do not loop are clamped to their ends.
    position_ = current_->loops() && len > 0.0 ? std::fmod(std::fmod(seconds, len) + len, len) : std::clamp(seconds, 0.0, len);
    if (apply_now) {
        blend_left_ = 0.0;  // a jump lands on the clip's own pose
        apply(true);
    }
}

void ClipPlayer::advance(double seconds) {
    // A NaN or infinite step would stay in position_ and spoil later steps, so it is dropped.
    if (!active_ || !current_ || !playing_ || !std::isfinite(seconds)) return;
    const double len = current_->length();
    const double rate = speed_ * playback_speed_;
    position_ += seconds * rate;
    bool ended = false;
    // The length test keeps fmod from a zero divisor, which would turn the position into NaN.
    if (current_->loops() && len > 0.0) {
        position_ = std::fmod(std::fmod(position_, len) + len, len);
    } else if (rate >= 0.0 && position_ >= len) {
        position_ = len;
        ended = true;
    } else if (rate < 0.0 && position_ <= 0.0) {
        position_ = 0.0;
        ended = true;
    }
    // The blend runs on unscaled time: a step of 0.1 at rate 2 moves the position by 0.2 but uses
    // up 0.1 of the blend.
    if (blend_left_ > 0.0) blend_left_ = std::max(0.0, blend_left_ - std::fabs(seconds));
    // Applied before the end is handled, so the final pose is written while the bones are still
    // claimed.
    apply(false);
    if (ended) {
        playing_ = false;
        release_claims();
        // The name is copied and the state settled before the signal goes out, because a handler
        // may call play() or stop() and change current_name_.
        std::string done = current_name_;
        finished.emit(done);
    }
}

void ClipPlayer::apply(bool update_skeletons) {
    if (!current_ || !active_) return;
    // The weight of the new clip: with a blend of 0.5 s and 0.2 s left it is 0.6. Without a blend
    // it is 1.
    const float w = blend_total_ > 0.0 ? static_cast<float>(1.0 - blend_left_ / blend_total_) : 1.0f;
    const float t = static_cast<float>(position_);
    for (size_t i = 0; i < targets_.size() && i < current_->track_count(); ++i) {
        Target& tg = targets_[i];
        if (!target_live(tg)) {
            // Only a bone whose skeleton is alive but whose rig has changed is looked up again. If
            // the bone is no longer found, the track stays unbound until targets are next
            // resolved.
            if (tg.kind != Target::Kind::Bone || !is_alive(tg.object)) continue;
            const ClipTrack& tr = current_->track(i);
            tg = resolve(tr.node_part(), tr.target_name(), false);
            if (!target_live(tg)) continue;
        }
        // A bone claimed on a higher layer is left alone entirely; layers do not mix.
        if (tg.kind == Target::Kind::Bone && static_cast<Skeleton*>(object_from_id(tg.object))->bone_claimed_above(tg.bone, layer_))
            continue;
        const int kind = static_cast<int>(current_->track(i).kind);
        glm::vec4 v = current_->sample(static_cast<int>(i), t);
        if (w < 1.0f) v = mix_value(kind, blend_from_[i], v, w);
        write_value(tg, kind, v);
    }
    for (Fade& f : fades_) {
        // A fade keeps no track path to look its bone up again, so one whose rig has changed is
        // skipped.
        if (!target_live(f.target)) continue;
        if (f.target.kind == Target::Kind::Bone &&
            static_cast<Skeleton*>(object_from_id(f.target.object))->bone_claimed_above(f.target.bone, layer_))
            continue;
        write_value(f.target, f.track_kind, w < 1.0f ? mix_value(f.track_kind, f.from, f.to, w) : f.to);
    }
    // Runs after the loop above, so each fade still able to write lands exactly on its end value
    // before the list is cleared.
    if (w >= 1.0f) {
        fades_.clear();
        blend_total_ = blend_left_ = 0.0;
    }
    if (update_skeletons) {
        collect_driven_skeletons();
        // Brings the skeletons up to date within this call, so a caller of seek() can read the new
        // pose straight away.
        for (Skeleton* sk : driven_) sk->update_pose();
    }
}

void ClipPlayer::on_frame(double dt) {
    if (!manual_) advance(dt);
}

// A player outside the tree would otherwise go on holding its bones against lower layers.
void ClipPlayer::on_exit_tree() { release_claims(); }

}  // namespace eng
