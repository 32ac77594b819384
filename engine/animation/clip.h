#pragma once
// An animation clip: a length, a loop mode and tracks of timed keys that drive bone poses,
// node transforms or blend-shape weights. Clips are shared by reference; copy() makes an
// independent deep copy for editing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

enum class TrackKind { Position, Rotation, Scale, BlendShape };
enum class Interpolation { Step, Linear, Cubic };
enum class Repeat { Once, Loop };

// Quaternions are kept as (x, y, z, w); vectors use xyz; blend weights use x.
struct TrackKey {
    float time = 0.0f;
    glm::vec4 value{0.0f};
};

// A target path is "node/path:bone" for a bone, "node/path:shape" for a blend shape, or
// "node/path" for a node's own transform; node paths are relative to the player's root.
struct ClipTrack {
    TrackKind kind = TrackKind::Rotation;
    std::string path;
    Interpolation interpolation = Interpolation::Linear;
    std::vector<TrackKey> keys;  // sorted by time

    // The part after the last ':' (the bone or shape), or empty.
    std::string_view target_name() const;
    // The part before the last ':' (the whole path when there is none).
    std::string_view node_part() const;
};

class Clip {
public:
    Clip() = default;
    explicit Clip(float length, Repeat loop = Repeat::Once) : length_(length), loop_(loop) {}

    float length() const { return length_; }
    void set_length(float seconds) { length_ = seconds > 0.0f ? seconds : 0.0f; }
    Repeat repeat() const { return loop_; }
    void set_repeat(Repeat mode) { loop_ = mode; }
    bool loops() const { return loop_ == Repeat::Loop; }

    size_t track_count() const { return tracks_.size(); }
    const ClipTrack& track(size_t index) const { return tracks_[index]; }
    ClipTrack& track(size_t index) { return tracks_[index]; }
    const std::vector<ClipTrack>& tracks() const { return tracks_; }

    // Index of the track of this kind on this path, or -1.
    int track_index(std::string_view path, TrackKind kind) const;
    // Appends an empty track and returns its index.
    int append_track(TrackKind kind, std::string path, Interpolation interpolation = Interpolation::Linear);
    // Appends a copy of another clip's track (keys included); returns its index.
    int append_track_copy(const ClipTrack& track);
    // Out-of-range indices are ignored.
    void erase_track(int index);

    // Inserts a key keeping keys sorted; a key at the same time (within 1e-6 s) is replaced.
    // Bad track indices are ignored; returns the key index or -1.
    int set_key(int track, float time, const glm::vec4& value);
    int set_position_key(int track, float time, const glm::vec3& p) { return set_key(track, time, glm::vec4(p, 0.0f)); }
    int set_scale_key(int track, float time, const glm::vec3& s) { return set_key(track, time, glm::vec4(s, 0.0f)); }
    int set_rotation_key(int track, float time, const glm::quat& q);
    int set_weight_key(int track, float time, float w) { return set_key(track, time, glm::vec4(w, 0, 0, 0)); }

    // The track's value at a time (clamped to its first and last key). Rotations come back
    // normalised. An empty track yields the kind's neutral value.
    glm::vec4 sample(int track, float time) const;
    glm::vec3 sample_vec3(int track, float time) const { return glm::vec3(sample(track, time)); }
    glm::quat sample_rotation(int track, float time) const;
    float sample_weight(int track, float time) const { return sample(track, time).x; }

    // An independent deep copy.
    std::shared_ptr<Clip> copy() const { return std::make_shared<Clip>(*this); }

private:
    float length_ = 1.0f;
    Repeat loop_ = Repeat::Once;
    std::vector<ClipTrack> tracks_;
};

using ClipRef = std::shared_ptr<Clip>;

inline glm::vec4 quat_to_vec4(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat vec4_to_quat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

}  // namespace eng
