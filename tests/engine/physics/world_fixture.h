#pragma once
// A small world with helpers to drop bodies into it.
#include <memory>
#include <vector>

#include "engine/physics/physics_world.h"

namespace eng::test {

struct WorldFixture {
    PhysicsWorld world;
    std::vector<std::unique_ptr<PhysicsBody>> bodies;

    PhysicsBody& add(BodyKind kind, std::shared_ptr<Shape> shape, const glm::vec3& at, uint32_t layer = 1,
                     uint32_t mask = 1) {
        auto b = std::make_unique<PhysicsBody>(world, kind);
        b->set_layer(layer);
        b->set_mask(mask);
        b->set_transform(Transform3::translated(at));
        b->add_shape(std::move(shape));
        bodies.push_back(std::move(b));
        return *bodies.back();
    }
    PhysicsBody& box(const glm::vec3& at, const glm::vec3& size, uint32_t layer = 1) {
        return add(BodyKind::Static, std::make_shared<BoxShape>(size), at, layer, 0);
    }
    PhysicsBody& ground(uint32_t layer = 1) {
        return add(BodyKind::Static, std::make_shared<PlaneShape>(), {0, 0, 0}, layer, 0);
    }
};

// Two triangles making a square of side 2*half in the plane y = height, front face up.
inline std::vector<glm::vec3> flat_square(float half, float height) {
    glm::vec3 a(-half, height, -half), b(half, height, -half), c(-half, height, half), d(half, height, half);
    return {a, b, c, b, d, c};
}

}  // namespace eng::test
