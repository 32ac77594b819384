/*
 * Simulates a pool of particle slots on the CPU and draws the living ones as instances of one
 * mesh. restart() sizes the pool and rewinds the cycle, advance() moves the living particles and
 * then spawns into slots in index order, and fill_instance() turns the pool into transforms and
 * colours. The pool is empty until restart() runs, and an amount changed through settings() counts
 * from the next restart().
 */
#include "engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/render/mesh.h"

namespace eng {

ParticleEmitter::ParticleEmitter(std::string name) : GeometryNode(std::move(name)) {
    // Two draws in two statements: their order is fixed, so is the seed.
    const std::uint64_t high = global_rng().next_u32();
    const std::uint64_t low = global_rng().next_u32();
    rng_.seed((high << 32) | low);
    set_cast_shadow(false);
    set_frame_enabled(true);
}

void ParticleEmitter::set_settings(const ParticleSettings& s) {
    settings_ = s;
    restart();
}

void ParticleEmitter::set_draw_mesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    mark_changed();
}

void ParticleEmitter::set_emitting(bool on) {
    // Switching off lets living particles finish; switching on again clears them through
    // restart().
    if (on && (!emitting_ || cycle_done_)) restart();
    emitting_ = on;
    mark_changed();
}

void ParticleEmitter::restart() {
    particles_.assign(static_cast<std::size_t>(std::clamp(settings_.amount, 0, 100000)), Particle{});
    cycle_time_ = 0;
    emitted_in_cycle_ = 0;
    cycle_done_ = false;
    emitting_ = true;
    mark_changed();
}

int ParticleEmitter::live_count() const {
    return static_cast<int>(std::count_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.alive; }));
}

void ParticleEmitter::spawn(Particle& p) {
    const ParticleSettings& s = settings_;
    glm::vec3 pos(0);
    switch (s.shape) {
        case EmissionShape::Point: break;
        case EmissionShape::Box:
            pos = glm::vec3(rng_.randf_range(-1, 1), rng_.randf_range(-1, 1), rng_.randf_range(-1, 1)) * s.box_extents;
            break;
        case EmissionShape::Sphere: {
            glm::vec3 d(rng_.randf_range(-1, 1), rng_.randf_range(-1, 1), rng_.randf_range(-1, 1));
            const float len = glm::length(d);
            d = len > 1e-6f ? d / len : glm::vec3(0, 1, 0);
            // The cube root spreads points evenly by volume along the radius: a draw of 0.125
            // lands at half the radius, which encloses an eighth of the sphere.
            pos = d * s.sphere_radius * static_cast<float>(std::cbrt(rng_.randf()));
            break;
        }
    }
    glm::vec3 dir = glm::length(s.direction) > 1e-6f ? glm::normalize(s.direction) : glm::vec3(1, 0, 0);
    // The helper must not be parallel to dir, or the cross product below would be zero and
    // normalizing it would give NaN.
    const glm::vec3 helper = std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(dir, helper)), w = glm::cross(dir, u);
    const float theta = deg_to_rad(std::clamp(s.spread_degrees, 0.0f, 180.0f)) * static_cast<float>(rng_.randf());
    const float phi = TAU * static_cast<float>(rng_.randf());
    dir = dir * std::cos(theta) + (u * std::cos(phi) + w * std::sin(phi)) * std::sin(theta);
    const float speed = static_cast<float>(rng_.randf_range(s.speed_min, std::max(s.speed_min, s.speed_max)));
    glm::vec3 vel = dir * speed;
    if (!s.local_coords) {
        // World-space particles are placed once, at birth, and do not follow the node afterwards.
        // Velocity takes only the basis, since translation must not change it.
        const Transform3& g = global_transform();
        pos = g.apply(pos);
        vel = g.basis * vel;
    }
    p.position = pos;
    p.velocity = vel;
    p.age = 0;
    // Randomness only shortens a life: lifetime 2, randomness 0.5 and a draw of 0.5 give 1.5
    // seconds. The floor keeps age / lifetime finite in fill_instance().
    p.lifetime = std::max(1e-3, s.lifetime * (1.0 - std::clamp(s.randomness, 0.0f, 1.0f) * rng_.randf()));
    p.scale = static_cast<float>(rng_.randf_range(s.scale_min, std::max(s.scale_min, s.scale_max)));
    p.damping = static_cast<float>(rng_.randf_range(s.damping_min, std::max(s.damping_min, s.damping_max)));
    p.alive = true;
}

