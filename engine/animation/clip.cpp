/*
 * Stores timed keys per track and turns a time into a value. set_key keeps a track's keys sorted,
 * and sample relies on that order for its binary search, so code that edits keys through the
 * mutable track accessor must keep it too. Rotations are stored as four-component vectors like the
 * other kinds, and only the interpolation treats them as quaternions.
 */
#include "engine/animation/clip.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float SAME_TIME = 1e-6f;

glm::vec4 neutral_value(TrackKind kind) {
    switch (kind) {
        case TrackKind::Rotation: return {0, 0, 0, 1};
        case TrackKind::Scale: return {1, 1, 1, 0};
        default: return {0, 0, 0, 0};
    }
}

// Flips q onto the same hemisphere as ref so blends take the short way round.
glm::vec4 align_quat(const glm::vec4& ref, glm::vec4 q) { return glm::dot(ref, q) < 0.0f ? -q : q; }

// Passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the slopes there, (p2 - p0) / 2
// and (p3 - p1) / 2.
glm::vec4 catmull_rom(const glm::vec4& p0, const glm::vec4& p1, const glm::vec4& p2, const glm::vec4& p3, float t) {
    float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

glm::vec4 normalised_quat(const glm::vec4& v) {
    float len = glm::length(v);
    return len > 1e-12f ? v / len : glm::vec4(0, 0, 0, 1);
}

}  // namespace

// The view points into path, so it goes stale when path changes or the track is moved or erased.
std::string_view ClipTrack::target_name() const {
    size_t colon = path.rfind(':');
    return colon == std::string::npos ? std::string_view() : std::string_view(path).substr(colon + 1);
}

std::string_view ClipTrack::node_part() const {
    size_t colon = path.rfind(':');
    return colon == std::string::npos ? std::string_view(path) : std::string_view(path).substr(0, colon);
}

int Clip::track_index(std::string_view path, TrackKind kind) const {
    for (size_t i = 0; i < tracks_.size(); ++i) {
        if (tracks_[i].kind == kind && tracks_[i].path == path) return static_cast<int>(i);
    }
    return -1;
}

int Clip::append_track(TrackKind kind, std::string path, Interpolation interpolation) {
    ClipTrack t;
    t.kind = kind;
    t.path = std::move(path);
    t.interpolation = interpolation;
    tracks_.push_back(std::move(t));
    return static_cast<int>(tracks_.size()) - 1;
}

int Clip::append_track_copy(const ClipTrack& track) {
    tracks_.push_back(track);
    return static_cast<int>(tracks_.size()) - 1;
}

// Later tracks move down by one, so indices held for them no longer fit.
void Clip::erase_track(int index) {
    if (index < 0 || index >= static_cast<int>(tracks_.size())) return;
    tracks_.erase(tracks_.begin() + index);
}

int Clip::set_key(int track, float time, const glm::vec4& value) {
    if (track < 0 || track >= static_cast<int>(tracks_.size()) || !std::isfinite(time)) return -1;
    auto& keys = tracks_[track].keys;
    // Starting the search one tolerance early finds a key just before the wanted time too: with a
    // key at 1.0, setting 1.0000005 replaces its value and leaves its time at 1.0.
    auto it = std::lower_bound(keys.begin(), keys.end(), time - SAME_TIME,
                               [](const TrackKey& k, float t) { return k.time < t; });
    if (it != keys.end() && std::fabs(it->time - time) <= SAME_TIME) {
        it->value = value;
        return static_cast<int>(it - keys.begin());
    }
    it = keys.insert(it, TrackKey{time, value});
    return static_cast<int>(it - keys.begin());
}

int Clip::set_rotation_key(int track, float time, const glm::quat& q) {
    return set_key(track, time, quat_to_vec4(glm::normalize(q)));
}

glm::quat Clip::sample_rotation(int track, float time) const { return vec4_to_quat(sample(track, time)); }

glm::vec4 Clip::sample(int track_index, float time) const {
    if (track_index < 0 || track_index >= static_cast<int>(tracks_.size())) return {0, 0, 0, 0};
    const ClipTrack& track = tracks_[track_index];
    const auto& keys = track.keys;
    const bool rotation = track.kind == TrackKind::Rotation;
    if (keys.empty()) return neutral_value(track.kind);
    if (keys.size() == 1 || time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;

    // First key strictly after `time`; b >= 1 here.
    size_t b = static_cast<size_t>(std::upper_bound(keys.begin(), keys.end(), time,
                                                    [](float t, const TrackKey& k) { return t < k.time; }) -
                                   keys.begin());
    size_t a = b - 1;
    if (track.interpolation == Interpolation::Step) return keys[a].value;
    // The end checks above leave both keys in range. Keys at 0, 1 and 3 sampled at 2 give a = 1, b
    // = 2, a span of 2 and u = 0.5.
    float span = keys[b].time - keys[a].time;
    float u = span > 0.0f ? (time - keys[a].time) / span : 1.0f;

    glm::vec4 va = keys[a].value, vb = keys[b].value;
    if (rotation) vb = align_quat(va, vb);
    if (track.interpolation == Interpolation::Linear) {
        if (!rotation) return glm::mix(va, vb, u);
        glm::quat q = glm::slerp(vec4_to_quat(va), vec4_to_quat(vb), u);
        return quat_to_vec4(glm::normalize(q));
    }
    // Cubic through the neighbours. The ends repeat their key, except in a loop keyed from 0 to
    // its length, where the neighbours come from across the seam so the motion does not ease
    // at every turn (the last key then stands for the first).
    const size_t n = keys.size();
    const bool seamless = loops() && n >= 3 && keys.front().time <= 1e-4f && std::fabs(keys.back().time - length_) <= 1e-4f;
    // For keys at 0, 0.5 and 1 in a loop of length 1, the first segment takes keys[1] as the key
    // before it, and the last segment takes keys[1] as the key after it.
    glm::vec4 vp = a > 0 ? keys[a - 1].value : seamless ? keys[n - 2].value : va;
    glm::vec4 vn = b + 1 < n ? keys[b + 1].value : seamless ? keys[1].value : vb;
    if (rotation) {
        // Each neighbour is aligned to the key beside it, since q and -q are one rotation but
        // would pull a per-component cubic to different places.
        vp = align_quat(va, vp);
        vn = align_quat(vb, vn);
    }
    glm::vec4 v = catmull_rom(vp, va, vb, vn, u);
    // The cubic mixes components separately, so its result is not of unit length until normalised.
    return rotation ? normalised_quat(v) : v;
}

}  // namespace eng
