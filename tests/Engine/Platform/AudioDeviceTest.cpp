// The sound layer on OpenAL Soft's null output (the test entry selects it): channels, their
// handles, pausing, looping, and files that are missing, broken or taken away. Every case that
// plays runs once with the sound decoded whole and once streamed from its file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "Platform/KTZAudioDevice.h"
#include "common/AudioFixtures.h"
#include "common/RunSelf.h"
#include "common/TempDir.h"

using KTZ::AudioChannel;
using KTZ::AudioDevice;
using KTZ::AudioSoundData;
using KTZTest::WaitFor;

namespace {

// A fatal assertion cannot be used in a function that returns a value, so a failure is only
// recorded here, with the device's error text. Callers must check for null themselves before going
// on.
std::unique_ptr<AudioDevice> OpenDevice(int voices) {
    std::string error;
    auto device = AudioDevice::Create(voices, &error);
    EXPECT_NE(device, nullptr) << error;
    return device;
}

class AudioDeviceTest : public ::testing::TestWithParam<bool> {
protected:
    // True means streamed, false decoded whole. As a fixture member it is set up before the test
    // body opens its device and outlives everything the body creates.
    KTZTest::StreamingRule rule{GetParam()};
};

// Gives the two runs readable names in place of the default parameter index.
std::string RuleName(const ::testing::TestParamInfo<bool>& info) { return info.param ? "Streamed" : "Whole"; }

} // namespace

TEST(AudioDevice, OpensWithTheVoicesAskedFor) {
    auto device = OpenDevice(100);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->VoiceCount(), 100);
    EXPECT_FALSE(device->OutputName().empty());
}

