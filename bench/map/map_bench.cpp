// Terrain generation: each chapter's recipe, its 129 x 129 bake, and the sampled queries that
// enemies and towers ask every tick.
#include <benchmark/benchmark.h>

#include <array>

#include "game/map/terrain/varnhold_chapter_maps.h"

using namespace varnhold;

namespace {

constexpr std::array<const char*, 8> MAPS = {"gorge", "mountain_valley", "rift", "riverside",
                                             "basin", "swamp",           "royal_city", "lava"};

// The recipe alone (what every map record creation pays).
void BM_Recipe(benchmark::State& state) {
    const char* id = MAPS[static_cast<size_t>(state.range(0))];
    for (auto _ : state) benchmark::DoNotOptimize(varnhold::VarnholdChapterMaps::terrain_for(id));
    state.SetLabel(id);
}

// Recipe plus the full bake, bypassing the process cache (what the first load of a map pays).
void BM_RecipeAndBake(benchmark::State& state) {
    const char* id = MAPS[static_cast<size_t>(state.range(0))];
    for (auto _ : state) {
        auto gen = varnhold::VarnholdChapterMaps::terrain_for(id);
        benchmark::DoNotOptimize(gen->bake_grids());
    }
    state.SetLabel(id);
}

// One bilinear height lookup on a baked grid.
void BM_SampleHeight(benchmark::State& state) {
    auto gen = varnhold::VarnholdChapterMaps::terrain_for("lava");
    gen->sample_height(0, 0);
    double x = -60.0, sum = 0.0;
    for (auto _ : state) {
        sum += gen->sample_height(x, x * 0.5);
        x = x > 60.0 ? -60.0 : x + 0.37;
    }
    benchmark::DoNotOptimize(sum);
}

// One analytic height (what points off the grid and placement checks pay).
void BM_HeightAt(benchmark::State& state) {
    auto gen = varnhold::VarnholdChapterMaps::terrain_for("lava");
    double x = -60.0, sum = 0.0;
    for (auto _ : state) {
        sum += gen->height_at(x, x * 0.5);
        x = x > 60.0 ? -60.0 : x + 0.37;
    }
    benchmark::DoNotOptimize(sum);
}

}  // namespace

BENCHMARK(BM_Recipe)->DenseRange(0, 7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecipeAndBake)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleHeight);
BENCHMARK(BM_HeightAt);
