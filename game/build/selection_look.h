#pragma once
// How selected buildings look: a glowing cyan disc under each and one shared cyan tint laid over
// their meshes (the ruin's too), its opacity pulsing while anything is selected, so every selected
// building beats in step.
#include <map>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/object.h"

namespace eng {
class Node;
class SurfaceMaterial;
}  // namespace eng

namespace varnhold {

class VarnholdStructure;

class SelectionLook {
public:
    static constexpr const char* MARKER_NAME = "SelectionMarker";
    static constexpr float MARKER_RADIUS = 1.0f, MARKER_HEIGHT = 0.035f;  // metres
    static constexpr float MARKER_LIFT = 0.15f;    // metres above the building's origin
    static constexpr float MARKER_SPREAD = 1.2f;   // × the larger half size of the footprint
    static constexpr glm::vec3 TINT_COLOUR{0.3f, 0.88f, 1.0f};
    static constexpr float TINT_START_OPACITY = 0.3f;
    static constexpr float PULSE_LOW = 0.14f, PULSE_HIGH = 0.4f;
    static constexpr double PULSE_RATE = 4.0;  // radians of the beat per second

    // The tint's opacity after `seconds` of pulsing: between PULSE_LOW and PULSE_HIGH.
    static float pulse_opacity(double seconds);

    // The tint shared by every selected building, made on first use.
    const std::shared_ptr<eng::SurfaceMaterial>& overlay();
    // The tint on or off over the building's visual and its ruin; nothing without a visual.
    void set_highlight(VarnholdStructure* s, bool enabled);
    // Tint on and a disc under the building (at most one per building).
    void mark(VarnholdStructure& s);
    // Tint off and its disc freed, if it has one.
    void unmark(VarnholdStructure* s);
    // Per frame: the beat runs only while something is selected.
    void advance(double dt, bool anything_selected);

    double pulse_time() const { return pulse_time_; }
    // The disc of a building; nullptr when it has none.
    eng::Node* marker_of(const VarnholdStructure* s) const;
    size_t marker_count() const { return markers_.size(); }

private:
    std::map<eng::ObjectId, eng::WeakHandle<eng::Node>> markers_;
    std::shared_ptr<eng::SurfaceMaterial> overlay_;
    double pulse_time_ = 0.0;
};

}  // namespace varnhold
