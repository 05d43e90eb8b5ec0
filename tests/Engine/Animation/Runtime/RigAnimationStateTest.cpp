/*
 * Plays short animations on one shared rig through AnimationState and checks poses, track times
 * and the exact order of listener calls. Each test builds its own Rig, sets or queues entries on
 * track 0, and moves time with Step, then reads bones from the skeleton and strings from the
 * recording listener. Entry lifecycle calls such as start and interrupt arrive while an animation
 * is being set, whereas events and completions arrive during a step. Tests therefore clear the
 * recorded calls before the part they want to measure.
 */
#include "RigTestUtil.h"

using namespace rig;
using rigtest::Doc;
using rigtest::Read;
using rigtest::RecordingListener;

namespace {

// A keys "both" to 40 and "onlyA" x to 10; B keys "both" to 100 and "onlyB" y to 20.
const char* kMixRig = R"("bones": [{"name": "root"}, {"name": "both", "parent": "root"},
        {"name": "onlyA", "parent": "root"}, {"name": "onlyB", "parent": "root"}],
    "events": {"e0": {"int": 7, "string": "hi"}, "mid": {}, "late": {}},
    "animations": {
        "A": {"bones": {"both": {"rotate": [{"value": 40}]}, "onlyA": {"translatex": [{"value": 10}]}}},
        "B": {"bones": {"both": {"rotate": [{"value": 100}]}, "onlyB": {"translatey": [{"value": 20}]}}},
        "Loop": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 1, "value": 90}]}},
                 "events": [{"time": 0, "name": "e0", "float": 2.5}, {"time": 0.5, "name": "mid"}, {"time": 0.9, "name": "late"}]}
    })";

// Members are destroyed in reverse order, so state goes before stateData, and both go before the
// data they were built on. Keep that order when adding members.
struct Rig {
    Rig() {
        auto loaded = Read(Doc(kMixRig));
        EXPECT_TRUE(loaded.data) << loaded.error;
        data = std::move(loaded.data);
        skeleton = std::make_unique<Skeleton>(*data);
        stateData = std::make_unique<AnimationStateData>(data.get());
        state = std::make_unique<AnimationState>(stateData.get());
        state->SetListener(&listener);
    }
    // Update comes first because it advances track time and switches queued entries; Apply then
    // poses the skeleton at the new time. Step(0) is still useful: it applies an entry without
    // moving time.
    void Step(float dt) {
        state->Update(dt);
        state->Apply(*skeleton);
    }
    Bone& B(const char* name) { return *skeleton->FindBone(name); }
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationStateData> stateData;
    std::unique_ptr<AnimationState> state;
    RecordingListener listener;
};

TEST(AnimationState, CrossFadeHalfWayThroughATwoTenthsMix) {
    Rig r;
    ASSERT_TRUE(r.stateData->SetMix("A", "B", 0.2f));
    r.state->SetAnimation(0, "A", true);
    // A has to be applied once before it is replaced. An entry that was never applied is dropped
    // without a mix, and there would be no fade to measure.
    r.Step(0);
    EXPECT_FLOAT_EQ(r.B("both").rotation, 40);
    EXPECT_FLOAT_EQ(r.B("onlyA").x, 10);

    r.state->SetAnimation(0, "B", true);
    // 0.1 s of a 0.2 s mix gives a fraction of 0.5, so "both" reads 40 + (100 - 40) * 0.5 = 70.
    r.Step(0.1f);
    EXPECT_NEAR(r.B("both").rotation, 70, 1e-4f); // keyed by both: from + (to - from) / 2
    EXPECT_NEAR(r.B("onlyA").x, 5, 1e-4f);        // only the old one: half-way back to setup
    EXPECT_NEAR(r.B("onlyB").y, 10, 1e-4f);       // only the new one: half-way in from setup

    // The mix has now run its full 0.2 s: B's values stand alone and onlyA is back at its setup x
    // of 0. That A has been let go is checked only after one more step.
    r.Step(0.1f);
    EXPECT_NEAR(r.B("both").rotation, 100, 1e-4f);
    EXPECT_NEAR(r.B("onlyA").x, 0, 1e-4f);
    EXPECT_NEAR(r.B("onlyB").y, 20, 1e-4f);
    r.Step(0.1f);
    EXPECT_EQ(r.state->GetCurrent(0)->GetMixingFrom(), nullptr);
    // A and B last 0 s, so as loops they complete on every apply; leave those out here.
    std::vector<std::string> lifecycle;
    // rfind with position 0 can match only at the start of the string, which makes it a prefix
    // test.
    for (auto& c : r.listener.calls)
        if (c.rfind("complete:", 0) != 0) lifecycle.push_back(c);
    // A stays alive while it fades out, so its end and dispose come after B has started. Without a
    // mix they come before start:B.
    EXPECT_EQ(lifecycle, (std::vector<std::string>{"start:A", "interrupt:A", "start:B", "end:A", "dispose:A"}));
}

