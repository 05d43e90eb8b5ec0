// The audio system and audio sources on OpenAL Soft's null output: playing, allow multiple, the
// volume groups, pausing and resuming everything, the sound table and its resources, the JSON of a
// source, and sources or files that go away while their sound plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

#include "Audio/KTZAudioSourceComp.h"
#include "Audio/KTZAudioSystem.h"
#include "Audio/KTZSound.h"
#include "Core/KTZJsonRead.h"
#include "Core/KTZSystems.h"
#include "Resources/KTZResourceManager.h"
#include "common/AudioFixtures.h"
#include "common/ReportTrap.h"
#include "common/TempDir.h"

namespace KTZTest {
namespace {

using KTZ::AudioSourceComp;
using KTZ::AudioSystem;
using KTZ::json;
using KTZ::ResourceManager;
using KTZ::Sound;

// The tests drive the audio system and its sources directly, without the engine loop, and check
// the outcome on the device. Each one starts with newly made systems and group volumes of 0.5;
// most then import the tone, build a source from JSON with Source and play it. The audio system
// lists sources by plain pointer while the fixture owns them, so TearDown destroys the sources
// first and the systems after them. Waits of 700 or 800 ms are longer than the 0.5 s tone, which
// shows whether a channel is held, loops or has ended.
class Audio : public ::testing::Test {
protected:
    void SetUp() override {
        KTZ::DestroyAllSystems();
        // The volumes are globals outside the systems, so a value set by an earlier test would
        // otherwise stay.
        KTZ::groupVolumes[0] = KTZ::groupVolumes[1] = 0.5f;
        GetResources()->RegisterImporters();
        // A failed start ends the test here, before its body runs.
        ASSERT_TRUE(audio()->Start(100));
    }
    void TearDown() override {
        // A source takes itself off the audio system's list when it is destroyed, so this has to
        // happen while that system still exists.
        sources.clear();
        KTZ::DestroyAllSystems();
    }
    static AudioSystem* audio() { return KTZ::GetSystem<AudioSystem>(); }
    static ResourceManager* GetResources() { return KTZ::GetSystem<ResourceManager>(); }
    static KTZ::AudioDevice* device() { return audio()->system.get(); }

    // The tone fixture, imported as a resource under "tone.mp3".
    Sound* ImportTone() {
        // The file is loaded by its path but found again by its bare name. The result is null when
        // the import failed, which is why callers assert on it.
        GetResources()->Load(ToneMp3(), false, false);
        return GetResources()->GetResource<Sound>("tone.mp3")->Get();
    }
    // A registered source read from `text`.
    AudioSourceComp* Source(const std::string& text) {
        sources.push_back(std::make_unique<AudioSourceComp>());
        sources.back()->FromJson(json::parse(text));
        sources.back()->AddToSystem();
        return sources.back().get();
    }

