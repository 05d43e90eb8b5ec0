// What reaches the output, measured: the test runs itself again in a child process whose OpenAL
// Soft writes its mix to a wave file (the output is chosen once per process, so the null output of
// this one cannot be swapped), then reads the file back and checks the level of a source in the
// effects group, silence while it is paused and once it has stopped, and the shipped demo scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "Audio/KTZAudioSourceComp.h"
#include "Audio/KTZAudioSystem.h"
#include "Audio/KTZSound.h"
#include "Core/KTZSystems.h"
#include "common/AudioFixtures.h"
#include "common/EngineHarness.h"
#include "common/RunSelf.h"
#include "common/TempDir.h"

namespace KTZTest {
namespace {

constexpr float kEffectsVolume = 0.3f;
constexpr double kToneAmplitude = 0.5; // of the fixture's sine
constexpr double kToneSeconds = 0.5;

struct WaveFile {
    int channels = 0, rate = 0, bits = 0;
    std::vector<float> left; // the first channel, -1 to 1
};

bool ReadWave(const std::string& path, WaveFile& wave, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    auto u16 = [&](size_t at) { return unsigned(bytes[at] | bytes[at + 1] << 8); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at) | u16(at + 2) << 16); };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) || std::memcmp(bytes.data() + 8, "WAVE", 4)) {
        error = "no RIFF/WAVE header in " + path + " (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = u32(at + 4);
        if (!std::memcmp(bytes.data() + at, "fmt ", 4)) {
            wave.channels = int(u16(at + 10));
            wave.rate = int(u32(at + 12));
            wave.bits = int(u16(at + 22));
        } else if (!std::memcmp(bytes.data() + at, "data", 4)) {
            size_t end = size == 0 || size == 0xFFFFFFFFu ? bytes.size() : std::min(bytes.size(), at + 8 + size);
            if (wave.bits != 16 || wave.channels < 1) {
                error = "expected 16-bit samples, got " + std::to_string(wave.bits);
                return false;
            }
            const size_t frame = size_t(wave.channels) * 2;
            for (size_t p = at + 8; p + frame <= end; p += frame) wave.left.push_back(int16_t(u16(p)) / 32768.0f);
            return true;
        }
        at += 8 + size + (size & 1);
    }
    error = "no data chunk";
    return false;
}

// The source's part, in the child: started paused, heard, paused, heard again, then told to end
// its loop, and some silence after it has stopped.
TEST(AudioWaveOutput, DISABLED_ChildPlaysTheToneOnItsEffectsSource) {
    if (!std::getenv("KTZ_AUDIO_WAVE_CHILD")) GTEST_SKIP() << "run by AudioWaveOutput.SourceLevelPauseAndEnd";
    using namespace std::chrono_literals;
    KTZ::DestroyAllSystems();
    KTZ::AudioSystem* audio = KTZ::GetSystem<KTZ::AudioSystem>();
    ASSERT_TRUE(audio->Start(100));
    std::printf("output: %s\n", audio->system->OutputName().c_str());
    KTZ::Sound* tone = audio->CreateSound(ToneMp3());
    ASSERT_NE(tone, nullptr);
    audio->SetGroupVolume(1, kEffectsVolume);
    auto source = std::make_unique<KTZ::AudioSourceComp>();
    source->group = 1;
    source->AddToSystem();
    source->paused = true;
    source->Play(tone);
    std::this_thread::sleep_for(400ms);
    audio->ResumeAll();
    std::this_thread::sleep_for(300ms);
    audio->PauseAll();
    std::this_thread::sleep_for(400ms);
    audio->ResumeAll();
    std::this_thread::sleep_for(300ms);
    audio->system->SetLoopCount(source->channel, 0);
    ASSERT_TRUE(WaitFor([&] { return !source->IsPlaying(); }));
    std::this_thread::sleep_for(400ms);
    source.reset();
    KTZ::DestroyAllSystems(); // closes the output, which completes the file
}

// Runs the child test `name` with OpenAL Soft writing its mix, 44.1 kHz 16-bit stereo, to a wave
// file, and returns the level (RMS of the first channel) of each `seconds`-long window of it.
std::vector<double> LevelsOfChildOutput(const std::string& name, double seconds) {
    TempDir dir;
    const std::string wavePath = (dir.Path() / "out.wav").string();
    dir.Write("config/alsoft.conf",
              "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
              "[wave]\nfile = " +
                  wavePath + "\n");
    const int status = RunSelf(
        "AudioWaveOutput." + name,
        {"ALSOFT_DRIVERS=wave", "XDG_CONFIG_HOME=" + (dir.Path() / "config").string(),
         "XDG_CONFIG_DIRS=" + (dir.Path() / "none").string(), "HOME=" + dir.Path().string(), "KTZ_AUDIO_WAVE_CHILD=1"});
    EXPECT_EQ(status, 0) << "the child run failed";
    WaveFile wave;
    std::string error;
    EXPECT_TRUE(ReadWave(wavePath, wave, error)) << error;
    EXPECT_EQ(wave.rate, 44100);
    const size_t window = size_t(seconds * wave.rate);
    std::vector<double> rms;
    for (size_t i = 0; window && i + window <= wave.left.size(); i += window) {
        double sum = 0;
        for (size_t j = i; j < i + window; ++j) sum += double(wave.left[j]) * wave.left[j];
        rms.push_back(std::sqrt(sum / double(window)));
    }
    return rms;
}

