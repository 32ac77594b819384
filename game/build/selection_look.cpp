/*
 * Shows selection through one translucent material laid over every marked building and a disc
 * added as its child. mark and unmark bracket a selection, while advance writes the pulse into the
 * shared material, so one alpha value changes all tints. The building's node owns the disc;
 * markers_ holds only a weak handle under the building's id, so an entry can outlast its disc.
 */
#include "game/build/selection_look.h"

#include <algorithm>
#include <cmath>

#include "engine/render/material.h"
#include "engine/render/mesh_node.h"
#include "engine/render/primitives.h"
#include "game/structures/varnhold_structure.h"

namespace varnhold {

namespace {

constexpr int MARKER_SEGMENTS = 40;
constexpr float MARKER_OPACITY = 0.55f;
constexpr float MARKER_GLOW = 0.6f;

// One disc mesh for every marker: translucent, unshaded, glowing, drawn after the opaque world.
const std::shared_ptr<eng::Mesh>& marker_mesh() {
    // Built on the first call and then shared; differences in size come from each node's scale.
    static const std::shared_ptr<eng::Mesh> mesh = [] {
        auto m = std::make_shared<eng::SurfaceMaterial>();
        m->albedo_color = glm::vec4(SelectionLook::TINT_COLOUR, MARKER_OPACITY);
        m->transparent = true;
        m->unshaded = true;
        m->emission_enabled = true;
        m->emission = SelectionLook::TINT_COLOUR;
        m->emission_energy = MARKER_GLOW;
        m->receive_shadow = false;
        m->render_priority = 1;
        return eng::make_cylinder_mesh(SelectionLook::MARKER_RADIUS, SelectionLook::MARKER_RADIUS,
                                       SelectionLook::MARKER_HEIGHT, MARKER_SEGMENTS, 1, m);
    }();
    return mesh;
}

}  // namespace

float SelectionLook::pulse_opacity(double seconds) {
    // Maps the sine to 0..1. At 0 seconds the beat is 0.5, giving an opacity of 0.27, and a full
    // cycle takes about 1.57 seconds.
    const double beat = 0.5 + 0.5 * std::sin(PULSE_RATE * seconds);
    return static_cast<float>(PULSE_LOW + (PULSE_HIGH - PULSE_LOW) * beat);
}

const std::shared_ptr<eng::SurfaceMaterial>& SelectionLook::overlay() {
    if (!overlay_) {
        overlay_ = std::make_shared<eng::SurfaceMaterial>();
        overlay_->albedo_color = glm::vec4(TINT_COLOUR, TINT_START_OPACITY);
        overlay_->transparent = true;
        overlay_->unshaded = true;
    }
    return overlay_;
}

void SelectionLook::set_highlight(VarnholdStructure* s, bool enabled) {
    if (!s || !s->visual()) return;
    // Stays null when disabling, which clears the overlay without creating the material.
    std::shared_ptr<eng::Material> tint;
    if (enabled) tint = overlay();
    s->highlight_overlay = tint;
    s->refresh_overlay();
    if (eng::Node* ruin = s->ruin()) {
        std::vector<eng::MeshNode*> meshes;
        ruin->collect_descendants_of<eng::MeshNode>(meshes);
        for (eng::MeshNode* m : meshes) m->set_overlay(tint);
    }
}

void SelectionLook::mark(VarnholdStructure& s) {
    set_highlight(&s, true);
    // Checked after the tint, so marking again still reapplies it to the current meshes.
    if (marker_of(&s)) return;
    const glm::vec2 half = s.footprint_half_extents();
    const float spread = MARKER_SPREAD * std::max(half.x, half.y);
    auto disc = std::make_unique<eng::MeshNode>(MARKER_NAME);
    disc->set_mesh(marker_mesh());
    disc->set_cast_shadow(false);
    disc->set_position({0.0f, MARKER_LIFT, 0.0f});
    // The mesh has radius 1, so the scale is the radius: half sizes (2, 0.5) give 2.4. Height
    // keeps its scale of 1.
    disc->set_scale({spread, 1.0f, spread});
    // The handle must be taken before the move below empties disc. It also overwrites an entry
    // whose disc has gone.
    markers_[s.id()] = eng::WeakHandle<eng::Node>(disc.get());
    s.add_child(std::move(disc));
}

void SelectionLook::unmark(VarnholdStructure* s) {
    if (!s) return;
    set_highlight(s, false);
    auto it = markers_.find(s->id());
    if (it == markers_.end()) return;
    // Gone at once, so a quick re-select never shows two discs.
    if (eng::Node* disc = it->second.get()) disc->destroy_now();
    markers_.erase(it);
}

void SelectionLook::advance(double dt, bool anything_selected) {
    // Time stands still without a selection, so the next one resumes the beat where it stopped.
    if (!anything_selected || !overlay_) return;
    pulse_time_ += dt;
    overlay_->albedo_color.a = pulse_opacity(pulse_time_);
}

// A missing entry and an expired handle both give nullptr, which lets mark build a new disc.
eng::Node* SelectionLook::marker_of(const VarnholdStructure* s) const {
    if (!s) return nullptr;
    auto it = markers_.find(s->id());
    return it == markers_.end() ? nullptr : it->second.get();
}

}  // namespace varnhold
