// The follow camera: presets, orbit steps, the height limit and the occlusion lift.
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/render/camera_node.h"
#include "engine/ui/button.h"
#include "engine/ui/containers.h"
#include "engine/ui/text_label.h"
#include "game/hero/camera_controls.h"
#include "game/hero/varnhold_follow_camera.h"
#include "hero_fixture.h"

namespace vh_test {
namespace {

using varnhold::VarnholdFollowCamera;
// Drives the follow camera rig with hand-made frames and compares its wanted values, which change
// as soon as a command is given, with the actual view that eases towards them over later updates.
// Tests therefore read wanted_height, wanted_yaw or wanted_lift at once, but run frames before
// measuring the camera. The rig's angles are in radians, and DEG converts from degrees.
constexpr float DEG = 0.0174532925f;

class FollowCameraTest : public ::testing::Test {
protected:
    // The camera starts at height 16 and arm 14, the same view as preset 1, and is placed before
    // setup_camera receives it. The counter is connected last, so it misses signals sent during
    // set-up.
    void SetUp() override {
        target = tree.root()->make_child<eng::WorldNode>("Player");
        rig = tree.root()->make_child<VarnholdFollowCamera>();
        rig->set_target(target);
        camera = rig->make_child<eng::CameraNode>("Camera");
        camera->set_position({0, 16, 14});
        camera->set_fov(48);
        rig->setup_camera(camera);
        rig->view_changed.connect([this] { ++changes; });
    }
    // Updates the rig alone, not the whole tree. At the default step 120 frames make 2 s, enough
    // for the easing to settle.
    void frames(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) rig->update(dt);
    }
    // Elevation of the camera seen from the focus point. It ignores x, so it holds only while the
    // view looks along z. For preset 1: 16 - 1.2 = 14.8 up and 14 back give 46.6 degrees.
    float pitch_deg() const {
        const glm::vec3 r = camera->position() - glm::vec3(0, VarnholdFollowCamera::FOCUS_HEIGHT, 0);
        return std::atan2(r.y, r.z) / DEG;
    }

