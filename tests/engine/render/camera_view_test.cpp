/*
 * Checks the camera's mapping between world points and screen pixels, and its visibility tests,
 * without drawing anything. camera_at builds a camera for either projection, and the tests pass
 * the viewport size with each call because the view does not store it. Pixels count from the top
 * left, so the aimed-at point lands at half the viewport size.
 */
#include <gtest/gtest.h>

#include "engine/render/camera_view.h"

namespace eng {
namespace {

CameraView camera_at(glm::vec3 eye, glm::vec3 target, Projection p = Projection::Perspective) {
    CameraView c;
    c.transform = Transform3::aimed_at(eye, target);
    c.projection = p;
    c.fov_degrees = 48;
    c.ortho_size = 10;
    return c;
}

TEST(CameraView, ProjectAndRayAreInverse) {
    const glm::vec2 vp(1280, 720);
    for (Projection p : {Projection::Perspective, Projection::Orthographic}) {
        SCOPED_TRACE(p == Projection::Perspective ? "perspective" : "orthographic");
        const CameraView cam = camera_at({3, 10, 12}, {0, 0, 0}, p);
        EXPECT_NEAR(cam.project({0, 0, 0}, vp).x, 640, 0.01f);
        EXPECT_NEAR(cam.project({0, 0, 0}, vp).y, 360, 0.01f);
        const glm::vec3 point(2, 1, -3);
        const glm::vec2 screen = cam.project(point, vp);
        // Both origin and direction are asked for per pixel, since orthographic rays differ in
        // origin and perspective rays in direction.
        const glm::vec3 o = cam.ray_origin(screen, vp), d = cam.ray_direction(screen, vp);
        EXPECT_NEAR(glm::length(d), 1.0f, 1e-4f);
        // The point lies on the ray.
        const glm::vec3 to = point - o;
        // With d of unit length, the length of the cross product is the point's distance from the
        // line. It is zero behind the origin too, so the dot product below rules that side out.
        EXPECT_NEAR(glm::length(glm::cross(to, d)), 0.0f, 1e-3f);
        EXPECT_GT(glm::dot(to, d), 0.0f);
    }
}

TEST(CameraView, ScreenYGrowsDownwardAndOffsetShiftsThePicture) {
    const glm::vec2 vp(800, 600);
    CameraView cam = camera_at({0, 0, 10}, {0, 0, 0});
    EXPECT_LT(cam.project({0, 1, 0}, vp).y, 300);
    EXPECT_GT(cam.project({1, 0, 0}, vp).x, 400);
    cam.projection = Projection::Orthographic;
    cam.offset = {-0.9f, 0};
    // Moving the frustum left shows the origin further right.
    EXPECT_GT(cam.project({0, 0, 0}, vp).x, 400);
}

TEST(CameraView, InFrontAndBoxVisibility) {
    const glm::vec2 vp(640, 480);
    const CameraView cam = camera_at({0, 0, 0}, {0, 0, -1});
    EXPECT_TRUE(cam.is_in_front({0, 0, -5}));
    EXPECT_FALSE(cam.is_in_front({0, 0, 5}));
    struct Case {
        Aabb box;
        bool seen;
    };
    // Boxes are given as minimum corner and size: the first spans z from -6 to -4. The wide one
    // runs from x = -100 to 100, so testing its corners alone would wrongly hide it.
    const Case cases[] = {
        {{{-1, -1, -6}, {2, 2, 2}}, true},      // straight ahead
        {{{-1, -1, 4}, {2, 2, 2}}, false},      // behind
        {{{50, -1, -6}, {2, 2, 2}}, false},     // far to the side
        {{{-100, -1, -6}, {200, 2, 2}}, true},  // wider than the view, corners all outside
        {{{-1, -1, -6000}, {2, 2, 2}}, false},  // beyond the far plane
    };
    for (const Case& c : cases) EXPECT_EQ(cam.sees_box(c.box, vp), c.seen) << c.box.position.x << "," << c.box.position.z;
}

}  // namespace
}  // namespace eng
