// Loading and unloading a large level: 16,000 objects, each with a transform, a rigid body, a
// collider, a renderable and a script component, read from a scene document, OnCreate'd and
// initialised; then every space shut down and deleted. Joining and leaving the systems is most of
// what these cost beyond reading.
#include <benchmark/benchmark.h>

#include <string>

#include "Core/KTZFactory.h"
#include "Core/KTZScene.h"
#include "Core/KTZSystems.h"

namespace {

using namespace KTZ;

constexpr int kObjects = 16000;

json LevelDocument(int count, bool withRenderable) {
    json children = json::array();
    for (int i = 0; i < count; ++i) {
        const json local = {{"position", {double(i % 400) * 10.0, double(i / 400) * 10.0, 0.0}},
                            {"scale", {1.0, 1.0}},
                            {"rotationZ", 0.0}};
        const json colliderLocal = {{"position", {0.0, 0.0, 0.0}}, {"scale", {8.0, 8.0}}, {"rotationZ", 0.0}};
        const json components = json::array({
            {{"_type", "TransformComp"}, {"local", local}},
            {{"_type", "RigidbodyComp"}, {"Gravity", 0.0}, {"InvMass", 1.0}, {"Drag", 1.0}, {"has gravity", false}},
            {{"_type", "Collider"},
             {"Owner", "Object " + std::to_string(i)},
             {"RigidBody", "RigidbodyComp"},
             {"ColliderType", 4},
             {"Static", i % 4 == 0},
             {"Ghost", false},
             {"local", colliderLocal}},
            {{"_type", withRenderable ? "Renderable" : "NoSuchComponent"},
             {"model", "Quad.model"},
             {"texture", "BenchCrate.png"},
             {"shader", "TextureMap.shader"},
             {"modulationColor", {1.0, 1.0, 1.0, 1.0}},
             {"textureatlas", "null"},
             {"atlasregion", ""},
             {"fixedZ", false},
             {"zInFrontOfParent", false},
             {"lightingEnabled", true},
             {"repeatTexture", false},
             {"hide", false},
             {"translucent", false}},
            {{"_type", "LogicComp"}},
        });
        children.push_back({{"name", "Object " + std::to_string(i)},
                            {"uid", i},
                            {"tag", 0},
                            {"components", components},
                            {"children", nullptr}});
    }
    const json space = {
        {"name", "Main"},         {"uid", 0}, {"tag", 0}, {"components", nullptr}, {"children", children},
        {"lightingEnabled", true}};
    return {{"name", "Level"}, {"spaces", json::array({space})}};
}

// With or without the renderables (an entry without a creator is skipped), which shows the
// graphics system's share apart from the others'.
const json& Level(bool withRenderable) {
    static bool registered = false;
    if (!registered) GetSystem<Factory>()->RegisterAll();
    registered = true;
    static const json with = LevelDocument(kObjects, true);
    static const json without = LevelDocument(kObjects, false);
    return withRenderable ? with : without;
}

bool Load(Scene* scene, bool withRenderable) {
    std::string error;
    const bool ok = scene->ReplaceFromJson(Level(withRenderable), "level", error);
    scene->InitializeAll();
    return ok;
}

// Read, OnCreate and Initialize of the whole level.
void BM_LevelLoad16k(benchmark::State& state, bool withRenderable) {
    Scene* scene = GetSystem<Scene>();
    Level(withRenderable);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Load(scene, withRenderable));
        state.PauseTiming();
        scene->ShutdownAll();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_LevelLoad16k, five_components, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_LevelLoad16k, no_renderable, false)->Unit(benchmark::kMillisecond)->Iterations(5);

// Shutdown and deletion of the whole level.
void BM_LevelUnload16k(benchmark::State& state, bool withRenderable) {
    Scene* scene = GetSystem<Scene>();
    Level(withRenderable);
    for (auto _ : state) {
        state.PauseTiming();
        Load(scene, withRenderable);
        state.ResumeTiming();
        scene->ShutdownAll();
    }
}
BENCHMARK_CAPTURE(BM_LevelUnload16k, five_components, true)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_LevelUnload16k, no_renderable, false)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
