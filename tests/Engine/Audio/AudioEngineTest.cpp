// The audio calls of the main loop and the window, frame by frame: sources start with their scene
// in the game (not in the editor's edit mode), pause on focus loss and resume on focus gain,
// pause before a scene change, and every sound is released when the loop ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "Audio/KTZAudioSourceComp.h"
#include "Audio/KTZAudioSystem.h"
#include "Audio/KTZSound.h"
#include "Core/KTZGameObject.h"
#include "Core/KTZScene.h"
#include "Engine/Core/ObjectModelTestUtil.h"
#include "Resources/KTZResourceManager.h"
#include "common/AudioFixtures.h"
#include "common/EngineHarness.h"

namespace KTZTest {
namespace {

using namespace KTZ;

// The tests run the engine's own loop on a temporary data folder and steer it with window messages
// and scene requests, then look at the sources and the audio device. This function gives the JSON
// of a scene with one space, one object and one source on "tone.mp3" in volume group 0. The
// fixture writes such scenes before a test calls Start, because the engine reads them from there.
// A pushed message or a requested scene takes effect only when Frames runs the loop, so each test
// pushes, runs a frame and then checks.
std::string SceneWithSource(const std::string& sceneName, const std::string& objectName) {
    json source = {{"_type", "AudioSourceComp"}, {"soundName", "tone.mp3"}, {"groupID", 0}};
    json space = ObjectJson("Main", nullptr, json::array({ObjectJson(objectName, json::array({source}))}));
    return json{{"name", sceneName}, {"spaces", json::array({space})}}.dump(4);
}

class AudioInTheLoop : public ::testing::Test {
protected:
    // The harness is built first and provides the folder that the body fills; nothing is running
    // until Start. The first two scenes both call their object "Music", so the tests find the
    // source by that name whichever of the two is opened.
    explicit AudioInTheLoop(bool editor = false)
        : harness(std::string(editor ? R"({"editorActive": true})" : R"({"editorActive": false})")) {
        std::filesystem::copy_file(ToneMp3(), harness.root.Path() / "data/Audio/tone.mp3");
        harness.root.Write("data/Scenes/VazaRiRizirodo.json", SceneWithSource("First", "Music"));
        harness.root.Write("data/Scenes/Default Scene.json", SceneWithSource("Default Scene", "Music"));
        harness.root.Write("data/Scenes/Second.json", SceneWithSource("Second", "Other"));
    }
    // Searches the scene that is open now and gives null when the object is missing. After a scene
    // change the source has to be looked up again.
    static AudioSourceComp* SourceOf(const char* objectName) {
        GameObject* object = GetSystem<Scene>()->FindObjectByName(objectName);
        return object ? object->GetComp<AudioSourceComp>() : nullptr;
    }
    // A borrowed pointer; the audio system owns the device.
    static AudioDevice* device() { return GetSystem<AudioSystem>()->system.get(); }
    EngineHarness harness;
};

TEST_F(AudioInTheLoop, SourceStartsWithItsSceneAndFollowsTheWindowFocus) {
    ASSERT_TRUE(harness.Start());
    AudioSourceComp* music = SourceOf("Music");
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(GetSystem<AudioSystem>()->system->Volume(music->channel), 0.5f);
    // Kept to show after the focus returns that the same channel was resumed; a restart would have
    // given the source another one.
    const AudioChannel channel = music->channel;

    harness.platform.PushMessage(WM_KILLFOCUS);
    harness.Frames(1);
    EXPECT_TRUE(music->paused);
    harness.platform.PushMessage(WM_SETFOCUS);
    harness.Frames(1);
    EXPECT_FALSE(music->paused);
    EXPECT_EQ(music->channel, channel);
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioInTheLoop, SceneChangePausesTheOldSourcesAndStartsTheNewOnes) {
    ASSERT_TRUE(harness.Start());
    AudioSourceComp* music = SourceOf("Music");
    ASSERT_NE(music, nullptr);
    // Copied out because the old source must not be touched once its scene is gone, while the
    // device can still be asked about the channel.
    const AudioChannel oldChannel = music->channel;
    device()->SetSoundLoopCount(GetSystem<ResourceManager>()->GetResource<Sound>("tone.mp3")->Get()->handle, 0);
    // The name and the flag are both set before the frame runs; that one frame carries out the
    // whole change.
    harness.Engine()->nextSceneName = "Second";
    harness.Engine()->changeScene = true;
    harness.Frames(1);
    ASSERT_EQ(GetSystem<Scene>()->name, "Second");
    AudioSourceComp* other = SourceOf("Other");
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(other->IsPlaying());
    // Exactly one entry: the old scene's source has left the list, so later pause and resume calls
    // cannot reach it.
    EXPECT_EQ(GetSystem<AudioSystem>()->sources, std::list<AudioSourceComp*>{other});
    // The old channel is held paused: the 0.5 s sound would have ended long before this if not.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_TRUE(device()->IsPlaying(oldChannel));
}

TEST_F(AudioInTheLoop, LoopEndReleasesEverySound) {
    ASSERT_TRUE(harness.Start());
    TResource<Sound>* tone = GetSystem<ResourceManager>()->GetResource<Sound>("tone.mp3");
    ASSERT_NE(tone->Get(), nullptr);
    EXPECT_EQ(GetSystem<AudioSystem>()->soundCount, 1);
    // The message ends the loop, which is why Frames returns false here.
    harness.platform.PushMessage(WM_DESTROY);
    EXPECT_FALSE(harness.Frames(2));
    EXPECT_EQ(GetSystem<AudioSystem>()->soundCount, 0);
    EXPECT_TRUE(GetSystem<AudioSystem>()->sounds.empty());
    // The resource object outlives the release and only its content is gone, so the pointer taken
    // earlier can still be asked.
    EXPECT_EQ(tone->Get(), nullptr);
}

// The same folder and scenes with the editor switched on, so any difference in behaviour comes
// from that setting alone.
class AudioInTheEditor : public AudioInTheLoop {
protected:
    AudioInTheEditor() : AudioInTheLoop(true) {}
};

TEST_F(AudioInTheEditor, EditModeNeitherStartsNorResumesSources) {
    ASSERT_TRUE(harness.Start());
    AudioSourceComp* music = SourceOf("Music");
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->IsPlaying());
    // Both messages are handled within one frame, in this order. The loss marks the source as
    // paused and the gain must leave that mark in place, which tells "not resumed" from "never
    // paused".
    harness.platform.PushMessage(WM_KILLFOCUS);
    harness.platform.PushMessage(WM_SETFOCUS);
    harness.Frames(1);
    EXPECT_TRUE(music->paused) << "focus gain resumed sources in the editor";
    EXPECT_FALSE(music->IsPlaying());
}

} // namespace
} // namespace KTZTest
