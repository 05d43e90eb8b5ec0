// 200 animated skeletons of the run-time benchmark's size (60 bones, 20 weighted meshes of 100
// vertices, 20 regions) advanced and drawn each frame through the engine's frame (animation
// components, transform pass, Graphics.Render, swap) in a 1280 x 720 window, vertical
// synchronisation off. Run from the repository root under Xvfb, for the comparison figures with
//   LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1920x1080x24" <build>/ktz_bench --benchmark_filter=Skeletons
// Reported per frame, as medians over the timed frames: cpu_ms, the main thread's CPU time for
// advancing every skeleton and building and submitting the frame (with the software rasteriser
// this includes the driver's vertex work on the main thread); advance_ms, the animation part;
// build_ms, the skeleton renderables' own vertex building measured apart with the GL calls
// skipped; engine_ms = advance_ms + build_ms, the engine's CPU share whatever the driver;
// wall_ms, the whole frame until the GPU is done; and the skeletons' draw calls in the last frame. BM_SkeletonsOneDrawPerAttachment is the same
// scene with every attachment its own upload and draw call.
#include <benchmark/benchmark.h>

#include "GraphicsBenchWindow.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

#include "Animation/KTZCustomTextureLoader.h"
#include "Animation/KTZSkeletonAnimComp.h"
#include "Animation/KTZSkeletonRenderable.h"
#include "Animation/KTZSpineData.h"
#include "Animation/Runtime/Rig.h"
#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Core/KTZWindow.h"
#include "Engine/Animation/Runtime/RigSampleRig.h"
#include "Graphics/Components/KTZCamera.h"
#include "Graphics/KTZGfxSystem.h"
#include "Graphics/KTZTexture.h"
#include "Platform/KTZFiles.h"
#include "Platform/KTZPlatform.h"
#include "Resources/KTZResourceManager.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSkeletons = 200;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The sample skeleton as a resource, its page a 512 x 512 texture filed under the atlas's name.
KTZ::TResource<KTZ::SpineData>* SampleSkeleton() {
    KTZ::ResourceManager* resources = KTZ::GetSystem<KTZ::ResourceManager>();
    auto* page = resources->GetResource<KTZ::Texture>("sample.png");
    std::vector<uint8_t> pixels(512 * 512 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = uint8_t(i / 4 % 512 / 2);
        pixels[i + 1] = uint8_t(i / 4 / 512 / 2);
        pixels[i + 2] = 160;
        pixels[i + 3] = 255;
    }
    auto* texture = new KTZ::Texture();
    texture->SetPixels(512, 512, std::move(pixels));
    page->SetRaw(texture, true);

    auto* data = new KTZ::SpineData();
    data->atlas =
        rig::Atlas::FromText(rigtest::SampleRigAtlas(), "", &KTZ::CustomTextureLoader::Instance(), "sample.atlas");
    rig::SkeletonJson reader(data->atlas.get());
    data->skeletonData = reader.ReadSkeletonData(rigtest::SampleRigJson(), "sample.json");
    if (!data->skeletonData) {
        delete data;
        return nullptr;
    }
    data->stateData = std::make_unique<rig::AnimationStateData>(data->skeletonData.get());
    auto* resource = resources->GetResource<KTZ::SpineData>("Sample.spinedata");
    resource->SetRaw(data, true);
    return resource;
}