void ParticleEmitter::advance(double dt) {
    if (dt <= 0 || particles_.empty()) return;
    const ParticleSettings& s = settings_;
    bool any_alive = false;
    for (Particle& p : particles_) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.lifetime) {
            p.alive = false;
            continue;
        }
        p.velocity += s.gravity * static_cast<float>(dt);
        const float speed = glm::length(p.velocity);
        if (p.damping > 0 && speed > 0) {
            // Speed 5 with damping 2 and dt 0.5 slows to 4; stopping at zero keeps damping from
            // reversing the motion.
            const float slowed = std::max(0.0f, speed - p.damping * static_cast<float>(dt));
            p.velocity *= slowed / speed;
        }
        p.position += p.velocity * static_cast<float>(dt);
        any_alive = true;
    }
    if (emitting_ && !cycle_done_) {
        const double length = std::max(1e-3, s.lifetime);
        const int amount = static_cast<int>(particles_.size());
        const double spread = length * (1.0 - std::clamp(s.explosiveness, 0.0f, 1.0f));
        double t = cycle_time_ + dt;
        // Each slot i emits at i/amount of the spread time in every cycle.
        while (true) {
            // With 4 slots and a spread of 1 second, slots are due at 0, 0.25, 0.5 and 0.75, so t
            // = 0.3 has released two.
            while (emitted_in_cycle_ < amount && spread * emitted_in_cycle_ / amount <= t) {
                spawn(particles_[emitted_in_cycle_++]);
                any_alive = true;
            }
            if (t < length) break;
            // A step may cross a cycle's end: 0.9 + 0.3 in a 1 second cycle releases the remaining
            // slots, then starts the next cycle at 0.2.
            t -= length;
            emitted_in_cycle_ = 0;
            if (s.one_shot) {
                cycle_done_ = true;
                break;
            }
        }
        cycle_time_ = t;
    }
    if (emitting_ && s.one_shot && cycle_done_ && !any_alive) {
        // The flag drops before the signal, so a handler that calls restart() is not undone here.
        emitting_ = false;
        mark_changed();
        finished.emit();
        return;
    }
    if (any_alive) mark_changed();
}

// Stops must be in ascending offset order, as the first one at or past t ends the search. Stops at
// 0 and 0.5 mix half and half at t = 0.25.
glm::vec4 ParticleEmitter::color_at(float t) const {
    const auto& ramp = settings_.color_ramp;
    if (ramp.empty()) return settings_.color;
    if (t <= ramp.front().offset) return settings_.color * ramp.front().color;
    for (std::size_t i = 1; i < ramp.size(); ++i) {
        if (t <= ramp[i].offset) {
            const float span = std::max(ramp[i].offset - ramp[i - 1].offset, 1e-6f);
            return settings_.color * glm::mix(ramp[i - 1].color, ramp[i].color, (t - ramp[i - 1].offset) / span);
        }
    }
    return settings_.color * ramp.back().color;
}

void ParticleEmitter::fill_instance(RenderInstance& inst) {
    inst.mesh = mesh_;
    inst.multi = true;
    inst.visible_instance_count = -1;
    // Positions are already in world space here, so the node's transform must not apply twice.
    if (!settings_.local_coords) inst.transform = glm::mat4(1.0f);
    inst.instance_transforms.clear();
    inst.instance_colors.clear();
    for (const Particle& p : particles_) {
        if (!p.alive) continue;
        // This puts the scale on the whole diagonal; the next line replaces the last column and so
        // sets w back to 1.
        glm::mat4 m(p.scale);
        m[3] = glm::vec4(p.position, 1.0f);
        inst.instance_transforms.push_back(m);
        inst.instance_colors.push_back(color_at(static_cast<float>(p.age / p.lifetime)));
    }
}

}  // namespace eng
