#pragma once
// The stage's camera rig "CameraRig": follows the hero, orbits it in 45° steps, offers four
// height presets from face level to the whole map, derives arm length and pitch from one view
// height, thins the fog as it rises and lifts or shortens the arm when terrain hides the hero.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/signal.h"
#include "engine/scene/world_node.h"

namespace eng {
class CameraNode;
struct Environment;
class UserInput;
}  // namespace eng

namespace varnhold {

// An axis-aligned world box.
struct CameraBounds {
    glm::vec3 position{-64.0f, -20.0f, -66.0f};
    glm::vec3 size{128.0f, 30.0f, 128.0f};
};

class VarnholdFollowCamera : public eng::WorldNode {
public:
    static constexpr const char* NODE_NAME = "CameraRig";
    static constexpr float FOCUS_HEIGHT = 1.2f;  // m above the rig
    static constexpr float MIN_HEIGHT = 1.7f;
    static constexpr float HEIGHT_SPEED = 1.7f;  // per second per metre of goal height
    static constexpr std::array<float, 4> PRESET_HEIGHTS = {1.7f, 16.0f, 26.0f, 240.0f};
    static constexpr std::array<const char*, 4> PRESET_NAMES = {"正脸", "标准", "高空", "全图"};
    static constexpr float ORBIT_STEP = 0.785398163f;  // 45°
    static constexpr float VIEW_SPEED = 12.0f;
    static constexpr float FOLLOW_SPEED = 4.5f;
    static constexpr float MAX_ELEVATION_DEG = 82.0f;
    static constexpr float MAX_LIFT_DEG = 38.0f;
    static constexpr float LIFT_STEP_DEG = 4.0f;
    static constexpr std::array<float, 4> ARM_SCALES = {0.8f, 0.6f, 0.45f, 0.3f};
    static constexpr float ADJUST_SPEED = 3.0f;
    static constexpr double CHECK_INTERVAL = 0.1;  // s between occlusion checks
    static constexpr float MIN_HEIGHT_LIMIT = 80.0f;
    static constexpr double MAX_HEIGHT_STEP = 0.1;  // s: a long frame moves no more than this

    VarnholdFollowCamera();

    std::string target_path;  // set before the rig enters the tree ("../Player")
    bool controls_enabled = true;
    std::function<bool(glm::vec3 eye, glm::vec3 focus)> line_clear;
    glm::vec3 base_position{0.0f};
    float view_height = 16.0f, wanted_height = 16.0f;  // m
    float view_yaw = 0.0f, wanted_yaw = 0.0f;          // radians
    int preset_index = 1;
    CameraBounds map_bounds;
    float max_height = 240.0f;
    float base_fog_density = 0.0f;
    float lift = 0.0f, wanted_lift = 0.0f;        // radians
    float arm_scale = 1.0f, wanted_scale = 1.0f;
    double check_timer = 0.0;

    eng::Signal<> view_changed;

    eng::CameraNode* camera() const;
    eng::WorldNode* target() const;
    void set_target(eng::WorldNode* node);

    void setup_camera(eng::CameraNode* view_camera);
    // Ignored unless the box is finite with x and z sizes above 0.
    void configure_map(const CameraBounds& bounds, const eng::Environment* environment = nullptr);
    void update_height_limit();
    float preset_height(int index) const;
    float terrain_clearance() const;
    float picking_distance() const;
    void move_height(float direction, double delta);
    void adjust_height(float amount);
    void rotate_view(float direction);
    void set_preset(int index);
    void reset_view();
    std::string view_caption() const;
    void setup_occlusion(eng::CameraNode* view_camera, std::function<bool(glm::vec3, glm::vec3)> clear_check);
    void clear_occlusion();

    // Arm length for a view height (m), piecewise linear up to the height limit.
    float arm_distance(float height) const;
    // The camera's offset in the rig's frame for an extra lift (radians) and arm scale.
    glm::vec3 arm_offset(float extra_lift, float scale) const;
    // Whether wanted_height sits on the height of a preset (within float tolerance).
    bool at_preset_height(int index) const;
    // One frame of the rig (also what on_frame runs).
    void update(double dt);

protected:
    void on_enter_tree() override;
    void on_frame(double dt) override;
    void on_unhandled_input(eng::UserInput& event) override;

private:
    void place_camera();
    void occlusion_step(double dt);
    void choose_arm();
    bool keys_allowed() const;

    eng::ObjectId camera_id_ = 0;
    eng::ObjectId target_id_ = 0;
};

}  // namespace varnhold
