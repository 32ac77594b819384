// What the battle run asks of the campaign rules per wave: every enemy's type, one call each.
#include <benchmark/benchmark.h>

#include "game/campaign/resource_costs.h"
#include "game/campaign/varnhold_stage_rules.h"

using namespace varnhold;

namespace {

// A full wave of types, one enemy_type call per enemy as the battle run makes them.
void BM_WaveTypes(benchmark::State& state) {
    const int stage = static_cast<int>(state.range(0));
    const int count = VarnholdStageRules::wave_counts(stage).back();
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(VarnholdStageRules::enemy_type(stage, 5, i));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_WaveTypes)->Arg(8)->Arg(11)->Arg(40)->Arg(90);

void BM_SpendAndFormat(benchmark::State& state) {
    const ResourceBundle cost{{ResourceKind::wood, 40}, {ResourceKind::stone, 50}, {ResourceKind::iron, 25}};
    ResourceBundle stock = ResourceBundle::zero_stock();
    for (auto _ : state) {
        refund_cost(stock, cost);
        benchmark::DoNotOptimize(spend_cost(stock, cost));
        benchmark::DoNotOptimize(format_cost(cost));
    }
}
BENCHMARK(BM_SpendAndFormat);

}  // namespace
