/*
 * Applies single animations straight to a skeleton at chosen times and checks the values that
 * their timelines write. Load turns a JSON fragment into data, skeleton and animation, and ApplyAt
 * poses the skeleton without any AnimationState in between. Most expected numbers combine a setup
 * value with a key value, so the setup poses are chosen to be non-zero where that matters. World
 * transforms are not updated by applying; tests that read world vertices update them first.
 */
#include "RigTestUtil.h"

using namespace rig;
using rigtest::Doc;
using rigtest::Read;

namespace {

// animation points into data and owns nothing. Moving a Posed keeps it valid, because only the
// owning pointers change hands. The skeleton is declared after the data it is built on, so it is
// destroyed first.
struct Posed {
    std::unique_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
    const Animation* animation = nullptr;
};

// A function that returns a value cannot use the ASSERT macros, so failures are recorded with
// EXPECT and animation stays null. Callers stop on that with ASSERT_TRUE(p.animation) before they
// touch the skeleton.
Posed Load(const std::string& body, const char* animation = "a") {
    Posed p;
    auto loaded = Read(Doc(body));
    EXPECT_TRUE(loaded.data) << loaded.error;
    if (!loaded.data) return p;
    p.data = std::move(loaded.data);
    p.skeleton = std::make_unique<Skeleton>(*p.data);
    p.animation = p.data->FindAnimation(animation);
    EXPECT_NE(p.animation, nullptr);
    return p;
}

// The defaults blend from the setup pose at full weight, so keyed values do not depend on an
// earlier call and a test may apply several times in a row. Passing null for the events keeps
// these tests to poses only.
void ApplyAt(Posed& p, float time, MixBlend blend = MixBlend::Setup, float alpha = 1) {
    p.animation->Apply(*p.skeleton, -1, time, false, nullptr, alpha, blend, MixDirection::In);
}

struct CurveCase {
    const char* name;
    const char* curve; // JSON for the first key's "curve", or empty for linear
    float time;
    float rotation; // expected
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// CurveCase. Failures then show the case name instead of raw bytes.
inline void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

class RotateCurves : public ::testing::TestWithParam<CurveCase> {};

// Keys 0 -> 100 degrees over 1 s. The ease curve's sample at s = 0.2 lies at t 0.176, value 10.4,
// and its middle at (0.5, 50); both are exact points of the 10-segment evaluation.
TEST_P(RotateCurves, InterpolateBetweenKeys) {
    const CurveCase& k = GetParam();
    // An empty string leaves the "curve" property out altogether, which is how a linear key is
    // written.
    std::string curve = *k.curve ? std::string(R"(, "curve": )") + k.curve : "";
    auto p = Load(R"("bones": [{"name": "root", "rotation": 5}],
        "animations": {"a": {"bones": {"root": {"rotate": [{"time": 0, "value": 0)" +
                  curve + R"(}, {"time": 1, "value": 100}]}}}})");
    ASSERT_TRUE(p.animation);
    ApplyAt(p, k.time);
    // The key value is added to the setup rotation of 5, so LinearQuarter expects 5 + 25 = 30.
    EXPECT_NEAR(p.skeleton->GetRootBone()->rotation, 5 + k.rotation, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RotateCurves,
                         ::testing::Values(CurveCase{"LinearQuarter", "", 0.25f, 25},
                                           CurveCase{"SteppedHolds", R"("stepped")", 0.75f, 0},
                                           CurveCase{"BezierSample", "[0.25, 0, 0.75, 100]", 0.176f, 10.4f},
                                           CurveCase{"BezierMiddle", "[0.25, 0, 0.75, 100]", 0.5f, 50},
                                           CurveCase{"BezierBetweenSamples", "[0.25, 0, 0.75, 100]", 0.129f, 6.6f},
                                           CurveCase{"AfterLastKey", "", 3, 100}, CurveCase{"AtFirstKey", "", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoneTimelines, TwoValueKeysUseOneCurvePerValue) {
    // x eases, y has straight-line handles: they must not share a curve.
    auto p = Load(R"("bones": [{"name": "root"}],
        "animations": {"a": {"bones": {"root": {"translate": [
            {"time": 0, "x": 0, "y": 0, "curve": [0.25, 0, 0.75, 10, 0.3333333, 3.333333, 0.6666667, 6.666667]},
            {"time": 1, "x": 10, "y": 10}]}}}})");
    ASSERT_TRUE(p.animation);
    ApplyAt(p, 0.176f);
    // The first four curve numbers belong to x and the last four to y. At t 0.176 the eased x has
    // covered 10.4% of 10, while the straight y has covered 17.6%. If y used x's curve it would
    // read 1.04 too.
    EXPECT_NEAR(p.skeleton->GetRootBone()->x, 1.04f, 1e-3f);
    EXPECT_NEAR(p.skeleton->GetRootBone()->y, 1.76f, 1e-3f);
}

TEST(BoneTimelines, ScaleMultipliesAndOtherKeysAddToSetup) {
    auto p = Load(R"("bones": [{"name": "root", "x": 1, "scaleX": 2, "shearY": 3}],
        "animations": {"a": {"bones": {"root": {"scalex": [{"value": 1.5}], "translatex": [{"value": 4}],
                                                  "sheary": [{"value": 10}]}}}})");
    ASSERT_TRUE(p.animation);
    // The keys give no time and so sit at 0. Scale is 2 * 1.5 = 3, x is 1 + 4 = 5 and shear is 3 +
    // 10 = 13.
    ApplyAt(p, 0);
    EXPECT_FLOAT_EQ(p.skeleton->GetRootBone()->scaleX, 3);
    EXPECT_FLOAT_EQ(p.skeleton->GetRootBone()->x, 5);
    EXPECT_FLOAT_EQ(p.skeleton->GetRootBone()->shearY, 13);

    // Half weight from the setup pose.
    p.skeleton->SetToSetupPose();
    // Alpha weighs the distance from setup: scale goes half-way from 2 to 3, and x gets half of
    // the added 4.
    ApplyAt(p, 0, MixBlend::Setup, 0.5f);
    EXPECT_FLOAT_EQ(p.skeleton->GetRootBone()->scaleX, 2.5f);
    EXPECT_FLOAT_EQ(p.skeleton->GetRootBone()->x, 3);
}

TEST(BoneTimelines, BeforeTheFirstKeySetupBlendRestoresSetup) {
    auto p = Load(R"("bones": [{"name": "root", "rotation": 7}],
        "animations": {"a": {"bones": {"root": {"rotate": [{"time": 0.5, "value": 20}]}}}})");
    ASSERT_TRUE(p.animation);
    // 99 is neither the setup value nor a key value, so the result shows whether the timeline
    // wrote anything. Before the first key, Replace leaves the current value alone, while Setup
    // writes 7.
    p.skeleton->GetRootBone()->rotation = 99;
    ApplyAt(p, 0.1f, MixBlend::Replace);
    EXPECT_FLOAT_EQ(p.skeleton->GetRootBone()->rotation, 99);
    ApplyAt(p, 0.1f, MixBlend::Setup);
    EXPECT_FLOAT_EQ(p.skeleton->GetRootBone()->rotation, 7);
}

TEST(SlotTimelines, ColourAttachmentAndDrawOrder) {
    auto p = Load(R"("bones": [{"name": "root"}],
        "slots": [{"name": "a", "bone": "root", "attachment": "x"}, {"name": "b", "bone": "root"},
                  {"name": "c", "bone": "root"}, {"name": "d", "bone": "root"}],
        "skins": [{"name": "default", "attachments": {"a": {"x": {"width": 1, "height": 1}, "y": {"width": 2, "height": 2}}}}],
        "animations": {"a": {
            "slots": {"a": {"rgba": [{"time": 0, "color": "00000000"}, {"time": 1, "color": "FFFFFFFF"}],
                            "attachment": [{"time": 0.5, "name": "y"}, {"time": 0.8, "name": null}]}},
            "drawOrder": [{"time": 0.5, "offsets": [{"slot": "a", "offset": 2}, {"slot": "d", "offset": -3}]},
                          {"time": 0.9}]}})");
    ASSERT_TRUE(p.animation);
    Skeleton& s = *p.skeleton;
    Slot& a = *s.FindSlot("a");

    // A quarter of the way from all zeros to all ones puts each colour channel at 0.25.
    ApplyAt(p, 0.25f);
    EXPECT_NEAR(a.color.r, 0.25f, 1e-5f);
    EXPECT_NEAR(a.color.a, 0.25f, 1e-5f);
    EXPECT_EQ(a.GetAttachment()->GetName(), "x"); // before the first key: setup attachment

    // Attachment and draw order keys switch at their time instead of blending. 0.6 is past both
    // keys at 0.5 and before the next ones at 0.8 and 0.9.
    ApplyAt(p, 0.6f);
    EXPECT_EQ(a.GetAttachment()->GetName(), "y");
    // d moves to 0, a to 2; b and c fill the gaps in setup order: d, b, a, c.
    std::vector<std::string> order;
    for (Slot* slot : s.GetDrawOrder()) order.push_back(slot->GetData().name);
    EXPECT_EQ(order, (std::vector<std::string>{"d", "b", "a", "c"}));

    // A key with a null name, here at 0.8, empties the slot; it does not bring back the setup
    // attachment.
    ApplyAt(p, 0.85f);
    EXPECT_EQ(a.GetAttachment(), nullptr);
    ApplyAt(p, 0.95f);
    EXPECT_EQ(s.GetDrawOrder()[0]->GetData().name, "a"); // a key without offsets restores setup
}

TEST(DeformTimelines, UnweightedAndPartialKeysAddToSetupVertices) {
    auto p = Load(R"("bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "m"}],
        "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1],
            "triangles": [0, 1, 2], "hull": 3, "vertices": [0, 0, 10, 0, 10, 10]}}}}],
        "animations": {"a": {"attachments": {"default": {"s": {"m": {"deform": [
            {"time": 0}, {"time": 1, "offset": 2, "vertices": [4, 6]}]}}}}}})");
    ASSERT_TRUE(p.animation);
    Slot& slot = *p.skeleton->FindSlot("s");
    ApplyAt(p, 0.5f);
    ASSERT_EQ(slot.deform.size(), 6u);
    // The key at 0 has no vertices and stands for the setup shape. The key at 1 starts at offset
    // 2, so 4 and 6 belong to the second vertex; at half time it moves from (10, 0) to (12, 3).
    // For an unweighted mesh, deform holds finished positions, not offsets.
    const float expected[6] = {0, 0, 12, 3, 10, 10};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(slot.deform[i], expected[i], 1e-5f) << i;
    // World vertices are computed from the bones' world transforms. The root sits at the origin,
    // so world and local positions agree here.
    p.skeleton->UpdateWorldTransform();
    float out[6];
    static_cast<MeshAttachment*>(slot.GetAttachment())->ComputeWorldVertices(slot, out);
    EXPECT_NEAR(out[2], 12, 1e-5f);
    EXPECT_NEAR(out[3], 3, 1e-5f);

    // Changing the attachment drops the deform.
    slot.SetAttachment(nullptr);
    EXPECT_TRUE(slot.deform.empty());
}

TEST(DeformTimelines, WeightedKeysOffsetBindPositions) {
    auto p = Load(R"("bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 10}],
        "slots": [{"name": "s", "bone": "root", "attachment": "m"}],
        "skins": [{"name": "default", "attachments": {"s": {"m": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1],
            "triangles": [0, 1, 2], "hull": 3, "vertices": [1, 0, 0, 0, 1,  1, 1, 0, 0, 1,  2, 0, 0, 4, 0.5, 1, 0, 4, 0.5]}}}}],
        "animations": {"a": {"deform": {"default": {"s": {"m": [{"time": 0, "vertices": [1, 1, 2, 2, 0, 0, 0, 2]}]}}}}})");
    // This rig keeps its keys under "deform", skin, slot and mesh, while the test above uses
    // "attachments" with "deform" innermost. Both layouts have to load.
    ASSERT_TRUE(p.animation);
    ApplyAt(p, 0);
    // Bone "b" adds its x of 10 only through its world transform, so this must come before the
    // vertices are computed.
    p.skeleton->UpdateWorldTransform();
    Slot& slot = *p.skeleton->FindSlot("s");
    float out[6];
    static_cast<MeshAttachment*>(slot.GetAttachment())->ComputeWorldVertices(slot, out);
    // A weighted deform has one x, y pair per bone influence, not per vertex: 1 + 1 + 2 influences
    // make 8 numbers. The second vertex is (0, 0) + (2, 2), moved by bone "b" to (12, 2). The
    // third has two influences of weight 0.5, and only the one on "b" is shifted, by (0, 2).
    const float expected[6] = {1, 1, 12, 2, 5, 5}; // third: ((0,4) + (10,6)) / 2
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(out[i], expected[i], 1e-5f) << i;
}

