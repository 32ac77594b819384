/*
 * Keeps clips in a map ordered by name and hands out shared references, so a clip already handed
 * out outlives its removal here.
 */
#include "engine/animation/clip_library.h"

namespace eng {

ClipRef ClipLibrary::get(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

bool ClipLibrary::add(const std::string& name, ClipRef clip) {
    if (name.empty() || !clip) return false;
    clips_[name] = std::move(clip);
    return true;
}

bool ClipLibrary::remove(std::string_view name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) return false;
    clips_.erase(it);
    return true;
}

bool ClipLibrary::rename(std::string_view from, const std::string& to) {
    auto it = clips_.find(from);
    if (it == clips_.end() || to.empty()) return false;
    if (from == to) return true;
    if (clips_.find(to) != clips_.end()) return false;
    // The reference is taken before the erase drops the entry. `from` may be a view of the erased
    // key, so it is not read after that.
    ClipRef clip = it->second;
    clips_.erase(it);
    clips_[to] = std::move(clip);
    return true;
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& [name, clip] : clips_) out.push_back(name);
    return out;
}

}  // namespace eng
