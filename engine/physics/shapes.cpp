/*
 * Turns shape descriptions into Bullet shapes at a given scale. Setters clamp their input and then
 * call changed(), which bumps both the shape's revision and a global counter; the world checks the
 * counter first and looks for stale revisions only when it has moved. Building leaves the
 * description as it is, but the first use of a triangle mesh also creates a search tree that its
 * duplicates share.
 */
#include "engine/physics/shapes.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <string>

#include "engine/core/log.h"
#include "engine/physics/bullet_math.h"

namespace eng {

namespace {
uint64_t g_shape_changes = 0;

// Capsules and spheres are exact; the small margin of boxes and cylinders sits inside their size.
constexpr float BOX_MARGIN = 0.01f;
}  // namespace

uint64_t shape_change_counter() { return g_shape_changes; }

void Shape::changed() {
    ++revision_;
    ++g_shape_changes;
}

void BoxShape::set_size(const glm::vec3& size) {
    size_ = glm::max(size, glm::vec3(0.001f));
    changed();
}

// The margin is capped at half the smallest half extent: an unscaled box 0.01 thick has a half of
// 0.005 and gets 0.0025, since the full 0.01 would exceed the half itself.
std::unique_ptr<btCollisionShape> BoxShape::build(const glm::vec3& scale) const {
    glm::vec3 half = size_ * scale * 0.5f;
    auto s = std::make_unique<btBoxShape>(bt::vec(half));
    // setMargin keeps the outer size.
    s->setMargin(std::min(BOX_MARGIN, std::min(half.x, std::min(half.y, half.z)) * 0.5f));
    return s;
}

void SphereShape::set_radius(float r) {
    radius_ = std::max(r, 0.001f);
    changed();
}

std::unique_ptr<btCollisionShape> SphereShape::build(const glm::vec3& scale) const {
    // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 2, 1) becomes
    // 1.0.
    float s = std::max(scale.x, std::max(scale.y, scale.z));
    return std::make_unique<btSphereShape>(radius_ * s);
}

void CapsuleShape::set_size(float radius, float height) {
    radius_ = std::max(radius, 0.001f);
    // Uses the radius clamped just above, so radius 0.5 with height 0.6 gives height 1.0.
    height_ = std::max(height, 2.0f * radius_);
    changed();
}

std::unique_ptr<btCollisionShape> CapsuleShape::build(const glm::vec3& scale) const {
    float r = radius_ * std::max(scale.x, scale.z);
    float h = std::max(height_ * scale.y, 2.0f * r);
    // Bullet wants the length between the cap centres. Radius 0.5 and height 2 at scale (2, 1, 1)
    // give r = 1, h = 2 and a middle of 0.
    return std::make_unique<btCapsuleShape>(r, h - 2.0f * r);
}

void CylinderShape::set_size(float radius, float height) {
    radius_ = std::max(radius, 0.001f);
    height_ = std::max(height, 0.001f);
    changed();
}

std::unique_ptr<btCollisionShape> CylinderShape::build(const glm::vec3& scale) const {
    glm::vec3 half(radius_ * scale.x, height_ * 0.5f * scale.y, radius_ * scale.z);
    auto s = std::make_unique<btCylinderShape>(bt::vec(half));
    return s;
}

PlaneShape::PlaneShape(const glm::vec3& normal, float distance) : distance_(distance) {
    float len = glm::length(normal);
    // The distance is not divided by the length: normal (0, 2, 0) with distance 4 is the plane y =
    // 4.
    normal_ = len > 1e-6f ? normal / len : glm::vec3(0, 1, 0);
}

// Scale is ignored, so a scaled body keeps the same plane distance.
std::unique_ptr<btCollisionShape> PlaneShape::build(const glm::vec3&) const {
    return std::make_unique<btStaticPlaneShape>(bt::vec(normal_), distance_);
}

// Bullet keeps pointers into these vectors, so they must not change once the mesh exists. Members
// die in reverse order, the mesh before what it points to.
struct TriangleMeshShape::Data {
    std::vector<glm::vec3> corners;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> arrays;
    std::unique_ptr<btBvhTriangleMeshShape> mesh;
};

TriangleMeshShape::TriangleMeshShape(std::vector<glm::vec3> corners, bool back_faces)
    : data_(std::make_shared<Data>()), back_faces_(back_faces) {
    if (corners.size() % 3 != 0) {
        log_warning("triangle mesh shape: " + std::to_string(corners.size()) +
                    " corners is not a whole number of triangles; the rest is dropped");
        corners.resize(corners.size() / 3 * 3);
    }
    data_->corners = std::move(corners);
}

TriangleMeshShape::TriangleMeshShape(std::shared_ptr<Data> data, bool back_faces)
    : data_(std::move(data)), back_faces_(back_faces) {}

TriangleMeshShape::~TriangleMeshShape() = default;

std::shared_ptr<Shape> TriangleMeshShape::duplicate() const {
    // The triangles never change, so copies share them and their search tree.
    return std::shared_ptr<Shape>(new TriangleMeshShape(data_, back_faces_));
}

const std::vector<glm::vec3>& TriangleMeshShape::corners() const { return data_->corners; }

void TriangleMeshShape::set_back_faces(bool on) {
    back_faces_ = on;
    changed();
}

glm::vec3 TriangleMeshShape::front_normal(int triangle) const {
    const auto& c = data_->corners;
    // With six corners, triangle 1 ends at index 5 and passes; triangle 2 would need index 8 and
    // gets zero.
    if (triangle < 0 || size_t(triangle) * 3 + 2 >= c.size()) return glm::vec3(0.0f);
    const glm::vec3& a = c[size_t(triangle) * 3];
    // For a = (0, 0, 0), b = (1, 0, 0), c = (0, 0, 1) this gives (0, 1, 0).
    glm::vec3 n = glm::cross(c[size_t(triangle) * 3 + 2] - a, c[size_t(triangle) * 3 + 1] - a);
    float len = glm::length(n);
    return len > 1e-12f ? n / len : glm::vec3(0.0f);
}

btBvhTriangleMeshShape* TriangleMeshShape::bullet_mesh() const {
    Data& d = *data_;
    if (!d.mesh && !d.corners.empty()) {
        d.indices.resize(d.corners.size());
        for (size_t i = 0; i < d.indices.size(); ++i) d.indices[i] = int(i);
        // The corners are read in place, which relies on btScalar being float.
        d.arrays = std::make_unique<btTriangleIndexVertexArray>(
            int(d.corners.size() / 3), d.indices.data(), int(3 * sizeof(int)), int(d.corners.size()),
            reinterpret_cast<btScalar*>(d.corners.data()), int(sizeof(glm::vec3)));
        d.mesh = std::make_unique<btBvhTriangleMeshShape>(d.arrays.get(), true);
    }
    return d.mesh.get();
}

// Null when the mesh has no triangles.
btCollisionShape* TriangleMeshShape::shared_unscaled() const { return bullet_mesh(); }

std::unique_ptr<btCollisionShape> TriangleMeshShape::build(const glm::vec3& scale) const {
    btBvhTriangleMeshShape* mesh = bullet_mesh();
    if (!mesh) return std::make_unique<btEmptyShape>();
    // The scaled shape only refers to the shared mesh, so the mesh data must outlive it.
    return std::make_unique<btScaledBvhTriangleMeshShape>(mesh, bt::vec(scale));
}

}  // namespace eng
