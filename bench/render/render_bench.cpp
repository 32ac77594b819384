// Frame cost of a full battle on screen, offscreen through Mesa and on the CPU side alone.
#include <benchmark/benchmark.h>

#include "engine/render/draw_list.h"
#include "engine/render/light_nodes.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/primitives.h"
#include "engine/render/render_setup.h"
#include "engine/scene/tree.h"
#include "samples/battle_scene.h"

namespace {

void report(benchmark::State& state, const eng::Renderer& r) {
    state.counters["draw_calls"] = r.stats().draw_calls;
    state.counters["shadow_calls"] = r.stats().shadow_draw_calls;
    state.counters["primitives"] = static_cast<double>(r.stats().primitives);
    state.counters["objects"] = r.stats().objects;
    state.counters["setup_ms"] = r.stats().setup_ms;
}

// One whole frame: the scene moves (tick + frame callbacks), then is drawn and finished on the GPU.
// Args: width, height, sun shadows (off on phones).
void BM_BattleFrameOffscreen(benchmark::State& state) {
    eng::NodeTree tree;
    const glm::ivec2 size(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    eng::Renderer* r = eng::install_renderer(tree, {eng::RenderBackend::Offscreen, nullptr, size, 4, false});
    if (r->is_headless()) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    auto* scene = tree.root()->make_child<sample::BattleScene>();
    scene->find_child_of<eng::SunLight>("Sun")->set_shadow(state.range(2) != 0);
    for (int i = 0; i < 3; ++i) tree.step(1.0 / 60), r->draw_frame();
    for (auto _ : state) {
        tree.step(1.0 / 60);
        r->draw_frame();
        r->wait_idle();
    }
    report(state, *r);
}
BENCHMARK(BM_BattleFrameOffscreen)
    ->Args({1280, 720, 0})
    ->Args({1280, 720, 1})
    ->Args({640, 360, 0})
    ->Unit(benchmark::kMillisecond);

// The CPU side of a frame (scene update, copying node state over, culling, sorting, batching)
// with the null backend, so the software GPU does not blur it.
void BM_BattleFrameCpuOnly(benchmark::State& state) {
    eng::NodeTree tree;
    eng::Renderer* r = eng::install_renderer(tree, {eng::RenderBackend::Null, nullptr, {1280, 720}, 4, false});
    tree.root()->make_child<sample::BattleScene>();
    tree.step(1.0 / 60);
    r->draw_frame();
    for (auto _ : state) {
        tree.step(1.0 / 60);
        r->draw_frame();
    }
    state.counters["objects"] = r->stats().objects;
}
BENCHMARK(BM_BattleFrameCpuOnly)->Unit(benchmark::kMicrosecond);

// Culling, sorting and batching alone, on a still scene.
void BM_BattleDrawList(benchmark::State& state) {
    eng::NodeTree tree;
    eng::Renderer* r = eng::install_renderer(tree, {eng::RenderBackend::Null, nullptr, {1280, 720}, 4, false});
    tree.root()->make_child<sample::BattleScene>();
    tree.step(1.0 / 60);
    r->draw_frame();
    eng::DrawList list;
    for (auto _ : state) {
        list.build(r->world(), *r->world().current_camera_data(), {1280, 720});
        benchmark::DoNotOptimize(list.batches.data());
    }
    state.counters["batches"] = static_cast<double>(list.batches.size());
}
BENCHMARK(BM_BattleDrawList)->Unit(benchmark::kMicrosecond);

void BM_TerrainMesh(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(sample::make_terrain_mesh());
}
BENCHMARK(BM_TerrainMesh)->Unit(benchmark::kMillisecond);

void BM_ParticleAdvance(benchmark::State& state) {
    eng::ParticleEmitter e;
    eng::ParticleSettings s;
    s.amount = static_cast<int>(state.range(0));
    s.lifetime = 1;
    s.speed_min = 1;
    s.speed_max = 3;
    s.damping_min = s.damping_max = 0.5f;
    e.set_settings(s);
    for (int i = 0; i < 90; ++i) e.advance(1.0 / 60);
    for (auto _ : state) e.advance(1.0 / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleAdvance)->Arg(40)->Arg(400);

}  // namespace
