/*
 * Steers a camera through pairs of values: input and preset calls change only the wanted height
 * and yaw, and update() eases the live ones toward them each frame. The rig node itself moves and
 * turns, while the camera hangs from it on an arm and looks at a focus point above the rig.
 * setup_camera has to supply the camera before anything is shown, and configure_map supplies the
 * box from which the height limit is derived. With a line_clear check set, a second pair, lift and
 * arm scale, bends the arm around obstacles. Camera and target are held by id and looked up at
 * each use.
 */
#include "game/hero/varnhold_follow_camera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/translate.h"
#include "engine/input/input_events.h"
#include "engine/input/input_state.h"
#include "engine/render/camera_node.h"
#include "engine/render/environment.h"
#include "engine/scene/tree.h"
#include "engine/ui/interface.h"
#include "engine/ui/range_widgets.h"
#include "game/hero/hero_motion.h"

namespace varnhold {

namespace {

constexpr float DEG = 0.0174532925f;
// Exponential easing only approaches its goal, so below this gap the yaw is set to it exactly.
constexpr float YAW_SNAP = 0.0001f;
constexpr float HEIGHT_SNAP = 0.001f;
constexpr float HEIGHT_TOLERANCE = 1e-4f;
constexpr float NEAR_PLANE = 0.05f;
constexpr float FOG_FULL_HEIGHT = 26.0f;
constexpr float DISTANCE_MARGIN = 1.12f;
constexpr float FAR_FACTOR = 4.0f;

template <class T>
T* from_id(eng::ObjectId id) {
    return id ? dynamic_cast<T*>(eng::object_from_id(id)) : nullptr;
}

// Moves the fraction 1 − e^(−k·Δt) of the way.
float smooth(float from, float to, float rate, double dt) {
    // The exponential makes the result independent of frame rate: two half steps cover the same
    // way as one full step. Rate 12 at 1/60 s moves about 18% of the gap.
    return from + (to - from) * static_cast<float>(1.0 - std::exp(-rate * dt));
}

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// h in [h0, h1] maps to [d0, d1].
float piece(float h, float h0, float h1, float d0, float d1) { return lerp(d0, d1, (h - h0) / (h1 - h0)); }

}  // namespace

VarnholdFollowCamera::VarnholdFollowCamera() : eng::WorldNode(NODE_NAME) {}

eng::CameraNode* VarnholdFollowCamera::camera() const { return from_id<eng::CameraNode>(camera_id_); }

// Gives null once the node has left the tree; the rig then stays where it is instead of following.
eng::WorldNode* VarnholdFollowCamera::target() const {
    auto* t = from_id<eng::WorldNode>(target_id_);
    return t && t->is_inside_tree() ? t : nullptr;
}

void VarnholdFollowCamera::set_target(eng::WorldNode* node) { target_id_ = node ? node->id() : 0; }

void VarnholdFollowCamera::on_enter_tree() {
    if (!target_path.empty()) set_target(dynamic_cast<eng::WorldNode*>(find_path(target_path)));
    set_frame_enabled(true);
    set_unhandled_input_enabled(true);
}

void VarnholdFollowCamera::setup_camera(eng::CameraNode* view_camera) {
    if (!view_camera) return;
    camera_id_ = view_camera->id();
    base_position = view_camera->position();
    // Takes the starting height from where the camera already stands, so the first frames do not
    // glide in from the default 16 m.
    view_height = wanted_height = std::clamp(base_position.y, MIN_HEIGHT, max_height);
    view_yaw = wanted_yaw = rotation().y;
    view_camera->set_near(NEAR_PLANE);
    if (tree()) {
        // The height limit depends on the window's aspect ratio, so each resize recomputes it.
        if (auto* ui = tree()->get_service<eng::Interface>())
            ui->viewport_resized.connect_to(this, [this] { update_height_limit(); });
    }
    update_height_limit();
    place_camera();
}

void VarnholdFollowCamera::configure_map(const CameraBounds& bounds, const eng::Environment* environment) {
    const auto finite = [](glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    if (!finite(bounds.position) || !finite(bounds.size) || !(bounds.size.x > 0.0f) || !(bounds.size.z > 0.0f)) return;
    map_bounds = bounds;
    // The rig works on its own copy because update() rewrites the fog density each frame; the
    // caller's environment stays as it was. Without a camera the environment is ignored, though
    // the bounds are kept, so setup_camera belongs first.
    if (environment && camera()) {
        camera()->set_environment(std::make_shared<eng::Environment>(*environment));
        base_fog_density = environment->fog_density;
    }
    update_height_limit();
}

// Finds how far back the camera must stand to fit a sphere around the map box, then turns that
// distance into a height at the steepest pitch. The default box gives a radius of about 95.7 m; a
// 60° field of view in a wide window then needs about 214 m, for a limit near 213.6 m.
void VarnholdFollowCamera::update_height_limit() {
    eng::CameraNode* cam = camera();
    if (!cam) return;
    const glm::vec2 view = cam->viewport_size();
    const float aspect = view.x / std::max(view.y, 1.0f);
    const float half = cam->fov() * 0.5f * DEG;
    // In a window taller than wide the horizontal angle is the tighter one: at aspect 0.5, a half
    // angle of 30° shrinks to about 16°.
    const float limiting = std::atan(std::tan(half) * std::min(aspect, 1.0f));
    const glm::vec3 s = map_bounds.size;
    const float radius = glm::length(glm::vec3(s.x * 0.5f, s.y + FOCUS_HEIGHT, s.z * 0.5f));
    const float distance = radius / std::sin(limiting) * DISTANCE_MARGIN;
    max_height = std::max(MIN_HEIGHT_LIMIT, FOCUS_HEIGHT + distance * std::sin(MAX_ELEVATION_DEG * DEG));
    // The whole-map preset follows the limit both up and down; other heights are only clamped to
    // it.
    if (preset_index == 3) wanted_height = max_height;
    else wanted_height = std::clamp(wanted_height, MIN_HEIGHT, max_height);
    cam->set_far(std::max(cam->far_plane(), FAR_FACTOR * distance));
    view_changed.emit();
}

float VarnholdFollowCamera::preset_height(int index) const {
    // The top preset uses the computed limit rather than the 240 in the table.
    if (index == 3) return max_height;
    return PRESET_HEIGHTS[static_cast<size_t>(std::clamp(index, 0, 3))];
}

// Grows from 0.25 m at the lowest view to 3 m at a view height of 10 m and above.
float VarnholdFollowCamera::terrain_clearance() const {
    return lerp(0.25f, 3.0f, smoothstep(MIN_HEIGHT, 10.0f, view_height));
}

float VarnholdFollowCamera::picking_distance() const {
    return std::max(500.0f, 2.0f * max_height + glm::length(map_bounds.size));
}

void VarnholdFollowCamera::move_height(float direction, double delta) {
    if (!std::isfinite(direction) || !std::isfinite(delta) || delta <= 0.0) return;
    // Speed scales with the goal height, so climbing feels even at any altitude: at 16 m it is
    // 27.2 m/s, about 0.45 m per 1/60 s frame.
    adjust_height(std::clamp(direction, -1.0f, 1.0f) * std::max(1.0f, wanted_height * HEIGHT_SPEED) *
                  static_cast<float>(std::min(delta, MAX_HEIGHT_STEP)));
}

void VarnholdFollowCamera::adjust_height(float amount) {
    if (!std::isfinite(amount)) return;
    wanted_height = std::clamp(wanted_height + amount, MIN_HEIGHT, max_height);
    view_changed.emit();
}

void VarnholdFollowCamera::rotate_view(float direction) {
    if (direction == 0.0f || !std::isfinite(direction)) return;
    wanted_yaw += (direction > 0.0f ? 1.0f : -1.0f) * ORBIT_STEP;
    // An expired timer makes the next update() test the new angle at once instead of waiting out
    // the interval.
    check_timer = 0.0;
    view_changed.emit();
}

void VarnholdFollowCamera::set_preset(int index) {
    if (index < 0 || index > 3) return;
    preset_index = index;
    wanted_height = preset_height(index);
    if (index == 0) {
        if (eng::WorldNode* t = target()) {
            // The arm extends along the rig's +Z, so turning the rig to the target's +Z puts the
            // camera in front of its face. Adding the wrapped difference, rather than assigning
            // the angle, makes the view turn the short way.
            const glm::vec3 forward = t->global_transform().basis[2];
            wanted_yaw += wrap_angle(std::atan2(forward.x, forward.z) - wanted_yaw);
        }
    }
    check_timer = 0.0;
    view_changed.emit();
}

void VarnholdFollowCamera::reset_view() {
    // Aims for yaw 0 by the shortest turn from the current view, which may lie a full turn away
    // from a plain 0.
    wanted_yaw = view_yaw + wrap_angle(-view_yaw);
    set_preset(1);
}

bool VarnholdFollowCamera::at_preset_height(int index) const {
    // The tolerance grows with height: 0.024 m at 240 m, but only 0.00017 m at 1.7 m.
    return std::abs(wanted_height - preset_height(index)) <= HEIGHT_TOLERANCE * std::max(1.0f, wanted_height);
}

std::string VarnholdFollowCamera::view_caption() const {
    const std::string name = at_preset_height(preset_index)
                                 ? eng::tr(PRESET_NAMES[static_cast<size_t>(std::clamp(preset_index, 0, 3))])
                                 : eng::tr("自定义");
    return eng::tr_format("%s · 高度 %.1f 米", {eng::Value(name), eng::Value(static_cast<double>(wanted_height))});
}

void VarnholdFollowCamera::setup_occlusion(eng::CameraNode* view_camera, std::function<bool(glm::vec3, glm::vec3)> clear_check) {
    if (!camera()) setup_camera(view_camera);
    line_clear = std::move(clear_check);
    check_timer = 0.0;
}

// Sets live and wanted values together, so the camera returns to its plain arm at once instead of
// easing back.
void VarnholdFollowCamera::clear_occlusion() {
    line_clear = nullptr;
    lift = wanted_lift = 0.0f;
    arm_scale = wanted_scale = 1.0f;
    place_camera();
}

// Joins the points 1.7 m to 3 m, 10 m to 13 m, 16 m to 14 m and 26 m to 16 m; 5.85 m, halfway
// along the first piece, gives 8 m. The last piece ends where the pitch reaches MAX_ELEVATION_DEG.
float VarnholdFollowCamera::arm_distance(float h) const {
    if (h <= 10.0f) return piece(std::max(h, MIN_HEIGHT), MIN_HEIGHT, 10.0f, 3.0f, 13.0f);
    if (h <= 16.0f) return piece(h, 10.0f, 16.0f, 13.0f, 14.0f);
    if (h <= 26.0f) return piece(h, 16.0f, 26.0f, 14.0f, 16.0f);
    const float top = (max_height - FOCUS_HEIGHT) / std::tan(MAX_ELEVATION_DEG * DEG);
    // Without this the last piece would have no length or run backwards.
    if (max_height <= 26.0f) return 16.0f;
    return piece(std::min(h, max_height), 26.0f, max_height, 16.0f, top);
}

glm::vec3 VarnholdFollowCamera::arm_offset(float extra_lift, float scale) const {
    if (extra_lift == 0.0f && scale == 1.0f) return base_position;
    const glm::vec3 r = base_position - glm::vec3(0.0f, FOCUS_HEIGHT, 0.0f);
    // Lift swings the arm around the focus without changing its length. The cap keeps it from
    // passing overhead: at 16 m height and 14 m distance the pitch is about 46.6°, and 38° more
    // would give 84.6°, so it stops at 82°.
    const float elevation = std::min(std::atan2(r.y, r.z) + extra_lift, MAX_ELEVATION_DEG * DEG);
    const float length = glm::length(r) * scale;
    return {0.0f, FOCUS_HEIGHT + std::sin(elevation) * length, std::cos(elevation) * length};
}

void VarnholdFollowCamera::place_camera() {
    eng::CameraNode* cam = camera();
    if (!cam) return;
    cam->set_position(arm_offset(lift, arm_scale));
    // The focus is converted with the rig's current transform, so the rig must be moved and turned
    // before this call.
    cam->look_at(to_global(glm::vec3(0.0f, FOCUS_HEIGHT, 0.0f)));
}

void VarnholdFollowCamera::on_frame(double dt) { update(dt); }

// Moves the rig first, then turns it, then derives the arm from the new height; the camera is
// placed last because it depends on all three. Following works without a camera, the rest does
// not.
void VarnholdFollowCamera::update(double dt) {
    if (eng::WorldNode* t = target()) {
        // Up to 26 m the rig follows the hero; from there to the limit it slides toward the top
        // centre of the map box, (0, 10, -2) with the default bounds.
        const float overview = smoothstep(26.0f, max_height, view_height);
        const glm::vec3 here = t->global_position();
        const glm::vec3 centre = map_bounds.position + map_bounds.size * 0.5f;
        const glm::vec3 overview_point{centre.x, map_bounds.position.y + map_bounds.size.y, centre.z};
        const glm::vec3 goal = here + (overview_point - here) * overview;
        const glm::vec3 p = global_position();
        const float k = static_cast<float>(1.0 - std::exp(-FOLLOW_SPEED * dt));
        set_global_position(p + (goal - p) * k);
    }
    if (!camera()) return;
    if (keys_allowed()) {
        const eng::InputState& in = eng::input();
        const float direction = (in.is_key_pressed(eng::Key::I) ? 1.0f : 0.0f) - (in.is_key_pressed(eng::Key::K) ? 1.0f : 0.0f);
        if (direction != 0.0f) move_height(direction, dt);
    }
    view_yaw = smooth(view_yaw, wanted_yaw, VIEW_SPEED, dt);
    if (std::abs(wanted_yaw - view_yaw) < YAW_SNAP) view_yaw = wanted_yaw;
    // Shifts both yaws by the same amount, so the remaining turn is unchanged while the angles
    // stay small after many orbits.
    const float turns = wrap_angle(view_yaw) - view_yaw;
    view_yaw += turns;
    wanted_yaw += turns;
    set_rotation({0.0f, view_yaw, 0.0f});
    view_height = smooth(view_height, wanted_height, VIEW_SPEED, dt);
    if (std::abs(wanted_height - view_height) < HEIGHT_SNAP) view_height = wanted_height;
    base_position = {0.0f, view_height, arm_distance(view_height)};
    // Scales from the stored base density, not the current one, or the thinning would compound
    // each frame. Up to 26 m the fog is full; at 52 m it is half.
    if (const auto& env = camera()->environment())
        env->fog_density = base_fog_density * std::min(1.0f, FOG_FULL_HEIGHT / view_height);
    if (line_clear) occlusion_step(dt);
    else place_camera();
}

void VarnholdFollowCamera::occlusion_step(double dt) {
    check_timer -= dt;
    if (check_timer <= 0.0) {
        // Restarted rather than added to, so a long frame causes one check, not several.
        check_timer = CHECK_INTERVAL;
        choose_arm();
    }
    lift = smooth(lift, wanted_lift, ADJUST_SPEED, dt);
    arm_scale = smooth(arm_scale, wanted_scale, ADJUST_SPEED, dt);
    place_camera();
}

// Prefers the smallest change: lifts of 0° to 36° at full length, then 38° with ever shorter arms.
// Each search starts at 0° again, so the arm settles back once the view is clear. If all 14 tests
// fail, the shortest arm stays chosen.
void VarnholdFollowCamera::choose_arm() {
    const glm::vec3 focus = to_global(glm::vec3(0.0f, FOCUS_HEIGHT, 0.0f));
    for (float deg = 0.0f; deg < MAX_LIFT_DEG; deg += LIFT_STEP_DEG) {
        if (line_clear(to_global(arm_offset(deg * DEG, 1.0f)), focus)) {
            wanted_lift = deg * DEG;
            wanted_scale = 1.0f;
            return;
        }
    }
    wanted_lift = MAX_LIFT_DEG * DEG;
    wanted_scale = ARM_SCALES.back();
    for (float scale : ARM_SCALES) {
        if (line_clear(to_global(arm_offset(wanted_lift, scale)), focus)) {
            wanted_scale = scale;
            return;
        }
    }
}

bool VarnholdFollowCamera::keys_allowed() const {
    if (!controls_enabled || !camera()) return false;
    const eng::Interface* ui = tree() ? tree()->get_service<eng::Interface>() : nullptr;
    // Keys typed into a focused number field must not move the camera.
    return !(ui && dynamic_cast<const eng::NumberField*>(ui->focus_owner()));
}

void VarnholdFollowCamera::on_unhandled_input(eng::UserInput& event) {
    auto* key = dynamic_cast<eng::KeyEvent*>(&event);
    // Echoes are dropped, so holding J or L turns a single step; the held height keys are polled
    // in update() instead.
    if (!key || !key->pressed || key->echo || key->alt || key->ctrl || key->meta || !keys_allowed()) return;
    switch (key->key) {
        case eng::Key::J: rotate_view(-1.0f); break;
        case eng::Key::L: rotate_view(1.0f); break;
        case eng::Key::V: set_preset((preset_index + 1) % 4); break;
        case eng::Key::Home: reset_view(); break;
        // Returns before mark_handled, leaving other keys to whoever listens next.
        default: return;
    }
    event.mark_handled();
}

}  // namespace varnhold