TEST(AudioDevice, TwoOutputsOpenAtOnceKeepToTheirOwnSounds) {
    auto first = OpenDevice(2);
    auto second = OpenDevice(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    AudioSoundData* a = first->CreateSound(KTZTest::ToneMp3(), nullptr);
    AudioSoundData* b = second->CreateSound(KTZTest::ToneMp3(), nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The sound belongs to the first device, so the second one refuses it by returning a handle
    // that is not playing.
    EXPECT_FALSE(second->IsPlaying(second->PlaySound(a, false))) << "a sound of another output was played";
    AudioChannel onFirst = first->PlaySound(a, false);
    AudioChannel onSecond = second->PlaySound(b, false);
    first->SetVolume(onFirst, 0.25f);
    EXPECT_FLOAT_EQ(first->Volume(onFirst), 0.25f);
    EXPECT_FLOAT_EQ(second->Volume(onSecond), 1.0f);
    // Closing one output must leave the other's channel playing with the volume it was given.
    second.reset();
    EXPECT_TRUE(first->IsPlaying(onFirst));
    EXPECT_FLOAT_EQ(first->Volume(onFirst), 0.25f);
}

TEST_P(AudioDeviceTest, SoundPlaysOnceWithLoopCountZeroThenItsHandleIsDead) {
    auto device = OpenDevice(4);
    ASSERT_NE(device, nullptr);
    std::string error;
    AudioSoundData* sound = device->CreateSound(KTZTest::ToneMp3(), &error);
    ASSERT_NE(sound, nullptr) << error;
    // Sounds loop by default; a count of 0 means one pass and no repeat. It applies to channels
    // started afterwards, so it is set before PlaySound.
    device->SetSoundLoopCount(sound, 0);
    AudioChannel channel = device->PlaySound(sound, false);
    EXPECT_TRUE(device->IsPlaying(channel));
    EXPECT_FLOAT_EQ(device->Volume(channel), 1.0f);
    // Fatal on failure, because the checks below only mean something once the handle is dead.
    ASSERT_TRUE(WaitFor([&] { return !device->IsPlaying(channel); })) << "a 0.5 s sound that does not loop never ended";
    // Calls on the finished handle are ignored.
    device->SetPaused(channel, false);
    device->SetVolume(channel, 0.3f);
    EXPECT_FALSE(device->IsPlaying(channel));
    // A dead handle reports -1, which cannot be mistaken for a channel turned down to 0.
    EXPECT_EQ(device->Volume(channel), -1.0f);
}

TEST_P(AudioDeviceTest, SoundsLoopUntilTheChannelLoopCountIsSetToZero) {
    auto device = OpenDevice(4);
    ASSERT_NE(device, nullptr);
    AudioSoundData* sound = device->CreateSound(KTZTest::ToneMp3(), nullptr);
    ASSERT_NE(sound, nullptr);
    AudioChannel channel = device->PlaySound(sound, false);
    // Three passes of the 0.5 s sound: still playing.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(device->IsPlaying(channel));
    // Ends the looping without cutting the sound off: the pass under way plays to its end and the
    // channel then finishes.
    device->SetLoopCount(channel, 0);
    EXPECT_TRUE(WaitFor([&] { return !device->IsPlaying(channel); })) << "the last pass never ended";
}

TEST_P(AudioDeviceTest, PausedChannelHoldsItsPlaceUntilUnpaused) {
    auto device = OpenDevice(4);
    ASSERT_NE(device, nullptr);
    AudioSoundData* sound = device->CreateSound(KTZTest::ToneMp3(), nullptr);
    ASSERT_NE(sound, nullptr);
    device->SetSoundLoopCount(sound, 0);
    // One channel is paused from its start and the other after it began to play, which covers both
    // ways into the paused state.
    AudioChannel started = device->PlaySound(sound, true);
    AudioChannel pausedLater = device->PlaySound(sound, false);
    device->SetPaused(pausedLater, true);
    std::this_thread::sleep_for(std::chrono::milliseconds(900)); // longer than the sound
    // A paused channel still counts as playing. Had either one kept running, its single 0.5 s pass
    // would be over by now and its handle dead.
    EXPECT_TRUE(device->IsPlaying(started));
    EXPECT_TRUE(device->IsPlaying(pausedLater));
    device->SetPaused(started, false);
    device->SetPaused(pausedLater, false);
    EXPECT_TRUE(WaitFor([&] { return !device->IsPlaying(started) && !device->IsPlaying(pausedLater); }));
}

TEST_P(AudioDeviceTest, ReusedVoiceLeavesTheOldHandleDead) {
    auto device = OpenDevice(1);
    ASSERT_NE(device, nullptr);
    AudioSoundData* sound = device->CreateSound(KTZTest::ToneMp3(), nullptr);
    ASSERT_NE(sound, nullptr);
    AudioChannel first = device->PlaySound(sound, false);
    AudioChannel second = device->PlaySound(sound, false); // the only voice is taken over
    EXPECT_NE(first, second);
    EXPECT_FALSE(device->IsPlaying(first));
    EXPECT_TRUE(device->IsPlaying(second));
    // The old handle must not reach the new use of the voice.
    device->SetPaused(first, true);
    // Muting the new sound through the old handle would show at once as a volume of 0 on second.
    device->SetVolume(first, 0.0f);
    device->SetLoopCount(first, 0);
    EXPECT_FLOAT_EQ(device->Volume(second), 1.0f);
    // Longer than one pass: if the loop count of 0 had reached the new channel, it would have
    // ended after 0.5 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_TRUE(device->IsPlaying(second)) << "a call on the stale handle stopped the loop of the new one";
}

TEST_P(AudioDeviceTest, BusyPoolTakesAPausedVoiceBeforeAPlayingOne) {
    auto device = OpenDevice(2);
    ASSERT_NE(device, nullptr);
    AudioSoundData* sound = device->CreateSound(KTZTest::ToneMp3(), nullptr);
    ASSERT_NE(sound, nullptr);
    AudioChannel playing = device->PlaySound(sound, false);
    AudioChannel paused = device->PlaySound(sound, true);
    // Both voices are taken, so one has to give way. The paused channel is the newer of the two,
    // so choosing the oldest voice would have stopped the playing one instead.
    AudioChannel third = device->PlaySound(sound, false);
    EXPECT_TRUE(device->IsPlaying(playing));
    EXPECT_FALSE(device->IsPlaying(paused));
    EXPECT_TRUE(device->IsPlaying(third));
}

TEST_P(AudioDeviceTest, ReleasedSoundStopsItsChannels) {
    auto device = OpenDevice(4);
    ASSERT_NE(device, nullptr);
    AudioSoundData* sound = device->CreateSound(KTZTest::ToneMp3(), nullptr);
    ASSERT_NE(sound, nullptr);
    AudioChannel a = device->PlaySound(sound, false);
    AudioChannel b = device->PlaySound(sound, true);
    // Stops the playing channel and the paused one alike. The sound pointer must not be used after
    // this, but the handles can still be asked about.
    device->ReleaseSound(sound);
    EXPECT_FALSE(device->IsPlaying(a));
    EXPECT_FALSE(device->IsPlaying(b));
}

TEST_P(AudioDeviceTest, DamagedFilesPlayWhatTheyHoldAndEnd) {
    // The tone with a stretch of random bytes in its middle, beside the tone cut off mid-frame.
    KTZTest::TempDir dir;
    const std::string tone = dir.Read(KTZTest::ToneMp3()), noise = dir.Read(KTZTest::AudioFixture("random.mp3"));
    // The first third of the tone, up to 2000 random bytes, then its second half. The decoder has
    // to find the next valid frame after the noise instead of stopping there.
    dir.Write("damaged.mp3", tone.substr(0, tone.size() / 3) + noise.substr(0, 2000) + tone.substr(tone.size() / 2));
    auto device = OpenDevice(4);
    ASSERT_NE(device, nullptr);
    for (std::string path : {KTZTest::AudioFixture("truncated.mp3"), (dir.Path() / "damaged.mp3").string()}) {
        std::string error;
        AudioSoundData* sound = device->CreateSound(path, &error);
        ASSERT_NE(sound, nullptr) << path << ": " << error;
        // Started before the loop count changes, so this channel keeps looping while the one
        // started two lines below plays once. Swapping these lines would make both end.
        AudioChannel looping = device->PlaySound(sound, false);
        device->SetSoundLoopCount(sound, 0);
        AudioChannel once = device->PlaySound(sound, false);
        // Longer than the undamaged tone, so the looping channel must have started over at least
        // once on the damaged data.
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        EXPECT_TRUE(device->IsPlaying(looping)) << path;
        EXPECT_TRUE(WaitFor([&] { return !device->IsPlaying(once); })) << path;
        device->ReleaseSound(sound);
    }
}

TEST_P(AudioDeviceTest, FileDeletedWhilePlayingKeepsPlayingButCannotStartAgainWhenStreamed) {
    KTZTest::TempDir dir;
    const std::string path = (dir.Path() / "gone.mp3").string();
    // The case works on a copy, since the file is deleted further down and the shared fixture must
    // stay.
    std::filesystem::copy_file(KTZTest::ToneMp3(), path);
    auto device = OpenDevice(4);
    ASSERT_NE(device, nullptr);
    AudioSoundData* sound = device->CreateSound(path, nullptr);
    ASSERT_NE(sound, nullptr);
    AudioChannel channel = device->PlaySound(sound, false);
    std::filesystem::remove(path);
    std::this_thread::sleep_for(std::chrono::milliseconds(1200)); // over two passes of the loop
    // In the streamed run the loop has to return to the start without opening the path again,
    // because nothing is there any more.
    EXPECT_TRUE(device->IsPlaying(channel));
    AudioChannel again = device->PlaySound(sound, false);
    // Decoded whole, the sound no longer needs its file; streamed, it does.
    EXPECT_EQ(device->IsPlaying(again), !GetParam());
}

// Bool() yields false and true, so each TEST_P above runs once per rule.
INSTANTIATE_TEST_SUITE_P(Rules, AudioDeviceTest, ::testing::Bool(), RuleName);

TEST(AudioDevice, FilesThatAreNotMp3AudioMakeNoSound) {
    KTZTest::TempDir dir;
    dir.Write("empty.mp3", "");
    dir.Write("text.mp3", "this is not a sound file\n");
    // The error is only a fragment to look for, so the message may carry more text around it. The
    // temporary folder must outlive these paths.
    struct Case {
        std::string path;
        const char* error;
    } cases[] = {
        {(dir.Path() / "missing.mp3").string(), "cannot be opened"},
        {dir.Path().string(), "is not MP3 audio"}, // a folder
        {(dir.Path() / "empty.mp3").string(), "is not MP3 audio"},
        {(dir.Path() / "text.mp3").string(), "is not MP3 audio"},
        {KTZTest::AudioFixture("random.mp3"), "is not MP3 audio"},
    };
    auto device = OpenDevice(4);
    ASSERT_NE(device, nullptr);
    for (bool streamed : {false, true}) {
        // These cases are not parameterised, so the loop sets the rule itself, for one round at a
        // time. A streamed sound too must be refused when it is created, not first when it is
        // played.
        KTZTest::StreamingRule rule(streamed);
        for (const Case& c : cases) {
            std::string error;
            EXPECT_EQ(device->CreateSound(c.path, &error), nullptr) << c.path;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.path << ": " << error;
        }
    }
    // A null sound, as a failed CreateSound returns, can be passed on to PlaySound: the result is
    // simply a dead handle.
    EXPECT_FALSE(device->IsPlaying(device->PlaySound(nullptr, false)));
}

// Without any output the sound library can open, the layer's own silent one keeps time: sounds
// start and end as if heard. Run in a child whose sound library knows no driver at all.
TEST(AudioDevice, DISABLED_ChildWithoutAnyDriver) {
    // The DISABLED_ prefix keeps this out of normal runs, and the variable skips it when disabled
    // tests are run by hand, where a real or null driver would be present and the name "silent"
    // would not match.
    if (!std::getenv("KTZ_AUDIO_SILENT_CHILD")) GTEST_SKIP() << "run by AudioDevice.SilentOutputWithoutAnyDriver";
    auto device = OpenDevice(100);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->OutputName(), "silent");
    AudioSoundData* sound = device->CreateSound(KTZTest::ToneMp3(), nullptr);
    ASSERT_NE(sound, nullptr);
    device->SetSoundLoopCount(sound, 0);
    AudioChannel channel = device->PlaySound(sound, false);
    EXPECT_TRUE(device->IsPlaying(channel));
    // Well inside the 0.5 s. Together with the wait below, this shows that the silent output
    // follows real time: it neither finishes a sound at once nor leaves it running for ever.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(device->IsPlaying(channel)) << "ended long before its 0.5 s";
    EXPECT_TRUE(WaitFor([&] { return !device->IsPlaying(channel); }));
}

TEST(AudioDevice, SilentOutputWithoutAnyDriver) {
    // A separate process is needed because the driver list comes from the environment and this
    // process already has its own driver selected. The second variable is essential: without it
    // the child would skip its test, and a skipped run also exits with 0.
    EXPECT_EQ(KTZTest::RunSelf("AudioDevice.DISABLED_ChildWithoutAnyDriver",
                               {"ALSOFT_DRIVERS=no-such-driver", "KTZ_AUDIO_SILENT_CHILD=1"}),
              0);
}
