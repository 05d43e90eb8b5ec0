// AudioFixtures.h
// The audio test files (tests/fixtures/audio, made by tools/audio/demo/make_demo_audio.py), a
// wait that polls a condition with a generous deadline (sounds play in real time, and the machine
// may be loaded), and a scope that sets the streaming rule for one test.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Platform/KTZAudioDevice.h"

namespace KTZTest {

// 0.5 s of a steady 1 kHz sine at amplitude 0.5, stereo.
inline std::string ToneMp3() { return std::string(KTZ_SOURCE_DIR) + "/tests/fixtures/audio/tone.mp3"; }
inline std::string AudioFixture(const std::string& name) {
    return std::string(KTZ_SOURCE_DIR) + "/tests/fixtures/audio/" + name;
}

// True as soon as `done` holds; false when it still does not after `seconds`.
inline bool WaitFor(const std::function<bool()>& done, double seconds = 15.0) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Streamed (every file) or decoded whole (every file up to an hour) while it lives.
class StreamingRule {
public:
    explicit StreamingRule(bool streamed) : previous_(KTZ::AudioDevice::StreamThresholdSeconds()) {
        KTZ::AudioDevice::SetStreamThresholdSeconds(streamed ? 0.0 : 3600.0);
    }
    ~StreamingRule() { KTZ::AudioDevice::SetStreamThresholdSeconds(previous_); }
    StreamingRule(const StreamingRule&) = delete;
    StreamingRule& operator=(const StreamingRule&) = delete;

private:
    double previous_;
};

} // namespace KTZTest
