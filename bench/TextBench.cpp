// Text: baking the start-up font (the game's font, 383 characters at 96 pixels, through the font
// importer with its atlas file written), SetText of a 200-character text (mesh built and
// uploaded), and frames of 500 text objects of 40 characters in a 1280 x 720 window with
// vertical synchronisation off. Run from the repository root, under Xvfb for the GL cases:
//   xvfb-run -a -s "-screen 0 1920x1080x24" <build>/ktz_bench
//     --benchmark_filter='BakeStartupFont|SetText200|Draw500Texts'   (one command line)
// The bake reports the memory it keeps (glyph records and kerning table, atlas texture pixels)
// and the growth of the process's peak resident size over the first bake (run it alone for that:
// benchmarks before it raise the peak first); the frame case reports the median frames per second.
#include <benchmark/benchmark.h>

#include "GraphicsBenchWindow.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "Core/KTZFactory.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Core/KTZSpace.h"
#include "Core/KTZSystems.h"
#include "Core/KTZTransformComp.h"
#include "Core/KTZWindow.h"
#include "Graphics/Components/KTZCamera.h"
#include "Graphics/Components/KTZTextRenderable.h"
#include "Graphics/KTZFont.h"
#include "Graphics/KTZGfxSystem.h"
#include "Graphics/KTZModel.h"
#include "Graphics/KTZTexture.h"
#include "Platform/KTZFiles.h"
#include "Platform/KTZPlatform.h"
#include "Resources/KTZResourceManager.h"
#include "Resources/KTZTextManager.h"

