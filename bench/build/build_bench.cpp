// What build mode recomputes every frame while a ghost exists: the line's layout from the drawn
// path, and the plan of every piece against the listed buildings.
#include <benchmark/benchmark.h>

#include <cmath>

#include "game/build/line_layout.h"
#include "game/build/placement_ground.h"
#include "game/build/placement_plan.h"
#include "game/build/placement_validity.h"

using namespace varnhold;

namespace {

// A wavy drag recorded every 0.3 m, long enough for the 40-piece limit.
LineDraw long_drag() {
    LineDraw line;
    line.begin({0, 0, 20});
    for (float x = 0.3f; x < 160.0f; x += 0.3f) line.extend({x, 0, 20 + 6 * std::sin(x * 0.05f)});
    return line;
}

// The core and `count` buildings on a grid around it, none on the line.
std::vector<PlacedFootprint> base(int count) {
    std::vector<PlacedFootprint> placed;
    Footprint core;
    core.centre = {0, -2};
    core.half = {3, 2.65f};
    placed.push_back({core, true});
    for (int i = 0; i < count; ++i) {
        Footprint f;
        f.centre = {-30.0f + 6.0f * static_cast<float>(i % 12), -40.0f + 6.0f * static_cast<float>(i / 12)};
        f.half = {1.15f, 1.15f};
        if (i % 3 == 0) f.radius = 1.05f;
        placed.push_back({f, true});
    }
    return placed;
}

void BM_LineLayout(benchmark::State& state) {
    const LineDraw line = long_drag();
    const LineMetrics m = line_metrics(1.9f);
    for (auto _ : state) benchmark::DoNotOptimize(lay_out_line(line, m, 0.0f));
}
BENCHMARK(BM_LineLayout);

void BM_LinePlan(benchmark::State& state) {
    const auto poses = lay_out_line(long_drag(), line_metrics(1.9f), 0.0f);
    std::vector<Footprint> pieces;
    for (const LinePose& p : poses) {
        Footprint f;
        f.centre = p.centre;
        f.half = {1.9f, 0.3f};
        f.yaw = p.yaw;
        f.wall = true;
        pieces.push_back(f);
    }
    const std::vector<PlacedFootprint> placed = base(static_cast<int>(state.range(0)));
    ResourceBundle stock = ResourceBundle::zero_stock();
    stock.set(ResourceKind::wood, 1000);
    const ResourceBundle unit{{ResourceKind::wood, 2}};
    std::vector<Footprint> pending;
    for (auto _ : state) {
        const PlacementPlan plan = make_placement_plan(pieces.size(), unit, stock, [&](size_t i, const std::vector<size_t>& ok) {
            pending.clear();
            for (size_t a : ok) pending.push_back(pieces[a]);
            return placement_is_valid(pieces[i], pending, placed, flat_placement_ground(), "wall");
        });
        benchmark::DoNotOptimize(plan.cost);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pieces.size()));
}
BENCHMARK(BM_LinePlan)->Arg(0)->Arg(100)->Arg(400);

}  // namespace
