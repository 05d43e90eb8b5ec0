// One collision step (collider updates, detection, resolution, events) on large scenes, and the
// all-pairs detection of the same scenes beside it for comparison.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCount.h"
#include "CollisionScene.h"

using namespace KTZ;
using KTZBench::CollisionScene;

namespace {

void BM_CollisionStep(benchmark::State& state, int dynamicCount, int staticCount) {
    // The scene's constructor destroys all systems and sets them up afresh, so the collision
    // system has to be fetched after it; a pointer taken earlier would dangle.
    CollisionScene scene(dynamicCount, staticCount);
    CollisionSystem* collision = GetSystem<CollisionSystem>();
    // A few steps first: the scratch memory of the step grows to the scene's size once.
    for (int i = 0; i < 3; ++i) {
        scene.Move();
        collision->Update();
    }
    size_t contacts = 0;
    uint64_t allocations = 0;
    for (auto _ : state) {
        // Moving the circles is paused out of the time, and the allocation count is read after the
        // move, so both figures cover Update alone.
        state.PauseTiming();
        scene.Move();
        const uint64_t before = KTZBench::AllocationCount();
        state.ResumeTiming();
        collision->Update();
        state.PauseTiming();
        // The count only grows, so the step's share is a difference. It covers this thread;
        // allocations made by another thread would not be in it.
        allocations += KTZBench::AllocationCount() - before;
        contacts += collision->PreviousContacts().size();
        state.ResumeTiming();
    }
    // Contacts vary from step to step as the circles move, so the sum over all iterations is
    // divided by their number. Allocations are averaged the same way.
    state.counters["contacts/step"] = benchmark::Counter(static_cast<double>(contacts) / state.iterations());
    state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(allocations) / state.iterations());
    state.counters["colliders"] = dynamicCount + staticCount;
}

// Detection alone, all pairs, on the same scene (what the step cost before the grid).
void BM_ExhaustiveDetect(benchmark::State& state, int dynamicCount, int staticCount) {
    CollisionScene scene(dynamicCount, staticCount);
    CollisionSystem* collision = GetSystem<CollisionSystem>();
    collision->Update(); // world transforms of the colliders
    // The records hold pointers into the scene and are built once. Nothing moves during the loop,
    // so each iteration tests the same pairs.
    std::vector<DetectItem> dyn, stat;
    CollisionScene::Items(collision->dynamicColliders, dyn);
    CollisionScene::Items(collision->staticColliders, stat);
    size_t contacts = 0;
    for (auto _ : state) {
        // The result is a new vector in each iteration, so allocating and freeing it is part of
        // the time measured here.
        std::vector<PairHit> hits = KTZTest::ExhaustiveDetect(dyn, stat, collision->shapeTests);
        contacts += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["contacts/step"] = benchmark::Counter(static_cast<double>(contacts) / state.iterations());
}

// Detection alone through the grid, for a like-for-like comparison with the reference.
void BM_BroadPhaseDetect(benchmark::State& state, int dynamicCount, int staticCount) {
    CollisionScene scene(dynamicCount, staticCount);
    CollisionSystem* collision = GetSystem<CollisionSystem>();
    collision->Update();
    std::vector<DetectItem> dyn, stat;
    CollisionScene::Items(collision->dynamicColliders, dyn);
    CollisionScene::Items(collision->staticColliders, stat);
    // The grid and the hit list live across iterations. Clearing the list keeps its capacity, so
    // later iterations reuse the memory the first one allocated.
    BroadPhase broad;
    std::vector<PairHit> hits;
    for (auto _ : state) {
        hits.clear();
        broad.Detect(dyn, stat, collision->shapeTests, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    // The scene stands still, so the hits left from the last iteration stand for each of them and
    // no average is needed.
    state.counters["contacts/step"] = static_cast<double>(hits.size());
}

} // namespace

// The two numbers after the case name are the dynamic and the static collider counts.
BENCHMARK_CAPTURE(BM_CollisionStep, circles_1000, 1000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CollisionStep, circles_5000, 5000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CollisionStep, circles_20000, 20000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CollisionStep, dynamic_200_static_20000, 200, 20000)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_BroadPhaseDetect, circles_1000, 1000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BroadPhaseDetect, circles_5000, 5000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BroadPhaseDetect, circles_20000, 20000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BroadPhaseDetect, dynamic_200_static_20000, 200, 20000)->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_ExhaustiveDetect, circles_1000, 1000, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExhaustiveDetect, circles_5000, 5000, 0)->Unit(benchmark::kMillisecond);
// Held to two iterations because the work grows with the square of the count: 20,000 circles make
// 20,000 * 19,999 / 2, about 200 million pairs. The case below has about 4 million dynamic-static
// pairs.
BENCHMARK_CAPTURE(BM_ExhaustiveDetect, circles_20000, 20000, 0)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK_CAPTURE(BM_ExhaustiveDetect, dynamic_200_static_20000, 200, 20000)->Unit(benchmark::kMillisecond);
