#pragma once
// Collision shapes: plain descriptions shared by the bodies that use them. A body builds its own
// Bullet shape from a description, so a shape may be shared, copied and resized freely.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

class btCollisionShape;
class btBvhTriangleMeshShape;

namespace eng {

enum class ShapeKind { Box, Sphere, Capsule, Cylinder, Plane, TriangleMesh };

class Shape {
public:
    virtual ~Shape() = default;
    virtual ShapeKind kind() const = 0;
    // A fresh, independent copy (scenes share shapes; copy before resizing one instance).
    virtual std::shared_ptr<Shape> duplicate() const = 0;
    // Sweepable shapes; planes and triangle meshes only serve static bodies and areas.
    bool is_convex() const { return kind() != ShapeKind::Plane && kind() != ShapeKind::TriangleMesh; }
    // Bumped by every change, so bodies rebuild their copy before the next query.
    uint64_t revision() const { return revision_; }

    // Builds the Bullet shape for a body at the given per-axis scale.
    virtual std::unique_ptr<btCollisionShape> build(const glm::vec3& scale) const = 0;
    // A Bullet shape shared by every unscaled user, when the kind has one (meshes: their search
    // tree is costly and the unscaled one has the fast query paths).
    virtual btCollisionShape* shared_unscaled() const { return nullptr; }

protected:
    void changed();

private:
    uint64_t revision_ = 0;
};

// Bumped whenever any shape changes; lets the world skip the rebuild scan when nothing did.
uint64_t shape_change_counter();

class BoxShape : public Shape {
public:
    explicit BoxShape(const glm::vec3& size = {1, 1, 1}) : size_(glm::max(size, glm::vec3(0.001f))) {}
    ShapeKind kind() const override { return ShapeKind::Box; }
    std::shared_ptr<Shape> duplicate() const override { return std::make_shared<BoxShape>(size_); }
    std::unique_ptr<btCollisionShape> build(const glm::vec3& scale) const override;
    // Full edge lengths.
    const glm::vec3& size() const { return size_; }
    void set_size(const glm::vec3& size);

private:
    glm::vec3 size_;
};

class SphereShape : public Shape {
public:
    explicit SphereShape(float radius = 0.5f) : radius_(std::max(radius, 0.001f)) {}
    ShapeKind kind() const override { return ShapeKind::Sphere; }
    std::shared_ptr<Shape> duplicate() const override { return std::make_shared<SphereShape>(radius_); }
    std::unique_ptr<btCollisionShape> build(const glm::vec3& scale) const override;
    float radius() const { return radius_; }
    void set_radius(float r);

private:
    float radius_;
};

// Upright along local y; height counts the two end caps, never less than two radii.
class CapsuleShape : public Shape {
public:
    CapsuleShape(float radius = 0.5f, float height = 2.0f) { set_size(radius, height); }
    ShapeKind kind() const override { return ShapeKind::Capsule; }
    std::shared_ptr<Shape> duplicate() const override { return std::make_shared<CapsuleShape>(radius_, height_); }
    std::unique_ptr<btCollisionShape> build(const glm::vec3& scale) const override;
    float radius() const { return radius_; }
    float height() const { return height_; }
    void set_radius(float r) { set_size(r, height_); }
    void set_height(float h) { set_size(radius_, h); }
    void set_size(float radius, float height);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

// Upright along local y.
class CylinderShape : public Shape {
public:
    CylinderShape(float radius = 0.5f, float height = 2.0f) { set_size(radius, height); }
    ShapeKind kind() const override { return ShapeKind::Cylinder; }
    std::shared_ptr<Shape> duplicate() const override { return std::make_shared<CylinderShape>(radius_, height_); }
    std::unique_ptr<btCollisionShape> build(const glm::vec3& scale) const override;
    float radius() const { return radius_; }
    float height() const { return height_; }
    void set_size(float radius, float height);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

// Infinite plane: points p with dot(normal, p) = distance; solid below.
class PlaneShape : public Shape {
public:
    explicit PlaneShape(const glm::vec3& normal = {0, 1, 0}, float distance = 0.0f);
    ShapeKind kind() const override { return ShapeKind::Plane; }
    std::shared_ptr<Shape> duplicate() const override { return std::make_shared<PlaneShape>(normal_, distance_); }
    std::unique_ptr<btCollisionShape> build(const glm::vec3& scale) const override;
    const glm::vec3& normal() const { return normal_; }
    float distance() const { return distance_; }

private:
    glm::vec3 normal_;
    float distance_;
};

// Concave mesh from a flat list of corners, three per triangle. A triangle's front face is the
// side from which its corners a, b, c run clockwise (front normal = (c - a) x (b - a)), which is
// how the terrain grid is wound. Without back faces, a triangle stops only what comes at its
// front; with them it blocks from both sides.
class TriangleMeshShape : public Shape {
public:
    explicit TriangleMeshShape(std::vector<glm::vec3> corners, bool back_faces = false);
    ~TriangleMeshShape() override;
    ShapeKind kind() const override { return ShapeKind::TriangleMesh; }
    std::shared_ptr<Shape> duplicate() const override;
    std::unique_ptr<btCollisionShape> build(const glm::vec3& scale) const override;
    btCollisionShape* shared_unscaled() const override;

    const std::vector<glm::vec3>& corners() const;
    size_t triangle_count() const { return corners().size() / 3; }
    bool back_faces() const { return back_faces_; }
    void set_back_faces(bool on);
    // Unit front normal of a triangle in the mesh's own space (zero when degenerate).
    glm::vec3 front_normal(int triangle) const;

    // The shared unscaled Bullet mesh (built on first use; immutable after).
    btBvhTriangleMeshShape* bullet_mesh() const;

    struct Data;

private:
    TriangleMeshShape(std::shared_ptr<Data> data, bool back_faces);
    std::shared_ptr<Data> data_;
    bool back_faces_;
};

}  // namespace eng