    // Owns the nodes that the pointers below borrow.
    eng::NodeTree tree;
    eng::WorldNode* target = nullptr;
    VarnholdFollowCamera* rig = nullptr;
    eng::CameraNode* camera = nullptr;
    int changes = 0;
};

TEST_F(FollowCameraTest, PresetsSetHeightArmAndPitch) {
    EXPECT_NEAR(rig->max_height, 262.3f, 0.1f);
    EXPECT_NEAR(rig->picking_distance(), 708.0f, 1.0f);
    struct Case {
        int preset;
        float height, arm, pitch;
    };
    // The last preset has no fixed height: it takes the map's limit and derives its arm from the
    // 82 degree pitch. With 262.3 m that is 261.1 / 7.115, about 36.7 m.
    for (const Case& c : {Case{0, 1.7f, 3.0f, 9.5f}, Case{1, 16.0f, 14.0f, 46.6f}, Case{2, 26.0f, 16.0f, 57.2f},
                          Case{3, rig->max_height, (rig->max_height - 1.2f) / std::tan(82 * DEG), 82.0f}}) {
        SCOPED_TRACE(c.preset);
        rig->set_preset(c.preset);
        frames(120);
        EXPECT_FLOAT_EQ(rig->view_height, c.height);
        EXPECT_NEAR(camera->position().z, c.arm, 1e-3f);
        EXPECT_NEAR(pitch_deg(), c.pitch, 0.2f);
    }
    // V steps on from preset 3 to 0.
    eng::KeyEvent v;
    v.key = eng::Key::V;
    v.pressed = true;
    tree.dispatch_input(v);
    EXPECT_TRUE(v.handled);
    EXPECT_EQ(rig->preset_index, 0);
}

TEST_F(FollowCameraTest, HeldRaiseNamesACustomViewAndALongFrameCountsAsATenth) {
    changes = 0;
    rig->move_height(1.0f, 5.0);  // a 5 s frame
    // The 5 s frame is cut to 0.1 s: 16 + 16 * 1.7 * 0.1 = 18.72. Uncut, one slow frame would
    // raise the view to 152 m.
    EXPECT_NEAR(rig->wanted_height, 16.0f + 16.0f * 1.7f * 0.1f, 1e-4f);
    EXPECT_EQ(rig->preset_index, 1);
    EXPECT_EQ(rig->view_caption(), "自定义 · 高度 18.7 米");
    EXPECT_EQ(changes, 1);
    // A NaN direction or a negative time must be dropped before it reaches the height, and no
    // change is signalled.
    rig->move_height(NAN, 0.1);
    rig->move_height(1.0f, -1.0);
    EXPECT_EQ(changes, 1);
    rig->set_preset(1);
    EXPECT_EQ(rig->view_caption(), "标准 · 高度 16.0 米");
}

TEST_F(FollowCameraTest, OrbitTurnsTheShortWayAndStaysWrapped) {
    for (int i = 0; i < 20; ++i) {
        rig->rotate_view(1.0f);
        frames(30);
        EXPECT_LE(std::abs(rig->view_yaw), 3.1416f);
        // One step is 0.785 rad, so 0.8 leaves just enough room. If only one of the two yaws
        // wrapped, they would differ by nearly 6.28.
        EXPECT_LE(std::abs(rig->wanted_yaw - rig->view_yaw), 0.8f);  // never a jump of a turn
    }
    // 20 steps of 45° is 900°, i.e. 180°.
    frames(120);
    // 180 and -180 degrees are the same heading, so either sign may come out.
    EXPECT_NEAR(std::abs(rig->view_yaw), 180 * DEG, 1e-3f);
    rig->view_yaw = rig->wanted_yaw = 170 * DEG;
    rig->reset_view();
    EXPECT_NEAR(rig->wanted_yaw, 0.0f, 1e-5f);  // −170°, not +190°
    // The camera's right axis follows the yaw: at 90° the camera stands east, its right is −z.
    rig->view_yaw = rig->wanted_yaw = 90 * DEG;
    frames(1);
    EXPECT_NEAR(glm::distance(camera->global_transform().basis[0], glm::vec3(0, 0, -1)), 0.0f, 0.01f);
}

TEST_F(FollowCameraTest, FacePresetStandsInFrontOfTheHero) {
    target->set_yaw(-100 * DEG);
    rig->set_preset(0);
    EXPECT_NEAR(rig->wanted_yaw, -100 * DEG, 1e-4f);
    frames(120);
    // In front: the camera sits along the hero's facing.
    const glm::vec3 to_camera = camera->global_position() - target->global_position();
    const glm::vec3 facing{std::sin(-100 * DEG), 0, std::cos(-100 * DEG)};
    // Height is dropped before comparing, since only the heading matters; 0.999 allows about 2.5
    // degrees of error.
    EXPECT_GT(glm::dot(glm::normalize(glm::vec3(to_camera.x, 0, to_camera.z)), facing), 0.999f);
}

TEST_F(FollowCameraTest, BadMapBoxKeepsThePreviousAndANewOneMovesTheLimit) {
    // This box has no width in x, so it is refused and the old limit stays.
    rig->configure_map({{0, 0, 0}, {0, 10, 10}});
    EXPECT_NEAR(rig->max_height, 262.3f, 0.1f);
    rig->set_preset(3);
    rig->configure_map({{-10, -2, -10}, {20, 4, 20}});
    EXPECT_FLOAT_EQ(rig->max_height, 80.0f);  // small maps keep the floor of the limit
    EXPECT_FLOAT_EQ(rig->wanted_height, 80.0f);
    // At 26 m the view lies below the limit, so a new map must leave it alone, unlike preset 3,
    // which moves with the limit.
    rig->set_preset(2);
    rig->configure_map({{-64, -20, -66}, {128, 30, 128}});
    EXPECT_FLOAT_EQ(rig->wanted_height, 26.0f);
}

// A wall 2 m in front of the camera's foot that the default arm looks through: the rig lifts
// the arm by the smallest step that clears it, and drops the lift at once when told to.
TEST_F(FollowCameraTest, OcclusionLiftsTheArmOverAWall) {
    frames(30);
    const float wall_z = 6.0f, wall_top = 12.0f;
    int checks = 0;
    // Stands in for the ray test. If both points are on one side of the wall it is clear;
    // otherwise the sight line's height at the wall must exceed the top. Unlifted: t = 8 / 14 =
    // 0.571, height 16 - 14.8 * 0.571 = 7.5, under 12, so blocked.
    auto clear = [&](glm::vec3 eye, glm::vec3 focus) {
        ++checks;
        if ((eye.z - wall_z) * (focus.z - wall_z) > 0) return true;
        const float t = (eye.z - wall_z) / (eye.z - focus.z);
        return eye.y + (focus.y - eye.y) * t > wall_top;
    };
    ASSERT_FALSE(clear(rig->to_global(rig->arm_offset(0, 1)), rig->to_global({0, 1.2f, 0})));
    rig->setup_occlusion(camera, clear);
    frames(1);
    const float lift = rig->wanted_lift;
    EXPECT_GT(lift, 0.0f);
    EXPECT_TRUE(clear(rig->to_global(rig->arm_offset(lift, 1)), rig->to_global({0, 1.2f, 0})));
    // Four degrees less is still blocked, which shows that the search stopped at the first step
    // that clears.
    EXPECT_FALSE(clear(rig->to_global(rig->arm_offset(lift - 4 * DEG, 1)), rig->to_global({0, 1.2f, 0})));
    // The expectations above call clear themselves, so the count restarts here.
    checks = 0;
    frames(3);  // no new check before 0.1 s
    EXPECT_EQ(checks, 0);
    frames(120);
    EXPECT_NEAR(rig->lift, lift, 1e-3f);
    // No frame runs after this, so the camera must be put back within the call itself.
    rig->clear_occlusion();
    EXPECT_EQ(rig->lift, 0.0f);
    EXPECT_EQ(rig->arm_scale, 1.0f);
    EXPECT_NEAR(camera->position().z, 14.0f, 1e-3f);
}

TEST_F(FollowCameraTest, NoClearLiftShortensTheArm) {
    int calls = 0;
    rig->setup_occlusion(camera, [&](glm::vec3, glm::vec3) { return ++calls > 12; });
    frames(1);
    // Shortening comes on top of the full lift and does not replace it.
    EXPECT_FLOAT_EQ(rig->wanted_lift, 38 * DEG);
    EXPECT_FLOAT_EQ(rig->wanted_scale, 0.45f);  // lifts 1-10 and scales 0.8, 0.6 blocked
}

TEST_F(FollowCameraTest, PanelMirrorsTheRig) {
    auto panel = std::make_unique<varnhold::CameraControls>();
    panel->rig = rig;
    auto* controls = static_cast<varnhold::CameraControls*>(tree.root()->add_child(std::move(panel)));
    // Reads the buttons afresh on each call. No frames run in this test, so the panel has to
    // follow the rig immediately.
    const auto pressed = [&] {
        std::vector<bool> out;
        for (auto* b : controls->preset_buttons) out.push_back(b->is_pressed());
        return out;
    };
    EXPECT_EQ(pressed(), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(controls->caption->text(), "标准 · 高度 16.0 米");
    controls->preset_buttons[2]->pressed.emit();
    EXPECT_EQ(rig->preset_index, 2);
    EXPECT_EQ(pressed(), (std::vector<bool>{false, false, true, false}));
    // preset_index keeps its old value after a manual move, so the panel cannot rely on the index
    // alone to choose the pressed button.
    rig->move_height(-1.0f, 0.05);  // a held lower: no preset shows pressed
    EXPECT_EQ(pressed(), (std::vector<bool>(4, false)));
    EXPECT_TRUE(controls->toggle->in_group("virtual_joystick_exclusion"));
    EXPECT_TRUE(controls->panel->in_group("placement_ui"));
}

}  // namespace
}  // namespace vh_test