TEST(AnimationState, DefaultAndPairMixes) {
    Rig r;
    r.stateData->SetDefaultMix(0.3f);
    r.stateData->SetMix("A", "B", 0.5f);
    r.stateData->SetMix("A", "B", 0.25f); // replaces
    const Animation* a = r.data->FindAnimation("A");
    const Animation* b = r.data->FindAnimation("B");
    EXPECT_FLOAT_EQ(r.stateData->GetMix(a, b), 0.25f);
    // Mixes have a direction: setting A to B leaves B to A on the default of 0.3.
    EXPECT_FLOAT_EQ(r.stateData->GetMix(b, a), 0.3f);
    EXPECT_FALSE(r.stateData->SetMix("A", "nope", 1));
}

TEST(AnimationState, EventsFireBetweenLastAndCurrentTimeAndAcrossTheLoopWrap) {
    Rig r;
    r.state->SetAnimation(0, "Loop", true);
    // Drops the start call that SetAnimation has already recorded.
    r.listener.calls.clear();
    r.Step(0); // first apply: keys at 0 fire
    EXPECT_EQ(r.listener.calls, (std::vector<std::string>{"event:e0"}));
    EXPECT_EQ(r.listener.lastEvent.intValue, 7);            // setup value
    EXPECT_EQ(r.listener.lastEvent.stringValue, "hi");      // setup value
    EXPECT_FLOAT_EQ(r.listener.lastEvent.floatValue, 2.5f); // the key's own value

    r.listener.calls.clear();
    // The span from 0 to 0.6 passes the key at 0.5 but not the one at 0.9, and the key at 0 does
    // not fire a second time.
    r.Step(0.6f);
    EXPECT_EQ(r.listener.calls, (std::vector<std::string>{"event:mid"}));

    r.listener.calls.clear();
    r.Step(0.6f); // 0.6 -> 1.2 wraps to 0.2
    // The order follows the playhead: the rest of the old loop, then the completion, then the keys
    // at the start of the new loop.
    EXPECT_EQ(r.listener.calls, (std::vector<std::string>{"event:late", "complete:Loop", "event:e0"}));
    // The pose uses the wrapped time: 0.2 of the way from 0 to 90 degrees is 18.
    EXPECT_NEAR(r.skeleton->GetRootBone()->rotation, 18, 1e-3f);

    r.listener.calls.clear();
    // Loop time goes from 0.2 to 0.4, a span with no event key.
    r.Step(0.2f);
    EXPECT_TRUE(r.listener.calls.empty());
}

TEST(AnimationState, NonLoopingEntryCompletesOnceAndHoldsTheLastPose) {
    Rig r;
    TrackEntry* e = r.state->SetAnimation(0, "Loop", false);
    r.listener.calls.clear();
    // Track time runs 0.7, 1.4, 2.1. The first step fires e0 and mid, the second passes 0.9 and
    // the end at 1, and the third adds nothing because the entry has already completed.
    r.Step(0.7f);
    r.Step(0.7f);
    r.Step(0.7f);
    EXPECT_EQ(r.listener.calls, (std::vector<std::string>{"event:e0", "event:mid", "event:late", "complete:Loop"}));
    EXPECT_EQ(r.state->GetCurrent(0), e); // not removed on completion
    EXPECT_NEAR(r.skeleton->GetRootBone()->rotation, 90, 1e-4f);
    // Track time is 2.1 by now, but without looping the animation time is held at the end, 1.
    EXPECT_FLOAT_EQ(e->GetAnimationTime(), 1);
}

TEST(AnimationState, TrackEntryReportsTimesAndLoop) {
    Rig r;
    TrackEntry* e = r.state->SetAnimation(0, "Loop", true);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(r.state->GetCurrent(0), e);
    EXPECT_EQ(e->GetAnimation()->GetName(), "Loop");
    EXPECT_FLOAT_EQ(e->animationStart, 0);
    EXPECT_FLOAT_EQ(e->animationEnd, 1);
    EXPECT_TRUE(e->loop);
    e->animationEnd = 2; // loop over start 0, end 2 at track time 5 -> 1
    e->trackTime = 5;
    EXPECT_FLOAT_EQ(e->GetAnimationTime(), 1);
    // The same track time of 5 is now clamped to animationEnd instead of wrapped.
    e->loop = false;
    EXPECT_FLOAT_EQ(e->GetAnimationTime(), 2);
    // An unknown animation name gives null, and so does asking for a track that was never used.
    EXPECT_EQ(r.state->SetAnimation(0, "missing", true), nullptr);
    EXPECT_EQ(r.state->GetCurrent(3), nullptr);
}

