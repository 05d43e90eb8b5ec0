// The object model under load: reading and building a 10,000-object scene, one transform pass over
// a deep hierarchy, and one event sent to an object with several handlers.
#include <benchmark/benchmark.h>

#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZLogicComp.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"

namespace {

using namespace KTZ;

// One space of `count` top-level objects, each with a transform and a script component.
json FlatSceneDocument(int count) {
    json children = json::array();
    for (int i = 0; i < count; ++i) {
        // Objects lie in a line along x while y repeats every 100: object 250 is at (250, 50).
        json local = {{"position", {double(i), double(i % 100), 0.0}}, {"scale", {1.0, 1.0}}, {"rotationZ", 0.0}};
        children.push_back(
            {{"name", "Object " + std::to_string(i)},
             {"uid", i},
             {"tag", 0},
             {"components", json::array({{{"_type", "TransformComp"}, {"local", local}}, {{"_type", "LogicComp"}}})},
             {"children", nullptr}});
    }
    json space = {{"name", "Main"},         {"uid", 0}, {"tag", 0}, {"components", nullptr}, {"children", children},
                  {"lightingEnabled", true}};
    return {{"name", "Bench"}, {"spaces", json::array({space})}};
}

// Registers the component and object types once per process, however many benchmarks call it. It
// has to run before ReadSpace, which creates its space through the factory.
void Prepare() {
    static bool done = false;
    if (done) return;
    GetSystem<Factory>()->RegisterAll();
    done = true;
}

// Builds the first space of the document without adding it to the scene, so the caller owns it and
// hands it to Discard. The document must have at least one space.
Space* ReadSpace(const json& document) {
    Space* s = GetSystem<Factory>()->Create<Space>();
    s->FromJson(document["spaces"][0]);
    return s;
}

// `created` says whether OnCreate has run on the space. One that was only read is deleted without
// Shutdown.
void Discard(Space* s, bool created) {
    if (created) s->Shutdown();
    delete s;
}

void BM_SceneRead10k(benchmark::State& state) {
    Prepare();
    const json document = FlatSceneDocument(10000);
    for (auto _ : state) {
        Space* s = ReadSpace(document);
        benchmark::DoNotOptimize(s);
        state.PauseTiming();
        // Deleting 10,000 objects is kept out of the time, and passing false matches a space that
        // never had OnCreate.
        Discard(s, false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneRead10k)->Unit(benchmark::kMillisecond);

void BM_SceneOnCreate10k(benchmark::State& state) {
    Prepare();
    const json document = FlatSceneDocument(10000);
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs a freshly read space, since OnCreate is to run once on each; the
        // reading is paused out of the time.
        Space* s = ReadSpace(document);
        state.ResumeTiming();
        s->OnCreate();
        state.PauseTiming();
        Discard(s, true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneOnCreate10k)->Unit(benchmark::kMillisecond);

void BM_SceneInitialize10k(benchmark::State& state) {
    Prepare();
    const json document = FlatSceneDocument(10000);
    for (auto _ : state) {
        state.PauseTiming();
        Space* s = ReadSpace(document);
        // Reading and OnCreate must come before Initialize but are measured by the benchmarks
        // above, so the clock starts after them.
        s->OnCreate();
        state.ResumeTiming();
        s->Initialize();
        state.PauseTiming();
        Discard(s, true);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneInitialize10k)->Unit(benchmark::kMillisecond);

// The whole load as a scene change does it: read aside, swap in, OnCreate.
void BM_SceneReplace10k(benchmark::State& state) {
    Prepare();
    const json document = FlatSceneDocument(10000);
    Scene* scene = GetSystem<Scene>();
    std::string error;
    for (auto _ : state) {
        // Nothing is shut down between iterations, so from the second one on the scene still holds
        // the previous load, and what the swap does with it is part of the time.
        bool ok = scene->ReplaceFromJson(document, "bench", error);
        benchmark::DoNotOptimize(ok);
    }
    scene->ShutdownAll();
}
BENCHMARK(BM_SceneReplace10k)->Unit(benchmark::kMillisecond);

// 10 roots, 9 children each, then 10 and 10: 10 + 90 + 900 + 9000 = 10,000 transforms, depth 4.
void AddLevel(GameObject* parent, const int* fanOut, int levels) {
    // This test comes before `fanOut` is read: at the last level the pointer is already one past
    // the end of the array. `levels` must therefore not exceed the array's length.
    if (levels == 0) return;
    for (int i = 0; i < *fanOut; ++i) {
        GameObject* child = new GameObject();
        parent->AddChild(child);
        TransformComp* t = child->AddComp<TransformComp>();
        t->local.position = KTVec3(float(i), 1.0f, 0.0f);
        t->local.rotationZ = 0.1f;
        // Each level moves one entry along the array, so the recursion multiplies the counts: 10,
        // then 10 * 9 = 90, then 900, then 9,000.
        AddLevel(child, fanOut + 1, levels - 1);
    }
}

void BM_TransformPass10kDepth4(benchmark::State& state) {
    Prepare();
    // The space is a local used as the root of the tree. It has no transform added here, so it is
    // not among the 10,000.
    Space space;
    const int fanOut[] = {10, 9, 10, 10};
    AddLevel(&space, fanOut, 4);
    space.OnCreate();
    for (auto _ : state) {
        space.UpdateRootTransforms();
        // Makes the compiler treat the transforms as read by someone, so the pass's writes to
        // memory are not dropped.
        benchmark::ClobberMemory();
    }
    state.counters["roots"] = double(space.rootTransforms.size());
    space.Shutdown();
}
BENCHMARK(BM_TransformPass10kDepth4)->Unit(benchmark::kMicrosecond);

struct BenchEvent : Event {
    int value = 1;
};
// An event carries the value 1 unless changed, so `total` counts the events this handler received.
struct Counter {
    void On(BenchEvent* e) { total += e->value; }
    long total = 0;
};

void BM_SendEvent8Handlers(benchmark::State& state) {
    GameObject target;
    Counter counters[8];
    for (Counter& c : counters) target.Subscribe(&c, &Counter::On);
    BenchEvent event;
    for (auto _ : state) {
        target.SendEvent(event);
        // Using the last counter's total keeps the handlers' additions from being optimised away.
        benchmark::DoNotOptimize(counters[7].total);
    }
}
BENCHMARK(BM_SendEvent8Handlers);

} // namespace
