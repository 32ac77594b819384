#pragma once
// A named set of clips. Clips are held by reference, so a clip added to several libraries
// (or players) is one clip; edit a copy() when a library must stay unchanged.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/clip.h"

namespace eng {

class ClipLibrary {
public:
    bool has(std::string_view name) const { return clips_.find(name) != clips_.end(); }
    // The clip, or nullptr.
    ClipRef get(std::string_view name) const;
    // Adds or replaces; a null clip or empty name is refused (false).
    bool add(const std::string& name, ClipRef clip);
    bool remove(std::string_view name);
    // Fails (false) when `from` is missing or `to` is taken by another clip.
    bool rename(std::string_view from, const std::string& to);
    std::vector<std::string> names() const;
    size_t size() const { return clips_.size(); }
    bool empty() const { return clips_.empty(); }
    const std::map<std::string, ClipRef, std::less<>>& clips() const { return clips_; }

private:
    std::map<std::string, ClipRef, std::less<>> clips_;
};

using ClipLibraryRef = std::shared_ptr<ClipLibrary>;

}  // namespace eng