TEST(AnimationState, ReplacingAnEntryNeverAppliedSkipsTheMix) {
    Rig r;
    r.stateData->SetDefaultMix(0.5f);
    r.state->SetAnimation(0, "A", true);
    r.state->SetAnimation(0, "B", true); // A was never applied
    EXPECT_EQ(r.state->GetCurrent(0)->GetMixingFrom(), nullptr);
    EXPECT_EQ(r.listener.calls, (std::vector<std::string>{"start:A", "interrupt:A", "end:A", "dispose:A", "start:B"}));
    // At fraction 0 of a mix "both" would still show A's 40; reading 100 proves that B has full
    // weight at once.
    r.Step(0);
    EXPECT_FLOAT_EQ(r.B("both").rotation, 100);
}

TEST(AnimationState, QueuedEntryStartsWhenThePreviousCompletes) {
    Rig r;
    r.state->SetAnimation(0, "Loop", false);
    // A delay of 0 means "after the previous entry", which here works out to Loop's length of 1 s.
    r.state->AddAnimation(0, r.data->FindAnimation("B"), true, 0);
    r.Step(0.5f);
    EXPECT_EQ(r.state->GetCurrent(0)->GetAnimation()->GetName(), "Loop");
    r.Step(0.6f); // track time 1.1, but the last apply showed 0.5: no switch yet
    EXPECT_EQ(r.state->GetCurrent(0)->GetAnimation()->GetName(), "Loop");
    r.Step(0.1f); // the last apply showed 1.1, 0.1 past the delay: B starts 0.1 + 0.1 in
    ASSERT_EQ(r.state->GetCurrent(0)->GetAnimation()->GetName(), "B");
    EXPECT_NEAR(r.state->GetCurrent(0)->trackTime, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(r.B("both").rotation, 100);
}

TEST(AnimationState, ClearTrackEndsAndDisposes) {
    Rig r;
    r.state->SetAnimation(0, "A", true);
    r.Step(0.1f);
    r.listener.calls.clear();
    // Clearing raises end and dispose but no interrupt, since no other entry takes over.
    r.state->ClearTrack(0);
    EXPECT_EQ(r.state->GetCurrent(0), nullptr);
    EXPECT_EQ(r.listener.calls, (std::vector<std::string>{"end:A", "dispose:A"}));
    // With no entry left on the track, Apply has nothing to pose and returns false.
    EXPECT_FALSE(r.state->Apply(*r.skeleton));
}

// A listener that starts another animation from inside a callback must not corrupt the state.
TEST(AnimationState, ListenerMayCallBackIntoTheState) {
    Rig r;
    struct Chain : AnimationStateListenerObject {
        void Callback(AnimationState* s, EventType type, TrackEntry* entry, const Event*) override {
            // The name check matters because B lasts 0 s and completes too; without it B would be
            // set again from its own completion.
            if (type == EventType::Complete && entry->GetAnimation()->GetName() == "Loop")
                s->SetAnimation(0, "B", false);
        }
    } chain;
    r.state->SetListener(&chain);
    r.state->SetAnimation(0, "Loop", false);
    r.Step(0.6f);
    r.Step(0.6f);
    ASSERT_NE(r.state->GetCurrent(0), nullptr);
    EXPECT_EQ(r.state->GetCurrent(0)->GetAnimation()->GetName(), "B");
    for (int i = 0; i < 5; ++i) r.Step(0.1f);
    EXPECT_FLOAT_EQ(r.B("both").rotation, 100);
}

TEST(AnimationState, TimeScaleSpeedsUpTrackTime) {
    Rig r;
    TrackEntry* e = r.state->SetAnimation(0, "Loop", true);
    r.state->timeScale = 2;
    e->timeScale = 0.5f;
    // Both scales multiply the step: 0.3 * 2 * 0.5 = 0.3. Leaving one out would give 0.6 or 0.15.
    r.Step(0.3f);
    EXPECT_NEAR(e->trackTime, 0.3f, 1e-6f);
}

} // namespace
