// Sound: the start-up import of 20 music files of 30 s each (streamed, the shipped rule, against
// decoded whole), with the resident memory the sounds hold; and the CPU the output's mixing costs
// with 32 effects playing at once, beside the same output idle. All on OpenAL Soft's null output,
// which mixes in real time as a sound card would.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "Audio/KTZAudioSystem.h"
#include "Audio/KTZSound.h"
#include "Core/KTZSystems.h"
#include "Resources/KTZResourceManager.h"

using namespace KTZ;

namespace {

const std::filesystem::path kMusicFolder = std::filesystem::temp_directory_path() / "ktz-bench-music";

// 20 files of 30 s: the committed one-second piece (no info frame, so its copies join cleanly)
// thirty times over.
void MakeMusicFolder() {
    if (std::filesystem::exists(kMusicFolder / "music19.mp3")) return;
    std::ifstream in(std::string(KTZ_SOURCE_DIR) + "/bench/data/second.mp3", std::ios::binary);
    const std::string second((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::create_directories(kMusicFolder);
    for (int f = 0; f < 20; ++f) {
        std::ofstream out(kMusicFolder / ("music" + std::to_string(f) + ".mp3"), std::ios::binary);
        for (int s = 0; s < 30; ++s) out << second;
    }
}

void StartAudio() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    DestroyAllSystems();
    GetSystem<ResourceManager>()->RegisterImporters();
    GetSystem<AudioSystem>()->Start(100);
}

// Resident memory after handing freed heap memory back, so that what is counted is what is held.
long ResidentKiB() {
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Arg 1: streamed (the shipped rule for files this long); 0: every file decoded whole.
void BM_ImportTwentyThirtySecondFiles(benchmark::State& state) {
    MakeMusicFolder();
    const bool streamed = state.range(0) == 1;
    const double threshold = AudioDevice::StreamThresholdSeconds();
    AudioDevice::SetStreamThresholdSeconds(streamed ? threshold : 3600.0);
    long heldKiB = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StartAudio();
        const long before = ResidentKiB();
        state.ResumeTiming();
        GetSystem<ResourceManager>()->LoadFolder(kMusicFolder.string(), false);
        state.PauseTiming();
        heldKiB = ResidentKiB() - before;
        if (GetSystem<AudioSystem>()->soundCount != 20) state.SkipWithError("not every file became a sound");
        DestroyAllSystems();
        state.ResumeTiming();
    }
    AudioDevice::SetStreamThresholdSeconds(threshold);
    state.counters["resident_MiB"] = double(heldKiB) / 1024.0;
}
BENCHMARK(BM_ImportTwentyThirtySecondFiles)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

// The game's own data/Audio, as start-up imports it with the shipped rule.
void BM_ImportShippedAudio(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        StartAudio();
        state.ResumeTiming();
        GetSystem<ResourceManager>()->LoadFolder(std::string(KTZ_SOURCE_DIR) + "/data/Audio", false);
        state.PauseTiming();
        state.counters["sounds"] = GetSystem<AudioSystem>()->soundCount;
        DestroyAllSystems();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ImportShippedAudio)->Unit(benchmark::kMillisecond)->Iterations(5);

// CPU time of the whole process per second of wall time while `range(0)` sounds play (looping) and
// the main thread sleeps: the mixing and the layer's service thread. range(1) 0: the demo's effect,
// decoded whole; 1: a 30 s music file, streamed (each channel decodes as it plays).
void BM_EffectsPlayingAtOnce(benchmark::State& state) {
    MakeMusicFolder();
    StartAudio();
    AudioSystem* audio = GetSystem<AudioSystem>();
    Sound* effect = audio->CreateSound(state.range(1) ? (kMusicFolder / "music0.mp3").string()
                                                      : std::string(KTZ_SOURCE_DIR) + "/data/Audio/DemoChime.mp3");
    if (!effect) {
        state.SkipWithError("the effect did not load");
        return;
    }
    for (int i = 0; i < state.range(0); ++i) audio->system->PlaySound(effect->handle, false);
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        const double cpuStart = ProcessCpuSeconds();
        const auto wallStart = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        cpu += ProcessCpuSeconds() - cpuStart;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    }
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    DestroyAllSystems();
}
BENCHMARK(BM_EffectsPlayingAtOnce)
    ->Args({0, 0})
    ->Args({32, 0})
    ->Args({32, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6)
    ->UseRealTime();

} // namespace