TEST(AudioWaveOutput, SourceLevelPauseAndEnd) {
    // Level of each 10 ms window; loud = clearly the tone, silent = nothing at all.
    const std::vector<double> rms = LevelsOfChildOutput("DISABLED_ChildPlaysTheToneOnItsEffectsSource", 0.01);
    ASSERT_FALSE(rms.empty());
    const double expected = kEffectsVolume * kToneAmplitude / std::sqrt(2.0);
    std::vector<double> loud;
    std::vector<std::pair<size_t, size_t>> runs; // [first, last] loud windows
    for (size_t i = 0; i < rms.size(); ++i) {
        if (rms[i] < 0.5 * expected) continue;
        loud.push_back(rms[i]);
        if (!runs.empty() && runs.back().second + 1 == i)
            runs.back().second = i;
        else
            runs.push_back({i, i});
    }
    ASSERT_GE(runs.size(), 2u) << "expected the tone before and after a pause";
    std::sort(loud.begin(), loud.end());
    const double level = loud[loud.size() / 2];
    EXPECT_NEAR(level, expected, 0.08 * expected) << "the source is not at its group's volume";
    // Before the first play: the source was started paused.
    for (size_t i = 0; i + 1 < runs.front().first; ++i) ASSERT_LT(rms[i], 0.01 * expected) << "window " << i;
    EXPECT_GE(runs.front().first, 30u) << "a source started paused was heard at once";
    // The pause: one silent gap of about 0.4 s between the runs.
    size_t longestGap = 0;
    for (size_t r = 1; r < runs.size(); ++r) {
        const size_t gap = runs[r].first - runs[r - 1].second - 1;
        longestGap = std::max(longestGap, gap);
        if (gap <= 2) continue; // the dip where the loop joins its start
        for (size_t i = runs[r - 1].second + 2; i + 1 < runs[r].first; ++i)
            EXPECT_LT(rms[i], 0.01 * expected) << "sound while paused, window " << i;
    }
    EXPECT_GE(longestGap, 25u) << "no silence while the source was paused";
    // After the end: silence to the end of the file.
    const size_t last = runs.back().second;
    EXPECT_GE(rms.size() - last, 25u) << "the sound did not stop";
    for (size_t i = last + 2; i < rms.size(); ++i) ASSERT_LT(rms[i], 0.01 * expected) << "window " << i;
    // Heard in whole passes of the sound: the loop ended at the end of one.
    double heard = 0;
    for (auto [first, lastWindow] : runs) heard += double(lastWindow - first + 1) * 0.01;
    const double passes = heard / kToneSeconds;
    EXPECT_GE(passes, 0.9);
    EXPECT_NEAR(passes, std::round(passes), 0.1) << heard << " s heard";
}

// The shipped demo scene, started as the game starts it (headless), for about 1.5 s.
TEST(AudioWaveOutput, DISABLED_ChildRunsTheDemoScene) {
    if (!std::getenv("KTZ_AUDIO_WAVE_CHILD")) GTEST_SKIP() << "run by AudioWaveOutput.DemoSceneIsHeardFromItsStart";
    EngineHarness harness(std::string(R"({"editorActive": false})"));
    std::filesystem::copy(std::string(KTZ_SOURCE_DIR) + "/data/Audio", harness.root.Path() / "data/Audio",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(std::string(KTZ_SOURCE_DIR) + "/data/Scenes/VazaRiRizirodo.json",
                               harness.root.Path() / "data/Scenes/VazaRiRizirodo.json");
    ASSERT_TRUE(harness.Start());
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < end) {
        harness.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    harness.platform.PushMessage(KTZ::WM_DESTROY);
    harness.Frames(2);
}

TEST(AudioWaveOutput, DemoSceneIsHeardFromItsStart) {
    const std::vector<double> rms = LevelsOfChildOutput("DISABLED_ChildRunsTheDemoScene", 0.1);
    ASSERT_GE(rms.size(), 12u);
    // Music and chime at the groups' volume of 0.5 fill every tenth of a second of the scene.
    for (size_t i = 1; i < 12; ++i) EXPECT_GT(rms[i], 0.02) << "near silence at " << double(i) / 10 << " s";
    const double loudest = *std::max_element(rms.begin(), rms.end());
    EXPECT_LT(loudest, 0.5) << "louder than the groups' volume allows";
}

} // namespace
} // namespace KTZTest
