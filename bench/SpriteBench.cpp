// The usual 2D sprite comparison (bench/peers/SpriteScene.h): N textured 32 x 32 sprites sharing
// one RGBA texture with alpha, each moved every frame by its own velocity and bounced off the
// window edges, drawn through the engine's own frame (transform pass, Graphics.Render, swap) in a
// 1280 x 720 window with vertical synchronisation off. Run from the repository root (the engine's
// shaders and quads are read from data/), under Xvfb, on pinned cores, with LP_NUM_THREADS=2 for
// the comparison figures:
//   LP_NUM_THREADS=2 taskset -c 2-4 xvfb-run -a -s "-screen 0 1920x1080x24"
//     <build>/ktz_bench --benchmark_filter=Sprites --benchmark_repetitions=3  (one line)
// Each case reports the median frames per second over its timed frames, after a warm-up, and the
// draw calls the sprite batch made in the last frame. Right after the engine's frames, BM_Sprites
// runs each peer program that was built (bench/peers: plain instanced OpenGL, SFML's vertex
// array) on the same scene for as many frames, and reports its median ("<peer>_fps") and the
// engine's speed relative to it ("x_<peer>", above 1 when the engine is faster).
// BM_OneDrawPerSprite is the same scene with batching switched off (every sprite its own draw
// call), for comparison.
#include <benchmark/benchmark.h>

#include "GraphicsBenchWindow.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Core/KTZWindow.h"
#include "Graphics/Components/KTZCamera.h"
#include "Graphics/Components/KTZRenderable.h"
#include "Graphics/KTZGfxSystem.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZShader.h"
#include "Graphics/KTZTexture.h"
#include "Platform/KTZFiles.h"
#include "Platform/KTZPlatform.h"
#include "Resources/KTZResourceManager.h"
#include "peers/SpriteScene.h"

#ifndef KTZ_SPRITE_PEERS
#define KTZ_SPRITE_PEERS ""
#endif

namespace {

using SpriteScene::kHeight;
using SpriteScene::kSprite;
using SpriteScene::kWidth;

struct Sprite {
    KTZ::TransformComp* transform;
    float vx, vy;
};

KTZ::TResource<KTZ::Texture>* SpriteTexture() {
    auto* resource = KTZ::GetSystem<KTZ::ResourceManager>()->GetResource<KTZ::Texture>("BenchSprite.png");
    auto* texture = new KTZ::Texture();
    texture->SetPixels(32, 32, SpriteScene::DiscPixels());
    resource->SetRaw(texture, true);
    return resource;
}

// The peers built beside the benchmark: "name=path" entries separated by '|'.
std::vector<std::pair<std::string, std::string>> Peers() {
    std::vector<std::pair<std::string, std::string>> peers;
    const std::string list = KTZ_SPRITE_PEERS;
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('|', at);
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(at, end - at);
        const size_t equals = entry.find('=');
        if (equals != std::string::npos) peers.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
        at = end + 1;
    }
    return peers;
}

// Runs a peer on the scene; its median frames per second, or 0 when it did not report one.
double RunPeer(const std::string& path, int count, int frames) {
    const std::string command = "'" + path + "' " + std::to_string(count) + " " + std::to_string(frames);
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return 0.0;
    double fps = 0.0;
    char line[256];
    while (std::fgets(line, sizeof line, pipe))
        if (std::sscanf(line, "median_fps %lf", &fps) == 1) break;
    pclose(pipe);
    return fps;
}

