// The skeleton resource, its importers and the animation component, without a display: what a
// script sees of a playing skeleton, the events its object receives, and how bad skeleton files
// are reported while everything else goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "Animation/KTZSpineEvents.h"
#include "Animation/Runtime/Rig.h"
#include "Core/KTZFrc.h"
#include "Core/KTZScene.h"
#include "Graphics/KTZTexture.h"
#include "Engine/Animation/SkeletonTestUtil.h"
#include "common/AllocationCounter.h"
#include "common/ReportTrap.h"
#include "common/TempDir.h"

namespace KTZTest {
namespace {

using KTZ::IResource;
using KTZ::json;
using KTZ::SkeletonAnimComp;
using KTZ::SpineData;

// Binary mode keeps the bytes as they are on disk. A missing file gives an empty string instead of
// an error; the replace calls in the tests would then throw, because find returns npos.
std::string ReadFixture(const std::string& relative) {
    std::ifstream in(std::filesystem::path(KTZ_SOURCE_DIR) / relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Fresh systems with the repository root as working directory.
class Skeletons : public ::testing::Test {
protected:
    // Systems left by an earlier test go first, so that no resource or space carries over. The
    // types and importers are registered before a test adds objects or loads files.
    void SetUp() override {
        KTZ::DestroyAllSystems();
        dir_.emplace(KTZ_SOURCE_DIR);
        KTZ::GetSystem<KTZ::Factory>()->RegisterAll();
        KTZ::GetSystem<KTZ::ResourceManager>()->RegisterImporters();
        space = KTZ::GetSystem<KTZ::Scene>()->AddSpace("Main");
    }
    // The scene shuts its objects down while the systems still exist; the working directory is put
    // back last.
    void TearDown() override {
        KTZ::GetSystem<KTZ::Scene>()->ShutdownAll();
        KTZ::DestroyAllSystems();
        dir_.reset();
    }
    SkeletonAnimComp* Add(const json& j) { return AddSkeletonObject(space, j, false)->GetComp<SkeletonAnimComp>(); }
    // Loads the rig before adding the component, so that the key "TestRig.spinedata" already has
    // its data. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    SkeletonAnimComp* AddRig(const std::string& animation, bool loop = false) {
        EXPECT_NE(LoadTestRig()->Get(), nullptr) << reports.All();
        return Add({{"spinedata", "TestRig.spinedata"}, {"animation", animation}, {"loop", loop}});
    }

    ReportTrap reports;
    KTZ::Space* space = nullptr;

private:
    std::optional<ScopedWorkDir> dir_;
};

TEST_F(Skeletons, AtlasFilesThatCannotBeReadAreReportedOnceAndHoldNoRegions) {
    const std::string atlas = ReadFixture("tests/fixtures/atlas/Quarters.atlas");
    std::string noPage = atlas;
    // 12 is the length of "Quarters.png"; a different page name needs a different count. Just the
    // first match is replaced.
    noPage.replace(noPage.find("Quarters.png"), 12, "Gone.png");
    struct Case {
        const char* what;
        std::string text;
        const char* fault;
    } cases[] = {
        {"page image not imported", noPage, "Gone.png\" was not imported"},
        {"not an atlas (the run-time's message)", "Quarters.png\nsize: wide, tall\n", ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir root;
        // Both cases use the same resource manager, so each gets its own key, Odd0.atlas and then
        // Odd1.atlas.
        const std::string name = "Odd" + std::to_string(n++) + ".atlas";
        root.Write(name, c.text);
        std::filesystem::copy_file(std::filesystem::path(KTZ_SOURCE_DIR) / "tests/fixtures/atlas/Quarters.png",
                                   root.Path() / "Quarters.png");
        ReportTrap trap;
        auto* manager = KTZ::GetSystem<KTZ::ResourceManager>();
        IResource* resource = manager->Load((root.Path() / name).string(), false, false);
        // A failed load still returns a resource object; the failure shows in its null raw pointer
        // and in the report.
        ASSERT_NE(resource, nullptr);
        EXPECT_EQ(resource->GetRaw(), nullptr);
        ASSERT_EQ(trap.reports.size(), 1u) << trap.All();
        EXPECT_NE(trap.reports[0].message.find(name), std::string::npos) << trap.All();
        EXPECT_NE(trap.reports[0].message.find(c.fault), std::string::npos) << trap.All();
    }
}

TEST_F(Skeletons, ImportReadsSkeletonAndAtlasWithThePageFromTheResourceManager) {
    auto* resource = LoadTestRig();
    ASSERT_NE(resource, nullptr);
    SpineData* data = resource->Get();
    ASSERT_NE(data, nullptr) << reports.All();
    EXPECT_TRUE(data->HasAnimations());
    EXPECT_EQ(data->skeletonFile.Key(), "TestRig.json");
    EXPECT_EQ(data->atlasFile.Key(), "TestRig.atlas");
    // rendererObject is an untyped pointer, so the cast has to name the type that was stored: the
    // texture resource, not the texture. Comparing addresses proves that the atlas uses the
    // manager's own page and no second copy.
    auto* page = static_cast<KTZ::TResource<KTZ::Texture>*>(data->atlas->GetPages().at(0)->rendererObject);
    EXPECT_EQ(page, KTZ::GetSystem<KTZ::ResourceManager>()->GetResource<KTZ::Texture>("TestRig.png"));
    EXPECT_EQ(data->atlas->GetPages()[0]->width, 128);
    EXPECT_TRUE(reports.reports.empty()) << reports.All();
}

// Every bad skeleton file: one report naming the file and the fault, an empty resource, and the
// scan of the folder goes on to the good skeleton after it.
TEST_F(Skeletons, BadSkeletonFilesAreReportedOnceAndTheScanGoesOn) {
    const std::string rig = ReadFixture("tests/fixtures/skeleton/TestRig.json");
    const std::string atlas = ReadFixture("tests/fixtures/skeleton/TestRig.atlas");
    std::string noPageAtlas = atlas;
    // 11 is the length of "TestRig.png". This atlas still parses, but names a page that no
    // importer has loaded.
    noPageAtlas.replace(noPageAtlas.find("TestRig.png"), 11, "Nowhere.png");
    std::string wrongRig = rig;
    // Swaps 14 characters for 14, so the JSON stays valid and one attachment asks for a region
    // that the atlas lacks.
    wrongRig.replace(wrongRig.find("\"path\": \"blue\""), 14, "\"path\": \"gone\"");
    // Each row spoils one of the three inputs and leaves the other two good, so the expected fault
    // can have just one cause.
    struct Case {
        const char* what;
        std::string spinedata;
        std::string skeleton;
        std::string atlasText;
        const char* fault; // part of the report
    } cases[] = {
        {"not JSON", "{ \"atlasFile\": ", rig, atlas, "not valid JSON"},
        {"not an object", "[1, 2]", rig, atlas, "must hold a JSON object"},
        {"no jsonPath", R"({"atlasFile": "s/Rig.atlas"})", rig, atlas, "\"jsonPath\""},
        {"no atlasFile", R"({"jsonPath": "s/Rig.json"})", rig, atlas, "\"atlasFile\""},
        {"missing skeleton", R"({"jsonPath": "s/None.json", "atlasFile": "s/Rig.atlas"})", rig, atlas,
         "s/None.json\" cannot be read"},
        {"missing atlas", R"({"jsonPath": "s/Rig.json", "atlasFile": "s/None.atlas"})", rig, atlas,
         "s/None.atlas\" cannot be read"},
        {"refused skeleton", R"({"jsonPath": "s/Rig.json", "atlasFile": "s/Rig.atlas"})", "{\"bones\": 3}", atlas,
         "Rig.json"},
        {"region not in the atlas", R"({"jsonPath": "s/Rig.json", "atlasFile": "s/Rig.atlas"})", wrongRig, atlas,
         "gone"},
        {"page not imported", R"({"jsonPath": "s/Rig.json", "atlasFile": "s/Rig.atlas"})", rig, noPageAtlas,
         "Nowhere.png\" was not imported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases reuse the same file names, so each needs a manager that has not seen them.
        // This also drops the importers registered in SetUp, which is why they are registered
        // again below.
        KTZ::DestroyAllSystems();
        TempDir root;
        // Declared after root and therefore destroyed before it: the working directory is restored
        // before the temporary folder object goes away. The relative "s/" paths in the spinedata
        // texts depend on it.
        ScopedWorkDir inRoot(root.Path());
        root.Write("s/Rig.json", c.skeleton);
        root.Write("s/Rig.atlas", c.atlasText);
        // The image keeps the name that the atlas text gives its page, and serves both the Rig and
        // the Good atlas.
        std::filesystem::copy_file(std::filesystem::path(KTZ_SOURCE_DIR) / "tests/fixtures/skeleton/TestRig.png",
                                   root.Path() / "s/TestRig.png");
        // The prefixes put the bad file ahead of the good one in name order. The good one has its
        // own skeleton and atlas files, so the spoiled inputs cannot reach it.
        root.Write("data/Spine/a_bad.spinedata", c.spinedata);
        root.Write("data/Spine/b_good.spinedata", R"({"jsonPath": "s/Good.json", "atlasFile": "s/Good.atlas"})");
        root.Write("s/Good.json", rig);
        root.Write("s/Good.atlas", atlas);
        ReportTrap trap;
        auto* manager = KTZ::GetSystem<KTZ::ResourceManager>();
        manager->RegisterImporters();
        manager->LoadFolder("data/Spine", false);

        // A count of exactly one also shows that the good file reported nothing. It is an ASSERT
        // because the next lines index the first report.
        ASSERT_EQ(trap.reports.size(), 1u) << trap.All();
        EXPECT_NE(trap.reports[0].message.find("a_bad.spinedata"), std::string::npos) << trap.All();
        EXPECT_NE(trap.reports[0].message.find(c.fault), std::string::npos) << trap.All();
        EXPECT_EQ(manager->GetResource<SpineData>("a_bad.spinedata")->Get(), nullptr);
        EXPECT_EQ(trap.reports.size(), 1u) << "asking again does not read (and report) the file again";
        SpineData* good = manager->GetResource<SpineData>("b_good.spinedata")->Get();
        ASSERT_NE(good, nullptr);
        EXPECT_TRUE(good->HasAnimations());
    }
}

// A component on an empty spine data or one without animations builds no skeleton, and every
// call on it is harmless.
TEST_F(Skeletons, ComponentWithoutUsableSkeletonIsSafeInEveryCall) {
    TempDir root;
    std::string noAnimations = ReadFixture("tests/fixtures/skeleton/TestRig.json");
    json j = json::parse(noAnimations);
    // Without its animations the rig is still a valid skeleton, and the load below must succeed.
    // That makes the missing animations the sole reason why the component builds no skeleton from
    // it.
    j.erase("animations");
    root.Write("Still.json", j.dump());
    // Both paths are absolute, because the working directory is the repository root and not the
    // temporary folder.
    root.Write("Still.spinedata", "{\"jsonPath\": \"" + (root.Path() / "Still.json").string() +
                                      "\", \"atlasFile\": \"" + std::string(KTZ_SOURCE_DIR) +
                                      "/tests/fixtures/skeleton/TestRig.atlas\"}");
    auto* manager = KTZ::GetSystem<KTZ::ResourceManager>();
    ASSERT_NE(manager->Load((root.Path() / "Still.spinedata").string(), false, false)->GetRaw(), nullptr)
        << reports.All();

    // Three ways to have nothing to play: data without animations, a key that was never loaded,
    // and the key "null".
    for (const char* key : {"Still.spinedata", "NeverImported.spinedata", "null"}) {
        SCOPED_TRACE(key);
        SkeletonAnimComp* c = Add({{"spinedata", key}});
        EXPECT_FALSE(c->HasSkeleton());
        c->PlayAnimation("walk", true, true);
        c->SetMix("walk", "pose", 0.2f);
        c->Advance(0.1f);
        c->Update();
        // Without a skeleton, times read as -1 and names as "null", so callers can tell this from
        // an animation standing at time 0.
        EXPECT_EQ(c->GetAnimationTime(), -1.0f);
        EXPECT_EQ(c->GetAnimationDuration(), -1.0f);
        EXPECT_EQ(c->GetCurrentAnimationName(), "null");
        EXPECT_EQ(c->FindAnimation("walk"), nullptr);
        json out;
        c->ToJson(out);
        EXPECT_EQ(out["animation"], "null");
        c->Shutdown();
    }
    EXPECT_TRUE(reports.reports.empty()) << reports.All();
}

TEST_F(Skeletons, AbsentAnimationStartsTheFirstOneNotLoopingUnlessAsked) {
    ASSERT_NE(LoadTestRig()->Get(), nullptr);
    const std::string first = LoadTestRig()->Get()->skeletonData->GetAnimations().front()->GetName();
    for (bool loop : {false, true}) {
        json j = {{"spinedata", "TestRig.spinedata"}};
        if (loop) j["loop"] = true;
        SkeletonAnimComp* c = Add(j);
        // The component writes the name it picked back into its own field, although the JSON gave
        // none.
        EXPECT_EQ(c->animation, first);
        EXPECT_EQ(c->GetCurrentAnimationName(), first);
        ASSERT_NE(c->animationState->GetCurrent(0), nullptr);
        EXPECT_EQ(c->animationState->GetCurrent(0)->loop, loop);
        EXPECT_TRUE(c->playing);
    }
}

TEST_F(Skeletons, PlayAnimationKeepsTheTrackTimeUnlessForced) {
    SkeletonAnimComp* c = AddRig("walk", true);
    c->Advance(0.2f);
    const rig::TrackEntry* entry = c->animationState->GetCurrent(0);
    const float before = entry->trackTime;
    // Guards the test itself: if the time were still 0, the later checks could not tell a kept
    // time from a restart.
    EXPECT_GT(before, 0.1f);

    c->PlayAnimation("walk", true, false);
    // The same entry pointer shows that the track was left alone, not replaced by a new entry set
    // to the old time.
    EXPECT_EQ(c->animationState->GetCurrent(0), entry);
    EXPECT_FLOAT_EQ(c->animationState->GetCurrent(0)->trackTime, before);

    // An unknown name changes nothing, even when forced; the walk goes on.
    c->PlayAnimation("no such animation", true, true);
    EXPECT_EQ(c->GetCurrentAnimationName(), "walk");

    c->PlayAnimation("walk", true, true);
    EXPECT_FLOAT_EQ(c->animationState->GetCurrent(0)->trackTime, 0.0f);

    // A different animation switches without force, since force matters just for the one already
    // playing.
    c->PlayAnimation("pose", false, false);
    EXPECT_EQ(c->GetCurrentAnimationName(), "pose");
}

TEST_F(Skeletons, AnimationTimeWrapsWhenLoopingAndHoldsAtTheEndOtherwise) {
    struct Case {
        bool loop;
        float trackTime;
        float expected;
    } cases[] = {{true, 5.0f, 1.0f}, {false, 5.0f, 2.0f}, {false, 0.5f, 0.5f}, {true, 0.5f, 0.5f}};
    for (const Case& k : cases) {
        SkeletonAnimComp* c = AddRig("long", k.loop);
        // Sets the track time directly, so the wrapping has to happen when the time is read. On
        // the 2 s clip, 5.0 wraps to 5 - 2 * 2 = 1.0 when looping and is held at 2.0 otherwise.
        c->animationState->GetCurrent(0)->trackTime = k.trackTime;
        EXPECT_FLOAT_EQ(c->GetAnimationTime(), k.expected) << "loop " << k.loop << " at " << k.trackTime;
        EXPECT_FLOAT_EQ(c->GetAnimationDuration(), 2.0f);
    }
}

// The object's handlers see every notification of the state, in the order the run-time gives
// them, user events with their names and values.
TEST_F(Skeletons, EventsReachTheObjectInTheRunTimesOrder) {
    struct Seen {
        rig::EventType type;
        std::string animation;
        std::string name;
        int intValue = 0;
        bool operator==(const Seen&) const = default;
    };
    struct Recorder : rig::AnimationStateListenerObject {
        void Callback(rig::AnimationState*, rig::EventType type, rig::TrackEntry* entry, const rig::Event* e) override {
            // Only user events carry an event object; for the other types the pointer may be null,
            // so name and value fall back to empty and 0.
            seen.push_back({type, entry->GetAnimation()->GetName(), e ? e->GetData().name : "", e ? e->intValue : 0});
        }
        std::vector<Seen> seen;
    };
    struct Handler {
        void On(KTZ::SpineEvent* e) {
            seen.push_back({e->type, e->entry->GetAnimation()->GetName(), e->event ? e->event->GetData().name : "",
                            e->event ? e->event->intValue : 0});
        }
        std::vector<Seen> seen;
    } handler;

    SkeletonAnimComp* c = AddRig("walk", true);
    c->owner->Subscribe(&handler, &Handler::On);
    // The same steps on a bare animation state of the same data.
    SpineData* data = c->spineData->Get();
    rig::Skeleton skeleton(*data->skeletonData);
    rig::AnimationState state(data->stateData.get());
    Recorder recorder;
    state.SetAnimation(0, "walk", true);
    state.Apply(skeleton);
    // Attached after the walk was set and applied, because the handler is subscribed after AddRig
    // has started its walk. Attached earlier, the recorder would also hold a start that the
    // handler never saw.
    state.SetListener(&recorder);

    auto step = [&](float dt) {
        c->Advance(dt);
        state.Update(dt);
        state.Apply(skeleton);
    };
    for (int i = 0; i < 8; ++i) step(0.1f);
    // Switching in the middle of the walk brings the notifications for a replaced entry into the
    // comparison.
    c->PlayAnimation("pose", false);
    state.SetAnimation(0, "pose", false);
    step(0.1f);

    EXPECT_EQ(handler.seen, recorder.seen);
    // Two empty lists would also compare equal above, so the user events are checked against a
    // written list too.
    std::vector<std::string> userEvents;
    for (const Seen& s : handler.seen)
        if (s.type == rig::EventType::Event) userEvents.push_back(s.name + ":" + std::to_string(s.intValue));
    // 0.8 s of the looping 0.5 s walk: its keys at 0.1, 0.3, 0.35, 0.6, 0.8; 0.85 is not reached.
    const std::vector<std::string> expected = {"Step:3", "Hit:0", "Step:3", "Step:3", "Hit:0"};
    EXPECT_EQ(userEvents, expected);
}

// A PostAnimEvent handler moves a bone after the animation posed it and before the world
// transforms, so the drawn pose shows the handler's value.
TEST_F(Skeletons, PostAnimHandlersChangeBonesBeforeWorldTransforms) {
    SkeletonAnimComp* c = AddRig("pose");
    struct Handler {
        rig::Skeleton* skeleton = nullptr;
        int calls = 0;
        void On(KTZ::PostAnimEvent*) {
            ++calls;
            // Sets the local x. The world position changes from 90 to 100 only because the world
            // transforms are computed after this handler returns.
            skeleton->FindBone("arm")->x = 100.0f;
        }
    } handler{c->skeleton.get()};
    c->owner->Subscribe(&handler, &Handler::On);
    EXPECT_FLOAT_EQ(c->skeleton->FindBone("arm")->worldX, 90.0f) << "first pose computed by OnCreate";
    c->Advance(1 / 60.0f);
    EXPECT_EQ(handler.calls, 1);
    EXPECT_FLOAT_EQ(c->skeleton->FindBone("arm")->worldX, 100.0f);
}

TEST_F(Skeletons, UpdateAdvancesOnlyWhilePlaying) {
    SkeletonAnimComp* c = AddRig("long", false);
    // The frame time is set by hand; Update takes its step from here, while Advance is given one.
    KTZ::GetSystem<KTZ::FRC>()->deltaTime = 0.25;
    c->Update();
    EXPECT_FLOAT_EQ(c->GetAnimationTime(), 0.25f);
    c->playing = false;
    c->Update();
    EXPECT_FLOAT_EQ(c->GetAnimationTime(), 0.25f);
    c->timeScale = 2.0f;
    // Advance ignores the playing flag, which only Update obeys, and scales its step: 0.25 + 0.25
    // * 2 = 0.75.
    c->Advance(0.25f);
    EXPECT_FLOAT_EQ(c->GetAnimationTime(), 0.75f);
}

TEST_F(Skeletons, MixTableIsSharedByEveryUserOfTheSkeleton) {
    SkeletonAnimComp* a = AddRig("walk");
    SkeletonAnimComp* b = AddRig("walk");
    a->SetMix("walk", "pose", 0.25f);
    // The second call for the same pair replaces 0.25. The value is then read through b, which
    // never set a mix itself.
    a->SetMix("walk", "pose", 0.5f);
    const rig::AnimationStateData& mixes = *b->spineData->Get()->stateData;
    EXPECT_FLOAT_EQ(mixes.GetMix(b->FindAnimation("walk"), b->FindAnimation("pose")), 0.5f);
    b->PlayAnimation("pose", false);
    EXPECT_FLOAT_EQ(b->animationState->GetCurrent(0)->mixDuration, 0.5f);
}

TEST_F(Skeletons, JsonRoundTripWritesTheCurrentAnimation) {
    SkeletonAnimComp* c = AddRig("walk", true);
    c->PlayAnimation("long", false);
    json out;
    c->ToJson(out);
    // The animation follows the last PlayAnimation call, while loop keeps the value given at
    // creation, not the false passed with "long".
    EXPECT_EQ(out,
              json({{"spinedata", "TestRig.spinedata"}, {"playing", true}, {"loop", true}, {"animation", "long"}}));
}

TEST_F(Skeletons, ShutdownDropsTheSkeletonAndTheRenderablesLink) {
    ASSERT_NE(LoadTestRig()->Get(), nullptr);
    KTZ::GameObject* object = AddSkeletonObject(space, {{"spinedata", "TestRig.spinedata"}}, true);
    auto* c = object->GetComp<SkeletonAnimComp>();
    auto* r = object->GetComp<KTZ::SkeletonRenderable>();
    EXPECT_EQ(r->animComp, c);
    c->Shutdown();
    // The renderable must not keep a pointer to a component that has shut down.
    EXPECT_EQ(r->animComp, nullptr);
    EXPECT_FALSE(c->HasSkeleton());
    r->DrawModel(); // finds the component again, which has no skeleton: draws nothing
    EXPECT_EQ(r->lastDrawCalls, 0u);
}

// Once warmed up, advancing and drawing a walking skeleton allocates nothing: regions, a weighted
// mesh, several runs, the clip started and ended every frame, and the walk's user events and
// loop completions going through the state's notification queue to the object's handlers.
// Several seconds are counted so the queue wraps many times.
TEST_F(Skeletons, DrawingAllocatesNothingOnceWarmedUp) {
    ASSERT_NE(LoadTestRig()->Get(), nullptr);
    KTZ::GameObject* object =
        AddSkeletonObject(space, {{"spinedata", "TestRig.spinedata"}, {"animation", "walk"}, {"loop", true}}, true);
    auto* anim = object->GetComp<SkeletonAnimComp>();
    auto* renderable = object->GetComp<KTZ::SkeletonRenderable>();
    // Makes sure the clip is really active; with an empty slot the test would pass without
    // covering clipping.
    ASSERT_NE(anim->skeleton->FindSlot("clip")->GetAttachment(), nullptr);
    struct Handler {
        // Counts and stores nothing else, so the handler adds no allocations of its own to the
        // measurement.
        void On(KTZ::SpineEvent* e) {
            if (e->type == rig::EventType::Event) ++userEvents;
            if (e->type == rig::EventType::Complete) ++completions;
        }
        int userEvents = 0, completions = 0;
    } handler;
    object->Subscribe(&handler, &Handler::On);
    for (bool batchRuns : {false, true}) {
        SCOPED_TRACE(batchRuns ? "runs batched" : "one draw per attachment");
        renderable->batchRuns = batchRuns;
        size_t advancing = 0, drawing = 0;
        // Assigning in place resets the counts but keeps the address that the subscription uses.
        handler = {};
        for (int i = 0; i < 600; ++i) {
            AllocationCounter counter;
            anim->Advance(1 / 60.0f);
            // The first 60 frames let buffers grow to their working size and are not counted; the
            // other 540 cover 9 s.
            if (i >= 60) advancing += counter.Count();
            // Starts after the advancing count was read, so an allocation while drawing is charged
            // to drawing alone.
            AllocationCounter drawCounter;
            renderable->DrawModel();
            if (i >= 60) drawing += drawCounter.Count();
        }
        // 10 s of the 0.5 s walk: three user events and a completion a loop.
        EXPECT_GE(handler.userEvents, 57);
        // 600 frames at 1/60 s make 20 loops and 60 user events; the limits of 19 and 57 leave
        // room for a last loop that rounding keeps from finishing.
        EXPECT_GE(handler.completions, 19);
        // The exact count is fixed only for separate draws.
        if (!batchRuns) {
            EXPECT_EQ(renderable->lastDrawCalls, 5u);
        }
        EXPECT_EQ(advancing, 0u);
        EXPECT_EQ(drawing, 0u);
    }
}

} // namespace
} // namespace KTZTest