    ReportTrap reports;
    // Each source has its own allocation, so the pointers held by the tests and the audio system
    // stay valid when the vector grows.
    std::vector<std::unique_ptr<AudioSourceComp>> sources;
};

TEST_F(Audio, SecondPlayWaitsForTheFirstUnlessMultipleAreAllowed) {
    ASSERT_NE(ImportTone(), nullptr);
    for (bool allow : {false, true}) {
        AudioSourceComp* source =
            Source(R"({"soundName": "tone.mp3", "AllowMultiple": )" + std::string(allow ? "true" : "false") + "}");
        source->Play(source->CurrentSound());
        // Remembered because the second Play may replace the source's channel. Without
        // AllowMultiple the channel stays the same; with it, the source moves on to a new one
        // while the first keeps sounding.
        const KTZ::AudioChannel first = source->channel;
        source->Play(source->CurrentSound());
        EXPECT_TRUE(device()->IsPlaying(first)) << allow;
        EXPECT_EQ(source->channel == first, !allow) << allow;
        EXPECT_TRUE(source->IsPlaying()) << allow;
        EXPECT_EQ(audio()->lastChannel, source->channel);
    }
}

TEST_F(Audio, GroupVolumeIsAppliedWhenASourceStarts) {
    ASSERT_NE(ImportTone(), nullptr);
    audio()->SetGroupVolume(0, 0.2f);
    audio()->SetGroupVolume(1, 0.7f);
    // Groups 5 and -1 do not exist. Such a source plays at full volume, and the number must not be
    // used as an index.
    struct Case {
        int group;
        float volume;
    } cases[] = {{0, 0.2f}, {1, 0.7f}, {5, 1.0f}, {-1, 1.0f}};
    for (const Case& c : cases) {
        AudioSourceComp* source = Source(R"({"soundName": "tone.mp3", "groupID": )" + std::to_string(c.group) + "}");
        source->Play(source->CurrentSound());
        EXPECT_FLOAT_EQ(device()->Volume(source->channel), c.volume) << "group " << c.group;
    }
}

TEST_F(Audio, GroupVolumesAreClampedAndReachPlayingSourcesOfTheirGroupOnly) {
    ASSERT_NE(ImportTone(), nullptr);
    AudioSourceComp* music = Source(R"({"soundName": "tone.mp3", "groupID": 0})");
    AudioSourceComp* effect = Source(R"({"soundName": "tone.mp3", "groupID": 1})");
    music->Play(music->CurrentSound());
    effect->Play(effect->CurrentSound());
    // Above the range, so it is stored as 1.0. The new value reaches the channel that is already
    // playing, and the other group's channel keeps its 0.5.
    audio()->SetGroupVolume(0, 1.5f);
    EXPECT_FLOAT_EQ(KTZ::groupVolumes[0], 1.0f);
    EXPECT_FLOAT_EQ(device()->Volume(music->channel), 1.0f);
    EXPECT_FLOAT_EQ(device()->Volume(effect->channel), 0.5f);
    // The options menu's six steps down from 0.5 end at 0, not below.
    KTZ::groupVolumes[1] = 0.5f;
    for (int i = 0; i < 6; ++i) audio()->SetGroupVolume(1, KTZ::groupVolumes[1] - 0.1f);
    EXPECT_FLOAT_EQ(KTZ::groupVolumes[1], 0.0f);
    EXPECT_FLOAT_EQ(device()->Volume(effect->channel), 0.0f);
    audio()->SetGroupVolume(7, 0.3f); // no such group: nothing changes
    EXPECT_FLOAT_EQ(KTZ::groupVolumes[0], 1.0f);
}

TEST_F(Audio, FocusLossPausesEverySourceAndRegainRestartsFinishedSounds) {
    Sound* tone = ImportTone();
    ASSERT_NE(tone, nullptr);
    AudioSourceComp* looping = Source(R"({"soundName": "tone.mp3"})");
    looping->Play(tone);
    const KTZ::AudioChannel loopChannel = looping->channel;
    // Changed between the two plays: the second source then ends by itself, while the first one's
    // channel is expected to be still running further down.
    device()->SetSoundLoopCount(tone->handle, 0);
    AudioSourceComp* once = Source(R"({"soundName": "tone.mp3"})");
    once->Play(tone);
    // Waits for the real end of the sound, so that PauseAll meets one running and one finished
    // source.
    ASSERT_TRUE(WaitFor([&] { return !once->IsPlaying(); }));

    audio()->PauseAll();
    EXPECT_TRUE(looping->paused);
    // The finished source is marked as paused too, and ResumeAll then plays it again from the
    // start.
    EXPECT_TRUE(once->paused);
    std::this_thread::sleep_for(std::chrono::milliseconds(700)); // a paused loop does not end
    EXPECT_TRUE(device()->IsPlaying(loopChannel));

    audio()->ResumeAll();
    EXPECT_FALSE(looping->paused);
    EXPECT_EQ(looping->channel, loopChannel) << "a sound still playing is resumed, not started again";
    EXPECT_TRUE(once->IsPlaying()) << "the finished sound starts again";
    EXPECT_FALSE(once->paused);
}

TEST_F(Audio, SourcePausedBeforePlayStartsPaused) {
    ASSERT_NE(ImportTone(), nullptr);
    AudioSourceComp* source = Source(R"({"soundName": "tone.mp3"})");
    // Set before there is a channel, so Play has to start the new channel in the paused state.
    source->paused = true;
    source->Play(source->CurrentSound());
    EXPECT_TRUE(source->paused);
    // A paused channel counts as playing; IsPlaying turns false only when the sound has ended or
    // there is none.
    EXPECT_TRUE(source->IsPlaying());
    device()->SetSoundLoopCount(source->CurrentSound()->handle, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(source->IsPlaying()) << "the paused channel played on";
}

TEST_F(Audio, NullSoundNameLoadsASilentSourceAndSavesNullAgain) {
    // The text "null" stands for no sound and is valid. A JSON null in the same place is an error,
    // as the type test below shows.
    AudioSourceComp* source = Source(R"({"soundName": "null", "groupID": 1, "IsLooping": true})");
    EXPECT_EQ(source->sound, nullptr);
    source->Initialize();
    // CurrentSound is called on a source without a sound, and Play has to accept the result and
    // start nothing.
    source->Play(source->CurrentSound());
    EXPECT_FALSE(source->IsPlaying());
    json out;
    source->ToJson(out);
    // AllowMultiple was not in the input and is saved with its default, false.
    EXPECT_EQ(out, json::parse(R"({"soundName": "null", "groupID": 1, "IsLooping": true, "AllowMultiple": false})"));
}

TEST_F(Audio, JsonKeepsAbsentKeysAndWritesWhatItRead) {
    AudioSourceComp* source = Source(R"({"soundName": "tone.mp3"})");
    // Values that differ from the defaults, so the second FromJson, which has only the name, would
    // be caught resetting them.
    source->group = 3;
    source->looping = true;
    source->allowMultiple = true;
    source->FromJson(json::parse(R"({"soundName": "later.mp3"})"));
    json out;
    source->ToJson(out);
    // A name whose file has not arrived is written as it was read, not lost as "null".
    EXPECT_EQ(out,
              json::parse(R"({"soundName": "later.mp3", "groupID": 3, "IsLooping": true, "AllowMultiple": true})"));
}

TEST_F(Audio, JsonOfTheWrongTypeRaisesTheTypeError) {
    // The sound name is required; the other keys may be absent but must have the right type when
    // present. Nothing is converted: "1" is not taken as a number, nor 1 as a boolean.
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"soundName": 3})", "type must be string, but is number"},
        {R"({"soundName": null})", "type must be string, but is null"},
        {R"({"groupID": 1})", "\"soundName\" is missing"},
        {R"({"soundName": "null", "groupID": "1"})", "type must be number, but is string"},
        {R"({"soundName": "null", "IsLooping": 1})", "type must be boolean, but is number"},
        {R"({"soundName": "null", "AllowMultiple": [true]})", "type must be boolean, but is array"},
    };
    for (const Case& c : cases) {
        AudioSourceComp source;
        try {
            source.FromJson(json::parse(c.text));
            // Reached only when FromJson did not throw.
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const KTZ::JsonReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.text << ": " << e.what();
        }
    }
}

