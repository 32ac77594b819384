// The hero's control loop: camera-relative movement, stick or keys, facing, the loadout and
// the attack hook.
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/render/camera_node.h"
#include "game/hero/hero_motion.h"
#include "game/hero/varnhold_follow_camera.h"
#include "game/hero/varnhold_virtual_joystick.h"
#include "hero_fixture.h"

namespace vh_test {
namespace {

using varnhold::Player;
constexpr float PI = 3.14159265f;

// W walks away from the camera and D to its right at every 45° orbit step of the rig.
TEST_F(HeroTest, KeysMoveRelativeToEachOrbitStep) {
    Player& p = spawn();
    auto* rig = tree.root()->make_child<varnhold::VarnholdFollowCamera>();
    auto* cam = rig->make_child<eng::CameraNode>("Camera");
    cam->set_position({0, 16, 14});
    cam->make_current();
    rig->setup_camera(cam);
    rig->set_target(&p);
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE(step);
        if (step > 0) rig->rotate_view(1.0f);
        ticks(90);  // the orbit settles
        const float yaw = rig->view_yaw;
        const glm::vec3 away{-std::sin(yaw), 0, -std::cos(yaw)};
        const glm::vec3 right{std::cos(yaw), 0, -std::sin(yaw)};
        struct Case {
            eng::Key key;
            glm::vec3 expected;
        };
        for (const Case& c : {Case{eng::Key::W, away}, Case{eng::Key::D, right}, Case{eng::Key::S, -away}}) {
            const glm::vec3 start = p.global_position();
            key(c.key, true);
            ticks(30);
            key(c.key, false);
            ticks(20);
            glm::vec3 moved = p.global_position() - start;
            moved.y = 0;
            ASSERT_GT(glm::length(moved), 1.0f);
            EXPECT_GT(glm::dot(glm::normalize(moved), c.expected), 0.999f);
        }
    }
}

TEST(HeroMotion, DirectionFromCameraAxisAndInput) {
    struct Case {
        glm::vec3 camera_right;
        glm::vec2 input;
        glm::vec3 expected;
    };
    const std::vector<Case> cases = {
        {{1, 0, 0}, {0, -1}, {0, 0, -1}},            // forward from the south side
        {{0, 0, -1}, {0, -1}, {-1, 0, 0}},           // camera on the east side looks west
        {{2, 5, 0}, {1, 0}, {1, 0, 0}},              // a tilted axis loses its vertical part
        {{0, 3, 0}, {1, 0}, {1, 0, 0}},              // nothing left: world +x
        {{1, 0, 0}, {1, -1}, glm::normalize(glm::vec3(1, 0, -1))},  // diagonal: full speed, not √2
    };
    for (const Case& c : cases) {
        const glm::vec3 d = varnhold::camera_relative_direction(c.camera_right, c.input);
        EXPECT_NEAR(glm::distance(d, c.expected), 0.0f, 1e-5f);
    }
}

TEST(HeroMotion, LongerOfKeysAndStickWinsAndTurnsGoTheShortWay) {
    EXPECT_EQ(varnhold::choose_move_input({0.7f, 0}, {0, 0.6f}), glm::vec2(0.7f, 0));
    EXPECT_EQ(varnhold::choose_move_input({0.7f, 0}, {0, 0.8f}), glm::vec2(0, 0.8f));
    // From 170° to −170° is 20° the short way, not 340°.
    EXPECT_NEAR(varnhold::turn_toward(170 * PI / 180, -170 * PI / 180, 1.0f) * 180 / PI, 190.0f, 1e-3f);
    const glm::vec3 v = varnhold::step_horizontal_velocity({0, -1, 0}, {10, 0, -10}, 0.1f);
    EXPECT_EQ(v, glm::vec3(2, -1, -2));
}

TEST_F(HeroTest, StickDrivesTheHeroWhenLongerThanTheKeys) {
    Player& p = spawn();
    auto* stick = tree.root()->make_child<varnhold::VarnholdVirtualJoystick>();
    ticks(1);  // bind_ui takes the stick at the end of the first frame
    stick->value = {0.0f, -1.0f};  // pushed up the screen
    const glm::vec3 start = p.global_position();
    ticks(30);
    EXPECT_LT(p.global_position().z - start.z, -1.0f);  // no camera: forward is world −z
    EXPECT_NEAR(p.facing().z, -1.0f, 0.05f);
}

TEST(HeroLoadout, SanitisingKeepsEachWeaponOnce) {
    using V = eng::Value;
    struct Case {
        V raw;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {V(V::Array{V(2), V(2), V(7)}), {2, 0, 1}},
        {V(V::Array{V(1), V(0), V(2), V(1)}), {1, 0, 2}},
        {V(V::Array{V(-1), V("x"), V(2.0)}), {2, 0, 1}},
        {V(V::Array{}), {0, 1, 2}},
        {V("2,1,0"), {0, 1, 2}},
        {V(), {0, 1, 2}},
    };
    for (const Case& c : cases) EXPECT_EQ(Player::sanitize_weapon_loadout(c.raw), c.expected);
}

TEST_F(HeroTest, SlotsSwapAndEquipComparesAfterClamping) {
    Player& p = spawn();
    p.assign_weapon_slot(0, 2);
    EXPECT_EQ(p.weapon_loadout, (std::vector<int>{2, 1, 0}));
    p.assign_weapon_slot(3, 0);
    p.assign_weapon_slot(0, 5);
    EXPECT_EQ(p.weapon_loadout, (std::vector<int>{2, 1, 0}));

    std::vector<int> emitted;
    p.weapon_changed.connect([&](int i, const varnhold::WeaponEntry&) { emitted.push_back(i); });
    p.equip(5);
    p.sword_guard_left = 0.3;  // a pending blade state
    p.equip(7);                // still the saber after clamping: nothing is dropped
    EXPECT_EQ(p.sword_guard_left, 0.3);
    p.equip(2);
    EXPECT_EQ(emitted, (std::vector<int>{2, 2, 2}));
    p.equip_slot(2);  // slot 3 holds the short bow now
    EXPECT_EQ(p.weapon_index, 0);
    EXPECT_EQ(p.sword_guard_left, 0.0);
    p.equip_slot(3);
    EXPECT_EQ(emitted.size(), 4u);
}

// A stand-in enemy for the target search.
class Dummy : public eng::WorldNode, public varnhold::HeroTarget {
public:
    bool dead = false, in_play = true;
    bool target_is_dead() const override { return dead; }
    bool target_in_play() const override { return in_play; }
};

TEST_F(HeroTest, AttackTargetsTheNearestLiveEnemyAndAutoAttackOnlyInReach) {
    Player& p = spawn();
    p.equip(2);  // saber, reach 2.25 m
    auto add_enemy = [&](glm::vec3 at) {
        auto* d = tree.root()->make_child<Dummy>();
        d->set_position(at);
        d->join_group(Player::ENEMY_GROUP);
        return d;
    };
    Dummy* far = add_enemy({6, 0, 0});
    EXPECT_EQ(p.nearest_enemy(false), far);
    EXPECT_EQ(p.nearest_enemy(true), nullptr);
    ticks(5);
    EXPECT_LE(p.attack_timer, 0.0);  // nothing in reach: no auto attack
    p.attack();                      // a manual attack turns toward the far enemy
    EXPECT_NEAR(p.yaw, PI / 2, 1e-4f);
    EXPECT_NEAR(p.attack_timer, 0.72, 1e-6);

    // The manual strike lunges the full 1.4 m toward the far enemy (12 ticks); the near one
    // stands 2 m from where that lunge ends.
    ticks(13);
    EXPECT_NEAR(p.global_position().x, 1.4f, 1e-3f);
    Dummy* near = add_enemy(p.global_position() + glm::vec3(0, 0, 2));
    near->dead = true;
    EXPECT_EQ(p.nearest_enemy(true), nullptr);
    near->dead = false;
    near->in_play = false;
    EXPECT_EQ(p.nearest_enemy(true), nullptr);
    near->in_play = true;
    EXPECT_EQ(p.nearest_enemy(true), near);
    ticks(50);  // the cooldown runs out (tick 44), then the auto attack fires at once
    EXPECT_GT(p.attack_timer, 0.35);
}

}  // namespace
}  // namespace vh_test