void RunSprites(benchmark::State& state, bool batching, bool withPeers) {
    const int count = int(state.range(0));
    KTZ::DestroyAllSystems();
    if (!KTZ::DirectoryExists("data/Shaders")) {
        state.SkipWithError("run from the repository root: data/Shaders is not here");
        return;
    }
    KTZ::Graphics* graphics = StartGraphicsBench(state, kWidth, kHeight);
    if (!graphics) return;
    KTZ::ResourceManager* resources = KTZ::GetSystem<KTZ::ResourceManager>();
    graphics->batching = batching;
    resources->LoadFolder("data/Models", false);
    resources->LoadFolder("data/Shaders", false);
    resources->LoadFolder("data/Images", true);

    KTZ::Scene* scene = KTZ::GetSystem<KTZ::Scene>();
    KTZ::Space* space = scene->AddSpace("Main");
    KTZ::Factory* factory = KTZ::GetSystem<KTZ::Factory>();
    auto makeObject = [&](float x, float y, float s) {
        KTZ::GameObject* o = factory->Create<KTZ::GameObject>();
        space->AddChild(o);
        KTZ::TransformComp* t = o->AddComp<KTZ::TransformComp>();
        t->local.position = KTZ::KTVec3(x, y, 0);
        t->local.scale = KTZ::KTVec2(s, s);
        return o;
    };
    KTZ::GameObject* cameraObject = makeObject(0, 0, 1);
    cameraObject->AddComp<KTZ::Camera>()->viewRectangle = KTZ::KTVec2(kWidth, kHeight);
    cameraObject->OnCreate();

    KTZ::TResource<KTZ::Texture>* texture = SpriteTexture();
    std::vector<Sprite> sprites;
    sprites.reserve(size_t(count));
    using Clock = std::chrono::steady_clock;
    const auto setUpStart = Clock::now();
    for (const SpriteScene::Mover& m : SpriteScene::Scatter(count)) {
        KTZ::GameObject* o = makeObject(m.x, m.y, kSprite);
        KTZ::Renderable* r = o->AddComp<KTZ::Renderable>();
        r->texture = texture;
        o->OnCreate();
        sprites.push_back({o->GetComp<KTZ::TransformComp>(), m.vx, m.vy});
    }
    const double setUpSeconds = std::chrono::duration<double>(Clock::now() - setUpStart).count();

    auto frame = [&] {
        for (Sprite& s : sprites) {
            KTZ::KTVec3& p = s.transform->local.position;
            SpriteScene::Step(p.x, p.y, s.vx, s.vy);
        }
        scene->UpdateRootTransforms();
        graphics->Render();
        graphics->ClearDebugLines();
        graphics->SwapBuffers();
    };

    for (int i = 0; i < SpriteScene::WarmUpFrames(count); ++i) frame();

    std::vector<double> frameSeconds;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frame();
        glFinish();
        frameSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double median = SpriteScene::Median(frameSeconds);
    const double fps = median > 0 ? 1.0 / median : 0.0;
    state.counters["median_fps"] = fps;
    state.counters["sprites"] = count;
    state.counters["batch_draws"] = graphics->batchDraws;
    const int timedFrames = int(frameSeconds.size());

    const auto tearDownStart = Clock::now();
    scene->ShutdownAll();
    // Creating the sprites (objects, components, registration) and shutting the scene down.
    state.counters["setup_ms"] = setUpSeconds * 1000.0;
    state.counters["teardown_ms"] = std::chrono::duration<double>(Clock::now() - tearDownStart).count() * 1000.0;
    KTZ::DestroyAllSystems();

    // The peers draw while the engine's window stays open and idle (it is made once per run).
    if (!withPeers) return;
    for (const auto& [name, path] : Peers()) {
        const double peerFps = RunPeer(path, count, timedFrames);
        state.counters[name + "_fps"] = peerFps;
        state.counters["x_" + name] = peerFps > 0 ? fps / peerFps : 0.0;
    }
}

void BM_Sprites(benchmark::State& state) { RunSprites(state, true, true); }
void BM_OneDrawPerSprite(benchmark::State& state) { RunSprites(state, false, false); }

BENCHMARK(BM_Sprites)->Arg(1000)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites)->Arg(10000)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites)->Arg(50000)->Iterations(30)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_OneDrawPerSprite)->Arg(1000)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDrawPerSprite)->Arg(10000)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDrawPerSprite)->Arg(50000)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
