// The usual 2D sprite comparison: N textured 32 x 32 sprites sharing one RGBA texture with alpha,
// each moved every frame by its own velocity and bounced off the window edges, drawn through the
// engine's own frame (transform pass, Graphics.Render, swap) in a 1280 x 720 window with vertical
// synchronisation off. Run from the repository root (the engine's shaders and quads are read from
// data/), under Xvfb with LP_NUM_THREADS=2 for the comparison figures:
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24" <build>/ktz_bench --benchmark_filter=Sprites
// Each case reports the median frames per second over its timed frames, after a warm-up, and the
// draw calls the sprite batch made in the last frame. BM_OneDrawPerSprite is the same scene with
// batching switched off (every sprite its own draw call), for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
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

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kSprite = 32.0f;

struct Sprite {
    KTZ::TransformComp* transform;
    float vx, vy;
};

// A 32 x 32 soft disc: opaque in the middle, transparent at the corners.
KTZ::TResource<KTZ::Texture>* SpriteTexture() {
    auto* resource = KTZ::GetSystem<KTZ::ResourceManager>()->GetResource<KTZ::Texture>("BenchSprite.png");
    std::vector<uint8_t> pixels(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float d = std::hypot(x - 15.5f, y - 15.5f) / 16.0f;
            uint8_t* p = &pixels[size_t((y * 32 + x) * 4)];
            p[0] = uint8_t(128 + x * 4);
            p[1] = uint8_t(128 + y * 4);
            p[2] = 200;
            p[3] = uint8_t(std::clamp(1.0f - d, 0.0f, 1.0f) * 255.0f);
        }
    auto* texture = new KTZ::Texture();
    texture->SetPixels(32, 32, std::move(pixels));
    resource->SetRaw(texture, true);
    return resource;
}

void RunSprites(benchmark::State& state, bool batching) {
    const int count = int(state.range(0));
    KTZ::DestroyAllSystems();
    if (!KTZ::DirectoryExists("data/Shaders")) {
        state.SkipWithError("run from the repository root: data/Shaders is not here");
        return;
    }
    static std::unique_ptr<KTZ::IPlatform> platform = KTZ::CreateSdlPlatform();
    static bool windowMade = false;
    if (!platform) {
        state.SkipWithError("no display");
        return;
    }
    KTZ::SetPlatform(platform.get());
    KTZ::GetSystem<KTZ::Factory>()->RegisterAll();
    KTZ::ResourceManager* resources = KTZ::GetSystem<KTZ::ResourceManager>();
    resources->RegisterImporters();
    KTZ::Window* window = KTZ::GetSystem<KTZ::Window>();
    if (!windowMade) {
        if (!window->Create()) {
            state.SkipWithError("no window");
            return;
        }
        windowMade = true;
    }
    window->SetSize(kWidth, kHeight);
    KTZ::Graphics* graphics = KTZ::GetSystem<KTZ::Graphics>();
    graphics->Initialize();
    if (!graphics->glReady) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    graphics->SetVSync(false);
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
    std::mt19937 random(1234);
    std::uniform_real_distribution<float> px(-kWidth / 2.0f + 16, kWidth / 2.0f - 16);
    std::uniform_real_distribution<float> py(-kHeight / 2.0f, kHeight / 2.0f - kSprite);
    std::uniform_real_distribution<float> speed(-4.0f, 4.0f);
    std::vector<Sprite> sprites;
    sprites.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        KTZ::GameObject* o = makeObject(px(random), py(random), kSprite);
        KTZ::Renderable* r = o->AddComp<KTZ::Renderable>();
        r->texture = texture;
        o->OnCreate();
        sprites.push_back({o->GetComp<KTZ::TransformComp>(), speed(random), speed(random)});
    }

    auto frame = [&] {
        for (Sprite& s : sprites) {
            KTZ::KTVec3& p = s.transform->local.position;
            p.x += s.vx;
            p.y += s.vy;
            if (p.x < -kWidth / 2.0f + 16 || p.x > kWidth / 2.0f - 16) s.vx = -s.vx;
            if (p.y < -kHeight / 2.0f || p.y > kHeight / 2.0f - kSprite) s.vy = -s.vy;
        }
        scene->UpdateRootTransforms();
        graphics->Render();
        graphics->ClearDebugLines();
        graphics->SwapBuffers();
    };

    const int warmUp = count >= 50000 ? 5 : 20;
    for (int i = 0; i < warmUp; ++i) frame();

    std::vector<double> frameSeconds;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frame();
        glFinish();
        frameSeconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(frameSeconds.begin(), frameSeconds.end());
    const double median = frameSeconds.empty() ? 0.0 : frameSeconds[frameSeconds.size() / 2];
    state.counters["median_fps"] = median > 0 ? 1.0 / median : 0.0;
    state.counters["sprites"] = count;
    state.counters["batch_draws"] = graphics->batchDraws;

    scene->ShutdownAll();
    KTZ::DestroyAllSystems();
}

void BM_Sprites(benchmark::State& state) { RunSprites(state, true); }
void BM_OneDrawPerSprite(benchmark::State& state) { RunSprites(state, false); }

BENCHMARK(BM_Sprites)->Arg(1000)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites)->Arg(10000)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites)->Arg(50000)->Iterations(30)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_OneDrawPerSprite)->Arg(1000)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDrawPerSprite)->Arg(10000)->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneDrawPerSprite)->Arg(50000)->Iterations(30)->Unit(benchmark::kMillisecond);

} // namespace
