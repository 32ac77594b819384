#pragma once
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/signal.h"
#include "engine/render/geometry_node.h"

namespace eng {

class Mesh;

enum class EmissionShape { Point, Box, Sphere };

struct ColorStop {
    float offset;  // 0..1 of a particle's life
    glm::vec4 color;
};

// Settings of a particle effect; plain data so effects can be described in tables.
struct ParticleSettings {
    int amount = 8;
    double lifetime = 1.0;
    bool one_shot = false;
    float explosiveness = 0.0f;  // 0: spread over the lifetime, 1: all at once
    float randomness = 0.0f;     // how much each particle's lifetime varies (0..1)
    EmissionShape shape = EmissionShape::Point;
    glm::vec3 box_extents{1, 1, 1};  // half sizes
    float sphere_radius = 1.0f;
    glm::vec3 direction{1, 0, 0};
    float spread_degrees = 45.0f;
    float speed_min = 0.0f, speed_max = 0.0f;
    glm::vec3 gravity{0, -9.8f, 0};
    float damping_min = 0.0f, damping_max = 0.0f;  // speed lost per second
    float scale_min = 1.0f, scale_max = 1.0f;
    glm::vec4 color{1, 1, 1, 1};
    std::vector<ColorStop> color_ramp;  // multiplies `color` over a particle's life
    bool local_coords = false;          // particles move with the node when true
};

// Particles simulated on the CPU each frame and drawn as one instanced mesh.
class ParticleEmitter : public GeometryNode {
public:
    explicit ParticleEmitter(std::string name = "ParticleEmitter");

    ParticleSettings& settings() { return settings_; }
    const ParticleSettings& settings() const { return settings_; }
    void set_settings(const ParticleSettings& s);

    // The drawn mesh, with its own material (billboarded quads are typical).
    void set_draw_mesh(std::shared_ptr<Mesh> mesh);
    const std::shared_ptr<Mesh>& draw_mesh() const { return mesh_; }

    // Starting emission restarts a one-shot effect.
    void set_emitting(bool on);
    bool emitting() const { return emitting_; }
    void restart();
    // Each emitter starts from its own seed, drawn from the run's seeded generator when it is made,
    // so a run with the same seed repeats while two emitters scatter differently.
    void set_seed(std::uint64_t seed) { rng_.seed(seed); }
    std::uint64_t seed() const { return rng_.get_seed(); }
    // Box used for culling and screen tests, local to the node.
    void set_visibility_box(const Aabb& box) { visibility_box_ = box; }
    const Aabb& visibility_box() const { return visibility_box_; }

    int live_count() const;
    // Advances the simulation (on_frame calls this with the frame's delta).
    void advance(double dt);

    // A one-shot effect finished: emission done and every particle gone.
    Signal<> finished;

protected:
    void on_frame(double dt) override { advance(dt); }
    void fill_instance(RenderInstance& inst) override;
    Aabb local_aabb() const override { return visibility_box_; }

private:
    struct Particle {
        glm::vec3 position{0}, velocity{0};
        double age = 0, lifetime = 1;
        float scale = 1, damping = 0;
        bool alive = false;
    };
    void spawn(Particle& p);
    glm::vec4 color_at(float t) const;

    ParticleSettings settings_;
    std::shared_ptr<Mesh> mesh_;
    std::vector<Particle> particles_;
    RandomGenerator rng_;
    Aabb visibility_box_{{-4, -4, -4}, {8, 8, 8}};
    bool emitting_ = true;
    double cycle_time_ = 0;
    int emitted_in_cycle_ = 0;
    bool cycle_done_ = false;
};

}  // namespace eng