TEST_F(Audio, InitializeStartsTheSoundWhenTheGameRuns) {
    ASSERT_NE(ImportTone(), nullptr);
    AudioSourceComp* source = Source(R"({"soundName": "tone.mp3", "groupID": 1})");
    // Starts the sound without a call to Play, at the 0.5 that SetUp gave to group 1.
    source->Initialize();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(device()->Volume(source->channel), 0.5f);
}

TEST_F(Audio, PlaceholderMadeBeforeTheFileArrivesIsFilledInPlace) {
    TempDir dir;
    std::filesystem::copy_file(ToneMp3(), dir.Path() / "late.mp3");
    AudioSourceComp* source = Source(R"({"soundName": "late.mp3"})");
    // Reading a name that is not yet known makes an empty resource under that name, so the source
    // has something to point to.
    KTZ::TResource<Sound>* placeholder = source->sound;
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->Get(), nullptr);
    // The import fills that same resource instead of making a new one. A new one would leave the
    // source pointing at an empty resource for good.
    GetResources()->LoadFolder(dir.Path().string(), false);
    source->Initialize();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(GetResources()->GetResource<Sound>("late.mp3"), placeholder);
    EXPECT_NE(placeholder->Get(), nullptr);
}

TEST_F(Audio, SoundTableKeepsOneSoundPerPath) {
    std::string error;
    Sound* a = audio()->CreateSound(ToneMp3(), &error);
    ASSERT_NE(a, nullptr) << error;
    // The path is the key: a second request returns the same object, and the count stays at 1.
    EXPECT_EQ(audio()->CreateSound(ToneMp3()), a);
    EXPECT_EQ(a->path, ToneMp3());
    EXPECT_EQ(audio()->soundCount, 1);
    // A file that cannot be read gives null and leaves neither an entry in the table nor a change
    // in the count.
    EXPECT_EQ(audio()->CreateSound(AudioFixture("random.mp3")), nullptr);
    EXPECT_EQ(audio()->soundCount, 1);
    EXPECT_EQ(audio()->sounds.size(), 1u);
}

