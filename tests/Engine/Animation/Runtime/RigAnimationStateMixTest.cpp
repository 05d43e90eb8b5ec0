// Cross-fades worked out by hand from the run-time's fade rules: when a queued entry takes over,
// what an outgoing entry still shows, rotation direction and scale sign during a fade, and three
// entries fading at once.
#include "RigTestUtil.h"

#include <algorithm>
#include <cmath>

using namespace rig;
using rigtest::Doc;
using rigtest::Read;
using rigtest::RecordingListener;

namespace {

// Setup: bone "s" has scaleX 2; slot S1 shows "a", S1..S3 are drawn in that order.
const char* kFadeRig = R"("bones": [{"name": "root"}, {"name": "p", "parent": "root"}, {"name": "q", "parent": "root"},
        {"name": "b", "parent": "root"}, {"name": "r", "parent": "root"},
        {"name": "s", "parent": "root", "scaleX": 2}, {"name": "u", "parent": "root"}],
    "slots": [{"name": "S1", "bone": "root", "attachment": "a"}, {"name": "S2", "bone": "root"},
              {"name": "S3", "bone": "root"}],
    "skins": [{"name": "default", "attachments": {"S1": {"a": {"type": "point"}, "x": {"type": "point"}}}}],
    "events": {"hit": {}},
    "animations": {
        "A": {"bones": {"p": {"translatex": [{"value": 10}, {"time": 1, "value": 10}]}}},
        "B": {"bones": {"q": {"translatex": [{"value": 20}, {"time": 1, "value": 20}]}},
              "events": [{"time": 0, "name": "hit"}]},
        "Shows": {"slots": {"S1": {"attachment": [{"name": "x"}]}},
                  "drawOrder": [{"offsets": [{"slot": "S3", "offset": -2}]}],
                  "bones": {"p": {"translatex": [{"time": 1, "value": 0}]}}},
        "Idle": {"bones": {"q": {"translatex": [{"time": 1, "value": 0}]}}},
        "Hold0": {"bones": {"r": {"rotate": [{"value": 0}, {"time": 1, "value": 0}]}}},
        "Sweep": {"bones": {"r": {"rotate": [{"time": 0.1, "value": 170}, {"time": 0.4, "value": 200},
                                                {"time": 1, "value": 200}]}}},
        "Minus350": {"bones": {"r": {"rotate": [{"value": -350}, {"time": 1, "value": -350}]}}},
        "Huge": {"bones": {"r": {"rotate": [{"value": 3e38}, {"time": 1, "value": 3e38}]}}},
        "Scale1": {"bones": {"s": {"scalex": [{"value": 1}, {"time": 1, "value": 1}]}}},
        "ScaleHalfMirrored": {"bones": {"s": {"scalex": [{"value": -0.5}, {"time": 1, "value": -0.5}]}}},
        "U1": {"bones": {"u": {"scalex": [{"value": 1}, {"time": 1, "value": 1}]}}},
        "UMirrored": {"bones": {"u": {"scalex": [{"value": -1}, {"time": 1, "value": -1}]}}},
        "K30": {"bones": {"b": {"rotate": [{"value": 30}, {"time": 2, "value": 30}]},
                          "q": {"rotate": [{"value": 30}, {"time": 2, "value": 30}]}}},
        "K60": {"bones": {"b": {"rotate": [{"value": 60}, {"time": 2, "value": 60}]},
                          "q": {"rotate": [{"value": 60}, {"time": 2, "value": 60}]}}},
        "K90": {"bones": {"b": {"rotate": [{"value": 90}, {"time": 2, "value": 90}]}}}
    })";

struct FadeRig {
    FadeRig() {
        auto loaded = Read(Doc(kFadeRig));
        EXPECT_TRUE(loaded.data) << loaded.error;
        data = std::move(loaded.data);
        skeleton = std::make_unique<Skeleton>(*data);
        stateData = std::make_unique<AnimationStateData>(data.get());
        state = std::make_unique<AnimationState>(stateData.get());
        state->SetListener(&listener);
    }
    void Step(float dt) {
        state->Update(dt);
        state->Apply(*skeleton);
    }
    TrackEntry* Set(const char* name, float mix = 0) {
        TrackEntry* e = state->SetAnimation(0, name, true);
        e->mixDuration = mix;
        return e;
    }
    Bone& B(const char* name) { return *skeleton->FindBone(name); }
    bool Heard(const std::string& call) const {
        return std::find(listener.calls.begin(), listener.calls.end(), call) != listener.calls.end();
    }
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    std::unique_ptr<AnimationStateData> stateData;
    std::unique_ptr<AnimationState> state;
    RecordingListener listener;
};

