// A defended base under pressure: 40 crossbow turrets targeting 200 moving enemies with the 40
// pooled bolts in flight, on flat ground and on a chapter's terrain map (where every sight and
// every bolt samples the terrain). Time per physics tick (one tick and its frame), and the draw
// calls of the structures and shots (the enemies here draw nothing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string_view>

#include "engine/physics/collision_shape_node.h"
#include "engine/physics/static_body.h"
#include "engine/render/camera_node.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_setup.h"
#include "engine/render/renderer.h"
#include "engine/scene/tree.h"
#include "game/boot.h"
#include "game/map/terrain/varnhold_terrain_generator.h"
#include "game/map/varnhold_map_data.h"
#include "game/map/varnhold_map_manager.h"
#include "game/structures/enemy_target.h"
#include "game/structures/structure_scenes.h"
#include "game/structures/varnhold_bolt_pool.h"
#include "game/structures/varnhold_crossbow_bolt.h"
#include "game/structures/varnhold_structure.h"

namespace {

// Walks a circle around the base on the ground and never dies, so the load stays the same.
class CirclingEnemy : public eng::StaticBody, public varnhold::EnemyTarget {
public:
    CirclingEnemy(float radius, float phase, const varnhold::VarnholdTerrainGenerator* ground)
        : eng::StaticBody("Enemy"), radius_(radius), phase_(phase), ground_(ground) {
        set_layer_bits(32);
        make_child<eng::CollisionShapeNode>(std::make_shared<eng::BoxShape>(glm::vec3(0.6f, 1.6f, 0.6f)));
    }
    void take_damage(double) override {}
    bool target_is_dead() const override { return false; }
    bool target_in_play() const override { return true; }

protected:
    void on_enter_tree() override {
        eng::StaticBody::on_enter_tree();
        join_group(ENEMY_GROUP);
        join_group(ACTIVE_GROUP);
        set_tick_enabled(true);
    }
    void on_tick(double dt) override {
        phase_ += static_cast<float>(dt) * 1.5f / radius_;
        const float x = radius_ * std::cos(phase_), z = radius_ * std::sin(phase_);
        set_position({x, ground_ ? static_cast<float>(ground_->sample_height(x, z)) : 0.0f, z});
    }

private:
    float radius_, phase_;
    const varnhold::VarnholdTerrainGenerator* ground_;
};

struct Base {
    // map_id empty: the flat ground; else that map's terrain, without its meshes (heights only).
    Base(eng::NodeTree& tree, int turrets, std::string_view map_id = {}) {
        varnhold::install_global_services(tree);
        varnhold::register_structure_scenes();
        auto* world = tree.root()->make_child<eng::WorldNode>("World");
        const varnhold::VarnholdTerrainGenerator* ground = nullptr;
        if (!map_id.empty()) {
            auto* manager = world->make_child<varnhold::VarnholdMapManager>();
            manager->map_data = varnhold::VarnholdMapData::create(map_id);
            ground = manager->terrain();
        }
        auto height = [ground](float x, float z) { return ground ? static_cast<float>(ground->sample_height(x, z)) : 0.0f; };
        pool = world->make_child<varnhold::VarnholdBoltPool>(varnhold::VarnholdBoltPool::DEFAULT_SIZE);
        for (int i = 0; i < turrets; ++i) {
            auto t = varnhold::make_structure_scene("scenes/gameplay/crossbow_turret");
            auto* s = static_cast<varnhold::VarnholdStructure*>(t.get());
            const float x = -21.0f + 6.0f * static_cast<float>(i % 8), z = -12.0f + 6.0f * static_cast<float>(i / 8);
            s->set_position({x, height(x, z), z});
            world->add_child(std::move(t));
        }
        for (int i = 0; i < 200; ++i)
            world->make_child<CirclingEnemy>(8.0f + 0.1f * static_cast<float>(i), 0.0314f * static_cast<float>(i) * 10.0f,
                                             ground);
        camera = world->make_child<eng::CameraNode>("Camera");
        camera->set_position({0, 38, 42});
        camera->look_at({0, 0, 0});
        camera->make_current();
    }
    // Keeps every pooled bolt flying: an idle one is sent from high above at a far enemy.
    void keep_bolts_flying(eng::NodeTree& tree) {
        auto enemies = tree.group_members(varnhold::EnemyTarget::ACTIVE_GROUP);
        for (auto* b : pool->bolts()) {
            if (b->active) continue;
            auto* e = static_cast<eng::WorldNode*>(enemies[next++ % enemies.size()]);
            b->launch({0, 30, 0}, {0, -1, 0}, e, 1.0);
        }
    }
    size_t next = 0;
    int bolts_in_flight() const {
        int n = 0;
        for (auto* b : pool->bolts()) n += b->active;
        return n;
    }
    varnhold::VarnholdBoltPool* pool = nullptr;
    eng::CameraNode* camera = nullptr;
};

void run_base(benchmark::State& state, std::string_view map_id) {
    eng::NodeTree tree;
    eng::Renderer* r = eng::install_renderer(tree, {eng::RenderBackend::Null, nullptr, {1280, 720}, 4, false});
    Base base(tree, static_cast<int>(state.range(0)), map_id);
    for (int i = 0; i < 180; ++i) tree.step(1.0 / 60);  // turned, firing, every bolt out
    int flying = 0;
    for (auto _ : state) {
        base.keep_bolts_flying(tree);
        tree.step(1.0 / 60);
        flying += base.bolts_in_flight();
    }
    state.counters["bolts_in_flight"] = static_cast<double>(flying) / static_cast<double>(state.iterations());
    r->draw_frame();
    eng::DrawList list;
    list.build(r->world(), *r->world().current_camera_data(), {1280, 720});
    state.counters["draw_calls"] = static_cast<double>(list.batches.size());
    state.counters["objects"] = list.objects;
}
void BM_FortyTurretsTwoHundredTargets(benchmark::State& state) { run_base(state, {}); }
// Chapter 1's gorge: the base on its flat ground, the outer turrets and enemies on its slopes.
void BM_FortyTurretsOnTheGorge(benchmark::State& state) { run_base(state, "gorge"); }
// Arg: turrets (0: the enemies' own cost alone).
BENCHMARK(BM_FortyTurretsTwoHundredTargets)->Arg(40)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FortyTurretsOnTheGorge)->Arg(40)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
