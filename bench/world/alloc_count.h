#pragma once
// Counts heap allocations in a benchmark program: operator new is replaced in alloc_count.cpp,
// and the programs route Bullet's, Recast's and Detour's allocators through counted_alloc, so
// every byte the engine or its libraries take is seen. Single-threaded benchmarks only.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

namespace bench {

struct AllocTotals {
    uint64_t count = 0;   // allocations made
    int64_t live = 0;     // bytes held now
};
AllocTotals alloc_totals();

void* counted_alloc(size_t size);
void counted_free(void* p);

// Reports allocations per iteration and the bytes still held after the loop, which stays near
// zero for work that does not grow without bound. Start it after a warm-up.
class AllocProbe {
public:
    AllocProbe() : start_(alloc_totals()) {}
    void report(benchmark::State& state) const {
        AllocTotals now = alloc_totals();
        double iterations = double(state.iterations() > 0 ? state.iterations() : 1);
        state.counters["allocs_per_op"] = double(now.count - start_.count) / iterations;
        state.counters["held_bytes"] = double(now.live - start_.live);
    }

private:
    AllocTotals start_;
};

}  // namespace bench