namespace {

constexpr const char* kGameFont = "data/Fonts/Virizaro_game-Regular.ttf";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_BakeStartupFont(benchmark::State& state) {
    KTZ::DestroyAllSystems();
    if (!KTZ::FileExists(kGameFont)) {
        state.SkipWithError("run from the repository root: the game's font is not here");
        return;
    }
    // The importer bakes 383 characters only for the game's path: a data root of its own.
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "ktz-bench-text";
    std::filesystem::create_directories(root / "data/Fonts");
    std::filesystem::copy_file(kGameFont, root / kGameFont, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(root);

    const long before = PeakResidentKiB();
    long firstGrowth = -1;
    size_t keptBytes = 0;
    for (auto _ : state) {
        KTZ::DestroyAllSystems();
        KTZ::ResourceManager* resources = KTZ::GetSystem<KTZ::ResourceManager>();
        resources->RegisterImporters();
        auto* font = dynamic_cast<KTZ::TResource<KTZ::FontInfo>*>(resources->Load(kGameFont, false, false));
        if (!font || !font->Get() || font->Get()->glyphCount != 383) {
            state.SkipWithError("the game's font did not bake");
            break;
        }
        if (firstGrowth < 0) firstGrowth = PeakResidentKiB() - before;
        const KTZ::FontInfo* info = font->Get();
        const KTZ::Texture* atlas = resources->GetResource<KTZ::Texture>("Virizaro_game-Regular.png")->Get();
        keptBytes = info->glyphs.size() * sizeof(KTZ::FontGlyph) + info->kerning.size() * sizeof(float) +
                    (atlas ? atlas->pixels.size() : 0);
    }
    KTZ::DestroyAllSystems();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(root);
    state.counters["kept_KiB"] = double(keptBytes) / 1024.0;
    state.counters["peak_growth_KiB"] = double(std::max(firstGrowth, 0L));
}
BENCHMARK(BM_BakeStartupFont)->Iterations(20)->Unit(benchmark::kMillisecond);

// A window, the engine's shaders and the game's font as the current language's font. False (the
// state told why) when there is no display.
bool StartGraphics(benchmark::State& state) {
    KTZ::DestroyAllSystems();
    if (!KTZ::DirectoryExists("data/Shaders") || !KTZ::FileExists(kGameFont)) {
        state.SkipWithError("run from the repository root: data/ is not here");
        return false;
    }
    KTZ::Graphics* graphics = StartGraphicsBench(state, kWidth, kHeight);
    if (!graphics) return false;
    KTZ::ResourceManager* resources = KTZ::GetSystem<KTZ::ResourceManager>();
    resources->LoadFolder("data/Shaders", false);
    // Baked in memory, not through the importer: the repository's atlas file stays untouched.
    auto* info = new KTZ::FontInfo();
    std::vector<uint8_t> bitmap;
    KTZ::LoadFont(kGameFont, 383, 96.0f, info, nullptr, &bitmap);
    resources->GetResource<KTZ::FontInfo>("Bench.ttf")->SetRaw(info, true);
    resources->GetResource<KTZ::Texture>("Bench.png")->SetRaw(KTZ::MakeAtlasTexture(bitmap), true);
    KTZ::TextManager* texts = KTZ::GetSystem<KTZ::TextManager>();
    texts->fontName = "Bench.ttf";
    texts->atlasName = "Bench.png";
    return true;
}

KTZ::GameObject* MakeObject(KTZ::Space* space, float x, float y, float scale) {
    KTZ::GameObject* o = KTZ::GetSystem<KTZ::Factory>()->Create<KTZ::GameObject>();
    space->AddChild(o);
    KTZ::TransformComp* t = o->AddComp<KTZ::TransformComp>();
    t->local.position = KTZ::KTVec3(x, y, 0);
    t->local.scale = KTZ::KTVec2(scale, scale);
    return o;
}

// Letters, accents and spaces: exactly `characters` characters of UTF-8, varied by `seed`.
std::string SampleText(size_t characters, int seed) {
    static const char* words[] = {"caña ", "árbol ", "misión ", "the ", "quick ", "brown ", "fox ", "¿qué? "};
    std::string text;
    size_t count = 0;
    for (int i = seed; count < characters; ++i)
        for (const char* p = words[size_t(i) % 8]; *p && count < characters; ++p) {
            text += *p;
            const bool continues = (p[1] & 0xC0) == 0x80;
            if (!continues) ++count; // a character ends where no continuation byte follows
        }
    return text;
}

void BM_SetText200(benchmark::State& state) {
    if (!StartGraphics(state)) return;
    KTZ::Space* space = KTZ::GetSystem<KTZ::Scene>()->AddSpace("Main");
    KTZ::GameObject* object = MakeObject(space, 0, 0, 1);
    auto* text = object->AddComp<KTZ::TextRenderable>();
    object->OnCreate();
    const std::string texts[2] = {SampleText(200, 0), SampleText(200, 3)};
    int i = 0;
    for (auto _ : state) text->SetText(texts[i++ & 1]); // a different text every time: always rebuilt
    state.counters["vertices"] = double(text->model->Get()->vertices.size());
    KTZ::GetSystem<KTZ::Scene>()->ShutdownAll();
    KTZ::DestroyAllSystems();
}
BENCHMARK(BM_SetText200)->Unit(benchmark::kMicrosecond);

void BM_Draw500Texts(benchmark::State& state) {
    if (!StartGraphics(state)) return;
    KTZ::Scene* scene = KTZ::GetSystem<KTZ::Scene>();
    KTZ::Space* space = scene->AddSpace("Main");
    KTZ::GameObject* camera = MakeObject(space, 0, 0, 1);
    camera->AddComp<KTZ::Camera>()->viewRectangle = KTZ::KTVec2(kWidth, kHeight);
    camera->OnCreate();
    for (int i = 0; i < 500; ++i) {
        // 25 rows of 20 texts, each a 40-character line at a sixth of the baked size.
        KTZ::GameObject* o = MakeObject(space, -640.0f + float(i % 20) * 64.0f, -350.0f + float(i / 20) * 28.0f, 0.16f);
        o->AddComp<KTZ::TextRenderable>()->text = SampleText(40, i);
        o->OnCreate();
    }
    KTZ::Graphics* graphics = KTZ::GetSystem<KTZ::Graphics>();
    auto frame = [&] {
        scene->UpdateRootTransforms();
        graphics->Render();
        graphics->ClearDebugLines();
        graphics->SwapBuffers();
    };
    for (int i = 0; i < 10; ++i) frame();
    std::vector<double> seconds;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        glFinish();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    const double median = seconds.empty() ? 0.0 : seconds[seconds.size() / 2];
    state.counters["median_fps"] = median > 0 ? 1.0 / median : 0.0;
    scene->ShutdownAll();
    KTZ::DestroyAllSystems();
}
BENCHMARK(BM_Draw500Texts)->Iterations(100)->Unit(benchmark::kMillisecond);

} // namespace
