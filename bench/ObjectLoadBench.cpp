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

json LevelDocument(int count) {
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
            {{"_type", "Renderable"},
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

const json& Level() {
    static const json document = [] {
        GetSystem<Factory>()->RegisterAll();
        return LevelDocument(kObjects);
    }();
    return document;
}

bool Load(Scene* scene) {
    std::string error;
    const bool ok = scene->ReplaceFromJson(Level(), "level", error);
    scene->InitializeAll();
    return ok;
}

// Read, OnCreate and Initialize of the whole level.
void BM_LevelLoad16k(benchmark::State& state) {
    Scene* scene = GetSystem<Scene>();
    Level();
    for (auto _ : state) {
        benchmark::DoNotOptimize(Load(scene));
        state.PauseTiming();
        scene->ShutdownAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelLoad16k)->Unit(benchmark::kMillisecond)->Iterations(5);

// Shutdown and deletion of the whole level.
void BM_LevelUnload16k(benchmark::State& state) {
    Scene* scene = GetSystem<Scene>();
    Level();
    for (auto _ : state) {
        state.PauseTiming();
        Load(scene);
        state.ResumeTiming();
        scene->ShutdownAll();
    }
}
BENCHMARK(BM_LevelUnload16k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
