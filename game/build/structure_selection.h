#pragma once
// The build phase's selection of placed buildings, in the order they were selected: the first is
// the anchor a selected barrier run is upgraded from. Holds plain pointers; whoever takes a
// building out of the placed lists deselects it first.
#include <algorithm>
#include <vector>

namespace varnhold {

class VarnholdStructure;

class StructureSelection {
public:
    const std::vector<VarnholdStructure*>& selected() const { return selected_; }
    bool empty() const { return selected_.empty(); }
    size_t size() const { return selected_.size(); }
    bool contains(const VarnholdStructure* s) const {
        return std::find(selected_.begin(), selected_.end(), s) != selected_.end();
    }
    // The first selected building; nullptr when nothing is selected.
    VarnholdStructure* anchor() const { return selected_.empty() ? nullptr : selected_.front(); }

    // False when already selected (or null).
    bool add(VarnholdStructure* s) {
        if (!s || contains(s)) return false;
        selected_.push_back(s);
        return true;
    }
    // False when it was not selected.
    bool remove(const VarnholdStructure* s) {
        auto it = std::find(selected_.begin(), selected_.end(), s);
        if (it == selected_.end()) return false;
        selected_.erase(it);
        return true;
    }
    void clear() { selected_.clear(); }

private:
    std::vector<VarnholdStructure*> selected_;
};

}  // namespace varnhold
