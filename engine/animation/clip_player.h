#pragma once
// Plays clips onto the skeletons and nodes below its root node. Clips live in libraries: the
// default one ("") plus named ones, all shared by reference; "lib/clip" names a clip of a named
// library. A player on a higher layer wins the bones its playing clip drives over players on
// lower layers of the same skeleton. In manual mode only advance() moves it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/clip_library.h"
#include "engine/animation/bone_pose.h"
#include "engine/core/object.h"
#include "engine/scene/node.h"

namespace eng {

class Skeleton;
class WorldNode;

class ClipPlayer : public Node {
public:
    static constexpr double DEFAULT_BLEND = 0.0;

    explicit ClipPlayer(std::string name = "ClipPlayer");
    ~ClipPlayer() override;

    // The node track paths start from; ".." (the parent) by default.
    void set_root_path(std::string path);
    const std::string& root_path() const { return root_path_; }
    Node* track_root() const;
    // The track path of a node below the root ("Armature/Skeleton", "." for the root itself),
    // with ":target_name" added when given; empty when the node is not the root or below it.
    std::string track_path(const Node* node, std::string_view target_name = {}) const;

    // Libraries.
    ClipLibraryRef library(std::string_view name = "") const;
    bool add_library(const std::string& name, ClipLibraryRef library);
    bool remove_library(std::string_view name);
    bool has_library(std::string_view name) const { return library(name) != nullptr; }
    std::vector<std::string> library_names() const;

    // Clips by name ("idle" in the default library, "lib/idle" in a named one).
    bool has_clip(std::string_view name) const { return clip(name) != nullptr; }
    ClipRef clip(std::string_view name) const;
    std::vector<std::string> clip_names() const;
    // Default library; adding replaces a clip of the same name.
    bool add_clip(const std::string& name, ClipRef clip);
    bool remove_clip(std::string_view name);
    bool rename_clip(std::string_view from, const std::string& to);

    // Starts a clip, crossfading from the current pose over `blend` seconds (negative: the
    // default blend). Playing the clip that is already playing keeps its position.
    // A missing clip logs a warning and changes nothing; returns whether it plays.
    bool play(const std::string& name, double blend = -1.0, double speed = 1.0);
    // Stops and forgets the clip and position.
    void stop();
    // Stops where it is; play() or seek() go on from here.
    void pause();
    bool is_playing() const { return playing_; }
    const std::string& current_clip() const { return current_name_; }
    double position() const { return position_; }
    double current_length() const;
    double current_speed() const { return speed_; }
    // Jumps to a time of the current clip; with apply_now the pose (and every skeleton it
    // drives) is brought up to date at once.
    void seek(double seconds, bool apply_now = true);

    void set_playback_speed(double s) { playback_speed_ = s; }
    double playback_speed() const { return playback_speed_; }
    void set_default_blend(double seconds) { default_blend_ = seconds < 0.0 ? 0.0 : seconds; }
    double default_blend() const { return default_blend_; }

    // An inactive player neither advances nor poses.
    void set_active(bool on) { active_ = on; }
    bool active() const { return active_; }
    // Manual: frames do not advance it; the owner calls advance().
    void set_manual(bool on) { manual_ = on; }
    bool manual() const { return manual_; }
    void advance(double seconds);

    void set_layer(int layer);
    int layer() const { return layer_; }

    // Emitted once when a clip that does not loop reaches its end, with its name.
    Signal<std::string> finished;

protected:
    void on_frame(double dt) override;
    void on_exit_tree() override;

private:
    struct Target {
        enum class Kind { None, Bone, NodeTransform, Shape } kind = Kind::None;
        ObjectId object = 0;  // skeleton, node or shape node
        int bone = -1;
        uint64_t rig_version = 0;
        std::string shape;
    };
    struct Fade {
        Target target;
        int track_kind;
        glm::vec4 from;
        glm::vec4 to;
    };

    void resolve_targets();
    Target resolve(std::string_view node_path, std::string_view target_name, bool shape) const;
    bool target_live(Target& t) const;
    glm::vec4 read_value(const Target& t, int kind) const;
    void write_value(const Target& t, int kind, const glm::vec4& v) const;
    glm::vec4 rest_value(const Target& t, int kind) const;
    void apply(bool update_skeletons);
    void claim();
    void release_claims();
    void collect_driven_skeletons();

    std::string root_path_ = "..";
    std::vector<std::pair<std::string, ClipLibraryRef>> libraries_;

    ClipRef current_;
    std::string current_name_;
    std::vector<Target> targets_;
    std::vector<glm::vec4> blend_from_;  // per track of the current clip
    std::vector<Fade> fades_;            // targets only the previous clip drove
    double blend_total_ = 0.0;
    double blend_left_ = 0.0;

    double position_ = 0.0;
    double speed_ = 1.0;
    double playback_speed_ = 1.0;
    double default_blend_ = DEFAULT_BLEND;
    bool playing_ = false;
    bool active_ = true;
    bool manual_ = false;
    int layer_ = 0;
    std::vector<ObjectId> claimed_;
    // Scratch lists kept between calls, so a clip change or a step costs no allocation.
    std::vector<std::pair<Target, int>> previous_targets_;
    std::vector<Skeleton*> driven_;
    std::vector<bool> claim_bones_;
};

}  // namespace eng