// A runs at time scale 2; B is queued 0.3 s into A's track, at time scale 0.5 with a 0.1 s fade.
// The switch reads the track time A showed at its last apply, so B starts at the fifth frame.
TEST(AnimationState, QueuedEntrySwitchesOnTheFrameAfterTheLastShownTimePassesItsDelay) {
    FadeRig r;
    TrackEntry* a = r.Set("A");
    a->timeScale = 2;
    TrackEntry* b = r.state->AddAnimation(0, r.data->FindAnimation("B"), true, 0.3f);
    b->timeScale = 0.5f;
    b->mixDuration = 0.1f;
    for (int frame = 1; frame <= 4; ++frame) r.Step(0.04f);
    EXPECT_EQ(r.state->GetCurrent(0), a);
    EXPECT_NEAR(a->trackTime, 0.32f, 1e-5f);
    EXPECT_FALSE(r.Heard("event:hit"));

    r.Step(0.04f); // reads track last 0.32: 0.02 past the delay
    ASSERT_EQ(r.state->GetCurrent(0), b);
    EXPECT_NEAR(b->trackTime, (0.02f / 2 + 0.04f) * 0.5f, 1e-5f);
    EXPECT_NEAR(a->trackTime, 0.40f, 1e-5f);
    EXPECT_NEAR(b->mixTime, 0.04f, 1e-5f);
    EXPECT_TRUE(r.Heard("start:B"));
    EXPECT_TRUE(r.Heard("event:hit"));
    EXPECT_NEAR(r.B("q").x, 20 * 0.4f, 1e-4f);
    EXPECT_NEAR(r.B("p").x, 10 * 0.6f, 1e-4f);

    r.Step(0.04f);
    r.Step(0.04f); // mix time 0.12: applied at m = 1, A still linked
    EXPECT_NEAR(b->mixTime, 0.12f, 1e-5f);
    EXPECT_EQ(b->GetMixingFrom(), a);
    EXPECT_NEAR(r.B("p").x, 0, 1e-5f);
    EXPECT_FALSE(r.Heard("end:A"));
    r.Step(0.04f);
    EXPECT_EQ(b->GetMixingFrom(), nullptr);
    EXPECT_TRUE(r.Heard("end:A"));
}

// The outgoing entry shows "x" and moves S3 to the front of the draw order only while the fade
// is below its thresholds (attachments 0.5, draw order 0.3); then both go back to setup.
TEST(AnimationState, OutgoingAttachmentAndDrawOrderHoldOnlyBelowTheirThresholds) {
    FadeRig r;
    TrackEntry* x = r.Set("Shows");
    x->mixAttachmentThreshold = 0.5f;
    x->mixDrawOrderThreshold = 0.3f;
    r.Step(0);
    ASSERT_EQ(r.skeleton->FindSlot("S1")->GetAttachment()->GetName(), "x");
    ASSERT_EQ(r.skeleton->GetDrawOrder()[0]->GetData().name, "S3");

    r.Set("Idle", 0.4f);
    r.Step(0.1f); // m = 0.25
    EXPECT_EQ(r.skeleton->FindSlot("S1")->GetAttachment()->GetName(), "x");
    EXPECT_EQ(r.skeleton->GetDrawOrder()[0]->GetData().name, "S3");

    r.Step(0.1f); // m = 0.5
    EXPECT_EQ(r.skeleton->FindSlot("S1")->GetAttachment()->GetName(), "a");
    std::vector<std::string> order;
    for (Slot* s : r.skeleton->GetDrawOrder()) order.push_back(s->GetData().name);
    EXPECT_EQ(order, (std::vector<std::string>{"S1", "S2", "S3"}));

    for (int i = 0; i < 4; ++i) r.Step(0.1f); // the fade is over: setup stays
    EXPECT_EQ(r.skeleton->FindSlot("S1")->GetAttachment()->GetName(), "a");
    EXPECT_EQ(r.skeleton->GetDrawOrder()[0]->GetData().name, "S1");
}

// An entry that holds the previous one keeps everything the old one keyed at full weight while
// it fades in; without it the old entry's own keys fade out.
TEST(AnimationState, HoldPreviousKeepsTheOutgoingPoseDuringTheFade) {
    for (bool hold : {false, true}) {
        SCOPED_TRACE(hold);
        FadeRig r;
        r.Set("A");
        r.Step(0);
        TrackEntry* b = r.Set("B", 0.4f);
        b->holdPrevious = hold;
        r.Step(0.2f); // m = 0.5
        EXPECT_NEAR(r.B("p").x, hold ? 10 : 5, 1e-4f);
        EXPECT_NEAR(r.B("q").x, 10, 1e-4f);
    }
}