TEST_F(Audio, ReleaseAllEmptiesTheTableAndTheResources) {
    Sound* tone = ImportTone();
    ASSERT_NE(tone, nullptr);
    AudioSourceComp* source = Source(R"({"soundName": "tone.mp3"})");
    source->Play(tone);
    audio()->ReleaseAll();
    EXPECT_EQ(audio()->soundCount, 0);
    EXPECT_TRUE(audio()->sounds.empty());
    // The source keeps its pointer to the resource, which is now empty, so it is silent but can
    // still be asked.
    EXPECT_EQ(source->sound->Get(), nullptr);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(Audio, AddSourceKeepsEachSourceOnceInOrder) {
    AudioSourceComp* a = Source(R"({"soundName": "null"})");
    AudioSourceComp* b = Source(R"({"soundName": "null"})");
    // Adding a listed source again moves it to the end, so the order becomes b, a without a second
    // entry.
    a->AddToSystem();
    EXPECT_EQ(audio()->sources, (std::list<AudioSourceComp*>{b, a}));
    b->RemoveFromSystem();
    // The second removal finds nothing and must do no harm.
    b->RemoveFromSystem();
    EXPECT_EQ(audio()->sources, (std::list<AudioSourceComp*>{a}));
}

TEST_F(Audio, SourceShutDownOrDestroyedWhileItsSoundPlaysIsSilencedAndForgotten) {
    Sound* tone = ImportTone();
    ASSERT_NE(tone, nullptr);
    // Set before the plays, so the tone ends after 0.5 s unless its channel is held paused.
    device()->SetSoundLoopCount(tone->handle, 0);
    for (bool shutDownFirst : {true, false}) {
        // Made here and not with Source, because the fixture would keep it alive until TearDown.
        // The second round skips Shutdown, so the destructor alone has to silence the channel and
        // leave the list.
        auto source = std::make_unique<AudioSourceComp>();
        source->FromJson(json::parse(R"({"soundName": "tone.mp3"})"));
        source->AddToSystem();
        source->Play(tone);
        // Copied because the source no longer exists when the channel is checked.
        const KTZ::AudioChannel channel = source->channel;
        if (shutDownFirst) {
            source->Shutdown();
            EXPECT_TRUE(source->paused);
        }
        source.reset();
        EXPECT_TRUE(audio()->sources.empty()) << shutDownFirst;
        audio()->ResumeAll(); // must not reach the destroyed source
        // Held paused, the 0.5 s sound that does not loop never gets to its end.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        EXPECT_TRUE(device()->IsPlaying(channel)) << "the channel of the gone source played on: " << shutDownFirst;
    }
}

TEST_F(Audio, BrokenFilesAreReportedOnceByNameAndTheirSourcesPlayNothing) {
    TempDir dir;
    std::filesystem::copy_file(AudioFixture("random.mp3"), dir.Path() / "noise.mp3");
    dir.Write("text.mp3", "not a sound");
    // A cut-off file still imports and plays what it has, so three files give only two reports.
    std::filesystem::copy_file(AudioFixture("truncated.mp3"), dir.Path() / "short.mp3");
    GetResources()->LoadFolder(dir.Path().string(), false);
    EXPECT_EQ(reports.reports.size(), 2u) << reports.All();
    EXPECT_EQ(reports.Count("noise.mp3"), 1) << reports.All();
    EXPECT_EQ(reports.Count("text.mp3"), 1) << reports.All();
    for (const char* name : {"noise.mp3", "text.mp3"}) {
        AudioSourceComp* source = Source(std::string(R"({"soundName": ")") + name + "\"}");
        // Neither Initialize nor ResumeAll may try the broken file again; the unchanged report
        // count after the loop shows it.
        source->Initialize();
        EXPECT_FALSE(source->IsPlaying()) << name;
        audio()->ResumeAll();
        EXPECT_FALSE(source->IsPlaying()) << name;
    }
    EXPECT_EQ(reports.reports.size(), 2u) << "a broken file was read again: " << reports.All();
    AudioSourceComp* truncated = Source(R"({"soundName": "short.mp3"})");
    truncated->Initialize();
    EXPECT_TRUE(truncated->IsPlaying());
}

TEST_F(Audio, SoundFileDeletedUnderAPlayingSourceDoesNotStopTheGame) {
    for (bool streamed : {false, true}) {
        // In force for one round only, and set up before CreateSound so that it covers the sound
        // made there.
        StreamingRule rule(streamed);
        TempDir dir;
        std::filesystem::copy_file(ToneMp3(), dir.Path() / "vanish.mp3");
        Sound* sound = audio()->CreateSound((dir.Path() / "vanish.mp3").string());
        ASSERT_NE(sound, nullptr);
        // No sound is named because the test hands one to Play directly. Multiple plays are
        // allowed so that the second Play is not held back by the first.
        AudioSourceComp* source = Source(R"({"soundName": "null", "AllowMultiple": true})");
        source->Play(sound);
        std::filesystem::remove(dir.Path() / "vanish.mp3");
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        EXPECT_TRUE(source->IsPlaying()) << streamed;
        source->Play(sound); // streamed, the new copy finds no file and plays nothing
        // A sound held in memory no longer needs its file and plays again, while a streamed one
        // has to open it and cannot.
        EXPECT_EQ(source->IsPlaying(), !streamed);
        // Lets go of this round's sound before its folder is removed and the next round begins.
        audio()->ReleaseAll();
    }
}

// Does not use the fixture, whose SetUp would start the device. With the system never started,
// each call a source or the loop makes must pass without effect, and the missing output is not
// reported as a broken file.
TEST(AudioWithoutOutput, SourcesStaySilentAndNothingIsCreated) {
    KTZ::DestroyAllSystems();
    ReportTrap reports;
    AudioSystem* audio = KTZ::GetSystem<AudioSystem>();
    EXPECT_FALSE(audio->IsStarted());
    EXPECT_EQ(audio->CreateSound(ToneMp3()), nullptr);
    KTZ::GetSystem<ResourceManager>()->RegisterImporters();
    KTZ::GetSystem<ResourceManager>()->Load(ToneMp3(), false, false);
    EXPECT_TRUE(reports.reports.empty()) << reports.All();
    AudioSourceComp source;
    source.FromJson(json::parse(R"({"soundName": "tone.mp3"})"));
    source.AddToSystem();
    source.Initialize();
    audio->PauseAll();
    audio->ResumeAll();
    EXPECT_FALSE(source.IsPlaying());
    source.Shutdown();
    KTZ::DestroyAllSystems();
}

} // namespace
} // namespace KTZTest
