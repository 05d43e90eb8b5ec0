// Poses a richer hand-written rig at fixed times and compares bone and vertex values with the
// stored pose in tests/fixtures/rig/rich.pose.json. Any change of the posing math shows up here.
// Run with RIG_WRITE_POSE=1 to rewrite the stored pose after an intended change (and review it).
#include "RigSampleRig.h"
#include "RigTestUtil.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

using namespace rig;
using nlohmann::json;
using rigtest::Fixture;

namespace {

// Reads the state left by the last UpdateWorldTransform, so a caller that skips that step stores
// the previous pose. Bones and slots are keyed by name, which leaves drawOrder as the one place
// where a changed slot order shows. Empty slots and point attachments get an empty vertices array.
json Snapshot(Skeleton& skeleton) {
    json pose;
    for (auto& b : skeleton.GetBones())
        pose["bones"][b->GetData().name] = {b->a, b->b, b->c, b->d, b->worldX, b->worldY};
    for (Slot* slot : skeleton.GetDrawOrder()) {
        json s;
        s["color"] = {slot->color.r, slot->color.g, slot->color.b, slot->color.a};
        s["dark"] = {slot->darkColor.r, slot->darkColor.g, slot->darkColor.b};
        std::vector<float> v;
        if (Attachment* a = slot->GetAttachment()) {
            if (a->GetType() == AttachmentType::Region) {
                v.resize(8);
                // A region has four corners of x and y, hence 8 floats written from offset 0 with
                // a stride of 2.
                static_cast<RegionAttachment*>(a)->ComputeWorldVertices(*slot, v.data(), 0, 2);
            } else if (a->GetType() != AttachmentType::Point) {
                // The cast relies on each attachment type other than Region and Point deriving
                // from VertexAttachment; a new type that does not must be excluded here as well.
                auto* va = static_cast<VertexAttachment*>(a);
                v.resize(va->worldVerticesLength);
                va->ComputeWorldVertices(*slot, v.data());
            }
        }
        s["vertices"] = v;
        pose["drawOrder"].push_back(slot->GetData().name);
        pose["slots"][slot->GetData().name] = s;
    }
    return pose;
}

// Walks the expected tree, so extra object keys in actual pass unnoticed, while arrays must match
// in length. A failed ASSERT leaves just the current call; the caller goes on with the next
// element.
void ExpectNear(const json& expected, const json& actual, const std::string& path) {
    if (expected.is_number()) {
        ASSERT_TRUE(actual.is_number()) << path;
        // The tolerance is absolute: 12.3450 against 12.3455 passes, 12.345 against 12.347 fails.
        EXPECT_NEAR(actual.get<double>(), expected.get<double>(), 1e-3) << path;
    } else if (expected.is_array()) {
        ASSERT_TRUE(actual.is_array()) << path;
        ASSERT_EQ(actual.size(), expected.size()) << path;
        for (size_t i = 0; i < expected.size(); ++i)
            ExpectNear(expected[i], actual[i], path + "[" + std::to_string(i) + "]");
    } else if (expected.is_object()) {
        ASSERT_TRUE(actual.is_object()) << path;
        for (auto& [k, v] : expected.items()) {
            ASSERT_TRUE(actual.contains(k)) << path << "." << k;
            ExpectNear(v, actual[k], path + "." + k);
        }
    } else {
        // Strings, such as slot names and listener calls, must match exactly.
        EXPECT_EQ(actual, expected) << path;
    }
}

TEST(StoredPose, RichRigMatchesTheStoredPoseAtFixedTimes) {
    Atlas atlas(Fixture("rich.atlas"), nullptr);
    SkeletonJson reader(&atlas);
    auto data = reader.ReadSkeletonDataFile(Fixture("rich.json"));
    ASSERT_TRUE(data) << reader.GetError();
    Skeleton skeleton(*data);
    skeleton.x = 10;
    skeleton.y = -5;
    AnimationStateData stateData(data.get());
    AnimationState state(&stateData);
    rigtest::RecordingListener listener;
    state.SetListener(&listener);
    state.SetAnimation(0, "walk", true);

    json actual;
    float last = 0;
    for (float t : {0.0f, 0.3f, 0.45f, 0.75f, 1.2f}) {
        // Update takes a time step, not a time, so the step from 0.3 to 0.45 passes 0.15. The
        // first step is 0 and captures the start of the walk.
        state.Update(t - last);
        last = t;
        state.Apply(skeleton);
        skeleton.UpdateWorldTransform();
        actual["poses"].push_back(Snapshot(skeleton));
    }
    // The listener collects over all five steps, so its calls are stored once, in order.
    actual["calls"] = listener.calls;

    const std::string path = Fixture("rich.pose.json");
    // Tests just the first character, so "1" and "10" both rewrite while "0" does not. The skip
    // returns before the comparison, which would otherwise check the file against itself.
    if (const char* w = std::getenv("RIG_WRITE_POSE"); w && *w == '1') {
        std::ofstream(path) << actual.dump(1, '\t') << "\n";
        GTEST_SKIP() << "stored pose rewritten: " << path;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in) << "missing " << path;
    json expected = json::parse(in);
    ExpectNear(expected, actual, "pose");
}

TEST(SampleRig, LoadsWithTheBenchmarkSizesAndPoses) {
    auto atlas = Atlas::FromText(rigtest::SampleRigAtlas(), "", nullptr, "sample.atlas");
    SkeletonJson reader(atlas.get());
    auto data = reader.ReadSkeletonData(rigtest::SampleRigJson(), "sample.json");
    ASSERT_TRUE(data) << reader.GetError();
    EXPECT_EQ(data->bones.size(), 60u);
    EXPECT_EQ(data->slots.size(), 40u);
    Skeleton skeleton(*data);
    AnimationStateData sd(data.get());
    AnimationState state(&sd);
    state.SetAnimation(0, "run", true);
    state.Update(0.3f);
    state.Apply(skeleton);
    skeleton.UpdateWorldTransform();
    int meshes = 0;
    for (auto& slot : skeleton.GetSlots())
        if (slot->GetAttachment() && slot->GetAttachment()->GetType() == AttachmentType::Mesh) {
            auto* m = static_cast<MeshAttachment*>(slot->GetAttachment());
            EXPECT_TRUE(m->IsWeighted());
            // The length counts floats, as the buffer in Snapshot shows, so 200 means 100 x and y
            // pairs.
            EXPECT_EQ(m->worldVerticesLength, 200u);
            ++meshes;
        }
    EXPECT_EQ(meshes, 20);
}

} // namespace