TEST(Animation, DurationIsTheLastKeyOfAnyTimeline) {
    auto p = Load(R"("bones": [{"name": "root"}], "events": {"e": {}},
        "animations": {"a": {"bones": {"root": {"rotate": [{"time": 0.5}]}}, "events": [{"time": 1.25, "name": "e"}]}})");
    ASSERT_TRUE(p.animation);
    // The event key at 1.25 outlasts the rotate key at 0.5, so event timelines count towards the
    // duration as well.
    EXPECT_FLOAT_EQ(p.animation->GetDuration(), 1.25f);
    EXPECT_EQ(p.data->GetAnimationNames(), std::vector<std::string>{"a"});
    EXPECT_EQ(p.data->FindAnimation("A"), nullptr); // names are exact
}

TEST(ConstraintTimelines, DriveMixes) {
    auto p =
        Load(R"("bones": [{"name": "root"}, {"name": "arm", "parent": "root"}, {"name": "t", "parent": "root", "y": 5}],
        "ik": [{"name": "aim", "bones": ["arm"], "target": "t"}],
        "transform": [{"name": "tc", "bones": ["arm"], "target": "t", "mixRotate": 0, "mixX": 0, "mixScaleX": 0, "mixShearY": 0}],
        "animations": {"a": {"ik": {"aim": [{"time": 0, "mix": 0}, {"time": 1, "mix": 1, "bendPositive": false}]},
                             "transform": {"tc": [{"time": 0, "mixRotate": 0, "mixX": 0}, {"time": 1, "mixRotate": 1, "mixX": 0.5}]}}})");
    ASSERT_TRUE(p.animation);
    ApplyAt(p, 0.5f);
    EXPECT_FLOAT_EQ(p.skeleton->GetIkConstraints()[0]->mix, 0.5f);
    // The bend direction is a flag and cannot be interpolated: it holds the earlier key's value,
    // positive by default, until the next key is reached.
    EXPECT_EQ(p.skeleton->GetIkConstraints()[0]->bendDirection, 1);
    EXPECT_FLOAT_EQ(p.skeleton->GetTransformConstraints()[0]->mixRotate, 0.5f);
    EXPECT_FLOAT_EQ(p.skeleton->GetTransformConstraints()[0]->mixX, 0.25f);
    EXPECT_FLOAT_EQ(p.skeleton->GetTransformConstraints()[0]->mixY, 0.25f); // mixY defaults to mixX
    // Exactly at the second key its own values apply, so the bend flips to -1 here.
    ApplyAt(p, 1);
    EXPECT_EQ(p.skeleton->GetIkConstraints()[0]->bendDirection, -1);
}

} // namespace
