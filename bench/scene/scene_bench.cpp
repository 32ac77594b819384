// Frame cost of the tree and its callbacks, signal emission, coroutine resumption.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/scene/tree.h"

namespace {

// The two callbacks cancel each other out in one double, so a worker costs little beyond the
// virtual call and the measured time is mostly the tree's own.
class Worker : public eng::Node {
public:
    Worker() : Node("w") {}
    double acc = 0;

protected:
    void on_frame(double dt) override { acc += dt; }
    void on_tick(double dt) override { acc -= dt; }
};

// 10,000 nodes in small subtrees (like enemies with their parts); half of them process.
void BM_TreeFrame10k(benchmark::State& state) {
    eng::NodeTree tree;
    eng::Node* root = tree.root();
    int made = 0;
    while (made < 10000) {
        auto* group = root->make_child<Worker>();
        ++made;
        // The first child of a group is made while the count is odd (1, 11, 21), so children two,
        // four, six and eight get both callbacks: four in each group of ten, 4,000 over the 1,000
        // groups.
        for (int i = 0; i < 9 && made < 10000; ++i, ++made) {
            auto* w = group->make_child<Worker>();
            if (made % 2 == 0) {
                w->set_frame_enabled(true);
                w->set_tick_enabled(true);
            }
        }
    }
    // One step before timing keeps the first pass over the new nodes out of the result.
    tree.step(1.0 / 60.0);
    for (auto _ : state) tree.step(1.0 / 60.0);
    state.counters["nodes"] = static_cast<double>(tree.node_count());
}
BENCHMARK(BM_TreeFrame10k)->Unit(benchmark::kMicrosecond);

// The same tree while 10 nodes switch their frame callback off and 10 others on every frame
// (units waking and going idle).
void BM_TreeFrame10kToggling(benchmark::State& state) {
    eng::NodeTree tree;
    std::vector<Worker*> workers;
    while (workers.size() < 10000) {
        auto* group = tree.root()->make_child<Worker>();
        workers.push_back(group);
        for (int i = 0; i < 9 && workers.size() < 10000; ++i) {
            auto* w = group->make_child<Worker>();
            w->set_frame_enabled(workers.size() % 2 == 0);
            w->set_tick_enabled(workers.size() % 2 == 0);
            workers.push_back(w);
        }
    }
    tree.step(1.0 / 60.0);
    size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            // 7919 shares no factor with 10,000, so the picks run 0, 7919, 5838 and so on, and
            // reach every worker once in 1,000 frames before one is flipped back.
            Worker* w = workers[(next * 7919) % workers.size()];
            w->set_frame_enabled(!w->frame_enabled());
            ++next;
        }
        tree.step(1.0 / 60.0);
    }
}
BENCHMARK(BM_TreeFrame10kToggling)->Unit(benchmark::kMicrosecond);

// The same tree while a unit of 10 nodes (all processing) joins and another leaves every frame.
void BM_TreeFrame10kSpawning(benchmark::State& state) {
    eng::NodeTree tree;
    auto* stage = tree.root()->make_child<eng::Node>("stage");
    // Builds a unit of one parent and nine children outside the tree; the caller hands its
    // ownership to the stage. In the timed loop this building is part of the cost.
    auto make_unit = [&] {
        auto unit = std::make_unique<Worker>();
        unit->set_frame_enabled(true);
        for (int i = 0; i < 9; ++i) unit->make_child<Worker>()->set_frame_enabled(true);
        return unit;
    };
    for (int i = 0; i < 1000; ++i) stage->add_child(make_unit());
    tree.step(1.0 / 60.0);
    for (auto _ : state) {
        // The count stays at 1,000 units only if the step below really removes this one; otherwise
        // the next pass would pick the same child again and the stage would grow.
        stage->child(0)->destroy_later();
        stage->add_child(make_unit());
        tree.step(1.0 / 60.0);
    }
}
BENCHMARK(BM_TreeFrame10kSpawning)->Unit(benchmark::kMicrosecond);

void BM_SignalEmit(benchmark::State& state) {
    eng::Signal<int> s;
    std::vector<std::unique_ptr<eng::Node>> owners;
    int64_t sum = 0;
    for (int i = 0; i < state.range(0); ++i) {
        owners.push_back(std::make_unique<eng::Node>());
        s.connect_to(owners.back().get(), [&sum](int v) { sum += v; });
    }
    for (auto _ : state) s.emit(1);
    benchmark::DoNotOptimize(sum);
    // Counts handler calls, not emits: with 16 connections one emit is 16 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SignalEmit)->Arg(1)->Arg(16);

// Never finishes by itself. Both pointers stay in the suspended coroutine, so the tree and the
// counter must outlive its last resumption.
eng::Task<> wait_loop(eng::NodeTree* tree, int64_t* count) {
    for (;;) {
        co_await tree->next_frame();
        ++*count;
    }
}

// 1,000 coroutines each resumed once a frame.
void BM_CoroutineResume(benchmark::State& state) {
    eng::NodeTree tree;
    auto* owner = tree.root()->make_child<eng::Node>("owner");
    int64_t count = 0;
    for (int i = 0; i < 1000; ++i) owner->run(wait_loop(&tree, &count));
    for (auto _ : state) tree.step(1.0 / 60.0);
    // The counter rises only after a wait has ended, so the rate is of real resumptions, not an
    // assumed 1,000 a frame.
    state.SetItemsProcessed(count);
}
BENCHMARK(BM_CoroutineResume)->Unit(benchmark::kMicrosecond);

eng::Task<> timer_loop(eng::NodeTree* tree, int64_t* count) {
    for (;;) {
        // Even a wait of zero has to suspend here, or this loop would never give control back.
        co_await tree->wait_seconds(0.0);
        ++*count;
    }
}

void BM_TimerWaitResume(benchmark::State& state) {
    eng::NodeTree tree;
    auto* owner = tree.root()->make_child<eng::Node>("owner");
    int64_t count = 0;
    for (int i = 0; i < 1000; ++i) owner->run(timer_loop(&tree, &count));
    for (auto _ : state) tree.step(1.0 / 60.0);
    state.SetItemsProcessed(count);
}
BENCHMARK(BM_TimerWaitResume)->Unit(benchmark::kMicrosecond);

}  // namespace