// The goal moves 170, 180, 190, 200 while the fade reaches 0.2, 0.4, 0.6, 0.8: the bone keeps
// turning the way it started (34, 72, 114, 160) instead of flipping to -72 past 180.
TEST(AnimationState, RotationFadeKeepsTheDirectionOfItsFirstFrame) {
    FadeRig r;
    r.Set("Hold0");
    r.Step(0);
    r.Set("Sweep", 0.5f);
    for (float expected : {34.0f, 72.0f, 114.0f, 160.0f}) {
        r.Step(0.1f);
        EXPECT_NEAR(r.B("r").rotation, expected, 1e-3f);
    }
}

// An outgoing key of -350 faded to half goes the short way: 10 degrees, half of it shown.
TEST(AnimationState, OutgoingRotationFadesTheShortWayFromSetup) {
    FadeRig r;
    r.Set("Minus350");
    r.Step(0);
    r.Set("Idle", 0.2f);
    r.Step(0.1f); // m = 0.5
    EXPECT_NEAR(r.B("r").rotation, 5, 1e-3f);
}

// A key far past any number of turns still fades by less than half a turn (and converts safely).
TEST(AnimationState, HugeRotationKeyFadesWithinHalfATurn) {
    FadeRig r;
    r.Set("Huge");
    r.Step(0);
    r.Set("Idle", 0.2f);
    r.Step(0.1f);
    EXPECT_TRUE(std::isfinite(r.B("r").rotation));
    EXPECT_LE(std::fabs(r.B("r").rotation), 90.0f);
}

// Setup scaleX 2. Keys are factors of it: 1 gives 2, -0.5 gives -1. At m = 0.25 the incoming
// mirrored scale starts from the old size with its own sign; an outgoing-only mirrored key fades
// its size with the setup's sign.
TEST(AnimationState, ScaleFadeKeepsASignInsteadOfPassingThroughZero) {
    struct Case {
        const char* from;
        const char* to;
        const char* bone;
        float expected;
    };
    // Bone u (setup 1) between 1 and -1: the mirror shows at once at full size, and an outgoing
    // mirror fades out without flipping the part.
    for (const Case& c :
         {Case{"Scale1", "ScaleHalfMirrored", "s", -1.75f}, Case{"ScaleHalfMirrored", "Idle", "s", 1.25f},
          Case{"U1", "UMirrored", "u", -1}, Case{"UMirrored", "Idle", "u", 1}}) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        FadeRig r;
        r.Set(c.from);
        r.Step(0);
        r.Set(c.to, 0.4f);
        r.Step(0.1f); // m = 0.25
        EXPECT_NEAR(r.B(c.bone).scaleX, c.expected, 1e-4f);
    }
}

// K30 -> K60 over 0.4 s; K90 interrupts it at a quarter (0.1 s) with its own 0.5 s fade. Two
// frames later: b = 30, then 30 + 30 * (0.25 * 0.8) = 36, then 36 + 54 * 0.2 = 46.8; q (not keyed
// by K90) = 30 * 0.8 = 24, then 24 + 36 * 0.2 = 31.2. K30 and K60 go together when K90's fade ends.
TEST(AnimationState, ThreeEntriesFadeWithInterruptAlphaAndHeldTimelines) {
    FadeRig r;
    r.Set("K30");
    r.Step(0.05f);
    r.Set("K60", 0.4f);
    r.Step(0.05f);
    r.Step(0.05f);
    TrackEntry* c = r.Set("K90", 0.5f);
    EXPECT_FLOAT_EQ(c->GetInterruptAlpha(), 0.25f);
    r.Step(0.05f);
    r.Step(0.05f);
    ASSERT_NE(c->GetMixingFrom(), nullptr);
    EXPECT_NEAR(c->GetMixingFrom()->mixTime, 0.2f, 1e-5f);
    EXPECT_NEAR(c->mixTime, 0.1f, 1e-5f);
    EXPECT_NEAR(r.B("b").rotation, 46.8f, 1e-3f);
    EXPECT_NEAR(r.B("q").rotation, 31.2f, 1e-3f);

    int endA = -1, endB = -1;
    for (int frame = 0; frame < 40 && c->GetMixingFrom(); ++frame) {
        r.listener.calls.clear();
        r.Step(0.05f);
        if (r.Heard("end:K30")) endA = frame;
        if (r.Heard("end:K60")) endB = frame;
    }
    EXPECT_EQ(c->GetMixingFrom(), nullptr);
    EXPECT_GE(endA, 0);
    EXPECT_EQ(endA, endB);
    EXPECT_NEAR(r.B("b").rotation, 90, 1e-4f);
    EXPECT_NEAR(r.B("q").rotation, 0, 1e-4f);
}

} // namespace