void RunSkeletons(benchmark::State& state, bool batchRuns) {
    KTZ::DestroyAllSystems();
    if (!KTZ::DirectoryExists("data/Shaders")) {
        state.SkipWithError("run from the repository root: data/Shaders is not here");
        return;
    }
    KTZ::Graphics* graphics = StartGraphicsBench(state, kWidth, kHeight);
    if (!graphics) return;
    KTZ::ResourceManager* resources = KTZ::GetSystem<KTZ::ResourceManager>();
    resources->LoadFolder("data/Models", false);
    resources->LoadFolder("data/Shaders", false);
    resources->LoadFolder("data/Images", true);
    if (!SampleSkeleton()) {
        state.SkipWithError("the sample skeleton does not load");
        return;
    }

    KTZ::Scene* scene = KTZ::GetSystem<KTZ::Scene>();
    KTZ::Space* space = scene->AddSpace("Main");
    KTZ::Factory* factory = KTZ::GetSystem<KTZ::Factory>();
    auto makeObject = [&](float x, float y) {
        KTZ::GameObject* o = factory->Create<KTZ::GameObject>();
        space->AddChild(o);
        KTZ::TransformComp* t = o->AddComp<KTZ::TransformComp>();
        t->local.position = KTZ::KTVec3(x, y, 0);
        return o;
    };
    KTZ::GameObject* cameraObject = makeObject(0, 0);
    cameraObject->AddComp<KTZ::Camera>()->viewRectangle = KTZ::KTVec2(kWidth, kHeight);
    cameraObject->OnCreate();

    std::vector<KTZ::SkeletonAnimComp*> anims;
    std::vector<KTZ::SkeletonRenderable*> renderables;
    for (int i = 0; i < kSkeletons; ++i) {
        KTZ::GameObject* o = makeObject(float(i % 20) * 60.0f - 600.0f, float(i / 20) * 60.0f - 330.0f);
        auto* anim = o->AddComp<KTZ::SkeletonAnimComp>();
        anim->FromJson({{"spinedata", "Sample.spinedata"}, {"animation", "run"}, {"loop", true}});
        auto* r = o->AddComp<KTZ::SkeletonRenderable>();
        r->batchRuns = batchRuns;
        o->OnCreate();
        if (anim->animationState) anim->animationState->GetCurrent(0)->trackTime = float(i) * 0.013f; // out of phase
        anims.push_back(anim);
        renderables.push_back(r);
    }
    scene->UpdateRootTransforms();

    double advanceSeconds = 0;
    auto frame = [&] {
        const double start = ThreadSeconds();
        for (KTZ::SkeletonAnimComp* a : anims) a->Advance(1 / 60.0f);
        advanceSeconds = ThreadSeconds() - start;
        scene->UpdateRootTransforms();
        graphics->Render();
        graphics->ClearDebugLines();
        graphics->SwapBuffers();
    };
    for (int i = 0; i < 20; ++i) frame();

    std::vector<double> cpu, advance, build, wall;
    for (auto _ : state) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = ThreadSeconds();
        frame();
        cpu.push_back(ThreadSeconds() - cpuStart);
        advance.push_back(advanceSeconds);
        glFinish();
        wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
        // The engine's own share of the draw: the same vertex building with the GL calls skipped.
        state.PauseTiming();
        KTZ::SetGLActive(false);
        const double buildStart = ThreadSeconds();
        for (KTZ::SkeletonRenderable* r : renderables) r->DrawModel();
        build.push_back(ThreadSeconds() - buildStart);
        KTZ::SetGLActive(true);
        state.ResumeTiming();
    }
    unsigned draws = 0;
    for (KTZ::SkeletonRenderable* r : renderables) draws += r->lastDrawCalls;
    state.counters["cpu_ms"] = Median(cpu) * 1e3;
    state.counters["advance_ms"] = Median(advance) * 1e3;
    state.counters["build_ms"] = Median(build) * 1e3;
    state.counters["engine_ms"] = (Median(advance) + Median(build)) * 1e3;
    state.counters["wall_ms"] = Median(wall) * 1e3;
    state.counters["draw_calls"] = draws;

    scene->ShutdownAll();
    KTZ::DestroyAllSystems();
}

// The engine's CPU work alone, without a display: every skeleton advanced and its vertices built
// for drawing (the GL calls skipped), per frame.
void BM_SkeletonsEngineCpu(benchmark::State& state) {
    const bool batchRuns = state.range(0) != 0;
    KTZ::DestroyAllSystems();
    KTZ::GetSystem<KTZ::Factory>()->RegisterAll();
    KTZ::GetSystem<KTZ::ResourceManager>()->RegisterImporters();
    if (!SampleSkeleton()) {
        state.SkipWithError("the sample skeleton does not load");
        return;
    }
    KTZ::Space* space = KTZ::GetSystem<KTZ::Scene>()->AddSpace("Main");
    std::vector<KTZ::SkeletonAnimComp*> anims;
    std::vector<KTZ::SkeletonRenderable*> renderables;
    for (int i = 0; i < kSkeletons; ++i) {
        KTZ::GameObject* o = KTZ::GetSystem<KTZ::Factory>()->Create<KTZ::GameObject>();
        space->AddChild(o);
        o->AddComp<KTZ::TransformComp>();
        auto* anim = o->AddComp<KTZ::SkeletonAnimComp>();
        anim->FromJson({{"spinedata", "Sample.spinedata"}, {"animation", "run"}, {"loop", true}});
        auto* r = o->AddComp<KTZ::SkeletonRenderable>();
        r->batchRuns = batchRuns;
        o->OnCreate();
        if (anim->animationState) anim->animationState->GetCurrent(0)->trackTime = float(i) * 0.013f;
        anims.push_back(anim);
        renderables.push_back(r);
    }
    unsigned draws = 0;
    for (auto _ : state) {
        for (KTZ::SkeletonAnimComp* a : anims) a->Advance(1 / 60.0f);
        draws = 0;
        for (KTZ::SkeletonRenderable* r : renderables) {
            r->DrawModel();
            draws += r->lastDrawCalls;
        }
    }
    state.counters["draw_calls"] = draws;
    KTZ::GetSystem<KTZ::Scene>()->ShutdownAll();
    KTZ::DestroyAllSystems();
}

void BM_Skeletons(benchmark::State& state) { RunSkeletons(state, true); }
void BM_SkeletonsOneDrawPerAttachment(benchmark::State& state) { RunSkeletons(state, false); }

} // namespace

BENCHMARK(BM_SkeletonsEngineCpu)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Skeletons)->Iterations(60)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkeletonsOneDrawPerAttachment)->Iterations(60)->Unit(benchmark::kMillisecond);
